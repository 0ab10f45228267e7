#pragma once

#include "platform/Result.h"

#include <QByteArrayView>

#include <sys/types.h>

// The few raw POSIX steps the engines share, done one way: who closes a descriptor, how a buffer
// reaches a descriptor whole, and which mode a new file gets. In a namespace because the zip library
// layer, which has no Qt, keeps helpers of the same names.
namespace Posix {

// The one owner of a file descriptor (-1 for none); closes it when it goes or takes another one.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept;
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Hands the descriptor over; this object owns none after.
    int release();
    // Closes the descriptor held, if any, without a word, and takes `fd`. For descriptors nothing was
    // written through, or whose writes are being thrown away.
    void reset(int fd = -1);
    // Closes now and says how it went: after writes, the close can be the first to report a failed
    // one (EIO, ENOSPC, EDQUOT on network file systems). Owns nothing after, even when it failed.
    [[nodiscard]] Status close();

private:
    int m_fd = -1;
};

// Writes every byte, going on after short writes and interrupted calls.
[[nodiscard]] Status writeAll(int fd, QByteArrayView bytes);

// The process's file-creation mask as it was when the program started. Reading the umask means
// setting it, which would hand any file another thread creates meanwhile the wrong mode, so it is
// read once before main() and never again; the program does not change its own.
mode_t fileCreationMask();

// The mode of a new file the program makes itself (not one it copies): 0666 less the mask.
mode_t newFileMode();

} // namespace Posix
