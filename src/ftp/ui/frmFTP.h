#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

struct AppError;
class DirListBox;
class DriveListBox;
class FileListBox;
class Inet;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QToolButton;
class frmFTPAccounts;

// The two-pane FTP client: local drives, folders and files on the left, the current remote
// folder's list on the right. Every remote operation is one command to the transfer control ITC;
// the window then waits for it in a local event loop (waitForFinished), and most commands list the
// remote folder again.
class frmFTP : public QWidget
{
    Q_OBJECT

public:
    explicit frmFTP(QWidget* parent = nullptr);
    ~frmFTP() override;

    // What the profiles dialog puts into the log-on boxes before it logs on.
    void setLogOnFields(const QString& account, const QString& server, const QString& userName,
                        const QString& password);
    void cmdLogOn_Click();

    // The window's designed size; its border is fixed.
    QSize sizeHint() const override;

    bool SizeQueryPending = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMenus();
    void buildControls();
    void Form_Load();
    void setConnected(bool connected);
    bool IsFtpIdle(bool sayBusy);
    // Waits until the control is idle; false when the window was closed meanwhile.
    bool WaitForFtp();
    // As WaitForFtp, and false too when the connection was lost meanwhile, so a command does not
    // go on (and connect again) behind the user's back.
    bool WaitForCommand();
    void RefreshRemoteList();
    // Starts an operation; a refusal is shown as a failure of the control.
    bool execute(const QString& operation);
    QString selectedRemote() const;
    QString localFolder() const;
    bool remoteListHas(const QString& line) const;
    void showFailure(const AppError& error);

    void cmdAccounts_Click();
    void cmdLogOff_Click();
    void lstRemoteFile_DblClick();
    void cmdUpFolder_Click();
    void cmdreceive_Click();
    void cmdsend_Click();
    void cmdDelete_Click();
    void cmdNewFolder_Click();
    void cmdRename_Click();
    void cmdSize_Click();
    void drvLocalDrive_Change(const QString& root);
    void dirLocalDir_Change(const QString& path);
    // The local lists follow the disk: on F5, when they get the focus, and before a transfer.
    void refreshLocal();
    void ITC_StateChanged(int state);
    void ITC_Progress(qint64 done, qint64 total);
    void showTransfer(bool visible);

    Inet* ITC = nullptr;
    QLineEdit* txtAccount = nullptr;
    QLineEdit* txtServer = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* chkActiveMode = nullptr;
    QToolButton* cmdAccounts = nullptr;
    QToolButton* cmdLogOn = nullptr;
    QToolButton* cmdLogOff = nullptr;
    QToolButton* cmdSize = nullptr;
    QToolButton* cmdRename = nullptr;
    QToolButton* cmdDelete = nullptr;
    QToolButton* cmdNewFolder = nullptr;
    QToolButton* cmdUpFolder = nullptr;
    QListWidget* lstRemoteFile = nullptr;
    QLabel* lblStatus = nullptr;
    QToolButton* cmdsend = nullptr;
    QToolButton* cmdreceive = nullptr;
    DriveListBox* drvLocalDrive = nullptr;
    DirListBox* dirLocalDir = nullptr;
    FileListBox* filLocalFile = nullptr;
    QWidget* fraTransfer = nullptr;
    QProgressBar* prgTransfer = nullptr;
    QLabel* lblTransfer = nullptr;
    QToolButton* cmdCancelTransfer = nullptr;
    QPointer<frmFTPAccounts> m_accounts;
    QElapsedTimer m_transferClock;
    bool m_closing = false;
    bool m_connected = false;
    bool m_retryAfterTrust = false;
};
