/*
 * Declares a dialog whose private apply() saves its check box; Qt's parent-child tree owns the
 * widgets pointed to.
 */
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

class frmOptions : public QDialog
{
    Q_OBJECT

public:
    explicit frmOptions(QWidget* parent = nullptr);

private:
    void apply();

    QCheckBox* chkSplashTime = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;
};
