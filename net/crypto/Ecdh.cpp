#include "net/crypto/Ecdh.h"

#include "net/crypto/CryptMem.h"

#include <openssl/evp.h>

#include <cstring>

namespace Zazi::Net::Ecdh {
namespace {

struct EcdhKeys {
    EVP_PKEY* mOwn = nullptr;
    EVP_PKEY* mPeer = nullptr;
    EVP_PKEY_CTX* mContext = nullptr;
    ~EcdhKeys() {
        EVP_PKEY_CTX_free(mContext);
        EVP_PKEY_free(mPeer);
        EVP_PKEY_free(mOwn);
    }
};

// A new key of the given kind, on the named curve where the kind has several: the library's quick
// key maker takes its options as variadic arguments, which its entry loaded at the first use
// (CryptoOnDemand.cpp) could not pass on, so the key is made in that one's own steps.
EVP_PKEY* NewKey(const char* kind, const char* curve) {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, kind, nullptr);
    EVP_PKEY* key = nullptr;
    if (context != nullptr && EVP_PKEY_keygen_init(context) == 1 &&
        (curve == nullptr || EVP_PKEY_CTX_set_group_name(context, curve) == 1)) {
        EVP_PKEY_generate(context, &key);
    }
    EVP_PKEY_CTX_free(context);
    return key;
}

} // namespace

int32_t PublicSize(uint16_t group) {
    switch (group) {
    case kP256: return 65;
    case kX25519: return 32;
    default: return -1;
    }
}

int32_t Exchange(uint16_t group, const uint8_t* peerPublic, int32_t peerLength, uint8_t* ownPublic,
                 uint8_t secret[kSecretSize]) {
    const int32_t size = PublicSize(group);
    if (size < 0 || peerPublic == nullptr || peerLength != size) return -1;
    // Only the uncompressed form is offered (the point-formats extension); the size alone
    // already refuses a compressed point.
    if (group == kP256 && peerPublic[0] != 0x04) return -1;
    EcdhKeys keys;
    if (group == kX25519) {
        keys.mOwn = NewKey("X25519", nullptr);
        keys.mPeer = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peerPublic, static_cast<size_t>(peerLength));
    } else {
        keys.mOwn = NewKey("EC", "P-256");
        keys.mPeer = EVP_PKEY_new();
        // The peer's point takes the curve of this side's key; a point off the curve is refused
        // here.
        if (keys.mOwn == nullptr || keys.mPeer == nullptr || EVP_PKEY_copy_parameters(keys.mPeer, keys.mOwn) != 1 ||
            EVP_PKEY_set1_encoded_public_key(keys.mPeer, peerPublic, static_cast<size_t>(peerLength)) != 1) {
            return -1;
        }
    }
    if (keys.mOwn == nullptr || keys.mPeer == nullptr) return -1;
    keys.mContext = EVP_PKEY_CTX_new_from_pkey(nullptr, keys.mOwn, nullptr);
    size_t secretLength = kSecretSize;
    if (keys.mContext == nullptr || EVP_PKEY_derive_init(keys.mContext) != 1 ||
        EVP_PKEY_derive_set_peer_ex(keys.mContext, keys.mPeer, 1) != 1 ||
        EVP_PKEY_derive(keys.mContext, secret, &secretLength) != 1 || secretLength != kSecretSize) {
        CryptMem::Wipe(secret, kSecretSize);
        return -1;
    }
    uint8_t any = 0;
    for (int32_t i = 0; i < kSecretSize; ++i) any |= secret[i];
    if (any == 0) return -1;
    unsigned char* encoded = nullptr;
    const size_t encodedLength = EVP_PKEY_get1_encoded_public_key(keys.mOwn, &encoded);
    const bool written = encoded != nullptr && encodedLength == static_cast<size_t>(size);
    if (written) std::memcpy(ownPublic, encoded, encodedLength);
    OPENSSL_free(encoded);
    if (!written) {
        CryptMem::Wipe(secret, kSecretSize);
        return -1;
    }
    return 0;
}

} // namespace Zazi::Net::Ecdh
