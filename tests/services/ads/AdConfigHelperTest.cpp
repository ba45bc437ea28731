/*
 * Decides, case by case, when banner and interstitial ads may show and how often. A test writes
 * keys into the settings and player data, then asks a config helper, which reads them back under
 * keys made of platform, ad type and placement. The gate tables rebuild the fixture and open all
 * gates before each row, so that one change accounts for the answer. The frequency bracket is a
 * shared object, and the video counter sits in the user profile; both outlive a helper, so tests
 * set them before use. LoadFrequencyBracket picks the bracket from games played and money spent,
 * and the post-game and video checks work from its numbers.
 */
#include "services/ads/BannerAdConfigHelper.h"
#include "services/ads/InterstitialAdconfigHelper.h"

#include "support/AdsFixture.h"

#include <functional>

namespace {

using AdsTesting::AdsFixture;
using AdsTesting::FrequencyBracket;
using AdsTesting::InterstitialAdconfigHelper;
using Zazi::RivoriApp::Ads::BannerAdConfigHelper;

// The row functions take the fixture by reference under this type, to reach members such as
// mOnline, mProfile and mBanner.
class AdConfigHelpers : public AdsFixture {};

// One change to a setup in which the ad may show, and the answer expected from CanShow, which is
// compared as the number 0 or 1.
struct GateRow {
    const char* mWhat;
    std::function<void(AdConfigHelpers&)> mChange;
    int32_t mExpected;
};

// One refusal is enough. The two kill switches differ: KillAll refuses when it is true, while a
// view's own Kill must be there and be false.
TEST_F(AdConfigHelpers, TheBannerGateRefusesAtTheFirstNo) {
    // MinLevel is inclusive, so 5 lets level 5 in and keeps 4 out; without the key it is 100,
    // which turns level 99 away. A player without level data counts as level 1. The age limit
    // refuses 12 and admits 13, but only while its switch is on.
    const GateRow rows[] = {
        {"every gate open", [](AdConfigHelpers&) {}, 1},
        {"KillAll set", [](AdConfigHelpers&) { SetBool("AdManager.iOS.Banner.KillAll", true); }, 0},
        {"KillAll false", [](AdConfigHelpers&) { SetBool("AdManager.iOS.Banner.KillAll", false); }, 1},
        {"no MinLevel: level 99 is below 100", [](AdConfigHelpers& t) { t.SetLevel(99); }, 0},
        {"MinLevel 5 at level 5", [](AdConfigHelpers& t) { SetInt("AdManager.iOS.Banner.MinLevel", 5), t.SetLevel(5); }, 1},
        {"MinLevel 5 at level 4", [](AdConfigHelpers& t) { SetInt("AdManager.iOS.Banner.MinLevel", 5), t.SetLevel(4); }, 0},
        {"no level data counts as level 1",
         [](AdConfigHelpers&) { SetInt("AdManager.iOS.Banner.MinLevel", 1), Store()->RemoveMember("XpToNextLevel", Store()->GetObject(u"PlayerData.LevelData")); },
         1},
        {"no level data is below level 2",
         [](AdConfigHelpers&) { SetInt("AdManager.iOS.Banner.MinLevel", 2), Store()->RemoveMember("XpToNextLevel", Store()->GetObject(u"PlayerData.LevelData")); },
         0},
        {"the view's Kill missing", [](AdConfigHelpers&) { Store()->RemoveMember("Kill", Store()->GetObject(u"AdManager.iOS.Banner.MenuState")); }, 0},
        {"the view's Kill true", [](AdConfigHelpers&) { SetBool("AdManager.iOS.Banner.MenuState.Kill", true); }, 0},
        {"another view's Kill false is not this view's", [](AdConfigHelpers& t) { t.mBanner.SetPlacementName("Popup_Other"); }, 0},
        {"the remove-ads purchase", [](AdConfigHelpers& t) { t.mProfile->AddUnlock(1001); }, 0},
        {"the server's switch missing",
         [](AdConfigHelpers&) { SetAdSettings(uR"({"iOS": {"Banner": {"MenuState": {"Kill": false, "UnitId": "banner-unit"}}}})"); }, 0},
        {"the server's switch off", [](AdConfigHelpers&) { SetBool("AdManager.IsAdvertisingEnabledByServer", false); }, 0},
        {"age limit on, player 12", [](AdConfigHelpers&) { SetBool("Killswitches.LimitContentIfUnderAge", true), SetInt("PlayerData.Age", 12); }, 0},
        {"age limit on, player 13", [](AdConfigHelpers&) { SetBool("Killswitches.LimitContentIfUnderAge", true), SetInt("PlayerData.Age", 13); }, 1},
        {"age limit off, player 12", [](AdConfigHelpers&) { SetInt("PlayerData.Age", 12); }, 1},
        {"offline", [](AdConfigHelpers& t) { t.mOnline = false; }, 0},
    };
    for (const GateRow& row : rows) {
        // The framework has already called SetUp once and will call TearDown at the end, so each
        // row first tears down and then sets up to keep the calls paired.
        TearDown();
        SetUp();
        AllowAds();
        OpenPlacement("Banner", "MenuState", "banner-unit");
        mBanner.SetPlacementName("MenuState");
        // The change comes last because it undoes part of what the lines above have set.
        row.mChange(*this);
        EXPECT_EQ(mBanner.CanShow(), row.mExpected) << row.mWhat;
    }
}

// Level, connection and the post-game count are all in order here, so the missing settings are
// what refuses the ads.
TEST_F(AdConfigHelpers, WithNoAdSettingsThereAreNoAds) {
    SetLevel(500);
    mOnline = true;
    mBanner.SetPlacementName("MenuState");
    EXPECT_EQ(mBanner.CanShow(), 0);
    InterstitialAdconfigHelper interstitial;
    interstitial.SetPlacementName("SPWrap");
    // Without a counted game the interstitial would be refused for that reason alone.
    interstitial.CountGameEnded();
    EXPECT_EQ(interstitial.CanShow(), 0);
    EXPECT_FALSE(interstitial.CanCreateFallBackInterstitial());
    // A missing unit id reads as an empty text.
    EXPECT_EQ(mBanner.GetUnitId(), "");
}

// A general key has the ad type just before the name; a placement key puts the placement between
// the two, so "UnitId" becomes "Banner.MenuState.UnitId" under the platform.
TEST_F(AdConfigHelpers, KeysCarryThePlatformTheTypeAndThePlacement) {
    mBanner.SetPlacementName("MenuState");
    EXPECT_EQ(mBanner.BuildKey("KillAll"), "AdManager.iOS.Banner.KillAll");
    EXPECT_EQ(mBanner.BuildPlacementKey("UnitId"), "AdManager.iOS.Banner.MenuState.UnitId");
    InterstitialAdconfigHelper interstitial;
    interstitial.SetPlacementName(InterstitialAdconfigHelper::GetPlacementName(0));
    // Placement 0 has no name: its keys have an empty segment, so its "Kill" is missing.
    EXPECT_EQ(interstitial.BuildPlacementKey("Kill"), "AdManager.iOS.Interstitial..Kill");
    // A missing Kill counts as killed, so a placement without a name cannot show.
    EXPECT_TRUE(interstitial.IsPlacementKilled());
}

// A sample of the numbers, not the full list. Numbers outside the range, here -1 and 24, give an
// empty text and not null.
TEST_F(AdConfigHelpers, PlacementNamesByNumber) {
    const std::pair<int32_t, const char*> rows[] = {
        {0, ""},         {1, "CoverFlow"},         {2, "SPWrap"},      {4, "AfterWatch"},  {5, "DC1RetryOnWrap"},
        {7, "DC3RetryOnWrap"}, {13, "BattleRematchWrap"}, {21, "SPLBResetForTopPlayers"}, {22, "Video"}, {23, "FallBack"},
        {24, ""},        {-1, ""},
    };
    // Compares the characters; the pointers of equal texts may differ.
    for (const auto& row : rows) EXPECT_STREQ(InterstitialAdconfigHelper::GetPlacementName(row.first), row.second) << row.first;
}

// Adds an interstitial helper to the fixture. It is a member of the test object, so calling
// TearDown and SetUp between rows does not make a new one.
class InterstitialGate : public AdConfigHelpers {
public:
    // A post-game placement that may show, a game ended, and a day between ads.
    void OpenSPWrap() {
        AllowAds();
        OpenPlacement("Interstitial", "SPWrap", "wrap-unit");
        // Must not be zero: CanShow refuses at 0 hours, even though the time check on its own
        // answers true for 0.
        SetInt64("AdManager.DurationBetweenNoPostGameAdInHours", 24);
        mGate.SetPlacementName("SPWrap");
        // Needed in each row, since a row may have reset the counter of the same helper before.
        mGate.CountGameEnded();
    }
    InterstitialAdconfigHelper mGate;
};

// The same scheme as the banner table, with two more conditions: a game must have ended since the
// last ad, and there must be a duration between ads.
TEST_F(InterstitialGate, RefusesAtTheFirstNo) {
    struct Row {
        const char* mWhat;
        std::function<void(InterstitialGate&)> mChange;
        int32_t mExpected;
    };
    // KillAll is kept per ad type, so the banner's switch leaves the interstitial alone.
    const Row rows[] = {
        {"every gate open", [](InterstitialGate&) {}, 1},
        {"no game ended since the last ad", [](InterstitialGate& t) { t.mGate.ResetPostGameCounter(); }, 0},
        {"KillAll", [](InterstitialGate&) { SetBool("AdManager.iOS.Interstitial.KillAll", true); }, 0},
        {"the banner's KillAll is not the interstitial's", [](InterstitialGate&) { SetBool("AdManager.iOS.Banner.KillAll", true); }, 1},
        {"level 99 without MinLevel", [](InterstitialGate& t) { t.SetLevel(99); }, 0},
        {"the placement's Kill missing, even with OverRide",
         [](InterstitialGate&) {
             // OverRide is set as well to show that it does not make up for a missing Kill.
             Store()->RemoveMember("Kill", Store()->GetObject(u"AdManager.iOS.Interstitial.SPWrap"));
             SetBool("AdManager.iOS.Interstitial.SPWrap.OverRide", true);
         }, 0},
        {"the remove-ads purchase", [](InterstitialGate& t) { t.mProfile->AddUnlock(1001); }, 0},
        {"the server's switch off", [](InterstitialGate&) { SetBool("AdManager.IsAdvertisingEnabledByServer", false); }, 0},
        {"offline", [](InterstitialGate& t) { t.mOnline = false; }, 0},
        {"no duration between ads", [](InterstitialGate&) { SetInt64("AdManager.DurationBetweenNoPostGameAdInHours", 0); }, 0},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        OpenSPWrap();
        row.mChange(*this);
        EXPECT_EQ(mGate.CanShow(), row.mExpected) << row.mWhat;
    }
}

// OverRide lifts the post-game condition and nothing else is changed here. The same helper changes
// its answer without being loaded again, so the key is read at each call.
TEST_F(InterstitialGate, OverRideIgnoresThePostGameCounter) {
    OpenSPWrap();
    // Takes back the game that OpenSPWrap counted.
    mGate.ResetPostGameCounter();
    EXPECT_EQ(mGate.CanShow(), 0);
    SetBool("AdManager.iOS.Interstitial.SPWrap.OverRide", true);
    EXPECT_EQ(mGate.CanShow(), 1);
}

// The ad is due once the games ended reach the frequency: with 3, two games are too few, three are
// enough and so are seven. The count need not be a multiple. At 0 or below no number of games is
// enough, though 9 is greater than 0.
TEST_F(InterstitialGate, PostGameFrequenciesOfZeroOrLessMeanNever) {
    struct Row {
        int32_t mFrequency;
        int32_t mGamesEnded;
        bool mExpected;
    };
    const Row rows[] = {{3, 2, false}, {3, 3, true}, {3, 7, true}, {1, 1, true}, {0, 1, false},
                        {0, 9, false}, {-1, 9, false}, {-40, 9, false}};
    for (const Row& row : rows) {
        InterstitialAdconfigHelper gate;
        // Written straight into the shared bracket, so no bracket settings are needed.
        FrequencyBracket::Get().mFrequnciesOfNonVideoPostGameAds = row.mFrequency;
        for (int32_t i = 0; i < row.mGamesEnded; ++i) gate.CountGameEnded();
        EXPECT_EQ(gate.CanShowBasedOnGameFrequency(), row.mExpected) << row.mFrequency << " after " << row.mGamesEnded;
    }
}

// Each check stores the current time, whatever it answers. Asking is therefore not free of
// effects: a second call right after a passing one is refused.
TEST_F(InterstitialGate, TheTimeCheckComparesWithTheLastCheckAndStoresEachOne) {
    SetInt64("AdManager.DurationBetweenNoPostGameAdInHours", 24);
    InterstitialAdconfigHelper gate;
    // A device that never checked: the first check passes and stores its time.
    EXPECT_FALSE(gate.HasTimeBetweenAdsElapsed());
    // The check answered false and still stored the test clock's 1000000, so the wait runs from
    // here.
    EXPECT_EQ(Store()->GetInt64(u"DeviceSettings.LastAdsShownTime"), 1000000);
    // The clock counts seconds: 25 hours are 90000, past the 86400 of the 24-hour duration.
    AdsTesting::gAdTestNow += 25 * 3600;
    EXPECT_TRUE(gate.HasTimeBetweenAdsElapsed());
    EXPECT_EQ(Store()->GetInt64(u"DeviceSettings.LastAdsShownTime"), 1000000 + 25 * 3600);
    // The check before this one moved the stored time to now, so no time has passed.
    EXPECT_FALSE(gate.HasTimeBetweenAdsElapsed());
}

// The clock stands at 1000000. Extreme values must neither overflow the sum nor let an ad through
// by accident.
TEST_F(InterstitialGate, StoredTimesAndDurationsAtTheEndsOfTheRangeGiveAnAnswer) {
    struct Row {
        int64_t mLast;
        int64_t mHours;
        bool mElapsed;
    };
    // With 999999 stored, one second has passed. Hours of -1 taken at face value would ask for
    // -3600 seconds and pass, and INT64_MAX hours do not fit into 64 bits as seconds. The last two
    // rows show that exactly 3600 seconds are enough for one hour and 3599 are not.
    const Row rows[] = {
        {0, 0, true},                                       // no duration: always elapsed
        // A moment the time rule refuses is none: the wait starts now.
        {INT64_MIN, 24, false},
        {INT64_MAX, 24, false},
        {-1, 24, false},
        // Hours the rule refuses hold the ad back: a broken table never shows more of them.
        {999999, INT64_MAX, false},
        {999999, INT64_MIN, false},
        {999999, -1, false},
        {999999, 4294967297, false},                        // never its low 32 bits, 1
        {1000000 - 3600, 1, true},                          // exactly one hour
        {1000000 - 3599, 1, false},
    };
    for (const Row& row : rows) {
        // Set again for each row because the check of the row before has overwritten it.
        SetInt64("DeviceSettings.LastAdsShownTime", row.mLast);
        SetInt64("AdManager.DurationBetweenNoPostGameAdInHours", row.mHours);
        InterstitialAdconfigHelper gate;
        EXPECT_EQ(gate.HasTimeBetweenAdsElapsed(), row.mElapsed) << row.mLast << " " << row.mHours;
    }
}

// The first bracket that holds the number of games is used. The lower end belongs to it and the
// upper end does not; without an upper end it is open.
TEST_F(AdConfigHelpers, TheBracketIsTheFirstThatHoldsThePlayersGames) {
    SetAdSettings(uR"({"AmountAboveWhichSpender": 500,
        "BracketsForNonSpender": [
            {"NumberOfGames_from": 1, "NumberOfGames_to": 10, "FrequnciesOfNonVideoPostGameAds": 3, "FrequnciesOfVideoAds": 2},
            {"NumberOfGames_from": 10, "FrequnciesOfNonVideoPostGameAds": 2, "FrequnciesOfVideoAds": 1}],
        "BracketsForSpender": [{"NumberOfGames_from": 0, "FrequnciesOfNonVideoPostGameAds": 9, "FrequnciesOfVideoAds": 8}]})");
    struct Row {
        int32_t mGames;
        int32_t mSpent;
        int32_t mNonVideo;
        int32_t mVideo;
    };
    // Nine games fall into 1 to 10 and give 3 and 2, ten games into the next bracket and give 2
    // and 1. Spending 501 is above 500 and switches to the spender list, which gives 9 and 8.
    const Row rows[] = {
        {9, 0, 3, 2},     // the first bracket ends before 10
        {10, 0, 2, 1},    // 10 games: the second
        {5000, 0, 2, 1},  // no upper end
        {10, 500, 2, 1},  // spent exactly the threshold: not a spender
        {10, 501, 9, 8},  // above it
        {0, 0, 1, 1},     // no bracket holds 0 games: the bracket stays as it was
    };
    for (const Row& row : rows) {
        // Back to the defaults, 1 and 1, which the last row expects to find untouched.
        FrequencyBracket::Get() = FrequencyBracket();
        SetInt("PlayerData.GameStats.Lifetime.NumGames", row.mGames);
        SetInt("PlayerData.SpenderData.AmtSpent", row.mSpent);
        // A temporary helper will do, because the result goes into the shared bracket.
        InterstitialAdconfigHelper().LoadFrequencyBracket();
        EXPECT_EQ(FrequencyBracket::Get().mFrequnciesOfNonVideoPostGameAds, row.mNonVideo) << row.mGames << " " << row.mSpent;
        EXPECT_EQ(FrequencyBracket::Get().mFrequnciesOfVideoAds, row.mVideo) << row.mGames << " " << row.mSpent;
    }
}

