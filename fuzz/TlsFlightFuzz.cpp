// The TLS client's readers of what a server sends: record headers and lengths, the protection of
// records in every suite and version, and the handshake messages of the server's flights
// (ServerHello and its extensions, the certificate chain, ServerKeyExchange, CertificateRequest,
// ServerHelloDone, ChangeCipherSpec, Finished, alerts), fed to the client's state machine as a
// server would send them. The first byte sets the connection up (see TlsFlightDriver.h).
#include "fuzz/TlsFlightDriver.h"
#include "net/tls/ProtoTls.h"
#include "tests/support/NetCertificates.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    // The seeds' chains are issued by the tests' roots, so that the chain walk goes to its end.
    static const bool started = [] {
        NetCerts::RegisterTestRoots();
        return Zazi::Net::ProtoTls::Startup() == 0;
    }();
    if (!started) return 0;
    Zazi::Net::ProtoTls::Connection* connection = TlsFlightDriver::MakeConnection(data[0]);
    if (connection == nullptr) return 0;
    TlsFlightDriver::Drive(connection, data[0], data + 1, size - 1);
    Zazi::Net::ProtoTls::Destroy(connection);
    return 0;
}
