// The extraction side of our zip library: what it refuses, what each option does.
#include "LibraryRecorder.h"
#include "ZipFixtures.h"

#include "archive/ziplib/ZipExtractor.h"
#include "archive/ziplib/ZipRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <limits>

// Runs the zip library's extractor on small archives, either built in memory by the fixtures or
// read from test data, and checks what came of it. Most tests follow one path: write an archive
// into a temporary folder, call the recorder's unzip with a lambda that sets option fields, then
// compare the result code, the recorded lines and the tree left on disk. The recorder holds static
// state, both the scripted answers (replies, passwords, stop point) and what the library reported,
// so it must be reset between runs and the answers set after the reset. Percentages and path
// cleaning are tested by direct calls without an archive.
Q_DECLARE_METATYPE(ZipFixtures::Entry)

using namespace ZipFixtures;
using R = LibraryRecorder;

namespace {

// Sets the modification time of a file so that a test can place it before or after an archive
// entry. A failed QVERIFY leaves only this helper; the calling test carries on with its next
// statement.
void setMtime(const QString& path, const QDateTime& when)
{
    QFile file(path);
    // Setting a file time needs an open file. ReadWrite keeps the content, whereas WriteOnly alone
    // would truncate the file and spoil the later content checks.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Expected time of the entries the fixtures build, in local time. Zip's DOS time field has no zone
// and counts in steps of two seconds, so a time with zero seconds comes back unchanged and can be
// compared exactly.
const QDateTime kEntryTime(QDate(2020, 6, 15), QTime(12, 30));

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data: the data slot fills the
// table first, then the test runs once per row. Renaming one of a pair without the other separates
// the test from its rows.
class tst_ZipExtraction : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test row. The recorder's state is static, so without it
    // lines, replies or passwords of one row would leak into the next.
    void init() { R::reset(); }

    void percentSaved_data();
    void percentSaved();
    void safeRelativePath_data();
    void safeRelativePath();
    void unsafeArchivesStayInside_data();
    void unsafeArchivesStayInside();
    void zipBombEndsWithError();
    void badEntriesLeaveNoFile_data();
    void badEntriesLeaveNoFile();
    void replaceAnswers_data();
    void replaceAnswers();
    void newerAndFreshen_data();
    void newerAndFreshen();
    void folderNamesAndSpaces_data();
    void folderNamesAndSpaces();
    void testModeWritesNothing();
    void includeNamesAndCase_data();
    void includeNamesAndCase();
    void textConversion();
    void dataToPrintCallback();
    void listingValues();
    void serviceStops();
    void missingOrBrokenArchive_data();
    void missingOrBrokenArchive();
    void refusedArchivesSayWhy_data();
    void refusedArchivesSayWhy();
    void fuzzFindingsFailCleanly_data();
    void fuzzFindingsFailCleanly();
    void wrongPasswordWithFolders_data();
    void wrongPasswordWithFolders();
    void declaredSizesBeyondTheDisk();
};

// Rows for the saved share, (size - compressed) / size in percent, rounded to the nearest whole
// number with halves going away from zero and negative when the entry grew.
void tst_ZipExtraction::percentSaved_data()
{
    QTest::addColumn<quint64>("size");
    QTest::addColumn<quint64>("compressed");
    QTest::addColumn<int>("percent");

    // Size zero would be a division by zero, so the expected answer is simply 0.
    QTest::newRow("empty entry") << quint64(0) << quint64(0) << 0;
    QTest::newRow("stored") << quint64(100) << quint64(100) << 0;
    // 614 of 1000 bytes saved is 61.4 percent, which becomes 61.
    QTest::newRow("rounded down") << quint64(1000) << quint64(386) << 61;
    // 99 of 200 bytes saved is 49.5 percent, which becomes 50.
    QTest::newRow("half rounds up") << quint64(200) << quint64(101) << 50;
    QTest::newRow("nearly all saved") << quint64(200) << quint64(1) << 100;
    QTest::newRow("grew: negative") << quint64(100) << quint64(112) << -12;
    // One byte more than 200 is -0.5 percent. Away from zero gives -1; adding a half and
    // truncating would give 0.
    QTest::newRow("grew by half, away from zero") << quint64(200) << quint64(201) << -1;
    // The exact value is -99999900 percent; results stop at -999.
    QTest::newRow("grew beyond -999") << quint64(1) << quint64(1000000) << -999;
    // Saved is 2^63 out of 2^64 - 1, just over half. Multiplying that by 100 in 64 bits would
    // overflow, so this row catches a calculation done the direct way.
    QTest::newRow("sizes near 2^64") << quint64(0xffffffffffffffffull) << quint64(0x7fffffffffffffffull) << 50;
}

void tst_ZipExtraction::percentSaved()
{
    QFETCH(quint64, size);
    QFETCH(quint64, compressed);
    QFETCH(int, percent);
    QCOMPARE(ZipRules::percentSaved(size, compressed), percent);
}

// Rows for turning an entry name into a path below the target folder. The folders flag keeps the
// directory part, the underscore flag replaces spaces.
void tst_ZipExtraction::safeRelativePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folders");
    QTest::addColumn<bool>("underscore");
    QTest::addColumn<QString>("expected"); // empty: refused

