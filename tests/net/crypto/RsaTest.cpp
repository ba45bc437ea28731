// RSA with fixed keys: PKCS #1 v1.5 signatures equal to those Debian's openssl command made
// with the same keys, the public operation undoing them, sliced exponentiation equal to the
// whole, the private key's factors giving what its exponent gives and refused when damaged,
// the block formats and their limits; and the secure random source failing closed.
#include "net/crypto/CryptHash.h"
#include "net/crypto/ProtoTlsCertCheck.h"
#include "net/crypto/ProtoTlsCertificate.h"
#include "net/crypto/Rsa.h"
#include "net/crypto/SecureRandom.h"
#include "support/NetCertificates.h"
#include "support/NetHex.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

using namespace Zazi::Net;

namespace {

using NetHex::Bytes;

// The hex signatures below were made over exactly this text. Changing one character of it means
// making all three again with openssl.
const char kSignedMessage[] = "The falling blocks keep falling.";

// The hex is compared as text with what ToHex gives, so it has to stay in lower case and without
// separators.
struct SignatureRow {
    const char* mKey;
    int32_t mHash;
    const char* mSignature;  // made by openssl dgst -sign with the same key
};

// The first row has to stay the leaf key's: the damaged-factor and slicing tests take
// kSignatures[0] together with kLeafKey. The rows cover two sizes, 512 hex digits for a 256-byte
// modulus and 256 digits for a 128-byte one.
const SignatureRow kSignatures[] = {
    {NetTestKeys::kLeafKey, CryptHash::kSha256,
        "15e9feb6c8a2dfe6ff141b13fedd2949650fa162a5bfcdf51b858ea2f679613f4d90a5ef8030ad50c421eb692154c4c1"
        "91b8524fbc95cbae0937362f72d1464779a751bdc9ffb9cd25f2f1079f3b17f2025c0e18dcf798afb044b071c0334492"
        "84840b92dbf007a6493fac39b3af05ea56207917d118ff75c73805956f32fda42e8168d9de16fff176958178dee2ae3a"
        "bc14801e88fa3259729a9e62896d3aa20b467aced42345cfed1567142aa5ed4bd1397f4700728936cc590f45e0d0ac82"
        "fa694a530be0245b83400da83902b01a465a60bd152a7bf1b3687c5a31789cd5a2068bd17b1752297b139ecee095f88c"
        "77e04067471fbaede61ce2707f680015"},
    {NetTestKeys::kTestServicesG1Key, CryptHash::kSha1,
        "329abc5f760da24419796924c1811ff241fe1de92404ad6bc76de33b9a7376224f22258c243474732a39b7c833db6532"
        "f632416109b7a5d93440405b49fbb2a3c1aa95c9aaed6aa90855f0b42470cce40b3905551a75b14301f68bb6a80fa387"
        "7be8f4411188f429dd547ea5a0157082535d01e2b5ff80b6df9410525930fcd4ce49dd0619a8618eb5d438f5914acf10"
        "cee6a2f4ffab5455a20cd7235a495044a5e1a98dd7b8ac88b56dbfd4ffda9ef65cd35527d1e4774edce7b3c77f5fda12"
        "724e6ed5145d2a9b0e694701e005d522fa14a9b42079720f7074aa4d93345a35909c431989e36fd68b69fdfeb548286e"
        "21a636a0dfba436385584a8af86f8cd5"},
    {NetTestKeys::kWeakKey, CryptHash::kSha512,
        "0c996c68b516924c57154b5f676be3d0696ea25b4d79d4653c70892971eab06be144ff79362088a26e011200bc930c24"
        "ae17f67e1545bdd827c90b2a7839136e23d7254849e6c235c8e08aab9c304635a7aa15d0024411435b7c98866e06a00e"
        "3788b1682228b579bdd5dad9d2968b2e39be76d332f977e5040bf5ee34120e31"},
};

// Raises the block to the public exponent and returns the result, which Rsa leaves in mBlock in
// place of the input. steps is the number of exponent bits done per Exponentiate call, and 0 does
// them all in one call. The checks here do not stop the helper, so after a failed Init the caller
// goes on and compares whatever the block holds.
Bytes PublicOperation(const NetCerts::TestKey& key, const Bytes& block, int32_t steps) {
    Rsa::State rsa;
    EXPECT_EQ(Rsa::Init(&rsa, key.mModulus.data(), static_cast<int32_t>(key.mModulus.size()), key.mPublicExponent.data(),
                        static_cast<int32_t>(key.mPublicExponent.size())),
              0);
    EXPECT_EQ(Rsa::LoadBlock(&rsa, block.data(), static_cast<int32_t>(block.size())), 0);
    // 1 means that exponent bits remain. Both 0 (finished) and -1 (refused) end the loop, so a
    // state that cannot work does not keep it spinning.
    while (Rsa::Exponentiate(&rsa, steps) == 1) {
    }
    return Bytes(rsa.mBlock, rsa.mBlock + rsa.mModulusLength);
}

TEST(NetRsa, SignaturesMatchAnIndependentSignerAndVerify) {
    const Bytes message = NetHex::FromText(kSignedMessage);
    for (const SignatureRow& row : kSignatures) {
        const Bytes expected = NetHex::FromHex(row.mSignature);
        const Bytes signature = NetCerts::Sign(message, row.mHash, row.mKey);
        EXPECT_EQ(NetHex::ToHex(signature), row.mSignature) << "hash " << row.mHash;
        // The public operation gives back the type 1 block around the DigestInfo.
        const Bytes block = PublicOperation(NetCerts::Key(row.mKey), expected, 0);
        const Bytes digest = NetCerts::Digest(row.mHash, message);
        uint8_t info[128];
        const int32_t infoLength = ProtoTls::EncodeDigestInfo(row.mHash, digest.data(), info, sizeof(info));
        // The length is used for the index arithmetic below, so a failed encoding has to end the
        // test here.
        ASSERT_GT(infoLength, 0);
        ASSERT_EQ(block.size(), expected.size());
        EXPECT_EQ(block[0], 0x00);
        EXPECT_EQ(block[1], 0x01);
        // The block is 00 01, a run of FF, 00 and then the DigestInfo, which ends at the last
        // byte. For the leaf key with SHA-256 the DigestInfo is 19 + 32 = 51 bytes, so padEnd is
        // 256 - 51 - 1 = 204: FF fills bytes 2 to 203, and the DigestInfo starts at 205.
        const size_t padEnd = block.size() - static_cast<size_t>(infoLength) - 1;
        for (size_t i = 2; i < padEnd; ++i) ASSERT_EQ(block[i], 0xFF) << i;
        EXPECT_EQ(block[padEnd], 0x00);
        EXPECT_EQ(NetHex::ToHex(block.data() + padEnd + 1, static_cast<size_t>(infoLength)), NetHex::ToHex(info, static_cast<size_t>(infoLength)));
    }
}

// The private-key operation on a block, with the key's factors or with its private exponent
// alone; empty when Init refuses the key.
Bytes PrivateOperation(const NetCerts::TestKey& key, const Rsa::KeyFactors& factors, const Bytes& block) {
    Rsa::State rsa;
    if (Rsa::Init(&rsa, key.mModulus.data(), static_cast<int32_t>(key.mModulus.size()), key.mPrivateExponent.data(),
                  static_cast<int32_t>(key.mPrivateExponent.size()), factors) != 0) {
        // An empty result differs from any real block, so a refused key shows up as a failed
        // comparison in the caller.
        return {};
    }
    EXPECT_EQ(Rsa::LoadBlock(&rsa, block.data(), static_cast<int32_t>(block.size())), 0);
    EXPECT_EQ(Rsa::Exponentiate(&rsa, 0), 0);
    return Bytes(rsa.mBlock, rsa.mBlock + rsa.mModulusLength);
}

// The tests that walk this list need more keys than Rsa keeps prepared, so shortening it can leave
// the replacing of prepared keys untested. The order counts too: the libcrypto test checks each
// key's signature against the next key in the list.
const char* const kAllKeys[] = {NetTestKeys::kTestServicesG1Key, NetTestKeys::kTestServicesG2Key, NetTestKeys::kTestPublicRootKey,
                                NetTestKeys::kIntermediateKey,   NetTestKeys::kLeafKey,           NetTestKeys::kWeakKey};

TEST(NetRsa, FactorsGiveWhatThePrivateExponentGives) {
    const Bytes message = NetHex::FromText(kSignedMessage);
    for (const SignatureRow& row : kSignatures) {
        // PKCS #1 v1.5 signing has no random part, so both ways through the private key must give
        // the very same bytes as the table.
        EXPECT_EQ(NetHex::ToHex(NetCerts::Sign(message, row.mHash, row.mKey, true)), row.mSignature) << "with factors";
        EXPECT_EQ(NetHex::ToHex(NetCerts::Sign(message, row.mHash, row.mKey, false)), row.mSignature) << "exponent alone";
    }
    // Decryption of a type 2 block, with more keys than are kept prepared, twice round, so that
    // keys are both prepared anew and taken again; and once more after they are forgotten.
    const Rsa::KeyFactors none{};
    for (int32_t round = 0; round < 3; ++round) {
        if (round == 2) Rsa::ForgetKeys();
        for (const char* pem : kAllKeys) {
            const NetCerts::TestKey& key = NetCerts::Key(pem);
            // Without primes Init falls back to the private exponent alone, and the comparison of
            // the two ways below would pass without having used the factors at all.
            ASSERT_FALSE(key.mPrime1.empty());
            Rsa::State rsa;
            ASSERT_EQ(Rsa::Init(&rsa, key.mModulus.data(), static_cast<int32_t>(key.mModulus.size()), key.mPublicExponent.data(),
                                static_cast<int32_t>(key.mPublicExponent.size())),
                      0);
            const Bytes secret(48, static_cast<uint8_t>(0x30 + round));
            ASSERT_EQ(Rsa::PadType2(&rsa, secret.data(), 48), 0);
            // Exponentiate overwrites mBlock, so the padded block is copied first. It is what both
            // private operations must bring back.
            const Bytes block(rsa.mBlock, rsa.mBlock + rsa.mModulusLength);
            ASSERT_EQ(Rsa::Exponentiate(&rsa, 0), 0);
            const Bytes encrypted(rsa.mBlock, rsa.mBlock + rsa.mModulusLength);
            EXPECT_EQ(PrivateOperation(key, key.Factors(), encrypted), block) << "round " << round << " key " << key.mModulus.size();
            EXPECT_EQ(PrivateOperation(key, none, encrypted), block) << "round " << round;
        }
    }
}

// A test key as libcrypto's own key, read from its PEM text.
struct LibcryptoKey {
    // A length of -1 makes the BIO read up to the text's terminating zero. The BIO only refers to
    // the text, and it is freed before the constructor returns, so the text need not outlive this
    // call. mKey is null when the PEM cannot be read, which the test checks before using it.
    explicit LibcryptoKey(const char* pem) {
        BIO* bio = BIO_new_mem_buf(pem, -1);
        mKey = bio != nullptr ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
        BIO_free(bio);
    }
    ~LibcryptoKey() { EVP_PKEY_free(mKey); }
    // The destructor frees mKey, so a copy would free the same key twice.
    LibcryptoKey(const LibcryptoKey&) = delete;
    LibcryptoKey& operator=(const LibcryptoKey&) = delete;

