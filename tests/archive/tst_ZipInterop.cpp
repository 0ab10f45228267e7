// Archives we write against Info-ZIP and 7-Zip, and theirs against us.
#include "LibraryRecorder.h"
#include "ZipFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

using namespace ZipFixtures;
using R = LibraryRecorder;

namespace {

// Checks ZIP interoperability in both directions. A fixed set of source files is generated, packed
// by one side and unpacked by the other, and the result is compared with freshly generated content
// rather than with stored copies. Our side runs through LibraryRecorder, whose passwords are
// queued before a call and whose lines and prompts are read after it; the other side runs as
// external processes in a temporary folder. Prepared archives from other projects cover formats
// and damage that the command-line tools are not asked to produce here.
const QDateTime kWhen(QDate(2021, 3, 4), QTime(5, 6, 8));

// The files every archive here holds, relative to the source folder.
const QStringList kFiles{"readme.txt", "data/noise.bin", "data/empty.dat", "data/deep/with space.txt"};

// The bytes depend on the name alone, so a test can ask for them again at any time instead of
// keeping them. Only the ending of the name picks the kind, which lets another file borrow the
// noise by asking for "noise.bin".
QByteArray content(const QString& name)
{
    if (name.endsWith("noise.bin")) {
        QByteArray noise(10000, '\0');
        quint32 x = 99;
        for (char& c : noise) {
            // A fixed seed and unsigned wrap-around give the same noise on each run. The first
            // step is 99 * 1664525 + 1013904223 = 1178692198, and its top byte, 70, becomes the
            // first character. Bytes this irregular hardly compress, unlike the repeated text
            // lines below.
            x = x * 1664525u + 1013904223u;
            c = char(x >> 24);
        }
        return noise;
    }
    if (name.endsWith("empty.dat"))
        return {};
    QByteArray text;
    for (int i = 0; i < 500; ++i)
        text += "Line " + QByteArray::number(i) + " of " + name.toUtf8() + "\n";
    return text;
}

// Lays out kFiles below root with the content and modification time that the later comparisons
// expect.
void makeSource(const QString& root)
{
    for (const QString& name : kFiles) {
        QVERIFY(writeFile(root + '/' + name, content(name)));
        QFile file(root + '/' + name);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The time is set last, because writing the content would move it again. QFile needs an
        // open file for this, and ReadWrite opens it without truncating what was just written.
        QVERIFY(file.setFileTime(kWhen, QFileDevice::FileModificationTime));
    }
}

// Looks only at the names in kFiles, so additional files in the folder go unnoticed. The text
// files contain their own relative path, so two of them swapped or put in the wrong folder do not
// pass.
void compareWithSource(const QString& folder)
{
    for (const QString& name : kFiles)
        QVERIFY2(readFile(folder + '/' + name) == content(name), qPrintable(name));
}

bool tools(const QStringList& names)
{
    for (const QString& name : names) {
        if (!haveTool(name))
            return false;
    }
    return true;
}

} // namespace

// Tests that need external programs skip themselves when one is not installed, while the
// third-party archives need only the test data. Each slot ending in _data supplies the rows for
// the slot it is named after.
class tst_ZipInterop : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row as well, so passwords and output recorded by one row
    // do not reach the next.
    void init() { R::reset(); }

    void oursOpenElsewhere_data();
    void oursOpenElsewhere();
    void theirsOpenWithUs_data();
    void theirsOpenWithUs();
    void tampered7zAesFails();
    void thirdPartyArchives_data();
    void thirdPartyArchives();
};

void tst_ZipInterop::oursOpenElsewhere_data()
{
    QTest::addColumn<bool>("encrypt");
    QTest::addColumn<bool>("traditional");
    QTest::addColumn<bool>("infoZip"); // Info-ZIP's unzip 6.0 has no AES

    QTest::newRow("plain") << false << false << true;
    QTest::newRow("ZipCrypto") << true << true << true;
    QTest::newRow("AES-256") << true << false << false;
}

