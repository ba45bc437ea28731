// The sale banner in the store: an offer's window with a start stored in the future counts from
// now, the countdown's text, and the kill switch.
#include "StoreScreensFixture.h"

#include "profile/player/TimeManager.h"
#include "screens/store/PaloLayerSaleBannerWidget.h"

namespace {

using namespace StoreScreensTesting;

TEST_F(StoreScreensTest, TheSaleBannerShowsARunningOfferAndNoCountdownLongerThanTheSale) {
    // The start is in seconds from the current time: -60 lies a minute back, 5000 lies ahead.
    struct Row {
        const char* mCase;
        bool mKilled;
        int64_t mStartFromNow;
        bool mShown;
    };
    const Row rows[] = {
        {"a window started a minute ago", false, -60, true},
        {"a start stored in the future is clamped to now", false, 5000, true},
        {"the kill switch hides it", true, -60, false},
    };
    SetShippedProducts();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mCase);
        const int64_t now = TimeManager::GetCurrentTimeSeconds();
        // A sale of 3600 seconds with a single pack, open to a player with no games played. Its
        // lower-case name has to find the catalogue's Starter Bundle.
        const std::string data = std::string(R"({"KillComponent":)") + (row.mKilled ? "true" : "false") +
                                 R"(,"NonSpenderBundle":{"saleDuration":3600,"coolDownDuration":60,"eventData":[{"MinNumberOfGamesPlayed":0,"packName":"starter bundle","DescriptionText":"STRID_CORE_STORE_SALE"}]}})";
        const std::u16string wide(data.begin(), data.end());
        // Each row stores its data under the same name, so the newest container has to be the one
        // read, or the kill switch of the last row would have no effect.
        Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"SaleBannerWidgetData"));
        SetInt(u"GameplayCoefficients.CentsSpentToBeSpender", 1000);
        SetInt(u"DeviceSettings.BannerSaleStart", static_cast<int32_t>(now + row.mStartFromNow));
        OpenStore();
        auto* banner = dynamic_cast<PaloLayerSaleBannerWidget*>(Lobby()->getChildByName("FileNode_SaleBanner"));
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->isVisible(), row.mShown);
        if (row.mShown) {
            ASSERT_NE(banner->GetItem(), nullptr);
            EXPECT_EQ(banner->GetItem()->GetName(), "Starter Bundle") << "found without regard to case";
            // Unclamped, a start 5000 seconds ahead would leave 5000 + 3600 = 8600 seconds;
            // clamped to now it leaves at most 3600. The start a minute ago leaves about 3540.
            EXPECT_LE(banner->GetSaleStart() + banner->GetSaleDuration() - TimeManager::GetCurrentTimeSeconds(), 3600);
            // The countdown's text is looked at after a few ticks. About 3540 seconds left fit
            // into five characters; the clamped row may still stand at a full hour, so the length
            // of its text is not checked.
            Tick(3);
            EXPECT_FALSE(banner->GetTimerText().empty());
            // Under an hour left: minutes and seconds.
            if (row.mStartFromNow < 0) EXPECT_EQ(banner->GetTimerText().size(), 5u) << banner->GetTimerText().c_str();
        }
        mScenes->ChangeScene("CoverFlow", false);
        SettledIn("CoverFlow");
    }
}

// A player past the non-spenders' limit sees the spenders' bundle, with its own length and start.
TEST_F(StoreScreensTest, ASpenderSeesTheSpendersOfferForItsOwnLength) {
    SetShippedProducts();
    // The limit of 0 puts even a player who has spent nothing past the non-spenders' bundle. That
    // bundle names a pack that does not exist, so choosing it by mistake could not yield the
    // Starter Bundle.
    const std::string data =
        R"({"KillComponent":false,"NonSpenderBundle":{"SpenderAmtLimit":0,"saleDuration":3600,"coolDownDuration":60,"eventData":[{"MinNumberOfGamesPlayed":0,"packName":"no such pack","DescriptionText":"STRID_CORE_STORE_SALE"}]},)"
        R"("SpenderBundle":{"saleDuration":1800,"coolDownDuration":60,"eventData":[{"spenderAmtLimit":0,"bundles":[{"MinNumberOfGamesPlayed":0,"packName":"starter bundle","DescriptionText":"STRID_CORE_STORE_SALE"}]}]}})";
    const std::u16string wide(data.begin(), data.end());
    Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"SaleBannerWidgetData"));
    SetInt(u"GameplayCoefficients.CentsSpentToBeSpender", 1000);
    const int64_t now = TimeManager::GetCurrentTimeSeconds();
    // Both starts lie a minute back, inside the 1800 seconds of the one sale and the 3600 of the
    // other, so the spending limit alone decides which offer shows.
    SetInt(u"DeviceSettings.SpenderBannerSaleStart", static_cast<int32_t>(now - 60));
    SetInt(u"DeviceSettings.BannerSaleStart", static_cast<int32_t>(now - 60));
    OpenStore();
    auto* banner = dynamic_cast<PaloLayerSaleBannerWidget*>(Lobby()->getChildByName("FileNode_SaleBanner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    ASSERT_NE(banner->GetItem(), nullptr);
    EXPECT_EQ(banner->GetItem()->GetName(), "Starter Bundle") << "the spenders' pack, not the others'";
    // 1800 is the spenders' length; 3600 would be the other bundle's.
    EXPECT_EQ(banner->GetSaleDuration(), 1800);
    EXPECT_EQ(banner->GetSaleStart(), now - 60) << "from the spenders' own start";
    mScenes->ChangeScene("CoverFlow", false);
    SettledIn("CoverFlow");
}

// A sale's length comes with the downloaded bundle: one the time rule refuses is no sale, and the
// countdown is never reckoned with it.
TEST_F(StoreScreensTest, ASaleLengthTheTimeRuleRefusesShowsNoBanner) {
    SetShippedProducts();
    // The largest and the smallest int64 are among the lengths: adding the largest to any positive
    // start would overflow, so the length has to be refused before the end of the sale is worked
    // out.
    for (const char* length : {"9223372036854775807", "-1", "253402300800", "-9223372036854775808"}) {
        SCOPED_TRACE(length);
        const std::string data = std::string(R"({"KillComponent":false,"NonSpenderBundle":{"saleDuration":)") + length +
                                 R"(,"coolDownDuration":60,"eventData":[{"MinNumberOfGamesPlayed":0,"packName":"starter bundle","DescriptionText":"STRID_CORE_STORE_SALE"}]}})";
        const std::u16string wide(data.begin(), data.end());
        Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"SaleBannerWidgetData"));
        SetInt(u"GameplayCoefficients.CentsSpentToBeSpender", 1000);
        // A start a minute ago would do for a sale of an hour, so only the length can keep the
        // banner hidden.
        SetInt(u"DeviceSettings.BannerSaleStart", static_cast<int32_t>(TimeManager::GetCurrentTimeSeconds() - 60));
        OpenStore();
        auto* banner = dynamic_cast<PaloLayerSaleBannerWidget*>(Lobby()->getChildByName("FileNode_SaleBanner"));
        ASSERT_NE(banner, nullptr);
        EXPECT_FALSE(banner->isVisible());
        // The hidden banner is ticked as well, so that a countdown still running on the refused
        // length would have its chance to go wrong here.
        Tick(3);
        mScenes->ChangeScene("CoverFlow", false);
        SettledIn("CoverFlow");
    }
}

} // namespace
