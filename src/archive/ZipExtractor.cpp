/*
 * Lists, tests, prints or extracts the entries of one zip archive. run() reads the directory
 * itself and through libzip, refuses the archive when the two disagree, and keeps the selected
 * entries in m_entries. When not listing, it sends each to process(), which picks a sink: a file,
 * the print callback or nothing. copyData() moves the bytes from an Input through decryption,
 * inflating and the size and checksum tests into that sink. Messages pass through info(), warn()
 * and error(); the counts kept by the last two help choose run()'s result code.
 */
#include "archive/ZipExtractor.h"

#include "archive/LineEndConverter.h"
#include "archive/WinZipAesDecryptor.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fnmatch.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr size_t kChunk = 256 * 1024;
// Counted for each entry; a password kept from an earlier entry uses up the first attempt.
constexpr int kPasswordAttempts = 3;
// Room left free on the disk whatever an archive declares.
constexpr uint64_t kDiskReserve = 16u * 1024 * 1024;

std::string methodName(uint16_t method, uint16_t flags)
{
    switch (method) {
    case 0: return "Stored";
    case 8: {
        static const char* const kinds[] = {"Defl:N", "Defl:X", "Defl:F", "Defl:S"};
        // Bits 1 and 2 of the flags hold the deflate level: flags of 4 give (4 >> 1) & 3 = 2,
        // "Defl:F".
        return kinds[(flags >> 1) & 3];
    }
    case 9: return "Def64";
    case 12: return "BZip2";
    case 14: return "LZMA";
    case 93: return "Zstd";
    case 95: return "XZ";
    case 98: return "PPMd";
    default: return "Unk:" + std::to_string(method);
    }
}

// Rounds to the nearest whole percent, away from zero at a half. 200 bytes packed into 50 give 75;
// 10 bytes grown to 12 give -20. An empty entry gives 0, which avoids a division by zero.
int percentSaved(uint64_t size, uint64_t compressed)
{
    if (size == 0)
        return 0;
    const double saved = (static_cast<double>(size) - static_cast<double>(compressed)) * 100.0 / static_cast<double>(size);
    // A damaged directory can claim any sizes; Info-ZIP's listing shows at most -999%.
    return static_cast<int>(std::clamp(saved + (saved < 0 ? -0.5 : 0.5), -999.0, 100.0));
}

// Drops the odd second, since DOS times count in steps of two: 12:00:37 becomes 12:00:36. decide()
// thus compares a disk time in the archive's own steps. A tm_isdst of -1 makes mktime() work out
// daylight saving itself.
time_t dosRounded(time_t t)
{
    struct tm local{};
    localtime_r(&t, &local);
    local.tm_sec &= ~1;
    local.tm_isdst = -1;
    return mktime(&local);
}

