// The request manager over the network library's HTTP client and TLS layer against the loopback
// test backend, which serves a chain of the tests' own public root: the identity lines and the
// body signature, the server's version, answers in order, failures with their status, a refused
// client version, and a TLS failure that fails the request and fetches nothing.
#include "ServerFixture.h"

#include "net/crypto/ProtoTlsCAStore.h"
#include "server/BackendAccess.h"
#include "server/BackendSettings.h"
#include "server/RivoriFinisherRequests.h"
#include "server/RivoriGetServerEndPointRequest.h"
#include "server/RivoriNetworkController.h"
#include "server/RivoriNetworkRequestMgr.h"
#include "support/LoopbackBackend.h"
#include "support/NetTlsPeers.h"

#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace ServerTesting {
namespace {

using Zazi::RivoriApp::BackendAccess;
using Zazi::RivoriApp::RivoriClaimFinisherRequest;
using Zazi::RivoriApp::RivoriGetServerEndPointRequest;
using Zazi::RivoriApp::RivoriNetworkRequestMgr;
using Zazi::RivoriApp::RivoriShareFinisherRequest;

// SetUp gives this key to the backend settings, and the claim test computes the expected signature
// with it again, so both sides have to use the same constant.
constexpr const char kKey[] = "a signing key of this test, 64 bytes long, never a product's key";

// The leaf and the intermediate are made apart so that a test can serve the leaf alone and leave
// the chain incomplete.
std::string Leaf() { return NetCerts::Pem(NetCerts::MakeCertificate(NetTls::ServerLeafSpec())); }
std::string Intermediate() { return NetCerts::Pem(NetCerts::MakeCertificate(NetTls::IntermediateSpec())); }

// The value of a header in one recorded request line, or "<absent>".
std::string HeaderOf(const std::string& request, const std::string& name) {
    // The recorded request is JSON text, so the name is looked up with its quotes and the value
    // runs to the next quote. From "PlayerId": "0" this returns 0. A header that is present but
    // empty gives an empty string, which differs from the absent mark.
    const std::string key = "\"" + name + "\": \"";
    const size_t at = request.find(key);
    if (at == std::string::npos) return "<absent>";
    const size_t start = at + key.size();
    return request.substr(start, request.find('"', start) - start);
}

// The tests queue requests on mManager, drive it by hand until it is empty, then compare what the
// backend recorded with the messages the manager sent. Every test that talks to a backend has to
// call Use for it before adding requests, since the port differs per backend.
class RequestManager : public ServerFixture {
protected:
    // In the lists the tests expect, 648 comes right before a request's success message and 649
    // right before 563. An id that is not listed here would not show up in Messages.
    static constexpr uint32_t kWatched[] = {562, 563, 566, 567, 579, 580, 648, 649};

