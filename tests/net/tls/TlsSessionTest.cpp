// Session resumption against openssl s_server, keyed by the server's name and port (never by its
// address alone), and given up after a fatal alert; the session cache's replacement of its
// least recently used entry; and the certificate-verification cache, which skips the chain
// but never the host name, and goes with the CA entries that vouched for the chain.
#include "support/NetTlsPeers.h"
#include "support/NetTlsServers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

namespace ProtoTls = Zazi::Net::ProtoTls;
using Zazi::Net::FourCc;

class TlsSessions : public ::testing::Test {
protected:
    void SetUp() override {
        if (!NetTls::HaveOpenssl()) GTEST_SKIP() << "no openssl command";
        ASSERT_EQ(mScope.Started(), 0);
    }

    // Connects to 127.0.0.1 at the port under the name, completes the handshake, echoes a line
    // and closes; returns whether the session was resumed, or -1 when the handshake failed.
    int32_t Visit(uint16_t port, const char* host, bool resumption = true) {
        ProtoTls::Connection* connection = ProtoTls::Create();
        ProtoTls::Control(connection, FourCc("resu"), resumption ? 1 : 0, 0, nullptr);
        EXPECT_EQ(ProtoTls::Connect(connection, true, ("127.0.0.1:" + std::to_string(port)).c_str(), 0, 0), 0);
        ProtoTls::Control(connection, FourCc("host"), 0, 0, const_cast<char*>(host));
        int32_t resumed = -1;
        if (NetTls::Establish(connection) == ProtoTls::kStateSecure) {
            resumed = ProtoTls::Stat(connection, FourCc("resu"), nullptr, 0);
            if (resumed == 1) EXPECT_EQ(ProtoTls::Stat(connection, FourCc("htim"), nullptr, 0), 0) << "no RSA on resuming";
            EXPECT_TRUE(NetTls::SendAll(connection, "again\n"));
            EXPECT_EQ(NetTls::ReceiveUntil(connection, "\n"), "niaga\n") << host;
        }
        ProtoTls::Disconnect(connection);
        ProtoTls::Destroy(connection);
        return resumed;
    }

    NetTls::TlsScope mScope;
    NetTls::TempFolder mFolder;
};

TEST_F(TlsSessions, ResumeOnlyForTheSameNameAndPort) {
    const NetTls::ServerFiles files = NetTls::WriteServerFiles(mFolder);
    NetTls::OpensslServer server(mFolder, files, {"-rev", "-tls1_2"});
    ASSERT_TRUE(server.Started()) << server.Log();
    EXPECT_EQ(Visit(server.Port(), "localhost"), 0) << "the first visit is a full handshake";
    EXPECT_EQ(Visit(server.Port(), "localhost"), 1);
    EXPECT_EQ(Visit(server.Port(), "LocalHost"), 1) << "names compare without case";
    EXPECT_EQ(Visit(server.Port(), "localhost", false), 0) << "resumption switched off";
    // Same address and port, another name that the certificate also carries: the session
    // verified for "localhost" is not offered.
    EXPECT_EQ(Visit(server.Port(), "tls.vududa.test"), 0);
    EXPECT_EQ(Visit(server.Port(), "tls.vududa.test"), 1);
    // Another server on another port.
    NetTls::OpensslServer other(mFolder, files, {"-rev", "-tls1_2"});
    ASSERT_TRUE(other.Started()) << other.Log();
    EXPECT_EQ(Visit(other.Port(), "localhost"), 0);
    EXPECT_EQ(Visit(server.Port(), "localhost"), 1) << "the first server's session is still there";
}

