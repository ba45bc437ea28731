#pragma once
// HMAC (RFC 2104) over any hash of the hash table.
#include <cstdint>

namespace Zazi::Net::Hmac {

// One piece of a message given in several parts.
struct Buffer {
    const void* mData;
    int32_t mLength;
};

// Writes min(outLength, digest size) bytes of the HMAC of data under key with the hash
// hashId (CryptHash::Id). Returns 0, or -1 for an unknown hash or a negative length.
int32_t Generate(void* out, int32_t outLength, const void* data, int32_t dataLength, const void* key,
                 int32_t keyLength, int32_t hashId);
// The same over the concatenation of count buffers.
int32_t GenerateMulti(void* out, int32_t outLength, const Buffer* buffers, int32_t count, const void* key,
                      int32_t keyLength, int32_t hashId);

} // namespace Zazi::Net::Hmac