// "a/b/c.txt" gives "a/b"; a name without a slash gives an empty string, which folderFor() takes
// as the target folder itself.
std::string parentOf(const std::string& relative)
{
    const auto slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::string leafOf(const std::string& relative)
{
    const auto slash = relative.rfind('/');
    return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

// Compressed (but decrypted) bytes of one entry.
class Input
{
public:
    virtual ~Input() = default;
    // Bytes read, 0 at the end, -1 on failure with `message` set.
    virtual zip_int64_t read(void* buffer, size_t length) = 0;
    std::string message;
};

class LibzipInput : public Input
{
public:
    explicit LibzipInput(zip_file_t* file) : m_file(file) {}
    // The handle belongs to this object and is closed here; copyData() keeps the object local, so
    // that happens before the archive is discarded.
    ~LibzipInput() override { zip_fclose(m_file); }
    zip_int64_t read(void* buffer, size_t length) override
    {
        const zip_int64_t n = zip_fread(m_file, buffer, length);
        if (n < 0) {
            // libzip checks stored entries itself; say it the way the rest of the run does.
            switch (zip_error_code_zip(zip_file_get_error(m_file))) {
            case ZIP_ER_CRC: message = "bad CRC"; break;
            case ZIP_ER_INCONS: message = "data shorter than its declared size"; break;
            default: message = zip_file_strerror(m_file); break;
            }
        }
        return n;
    }

private:
    zip_file_t* m_file;
};

// AE-2 entries: libzip gives the raw encrypted bytes, we decrypt and check the authentication code.
class Ae2Input : public Input
{
public:
    // `total` is the whole stored size: salt, password verifier, encrypted data and authentication
    // code. copyData() uses this class for each AES entry it opens, AE-1 included.
    Ae2Input(zip_file_t* raw, uint64_t total) : m_file(raw), m_total(total) {}
    ~Ae2Input() override { zip_fclose(m_file); }

    // False when the password is wrong (or the entry too short to be AES).
    bool begin(const std::string& password, int strength)
    {
        const size_t saltLength = WinZipAesDecryptor::saltLength(strength);
        const size_t overhead = saltLength + WinZipAesDecryptor::kPasswordVerifierLength + WinZipAesDecryptor::kMacLength;
        if (saltLength == 0 || m_total < overhead) {
            message = "bad AES header";
            return false;
        }
        unsigned char header[16 + WinZipAesDecryptor::kPasswordVerifierLength];
        const size_t headerLength = saltLength + WinZipAesDecryptor::kPasswordVerifierLength;
        if (!readRaw(header, headerLength))
            return false;
        // Only the encrypted data is counted here. With a 16-byte salt, a 2-byte verifier and a
        // 10-byte code, a stored size of 128 leaves 100 bytes.
        m_left = m_total - overhead;
        // No message is set when the decryptor says no. copyData() relies on that: an empty
        // message means asking for the password again, a filled one means the entry is damaged.
        return m_decryptor.begin(password, strength, header, header + saltLength);
    }

    zip_int64_t read(void* buffer, size_t length) override
    {
        // The authentication code is read by the call that follows the last data, so a caller must
        // keep reading until it gets 0 or the check never takes place. An entry without data is
        // checked too.
        if (m_left == 0) {
            if (!m_verified) {
                unsigned char mac[WinZipAesDecryptor::kMacLength];
                if (!readRaw(mac, sizeof mac))
                    return -1;
                if (!m_decryptor.verify(mac)) {
                    message = "authentication code mismatch (bad data or wrong password)";
                    return -1;
                }
                // Remembered so that another read at the end returns 0 instead of looking for a
                // second code.
                m_verified = true;
            }
            return 0;
        }
        const size_t n = static_cast<size_t>(std::min<uint64_t>(length, m_left));
        if (!readRaw(buffer, n))
            return -1;
        m_decryptor.decrypt(static_cast<unsigned char*>(buffer), n);
        m_left -= n;
        return static_cast<zip_int64_t>(n);
    }

private:
    // Delivers all of `length` or fails; an early end is an error here, because each part's size
    // is known beforehand.
    bool readRaw(void* buffer, size_t length)
    {
        auto* out = static_cast<char*>(buffer);
        while (length > 0) {
            const zip_int64_t n = zip_fread(m_file, out, length);
            if (n <= 0) {
                message = n < 0 ? zip_file_strerror(m_file) : "unexpected end of data";
                return false;
            }
            out += n;
            length -= static_cast<size_t>(n);
        }
        return true;
    }

    zip_file_t* m_file;
    uint64_t m_total;
    uint64_t m_left = 0;
    bool m_verified = false;
    WinZipAesDecryptor m_decryptor;
};

} // namespace

// Joins what libzip and the directory reader say about one entry. `central` points into
// m_directory, so that list must stay unchanged as long as m_entries is used.
struct ZipExtractor::Entry
{
    zip_uint64_t index = 0;
    std::string name;
    const ZipCentralDirectory::Entry* central = nullptr;
    time_t mtime = 0;
    bool encrypted = false;
    bool aes = false; // WinZip AES: always decrypted by us (libzip 1.7.3 fails AE-2 and leaks on some bad AES entries)
    // Set for AE-2 only. An AES entry without it is still tested against its CRC, on top of its
    // authentication code.
    bool ae2 = false;
    uint16_t encryptionMethod = 0; // as libzip reads it
    uint16_t method = 0;
};

// Writes to a descriptor it does not own: extractFile() closes it and removes the file after a
// failure.
class ZipExtractor::FileSink : public Sink
{
public:
    FileSink(int fd, bool convertText) : m_fd(fd), m_convertText(convertText) {}

    bool write(const char* data, size_t length) override
    {
        // The first block alone, at most 8192 bytes of it, decides whether line ends are
        // converted. Deciding again for later blocks could leave one file converted only in part.
        if (m_first) {
            m_first = false;
            if (m_convertText && LineEndConverter::looksLikeText(data, std::min<size_t>(length, 8192)))
                m_converter = LineEndConverter(LineEndConverter::Mode::ToLF);
        }
        if (m_converter.mode() == LineEndConverter::Mode::None)
            return writeAll(data, length);
        m_buffer.clear();
        m_converter.convert(data, length, m_buffer);
        return writeAll(m_buffer.data(), m_buffer.size());
    }

    // Writes what the converter hands out at the end of the data; with nothing left, writeAll()
    // gets a length of 0 and succeeds.
    bool finish() override
    {
        m_buffer.clear();
        m_converter.finish(m_buffer);
        return writeAll(m_buffer.data(), m_buffer.size());
    }

private:
    // Carries on after a partial write and repeats one interrupted by a signal. A write that takes
    // no bytes is reported as a full disk, since errno says nothing in that case.
    bool writeAll(const char* data, size_t length)
    {
        while (length > 0) {
            const ssize_t n = ::write(m_fd, data, length);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                message = std::strerror(n < 0 ? errno : ENOSPC);
                return false;
            }
            data += n;
            length -= static_cast<size_t>(n);
        }
        return true;
    }

    int m_fd;
    bool m_convertText;
    bool m_first = true;
    LineEndConverter m_converter;
    std::string m_buffer;
};

namespace {

class NullSink : public ZipExtractor::Sink
{
public:
    bool write(const char*, size_t) override { return true; }
};

} // namespace

