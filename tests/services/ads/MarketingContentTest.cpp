// The marketing content: which placement each screen asks for and when every gate holds, the
// bridge's product numbers, preload slots and its honest answer without a service, the content's
// rewards, and the game's links (store sections, lobbies, the prize page) from outside.
#include "services/ads/UpsightImpl.h"
#include "services/ads/UpsightManager.h"
#include "services/ads/VududaDezorPlayHaven.h"
#include "services/ads/UIApplicationDelegateHook.h"

#include "app/UtilityFunctions.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"
#include "support/PlayerDataScope.h"
#include "support/StatsDoubles.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

namespace {

using ::JsonSettingsStore;
using Zazi::RivoriApp::MarketingLink;
using Zazi::RivoriApp::MarketingRewardItem;
using Zazi::RivoriApp::MarketingRewardItems;
using Zazi::RivoriApp::UpsightManager;
using Zazi::RivoriApp::VududaDezorPlayHaven;

// What the manager asks of the service, in order.
class RecordingUpsightImpl : public Zazi::RivoriApp::IUpsightImpl {
public:
    // The call is logged as one word so that tests can compare the whole sequence with a literal
    // list; no content is opened here and no answer comes back, so a request stays up until a test
    // calls Close().
    void OnStartedOrResumed() override { mCalls.push_back("started"); }
    void OnWillResignActive() override { mCalls.push_back("resigned"); }
    void SetOptOut(bool) override {}
    // The placement name alone is kept, so a list such as "game_launch", "enter_mainlobby" is the
    // exact order of requests. The flag is dropped and can't be checked through this double.
    void RequestContent(const char* placement, bool) override { mCalls.push_back(placement); }
    void CancelRequests() override {}
    // The id and the quantity are joined into one entry: an empty id with a quantity of 1 gives
    // "bought  x1", with two spaces.
    void TrackSuccessfulPurchase(const char* productId, double, int32_t quantity, const char*) override {
        mCalls.push_back(std::string("bought ") + productId + " x" + std::to_string(quantity));
    }
    void TrackFailedPurchase(const char* productId, double, int32_t, const char*, const char*) override {
        mCalls.push_back(std::string("failed ") + productId);
    }
    void PreloadContent(const char*) override {}
    std::vector<std::string> mCalls;
};

// The answers come from plain fields that a test may change between two messages. The defaults
// block nothing: no popup is open and no premium board runs, so a test sets just the condition it
// is about.
class RecordingScreens : public Zazi::RivoriApp::IUpsightScreens {
public:
    bool IsLeaderboardPeriodRunning() override { return mLeaderboardRunning; }
    bool HoldsLeaderboardTopRank() override { return mTopRank; }
    bool IsPremiumBoardRunning() override { return mPremiumBoardRunning; }
    bool IsPopupOpen() override { return mPopupOpen; }
    void ShowRewards(const MarketingRewardItems& items) override { mRewards.push_back(items); }
    void ChangeScene(const char* view) override { mScenes.emplace_back(view); }

    bool mLeaderboardRunning = true;
    bool mPremiumBoardRunning = false;
    bool mTopRank = false;
    bool mPopupOpen = false;
    std::vector<MarketingRewardItems> mRewards;
    std::vector<std::string> mScenes;
};

class HeardMessages : public Zazi::Messaging::IHandler {
public:
    // The pointer is stored as a number and never dereferenced, because the messages heard here
    // can carry a small value in it, such as a store section.
    bool HandleMessage(unsigned int id, void* data) override {
        mHeard.emplace_back(id, reinterpret_cast<intptr_t>(data));
        return false;
    }
    int Count(uint32_t id) const {
        int count = 0;
        // The comparison yields 0 or 1, which is added to the count.
        for (const auto& entry : mHeard) count += entry.first == id;
        return count;
    }
    std::vector<std::pair<uint32_t, intptr_t>> mHeard;
};

// Shared ground for the tests that need a player: it starts from a state in which a placement
// request passes, so a test can break one condition and see its effect alone.
class MarketingFixture : public ::testing::Test {
public:
    void SetUp() override {
        // The player data scope comes first because the store, the player and the message server
        // used below are reached while it lives. It also sets the clock the day and board tests
        // move or read.
        mData = std::make_unique<TestSupport::PlayerDataScope>(
            "vududa-marketing", 1700000000,
            std::initializer_list<const char16_t*>{u"DeviceSettings", u"CoreMechanicsCoefficients", u"GameDesignerCoefficients",
                                                   u"ServerLocations"});
        // A failure here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(mData->IsReady());
        SetContainer(u"Killswitches", R"({"EnableUpsight": true})");
        // A player past the level and age gates, online, with coins and spins.
        Store()->SetInt(u"PlayerData.Age", 13);
        Store()->SetInt(u"PlayerData.Coins", 500);
        Store()->SetInt(u"PlayerData.Spins", 3);
        // The unlock level counts from one and the index from zero, so index + 1 is exactly the
        // player's level. With index 0 the unlock level is 1 and passes; the gate test writes
        // index + 2, one level too high.
        mLevelIndex = Player()->GetLevelIndex();
        SetContainer(u"CoreMechanicsCoefficients", "{\"UpsightUnlockLevel\": " + std::to_string(mLevelIndex + 1) + "}");
        // The address of the flag is handed over, not its value, so a test that sets mOnline to
        // false puts the game offline at once. TearDown has to clear the pointer before the
        // fixture goes away.
        Zazi::RivoriApp::StatsLinks::Get().mCommandManagerOnline = &mOnline;
        // The service and the screens are in place before Init(), so the manager can't reach for
        // either while they are unset.
        Zazi::RivoriApp::UpsightImplHolder::Set(&mService);
        UpsightManager::SetScreens(&mScreens);
        UpsightManager::GetInstance()->Init();
        // 342 is heard when content is shown, 343 when it has closed, and 960 carries the store
        // section a link asks for.
        for (uint32_t id : {342u, 343u, 960u}) Server()->AddHandler(&mHeard, id, false, 100);
    }
    void TearDown() override {
        // The recorder is a member of the fixture, so it leaves the server before either of them
        // is destroyed. The manager goes next, while the doubles it was given still exist, and the
        // player data goes last.
        for (uint32_t id : {342u, 343u, 960u}) Server()->RemoveHandler(&mHeard, id);
        UpsightManager::DestroyInstance();
        UpsightManager::SetScreens(nullptr);
        Zazi::RivoriApp::UpsightImplHolder::Set(nullptr);
        Zazi::RivoriApp::StatsLinks::Get().mCommandManagerOnline = nullptr;
        mData.reset();
    }

