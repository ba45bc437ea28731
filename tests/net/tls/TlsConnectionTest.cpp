// The connection object: how Connect reads its text, what a secure connect needs, Send and
// Recv on an established connection (against openssl s_server) and on a plain one (against a
// loopback server), upgrading a plain connection, application protocols, closing, and the
// status and control selectors with their limits.
#include "support/NetTlsPeers.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace {

namespace ProtoTls = Zazi::Net::ProtoTls;
using Zazi::Net::FourCc;

class TlsConnection : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mScope.Started(), 0); }

    NetTls::TlsScope mScope;
    NetTls::TempFolder mFolder;
};

uint16_t PeerPort(ProtoTls::Connection* connection) {
    sockaddr_in peer{};
    ProtoTls::Stat(connection, FourCc("addr"), &peer, sizeof(peer));
    return ntohs(peer.sin_port);
}

TEST_F(TlsConnection, ConnectReadsHostAndPortFromItsText) {
    ProtoTls::Connection* connection = ProtoTls::Create();
    // A port in the text wins over the argument; a name is looked up.
    ASSERT_EQ(ProtoTls::Connect(connection, true, "localhost:443", 0, 80), 0);
    EXPECT_EQ(PeerPort(connection), 443);
    EXPECT_EQ(NetTls::StateOf(connection), ProtoTls::kStateResolving);
    // A dotted address is the peer whatever the address argument says, and no lookup starts.
    ASSERT_EQ(ProtoTls::Connect(connection, true, "127.0.0.1", 0x0A000001, 8443), 0);
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("addr"), nullptr, 0), 0x7F000001);
    EXPECT_EQ(PeerPort(connection), 8443);
    EXPECT_EQ(NetTls::StateOf(connection), ProtoTls::kStateConnectStart);
    // A name that merely begins like an address is a name.
    ASSERT_EQ(ProtoTls::Connect(connection, true, "127.0.0.1.vududa.test:9", 0, 0), 0);
    EXPECT_EQ(NetTls::StateOf(connection), ProtoTls::kStateResolving);
    // A name with the address argument: no lookup, the name still goes to the certificate.
    ASSERT_EQ(ProtoTls::Connect(connection, false, "play.vududa.test", 0x7F000001, 7), 0);
    EXPECT_EQ(NetTls::StateOf(connection), ProtoTls::kStateConnectStart);
    EXPECT_STREQ(connection->mHost, "play.vududa.test");
    ProtoTls::Destroy(connection);
}

TEST_F(TlsConnection, ASecureConnectNeedsTheCertificateServiceName) {
    Zazi::Net::MurkCert::Control(FourCc("snam"), 0, nullptr, "");
    ProtoTls::Connection* connection = ProtoTls::Create();
    EXPECT_EQ(ProtoTls::Connect(connection, true, "127.0.0.1:443", 0, 0), -11);
    Zazi::Net::NetSocket* socket = reinterpret_cast<Zazi::Net::NetSocket*>(1);
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("sock"), &socket, sizeof(socket)), 0);
    EXPECT_EQ(socket, nullptr) << "no socket was opened";
    EXPECT_EQ(ProtoTls::Connect(connection, false, "127.0.0.1:443", 0, 0), 0) << "a plain one does not";
    ProtoTls::Destroy(connection);
    Zazi::Net::MurkCert::Control(FourCc("snam"), 0, nullptr, "vududa-tests");
}

