// The record layer and the key derivation, without a socket: records framed by the client's
// sending side read back by its receiving side (given the same keys) in every version and
// suite, their sizes and layouts checked with the primitives directly, the record limits, the
// faults that all end as bad_record_mac, and the derivation functions against published or
// independently computed values.
#include "net/crypto/Aes.h"
#include "net/crypto/CryptHash.h"
#include "net/crypto/Hmac.h"
#include "support/NetHex.h"
#include "support/NetTlsPeers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace ProtoTls = Zazi::Net::ProtoTls;
namespace Net = Zazi::Net;
using Bytes = std::vector<uint8_t>;

// A connection whose two directions share one set of keys, so that what it sends it can read.
class Loopback {
public:
    Loopback(uint16_t suiteId, uint16_t version) {
        mConnection = ProtoTls::Create();
        ProtoTls::Reset(mConnection, true);
        ProtoTls::SecureState* secure = mConnection->mSecure;
        const ProtoTls::CipherSuite* suite = ProtoTls::FindCipherSuite(suiteId);
        secure->mSuite = suite;
        secure->mVersion = version;
        for (int i = 0; i < ProtoTls::kKeyBlockSize; ++i) secure->mKeyBlock[i] = static_cast<uint8_t>(i * 7 + 3);
        const int32_t mac = suite->mMacLength;
        const int32_t key = suite->mKeyLength;
        const int32_t iv = suite->mIvLength;
        uint8_t* block = secure->mKeyBlock;
        std::memcpy(block + mac, block, static_cast<size_t>(mac));
        std::memcpy(block + 2 * mac + key, block + 2 * mac, static_cast<size_t>(key));
        std::memcpy(block + 2 * mac + 2 * key + iv, block + 2 * mac + 2 * key, static_cast<size_t>(iv));
        secure->mKeysDerived = true;
        ProtoTls::SetupCipher(secure, true);
        ProtoTls::SetupCipher(secure, false);
        secure->mSendProtected = true;
        secure->mRecvProtected = true;
        mConnection->mState = ProtoTls::kStateSecure;
    }
    ~Loopback() { ProtoTls::Destroy(mConnection); }
    Loopback(const Loopback&) = delete;
    Loopback& operator=(const Loopback&) = delete;

    ProtoTls::Connection* Get() { return mConnection; }
    ProtoTls::SecureState* Secure() { return mConnection->mSecure; }
    const uint8_t* MacKey() const { return mConnection->mSecure->mKeyBlock; }
    const uint8_t* WriteKey() const { return mConnection->mSecure->mKeyBlock + 2 * mConnection->mSecure->mSuite->mMacLength; }
    const uint8_t* Iv() const {
        const ProtoTls::CipherSuite* suite = mConnection->mSecure->mSuite;
        return mConnection->mSecure->mKeyBlock + 2 * suite->mMacLength + 2 * suite->mKeyLength;
    }

    // The record the client frames for the payload (taken off the send buffer).
    Bytes Frame(const Bytes& payload, uint8_t type = ProtoTls::kContentApplicationData) {
        ProtoTls::SecureState* secure = Secure();
        EXPECT_EQ(ProtoTls::SendRecord(mConnection, type, nullptr, 0, payload.data(), static_cast<int32_t>(payload.size())), 0);
        Bytes record(secure->mSendBuffer, secure->mSendBuffer + secure->mSendLength);
        secure->mSendLength = 0;
        return record;
    }

    // Reads the record back: its plaintext, or nothing when it was refused (the state says why).
    bool Read(const Bytes& record, Bytes* plaintext) {
        ProtoTls::SecureState* secure = Secure();
        EXPECT_EQ(ProtoTls::TakeRecordBytes(mConnection, record.data(), static_cast<int32_t>(record.size())),
                  static_cast<int32_t>(record.size()));
        if (!secure->mRecvComplete) return false;
        plaintext->assign(secure->mRecvBuffer + secure->mRecvDataStart, secure->mRecvBuffer + secure->mRecvDataEnd);
        ProtoTls::ReleaseRecord(secure);
        return true;
    }

    int32_t State() const { return mConnection->mState; }
    int32_t SentAlert() const { return mConnection->mAlertSent ? mConnection->mAlertDescription : -1; }
    int32_t PendingLength() const { return mConnection->mSecure->mSendLength; }

private:
    ProtoTls::Connection* mConnection = nullptr;
};

