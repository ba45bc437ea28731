#pragma once
// The certificate half of the TLS client: a DER parser that reads exactly the X.509 fields the
// client needs into a fixed record, the name parser, and the parser of RSA private keys.
// Nothing here allocates; every length read from the data is checked against what holds it.
#include "net/crypto/Rsa.h"

#include <cstdint>

namespace Zazi::Net::ProtoTls {

// Object-identifier kinds, in the order of the identifier table.
enum OidKind : int32_t {
    kOidNone = 0,
    kOidCountry = 1,
    kOidState = 2,
    kOidCity = 3,
    kOidOrganisation = 4,
    kOidUnit = 5,
    kOidCommonName = 6,
    kOidSubjectAltName = 7,
    kOidBasicConstraints = 8,
    kOidMd5 = 9,
    kOidSha1 = 10,
    kOidSha256 = 11,
    kOidRsa = 12,
    kOidMd2WithRsa = 13,
    kOidMd5WithRsa = 14,
    kOidSha1WithRsa = 15,
    kOidSha256WithRsa = 16,
    kOidSha384WithRsa = 17,
    kOidSha512WithRsa = 18,
    kOidKeyUsage = 19,
    kOidExtendedKeyUsage = 20,
};

// The key usage bits a TLS server's certificates are checked for (RFC 5280's BIT STRING, its
// first byte).
enum KeyUsageBit : uint16_t {
    kKeyUsageDigitalSignature = 0x80,
    kKeyUsageKeyEncipherment = 0x20,
    kKeyUsageKeyAgreement = 0x08,
    kKeyUsageCertificateSign = 0x04,
};

// A distinguished name as zero-terminated texts (the issuer, the subject, and the identity of a
// CA entry).
struct CertName {
    char mCountry[32];
    char mState[32];
    char mCity[32];
    char mOrganisation[32];
    char mUnit[256];  // several units joined with ", "
    char mCommonName[64];
};
static_assert(sizeof(CertName) == 448, "the failing-certificate info carries the 448-byte name record");

// What a connection answers about the first certificate it could not verify.
struct FailingCertInfo {
    CertName mIssuer;
    int32_t mSignatureLength;
};
static_assert(sizeof(FailingCertInfo) == 452, "the failing-certificate info is 452 bytes");

constexpr int32_t kMaxSerialSize = 32;
constexpr int32_t kMaxSignatureSize = 512;
constexpr int32_t kMaxModulusSize = 512;
constexpr int32_t kMaxExponentSize = 16;
constexpr int32_t kMaxHashSize = 64;

struct Certificate {
    CertName mIssuer;
    CertName mSubject;
    char mNotBeforeText[32];
    char mNotAfterText[32];
    int64_t mNotBefore;  // seconds since 1970
    int64_t mNotAfter;
    // The subjectAltName extension's value inside the DER data: valid only while that lives.
    const uint8_t* mAltNames;
    int32_t mAltNamesLength;
    uint8_t mSerial[kMaxSerialSize];
    int32_t mSerialLength;
    int32_t mSignatureKind;  // OidKind 13 to 18
    uint8_t mSignature[kMaxSignatureSize];
    int32_t mSignatureLength;
    int32_t mKeyKind;        // kOidRsa for an RSA key
    uint8_t mModulus[kMaxModulusSize];  // without a leading zero byte
    int32_t mModulusLength;
    uint8_t mExponent[kMaxExponentSize];
    int32_t mExponentLength;
    bool mIsCA;
    int32_t mPathLengthPlusOne;  // the basic constraints' path length plus one; 0 when absent
    // The key usage extension's bits (KeyUsageBit), when it is there.
    bool mHasKeyUsage;
    uint16_t mKeyUsage;
    // The extended key usage extension, when it is there: whether it names server
    // authentication (or any purpose).
    bool mHasExtendedKeyUsage;
    bool mServerAuthentication;
    // The subject's common name was longer than its field and is kept cut: it names no host.
    bool mCommonNameCut;
    uint8_t mHash[kMaxHashSize]; // the TBSCertificate hashed with the signature's hash
    int32_t mHashLength;
};

// Parses one DER certificate. Returns 0, or the negative code of the step that failed:
// -1 Certificate, -2 TBSCertificate, -3 version, -4 serial number, -5 to -7 signature
// algorithm, -8 issuer, -9 to -11 validity, -12 subject, -13 to -16 public key info,
// -17 basic constraints, -18 to -20 the certificate's signature, -21 to -23 the RSA key, and
// -23 also for a signature kind without a hash.
int32_t ParseCertificate(Certificate* certificate, const uint8_t* der, int32_t length);

// Fills name from the Name element at der (length bytes available). Returns the position after
// the Name, or null when it is malformed or a kept value holds a zero byte (which would cut
// the text short of what was signed).
const uint8_t* ParseName(const uint8_t* der, int32_t length, CertName* name);

// The kind of an encoded object identifier: the first row whose identifier it begins with.
int32_t OidKindOf(const uint8_t* oid, int32_t length);

// The hash (CryptHash::Id) of a signature kind, or 0.
int32_t HashOfSignatureKind(int32_t kind);

// The DER DigestInfo of a digest: the hash's identifier with NULL parameters, then the digest.
// Returns its length, or -1 for a hash without an identifier or too little room.
int32_t EncodeDigestInfo(int32_t hashId, const uint8_t* digest, uint8_t* out, int32_t outSize);

constexpr int32_t kMaxPrivateKeySize = 4096;

// The parts of an RSA private key, each pointing into the key's own decoded bytes without
// leading zero bytes.
struct PrivateKey {
    using Part = Rsa::Number;

    PrivateKey() = default;
    ~PrivateKey();
    PrivateKey(const PrivateKey&) = delete;
    PrivateKey& operator=(const PrivateKey&) = delete;

    uint8_t mDer[kMaxPrivateKeySize] = {};
    int32_t mDerLength = 0;
    Part mModulus{};
    Part mPublicExponent{};
    Part mPrivateExponent{};
    Part mPrime1{};
    Part mPrime2{};
    Part mExponent1{};
    Part mExponent2{};
    Part mCoefficient{};

    // The parts the private-key operation needs besides the modulus and private exponent.
    Rsa::KeyFactors Factors() const { return {mPublicExponent, mPrime1, mPrime2, mExponent1, mExponent2, mCoefficient}; }
};

// Decodes Base64 text of a DER RSAPrivateKey (PKCS #1) of at most 4,096 bytes. Returns the
// decoded length, -1 when nothing decodes (or it is too long), or -2 to -11 for the first
// element that is not as expected: the outer SEQUENCE, the version, then each INTEGER in turn.
int32_t ParsePrivateKey(const char* base64, int32_t length, PrivateKey* key);

} // namespace Zazi::Net::ProtoTls
