// The ways a handshake or a connection fails, each ending with its failure state and its alert
// and without a crash: server flights written byte by byte by a scripted server (version
// bounds, suites, certificate lists, truncated and oversized messages, record faults, messages
// out of order), and real servers (openssl s_server) with certificates that must be refused,
// or with records changed on their way by a proxy (bad MACs and padding faults).
#include "support/NetTlsMessages.h"
#include "support/NetTlsPeers.h"
#include "support/NetTlsServers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace ProtoTls = Zazi::Net::ProtoTls;
namespace M = NetTlsMessages;
using NetTls::ScriptedTlsServer;
using NetTls::TamperingProxy;
using Zazi::Net::FourCc;

// Runs the TLS client against peers that misbehave in one chosen way and checks four things: the
// state the handshake ends in, the alert and who sent it, and that the connection is dead
// afterwards. The tests create a connection, set its options, drive it with Establish and read the
// alert before Destroy, because the alert is read through the connection. Scripted servers cover
// faults that need no working cryptography. Faults in certificates and encrypted records need a
// peer that can finish a handshake, so the derived fixture starts openssl for those. Most cases
// sit in tables, where a row changes one thing and names the state and alert that must follow.
class TlsFailures : public ::testing::Test {
protected:
    // If startup fails here, googletest does not run the test body, so no connection is made
    // without the library started.
    void SetUp() override { ASSERT_EQ(mScope.Started(), 0); }

    // Connects by loopback address and then gives the name separately under 'host'. The
    // certificate is therefore checked against a name of the test's choice, with no need for that
    // name to resolve. The checks are EXPECT because the ASSERT macros return void and cannot be
    // used in a function that returns a value.
    ProtoTls::Connection* ConnectTo(uint16_t port, const char* host = "localhost") {
        ProtoTls::Connection* connection = ProtoTls::Create();
        EXPECT_EQ(ProtoTls::Connect(connection, true, ("127.0.0.1:" + std::to_string(port)).c_str(), 0, 0), 0);
        // Control takes a pointer to non-const data, hence the cast.
        ProtoTls::Control(connection, FourCc("host"), 0, 0, const_cast<char*>(host));
        return connection;
    }

    // Returns the alert's number and puts the result of 'alrt' in side: 0 for no alert, 1 for one
    // received, 2 for one sent.
    static int32_t Alert(ProtoTls::Connection* connection, int32_t* side) {
        // Starting at -1 keeps an unfilled structure apart from alert 0, which is a real alert
        // (close_notify).
        ProtoTls::AlertInfo alert{-1, nullptr};
        *side = ProtoTls::Stat(connection, FourCc("alrt"), &alert, sizeof(alert));
        return alert.mDescription;
    }

    NetTls::TlsScope mScope;
    // Holds the certificate and key files for the openssl servers; the scripted tests leave it
    // alone.
    NetTls::TempFolder mFolder;
};

// The leaf comes first and its issuer after it, the order TLS asks for. Rows whose fault lies
// behind the Certificate message use this chain, so that the client gets past the certificates and
// reaches the fault.
M::Bytes ValidChain() {
    return M::CertificateList({NetCerts::MakeCertificate(NetTls::ServerLeafSpec()), NetCerts::MakeCertificate(NetTls::IntermediateSpec())});
}

// A record with nothing but a ServerHello. The defaults, TLS 1.2 and suite 0x009D (RSA key
// exchange with AES-256-GCM), are a choice the client accepts, so a caller spoils just the value
// it passes.
M::Bytes HelloRecord(uint16_t version = 0x0303, uint16_t suite = 0x009D) {
    return M::Record(M::kHandshake, M::ServerHello(version, suite));
}

// One scripted case: the suites the client offers, all the bytes the server answers with, and the
// outcome.
struct ScriptedRow {
    const char* mName;
    uint16_t mMask;
    M::Bytes mAnswer;
    int32_t mState;
    int32_t mAlert;  // the alert the client sent, or -1 for none
};

// A ServerKeyExchange of a named group: a public value of the size given (bytes 0x42), then a
// SHA-256 RSA signature of the size given (zeros), the whole message cut by the bytes given.
M::Bytes KeyExchange(uint16_t group, uint8_t publicSize, uint16_t signatureSize, size_t cut = 0) {
    // The 3 marks a named curve; the group follows with its high byte first, then the key's length
    // in one byte. KeyExchange(29, 32, 256) gives 4 + 32 + 4 + 256 = 296 bytes of body.
    M::Bytes body{3, static_cast<uint8_t>(group >> 8), static_cast<uint8_t>(group), publicSize};
    body.insert(body.end(), publicSize, 0x42);
    // The pair 4, 1 means SHA-256 with RSA. The signature length takes two bytes, so 256 is
    // written as 1, 0.
    body.insert(body.end(), {4, 1, static_cast<uint8_t>(signatureSize >> 8), static_cast<uint8_t>(signatureSize)});
    body.insert(body.end(), signatureSize, 0);
    // The cut comes before the message header is added, so the header's length fits the shortened
    // body and only the signature's own length is wrong: with a cut of 10 it announces 256 bytes
    // and 246 are there. The cut must not exceed the body, or the unsigned subtraction wraps.
    body.resize(body.size() - cut);
    return M::Message(M::kServerKeyExchange, body);
}

