#include "ArchiveWindowTesting.h"
#include "FindControl.h"

#include "archive/engine/cUnzip.h"
#include "archive/ui/frmOverwrite.h"
#include "common/cRegistry.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

using ZipFixtures::readFile;
using ZipFixtures::writeFile;

// The unzip window inside the suite: opening, listing, selecting, extracting with every answer to
// the overwrite and password questions, stopping, the recent lists across restarts, drops and
// the command line.
class tst_frmUnzip : public QObject
{
    Q_OBJECT

    std::unique_ptr<SuiteFixture> m_suite;
    frmUnzip* m_unzip = nullptr;
    QString m_archive; // three entries: top.txt, docs/read.me, docs/deep/note.txt

    ScriptedUiServices& ui() { return m_suite->world().ui(); }
    template <typename T> T* control(const char* name) const { return ::control<T>(m_unzip, name); }
    QTreeWidget* list() const { return control<QTreeWidget>("lvwZip"); }
    QString status() const { return control<QStatusBar>("sbrMain")->currentMessage(); }
    QString path(const QString& relative) const { return m_suite->world().path(relative); }

    void openWindow()
    {
        QVERIFY(m_suite->main());
        QVERIFY(m_suite->main()->runCommand(QStringLiteral("unzip")));
        m_unzip = qobject_cast<frmUnzip*>(m_suite->main()->activeChild());
        QVERIFY(m_unzip);
    }
    void restart()
    {
        QVERIFY(m_suite->restart());
        openWindow();
    }
    // Opens through the dialog and waits until the archive has been read.
    void openByDialog(const QString& archive)
    {
        ui().answerFile(archive);
        control<QPushButton>("cmdOpen")->click();
        QVERIFY(QTest::qWaitFor([this] { return !m_unzip->busy(); }, 30000));
    }
    QString makeFolder(const QString& name) const
    {
        QDir().mkpath(path(name));
        return path(name);
    }
    // Extracts into `folder` and waits for the run to end.
    bool extractTo(const QString& folder)
    {
        ui().answerFolder(folder);
        control<QPushButton>("cmdExtract")->click();
        return QTest::qWaitFor([this] { return !m_unzip->busy(); }, 60000);
    }
    QString makeToolArchive(const QString& name, const QStringList& arguments, const QString& tool)
    {
        const QString source = makeFolder(QStringLiteral("src-") + name);
        writeFile(source + QStringLiteral("/secret.txt"), QByteArray("the secret text\n").repeated(50));
        const QString archive = path(name);
        QStringList args = arguments;
        args << archive << QStringLiteral("secret.txt");
        return ZipFixtures::run(tool, args, source) == 0 ? archive : QString();
    }

private slots:
    void init()
    {
        m_suite = std::make_unique<SuiteFixture>();
        QVERIFY(m_suite->start());
        openWindow();
        m_archive = path(QStringLiteral("three.zip"));
        QVERIFY(writeFile(
            m_archive,
            ZipFixtures::storedZip({{"top.txt", "top"}, {"docs/read.me", "read me"}, {"docs/deep/note.txt", "note"}})));
    }

    void cleanup()
    {
        if (m_suite)
            m_suite->stop();
        m_suite.reset();
    }