ZipExtractor::ZipExtractor(const infozip::DCL& options, const infozip::USERFUNCTIONS& callbacks)
    : m_options(options), m_callbacks(callbacks)
{
}

// Releases what run() opened, whichever of its returns was taken. The password is overwritten
// before its memory is given back.
ZipExtractor::~ZipExtractor()
{
    std::fill(m_password.begin(), m_password.end(), '\0');
    if (m_archive)
        zip_discard(m_archive);
    for (int fd : {m_fd, m_targetFd, m_cachedFolderFd}) {
        if (fd >= 0)
            ::close(fd);
    }
}

// The line end goes out as a separate call, which is the form Unzip2PrintCallback() turns into
// "\r\n".
void ZipExtractor::say(const std::string& text)
{
    if (!m_callbacks.print)
        return;
    m_callbacks.print(text.c_str(), static_cast<unsigned long>(text.size()));
    m_callbacks.print("\n", 1);
}

void ZipExtractor::info(const std::string& text)
{
    if (m_options.fQuiet == 0)
        say(text);
}

// Counted even when fQuiet hides the text, so the result code does not depend on how much is
// printed. A level of 0 shows everything, 1 hides info() and 2 leaves only errors and direct say()
// calls.
void ZipExtractor::warn(const std::string& text)
{
    ++m_warnings;
    if (m_options.fQuiet <= 1)
        say(text);
}

void ZipExtractor::error(const std::string& text)
{
    ++m_errors;
    say(text);
}

// Turns an entry name into a path below the target folder, or returns an empty string and the
// reason. "docs//./my file.txt" becomes "docs/my file.txt"; without folders and with underscores
// it becomes "my_file.txt".
std::string ZipExtractor::safeRelativePath(const std::string& entryName, bool useFolders, bool spaceToUnderscore,
                                           std::string* reason)
{
    auto refuse = [&](const char* why) {
        if (reason)
            *reason = why;
        return std::string();
    };
    if (entryName.find('\0') != std::string::npos)
        return refuse("name holds a zero byte");
    std::string name = entryName;
    // Comes before the checks, so a path written with backslashes, such as "..\x", is judged like
    // "../x".
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!name.empty() && name[0] == '/')
        return refuse("absolute path");
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return refuse("drive letter");
    std::string result;
    size_t start = 0;
    // After a trailing slash the loop runs once more with an empty part, which is dropped; `start`
    // then passes the size and ends it.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            return refuse("\"..\" in the path");
        if (!part.empty() && part != ".") {
            if (!result.empty())
                result += '/';
            result += part;
        }
        start = end + 1;
    }
    // Folders are cut off only after every part was checked, so "../a.txt" is refused even when
    // just "a.txt" would be used.
    if (!useFolders)
        result = leafOf(result);
    if (spaceToUnderscore)
        std::replace(result.begin(), result.end(), ' ', '_');
    if (result.empty())
        return refuse("empty name");
    return result;
}

bool ZipExtractor::patternMatches(const std::string& pattern, const std::string& name) const
{
    const bool caseSensitive = m_options.C_flag != 0;
    // The plain comparison lets a name with pattern characters match itself: as a pattern,
    // "a[1].txt" would fit only "a1.txt".
    if (caseSensitive ? pattern == name : strcasecmp(pattern.c_str(), name.c_str()) == 0)
        return true;
    // Without FNM_PATHNAME a star also crosses slashes, so "*.txt" finds "docs/a.txt".
    return fnmatch(pattern.c_str(), name.c_str(), caseSensitive ? 0 : FNM_CASEFOLD) == 0;
}

// Excludes win over includes, and an empty include list selects everything else. An excluded name
// marks no include as used.
bool ZipExtractor::selected(const std::string& name, const std::vector<std::string>& includes,
                            const std::vector<std::string>& excludes, std::vector<bool>& used) const
{
    for (const std::string& x : excludes) {
        if (patternMatches(x, name))
            return false;
    }
    if (includes.empty())
        return true;
    bool any = false;
    // Goes on after the first match, so that each include that fits is marked and run() does not
    // report it as unmatched.
    for (size_t i = 0; i < includes.size(); ++i) {
        if (patternMatches(includes[i], name)) {
            used[i] = true;
            any = true;
        }
    }
    return any;
}

