// cUnzip and mUnzip: the entry table, extraction by selection, the events.
#include "ZipFixtures.h"

#include "archive/engine/cUnzip.h"
#include "archive/engine/cZip.h"
#include "archive/engine/mUnzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ZipFixtures;

// Exercises cUnzip from listing to extraction on small archives built for each test. The usual
// path is setZipFile, then Directory to fill the entry table, then a selection and unzip, with
// lambdas answering the events on the way. Some tests call the mUnzip callbacks directly instead;
// these find their object through the global mUnzip::UnzipObject, which the test has to set first
// and clear afterwards. Extracted folders are compared as whole trees, so surplus files count as
// failures too.
class tst_cUnzip : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so no row sees files that an earlier one extracted.
    void init();

    void listing();
    void listingTwiceWithoutResetting();
    void listDate_data();
    void listDate();
    void entryTimes_data();
    void entryTimes();
    void splitEntryPath_data();
    void splitEntryPath();
    void extractSelection_data();
    void extractSelection();
    void overwritePrompt();
    void passwordCutTo254();
    void tooManyIncludeNames();
    void manySelectedEntries_data();
    void manySelectedEntries();
    void selectedNamesAreNotPatterns_data();
    void selectedNamesAreNotPatterns();

private:
    // Replaced by init, which removes the previous folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_world;
    // Lies inside m_world. Tests may overwrite the file or point this at another one, since init
    // sets up both again.
    QString m_archive;
};

void tst_cUnzip::init()
{
    m_world = std::make_unique<QTemporaryDir>();
    m_archive = m_world->filePath("a.zip");
    // Three files and one folder entry. The tests below rely on this order: without the folder,
    // top.txt is 1, a/b/c.txt is 2 and notes is 3.
    QVERIFY(writeFile(m_archive, storedZip({{"top.txt", "top"}, {"a/", ""}, {"a/b/c.txt", "deep"}, {"notes", "n"}})));
}

void tst_cUnzip::listing()
{
    cUnzip u;
    u.setZipFile(m_archive);
    QVERIFY(u.Directory());
    QCOMPARE(u.FileCount(), 3); // the folder entry adds nothing
    QCOMPARE(u.FileName(2).value(), QString("c.txt"));
    // FileDirectory uses backslashes, while IncludeName keeps the spelling of the archive with
    // forward slashes.
    QCOMPARE(u.FileDirectory(2).value(), QString("a\\b"));
    QCOMPARE(u.IncludeName(2).value(), QString("a/b/c.txt"));
    QCOMPARE(u.FileSize(2).value(), 4LL);
    QCOMPARE(u.FileCompressionMethod(2).value(), QString("Stored"));
    QCOMPARE(u.FileCRC(1).value(), 0x1ed91fcau); // CRC-32 of "top"
    QCOMPARE(u.FileDate(1).value(), QDateTime(QDate(2020, 6, 15), QTime(12, 30)));
    QVERIFY(!u.FileEncrypted(1).value());
    // Entries start out selected, so a caller has to deselect what it does not want.
    QVERIFY(u.FileSelected(3).value());
    // Listing leaves this flag at 1; extractSelection checks that extraction puts it back to 0.
    QCOMPARE(u.dcl().nvflag, 1);
    // The table counts from 1, so 0 and 4 are the nearest indexes outside its three entries.
    // Reading reports error 9, and setting fails as well.
    for (int outside : {0, 4}) {
        QVERIFY(!u.FileName(outside));
        QCOMPARE(u.FileName(outside).error().number, 9);
        QVERIFY(!u.setFileSelected(outside, false));
    }
}

// Directory appends to the table: two calls give 3 + 3 = 6 entries. Only setZipFile empties it,
// even when the path is the same as before.
void tst_cUnzip::listingTwiceWithoutResetting()
{
    cUnzip u;
    u.setZipFile(m_archive);
    QVERIFY(u.Directory());
    QVERIFY(u.Directory());
    QCOMPARE(u.FileCount(), 6);
    u.setZipFile(m_archive);
    QCOMPARE(u.FileCount(), 0);
}

