#include "TestWorld.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/ProcessLauncher.h"
#include "platform/RegistryStore.h"
#include "platform/Result.h"
#include "platform/SettingsStore.h"

#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

Q_DECLARE_METATYPE(AppError)

// How a settings store is kept from writing its file; root ignores permission bits, so something
// other than a file stands in the way.
enum class Blocked { StoreIsAFolder, SuiteFolderIsAFile, ConfigHomeInsideAFile };

// The platform stand-ins: settings, registry store, atomic files, command lines.
class tst_Platform : public QObject
{
    Q_OBJECT

private slots:
    void appFolderFollowsTheEnvironment()
    {
        TestWorld world;
        QCOMPARE(AppPaths::appDir(), world.appDir());
        QCOMPARE(AppPaths::docsDir(), world.appDir() + QStringLiteral("/docs"));
        QCOMPARE(AppPaths::userConfigDir(), world.configDir() + QStringLiteral("/VelmoraV2"));
    }

    void settingsKeepSectionsKeysAndText()
    {
        TestWorld world;
        QCOMPARE(SettingsStore::get(QStringLiteral("VelmoraV2"), QStringLiteral("Settings"), QStringLiteral("MainLeft"),
                                    QStringLiteral("1000")),
                 QStringLiteral("1000"));
        QVERIFY(SettingsStore::save(QStringLiteral("VelmoraV2"), QStringLiteral("Options"),
                                    QStringLiteral("Show Splash at Startup"), QStringLiteral("0")));
        QVERIFY(SettingsStore::save(QStringLiteral("VelmoraV2"), QStringLiteral("Settings"), QStringLiteral("MainLeft"),
                                    QStringLiteral("1234.5")));
        QCOMPARE(SettingsStore::get(QStringLiteral("VelmoraV2"), QStringLiteral("Options"),
                                    QStringLiteral("Show Splash at Startup"), QStringLiteral("1")),
                 QStringLiteral("0"));
        const QString file = world.configDir() + QStringLiteral("/VelmoraV2/VelmoraV2.conf");
        QCOMPARE(SettingsStore::filePath(QStringLiteral("VelmoraV2")), file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains(QStringLiteral("[Options]")));
        QVERIFY(text.contains(QStringLiteral("[Settings]\nMainLeft=1234.5")));
        // Another application key is another store.
        QCOMPARE(SettingsStore::get(QStringLiteral("Other"), QStringLiteral("Settings"), QStringLiteral("MainLeft"),
                                    QStringLiteral("none")),
                 QStringLiteral("none"));
    }

    void settingsWriteFailureIsTheSystemsError_data()
    {
        QTest::addColumn<Blocked>("blocked");
        QTest::addColumn<int>("err");
        QTest::newRow("store is a folder") << Blocked::StoreIsAFolder << EISDIR;
        QTest::newRow("suite folder is a file") << Blocked::SuiteFolderIsAFile << ENOTDIR;
        QTest::newRow("config home inside a file") << Blocked::ConfigHomeInsideAFile << ENOTDIR;
    }