// Adds the entry to the totals from which run() later works out the overall percentage. The name
// must not be empty, since its last character is read; run() keeps no nameless entries.
void ZipExtractor::list(const Entry& e)
{
    const ZipCentralDirectory::Entry& c = *e.central;
    m_callbacks.TotalSize += static_cast<unsigned long>(c.size);
    m_callbacks.TotalSizeComp += static_cast<unsigned long>(c.compressedSize);
    ++m_callbacks.NumMembers;
    const std::string method = methodName(e.method, c.flags);
    if (m_options.nZIflag) {
        char line[160];
        // DOS times are packed into 16 bits: 0x6C20 gives hour 0x6C20 >> 11 = 13 and minute
        // (0x6C20 >> 5) & 63 = 33.
        std::snprintf(line, sizeof line, "%c%03o %10llu %-6s %04u-%02u-%02u %02u:%02u %08x%s ", e.name.back() == '/' ? 'd' : '-',
                      c.unixMode() & 0777, static_cast<unsigned long long>(c.size), method.c_str(),
                      (c.dosDate >> 9) + 1980u, (c.dosDate >> 5) & 15u, c.dosDate & 31u, c.dosTime >> 11,
                      (c.dosTime >> 5) & 63u, c.crc, e.encrypted ? " E" : "  ");
        say(line + e.name);
    }
    if (m_callbacks.SendApplicationMessage) {
        m_callbacks.SendApplicationMessage(static_cast<unsigned long>(c.size), static_cast<unsigned long>(c.compressedSize),
                                           percentSaved(c.size, c.compressedSize), (c.dosDate >> 5) & 15u,
                                           c.dosDate & 31u, (c.dosDate >> 9) + 1980u, c.dosTime >> 11,
                                           (c.dosTime >> 5) & 63u, ' ', e.name.c_str(), method.c_str(), c.crc,
                                           e.encrypted ? 'E' : ' ');
    }
}

// Stores the answer in m_password, where it stays for the following entries. Returns false without
// a callback, when the callback refuses, or for an empty answer.
bool ZipExtractor::askPassword(const std::string& name, bool again)
{
    if (!m_callbacks.password)
        return false;
    std::vector<char> buffer(infozip::kPasswordBufferSize, 0);
    const std::string prompt = again ? "password incorrect--reenter: " : "[" + m_options.lpszZipFN + "] " + name + " password: ";
    if (m_callbacks.password(buffer.data(), static_cast<int>(buffer.size()), prompt.c_str(), name.c_str()) != 0)
        return false;
    // Ends the string even if the callback filled the whole buffer.
    buffer.back() = 0;
    // The old password is overwritten before the assignment, and the buffer after it, so no stale
    // copy remains in either.
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password = buffer.data();
    std::fill(buffer.begin(), buffer.end(), '\0');
    m_havePassword = !m_password.empty();
    return m_havePassword;
}

