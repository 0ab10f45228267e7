// The creation side of our zip library: which entries each option produces, and how.
#include "LibraryRecorder.h"
#include "ZipFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <dlfcn.h>

using namespace ZipFixtures;

// libzip's zip_delete, failing for one entry on request: the library must not count that entry
// as deleted. Defined here, it takes the place of libzip's for the library linked into this test.
static zip_int64_t g_failDeleteIndex = -1;

extern "C" int zip_delete(zip_t* archive, zip_uint64_t index)
{
    using Delete = int (*)(zip_t*, zip_uint64_t);
    // RTLD_NEXT searches only the objects after this one and so finds libzip's version. An
    // ordinary lookup by name could return this very function and recurse without end. The static
    // keeps the lookup to a single time.
    static const auto real = reinterpret_cast<Delete>(dlsym(RTLD_NEXT, "zip_delete"));
    // Real indexes start at 0, so the resting value of -1 matches none of them and each call is
    // passed on.
    if (zip_int64_t(index) == g_failDeleteIndex) {
        // The error is placed on the archive itself, where a caller reads the reason after a real
        // failure.
        zip_error_set(zip_get_error(archive), ZIP_ER_RDONLY, 0);
        return -1;
    }
    return real(archive, index);
}
using R = LibraryRecorder;

namespace {

// Names are sorted and not in archive order. `data` has a key only for entries that could be
// opened and read in full, so a missing key means unreadable while an empty value means an empty
// entry or a folder.
struct Stored
{
    QStringList names;
    QMap<QString, QByteArray> data;
    QMap<QString, int> encryption;
    QByteArray comment;
};

// What an archive holds, read with libzip itself.
Stored readArchive(const QString& path, const char* password = nullptr)
{
    Stored result;
    int error = 0;
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    // An archive that cannot be opened gives an empty result, which then fails the caller's
    // comparison of names or data.
    if (!z)
        return result;
    // Must be set before any entry is opened, because zip_fopen_index below takes no password of
    // its own.
    if (password)
        zip_set_default_password(z, password);
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        const QString name = QString::fromUtf8(st.name);
        result.names.append(name);
        result.encryption[name] = st.encryption_method;
        // With a wrong or missing password this can return null. The entry's name and encryption
        // method are already recorded by then; only its data is left out.
        if (zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0)) {
            QByteArray bytes(qsizetype(st.size), '\0');
            // A short read is treated as unreadable and not stored in part. Empty entries take the
            // other branch, since there is nothing to read but the key is still wanted.
            if (st.size > 0 && zip_fread(f, bytes.data(), st.size) == zip_int64_t(st.size))
                result.data[name] = bytes;
            else if (st.size == 0)
                result.data[name] = bytes;
            zip_fclose(f);
        }
    }
    int length = 0;
    if (const char* c = zip_get_archive_comment(z, &length, 0))
        result.comment = QByteArray(c, length);
    // Closes the archive without writing anything back.
    zip_discard(z);
    result.names.sort();
    return result;
}

// ReadWrite keeps the content, which WriteOnly would truncate. Writing a file resets its time, so
// call this after writeFile. A failed check returns from this helper alone; the test carries on
// but is marked as failed.
void setMtime(const QString& path, const QDateTime& when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// A small tree in the current folder.
void makeTree()
{
    // These 30 bytes deflate to 12, the figures that progressLines and quietAndVerbose expect.
    QVERIFY(writeFile("a.txt", "alpha alpha alpha alpha alpha\n"));
    QVERIFY(writeFile("sub/b.txt", "beta\n"));
    QVERIFY(writeFile("sub/deep/c.bas", "Sub Main\nEnd Sub\n"));
    QVERIFY(writeFile(".hidden.txt", "secret\n"));
    QVERIFY(writeFile("sub/.h2.bas", "hidden basic\n"));
    QVERIFY(QDir().mkpath("empty"));
}

} // namespace