// The alert numbers are those of TLS: 10 unexpected message, 22 record overflow, 40 handshake
// failure, 42 bad certificate, 47 illegal parameter, 50 decode error, 51 decrypt error, 70
// protocol version. Many rows share kFailHandshake, so there the alert is what tells one refusal
// from another.
TEST_F(TlsFailures, ScriptedServerFlights) {
    const M::Bytes chain = ValidChain();
    // Kept as a bare message, not a record, so that rows can join further messages to it inside
    // one record.
    const M::Bytes hello = M::ServerHello(0x0303, 0x009D);
    // Suite 0xC02F uses ECDHE, which makes a ServerKeyExchange mandatory; with the RSA suite of
    // the other hello the same message is out of place.
    const M::Bytes ecdheHello = M::ServerHello(0x0303, 0xC02F);
    // The limit counts the five header bytes: 18,428 + 5 = 18,433, one too many. Only 100 bytes
    // follow the header, so the client has to refuse on the announced length and not wait for the
    // rest.
    M::Bytes oversizedRecord = M::Record(M::kHandshake, M::Bytes(100, 0), 0x0303, 18428);
    // Exactly at the limit: 18,427 + 5 = 18,432. Together with the record above it pins the
    // boundary from both sides.
    M::Bytes largestRecord = M::Record(M::kHandshake, M::Bytes(18427, 0));
    // Handwritten bodies lie about one length each. The certificate list {0, 0, 9, 0, 0, 200, ...}
    // announces 9 bytes and holds 9, but the certificate in it claims 200 with 6 left. The
    // extension {0, 16, 0, 40, 0, 1} claims 40 bytes and has 2. Where the alert is -1 the client
    // must end without sending one, as for an SSL 2.0 record or another major version.
    const ScriptedRow rows[] = {
        {"server version below the minimum", ProtoTls::kDefaultCipherMask, HelloRecord(0x0302), ProtoTls::kFailVersionTooLow, 70},
        {"server version above the offer", ProtoTls::kDefaultCipherMask, HelloRecord(0x0304), ProtoTls::kFailVersionTooHigh, 70},
        {"a suite that was not offered", ProtoTls::kCipherAes128Gcm, HelloRecord(0x0303, 0x002F), ProtoTls::kFailNoCipher, 40},
        {"an unknown suite", ProtoTls::kDefaultCipherMask, HelloRecord(0x0303, 0x1301), ProtoTls::kFailNoCipher, 40},
        {"an empty certificate list", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Concat({hello, M::CertificateList({})})), ProtoTls::kFailNoCertificate, 42},
        {"a certificate that does not parse", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Concat({hello, M::CertificateList({M::Bytes(40, 0x30)})})), ProtoTls::kFailBadCertificate, 42},
        {"a certificate longer than its list", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Concat({hello, M::Message(M::kCertificate, {0, 0, 9, 0, 0, 200, 1, 2, 3, 4, 5, 6})})),
         ProtoTls::kFailBadCertificate, 42},
        {"a truncated ServerHello", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Message(M::kServerHello, {3, 3, 1, 2, 3, 4, 5, 6, 7, 8})), ProtoTls::kFailHandshake, 50},
        {"a session id longer than 32 bytes", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::ServerHello(0x0303, 0x009D, M::Bytes(33, 1))), ProtoTls::kFailHandshake, 50},
        {"a message longer than its record", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Message(M::kServerHello, M::Bytes(40, 3), 0xFFFFFF)), ProtoTls::kFailHandshake, 50},
        {"a message header cut by the record's end", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Concat({hello, M::Bytes{M::kCertificate, 0}})), ProtoTls::kFailHandshake, 50},
        {"a record over 18,432 bytes", ProtoTls::kDefaultCipherMask, oversizedRecord, ProtoTls::kFailHandshake, 22},
        // The largest record is read; what it holds is no ServerHello.
        {"a record of 18,432 bytes", ProtoTls::kDefaultCipherMask, largestRecord, ProtoTls::kFailHandshake, 50},
        {"an unknown content type", ProtoTls::kDefaultCipherMask, M::Record(24, {1, 2, 3}), ProtoTls::kFailHandshake, 10},
        {"an SSL 2.0 record", ProtoTls::kDefaultCipherMask, M::Bytes{0x80, 0x2E, 0x01, 0x03, 0x00, 0, 0}, ProtoTls::kFailSsl2Record, -1},
        {"a record of another major version", ProtoTls::kDefaultCipherMask, M::Record(M::kHandshake, hello, 0x0403),
         ProtoTls::kFailRecordVersion, -1},
        {"ServerHelloDone before the certificate", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Concat({hello, M::ServerHelloDone()})), ProtoTls::kFailHandshake, 50},
        {"a second ServerHello", ProtoTls::kDefaultCipherMask, M::Record(M::kHandshake, M::Concat({hello, hello})),
         ProtoTls::kFailHandshake, 50},
        {"Finished during the first flight", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Concat({hello, M::Message(M::kFinished, M::Bytes(12, 0))})), ProtoTls::kFailHandshake, 50},
        {"application data during the handshake", ProtoTls::kDefaultCipherMask,
         M::Concat({HelloRecord(), M::Record(M::kApplicationData, {'h', 'i'})}), ProtoTls::kFailHandshake, 50},
        {"ChangeCipherSpec before the key exchange", ProtoTls::kDefaultCipherMask,
         M::Concat({HelloRecord(), M::Record(M::kChangeCipherSpec, {1})}), ProtoTls::kFailHandshake, 50},
        {"an empty application-protocol list", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::ServerHello(0x0303, 0x009D, M::Bytes(32, 7), M::Extension(16, {0, 0}))),
         ProtoTls::kFailNoProtocols, 40},
        {"an extension longer than its block", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::ServerHello(0x0303, 0x009D, M::Bytes(32, 7), {0, 16, 0, 40, 0, 1})),
         ProtoTls::kFailHandshake, 50},
        {"a CertificateRequest without a hash the client signs with", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Concat({hello, chain, M::CertificateRequest({1}, {6, 1}), M::ServerHelloDone()})),
         ProtoTls::kFailHandshake, 50},
        {"a CertificateRequest without RSA signing", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Concat({hello, chain, M::CertificateRequest({64}, {4, 1}), M::ServerHelloDone()})),
         ProtoTls::kFailHandshake, 50},
        {"a ServerKeyExchange of another kind", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Concat({hello, chain, M::Message(M::kServerKeyExchange, {3, 0, 23})})),
         ProtoTls::kFailHandshake, -1},
        // ECDHE: the server's signed key must come, be of an offered group and size, and verify.
        {"an ECDHE suite without the server's key", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Concat({ecdheHello, chain, M::ServerHelloDone()})), ProtoTls::kFailHandshake, 10},
        {"an ECDHE key of a group not offered", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Concat({ecdheHello, chain, KeyExchange(24, 97, 256), M::ServerHelloDone()})),
         ProtoTls::kFailHandshake, 47},
        {"an ECDHE key of the wrong size", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Concat({ecdheHello, chain, KeyExchange(29, 31, 256), M::ServerHelloDone()})),
         ProtoTls::kFailHandshake, 47},
        {"an ECDHE key whose signature does not verify", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Concat({ecdheHello, chain, KeyExchange(29, 32, 256), M::ServerHelloDone()})),
         ProtoTls::kFailHandshake, 51},
        {"an ECDHE key with its signature cut", ProtoTls::kDefaultCipherMask,
         M::Record(M::kHandshake, M::Concat({ecdheHello, chain, KeyExchange(23, 65, 256, 10), M::ServerHelloDone()})),
         ProtoTls::kFailHandshake, 50},
    };
    for (const ScriptedRow& row : rows) {
        // Each row gets its own server and connection, so a failed handshake leaves nothing behind
        // for the next.
        ScriptedTlsServer server(row.mAnswer);
        ProtoTls::Connection* connection = ConnectTo(server.Port());
        // The mask has to be set before Establish, while it can still shape the ClientHello. The
        // row answering 0x002F depends on that: the default mask offers this suite, and the row
        // expects it to be refused as not offered.
        ProtoTls::Control(connection, FourCc("ciph"), row.mMask, 0, nullptr);
        EXPECT_EQ(NetTls::Establish(connection), row.mState) << row.mName;
        int32_t side = 0;
        const int32_t alert = Alert(connection, &side);
        // A row with an alert is checked at both ends: what the client says it sent, and what the
        // server read from the wire.
        if (row.mAlert >= 0) {
            EXPECT_EQ(side, 2) << row.mName;
            EXPECT_EQ(alert, row.mAlert) << row.mName;
            // The alert may still be on its way when Establish returns, so the server's side is
            // polled for up to five seconds; ClientAlert is negative until one has been read.
            EXPECT_TRUE(TestSupport::WaitUntil([&] { return server.ClientAlert() >= 0; }, std::chrono::seconds(5))) << row.mName;
            EXPECT_EQ(server.ClientAlert(), row.mAlert) << row.mName << ": the alert went out in the clear";
        } else {
            // No alert may have been sent or received, so the alert's number is not looked at.
            EXPECT_EQ(side, 0) << row.mName;
        }
        // A failed connection must answer -1 to 'stat' and to Send, so that a caller who missed
        // the state still learns of the failure.
        EXPECT_EQ(ProtoTls::Stat(connection, FourCc("stat"), nullptr, 0), -1) << row.mName;
        EXPECT_EQ(ProtoTls::Send(connection, "x", 1), -1) << row.mName;
        // The checks in this loop are EXPECT, so a failing row still gets here and the rows after
        // it still run.
        ProtoTls::Destroy(connection);
    }
}

