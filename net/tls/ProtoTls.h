#pragma once
// The network library's stream connection: a TCP connection that is plain or secured with the
// library's own TLS client (ECDHE or RSA key exchange). Nothing blocks: the caller starts an
// operation and drives it with Update, and every slow step (host lookup, TCP connect) is spread
// over many calls; the RSA and curve arithmetic runs on libcrypto, in constant time and within
// one call (a few milliseconds for a 2048-bit private key).
//
// The defaults are the safe ones: TLS 1.2 only, forward-secret ECDHE key exchange (X25519 and
// P-256) with AES-GCM offered first, then RSA key exchange with AES-GCM and AES-CBC; never RC4,
// MD5 or SHA-1 certificate signatures or SSL 3.0. The older versions and suites exist only behind the
// explicit settings 'vmin' and 'ciph', which nothing in the product sets.
#include <cstdint>

namespace Zazi::Net::ProtoTls {

// One connection; made by Create, released by Destroy.
struct Connection;

// Connection states. 20 to 32 are the handshake and the secure connection; a state with
// kStateFailed set is a failure, named by the table below.
enum State : int32_t {
    kStateIdle = 0,
    kStateResolving = 1,
    kStateConnectStart = 2,
    kStateConnecting = 3,
    kStateFetchingCA = 4,             // handshake paused while a missing CA certificate is fetched
    kStateSendHello = 20,
    kStateAwaitServer = 21,
    kStateSendCertificate = 22,
    kStateSendKeyExchange = 24,       // RSA encryption in progress
    kStateSendCertificateVerify = 27, // RSA signing in progress
    kStateSendChangeCipherSpec = 28,
    kStateSendFinished = 29,
    kStateAwaitChangeCipherSpec = 30,
    kStateAwaitFinished = 31,
    kStateSecure = 32,
    kStatePlain = 33,

    kStateFailed = 0x1000,
    kFailNoProtocols = 4096,     // the server's application-protocol list is empty
    kFailLookup = 4097,
    kFailConnect = 4098,
    kFailSsl2Record = 4099,
    kFailRecordVersion = 4100,
    kFailVersionTooLow = 4101,
    kFailVersionTooHigh = 4102,
    kFailNoCipher = 4103,
    kFailNoCertificate = 4104,
    kFailBadCertificate = 4105,
    kFailHostMismatch = 4106,
    kFailUnknownChain = 4107,
    kFailValidity = 4108,
    kFailHandshake = 4109,       // any other handshake failure, or an alert received in it
    kFailEstablished = 4110,     // any failure once established
    kFailCAFetch = 4111,
    kFailWeakKey = 4112,         // a certificate's RSA key is under 2048 bits
    kFailWeakSignature = 4113,   // a certificate is signed over MD2, MD5 or SHA-1
    kFailKeyUsage = 4114,        // a certificate's key usage does not allow it to serve or to issue
};

// Protocol versions.
constexpr uint16_t kSsl30 = 0x0300;
constexpr uint16_t kTls10 = 0x0301;
constexpr uint16_t kTls11 = 0x0302;
constexpr uint16_t kTls12 = 0x0303;

// The cipher suites' bits in the cipher mask ('ciph').
enum CipherBit : uint16_t {
    kCipherRc4Sha = 0x01,
    kCipherRc4Md5 = 0x02,
    kCipherAes128Sha = 0x04,
    kCipherAes256Sha = 0x08,
    kCipherAes128Sha256 = 0x10,
    kCipherAes256Sha256 = 0x20,
    kCipherAes128Gcm = 0x40,
    kCipherAes256Gcm = 0x80,
    kCipherEcdheAes128Gcm = 0x100,
    kCipherEcdheAes256Gcm = 0x200,
};
// Every suite but the RC4 ones.
constexpr uint16_t kDefaultCipherMask = 0x3FC;

// Extension bits ('extn').
enum ExtensionBit : uint8_t {
    kExtensionServerName = 1,
    kExtensionSignatureAlgorithms = 2,
    kExtensionProtocols = 4,
};

// What 'alrt' answers: the alert's description and its text.
struct AlertInfo {
    int32_t mDescription;
    const char* mText;
};

// Creates the module's state: its lock, the session cache and the verification cache, and
// loads the system's trust store into the CA store the first time. -1 when already started or
// memory runs out.
int32_t Startup();
// Frees the module's state; nothing when not started.
void Shutdown();

// A connection with the defaults, or null when memory runs out.
Connection* Create();
void Destroy(Connection* connection);
// Closes the socket and forgets the connection's progress; keeps (or frees, without secure)
// the secure state. -8 when it cannot be allocated.
int32_t Reset(Connection* connection, bool secure);
// Starts a connection to "host" or "host:port" (a dotted address is used as it is, else the
// host is looked up; without it the address argument, host order). 0; the error of Reset; -11
// when secure and the CA-fetch module has no service name; -9 when no socket can be opened.
int32_t Connect(Connection* connection, bool secure, const char* text, uint32_t address, int32_t port);
// Sends a close_notify on an established secure connection, then closes the socket. 0.
int32_t Disconnect(Connection* connection);
// Advances the connection.
void Update(Connection* connection);
// Established secure: the bytes taken into one record (at most 16,000), 0 while the last record
// is still being written. Plain: the socket's result. Otherwise -1. A negative length sends a
// zero-terminated text.
int32_t Send(Connection* connection, const void* data, int32_t length);
// Bytes received (a terminating zero is stored after them when there is room), 0 when nothing
// is ready, -1 when closed with nothing buffered or in a failure state.
int32_t Recv(Connection* connection, void* buffer, int32_t size);
// Status and control by four-character selector; unknown ones pass to the socket.
int32_t Stat(Connection* connection, uint32_t selector, void* buffer, int32_t size);
int32_t Control(Connection* connection, uint32_t selector, int32_t value, int32_t value2, void* data);

// The text of an alert description ("unknown" outside the table).
const char* AlertText(int32_t description);

} // namespace Zazi::Net::ProtoTls
