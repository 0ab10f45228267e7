// The FTP window and its profiles dialog, driven as a user would, against pyftpdlib servers on
// 127.0.0.1.
#include "FindControl.h"
#include "FtpTestFiles.h"
#include "FtpTestServer.h"
#include "SuiteFixture.h"
#include "WhenModal.h"
#include "editor/DocumentCommands.h"
#include "ftp/engine/CertificateTrust.h"
#include "ftp/engine/FtpProfiles.h"
#include "ftp/engine/Inet.h"
#include "ftp/ui/FtpCommands.h"
#include "ftp/ui/frmFTP.h"
#include "ftp/ui/frmFTPAccounts.h"
#include "platform/SettingsStore.h"
#include "shell/frmMain.h"
#include "shell/mMain.h"
#include "shell/widgets/LocalFileLists.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using Answer = UiServices::Answer;
using Icon = UiServices::Icon;

namespace {

// Gives the rows in display order, so comparing the result checks the order too. Tests that do not
// depend on the order sort it first or only ask whether it contains a line.
QStringList texts(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

} // namespace

// QtTest calls init() before and cleanup() after each test function, and again for each data row,
// so the folders, the main window and the FTP window start fresh every time. Tests that need a
// server start it themselves, then open the window, and most of them go on to log on. Messages are
// answered from a script that has to be filled before the click that raises them.
class tst_FtpWindow : public QObject
{
    Q_OBJECT

    SuiteFixture m_suite;
    // The folder the server publishes. Tests also read and change it directly on disk, to see what
    // the server really did or to change things behind the window's back.
    std::unique_ptr<QTemporaryDir> m_remote;
    // The user's side of a transfer. init() makes it the current directory, which is where the
    // window's local lists begin.
    std::unique_ptr<QTemporaryDir> m_local;
    // Null until startServer() runs; tests that need no connection leave it so.
    std::unique_ptr<FtpTestServer> m_server;
    frmMain* m_main = nullptr;
    // Borrowed: the window lives under the main window. It is set by openWindow(), and control()
    // and the helpers built on it need it.
    frmFTP* m_ftp = nullptr;
    QString m_oldCurrent;

    ScriptedUiServices& ui() { return m_suite.ui(); }
    // The leading :: picks the free function from FindControl.h; without it the member of the same
    // name would hide it and call for itself.
    template <typename T> T* control(const char* name) const { return ::control<T>(m_ftp, name); }
    QListWidget* remoteList() const { return control<QListWidget>("lstRemoteFile"); }
    QString status() const { return control<QLabel>("lblStatus")->text(); }
    // Clicks, then lets a refresh the command started (not waited for by the window) finish.
    void click(const char* button)
    {
        // The connected slots run inside click(), so the answer to a message the command raises
        // must already be queued here. On a disabled button click() does nothing.
        control<QToolButton>(button)->click();
        settle();
    }
    // With VELMORA_SCREENSHOT_DIR set: the main window, and the whole screen as the window manager
    // shows it when there is one.
    void snapshot(const QString& name)
    {
        saveScreenshot(m_main, name);
        const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
        // The grab of the whole screen is made only under X11; with another platform plugin, or
        // without a target folder, the work ends here.
        if (dir.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        QTest::qWait(300); // let the window system show the latest paint
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + u'/' + name + QStringLiteral("-screen.png"));
    }
    void settle()
    {
        // Before a transfer control exists there is nothing to wait for, so a null pointer counts
        // as settled. The check is repeated with the event loop running, which lets a command in
        // progress go on, and fails after 30 seconds.
        const Inet* itc = m_ftp->findChild<Inet*>(QStringLiteral("ITC"));
        QTRY_VERIFY_WITH_TIMEOUT(!itc || !itc->StillExecuting(), 30000);
    }
    ScriptedUiServices::Call lastMessage()
    {
        // With no message recorded this returns an empty Call, so a test fails on a comparison it
        // can print instead of calling last() on an empty list.
        return ui().messages().isEmpty() ? ScriptedUiServices::Call{} : ui().messages().last();
    }

    void startServer(const FtpTestServer::Options& options = {});
    // An FTPS server with a self-signed certificate made in `keys`; returns the certificate's file.
    QString startTlsServer(const QTemporaryDir& keys);
    void openWindow();
    // The defaults give an anonymous log-on: no user name, but a password, because the window
    // refuses to log on with an empty one.
    void logOn(const QString& user = QString(), const QString& password = QStringLiteral("guest@example.org"));
    void selectRemote(const QString& line);
    void selectLocal(const QString& name);
    // A double click on the selected line of the remote list.
    void doubleClickRemote();

private slots:
    void init();
    void cleanup();

