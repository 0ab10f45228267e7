/*
 * Reads the central directory of a ZIP file through a file descriptor and turns its headers into
 * entries. The parse finds the end record near the end of the file, takes Zip64 values where
 * needed, works out where the directory starts, then decodes one header after another. It has a
 * lenient mode for reading and a strict mode whose first failure becomes the reason for a refusal.
 * Local headers are a separate, later step: they need the entries and directory start of a
 * successful parse, and the overlap check needs the data offsets they supply.
 */
#include "archive/ziplib/ZipCentralDirectory.h"

#include "archive/ziplib/PosixFile.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

// Signatures are written as le32 returns them, so the file bytes 50 4b 05 06 compare equal to
// 0x06054b50.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
// These sizes cover the fixed part of each record; names, extra fields and comments follow it and
// are added from their own length fields.
constexpr size_t kEndSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr uint64_t kMaxEntries = 1u << 24; // far more than any real archive; bounds the memory a bad one can claim
constexpr uint16_t kUtf8Flag = 0x800;
constexpr uint16_t kWinZipAesMethod = 99;

// The value is built from single bytes, so neither the host's byte order nor the alignment of p
// matters. The caller must have checked that the bytes are there.
uint16_t le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t le64(const unsigned char* p)
{
    return static_cast<uint64_t>(le32(p)) | (static_cast<uint64_t>(le32(p + 4)) << 32);
}

// The lead byte sets the sequence length and the smallest code point that may use that length; the
// bytes after it add six bits each. Empty text is valid.
bool validUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        uint32_t min = 0;
        uint32_t code = c;
        if (c >= 0xf0 && c <= 0xf4) {
            length = 4;
            min = 0x10000;
            code = c & 0x07u;
        } else if (c >= 0xe0) {
            // Bytes 0xf5 to 0xff also land here, because the first test stops at 0xf4; length 0
            // marks them for the refusal below.
            length = c <= 0xef ? 3 : 0;
            min = 0x800;
            code = c & 0x0fu;
        } else if (c >= 0xc2) {
            length = 2;
            min = 0x80;
            code = c & 0x1fu;
        } else if (c >= 0x80) {
            // Reached by stray continuation bytes (0x80 to 0xbf) and by 0xc0 and 0xc1, which could
            // only begin an overlong form.
            return false;
        }
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0u) != 0x80)
                return false;
            // For e2 82 ac the code goes from 0x2 to 0x82 to 0x20ac, which is above the three-byte
            // minimum of 0x800.
            code = (code << 6) | (next & 0x3fu);
        }
        // Refuses overlong forms, values beyond Unicode and UTF-16 surrogates. For example, e0 80
        // 80 decodes to 0, below 0x800.
        if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

// How a message names an entry: its name when it can be shown as it is, else its number.
std::string describe(const std::string& name, size_t number)
{
    // The cast to unsigned matters: where char is signed, the bytes of a non-ASCII name would be
    // negative and count as control characters.
    const bool printable = !name.empty() && validUtf8(name) && std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20;
    });
    return printable ? name : "entry " + std::to_string(number);
}

} // namespace

// Filled by findEnd, overwritten by readZip64End when a Zip64 record applies, then checked by
// placeDirectory before parse relies on it.
struct ZipCentralDirectory::End
{
    uint64_t offset = 0; // of the end record
    uint64_t count = 0;
    uint64_t directorySize = 0;
    uint64_t directoryOffset = 0;
    uint64_t directoryEnd = 0; // where the directory must end: the end record, or the Zip64 end record
};

// The Unix mode is in the upper 16 bits of the external attributes. With 0xa1ff0000 the mode is
// octal 120777, whose type bits are those of a symbolic link.
bool ZipCentralDirectory::Entry::isSymbolicLink() const
{
    const unsigned host = versionMadeBy >> 8;
    // Unix, and the hosts whose tools store Unix modes the same way (VMS/Unix-alikes, macOS).
    return (host == 3 || host == 19) && ((externalAttributes >> 16) & S_IFMT) == S_IFLNK;
}