TEST_F(TlsConnection, SelectorLimits) {
    ProtoTls::Connection* connection = ProtoTls::Create();
    ProtoTls::AlertInfo alert{};
    uint8_t small[4];
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("alrt"), small, sizeof(small)), -1);
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("alrt"), &alert, sizeof(alert)), 0) << "no alert yet";
    Zazi::Net::ProtoTls::FailingCertInfo info{};
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("cert"), &info, sizeof(info) - 1), -1);
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("cert"), &info, sizeof(info)), 0);
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("fail"), nullptr, 0), 0);
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("stat"), nullptr, 0), -1) << "no socket";
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("send"), nullptr, 0), 0);
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("zzzz"), nullptr, 0), -1);
    // Versions: the maximum is never above TLS 1.2 and never below the minimum; the minimum
    // stays within SSL 3.0 to TLS 1.2 and lifts the maximum.
    EXPECT_EQ(connection->mMinVersion, ProtoTls::kTls12) << "TLS 1.2 alone by default";
    EXPECT_EQ(connection->mMaxVersion, ProtoTls::kTls12);
    EXPECT_EQ(connection->mCipherMask, ProtoTls::kDefaultCipherMask) << "no RC4 by default";
    ProtoTls::Control(connection, FourCc("vmin"), 0x0200, 0, nullptr);
    EXPECT_EQ(connection->mMinVersion, ProtoTls::kSsl30);
    ProtoTls::Control(connection, FourCc("vers"), 0x0400, 0, nullptr);
    EXPECT_EQ(connection->mMaxVersion, ProtoTls::kTls12);
    ProtoTls::Control(connection, FourCc("vers"), 0x0301, 0, nullptr);
    EXPECT_EQ(connection->mMaxVersion, ProtoTls::kTls10);
    ProtoTls::Control(connection, FourCc("vmin"), 0x0302, 0, nullptr);
    EXPECT_EQ(connection->mMaxVersion, ProtoTls::kTls11) << "raised to the minimum";
    ProtoTls::Control(connection, FourCc("vers"), 0x0300, 0, nullptr);
    EXPECT_EQ(connection->mMaxVersion, ProtoTls::kTls11) << "never below the minimum";
    // Application protocols: a leading comma skipped, an empty name ends the list, four at most.
    EXPECT_EQ(ProtoTls::Control(connection, FourCc("alpn"), 0, 0, nullptr), -1);
    char protocols[] = ",h2,http/1.1,,ignored";
    EXPECT_EQ(ProtoTls::Control(connection, FourCc("alpn"), 0, 0, protocols), 0);
    EXPECT_EQ(connection->mProtocolCount, 2);
    EXPECT_EQ(connection->mProtocolListLength, 3 + 9);
    char many[] = "a,b,c,d,e";
    ProtoTls::Control(connection, FourCc("alpn"), 0, 0, many);
    EXPECT_EQ(connection->mProtocolCount, 4);
    // A plain connection cannot be upgraded before it is established.
    EXPECT_EQ(ProtoTls::Control(connection, FourCc("secu"), 0, 0, nullptr), -1);
    EXPECT_STREQ(ProtoTls::AlertText(20), "bad record mac");
    EXPECT_STREQ(ProtoTls::AlertText(120), "no application protocol");
    EXPECT_STREQ(ProtoTls::AlertText(7), "unknown");
    ProtoTls::Destroy(connection);
}

TEST_F(TlsConnection, PlainConnectionsPassDataStraight) {
    NetTestSupport::LoopbackTcpServer server([](int descriptor) {
        const std::string line = NetTestSupport::ReadUntil(descriptor, "\n");
        NetTestSupport::SendAll(descriptor, "plain: " + line);
    });
    ProtoTls::Connection* connection = ProtoTls::Create();
    ASSERT_EQ(ProtoTls::Connect(connection, false, ("127.0.0.1:" + std::to_string(server.Port())).c_str(), 0, 0), 0);
    ASSERT_EQ(NetTls::Establish(connection), ProtoTls::kStatePlain);
    EXPECT_EQ(ProtoTls::Send(connection, "no secrets\n", -1), 11);
    EXPECT_EQ(NetTls::ReceiveUntil(connection, "\n"), "plain: no secrets\n");
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("ciph"), nullptr, 0), -1) << "no secure state: the socket's answer";
    ProtoTls::Destroy(connection);
}

class TlsEstablished : public TlsConnection {
protected:
    void SetUp() override {
        if (!NetTls::HaveOpenssl()) GTEST_SKIP() << "no openssl command";
        TlsConnection::SetUp();
        mFiles = NetTls::WriteServerFiles(mFolder);
    }

    ProtoTls::Connection* Open(uint16_t port) {
        ProtoTls::Connection* connection = ProtoTls::Create();
        EXPECT_EQ(ProtoTls::Connect(connection, true, ("localhost:" + std::to_string(port)).c_str(), 0, 0), 0);
        EXPECT_EQ(NetTls::Establish(connection), ProtoTls::kStateSecure);
        return connection;
    }

    NetTls::ServerFiles mFiles;
};

TEST_F(TlsEstablished, SendTakesOneRecordAtATime) {
    NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-tls1_2"});
    ASSERT_TRUE(server.Started()) << server.Log();
    ProtoTls::Connection* connection = Open(server.Port());
    // Slow sending keeps the first record in the buffer.
    ProtoTls::Control(connection, FourCc("maxs"), 2000, 0, nullptr);
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("maxs"), nullptr, 0), 2000);
    std::string text(20000, 'a');
    text[19999] = '\n';
    EXPECT_EQ(ProtoTls::Send(connection, text.data(), 20000), 16000);
    EXPECT_GT(ProtoTls::Stat(connection, FourCc("send"), nullptr, 0), 0);
    EXPECT_EQ(ProtoTls::Send(connection, text.data() + 16000, 4000), 0) << "the first record is still being written";
    EXPECT_EQ(ProtoTls::Send(connection, nullptr, 0), 0);
    ProtoTls::Destroy(connection);
}

