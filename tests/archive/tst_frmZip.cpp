/*
 * Each test works the zip window through its own buttons, boxes and menus, inside a suite that is
 * started anew for it. init() writes three small files and opens the window; a test then queues
 * the answers its dialogs and message boxes will get, clicks or types, and checks the lists, the
 * status bar, the recorded calls and the files on disk. Answers have to be queued before the
 * action that asks for them. A packing run goes on after the click has returned, so results are
 * read only once busy() is false. The archives made are judged by outside tools or by listing them
 * with cUnzip.
 */
#include "ArchiveWindowTesting.h"
#include "FindControl.h"

#include "archive/engine/cUnzip.h"
#include "archive/engine/cZip.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

using ZipFixtures::readFile;
using ZipFixtures::writeFile;
using Kind = ScriptedUiServices::Kind;

// The zip window inside the suite: collecting files, the target, creating with each encryption,
// what other zip tools make of the result, stopping, closing and drops.
class tst_frmZip : public QObject
{
    Q_OBJECT

    std::unique_ptr<SuiteFixture> m_suite;
    // Not owned here. Closing its sub-window destroys the window, so a test that closes it must
    // fetch the new one or leave this pointer alone.
    frmZip* m_zip = nullptr;
    QString m_files; // a folder of files to pack

    ScriptedUiServices& ui() { return m_suite->world().ui(); }
    // The leading :: picks the free function template; without it the name would find this member,
    // which takes one argument fewer.
    template <typename T> T* control(const char* name) const { return ::control<T>(m_zip, name); }
    // A name with a folder in it, such as "sub/c.txt", gives a path below m_files; an absolute
    // name would come back unchanged.
    QString file(const QString& name) const { return QDir(m_files).filePath(name); }
    // The rows in their order with duplicates kept, so comparing with a QStringList checks order
    // and repeats as well.
    QStringList listed(const char* name) const
    {
        QStringList lines;
        auto* list = control<QListWidget>(name);
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    // The answer is queued first because the click opens the dialog and takes its answer before it
    // returns.
    void addByDialog(const QString& path)
    {
        ui().answerFile(path);
        control<QPushButton>("cmdSingleFile")->click();
    }
    void chooseTarget(const QString& path)
    {
        ui().answerFile(path);
        control<QPushButton>("cmdzipfolder")->click();
    }
    // `count` files in the folder "many", added to the list as a dropped folder; their paths.
    QStringList addManyFiles(int count)
    {
        // This folder lies beside m_files, not in it, so tests that drop m_files do not pick these
        // files up.
        const QString many = m_suite->world().path(QStringLiteral("many"));
        QDir().mkpath(many);
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            // The number is padded to four digits, so 7 gives f0007.txt and name order equals
            // number order up to 9999. Callers compare the returned paths with the window's list,
            // which needs the two orders to agree.
            paths << many + QStringLiteral("/f%1.txt").arg(i, 4, 10, QLatin1Char('0'));
            // File 12 holds "12" a hundred times, 200 bytes. A failed write returns an empty list
            // before anything is added to the window.
            if (!writeFile(paths.last(), QByteArray::number(i).repeated(100)))
                return {};
        }
        m_zip->addPaths({many});
        return paths;
    }
    // Alt+Z, "Create &Zip File": the button is pressed a moment later, as an animated click, and
    // then the run ends with one message box.
    void pressCreate(QWidget* focus)
    {
        // Earlier messages stay in the record, so the end of this run shows as one message more
        // than before the key press.
        const qsizetype before = ui().messages().size();
        QTest::keyClick(focus, Qt::Key_Z, Qt::AltModifier);
        // The message is awaited before busy(): right after the key press the run has not begun,
        // and waiting for busy() alone could return at once.
        QVERIFY(QTest::qWaitFor([&] { return ui().messages().size() > before; }, 60000));
        QVERIFY(QTest::qWaitFor([this] { return !m_zip->busy(); }, 60000));
    }
    // False means that the run was still busy after 60 seconds. A run that is refused at once also
    // counts as ended, so callers still have to check the message or the files for success.
    bool createAndWait()
    {
        control<QPushButton>("cmdCreateZip")->click();
        return QTest::qWaitFor([this] { return !m_zip->busy(); }, 60000);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the files, settings calls or recorded answers of another.
    void init()
    {
        m_suite = std::make_unique<SuiteFixture>();
        QVERIFY(m_suite->start());
        m_files = m_suite->world().path(QStringLiteral("files"));
        // Creating the subfolder creates m_files too; both must be there before the writes below.
        QDir().mkpath(m_files + QStringLiteral("/sub"));
        QVERIFY(writeFile(file(QStringLiteral("a.txt")), QByteArray("alpha\n").repeated(200)));
        // 3000 equal bytes shrink to almost nothing, which the "deflated 99%" log line checked
        // later relies on.
        QVERIFY(writeFile(file(QStringLiteral("b.bin")), QByteArray(3000, '\x07')));
        QVERIFY(writeFile(file(QStringLiteral("sub/c.txt")), "gamma"));
        QVERIFY(m_suite->main()->runCommand(QStringLiteral("zip")));
        // The command leaves the zip window as the active child, so that is where the pointer
        // comes from. The cast gives null if another kind of window is active, and the next check
        // stops the test.
        m_zip = qobject_cast<frmZip*>(m_suite->main()->activeChild());
        QVERIFY(m_zip);
    }

    void cleanup()
    {
        // The suite is stopped while the fixture still exists. m_zip keeps its old value
        // afterwards and must not be used until init() sets it again.
        m_suite->stop();
        m_suite.reset();
    }

    void opensOnceFullyVisibleWithItsControls()
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(m_zip->parentWidget());
        QVERIFY(sub);
        QCOMPARE(m_zip->windowTitle(), QStringLiteral("Nubo-Zip Zipper"));
        QVERIFY(m_suite->main()->mdiArea()->viewport()->rect().contains(sub->geometry()));
        QVERIFY(sub->minimumSize() != sub->maximumSize()); // the frame can be resized
        // If the smallest height the frame asks for were larger than the area of the main window,
        // the window could not be shown whole there.
        QVERIFY(sub->minimumSizeHint().height() <= m_suite->main()->mdiArea()->viewport()->height());
        // This hint is real text in the box, not a placeholder, so the window has to treat it as
        // no target; inputErrorsAreRefused() has a row for that.
        QCOMPARE(control<QLineEdit>("txtzipfolder")->text(),
                 QStringLiteral("Select a Folder and type file name (select a zip file to append the files)..."));
        QVERIFY(control<QCheckBox>("chkFolders")->isChecked());
        QVERIFY(!control<QCheckBox>("chkEncrypt")->isChecked());
        // isHidden() tells whether the widget itself was hidden, so the result does not depend on
        // its parents being shown.
        QVERIFY(control<QCheckBox>("chkDirectories")->isHidden());
        QVERIFY(control<QCheckBox>("chkAddComment")->isHidden());
        QVERIFY(control<QPushButton>("cmdRecurse")->isHidden());
        QCOMPARE(control<QStatusBar>("sbrMain")->currentMessage(), QStringLiteral("Ready"));
        QStringList bar;
        for (QAction* action : m_suite->main()->menuBar()->actions())
            bar << action->text();
        QCOMPARE(bar, (QStringList{"&File", "&Options", "&Create Zip", "&Window"}));
        saveScreenshot(m_suite->main(), QStringLiteral("zip-window"));
        // A document becomes the active child first, so the command has to bring the existing zip
        // window back. Comparing pointers fails if a second window is made.
        m_suite->main()->LoadNewDoc();
        QVERIFY(m_suite->main()->runCommand(QStringLiteral("zip")));
        QCOMPARE(m_suite->main()->activeChild(), m_zip);
    }