// Returns 0 for other hosts, so a caller can't tell that case from a stored mode of 0.
unsigned ZipCentralDirectory::Entry::unixMode() const
{
    const unsigned host = versionMadeBy >> 8;
    return host == 3 || host == 19 ? (externalAttributes >> 16) : 0;
}

// Returns false so that a check can record its message and leave in one statement.
bool ZipCentralDirectory::fail(const std::string& message)
{
    m_error = message;
    return false;
}

// Lenient reading. When it returns false, entries decoded before the bad header can still be in
// m_entries.
bool ZipCentralDirectory::read(int fd, uint64_t fileSize)
{
    return parse(fd, fileSize, false);
}

// Parses again with the strict checks. This replaces the entries, comment and error left by an
// earlier read on the same object.
ZipCentralDirectory::Refusal ZipCentralDirectory::explainRefusal(int fd, uint64_t fileSize)
{
    Refusal refusal;
    if (!parse(fd, fileSize, true)) {
        refusal.notAZip = m_noEndRecord;
        refusal.reason = m_error;
    }
    return refusal;
}

bool ZipCentralDirectory::parse(int fd, uint64_t fileSize, bool strict)
{
    m_entries.clear();
    m_comment.clear();
    m_error.clear();
    m_noEndRecord = false;
    End end;
    if (!findEnd(fd, fileSize, strict, end) || !placeDirectory(strict, end))
        return false;

    // placeDirectory has already limited the size to the bytes in front of the end record, so a
    // false size can't ask for more memory than the file is long.
    std::vector<unsigned char> dir(end.directorySize);
    if (!dir.empty() && !readAt(fd, m_directoryStart, dir.data(), dir.size()))
        return fail("cannot read the central directory");
    size_t pos = 0;
    if (!strict) {
        m_entries.reserve(end.count);
        // The end record's count decides when to stop; directory bytes left after the last counted
        // header are ignored.
        for (uint64_t n = 0; n < end.count; ++n) {
            const size_t taken = parseEntry(dir, pos, n + 1, false);
            // Zero is free to mean failure because a decoded header takes at least kCentralSize
            // bytes, which also guarantees that pos moves forward.
            if (taken == 0)
                return false;
            pos += taken;
        }
        return true;
    }
    // Strict: every header the directory holds, then their number against the end record's.
    while (pos < dir.size()) {
        const size_t taken = parseEntry(dir, pos, m_entries.size() + 1, true);
        if (taken == 0)
            return false;
        pos += taken;
    }
    if (m_entries.size() != end.count)
        return fail("the entry count of the end record (" + std::to_string(end.count) +
                    ") differs from the central directory (" + std::to_string(m_entries.size()) + ")");
    return true;
}

