#pragma once
// The CA-certificate fetch: downloads the CA certificates that the TLS client lacks from the
// operator's certificate service.
#include "net/crypto/ProtoTlsCertificate.h"

#include <cstdint>

namespace Zazi::Net {

// Stand-in until the CA fetch is built (it needs the HTTP client): the module is never created,
// so no fetch starts and the TLS client fails a chain it cannot verify at once.
class MurkCert {
public:
    static constexpr int32_t kServiceNameSize = 128;

    // 'snam' sets the service name (a name without '-' gets the library's suffix, an empty one
    // clears it); 0, or -1
    // for another selector or a missing text.
    static int32_t Control(uint32_t selector, int32_t value, void* unused, const char* text);
    // 'snam' copies the service name into the buffer; 0 when one is set, -1 when none.
    static int32_t Status(uint32_t selector, void* buffer, int32_t size);

    // A fetch for the issuer, or a negative result: -1 without module.
    static int32_t QueueFetch(const ProtoTls::FailingCertInfo& issuer, const char* host, int32_t port);
    // -1 without module.
    static int32_t FetchStatus(int32_t id);
    static int32_t ReleaseFetch(int32_t id);
};

} // namespace Zazi::Net
