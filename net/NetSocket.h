#pragma once
// The library's socket layer over the platform's sockets: non-blocking sockets held in library
// records, one address form for callers (the 16-byte IPv4 socket address) over dual-stack IPv6
// descriptors, host-name lookup on short-lived threads with a 30-second cache, a receive
// thread that queues datagrams, virtual ports, send hooks, rate limits and four-character
// info and control selectors.
//
// Threads: the callers', the receive thread, the idle thread (which frees closed records and
// finished lookups) and one thread per host lookup or reachability test. Lock order: the
// idle lock, then the library-wide lock, then a record's lock.
#include "net/NetLock.h"
#include "net/PacketQueue.h"
#include "net/RateMeter.h"

#include <netinet/in.h>

#include <atomic>
#include <cstdint>

struct sockaddr;
struct pollfd;

namespace Zazi::Net {

struct NetSocketState;

// Results of the socket operations, also kept as a record's last error ('serr').
enum NetSocketError : int32_t {
    kNetSocketClosed = -1,       // a stream read of 0 bytes, or nothing to read
    kNetSocketNotConnected = -2,
    kNetSocketUnreachable = -5,
    kNetSocketRefused = -6,
    kNetSocketFailed = -7,       // any other platform error
    kNetSocketNoDescriptor = -11,
    kNetSocketReset = -13,
    kNetSocketBadDescriptor = -14,  // bad descriptor or broken pipe
};

// A host-name lookup: poll its state, read its address, release it when done.
class NetLookup {
public:
    // Room for any DNS name: a longer name is refused rather than cut, which would look up
    // another host.
    static constexpr int32_t kNameSize = 256;
    enum State : int32_t { kFailed = -1, kPending = 0, kDone = 1 };

    int32_t GetState() const { return mState.load(std::memory_order_acquire); }
    // The IPv4 address, or the virtual IPv4 address of an IPv6 result (valid once done).
    uint32_t GetAddress() const { return mAddress; }
    const char* GetName() const { return mName; }
    // The caller is done with the record; the idle pass frees it once nobody holds it.
    void Release();

private:
    friend class NetSocket;
    friend struct NetSocketState;

    NetLookup* mNext = nullptr;
    char mName[kNameSize] = {};
    std::atomic<int32_t> mState{kPending};
    uint32_t mAddress = 0;
    int32_t mHolders = 0;          // callers and the lookup thread; under the library-wide lock
    sockaddr_in6 mMapped{};        // the IPv6 address this record holds in the address map
    bool mHoldsMapping = false;
};

class NetSocket {
public:
    static constexpr int32_t kMaxPacket = PacketQueue::kMaxPacket;
    static constexpr int32_t kVirtualPorts = 32;

    // 0; -1 when already started, -2 when the state cannot be allocated, -3 when the host
    // cache cannot be made. A negative priority runs the layer without threads of its own.
    static int32_t StartUp(int32_t threadPriority);
    // -1 when not started. Closes every live socket and frees every lookup record: a caller
    // must not use either afterwards.
    static int32_t ShutDown();

    // A socket of the type (SOCK_STREAM, SOCK_DGRAM, SOCK_RAW) on a non-blocking dual-stack
    // descriptor, whatever family is asked; null on failure.
    static NetSocket* Open(int32_t family, int32_t type, int32_t protocol);
    // -1 when the socket was not live. The record is freed by a later idle pass.
    int32_t Close();
    // Stream sockets: 1 stops receiving, 2 sending, 3 both.
    int32_t Shutdown(int32_t how);
    int32_t Bind(const sockaddr* address, int32_t length);
    // Starts a non-blocking connect; one still in progress counts as success (0).
    int32_t Connect(const sockaddr* address, int32_t length);
    // Bytes sent, 0 when nothing could be sent now, or an error.
    int32_t SendTo(const void* buffer, int32_t length, int32_t flags, const sockaddr* address, int32_t addressLength);
    // Bytes received; 0 would block (streams) or allowed nothing; -1 closed (streams) or nothing
    // queued (datagrams); or an error. The source address is given in the IPv4 form.
    int32_t RecvFrom(void* buffer, int32_t length, int32_t flags, sockaddr* from, int32_t* fromLength);

    // Info and control selectors; a null socket asks the layer.
    static int32_t Info(NetSocket* socket, uint32_t selector, int32_t index, void* buffer, int32_t length);
    static int32_t Control(NetSocket* socket, uint32_t selector, int32_t value, void* pointer1, void* pointer2);

    // A lookup of the host name, or null for a negative timeout (the timeout is otherwise the
    // caller's to keep). Dotted addresses and cached names are done at once.
    static NetLookup* Resolve(const char* name, int32_t timeoutMs);

    // Frees closed records and released lookups (the idle thread's pass).
    static void Idle(void* state);

    // Records come from Open.
    NetSocket() = default;

private:
    friend struct NetSocketState;

    static NetSocket* Adopt(int32_t descriptor, int32_t family, int32_t type, int32_t protocol);
    int32_t Reopen(bool descriptorStillOpen);
    int32_t ConnectionState();
    int32_t InfoOf(uint32_t selector, int32_t index, void* buffer, int32_t length);
    int32_t ControlOf(uint32_t selector, int32_t value, void* pointer1, void* pointer2);
    int32_t SetOption(int32_t level, int32_t option, int32_t value);
    // The receive thread and the two halves of its pass: reading what the last poll found and
    // gathering the descriptors to poll, then noting what the poll found.
    static void* ReceiveThread(void* state);
    static int32_t ReceivePass(NetSocketState* state, pollfd* polled, NetSocket** polledSockets, int32_t limit);
    // Asks the platform for a lookup's name and stores the answer, on the lookup's own thread
    // (or inline when the library runs without threads).
    static void CompleteLookup(NetSocketState* state, NetLookup* lookup);
    static void* LookupThread(void* task);
    static void ReceivePollResults(NetSocketState* state, const pollfd* polled, NetSocket* const* polledSockets,
                                   int32_t count);

    NetSocket* mNext = nullptr;
    NetSocket* mNextKilled = nullptr;
    int32_t mFamily = 0;
    int32_t mType = 0;
    int32_t mProtocol = 0;
    std::atomic<int32_t> mDescriptor{-1};
    std::atomic<int32_t> mLastError{0};
    int32_t mConnected = 0;  // 0 connecting or not yet, 1 connected, -1 closed
    sockaddr_in mLocal{};
    sockaddr_in mRemote{};
    bool mVirtual = false;
    uint16_t mVirtualPort = 0;
    std::atomic<bool> mPushed{false};
    std::atomic<bool> mQueueReceive{false};
    bool mSendHooksOn = true;
    int32_t mVerbosity = 1;
    int32_t mReceiveBufferSize = 0;
    int32_t mSendBufferSize = 0;
    RateMeter mSendRate;
    RateMeter mReceiveRate;
    PacketQueue* mQueue = nullptr;
    NetLock mLock;  // "inet-recv": the queue and the reopen of the descriptor
    // The receive thread's view: whether the last poll saw input, and how often the
    // descriptor was reported invalid.
    bool mPolledInput = false;
    int32_t mInvalidReports = 0;
};

} // namespace Zazi::Net