    void windowLooksAsDesigned_data();
    void windowLooksAsDesigned();
    void oneWindowOnly();
    void logOnNeedsServerAndPassword_data();
    void logOnNeedsServerAndPassword();
    void logOnBrowseAndLogOff();
    void refusedLogOn();
    void receive();
    void receiveRefusesUnsafeNames();
    void send();
    void deleteRenameNewFolderAndSize();
    void serverReplyShown();
    void serverDropsMidTransfer();
    void busyAndCancelledTransfer();
    void cancelledSendKeepsServerFile();
    void unknownCertificate();
    void changedCertificate();
    void profilesDialog();
    void damagedProfiles();
    void connectFromProfiles();
    void localLists();
    void menus();
    void activeModeIsRememberedOrTold();
};

void tst_FtpWindow::init()
{
    m_remote = std::make_unique<QTemporaryDir>();
    m_local = std::make_unique<QTemporaryDir>();
    // These contents are relied on elsewhere: a.txt is the 5 bytes that the size test expects to
    // be reported, and sub/ with its one file is the folder the browsing test enters.
    writeFile(m_remote->filePath(QStringLiteral("a.txt")), "hello");
    writeFile(m_remote->filePath(QStringLiteral("sub/b.txt")), "b");
    writeFile(m_local->filePath(QStringLiteral("local.txt")), "from here");
    m_oldCurrent = QDir::currentPath();
    // Done before the window is opened, because its folder list starts in the current directory.
    // The old directory is kept above so that cleanup() can go back to it.
    QDir::setCurrent(m_local->path());
    QVERIFY(m_suite.start());
    m_main = m_suite.main();
}

void tst_FtpWindow::cleanup()
{
    // Undoes init() in reverse: the window goes first, then the server, then the folders it
    // served. The current directory is moved away before m_local is deleted, since some systems
    // will not remove a directory that is in use as the current one.
    m_ftp = nullptr;
    m_suite.stop();
    m_server.reset();
    QDir::setCurrent(m_oldCurrent);
    m_local.reset();
    m_remote.reset();
}

void tst_FtpWindow::startServer(const FtpTestServer::Options& options)
{
    m_server = std::make_unique<FtpTestServer>(m_remote->path(), options);
    // The server's own error text goes into the test log, so a server that fails to start can be
    // told from a fault in the window.
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
}

// Fills the certificate and key paths into the options and starts the server with them. An empty
// result means that no certificate could be made and no server was started, so callers check it
// before they use m_server.
QString tst_FtpWindow::startTlsServer(const QTemporaryDir& keys)
{
    FtpTestServer::Options options;
    if (!FtpTestServer::makeCertificate(keys.path(), &options.certificate, &options.key))
        return {};
    startServer(options);
    return options.certificate;
}

void tst_FtpWindow::openWindow()
{
    // Opens the window through the main window's command, as the menu would, and then looks it up
    // by object name. Everything that uses m_ftp comes after this call.
    QVERIFY(m_main->runCommand(QStringLiteral("mnuftpopen")));
    m_ftp = m_main->findChild<frmFTP*>(QStringLiteral("frmFTP"));
    QVERIFY(m_ftp);
    QVERIFY(m_ftp->isVisible());
}

void tst_FtpWindow::logOn(const QString& user, const QString& password)
{
    // All three boxes are overwritten, so nothing filled in from a saved profile or an earlier
    // attempt is left over. An empty user replaces an earlier name as well.
    control<QLineEdit>("txtServer")->setText(m_server->address());
    control<QLineEdit>("txtUserName")->setText(user);
    control<QLineEdit>("txtPassword")->setText(password);
    click("cmdLogOn");
}

void tst_FtpWindow::selectRemote(const QString& line)
{
    // Waits for the line, because a listing may arrive after the command that asked for it. The
    // match is exact and folders carry a slash at the end, so the folder is "sub/" and not "sub".
    QTRY_VERIFY(!remoteList()->findItems(line, Qt::MatchExactly).isEmpty());
    // Looked up again after the wait instead of keeping an item from before, since a refresh of
    // the list can delete its items.
    remoteList()->setCurrentItem(remoteList()->findItems(line, Qt::MatchExactly).first());
}

void tst_FtpWindow::doubleClickRemote()
{
    // Item views receive their mouse events on the viewport, and visualItemRect() is given in the
    // same coordinates. The list needs a current item, so selectRemote() comes first.
    QWidget* viewport = remoteList()->viewport();
    const QPoint centre = remoteList()->visualItemRect(remoteList()->currentItem()).center();
    // A real double click begins with an ordinary press and release, so one is sent before the
    // double click itself.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centre);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre);
    settle();
}

void tst_FtpWindow::selectLocal(const QString& name)
{
    auto* files = control<QListWidget>("filLocalFile");
    // Checked at once, unlike selectRemote(): these rows come from the local disk and not from a
    // server's reply.
    QVERIFY(!files->findItems(name, Qt::MatchExactly).isEmpty());
    files->setCurrentItem(files->findItems(name, Qt::MatchExactly).first());
}

void tst_FtpWindow::windowLooksAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("enabled");
    // One string serves both as the name of the data row and as the object name looked up in the
    // test, so a failure in the log names the control.
    const auto row = [](const char* name, const char* tip, bool enabled) {
        QTest::addRow("%s", name) << QString::fromLatin1(name) << QString::fromLatin1(tip) << enabled;
    };
    row("txtAccount", "FTP Server Name", true);
    row("cmdAccounts", "Saved Account Profiles", true);
    row("txtServer", "FTP Server Name", true);
    row("txtUserName", "User Name", true);
    row("txtPassword", "Password", true);
    row("cmdLogOn", "Connect", true);
    // This and the other rows marked false are the commands and the list that need a connection.
    // logOnBrowseAndLogOff() checks that the same controls are enabled after a log-on.
    row("cmdLogOff", "Disconnect", false);
    row("cmdSize", "Get File Size Information", false);
    row("cmdRename", "Rename File", false);
    row("cmdDelete", "Delete", false);
    row("cmdNewFolder", "New Folder", false);
    row("cmdUpFolder", "Move Up One Folder", false);
    row("lstRemoteFile", "Remote Files", false);
    row("lblStatus", "Connection Status", true);
    row("cmdsend", "Send Selected File", false);
    row("cmdreceive", "Receive Selected File", false);
}

void tst_FtpWindow::windowLooksAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QString, tip);
    QFETCH(bool, enabled);
    openWindow();
    QCOMPARE(m_ftp->windowTitle(), QStringLiteral("Nubo-FTP"));
    // Looked up as a plain QWidget, because the rows mix buttons, boxes, a list and a label.
    auto* widget = m_ftp->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->toolTip(), tip);
    QCOMPARE(widget->isEnabled(), enabled);
    // For a tool button, the name given to screen readers must be the same as its tip.
    if (qobject_cast<QToolButton*>(widget))
        QCOMPARE(widget->accessibleName(), tip);
    QCOMPARE(status(), QStringLiteral("Not Connected"));
    QCOMPARE(control<QLineEdit>("txtAccount")->maxLength(), 30);
    QCOMPARE(control<QLineEdit>("txtPassword")->echoMode(), QLineEdit::Password);
    QCOMPARE(remoteList()->count(), 0);
    QVERIFY(m_ftp->findChild<Inet*>(QStringLiteral("ITC")));
    // The row with the transfer's progress stays hidden until a transfer runs.
    QVERIFY(!control<QWidget>("fraTransfer")->isVisible());
    // A fixed border without a maximise button, fully inside the frame.
    auto* sub = qobject_cast<QMdiSubWindow*>(m_ftp->parentWidget());
    QVERIFY(sub);
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
    // Equal smallest and largest sizes leave the user nothing to drag, which is what makes the
    // border fixed.
    QCOMPARE(sub->minimumSize(), sub->maximumSize());
    // Both rectangles are in the coordinates of the MDI area's viewport. The message prints the
    // two sizes, so a failure on a small screen or with a larger font explains itself.
    QVERIFY2(m_main->mdiArea()->viewport()->rect().contains(sub->geometry()),
             qPrintable(QStringLiteral("%1x%2 in %3x%4")
                            .arg(sub->width())
                            .arg(sub->height())
                            .arg(m_main->mdiArea()->viewport()->width())
                            .arg(m_main->mdiArea()->viewport()->height())));
    saveScreenshot(m_main, QStringLiteral("ftp-window"));
}

void tst_FtpWindow::oneWindowOnly()
{
    openWindow();
    frmFTP* first = m_ftp;
    // A new document is loaded first, so that the FTP window has to be brought back by the toolbar
    // button. The checks below then show that the button returned the existing window and made no
    // second one.
    m_main->LoadNewDoc();
    m_main->toolbarClick(QStringLiteral("ftpclient"));
    QCOMPARE(m_main->findChildren<frmFTP*>().size(), 1);
    QCOMPARE(m_main->activeChild(), first);
}

void tst_FtpWindow::logOnNeedsServerAndPassword_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("password");
    // Each row leaves out just one of the two required values, so either one missing must be
    // enough to stop the log-on.
    QTest::addRow("no password") << QStringLiteral("ftp.example.org") << QString();
    QTest::addRow("no server") << QString() << QStringLiteral("secret");
}

