/*
 * Computes a 128-bit MurmurHash3 over input given in pieces. Update mixes whole 16-byte blocks
 * into two 64-bit halves and keeps the remainder in the buffer; Final folds in that remainder and
 * the total length. How the input is cut into calls does not change the digest.
 */
#include "net/crypto/Murmur3.h"

#include <cstring>

namespace Zazi::Net::Murmur3 {
namespace {

constexpr uint64_t kMurmurC1 = 0x87c37b91114253d5ull;
constexpr uint64_t kMurmurC2 = 0x4cf5ad432745937full;

// bits must lie within 1 to 63, since a shift by 64 is undefined.
inline uint64_t MurmurRotate(uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

// Assembles up to eight bytes as a little-endian number, so neither the machine's byte order nor
// the alignment of the input matters.
inline uint64_t MurmurLoad(const uint8_t* bytes, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

// Spreads each input bit over the whole word; Final applies it to both halves.
inline uint64_t MurmurMix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ull;
    k ^= k >> 33;
    return k;
}

void MurmurBlock(Context* context, const uint8_t* block) {
    uint64_t k1 = MurmurLoad(block, 8);
    uint64_t k2 = MurmurLoad(block + 8, 8);
    k1 *= kMurmurC1;
    k1 = MurmurRotate(k1, 31);
    k1 *= kMurmurC2;
    context->mHigh ^= k1;
    // The first half takes in the old second half, and the second half below takes in the new
    // first one, so the two updates cannot be swapped.
    context->mHigh = MurmurRotate(context->mHigh, 27) + context->mLow;
    context->mHigh = context->mHigh * 5 + 0x52dce729;
    k2 *= kMurmurC2;
    k2 = MurmurRotate(k2, 33);
    k2 *= kMurmurC1;
    context->mLow ^= k2;
    context->mLow = MurmurRotate(context->mLow, 31) + context->mHigh;
    context->mLow = context->mLow * 5 + 0x38495ab5;
}

} // namespace

void Init(Context* context) { InitState(context, 0x67452301EFCDAB89ull, 0x98BADCFE10325476ull); }

void InitState(Context* context, uint64_t first, uint64_t second) {
    std::memset(context, 0, sizeof(*context));
    context->mHigh = first;
    context->mLow = second;
}

void Update(Context* context, const void* data, int32_t length) {
    if (data == nullptr || length <= 0) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t remaining = static_cast<size_t>(length);
    // The low four bits of the total tell how many bytes wait in the buffer, so they are read
    // before the total grows. With 20 bytes hashed and 15 more given, 4 wait, 12 complete the
    // block and 3 are left over.
    const size_t used = static_cast<size_t>(context->mCount & 15);
    context->mCount += remaining;
    if (used > 0) {
        const size_t take = remaining < 16 - used ? remaining : 16 - used;
        std::memcpy(context->mBuffer + used, bytes, take);
        bytes += take;
        remaining -= take;
        if (used + take < 16) return;
        MurmurBlock(context, context->mBuffer);
    }
    for (; remaining >= 16; remaining -= 16, bytes += 16) MurmurBlock(context, bytes);
    // The buffer is empty by now, so the leftover goes to its start.
    if (remaining > 0) std::memcpy(context->mBuffer, bytes, remaining);
}

// Works on copies of the halves and leaves the context unchanged, so more data can still be added
// afterwards.
void Final(Context* context, void* out, int32_t outLength) {
    uint64_t h1 = context->mHigh;
    uint64_t h2 = context->mLow;
    const size_t tail = static_cast<size_t>(context->mCount & 15);
    // A tail of 11 bytes gives its first 8 to k1 and the last 3 to k2. The tail skips the rotation
    // and addition that full blocks apply to the halves.
    if (tail > 8) {
        uint64_t k2 = MurmurLoad(context->mBuffer + 8, tail - 8);
        k2 *= kMurmurC2;
        k2 = MurmurRotate(k2, 33);
        k2 *= kMurmurC1;
        h2 ^= k2;
    }
    if (tail > 0) {
        uint64_t k1 = MurmurLoad(context->mBuffer, tail < 8 ? tail : 8);
        k1 *= kMurmurC1;
        k1 = MurmurRotate(k1, 31);
        k1 *= kMurmurC2;
        h1 ^= k1;
    }
    // The length separates inputs whose tails differ only in trailing zero bytes.
    h1 ^= context->mCount;
    h2 ^= context->mCount;
    // Adding the halves to each other before and after the mixing makes both depend on the whole
    // input.
    h1 += h2;
    h2 += h1;
    h1 = MurmurMix(h1);
    h2 = MurmurMix(h2);
    h1 += h2;
    h2 += h1;
    uint8_t digest[kDigestSize];
    for (int i = 0; i < 8; ++i) {
        digest[i] = static_cast<uint8_t>(h1 >> (8 * i));
        digest[8 + i] = static_cast<uint8_t>(h2 >> (8 * i));
    }
    if (outLength > 0) std::memcpy(out, digest, static_cast<size_t>(outLength < kDigestSize ? outLength : kDigestSize));
}

} // namespace Zazi::Net::Murmur3
