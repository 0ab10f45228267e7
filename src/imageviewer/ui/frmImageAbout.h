#pragma once

#include <QDialog>

// The viewer's small about box: its name and the program's version.
class frmImageAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmImageAbout(QWidget* parent = nullptr);
};
