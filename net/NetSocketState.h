#pragma once
// The socket layer's global state, shared by its sources (not part of the library's
// interface).
#include "net/HostCache.h"
#include "net/NetCore.h"
#include "net/NetSocket.h"
#include "net/SendHooks.h"
#include "net/SocketAddrMap.h"

#include <netinet/in.h>

#include <atomic>
#include <cstdint>

namespace Zazi::Net {

// The reachability test: a plain HTTP GET of the test page, stepped by the idle pass so that
// neither the caller nor any thread waits on it.
struct NetProbe {
    enum Step : int32_t { kIdle = 0, kResolving, kConnecting, kSending, kReceiving };
    static constexpr int32_t kTimeoutMs = 10000;
    static constexpr int32_t kRequestSize = 512;
    static constexpr int32_t kStatusLineSize = 64;

    int32_t mStep = kIdle;
    char mHost[NetLookup::kNameSize] = {};  // the setting: empty until a test names a host
    uint16_t mPort = 80;
    uint32_t mStarted = 0;
    NetLookup* mLookup = nullptr;
    NetSocket* mSocket = nullptr;
    char mRequest[kRequestSize] = {};
    int32_t mRequestLength = 0;
    int32_t mSent = 0;
    char mStatusLine[kStatusLineSize] = {};
    int32_t mReceived = 0;
};

struct NetSocketState {
    enum ReceiveStatus : int32_t { kReceiveStopped = 0, kReceiveRunning = 1, kReceiveStopping = 2 };

    NetMemGroup mGroup;
    // Under the library-wide lock.
    NetSocket* mLive = nullptr;
    NetSocket* mKilled = nullptr;
    NetLookup* mLookups = nullptr;
    uint16_t mVirtualPorts[NetSocket::kVirtualPorts] = {};
    HostCache* mHostCache = nullptr;
    SocketAddrMap mAddrMap;
    SendHooks mSendHooks;
    uint32_t mLocalAddress = 0;
    uint8_t mMac[6] = {};
    bool mMacKnown = false;

    std::atomic<int32_t> mMaxPacket{NetSocket::kMaxPacket};
    std::atomic<int32_t> mVerbosity{1};
    bool mSingleThreaded = false;
    std::atomic<uint32_t> mConnStatus{0};  // '+onl', '-off' or 0
    std::atomic<int32_t> mReceiveStatus{kReceiveStopped};
    std::atomic<int32_t> mLookupThreads{0};

    NetProbe mProbe;  // stepped by the idle pass only

    // The live state, or null outside StartUp and ShutDown.
    static NetSocketState* Get();
    static void Set(NetSocketState* state);

    // Frees a record that nobody holds any more (under the library-wide lock).
    void FreeLookup(NetLookup* lookup);
    // Advances the reachability test by one step.
    void StepProbe();
    void FinishProbe(bool online);
};

// The platform error as a library result.
int32_t NetSocketMapError(int error);
// Address forms under the library-wide lock: the caller's IPv4 form as the descriptors' IPv6
// form, and back.
void NetSocketToIPv6(NetSocketState* state, const sockaddr* input, sockaddr_in6* output, int32_t* length);
void NetSocketToIPv4(NetSocketState* state, const sockaddr* input, sockaddr_in* output);

} // namespace Zazi::Net