void tst_FtpWindow::logOnNeedsServerAndPassword()
{
    QFETCH(QString, server);
    QFETCH(QString, password);
    openWindow();
    control<QLineEdit>("txtServer")->setText(server);
    control<QLineEdit>("txtPassword")->setText(password);
    ui().answerMessage(Answer::Ok);
    click("cmdLogOn");
    QCOMPARE(lastMessage().text, QStringLiteral("You must specify a server and password."));
    QCOMPARE(lastMessage().title, QStringLiteral("LogOn Failure"));
    QCOMPARE(lastMessage().icon, Icon::Information);
    // No server runs in this test: the refusal comes from the boxes alone, and the window stays
    // ready for another try.
    QVERIFY(control<QToolButton>("cmdLogOn")->isEnabled());
    QCOMPARE(status(), QStringLiteral("Not Connected"));
}

void tst_FtpWindow::logOnBrowseAndLogOff()
{
    startServer();
    openWindow();
    QStringList states;
    // States such as "Connecting To Host" have passed by the time logOn() returns, so they are
    // noted as they happen. The window connected its own slot earlier and slots run in the order
    // of connection, so the label already shows the new state when it is read here.
    connect(m_ftp->findChild<Inet*>(QStringLiteral("ITC")), &Inet::StateChanged, this,
            [&](int) { states.append(status()); });
    logOn(); // no user name: anonymous, with the typed password
    QCOMPARE(status(), QStringLiteral("Connected"));
    QVERIFY(states.contains(QStringLiteral("Finding Host IP Address")));
    QVERIFY(states.contains(QStringLiteral("Connecting To Host")));
    QVERIFY(!control<QToolButton>("cmdLogOn")->isEnabled());
    for (const char* name : {"cmdLogOff", "cmdSize", "cmdRename", "cmdDelete", "cmdNewFolder", "cmdUpFolder", "cmdsend",
                             "cmdreceive", "lstRemoteFile"})
        QVERIFY2(control<QWidget>(name)->isEnabled(), name);
    QStringList lines = texts(remoteList());
    // The two folder entries have a fixed place at the top. The rest comes in whatever order the
    // server lists it, so the lines are sorted before the full comparison.
    QCOMPARE(lines.mid(0, 2), (QStringList{"./", "../"}));
    lines.sort();
    // In sorted order "../" comes before "./", because in the second place a dot (0x2E) is less
    // than a slash (0x2F).
    QCOMPARE(lines, (QStringList{"../", "./", "a.txt", "sub/"}));
    QVERIFY(m_server->commands().contains(QStringLiteral("USER")));
    selectRemote(QStringLiteral("a.txt"));
    snapshot(QStringLiteral("ftp-connected"));

    // The frame around a fixed-border window keeps its size when the main window changes.
    auto* frame = qobject_cast<QMdiSubWindow*>(m_ftp->parentWidget());
    const QSize size = frame->size();
    // One size is small and one is large, so the frame is checked against both a shrinking and a
    // growing main window.
    for (const QSize& mainSize : {QSize(700, 480), QSize(1200, 800)}) {
        m_main->resize(mainSize);
        QTest::qWait(50);
        QCOMPARE(frame->size(), size);
        // An unchanged frame is not enough: the list inside it must also stay visible and tall
        // enough to use.
        QVERIFY(remoteList()->isVisible() && remoteList()->height() > 100);
        snapshot(QStringLiteral("ftp-main-%1x%2").arg(mainSize.width()).arg(mainSize.height()));
    }

    selectRemote(QStringLiteral("sub/"));
    doubleClickRemote();
    // The double click enters the folder. Its listing may come later, so the comparison is
    // repeated until it fits or times out; with a single file no sorting is needed.
    QTRY_COMPARE(texts(remoteList()), (QStringList{"./", "../", "b.txt"}));
    click("cmdUpFolder");
    QTRY_VERIFY(texts(remoteList()).contains(QStringLiteral("a.txt")));
    // Goes into the folder a second time to come back the other way, with a double click on "../"
    // instead of the button.
    selectRemote(QStringLiteral("sub/"));
    doubleClickRemote();
    QTRY_VERIFY(texts(remoteList()).contains(QStringLiteral("b.txt")));
    selectRemote(QStringLiteral("../"));
    doubleClickRemote();
    QTRY_VERIFY(texts(remoteList()).contains(QStringLiteral("a.txt")));

    click("cmdLogOff");
    QCOMPARE(status(), QStringLiteral("Not Connected"));
    // Logging off empties and disables the list, so no file of a closed connection can be picked.
    QCOMPARE(remoteList()->count(), 0);
    QVERIFY(control<QToolButton>("cmdLogOn")->isEnabled());
    QVERIFY(!control<QToolButton>("cmdLogOff")->isEnabled());
    QVERIFY(!remoteList()->isEnabled());
    // Polled, because the server may record the command only after the window already shows that
    // it is disconnected.
    QTRY_VERIFY(m_server->commands().contains(QStringLiteral("QUIT")));
}

// A refused account is no connection: the server's answer, then the log-on failure.
void tst_FtpWindow::refusedLogOn()
{
    FtpTestServer::Options options;
    // With these options only this pair is accepted. The test gives the right name with a wrong
    // password, so the refusal comes after the connection has been made.
    options.user = QStringLiteral("alice");
    options.password = QStringLiteral("right");
    startServer(options);
    openWindow();
    // Two answers for two messages: first the server's refusal, then the window's own notice that
    // the log-on failed.
    ui().answerMessage(Answer::Ok);
    ui().answerMessage(Answer::Ok);
    logOn(QStringLiteral("alice"), QStringLiteral("wrong"));
    const QList<ScriptedUiServices::Call> messages = ui().messages();
    QCOMPARE(messages.size(), 2);
    // Only the reply code and the space after it are fixed here; the wording that follows is the
    // server's own.
    QVERIFY2(messages[0].text.startsWith(QLatin1String("530 ")), qPrintable(messages[0].text));
    QCOMPARE(messages[0].title, QStringLiteral("Error"));
    QCOMPARE(messages[0].icon, Icon::Critical);
    QCOMPARE(messages[1].text, QStringLiteral("Logon attempt failed"));
    QCOMPARE(messages[1].title, QStringLiteral("LogOn Failure"));
    QCOMPARE(status(), QStringLiteral("Not Connected"));
    QVERIFY(control<QToolButton>("cmdLogOn")->isEnabled());
    QVERIFY(!remoteList()->isEnabled());
    QCOMPARE(remoteList()->count(), 0);
}