    void settingsWriteFailureIsTheSystemsError()
    {
        QFETCH(Blocked, blocked);
        QFETCH(int, err);
        TestWorld world;
        const QString suite = world.configDir() + QStringLiteral("/VelmoraV2");
        switch (blocked) {
        case Blocked::StoreIsAFolder:
            QVERIFY(QDir().mkpath(suite + QStringLiteral("/VelmoraV2.conf")));
            break;
        case Blocked::SuiteFolderIsAFile:
            QVERIFY(QFile::remove(suite) || !QFileInfo::exists(suite));
            QVERIFY(writeFileAtomically(suite, "a file"));
            break;
        case Blocked::ConfigHomeInsideAFile:
            QVERIFY(writeFileAtomically(world.configDir() + QStringLiteral("/plain"), "a file"));
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(world.configDir() + QStringLiteral("/plain/home")));
            break;
        }
        const QString file = QDir::toNativeSeparators(SettingsStore::filePath(QStringLiteral("VelmoraV2")));
        const QString expected = file + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
        const Status saved = SettingsStore::save(QStringLiteral("VelmoraV2"), QStringLiteral("Settings"),
                                                 QStringLiteral("MainLeft"), QStringLiteral("1"));
        QVERIFY(!saved);
        QVERIFY(saved.error().is(AppError::Domain::System, err));
        QCOMPARE(saved.error().source, QStringLiteral("SettingsStore"));
        QCOMPARE(saved.error().description, expected);
    }

    // errno 2, SQLite's 2 and the others' 2 are different errors, each with its own source and text.
    void errorDomainsKeepTheirNumbersApart_data()
    {
        QTest::addColumn<AppError>("error");
        QTest::addColumn<AppError::Domain>("domain");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("description");
        const QString noFile = QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("errno") << AppError::system(2, errorSource(u"cZip")) << AppError::Domain::System
                               << "VelmoraV2.cZip" << noFile;
        {
            QTemporaryDir gone;
            QTest::newRow("errno of a read") << readWholeFile(gone.filePath(QStringLiteral("none"))).error()
                                             << AppError::Domain::System << QString() << noFile;
        }
        QTest::newRow("SQLite") << AppError::sqlite(2, errorSource(u"SqliteFunctions"), "internal logic error")
                                << AppError::Domain::Sqlite << "VelmoraV2.SqliteFunctions"
                                << "internal logic error";
        QTest::newRow("transfer") << AppError::transfer(2, errorSource(u"Inet"), "Server reply 2")
                                  << AppError::Domain::Transfer << "VelmoraV2.Inet"
                                  << "Server reply 2";
        {
            TestWorld world;
            QTest::newRow("registry")
                << RegistryStore::deleteKey(RegistryStore::CurrentUser, QStringLiteral("SOFTWARE\\None")).error()
                << AppError::Domain::Registry << "RegistryStore"
                << "The key does not exist";
        }
        QTest::newRow("application") << AppError::application(2, errorSource(u"frmMain"), "Two")
                                     << AppError::Domain::Application << "VelmoraV2.frmMain"
                                     << "Two";
    }

    void errorDomainsKeepTheirNumbersApart()
    {
        QFETCH(AppError, error);
        QFETCH(AppError::Domain, domain);
        QFETCH(QString, source);
        QFETCH(QString, description);
        QCOMPARE(error.domain, domain);
        QCOMPARE(error.number, 2);
        QCOMPARE(error.source, source);
        QCOMPARE(error.description, description);
        QVERIFY(error.is(domain, 2));
        QVERIFY(!error.is(domain, 3));
        for (AppError::Domain other : {AppError::Domain::System, AppError::Domain::Sqlite, AppError::Domain::Transfer,
                                       AppError::Domain::Registry, AppError::Domain::Application}) {
            if (other == domain)
                continue;
            QVERIFY(!error.is(other, 2));
            AppError elsewhere = error;
            elsewhere.domain = other;
            QVERIFY(elsewhere != error);
        }
    }

    void errorSourceIsProgramDotClass_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("source");
        QTest::newRow("zip") << "cZip"
                             << "VelmoraV2.cZip";
        QTest::newRow("unzip library") << "VBUnzip"
                                       << "VelmoraV2.VBUnzip";
        QTest::newRow("registry") << "cRegistry"
                                  << "VelmoraV2.cRegistry";
        QTest::newRow("main window") << "frmMain"
                                     << "VelmoraV2.frmMain";
        QTest::newRow("image viewer") << "modImageMain"
                                      << "VelmoraV2.modImageMain";
    }

    void errorSourceIsProgramDotClass()
    {
        QFETCH(QString, className);
        QFETCH(QString, source);
        QCOMPARE(errorSource(className), source);
    }

    void registryStoreKeysAndValues()
    {
        using namespace RegistryStore;
        TestWorld world;
        const QString key = QStringLiteral("SOFTWARE\\Orvantis\\VBUnZip");
        QVERIFY(!keyExists(CurrentUser, key));
        QVERIFY(setValue(CurrentUser, key, QStringLiteral("Folder"), Value::text(QStringLiteral("/home/u"))));
        QVERIFY(setValue(CurrentUser, key, QStringLiteral("Count"), Value::dword(7)));
        QVERIFY(setValue(CurrentUser, key, QStringLiteral("List"),
                         Value::multiText({QStringLiteral("a"), QStringLiteral("b")})));
        QVERIFY(keyExists(CurrentUser, QStringLiteral("software\\orvantis\\vbunzip"))); // letter case ignored
        QVERIFY(keyExists(CurrentUser, QStringLiteral("SOFTWARE")));
        QCOMPARE(queryValue(CurrentUser, key, QStringLiteral("folder"))->toText(), QStringLiteral("/home/u"));
        QCOMPARE(queryValue(CurrentUser, key, QStringLiteral("Count"))->toDword(), 7u);
        QCOMPARE(queryValue(CurrentUser, key, QStringLiteral("List"))->toTextList(),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(*valueNames(CurrentUser, key),
                 (QStringList{QStringLiteral("Folder"), QStringLiteral("Count"), QStringLiteral("List")}));
        QCOMPARE(*subKeyNames(CurrentUser, QStringLiteral("SOFTWARE")), QStringList{QStringLiteral("Orvantis")});
        // Overwriting keeps the order of first writing.
        QVERIFY(setValue(CurrentUser, key, QStringLiteral("Folder"), Value::text(QStringLiteral("/tmp"))));
        QCOMPARE(valueNames(CurrentUser, key)->first(), QStringLiteral("Folder"));
        QVERIFY(deleteValue(CurrentUser, key, QStringLiteral("Count")));
        QVERIFY(!deleteValue(CurrentUser, key, QStringLiteral("Count")));
        QVERIFY(!queryValue(CurrentUser, key, QStringLiteral("Count")));
        // Roots are separate files; the machine root lives in the machine folder.
        QVERIFY(!keyExists(LocalMachine, key));
        QVERIFY(createKey(LocalMachine, QStringLiteral("SOFTWARE\\Test")));
        QVERIFY(filePath(LocalMachine).startsWith(qEnvironmentVariable("VELMORA_MACHINE_DIR")));
        QVERIFY(QFile::exists(filePath(LocalMachine)));
        QVERIFY(deleteKey(CurrentUser, QStringLiteral("SOFTWARE\\Orvantis")));
        QVERIFY(!keyExists(CurrentUser, key));
        QVERIFY(!deleteKey(CurrentUser, QStringLiteral("SOFTWARE\\Orvantis")));
        QVERIFY(!setValue(Root(0x80000004u), key, QStringLiteral("x"), Value::dword(1)));
    }

    void registryValueLayouts()
    {
        using RegistryStore::Value;
        const Value text = Value::text(QStringLiteral("ab"));
        QCOMPARE(text.data, QByteArray("a\0b\0\0\0", 6));
        Value big;
        big.type = RegistryStore::DwordBigEndian;
        big.data = QByteArray("\x00\x00\x01\x02", 4);
        QCOMPARE(big.toDword(), 0x0102u);
        QCOMPARE(Value::dword(0x01020304).data, QByteArray("\x04\x03\x02\x01", 4));
    }

    void atomicWritesReplaceWholeOrNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.txt"));
        QVERIFY(writeFileAtomically(path, "first"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QVERIFY(writeFileAtomically(path, "second"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("second"));
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0640));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("file.txt")});

        const Status missing = writeFileAtomically(dir.filePath(QStringLiteral("no/such/dir.txt")), "x");
        QVERIFY(!missing);
        QCOMPARE(missing.error().number, ENOENT);
        QCOMPARE(missing.error().description, QStringLiteral("No such file or directory"));
        const Status folder = writeFileAtomically(dir.path(), "x");
        QVERIFY(!folder);
        QCOMPARE(folder.error().number, EISDIR);
    }

    // A save through a symbolic link changes the file it names and leaves the link a link.
    void atomicWritesFollowSymbolicLinks()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.txt"));
        const QString link = dir.filePath(QStringLiteral("link.txt"));
        const QString chain = dir.filePath(QStringLiteral("chain.txt"));
        QVERIFY(writeFileAtomically(real, "old"));
        QVERIFY(QFile::link(real, link));
        QVERIFY(QFile::link(QStringLiteral("link.txt"), chain)); // relative, through a second link

        QVERIFY(writeFileAtomically(chain, "new"));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo(chain).isSymLink());
        QFile f(real);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("new"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 3);

        // A dangling link creates the file it names.
        const QString dangling = dir.filePath(QStringLiteral("dangling.txt"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("created.txt")), dangling));
        QVERIFY(writeFileAtomically(dangling, "made"));
        QVERIFY(QFileInfo(dangling).isSymLink());
        QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("created.txt"))).size(), 4);

        // A loop of links is an error, not a hang or a replaced link.
        const QString a = dir.filePath(QStringLiteral("a"));
        const QString b = dir.filePath(QStringLiteral("b"));
        QVERIFY(QFile::link(b, a));
        QVERIFY(QFile::link(a, b));
        const Status looped = writeFileAtomically(a, "x");
        QVERIFY(!looped);
        QCOMPARE(looped.error().number, ELOOP);
        QVERIFY(QFileInfo(a).isSymLink());
    }

    void commandLinesSplitWithoutAShell_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << QStringLiteral("prog /a /b") << QStringList{"prog", "/a", "/b"};
        QTest::newRow("quoted") << QStringLiteral("\"C:/Program Files/x.exe\" \"%1\"")
                                << QStringList{"C:/Program Files/x.exe", "%1"};
        QTest::newRow("metacharacters") << QStringLiteral("tool; rm -rf / | cat $(id)")
                                        << QStringList{"tool;", "rm", "-rf", "/", "|", "cat", "$(id)"};
    }

    void commandLinesSplitWithoutAShell()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        QCOMPARE(ProcessLauncher::splitCommandLine(line), words);
    }

    void launcherStartsOnlyRealPrograms()
    {
        QVERIFY(!ProcessLauncher::startDetached(QStringLiteral("velmora-no-such-program")));
        QVERIFY(!ProcessLauncher::startCommandLine(QString()));
        QVERIFY(!ProcessLauncher::findProgram(QStringLiteral("sh")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_Platform)
#include "tst_platform.moc"
