/*
 * Checks settings, registry roots, file locks, atomic writes and command line splitting against
 * real files and processes. A TestFolders object is made first wherever application folders are
 * involved, while the tests of plain file writes and locks use a temporary folder. A registry
 * change takes a lock file beside the root's own file, and three tests press on that step: two
 * processes racing, a lock held by someone else, and a lock file that cannot be created. Refused
 * calls are judged by their error and often by what they leave on disk.
 */
#include "TestFolders.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/ProcessLauncher.h"
#include "platform/RegistryStore.h"
#include "platform/SettingsStore.h"

#include <QtTest>

#include <optional>
#include <sys/stat.h>
#include <thread>

// The platform stand-ins: settings, registry store, atomic files, command lines.
class tst_Platform : public QObject
{
    Q_OBJECT

private slots:
    void appFolderFollowsTheEnvironment()
    {
        TestFolders world;
        QCOMPARE(AppPaths::appDir(), world.appDir());
        QCOMPARE(AppPaths::docsDir(), world.appDir() + QStringLiteral("/docs"));
        QCOMPARE(AppPaths::userConfigDir(), world.configDir() + QStringLiteral("/VelmoraV2"));
    }

    void settingsKeepSectionsKeysAndText()
    {
        TestFolders world;
        // Nothing is saved yet, so the last argument comes back as the default.
        QCOMPARE(SettingsStore::get(QStringLiteral("VelmoraV2"), QStringLiteral("Settings"), QStringLiteral("MainLeft"),
                                    QStringLiteral("1000")),
                 QStringLiteral("1000"));
        QVERIFY(SettingsStore::save(QStringLiteral("VelmoraV2"), QStringLiteral("Options"),
                                    QStringLiteral("Show Splash at Startup"), QStringLiteral("0")));
        QVERIFY(SettingsStore::save(QStringLiteral("VelmoraV2"), QStringLiteral("Settings"), QStringLiteral("MainLeft"),
                                    QStringLiteral("1234.5")));
        // The default here is 1, so reading 0 shows that the text came from the store and that a
        // key with spaces in its name is found again.
        QCOMPARE(SettingsStore::get(QStringLiteral("VelmoraV2"), QStringLiteral("Options"),
                                    QStringLiteral("Show Splash at Startup"), QStringLiteral("1")),
                 QStringLiteral("0"));
        const QString file = world.configDir() + QStringLiteral("/VelmoraV2/VelmoraV2.conf");
        QCOMPARE(SettingsStore::filePath(QStringLiteral("VelmoraV2")), file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains(QStringLiteral("[Options]")));
        // Read from the file itself to pin its layout: the key stands directly under its section,
        // and the number is kept as the text that was given, without quotes.
        QVERIFY(text.contains(QStringLiteral("[Settings]\nMainLeft=1234.5")));
        // Another application key is another store.
        QCOMPARE(SettingsStore::get(QStringLiteral("Other"), QStringLiteral("Settings"), QStringLiteral("MainLeft"),
                                    QStringLiteral("none")),
                 QStringLiteral("none"));
    }

