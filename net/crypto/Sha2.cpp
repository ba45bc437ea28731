/*
 * Maps a digest size to one of four libcrypto hashes and routes later calls by the size kept in
 * the context. Init clears the context and chooses the variant, Update feeds it bytes and Final
 * writes the digest, in that order. The same state bytes are viewed as a narrow or a wide
 * libcrypto state, and mDigestSize alone tells which view holds.
 */
#include "net/crypto/Sha2.h"

#include "net/crypto/CryptMem.h"

// The plain-data hash states of libcrypto (its older interface, which the library's build keeps
// quiet about): a copy of a running hash needs no allocation.
#include <openssl/sha.h>

#include <cstring>

namespace Zazi::Net::Sha2 {
namespace {

static_assert(sizeof(SHA256_CTX) <= sizeof(Context::mState) && sizeof(SHA512_CTX) <= sizeof(Context::mState));
static_assert(alignof(SHA256_CTX) <= 8 && alignof(SHA512_CTX) <= 8);

SHA256_CTX* Sha2Narrow(Context* context) { return reinterpret_cast<SHA256_CTX*>(context->mState); }
SHA512_CTX* Sha2Wide(Context* context) { return reinterpret_cast<SHA512_CTX*>(context->mState); }

} // namespace

void Init(Context* context, int32_t digestSize) {
    std::memset(context, 0, sizeof(*context));
    switch (digestSize) {
    case 28: SHA224_Init(Sha2Narrow(context)); break;
    case 32: SHA256_Init(Sha2Narrow(context)); break;
    case 48: SHA384_Init(Sha2Wide(context)); break;
    case 64: SHA512_Init(Sha2Wide(context)); break;
    default: return;
    }
    // Stored only once a variant was started: for another size the memset above leaves 0, which
    // Update and Final test.
    context->mDigestSize = digestSize;
}

void Update(Context* context, const void* data, int32_t length) {
    if (context->mDigestSize == 0 || data == nullptr || length <= 0) return;
    // SHA-224 shares its state and block function with SHA-256, and SHA-384 with SHA-512, so one
    // update call serves each pair.
    if (context->mDigestSize < 48) {
        SHA256_Update(Sha2Narrow(context), data, static_cast<size_t>(length));
    } else {
        SHA512_Update(Sha2Wide(context), data, static_cast<size_t>(length));
    }
}

void Final(Context* context, void* out, int32_t outLength) {
    const int32_t size = context->mDigestSize;
    if (size == 0) return;
    uint8_t digest[64];
    switch (size) {
    case 28: SHA224_Final(digest, Sha2Narrow(context)); break;
    case 32: SHA256_Final(digest, Sha2Narrow(context)); break;
    case 48: SHA384_Final(digest, Sha2Wide(context)); break;
    default: SHA512_Final(digest, Sha2Wide(context)); break;
    }
    if (outLength > 0) std::memcpy(out, digest, static_cast<size_t>(outLength < size ? outLength : size));
    CryptMem::Wipe(digest, sizeof(digest));
}

} // namespace Zazi::Net::Sha2
