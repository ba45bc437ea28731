// The client's side of the handshake: the message each state sends.
#include "net/MurkMem.h"
#include "net/NetAddr.h"
#include "net/NetText.h"
#include "net/crypto/Base64.h"
#include "net/crypto/CryptHash.h"
#include "net/crypto/CryptMem.h"
#include "net/crypto/ProtoTlsCertCheck.h"
#include "net/crypto/SecureRandom.h"
#include "net/tls/ProtoTlsState.h"

#include <cstring>

namespace Zazi::Net::ProtoTls {

// Builds and sends the messages the client contributes to the handshake. SendHandshakeStep picks
// the function for the connection's state; that function sends its message and sets the next
// state, or fails the connection. A full handshake goes from the hello to waiting for the server,
// then through an optional certificate, the key exchange, an optional signature, the change of
// cipher and Finished. The functions share the SecureState: the hello fills in the client random
// and the offer, the key exchange leaves the master secret there, and the cipher change derives
// the record keys, so the order cannot be altered.
const CipherSuite kCipherSuites[kCipherSuiteCount] = {
    {"TLS_RSA_WITH_AES_256_GCM_SHA384", 0x009D, kTls12, 32, kCipherKindGcm, 0, 0, 4, CryptHash::kSha384, kCipherAes256Gcm,
     kKeyExchangeRsa},
    {"TLS_RSA_WITH_AES_128_GCM_SHA256", 0x009C, kTls12, 16, kCipherKindGcm, 0, 0, 4, CryptHash::kSha256, kCipherAes128Gcm,
     kKeyExchangeRsa},
    {"TLS_RSA_WITH_AES_256_CBC_SHA256", 0x003D, kTls12, 32, kCipherKindCbc, 32, CryptHash::kSha256, 16, CryptHash::kSha256,
     kCipherAes256Sha256, kKeyExchangeRsa},
    {"TLS_RSA_WITH_AES_128_CBC_SHA256", 0x003C, kTls12, 16, kCipherKindCbc, 32, CryptHash::kSha256, 16, CryptHash::kSha256,
     kCipherAes128Sha256, kKeyExchangeRsa},
    {"TLS_RSA_WITH_AES_256_CBC_SHA", 0x0035, kSsl30, 32, kCipherKindCbc, 20, CryptHash::kSha1, 16, CryptHash::kSha256,
     kCipherAes256Sha, kKeyExchangeRsa},
    {"TLS_RSA_WITH_AES_128_CBC_SHA", 0x002F, kSsl30, 16, kCipherKindCbc, 20, CryptHash::kSha1, 16, CryptHash::kSha256,
     kCipherAes128Sha, kKeyExchangeRsa},
    {"TLS_RSA_WITH_RC4_128_SHA", 0x0005, kSsl30, 16, kCipherKindRc4, 20, CryptHash::kSha1, 0, CryptHash::kSha256,
     kCipherRc4Sha, kKeyExchangeRsa},
    {"TLS_RSA_WITH_RC4_128_MD5", 0x0004, kSsl30, 16, kCipherKindRc4, 16, CryptHash::kMd5, 0, CryptHash::kSha256,
     kCipherRc4Md5, kKeyExchangeRsa},
    // Kept behind the older rows so that a suite's place in the table stays what it was.
    {"TLS_ECDHE_RSA_WITH_AES_256_GCM_SHA384", 0xC030, kTls12, 32, kCipherKindGcm, 0, 0, 4, CryptHash::kSha384,
     kCipherEcdheAes256Gcm, kKeyExchangeEcdhe},
    {"TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256", 0xC02F, kTls12, 16, kCipherKindGcm, 0, 0, 4, CryptHash::kSha256,
     kCipherEcdheAes128Gcm, kKeyExchangeEcdhe},
};

// Searches the whole table, including suites this connection did not offer, so finding a row does
// not mean the choice is allowed; mOfferedSuites tells which were offered. Null for an unknown id.
// The pointer leads into the static table and stays valid.
const CipherSuite* FindCipherSuite(uint16_t id) {
    for (const CipherSuite& suite : kCipherSuites) {
        if (suite.mId == id) return &suite;
    }
    return nullptr;
}

namespace {

// Room for the ClientHello: up to four protocol names of 255 characters, the server name and
// the suites.
constexpr int32_t kHelloBodySize = 2048;
constexpr int32_t kSignatureAlgorithmRsa = 1;
// The TLS numbers of the hashes in signature-algorithm pairs.
constexpr uint8_t kTlsHashMd5 = 1;
constexpr uint8_t kTlsHashSha1 = 2;
constexpr uint8_t kTlsHashSha256 = 4;

// A handshake message of the type around the body, framed as one record.
int32_t SendHandshakeMessage(Connection* connection, uint8_t type, const uint8_t* body, int32_t length) {
    uint8_t header[kHandshakeHeaderSize];
    header[0] = type;
    WriteBig24(header + 1, static_cast<uint32_t>(length));
    return SendRecord(connection, kContentHandshake, header, sizeof(header), body, length);
}

// A host name that may go out as the server name: a name, never an address (the extension
// carries DNS names only, and servers refuse an empty one).
bool HostIsServerName(const char* host) {
    return host[0] != '\0' && std::strspn(host, "0123456789.") != std::strlen(host);
}

// Appends an extension when it fits; false when it does not.
bool PutExtension(uint8_t* body, int32_t* length, uint16_t type, const uint8_t* data, int32_t dataLength) {
    // The 4 bytes are the type and the length. On false nothing is written and the length stays,
    // so a hello without the extension is still well formed.
    if (*length + 4 + dataLength > kHelloBodySize) return false;
    WriteBig16(body + *length, type);
    WriteBig16(body + *length + 2, static_cast<uint32_t>(dataLength));
    std::memcpy(body + *length + 4, data, static_cast<size_t>(dataLength));
    *length += 4 + dataLength;
    return true;
}

// Starts a handshake from scratch: resets what an earlier one left in the secure state, builds the
// body front to back with some length fields patched in once known, and moves to
// kStateAwaitServer. It fails the connection without sending when random bytes cannot be had or no
// suite fits the settings.
void SendClientHello(Connection* connection) {
    SecureState* secure = connection->mSecure;
    connection->mVerify.mRsaTimeMs = 0;
    connection->mClientCertificateRequested = false;
    connection->mClientCertificateSent = false;
    secure->mVersion = connection->mMinVersion;
    secure->mOfferedVersion = connection->mMaxVersion;
    secure->mResumed = false;
    secure->mKeysDerived = false;
    secure->mHaveLeaf = false;
    secure->mSuite = nullptr;
    secure->mFlightStep = kExpectServerHello;

    const auto now = static_cast<uint32_t>(NetText::TimeNow());
    // The first four bytes are the low 32 bits of the time, high byte first; the rest come from
    // the secure generator, and the handshake does not go on without them.
    secure->mClientRandom[0] = static_cast<uint8_t>(now >> 24);
    secure->mClientRandom[1] = static_cast<uint8_t>(now >> 16);
    secure->mClientRandom[2] = static_cast<uint8_t>(now >> 8);
    secure->mClientRandom[3] = static_cast<uint8_t>(now);
    if (SecureRandom::Get(secure->mClientRandom + 4, kRandomSize - 4) != 0) {
        Fail(connection, kFailHandshake);
        return;
    }

    std::memset(secure->mSessionId, 0, sizeof(secure->mSessionId));
    CryptMem::Wipe(secure->mMasterSecret, sizeof(secure->mMasterSecret));
    const uint16_t port = NetAddr::GetPort(reinterpret_cast<const sockaddr*>(&connection->mPeer));
    // A hit fills both the id and the master secret. The secret has to be on hand already, because
    // a resumed handshake has no key exchange to derive it from.
    secure->mOfferedSession = connection->mResumptionEnabled &&
                              LookupSession(connection->mHost, port, secure->mSessionId, secure->mMasterSecret);
    if (!secure->mOfferedSession) {
        std::memset(secure->mSessionId, 0, sizeof(secure->mSessionId));
        CryptMem::Wipe(secure->mMasterSecret, sizeof(secure->mMasterSecret));
    }

    uint8_t body[kHelloBodySize];
    int32_t length = 0;
    WriteBig16(body, secure->mOfferedVersion);
    std::memcpy(body + 2, secure->mClientRandom, kRandomSize);
    length = 2 + kRandomSize;
    body[length++] = static_cast<uint8_t>(secure->mOfferedSession ? kSessionIdSize : 0);
    if (secure->mOfferedSession) {
        std::memcpy(body + length, secure->mSessionId, kSessionIdSize);
        length += kSessionIdSize;
    }
    // Remembers where the list's byte count goes; it is written after the loop. With the default
    // mask and TLS 1.2 as the highest version, eight suites give 16; with TLS 1.1 only the two
    // AES-CBC suites with SHA-1 remain and it is 4.
    const int32_t suitesAt = length;
    length += 2;
    secure->mOfferedSuites = 0;
    secure->mHaveServerKeyExchange = false;
    // Forward-secret key exchange first, then RSA.
    bool offersEcdhe = false;
    for (const uint8_t exchange : {kKeyExchangeEcdhe, kKeyExchangeRsa}) {
        // Table order decides preference within each key exchange, so with the default mask and
        // TLS 1.2 the offer starts 0xC030, 0xC02F, 0x009D, 0x009C. Moving a row changes the
        // preference that servers are told.
        for (const CipherSuite& suite : kCipherSuites) {
            if (suite.mKeyExchange != exchange || (connection->mCipherMask & suite.mMaskBit) == 0 ||
                suite.mMinVersion > secure->mOfferedVersion) {
                continue;
            }
            WriteBig16(body + length, suite.mId);
            length += 2;
            secure->mOfferedSuites |= suite.mMaskBit;
            offersEcdhe = offersEcdhe || exchange == kKeyExchangeEcdhe;
        }
    }
    if (secure->mOfferedSuites == 0) {
        // A hello without a suite could only be refused.
        Fail(connection, kFailNoCipher);
        return;
    }
    WriteBig16(body + suitesAt, static_cast<uint32_t>(length - suitesAt - 2));
    body[length++] = 1;  // one compression method: none
    body[length++] = 0;

    const int32_t extensionsAt = length;
    length += 2;
    const int32_t firstExtension = length;
    uint8_t data[kProtocolNameSize * kMaxProtocols + 2];
    if ((connection->mExtensionMask & kExtensionServerName) != 0 && HostIsServerName(connection->mHost)) {
        const auto nameLength = static_cast<int32_t>(std::strlen(connection->mHost));
        // For an 11-character name the three counts are 14 for the list (type byte, two length
        // bytes, name), 11 for the name and 16 for the extension's data.
        WriteBig16(data, static_cast<uint32_t>(nameLength + 3));
        data[2] = 0;  // a host name
        WriteBig16(data + 3, static_cast<uint32_t>(nameLength));
        std::memcpy(data + 5, connection->mHost, static_cast<size_t>(nameLength));
        PutExtension(body, &length, kExtensionTypeServerName, data, nameLength + 5);
    }
    if ((connection->mExtensionMask & kExtensionSignatureAlgorithms) != 0) {
        // SHA-256 with RSA; SHA-1 and MD5 only where such signatures are allowed.
        int32_t pairs = 0;
        uint8_t* list = data + 2;
        // The same test as for certificates in ReceiveCertificate, so that the hello does not
        // invite a signature the walk would refuse. SHA-256 has no condition, which keeps the list
        // from being empty; alone it gives the data bytes 00 02 04 01.
        for (const uint8_t hash : {kTlsHashSha256, kTlsHashSha1, kTlsHashMd5}) {
            if (hash == kTlsHashMd5 && !SignatureKindAllowed(kOidMd5WithRsa)) continue;
            if (hash == kTlsHashSha1 && !SignatureKindAllowed(kOidSha1WithRsa)) continue;
            list[pairs * 2] = hash;
            list[pairs * 2 + 1] = kSignatureAlgorithmRsa;
            ++pairs;
        }
        WriteBig16(data, static_cast<uint32_t>(pairs * 2));
        PutExtension(body, &length, kExtensionTypeSignatureAlgorithms, data, 2 + pairs * 2);
    }
    if (offersEcdhe) {
        // The groups the ECDHE suites may use, and the one point format the client reads.
        const uint8_t groups[] = {0x00, 0x04, 0x00, Ecdh::kX25519, 0x00, Ecdh::kP256};
        PutExtension(body, &length, kExtensionTypeSupportedGroups, groups, sizeof(groups));
        const uint8_t formats[] = {0x01, 0x00};
        PutExtension(body, &length, kExtensionTypeEcPointFormats, formats, sizeof(formats));
    }
    if ((connection->mExtensionMask & kExtensionProtocols) != 0 && connection->mProtocolCount > 0) {
        int32_t listLength = 0;
        for (int32_t i = 0; i < connection->mProtocolCount; ++i) {
            // The cap keeps each entry, length byte included, within kProtocolNameSize, which is
            // what the size of data counts on. The names h2 and http/1.1 take 3 and 9 bytes, so
            // the list count is 12 and the extension's data 14.
            const auto nameLength = static_cast<int32_t>(strnlen(connection->mProtocols[i], kProtocolNameSize - 1));
            data[2 + listLength] = static_cast<uint8_t>(nameLength);
            std::memcpy(data + 3 + listLength, connection->mProtocols[i], static_cast<size_t>(nameLength));
            listLength += nameLength + 1;
        }
        WriteBig16(data, static_cast<uint32_t>(listLength));
        PutExtension(body, &length, kExtensionTypeProtocols, data, 2 + listLength);
    }
    // Without extensions the reserved length field is dropped too, so the hello ends after the
    // compression methods.
    if (length == firstExtension) {
        length = extensionsAt;
    } else {
        WriteBig16(body + extensionsAt, static_cast<uint32_t>(length - firstExtension));
    }

    if (SendHandshakeMessage(connection, kHandshakeClientHello, body, length) != 0) {
        Fail(connection, kFailHandshake);
        return;
    }
    connection->mState = kStateAwaitServer;
}

void SendClientCertificate(Connection* connection) {
    static_assert(kMaxClientCertificateSize + 6 + kSendOverhead <= kSendBufferSize);
    uint8_t body[6 + kMaxClientCertificateSize];
    int32_t certificateLength = 0;
    if (connection->mClientCertificate != nullptr) {
        const int32_t decoded =
            Base64::Decode(connection->mClientCertificate, connection->mClientCertificateLength, nullptr, 0);
        if (decoded > 0 && decoded <= kMaxClientCertificateSize) {
            certificateLength = Base64::Decode(connection->mClientCertificate, connection->mClientCertificateLength,
                                               body + 6, kMaxClientCertificateSize);
        }
    }
    // With no usable certificate the message still goes out, as an empty list of three zero bytes,
    // because a server that asked expects an answer. A certificate of 100 bytes gives a list count
    // of 103 and a body of 106.
    int32_t length = 3;
    if (certificateLength > 0) {
        WriteBig24(body + 3, static_cast<uint32_t>(certificateLength));
        length += 3 + certificateLength;
    }
    WriteBig24(body, static_cast<uint32_t>(length - 3));
    // Decides after the key exchange whether a signature follows: with an empty list there is no
    // key to prove.
    connection->mClientCertificateSent = certificateLength > 0;
    if (SendHandshakeMessage(connection, kHandshakeCertificate, body, length) != 0) {
        Fail(connection, kFailHandshake);
        return;
    }
    connection->mState = kStateSendKeyExchange;
}

// The ECDHE key exchange: a fresh key pair of the server's group, the shared secret as the
// premaster secret, and this side's public value to the server.
void SendEcdheKeyExchange(Connection* connection) {
    SecureState* secure = connection->mSecure;
    uint8_t body[1 + Ecdh::kMaxPublicSize];
    uint8_t premaster[Ecdh::kSecretSize];
    const int32_t publicSize = Ecdh::PublicSize(secure->mServerGroup);
    // The server's public value must have arrived, its group must have a size and the exchange
    // must accept the value; otherwise the connection ends here. Writing at body + 1 leaves room
    // for the length byte.
    if (!secure->mHaveServerKeyExchange || publicSize < 0 ||
        Ecdh::Exchange(secure->mServerGroup, secure->mServerPublic, secure->mServerPublicLength, body + 1, premaster) != 0) {
        CryptMem::Wipe(premaster, sizeof(premaster));
        FailWithAlert(connection, kAlertIllegalParameter, kFailHandshake);
        return;
    }
    DeriveMasterSecret(secure, premaster, sizeof(premaster));
    CryptMem::Wipe(premaster, sizeof(premaster));
    body[0] = static_cast<uint8_t>(publicSize);
    if (SendHandshakeMessage(connection, kHandshakeClientKeyExchange, body, 1 + publicSize) != 0) {
        Fail(connection, kFailHandshake);
        return;
    }
    connection->mState = connection->mClientCertificateSent ? kStateSendCertificateVerify : kStateSendChangeCipherSpec;
}

void SendClientKeyExchange(Connection* connection) {
    SecureState* secure = connection->mSecure;
    if (secure->mSuite != nullptr && secure->mSuite->mKeyExchange == kKeyExchangeEcdhe) {
        SendEcdheKeyExchange(connection);
        return;
    }
    // The setup runs once per key exchange. If the exponentiation below answers nonzero, the flag
    // keeps the padded block and the premaster secret for the next call, which then goes straight
    // to it.
    if (!secure->mRsaInProgress) {
        const Certificate& leaf = secure->mLeaf;
        // Repeats the key tests of the certificate walk, since with mSkipCertificateChecks the
        // walk returns before running them.
        bool usable = secure->mHaveLeaf && leaf.mKeyKind == kOidRsa &&
                      KeyStrengthAllowed(leaf.mModulus, leaf.mModulusLength) &&
                      SecureRandom::Get(secure->mPreMasterSecret, kMasterSecretSize) == 0;
        // The first two bytes are the version offered, not the one agreed on: the server can
        // compare them with the hello and so notice one that was altered to a lower version.
        WriteBig16(secure->mPreMasterSecret, secure->mOfferedVersion);
        usable = usable && Rsa::Init(&secure->mRsa, leaf.mModulus, leaf.mModulusLength, leaf.mExponent, leaf.mExponentLength) == 0 &&
                 Rsa::PadType2(&secure->mRsa, secure->mPreMasterSecret, kMasterSecretSize) == 0;
        if (!usable) {
            CryptMem::Wipe(secure->mPreMasterSecret, kMasterSecretSize);
            FailWithAlert(connection, kAlertInternalError, kFailHandshake);
            return;
        }
        secure->mRsaInProgress = true;
    }
    // At once on libcrypto, with the server's public exponent as libcrypto's own encryption
    // does it; the whole operation takes well under a frame.
    if (Rsa::Exponentiate(&secure->mRsa, 0) != 0) return;
    secure->mRsaInProgress = false;
    connection->mVerify.mRsaTimeMs += secure->mRsa.mElapsedMs;
    DeriveKeys(secure, secure->mMasterSecret, kMasterSecretSize, secure->mPreMasterSecret, secure->mClientRandom,
               secure->mServerRandom, "master secret", secure->mVersion);
    CryptMem::Wipe(secure->mPreMasterSecret, kMasterSecretSize);
    const int32_t blockLength = secure->mRsa.mModulusLength;
    uint8_t body[2 + Rsa::kMaxModulusSize];
    int32_t length = 0;
    // SSL 3.0 sends the encrypted block bare; TLS puts a two-byte length before it. A 2048-bit key
    // gives a body of 256 bytes in the first case and 258 in the second.
    if (secure->mVersion != kSsl30) {
        WriteBig16(body, static_cast<uint32_t>(blockLength));
        length = 2;
    }
    std::memcpy(body + length, secure->mRsa.mBlock, static_cast<size_t>(blockLength));
    length += blockLength;
    if (SendHandshakeMessage(connection, kHandshakeClientKeyExchange, body, length) != 0) {
        Fail(connection, kFailHandshake);
        return;
    }
    connection->mState = connection->mClientCertificateSent ? kStateSendCertificateVerify : kStateSendChangeCipherSpec;
}

// The value the client's key signs: a DigestInfo of the requested hash of the messages so far
// (TLS 1.2), or their MD5 and SHA-1 hashes side by side.
int32_t CertificateVerifyValue(const SecureState* secure, uint8_t* out, int32_t outSize) {
    if (secure->mVersion >= kTls12) {
        uint8_t digest[32];
        int32_t hash = secure->mVerifyHash;
        if (hash == CryptHash::kMd5) {
            // Finishing works on a copy, since the running hash must go on to cover the later
            // messages for Finished.
            Md5::Context copy = secure->mHashMd5;
            Md5::Final(&copy, digest, Md5::kDigestSize);
        } else if (hash == CryptHash::kSha1) {
            Sha1::Context copy = secure->mHashSha1;
            Sha1::Final(&copy, digest, Sha1::kDigestSize);
        } else {
            // A request for neither MD5 nor SHA-1 is signed with SHA-256. TlsHashNumber has the
            // same default, so the number sent matches the hash used; the two must change
            // together.
            hash = CryptHash::kSha256;
            Sha2::Context copy = secure->mHashSha256;
            Sha2::Final(&copy, digest, 32);
        }
        return EncodeDigestInfo(hash, digest, out, outSize);
    }
    // 16 bytes of MD5 and 20 of SHA-1 make 36, with no DigestInfo around them.
    if (outSize < Md5::kDigestSize + Sha1::kDigestSize) return -1;
    Md5::Context md5 = secure->mHashMd5;
    Md5::Final(&md5, out, Md5::kDigestSize);
    Sha1::Context sha = secure->mHashSha1;
    Sha1::Final(&sha, out + Md5::kDigestSize, Sha1::kDigestSize);
    return Md5::kDigestSize + Sha1::kDigestSize;
}

uint8_t TlsHashNumber(int32_t hash) {
    switch (hash) {
    case CryptHash::kMd5: return kTlsHashMd5;
    case CryptHash::kSha1: return kTlsHashSha1;
    default: return kTlsHashSha256;
    }
}

void SendCertificateVerify(Connection* connection) {
    SecureState* secure = connection->mSecure;
    if (!secure->mRsaInProgress) {
        uint8_t value[128];
        const int32_t valueLength = CertificateVerifyValue(secure, value, sizeof(value));
        // The key is parsed for this step alone and wiped with its record.
        auto* key = MurkNew<PrivateKey>(kMemTagSsl, connection->mGroup);
        const bool usable = key != nullptr && valueLength > 0 && connection->mClientKey != nullptr &&
                            ParsePrivateKey(connection->mClientKey, connection->mClientKeyLength, key) > 0 &&
                            Rsa::Init(&secure->mRsa, key->mModulus.mData, key->mModulus.mLength, key->mPrivateExponent.mData,
                                      key->mPrivateExponent.mLength, key->Factors()) == 0 &&
                            Rsa::PadType1(&secure->mRsa, value, valueLength) == 0;
        MurkDelete(key, kMemTagSsl, connection->mGroup);
        if (!usable) {
            // A setup that failed midway may have left parts of the private key in the RSA state,
            // so all of it is wiped.
            CryptMem::Wipe(&secure->mRsa, sizeof(secure->mRsa));
            FailWithAlert(connection, kAlertInternalError, kFailHandshake);
            return;
        }
        secure->mRsaInProgress = true;
    }
    // The private key's operation at once on libcrypto's constant-time exponentiation (a few
    // milliseconds for 2048 bits): bit by bit, its timing would follow the key's bits.
    if (Rsa::Exponentiate(&secure->mRsa, 0) != 0) return;
    secure->mRsaInProgress = false;
    connection->mVerify.mRsaTimeMs += secure->mRsa.mElapsedMs;
    const int32_t signatureLength = secure->mRsa.mModulusLength;
    uint8_t body[4 + Rsa::kMaxModulusSize];
    int32_t length = 0;
    // TLS 1.2 names the hash and the signature algorithm before the signature; earlier versions
    // have no such field. With a 2048-bit key the body is 2 + 2 + 256 = 260 bytes, and 258 in TLS
    // 1.0 and 1.1.
    if (secure->mVersion >= kTls12) {
        body[length++] = TlsHashNumber(secure->mVerifyHash);
        body[length++] = kSignatureAlgorithmRsa;
    }
    if (secure->mVersion != kSsl30) {
        WriteBig16(body + length, static_cast<uint32_t>(signatureLength));
        length += 2;
    }
    std::memcpy(body + length, secure->mRsa.mBlock, static_cast<size_t>(signatureLength));
    length += signatureLength;
    // The private exponent and the key's factors stay in the RSA state until wiped here.
    CryptMem::Wipe(secure->mRsa.mExponent, sizeof(secure->mRsa.mExponent));
    CryptMem::Wipe(secure->mRsa.mFactors, sizeof(secure->mRsa.mFactors));
    // Keeps the wiped factors from being taken for usable ones by a later operation on this state.
    secure->mRsa.mHaveFactors = false;
    if (SendHandshakeMessage(connection, kHandshakeCertificateVerify, body, length) != 0) {
        Fail(connection, kFailHandshake);
        return;
    }
    connection->mState = kStateSendChangeCipherSpec;
}

void SendChangeCipherSpec(Connection* connection) {
    SecureState* secure = connection->mSecure;
    // The keys and the sending cipher have to be ready before Finished, the first record that uses
    // them. This record itself goes out before SendFinished sets mSendProtected.
    DeriveKeyBlock(secure);
    SetupCipher(secure, true);
    const uint8_t change = 1;
    if (SendRecord(connection, kContentChangeCipherSpec, nullptr, 0, &change, 1) != 0) {
        Fail(connection, kFailHandshake);
        return;
    }
    // Numbering restarts with the new keys, so Finished is protected as record 0, which is how the
    // server counts it; any other start would make its check fail.
    secure->mSendSequence = 0;
    connection->mState = kStateSendFinished;
}

void SendFinished(Connection* connection) {
    SecureState* secure = connection->mSecure;
    uint8_t verifyData[36];
    // Computed before sending, because the value covers the messages up to but not including this
    // one. The buffer's 36 bytes are the SSL 3.0 size (MD5 and SHA-1 together); TLS uses 12.
    const int32_t length = ComputeFinished(verifyData, secure, "client finished", "CLNT");
    secure->mSendProtected = true;
    if (SendHandshakeMessage(connection, kHandshakeFinished, verifyData, length) != 0) {
        Fail(connection, kFailHandshake);
        return;
    }
    // On resumption the server's Finished came first, so this one completes the handshake; in a
    // full handshake the server's is still to come.
    connection->mState = secure->mResumed ? kStateSecure : kStateAwaitChangeCipherSpec;
}

} // namespace

// Runs at most one step per call. States in which the client has nothing to send, such as waiting
// for the server, fall to the default and change nothing.
void SendHandshakeStep(Connection* connection) {
    switch (connection->mState) {
    case kStateSendHello: SendClientHello(connection); break;
    case kStateSendCertificate: SendClientCertificate(connection); break;
    case kStateSendKeyExchange: SendClientKeyExchange(connection); break;
    case kStateSendCertificateVerify: SendCertificateVerify(connection); break;
    case kStateSendChangeCipherSpec: SendChangeCipherSpec(connection); break;
    case kStateSendFinished: SendFinished(connection); break;
    default: break;
    }
}

} // namespace Zazi::Net::ProtoTls