    QTest::newRow("plain") << "a/b.txt" << true << false << "a/b.txt";
    QTest::newRow("dots removed") << "./a/./b.txt" << true << false << "a/b.txt";
    QTest::newRow("backslashes are separators") << "a\\b.txt" << true << false << "a/b.txt";
    QTest::newRow("leading dot-dot") << "../moo" << true << false << "";
    QTest::newRow("inner dot-dot") << "tmp/../../moo" << true << false << "";
    // Backslashes must become separators before the search for dot-dot; otherwise this name would
    // look like one harmless component.
    QTest::newRow("dot-dot with backslashes") << "a\\..\\..\\moo" << true << false << "";
    // Junking folders would leave just "moo", yet the name is still refused: the check looks at
    // the whole name, not at what remains of it.
    QTest::newRow("dot-dot even without folders") << "../moo" << false << false << "";
    QTest::newRow("absolute") << "/tmp/moo" << true << false << "";
    QTest::newRow("double slash") << "//tmp/moo" << true << false << "";
    QTest::newRow("drive letter") << "C:/Windows/moo" << true << false << "";
    // On Windows this form means a path relative to the current folder of drive C, so a drive
    // letter is refused even with no slash after it.
    QTest::newRow("drive letter without slash") << "c:moo" << true << false << "";
    QTest::newRow("junk folders") << "a/b/c.txt" << false << false << "c.txt";
    QTest::newRow("spaces") << "my dir/a file.txt" << true << true << "my_dir/a_file.txt";
    // Only a component that is exactly two dots climbs up. Dots at the start or in the middle of a
    // longer name are ordinary characters and stay.
    QTest::newRow("dot-dot inside a name is fine") << "a/..b/c..txt" << true << false << "a/..b/c..txt";
}

void tst_ZipExtraction::safeRelativePath()
{
    QFETCH(QString, name);
    QFETCH(bool, folders);
    QFETCH(bool, underscore);
    QFETCH(QString, expected);
    std::string reason;
    const std::string result = ZipExtractor::safeRelativePath(name.toStdString(), folders, underscore, &reason);
    QCOMPARE(QString::fromStdString(result), expected);
    // The reason must be filled exactly when the path is refused: an accepted name with a reason
    // fails here, and so does a refusal without one.
    QCOMPARE(reason.empty(), !expected.isEmpty());
}

// Rows of archives that try to write outside the target, by absolute names, by dot-dot or through
// symbolic links, with the list of what may still come out. Folders in the list end in a slash.
void tst_ZipExtraction::unsafeArchivesStayInside_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QStringList>("expectedInside"); // what lands in the target folder

    auto file = [](const QString& name) { return readFile(testData(name)); };
    QTest::newRow("absolute /tmp/moo") << file("traversal/absolute1.zip") << QStringList();
    QTest::newRow("absolute //tmp/moo") << file("traversal/absolute2.zip") << QStringList();
    QTest::newRow("../moo") << file("traversal/relative0.zip") << QStringList();
    QTest::newRow("tmp/../../moo") << file("traversal/relative2.zip") << QStringList();
    // The link entry is skipped, so the file entry that follows creates a plain file "moo" in the
    // target instead of writing through the link.
    QTest::newRow("file symlink then file") << file("traversal/symlink.zip") << QStringList{"moo"};
    // With the link refused, "tmp" becomes a real folder inside the target and the file lands
    // there, not where the link pointed.
    QTest::newRow("folder symlink then file") << file("traversal/dirsymlink.zip") << QStringList{"tmp/", "tmp/moo"};
    QTest::newRow("two folder symlinks A") << file("traversal/dirsymlink2a.zip") << QStringList{"par/", "par/moo"};
    QTest::newRow("two folder symlinks B") << file("traversal/dirsymlink2b.zip") << QStringList{"par/", "par/moo"};
    QTest::newRow("zip-slip") << file("recursiveextractor/zip-slip.zip") << QStringList{"good.txt"};
    QTest::newRow("zip-slip windows") << file("recursiveextractor/zip-slip-win.zip") << QStringList{"good.txt"};
    // Good entries stand first and last, so the row also shows that extraction goes on after a
    // refusal. The fifth value of "link" is its Unix mode: 0120000 marks a symbolic link, whose
    // data "/tmp" is the place it points to.
    QTest::newRow("generated mix") << storedZip({{"good.txt", "ok"},
                                                 {"../evil.txt", "x"},
                                                 {"a/../../evil2.txt", "x"},
                                                 {"/tmp/evil3.txt", "x"},
                                                 {"C:\\evil4.txt", "x"},
                                                 {"..\\evil5.txt", "x"},
                                                 {"link", "/tmp", std::nullopt, std::nullopt, 0120777},
                                                 {"sub/fine.txt", "ok"}})
                                   << QStringList{"good.txt", "sub/", "sub/fine.txt"};
}