void tst_FtpWindow::receive()
{
    startServer();
    openWindow();
    logOn();
    selectRemote(QStringLiteral("a.txt"));
    click("cmdreceive");
    // The file arrives in the folder shown by the local list, which is m_local, and the list shows
    // it without being refreshed by hand.
    QCOMPARE(readFile(m_local->filePath(QStringLiteral("a.txt"))), QByteArray("hello"));
    QVERIFY(texts(control<QListWidget>("filLocalFile")).contains(QStringLiteral("a.txt")));
    QCOMPARE(status(), QStringLiteral("Connected"));

    // Different contents from the server's "hello" show whether the local file was touched.
    // Receiving offers no choice to overwrite: one Ok closes the message and the file keeps
    // "mine".
    writeFile(m_local->filePath(QStringLiteral("a.txt")), "mine");
    ui().answerMessage(Answer::Ok);
    click("cmdreceive");
    QCOMPARE(lastMessage().text, QStringLiteral("File a.txt already exists."));
    QCOMPARE(lastMessage().title, QStringLiteral("Recieve"));
    QCOMPARE(readFile(m_local->filePath(QStringLiteral("a.txt"))), QByteArray("mine"));
    // Deleted by another program: no longer in the way.
    QVERIFY(QFile::remove(m_local->filePath(QStringLiteral("a.txt"))));
    // Messages add up over the whole test, so "no new message" is checked by comparing the count
    // before and after.
    const int before = int(ui().messages().size());
    click("cmdreceive");
    QCOMPARE(ui().messages().size(), before);
    QCOMPARE(readFile(m_local->filePath(QStringLiteral("a.txt"))), QByteArray("hello"));

    // A folder cannot be received as a file; the window refuses it with an error.
    selectRemote(QStringLiteral("sub/"));
    ui().answerMessage(Answer::Ok);
    click("cmdreceive");
    QCOMPARE(lastMessage().text, QStringLiteral("sub/ is a folder and cannot be sent."));
    QCOMPARE(lastMessage().title, QStringLiteral("Error"));
    QCOMPARE(lastMessage().icon, Icon::Critical);

    // A double click on a file receives it.
    writeFile(m_remote->filePath(QStringLiteral("c.txt")), "c");
    click("cmdUpFolder"); // refreshes the list (the log-on folder has no parent to go to)
    selectRemote(QStringLiteral("c.txt"));
    doubleClickRemote();
    // The double click starts the transfer without a button, so the file's contents are polled
    // until they are complete.
    QTRY_COMPARE(readFile(m_local->filePath(QStringLiteral("c.txt"))), QByteArray("c"));
}

// Names from the server never reach outside the chosen folder.
void tst_FtpWindow::receiveRefusesUnsafeNames()
{
    // On Linux a backslash is an ordinary character in a file name, so the server can list this
    // file. On Windows it separates folders, which is why the name does not count as a plain one.
    writeFile(m_remote->filePath(QStringLiteral("back\\slash.txt")), "x");
    startServer();
    openWindow();
    logOn();
    selectRemote(QStringLiteral("back\\slash.txt"));
    ui().answerMessage(Answer::Ok);
    click("cmdreceive");
    QCOMPARE(lastMessage().text,
             QStringLiteral("The name back\\slash.txt cannot be received: it is not a plain file name."));
    // The whole folder is compared, hidden files included, so a partial copy or one under a
    // changed name would be noticed too.
    QCOMPARE(QDir(m_local->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"local.txt"});

    // A list widget keeps its selection and its current item apart, so both are cleared to reach
    // the state where nothing is chosen.
    remoteList()->clearSelection();
    remoteList()->setCurrentItem(nullptr);
    ui().answerMessage(Answer::Ok);
    click("cmdreceive");
    QCOMPARE(lastMessage().text, QStringLiteral("Please select a file to receive."));
}

void tst_FtpWindow::send()
{
    startServer();
    openWindow();
    logOn();
    // Nothing is selected in the local list yet, so the first click has to end in a message and
    // not in a transfer.
    ui().answerMessage(Answer::Ok);
    click("cmdsend");
    QCOMPARE(lastMessage().text, QStringLiteral("Please select a file to send."));
    QCOMPARE(lastMessage().title, QStringLiteral("Error"));

    selectLocal(QStringLiteral("local.txt"));
    click("cmdsend");
    // Read from the server's folder on disk, not from the window, so this proves that the bytes
    // arrived.
    QCOMPARE(readFile(m_remote->filePath(QStringLiteral("local.txt"))), QByteArray("from here"));
    QTRY_VERIFY(texts(remoteList()).contains(QStringLiteral("local.txt")));

    // The local file now differs from the copy on the server, so its contents tell whether the
    // answer was followed: "from here" after No, "changed" after Yes.
    writeFile(m_local->filePath(QStringLiteral("local.txt")), "changed");
    ui().answerMessage(Answer::No);
    click("cmdsend");
    QCOMPARE(lastMessage().text, QStringLiteral("File local.txt already exists.\r\nOverwrite?"));
    QCOMPARE(lastMessage().title, QStringLiteral("Overwrite"));
    QCOMPARE(lastMessage().icon, Icon::Question);
    QCOMPARE(lastMessage().buttons, UiServices::Buttons::YesNo);
    QCOMPARE(readFile(m_remote->filePath(QStringLiteral("local.txt"))), QByteArray("from here"));
    ui().answerMessage(Answer::Yes);
    click("cmdsend");
    QCOMPARE(readFile(m_remote->filePath(QStringLiteral("local.txt"))), QByteArray("changed"));
}

void tst_FtpWindow::deleteRenameNewFolderAndSize()
{
    startServer();
    openWindow();
    logOn();

    // The parent entry can be selected like any other row, so the command itself has to refuse it.
    selectRemote(QStringLiteral("../"));
    ui().answerMessage(Answer::Ok);
    click("cmdDelete");
    QCOMPARE(lastMessage().text, QStringLiteral("You cannot delete the '.' or '..' directories."));
    QCOMPARE(lastMessage().title, QStringLiteral("Cannot Delete Selection.."));

    selectRemote(QStringLiteral("a.txt"));
    ui().answerMessage(Answer::Ok);
    click("cmdSize");
    // The 5 bytes are the "hello" written by init().
    QCOMPARE(lastMessage().text, QStringLiteral("The size of file a.txt is 5 bytes"));
    QCOMPARE(lastMessage().title, QStringLiteral("Size"));
    QCOMPARE(lastMessage().icon, Icon::Information);
    // The flag must be down again once the size has been shown.
    QVERIFY(!m_ftp->SizeQueryPending);

    // Input boxes have their own queue of answers. They are recorded in calls() but not in
    // messages(), so the prompt is checked through calls().last().
    ui().answerInput(QStringLiteral("renamed.txt"));
    click("cmdRename");
    QCOMPARE(ui().calls().last().text, QStringLiteral("Enter new file name for a.txt"));
    QCOMPARE(ui().calls().last().title, QStringLiteral("Rename"));
    QTRY_VERIFY(texts(remoteList()).contains(QStringLiteral("renamed.txt")));
    QVERIFY(QFile::exists(m_remote->filePath(QStringLiteral("renamed.txt"))));
    selectRemote(QStringLiteral("renamed.txt"));
    // A name of nothing but spaces is refused like an empty one, and that takes a message, hence
    // the second queued answer.
    ui().answerInput(QStringLiteral("   "));
    ui().answerMessage(Answer::Ok);
    click("cmdRename");
    QCOMPARE(lastMessage().text, QStringLiteral("Invalid Name"));

    // Cancel comes first and the file must survive it; the same click answered with Ok then
    // deletes it.
    ui().answerMessage(Answer::Cancel);
    click("cmdDelete");
    QCOMPARE(lastMessage().text, QStringLiteral("Delete renamed.txt ?"));
    QCOMPARE(lastMessage().buttons, UiServices::Buttons::OkCancel);
    QVERIFY(QFile::exists(m_remote->filePath(QStringLiteral("renamed.txt"))));
    ui().answerMessage(Answer::Ok);
    click("cmdDelete");
    // The disk is checked at once because click() has waited for the command to finish, while the
    // list is polled since its refresh may come later.
    QVERIFY(!QFile::exists(m_remote->filePath(QStringLiteral("renamed.txt"))));
    QTRY_VERIFY(!texts(remoteList()).contains(QStringLiteral("renamed.txt")));

    // The blank in the name checks that a name of two words reaches the server whole and does not
    // end at the first one.
    ui().answerInput(QStringLiteral("new folder"));
    click("cmdNewFolder");
    QCOMPARE(ui().calls().last().text, QStringLiteral("Enter new folder name"));
    QVERIFY(QFileInfo(m_remote->filePath(QStringLiteral("new folder"))).isDir());
    QTRY_VERIFY(texts(remoteList()).contains(QStringLiteral("new folder/")));
    // The same name again: the window reports the clash instead of making the folder.
    ui().answerInput(QStringLiteral("new folder"));
    ui().answerMessage(Answer::Ok);
    click("cmdNewFolder");
    QCOMPARE(lastMessage().text, QStringLiteral("Folder new folder already exists."));
    QCOMPARE(lastMessage().title, QStringLiteral("New Folder"));

    // The same Delete command removes a folder, here an empty one. In the list its name has a
    // slash at the end; on disk it has none.
    selectRemote(QStringLiteral("new folder/"));
    ui().answerMessage(Answer::Ok);
    click("cmdDelete");
    QVERIFY(!QFileInfo::exists(m_remote->filePath(QStringLiteral("new folder"))));
}

