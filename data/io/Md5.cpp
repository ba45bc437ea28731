/*
 * Turns one memory buffer into its 16-byte MD5 digest, keeping nothing between calls.
 * ComputeMd5Digest feeds whole 64-byte blocks straight from the caller's memory to Md5Compress,
 * which folds each into the four chaining words. The rest is padded in a local buffer and goes
 * through as one or two final blocks, so an empty input still compresses one.
 */
#include "data/io/Md5.h"

#include <cstring>

namespace {

struct Md5State {
    uint32_t mChain[4];
    uint64_t mBitCount;
    uint8_t mBuffer[64];
};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr uint8_t kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

// bits must lie in 1 to 31, since shifting a 32-bit value by 32 is undefined; the entries of
// kShift run from 4 to 23.
inline uint32_t RotateLeft(uint32_t value, uint32_t bits) { return (value << bits) | (value >> (32 - bits)); }

void Md5Compress(uint32_t chain[4], const uint8_t* block) {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) {
        // Building words from single bytes gives little-endian order on any host and lets block
        // sit at any alignment.
        const uint8_t* p = block + 4 * i;
        words[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    uint32_t a = chain[0], b = chain[1], c = chain[2], d = chain[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round visits the 16 words in its own order: here i = 16 picks word 1 and i = 17
            // picks word 6.
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        // Needs the old a and b, so it comes before the four values rotate; the sums are meant to
        // wrap at 32 bits.
        const uint32_t next = b + RotateLeft(a + f + kSine[i] + words[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    chain[0] += a;
    chain[1] += b;
    chain[2] += c;
    chain[3] += d;
}

// The hashed data may be a secret; a plain memset of a dying object may be dropped.
void Wipe(void* memory, std::size_t size) {
    volatile uint8_t* p = static_cast<volatile uint8_t*>(memory);
    while (size--) *p++ = 0;
}

} // namespace

void ComputeMd5Digest(const void* data, std::size_t size, uint8_t digest[Md5DigestSize]) {
    if (!data) size = 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);

    Md5State state;
    state.mChain[0] = 0x67452301;
    state.mChain[1] = 0xefcdab89;
    state.mChain[2] = 0x98badcfe;
    state.mChain[3] = 0x10325476;
    state.mBitCount = static_cast<uint64_t>(size) << 3;

    std::size_t done = 0;
    // Comparing the remainder avoids a sum such as done + 64, which could wrap for a huge size.
    for (; size - done >= 64; done += 64) Md5Compress(state.mChain, bytes + done);

    const std::size_t tail = size - done;
    std::memset(state.mBuffer, 0, sizeof(state.mBuffer));
    // With a null data pointer tail is 0, and memcpy must not get a null source even for no bytes.
    if (tail) std::memcpy(state.mBuffer, bytes + done, tail);
    // tail is at most 63 here, so the end marker always fits.
    state.mBuffer[tail] = 0x80;
    // From 56 bytes on the length no longer fits behind the tail: it goes into one more block.
    if (tail >= 56) {
        Md5Compress(state.mChain, state.mBuffer);
        std::memset(state.mBuffer, 0, sizeof(state.mBuffer));
    }
    // The bit count goes in low byte first: 3 bytes of input make 24 bits, so byte 56 holds 24 and
    // the next seven hold 0.
    for (int i = 0; i < 8; ++i) state.mBuffer[56 + i] = static_cast<uint8_t>(state.mBitCount >> (8 * i));
    Md5Compress(state.mChain, state.mBuffer);

    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(state.mChain[i] >> (8 * j));
    Wipe(&state, sizeof(state));
}
