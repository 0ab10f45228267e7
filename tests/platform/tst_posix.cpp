// The POSIX helpers: one owner for each descriptor, writes that arrive whole, and new files whose mode
// the umask the program started with decides, whichever engine or thread makes them.
#include "FtpTestFiles.h"
#include "FtpTestServer.h"
#include "TestFolders.h"
#include "ZipFixtures.h"

#include "archive/engine/cUnzip.h"
#include "ftp/engine/Inet.h"
#include "platform/AtomicFile.h"
#include "platform/Posix.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Set for a run of the same program under a umask of the test's choosing: the mask, in octal.
constexpr char MaskVariable[] = "VELMORA_STARTUP_MASK";

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

struct Pipe
{
    Posix::UniqueFd reader;
    Posix::UniqueFd writer;
};

Pipe makePipe()
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0)
        qFatal("no pipe: %s", strerror(errno));
    return {Posix::UniqueFd(ends[0]), Posix::UniqueFd(ends[1])};
}

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((unsigned(i) * 7919u) % 251u);
    return bytes;
}

mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return mode_t(-1);
    return st.st_mode & 07777;
}

std::atomic<int> signalsTaken{0};

void countSignal(int)
{
    signalsTaken.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

enum class Ending { Destroyed, MoveAssignedOver, MovedAwayThenDestroyed, Reset, ResetToAnother, Closed, Released };
Q_DECLARE_METATYPE(Ending)

enum class WriteTarget { FullDisk, ReadEndOfAPipe };
Q_DECLARE_METATYPE(WriteTarget)

enum class Maker { AtomicSave, Extraction, Download };
Q_DECLARE_METATYPE(Maker)

class tst_Posix : public QObject
{
    Q_OBJECT

private slots:
    // Every way an owner can let go of its descriptor closes it, but handing it over; a descriptor
    // that takes the first one's place is the owner's from then on.
    void ownerClosesItsDescriptor_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::newRow("owner destroyed") << Ending::Destroyed;
        QTest::newRow("another owner moved over it") << Ending::MoveAssignedOver;
        QTest::newRow("moved to a new owner, which goes") << Ending::MovedAwayThenDestroyed;
        QTest::newRow("reset") << Ending::Reset;
        QTest::newRow("reset to another descriptor") << Ending::ResetToAnother;
        QTest::newRow("closed") << Ending::Closed;
        QTest::newRow("released, then given to a new owner that goes") << Ending::Released;
    }

    void ownerClosesItsDescriptor()
    {
        QFETCH(Ending, ending);
        Pipe pipe = makePipe();
        const int fd = pipe.reader.get();
        std::optional<Posix::UniqueFd> owner(std::move(pipe.reader));
        QCOMPARE(pipe.reader.get(), -1);
        int replacement = -1;
        switch (ending) {
        case Ending::Destroyed:
            owner.reset();
            break;
        case Ending::MoveAssignedOver: {
            Posix::UniqueFd next(::dup(pipe.writer.get()));
            replacement = next.get();
            *owner = std::move(next);
            QCOMPARE(next.get(), -1);
            break;
        }
        case Ending::MovedAwayThenDestroyed: {
            const Posix::UniqueFd moved(std::move(*owner));
            owner.reset();
            QVERIFY(isOpen(fd));
            QCOMPARE(moved.get(), fd);
            break;
        }
        case Ending::Reset:
            owner->reset();
            QCOMPARE(owner->get(), -1);
            break;
        case Ending::ResetToAnother:
            replacement = ::dup(pipe.writer.get());
            owner->reset(replacement);
            break;
        case Ending::Closed:
            QVERIFY(owner->close());
            QCOMPARE(owner->get(), -1);
            break;
        case Ending::Released: {
            QCOMPARE(owner->release(), fd);
            owner.reset();
            QVERIFY(isOpen(fd));
            const Posix::UniqueFd adopted(fd);
            break;
        }
        }
        QVERIFY(!isOpen(fd));
        if (replacement >= 0) {
            QCOMPARE(owner->get(), replacement);
            QVERIFY(isOpen(replacement));
            owner.reset();
            QVERIFY(!isOpen(replacement));
        }
    }

    // The close of a descriptor that is already gone says so, as a system error; nothing is owned after.
    void closeReportsTheSystemsError()
    {
        Pipe pipe = makePipe();
        Posix::UniqueFd second(pipe.reader.get()); // two owners of one descriptor, on purpose
        QVERIFY(pipe.reader.close());
        const Status closed = second.close();
        QVERIFY(!closed);
        QVERIFY2(closed.error().is(AppError::Domain::System, EBADF), qPrintable(closed.error().description));
        QCOMPARE(second.get(), -1);
        QVERIFY(second.close());
    }

    // Through a pipe that holds one page, while signals without SA_RESTART keep interrupting the
    // writer: its writes come back short, or fail with EINTR, and every byte still arrives in order.
    void writeAllDeliversEveryByte_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("nothing") << 0;
        QTest::newRow("one byte") << 1;
        QTest::newRow("one pipe's worth") << 4096;
        QTest::newRow("many pipes' worth") << 1024 * 1024 + 7;
    }

    void writeAllDeliversEveryByte()
    {
        QFETCH(int, size);
        const QByteArray bytes = pattern(size);
        Pipe pipe = makePipe();
        const int capacity = ::fcntl(pipe.writer.get(), F_SETPIPE_SZ, 4096);
        QVERIFY(capacity > 0);

        struct sigaction interrupt
        {
        };
        interrupt.sa_handler = countSignal;
        sigemptyset(&interrupt.sa_mask);
        struct sigaction previous
        {
        };
        QCOMPARE(::sigaction(SIGUSR1, &interrupt, &previous), 0);
        signalsTaken = 0;

        std::atomic<bool> finished{false};
        Status written;
        std::thread writing([&] {
            written = Posix::writeAll(pipe.writer.get(), bytes);
            pipe.writer.reset();
            finished = true;
        });
        QByteArray received;
        char chunk[1000];
        for (;;) {
            if (!finished)
                ::pthread_kill(writing.native_handle(), SIGUSR1);
            const ssize_t n = ::read(pipe.reader.get(), chunk, sizeof chunk);
            if (n == 0)
                break;
            if (n < 0) {
                QCOMPARE(errno, EINTR);
                continue;
            }
            received.append(chunk, n);
        }
        writing.join();
        ::sigaction(SIGUSR1, &previous, nullptr);

        QVERIFY2(written, qPrintable(written ? QString() : written.error().description));
        QCOMPARE(received.size(), bytes.size());
        QVERIFY(received == bytes);
        if (size > capacity)
            QVERIFY(signalsTaken > 0);
    }

    void writeAllReportsTheSystemsError_data()
    {
        QTest::addColumn<WriteTarget>("target");
        QTest::addColumn<int>("err");
        QTest::newRow("a full disk") << WriteTarget::FullDisk << ENOSPC;
        QTest::newRow("the read end of a pipe") << WriteTarget::ReadEndOfAPipe << EBADF;
    }

    void writeAllReportsTheSystemsError()
    {
        QFETCH(WriteTarget, target);
        QFETCH(int, err);
        Pipe pipe = makePipe();
        Posix::UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
        const int fd = target == WriteTarget::FullDisk ? full.get() : pipe.reader.get();
        QVERIFY(fd >= 0);
        const Status written = Posix::writeAll(fd, pattern(100));
        QVERIFY(!written);
        QVERIFY2(written.error().is(AppError::Domain::System, err), qPrintable(written.error().description));
    }

    // The program run again with each of these umasks set before it starts; see tst_FileModes.
    void newFilesFollowTheMaskTheProgramStartedWith_data()
    {
        QTest::addColumn<int>("mask");
        QTest::newRow("027") << 027;
        QTest::newRow("077") << 077;
        QTest::newRow("002") << 002;
        QTest::newRow("000") << 0;
    }

    void newFilesFollowTheMaskTheProgramStartedWith()
    {
        QFETCH(int, mask);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(MaskVariable), QString::number(mask, 8));
        child.setProcessEnvironment(environment);
        child.setChildProcessModifier([mask] { ::umask(mode_t(mask)); });
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(child.waitForFinished(240000), "the run under the mask did not end");
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    }
};