// Packs the source files with our library, then has unzip and 7z test, extract and identify the
// archive. Both programs must be present even for the AES row, which uses only 7z.
void tst_ZipInterop::oursOpenElsewhere()
{
    QFETCH(bool, encrypt);
    QFETCH(bool, traditional);
    QFETCH(bool, infoZip);
    if (!tools({"unzip", "7z"}))
        QSKIP("needs unzip and 7z (packages unzip, p7zip-full)");
    QTemporaryDir world;
    const QString source = world.filePath("src");
    makeSource(source);
    const QString archive = world.filePath("ours.zip");
    const QString previous = QDir::currentPath();
    // The names given to the library are relative, so the process has to stand in the source
    // folder while it runs.
    QDir::setCurrent(source);
    // The space in the password also checks that it reaches the other programs as part of a single
    // argument.
    R::passwords = {"pass word", "pass word"};
    const int result = R::zip(archive, {"readme.txt", "data"}, [&](infozip::ZPOPT& o) {
        // "data" is a folder, so its files are reached only with recursion on.
        o.fRecurse = 1;
        o.fEncrypt = encrypt;
        o.fTraditionalEncryption = traditional;
    });
    // Restored before the result is compared: a failing QCOMPARE returns at once and would leave
    // the whole test process in the temporary folder.
    QDir::setCurrent(previous);
    QCOMPARE(result, 0);

    const QStringList password = encrypt ? QStringList{"-P", "pass word"} : QStringList{};
    QString output;
    if (infoZip) {
        // The -t option decompresses each entry and checks it without writing files, so a bad
        // archive shows up here before the extraction.
        QCOMPARE(run("unzip", QStringList{"-t"} + password + QStringList{archive}, world.path(), &output), 0);
        QVERIFY2(output.contains("No errors detected"), qPrintable(output));
        QCOMPARE(
            run("unzip", QStringList{"-q"} + password + QStringList{archive, "-d", "by-unzip"}, world.path(), &output),
            0);
        compareWithSource(world.filePath("by-unzip"));
        // DOS times in a ZIP count in steps of two seconds. kWhen ends on second 8, stored as 4,
        // so it survives the trip exactly; an odd second might not.
        QCOMPARE(QFileInfo(world.filePath("by-unzip/readme.txt")).lastModified(), kWhen);
    }
    // 7z takes the password joined to -p, where unzip takes it as the argument after -P.
    const QString sevenPassword = encrypt ? "-ppass word" : "-p";
    QCOMPARE(run("7z", {"t", sevenPassword, archive}, world.path(), &output), 0);
    QVERIFY2(output.contains("Everything is Ok"), qPrintable(output));
    QCOMPARE(run("7z", {"x", "-y", sevenPassword, "-oby-7z", archive}, world.path(), &output), 0);
    compareWithSource(world.filePath("by-7z"));
    if (encrypt) {
        // Extracting correctly does not tell which encryption was used, so the technical listing
        // has to confirm that fTraditionalEncryption chose the method.
        QCOMPARE(run("7z", {"l", "-slt", "-ppass word", archive}, world.path(), &output), 0);
        QVERIFY2(output.contains(traditional ? "Method = ZipCrypto" : "Method = AES-256"), qPrintable(output));
    }
}

void tst_ZipInterop::theirsOpenWithUs_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments"); // archive "theirs.zip", run in the source folder
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("comment");

    // The archive goes to the parent of the source folder, so that it cannot be packed into
    // itself. Packing "." brings in whatever the folder holds.
    QTest::newRow("zip -r") << "zip" << QStringList{"-r", "-q", "../theirs.zip", "."} << QByteArray() << QByteArray();
    QTest::newRow("zip -P") << "zip" << QStringList{"-r", "-q", "-P", "secret", "../theirs.zip", "."}
                            << QByteArray("secret") << QByteArray();
    QTest::newRow("zip -z") << "zip" << QStringList{"-r", "-q", "-z", "../theirs.zip", "."} << QByteArray()
                            << QByteArray("Archive comment from zip");
    QTest::newRow("7z zip") << "7z" << QStringList{"a", "-tzip", "../theirs.zip", "."} << QByteArray() << QByteArray();
    QTest::newRow("7z AES deflated") << "7z"
                                     << QStringList{"a", "-tzip", "-mem=AES256", "-pSECRET", "../theirs.zip", "."}
                                     << QByteArray("SECRET") << QByteArray();
    // With -mx0 the entry is encrypted without being compressed first, a different path for the
    // reader than the deflated AES row above.
    QTest::newRow("7z AES stored") << "7z"
                                   << QStringList{"a", "-tzip", "-mx0", "-mem=AES256", "-pSECRET", "../theirs.zip", "."}
                                   << QByteArray("SECRET") << QByteArray();
    QTest::newRow("7z ZipCrypto") << "7z"
                                  << QStringList{"a", "-tzip", "-mem=ZipCrypto", "-pSECRET", "../theirs.zip", "."}
                                  << QByteArray("SECRET") << QByteArray();
}

