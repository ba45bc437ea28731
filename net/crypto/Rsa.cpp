#include "net/crypto/Rsa.h"

#include "net/crypto/CryptMem.h"
#include "net/crypto/SecureRandom.h"
#include "runtime/Clock.h"

#include <openssl/bn.h>

#include <cstring>

namespace Zazi::Net::Rsa {
namespace {

// Big-endian bytes (the modulus length) to little-endian words.
void RsaBytesToWords(const uint8_t* bytes, int32_t length, uint32_t* words, int32_t count) {
    std::memset(words, 0, sizeof(uint32_t) * static_cast<size_t>(count));
    for (int32_t i = 0; i < length; ++i) {
        const int32_t position = length - 1 - i;  // byte position from the least significant end
        words[position / 4] |= static_cast<uint32_t>(bytes[i]) << (8 * (position % 4));
    }
}

void RsaWordsToBytes(const uint32_t* words, uint8_t* bytes, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        const int32_t position = length - 1 - i;
        bytes[i] = static_cast<uint8_t>(words[position / 4] >> (8 * (position % 4)));
    }
}

// -1, 0 or 1 as a is below, equal to or above b.
int RsaCompare(const uint32_t* a, const uint32_t* b, int32_t count) {
    for (int32_t i = count - 1; i >= 0; --i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// a -= b; returns the borrow.
uint32_t RsaSubtract(uint32_t* a, const uint32_t* b, int32_t count) {
    uint64_t borrow = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint64_t difference = static_cast<uint64_t>(a[i]) - b[i] - borrow;
        a[i] = static_cast<uint32_t>(difference);
        borrow = (difference >> 32) & 1;
    }
    return static_cast<uint32_t>(borrow);
}

// out = a * b / R mod n (Montgomery multiplication, operands below n). out may be a or b.
void RsaMontgomery(const State* state, const uint32_t* a, const uint32_t* b, uint32_t* out) {
    const int32_t s = state->mWords;
    const uint32_t* n = state->mModulusWords;
    uint32_t t[kMaxWords + 2] = {};
    for (int32_t i = 0; i < s; ++i) {
        uint64_t carry = 0;
        const uint64_t bi = b[i];
        for (int32_t j = 0; j < s; ++j) {
            const uint64_t sum = t[j] + a[j] * bi + carry;
            t[j] = static_cast<uint32_t>(sum);
            carry = sum >> 32;
        }
        uint64_t sum = static_cast<uint64_t>(t[s]) + carry;
        t[s] = static_cast<uint32_t>(sum);
        t[s + 1] = static_cast<uint32_t>(sum >> 32);
        const uint64_t m = static_cast<uint32_t>(t[0] * state->mModulusInverse);
        carry = (t[0] + m * n[0]) >> 32;
        for (int32_t j = 1; j < s; ++j) {
            sum = t[j] + m * n[j] + carry;
            t[j - 1] = static_cast<uint32_t>(sum);
            carry = sum >> 32;
        }
        sum = static_cast<uint64_t>(t[s]) + carry;
        t[s - 1] = static_cast<uint32_t>(sum);
        t[s] = t[s + 1] + static_cast<uint32_t>(sum >> 32);
    }
    if (t[s] != 0 || RsaCompare(t, n, s) >= 0) RsaSubtract(t, n, s);
    std::memcpy(out, t, sizeof(uint32_t) * static_cast<size_t>(s));
    CryptMem::Wipe(t, sizeof(t));
}

// R^2 mod n by doubling 1 modulo n, 2 x 32 x words times.
void RsaMontgomerySquare(State* state) {
    const int32_t s = state->mWords;
    uint32_t* x = state->mMontgomerySquare;
    std::memset(x, 0, sizeof(uint32_t) * static_cast<size_t>(s));
    x[0] = 1;
    for (int32_t doubling = 0; doubling < 64 * s; ++doubling) {
        uint32_t carry = 0;
        for (int32_t i = 0; i < s; ++i) {
            const uint32_t next = x[i] >> 31;
            x[i] = (x[i] << 1) | carry;
            carry = next;
        }
        if (carry != 0 || RsaCompare(x, state->mModulusWords, s) >= 0) RsaSubtract(x, state->mModulusWords, s);
    }
}

// A new operation on the block: the exponent is walked again from its last byte.
void RsaRestart(State* state) {
    state->mExponentIndex = state->mExponentLength - 1;
    state->mExponentBit = 0;
    state->mStarted = false;
    state->mHaveAccumulator = false;
    state->mFinished = false;
    state->mElapsedUs = 0;
    state->mElapsedMs = 0;
    state->mCalls = 0;
}

void RsaFinish(State* state) {
    const int32_t s = state->mWords;
    uint32_t one[kMaxWords] = {};
    one[0] = 1;
    if (state->mHaveAccumulator) {
        RsaMontgomery(state, state->mAccumulator, one, state->mAccumulator);
    } else {
        // No set bit: x^0 = 1 (mod n).
        std::memcpy(state->mAccumulator, one, sizeof(uint32_t) * static_cast<size_t>(s));
        if (RsaCompare(state->mAccumulator, state->mModulusWords, s) >= 0) {
            RsaSubtract(state->mAccumulator, state->mModulusWords, s);
        }
    }
    RsaWordsToBytes(state->mAccumulator, state->mBlock, state->mModulusLength);
    state->mFinished = true;
}

uint64_t RsaNowUs() { return Zazi::StdC::TicksToNanoseconds(Zazi::StdC::GetTimerTicks()) / 1000; }

// The whole operation at once on libcrypto's constant-time Montgomery exponentiation, which
// uses the processor's wide multiplications. False when libcrypto fails.
bool RsaWhole(State* state) {
    const int32_t length = state->mModulusLength;
    BN_CTX* context = BN_CTX_new();
    BIGNUM* modulus = BN_bin2bn(state->mModulus, length, nullptr);
    BIGNUM* exponent = BN_bin2bn(state->mExponent, state->mExponentLength, nullptr);
    BIGNUM* base = BN_bin2bn(state->mBlock, length, nullptr);
    BIGNUM* result = BN_new();
    bool done = false;
    if (context != nullptr && modulus != nullptr && exponent != nullptr && base != nullptr && result != nullptr) {
        // The exponent may be a private one: its bits must not steer the work's timing.
        BN_set_flags(exponent, BN_FLG_CONSTTIME);
        done = BN_mod_exp_mont_consttime(result, base, exponent, modulus, context, nullptr) == 1 &&
               BN_bn2binpad(result, state->mBlock, length) == length;
    }
    BN_clear_free(result);
    BN_clear_free(base);
    BN_clear_free(exponent);
    BN_free(modulus);
    BN_CTX_free(context);
    return done;
}

} // namespace

int32_t Init(State* state, const uint8_t* modulus, int32_t modulusLength, const uint8_t* exponent,
             int32_t exponentLength) {
    CryptMem::Wipe(state, sizeof(*state));
    if (modulus == nullptr || modulusLength < 1) return -1;
    // The block size is that of the modulus without leading zero bytes, so that every padded
    // block (which starts with a zero byte) lies below it.
    while (modulusLength > 1 && modulus[0] == 0) {
        ++modulus;
        --modulusLength;
    }
    if (modulusLength < kMinModulusSize || modulusLength > kMaxModulusSize) return -1;
    if ((modulus[modulusLength - 1] & 1) == 0) return -1;
    if (exponent == nullptr || exponentLength < 1 || exponentLength > kMaxExponentSize) return -2;
    std::memcpy(state->mModulus, modulus, static_cast<size_t>(modulusLength));
    state->mModulusLength = modulusLength;
    int32_t skip = 0;
    while (skip < exponentLength - 1 && exponent[skip] == 0) ++skip;
    state->mExponentLength = exponentLength - skip;
    std::memcpy(state->mExponent, exponent + skip, static_cast<size_t>(state->mExponentLength));
    state->mWords = (modulusLength + 3) / 4;
    RsaBytesToWords(modulus, modulusLength, state->mModulusWords, state->mWords);
    // Newton's iteration for n^-1 mod 2^32 (n is odd), then its negation.
    uint32_t inverse = 1;
    for (int i = 0; i < 5; ++i) inverse *= 2 - state->mModulusWords[0] * inverse;
    state->mModulusInverse = 0u - inverse;
    RsaRestart(state);
    return 0;
}

int32_t PadType2(State* state, const uint8_t* data, int32_t length) {
    const int32_t k = state->mModulusLength;
    if (state->mWords == 0 || length < 0 || length > k - kPaddingOverhead || (length > 0 && data == nullptr)) return -1;
    const int32_t padding = k - 3 - length;
    uint8_t* block = state->mBlock;
    block[0] = 0x00;
    block[1] = 0x02;
    uint8_t seed[4];
    if (SecureRandom::Get(block + 2, padding) != 0 || SecureRandom::Get(seed, sizeof(seed)) != 0) {
        CryptMem::Wipe(block, static_cast<size_t>(k));
        return -1;
    }
    uint32_t v = static_cast<uint32_t>(seed[0]) | (static_cast<uint32_t>(seed[1]) << 8) |
                 (static_cast<uint32_t>(seed[2]) << 16) | (static_cast<uint32_t>(seed[3]) << 24);
    for (int32_t i = 0; i < padding; ++i) {
        while (block[2 + i] == 0) {
            v = v * 69069u + 69069u;
            block[2 + i] = static_cast<uint8_t>(v);
        }
    }
    block[2 + padding] = 0x00;
    if (length > 0) std::memcpy(block + 3 + padding, data, static_cast<size_t>(length));
    RsaRestart(state);
    return 0;
}

int32_t PadType1(State* state, const uint8_t* data, int32_t length) {
    const int32_t k = state->mModulusLength;
    if (state->mWords == 0 || length < 0 || length > k - kPaddingOverhead || (length > 0 && data == nullptr)) return -1;
    const int32_t padding = k - 3 - length;
    uint8_t* block = state->mBlock;
    block[0] = 0x00;
    block[1] = 0x01;
    std::memset(block + 2, 0xFF, static_cast<size_t>(padding));
    block[2 + padding] = 0x00;
    if (length > 0) std::memcpy(block + 3 + padding, data, static_cast<size_t>(length));
    RsaRestart(state);
    return 0;
}

int32_t LoadBlock(State* state, const uint8_t* data, int32_t length) {
    if (state->mWords == 0 || data == nullptr || length != state->mModulusLength) return -1;
    // The arithmetic works on values below the modulus; a larger block is no valid input.
    if (std::memcmp(data, state->mModulus, static_cast<size_t>(length)) >= 0) return -1;
    std::memcpy(state->mBlock, data, static_cast<size_t>(length));
    RsaRestart(state);
    return 0;
}

int32_t Exponentiate(State* state, int32_t steps) {
    if (state->mWords == 0) return -1;
    if (state->mFinished) return 0;
    const uint64_t start = RsaNowUs();
    ++state->mCalls;
    if (steps <= 0 && !state->mStarted) {
        const bool whole = RsaWhole(state);
        state->mFinished = true;
        if (!whole) CryptMem::Wipe(state->mBlock, sizeof(state->mBlock));
        state->mElapsedUs += static_cast<int64_t>(RsaNowUs() - start);
        state->mElapsedMs = static_cast<int32_t>((state->mElapsedUs + 500) / 1000);
        return 0;
    }
    if (!state->mStarted) {
        // R^2 mod n, made once per key, only when the work goes in slices.
        if (!state->mHaveSquare) {
            RsaMontgomerySquare(state);
            state->mHaveSquare = true;
        }
        uint32_t x[kMaxWords];
        RsaBytesToWords(state->mBlock, state->mModulusLength, x, state->mWords);
        RsaMontgomery(state, x, state->mMontgomerySquare, state->mBase);
        CryptMem::Wipe(x, sizeof(x));
        state->mStarted = true;
    }
    bool done = false;
    for (int32_t step = 0; (steps <= 0 || step < steps) && !done; ++step) {
        const uint8_t byte = state->mExponent[state->mExponentIndex];
        if ((byte >> state->mExponentBit) & 1) {
            if (state->mHaveAccumulator) {
                RsaMontgomery(state, state->mAccumulator, state->mBase, state->mAccumulator);
            } else {
                std::memcpy(state->mAccumulator, state->mBase, sizeof(uint32_t) * static_cast<size_t>(state->mWords));
                state->mHaveAccumulator = true;
            }
        }
        // In the first byte the work ends once no set bit is left above this one.
        if (state->mExponentIndex == 0 && (state->mExponentBit == 7 || (byte >> (state->mExponentBit + 1)) == 0)) {
            done = true;
            break;
        }
        RsaMontgomery(state, state->mBase, state->mBase, state->mBase);
        if (++state->mExponentBit == 8) {
            state->mExponentBit = 0;
            --state->mExponentIndex;
        }
    }
    if (done) {
        RsaFinish(state);
        CryptMem::Wipe(state->mBase, sizeof(state->mBase));
        CryptMem::Wipe(state->mAccumulator, sizeof(state->mAccumulator));
    }
    state->mElapsedUs += static_cast<int64_t>(RsaNowUs() - start);
    if (done) state->mElapsedMs = static_cast<int32_t>((state->mElapsedUs + 500) / 1000);
    return done ? 0 : 1;
}

} // namespace Zazi::Net::Rsa