// Runs in a process started under a chosen umask (MaskVariable): the files each engine makes, and
// threads making files side by side, all keep to what that mask allows.
class tst_FileModes : public QObject
{
    Q_OBJECT

public:
    explicit tst_FileModes(mode_t mask) : m_mask(mask) {}

private slots:
    void maskIsTheOneTheProgramStartedWith()
    {
        QCOMPARE(Posix::fileCreationMask(), m_mask);
        QCOMPARE(Posix::newFileMode(), mode_t(0666 & ~m_mask));
    }

    void newFileGetsTheModeTheMaskAllows_data()
    {
        QTest::addColumn<Maker>("maker");
        QTest::newRow("atomic save") << Maker::AtomicSave;
        QTest::newRow("extraction") << Maker::Extraction;
        QTest::newRow("download") << Maker::Download;
    }

    void newFileGetsTheModeTheMaskAllows()
    {
        QFETCH(Maker, maker);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString made;
        switch (maker) {
        case Maker::AtomicSave:
            made = dir.filePath(QStringLiteral("saved.txt"));
            QVERIFY(writeFileAtomically(made, "saved"));
            break;
        case Maker::Extraction:
            made = extract(dir.filePath(QStringLiteral("a.zip")), dir.filePath(QStringLiteral("out"))) +
                   QStringLiteral("/f0/entry.txt");
            break;
        case Maker::Download:
            made = download(dir.filePath(QStringLiteral("fetched.txt")));
            break;
        }
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(modeOf(made), mode_t(0666 & ~m_mask));
    }

