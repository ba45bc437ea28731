// The socket layer's four-character info and control selectors.
#include "net/NetAddr.h"
#include "net/NetIdle.h"
#include "net/NetSocket.h"
#include "net/NetSocketState.h"

#include <errno.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstring>

namespace Zazi::Net {
namespace {

// An interface that is up, not the loopback, with an address of the family.
bool SocketIsOutward(const ifaddrs* entry, int family) {
    // An interface can be listed without any address, so the pointer is tested before the family
    // is read through it.
    return entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == family && (entry->ifa_flags & IFF_UP) != 0 &&
           (entry->ifa_flags & IFF_LOOPBACK) == 0;
}

// Returns the first outward IPv4 address and keeps it in the state. Zero doubles as "not found
// yet": a call that finds no interface returns 0 and the next call scans again, while an address
// once found is returned from then on without another scan.
uint32_t SocketLocalAddress(NetSocketState* state) {
    NetLockScope scope(NetLock::Global());
    if (state->mLocalAddress == 0) {
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) == 0) {
            for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
                if (!SocketIsOutward(entry, AF_INET)) continue;
                state->mLocalAddress = NetAddr::GetAddress(entry->ifa_addr);
                break;
            }
            freeifaddrs(list);
        }
    }
    return state->mLocalAddress;
}

// The hardware address of the device: the link-layer address of the first interface that is up
// and not the loopback.
bool SocketMacAddress(NetSocketState* state, uint8_t out[6]) {
    // The lock is held across the scan, so two callers cannot fill mMac at the same time, and the
    // copy below reads a complete address.
    NetLockScope scope(NetLock::Global());
    if (!state->mMacKnown) {
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) == 0) {
            for (const ifaddrs* entry = list; entry != nullptr && !state->mMacKnown; entry = entry->ifa_next) {
                if (!SocketIsOutward(entry, AF_PACKET)) continue;
                const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
                // Link-layer addresses vary in length. Both mMac and the caller's array hold
                // exactly 6 bytes, so an interface with any other length is passed over and the
                // scan goes on.
                if (link->sll_halen != 6) continue;
                std::memcpy(state->mMac, link->sll_addr, 6);
                state->mMacKnown = true;
            }
            freeifaddrs(list);
        }
    }
    // When no address is known the caller's bytes stay untouched and the result is false; the next
    // call scans again.
    if (state->mMacKnown) std::memcpy(out, state->mMac, 6);
    return state->mMacKnown;
}

// Stores the pointer's own value in the caller's buffer, not what it points to. The template
// serves record, function and data pointers alike, and memcpy spares the buffer any alignment
// requirement. A null or too small buffer gives -1 with nothing written.
template <typename T>
int32_t SocketWritePointer(void* buffer, int32_t length, T pointer) {
    if (buffer == nullptr || length < static_cast<int32_t>(sizeof(pointer))) return -1;
    std::memcpy(buffer, &pointer, sizeof(pointer));
    return 0;
}

} // namespace

