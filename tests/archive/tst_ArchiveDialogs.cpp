/*
 * Checks the open-file call and the folder picker against dialogs whose answers are queued
 * beforehand. Each test queues its answers, calls the code, and then compares both the returned
 * values and the request the scripted services recorded. The world is built anew for each test and
 * each data row, so recorded calls start from nothing. Answers must be queued before the call that
 * uses them, and cleanup fails a test that leaves one unused or shows a box nobody scripted.
 */
#include "TestWorld.h"

#include "shell/GCommonDialog.h"
#include "shell/widgets/cBrowseForFolder.h"

#include <QDir>
#include <QtTest>

// The open-file call and the folder picker, answered by the scripted dialogs.
class tst_ArchiveDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestWorld> m_world;
    ScriptedUiServices& ui() { return m_world->ui(); }

private slots:
    void init() { m_world = std::make_unique<TestWorld>(); }
    // Runs after each data row too. An answer left in the queue means a dialog the test expected
    // was not shown, which the comparisons in the test body might miss.
    void cleanup()
    {
        QVERIFY2(ui().unexpected().isEmpty(), qPrintable(ui().unexpected().join(u'\n')));
        QCOMPARE(ui().pendingAnswers(), 0);
        m_world.reset();
    }

    // The filter may arrive with bars or colons between its parts, but the dialog is shown the bar
    // form in both cases. On success the caller gets back the single matching name and pattern,
    // joined by a null character, and its 1-based index.
    void openFileReturns_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("chosen"); // empty: cancelled
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("shownFilter");
        QTest::addColumn<QString>("filterOut");
        QTest::addColumn<int>("indexOut");
        const QString bars = QStringLiteral("Zip Files (*.ZIP)|*.ZIP|All Files (*.*)|*.*");
        const QString both = QStringLiteral("Zip Files (*.ZIP)|*.ZIP|All Files (*.*)|*.*");
        const QString zipPair = QStringLiteral("Zip Files (*.ZIP)") + QChar(0) + QStringLiteral("*.ZIP");
        const QString allPair = QStringLiteral("All Files (*.*)") + QChar(0) + QStringLiteral("*.*");
        QTest::newRow("bars, zip") << bars << 1 << "/d/a.zip" << true << both << zipPair << 1;
        QTest::newRow("colons, zip") << "Zip Files (*.ZIP):*.ZIP:All Files (*.*):*.*" << 1 << "/d/a.zip" << true << both
                                     << zipPair << 1;
        // A .txt file does not fit *.ZIP, so the index moves from 1 to 2 although the dialog
        // opened on the first filter.
        QTest::newRow("only the second matches") << bars << 1 << "/d/a.txt" << true << both << allPair << 2;
        // The chosen file fits both patterns; the filter that was shown wins, so the index stays 2
        // and does not fall back to the first match.
        QTest::newRow("second shown") << bars << 2 << "/d/a.zip" << true << both << allPair << 2;
        QTest::newRow("cancelled") << bars << 1 << "" << false << both << "" << -1;
        // The path is 301 characters with its slash. It is refused with the same cleared outputs
        // as a cancel, and only ExtendedError tells the two apart.
        QTest::newRow("longer than 260") << bars << 1 << QString(u'/' + QString(300, u'x')) << false << both << ""
                                         << -1;
    }
    void openFileReturns()
    {
        QFETCH(QString, filter);
        QFETCH(int, index);
        QFETCH(QString, chosen);
        QFETCH(bool, result);
        QFETCH(QString, shownFilter);
        QFETCH(QString, filterOut);
        QFETCH(int, indexOut);
        // An empty cell in the data table stands for a cancelled dialog, which the scripted
        // services take as nullopt.
        ui().answerFile(chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen));
        GCommonDialog dialog;
        // The outputs start with real values so that the failure rows prove they are cleared and
        // not just left alone.
        QString fileName = QStringLiteral("/before/name.zip");
        QString fileTitle = QStringLiteral("name.zip");
        bool readOnly = true;
        qint32 flags = GCommonDialog::OFN_ENABLEHOOK | 0x800;
        // filter, index and flags go in as requests and come back as results, so the same
        // variables are compared with the expected output further down.
        QCOMPARE(dialog.VBGetOpenFileName(fileName, fileTitle, true, false, readOnly, false, filter, index,
                                          QStringLiteral("/start"), QStringLiteral("Pick"), QStringLiteral("ZIP"),
                                          nullptr, flags),
                 result);
        const auto call = ui().calls().last();
        QCOMPARE(call.title, QStringLiteral("Pick"));
        QCOMPARE(call.file.filter, shownFilter);
        QCOMPARE(call.file.initialDir, QStringLiteral("/start"));
        QCOMPARE(call.file.defaultExt, QStringLiteral("ZIP"));
        // The name the caller passed in must reach the dialog as its starting name, even though
        // the variable has been overwritten by now.
        QCOMPARE(call.file.fileName, QStringLiteral("/before/name.zip"));
        QVERIFY(call.file.fileMustExist);
        QCOMPARE(filter, filterOut);
        QCOMPARE(index, indexOut);
        QCOMPARE(dialog.APIReturn, result ? 1 : 0);
        if (result) {
            QCOMPARE(fileName, chosen);
            QCOMPARE(fileTitle, QFileInfo(chosen).fileName());
            // Hook flag gone; read-only and must-exist added.
            QCOMPARE(flags, 0x800 | GCommonDialog::OFN_READONLY | GCommonDialog::OFN_FILEMUSTEXIST);
            QVERIFY(readOnly);
            QCOMPARE(dialog.ExtendedError, 0);
        } else {
            QVERIFY(fileName.isEmpty());
            QVERIFY(fileTitle.isEmpty());
            QCOMPARE(flags, 0);
            QCOMPARE(dialog.ExtendedError, chosen.isEmpty() ? 0 : GCommonDialog::FNERR_BUFFERTOOSMALL);
        }
    }

    void folderPickerFlagsAndChoice()
    {
        cBrowseForFolder picker;
        QCOMPARE(picker.Title, QStringLiteral("Choose Folder"));
        QCOMPARE(picker.BuildFlags(), 0u);
        picker.EditBox = picker.StatusText = picker.FileSystemOnly = true;
        picker.ValidateEditBox = picker.UseNewUI = picker.IncludeFiles = true;
        // The values share no bits, so adding them equals or-ing them: 0x407d in all. The check
        // above proves that a fresh picker sets none of them.
        QCOMPARE(picker.BuildFlags(), 0x10u + 0x4u + 0x9u + 0x20u + 0x40u + 0x4000u);

        cBrowseForFolder chooser;
        chooser.Title = QStringLiteral("Where to");
        int initialized = 0;
        QStringList selections;
        connect(&chooser, &cBrowseForFolder::Initialized, this, [&] { ++initialized; });
        connect(&chooser, &cBrowseForFolder::SelectionChanged, this,
                [&](const QString& path, bool&) { selections << path; });
        ui().answerFolder(m_world->appDir());
        QCOMPARE(chooser.BrowseForFolder().value_or(QString()), m_world->appDir());
        QCOMPARE(chooser.DisplayName(), QStringLiteral("app"));
        QCOMPARE(initialized, 1);
        QCOMPARE(selections, QStringList{m_world->appDir()});
        QCOMPARE(ui().calls().last().title, QStringLiteral("Where to"));

        ui().answerFolder(std::nullopt);
        // A cancel is a successful result holding an empty string. The fallback "x" would show up
        // if the picker reported an error instead.
        QCOMPARE(chooser.BrowseForFolder().value_or(QStringLiteral("x")), QString());
        QVERIFY(chooser.DisplayName().isEmpty());
    }

    void folderPickerValidation_data()
    {
        QTest::addColumn<bool>("keepOpen");
        QTest::newRow("closes") << false;
        QTest::newRow("kept open") << true;
    }
    // The handler's second argument decides what follows a rejected path. Left false, the picker
    // closes with an empty result; set true, it asks again and takes the second queued answer.
    // That answer is queued only for the second row, since cleanup rejects leftovers.
    void folderPickerValidation()
    {
        QFETCH(bool, keepOpen);
        cBrowseForFolder picker;
        picker.EditBox = picker.ValidateEditBox = true;
        QStringList failures;
        connect(&picker, &cBrowseForFolder::ValidationFailed, this, [&](const QString& message, bool& keep) {
            failures << message;
            keep = keepOpen;
        });
        const QString missing = m_world->path(QStringLiteral("no such folder"));
        ui().answerFolder(missing);
        if (keepOpen)
            ui().answerFolder(m_world->appDir());
        QCOMPARE(picker.BrowseForFolder().value_or(QStringLiteral("x")), keepOpen ? m_world->appDir() : QString());
        // Exactly one failure in both rows: the valid folder given on the second try must not
        // raise the signal.
        QCOMPARE(failures, QStringList{QStringLiteral("Path invalid: ") + missing});
    }

    // Covers calls made at the wrong time and a start folder that cannot be used, then the same
    // calls made while the dialog is open.
    void folderPickerErrors()
    {
        cBrowseForFolder picker;
        const Status folder = picker.SetFolder(QStringLiteral("/"));
        QVERIFY(!folder);
        QCOMPARE(folder.error().number, 26002);
        QCOMPARE(folder.error().description, QStringLiteral("Operation invalid unless dialog is displayed."));
        // Only the end of the source is compared, so the test does not depend on what precedes the
        // class name.
        QVERIFY(folder.error().source.endsWith(QLatin1String(".cBrowseForFolder")));
        QVERIFY(!picker.SetStatus(QStringLiteral("x")));
        // A start folder that cannot be a full path fails before the dialog opens.
        picker.InitialDir = QString(300, u'd');
        const Result<QString> result = picker.BrowseForFolder();
        QVERIFY(!result);
        QVERIFY(result.error().number > cBrowseForFolder::ErrorBase);
        // The error must come before any dialog is requested, so the scripted services have
        // recorded nothing.
        QCOMPARE(ui().calls().size(), 0);
        // While it is open, the start folder is where it opens and the status line can be set.
        picker.InitialDir = m_world->appDir();
        // Initialized is raised while the dialog is up, which is when SetStatus and SetFolder are
        // accepted. A failing QVERIFY here leaves only the lambda, yet still marks the test as
        // failed.
        connect(&picker, &cBrowseForFolder::Initialized, this, [&] {
            QVERIFY(picker.SetStatus(QStringLiteral("Looking")));
            QVERIFY(picker.SetFolder(m_world->configDir()));
        });
        ui().answerFolder(std::nullopt);
        // Cancelling is no error, so the result still tests true; the status text also outlives
        // the dialog.
        QVERIFY(picker.BrowseForFolder());
        QCOMPARE(picker.status(), QStringLiteral("Looking"));
    }
};

QTEST_MAIN(tst_ArchiveDialogs)
#include "tst_ArchiveDialogs.moc"
