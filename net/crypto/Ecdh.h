#pragma once
// Elliptic-curve Diffie-Hellman for the TLS client's forward-secret key exchange: X25519 and
// P-256, on Debian's libcrypto (the curve arithmetic is not ours to write). One call makes a
// fresh key pair, agrees the shared secret with the peer's public value and forgets the
// private key again, so no secret outlives the exchange.
#include <cstdint>

namespace Zazi::Net::Ecdh {

// The groups by their TLS numbers (the supported_groups extension).
enum Group : uint16_t {
    kP256 = 23,
    kX25519 = 29,
};

// A P-256 public value is an uncompressed point (0x04, x, y); an X25519 one is 32 bytes.
constexpr int32_t kMaxPublicSize = 65;
constexpr int32_t kSecretSize = 32;

// The size of a public value of the group, or -1 for a group this side does not speak.
int32_t PublicSize(uint16_t group);

// Makes a key pair of the group and agrees the secret with the peer's public value. Writes
// this side's public value (PublicSize bytes) and the 32-byte secret. Returns 0, or -1 for an
// unknown group, a peer value of the wrong size or off the curve, a secret of all zeros (a
// peer that forced it), or a failure of libcrypto.
int32_t Exchange(uint16_t group, const uint8_t* peerPublic, int32_t peerLength, uint8_t* ownPublic,
                 uint8_t secret[kSecretSize]);

} // namespace Zazi::Net::Ecdh
