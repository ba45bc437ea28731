#pragma once
// The TLS client without a socket, for its fuzz target and the target's seeds: a connection set
// up by one byte of the input, and a driver that hands it a server's bytes the way Update does
// (what the client frames counts as written at once, what the server sent is read record by
// record). The handshake's own steps run unchanged.
#include "net/tls/ProtoTls.h"
#include "net/tls/ProtoTlsState.h"
#include "tests/support/NetCertificates.h"
#include "tests/support/NetTestKeys.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace TlsFlightDriver {

namespace ProtoTls = Zazi::Net::ProtoTls;

// The first input byte. With kEstablished set, the connection is already secure under fixed keys
// (both directions alike, so that the seeds are records the client itself framed): bits 0 to 2
// pick the suite, bits 3 and 4 the version. Otherwise it starts a handshake: bits 0 and 1 give
// the lowest version accepted, kClientCertificate configures a client certificate and key,
// kSkipChecks the test builds' skipping of certificate checks, and kEager hands over the
// server's bytes while the client is still sending its own flight (a server that does not wait
// its turn); without it they wait until the client reads.
enum : uint8_t {
    kClientCertificate = 0x04,
    kSkipChecks = 0x08,
    kEager = 0x10,
    kEstablished = 0x80,
};

inline uint8_t EstablishedConfig(int32_t suiteIndex, uint16_t version) {
    return static_cast<uint8_t>(kEstablished | (suiteIndex & 7) | ((version - ProtoTls::kSsl30) & 3) << 3);
}

// Both directions get the same keys, taken from a fixed pattern.
inline void UseFixedKeys(ProtoTls::Connection* connection, const ProtoTls::CipherSuite* suite, uint16_t version) {
    ProtoTls::SecureState* secure = connection->mSecure;
    secure->mSuite = suite;
    secure->mVersion = version;
    for (int32_t i = 0; i < ProtoTls::kKeyBlockSize; ++i) secure->mKeyBlock[i] = static_cast<uint8_t>(i * 11 + 5);
    uint8_t* block = secure->mKeyBlock;
    const auto mac = static_cast<size_t>(suite->mMacLength);
    const auto key = static_cast<size_t>(suite->mKeyLength);
    const auto iv = static_cast<size_t>(suite->mIvLength);
    std::memcpy(block + mac, block, mac);
    std::memcpy(block + 2 * mac + key, block + 2 * mac, key);
    std::memcpy(block + 2 * mac + 2 * key + iv, block + 2 * mac + 2 * key, iv);
    secure->mKeysDerived = true;
    ProtoTls::SetupCipher(secure, true);
    ProtoTls::SetupCipher(secure, false);
    secure->mSendProtected = true;
    secure->mRecvProtected = true;
}

// A connection to "localhost" as the configuration byte says, its secure state ready; null when
// memory runs out.
inline ProtoTls::Connection* MakeConnection(uint8_t config) {
    ProtoTls::Connection* connection = ProtoTls::Create();
    if (connection == nullptr) return nullptr;
    if (ProtoTls::Reset(connection, true) != 0) {
        ProtoTls::Destroy(connection);
        return nullptr;
    }
    std::strcpy(connection->mHost, "localhost");
    connection->mPeer.sin_port = htons(443);
    connection->mClosed = false;
    connection->mCipherMask = 0x3FF;
    if ((config & kEstablished) != 0) {
        UseFixedKeys(connection, &ProtoTls::kCipherSuites[config & 7], static_cast<uint16_t>(ProtoTls::kSsl30 + ((config >> 3) & 3)));
        connection->mState = ProtoTls::kStateSecure;
        return connection;
    }
    connection->mMinVersion = static_cast<uint16_t>(ProtoTls::kSsl30 + (config & 3));
    connection->mMaxVersion = ProtoTls::kTls12;
    connection->mSkipCertificateChecks = (config & kSkipChecks) != 0;
    if ((config & kClientCertificate) != 0) {
        static const std::string certificate = [] {
            NetCerts::CertSpec spec;
            spec.mSubject = NetCerts::NameSpec{"XX", "", "", "Vududa Test Players", {}, "player-7"};
            spec.mKey = NetTestKeys::kIntermediateKey;
            return NetCerts::PemBody(NetCerts::Pem(NetCerts::MakeCertificate(spec)));
        }();
        static const std::string key = NetCerts::PemBody(NetTestKeys::kIntermediateKey);
        ProtoTls::Control(connection, Zazi::Net::FourCc("scrt"), static_cast<int32_t>(certificate.size()), 0,
                          const_cast<char*>(certificate.data()));
        ProtoTls::Control(connection, Zazi::Net::FourCc("skey"), static_cast<int32_t>(key.size()), 0, const_cast<char*>(key.data()));
    }
    connection->mState = ProtoTls::kStateSendHello;
    return connection;
}

// The handshake's send steps, the server's bytes record by record, and a consumer that reads
// the application data, until the connection has failed or waits for bytes that are not there.
// Returns the bytes of the input taken.
inline size_t Drive(ProtoTls::Connection* connection, uint8_t config, const uint8_t* data, size_t size) {
    ProtoTls::SecureState* secure = connection->mSecure;
    const bool eager = (config & (kEager | kEstablished)) != 0;
    size_t at = 0;
    // RSA steps move on without bytes; a bound keeps a state that never does from looping.
    for (int32_t pass = 0; pass < 100000; ++pass) {
        const int32_t state = connection->mState;
        if (!ProtoTls::IsHandshakeOrSecure(state)) break;
        bool moved = false;
        if (secure->mSendLength == 0) ProtoTls::SendHandshakeStep(connection);
        if (secure->mSendLength != 0) {
            secure->mSendLength = 0;
            secure->mSendWritten = 0;
            moved = true;
        }
        if (!ProtoTls::IsHandshakeOrSecure(connection->mState)) break;
        const int32_t now = connection->mState;
        const bool reading = eager || now == ProtoTls::kStateAwaitServer || now == ProtoTls::kStateAwaitChangeCipherSpec ||
                             now == ProtoTls::kStateAwaitFinished || now == ProtoTls::kStateSecure;
        if (reading && !secure->mRecvComplete && at < size) {
            const int32_t rest = size - at > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(size - at);
            const int32_t taken = ProtoTls::TakeRecordBytes(connection, data + at, rest);
            at += static_cast<size_t>(taken);
            moved = moved || taken > 0;
        }
        if (secure->mRecvComplete && ProtoTls::IsHandshakeOrSecure(connection->mState)) {
            ProtoTls::DispatchRecord(connection);
            if (secure->mRecvComplete && connection->mState == ProtoTls::kStateSecure) {
                uint8_t buffer[4096];
                while (ProtoTls::Recv(connection, buffer, sizeof(buffer)) > 0) {
                }
            }
            moved = moved || !secure->mRecvComplete;
        }
        const bool working = connection->mState != state || connection->mState == ProtoTls::kStateSendKeyExchange ||
                             connection->mState == ProtoTls::kStateSendCertificateVerify;
        if (!moved && !working) break;
    }
    return at;
}

} // namespace TlsFlightDriver
