/*
 * Drives the socket layer over the loopback interface: start and stop, streams, queued datagrams,
 * virtual ports, send hooks, name lookups and the reachability test. A NetLibraryScope keeps the
 * library up for the length of a scope; given -1 it runs single-threaded, and polls and idle
 * passes happen on request. Calls on sockets do not block, so the tests repeat a read or a status
 * query through WaitUntil until the outcome arrives. Info and Control take four-character
 * selectors, and a null socket addresses the library as a whole.
 */
#include "net/NetCore.h"
#include "net/NetIdle.h"
#include "net/NetLock.h"
#include "net/NetSocket.h"

#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

using namespace Zazi::Net;
using NetTestSupport::AsAddress;
using NetTestSupport::Ipv4;
using NetTestSupport::kLoopback;
using NetTestSupport::LoopbackTcpServer;
using NetTestSupport::NetLibraryScope;
using TestSupport::WaitUntil;

namespace {

// The tests rely on two answers: 1 once a stream is connected, and -1 after it has failed or been
// closed by the peer.
int32_t SocketState(NetSocket* socket) { return NetSocket::Info(socket, FourCc("stat"), 0, nullptr, 0); }

// Returns the port in host byte order, or 0 when the query fails; callers compare against 0 to see
// that the bind took effect.
uint16_t BoundPort(NetSocket* socket) {
    sockaddr_in local{};
    if (NetSocket::Info(socket, FourCc("bind"), 0, &local, sizeof(local)) != 0) return 0;
    return ntohs(local.sin_port);
}

// A datagram socket bound to 127.0.0.1 at a port of the system's choosing.
NetSocket* OpenBoundDatagram() {
    // The caller owns the returned socket and has to Close it.
    NetSocket* socket = NetSocket::Open(AF_INET, SOCK_DGRAM, 0);
    if (socket == nullptr) return nullptr;
    const sockaddr_in any = Ipv4(kLoopback, 0);
    EXPECT_EQ(socket->Bind(AsAddress(any), sizeof(any)), 0);
    return socket;
}

// Receives one datagram within seconds: the text, or "" on timeout.
std::string ReceiveDatagram(NetSocket* socket, sockaddr_in* from = nullptr) {
    // As large as the biggest packet the layer carries, so the text is never cut short.
    char buffer[NetSocket::kMaxPacket];
    std::string text;
    WaitUntil([&] {
        sockaddr_in source{};
        // Set anew on every attempt, because RecvFrom takes the buffer's size in it and may write
        // the address length back.
        int32_t sourceLength = sizeof(source);
        const int32_t received = socket->RecvFrom(buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&source),
                                                  &sourceLength);
        // A datagram read gives -1 while nothing is queued, so anything not positive means try
        // again.
        if (received <= 0) return false;
        text.assign(buffer, static_cast<size_t>(received));
        if (from != nullptr) *from = source;
        return true;
    });
    return text;
}

// Reads the request up to its blank line before answering. With go given, the answer is held back
// until the flag is set, which lets a test look at the state in between. Returns the request text.
std::string HttpServerAnswer(int descriptor, const char* answer, const std::atomic<bool>* go = nullptr) {
    const std::string request = NetTestSupport::ReadUntil(descriptor, "\r\n\r\n");
    if (go != nullptr) WaitUntil([go] { return go->load(); });
    NetTestSupport::SendAll(descriptor, answer);
    return request;
}

} // namespace

