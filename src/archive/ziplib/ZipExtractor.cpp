/*
 * Lists, tests, prints or extracts the entries of a zip archive and reports through the caller's
 * callbacks. run() opens the archive through libzip and through our own directory reader, goes on
 * only when both agree on the entry count and sizes, and hands the selected entries one at a time
 * to process(). An entry's data flows from an EntryInput through decode(), which inflates and
 * checks it, into a Sink that drops, prints or writes it. The password, buffers, open folders and
 * overwrite answers carry over between entries. openArchive() must come before selectEntries(),
 * whose entries point into the directory it read.
 */
#include "archive/ziplib/ZipExtractor.h"

#include "archive/ziplib/EntryInput.h"
#include "archive/ziplib/LineEndConverter.h"
#include "archive/ziplib/ZipRules.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fnmatch.h>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Size of the input buffer and of the output buffer; small enough for zlib's 32-bit avail_in and
// avail_out, so the casts in decode() lose nothing.
constexpr size_t kChunk = 256 * 1024;
// Tries for each entry. A remembered password uses up one of them without a prompt.
constexpr int kPasswordAttempts = 3;
// Room left free on the disk whatever an archive declares.
constexpr uint64_t kDiskReserve = 16u * 1024 * 1024;
// Open folders kept for the next entries; archives list a folder's files together, mostly.
constexpr size_t kOpenFolders = 64;

// The short method name for listings. An unlisted method keeps its number: 97 gives "Unk:97".
std::string methodName(uint16_t method, uint16_t flags)
{
    switch (method) {
    case 0:
        return "Stored";
    case 8: {
        static const char* const kinds[] = {"Defl:N", "Defl:X", "Defl:F", "Defl:S"};
        // Bits 1 and 2 of the flags tell the deflate level: flags of 4 give (4 >> 1) & 3 = 2,
        // "Defl:F".
        return kinds[(flags >> 1) & 3];
    }
    case 9:
        return "Def64";
    case 12:
        return "BZip2";
    case 14:
        return "LZMA";
    case 93:
        return "Zstd";
    case 95:
        return "XZ";
    case 98:
        return "PPMd";
    default:
        return "Unk:" + std::to_string(method);
    }
}

// "a/b/c.txt" gives "a/b"; "c.txt" gives an empty string, which folderFor() takes as the target
// folder itself.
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

// For testing: decode() still checks size and CRC, only the output is dropped.
class NullSink : public ZipExtractor::Sink
{
public:
    bool write(const char*, size_t) override { return true; }
};

// The data itself goes to the print callback, in pieces it takes.
class PrintSink : public ZipExtractor::Sink
{
public:
    explicit PrintSink(infozip::UnzipPrintCallback print) : m_print(print) {}
    bool write(const char* data, size_t length) override
    {
        // 2500 bytes go out as 1000, 1000 and 500. The copy into a string puts a zero after each
        // piece for a callback that reads it as text. Without a callback the data count as
        // written.
        for (size_t done = 0; m_print && done < length; done += 1000) {
            const std::string piece(data + done, std::min<size_t>(1000, length - done));
            m_print(piece.c_str(), static_cast<unsigned long>(piece.size()));
        }
        return true;
    }

private:
    infozip::UnzipPrintCallback m_print;
};

// What an entry's data must come to: no more than it declares, and its CRC.
class Delivery
{
public:
    Delivery(uint64_t declared, ZipExtractor::Sink& sink) : m_declared(declared), m_sink(sink) {}

    bool take(const char* data, size_t length, std::string& failure)
    {
        // Written as a subtraction because m_produced never exceeds m_declared, so it cannot wrap,
        // while m_produced + length could. With 100 declared and 90 produced, 11 more bytes are
        // refused before the sink sees any of them.
        if (length > m_declared - m_produced) {
            failure = "data larger than its declared size";
            return false;
        }
        m_produced += length;
        // Taken before the sink gets the data, so line-end conversion there does not change the
        // checksum.
        m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef*>(data), length);
        if (!m_sink.write(data, length)) {
            failure = "write error (" + m_sink.message + ")";
            return false;
        }
        return true;
    }
    // take() already refuses too much data; this finds too little.
    bool complete() const { return m_produced == m_declared; }
    uint32_t crc() const { return static_cast<uint32_t>(m_crc); }

private:
    uint64_t m_declared;
    ZipExtractor::Sink& m_sink;
    uint64_t m_produced = 0;
    uLong m_crc = crc32(0L, Z_NULL, 0);
};

} // namespace

// One selected entry, joined from libzip's reading and ours. `central` points into the vector held
// by m_directory, so the directory must not be read again while entries are in use.
struct ZipExtractor::Entry
{
    zip_uint64_t index = 0;
    // libzip's reading of the name, with the encoding guessed; the stored bytes remain in
    // central->rawName.
    std::string name;
    const ZipCentralDirectory::Entry* central = nullptr;
    time_t mtime = 0;
    bool encrypted = false;
    bool aes = false; // WinZip AES: always decrypted by us (libzip 1.7.3 fails AE-2 and leaks on some bad AES entries)
    bool ae2 = false;
    uint16_t encryptionMethod = 0; // as libzip reads it
    // The compression beneath any AES layer: an entry stored as method 99 with AES method 8 has 8
    // here.
    uint16_t method = 0;

