/*
 * Plays whole sessions against the ads manager with a scripted ad network, simulated game time and
 * recorded messages and telemetry. A typical test opens placements through settings, creates the
 * manager, then lets time pass or sends messages, and reads the result from the manager, the
 * network's call log and the message log. The manager, the video adapter and the display ad bridge
 * are shared instances, so state carries over from step to step within a test. Settings and
 * scripted answers are laid down before the step that reads them. Player events and the closing of
 * an ad are fed in by the tests themselves.
 */
#include "services/ads/AdsManager.h"

#include "services/ads/GoogleIMAiOS.h"
#include "services/ads/GoogleMobileAds.h"
#include "services/ads/VideoAdAdapter.h"

#include "game/core/GameSession.h"
#include "support/AdsFixture.h"

#include <functional>

namespace {

using AdsTesting::AdsFixture;
using AdsTesting::AdsManager;
using AdsTesting::FrequencyBracket;
using Answer = TestSupport::ScriptedAdProvider::Answer;

// Tests that run through several cases call TearDown and SetUp by hand between them, so that
// flags, counters and loaded ads of one case do not decide the next. The pair stays balanced with
// the SetUp and TearDown that gtest itself runs around the test.
class AdsManagerTest : public AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        // Set after the base has run, so that nothing in the base set-up can replace the starting
        // view.
        mScenes.mActiveView = "MenuState";
    }

    // Creates and initialises the manager on first use. A bare Manager() line in a test therefore
    // has an effect: it puts the manager in place before the messages that follow are sent. After
    // Shutdown the instance still exists, so a further call returns it without a second Init.
    AdsManager& Manager() {
        if (!AdsManager::HasInstance()) AdsManager::GetInstance()->Init();
        return *AdsManager::GetInstance();
    }
    // One game-time tick of the banner decision.
    void Tick(int32_t ms = 100) {
        // The clock moves before the update, so the first tick reports time 100 with a step of
        // 100, not time 0.
        mNowMs += ms;
        Manager().Update(mNowMs, ms);
    }
    // Runs whole ticks until the total is covered, rounding up: 1000 ms in steps of 100 is ten
    // ticks, and so is 950 ms. The step must be above zero or the loop never ends.
    void TicksFor(int32_t totalMs, int32_t ms = 100) {
        for (int32_t spent = 0; spent < totalMs; spent += ms) Tick(ms);
    }
    // A banner may show over "MenuState", and the network fills it.
    void AllowBanner() {
        AllowAds();
        OpenPlacement("Banner", "MenuState", "banner-unit");
        // A default Answer is a fill that arrives at once. The first value of an Answer is a
        // failure code, with 0 for a fill, and the second holds the answer back until ReleaseHeld.
        Networks().Script("banner-unit", Answer{});
    }
    // The post-game interstitial of the wrap screen, after a game, a day between ads.
    void AllowWrapInterstitial() {
        // Scripts no answer for "wrap-unit", and a request without a script is not filled. Tests
        // that need the ad to open add the script themselves.
        AllowAds();
        OpenPlacement("Interstitial", "SPWrap", "wrap-unit");
        SetInt64("AdManager.DurationBetweenNoPostGameAdInHours", 24);
    }
    // Videos instead of display interstitials whenever a game's frequency allows one.
    void AllowVideo(const std::string& address) {
        // The ad address takes the place of a unit id in the "Video" placement. With a frequency
        // of 1 and the counter at 1 a video is due at the very next interstitial. Ads in general
        // must be allowed separately by the caller.
        SetBool("Admanager.iOS.KillIMA", false);
        OpenPlacement("Interstitial", "Video", address);
        FrequencyBracket::Get().mFrequnciesOfVideoAds = 1;
        Zazi::RivoriApp::UserProfile::GetInstance()->SetInterstitialCounter(1);
    }
    // Null until a banner of this unit has been created. A banner whose request failed is still
    // found, with mHasAd false.
    const GoogleMobileAds::BannerView* Banner(const char* unitId) { return GoogleMobileAds::Shared().FindBanner(unitId); }
    // Travels as a message, so the manager has to exist and be registered by then, or the game is
    // not counted.
    void EndGame() { Send(AdsManager::kMsgGameEnded); }
    // Nothing covers the screen and the audio is not held: as many 558 as 556, no 341 of 1 last.
    void ExpectNothingWaits(const std::string& what) {
        EXPECT_FALSE(Manager().GetInterstitialConfig().IsInterstitialShowing()) << what;
        EXPECT_NE(mMessages.Last(AdsManager::kMsgInterstitialVisibility), 1) << what;
        // Not an equality: a dismissed display interstitial sends 558 twice for one 556, and a
        // failed video sends 558 without a 556 during the ask. Only a surplus of 556 would mean
        // that the audio is still held.
        EXPECT_LE(mMessages.Count(556), mMessages.Count(558)) << what;
        EXPECT_FALSE(VideoAdAdapter::GetInstance()->IsPlaying()) << what;
        EXPECT_FALSE(VideoAdAdapter::GetInstance()->IsRequestPending()) << what;
        EXPECT_FALSE(VideoAdAdapter::GetInstance()->GetPlatform().IsVideoViewShown()) << what;
    }

    // Not reset by SetUp, so time keeps running forward across the cases of a test that restarts
    // the fixture by hand.
    int64_t mNowMs = 0;
};

