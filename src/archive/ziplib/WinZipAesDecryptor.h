#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;
typedef struct evp_mac_ctx_st EVP_MAC_CTX;

// WinZip AES decryption (AES in counter mode, HMAC-SHA1 over the encrypted data), for the AE-2
// entries that libzip refuses: they carry no CRC and rely on the authentication code alone.
class WinZipAesDecryptor
{
public:
    static constexpr size_t kPasswordVerifierLength = 2;
    static constexpr size_t kMacLength = 10;

    WinZipAesDecryptor();
    ~WinZipAesDecryptor();
    WinZipAesDecryptor(const WinZipAesDecryptor&) = delete;
    WinZipAesDecryptor& operator=(const WinZipAesDecryptor&) = delete;

    // Salt length for strength 1, 2 or 3 (AES-128, -192, -256); 0 for an unknown strength.
    static size_t saltLength(int strength);

    // Derives the keys; false when the password verifier does not match (wrong password) or the
    // strength is unknown.
    bool begin(const std::string& password, int strength, const unsigned char* salt, const unsigned char* verifier);
    void decrypt(unsigned char* data, size_t length);
    // Compares the stored authentication code with the one computed over everything decrypted.
    bool verify(const unsigned char* mac);

private:
    void reset();

    EVP_CIPHER_CTX* m_cipher = nullptr;
    EVP_MAC_CTX* m_mac = nullptr;
    unsigned char m_counter[16] = {};
    unsigned char m_keystream[16 * 64] = {};
    size_t m_keystreamPos = sizeof(m_keystream);
};