// A socket sends the whole question to InfoOf, so a selector can mean two things: 'conn' without a
// socket is the reachability status, with one it is the peer address. Selectors known only to the
// layer, such as 'addr', give -1 when a socket is passed.
int32_t NetSocket::Info(NetSocket* socket, uint32_t selector, int32_t index, void* buffer, int32_t length) {
    NetSocketState* state = NetSocketState::Get();
    if (state == nullptr) return -1;
    if (socket != nullptr) return socket->InfoOf(selector, index, buffer, length);
    switch (selector) {
    // An address with its top bit set comes back as a negative number, so the result has to be
    // cast to uint32_t and not tested by sign. Zero means no address was found.
    case FourCc("addr"): return static_cast<int32_t>(SocketLocalAddress(state));
    case FourCc("bind"):
    case FourCc("bndu"): {
        NetLockScope scope(NetLock::Global());
        for (NetSocket* live = state->mLive; live != nullptr; live = live->mNext) {
            if (selector == FourCc("bndu") && live->mType != SOCK_DGRAM) continue;
            // The index is a port in host byte order, compared with the port recorded in mLocal.
            // The first match in the live list wins; 'bndu' has already skipped everything but
            // datagram sockets.
            if (ntohs(live->mLocal.sin_port) != index) continue;
            return SocketWritePointer(buffer, length, live);
        }
        return -1;
    }
    case FourCc("conn"): return static_cast<int32_t>(state->mConnStatus.load(std::memory_order_acquire));
    case FourCc("ethr"):
    case FourCc("macx"): {
        if (buffer == nullptr || length < 6) return -1;
        return SocketMacAddress(state, static_cast<uint8_t*>(buffer)) ? 0 : -1;
    }
    case FourCc("maxp"): return state->mMaxPacket.load(std::memory_order_acquire);
    case FourCc("sdcf"): {
        NetLockScope scope(NetLock::Global());
        return SocketWritePointer(buffer, length, state->mSendHooks.GetCallback(index));
    }
    case FourCc("sdcu"): {
        NetLockScope scope(NetLock::Global());
        return SocketWritePointer(buffer, length, state->mSendHooks.GetData(index));
    }
    case FourCc("spam"): return state->mVerbosity.load(std::memory_order_acquire);
    default: return -1;
    }
}

// The descriptor is loaded once, so each case tests and uses the same value even if another thread
// replaces it meanwhile. The state needs no null test here because Info has made it.
int32_t NetSocket::InfoOf(uint32_t selector, int32_t index, void* buffer, int32_t length) {
    NetSocketState* state = NetSocketState::Get();
    const int descriptor = mDescriptor.load(std::memory_order_acquire);
    switch (selector) {
    case FourCc("bind"): {
        if (buffer == nullptr || length < static_cast<int32_t>(sizeof(sockaddr_in))) return -1;
        // The recorded address is the fallback: it is what the caller gets when there is no
        // descriptor or getsockname fails.
        sockaddr_in local = mLocal;
        if (!mVirtual && descriptor >= 0) {
            // Descriptors are IPv6 even for IPv4 traffic, so the platform's answer needs the
            // larger form and is then converted to the 16-byte form callers use.
            sockaddr_in6 bound{};
            socklen_t boundLength = sizeof(bound);
            if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&bound), &boundLength) == 0) {
                NetSocketToIPv4(state, reinterpret_cast<sockaddr*>(&bound), &local);
            }
        } else if (mVirtual) {
            // The platform does not know a virtual port, so it is filled in from the record,
            // converted to network byte order.
            local.sin_port = htons(mVirtualPort);
        }
        std::memcpy(buffer, &local, sizeof(local));
        return 0;
    }
    case FourCc("maxr"): return mReceiveRate.GetMaxRate();
    case FourCc("maxs"): return mSendRate.GetMaxRate();
    case FourCc("pdrp"):
    case FourCc("pmax"):
    case FourCc("size"): {
        // 'pque' can replace the queue object, so the pointer is read and used under the record's
        // lock.
        NetLockScope scope(mLock);
        return mQueue != nullptr ? mQueue->Status(selector) : -1;
    }
    case FourCc("virt"): return mVirtual ? 1 : 0;
    case FourCc("conn"):
    case FourCc("peer"): {
        if (descriptor < 0) return kNetSocketNotConnected;
        // The answer is a 16-byte sockaddr_in, so 15 bytes or fewer are refused.
        if (buffer == nullptr || length <= 15) return -1;
        sockaddr_in6 peer{};
        socklen_t peerLength = sizeof(peer);
        if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
            const int32_t error = NetSocketMapError(errno);
            mLastError.store(error, std::memory_order_release);
            return error;
        }
        sockaddr_in peer4{};
        NetSocketToIPv4(state, reinterpret_cast<sockaddr*>(&peer), &peer4);
        std::memcpy(buffer, &peer4, sizeof(peer4));
        return 0;
    }
    case FourCc("ratr"): {
        NetLockScope scope(mLock);
        return mReceiveRate.GetRate();
    }
    case FourCc("rats"): {
        NetLockScope scope(mLock);
        return mSendRate.GetRate();
    }
    case FourCc("read"): return mPushed.load(std::memory_order_acquire) ? 1 : 0;
    case FourCc("serr"): return mLastError.load(std::memory_order_acquire);
    case FourCc("sock"): return descriptor;
    // Asking a stream socket for 'stat' also moves its connection state forward; other types have
    // no connection to follow and report 1.
    case FourCc("stat"): return mType == SOCK_STREAM ? ConnectionState() : 1;
    default: (void)index; return -1;
    }
}