    // Saves on several threads while an extraction makes folders and files on another and this
    // thread makes files as any library would, leaving the mode to the kernel's umask: a helper that
    // set the umask aside for a moment, even to read it, would give some of them bits the mask takes away.
    void noThreadLetsTheMaskLapse()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString archive = dir.filePath(QStringLiteral("a.zip"));
        QVERIFY(writeArchive(archive, 40));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("saves"))));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("plain"))));

        std::atomic<bool> stop{false};
        std::atomic<int> failedSaves{0};
        std::vector<std::thread> savers;
        for (int t = 0; t < 4; ++t) {
            savers.emplace_back([&, t] {
                for (int i = 0; !stop; ++i) {
                    const QString name = QStringLiteral("saves/%1-%2").arg(t).arg(i % 25);
                    if (!writeFileAtomically(dir.filePath(name), "saved"))
                        ++failedSaves;
                }
            });
        }
        // Each thread looks at what it made at once and removes it, so that thousands can be made.
        QMutex found;
        QStringList beyondTheMask;
        const auto check = [&](const QString& path) {
            if (const mode_t mode = modeOf(path); (mode & m_mask) != 0) {
                const QMutexLocker lock(&found);
                beyondTheMask.append(QStringLiteral("%1 %2").arg(mode, 4, 8, QLatin1Char('0')).arg(path));
            }
        };
        std::atomic<bool> extracted{false};
        std::atomic<int> failedExtractions{0};
        std::thread extracting([&] {
            const QString out = dir.filePath(QStringLiteral("out"));
            QElapsedTimer clock;
            clock.start();
            for (int round = 0; round < 3 || clock.elapsed() < 1000; ++round) {
                if (!unzipInto(archive, out))
                    ++failedExtractions;
                QDirIterator it(out, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDirIterator::Subdirectories);
                while (it.hasNext())
                    check(it.next());
                QDir(out).removeRecursively();
            }
            extracted = true;
        });
        int plain = 0;
        int failedPlain = 0;
        for (; !extracted; ++plain) {
            const QString path = dir.filePath(QStringLiteral("plain/%1").arg(plain % 100));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)) {
                ++failedPlain;
                continue;
            }
            file.close();
            check(path);
            file.remove();
        }
        extracting.join();
        stop = true;
        for (std::thread& saver : savers)
            saver.join();
        QCOMPARE(failedSaves.load(), 0);
        QCOMPARE(failedExtractions.load(), 0);
        QCOMPARE(failedPlain, 0);
        QDirIterator saved(dir.filePath(QStringLiteral("saves")), QDir::Files | QDir::Hidden);
        while (saved.hasNext())
            check(saved.next());
        QVERIFY(plain > 0);
        QVERIFY2(beyondTheMask.isEmpty(), qPrintable(beyondTheMask.join(u'\n')));
    }

private:
    // An archive made on Unix whose entries, each in its own folder, ask for 0666.
    static bool writeArchive(const QString& path, int folders)
    {
        QList<ZipFixtures::Entry> entries;
        for (int i = 0; i < folders; ++i)
            entries.append(ZipFixtures::Entry(QByteArray("f") + QByteArray::number(i) + "/entry.txt", "entry",
                                              std::nullopt, std::nullopt, 0100666));
        return ZipFixtures::writeFile(path, ZipFixtures::zipArchive(entries));
    }

    // Extracts all of `archive` into `folder` with the folders its entries name.
    static bool unzipInto(const QString& archive, const QString& folder)
    {
        cUnzip unzip;
        unzip.setZipFile(archive);
        unzip.setUseFolderNames(true);
        unzip.setUnzipFolder(folder);
        const Result<bool> failed = unzip.unzip(); // false: the library reported success
        return failed && !*failed;
    }

    // Extracts a fresh archive into `folder`; the folder, or empty after failing the test.
    static QString extract(const QString& archive, const QString& folder)
    {
        if (!writeArchive(archive, 1) || !unzipInto(archive, folder)) {
            QTest::qFail("the archive cannot be written or extracted", __FILE__, __LINE__);
            return {};
        }
        return folder;
    }

    // Fetches a file from an FTP server on this machine to `target`.
    static QString download(const QString& target)
    {
        TestFolders world;
        QTemporaryDir root;
        writeFile(root.filePath(QStringLiteral("served.txt")), "served");
        FtpTestServer server(root.path());
        if (!server.start()) {
            QTest::qFail(qPrintable(server.error()), __FILE__, __LINE__);
            return {};
        }
        Inet inet;
        inet.setURL(server.address());
        if (!inet.Execute(QStringLiteral("GET \"served.txt\" \"%1\"").arg(target)) ||
            !QTest::qWaitFor([&] { return !inet.StillExecuting(); }, 60000) || inet.ResponseCode() != 0) {
            QTest::qFail(qPrintable(QStringLiteral("the download failed: ") + inet.ResponseInfo()), __FILE__, __LINE__);
            return {};
        }
        return target;
    }

    mode_t m_mask;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(MaskVariable)) {
        tst_FileModes modes(mode_t(qEnvironmentVariable(MaskVariable).toUInt(nullptr, 8)));
        return QTest::qExec(&modes, argc, argv);
    }
    tst_Posix posix;
    return QTest::qExec(&posix, argc, argv);
}

#include "tst_posix.moc"
