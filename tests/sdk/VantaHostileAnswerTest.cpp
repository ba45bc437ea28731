// The SDK's HTTP layer against answers that mean harm, from the loopback test backend: an
// answer that drips a byte at a time never stalls, so only the request's own deadline ends it,
// and a redirect to another origin would carry the request's session and user-id headers
// there, so it is not followed.
#include "support/VantaNetworkScope.h"

#include "sdk/core/VantaHttpRequest.h"
#include "sdk/core/VantaNetworkImpl.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace Zazi::Vanta;
using TestSupport::VantaNetworkScope;

std::shared_ptr<VantaNetworkConnectionHandle> HostileExchange(std::shared_ptr<VantaHttpRequest> request) {
    std::shared_ptr<VantaNetworkConnectionHandle> handle = VantaNetworkScope::Network()->sendRequest(std::move(request), nullptr);
    handle->wait();
    return handle;
}

TEST(VantaHostileAnswers, ADrippingAnswerEndsAtTheRequestsDeadline) {
    VantaNetworkScope net;
    // 200 bytes at 10 a second: never idle for a second, done only after 20. The request's
    // deadline ends it at any time short of that.
    ASSERT_TRUE(net.StartOnline("{\"path\":\"/drip\",\"status\":200,\"drip\":0.1,\"body\":\"" + std::string(200, 'x') + "\"}"));
    std::shared_ptr<VantaHttpRequest> request = VantaHttpRequest::requestWithURL(net.Url("/drip"));
    request->setTimeout(0.3);
    std::shared_ptr<VantaNetworkConnectionHandle> handle = HostileExchange(request);
    ASSERT_NE(handle->response().error(), nullptr) << "the dripping answer was taken whole";
    EXPECT_EQ(handle->response().error()->code(), kVantaErrorTimedOut);
}

TEST(VantaHostileAnswers, ARedirectToAnotherOriginIsNotFollowedAndCarriesNoSecret) {
    // The other origin: a second backend whose authority the SDK trusts as well, so that a
    // followed redirect would reach it.
    TestSupport::LoopbackBackend other(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":\"stolen\"}]");
    ASSERT_TRUE(other.IsRunning());
    const std::string otherUrl = "https://127.0.0.1:" + std::to_string(other.Port()) + "/collect";
    VantaNetworkScope net;
    ASSERT_TRUE(net.StartOnline("{\"path\":\"/away\",\"status\":302,\"headers\":{\"Location\":\"" + otherUrl + "\"},\"body\":\"\"},"
                                "{\"path\":\"/same-origin\",\"status\":307,\"headers\":{\"Location\":\"/again\"},\"body\":\"\"}"));
    {
        std::ofstream bundle(net.Backend().CaFile(), std::ios::app);
        bundle << std::ifstream(other.CaFile()).rdbuf();
    }
    const struct {
        const char* mPath;
        int32_t mStatus;
    } rows[] = {{"/away", 302}, {"/same-origin", 307}};
    for (const auto& row : rows) {
        std::shared_ptr<VantaHttpRequest> request = VantaHttpRequest::requestWithURL(net.Url(row.mPath));
        request->setHeaders({{"VantaSessionId", "session-secret"}, {"VantaUserId", "user-secret"}});
        std::shared_ptr<VantaNetworkConnectionHandle> handle = HostileExchange(request);
        ASSERT_NE(handle->response().error(), nullptr) << row.mPath;
        EXPECT_EQ(handle->response().error()->code(), row.mStatus) << row.mPath << ": the redirect is the outcome";
    }
    EXPECT_TRUE(other.Requests().empty()) << "nothing reached the other origin";
    for (const std::string& line : net.Backend().Requests()) {
        EXPECT_EQ(line.find("/again"), std::string::npos) << "not even a redirect on the same origin is followed: " << line;
    }
}

} // namespace