// A server's refusal arrives as state 11 and is shown with its code and text.
void tst_FtpWindow::serverReplyShown()
{
    // The folder exists while the log-on lists the server and is removed on disk right after it.
    // The list therefore offers a folder that the server can no longer open, which brings about a
    // real refusal.
    QDir(m_remote->path()).mkdir(QStringLiteral("going"));
    startServer();
    openWindow();
    logOn();
    QDir(m_remote->path()).rmdir(QStringLiteral("going"));
    selectRemote(QStringLiteral("going/"));
    ui().answerMessage(Answer::Ok);
    doubleClickRemote();
    QTRY_COMPARE(ui().messages().size(), 1);
    QCOMPARE(lastMessage().text, QStringLiteral("550 No such file or directory."));
    QCOMPARE(lastMessage().title, QStringLiteral("Error"));
    QCOMPARE(lastMessage().icon, Icon::Critical);
    // A refused command does not end the connection, and the folder the user was in is still the
    // one listed.
    QCOMPARE(status(), QStringLiteral("Connected"));
    QTRY_VERIFY(texts(remoteList()).contains(QStringLiteral("a.txt")));
}

// The connection goes in the middle of a download: the window is no longer connected, and nothing
// that looks like the whole file is left.
void tst_FtpWindow::serverDropsMidTransfer()
{
    // The file is 3,145,728 bytes long and the server drops the connection after 500,000, so the
    // break falls well inside the transfer.
    writeFile(m_remote->filePath(QStringLiteral("big.bin")), QByteArray(3 * 1024 * 1024, 'x'));
    FtpTestServer::Options options;
    options.dropAfter = 500000;
    startServer(options);
    openWindow();
    logOn();
    selectRemote(QStringLiteral("big.bin"));
    ui().answerMessage(Answer::Ok);
    click("cmdreceive");
    // Only the leading number is compared; the text after it is left open.
    QVERIFY2(lastMessage().text.startsWith(QLatin1String("12030 ")), qPrintable(lastMessage().text));
    QCOMPARE(lastMessage().title, QStringLiteral("Error"));
    QCOMPARE(status(), QStringLiteral("Not Connected"));
    QVERIFY(control<QToolButton>("cmdLogOn")->isEnabled());
    QVERIFY(!control<QToolButton>("cmdreceive")->isEnabled());
    // Just the file from init() may be there. Hidden files are included, so a leftover temporary
    // file would fail this as well.
    QCOMPARE(QDir(m_local->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"local.txt"});
    QVERIFY(!texts(control<QListWidget>("filLocalFile")).contains(QStringLiteral("big.bin")));
    // What the lost server listed is gone from the window too.
    QCOMPARE(remoteList()->count(), 0);
}

// While a transfer runs the window stays responsive: it shows the progress, refuses a second
// command with the busy message, and the transfer can be cancelled.
void tst_FtpWindow::busyAndCancelledTransfer()
{
    // The size and the slow server together leave time for the timer below to catch the transfer
    // while it is running.
    writeFile(m_remote->filePath(QStringLiteral("big.bin")), QByteArray(4 * 1024 * 1024, 'x'));
    FtpTestServer::Options options;
    options.slow = true;
    startServer(options);
    openWindow();
    logOn();
    selectRemote(QStringLiteral("big.bin"));
    auto* progress = control<QProgressBar>("prgTransfer");
    auto* transfer = control<QLabel>("lblTransfer");
    auto* files = control<QListWidget>("filLocalFile");
    // Taken before the transfer, to be compared with the height while the progress row is showing.
    const int filesHeight = files->height();
    int filesHeightDuring = 0;
    bool sawProgress = false;
    // click() returns only when the transfer is over, but the event loop runs meanwhile. What has
    // to happen during the transfer is therefore done from a timer.
    QTimer during;
    during.setInterval(20);
    connect(&during, &QTimer::timeout, this, [&] {
        // Waits until real progress is shown: a visible bar, a value above zero and a transfer
        // rate in the text.
        if (progress->isVisible() && progress->value() > 0 && transfer->text().contains(QLatin1String("/s"))) {
            // Stopped before anything is clicked, so a further tick cannot run this block a second
            // time.
            during.stop();
            sawProgress = true;
            filesHeightDuring = files->height();
            ui().answerMessage(Answer::Ok);
            control<QToolButton>("cmdDelete")->click(); // refused while busy
            control<QToolButton>("cmdCancelTransfer")->click();
        }
    });
    during.start();
    click("cmdreceive");
    // Without this check the test could pass even if the transfer ended before the timer ever saw
    // it.
    QVERIFY(sawProgress);
    QCOMPARE(filesHeightDuring, filesHeight); // the progress row takes no room from the lists
    QCOMPARE(lastMessage().text, QStringLiteral("Please wait.  FTP is still executing"));
    QCOMPARE(lastMessage().title, QStringLiteral("Busy"));
    QCOMPARE(ui().messages().size(), 1); // the cancel itself is not reported
    QVERIFY(!control<QWidget>("fraTransfer")->isVisible());
    QCOMPARE(status(), QStringLiteral("Connected"));
    QCOMPARE(QDir(m_local->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"local.txt"});
    // The file selected on the server was the target of the refused Delete, so its presence shows
    // that the command had no effect.
    QVERIFY(QFile::exists(m_remote->filePath(QStringLiteral("big.bin"))));
}

