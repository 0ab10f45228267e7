#pragma once

#include "ftp/engine/FtpProfiles.h"

#include <QDialog>
#include <QList>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The saved FTP accounts: lists the profiles of ftpprof.dat, edits one at a time, saves the whole
// file, and can log on with the profile shown (the FTP window does the log-on once this closes).
class frmFTPAccounts : public QDialog
{
    Q_OBJECT

public:
    explicit frmFTPAccounts(QWidget* parent = nullptr);

    // After the dialog closed: whether the user chose to connect, and with what.
    bool connectRequested() const { return m_connect; }
    QString account() const;
    QString server() const;
    QString userName() const;
    QString password() const;

    int CurrentProfile = 0;

private:
    void Form_Load();
    void readProfiles();
    void fillList();
    void showProfile(int index);
    void List1_Click();
    void cmdSave_Click();
    void OKButton_Click();

    QLineEdit* txtAccount = nullptr;
    QLineEdit* txtServer = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QListWidget* List1 = nullptr;
    QToolButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QToolButton* cmdSave = nullptr;
    QLabel* Label3 = nullptr;

    PasswordProtector m_protector;
    QList<FtpProfile> m_profiles; // entries 0 to 100
    int m_recordsRead = 0;
    // The file was not in a shape this program wrote, or could not be read: a save asks first.
    bool m_fileSuspect = false;
    bool m_connect = false;
};
