// The CA-certificate fetch against a fake certificate service on the loopback address: the
// queries it sends, the slots shared by connections missing the same issuer, and the
// certificates it adds to the CA store (only those that chain to a trusted root).
#include "net/MurkCert.h"
#include "net/NetIdle.h"
#include "net/crypto/ProtoTlsCAStore.h"
#include "support/NetCertificates.h"
#include "support/NetHttpPeers.h"
#include "support/NetTestKeys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Zazi::Net::FourCc;
using Zazi::Net::MurkCert;
namespace ProtoTls = Zazi::Net::ProtoTls;

std::string Base64Of(const NetCerts::Bytes& der) {
    const std::string pem = NetCerts::Pem(der);
    return NetCerts::PemBody(pem);
}

ProtoTls::FailingCertInfo Issuer(const char* commonName, const char* unit) {
    ProtoTls::FailingCertInfo issuer{};
    std::strcpy(issuer.mIssuer.mCountry, "XX");
    std::strcpy(issuer.mIssuer.mOrganisation, "Vududa Test Roots");
    std::strcpy(issuer.mIssuer.mUnit, unit);
    std::strcpy(issuer.mIssuer.mCommonName, commonName);
    issuer.mSignatureLength = 256;
    return issuer;
}

class CertFetch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mSockets.Started(), 0);
        NetCerts::RegisterTestRoots();
        ProtoTls::ClearCACerts();
        MurkCert::Control(FourCc("snam"), 0, nullptr, "game");
        MurkCert::Control(FourCc("base"), 0, nullptr, mServer.Url("/cert").c_str());
        ASSERT_EQ(MurkCert::Create(), 0);
    }
    void TearDown() override {
        MurkCert::Destroy();
        MurkCert::Control(FourCc("base"), 0, nullptr, "");
        MurkCert::Control(FourCc("snam"), 0, nullptr, "vududa-tests");
        ProtoTls::ClearCACerts();
    }

    // Runs the idle passes until the fetch has ended; its status.
    int32_t Finish(int32_t id) {
        int32_t status = 0;
        TestSupport::WaitUntil([&] {
            Zazi::Net::NetIdle::Run();
            status = MurkCert::FetchStatus(id);
            return status != 0;
        });
        return status;
    }

    // The service: a preload answers with nothing, a find with the certificates of the test.
    void Answer(int descriptor, NetHttp::ScriptedServer& server) {
        for (;;) {
            const std::string request = server.Next(descriptor);
            if (request.empty()) return;
            std::string status;
            std::string body;
            {
                std::lock_guard<std::mutex> hold(mAnswerMutex);
                status = mStatus;
                body = NetHttp::PathOf(request).find("/getCACertificates") != std::string::npos ? mPreloadAnswer : mFindAnswer;
            }
            const std::string answer = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            if (!mDrip.load()) {
                NetTestSupport::SendAll(descriptor, answer);
                continue;
            }
            // A byte at a time, never idle for long, done only after many seconds.
            for (char byte : answer) {
                NetTestSupport::SendAll(descriptor, std::string(1, byte));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (mStopDrip.load()) return;
            }
        }
    }

    // The answers the service gives; its thread reads them while a test changes them.
    void SetAnswer(const std::string& status, const std::string& find) {
        std::lock_guard<std::mutex> hold(mAnswerMutex);
        mStatus = status;
        mFindAnswer = find;
    }

    NetTestSupport::NetLibraryScope mSockets{-1};
    std::atomic<bool> mDrip{false};
    std::atomic<bool> mStopDrip{false};
    std::mutex mAnswerMutex;
    std::string mStatus = "200 OK";
    std::string mPreloadAnswer = "<cacertificate><certificatelist></certificatelist></cacertificate>";
    std::string mFindAnswer;
    NetHttp::ScriptedServer mServer{[this](int descriptor, NetHttp::ScriptedServer& server) { Answer(descriptor, server); }};
};

TEST_F(CertFetch, PreloadThenFindWithTheIssuersFields) {
    const NetCerts::Bytes fetched = NetCerts::MakeCertificate(NetCerts::CASpec("Vududa Fetch CA", NetTestKeys::kIntermediateKey, 2));
    NetCerts::CertSpec selfSigned = NetCerts::CASpec("Vududa Rogue CA", NetTestKeys::kLeafKey, 2);
    selfSigned.mIssuer = selfSigned.mSubject;
    selfSigned.mSigner = selfSigned.mKey;
    // One fetched CA that a trusted root issued (base64 in capitals), one self-signed that no
    // root vouches for, and one that is not base64 at all.
    SetAnswer("200 OK", "<cacertificate><certificatelist><certificatelist enc=\"BASE64\">" + Base64Of(fetched) +
                            "</certificatelist><certificatelist enc=\"base64\">" + Base64Of(NetCerts::MakeCertificate(selfSigned)) +
                            "</certificatelist><certificatelist>not a certificate</certificatelist></certificatelist></cacertificate>");
    const int32_t before = ProtoTls::CountCACerts();
    const int32_t id = MurkCert::QueueFetch(Issuer("Vududa Fetch CA", ""), "tls.vududa.test", 8443);
    ASSERT_GE(id, 1);
    EXPECT_EQ(Finish(id), 1);
    EXPECT_EQ(ProtoTls::CountCACerts(), before + 1);
    EXPECT_EQ(MurkCert::ReleaseFetch(id), 1);
    EXPECT_EQ(MurkCert::FetchStatus(id), -3);

    const std::vector<std::string> requests = mServer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(NetHttp::PathOf(requests[0]), "/cert/getCACertificates?v=15.1.2.3.0&vers=257&name=game-2015-ios");
    EXPECT_EQ(NetHttp::PathOf(requests[1]),
              "/cert/findCACertificates?v=15.1.2.3.0&vers=257&name=game-2015-ios&host=tls.vududa.test&port=8443&bits=2048"
              "&entr|CN=Vududa%20Fetch%20CA&entr|C=XX&entr|O=Vududa%20Test%20Roots");
}

