#pragma once
// SHA-1 (FIPS 180-4), on libcrypto's block function. The context is plain data.
#include <cstdint>

namespace Zazi::Net::Sha1 {

constexpr int32_t kDigestSize = 20;

struct Context {
    alignas(8) uint8_t mState[96];  // libcrypto's state
};

void Init(Context* context);
// The same as Init: the size is there so that every hash starts alike through the hash table.
void InitSized(Context* context, int32_t size);
// A negative length adds nothing.
void Update(Context* context, const void* data, int32_t length);
// Writes min(outLength, 20) digest bytes.
void Final(Context* context, void* out, int32_t outLength);

} // namespace Zazi::Net::Sha1