// Extracts into a folder two levels below a private temporary folder, so that a path climbing one
// or two levels still lands where the tree comparison sees it.
void tst_ZipExtraction::unsafeArchivesStayInside()
{
    QFETCH(QByteArray, archive);
    QFETCH(QStringList, expectedInside);
    // A row without archive bytes would exercise none of the refusals, so it fails here at once.
    QVERIFY(!archive.isEmpty());
    QTemporaryDir world;
    const QString zipPath = world.filePath("archive.zip");
    QVERIFY(writeFile(zipPath, archive));
    const QString target = world.filePath("out/target");
    // A "/tmp/moo" left by something else must not fail the test, so its absence is only demanded
    // afterwards if it was absent before.
    const bool mooExisted = QFileInfo::exists("/tmp/moo");

    const int result = R::unzip(zipPath, target, [](infozip::DCL& d) { d.noflag = 1; });

    QVERIFY2(result != infozip::PK_OK, "refused entries make the run report a problem");
    QVERIFY(R::lines.filter("skipped").size() >= 1);
    // The whole temporary folder is compared, not just the target: these three paths belong there
    // in each row, and anything beyond them and the row's own list is an escape.
    QStringList expectedTree{"archive.zip", "out/", "out/target/"};
    for (const QString& inside : expectedInside)
        expectedTree.append("out/target/" + inside);
    // The comparison is by position, and the list built here is in the order of the rows' entries,
    // so it has to be sorted first.
    expectedTree.sort();
    QCOMPARE(tree(world.path()), expectedTree);
    if (!mooExisted)
        QVERIFY(!QFileInfo::exists("/tmp/moo"));
    QVERIFY(!QFileInfo::exists(world.filePath("out/evil.txt")));
}

// The bomb is refused as a whole: the run ends with an error and leaves nothing in the target,
// rather than stopping once much has been written.
void tst_ZipExtraction::zipBombEndsWithError()
{
    QTemporaryDir world;
    const QString target = world.filePath("target");
    const int result = R::unzip(testData("recursiveextractor/zbsm.zip"), target, [](infozip::DCL& d) { d.noflag = 1; });
    QCOMPARE(result, int(infozip::PK_BADERR));
    QVERIFY(R::lines.join('\n').contains("zip bomb"));
    QVERIFY(tree(target).isEmpty());

    // Testing it does not run through the overlapping data either.
    R::reset();
    // Test mode needs no target, hence the empty path, but it would have to unpack the data just
    // as extraction does, so the same refusal is expected.
    QCOMPARE(R::unzip(testData("recursiveextractor/zbsm.zip"), QString(), [](infozip::DCL& d) { d.ntflag = 1; }),
             int(infozip::PK_BADERR));
    // Listing is harmless and still works.
    QVERIFY(R::list(testData("recursiveextractor/zbsm.zip")).size() > 100);
}

void tst_ZipExtraction::badEntriesLeaveNoFile_data()
{
    // Entry can be a column type, and be fetched again in the test, because of the metatype
    // declaration at the top.
    QTest::addColumn<ZipFixtures::Entry>("bad");
    QTest::addColumn<QString>("message");

    // Ten bytes of data with a declared size of 4. The third value of an entry is its declared
    // size and the fourth its declared CRC; leaving one out as nullopt keeps the true value.
    ZipFixtures::Entry longer{"bad.txt", "0123456789", 4u};
    QTest::newRow("data larger than declared") << longer << "larger than its declared size";
    ZipFixtures::Entry crc{"bad.txt", "0123456789", std::nullopt, 0x12345678u};
    QTest::newRow("CRC mismatch") << crc << "bad CRC";
    ZipFixtures::Entry shorter{"bad.txt", "0123456789", 400u};
    QTest::newRow("data shorter than declared") << shorter << "shorter than its declared size";
}

// Places the bad entry between two good ones and runs twice, first into a target without the file
// and then over an existing one. Both times the result is PK_ERR, and the entries around the bad
// one are still extracted.
void tst_ZipExtraction::badEntriesLeaveNoFile()
{
    QFETCH(ZipFixtures::Entry, bad);
    QFETCH(QString, message);
    QTemporaryDir world;
    const QString zipPath = world.filePath("a.zip");
    QVERIFY(writeFile(zipPath, storedZip({{"first.txt", "one"}, bad, {"last.txt", "three"}})));
    const QString target = world.filePath("t");

    QCOMPARE(R::unzip(zipPath, target), int(infozip::PK_ERR));
    QVERIFY2(R::lines.join('\n').contains(message), qPrintable(R::lines.join('\n')));
    // The bad entry leaves neither its file nor a temporary one; the others are whole.
    QCOMPARE(tree(target), (QStringList{"first.txt", "last.txt"}));
    QCOMPARE(readFile(target + "/last.txt"), QByteArray("three"));

    // An existing file of that name stays as it was.
    QVERIFY(writeFile(target + "/bad.txt", "keep me"));
    R::reset();
    // Overwriting is switched on, so the old file survives because the new data failed its checks,
    // not because replacing was forbidden. The existing file may only be replaced once the new
    // data has proved good.
    QCOMPARE(R::unzip(zipPath, target, [](infozip::DCL& d) { d.noflag = 1; }), int(infozip::PK_ERR));
    QCOMPARE(readFile(target + "/bad.txt"), QByteArray("keep me"));
    QCOMPARE(tree(target), (QStringList{"bad.txt", "first.txt", "last.txt"}));
}