    // While the zip window is active the main window's menu bar holds its menus, so the access keys
    // its menus give reach their commands; a document brings the document menus back.
    void accessKeysReachTheZipMenus()
    {
        frmMain* main = m_suite->main();
        // Access keys are only acted on in the active window, so this has to come before the first
        // key press.
        QVERIFY(m_suite->activate());
        // Sends Alt and the key to the focus widget, or to the main window if nothing has focus,
        // and waits up to two seconds for a popup. The result of the wait is dropped because a
        // missing popup gives a null menu, which callers check.
        const auto openMenu = [main](Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main, key, Qt::AltModifier);
            (void)QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000);
            return qobject_cast<QMenu*>(QApplication::activePopupWidget());
        };

        QMenu* file = openMenu(Qt::Key_F);
        QVERIFY(file);
        // The parent shows that this is the zip window's own File menu and not the frame's menu
        // with the same access key. The local name hides the helper file(), hence this->file()
        // below.
        QCOMPARE(file->parent(), m_zip);
        ui().answerFile(this->file(QStringLiteral("a.txt")));
        QTest::keyClick(file, Qt::Key_A);
        QCOMPARE(listed("FileList1"), QStringList{this->file(QStringLiteral("a.txt"))});
        // The title proves that the key A reached the command that adds a file, not another entry
        // of the menu.
        QCOMPARE(ui().calls().last().title, QStringLiteral("Choose File to Add to Zip"));

        QWidget* document = main->LoadNewDoc();
        QCOMPARE(main->menuBar()->actions().first(), main->menuAction(QStringLiteral("mnuFile")));
        QMenu* documentFile = openMenu(Qt::Key_F);
        QVERIFY(documentFile);
        QCOMPARE(documentFile, main->menuAction(QStringLiteral("mnuFile"))->menu());
        documentFile->close();

        auto* zipFrame = qobject_cast<QMdiSubWindow*>(m_zip->parentWidget());
        main->mdiArea()->setActiveSubWindow(zipFrame);
        QCOMPARE(main->menuBar()->actions().first()->menu(), file);
        zipFrame->close();
        // Activating the remaining child may need the event loop, so the check is repeated until
        // it holds or times out.
        QTRY_COMPARE(main->activeChild(), document);
        QCOMPARE(main->menuBar()->actions().first(), main->menuAction(QStringLiteral("mnuFile")));

        // The zip window as the last child: closing it leaves the frame's own menus, not an empty bar.
        const QList<QAction*> frameMenus = main->menuBar()->actions();
        // All remaining children are closed so that the zip window opened next is the only one,
        // and closing it leaves no document to bring the menus back.
        for (QWidget* child : main->childWindows())
            qobject_cast<QMdiSubWindow*>(child->parentWidget())->close();
        QTRY_VERIFY(main->childWindows().isEmpty());
        QVERIFY(main->runCommand(QStringLiteral("zip")));
        // Shows that the zip menus really replaced the frame's, so the last comparison cannot pass
        // just because the bar never changed.
        QVERIFY(main->menuBar()->actions() != frameMenus);
        qobject_cast<QMdiSubWindow*>(main->activeChild()->parentWidget())->close();
        QTRY_VERIFY(main->childWindows().isEmpty());
        QCOMPARE(main->menuBar()->actions(), frameMenus);
    }

    void dialogsAddFilesAndChooseTheTarget()
    {
        addByDialog(file(QStringLiteral("a.txt")));
        addByDialog(file(QStringLiteral("a.txt"))); // the same file twice is allowed
        // An empty answer stands for a cancelled dialog: the list must stay at the two rows added
        // before.
        ui().answerFile(std::nullopt);
        control<QPushButton>("cmdSingleFile")->click();
        QCOMPARE(listed("FileList1"), QStringList(2, file(QStringLiteral("a.txt"))));
        const auto& add = ui().calls().at(0);
        QVERIFY(add.kind == Kind::OpenFile);
        QCOMPARE(add.title, QStringLiteral("Choose File to Add to Zip"));
        QCOMPARE(add.file.filter, QStringLiteral("All Files (*.*)|*.*"));
        QVERIFY(add.file.fileMustExist);
        chooseTarget(file(QStringLiteral("out.zip")));
        const auto& target = ui().calls().last();
        QCOMPARE(target.title,
                 QStringLiteral("Choose Folder and File to Zip to, or select directory and Type New File Name.."));
        QCOMPARE(target.file.filter, QStringLiteral("Zip Files (*.zip)|*.zip"));
        QCOMPARE(target.file.defaultExt, QStringLiteral(".zip"));
        // The target may be a new name, so this dialog must accept a file that does not exist,
        // unlike the one that adds files.
        QVERIFY(!target.file.fileMustExist);
        QCOMPARE(control<QLineEdit>("txtzipfolder")->text(), file(QStringLiteral("out.zip")));
    }

    void inputErrorsAreRefused_data()
    {
        QTest::addColumn<bool>("withFiles");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        const QString noFiles = QStringLiteral("You have not selected any files!");
        const QString noTarget = QStringLiteral("You have not selected the destination file!");
        QTest::newRow("no files") << false << "x.zip" << noFiles << "No Files to Zip..";
        QTest::newRow("empty target") << true << "" << noTarget << "No Destination File to Zip to..";
        QTest::newRow("initial text") << true
                                      << "Select a Folder and type file name (select a zip file to append the files)..."
                                      << noTarget << "No Destination File to Zip to..";
        // The test turns this name into the full path of the one added file, so source and target
        // are the same file; %1 in the text becomes that path.
        QTest::newRow("target is a packed file")
            << true << "a.txt"
            << "The destination file is one of the files to zip:\r\n\r\n   %1\r\n\r\nChoose another destination file."
            << "No Destination File to Zip to..";
    }
    void inputErrorsAreRefused()
    {
        QFETCH(bool, withFiles);
        QFETCH(QString, target);
        QFETCH(QString, text);
        QFETCH(QString, title);
        if (withFiles)
            addByDialog(file(QStringLiteral("a.txt")));
        // Only the name ending in .txt becomes a full path. The other targets go into the box
        // exactly as the row gives them, the empty one included.
        const QString path = target.endsWith(QLatin1String(".txt")) ? file(target) : target;
        control<QLineEdit>("txtzipfolder")->setText(path);
        const QByteArray before = readFile(file(QStringLiteral("a.txt")));
        ui().answerMessage(UiServices::Answer::Ok);
        control<QPushButton>("cmdCreateZip")->click();
        // The refusal happens within the click, so there is nothing to wait for: the message is
        // already recorded and no run has begun.
        QVERIFY(!m_zip->busy());
        const auto message = ui().messages().last();
        QCOMPARE(message.text, text.contains(QLatin1String("%1")) ? text.arg(path) : text);
        QCOMPARE(message.title, title);
        QCOMPARE(message.icon, UiServices::Icon::Critical);
        // Guards the source file: in the row where it is also the target, a run that went ahead
        // would have overwritten it.
        QCOMPARE(readFile(file(QStringLiteral("a.txt"))), before);
        QVERIFY(!QFile::exists(file(QStringLiteral("x.zip"))));
    }

    // Each encryption opens in the other tools with the same bytes: ZipCrypto in Info-ZIP's unzip
    // and 7-Zip, AES in 7-Zip (Info-ZIP's unzip cannot read AES at all).
    void createdArchiveOpensElsewhere_data()
    {
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<int>("method"); // combo index: 0 AES-256, 1 ZipCrypto
        QTest::addColumn<QString>("tool");
        QTest::newRow("plain, unzip") << false << 0 << "unzip";
        QTest::newRow("plain, 7z") << false << 0 << "7z";
        QTest::newRow("ZipCrypto, unzip") << true << 1 << "unzip";
        QTest::newRow("ZipCrypto, 7z") << true << 1 << "7z";
        QTest::newRow("AES-256, 7z") << true << 0 << "7z";
    }
    void createdArchiveOpensElsewhere()
    {
        QFETCH(bool, encrypt);
        QFETCH(int, method);
        QFETCH(QString, tool);
        if (!ZipFixtures::haveTool(tool))
            QSKIP("needs unzip and 7z (packages unzip, p7zip-full)");
        addByDialog(file(QStringLiteral("a.txt")));
        addByDialog(file(QStringLiteral("b.bin")));
        const QString target = m_suite->world().path(QStringLiteral("out/new.zip"));
        // The folder has to exist before the run, since a target in a missing folder is refused,
        // as unwritableTargetIsToldOnce() checks.
        QDir().mkpath(QFileInfo(target).path());
        chooseTarget(target);
        // Without folders the entries carry bare names, so the tools put a.txt and b.bin directly
        // into the output folder, where they are read back below.
        control<QCheckBox>("chkFolders")->setChecked(false);
        control<QCheckBox>("chkEncrypt")->setChecked(encrypt);
        control<QComboBox>("cboEncryption")->setCurrentIndex(method);
        if (encrypt) {
            // The first answer has spaces around the password and the confirmation has none. The
            // two must still match, and the tools open the archive with "s3cret", so the spaces
            // may not become part of the password.
            ui().answerInput(QStringLiteral("  s3cret  "));
            ui().answerInput(QStringLiteral("s3cret"));
        }
        ui().answerMessage(UiServices::Answer::Ok);
        QVERIFY(createAndWait());
        const auto message = ui().messages().last();
        QCOMPARE(message.text, QStringLiteral("Zipped 2 file(s).\r\n\r\n   To: ") + target);
        QCOMPARE(message.icon, UiServices::Icon::Information);
        QCOMPARE(message.title, QStringLiteral("VelmoraV2"));
        if (encrypt) {
            const QList<ScriptedUiServices::Call> calls = ui().calls();
            // The last three calls are the password, its confirmation and the summary message, so
            // the questions sit at size - 3 and size - 2.
            QCOMPARE(calls.at(calls.size() - 3).text, QStringLiteral("Enter password:"));
            QCOMPARE(calls.at(calls.size() - 2).text, QStringLiteral("Confirm password:"));
            QVERIFY(calls.at(calls.size() - 2).masked);
            QCOMPARE(calls.at(calls.size() - 2).title, QStringLiteral("VelmoraV2"));
        }
        QVERIFY(listed("lstLog").contains(QStringLiteral("  adding: b.bin (deflated 99%)")));
        QCOMPARE(control<QStatusBar>("sbrMain")->currentMessage(), listed("lstLog").last());
        // The newest log line must be the current row, so that the list follows the run.
        QCOMPARE(control<QListWidget>("lstLog")->currentRow(), control<QListWidget>("lstLog")->count() - 1);

        const QString out = m_suite->world().path(QStringLiteral("extracted"));
        QDir().mkpath(out);
        QStringList arguments =
            tool == QLatin1String("unzip") ? QStringList{"-q", target} : QStringList{"x", "-y", target};
        // 7z wants the password joined to its switch, which gives x -ps3cret -y and the target.
        // For unzip the whole list is set again below, with the password as an argument of its own
        // after -P.
        if (encrypt)
            arguments.insert(1,
                             tool == QLatin1String("unzip") ? QStringLiteral("-Ps3cret") : QStringLiteral("-ps3cret"));
        if (tool == QLatin1String("unzip") && encrypt)
            arguments = QStringList{"-q", "-P", "s3cret", target};
        QString output;
        // The tools run in the output folder and unpack there. An exit code of 0 means that they
        // accepted both the archive and the password.
        QCOMPARE(ZipFixtures::run(tool, arguments, out, &output), 0);
        QCOMPARE(readFile(out + QStringLiteral("/a.txt")), readFile(file(QStringLiteral("a.txt"))));
        QCOMPARE(readFile(out + QStringLiteral("/b.bin")), readFile(file(QStringLiteral("b.bin"))));
        saveScreenshot(m_suite->main(),
                       QStringLiteral("zip-window-packed-") + QString::fromLatin1(QTest::currentDataTag()));
        if (encrypt) {
            QString technical;
            // The technical listing names the method of each entry, which proves that the choice
            // in the combo box took effect and not just that some encryption was used.
            ZipFixtures::run(QStringLiteral("7z"), {"l", "-slt", "-ps3cret", target}, out, &technical);
            // The row for unzip can run on a machine without 7z, so the listing is judged only if
            // that tool is there.
            if (ZipFixtures::haveTool(QStringLiteral("7z")))
                QVERIFY2(technical.contains(method == 0 ? QStringLiteral("AES-256") : QStringLiteral("ZipCrypto")),
                         qPrintable(technical));
        }
    }

    // Encrypt ticked and the password question cancelled: the run stops, asks once, writes nothing
    // (a new archive is not made, an existing one stays byte for byte) and claims no success.
    void refusedPasswordWritesNothing_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new archive") << false;
        QTest::newRow("existing archive") << true;
    }

    void refusedPasswordWritesNothing()
    {
        QFETCH(bool, existing);
        const QString target = file(QStringLiteral("p.zip"));
        QByteArray before;
        // The archive that must survive is made by a plain run first. Clearing the record
        // afterwards makes the counts below cover the refused run alone.
        if (existing) {
            addByDialog(file(QStringLiteral("b.bin")));
            chooseTarget(target);
            ui().answerMessage(UiServices::Answer::Ok);
            QVERIFY(createAndWait());
            before = readFile(target);
            QVERIFY(!before.isEmpty());
            ui().clear();
        }
        addByDialog(file(QStringLiteral("a.txt")));
        chooseTarget(target);
        control<QCheckBox>("chkEncrypt")->setChecked(true);
        ui().answerInput(std::nullopt); // Cancel: no password, and no second question
        QVERIFY(createAndWait());
        int asked = 0;
        // A summary or error box would be recorded as a message, so none at all may appear; the
        // status bar alone tells that the run stopped.
        for (const auto& call : ui().calls()) {
            asked += call.kind == Kind::Input ? 1 : 0;
            QVERIFY2(call.kind != Kind::Message, qPrintable(call.text));
        }
        QCOMPARE(asked, 1);
        QCOMPARE(control<QStatusBar>("sbrMain")->currentMessage(),
                 QStringLiteral("Stopped: the archive was not changed."));
        if (existing)
            QCOMPARE(readFile(target), before);
        else
            QVERIFY(!QFileInfo::exists(target));
    }

    void encryptionChoiceIsRemembered()
    {
        auto* method = control<QComboBox>("cboEncryption");
        QCOMPARE(method->currentIndex(), 0);
        QCOMPARE(method->itemText(0), QStringLiteral("AES-256"));
        QCOMPARE(method->itemText(1), QStringLiteral("ZipCrypto (opens everywhere, weak)"));
        // The method can be chosen only while the encrypt box is ticked.
        QVERIFY(!method->isEnabled());
        control<QCheckBox>("chkEncrypt")->setChecked(true);
        QVERIFY(method->isEnabled());
        method->setCurrentIndex(1);
        // Closing and reopening gives a new window, so its index can only come from the stored
        // choice. Both m_zip and the local combo box pointer are stale from here on, and the
        // control is looked up again.
        qobject_cast<QMdiSubWindow*>(m_zip->parentWidget())->close();
        QVERIFY(m_suite->main()->runCommand(QStringLiteral("zip")));
        m_zip = qobject_cast<frmZip*>(m_suite->main()->activeChild());
        QCOMPARE(control<QComboBox>("cboEncryption")->currentIndex(), 1);
    }

    // A choice that cannot be stored is told as the system's error and stays chosen in the window.
    void unstoredEncryptionChoiceIsToldAndKept()
    {
        control<QCheckBox>("chkEncrypt")->setChecked(true);
        // Returns the error text that the message must show. The box is ticked before this, so the
        // single message expected comes from changing the method.
        const QString refused = m_suite->world().blockSettings();
        // Queued before the index changes, because storing the choice, and so the message, happens
        // within setCurrentIndex().
        ui().answerMessage(UiServices::Answer::Ok);
        auto* method = control<QComboBox>("cboEncryption");
        method->setCurrentIndex(1);
        const QList<ScriptedUiServices::Call> messages = ui().messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QStringLiteral("System Error!"));
        QCOMPARE(messages[0].icon, UiServices::Icon::Critical);
        QCOMPARE(messages[0].text, refused);
        QCOMPARE(method->currentIndex(), 1);
        QVERIFY(control<QCheckBox>("chkEncrypt")->isChecked());
    }

    void optionsMenuTogglesBoxAndTick()
    {
        auto* encrypt = control<QAction>("mnuEncrypt");
        encrypt->trigger();
        QVERIFY(control<QCheckBox>("chkEncrypt")->isChecked());
        QVERIFY(encrypt->isChecked());
        encrypt->trigger();
        QVERIFY(!control<QCheckBox>("chkEncrypt")->isChecked());
        QVERIFY(!encrypt->isChecked());
        control<QCheckBox>("chkFolders")->setChecked(false); // the box alone leaves the tick
        QVERIFY(control<QAction>("mnuStoreFolders")->isChecked());
        // The box is off while the tick is still on, and the trigger must turn the box on: it
        // flips the state of the box, not that of the tick.
        control<QAction>("mnuStoreFolders")->trigger();
        QVERIFY(control<QCheckBox>("chkFolders")->isChecked());
    }

    // Stopped or closed in the middle, the run leaves the old archive as it was and no new one.
    void stopInTheMiddleLeavesNoHalfArchive_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("closeWindow");
        QTest::addColumn<int>("files");
        QTest::newRow("new archive, Stop") << false << false << 200;
        QTest::newRow("existing archive, Stop") << true << false << 200;
        QTest::newRow("new archive, window closed") << false << true << 200;
        QTest::newRow("several library runs, existing archive, Stop") << true << false << 1100;
    }
    void stopInTheMiddleLeavesNoHalfArchive()
    {
        QFETCH(bool, existing);
        QFETCH(bool, closeWindow);
        QFETCH(int, files);
        const QStringList paths = addManyFiles(files);
        QCOMPARE(listed("FileList1"), paths);
        const QString outFolder = m_suite->world().path(QStringLiteral("out"));
        QDir().mkpath(outFolder);
        const QString target = outFolder + QStringLiteral("/stop.zip");
        // A small archive made without the window gives known bytes, so any change to the file
        // shows in the comparison at the end.
        const QByteArray old = ZipFixtures::storedZip({{"old.txt", "old"}});
        if (existing)
            QVERIFY(writeFile(target, old));
        control<QLineEdit>("txtzipfolder")->setText(target);
        // Becomes null when the window is destroyed, which m_zip does not. The wait and the checks
        // for the closed window depend on it.
        QPointer<frmZip> window(m_zip);
        // Set up before the click, so that the stop or the close falls inside the run and not
        // before or after it.
        stopAtFirstLine(m_zip->findChild<cZip*>(), m_zip, [window, closeWindow] {
            if (closeWindow)
                qobject_cast<QMdiSubWindow*>(window->parentWidget())->close();
            else
                window->findChild<QPushButton*>(QStringLiteral("cmdStop"))->click();
        });
        control<QPushButton>("cmdCreateZip")->click();
        // Read right after the click, while the run is still going: Stop is on and Create is off
        // until it ends.
        QVERIFY(control<QPushButton>("cmdStop")->isEnabled());
        QVERIFY(!control<QPushButton>("cmdCreateZip")->isEnabled());
        // The pointer is tested first because busy() may not be called on a destroyed window.
        QVERIFY(QTest::qWaitFor([&] { return !window || !window->busy(); }, 30000));
        if (closeWindow) {
            QTRY_VERIFY(!window);
        } else {
            QCOMPARE(control<QStatusBar>("sbrMain")->currentMessage(),
                     QStringLiteral("Stopped: the archive was not changed."));
            QVERIFY(control<QPushButton>("cmdCreateZip")->isEnabled());
        }
        // The folder's whole content is compared, so a temporary file left beside the target fails
        // the test as well.
        QCOMPARE(ZipFixtures::tree(outFolder), existing ? QStringList{"stop.zip"} : QStringList{});
        if (existing)
            QCOMPARE(readFile(target), old);
    }

    // More files than one library run takes: one archive, one password question and its confirmation.
    void moreFilesThanOneRunTakes()
    {
        const QString many = m_suite->world().path(QStringLiteral("many"));
        QDir().mkpath(many);
        for (int i = 0; i < 2100; ++i)
            QVERIFY(
                writeFile(many + QStringLiteral("/f%1.txt").arg(i, 4, 10, QLatin1Char('0')), QByteArray::number(i)));
        m_zip->addPaths({many});
        const QString target = m_suite->world().path(QStringLiteral("big.zip"));
        // The old archive has one entry, so 1 + 2100 gives the 2101 expected below. Entries count
        // from 1: old.txt stays the first, and number 2101 is a newly packed one.
        QVERIFY(writeFile(target, ZipFixtures::storedZip({{"old.txt", "old"}})));
        control<QLineEdit>("txtzipfolder")->setText(target);
        control<QCheckBox>("chkEncrypt")->setChecked(true);
        // Just two answers are queued, one for the question and one for its confirmation, however
        // many library runs the files need.
        ui().answerInput(QStringLiteral("pw"));
        ui().answerInput(QStringLiteral("pw"));
        ui().answerMessage(UiServices::Answer::Ok);
        QVERIFY(createAndWait());
        QCOMPARE(ui().messages().last().text, QStringLiteral("Zipped 2100 file(s).\r\n\r\n   To: ") + target);
        cUnzip lister;
        lister.setZipFile(target);
        QVERIFY(lister.Directory());
        QCOMPARE(lister.FileCount(), 2101);
        QCOMPARE(lister.FileName(1).value_or(QString()), QStringLiteral("old.txt"));
        // An entry that cannot be read falls back to false and fails the check instead of passing
        // as encrypted.
        QVERIFY(lister.FileEncrypted(2101).value_or(false));
        QCOMPARE(ZipFixtures::tree(m_suite->world().appDir()).filter(QStringLiteral(".part")), QStringList{});
    }

    // An encrypted archive packed again with the same names: its entries are replaced as the second
    // run asks, here in the clear; the summary is a success and other tools read the new bytes.
    void repackingAnEncryptedArchiveReplacesItsEntries()
    {
        addByDialog(file(QStringLiteral("a.txt")));
        addByDialog(file(QStringLiteral("b.bin")));
        const QString target = m_suite->world().path(QStringLiteral("enc.zip"));
        chooseTarget(target);
        control<QCheckBox>("chkEncrypt")->setChecked(true);
        ui().answerInput(QStringLiteral("pw"));
        ui().answerInput(QStringLiteral("pw"));
        ui().answerMessage(UiServices::Answer::Ok);
        QVERIFY(createAndWait());
        QCOMPARE(ui().messages().last().icon, UiServices::Icon::Information);

        // New content lets the final comparison tell a replaced entry from the old one.
        QVERIFY(writeFile(file(QStringLiteral("a.txt")), "changed\n"));
        QVERIFY(m_suite->activate());
        // Options > Encrypt: off.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_zip, Qt::Key_O, Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_E);
        QVERIFY(!control<QCheckBox>("chkEncrypt")->isChecked());
        ui().answerMessage(UiServices::Answer::Ok);
        pressCreate(m_zip);
        const auto message = ui().messages().last();
        QCOMPARE(message.text, QStringLiteral("Zipped 2 file(s).\r\n\r\n   To: ") + target);
        cUnzip lister;
        lister.setZipFile(target);
        QVERIFY(lister.Directory());
        QCOMPARE(lister.FileCount(), 2);
        // The fallback is true here, so an entry that cannot be read counts as encrypted and
        // fails.
        for (int i = 1; i <= 2; ++i)
            QVERIFY(!lister.FileEncrypted(i).value_or(true));
        const QString out = m_suite->world().path(QStringLiteral("out"));
        lister.setUnzipFolder(out);
        // The result expected is false; the fallback true makes an empty result fail too.
        QCOMPARE(lister.unzip().value_or(true), false);
        QCOMPARE(readFile(out + QStringLiteral("/a.txt")), QByteArray("changed\n")); // without folders
    }

    // A target that cannot be written is told once, with the reason, before or instead of packing.
    void unwritableTargetIsToldOnce_data()
    {
        QTest::addColumn<QString>("target"); // below the test folder
        QTest::addColumn<QString>("text");   // %1: the target, %2: its folder
        QTest::addColumn<int>("icon");       // UiServices::Icon
        QTest::newRow("a folder") << "files/sub"
                                  << "%1 is a folder.\r\n\r\nType the name of the zip file after it."
                                  << int(UiServices::Icon::Critical);
        // The folder "gone" is never created, so %2 stands for a path that does not exist.
        QTest::newRow("a folder not there")
            << "gone/x.zip"
            << "Zip Failed.\r\n\r\nzip error: cannot write in %2 (No such file or directory)"
            << int(UiServices::Icon::Exclamation);
    }
    void unwritableTargetIsToldOnce()
    {
        QFETCH(QString, target);
        QFETCH(QString, text);
        QFETCH(int, icon);
        // With 300 files, a fault told per file would show as many messages or log lines, while
        // the checks below allow one message and at most one line.
        QCOMPARE(addManyFiles(300).size(), 300);
        const QString path = m_suite->world().path(target);
        auto* box = control<QLineEdit>("txtzipfolder");
        box->clear();
        QTest::keyClicks(box, path);
        ui().answerMessage(UiServices::Answer::Ok);
        QVERIFY(m_suite->activate());
        // The key goes to the line edit, so Alt+Z must reach the button while the user is still
        // typing the target.
        pressCreate(box);
        QCOMPARE(ui().messages().size(), 1);
        // replace() changes the string in place, so it works on a copy of the row's text. For
        // "gone/x.zip" %2 becomes the path up to "gone".
        QCOMPARE(ui().messages().last().text,
                 QString(text).replace(QLatin1String("%1"), path).replace(QLatin1String("%2"), QFileInfo(path).path()));
        QCOMPARE(int(ui().messages().last().icon), icon);
        QCOMPARE(listed("lstLog").filter(QStringLiteral("could not open")), QStringList{});
        QVERIFY(listed("lstLog").size() <= 1);
    }

    void droppedFilesAndFoldersAreAdded_data()
    {
        QTest::addColumn<bool>("recurse");
        QTest::addColumn<QStringList>("expected");
        // a.txt comes twice because it is dropped both within its folder and on its own, and
        // duplicates are kept. Files of the folder come before those of its subfolder.
        QTest::newRow("with subfolders") << true << QStringList{"a.txt", "b.bin", "sub/c.txt", "a.txt"};
        QTest::newRow("folder alone") << false << QStringList{"a.txt", "b.bin", "a.txt"};
    }
    void droppedFilesAndFoldersAreAdded()
    {
        QFETCH(bool, recurse);
        QFETCH(QStringList, expected);
        // Set before the drop, because the folder is expanded into files at that moment.
        control<QCheckBox>("chkRecurse")->setChecked(recurse);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(m_files), QUrl::fromLocalFile(file(QStringLiteral("a.txt")))});
        // Both events are sent directly and handled before sendEvent() returns, so no real drag is
        // needed and the mime data on the stack lives long enough.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_zip, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_zip, &drop);
        QStringList expectedPaths;
        for (const QString& name : expected)
            expectedPaths << file(name);
        QCOMPARE(listed("FileList1"), expectedPaths);
    }
};

// Makes a main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_frmZip)
#include "tst_frmZip.moc"
