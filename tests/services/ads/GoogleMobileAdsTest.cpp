/*
 * Checks the display ad bridge and its wrapper directly, without the ads manager. Calls enter
 * through the wrapper and go on to the shared bridge, which asks the ad network; the answers come
 * back through the wrapper to its listeners, where a log turns them into lines of text that the
 * tests compare. A ScriptedAdProvider plays the network for as long as it lives in a test, and
 * without one each request fails. Wrapper and bridge are shared instances, so the fixture takes
 * both down after each test.
 */
#include "services/ads/GoogleMobileAds.h"
#include "services/ads/GoogleMobileAdsWrapper.h"

#include "support/ScriptedAdProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Answer = TestSupport::ScriptedAdProvider::Answer;

// What reached one listener, as "callback unit" lines in order.
class ListenerLog : public GoogleMobileAdsAdsListener {
public:
    // The log is not owned and must outlive the listener. Several listeners may write to one log,
    // which makes the order between them visible, and the name tells their lines apart.
    explicit ListenerLog(std::vector<std::string>* log, const char* name = "") : mLog(log), mName(name) {}
    void OnAdClosed(const char* unitId) override { Add("closed", unitId); }
    void OnAdFailedToLoad(const char* unitId, int32_t code) override { Add("failed " + std::to_string(code), unitId); }
    void OnAdLeftApplication(const char* unitId) override { Add("left", unitId); }
    void OnAdLoaded(const char* unitId) override { Add("loaded", unitId); }
    void OnAdOpened(const char* unitId) override { Add("opened", unitId); }

private:
    // With the name "a:" a loaded unit "u" gives "a:loaded u"; without a name, a failure with code
    // 1 gives "failed 1 banner". The unit id must not be null, as it is appended to a string.
    void Add(const std::string& what, const char* unitId) { mLog->push_back(mName + what + " " + unitId); }
    std::vector<std::string>* mLog;
    std::string mName;
};

// Registers one unnamed listener for each test, so mLog holds what reached it in order. Tests that
// need a network create their own.
class DisplayAdBridge : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from a new bridge, so no banner, interstitial, language or mark set earlier can
        // leak in.
        GoogleMobileAds::DestroyShared();
        GoogleMobileAdsWrapper::GetInstance()->AddListener(&mListener);
    }
    void TearDown() override {
        // The wrapper goes first, which leaves the bridge without a callback target before it is
        // destroyed itself. The root view is static and survives DestroyShared, so a test that
        // turned it to landscape has to be undone here.
        GoogleMobileAdsWrapper::DestroyInstance();
        GoogleMobileAds::DestroyShared();
        GoogleMobileAds::SetRootView(AdRect{0.0f, 0.0f, 640.0f, 1136.0f}, false);
    }
    static GoogleMobileAdsWrapper& Wrapper() { return *GoogleMobileAdsWrapper::GetInstance(); }
    static GoogleMobileAds& Bridge() { return GoogleMobileAds::Shared(); }

    // Declared before the listener that keeps its address, so it is built earlier and destroyed
    // later.
    std::vector<std::string> mLog;
    ListenerLog mListener{&mLog};
};

TEST_F(DisplayAdBridge, WithoutAnAdNetworkEveryRequestFailsAtOnce) {
    // No provider exists in this test. The failure is reported with code 1 during the call itself,
    // so nothing has to be waited for.
    Wrapper().CreateBanner("banner", 0, 4);
    Wrapper().ShowInterstitial("wrap");
    const std::vector<std::string> expected = {"failed 1 banner", "failed 1 wrap"};
    EXPECT_EQ(mLog, expected);
    // The failed banner stays, hidden and without an ad; the failed interstitial is gone.
    ASSERT_TRUE(Wrapper().IsBannerCreated("banner"));
    EXPECT_FALSE(Bridge().FindBanner("banner")->mHasAd);
    EXPECT_EQ(Bridge().FindInterstitial("wrap"), nullptr);
}