// Rows of scripted answers to the replace question. They fix the meaning of the codes: 100 keeps
// this file, 102 replaces it, 103 replaces it and all later ones, 104 keeps it and all later ones.
// The last column counts how often the question was asked.
void tst_ZipExtraction::replaceAnswers_data()
{
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QList<int>>("replies");
    QTest::addColumn<QString>("replaced"); // which of a, b, c got the archive's content
    QTest::addColumn<int>("questions");

    QTest::newRow("102 each time") << true << false << QList<int>{102, 102, 102} << "abc" << 3;
    QTest::newRow("100 102 100") << true << false << QList<int>{100, 102, 100} << "b" << 3;
    QTest::newRow("103 replaces every later one") << true << false << QList<int>{103} << "abc" << 1;
    QTest::newRow("104 replaces none") << true << false << QList<int>{104} << "" << 1;
    QTest::newRow("102 then 104") << true << false << QList<int>{102, 104} << "a" << 2;
    // "a" is kept by 100, then 103 for "b" also settles "c" without a third question.
    QTest::newRow("100 then 103") << true << false << QList<int>{100, 103} << "bc" << 2;
    // An unknown code counts as a no for that one file only, so the question comes again for the
    // next: three questions, nothing replaced.
    QTest::newRow("unknown answer keeps the file") << true << false << QList<int>{101, 0, 7} << "" << 3;
    QTest::newRow("prompt wins over overwrite") << true << true << QList<int>{100, 100, 102} << "c" << 3;
    QTest::newRow("overwrite without asking") << false << true << QList<int>{} << "abc" << 0;
    QTest::newRow("neither: existing files stay") << false << false << QList<int>{} << "" << 0;
}

void tst_ZipExtraction::replaceAnswers()
{
    QFETCH(bool, prompt);
    QFETCH(bool, overwrite);
    QFETCH(QList<int>, replies);
    QFETCH(QString, replaced);
    QFETCH(int, questions);
    QTemporaryDir world;
    const QString zipPath = world.filePath("a.zip");
    // "new.txt" sits between the existing files to show that a file not there yet raises no
    // question and uses up no reply, even after an answer that covers all later files.
    QVERIFY(writeFile(zipPath, storedZip({{"a", "new"}, {"b", "new"}, {"new.txt", "fresh"}, {"c", "new"}})));
    const QString target = world.filePath("t");
    for (const char* name : {"a", "b", "c"})
        QVERIFY(writeFile(target + '/' + name, "old"));
    // Set after the reset in init and before the run, since the callback takes its answers from
    // this list.
    R::replies = replies;

    const int result = R::unzip(zipPath, target, [&](infozip::DCL& d) {
        d.PromptToOverwrite = prompt ? 1 : 0;
        d.noflag = overwrite ? 1 : 0;
    });

    QCOMPARE(result, int(infozip::PK_OK));
    QCOMPARE(R::replaceAsked.size(), questions);
    // The callback gets the full path on disk, not the name inside the archive.
    if (questions > 0)
        QCOMPARE(R::replaceAsked.first(), target + "/a");
    // The column is used as a set of letters: with "bc", files b and c must hold "new" and a must
    // still hold "old".
    for (const char* name : {"a", "b", "c"})
        QCOMPARE(readFile(target + '/' + name), QByteArray(replaced.contains(QLatin1String(name)) ? "new" : "old"));
    QCOMPARE(readFile(target + "/new.txt"), QByteArray("fresh")); // files not there yet are always written
    QCOMPARE(tree(target).size(), 4);                             // no temporary files left
}

void tst_ZipExtraction::newerAndFreshen_data()
{
    QTest::addColumn<bool>("onlyNewer");
    QTest::addColumn<bool>("freshen");
    QTest::addColumn<QString>("expectOlder"); // content afterwards of a file older than the entry
    QTest::addColumn<QString>("expectNewer"); // of a file newer than the entry
    QTest::addColumn<bool>("missingCreated");

    QTest::newRow("extract only newer") << true << false << "archive"
                                        << "mine" << true;
    QTest::newRow("freshen") << false << true << "archive"
                             << "mine" << false;
    // With both options off the time of the existing file plays no part, so even the newer one is
    // replaced.
    QTest::newRow("plain overwrite") << false << false << "archive"
                                     << "archive" << true;
}