// Sends one entry's data to the sink and tests it on the way. Data reaches the sink before the
// final checks, so a caller that keeps the output must discard it unless the outcome is Done.
ZipExtractor::Outcome ZipExtractor::copyData(Entry& e, Sink& sink)
{
    const ZipCentralDirectory::Entry& c = *e.central;
    // Stored and deflated data is fetched as it lies in the archive and unpacked here; for other
    // methods libzip does the unpacking and delivers plain data.
    const bool ownDecoding = e.method == ZIP_CM_STORE || e.method == ZIP_CM_DEFLATE;
    // Our AES decryptor yields data that is still compressed, and this function can unpack only
    // deflate.
    if (!ownDecoding && e.aes) {
        error("   skipping: " + e.name + "  AES entry with unsupported compression method " + std::to_string(e.method));
        return Outcome::Failed;
    }
    if (!ownDecoding && !zip_compression_method_supported(static_cast<zip_int32_t>(e.method), 0)) {
        error("   skipping: " + e.name + "  unsupported compression method " + std::to_string(e.method));
        return Outcome::Failed;
    }

    if (e.encrypted && !e.aes && e.encryptionMethod != ZIP_EM_TRAD_PKWARE) {
        // Strong encryption and the like: libzip cannot read them (and leaks trying).
        error("   skipping: " + e.name + "  unsupported encryption method");
        return Outcome::Failed;
    }

    std::unique_ptr<Input> input;
    const zip_flags_t flags = ownDecoding ? ZIP_FL_COMPRESSED : 0;
    if (!e.encrypted) {
        zip_file_t* f = zip_fopen_index(m_archive, e.index, flags);
        if (!f) {
            error("error:  cannot read " + e.name + ": " + zip_strerror(m_archive));
            return Outcome::Failed;
        }
        input = std::make_unique<LibzipInput>(f);
    } else {
        // Each round tries one password. A wrong one leaves `input` empty and clears
        // m_havePassword, so the next round asks again; after three wrong ones the entry is
        // skipped.
        for (int attempt = 0; !input; ++attempt) {
            if (attempt >= kPasswordAttempts || (!m_havePassword && !askPassword(e.name, attempt > 0))) {
                ++m_badPasswords;
                warn("   skipping: " + e.name + "  " + (attempt > 0 ? "incorrect password" : "no password given"));
                return Outcome::Skipped;
            }
            if (e.aes) {
                // Opened anew in each round, because begin() has already consumed the salt and
                // verifier; the failed Ae2Input closes its handle.
                zip_file_t* raw = zip_fopen_index(m_archive, e.index, ZIP_FL_ENCRYPTED);
                if (!raw) {
                    error("error:  cannot read " + e.name + ": " + zip_strerror(m_archive));
                    return Outcome::Failed;
                }
                auto aes = std::make_unique<Ae2Input>(raw, c.compressedSize);
                if (aes->begin(m_password, c.aesStrength))
                    input = std::move(aes);
                else if (!aes->message.empty()) {
                    error("error:  " + e.name + ": " + aes->message);
                    return Outcome::Failed;
                }
            } else {
                zip_file_t* f = zip_fopen_index_encrypted(m_archive, e.index, flags, m_password.c_str());
                if (f) {
                    // The password check of traditional encryption is short, so a wrong password
                    // can pass it now and then; the size and CRC tests below then catch it.
                    input = std::make_unique<LibzipInput>(f);
                } else if (zip_error_code_zip(zip_get_error(m_archive)) != ZIP_ER_WRONGPASSWD) {
                    error("error:  cannot read " + e.name + ": " + zip_strerror(m_archive));
                    return Outcome::Failed;
                }
            }
            if (!input)
                m_havePassword = false;
        }
    }

    const bool inflating = ownDecoding && e.method == ZIP_CM_DEFLATE;
    z_stream z{};
    // Negative window bits select raw deflate: zip entries carry no zlib header or trailer.
    if (inflating && inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        error("error:  out of memory");
        return Outcome::Failed;
    }
    std::vector<char> in(kChunk);
    std::vector<char> out(inflating ? kChunk : 0);
    const uint64_t declared = c.size;
    uint64_t produced = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    // True from the start when nothing is inflated, so the test for a cut-off stream concerns
    // deflated data only.
    bool streamEnded = !inflating;
    std::string failure;

    auto deliver = [&](const char* data, size_t length) {
        // `produced` never exceeds `declared`, so the subtraction cannot wrap. With 100 declared
        // and 90 delivered, a block of 20 fails and none of it is written.
        if (length > declared - produced) {
            failure = "data larger than its declared size";
            return false;
        }
        produced += length;
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data), length);
        if (!sink.write(data, length)) {
            failure = "write error (" + sink.message + ")";
            return false;
        }
        return true;
    };

    // Reads on until the input reports its end, even after the deflate stream is complete; for AES
    // entries that last call is the one that checks the authentication code.
    for (;;) {
        const zip_int64_t n = input->read(in.data(), in.size());
        if (n < 0) {
            failure = input->message;
            break;
        }
        if (n == 0)
            break;
        if (!inflating) {
            if (!deliver(in.data(), static_cast<size_t>(n)))
                break;
            continue;
        }
        if (streamEnded)
            continue; // bytes after the end of the deflate stream are ignored, as Info-ZIP does
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(n);
        // One input block can expand into many output buffers, so inflate() is repeated until the
        // block is used up or the stream ends.
        while (z.avail_in > 0 && !streamEnded) {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                failure = "invalid compressed data";
                break;
            }
            // Delivers what was produced before looking at the end of the stream, as the last call
            // may return data together with Z_STREAM_END.
            if (!deliver(out.data(), out.size() - z.avail_out))
                break;
            streamEnded = rc == Z_STREAM_END;
            // A buffer error with output room left means that inflate() needs more input, so the
            // next block is read. With a full output buffer, the loop simply offers an empty one.
            if (rc == Z_BUF_ERROR && z.avail_out != 0)
                break;
        }
        if (!failure.empty())
            break;
    }
    if (inflating)
        inflateEnd(&z);
    if (failure.empty() && !streamEnded)
        failure = "unexpected end of compressed data";
    if (failure.empty() && produced != declared)
        failure = "data shorter than its declared size";
    // AE-2 entries store no CRC; their authentication code was checked at the end of the data.
    if (failure.empty() && !e.ae2 && static_cast<uint32_t>(crc) != c.crc) {
        char text[80];
        std::snprintf(text, sizeof text, "bad CRC %08lx  (should be %08x)", static_cast<unsigned long>(crc), c.crc);
        failure = text;
    }
    // Runs only after all checks have passed; its own failure, such as a full disk, still fails
    // the entry.
    if (failure.empty() && !sink.finish())
        failure = "write error (" + sink.message + ")";
    if (!failure.empty()) {
        error("error:  " + e.name + ": " + failure);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Creates each level in turn: for "a/b" first "a", then "a/b". Starting at 1 skips the slash of an
// absolute path. Results of mkdir() are ignored because existing folders are fine; the open
// afterwards decides.
bool ZipExtractor::openTargetFolder()
{
    std::string folder = m_options.lpszExtractDir.empty() ? std::string(".") : m_options.lpszExtractDir;
    // Create the target folder itself, like unzip -d.
    for (size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos == folder.size() || folder[pos] == '/')
            ::mkdir(folder.substr(0, pos).c_str(), 0777);
    }
    m_targetFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return m_targetFd >= 0;
}

