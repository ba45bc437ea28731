// The datagram endpoint on the loopback address: the ring holds one datagram fewer than its
// slots and leaves the rest in the socket, keeps their order and sources, and keeps a datagram
// for a buffer too small for it.
#include "net/upnp/ProtoUDP.h"
#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace ProtoUDP = Zazi::Net::ProtoUDP;

class UdpEndpoint : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mSockets.Started(), 0);
        mSender = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in own = NetTestSupport::Ipv4(NetTestSupport::kLoopback, 0);
        bind(mSender, NetTestSupport::AsAddress(own), sizeof(own));
        socklen_t length = sizeof(own);
        getsockname(mSender, reinterpret_cast<sockaddr*>(&own), &length);
        mSenderPort = ntohs(own.sin_port);
    }
    void TearDown() override { close(mSender); }

    void SendTo(int32_t port, const std::string& text) {
        const sockaddr_in to = NetTestSupport::Ipv4(NetTestSupport::kLoopback, static_cast<uint16_t>(port));
        sendto(mSender, text.data(), text.size(), 0, NetTestSupport::AsAddress(to), sizeof(to));
    }

    // Runs Update until a datagram can be taken (or the seconds pass); its text.
    std::string Take(ProtoUDP::Endpoint* endpoint, int32_t size = 64, int seconds = 5) {
        char buffer[256] = {};
        int32_t length = 0;
        TestSupport::WaitUntil(
            [&] {
                ProtoUDP::Update(endpoint);
                length = ProtoUDP::Recv(endpoint, buffer, size, nullptr);
                return length != 0;
            },
            std::chrono::seconds(seconds));
        return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    }

    NetTestSupport::NetLibraryScope mSockets;
    int mSender = -1;
    uint16_t mSenderPort = 0;
};

TEST_F(UdpEndpoint, RingHoldsOneFewerThanItsSlotsAndKeepsOrder) {
    ProtoUDP::Endpoint* endpoint = ProtoUDP::Create(32, 4);
    ASSERT_NE(endpoint, nullptr);
    char buffer[64];
    EXPECT_EQ(ProtoUDP::Recv(endpoint, buffer, sizeof(buffer), nullptr), -1);  // no socket yet
    ASSERT_EQ(ProtoUDP::Bind(endpoint, 0), 0);
    const int32_t port = ProtoUDP::Port(endpoint);
    ASSERT_GT(port, 0);
    for (const char* text : {"one", "two", "three", "four", "five"}) SendTo(port, text);
    for (const char* text : {"one", "two", "three", "four", "five"}) EXPECT_EQ(Take(endpoint), text);
    sockaddr_in source{};
    SendTo(port, "last");
    char small[8];
    TestSupport::WaitUntil([&] {
        ProtoUDP::Update(endpoint);
        return ProtoUDP::Recv(endpoint, small, 3, reinterpret_cast<sockaddr*>(&source)) == -1;
    });
    // One byte too small: -1, and the same datagram is there for a large enough buffer.
    EXPECT_EQ(ProtoUDP::Recv(endpoint, small, 3, nullptr), -1);
    EXPECT_EQ(ProtoUDP::Recv(endpoint, small, 4, reinterpret_cast<sockaddr*>(&source)), 4);
    EXPECT_EQ(std::string(small, 4), "last");
    EXPECT_EQ(ntohs(source.sin_port), mSenderPort);
    EXPECT_EQ(ntohl(source.sin_addr.s_addr), NetTestSupport::kLoopback);
    EXPECT_EQ(ProtoUDP::Recv(endpoint, small, 8, nullptr), 0);
    ProtoUDP::Destroy(endpoint);
}

TEST_F(UdpEndpoint, FourSlotsHoldThreeDatagrams) {
    ProtoUDP::Endpoint* endpoint = ProtoUDP::Create(7, 4);
    ASSERT_EQ(ProtoUDP::Bind(endpoint, 0), 0);
    const int32_t port = ProtoUDP::Port(endpoint);
    for (const char* text : {"1", "2", "3", "4"}) SendTo(port, text);
    // Once all four have reached the socket, Update fills the ring as far as it goes, however
    // often it runs; the fourth stays in the socket until a slot is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 0; i < 20; ++i) ProtoUDP::Update(endpoint);
    char buffer[8];
    std::string taken;
    for (int32_t length = 0; (length = ProtoUDP::Recv(endpoint, buffer, sizeof(buffer), nullptr)) > 0;) {
        taken.append(buffer, static_cast<size_t>(length));
    }
    EXPECT_EQ(taken, "123");
    EXPECT_EQ(Take(endpoint), "4");
    ProtoUDP::Destroy(endpoint);
}

} // namespace