// Puts one file a day before the entry time and one a minute after it, and leaves a third missing.
// The two options treat the existing files alike and differ only in the missing one: freshen does
// not create it.
void tst_ZipExtraction::newerAndFreshen()
{
    QFETCH(bool, onlyNewer);
    QFETCH(bool, freshen);
    QFETCH(QString, expectOlder);
    QFETCH(QString, expectNewer);
    QFETCH(bool, missingCreated);
    QTemporaryDir world;
    const QString zipPath = world.filePath("a.zip");
    QVERIFY(writeFile(zipPath, storedZip({{"older", "archive"}, {"newer", "archive"}, {"missing", "archive"}})));
    const QString target = world.filePath("t");
    QVERIFY(writeFile(target + "/older", "mine"));
    QVERIFY(writeFile(target + "/newer", "mine"));
    setMtime(target + "/older", kEntryTime.addDays(-1));
    setMtime(target + "/newer", kEntryTime.addSecs(60));

    QCOMPARE(R::unzip(zipPath, target,
                      [&](infozip::DCL& d) {
                          d.ExtractOnlyNewer = onlyNewer;
                          d.nfflag = freshen;
                          // Overwriting is allowed in each row, so a file that keeps "mine" was
                          // spared by the time comparison and not by the replace rule.
                          d.noflag = 1;
                      }),
             int(infozip::PK_OK));
    QCOMPARE(QString::fromLatin1(readFile(target + "/older")), expectOlder);
    QCOMPARE(QString::fromLatin1(readFile(target + "/newer")), expectNewer);
    QCOMPARE(QFileInfo::exists(target + "/missing"), missingCreated);
    // A replaced file must carry the time of its entry, not the time of extraction; a later run
    // with either option depends on that for its comparison.
    if (expectOlder == "archive")
        QCOMPARE(QFileInfo(target + "/older").lastModified(), kEntryTime);
}

// Rows for keeping or junking folders and for underscores in place of spaces. Expected lists are
// in the sorted order that the tree comparison needs.
void tst_ZipExtraction::folderNamesAndSpaces_data()
{
    QTest::addColumn<bool>("folders");
    QTest::addColumn<bool>("underscore");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("folders kept") << true << false
                                  << QStringList{"my dir/", "my dir/a b.txt", "top.txt", "x/", "x/y/", "x/y/z.txt"};
    // The entry "x/" consists only of a folder, so with folders junked nothing is left of it.
    QTest::newRow("folders junked") << false << false << QStringList{"a b.txt", "top.txt", "z.txt"};
    QTest::newRow("spaces to underscores")
        << true << true << QStringList{"my_dir/", "my_dir/a_b.txt", "top.txt", "x/", "x/y/", "x/y/z.txt"};
}

void tst_ZipExtraction::folderNamesAndSpaces()
{
    QFETCH(bool, folders);
    QFETCH(bool, underscore);
    QFETCH(QStringList, expected);
    QTemporaryDir world;
    const QString zipPath = world.filePath("a.zip");
    // "x/" has an entry of its own, while "x/y/" and "my dir/" appear only inside file names, so
    // the extractor has to create those from the path.
    QVERIFY(
        writeFile(zipPath, storedZip({{"x/", ""}, {"x/y/z.txt", "z"}, {"my dir/a b.txt", "ab"}, {"top.txt", "t"}})));
    const QString target = world.filePath("t");
    QCOMPARE(R::unzip(zipPath, target,
                      [&](infozip::DCL& d) {
                          // A set ndflag keeps the folders; a cleared one junks them.
                          d.ndflag = folders;
                          d.SpaceToUnderscore = underscore;
                      }),
             int(infozip::PK_OK));
    QCOMPARE(tree(target), expected);
}

void tst_ZipExtraction::testModeWritesNothing()
{
    QTemporaryDir world;
    const QString good = world.filePath("good.zip");
    QVERIFY(writeFile(good, storedZip({{"a/b.txt", "hello"}, {"c.txt", "world"}})));
    const QString target = world.filePath("t");
    QCOMPARE(R::unzip(good, target, [](infozip::DCL& d) { d.ntflag = 1; }), int(infozip::PK_OK));
    // Even the target folder itself must not be created by testing.
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(R::lines.contains("    testing: a/b.txt   OK"));
    QVERIFY(R::lines.contains("No errors detected in compressed data of " + good + "."));

    R::reset();
    const QString bad = world.filePath("bad.zip");
    // The declared CRC of 1 is not that of "hello", so test mode has to report the damage through
    // both the result and the closing line.
    QVERIFY(writeFile(bad, storedZip({{"a.txt", "hello", std::nullopt, 1u}})));
    QCOMPARE(R::unzip(bad, target, [](infozip::DCL& d) { d.ntflag = 1; }), int(infozip::PK_ERR));
    QVERIFY(R::lines.contains("At least one error was detected in " + bad + "."));
}

// Rows for choosing entries by name. The result is 0 when each name matched something, 1 when only
// some did and 11 when none did.
void tst_ZipExtraction::includeNamesAndCase_data()
{
    QTest::addColumn<QStringList>("includes");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("result");

    QTest::newRow("exact name") << QStringList{"dir/Read Me.TXT"} << true << QStringList{"dir/", "dir/Read Me.TXT"}
                                << 0;
    QTest::newRow("wrong case, sensitive") << QStringList{"dir/read me.txt"} << true << QStringList{} << 11;
    QTest::newRow("wrong case, insensitive")
        << QStringList{"dir/read me.txt"} << false << QStringList{"dir/", "dir/Read Me.TXT"} << 0;
    // Patterns are understood as well as exact names: "*.c" takes a.c and leaves b.h.
    QTest::newRow("pattern") << QStringList{"*.c"} << true << QStringList{"a.c"} << 0;
    QTest::newRow("one of two unmatched") << QStringList{"a.c", "nothing"} << true << QStringList{"a.c"} << 1;
    QTest::newRow("no names: everything")
        << QStringList{} << true << QStringList{"a.c", "b.h", "dir/", "dir/Read Me.TXT"} << 0;
}

