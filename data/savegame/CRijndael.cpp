/*
 * Implements AES with a 128-bit key and CBC chaining, using lookup tables computed at compile
 * time. MakeKey must succeed first: it expands the key into round keys for both directions and
 * sets the starting chain block. The CBC methods then push each 16-byte block through the
 * single-block methods and leave the last cipher block in the chain, so a following call continues
 * the same message until ResetChain. Encryption and decryption share that one chain, so switching
 * direction midway needs a reset.
 */
#include "data/savegame/CRijndael.h"

#include <array>
#include <cstring>
#include <string.h>

namespace Zazi::SGSystem {
namespace {

using Table = std::array<uint8_t, 256>;

// Doubles in the field: when the top bit is set, the shift drops x^8 and 0x1B folds it back in.
// 0x57 becomes 0xAE, and 0xAE becomes 0x5C ^ 0x1B = 0x47.
constexpr uint8_t Times2(uint8_t a) {
    return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0x00));
}

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr uint8_t Multiply(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    // Adds up a, 2a, 4a and so on for the set bits of b, with XOR as the addition; b = 3 gives a ^
    // 2a.
    while (b) {
        if (b & 1) product ^= a;
        a = Times2(a);
        b >>= 1;
    }
    return product;
}

constexpr uint8_t RotateLeft(uint8_t value, int shift) {
    return static_cast<uint8_t>((value << shift) | (value >> (8 - shift)));
}

// The S-box from its definition: the multiplicative inverse (a^254; 0 maps to 0) followed by
// the affine map. Built at compile time, so no hand-typed table can hide a wrong entry.
constexpr Table MakeSBox() {
    Table box{};
    for (int i = 0; i < 256; ++i) {
        const auto a = static_cast<uint8_t>(i);
        uint8_t inverse = 1;
        uint8_t power = a;
        // Square and multiply: 254 has bits 1 to 7 set, so the product gathers a^2, a^4, up to
        // a^128, whose exponents sum to 254.
        for (int bit = 254; bit; bit >>= 1) {
            if (bit & 1) inverse = Multiply(inverse, power);
            power = Multiply(power, power);
        }
        if (a == 0) inverse = 0;
        box[i] = static_cast<uint8_t>(inverse ^ RotateLeft(inverse, 1) ^ RotateLeft(inverse, 2) ^
                                      RotateLeft(inverse, 3) ^ RotateLeft(inverse, 4) ^ 0x63);
    }
    return box;
}

// Relies on the box being a permutation, so that each slot is filled exactly once; box[0] = 0x63
// gives inverse[0x63] = 0.
constexpr Table MakeInverse(const Table& box) {
    Table inverse{};
    for (int i = 0; i < 256; ++i) inverse[box[i]] = static_cast<uint8_t>(i);
    return inverse;
}

constexpr Table MakeProducts(uint8_t factor) {
    Table products{};
    for (int i = 0; i < 256; ++i) products[i] = Multiply(static_cast<uint8_t>(i), factor);
    return products;
}

constexpr Table kSBox = MakeSBox();
constexpr Table kInverseSBox = MakeInverse(kSBox);
constexpr Table kTimes9 = MakeProducts(9);
constexpr Table kTimes11 = MakeProducts(11);
constexpr Table kTimes13 = MakeProducts(13);
constexpr Table kTimes14 = MakeProducts(14);

static_assert(kSBox[0x00] == 0x63 && kSBox[0x01] == 0x7C && kSBox[0x53] == 0xED);

// The state is column-major: byte r of column c sits at index 4c + r, as in the input block.
void AddRoundKey(uint8_t state[16], const uint32_t key[4]) {
    for (int c = 0; c < 4; ++c) {
        // The top byte of a key word goes to row 0, matching how MakeKey packs the key bytes; the
        // two orders must stay the same. XOR undoes itself, so decryption uses this step too.
        state[4 * c + 0] ^= static_cast<uint8_t>(key[c] >> 24);
        state[4 * c + 1] ^= static_cast<uint8_t>(key[c] >> 16);
        state[4 * c + 2] ^= static_cast<uint8_t>(key[c] >> 8);
        state[4 * c + 3] ^= static_cast<uint8_t>(key[c]);
    }
}