// ---- The banner decision ----------------------------------------------------------------------

TEST_F(AdsManagerTest, TheBannerDecisionRunsOncePerSecondAndAtOnceWhenTheViewChanges) {
    AllowBanner();
    Tick();
    EXPECT_EQ(Manager().GetCurrentBannerState(), AdsManager::kBannerRequested);
    ASSERT_NE(Banner("banner-unit"), nullptr);
    // The network has filled the request already, yet the banner stays hidden until a later
    // decision shows it.
    EXPECT_TRUE(Banner("banner-unit")->mHidden);
    // The next decision, a second of game time later, shows the banner the network filled.
    TicksFor(900);
    EXPECT_EQ(Manager().GetCurrentBannerState(), AdsManager::kBannerRequested);
    // The first decision fell at 100 ms. The nine ticks since then end at 1000 ms, still 100 short
    // of a second, and this one reaches 1100.
    Tick();
    EXPECT_EQ(Manager().GetCurrentBannerState(), AdsManager::kBannerShown);
    EXPECT_FALSE(Banner("banner-unit")->mHidden);
    // A view that may not show banners: the very next update hides it.
    mScenes.mActiveView = "Popup_SceneGeneric";
    Tick();
    EXPECT_EQ(Manager().GetCurrentBannerState(), AdsManager::kBannerHidden);
    EXPECT_TRUE(Banner("banner-unit")->mHidden);
    mScenes.mActiveView = "MenuState";
    // Coming back is a change of view too, so one tick is enough, and the banner that was only
    // hidden is shown again without passing through the requested state.
    Tick();
    EXPECT_EQ(Manager().GetCurrentBannerState(), AdsManager::kBannerShown);
}

TEST_F(AdsManagerTest, AViewWithoutItsOwnKillSetToFalseGetsNoBanner) {
    AllowBanner();
    mScenes.mActiveView = "CoverFlow";
    // Three seconds hold several decisions, so the missing request comes from the view and not
    // from a decision that was not yet due.
    TicksFor(3000);
    EXPECT_EQ(Manager().GetCurrentBannerState(), AdsManager::kBannerHidden);
    EXPECT_EQ(Networks().Count("banner"), 0);
}

TEST_F(AdsManagerTest, WhatCoversTheScreenHidesTheBannerAtTheNextDecision) {
    // The states reach the manager by three routes: the video adapter's own flag, messages, and
    // the interstitial configuration. The view stays "MenuState" throughout, so nothing but the
    // row's state can hide the banner.
    const std::pair<const char*, std::function<void(AdsManagerTest&)>> rows[] = {
        {"a video ad plays", [](AdsManagerTest&) { VideoAdAdapter::GetInstance()->SetPlaying(true); }},
        {"marketing content", [](AdsManagerTest& t) { t.Send(AdsManager::kMsgMarketingContentShown); }},
        {"an interstitial", [](AdsManagerTest& t) { t.Manager().GetInterstitialConfig().SetInterstitialShowing(true); }},
        {"the application resigns", [](AdsManagerTest& t) { t.Send(AdsManager::kMsgWillResignActive); }},
        {"the application is in the background", [](AdsManagerTest& t) { t.Send(AdsManager::kMsgEnteredBackground); }},
    };
    for (const auto& row : rows) {
        // Without a restart the state set by the row before would still hold, and the banner could
        // not be shown at the start of this one.
        TearDown();
        SetUp();
        AllowBanner();
        Tick();
        TicksFor(1000);
        ASSERT_EQ(Manager().GetCurrentBannerState(), AdsManager::kBannerShown) << row.first;
        row.second(*this);
        // The view does not change here, so the decision is not brought forward and a full second
        // has to pass.
        TicksFor(1000);
        EXPECT_EQ(Manager().GetCurrentBannerState(), AdsManager::kBannerHidden) << row.first;
        EXPECT_TRUE(Banner("banner-unit")->mHidden) << row.first;
        // Hiding also empties the unit id in the banner configuration, not just the view on
        // screen.
        EXPECT_EQ(Manager().GetBannerConfig().GetBannerUnitId(), "") << row.first;
    }
}