    static JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }
    static Zazi::Messaging::Server* Server() { return TestSupport::PlayerDataScope::Server(); }
    static Zazi::RivoriApp::NetworkUserProfile* Player() { return TestSupport::PlayerDataScope::Player(); }
    static UpsightManager* Manager() { return UpsightManager::GetInstance(); }
    static void SetContainer(const char16_t* name, const std::string& json) { TestSupport::PlayerDataScope::SetContainer(name, json); }
    // The scene manager's screen, entered (338 with its value).
    void Enter(const char* screen, intptr_t value = 0) {
        mScenes.mScene = screen;
        mScenes.mActiveView = screen;
        Server()->MessageSend(UpsightManager::kMsgScreenEntered, reinterpret_cast<void*>(value));
    }
    // The bridge's answer: the content closed.
    void Close() { Manager()->OnContentClosed(); }

    std::unique_ptr<TestSupport::PlayerDataScope> mData;
    TestSupport::FakeSceneViews mScenes;
    RecordingUpsightImpl mService;
    RecordingScreens mScreens;
    HeardMessages mHeard;
    bool mOnline = true;
    int32_t mLevelIndex = 0;
};

// Four entries to the same lobby give four different placements as the player's state changes
// between them.
TEST_F(MarketingFixture, TheMainLobbyAsksForTheLaunchPlacementOnceThenForTheLobbysOwn) {
    Enter("CoverFlow");
    Close();
    Enter("CoverFlow");
    Close();
    Store()->SetInt(u"PlayerData.Coins", 0);
    Enter("CoverFlow");
    Close();
    // The coins are put back so that the last entry has the spins alone as its shortage; the coins
    // placement can't answer for it.
    Store()->SetInt(u"PlayerData.Coins", 500);
    Store()->SetInt(u"PlayerData.Spins", 0);
    Enter("CoverFlow");
    EXPECT_EQ(mService.mCalls,
              (std::vector<std::string>{"game_launch", "enter_mainlobby", "coins_depleted_mainlobby", "spins_depleted_main_lobby"}));
    // The lobby's placements come without the content-shown message.
    EXPECT_EQ(mHeard.Count(342), 0);
    // Four contents were requested and three closed, as the last one is left up.
    EXPECT_EQ(mHeard.Count(343), 3);
}

// A switch set to true takes its placement away, and the lobby moves on to the next one it has
// instead of staying silent.
TEST_F(MarketingFixture, KillSwitchesTakeOnePlacementOrTheLobbysStepsAway) {
    SetContainer(u"Killswitches", R"({"EnableUpsight": true, "UpsightKillSwitches": {"game_launch": true,
        "coins_depleted_main_lobby": true}})");
    // Without this shortage the coins step would not come up at all, and its switch would prove
    // nothing. The step goes by the key "coins_depleted_main_lobby", while the placement it asks
    // for is spelled "coins_depleted_mainlobby".
    Store()->SetInt(u"PlayerData.Coins", 0);
    Enter("CoverFlow");
    // The launch is spent though killed, and the coins step is skipped by its own switch.
    Close();
    Enter("CoverFlow");
    EXPECT_EQ(mService.mCalls, (std::vector<std::string>{"enter_mainlobby", "enter_mainlobby"}));
}

