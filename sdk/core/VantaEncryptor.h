#pragma once
// Encrypts and decrypts the content of a store's archive. The key is 256 random bits made on
// first use and kept in the secret store, never derived from anything a reader of the device
// could know; the cipher is AES-256 in GCM mode with a fresh 96-bit nonce per encryption, so a
// changed or truncated archive is refused instead of read. The output is the nonce, the
// ciphertext and the 16-byte tag. One encryptor is shared by every store of the persistence
// service: its calls are serialised. The cipher runs on libgcrypt, which the process maps
// anyway (through the message bus library), and the random bytes come from the system
// (getrandom): an offline launch, which always seals its first save, maps no TLS library for it.
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

struct gcry_cipher_handle;

namespace Zazi::Vanta {

class VantaEncryptor {
public:
    static constexpr const char* kKeyIdentifier = "com.zazi.vanta.persistence.key";
    static constexpr size_t kKeySize = 32;
    static constexpr size_t kNonceSize = 12;
    static constexpr size_t kTagSize = 16;

    VantaEncryptor() = default;
    ~VantaEncryptor();
    VantaEncryptor(const VantaEncryptor&) = delete;
    VantaEncryptor& operator=(const VantaEncryptor&) = delete;

    // Reads the key (making and keeping one the first time) and makes the two cipher contexts.
    // A failure is retried on the next use.
    bool initialize();
    std::optional<std::vector<uint8_t>> encrypt(const std::vector<uint8_t>& plain);
    // Nothing for input too short to hold nonce and tag, or whose tag does not match.
    std::optional<std::vector<uint8_t>> decrypt(const std::vector<uint8_t>& sealed);
    static std::optional<std::vector<uint8_t>> randomDataOfLength(size_t length);
    // Fills length bytes from the system's generator; false, the bytes zeroed, when it fails.
    static bool fillRandom(uint8_t* bytes, size_t length);

private:
    bool initializeLocked();
    void release();

    std::mutex m_lock;
    gcry_cipher_handle* m_encryptor = nullptr;
    gcry_cipher_handle* m_decryptor = nullptr;
};

} // namespace Zazi::Vanta
