#include "net/crypto/Sha1.h"

#include "net/crypto/CryptMem.h"

// The plain-data hash state of libcrypto (its older interface, which the library's build keeps
// quiet about): a copy of a running hash needs no allocation.
#include <openssl/sha.h>

#include <cstring>

namespace Zazi::Net::Sha1 {
namespace {

static_assert(sizeof(SHA_CTX) <= sizeof(Context::mState) && alignof(SHA_CTX) <= 8);

SHA_CTX* Sha1State(Context* context) { return reinterpret_cast<SHA_CTX*>(context->mState); }

} // namespace

void Init(Context* context) {
    std::memset(context, 0, sizeof(*context));
    SHA1_Init(Sha1State(context));
}

void InitSized(Context* context, int32_t /*size*/) { Init(context); }

void Update(Context* context, const void* data, int32_t length) {
    if (data == nullptr || length <= 0) return;
    SHA1_Update(Sha1State(context), data, static_cast<size_t>(length));
}

void Final(Context* context, void* out, int32_t outLength) {
    uint8_t digest[kDigestSize];
    SHA1_Final(digest, Sha1State(context));
    if (outLength > 0) std::memcpy(out, digest, static_cast<size_t>(outLength < kDigestSize ? outLength : kDigestSize));
    CryptMem::Wipe(digest, sizeof(digest));
}

} // namespace Zazi::Net::Sha1
