#pragma once

#include "archive/ziplib/LibzipHandles.h"
#include "archive/ziplib/WinZipAesDecryptor.h"

#include <cstdint>
#include <memory>
#include <string>

// The compressed (but decrypted) bytes of one archive entry, read in pieces.
class EntryInput
{
public:
    virtual ~EntryInput() = default;
    // Bytes read, 0 at the end, -1 on failure with `message` set.
    virtual int64_t read(void* buffer, size_t length) = 0;
    std::string message;
};

// An entry's stored bytes read straight from the archive file: the span our own directory
// reading found and checked against libzip's.
class RawEntryInput : public EntryInput
{
public:
    RawEntryInput(int fd, uint64_t offset, uint64_t length) : m_fd(fd), m_offset(offset), m_left(length) {}
    int64_t read(void* buffer, size_t length) override;

private:
    int m_fd;
    uint64_t m_offset;
    uint64_t m_left;
};

// An entry as libzip delivers it (ZipCrypto decryption, compression methods other than deflate).
class LibzipEntryInput : public EntryInput
{
public:
    explicit LibzipEntryInput(ZipFileHandle file) : m_file(std::move(file)) {}
    int64_t read(void* buffer, size_t length) override;

private:
    ZipFileHandle m_file;
};

// A WinZip AES entry: salt and password verifier, the encrypted data, the authentication code.
// The code is checked when the data has been read; AE-2 entries have nothing else protecting them.
class AesEntryInput : public EntryInput
{
public:
    AesEntryInput(std::unique_ptr<EntryInput> raw, uint64_t total) : m_raw(std::move(raw)), m_total(total) {}

    // False when the password is wrong; with `message` set when the entry is too short to be AES
    // or cannot be read.
    bool begin(const std::string& password, int strength);
    int64_t read(void* buffer, size_t length) override;

private:
    bool readRaw(void* buffer, size_t length);

    std::unique_ptr<EntryInput> m_raw;
    uint64_t m_total;
    uint64_t m_left = 0;
    bool m_verified = false;
    WinZipAesDecryptor m_decryptor;
};