// Each row breaks one condition, enters a screen that would otherwise ask for "enter_tournaments",
// and then restores everything, so that no row can pass on the strength of the one before it.
TEST_F(MarketingFixture, EveryGateHoldsBackARequest) {
    struct Row {
        const char* mName;
        // The lambdas capture nothing, which lets them be stored as plain function pointers; the
        // fixture reaches them as the argument.
        void (*mBreak)(MarketingFixture&);
    };
    const Row rows[] = {
        {"the master switch off", [](MarketingFixture&) { SetContainer(u"Killswitches", "{}"); }},
        {"below the level", [](MarketingFixture& f) {
             SetContainer(u"CoreMechanicsCoefficients", "{\"UpsightUnlockLevel\": " + std::to_string(f.mLevelIndex + 2) + "}");
         }},
        {"under 13", [](MarketingFixture&) { Store()->SetInt(u"PlayerData.Age", 12); }},
        {"offline", [](MarketingFixture& f) { f.mOnline = false; }},
        {"a popup open", [](MarketingFixture& f) { f.mScreens.mPopupOpen = true; }},
        {"an ad on screen", [](MarketingFixture&) { Server()->MessageSend(UpsightManager::kMsgAdVisibility, reinterpret_cast<void*>(1)); }},
        {"a social dialog open", [](MarketingFixture&) { Server()->MessageSend(UpsightManager::kMsgSocialDialogOpened, nullptr); }},
        {"content already up", [](MarketingFixture&) { Manager()->ShowPlacement("enter_battles", true); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        row.mBreak(*this);
        // The list is emptied after the break because the last row makes a request of its own, and
        // that one must not be mistaken for an answer to the screen.
        mService.mCalls.clear();
        Enter("Palo_Scene_Tournaments");
        EXPECT_TRUE(mService.mCalls.empty() || mService.mCalls == std::vector<std::string>{"enter_battles"});
        EXPECT_EQ(std::count(mService.mCalls.begin(), mService.mCalls.end(), "enter_tournaments"), 0);
        // Back to a player every gate lets through.
        UpsightManager::DestroyInstance();
        SetContainer(u"Killswitches", R"({"EnableUpsight": true})");
        SetContainer(u"CoreMechanicsCoefficients", "{\"UpsightUnlockLevel\": " + std::to_string(mLevelIndex + 1) + "}");
        Store()->SetInt(u"PlayerData.Age", 13);
        mOnline = true;
        mScreens.mPopupOpen = false;
        // The instance was destroyed above, so this call makes a new one, and without Init() the
        // next row would pass merely because nothing listens for the screen.
        Manager()->Init();
    }
    // With every condition restored the same screen must ask again; a manager that never asked for
    // anything would satisfy all the rows above.
    mService.mCalls.clear();
    Enter("Palo_Scene_Tournaments");
    EXPECT_EQ(mService.mCalls, (std::vector<std::string>{"enter_tournaments"}));
    // One message is from the "enter_battles" content in the last row and one from the final
    // request. The refused requests sent none.
    EXPECT_EQ(mHeard.Count(342), 2);
}

// The first two rows differ just in the day's count: at 1 the single player screen asks for
// "upsight_for_x_games", at 2 for its own placement. The gold rush, bonus board and battles lobby
// rows keep their own placement even at 1.
TEST_F(MarketingFixture, EndOfGameScreensAskForTheirPlacementsAndTheDaysSpecialGameFirst) {
    struct Row {
        const char* mScreen;
        intptr_t mValue;
        int32_t mGamesToday;
        const char* mPlacement;
    };
    const Row rows[] = {
        {"WrapScreenSingleplayer", 0, 1, "upsight_for_x_games"}, {"WrapScreenSingleplayer", 0, 2, "end_of_single_player"},
        {"WrapScreenBattles", 1, 2, "end_of_battle_win"},        {"WrapScreenBattles", 0, 2, "end_of_battle"},
        {"WrapScreenTournaments", 0, 2, "end_of_tournament"},    {"WrapScreenDailyChallenge", 2, 2, "end_of_dc2"},
        {"WrapScreenGoldRush", 0, 1, "end_of_goldrush"},         {"BonusFervoBoard", 0, 1, "reward_claim_spinboard"},
        {"PaloSceneBattlesLobby", 0, 1, "enter_battles"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mScreen) + " " + std::to_string(row.mGamesToday));
        // The count is written straight to the store, so a row needs no games to be played or
        // clock to be moved.
        Store()->SetInt(u"DeviceSettings.NumberOfGamesPlayedCurrentDate", row.mGamesToday);
        mService.mCalls.clear();
        Enter(row.mScreen, row.mValue);
        EXPECT_EQ(mService.mCalls, (std::vector<std::string>{row.mPlacement}));
        Close();
    }
    // One per row: unlike the main lobby, these nine screens send the content-shown message.
    EXPECT_EQ(mHeard.Count(342), 9);
}

// The steps share one store and run in order, so each count builds on the one before it.
TEST_F(MarketingFixture, GamesAreCountedInARollingDayFromTheFirstGame) {
    struct Step {
        int32_t mMode;
        int64_t mSecondsLater;
        int32_t mCount;
    };
    const int64_t start = mData->mClock.mUnixSeconds;
    // The first game gives 1. Mode 5 ten seconds later is not counted. At 86399 seconds the day
    // still runs, giving 2; at 86400 it is over and the count restarts at 1. The last step sets
    // the clock back an hour, which does not start another day, so the count goes to 2.
    const Step steps[] = {{0, 0, 1}, {5, 10, 1}, {1, 86399, 2}, {0, 86400, 1}, {0, 86400 - 3600, 2}};
    for (const Step& step : steps) {
        mData->mClock.mUnixSeconds = start + step.mSecondsLater;
        Manager()->CountGameForPlacement(step.mMode);
        // No step expects 0, so a count missing from the store fails the comparison.
        int32_t count = 0;
        Store()->TryGetIntTruncating("DeviceSettings.NumberOfGamesPlayedCurrentDate", count);
        EXPECT_EQ(count, step.mCount) << step.mSecondsLater;
    }
}

// The saved first game of the day is a moment from a file: one the time rule refuses starts a new
// day's count, whatever the clock says.
TEST_F(MarketingFixture, AFirstGameMomentTheTimeRuleRefusesStartsANewDay) {
    const int64_t now = mData->mClock.mUnixSeconds;
    // The two large moments lie in the future: now minus saved is negative, so it is under a day,
    // and a plain difference would carry the count on from 5 to 6. With INT64_MIN the same
    // subtraction would overflow, so a moment has to be checked before any arithmetic.
    for (const int64_t saved : {INT64_MIN, INT64_C(-1), INT64_C(253402300800), INT64_MAX}) {
        Store()->SetInt64(u"DeviceSettings.FirstGameCompletionTime", saved);
        Store()->SetInt(u"DeviceSettings.NumberOfGamesPlayedCurrentDate", 5);
        Manager()->CountGameForPlacement(0);
        int32_t count = 0;
        Store()->TryGetIntTruncating("DeviceSettings.NumberOfGamesPlayedCurrentDate", count);
        // The game being counted is the first of the new day, so the old 5 gives way to 1, not 0.
        EXPECT_EQ(count, 1) << saved;
        int64_t first = 0;
        Store()->TryGetInt64(u"DeviceSettings.FirstGameCompletionTime", first);
        // The refused moment is overwritten with the present one, so the next game is measured
        // from a valid start.
        EXPECT_EQ(first, now) << saved;
    }
}

// While the premium board runs, the lobby asks for its spins' placement once its reset is within
// the first note's lead: both moments pass the time rule first, and one it refuses asks for none.
TEST_F(MarketingFixture, ThePremiumBoardsPlacementIsReckonedOnlyFromMomentsTheTimeRulePasses) {
    mScreens.mPremiumBoardRunning = true;
    // The reset time and the lead are both in milliseconds, while the clock counts seconds.
    const int64_t nowMs = mData->mClock.mUnixSeconds * 1000;
    const struct {
        int64_t mReset;
        int64_t mLead;
        bool mAsked;
    } rows[] = {
        {nowMs + 1000, 3600000, true},
        {nowMs + 7200000, 3600000, false},
        {INT64_MIN, 3600000, false},
        {INT64_C(-9223372036854775807), 3600000, false},
        {nowMs + 7200000, INT64_MAX, false},
        {nowMs + 1000, -1, false},
        {INT64_MAX, 3600000, false},
    };
    for (const auto& row : rows) {
        // The lead is read from the first entry of the board's push notes, so changing that note's
        // time also moves the moment the placement starts to be asked for.
        SetContainer(u"LocalPushNotes", (R"({"PremiumBoard": {"pushNotes": [{"time": )" + std::to_string(row.mLead) + "}]}}").c_str());
        Store()->SetInt64(u"PlayerData.NextBoardResetTime", row.mReset);
        mService.mCalls.clear();
        Enter("CoverFlow");
        // A lobby that passes over the premium board still asks for another placement. An empty
        // list would mean that the request was held back altogether, and front() on it would be
        // undefined.
        ASSERT_FALSE(mService.mCalls.empty()) << row.mReset << " " << row.mLead;
        EXPECT_EQ(mService.mCalls.front() == "premium_board_spins", row.mAsked) << row.mReset << " " << row.mLead;
        // Content left up would hold back the next row's request.
        Close();
    }
}

TEST_F(MarketingFixture, LeavingTheStoreWithoutAPurchaseAsksForItsPlacement) {
    Server()->MessageSend(UpsightManager::kMsgStoreClosed, nullptr);
    // Without this the first content would still be up and would by itself keep the second exit
    // silent, hiding the effect of the purchase.
    Close();
    // The message carries no purchase data, yet the service is told of one item with an empty id.
    // The purchase also keeps the store exit that follows from asking for its placement.
    Server()->MessageSend(UpsightManager::kMsgPurchaseSucceeded, nullptr);
    Server()->MessageSend(UpsightManager::kMsgStoreClosed, nullptr);
    EXPECT_EQ(mService.mCalls, (std::vector<std::string>{"ige_store_exit_no_purchase", "bought  x1"}));
}

TEST_F(MarketingFixture, TheResumePlacementFollowsWhatWasOnScreenAtTheBackground) {
    // A screen name with no placement leaves the service untouched, so whatever is recorded later
    // comes from the resume.
    Enter("PaloSceneMiniMenuUnknown");
    mScreens.mPopupOpen = true;
    Server()->MessageSend(UpsightManager::kMsgEnteredBackground, nullptr);
    Server()->MessageSend(UpsightManager::kMsgWillEnterForeground, nullptr);
    // This covers both the screen entry and a resume with a popup open.
    EXPECT_TRUE(mService.mCalls.empty());
    mScreens.mPopupOpen = false;
    // The background message is sent again because what was on screen is noted at that moment; the
    // earlier note was taken with the popup open.
    Server()->MessageSend(UpsightManager::kMsgEnteredBackground, nullptr);
    Server()->MessageSend(UpsightManager::kMsgWillEnterForeground, nullptr);
    EXPECT_EQ(mService.mCalls, (std::vector<std::string>{"game_resume"}));
}

// ---- The bridge -----------------------------------------------------------------------------------

TEST(VududaDezorPlayHaven, ProductNumbersAndPreloadSlots) {
    struct Product {
        const char* mId;
        int32_t mNumber;
    };
    // Zero means that no number could be read: the prefix alone, an empty id, a negative number
    // and one too large for 32 bits all give it. The prefix may be repeated or absent, as the
    // results 3 and 12 show.
    for (const Product& row : {Product{"com.zazi.mtx.12", 12}, Product{"com.zazi.mtx.7", 7}, Product{"com.zazi.mtx.", 0},
                               Product{"com.zazi.mtx.com.zazi.mtx.3", 3}, Product{"com.zazi.mtx.-4", 0},
                               Product{"com.zazi.mtx.99999999999", 0}, Product{"", 0}, Product{"12", 12}})
        EXPECT_EQ(VududaDezorPlayHaven::ProductNumberOf(row.mId), row.mNumber) << row.mId;
    struct Slot {
        const char* mPlacement;
        int32_t mSlot;
    };
    // Slot 0 means the placement is not preloaded. Names are matched with their case, so
    // "Game_Launch" has no slot while "game_launch" has slot 1.
    for (const Slot& row : {Slot{"game_launch", 1}, Slot{"game_resume", 2}, Slot{"end_of_dc3", 11},
                            Slot{"top_singleplayer_leaderboard", 14}, Slot{"end_of_dc2", 0}, Slot{"premium_board_spins", 0},
                            Slot{"Game_Launch", 0}})
        EXPECT_EQ(VududaDezorPlayHaven::getPreLoadEnumForString(row.mPlacement), row.mSlot) << row.mPlacement;
}

TEST_F(MarketingFixture, WithoutAMarketingServiceARequestEndsAtOnceAndTheNextMayFollow) {
    // The recording double never answers, so it is taken out here to let the request reach the end
    // it has without a working service.
    Zazi::RivoriApp::UpsightImplHolder::Set(nullptr);
    Manager()->ShowPlacement("enter_battles", true);
    // Close() is not called: the request ended by itself. A flag left standing would hold back
    // every later placement.
    EXPECT_FALSE(Manager()->IsContentShowing());
    EXPECT_EQ(mHeard.Count(342), 1);
    // The shown and closed messages come as a pair even when nothing appeared, so a listener that
    // acts on the first also gets the second.
    EXPECT_EQ(mHeard.Count(343), 1);
}

TEST_F(MarketingFixture, APurchaseAskedForByTheContentGoesToTheStoreByItsNumber) {
    VududaDezorPlayHaven bridge;
    // No product is known here: the store's purchase flow ends at once; nothing is bought.
    bridge.OnPurchaseRequested("com.zazi.mtx.12");
    EXPECT_FALSE(Manager()->IsContentShowing());
}

// ---- Rewards --------------------------------------------------------------------------------------

TEST_F(MarketingFixture, AnUnlockedRewardGrantsItsPrizesAndListsThemInThePopup) {
    SetContainer(u"ShopItems", R"({"products": [
        {"name": "other", "prizes": [{"type": "coins", "reward": 1}]},
        {"name": "welcome", "helpTitle": "TITLE", "helpDescription": "INFO", "prizes": [
            {"type": "coins", "reward": 100, "rewardBonus": 50},
            {"type": "spins", "reward": 3},
            {"type": "mystery", "reward": 9},
            {"type": "coins", "reward": -400}]}]})");
    // The balances are read before the reward so that the checks measure the gain and do not
    // depend on the fixture's starting amounts.
    const int32_t coins = Player()->GetPlayerDataInt(u"Coins");
    const int32_t spins = Player()->GetSpins();
    Manager()->OnRewardUnlocked("welcome");
    // The first prize is reward plus bonus, 100 + 50 = 150. The last one, -400, must leave that
    // gain whole.
    EXPECT_EQ(Player()->GetPlayerDataInt(u"Coins"), coins + 150);
    EXPECT_EQ(Player()->GetSpins(), spins + 3);
    ASSERT_EQ(mScreens.mRewards.size(), 1u);
    const MarketingRewardItems& items = mScreens.mRewards[0];
    // The popup gets one item per prize in the order of the data. The unknown type is not dropped;
    // it stays in third place with no kind, so the later positions do not shift.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].mKind, MarketingRewardItem::kKindCoins);
    EXPECT_EQ(items[0].mAmount, 150);
    EXPECT_EQ(items[1].mKind, MarketingRewardItem::kKindSpins);
    EXPECT_EQ(items[1].mAmount, 3);
    EXPECT_EQ(items[2].mKind, MarketingRewardItem::kKindNone);
    // A negative amount from the data takes nothing away.
    EXPECT_EQ(items[3].mAmount, 0);
    EXPECT_EQ(std::string(items[0].mTitle.c_str()), "TITLE");
    // An unknown reward grants nothing and opens nothing.
    Manager()->OnRewardUnlocked("nobody");
    // The popup was not opened a second time, and the manager's own list no longer holds the items
    // of "welcome".
    EXPECT_EQ(mScreens.mRewards.size(), 1u);
    EXPECT_TRUE(Manager()->GetRewardItems().empty());
}