TEST(NetSocket, StartsOnceAndStopsOnce) {
    // Stopping before any start is refused, and so is the second start below while the scope holds
    // the library up.
    EXPECT_EQ(NetSocket::ShutDown(), -1);
    {
        NetLibraryScope library;
        ASSERT_EQ(library.Started(), 0);
        EXPECT_EQ(NetSocket::StartUp(10), -1);
        EXPECT_EQ(NetSocket::Info(nullptr, FourCc("maxp"), 0, nullptr, 0), NetSocket::kMaxPacket);
        EXPECT_EQ(NetSocket::Info(nullptr, FourCc("spam"), 0, nullptr, 0), 1);
        // The status is 0 until a reachability test has been asked for; later tests see "-off" or
        // "+onl" here.
        EXPECT_EQ(NetSocket::Info(nullptr, FourCc("conn"), 0, nullptr, 0), 0);
        EXPECT_EQ(NetSocket::Info(nullptr, FourCc("what"), 0, nullptr, 0), -1);
        // One byte short of a six-byte hardware address: a buffer that is too small gets -1.
        uint8_t mac[5];
        EXPECT_EQ(NetSocket::Info(nullptr, FourCc("ethr"), 0, mac, sizeof(mac)), -1);
    }
    EXPECT_EQ(NetSocket::Info(nullptr, FourCc("maxp"), 0, nullptr, 0), -1) << "nothing answers once stopped";
}

TEST(NetSocket, LoopbackStreamConnectsSendsAndReceivesWithoutBlocking) {
    NetLibraryScope library;
    // The handler runs on the server's thread, so the request is handed over under a mutex. The
    // answer flag holds "pong" back, which guarantees that the first read below finds nothing.
    std::mutex requestMutex;
    std::string request;
    std::atomic<bool> answer{false};
    LoopbackTcpServer server([&](int descriptor) {
        std::string received = NetTestSupport::ReadUntil(descriptor, "ping");
        {
            std::lock_guard<std::mutex> guard(requestMutex);
            request = received;
        }
        WaitUntil([&] { return answer.load(); });
        NetTestSupport::SendAll(descriptor, "pong");
    });

    NetSocket* socket = NetSocket::Open(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(socket, nullptr);
    const sockaddr_in peer = Ipv4(kLoopback, server.Port());
    // 0 means the connection is under way, not that it is made, so the state is awaited before the
    // peer is queried.
    EXPECT_EQ(socket->Connect(AsAddress(peer), sizeof(peer)), 0);
    ASSERT_TRUE(WaitUntil([&] { return SocketState(socket) == 1; }));

    sockaddr_in reported{};
    EXPECT_EQ(NetSocket::Info(socket, FourCc("peer"), 0, &reported, sizeof(reported)), 0);
    EXPECT_EQ(NetAddr::GetAddress(AsAddress(reported)), kLoopback);
    EXPECT_EQ(NetAddr::GetPort(AsAddress(reported)), server.Port());
    // A sockaddr_in has 16 bytes; with room for only 15 the query is refused.
    EXPECT_EQ(NetSocket::Info(socket, FourCc("peer"), 0, &reported, 15), -1);

    char buffer[16];
    // Streams and datagram sockets differ here: on a stream 0 means no data yet and -1 means
    // closed, while an empty datagram socket answers -1.
    EXPECT_EQ(socket->RecvFrom(buffer, sizeof(buffer), 0, nullptr, nullptr), 0) << "nothing yet: would block";
    EXPECT_EQ(socket->SendTo("ping", 4, 0, nullptr, 0), 4);
    // The selector gives the result of the latest operation, here the 4 bytes just sent.
    EXPECT_EQ(NetSocket::Info(socket, FourCc("serr"), 0, nullptr, 0), 4);
    answer = true;
    int32_t received = 0;
    ASSERT_TRUE(WaitUntil([&] {
        received = socket->RecvFrom(buffer, sizeof(buffer), 0, nullptr, nullptr);
        return received != 0;
    }));
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(received)), "pong");
    {
        std::lock_guard<std::mutex> guard(requestMutex);
        EXPECT_EQ(request, "ping");
    }
    // The server closes after answering: a read of 0 bytes means closed.
    EXPECT_TRUE(WaitUntil([&] { return socket->RecvFrom(buffer, sizeof(buffer), 0, nullptr, nullptr) == -1; }));
    // The state follows the read above: once a read has found the stream closed, the socket counts
    // as failed.
    EXPECT_TRUE(WaitUntil([&] { return SocketState(socket) == -1; }));
    EXPECT_EQ(socket->Close(), 0);
}

