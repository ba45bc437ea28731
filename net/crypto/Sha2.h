#pragma once
// SHA-224, SHA-256, SHA-384 and SHA-512 (FIPS 180-4) behind one context, chosen by digest size.
#include <cstdint>

namespace Zazi::Net::Sha2 {

struct Context {
    uint64_t mCount;       // bytes hashed so far
    int32_t mDigestSize;   // 28, 32, 48 or 64; 0 when Init was given another size
    int32_t mBlockSize;    // 64 for the 32-bit variants, 128 for the 64-bit ones
    int32_t mBuffered;
    uint64_t mState[8];    // the 32-bit variants use the low halves
    uint8_t mBuffer[128];
};

// Any size other than 28, 32, 48 or 64 leaves the context unusable: Update and Final then do
// nothing.
void Init(Context* context, int32_t digestSize);
// A negative length adds nothing.
void Update(Context* context, const void* data, int32_t length);
// Writes min(outLength, digest size) bytes.
void Final(Context* context, void* out, int32_t outLength);

} // namespace Zazi::Net::Sha2