TEST_F(TlsFailures, AnAlertFromTheServerEndsTheHandshake) {
    // The ServerHello is a good one; the alert behind it, level 2 (fatal) and number 40, is what
    // ends the handshake.
    ScriptedTlsServer server(M::Concat({HelloRecord(), M::Record(M::kAlert, {2, 40})}));
    ProtoTls::Connection* connection = ConnectTo(server.Port());
    EXPECT_EQ(NetTls::Establish(connection), ProtoTls::kFailHandshake);
    int32_t side = 0;
    EXPECT_EQ(Alert(connection, &side), 40);
    EXPECT_EQ(side, 1) << "received";
    // A handshake that fails reports -30 here; the test with changed records expects -31 for a
    // connection that fails after it was secure.
    EXPECT_EQ(ProtoTls::Stat(connection, FourCc("fail"), nullptr, 0), -30);
    ProtoTls::Destroy(connection);
}

TEST_F(TlsFailures, TheClientOffersWhatItIsSetTo) {
    // The defaults: TLS 1.2, the two ECDHE suites, then the six RSA suites with GCM first, no
    // RC4, no MD5 signatures; the groups X25519 and P-256 with uncompressed points.
    ScriptedTlsServer server(HelloRecord(0x0302));
    ProtoTls::Connection* connection = ConnectTo(server.Port(), "play.vududa.test");
    NetTls::Establish(connection);
    // The server stores the hello on its own schedule, so the test waits for it before copying.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !server.Hello().empty(); }, std::chrono::seconds(5)));
    const M::Bytes hello = server.Hello();
    ProtoTls::Destroy(connection);
    // The fixed offsets below reach index 45. They come from 5 bytes of record header, 4 of
    // message header, 2 of version and 32 of random, which puts the session id's length at 43.
    ASSERT_GT(hello.size(), 45u);
    EXPECT_EQ(hello[1], 3);
    EXPECT_EQ(hello[2], 3) << "the record carries the minimum version, TLS 1.2";
    // Bytes 9 and 10 are the version inside the ClientHello, the highest one offered; bytes 1 and
    // 2 belong to the record around it.
    EXPECT_EQ(hello[9], 3);
    EXPECT_EQ(hello[10], 3) << "TLS 1.2 offered";
    const size_t sessionLength = hello[43];
    EXPECT_EQ(sessionLength, 0u);
    // The suite list starts behind the session id, whose length byte is at 43. With an empty id
    // its two length bytes are at 44 and 45.
    const size_t suitesAt = 44 + sessionLength;
    // The length is big-endian and counts bytes, two for a suite. Eight suites give 0, 16, so the
    // slice runs from 46 up to, but not including, 62.
    const M::Bytes suites(hello.begin() + static_cast<ptrdiff_t>(suitesAt + 2),
                          hello.begin() + static_cast<ptrdiff_t>(suitesAt + 2 + ((hello[suitesAt] << 8) | hello[suitesAt + 1])));
    // Comparing the whole list fixes the order of preference too, and fails if any other suite
    // slips in.
    EXPECT_EQ(suites, (M::Bytes{0xC0, 0x30, 0xC0, 0x2F, 0x00, 0x9D, 0x00, 0x9C, 0x00, 0x3D, 0x00, 0x3C, 0x00, 0x35, 0x00, 0x2F}));
    // Extension 10, 6 bytes long, with a list of 4 bytes: 0x001D is X25519 and 0x0017 is P-256.
    // The bytes are searched for, so the order of the extensions may change without breaking the
    // test.
    const M::Bytes groups{0x00, 0x0A, 0x00, 0x06, 0x00, 0x04, 0x00, 0x1D, 0x00, 0x17};
    EXPECT_NE(std::search(hello.begin(), hello.end(), groups.begin(), groups.end()), hello.end());
    // Extension 11, 2 bytes long, with a list of one entry: 0, uncompressed points.
    const M::Bytes formats{0x00, 0x0B, 0x00, 0x02, 0x01, 0x00};
    EXPECT_NE(std::search(hello.begin(), hello.end(), formats.begin(), formats.end()), hello.end());
    const std::string text(hello.begin(), hello.end());
    EXPECT_NE(text.find("play.vududa.test"), std::string::npos) << "the server name goes out";
    // Extension 13, 4 bytes long, with a list of 2 bytes: one pair, 4 for SHA-256 and 1 for RSA.
    // The list length is part of the search, so a second pair would make it fail.
    const M::Bytes signatureAlgorithms{0x00, 0x0D, 0x00, 0x04, 0x00, 0x02, 0x04, 0x01};
    EXPECT_NE(std::search(hello.begin(), hello.end(), signatureAlgorithms.begin(), signatureAlgorithms.end()), hello.end())
        << "SHA-256 with RSA, no SHA-1 or MD5";
}

