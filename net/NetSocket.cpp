/*
 * Keeps a record for each platform socket in one shared state and feeds datagram sockets from a
 * background receive thread. StartUp publishes the state, and Open hands a new descriptor to
 * Adopt, which links the record into the live list. The thread alternates between ReceivePass,
 * which reads announced input into the queues and builds the next poll set, and
 * ReceivePollResults, which marks the sockets that have input. Close moves a record to the kill
 * list, and Idle deletes it later. The global lock guards the lists, a record's own lock guards
 * its queue and rates, and the global one is taken first where both are held.
 */
#include "net/NetSocket.h"

#include "net/MurkMem.h"
#include "net/NetAddr.h"
#include "net/NetIdle.h"
#include "net/NetSocketState.h"

#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace Zazi::Net {
namespace {

// Null before StartUp and after ShutDown; most entry points load it first and return an error when
// it is null.
std::atomic<NetSocketState*> gNetSocketState{nullptr};

constexpr int32_t kReceivePollLimit = 32;
// Serves both as the poll timeout and as the pause when there is nothing to poll, so it bounds how
// long a new socket or a stop request waits for the thread to notice.
constexpr int32_t kReceivePollMs = 50;

void NetSocketSleepMs(int32_t milliseconds) {
    // Splits whole seconds from the rest: 1500 ms becomes 1 s and 500000000 ns.
    timespec delay{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep writes the time left back into delay, so a sleep cut short by a signal goes on
    // with the remainder instead of starting over.
    while (nanosleep(&delay, &delay) != 0) {
    }
}

// EINPROGRESS belongs here because a non-blocking connect reports it when the connection has
// merely begun.
bool NetSocketIsWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS; }

// Makes a non-blocking dual-stack descriptor: the family asked for does not matter, since
// IPv4 peers are reached through ::ffff: addresses.
int NetSocketMakeDescriptor(int32_t type, int32_t protocol) {
    const int descriptor = socket(AF_INET6, type, protocol);
    if (descriptor < 0) return -1;
    const int on = 1;
    const int off = 0;
    if (type == SOCK_RAW) {
#ifdef IPV6_HDRINCL
        setsockopt(descriptor, IPPROTO_IPV6, IPV6_HDRINCL, &on, sizeof(on));
#endif
    } else if (type == SOCK_DGRAM) {
        setsockopt(descriptor, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    }
    const int flags = fcntl(descriptor, F_GETFL, 0);
    // With IPV6_V6ONLY left on, the mapped IPv4 addresses could not be reached, so failing to
    // clear it counts as failing to make the socket. The descriptor is closed here because the
    // caller only gets -1.
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0 ||
        setsockopt(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off)) != 0) {
        close(descriptor);
        return -1;
    }
    // Linux has no per-socket switch for the broken-pipe signal: every send passes
    // MSG_NOSIGNAL, and StartUp ignores the signal as well.
    return descriptor;
}

// A zero port marks an address that was never bound or connected; Reopen skips the matching step
// then.
bool NetSocketHasPort(const sockaddr_in& address) { return address.sin_port != 0; }

} // namespace

// Runs detached, so the status field is its only handshake: StartUp waits for kReceiveRunning,
// ShutDown asks with kReceiveStopping and waits for kReceiveStopped.
void* NetSocket::ReceiveThread(void* context) {
    pthread_setname_np(pthread_self(), "net-recv");
    auto* state = static_cast<NetSocketState*>(context);
    state->mReceiveStatus.store(NetSocketState::kReceiveRunning, std::memory_order_release);

    pollfd polled[kReceivePollLimit];
    NetSocket* polledSockets[kReceivePollLimit];
    while (state->mReceiveStatus.load(std::memory_order_acquire) == NetSocketState::kReceiveRunning) {
        const int32_t count = ReceivePass(state, polled, polledSockets, kReceivePollLimit);
        // Stays -1 when there is nothing to poll, so an empty set and a failed poll both take the
        // sleeping branch rather than spinning. A timeout gives 0 and goes on with empty revents.
        int result = -1;
        if (count > 0) result = poll(polled, static_cast<nfds_t>(count), kReceivePollMs);
        if (result < 0 || count == 0) {
            NetSocketSleepMs(kReceivePollMs);
            continue;
        }
        ReceivePollResults(state, polled, polledSockets, count);
    }
    // This has to be the thread's last use of state, since ShutDown goes on to delete it once it
    // sees the value.
    state->mReceiveStatus.store(NetSocketState::kReceiveStopped, std::memory_order_release);
    return nullptr;
}

