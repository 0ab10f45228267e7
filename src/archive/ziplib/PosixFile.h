#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

// A file descriptor that is closed when its owner goes away.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    explicit operator bool() const { return valid(); }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1);
    // Closes now and says whether the close succeeded (a delayed write error shows up here).
    bool close();

private:
    int m_fd = -1;
};

// Writes everything, going on after interrupted calls; false with errno set on failure (ENOSPC
// when the disk took nothing).
bool writeAll(int fd, const void* data, size_t length);
// read(2) going on after interrupted calls: the bytes read, 0 at the end, -1 with errno set.
long readSome(int fd, void* buffer, size_t length);
// Reads exactly `length` bytes from `offset`; false on a read error or an early end of file.
bool readAt(int fd, uint64_t offset, void* buffer, size_t length);