TEST_F(TlsFailures, OlderVersionsOfferTheirOwnSuites) {
    // With TLS 1.1 at most, only the suites that exist there are offered, in table order.
    ScriptedTlsServer server(HelloRecord(0x0304));
    // ConnectTo is not used, because it would set a 'host' name; the last check needs a connection
    // that knows its peer by address alone.
    ProtoTls::Connection* connection = ProtoTls::Create();
    ProtoTls::Control(connection, FourCc("vmin"), ProtoTls::kSsl30, 0, nullptr);
    ProtoTls::Control(connection, FourCc("vers"), 0x0302, 0, nullptr);
    // This mask also turns on the RC4 suites, which the defaults leave out. The hello must still
    // hold only those suites that exist at TLS 1.1 or below.
    ProtoTls::Control(connection, FourCc("ciph"), 0xFF, 0, nullptr);
    ASSERT_EQ(ProtoTls::Connect(connection, true, ("127.0.0.1:" + std::to_string(server.Port())).c_str(), 0, 0), 0);
    EXPECT_EQ(NetTls::Establish(connection), ProtoTls::kFailVersionTooHigh);
    const M::Bytes hello = server.Hello();
    ProtoTls::Destroy(connection);
    // Keeps the slice up to index 54 inside the hello.
    ASSERT_GT(hello.size(), 56u);
    EXPECT_EQ(hello[2], 0) << "the record carries the minimum version, SSL 3.0";
    // Minor version 2 is TLS 1.1, the maximum, while the record around it carries the minimum.
    EXPECT_EQ(hello[10], 2);
    // The length 0, 8 stands for four suites: AES-256 and AES-128 with SHA-1, then RC4 with SHA-1
    // and RC4 with MD5. The fixed offset 44 holds as long as the session id is empty.
    EXPECT_EQ(M::Bytes(hello.begin() + 44, hello.begin() + 54), (M::Bytes{0x00, 0x08, 0x00, 0x35, 0x00, 0x2F, 0x00, 0x05, 0x00, 0x04}));
    const std::string text(hello.begin(), hello.end());
    EXPECT_EQ(text.find("127.0.0.1"), std::string::npos) << "an address is no server name";
}

