// cZip and mZip: the option record, the run and the events the library's callbacks become.
#include "ZipFixtures.h"

#include "archive/engine/cZip.h"
#include "archive/engine/mZip.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <csignal>
#include <sys/resource.h>

using namespace ZipFixtures;

namespace {

QStringList entryNames(const QString& archive)
{
    QStringList names;
    int error = 0;
    if (zip_t* z = zip_open(archive.toLocal8Bit().constData(), ZIP_RDONLY, &error)) {
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
            names.append(QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0)));
        zip_discard(z);
    }
    names.sort();
    return names;
}

} // namespace

class tst_cZip : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newObjectRecord();
    void propertiesFillTheRecord_data();
    void propertiesFillTheRecord();
    void messageLevel_data();
    void messageLevel();
    void fileSpecs();
    void zipWithBasePathAndRecursion();
    void missingBasePathFailsTheRun();
    void blankBasePathKeepsFolder();
    void progressKeepsThisSystemsSlashes();
    void printCallbackLimits_data();
    void printCallbackLimits();
    void passwordAskedThenConfirmed();
    void passwordCutToBuffer();
    void refusedPasswordStopsFurtherQuestions();
    void commentAnswers_data();
    void commentAnswers();
    void cancelStopsTheRun();
    void deleteKeepsSuccess();
    void tooManySpecs();
    void repackingAnEncryptedArchive_data();
    void repackingAnEncryptedArchive();
    void unreadableFileWritesNothing_data();
    void unreadableFileWritesNothing();
    void writeFailuresAreToldOnce_data();
    void writeFailuresAreToldOnce();

private:
    std::unique_ptr<QTemporaryDir> m_world;
    QString m_previous;
};

void tst_cZip::init()
{
    m_world = std::make_unique<QTemporaryDir>();
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_world->path());
    QVERIFY(writeFile("proj/main.bas", "Sub Main()\nEnd Sub\n"));
    QVERIFY(writeFile("proj/forms/frmA.frm", "VERSION 5.00\n"));
    QVERIFY(writeFile("proj/forms/frmA.frx", QByteArray(50, '\1')));
    QVERIFY(writeFile("proj/cls/cThing.cls", "VERSION 1.0 CLASS\n"));
    QVERIFY(writeFile("proj/notes.txt", "not matched\n"));
}

void tst_cZip::cleanup()
{
    QDir::setCurrent(m_previous);
    m_world.reset();
}

void tst_cZip::newObjectRecord()
{
    cZip z;
    QVERIFY(!z.StoreDirectories());
    QVERIFY(!z.StoreFolderNames());
    QVERIFY(!z.RecurseSubDirs());
    QCOMPARE(z.options().fNoDirEntries, 1);
    QCOMPARE(z.options().fJunkDir, 1);
    QCOMPARE(z.options().fRecurse, 0);
    QCOMPARE(z.options().fLevel, char(0));
    QCOMPARE(z.MessageLevel(), 2);
    QCOMPARE(z.FileSpecCount(), 0);
    QVERIFY(z.options().Date.empty());
    QVERIFY(z.options().szTempDir.empty());
}

void tst_cZip::propertiesFillTheRecord_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("value");
    QTest::addColumn<int>("fieldValue");

    for (bool v : {true, false}) {
        const char* s = v ? " true" : " false";
        const int one = v ? 1 : 0;
        QTest::addRow("Encrypt%s", s) << "Encrypt" << v << one;
        QTest::addRow("AddComment%s", s) << "AddComment" << v << one;
        QTest::addRow("IncludeSystemAndHiddenFiles%s", s) << "IncludeSystemAndHiddenFiles" << v << one;
        QTest::addRow("StoreVolumeLabel%s", s) << "StoreVolumeLabel" << v << one;
        QTest::addRow("StoreDirectories%s", s) << "StoreDirectories" << v << 1 - one;
        QTest::addRow("StoreFolderNames%s", s) << "StoreFolderNames" << v << 1 - one;
        QTest::addRow("RecurseSubDirs%s", s) << "RecurseSubDirs" << v << (v ? 2 : 0);
        QTest::addRow("UpdateOnlyIfNewer%s", s) << "UpdateOnlyIfNewer" << v << one;
        QTest::addRow("FreshenFiles%s", s) << "FreshenFiles" << v << one;
        QTest::addRow("ConvertCRLFToLF%s", s) << "ConvertCRLFToLF" << v << one;
        QTest::addRow("ConvertLFToCRLF%s", s) << "ConvertLFToCRLF" << v << one;
        QTest::addRow("AllowAppend%s", s) << "AllowAppend" << v << one;
    }
}

