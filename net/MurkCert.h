#pragma once
// The CA-certificate fetch: when a server's chain ends at an issuer the CA store lacks, the TLS
// client queues a fetch here; the module asks the certificate service over HTTPS, adds what it
// returns to the CA store (each certificate verified against it first: a fetched certificate
// must chain to a root the store already trusts) and the TLS client tries again. Before its
// first fetch it asks once for all the CAs of the game's service. It runs on the library's idle
// thread with one HTTP client of its own, one request at a time.
//
// The service's base URL is a plain setting ('base'), empty by default: without it no fetch
// starts, and a chain the CA store cannot verify fails at once.
#include "net/crypto/ProtoTlsCertificate.h"

#include <cstdint>

namespace Zazi::Net {

class MurkCert {
public:
    static constexpr int32_t kServiceNameSize = 128;
    static constexpr int32_t kBaseUrlSize = 256;
    static constexpr int32_t kSlots = 16;

    // 0; -1 when the module exists; -3 when the state cannot be allocated; -4 when its HTTP
    // client cannot be made.
    static int32_t Create();
    // -1 when there is no module.
    static int32_t Destroy();

    // 'snam' the service name (a name without '-' gets the library's suffix, an empty one
    // clears it), 'base' the service's base URL, 'prld' asks for the preload again, 'time' the
    // request timeout in milliseconds (each pause and the whole fetch). 0, or -1 for another
    // selector or a missing text.
    static int32_t Control(uint32_t selector, int32_t value, void* unused, const char* text);
    // 'snam' copies the service name: 0 when one is set, -1 when none; 'base' the base URL
    // likewise.
    static int32_t Status(uint32_t selector, void* buffer, int32_t size);

    // A fetch for the issuer: its id (1 to 16), -1 without module, base URL or a free slot,
    // -2 without service name.
    static int32_t QueueFetch(const ProtoTls::FailingCertInfo& issuer, const char* host, int32_t port);
    // 1 done, 0 queued or running, -4 failed, -3 free slot, -2 id out of range, -1 no module.
    static int32_t FetchStatus(int32_t id);
    // One holder less; the slot is freed at none (1). 0, or FetchStatus's errors.
    static int32_t ReleaseFetch(int32_t id);

    // The idle callback: drives the request in flight and starts the next.
    static void Update(void* state);
};

} // namespace Zazi::Net