// Each test runs with a fresh temporary folder as the current one and uses relative names
// throughout. The recorder behind R is shared by the whole process, so init clears it, and tests
// that make several runs clear it again where old lines would confuse a check.
class tst_ZipCreation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void whichEntries_data();
    void whichEntries();
    void progressLines();
    void quietAndVerbose();
    void existingArchiveKeepsEntries_data();
    void existingArchiveKeepsEntries();
    void updateAndFreshen_data();
    void updateAndFreshen();
    void deleteEntries();
    void failedDeleteLeavesArchive();
    void lineEnds_data();
    void lineEnds();
    void encryption_data();
    void encryption();
    void passwordAnswers_data();
    void passwordAnswers();
    void comment();
    void serviceStopsAndKeepsArchive();
    void nothingToDo();
    void notAZipIsLeftAlone();
    void largeFileSpills();

private:
    std::unique_ptr<QTemporaryDir> m_world;
    // The current folder belongs to the process, so it is saved in init and put back in cleanup.
    QString m_previous;
};

// The order matters: the old folder is noted before it is left, and makeTree writes relative
// paths, so it has to follow setCurrent.
void tst_ZipCreation::init()
{
    R::reset();
    m_world = std::make_unique<QTemporaryDir>();
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_world->path());
    makeTree();
}

// Leaves the temporary folder before deleting it, so the process is not left standing in a folder
// that no longer exists.
void tst_ZipCreation::cleanup()
{
    QDir::setCurrent(m_previous);
    m_world.reset();
}

// In `recurse`, 0 stays where the spec points, 1 descends into named folders, and 2 also looks for
// a pattern in the folders below. The expected lists are in sorted order because readArchive sorts
// the names.
void tst_ZipCreation::whichEntries_data()
{
    QTest::addColumn<QStringList>("specs");
    QTest::addColumn<int>("recurse");
    QTest::addColumn<bool>("junk");
    QTest::addColumn<bool>("noDirs");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("named files keep folders")
        << QStringList{"a.txt", "sub/b.txt"} << 0 << false << true << false << QStringList{"a.txt", "sub/b.txt"};
    QTest::newRow("named files, folders junked")
        << QStringList{"a.txt", "sub/b.txt"} << 0 << true << true << false << QStringList{"a.txt", "b.txt"};
    // The hidden sub/.h2.bas is missing from the list: descending into a folder skips hidden files
    // unless they are asked for.
    QTest::newRow("folder recursed with entries") << QStringList{"sub"} << 1 << false << false << false
                                                  << QStringList{"sub/", "sub/b.txt", "sub/deep/", "sub/deep/c.bas"};
    QTest::newRow("folder recursed, no folder entries")
        << QStringList{"sub"} << 1 << false << true << false << QStringList{"sub/b.txt", "sub/deep/c.bas"};
    QTest::newRow("folder recursed with hidden") << QStringList{"sub"} << 1 << false << true << true
                                                 << QStringList{"sub/.h2.bas", "sub/b.txt", "sub/deep/c.bas"};
    // Without recursion a named folder gives just its own entry and none of its content.
    QTest::newRow("folder not recursed") << QStringList{"sub"} << 0 << false << false << false << QStringList{"sub/"};
    QTest::newRow("pattern in subfolders")
        << QStringList{"*.bas"} << 2 << false << true << false << QStringList{"sub/deep/c.bas"};
    // The folders on the way to a match are stored as well, but "empty/", which holds no match, is
    // not.
    QTest::newRow("pattern in subfolders, folder entries")
        << QStringList{"*.bas"} << 2 << false << false << false << QStringList{"sub/", "sub/deep/", "sub/deep/c.bas"};
    QTest::newRow("pattern in subfolders, hidden")
        << QStringList{"*.bas"} << 2 << false << true << true << QStringList{"sub/.h2.bas", "sub/deep/c.bas"};
    // Junking strips the folder part of each name, and no folder entries appear even though they
    // are not switched off in this row.
    QTest::newRow("pattern in subfolders, junked")
        << QStringList{"*.txt", "*.bas"} << 2 << true << false << false << QStringList{"a.txt", "b.txt", "c.bas"};
    QTest::newRow("pattern here only") << QStringList{"*.txt"} << 0 << false << true << false << QStringList{"a.txt"};
    QTest::newRow("pattern here with hidden")
        << QStringList{"*.txt"} << 0 << false << true << true << QStringList{".hidden.txt", "a.txt"};
    QTest::newRow("pattern in a folder") << QStringList{"sub/*.txt"} << 0 << false << true << false
                                         << QStringList{"sub/b.txt"};
    // The hidden option filters what patterns and recursion find; a file given by its exact name
    // is stored regardless.
    QTest::newRow("named hidden file is taken")
        << QStringList{".hidden.txt"} << 0 << false << true << false << QStringList{".hidden.txt"};
    // The leading "./" is dropped, so both specs lead to one name, which is stored once instead of
    // causing an error.
    QTest::newRow("same file twice") << QStringList{"a.txt", "./a.txt"} << 0 << false << true << false
                                     << QStringList{"a.txt"};
}

