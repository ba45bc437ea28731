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

namespace ProtoSSL = Zazi::Net::ProtoSSL;
using Zazi::Net::FourCc;

class TlsConnection : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mScope.Started(), 0); }

    NetTls::TlsScope mScope;
    NetTls::TempFolder mFolder;
};

uint16_t PeerPort(ProtoSSL::Connection* connection) {
    sockaddr_in peer{};
    ProtoSSL::Stat(connection, FourCc("addr"), &peer, sizeof(peer));
    return ntohs(peer.sin_port);
}

TEST_F(TlsConnection, ConnectReadsHostAndPortFromItsText) {
    ProtoSSL::Connection* connection = ProtoSSL::Create();
    // A port in the text wins over the argument; a name is looked up.
    ASSERT_EQ(ProtoSSL::Connect(connection, true, "localhost:443", 0, 80), 0);
    EXPECT_EQ(PeerPort(connection), 443);
    EXPECT_EQ(NetTls::StateOf(connection), ProtoSSL::kStateResolving);
    // A dotted address is the peer whatever the address argument says, and no lookup starts.
    ASSERT_EQ(ProtoSSL::Connect(connection, true, "127.0.0.1", 0x0A000001, 8443), 0);
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("addr"), nullptr, 0), 0x7F000001);
    EXPECT_EQ(PeerPort(connection), 8443);
    EXPECT_EQ(NetTls::StateOf(connection), ProtoSSL::kStateConnectStart);
    // A name that merely begins like an address is a name.
    ASSERT_EQ(ProtoSSL::Connect(connection, true, "127.0.0.1.vududa.test:9", 0, 0), 0);
    EXPECT_EQ(NetTls::StateOf(connection), ProtoSSL::kStateResolving);
    // A name with the address argument: no lookup, the name still goes to the certificate.
    ASSERT_EQ(ProtoSSL::Connect(connection, false, "play.vududa.test", 0x7F000001, 7), 0);
    EXPECT_EQ(NetTls::StateOf(connection), ProtoSSL::kStateConnectStart);
    EXPECT_STREQ(connection->mHost, "play.vududa.test");
    ProtoSSL::Destroy(connection);
}

TEST_F(TlsConnection, ASecureConnectNeedsTheCertificateServiceName) {
    Zazi::Net::MurkCert::Control(FourCc("snam"), 0, nullptr, "");
    ProtoSSL::Connection* connection = ProtoSSL::Create();
    EXPECT_EQ(ProtoSSL::Connect(connection, true, "127.0.0.1:443", 0, 0), -11);
    Zazi::Net::NetSocket* socket = reinterpret_cast<Zazi::Net::NetSocket*>(1);
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("sock"), &socket, sizeof(socket)), 0);
    EXPECT_EQ(socket, nullptr) << "no socket was opened";
    EXPECT_EQ(ProtoSSL::Connect(connection, false, "127.0.0.1:443", 0, 0), 0) << "a plain one does not";
    ProtoSSL::Destroy(connection);
    Zazi::Net::MurkCert::Control(FourCc("snam"), 0, nullptr, "vududa-tests");
}

TEST_F(TlsConnection, SelectorLimits) {
    ProtoSSL::Connection* connection = ProtoSSL::Create();
    ProtoSSL::AlertInfo alert{};
    uint8_t small[4];
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("alrt"), small, sizeof(small)), -1);
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("alrt"), &alert, sizeof(alert)), 0) << "no alert yet";
    Zazi::Net::ProtoSSL::FailingCertInfo info{};
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("cert"), &info, sizeof(info) - 1), -1);
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("cert"), &info, sizeof(info)), 0);
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("fail"), nullptr, 0), 0);
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("stat"), nullptr, 0), -1) << "no socket";
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("send"), nullptr, 0), 0);
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("zzzz"), nullptr, 0), -1);
    // Versions: the maximum is never above TLS 1.2 and never below the minimum; the minimum
    // stays within SSL 3.0 to TLS 1.2 and lifts the maximum.
    EXPECT_EQ(connection->mMinVersion, ProtoSSL::kTls12) << "TLS 1.2 alone by default";
    EXPECT_EQ(connection->mMaxVersion, ProtoSSL::kTls12);
    EXPECT_EQ(connection->mCipherMask, ProtoSSL::kDefaultCipherMask) << "no RC4 by default";
    ProtoSSL::Control(connection, FourCc("vmin"), 0x0200, 0, nullptr);
    EXPECT_EQ(connection->mMinVersion, ProtoSSL::kSsl30);
    ProtoSSL::Control(connection, FourCc("vers"), 0x0400, 0, nullptr);
    EXPECT_EQ(connection->mMaxVersion, ProtoSSL::kTls12);
    ProtoSSL::Control(connection, FourCc("vers"), 0x0301, 0, nullptr);
    EXPECT_EQ(connection->mMaxVersion, ProtoSSL::kTls10);
    ProtoSSL::Control(connection, FourCc("vmin"), 0x0302, 0, nullptr);
    EXPECT_EQ(connection->mMaxVersion, ProtoSSL::kTls11) << "raised to the minimum";
    ProtoSSL::Control(connection, FourCc("vers"), 0x0300, 0, nullptr);
    EXPECT_EQ(connection->mMaxVersion, ProtoSSL::kTls11) << "never below the minimum";
    // Application protocols: a leading comma skipped, an empty name ends the list, four at most.
    EXPECT_EQ(ProtoSSL::Control(connection, FourCc("alpn"), 0, 0, nullptr), -1);
    char protocols[] = ",h2,http/1.1,,ignored";
    EXPECT_EQ(ProtoSSL::Control(connection, FourCc("alpn"), 0, 0, protocols), 0);
    EXPECT_EQ(connection->mProtocolCount, 2);
    EXPECT_EQ(connection->mProtocolListLength, 3 + 9);
    char many[] = "a,b,c,d,e";
    ProtoSSL::Control(connection, FourCc("alpn"), 0, 0, many);
    EXPECT_EQ(connection->mProtocolCount, 4);
    // A plain connection cannot be upgraded before it is established.
    EXPECT_EQ(ProtoSSL::Control(connection, FourCc("secu"), 0, 0, nullptr), -1);
    EXPECT_STREQ(ProtoSSL::AlertText(20), "bad record mac");
    EXPECT_STREQ(ProtoSSL::AlertText(120), "no application protocol");
    EXPECT_STREQ(ProtoSSL::AlertText(7), "unknown");
    ProtoSSL::Destroy(connection);
}

