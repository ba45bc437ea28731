#include "sdk/core/VantaEncryptor.h"

#include "sdk/core/VantaKeychainWrapper.h"
#include "sdk/core/VantaLog.h"

#include "net/crypto/SecureRandom.h"

#include <gcrypt.h>

#include <cstring>

namespace Zazi::Vanta {

namespace {

constexpr const char* kEncryptorTitle = "Encryptor";

// The stored key, or a new one kept for next time; nothing when neither works.
std::optional<std::vector<uint8_t>> LoadOrMakeKey() {
    std::optional<std::vector<uint8_t>> key = VantaKeychainWrapper::readData(VantaEncryptor::kKeyIdentifier, "");
    if (key && key->size() == VantaEncryptor::kKeySize) return key;
    key = VantaEncryptor::randomDataOfLength(VantaEncryptor::kKeySize);
    if (!key || !VantaKeychainWrapper::writeData(*key, VantaEncryptor::kKeyIdentifier, "")) return std::nullopt;
    return key;
}

// The library asks its users to start it once before any other call; the system library that
// links it under the message bus library starts it in the same way, only when not started yet.
bool CipherLibraryStarted() {
    static const bool started = [] {
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) return true;
        if (!gcry_check_version(GCRYPT_VERSION)) return false;
        // The key lives in the cipher handles, as it did in the cipher contexts before: no locked
        // pool is set up for it.
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    return started;
}

// An AES-256-GCM handle keyed with the 32 key bytes; null when the library refuses.
gcry_cipher_hd_t KeyedCipher(const std::vector<uint8_t>& key) {
    gcry_cipher_hd_t cipher = nullptr;
    if (!CipherLibraryStarted() || gcry_cipher_open(&cipher, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0) != 0) {
        return nullptr;
    }
    if (gcry_cipher_setkey(cipher, key.data(), key.size()) != 0) {
        gcry_cipher_close(cipher);
        return nullptr;
    }
    return cipher;
}

} // namespace

VantaEncryptor::~VantaEncryptor() { release(); }

void VantaEncryptor::release() {
    gcry_cipher_close(m_encryptor);
    gcry_cipher_close(m_decryptor);
    m_encryptor = nullptr;
    m_decryptor = nullptr;
}

bool VantaEncryptor::initialize() {
    std::lock_guard<std::mutex> lock(m_lock);
    return initializeLocked();
}

bool VantaEncryptor::initializeLocked() {
    if (m_encryptor && m_decryptor) return true;
    release();
    std::optional<std::vector<uint8_t>> key = LoadOrMakeKey();
    if (!key) {
        VantaLog::getComponent().writeWithTitle(kVantaLogFatal, kEncryptorTitle, "Unable to create AES key for password, status %d", -1);
        return false;
    }
    m_encryptor = KeyedCipher(*key);
    if (!m_encryptor) {
        VantaLog::getComponent().writeWithTitle(kVantaLogFatal, kEncryptorTitle, "VantaEncryptor: Can't create encryptor, status %d", -1);
        explicit_bzero(key->data(), key->size());
        release();
        return false;
    }
    m_decryptor = KeyedCipher(*key);
    if (!m_decryptor) {
        VantaLog::getComponent().writeWithTitle(kVantaLogFatal, kEncryptorTitle, "VantaEncryptor: Can't create decryptor, status %d", -1);
        explicit_bzero(key->data(), key->size());
        release();
        return false;
    }
    // The handles hold the key now; the copy is not kept.
    explicit_bzero(key->data(), key->size());
    return true;
}

std::optional<std::vector<uint8_t>> VantaEncryptor::encrypt(const std::vector<uint8_t>& plain) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!initializeLocked()) return std::nullopt;
    std::optional<std::vector<uint8_t>> nonce = randomDataOfLength(kNonceSize);
    if (!nonce) return std::nullopt;
    std::vector<uint8_t> sealed(kNonceSize + plain.size() + kTagSize);
    std::copy(nonce->begin(), nonce->end(), sealed.begin());
    // A reset handle keeps its key: only the nonce is new.
    if (gcry_cipher_reset(m_encryptor) != 0 || gcry_cipher_setiv(m_encryptor, nonce->data(), nonce->size()) != 0 ||
        gcry_cipher_final(m_encryptor) != 0) {
        return std::nullopt;
    }
    if (!plain.empty() && gcry_cipher_encrypt(m_encryptor, sealed.data() + kNonceSize, plain.size(), plain.data(),
                                              plain.size()) != 0) {
        return std::nullopt;
    }
    if (gcry_cipher_gettag(m_encryptor, sealed.data() + kNonceSize + plain.size(), kTagSize) != 0) return std::nullopt;
    return sealed;
}

std::optional<std::vector<uint8_t>> VantaEncryptor::decrypt(const std::vector<uint8_t>& sealed) {
    if (sealed.size() < kNonceSize + kTagSize) return std::nullopt;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!initializeLocked()) return std::nullopt;
    const size_t cipherSize = sealed.size() - kNonceSize - kTagSize;
    std::vector<uint8_t> plain(cipherSize);
    if (gcry_cipher_reset(m_decryptor) != 0 || gcry_cipher_setiv(m_decryptor, sealed.data(), kNonceSize) != 0 ||
        gcry_cipher_final(m_decryptor) != 0) {
        return std::nullopt;
    }
    if (cipherSize > 0 &&
        gcry_cipher_decrypt(m_decryptor, plain.data(), cipherSize, sealed.data() + kNonceSize, cipherSize) != 0) {
        return std::nullopt;
    }
    // The tag is checked here: anything changed in nonce, ciphertext or tag fails, and what was
    // decrypted is not handed out.
    if (gcry_cipher_checktag(m_decryptor, sealed.data() + kNonceSize + cipherSize, kTagSize) != 0) {
        if (!plain.empty()) explicit_bzero(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

std::optional<std::vector<uint8_t>> VantaEncryptor::randomDataOfLength(size_t length) {
    std::vector<uint8_t> bytes(length);
    if (!fillRandom(bytes.data(), length)) {
        VantaLog::getComponent().writeWithTitle(kVantaLogError, kEncryptorTitle, "Can't generate random bytes");
        return std::nullopt;
    }
    return bytes;
}

bool VantaEncryptor::fillRandom(uint8_t* bytes, size_t length) {
    return Net::SecureRandom::FromSystem(bytes, length) == 0;
}

} // namespace Zazi::Vanta
