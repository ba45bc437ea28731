/*
 * AES-CBC over whole blocks in place, and encryption of single blocks, with the cipher work done
 * by the thread's libcrypto contexts in CipherScratch. CbcSetup comes first: it stores the raw
 * key, the direction and the first chain value in the Context. CbcEncrypt and CbcDecrypt then take
 * those fields on each call and move mIv forward, so a long message may be handed over in pieces
 * cut at block boundaries. EncryptBlock uses only the key and leaves the chain value as it was.
 */
#include "net/crypto/Aes.h"

#include "net/crypto/CipherScratch.h"
#include "net/crypto/CryptMem.h"

#include <cstring>

namespace Zazi::Net::Aes {

// The wipe comes before the checks, so a refused key leaves mRounds at 0, the mark by which the
// other calls recognise an unusable context. The key is stored as given; libcrypto expands it when
// CipherScratch keys its own context.
int32_t CbcSetup(Context* context, const uint8_t* key, int32_t keyLength, bool decrypt, const uint8_t* iv) {
    CryptMem::Wipe(context, sizeof(*context));
    if ((keyLength != 16 && keyLength != 32) || key == nullptr) return -1;
    // 16 bytes give 4 words and 10 rounds, 32 bytes give 8 words and 14 rounds. The later calls
    // turn mKeyWords * 4 back into the key length to choose the cipher.
    context->mKeyWords = keyLength / 4;
    context->mRounds = keyLength == 16 ? 10 : 14;
    context->mDecrypt = decrypt;
    std::memcpy(context->mKey, key, static_cast<size_t>(keyLength));
    // Without an IV the zeros left by the wipe stand as the first chain value.
    if (iv != nullptr) std::memcpy(context->mIv, iv, kBlockSize);
    return 0;
}

int32_t CbcEncrypt(Context* context, uint8_t* data, int32_t length) {
    if (context->mRounds == 0 || context->mDecrypt || length < 0 || (length > 0 && data == nullptr)) return -1;
    // A length of 37 gives 32: two blocks are processed, the last 5 bytes stay as they are, and
    // the caller learns from the result where to go on.
    const int32_t whole = length - length % kBlockSize;
    if (whole == 0) return 0;
    if (!CipherScratch::Run(CipherScratch::Cbc(context->mKeyWords * 4), true, context->mKey, context->mIv, data, whole)) {
        return -1;
    }
    // The chain goes on from the last cipher block.
    std::memcpy(context->mIv, data + whole - kBlockSize, kBlockSize);
    return whole;
}

int32_t CbcDecrypt(Context* context, uint8_t* data, int32_t length) {
    if (context->mRounds == 0 || !context->mDecrypt || length < 0 || (length > 0 && data == nullptr)) return -1;
    const int32_t whole = length - length % kBlockSize;
    if (whole == 0) return 0;
    // The next chain value is the last cipher block, which decryption in place overwrites with
    // plain text, so it is saved before the run.
    uint8_t next[kBlockSize];
    std::memcpy(next, data + whole - kBlockSize, kBlockSize);
    if (!CipherScratch::Run(CipherScratch::Cbc(context->mKeyWords * 4), false, context->mKey, context->mIv, data, whole)) {
        return -1;
    }
    // Stored only after a successful run; a failed one leaves the old chain value.
    std::memcpy(context->mIv, next, kBlockSize);
    return whole;
}

void EncryptBlock(const Context* context, const uint8_t* in, uint8_t* out) {
    if (context->mRounds == 0 || context->mDecrypt) {
        std::memset(out, 0, kBlockSize);
        return;
    }
    // The cipher runs in place on out, so the input is moved there first. The test keeps memcpy
    // from being given the same block twice, which it does not allow.
    if (out != in) std::memcpy(out, in, kBlockSize);
    if (!CipherScratch::Run(CipherScratch::Ecb(context->mKeyWords * 4), true, context->mKey, nullptr, out, kBlockSize)) {
        std::memset(out, 0, kBlockSize);
    }
}

} // namespace Zazi::Net::Aes