    void registryStoreKeysAndValues()
    {
        using namespace RegistryStore;
        TestFolders world;
        const QString key = QStringLiteral("SOFTWARE\\Orvantis\\VBUnZip");
        QVERIFY(!keyExists(CurrentUser, key));
        // Writing a value into a missing key creates the key together with its parents, which the
        // check on SOFTWARE alone relies on.
        QVERIFY(setValue(CurrentUser, key, QStringLiteral("Folder"), Value::text(QStringLiteral("/home/u"))));
        QVERIFY(setValue(CurrentUser, key, QStringLiteral("Count"), Value::dword(7)));
        QVERIFY(setValue(CurrentUser, key, QStringLiteral("List"),
                         Value::multiText({QStringLiteral("a"), QStringLiteral("b")})));
        QVERIFY(keyExists(CurrentUser, QStringLiteral("software\\orvantis\\vbunzip"))); // letter case ignored
        QVERIFY(keyExists(CurrentUser, QStringLiteral("SOFTWARE")));
        // Value names ignore letter case too: folder finds what was written as Folder.
        QCOMPARE(queryValue(CurrentUser, key, QStringLiteral("folder"))->toText(), QStringLiteral("/home/u"));
        QCOMPARE(queryValue(CurrentUser, key, QStringLiteral("Count"))->toDword(), 7u);
        QCOMPARE(queryValue(CurrentUser, key, QStringLiteral("List"))->toTextList(),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // Names come back in the order they were first written; sorted by name, Count would stand
        // before Folder.
        QCOMPARE(*valueNames(CurrentUser, key),
                 (QStringList{QStringLiteral("Folder"), QStringLiteral("Count"), QStringLiteral("List")}));
        // Only direct children are listed, so VBUnZip, one level further down, does not appear.
        QCOMPARE(*subKeyNames(CurrentUser, QStringLiteral("SOFTWARE")), QStringList{QStringLiteral("Orvantis")});
        // Overwriting keeps the order of first writing.
        QVERIFY(setValue(CurrentUser, key, QStringLiteral("Folder"), Value::text(QStringLiteral("/tmp"))));
        QCOMPARE(valueNames(CurrentUser, key)->first(), QStringLiteral("Folder"));
        QVERIFY(deleteValue(CurrentUser, key, QStringLiteral("Count")));
        // Deleting a value that is already gone is reported as a failure, not passed over.
        QVERIFY(!deleteValue(CurrentUser, key, QStringLiteral("Count")));
        QVERIFY(!queryValue(CurrentUser, key, QStringLiteral("Count")));
        // Roots are separate files; the machine root lives in the machine folder.
        QVERIFY(!keyExists(LocalMachine, key));
        QVERIFY(createKey(LocalMachine, QStringLiteral("SOFTWARE\\Test")));
        QVERIFY(filePath(LocalMachine).startsWith(qEnvironmentVariable("VELMORA_MACHINE_DIR")));
        QVERIFY(QFile::exists(filePath(LocalMachine)));
        // Deleting a key takes everything below it along, which is why VBUnZip is gone too.
        QVERIFY(deleteKey(CurrentUser, QStringLiteral("SOFTWARE\\Orvantis")));
        QVERIFY(!keyExists(CurrentUser, key));
        QVERIFY(!deleteKey(CurrentUser, QStringLiteral("SOFTWARE\\Orvantis")));
        // The cast makes a root number that the store does not accept; the write has to be refused
        // rather than land in some other root.
        QVERIFY(!setValue(Root(0x80000004u), key, QStringLiteral("x"), Value::dword(1)));
    }

    void registryValueLayouts()
    {
        using RegistryStore::Value;
        const Value text = Value::text(QStringLiteral("ab"));
        // Text is kept as two bytes per character, low byte first, with a two-byte end mark: (2 +
        // 1) * 2 = 6 bytes. The length is passed because the bytes contain zeros, at which a plain
        // C string would stop.
        QCOMPARE(text.data, QByteArray("a\0b\0\0\0", 6));
        Value big;
        big.type = RegistryStore::DwordBigEndian;
        big.data = QByteArray("\x00\x00\x01\x02", 4);
        // The type decides the byte order: high byte first, 00 00 01 02 is 1 * 256 + 2 = 258. Read
        // low byte first, the same bytes would give 0x02010000.
        QCOMPARE(big.toDword(), 0x0102u);
        // An ordinary dword is laid out low byte first, whatever the byte order of the machine.
        QCOMPARE(Value::dword(0x01020304).data, QByteArray("\x04\x03\x02\x01", 4));
    }

    // The installer and a running suite may change one root at the same moment: two processes, each
    // setting keys of its own and values of one shared key, lose none of the other's.
    void registryChangesOfTwoProcessesAllStay_data()
    {
        QTest::addColumn<quint32>("root");
        // The permissions expected on the lock file: for the user alone on the user root, readable
        // by others on the machine root.
        QTest::addColumn<int>("lockMode");
        QTest::newRow("user root") << quint32(RegistryStore::CurrentUser) << 0600;
        QTest::newRow("machine root") << quint32(RegistryStore::LocalMachine) << 0644;
    }

    void registryChangesOfTwoProcessesAllStay()
    {
        using namespace RegistryStore;
        QFETCH(quint32, root);
        QFETCH(int, lockMode);
        TestFolders world;
        const int count = 100;
        const QStringList prefixes{QStringLiteral("A"), QStringLiteral("B")};
        // Held by pointer because a QProcess can be neither copied nor moved, which a growing
        // vector would need.
        std::vector<std::unique_ptr<QProcess>> writers;
        // Both processes are started before either gets its first line of input, so the time one
        // takes to start does not simply put it ahead.
        for (const QString& prefix : prefixes) {
            auto& writer = writers.emplace_back(std::make_unique<QProcess>());
            writer->start(QStringLiteral(VELMORA_REGISTRY_WRITER),
                          {QString::number(root), prefix, QString::number(count)});
            QVERIFY2(writer->waitForStarted(), qPrintable(writer->errorString()));
        }
        // QProcess only passes written bytes on from an event loop or a wait, so each is pushed out here.
        for (auto& writer : writers) {
            writer->write("go\n");
            QVERIFY(writer->waitForBytesWritten());
        }
        for (auto& writer : writers) {
            // The limit is generous because the writers take turns: 100 rounds of 2 changes in 2
            // processes make 400 locked changes of one root.
            QVERIFY(writer->waitForFinished(120000));
            QVERIFY2(writer->exitStatus() == QProcess::NormalExit && writer->exitCode() == 0,
                     writer->readAllStandardError().constData());
        }

        QStringList expectedShared;
        for (const QString& prefix : prefixes) {
            for (int i = 0; i < count; ++i) {
                const QString name = prefix + QString::number(i);
                // Each writer's own keys are checked one by one; a change lost to the other
                // process would show as a missing key or value.
                const auto value =
                    queryValue(Root(root), QStringLiteral("Software\\Race\\") + name, QStringLiteral("Value"));
                QVERIFY2(value, qPrintable(name));
                QCOMPARE(value->toDword(), quint32(i));
                expectedShared.append(name);
            }
        }
        // A missing shared key becomes an empty list, so the comparison below fails with a message
        // instead of reading an empty result.
        QStringList shared = valueNames(Root(root), QStringLiteral("Software\\Race\\Shared")).value_or(QStringList());
        // The order of the shared names depends on how the race went. Sorting as text puts A10
        // before A2, which does no harm since both lists are sorted the same way.
        shared.sort();
        expectedShared.sort();
        QCOMPARE(shared, expectedShared);

        // The word struct is needed because stat is also the name of the function called below.
        struct stat st
        {
        };
        // The lock file is still there after both writers have ended, so its permissions can be
        // read now.
        QCOMPARE(::stat(QFile::encodeName(filePath(Root(root)) + QStringLiteral(".lock")).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), lockMode);
    }

    // A change waits while another holder keeps the root's lock, and goes ahead once it is let go.
    void registryChangeWaitsForTheLock()
    {
        using namespace RegistryStore;
        TestFolders world;
        const QString key = QStringLiteral("Software\\Velmora\\Test");
        // Done before the lock is taken below, as this change would otherwise have to wait for it
        // as well.
        QVERIFY(createKey(CurrentUser, key));
        // The name must be the one the store uses, the root's file with .lock added, or the two
        // would not shut each other out. A limit of 0 means no waiting.
        Result<FileLock> taken =
            FileLock::acquire(filePath(CurrentUser) + QStringLiteral(".lock"), 0600, std::chrono::milliseconds(0));
        QVERIFY(taken);
        // Moved into an optional so that the other thread can let the lock go at a chosen moment
        // with reset().
        std::optional<FileLock> held(std::move(*taken));
        QElapsedTimer clock;
        // Started before the thread, so its 300 ms of sleep lie wholly within the measured time.
        clock.start();
        std::thread holder([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            held.reset();
        });
        // Succeeds only if the store is willing to wait longer than the 300 ms for which the lock
        // is held.
        const Status written = setValue(CurrentUser, key, QStringLiteral("Late"), Value::dword(1));
        const qint64 waited = clock.elapsed();
        // Joined before any check, because a failing check returns from the test, and destroying a
        // thread that is still joinable ends the whole program.
        holder.join();
        QVERIFY2(written, written ? "" : qPrintable(written.error().description));
        QVERIFY2(waited >= 300, qPrintable(QString::number(waited)));
        QCOMPARE(queryValue(CurrentUser, key, QStringLiteral("Late"))->toDword(), 1u);
    }

    // A lock file that cannot be made refuses the change with the reason and keeps every byte of the root.
    void registryLockThatCannotBeMadeKeepsTheRoot_data()
    {
        QTest::addColumn<QString>("obstacle"); // what stands where the lock file belongs
        // The system's own error number, which the store has to pass on: a folder cannot be opened
        // for writing, and a file cannot be created in a folder that does not exist.
        QTest::addColumn<int>("number");
        QTest::newRow("a folder") << QStringLiteral("folder") << EISDIR;
        QTest::newRow("a link into a missing folder") << QStringLiteral("link") << ENOENT;
    }

    void registryLockThatCannotBeMadeKeepsTheRoot()
    {
        using namespace RegistryStore;
        QFETCH(QString, obstacle);
        QFETCH(int, number);
        TestFolders world;
        const QString key = QStringLiteral("Software\\Velmora\\Test");
        QVERIFY(setValue(CurrentUser, key, QStringLiteral("Kept"), Value::text(QStringLiteral("old"))));
        const QString path = filePath(CurrentUser);
        const QString lockPath = path + QStringLiteral(".lock");
        // The write above left its lock file behind, and the obstacle needs that name.
        QVERIFY(QFile::remove(lockPath));
        if (obstacle == QStringLiteral("folder"))
            QVERIFY(QDir().mkdir(lockPath));
        else
            QVERIFY(QFile::link(world.configDir() + QStringLiteral("/missing/lock"), lockPath));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        const Status written = setValue(CurrentUser, key, QStringLiteral("Kept"), Value::text(QStringLiteral("new")));
        QVERIFY(!written);
        QCOMPARE(written.error().number, number);
        QCOMPARE(written.error().source, QStringLiteral("RegistryStore"));
        // The message names both files, so the user learns which root was not changed and which
        // lock file stood in the way.
        QVERIFY2(written.error().description.contains(path) && written.error().description.contains(lockPath),
                 qPrintable(written.error().description));
        // Deleting and creating keys go through the same lock, so they are refused too.
        QVERIFY(!deleteKey(CurrentUser, key));
        QVERIFY(!createKey(CurrentUser, QStringLiteral("Software\\Other")));

        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // No temporary file is left beside the root. The obstacle is not listed either: a folder
        // is not a file, and Qt counts a dangling link as a system entry, which this filter leaves
        // out.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
        // Reading still works while the lock file cannot be made.
        QCOMPARE(queryValue(CurrentUser, key, QStringLiteral("Kept"))->toText(), QStringLiteral("old"));
    }

    // A lock another holder keeps is waited for only so long, then refused with a reason; a new lock
    // file gets the mode asked for whatever the umask, so every process meant to take turns can open it.
    void fileLockWaitIsBounded()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("root.lock"));
        // Under this umask a plain create with 0644 would end up as 0600, so the check below
        // passes only if the mode is set apart from creation. The umask belongs to the whole
        // process and is put back before any check can leave the test.
        const mode_t oldMask = ::umask(0077);
        Result<FileLock> first = FileLock::acquire(path, 0644, std::chrono::milliseconds(0));
        ::umask(oldMask);
        QVERIFY(first);
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0644));

        QElapsedTimer clock;
        clock.start();
        // The second attempt comes from the same thread, so the lock has to shut out another
        // holder even within one process.
        const Result<FileLock> second = FileLock::acquire(path, 0644, std::chrono::milliseconds(200));
        QVERIFY(!second);
        QVERIFY(clock.elapsed() >= 200);
        QCOMPARE(second.error().number, EWOULDBLOCK);
        QVERIFY2(second.error().description.contains(path), qPrintable(second.error().description));

        // Moving the lock keeps it taken; the last owner's end lets it go.
        std::optional<FileLock> moved(std::move(*first));
        QVERIFY(!FileLock::acquire(path, 0644, std::chrono::milliseconds(0)));
        moved.reset();
        // The result is a temporary, so this lock is let go again at the end of the statement.
        QVERIFY(FileLock::acquire(path, 0644, std::chrono::milliseconds(0)));
        // The file stays after release. Were it removed, a process waiting on the old file and
        // another creating a new one could both believe they hold the lock.
        QVERIFY(QFile::exists(path));
    }

    void atomicWritesReplaceWholeOrNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.txt"));
        QVERIFY(writeFileAtomically(path, "first"));
        // Gives the file a mode of its own, 0640, between the two writes; the replacement has to
        // take it over.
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
        // Nothing but the target is left in the folder, so no temporary file outlives a write.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("file.txt")});

        // Missing parent folders are not created; the write fails with the system's number and
        // text.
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

        // The path runs from chain.txt to link.txt to real.txt. The relative target counts from
        // the folder of the link, not from the working directory.
        QVERIFY(writeFileAtomically(chain, "new"));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo(chain).isSymLink());
        QFile f(real);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("new"));
        // Just the file and its two links: following them leaves no temporary file behind.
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
        // The first argument is the target, so a names b and, after the next line, b names a.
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
        // Quotes keep a word with spaces together and are then dropped; %1 is passed through
        // without being filled in.
        QTest::newRow("quoted") << QStringLiteral("\"C:/Program Files/x.exe\" \"%1\"")
                                << QStringList{"C:/Program Files/x.exe", "%1"};
        // Only blanks split here: the semicolon stays on its word, and the bar and $(id) become
        // ordinary words instead of a pipe and a command.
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
        // An empty line holds no program to start and is refused.
        QVERIFY(!ProcessLauncher::startCommandLine(QString()));
        // A bare name is looked up among the installed programs.
        QVERIFY(!ProcessLauncher::findProgram(QStringLiteral("sh")).isEmpty());
    }
};

// The file included after this line holds the generated meta-object code, needed here because
// Q_OBJECT stands in a source file.
QTEST_GUILESS_MAIN(tst_Platform)
#include "tst_platform.moc"