    // A PKCS #1 v1.5 signature of the message, made by libcrypto; empty when it fails.
    Bytes Sign(const EVP_MD* hash, const Bytes& message) const {
        // EVP_DigestSign is called twice: with no output buffer it reports the room needed, then
        // it writes the signature and sets length to the bytes used. No padding is chosen, because
        // PKCS #1 v1.5 is libcrypto's default for an RSA key.
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        size_t length = 0;
        Bytes signature;
        if (context != nullptr && EVP_DigestSignInit(context, nullptr, hash, nullptr, mKey) == 1 &&
            EVP_DigestSign(context, nullptr, &length, message.data(), message.size()) == 1) {
            signature.resize(length);
            if (EVP_DigestSign(context, signature.data(), &length, message.data(), message.size()) != 1) signature.clear();
            // A failed signing has already emptied the vector. The length is applied only to a
            // signature that was made, as resizing an empty one would turn the failure into a run
            // of zeros.
            signature.resize(signature.empty() ? 0 : length);
        }
        EVP_MD_CTX_free(context);
        return signature;
    }

    // The raw public-key operation on a block, by libcrypto; empty when it fails.
    Bytes Public(const Bytes& block) const {
        // Recovering with RSA_NO_PADDING leaves the bare power modulo the modulus, with no block
        // format checked or removed. The block must then be exactly as long as the modulus.
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(mKey, nullptr);
        Bytes result(block.size());
        // On the way in this is the room in result, on the way out the number of bytes written.
        // Setting it to 0 on failure is what makes the returned vector empty.
        size_t length = result.size();
        if (context == nullptr || EVP_PKEY_verify_recover_init(context) != 1 ||
            EVP_PKEY_CTX_set_rsa_padding(context, RSA_NO_PADDING) != 1 ||
            EVP_PKEY_verify_recover(context, result.data(), &length, block.data(), block.size()) != 1) {
            length = 0;
        }
        EVP_PKEY_CTX_free(context);
        result.resize(length);
        return result;
    }