void tst_cZip::propertiesFillTheRecord()
{
    QFETCH(QString, property);
    QFETCH(bool, value);
    QFETCH(int, fieldValue);
    cZip z;
    // Start from the opposite, so the setter has to change the field.
    struct Binding
    {
        void (cZip::*set)(bool);
        bool (cZip::*get)() const;
        int infozip::ZPOPT::*field;
    };
    const QMap<QString, Binding> bindings{
        {"Encrypt", {&cZip::setEncrypt, &cZip::Encrypt, &infozip::ZPOPT::fEncrypt}},
        {"AddComment", {&cZip::setAddComment, &cZip::AddComment, &infozip::ZPOPT::fComment}},
        {"IncludeSystemAndHiddenFiles",
         {&cZip::setIncludeSystemAndHiddenFiles, &cZip::IncludeSystemAndHiddenFiles, &infozip::ZPOPT::fSystem}},
        {"StoreVolumeLabel", {&cZip::setStoreVolumeLabel, &cZip::StoreVolumeLabel, &infozip::ZPOPT::fVolume}},
        {"StoreDirectories", {&cZip::setStoreDirectories, &cZip::StoreDirectories, &infozip::ZPOPT::fNoDirEntries}},
        {"StoreFolderNames", {&cZip::setStoreFolderNames, &cZip::StoreFolderNames, &infozip::ZPOPT::fJunkDir}},
        {"RecurseSubDirs", {&cZip::setRecurseSubDirs, &cZip::RecurseSubDirs, &infozip::ZPOPT::fRecurse}},
        {"UpdateOnlyIfNewer", {&cZip::setUpdateOnlyIfNewer, &cZip::UpdateOnlyIfNewer, &infozip::ZPOPT::fUpdate}},
        {"FreshenFiles", {&cZip::setFreshenFiles, &cZip::FreshenFiles, &infozip::ZPOPT::fFreshen}},
        {"ConvertCRLFToLF", {&cZip::setConvertCRLFToLF, &cZip::ConvertCRLFToLF, &infozip::ZPOPT::fCRLF_LF}},
        {"ConvertLFToCRLF", {&cZip::setConvertLFToCRLF, &cZip::ConvertLFToCRLF, &infozip::ZPOPT::fLF_CRLF}},
        {"AllowAppend", {&cZip::setAllowAppend, &cZip::AllowAppend, &infozip::ZPOPT::fGrow}},
    };
    const Binding b = bindings.value(property);
    (z.*b.set)(!value);
    (z.*b.set)(value);
    QCOMPARE((z.*b.get)(), value);
    QCOMPARE(z.options().*b.field, fieldValue);
}

void tst_cZip::messageLevel_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("verbose");
    QTest::addColumn<int>("quiet");

    QTest::newRow("0 verbose") << 0 << 0 << 1 << 0;
    QTest::newRow("1 quiet") << 1 << 1 << 0 << 1;
    QTest::newRow("2 normal") << 2 << 2 << 0 << 0;
    QTest::newRow("3 changes nothing") << 3 << 1 << 0 << 1;
    QTest::newRow("-1 changes nothing") << -1 << 1 << 0 << 1;
}

void tst_cZip::messageLevel()
{
    QFETCH(int, set);
    QFETCH(int, read);
    QFETCH(int, verbose);
    QFETCH(int, quiet);
    cZip z;
    z.setMessageLevel(1);
    z.setMessageLevel(set);
    QCOMPARE(z.MessageLevel(), read);
    QCOMPARE(z.options().fVerbose, verbose);
    QCOMPARE(z.options().fQuiet, quiet);
}

void tst_cZip::fileSpecs()
{
    cZip z;
    z.AddFileSpec("*.bas");
    z.AddFileSpec("*.cls");
    QCOMPARE(z.FileSpecCount(), 2);
    QCOMPARE(z.FileSpec(1).value(), QString("*.bas"));
    QCOMPARE(z.FileSpec(2).value(), QString("*.cls"));
    for (int outside : {0, 3}) {
        const Result<QString> named = z.FileSpec(outside);
        QVERIFY(!named);
        QCOMPARE(named.error().number, 9);
        QCOMPARE(named.error().description, QString("Subscript out of range"));
    }
    z.ClearFileSpecs();
    QCOMPARE(z.FileSpecCount(), 0);
}

