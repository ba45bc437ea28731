// The network controller over the real https transport against the loopback test backend: one
// request at a time, the end point first, its header lines, failures, a refused version, close
// and shutdown.
#include "ServerFixture.h"

#include "server/BackendAccess.h"
#include "server/BackendSettings.h"
#include "server/RivoriNetworkController.h"
#include "support/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ServerTesting {
namespace {

using Zazi::RivoriApp::BackendAccess;
using Zazi::RivoriApp::RivoriNetworkController;
using Zazi::RivoriApp::RivoriNetworkRequest;

// What each test request saw: "<path>:ok:<status>:<body>" or "<path>:fail:<status>", and "<path>:gone".
std::vector<std::string>* sControllerLog = nullptr;

// A request that writes its callbacks and its destruction to the shared log, so a test can check
// both the order of results and when the controller deletes it. The log must be set for as long as
// any of these exists.
class LoggedRequest : public RivoriNetworkRequest {
public:
    LoggedRequest(int32_t type, int32_t method, const char* path, const char* body, bool json = false)
        : RivoriNetworkRequest(body), mType(type), mMethod(method), mPath(path), mJson(json) {}
    ~LoggedRequest() override { sControllerLog->push_back(mPath + ":gone"); }
    int32_t GetMethod() const override { return mMethod; }
    int32_t GetRequestType() const override { return mType; }
    kelvstl::string GetPath() const override { return mPath.c_str(); }
    uint32_t GetSuccessMessageId() const override { return 579; }
    uint32_t GetFailureMessageId() const override { return 580; }
    bool IsJsonBody() const override { return mJson; }
    void OnSuccess(int32_t status) override {
        // Built from pointer and length, so the logged text does not depend on a terminating zero.
        sControllerLog->push_back(mPath + ":ok:" + std::to_string(status) + ":" + std::string(GetResponseData(), GetResponseLength()));
        // The end-point reply makes the backend known.
        if (mType == kTypeServerEndPoint) BackendAccess::SetEndPointReceived(true);
    }
    void OnFailure(int32_t status) override { sControllerLog->push_back(mPath + ":fail:" + std::to_string(status)); }

private:
    int32_t mType;
    int32_t mMethod;
    std::string mPath;
    bool mJson;
};

class NetworkController : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        sControllerLog = &mLog;
    }
    void TearDown() override {
        // The controller goes first, because requests it still holds log their end as they are
        // deleted. Clearing the log pointer before this would make their destructors write through
        // null.
        RivoriNetworkController::Destroy();
        // The access flags are static and outlive a test; one test here ends with the backend no
        // longer allowed.
        BackendAccess::Reset();
        sControllerLog = nullptr;
        ServerFixture::TearDown();
    }
    // Points the client at the backend's port and certificate authority. With rightCa false the
    // authority does not match the backend's certificate. A failed ASSERT leaves only this helper,
    // and the calling test runs on.
    void Use(const TestSupport::LoopbackBackend& backend, bool rightCa = true) {
        ASSERT_TRUE(backend.IsRunning()) << "the test backend did not start";
        ASSERT_TRUE(BackendSettings::SetGameServerHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str()));
        BackendSettings::SetCaFile((rightCa ? backend.CaFile() : backend.WrongCaFile()).c_str());
    }
    // The raw pointer passes to the controller with AddRequest, which deletes the request even
    // when it refuses it, as the close test shows.
    static LoggedRequest* Claim(const char* path = "v1/reward/claim.do") {
        return new LoggedRequest(RivoriNetworkRequest::kTypeClaimFinisher, RivoriNetworkRequest::kMethodPost, path, "{\"a\":1}", true);
    }
    // For a GET the body text becomes the query, so this one arrives as /servers/get?v=1.
    static LoggedRequest* EndPoint() {
        return new LoggedRequest(RivoriNetworkRequest::kTypeServerEndPoint, RivoriNetworkRequest::kMethodGet, "servers/get", "v=1");
    }
    // Game-time updates until the queue is empty, with a bound.
    void RunUntilEmpty(int seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        RivoriNetworkController* controller = RivoriNetworkController::GetInstance();
        while (controller->GetQueuedCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            // The test drives the updates itself, and only while the controller is registered. A
            // queue that waits for the end point is not registered, so it just sleeps until the
            // deadline.
            if (controller->IsRegistered()) controller->Update(0, 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Reaching the deadline shows up as a failure here and not as a hang.
        EXPECT_EQ(controller->GetQueuedCount(), 0u);
    }

    std::vector<std::string> mLog;
};

TEST_F(NetworkController, AClaimWaitsForTheEndPointWhichGoesFirst) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":\"{\\\"url\\\":\\\"h\\\"}\"},"
                                                        "{\"status\":200,\"body\":\"claimed\"}]");
    Use(backend);
    RivoriNetworkController* controller = RivoriNetworkController::GetInstance();
    // Without a known end point the claim only waits, and the controller does not register for
    // updates.
    controller->AddRequest(Claim());
    EXPECT_FALSE(controller->IsRegistered());
    // The true puts this request ahead of the waiting claim. Its success sets the end-point flag,
    // which lets the claim go out.
    controller->AddRequest(EndPoint(), true);
    RunUntilEmpty();
    // Each "gone" comes before the next request's result, so a request is finished and deleted
    // before its successor is handled.
    EXPECT_EQ(mLog, (std::vector<std::string>{"servers/get:ok:200:{\"url\":\"h\"}", "servers/get:gone",
                                              "v1/reward/claim.do:ok:200:claimed", "v1/reward/claim.do:gone"}));
    const std::vector<std::string> requests = backend.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("\"method\": \"GET\", \"path\": \"/servers/get?v=1\""), std::string::npos) << requests[0];
    // The bare question mark is the empty query of a POST, whose text goes in the body.
    EXPECT_NE(requests[1].find("\"method\": \"POST\", \"path\": \"/v1/reward/claim.do?\""), std::string::npos) << requests[1];
    EXPECT_NE(requests[1].find("\"VududaDezorClientVersion\": \"live-3.6.1\""), std::string::npos) << requests[1];
    EXPECT_NE(requests[1].find("\"Content-Type\": \"application/json\""), std::string::npos) << requests[1];
    EXPECT_NE(requests[1].find("\"body\": \"{\\\"a\\\":1}\""), std::string::npos) << requests[1];
    for (const char* absent : {"PlayerId", "Z-Server-Id", "DeviceModelName"}) EXPECT_EQ(requests[1].find(absent), std::string::npos) << absent;
}