void tst_ZipExtraction::includeNamesAndCase()
{
    QFETCH(QStringList, includes);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, expected);
    QFETCH(int, result);
    QTemporaryDir world;
    const QString zipPath = world.filePath("a.zip");
    QVERIFY(writeFile(zipPath, storedZip({{"a.c", "1"}, {"b.h", "2"}, {"dir/Read Me.TXT", "3"}})));
    const QString target = world.filePath("t");
    // The names go in as the last argument, after the lambda. Folders are kept here without
    // setting ndflag, which is why "dir/" shows up beside the file.
    QCOMPARE(R::unzip(
                 zipPath, target, [&](infozip::DCL& d) { d.C_flag = caseSensitive; }, includes),
             result);
    QCOMPARE(tree(target), expected);
}

void tst_ZipExtraction::textConversion()
{
    QTemporaryDir world;
    const QString zipPath = world.filePath("a.zip");
    // The length is given because the data holds a zero byte, where a plain C string would end. It
    // also holds CR LF pairs, so a conversion applied to binary data would show as missing bytes.
    const QByteArray binary("\x01\x02\r\n\x00\r\n", 7);
    QVERIFY(writeFile(zipPath, storedZip({{"dos.txt", "one\r\ntwo\r\n"}, {"blob.bin", binary}})));
    const QString target = world.filePath("t");
    QCOMPARE(R::unzip(zipPath, target, [](infozip::DCL& d) { d.naflag = 1; }), int(infozip::PK_OK));
    QCOMPARE(readFile(target + "/dos.txt"), QByteArray("one\ntwo\n"));
    QCOMPARE(readFile(target + "/blob.bin"), binary);

    const QString plain = world.filePath("plain");
    // Without naflag the same text keeps its CR LF line ends, so the change above comes from the
    // option alone.
    QCOMPARE(R::unzip(zipPath, plain), int(infozip::PK_OK));
    QCOMPARE(readFile(plain + "/dos.txt"), QByteArray("one\r\ntwo\r\n"));
}

// With ncflag the contents go to the print callback instead of to disk. The recorded data must be
// the entries' bytes in archive order with nothing between them, and no target folder may appear.
void tst_ZipExtraction::dataToPrintCallback()
{
    QTemporaryDir world;
    const QString zipPath = world.filePath("a.zip");
    const QByteArray big(3000, 'x');
    QVERIFY(writeFile(zipPath, storedZip({{"a.txt", "hello "}, {"b.txt", big}})));
    QCOMPARE(R::unzip(zipPath, world.filePath("t"),
                      [](infozip::DCL& d) {
                          d.ncflag = 1;
                          d.fQuiet = 2;
                      }),
             int(infozip::PK_OK));
    QCOMPARE(R::printedData, "hello " + big);
    QVERIFY(!QFileInfo::exists(world.filePath("t")));
}

// Checks the values reported for a listed entry. The folder entry is listed too and comes first,
// so the file is at index 1.
void tst_ZipExtraction::listingValues()
{
    QTemporaryDir world;
    const QString zipPath = world.filePath("a.zip");
    QVERIFY(writeFile(zipPath, storedZip({{"dir/", ""}, {"dir/file.txt", "hello"}}, "a comment")));
    const auto listed = R::list(zipPath);
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed[1].name, QString("dir/file.txt"));
    QCOMPARE(listed[1].size, 5ul);
    // A stored entry is not compressed, so its packed size equals its size. The number expected as
    // CRC below is the CRC-32 of "hello".
    QCOMPARE(listed[1].packed, 5ul);
    QCOMPARE(listed[1].method, QString("Stored"));
    QCOMPARE(listed[1].crc, 0x3610a686u);
    QCOMPARE(listed[1].date, kEntryTime);
    QVERIFY(!listed[1].encrypted);
    QVERIFY(R::lines.isEmpty()); // listing says nothing through print

    R::reset();
    // The archive comment is only asked for here, in a second run with its own flags; the listing
    // before must have printed nothing.
    R::unzip(zipPath, QString(), [](infozip::DCL& d) {
        d.nvflag = 1;
        d.nzflag = 1;
    });
    QVERIFY(R::lines.contains("a comment"));
}

// The service callback can stop the run. Stopping at the second call means entry 2 was announced
// but leaves no file, entry 3 is not reached, and entry 1, already finished, stays.
void tst_ZipExtraction::serviceStops()
{
    QTemporaryDir world;
    const QString zipPath = world.filePath("a.zip");
    QVERIFY(writeFile(zipPath, storedZip({{"1", "a"}, {"2", "b"}, {"3", "c"}})));
    R::stopAtService = 2;
    QCOMPARE(R::unzip(zipPath, world.filePath("t")), int(infozip::IZ_CTRLC));
    QCOMPARE(R::serviced, (QStringList{"1", "2"}));
    QCOMPARE(tree(world.filePath("t")), QStringList{"1"});
}