    // Stored and deflated data we decode ourselves; the rest goes through libzip.
    bool ownDecoding() const { return method == ZIP_CM_STORE || method == ZIP_CM_DEFLATE; }
};

// One raw-deflate state for the run, reset for each entry.
class ZipExtractor::Inflater
{
public:
    ~Inflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    // The first call sets zlib up and later ones only reset it, which keeps its memory. Window
    // bits are negative because zip entries hold bare deflate data without a zlib header. Null
    // means zlib could not start; the next call tries again.
    z_stream* begin()
    {
        if (!m_ready)
            m_ready = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK;
        else
            inflateReset(&m_stream);
        return m_ready ? &m_stream : nullptr;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

// Writes one entry to a file, turning line ends to LF when asked and when the data look like text.
// The descriptor is borrowed: extractFile() closes it.
class ZipExtractor::FileSink : public Sink
{
public:
    FileSink(int fd, bool convertText) : m_fd(fd), m_convertText(convertText) {}

    bool write(const char* data, size_t length) override
    {
        // Decided once, from at most 8192 bytes of the first piece, and kept for the whole file,
        // so the conversion never changes halfway.
        if (m_first) {
            m_first = false;
            if (m_convertText && LineEndConverter::looksLikeText(data, std::min<size_t>(length, 8192)))
                m_converter = LineEndConverter(LineEndConverter::Mode::ToLF);
        }
        if (m_converter.mode() == LineEndConverter::Mode::None)
            return put(data, length);
        m_buffer.clear();
        m_converter.convert(data, length, m_buffer);
        return put(m_buffer.data(), m_buffer.size());
    }

    // The converter's last call, made once decode() has passed the size and CRC checks. The buffer
    // is emptied first because it may still hold the previous converted piece, which is already on
    // disk.
    bool finish() override
    {
        m_buffer.clear();
        m_converter.finish(m_buffer);
        return put(m_buffer.data(), m_buffer.size());
    }

private:
    bool put(const char* data, size_t length)
    {
        if (writeAll(m_fd, data, length))
            return true;
        // Copied at once, before another call can change errno; Delivery puts it into its "write
        // error" text.
        message = std::strerror(errno);
        return false;
    }

    int m_fd;
    bool m_convertText;
    bool m_first = true;
    LineEndConverter m_converter;
    std::string m_buffer;
};

ZipExtractor::ZipExtractor(const infozip::DCL& options, const infozip::USERFUNCTIONS& callbacks)
    : m_options(options), m_callbacks(callbacks)
{
}

ZipExtractor::~ZipExtractor()
{
    std::fill(m_password.begin(), m_password.end(), '\0');
}

// The text and its newline reach the callback as two separate calls.
void ZipExtractor::say(const std::string& text)
{
    if (!m_callbacks.print)
        return;
    m_callbacks.print(text.c_str(), static_cast<unsigned long>(text.size()));
    m_callbacks.print("\n", 1);
}

// Progress messages, shown only at quiet level 0.
void ZipExtractor::info(const std::string& text)
{
    if (m_options.fQuiet == 0)
        say(text);
}

// Counted at every quiet level, so run() can still return PK_WARN when nothing was printed. Levels
// above 1 silence the text, but the Problem callback still hears of it.
void ZipExtractor::warn(const std::string& text)
{
    ++m_warnings;
    if (m_options.fQuiet <= 1)
        say(text);
    problem(text);
}

// Printed whatever the quiet level. An error on one entry does not end the run, but makes its
// result PK_ERR.
void ZipExtractor::error(const std::string& text)
{
    ++m_errors;
    say(text);
    problem(text);
}

// m_current is set by run() only around process(), so problems with the archive as a whole go out
// with an empty name.
void ZipExtractor::problem(const std::string& text)
{
    if (m_callbacks.Problem)
        m_callbacks.Problem(m_current ? m_current->name.c_str() : "", text.c_str());
}

// For messages and the overwrite prompt only; files are opened through folder descriptors, not
// through this path.
std::string ZipExtractor::shownPath(const std::string& relative) const
{
    return (m_options.lpszExtractDir.empty() ? std::string() : m_options.lpszExtractDir + "/") + relative;
}

// Turns an entry name into a relative path without empty, "." or ".." parts, or returns an empty
// string with the cause in `reason`. With folders kept, "a\.\b//c.txt" becomes "a/b/c.txt".
// folderFor() relies on this form.
std::string ZipExtractor::safeRelativePath(const std::string& entryName, bool useFolders, bool spaceToUnderscore,
                                           std::string* reason)
{
    auto refuse = [&](const char* why) {
        if (reason)
            *reason = why;
        return std::string();
    };
    // System calls end a path at a zero byte, so the path used would differ from the path checked.
    if (entryName.find('\0') != std::string::npos)
        return refuse("name holds a zero byte");
    std::string name = entryName;
    // Done before the checks below, so "\dir\x" is refused as absolute just like "/dir/x", and
    // "..\x" is split like "../x".
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!name.empty() && name[0] == '/')
        return refuse("absolute path");
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return refuse("drive letter");
    std::string result;
    size_t start = 0;
    // The <= lets the empty part after a trailing slash come round too: "dir/" gives "dir" and
    // then nothing, which is left out.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        // The name is refused, not resolved, even where the path would stay inside, as in
        // "a/../b".
        if (part == "..")
            return refuse("\"..\" in the path");
        if (!part.empty() && part != ".") {
            if (!result.empty())
                result += '/';
            result += part;
        }
        start = end + 1;
    }
    // Folders are dropped only after every part was checked, so "../x" is refused in this mode
    // too.
    if (!useFolders)
        result = leafOf(result);
    if (spaceToUnderscore)
        std::replace(result.begin(), result.end(), ' ', '_');
    // "./" ends here, for example. process() compares this reason word for word, so the two texts
    // must stay the same.
    if (result.empty())
        return refuse("empty name");
    return result;
}