TEST(NetSocket, ARefusedConnectIsReported) {
    NetLibraryScope library;
    // A port that was just free and has no listener.
    NetSocket* probe = OpenBoundDatagram();
    const uint16_t port = BoundPort(probe);
    probe->Close();
    NetSocket* socket = NetSocket::Open(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in peer = Ipv4(kLoopback, port);
    // On loopback the refusal can come back from Connect itself or only later. The first case
    // returns the code directly; the second shows as state -1 with the code kept as the last
    // result.
    const int32_t connected = socket->Connect(AsAddress(peer), sizeof(peer));
    if (connected == 0) {
        EXPECT_TRUE(WaitUntil([&] { return SocketState(socket) == -1; }));
        EXPECT_EQ(NetSocket::Info(socket, FourCc("serr"), 0, nullptr, 0), kNetSocketRefused);
    } else {
        EXPECT_EQ(connected, kNetSocketRefused);
    }
    socket->Close();
    EXPECT_EQ(socket->Close(), -1) << "a record closes once";
}

TEST(NetSocket, LoopbackDatagramsWithBindReadBackAndQueueing) {
    NetLibraryScope library;
    NetSocket* sender = OpenBoundDatagram();
    NetSocket* receiver = OpenBoundDatagram();
    ASSERT_NE(sender, nullptr);
    ASSERT_NE(receiver, nullptr);
    const uint16_t senderPort = BoundPort(sender);
    const uint16_t receiverPort = BoundPort(receiver);
    EXPECT_NE(senderPort, 0);
    EXPECT_NE(receiverPort, 0);
    EXPECT_NE(senderPort, receiverPort);

    NetSocket* found = nullptr;
    // With a null socket the selector searches by port and writes the socket's pointer into the
    // buffer. No socket here is bound to port 1, so the second search fails.
    EXPECT_EQ(NetSocket::Info(nullptr, FourCc("bndu"), receiverPort, &found, sizeof(found)), 0);
    EXPECT_EQ(found, receiver);
    EXPECT_EQ(NetSocket::Info(nullptr, FourCc("bind"), 1, &found, sizeof(found)), -1);

    char buffer[16];
    EXPECT_EQ(receiver->RecvFrom(buffer, sizeof(buffer), 0, nullptr, nullptr), -1) << "nothing queued";
    const sockaddr_in destination = Ipv4(kLoopback, receiverPort);
    EXPECT_EQ(sender->SendTo("datagram", 8, 0, AsAddress(destination), sizeof(destination)), 8);
    sockaddr_in from{};
    EXPECT_EQ(ReceiveDatagram(receiver, &from), "datagram");
    EXPECT_EQ(NetAddr::GetAddress(AsAddress(from)), kLoopback);
    EXPECT_EQ(NetAddr::GetPort(AsAddress(from)), senderPort);
    sender->Close();
    receiver->Close();
}

TEST(NetSocket, TheReceiveThreadAndDirectReadsShareASocketWithoutLosingDatagrams) {
    // Reads race the receive thread: a datagram the poll announced may be gone when the thread
    // reads, and the entry it took must not stay behind at the head of the queue.
    NetLibraryScope library;
    NetSocket* sender = OpenBoundDatagram();
    NetSocket* receiver = OpenBoundDatagram();
    // Four times the burst size, so a whole burst fits in the queue even if the reader takes
    // nothing meanwhile.
    ASSERT_EQ(NetSocket::Control(receiver, FourCc("pque"), 64, nullptr, nullptr), 0);
    EXPECT_EQ(NetSocket::Info(receiver, FourCc("size"), 0, nullptr, 0), 64);
    const sockaddr_in destination = Ipv4(kLoopback, BoundPort(receiver));
    // A first datagram queued by the receive thread shows that it polls the socket.
    const int warmUp = -1;
    // The value -1 lies outside 0 to 599, so the reader discards it if it turns up and it never
    // counts as one of the numbered datagrams.
    sender->SendTo(&warmUp, sizeof(warmUp), 0, AsAddress(destination), sizeof(destination));
    ASSERT_TRUE(WaitUntil([&] { return NetSocket::Info(receiver, FourCc("pmax"), 0, nullptr, 0) >= 1; }));
    constexpr int kDatagrams = 600;
    constexpr int kBurst = 16;
    bool seen[kDatagrams] = {};
    std::atomic<int> distinct{0};
    // Sent in bursts that the reader has room for, so that no datagram is lost before either
    // reader sees it.
    std::thread sending([&] {
        for (int i = 0; i < kDatagrams; ++i) {
            // At i = 16 the sender waits until 16 different values have arrived, so at most 16 are
            // on their way at a time. If the wait times out the thread ends, and the reader stops
            // at its deadline.
            if (i % kBurst == 0 && !WaitUntil([&] { return distinct.load() >= i; })) return;
            sender->SendTo(&i, sizeof(i), 0, AsAddress(destination), sizeof(destination));
        }
    });
    // The reader spins, so that it often reads the descriptor between the receive thread's
    // poll and its read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The deadline turns a lost datagram into a failed count instead of an endless loop.
    while (distinct.load() < kDatagrams && std::chrono::steady_clock::now() < deadline) {
        int value = 0;
        if (receiver->RecvFrom(&value, sizeof(value), 0, nullptr, nullptr) != sizeof(value)) continue;
        // Only this thread touches seen, so it needs no lock; distinct is atomic because the
        // sender paces itself by it. A datagram delivered twice is counted once.
        if (value >= 0 && value < kDatagrams && !seen[value]) {
            seen[value] = true;
            ++distinct;
        }
    }
    sending.join();
    EXPECT_EQ(distinct, kDatagrams);
    // No queue entry was discarded for lack of room, so the count above was reached without
    // relying on spare sends.
    EXPECT_EQ(NetSocket::Info(receiver, FourCc("pdrp"), 0, nullptr, 0), 0);
    sender->Close();
    receiver->Close();
}

TEST(NetSocket, VirtualPortsTakePushedDatagrams) {
    NetLibraryScope library;
    constexpr uint16_t kPort = 47123;
    EXPECT_EQ(NetSocket::Control(nullptr, FourCc("vdel"), kPort, nullptr, nullptr), -1);
    // The port has to be registered before the bind: it is the bind to a registered port that
    // makes the socket virtual, without a system descriptor. That is why the descriptor query
    // gives -1 and SendTo has nothing to send through.
    EXPECT_EQ(NetSocket::Control(nullptr, FourCc("vadd"), kPort, nullptr, nullptr), 0);
    NetSocket* socket = NetSocket::Open(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in local = Ipv4(kLoopback, kPort);
    EXPECT_EQ(socket->Bind(AsAddress(local), sizeof(local)), 0);
    EXPECT_EQ(NetSocket::Info(socket, FourCc("virt"), 0, nullptr, 0), 1);
    EXPECT_EQ(NetSocket::Info(socket, FourCc("sock"), 0, nullptr, 0), -1);
    EXPECT_EQ(NetSocket::Info(socket, FourCc("size"), 0, nullptr, 0), 4);
    EXPECT_EQ(BoundPort(socket), kPort);
    EXPECT_EQ(socket->SendTo("x", 1, 0, AsAddress(local), sizeof(local)), kNetSocketNoDescriptor);

    const sockaddr_in source = Ipv4(0x0a000005u, 999);
    char big[NetSocket::kMaxPacket + 1] = {};
    // One byte over the packet limit is refused whole, and the queue stays empty: the count after
    // the next push is 1.
    EXPECT_EQ(NetSocket::Control(socket, FourCc("push"), sizeof(big), big, nullptr), -1);
    EXPECT_EQ(NetSocket::Control(socket, FourCc("push"), 6, const_cast<char*>("pushed"), const_cast<sockaddr_in*>(&source)),
              0);
    EXPECT_EQ(NetSocket::Info(socket, FourCc("read"), 0, nullptr, 0), 1);
    char buffer[16];
    sockaddr_in from{};
    int32_t fromLength = sizeof(from);
    EXPECT_EQ(socket->RecvFrom(buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength), 6);
    EXPECT_EQ(std::string(buffer, 6), "pushed");
    EXPECT_EQ(NetAddr::GetAddress(AsAddress(from)), 0x0a000005u);
    EXPECT_EQ(NetSocket::Info(socket, FourCc("read"), 0, nullptr, 0), 0);
    EXPECT_EQ(socket->RecvFrom(buffer, sizeof(buffer), 0, nullptr, nullptr), -1) << "empty, and no descriptor to read";
    socket->Close();
    // Gives the slot back, so the table is empty for the loop below. Otherwise port 32 would be
    // the 33rd entry and be refused.
    EXPECT_EQ(NetSocket::Control(nullptr, FourCc("vdel"), kPort, nullptr, nullptr), 0);
    for (uint16_t port = 1; port <= NetSocket::kVirtualPorts; ++port) {
        EXPECT_EQ(NetSocket::Control(nullptr, FourCc("vadd"), port, nullptr, nullptr), 0);
    }
    EXPECT_EQ(NetSocket::Control(nullptr, FourCc("vadd"), 100, nullptr, nullptr), -1) << "all 32 are used";
}

namespace {

struct HookRecord {
    std::atomic<int> mCalls{0};
    // What the hook answers for a datagram; SendTo hands this number to its caller.
    int32_t mAnswer = 0;
};

int32_t SocketTestHook(NetSocket*, int32_t type, const void*, int32_t length, const sockaddr*, void* data) {
    auto* record = static_cast<HookRecord*>(data);
    ++record->mCalls;
    // For a stream the hook claims the whole length as sent.
    return type == SOCK_DGRAM ? (record->mAnswer != 0 ? record->mAnswer : 0) : length;
}

} // namespace

TEST(NetSocket, SendHooksTakeDataUnlessSwitchedOff) {
    NetLibraryScope library;
    NetSocket* sender = OpenBoundDatagram();
    NetSocket* receiver = OpenBoundDatagram();
    HookRecord record;
    record.mAnswer = 77;
    // Control takes the hook as a plain data pointer, so the function's address is cast, and the
    // query further down returns the same value.
    void* hook = reinterpret_cast<void*>(&SocketTestHook);
    // The number switches the pair: 1 registers function and data, 0 removes them. Removing the
    // same pair a second time at the end gives -1.
    ASSERT_EQ(NetSocket::Control(nullptr, FourCc("sdcb"), 1, hook, &record), 0);
    void* reported = nullptr;
    EXPECT_EQ(NetSocket::Info(nullptr, FourCc("sdcf"), 0, &reported, sizeof(reported)), 0);
    EXPECT_EQ(reported, hook);
    EXPECT_EQ(NetSocket::Info(nullptr, FourCc("sdcu"), 0, &reported, sizeof(reported)), 0);
    EXPECT_EQ(reported, &record);

    const sockaddr_in destination = Ipv4(kLoopback, BoundPort(receiver));
    // The hook's 77 comes back in place of the 6 bytes offered, which shows that the hook's answer
    // replaces the real send.
    EXPECT_EQ(sender->SendTo("hooked", 6, 0, AsAddress(destination), sizeof(destination)), 77);
    EXPECT_EQ(record.mCalls.load(), 1);
    // Switches the hooks off for this sender while the hook stays registered: the next send
    // returns its true length and the call count stays at 1.
    EXPECT_EQ(NetSocket::Control(sender, FourCc("scbk"), 0, nullptr, nullptr), 0);
    EXPECT_EQ(sender->SendTo("direct", 6, 0, AsAddress(destination), sizeof(destination)), 6);
    EXPECT_EQ(record.mCalls.load(), 1);
    EXPECT_EQ(ReceiveDatagram(receiver), "direct") << "the hooked datagram never left";
    EXPECT_EQ(NetSocket::Control(nullptr, FourCc("sdcb"), 0, hook, &record), 0);
    EXPECT_EQ(NetSocket::Control(nullptr, FourCc("sdcb"), 0, hook, &record), -1);
    sender->Close();
    receiver->Close();
}

TEST(NetSocket, ADatagramSocketWhoseDescriptorWentBadIsReopened) {
    NetLibraryScope library;
    NetSocket* sender = OpenBoundDatagram();
    NetSocket* receiver = OpenBoundDatagram();
    // Read while the descriptor is still good, since the reopened socket is compared with it.
    const uint16_t senderPort = BoundPort(sender);
    close(NetSocket::Info(sender, FourCc("sock"), 0, nullptr, 0));  // taken away behind its back
    const sockaddr_in destination = Ipv4(kLoopback, BoundPort(receiver));
    // The failed send, the reopening and the repeated send all happen within this one call: the
    // caller sees just the 5 bytes.
    EXPECT_EQ(sender->SendTo("again", 5, 0, AsAddress(destination), sizeof(destination)), 5);
    sockaddr_in from{};
    EXPECT_EQ(ReceiveDatagram(receiver, &from), "again");
    EXPECT_EQ(NetAddr::GetPort(AsAddress(from)), senderPort) << "rebound to its port";
    sender->Close();
    receiver->Close();
}

TEST(NetSocket, ResolvesLocalhostAndDottedNames) {
    NetLibraryScope library;
    // A negative timeout is refused with null, so there is no record to release.
    EXPECT_EQ(NetSocket::Resolve("localhost", -1), nullptr);
    NetLookup* dotted = NetSocket::Resolve("10.1.2.3", 1000);
    ASSERT_NE(dotted, nullptr);
    EXPECT_EQ(dotted->GetState(), NetLookup::kDone);
    EXPECT_EQ(dotted->GetAddress(), 0x0a010203u);
    // Each successful Resolve gives its caller a hold on the record, and each hold needs one
    // Release, whether the lookup was done, cached or failed.
    dotted->Release();

    NetLookup* local = NetSocket::Resolve("localhost", 30000);
    ASSERT_NE(local, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return local->GetState() != NetLookup::kPending; }));
    EXPECT_EQ(local->GetState(), NetLookup::kDone);
    EXPECT_EQ(local->GetAddress(), kLoopback);
    local->Release();

    NetLookup* cached = NetSocket::Resolve("localhost", 30000);
    EXPECT_EQ(cached->GetState(), NetLookup::kDone) << "the host cache answers at once";
    EXPECT_EQ(cached->GetAddress(), kLoopback);
    cached->Release();

    // kNameSize characters leave no room for the terminating zero. The answer is a record in the
    // failed state, not null, and it is released like any other.
    const std::string tooLong(NetLookup::kNameSize, 'a');
    NetLookup* refused = NetSocket::Resolve(tooLong.c_str(), 1000);
    EXPECT_EQ(refused->GetState(), NetLookup::kFailed) << "never cut to another name";
    refused->Release();
}