bool ZipCentralDirectory::findEnd(int fd, uint64_t fileSize, bool strict, End& end)
{
    // The end record sits in the last 64 KiB + 22 bytes (its comment is at most 65535 bytes).
    const uint64_t tailSize = std::min<uint64_t>(fileSize, 65535 + kEndSize);
    std::vector<unsigned char> tail(tailSize);
    if (tailSize > 0 && !readAt(fd, fileSize - tailSize, tail.data(), tail.size()))
        return fail("cannot read the archive");
    int64_t endPos = -1;
    bool commentOverrun = false;
    // Searches backwards, so the last fitting record wins. The index is signed because a file
    // shorter than 22 bytes starts below zero and must skip the loop.
    for (int64_t i = static_cast<int64_t>(tailSize) - static_cast<int64_t>(kEndSize); i >= 0; --i) {
        if (le32(&tail[static_cast<size_t>(i)]) != kEndSignature)
            continue;
        const uint16_t commentLength = le16(&tail[static_cast<size_t>(i) + 20]);
        // A signature whose comment would pass the end of the file may be chance data, so the
        // search goes on. Bytes after a comment that fits are accepted.
        if (static_cast<uint64_t>(i) + kEndSize + commentLength <= tailSize) {
            endPos = i;
            break;
        }
        commentOverrun = true;
    }
    if (endPos < 0) {
        if (strict && commentOverrun)
            return fail("the archive comment runs past the end of the file");
        m_noEndRecord = true;
        return fail("End-of-central-directory signature not found.");
    }
    const unsigned char* record = &tail[static_cast<size_t>(endPos)];
    // Turns the position in the tail into a file offset. In a file of 100000 bytes the tail starts
    // at 34443, so position 65535 becomes 99978.
    end.offset = fileSize - tailSize + static_cast<uint64_t>(endPos);
    if (le16(record + 4) != 0 || le16(record + 6) != 0)
        return fail("multi-part archives are not supported");
    end.count = le16(record + 10);
    end.directorySize = le32(record + 12);
    end.directoryOffset = le32(record + 16);
    end.directoryEnd = end.offset;
    m_comment.assign(reinterpret_cast<const char*>(record + kEndSize), le16(record + 20));

    // A field at its maximum means the real value may be in the Zip64 end record.
    const bool saturated =
        end.count == 0xffff || end.directorySize == 0xffffffffu || end.directoryOffset == 0xffffffffu;
    // libzip reads a Zip64 end record whenever a locator is there; the lenient reading needs it
    // only for the values that do not fit the end record.
    if (saturated || strict)
        return readZip64End(fd, strict, end);
    return true;
}

// Without a locator directly before the end record this succeeds and leaves end as it was, so
// maximum values are then taken literally.
bool ZipCentralDirectory::readZip64End(int fd, bool strict, End& end)
{
    unsigned char locator[kZip64LocatorSize];
    if (end.offset < kZip64LocatorSize || !readAt(fd, end.offset - kZip64LocatorSize, locator, sizeof locator) ||
        le32(locator) != kZip64LocatorSignature)
        return true;
    const uint64_t recordOffset = le64(locator + 8);
    unsigned char record[kZip64EndSize];
    // Compares by subtraction, after the first test has ruled out a negative result; adding
    // kZip64EndSize to a huge 64-bit offset could wrap and pass.
    if (recordOffset > end.offset - kZip64LocatorSize ||
        end.offset - kZip64LocatorSize - recordOffset < kZip64EndSize ||
        !readAt(fd, recordOffset, record, sizeof record) || le32(record) != kZip64EndSignature)
        return fail("no Zip64 end record where its locator points (offset " + std::to_string(recordOffset) + ")");
    const uint64_t count = le64(record + 32);
    const uint64_t size = le64(record + 40);
    const uint64_t offset = le64(record + 48);
    if (strict && ((end.count != 0xffff && end.count != count) ||
                   (end.directorySize != 0xffffffffu && end.directorySize != size) ||
                   (end.directoryOffset != 0xffffffffu && end.directoryOffset != offset)))
        return fail("the end record and the Zip64 end record disagree");
    end.count = count;
    end.directorySize = size;
    end.directoryOffset = offset;
    // The directory now has to end at the Zip64 record, which lies between it and the ordinary end
    // record.
    end.directoryEnd = recordOffset;
    return true;
}

bool ZipCentralDirectory::placeDirectory(bool strict, const End& end)
{
    // Must come before the subtraction for actualStart, which would wrap otherwise.
    if (end.directorySize > end.directoryEnd)
        return fail("the central directory size (" + std::to_string(end.directorySize) +
                    " bytes) is larger than the archive before it");
    // Strict reading counts the headers instead, and says how the two numbers differ.
    if (!strict && (end.count > kMaxEntries || end.count * kCentralSize > end.directorySize))
        return fail("the end record counts " + std::to_string(end.count) +
                    " entries, more than its central directory of " + std::to_string(end.directorySize) +
                    " bytes can hold");
    // Where the directory really starts tells how many bytes were put before the archive.
    const uint64_t actualStart = end.directoryEnd - end.directorySize;
    // With the directory ending at 1000 and a size of 200, it starts at 800. A recorded offset of
    // 700 gives a prefix of 100; one of 900 is refused here.
    if (actualStart < end.directoryOffset)
        return fail("the central directory (offset " + std::to_string(end.directoryOffset) + ", " +
                    std::to_string(end.directorySize) + " bytes) runs past the end record");
    m_prefix = actualStart - end.directoryOffset;
    if (strict && m_prefix > 0)
        return fail(
            std::to_string(m_prefix) +
            " bytes lie before the archive (a self-extracting archive?) or its central directory size is wrong");
    m_directoryStart = actualStart;
    return true;
}