bool ZipExtractor::patternMatches(const std::string& pattern, const std::string& name) const
{
    const bool caseSensitive = m_options.C_flag != 0;
    // The plain comparison comes first so that a name with pattern characters can be asked for as
    // it stands: "a[1].txt" as a pattern would match only "a1.txt".
    if (caseSensitive ? pattern == name : strcasecmp(pattern.c_str(), name.c_str()) == 0)
        return true;
    // Without FNM_PATHNAME a star also matches slashes, so "*.txt" takes "docs/a.txt" as well.
    return fnmatch(pattern.c_str(), name.c_str(), caseSensitive ? 0 : FNM_CASEFOLD) == 0;
}

// Excludes win over includes, and an excluded name marks no include as used: an include whose only
// matches are excluded is later reported as not matched. `used` must be as long as `includes`.
bool ZipExtractor::selected(const std::string& name, const std::vector<std::string>& includes,
                            const std::vector<std::string>& excludes, std::vector<bool>& used) const
{
    for (const std::string& x : excludes) {
        if (patternMatches(x, name))
            return false;
    }
    if (includes.empty())
        return true;
    // The loop goes on after a match so that each include that fits the name is marked as used.
    bool any = false;
    for (size_t i = 0; i < includes.size(); ++i) {
        if (patternMatches(includes[i], name)) {
            used[i] = true;
            any = true;
        }
    }
    return any;
}

// Reports one entry from the directory alone, without reading its data, and adds it to the totals
// from which run() works out the overall compression.
void ZipExtractor::list(const Entry& e)
{
    const ZipCentralDirectory::Entry& c = *e.central;
    m_callbacks.TotalSize += static_cast<unsigned long>(c.size);
    m_callbacks.TotalSizeComp += static_cast<unsigned long>(c.compressedSize);
    ++m_callbacks.NumMembers;
    const std::string method = methodName(e.method, c.flags);
    if (m_options.nZIflag) {
        char line[160];
        // DOS dates and times are packed bit fields: a time of 0x6C20 gives 0x6C20 >> 11 = 13
        // hours and (0x6C20 >> 5) & 63 = 33 minutes. Years count from 1980.
        std::snprintf(line, sizeof line, "%c%03o %10llu %-6s %04u-%02u-%02u %02u:%02u %08x%s ",
                      e.name.back() == '/' ? 'd' : '-', c.unixMode() & 0777, static_cast<unsigned long long>(c.size),
                      method.c_str(), (c.dosDate >> 9) + 1980u, (c.dosDate >> 5) & 15u, c.dosDate & 31u,
                      c.dosTime >> 11, (c.dosTime >> 5) & 63u, c.crc, e.encrypted ? " E" : "  ");
        say(line + e.name);
    }
    // Sent just before the message for the same entry, whose time has no seconds; 0 when no time
    // is known.
    if (m_callbacks.EntryTime)
        m_callbacks.EntryTime(static_cast<long long>(e.mtime));
    if (m_callbacks.SendApplicationMessage) {
        m_callbacks.SendApplicationMessage(
            static_cast<unsigned long>(c.size), static_cast<unsigned long>(c.compressedSize),
            ZipRules::percentSaved(c.size, c.compressedSize), (c.dosDate >> 5) & 15u, c.dosDate & 31u,
            (c.dosDate >> 9) + 1980u, c.dosTime >> 11, (c.dosTime >> 5) & 63u, ' ', e.name.c_str(), method.c_str(),
            c.crc, e.encrypted ? 'E' : ' ');
    }
}

// Asks once and keeps the answer for this and later entries. A nonzero return from the callback
// and an empty password both count as no password.
bool ZipExtractor::askPassword(const std::string& name, bool again)
{
    if (!m_callbacks.password)
        return false;
    std::vector<char> buffer(infozip::kPasswordBufferSize, 0);
    const std::string prompt =
        again ? "password incorrect--reenter: " : "[" + m_options.lpszZipFN + "] " + name + " password: ";
    if (m_callbacks.password(buffer.data(), static_cast<int>(buffer.size()), prompt.c_str(), name.c_str()) != 0)
        return false;
    // Ends the text inside the buffer even if the callback filled it to the last byte.
    buffer.back() = 0;
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password = buffer.data();
    std::fill(buffer.begin(), buffer.end(), '\0');
    m_havePassword = !m_password.empty();
    return m_havePassword;
}