    void opensWithItsControlsAndListsAnArchive()
    {
        QCOMPARE(m_unzip->windowTitle(), QStringLiteral("Nubo-Zip Unzipper"));
        QCOMPARE(status(), QStringLiteral("Ready.."));
        for (const char* name : {"cmdExtract", "cmdAll", "cmdInvert"})
            QVERIFY(!control<QPushButton>(name)->isEnabled());
        QVERIFY(!control<QAction>("mnuExtract")->isEnabled());
        QVERIFY(control<QCheckBox>("chkUseFolderNames")->isChecked());
        QVERIFY(control<QCheckBox>("chkOverwritePrompt")->isChecked());
        openByDialog(m_archive);
        const auto& call = ui().calls().last();
        QCOMPARE(call.title, QStringLiteral("Choose Zip FIle to Open"));
        QCOMPARE(call.file.filter, QStringLiteral("Zip Files (*.ZIP)|*.ZIP|All Files (*.*)|*.*"));
        QCOMPARE(call.file.defaultExt, QStringLiteral("ZIP"));
        QVERIFY(call.file.fileMustExist);
        QCOMPARE(list()->topLevelItemCount(), 3);
        QStringList headers;
        for (int c = 0; c < list()->columnCount(); ++c)
            headers << list()->headerItem()->text(c);
        QCOMPARE(headers, (QStringList{"Filename", "Size", "Date", "Packed", "Folder"}));
        const QTreeWidgetItem* deep = list()->topLevelItem(2);
        QCOMPARE(deep->text(0), QStringLiteral("note.txt"));
        QCOMPARE(deep->text(1), QStringLiteral("4"));
        QCOMPARE(deep->text(4), QStringLiteral("docs/deep"));
        QVERIFY(!deep->icon(0).isNull());
        for (const char* name : {"cmdExtract", "cmdAll", "cmdInvert"})
            QVERIFY(control<QPushButton>(name)->isEnabled());
        QVERIFY(control<QAction>("mnuRecent1")->isVisible());
        QCOMPARE(control<QAction>("mnuRecent1")->text(), QStringLiteral("&1) ") + m_archive);
        QVERIFY(control<QAction>("mnuRecent1")->isChecked());
        auto* sub = qobject_cast<QMdiSubWindow*>(m_unzip->parentWidget());
        QVERIFY(m_suite->main()->mdiArea()->viewport()->rect().contains(sub->geometry()));
        QVERIFY(sub->minimumSize() != sub->maximumSize()); // the frame can be resized
        saveScreenshot(m_suite->main(), QStringLiteral("unzip-window"));
        // A smaller frame keeps the window whole: the area scrolls to it.
        m_suite->main()->resize(700, 500);
        QTest::qWait(50);
        saveScreenshot(m_suite->main(), QStringLiteral("unzip-window-small-frame"));

        // Size is the file's own size, Packed what it takes in the archive.
        ZipFixtures::Entry deflated{"big.txt", QByteArray(1000, 'a')};
        deflated.method = 8;
        const QString packed = path(QStringLiteral("packed.zip"));
        QVERIFY(writeFile(packed, ZipFixtures::zipArchive({deflated})));
        openByDialog(packed);
        QCOMPARE(list()->topLevelItem(0)->text(1), QStringLiteral("1000"));
        QVERIFY(list()->topLevelItem(0)->text(3).toInt() < 100);
        QVERIFY(list()->topLevelItem(0)->text(3).toInt() > 0);
    }

    void notAnArchiveListsNothingAndSaysNothing()
    {
        const QString bogus = path(QStringLiteral("bogus.zip"));
        QVERIFY(writeFile(bogus, "this is no archive"));
        openByDialog(bogus);
        QCOMPARE(list()->topLevelItemCount(), 0);
        QVERIFY(!control<QPushButton>("cmdExtract")->isEnabled());
        QVERIFY(!control<QAction>("mnuRecent1")->isVisible());
    }