// Lets the other program pack the source folder, then checks our listing entry by entry and our
// extraction file by file.
void tst_ZipInterop::theirsOpenWithUs()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, comment);
    if (!haveTool(program))
        QSKIP("needs zip and 7z (packages zip, p7zip-full)");
    QTemporaryDir world;
    const QString source = world.filePath("src");
    makeSource(source);
    QProcess process;
    process.setWorkingDirectory(source);
    process.start(program, arguments);
    QVERIFY(process.waitForStarted());
    if (!comment.isEmpty())
        process.write(comment + "\n");
    // With -z, zip reads the comment from standard input. Closing the channel ends that input;
    // otherwise the program could go on waiting until the timeout.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QString archive = world.filePath("theirs.zip");

    const auto listed = R::list(archive);
    QStringList names;
    for (const auto& entry : listed) {
        names.append(entry.name);
        // Folder entries have no content to compare with.
        if (entry.name.endsWith('/'))
            continue;
        const QByteArray data = content(entry.name);
        QCOMPARE(entry.size, static_cast<unsigned long>(data.size()));
        QCOMPARE(entry.encrypted, !password.isEmpty());
        // The listing gives hours and minutes only, so 05:06:08 is expected as 05:06:00. The full
        // time is checked on the extracted file.
        QCOMPARE(entry.date, QDateTime(kWhen.date(), QTime(kWhen.time().hour(), kWhen.time().minute())));
        // AE-2 entries store no CRC.
        const bool ae2 =
            program == "7z" && password.size() > 0 && !arguments.contains("-mem=ZipCrypto") && data.size() > 0;
        if (!ae2)
            QCOMPARE(entry.crc, quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()))));
    }
    // The loop above checks only what was listed and would accept an empty list, so the expected
    // names are looked up separately.
    for (const QString& name : kFiles)
        QVERIFY2(names.contains(name), qPrintable(names.join(", ")));

    // Separates the extraction from the listing, so that the lines and prompts checked below come
    // from the extraction. The password has to be queued after this.
    R::reset();
    if (!password.isEmpty())
        R::passwords = {password};
    QCOMPARE(R::unzip(archive, world.filePath("out"), [](infozip::DCL& d) { d.nzflag = 1; }), 0);
    compareWithSource(world.filePath("out"));
    QCOMPARE(QFileInfo(world.filePath("out/readme.txt")).lastModified(), kWhen);
    if (!comment.isEmpty())
        QVERIFY(R::lines.contains(QString::fromLatin1(comment)));
    // Several entries are encrypted, yet one prompt is expected: the first answer has to serve for
    // the rest of the archive.
    QCOMPARE(R::prompts.size(), password.isEmpty() ? 0 : 1);
}