// Turns down entries that cannot be decoded before any input is opened or password asked for.
bool ZipExtractor::readable(const Entry& e)
{
    // The AES input gives decrypted but still compressed bytes, and decode() can only copy or
    // inflate, so behind AES only stored and deflated data can be read.
    if (!e.ownDecoding() && e.aes) {
        error("   skipping: " + e.name + "  AES entry with unsupported compression method " + std::to_string(e.method));
        return false;
    }
    if (!e.ownDecoding() && !zip_compression_method_supported(static_cast<zip_int32_t>(e.method), 0)) {
        error("   skipping: " + e.name + "  unsupported compression method " + std::to_string(e.method));
        return false;
    }
    if (e.encrypted && !e.aes && e.encryptionMethod != ZIP_EM_TRAD_PKWARE) {
        // Strong encryption and the like: libzip cannot read them (and leaks trying).
        error("   skipping: " + e.name + "  unsupported encryption method");
        return false;
    }
    return true;
}

// Sets `input` when the outcome is Done. Stored and deflated data come raw from our own
// descriptor, at the offset readLocalHeaders() found; for other methods libzip delivers them
// already decompressed.
ZipExtractor::Outcome ZipExtractor::openInput(Entry& e, std::unique_ptr<EntryInput>& input)
{
    if (e.encrypted)
        return openEncryptedInput(e, input);
    if (e.ownDecoding()) {
        input = std::make_unique<RawEntryInput>(m_fd.get(), e.central->dataOffset, e.central->compressedSize);
        return Outcome::Done;
    }
    ZipFileHandle file(zip_fopen_index(m_archive.get(), e.index, 0));
    if (!file) {
        error("error:  cannot read " + e.name + ": " + zip_strerror(m_archive.get()));
        return Outcome::Failed;
    }
    input = std::make_unique<LibzipEntryInput>(std::move(file));
    return Outcome::Done;
}

// Tries the remembered password first and asks only when there is none. If the remembered one is
// wrong, round 0 fails, rounds 1 and 2 ask, and round 3 gives up. Giving up is a skip, not an
// error, but m_badPasswords lets run() report it when no file came out.
ZipExtractor::Outcome ZipExtractor::openEncryptedInput(Entry& e, std::unique_ptr<EntryInput>& input)
{
    const ZipCentralDirectory::Entry& c = *e.central;
    for (int attempt = 0; !input; ++attempt) {
        if (attempt >= kPasswordAttempts || (!m_havePassword && !askPassword(e.name, attempt > 0))) {
            ++m_badPasswords;
            warn("   skipping: " + e.name + "  " + (attempt > 0 ? "incorrect password" : "no password given"));
            return Outcome::Skipped;
        }
        if (e.aes) {
            auto aes = std::make_unique<AesEntryInput>(
                std::make_unique<RawEntryInput>(m_fd.get(), c.dataOffset, c.compressedSize), c.compressedSize);
            // A false return without a message is taken as a wrong password and leads to another
            // round; with a message the entry has failed and asking again would not help.
            if (aes->begin(m_password, c.aesStrength)) {
                input = std::move(aes);
            } else if (!aes->message.empty()) {
                error("error:  " + e.name + ": " + aes->message);
                return Outcome::Failed;
            }
        } else {
            // With this flag libzip decrypts but does not decompress, leaving the inflating to
            // decode() as for unencrypted entries.
            const zip_flags_t flags = e.ownDecoding() ? ZIP_FL_COMPRESSED : 0;
            ZipFileHandle file(zip_fopen_index_encrypted(m_archive.get(), e.index, flags, m_password.c_str()));
            if (file) {
                input = std::make_unique<LibzipEntryInput>(std::move(file));
            } else if (zip_error_code_zip(zip_get_error(m_archive.get())) != ZIP_ER_WRONGPASSWD) {
                error("error:  cannot read " + e.name + ": " + zip_strerror(m_archive.get()));
                return Outcome::Failed;
            }
        }
        if (!input)
            m_havePassword = false;
    }
    return Outcome::Done;
}