TEST_F(MarketingFixture, AnEnergyRechargeFillsTheBarThenAdds) {
    SetContainer(u"ShopItems", R"({"products": [{"name": "refill", "prizes": [{"type": "energyRecharge", "reward": 2}]}]})");
    Store()->SetInt(u"PlayerData.Energy", 3);
    Store()->SetInt(u"PlayerData.EnergyMax", 10);
    Manager()->OnRewardUnlocked("refill");
    ASSERT_EQ(mScreens.mRewards.size(), 1u);
    // The room in the bar is 10 - 3 = 7, and the reward of 2 comes on top, so the popup shows 9.
    EXPECT_EQ(mScreens.mRewards[0][0].mAmount, 9);
    EXPECT_EQ(mScreens.mRewards[0][0].mKind, MarketingRewardItem::kKindEnergy);
}

TEST_F(MarketingFixture, ARewardPassesTheAmountRuleAndARefillAboveCapacityTakesNothing) {
    // The low 32 bits of 4294967396 are 100. A bonus never pays over a negative reward, nor
    // beside one past its kind's ceiling: each part is a gain of its own.
    SetContainer(u"ShopItems", R"({"products": [{"name": "wide", "prizes": [{"type": "coins", "reward": 4294967396},
        {"type": "coins", "reward": 2147483647}, {"type": "spins", "reward": 100000}, {"type": "coins", "reward": 7},
        {"type": "coins", "reward": -5000, "rewardBonus": 6000}, {"type": "coins", "reward": 6000, "rewardBonus": -5000},
        {"type": "coins", "reward": 100, "rewardBonus": 9223372036854775807}]},
        {"name": "refill", "prizes": [{"type": "energyRecharge", "reward": 2}]}]})");
    const int32_t coins = Player()->GetPlayerDataInt(u"Coins");
    const int32_t spins = Player()->GetSpins();
    Manager()->OnRewardUnlocked("wide");
    // Seven is the single prize that passes. If sums were taken first, -5000 + 6000 would pay 1000
    // and 6000 - 5000 likewise, and 100 plus the largest 64-bit number would overflow. One refused
    // part refuses its whole prize.
    EXPECT_EQ(Player()->GetPlayerDataInt(u"Coins"), coins + 7);
    EXPECT_EQ(Player()->GetSpins(), spins);
    Store()->SetInt(u"PlayerData.Energy", 30);
    Store()->SetInt(u"PlayerData.EnergyMax", 10);
    Manager()->OnRewardUnlocked("refill");
    ASSERT_EQ(mScreens.mRewards.size(), 2u);
    // The room would be 10 - 30 = -20, and adding 2 would give -18. It counts as zero instead,
    // which leaves the 2.
    EXPECT_EQ(mScreens.mRewards[1][0].mAmount, 2) << "no room to fill: the amount alone";
    EXPECT_EQ(Player()->GetPlayerDataEnergy(), 30) << "a refill never takes energy";
}