TEST_F(AdsManagerTest, LifeCycleAndMarketingMessagesSetTheirFlags) {
    Manager();
    // Crosses both ways of leaving with both ways of returning. It is a flag and not a count:
    // either return message clears it, whichever message set it.
    for (uint32_t away : {AdsManager::kMsgWillResignActive, AdsManager::kMsgEnteredBackground}) {
        for (uint32_t back : {AdsManager::kMsgBecameActive, AdsManager::kMsgWillEnterForeground}) {
            Send(away);
            EXPECT_TRUE(Manager().IsInBackground()) << away;
            Send(back);
            EXPECT_FALSE(Manager().IsInBackground()) << back;
        }
    }
    Send(AdsManager::kMsgMarketingContentShown);
    EXPECT_TRUE(Manager().IsMarketingContentShown());
    Send(AdsManager::kMsgMarketingContentClosed);
    EXPECT_FALSE(Manager().IsMarketingContentShown());
}

// No tick has run while the view was still "MenuState", so "Popup_Shop" is the first view the
// manager sees and its unit is kept for the run. Going back to "MenuState" does not switch to
// "banner-unit", which is never even created.
TEST_F(AdsManagerTest, TheBannerUnitIsReadOnceUnderTheFirstViewThatMayShowOne) {
    AllowBanner();
    OpenPlacement("Banner", "Popup_Shop", "shop-unit");
    mScenes.mActiveView = "Popup_Shop";
    Tick();
    mScenes.mActiveView = "MenuState";
    TicksFor(1000);
    EXPECT_EQ(Manager().GetBannerUnitIdOfRun(), "shop-unit");
    EXPECT_EQ(Banner("banner-unit"), nullptr);
    ASSERT_NE(Banner("shop-unit"), nullptr);
}

TEST_F(AdsManagerTest, AShownBannerIsRefreshedAtEachDecisionWhenTheRefreshTimeIsZero) {
    AllowBanner();
    SetBool("AdManager.iOS.Banner.EnableManualRefresh", true);
    // Zero means that the wait is over at each decision, so the number of requests follows the
    // number of decisions.
    SetInt("AdManager.iOS.Banner.ManualRefreshTimeInMS", 0);
    Manager();
    Tick();
    EXPECT_EQ(Networks().Count("banner"), 1);
    TicksFor(1000);  // shown, and refreshed at once
    EXPECT_EQ(Networks().Count("banner"), 2);
    TicksFor(3000);
    // The decisions at 2100, 3100 and 4100 ms add one request each to the two made so far, which
    // gives 5.
    EXPECT_EQ(Networks().Count("banner"), 5);
    // Hidden banners are not refreshed.
    mScenes.mActiveView = "Popup_SceneGeneric";
    TicksFor(3000);
    EXPECT_EQ(Networks().Count("banner"), 5);
}

TEST_F(AdsManagerTest, ABannerThatFailedIsReportedAndShownAgainByTheNextDecision) {
    AllowBanner();
    // Held back, so that the failure arrives between two updates and not inside the tick that made
    // the request.
    Networks().Script("banner-unit", Answer{3, true});
    Tick();
    Networks().ReleaseHeld();
    EXPECT_EQ(Manager().GetCurrentBannerState(), AdsManager::kBannerNone);
    ASSERT_EQ(mTelemetry.Count(2836), 1);
    EXPECT_EQ(mTelemetry.mEvents[0].second[0], "Banner");
    // The failure code is sent to telemetry as text, after the kind of ad.
    EXPECT_EQ(mTelemetry.mEvents[0].second[1], "3");
    TicksFor(1000);
    EXPECT_EQ(Manager().GetCurrentBannerState(), AdsManager::kBannerShown);
}

