/*
 * ARC4 with its whole state in State: a permutation of the 256 byte values and two indices. Init
 * mixes the key into the permutation and can run off the first part of the keystream through
 * Apply. Apply XORs the keystream into the data and stores the indices back, so consecutive calls
 * continue one stream: two calls of 10 bytes give the same result as one of 20. Both ends must
 * therefore process the same number of bytes in the same order.
 */
#include "net/crypto/Arc4.h"

namespace Zazi::Net::Arc4 {

void Init(State* state, const void* key, int32_t keyLength, int32_t iterations) {
    for (int i = 0; i < 256; ++i) state->mPermutation[i] = static_cast<uint8_t>(i);
    state->mI = 0;
    state->mJ = 0;
    if (keyLength >= 1 && key != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(key);
        uint8_t j = 0;
        for (int i = 0; i < 256; ++i) {
            const uint8_t value = state->mPermutation[i];
            // The sum wraps at 256, which keeps j inside the table. The key repeats: with 5 key
            // bytes, step 7 uses bytes[2].
            j = static_cast<uint8_t>(j + value + bytes[i % keyLength]);
            state->mPermutation[i] = state->mPermutation[j];
            state->mPermutation[j] = value;
        }
    }
    // One iteration discards nothing; 2 discard 512 bytes and 3 discard 768.
    if (iterations >= 2) {
        uint8_t discard[256];
        for (int32_t pass = 0; pass < iterations; ++pass) {
            // What the buffer holds has no effect on the cipher state; clearing it only gives
            // Apply defined bytes to XOR.
            for (auto& byte : discard) byte = 0;
            Apply(state, discard, sizeof(discard));
        }
    }
}

void Apply(State* state, void* data, int32_t length) {
    // A null block returns before the state is touched, so the keystream does not advance; a
    // length of 0 or less does not advance it either.
    if (data == nullptr) return;
    auto* bytes = static_cast<uint8_t*>(data);
    uint8_t i = state->mI;
    uint8_t j = state->mJ;
    uint8_t* s = state->mPermutation;
    for (int32_t n = 0; n < length; ++n) {
        i = static_cast<uint8_t>(i + 1);
        const uint8_t a = s[i];
        j = static_cast<uint8_t>(j + a);
        const uint8_t b = s[j];
        s[i] = b;
        s[j] = a;
        // The index is the sum of the two swapped values modulo 256: 200 and 100 select entry 44.
        // The read must follow the swap, since the selected entry may be one of the two just
        // exchanged.
        bytes[n] ^= s[static_cast<uint8_t>(a + b)];
    }
    // The indices were worked on as local copies; without storing them the next call would restart
    // from old positions over a changed permutation.
    state->mI = i;
    state->mJ = j;
}

} // namespace Zazi::Net::Arc4