NetSocketState* NetSocketState::Get() { return gNetSocketState.load(std::memory_order_acquire); }

void NetSocketState::Set(NetSocketState* state) { gNetSocketState.store(state, std::memory_order_release); }

// Turns errno into the module's own negative codes. Conditions that only mean "not yet" become 0,
// so callers can treat a negative value as failure and zero as no progress.
int32_t NetSocketMapError(int error) {
    switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the two constants differ; equal ones would make a duplicate case label.
    case EWOULDBLOCK:
#endif
    case EINPROGRESS: return 0;
    case ECONNRESET: return kNetSocketReset;
    case ENOTCONN: return kNetSocketNotConnected;
    case ECONNREFUSED: return kNetSocketRefused;
    case EHOSTUNREACH: return kNetSocketUnreachable;
    // A bad descriptor and a broken pipe share a code, and SendTo tries to reopen a datagram
    // socket on either. It looks at errno itself to tell them apart.
    case EBADF:
    case EPIPE: return kNetSocketBadDescriptor;
    default: return kNetSocketFailed;
    }
}

// The address map is shared with the lookup threads, hence the global lock. The length written is
// the one to pass to the platform call along with output.
void NetSocketToIPv6(NetSocketState* state, const sockaddr* input, sockaddr_in6* output, int32_t* length) {
    NetLockScope scope(NetLock::Global());
    state->mAddrMap.Translate(reinterpret_cast<sockaddr*>(output), AF_INET6, input, length);
}

void NetSocketToIPv4(NetSocketState* state, const sockaddr* input, sockaddr_in* output) {
    // Translate gets a buffer of the larger IPv6 size, and the length it reports decides whether
    // an IPv4 address came back.
    sockaddr_in6 translated{};
    int32_t length = 0;
    {
        NetLockScope scope(NetLock::Global());
        state->mAddrMap.Translate(reinterpret_cast<sockaddr*>(&translated), AF_INET, input, &length);
    }
    // An IPv6 address the map does not know has no IPv4 form: the caller sees an empty one.
    if (length == static_cast<int32_t>(sizeof(sockaddr_in))) {
        std::memcpy(output, &translated, sizeof(sockaddr_in));
    } else {
        std::memset(output, 0, sizeof(*output));
        output->sin_family = AF_INET;
    }
}

// Returns 0 on success, -1 when already started, -2 when the state cannot be allocated and -3 when
// the host cache cannot be made. A negative priority selects single-threaded mode, in which
// neither the idle handler nor the receive thread is set up here.
int32_t NetSocket::StartUp(int32_t threadPriority) {
    if (NetSocketState::Get() != nullptr) return -1;
    const NetMemGroup group = NetCore::CurrentMemGroup();
    NetSocketState* state = MurkNew<NetSocketState>(kMemTagSocket, group);
    if (state == nullptr) return -2;
    state->mGroup = group;
    state->mAddrMap.Init(group);
    state->mHostCache = HostCache::Create(group, &state->mAddrMap);
    if (state->mHostCache == nullptr) {
        MurkDelete(state, kMemTagSocket, group);
        return -3;
    }
    state->mSingleThreaded = threadPriority < 0;
    signal(SIGPIPE, SIG_IGN);
    NetCore::Start(threadPriority);
    // Published only once the map and the host cache exist, because any thread may call in from
    // here on.
    NetSocketState::Set(state);
    if (!state->mSingleThreaded) {
        NetIdle::Add(&NetSocket::Idle, state);
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_t thread;
        // Gives the wait below a value other than kReceiveRunning to start from; the thread
        // overwrites it with its first store.
        state->mReceiveStatus.store(NetSocketState::kReceiveStopping, std::memory_order_release);
        if (pthread_create(&thread, &attributes, &NetSocket::ReceiveThread, state) == 0) {
            // ShutDown stops the thread only if it finds it running. Returning before the thread
            // has said so would let an early ShutDown delete the state while the thread still uses
            // it.
            while (state->mReceiveStatus.load(std::memory_order_acquire) != NetSocketState::kReceiveRunning) {
                usleep(100);
            }
        } else {
            // StartUp still succeeds without the thread: ShutDown then skips the handshake, and
            // RecvFrom reads the descriptor itself when a queue is empty.
            state->mReceiveStatus.store(NetSocketState::kReceiveStopped, std::memory_order_release);
        }
        pthread_attr_destroy(&attributes);
    }
    return 0;
}