void tst_cUnzip::listDate_data()
{
    QTest::addColumn<unsigned>("year");
    QTest::addColumn<int>("expected");
    // Two-digit years turn over at 30: 0 to 29 belong to 2000 and later, 30 to 99 to the 1900s.
    // The rows sit on both sides of that edge, and a year with four digits is taken as it is.
    QTest::newRow("0") << 0u << 2000;
    QTest::newRow("29") << 29u << 2029;
    QTest::newRow("30") << 30u << 1930;
    QTest::newRow("99") << 99u << 1999;
    QTest::newRow("four digits") << 2024u << 2024;
}

void tst_cUnzip::listDate()
{
    QFETCH(unsigned, year);
    QFETCH(int, expected);
    cUnzip u;
    // The callback has no object parameter and fills the table of whatever this global points to.
    mUnzip::UnzipObject = &u;
    // The second number, 40, comes back as the size and the third, 60, as the ratio. The packed
    // size is worked out from these two as 60 x 40 / 100 = 24, not taken from the first number.
    // The name ends at its NUL, so "junk" must not show up.
    mUnzip::UnzipListCallback(100, 40, 60, 7, 4, year, 13, 45, ' ', "x/y.txt\0junk", "Defl:N", 0xabcdef01ul, 'E');
    // Cleared before the first comparison, since a failing one returns early and would leave the
    // pointer aimed at a destroyed local object.
    mUnzip::UnzipObject = nullptr;
    QCOMPARE(u.FileCount(), 1);
    QCOMPARE(u.FileDate(1).value(), QDateTime(QDate(expected, 7, 4), QTime(13, 45)));
    QCOMPARE(u.FileSize(1).value(), 40LL);
    QCOMPARE(u.FileCompressionRatio(1).value(), 60);
    QCOMPARE(u.FilePackedSize(1).value(), 24LL); // factor x size / 100
    QVERIFY(u.FileEncrypted(1).value());
    QCOMPARE(u.FileName(1).value(), QString("y.txt"));
}

void tst_cUnzip::splitEntryPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("nested") << "a/b/c.txt"
                            << "a\\b"
                            << "c.txt";
    QTest::newRow("top") << "c.txt"
                         << ""
                         << "c.txt";
    QTest::newRow("leading slash") << "/c.txt"
                                   << ""
                                   << "c.txt";
    QTest::newRow("folder entry") << "a/b/"
                                  << "a\\b"
                                  << "";
}

// The path is divided at its last slash: what follows is the name, what precedes it is the folder
// with backslashes. A leading slash leaves the folder empty, and a trailing one leaves the name
// empty.
void tst_cUnzip::splitEntryPath()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QString f;
    QString n;
    mUnzip::SplitEntryPath(path, f, n);
    QCOMPARE(f, folder);
    QCOMPARE(n, name);
}

void tst_cUnzip::extractSelection_data()
{
    QTest::addColumn<QList<bool>>("selection");
    QTest::addColumn<QStringList>("expected");
    // The second entry is a/b/c.txt. Its parent folders are expected too, although no folder was
    // selected.
    QTest::newRow("one selected") << QList<bool>{false, true, false} << QStringList{"a/", "a/b/", "a/b/c.txt"};
    QTest::newRow("all selected") << QList<bool>{true, true, true}
                                  << QStringList{"a/", "a/b/", "a/b/c.txt", "notes", "top.txt"};
    // An empty selection means no restriction, so it gives the same tree as selecting all entries.
    QTest::newRow("none selected: everything")
        << QList<bool>{false, false, false} << QStringList{"a/", "a/b/", "a/b/c.txt", "notes", "top.txt"};
}

void tst_cUnzip::extractSelection()
{
    QFETCH(QList<bool>, selection);
    QFETCH(QStringList, expected);
    cUnzip u;
    u.setZipFile(m_archive);
    QVERIFY(u.Directory());
    for (int i = 0; i < selection.size(); ++i)
        QVERIFY(u.setFileSelected(i + 1, selection[i]));
    // The expected trees keep the folders of the archive, so folder names have to be on.
    u.setUseFolderNames(true);
    u.setUnzipFolder(m_world->filePath("out"));
    QStringList progress;
    connect(&u, &cUnzip::Progress, this, [&](int, const QString& message) { progress.append(message); });
    QCOMPARE(u.unzip().value(), false); // false: the library reported success
    QCOMPARE(tree(m_world->filePath("out")), expected);
    // Directory had set this to 1 for listing. Left that way, the run would list the archive again
    // instead of writing files.
    QCOMPARE(u.dcl().nvflag, 0);
    // Progress passes on the library's own line, with its leading space and the path in forward
    // slashes.
    if (expected.contains("a/b/c.txt"))
        QVERIFY(progress.contains(" extracting: " + m_world->filePath("out") + "/a/b/c.txt"));
}