TEST_F(TlsConnection, PlainConnectionsPassDataStraight) {
    NetTestSupport::LoopbackTcpServer server([](int descriptor) {
        const std::string line = NetTestSupport::ReadUntil(descriptor, "\n");
        NetTestSupport::SendAll(descriptor, "plain: " + line);
    });
    ProtoSSL::Connection* connection = ProtoSSL::Create();
    ASSERT_EQ(ProtoSSL::Connect(connection, false, ("127.0.0.1:" + std::to_string(server.Port())).c_str(), 0, 0), 0);
    ASSERT_EQ(NetTls::Establish(connection), ProtoSSL::kStatePlain);
    EXPECT_EQ(ProtoSSL::Send(connection, "no secrets\n", -1), 11);
    EXPECT_EQ(NetTls::ReceiveUntil(connection, "\n"), "plain: no secrets\n");
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("ciph"), nullptr, 0), -1) << "no secure state: the socket's answer";
    ProtoSSL::Destroy(connection);
}

class TlsEstablished : public TlsConnection {
protected:
    void SetUp() override {
        if (!NetTls::HaveOpenssl()) GTEST_SKIP() << "no openssl command";
        TlsConnection::SetUp();
        mFiles = NetTls::WriteServerFiles(mFolder);
    }

    ProtoSSL::Connection* Open(uint16_t port) {
        ProtoSSL::Connection* connection = ProtoSSL::Create();
        EXPECT_EQ(ProtoSSL::Connect(connection, true, ("localhost:" + std::to_string(port)).c_str(), 0, 0), 0);
        EXPECT_EQ(NetTls::Establish(connection), ProtoSSL::kStateSecure);
        return connection;
    }

    NetTls::ServerFiles mFiles;
};

TEST_F(TlsEstablished, SendTakesOneRecordAtATime) {
    NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-tls1_2"});
    ASSERT_TRUE(server.Started()) << server.Log();
    ProtoSSL::Connection* connection = Open(server.Port());
    // Slow sending keeps the first record in the buffer.
    ProtoSSL::Control(connection, FourCc("maxs"), 2000, 0, nullptr);
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("maxs"), nullptr, 0), 2000);
    std::string text(20000, 'a');
    text[19999] = '\n';
    EXPECT_EQ(ProtoSSL::Send(connection, text.data(), 20000), 16000);
    EXPECT_GT(ProtoSSL::Stat(connection, FourCc("send"), nullptr, 0), 0);
    EXPECT_EQ(ProtoSSL::Send(connection, text.data() + 16000, 4000), 0) << "the first record is still being written";
    EXPECT_EQ(ProtoSSL::Send(connection, nullptr, 0), 0);
    ProtoSSL::Destroy(connection);
}

