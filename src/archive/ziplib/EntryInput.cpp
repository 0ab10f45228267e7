#include "archive/ziplib/EntryInput.h"

#include "archive/ziplib/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

int64_t RawEntryInput::read(void* buffer, size_t length)
{
    const size_t n = static_cast<size_t>(std::min<uint64_t>(length, m_left));
    if (n > 0 && !readAt(m_fd, m_offset, buffer, n)) {
        message = errno == EIO ? "unexpected end of the archive" : std::strerror(errno);
        return -1;
    }
    m_offset += n;
    m_left -= n;
    return static_cast<int64_t>(n);
}

int64_t LibzipEntryInput::read(void* buffer, size_t length)
{
    const zip_int64_t n = zip_fread(m_file.get(), buffer, length);
    if (n < 0) {
        // libzip checks stored entries itself; say it the way the rest of the run does.
        switch (zip_error_code_zip(zip_file_get_error(m_file.get()))) {
        case ZIP_ER_CRC:
            message = "bad CRC";
            break;
        case ZIP_ER_INCONS:
            message = "data shorter than its declared size";
            break;
        default:
            message = zip_file_strerror(m_file.get());
            break;
        }
    }
    return n;
}

bool AesEntryInput::begin(const std::string& password, int strength)
{
    const size_t saltLength = WinZipAesDecryptor::saltLength(strength);
    const size_t overhead = saltLength + WinZipAesDecryptor::kPasswordVerifierLength + WinZipAesDecryptor::kMacLength;
    if (saltLength == 0 || m_total < overhead) {
        message = "bad AES header";
        return false;
    }
    unsigned char header[16 + WinZipAesDecryptor::kPasswordVerifierLength];
    if (!readRaw(header, saltLength + WinZipAesDecryptor::kPasswordVerifierLength))
        return false;
    m_left = m_total - overhead;
    return m_decryptor.begin(password, strength, header, header + saltLength);
}

int64_t AesEntryInput::read(void* buffer, size_t length)
{
    if (m_left == 0) {
        if (!m_verified) {
            unsigned char mac[WinZipAesDecryptor::kMacLength];
            if (!readRaw(mac, sizeof mac))
                return -1;
            if (!m_decryptor.verify(mac)) {
                message = "authentication code mismatch (bad data or wrong password)";
                return -1;
            }
            m_verified = true;
        }
        return 0;
    }
    const size_t n = static_cast<size_t>(std::min<uint64_t>(length, m_left));
    if (!readRaw(buffer, n))
        return -1;
    m_decryptor.decrypt(static_cast<unsigned char*>(buffer), n);
    m_left -= n;
    return static_cast<int64_t>(n);
}

bool AesEntryInput::readRaw(void* buffer, size_t length)
{
    auto* out = static_cast<char*>(buffer);
    while (length > 0) {
        const int64_t n = m_raw->read(out, length);
        if (n <= 0) {
            message = n < 0 ? m_raw->message : "unexpected end of data";
            return false;
        }
        out += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}
