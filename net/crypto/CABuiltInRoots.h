#pragma once
// The CA store's built-in entries and the operator's values that go with them: the domains the
// operator's own CAs may vouch for and the host of the CA-certificate service.
//
// These roots are test roots of the system's own, whose private keys sit with the tests: a
// build for real players replaces this table with the operator's roots.
#include "net/crypto/ProtoSSLCertificate.h"

#include <cstdint>

namespace ProtoSSL {

// Entry flags.
enum CAFlag : uint32_t {
    kCAOperatorOwn = 1,     // one of the operator's own CAs: vouches only for its domains
    kCAFetchServiceHost = 2 // may vouch for the CA-certificate service's host
};

struct BuiltInRoot {
    CertName mSubject;
    uint32_t mFlags;
    const uint8_t* mModulus;
    int32_t mModulusLength;
    const uint8_t* mExponent;
    int32_t mExponentLength;
};

// The built-in entries, in list order.
const BuiltInRoot* BuiltInRoots();
int32_t BuiltInRootCount();

// The operator's domains: a certificate vouched for by one of the operator's own CAs must have
// a common name matching one of these ('*' standing for any run of characters).
constexpr const char* kOperatorDomainPatterns[] = {"*.vududa.test", "*.vududa-services.test"};
// The CA-certificate service's host: only entries flagged kCAFetchServiceHost vouch for it.
constexpr const char* kCAFetchServiceHostName = "certs.vududa-services.test";

} // namespace ProtoSSL