// Cancelling a send over a file on the server leaves that file whole, and the window says so.
void tst_FtpWindow::cancelledSendKeepsServerFile()
{
    // The two files are equally long but filled with different letters, so a single byte of the
    // new one in the server's file would show up in the comparison.
    const QByteArray old(8 * 1024 * 1024, 'o');
    writeFile(m_remote->filePath(QStringLiteral("big.bin")), old);
    writeFile(m_local->filePath(QStringLiteral("big.bin")), QByteArray(8 * 1024 * 1024, 'n'));
    FtpTestServer::Options options;
    // This option slows down uploads, so there is time to cancel one.
    options.slowStore = true;
    startServer(options);
    openWindow();
    logOn();
    selectLocal(QStringLiteral("big.bin"));
    auto* progress = control<QProgressBar>("prgTransfer");
    QTimer during;
    during.setInterval(20);
    connect(&during, &QTimer::timeout, this, [&] {
        // A value above zero means that some of the file has already been sent, so there is a
        // partial copy to get rid of.
        if (progress->isVisible() && progress->value() > 0) {
            during.stop();
            // Queued only now, after the overwrite question has used up its Yes, and meant for the
            // notice that follows the cancel.
            ui().answerMessage(Answer::Ok);
            control<QToolButton>("cmdCancelTransfer")->click();
        }
    });
    during.start();
    ui().answerMessage(Answer::Yes); // overwrite
    click("cmdsend");
    QCOMPARE(lastMessage().title, QStringLiteral("Transfer Cancelled"));
    QCOMPARE(lastMessage().text, QStringLiteral("The transfer of big.bin was cancelled. big.bin on the server was left "
                                                "as it was, and the partial copy was deleted."));
    QCOMPARE(lastMessage().icon, Icon::Information);
    QCOMPARE(readFile(m_remote->filePath(QStringLiteral("big.bin"))), old);
    // The folder holds only its two own files, so no partial copy is left under another name; sub/
    // is not listed because only files are asked for.
    QCOMPARE(QDir(m_remote->path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "big.bin"}));
    QTRY_VERIFY(texts(remoteList()).contains(QStringLiteral("big.bin")));
}

// An FTPS server with a certificate nobody vouches for: shown, refused, then trusted and remembered.
void tst_FtpWindow::unknownCertificate()
{
    QTemporaryDir keys;
    const QString certificate = startTlsServer(keys);
    QVERIFY(!certificate.isEmpty());
    openWindow();

    // No is for the certificate question and Ok for the failed log-on that follows from it.
    ui().answerMessage(Answer::No);
    ui().answerMessage(Answer::Ok);
    logOn();
    QCOMPARE(ui().messages().size(), 2);
    const ScriptedUiServices::Call question = ui().messages().first();
    QCOMPARE(question.title, QStringLiteral("Unknown Certificate"));
    QCOMPARE(question.buttons, UiServices::Buttons::YesNo);
    // The question has to show what the user needs in order to decide: the fingerprint, the name
    // in the certificate and the address of the server.
    QVERIFY(question.text.contains(FtpTestServer::fingerprint(certificate)));
    QVERIFY(question.text.contains(QLatin1String("CN=127.0.0.1")));
    QVERIFY(question.text.contains(m_server->address()));
    QCOMPARE(lastMessage().text, QStringLiteral("Logon attempt failed"));
    QCOMPARE(status(), QStringLiteral("Not Connected"));
    // The certificate is settled before the password is sent: after No, the server has never seen
    // a PASS command.
    QVERIFY(!m_server->commands().contains(QStringLiteral("PASS")));

    ui().answerMessage(Answer::Yes);
    logOn();
    // Two messages from the first attempt and one from this one. The count must still be 3 after
    // the next log-on, which shows that nothing was asked again.
    QCOMPARE(ui().messages().size(), 3);
    QCOMPARE(status(), QStringLiteral("Connected"));
    QTRY_VERIFY(texts(remoteList()).contains(QStringLiteral("a.txt")));

    click("cmdLogOff");
    logOn(); // remembered: no question this time
    QCOMPARE(ui().messages().size(), 3);
    QCOMPARE(status(), QStringLiteral("Connected"));
}

// A server showing another certificate than the one trusted for it gets a warning of its own, with
// both fingerprints and No as the answer Return gives; No keeps the old trust and logs nothing on.
void tst_FtpWindow::changedCertificate()
{
    QTemporaryDir keys;
    const QString certificate = startTlsServer(keys);
    QVERIFY(!certificate.isEmpty());
    // A made-up fingerprint of 32 bytes that does not belong to the server's certificate. Trusting
    // it beforehand makes the real certificate look like a changed one.
    const QString before = QStringLiteral("AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:"
                                          "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89");
    CertificateTrust trust;
    QVERIFY(trust.trust(m_server->address(), before));
    openWindow();

    ui().answerMessage(Answer::No);
    ui().answerMessage(Answer::Ok);
    logOn();
    const ScriptedUiServices::Call warning = ui().messages().first();
    QCOMPARE(warning.title, QStringLiteral("Certificate Changed"));
    // This differs from the question about an unknown certificate, which has plain Yes and No
    // buttons.
    QCOMPARE(warning.buttons, UiServices::Buttons::YesNoDefaultNo);
    QVERIFY(warning.text.contains(QLatin1String("the certificate of this server has changed")));
    QVERIFY(warning.text.contains(before));
    QVERIFY(warning.text.contains(FtpTestServer::fingerprint(certificate)));
    QCOMPARE(lastMessage().text, QStringLiteral("Logon attempt failed"));
    QVERIFY(!m_server->commands().contains(QStringLiteral("PASS")));
    // Refusing must not replace the stored fingerprint with the one the server has just shown.
    QCOMPARE(trust.trustedFingerprint(m_server->address()), before);
}

