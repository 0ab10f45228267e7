#pragma once

#include "platform/Result.h"

#include <QString>

class QWidget;

// The two standard error boxes every window uses.
void ShowApplicationError(qint64 code, const QString& description, QWidget* parent = nullptr);
void ShowSystemError(qint64 code, const QString& description, QWidget* parent = nullptr);

// The system error box for a failed command's AppError.
inline void ShowSystemError(const AppError& error, QWidget* parent = nullptr)
{
    ShowSystemError(error.number, error.description, parent);
}