void tst_cZip::zipWithBasePathAndRecursion()
{
    // The window's self-test: patterns from a base folder, in every subfolder, with folder names.
    cZip z;
    z.setZipFile(m_world->filePath("Test_Rec.zip"));
    z.setBasePath(m_world->filePath("proj"));
    for (const char* fileSpec : {"*.fr*", "*.cls", "*.bas"})
        z.AddFileSpec(fileSpec);
    z.setStoreFolderNames(true);
    z.setRecurseSubDirs(true);
    QStringList progress;
    connect(&z, &cZip::Progress, this, [&](int count, const QString& message) {
        QCOMPARE(count, 1);
        progress.append(message);
    });
    QVERIFY(z.zip());
    QVERIFY(z.Success());
    QCOMPARE(QDir::currentPath(), m_world->path()); // the base folder was current for the run only
    QCOMPARE(entryNames(z.ZipFile()), (QStringList{"cls/cThing.cls", "forms/frmA.frm", "forms/frmA.frx", "main.bas"}));
    QVERIFY(progress.contains("  adding: forms/frmA.frm (stored 0%)"));
}

void tst_cZip::missingBasePathFailsTheRun()
{
    // Packing the current folder instead would put the wrong files in the archive.
    cZip z;
    z.setZipFile(m_world->filePath("out.zip"));
    z.setBasePath(m_world->filePath("no such folder"));
    z.AddFileSpec("proj/main.bas");
    QStringList progress;
    connect(&z, &cZip::Progress, this, [&](int, const QString& message) { progress.append(message); });
    QVERIFY(z.zip());
    QVERIFY(!z.Success());
    QCOMPARE(z.result(), int(infozip::ZE_PARMS));
    QVERIFY(!QFileInfo::exists(m_world->filePath("out.zip")));
    QCOMPARE(progress.size(), 1);
    QVERIFY2(progress.first().startsWith("zip error: cannot make the base folder current:"),
             qPrintable(progress.first()));
    QCOMPARE(QDir::currentPath(), m_world->path());
}

void tst_cZip::blankBasePathKeepsFolder()
{
    cZip z;
    z.setZipFile("out.zip");
    z.setBasePath("   ");
    z.AddFileSpec("proj/main.bas");
    QVERIFY(z.zip());
    QVERIFY(z.Success());
    QCOMPARE(QDir::currentPath(), m_world->path());
    QCOMPARE(z.options().szRootDir, std::string("   "));
    QCOMPARE(entryNames("out.zip"), QStringList{"main.bas"}); // folder names are junked by default
}

void tst_cZip::progressKeepsThisSystemsSlashes()
{
    cZip z;
    mZip::ZipObject = &z;
    QStringList progress;
    connect(&z, &cZip::Progress, this, [&](int, const QString& message) { progress.append(message); });
    const char text[] = "/a/b/c.txt";
    mZip::ZipPrintCallback(text, sizeof text - 1);
    mZip::ZipObject = nullptr;
    QCOMPARE(progress, QStringList{"/a/b/c.txt"});
}

void tst_cZip::printCallbackLimits_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("line end alone is dropped") << QByteArray("\n") << 1 << QStringList{};
    QTest::newRow("two characters") << QByteArray("ab") << 2 << QStringList{"ab"};
    QTest::newRow("ends at zero byte") << QByteArray("abc\0def", 7) << 7 << QStringList{"abc"};
    QTest::newRow("1023 bytes") << QByteArray(1023, 'x') << 1023 << QStringList{QString(1023, 'x')};
    QTest::newRow("1024 bytes dropped") << QByteArray(1024, 'x') << 1024 << QStringList{};
}

void tst_cZip::printCallbackLimits()
{
    QFETCH(QByteArray, text);
    QFETCH(int, length);
    QFETCH(QStringList, expected);
    cZip z;
    mZip::ZipObject = &z;
    QStringList progress;
    connect(&z, &cZip::Progress, this, [&](int, const QString& message) { progress.append(message); });
    QCOMPARE(mZip::ZipPrintCallback(text.constData(), static_cast<unsigned long>(length)), 0);
    mZip::ZipObject = nullptr;
    QCOMPARE(progress, expected);
}

