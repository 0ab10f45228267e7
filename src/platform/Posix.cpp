#include "platform/Posix.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Posix {

UniqueFd::UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

UniqueFd::~UniqueFd()
{
    reset();
}

int UniqueFd::release()
{
    return std::exchange(m_fd, -1);
}

void UniqueFd::reset(int fd)
{
    const int old = std::exchange(m_fd, fd);
    if (old >= 0)
        ::close(old);
}

Status UniqueFd::close()
{
    const int fd = release();
    // Never tried again, not even after EINTR: Linux has let the descriptor go whatever close says,
    // and a second close could hit one another thread has just been given.
    if (fd >= 0 && ::close(fd) != 0)
        return AppError::system(errno);
    return {};
}

Status writeAll(int fd, QByteArrayView bytes)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return AppError::system(errno);
        // A write that took nothing takes nothing when asked again.
        if (n == 0)
            return AppError::system(ENOSPC);
        data += n;
        left -= n;
    }
    return {};
}

mode_t fileCreationMask()
{
    static const mode_t mask = [] {
        const mode_t current = ::umask(0);
        ::umask(current);
        return current;
    }();
    return mask;
}

mode_t newFileMode()
{
    return 0666 & ~fileCreationMask();
}

namespace {

// Reads the mask while the program's globals are set up, before main() starts any thread (no global
// of the program or of Qt starts one). Through the function, so that a global of another file asking
// earlier gets the mask too rather than a zero not yet filled in.
[[maybe_unused]] const mode_t maskReadBeforeMain = fileCreationMask();

} // namespace

} // namespace Posix
