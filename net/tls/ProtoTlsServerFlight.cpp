// What the server sends: alerts, its ChangeCipherSpec, and its handshake messages in the order
// each state expects them. A message that does not lie wholly within its record, or comes when
// it is not expected, ends the handshake with a decode error.
#include "net/NetAddr.h"
#include "net/crypto/CryptHash.h"
#include "net/crypto/CryptMem.h"
#include "net/crypto/ProtoTlsCertCheck.h"
#include "net/tls/ProtoTlsState.h"

#include <cstring>

namespace Zazi::Net::ProtoTls {
namespace {

// This number and the next come from separate TLS lists, one of client certificate types and one
// of signature algorithms; that both are 1 is chance, so they are not interchangeable.
constexpr uint8_t kCertificateTypeRsaSign = 1;
constexpr uint8_t kSignatureRsa = 1;

// Keeps the alert for the "alrt" selector, then decides how the connection ends. Only a
// warning-level close notify on a secured connection is an orderly end; other warnings are treated
// like fatal alerts.
void ReceiveAlert(Connection* connection, const uint8_t* data, int32_t length) {
    if (length < 2) {
        FailWithAlert(connection, kAlertDecodeError, GeneralFailure(connection));
        return;
    }
    connection->mAlertLevel = data[0];
    connection->mAlertDescription = data[1];
    connection->mAlertSent = false;
    const bool closeNotify = data[0] == kAlertWarning && data[1] == kAlertCloseNotify;
    if (!closeNotify) {
        // A session that ended in an error alert must not be offered again, so it is dropped from
        // the store along with the failure.
        InvalidateSession(connection->mSecure->mSessionId);
        Fail(connection, GeneralFailure(connection));
    } else if (connection->mState != kStateSecure) {
        // A close notify is orderly only after the handshake; before that it means the server gave
        // up.
        Fail(connection, kFailHandshake);
    }
    connection->mClosed = true;
}

void ReceiveChangeCipherSpec(Connection* connection, const uint8_t* data, int32_t length) {
    // Once secured, a further ChangeCipherSpec is dropped without changing keys or sequence
    // numbers.
    if (connection->mState == kStateSecure) return;
    if (connection->mState != kStateAwaitChangeCipherSpec || length != 1 || data[0] != 1) {
        FailWithAlert(connection, kAlertDecodeError, GeneralFailure(connection));
        return;
    }
    SecureState* secure = connection->mSecure;
    // The cipher takes its keys from the key block, so the block has to be derived first. The
    // receive sequence then restarts at 0, as TLS counts records anew under new keys; without that
    // the server's Finished record would not pass its check.
    DeriveKeyBlock(secure);
    SetupCipher(secure, false);
    secure->mRecvSequence = 0;
    connection->mState = kStateAwaitFinished;
}

// Checks the layout, then the version and suite, then the extensions, and only after all of them
// stores the version, suite, random and session. On a resumed session it goes straight to waiting
// for ChangeCipherSpec; otherwise a certificate must come next.
void ReceiveServerHello(Connection* connection, const uint8_t* body, int32_t length) {
    SecureState* secure = connection->mSecure;
    // version, random, session id, suite, compression, then optionally the extensions.
    constexpr int32_t kFixed = 2 + kRandomSize + 1;
    if (length < kFixed) {
        FailWithAlert(connection, kAlertDecodeError, kFailHandshake);
        return;
    }
    const int32_t sessionIdLength = body[kFixed - 1];
    int32_t at = kFixed + sessionIdLength;
    // The 3 bytes are the suite (2) and the compression method (1). With a 32-byte random the
    // fixed part is 35, so a 32-byte session id puts the suite at 67 and needs a body of at least
    // 70.
    if (sessionIdLength > kSessionIdSize || at + 3 > length) {
        FailWithAlert(connection, kAlertDecodeError, kFailHandshake);
        return;
    }
    const uint8_t* sessionId = body + kFixed;
    const auto suiteId = static_cast<uint16_t>(ReadBig16(body + at));
    at += 3;
    const uint8_t* extensions = nullptr;
    int32_t extensionsLength = 0;
    // A hello that ends after the compression byte is valid and has no extensions. If there are
    // more bytes, their length field must account for exactly what is left.
    if (at < length) {
        if (at + 2 > length || static_cast<int32_t>(ReadBig16(body + at)) != length - at - 2) {
            FailWithAlert(connection, kAlertDecodeError, kFailHandshake);
            return;
        }
        extensions = body + at + 2;
        extensionsLength = length - at - 2;
    }

    const auto version = static_cast<uint16_t>(ReadBig16(body));
    // The upper bound is the version this side actually offered, not the configured maximum.
    if (version < connection->mMinVersion || version > secure->mOfferedVersion) {
        FailWithAlert(connection, kAlertProtocolVersion,
                      version < connection->mMinVersion ? kFailVersionTooLow : kFailVersionTooHigh);
        return;
    }
    const CipherSuite* suite = FindCipherSuite(suiteId);
    // A suite this side knows is still refused unless its bit is among those offered in this
    // handshake.
    if (suite == nullptr || (secure->mOfferedSuites & suite->mMaskBit) == 0) {
        FailWithAlert(connection, kAlertHandshakeFailure, kFailNoCipher);
        return;
    }
    for (int32_t offset = 0; offset < extensionsLength;) {
        if (extensionsLength - offset < 4) {
            FailWithAlert(connection, kAlertDecodeError, kFailHandshake);
            return;
        }
        const uint32_t type = ReadBig16(extensions + offset);
        const auto size = static_cast<int32_t>(ReadBig16(extensions + offset + 2));
        const uint8_t* data = extensions + offset + 4;
        // Compared with what is left after the 4-byte header, so the extension's data lies inside
        // the block before it is read.
        if (size > extensionsLength - offset - 4) {
            FailWithAlert(connection, kAlertDecodeError, kFailHandshake);
            return;
        }
        if (type == kExtensionTypeProtocols) {
            const int32_t listLength = size >= 2 ? static_cast<int32_t>(ReadBig16(data)) : 0;
            if (listLength == 0) {
                FailWithAlert(connection, kAlertHandshakeFailure, kFailNoProtocols);
                return;
            }
            // The name's length byte is read only if the list fits the extension. For "h2" the
            // extension size is 5, the list length 3 and the name length 2, so 3 <= 5 - 2 and 2 +
            // 1 <= 3 both hold.
            const int32_t nameLength = listLength <= size - 2 ? data[2] : 0;
            if (listLength > size - 2 || nameLength + 1 > listLength) {
                FailWithAlert(connection, kAlertDecodeError, kFailHandshake);
                return;
            }
            // The length comes from one byte, so the name can be 255 long and mProtocol needs 256
            // bytes with the terminator.
            std::memcpy(secure->mProtocol, data + 3, static_cast<size_t>(nameLength));
            secure->mProtocol[nameLength] = '\0';
        }
        // Types other than the protocol one are stepped over unread.
        offset += 4 + size;
    }

    secure->mVersion = version;
    secure->mSuite = suite;
    std::memcpy(secure->mServerRandom, body + 2, kRandomSize);
    // The server accepts a resumption by echoing the offered id. Both the full length and the
    // bytes must match, and a session must have been offered at all.
    secure->mResumed = secure->mOfferedSession && sessionIdLength == kSessionIdSize &&
                       std::memcmp(sessionId, secure->mSessionId, kSessionIdSize) == 0;
    if (secure->mResumed) {
        // The master secret loaded with the session stays in place here, since DeriveKeyBlock runs
        // when the ChangeCipherSpec arrives and no key exchange comes before it.
        connection->mState = kStateAwaitChangeCipherSpec;
        return;
    }
    // A full handshake: the server's new session (an id of any other length cannot be
    // offered again), and none of the preloaded secret.
    std::memset(secure->mSessionId, 0, kSessionIdSize);
    if (sessionIdLength == kSessionIdSize) std::memcpy(secure->mSessionId, sessionId, kSessionIdSize);
    CryptMem::Wipe(secure->mMasterSecret, kMasterSecretSize);
    secure->mFlightStep = kExpectCertificate;
}

// The TLS hash number of a ServerKeyExchange signature, as a CryptHash::Id; only the hashes the
// client offered in its signature algorithms.
int32_t KeyExchangeHashOf(uint8_t number) {
    // A result of 0 means the hash is refused, and the caller ends the handshake on it.
    switch (number) {
    case 4: return CryptHash::kSha256;
    case 2: return SignatureKindAllowed(kOidSha1WithRsa) ? CryptHash::kSha1 : 0;
    default: return 0;
    }
}

// The server's ephemeral key of an ECDHE suite: a named group this side offered, a public value
// of that group's size, and the leaf's RSA signature over both randoms and the parameters.
void ReceiveServerKeyExchange(Connection* connection, const uint8_t* body, int32_t length) {
    SecureState* secure = connection->mSecure;
    constexpr uint8_t kNamedCurve = 3;
    // Curve type (1), group (2) and key length (1) come before the key; hash, signature kind and
    // signature length (2) follow it. The first test makes body[3] readable for the second. With a
    // 32-byte key the least length is 4 + 32 + 4 = 40.
    if (length < 4 || 4 + body[3] + 4 > length) {
        FailWithAlert(connection, kAlertDecodeError, kFailHandshake);
        return;
    }
    const auto group = static_cast<uint16_t>(ReadBig16(body + 1));
    const int32_t publicLength = body[3];
    if (body[0] != kNamedCurve || (group != Ecdh::kX25519 && group != Ecdh::kP256) ||
        publicLength != Ecdh::PublicSize(group)) {
        FailWithAlert(connection, kAlertIllegalParameter, kFailHandshake);
        return;
    }
    const int32_t paramsLength = 4 + publicLength;
    const uint8_t* signature = body + paramsLength + 4;
    const auto signatureLength = static_cast<int32_t>(ReadBig16(body + paramsLength + 2));
    // The signature must end exactly where the message does. A 32-byte key and a 256-byte
    // signature make 36 + 4 + 256 = 296.
    if (paramsLength + 4 + signatureLength != length) {
        FailWithAlert(connection, kAlertDecodeError, kFailHandshake);
        return;
    }
    const int32_t hashId = KeyExchangeHashOf(body[paramsLength]);
    const Certificate& leaf = secure->mLeaf;
    // The signature can only be checked against an RSA leaf that has already been received.
    if (hashId == 0 || body[paramsLength + 1] != kSignatureRsa || !secure->mHaveLeaf || leaf.mKeyKind != kOidRsa) {
        FailWithAlert(connection, kAlertIllegalParameter, kFailHandshake);
        return;
    }
    const CryptHash::Row* row = CryptHash::Get(hashId);
    CryptHash::Context context;
    row->mInit(&context, row->mDigestSize);
    // The order is fixed by TLS: client random, server random, then the parameters as received.
    // The randoms tie the signature to this handshake, so one recorded from another does not
    // verify.
    row->mUpdate(&context, secure->mClientRandom, kRandomSize);
    row->mUpdate(&context, secure->mServerRandom, kRandomSize);
    row->mUpdate(&context, body, paramsLength);
    uint8_t digest[CryptHash::kMaxDigestSize];
    row->mFinal(&context, digest, row->mDigestSize);
    if (VerifyDigestSignature(&connection->mVerify, hashId, digest, signature, signatureLength, leaf.mModulus,
                              leaf.mModulusLength, leaf.mExponent, leaf.mExponentLength) != 0) {
        FailWithAlert(connection, kAlertDecryptError, kFailHandshake);
        return;
    }
    // The server's key is stored only once its signature has been verified. The flag set with it
    // lets ServerHelloDone through for an ECDHE suite and makes a second key exchange message an
    // error.
    secure->mServerGroup = group;
    std::memcpy(secure->mServerPublic, body + 4, static_cast<size_t>(publicLength));
    secure->mServerPublicLength = publicLength;
    secure->mHaveServerKeyExchange = true;
}

void ReceiveCertificateRequest(Connection* connection, const uint8_t* body, int32_t length) {
    SecureState* secure = connection->mSecure;
    if (length < 1 || 1 + body[0] > length) {
        FailWithAlert(connection, kAlertDecodeError, kFailHandshake);
        return;
    }
    const int32_t typeCount = body[0];
    // The server must accept RSA signing certificates. An empty type list finds nothing and fails
    // the same way.
    if (std::memchr(body + 1, kCertificateTypeRsaSign, static_cast<size_t>(typeCount)) == nullptr) {
        FailWithAlert(connection, kAlertDecodeError, kFailHandshake);
        return;
    }
    // Earlier versions have no list of signature algorithms in this message, so mVerifyHash is
    // left as it was.
    if (secure->mVersion >= kTls12) {
        const int32_t at = 1 + typeCount;
        const int32_t listLength = at + 2 <= length ? static_cast<int32_t>(ReadBig16(body + at)) : -1;
        if (listLength < 0 || listLength > length - at - 2) {
            FailWithAlert(connection, kAlertDecodeError, kFailHandshake);
            return;
        }
        // The first pair in the server's order that this side can sign with.
        secure->mVerifyHash = 0;
        // Each pair is a hash byte, then a signature byte. For 4,3,4,1,2,1 the first pair is
        // passed over because 3 is not RSA, the second picks SHA-256, and the loop stops there. An
        // odd last byte is ignored.
        for (int32_t i = 0; i + 1 < listLength && secure->mVerifyHash == 0; i += 2) {
            if (body[at + 2 + i + 1] != kSignatureRsa) continue;
            switch (body[at + 2 + i]) {
            case 4: secure->mVerifyHash = CryptHash::kSha256; break;
            case 2: secure->mVerifyHash = CryptHash::kSha1; break;
            case 1:
                if (SignatureKindAllowed(kOidMd5WithRsa)) secure->mVerifyHash = CryptHash::kMd5;
                break;
            default: break;
            }
        }
        if (secure->mVerifyHash == 0) {
            FailWithAlert(connection, kAlertDecodeError, kFailHandshake);
            return;
        }
    }
    // Remembered until ServerHelloDone, where it sends the connection to kStateSendCertificate
    // before the key exchange.
    connection->mClientCertificateRequested = true;
}

void ReceiveFinished(Connection* connection, const uint8_t* message, int32_t length) {
    SecureState* secure = connection->mSecure;
    // An SSLv3 Finished is the longest, an MD5 and a SHA-1 digest, 16 + 20 = 36 bytes; the TLS one
    // is 12.
    uint8_t expected[36];
    const int32_t expectedLength = ComputeFinished(expected, secure, "server finished", "SRVR");
    // The expected value covers the messages before this one, so it must be computed before this
    // message is hashed. The message is still added, because in a resumed handshake the client's
    // own Finished covers it.
    HashHandshake(secure, message, length);
    const int32_t bodyLength = length - kHandshakeHeaderSize;
    // The length is compared first, so the comparison cannot read past the end of a short message.
    if (bodyLength != expectedLength || !CryptMem::Equal(expected, message + kHandshakeHeaderSize, expectedLength)) {
        FailWithAlert(connection, kAlertDecryptError, kFailHandshake);
        return;
    }
    // A session whose server was never checked must not be resumed by anyone later.
    if (!connection->mSkipCertificateChecks) {
        StoreSession(connection->mHost, NetAddr::GetPort(reinterpret_cast<const sockaddr*>(&connection->mPeer)),
                     secure->mSessionId, secure->mMasterSecret);
    }
    // In a resumed handshake the server finishes first and this side still owes its
    // ChangeCipherSpec and Finished. In a full one they have already gone out.
    connection->mState = secure->mResumed ? kStateSendChangeCipherSpec : kStateSecure;
}

// One message of the server's first flight, in state 21.
void ReceiveFlightMessage(Connection* connection, const uint8_t* message, int32_t length) {
    SecureState* secure = connection->mSecure;
    const uint8_t type = message[0];
    const uint8_t* body = message + kHandshakeHeaderSize;
    const int32_t bodyLength = length - kHandshakeHeaderSize;
    const ServerFlightStep step = secure->mFlightStep;
    // The whole message, header included, enters the handshake hash that the Finished messages are
    // checked against. It must be added once and in order of arrival.
    HashHandshake(secure, message, length);
    switch (type) {
    case kHandshakeServerHello:
        // A break anywhere in this switch leads to the decode error at the end, which is how a
        // message out of order is refused.
        if (step != kExpectServerHello) break;
        ReceiveServerHello(connection, body, bodyLength);
        return;
    case kHandshakeCertificate:
        if (step != kExpectCertificate) break;
        ReceiveCertificate(connection, body, bodyLength);
        return;
    case kHandshakeServerKeyExchange:
        // Key exchange, certificate request and ServerHelloDone share one step: the first two are
        // optional as far as the step goes, and only ServerHelloDone leaves the state.
        if (step != kExpectServerHelloDone) break;
        if (secure->mSuite->mKeyExchange == kKeyExchangeEcdhe) {
            if (secure->mHaveServerKeyExchange) break;  // one only
            ReceiveServerKeyExchange(connection, body, bodyLength);
            return;
        }
        // RSA key exchange has no use for it.
        if (bodyLength < 1 || body[0] != 1) Fail(connection, kFailHandshake);
        return;
    case kHandshakeCertificateRequest:
        if (step != kExpectServerHelloDone) break;
        ReceiveCertificateRequest(connection, body, bodyLength);
        return;
    case kHandshakeServerHelloDone:
        if (step != kExpectServerHelloDone) break;
        // An ECDHE suite cannot go on without the server's key.
        if (secure->mSuite->mKeyExchange == kKeyExchangeEcdhe && !secure->mHaveServerKeyExchange) {
            FailWithAlert(connection, kAlertUnexpectedMessage, kFailHandshake);
            return;
        }
        connection->mState = connection->mClientCertificateRequested ? kStateSendCertificate : kStateSendKeyExchange;
        return;
    default: break;
    }
    FailWithAlert(connection, kAlertDecodeError, kFailHandshake);
}

// The handshake messages of a record, from where an earlier pass stopped.
void ReceiveHandshakeRecord(Connection* connection, const uint8_t* data, int32_t length) {
    SecureState* secure = connection->mSecure;
    if (connection->mState == kStateSecure) return;  // no renegotiation
    // One record may hold several messages. Starting at mRecvRead keeps messages handled before a
    // pause from being processed, and hashed, a second time.
    for (int32_t offset = secure->mRecvRead; offset < length;) {
        if (connection->mState == kStateFetchingCA) {
            // The rest of the record waits for the fetch.
            secure->mRecvRead = offset;
            return;
        }
        const bool expected = connection->mState == kStateAwaitServer || connection->mState == kStateAwaitFinished;
        if (!expected || length - offset < kHandshakeHeaderSize) {
            FailWithAlert(connection, kAlertDecodeError, GeneralFailure(connection));
            return;
        }
        const auto messageLength = static_cast<int32_t>(ReadBig24(data + offset + 1)) + kHandshakeHeaderSize;
        // A message continued in a later record is not put together; it fails here.
        if (messageLength > length - offset) {
            FailWithAlert(connection, kAlertDecodeError, GeneralFailure(connection));
            return;
        }
        const uint8_t* message = data + offset;
        offset += messageLength;
        if (connection->mState == kStateAwaitFinished) {
            if (message[0] != kHandshakeFinished) {
                FailWithAlert(connection, kAlertDecodeError, kFailHandshake);
                return;
            }
            ReceiveFinished(connection, message, messageLength);
        } else {
            ReceiveFlightMessage(connection, message, messageLength);
        }
        // A handler reports failure through the state alone, so it is checked after each message
        // and the rest of the record is then left unread.
        if (IsFailure(connection->mState)) return;
    }
    // The certificate was the record's last message, so the loop ended without saving its place.
    // Storing the full length makes the next pass find nothing left and go on to release the
    // record.
    if (connection->mState == kStateFetchingCA) secure->mRecvRead = length;
}

} // namespace

// Hands one received record to the handler for its content type, then releases the buffer, after a
// failure too. The exception is a pause for an issuer's certificate: the record stays, and a later
// call on the same record continues from mRecvRead.
void ProcessRecord(Connection* connection) {
    SecureState* secure = connection->mSecure;
    const uint8_t type = secure->mRecvBuffer[0];
    const uint8_t* data = secure->mRecvBuffer + secure->mRecvDataStart;
    const int32_t length = secure->mRecvDataEnd - secure->mRecvDataStart;
    switch (type) {
    case kContentAlert: ReceiveAlert(connection, data, length); break;
    case kContentChangeCipherSpec: ReceiveChangeCipherSpec(connection, data, length); break;
    case kContentHandshake:
        ReceiveHandshakeRecord(connection, data, length);
        // A record whose certificate waits for its issuer's fetch is kept for the rest.
        if (connection->mState == kStateFetchingCA) return;
        break;
    default:
        // Application data before the server has finished its handshake.
        FailWithAlert(connection, kAlertDecodeError, GeneralFailure(connection));
        break;
    }
    ReleaseRecord(secure);
}

} // namespace Zazi::Net::ProtoTls
