/*
 * Computes a SHA-256 digest over a message that arrives in pieces. The context carries everything
 * between calls: the running state words, the message length in bits and the bytes of an
 * unfinished block. Init must come first, then the Updates in message order, then one Final, which
 * pads, compresses the last block or two and writes the digest. The buffer's fill level is not
 * stored but derived from the bit count, so the two must change together.
 */
#include "data/io/Sha256.h"

#include <cstring>

namespace {

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// bits must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
inline uint32_t RotateRight(uint32_t value, uint32_t bits) { return (value >> bits) | (value << (32 - bits)); }

void Sha256Compress(uint32_t state[8], const uint8_t* block) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
        const uint8_t* p = block + 4 * i;
        // Shifts build the word big-endian whatever the host's byte order: bytes 1, 2, 3, 4 give
        // 0x01020304.
        w[i] = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    }
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 =
            h + (RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const uint32_t t2 = (RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // t1 and t2 are taken from the old values first, and the shift runs from h to a so that no
        // variable is overwritten before it is copied.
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

inline uint64_t BitCount(const Sha256Context* context) {
    return uint64_t(context->mBitCount[1]) << 32 | context->mBitCount[0];
}

inline void SetBitCount(Sha256Context* context, uint64_t bits) {
    context->mBitCount[0] = static_cast<uint32_t>(bits);
    context->mBitCount[1] = static_cast<uint32_t>(bits >> 32);
}

} // namespace

void Sha256Init(Sha256Context* context) {
    static constexpr uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    SetBitCount(context, 0);
    std::memcpy(context->mState, kInitial, sizeof(kInitial));
}

void Sha256Update(Sha256Context* context, const void* data, std::size_t size) {
    if (!data || size == 0) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const uint64_t bits = BitCount(context);
    // Bytes already waiting in the buffer: after 70 bytes the count is 560 bits, and 70 & 63
    // leaves 6.
    std::size_t used = static_cast<std::size_t>((bits >> 3) & 63);
    SetBitCount(context, bits + (static_cast<uint64_t>(size) << 3));

    if (used) {
        const std::size_t take = size < 64 - used ? size : 64 - used;
        std::memcpy(context->mBuffer + used, bytes, take);
        bytes += take;
        size -= take;
        used += take;
        // A block that is still short has to wait for more data; compressing it now would mix in
        // stale buffer bytes.
        if (used < 64) return;
        Sha256Compress(context->mState, context->mBuffer);
    }
    // Whole blocks straight from the caller's data, without a copy.
    for (; size >= 64; bytes += 64, size -= 64) Sha256Compress(context->mState, bytes);
    if (size) std::memcpy(context->mBuffer, bytes, size);
}

void Sha256Final(Sha256Context* context, uint8_t digest[Sha256DigestSize]) {
    const uint64_t bits = BitCount(context);
    const std::size_t used = static_cast<std::size_t>((bits >> 3) & 63);
    // used is at most 63, because Update compresses each block as it fills, so the marker byte
    // fits; at 63 the memset below clears nothing.
    context->mBuffer[used] = 0x80;
    std::memset(context->mBuffer + used + 1, 0, 63 - used);
    // From 56 bytes on the length no longer fits behind the data: it goes into one more block.
    if (used >= 56) {
        Sha256Compress(context->mState, context->mBuffer);
        std::memset(context->mBuffer, 0, 56);
    }
    // The length goes in big-endian: a 3-byte message has 24 bits, so byte 63 becomes 24 and bytes
    // 56 to 62 become 0.
    for (int i = 0; i < 8; ++i) context->mBuffer[56 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    Sha256Compress(context->mState, context->mBuffer);

    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(context->mState[i] >> (24 - 8 * j));

    // The context may have held a secret; volatile keeps the clearing from being dropped.
    volatile uint8_t* p = reinterpret_cast<volatile uint8_t*>(context);
    for (std::size_t i = 0; i < sizeof(*context); ++i) p[i] = 0;
}
