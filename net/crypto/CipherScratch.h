#pragma once
// The libcrypto cipher contexts behind the library's AES and GCM: one per cipher and direction
// for each thread, keyed at a call whose key differs from the one before, so that the library's
// own contexts stay plain data that may be wiped or copied without anything to free.
#include <openssl/evp.h>

#include <cstdint>

namespace Zazi::Net::CipherScratch {

// The cipher of a key length (16 or 32 bytes).
const EVP_CIPHER* Cbc(int32_t keyLength);
const EVP_CIPHER* Ecb(int32_t keyLength);
const EVP_CIPHER* Gcm(int32_t keyLength);

// The thread's context for the cipher and direction, keyed with the key (of the cipher's
// length) and set to the IV (none: the one before), without padding; null when libcrypto
// fails.
EVP_CIPHER_CTX* Keyed(const EVP_CIPHER* cipher, bool encrypt, const uint8_t* key, const uint8_t* iv);

// Keys the thread's context and runs length bytes in place (whole blocks). False on failure.
bool Run(const EVP_CIPHER* cipher, bool encrypt, const uint8_t* key, const uint8_t* iv, uint8_t* data, int32_t length);

} // namespace Zazi::Net::CipherScratch
