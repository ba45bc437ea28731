// The TLS client against an independent peer: Debian's openssl s_server, started by the test on
// the loopback address. A table of the versions and suites the client offers, each completing
// or failing as the two sides allow, with lines echoed both ways (the server answers each line
// reversed); and a client certificate that the server demands.
#include "support/NetTlsPeers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace ProtoTls = Zazi::Net::ProtoTls;
using Zazi::Net::FourCc;

class TlsInterop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!NetTls::HaveOpenssl()) GTEST_SKIP() << "no openssl command";
        ASSERT_EQ(mScope.Started(), 0);
        mFiles = NetTls::WriteServerFiles(mFolder);
    }

    // A connection to the server at "localhost", its versions and suites set.
    ProtoTls::Connection* Connect(uint16_t port, uint16_t minVersion, uint16_t maxVersion, uint16_t mask) {
        ProtoTls::Connection* connection = ProtoTls::Create();
        ProtoTls::Control(connection, FourCc("vmin"), minVersion, 0, nullptr);
        ProtoTls::Control(connection, FourCc("vers"), maxVersion, 0, nullptr);
        ProtoTls::Control(connection, FourCc("ciph"), mask, 0, nullptr);
        EXPECT_EQ(ProtoTls::Connect(connection, true, ("localhost:" + std::to_string(port)).c_str(), 0, 0), 0);
        return connection;
    }

    NetTls::TlsScope mScope;
    NetTls::TempFolder mFolder;
    NetTls::ServerFiles mFiles;
};

struct InteropRow {
    const char* mServerVersion;  // the s_server option naming its only version, or "" for any
    const char* mServerCiphers;
    uint16_t mMinVersion;
    uint16_t mMaxVersion;
    uint16_t mMask;
    // Expected: the state reached, and then the version and suite, or the alert and who sent it.
    int32_t mState;
    uint16_t mVersion;
    const char* mSuite;
    int32_t mAlert;
    int32_t mAlertSide;  // 1 received, 2 sent
};

constexpr const char* kAll = "ALL:@SECLEVEL=0";
constexpr uint16_t kSsl30 = ProtoTls::kSsl30;
constexpr uint16_t kTls10 = ProtoTls::kTls10;
constexpr uint16_t kTls11 = ProtoTls::kTls11;
constexpr uint16_t kTls12 = ProtoTls::kTls12;

