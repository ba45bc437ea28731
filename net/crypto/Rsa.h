#pragma once
// RSA with PKCS #1 v1.5 block formatting, and a modular exponentiation that runs in slices of
// exponent bits so that a TLS connection can spread a private-key operation over many updates
// and report the time it took. Asked for the whole operation at once, it runs on libcrypto: a
// public key's (a signature check, an encryption) on its plain Montgomery exponentiation, as
// libcrypto's own public-key operations do, since the exponent is no secret; a private key's on
// the constant-time exponentiation, or, given the key's primes, on libcrypto's RSA key with
// blinding, which works modulo each prime (the Chinese remainder theorem) and so takes about a
// quarter of the time of one exponentiation with the private exponent.
#include <cstdint>

namespace Zazi::Net::Rsa {

constexpr int32_t kMinModulusSize = 64;   // 512 bits
constexpr int32_t kMaxModulusSize = 512;  // 4096 bits
constexpr int32_t kMaxExponentSize = 512;
constexpr int32_t kMaxWords = kMaxModulusSize / 4;
// Type 1 and type 2 blocks carry at least eight bytes of padding.
constexpr int32_t kPaddingOverhead = 11;

// A big-endian number given by its bytes (leading zero bytes allowed); empty when mLength is 0.
struct Number {
    const uint8_t* mData;
    int32_t mLength;
};

// The parts of a private key (PKCS #1 RSAPrivateKey) besides its modulus and private exponent.
struct KeyFactors {
    Number mPublicExponent;  // e
    Number mPrime1;          // p
    Number mPrime2;          // q
    Number mExponent1;       // d mod (p - 1)
    Number mExponent2;       // d mod (q - 1)
    Number mCoefficient;     // q^-1 mod p
};
constexpr int32_t kFactorParts = 6;  // the members of KeyFactors, in their order

struct State {
    uint8_t mModulus[kMaxModulusSize];
    int32_t mModulusLength;
    uint8_t mExponent[kMaxExponentSize];  // without leading zero bytes
    int32_t mExponentLength;
    // Input before the exponentiation, result after it; big-endian, modulus length.
    uint8_t mBlock[kMaxModulusSize];

    // Working numbers: 32-bit words, least significant first, in Montgomery form.
    int32_t mWords;                      // 0 until Init succeeds
    uint32_t mModulusWords[kMaxWords];
    uint32_t mModulusInverse;            // -1/n mod 2^32
    uint32_t mMontgomerySquare[kMaxWords]; // R^2 mod n, once the work goes in slices
    bool mHaveSquare;
    uint32_t mBase[kMaxWords];
    uint32_t mAccumulator[kMaxWords];

    // Progress through the exponent: from its last byte towards the first, lowest bit first.
    int32_t mExponentIndex;
    int32_t mExponentBit;
    bool mStarted;
    bool mHaveAccumulator;               // false until the first set bit
    bool mFinished;

    // The key's parts in the order of KeyFactors, without leading zero bytes, once Init found
    // that they belong to the modulus and private exponent; a whole operation then runs on them.
    bool mHaveFactors;
    // Set by Init for a private key: the exponent's bits must not steer the work's timing.
    bool mSecretExponent;
    uint8_t mFactors[kFactorParts][kMaxModulusSize];
    int32_t mFactorLengths[kFactorParts];

    int64_t mElapsedUs;  // summed over the calls of one operation
    int32_t mElapsedMs;  // (mElapsedUs + 500) / 1000, set when the operation finishes
    int32_t mCalls;
};

// Init for a public key: exponent is the public exponent, which a whole operation takes no
// care to hide. Returns 0, -1 when the modulus is not 64 to 512 bytes once leading zero bytes
// are dropped (or is even, which no RSA modulus is), -2 when the exponent is not 1 to 512 bytes.
int32_t Init(State* state, const uint8_t* modulus, int32_t modulusLength, const uint8_t* exponent,
             int32_t exponentLength);
// Init for a private key: exponent is the private exponent, factors the key's other parts.
// Returns as Init, or -3 when the parts do not belong to the modulus and exponent (n = pq, the
// two CRT exponents are d reduced modulo p - 1 and q - 1 and invert e there, the coefficient
// inverts q modulo p), or when some are given and others are empty: a damaged key, which would
// sign wrongly. A key whose primes and CRT parts are all empty runs on the private exponent
// alone. Slices (Exponentiate with steps) always use the private exponent.
int32_t Init(State* state, const uint8_t* modulus, int32_t modulusLength, const uint8_t* exponent,
             int32_t exponentLength, const KeyFactors& factors);

// Block for encryption: 0x00, 0x02, non-zero random padding, 0x00, data. Returns 0, or -1 when
// the data does not fit with eight bytes of padding or the secure random source fails.
int32_t PadType2(State* state, const uint8_t* data, int32_t length);
// Block for signing: 0x00, 0x01, bytes 0xFF, 0x00, data. Returns 0, or -1 when it does not fit.
int32_t PadType1(State* state, const uint8_t* data, int32_t length);
// A raw block, such as a signature to check: exactly the modulus length and below the modulus.
// Returns 0 or -1.
int32_t LoadBlock(State* state, const uint8_t* data, int32_t length);

// Performs up to steps exponent bits (0: all, at once on libcrypto: on the key's factors when
// Init kept them, in constant time for any other private key). Returns 1 while unfinished, 0 when mBlock holds the result (zeros should
// libcrypto fail), -1 when Init did not succeed.
int32_t Exponentiate(State* state, int32_t steps);

// A whole operation with factors keeps the last few keys prepared on libcrypto, so that signing
// again with one skips preparing it; this drops them all and clears their secret numbers. (A
// whole public-key operation likewise keeps, per thread, the last few moduli prepared for
// Montgomery multiplication; they are public and go when the thread ends.)
void ForgetKeys();

} // namespace Zazi::Net::Rsa