Bytes Payload(size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}

struct SuiteVersion {
    uint16_t mSuite;
    uint16_t mVersion;
};

const SuiteVersion kEverySuiteAndVersion[] = {
    {0x009D, ProtoTls::kTls12}, {0x009C, ProtoTls::kTls12}, {0x003D, ProtoTls::kTls12}, {0x003C, ProtoTls::kTls12},
    {0x0035, ProtoTls::kTls12}, {0x002F, ProtoTls::kTls12}, {0x0005, ProtoTls::kTls12}, {0x0004, ProtoTls::kTls12},
    {0x0035, ProtoTls::kTls11}, {0x002F, ProtoTls::kTls11}, {0x0005, ProtoTls::kTls11}, {0x0004, ProtoTls::kTls11},
    {0x0035, ProtoTls::kTls10}, {0x002F, ProtoTls::kTls10}, {0x0005, ProtoTls::kTls10}, {0x0004, ProtoTls::kTls10},
    {0x0035, ProtoTls::kSsl30}, {0x002F, ProtoTls::kSsl30}, {0x0005, ProtoTls::kSsl30}, {0x0004, ProtoTls::kSsl30},
};

TEST(TlsRecords, EverySuiteAndVersionReadsBackWhatItSent) {
    for (const SuiteVersion& row : kEverySuiteAndVersion) {
        Loopback loop(row.mSuite, row.mVersion);
        int seed = 0;
        for (const size_t size : {0u, 1u, 5u, 15u, 16u, 17u, 100u, 16000u, 16008u}) {
            const Bytes payload = Payload(size, static_cast<uint8_t>(++seed));
            Bytes read;
            ASSERT_TRUE(loop.Read(loop.Frame(payload), &read)) << std::hex << row.mSuite << " " << row.mVersion << " " << std::dec << size;
            EXPECT_EQ(read, payload) << std::hex << row.mSuite << " " << row.mVersion << " " << std::dec << size;
        }
        EXPECT_EQ(loop.State(), ProtoTls::kStateSecure);
    }
}

TEST(TlsRecords, PayloadsOverTheLimitAreRefused) {
    Loopback loop(0x009C, ProtoTls::kTls12);
    const Bytes payload(16009, 1);
    EXPECT_EQ(ProtoTls::SendRecord(loop.Get(), 23, nullptr, 0, payload.data(), 16009), -1) << "over 16,008 bytes";
    EXPECT_EQ(ProtoTls::SendRecord(loop.Get(), 23, payload.data(), 8, payload.data(), 16001), -1) << "head and body count";
    EXPECT_EQ(loop.PendingLength(), 0) << "nothing queued";
    EXPECT_EQ(ProtoTls::SendRecord(loop.Get(), 23, nullptr, 0, payload.data(), 16008), 0);
    EXPECT_EQ(ProtoTls::SendRecord(loop.Get(), 23, nullptr, 0, payload.data(), 1), -1) << "one record at a time";
}

TEST(TlsRecords, CbcRecordLayout) {
    // TLS 1.2 AES-128-CBC-SHA256, 5 payload bytes: 16 IV bytes, 5 payload bytes, 32 MAC bytes
    // and 11 padding bytes of value 10.
    Loopback loop(0x003C, ProtoTls::kTls12);
    const Bytes payload{'b', 'l', 'o', 'c', 'k'};
    const Bytes record = loop.Frame(payload);
    ASSERT_EQ(record.size(), 5u + 64u);
    EXPECT_EQ(record[3], 0);
    EXPECT_EQ(record[4], 64);
    Net::Aes::Context aes;
    Net::Aes::CbcSetup(&aes, loop.WriteKey(), 16, true, loop.Iv());
    Bytes body(record.begin() + 5, record.end());
    Net::Aes::CbcDecrypt(&aes, body.data(), 64);
    EXPECT_EQ(Bytes(body.begin() + 16, body.begin() + 21), payload);
    const uint8_t header[13] = {0, 0, 0, 0, 0, 0, 0, 0, 23, 3, 3, 0, 5};
    Bytes input(header, header + 13);
    input.insert(input.end(), payload.begin(), payload.end());
    uint8_t mac[32];
    Net::Hmac::Generate(mac, 32, input.data(), static_cast<int32_t>(input.size()), loop.MacKey(), 32, Net::CryptHash::kSha256);
    EXPECT_EQ(Bytes(body.begin() + 21, body.begin() + 53), Bytes(mac, mac + 32));
    EXPECT_EQ(Bytes(body.begin() + 53, body.end()), Bytes(11, 10));
}