TEST_F(AdConfigHelpers, BracketListsThatHoldNothingUsableKeepTheBracket) {
    // In the fourth text the 5 is chosen first, so the usable bracket after it, with its 4, is not
    // reached. In the last one the range from 1 up to but not including 1 is empty.
    const char16_t* settings[] = {
        u"{}",
        uR"({"BracketsForNonSpender": []})",
        uR"({"BracketsForNonSpender": 7})",
        // An element that is no object reads as one without members: it holds every count from
        // 1 on, is chosen, and brings no values.
        uR"({"BracketsForNonSpender": [5, {"NumberOfGames_from": 1, "FrequnciesOfVideoAds": 4}]})",
        uR"({"BracketsForNonSpender": [{"NumberOfGames_from": 1, "NumberOfGames_to": 1, "FrequnciesOfVideoAds": 4}]})",
    };
    SetInt("PlayerData.GameStats.Lifetime.NumGames", 3);
    for (const char16_t* text : settings) {
        // The 6 and 7 occur in none of the settings, so finding them afterwards means that nothing
        // was overwritten.
        FrequencyBracket::Get() = FrequencyBracket{0, -1, 6, 7};
        SetAdSettings(text);
        InterstitialAdconfigHelper().LoadFrequencyBracket();
        EXPECT_EQ(FrequencyBracket::Get().mFrequnciesOfNonVideoPostGameAds, 6);
        EXPECT_EQ(FrequencyBracket::Get().mFrequnciesOfVideoAds, 7);
    }
}

