#pragma once
// The ARC4 stream cipher (RC4), for the TLS suites that still name it; the TLS defaults do not
// offer them.
#include <cstdint>

namespace Zazi::Net::Arc4 {

struct State {
    uint8_t mPermutation[256];
    uint8_t mI;
    uint8_t mJ;
};

// The published key schedule over the key repeated; a key length below 1 leaves the identity
// permutation. With iterations of 2 or more, 256 x iterations keystream bytes are thrown away
// afterwards.
void Init(State* state, const void* key, int32_t keyLength, int32_t iterations);
// XORs the keystream over length bytes in place: encryption and decryption alike.
void Apply(State* state, void* data, int32_t length);

} // namespace Zazi::Net::Arc4
