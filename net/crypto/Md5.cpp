#include "net/crypto/Md5.h"

#include "net/crypto/CryptMem.h"

#include <cstring>

namespace Zazi::Net::Md5 {
namespace {

inline uint32_t Md5Rotate(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

constexpr uint32_t kMd5Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int kMd5Shifts[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

void Md5Block(uint32_t state[4], const uint8_t* block) {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) {
        words[i] = static_cast<uint32_t>(block[i * 4]) | (static_cast<uint32_t>(block[i * 4 + 1]) << 8) |
                   (static_cast<uint32_t>(block[i * 4 + 2]) << 16) | (static_cast<uint32_t>(block[i * 4 + 3]) << 24);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        const uint32_t next = b + Md5Rotate(a + f + kMd5Sines[i] + words[g], kMd5Shifts[(i >> 4) * 4 + (i & 3)]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void Init(Context* context) {
    context->mState[0] = 0x67452301;
    context->mState[1] = 0xefcdab89;
    context->mState[2] = 0x98badcfe;
    context->mState[3] = 0x10325476;
    context->mCount = 0;
}

void InitSized(Context* context, int32_t /*size*/) { Init(context); }

void Update(Context* context, const void* data, int32_t length) {
    if (data == nullptr) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t remaining = length < 0 ? std::strlen(static_cast<const char*>(data)) : static_cast<size_t>(length);
    size_t used = static_cast<size_t>(context->mCount & 63);
    context->mCount += remaining;
    if (used > 0) {
        const size_t take = remaining < 64 - used ? remaining : 64 - used;
        std::memcpy(context->mBuffer + used, bytes, take);
        bytes += take;
        remaining -= take;
        if (used + take < 64) return;
        Md5Block(context->mState, context->mBuffer);
    }
    for (; remaining >= 64; remaining -= 64, bytes += 64) Md5Block(context->mState, bytes);
    if (remaining > 0) std::memcpy(context->mBuffer, bytes, remaining);
}

void Final(Context* context, void* out, int32_t outLength) {
    const uint64_t bits = context->mCount * 8;
    size_t used = static_cast<size_t>(context->mCount & 63);
    context->mBuffer[used++] = 0x80;
    if (used > 56) {
        std::memset(context->mBuffer + used, 0, 64 - used);
        Md5Block(context->mState, context->mBuffer);
        used = 0;
    }
    std::memset(context->mBuffer + used, 0, 56 - used);
    for (int i = 0; i < 8; ++i) context->mBuffer[56 + i] = static_cast<uint8_t>(bits >> (8 * i));
    Md5Block(context->mState, context->mBuffer);
    uint8_t digest[kDigestSize];
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<uint8_t>(context->mState[i / 4] >> (8 * (i % 4)));
    auto* target = static_cast<uint8_t*>(out);
    if (outLength > 32) {
        static constexpr char kDigits[] = "0123456789abcdef";
        for (int i = 0; i < kDigestSize; ++i) {
            target[i * 2] = static_cast<uint8_t>(kDigits[digest[i] >> 4]);
            target[i * 2 + 1] = static_cast<uint8_t>(kDigits[digest[i] & 15]);
        }
        target[32] = 0;
    } else if (outLength > 0) {
        std::memcpy(target, digest, static_cast<size_t>(outLength < kDigestSize ? outLength : kDigestSize));
    }
    CryptMem::Wipe(digest, sizeof(digest));
}

} // namespace Zazi::Net::Md5