// Decodes the header at pos, appends one entry and returns the bytes it takes, or 0 with m_error
// set. The number counts from 1 and serves the messages.
size_t ZipCentralDirectory::parseEntry(const std::vector<unsigned char>& dir, size_t pos, size_t number, bool strict)
{
    auto refuse = [this](const std::string& message) -> size_t {
        fail(message);
        return 0;
    };
    const std::string place = "central directory entry " + std::to_string(number);
    if (pos + kCentralSize > dir.size())
        return refuse(place + " runs past the end of the directory");
    const unsigned char* h = &dir[pos];
    if (le32(h) != kCentralSignature)
        return refuse(place + " is damaged (no header signature)");
    Entry e;
    e.versionMadeBy = le16(h + 4);
    e.flags = le16(h + 8);
    e.method = le16(h + 10);
    e.dosTime = le16(h + 12);
    e.dosDate = le16(h + 14);
    e.crc = le32(h + 16);
    e.compressedSize = le32(h + 20);
    e.size = le32(h + 24);
    const size_t nameLength = le16(h + 28);
    const size_t extraLength = le16(h + 30);
    const size_t commentLength = le16(h + 32);
    e.internalAttributes = le16(h + 36);
    e.externalAttributes = le32(h + 38);
    e.localHeaderOffset = le32(h + 42);
    const size_t total = kCentralSize + nameLength + extraLength + commentLength;
    // Has to precede every read of the name, extra field and comment, whose lengths come from the
    // file.
    if (pos + total > dir.size())
        return refuse(place + " runs past the end of the directory");
    e.rawName.assign(reinterpret_cast<const char*>(h + kCentralSize), nameLength);

    const std::string who = describe(e.rawName, number);
    if (strict && (e.flags & kUtf8Flag)) {
        if (!validUtf8(e.rawName))
            return refuse(who + ": name flagged as UTF-8 is not valid UTF-8");
        const std::string comment(reinterpret_cast<const char*>(h + kCentralSize + nameLength + extraLength),
                                  commentLength);
        if (!validUtf8(comment))
            return refuse(who + ": comment flagged as UTF-8 is not valid UTF-8");
    }
    if (!parseExtraFields(e, h + kCentralSize + nameLength, extraLength, who, strict))
        return 0;
    // parseExtraFields checks the AES field only if it meets one; a version of 0 here is treated
    // as none found.
    if (strict && e.method == kWinZipAesMethod && e.aesVersion == 0)
        return refuse(who + ": malformed WinZip AES extra field");
    // Makes the offset count from the start of the file. It has to follow parseExtraFields, which
    // compares the unshifted value with 0xffffffff to see whether a Zip64 value replaces it.
    e.localHeaderOffset += m_prefix;
    m_entries.push_back(std::move(e));
    return total;
}