TEST_F(CertFetch, SameIssuerSharesASlotAndSlotsRunOut) {
    SetAnswer("200 OK", "<cacertificate/>");
    const int32_t first = MurkCert::QueueFetch(Issuer("Shared CA", "Unit"), "a", 443);
    const int32_t second = MurkCert::QueueFetch(Issuer("Shared CA", "Unit"), "b", 443);
    EXPECT_EQ(first, second);
    EXPECT_EQ(MurkCert::ReleaseFetch(first), 0);
    EXPECT_EQ(MurkCert::FetchStatus(first), 0);
    // The preload holds one slot while it runs; the rest take one issuer each.
    int32_t taken = 2;
    for (int32_t i = 0; taken < MurkCert::kSlots; ++i, ++taken) {
        EXPECT_GE(MurkCert::QueueFetch(Issuer(("CA " + std::to_string(i)).c_str(), ""), "c", 443), 1) << i;
    }
    EXPECT_EQ(MurkCert::QueueFetch(Issuer("One too many", ""), "c", 443), -1);
    EXPECT_EQ(MurkCert::ReleaseFetch(first), 1);
    EXPECT_EQ(MurkCert::ReleaseFetch(first), -3);
    EXPECT_EQ(MurkCert::FetchStatus(0), -2);
    EXPECT_EQ(MurkCert::FetchStatus(17), -2);
}

TEST_F(CertFetch, FailuresOfTheService) {
    struct Row {
        const char* mStatus;
        const char* mAnswer;
    };
    for (const Row row : {Row{"404 Not Found", "<cacertificate/>"}, Row{"200 OK", ""}}) {
        SetAnswer(row.mStatus, row.mAnswer);
        const int32_t id = MurkCert::QueueFetch(Issuer("Failing CA", ""), "a", 443);
        EXPECT_EQ(Finish(id), -4) << row.mStatus;
        MurkCert::ReleaseFetch(id);
    }
}

TEST_F(CertFetch, ADrippingAnswerEndsAtTheTimeOut) {
    SetAnswer("200 OK", "<cacertificate><certificatelist>" + std::string(400, ' ') + "</certificatelist></cacertificate>");
    mDrip = true;
    // The answers (the preload's, then the find's) drip a byte every 50 ms for many seconds: the
    // fetch ends at its time-out, eight such pauses long, and never for a pause.
    MurkCert::Control(FourCc("time"), 400, nullptr, nullptr);
    const int32_t id = MurkCert::QueueFetch(Issuer("Dripping CA", ""), "a", 443);
    EXPECT_EQ(Finish(id), -4) << "the fetch fails rather than waiting for the whole answer";
    mStopDrip = true;
    MurkCert::ReleaseFetch(id);
}

TEST(CertFetchSettings, NothingStartsWithoutTheModuleOrItsSettings) {
    const ProtoTls::FailingCertInfo issuer = Issuer("Any CA", "");
    EXPECT_EQ(MurkCert::QueueFetch(issuer, "a", 443), -1);
    EXPECT_EQ(MurkCert::FetchStatus(1), -1);
    NetTestSupport::NetLibraryScope sockets(-1);
    ASSERT_EQ(MurkCert::Create(), 0);
    EXPECT_EQ(MurkCert::Create(), -1);
    // No base URL: the fetch is off.
    MurkCert::Control(FourCc("base"), 0, nullptr, "");
    EXPECT_EQ(MurkCert::QueueFetch(issuer, "a", 443), -1);
    MurkCert::Control(FourCc("base"), 0, nullptr, "http://127.0.0.1:1/cert");
    MurkCert::Control(FourCc("snam"), 0, nullptr, "");
    EXPECT_EQ(MurkCert::QueueFetch(issuer, "a", 443), -2);
    char name[32];
    EXPECT_EQ(MurkCert::Status(FourCc("snam"), name, sizeof(name)), -1);
    MurkCert::Control(FourCc("snam"), 0, nullptr, "game");
    EXPECT_EQ(MurkCert::Status(FourCc("snam"), name, sizeof(name)), 0);
    EXPECT_STREQ(name, "game-2015-ios");
    MurkCert::Control(FourCc("snam"), 0, nullptr, "my-game");
    MurkCert::Status(FourCc("snam"), name, sizeof(name));
    EXPECT_STREQ(name, "my-game");
    EXPECT_EQ(MurkCert::Destroy(), 0);
    EXPECT_EQ(MurkCert::Destroy(), -1);
    MurkCert::Control(FourCc("base"), 0, nullptr, "");
    MurkCert::Control(FourCc("snam"), 0, nullptr, "vududa-tests");
}

} // namespace