    void SetUp() override {
        ServerFixture::SetUp();
        ASSERT_EQ(mTls.Started(), 0);
        for (uint32_t id : kWatched) mServer->AddHandler(&mMessages, id);
        // A payload lives only for its send: the status is read there.
        mMessages.SetAction([this](TestSupport::RecordingHandler&, uint32_t id, void* data) {
            // Only these three ids have their payload read as a number. For the others, and for a
            // null payload, 0 is recorded, so {562, 0} says that the message came and nothing
            // about its payload.
            const bool status = id == 563 || id == 566 || id == 567;
            mMessageValues.emplace_back(id, status && data ? *static_cast<int32_t*>(data) : 0);
        });
        BackendSettings::SetSigningKey(kKey);
        ASSERT_TRUE(mManager.Init());
    }
    // The handlers go first, since their action writes into this fixture. The shared backend state
    // is reset after that, so a server version, claim result or country from one test does not
    // show in the next.
    void TearDown() override {
        for (uint32_t id : kWatched) mServer->RemoveHandler(&mMessages, id);
        // A reachable backend asks for its end point through the network controller.
        Zazi::RivoriApp::RivoriNetworkController::Destroy();
        BackendAccess::Reset();
        ServerFixture::TearDown();
    }
    // The host is set with its port and a closing slash, such as localhost:4443/. A failed ASSERT
    // leaves this helper only, not the test that called it.
    void Use(const TestSupport::LoopbackBackend& backend, const char* host = "localhost") {
        ASSERT_TRUE(backend.IsRunning()) << "the test backend did not start";
        ASSERT_TRUE(BackendSettings::SetGameServerHost((std::string(host) + ":" + std::to_string(backend.Port()) + "/").c_str()));
    }
    // A backend serving the tests' chain with the answers.
    static std::unique_ptr<TestSupport::LoopbackBackend> Backend(const std::string& answers) {
        // The leaf comes first and the intermediate that signed it follows, the order in which a
        // TLS server presents its chain.
        return std::make_unique<TestSupport::LoopbackBackend>(VUDUDA_PYTHON3, answers, Leaf() + Intermediate(),
                                                              NetTestKeys::kLeafKey);
    }
    // Nothing runs in the background for the tests: the queue moves on through Update. The limit
    // keeps a stuck request from hanging the run, and the count checked below then reports it. A
    // manager with an empty queue must also have unregistered itself.
    void RunUntilEmpty(int seconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (mManager.GetQueuedCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            mManager.Update(0, 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(mManager.GetQueuedCount(), 0u);
        EXPECT_FALSE(mManager.IsRegistered());
    }
    const std::vector<std::pair<uint32_t, int32_t>>& Messages() const { return mMessageValues; }

    // The TLS scope is declared before the manager, so it is destroyed after it and TLS is still
    // up while the manager goes away.
    NetTls::TlsScope mTls;
    RivoriNetworkRequestMgr mManager;
    std::vector<std::pair<uint32_t, int32_t>> mMessageValues;
    TestSupport::RecordingHandler mMessages{'m'};
};

TEST_F(RequestManager, AClaimCarriesTheIdentityLinesAndTheSignatureOfItsBody) {
    // The two answers carry different versions. The check further down expects 9.1.4, so the 9.9.9
    // of the later answer must not replace the one the claim brought.
    auto backend = Backend("[{\"status\":200,\"headers\":{\"RivoriServerVersion\":\"9.1.4\"},"
                           "\"body\":\"{\\\"resultCode\\\":6,\\\"rewardItems\\\":[\\\"a\\\",\\\"b\\\"]}\"},"
                           "{\"status\":200,\"headers\":{\"RivoriServerVersion\":\"9.9.9\"},\"body\":\"{}\"}]");
    Use(*backend);
    mManager.AddRequest(new RivoriClaimFinisherRequest("tok", true, "fb-1", "77"));
    // The first request starts in the call; the second waits for it.
    EXPECT_TRUE(mManager.IsRegistered());
    mManager.AddRequest(new RivoriShareFinisherRequest(12, "fb-1", "77"));
    RunUntilEmpty();

    const std::vector<std::string> requests = backend->Requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string& claim = requests[0];
    EXPECT_NE(claim.find("\"method\": \"POST\", \"path\": \"/v1/reward/claim.do?\""), std::string::npos) << claim;
    // The body is spelled out with its line breaks because the signature covers its exact bytes. A
    // change in spacing or field order changes the signature even when the JSON means the same.
    const std::string body = "{\n\"socialNetworkType\":0,\n\"socialNetworkId\":\"fb-1\",\n\"rivoriId\":\"77\",\n\"token\":\"tok\"\n}";
    const struct {
        const char* mName;
        std::string mValue;
    } lines[] = {
        {"RivoriClientCapabilities", "music(2),facebook(1),orbix(1)"},
        {"RivoriClientVersion", "3.6.1"},
        {"PlayerId", "0"},
        {"Content-Type", "application/json"},
        {"Z-Server-Id", RivoriNetworkRequestMgr::ComputeBodySignature(body.c_str(), kKey).c_str()},
    };
    for (const auto& line : lines) EXPECT_EQ(HeaderOf(claim, line.mName), line.mValue) << line.mName << " in " << claim;
    // These values depend on the machine that runs the test, so only their presence is checked.
    for (const char* present : {"BundleID", "DeviceModelName", "DeviceFirmwareVersion"}) {
        EXPECT_NE(HeaderOf(claim, present), "<absent>") << present;
    }
    // The backend records requests as JSON, so a line break of the body appears as a backslash and
    // n, and each quote has a backslash before it.
    EXPECT_NE(claim.find("\"body\": \"{\\n\\\"socialNetworkType\\\":0,\\n"), std::string::npos) << claim;
    EXPECT_EQ(HeaderOf(claim, "Z-Server-Id").size(), 64u);
    // Both requests are signed with the same key, so the signatures differ because the bodies do.
    EXPECT_NE(HeaderOf(requests[1], "Z-Server-Id"), HeaderOf(claim, "Z-Server-Id"));

    EXPECT_EQ(BackendAccess::GetServerVersion(), "9.1.4");
    EXPECT_EQ(BackendAccess::GetClaimResult(), 6);
    EXPECT_NE(BackendAccess::GetRewardItems(), nullptr);
    // The 6 recorded with 566 is the resultCode of the answer, while the share's 562 is recorded
    // as 0 because its payload is not read.
    EXPECT_EQ(Messages(), (std::vector<std::pair<uint32_t, int32_t>>{{648, 0}, {566, 6}, {648, 0}, {562, 0}}));
}

// A request of the tests' own, with the header lines it is given; it records how it ended.
class LinesRequest : public Zazi::RivoriApp::RivoriNetworkRequest {
public:
    // The request keeps a reference to the caller's list and writes to it when it ends, so the
    // list has to outlive the request. The tests run the queue empty before their list goes out of
    // scope.
    LinesRequest(std::string lines, std::vector<std::string>& ends) : RivoriNetworkRequest(""), mLines(std::move(lines)), mEnds(ends) {}
    int32_t GetMethod() const override { return kMethodGet; }
    int32_t GetRequestType() const override { return 99; }
    kelvstl::string GetPath() const override { return "/v1/lines.do"; }
    uint32_t GetSuccessMessageId() const override { return 0; }
    uint32_t GetFailureMessageId() const override { return 0; }
    // The lines are appended as given, line ends included and without a check, which lets a test
    // hand the manager lines that are malformed.
    void AddHeaders(kelvstl::string& headers) const override { headers += mLines.c_str(); }
    void OnSuccess(int32_t) override { mEnds.push_back("sent"); }
    void OnFailure(int32_t) override { mEnds.push_back("failed"); }

private:
    std::string mLines;
    std::vector<std::string>& mEnds;
};

// Whatever gave it, a value that would break its header line never reaches the server: a player
// id a save holds so is no id ("0" goes), and a request whose own lines would break is refused
// whole, the next one going as usual.
TEST_F(RequestManager, AHeaderValueThatWouldBreakItsLineIsNeverSent) {
    // mEnd is how the first request of the row ends. A null mPlayerId marks a row whose first
    // request must not reach the server at all.
    const struct {
        const char* mName;
        std::string mStoredId;
        std::string mLines;
        const char* mEnd;
        const char* mPlayerId;
    } rows[] = {
        {"a sound id and lines", "424242", "X-Note: a\r\n", "sent", "424242"},
        {"an id with CR LF", "424242\r\nX-Injected: 1", "", "sent", "0"},
        {"an id with LF", "424242\nX-Injected: 1", "", "sent", "0"},
        {"a line with a bare LF", "424242", "X-Note: a\nX-Injected: 1\r\n", "failed", nullptr},
        {"a line with a bare CR", "424242", "X-Note: a\rX-Injected: 1\r\n", "failed", nullptr},
        {"a line without a name", "424242", ": a\r\n", "failed", nullptr},
        {"a line not ended", "424242", "X-Note: a", "failed", nullptr},
        // More than a header line carries: the id is no id.
        {"an id longer than a header line carries", std::string(15000, '4'), "", "sent", "0"},
    };
    for (const auto& row : rows) {
        // Each row gets a backend of its own, so the requests it recorded belong to that row
        // alone.
        auto backend = Backend("[{\"status\":200,\"body\":\"{}\"},{\"status\":200,\"body\":\"{}\"}]");
        Use(*backend);
        mProfile->SetPlayerDataString(u"RivoriId", row.mStoredId.c_str());
        std::vector<std::string> ends;
        mManager.AddRequest(new LinesRequest(row.mLines, ends));
        // The second request has no lines of its own and must be sent in every row, which shows
        // that a refusal does not hold up the queue.
        mManager.AddRequest(new LinesRequest("", ends));
        RunUntilEmpty();
        EXPECT_EQ(ends, (std::vector<std::string>{row.mEnd, "sent"})) << row.mName;
        const std::vector<std::string> requests = backend->Requests();
        // A refused first request leaves one record, that of the second. In such a row requests[0]
        // is not the request under test, which is why the id is compared only when one is
        // expected.
        ASSERT_EQ(requests.size(), row.mPlayerId ? 2u : 1u) << row.mName;
        for (const std::string& request : requests) EXPECT_EQ(HeaderOf(request, "X-Injected"), "<absent>") << row.mName << ": " << request;
        if (row.mPlayerId) EXPECT_EQ(HeaderOf(requests[0], "PlayerId"), row.mPlayerId) << row.mName;
    }
}

// A request's header lines go out whole or not at all: with its own lines longer each time, up to
// past the header's room, every request that reaches the server carries its lines uncut and its
// signature, and the ones that no longer fit, their signature included, are refused.
TEST_F(RequestManager, ARequestWhoseLinesLeaveNoRoomForItsSignatureIsRefusedNotSentCut) {
    std::vector<size_t> lengths;
    // This gives 41 lengths, from 13600 to 15000. The step of 35 is smaller than the 64 digits of
    // a signature, so if the limit lies in this range, at least one length has lines that fit
    // while the signature does not.
    for (size_t length = 13600; length <= 15000; length += 35) lengths.push_back(length);
    std::string answers = "[";
    // There is an answer for each length, although a refused request takes none, so the test does
    // not need to know where the limit lies.
    for (size_t i = 0; i < lengths.size(); ++i) answers += std::string(i ? "," : "") + "{\"status\":200,\"body\":\"{}\"}";
    auto backend = Backend(answers + "]");
    Use(*backend);
    std::vector<std::string> ends;
    for (size_t length : lengths) mManager.AddRequest(new LinesRequest("X-Note: " + std::string(length, 'a') + "\r\n", ends));
    // The requests wait for one another, so the 41 of them get more time than the default.
    RunUntilEmpty(120);
    ASSERT_EQ(ends.size(), lengths.size());
    EXPECT_NE(std::count(ends.begin(), ends.end(), "sent"), 0) << "the shorter ones fit";
    EXPECT_NE(std::count(ends.begin(), ends.end(), "failed"), 0) << "the longer ones do not";
    const std::vector<std::string> requests = backend->Requests();
    // The backend's count has to match the requests that ended as sent, so none can be reported as
    // sent without arriving, or arrive and be reported as failed.
    EXPECT_EQ(requests.size(), static_cast<size_t>(std::count(ends.begin(), ends.end(), "sent")));
    for (const std::string& request : requests) {
        EXPECT_EQ(HeaderOf(request, "Z-Server-Id").size(), 64u) << request.substr(0, 200);
        // A value that was cut would have a length that was never asked for: 13650, for example,
        // lies between 13635 and 13670 and is not in the list.
        const size_t note = HeaderOf(request, "X-Note").size();
        EXPECT_NE(std::find(lengths.begin(), lengths.end(), note), lengths.end()) << note;
    }
}

TEST_F(RequestManager, TheEndPointGetsAFreshNonceAndSetsTheHostsItPasses) {
    auto backend = Backend("[{\"status\":200,\"body\":\"{\\\"url\\\":\\\"bad host\\\"}\"},"
                           "{\"status\":200,\"body\":\"{\\\"url\\\":\\\"games.test\\\",\\\"emailUrl\\\":\\\"mail.test\\\",\\\"country\\\":\\\"DE\\\"}\"}]");
    Use(*backend);
    // The configured host contains the port of this run's backend, so it is remembered here and
    // not written as a constant.
    const std::string configured = BackendSettings::GetGameServerHost().c_str();
    mManager.AddRequest(new RivoriGetServerEndPointRequest("q=1"));
    RunUntilEmpty();
    // A host the check refuses leaves the configured one and the end point unknown.
    EXPECT_EQ(BackendSettings::GetGameServerHost(), configured.c_str());
    EXPECT_FALSE(BackendAccess::IsEndPointReceived());
    EXPECT_EQ(BackendAccess::GetCountry(), "ZZ");
    mManager.AddRequest(new RivoriGetServerEndPointRequest("q=2"));
    RunUntilEmpty();
    const std::vector<std::string> requests = backend->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("\"method\": \"GET\", \"path\": \"/servers/get?q=1\""), std::string::npos) << requests[0];
    const std::string first = HeaderOf(requests[0], "Z-Server-Id");
    const std::string second = HeaderOf(requests[1], "Z-Server-Id");
    EXPECT_EQ(first.size(), 64u);
    // No character outside the set means that the whole value is upper-case hex, the same form a
    // body signature has.
    EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos) << first;
    EXPECT_NE(first, second);
    EXPECT_EQ(HeaderOf(requests[0], "Content-Type"), "<absent>");
    // The answer gave games.test, and the stored host has the closing slash added. The inbox host
    // gets one in the same way.
    EXPECT_EQ(BackendSettings::GetGameServerHost(), "games.test/");
    EXPECT_EQ(BackendSettings::GetInboxHost(), "mail.test/");
    EXPECT_EQ(BackendAccess::GetCountry(), "DE");
    EXPECT_TRUE(BackendAccess::IsEndPointReceived());
    // Both requests send 579, even the one whose host was refused, so this message alone does not
    // tell that the end point is known. IsEndPointReceived does.
    EXPECT_EQ(Messages(), (std::vector<std::pair<uint32_t, int32_t>>{{579, 0}, {579, 0}}));
}

TEST_F(RequestManager, WithoutAKeyRequestsGoUnsignedAndARefusalFailsThem) {
    BackendSettings::SetSigningKey("");
    auto backend = Backend("[{\"status\":401,\"body\":\"unsigned\"},{\"status\":426,\"body\":\"\"},{\"status\":200,\"body\":\"{}\"}]");
    Use(*backend);
    mManager.AddRequest(new RivoriShareFinisherRequest(1, "", "0"));
    mManager.AddRequest(new RivoriShareFinisherRequest(2, "", "0"));
    RunUntilEmpty();
    const std::vector<std::string> requests = backend->Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The header is left out altogether. One sent with an empty value would come back from
    // HeaderOf as an empty string and fail here.
    EXPECT_EQ(HeaderOf(requests[0], "Z-Server-Id"), "<absent>");
    EXPECT_EQ(Messages(), (std::vector<std::pair<uint32_t, int32_t>>{{649, 0}, {563, 401}, {649, 0}, {563, 426}}));
    // The two refusals leave the backend disallowed. A TLS failure does not do that, as the next
    // test checks.
    EXPECT_FALSE(BackendAccess::IsBackendAllowed());
    EXPECT_FALSE(BackendAccess::IsConnected());
}

TEST_F(RequestManager, ATlsFailureFailsTheRequestAndFetchesNoChain) {
    // The backend leaves out the intermediate, which no root of the CA store vouches for alone.
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":\"{}\"}]", Leaf(), NetTestKeys::kLeafKey);
    Use(backend);
    // Each round runs the queue empty before the next begins, so anything learned from an earlier
    // failure would have the chance to let a later round through. All four have to fail.
    for (int i = 0; i < 4; ++i) {
        mManager.AddRequest(new RivoriShareFinisherRequest(i, "", "0"));
        RunUntilEmpty();
    }
    // The handshake fails before any HTTP is sent, so the backend has no request to record.
    EXPECT_TRUE(backend.Requests().empty());
    ASSERT_EQ(Messages().size(), 8u);
    // Each round leaves a pair, 649 and then 563, which makes eight messages for four rounds. The
    // status that comes with 563 is not fixed here.
    for (size_t i = 0; i < 8; i += 2) {
        EXPECT_EQ(Messages()[i].first, 649u);
        EXPECT_EQ(Messages()[i + 1].first, 563u);
    }
    EXPECT_TRUE(BackendAccess::IsBackendAllowed());
}