void tst_ZipCreation::whichEntries()
{
    QFETCH(QStringList, specs);
    QFETCH(int, recurse);
    QFETCH(bool, junk);
    QFETCH(bool, noDirs);
    QFETCH(bool, hidden);
    QFETCH(QStringList, expected);
    QCOMPARE(R::zip("out.zip", specs,
                    [&](infozip::ZPOPT& o) {
                        o.fRecurse = recurse;
                        o.fJunkDir = junk;
                        o.fNoDirEntries = noDirs;
                        o.fSystem = hidden;
                    }),
             int(infozip::ZE_OK));
    const Stored stored = readArchive("out.zip");
    QCOMPARE(stored.names, expected);
    // Only some rows store this file under its full path, so its content is checked just for
    // those.
    if (stored.data.contains("sub/deep/c.bas"))
        QCOMPARE(stored.data["sub/deep/c.bas"], QByteArray("Sub Main\nEnd Sub\n"));
}

void tst_ZipCreation::progressLines()
{
    // 24 bytes with no repetition that deflate could use. The library must notice that packing
    // gains nothing and store them, hence "stored 0%".
    QVERIFY(writeFile("noise.bin", QByteArray::fromHex("8f1c2de95b07a6134c9e0f7d21b3e6a9c4058d7f2e61b9a0")));
    QCOMPARE(R::zip("out.zip", {"a.txt", "noise.bin", "sub"}, [](infozip::ZPOPT& o) { o.fRecurse = 1; }), 0);
    // The same figures as Info-ZIP zip 3.0 gives for this file.
    QCOMPARE(R::lines.first(), QString("  adding: a.txt (deflated 60%)"));
    QVERIFY(R::lines.contains("  adding: noise.bin (stored 0%)"));
    QVERIFY(R::lines.contains("  adding: sub/ (stored 0%)"));
    QCOMPARE(R::serviced.first(), QString("a.txt"));

    R::reset();
    QVERIFY(writeFile("a.txt", "changed"));
    QCOMPARE(R::zip("out.zip", {"a.txt"}), 0);
    // Comparing the whole list shows that replacing one entry reports that entry alone: noise.bin
    // and sub/ are still in the archive but get no line. The seven new bytes are too few to
    // shrink, so they are stored.
    QCOMPARE(R::lines, QStringList{"updating: a.txt (stored 0%)"});
}

// Quiet mode drops the progress lines but not the warnings. A name that matches nothing does not
// fail the run as long as another one does; nothingToDo covers the case where none matches.
void tst_ZipCreation::quietAndVerbose()
{
    QCOMPARE(R::zip("q.zip", {"a.txt", "missing.txt"}, [](infozip::ZPOPT& o) { o.fQuiet = 1; }), 0);
    QCOMPARE(R::lines, QStringList{"zip warning: name not matched: missing.txt"});
    R::reset();
    QCOMPARE(R::zip("v.zip", {"a.txt"}, [](infozip::ZPOPT& o) { o.fVerbose = 1; }), 0);
    // 30 bytes became 12, and the 18 saved are 60% of 30.
    QCOMPARE(R::lines.last(), QString("total bytes=30, compressed=12 -> 60% savings"));
}

// Both rows expect the same result: whether fGrow is set must not affect which entries survive a
// second run.
void tst_ZipCreation::existingArchiveKeepsEntries_data()
{
    QTest::addColumn<bool>("grow");
    QTest::newRow("append") << true;
    QTest::newRow("without append") << false;
}

