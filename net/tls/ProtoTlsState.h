#pragma once
// The TLS client's shared records, not part of the library's interface: the connection, its
// secure state (handshake and record layer), the cipher-suite table, and the steps that the
// connection, the handshake and the record layer call of each other. Everything here that a
// peer can reach is checked against the record that holds it.
#include "net/NetCore.h"
#include "net/NetLock.h"
#include "net/crypto/Aes.h"
#include "net/crypto/Arc4.h"
#include "net/crypto/Ecdh.h"
#include "net/crypto/Gcm.h"
#include "net/crypto/Md5.h"
#include "net/crypto/ProtoTlsCertCheck.h"
#include "net/crypto/ProtoTlsCertificate.h"
#include "net/crypto/Rsa.h"
#include "net/crypto/Sha1.h"
#include "net/crypto/Sha2.h"
#include "net/tls/ProtoTls.h"

#include <netinet/in.h>

#include <atomic>
#include <cstdint>

namespace Zazi::Net {
class NetLookup;
class NetSocket;
} // namespace Zazi::Net

namespace Zazi::Net::ProtoTls {

enum CipherKind : uint8_t { kCipherKindRc4 = 1, kCipherKindCbc = 2, kCipherKindGcm = 3 };
// How the premaster secret is agreed: encrypted to the certificate's RSA key, or an ephemeral
// elliptic-curve exchange that the server signs (forward secret).
enum KeyExchange : uint8_t { kKeyExchangeRsa = 1, kKeyExchangeEcdhe = 2 };

struct CipherSuite {
    const char* mName;
    uint16_t mId;          // the IANA number
    uint16_t mMinVersion;
    int32_t mKeyLength;
    uint8_t mCipher;       // CipherKind
    int32_t mMacLength;
    int32_t mMacHash;      // CryptHash::Id, 0 for none
    int32_t mIvLength;     // the CBC IV, or the implicit part of the GCM nonce
    int32_t mPrfHash;      // the TLS 1.2 pseudo-random function's hash
    uint16_t mMaskBit;
    uint8_t mKeyExchange;  // KeyExchange
};

constexpr int32_t kCipherSuiteCount = 10;
// Strongest first within each key exchange; the ClientHello offers the ECDHE suites before the
// RSA ones.
extern const CipherSuite kCipherSuites[kCipherSuiteCount];
// The suite of an IANA number, or null.
const CipherSuite* FindCipherSuite(uint16_t id);

enum ContentType : uint8_t {
    kContentChangeCipherSpec = 20,
    kContentAlert = 21,
    kContentHandshake = 22,
    kContentApplicationData = 23,
};

enum HandshakeType : uint8_t {
    kHandshakeHelloRequest = 0,
    kHandshakeClientHello = 1,
    kHandshakeServerHello = 2,
    kHandshakeCertificate = 11,
    kHandshakeServerKeyExchange = 12,
    kHandshakeCertificateRequest = 13,
    kHandshakeServerHelloDone = 14,
    kHandshakeCertificateVerify = 15,
    kHandshakeClientKeyExchange = 16,
    kHandshakeFinished = 20,
};

enum AlertLevel : uint8_t { kAlertWarning = 1, kAlertFatal = 2 };

enum AlertDescription : uint8_t {
    kAlertCloseNotify = 0,
    kAlertUnexpectedMessage = 10,
    kAlertBadRecordMac = 20,
    kAlertRecordOverflow = 22,
    kAlertHandshakeFailure = 40,
    kAlertBadCertificate = 42,
    kAlertUnsupportedCertificate = 43,
    kAlertCertificateExpired = 45,
    kAlertCertificateUnknown = 46,
    kAlertIllegalParameter = 47,
    kAlertUnknownCa = 48,
    kAlertDecodeError = 50,
    kAlertDecryptError = 51,
    kAlertProtocolVersion = 70,
    kAlertInternalError = 80,
};

// TLS extension numbers.
enum ExtensionType : uint16_t {
    kExtensionTypeServerName = 0,
    kExtensionTypeSupportedGroups = 10,
    kExtensionTypeEcPointFormats = 11,
    kExtensionTypeSignatureAlgorithms = 13,
    kExtensionTypeProtocols = 16,
};

constexpr int32_t kRecordHeaderSize = 5;
constexpr int32_t kHandshakeHeaderSize = 4;
// A received record, header included, is at most this long.
constexpr int32_t kMaxRecordSize = 18432;
// One outgoing record: a payload may take this less 384 bytes (room for the header, an explicit
// IV, the MAC, padding and a tag), that is 16,008 bytes.
constexpr int32_t kSendBufferSize = 16392;
constexpr int32_t kSendOverhead = 384;
// Application data taken into one record by Send.
constexpr int32_t kMaxSendChunk = 16000;
constexpr int32_t kRandomSize = 32;
constexpr int32_t kSessionIdSize = 32;
constexpr int32_t kMasterSecretSize = 48;
constexpr int32_t kKeyBlockSize = 192;
constexpr int32_t kHostSize = 256;
constexpr int32_t kMaxProtocols = 4;
constexpr int32_t kProtocolNameSize = 256;
// The largest client certificate, once decoded: it has to fit one handshake record.
constexpr int32_t kMaxClientCertificateSize = 8192;
// The certificate-verification cache keeps a verified list for two hours.
constexpr uint32_t kVerifiedListLifetimeMs = 7200000;

// What the server's first flight has brought so far: its messages must come in this order.
enum ServerFlightStep : uint8_t {
    kExpectServerHello,
    kExpectCertificate,
    kExpectServerHelloDone,  // ServerKeyExchange and CertificateRequest may come first
};

struct SecureState {
    // The record being written: header, payload and its protection.
    uint8_t mSendBuffer[kSendBufferSize];
    int32_t mSendLength;   // bytes in the record, 0 when the buffer is free
    int32_t mSendWritten;  // bytes of it written to the socket
    // The record being read.
    uint8_t mRecvBuffer[kMaxRecordSize];
    int32_t mRecvReceived;   // bytes received so far
    int32_t mRecvTotal;      // the record's size with its header, known once the header is in
    bool mRecvComplete;      // the record is in, checked and decrypted
    int32_t mRecvDataStart;  // its plaintext, within the buffer
    int32_t mRecvDataEnd;
    int32_t mRecvRead;       // the consumer's position within the plaintext
    // The sequence numbers of the MAC and nonce computations.
    uint64_t mSendSequence;
    uint64_t mRecvSequence;
    bool mSendProtected;
    bool mRecvProtected;
    uint8_t mKeyBlock[kKeyBlockSize];
    bool mKeysDerived;
    Arc4::State mSendRc4;
    Arc4::State mRecvRc4;
    Aes::Context mSendAes;
    Aes::Context mRecvAes;
    Gcm::Context mSendGcm;
    Gcm::Context mRecvGcm;