TEST(NetSocket, APendingLookupIsSharedByItsCallers) {
    NetLibraryScope library;
    NetLookup* first = nullptr;
    NetLookup* second = nullptr;
    {
        // The lookup thread stores its answer under the library-wide lock: held here, the
        // first lookup is still pending when the second asks for the same name.
        NetLockScope hold(NetLock::Global());
        first = NetSocket::Resolve("localhost", 30000);
        second = NetSocket::Resolve("localhost", 30000);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetState(), NetLookup::kPending);
    }
    // The same record serves both callers, with a hold for each.
    EXPECT_EQ(first, second);
    // Gives up one of the two holds. The record must live on, because second points to the same
    // memory and is read after several idle passes.
    first->Release();
    ASSERT_TRUE(WaitUntil([&] { return second->GetState() != NetLookup::kPending; }));
    // Idle passes run while the second holder still keeps the record.
    NetIdle::Sync();
    // Leaves time for idle passes, which would free the record if the first Release had dropped it
    // too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    NetIdle::Sync();
    EXPECT_EQ(second->GetAddress(), kLoopback);
    second->Release();
}

TEST(NetSocket, AddressMapEntriesOfLookupsAreReleased) {
    NetLibraryScope library(-1);  // idle passes run when asked
    NetLookup* lookup = NetSocket::Resolve("::1", 30000);
    ASSERT_NE(lookup, nullptr);
    if (lookup->GetState() != NetLookup::kDone) {
        lookup->Release();
        GTEST_SKIP() << "no IPv6 loopback address here";
    }
    const uint32_t virtualAddress = lookup->GetAddress();
    EXPECT_EQ(virtualAddress >> 24, 0u);
    EXPECT_NE(virtualAddress, 0u);
    lookup->Release();
    // Release alone does not clean up: the idle pass does, and gives back the record's hold on the
    // map entry. No idle thread runs here, so it has to be asked for.
    NetSocket::Control(nullptr, FourCc("idle"), 0, nullptr, nullptr);
    // Only the host cache's hold is left now; the record's went with the record.
    sockaddr_in6 loopback6{};
    loopback6.sin6_family = AF_INET6;
    loopback6.sin6_addr = in6addr_loopback;
    // Each call drops one hold. The first takes the host cache's, which was the last, so the
    // second finds no entry and answers -2. A further hold left by the lookup would make that
    // second call succeed.
    EXPECT_EQ(NetSocket::Control(nullptr, FourCc("-ip6"), sizeof(loopback6), &loopback6, nullptr), 0);
    EXPECT_EQ(NetSocket::Control(nullptr, FourCc("-ip6"), sizeof(loopback6), &loopback6, nullptr), -2);
}

