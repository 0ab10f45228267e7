#pragma once

#include "archive/ziplib/LineEndConverter.h"
#include "archive/ziplib/PosixFile.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Compresses the files of an archive run on worker threads, ahead of libzip, which then only
// copies the finished deflate streams into the archive. Each worker appends its output to an
// unnamed temporary file of its own, so nothing large stays in memory.
class DeflateWorkers
{
public:
    struct Job
    {
        std::string path;
        LineEndConverter::Mode lineEnds = LineEndConverter::Mode::None;
        int level = 6;
        bool tryDeflate = true;

        bool failed = false;
        bool writeFailed = false; // the temporary file beside the archive could not be written
        std::string error;
        bool converted = false; // line ends were translated (the file looked like text)
        uint32_t crc = 0;
        uint64_t size = 0;           // after translation
        uint64_t compressedSize = 0; // of the deflate stream
        bool deflated = false;       // false: store the file as it is (deflate did not make it smaller)
        int spillFd = -1;
        uint64_t spillOffset = 0;
    };

    // `spillFolder` receives the temporary files (beside the new archive, on the same disk).
    DeflateWorkers(std::vector<Job>& jobs, const std::string& spillFolder);
    // An unnamed temporary file in `folder` (a named one, removed at once, where the filesystem has
    // no unnamed ones); invalid with errno set when the folder cannot be written.
    static UniqueFd openSpillFile(const std::string& folder);
    ~DeflateWorkers();
    DeflateWorkers(const DeflateWorkers&) = delete;
    DeflateWorkers& operator=(const DeflateWorkers&) = delete;

    // Blocks until job `index` is finished.
    const Job& wait(size_t index);
    void stop();

    // Reads `length` bytes of a finished job's deflate stream from `offset` on.
    static bool readSpill(const Job& job, uint64_t offset, void* buffer, size_t length);

private:
    struct Worker;

    void work(int spillFd);
    void process(Job& job, Worker& worker);

    std::vector<Job>& m_jobs;
    std::vector<unsigned char> m_done;
    std::vector<UniqueFd> m_spillFds;
    int m_spillErrno = 0;
    std::vector<std::thread> m_threads;
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_finished;
};