TEST_F(TlsEstablished, RecvHandsOutARecordInPieces) {
    NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-tls1_2"});
    ASSERT_TRUE(server.Started()) << server.Log();
    ProtoSSL::Connection* connection = Open(server.Port());
    // The server answers the 29-character line and its end with one record of 30 bytes.
    ASSERT_TRUE(NetTls::SendAll(connection, "abcdefghijklmnopqrstuvwxyz012\n"));
    char buffer[11];
    ASSERT_TRUE(NetTestSupport::WaitUntil([&] { return ProtoSSL::Recv(connection, buffer, 10) == 10; }));
    EXPECT_EQ(std::string(buffer, 10), "210zyxwvut");
    EXPECT_EQ(ProtoSSL::Recv(connection, buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), "srqponmlkj");
    EXPECT_EQ(ProtoSSL::Recv(connection, buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), "ihgfedcba\n");
    EXPECT_EQ(ProtoSSL::Recv(connection, buffer, 10), 0);
    // A shorter read is terminated.
    ASSERT_TRUE(NetTls::SendAll(connection, "xy\n"));
    char bigger[16];
    std::memset(bigger, '#', sizeof(bigger));
    ASSERT_TRUE(NetTestSupport::WaitUntil([&] { return ProtoSSL::Recv(connection, bigger, sizeof(bigger)) == 3; }));
    EXPECT_STREQ(bigger, "yx\n");
    EXPECT_EQ(ProtoSSL::Control(connection, FourCc("secu"), 0, 0, nullptr), -1) << "already secure";
    ProtoSSL::Destroy(connection);
}

TEST_F(TlsEstablished, APlainConnectionUpgradesItself) {
    NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-tls1_2"});
    ASSERT_TRUE(server.Started()) << server.Log();
    ProtoSSL::Connection* connection = ProtoSSL::Create();
    ASSERT_EQ(ProtoSSL::Connect(connection, false, ("localhost:" + std::to_string(server.Port())).c_str(), 0, 0), 0);
    ASSERT_EQ(NetTls::Establish(connection), ProtoSSL::kStatePlain);
    EXPECT_EQ(ProtoSSL::Control(connection, FourCc("secu"), 0, 0, nullptr), 0);
    EXPECT_EQ(NetTls::StateOf(connection), ProtoSSL::kStateSendHello);
    ASSERT_EQ(NetTls::Establish(connection), ProtoSSL::kStateSecure) << server.Log();
    EXPECT_TRUE(NetTls::SendAll(connection, "upgraded\n"));
    EXPECT_EQ(NetTls::ReceiveUntil(connection, "\n"), "dedargpu\n");
    ProtoSSL::Destroy(connection);
}

TEST_F(TlsEstablished, TheServerChoosesAnApplicationProtocol) {
    NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-tls1_2", "-alpn", "vududa/2,http/1.1"});
    ASSERT_TRUE(server.Started()) << server.Log();
    ProtoSSL::Connection* connection = ProtoSSL::Create();
    char protocols[] = "vududa/1,vududa/2";
    ProtoSSL::Control(connection, FourCc("alpn"), 0, 0, protocols);
    ASSERT_EQ(ProtoSSL::Connect(connection, true, ("localhost:" + std::to_string(server.Port())).c_str(), 0, 0), 0);
    ASSERT_EQ(NetTls::Establish(connection), ProtoSSL::kStateSecure) << server.Log();
    char chosen[32] = {};
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("alpn"), chosen, sizeof(chosen)), 0);
    EXPECT_STREQ(chosen, "vududa/2");
    ProtoSSL::Destroy(connection);
}

TEST_F(TlsEstablished, DisconnectSaysCloseNotify) {
    NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-tls1_2"});
    ASSERT_TRUE(server.Started()) << server.Log();
    ProtoSSL::Connection* connection = Open(server.Port());
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("fail"), nullptr, 0), 0);
    const uint32_t result = static_cast<uint32_t>(ProtoSSL::Stat(connection, FourCc("hres"), nullptr, 0));
    EXPECT_EQ(result, Zazi::Net::MakeResultCode(130, 0, false));
    EXPECT_EQ(ProtoSSL::Disconnect(connection), 0);
    ProtoSSL::AlertInfo alert{};
    EXPECT_EQ(ProtoSSL::Stat(connection, FourCc("alrt"), &alert, sizeof(alert)), 2);
    EXPECT_EQ(alert.mDescription, 0);
    EXPECT_STREQ(alert.mText, "close notify");
    EXPECT_EQ(NetTls::StateOf(connection), ProtoSSL::kStateIdle);
    char byte;
    EXPECT_EQ(ProtoSSL::Recv(connection, &byte, 1), -1);
    ProtoSSL::Destroy(connection);
}

TEST_F(TlsEstablished, OneThreadUpdatesWhileAnotherSendsAndReceives) {
    NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-tls1_2"});
    ASSERT_TRUE(server.Started()) << server.Log();
    ProtoSSL::Connection* connection = Open(server.Port());
    std::atomic<bool> stop{false};
    std::thread updater([&] {
        while (!stop) ProtoSSL::Update(connection);
    });
    for (int i = 0; i < 20; ++i) {
        const std::string line = "line " + std::to_string(i) + " " + std::string(static_cast<size_t>(i * 97), 'q');
        ASSERT_TRUE(NetTls::SendAll(connection, line + "\n"));
        const std::string answer = NetTls::ReceiveUntil(connection, "\n");
        EXPECT_EQ(answer, std::string(line.rbegin(), line.rend()) + "\n") << i;
    }
    stop = true;
    updater.join();
    ProtoSSL::Destroy(connection);
}

} // namespace