// ---- Links ----------------------------------------------------------------------------------------

TEST(MarketingLink, OnlyTheGamesOwnTargetsAreRead) {
    struct Row {
        const char* mUrl;
        MarketingLink::Kind mKind;
    };
    // The scheme and the "upsight" part are matched with their case, the target after them without
    // it. A target must also match to its end: a trailing slash on a section or "/x" after a lobby
    // gives kNone, whereas "prizelogic/" accepts anything behind it.
    const Row rows[] = {
        {"VududaDezorApp://upsight/store/coins", MarketingLink::kStoreCoins},
        {"VududaDezorApp://upsight/store/SPINS", MarketingLink::kStoreSpins},
        {"VududaDezorApp://upsight/store/Combos", MarketingLink::kStoreCombos},
        {"VududaDezorApp://upsight/store/spins/", MarketingLink::kNone},
        {"VududaDezorApp://upsight/store/gems", MarketingLink::kNone},
        {"vududadezorapp://upsight/store/coins", MarketingLink::kNone},
        {"VududaDezorApp://Upsight/store/coins", MarketingLink::kNone},
        {"VududaDezorApp://upsight/prizelogic/", MarketingLink::kPrizeLogic},
        {"VududaDezorApp://upsight/prizelogic/anything", MarketingLink::kPrizeLogic},
        {"VududaDezorApp://upsight/BATTLESLOBBY", MarketingLink::kBattlesLobby},
        {"VududaDezorApp://upsight/tournamentsLobby", MarketingLink::kTournamentsLobby},
        {"VududaDezorApp://upsight/bonusFervoBoard", MarketingLink::kBonusBoard},
        {"VududaDezorApp://upsight/battlesLobby/x", MarketingLink::kNone},
        {"VududaDezorApp://other/battlesLobby", MarketingLink::kNone},
        {"https://upsight/store/coins", MarketingLink::kNone},
        {"", MarketingLink::kNone},
    };
    for (const Row& row : rows) EXPECT_EQ(MarketingLink::Read(row.mUrl), row.mKind) << row.mUrl;
    // A missing address is read as no link, so callers need not check for null first.
    EXPECT_EQ(MarketingLink::Read(nullptr), MarketingLink::kNone);
}