// ---- Interstitials across a session -------------------------------------------------------------

TEST_F(AdsManagerTest, GamesEndedWithoutAnAdAddUpAndAnOpenedAdResetsThem) {
    AllowWrapInterstitial();
    Manager();
    EndGame();
    EndGame();
    EXPECT_EQ(Manager().GetInterstitialConfig().GetCurrentFrequency(), 2);
    EXPECT_TRUE(Manager().GetInterstitialConfig().CanShowPostGameInterstitial());
    // The reset does not look at the unit: an id that belongs to no interstitial placement clears
    // the count as well.
    Manager().OnAdOpened("some banner's screen");
    EXPECT_EQ(Manager().GetInterstitialConfig().GetCurrentFrequency(), 0);
    EXPECT_FALSE(Manager().GetInterstitialConfig().CanShowPostGameInterstitial());
}

TEST_F(AdsManagerTest, APostGameInterstitialShowsEveryThirdGameWithAFrequencyOfThree) {
    AllowWrapInterstitial();
    // Games 1 and 2 bring the count to 1 and 2, and both asks are refused. Game 3 reaches 3, the
    // ad opens and the count returns to 0, so the next one opens at game 6 and game 7 starts over:
    // "..x..x.".
    FrequencyBracket::Get().mFrequnciesOfNonVideoPostGameAds = 3;
    Networks().Script("wrap-unit", Answer{});
    Manager();
    std::string shown;
    for (int game = 1; game <= 7; ++game) {
        EndGame();
        // The wrap screen asks twice: the first ask only loads the ad, the second shows it.
        Manager().ShowInterstitialForPlacement(Zazi::RivoriApp::Ads::kPlacementSPWrap);
        Manager().ShowInterstitialForPlacement(Zazi::RivoriApp::Ads::kPlacementSPWrap);
        const bool opened = Manager().GetInterstitialConfig().IsInterstitialShowing();
        shown += opened ? 'x' : '.';
        if (opened) {
            // Until the closing callbacks arrive the interstitial counts as showing, and the next
            // game would then be marked as having opened one. The dismissal also loads the
            // following ad, so game 6 already finds one waiting.
            GoogleMobileAds::Shared().OnInterstitialWillDismiss("wrap-unit");
            GoogleMobileAds::Shared().OnInterstitialDidDismiss("wrap-unit");
        }
    }
    EXPECT_EQ(shown, "..x..x.");
}

TEST_F(AdsManagerTest, AnInterstitialOpensAndClosesWithTheAudioAndVisibilityMessages) {
    AllowWrapInterstitial();
    Networks().Script("wrap-unit", Answer{});
    Manager();
    EndGame();
    Manager().ShowInterstitialForPlacement(Zazi::RivoriApp::Ads::kPlacementSPWrap);
    // Drops what the loading ask has sent, so the list below starts with the opening of the ad.
    mMessages.mLog.clear();
    Manager().ShowInterstitialForPlacement(Zazi::RivoriApp::Ads::kPlacementSPWrap);
    EXPECT_TRUE(Manager().GetInterstitialConfig().IsInterstitialShowing());
    GoogleMobileAds::Shared().OnInterstitialWillDismiss("wrap-unit");
    GoogleMobileAds::Shared().OnInterstitialDidDismiss("wrap-unit");
    // Opening sends 556 and then 341 with 1. The pair 341 with 0 and 558 comes twice, since the
    // bridge reports a close both when the dismissal begins and when it ends. Receivers of these
    // messages must bear the repetition.
    const std::vector<std::pair<uint32_t, int64_t>> expected = {{556, 0}, {341, 1}, {341, 0}, {558, 0}, {341, 0}, {558, 0}};
    EXPECT_EQ(mMessages.mLog, expected);
    EXPECT_FALSE(Manager().GetInterstitialConfig().IsInterstitialShowing());
    // The dismissal asked for the unit's next ad at once.
    EXPECT_EQ(Networks().Count("interstitial", "wrap-unit"), 2);
}