// Substitutes and rotates row r left by r columns in one pass. Index 13 (column 3, row 1) is
// filled from index 1, which is why a separate buffer is needed: writing in place would destroy
// bytes still to be read.
void SubBytesShiftRows(uint8_t state[16]) {
    uint8_t shifted[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) shifted[4 * c + r] = kSBox[state[4 * ((c + r) & 3) + r]];
    }
    std::memcpy(state, shifted, 16);
}

void InverseShiftRowsSubBytes(uint8_t state[16]) {
    uint8_t shifted[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) shifted[4 * ((c + r) & 3) + r] = kInverseSBox[state[4 * c + r]];
    }
    std::memcpy(state, shifted, 16);
}

void MixColumns(uint8_t state[16]) {
    for (int c = 0; c < 4; ++c) {
        uint8_t* column = state + 4 * c;
        // Every output byte depends on all four old ones, so they are copied before the column is
        // overwritten.
        const uint8_t a0 = column[0], a1 = column[1], a2 = column[2], a3 = column[3];
        const uint8_t all = a0 ^ a1 ^ a2 ^ a3;
        // 2a ^ 3b ^ c ^ d = a ^ all ^ 2(a ^ b), and so on round the column.
        column[0] = static_cast<uint8_t>(a0 ^ all ^ Times2(a0 ^ a1));
        column[1] = static_cast<uint8_t>(a1 ^ all ^ Times2(a1 ^ a2));
        column[2] = static_cast<uint8_t>(a2 ^ all ^ Times2(a2 ^ a3));
        column[3] = static_cast<uint8_t>(a3 ^ all ^ Times2(a3 ^ a0));
    }
}

// Multiplies each column by the inverse matrix, whose factors 14, 11, 13 and 9 move one place to
// the right with each row.
void InverseMixColumns(uint8_t state[16]) {
    for (int c = 0; c < 4; ++c) {
        uint8_t* column = state + 4 * c;
        const uint8_t a0 = column[0], a1 = column[1], a2 = column[2], a3 = column[3];
        column[0] = kTimes14[a0] ^ kTimes11[a1] ^ kTimes13[a2] ^ kTimes9[a3];
        column[1] = kTimes9[a0] ^ kTimes14[a1] ^ kTimes11[a2] ^ kTimes13[a3];
        column[2] = kTimes13[a0] ^ kTimes9[a1] ^ kTimes14[a2] ^ kTimes11[a3];
        column[3] = kTimes11[a0] ^ kTimes13[a1] ^ kTimes9[a2] ^ kTimes14[a3];
    }
}

uint32_t SubWord(uint32_t word) {
    return (static_cast<uint32_t>(kSBox[word >> 24]) << 24) | (static_cast<uint32_t>(kSBox[(word >> 16) & 0xFF]) << 16) |
           (static_cast<uint32_t>(kSBox[(word >> 8) & 0xFF]) << 8) | kSBox[word & 0xFF];
}

} // namespace

CRijndael::CRijndael() {
    std::memset(mEncryptKeys, 0, sizeof(mEncryptKeys));
    std::memset(mDecryptKeys, 0, sizeof(mDecryptKeys));
    std::memset(mInitialChain, 0, sizeof(mInitialChain));
    std::memset(mChain, 0, sizeof(mChain));
}

CRijndael::~CRijndael() {
    // A plain memset on a dying object may be optimised away; explicit_bzero is not.
    explicit_bzero(mEncryptKeys, sizeof(mEncryptKeys));
    explicit_bzero(mDecryptKeys, sizeof(mDecryptKeys));
    explicit_bzero(mInitialChain, sizeof(mInitialChain));
    explicit_bzero(mChain, sizeof(mChain));
}

