#include "net/crypto/Sha2.h"

#include "net/crypto/CryptMem.h"

#include <cstring>

namespace Zazi::Net::Sha2 {
namespace {

constexpr uint32_t kSha256Constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr uint64_t kSha512Constants[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
    0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
    0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
    0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
    0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
    0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817,
};

inline uint32_t Sha256Rotate(uint32_t value, int bits) { return (value >> bits) | (value << (32 - bits)); }
inline uint64_t Sha512Rotate(uint64_t value, int bits) { return (value >> bits) | (value << (64 - bits)); }

void Sha256Block(uint64_t state[8], const uint8_t* block) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
        w[i] = (static_cast<uint32_t>(block[i * 4]) << 24) | (static_cast<uint32_t>(block[i * 4 + 1]) << 16) |
               (static_cast<uint32_t>(block[i * 4 + 2]) << 8) | static_cast<uint32_t>(block[i * 4 + 3]);
    }
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Sha256Rotate(w[i - 15], 7) ^ Sha256Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Sha256Rotate(w[i - 2], 17) ^ Sha256Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t v[8];
    for (int i = 0; i < 8; ++i) v[i] = static_cast<uint32_t>(state[i]);
    uint32_t a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5], g = v[6], h = v[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t s1 = Sha256Rotate(e, 6) ^ Sha256Rotate(e, 11) ^ Sha256Rotate(e, 25);
        const uint32_t t1 = h + s1 + ((e & f) ^ (~e & g)) + kSha256Constants[i] + w[i];
        const uint32_t s0 = Sha256Rotate(a, 2) ^ Sha256Rotate(a, 13) ^ Sha256Rotate(a, 22);
        const uint32_t t2 = s0 + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const uint32_t result[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i) state[i] = static_cast<uint32_t>(v[i] + result[i]);
}

void Sha512Block(uint64_t state[8], const uint8_t* block) {
    uint64_t w[80];
    for (int i = 0; i < 16; ++i) {
        uint64_t word = 0;
        for (int j = 0; j < 8; ++j) word = (word << 8) | block[i * 8 + j];
        w[i] = word;
    }
    for (int i = 16; i < 80; ++i) {
        const uint64_t s0 = Sha512Rotate(w[i - 15], 1) ^ Sha512Rotate(w[i - 15], 8) ^ (w[i - 15] >> 7);
        const uint64_t s1 = Sha512Rotate(w[i - 2], 19) ^ Sha512Rotate(w[i - 2], 61) ^ (w[i - 2] >> 6);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint64_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
             h = state[7];
    for (int i = 0; i < 80; ++i) {
        const uint64_t s1 = Sha512Rotate(e, 14) ^ Sha512Rotate(e, 18) ^ Sha512Rotate(e, 41);
        const uint64_t t1 = h + s1 + ((e & f) ^ (~e & g)) + kSha512Constants[i] + w[i];
        const uint64_t s0 = Sha512Rotate(a, 28) ^ Sha512Rotate(a, 34) ^ Sha512Rotate(a, 39);
        const uint64_t t2 = s0 + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

void Sha2Block(Context* context, const uint8_t* block) {
    if (context->mBlockSize == 64) {
        Sha256Block(context->mState, block);
    } else {
        Sha512Block(context->mState, block);
    }
}

} // namespace

void Init(Context* context, int32_t digestSize) {
    static constexpr uint64_t kSha224Start[8] = {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939,
                                                 0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4};
    static constexpr uint64_t kSha256Start[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    static constexpr uint64_t kSha384Start[8] = {0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17,
                                                 0x152fecd8f70e5939, 0x67332667ffc00b31, 0x8eb44a8768581511,
                                                 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4};
    static constexpr uint64_t kSha512Start[8] = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b,
                                                 0xa54ff53a5f1d36f1, 0x510e527fade682d1, 0x9b05688c2b3e6c1f,
                                                 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};
    std::memset(context, 0, sizeof(*context));
    const uint64_t* start = digestSize == 28   ? kSha224Start
                            : digestSize == 32 ? kSha256Start
                            : digestSize == 48 ? kSha384Start
                            : digestSize == 64 ? kSha512Start
                                               : nullptr;
    if (start == nullptr) return;
    context->mDigestSize = digestSize;
    context->mBlockSize = digestSize < 48 ? 64 : 128;
    std::memcpy(context->mState, start, sizeof(context->mState));
}

void Update(Context* context, const void* data, int32_t length) {
    if (context->mDigestSize == 0 || data == nullptr || length <= 0) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t remaining = static_cast<size_t>(length);
    const auto blockSize = static_cast<size_t>(context->mBlockSize);
    context->mCount += remaining;
    if (context->mBuffered > 0) {
        const auto used = static_cast<size_t>(context->mBuffered);
        const size_t take = remaining < blockSize - used ? remaining : blockSize - used;
        std::memcpy(context->mBuffer + used, bytes, take);
        bytes += take;
        remaining -= take;
        context->mBuffered = static_cast<int32_t>(used + take);
        if (used + take < blockSize) return;
        Sha2Block(context, context->mBuffer);
        context->mBuffered = 0;
    }
    for (; remaining >= blockSize; remaining -= blockSize, bytes += blockSize) Sha2Block(context, bytes);
    if (remaining > 0) {
        std::memcpy(context->mBuffer, bytes, remaining);
        context->mBuffered = static_cast<int32_t>(remaining);
    }
}

void Final(Context* context, void* out, int32_t outLength) {
    if (context->mDigestSize == 0) return;
    const auto blockSize = static_cast<size_t>(context->mBlockSize);
    // The length field is 8 bytes in a 64-byte block and 16 in a 128-byte one.
    const size_t lengthField = blockSize / 8;
    const uint64_t bits = context->mCount * 8;
    auto used = static_cast<size_t>(context->mBuffered);
    context->mBuffer[used++] = 0x80;
    if (used > blockSize - lengthField) {
        std::memset(context->mBuffer + used, 0, blockSize - used);
        Sha2Block(context, context->mBuffer);
        used = 0;
    }
    std::memset(context->mBuffer + used, 0, blockSize - used);
    for (int i = 0; i < 8; ++i) context->mBuffer[blockSize - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    Sha2Block(context, context->mBuffer);
    uint8_t digest[64];
    const int32_t size = context->mDigestSize;
    const int wordBytes = blockSize == 64 ? 4 : 8;
    for (int i = 0; i < size; ++i) {
        digest[i] = static_cast<uint8_t>(context->mState[i / wordBytes] >> (8 * (wordBytes - 1 - i % wordBytes)));
    }
    if (outLength > 0) std::memcpy(out, digest, static_cast<size_t>(outLength < size ? outLength : size));
    CryptMem::Wipe(digest, sizeof(digest));
}

} // namespace Zazi::Net::Sha2