void tst_ZipCreation::existingArchiveKeepsEntries()
{
    QFETCH(bool, grow);
    QCOMPARE(R::zip("out.zip", {"a.txt"}), 0);
    QCOMPARE(R::zip("out.zip", {"sub/b.txt"}, [&](infozip::ZPOPT& o) { o.fGrow = grow; }), 0);
    const Stored stored = readArchive("out.zip");
    QCOMPARE(stored.names, (QStringList{"a.txt", "sub/b.txt"}));
    QCOMPARE(stored.data["a.txt"], QByteArray("alpha alpha alpha alpha alpha\n"));
}

// Update replaces what is newer on disk and adds what is missing. Freshen replaces in the same way
// but adds nothing, so new.txt is absent. With neither option each named file is taken, even the
// older sub/b.txt.
void tst_ZipCreation::updateAndFreshen_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("freshen");
    QTest::addColumn<QStringList>("expectedNames");
    QTest::addColumn<QByteArray>("expectedA");
    QTest::addColumn<QByteArray>("expectedB");

    QTest::newRow("update") << true << false << QStringList{"a.txt", "new.txt", "sub/b.txt"} << QByteArray("newer a")
                            << QByteArray("beta\n");
    QTest::newRow("freshen") << false << true << QStringList{"a.txt", "sub/b.txt"} << QByteArray("newer a")
                             << QByteArray("beta\n");
    QTest::newRow("plain: everything replaced") << false << false << QStringList{"a.txt", "new.txt", "sub/b.txt"}
                                                << QByteArray("newer a") << QByteArray("older b");
}

// Archives two files dated ten days back, then makes a.txt a day newer, sub/b.txt a day older, and
// adds new.txt. One run thus shows how each option treats a newer, an older and an unknown file.
void tst_ZipCreation::updateAndFreshen()
{
    QFETCH(bool, update);
    QFETCH(bool, freshen);
    QFETCH(QStringList, expectedNames);
    QFETCH(QByteArray, expectedA);
    QFETCH(QByteArray, expectedB);
    // Whole-day steps stay clear of the two-second grain of zip times, and starting ten days back
    // keeps the changed times in the past.
    const QDateTime base = QDateTime::currentDateTime().addDays(-10);
    setMtime("a.txt", base);
    setMtime("sub/b.txt", base);
    QCOMPARE(R::zip("out.zip", {"a.txt", "sub/b.txt"}), 0);
    // The content is written first, since writing would overwrite the time set on the next line.
    QVERIFY(writeFile("a.txt", "newer a"));
    setMtime("a.txt", base.addDays(1));
    QVERIFY(writeFile("sub/b.txt", "older b"));
    setMtime("sub/b.txt", base.addDays(-1));
    QVERIFY(writeFile("new.txt", "new"));

    R::reset();
    QCOMPARE(R::zip("out.zip", {"a.txt", "sub/b.txt", "new.txt"},
                    [&](infozip::ZPOPT& o) {
                        o.fUpdate = update;
                        o.fFreshen = freshen;
                    }),
             0);
    const Stored stored = readArchive("out.zip");
    QCOMPARE(stored.names, expectedNames);
    QCOMPARE(stored.data["a.txt"], expectedA);
    QCOMPARE(stored.data["sub/b.txt"], expectedB);
}

// When deleting, the pattern is matched against entry names in the archive and "*" also spans a
// slash: "*.txt" takes sub/b.txt as well as a.txt. Folder entries stay even if a file in them
// goes.
void tst_ZipCreation::deleteEntries()
{
    QCOMPARE(R::zip("out.zip", {"sub", "a.txt"}, [](infozip::ZPOPT& o) { o.fRecurse = 1; }), 0);
    R::reset();
    QCOMPARE(R::zip("out.zip", {"*.txt"}, [](infozip::ZPOPT& o) { o.fDeleteEntries = 1; }), 0);
    QCOMPARE(readArchive("out.zip").names, (QStringList{"sub/", "sub/deep/", "sub/deep/c.bas"}));
    QVERIFY(R::lines.contains("deleting: a.txt"));
    QVERIFY(R::lines.contains("deleting: sub/b.txt"));

    R::reset();
    const QByteArray before = readFile("out.zip");
    // A pattern without a match returns ZE_NONE, and the archive must stay the same byte for byte.
    QCOMPARE(R::zip("out.zip", {"nothing*"}, [](infozip::ZPOPT& o) { o.fDeleteEntries = 1; }), int(infozip::ZE_NONE));
    QVERIFY(R::lines.contains("zip warning: name not matched: nothing*"));
    QCOMPARE(readFile("out.zip"), before);
    // Deleting from an archive that does not exist is an open error, not an empty success.
    QCOMPARE(R::zip("absent.zip", {"x"}, [](infozip::ZPOPT& o) { o.fDeleteEntries = 1; }), int(infozip::ZE_OPEN));
}