// The order matters: idle work stops first, then lookups, then the receive thread, and only then
// are sockets and records freed. Returns -1 if StartUp has not run.
int32_t NetSocket::ShutDown() {
    NetSocketState* state = NetSocketState::Get();
    if (state == nullptr) return -1;
    NetIdle::Remove(&NetSocket::Idle, state);
    NetIdle::Sync();
    // A lookup thread writes into its record, the host cache and the address map when the
    // platform answers: those live until the last one has.
    while (state->mLookupThreads.load(std::memory_order_acquire) > 0) NetSocketSleepMs(1);
    HostCache::Destroy(state->mHostCache);
    state->mHostCache = nullptr;
    if (state->mReceiveStatus.load(std::memory_order_acquire) == NetSocketState::kReceiveRunning) {
        state->mReceiveStatus.store(NetSocketState::kReceiveStopping, std::memory_order_release);
        while (state->mReceiveStatus.load(std::memory_order_acquire) != NetSocketState::kReceiveStopped) {
            NetSocketSleepMs(1);
        }
    }
    state->mProbe.mSocket = nullptr;  // closed with the others below
    state->mProbe.mLookup = nullptr;  // freed with the others below
    // Makes the StepProbe call inside the last Idle return at once.
    state->mProbe.mStep = NetProbe::kIdle;
    for (;;) {
        NetSocket* socket;
        {
            // The lock covers just the read of the head. Close unlinks that record itself, so each
            // round finds a new head until the list is empty.
            NetLockScope scope(NetLock::Global());
            socket = state->mLive;
        }
        if (socket == nullptr) break;
        socket->Close();
    }
    {
        NetLockScope scope(NetLock::Global());
        while (state->mLookups != nullptr) state->FreeLookup(state->mLookups);
    }
    state->mAddrMap.Free();
    // Called by hand because the handler is no longer registered; it deletes the records that the
    // loop above put on the kill list.
    Idle(state);
    NetCore::Stop();
    // Cleared this late because Close needs the published state and returns -1 without it.
    NetSocketState::Set(nullptr);
    // Copied out first, since the group is stored in the very object being deleted.
    const NetMemGroup group = state->mGroup;
    MurkDelete(state, kMemTagSocket, group);
    return 0;
}

// The descriptor belongs to this method until Adopt succeeds, so it is closed here if no record
// could be made.
NetSocket* NetSocket::Open(int32_t /*family*/, int32_t type, int32_t protocol) {
    const int descriptor = NetSocketMakeDescriptor(type, protocol);
    if (descriptor < 0) return nullptr;
    NetSocket* socket = Adopt(descriptor, AF_INET6, type, protocol);
    if (socket == nullptr) close(descriptor);
    return socket;
}

