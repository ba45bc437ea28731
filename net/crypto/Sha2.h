#pragma once
// SHA-224, SHA-256, SHA-384 and SHA-512 (FIPS 180-4) behind one context, chosen by digest size,
// on libcrypto's block functions (the processor's SHA instructions where it has them). The
// context is plain data: it may be copied to finish a running hash and still go on.
#include <cstdint>

namespace Zazi::Net::Sha2 {

struct Context {
    int32_t mDigestSize;   // 28, 32, 48 or 64; 0 when Init was given another size
    alignas(8) uint8_t mState[224];  // libcrypto's state of the variant
};

// Any size other than 28, 32, 48 or 64 leaves the context unusable: Update and Final then do
// nothing.
void Init(Context* context, int32_t digestSize);
// A negative length adds nothing.
void Update(Context* context, const void* data, int32_t length);
// Writes min(outLength, digest size) bytes.
void Final(Context* context, void* out, int32_t outLength);

} // namespace Zazi::Net::Sha2