TEST_F(DisplayAdBridge, ListenersAreKeptOnceInOrderAndMayLeaveDuringACallback) {
    std::vector<std::string> log;
    ListenerLog first(&log, "a:"), second(&log, "b:");
    // Takes out the fixture's own listener, so that the counts below cover only the local ones.
    GoogleMobileAdsWrapper::GetInstance()->RemoveListener(&mListener);
    Wrapper().AddListener(&first);
    Wrapper().AddListener(&second);
    // A second registration is ignored and does not move the listener, and null is ignored too, so
    // the count stays at 2.
    Wrapper().AddListener(&first);
    Wrapper().AddListener(nullptr);
    EXPECT_EQ(Wrapper().GetListenerCount(), 2u);
    Wrapper().OnAdLoaded("u");
    EXPECT_EQ(log, (std::vector<std::string>{"a:loaded u", "b:loaded u"}));
    ListenerLog absent(&log);
    Wrapper().RemoveListener(&absent);
    Wrapper().RemoveListener(nullptr);
    EXPECT_EQ(Wrapper().GetListenerCount(), 2u);

    // A listener that takes the next one out of the list: that one hears nothing more.
    class Remover : public ListenerLog {
    public:
        Remover(std::vector<std::string>* log, GoogleMobileAdsAdsListener* victim) : ListenerLog(log, "r:"), mVictim(victim) {}
        void OnAdOpened(const char* unitId) override {
            ListenerLog::OnAdOpened(unitId);
            GoogleMobileAdsWrapper::GetInstance()->RemoveListener(mVictim);
        }
        GoogleMobileAdsAdsListener* mVictim;
    } remover(&log, &second);
    // Removed and added again so that it stands behind the remover: the order is now first,
    // remover, second. The remover is called before its victim, which is the case under test.
    Wrapper().RemoveListener(&second);
    Wrapper().AddListener(&remover);
    Wrapper().AddListener(&second);
    log.clear();
    Wrapper().OnAdOpened("u");
    EXPECT_EQ(log, (std::vector<std::string>{"a:opened u", "r:opened u"}));
    // The wrapper keeps plain pointers and lives on until TearDown, so the local listeners must
    // leave before they go out of scope. The second one is out already, taken away by the remover.
    Wrapper().RemoveListener(&first);
    Wrapper().RemoveListener(&remover);
}

TEST_F(DisplayAdBridge, ABannerIsCreatedBeforeItsAdArrivesAndPlacedAtTheBottomCentre) {
    TestSupport::ScriptedAdProvider networks;
    // Held back, so that the banner can be looked at between its creation and the arrival of its
    // ad.
    networks.Script("banner", Answer{0, true});
    // mX and mY are the expected top left corner. Upright that is (640 - 320) / 2 = 160 and 1136 -
    // 50 = 1086; in landscape it is (1136 - 320) / 2 = 408 and 640 - 50 = 590.
    struct Row {
        bool mLandscape;
        float mX;
        float mY;
    };
    // 640 x 1136 points; landscape swaps them. The standard banner is 320 x 50.
    for (const Row& row : {Row{false, 160.0f, 1086.0f}, Row{true, 408.0f, 590.0f}}) {
        // Both rows use the same unit, so the bridge is rebuilt to have the second banner created
        // anew under the turned root view.
        GoogleMobileAds::DestroyShared();
        GoogleMobileAds::SetRootView(AdRect{0.0f, 0.0f, 640.0f, 1136.0f}, row.mLandscape);
        // Size number 0 is the 320 x 50 banner, and 4 is the gravity that puts it at the bottom
        // centre.
        Wrapper().CreateBanner("banner", 0, 4);
        EXPECT_TRUE(Wrapper().IsBannerCreated("banner"));
        EXPECT_FALSE(Bridge().FindBanner("banner")->mHasAd);
        networks.ReleaseHeld();
        const GoogleMobileAds::BannerView* banner = Bridge().FindBanner("banner");
        ASSERT_NE(banner, nullptr);
        EXPECT_TRUE(banner->mHasAd);
        // The arrival of an ad does not reveal the banner; that takes a call to ShowBanner.
        EXPECT_TRUE(banner->mHidden);
        EXPECT_FLOAT_EQ(banner->mFrame.mX, row.mX) << row.mLandscape;
        EXPECT_FLOAT_EQ(banner->mFrame.mY, row.mY) << row.mLandscape;
        EXPECT_FLOAT_EQ(banner->mFrame.mWidth, 320.0f);
        EXPECT_FLOAT_EQ(banner->mFrame.mHeight, 50.0f);
        EXPECT_EQ(Bridge().FindBannerRect("banner")->mGravity, 4);
    }
    EXPECT_EQ(mLog.back(), "loaded banner");
}