// On success the record owns the descriptor and Close will close it; on a null return it stays
// with the caller.
NetSocket* NetSocket::Adopt(int32_t descriptor, int32_t family, int32_t type, int32_t protocol) {
    NetSocketState* state = NetSocketState::Get();
    if (state == nullptr) return nullptr;
    NetSocket* socket = MurkNew<NetSocket>(kMemTagSocket, state->mGroup);
    if (socket == nullptr) return nullptr;
    socket->mQueue = PacketQueue::Create(1, state->mGroup);
    if (socket->mQueue == nullptr) {
        MurkDelete(socket, kMemTagSocket, state->mGroup);
        return nullptr;
    }
    socket->mFamily = family;
    socket->mType = type;
    socket->mProtocol = protocol;
    socket->mDescriptor.store(descriptor, std::memory_order_release);
    // Datagram and raw sockets are read by the receive thread into the queue, while streams are
    // read straight from the descriptor in RecvFrom.
    socket->mQueueReceive.store(type == SOCK_DGRAM || type == SOCK_RAW, std::memory_order_release);
    socket->mLock.Init("inet-recv");
    NetLockScope scope(NetLock::Global());
    // Linking comes last: the receive thread may pick the record up as soon as it is on the list,
    // so its queue, descriptor and lock must be ready.
    socket->mNext = state->mLive;
    state->mLive = socket;
    return socket;
}

// Takes the socket out of use at once but leaves its memory to Idle. Returns -1 if there is no
// state or the record is not on the live list.
int32_t NetSocket::Close() {
    NetSocketState* state = NetSocketState::Get();
    if (state == nullptr) return -1;
    const int descriptor = mDescriptor.load(std::memory_order_acquire);
    // Tells the peer that no more data will come. A failure, as on a stream that never connected,
    // is only recorded and does not stop the close.
    if (mType == SOCK_STREAM && descriptor >= 0 && shutdown(descriptor, SHUT_WR) != 0) {
        mLastError.store(NetSocketMapError(errno), std::memory_order_release);
    }
    // Unlink: out of the live list first, so that the receive thread lets go of it.
    {
        NetLockScope scope(NetLock::Global());
        NetSocket** link = &state->mLive;
        while (*link != nullptr && *link != this) link = &(*link)->mNext;
        if (*link == nullptr) return -1;
        *link = mNext;
        mNext = nullptr;
    }
    NetIdle::Sync();
    {
        // Taken under the record's lock so that the queue is not destroyed while RecvFrom or
        // ReceivePass is working on it.
        NetLockScope scope(mLock);
        mDescriptor.store(-1, std::memory_order_release);
        mConnected = 0;
        PacketQueue::Destroy(mQueue);
        mQueue = nullptr;
    }
    mLock.Destroy();
    {
        NetLockScope scope(NetLock::Global());
        mNextKilled = state->mKilled;
        state->mKilled = this;
    }
    // Closed last, when the record is off the live list and no new poll set can include this
    // number.
    if (descriptor >= 0) close(descriptor);
    return 0;
}

int32_t NetSocket::Shutdown(int32_t how) {
    if (mType != SOCK_STREAM) return -1;
    const int descriptor = mDescriptor.load(std::memory_order_acquire);
    if (descriptor < 0) return kNetSocketNoDescriptor;
    int platformHow;
    // The values accepted here are 1, 2 and 3, one above the platform's own constants on Linux, so
    // they cannot be passed straight through.
    switch (how) {
    case 1: platformHow = SHUT_RD; break;
    case 2: platformHow = SHUT_WR; break;
    case 3: platformHow = SHUT_RDWR; break;
    default: return -1;
    }
    if (shutdown(descriptor, platformHow) != 0) {
        const int32_t error = NetSocketMapError(errno);
        mLastError.store(error, std::memory_order_release);
        return error;
    }
    return 0;
}