// A step adds one while the counter is at least 0 and below the frequency; otherwise it goes back
// to 0. With a frequency of 2 the counter runs 1, 2, 0, 1.
TEST_F(AdConfigHelpers, TheVideoCounterRunsUpToTheFrequencyAndNeverDividesByZero) {
    // mAfter holds the counter after each step, and its length sets the number of steps.
    struct Row {
        int32_t mFrequency;
        int32_t mStart;
        std::vector<int32_t> mAfter;
    };
    // INT32_MAX at its own frequency goes back to 0 before anything is added, so the counter does
    // not overflow.
    const Row rows[] = {
        {2, 0, {1, 2, 0, 1}},
        {1, 0, {1, 0, 1}},
        {0, 0, {0, 0}},      // videos off
        {-1, 0, {0, 0}},     // once a division by zero
        {-1, 5, {0}},
        {2, 99, {0, 1}},     // a stored counter beyond the frequency starts again
        {2, -3, {0, 1}},
        {INT32_MAX, INT32_MAX, {0}},
    };
    Zazi::RivoriApp::UserProfile* user = Zazi::RivoriApp::UserProfile::GetInstance();
    for (const Row& row : rows) {
        FrequencyBracket::Get().mFrequnciesOfVideoAds = row.mFrequency;
        // The counter belongs to the profile, so the new helper below goes on from this value.
        user->SetInterstitialCounter(row.mStart);
        InterstitialAdconfigHelper gate;
        for (int32_t expected : row.mAfter) {
            gate.AdvanceVideoInterstitialCounter();
            EXPECT_EQ(user->GetInterstitialCounter(), expected) << "frequency " << row.mFrequency;
        }
    }
}