// Two of the three files exist beforehand, so two questions are expected. Each arrives with its
// answer preset to 100, which keeps the old file; the handler changes it to 102 for top.txt, which
// replaces it.
void tst_cUnzip::overwritePrompt()
{
    cUnzip u;
    u.setZipFile(m_archive);
    QVERIFY(u.Directory());
    const QString out = m_world->filePath("out");
    QVERIFY(writeFile(out + "/top.txt", "old"));
    QVERIFY(writeFile(out + "/notes", "old"));
    u.setUnzipFolder(out);
    u.setPromptToOverwrite(true);
    QStringList asked;
    connect(&u, &cUnzip::OverWritePrompt, this, [&](const QString& file, int& response) {
        QCOMPARE(response, 100);
        asked.append(file);
        response = file.endsWith("top.txt") ? 102 : 100;
    });
    QCOMPARE(u.unzip().value(), false);
    QCOMPARE(asked.size(), 2);
    // The event reports the path with backslashes, unlike the Progress line.
    QCOMPARE(asked.first(), QString(out + "/top.txt").replace('/', '\\'));
    QCOMPARE(readFile(out + "/top.txt"), QByteArray("top"));
    QCOMPARE(readFile(out + "/notes"), QByteArray("old"));
}

void tst_cUnzip::passwordCutTo254()
{
    cUnzip u;
    mUnzip::UnzipObject = &u;
    // The flag is global and outlives a single cUnzip. If it were still set, the callback would
    // refuse without asking.
    mUnzip::UnzipCancelled = false;
    connect(&u, &cUnzip::PasswordRequest, this, [](QString& password, bool&) { password = QString(300, 'k'); });
    char buffer[infozip::kPasswordBufferSize];
    QCOMPARE(mUnzip::UnzipPasswordCallback(buffer, sizeof buffer, "", ""), 0);
    QCOMPARE(QByteArray(buffer).size(), 254);
    // The length given by the caller limits the password as well: 10 bytes leave room for 9
    // characters and the closing NUL.
    char small[10];
    QCOMPARE(mUnzip::UnzipPasswordCallback(small, sizeof small, "", ""), 0);
    QCOMPARE(QByteArray(small), QByteArray(9, 'k'));

    // Cancelled once: every later request of the run is refused without asking.
    disconnect(&u, &cUnzip::PasswordRequest, this, nullptr);
    int asked = 0;
    // The return value 0 meant that a password was delivered; 1 means refused. Two calls follow
    // but the counter must stop at 1, which shows that the second was answered from the remembered
    // cancellation.
    connect(&u, &cUnzip::PasswordRequest, this, [&](QString&, bool& cancel) {
        ++asked;
        cancel = true;
    });
    QCOMPARE(mUnzip::UnzipPasswordCallback(buffer, sizeof buffer, "", ""), 1);
    QCOMPARE(mUnzip::UnzipPasswordCallback(buffer, sizeof buffer, "", ""), 1);
    mUnzip::UnzipObject = nullptr;
    QCOMPARE(asked, 1);
}

void tst_cUnzip::tooManyIncludeNames()
{
    // One library run takes 1023 names at most; cUnzip never gives it more.
    cUnzip u;
    u.setZipFile(m_archive);
    u.setUnzipFolder(m_world->filePath("out"));
    QStringList names;
    for (int i = 0; i < 1024; ++i)
        names << QString("f%1").arg(i);
    // Passes 1024 names, one above the limit, straight to the run function. It has to fail before
    // the library starts, which is why the global object must be clear and the output folder must
    // not exist afterwards.
    const Result<int> result = mUnzip::UnzipRun(u, names);
    QVERIFY(!result);
    QCOMPARE(result.error().number, 9);
    QCOMPARE(result.error().source, QString("VelmoraV2.VBUnzip"));
    QCOMPARE(result.error().description, QString("Subscript out of range"));
    QVERIFY(!mUnzip::UnzipObject);
    QVERIFY(!QFileInfo::exists(m_world->filePath("out")));
}