// --- Against openssl s_server -------------------------------------------------------------

class TlsRefusedCertificates : public TlsFailures {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body is not run, so a machine without openssl
        // reports these tests as skipped, not failed.
        if (!NetTls::HaveOpenssl()) GTEST_SKIP() << "no openssl command";
        TlsFailures::SetUp();
    }

    // Connects to a server presenting the leaf (and the tests' intermediate) under the name.
    int32_t Handshake(const NetCerts::CertSpec& leaf, const char* host, int32_t* alert, int32_t* side,
                      const NetCerts::CertSpec& intermediate = NetTls::IntermediateSpec(),
                      uint16_t mask = ProtoTls::kDefaultCipherMask) {
        // The counter gives each handshake of a test its own file names, such as refused1 and
        // refused-chain1.crt, since all of them share one folder.
        NetTls::ServerFiles files = NetTls::WriteServerFiles(mFolder, leaf, "refused" + std::to_string(++mServers));
        // Replaces the chain that came with the server files, so that the server sends the row's
        // intermediate.
        files.mChain = mFolder.Write("refused-chain" + std::to_string(mServers) + ".crt",
                                     NetCerts::Pem(NetCerts::MakeCertificate(intermediate)));
        // Security level 0 lets openssl serve weak keys and old hashes. At a higher level the
        // server could refuse its own certificate, and the client's check would never be reached.
        NetTls::OpensslServer server(mFolder, files, {"-rev", "-cipher", "ALL:@SECLEVEL=0", "-tls1_2"});
        EXPECT_TRUE(server.Started()) << server.Log();
        ProtoTls::Connection* connection = ConnectTo(server.Port(), host);
        ProtoTls::Control(connection, FourCc("ciph"), mask, 0, nullptr);
        // State and alert are both taken before Destroy, after which the connection must not be
        // used.
        const int32_t state = NetTls::Establish(connection);
        *alert = Alert(connection, side);
        ProtoTls::Destroy(connection);
        return state;
    }

    int mServers = 0;
};