// When the conditions hold, the helper swaps its placement for the video one, number and name
// together; otherwise both stay as they were.
TEST_F(AdConfigHelpers, TheVideoSwitchNeedsBothKillSwitchesOffAndTheCounterAtTheFrequency) {
    // The two "KillSet" columns say that the key is written, with the value false. False in the
    // column leaves the key out, which counts as killed.
    struct Row {
        const char* mWhat;
        bool mImaKillSet;
        bool mVideoKillSet;
        int32_t mFrequency;
        int32_t mCounter;
        bool mOverride;
        bool mVideo;
    };
    // The counter has to reach the frequency: 1 of 2 is too low, 2 of 2 is enough. With frequency
    // 0 the counter of 0 equals it, yet no video follows. The last row meets all of that but has
    // neither OverRide nor an ended game.
    const Row rows[] = {
        {"both switches off, counter at 1 of 1", true, true, 1, 1, true, true},
        {"counter below the frequency", true, true, 2, 1, true, false},
        {"counter at 2 of 2", true, true, 2, 2, true, true},
        {"KillIMA missing", false, true, 1, 1, true, false},
        {"the video placement's Kill missing", true, false, 1, 1, true, false},
        {"frequency 0: never a video", true, true, 0, 0, true, false},
        {"frequency -1: never a video", true, true, -1, 0, true, false},
        {"neither OverRide nor a post-game frequency", true, true, 1, 1, false, false},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        // This key is spelled "Admanager" with a small m, unlike the others in these tests.
        if (row.mImaKillSet) SetBool("Admanager.iOS.KillIMA", false);
        if (row.mVideoKillSet) SetBool("AdManager.iOS.Interstitial.Video.Kill", false);
        if (row.mOverride) SetBool("AdManager.iOS.Interstitial.SPWrap.OverRide", true);
        FrequencyBracket::Get().mFrequnciesOfVideoAds = row.mFrequency;
        Zazi::RivoriApp::UserProfile::GetInstance()->SetInterstitialCounter(row.mCounter);
        InterstitialAdconfigHelper gate;
        // Number and name are set separately and must name the same placement, here 2 and
        // "SPWrap".
        gate.SetCurrentPlacement(Zazi::RivoriApp::Ads::kPlacementSPWrap);
        gate.SetPlacementName("SPWrap");
        gate.TrySwitchToVideoInterstitial();
        // 22 is the number of "Video" in the placement list.
        EXPECT_EQ(gate.GetCurrentPlacement(), row.mVideo ? 22 : 2) << row.mWhat;
        EXPECT_EQ(gate.GetCurrentPlacementName(), row.mVideo ? "Video" : "SPWrap") << row.mWhat;
    }
}

