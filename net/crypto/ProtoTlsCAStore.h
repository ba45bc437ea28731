#pragma once
// The process-wide list of trusted certificate authorities: the roots first (trust anchors:
// the system's trust store, loaded when the TLS module starts, and the operator's own CAs from
// a file the operator names), then CA certificates added at run time (from the game, or
// fetched from the CA-certificate service). The program itself carries no root: a key that
// could sign for a root compiled into it would have to stay secret for ever, and the tests
// register their own roots. The CA fetch adds on the library's idle thread while connections
// verify on theirs, so the list is guarded by a reader-writer lock: verifications run side by
// side, additions and clearing wait for them.
#include "net/crypto/ProtoTlsCertCheck.h"
#include "net/crypto/ProtoTlsCertificate.h"

#include <cstdint>

namespace Zazi::Net::ProtoTls {

// Root flags.
enum CAFlag : uint32_t {
    kCAOperatorOwn = 1,     // one of the operator's own CAs: vouches only for its domains
    kCAFetchServiceHost = 2 // may vouch for the CA-certificate service's host
};

// The operator's domains: a certificate vouched for by one of the operator's own CAs must have
// a common name matching one of these ('*' standing for any run of characters).
constexpr const char* kOperatorDomainPatterns[] = {"*.vududa.test", "*.vududa-services.test"};
// The CA-certificate service's host: only roots flagged kCAFetchServiceHost vouch for it.
constexpr const char* kCAFetchServiceHostName = "certs.vududa-services.test";

// Results of VerifyCertificate.
enum VerifyResult : int32_t {
    kVerified = 0,
    kVerifySelfSignedFailed = -50,  // a self-signed certificate whose signature does not verify
    kVerifyNoIssuer = -51,          // no entry vouches for the certificate
    kVerifyOutsideValidity = -52,   // now lies outside the certificate's validity period
    kVerifyOutsideOperatorDomains = -100,
    kVerifyFetchServiceHost = -102,
};

// Results of SetCACert and SetCACertNoVerify for the first certificate.
enum LoadResult : int32_t {
    kLoadUnusable = -1,         // does not parse, or is refused
    kLoadTooLarge = -111,       // more than kMaxCACertSize bytes once decoded
    kLoadNoMemory = -112,
};

constexpr int32_t kMaxCACertSize = 4096;
// Certificates vouched for through pending entries nest at most this deep.
constexpr int32_t kMaxPendingDepth = 8;
// The system's trust store on Debian (the ca-certificates package).
constexpr const char* kSystemRootsPath = "/etc/ssl/certs/ca-certificates.crt";

// 0 when an entry vouches for the certificate (Algorithms of the store below), else a
// VerifyResult. With caCheck set a self-signed certificate is checked with its own key, and
// the unit of its issuer is compared. Records the failing-certificate info in the state when
// given and none is recorded yet.
int32_t VerifyCertificate(VerifyState* state, const Certificate& certificate, bool caCheck);

// Appends an entry for the certificate's subject and key. Without verified, a copy of the
// certificate is kept and verified at the entry's first use. Returns 1 when added, 0 for a
// duplicate (same subject and modulus), a key that is not RSA or too weak, or no memory.
int32_t AddCACert(const Certificate& certificate, bool verified, int32_t memoryGroup, void* groupUserData);

// Loads one or more CA certificates (PEM, or one DER certificate), each verified before it is
// added: it must be a CA, not self-signed, within its validity period, and vouched for by a
// root (or by an entry that was itself added with verification).
// Returns the number added, or a LoadResult for the first certificate.
int32_t SetCACert(const uint8_t* data, int32_t length);
// The same without verification; such entries are verified at their first use.
int32_t SetCACertNoVerify(const uint8_t* data, int32_t length);
// Adds the certificate's subject and key as a root with the flags. Returns 1 when added, 0 for
// a duplicate, a key that is not RSA or too weak, a certificate outside its validity period,
// or no memory.
int32_t AddRoot(const Certificate& certificate, uint32_t flags);
// Adds every usable certificate of a PEM bundle file as a root with the flags (expired, weak or
// unreadable ones are passed over). Returns the number added, or -1 when the file cannot be
// read.
int32_t LoadRoots(const char* path, uint32_t flags);
// Removes every entry but the roots.
void ClearCACerts();
// Removes the roots (a changed setting, or a test that made its own); the connections must be
// idle, as for any change of the roots.
void ClearRoots();
// The entries in the store, roots included.
int32_t CountCACerts();
int32_t CountRoots();

} // namespace Zazi::Net::ProtoTls
