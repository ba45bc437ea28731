#include "net/crypto/Rsa.h"

#include "net/crypto/CryptMem.h"
#include "net/crypto/SecureRandom.h"
#include "net/crypto/Sha2.h"
#include "runtime/Clock.h"
#include "runtime/Mutex.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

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

// The whole operation with a private exponent and no factors, at once on libcrypto's
// constant-time Montgomery exponentiation, which uses the processor's wide multiplications.
// False when libcrypto fails.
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

// The last few public moduli of this thread prepared for Montgomery multiplication (R^2 mod n,
// a long division, costs about as much as the seventeen multiplications of an exponent of
// 65537), with working numbers kept from one operation to the next. Per thread, so that a
// modulus in use is never dropped by another; nothing in it is secret but the block passing
// through, which is cleared after each operation.
class RsaPublicModuli {
  public:
    RsaPublicModuli() : mContext(BN_CTX_new()), mBase(BN_new()), mExponent(BN_new()), mResult(BN_new()) {}
    ~RsaPublicModuli() {
        for (Entry& entry : mEntries) Drop(entry);
        BN_clear_free(mResult);
        BN_free(mExponent);
        BN_clear_free(mBase);
        BN_CTX_free(mContext);
    }
    RsaPublicModuli(const RsaPublicModuli&) = delete;
    RsaPublicModuli& operator=(const RsaPublicModuli&) = delete;

    // The whole public-key operation on the block. False when libcrypto fails.
    bool Exponentiate(State* state) {
        const int32_t length = state->mModulusLength;
        const Entry* entry = Prepared(state);
        bool done = entry != nullptr && mContext != nullptr && mBase != nullptr && mExponent != nullptr &&
                    mResult != nullptr && BN_bin2bn(state->mBlock, length, mBase) != nullptr &&
                    BN_bin2bn(state->mExponent, state->mExponentLength, mExponent) != nullptr &&
                    BN_mod_exp_mont(mResult, mBase, mExponent, entry->mModulus, mContext, entry->mMontgomery) == 1 &&
                    BN_bn2binpad(mResult, state->mBlock, length) == length;
        if (mBase != nullptr) BN_clear(mBase);
        if (mResult != nullptr) BN_clear(mResult);
        return done;
    }

  private:
    static constexpr int32_t kKept = 4;
    struct Entry {
        uint8_t mBytes[kMaxModulusSize];
        int32_t mLength = 0;
        BIGNUM* mModulus = nullptr;
        BN_MONT_CTX* mMontgomery = nullptr;
        uint64_t mLastUse = 0;
    };

    static void Drop(Entry& entry) {
        BN_MONT_CTX_free(entry.mMontgomery);
        BN_free(entry.mModulus);
        entry.mMontgomery = nullptr;
        entry.mModulus = nullptr;
        entry.mLength = 0;
    }

    const Entry* Prepared(const State* state) {
        const int32_t length = state->mModulusLength;
        Entry* oldest = &mEntries[0];
        for (Entry& entry : mEntries) {
            if (entry.mMontgomery != nullptr && entry.mLength == length &&
                std::memcmp(entry.mBytes, state->mModulus, static_cast<size_t>(length)) == 0) {
                entry.mLastUse = ++mUses;
                return &entry;
            }
            if (entry.mLastUse < oldest->mLastUse) oldest = &entry;
        }
        if (mContext == nullptr) return nullptr;
        Drop(*oldest);
        oldest->mModulus = BN_bin2bn(state->mModulus, length, nullptr);
        oldest->mMontgomery = BN_MONT_CTX_new();
        if (oldest->mModulus == nullptr || oldest->mMontgomery == nullptr ||
            BN_MONT_CTX_set(oldest->mMontgomery, oldest->mModulus, mContext) != 1) {
            Drop(*oldest);
            return nullptr;
        }
        std::memcpy(oldest->mBytes, state->mModulus, static_cast<size_t>(length));
        oldest->mLength = length;
        oldest->mLastUse = ++mUses;
        return oldest;
    }

    BN_CTX* mContext;
    BIGNUM* mBase;
    BIGNUM* mExponent;
    BIGNUM* mResult;
    Entry mEntries[kKept];
    uint64_t mUses = 0;
};

bool RsaWholePublic(State* state) {
    static thread_local RsaPublicModuli moduli;
    return moduli.Exponentiate(state);
}

// The numbers of a key with factors, as libcrypto's big numbers; secret ones are cleared when
// freed and carry the constant-time flag, so that divisions and exponentiations do not branch
// on their bits.
struct RsaKeyNumbers {
    BIGNUM* mModulus = nullptr;
    BIGNUM* mPrivateExponent = nullptr;
    BIGNUM* mParts[kFactorParts] = {};

