/*
 * Reads a zip file's directory through a file descriptor, without unpacking anything. read() finds
 * the end record, follows it to the central directory and fills the entry list. readLocalHeaders()
 * then works out where each entry's data begins, and hasOverlappingEntries() compares those
 * positions, so the three are called in that order. Failures of the first two go through fail(),
 * which keeps the text in m_error. Entry offsets become absolute file positions during read(), so
 * bytes in front of the archive need no further care.
 */
#include "archive/ZipCentralDirectory.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr uint64_t kMaxEntries = 1u << 24; // far more than any real archive; bounds the memory a bad one can claim

uint16_t le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t le32(const unsigned char* p)
{
    // Each byte is widened before the shift; as a plain int, p[3] << 24 would overflow from 0x80
    // upwards.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t le64(const unsigned char* p)
{
    return static_cast<uint64_t>(le32(p)) | (static_cast<uint64_t>(le32(p + 4)) << 32);
}

// Reads exactly `length` bytes or fails; reaching the end of the file early is a failure. pread()
// leaves the descriptor's own position alone, so calls may come in any order.
bool readAt(int fd, uint64_t offset, void* buffer, size_t length)
{
    auto* out = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        const ssize_t n = ::pread(fd, out, length, static_cast<off_t>(offset));
        if (n <= 0)
            return false;
        out += n;
        offset += static_cast<uint64_t>(n);
        length -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool ZipCentralDirectory::Entry::isSymbolicLink() const
{
    // The high byte names the host: 0x031E gives 3. Attributes of 0xA1FF0000 give mode 0xA1FF,
    // whose type bits 0xA000 mean a symbolic link.
    const unsigned host = versionMadeBy >> 8;
    // Unix, and the hosts whose tools store Unix modes the same way (VMS/Unix-alikes, macOS).
    return (host == 3 || host == 19) && ((externalAttributes >> 16) & S_IFMT) == S_IFLNK;
}

// The result still holds the file type bits above the permissions, so callers mask it. 0 means
// that no Unix mode was stored.
unsigned ZipCentralDirectory::Entry::unixMode() const
{
    const unsigned host = versionMadeBy >> 8;
    return host == 3 || host == 19 ? (externalAttributes >> 16) : 0;
}

// Returns false so that a caller can record the message and leave in one statement.
bool ZipCentralDirectory::fail(const std::string& message)
{
    m_error = message;
    return false;
}

bool ZipCentralDirectory::read(int fd, uint64_t fileSize)
{
    m_entries.clear();
    m_comment.clear();
    m_error.clear();
    if (fileSize < kEndSize)
        return fail("End-of-central-directory signature not found.");

    // The end record sits in the last 64 KiB + 22 bytes (its comment is at most 65535 bytes).
    const uint64_t tailSize = std::min<uint64_t>(fileSize, 65535 + kEndSize);
    std::vector<unsigned char> tail(tailSize);
    if (!readAt(fd, fileSize - tailSize, tail.data(), tail.size()))
        return fail("cannot read the archive");
    int64_t endPos = -1;
    // Searched backwards, so the last fitting record wins. In a 100-byte file the first position
    // tried is 78, the last where 22 bytes still fit.
    for (int64_t i = static_cast<int64_t>(tailSize - kEndSize); i >= 0; --i) {
        if (le32(&tail[static_cast<size_t>(i)]) == kEndSignature) {
            const uint16_t commentLength = le16(&tail[static_cast<size_t>(i) + 20]);
            // The signature's four bytes can also turn up by chance; a match whose comment would
            // run past the end of the file is passed over.
            if (static_cast<uint64_t>(i) + kEndSize + commentLength <= tailSize) {
                endPos = i;
                break;
            }
        }
    }
    if (endPos < 0)
        return fail("End-of-central-directory signature not found.");
    const unsigned char* end = &tail[static_cast<size_t>(endPos)];
    const uint64_t endOffset = fileSize - tailSize + static_cast<uint64_t>(endPos);
    if (le16(end + 4) != 0 || le16(end + 6) != 0)
        return fail("multi-part archives are not supported");
    uint64_t count = le16(end + 10);
    uint64_t directorySize = le32(end + 12);
    uint64_t directoryOffset = le32(end + 16);
    m_comment.assign(reinterpret_cast<const char*>(end + 22), le16(end + 20));
    uint64_t directoryEnd = endOffset;

    // A saturated field says that the real value may stand in a Zip64 record. Without a locator
    // the values are kept as they are, since 65535 entries is also a legal plain count.
    if (count == 0xffff || directorySize == 0xffffffffu || directoryOffset == 0xffffffffu) {
        unsigned char locator[20];
        if (endOffset >= 20 && readAt(fd, endOffset - 20, locator, sizeof locator) &&
            le32(locator) == kZip64LocatorSignature) {
            const uint64_t recordOffset = le64(locator + 8);
            unsigned char record[56];
            if (!readAt(fd, recordOffset, record, sizeof record) || le32(record) != kZip64EndSignature)
                return fail("bad Zip64 end record");
            count = le64(record + 32);
            directorySize = le64(record + 40);
            directoryOffset = le64(record + 48);
            // With Zip64 the directory ends where the Zip64 record begins, not at the ordinary end
            // record.
            directoryEnd = recordOffset;
        }
    }
    // The count is bounded before it is multiplied, so the product cannot overflow. The directory
    // cannot be larger than the part of the file before its end, which also limits the buffer
    // allocated below.
    if (directorySize > directoryEnd || count > kMaxEntries || count * kCentralSize > directorySize)
        return fail("bad central directory size");
    // Where the directory really starts tells how many bytes were put before the archive.
    const uint64_t actualStart = directoryEnd - directorySize;
    if (actualStart < directoryOffset)
        return fail("bad central directory offset");
    // With a directory ending at 1500, 500 bytes long and declared at 800, the real start is 1000
    // and the prefix 200.
    m_prefix = actualStart - directoryOffset;
    m_directoryStart = actualStart;

    std::vector<unsigned char> dir(directorySize);
    if (directorySize > 0 && !readAt(fd, actualStart, dir.data(), dir.size()))
        return fail("cannot read the central directory");
    size_t pos = 0;
    m_entries.reserve(count);
    for (uint64_t n = 0; n < count; ++n) {
        if (pos + kCentralSize > dir.size() || le32(&dir[pos]) != kCentralSignature)
            return fail("bad central directory entry");
        const unsigned char* h = &dir[pos];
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
        // Name, extra field and comment must all lie inside the directory before any of them is
        // read.
        if (pos + kCentralSize + nameLength + extraLength + commentLength > dir.size())
            return fail("bad central directory entry");
        e.rawName.assign(reinterpret_cast<const char*>(h + kCentralSize), nameLength);

        const unsigned char* extra = h + kCentralSize + nameLength;
        size_t x = 0;
        while (x + 4 <= extraLength) {
            const uint16_t id = le16(extra + x);
            const uint16_t length = le16(extra + x + 2);
            if (x + 4 + length > extraLength)
                break;
            const unsigned char* data = extra + x + 4;
            if (id == 0x0001) {
                // Zip64: only the fields whose 32-bit value is saturated are present, in this order.
                size_t k = 0;
                // `k` moves on only past a field that was read: if just compressedSize is
                // saturated, its 64-bit value stands at the start of the data.
                if (e.size == 0xffffffffu && k + 8 <= length) {
                    e.size = le64(data + k);
                    k += 8;
                }
                if (e.compressedSize == 0xffffffffu && k + 8 <= length) {
                    e.compressedSize = le64(data + k);
                    k += 8;
                }
                if (e.localHeaderOffset == 0xffffffffu && k + 8 <= length)
                    e.localHeaderOffset = le64(data + k);
            } else if (id == 0x9901 && length >= 7) {
                e.aesVersion = le16(data);
                e.aesStrength = data[4];
                e.aesMethod = le16(data + 5);
            }
            x += 4 + length;
        }
        // Done after the Zip64 field, so the prefix is added to the final offset and never to the
        // saturated marker.
        e.localHeaderOffset += m_prefix;
        m_entries.push_back(std::move(e));
        pos += kCentralSize + nameLength + extraLength + commentLength;
    }
    return true;
}

bool ZipCentralDirectory::readLocalHeaders(int fd)
{
    for (Entry& e : m_entries) {
        unsigned char h[kLocalSize];
        if (e.localHeaderOffset > m_directoryStart || !readAt(fd, e.localHeaderOffset, h, sizeof h) ||
            le32(h) != kLocalSignature)
            return fail("bad local header");
        // The lengths come from the local header, because its extra field may differ in size from
        // the one in the directory.
        e.dataOffset = e.localHeaderOffset + kLocalSize + le16(h + 26) + le16(h + 28);
        e.localHeaderRead = true;
    }
    return true;
}

// Needs readLocalHeaders() first: an entry whose local header was not read counts as overlapping,
// and so does data that reaches into the central directory.
bool ZipCentralDirectory::hasOverlappingEntries() const
{
    std::vector<std::pair<uint64_t, uint64_t>> spans; // [header start, data end)
    spans.reserve(m_entries.size());
    for (const Entry& e : m_entries) {
        const uint64_t start = e.localHeaderOffset;
        // If the sum wraps around, dataEnd falls below dataOffset and the entry is rejected by the
        // test that follows.
        const uint64_t dataEnd = e.dataOffset + e.compressedSize;
        if (!e.localHeaderRead || dataEnd < e.dataOffset || dataEnd > m_directoryStart)
            return true;
        spans.emplace_back(start, dataEnd);
    }
    std::sort(spans.begin(), spans.end());
    // After sorting by start, comparing neighbours is enough. Spans [0, 50) and [40, 90) overlap
    // because 40 is less than 50; [0, 50) and [50, 90) do not.
    for (size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first < spans[i - 1].second)
            return true;
    }
    return false;
}