    void extractsTheSelection_data()
    {
        QTest::addColumn<QList<int>>("selected"); // rows
        QTest::addColumn<bool>("folderNames");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"docs/", "docs/deep/", "docs/deep/note.txt", "docs/read.me", "top.txt"};
        QTest::newRow("nothing selected: all") << QList<int>{} << true << all;
        QTest::newRow("all selected") << QList<int>{0, 1, 2} << true << all;
        QTest::newRow("one entry") << QList<int>{2} << true << QStringList{"docs/", "docs/deep/", "docs/deep/note.txt"};
        QTest::newRow("without folders") << QList<int>{1, 2} << false << QStringList{"note.txt", "read.me"};
    }
    void extractsTheSelection()
    {
        QFETCH(QList<int>, selected);
        QFETCH(bool, folderNames);
        QFETCH(QStringList, expected);
        openByDialog(m_archive);
        for (int row : selected)
            list()->topLevelItem(row)->setSelected(true);
        if (!folderNames)
            control<QAction>("mnuUseFolderNames")->trigger();
        QCOMPARE(control<QCheckBox>("chkUseFolderNames")->isChecked(), folderNames);
        const QString out = makeFolder(QStringLiteral("out"));
        QVERIFY(extractTo(out));
        QCOMPARE(ZipFixtures::tree(out), expected);
        QCOMPARE(status(), QStringLiteral("UnZipping complete.."));
        QCOMPARE(ui().calls().last().title, QStringLiteral("Choose Folder for files to be extracted to.."));
    }

    void cancelledFolderChoiceExtractsNothing()
    {
        openByDialog(m_archive);
        ui().answerFolder(std::nullopt);
        control<QPushButton>("cmdExtract")->click();
        QVERIFY(!m_unzip->busy());
        QCOMPARE(status(), QStringLiteral("UnZipping cancelled.."));
    }

    void selectAllAndInvert()
    {
        openByDialog(m_archive);
        list()->topLevelItem(1)->setSelected(true);
        control<QPushButton>("cmdInvert")->click();
        QCOMPARE(list()->selectedItems().size(), 2);
        QVERIFY(!list()->topLevelItem(1)->isSelected());
        control<QPushButton>("cmdAll")->click();
        QCOMPARE(list()->selectedItems().size(), 3);
    }

    // Two files exist already; each answer decides which are replaced.
    void overwriteAnswers_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("applyToAll");
        QTest::addColumn<QString>("second"); // empty: no second question
        QTest::addColumn<QByteArray>("readMe");
        QTest::addColumn<QByteArray>("note");
        QTest::newRow("yes, yes") << "cmdYes" << false << "cmdYes" << QByteArray("read me") << QByteArray("note");
        QTest::newRow("yes to all") << "cmdYes" << true << "" << QByteArray("read me") << QByteArray("note");
        QTest::newRow("no, yes") << "cmdNo" << false << "cmdYes" << QByteArray("old") << QByteArray("note");
        QTest::newRow("no to all") << "cmdNo" << true << "" << QByteArray("old") << QByteArray("old");
        QTest::newRow("cancel") << "cmdCancel" << false << "" << QByteArray("old") << QByteArray("old");
    }
    void overwriteAnswers()
    {
        QFETCH(QString, first);
        QFETCH(bool, applyToAll);
        QFETCH(QString, second);
        QFETCH(QByteArray, readMe);
        QFETCH(QByteArray, note);
        const QString out = makeFolder(QStringLiteral("out/docs/deep"));
        QVERIFY(writeFile(path(QStringLiteral("out/docs/read.me")), "old"));
        QVERIFY(writeFile(path(QStringLiteral("out/docs/deep/note.txt")), "old"));
        openByDialog(m_archive);
        ModalScript dialogs;
        QStringList questions;
        auto answer = [&questions](const QString& button, bool all) {
            return [&questions, button, all](QWidget* dialog) {
                questions << dialog->findChild<QLabel*>(QStringLiteral("lblCaption"))->text();
                QCOMPARE(dialog->windowTitle(), QStringLiteral("File Exists"));
                dialog->findChild<QCheckBox*>(QStringLiteral("chkAllFiles"))->setChecked(all);
                dialog->findChild<QPushButton*>(button)->click();
            };
        };
        dialogs.add(QStringLiteral("frmOverwrite"), answer(first, applyToAll));
        if (!second.isEmpty())
            dialogs.add(QStringLiteral("frmOverwrite"), answer(second, false));
        QVERIFY(extractTo(path(QStringLiteral("out"))));
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(dialogs.unexpected().isEmpty());
        QCOMPARE(questions.first(), QStringLiteral("Do you want to overwrite the existing copy of ") +
                                        path(QStringLiteral("out")) + QStringLiteral("/docs/read.me?"));
        QCOMPARE(questions.size(), second.isEmpty() ? 1 : 2);
        QCOMPARE(readFile(path(QStringLiteral("out/docs/read.me"))), readMe);
        QCOMPARE(readFile(path(QStringLiteral("out/docs/deep/note.txt"))), note);
        QCOMPARE(readFile(path(QStringLiteral("out/top.txt"))), QByteArray("top"));
        QVERIFY(!out.isEmpty());
    }

    // A wrong password is asked again and leaves nothing behind; the right one gives the file.
    void passwordArchives_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("answers"); // empty text: Cancel
        QTest::addColumn<bool>("extracted");
        QTest::newRow("ZipCrypto by zip, wrong then right")
            << "zip" << QStringList{"-q", "-P", "pw"} << QStringList{"wrong", "pw"} << true;
        QTest::newRow("AES by 7z, wrong then right")
            << "7z" << QStringList{"a", "-tzip", "-mem=AES256", "-ppw"} << QStringList{"wrong", "pw"} << true;
        QTest::newRow("AES by 7z, wrong three times")
            << "7z" << QStringList{"a", "-tzip", "-mem=AES256", "-ppw"} << QStringList{"x", "y", "z"} << false;
        QTest::newRow("ZipCrypto by zip, cancelled")
            << "zip" << QStringList{"-q", "-P", "pw"} << QStringList{""} << false;
    }
    void passwordArchives()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, answers);
        QFETCH(bool, extracted);
        if (!ZipFixtures::haveTool(tool))
            QSKIP("needs zip and 7z (packages zip, p7zip-full)");
        const QString archive = makeToolArchive(QStringLiteral("locked.zip"), arguments, tool);
        QVERIFY(!archive.isEmpty());
        openByDialog(archive);
        QCOMPARE(list()->topLevelItem(0)->text(0), QStringLiteral("secret.txt+"));
        ModalScript dialogs;
        for (const QString& answer : answers) {
            dialogs.add(QStringLiteral("frmPassword"), [answer](QWidget* dialog) {
                auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
                QCOMPARE(box->echoMode(), QLineEdit::Password);
                if (answer.isEmpty()) {
                    dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
                    return;
                }
                box->setText(answer);
                dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            });
        }
        const QString out = makeFolder(QStringLiteral("out"));
        QVERIFY(extractTo(out));
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(dialogs.unexpected().isEmpty());
        if (extracted) {
            QCOMPARE(ZipFixtures::tree(out), QStringList{"secret.txt"});
            QCOMPARE(readFile(out + QStringLiteral("/secret.txt")), QByteArray("the secret text\n").repeated(50));
            QCOMPARE(status(), QStringLiteral("UnZipping complete.."));
        } else {
            QCOMPARE(ZipFixtures::tree(out), QStringList{});
            QCOMPARE(status(), QStringLiteral("UnZipping finished with errors.. 0 file(s) written."));
            QVERIFY(control<QListWidget>("lstProblems")->isVisible());
            QVERIFY(
                control<QListWidget>("lstProblems")->item(0)->text().contains(QLatin1String("skipping: secret.txt")));
        }
    }

    void emptyPasswordIsRefusedWithAMessage()
    {
        if (!ZipFixtures::haveTool(QStringLiteral("zip")))
            QSKIP("needs zip");
        const QString archive = makeToolArchive(QStringLiteral("locked.zip"), {"-q", "-P", "pw"}, "zip");
        openByDialog(archive);
        ModalScript dialogs;
        dialogs.add(QStringLiteral("frmPassword"), [this](QWidget* dialog) {
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
            box->setText(QStringLiteral("   "));
            ui().answerMessage(UiServices::Answer::Ok);
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            QCOMPARE(ui().messages().last().text, QStringLiteral("Please enter a password."));
            QCOMPARE(ui().messages().last().icon, UiServices::Icon::Information);
            QVERIFY(dialog->isVisible());
            box->setText(QStringLiteral("pw"));
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        const QString out = makeFolder(QStringLiteral("out"));
        QVERIFY(extractTo(out));
        QCOMPARE(ZipFixtures::tree(out), QStringList{"secret.txt"});
    }

    // Stopped or closed in the middle, only whole files are left, and never a partial one.
    void stopInTheMiddle_data()
    {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("Stop") << false;
        QTest::newRow("window closed") << true;
    }
    void stopInTheMiddle()
    {
        QFETCH(bool, closeWindow);
        QList<ZipFixtures::Entry> entries;
        for (int i = 0; i < 300; ++i)
            entries.append({QByteArray("f") + QByteArray::number(i) + ".txt", QByteArray::number(i).repeated(500)});
        const QString archive = path(QStringLiteral("many.zip"));
        QVERIFY(writeFile(archive, ZipFixtures::storedZip(entries)));
        openByDialog(archive);
        QPointer<frmUnzip> window(m_unzip);
        stopAtFirstLine(m_unzip->findChild<cUnzip*>(), m_unzip, [window, closeWindow] {
            if (closeWindow)
                qobject_cast<QMdiSubWindow*>(window->parentWidget())->close();
            else
                window->findChild<QPushButton*>(QStringLiteral("cmdStop"))->click();
        });
        const QString out = makeFolder(QStringLiteral("out"));
        ui().answerFolder(out);
        control<QPushButton>("cmdExtract")->click();
        QVERIFY(QTest::qWaitFor([&] { return !window || !window->busy(); }, 30000));
        if (!closeWindow)
            QCOMPARE(status(), QStringLiteral("UnZipping stopped.."));
        const QStringList written = ZipFixtures::tree(out);
        QVERIFY2(written.size() < 300, qPrintable(QString::number(written.size())));
        for (const QString& name : written) {
            const int i = name.mid(1, name.size() - 5).toInt();
            QCOMPARE(readFile(out + u'/' + name), QByteArray::number(i).repeated(500));
        }
    }

    void recentListsSurviveARestart()
    {
        QStringList archives;
        for (int i = 1; i <= 5; ++i) {
            archives << path(QStringLiteral("a%1.zip").arg(i));
            QVERIFY(writeFile(archives.last(), ZipFixtures::storedZip({{"x.txt", "x"}})));
            openByDialog(archives.last());
        }
        openByDialog(archives.at(1)); // again: to the top, not twice
        QVERIFY(extractTo(makeFolder(QStringLiteral("t1"))));
        control<QAction>("mnuOverwritePrompt")->trigger(); // the engine keeps it only at the next extract
        QVERIFY(extractTo(makeFolder(QStringLiteral("t2"))));
        qobject_cast<QMdiSubWindow*>(m_unzip->parentWidget())->close();

        cRegistry registry;
        registry.ClassKey = cRegistry::HKEY_CURRENT_USER;
        registry.SectionKey = QStringLiteral("SOFTWARE\\Orvantis\\VBUnZip\\FileOpenMRU");
        registry.ValueKey = QStringLiteral("Item1");
        QCOMPARE(registry.Value().toString(), archives.at(1));
        registry.SectionKey = QStringLiteral("SOFTWARE\\Orvantis\\VBUnZip");
        registry.ValueKey = QStringLiteral("OverwritePrompt");
        QCOMPARE(registry.Value().toInt(), 0);
        registry.ClassKey = cRegistry::HKEY_LOCAL_MACHINE;
        registry.ValueKey = QStringLiteral("UseFolderNames");
        QCOMPARE(registry.Value().toInt(), 1);

        restart();
        const QStringList expected{archives.at(1), archives.at(4), archives.at(3), archives.at(2)};
        for (int n = 1; n <= 4; ++n) {
            auto* entry = control<QAction>(qPrintable(QStringLiteral("mnuRecent%1").arg(n)));
            QVERIFY(entry->isVisible());
            QCOMPARE(entry->text(), QStringLiteral("&%1) ").arg(n) + expected.at(n - 1));
            QVERIFY(!entry->isChecked()); // nothing is open yet
        }
        // The boxes start ticked whatever was stored.
        QVERIFY(control<QCheckBox>("chkOverwritePrompt")->isChecked());
        control<QAction>("mnuRecent3")->trigger();
        QTRY_COMPARE(list()->topLevelItemCount(), 1);
        QCOMPARE(control<QAction>("mnuRecent1")->text(), QStringLiteral("&1) ") + archives.at(3));
        QVERIFY(control<QAction>("mnuRecent1")->isChecked());
    }

    void droppedArchiveAndCommandLineOpen()
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(m_archive)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_unzip, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_unzip, &drop);
        QTRY_COMPARE(list()->topLevelItemCount(), 3);

        const QString other = path(QStringLiteral("other.ZIP"));
        QVERIFY(writeFile(other, ZipFixtures::storedZip({{"one.txt", "1"}})));
        QVERIFY(!frmUnzip::openFromCommandLine(*m_suite->main(), {path(QStringLiteral("docs")), "nothing.zip"}));
        QVERIFY(frmUnzip::openFromCommandLine(*m_suite->main(), {other}));
        QCOMPARE(m_suite->main()->activeChild(), m_unzip);
        QTRY_COMPARE(list()->topLevelItemCount(), 1);
    }

    // More entries selected than one library run takes, chosen and extracted from the keyboard: all
    // come out, and "Apply to All Files" answers for the files of every run.
    void manySelectedEntriesComeOut()
    {
        QList<ZipFixtures::Entry> entries;
        for (int i = 0; i < 1100; ++i)
            entries.append({QByteArray("f") + QByteArray::number(i).rightJustified(4, '0'), QByteArray::number(i)});
        const QString archive = path(QStringLiteral("many.zip"));
        QVERIFY(writeFile(archive, ZipFixtures::storedZip(entries)));
        openByDialog(archive);
        QVERIFY(m_suite->activate());
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(list()->selectedItems().size(), 1100);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list()->visualItemRect(list()->topLevelItem(1)).center());
        QCOMPARE(list()->selectedItems().size(), 1099);
        const QString out = makeFolder(QStringLiteral("out"));
        QVERIFY(writeFile(out + QStringLiteral("/f0005"), "old"));
        QVERIFY(writeFile(out + QStringLiteral("/f1050"), "old"));
        ModalScript dialogs;
        dialogs.add(QStringLiteral("frmOverwrite"), [](QWidget* dialog) {
            QTest::keyClick(dialog->findChild<QCheckBox*>(QStringLiteral("chkAllFiles")), Qt::Key_Space);
            QTest::keyClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdYes")), Qt::Key_Space);
        });
        ui().answerFolder(out);
        QTest::keyClick(m_unzip, Qt::Key_E, Qt::AltModifier);
        // An access key presses its button a moment later, as an animated click.
        QVERIFY(QTest::qWaitFor([this] { return ui().pendingAnswers() == 0; }, 5000));
        QVERIFY(QTest::qWaitFor([this] { return !m_unzip->busy(); }, 60000));
        QCOMPARE(dialogs.pending(), 0);
        QVERIFY(dialogs.unexpected().isEmpty());
        QCOMPARE(status(), QStringLiteral("UnZipping complete.."));
        QCOMPARE(ZipFixtures::tree(out).size(), 1099);
        QVERIFY(!QFile::exists(out + QStringLiteral("/f0001")));
        QCOMPARE(readFile(out + QStringLiteral("/f0005")), QByteArray("5"));
        QCOMPARE(readFile(out + QStringLiteral("/f1050")), QByteArray("1050"));
    }

    // What was refused or failed is listed, entry by entry with the reason, beside the count written.
    void skippedEntriesAreListedWithTheirReasons()
    {
        ZipFixtures::Entry link{"link", "/etc/passwd"};
        link.unixMode = 0120777;
        const QString archive = path(QStringLiteral("mixed.zip"));
        QVERIFY(writeFile(archive, ZipFixtures::storedZip({{"../escaped.txt", "x"},
                                                           link,
                                                           {"bad.txt", "damaged", std::nullopt, 0x12345678u},
                                                           {"ok.txt", "ok"},
                                                           {"fine.txt", "fine"}})));
        openByDialog(archive);
        auto* problems = control<QListWidget>("lstProblems");
        QVERIFY(!problems->isVisible());
        const QString out = makeFolder(QStringLiteral("out"));
        QVERIFY(extractTo(out));
        QCOMPARE(ZipFixtures::tree(out), (QStringList{"fine.txt", "ok.txt"}));
        QCOMPARE(status(), QStringLiteral("UnZipping finished with errors.. 2 file(s) written."));
        QVERIFY(problems->isVisible());
        QStringList lines;
        for (int i = 0; i < problems->count(); ++i)
            lines << problems->item(i)->text();
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].contains(QLatin1String("../escaped.txt")) && lines[0].contains(QLatin1String("unsafe name")),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(QLatin1String("symbolic link link")), qPrintable(lines[1]));
        QVERIFY2(lines[2].contains(QLatin1String("bad.txt")) && lines[2].contains(QLatin1String("bad CRC")),
                 qPrintable(lines[2]));
        // The next archive starts with an empty list.
        openByDialog(m_archive);
        QVERIFY(!problems->isVisible());
    }

    // The window names the open archive; a refused archive's message goes with it; sizes and times
    // are shown whole, seconds included.
    void listingShowsTheArchiveWhole()
    {
        const QString bogus = path(QStringLiteral("bogus.zip"));
        QVERIFY(writeFile(bogus, "this is no archive"));
        openByDialog(bogus);
        QVERIFY2(status().contains(QLatin1String("bogus.zip")), qPrintable(status()));
        QCOMPARE(m_unzip->windowTitle(), QStringLiteral("Nubo-Zip Unzipper"));
        ZipFixtures::Entry big{"big.iso", "x", 4194850123u};
        big.dosTime = (9u << 11) | (41u << 5) | 29u; // 09:41:58
        const QString archive = path(QStringLiteral("sizes.zip"));
        QVERIFY(writeFile(archive, ZipFixtures::storedZip({big})));
        openByDialog(archive);
        QCOMPARE(status(), QStringLiteral("Ready.."));
        QCOMPARE(m_unzip->windowTitle(), QStringLiteral("Nubo-Zip Unzipper - sizes.zip"));
        QCOMPARE(qobject_cast<QMdiSubWindow*>(m_unzip->parentWidget())->windowTitle(), m_unzip->windowTitle());
        const QTreeWidgetItem* item = list()->topLevelItem(0);
        QCOMPARE(item->text(1), QStringLiteral("4194850123"));
        QVERIFY2(item->text(2).contains(QLatin1String("41:58")), qPrintable(item->text(2)));
        for (int column = 1; column <= 3; ++column)
            QVERIFY2(list()->header()->sectionSize(column) >=
                         static_cast<QAbstractItemView*>(list())->sizeHintForColumn(column),
                     qPrintable(list()->headerItem()->text(column)));
    }

    void unsafeNamesStayInsideTheFolder()
    {
        const QString archive = path(QStringLiteral("evil.zip"));
        QVERIFY(writeFile(archive, ZipFixtures::storedZip({{"../escaped.txt", "x"}, {"ok.txt", "ok"}})));
        openByDialog(archive);
        const QString out = makeFolder(QStringLiteral("deep/out"));
        QVERIFY(extractTo(out));
        QCOMPARE(ZipFixtures::tree(out), QStringList{"ok.txt"});
        QVERIFY(!QFile::exists(path(QStringLiteral("deep/escaped.txt"))));
    }
};

QTEST_MAIN(tst_frmUnzip)
#include "tst_frmUnzip.moc"