TEST(TlsRecords, Tls10CbcChainsItsIvAcrossRecords) {
    // No IV bytes are sent; the second record's IV is the first one's last ciphertext block.
    Loopback loop(0x002F, ProtoTls::kTls10);
    const Bytes first = loop.Frame(Payload(30, 1));
    const Bytes second = loop.Frame(Payload(7, 2));
    EXPECT_EQ(first.size(), 5u + 64u) << "30 + 20 MAC bytes + 14 padding bytes, no IV";
    Net::Aes::Context aes;
    Net::Aes::CbcSetup(&aes, loop.WriteKey(), 16, true, first.data() + first.size() - 16);
    Bytes body(second.begin() + 5, second.end());
    Net::Aes::CbcDecrypt(&aes, body.data(), static_cast<int32_t>(body.size()));
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 7), Payload(7, 2));
}

TEST(TlsRecords, GcmBodiesAreThePlaintextAnd24Bytes) {
    Loopback loop(0x009C, ProtoTls::kTls12);
    uint8_t sequence = 0;
    for (const size_t size : {0u, 1u, 100u, 16000u}) {
        const Bytes record = loop.Frame(Payload(size, 3));
        ASSERT_EQ(record.size(), 5 + size + 24);
        EXPECT_EQ(static_cast<size_t>((record[3] << 8) | record[4]), size + 24);
        // The explicit nonce is the sequence number.
        EXPECT_EQ(Bytes(record.begin() + 5, record.begin() + 13), (Bytes{0, 0, 0, 0, 0, 0, 0, sequence})) << size;
        ++sequence;
    }
}

TEST(TlsRecords, RecordLengthLimit) {
    // 18,428 body bytes (18,433 with the header) are refused with record_overflow.
    Loopback over(0x009C, ProtoTls::kTls12);
    const Bytes header{23, 3, 3, 0x47, 0xFC};
    Bytes read;
    EXPECT_FALSE(over.Read(header, &read));
    EXPECT_EQ(over.State(), ProtoTls::kFailEstablished);
    EXPECT_EQ(over.SentAlert(), 22);
    // 18,427 body bytes are read in full.
    Loopback largest(0x009C, ProtoTls::kTls12);
    largest.Secure()->mRecvProtected = false;
    Bytes record{23, 3, 3, 0x47, 0xFB};
    record.resize(5 + 18427, 0x61);
    ASSERT_TRUE(largest.Read(record, &read));
    EXPECT_EQ(read.size(), 18427u);
    EXPECT_EQ(largest.State(), ProtoTls::kStateSecure);
}