    // The handshake.
    uint16_t mVersion;         // negotiated; the minimum version until the ServerHello
    uint16_t mOfferedVersion;  // the maximum version
    uint16_t mOfferedSuites;   // mask bits of the suites the ClientHello offered
    uint8_t mClientRandom[kRandomSize];
    uint8_t mServerRandom[kRandomSize];
    uint8_t mSessionId[kSessionIdSize];
    bool mOfferedSession;      // the ClientHello offered a cached session
    bool mResumed;
    uint8_t mMasterSecret[kMasterSecretSize];
    const CipherSuite* mSuite;
    int32_t mVerifyHash;       // the hash of the CertificateVerify (TLS 1.2)
    ServerFlightStep mFlightStep;
    Certificate mLeaf;         // the server's certificate (its alternative names are not kept)
    bool mHaveLeaf;
    Rsa::State mRsa;
    bool mRsaInProgress;
    // The server's signed ephemeral key (ECDHE suites).
    bool mHaveServerKeyExchange;
    uint16_t mServerGroup;
    uint8_t mServerPublic[Ecdh::kMaxPublicSize];
    int32_t mServerPublicLength;
    uint8_t mPreMasterSecret[kMasterSecretSize];
    char mProtocol[kProtocolNameSize];
    // The running hashes of every handshake message sent and received, header included.
    Md5::Context mHashMd5;
    Sha1::Context mHashSha1;
    Sha2::Context mHashSha256;
    Sha2::Context mHashSha384;
};

struct Connection {
    NetSocket* mSocket = nullptr;
    NetLookup* mLookup = nullptr;
    uint32_t mLookupStarted = 0;
    NetMemGroup mGroup;
    NetLock mLock;  // "ProtoTls Secure State"
    char mHost[kHostSize] = {};
    sockaddr_in mPeer{};
    // Read by Update's loop and the selectors without the lock while another thread may be in a
    // locked pass.
    std::atomic<int32_t> mState{kStateIdle};
    bool mClosed = false;
    SecureState* mSecure = nullptr;
    Certificate* mSavedCertificate = nullptr;  // waiting for its issuer's fetch (state 4)
    // The failing-certificate info ('cert') and whether it was recorded, and the milliseconds
    // the handshake spent in RSA ('htim').
    VerifyState mVerify;
    uint16_t mCipherMask = kDefaultCipherMask;
    int32_t mReceiveBufferSize = 0;
    int32_t mSendBufferSize = 0;
    int32_t mSavedSocketError = 0;
    int32_t mFetchId = 0;
    int32_t mMaxSendRate = 0;
    int32_t mMaxReceiveRate = 0;
    uint16_t mMaxVersion = kTls12;
    uint16_t mMinVersion = kTls12;
    // Skips every server-certificate check. Only the tests set it (tests/support): no control
    // selector reaches it, so no setting or caller of the product can.
    bool mSkipCertificateChecks = false;
    bool mResumptionEnabled = true;
    bool mReuseAddress = false;
    bool mClientCertificateRequested = false;
    bool mClientCertificateSent = false;
    uint8_t mAlertLevel = 0;
    uint8_t mAlertDescription = 0;
    bool mAlertSent = false;
    int32_t mDebugLevel = 1;
    uint8_t mExtensionMask = kExtensionServerName | kExtensionSignatureAlgorithms | kExtensionProtocols;
    uint8_t mKeepAliveValue = 0;
    int32_t mKeepAliveArgument = 0;
    // Copies of the configured client certificate and key (Base64 text of DER); the key is
    // wiped when released.
    char* mClientCertificate = nullptr;
    int32_t mClientCertificateLength = 0;
    char* mClientKey = nullptr;
    int32_t mClientKeyLength = 0;
    char mProtocols[kMaxProtocols][kProtocolNameSize] = {};
    uint16_t mProtocolCount = 0;
    uint16_t mProtocolListLength = 0;
};

inline bool IsFailure(int32_t state) { return (state & kStateFailed) != 0; }
inline bool IsHandshakeOrSecure(int32_t state) { return state >= kStateSendHello && state <= kStateSecure; }

// Big-endian fields.
inline uint32_t ReadBig16(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 8) | p[1]; }
inline uint32_t ReadBig24(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}
inline void WriteBig16(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}
inline void WriteBig24(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value >> 16);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value);
}