TEST_F(NetworkController, FailuresReachTheHeadWithTheirStatus) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":404,\"body\":\"page\"},{\"status\":426,\"body\":\"\"}]");
    Use(backend);
    // Set by hand so the claims can go out with no end-point request before them.
    BackendAccess::SetEndPointReceived(true);
    RivoriNetworkController* controller = RivoriNetworkController::GetInstance();
    controller->AddRequest(Claim("one"));
    controller->AddRequest(Claim("two"));
    RunUntilEmpty();
    EXPECT_EQ(mLog, (std::vector<std::string>{"one:fail:404", "one:gone", "two:fail:426", "two:gone"}));
    // 426 is HTTP's Upgrade Required, and it turns the backend off. A failed connection does not,
    // as the certificate test checks.
    EXPECT_FALSE(BackendAccess::IsBackendAllowed());
}

TEST_F(NetworkController, ACertificateThatDoesNotVerifyFailsTheRequest) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":\"x\"}]");
    Use(backend, false);
    RivoriNetworkController::GetInstance()->AddRequest(EndPoint());
    RunUntilEmpty();
    ASSERT_EQ(mLog.size(), 2u);
    // A prefix match: the minus sign marks a transport error instead of an HTTP status, and the
    // exact number is left open.
    EXPECT_EQ(mLog[0].rfind("servers/get:fail:-", 0), 0u) << mLog[0];
    // The handshake fails before the request is sent, so the backend has nothing to record.
    EXPECT_TRUE(backend.Requests().empty());
    EXPECT_TRUE(BackendAccess::IsBackendAllowed());
}

TEST_F(NetworkController, CloseFailsTheQueueInOrderAndRefusesLaterRequests) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":\"late\",\"delay\":0.5}]");
    Use(backend);
    BackendAccess::SetEndPointReceived(true);
    RivoriNetworkController* controller = RivoriNetworkController::GetInstance();
    controller->AddRequest(Claim("a"));
    controller->AddRequest(Claim("b"));
    controller->AddRequest(Claim("c"));
    // No queued request has this type, so all three must stay.
    controller->CancelRequestsOfType(RivoriNetworkRequest::kTypePassUp);
    EXPECT_EQ(controller->GetQueuedCount(), 3u);
    // Close fails every queued request with 400, the head included, and deletes each one before
    // failing the next.
    controller->Close();
    // After Close a request is deleted without a callback, so "d" logs only "gone".
    controller->AddRequest(Claim("d"));
    // 700 ms outlasts the backend's delay of 0.5 s, so any answer to "a" is in by the update
    // below. The log must not show it.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    controller->Update(0, 30);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:fail:400", "a:gone", "b:fail:400", "b:gone", "c:fail:400", "c:gone", "d:gone"}));
}

TEST_F(NetworkController, CancellingByTypeLeavesTheHeadAndOtherTypes) {
    RivoriNetworkController* controller = RivoriNetworkController::GetInstance();
    controller->AddRequest(Claim("head"));
    controller->AddRequest(EndPoint());
    controller->AddRequest(Claim("tail"));
    // The head has the cancelled type too but stays, because cancelling starts behind it. Only
    // "tail" is failed.
    controller->CancelRequestsOfType(RivoriNetworkRequest::kTypeClaimFinisher);
    EXPECT_EQ(mLog, (std::vector<std::string>{"tail:fail:400", "tail:gone"}));
    EXPECT_EQ(controller->GetQueuedCount(), 2u);
    mLog.clear();
    // Unlike Close, Shutdown deletes the queue without calling OnFailure.
    controller->Shutdown();
    EXPECT_EQ(mLog, (std::vector<std::string>{"head:gone", "servers/get:gone"}));
}

} // namespace
} // namespace ServerTesting
