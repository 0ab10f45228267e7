#include "platform/FileLock.h"

#include "platform/Posix.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(FileLock)
};

Posix::UniqueFd openLockFile(const QByteArray& name, mode_t mode)
{
    // Close-on-exec: a launched program inheriting the descriptor would keep the lock after we let go.
    Posix::UniqueFd fd(::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd) {
        if (::fchmod(fd.get(), mode) != 0) {
            const int err = errno;
            fd.reset();
            errno = err;
        }
        return fd;
    }
    if (errno != EEXIST)
        return fd;
    fd.reset(::open(name.constData(), O_RDWR | O_CLOEXEC));
    // flock needs no write access: a process that may only read the lock file still takes its turn,
    // and the guarded file's own permissions refuse its change as they always did.
    if (!fd && (errno == EACCES || errno == EROFS))
        fd.reset(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    return fd;
}

// Wakes a waiter the moment a holder closes the lock file. A holder that takes the lock again at once
// would otherwise win nearly every time against a waiter that only looks now and then. Where closes
// are not reported (inotify is missing, or a network file system), the pauses run their full length.
class CloseWatch
{
public:
    explicit CloseWatch(const QString& path) : m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        if (m_fd && ::inotify_add_watch(m_fd.get(), QFile::encodeName(path).constData(), IN_CLOSE) < 0)
            m_fd.reset();
    }

    void pause(std::chrono::steady_clock::duration longest) const
    {
        if (!m_fd) {
            std::this_thread::sleep_for(longest);
            return;
        }
        pollfd ready{m_fd.get(), POLLIN, 0};
        if (::poll(&ready, 1, int(std::chrono::ceil<std::chrono::milliseconds>(longest).count())) > 0) {
            char events[4096];
            while (::read(m_fd.get(), events, sizeof events) > 0) {
            }
        }
    }

private:
    Posix::UniqueFd m_fd;
};

} // namespace

Result<FileLock> FileLock::acquire(const QString& path, mode_t mode, std::chrono::milliseconds wait)
{
    Posix::UniqueFd fd = openLockFile(QFile::encodeName(path), mode);
    if (!fd) {
        const int err = errno;
        return AppError::system(
            err, QStringLiteral("FileLock"),
            Text::tr("The lock file %1 cannot be opened: %2").arg(path, QString::fromLocal8Bit(std::strerror(err))));
    }
    // flock cannot wait for a bounded time, so a busy lock is tried again after each pause.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::chrono::milliseconds pause(1);
    std::optional<CloseWatch> closes;
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR)
            continue;
        const auto now = std::chrono::steady_clock::now();
        if (err != EWOULDBLOCK || now >= deadline) {
            if (err != EWOULDBLOCK)
                return AppError::system(err, QStringLiteral("FileLock"));
            return AppError::system(err, QStringLiteral("FileLock"),
                                    Text::tr("Another program kept %1 locked for longer than %2 seconds")
                                        .arg(path)
                                        .arg(double(wait.count()) / 1000.0));
        }
        if (!closes) {
            // Watching first and trying once more misses no close that comes in between.
            closes.emplace(path);
            continue;
        }
        closes->pause(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return FileLock(std::move(fd));
}

FileLock::FileLock(FileLock&& other) noexcept = default;

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::move(other.m_fd);
    }
    return *this;
}

FileLock::~FileLock()
{
    release();
}

void FileLock::release()
{
    if (!m_fd)
        return;
    // Unlocking before closing also frees the lock should a duplicate of the descriptor live on.
    ::flock(m_fd.get(), LOCK_UN);
    m_fd.reset();
}