TEST_F(TlsSessions, ResumedConnectionsCarryDataInEveryVersion) {
    const NetTls::ServerFiles files = NetTls::WriteServerFiles(mFolder);
    for (const uint16_t version : {ProtoTls::kTls10, ProtoTls::kTls11, ProtoTls::kTls12}) {
        NetTls::OpensslServer server(mFolder, files, {"-rev", "-cipher", "ALL:@SECLEVEL=0"});
        ASSERT_TRUE(server.Started()) << server.Log();
        for (const int32_t expected : {0, 1}) {
            ProtoTls::Connection* connection = ProtoTls::Create();
            ProtoTls::Control(connection, FourCc("vmin"), version, 0, nullptr);
            ProtoTls::Control(connection, FourCc("vers"), version, 0, nullptr);
            ASSERT_EQ(ProtoTls::Connect(connection, true, ("localhost:" + std::to_string(server.Port())).c_str(), 0, 0), 0);
            ASSERT_EQ(NetTls::Establish(connection), ProtoTls::kStateSecure) << version << server.Log();
            EXPECT_EQ(ProtoTls::Stat(connection, FourCc("resu"), nullptr, 0), expected) << version;
            EXPECT_EQ(ProtoTls::Stat(connection, FourCc("vers"), nullptr, 0), version);
            EXPECT_TRUE(NetTls::SendAll(connection, "resumed or not\n"));
            EXPECT_EQ(NetTls::ReceiveUntil(connection, "\n"), "ton ro demuser\n") << version;
            ProtoTls::Disconnect(connection);
            ProtoTls::Destroy(connection);
        }
    }
}

TEST_F(TlsSessions, AFatalAlertGivesTheSessionUp) {
    const NetTls::ServerFiles files = NetTls::WriteServerFiles(mFolder);
    NetTls::OpensslServer server(mFolder, files, {"-rev", "-tls1_2"});
    ASSERT_TRUE(server.Started()) << server.Log();
    NetTls::TamperingProxy proxy(server.Port(), [](NetTls::M::Bytes& record) { record.back() ^= 1; });
    proxy.SetTampering(false);
    EXPECT_EQ(Visit(proxy.Port(), "localhost"), 0);
    EXPECT_EQ(Visit(proxy.Port(), "localhost"), 1);
    // A record changed on its way: the client sends bad_record_mac and forgets the session.
    proxy.SetTampering(true);
    ProtoTls::Connection* connection = ProtoTls::Create();
    ASSERT_EQ(ProtoTls::Connect(connection, true, ("localhost:" + std::to_string(proxy.Port())).c_str(), 0, 0), 0);
    ASSERT_EQ(NetTls::Establish(connection), ProtoTls::kStateSecure);
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("resu"), nullptr, 0), 1);
    EXPECT_TRUE(NetTls::SendAll(connection, "changed\n"));
    NetTls::ReceiveUntil(connection, "\n", 10);
    EXPECT_EQ(NetTls::StateOf(connection), ProtoTls::kFailEstablished);
    ProtoTls::Destroy(connection);
    uint8_t id[32];
    uint8_t secret[48];
    EXPECT_FALSE(ProtoTls::LookupSession("localhost", proxy.Port(), id, secret)) << "forgotten on this side";
    proxy.SetTampering(false);
    EXPECT_EQ(Visit(proxy.Port(), "localhost"), 0) << "a full handshake again";
}