void tst_cUnzip::manySelectedEntries_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<int>("answer");       // to the first overwrite question; 0: no files there yet
    QTest::addColumn<QByteArray>("early"); // what f0005 holds afterwards, written in the first run
    QTest::addColumn<QByteArray>("late");  // what f1500 holds afterwards, written in a later run
    QTest::newRow("plain") << false << 0 << QByteArray("x5") << QByteArray("x1500");
    QTest::newRow("replace all") << false << int(infozip::kReplaceAll) << QByteArray("x5") << QByteArray("x1500");
    QTest::newRow("keep all") << false << int(infozip::kReplaceNone) << QByteArray("old") << QByteArray("old");
    QTest::newRow("encrypted") << true << 0 << QByteArray("x5") << QByteArray("x1500");
}

// More entries selected than one library run takes: all of them come out, with one overwrite
// question and one password question for the whole extraction.
void tst_cUnzip::manySelectedEntries()
{
    QFETCH(bool, encrypted);
    QFETCH(int, answer);
    QFETCH(QByteArray, early);
    QFETCH(QByteArray, late);
    // With f0001 deselected, 2099 names remain. At 1023 per run that takes three runs: 1023 + 1023
    // + 53.
    const int count = 2100;
    const QString files = m_world->filePath("files");
    QDir().mkpath(files);
    // Four digits keep the names in numeric order when sorted. The content has no padding, so
    // f0005 holds "x5".
    for (int i = 0; i < count; ++i)
        QVERIFY(writeFile(files + QString("/f%1").arg(i, 4, 10, QChar('0')), "x" + QByteArray::number(i)));
    m_archive = m_world->filePath("many.zip");
    // The archive is made with cZip, which also gives the encrypted row real encrypted entries.
    cZip z;
    z.setZipFile(m_archive);
    z.setBasePath(files);
    z.AddFileSpec("*");
    z.setEncrypt(encrypted);
    connect(&z, &cZip::PasswordRequest, this, [](QString& password, int, bool, bool&) { password = "pw"; });
    QVERIFY(z.zip());
    QVERIFY(z.Success());

    cUnzip u;
    u.setZipFile(m_archive);
    QVERIFY(u.Directory());
    QCOMPARE(u.FileCount(), count);
    for (int i = 1; i <= count; ++i) { // not everything: the names go to the library
        if (u.FileName(i).value() == "f0001")
            QVERIFY(u.setFileSelected(i, false));
    }
    const QString out = m_world->filePath("out");
    if (answer != 0) {
        // Of the entries in name order, f0005 is the 5th selected and f1500 the 1500th, so the two
        // conflicts fall into different runs. An answer for all files given in the first run has
        // to carry over to the later one.
        QVERIFY(writeFile(out + "/f0005", "old"));
        QVERIFY(writeFile(out + "/f1500", "old"));
    }
    u.setUnzipFolder(out);
    u.setPromptToOverwrite(true);
    int overwriteQuestions = 0;
    int passwordQuestions = 0;
    connect(&u, &cUnzip::OverWritePrompt, this, [&](const QString&, int& response) {
        ++overwriteQuestions;
        response = answer;
    });
    connect(&u, &cUnzip::PasswordRequest, this, [&](QString& password, bool&) {
        ++passwordQuestions;
        password = "pw";
    });
    const Result<bool> result = u.unzip();
    QVERIFY(result);
    QCOMPARE(*result, false);
    // The count covers files on disk, whoever wrote them, so it is 2099 in the "keep all" row too.
    QCOMPARE(tree(out).size(), count - 1);
    QVERIFY(!QFileInfo::exists(out + "/f0001"));
    QCOMPARE(readFile(out + "/f0005"), early);
    QCOMPARE(readFile(out + "/f1500"), late);
    QCOMPARE(readFile(out + "/f2099"), QByteArray("x2099"));
    QCOMPARE(overwriteQuestions, answer != 0 ? 1 : 0);
    QCOMPARE(passwordQuestions, encrypted ? 1 : 0);
    // FilesWritten adds up over all runs. With "keep all", the two old files are not written and
    // f0001 is not selected, so 2100 - 3 = 2097; otherwise it is 2099.
    QCOMPARE(u.FilesWritten(), answer == int(infozip::kReplaceNone) ? count - 3 : count - 1);
}

