// CGUnzipFiles and CodeModule: the single-call extraction the update download uses, and the
// standard boxes that answer its questions.
#include "ScriptedUiServices.h"
#include "ZipFixtures.h"

#include "archive/engine/CGUnzipFiles.h"
#include "archive/engine/CodeModule.h"
#include "archive/ui/UnzipFilesPrompts.h"
#include "archive/ziplib/InfoZipApi.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <QTest>
#include <cstring>

using namespace ZipFixtures;

// Each test gets its own scripted services and temporary folder from init. The scripted services
// replace the process-wide ones, so a question raised anywhere in the engine or its prompts lands
// in m_ui.
class tst_CGUnzipFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaults();
    void defaultsOverwriteWithoutAsking();
    void argumentsReplaceProperties();
    void withoutFolders();
    void promptAnswers_data();
    void promptAnswers();
    void headlessWithoutPrompts();
    void passwordBox();
    void passwordCutToBuffer();
    void messagesCollected();

private:
    // Not owned: the object belongs to the global services after init, so this pointer must not be
    // used once cleanup has replaced them.
    ScriptedUiServices* m_ui = nullptr;
    std::unique_ptr<QTemporaryDir> m_world;
    QString m_archive;
};

void tst_CGUnzipFiles::init()
{
    auto ui = std::make_unique<ScriptedUiServices>();
    // The raw pointer is taken before the move, because `ui` is null afterwards.
    m_ui = ui.get();
    setUiServices(std::move(ui));
    m_world = std::make_unique<QTemporaryDir>();
    m_archive = m_world->filePath("updatefiles.zip");
    // One file at the top, one folder entry and one file inside that folder: enough to show
    // overwriting, folder creation and dropped folders.
    QVERIFY(
        writeFile(m_archive, storedZip({{"VelmoraV2", "new program"}, {"help/", ""}, {"help/index.rtf", "{\\rtf1}"}})));
}

void tst_CGUnzipFiles::cleanup()
{
    // Has to run before setUiServices(nullptr), which gives up the object m_ui points to.
    QVERIFY2(m_ui->unexpected().isEmpty(), qPrintable(m_ui->unexpected().join('\n')));
    setUiServices(nullptr);
}

// Pins the starting values the other tests lean on, above all that files are overwritten and that
// no question is asked first.
void tst_CGUnzipFiles::defaults()
{
    CGUnzipFiles u;
    QVERIFY(!u.ExtractNewer());
    QVERIFY(!u.PromptOverwrite());
    QCOMPARE(u.MessageLevel(), 2);
    QVERIFY(u.HonorDirectories());
    QVERIFY(u.OverWriteFiles());
    QVERIFY(u.CaseSensitive());
    QCOMPARE(u.Privilege(), 0);
    QCOMPARE(u.ExtractList(), 0);
    QVERIFY(u.ZipFileName().isEmpty());
}

// One target file already exists with other content. It must be replaced without a box, while the
// file that was missing is simply created along with its folder.
void tst_CGUnzipFiles::defaultsOverwriteWithoutAsking()
{
    const QString out = m_world->filePath("upgrade");
    QVERIFY(writeFile(out + "/VelmoraV2", "old program"));
    CGUnzipFiles u;
    QCOMPARE(u.unzip(m_archive, out).value(), 0);
    QCOMPARE(readFile(out + "/VelmoraV2"), QByteArray("new program"));
    QCOMPARE(readFile(out + "/help/index.rtf"), QByteArray("{\\rtf1}"));
    QVERIFY(m_ui->calls().isEmpty());
}

// An empty argument means "use the property", and a non-empty one replaces the property for later
// runs too. So the second call still reads m_archive but writes to "two", and the new folder can
// be read back.
void tst_CGUnzipFiles::argumentsReplaceProperties()
{
    CGUnzipFiles u;
    u.setZipFileName(m_archive);
    u.setExtractDir(m_world->filePath("one"));
    QCOMPARE(u.unzip().value(), 0); // two empty texts: the properties as set
    QVERIFY(QFileInfo::exists(m_world->filePath("one/VelmoraV2")));
    QCOMPARE(u.unzip(QString(), m_world->filePath("two")).value(), 0);
    QCOMPARE(u.ExtractDir(), m_world->filePath("two"));
    QVERIFY(QFileInfo::exists(m_world->filePath("two/VelmoraV2")));
    // A missing archive is reported as a library code inside a successful result, so value() can
    // be read. The property keeps the new name even though the run failed.
    QCOMPARE(u.unzip(m_world->filePath("missing.zip")).value(), int(infozip::PK_NOZIP));
    QCOMPARE(u.ZipFileName(), m_world->filePath("missing.zip"));
}