    explicit RsaKeyNumbers(const State* state) {
        mModulus = BN_bin2bn(state->mModulus, state->mModulusLength, nullptr);
        mPrivateExponent = RsaSecret(state->mExponent, state->mExponentLength);
        for (int32_t i = 0; i < kFactorParts; ++i) mParts[i] = RsaSecret(state->mFactors[i], state->mFactorLengths[i]);
    }
    ~RsaKeyNumbers() {
        for (BIGNUM* part : mParts) BN_clear_free(part);
        BN_clear_free(mPrivateExponent);
        BN_free(mModulus);
    }
    RsaKeyNumbers(const RsaKeyNumbers&) = delete;
    RsaKeyNumbers& operator=(const RsaKeyNumbers&) = delete;

    bool Complete() const {
        bool complete = mModulus != nullptr && mPrivateExponent != nullptr;
        for (const BIGNUM* part : mParts) complete = complete && part != nullptr;
        return complete;
    }
    const BIGNUM* Part(int32_t index) const { return mParts[index]; }

  private:
    static BIGNUM* RsaSecret(const uint8_t* bytes, int32_t length) {
        BIGNUM* value = BN_bin2bn(bytes, length, nullptr);
        if (value != nullptr) BN_set_flags(value, BN_FLG_CONSTTIME);
        return value;
    }
};

enum RsaPart { kPartPublicExponent, kPartPrime1, kPartPrime2, kPartExponent1, kPartExponent2, kPartCoefficient };

// True when the factors belong to the modulus and the private exponent (see Init). A key whose
// parts disagree would give a wrong signature; libcrypto checks each result against the public
// exponent, but its blinding rests on that same exponent, so the parts are checked once here.
// False as well when libcrypto cannot do the arithmetic.
bool RsaFactorsAgree(const State* state) {
    const RsaKeyNumbers key(state);
    BN_CTX* context = BN_CTX_new();
    if (!key.Complete() || context == nullptr) {
        BN_CTX_free(context);
        return false;
    }
    BN_CTX_start(context);
    BIGNUM* product = BN_CTX_get(context);
    BIGNUM* primeLess1 = BN_CTX_get(context);
    BIGNUM* primeLess2 = BN_CTX_get(context);
    const BIGNUM* p = key.Part(kPartPrime1);
    const BIGNUM* q = key.Part(kPartPrime2);
    const BIGNUM* e = key.Part(kPartPublicExponent);
    auto reducedEquals = [&](const BIGNUM* value, const BIGNUM* divisor, const BIGNUM* expected) {
        return BN_mod(product, value, divisor, context) == 1 && BN_cmp(product, expected) == 0;
    };
    auto productIsOne = [&](const BIGNUM* a, const BIGNUM* b, const BIGNUM* divisor) {
        return BN_mod_mul(product, a, b, divisor, context) == 1 && BN_is_one(product);
    };
    bool agree = primeLess2 != nullptr && BN_cmp(p, BN_value_one()) > 0 && BN_cmp(q, BN_value_one()) > 0 &&
                 BN_mul(product, p, q, context) == 1 && BN_cmp(product, key.mModulus) == 0 &&
                 BN_copy(primeLess1, p) != nullptr && BN_sub_word(primeLess1, 1) == 1 &&
                 BN_copy(primeLess2, q) != nullptr && BN_sub_word(primeLess2, 1) == 1;
    if (agree) {
        BN_set_flags(product, BN_FLG_CONSTTIME);
        BN_set_flags(primeLess1, BN_FLG_CONSTTIME);
        BN_set_flags(primeLess2, BN_FLG_CONSTTIME);
        agree = reducedEquals(key.mPrivateExponent, primeLess1, key.Part(kPartExponent1)) &&
                reducedEquals(key.mPrivateExponent, primeLess2, key.Part(kPartExponent2)) &&
                productIsOne(e, key.Part(kPartExponent1), primeLess1) && productIsOne(e, key.Part(kPartExponent2), primeLess2) &&
                BN_cmp(key.Part(kPartCoefficient), p) < 0 && productIsOne(q, key.Part(kPartCoefficient), p);
    }
    BN_clear(product);
    BN_CTX_end(context);
    BN_CTX_free(context);
    return agree;
}