TEST(TlsRecords, MacPaddingAndTagFaultsAllEndAsBadRecordMac) {
    // A CBC body whose last byte (the padding length) is 200 in 64 bytes, a body with good
    // padding and a wrong MAC, a replayed record, a record whose type was changed, and a GCM
    // record with a changed tag: the same alert, state and answer.
    struct Row {
        const char* mName;
        uint16_t mSuite;
        uint16_t mVersion;
    };
    std::vector<int32_t> answerLengths;
    const auto expectBad = [&](Loopback& loop, const Bytes& record, const char* name) {
        Bytes read;
        EXPECT_FALSE(loop.Read(record, &read)) << name;
        EXPECT_EQ(loop.State(), ProtoTls::kFailEstablished) << name;
        EXPECT_EQ(loop.SentAlert(), 20) << name;
        answerLengths.push_back(loop.PendingLength());
    };
    {
        Loopback loop(0x003C, ProtoTls::kTls12);
        Bytes plain = Payload(64, 9);
        plain[63] = 200;
        Net::Aes::Context aes;
        Net::Aes::CbcSetup(&aes, loop.WriteKey(), 16, false, loop.Iv());
        Net::Aes::CbcEncrypt(&aes, plain.data(), 64);
        Bytes record{23, 3, 3, 0, 64};
        record.insert(record.end(), plain.begin(), plain.end());
        expectBad(loop, record, "padding length 200");
    }
    {
        Loopback loop(0x003C, ProtoTls::kTls12);
        Bytes plain = Payload(64, 9);
        std::memset(plain.data() + 53, 10, 11);  // good padding, no MAC of these bytes
        Net::Aes::Context aes;
        Net::Aes::CbcSetup(&aes, loop.WriteKey(), 16, false, loop.Iv());
        Net::Aes::CbcEncrypt(&aes, plain.data(), 64);
        Bytes record{23, 3, 3, 0, 64};
        record.insert(record.end(), plain.begin(), plain.end());
        expectBad(loop, record, "good padding, wrong MAC");
    }
    {
        // A right MAC over the payload, but padding bytes that disagree with their length.
        Loopback loop(0x003C, ProtoTls::kTls12);
        const Bytes payload = Payload(13, 5);
        const uint8_t header[13] = {0, 0, 0, 0, 0, 0, 0, 0, 23, 3, 3, 0, 13};
        Bytes input(header, header + 13);
        input.insert(input.end(), payload.begin(), payload.end());
        uint8_t mac[32];
        Net::Hmac::Generate(mac, 32, input.data(), static_cast<int32_t>(input.size()), loop.MacKey(), 32, Net::CryptHash::kSha256);
        Bytes plain = Payload(16, 6);  // the explicit IV block
        plain.insert(plain.end(), payload.begin(), payload.end());
        plain.insert(plain.end(), mac, mac + 32);
        plain.insert(plain.end(), {7, 7});  // should be 2, 2 before the length byte 2
        plain.push_back(2);
        ASSERT_EQ(plain.size() % 16, 0u);
        Net::Aes::Context aes;
        Net::Aes::CbcSetup(&aes, loop.WriteKey(), 16, false, loop.Iv());
        Net::Aes::CbcEncrypt(&aes, plain.data(), static_cast<int32_t>(plain.size()));
        Bytes record{23, 3, 3, 0, static_cast<uint8_t>(plain.size())};
        record.insert(record.end(), plain.begin(), plain.end());
        expectBad(loop, record, "padding bytes that disagree with their length");
    }
    {
        Loopback loop(0x0035, ProtoTls::kTls11);
        const Bytes record = loop.Frame(Payload(40, 4));
        Bytes read;
        ASSERT_TRUE(loop.Read(record, &read));
        expectBad(loop, record, "a replayed record");
    }
    {
        Loopback loop(0x0005, ProtoTls::kTls12);
        Bytes record = loop.Frame(Payload(40, 4));
        record[0] = ProtoTls::kContentHandshake;
        expectBad(loop, record, "another type under the same MAC");
    }
    {
        Loopback loop(0x009D, ProtoTls::kTls12);
        Bytes record = loop.Frame(Payload(40, 4));
        record.back() ^= 0x20;
        expectBad(loop, record, "a changed GCM tag");
    }
    {
        Loopback loop(0x002F, ProtoTls::kTls12);
        expectBad(loop, Bytes{23, 3, 3, 0, 20, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
                  "no whole number of blocks");
    }
    // A padding fault and a MAC fault under one suite give the same answer, protected alike.
    ASSERT_GE(answerLengths.size(), 2u);
    EXPECT_EQ(answerLengths[1], answerLengths[0]);
    EXPECT_GT(answerLengths[0], 7) << "the alert goes out protected";
}

TEST(TlsKeys, PseudoRandomFunctions) {
    // The published TLS 1.2 P_SHA256 vector: secret, seed and label "test label", 100 bytes.
    const Bytes secret = NetHex::FromHex("9bbe436ba940f017b17652849a71db35");
    Bytes seed{'t', 'e', 's', 't', ' ', 'l', 'a', 'b', 'e', 'l'};
    const Bytes seedTail = NetHex::FromHex("a0ba9f936cda311827a6f796ffd5198c");
    seed.insert(seed.end(), seedTail.begin(), seedTail.end());
    uint8_t out[100];
    ProtoTls::PHash(out, 100, secret.data(), 16, seed.data(), static_cast<int32_t>(seed.size()), Net::CryptHash::kSha256);
    EXPECT_EQ(NetHex::ToHex(out, 100),
              "e3f229ba727be17b8d122620557cd453c2aab21d07c3d495329b52d4e61edb5a6b301791e90d35c9c9a46b4e14baf9af0fa022f7"
              "077def17abfd3797c0564bab4fbc91666e9def9b97fce34f796789baa48082d122ee42c5a72e5a5110fff70187347b66");

    // TLS 1.0 and SSL 3.0 from a 48-byte secret and two 32-byte seeds, against values computed
    // apart from this code (with Python's hashlib and hmac).
    uint8_t master[48];
    uint8_t seed1[32];
    uint8_t seed2[32];
    for (int i = 0; i < 48; ++i) master[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 32; ++i) {
        seed1[i] = static_cast<uint8_t>(0x40 + i);
        seed2[i] = static_cast<uint8_t>(0x60 + i);
    }
    ProtoTls::DeriveKeys(nullptr, out, 48, master, seed1, seed2, "master secret", ProtoTls::kTls10);
    EXPECT_EQ(NetHex::ToHex(out, 48),
              "2e81c84ea2f797bc352536b726889d0f5aaa51078c5b2a99129141178da9ed108ac69f9aa3cbc0ff5b27f58e7ea47ea7");
    ProtoTls::DeriveKeys(nullptr, out, 48, master, seed1, seed2, "master secret", ProtoTls::kSsl30);
    EXPECT_EQ(NetHex::ToHex(out, 48),
              "4f94091b0adfc57c368e764ac8f35673ffc4594e4480964fee496ca66d5f8eca6c31a6dc87b4a4e34fe4f0646e677c75");
    // SSL 3.0 writes whole blocks: 20 bytes asked, 16 written; a 192-byte key block is 12
    // blocks that begin as the shorter request does.
    uint8_t blocks[192];
    std::memset(blocks, 0xEE, sizeof(blocks));
    ProtoTls::DeriveKeys(nullptr, blocks, 20, master, seed1, seed2, "key expansion", ProtoTls::kSsl30);
    EXPECT_EQ(NetHex::ToHex(blocks, 16), NetHex::ToHex(out, 16));
    EXPECT_EQ(Bytes(blocks + 16, blocks + 20), Bytes(4, 0xEE));
    ProtoTls::DeriveKeys(nullptr, blocks, 192, master, seed1, seed2, "key expansion", ProtoTls::kSsl30);
    EXPECT_EQ(NetHex::ToHex(blocks, 48), NetHex::ToHex(out, 48));
    EXPECT_NE(Bytes(blocks + 176, blocks + 192), Bytes(16, 0xEE));
}

TEST(TlsKeys, Ssl3MacAndFinished) {
    const uint8_t header[11] = {0, 0, 0, 0, 0, 0, 0, 5, 23, 0, 11};
    const std::string data = "hello block";
    uint8_t key[20];
    for (int i = 0; i < 20; ++i) key[i] = static_cast<uint8_t>(0x10 + i);
    uint8_t mac[20];
    ProtoTls::Ssl3Mac(mac, 20, header, 11, reinterpret_cast<const uint8_t*>(data.data()), 11, key, 20, Net::CryptHash::kSha1);
    EXPECT_EQ(NetHex::ToHex(mac, 20), "f1626f45ad0ac4a6d25a42048fb89f13f26c3646");
    ProtoTls::Ssl3Mac(mac, 16, header, 11, reinterpret_cast<const uint8_t*>(data.data()), 11, key, 16, Net::CryptHash::kMd5);
    EXPECT_EQ(NetHex::ToHex(mac, 16), "24ca6252bcf26ad5517a93a06589b2c7");

    Loopback loop(0x002F, ProtoTls::kSsl30);
    ProtoTls::SecureState* secure = loop.Secure();
    for (int i = 0; i < 48; ++i) secure->mMasterSecret[i] = static_cast<uint8_t>(i);
    const Bytes messages = NetHex::FromHex("0100000461626364020000027879");
    ProtoTls::HashHandshake(secure, messages.data(), static_cast<int32_t>(messages.size()));
    uint8_t verify[36];
    ASSERT_EQ(ProtoTls::ComputeFinished(verify, secure, "client finished", "CLNT"), 36);
    EXPECT_EQ(NetHex::ToHex(verify, 36), "466d7fdd1d86f3b475b189a88bc419c7db28f38f2ee02407a31e723849a029386a45679f");
    ASSERT_EQ(ProtoTls::ComputeFinished(verify, secure, "server finished", "SRVR"), 36);
    EXPECT_EQ(NetHex::ToHex(verify, 36), "0e01768a66d3a03f0dffeb1490138e34eaa80795ebe068de31427caa64a81873de861284");
    // The running hashes go on: the same again gives the same.
    ASSERT_EQ(ProtoTls::ComputeFinished(verify, secure, "client finished", "CLNT"), 36);
    EXPECT_EQ(NetHex::ToHex(verify, 4), "466d7fdd");
}

} // namespace
