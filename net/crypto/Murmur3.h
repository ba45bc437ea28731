#pragma once
// The 128-bit x64 MurmurHash3, started from fixed state values instead of a seed: a fast
// non-cryptographic hash for keys inside the library, never for anything an attacker chooses.
#include <cstdint>

namespace Zazi::Net::Murmur3 {

constexpr int32_t kDigestSize = 16;

struct Context {
    uint64_t mHigh;  // the first state half
    uint64_t mLow;   // the second state half
    uint64_t mCount; // bytes hashed so far
    uint8_t mBuffer[16];
};

// Starts both halves at the library's own values (0x67452301EFCDAB89, 0x98BADCFE10325476).
void Init(Context* context);
// Starts the halves at the given values; the published hash with seed s starts both at s.
void InitState(Context* context, uint64_t first, uint64_t second);
// A negative length adds nothing.
void Update(Context* context, const void* data, int32_t length);
// Writes the first half then the second, each little-endian, cut to outLength (at most 16).
void Final(Context* context, void* out, int32_t outLength);

} // namespace Zazi::Net::Murmur3
