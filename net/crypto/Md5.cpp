/*
 * Wraps libcrypto's MD5 in a context of plain bytes, which Md5State views as the library's own
 * structure. Init must come before Update and Final; Final writes either binary or hexadecimal
 * output, depending on the room given.
 */
#include "net/crypto/Md5.h"

#include "net/crypto/CryptMem.h"

// The plain-data hash state of libcrypto (its older interface, which the library's build keeps
// quiet about): a copy of a running hash needs no allocation.
#include <openssl/md5.h>

#include <cstring>

namespace Zazi::Net::Md5 {
namespace {

// Fails the build if the library's state outgrows the bytes set aside or needs stricter alignment
// than they have.
static_assert(sizeof(MD5_CTX) <= sizeof(Context::mState) && alignof(MD5_CTX) <= 8);

MD5_CTX* Md5State(Context* context) { return reinterpret_cast<MD5_CTX*>(context->mState); }

} // namespace

void Init(Context* context) {
    std::memset(context, 0, sizeof(*context));
    MD5_Init(Md5State(context));
}

void InitSized(Context* context, int32_t /*size*/) { Init(context); }

void Update(Context* context, const void* data, int32_t length) {
    if (data == nullptr) return;
    const size_t count = length < 0 ? std::strlen(static_cast<const char*>(data)) : static_cast<size_t>(length);
    MD5_Update(Md5State(context), data, count);
}

void Final(Context* context, void* out, int32_t outLength) {
    uint8_t digest[kDigestSize];
    MD5_Final(digest, Md5State(context));
    auto* target = static_cast<uint8_t*>(out);
    // Hexadecimal text needs 33 bytes with its terminator. The high half of a byte comes first, so
    // 0xA7 becomes "a7".
    if (outLength > 32) {
        static constexpr char kDigits[] = "0123456789abcdef";
        for (int i = 0; i < kDigestSize; ++i) {
            target[i * 2] = static_cast<uint8_t>(kDigits[digest[i] >> 4]);
            target[i * 2 + 1] = static_cast<uint8_t>(kDigits[digest[i] & 15]);
        }
        target[32] = 0;
    } else if (outLength > 0) {
        // With an outLength of 17 to 32, the bytes after the sixteenth stay as they were.
        std::memcpy(target, digest, static_cast<size_t>(outLength < kDigestSize ? outLength : kDigestSize));
    }
    CryptMem::Wipe(digest, sizeof(digest));
}

} // namespace Zazi::Net::Md5