TEST_F(TlsRefusedCertificates, EachFaultHasItsStateAndAlert) {
    // The row holds its own copies of both certificates' descriptions, so a change made for one
    // case cannot leak into another. An alert of 0 means the handshake succeeds and no alert is
    // checked, unlike the -1 of ScriptedRow.
    struct Row {
        const char* mName;
        NetCerts::CertSpec mLeaf;
        NetCerts::CertSpec mIntermediate;
        const char* mHost;
        int32_t mState;
        int32_t mAlert;
    };
    const NetCerts::CertSpec leaf = NetTls::ServerLeafSpec();
    const NetCerts::CertSpec intermediate = NetTls::IntermediateSpec();
    std::vector<Row> rows;
    // The first two rows must succeed. They show that the unchanged certificates are good, so that
    // a refusal further down comes from the field its row changes.
    rows.push_back({"the certificate's names", leaf, intermediate, "localhost", ProtoTls::kStateSecure, 0});
    rows.push_back({"an alternative name", leaf, intermediate, "tls.vududa.test", ProtoTls::kStateSecure, 0});
    rows.push_back({"another host", leaf, intermediate, "www.vududa.test", ProtoTls::kFailHostMismatch, 46});
    Row expired{"an expired leaf", leaf, intermediate, "localhost", ProtoTls::kFailValidity, 45};
    // Both dates move: the leaf was valid from 400 days ago until yesterday, a period in proper
    // order that has simply ended.
    expired.mLeaf.mNotBefore = NetCerts::Now() - 400 * NetCerts::kDay;
    expired.mLeaf.mNotAfter = NetCerts::Now() - NetCerts::kDay;
    rows.push_back(expired);
    Row early{"a leaf not valid yet", leaf, intermediate, "localhost", ProtoTls::kFailValidity, 45};
    early.mLeaf.mNotBefore = NetCerts::Now() + NetCerts::kDay;
    rows.push_back(early);
    // The leaf is in date here; the dates of the certificate above it must be checked as well,
    // with the same state and alert.
    Row expiredCA{"an expired intermediate", leaf, intermediate, "localhost", ProtoTls::kFailValidity, 45};
    expiredCA.mIntermediate.mNotBefore = NetCerts::Now() - 400 * NetCerts::kDay;
    expiredCA.mIntermediate.mNotAfter = NetCerts::Now() - NetCerts::kDay;
    rows.push_back(expiredCA);
    // The expired leaf of another host: the dates are named first.
    Row both = expired;
    // The row has two faults with different outcomes, so it fails if the host name's state (alert
    // 46) is reported instead of that of the dates (alert 45).
    both.mName = "an expired leaf of another host";
    both.mHost = "www.vududa.test";
    rows.push_back(both);
    Row stranger{"an intermediate no root vouches for", leaf, intermediate, "localhost", ProtoTls::kFailUnknownChain, 48};
    // Issuer name and signing key are both changed, so the intermediate leads to no known root by
    // name or by signature.
    stranger.mIntermediate.mIssuer = NetCerts::NameSpec{"XX", "", "", "Nobody", {}, "Vududa Stranger Root"};
    stranger.mIntermediate.mSigner = NetTestKeys::kLeafKey;
    rows.push_back(stranger);
    // Nothing but the CA mark is taken away, so a client that checked only names and signatures
    // would accept this chain.
    Row notCA{"an intermediate that is no CA", leaf, intermediate, "localhost", ProtoTls::kFailUnknownChain, 48};
    notCA.mIntermediate.mIsCA = false;
    rows.push_back(notCA);
    Row wrongSigner{"a leaf signed by another key", leaf, intermediate, "localhost", ProtoTls::kFailUnknownChain, 48};
    // The issuer's name still fits the intermediate; only the signature gives the fault away.
    wrongSigner.mLeaf.mSigner = NetTestKeys::kLeafKey;
    rows.push_back(wrongSigner);
    // A DNS name with a zero byte would read as "localhost" and match.
    Row zero{"an alternative name with a zero byte", leaf, intermediate, "localhost", ProtoTls::kFailHostMismatch, 46};
    // The common name is moved away from "localhost" so that it cannot supply the match itself.
    zero.mLeaf.mSubject.mCommonName = "elsewhere.vududa.test";
    // The explicit length is needed: 9 characters, the zero byte and 10 more make 20. Without it
    // the string would end at the zero byte and become the plain name "localhost".
    zero.mLeaf.mDnsNames = {std::string("localhost\0.evil.test", 20)};
    rows.push_back(zero);
    // The leaf's key must be as strong as any other, and the refusal says why.
    Row weak{"a 1024-bit leaf key", leaf, intermediate, "localhost", ProtoTls::kFailWeakKey, 42};
    weak.mLeaf.mKey = NetTestKeys::kWeakKey;
    rows.push_back(weak);
    for (const Row& row : rows) {
        int32_t alert = -1;
        int32_t side = 0;
        EXPECT_EQ(Handshake(row.mLeaf, row.mHost, &alert, &side, row.mIntermediate), row.mState) << row.mName;
        // The side must be 2: the client is the one that refuses, so the alert has to be its own.
        if (row.mAlert != 0) {
            EXPECT_EQ(side, 2) << row.mName;
            EXPECT_EQ(alert, row.mAlert) << row.mName;
        }
    }
}