TEST_F(DisplayAdBridge, ShowHideAndRefreshActOnlyOnACreatedBanner) {
    TestSupport::ScriptedAdProvider networks;
    networks.Script("banner", Answer{});
    // Neither call creates the banner or sends a request for a unit that is not known yet.
    Wrapper().ShowBanner("banner");
    Wrapper().RefreshBanner("banner");
    EXPECT_EQ(networks.Count("banner"), 0);
    EXPECT_FALSE(Wrapper().IsBannerCreated("banner"));
    Wrapper().CreateBanner("banner", 0, 4);
    Wrapper().ShowBanner("banner");
    EXPECT_FALSE(Bridge().FindBanner("banner")->mHidden);
    Wrapper().RefreshBanner("banner");
    // One request from the creation and one from the refresh. Showing the banner sends none.
    EXPECT_EQ(networks.Count("banner"), 2);
    Wrapper().HideBanner("banner");
    EXPECT_TRUE(Bridge().FindBanner("banner")->mHidden);
    Bridge().destroyBanner("banner");
    EXPECT_FALSE(Wrapper().IsBannerCreated("banner"));
    // The stored placement goes together with the banner.
    EXPECT_EQ(Bridge().FindBannerRect("banner"), nullptr);
}

TEST_F(DisplayAdBridge, AnInterstitialIsShownOnlyWhenReadyAndItsDismissalAsksForTheNext) {
    TestSupport::ScriptedAdProvider networks;
    networks.Script("wrap", Answer{});
    // The first ask finds nothing ready and only loads. Although the ad is filled at once, it is
    // not presented until the next ask.
    Wrapper().ShowInterstitial("wrap");
    EXPECT_EQ(mLog, (std::vector<std::string>{"loaded wrap"}));
    EXPECT_EQ(networks.Count("present"), 0);
    Wrapper().ShowInterstitial("wrap");
    EXPECT_EQ(networks.Count("present"), 1);
    // On screen: not shown over itself.
    Wrapper().ShowInterstitial("wrap");
    EXPECT_EQ(networks.Count("present"), 1);
    EXPECT_EQ(networks.Count("interstitial"), 1);
    mLog.clear();
    Bridge().OnInterstitialWillDismiss("wrap");
    // The next ad is requested when the dismissal begins, before the screen is fully gone.
    EXPECT_EQ(networks.Count("interstitial"), 2);
    Bridge().OnInterstitialDidDismiss("wrap");
    // Closed twice, and the next ad (filled at once) arrived in between.
    EXPECT_EQ(mLog, (std::vector<std::string>{"closed wrap", "loaded wrap", "closed wrap"}));
    // This is already the following ad. It arrived before the dismissal ended, so the end of the
    // dismissal must not throw it away.
    ASSERT_NE(Bridge().FindInterstitial("wrap"), nullptr);
    EXPECT_TRUE(Bridge().FindInterstitial("wrap")->mReady);
}