// Binds to a real port, or turns a datagram socket into a virtual one when its port is among the
// registered virtual ports. A virtual socket has no descriptor and lives on its queue and the send
// hooks alone.
int32_t NetSocket::Bind(const sockaddr* address, int32_t length) {
    NetSocketState* state = NetSocketState::Get();
    const int descriptor = mDescriptor.load(std::memory_order_acquire);
    if (state == nullptr || descriptor < 0) return kNetSocketNoDescriptor;
    if (address == nullptr || length < static_cast<int32_t>(sizeof(sockaddr_in))) return kNetSocketFailed;
    sockaddr_in local{};
    NetSocketToIPv4(state, address, &local);
    const uint16_t port = ntohs(local.sin_port);
    if (mType == SOCK_DGRAM && port != 0) {
        bool registered = false;
        {
            NetLockScope scope(NetLock::Global());
            for (uint16_t virtualPort : state->mVirtualPorts) registered = registered || virtualPort == port;
        }
        if (registered) {
            // Global lock before the record's own, the same order as in ReceivePass; the reverse
            // could deadlock with the receive thread.
            NetLockScope global(NetLock::Global());
            NetLockScope scope(mLock);
            shutdown(descriptor, SHUT_RDWR);
            close(descriptor);
            mDescriptor.store(-1, std::memory_order_release);
            mQueue = PacketQueue::Resize(mQueue, 4);
            mLocal = local;
            // Tells ReceivePass to skip the record, RecvFrom not to fall back on a descriptor, and
            // SendTo not to reopen one.
            mVirtual = true;
            mVirtualPort = port;
            return 0;
        }
    }
    {
        // Read by 'bind' lookups of other threads under this lock.
        NetLockScope scope(NetLock::Global());
        mLocal = local;
    }
    sockaddr_in6 bound{};
    int32_t boundLength = 0;
    NetSocketToIPv6(state, address, &bound, &boundLength);
    if (bind(descriptor, reinterpret_cast<sockaddr*>(&bound), static_cast<socklen_t>(boundLength)) != 0) {
        const int32_t error = NetSocketMapError(errno);
        mLastError.store(error, std::memory_order_release);
        return error;
    }
    // Port 0 lets the system choose. The port it chose is read back into mLocal, so that Reopen
    // can later ask for the same one.
    if (port == 0) {
        sockaddr_in6 actual{};
        socklen_t actualLength = sizeof(actual);
        if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&actual), &actualLength) == 0) {
            NetLockScope scope(NetLock::Global());
            NetSocketToIPv4(state, reinterpret_cast<sockaddr*>(&actual), &mLocal);
        }
    }
    return 0;
}

// Starts a connection and returns 0 even while it is still in progress, because the descriptor
// does not block. StepProbe shows the way to wait for the outcome, by asking Info for 'stat'.
int32_t NetSocket::Connect(const sockaddr* address, int32_t length) {
    NetSocketState* state = NetSocketState::Get();
    const int descriptor = mDescriptor.load(std::memory_order_acquire);
    if (state == nullptr || descriptor < 0) return kNetSocketNoDescriptor;
    if (address == nullptr || length < static_cast<int32_t>(sizeof(sockaddr_in))) return kNetSocketFailed;
    sockaddr_in6 remote{};
    int32_t remoteLength = 0;
    NetSocketToIPv6(state, address, &remote, &remoteLength);
    mConnected = 0;
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&remote), static_cast<socklen_t>(remoteLength)) != 0 &&
        !NetSocketIsWouldBlock(errno)) {
        // Saved before any other call can change errno.
        const int platformError = errno;
        if (platformError == EHOSTUNREACH && address->sa_family == AF_INET) {
            // The cached answer leads nowhere: the next lookup asks the platform again.
            state->mHostCache->Remove(nullptr, NetAddr::GetAddress(address));
        }
        const int32_t error = NetSocketMapError(platformError);
        mLastError.store(error, std::memory_order_release);
        return error;
    }
    // Remembered so that Reopen can connect a replacement descriptor to the same peer.
    NetSocketToIPv4(state, address, &mRemote);
    return 0;
}