// With folders ignored, the "help/" entry leaves no trace and help/index.rtf lands directly in the
// target folder.
void tst_CGUnzipFiles::withoutFolders()
{
    CGUnzipFiles u;
    u.setHonorDirectories(false);
    u.setZipFileName(m_archive);
    u.setExtractDir(m_world->filePath("upgrade"));
    QCOMPARE(u.unzip().value(), 0);
    QCOMPARE(tree(m_world->filePath("upgrade")), (QStringList{"VelmoraV2", "index.rtf"}));
}

// `questions` is the number of boxes that should appear. Cancel ends the asking after one, so the
// second answer in that row is only a filler and is not queued.
void tst_CGUnzipFiles::promptAnswers_data()
{
    QTest::addColumn<UiServices::Answer>("first");
    QTest::addColumn<UiServices::Answer>("second");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("help");

    QTest::newRow("yes, yes") << UiServices::Answer::Yes << UiServices::Answer::Yes << 2 << QByteArray("new program")
                              << QByteArray("{\\rtf1}");
    QTest::newRow("no, yes") << UiServices::Answer::No << UiServices::Answer::Yes << 2 << QByteArray("old")
                             << QByteArray("{\\rtf1}");
    // Cancel on the first file also keeps the second, which is why `help` stays "old" here but not
    // in the row above.
    QTest::newRow("cancel: none") << UiServices::Answer::Cancel << UiServices::Answer::Yes << 1 << QByteArray("old")
                                  << QByteArray("old");
}

void tst_CGUnzipFiles::promptAnswers()
{
    QFETCH(UiServices::Answer, first);
    QFETCH(UiServices::Answer, second);
    QFETCH(int, questions);
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, help);
    const QString out = m_world->filePath("upgrade");
    QVERIFY(writeFile(out + "/VelmoraV2", "old"));
    QVERIFY(writeFile(out + "/help/index.rtf", "old"));
    m_ui->answerMessage(first);
    if (questions > 1)
        m_ui->answerMessage(second);
    CGUnzipFiles u;
    // Connects the standard boxes to the object's signals, so it must come before unzip; without
    // it the questions would go unanswered, as in headlessWithoutPrompts.
    UnzipFilesPrompts::askWithDialogs(u);
    u.setPromptOverwrite(true);
    QCOMPARE(u.unzip(m_archive, out).value(), 0);
    const auto messages = m_ui->messages();
    QCOMPARE(messages.size(), questions);
    // Entries are handled in archive order, so the first question is about VelmoraV2.
    QCOMPARE(messages.first().text, "Overwrite " + out + "/VelmoraV2?");
    QCOMPARE(messages.first().title, QString("VBUnZip32 - File Already Exists!"));
    QCOMPARE(messages.first().buttons, UiServices::Buttons::YesNoCancel);
    QCOMPARE(messages.first().icon, UiServices::Icon::Exclamation);
    QCOMPARE(readFile(out + "/VelmoraV2"), program);
    QCOMPARE(readFile(out + "/help/index.rtf"), help);
}

void tst_CGUnzipFiles::headlessWithoutPrompts()
{
    // Nobody answers: the engine shows nothing itself (an unscripted box fails the test), keeps
    // existing files and gives no password.
    const QString out = m_world->filePath("upgrade");
    QVERIFY(writeFile(out + "/VelmoraV2", "old"));
    CGUnzipFiles u;
    u.setPromptOverwrite(true);
    QCOMPARE(u.unzip(m_archive, out).value(), 0);
    QCOMPARE(readFile(out + "/VelmoraV2"), QByteArray("old"));
    QVERIFY(m_ui->calls().isEmpty());

    // The questions arrive as signals.
    QStringList asked;
    // The response comes preset to "no", which explains why the run above kept the old file when
    // nobody was connected.
    connect(&u, &CGUnzipFiles::OverWritePrompt, this, [&](const QString& file, int& response) {
        QCOMPARE(response, int(infozip::kReplaceNo));
        asked.append(file);
        response = infozip::kReplaceYes;
    });
    // Archive and folder are still set from the arguments of the first run. That run also created
    // help/index.rtf, so this time two files exist and two questions are expected.
    QCOMPARE(u.unzip().value(), 0);
    QCOMPARE(asked, (QStringList{out + "/VelmoraV2", out + "/help/index.rtf"}));
    QCOMPARE(readFile(out + "/VelmoraV2"), QByteArray("new program"));
    // The object pointer the callbacks work through is cleared once a run ends.
    QVERIFY(!CodeModule::UnzipObject);
}

