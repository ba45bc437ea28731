#pragma once
// AES (FIPS 197) with 128- and 256-bit keys, and CBC mode (SP 800-38A), on libcrypto: the
// processor's AES instructions where it has them, and constant time without them (lookup
// tables indexed by key-dependent bytes would leak the key through the cache's timing). The
// context is plain data holding the key; each call keys one of the thread's own libcrypto
// contexts.
#include <cstdint>

namespace Zazi::Net::Aes {

constexpr int32_t kBlockSize = 16;

struct Context {
    int32_t mRounds;        // 10 for 16-byte keys, 14 for 32-byte keys, 0 when unusable
    int32_t mKeyWords;      // key length in 32-bit words
    bool mDecrypt;          // set up for decryption
    uint8_t mKey[32];
    uint8_t mIv[kBlockSize]; // the running CBC chain value
};

// Clears the context, expands the key for encryption or decryption and copies the 16-byte IV
// (a null IV is all zeros). Returns 0, or -1 for a key length other than 16 or 32, which
// leaves the context unusable.
int32_t CbcSetup(Context* context, const uint8_t* key, int32_t keyLength, bool decrypt, const uint8_t* iv);
// In place over whole 16-byte blocks (a partial last block is left alone); the chain value
// carries over to the next call. Return the bytes processed, or -1 when the context is
// unusable or set up for the other direction.
int32_t CbcEncrypt(Context* context, uint8_t* data, int32_t length);
int32_t CbcDecrypt(Context* context, uint8_t* data, int32_t length);
// One block with an encryption context; in and out may be the same. An unusable context
// writes zeros.
void EncryptBlock(const Context* context, const uint8_t* in, uint8_t* out);

} // namespace Zazi::Net::Aes