// Weak keys and hashes named as such, key usages that do not allow a server, and host names
// matched only as the wildcard and name rules allow.
TEST_F(TlsRefusedCertificates, NamedReasonsUsagesAndHostNames) {
    // Adds the offered suites and the SHA-1 switch to a case; the intermediate stays the same
    // throughout.
    struct Row {
        const char* mName;
        NetCerts::CertSpec mLeaf;
        const char* mHost;
        uint16_t mMask;
        bool mAllowSha1;
        int32_t mState;
        int32_t mAlert;
    };
    constexpr uint16_t kAny = ProtoTls::kDefaultCipherMask;
    // Offering a single suite fixes the key exchange, RSA here and ECDHE in the next line. The key
    // usage a leaf needs depends on which of the two is used.
    constexpr uint16_t kRsaOnly = ProtoTls::kCipherAes128Gcm;
    constexpr uint16_t kEcdheOnly = ProtoTls::kCipherEcdheAes128Gcm;
    constexpr int32_t kSecure = ProtoTls::kStateSecure;
    const NetCerts::CertSpec leaf = NetTls::ServerLeafSpec();
    // Applies a change to a fresh copy of the good leaf, so changes do not add up from row to row.
    auto with = [&](const std::function<void(NetCerts::CertSpec&)>& change) {
        NetCerts::CertSpec spec = leaf;
        change(spec);
        return spec;
    };
    const auto md5 = with([](NetCerts::CertSpec& s) {
        // The identifier written into the certificate and the hash that signs it change together.
        // If they disagreed, the signature would be wrong in itself and the row would not test the
        // weak hash.
        s.mSignatureOid = "1.2.840.113549.1.1.4";
        s.mHash = Zazi::Net::CryptHash::kMd5;
    });
    const auto sha1 = with([](NetCerts::CertSpec& s) {
        s.mSignatureOid = "1.2.840.113549.1.1.5";
        s.mHash = Zazi::Net::CryptHash::kSha1;
    });
    // By default the common name is one that no row connects to, so only the alternative names can
    // match. An empty list leaves the common name as the one thing to compare.
    const auto names = [&](std::vector<std::string> dnsNames, const std::string& commonName = "elsewhere.vududa.test") {
        return with([&](NetCerts::CertSpec& s) {
            s.mDnsNames = dnsNames;
            s.mSubject.mCommonName = commonName;
        });
    };
    const std::string longName = std::string(55, 'a') + ".vududa.test";  // 67 characters
    // The first 63 characters are what a reader with a 64-byte buffer would keep of the 67. The
    // host is set to exactly these, so a common name cut short would match and the row would fail.
    // The string must outlive the table, which keeps a pointer into it.
    const std::string longNamePrefix = longName.substr(0, 63);
    // Key usage bits count from the top of the byte: 0x80 is digital signature, 0x20 key
    // encipherment, 0x04 certificate signing. In the wildcard rows the star must be the whole
    // first label, stands for exactly one label, and needs more than a top-level domain behind it.
    const Row rows[] = {
        {"an MD5-signed leaf", md5, "localhost", kAny, false, ProtoTls::kFailWeakSignature, 42},
        {"a SHA-1-signed leaf", sha1, "localhost", kAny, false, ProtoTls::kFailWeakSignature, 42},
        {"a SHA-1-signed leaf, allowed", sha1, "localhost", kAny, true, kSecure, 0},
        // Key usage: a signature for ECDHE, encryption for RSA key exchange; a key that may only
        // sign certificates serves neither.
        {"a leaf that may only sign certificates", with([](NetCerts::CertSpec& s) { s.mKeyUsage = 0x04; }), "localhost", kAny,
         false, ProtoTls::kFailKeyUsage, 43},
        {"signing usage, ECDHE", with([](NetCerts::CertSpec& s) { s.mKeyUsage = 0x80; }), "localhost", kEcdheOnly, false, kSecure,
         0},
        {"encryption usage, ECDHE", with([](NetCerts::CertSpec& s) { s.mKeyUsage = 0x20; }), "localhost", kEcdheOnly, false,
         ProtoTls::kFailKeyUsage, 43},
        {"encryption usage, RSA key exchange", with([](NetCerts::CertSpec& s) { s.mKeyUsage = 0x20; }), "localhost", kRsaOnly,
         false, kSecure, 0},
        {"signing usage, RSA key exchange", with([](NetCerts::CertSpec& s) { s.mKeyUsage = 0x80; }), "localhost", kRsaOnly, false,
         ProtoTls::kFailKeyUsage, 43},
        // Extended key usage: client authentication alone is no server's; server
        // authentication or any purpose is.
        {"a client's certificate", with([](NetCerts::CertSpec& s) { s.mExtendedKeyUsage = {"1.3.6.1.5.5.7.3.2"}; }), "localhost",
         kAny, false, ProtoTls::kFailKeyUsage, 43},
        {"server authentication", with([](NetCerts::CertSpec& s) { s.mExtendedKeyUsage = {"1.3.6.1.5.5.7.3.2", "1.3.6.1.5.5.7.3.1"}; }),
         "localhost", kAny, false, kSecure, 0},
        {"any purpose", with([](NetCerts::CertSpec& s) { s.mExtendedKeyUsage = {"2.5.29.37.0"}; }), "localhost", kAny, false, kSecure,
         0},
        // Host names.
        {"a wildcard label", names({"*.vududa.test"}), "www.vududa.test", kAny, false, kSecure, 0},
        {"a wildcard over two labels", names({"*.vududa.test"}), "a.www.vududa.test", kAny, false, ProtoTls::kFailHostMismatch, 46},
        {"a wildcard over a top-level domain", names({"*.test"}), "vududa.test", kAny, false, ProtoTls::kFailHostMismatch, 46},
        {"a wildcard alone", names({"*"}), "localhost", kAny, false, ProtoTls::kFailHostMismatch, 46},
        {"a wildcard inside a label", names({"w*.vududa.test"}), "www.vududa.test", kAny, false, ProtoTls::kFailHostMismatch, 46},
        {"a wildcard in a later label", names({"www.*.test"}), "www.vududa.test", kAny, false, ProtoTls::kFailHostMismatch, 46},
        {"the common name beside alternative names", names({"tls.vududa.test"}, "localhost"), "localhost", kAny, false,
         ProtoTls::kFailHostMismatch, 46},
        {"the common name without alternative names", names({}, "localhost"), "localhost", kAny, false, kSecure, 0},
        {"a common name longer than its field", names({}, longName), longNamePrefix.c_str(), kAny, false,
         ProtoTls::kFailHostMismatch, 46},
    };
    for (const Row& row : rows) {
        // The switch belongs to no connection, so each row sets it, false included; otherwise the
        // row that allows SHA-1 would change the result of those after it.
        ProtoTls::SetSha1Certificates(row.mAllowSha1);
        int32_t alert = -1;
        int32_t side = 0;
        // The usual intermediate is passed only to reach the mask, the last parameter.
        EXPECT_EQ(Handshake(row.mLeaf, row.mHost, &alert, &side, NetTls::IntermediateSpec(), row.mMask), row.mState) << row.mName;
        if (row.mAlert != 0) {
            EXPECT_EQ(side, 2) << row.mName;
            EXPECT_EQ(alert, row.mAlert) << row.mName;
        }
    }
    // Puts the strict setting back for the tests that run later in the same process.
    ProtoTls::SetSha1Certificates(false);
}

