#pragma once
// The table through which the certificate and TLS code choose a hash: by identifier only, so
// that a digest algorithm named by a peer or a certificate maps to one row or to nothing.
#include "net/crypto/Md2.h"
#include "net/crypto/Md5.h"
#include "net/crypto/Murmur3.h"
#include "net/crypto/Sha1.h"
#include "net/crypto/Sha2.h"

#include <cstdint>

namespace Zazi::Net::CryptHash {

enum Id : int32_t {
    kMurmur3 = 1,
    kMd2 = 2,
    kMd5 = 3,
    kSha1 = 4,
    kSha224 = 5,
    kSha256 = 6,
    kSha384 = 7,
    kSha512 = 8,
};

constexpr int32_t kMaxDigestSize = 64;

// Room for the context of any row.
union Context {
    Murmur3::Context mMurmur3;
    Md2::Context mMd2;
    Md5::Context mMd5;
    Sha1::Context mSha1;
    Sha2::Context mSha2;
};

struct Row {
    void (*mInit)(Context* context, int32_t digestSize);
    void (*mUpdate)(Context* context, const void* data, int32_t length);
    void (*mFinal)(Context* context, void* out, int32_t outLength);
    int32_t mId;
    int32_t mDigestSize;
};

// The row of an identifier, or null outside 1 to 8.
const Row* Get(int32_t id);
// The digest size of an identifier, or -1.
int32_t Size(int32_t id);

} // namespace Zazi::Net::CryptHash
