#include "archive/ziplib/WinZipAesDecryptor.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kIterations = 1000;

size_t keyLength(int strength)
{
    switch (strength) {
    case 1:
        return 16;
    case 2:
        return 24;
    case 3:
        return 32;
    default:
        return 0;
    }
}

const EVP_CIPHER* cipherFor(int strength)
{
    switch (strength) {
    case 1:
        return EVP_aes_128_ecb();
    case 2:
        return EVP_aes_192_ecb();
    default:
        return EVP_aes_256_ecb();
    }
}

} // namespace

WinZipAesDecryptor::WinZipAesDecryptor() = default;

WinZipAesDecryptor::~WinZipAesDecryptor()
{
    reset();
}

void WinZipAesDecryptor::reset()
{
    EVP_CIPHER_CTX_free(m_cipher);
    EVP_MAC_CTX_free(m_mac);
    m_cipher = nullptr;
    m_mac = nullptr;
    OPENSSL_cleanse(m_keystream, sizeof m_keystream);
    std::memset(m_counter, 0, sizeof m_counter);
    m_keystreamPos = sizeof m_keystream;
}

size_t WinZipAesDecryptor::saltLength(int strength)
{
    return keyLength(strength) / 2;
}

bool WinZipAesDecryptor::begin(const std::string& password, int strength, const unsigned char* salt,
                               const unsigned char* verifier)
{
    reset();
    const size_t keyLen = keyLength(strength);
    if (keyLen == 0)
        return false;
    std::vector<unsigned char> derived(2 * keyLen + kPasswordVerifierLength);
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt,
                               static_cast<int>(saltLength(strength)), kIterations, static_cast<int>(derived.size()),
                               derived.data()) != 1)
        return false;
    const bool passwordMatches = std::memcmp(derived.data() + 2 * keyLen, verifier, kPasswordVerifierLength) == 0;
    if (passwordMatches) {
        m_cipher = EVP_CIPHER_CTX_new();
        EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        m_mac = hmac ? EVP_MAC_CTX_new(hmac) : nullptr;
        EVP_MAC_free(hmac);
        char digest[] = "SHA1";
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
        const bool ready = m_cipher && m_mac &&
                           EVP_EncryptInit_ex(m_cipher, cipherFor(strength), nullptr, derived.data(), nullptr) == 1 &&
                           EVP_CIPHER_CTX_set_padding(m_cipher, 0) == 1 &&
                           EVP_MAC_init(m_mac, derived.data() + keyLen, keyLen, params) == 1;
        if (!ready) {
            OPENSSL_cleanse(derived.data(), derived.size());
            reset();
            return false;
        }
    }
    OPENSSL_cleanse(derived.data(), derived.size());
    return passwordMatches;
}

void WinZipAesDecryptor::decrypt(unsigned char* data, size_t length)
{
    // The authentication code covers the encrypted bytes, so it is fed before decrypting.
    EVP_MAC_update(m_mac, data, length);
    for (size_t i = 0; i < length; ++i) {
        if (m_keystreamPos == sizeof m_keystream) {
            // WinZip's counter is a little-endian block number starting at 1.
            unsigned char blocks[sizeof m_keystream];
            for (size_t b = 0; b < sizeof m_keystream; b += 16) {
                for (int k = 0; k < 16 && ++m_counter[k] == 0; ++k) {
                }
                std::memcpy(blocks + b, m_counter, 16);
            }
            int produced = 0;
            EVP_EncryptUpdate(m_cipher, m_keystream, &produced, blocks, sizeof blocks);
            m_keystreamPos = 0;
        }
        data[i] ^= m_keystream[m_keystreamPos++];
    }
}

bool WinZipAesDecryptor::verify(const unsigned char* mac)
{
    unsigned char full[EVP_MAX_MD_SIZE];
    size_t length = 0;
    if (!m_mac || EVP_MAC_final(m_mac, full, &length, sizeof full) != 1 || length < kMacLength)
        return false;
    return CRYPTO_memcmp(full, mac, kMacLength) == 0;
}