// Works out the state on demand with polls that do not wait. A pending connect (0) becomes 1 or
// -1, and a connected socket becomes -1 once the peer is gone. Nothing here leaves -1 again.
int32_t NetSocket::ConnectionState() {
    const int descriptor = mDescriptor.load(std::memory_order_acquire);
    // Without a descriptor there is nothing to poll, so the last known state stands.
    if (descriptor < 0) return mConnected;
    if (mConnected == 0) {
        pollfd check{descriptor, POLLOUT, 0};
        if (poll(&check, 1, 0) > 0) {
            // A failed connect can be reported as writable together with the error bits. Errors
            // are therefore tested first; testing POLLOUT first would take a refused connection
            // for an established one.
            if ((check.revents & (POLLERR | POLLHUP)) != 0) {
                int error = 0;
                socklen_t errorLength = sizeof(error);
                // Reading SO_ERROR also clears it, so the mapped value is kept in mLastError for
                // 'serr'. A hang-up that carries no error code is recorded as closed.
                getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &errorLength);
                mLastError.store(error != 0 ? NetSocketMapError(error) : kNetSocketClosed, std::memory_order_release);
                mConnected = -1;
            } else if ((check.revents & POLLOUT) != 0) {
                mConnected = 1;
            }
        }
    }
    // Not an else: a connect that completed just above is checked for a peer close in the same
    // call.
    if (mConnected == 1) {
        pollfd check{descriptor, POLLIN, 0};
        if (poll(&check, 1, 0) > 0) {
            if ((check.revents & (POLLERR | POLLHUP)) != 0) {
                mConnected = -1;
            } else if ((check.revents & POLLIN) != 0) {
                char peek;
                // The peek leaves the byte in place for the next real receive. MSG_DONTWAIT is
                // needed because 'nbio' can turn the descriptor to blocking mode.
                if (recv(descriptor, &peek, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
                    // Readable with nothing to read: the peer has closed.
                    mConnected = -1;
                    mLastError.store(kNetSocketClosed, std::memory_order_release);
                }
            }
        }
    }
    return mConnected;
}

// Sets an integer option. A platform failure is both returned and kept as the last error; a
// missing descriptor is only returned.
int32_t NetSocket::SetOption(int32_t level, int32_t option, int32_t value) {
    const int descriptor = mDescriptor.load(std::memory_order_acquire);
    if (descriptor < 0) return kNetSocketNoDescriptor;
    if (setsockopt(descriptor, level, option, &value, sizeof(value)) != 0) {
        const int32_t error = NetSocketMapError(errno);
        mLastError.store(error, std::memory_order_release);
        return error;
    }
    return 0;
}