// --- The connection (ProtoTls.cpp): failures and alerts ---------------------------------------

// A fresh secure state (the old one cleared, the handshake hashes started), under the
// connection's lock. False when it cannot be allocated.
bool PrepareSecureState(Connection* connection);
// Enters a failure state.
void Fail(Connection* connection, int32_t state);
// The failure of a handshake (4109), or of an established connection (4110).
int32_t GeneralFailure(const Connection* connection);
// Frames an alert when the secure state exists and the send buffer is free, records it as sent
// and, for a fatal one, invalidates the session and writes it at once.
void SendAlert(Connection* connection, uint8_t level, uint8_t description);
// A fatal alert, then the failure state.
void FailWithAlert(Connection* connection, uint8_t description, int32_t state);

// --- The caches (ProtoTlsCaches.cpp), under the module's lock ---------------------------------

// The session cached for the server name and port: its id and master secret. The entry's use
// is refreshed.
bool LookupSession(const char* host, uint16_t port, uint8_t sessionId[kSessionIdSize],
                   uint8_t masterSecret[kMasterSecretSize]);
void StoreSession(const char* host, uint16_t port, const uint8_t sessionId[kSessionIdSize],
                  const uint8_t masterSecret[kMasterSecretSize]);
// Clears the entry of the session id (an all-zero id matches nothing).
void InvalidateSession(const uint8_t sessionId[kSessionIdSize]);
// A certificate list verified within the last two hours, by its length and SHA-1.
// A list verified while the trust was as it is now (TrustGeneration): clearing CA entries or
// roots, or changing what the policy allows, forgets every list verified before.
bool FindVerifiedList(int32_t length, const uint8_t digest[20]);
// Keeps a list verified under the trust generation given (the one its walk began with).
void StoreVerifiedList(int32_t length, const uint8_t digest[20], uint32_t generation);