// Damages one of two encrypted entries and expects the other to come out, the run to report an
// error, and no file to remain for the damaged one.
void tst_ZipInterop::tampered7zAesFails()
{
    if (!haveTool("7z"))
        QSKIP("needs 7z (package p7zip-full)");
    QTemporaryDir world;
    QVERIFY(writeFile(world.filePath("src/a.txt"), content("a.txt")));
    QVERIFY(writeFile(world.filePath("src/b.bin"), content("noise.bin")));
    QCOMPARE(run("7z", {"a", "-tzip", "-mem=AES256", "-pSECRET", "../x.zip", "."}, world.filePath("src")), 0);
    QByteArray bytes = readFile(world.filePath("x.zip"));
    // Flip one bit in the middle of b.bin's encrypted data (stored, as 7-Zip does not compress noise).
    const qsizetype at = bytes.indexOf("b.bin") + 200;
    bytes[at] = char(bytes[at] ^ 0x10);
    QVERIFY(writeFile(world.filePath("x.zip"), bytes));

    R::passwords = {"SECRET"};
    QCOMPARE(R::unzip(world.filePath("x.zip"), world.filePath("out")), int(infozip::PK_ERR));
    QVERIFY2(R::lines.join('\n').contains("authentication code mismatch"), qPrintable(R::lines.join('\n')));
    QCOMPARE(tree(world.filePath("out")), QStringList{"a.txt"});
}

void tst_ZipInterop::thirdPartyArchives_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QStringList>("expected"); // name size crc, one per entry
    // An empty "expected" list leaves out the comparison of the listing, as in the CRC error row,
    // which is judged by its extraction alone.
    QTest::addColumn<int>("result");

    QTest::newRow("go comment") << "go/test.zip" << QByteArray()
                                << QStringList{"test.txt 26 c3edd7c0", "gophercolor16x16.png 785 54d531fe"} << 0;
    QTest::newRow("go zip64") << "go/zip64.zip" << QByteArray() << QStringList{"README 36 69ffe77e"} << 0;
    QTest::newRow("go data descriptor") << "go/dd.zip" << QByteArray() << QStringList{"filename 25 a2e3d6d3"} << 0;
    QTest::newRow("go windows xp") << "go/winxp.zip" << QByteArray()
                                   << QStringList{"hello 8 7d13fc8d", "dir/bar 6 7a7e9b9e", "dir/empty/ 0 00000000",
                                                  "readonly 12 ba6e115a"}
                                   << 0;
    QTest::newRow("libzip AES-256") << "libzip/encrypt-aes256.zip" << QByteArray("foofoofoo")
                                    << QStringList{"plain 6 3915f9d0", "encrypted 10 00000000"} << 0;
    QTest::newRow("libzip broken authentication")
        << "libzip/hmac-error.zip" << QByteArray("1234") << QStringList{"test.txt 43 414fa339"} << int(infozip::PK_ERR);
    QTest::newRow("libzip CRC error") << "libzip/incons-data.zip" << QByteArray() << QStringList{}
                                      << int(infozip::PK_ERR);
}

// Compares listing and extraction with known values for archives whose content this test does not
// generate.
void tst_ZipInterop::thirdPartyArchives()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, password);
    QFETCH(QStringList, expected);
    QFETCH(int, result);
    const QString archive = testData(file);
    if (!expected.isEmpty()) {
        QStringList listed;
        for (const auto& e : R::list(archive))
            listed.append(QStringLiteral("%1 %2 %3").arg(e.name).arg(e.size).arg(e.crc, 8, 16, QLatin1Char('0')));
        QCOMPARE(listed, expected);
    }
    QTemporaryDir world;
    R::reset();
    R::passwords = {password};
    QCOMPARE(R::unzip(archive, world.filePath("out"), [](infozip::DCL& d) { d.nzflag = 1; }), result);
    if (file == "go/test.zip") {
        QVERIFY(R::lines.contains("This is a zipfile comment."));
        // These are the 26 bytes that the row above gives as the size of test.txt.
        QCOMPARE(readFile(world.filePath("out/test.txt")), QByteArray("This is a test text file.\n"));
    }
    if (file == "libzip/encrypt-aes256.zip")
        QCOMPARE(readFile(world.filePath("out/encrypted")), QByteArray("encrypted\n"));
    if (result != 0) // a failed entry leaves nothing behind
        QVERIFY(tree(world.filePath("out")).filter("test.txt").isEmpty());
}

// Runs without a GUI application. The moc output is included after it because a class with
// Q_OBJECT declared in a .cpp file needs its generated code in the same unit.
QTEST_GUILESS_MAIN(tst_ZipInterop)
#include "tst_ZipInterop.moc"