TEST_F(DisplayAdBridge, ScreenCallbacksReachTheListeners) {
    Bridge().OnBannerWillPresentScreen("b");
    Bridge().OnBannerWillDismissScreen("b");
    Bridge().OnBannerDidDismissScreen("b");
    Bridge().OnBannerWillLeaveApplication("b");
    Bridge().OnInterstitialWillPresent("i");
    Bridge().OnInterstitialWillLeaveApplication("i");
    // Six callbacks give four lines: a banner's two dismissal callbacks report a single close,
    // unlike those of an interstitial, and OnInterstitialWillPresent reports nothing.
    EXPECT_EQ(mLog, (std::vector<std::string>{"opened b", "closed b", "left b", "left i"}));
    // Without the wrapper the callbacks reach nobody.
    GoogleMobileAdsWrapper::DestroyInstance();
    EXPECT_EQ(GoogleMobileAds::GetCallbackTarget(), nullptr);
    // The bridge has to cope with an absent target, and the log stays at its four lines.
    Bridge().OnBannerWillPresentScreen("b");
    EXPECT_EQ(mLog.size(), 4u);
}

TEST_F(DisplayAdBridge, RequestsCarryTheLanguageTheTestDeviceAndTheChildDirectedMark) {
    TestSupport::ScriptedAdProvider networks;
    // Sent before anything is set, so it shows the defaults: language "en", no test device and a
    // mark of 2. The later requests show that settings apply from the next request on, with false
    // giving a mark of 1 and true a mark of 0.
    Wrapper().CreateInterstitial("a");
    Wrapper().SetTagForChildDirectedTreatment(false);
    Bridge().setEnableTestAds(true);
    Bridge().setLanguage("de");
    Wrapper().CreateInterstitial("b");
    Wrapper().SetTagForChildDirectedTreatment(true);
    Wrapper().CreateInterstitial("c");
    const auto& calls = networks.GetCalls();
    // Stops the test here if a request is missing, since the lines below index the list.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].mLanguage, "en");
    EXPECT_EQ(calls[0].mTestDevice, "");
    EXPECT_EQ(calls[0].mTagForChild, 2);
    EXPECT_EQ(calls[1].mLanguage, "de");
    // Only the form of the id is checked: 32 characters, all of them digits or lower-case letters
    // from a to f.
    EXPECT_EQ(calls[1].mTestDevice.size(), 32u);
    EXPECT_EQ(calls[1].mTestDevice.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(calls[1].mTagForChild, 1);
    EXPECT_EQ(calls[2].mTagForChild, 0);
}

TEST_F(DisplayAdBridge, BannerSizesByNumber) {
    struct Row {
        int32_t mSize;
        float mWidth;
        float mHeight;
        uint32_t mFlags;
    };
    // Numbers 4 and 5 have no measures of their own: width and height are 0, and only the flags
    // tell the two apart. The other sizes carry fixed measures and no flags.
    const Row rows[] = {{0, 320, 50, 0}, {1, 468, 60, 0}, {2, 728, 90, 0}, {3, 300, 250, 0},
                        {4, 0, 0, 18},   {5, 0, 0, 26},   {6, 120, 600, 0}};
    for (const Row& row : rows) {
        const AdSize size = GoogleMobileAds::getBannerSizeFromInt(row.mSize);
        EXPECT_EQ(size.mWidth, row.mWidth) << row.mSize;
        EXPECT_EQ(size.mHeight, row.mHeight) << row.mSize;
        EXPECT_EQ(size.mFlags, row.mFlags) << row.mSize;
    }
}

TEST_F(DisplayAdBridge, DebugLinesAreWrittenOnlyWhileDebugLoggingIsOn) {
    Wrapper().CreateBanner("banner", 0, 4);
    Wrapper().ShowBanner("banner");
    EXPECT_EQ(Bridge().GetDebugLineCount(), 0);
    Bridge().setDebugLogEnabled(true);
    Wrapper().ShowBanner("banner");
    // A call for a unit that was never created still writes its line, so the count rises to 2.
    Wrapper().HideBanner("nothing");
    EXPECT_EQ(Bridge().GetDebugLineCount(), 2);
}

} // namespace
