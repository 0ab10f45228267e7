#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Enter Password": asks for the password of an encrypted archive, masked as it is typed.
class frmPassword : public QDialog
{
    Q_OBJECT

public:
    explicit frmPassword(QWidget* parent = nullptr);

    QString Password() const { return m_password; }
    bool Cancelled() const { return m_cancelled; }

private:
    void ok();

    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QString m_password;
    bool m_cancelled = true;
};
