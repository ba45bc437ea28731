/*
 * Gives hash algorithms of different kinds one calling form, a row of init, update and final
 * functions working on a shared Context union. A caller gets a row by identifier, passes the row's
 * digest size to mInit, feeds data through mUpdate and collects the result with mFinal. The same
 * row must serve from start to end, because each one uses its own member of the union.
 */
#include "net/crypto/CryptHash.h"

namespace Zazi::Net::CryptHash {
namespace {

// The rows stand in the order of the Id values without gaps, because Get computes the position
// instead of searching; a row out of place would answer for the wrong hash. The lambdas capture
// nothing, so they convert to plain function pointers. The four SHA-2 rows call the same functions
// and differ only in identifier and digest size, so the size given to mInit is what tells them
// apart. The Murmur3 and MD2 rows ignore that size.
constexpr Row kHashRows[] = {
    {[](Context* c, int32_t) { Murmur3::Init(&c->mMurmur3); },
     [](Context* c, const void* d, int32_t n) { Murmur3::Update(&c->mMurmur3, d, n); },
     [](Context* c, void* o, int32_t n) { Murmur3::Final(&c->mMurmur3, o, n); }, kMurmur3, Murmur3::kDigestSize},
    {[](Context* c, int32_t) { Md2::Init(&c->mMd2); },
     [](Context* c, const void* d, int32_t n) { Md2::Update(&c->mMd2, d, n); },
     [](Context* c, void* o, int32_t n) { Md2::Final(&c->mMd2, o, n); }, kMd2, Md2::kDigestSize},
    {[](Context* c, int32_t s) { Md5::InitSized(&c->mMd5, s); },
     [](Context* c, const void* d, int32_t n) { Md5::Update(&c->mMd5, d, n); },
     [](Context* c, void* o, int32_t n) { Md5::Final(&c->mMd5, o, n); }, kMd5, Md5::kDigestSize},
    {[](Context* c, int32_t s) { Sha1::InitSized(&c->mSha1, s); },
     [](Context* c, const void* d, int32_t n) { Sha1::Update(&c->mSha1, d, n); },
     [](Context* c, void* o, int32_t n) { Sha1::Final(&c->mSha1, o, n); }, kSha1, Sha1::kDigestSize},
    {[](Context* c, int32_t s) { Sha2::Init(&c->mSha2, s); },
     [](Context* c, const void* d, int32_t n) { Sha2::Update(&c->mSha2, d, n); },
     [](Context* c, void* o, int32_t n) { Sha2::Final(&c->mSha2, o, n); }, kSha224, 28},
    {[](Context* c, int32_t s) { Sha2::Init(&c->mSha2, s); },
     [](Context* c, const void* d, int32_t n) { Sha2::Update(&c->mSha2, d, n); },
     [](Context* c, void* o, int32_t n) { Sha2::Final(&c->mSha2, o, n); }, kSha256, 32},
    {[](Context* c, int32_t s) { Sha2::Init(&c->mSha2, s); },
     [](Context* c, const void* d, int32_t n) { Sha2::Update(&c->mSha2, d, n); },
     [](Context* c, void* o, int32_t n) { Sha2::Final(&c->mSha2, o, n); }, kSha384, 48},
    {[](Context* c, int32_t s) { Sha2::Init(&c->mSha2, s); },
     [](Context* c, const void* d, int32_t n) { Sha2::Update(&c->mSha2, d, n); },
     [](Context* c, void* o, int32_t n) { Sha2::Final(&c->mSha2, o, n); }, kSha512, 64},
};

} // namespace

// Identifiers start at 1 and rows at 0: kSha256, 6, selects the row at index 5. The range check
// comes first, so a number taken from outside never indexes beyond the table.
const Row* Get(int32_t id) {
    if (id < kMurmur3 || id > kSha512) return nullptr;
    return &kHashRows[id - kMurmur3];
}

// The -1 for an unknown identifier cannot be mistaken for a size, but it must be tested before it
// is used as a length.
int32_t Size(int32_t id) {
    const Row* row = Get(id);
    return row != nullptr ? row->mDigestSize : -1;
}

} // namespace Zazi::Net::CryptHash
