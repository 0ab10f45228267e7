// cUnzip and mUnzip: the entry table, extraction by selection, the events.
#include "ZipFixtures.h"

#include "archive/engine/cUnzip.h"
#include "archive/engine/mUnzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ZipFixtures;

class tst_cUnzip : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void listing();
    void listingTwiceWithoutResetting();
    void listDate_data();
    void listDate();
    void splitEntryPath_data();
    void splitEntryPath();
    void extractSelection_data();
    void extractSelection();
    void overwritePrompt();
    void passwordCutTo254();
    void tooManyIncludeNames();
    void selectedNamesAreNotPatterns_data();
    void selectedNamesAreNotPatterns();

private:
    std::unique_ptr<QTemporaryDir> m_world;
    QString m_archive;
};

void tst_cUnzip::init()
{
    m_world = std::make_unique<QTemporaryDir>();
    m_archive = m_world->filePath("a.zip");
    QVERIFY(writeFile(m_archive, storedZip({{"top.txt", "top"}, {"a/", ""}, {"a/b/c.txt", "deep"}, {"notes", "n"}})));
}

void tst_cUnzip::listing()
{
    cUnzip u;
    u.setZipFile(m_archive);
    QVERIFY(u.Directory());
    QCOMPARE(u.FileCount(), 3); // the folder entry adds nothing
    QCOMPARE(u.FileName(2).value(), QString("c.txt"));
    QCOMPARE(u.FileDirectory(2).value(), QString("a\\b"));
    QCOMPARE(u.IncludeName(2).value(), QString("a/b/c.txt"));
    QCOMPARE(u.FileSize(2).value(), 4LL);
    QCOMPARE(u.FileCompressionMethod(2).value(), QString("Stored"));
    QCOMPARE(u.FileCRC(1).value(), 0x1ed91fcau); // CRC-32 of "top"
    QCOMPARE(u.FileDate(1).value(), QDateTime(QDate(2020, 6, 15), QTime(12, 30)));
    QVERIFY(!u.FileEncrypted(1).value());
    QVERIFY(u.FileSelected(3).value());
    QCOMPARE(u.dcl().nvflag, 1);
    for (int outside : {0, 4}) {
        QVERIFY(!u.FileName(outside));
        QCOMPARE(u.FileName(outside).error().number, 9);
        QVERIFY(!u.setFileSelected(outside, false));
    }
}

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
    mUnzip::UnzipObject = &u;
    mUnzip::UnzipListCallback(100, 40, 60, 7, 4, year, 13, 45, ' ', "x/y.txt\0junk", "Defl:N", 0xabcdef01ul, 'E');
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
    QTest::newRow("one selected") << QList<bool>{false, true, false} << QStringList{"a/", "a/b/", "a/b/c.txt"};
    QTest::newRow("all selected") << QList<bool>{true, true, true}
                                  << QStringList{"a/", "a/b/", "a/b/c.txt", "notes", "top.txt"};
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
    u.setUseFolderNames(true);
    u.setUnzipFolder(m_world->filePath("out"));
    QStringList progress;
    connect(&u, &cUnzip::Progress, this, [&](int, const QString& message) { progress.append(message); });
    QCOMPARE(u.unzip().value(), false); // false: the library reported success
    QCOMPARE(tree(m_world->filePath("out")), expected);
    QCOMPARE(u.dcl().nvflag, 0);
    if (expected.contains("a/b/c.txt"))
        QVERIFY(progress.contains(
            " extracting: " + QDir::toNativeSeparators(m_world->filePath("out")).replace('/', '\\') + "\\a\\b\\c.txt"));
}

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
    QCOMPARE(asked.first(), QString(out + "/top.txt").replace('/', '\\'));
    QCOMPARE(readFile(out + "/top.txt"), QByteArray("top"));
    QCOMPARE(readFile(out + "/notes"), QByteArray("old"));
}

void tst_cUnzip::passwordCutTo254()
{
    cUnzip u;
    mUnzip::UnzipObject = &u;
    mUnzip::UnzipCancelled = false;
    connect(&u, &cUnzip::PasswordRequest, this, [](QString& password, bool&) { password = QString(300, 'k'); });
    char buffer[infozip::kPasswordBufferSize];
    QCOMPARE(mUnzip::UnzipPasswordCallback(buffer, sizeof buffer, "", ""), 0);
    QCOMPARE(QByteArray(buffer).size(), 254);
    char small[10];
    QCOMPARE(mUnzip::UnzipPasswordCallback(small, sizeof small, "", ""), 0);
    QCOMPARE(QByteArray(small), QByteArray(9, 'k'));

    // Cancelled once: every later request of the run is refused without asking.
    disconnect(&u, &cUnzip::PasswordRequest, this, nullptr);
    int asked = 0;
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
    QList<ZipFixtures::Entry> entries;
    for (int i = 0; i < 1030; ++i)
        entries.append({QByteArray("f") + QByteArray::number(i), "x"});
    QVERIFY(writeFile(m_archive, storedZip(entries)));
    cUnzip u;
    u.setZipFile(m_archive);
    QVERIFY(u.Directory());
    QCOMPARE(u.FileCount(), 1030);
    QVERIFY(u.setFileSelected(1, false));
    u.setUnzipFolder(m_world->filePath("out"));
    const Result<bool> result = u.unzip();
    QVERIFY(!result);
    QCOMPARE(result.error().number, 9);
    QCOMPARE(result.error().source, QString("VelmoraV2.VBUnzip"));
    QCOMPARE(result.error().description, QString("Subscript out of range"));
    QVERIFY(!mUnzip::UnzipObject);
    QVERIFY(!QFileInfo::exists(m_world->filePath("out")));
}

QTEST_GUILESS_MAIN(tst_cUnzip)
#include "tst_cUnzip.moc"

void tst_cUnzip::selectedNamesAreNotPatterns_data()
{
    QTest::addColumn<QString>("selected");
    for (const char* name : {"a*", "a?c.txt", "[x].txt"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A selected entry whose name looks like a pattern brings out that entry only.
void tst_cUnzip::selectedNamesAreNotPatterns()
{
    QFETCH(QString, selected);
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