TEST(NetSocket, SingleThreadedPollAndIdleRunOnRequest) {
    NetLibraryScope library(-1);
    EXPECT_TRUE(NetCore::IsSingleThreaded());
    NetSocket* sender = OpenBoundDatagram();
    NetSocket* receiver = OpenBoundDatagram();
    const sockaddr_in destination = Ipv4(kLoopback, BoundPort(receiver));
    EXPECT_EQ(sender->SendTo("one", 3, 0, AsAddress(destination), sizeof(destination)), 3);
    // No receive thread exists in this mode, so the poll is made by hand; it answers 1 for the one
    // socket with data waiting.
    EXPECT_EQ(NetSocket::Control(nullptr, FourCc("poll"), 5000, nullptr, nullptr), 1);
    char buffer[8];
    sockaddr_in from{};
    int32_t fromLength = sizeof(from);
    // Taken after the poll, so a stamp that is not older must come from the read itself.
    const uint32_t before = NetCore::TickMs();
    EXPECT_EQ(receiver->RecvFrom(buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength), 3);
    // The first 8 bytes of a sockaddr_in hold family, port and address; the stamp sits in the
    // padding after them, highest byte first. Bytes 0, 0, 1, 2 would be tick 258.
    const auto* stamp = reinterpret_cast<const uint8_t*>(&from) + 8;
    const uint32_t arrival = (uint32_t{stamp[0]} << 24) | (uint32_t{stamp[1]} << 16) | (uint32_t{stamp[2]} << 8) | stamp[3];
    EXPECT_GE(TickDiff(arrival, before), 0) << "a direct read stamps its tick into the address";
    sender->Close();
    receiver->Close();
    EXPECT_EQ(NetSocket::Control(nullptr, FourCc("idle"), 0, nullptr, nullptr), 0);
}

