#pragma once

#include "platform/Posix.h"
#include "platform/Result.h"

#include <QString>

#include <chrono>
#include <sys/types.h>

// An exclusive flock(2) lock on a lock file, held while the object lives, so that processes which
// change the same file take turns. The lock file is made when missing and never removed: a waiter
// that got the lock on a removed file would exclude no one who came after it.
class FileLock
{
public:
    // Waits up to `wait` while another holder keeps the lock, then gives up with an error saying so.
    // A new lock file gets exactly `mode`, whatever the umask, so that every process allowed to
    // change the guarded file can open it.
    [[nodiscard]] static Result<FileLock> acquire(const QString& path, mode_t mode, std::chrono::milliseconds wait);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(Posix::UniqueFd fd) : m_fd(std::move(fd)) {}
    void release();

    Posix::UniqueFd m_fd;
};