const InteropRow kInteropRows[] = {
    // TLS 1.2, each suite alone.
    {"-tls1_2", kAll, kTls12, kTls12, ProtoTls::kCipherAes256Gcm, 32, kTls12, "TLS_RSA_WITH_AES_256_GCM_SHA384", 0, 0},
    {"-tls1_2", kAll, kTls12, kTls12, ProtoTls::kCipherAes128Gcm, 32, kTls12, "TLS_RSA_WITH_AES_128_GCM_SHA256", 0, 0},
    {"-tls1_2", kAll, kTls12, kTls12, ProtoTls::kCipherAes256Sha256, 32, kTls12, "TLS_RSA_WITH_AES_256_CBC_SHA256", 0, 0},
    {"-tls1_2", kAll, kTls12, kTls12, ProtoTls::kCipherAes128Sha256, 32, kTls12, "TLS_RSA_WITH_AES_128_CBC_SHA256", 0, 0},
    {"-tls1_2", kAll, kTls12, kTls12, ProtoTls::kCipherAes256Sha, 32, kTls12, "TLS_RSA_WITH_AES_256_CBC_SHA", 0, 0},
    {"-tls1_2", kAll, kTls12, kTls12, ProtoTls::kCipherAes128Sha, 32, kTls12, "TLS_RSA_WITH_AES_128_CBC_SHA", 0, 0},
    // The defaults: the strongest suite, forward secret.
    {"-tls1_2", kAll, kTls12, kTls12, ProtoTls::kDefaultCipherMask, 32, kTls12, "TLS_ECDHE_RSA_WITH_AES_256_GCM_SHA384", 0, 0},
    // The RSA suites stay for a server without ECDHE.
    {"-tls1_2", "AES256-GCM-SHA384:AES128-SHA", kTls12, kTls12, ProtoTls::kDefaultCipherMask, 32, kTls12,
     "TLS_RSA_WITH_AES_256_GCM_SHA384", 0, 0},
    // TLS 1.1 and 1.0, set explicitly.
    {"-tls1_1", kAll, kTls11, kTls11, ProtoTls::kCipherAes256Sha, 32, kTls11, "TLS_RSA_WITH_AES_256_CBC_SHA", 0, 0},
    {"-tls1_1", kAll, kTls11, kTls11, ProtoTls::kCipherAes128Sha, 32, kTls11, "TLS_RSA_WITH_AES_128_CBC_SHA", 0, 0},
    {"-tls1", kAll, kTls10, kTls10, ProtoTls::kCipherAes256Sha, 32, kTls10, "TLS_RSA_WITH_AES_256_CBC_SHA", 0, 0},
    {"-tls1", kAll, kTls10, kTls10, ProtoTls::kCipherAes128Sha, 32, kTls10, "TLS_RSA_WITH_AES_128_CBC_SHA", 0, 0},
    // A range of versions: the server's only one, and the first suite that exists in it.
    {"-tls1", kAll, kTls10, kTls12, ProtoTls::kDefaultCipherMask, 32, kTls10, "TLS_RSA_WITH_AES_256_CBC_SHA", 0, 0},
    // The peer has no RC4 at all: it ends the handshake.
    {"-tls1_2", kAll, kTls12, kTls12, ProtoTls::kCipherRc4Sha, ProtoTls::kFailHandshake, 0, "", 40, 1},
    {"-tls1_2", kAll, kTls12, kTls12, ProtoTls::kCipherRc4Md5, ProtoTls::kFailHandshake, 0, "", 40, 1},
    // No suite in common.
    {"-tls1_2", "AES128-SHA", kTls12, kTls12, ProtoTls::kCipherAes128Gcm, ProtoTls::kFailHandshake, 0, "", 40, 1},
    // SSL 3.0 is a version the peer does not speak: it refuses the handshake.
    {"", kAll, kSsl30, kSsl30, ProtoTls::kCipherAes128Sha, ProtoTls::kFailHandshake, 0, "", 40, 1},
    // A server that stops at TLS 1.1 below the client's default minimum.
    {"-tls1_1", kAll, kTls12, kTls12, ProtoTls::kDefaultCipherMask, ProtoTls::kFailVersionTooLow, 0, "", 70, 2},
};

int32_t MaskBitOf(const std::string& suiteName) {
    for (const ProtoTls::CipherSuite& suite : ProtoTls::kCipherSuites) {
        if (suiteName == suite.mName) return suite.mMaskBit;
    }
    return -1;
}

TEST_F(TlsInterop, VersionsAndSuitesAgainstOpensslServer) {
    for (const InteropRow& row : kInteropRows) {
        std::vector<std::string> options{"-rev", "-cipher", row.mServerCiphers};
        if (row.mServerVersion[0] != '\0') options.push_back(row.mServerVersion);
        NetTls::OpensslServer server(mFolder, mFiles, options);
        ASSERT_TRUE(server.Started()) << server.Log();
        const std::string name = std::string(row.mServerVersion) + " mask " + std::to_string(row.mMask) + " client " +
                                 std::to_string(row.mMinVersion) + "-" + std::to_string(row.mMaxVersion);
        ProtoTls::Connection* connection = Connect(server.Port(), row.mMinVersion, row.mMaxVersion, row.mMask);
        const int32_t state = NetTls::Establish(connection);
        EXPECT_EQ(state, row.mState) << name << "\n" << server.Log();
        if (state == ProtoTls::kStateSecure && row.mState == ProtoTls::kStateSecure) {
            char text[64] = {};
            EXPECT_EQ(ProtoTls::Stat(connection, FourCc("vers"), text, sizeof(text)), row.mVersion) << name;
            EXPECT_EQ(ProtoTls::Stat(connection, FourCc("ciph"), text, sizeof(text)), MaskBitOf(row.mSuite)) << name;
            EXPECT_STREQ(text, row.mSuite) << name;
            EXPECT_EQ(ProtoTls::Stat(connection, FourCc("resu"), nullptr, 0), 0) << name;
            EXPECT_GT(ProtoTls::Stat(connection, FourCc("stat"), nullptr, 0), 0) << name;
            // Both ways: what the client sends comes back reversed, line by line, across
            // several records.
            const std::string line(3000, 'x');
            EXPECT_TRUE(NetTls::SendAll(connection, "first line\n" + line + "y\nlast\n")) << name;
            EXPECT_EQ(NetTls::ReceiveUntil(connection, "tsal\n"), "enil tsrif\ny" + line + "\ntsal\n") << name;
        } else {
            ProtoTls::AlertInfo alert{};
            EXPECT_EQ(ProtoTls::Stat(connection, FourCc("alrt"), &alert, sizeof(alert)), row.mAlertSide) << name;
            EXPECT_EQ(alert.mDescription, row.mAlert) << name << " " << (alert.mText != nullptr ? alert.mText : "");
            EXPECT_EQ(ProtoTls::Send(connection, "x", 1), -1) << name;
            char byte;
            EXPECT_EQ(ProtoTls::Recv(connection, &byte, 1), -1) << name;
        }
        ProtoTls::Disconnect(connection);
        ProtoTls::Destroy(connection);
    }
}