// Moves one entry's data from input to sink and returns an empty string, or the failure for
// copyData() to print. The sink may already have received data when a failure is found, so its
// caller must be ready to discard them.
std::string ZipExtractor::decode(const Entry& e, EntryInput& input, Sink& sink)
{
    // Made for the first entry with data and reused after that; a listing never needs them.
    if (!m_in) {
        m_in.reset(new char[kChunk]);
        m_out.reset(new char[kChunk]);
        m_inflater = std::make_unique<Inflater>();
    }
    // Data from libzip's other decoders arrive decompressed and take the same path as stored data.
    const bool inflating = e.ownDecoding() && e.method == ZIP_CM_DEFLATE;
    z_stream* z = inflating ? m_inflater->begin() : nullptr;
    if (inflating && !z)
        return "out of memory";
    Delivery delivery(e.central->size, sink);
    std::string failure;
    // Data that are not inflated here have no end marker to wait for, so they start out as ended
    // and pass the test after the loop.
    bool streamEnded = !inflating;
    // Reads until the input reports its end, even when the deflate stream ended earlier, because
    // an AES entry's authentication code is checked only at the end of the data.
    for (;;) {
        const int64_t n = input.read(m_in.get(), kChunk);
        if (n < 0)
            return input.message;
        if (n == 0)
            break;
        if (!inflating) {
            if (!delivery.take(m_in.get(), static_cast<size_t>(n), failure))
                return failure;
            continue;
        }
        if (streamEnded)
            continue; // bytes after the end of the deflate stream are ignored, as Info-ZIP does
        z->next_in = reinterpret_cast<Bytef*>(m_in.get());
        z->avail_in = static_cast<uInt>(n);
        while (z->avail_in > 0 && !streamEnded) {
            z->next_out = reinterpret_cast<Bytef*>(m_out.get());
            z->avail_out = static_cast<uInt>(kChunk);
            const int rc = inflate(z, Z_NO_FLUSH);
            // Z_BUF_ERROR only means that inflate() could make no progress, so it is not taken as
            // bad data.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                return "invalid compressed data";
            // avail_out is what is left free: with 200000 of 262144 bytes free, 62144 were
            // produced. Each piece is checked against the declared size, so data that inflate to
            // far more are stopped early instead of filling the disk.
            if (!delivery.take(m_out.get(), kChunk - z->avail_out, failure))
                return failure;
            streamEnded = rc == Z_STREAM_END;
            if (rc == Z_BUF_ERROR && z->avail_out != 0)
                break;
        }
    }
    if (!streamEnded)
        return "unexpected end of compressed data";
    if (!delivery.complete())
        return "data shorter than its declared size";
    // AE-2 entries store no CRC; their authentication code was checked at the end of the data.
    if (!e.ae2 && delivery.crc() != e.central->crc) {
        char text[80];
        std::snprintf(text, sizeof text, "bad CRC %08x  (should be %08x)", delivery.crc(), e.central->crc);
        return text;
    }
    if (!sink.finish())
        return "write error (" + sink.message + ")";
    return {};
}

