/*
 * Encrypts and decrypts messages in place with AES-GCM. The Context holds just the expanded key;
 * the running cipher state belongs to the calling thread and is keyed afresh by GcmStart for each
 * message. Both directions then follow the same order: additional data, text, final step, with the
 * tag read after the final step when encrypting and set before it when decrypting.
 */
#include "net/crypto/Gcm.h"

#include "net/crypto/CipherScratch.h"
#include "net/crypto/CryptMem.h"

#include <cstring>

namespace Zazi::Net::Gcm {
namespace {

// Keys the thread's context with the IV and feeds the additional data.
EVP_CIPHER_CTX* GcmStart(const Context* context, bool encrypt, const uint8_t* iv, const uint8_t* aad, int32_t aadLength) {
    EVP_CIPHER_CTX* cipher =
        CipherScratch::Keyed(CipherScratch::Gcm(context->mAes.mKeyWords * 4), encrypt, context->mAes.mKey, iv);
    if (cipher == nullptr) return nullptr;
    int written = 0;
    // A null output makes libcrypto take the bytes as additional data, which has to go in before
    // the text.
    if (aad != nullptr && aadLength > 0 && EVP_CipherUpdate(cipher, nullptr, &written, aad, aadLength) != 1) return nullptr;
    return cipher;
}

} // namespace

int32_t Init(Context* context, const uint8_t* key, int32_t keyLength) {
    // The wipe zeroes mRounds, the value by which Encrypt and Decrypt recognise a context without
    // a key.
    CryptMem::Wipe(context, sizeof(*context));
    return Aes::CbcSetup(&context->mAes, key, keyLength, false, nullptr) == 0 ? 0 : -1;
}

int32_t Encrypt(Context* context, uint8_t* data, int32_t length, const uint8_t* iv, int32_t ivLength,
                const uint8_t* aad, int32_t aadLength, uint8_t* tag, int32_t tagLength) {
    if (context->mAes.mRounds == 0 || iv == nullptr || ivLength != kIvSize || tagLength > kMaxTagSize ||
        tagLength < 0 || length < 0 || (length > 0 && data == nullptr) || (tagLength > 0 && tag == nullptr)) {
        return 0;
    }
    EVP_CIPHER_CTX* cipher = GcmStart(context, true, iv, aad, aadLength);
    if (cipher == nullptr) return 0;
    int written = 0;
    if (length > 0 && (EVP_EncryptUpdate(cipher, data, &written, data, length) != 1 || written != length)) return 0;
    // The whole tag is fetched here first, so a tagLength of 12 hands out its leading 12 bytes.
    uint8_t full[kMaxTagSize];
    // GCM holds no text back for the final step, so full is merely a place to point at until the
    // tag, complete after this step, fills it.
    if (EVP_EncryptFinal_ex(cipher, full, &written) != 1 ||
        EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_GCM_GET_TAG, kMaxTagSize, full) != 1) {
        return 0;
    }
    std::memcpy(tag, full, static_cast<size_t>(tagLength));
    return length;
}

int32_t Decrypt(Context* context, uint8_t* data, int32_t length, const uint8_t* iv, int32_t ivLength,
                const uint8_t* aad, int32_t aadLength, const uint8_t* tag, int32_t tagLength) {
    if (context->mAes.mRounds == 0 || iv == nullptr || ivLength != kIvSize || tagLength > kMaxTagSize ||
        tagLength < kMinDecryptTagSize || tag == nullptr || length < 0 || (length > 0 && data == nullptr)) {
        return -1;
    }
    EVP_CIPHER_CTX* cipher = GcmStart(context, false, iv, aad, aadLength);
    int written = 0;
    // A writable copy, since the control call takes a non-const pointer; it also serves as the
    // unused output of the final step. The checks above keep tagLength within 12 to 16, so it
    // fits.
    uint8_t expected[kMaxTagSize];
    std::memcpy(expected, tag, static_cast<size_t>(tagLength));
    // The text is decrypted before the tag is known to match; a mismatch leaves only zeros.
    const bool opened = cipher != nullptr && (length == 0 || (EVP_DecryptUpdate(cipher, data, &written, data, length) == 1 &&
                                                              written == length)) &&
                        EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_GCM_SET_TAG, tagLength, expected) == 1 &&
                        EVP_DecryptFinal_ex(cipher, expected, &written) == 1;
    // This covers a failed start or update as well as a mismatch, so the input is gone after any
    // failure past the argument checks.
    if (!opened) {
        if (length > 0) CryptMem::Wipe(data, static_cast<size_t>(length));
        return -1;
    }
    return length;
}

} // namespace Zazi::Net::Gcm