// One of three deletions fails in the middle of a run. The whole run must then report ZE_WRITE,
// announce no deletion, and leave the file as it was, including the entry whose deletion had gone
// through.
void tst_ZipCreation::failedDeleteLeavesArchive()
{
    QCOMPARE(R::zip("out.zip", {"a.txt", "sub/b.txt", "sub/deep/c.bas"}), 0);
    const QByteArray before = readFile("out.zip");
    R::reset();
    // Entries keep the order of the specs above, so index 1 is sub/b.txt, the name expected in the
    // error line.
    g_failDeleteIndex = 1;
    const int result = R::zip("out.zip", {"*"}, [](infozip::ZPOPT& o) { o.fDeleteEntries = 1; });
    // Reset before the first check, because a failing QCOMPARE returns at once and the fault would
    // stay active for later tests.
    g_failDeleteIndex = -1;
    QCOMPARE(result, int(infozip::ZE_WRITE));
    QVERIFY2(R::lines.filter("zip error: cannot delete sub/b.txt").size() == 1, qPrintable(R::lines.join('\n')));
    // Covers a.txt too: it came before the failure, yet must not be reported as deleted when
    // nothing was saved.
    QVERIFY(R::lines.filter("deleting:").isEmpty());
    QCOMPARE(readFile("out.zip"), before);
}

void tst_ZipCreation::lineEnds_data()
{
    QTest::addColumn<bool>("toLF");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("CR LF to LF") << true << QByteArray("one\r\ntwo\r\nthree") << QByteArray("one\ntwo\nthree");
    // Only the pair CR LF is converted; a CR without an LF after it is content and survives.
    QTest::newRow("lone CR stays") << true << QByteArray("a\rb\r\n") << QByteArray("a\rb\n");
    QTest::newRow("LF to CR LF") << false << QByteArray("one\ntwo\n") << QByteArray("one\r\ntwo\r\n");
    QTest::newRow("existing CR LF not doubled") << false << QByteArray("one\r\ntwo\n") << QByteArray("one\r\ntwo\r\n");
    // The length is given because the data begins with a null byte, where a plain C string would
    // end. It mixes both kinds of line end, so either conversion would change it if the content
    // were taken for text.
    const QByteArray binary("\x00\x01\n\r\n\x02", 6);
    QTest::newRow("binary untouched (to LF)") << true << binary << binary;
    QTest::newRow("binary untouched (to CR LF)") << false << binary << binary;
    // Longer than one read, so a CR LF pair may fall across two pieces.
    QByteArray lines;
    // 60000 lines of 6 bytes make 360000 bytes, which shrink to 300000 once the CRs are gone.
    for (int i = 0; i < 60000; ++i)
        lines += "line\r\n";
    // replace() works in place, so it is applied to a copy and `lines` keeps its CR LF as the
    // input.
    QTest::newRow("large text") << true << lines << QByteArray(lines).replace("\r\n", "\n");
}

// Exactly one of the two conversions is switched on in each row.
void tst_ZipCreation::lineEnds()
{
    QFETCH(bool, toLF);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);
    QVERIFY(writeFile("text.dat", content));
    QCOMPARE(R::zip("out.zip", {"text.dat"},
                    [&](infozip::ZPOPT& o) {
                        o.fCRLF_LF = toLF;
                        o.fLF_CRLF = !toLF;
                    }),
             0);
    QCOMPARE(readArchive("out.zip").data["text.dat"], expected);
}

void tst_ZipCreation::encryption_data()
{
    QTest::addColumn<bool>("traditional");
    QTest::addColumn<int>("method");
    QTest::newRow("AES-256 by default") << false << int(ZIP_EM_AES_256);
    QTest::newRow("ZipCrypto on request") << true << int(ZIP_EM_TRAD_PKWARE);
}