// Builds a new descriptor with the remembered buffer sizes, local address and peer, and puts it in
// place of the old one. The record keeps its place in the live list and its queue.
int32_t NetSocket::Reopen(bool descriptorStillOpen) {
    NetSocketState* state = NetSocketState::Get();
    sockaddr_in6 local{};
    sockaddr_in6 remote{};
    int32_t localLength = 0;
    int32_t remoteLength = 0;
    // Translated before the record's lock is taken, because translation takes the global lock and
    // that one must come first.
    NetSocketToIPv6(state, reinterpret_cast<const sockaddr*>(&mLocal), &local, &localLength);
    NetSocketToIPv6(state, reinterpret_cast<const sockaddr*>(&mRemote), &remote, &remoteLength);

    NetLockScope scope(mLock);
    const int descriptor = NetSocketMakeDescriptor(mType, mProtocol);
    if (descriptor < 0) return kNetSocketFailed;
    if (mReceiveBufferSize > 0) {
        setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &mReceiveBufferSize, sizeof(mReceiveBufferSize));
    }
    if (mSendBufferSize > 0) setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &mSendBufferSize, sizeof(mSendBufferSize));
    if (NetSocketHasPort(mLocal)) {
        const int on = 1;
        setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        bind(descriptor, reinterpret_cast<sockaddr*>(&local), static_cast<socklen_t>(localLength));
    }
    if (NetSocketHasPort(mRemote)) {
        connect(descriptor, reinterpret_cast<sockaddr*>(&remote), static_cast<socklen_t>(remoteLength));
    }
    // A single exchange, so other threads loading mDescriptor see the old number or the new one
    // but never -1 in between.
    const int old = mDescriptor.exchange(descriptor, std::memory_order_acq_rel);
    // A descriptor the system took away is not ours to close: its number may already belong
    // to a new descriptor (this very one, even).
    if (descriptorStillOpen && old >= 0 && old != descriptor) close(old);
    return 0;
}

// Returns the bytes taken, 0 when nothing can go out now, or a negative code. The count may be
// below length, so stream callers must send the rest themselves.
int32_t NetSocket::SendTo(const void* buffer, int32_t length, int32_t flags, const sockaddr* address,
                          int32_t addressLength) {
    NetSocketState* state = NetSocketState::Get();
    if (state == nullptr) return kNetSocketNoDescriptor;
    // Hooks come before the descriptor check, since a virtual socket has no descriptor and can
    // send only this way. A positive result means a hook took the data; otherwise the normal path
    // follows.
    if (mSendHooksOn && !state->mSendHooks.IsEmpty()) {
        int32_t taken;
        {
            NetLockScope scope(NetLock::Global());
            taken = state->mSendHooks.Call(this, mType, buffer, length, address);
        }
        if (taken > 0) return taken;
    }
    if (mDescriptor.load(std::memory_order_acquire) < 0) return kNetSocketNoDescriptor;
    if (buffer == nullptr || length < 0) return kNetSocketFailed;
    if (address != nullptr && addressLength < static_cast<int32_t>(sizeof(sockaddr_in))) return kNetSocketFailed;

    int32_t allowed = length;
    {
        NetLockScope scope(mLock);
        allowed = mSendRate.Check(mType, length);
    }
    // The rate limit has no room now, which looks to the caller like a socket that would block. An
    // empty datagram has length 0 and still goes through.
    if (allowed == 0 && length > 0) return 0;

    sockaddr_in6 destination{};
    int32_t destinationLength = 0;
    if (address != nullptr) NetSocketToIPv6(state, address, &destination, &destinationLength);
    // At most two rounds: only the first may reopen the descriptor and continue. It is loaded anew
    // each time to pick up the replacement.
    for (int32_t attempt = 0;; ++attempt) {
        const int descriptor = mDescriptor.load(std::memory_order_acquire);
        const ssize_t sent =
            address != nullptr
                ? sendto(descriptor, buffer, static_cast<size_t>(allowed), flags | MSG_NOSIGNAL,
                         reinterpret_cast<sockaddr*>(&destination), static_cast<socklen_t>(destinationLength))
                : send(descriptor, buffer, static_cast<size_t>(allowed), flags | MSG_NOSIGNAL);
        if (sent >= 0) {
            const auto count = static_cast<int32_t>(sent);
            // On success this field holds the byte count, not an error.
            mLastError.store(count, std::memory_order_release);
            NetLockScope scope(mLock);
            mSendRate.Update(count);
            return count;
        }
        const int platformError = errno;
        const int32_t error = NetSocketMapError(platformError);
        // A datagram socket whose descriptor went bad (the system may take it away while the
        // application sleeps) gets a new one in its place, once.
        if (attempt == 0 && error == kNetSocketBadDescriptor && mType != SOCK_STREAM && !mVirtual &&
            Reopen(platformError != EBADF) == 0) {
            continue;
        }
        mLastError.store(error, std::memory_order_release);
        return error;
    }
}