bool CRijndael::MakeKey(const uint8_t* key, const uint8_t* chain, int32_t keyLength, int32_t blockSize) {
    // Cleared first, so a rejected call leaves the object refusing to encrypt or decrypt, even if
    // an earlier key was set.
    mKeySet = false;
    if (!key || !chain || keyLength != kKeySize || blockSize != kBlockSize) return false;

    uint32_t words[4 * (kRounds + 1)];
    for (int i = 0; i < 4; ++i) {
        words[i] = (static_cast<uint32_t>(key[4 * i]) << 24) | (static_cast<uint32_t>(key[4 * i + 1]) << 16) |
                   (static_cast<uint32_t>(key[4 * i + 2]) << 8) | key[4 * i + 3];
    }
    uint8_t roundConstant = 0x01;
    for (int i = 4; i < 4 * (kRounds + 1); ++i) {
        uint32_t temp = words[i - 1];
        if (i % 4 == 0) {
            // The first word of each round key is rotated by one byte, substituted and mixed with
            // a round constant in its top byte. The constant doubles in the field: 1, 2, 4, up to
            // 0x80, then 0x1B.
            temp = SubWord((temp << 8) | (temp >> 24)) ^ (static_cast<uint32_t>(roundConstant) << 24);
            roundConstant = Times2(roundConstant);
        }
        words[i] = words[i - 4] ^ temp;
    }
    for (int round = 0; round <= kRounds; ++round) {
        for (int c = 0; c < 4; ++c) {
            mEncryptKeys[round][c] = words[4 * round + c];
            // Decryption gets the same round keys in reverse order, so DecryptBlock can also count
            // its rounds upwards.
            mDecryptKeys[kRounds - round][c] = words[4 * round + c];
        }
    }
    explicit_bzero(words, sizeof(words));

    mKeyLength = keyLength;
    mBlockSize = blockSize;
    mRounds = kRounds;
    // One copy stays as given for ResetChain; the other changes with every block.
    std::memcpy(mInitialChain, chain, kBlockSize);
    std::memcpy(mChain, chain, kBlockSize);
    mKeySet = true;
    return true;
}

void CRijndael::ResetChain() {
    std::memcpy(mChain, mInitialChain, kBlockSize);
}

void CRijndael::EncryptBlock(const uint8_t* in, uint8_t* out) const {
    uint8_t state[16];
    // Working on a copy lets in and out be the same memory.
    std::memcpy(state, in, 16);
    AddRoundKey(state, mEncryptKeys[0]);
    for (int round = 1; round < kRounds; ++round) {
        SubBytesShiftRows(state);
        MixColumns(state);
        AddRoundKey(state, mEncryptKeys[round]);
    }
    // The last round has no MixColumns, as AES defines it, so it stands outside the loop.
    SubBytesShiftRows(state);
    AddRoundKey(state, mEncryptKeys[kRounds]);
    std::memcpy(out, state, 16);
    explicit_bzero(state, sizeof(state));
}

void CRijndael::DecryptBlock(const uint8_t* in, uint8_t* out) const {
    uint8_t state[16];
    std::memcpy(state, in, 16);
    AddRoundKey(state, mDecryptKeys[0]);
    for (int round = 1; round < kRounds; ++round) {
        InverseShiftRowsSubBytes(state);
        // The key must be added before InverseMixColumns, because the stored round keys are the
        // plain encryption ones. Swapping the two steps would need transformed keys.
        AddRoundKey(state, mDecryptKeys[round]);
        InverseMixColumns(state);
    }
    InverseShiftRowsSubBytes(state);
    AddRoundKey(state, mDecryptKeys[kRounds]);
    std::memcpy(out, state, 16);
    explicit_bzero(state, sizeof(state));
}

bool CRijndael::EncryptCbc(const uint8_t* in, uint8_t* out, uint32_t length) {
    if (!mKeySet || length % kBlockSize != 0) return false;
    for (uint32_t offset = 0; offset < length; offset += kBlockSize) {
        uint8_t block[kBlockSize];
        for (int i = 0; i < kBlockSize; ++i) block[i] = in[offset + i] ^ mChain[i];
        // The cipher block is written straight into the chain, ready to be mixed into the next
        // plain block. The input was read into block beforehand, so encrypting in place works.
        EncryptBlock(block, mChain);
        std::memcpy(out + offset, mChain, kBlockSize);
    }
    return true;
}

bool CRijndael::DecryptCbc(const uint8_t* in, uint8_t* out, uint32_t length) {
    if (!mKeySet || length % kBlockSize != 0) return false;
    for (uint32_t offset = 0; offset < length; offset += kBlockSize) {
        // Keep the cipher block before out (possibly the same memory) overwrites it.
        uint8_t cipher[kBlockSize];
        uint8_t plain[kBlockSize];
        std::memcpy(cipher, in + offset, kBlockSize);
        DecryptBlock(cipher, plain);
        // The chain still holds the previous cipher block here, or the initial one at the start;
        // it may only be replaced after this XOR.
        for (int i = 0; i < kBlockSize; ++i) out[offset + i] = plain[i] ^ mChain[i];
        std::memcpy(mChain, cipher, kBlockSize);
    }
    return true;
}

} // namespace Zazi::SGSystem