void tst_cZip::passwordAskedThenConfirmed()
{
    cZip z;
    z.setZipFile("enc.zip");
    z.AddFileSpec("proj/main.bas");
    z.setEncrypt(true);
    QList<bool> confirms;
    QList<int> sizes;
    connect(&z, &cZip::PasswordRequest, this, [&](QString& password, int maxLength, bool confirm, bool&) {
        confirms.append(confirm);
        sizes.append(maxLength);
        password = "  tiger  ";
    });
    QVERIFY(z.zip());
    QVERIFY(z.Success());
    QCOMPARE(confirms, (QList<bool>{false, true}));
    QCOMPARE(sizes.first(), infozip::kPasswordBufferSize);
    int error = 0;
    zip_t* archive = zip_open("enc.zip", ZIP_RDONLY, &error);
    QVERIFY(archive);
    zip_stat_t st;
    QCOMPARE(zip_stat_index(archive, 0, 0, &st), 0);
    QCOMPARE(int(st.encryption_method), int(ZIP_EM_AES_256));
    QVERIFY(!zip_fopen_index_encrypted(archive, 0, 0, "  tiger  "));
    zip_file_t* f = zip_fopen_index_encrypted(archive, 0, 0, "tiger"); // blanks removed
    QVERIFY(f);
    zip_fclose(f);
    zip_discard(archive);
}

void tst_cZip::passwordCutToBuffer()
{
    cZip z;
    mZip::ZipObject = &z;
    mZip::ZipCancelled = false;
    mZip::ZipPasswordAsked = false;
    connect(&z, &cZip::PasswordRequest, this, [](QString& password, int, bool, bool&) { password = QString(40, 'p'); });
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    QCOMPARE(mZip::ZipPasswordCallback(buffer, sizeof buffer, "", ""), 0);
    mZip::ZipObject = nullptr;
    QCOMPARE(QByteArray(buffer), QByteArray(15, 'p'));
    QCOMPARE(buffer[15], '\0');
    QVERIFY(mZip::ZipPasswordAsked);
}

void tst_cZip::refusedPasswordStopsFurtherQuestions()
{
    cZip z;
    z.setZipFile("enc.zip");
    z.AddFileSpec("proj/main.bas");
    z.setEncrypt(true);
    z.setAddComment(true);
    int passwordQuestions = 0;
    int commentQuestions = 0;
    connect(&z, &cZip::PasswordRequest, this, [&](QString&, int, bool, bool& cancel) {
        ++passwordQuestions;
        cancel = true;
    });
    connect(&z, &cZip::CommentRequest, this, [&](QString&, bool&) { ++commentQuestions; });
    QVERIFY(z.zip());
    // Encryption without a password writes nothing, not the files in the clear.
    QVERIFY(!z.Success());
    QCOMPARE(passwordQuestions, 1);
    QCOMPARE(commentQuestions, 0);
    QVERIFY(mZip::ZipCancelled);
    QVERIFY(!QFileInfo::exists(QStringLiteral("enc.zip")));
}

void tst_cZip::commentAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("comment") << "  My archive  " << false << QByteArray("My archive");
    QTest::newRow("spaces only are refused") << "    " << false << QByteArray();
    QTest::newRow("cancelled") << "ignored" << true << QByteArray();
    QTest::newRow("cut at 255 bytes") << QString(300, 'c') << false << QByteArray(255, 'c');
}

void tst_cZip::commentAnswers()
{
    QFETCH(QString, answer);
    QFETCH(bool, cancel);
    QFETCH(QByteArray, stored);
    cZip z;
    z.setZipFile("c.zip");
    z.AddFileSpec("proj/main.bas");
    z.setAddComment(true);
    connect(&z, &cZip::CommentRequest, this, [&](QString& comment, bool& c) {
        comment = answer;
        c = cancel;
    });
    QVERIFY(z.zip());
    QVERIFY(z.Success());
    QCOMPARE(mZip::ZipCancelled, stored.isEmpty());
    int error = 0;
    zip_t* archive = zip_open("c.zip", ZIP_RDONLY, &error);
    QVERIFY(archive);
    int length = 0;
    const char* comment = zip_get_archive_comment(archive, &length, 0);
    QCOMPARE(QByteArray(comment, length), stored);
    zip_discard(archive);
}