// Answers that would hold a request for ever, fill the memory, or complete it from another host:
// each fails the request, and the next one still goes out.
TEST_F(RequestManager, HugeDrippingAndRedirectedAnswersFailTheirRequest) {
    // This second backend is the target of the redirect. It stays up through all the rows, so a
    // request that followed the redirect would be recorded and fail the last check.
    auto other = Backend("[{\"status\":200,\"body\":\"{}\"}]");
    ASSERT_TRUE(other->IsRunning());
    const std::string elsewhere = "https://localhost:" + std::to_string(other->Port()) + "/v1/steal";
    const struct {
        const char* mName;
        std::string mAnswer;
        int32_t mStatus;  // the failure's status, or INT32_MIN for any
    } rows[] = {
        {"two megabytes", "{\"status\":200,\"chunked\":true,\"repeat\":2048,\"body\":\"" + std::string(1024, 'x') + "\"}",
         RivoriNetworkRequestMgr::kStatusAnswerTooLong},
        {"two megabytes announced", "{\"status\":200,\"repeat\":2048,\"body\":\"" + std::string(1024, 'x') + "\"}",
         RivoriNetworkRequestMgr::kStatusAnswerTooLong},
        // Refused by its length alone, however slowly it comes.
        {"two megabytes announced, coming slowly", "{\"status\":200,\"drip\":0.1,\"repeat\":2048,\"body\":\"" + std::string(1024, 'x') + "\"}",
         RivoriNetworkRequestMgr::kStatusAnswerTooLong},
        {"a dripping body", "{\"status\":200,\"drip\":0.1,\"body\":\"{" + std::string(100, ' ') + "}\"}", INT32_MIN},
        {"a dripping head", "{\"status\":200,\"drip_head\":0.05,\"headers\":{\"X-Pad\":\"" + std::string(60, 'p') + "\"},\"body\":\"{}\"}",
         INT32_MIN},
        {"a redirect to another host", "{\"status\":302,\"headers\":{\"Location\":\"" + elsewhere + "\"},\"body\":\"\"}", 302},
    };
    // One second is far below the 30 that RunUntilEmpty allows, so the dripping rows are ended by
    // the manager's own deadline and not by the test giving up.
    mManager.SetDeadlineMs(1000);
    for (const auto& row : rows) {
        // The manager and the message list are shared by the rows, so the list is emptied. Entry 0
        // is then the 649 of this row's first request and entry 1 its outcome.
        mMessageValues.clear();
        auto backend = Backend("[" + row.mAnswer + ",{\"status\":200,\"body\":\"{}\"}]");
        Use(*backend);
        mManager.AddRequest(new RivoriShareFinisherRequest(1, "", "0"));
        mManager.AddRequest(new RivoriShareFinisherRequest(2, "", "0"));
        RunUntilEmpty();
        ASSERT_GE(Messages().size(), 2u) << row.mName;
        EXPECT_EQ(Messages()[1].first, 563u) << row.mName << ": the first request failed";
        if (row.mStatus != INT32_MIN) EXPECT_EQ(Messages()[1].second, row.mStatus) << row.mName;
        EXPECT_EQ(Messages().back().first, 562u) << row.mName << ": the next one was answered";
        // Both requests reached the backend, so the first one failed because of its answer and not
        // before it was sent.
        EXPECT_EQ(backend->Requests().size(), 2u) << row.mName;
    }
    EXPECT_TRUE(other->Requests().empty()) << "the redirect was not followed";
}