// Layer selectors are handled first and ignore the socket, except 'spam', which sets the socket's
// own verbosity when one is given. What the switch does not know goes to ControlOf and needs a
// socket.
int32_t NetSocket::Control(NetSocket* socket, uint32_t selector, int32_t value, void* pointer1, void* pointer2) {
    NetSocketState* state = NetSocketState::Get();
    if (state == nullptr) return -1;
    switch (selector) {
    case FourCc("+ip6"): {
        NetLockScope scope(NetLock::Global());
        const uint32_t mapped = state->mAddrMap.Map(static_cast<const sockaddr*>(pointer1), value);
        return static_cast<int32_t>(mapped);
    }
    case FourCc("-ip6"): {
        NetLockScope scope(NetLock::Global());
        return state->mAddrMap.Release(static_cast<const sockaddr*>(pointer1), value);
    }
    case FourCc("~ip6"): {
        NetLockScope scope(NetLock::Global());
        return static_cast<int32_t>(state->mAddrMap.Update(static_cast<const sockaddr*>(pointer1),
                                                           static_cast<const sockaddr*>(pointer2), value));
    }
    case FourCc("conn"): {
        // The test runs on the idle pass; the status turns '+onl' only when the test page
        // answers with success, and '-off' when it does not.
        NetLockScope scope(NetLock::Global());
        NetProbe& probe = state->mProbe;
        if (pointer1 != nullptr) {
            const char* host = static_cast<const char*>(pointer1);
            // A name of 255 characters fits with its terminator; one of 256 is refused, which also
            // bounds the strcpy below.
            if (strnlen(host, sizeof(probe.mHost)) >= sizeof(probe.mHost)) return -1;
            // A running test keeps its host and port: naming a host meanwhile gives -1, while a
            // call without one returns 0 below and lets the test go on.
            if (probe.mStep != NetProbe::kIdle) return -1;
            std::strcpy(probe.mHost, host);
            // A port outside 1 to 65535 falls back to 80: 8080 is kept, while 0 and 70000 both
            // become 80.
            probe.mPort = static_cast<uint16_t>(value > 0 && value < 65536 ? value : 80);
        }
        if (probe.mStep != NetProbe::kIdle) return 0;
        // With no host named now or earlier there is nothing to test, so the status becomes '-off'
        // at once and the call still succeeds.
        if (probe.mHost[0] == 0) {
            state->mConnStatus.store(FourCc("-off"), std::memory_order_release);
            return 0;
        }
        // The call only marks the test as begun and returns; the result shows up later in the
        // layer's 'conn' info.
        probe.mStep = NetProbe::kResolving;
        probe.mStarted = NetCore::TickMs();
        return 0;
    }
    case FourCc("disc"): state->mConnStatus.store(FourCc("-off"), std::memory_order_release); return 0;
    case FourCc("idle"):
        // With threads running the idle thread makes this pass, so the call does nothing and still
        // returns 0.
        if (state->mSingleThreaded) {
            Idle(state);
            NetIdle::Run();
        }
        return 0;
    case FourCc("maxp"): state->mMaxPacket.store(value, std::memory_order_release); return 0;
    case FourCc("poll"): {
        if (!state->mSingleThreaded) return -1;
        static constexpr int32_t kPollLimit = 1024;
        pollfd polled[kPollLimit];
        nfds_t count = 0;
        {
            // The lock covers only the gathering of descriptors. It is released before the poll,
            // which can wait for value milliseconds and would otherwise block every other user of
            // the library-wide lock.
            NetLockScope scope(NetLock::Global());
            for (NetSocket* live = state->mLive; live != nullptr && count < kPollLimit; live = live->mNext) {
                const int descriptor = live->mDescriptor.load(std::memory_order_acquire);
                if (descriptor >= 0) polled[count++] = pollfd{descriptor, POLLIN, 0};
            }
        }
        // Gives the number of ready descriptors, 0 on timeout or -1 on failure. A negative value
        // waits without limit.
        return poll(polled, count, value);
    }
    case FourCc("sdcb"): {
        NetLockScope scope(NetLock::Global());
        const auto callback = reinterpret_cast<NetSendHook>(pointer1);
        return value != 0 ? state->mSendHooks.Add(callback, pointer2) : state->mSendHooks.Remove(callback, pointer2);
    }
    case FourCc("spam"):
        if (socket != nullptr) {
            socket->mVerbosity = value;
        } else {
            state->mVerbosity.store(value, std::memory_order_release);
        }
        return 0;
    case FourCc("vadd"):
    case FourCc("vdel"): {
        // Zero marks a free slot in the table, so it cannot be stored as a port.
        if (value <= 0 || value > 65535) return -1;
        NetLockScope scope(NetLock::Global());
        const auto port = static_cast<uint16_t>(value);
        // The whole table is searched for the port before a free slot is taken. With slots {0,
        // 6000}, adding 6000 must find the second slot; filling the first would store the port
        // twice, and one 'vdel' would then leave a copy behind.
        for (uint16_t& slot : state->mVirtualPorts) {
            if (selector == FourCc("vdel") && slot == port) {
                slot = 0;
                return 0;
            }
            if (selector == FourCc("vadd") && slot == port) return 0;
        }
        if (selector == FourCc("vdel")) return -1;
        for (uint16_t& slot : state->mVirtualPorts) {
            if (slot == 0) {
                slot = port;
                return 0;
            }
        }
        // All slots are taken by other ports.
        return -1;
    }
    default: break;
    }
    if (socket == nullptr) return -1;
    return socket->ControlOf(selector, value, pointer1, pointer2);
}

