#include "net/crypto/Sha1.h"

#include "net/crypto/CryptMem.h"

#include <cstring>

namespace Zazi::Net::Sha1 {
namespace {

inline uint32_t Sha1Rotate(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

void Sha1Block(uint32_t state[5], const uint8_t* block) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
        w[i] = (static_cast<uint32_t>(block[i * 4]) << 24) | (static_cast<uint32_t>(block[i * 4 + 1]) << 16) |
               (static_cast<uint32_t>(block[i * 4 + 2]) << 8) | static_cast<uint32_t>(block[i * 4 + 3]);
    }
    for (int i = 16; i < 80; ++i) w[i] = Sha1Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5a827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ed9eba1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdc;
        } else {
            f = b ^ c ^ d;
            k = 0xca62c1d6;
        }
        const uint32_t next = Sha1Rotate(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Sha1Rotate(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

} // namespace

void Init(Context* context) {
    context->mState[0] = 0x67452301;
    context->mState[1] = 0xefcdab89;
    context->mState[2] = 0x98badcfe;
    context->mState[3] = 0x10325476;
    context->mState[4] = 0xc3d2e1f0;
    context->mCount = 0;
}

void InitSized(Context* context, int32_t /*size*/) { Init(context); }

void Update(Context* context, const void* data, int32_t length) {
    if (data == nullptr || length <= 0) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t remaining = static_cast<size_t>(length);
    const size_t used = static_cast<size_t>(context->mCount & 63);
    context->mCount += remaining;
    if (used > 0) {
        const size_t take = remaining < 64 - used ? remaining : 64 - used;
        std::memcpy(context->mBuffer + used, bytes, take);
        bytes += take;
        remaining -= take;
        if (used + take < 64) return;
        Sha1Block(context->mState, context->mBuffer);
    }
    for (; remaining >= 64; remaining -= 64, bytes += 64) Sha1Block(context->mState, bytes);
    if (remaining > 0) std::memcpy(context->mBuffer, bytes, remaining);
}

void Final(Context* context, void* out, int32_t outLength) {
    const uint64_t bits = context->mCount * 8;
    size_t used = static_cast<size_t>(context->mCount & 63);
    context->mBuffer[used++] = 0x80;
    if (used > 56) {
        std::memset(context->mBuffer + used, 0, 64 - used);
        Sha1Block(context->mState, context->mBuffer);
        used = 0;
    }
    std::memset(context->mBuffer + used, 0, 56 - used);
    for (int i = 0; i < 8; ++i) context->mBuffer[63 - i] = static_cast<uint8_t>(bits >> (8 * i));
    Sha1Block(context->mState, context->mBuffer);
    uint8_t digest[kDigestSize];
    for (int i = 0; i < kDigestSize; ++i) digest[i] = static_cast<uint8_t>(context->mState[i / 4] >> (24 - 8 * (i % 4)));
    if (outLength > 0) std::memcpy(out, digest, static_cast<size_t>(outLength < kDigestSize ? outLength : kDigestSize));
    CryptMem::Wipe(digest, sizeof(digest));
}

} // namespace Zazi::Net::Sha1