void tst_FtpWindow::profilesDialog()
{
    // Five records with passwords in plain text, a record without a user name, and a last field
    // that is filled in two of them. Saving has to protect the passwords and leave that last field
    // alone.
    m_suite.world().writeFile(QStringLiteral("ftpprof.dat"), "0,Home,home.example,me,plain,x0\r\n"
                                                             "1,Work,work.example,worker,w0rk,\r\n"
                                                             "2,Mirror,mirror.example,,guest@,\r\n"
                                                             "3,Old,old.example,old,o,\r\n"
                                                             "4,Last,last.example,last,l,kept\r\n");
    openWindow();
    // The window starts with record 0 filled in, before the dialog has been opened.
    QCOMPARE(control<QLineEdit>("txtAccount")->text(), QStringLiteral("Home"));
    QCOMPARE(control<QLineEdit>("txtServer")->text(), QStringLiteral("home.example"));
    QCOMPARE(control<QLineEdit>("txtUserName")->text(), QStringLiteral("me"));
    QCOMPARE(control<QLineEdit>("txtPassword")->text(), QStringLiteral("plain"));

    QStringList listed;
    // Set up before the click that opens the dialog, because that click does not return until the
    // dialog is closed.
    whenModal<frmFTPAccounts>(this, [&](frmFTPAccounts* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Nubo-FTP Account Profiles"));
        saveScreenshot(dialog, QStringLiteral("ftp-accounts"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("Label3"))->text(),
                 QStringLiteral("Record 0 (Zero) is the default Account Profile."));
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->text(), QStringLiteral("Done"));
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("List1"));
        listed = texts(list);
        list->setCurrentRow(2);
        // Setting the current row from code sends no itemClicked, so the signal is sent by hand,
        // as a mouse click would.
        emit list->itemClicked(list->item(2));
        QCOMPARE(dialog->CurrentProfile, 2);
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("txtServer"))->text(), QStringLiteral("mirror.example"));
        // A comma is also what separates the fields in the file, so this name checks that it is
        // written and read back as part of the value.
        dialog->findChild<QLineEdit*>(QStringLiteral("txtAccount"))->setText(QStringLiteral("Mirror, fast"));
        dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("n3w"));
        ui().answerMessage(Answer::Ok);
        dialog->findChild<QToolButton*>(QStringLiteral("cmdSave"))->click();
        // Saving extends the five records that were read to the full 100, and the edited one stays
        // selected.
        QCOMPARE(texts(list).size(), 100);
        QCOMPARE(list->item(2)->text(), QStringLiteral("2:  Mirror, fast"));
        QCOMPARE(dialog->CurrentProfile, 2);
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->text(), QStringLiteral("n3w"));
        // Closes the dialog, which lets the click on cmdAccounts below return.
        dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    });
    click("cmdAccounts");
    // The rows as they were when the dialog opened, before saving made 100 of them.
    QCOMPARE(listed, (QStringList{"0:  Home", "1:  Work", "2:  Mirror", "3:  Old", "4:  Last"}));
    QCOMPARE(lastMessage().text, QStringLiteral("Changes to Record Saved."));
    QCOMPARE(lastMessage().title, QStringLiteral("Record Saved.."));

    const QByteArray saved = readFile(m_suite.world().path(QStringLiteral("ftpprof.dat")));
    // One line for each of the 100 records and one more.
    QCOMPARE(saved.count("\r\n"), 101);
    // Saving protects the passwords of all the records and not just the edited one. "plain" is
    // looked for between its commas, as a field of its own.
    QVERIFY(!saved.contains("n3w") && !saved.contains("w0rk") && !saved.contains(",plain,"));
    QVERIFY(saved.contains("4,Last,last.example,last,vsb1:"));
    QVERIFY(saved.contains(",kept\r\n"));
    // Reads the file back with a new protector, so the passwords are recovered from the file and
    // not from anything the dialog still holds.
    const Result<FtpProfiles::Contents> back =
        FtpProfiles::read(m_suite.world().path(QStringLiteral("ftpprof.dat")), PasswordProtector());
    QCOMPARE(back->records[2].name, QStringLiteral("Mirror, fast"));
    QCOMPARE(back->records[2].password, QStringLiteral("n3w"));
    QCOMPARE(back->records[1].password, QStringLiteral("w0rk"));
}

// A damaged file is said so, and replaced only when the user agrees.
void tst_FtpWindow::damagedProfiles()
{
    // The first line is a good record and the second is not one at all. The good one must still be
    // usable in the window and in the dialog.
    const QByteArray damaged = "0,Home,home.example,me,pw,\r\nthis is not a profile\r\n";
    m_suite.world().writeFile(QStringLiteral("ftpprof.dat"), damaged);
    openWindow();
    QCOMPARE(control<QLineEdit>("txtServer")->text(), QStringLiteral("home.example"));
    whenModal<frmFTPAccounts>(this, [&](frmFTPAccounts* dialog) {
        QCOMPARE(texts(dialog->findChild<QListWidget*>(QStringLiteral("List1"))), QStringList{"0:  Home"});
        ui().answerMessage(Answer::No);
        dialog->findChild<QToolButton*>(QStringLiteral("cmdSave"))->click();
        // Compared byte for byte: after No, even the line that could not be read is still in the
        // file.
        QCOMPARE(readFile(m_suite.world().path(QStringLiteral("ftpprof.dat"))), damaged);
        // Yes agrees to the replacement, and Ok closes the note that the record was saved.
        ui().answerMessage(Answer::Yes);
        ui().answerMessage(Answer::Ok);
        dialog->findChild<QToolButton*>(QStringLiteral("cmdSave"))->click();
        dialog->reject();
    });
    ui().answerMessage(Answer::Ok); // the damage, when the dialog opens
    click("cmdAccounts");
    const QList<ScriptedUiServices::Call> messages = ui().messages();
    // In order: the damage when the dialog opens, the question answered with No, the question
    // answered with Yes, and the note that it was saved.
    QCOMPARE(messages.size(), 4);
    QVERIFY2(messages[0].text.contains(QLatin1String("damaged at line 2")), qPrintable(messages[0].text));
    QCOMPARE(messages[0].icon, Icon::Exclamation);
    QVERIFY(messages[1].text.contains(QLatin1String("Replace it")));
    QCOMPARE(messages[3].text, QStringLiteral("Changes to Record Saved."));
    QCOMPARE(readFile(m_suite.world().path(QStringLiteral("ftpprof.dat"))).count("\r\n"), 101);
}

// Connect logs on with what the boxes hold, saved or not, and closes the dialog.
void tst_FtpWindow::connectFromProfiles()
{
    startServer();
    openWindow();
    whenModal<frmFTPAccounts>(this, [&](frmFTPAccounts* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("txtAccount"))->setText(QStringLiteral("Test"));
        dialog->findChild<QLineEdit*>(QStringLiteral("txtServer"))->setText(m_server->address());
        // The user name is left alone, so this logs on as anonymous, which needs only a server and
        // a password.
        dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("guest@"));
        dialog->findChild<QToolButton*>(QStringLiteral("OKButton"))->click();
    });
    // Returns after the dialog has closed and the log-on it started has finished, so the state can
    // be checked straight away.
    click("cmdAccounts");
    QCOMPARE(control<QLineEdit>("txtAccount")->text(), QStringLiteral("Test"));
    QCOMPARE(status(), QStringLiteral("Connected"));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!QFile::exists(m_suite.world().path(QStringLiteral("ftpprof.dat")))); // nothing saved
}

