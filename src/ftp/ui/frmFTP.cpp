/*
 * Builds the FTP window and turns its buttons into text commands for the Inet control. A handler
 * starts a command with execute, waits in WaitForFtp while the window goes on handling events, and
 * then refreshes the remote list. The answers arrive separately in ITC_StateChanged, which fills
 * the list, shows a size or reports an error. The two sides meet in a few flags: m_connected,
 * SizeQueryPending, m_retryAfterTrust and m_closing. When a wait returns false, the window is
 * closing or gone, and the handler must return without touching it.
 */
#include "ftp/ui/frmFTP.h"

#include "ftp/engine/FtpProfiles.h"
#include "ftp/engine/Inet.h"
#include "ftp/engine/InetErrors.h"
#include "ftp/ui/frmFTPAccounts.h"
#include "platform/IconProvider.h"
#include "platform/Job.h"
#include "platform/SettingsStore.h"
#include "platform/UiServices.h"
#include "shell/ErrorBoxes.h"
#include "shell/ToolHost.h"
#include "shell/mMain.h"
#include "shell/widgets/LocalFileLists.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the unnamed
// one below. The call is needed when the resources are linked in from a static library.
static void initFtpResources()
{
    Q_INIT_RESOURCE(ftp);
}

namespace {

using Icon = UiServices::Icon;
using Buttons = UiServices::Buttons;
const QChar Q = u'"';

// The marks keep a command's operands apart when names contain spaces, as in GET "a b.txt" "/tmp/a
// b.txt".
QString quoted(const QString& name)
{
    return Q + name + Q;
}

// The button shows only a picture, so the tip doubles as the name that screen readers announce.
// The parent owns the button.
QToolButton* pictureButton(QWidget* parent, const char* name, const char* icon, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(IconProvider::themed(QLatin1String(icon)));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(false);
    return button;
}

QLineEdit* textBox(QWidget* parent, const char* name, const QString& tip)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(tip);
    return box;
}

// Counts in steps of 1024 with one decimal: 1536 gives 1.5 kB in an English locale.
QString bytesText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

// The order matters: buildControls connects the cancel button to ITC, so the control must exist by
// then, and Form_Load fills widgets that buildControls makes.
frmFTP::frmFTP(QWidget* parent) : QWidget(parent)
{
    initFtpResources();
    setObjectName(QStringLiteral("frmFTP"));
    setWindowTitle(tr("Nubo-FTP"));
    setWindowIcon(IconProvider::themed(QStringLiteral("folder-remote")));
    ITC = new Inet(this);
    ITC->setObjectName(QStringLiteral("ITC"));
    connect(ITC, &Inet::StateChanged, this, &frmFTP::ITC_StateChanged);
    connect(ITC, &Inet::Progress, this, &frmFTP::ITC_Progress);
    buildControls();
    buildMenus();
    Form_Load();
}

frmFTP::~frmFTP() = default;

QSize frmFTP::sizeHint() const
{
    // The minimum wins in each direction separately: with a minimum of 800 by 450 the hint is 800
    // by 500.
    return QSize(760, 500).expandedTo(minimumSizeHint());
}

void frmFTP::buildMenus()
{
    auto* file = new QMenu(tr("&File"), this);
    file->setObjectName(QStringLiteral("mnuFile"));
    ToolHost::addCommandEntry(file, tr("New Nubo&Word Document"), ToolHost::NewDocumentCommand)
        ->setObjectName(QStringLiteral("mnuNewDoc"));
    // The frame closes this window first, then goes.
    file->addAction(tr("&Close"), this, [this] { ToolHost::closeFrame(this); })
        ->setObjectName(QStringLiteral("mnuClose"));
    ToolHost::addCommandEntry(file, tr("E&xit Velmora"), ToolHost::ExitCommand)
        ->setObjectName(QStringLiteral("mnuExit"));
    auto* window = new QMenu(tr("&Window"), this);
    window->setObjectName(QStringLiteral("mnuWindow"));
    ToolHost::fillWindowMenuOf(window);
    // The menus remain children of this window; only their actions are handed over.
    ToolHost::setMenus(this, {file->menuAction(), window->menuAction()});
}