TEST_F(MarketingFixture, StoreLinksOpenTheStoreOnTheirSection) {
    struct Row {
        const char* mUrl;
        intptr_t mSection;
    };
    for (const Row& row : {Row{"VududaDezorApp://upsight/store/coins", 0}, Row{"VududaDezorApp://upsight/store/SPINS", 2},
                           Row{"VududaDezorApp://upsight/store/combos", 5}}) {
        // Both records are emptied so that index 0 below belongs to this link.
        mHeard.mHeard.clear();
        mScenes.mShown.clear();
        Manager()->HandleOpenUrl(row.mUrl);
        // The section travels in message 960 and the store view is opened separately, so both are
        // checked: 0 for coins, 2 for spins, 5 for combos.
        ASSERT_EQ(mHeard.Count(960), 1) << row.mUrl;
        EXPECT_EQ(mHeard.mHeard[0].second, row.mSection) << row.mUrl;
        ASSERT_EQ(mScenes.mShown.size(), 1u);
        EXPECT_EQ(mScenes.mShown[0].first, "ShopView");
    }
    Manager()->HandleOpenUrl("VududaDezorApp://upsight/store/spins/");
    // The count is still the 1 left by the last row, so the refused link sent nothing.
    EXPECT_EQ(mHeard.Count(960), 1);
}