int32_t NetSocket::ControlOf(uint32_t selector, int32_t value, void* pointer1, void* pointer2) {
    switch (selector) {
    case FourCc("arcv"): mQueueReceive.store(value != 0, std::memory_order_release); return 0;
    case FourCc("maxr"): {
        NetLockScope scope(mLock);
        mReceiveRate.SetMaxRate(value);
        return 0;
    }
    case FourCc("maxs"): {
        NetLockScope scope(mLock);
        mSendRate.SetMaxRate(value);
        return 0;
    }
    case FourCc("nbio"): {
        if (mType != SOCK_STREAM) return -1;
        const int descriptor = mDescriptor.load(std::memory_order_acquire);
        if (descriptor < 0) return kNetSocketNoDescriptor;
        const int flags = fcntl(descriptor, F_GETFL, 0);
        // Only the O_NONBLOCK bit changes; the other flags are written back as they were read.
        if (flags < 0 || fcntl(descriptor, F_SETFL, value != 0 ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) != 0) {
            const int32_t error = NetSocketMapError(errno);
            mLastError.store(error, std::memory_order_release);
            return error;
        }
        return 0;
    }
    case FourCc("ndly"):
        if (mType != SOCK_STREAM) return -1;
        return SetOption(IPPROTO_TCP, TCP_NODELAY, value != 0 ? 1 : 0);
    case FourCc("plos"):
    case FourCc("plat"):
    case FourCc("pdev"): {
        NetLockScope scope(mLock);
        return mQueue != nullptr ? mQueue->Control(selector, value) : -1;
    }
    case FourCc("pque"): {
        if (value < 1 || value > PacketQueue::kMaxCapacity) return -1;
        NetLockScope scope(mLock);
        if (mQueue == nullptr) return -1;
        // Resize may hand back a different queue object, so the result must replace mQueue before
        // the lock is released.
        mQueue = PacketQueue::Resize(mQueue, value);
        // Success is judged by the capacity the queue now reports, so a resize that did not reach
        // the requested value returns -1 and the socket goes on with the queue it was given back.
        return mQueue->Status(FourCc("size")) == value ? 0 : -1;
    }
    case FourCc("push"): {
        // An empty packet is allowed, and only then may the data pointer be null.
        if (value < 0 || value > kMaxPacket || (pointer1 == nullptr && value > 0)) return -1;
        NetLockScope scope(mLock);
        if (mQueue == nullptr || mQueue->Add(pointer1, value, static_cast<const sockaddr_in*>(pointer2)) != 0) {
            return -1;
        }
        // Set only after the packet is in the queue and while the lock is still held, so 'read'
        // does not announce a packet that was refused.
        mPushed.store(true, std::memory_order_release);
        return 0;
    }
    case FourCc("radr"): return SetOption(SOL_SOCKET, SO_REUSEADDR, value != 0 ? 1 : 0);
    case FourCc("rbuf"):
    case FourCc("sbuf"): {
        // The size is recorded before the platform is asked, so the record keeps it even when
        // SetOption fails or there is no descriptor.
        const bool receive = selector == FourCc("rbuf");
        (receive ? mReceiveBufferSize : mSendBufferSize) = value;
        return SetOption(SOL_SOCKET, receive ? SO_RCVBUF : SO_SNDBUF, value);
    }
    case FourCc("scbk"): mSendHooksOn = value != 0; return 0;
    default: return -1;
    }
}

} // namespace Zazi::Net