// A server that allows only ECDHE key exchange, as most do today: each suite, each group, lines
// both ways; and a client that offers no ECDHE suite is refused by it.
TEST_F(TlsInterop, ForwardSecrecyAgainstAnEcdheOnlyServer) {
    struct Row {
        const char* mCipher;
        const char* mGroups;
        uint16_t mMask;
        int32_t mState;
        const char* mSuite;
    };
    const Row rows[] = {
        {"ECDHE-RSA-AES128-GCM-SHA256", "X25519", ProtoTls::kDefaultCipherMask, 32, "TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256"},
        {"ECDHE-RSA-AES128-GCM-SHA256", "P-256", ProtoTls::kDefaultCipherMask, 32, "TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256"},
        {"ECDHE-RSA-AES256-GCM-SHA384", "X25519", ProtoTls::kDefaultCipherMask, 32, "TLS_ECDHE_RSA_WITH_AES_256_GCM_SHA384"},
        {"ECDHE-RSA-AES256-GCM-SHA384", "P-256", ProtoTls::kDefaultCipherMask, 32, "TLS_ECDHE_RSA_WITH_AES_256_GCM_SHA384"},
        {"ECDHE-RSA-AES128-GCM-SHA256:ECDHE-RSA-AES256-GCM-SHA384", "X25519:P-256", ProtoTls::kCipherEcdheAes128Gcm, 32,
         "TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256"},
        // No group in common: a server that speaks only P-384 has nothing to agree on.
        {"ECDHE-RSA-AES128-GCM-SHA256", "P-384", ProtoTls::kDefaultCipherMask, ProtoTls::kFailHandshake, ""},
        {"ECDHE-RSA-AES128-GCM-SHA256", "X25519", ProtoTls::kCipherAes128Gcm | ProtoTls::kCipherAes256Gcm,
         ProtoTls::kFailHandshake, ""},
    };
    for (const Row& row : rows) {
        NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-tls1_2", "-cipher", row.mCipher, "-groups", row.mGroups});
        ASSERT_TRUE(server.Started()) << server.Log();
        const std::string name = std::string(row.mCipher) + " " + row.mGroups;
        ProtoTls::Connection* connection = Connect(server.Port(), kTls12, kTls12, row.mMask);
        EXPECT_EQ(NetTls::Establish(connection), row.mState) << name << "\n" << server.Log();
        if (row.mState == ProtoTls::kStateSecure && NetTls::StateOf(connection) == ProtoTls::kStateSecure) {
            char text[64] = {};
            EXPECT_EQ(ProtoTls::Stat(connection, FourCc("ciph"), text, sizeof(text)), MaskBitOf(row.mSuite)) << name;
            EXPECT_STREQ(text, row.mSuite) << name;
            const std::string line(5000, 'e');
            EXPECT_TRUE(NetTls::SendAll(connection, "forward\n" + line + "z\n"));
            EXPECT_EQ(NetTls::ReceiveUntil(connection, "z" + line + "\n"), "drawrof\nz" + line + "\n") << name;
        } else {
            ProtoTls::AlertInfo alert{};
            EXPECT_EQ(ProtoTls::Stat(connection, FourCc("alrt"), &alert, sizeof(alert)), 1) << name;
            EXPECT_EQ(alert.mDescription, 40) << name;
        }
        ProtoTls::Destroy(connection);
    }
}

