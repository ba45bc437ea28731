#pragma once
// MD5 (RFC 1321). Broken as a signature hash: the certificate store refuses MD5 signatures by
// default; the TLS handshake still needs it for its older hashes.
#include <cstdint>

namespace Zazi::Net::Md5 {

constexpr int32_t kDigestSize = 16;

// libcrypto's state, as plain data.
struct Context {
    alignas(8) uint8_t mState[96];
};

void Init(Context* context);
// The same as Init: the size is there so that every hash starts alike through the hash table.
void InitSized(Context* context, int32_t size);
// A negative length hashes data as a zero-terminated text.
void Update(Context* context, const void* data, int32_t length);
// outLength up to 32: the binary digest, cut to outLength when shorter than 16. A larger
// outLength: the digest as 32 lower-case hexadecimal digits and a terminating zero.
void Final(Context* context, void* out, int32_t outLength);

} // namespace Zazi::Net::Md5