void tst_ZipExtraction::missingOrBrokenArchive_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<int>("result");

    QTest::newRow("missing") << QByteArray() << int(infozip::PK_NOZIP);
    QTest::newRow("not a zip") << QByteArray("just some text, no archive here") << int(infozip::PK_NOZIP);
    QByteArray cut = storedZip({{"a.txt", "hello world"}});
    // Removes ten bytes from inside the first local header. What follows moves forward, so the
    // directory offset in the end record no longer fits.
    cut.remove(5, 10);
    QTest::newRow("bytes cut out") << cut << int(infozip::PK_BADERR);
    // The directory sends the entry to an offset where no local header is.
    QByteArray moved = storedZip({{"a.txt", "hello world"}});
    // With no archive comment the end record is the last 22 bytes, and the four-byte directory
    // offset starts six bytes before the end, ahead of the two-byte comment length.
    const int directory = qFromLittleEndian<quint32>(moved.constData() + moved.size() - 6);
    // Byte 42 of a central directory header begins the offset of the entry's local header. Offset
    // 3 points into the middle of the first header, where its signature is not found.
    qToLittleEndian<quint32>(3, moved.data() + directory + 42);
    QTest::newRow("bad local header offset") << moved << int(infozip::PK_BADERR);
}

void tst_ZipExtraction::missingOrBrokenArchive()
{
    QFETCH(QByteArray, content);
    QFETCH(int, result);
    QTemporaryDir world;
    const QString zipPath = world.filePath("a.zip");
    if (!content.isEmpty())
        QVERIFY(writeFile(zipPath, content));
    QCOMPARE(R::unzip(zipPath, world.filePath("t")), result);
    // Whatever the failure, the user must be told something; a bare result code is not enough.
    QVERIFY(!R::lines.isEmpty());
    QVERIFY(tree(world.filePath("t")).isEmpty());
}

// Rows of archives with one inconsistency each, together with the words the refusal must contain,
// so that a failure for some other reason does not pass.
void tst_ZipExtraction::refusedArchivesSayWhy_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("reason");

    // Builds an entry marked as WinZip AES: flag bit 0 says encrypted and method 99 says AES, with
    // the details expected in the extra field passed in.
    auto aesEntry = [](const QByteArray& field) {
        ZipFixtures::Entry e{"a.txt", "0123456789abcdefghijklmnopqrstuvwxyz"};
        e.flags = 1;
        e.method = 99;
        e.centralExtra = field;
        return e;
    };
    // Header 0x9901, its length, then version, "AE", strength and the real method.
    const QByteArray shortField = QByteArray::fromHex("0199"
                                                      "0500"
                                                      "0200"
                                                      "4145"
                                                      "03");
    QTest::newRow("AES field too short") << zipArchive({aesEntry(shortField)})
                                         << "a.txt: malformed WinZip AES extra field";
    // This field has its full 7 bytes, but strength 9 is outside the defined range of 1 to 3.
    const QByteArray badStrength = QByteArray::fromHex("0199"
                                                       "0700"
                                                       "0200"
                                                       "4145"
                                                       "09"
                                                       "0000");
    QTest::newRow("AES strength unknown")
        << zipArchive({aesEntry(badStrength)}) << "a.txt: unsupported WinZip AES strength 9";

    // Byte e9 opens a three-byte UTF-8 sequence, but a dot follows where a continuation byte
    // belongs. Flag 0x800 claims the name is UTF-8, so the two contradict each other.
    ZipFixtures::Entry latin1{"caf\xe9.txt", "hello"};
    latin1.flags = 0x800;
    QTest::newRow("name flagged UTF-8 that is not")
        << zipArchive({{"ok.txt", "fine"}, latin1}) << "entry 2: name flagged as UTF-8 is not valid UTF-8";

    Layout locator;
    locator.bogusZip64Locator = true;
    QTest::newRow("bogus Zip64 locator") << zipArchive({{"a.txt", "hello"}}, locator)
                                         << "no Zip64 end record where its locator points";

    Layout more;
    // Two entries are held and the end record claims one more, hence the 3 in the message; the row
    // after it claims one fewer, hence 1.
    more.countDelta = 1;
    QTest::newRow("more entries counted than held")
        << zipArchive({{"a.txt", "hello"}, {"b.txt", "x"}}, more)
        << "entry count of the end record (3) differs from the central directory (2)";
    Layout fewer;
    fewer.countDelta = -1;
    QTest::newRow("fewer entries counted than held")
        << zipArchive({{"a.txt", "hello"}, {"b.txt", "x"}}, fewer)
        << "entry count of the end record (1) differs from the central directory (2)";

    QByteArray longComment = storedZip({{"a.txt", "hello"}}, "comment");
    // The end record still announces a comment of 7 bytes, but only 4 are left in the file.
    longComment.chop(3);
    QTest::newRow("comment runs past the end") << longComment << "archive comment runs past the end of the file";
}