bool ZipCentralDirectory::parseExtraFields(Entry& e, const unsigned char* extra, size_t length, const std::string& who,
                                           bool strict)
{
    size_t x = 0;
    while (x + 4 <= length) {
        const uint16_t id = le16(extra + x);
        const uint16_t fieldLength = le16(extra + x + 2);
        if (x + 4 + fieldLength > length) {
            if (strict)
                return fail(who + ": malformed extra field (it runs past the others)");
            // Lenient reading keeps what the earlier fields supplied and ignores the rest.
            break;
        }
        const unsigned char* data = extra + x + 4;
        if (id == 0x0001) {
            // Zip64: only the fields whose 32-bit value is saturated are present, in this order.
            size_t k = 0;
            bool complete = true;
            // With size and offset saturated but the compressed size 1000, bytes 0 to 7 hold the
            // size and 8 to 15 the offset.
            for (uint64_t* field : {&e.size, &e.compressedSize, &e.localHeaderOffset}) {
                if (*field != 0xffffffffu)
                    continue;
                if (k + 8 > fieldLength) {
                    complete = false;
                    break;
                }
                *field = le64(data + k);
                k += 8;
            }
            if (strict && !complete)
                return fail(who + ": Zip64 extra field too short");
        } else if (id == 0x5455) {
            // Extended timestamp: flags, then the modification time first when bit 0 says it is there.
            if (fieldLength >= 5 && (data[0] & 1) != 0)
                e.modified = static_cast<int32_t>(le32(data + 1));
        } else if (id == 0x9901) {
            const bool wellFormed = fieldLength >= 7 && data[2] == 'A' && data[3] == 'E';
            if (fieldLength >= 7) {
                // Method 99 only says that the entry is AES-encrypted; the compression method used
                // beneath it is the one stored here.
                e.aesVersion = le16(data);
                e.aesStrength = data[4];
                e.aesMethod = le16(data + 5);
            }
            if (strict && e.method == kWinZipAesMethod) {
                if (!wellFormed)
                    return fail(who + ": malformed WinZip AES extra field");
                if (e.aesVersion != 1 && e.aesVersion != 2)
                    return fail(who + ": unsupported WinZip AES version " + std::to_string(e.aesVersion));
                if (e.aesStrength < 1 || e.aesStrength > 3)
                    return fail(who + ": unsupported WinZip AES strength " + std::to_string(e.aesStrength));
            }
        }
        x += 4 + fieldLength;
    }
    // In strict mode at most three bytes can remain, too few for another field header. Zero bytes
    // pass as padding.
    if (strict && std::any_of(extra + x, extra + length, [](unsigned char c) { return c != 0; }))
        return fail(who + ": malformed extra field (stray bytes after the last one)");
    return true;
}

// Needs the entries and m_directoryStart from a successful parse. The data position comes from the
// local header because its name and extra lengths may differ from the central ones.
bool ZipCentralDirectory::readLocalHeaders(int fd)
{
    for (Entry& e : m_entries) {
        unsigned char h[kLocalSize];
        if (e.localHeaderOffset > m_directoryStart || !readAt(fd, e.localHeaderOffset, h, sizeof h) ||
            le32(h) != kLocalSignature)
            return fail("bad local header");
        // A header at 100 with a 5-byte name and 28 extra bytes puts the data at 163.
        e.dataOffset = e.localHeaderOffset + kLocalSize + le16(h + 26) + le16(h + 28);
        e.localHeaderRead = true;
    }
    return true;
}

// Call after readLocalHeaders: an entry whose local header was not read counts as overlapping, as
// does one whose data reaches into the directory.
bool ZipCentralDirectory::hasOverlappingEntries() const
{
    std::vector<std::pair<uint64_t, uint64_t>> spans; // [header start, data end)
    spans.reserve(m_entries.size());
    for (const Entry& e : m_entries) {
        const uint64_t start = e.localHeaderOffset;
        const uint64_t dataEnd = e.dataOffset + e.compressedSize;
        // An end below its own start means the 64-bit sum wrapped.
        if (!e.localHeaderRead || dataEnd < e.dataOffset || dataEnd > m_directoryStart)
            return true;
        spans.emplace_back(start, dataEnd);
    }
    // Once sorted by start, comparing neighbours is enough: if a span reaches into a later one, it
    // also reaches into the next.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) {
        // Spans may touch: [0, 50) and [50, 90) pass. Two entries sharing one local header are
        // reported.
        if (spans[i].first < spans[i - 1].second)
            return true;
    }
    return false;
}