// The first row passes at level 1 with no Kill key and no duration, so the preload skips those
// checks. The remaining rows each close a gate that it does respect.
TEST_F(AdConfigHelpers, TheFallBackPreloadLooksAtNeitherLevelNorPlacementNorTime) {
    const std::pair<const char*, std::function<void(AdConfigHelpers&)>> rows[] = {
        {"level 1, no Kill key, no duration", [](AdConfigHelpers& t) { t.SetLevel(1); }},
        {"KillAll", [](AdConfigHelpers&) { SetBool("AdManager.iOS.Interstitial.KillAll", true); }},
        {"the remove-ads purchase", [](AdConfigHelpers& t) { t.mProfile->AddUnlock(1001); }},
        {"the server's switch off", [](AdConfigHelpers&) { SetBool("AdManager.IsAdvertisingEnabledByServer", false); }},
        {"under age", [](AdConfigHelpers&) { SetBool("Killswitches.LimitContentIfUnderAge", true); }},
        {"offline", [](AdConfigHelpers& t) { t.mOnline = false; }},
    };
    // Only the first row is expected to pass, so the order of the table matters: a row added below
    // it must be a refusal.
    bool expected = true;
    for (const auto& row : rows) {
        TearDown();
        SetUp();
        AllowAds();
        row.second(*this);
        InterstitialAdconfigHelper gate;
        gate.SetPlacementName("FallBack");
        EXPECT_EQ(gate.CanCreateFallBackInterstitial(), expected) << row.first;
        expected = false;
    }
}

// LoadSettings replaces a value when its key is there and otherwise keeps the one loaded before,
// instead of falling back to a default.
TEST_F(AdConfigHelpers, BannerRefreshSettingsKeepTheirValuesWhenTheKeysGo) {
    SetBool("AdManager.iOS.Banner.EnableManualRefresh", true);
    SetInt("AdManager.iOS.Banner.ManualRefreshTimeInMS", 30000);
    mBanner.LoadSettings();
    EXPECT_TRUE(mBanner.IsManualRefreshEnabled());
    EXPECT_EQ(mBanner.GetManualRefreshTimeInMS(), 30000);
    // Empties the ad settings, so the second load finds neither key.
    SetAdSettings(u"{}");
    mBanner.LoadSettings();
    EXPECT_TRUE(mBanner.IsManualRefreshEnabled());
    EXPECT_EQ(mBanner.GetManualRefreshTimeInMS(), 30000);
}

} // namespace