void tst_cZip::cancelStopsTheRun()
{
    cZip z;
    z.setZipFile("x.zip");
    z.setStoreFolderNames(true);
    for (const char* fileSpec : {"proj/main.bas", "proj/notes.txt", "proj/cls/cThing.cls"})
        z.AddFileSpec(fileSpec);
    QStringList asked;
    connect(&z, &cZip::Cancel, this, [&](const QString& name, bool& cancel) {
        asked.append(name);
        cancel = asked.size() == 2;
    });
    QVERIFY(z.zip());
    QVERIFY(!z.Success());
    QCOMPARE(asked, (QStringList{"proj/main.bas", "proj/notes.txt"}));
    QVERIFY(!QFileInfo::exists("x.zip"));
}

void tst_cZip::deleteKeepsSuccess()
{
    cZip z;
    z.setZipFile("d.zip");
    z.setStoreFolderNames(true);
    z.AddFileSpec("proj/main.bas");
    z.AddFileSpec("proj/notes.txt");
    QVERIFY(z.zip());
    QVERIFY(z.Success());
    z.ClearFileSpecs();
    z.AddFileSpec("proj/n*");
    QVERIFY(z.Delete());
    QVERIFY(z.Success());
    QCOMPARE(z.options().fDeleteEntries, 0);
    QCOMPARE(entryNames("d.zip"), QStringList{"proj/main.bas"});

    z.setZipFile("missing.zip");
    z.ClearFileSpecs();
    z.AddFileSpec("nothing");
    QVERIFY(z.zip());
    QVERIFY(!z.Success());
    z.setZipFile("d.zip");
    QVERIFY(z.Delete()); // succeeds, yet Success still tells of the failed zip
    QVERIFY(!z.Success());
}

void tst_cZip::tooManySpecs()
{
    cZip z;
    z.setZipFile("many.zip");
    for (int i = 0; i < 1022; ++i)
        z.AddFileSpec("proj/main.bas");
    QVERIFY(z.zip());
    QVERIFY(z.Success());
    z.AddFileSpec("proj/notes.txt");
    QVERIFY(z.zip());
    QVERIFY(!z.Success());
    QCOMPARE(entryNames("many.zip"), QStringList{"main.bas"});
}

void tst_cZip::repackingAnEncryptedArchive_data()
{
    QTest::addColumn<bool>("traditional");
    QTest::addColumn<QString>("second"); // the second run's password; empty: no encryption, "-": cancelled
    QTest::newRow("AES, then plain") << false << "";
    QTest::newRow("ZipCrypto, then plain") << true << "";
    QTest::newRow("AES, then another password") << false << "lion";
    QTest::newRow("AES, then cancelled") << false << "-";
}

// The same names packed again into an encrypted archive replace its entries, as the second run
// asks: in the clear, or with the new password. A cancelled question still writes nothing.
void tst_cZip::repackingAnEncryptedArchive()
{
    QFETCH(bool, traditional);
    QFETCH(QString, second);
    cZip z;
    z.setZipFile("enc.zip");
    z.setStoreFolderNames(true);
    z.AddFileSpec("proj/main.bas");
    z.AddFileSpec("proj/notes.txt");
    z.setEncrypt(true);
    z.setTraditionalEncryption(traditional);
    QString answer = "tiger";
    connect(&z, &cZip::PasswordRequest, this, [&](QString& password, int, bool, bool& cancel) {
        if (answer == "-")
            cancel = true;
        else
            password = answer;
    });
    QVERIFY(z.zip());
    QVERIFY(z.Success());
    const QByteArray before = readFile("enc.zip");
    QVERIFY(writeFile("proj/main.bas", "Sub Main()\n    Beep\nEnd Sub\n"));

    answer = second;
    z.setEncrypt(!second.isEmpty());
    QStringList progress;
    connect(&z, &cZip::Progress, this, [&](int, const QString& message) { progress.append(message); });
    QVERIFY(z.zip());
    if (second == "-") {
        QVERIFY(!z.Success());
        QCOMPARE(readFile("enc.zip"), before);
        return;
    }
    QVERIFY2(z.Success(), qPrintable(progress.join('\n')));
    QVERIFY(progress.contains("updating: proj/main.bas (stored 0%)") ||
            progress.contains(QRegularExpression("^updating: proj/main.bas \\(deflated")));
    int error = 0;
    zip_t* archive = zip_open("enc.zip", ZIP_RDONLY, &error);
    QVERIFY(archive);
    QCOMPARE(zip_get_num_entries(archive, 0), zip_int64_t(2));
    const zip_int64_t index = zip_name_locate(archive, "proj/main.bas", 0);
    zip_stat_t st;
    QCOMPARE(zip_stat_index(archive, zip_uint64_t(index), 0, &st), 0);
    QCOMPARE(int(st.encryption_method), second.isEmpty() ? int(ZIP_EM_NONE) : int(ZIP_EM_AES_256));
    zip_file_t* f = second.isEmpty() ? zip_fopen_index(archive, zip_uint64_t(index), 0)
                                     : zip_fopen_index_encrypted(archive, zip_uint64_t(index), 0, "lion");
    QVERIFY(f);
    QByteArray text(int(st.size), '\0');
    QCOMPARE(zip_fread(f, text.data(), st.size), zip_int64_t(st.size));
    zip_fclose(f);
    zip_discard(archive);
    QCOMPARE(text, QByteArray("Sub Main()\n    Beep\nEnd Sub\n"));
}

