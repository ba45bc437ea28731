// The connection: its life, the steps of Update, sending and receiving application data, and
// the failure and alert paths every part of the client shares.
#include "net/tls/ProtoTls.h"

#include "net/MurkCert.h"
#include "net/MurkMem.h"
#include "net/NetAddr.h"
#include "net/NetSocket.h"
#include "net/NetText.h"
#include "net/crypto/CryptMem.h"
#include "net/tls/ProtoTlsState.h"

#include <sys/socket.h>

#include <cstring>
#include <new>

namespace Zazi::Net::ProtoTls {
namespace {

// A host lookup that has not answered in this time has failed.
constexpr uint32_t kLookupTimeoutMs = 30000;
// Passes of one Update: a peer that keeps sending cannot hold the caller for ever.
constexpr int32_t kMaxUpdatePasses = 64;

// The TLS version and cipher suite decide which digest covers the handshake, and neither is known
// when the first message is hashed. All four therefore run from the start; 32 and 48 are the
// digest sizes in bytes that select SHA-256 and SHA-384.
void InitHandshakeHashes(SecureState* secure) {
    Md5::Init(&secure->mHashMd5);
    Sha1::Init(&secure->mHashSha1);
    Sha2::Init(&secure->mHashSha256, 32);
    Sha2::Init(&secure->mHashSha384, 48);
}

// Takes no lock itself: Reset holds mLock around the call, so a pass on another thread cannot be
// using the block while it goes.
void FreeSecureState(Connection* connection) {
    if (connection->mSecure == nullptr) return;
    // The wipe has to come before the free, because the block holds the connection's secrets and
    // the allocator may hand the memory out again.
    CryptMem::Wipe(connection->mSecure, sizeof(SecureState));
    MurkMemFree(connection->mSecure, kMemTagSsl, connection->mGroup.mId, connection->mGroup.mUserData);
    connection->mSecure = nullptr;
}

// An id of 0 means that no fetch is open. Clearing both the id and the pointer makes a second call
// harmless, which matters because Disconnect and a later Reset both come through here.
void ReleaseFetch(Connection* connection) {
    if (connection->mFetchId != 0) MurkCert::ReleaseFetch(connection->mFetchId);
    connection->mFetchId = 0;
    MurkDelete(connection->mSavedCertificate, kMemTagSsl, connection->mGroup);
    connection->mSavedCertificate = nullptr;
}

void CloseSocket(Connection* connection) {
    if (connection->mSocket == nullptr) return;
    // The error can only be read while the socket still exists, so it is saved before Close. With
    // no socket the function has already returned, and the error saved earlier stays readable.
    connection->mSavedSocketError = NetSocket::Info(connection->mSocket, FourCc("serr"), 0, nullptr, 0);
    connection->mSocket->Close();
    connection->mSocket = nullptr;
}

void FreeText(Connection* connection, char** text, int32_t* length) {
    if (*text == nullptr) return;
    // The length does not count the terminator, hence the extra byte: a text of 10 characters has
    // 11 bytes wiped.
    CryptMem::Wipe(*text, static_cast<size_t>(*length) + 1);
    MurkMemFree(*text, kMemTagSsl, connection->mGroup.mId, connection->mGroup.mUserData);
    *text = nullptr;
    *length = 0;
}

// A socket read or write failed, or the peer closed.
void SocketFailed(Connection* connection, int32_t error) {
    connection->mClosed = true;
    SecureState* secure = connection->mSecure;
    // The peer closing between records of an established connection ends it without failure
    // (its close_notify, when sent, says whether that was meant); anywhere else it is one.
    const bool quietClose = error == kNetSocketClosed && connection->mState == kStateSecure && secure != nullptr &&
                            (secure->mRecvReceived == 0 || secure->mRecvComplete);
    // GeneralFailure reads the current state, so it must be evaluated before Fail overwrites that
    // state. After a quiet close the state stays kStateSecure, which lets Recv hand out a record
    // that is already complete before it reports the end.
    if (!quietClose) Fail(connection, GeneralFailure(connection));
}

// One pass of the handshake and record steps; true when it wrote or read any bytes.
bool SecurePass(Connection* connection) {
    SecureState* secure = connection->mSecure;
    // There is one send buffer. The next handshake message is built only when the previous record
    // has left completely, otherwise it would overwrite bytes still waiting for the socket.
    if (secure->mSendLength == 0) SendHandshakeStep(connection);
    bool moved = false;
    const int32_t written = WritePendingRecord(connection);
    if (written > 0) moved = true;
    if (written < 0) {
        SocketFailed(connection, written);
        return false;
    }
    // Building or writing a message can itself end in a failure state; reading on would then
    // process records for a connection that has already been given up.
    if (!IsHandshakeOrSecure(connection->mState)) return moved;
    const int32_t read = ReadRecord(connection);
    if (read > 0) moved = true;
    if (read < 0) {
        SocketFailed(connection, read);
        return false;
    }
    DispatchRecord(connection);
    return moved;
}

} // namespace

// Handles the one buffered record if it is complete. Application data left here keeps the receive
// buffer occupied until Recv has drained it, so a slow consumer holds back further records instead
// of losing any.
void DispatchRecord(Connection* connection) {
    SecureState* secure = connection->mSecure;
    if (!secure->mRecvComplete || connection->mClosed || !IsHandshakeOrSecure(connection->mState)) return;
    const uint8_t type = secure->mRecvBuffer[0];
    // Application data waits for its consumer once the server has finished its side.
    const bool forConsumer = type == kContentApplicationData &&
                             (connection->mState == kStateSecure || connection->mState == kStateSendChangeCipherSpec ||
                              connection->mState == kStateSendFinished);
    if (!forConsumer) ProcessRecord(connection);
}

// Leaves a zeroed state with fresh handshake hashes, and reuses the block of an earlier connection
// if there is one. False means the allocation failed and mSecure is still null.
bool PrepareSecureState(Connection* connection) {
    NetLockScope scope(connection->mLock);
    if (connection->mSecure == nullptr) {
        void* block = MurkMemAlloc(sizeof(SecureState), kMemTagSsl, connection->mGroup.mId, connection->mGroup.mUserData);
        if (block == nullptr) return false;
        connection->mSecure = static_cast<SecureState*>(block);
    }
    // The block is raw memory on which no constructor runs, so this wipe is also its
    // initialisation. It must precede the hash set-up, which it would otherwise erase.
    CryptMem::Wipe(connection->mSecure, sizeof(SecureState));
    InitHandshakeHashes(connection->mSecure);
    return true;
}

// The answer depends on the state at the time of the call: once Fail has replaced kStateSecure,
// the same connection would be reported as a handshake failure.
int32_t GeneralFailure(const Connection* connection) {
    return connection->mState == kStateSecure ? kFailEstablished : kFailHandshake;
}

// Only the state changes. Socket, lookup and secure state stay allocated until Disconnect, Reset
// or Destroy releases them.
void Fail(Connection* connection, int32_t state) { connection->mState = state; }

void SendAlert(Connection* connection, uint8_t level, uint8_t description) {
    SecureState* secure = connection->mSecure;
    // An alert needs the send buffer for itself. While another record is pending it is dropped,
    // and the alert fields keep their old values, so mAlertSent tells whether one was really
    // queued.
    if (secure == nullptr || secure->mSendLength != 0) return;
    const uint8_t alert[2] = {level, description};
    if (SendRecord(connection, kContentAlert, nullptr, 0, alert, sizeof(alert)) != 0) return;
    connection->mAlertLevel = level;
    connection->mAlertDescription = description;
    connection->mAlertSent = true;
    if (level == kAlertFatal) {
        // A session that ended in a fatal alert must not be resumed. The record is written at once
        // because the caller sets a failure state next, after which Update makes no more passes;
        // what the socket refuses now is not retried.
        InvalidateSession(secure->mSessionId);
        WritePendingRecord(connection);
    }
}

void FailWithAlert(Connection* connection, uint8_t description, int32_t state) {
    SendAlert(connection, kAlertFatal, description);
    Fail(connection, state);
}

Connection* Create() {
    const NetMemGroup group = NetCore::CurrentMemGroup();
    auto* connection = MurkNew<Connection>(kMemTagSsl, group);
    if (connection == nullptr) return nullptr;
    // The group is kept so that later allocations and frees for this connection use the one it was
    // created in, whatever group is current by then.
    connection->mGroup = group;
    connection->mLock.Init("ProtoTls Secure State");
    connection->mPeer.sin_family = AF_INET;
    return connection;
}

void Destroy(Connection* connection) {
    if (connection == nullptr) return;
    // Reset needs mLock and so must run before the lock is destroyed. It leaves the client
    // certificate and key alone, since they outlive single connections; they are released here.
    Reset(connection, false);
    FreeText(connection, &connection->mClientCertificate, &connection->mClientCertificateLength);
    FreeText(connection, &connection->mClientKey, &connection->mClientKeyLength);
    connection->mLock.Destroy();
    // Copied out first, because the group is stored inside the object being deleted.
    const NetMemGroup group = connection->mGroup;
    MurkDelete(connection, kMemTagSsl, group);
}

// Returns the connection to idle from whatever state it is in. With secure set it keeps or
// allocates the secure state and answers -8 when memory runs out; without it the secure state is
// freed, and a null mSecure is what later marks the connection as plain.
int32_t Reset(Connection* connection, bool secure) {
    CloseSocket(connection);
    if (connection->mLookup != nullptr) connection->mLookup->Release();
    connection->mLookup = nullptr;
    ReleaseFetch(connection);
    connection->mState = kStateIdle;
    connection->mClosed = true;
    connection->mAlertLevel = 0;
    connection->mAlertDescription = 0;
    connection->mAlertSent = false;
    if (secure) return PrepareSecureState(connection) ? 0 : -8;
    NetLockScope scope(connection->mLock);
    FreeSecureState(connection);
    return 0;
}

// Starts a connection to "host" or "host:port" without waiting for it. Negative results are set-up
// errors (-8 memory, -11 certificate status, -9 socket). A bad address or a lookup that cannot
// start still returns 0 and shows only as kFailLookup in the state, so callers must check both.
int32_t Connect(Connection* connection, bool secure, const char* text, uint32_t address, int32_t port) {
    const int32_t reset = Reset(connection, secure);
    if (reset != 0) return reset;
    if (secure && MurkCert::Status(FourCc("snam"), nullptr, 0) < 0) return -11;
    connection->mSocket = NetSocket::Open(AF_INET, SOCK_STREAM, 0);
    if (connection->mSocket == nullptr) return -9;
    NetSocket* socket = connection->mSocket;
    NetSocket::Control(socket, FourCc("spam"), connection->mDebugLevel, nullptr, nullptr);
    if (connection->mReceiveBufferSize != 0) NetSocket::Control(socket, FourCc("rbuf"), connection->mReceiveBufferSize, nullptr, nullptr);
    if (connection->mSendBufferSize != 0) NetSocket::Control(socket, FourCc("sbuf"), connection->mSendBufferSize, nullptr, nullptr);
    if (connection->mMaxReceiveRate != 0) NetSocket::Control(socket, FourCc("maxr"), connection->mMaxReceiveRate, nullptr, nullptr);
    if (connection->mMaxSendRate != 0) NetSocket::Control(socket, FourCc("maxs"), connection->mMaxSendRate, nullptr, nullptr);
    if (connection->mKeepAliveValue != 0) {
        NetSocket::Control(socket, FourCc("keep"), connection->mKeepAliveValue, &connection->mKeepAliveArgument, nullptr);
    }
    if (connection->mReuseAddress) NetSocket::Control(socket, FourCc("radr"), 1, nullptr, nullptr);

    std::memset(&connection->mPeer, 0, sizeof(connection->mPeer));
    connection->mPeer.sin_family = AF_INET;
    connection->mVerify = VerifyState{};

    const char* from = text != nullptr ? text : "";
    int32_t hostLength = 0;
    while (from[hostLength] != '\0' && from[hostLength] != ':' && hostLength < kHostSize - 1) ++hostLength;
    std::memcpy(connection->mHost, from, static_cast<size_t>(hostLength));
    connection->mHost[hostLength] = '\0';
    const char* colon = std::strchr(from, ':');
    if (colon != nullptr) {
        int32_t parsed = 0;
        // A port in the text replaces the argument: ":8443" builds 8, 84, 844, 8443. Stopping once
        // the value exceeds 65535 keeps a long run of digits from overflowing the integer.
        for (const char* digit = colon + 1; *digit >= '0' && *digit <= '9' && parsed <= 65535; ++digit) {
            parsed = parsed * 10 + (*digit - '0');
        }
        port = parsed;
    }
    // A dotted address is used as it is; a name that merely begins like one is a name.
    uint8_t bytes[4];
    // The length test matters for a call with an address but no text: an empty host would
    // otherwise count as digits and dots and fail as a malformed address.
    const bool digitsAndDots = hostLength > 0 && std::strspn(connection->mHost, "0123456789.") == static_cast<size_t>(hostLength);
    const bool dotted = digitsAndDots && NetAddr::ParseDotted(connection->mHost, bytes) == 0;
    if (digitsAndDots && !dotted) {
        // Digits and dots that are no address ("127.0.0.257") are no host name either: nothing
        // to look up.
        connection->mState = kFailLookup;
        return 0;
    }
    const uint32_t target = dotted ? NetAddr::ParseDotted(connection->mHost) : address;
    NetAddr::SetIPv4(reinterpret_cast<sockaddr*>(&connection->mPeer), target, static_cast<uint16_t>(port));
    // A non-zero address from the caller skips the lookup even if the text holds a name; the name
    // still stays in mHost.
    if (target != 0) {
        connection->mState = kStateConnectStart;
        return 0;
    }
    connection->mLookup = NetSocket::Resolve(connection->mHost, static_cast<int32_t>(kLookupTimeoutMs));
    connection->mLookupStarted = NetCore::TickMs();
    connection->mState = connection->mLookup != nullptr ? kStateResolving : kFailLookup;
    return 0;
}

int32_t Disconnect(Connection* connection) {
    if (connection->mSocket != nullptr) {
        NetLockScope scope(connection->mLock);
        SecureState* secure = connection->mSecure;
        // The close notice goes out only if no record is half sent, since it cannot be placed in
        // the middle of one. It gets a single write attempt, because the socket is closed right
        // afterwards.
        if (connection->mState == kStateSecure && secure != nullptr && secure->mSendLength == 0) {
            SendAlert(connection, kAlertWarning, kAlertCloseNotify);
            WritePendingRecord(connection);
        }
    }
    CloseSocket(connection);
    connection->mState = kStateIdle;
    connection->mClosed = true;
    ReleaseFetch(connection);
    return 0;
}

// Each step tests the state afresh instead of using a switch, so one call can go from a finished
// lookup through the connect to the first handshake passes. The caller polls it; progress is
// reported through mState.
void Update(Connection* connection) {
    if (connection->mState == kStateResolving) {
        NetLookup* lookup = connection->mLookup;
        const int32_t lookupState = lookup != nullptr ? lookup->GetState() : NetLookup::kFailed;
        const bool late = TickDiff(NetCore::TickMs(), connection->mLookupStarted) > static_cast<int32_t>(kLookupTimeoutMs);
        if (lookupState != NetLookup::kPending || late) {
            // An answer that is ready is used even when the time limit has passed. A lookup still
            // pending at that point yields 0 and so fails.
            const uint32_t found = lookupState == NetLookup::kDone ? lookup->GetAddress() : 0;
            if (found != 0) {
                connection->mPeer.sin_addr.s_addr = htonl(found);
                connection->mState = kStateConnectStart;
            } else {
                connection->mState = kFailLookup;
            }
            if (lookup != nullptr) lookup->Release();
            connection->mLookup = nullptr;
        }
    }
    if (connection->mState == kStateConnectStart && connection->mSocket != nullptr) {
        if (connection->mSocket->Connect(reinterpret_cast<const sockaddr*>(&connection->mPeer), sizeof(connection->mPeer)) < 0) {
            connection->mState = kFailConnect;
            connection->mClosed = true;
        } else {
            connection->mState = kStateConnecting;
        }
    }
    if (connection->mState == kStateConnecting && connection->mSocket != nullptr) {
        const int32_t status = NetSocket::Info(connection->mSocket, FourCc("stat"), 0, nullptr, 0);
        if (status > 0) {
            connection->mClosed = false;
            // The choice made in Reset takes effect here: with a secure state the TLS handshake
            // begins, without one the connection is ready for plain data.
            connection->mState = connection->mSecure != nullptr ? kStateSendHello : kStatePlain;
        } else if (status < 0) {
            connection->mState = kFailConnect;
            connection->mClosed = true;
        }
    }
    for (int32_t pass = 0; pass < kMaxUpdatePasses; ++pass) {
        if (connection->mSocket == nullptr || !IsHandshakeOrSecure(connection->mState)) break;
        // The lock is taken for each pass and released between passes, so another thread waits for
        // one pass at most. The loop ends early when a pass moves no bytes.
        NetLockScope scope(connection->mLock);
        if (connection->mSecure == nullptr || !SecurePass(connection)) break;
    }
    // Tested after the passes, so a fetch state entered during them is polled in the same call.
    if (connection->mState == kStateFetchingCA) {
        NetLockScope scope(connection->mLock);
        PollCAFetch(connection);
    }
}

// Returns the bytes accepted, 0 when the caller should try again later, or -1. A negative length
// measures the data as a string. On a secure connection at most kMaxSendChunk bytes go into one
// record, so longer data needs repeated calls with the rest.
int32_t Send(Connection* connection, const void* data, int32_t length) {
    if (length < 0) length = data != nullptr ? static_cast<int32_t>(std::strlen(static_cast<const char*>(data))) : 0;
    if (length == 0) return 0;
    if (data == nullptr) return -1;
    if (connection->mState == kStateSecure) {
        {
            NetLockScope scope(connection->mLock);
            SecureState* secure = connection->mSecure;
            // The previous record is still leaving; nothing is taken, and the caller must offer
            // the same bytes again.
            if (secure->mSendLength != 0) return 0;
            const int32_t taken = length < kMaxSendChunk ? length : kMaxSendChunk;
            if (SendRecord(connection, kContentApplicationData, nullptr, 0, static_cast<const uint8_t*>(data), taken) != 0) {
                return -1;
            }
            // Update takes mLock again while it is held here, as it does from Recv, so the lock
            // has to allow re-entry by its owner. The result counts bytes placed in the record,
            // which may not have reached the socket yet.
            Update(connection);
            return taken;
        }
    }
    if (connection->mState == kStatePlain && connection->mSocket != nullptr) {
        return connection->mSocket->SendTo(data, length, 0, nullptr, 0);
    }
    return -1;
}

int32_t Recv(Connection* connection, void* buffer, int32_t size) {
    if (buffer == nullptr || size < 0) return -1;
    int32_t result = -1;
    if (connection->mState == kStateSecure) {
        NetLockScope scope(connection->mLock);
        SecureState* secure = connection->mSecure;
        // The buffer holds one record, so the network is read only when no complete one is
        // waiting.
        if (!secure->mRecvComplete) Update(connection);
        if (secure->mRecvComplete && secure->mRecvBuffer[0] == kContentApplicationData) {
            // A record may be drained over several calls. With 100 bytes of data and a size of 60,
            // the first call returns 60 and the second finds 100 - 60 = 40 left, returns those and
            // releases the record for the next.
            const int32_t available = secure->mRecvDataEnd - secure->mRecvDataStart - secure->mRecvRead;
            result = available < size ? available : size;
            std::memcpy(buffer, secure->mRecvBuffer + secure->mRecvDataStart + secure->mRecvRead, static_cast<size_t>(result));
            secure->mRecvRead += result;
            if (secure->mRecvRead >= secure->mRecvDataEnd - secure->mRecvDataStart) ReleaseRecord(secure);
        } else {
            // Reached only without application data at hand, so bytes received before the peer
            // closed are delivered before the -1.
            result = connection->mClosed ? -1 : 0;
        }
    } else if (connection->mState == kStatePlain && connection->mSocket != nullptr) {
        result = connection->mSocket->RecvFrom(buffer, size, 0, nullptr, nullptr);
    }
    // The Update above may have failed the connection after completing a record; the failure then
    // outweighs the bytes just copied.
    if (IsFailure(connection->mState)) result = -1;
    // The terminator is a convenience for text and is written only if there is room. A result
    // equal to the size is not terminated, so callers must go by the count.
    if (result > 0 && result < size) static_cast<char*>(buffer)[result] = '\0';
    return result;
}

} // namespace Zazi::Net::ProtoTls