void tst_ZipCreation::encryption()
{
    QFETCH(bool, traditional);
    QFETCH(int, method);
    // Creation asks twice, once to enter and once to verify, so the queue needs the password two
    // times.
    R::passwords = {"s3cret", "s3cret"};
    QCOMPARE(R::zip("out.zip", {"a.txt", "sub"},
                    [&](infozip::ZPOPT& o) {
                        o.fEncrypt = 1;
                        o.fRecurse = 1;
                        o.fTraditionalEncryption = traditional;
                    }),
             0);
    QCOMPARE(R::prompts, (QStringList{"Enter password: ", "Verify password: "}));
    const Stored stored = readArchive("out.zip", "s3cret");
    QCOMPARE(stored.encryption["a.txt"], method);
    QCOMPARE(stored.encryption["sub/deep/c.bas"], method);
    QCOMPARE(stored.data["sub/deep/c.bas"], QByteArray("Sub Main\nEnd Sub\n"));
    // The name and encryption method can be read without the password, so the check looks at
    // `data`, which holds only entries that were really decrypted.
    QVERIFY(!readArchive("out.zip", "wrong").data.contains("a.txt"));

    // Our own reader opens it with the password, and asks for it once for all entries.
    R::reset();
    // A single password is queued for several encrypted entries; a second question would find the
    // queue empty and also break the count of prompts.
    R::passwords = {"s3cret"};
    QCOMPARE(R::unzip("out.zip", "t"), 0);
    QCOMPARE(R::prompts.size(), 1);
    QCOMPARE(readFile("t/a.txt"), QByteArray("alpha alpha alpha alpha alpha\n"));
}

void tst_ZipCreation::passwordAnswers_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("told");

    // Without a password nothing is written: never the files in the clear under an archive the user
    // asked to encrypt.
    QTest::newRow("confirmed") << QList<QByteArray>{"pw", "pw"} << 0 << QString();
    QTest::newRow("confirmation differs")
        << QList<QByteArray>{"pw", "other"} << int(infozip::ZE_PARMS) << "zip error: password verification failed";
    // An empty queue acts as a user who refuses the question. Refusing the second question has the
    // same outcome, but a differing answer is a parameter error with its own message.
    QTest::newRow("refused at once") << QList<QByteArray>{} << int(infozip::ZE_ABORT)
                                     << "zip error: no password given, nothing written";
    QTest::newRow("confirmation refused")
        << QList<QByteArray>{"pw"} << int(infozip::ZE_ABORT) << "zip error: no password given, nothing written";
}

// In the failing rows the absence of out.zip matters as much as the code: no partial or
// unencrypted archive may be left. `told` is used only for those rows.
void tst_ZipCreation::passwordAnswers()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, result);
    QFETCH(QString, told);
    R::passwords = answers;
    QCOMPARE(R::zip("out.zip", {"a.txt"}, [](infozip::ZPOPT& o) { o.fEncrypt = 1; }), result);
    if (result != 0) {
        QVERIFY(!QFileInfo::exists("out.zip"));
        QVERIFY2(R::lines.contains(told), qPrintable(R::lines.join(u'|')));
        return;
    }
    // The comparison of the data alone would also pass for an unencrypted entry, so the method is
    // checked first.
    QVERIFY(readArchive("out.zip", "pw").encryption["a.txt"] != ZIP_EM_NONE);
    QCOMPARE(readArchive("out.zip", "pw").data["a.txt"], QByteArray("alpha alpha alpha alpha alpha\n"));
}

// Three runs on one archive: the comment is set, then kept when the answer is empty, then kept
// when the option is off even though an answer stands ready.
void tst_ZipCreation::comment()
{
    R::comment = "made by a test";
    QCOMPARE(R::zip("out.zip", {"a.txt"}, [](infozip::ZPOPT& o) { o.fComment = 1; }), 0);
    QCOMPARE(readArchive("out.zip").comment, QByteArray("made by a test"));
    // No answer leaves the comment as it was.
    R::comment.clear();
    QCOMPARE(R::zip("out.zip", {"sub/b.txt"}, [](infozip::ZPOPT& o) { o.fComment = 1; }), 0);
    QCOMPARE(readArchive("out.zip").comment, QByteArray("made by a test"));
    // Without the option nobody is asked.
    R::comment = "never";
    QCOMPARE(R::zip("out.zip", {"a.txt"}), 0);
    QCOMPARE(readArchive("out.zip").comment, QByteArray("made by a test"));
}

