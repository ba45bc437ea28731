// The end-point request against a backend that fails it at once, over the real https
// transport and the loopback test backend: it is asked again after a wait that doubles in game
// time, not in the next frame, and an answer ends the waiting.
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

class EndPointBackOff : public ServerFixture {
protected:
    void TearDown() override {
        RivoriNetworkController::Destroy();
        BackendAccess::Reset();
        ServerFixture::TearDown();
    }
    // Game-time steps of 100 ms until the backend has seen that many requests (with a bound on
    // wall time); the game time each request went out at.
    std::vector<int64_t> StepUntilRequests(const TestSupport::LoopbackBackend& backend, size_t count) {
        std::vector<int64_t> sent;
        int64_t gameMs = 0;
        RivoriNetworkController* controller = RivoriNetworkController::GetInstance();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (sent.size() < count && std::chrono::steady_clock::now() < deadline) {
            if (controller->IsRegistered()) controller->Update(gameMs, 100);
            gameMs += 100;
            while (sent.size() < backend.Requests().size()) sent.push_back(gameMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return sent;
    }
};

TEST_F(EndPointBackOff, AFailingEndPointIsAskedAgainAfterAWaitThatDoubles) {
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":503,\"body\":\"\"},{\"status\":503,\"body\":\"\"},"
                                                        "{\"status\":503,\"body\":\"\"},{\"status\":503,\"body\":\"\"}]");
    ASSERT_TRUE(backend.IsRunning());
    ASSERT_TRUE(BackendSettings::SetGameServerHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str()));
    BackendSettings::SetCaFile(backend.CaFile().c_str());
    BackendAccess::RequestServerEndPoint();
    const std::vector<int64_t> sent = StepUntilRequests(backend, 4);
    ASSERT_EQ(sent.size(), 4u);
    // Each wait at least the one before it doubled: 1 s, 2 s, 4 s of game time.
    for (size_t i = 1; i < sent.size(); ++i) {
        EXPECT_GE(sent[i] - sent[i - 1], RivoriNetworkController::kEndPointFirstBackOffMs << (i - 1)) << "request " << i;
    }
    for (const std::string& request : backend.Requests()) EXPECT_NE(request.find("/servers/get"), std::string::npos) << request;
}

TEST_F(EndPointBackOff, AnAnswerEndsTheWaitingForGood) {
    TestSupport::LoopbackBackend backend(
        VUDUDA_PYTHON3, "[{\"status\":503,\"body\":\"\"},{\"status\":200,\"body\":\"{\\\"url\\\":\\\"127.0.0.1:1\\\",\\\"country\\\":\\\"DE\\\"}\"}]");
    ASSERT_TRUE(backend.IsRunning());
    ASSERT_TRUE(BackendSettings::SetGameServerHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str()));
    BackendSettings::SetCaFile(backend.CaFile().c_str());
    BackendAccess::RequestServerEndPoint();
    ASSERT_EQ(StepUntilRequests(backend, 2).size(), 2u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!BackendAccess::IsEndPointReceived() && std::chrono::steady_clock::now() < deadline) {
        RivoriNetworkController::GetInstance()->Update(0, 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(BackendAccess::IsEndPointReceived());
    EXPECT_EQ(BackendAccess::GetCountry(), "DE");
    EXPECT_EQ(RivoriNetworkController::GetInstance()->GetEndPointHoldMs(), 0);
}

} // namespace
} // namespace ServerTesting
