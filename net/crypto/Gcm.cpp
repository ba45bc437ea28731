#include "net/crypto/Gcm.h"

#include "net/crypto/CryptMem.h"

#include <cstring>

namespace Zazi::Net::Gcm {
namespace {

// The reduction of the four bits shifted out at each step, pre-multiplied by the field
// polynomial.
constexpr uint64_t kGcmLast4[16] = {0x0000, 0x1c20, 0x3840, 0x2460, 0x7080, 0x6ca0, 0x48c0, 0x54e0,
                                    0xe100, 0xfd20, 0xd940, 0xc560, 0x9180, 0x8da0, 0xa9c0, 0xb5e0};

uint64_t GcmLoad64(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
    return value;
}

void GcmStore64(uint8_t* bytes, uint64_t value) {
    for (int i = 7; i >= 0; --i) {
        bytes[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

// x = x * H in GF(2^128), four bits at a time.
void GcmMultiply(const Context* context, uint8_t x[16]) {
    uint8_t low = x[15] & 0xf;
    uint64_t zh = context->mTableHigh[low];
    uint64_t zl = context->mTableLow[low];
    for (int i = 15; i >= 0; --i) {
        low = x[i] & 0xf;
        const uint8_t high = x[i] >> 4;
        if (i != 15) {
            const uint8_t rem = static_cast<uint8_t>(zl & 0xf);
            zl = (zh << 60) | (zl >> 4);
            zh = (zh >> 4) ^ (kGcmLast4[rem] << 48);
            zh ^= context->mTableHigh[low];
            zl ^= context->mTableLow[low];
        }
        const uint8_t rem = static_cast<uint8_t>(zl & 0xf);
        zl = (zh << 60) | (zl >> 4);
        zh = (zh >> 4) ^ (kGcmLast4[rem] << 48);
        zh ^= context->mTableHigh[high];
        zl ^= context->mTableLow[high];
    }
    GcmStore64(x, zh);
    GcmStore64(x + 8, zl);
}

// Folds data into the running GHASH, zero-padded to whole blocks.
void GcmAbsorb(Context* context, const uint8_t* data, size_t length) {
    while (length > 0) {
        const size_t take = length < 16 ? length : 16;
        for (size_t i = 0; i < take; ++i) context->mGhash[i] ^= data[i];
        GcmMultiply(context, context->mGhash);
        data += take;
        length -= take;
    }
}

void GcmIncrement(uint8_t counter[16]) {
    for (int i = 15; i >= 12; --i) {
        if (++counter[i] != 0) break;
    }
}

// Counter mode from the block after J0 over the data in place.
void GcmCrypt(Context* context, uint8_t* data, size_t length) {
    uint8_t stream[16];
    while (length > 0) {
        GcmIncrement(context->mCounter);
        Aes::EncryptBlock(&context->mAes, context->mCounter, stream);
        const size_t take = length < 16 ? length : 16;
        for (size_t i = 0; i < take; ++i) data[i] ^= stream[i];
        data += take;
        length -= take;
    }
    CryptMem::Wipe(stream, sizeof(stream));
}

void GcmStart(Context* context, const uint8_t* iv, const uint8_t* aad, int32_t aadLength) {
    std::memcpy(context->mCounter, iv, kIvSize);
    context->mCounter[12] = 0;
    context->mCounter[13] = 0;
    context->mCounter[14] = 0;
    context->mCounter[15] = 1;
    Aes::EncryptBlock(&context->mAes, context->mCounter, context->mInitialBlock);
    std::memset(context->mGhash, 0, sizeof(context->mGhash));
    context->mAadLength = aadLength > 0 ? static_cast<uint64_t>(aadLength) : 0;
    context->mTextLength = 0;
    if (aad != nullptr && aadLength > 0) GcmAbsorb(context, aad, static_cast<size_t>(aadLength));
}

void GcmFinish(Context* context, uint8_t tag[16]) {
    uint8_t lengths[16];
    GcmStore64(lengths, context->mAadLength * 8);
    GcmStore64(lengths + 8, context->mTextLength * 8);
    GcmAbsorb(context, lengths, sizeof(lengths));
    for (int i = 0; i < 16; ++i) tag[i] = context->mGhash[i] ^ context->mInitialBlock[i];
}

} // namespace

int32_t Init(Context* context, const uint8_t* key, int32_t keyLength) {
    CryptMem::Wipe(context, sizeof(*context));
    if (Aes::CbcSetup(&context->mAes, key, keyLength, false, nullptr) != 0) return -1;
    uint8_t h[16] = {};
    Aes::EncryptBlock(&context->mAes, h, h);
    uint64_t vh = GcmLoad64(h);
    uint64_t vl = GcmLoad64(h + 8);
    context->mTableHigh[8] = vh;
    context->mTableLow[8] = vl;
    for (int i = 4; i > 0; i >>= 1) {
        const uint64_t carry = (vl & 1) * 0xe100000000000000ull;
        vl = (vh << 63) | (vl >> 1);
        vh = (vh >> 1) ^ carry;
        context->mTableHigh[i] = vh;
        context->mTableLow[i] = vl;
    }
    for (int i = 2; i <= 8; i *= 2) {
        for (int j = 1; j < i; ++j) {
            context->mTableHigh[i + j] = context->mTableHigh[i] ^ context->mTableHigh[j];
            context->mTableLow[i + j] = context->mTableLow[i] ^ context->mTableLow[j];
        }
    }
    CryptMem::Wipe(h, sizeof(h));
    return 0;
}

int32_t Encrypt(Context* context, uint8_t* data, int32_t length, const uint8_t* iv, int32_t ivLength,
                const uint8_t* aad, int32_t aadLength, uint8_t* tag, int32_t tagLength) {
    if (context->mAes.mRounds == 0 || iv == nullptr || ivLength != kIvSize || tagLength > kMaxTagSize ||
        tagLength < 0 || length < 0 || (length > 0 && data == nullptr) || (tagLength > 0 && tag == nullptr)) {
        return 0;
    }
    GcmStart(context, iv, aad, aadLength);
    GcmCrypt(context, data, static_cast<size_t>(length));
    GcmAbsorb(context, data, static_cast<size_t>(length));
    context->mTextLength = static_cast<uint64_t>(length);
    uint8_t full[16];
    GcmFinish(context, full);
    std::memcpy(tag, full, static_cast<size_t>(tagLength));
    return length;
}

int32_t Decrypt(Context* context, uint8_t* data, int32_t length, const uint8_t* iv, int32_t ivLength,
                const uint8_t* aad, int32_t aadLength, const uint8_t* tag, int32_t tagLength) {
    if (context->mAes.mRounds == 0 || iv == nullptr || ivLength != kIvSize || tagLength > kMaxTagSize ||
        tagLength < kMinDecryptTagSize || tag == nullptr || length < 0 || (length > 0 && data == nullptr)) {
        return -1;
    }
    GcmStart(context, iv, aad, aadLength);
    GcmAbsorb(context, data, static_cast<size_t>(length));
    context->mTextLength = static_cast<uint64_t>(length);
    uint8_t full[16];
    GcmFinish(context, full);
    if (!CryptMem::Equal(full, tag, tagLength)) {
        if (length > 0) std::memset(data, 0, static_cast<size_t>(length));
        return -1;
    }
    GcmCrypt(context, data, static_cast<size_t>(length));
    return length;
}

} // namespace Zazi::Net::Gcm
