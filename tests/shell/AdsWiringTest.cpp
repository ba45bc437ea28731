// The ads as the launched game runs them: the manager is started with the other managers, takes
// its banner decision on the game's time, hears the game's messages, and the frame has made the
// video-ad adapter. The shipped package holds no ad settings, so no banner is ever asked for.
#include "ShellHostFixture.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "services/ads/AdsManager.h"
#include "services/ads/GoogleMobileAds.h"
#include "services/ads/VideoAdAdapter.h"

namespace {

using ShellTest::ShellHostFixture;
using Zazi::RivoriApp::Ads::AdsManager;

TEST_F(ShellHostFixture, TheLaunchedGameRunsTheAdsManagerWithoutAds) {
    Pump(3);
    ASSERT_TRUE(AdsManager::HasInstance());
    AdsManager* ads = AdsManager::GetInstance();
    EXPECT_TRUE(ads->IsRegistered());
    EXPECT_TRUE(VideoAdAdapter::HasInstance());
    Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    for (uint32_t id : {AdsManager::kMsgGameEnded, AdsManager::kMsgTutorialGameEnded, AdsManager::kMsgLoadFinished,
                        AdsManager::kMsgMarketingContentShown}) {
        EXPECT_TRUE(server->IsHandlerRegistered(ads, id)) << id;
    }
    // A second of the game's time: the decision ran, and with no ad settings it hid the banner.
    EXPECT_TRUE(FramesUntil([ads] { return ads->GetCurrentBannerState() == AdsManager::kBannerHidden; }, 2000));
    EXPECT_EQ(ads->GetBannerUnitIdOfRun(), "");
    EXPECT_EQ(GoogleMobileAds::Shared().FindBanner(""), nullptr);
    server->MessageSend(AdsManager::kMsgMarketingContentShown, nullptr);
    EXPECT_TRUE(ads->IsMarketingContentShown());
    server->MessageSend(AdsManager::kMsgMarketingContentClosed, nullptr);
    Terminate();
    EXPECT_FALSE(AdsManager::HasInstance());
}

} // namespace