// One damaged spot refuses the whole archive: the tree must be empty even where another entry,
// such as ok.txt, is sound.
void tst_ZipExtraction::refusedArchivesSayWhy()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, reason);
    QTemporaryDir world;
    const QString zipPath = world.filePath("a.zip");
    QVERIFY(writeFile(zipPath, archive));

    QCOMPARE(R::unzip(zipPath, world.filePath("t")), int(infozip::PK_BADERR));
    const QString said = R::lines.join('\n');
    QVERIFY2(said.contains(reason), qPrintable(said));
    // The archive is recognised as a zip, so the general message would hide the actual reason.
    QVERIFY2(!said.contains("not a zip file"), qPrintable(said));
    QVERIFY(tree(world.filePath("t")).isEmpty());

    // Listing says the same.
    R::reset();
    QVERIFY(R::list(zipPath).isEmpty());
    QVERIFY2(R::lines.join('\n').contains(reason), qPrintable(R::lines.join('\n')));
}

void tst_ZipExtraction::fuzzFindingsFailCleanly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("fails");
    QTest::newRow("AES extra field on a stored entry") << "fuzz/aes-extra-on-stored-entry.zip" << true;
    QTest::newRow("strong encryption flag") << "fuzz/strong-encryption-flag.zip" << true;
    QTest::newRow("compressed size far above size") << "fuzz/huge-negative-factor.zip" << false;
}

// Archives that listing must still read, while extraction either fails or succeeds as the row
// says, without leaving anything outside the target.
void tst_ZipExtraction::fuzzFindingsFailCleanly()
{
    QFETCH(QString, file);
    QFETCH(bool, fails);
    QTemporaryDir world;
    // Queued in case an entry asks for a password, so that the run gets as far as the data instead
    // of ending for lack of an answer.
    R::passwords = {"secret", "secret", "secret"};
    QVERIFY(!R::list(testData(file)).isEmpty());
    QCOMPARE(R::unzip(testData(file), world.filePath("t"), [](infozip::DCL& d) { d.noflag = 1; }) != infozip::PK_OK,
             fails);
    // The archive lies in the test data folder, so all that is found in the temporary folder came
    // from the extraction and must be under "t/".
    for (const QString& path : tree(world.path()))
        QVERIFY2(path.startsWith("t/"), qPrintable(path));
}

void tst_ZipExtraction::wrongPasswordWithFolders_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::newRow("wrong password") << QList<QByteArray>{"wrong", "still wrong", "no"};
    QTest::newRow("no password") << QList<QByteArray>{};
}

// Makes an encrypted archive with the library's own zip side, then extracts it with wrong answers
// or none. The result must be IZ_BADPWD although the folder entries themselves cause no failure.
void tst_ZipExtraction::wrongPasswordWithFolders()
{
    QFETCH(QList<QByteArray>, answers);
    QTemporaryDir world;
    const QString previous = QDir::currentPath();
    // The zip run is given relative names, so the current folder has to be the temporary one while
    // the archive is made.
    QDir::setCurrent(world.path());
    QVERIFY(writeFile("docs/letters/a.txt", "secret letter"));
    R::passwords = {"right", "right"};
    const int made = R::zip("enc.zip", {"docs"}, [](infozip::ZPOPT& o) {
        o.fEncrypt = 1;
        o.fRecurse = 1;
    });
    // Restored before the result is checked: a failing QCOMPARE returns at once and would leave
    // later tests in a folder that is about to be deleted.
    QDir::setCurrent(previous);
    QCOMPARE(made, 0);

    // The folders need no password, but nothing the user asked for came out.
    R::reset();
    R::passwords = answers;
    QCOMPARE(R::unzip(world.filePath("enc.zip"), world.filePath("t")), int(infozip::IZ_BADPWD));
    // Only the file is checked, not the whole tree, because its folders may well have been
    // created.
    QVERIFY(!QFileInfo::exists(world.filePath("t/docs/letters/a.txt")));
}

// The space check has to add up declared sizes without wrapping and to act before anything is
// written.
void tst_ZipExtraction::declaredSizesBeyondTheDisk()
{
    // Three small entries whose declared sizes add up to 2^64 + 1: summed without care, they claim one byte.
    const quint64 huge = std::numeric_limits<qint64>::max();
    ZipFixtures::Entry a{"a.bin", "hello"};
    a.method = 8;
    // Such a size does not fit the 32-bit field of a zip header, so it is declared through the
    // Zip64 field.
    a.zip64Size = huge;
    ZipFixtures::Entry b{"b.bin", "x"};
    b.method = 8;
    b.zip64Size = huge;
    ZipFixtures::Entry c{"c.bin", "abc"};
    c.method = 8;
    c.zip64Size = 3;
    QTemporaryDir world;
    const QString zipPath = world.filePath("bomb.zip");
    QVERIFY(writeFile(zipPath, zipArchive({a, b, c})));

    QCOMPARE(R::unzip(zipPath, world.filePath("t")), int(infozip::PK_DISK));
    QVERIFY2(R::lines.join('\n').contains("not enough disk space"), qPrintable(R::lines.join('\n')));
    QVERIFY(tree(world.filePath("t")).isEmpty());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ZipExtraction)
#include "tst_ZipExtraction.moc"