// Reports its own failures, here or in the calls it makes, so callers only pass the outcome on and
// do their cleaning up.
ZipExtractor::Outcome ZipExtractor::copyData(Entry& e, Sink& sink)
{
    if (!readable(e))
        return Outcome::Failed;
    std::unique_ptr<EntryInput> input;
    const Outcome opened = openInput(e, input);
    if (opened != Outcome::Done)
        return opened;
    const std::string failure = decode(e, *input, sink);
    if (!failure.empty()) {
        error("error:  " + e.name + ": " + failure);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Makes each level in turn, "out" and then "out/a" for "out/a", ignoring failures because existing
// folders fail too; the open decides. Starting at 1 passes over the slash of an absolute path.
// Unlike the folders below it, the target itself may be a symbolic link.
bool ZipExtractor::openTargetFolder()
{
    std::string folder = m_options.lpszExtractDir.empty() ? std::string(".") : m_options.lpszExtractDir;
    // Create the target folder itself, like unzip -d.
    for (size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos == folder.size() || folder[pos] == '/')
            ::mkdir(folder.substr(0, pos).c_str(), 0777);
    }
    m_targetFd.reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return m_targetFd.valid();
}

// Gives the descriptor of a folder below the target, making missing levels, or -1 with `reason`
// set. It works back to the nearest known folder: "a/b/c" may open "a", "a/b" and "a/b/c", keeping
// each. The descriptor still belongs to the cache or to m_targetFd: callers must not close it, nor
// use it after another call, which may empty the cache.
int ZipExtractor::folderFor(const std::string& relativeFolder, std::string* reason)
{
    if (relativeFolder.empty())
        return m_targetFd.get();
    const auto known = m_folders.find(relativeFolder);
    if (known != m_folders.end())
        return known->second.get();
    // Each level is opened without following symbolic links, so a link planted in the target
    // folder cannot lead the files elsewhere. The nearest folder already open is the start.
    const size_t slash = relativeFolder.rfind('/');
    const int parent =
        slash == std::string::npos ? m_targetFd.get() : folderFor(relativeFolder.substr(0, slash), reason);
    if (parent < 0)
        return -1;
    // A single name without slashes, so O_NOFOLLOW, which guards only the last part of a path,
    // covers all of it. The result of mkdirat is ignored because the folder may exist already;
    // openat tells whether it can be used.
    const std::string part = slash == std::string::npos ? relativeFolder : relativeFolder.substr(slash + 1);
    ::mkdirat(parent, part.c_str(), 0777);
    UniqueFd fd(::openat(parent, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        if (reason)
            *reason = errno == ELOOP ? "a symbolic link is in the way" : std::strerror(errno);
        return -1;
    }
    if (m_folders.size() >= kOpenFolders)
        m_folders.clear(); // no parent of this one is needed any more: it is open
    return m_folders.emplace(relativeFolder, std::move(fd)).first->second.get();
}

// Whether the entry may be written at `leaf`. The time test comes before the remembered answers,
// so "replace all" does not bring back older files. A symbolic link at that name is not followed
// and counts as an existing file.
bool ZipExtractor::decide(const Entry& e, const std::string& relative, int folderFd, const std::string& leaf)
{
    struct stat existing
    {
    };
    if (::fstatat(folderFd, leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0)
        return !m_options.nfflag; // freshening only replaces files that are there
    // The disk's time is rounded the DOS way first, as DOS times have only 2-second steps. An
    // equal time counts as not newer, so the same file is not written again.
    if ((m_options.ExtractOnlyNewer || m_options.nfflag) && e.mtime <= ZipRules::dosRounded(existing.st_mtime))
        return false;
    if (m_replaceAll)
        return true;
    if (m_replaceNone)
        return false;
    if (m_options.PromptToOverwrite && m_callbacks.replace) {
        const std::string shown = shownPath(relative);
        // The "all" and "none" answers hold for the rest of the run; an unknown answer keeps the
        // existing file.
        switch (m_callbacks.replace(shown.c_str())) {
        case infozip::kReplaceYes:
            return true;
        case infozip::kReplaceAll:
            m_replaceAll = true;
            return true;
        case infozip::kReplaceNone:
            m_replaceNone = true;
            return false;
        default:
            return false;
        }
    }
    return m_options.noflag != 0;
}

// Writes into a temporary file in the same folder and renames it once data, mode and time are in
// place, so an existing file stays whole until its replacement is complete. No other folder is
// asked for in between, which keeps folderFd open.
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
    UniqueFd fd;
    // Only a name already taken is worth another try. O_EXCL makes sure that nothing already
    // there, link or file, is opened instead.
    for (int attempt = 0; !fd && attempt < 16; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
        // The name is cut so that the whole stays within the usual limit of 255 bytes: 1 + 200 +
        // 17 + 5 = 223.
        temporary = "." + leaf.substr(0, 200) + suffix + ".part";
        // Mode 0600 keeps other users from reading the file until its final mode is set.
        fd.reset(::openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd && errno != EEXIST)
            break;
    }
    const std::string shown = shownPath(relative);
    if (!fd) {
        error("error:  cannot create " + shown + " (" + std::strerror(errno) + ")");
        return Outcome::Failed;
    }
    info((e.method == ZIP_CM_STORE ? " extracting: " : "  inflating: ") + shown);
    FileSink sink(fd.get(), m_options.naflag != 0);
    const Outcome outcome = copyData(e, sink);
    if (outcome != Outcome::Done) {
        fd.reset();
        ::unlinkat(folderFd, temporary.c_str(), 0);
        return outcome;
    }
    // Without a stored Unix mode the file gets 0666 less the mask. The owner can always read and
    // write before the mask applies: 0444 with mask 022 becomes 0644. Bits above 0777, such as
    // set-user-ID, are dropped.
    unsigned mode = e.central->unixMode() & 0777;
    if (mode == 0)
        mode = 0666;
    ::fchmod(fd.get(), (mode | 0600) & ~m_options.creationMask);
    // Set after the last write, which would otherwise move the time again.
    const struct timespec times[2] = {{e.mtime, 0}, {e.mtime, 0}};
    ::futimens(fd.get(), times);
    // Some write errors show only at close, so the file takes its final name only after that
    // succeeded.
    if (!fd.close() || ::renameat(folderFd, temporary.c_str(), folderFd, leaf.c_str()) != 0) {
        error("error:  cannot create " + shown + " (" + std::strerror(errno) + ")");
        ::unlinkat(folderFd, temporary.c_str(), 0);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Sends one entry to testing, printing, folder creation or extraction. Symbolic links and unsafe
// names are skipped only when writing, since testing and printing never use the name as a path.
ZipExtractor::Outcome ZipExtractor::process(Entry& e)
{
    // Asked before each entry; a nonzero answer ends the run. The length passed includes the
    // closing zero.
    if (m_callbacks.ServCallBk &&
        m_callbacks.ServCallBk(e.name.c_str(), static_cast<unsigned long>(e.name.size() + 1)) != 0)
        return Outcome::Stopped;
    const bool writing = !m_options.ntflag && !m_options.ncflag;
    const bool directory = e.central->isDirectory();
    if (writing && e.central->isSymbolicLink()) {
        warn("warning:  skipped symbolic link " + e.name);
        return Outcome::Skipped;
    }
    std::string reason;
    // e.name was built from a C string and ends at a zero byte. The raw name is passed when it
    // holds one, so that the byte is seen and refused.
    const std::string relative =
        safeRelativePath(e.central->rawName.find('\0') != std::string::npos ? e.central->rawName : e.name,
                         m_options.ndflag != 0, m_options.SpaceToUnderscore != 0, &reason);
    if (writing && relative.empty()) {
        // A folder entry such as "./" is the target folder itself: nothing to make and nothing to
        // warn about.
        if (!(directory && reason == "empty name"))
            warn("warning:  skipped " + e.name + "  (unsafe name: " + reason + ")");
        return Outcome::Skipped;
    }
    // Folders hold no data to test or print, and when paths are dropped there is none to create.
    if (directory) {
        if (!writing || !m_options.ndflag)
            return Outcome::Done;
        if (folderFor(relative, &reason) < 0) {
            warn("warning:  skipped " + e.name + "  (" + reason + ")");
            return Outcome::Skipped;
        }
        info("   creating: " + shownPath(relative) + "/");
        return Outcome::Done;
    }
    // Testing wins when both testing and printing are asked for.
    if (m_options.ntflag) {
        NullSink sink;
        const Outcome outcome = copyData(e, sink);
        if (outcome == Outcome::Done)
            info("    testing: " + e.name + "   OK");
        return outcome;
    }
    if (m_options.ncflag) {
        PrintSink sink(m_callbacks.print);
        return copyData(e, sink);
    }
    return extractFile(e, relative);
}

// Turns libzip's refusal to open into a message and a result code.
int ZipExtractor::refused(int libzipError, uint64_t fileSize)
{
    const std::string& path = m_options.lpszZipFN;
    zip_error_t e;
    zip_error_init_with_code(&e, libzipError);
    // Copied because the text may belong to the error object, which the next line frees.
    const std::string libzipText = zip_error_strerror(&e);
    zip_error_fini(&e);
    // Memory and reading errors say nothing about the archive's contents, so they are answered
    // before the second, strict reading.
    switch (libzipError) {
    case ZIP_ER_MEMORY:
        error("error:  out of memory reading " + path);
        return infozip::PK_MEM;
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        error("error:  cannot read " + path + " (" + libzipText + ")");
        return infozip::PK_NOZIP;
    default:
        break;
    }
    // libzip only says "inconsistent" or "not a zip archive": our own strict reading says what.
    const ZipCentralDirectory::Refusal refusal = m_directory.explainRefusal(m_fd.get(), fileSize);
    if (refusal.notAZip) {
        error("End-of-central-directory signature not found.  " + path + " is not a zip file, or it is damaged.");
        return infozip::PK_NOZIP;
    }
    // When the strict reading finds no fault either, libzip's own words are given.
    error("error:  " + path + ": " +
          (refusal.reason.empty() ? "damaged archive (" + libzipText + ")" : refusal.reason));
    return infozip::PK_BADERR;
}

// Opens the file twice: our descriptor serves the directory reader and raw entry data, libzip's
// handle the names and the other methods.
int ZipExtractor::openArchive()
{
    const std::string& path = m_options.lpszZipFN;
    m_fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info
    {
    };
    // Only a regular file has a size that the directory reader can work from; a pipe or a folder
    // is refused.
    if (!m_fd || ::fstat(m_fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error("error:  cannot find or open " + path);
        return infozip::PK_NOZIP;
    }
    const auto fileSize = static_cast<uint64_t>(info.st_size);
    int zipError = 0;
    m_archive.reset(zip_open(path.c_str(), ZIP_RDONLY, &zipError));
    if (!m_archive)
        return refused(zipError, fileSize);
    // The counts must match because selectEntries() uses one index for both readings.
    if (!m_directory.read(m_fd.get(), fileSize) ||
        static_cast<zip_int64_t>(m_directory.entries().size()) != zip_get_num_entries(m_archive.get(), 0)) {
        error("error:  " + path + ": damaged archive (" + m_directory.error() + ")");
        return infozip::PK_BADERR;
    }
    // A listing needs only the central directory, so the local headers are not read for it.
    if (m_options.nvflag)
        return infozip::PK_OK;
    if (!m_directory.readLocalHeaders(m_fd.get())) {
        error("error:  " + path + ": damaged archive (" + m_directory.error() + ")");
        return infozip::PK_BADERR;
    }
    // Must follow readLocalHeaders(), which finds where each entry's data start.
    if (m_directory.hasOverlappingEntries()) {
        error("error:  " + path + ": entries overlap each other (a zip bomb); nothing extracted");
        return infozip::PK_BADERR;
    }
    return infozip::PK_OK;
}

// Joins both readings and keeps the entries the patterns select. The checks come before the
// selection, so one damaged entry refuses the whole archive even if nobody asked for it.
// `unmatched` is set only on success.
int ZipExtractor::selectEntries(const std::vector<std::string>& includes, const std::vector<std::string>& excludes,
                                int& unmatched)
{
    std::vector<bool> used(includes.size(), false);
    for (size_t i = 0; i < m_directory.entries().size(); ++i) {
        Entry e;
        e.index = i;
        e.central = &m_directory.entries()[i];
        const char* name = zip_get_name(m_archive.get(), i, ZIP_FL_ENC_GUESS);
        e.name = name ? name : std::string();
        zip_stat_t st;
        if (zip_stat_index(m_archive.get(), i, 0, &st) != 0) {
            error("error:  " + m_options.lpszZipFN + ": damaged entry " + std::to_string(i + 1));
            return infozip::PK_BADERR;
        }
        // The two readings of the directory must agree on what is where.
        if (st.size != e.central->size || st.comp_size != e.central->compressedSize) {
            error("error:  " + m_options.lpszZipFN + ": inconsistent sizes for " + e.name);
            return infozip::PK_BADERR;
        }
        // The extended timestamp holds the time to the second; the DOS time only in 2-second steps.
        e.mtime = e.central->modified >= 0      ? static_cast<time_t>(e.central->modified)
                  : (st.valid & ZIP_STAT_MTIME) ? st.mtime
                                                : 0;
        e.encrypted = (e.central->flags & 1) != 0;
        // When libzip does not name the encryption it counts as unknown, and readable() then
        // refuses the entry unless it is AES.
        e.encryptionMethod = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) ? st.encryption_method : ZIP_EM_UNKNOWN;
        e.aes = e.encrypted && e.central->aesVersion != 0;
        e.ae2 = e.aes && e.central->aesVersion == 2;
        e.method = e.central->actualMethod();
        // Nameless entries are left out here; list() relies on that when it looks at the last
        // character.
        if (!e.name.empty() && selected(e.name, includes, excludes, used))
            m_entries.push_back(std::move(e));
    }
    unmatched = 0;
    for (size_t i = 0; i < includes.size(); ++i) {
        if (!used[i]) {
            ++unmatched;
            warn("caution: filename not matched:  " + includes[i]);
        }
    }
    return infozip::PK_OK;
}

// Needs the target folder open, to ask about the right file system. Files about to be replaced are
// not counted as free space. If the system cannot tell, extraction goes ahead.
int ZipExtractor::checkDiskSpace()
{
    // Held at the largest value rather than wrapping round: declared sizes are the archive's word.
    uint64_t needed = 0;
    for (const Entry& e : m_entries)
        needed = ZipRules::saturatingAdd(needed, e.central->isDirectory() ? 0 : e.central->size);
    struct statvfs fsInfo
    {
    };
    if (::fstatvfs(m_targetFd.get(), &fsInfo) != 0)
        return infozip::PK_OK;
    // f_bavail counts what ordinary users may take, in units of f_frsize: 5000 blocks of 4096
    // bytes are 20480000, of which the reserve leaves 3702784 for entries.
    const uint64_t available = static_cast<uint64_t>(fsInfo.f_bavail) * fsInfo.f_frsize;
    if (ZipRules::saturatingAdd(needed, kDiskReserve) <= available)
        return infozip::PK_OK;
    error("error:  not enough disk space to extract " + m_options.lpszZipFN + " (" +
          (needed == UINT64_MAX ? std::string("more than 2^64") : std::to_string(needed)) + " bytes needed, " +
          std::to_string(available) + " available)");
    return infozip::PK_DISK;
}

// Runs the whole job and returns its code. A failure to open, select or prepare returns at once;
// after the entries, errors outrank a bad password, then unmatched patterns, then warnings. The
// entry list and counters are not cleared here, so a second call on the same object would add to
// them.
int ZipExtractor::run(const std::vector<std::string>& includes, const std::vector<std::string>& excludes)
{
    m_callbacks.NumWritten = 0;
    int result = openArchive();
    int unmatched = 0;
    if (result == infozip::PK_OK)
        result = selectEntries(includes, excludes, unmatched);
    if (result != infozip::PK_OK)
        return result;
    if (m_options.nzflag && !m_directory.comment().empty())
        say(m_directory.comment());

    if (m_options.nvflag) {
        for (const Entry& e : m_entries)
            list(e);
        // Worked out from the totals, so large entries weigh more than small ones.
        m_callbacks.CompFactor = ZipRules::percentSaved(m_callbacks.TotalSize, m_callbacks.TotalSizeComp);
        m_callbacks.cchComment = static_cast<unsigned>(m_directory.comment().size());
        return unmatched > 0 && m_entries.empty() ? infozip::PK_FIND : infozip::PK_OK;
    }
    // Testing and printing write no files, so they need neither a folder nor disk space.
    if (!m_options.ntflag && !m_options.ncflag) {
        if (!openTargetFolder()) {
            error("error:  cannot create extraction directory: " + m_options.lpszExtractDir);
            return infozip::PK_PARAM;
        }
        if (const int space = checkDiskSpace(); space != infozip::PK_OK)
            return space;
    }
    if (m_options.fQuiet == 0)
        say("Archive:  " + m_options.lpszZipFN);

    for (Entry& e : m_entries) {
        m_current = &e;
        const Outcome outcome = process(e);
        m_current = nullptr;
        if (outcome == Outcome::Stopped)
            return infozip::IZ_CTRLC;
        // Also counts files tested or printed. Updated after each one, so the number holds when
        // the run is stopped midway.
        if (outcome == Outcome::Done && !e.central->isDirectory())
            m_callbacks.NumWritten = static_cast<unsigned long>(++m_filesDone);
    }
    if (m_options.ntflag && m_options.fQuiet == 0)
        say(m_errors == 0 ? "No errors detected in compressed data of " + m_options.lpszZipFN + "."
                          : "At least one error was detected in " + m_options.lpszZipFN + ".");
    if (m_errors > 0)
        return infozip::PK_ERR;
    // Folders need no password: with no file out, a refused or wrong password is the result.
    if (m_badPasswords > 0 && m_filesDone == 0)
        return infozip::IZ_BADPWD;
    // When other patterns did match, the caution has already counted as a warning and the result
    // is PK_WARN.
    if (unmatched > 0 && m_entries.empty())
        return infozip::PK_FIND;
    if (m_warnings > 0)
        return infozip::PK_WARN;
    return infozip::PK_OK;
}