// Returns a descriptor for the folder, creating missing levels, or -1 with a reason. The extractor
// keeps ownership: callers must not close it, and a later call for another folder may do so.
int ZipExtractor::folderFor(const std::string& relativeFolder, std::string* reason)
{
    if (relativeFolder.empty())
        return m_targetFd;
    // Only the last folder is remembered, which saves walking the path again for neighbouring
    // entries of one folder.
    if (m_cachedFolderFd >= 0 && relativeFolder == m_cachedFolder)
        return m_cachedFolderFd;
    // Each level is opened without following symbolic links, so a link planted in the target
    // folder cannot lead the files elsewhere.
    int fd = ::dup(m_targetFd);
    size_t start = 0;
    while (fd >= 0 && start < relativeFolder.size()) {
        size_t end = relativeFolder.find('/', start);
        if (end == std::string::npos)
            end = relativeFolder.size();
        const std::string part = relativeFolder.substr(start, end - start);
        ::mkdirat(fd, part.c_str(), 0777);
        // O_NOFOLLOW guards just the last part of a path, which is why each level is opened by
        // itself, relative to its parent. A folder that mkdirat() could not create shows up as a
        // failure here.
        const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && reason)
            *reason = errno == ELOOP ? "a symbolic link is in the way" : std::strerror(errno);
        ::close(fd);
        // The parent was closed just before; m_targetFd survives because the walk began with a
        // duplicate of it.
        fd = next;
        start = end + 1;
    }
    if (fd < 0)
        return -1;
    if (m_cachedFolderFd >= 0)
        ::close(m_cachedFolderFd);
    m_cachedFolderFd = fd;
    m_cachedFolder = relativeFolder;
    return fd;
}