// libcrypto's RSA key made of all the key's parts, or null when libcrypto fails.
EVP_PKEY* RsaBuildKey(const State* state) {
    const RsaKeyNumbers key(state);
    static const char* const kNames[kFactorParts] = {OSSL_PKEY_PARAM_RSA_E,         OSSL_PKEY_PARAM_RSA_FACTOR1,
                                                     OSSL_PKEY_PARAM_RSA_FACTOR2,   OSSL_PKEY_PARAM_RSA_EXPONENT1,
                                                     OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    bool built = build != nullptr && key.Complete() && OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, key.mModulus) == 1 &&
                 OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_D, key.mPrivateExponent) == 1;
    for (int32_t i = 0; i < kFactorParts && built; ++i) built = OSSL_PARAM_BLD_push_BN(build, kNames[i], key.Part(i)) == 1;
    OSSL_PARAM* params = built ? OSSL_PARAM_BLD_to_param(build) : nullptr;
    OSSL_PARAM_BLD_free(build);
    EVP_PKEY_CTX* maker = params != nullptr ? EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr) : nullptr;
    EVP_PKEY* pkey = nullptr;
    if (maker == nullptr || EVP_PKEY_fromdata_init(maker) != 1 || EVP_PKEY_fromdata(maker, &pkey, EVP_PKEY_KEYPAIR, params) != 1) {
        EVP_PKEY_free(pkey);
        pkey = nullptr;
    }
    EVP_PKEY_CTX_free(maker);
    // The parameters hold copies of the secret numbers.
    for (OSSL_PARAM* param = params; param != nullptr && param->key != nullptr; ++param) {
        if (param->data != nullptr) CryptMem::Wipe(param->data, param->data_size);
    }
    OSSL_PARAM_free(params);
    return pkey;
}

// The private keys last used, prepared on libcrypto. Preparing one costs about as much as the
// operation itself, mostly the blinding's random value and its inverse, which libcrypto then
// renews cheaply at each use; a client that signs again with the same key (the next
// handshake's CertificateVerify) takes it from here. An entry is found by a digest of all the
// key's numbers. libcrypto clears a key's secret numbers when the last reference goes, which
// is when its entry is replaced or ForgetKeys runs.
constexpr int32_t kPreparedKeys = 4;
constexpr int32_t kKeyDigestSize = 32;

struct RsaPreparedKey {
    uint8_t mDigest[kKeyDigestSize];
    EVP_PKEY* mKey;
    uint64_t mLastUse;
};

struct RsaPreparedKeys {
    Zazi::Thread::Mutex mLock;
    RsaPreparedKey mEntries[kPreparedKeys] = {};
    uint64_t mUses = 0;
};

// Never destroyed: a thread may still sign while the process exits.
RsaPreparedKeys& RsaKeys() {
    static auto* keys = new RsaPreparedKeys();
    return *keys;
}

class RsaKeysScope {
  public:
    explicit RsaKeysScope(RsaPreparedKeys& keys) : mKeys(keys) { mKeys.mLock.Lock(); }
    ~RsaKeysScope() { mKeys.mLock.Unlock(); }
    RsaKeysScope(const RsaKeysScope&) = delete;
    RsaKeysScope& operator=(const RsaKeysScope&) = delete;

  private:
    RsaPreparedKeys& mKeys;
};

