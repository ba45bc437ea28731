/*
 * Decides whether a parsed certificate may be used, by pure checks on names, host names, dates,
 * key usage, hash kind, key length and RSA signature. Nothing here walks a chain: a caller picks
 * the issuer key and combines the results, most of which are 0 for success and nonzero for
 * failure, while the usage and policy checks return true for success. VerifySignature applies the
 * policy and then hands over to VerifyDigestSignature, which does the RSA work and applies no
 * policy. The only shared state is three atomics: two policy switches and a counter that moves
 * whenever trust may have shrunk.
 */
#include "net/crypto/ProtoTlsCertCheck.h"

#include "net/crypto/CryptHash.h"
#include "net/crypto/CryptMem.h"
#include "net/crypto/DerReader.h"
#include "net/crypto/Rsa.h"

#include <atomic>
#include <cstring>

namespace Zazi::Net::ProtoTls {
namespace {

// Both switches start strict. They are read with relaxed order; a setter makes its new value
// visible through the counter it raises afterwards.
std::atomic<bool> gWeakCertificates{false};
std::atomic<bool> gSha1Certificates{false};
std::atomic<uint32_t> gTrustGeneration{0};

// Longer names and hosts than this are not names at all.
constexpr size_t kMaxMatchLength = 1024;

inline char CertLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The result of a type 1 block around a DigestInfo, as expected for a digest. With noNull the
// algorithm identifier carries no parameters, as some signers write it.
bool CertExpectedBlock(int32_t hashId, const uint8_t* digest, bool noNull, uint8_t* block, int32_t blockSize) {
    // Tracing SHA-256: the DigestInfo is 51 bytes, so a 256-byte block gets 256 - 3 - 51 = 202
    // bytes of 0xFF. Without the NULL it is 49 bytes and the padding grows to 204.
    uint8_t info[128];
    int32_t infoLength = EncodeDigestInfo(hashId, digest, info, sizeof(info));
    if (infoLength < 0) return false;
    // info[5] is the length of the object identifier, 9 for SHA-256, which puts the NULL at offset
    // 15. The outer length then goes from 49 to 47 and the inner from 13 to 11. Patching single
    // bytes works because these lengths stay below 128.
    if (noNull) {
        // Drop the NULL (two bytes after the identifier) and shorten both SEQUENCE lengths.
        const int32_t nullAt = 4 + 2 + info[5];
        std::memmove(info + nullAt, info + nullAt + 2, static_cast<size_t>(infoLength - nullAt - 2));
        infoLength -= 2;
        info[1] = static_cast<uint8_t>(info[1] - 2);
        info[3] = static_cast<uint8_t>(info[3] - 2);
    }
    if (infoLength > blockSize - Rsa::kPaddingOverhead) return false;
    // The three bytes taken off are the leading 00 01 and the 00 that ends the padding.
    const int32_t padding = blockSize - 3 - infoLength;
    block[0] = 0x00;
    block[1] = 0x01;
    std::memset(block + 2, 0xFF, static_cast<size_t>(padding));
    block[2 + padding] = 0x00;
    std::memcpy(block + 3 + padding, info, static_cast<size_t>(infoLength));
    return true;
}

} // namespace

int32_t CompareIssuer(const CertName& name, const Certificate& certificate, bool withUnit) {
    const CertName& issuer = certificate.mIssuer;
    int32_t differences = 0;
    // Each comparison yields 0 or 1, so the sum counts differing fields and 0 means the names
    // match.
    differences += std::strcmp(name.mCountry, issuer.mCountry) != 0;
    differences += std::strcmp(name.mState, issuer.mState) != 0;
    differences += std::strcmp(name.mCity, issuer.mCity) != 0;
    differences += std::strcmp(name.mOrganisation, issuer.mOrganisation) != 0;
    differences += std::strcmp(name.mCommonName, issuer.mCommonName) != 0;
    if (withUnit) differences += std::strcmp(name.mUnit, issuer.mUnit) != 0;
    return differences;
}

bool NamesEqual(const CertName& a, const CertName& b) {
    return std::strcmp(a.mCountry, b.mCountry) == 0 && std::strcmp(a.mState, b.mState) == 0 &&
           std::strcmp(a.mCity, b.mCity) == 0 && std::strcmp(a.mOrganisation, b.mOrganisation) == 0 &&
           std::strcmp(a.mUnit, b.mUnit) == 0 && std::strcmp(a.mCommonName, b.mCommonName) == 0;
}

int32_t MatchHostName(const char* host, const char* name) {
    if (host == nullptr || name == nullptr) return -1;
    const size_t hostLength = std::strlen(host);
    const size_t nameLength = std::strlen(name);
    if (hostLength > kMaxMatchLength || nameLength > kMaxMatchLength) return -1;
    if (hostLength == 0 || nameLength == 0) return 1;
    const auto equalNoCase = [](const char* a, const char* b) {
        for (; *a != '\0' && *b != '\0'; ++a, ++b) {
            if (CertLower(*a) != CertLower(*b)) return false;
        }
        // The loop stops at the shorter string's end, so this is true only if both ended together;
        // a mere prefix does not match.
        return *a == *b;
    };
    if (std::strchr(name, '*') == nullptr) return equalNoCase(host, name) ? 0 : 1;
    // The wildcard: the whole left-most label, and at least two labels after it.
    const char* rest = name + 2;
    // The test of name[1] must come before any read through rest: for the name "*" rest points
    // past the terminator, and the short circuit keeps it unread.
    if (name[0] != '*' || name[1] != '.' || std::strchr(rest, '*') != nullptr || std::strchr(rest, '.') == nullptr ||
        rest[0] == '.') {
        return 1;
    }
    // An address is no name of a domain that a wildcard could cover.
    if (std::strspn(host, "0123456789.") == hostLength) return 1;
    // Only the first host label is dropped. With "*.example.test", "a.example.test" leaves
    // "example.test" and matches, while "a.b.example.test" leaves "b.example.test" and does not.
    const char* hostRest = std::strchr(host, '.');
    if (hostRest == nullptr || hostRest == host) return 1;
    return equalNoCase(hostRest + 1, rest) ? 0 : 1;
}

int32_t MatchCertificateHost(const char* host, const Certificate& certificate) {
    if (host == nullptr) return -1;
    // The common name counts only for a certificate without DNS names.
    const auto commonName = [&] {
        return !certificate.mCommonNameCut && MatchHostName(host, certificate.mSubject.mCommonName) == 0 ? 0 : 1;
    };
    if (certificate.mAltNames == nullptr || certificate.mAltNamesLength <= 0) return commonName();
    constexpr uint8_t kDnsNameTag = 0x82;  // context tag 2, primitive
    constexpr int32_t kMaxDnsName = 255;
    const uint8_t* end = certificate.mAltNames + certificate.mAltNamesLength;
    Der::Element names;
    // Alternative names that cannot be read as a sequence fail the match outright, without falling
    // back to the common name.
    if (!Der::Read(certificate.mAltNames, end, &names) || names.mTag != Der::kSequence) return 1;
    Der::Element name;
    bool anyDnsName = false;
    for (const uint8_t* at = names.mData; at < names.mEnd && Der::Read(at, names.mEnd, &name); at = name.mEnd) {
        if (name.mTag != kDnsNameTag) continue;
        // Set before the name is examined, so even a DNS name that is skipped below rules out the
        // common name.
        anyDnsName = true;
        const uint8_t* text = name.mData;
        int32_t length = name.mLength;
        // Zero is left out of the skipped range so that the search below still finds a leading
        // zero byte.
        while (length > 0 && *text >= 1 && *text <= 32) {
            ++text;
            --length;
        }
        // The length limit also protects the copy: 255 characters and the terminator just fill
        // dnsName.
        if (length > kMaxDnsName || std::memchr(text, 0, static_cast<size_t>(length)) != nullptr) continue;
        char dnsName[kMaxDnsName + 1];
        std::memcpy(dnsName, text, static_cast<size_t>(length));
        dnsName[length] = '\0';
        if (MatchHostName(host, dnsName) == 0) return 0;
    }
    return anyDnsName ? 1 : commonName();
}

bool ServerUsageAllowed(const Certificate& leaf, bool ephemeralKeyExchange) {
    if (leaf.mHasKeyUsage) {
        const uint16_t needed = ephemeralKeyExchange ? kKeyUsageDigitalSignature : kKeyUsageKeyEncipherment;
        if ((leaf.mKeyUsage & needed) == 0) return false;
    }
    // A missing extension sets no limit; one that is present must allow the use, and both have to
    // agree.
    return !leaf.mHasExtendedKeyUsage || leaf.mServerAuthentication;
}

bool IssuerUsageAllowed(const Certificate& issuer) {
    return !issuer.mHasKeyUsage || (issuer.mKeyUsage & kKeyUsageCertificateSign) != 0;
}

int32_t CheckValidity(const Certificate& certificate, int64_t now) {
    // Both ends are inclusive: a certificate is still valid in the very second of mNotAfter.
    if (now < certificate.mNotBefore) return -1;
    if (now > certificate.mNotAfter) return -2;
    return 0;
}

void SetWeakCertificates(bool allow) {
    // The switch is stored before the counter is raised. In the other order a check could note the
    // new count yet still have used the old policy.
    gWeakCertificates.store(allow, std::memory_order_relaxed);
    ChangeTrust();
}

void SetSha1Certificates(bool allow) {
    gSha1Certificates.store(allow, std::memory_order_relaxed);
    ChangeTrust();
}

// The acquire pairs with the release in ChangeTrust: whoever sees a new count also sees the policy
// stored before it.
uint32_t TrustGeneration() { return gTrustGeneration.load(std::memory_order_acquire); }

void ChangeTrust() { gTrustGeneration.fetch_add(1, std::memory_order_acq_rel); }

bool SignatureKindAllowed(int32_t kind) {
    const bool weak = gWeakCertificates.load(std::memory_order_relaxed);
    if (kind == kOidMd2WithRsa || kind == kOidMd5WithRsa) return weak;
    // Collisions of SHA-1 have been made: a signature over it no longer binds a name to a key.
    if (kind == kOidSha1WithRsa) return weak || gSha1Certificates.load(std::memory_order_relaxed);
    // Kinds not named above pass here; VerifySignature turns away those that map to no hash.
    return true;
}

bool KeyStrengthAllowed(const uint8_t* modulus, int32_t length) {
    if (gWeakCertificates.load(std::memory_order_relaxed)) return true;
    // Leading zero bytes, such as the sign byte of a DER integer, must not count towards the
    // strength.
    while (length > 0 && *modulus == 0) {
        ++modulus;
        --length;
    }
    if (length <= 0) return false;
    // Full bytes below the top one count 8 bits each, then the top byte adds its significant bits.
    // For 256 bytes that is 2040 plus 8 if the top byte is 0x80 or more; a top byte of 0x7F gives
    // 2047 and is refused.
    int32_t bits = (length - 1) * 8;
    for (uint8_t top = modulus[0]; top != 0; top >>= 1) ++bits;
    return bits >= 2048;
}

int32_t VerifySignature(VerifyState* state, const Certificate& certificate, const uint8_t* modulus, int32_t modulusLength,
                        const uint8_t* exponent, int32_t exponentLength) {
    Rsa::State rsa;
    // This setup serves only to test the key's limits, so that -1 takes precedence over the
    // policy's -3; VerifyDigestSignature prepares its own state.
    if (Rsa::Init(&rsa, modulus, modulusLength, exponent, exponentLength) != 0) return -1;
    if (!SignatureKindAllowed(certificate.mSignatureKind) || !KeyStrengthAllowed(modulus, modulusLength)) return -3;
    const int32_t hashId = HashOfSignatureKind(certificate.mSignatureKind);
    // The stored hash must have exactly the length its kind calls for, since the digest is passed
    // on without a length.
    if (hashId == 0 || certificate.mHashLength != CryptHash::Size(hashId)) return -2;
    return VerifyDigestSignature(state, hashId, certificate.mHash, certificate.mSignature, certificate.mSignatureLength,
                                 modulus, modulusLength, exponent, exponentLength);
}

int32_t VerifyDigestSignature(VerifyState* state, int32_t hashId, const uint8_t* digest, const uint8_t* signature,
                              int32_t signatureLength, const uint8_t* modulus, int32_t modulusLength, const uint8_t* exponent,
                              int32_t exponentLength) {
    Rsa::State rsa;
    if (Rsa::Init(&rsa, modulus, modulusLength, exponent, exponentLength) != 0) return -1;
    if (Rsa::LoadBlock(&rsa, signature, signatureLength) != 0) return -2;
    Rsa::Exponentiate(&rsa, 0);
    // Adds up over all signatures checked with the same state, and counts failed ones too.
    if (state != nullptr) state->mRsaTimeMs += rsa.mElapsedMs;
    const int32_t blockSize = rsa.mModulusLength;
    uint8_t expected[Rsa::kMaxModulusSize];
    bool verified = false;
    // The whole expected block is rebuilt and compared rather than the result parsed, so short
    // padding or stray bytes after the digest cannot slip through. Either form of the algorithm
    // identifier is accepted.
    for (const bool noNull : {false, true}) {
        if (CertExpectedBlock(hashId, digest, noNull, expected, blockSize) &&
            CryptMem::Equal(expected, rsa.mBlock, blockSize)) {
            verified = true;
        }
    }
    return verified ? 0 : -2;
}

} // namespace Zazi::Net::ProtoTls