TEST_F(TlsEstablished, RecvHandsOutARecordInPieces) {
    NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-tls1_2"});
    ASSERT_TRUE(server.Started()) << server.Log();
    ProtoTls::Connection* connection = Open(server.Port());
    // The server answers the 29-character line and its end with one record of 30 bytes.
    ASSERT_TRUE(NetTls::SendAll(connection, "abcdefghijklmnopqrstuvwxyz012\n"));
    char buffer[11];
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return ProtoTls::Recv(connection, buffer, 10) == 10; }));
    EXPECT_EQ(std::string(buffer, 10), "210zyxwvut");
    EXPECT_EQ(ProtoTls::Recv(connection, buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), "srqponmlkj");
    EXPECT_EQ(ProtoTls::Recv(connection, buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), "ihgfedcba\n");
    EXPECT_EQ(ProtoTls::Recv(connection, buffer, 10), 0);
    // A shorter read is terminated.
    ASSERT_TRUE(NetTls::SendAll(connection, "xy\n"));
    char bigger[16];
    std::memset(bigger, '#', sizeof(bigger));
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return ProtoTls::Recv(connection, bigger, sizeof(bigger)) == 3; }));
    EXPECT_STREQ(bigger, "yx\n");
    EXPECT_EQ(ProtoTls::Control(connection, FourCc("secu"), 0, 0, nullptr), -1) << "already secure";
    ProtoTls::Destroy(connection);
}

TEST_F(TlsEstablished, APlainConnectionUpgradesItself) {
    NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-tls1_2"});
    ASSERT_TRUE(server.Started()) << server.Log();
    ProtoTls::Connection* connection = ProtoTls::Create();
    ASSERT_EQ(ProtoTls::Connect(connection, false, ("localhost:" + std::to_string(server.Port())).c_str(), 0, 0), 0);
    ASSERT_EQ(NetTls::Establish(connection), ProtoTls::kStatePlain);
    EXPECT_EQ(ProtoTls::Control(connection, FourCc("secu"), 0, 0, nullptr), 0);
    EXPECT_EQ(NetTls::StateOf(connection), ProtoTls::kStateSendHello);
    ASSERT_EQ(NetTls::Establish(connection), ProtoTls::kStateSecure) << server.Log();
    EXPECT_TRUE(NetTls::SendAll(connection, "upgraded\n"));
    EXPECT_EQ(NetTls::ReceiveUntil(connection, "\n"), "dedargpu\n");
    ProtoTls::Destroy(connection);
}

TEST_F(TlsEstablished, TheServerChoosesAnApplicationProtocol) {
    NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-tls1_2", "-alpn", "vududa/2,http/1.1"});
    ASSERT_TRUE(server.Started()) << server.Log();
    ProtoTls::Connection* connection = ProtoTls::Create();
    char protocols[] = "vududa/1,vududa/2";
    ProtoTls::Control(connection, FourCc("alpn"), 0, 0, protocols);
    ASSERT_EQ(ProtoTls::Connect(connection, true, ("localhost:" + std::to_string(server.Port())).c_str(), 0, 0), 0);
    ASSERT_EQ(NetTls::Establish(connection), ProtoTls::kStateSecure) << server.Log();
    char chosen[32] = {};
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("alpn"), chosen, sizeof(chosen)), 0);
    EXPECT_STREQ(chosen, "vududa/2");
    ProtoTls::Destroy(connection);
}

TEST_F(TlsEstablished, DisconnectSaysCloseNotify) {
    NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-tls1_2"});
    ASSERT_TRUE(server.Started()) << server.Log();
    ProtoTls::Connection* connection = Open(server.Port());
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("fail"), nullptr, 0), 0);
    const uint32_t result = static_cast<uint32_t>(ProtoTls::Stat(connection, FourCc("hres"), nullptr, 0));
    EXPECT_EQ(result, Zazi::Net::MakeResultCode(130, 0, false));
    EXPECT_EQ(ProtoTls::Disconnect(connection), 0);
    ProtoTls::AlertInfo alert{};
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("alrt"), &alert, sizeof(alert)), 2);
    EXPECT_EQ(alert.mDescription, 0);
    EXPECT_STREQ(alert.mText, "close notify");
    EXPECT_EQ(NetTls::StateOf(connection), ProtoTls::kStateIdle);
    char byte;
    EXPECT_EQ(ProtoTls::Recv(connection, &byte, 1), -1);
    ProtoTls::Destroy(connection);
}

TEST_F(TlsEstablished, OneThreadUpdatesWhileAnotherSendsAndReceives) {
    NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-tls1_2"});
    ASSERT_TRUE(server.Started()) << server.Log();
    ProtoTls::Connection* connection = Open(server.Port());
    std::atomic<bool> stop{false};
    std::thread updater([&] {
        while (!stop) ProtoTls::Update(connection);
    });
    for (int i = 0; i < 20; ++i) {
        const std::string line = "line " + std::to_string(i) + " " + std::string(static_cast<size_t>(i * 97), 'q');
        ASSERT_TRUE(NetTls::SendAll(connection, line + "\n"));
        const std::string answer = NetTls::ReceiveUntil(connection, "\n");
        EXPECT_EQ(answer, std::string(line.rbegin(), line.rend()) + "\n") << i;
    }
    stop = true;
    updater.join();
    ProtoTls::Destroy(connection);
}

} // namespace