void RsaKeyDigest(const State* state, uint8_t digest[kKeyDigestSize]) {
    Sha2::Context context;
    Sha2::Init(&context, kKeyDigestSize);
    auto add = [&](const uint8_t* data, int32_t length) {
        // Each number's length first, so that no two keys give the same bytes.
        const uint8_t size[4] = {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                                 static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
        Sha2::Update(&context, size, 4);
        Sha2::Update(&context, data, length);
    };
    add(state->mModulus, state->mModulusLength);
    add(state->mExponent, state->mExponentLength);
    for (int32_t i = 0; i < kFactorParts; ++i) add(state->mFactors[i], state->mFactorLengths[i]);
    Sha2::Final(&context, digest, kKeyDigestSize);
    CryptMem::Wipe(&context, sizeof(context));
}

// The entry holding the key, or null.
RsaPreparedKey* RsaFindKey(RsaPreparedKeys& keys, const uint8_t digest[kKeyDigestSize]) {
    for (RsaPreparedKey& entry : keys.mEntries) {
        if (entry.mKey != nullptr && std::memcmp(entry.mDigest, digest, kKeyDigestSize) == 0) return &entry;
    }
    return nullptr;
}

// The state's key, prepared, with a reference of the caller's own; null when libcrypto fails.
EVP_PKEY* RsaPreparedKeyOf(const State* state) {
    uint8_t digest[kKeyDigestSize];
    RsaKeyDigest(state, digest);
    RsaPreparedKeys& keys = RsaKeys();
    {
        RsaKeysScope scope(keys);
        if (RsaPreparedKey* entry = RsaFindKey(keys, digest)) {
            entry->mLastUse = ++keys.mUses;
            EVP_PKEY_up_ref(entry->mKey);
            return entry->mKey;
        }
    }
    // Built outside the lock: other threads' keys need not wait for this one.
    EVP_PKEY* key = RsaBuildKey(state);
    if (key == nullptr) return nullptr;
    EVP_PKEY* dropped = nullptr;
    {
        RsaKeysScope scope(keys);
        RsaPreparedKey* entry = RsaFindKey(keys, digest);
        if (entry != nullptr) {
            // Another thread prepared the same key meanwhile.
            dropped = key;
            key = entry->mKey;
        } else {
            entry = &keys.mEntries[0];
            for (RsaPreparedKey& candidate : keys.mEntries) {
                if (candidate.mKey == nullptr) {
                    entry = &candidate;
                    break;
                }
                if (candidate.mLastUse < entry->mLastUse) entry = &candidate;
            }
            dropped = entry->mKey;
            std::memcpy(entry->mDigest, digest, kKeyDigestSize);
            entry->mKey = key;
        }
        entry->mLastUse = ++keys.mUses;
        EVP_PKEY_up_ref(key);
    }
    EVP_PKEY_free(dropped);
    return key;
}

// The whole private-key operation on libcrypto's RSA key made of all the key's parts: the
// exponentiation modulo each prime, the input blinded by a random value, and the result checked
// with the public exponent before it is given out. False when libcrypto fails.
bool RsaWholeWithFactors(State* state) {
    const int32_t length = state->mModulusLength;
    EVP_PKEY* key = RsaPreparedKeyOf(state);
    EVP_PKEY_CTX* signer = key != nullptr ? EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr) : nullptr;
    uint8_t result[kMaxModulusSize];
    size_t resultLength = sizeof(result);
    // No padding: the block is formatted already, exactly the modulus length and below it.
    const bool done = signer != nullptr && EVP_PKEY_sign_init(signer) == 1 &&
                      EVP_PKEY_CTX_set_rsa_padding(signer, RSA_NO_PADDING) == 1 &&
                      EVP_PKEY_sign(signer, result, &resultLength, state->mBlock, static_cast<size_t>(length)) == 1 &&
                      resultLength == static_cast<size_t>(length);
    if (done) std::memcpy(state->mBlock, result, static_cast<size_t>(length));
    CryptMem::Wipe(result, sizeof(result));
    EVP_PKEY_CTX_free(signer);
    EVP_PKEY_free(key);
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

int32_t Init(State* state, const uint8_t* modulus, int32_t modulusLength, const uint8_t* exponent,
             int32_t exponentLength, const KeyFactors& factors) {
    const int32_t result = Init(state, modulus, modulusLength, exponent, exponentLength);
    if (result != 0) return result;
    state->mSecretExponent = true;
    const Number parts[kFactorParts] = {factors.mPublicExponent, factors.mPrime1,    factors.mPrime2,
                                        factors.mExponent1,      factors.mExponent2, factors.mCoefficient};
    int32_t given = 0;
    bool fits = true;
    for (int32_t i = 0; i < kFactorParts; ++i) {
        const uint8_t* data = parts[i].mData;
        int32_t length = parts[i].mLength;
        if (length < 0 || (length > 0 && data == nullptr)) {
            fits = false;
            continue;
        }
        while (length > 0 && data[0] == 0) {
            ++data;
            --length;
        }
        if (length > kMaxModulusSize) {
            fits = false;
            continue;
        }
        if (length > 0 && i != kPartPublicExponent) ++given;
        if (length > 0) std::memcpy(state->mFactors[i], data, static_cast<size_t>(length));
        state->mFactorLengths[i] = length;
    }
    // A key without primes (some writers leave them zero) is used with its private exponent.
    if (fits && given == 0) {
        CryptMem::Wipe(state->mFactors, sizeof(state->mFactors));
        CryptMem::Wipe(state->mFactorLengths, sizeof(state->mFactorLengths));
        return 0;
    }
    if (!fits || given != kFactorParts - 1 || state->mFactorLengths[kPartPublicExponent] == 0 || !RsaFactorsAgree(state)) {
        CryptMem::Wipe(state, sizeof(*state));
        return -3;
    }
    state->mHaveFactors = true;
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
        const bool whole = state->mHaveFactors     ? RsaWholeWithFactors(state)
                           : state->mSecretExponent ? RsaWhole(state)
                                                    : RsaWholePublic(state);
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

void ForgetKeys() {
    RsaPreparedKeys& keys = RsaKeys();
    EVP_PKEY* dropped[kPreparedKeys] = {};
    {
        RsaKeysScope scope(keys);
        for (int32_t i = 0; i < kPreparedKeys; ++i) {
            dropped[i] = keys.mEntries[i].mKey;
            keys.mEntries[i] = RsaPreparedKey{};
        }
    }
    for (EVP_PKEY* key : dropped) EVP_PKEY_free(key);
}

} // namespace Zazi::Net::Rsa