TEST_F(TlsInterop, ClientCertificateThatTheServerDemands) {
    // A client certificate the tests' public root issued; the server checks it against that root.
    NetCerts::CertSpec clientSpec;
    clientSpec.mSubject = NetCerts::NameSpec{"XX", "", "", "Vududa Test Players", {}, "player-7"};
    clientSpec.mKey = NetTestKeys::kIntermediateKey;
    const NetCerts::Bytes clientDer = NetCerts::MakeCertificate(clientSpec);
    const std::string clientPem = NetCerts::Pem(clientDer);
    const std::string certificate = NetCerts::PemBody(clientPem);
    const std::string key = NetCerts::PemBody(NetTestKeys::kIntermediateKey);
    for (const char* version : {"-tls1_2", "-tls1_1", "-tls1"}) {
        NetTls::OpensslServer server(mFolder, mFiles,
                                     {"-rev", "-cipher", kAll, version, "-Verify", "1", "-CAfile", mFiles.mRoot});
        ASSERT_TRUE(server.Started()) << server.Log();
        ProtoTls::Connection* connection = Connect(server.Port(), kTls10, kTls12, ProtoTls::kDefaultCipherMask);
        ProtoTls::Control(connection, FourCc("scrt"), static_cast<int32_t>(certificate.size()), 0,
                          const_cast<char*>(certificate.data()));
        ProtoTls::Control(connection, FourCc("skey"), static_cast<int32_t>(key.size()), 0, const_cast<char*>(key.data()));
        EXPECT_EQ(NetTls::Establish(connection), ProtoTls::kStateSecure) << version << "\n" << server.Log();
        EXPECT_TRUE(NetTls::SendAll(connection, "signed in\n")) << version;
        EXPECT_EQ(NetTls::ReceiveUntil(connection, "\n"), "ni dengis\n") << version << "\n" << server.Log();
        EXPECT_GE(ProtoTls::Stat(connection, FourCc("htim"), nullptr, 0), 0);
        ProtoTls::Destroy(connection);
    }
    {
        // A key whose coefficient is damaged would sign wrongly: the client refuses to sign
        // with it and ends the handshake with its own internal-error alert.
        uint8_t der[Zazi::Net::ProtoTls::kMaxPrivateKeySize];
        const int32_t derLength = Zazi::Net::Base64::Decode(key.data(), static_cast<int32_t>(key.size()), der, sizeof(der));
        ASSERT_GT(derLength, 0);
        der[derLength - 1] ^= 0x02;  // the coefficient is the key's last number
        char damaged[2 * Zazi::Net::ProtoTls::kMaxPrivateKeySize];
        const int32_t damagedLength = Zazi::Net::Base64::Encode(der, derLength, damaged, sizeof(damaged));
        ASSERT_GT(damagedLength, 0);
        NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-cipher", kAll, "-tls1_2", "-Verify", "1", "-CAfile", mFiles.mRoot});
        ASSERT_TRUE(server.Started()) << server.Log();
        ProtoTls::Connection* connection = Connect(server.Port(), kTls12, kTls12, ProtoTls::kDefaultCipherMask);
        ProtoTls::Control(connection, FourCc("scrt"), static_cast<int32_t>(certificate.size()), 0,
                          const_cast<char*>(certificate.data()));
        ProtoTls::Control(connection, FourCc("skey"), damagedLength, 0, damaged);
        EXPECT_EQ(NetTls::Establish(connection), ProtoTls::kFailHandshake) << server.Log();
        ProtoTls::AlertInfo alert{};
        EXPECT_EQ(ProtoTls::Stat(connection, FourCc("alrt"), &alert, sizeof(alert)), 2) << "sent by the client";
        EXPECT_EQ(alert.mDescription, 80);
        ProtoTls::Destroy(connection);
    }
    // Without a certificate the server refuses the client.
    NetTls::OpensslServer server(mFolder, mFiles, {"-rev", "-cipher", kAll, "-tls1_2", "-Verify", "1", "-CAfile", mFiles.mRoot});
    ASSERT_TRUE(server.Started()) << server.Log();
    ProtoTls::Connection* connection = Connect(server.Port(), kTls12, kTls12, ProtoTls::kDefaultCipherMask);
    const int32_t state = NetTls::Establish(connection);
    // The server may only find out once the client's Finished has arrived; either way the
    // connection ends with the server's alert.
    if (state == ProtoTls::kStateSecure) NetTls::ReceiveUntil(connection, "\n", 5);
    EXPECT_TRUE((NetTls::StateOf(connection) & ProtoTls::kStateFailed) != 0) << server.Log();
    ProtoTls::AlertInfo alert{};
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("alrt"), &alert, sizeof(alert)), 1);
    ProtoTls::Destroy(connection);
}

} // namespace