// Returns the bytes read or a negative code. With nothing waiting, a stream gives 0 but a datagram
// or raw socket gives kNetSocketClosed, so that code does not always mean the end of a connection.
int32_t NetSocket::RecvFrom(void* buffer, int32_t length, int32_t flags, sockaddr* from, int32_t* fromLength) {
    NetSocketState* state = NetSocketState::Get();
    if (state == nullptr) return kNetSocketNoDescriptor;
    if (buffer == nullptr || length < 0) return kNetSocketFailed;
    mPushed.store(false, std::memory_order_release);
    int32_t allowed;
    {
        NetLockScope scope(mLock);
        allowed = mReceiveRate.Check(mType, length);
    }
    if (allowed == 0 && length > 0) return 0;

    int32_t result = 0;
    bool direct = true;
    if (mQueueReceive.load(std::memory_order_acquire)) {
        sockaddr_in source{};
        {
            NetLockScope scope(mLock);
            result = mQueue != nullptr ? mQueue->Take(buffer, allowed, &source) : 0;
            // An empty queue falls back on reading the descriptor directly, except for a virtual
            // socket, which has none.
            direct = result <= 0 && !mVirtual;
        }
        if (result > 0) {
            // The sender is reported only if the caller's buffer can hold it; the data is
            // delivered either way.
            if (from != nullptr && fromLength != nullptr && *fromLength >= static_cast<int32_t>(sizeof(sockaddr_in))) {
                std::memcpy(from, &source, sizeof(source));
                *fromLength = static_cast<int32_t>(sizeof(sockaddr_in));
            }
        } else if (!direct) {
            result = kNetSocketClosed;  // nothing queued
        }
    }
    if (direct) {
        const int descriptor = mDescriptor.load(std::memory_order_acquire);
        if (descriptor < 0) return kNetSocketNoDescriptor;
        sockaddr_in6 source{};
        socklen_t sourceLength = sizeof(source);
        const ssize_t received = recvfrom(descriptor, buffer, static_cast<size_t>(allowed), flags,
                                          reinterpret_cast<sockaddr*>(&source), &sourceLength);
        if (received < 0) {
            const int platformError = errno;
            if (NetSocketIsWouldBlock(platformError)) {
                // Nothing now: a datagram socket has nothing queued, a stream has to wait.
                result = mQueueReceive.load(std::memory_order_acquire) ? kNetSocketClosed : 0;
            } else {
                result = NetSocketMapError(platformError);
            }
        } else if (received == 0 && mType == SOCK_STREAM) {
            // Zero bytes on a stream mean the peer has finished sending, whereas an empty datagram
            // is valid and is returned as 0 below.
            result = kNetSocketClosed;
        } else {
            result = static_cast<int32_t>(received);
            if (from != nullptr && fromLength != nullptr && *fromLength >= static_cast<int32_t>(sizeof(sockaddr_in))) {
                sockaddr_in source4{};
                NetSocketToIPv4(state, reinterpret_cast<sockaddr*>(&source), &source4);
                const uint32_t tick = NetCore::TickMs();
                // Bytes 8 to 11 are the start of the padding in sockaddr_in, used here to carry
                // the arrival tick with the high byte first: tick 0x01020304 is stored as 1, 2, 3,
                // 4.
                auto* stamp = reinterpret_cast<uint8_t*>(&source4) + 8;
                stamp[0] = static_cast<uint8_t>(tick >> 24);
                stamp[1] = static_cast<uint8_t>(tick >> 16);
                stamp[2] = static_cast<uint8_t>(tick >> 8);
                stamp[3] = static_cast<uint8_t>(tick);
                std::memcpy(from, &source4, sizeof(source4));
                *fromLength = static_cast<int32_t>(sizeof(sockaddr_in));
            }
        }
    }
    {
        NetLockScope scope(mLock);
        mReceiveRate.Update(result);
    }
    mLastError.store(result, std::memory_order_release);
    return result;
}

