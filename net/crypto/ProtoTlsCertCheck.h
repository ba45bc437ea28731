#pragma once
// Checks on parsed certificates: names, host names, validity dates, RSA signatures, and the
// policy that refuses weak signature hashes and short keys.
#include "net/crypto/ProtoTlsCertificate.h"

#include <cstdint>

namespace Zazi::Net::ProtoTls {

// What a connection keeps of its certificate checks: the RSA time they took and the first
// certificate that could not be verified (which the CA fetch asks for).
struct VerifyState {
    int32_t mRsaTimeMs = 0;
    bool mHasFailingCert = false;
    FailingCertInfo mFailingCert{};
};

// The number of fields that differ between a name and the certificate's issuer: country,
// state, city, organisation and common name always, the unit only when withUnit is set.
int32_t CompareIssuer(const CertName& name, const Certificate& certificate, bool withUnit);
// True when all six fields are equal.
bool NamesEqual(const CertName& a, const CertName& b);

// 0 when the host matches the certificate name: ASCII letters compare without case, and a name
// may begin with the wildcard label "*." standing for exactly one whole host label. A '*'
// anywhere else, a wildcard over a single remaining label ("*.test", a whole top-level
// domain) and a wildcard for a dotted address match nothing.
int32_t MatchHostName(const char* host, const char* name);

// 0 when the host matches one of the DNS names of the certificate's subject alternative names
// (the certificate's DER data must still be there), or, only when it has none, its subject
// common name (never one that was cut to fit). A DNS name is taken after any leading bytes of
// value 1 to 32; one holding a zero byte, or longer than 255 characters, matches nothing: read
// as text it would be a name other than the one signed.
int32_t MatchCertificateHost(const char* host, const Certificate& certificate);

// Whether the leaf may serve as a TLS server's certificate with the key exchange: its key usage,
// when present, allows the key's use (a signature for ECDHE, encryption for RSA key exchange),
// and its extended key usage, when present, names server authentication or any purpose.
bool ServerUsageAllowed(const Certificate& leaf, bool ephemeralKeyExchange);
// Whether a CA certificate's key usage, when present, allows it to sign certificates.
bool IssuerUsageAllowed(const Certificate& issuer);

// 0 when now (seconds since 1970) lies within the certificate's validity period, -1 before it,
// -2 after it.
// (The current time is NetText::TimeNow.)
int32_t CheckValidity(const Certificate& certificate, int64_t now);

// Signature hashes MD2 and MD5, and RSA keys under 2048 bits, are refused unless weak
// certificates are allowed (they are not by default). SHA-1 signatures are refused unless
// they or weak certificates are allowed (neither is by default).
void SetWeakCertificates(bool allow);
void SetSha1Certificates(bool allow);

// Counts the changes that may withdraw trust (the CA store cleared, the policy changed): what
// was verified under an older count is verified again.
uint32_t TrustGeneration();
void ChangeTrust();
bool SignatureKindAllowed(int32_t kind);
bool KeyStrengthAllowed(const uint8_t* modulus, int32_t length);

// 0 when the certificate's signature verifies with the key: the RSA result must be exactly a
// PKCS #1 v1.5 type 1 block around the DigestInfo of the certificate's hash. -1 when the key is
// outside the RSA limits, -2 when the signature does not verify, -3 when the policy refuses the
// hash or the key. The RSA time is added to the state when one is given.
int32_t VerifySignature(VerifyState* state, const Certificate& certificate, const uint8_t* modulus, int32_t modulusLength,
                        const uint8_t* exponent, int32_t exponentLength);

// 0 when the PKCS #1 v1.5 signature verifies as the key's signature of the digest (of the hash,
// CryptHash::Id), -1 when the key is outside the RSA limits, -2 when it does not verify. The
// key's strength is the caller's to judge.
int32_t VerifyDigestSignature(VerifyState* state, int32_t hashId, const uint8_t* digest, const uint8_t* signature,
                              int32_t signatureLength, const uint8_t* modulus, int32_t modulusLength, const uint8_t* exponent,
                              int32_t exponentLength);

} // namespace Zazi::Net::ProtoTls
