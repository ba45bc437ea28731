// The connection's status and control selectors, and the alert texts.
#include "net/MurkMem.h"
#include "net/NetAddr.h"
#include "net/NetSocket.h"
#include "net/NetText.h"
#include "net/crypto/CryptMem.h"
#include "net/tls/ProtoTlsState.h"

#include <cstring>

namespace Zazi::Net::ProtoTls {
namespace {

// One alert number and its text. The texts are string literals, so a pointer taken from a row
// stays valid for the whole run and is not freed.
struct AlertRow {
    int32_t mDescription;
    const char* mText;
};

// Searched from the top by AlertText, so the order of rows carries no meaning; a number without a
// row reads as "unknown".
constexpr AlertRow kAlertRows[] = {
    {0, "close notify"},           {10, "unexpected message"},      {20, "bad record mac"},
    {21, "decryption failed"},     {22, "record overflow"},         {30, "decompression failure"},
    {40, "handshake failure"},     {41, "no certificate"},          {42, "bad certificate"},
    {43, "unsupported certificate"}, {44, "certificate revoked"},   {45, "certificate expired"},
    {46, "certificate unknown"},   {47, "illegal parameter"},       {48, "unknown ca"},
    {49, "access denied"},         {50, "decode error"},            {51, "decrypt error"},
    {60, "export restriction"},    {70, "protocol version"},        {71, "insufficient security"},
    {80, "internal error"},        {90, "user cancelled"},          {100, "no renegotiation"},
    {110, "unsupported extension"}, {111, "certificate unobtainable"}, {112, "unrecognized name"},
    {113, "bad certificate status"}, {114, "bad certificate hash"}, {115, "unknown psk identify"},
    {120, "no application protocol"},
};

struct FailureRow {
    int32_t mState;
    int32_t mCode;
};

// Turns a failure state into the negative number that "fail" returns and "hres" wraps.
// kFailNoProtocols shares -32 with the fallback in FailureCode, so that number alone does not
// prove which of the two happened.
constexpr FailureRow kFailureRows[] = {
    {kFailNoProtocols, -32},  {kFailLookup, -1},          {kFailConnect, -10},       {kFailSsl2Record, -11},
    {kFailRecordVersion, -12}, {kFailVersionTooLow, -13}, {kFailVersionTooHigh, -14}, {kFailNoCipher, -15},
    {kFailNoCertificate, -23}, {kFailBadCertificate, -20}, {kFailHostMismatch, -21},  {kFailUnknownChain, -22},
    {kFailValidity, -24},     {kFailHandshake, -30},      {kFailEstablished, -31},   {kFailCAFetch, -25},
    {kFailWeakKey, -26},      {kFailWeakSignature, -27},  {kFailKeyUsage, -28},
};

// The facility tells equal numbers apart in an "hres" result: -10 under the socket facility is a
// socket error, while -10 under the other is kFailConnect.
constexpr uint32_t kResultFacilitySocket = 128;
constexpr uint32_t kResultFacilitySsl = 130;

int32_t FailureCode(int32_t state) {
    if (!IsFailure(state)) return 0;
    for (const FailureRow& row : kFailureRows) {
        if (row.mState == state) return row.mCode;
    }
    // A failure state without a row must still give a nonzero code, because "hres" takes 0 to mean
    // that nothing failed.
    return -32;
}

// Looks at the low byte only: 0x0301 gives 1 and so "TLSv1", and a low byte of 3 or more gives
// "TLSv1.2".
const char* VersionName(uint16_t version) {
    switch (version & 0xFF) {
    case 0: return "SSLv3";
    case 1: return "TLSv1";
    case 2: return "TLSv1.1";
    default: return "TLSv1.2";
    }
}

// A null buffer or a size of zero or less writes nothing, which lets a caller of Stat ask for the
// return value alone.
void CopyText(void* buffer, int32_t size, const char* text) {
    if (buffer != nullptr && size > 0) NetText::CopyZ(static_cast<char*>(buffer), text, size);
}

// Keeps a copy of the caller's text (the caller's memory may go before the connection does).
int32_t KeepText(Connection* connection, char** text, int32_t* length, const void* data, int32_t dataLength) {
    // The old text may be a private key, so it is wiped before its memory is given back. The wipe
    // needs the old length, plus one for the terminator, and therefore comes before the reset to
    // 0.
    if (*text != nullptr) {
        CryptMem::Wipe(*text, static_cast<size_t>(*length) + 1);
        MurkMemFree(*text, kMemTagSsl, connection->mGroup.mId, connection->mGroup.mUserData);
        *text = nullptr;
        *length = 0;
    }
    // Null data or a length of zero or less is a way to clear the text, and counts as success.
    if (data == nullptr || dataLength <= 0) return 0;
    auto* copy = static_cast<char*>(
        MurkMemAlloc(static_cast<size_t>(dataLength) + 1, kMemTagSsl, connection->mGroup.mId, connection->mGroup.mUserData));
    // By now the old text is gone, so a failed allocation leaves a null pointer with length 0, not
    // the earlier value.
    if (copy == nullptr) return -1;
    std::memcpy(copy, data, static_cast<size_t>(dataLength));
    copy[dataLength] = '\0';
    *text = copy;
    *length = dataLength;
    return 0;
}

// "name,name,...": up to four names of at most 255 characters; a leading comma is skipped and
// an empty name ends the list.
void KeepProtocols(Connection* connection, const char* text) {
    // A new list replaces the old one. For ",h2,http/1.1" the first comma is skipped, "h2" adds 2
    // + 1 and "http/1.1" adds 8 + 1, leaving a count of 2 and a list length of 12. Length plus one
    // is what a name takes in an ALPN list, where a length byte precedes it.
    connection->mProtocolCount = 0;
    connection->mProtocolListLength = 0;
    if (*text == ',') ++text;
    while (connection->mProtocolCount < kMaxProtocols && *text != '\0' && *text != ',') {
        char* name = connection->mProtocols[connection->mProtocolCount];
        int32_t length = 0;
        for (; *text != '\0' && *text != ','; ++text) {
            // An overlong name is cut, not refused; the loop still runs on to its comma, so the
            // next name starts in the right place.
            if (length < kProtocolNameSize - 1) name[length++] = *text;
        }
        name[length] = '\0';
        connection->mProtocolListLength = static_cast<uint16_t>(connection->mProtocolListLength + length + 1);
        ++connection->mProtocolCount;
        if (*text == ',') ++text;
    }
}

} // namespace

const char* AlertText(int32_t description) {
    for (const AlertRow& row : kAlertRows) {
        if (row.mDescription == description) return row.mText;
    }
    return "unknown";
}

// Answers in three stages: selectors that work on any connection, then those that need a
// SecureState, then whatever the socket makes of the rest. On a connection without a SecureState,
// "ciph" or "vers" therefore goes on to the socket, and gives -1 if there is none.
int32_t Stat(Connection* connection, uint32_t selector, void* buffer, int32_t size) {
    if (connection == nullptr) return NetSocket::Info(nullptr, selector, 0, buffer, size);
    const SecureState* secure = connection->mSecure;
    switch (selector) {
    case FourCc("addr"):
        // The copy is optional: a missing or small buffer is left alone and the address is still
        // returned.
        if (buffer != nullptr && size >= static_cast<int32_t>(sizeof(connection->mPeer))) {
            std::memcpy(buffer, &connection->mPeer, sizeof(connection->mPeer));
        }
        return static_cast<int32_t>(NetAddr::GetAddress(reinterpret_cast<const sockaddr*>(&connection->mPeer)));
    case FourCc("alrt"): {
        if (buffer == nullptr || size != static_cast<int32_t>(sizeof(AlertInfo))) return -1;
        // Level 0 stands for no alert so far, and the buffer is left untouched. Otherwise the
        // result gives the direction: 1 for an alert received, 2 for one sent.
        if (connection->mAlertLevel == 0) return 0;
        AlertInfo info{connection->mAlertDescription, AlertText(connection->mAlertDescription)};
        std::memcpy(buffer, &info, sizeof(info));
        return connection->mAlertSent ? 2 : 1;
    }
    case FourCc("cert"):
        if (buffer == nullptr || size != static_cast<int32_t>(sizeof(FailingCertInfo))) return -1;
        std::memcpy(buffer, &connection->mVerify.mFailingCert, sizeof(FailingCertInfo));
        return 0;
    case FourCc("cfip"): return connection->mState == kStateFetchingCA ? 1 : 0;
    case FourCc("fail"): return FailureCode(connection->mState);
    case FourCc("hres"): {
        // Asking through "serr" covers both a live socket and the error saved from one that is
        // gone. A socket error below -1 takes precedence over the handshake failure; 0 and -1 do
        // not count as errors here.
        const int32_t socketError = Stat(connection, FourCc("serr"), nullptr, 0);
        if (socketError < -1) return static_cast<int32_t>(MakeResultCode(kResultFacilitySocket, static_cast<uint32_t>(socketError), true));
        const int32_t failure = FailureCode(connection->mState);
        if (failure != 0) return static_cast<int32_t>(MakeResultCode(kResultFacilitySsl, static_cast<uint32_t>(failure), true));
        return static_cast<int32_t>(MakeResultCode(kResultFacilitySsl, 0, false));
    }
    case FourCc("maxr"): return connection->mMaxReceiveRate;
    case FourCc("maxs"): return connection->mMaxSendRate;
    case FourCc("recv"):
        if (secure == nullptr) return 0;
        // Held at 0 when the received count has reached or passed the total: 500 against 200 gives
        // 300, 500 against 510 gives 0.
        return secure->mRecvTotal > secure->mRecvReceived ? secure->mRecvTotal - secure->mRecvReceived : 0;
    case FourCc("rsao"):
        return connection->mState == kStateSendKeyExchange || connection->mState == kStateSendCertificateVerify ? 1 : 0;
    case FourCc("send"): return secure != nullptr ? secure->mSendLength - secure->mSendWritten : 0;
    case FourCc("serr"):
        return connection->mSocket != nullptr ? NetSocket::Info(connection->mSocket, selector, 0, buffer, size)
                                              : connection->mSavedSocketError;
    case FourCc("sock"):
        if (buffer == nullptr || size != static_cast<int32_t>(sizeof(NetSocket*))) return -1;
        std::memcpy(buffer, &connection->mSocket, sizeof(NetSocket*));
        return 0;
    case FourCc("stat"):
        // Failure is tested first, since the next line relies on the numeric order of the states:
        // anything below kStateSecure is reported as 0, not ready yet.
        if (connection->mSocket == nullptr || IsFailure(connection->mState)) return -1;
        if (connection->mState < kStateSecure) return 0;
        return NetSocket::Info(connection->mSocket, selector, 0, buffer, size);
    default: break;
    }
    if (secure != nullptr) {
        switch (selector) {
        case FourCc("alpn"): CopyText(buffer, size, secure->mProtocol); return 0;
        case FourCc("ciph"):
            // The suite is null until a ServerHello has been accepted; until then the name is
            // empty and the result 0.
            CopyText(buffer, size, secure->mSuite != nullptr ? secure->mSuite->mName : "");
            return secure->mSuite != nullptr ? secure->mSuite->mMaskBit : 0;
        case FourCc("htim"): return connection->mVerify.mRsaTimeMs;
        case FourCc("resu"): return secure->mResumed ? 1 : 0;
        case FourCc("vers"): CopyText(buffer, size, VersionName(secure->mVersion)); return secure->mVersion;
        default: break;
        }
    }
    return connection->mSocket != nullptr ? NetSocket::Info(connection->mSocket, selector, 0, buffer, size) : -1;
}

// Most settings are only stored in the connection. A selector not handled here goes to the socket,
// or gives -1 without one. The connection must not be null.
int32_t Control(Connection* connection, uint32_t selector, int32_t value, int32_t value2, void* data) {
    switch (selector) {
    case FourCc("alpn"):
        if (data == nullptr) return -1;
        KeepProtocols(connection, static_cast<const char*>(data));
        return 0;
    case FourCc("ciph"): connection->mCipherMask = static_cast<uint16_t>(value); return 0;
    case FourCc("extn"): connection->mExtensionMask = static_cast<uint8_t>(value); return 0;
    case FourCc("host"):
        NetText::CopyZ(connection->mHost, data != nullptr ? static_cast<const char*>(data) : "", sizeof(connection->mHost));
        return 0;
    case FourCc("maxr"):
    case FourCc("maxs"):
        (selector == FourCc("maxr") ? connection->mMaxReceiveRate : connection->mMaxSendRate) = value;
        // The rate is kept in the connection and also handed to the socket if one exists already.
        if (connection->mSocket != nullptr) NetSocket::Control(connection->mSocket, selector, value, nullptr, nullptr);
        return 0;
    case FourCc("radr"): connection->mReuseAddress = true; return 0;
    case FourCc("rbuf"): connection->mReceiveBufferSize = value; return 0;
    case FourCc("sbuf"): connection->mSendBufferSize = value; return 0;
    case FourCc("resu"): connection->mResumptionEnabled = value != 0; return 0;
    case FourCc("scrt"):
        KeepText(connection, &connection->mClientCertificate, &connection->mClientCertificateLength, data, value);
        return 0;
    case FourCc("skey"):
        KeepText(connection, &connection->mClientKey, &connection->mClientKeyLength, data, value);
        return 0;
    case FourCc("secu"):
        // The state is tested first, so PrepareSecureState does not run again on a connection that
        // has left kStatePlain. If it fails, the state stays plain.
        if (connection->mState != kStatePlain || !PrepareSecureState(connection)) return -1;
        connection->mState = kStateSendHello;
        return 0;
    case FourCc("skep"):
        connection->mKeepAliveValue = static_cast<uint8_t>(value);
        connection->mKeepAliveArgument = value2;
        return 0;
    case FourCc("spam"): connection->mDebugLevel = value; return 0;
    case FourCc("vers"):
        // Anything from 0x0304 up becomes kTls12, and a value below the minimum is raised to it:
        // with a minimum of 0x0301, 0x0300 gives 0x0301.
        connection->mMaxVersion = value >= 0x0304 ? kTls12
                                                  : static_cast<uint16_t>(value > connection->mMinVersion ? value : connection->mMinVersion);
        return 0;
    case FourCc("vmin"):
        connection->mMinVersion = static_cast<uint16_t>(value < kSsl30 ? kSsl30 : value > kTls12 ? kTls12 : value);
        // Keeps the maximum from falling below the minimum: with a maximum of 0x0301, setting the
        // minimum to 0x0303 moves both to 0x0303.
        if (connection->mMaxVersion < connection->mMinVersion) connection->mMaxVersion = connection->mMinVersion;
        return 0;
    default: break;
    }
    return connection->mSocket != nullptr ? NetSocket::Control(connection->mSocket, selector, value, data, nullptr) : -1;
}

} // namespace Zazi::Net::ProtoTls