TEST(NetSocket, ReachabilityIsOnlineOnlyAfterASuccessfulAnswer) {
    NetLibraryScope library;
    // With no host given there is nothing to contact, so the status is settled at once.
    EXPECT_EQ(NetSocket::Control(nullptr, FourCc("conn"), 0, nullptr, nullptr), 0);
    EXPECT_EQ(NetSocket::Info(nullptr, FourCc("conn"), 0, nullptr, 0), static_cast<int32_t>(FourCc("-off")))
        << "without a test host there is nobody to ask";

    // Declared outside the block so that both outlive the server, whose handler uses them by
    // reference. The request is examined only after the server's scope has ended.
    std::atomic<bool> answer{false};
    std::string request;
    {
        LoopbackTcpServer server([&](int descriptor) {
            request = HttpServerAnswer(descriptor, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", &answer);
        });
        EXPECT_EQ(NetSocket::Control(nullptr, FourCc("disc"), 0, nullptr, nullptr), 0);
        EXPECT_EQ(NetSocket::Control(nullptr, FourCc("conn"), server.Port(), const_cast<char*>("127.0.0.1"), nullptr),
                  0);
        // The control has returned although the server has not answered: nobody waits.
        ASSERT_TRUE(WaitUntil([&] { return server.Accepted() == 1; }));
        // The server has accepted but not answered: a connection alone does not count as online.
        EXPECT_EQ(NetSocket::Info(nullptr, FourCc("conn"), 0, nullptr, 0), static_cast<int32_t>(FourCc("-off")));
        answer = true;
        EXPECT_TRUE(WaitUntil([] {
            return NetSocket::Info(nullptr, FourCc("conn"), 0, nullptr, 0) == static_cast<int32_t>(FourCc("+onl"));
        }));
    }
    // rfind with position 0 can match only at the start, so this checks the request's beginning
    // and leaves later headers free.
    EXPECT_EQ(request.rfind("GET /util/test.jsp HTTP/1.1\r\nHost: 127.0.0.1\r\n", 0), 0u) << request;

    {
        LoopbackTcpServer failing([&](int descriptor) {
            // A complete HTTP answer with an error status still counts as offline, so it is the
            // status code that decides, not the fact of an answer.
            HttpServerAnswer(descriptor, "HTTP/1.1 503 Service Unavailable\r\n\r\n");
        });
        EXPECT_EQ(NetSocket::Control(nullptr, FourCc("conn"), failing.Port(), const_cast<char*>("127.0.0.1"), nullptr),
                  0);
        EXPECT_TRUE(WaitUntil([] {
            return NetSocket::Info(nullptr, FourCc("conn"), 0, nullptr, 0) == static_cast<int32_t>(FourCc("-off"));
        }));
        EXPECT_EQ(failing.Accepted(), 1);
    }
}

TEST(NetSocket, ReachabilityOfAHostThatRefusesIsOffline) {
    NetLibraryScope library;
    NetSocket* probe = OpenBoundDatagram();
    // Binding and closing a socket yields a port number where nothing listens.
    const uint16_t port = BoundPort(probe);
    probe->Close();
    // Set online first, so that only the test can turn it off.
    EXPECT_EQ(NetSocket::Control(nullptr, FourCc("conn"), port, const_cast<char*>("localhost"), nullptr), 0);
    // The wait ends on the "-off" code alone; the 0 reported before any test would not satisfy it.
    EXPECT_TRUE(WaitUntil([] {
        return NetSocket::Info(nullptr, FourCc("conn"), 0, nullptr, 0) == static_cast<int32_t>(FourCc("-off"));
    }));
}