void tst_cUnzip::entryTimes_data()
{
    QTest::addColumn<quint16>("dosTime");
    QTest::addColumn<qint64>("extended"); // seconds since 1970 in an extended timestamp; -1: none
    QTest::addColumn<QDateTime>("expected");
    const QDate day(2020, 6, 15);
    QTest::newRow("DOS time, 2-second steps")
        << quint16((9u << 11) | (41u << 5) | 29u) << qint64(-1) << QDateTime(day, QTime(9, 41, 58));
    const QDateTime exact(day, QTime(9, 41, 59));
    // The DOS field still says 58 here while the extended timestamp says 59. The odd second shows
    // which of the two was used.
    QTest::newRow("extended timestamp") << quint16((9u << 11) | (41u << 5) | 29u) << exact.toSecsSinceEpoch() << exact;
}

// The time an entry is listed with is the one the archive holds, seconds included.
void tst_cUnzip::entryTimes()
{
    QFETCH(quint16, dosTime);
    QFETCH(qint64, extended);
    QFETCH(QDateTime, expected);
    ZipFixtures::Entry entry{"t.txt", "time"};
    entry.dosTime = dosTime;
    if (extended >= 0) {
        // 0x5455: flags (modification time present), then the time.
        const quint32 t = quint32(extended);
        // The field starts with its identifier and the length 5, both with the low byte first: one
        // byte of flags and four of time, written from the lowest byte up.
        entry.centralExtra = QByteArray::fromHex("55540500") + char(1) + char(t & 0xff) + char((t >> 8) & 0xff) +
                             char((t >> 16) & 0xff) + char(t >> 24);
    }
    QVERIFY(writeFile(m_archive, zipArchive({entry})));
    cUnzip u;
    u.setZipFile(m_archive);
    QVERIFY(u.Directory());
    QCOMPARE(u.FileDate(1).value(), expected);
    u.setUnzipFolder(m_world->filePath("out"));
    QCOMPARE(u.unzip().value(), false);
    // The extracted file has to carry the same time as the listing, not the time of extraction.
    QCOMPARE(QFileInfo(m_world->filePath("out/t.txt")).lastModified(), expected);
}

QTEST_GUILESS_MAIN(tst_cUnzip)
#include "tst_cUnzip.moc"

void tst_cUnzip::selectedNamesAreNotPatterns_data()
{
    QTest::addColumn<QString>("selected");
    // Read as patterns, a* would also match abc.txt and a.txt, a?c.txt would match abc.txt, and
    // [x].txt would match x.txt. The file system must allow these characters in file names.
    for (const char* name : {"a*", "a?c.txt", "[x].txt"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A selected entry whose name looks like a pattern brings out that entry only.
void tst_cUnzip::selectedNamesAreNotPatterns()
{
    QFETCH(QString, selected);
    // Holds each selected name together with the names it would match as a pattern, so a wrong
    // match adds a file to the tree.
    const QStringList names = {"a*", "abc.txt", "a?c.txt", "a.txt", "[x].txt", "x.txt"};
    QList<ZipFixtures::Entry> entries;
    for (const QString& name : names)
        entries.append({name.toLatin1(), "x"});
    QVERIFY(writeFile(m_archive, storedZip(entries)));
    cUnzip u;
    u.setZipFile(m_archive);
    QVERIFY(u.Directory());
    for (int i = 1; i <= u.FileCount(); ++i)
        QVERIFY(u.setFileSelected(i, *u.IncludeName(i) == selected));
    u.setUnzipFolder(m_world->filePath("out"));
    QCOMPARE(u.unzip().value(), false);
    QCOMPARE(tree(m_world->filePath("out")), QStringList{selected});
}
