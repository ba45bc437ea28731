#pragma once
// AES-GCM (SP 800-38D) with 96-bit IVs, as the TLS 1.2 GCM suites use it, on libcrypto (the
// processor's AES and carry-less multiply instructions where it has them).
#include "net/crypto/Aes.h"

#include <cstdint>

namespace Zazi::Net::Gcm {

constexpr int32_t kIvSize = 12;
constexpr int32_t kMaxTagSize = 16;
// Tags shorter than this are refused when decrypting: a short tag checks too little.
constexpr int32_t kMinDecryptTagSize = 12;

struct Context {
    Aes::Context mAes;  // the key
};

// Returns 0, or -1 for a key length other than 16 or 32 (the context is then unusable).
int32_t Init(Context* context, const uint8_t* key, int32_t keyLength);
// Encrypts length bytes in place and writes tagLength tag bytes. Returns length, or 0 when the
// IV is not 12 bytes, the tag is longer than 16, the length is negative or the context is
// unusable.
int32_t Encrypt(Context* context, uint8_t* data, int32_t length, const uint8_t* iv, int32_t ivLength,
                const uint8_t* aad, int32_t aadLength, uint8_t* tag, int32_t tagLength);
// Decrypts in place when the tag matches and returns length. Returns -1 for a negative length,
// an IV other than 12 bytes, a tag longer than 16 or shorter than kMinDecryptTagSize, an
// unusable context, or a tag mismatch; after a mismatch the data is all zeros. The tags are
// compared over their whole length.
int32_t Decrypt(Context* context, uint8_t* data, int32_t length, const uint8_t* iv, int32_t ivLength,
                const uint8_t* aad, int32_t aadLength, const uint8_t* tag, int32_t tagLength);

} // namespace Zazi::Net::Gcm