// The unlocks add up from row to row, so the second and third rows also show that holding another
// lobby's unlock does not open this one.
TEST_F(MarketingFixture, LobbyLinksLeadOnlyToUnlockedLobbies) {
    struct Row {
        const char* mUrl;
        int32_t mUnlock;
        const char* mScene;
    };
    const Row rows[] = {{"VududaDezorApp://upsight/battlesLobby", 1123, "PaloSceneBattlesLobby"},
                        {"VududaDezorApp://upsight/TOURNAMENTSLOBBY", 1110, "Palo_Scene_Tournaments"},
                        {"VududaDezorApp://upsight/bonusFervoBoard", 1155, "BonusFervoBoard"}};
    for (const Row& row : rows) {
        mScreens.mScenes.clear();
        // The link is tried before the unlock and again after it, so the same address gives first
        // no scene and then exactly one.
        Manager()->HandleOpenUrl(row.mUrl);
        EXPECT_TRUE(mScreens.mScenes.empty()) << row.mUrl;
        Player()->AddUnlock(row.mUnlock);
        Manager()->HandleOpenUrl(row.mUrl);
        EXPECT_EQ(mScreens.mScenes, (std::vector<std::string>{row.mScene})) << row.mUrl;
    }
}

TEST_F(MarketingFixture, ThePrizePageOpensOnlyAsAnHttpsAddressOfAnAllowedHost) {
    TestSupport::RecordingUrlOpener opener;
    SetContainer(u"ServerLocations", R"({"AllowedLinkHosts": ["prizes.vududa.example"]})");
    kelvstl::string id;
    // The player's id, or "0" when it is empty, is encoded the way the link is expected to carry
    // it; the result is joined to the end of the page address.
    Zazi::RivoriApp::Base64Encode(id, Player()->GetRivoriId().empty() ? kelvstl::string("0") : Player()->GetRivoriId());
    struct Row {
        const char* mPage;
        bool mOpened;
    };
    // The rows differ from the first in one respect each: the scheme, the host, a host that merely
    // begins with the allowed name, and no page at all. The host has to match as a whole.
    const Row rows[] = {{"https://prizes.vududa.example/claim?id=", true},
                        {"http://prizes.vududa.example/claim?id=", false},
                        {"https://elsewhere.example/claim?id=", false},
                        {"https://prizes.vududa.example.evil/?id=", false},
                        {"", false}};
    for (const Row& row : rows) {
        opener.mOpened.clear();
        SetContainer(u"GameDesignerCoefficients", std::string("{\"PrizeLogicURL\": \"") + row.mPage + "\"}");
        Manager()->HandleOpenUrl("VududaDezorApp://upsight/prizelogic/");
        if (row.mOpened) {
            EXPECT_EQ(opener.mOpened, (std::vector<std::string>{std::string(row.mPage) + id.c_str()}));
        } else {
            EXPECT_TRUE(opener.mOpened.empty()) << row.mPage;
        }
    }
}