// --- The record layer (ProtoTlsRecord.cpp) ----------------------------------------------------

// Frames head and body as one record of the type in the send buffer, protected once send
// protection is on; a handshake record's payload goes into the running hashes first. 0, or -1
// when the payload is over 16,008 bytes or a record is still being written.
int32_t SendRecord(Connection* connection, uint8_t type, const uint8_t* head, int32_t headLength, const uint8_t* body,
                   int32_t bodyLength);
// Writes what the socket takes of the pending record. Bytes written, or a socket error.
int32_t WritePendingRecord(Connection* connection);
// Reads the incoming record as far as the socket has bytes, and checks and decrypts it once
// complete (failing the connection when it is bad). Bytes read, or a socket error; 0 while a
// complete record waits for its consumer.
int32_t ReadRecord(Connection* connection);
// The same from bytes at hand instead of the socket (what a test or a fuzz target feeds): takes
// what the record being read still lacks, and returns the bytes taken.
int32_t TakeRecordBytes(Connection* connection, const uint8_t* data, int32_t length);
// The header of the record being read is whole: checks its version and length. False when the
// connection failed on it.
bool AcceptHeader(Connection* connection);
// The record being read is whole: checks its type, removes its protection and counts it.
void CompleteRecord(Connection* connection);
// A complete record goes to the handshake, or stays for the consumer when it is application
// data after the server's side is done; nothing while none is complete or the connection closed.
void DispatchRecord(Connection* connection);
// The consumer is done with the complete record.
void ReleaseRecord(SecureState* secure);
// Adds bytes to the four running handshake hashes.
void HashHandshake(SecureState* secure, const void* data, int32_t length);
// Sets up the cipher of one direction from the key block.
void SetupCipher(SecureState* secure, bool forSending);

// --- Key derivation (ProtoTlsKeys.cpp) --------------------------------------------------------

// The TLS P_hash expansion with HMAC of the hash (CryptHash::Id).
void PHash(uint8_t* out, int32_t outLength, const uint8_t* secret, int32_t secretLength, const uint8_t* seed,
           int32_t seedLength, int32_t hash);
// The version's pseudo-random function of a 48-byte secret over label, seed1 and seed2 (32
// bytes each). SSL 3.0 writes whole 16-byte blocks only.
void DeriveKeys(const SecureState* secure, uint8_t* out, int32_t outLength, const uint8_t* secret, const uint8_t* seed1,
                const uint8_t* seed2, const char* label, uint16_t version);
// The Finished verify data of the side; returns its length (12, or 36 for SSL 3.0).
int32_t ComputeFinished(uint8_t* out, const SecureState* secure, const char* label, const char* sender);
// The SSL 3.0 record MAC: hash(key, pad2, hash(key, pad1, header, data)).
void Ssl3Mac(uint8_t* out, int32_t outLength, const uint8_t* header, int32_t headerLength, const uint8_t* data,
             int32_t dataLength, const uint8_t* key, int32_t keyLength, int32_t hash);
// The master secret from a premaster secret of any length (the ECDHE secret is 32 bytes).
void DeriveMasterSecret(SecureState* secure, const uint8_t* premaster, int32_t length);
// The key block of the handshake, derived once.
void DeriveKeyBlock(SecureState* secure);

// --- The handshake (ProtoTlsHandshake.cpp, ProtoTlsServerFlight.cpp, ProtoTlsChain.cpp) -------

// The send step of the current state (run when the send buffer is free).
void SendHandshakeStep(Connection* connection);
// Handles the complete record that is not for the consumer, and releases it.
void ProcessRecord(Connection* connection);
// The server's Certificate message in state 21: the chain walk.
void ReceiveCertificate(Connection* connection, const uint8_t* body, int32_t length);
// State 4: polls the CA fetch and goes on with the saved certificate when it has ended.
void PollCAFetch(Connection* connection);

} // namespace Zazi::Net::ProtoTls