TEST_F(TlsSessions, TheLeastRecentlyUsedSessionMakesRoom) {
    // 32 servers fill the cache; the first is used again, so the second is the oldest when a
    // 33rd arrives.
    uint8_t id[32];
    uint8_t secret[48] = {};
    const auto name = [](int i) { return "server" + std::to_string(i) + ".vududa.test"; };
    for (int i = 0; i < 32; ++i) {
        std::memset(id, i + 1, sizeof(id));
        ProtoTls::StoreSession(name(i).c_str(), 443, id, secret);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(ProtoTls::LookupSession(name(0).c_str(), 443, id, secret));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::memset(id, 99, sizeof(id));
    ProtoTls::StoreSession(name(32).c_str(), 443, id, secret);
    EXPECT_TRUE(ProtoTls::LookupSession(name(0).c_str(), 443, id, secret));
    EXPECT_FALSE(ProtoTls::LookupSession(name(1).c_str(), 443, id, secret)) << "replaced";
    EXPECT_TRUE(ProtoTls::LookupSession(name(2).c_str(), 443, id, secret));
    EXPECT_TRUE(ProtoTls::LookupSession(name(32).c_str(), 443, id, secret));
    EXPECT_EQ(id[0], 99);
    EXPECT_FALSE(ProtoTls::LookupSession(name(32).c_str(), 444, id, secret)) << "another port";
    // Invalidation goes by session id; an all-zero id matches nothing.
    ProtoTls::InvalidateSession(id);
    EXPECT_FALSE(ProtoTls::LookupSession(name(32).c_str(), 443, id, secret));
    std::memset(id, 0, sizeof(id));
    ProtoTls::StoreSession("zero.vududa.test", 443, id, secret);
    EXPECT_FALSE(ProtoTls::LookupSession("zero.vududa.test", 443, id, secret)) << "no session without an id";
}

TEST_F(TlsSessions, TheVerificationCacheSkipsTheChainButNotTheName) {
    // A leaf under a CA that only a run-time entry vouches for; once the entry goes, neither the
    // cache nor a cached session lets the server through.
    NetCerts::CertSpec caSpec = NetCerts::CASpec("Vududa Cache CA", NetTestKeys::kIntermediateKey, 2);
    caSpec.mIssuer = NetCerts::NameSpec{"XX", "", "", "Nobody", {}, "Vududa Unregistered Root"};
    caSpec.mSigner = NetTestKeys::kLeafKey;
    const NetCerts::Bytes caDer = NetCerts::MakeCertificate(caSpec);
    NetCerts::CertSpec leaf = NetTls::ServerLeafSpec();
    leaf.mIssuer = caSpec.mSubject;
    NetTls::ServerFiles files = NetTls::WriteServerFiles(mFolder, leaf, "cached");
    files.mChain = mFolder.Write("cached-chain.crt", NetCerts::Pem(caDer));
    NetTls::OpensslServer server(mFolder, files, {"-rev", "-tls1_2"});
    ASSERT_TRUE(server.Started()) << server.Log();

    ProtoTls::Certificate ca;
    ASSERT_EQ(ProtoTls::ParseCertificate(&ca, caDer.data(), static_cast<int32_t>(caDer.size())), 0);
    ASSERT_EQ(ProtoTls::AddCACert(ca, true, 1, nullptr), 1);
    EXPECT_EQ(Visit(server.Port(), "localhost", false), 0);
    EXPECT_EQ(Visit(server.Port(), "localhost", false), 0) << "verified within the last two hours";
    EXPECT_EQ(Visit(server.Port(), "www.vududa.test", false), -1) << "the name is checked every time";
    EXPECT_NE(Visit(server.Port(), "localhost"), -1);
    EXPECT_EQ(Visit(server.Port(), "localhost"), 1) << "a session to resume";
    ProtoTls::ClearCACerts();
    EXPECT_EQ(Visit(server.Port(), "localhost", false), -1) << "the cache went with the entry";
    EXPECT_EQ(Visit(server.Port(), "localhost"), -1) << "and so did the session";
    ProtoTls::Connection* connection = ProtoTls::Create();
    ASSERT_EQ(ProtoTls::Connect(connection, true, ("localhost:" + std::to_string(server.Port())).c_str(), 0, 0), 0);
    EXPECT_EQ(NetTls::Establish(connection), ProtoTls::kFailUnknownChain);
    // The first certificate that no entry vouched for: the leaf, whose issuer the CA fetch
    // would be asked for.
    Zazi::Net::ProtoTls::FailingCertInfo info{};
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("cert"), &info, sizeof(info)), 0);
    EXPECT_STREQ(info.mIssuer.mCommonName, "Vududa Cache CA");
    EXPECT_EQ(info.mSignatureLength, 256);
    ProtoTls::Destroy(connection);
}

} // namespace
