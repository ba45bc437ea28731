/*
 * Computes an HMAC with whichever hash the table row supplies, as two nested hashes: the inner one
 * over the padded key and the message parts, the outer one over the padded key and the inner
 * digest. One context serves each hash in turn, so each must be finished before the next starts.
 */
#include "net/crypto/Hmac.h"

#include "net/crypto/CryptHash.h"
#include "net/crypto/CryptMem.h"

#include <cstring>

namespace Zazi::Net::Hmac {

int32_t GenerateMulti(void* out, int32_t outLength, const Buffer* buffers, int32_t count, const void* key,
                      int32_t keyLength, int32_t hashId) {
    const CryptHash::Row* row = CryptHash::Get(hashId);
    if (row == nullptr || keyLength < 0 || count < 0 || (count > 0 && buffers == nullptr)) return -1;
    // Checked before any hashing because a hash's update may read a negative length as a
    // zero-terminated text.
    for (int32_t i = 0; i < count; ++i) {
        if (buffers[i].mLength < 0) return -1;
    }
    const int32_t digestSize = row->mDigestSize;
    // The block size follows from the digest size: 32 bytes gives 64, while 48 and 64 give 128.
    const int32_t blockSize = digestSize < 48 ? 64 : 128;
    // The zero fill is the padding for keys shorter than a block.
    uint8_t keyBlock[128] = {};
    CryptHash::Context context;
    // A key of exactly one block is used as it stands; a longer one is replaced by its digest.
    if (keyLength > blockSize) {
        row->mInit(&context, digestSize);
        row->mUpdate(&context, key, keyLength);
        row->mFinal(&context, keyBlock, digestSize);
    } else if (keyLength > 0) {
        std::memcpy(keyBlock, key, static_cast<size_t>(keyLength));
    }
    uint8_t pad[128];
    for (int32_t i = 0; i < blockSize; ++i) pad[i] = keyBlock[i] ^ 0x36;
    uint8_t inner[CryptHash::kMaxDigestSize];
    row->mInit(&context, digestSize);
    row->mUpdate(&context, pad, blockSize);
    for (int32_t i = 0; i < count; ++i) row->mUpdate(&context, buffers[i].mData, buffers[i].mLength);
    row->mFinal(&context, inner, digestSize);
    for (int32_t i = 0; i < blockSize; ++i) pad[i] = keyBlock[i] ^ 0x5c;
    uint8_t result[CryptHash::kMaxDigestSize];
    row->mInit(&context, digestSize);
    row->mUpdate(&context, pad, blockSize);
    row->mUpdate(&context, inner, digestSize);
    row->mFinal(&context, result, digestSize);
    // A short outLength gets the leading bytes, and a long one leaves the rest of out untouched.
    if (outLength > 0) std::memcpy(out, result, static_cast<size_t>(outLength < digestSize ? outLength : digestSize));
    // Each of these holds the key or something derived from it.
    CryptMem::Wipe(keyBlock, sizeof(keyBlock));
    CryptMem::Wipe(pad, sizeof(pad));
    CryptMem::Wipe(inner, sizeof(inner));
    CryptMem::Wipe(result, sizeof(result));
    CryptMem::Wipe(&context, sizeof(context));
    return 0;
}

int32_t Generate(void* out, int32_t outLength, const void* data, int32_t dataLength, const void* key,
                 int32_t keyLength, int32_t hashId) {
    const Buffer buffer{data, dataLength};
    return GenerateMulti(out, outLength, &buffer, 1, key, keyLength, hashId);
}

} // namespace Zazi::Net::Hmac