void tst_FtpWindow::localLists()
{
    QDir(m_local->path()).mkdir(QStringLiteral("inner"));
    writeFile(m_local->filePath(QStringLiteral("inner/deep.txt")), "d");
    openWindow();
    auto* drives = control<DriveListBox>("drvLocalDrive");
    // The expected volumes are worked out on the machine running the test, leaving out those that
    // are not ready, because their number differs from one system to the next.
    QStringList mounted;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            mounted.append(volume.rootPath());
    QCOMPARE(drives->count(), mounted.size());
    QCOMPARE(drives->drive(), QStorageInfo(m_local->path()).rootPath());

    auto* folders = control<DirListBox>("dirLocalDir");
    auto* files = control<QListWidget>("filLocalFile");
    // Both paths are made canonical first, since the temporary folder may be reached through a
    // symbolic link and then has two spellings.
    QCOMPARE(QFileInfo(folders->path()).canonicalFilePath(), QFileInfo(m_local->path()).canonicalFilePath());
    QCOMPARE(texts(files), QStringList{"local.txt"});
    // Matched by its ending, so the test does not depend on anything the list may put before a
    // folder's name.
    const QList<QListWidgetItem*> inner = folders->findItems(QStringLiteral("inner"), Qt::MatchEndsWith);
    QCOMPARE(inner.size(), 1);
    // Sends the signal that activating a row would send. The file list has to follow the folder
    // list.
    emit folders->itemActivated(inner.first());
    QCOMPARE(texts(files), QStringList{"deep.txt"});
    QVERIFY(folders->path().endsWith(QLatin1String("/inner")));

    // The lists follow what other programs do to the disk: with F5, and when they get the focus.
    writeFile(m_local->filePath(QStringLiteral("inner/new.txt")), "n");
    QDir(m_local->path()).mkdir(QStringLiteral("inner/sub"));
    QTest::keyClick(files, Qt::Key_F5);
    QCOMPARE(texts(files), (QStringList{"deep.txt", "new.txt"}));
    QVERIFY(!folders->findItems(QStringLiteral("sub"), Qt::MatchEndsWith).isEmpty());
    QFile::remove(m_local->filePath(QStringLiteral("inner/deep.txt")));
    // The focus event is delivered directly, so the check does not depend on whether the window
    // system really gives the window the focus.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(files, &focusIn);
    QCOMPARE(texts(files), QStringList{"new.txt"});
    // A folder that went away leaves its nearest ancestor listed.
    QVERIFY(QDir(m_local->filePath(QStringLiteral("inner"))).removeRecursively());
    // The folder on display has just been deleted, so a refresh has to climb to m_local, the
    // nearest folder that still exists.
    QTest::keyClick(folders, Qt::Key_F5);
    QCOMPARE(QFileInfo(folders->path()).canonicalFilePath(), QFileInfo(m_local->path()).canonicalFilePath());
    QCOMPARE(texts(files), QStringList{"local.txt"});

    // Choosing a volume lists its root.
    const int rootIndex = drives->findData(QStringLiteral("/"));
    QVERIFY(rootIndex >= 0);
    drives->setCurrentIndex(rootIndex);
    // Changing the index from code does not send activated(), which a choice by the user would, so
    // it is sent by hand.
    emit drives->activated(rootIndex);
    QCOMPARE(folders->path(), QStringLiteral("/"));
}

void tst_FtpWindow::menus()
{
    openWindow();
    QMenuBar* bar = m_main->menuBar();
    QStringList captions;
    // Flattens the menu bar into one list: menu titles as they are, their entries with a space in
    // front, separators left out. One comparison then covers texts, order and access keys.
    for (QAction* menu : bar->actions()) {
        captions.append(menu->text());
        for (QAction* entry : menu->menu()->actions())
            if (!entry->isSeparator())
                captions.append(u' ' + entry->text());
    }
    QCOMPARE(captions, (QStringList{"&File", " New Nubo&Word Document", " &Close", " E&xit Velmora", "&Window",
                                    " &Cascade", " Tile &Horizontal", " Tile &Vertical", " Arrange &Icons"}));
    // Documents are counted by their text boxes, so the new entry in the menu must add exactly
    // one.
    const int documents = m_main->findChildren<QWidget*>(QStringLiteral("rtfTextBox")).size();
    m_ftp->findChild<QAction*>(QStringLiteral("mnuNewDoc"))->trigger();
    QCOMPARE(m_main->findChildren<QWidget*>(QStringLiteral("rtfTextBox")).size(), documents + 1);

    // The window list shows a title's "&" as itself and numbers only the first nine entries.
    m_main->LoadNewDoc()->setWindowTitle(QStringLiteral("R&D notes"));
    // Eleven windows go past the nine that get a number, with two to spare.
    while (m_main->mdiArea()->subWindowList().size() < 11)
        m_main->LoadNewDoc();
    // Makes the FTP window active again after the new documents, so that the menu bar shows its
    // menus; the next check confirms whose they are.
    m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(m_ftp->parentWidget()));
    QCOMPARE(bar->actions().first()->menu()->parent(), m_ftp);
    QMenu* window = bar->actions().at(1)->menu();
    // The list of windows is brought up to date when the menu is about to open, so the signal is
    // sent without showing a popup.
    emit window->aboutToShow();
    QStringList listed;
    // Skips the four commands checked above and one more action; what is left must be one entry
    // for each window.
    for (QAction* entry : window->actions().mid(5))
        listed.append(entry->text());
    QCOMPARE(listed.size(), m_main->mdiArea()->subWindowList().size());
    QVERIFY(listed.contains(QStringLiteral("&1 Document 1")));
    // In a menu text a single "&" marks the access key, so "R&D notes" has to be written "R&&D
    // notes" to show as typed.
    QCOMPARE(listed.filter(QStringLiteral(" R&&D notes")).size(), 1);
    QVERIFY(listed.filter(QStringLiteral("R&D")).isEmpty());
    // Index 8 is the ninth entry and the last with a number. Those at 9 and 10 must not begin with
    // an access key.
    QVERIFY(listed.at(8).startsWith(QStringLiteral("&9 ")));
    QVERIFY(!listed.at(9).startsWith(u'&'));
    QVERIFY(!listed.at(10).startsWith(u'&'));

    // A QPointer turns null when its window is destroyed. That may happen only when the event loop
    // gets to it, so the check is repeated.
    QPointer<frmFTP> ftp = m_ftp;
    m_ftp->findChild<QAction*>(QStringLiteral("mnuClose"))->trigger();
    QTRY_VERIFY(!ftp);
}

// The mode is kept for the next start; a store that cannot be written says why, and the box keeps
// what the user chose.
void tst_FtpWindow::activeModeIsRememberedOrTold()
{
    openWindow();
    auto* active = control<QCheckBox>("chkActiveMode");
    QVERIFY(!active->isChecked());
    active->setChecked(true);
    // The default passed is empty, so "1" can only come from the value that ticking the box has
    // stored.
    QCOMPARE(SettingsStore::get(mMain::AppName, QStringLiteral("FTP"), QStringLiteral("ActiveMode"), {}),
             QStringLiteral("1"));
    QVERIFY(ui().messages().isEmpty());

    // From here on settings cannot be written. The returned text is the reason that the window is
    // expected to show.
    const QString refused = m_suite.world().blockSettings();
    ui().answerMessage(Answer::Ok);
    active->setChecked(false);
    QCOMPARE(ui().messages().size(), 1);
    QCOMPARE(lastMessage().title, QStringLiteral("System Error!"));
    QCOMPARE(lastMessage().icon, UiServices::Icon::Critical);
    QCOMPARE(lastMessage().text, refused);
    // The failed write must not put the tick back: the box stays as the user set it.
    QVERIFY(!active->isChecked());
}

// Provides main() with a QApplication, which widgets need. The include after it is there because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_FtpWindow)
#include "tst_ftpwindow.moc"