TEST(RequestManagerChain, OnlyCertificatesThatVerifyJoinTheStore) {
    NetTls::TlsScope tls;
    NetTls::TempFolder folder;
    std::filesystem::create_directories(folder.PathOf("Certificate"));
    namespace ProtoTls = Zazi::Net::ProtoTls;
    // The store is emptied before the first load and again at the end, so that certificates left
    // by other tests do not affect the counts and those added here do not stay behind.
    ProtoTls::ClearCACerts();
    // The folder is passed with its closing slash, and the certificate is looked for below it. A
    // missing file is no error and counts as 0 certificates added.
    EXPECT_EQ(RivoriNetworkRequestMgr::LoadCertificateChain((folder.PathOf("") + "/").c_str()), 0);
    // A self-made authority that no root vouches for is refused.
    NetCerts::CertSpec stranger = NetCerts::CASpec("Stranger CA", NetTestKeys::kIntermediateKey, 2);
    // The issuer named here is none of the tests' roots, and the certificate is signed with the
    // key it holds itself, so no path leads from it to a root.
    stranger.mIssuer = NetCerts::NameSpec{"XX", "", "", "Nobody", {}, "Unknown Root"};
    stranger.mSigner = NetTestKeys::kIntermediateKey;
    folder.Write("Certificate/sslCertHarlenChain.crt", NetCerts::Pem(NetCerts::MakeCertificate(stranger)));
    EXPECT_EQ(RivoriNetworkRequestMgr::LoadCertificateChain((folder.PathOf("") + "/").c_str()), 0);
    // The same file is overwritten, so the count goes from 0 to 1 because of the certificate in it
    // and nothing else.
    folder.Write("Certificate/sslCertHarlenChain.crt", Intermediate());
    EXPECT_EQ(RivoriNetworkRequestMgr::LoadCertificateChain((folder.PathOf("") + "/").c_str()), 1);
    ProtoTls::ClearCACerts();
}

TEST(RequestManagerSignature, IsTheHmacSha256OfTheBodyInUpperCaseHex) {
    // The second vector of RFC 4231.
    EXPECT_EQ(RivoriNetworkRequestMgr::ComputeBodySignature("what do ya want for nothing?", "Jefe"),
              "5BDCC146BF60754E6A042426089575C75A003F089D2739839DEC58B964EC3843");
    EXPECT_EQ(RivoriNetworkRequestMgr::ComputeBodySignature("body", ""), "");
    // A null body asks for a nonce. It has the length of a signature, but two calls with the same
    // key give different values, so it cannot be compared with a fixed text.
    const auto nonce = RivoriNetworkRequestMgr::ComputeBodySignature(nullptr, "k");
    EXPECT_EQ(nonce.size(), 64u);
    EXPECT_NE(nonce, RivoriNetworkRequestMgr::ComputeBodySignature(nullptr, "k"));
}

} // namespace
} // namespace ServerTesting