void tst_cZip::unreadableFileWritesNothing_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("new archive") << false;
    QTest::newRow("existing archive") << true;
}

// A file that fails while it is read (this process's memory file gives an I/O error at offset 0,
// and line-end conversion reads it) fails the run, which leaves the archive as it was.
void tst_cZip::unreadableFileWritesNothing()
{
    QFETCH(bool, existing);
    const QByteArray old = storedZip({{"old.txt", "old"}});
    if (existing)
        QVERIFY(writeFile("r.zip", old));
    cZip z;
    z.setZipFile("r.zip");
    z.setConvertLFToCRLF(true);
    z.AddFileSpec("proj/main.bas");
    z.AddFileSpec("/proc/self/mem");
    QStringList progress;
    connect(&z, &cZip::Progress, this, [&](int, const QString& line) { progress.append(line); });
    QVERIFY(z.zip());
    QVERIFY(!z.Success());
    QVERIFY2(progress.contains("zip warning: could not open for reading: /proc/self/mem (Input/output error)"),
             qPrintable(progress.join('\n')));
    QCOMPARE(progress.last(), QString("zip error: some files could not be read; nothing written (r.zip)"));
    if (existing)
        QCOMPARE(readFile("r.zip"), old);
    else
        QVERIFY(!QFileInfo::exists("r.zip"));
}

void tst_cZip::writeFailuresAreToldOnce_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<long>("fileSizeLimit"); // 0: none; else writes past it fail as on a full disk
    QTest::addColumn<QString>("message");
    QTest::newRow("target is a folder") << "proj" << 0L << "zip error: proj is a folder";
    QTest::newRow("folder not there") << "gone/x.zip" << 0L
                                      << "zip error: cannot write in gone (No such file or directory)";
    QTest::newRow("disk full") << "full.zip" << 200000L
                               << "zip error: cannot write beside full.zip (File too large); nothing written";
}

// A target that cannot be written ends the run with one line saying why, not a failure per file.
void tst_cZip::writeFailuresAreToldOnce()
{
    QFETCH(QString, target);
    QFETCH(long, fileSizeLimit);
    QFETCH(QString, message);
    QDir().mkpath("many");
    for (int i = 0; i < 1500; ++i) {
        QByteArray text;
        for (int line = 0; line < 400; ++line)
            text += QByteArray::number(i * 7919 + line * 104729) + " some text to pack\n";
        QVERIFY(writeFile(QString("many/f%1.txt").arg(i, 4, 10, QChar('0')), text));
    }
    cZip z;
    z.setZipFile(target);
    z.AddFileSpec("many/*");
    QStringList progress;
    connect(&z, &cZip::Progress, this, [&](int, const QString& line) { progress.append(line); });
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    if (fileSizeLimit > 0) {
        rlimit limit = previous;
        limit.rlim_cur = rlim_t(fileSizeLimit);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    const Status run = z.zip();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);
    QVERIFY(run);
    QVERIFY(!z.Success());
    QStringList failures = progress.filter(QRegularExpression("^zip (error|warning)"));
    QCOMPARE(failures, QStringList{message});
    QVERIFY(!QFileInfo(target).isFile());
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

QTEST_GUILESS_MAIN(tst_cZip)
#include "tst_cZip.moc"
