// The backend requests without a transport: their bodies, how each reads its answer, and what
// each sends; the end point asked for again after a failure; the client's capability text.
#include "ServerFixture.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "server/BackendAccess.h"
#include "server/BackendSettings.h"
#include "server/ClientCapabilitiesMgr.h"
#include "server/RivoriFinisherRequests.h"
#include "server/RivoriGetServerEndPointRequest.h"
#include "server/RivoriNetworkController.h"
#include "server/RivoriPassUpPushNotificationRequest.h"

#include <gtest/gtest.h>

namespace ServerTesting {
namespace {

using namespace Zazi::RivoriApp;
namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

class BackendRequests : public ServerFixture {
protected:
    static constexpr uint32_t kWatched[] = {562, 566, 579, 648, 649, 673};
    void SetUp() override {
        ServerFixture::SetUp();
        for (uint32_t id : kWatched) mServer->AddHandler(&mMessages, id);
        mMessages.SetAction([this](TestSupport::RecordingHandler&, uint32_t id, void* data) {
            mSent.emplace_back(id, id == 566 && data ? *static_cast<int32_t*>(data) : 0);
        });
    }
    void TearDown() override {
        for (uint32_t id : kWatched) mServer->RemoveHandler(&mMessages, id);
        RivoriNetworkController::Destroy();
        BackendAccess::Reset();
        ServerFixture::TearDown();
    }
    static std::string Compact(const kelvstl::string& text) {
        std::string out;
        for (char c : text) {
            if (c != '\n') out.push_back(c);
        }
        return out;
    }
    static int32_t RewardCount() {
        Zazi::Json::JsonDomNode* items = BackendAccess::GetRewardItems();
        return items ? JsonUtil::GetArraySize(items) : -1;
    }