    EVP_PKEY* mKey = nullptr;
};

// Gives 0 when the signature opens to this digest under this hash, and -2 for each of the
// mismatches tried below. It takes a finished digest, so the caller can change the digest or the
// hash without touching the signature.
int32_t VerifyWithKey(const NetCerts::TestKey& key, int32_t hashId, const Bytes& digest, const Bytes& signature) {
    return ProtoTls::VerifyDigestSignature(nullptr, hashId, digest.data(), signature.data(), static_cast<int32_t>(signature.size()),
                                           key.mModulus.data(), static_cast<int32_t>(key.mModulus.size()),
                                           key.mPublicExponent.data(), static_cast<int32_t>(key.mPublicExponent.size()));
}

// The public-key operation runs on moduli kept prepared per thread: every key in turn, more keys
// than are kept and twice round, so that moduli are both prepared anew and taken again.
TEST(NetRsa, SignaturesMadeByLibcryptoVerifyAndDamagedOnesDoNot) {
    const struct {
        int32_t mHash;
        const EVP_MD* (*mMd)();
    } hashes[] = {{CryptHash::kSha1, EVP_sha1}, {CryptHash::kSha256, EVP_sha256}, {CryptHash::kSha384, EVP_sha384},
                  {CryptHash::kSha512, EVP_sha512}};
    for (int32_t round = 0; round < 2; ++round) {
        for (size_t k = 0; k < std::size(kAllKeys); ++k) {
            const NetCerts::TestKey& key = NetCerts::Key(kAllKeys[k]);
            // The remainder wraps the last key round to the first, so each key has a neighbour to
            // be confused with.
            const NetCerts::TestKey& other = NetCerts::Key(kAllKeys[(k + 1) % std::size(kAllKeys)]);
            const LibcryptoKey peer(kAllKeys[k]);
            ASSERT_NE(peer.mKey, nullptr);
            for (const auto& hash : hashes) {
                const Bytes message = NetHex::FromText("signed by libcrypto, key " + std::to_string(k) + " round " + std::to_string(round));
                const Bytes digest = NetCerts::Digest(hash.mHash, message);
                const Bytes signature = peer.Sign(hash.mMd(), message);
                // A modulus may be stored with a leading zero byte, which does not count towards
                // the signature's length: 257 stored bytes still give a 256-byte signature.
                ASSERT_EQ(signature.size(), key.mModulus.size() - (key.mModulus[0] == 0 ? 1 : 0));
                const std::string where = "key " + std::to_string(k) + " hash " + std::to_string(hash.mHash);
                EXPECT_EQ(VerifyWithKey(key, hash.mHash, digest, signature), 0) << where;

                // Every bit of the signature matters: flips at its start, middle and end.
                for (const size_t at : {size_t{0}, signature.size() / 2, signature.size() - 1}) {
                    Bytes damaged = signature;
                    // The conditional binds tighter than the assignment, so this flips the lowest
                    // bit of the first byte and the highest bit of the other two places.
                    damaged[at] ^= at == 0 ? 0x01 : 0x80;
                    EXPECT_EQ(VerifyWithKey(key, hash.mHash, digest, damaged), -2) << where << " flip at " << at;
                }
                Bytes otherDigest = digest;
                // The signature itself is intact here and opens to a well-formed block, so only
                // the comparison of the digest can refuse it.
                otherDigest.back() ^= 1;
                EXPECT_EQ(VerifyWithKey(key, hash.mHash, otherDigest, signature), -2) << where << " another digest";
                // The digest passed below is the right one for the other hash. What has to fail is
                // the hash named inside the signed block.
                const int32_t otherHash = hash.mHash == CryptHash::kSha1 ? CryptHash::kSha256 : CryptHash::kSha1;
                EXPECT_EQ(VerifyWithKey(key, otherHash, NetCerts::Digest(otherHash, message), signature), -2)
                    << where << " another hash";
                // With equal sizes the signature's length suits the other key as well, so length
                // alone cannot be the reason for refusing it. Neighbours of different sizes are
                // skipped, as with the leaf key and the weak key after it.
                if (other.mModulus.size() == key.mModulus.size()) {
                    EXPECT_EQ(VerifyWithKey(other, hash.mHash, digest, signature), -2) << where << " another key";
                }
                EXPECT_EQ(VerifyWithKey(key, hash.mHash, digest, Bytes(signature.begin(), signature.end() - 1)), -2)
                    << where << " a byte short";
                EXPECT_EQ(VerifyWithKey(key, hash.mHash, digest, Bytes(signature.size(), 0xFF)), -2) << where << " above the modulus";
            }
            // The raw operation gives libcrypto's result on a block that is no signature.
            Bytes block(key.mModulus.size() - (key.mModulus[0] == 0 ? 1 : 0), 0x00);
            // Byte 0 stays zero, which keeps the block below the modulus, whose first counted byte
            // is not zero. The other bytes change with the key and the round: byte 1 for key 0 is
            // 37 in the first round and 38 in the second.
            for (size_t i = 1; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 37 + k + static_cast<size_t>(round));
            EXPECT_EQ(NetHex::ToHex(PublicOperation(key, block, 0)), NetHex::ToHex(peer.Public(block))) << "key " << k;
        }
    }
}

TEST(NetRsa, DamagedFactorsAreRefused) {
    const NetCerts::TestKey& good = NetCerts::Key(NetTestKeys::kLeafKey);
    const Bytes signature = NetHex::FromHex(kSignatures[0].mSignature);
    // The public operation undoes the signature, so the private operation on this block must give
    // the signature back. That supplies a known answer without any signing code.
    const Bytes block = PublicOperation(good, signature, 0);
    enum Damage { kFlipBit, kEmpty, kSwapPrimes };
    const struct {
        const char* mName;
        // A pointer to member picks the part to damage in a fresh copy of the key, so one row's
        // damage does not reach the next.
        Bytes NetCerts::TestKey::*mPart;
        Damage mDamage;
    } rows[] = {
        {"prime 1", &NetCerts::TestKey::mPrime1, kFlipBit},
        {"prime 2", &NetCerts::TestKey::mPrime2, kFlipBit},
        {"exponent 1", &NetCerts::TestKey::mExponent1, kFlipBit},
        {"exponent 2", &NetCerts::TestKey::mExponent2, kFlipBit},
        {"coefficient", &NetCerts::TestKey::mCoefficient, kFlipBit},
        {"public exponent", &NetCerts::TestKey::mPublicExponent, kFlipBit},
        {"private exponent", &NetCerts::TestKey::mPrivateExponent, kFlipBit},
        {"coefficient missing", &NetCerts::TestKey::mCoefficient, kEmpty},
        {"prime 1 missing", &NetCerts::TestKey::mPrime1, kEmpty},
        {"public exponent missing", &NetCerts::TestKey::mPublicExponent, kEmpty},
        {"primes swapped", &NetCerts::TestKey::mPrime1, kSwapPrimes},
    };
    // The undamaged key has to work first. Otherwise the refusals below could come from something
    // other than the damage.
    ASSERT_EQ(PrivateOperation(good, good.Factors(), block), signature);
    for (const auto& row : rows) {
        NetCerts::TestKey key = good;
        Bytes& part = key.*row.mPart;
        // Flipping bit 1 of the lowest byte keeps an odd number odd (0x01 becomes 0x03), so a mere
        // test for evenness would not catch a damaged prime or exponent.
        if (row.mDamage == kFlipBit) part[part.size() - 1] ^= 0x02;
        if (row.mDamage == kEmpty) part.clear();
        // Both primes still divide the modulus after the swap, but the two exponents and the
        // coefficient now belong to the wrong ones. The row's mPart plays no role in this case.
        if (row.mDamage == kSwapPrimes) std::swap(key.mPrime1, key.mPrime2);
        Rsa::State rsa;
        EXPECT_EQ(Rsa::Init(&rsa, key.mModulus.data(), static_cast<int32_t>(key.mModulus.size()), key.mPrivateExponent.data(),
                            static_cast<int32_t>(key.mPrivateExponent.size()), key.Factors()),
                  -3)
            << row.mName;
        EXPECT_EQ(Rsa::Exponentiate(&rsa, 0), -1) << row.mName << ": a refused key does no operation";
    }
    // A key without primes (all five parts empty) signs with its private exponent alone.
    NetCerts::TestKey bare = good;
    bare.mPrime1.clear();
    bare.mPrime2.clear();
    bare.mExponent1.clear();
    bare.mExponent2.clear();
    // Two zero bytes instead of an empty vector: a part holding only zeros counts as absent too.
    // Absence is accepted only for the whole set, since the rows above with a single part missing
    // are refused with -3.
    bare.mCoefficient = Bytes{0x00, 0x00};
    EXPECT_EQ(PrivateOperation(bare, bare.Factors(), block), signature);
    // The modulus and exponent limits hold as in the plain Init.
    Rsa::State rsa;
    // These factors do not belong to a modulus cut to 48 bytes, yet the answer is -1 and not -3:
    // the size limits are reported ahead of any fault in the factors.
    EXPECT_EQ(Rsa::Init(&rsa, good.mModulus.data(), 48, good.mPrivateExponent.data(),
                        static_cast<int32_t>(good.mPrivateExponent.size()), good.Factors()),
              -1);
    EXPECT_EQ(Rsa::Init(&rsa, good.mModulus.data(), static_cast<int32_t>(good.mModulus.size()), good.mPrivateExponent.data(), 0,
                        good.Factors()),
              -2);
}

TEST(NetRsa, SlicedExponentiationEqualsTheWhole) {
    const NetCerts::TestKey& key = NetCerts::Key(NetTestKeys::kLeafKey);
    const Bytes signature = NetHex::FromHex(kSignatures[0].mSignature);
    const Bytes whole = PublicOperation(key, signature, 0);
    EXPECT_EQ(PublicOperation(key, signature, 1), whole);
    // Five does not divide an exponent length such as 17 bits, so this also covers a last slice
    // with fewer bits than asked for: 5, 5, 5 and 2.
    EXPECT_EQ(PublicOperation(key, signature, 5), whole);
    // The private exponent in slices of 64 bits, as a client certificate's signature is made.
    Rsa::State rsa;
    ASSERT_EQ(Rsa::Init(&rsa, key.mModulus.data(), static_cast<int32_t>(key.mModulus.size()), key.mPrivateExponent.data(),
                        static_cast<int32_t>(key.mPrivateExponent.size())),
              0);
    ASSERT_EQ(Rsa::LoadBlock(&rsa, whole.data(), static_cast<int32_t>(whole.size())), 0);
    int32_t calls = 0;
    while (Rsa::Exponentiate(&rsa, 64) == 1) ++calls;
    EXPECT_EQ(Bytes(rsa.mBlock, rsa.mBlock + rsa.mModulusLength), signature);
    // A full 2048 bits make 32 slices, and the last of them returns 0 and is not counted, so calls
    // is 31. The bound of 30 still holds for an exponent a few bits shorter, down to 1985 bits.
    EXPECT_GT(calls, 2048 / 64 - 2) << "a 2048-bit exponent takes about 32 slices of 64 bits";
    // mCalls also counts the final call, the one that returned 0 and ended the loop.
    EXPECT_EQ(rsa.mCalls, calls + 1);
    // Microseconds are rounded to the nearest millisecond: 1499 gives 1 and 1500 gives 2.
    EXPECT_EQ(rsa.mElapsedMs, static_cast<int32_t>((rsa.mElapsedUs + 500) / 1000));
    EXPECT_EQ(Rsa::Exponentiate(&rsa, 64), 0) << "a finished operation stays finished";
}

TEST(NetRsa, StepsFollowTheExponentBits) {
    const NetCerts::TestKey& key = NetCerts::Key(NetTestKeys::kLeafKey);
    // The steps are the bits from the highest set one down, so leading zeros cost nothing: 01 00
    // 01 takes 17, 11 takes 5, and 00 00 03 takes 2 just as 03 does. Zeros below the highest bit
    // do count, so 80 00 takes 16.
    const struct {
        Bytes mExponent;
        int32_t mSteps;
    } rows[] = {{{0x01, 0x00, 0x01}, 17}, {{0x11}, 5}, {{0x03}, 2}, {{0x00, 0x00, 0x03}, 2}, {{0x80, 0x00}, 16}};
    // Zero is below any modulus, so LoadBlock accepts it. Only the number of calls matters here,
    // not the result.
    const Bytes block(key.mModulus.size(), 0x00);
    for (const auto& row : rows) {
        Rsa::State rsa;
        ASSERT_EQ(Rsa::Init(&rsa, key.mModulus.data(), static_cast<int32_t>(key.mModulus.size()), row.mExponent.data(),
                            static_cast<int32_t>(row.mExponent.size())),
                  0);
        ASSERT_EQ(Rsa::LoadBlock(&rsa, block.data(), static_cast<int32_t>(block.size())), 0);
        int32_t unfinished = 0;
        while (Rsa::Exponentiate(&rsa, 1) == 1) ++unfinished;
        // The call that finishes returns 0 and is not in the count, hence the one added. An
        // immediate -1 would give 1, which no row expects.
        EXPECT_EQ(unfinished + 1, row.mSteps) << NetHex::ToHex(row.mExponent);
    }
}

TEST(NetRsa, InitLimits) {
    // The byte is odd and not zero, which is all that Init needs of a modulus without factors: no
    // primes are behind this number. The cases below fix the accepted lengths at 64 to 512 bytes,
    // counted after leading zeros are dropped.
    Bytes modulus(64, 0xC5);
    const uint8_t exponent[] = {0x01, 0x00, 0x01};
    Rsa::State rsa;
    EXPECT_EQ(Rsa::Init(&rsa, modulus.data(), 64, exponent, 3), 0);
    EXPECT_EQ(Rsa::Init(&rsa, modulus.data(), 48, exponent, 3), -1) << "48-byte modulus";
    Bytes large(513, 0xC5);
    EXPECT_EQ(Rsa::Init(&rsa, large.data(), 513, exponent, 3), -1) << "513-byte modulus";
    EXPECT_EQ(Rsa::Init(&rsa, large.data(), 512, exponent, 3), 0) << "512-byte modulus";
    EXPECT_EQ(Rsa::Init(&rsa, modulus.data(), 64, exponent, 0), -2) << "empty exponent";
    EXPECT_EQ(Rsa::Init(&rsa, modulus.data(), 64, large.data(), 513), -2) << "513-byte exponent";
    Bytes even = modulus;
    even.back() = 0xC4;
    EXPECT_EQ(Rsa::Init(&rsa, even.data(), 64, exponent, 3), -1) << "even modulus";
    Bytes padded = modulus;
    padded.insert(padded.begin(), 0x00);
    EXPECT_EQ(Rsa::Init(&rsa, padded.data(), 65, exponent, 3), 0);
    EXPECT_EQ(rsa.mModulusLength, 64) << "leading zero bytes are dropped";
    Bytes short63(64, 0xC5);
    short63[0] = 0x00;
    EXPECT_EQ(Rsa::Init(&rsa, short63.data(), 64, exponent, 3), -1) << "63 bytes once the zero is dropped";
    Rsa::State unset{};
    EXPECT_EQ(Rsa::Exponentiate(&unset, 0), -1);
}

TEST(NetRsa, BlockFormatsAndTheirLimits) {
    const NetCerts::TestKey& key = NetCerts::Key(NetTestKeys::kLeafKey);
    // The stored size serves as the block length in all the indices below. This holds only while
    // the leaf key's modulus is stored without a leading zero byte, since Init drops such a byte
    // and mBlock would then be one shorter than k.
    const auto k = static_cast<int32_t>(key.mModulus.size());
    Rsa::State rsa;
    ASSERT_EQ(Rsa::Init(&rsa, key.mModulus.data(), k, key.mPublicExponent.data(), static_cast<int32_t>(key.mPublicExponent.size())), 0);
    const Bytes data(48, 0x5A);
    ASSERT_EQ(Rsa::PadType2(&rsa, data.data(), 48), 0);
    EXPECT_EQ(rsa.mBlock[0], 0x00);
    EXPECT_EQ(rsa.mBlock[1], 0x02);
    // With k at 256 and 48 bytes of data, the padding is bytes 2 to 206, its closing zero is byte
    // 207, and the data fills 208 to 255. Whoever removes the padding looks for the first zero, so
    // none may come earlier.
    for (int32_t i = 2; i < k - 49; ++i) ASSERT_NE(rsa.mBlock[i], 0x00) << "padding byte " << i;
    EXPECT_EQ(rsa.mBlock[k - 49], 0x00);
    EXPECT_EQ(Bytes(rsa.mBlock + k - 48, rsa.mBlock + k), data);
    const Bytes first(rsa.mBlock, rsa.mBlock + k);
    ASSERT_EQ(Rsa::PadType2(&rsa, data.data(), 48), 0);
    EXPECT_NE(Bytes(rsa.mBlock, rsa.mBlock + k), first) << "the padding is random";

    ASSERT_EQ(Rsa::PadType1(&rsa, data.data(), 48), 0);
    EXPECT_EQ(rsa.mBlock[1], 0x01);
    for (int32_t i = 2; i < k - 49; ++i) ASSERT_EQ(rsa.mBlock[i], 0xFF);

    // Three bytes of the block are fixed (00, the type and the closing zero) and the padding needs
    // at least eight, which leaves k - 11 for data. With k at 256, 245 bytes fit, while 246 would
    // leave only seven bytes of padding.
    const Bytes fits(static_cast<size_t>(k - 11), 1);
    const Bytes tooLong(static_cast<size_t>(k - 10), 1);
    EXPECT_EQ(Rsa::PadType1(&rsa, fits.data(), k - 11), 0) << "eight bytes of padding";
    EXPECT_EQ(Rsa::PadType1(&rsa, tooLong.data(), k - 10), -1);
    EXPECT_EQ(Rsa::PadType2(&rsa, tooLong.data(), k - 10), -1);

    // A block must be strictly below the modulus, since the operation works modulo it and could
    // not tell the modulus from zero. It must also have the full length: a short block is refused,
    // not filled up with zeros.
    EXPECT_EQ(Rsa::LoadBlock(&rsa, key.mModulus.data(), k), -1) << "a block equal to the modulus";
    EXPECT_EQ(Rsa::LoadBlock(&rsa, data.data(), 48), -1) << "a block shorter than the modulus";
}

// Test sources standing in for the system's generator.
ssize_t RandomFails(void*, size_t, unsigned int) {
    // Unlike EINTR, this error is not one to try again after, so Get has to give up.
    errno = EIO;
    return -1;
}

// No error and no progress either: a caller that simply asked again for the rest would loop for
// ever.
ssize_t RandomGivesNothing(void*, size_t, unsigned int) { return 0; }

int gRandomCalls = 0;

// Interrupted every other call, and three bytes at most per call.
ssize_t RandomSlowAndInterrupted(void* buffer, size_t length, unsigned int) {
    // The count starts at 0, so the first call after a reset is an interrupted one.
    if (gRandomCalls++ % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    const size_t take = length < 3 ? length : 3;
    std::memset(buffer, 0xA5, take);
    return static_cast<ssize_t>(take);
}

struct RandomSourceScope {
    explicit RandomSourceScope(SecureRandom::SystemSource source) { SecureRandom::SetSystemSource(source); }
    ~RandomSourceScope() { SecureRandom::SetSystemSource(nullptr); }
};

ssize_t RandomZeros(void* buffer, size_t length, unsigned int) {
    std::memset(buffer, 0, length);
    return static_cast<ssize_t>(length);
}

// The source gives zeros without end, so padding that merely drew again until it got another value
// would never finish. With four bytes of data and k at 256, the padding runs from byte 2 to 250
// and the closing zero is byte 251.
TEST(NetRsa, ZeroRandomBytesNeverEndThePaddingEarly) {
    // A zero inside the padding would mark its end; each one is replaced.
    RandomSourceScope scope(&RandomZeros);
    const NetCerts::TestKey& key = NetCerts::Key(NetTestKeys::kLeafKey);
    const auto k = static_cast<int32_t>(key.mModulus.size());
    Rsa::State rsa;
    ASSERT_EQ(Rsa::Init(&rsa, key.mModulus.data(), k, key.mPublicExponent.data(), static_cast<int32_t>(key.mPublicExponent.size())), 0);
    const uint8_t data[4] = {9, 9, 9, 9};
    ASSERT_EQ(Rsa::PadType2(&rsa, data, 4), 0);
    for (int32_t i = 2; i < k - 5; ++i) ASSERT_NE(rsa.mBlock[i], 0x00) << i;
    EXPECT_EQ(rsa.mBlock[k - 5], 0x00);
}

TEST(NetSecureRandom, FillsFromTheSystemAndFailsClosed) {
    uint8_t a[32] = {};
    uint8_t b[32] = {};
    ASSERT_EQ(SecureRandom::Get(a, 32), 0);
    ASSERT_EQ(SecureRandom::Get(b, 32), 0);
    EXPECT_NE(std::memcmp(a, b, 32), 0);
    EXPECT_EQ(SecureRandom::Get(a, 0), 0);
    EXPECT_EQ(SecureRandom::Get(a, -1), -1);

    for (const SecureRandom::SystemSource source : {&RandomFails, &RandomGivesNothing}) {
        RandomSourceScope scope(source);
        // The buffer starts out non-zero, so the zeros found afterwards show that Get cleared it
        // on failure and did not just leave it alone.
        std::memset(a, 0x77, sizeof(a));
        EXPECT_EQ(SecureRandom::Get(a, 32), -1);
        EXPECT_EQ(NetHex::ToHex(a, 32), std::string(64, '0')) << "no bytes of any other source";
        // Nothing that needs random bytes goes ahead without them.
        const NetCerts::TestKey& key = NetCerts::Key(NetTestKeys::kLeafKey);
        Rsa::State rsa;
        // Init draws no random bytes, so it succeeds even now, and the -1 below comes from the
        // padding.
        ASSERT_EQ(Rsa::Init(&rsa, key.mModulus.data(), static_cast<int32_t>(key.mModulus.size()), key.mPublicExponent.data(),
                            static_cast<int32_t>(key.mPublicExponent.size())),
                  0);
        EXPECT_EQ(Rsa::PadType2(&rsa, a, 16), -1);
    }
    {
        RandomSourceScope scope(&RandomSlowAndInterrupted);
        gRandomCalls = 0;
        // Eleven bytes are compared though ten are asked for: the last must still be this zero,
        // which shows that nothing is written past the requested length. At three bytes a call at
        // most, the ten need at least four successful calls, each after an interrupted one.
        std::memset(a, 0, sizeof(a));
        EXPECT_EQ(SecureRandom::Get(a, 10), 0) << "interrupted and short reads go on";
        EXPECT_EQ(NetHex::ToHex(a, 11), "a5a5a5a5a5a5a5a5a5a500");
    }
}

} // namespace