// Says whether the file may be written. The date rules come first, so an earlier answer of "all"
// does not bring an older file over a newer one; then the remembered answers, the question, and
// last the overwrite option.
bool ZipExtractor::decide(const Entry& e, const std::string& relative, int folderFd, const std::string& leaf)
{
    struct stat existing{};
    // A symbolic link counts as an existing file by itself, even when it points nowhere.
    if (::fstatat(folderFd, leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0)
        return !m_options.nfflag; // freshening only replaces files that are there
    if ((m_options.ExtractOnlyNewer || m_options.nfflag) && e.mtime <= dosRounded(existing.st_mtime))
        return false;
    if (m_replaceAll)
        return true;
    if (m_replaceNone)
        return false;
    if (m_options.PromptToOverwrite && m_callbacks.replace) {
        // The question shows the path with the target folder, while the file is always reached
        // through folderFd.
        const std::string shown = (m_options.lpszExtractDir.empty() ? std::string() : m_options.lpszExtractDir + "/") + relative;
        switch (m_callbacks.replace(shown.c_str())) {
        case infozip::kReplaceYes: return true;
        case infozip::kReplaceAll: m_replaceAll = true; return true;
        case infozip::kReplaceNone: m_replaceNone = true; return false;
        default: return false;
        }
    }
    return m_options.noflag != 0;
}

// Writes to a temporary file in the destination folder and renames it once the data has passed all
// checks. Until then an existing file stays untouched, and a failed or skipped entry leaves no
// partial file.
ZipExtractor::Outcome ZipExtractor::extractFile(Entry& e, const std::string& relative)
{
    std::string reason;
    const int folderFd = folderFor(parentOf(relative), &reason);
    if (folderFd < 0) {
        warn("warning:  skipped " + e.name + "  (" + reason + ")");
        return Outcome::Skipped;
    }
    const std::string leaf = leafOf(relative);
    if (!decide(e, relative, folderFd, leaf))
        return Outcome::Skipped;

    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
        // The leaf is cut to 200 bytes so that the longer name still fits common file systems: 1 +
        // 200 + 17 + 5 = 223 bytes, below the usual limit of 255.
        temporary = "." + leaf.substr(0, 200) + suffix + ".part";
        // O_EXCL makes the call fail if the name is taken, so no existing file is ever opened for
        // writing. Mode 0600 keeps other users out until the final mode is set.
        fd = ::openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name that is already taken is worth another random one; any other error would
        // come back.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    const std::string shown = (m_options.lpszExtractDir.empty() ? std::string() : m_options.lpszExtractDir + "/") + relative;
    if (fd < 0) {
        error("error:  cannot create " + shown + " (" + std::strerror(errno) + ")");
        return Outcome::Failed;
    }
    info((e.method == ZIP_CM_STORE ? " extracting: " : "  inflating: ") + shown);
    FileSink sink(fd, m_options.naflag != 0);
    const Outcome outcome = copyData(e, sink);
    if (outcome != Outcome::Done) {
        ::close(fd);
        ::unlinkat(folderFd, temporary.c_str(), 0);
        return outcome;
    }
    // Keeps the permission bits only, so set-user-ID and similar bits are dropped. A mode of 0
    // becomes 0666, and with a umask of 022 the file ends up as 0644.
    unsigned mode = e.central->unixMode() & 0777;
    if (mode == 0)
        mode = 0666;
    // The umask can be read only by setting it, so it is put back at once. It must be applied by
    // hand because fchmod() ignores it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, (mode | 0600) & ~mask);
    // Set after the last write, which would change the time again. Later runs with the newer-only
    // or freshen option compare against this time.
    const struct timespec times[2] = {{e.mtime, 0}, {e.mtime, 0}};
    ::futimens(fd, times);
    // Some file systems report a failed write only at close(), so its result is checked before the
    // rename replaces an existing file.
    const bool closed = ::close(fd) == 0;
    if (!closed || ::renameat(folderFd, temporary.c_str(), folderFd, leaf.c_str()) != 0) {
        error("error:  cannot create " + shown + " (" + std::strerror(errno) + ")");
        ::unlinkat(folderFd, temporary.c_str(), 0);
        return Outcome::Failed;
    }
    ++m_written;
    return Outcome::Done;
}

// Handles one selected entry according to the mode. Stopped ends the whole run, while Skipped and
// Failed let it go on to the next entry.
ZipExtractor::Outcome ZipExtractor::process(Entry& e)
{
    if (m_callbacks.ServCallBk &&
        m_callbacks.ServCallBk(e.name.c_str(), static_cast<unsigned long>(e.name.size() + 1)) != 0)
        return Outcome::Stopped;
    // Testing and printing create nothing on disk, so links and refused names matter only when
    // this is true.
    const bool writing = !m_options.ntflag && !m_options.ncflag;
    const bool directory = e.central->isDirectory();
    if (writing && e.central->isSymbolicLink()) {
        warn("warning:  skipped symbolic link " + e.name);
        return Outcome::Skipped;
    }
    std::string reason;
    // The raw name is taken when it holds a zero byte: `e.name` came from a C string and ends
    // there, which would hide the byte from the check.
    const std::string relative = safeRelativePath(e.central->rawName.find('\0') != std::string::npos ? e.central->rawName : e.name,
                                                  m_options.ndflag != 0, m_options.SpaceToUnderscore != 0, &reason);
    if (writing && relative.empty()) {
        // A folder entry such as "./" reduces to nothing and stands for the target folder, so it
        // is passed over without a warning.
        if (!(directory && reason == "empty name"))
            warn("warning:  skipped " + e.name + "  (unsafe name: " + reason + ")");
        return Outcome::Skipped;
    }
    if (directory) {
        // Without honoured folders no directory is made, yet the entry counts as Done.
        if (!writing || !m_options.ndflag)
            return Outcome::Done;
        const int fd = folderFor(relative, &reason);
        if (fd < 0) {
            warn("warning:  skipped " + e.name + "  (" + reason + ")");
            return Outcome::Skipped;
        }
        info("   creating: " + (m_options.lpszExtractDir.empty() ? std::string() : m_options.lpszExtractDir + "/") +
             relative + "/");
        return Outcome::Done;
    }
    if (m_options.ntflag) {
        // Testing runs the same decoding and checks as extraction; only the output is thrown away.
        NullSink sink;
        const Outcome outcome = copyData(e, sink);
        if (outcome == Outcome::Done)
            info("    testing: " + e.name + "   OK");
        return outcome;
    }
    if (m_options.ncflag) {
        // The data itself goes to the print callback, in pieces it takes.
        class PrintSink : public Sink
        {
        public:
            explicit PrintSink(infozip::UnzipPrintCallback print) : m_print(print) {}
            bool write(const char* data, size_t length) override
            {
                // 2500 bytes go out as pieces of 1000, 1000 and 500. Each is copied into a string
                // so that the callback gets a terminated text.
                for (size_t done = 0; m_print && done < length; done += 1000) {
                    const std::string piece(data + done, std::min<size_t>(1000, length - done));
                    m_print(piece.c_str(), static_cast<unsigned long>(piece.size()));
                }
                return true;
            }

        private:
            infozip::UnzipPrintCallback m_print;
        } sink(m_callbacks.print);
        return copyData(e, sink);
    }
    return extractFile(e, relative);
}

// Checks the archive as a whole before touching the disk, then works through the entries. Meant
// for one call per object, since the opened handles, entries and counts stay in its members.
int ZipExtractor::run(const std::vector<std::string>& includes, const std::vector<std::string>& excludes)
{
    const std::string& path = m_options.lpszZipFN;
    // The file is opened here for the directory reader and once more by libzip below; fstat() also
    // turns away folders and devices.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info{};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error("error:  cannot find or open " + path);
        return infozip::PK_NOZIP;
    }
    int zipError = 0;
    m_archive = zip_open(path.c_str(), ZIP_RDONLY, &zipError);
    if (!m_archive) {
        error("End-of-central-directory signature not found.  " + path + " is not a zip file, or it is damaged.");
        return infozip::PK_NOZIP;
    }
    // Both readers must find the same number of entries, because the loop below uses one index for
    // both lists.
    if (!m_directory.read(m_fd, static_cast<uint64_t>(info.st_size)) ||
        static_cast<zip_int64_t>(m_directory.entries().size()) != zip_get_num_entries(m_archive, 0)) {
        error("error:  " + path + ": damaged archive (" + m_directory.error() + ")");
        return infozip::PK_BADERR;
    }
    // A listing uses the central directory alone, so the local headers are read only when data
    // will be unpacked.
    if (!m_options.nvflag) {
        if (!m_directory.readLocalHeaders(m_fd)) {
            error("error:  " + path + ": damaged archive (" + m_directory.error() + ")");
            return infozip::PK_BADERR;
        }
        if (m_directory.hasOverlappingEntries()) {
            error("error:  " + path + ": entries overlap each other (a zip bomb); nothing extracted");
            return infozip::PK_BADERR;
        }
    }

    std::vector<bool> used(includes.size(), false);
    for (size_t i = 0; i < m_directory.entries().size(); ++i) {
        Entry e;
        e.index = i;
        e.central = &m_directory.entries()[i];
        const char* name = zip_get_name(m_archive, i, ZIP_FL_ENC_GUESS);
        e.name = name ? name : std::string();
        zip_stat_t st;
        if (zip_stat_index(m_archive, i, 0, &st) != 0) {
            error("error:  " + path + ": damaged entry " + std::to_string(i + 1));
            return infozip::PK_BADERR;
        }
        // The two readings of the directory must agree on what is where.
        if (st.size != e.central->size || st.comp_size != e.central->compressedSize) {
            error("error:  " + path + ": inconsistent sizes for " + e.name);
            return infozip::PK_BADERR;
        }
        e.mtime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
        e.encrypted = (e.central->flags & 1) != 0;
        e.encryptionMethod = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) ? st.encryption_method : ZIP_EM_UNKNOWN;
        e.aes = e.encrypted && e.central->aesVersion != 0;
        e.ae2 = e.aes && e.central->aesVersion == 2;
        e.method = e.central->actualMethod();
        // A name that is empty or not selected is dropped here, but its sizes were still compared,
        // so damage in an entry nobody asked for also ends the run.
        if (!e.name.empty() && selected(e.name, includes, excludes, used))
            m_entries.push_back(std::move(e));
    }
    if (m_options.nzflag && !m_directory.comment().empty())
        say(m_directory.comment());

    int unmatched = 0;
    for (size_t i = 0; i < includes.size(); ++i) {
        if (!used[i]) {
            ++unmatched;
            warn("caution: filename not matched:  " + includes[i]);
        }
    }

    if (m_options.nvflag) {
        for (const Entry& e : m_entries)
            list(e);
        // Worked out from the sums that list() added up, not as an average of the single
        // percentages.
        m_callbacks.CompFactor = percentSaved(m_callbacks.TotalSize, m_callbacks.TotalSizeComp);
        m_callbacks.cchComment = static_cast<unsigned>(m_directory.comment().size());
        // Returns "not found" only if nothing at all matched; a listing with some matches counts
        // as good.
        return unmatched > 0 && m_entries.empty() ? infozip::PK_FIND : infozip::PK_OK;
    }

    const bool writing = !m_options.ntflag && !m_options.ncflag;
    if (writing) {
        if (!openTargetFolder()) {
            error("error:  cannot create extraction directory: " + m_options.lpszExtractDir);
            return infozip::PK_PARAM;
        }
        // Adds up the sizes of all selected files, including those that decide() may later leave
        // alone, so the estimate errs on the high side.
        uint64_t needed = 0;
        for (const Entry& e : m_entries)
            needed += e.central->isDirectory() ? 0 : e.central->size;
        struct statvfs fsInfo{};
        if (::fstatvfs(m_targetFd, &fsInfo) == 0) {
            const uint64_t available = static_cast<uint64_t>(fsInfo.f_bavail) * fsInfo.f_frsize;
            // With 100 MiB needed and 110 MiB free the run is refused, since 100 + 16 exceeds 110.
            // If the free space cannot be read, the check is left out.
            if (needed + kDiskReserve > available) {
                error("error:  not enough disk space to extract " + path + " (" + std::to_string(needed) +
                      " bytes needed, " + std::to_string(available) + " available)");
                return infozip::PK_DISK;
            }
        }
    }
    if (m_options.fQuiet == 0)
        say("Archive:  " + path);

    int done = 0;
    for (Entry& e : m_entries) {
        const Outcome outcome = process(e);
        if (outcome == Outcome::Stopped)
            return infozip::IZ_CTRLC;
        // Counts folders as well as files; the password result below depends on this number.
        done += outcome == Outcome::Done ? 1 : 0;
    }
    if (m_options.ntflag && m_options.fQuiet == 0) {
        if (m_errors == 0)
            say("No errors detected in compressed data of " + path + ".");
        else
            say("At least one error was detected in " + path + ".");
    }
    // The order ranks the results: errors come before everything else, whatever was extracted.
    if (m_errors > 0)
        return infozip::PK_ERR;
    // Reported only when no entry succeeded. Otherwise the skipped entries, which copyData()
    // counted as warnings, lead to PK_WARN.
    if (m_badPasswords > 0 && done == 0)
        return infozip::IZ_BADPWD;
    // Must come before the warning test, because each unmatched name has already raised a warning.
    if (unmatched > 0 && m_entries.empty())
        return infozip::PK_FIND;
    if (m_warnings > 0)
        return infozip::PK_WARN;
    return infozip::PK_OK;
}