    std::vector<std::pair<uint32_t, int32_t>> mSent;
    TestSupport::RecordingHandler mMessages{'b'};
};

TEST_F(BackendRequests, BodiesCarryTheirMembersInOrder) {
    EXPECT_EQ(Compact(RivoriClaimFinisherRequest("t", false, "", "").GetBody()),
              "{\"socialNetworkType\":1,\"socialNetworkId\":\"\",\"rivoriId\":\"0\",\"token\":\"t\"}");
    EXPECT_EQ(Compact(RivoriShareFinisherRequest(12, "fb", "9").GetBody()),
              "{\"rewardItems\":\"FINISHERS,12,1\",\"socialNetworkId\":\"fb\",\"socialNetworkType\":0,\"rivoriId\":\"9\"}");
    EXPECT_EQ(Compact(RivoriPassUpPushNotificationRequest("Ann", 500, {}).GetBody()), "{\"name\":\"Ann\",\"score\":500,\"rivoriIds\":[]}");
    EXPECT_EQ(Compact(RivoriPassUpPushNotificationRequest("Ann", 5, {-1, 9007199254740993}).GetBody()),
              "{\"name\":\"Ann\",\"score\":5,\"rivoriIds\":[\"-1\",\"9007199254740993\"]}");
    EXPECT_EQ(RivoriPassUpPushNotificationRequest("", 0, {}).GetPath(), "/v1/ventrix/pn/passed.do");
}

TEST_F(BackendRequests, AClaimAnswerStoresItsResultAndOnlyGrantedItems) {
    const struct {
        const char* mAnswer;
        int32_t mResult;
        int32_t mItems;
    } rows[] = {
        {"{\"resultCode\":6,\"rewardItems\":[1,2,3]}", 6, 3},
        {"{\"resultCode\":3,\"rewardItems\":[1]}", 3, 3},      // not granted: the list stays
        {"{\"resultCode\":0,\"rewardItems\":[4]}", 0, 1},
        {"{\"rewardItems\":[]}", 0, 1},                        // no result code: nothing stored
        {"{\"resultCode\":\"x\"}", 0, 1},                     // not an integer reads as 0
        {"not json", 0, 1},
    };
    for (const auto& row : rows) {
        RivoriClaimFinisherRequest request("t", true, "u", "1");
        request.AppendResponseText(row.mAnswer);
        EXPECT_EQ(BackendAccess::GetClaimResult(), row.mResult) << row.mAnswer;
        EXPECT_EQ(RewardCount(), row.mItems) << row.mAnswer;
    }
}

TEST_F(BackendRequests, AClaimAnswerInPiecesIsReadWhole) {
    RivoriClaimFinisherRequest request("t", true, "u", "1");
    const std::string answer = "{\"resultCode\":6,\"rewardItems\":[\"a\",\"b\"]}";
    request.AppendResponseData(answer.data(), 10);
    EXPECT_EQ(BackendAccess::GetClaimResult(), BackendAccess::kClaimResultNone);
    request.AppendResponseData(answer.data() + 10, answer.size() - 10);
    EXPECT_EQ(BackendAccess::GetClaimResult(), 6);
    EXPECT_EQ(RewardCount(), 2);
    // Only 200 completes a claim; any other success status does nothing.
    request.OnSuccess(204);
    EXPECT_TRUE(mSent.empty());
    request.OnSuccess(200);
    EXPECT_EQ(mSent.back(), (std::pair<uint32_t, int32_t>{566, 6}));
    request.OnFailure(500);
    EXPECT_EQ(mSent.back(), (std::pair<uint32_t, int32_t>{566, 6}));
}

TEST_F(BackendRequests, AShareKeepsItsLinkAndAPassUpOnlyCountsOk) {
    RivoriShareFinisherRequest share(1, "", "0");
    share.AppendResponseText("{\"url\":\"https://share.test/x\"}");
    share.OnSuccess(200);
    EXPECT_EQ(share.GetShareUrl(), "https://share.test/x");
    RivoriPassUpPushNotificationRequest passUp("", 0, {});
    passUp.OnSuccess(201);
    passUp.OnSuccess(200);
    std::vector<uint32_t> ids;
    for (const auto& sent : mSent) ids.push_back(sent.first);
    // 648 is followed by nothing more: the end point is asked for through the controller.
    EXPECT_EQ(ids, (std::vector<uint32_t>{648, 562, 648, 673}));
}

TEST_F(BackendRequests, TheEndPointAnswerSetsHostsAndCountry) {
    const struct {
        const char* mAnswer;
        const char* mHost;
        const char* mInbox;
        const char* mCountry;
        bool mKnown;
    } rows[] = {
        {"{\"url\":\"games.test\",\"emailUrl\":\"mail.test\"}", "games.test/", "mail.test/", "ZZ", true},
        {"{\"url\":\"games.test\",\"emailUrl\":\"mail.test\",\"country\":\"FR\"}", "games.test/", "mail.test/", "FR", true},
        {"{\"url\":\"evil.test/../x\",\"country\":\"FR\"}", "backend.test/", "", "FR", false},
        {"{\"url\":\"https://evil.test\"}", "backend.test/", "", "ZZ", false},
        {"{}", "backend.test/", "", "ZZ", false},
    };
    for (const auto& row : rows) {
        BackendAccess::Reset();
        BackendSettings::SetGameServerHost("backend.test/");
        BackendSettings::SetInboxHost("");
        RivoriGetServerEndPointRequest request("");
        request.AppendResponseText(row.mAnswer);
        request.OnSuccess(200);
        EXPECT_EQ(BackendSettings::GetGameServerHost(), row.mHost) << row.mAnswer;
        EXPECT_EQ(BackendSettings::GetInboxHost(), row.mInbox) << row.mAnswer;
        EXPECT_EQ(BackendAccess::GetCountry(), row.mCountry) << row.mAnswer;
        EXPECT_EQ(BackendAccess::IsEndPointReceived(), row.mKnown) << row.mAnswer;
    }
    EXPECT_EQ(mSent.size(), 5u);
}

TEST_F(BackendRequests, AFailedEndPointIsAskedForAgainWhileConnected) {
    RivoriGetServerEndPointRequest failed("");
    failed.OnFailure(500);
    ASSERT_TRUE(RivoriNetworkController::HasInstance());
    EXPECT_EQ(RivoriNetworkController::GetInstance()->GetQueuedCount(), 1u);
    RivoriNetworkController::GetInstance()->Shutdown();
    // A refused client is not connected: nothing is asked for.
    BackendAccess::SetBackendAllowed(false);
    failed.OnFailure(500);
    EXPECT_EQ(RivoriNetworkController::GetInstance()->GetQueuedCount(), 0u);
}

TEST_F(BackendRequests, ReachableAsksForTheEndPointOnce) {
    BackendAccess::SetServerReachable(true);
    BackendAccess::SetServerReachable(true);
    ASSERT_TRUE(RivoriNetworkController::HasInstance());
    EXPECT_EQ(RivoriNetworkController::GetInstance()->GetQueuedCount(), 1u);
    RivoriNetworkController::GetInstance()->Shutdown();
}

TEST(ClientCapabilities, AnnouncesMusicSocialAndAccountInOrder) {
    EXPECT_EQ(ClientCapabilitiesMgr::GetInstance()->GetCapabilityString(), "music(2),facebook(1),orbix(1)");
    ClientCapabilitiesMgr::DestroyInstance();
}

} // namespace
} // namespace ServerTesting
