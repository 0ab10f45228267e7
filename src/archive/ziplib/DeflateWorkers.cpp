/*
 * Threads take jobs in list order from a shared counter, read each file in chunks, translate line
 * ends if asked, and append raw deflate data to the thread's own spill file. The results go into
 * the caller's job vector, which must outlive this object and keep its size. A caller waits for an
 * index, checks whether the job failed, then reads its stream back through the spill descriptor
 * and offset stored in the job. Those descriptors stay open until destruction, so finished streams
 * remain readable after a stop.
 */
#include "archive/ziplib/DeflateWorkers.h"

#include "archive/ziplib/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr size_t kChunk = 256 * 1024;

} // namespace

UniqueFd DeflateWorkers::openSpillFile(const std::string& folder)
{
    UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd)
        return fd;
    // Filesystems without unnamed temporary files: a named one, removed at once.
    std::string pattern = folder + "/.zipspillXXXXXX";
    // mkostemp writes the chosen name into the pattern, which is why unlink below can use it.
    fd.reset(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd)
        ::unlink(pattern.c_str());
    return fd;
}

// What a worker thread keeps from one file to the next: its spill file, its buffers and one
// deflate state, reset per file (allocating it anew each time had glibc give the memory back
// and fault it in again for every file).
struct DeflateWorkers::Worker
{
    explicit Worker(int fd) : spillFd(fd), in(kChunk), out(kChunk) {}
    ~Worker()
    {
        if (ready)
            deflateEnd(&stream);
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Returns a state ready for a new stream, or null when zlib cannot set one up. The same level
    // as before needs only a reset; another level rebuilds the state.
    z_stream* deflater(int level)
    {
        if (ready && level == streamLevel) {
            deflateReset(&stream);
            return &stream;
        }
        if (ready)
            deflateEnd(&stream);
        stream = {};
        // Negative window bits give raw deflate without zlib header or checksum, the form a ZIP
        // entry holds.
        ready = deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        streamLevel = level;
        return ready ? &stream : nullptr;
    }

    int spillFd;
    // Bytes written to the spill file so far, and so the offset where the next job's stream
    // begins.
    uint64_t spillEnd = 0;
    std::vector<char> in;
    std::vector<char> out;
    z_stream stream{};
    bool ready = false;
    int streamLevel = 0;
};

DeflateWorkers::DeflateWorkers(std::vector<Job>& jobs, const std::string& spillFolder)
    : m_jobs(jobs), m_done(jobs.size(), 0)
{
    bool anyWork = false;
    for (const Job& job : jobs)
        anyWork = anyWork || job.tryDeflate || job.lineEnds != LineEndConverter::Mode::None;
    if (!anyWork) {
        // With nothing to compress or translate no thread starts, so each job is marked done here;
        // otherwise wait would block forever.
        std::fill(m_done.begin(), m_done.end(), 1);
        return;
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // At most eight threads and no more than there are jobs: 12 cores with 3 files give 3. The
    // core count may be reported as 0, hence the minimum of 1 above.
    const size_t count = std::min<size_t>(std::min(cores, 8u), jobs.size());
    for (size_t i = 0; i < count; ++i) {
        UniqueFd fd = openSpillFile(spillFolder);
        // Kept because errno belongs to each thread and a worker could not read this one. The
        // invalid descriptor is still passed on, so that a worker runs and marks the jobs failed.
        if (!fd && i == 0)
            m_spillErrno = errno;
        // A later failure just means fewer workers.
        if (!fd && i > 0)
            break;
        m_spillFds.push_back(std::move(fd));
    }
    for (const UniqueFd& fd : m_spillFds)
        m_threads.emplace_back([this, spillFd = fd.get()] { work(spillFd); });
}

DeflateWorkers::~DeflateWorkers()
{
    stop();
}

void DeflateWorkers::stop()
{
    // Running jobs notice the flag before their next chunk, and the workers then mark the
    // remaining jobs as failed, so a waiting caller is still released. The flag is never cleared;
    // a second call finds no threads and does nothing.
    m_stop = true;
    for (std::thread& t : m_threads) {
        if (t.joinable())
            t.join();
    }
    m_threads.clear();
}

// Returns for failed and stopped jobs too, so the caller has to look at the failed flag before
// using the sizes or the stream.
const DeflateWorkers::Job& DeflateWorkers::wait(size_t index)
{
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [&] { return m_done[index] != 0; });
    return m_jobs[index];
}

void DeflateWorkers::work(int spillFd)
{
    Worker worker(spillFd);
    for (;;) {
        // The atomic increment gives each index to exactly one worker, so a job's fields need no
        // lock while it is processed.
        const size_t index = m_next++;
        if (index >= m_jobs.size())
            break;
        Job& job = m_jobs[index];
        if (m_stop) {
            job.failed = true;
            job.error = "stopped";
        } else if (spillFd < 0) {
            job.failed = true;
            job.writeFailed = true;
            job.error = std::string("cannot create a temporary file: ") + std::strerror(m_spillErrno);
        } else {
            process(job, worker);
        }
        {
            // Set under the mutex after the job's last write, so whoever sees the flag in wait
            // also sees the complete result.
            std::lock_guard lock(m_mutex);
            m_done[index] = 1;
        }
        // Callers may be waiting for different indexes, so all are woken to check their own.
        m_finished.notify_all();
    }
}

void DeflateWorkers::process(Job& job, Worker& worker)
{
    if (!job.tryDeflate && job.lineEnds == LineEndConverter::Mode::None)
        return; // stored as it is: libzip reads the file and computes the CRC itself

    const UniqueFd file(::open(job.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        job.failed = true;
        job.error = std::strerror(errno);
        return;
    }
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    z_stream* z = job.tryDeflate ? worker.deflater(job.level) : nullptr;
    if (job.tryDeflate && !z) {
        job.failed = true;
        job.error = "out of memory";
        return;
    }
    std::vector<char>& in = worker.in;
    std::vector<char>& out = worker.out;
    job.spillFd = worker.spillFd;
    job.spillOffset = worker.spillEnd;
    job.size = 0; // counted again as read: the file may have changed since it was listed
    uLong crc = crc32(0L, Z_NULL, 0);
    LineEndConverter converter;
    std::string converted;
    bool first = true;
    bool ok = true;

    // Feeds one block to deflate and writes out what it produces. A full output buffer may mean
    // more is pending, so the loop runs until a call leaves room in it.
    auto pump = [&](const char* data, size_t length, int flush) {
        // The cast is needed because zlib declares its input pointer non-const; deflate does not
        // write through it.
        z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z->avail_in = static_cast<uInt>(length);
        do {
            z->next_out = reinterpret_cast<Bytef*>(out.data());
            z->avail_out = static_cast<uInt>(out.size());
            deflate(z, flush);
            const size_t produced = out.size() - z->avail_out;
            if (produced > 0 && !writeAll(worker.spillFd, out.data(), produced)) {
                ok = false;
                job.writeFailed = true;
                return;
            }
            worker.spillEnd += produced;
            job.compressedSize += produced;
        } while (z->avail_out == 0);
    };

    for (;;) {
        if (m_stop) {
            ok = false;
            job.error = "stopped";
            break;
        }
        const long n = readSome(file.get(), in.data(), in.size());
        if (n < 0) {
            ok = false;
            job.error = std::strerror(errno);
            break;
        }
        if (first) {
            first = false;
            // Decided on the first chunk alone and kept for the whole file.
            if (job.lineEnds != LineEndConverter::Mode::None &&
                LineEndConverter::looksLikeText(in.data(), static_cast<size_t>(n))) {
                converter = LineEndConverter(job.lineEnds);
                job.converted = true;
            }
        }
        const char* data = in.data();
        size_t length = static_cast<size_t>(n);
        if (job.converted) {
            converted.clear();
            if (n > 0)
                converter.convert(in.data(), length, converted);
            else
                converter.finish(converted);
            data = converted.data();
            length = converted.size();
        }
        // CRC and size cover the translated bytes, which are what deflate receives, not the file
        // as it is on disk.
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data), length);
        job.size += length;
        // The empty read at the end still has to reach deflate, as only Z_FINISH completes the
        // stream.
        if (job.tryDeflate)
            pump(data, length, n == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (!ok) {
            job.error = std::strerror(errno);
            break;
        }
        if (n == 0)
            break;
    }
    job.crc = static_cast<uint32_t>(crc);
    job.failed = !ok;
    // Equal or larger output counts as no gain: 1000 bytes deflated to 1005 leave this false. An
    // empty file does too, since its stream is 2 bytes against 0.
    job.deflated = ok && job.tryDeflate && job.compressedSize < job.size;
}

// The offset counts from the start of this job's stream: with a stream at 5000, offset 100 reads
// from 5100. The range must stay within compressedSize, because the worker's next stream follows
// directly.
bool DeflateWorkers::readSpill(const Job& job, uint64_t offset, void* buffer, size_t length)
{
    return readAt(job.spillFd, job.spillOffset + offset, buffer, length);
}