// What the bridge asks of its provider.
class CountingProvider : public Zazi::RivoriApp::IMarketingContentProvider {
public:
    void Open(VududaDezorPlayHaven&) override { ++mOpens; }
    void Send(VududaDezorPlayHaven&, const Zazi::RivoriApp::MarketingContentRequest&) override {}
    void Preload(VududaDezorPlayHaven&, const Zazi::RivoriApp::MarketingContentRequest& request) override {
        mPreloads.push_back(request.mPlacement);
    }
    void CancelAll(VududaDezorPlayHaven&) override {}
    void SetOptOut(bool) override {}
    void TrackPurchase(const std::string&, int32_t, int32_t, const std::string&) override {}
    int mOpens = 0;
    std::vector<std::string> mPreloads;
};

// The credentials in the environment for the scope of a case, as the game reads them.
class ScopedCredentials {
public:
    ScopedCredentials(const char* token, const char* secret) {
        Put("VUDUDA_MARKETING_TOKEN", token);
        Put("VUDUDA_MARKETING_SECRET", secret);
    }
    ~ScopedCredentials() {
        unsetenv("VUDUDA_MARKETING_TOKEN");
        unsetenv("VUDUDA_MARKETING_SECRET");
    }

private:
    static void Put(const char* name, const char* value) {
        // Null removes the variable and an empty string sets it to nothing, which lets a case tell
        // a missing credential from an empty one.
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
};

TEST(VududaDezorPlayHaven, AStartOrResumeOpensTheServiceOnlyWithBothCredentialsAndForgetsThePreloads) {
    struct Case {
        const char* mToken;
        const char* mSecret;
        bool mOpens;
    };
    // An empty secret counts as missing, just like an unset one.
    for (const Case& c : {Case{"token", "secret", true}, Case{"token", "", false}, Case{nullptr, "secret", false},
                          Case{nullptr, nullptr, false}}) {
        // A std::string can't be built from null, so a dash stands in for a missing value in the
        // trace.
        SCOPED_TRACE(std::string(c.mToken ? c.mToken : "-") + "/" + (c.mSecret ? c.mSecret : "-"));
        ScopedCredentials credentials(c.mToken, c.mSecret);
        // The provider is declared before the bridge that points to it, so it is destroyed after
        // it.
        CountingProvider provider;
        VududaDezorPlayHaven bridge;
        bridge.SetProvider(&provider);
        bridge.PHStartedOrResumed();
        EXPECT_EQ(bridge.HasCredentials(), c.mOpens);
        EXPECT_EQ(provider.mOpens, c.mOpens ? 1 : 0);
    }

    ScopedCredentials credentials("token", "secret");
    CountingProvider provider;
    VududaDezorPlayHaven bridge;
    bridge.SetProvider(&provider);
    bridge.PHStartedOrResumed();
    bridge.PHPreloadContent("game_launch");
    bridge.PHPreloadContent("game_launch");
    // The provider has not answered, so the slot counts as filled from the moment of asking; that
    // is what keeps the second call from reaching the provider.
    EXPECT_TRUE(bridge.IsSlotFilled(1));
    EXPECT_EQ(provider.mPreloads, std::vector<std::string>{"game_launch"}) << "a filled slot is not asked for again";
    // The second start opens the service again and empties the slots. If they stayed filled, the
    // preload below would be skipped although the reopened service has nothing ready.
    bridge.PHStartedOrResumed();
    EXPECT_FALSE(bridge.IsSlotFilled(1)) << "a resumed service holds none of the earlier preloads";
    bridge.PHPreloadContent("game_launch");
    EXPECT_EQ(provider.mPreloads, (std::vector<std::string>{"game_launch", "game_launch"}));
    EXPECT_EQ(provider.mOpens, 2);
}

TEST_F(MarketingFixture, TheApplicationLeavingAndComingBackTellsTheService) {
    Zazi::Ads::UIApplicationDelegateHook::Create();
    Zazi::Ads::UIApplicationDelegateHook* hook = Zazi::Ads::UIApplicationDelegateHook::Get();
    ASSERT_NE(hook, nullptr);
    // Anything recorded while the hook was being created is dropped, so the list holds just the
    // two calls below, in order.
    mService.mCalls.clear();
    hook->WillResignActive();
    hook->DidBecomeActive();
    EXPECT_EQ(mService.mCalls, (std::vector<std::string>{"resigned", "started"}));
    // The bridge's own service, without credentials in the environment, is not opened: nothing
    // to see but that the calls reach it.
    Zazi::RivoriApp::UpsightImplHolder::Set(nullptr);
    hook->WillResignActive();
    hook->DidBecomeActive();
    // The hook is a single shared instance that the fixture does not know of, so the test that
    // creates it also removes it.
    Zazi::Ads::UIApplicationDelegateHook::Destroy();
}

} // namespace