// Creates the widgets, lays them out and connects them. Each widget has a parent inside this
// window, so Qt deletes them with it and the members are plain pointers.
void frmFTP::buildControls()
{
    auto* root = new QVBoxLayout(this);

    auto* login = new QGroupBox(tr("Login Options"), this);
    login->setObjectName(QStringLiteral("fraLogin"));
    auto* loginGrid = new QGridLayout(login);
    txtAccount = textBox(login, "txtAccount", tr("FTP Server Name"));
    txtAccount->setMaxLength(30);
    txtServer = textBox(login, "txtServer", tr("FTP Server Name"));
    txtUserName = textBox(login, "txtUserName", tr("User Name"));
    txtPassword = textBox(login, "txtPassword", tr("Password"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdAccounts = pictureButton(login, "cmdAccounts", "system-users", tr("Saved Account Profiles"));
    cmdLogOn = pictureButton(login, "cmdLogOn", "network-transmit-receive", tr("Connect"));
    cmdLogOff = pictureButton(login, "cmdLogOff", "network-offline", tr("Disconnect"));
    chkActiveMode = new QCheckBox(tr("&Active mode"), login);
    chkActiveMode->setObjectName(QStringLiteral("chkActiveMode"));
    chkActiveMode->setToolTip(tr("The server connects back for each transfer (for servers that refuse passive mode)"));
    // Puts the caption in `column` and the box in the next one. With column 3 the pair takes
    // columns 3 and 4, which leaves column 2 to the accounts button between the two pairs.
    const auto labelled = [&](int row, int column, const QString& caption, QLineEdit* box) {
        auto* label = new QLabel(caption, login);
        label->setBuddy(box);
        loginGrid->addWidget(label, row, column);
        loginGrid->addWidget(box, row, column + 1);
    };
    labelled(0, 0, tr("Account Profile:"), txtAccount);
    loginGrid->addWidget(cmdAccounts, 0, 2);
    labelled(0, 3, tr("Server:"), txtServer);
    labelled(1, 0, tr("User Name:"), txtUserName);
    labelled(1, 3, tr("Password:"), txtPassword);
    auto* logButtons = new QHBoxLayout;
    logButtons->addWidget(chkActiveMode);
    logButtons->addStretch();
    logButtons->addWidget(cmdLogOn);
    logButtons->addWidget(cmdLogOff);
    // The button row spans all five columns; of these, only the two that hold text boxes stretch
    // with the window.
    loginGrid->addLayout(logButtons, 2, 0, 1, 5);
    loginGrid->setColumnStretch(1, 1);
    loginGrid->setColumnStretch(4, 1);
    root->addWidget(login);

    auto* status = new QGroupBox(tr("Status"), this);
    status->setObjectName(QStringLiteral("fraStatus"));
    // The transfer row sits beside the status text in room kept for it, so the lists below keep
    // their size while a file moves.
    auto* statusLayout = new QHBoxLayout(status);
    lblStatus = new QLabel(tr("Not Connected"), status);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setStyleSheet(QStringLiteral("color: red;"));
    lblStatus->setToolTip(tr("Connection Status"));
    statusLayout->addWidget(lblStatus, 1);
    // The running transfer: how far, how fast, and a way to stop it.
    fraTransfer = new QWidget(status);
    fraTransfer->setObjectName(QStringLiteral("fraTransfer"));
    auto* transferLayout = new QHBoxLayout(fraTransfer);
    transferLayout->setContentsMargins(0, 0, 0, 0);
    prgTransfer = new QProgressBar(fraTransfer);
    prgTransfer->setObjectName(QStringLiteral("prgTransfer"));
    prgTransfer->setAccessibleName(tr("Transfer progress"));
    lblTransfer = new QLabel(fraTransfer);
    lblTransfer->setObjectName(QStringLiteral("lblTransfer"));
    cmdCancelTransfer = pictureButton(fraTransfer, "cmdCancelTransfer", "process-stop", tr("Cancel Transfer"));
    transferLayout->addWidget(prgTransfer, 1);
    transferLayout->addWidget(lblTransfer);
    transferLayout->addWidget(cmdCancelTransfer);
    statusLayout->addWidget(fraTransfer, 2);
    QSizePolicy kept = fraTransfer->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    fraTransfer->setSizePolicy(kept);
    fraTransfer->hide();
    root->addWidget(status);

    auto* panes = new QHBoxLayout;
    auto* local = new QGroupBox(tr("Local Files"), this);
    local->setObjectName(QStringLiteral("fraLocal"));
    auto* localLayout = new QVBoxLayout(local);
    drvLocalDrive = new DriveListBox(local);
    drvLocalDrive->setObjectName(QStringLiteral("drvLocalDrive"));
    drvLocalDrive->setAccessibleName(tr("Local drives"));
    dirLocalDir = new DirListBox(local);
    dirLocalDir->setObjectName(QStringLiteral("dirLocalDir"));
    dirLocalDir->setAccessibleName(tr("Local folders"));
    filLocalFile = new FileListBox(local);
    filLocalFile->setObjectName(QStringLiteral("filLocalFile"));
    filLocalFile->setAccessibleName(tr("Local files"));
    localLayout->addWidget(drvLocalDrive);
    localLayout->addWidget(dirLocalDir, 1);
    localLayout->addWidget(filLocalFile, 1);
    panes->addWidget(local, 1);

    auto* controls = new QGroupBox(tr("Controls"), this);
    controls->setObjectName(QStringLiteral("fraControls"));
    auto* controlsLayout = new QVBoxLayout(controls);
    // The local pane comes before the remote one in the layout, so sending uses the "next" arrow
    // and receiving the "previous" one.
    cmdsend = pictureButton(controls, "cmdsend", "go-next", tr("Send Selected File"));
    cmdreceive = pictureButton(controls, "cmdreceive", "go-previous", tr("Receive Selected File"));
    controlsLayout->addStretch();
    controlsLayout->addWidget(cmdsend);
    controlsLayout->addWidget(cmdreceive);
    controlsLayout->addStretch();
    panes->addWidget(controls);

    auto* remote = new QGroupBox(tr("Remote Files"), this);
    remote->setObjectName(QStringLiteral("fraRemote"));
    auto* remoteLayout = new QVBoxLayout(remote);
    auto* remoteButtons = new QHBoxLayout;
    cmdSize = pictureButton(remote, "cmdSize", "document-properties", tr("Get File Size Information"));
    cmdRename = pictureButton(remote, "cmdRename", "insert-text", tr("Rename File"));
    cmdDelete = pictureButton(remote, "cmdDelete", "edit-delete", tr("Delete"));
    cmdNewFolder = pictureButton(remote, "cmdNewFolder", "folder-new", tr("New Folder"));
    cmdUpFolder = pictureButton(remote, "cmdUpFolder", "go-up", tr("Move Up One Folder"));
    for (QToolButton* button : {cmdSize, cmdRename, cmdDelete, cmdNewFolder, cmdUpFolder})
        remoteButtons->addWidget(button);
    remoteButtons->addStretch();
    lstRemoteFile = new QListWidget(remote);
    lstRemoteFile->setObjectName(QStringLiteral("lstRemoteFile"));
    lstRemoteFile->setToolTip(tr("Remote Files"));
    lstRemoteFile->setAccessibleName(tr("Remote Files"));
    remoteLayout->addLayout(remoteButtons);
    remoteLayout->addWidget(lstRemoteFile, 1);
    panes->addWidget(remote, 1);
    root->addLayout(panes, 1);

    connect(cmdAccounts, &QToolButton::clicked, this, &frmFTP::cmdAccounts_Click);
    connect(cmdLogOn, &QToolButton::clicked, this, &frmFTP::cmdLogOn_Click);
    connect(cmdLogOff, &QToolButton::clicked, this, &frmFTP::cmdLogOff_Click);
    connect(cmdSize, &QToolButton::clicked, this, &frmFTP::cmdSize_Click);
    connect(cmdRename, &QToolButton::clicked, this, &frmFTP::cmdRename_Click);
    connect(cmdDelete, &QToolButton::clicked, this, &frmFTP::cmdDelete_Click);
    connect(cmdNewFolder, &QToolButton::clicked, this, &frmFTP::cmdNewFolder_Click);
    connect(cmdUpFolder, &QToolButton::clicked, this, &frmFTP::cmdUpFolder_Click);
    connect(cmdsend, &QToolButton::clicked, this, &frmFTP::cmdsend_Click);
    connect(cmdreceive, &QToolButton::clicked, this, &frmFTP::cmdreceive_Click);
    connect(lstRemoteFile, &QListWidget::itemDoubleClicked, this, &frmFTP::lstRemoteFile_DblClick);
    // Abort is called directly. The handler that started the transfer is still inside WaitForFtp
    // and does the tidying up once that wait ends.
    connect(cmdCancelTransfer, &QToolButton::clicked, ITC, &Inet::Abort);
    connect(drvLocalDrive, &DriveListBox::driveChanged, this, &frmFTP::drvLocalDrive_Change);
    connect(dirLocalDir, &DirListBox::pathChanged, this, &frmFTP::dirLocalDir_Change);
    // The filter refreshes both local lists when either gets the focus (see eventFilter).
    dirLocalDir->installEventFilter(this);
    filLocalFile->installEventFilter(this);

    // Only the setting is saved here. The control learns of the mode in cmdLogOn_Click, so a
    // change made while connected counts from the next log-on.
    connect(chkActiveMode, &QCheckBox::toggled, this, [this](bool active) {
        const Status saved = SettingsStore::save(mMain::AppName, QStringLiteral("FTP"), QStringLiteral("ActiveMode"),
                                                 active ? QStringLiteral("1") : QStringLiteral("0"));
        if (!saved)
            ShowSystemError(saved.error(), this);
    });
}

void frmFTP::Form_Load()
{
    // The box starts unchecked and its toggled handler is connected already, so a stored "1" is
    // written back once while loading.
    chkActiveMode->setChecked(SettingsStore::get(mMain::AppName, QStringLiteral("FTP"), QStringLiteral("ActiveMode"),
                                                 QStringLiteral("0")) == QLatin1String("1"));
    const QString start = QDir::currentPath();
    drvLocalDrive->selectDriveOf(start);
    // The current folder may not be readable, in which case the home folder is tried. The file
    // list then takes its path from the folder list, not from `start`, so that both show the same
    // place.
    if (!dirLocalDir->setPath(start))
        dirLocalDir->setPath(QDir::homePath());
    filLocalFile->setPath(dirLocalDir->path());
    setConnected(false);
    lstRemoteFile->setEnabled(false);
    SizeQueryPending = false;

    // Three outcomes are handled: a file that cannot be read, a damaged one that yields no
    // profile, and one with at least one profile. In the last case the first profile fills the
    // log-on fields, even if later lines are damaged, and nothing connects until the user asks.
    const QString path = FtpProfiles::defaultPath();
    const Result<FtpProfiles::Contents> profiles = FtpProfiles::read(path, PasswordProtector());
    if (!profiles) {
        ui().message(this, tr("The saved account profiles cannot be read: %1").arg(profiles.error().description),
                     Buttons::Ok, Icon::Exclamation, windowTitle());
    } else if (profiles->records.isEmpty() && profiles->damage) {
        ui().message(this,
                     tr("The saved account profiles in %1 are damaged at line %2 (%3).")
                         .arg(path)
                         .arg(profiles->damage->line)
                         .arg(profiles->damage->reason),
                     Buttons::Ok, Icon::Exclamation, windowTitle());
    } else if (!profiles->records.isEmpty()) {
        const FtpProfile& first = profiles->records.first();
        setLogOnFields(first.name, first.server, first.userName, first.password);
    }
}

void frmFTP::setLogOnFields(const QString& account, const QString& server, const QString& userName,
                            const QString& password)
{
    txtAccount->setText(account);
    txtServer->setText(server);
    txtUserName->setText(userName);
    txtPassword->setText(password);
}

// Switches the commands that need a connection. cmdLogOn is left to the callers, because it must
// also be off during a log-on, when m_connected is still false.
void frmFTP::setConnected(bool connected)
{
    m_connected = connected;
    for (QWidget* command : std::initializer_list<QWidget*>{cmdNewFolder, cmdDelete, cmdRename, cmdSize, cmdUpFolder,
                                                            cmdsend, cmdreceive, lstRemoteFile, cmdLogOff})
        command->setEnabled(connected);
}

// With `sayBusy` the user is told why nothing happens; without it the method is a silent test.
// Handlers call it before starting a command.
bool frmFTP::IsFtpIdle(bool sayBusy)
{
    if (!ITC->StillExecuting())
        return true;
    if (sayBusy)
        ui().message(this, tr("Please wait.  FTP is still executing"), Buttons::Ok, Icon::Information, tr("Busy"));
    return false;
}

// True means that the control is idle and the window still usable, not that the command succeeded;
// callers who need that look at ResponseCode. False means that the window is closing or deleted,
// so the caller must return at once.
bool frmFTP::WaitForFtp()
{
    // The window can be deleted while the wait handles events. The guarded pointer then turns
    // null, and it is tested before each use of a member.
    const QPointer<frmFTP> self(this);
    // Until the control is idle: a command started from inside the wait (a log-on while a transfer
    // runs) is waited for too. A Cancel lets the running command go, which ends the wait at once.
    while (self && ITC->runningJob())
        (void)waitForFinished(*ITC->runningJob(), this);
    // The order of the test matters: m_closing may be read only while the window exists.
    return self && !m_closing;
}

// Also requires that the connection outlived the command: a dropped one makes ITC_StateChanged
// clear m_connected during the wait, and the caller then skips its refresh. A command that failed
// on a live connection still returns true, so the list is read again.
bool frmFTP::WaitForCommand()
{
    return WaitForFtp() && m_connected;
}

// The list is emptied first because ITC_StateChanged only appends. Nothing waits for the DIR here;
// its lines arrive after this method has returned.
void frmFTP::RefreshRemoteList()
{
    lstRemoteFile->clear();
    execute(QStringLiteral("DIR"));
    lblStatus->setText(tr("Connected"));
}

// True means started, not finished. An error on starting is shown here, while one that occurs as
// the command runs is reported by ITC_StateChanged. Callers therefore wait only after true.
bool frmFTP::execute(const QString& operation)
{
    const Status started = ITC->Execute(operation);
    if (!started)
        showFailure(started.error());
    return bool(started);
}

// A cancel gets no error box here; cmdsend_Click reports for itself what a cancelled send left on
// the server.
void frmFTP::showFailure(const AppError& error)
{
    // Only the transfer control's 87 is a cancel; the system's 87 is a failure like any other.
    if (error.is(AppError::Domain::Transfer, InetErrors::Cancelled))
        return;
    ui().message(this, QString::number(error.number) + u' ' + error.description, Buttons::Ok, Icon::Critical,
                 tr("Error"));
}

// A list can have a current item that is not selected, so both are required. Without a selection
// the result is empty.
QString frmFTP::selectedRemote() const
{
    const QListWidgetItem* item = lstRemoteFile->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

QString frmFTP::localFolder() const
{
    return dirLocalDir->path();
}

// Compares whole lines and minds case. Folder lines end in a slash, so "docs/" finds the folder
// and "docs" only a file of that name.
bool frmFTP::remoteListHas(const QString& line) const
{
    return !lstRemoteFile->findItems(line, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty();
}

// Hands the settings to the control and logs on by asking for a listing. The commands are enabled
// only after that listing has succeeded; on any other result the window returns to its unconnected
// state, unless it is closing.
void frmFTP::cmdLogOn_Click()
{
    // The pointer is set only while the dialog in cmdAccounts_Click is open.
    if (m_accounts)
        m_accounts->close();
    if (txtPassword->text().isEmpty() || txtServer->text().isEmpty()) {
        ui().message(this, tr("You must specify a server and password."), Buttons::Ok, Icon::Information,
                     tr("LogOn Failure"));
        return;
    }
    lblStatus->setText(tr("Connecting"));
    ITC->setProtocol(Inet::icFTP);
    ITC->setURL(txtServer->text());
    // Only the user name may be left empty; it then becomes "anonymous".
    ITC->setUserName(txtUserName->text().isEmpty() ? QStringLiteral("anonymous") : txtUserName->text());
    // The accounts button is not among those that setConnected switches, so a log-on can be asked
    // for during a transfer. Cancel lets that command go before the new one starts.
    ITC->Cancel();
    cmdLogOn->setEnabled(false);
    ITC->setPassword(txtPassword->text());
    ITC->setRequestTimeout(40);
    ITC->setPassive(!chkActiveMode->isChecked());

    // The listing that logs on must succeed: a refused log-on is not a connection. A certificate
    // the user has just trusted gets one more attempt. Each log-on shows one fresh listing.
    bool listed = false;
    for (int attempt = 0; attempt < 2 && !listed; ++attempt) {
        // Cleared before each attempt, so that only a Yes given during this attempt can lead to
        // another. If the first DIR is refused for its certificate and the user trusts it, the
        // flag is set during the wait and the second pass runs; the loop ends after that one,
        // whatever its result.
        m_retryAfterTrust = false;
        lstRemoteFile->clear();
        if (!execute(QStringLiteral("DIR")))
            break;
        // The window is closing or gone, so not even the log-on button is restored.
        if (!WaitForFtp())
            return;
        listed = ITC->ResponseCode() == InetErrors::None;
        if (!m_retryAfterTrust)
            break;
    }
    // Reached with `listed` false both when DIR could not start and when it ended with an error.
    // Cancel and clear drop whatever the attempt left behind before log-on is offered again.
    if (!listed) {
        ui().message(this, tr("Logon attempt failed"), Buttons::Ok, Icon::Information, tr("LogOn Failure"));
        ITC->Cancel();
        lstRemoteFile->clear();
        lblStatus->setText(tr("Not Connected"));
        cmdLogOn->setEnabled(true);
        setConnected(false);
        return;
    }
    lblStatus->setText(tr("Connected"));
    setConnected(true);
}

void frmFTP::cmdAccounts_Click()
{
    frmFTPAccounts dialog(this);
    // The dialog lives on the stack, so the pointer is valid only until exec returns and is
    // cleared right after. This also keeps the cmdLogOn_Click below from closing a dialog that is
    // already finished.
    m_accounts = &dialog;
    const bool connect = dialog.exec() == QDialog::Accepted && dialog.connectRequested();
    m_accounts = nullptr;
    if (connect) {
        // A chosen profile goes through the text fields, so it logs on by the same path as typed
        // values and stays visible there.
        setLogOnFields(dialog.account(), dialog.server(), dialog.userName(), dialog.password());
        cmdLogOn_Click();
    }
}

// Stops the running command first and then sends CLOSE. If a transfer handler is waiting further
// up the call stack, this method finishes before that handler goes on; it then finds m_connected
// false and leaves the "Not Connected" text alone.
void frmFTP::cmdLogOff_Click()
{
    lstRemoteFile->clear();
    ITC->Cancel();
    if (!WaitForFtp())
        return;
    lblStatus->setText(tr("Closing Connection"));
    // CLOSE is sent only to an idle control. It goes to ITC directly instead of through execute,
    // so a failure to start it shows no box; the window ends up unconnected either way.
    if (IsFtpIdle(false)) {
        if (ITC->Execute(QStringLiteral("CLOSE")) && !WaitForFtp())
            return;
    } else {
        ITC->Cancel();
    }
    lblStatus->setText(tr("Not Connected"));
    setConnected(false);
    cmdLogOn->setEnabled(true);
}

void frmFTP::lstRemoteFile_DblClick()
{
    const QString s = selectedRemote();
    // The trailing slash tells folders from files: "docs/" is entered with CD, while "a.txt" is
    // passed on to be received. An empty selection goes that way too and is reported there.
    if (!s.endsWith(u'/')) {
        cmdreceive_Click();
        return;
    }
    if (!IsFtpIdle(true))
        return;
    if (execute(QStringLiteral("CD ") + quoted(s)) && WaitForCommand())
        RefreshRemoteList();
}

// CDUP brings no listing of its own, so a refresh follows once it has ended.
void frmFTP::cmdUpFolder_Click()
{
    if (!IsFtpIdle(true))
        return;
    if (execute(QStringLiteral("CDUP")) && WaitForCommand())
        RefreshRemoteList();
}

// Runs its checks before anything is sent: the control is idle, the line is a file, something is
// selected, no local file has that name, and the name is plain. An existing local file is never
// replaced from here; the user must move it first.
void frmFTP::cmdreceive_Click()
{
    if (!IsFtpIdle(true))
        return;
    const QString s = selectedRemote();
    if (s.endsWith(u'/')) {
        ui().message(this, tr("%1 is a folder and cannot be sent.").arg(s), Buttons::Ok, Icon::Critical, tr("Error"));
        return;
    }
    if (s.isEmpty()) {
        ui().message(this, tr("Please select a file to receive."), Buttons::Ok, Icon::Critical, tr("Error"));
        return;
    }
    // Reads the disk again, so that a file made since the last refresh counts in the test below.
    refreshLocal();
    if (filLocalFile->contains(s)) {
        ui().message(this, tr("File %1 already exists.").arg(s), Buttons::Ok, Icon::Information, tr("Recieve"));
        return;
    }
    // The name comes from the server: it must name a file inside the chosen folder and nothing else.
    if (s.contains(u'/') || s.contains(u'\\') || s == QLatin1String(".") || s == QLatin1String("..")) {
        ui().message(this, tr("The name %1 cannot be received: it is not a plain file name.").arg(s), Buttons::Ok,
                     Icon::Critical, tr("Error"));
        return;
    }
    // Shown before the command starts, because this also starts the clock from which ITC_Progress
    // works out the rate.
    showTransfer(true);
    const bool started = execute(QStringLiteral("GET ") + quoted(s) + u' ' + quoted(localFolder() + u'/' + s));
    if (started && !WaitForFtp())
        return;
    // Also reached when GET could not start, so the transfer row does not stay behind.
    showTransfer(false);
    filLocalFile->refresh();
    // After a lost connection the label already says "Not Connected" and must keep saying so.
    if (m_connected)
        lblStatus->setText(tr("Connected"));
}

void frmFTP::cmdsend_Click()
{
    if (!IsFtpIdle(true))
        return;
    refreshLocal();
    const QString name = filLocalFile->fileName();
    if (name.trimmed().isEmpty()) {
        ui().message(this, tr("Please select a file to send."), Buttons::Ok, Icon::Critical, tr("Error"));
        return;
    }
    // The test looks at the listing on screen and not at the server, so it knows the names as of
    // the last refresh. Answering No leaves before the transfer row appears.
    if (remoteListHas(name) && ui().message(this, tr("File %1 already exists.\r\nOverwrite?").arg(name), Buttons::YesNo,
                                            Icon::Question, tr("Overwrite")) == UiServices::Answer::No)
        return;
    showTransfer(true);
    const bool started = execute(QStringLiteral("PUT ") + quoted(localFolder() + u'/' + name) + u' ' + quoted(name));
    if (started && !WaitForFtp())
        return;
    showTransfer(false);
    // A cancelled send says what became of the file on the server.
    if (started && ITC->ResponseCode() == InetErrors::Cancelled && !ITC->ResponseInfo().isEmpty())
        ui().message(this, ITC->ResponseInfo(), Buttons::Ok, Icon::Information, tr("Transfer Cancelled"));
    // The list is read again after a failed or cancelled send as well, since either may have
    // changed what the server holds.
    if (started && m_connected)
        RefreshRemoteList();
}

void frmFTP::cmdDelete_Click()
{
    const QString s = selectedRemote();
    // These two lines of a listing stand for the folder itself and its parent.
    if (s == QLatin1String("./") || s == QLatin1String("../")) {
        ui().message(this, tr("You cannot delete the '.' or '..' directories."), Buttons::Ok, Icon::Critical,
                     tr("Cannot Delete Selection.."));
        return;
    }
    if (!IsFtpIdle(true))
        return;
    if (ui().message(this, tr("Delete %1 ?").arg(s), Buttons::OkCancel, Icon::Question, tr("Delete")) !=
        UiServices::Answer::Ok)
        return;
    // The line's ending picks the command: "docs/" becomes RMDIR "docs/", and "a.txt" becomes
    // DELETE "a.txt".
    const QString verb = s.endsWith(u'/') ? QStringLiteral("RMDIR ") : QStringLiteral("DELETE ");
    if (execute(verb + quoted(s)) && WaitForCommand())
        RefreshRemoteList();
}

void frmFTP::cmdNewFolder_Click()
{
    if (!IsFtpIdle(true))
        return;
    const std::optional<QString> answer = ui().inputBox(this, tr("Enter new folder name"), tr("New Folder"), {});
    if (!answer) // cancelled
        return;
    // The slash is added to match the way folders are listed, so "docs" is looked up as "docs/". A
    // file called "docs" is not caught here, and MKDIR is still sent.
    if (remoteListHas(*answer + u'/')) {
        ui().message(this, tr("Folder %1 already exists.").arg(*answer), Buttons::Ok, Icon::Information,
                     tr("New Folder"));
        return;
    }
    if (execute(QStringLiteral("MKDIR ") + quoted(*answer)) && WaitForCommand())
        RefreshRemoteList();
}

void frmFTP::cmdRename_Click()
{
    if (!IsFtpIdle(true))
        return;
    // Taken before the input box opens, so the file renamed is the one that the prompt names.
    const QString s = selectedRemote();
    const std::optional<QString> answer =
        ui().inputBox(this, tr("Enter new file name for %1").arg(s), tr("Rename"), {});
    if (!answer) // cancelled
        return;
    // Trimming serves only this test; an accepted name is sent with its spaces as typed.
    if (answer->trimmed().isEmpty()) {
        ui().message(this, tr("Invalid Name"), Buttons::Ok, Icon::Information, tr("Rename"));
        return;
    }
    if (execute(QStringLiteral("RENAME ") + quoted(s) + u' ' + quoted(*answer)) && WaitForCommand())
        RefreshRemoteList();
}

void frmFTP::cmdSize_Click()
{
    if (!IsFtpIdle(true))
        return;
    // Set before the command starts, because the answer arrives during the wait. The flag makes
    // ITC_StateChanged show the answer in a box instead of adding it to the remote list. It is
    // cleared below even when SIZE could not start, or the next listing would be taken for a size.
    SizeQueryPending = true;
    const bool started = execute(QStringLiteral("SIZE ") + quoted(selectedRemote()));
    if (started && !WaitForFtp())
        return;
    if (m_connected)
        lblStatus->setText(tr("Connected"));
    SizeQueryPending = false;
}

void frmFTP::drvLocalDrive_Change(const QString& root)
{
    if (!dirLocalDir->setPath(root))
        ui().message(this, tr("Error accessing selected drive."), Buttons::Ok, Icon::Critical, tr("Error"));
    // Takes the path that the folder list holds now, whether or not the change succeeded, so the
    // two lists agree.
    filLocalFile->setPath(dirLocalDir->path());
}

void frmFTP::dirLocalDir_Change(const QString& path)
{
    filLocalFile->setPath(path);
}

void frmFTP::refreshLocal()
{
    dirLocalDir->refresh();
    filLocalFile->refresh();
}

// The local lists are refreshed even during a transfer, but the remote one only when connected and
// idle, without a busy message. Other keys go to the base class.
void frmFTP::keyPressEvent(QKeyEvent* event)
{
    // F5 anywhere in the window, as in file managers; the lists pass on keys they do not use.
    if (event->matches(QKeySequence::Refresh)) {
        refreshLocal();
        if (m_connected && !ITC->StillExecuting())
            RefreshRemoteList();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Files may have changed while another program was in use, so both lists are read again on focus.
// The event itself is passed on, and the list still receives it.
bool frmFTP::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == dirLocalDir || watched == filLocalFile))
        refreshLocal();
    return QWidget::eventFilter(watched, event);
}

// Receives each state of the running command. Connection states only change the label, an error is
// sorted by its code, and a completed response is collected and shown. Other states are ignored.
// The handler that started the command is usually still waiting while this runs, and the two
// communicate through the flags.
void frmFTP::ITC_StateChanged(int state)
{
    // Indexed by the state itself, so the order must follow Inet's constants; entry 0 has no text.
    // QT_TR_NOOP only marks the strings for translation, and tr looks them up when shown.
    static const char* const texts[] = {nullptr,
                                        QT_TR_NOOP("Finding Host IP Address"),
                                        QT_TR_NOOP("IP Address Found"),
                                        QT_TR_NOOP("Connecting To Host"),
                                        QT_TR_NOOP("Connected"),
                                        QT_TR_NOOP("Sending Request"),
                                        QT_TR_NOOP("Request Sent"),
                                        QT_TR_NOOP("Receiving Response"),
                                        QT_TR_NOOP("Response Received"),
                                        QT_TR_NOOP("Disconnecting"),
                                        QT_TR_NOOP("Not Connected")};
    if (state >= Inet::icHostResolvingHost && state <= Inet::icDisconnected) {
        lblStatus->setText(tr(texts[state]));
        return;
    }
    if (state == Inet::icError) {
        const qint64 code = ITC->ResponseCode();
        // Clearing the connected flag here is what makes WaitForCommand return false, so the
        // waiting handler sends no further command. The error is still shown below.
        if (code == InetErrors::ConnectionAborted) {
            // What the server listed is no longer there to act on.
            lstRemoteFile->clear();
            lblStatus->setText(tr("Not Connected"));
            setConnected(false);
            cmdLogOn->setEnabled(true);
            ITC->Cancel();
        }
        if (code == InetErrors::CertificateNotTrusted && ITC->RefusedCertificate()) {
            // A copy, so that the certificate the user reads is the one that gets trusted, even if
            // the control's own record changes while the question is open.
            const PeerCertificate cert = *ITC->RefusedCertificate();
            // A server that shows another certificate than the one trusted may be someone else:
            // said as a warning of its own, with No the answer Return gives.
            const bool changed = !cert.trustedBefore.isEmpty();
            // The texts are given to one arg call, which fills all places in a single pass. A "%1"
            // inside a subject chosen by the server is thus shown as it is and not replaced.
            const QString question =
                changed ? tr("Warning: the certificate of this server has changed.\r\n\r\n"
                             "The server %1 now presents a certificate that could not be verified (%2) and is not "
                             "the one you trusted. Someone may be posing as the server.\r\n\r\n"
                             "Subject: %3\r\nIssuer: %4\r\nValid from %5 until %6\r\n"
                             "Trusted SHA-256 fingerprint:\r\n%7\r\nNew SHA-256 fingerprint:\r\n%8\r\n\r\n"
                             "Trust the new certificate for %1 instead?")
                              .arg(cert.server, cert.problem, cert.subject, cert.issuer, cert.validFrom,
                                   cert.validUntil, cert.trustedBefore, cert.fingerprint)
                        : tr("The server %1 presented a certificate that could not be verified (%2).\r\n\r\n"
                             "Subject: %3\r\nIssuer: %4\r\nValid from %5 until %6\r\nSHA-256 fingerprint:\r\n%7\r\n\r\n"
                             "Trust this certificate for %1 from now on?")
                              .arg(cert.server, cert.problem, cert.subject, cert.issuer, cert.validFrom,
                                   cert.validUntil, cert.fingerprint);
            const UiServices::Answer answer =
                changed
                    ? ui().message(this, question, Buttons::YesNoDefaultNo, Icon::Critical, tr("Certificate Changed"))
                    : ui().message(this, question, Buttons::YesNo, Icon::Exclamation, tr("Unknown Certificate"));
            // Nothing is started again from here, since the log-on is still waiting for its DIR to
            // end. The flag tells its loop to try once more, and only after the trust was stored.
            // Outside a log-on it has no effect, because each attempt clears it first.
            if (answer == UiServices::Answer::Yes) {
                const Status trusted = ITC->TrustCertificate(cert);
                if (trusted)
                    m_retryAfterTrust = true;
                else
                    showFailure(trusted.error());
            }
            // The question has taken the place of the error box, whatever the answer was.
            return;
        }
        showFailure(AppError::transfer(code, {}, ITC->ResponseInfo()));
        return;
    }
    if (state != Inet::icResponseCompleted)
        return;

    QString answer;
    // The answer is handed out in pieces, and an empty piece marks its end.
    for (QString piece; !(piece = ITC->GetChunk(4096)).isEmpty();)
        answer += piece;
    QApplication::beep();
    // The refresh that ends most commands is not waited for; it still leaves the window "Connected".
    if (m_connected)
        lblStatus->setText(tr("Connected"));
    // Leaves before the text is split into lines, so the number does not reach the remote list.
    if (SizeQueryPending) {
        ui().message(this, tr("The size of file %1 is %2 bytes").arg(selectedRemote(), answer), Buttons::Ok,
                     Icon::Information, tr("Size"));
        return;
    }
    // A carriage return ends a line; line feeds are dropped; text after the last one is not a line.
    answer.remove(u'\n');
    // With its line feeds removed, "a.txt\r\ndocs/\r\n" splits into "a.txt", "docs/" and an empty
    // rest, which the loop leaves out. An empty answer gives a single part and adds nothing. Lines
    // are added untrimmed, because later commands send the names exactly as listed.
    const QStringList lines = answer.split(u'\r');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            lstRemoteFile->addItem(lines[i]);
}

void frmFTP::ITC_Progress(qint64 done, qint64 total)
{
    // At least one millisecond is assumed, which avoids a division by zero. The rate is the
    // average since the start: 3 MB after 2 seconds shows 1.5 MB/s.
    const double seconds = std::max<qint64>(m_transferClock.elapsed(), 1) / 1000.0;
    const QString rate = tr("%1/s").arg(bytesText(qint64(double(done) / seconds)));
    if (total > 0) {
        // The bar counts in thousandths, because byte counts of large files do not fit its int
        // range: 1 MB of 4 MB gives 250. The range is set each time, as an earlier call may have
        // left it at 0 to 0.
        prgTransfer->setRange(0, 1000);
        prgTransfer->setValue(int(done * 1000 / total));
        lblTransfer->setText(tr("%1 of %2 (%3)").arg(bytesText(done), bytesText(total), rate));
    } else {
        // Without a known total, the range 0 to 0 turns the bar into a moving busy sign.
        prgTransfer->setRange(0, 0);
        lblTransfer->setText(tr("%1 (%2)").arg(bytesText(done), rate));
    }
}

// Showing the row restarts the clock and clears what the last transfer left, including a busy
// range. Hiding only hides it.
void frmFTP::showTransfer(bool visible)
{
    if (visible) {
        m_transferClock.start();
        prgTransfer->setRange(0, 1000);
        prgTransfer->setValue(0);
        lblTransfer->clear();
    }
    fraTransfer->setVisible(visible);
}

void frmFTP::closeEvent(QCloseEvent* event)
{
    // Set before Cancel, because Cancel ends the waits: a handler that resumes must already find
    // the flag and return.
    m_closing = true;
    ITC->Cancel();
    QWidget::closeEvent(event);
}