void NetSocket::Idle(void* context) {
    auto* state = static_cast<NetSocketState*>(context);
    // Stepped before the lists are cleaned, so a socket the probe closes in this pass is also
    // deleted in it.
    state->StepProbe();
    NetLockScope scope(NetLock::Global());
    while (state->mKilled != nullptr) {
        NetSocket* socket = state->mKilled;
        // The head moves on before the record that holds the link is deleted.
        state->mKilled = socket->mNextKilled;
        MurkDelete(socket, kMemTagSocket, state->mGroup);
    }
    NetLookup** link = &state->mLookups;
    while (*link != nullptr) {
        NetLookup* lookup = *link;
        if (lookup->mHolders > 0) {
            link = &lookup->mNext;
            continue;
        }
        // FreeLookup takes the record off the list, as the loop in ShutDown also relies on, so
        // link already leads to the next one and must not be advanced.
        state->FreeLookup(lookup);
    }
}

// For each live queued socket, reads at most one datagram if the last poll announced input, then
// adds the socket to the next poll set. Returns the number of entries filled, which may be 0.
int32_t NetSocket::ReceivePass(NetSocketState* state, pollfd* polled, NetSocket** polledSockets, int32_t limit) {
    int32_t count = 0;
    NetLockScope scope(NetLock::Global());
    for (NetSocket* socket = state->mLive; socket != nullptr && count < limit; socket = socket->mNext) {
        const int descriptor = socket->mDescriptor.load(std::memory_order_acquire);
        if (descriptor < 0 || !socket->mQueueReceive.load(std::memory_order_acquire)) continue;
        NetLockScope record(socket->mLock);
        if (socket->mQueue == nullptr || socket->mVirtual) continue;
        // Room is checked before Alloc. When the queue is full the datagram stays in the system's
        // buffer.
        if (socket->mPolledInput && !socket->mQueue->IsFull()) {
            PacketQueueEntry* entry = socket->mQueue->Alloc();
            sockaddr_in6 source{};
            socklen_t sourceLength = sizeof(source);
            // Both locks are held here, so the read must not wait even if the announced input is
            // gone.
            const ssize_t received = recvfrom(descriptor, entry->mData, sizeof(entry->mData), MSG_DONTWAIT,
                                              reinterpret_cast<sockaddr*>(&source), &sourceLength);
            if (received >= 0) {
                NetSocketToIPv4(state, reinterpret_cast<sockaddr*>(&source), &entry->mAddress);
                socket->mQueue->Commit(entry, static_cast<int32_t>(received));
            } else {
                // An allocated entry is either committed or given back, so a failed read does not
                // use up a slot.
                socket->mQueue->Abandon(entry);
            }
        }
        socket->mPolledInput = false;
        // A socket with a full queue is left out until RecvFrom makes room; poll then reports the
        // waiting input again. After two reports of an invalid descriptor the socket is no longer
        // polled.
        if (!socket->mQueue->IsFull() && socket->mInvalidReports < 2) {
            polled[count] = pollfd{descriptor, POLLIN, 0};
            polledSockets[count] = socket;
            ++count;
        }
    }
    return count;
}

void NetSocket::ReceivePollResults(NetSocketState* state, const pollfd* polled, NetSocket* const* polledSockets,
                                   int32_t count) {
    NetLockScope scope(NetLock::Global());
    // Only records still live may be touched: one closed during the poll is on the kill list.
    for (NetSocket* socket = state->mLive; socket != nullptr; socket = socket->mNext) {
        // Matches the descriptor as well as the record, because Reopen may have swapped it during
        // the poll: a result for descriptor 7 says nothing about a socket that now uses 9.
        for (int32_t i = 0; i < count; ++i) {
            if (polledSockets[i] != socket ||
                polled[i].fd != socket->mDescriptor.load(std::memory_order_acquire)) {
                continue;
            }
            if ((polled[i].revents & POLLNVAL) != 0) ++socket->mInvalidReports;
            // An error counts as input too, so that the next ReceivePass calls recvfrom and
            // collects it.
            if ((polled[i].revents & (POLLIN | POLLERR)) != 0) socket->mPolledInput = true;
        }
    }
}

} // namespace Zazi::Net
