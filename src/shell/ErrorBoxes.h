#pragma once

#include <QString>

class QWidget;

// A failure as the suite reports it: a number, where it came from, and its text.
struct AppError
{
    qint64 number = 0;
    QString source;
    QString description;
};

// The two standard error boxes every window uses.
void ShowApplicationError(qint64 code, const QString& description, QWidget* parent = nullptr);
void ShowSystemError(qint64 code, const QString& description, QWidget* parent = nullptr);
