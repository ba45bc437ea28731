#include "sdk/core/VantaEncryptor.h"

#include "sdk/core/VantaKeychainWrapper.h"
#include "sdk/core/VantaLog.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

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

} // namespace

VantaEncryptor::~VantaEncryptor() { release(); }

void VantaEncryptor::release() {
    EVP_CIPHER_CTX_free(m_encryptor);
    EVP_CIPHER_CTX_free(m_decryptor);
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
    m_encryptor = EVP_CIPHER_CTX_new();
    if (!m_encryptor || EVP_EncryptInit_ex(m_encryptor, EVP_aes_256_gcm(), nullptr, key->data(), nullptr) != 1) {
        VantaLog::getComponent().writeWithTitle(kVantaLogFatal, kEncryptorTitle, "VantaEncryptor: Can't create encryptor, status %d", -1);
        OPENSSL_cleanse(key->data(), key->size());
        release();
        return false;
    }
    m_decryptor = EVP_CIPHER_CTX_new();
    if (!m_decryptor || EVP_DecryptInit_ex(m_decryptor, EVP_aes_256_gcm(), nullptr, key->data(), nullptr) != 1) {
        VantaLog::getComponent().writeWithTitle(kVantaLogFatal, kEncryptorTitle, "VantaEncryptor: Can't create decryptor, status %d", -1);
        OPENSSL_cleanse(key->data(), key->size());
        release();
        return false;
    }
    // The contexts hold the key now; the copy is not kept.
    OPENSSL_cleanse(key->data(), key->size());
    return true;
}

std::optional<std::vector<uint8_t>> VantaEncryptor::encrypt(const std::vector<uint8_t>& plain) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!initializeLocked()) return std::nullopt;
    std::optional<std::vector<uint8_t>> nonce = randomDataOfLength(kNonceSize);
    if (!nonce) return std::nullopt;
    std::vector<uint8_t> sealed(kNonceSize + plain.size() + kTagSize);
    std::copy(nonce->begin(), nonce->end(), sealed.begin());
    int written = 0;
    int finished = 0;
    // A null cipher keeps the key: only the nonce is new.
    if (EVP_EncryptInit_ex(m_encryptor, nullptr, nullptr, nullptr, nonce->data()) != 1) return std::nullopt;
    if (!plain.empty() && EVP_EncryptUpdate(m_encryptor, sealed.data() + kNonceSize, &written, plain.data(),
                                            static_cast<int>(plain.size())) != 1) {
        return std::nullopt;
    }
    if (EVP_EncryptFinal_ex(m_encryptor, sealed.data() + kNonceSize + written, &finished) != 1) return std::nullopt;
    const size_t tagAt = kNonceSize + static_cast<size_t>(written + finished);
    if (EVP_CIPHER_CTX_ctrl(m_encryptor, EVP_CTRL_GCM_GET_TAG, kTagSize, sealed.data() + tagAt) != 1) return std::nullopt;
    sealed.resize(tagAt + kTagSize);
    return sealed;
}

std::optional<std::vector<uint8_t>> VantaEncryptor::decrypt(const std::vector<uint8_t>& sealed) {
    if (sealed.size() < kNonceSize + kTagSize) return std::nullopt;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!initializeLocked()) return std::nullopt;
    const size_t cipherSize = sealed.size() - kNonceSize - kTagSize;
    std::vector<uint8_t> plain(cipherSize + 16);
    int written = 0;
    int finished = 0;
    if (EVP_DecryptInit_ex(m_decryptor, nullptr, nullptr, nullptr, sealed.data()) != 1) return std::nullopt;
    if (cipherSize > 0 && EVP_DecryptUpdate(m_decryptor, plain.data(), &written, sealed.data() + kNonceSize,
                                            static_cast<int>(cipherSize)) != 1) {
        return std::nullopt;
    }
    std::vector<uint8_t> tag(sealed.end() - kTagSize, sealed.end());
    if (EVP_CIPHER_CTX_ctrl(m_decryptor, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1) return std::nullopt;
    // The tag is checked here: anything changed in nonce, ciphertext or tag fails.
    if (EVP_DecryptFinal_ex(m_decryptor, plain.data() + written, &finished) != 1) return std::nullopt;
    plain.resize(static_cast<size_t>(written + finished));
    return plain;
}

std::optional<std::vector<uint8_t>> VantaEncryptor::randomDataOfLength(size_t length) {
    std::vector<uint8_t> bytes(length);
    if (length > 0 && RAND_bytes(bytes.data(), static_cast<int>(length)) != 1) {
        VantaLog::getComponent().writeWithTitle(kVantaLogError, kEncryptorTitle, "Can't generate random bytes");
        return std::nullopt;
    }
    return bytes;
}

} // namespace Zazi::Vanta