TEST_F(AdsManagerTest, TheGateMayAllowWhileMarketingContentShowsButNothingIsShown) {
    AllowWrapInterstitial();
    AllowVideo("https://video.example/ad");
    Manager();
    EndGame();
    Send(AdsManager::kMsgMarketingContentShown);
    // Compared as a difference, so that requests made by the end of the game would not count
    // against the ask.
    const size_t before = Networks().GetCalls().size();
    Manager().ShowInterstitialForPlacement(Zazi::RivoriApp::Ads::kPlacementSPWrap);
    EXPECT_EQ(Networks().GetCalls().size(), before);
    // The check stored its time, and the placement became the video one.
    EXPECT_EQ(Store()->GetInt64(u"DeviceSettings.LastAdsShownTime"), 1000000);
    EXPECT_EQ(Manager().GetInterstitialConfig().GetCurrentPlacement(), Zazi::RivoriApp::Ads::kPlacementVideo);
}

TEST_F(AdsManagerTest, DailyChallengeRetriesAskForTheirPlacements) {
    // Only 1 to 3 have a placement, found by adding 4. The other rows follow the 3 on purpose of
    // order: they show that the placement goes back to 0 instead of staying at 7, and that the
    // largest unsigned value is not taken for a valid retry.
    const std::pair<uint32_t, int32_t> rows[] = {{1, 5}, {2, 6}, {3, 7}, {0, 0}, {4, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& row : rows) {
        Manager().ShowDailyChallengeRetryInterstitial(row.first);
        EXPECT_EQ(Manager().GetInterstitialConfig().GetCurrentPlacement(), row.second) << row.first;
        EXPECT_EQ(Manager().GetInterstitialConfig().GetCurrentPlacementName(),
                  AdsTesting::InterstitialAdconfigHelper::GetPlacementName(row.second))
            << row.first;
    }
}

TEST_F(AdsManagerTest, AWatchedGameEndsWithTheAfterWatchPlacement) {
    AllowAds();
    OpenPlacement("Interstitial", "AfterWatch", "after-unit");
    SetBool("AdManager.iOS.Interstitial.AfterWatch.OverRide", true);
    SetInt64("AdManager.DurationBetweenNoPostGameAdInHours", 24);
    Zazi::RivoriCore::GameSession session;
    Zazi::RivoriApp::UserProfile::GetInstance()->SetGameSession(&session);
    // Only mode 2 leads to a request for the after-watch unit. The count is taken before and after
    // each end of game, so each mode is judged by itself.
    for (int32_t mode : {0, 1, 3, 4, 2}) {
        session.SetGameMode(mode);
        Manager();
        const int before = Networks().Count("interstitial", "after-unit");
        EndGame();
        EXPECT_EQ(Networks().Count("interstitial", "after-unit") - before, mode == 2 ? 1 : 0) << mode;
    }
    // The profile, which outlives this test body, refers to the local session, as the mode changes
    // above show. It has to let go before the session is destroyed. The loop uses only EXPECT
    // checks, so a failing mode does not skip this line.
    Zazi::RivoriApp::UserProfile::GetInstance()->SetGameSession(nullptr);
}

TEST_F(AdsManagerTest, TheFallBackIsLoadedAtTheEndOfEachGameAndWhenTheSplashIsLeft) {
    AllowAds();
    OpenPlacement("Interstitial", "FallBack", "fb-unit");
    Networks();
    Manager();
    EndGame();
    Send(AdsManager::kMsgTutorialGameEnded);
    // One request for the ordinary game and one for the tutorial game, which ends with a message
    // of its own.
    EXPECT_EQ(Networks().Count("interstitial"), 2);
    // The previous state is set before the message because the manager looks at it while handling
    // the message. Only leaving "SplashState" loads the fall-back.
    mScenes.mPreviousState = "MenuState";
    Send(AdsManager::kMsgLoadFinished);
    EXPECT_EQ(Networks().Count("interstitial"), 2);
    mScenes.mPreviousState = "SplashState";
    Send(AdsManager::kMsgLoadFinished);
    EXPECT_EQ(Networks().Count("interstitial"), 3);
    for (const auto& call : Networks().GetCalls()) EXPECT_EQ(call.mUnitId, "fb-unit");
}

// ---- Video interstitials ----------------------------------------------------------------------

TEST_F(AdsManagerTest, AFinishedVideoResetsTheCountersAndLogsOneWatchedAd) {
    AllowWrapInterstitial();
    AllowVideo("https://video.example/ad");
    Networks().Script("https://video.example/ad", Answer{});
    Manager();
    EndGame();
    mMessages.mLog.clear();
    Manager().ShowInterstitialForPlacement(Zazi::RivoriApp::Ads::kPlacementSPWrap);
    EXPECT_EQ(Networks().Count("video"), 1);
    GoogleIMAiOS& ima = VideoAdAdapter::GetInstance()->GetPlatform();
    // The network only answers the request. The player's events have to be fed in, and the adapter
    // counts as playing from this one on.
    ima.OnAdEvent(GoogleIMAiOS::kEventStarted);
    EXPECT_TRUE(VideoAdAdapter::GetInstance()->IsPlaying());
    ima.OnAdEvent(GoogleIMAiOS::kEventCompleted);
    const std::vector<uint32_t> expected = {556, 719, 558, 720, 341, 721};
    EXPECT_EQ(mMessages.Ids(), expected);
    // There is a single 341 in the list and it carries 0, so a video never announces itself with a
    // 1 the way a display interstitial does.
    EXPECT_EQ(mMessages.Last(341), 0);
    EXPECT_EQ(Manager().GetInterstitialConfig().GetCurrentFrequency(), 0);
    ASSERT_EQ(mTelemetry.Count(3659), 1);
    EXPECT_EQ(mTelemetry.mEvents.back().second[0], "Google IMA");
    EXPECT_EQ(mTelemetry.mEvents.back().second[1], "Non Incentives Ad");
    // The video counter went round: 1 of 1 back to 0, so the next interstitial is a display one.
    EXPECT_EQ(Zazi::RivoriApp::UserProfile::GetInstance()->GetInterstitialCounter(), 0);
    ExpectNothingWaits("after the video");
}

TEST_F(AdsManagerTest, AFailedVideoFallsBackToTheFallBackInterstitial) {
    AllowWrapInterstitial();
    AllowVideo("https://video.example/ad");
    OpenPlacement("Interstitial", "FallBack", "fb-unit");
    SetBool("AdManager.iOS.Interstitial.FallBack.OverRide", true);
    // Fails at once with code 7, so the switch to the fall-back happens inside the single ask
    // below.
    Networks().Script("https://video.example/ad", Answer{7, false});
    Networks().Script("fb-unit", Answer{});
    Manager();
    EndGame();  // loads the fall-back
    mMessages.mLog.clear();
    Manager().ShowInterstitialForPlacement(Zazi::RivoriApp::Ads::kPlacementSPWrap);
    ASSERT_EQ(mTelemetry.Count(2836), 1);
    EXPECT_EQ(mTelemetry.mEvents.back().second[0], "Google IMA");
    EXPECT_EQ(mTelemetry.mEvents.back().second[1], "7");
    EXPECT_EQ(Manager().GetInterstitialConfig().GetCurrentPlacement(), Zazi::RivoriApp::Ads::kPlacementFallBack);
    EXPECT_EQ(Networks().Count("present"), 1);
    // The first three messages end the video, with the failure code carried by 722, and the last
    // two open the fall-back. No 556 comes before the 558, because the video never got as far as
    // starting.
    const std::vector<uint32_t> expected = {558, 722, 341, 556, 341};
    EXPECT_EQ(mMessages.Ids(), expected);
    EXPECT_EQ(mMessages.Last(722), 7);
    EXPECT_EQ(mMessages.Last(341), 1);
}

TEST_F(AdsManagerTest, AVideoFailureWithCodeZeroSendsNoTelemetry) {
    Manager();
    // Sent directly, without a video request before it: the code in the message alone decides
    // whether telemetry is written. The second message, with code 12, shows that the path itself
    // works.
    Send(GoogleIMAiOS::kMsgVideoAdFailed, 0);
    EXPECT_EQ(mTelemetry.Count(2836), 0);
    Send(GoogleIMAiOS::kMsgVideoAdFailed, 12);
    EXPECT_EQ(mTelemetry.Count(2836), 1);
}

TEST_F(AdsManagerTest, AVideoThatArrivesAfterThePlayerLeftTheViewIsNotShown) {
    for (bool leave : {false, true}) {
        TearDown();
        SetUp();
        AllowWrapInterstitial();
        AllowVideo("https://video.example/ad");
        OpenPlacement("Interstitial", "FallBack", "fb-unit");
        Networks().Script("https://video.example/ad", Answer{0, true});
        Networks().Script("fb-unit", Answer{});
        mScenes.mActiveView = "Popup_SPWrap";
        Manager();
        // Lets the manager see the wrap screen's view before the ask, so that the later change to
        // "Loading" can be told apart from it.
        Tick();
        EndGame();
        Manager().ShowInterstitialForPlacement(Zazi::RivoriApp::Ads::kPlacementSPWrap);
        ASSERT_TRUE(VideoAdAdapter::GetInstance()->IsRequestPending());
        // The player starts the next game before the network answers.
        if (leave) mScenes.mActiveView = "Loading";
        // The manager learns of the new view only in an update, so this tick must come before the
        // answer is released.
        Tick();
        Networks().ReleaseHeld();
        EXPECT_EQ(Networks().Count("start"), leave ? 0 : 1) << leave;
        EXPECT_EQ(VideoAdAdapter::GetInstance()->GetPlatform().IsVideoViewShown(), !leave) << leave;
        // The fall-back has been filled, yet it is not presented in either case: a video that
        // comes too late is dropped and not treated as a failure.
        EXPECT_EQ(Networks().Count("present"), 0) << leave;
        if (leave) ExpectNothingWaits("the moment passed");
    }
}

// ---- With no fill -------------------------------------------------------------------------------

TEST_F(AdsManagerTest, WithNoFillEveryPlacementEndsAtOnceWithNothingWaiting) {
    // Every placement open, override set, a video due: each ask reaches the network and fails.
    for (bool video : {false, true}) {
        // Starts at 1, since 0 stands for no placement.
        for (int32_t placement = 1; placement <= Zazi::RivoriApp::Ads::kPlacementFallBack; ++placement) {
            TearDown();
            SetUp();
            AllowAds();
            SetInt64("AdManager.DurationBetweenNoPostGameAdInHours", 24);
            const std::string name = AdsTesting::InterstitialAdconfigHelper::GetPlacementName(placement);
            OpenPlacement("Interstitial", name, "unit-" + name);
            SetBool("AdManager.iOS.Interstitial." + name + ".OverRide", true);
            OpenPlacement("Interstitial", "FallBack", "unit-FallBack");
            SetBool("AdManager.iOS.Interstitial.FallBack.OverRide", true);
            if (video) AllowVideo("https://video.example/ad");
            OpenPlacement("Banner", "MenuState", "banner-unit");
            // No answer has been scripted for any unit or address, which is what makes each
            // request fail.
            Manager();
            Tick();
            EndGame();
            Manager().ShowInterstitialForPlacement(placement);
            // Asked twice, as the wrap screen does, since an ad left over from the first ask would
            // be shown by the second.
            Manager().ShowInterstitialForPlacement(placement);
            TicksFor(2000);
            const std::string what = name + (video ? " (video)" : "");
            ExpectNothingWaits(what);
            // A failed interstitial is removed from the bridge, whereas the failed banner checked
            // below stays, without an ad.
            EXPECT_EQ(GoogleMobileAds::Shared().FindInterstitial(("unit-" + name).c_str()), nullptr) << what;
            EXPECT_EQ(GoogleMobileAds::Shared().FindInterstitial("unit-FallBack"), nullptr) << what;
            const GoogleMobileAds::BannerView* banner = Banner("banner-unit");
            ASSERT_NE(banner, nullptr) << what;
            EXPECT_FALSE(banner->mHasAd) << what;
        }
    }
}

TEST_F(AdsManagerTest, TheChildDirectedMarkIsCleared) {
    Manager().ClearChildDirectedTreatment();
    // 1 is an explicit "not child-directed". It differs from 2, the value before anything is set,
    // and from 0, the value for a mark set to true.
    EXPECT_EQ(GoogleMobileAds::Shared().GetTagForChild(), 1);
}

TEST_F(AdsManagerTest, ShutdownLeavesTheServerGameTimeAndTheBridge) {
    AllowWrapInterstitial();
    Manager();
    EXPECT_TRUE(Manager().IsRegistered());
    EXPECT_EQ(GoogleMobileAdsWrapper::GetInstance()->GetListenerCount(), 1u);
    Manager().Shutdown();
    EXPECT_FALSE(Manager().IsRegistered());
    EXPECT_EQ(GoogleMobileAdsWrapper::GetInstance()->GetListenerCount(), 0u);
    // Sent after the shutdown on purpose: the game is no longer counted, which shows that the
    // manager has stopped listening.
    EndGame();
    EXPECT_EQ(Manager().GetInterstitialConfig().GetCurrentFrequency(), 0);
    EXPECT_FALSE(mServer->IsHandlerRegistered(&Manager(), 0));
}

} // namespace
