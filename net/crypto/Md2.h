#pragma once
// MD2 (RFC 1319). Kept only to recognise old certificate signatures, which the certificate
// store refuses by default.
#include <cstdint>

namespace Zazi::Net::Md2 {

constexpr int32_t kDigestSize = 16;

struct Context {
    int32_t mCount;  // bytes waiting in the buffer
    uint8_t mState[16];
    uint8_t mChecksum[16];
    uint8_t mBuffer[16];
};

void Init(Context* context);
// A negative length hashes data as a zero-terminated text.
void Update(Context* context, const void* data, int32_t length);
// Writes the 16 digest bytes when outLength is at least 16 (nothing otherwise) and clears the
// context.
void Final(Context* context, void* out, int32_t outLength);

} // namespace Zazi::Net::Md2