// Two encrypted entries and two queued answers, the first wrong. Exactly two boxes prove both that
// a wrong password leads to another question and that the right one is remembered for b.txt.
void tst_CGUnzipFiles::passwordBox()
{
    if (!haveTool("zip"))
        QSKIP("needs zip (package zip)");
    QVERIFY(writeFile(m_world->filePath("src/a.txt"), "secret text"));
    QVERIFY(writeFile(m_world->filePath("src/b.txt"), "more text"));
    QCOMPARE(run("zip", {"-q", "-P", "pw", "../enc.zip", "a.txt", "b.txt"}, m_world->filePath("src")), 0);
    // Wrong first: the library asks again; then right, and it is used for the next entry too.
    m_ui->answerInput(QString("nope"));
    m_ui->answerInput(QString("pw"));
    CGUnzipFiles u;
    UnzipFilesPrompts::askWithDialogs(u);
    QCOMPARE(u.unzip(m_world->filePath("enc.zip"), m_world->filePath("out")).value(), 0);
    QCOMPARE(readFile(m_world->filePath("out/a.txt")), QByteArray("secret text"));
    QCOMPARE(readFile(m_world->filePath("out/b.txt")), QByteArray("more text"));
    const auto calls = m_ui->calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.first().text, QString("Please Enter The Password!"));
    QCOMPARE(calls.first().title, UiServices::applicationTitle());
    QVERIFY(calls.first().masked);

    // Refused once: no more questions in that run, and nothing extracted.
    m_ui->clear();
    // nullopt is a refused box. The same object is used again, so this also shows that the
    // password from the earlier run is not carried over: the question is asked anew.
    m_ui->answerInput(std::nullopt);
    QCOMPARE(u.unzip(m_world->filePath("enc.zip"), m_world->filePath("out2")).value(), int(infozip::IZ_BADPWD));
    QCOMPARE(m_ui->calls().size(), 1);
    QVERIFY(tree(m_world->filePath("out2")).isEmpty());
}

// Calls the library's password callback directly with a buffer smaller than the answer. Of the 20
// characters given, 7 fit into the 8 bytes, the last being kept for the terminator.
void tst_CGUnzipFiles::passwordCutToBuffer()
{
    CGUnzipFiles u;
    connect(&u, &CGUnzipFiles::PasswordRequest, this, [](QString& password, bool&) { password = QString(20, 'z'); });
    // No unzip run is active here, so the test sets the state the callback depends on by hand.
    CodeModule::UnzipObject = &u;
    CodeModule::PasswordRefused = false;
    char buffer[8];
    // Filling the buffer first makes a missing terminator visible, as the comparison reads up to
    // the first null byte.
    std::memset(buffer, 'x', sizeof buffer);
    QCOMPARE(CodeModule::Unzip2PasswordCallback(buffer, sizeof buffer, "", ""), 0);
    // `u` lives on the stack, so the global pointer must not outlast this function.
    CodeModule::UnzipObject = nullptr;
    QCOMPARE(QByteArray(buffer), QByteArray(7, 'z'));
}

// Level 0 collects each line the library prints, ending in CR LF; level 2 collects none of these.
// The second run reuses the same object, so its empty result also shows that earlier text is
// dropped when a run starts over.
void tst_CGUnzipFiles::messagesCollected()
{
    CGUnzipFiles u;
    u.setMessageLevel(0);
    QCOMPARE(u.unzip(m_archive, m_world->filePath("out")).value(), 0);
    const QString out = m_world->filePath("out");
    QCOMPARE(u.GetLastMessage(), "Archive:  " + m_archive + "\r\n extracting: " + out + "/VelmoraV2\r\n   creating: " +
                                     out + "/help/\r\n extracting: " + out + "/help/index.rtf\r\n");
    u.setMessageLevel(2);
    QCOMPARE(u.unzip().value(), 0);
    QCOMPARE(u.GetLastMessage(), QString());
}

QTEST_GUILESS_MAIN(tst_CGUnzipFiles)
#include "tst_CGUnzipFiles.moc"