void tst_ZipCreation::serviceStopsAndKeepsArchive()
{
    QCOMPARE(R::zip("out.zip", {"a.txt"}), 0);
    const QByteArray before = readFile("out.zip");
    R::reset();
    // The counter starts at 1, so the run is stopped at the second file, after the first one has
    // been accepted.
    R::stopAtService = 2;
    QCOMPARE(R::zip("out.zip", {"sub/b.txt", "sub/deep/c.bas", "new.txt"}), int(infozip::ZE_ABORT));
    // The call that answers "stop" is recorded as well, so both names appear.
    QCOMPARE(R::serviced, (QStringList{"sub/b.txt", "sub/deep/c.bas"}));
    QCOMPARE(readFile("out.zip"), before);
    // Comparing the full folder listing shows that an aborted run leaves no temporary file beside
    // the untouched archive.
    QCOMPARE(tree("."), (QStringList{".hidden.txt", "a.txt", "empty/", "out.zip", "sub/", "sub/.h2.bas", "sub/b.txt",
                                     "sub/deep/", "sub/deep/c.bas"}));
}

// When no spec matches, the warning for the name comes first and the final error second, and no
// empty archive is created.
void tst_ZipCreation::nothingToDo()
{
    QCOMPARE(R::zip("out.zip", {"missing.txt"}), int(infozip::ZE_NONE));
    QCOMPARE(R::lines,
             (QStringList{"zip warning: name not matched: missing.txt", "zip error: Nothing to do! (out.zip)"}));
    QVERIFY(!QFileInfo::exists("out.zip"));
}

// An existing file that is not a zip gives a format error and is kept, not replaced by a new
// archive.
void tst_ZipCreation::notAZipIsLeftAlone()
{
    QVERIFY(writeFile("out.zip", "not an archive"));
    QCOMPARE(R::zip("out.zip", {"a.txt"}), int(infozip::ZE_FORM));
    QCOMPARE(readFile("out.zip"), QByteArray("not an archive"));
}

void tst_ZipCreation::largeFileSpills()
{
    // Several megabytes across the worker threads, mixed compressible and not.
    QByteArray text;
    // The running number makes each line different, yet the text still packs well.
    for (int i = 0; text.size() < 6 * 1024 * 1024; ++i)
        text += QByteArray::number(i) + " lorem ipsum dolor sit amet\n";
    QByteArray noise(3 * 1024 * 1024, '\0');
    // A fixed seed gives the same bytes in every run. The product wraps at 32 bits, and the top
    // byte is used because the low bits of such a generator repeat quickly: the first x is
    // 3554416254, which gives 0xd3.
    quint32 x = 12345;
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    // The digit added at the end makes the six files differ, so data stored under the wrong name
    // would be noticed.
    for (int i = 0; i < 6; ++i)
        QVERIFY(writeFile(QString("big/t%1.txt").arg(i), text + QByteArray::number(i)));
    QVERIFY(writeFile("big/noise.bin", noise));
    QCOMPARE(R::zip("out.zip", {"big"}, [](infozip::ZPOPT& o) { o.fRecurse = 1; }), 0);
    const Stored stored = readArchive("out.zip");
    // Six text files, noise.bin and the entry for big/ itself make eight.
    QCOMPARE(stored.names.size(), 8);
    QCOMPARE(stored.data["big/t5.txt"], text + "5");
    QCOMPARE(stored.data["big/noise.bin"], noise);
    QVERIFY(R::lines.contains("  adding: big/noise.bin (stored 0%)"));
    // The limit is 4 MiB plus 2 MiB. The noise alone takes about 3 MiB, so some 36 MiB of text
    // must fit into the remaining 3, which fails if it is stored unpacked.
    QVERIFY(QFileInfo("out.zip").size() < 4 * 1024 * 1024 + 6 * 1024 * 1024 / 3);
    // No temporary files are left beside the archive.
    QCOMPARE(QDir(".").entryList({"*zip*"}, QDir::Files | QDir::Hidden), QStringList{"out.zip"});
}

QTEST_GUILESS_MAIN(tst_ZipCreation)
#include "tst_ZipCreation.moc"
