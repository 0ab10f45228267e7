#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Our own reading of an archive's central directory and local headers. libzip keeps some of what
// extraction must judge to itself (the WinZip AES extra field, where each entry's data lies), and
// an archive is only extracted when both readings agree. When libzip refuses an archive, the same
// reader, made strict, says what is wrong with it.
class ZipCentralDirectory
{
public:
    struct Entry
    {
        std::string rawName;
        uint16_t versionMadeBy = 0;
        uint16_t flags = 0;
        uint16_t method = 0; // as stored: 99 for WinZip AES, the real one is aesMethod
        uint16_t dosTime = 0;
        uint16_t dosDate = 0;
        uint32_t crc = 0;
        uint64_t compressedSize = 0;
        uint64_t size = 0;
        uint64_t localHeaderOffset = 0; // from the start of the file
        uint16_t internalAttributes = 0;
        uint32_t externalAttributes = 0;
        int aesVersion = 0; // 1 = AE-1, 2 = AE-2 (no CRC stored; the authentication code protects the data)
        int aesStrength = 0;
        uint16_t aesMethod = 0;
        uint64_t dataOffset = 0; // first byte after the local header
        bool localHeaderRead = false;
        int64_t modified = -1; // seconds since 1970 from the extended timestamp; -1 when there is none

        uint16_t actualMethod() const { return method == 99 && aesVersion != 0 ? aesMethod : method; }
        bool isSymbolicLink() const;
        bool isDirectory() const { return !rawName.empty() && (rawName.back() == '/' || rawName.back() == '\\'); }
        unsigned unixMode() const;
    };

    // Why an archive cannot be read: no end record at all (not a zip file), or what is wrong.
    struct Refusal
    {
        bool notAZip = false;
        std::string reason; // empty when nothing we check is wrong
    };

    // Reads the directory of the open file `fd` of `fileSize` bytes; false with `error` set when
    // the archive cannot be understood. As lenient as libzip is with archives it opened.
    bool read(int fd, uint64_t fileSize);
    // Reads strictly, checking what libzip checks when it opens an archive, and gives the first
    // fault found: for archives libzip refused, so the user hears more than "not a zip file".
    Refusal explainRefusal(int fd, uint64_t fileSize);
    // Reads each entry's local header to find where its data starts; false when a header is missing.
    bool readLocalHeaders(int fd);
    // True when the data of two entries overlap or run into the directory: the mark of a zip bomb
    // that reuses one compressed stream for many entries.
    bool hasOverlappingEntries() const;

    const std::vector<Entry>& entries() const { return m_entries; }
    const std::string& comment() const { return m_comment; }
    const std::string& error() const { return m_error; }

private:
    struct End;

    bool parse(int fd, uint64_t fileSize, bool strict);
    bool findEnd(int fd, uint64_t fileSize, bool strict, End& end);
    bool readZip64End(int fd, bool strict, End& end);
    bool placeDirectory(bool strict, const End& end);
    // Reads one central header at `pos` of `dir`; the bytes it takes, or 0 with `m_error` set.
    size_t parseEntry(const std::vector<unsigned char>& dir, size_t pos, size_t number, bool strict);
    bool parseExtraFields(Entry& e, const unsigned char* extra, size_t length, const std::string& who, bool strict);
    bool fail(const std::string& message);

    std::vector<Entry> m_entries;
    std::string m_comment;
    std::string m_error;
    bool m_noEndRecord = false;
    uint64_t m_directoryStart = 0;
    uint64_t m_prefix = 0; // bytes before the archive proper (self-extracting archives)
};