TEST_F(TlsRefusedCertificates, SkippingTheChecksIsForTestsAlone) {
    // The product has no selector for it: 'ncrt' passes to the socket, which knows nothing of
    // it, and the certificate is still checked.
    NetCerts::CertSpec leaf = NetTls::ServerLeafSpec();
    // The leaf was valid from ten days ago until yesterday, and it is also used under a host name
    // it does not carry.
    leaf.mNotAfter = NetCerts::Now() - NetCerts::kDay;
    leaf.mNotBefore = NetCerts::Now() - 10 * NetCerts::kDay;
    NetTls::ServerFiles files = NetTls::WriteServerFiles(mFolder, leaf, "skipped");
    NetTls::OpensslServer server(mFolder, files, {"-rev", "-tls1_2"});
    ASSERT_TRUE(server.Started()) << server.Log();
    // One server handles both passes. The first shows that the certificate is refused, so the
    // success of the second can only come from the test helper's skip.
    for (const bool skip : {false, true}) {
        ProtoTls::Connection* connection = ConnectTo(server.Port(), "www.vududa.test");
        // The selector must fail in both passes, and in the first one the refusal below shows that
        // it changed nothing.
        EXPECT_EQ(ProtoTls::Control(connection, FourCc("ncrt"), 1, 0, nullptr), -1);
        NetTls::SkipCertificateChecks(connection, skip);
        // An expired certificate of another host.
        EXPECT_EQ(NetTls::Establish(connection), skip ? ProtoTls::kStateSecure : ProtoTls::kFailValidity) << skip;
        ProtoTls::Destroy(connection);
    }
}

// Bad record MACs, padding faults and GCM tags that do not verify: one path, one alert.
TEST_F(TlsRefusedCertificates, ChangedRecordsEndTheConnectionWithBadRecordMac) {
    // The certificate is good and the same for each row, so the files are written once.
    const NetTls::ServerFiles files = NetTls::WriteServerFiles(mFolder);
    // The function changes one record in place. It sees the whole record with its 5-byte header,
    // so the offsets in the rows start from there.
    struct Row {
        const char* mName;
        uint16_t mMask;
        std::function<void(M::Bytes&)> mTamper;
    };
    // In CBC a bit flipped in one ciphertext block flips the same bit in the next block's
    // plaintext, so the byte at size - 17 changes the last byte of the final block, the padding
    // length. Flipping 0x80 moves that length by 128. In a GCM record, 5 + 8 skips the header and
    // the explicit nonce to the first byte of text, and the final byte belongs to the 16-byte tag.
    const Row rows[] = {
        // The first ciphertext block after the explicit IV: the payload changes, the padding
        // stays whole, the MAC is wrong.
        {"CBC, wrong MAC", ProtoTls::kCipherAes128Sha256, [](M::Bytes& record) { record[5 + 16] ^= 0x01; }},
        // The last byte of the next-to-last block: the padding length changes.
        {"CBC, wrong padding", ProtoTls::kCipherAes128Sha256, [](M::Bytes& record) { record[record.size() - 17] ^= 0x01; }},
        {"CBC with SHA-1, wrong padding", ProtoTls::kCipherAes256Sha, [](M::Bytes& record) { record[record.size() - 17] ^= 0x80; }},
        {"GCM, wrong tag", ProtoTls::kCipherAes128Gcm, [](M::Bytes& record) { record[record.size() - 1] ^= 0x01; }},
        {"GCM, changed text", ProtoTls::kCipherAes256Gcm, [](M::Bytes& record) { record[5 + 8] ^= 0x01; }},
    };
    for (const Row& row : rows) {
        NetTls::OpensslServer server(mFolder, files, {"-rev", "-cipher", "ALL:@SECLEVEL=0", "-tls1_2"});
        ASSERT_TRUE(server.Started()) << server.Log();
        TamperingProxy proxy(server.Port(), row.mTamper);
        // The client connects to the proxy, which passes the traffic on to the real server.
        ProtoTls::Connection* connection = ConnectTo(proxy.Port());
        ProtoTls::Control(connection, FourCc("ciph"), row.mMask, 0, nullptr);
        // The handshake has to survive the proxy. Without a secure connection the checks below
        // would be about a handshake failure, so this one stops the test.
        ASSERT_EQ(NetTls::Establish(connection), ProtoTls::kStateSecure) << row.mName << server.Log();
        EXPECT_TRUE(NetTls::SendAll(connection, "a line that comes back changed\n")) << row.mName;
        // Nothing from the changed record may reach the caller, not even the part that decrypts
        // correctly.
        EXPECT_EQ(NetTls::ReceiveUntil(connection, "\n", 10), "") << row.mName;
        // Guards against a row that passes only because no record was changed.
        EXPECT_TRUE(proxy.Tampered()) << row.mName;
        EXPECT_EQ(NetTls::StateOf(connection), ProtoTls::kFailEstablished) << row.mName;
        int32_t side = 0;
        // Each row expects the same alert, 20, so the peer cannot tell whether the padding, the
        // MAC or the tag was at fault.
        EXPECT_EQ(Alert(connection, &side), 20) << row.mName;
        EXPECT_EQ(side, 2) << row.mName;
        // Differs from the -30 of a failed handshake: this connection was already secure when it
        // broke.
        EXPECT_EQ(ProtoTls::Stat(connection, FourCc("fail"), nullptr, 0), -31) << row.mName;
        char byte;
        // Recv must go on failing after the first refusal, with no leftover bytes handed out.
        EXPECT_EQ(ProtoTls::Recv(connection, &byte, 1), -1) << row.mName;
        ProtoTls::Destroy(connection);
    }
}

} // namespace
