// Every event of the telemetry coordinator as it leaves for the social platform's tracking: the
// moment of the game that sends it, its id and its ten (type, text) pairs; and the gate that the
// telemetry kill switch and the player's usage-sharing choice close for all of them.
#include "../../profile/PlayerRecordFixture.h"
#include "game/core/GameSession.h"
#include "profile/player/GoalRecords.h"
#include "server/StoreCallbacks.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "support/TelemetrySink.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::CurrencyItem;
using Zazi::RivoriApp::DailyChallenge;
using Zazi::RivoriApp::DailyChallengeGoal;
using Zazi::RivoriApp::DailyChallengeReward;
using Zazi::RivoriApp::DailyChallengeStatus;
using Zazi::RivoriApp::RivoriTelemetryCoordinator;
using Zazi::RivoriApp::UserProfile;
using Pairs = std::vector<std::string>;

// Player P1 at level 7 who has spent 250.
const std::string L = "21:007";
const std::string S = "15:250";
const std::string ID = "15:P1";
const std::string E = "0:";

std::string Describe(const Zazi::RivoriApp::TelemetryPair& pair) {
    return std::to_string(pair.mType) + ":" + pair.mText.c_str();
}

Pairs DescribeAll(const SentTelemetryEvent& event) {
    Pairs pairs;
    for (const auto& pair : event.mPairs) pairs.push_back(Describe(pair));
    return pairs;
}

class TelemetryEventsTest : public PlayerRecordTesting::PlayerRecordFixture {
protected:
    void SetUp() override {
        PlayerRecordFixture::SetUp();
        mProfile->SetRivoriId("P1", 0);
        mProfile->SetLevelIndex(6);
        mProfile->SetPlayerDataInt(u"SpenderData.AmtSpent", 250);
        mProfile->SetPlayerDataInt(u"Trophies", 7);
        mProfile->SetSpins(2);
        mProfile->SetGoldRushGames(1);
        // The coordinator takes over the record's telemetry link from the fixture's double.
        mTelemetry = RivoriTelemetryCoordinator::GetInstance();
        RivoriTelemetryCoordinator::SetEventSink(&mSink);
    }
    void TearDown() override {
        RivoriTelemetryCoordinator::SetEventSink(nullptr);
        RivoriTelemetryCoordinator::DestroyInstance();
        PlayerRecordFixture::TearDown();
    }
    // The one event the call sent.
    SentTelemetryEvent Only() {
        EXPECT_EQ(mSink.mEvents.size(), 1u);
        return mSink.mEvents.empty() ? SentTelemetryEvent{} : mSink.mEvents.back();
    }
    static std::string Mode() {
        const auto* session = UserProfile::GetInstance()->GetGameSession();
        return "15:" + std::string(RivoriTelemetryCoordinator::GameModeName(session ? session->GetGameMode() : -1).c_str());
    }

    RecordingTelemetrySink mSink;
    RivoriTelemetryCoordinator* mTelemetry = nullptr;
};

struct EventRow {
    const char* mMoment;
    std::function<void(RivoriTelemetryCoordinator&)> mSend;
    int32_t mId;
    Pairs mPairs;
};

// The whole catalogue: who sends each event, and what leaves.
std::vector<EventRow> Catalogue(const std::string& mode) {
    const std::string sixty(60, 'x');
    return {
        {"the launch step's session event", [](auto& t) { t.SendSessionEvent("Launch"); }, 3690,
         {"15:", "15:Launch", E, E, E, E, E, E, E, ID}},
        {"the application's shutdown", [](auto& t) { t.LogEvent20000(); }, 20000, {E, E, E, L, E, E, E, E, E, ID}},
        {"the rewarded video opening its offer wall", [](auto& t) { t.LogEvent40026(); }, 40026,
         {E, E, E, L, E, E, E, E, E, ID}},
        {"a failed game-server post", [](auto& t) { t.LogEvent90000("-7", "AppEngine Sweeper"); }, 90000,
         {"15:-7", "15:AppEngine Sweeper", E, L, E, E, E, E, E, ID}},
        {"a game-server post in flight 1999 ms", [](auto& t) { t.LogEvent90000Prefixed(1999, "P1", 200); }, 90000,
         {"7:1", "15:gae:P1:200", E, L, E, E, E, E, E, ID}},
        {"a page of no friends", [](auto& t) { t.LogEvent2010(0); }, 2010, {"14:0", E, E, L, E, E, E, E, E, ID}},
        {"the power-up information popup opening", [](auto& t) { t.LogEvent2011(nullptr, "Open"); }, 2011,
         {"15:", "15:", "15:Open", L, E, E, S, E, E, ID}},
        {"a finisher declined in a battle", [](auto& t) { t.LogFinisherUse(nullptr, 0, "Battle", 0); }, 2012,
         {"15:", "15:D-Battle", E, L, E, E, E, E, E, ID}},
        {"a multiple finisher accepted in a single-player game", [](auto& t) { t.LogFinisherUse(nullptr, 1, "SP", 1); },
         2012, {"15:MF-", "15:Accept", E, L, E, E, E, E, E, ID}},
        {"a multiple finisher declined", [](auto& t) { t.LogFinisherUse(nullptr, 0, "SP", 1); }, 2012,
         {"15:Multiple Finisher", "15:Decline", E, L, E, E, E, E, E, ID}},
        {"the pause menu's marathon help", [](auto& t) { t.LogPauseMenuItem(6); }, 2013,
         {"15:eExtraHelpMarathon", E, E, L, E, E, E, E, E, ID}},
        {"the play console starting a game", [](auto& t) { t.LogEvent3593(0, {}, {7, 12}, -1, "Y"); }, 3593,
         {"15:Single Player", "15:-", "15:0", L, "15:07,12", "15:2", S, "15:-", "15:Y", E}},
        {"a rewarded video paying out", [](auto& t) { t.LogEvent3659("SuperSonic", "Coins", 5, 100); }, 3659,
         {"15:SuperSonic", "15:Coins", "14:5", L, "15:100", E, S, E, E, ID}},
        {"a tournament game starting", [](auto& t) { t.LogEvent2014(3, 1, 0, "", "Cup"); }, 2014,
         {"15:Tournament", "15:NewTournament", "15:NewGame", L, "15:", "15:Cup", S, E, E, ID}},
        {"a battle starting", [](auto& t) { t.LogEvent2966("k", "Ranked Battle", "Initiate Battle", 12); }, 2966,
         {"15:k", "15:Ranked Battle", "15:12", L, "15:Initiate Battle", E, S, E, E, ID}},
        {"a gold-rush game ending", [](auto& t) { t.LogEvent2019(5, {1, 2, 3, 4, 5}, true, 9); }, 2019,
         {"15:Gold Rush", "15:1", "15:2", L, "15:3", "15:4", S, "15:5", "15:YES", "15:9"}},
        {"a game ending without the golden-mino chain", [](auto& t) { t.LogEvent2019(0, {0, 0, 0, 0, 0}, false, 0); },
         2019, {"15:Single Player", "15:0", "15:0", L, "15:0", "15:0", S, "15:0", "15:", "15:0"}},
        {"a game's controls at its end", [](auto& t) { t.LogEvent2020({1, 2, 3, 4, 5}, 61999, "Swipe"); }, 2020,
         {"15:1", "15:2", mode, L, "15:3", "15:4", S, "15:5", "15:61", "15:Swipe"}},
        {"a game's scores at its end", [](auto& t) { t.LogEvent2021({1, 2, 3, 4, 5, 6}); }, 2021,
         {"15:1", "15:2", mode, L, "15:3", "15:4", S, "15:6", "15:5", ID}},
        {"a game's summary at its end",
         [](auto& t) { t.LogEvent2016(61, "21", "singlePlayer", 5, {3, -1, 4}, -1, "Single Player", ""); }, 2016,
         {"15:61", "15:21", "15:singlePlayer", L, "15:5", "15:3,-1,4", S, "15:-1", "15:Single Player", "15:"}},
        {"a tournament game loading", [](auto& t) { t.LogEvent2453("T-Cup"); }, 2453,
         {"15:T-Cup", "15:" + std::to_string(UserProfile::GetInstance()->GetNetworkUserProfile()->GetPlayerDataEnergy()),
          E, L, E, E, S, E, E, ID}},
        {"coins credited for an achievement", [](auto& t) { t.LogCoinsCredited(100, 14, "Ach"); }, 40011,
         {"15:100", "15:Achievement", "15:Ach", mode, L, "15:Grind", E, S, E, ID}},
        {"coins credited as the daily bonus", [](auto& t) { t.LogCoinsCredited(0, 9, "x"); }, 40011,
         {"15:0", "15:Daily Bonus", mode, mode, L, "15:Free", E, S, E, ID}},
        {"coins spent on a helper in a tournament", [](auto& t) { t.LogHelperCoinSpend(10, 5, 0, 1, nullptr, ""); }, 40020,
         {"14:10", "15:", "15:NULL TOURNAMENT STATUS", L, "15:", "15:True", S, E, E, ID}},
        {"the end-of-game finisher bought", [](auto& t) { t.LogPurchaseDecision(nullptr, true, "SP", {}); }, 3729,
         {"15:", "15:-1", "15:Purchased", L, "15:0,0,0", "15:SP", S, E, E, ID}},
        {"the slot-machine finisher's run ending", [](auto& t) { t.LogEquip(-1, 3, 1, 2, 10, 20, 100, 200); }, 3727,
         {"15:EOGF", "15:3_1_2", "15:10|20", L, "15:100|200", "15:", S, mode + "|", E, ID}},
        {"the battle end screen", [](auto& t) { t.LogEvent2931("key", "1", 10, 8, "Ranked battle", "Bot", 30); }, 2931,
         {"15:00007", "15:1", "15:10", L, "15:8", "15:Ranked battle", S, "15:key", "15:Bot", "15:30"}},
        {"a bonus-board spin", [](auto& t) { t.LogEvent2017("Paid-Normal", "Coins", "24,03"); }, 2017,
         {"15:Paid-Normal", "15:Coins", "15:24,03", L, E, E, S, E, E, ID}},
        {"the launch without a server", [](auto& t) { t.LogServerConnectionState(false); }, 2018,
         {"15:Disconnected", E, E, L, E, E, E, E, E, ID}},
        {"a link handed to the application",
         [](auto& t) { t.LogEvent10010("vududa://user:secret@open/store?token=abc#top", 2); }, 10010,
         {"15:vududa://open/store", "15:2", E, L, E, E, S, E, E, ID}},
        {"the main lobby's play button in the tutorial", [](auto& t) { t.LogFtueStep(8, 0, ""); }, 60004,
         {"15:04 - Main Lobby - Play Button clicked", "15:", "15:", L, E, E, S, E, E, ID}},
        {"the age confirmed", [](auto& t) { t.LogFtueStep(1, 1, "12"); }, 60004,
         {"15:01 - COPPA - Confirm age", "15:Seen", "15:12", L, E, E, S, E, E, ID}},
        {"a tutorial step of an unknown action", [](auto& t) { t.LogFtueStep(40, 13, std::string(200, 'd').c_str()); },
         60004, {"15:", "15:", "15:" + std::string(200, 'd'), L, E, E, S, E, E, ID}},
        {"a daily bonus of helpers and tickets",
         [](auto& t) {
             kelvstl::vector<CurrencyItem> items{{0, 12, 2}, {1, 0, 5}};
             t.LogCurrencyChange(items, 9, -1);
             EXPECT_TRUE(items.empty()) << "the caller's list is emptied";
         },
         3737,
         {"15:0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | ", "15:0 | 2 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | ",
          "15:0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | ", L, "15:0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | ",
          "15:0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | ", "15:0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | ",
          "15:Ticket - 5 | Gold Rush - 0", "15:Daily Bonus", "15:-1"}},
        {"a tie-breaker without a current tournament", [](auto& t) { t.LogEvent3661("a", "b", 5, 1, 2); }, 3661,
         {"15:a||b", "15:5", "15:", "15:", "15:", "15:0", "15:1||2", "15:", E, ID}},
        {"a tournament prize claimed",
         [](auto& t) { t.LogEvent3662("Cup", -1, 100, 1, "coins", "energy", "Points"); }, 3662,
         {"15:Cup", "15:-1", "15:100", L, "15:1", "15:coins", S, "15:energy", "15:Points", ID}},
        {"the launch's coin balance before any synchronisation", [](auto& t) { t.LogEvent40022(250); }, 40022,
         {"15:250", E, E, L, "15:0", E, S, E, E, ID}},
        {"the launch's experience and level", [](auto& t) { t.LogEvent70010(1200, 6); }, 70010,
         {"14:1200", "15:000000000000000000006", E, L, E, E, S, E, E, ID}},
        {"experience added",
         [](auto& t) { t.LogEvent70008(35, 0, 0); }, 70008,
         {"15:00000000000035", "15:", "15:", L,
          "15:" + std::to_string(UserProfile::GetInstance()->GetNetworkUserProfile()->GetPlayerDataInt(u"XP")), E, E, S, E,
          ID}},
        {"the first level gained", [](auto& t) { t.LogEvent70005(); }, 70005,
         {"7:0", L, "15:0.000000", "7:0", "15:1", E, S, E, E, ID}},
        {"a goal nearly reached", [](auto& t) { t.LogEvent70007("Laser", "Clear 5", "00"); }, 70007,
         {"15:Laser", "15:Clear 5", "15:00", L, "15:N", "15:7", S, E, E, ID}},
        {"energy bought", [sixty](auto& t) { t.LogEvent40020(60, sixty.c_str()); }, 40020,
         {"15:60", "15:" + sixty.substr(0, 50), E, L, E, E, E, E, E, ID}},
        {"a global reward claimed", [](auto& t) { t.LogEvent3738("Gift", -1, 3); }, 3738,
         {"15:0", "15:Gift", "15:-1", L, "15:3", E, S, E, E, ID}},
        {"the social login popup accepted", [](auto& t) { t.LogViralPopupEvent("FBLogin", "Accept", ""); }, 60006,
         {"15:FBLogin", "15:Accept", "15:", L, E, E, S, E, E, ID}},
        {"an account choice out of every table", [](auto& t) { t.LogProfileAction(7, 2, 8); }, 60007,
         {"15:", "15:", "15:", E, E, E, E, E, E, ID}},
        {"the cloud save's new id", [](auto& t) { t.LogProfileAction(2, 1, 6); }, 60007,
         {"15:ViralPopup", "15:iCloud", "15:NewID", E, E, E, E, E, E, ID}},
        {"a social login", [](auto& t) { t.LogEvent80026(2, "u1"); }, 80026,
         {"15:u1", "15:Manual", E, L, E, E, S, E, E, ID}},
        {"a social logout", [](auto& t) { t.LogEvent80061(1); }, 80061, {"15:Automatic", E, E, L, E, E, S, E, E, ID}},
        {"a story published", [](auto& t) { t.LogEvent80062("Wall", "src"); }, 80062,
         {"15:Wall", "15:src", E, L, E, E, S, E, E, ID}},
        {"friends invited", [](auto& t) { t.LogEvent80063("Notification", "Invite"); }, 80063,
         {"15:Notification", "15:Invite", E, L, E, E, S, E, E, ID}},
        {"the friend count", [](auto& t) { t.LogEvent70016(3); }, 70016, {"14:3", E, E, L, E, E, S, E, E, ID}},
        {"an answer outside the rating prompt", [](auto& t) { t.LogEvent2071(3, 4); }, 2071,
         {"15:ERROR - Not implt 10", "15:4", E, L, E, E, E, E, E, ID}},
        {"the battles lobby header's store button",
         [](auto& t) { t.LogScreenAction("Store", "Battles Lobby Header"); }, 3255,
         {"15:Store", "15:Battles Lobby Header", E, L, E, E, S, E, E, ID}},
        {"the first-run welcome's play button", [](auto& t) { t.LogEvent60010(1, 1); }, 60010,
         {"15:02A - PlayButton Click", "15:Sandbox One Skipped", E, L, "15:0", E, S, E, E, ID}},
        {"a first-run step outside the tables", [](auto& t) { t.LogEvent60010(4, 5); }, 60010,
         {"15:", "15:", E, L, "15:0", E, S, E, E, ID}},
        {"a download starting", [](auto& t) { t.LogDownloadTiming(52, ""); }, 60009,
         {"15:0.000000", "15:052:Start Download", E, L, "15:Initial", E, E, E, E, ID}},
        {"a download failing on a checksum", [](auto& t) { t.LogDownloadTiming(55, "Checksome Error"); }, 60009,
         {"15:0.000000", "15:055:Download Failed", "15:Checksome Error", L, "15:Initial", E, E, E, E, ID}},
        {"a download finishing without a start time", [](auto& t) { t.LogDownloadTiming(54, ""); }, 60009,
         {"15:0.000000", "15:054:Finish Download", "15:1", L, "15:Initial", E, E, E, E, ID}},
        {"a daily battle quest claimed", [](auto& t) { t.LogEvent2932(-3, "Box", 12); }, 2932,
         {"15:-3", "15:Box", "15:12", L, E, E, S, E, E, ID}},
        {"a battle update sent", [](auto& t) { t.LogEvent3054(3, 123); }, 3054,
         {"15:03", "15:123", "15:00007", L, E, E, S, E, E, ID}},
        {"the single-player leaderboard shown", [](auto& t) { t.LogEvent3653(1, 2, 3, 4); }, 3653,
         {"15:1", "15:2", "15:3", L, "15:4", E, S, E, E, ID}},
        {"the single-player leaderboard after a game", [](auto& t) { t.LogEvent3654(5, 3, 2, 1, 0, 900, 1000); }, 3654,
         {"15:5", "15:3", "15:NO", L, "15:1", "15:0", S, "15:900", "15:1000", ID}},
        {"the weekly leaderboard reset", [](auto& t) { t.LogEvent3655(10, 0, 0); }, 3655,
         {"15:10", "15:0", "15:0", L, E, E, S, E, E, ID}},
        {"a banner ad's result", [](auto& t) { t.LogEvent2836("Banner", -2); }, 2836,
         {"15:Banner", "15:-2", E, L, E, E, E, E, E, ID}},
    };
}

TEST_F(TelemetryEventsTest, EveryEventLeavesWithItsIdAndItsTenTypedPairs) {
    for (const EventRow& row : Catalogue(Mode())) {
        mSink.mEvents.clear();
        row.mSend(*mTelemetry);
        ASSERT_EQ(mSink.mEvents.size(), 1u) << row.mMoment;
        EXPECT_EQ(mSink.mEvents[0].mId, row.mId) << row.mMoment;
        EXPECT_EQ(DescribeAll(mSink.mEvents[0]), row.mPairs) << row.mMoment;
    }
}

TEST_F(TelemetryEventsTest, TheKillSwitchStopsEveryEvent) {
    AddContainer(u"ServerLocations", uR"({"DisableTelemetry": 1})");
    for (const EventRow& row : Catalogue(Mode())) {
        row.mSend(*mTelemetry);
        EXPECT_TRUE(mSink.mEvents.empty()) << row.mMoment;
        mSink.mEvents.clear();
    }
    // A switch of 0 lets them through again.
    AddContainer(u"ServerLocations", uR"({"DisableTelemetry": 0})");
    mTelemetry->LogEvent2017("Paid-Normal", "Coins", "24,03");
    EXPECT_EQ(mSink.Ids(), std::vector<int32_t>{2017});
}

TEST_F(TelemetryEventsTest, ThePlayersOptOutStopsEveryEventUntilTheyOptIn) {
    mTelemetry->LogOptOut();
    EXPECT_FALSE(UserProfile::GetInstance()->GetShareUsageData());
    for (const EventRow& row : Catalogue(Mode())) {
        row.mSend(*mTelemetry);
        EXPECT_TRUE(mSink.mEvents.empty()) << row.mMoment;
        mSink.mEvents.clear();
    }
    mTelemetry->LogOptIn();
    mTelemetry->LogEvent20000();
    EXPECT_EQ(mSink.Ids(), std::vector<int32_t>{20000});
}

TEST_F(TelemetryEventsTest, TheRecordsReportsArriveAsTheirEvents) {
    // The record credits coins, spends them on a helper and grants a level's rewards.
    mProfile->AddCoins(40, Zazi::RivoriApp::NetworkUserProfile::kReasonFinishingGame, kelvstl::string());
    mProfile->AddCoins(-5, 0, kelvstl::string());
    ASSERT_EQ(mSink.Ids(), std::vector<int32_t>{40011}) << "a debit is not a credit";
    EXPECT_EQ(Describe(mSink.mEvents[0].mPairs[1]), "15:Finishing Game");
    mSink.mEvents.clear();
    Zazi::RivoriApp::PlayerRecordLinks::Get().mTelemetry->LogLevelReached(2);
    EXPECT_EQ(mSink.Ids(), std::vector<int32_t>{70005});
}

TEST_F(TelemetryEventsTest, ATutorialStepInTheAbTestLeavesOnlyAsItsVariant) {
    AddContainer(u"DeviceSettings", uR"({"ABTestingKillswitches": {"FTUE_3_5": 4}})");
    mTelemetry->LogFtueStep(8, 0, "");
    ASSERT_EQ(mSink.Ids(), std::vector<int32_t>{60010});
    EXPECT_EQ(DescribeAll(mSink.mEvents[0]),
              (Pairs{"15:04 - Main Lobby - Play Button clicked", "15:", "15:", L, "15:4", E, S, E, E, ID}));
}

// The last rank-up is a saved moment: one the time rule refuses is none, as after no rank-up.
TEST_F(TelemetryEventsTest, ARankUpMomentTheTimeRuleRefusesIsNone) {
    for (const char16_t* device : {uR"({"LastRankUpTimeInSeconds": -9223372036854775808})", uR"({"LastRankUpTimeInSeconds": 9223372036854775807})",
                                   uR"({"LastRankUpTimeInSeconds": -5})"}) {
        AddContainer(u"DeviceSettings", device);
        mSink.mEvents.clear();
        mTelemetry->LogEvent70005();
        EXPECT_EQ(DescribeAll(Only())[2], "15:0.000000");
    }
}

TEST_F(TelemetryEventsTest, AFinishedDownloadIsTimedInSecondsFromItsStoredStart) {
    // The downloader keeps its start in milliseconds of server time.
    AddContainer(u"DeviceSettings", uR"({"DownloadStartTIme": 5000, "InitialDownloadCompleted": true})");
    mTelemetry->LogDownloadTiming(54, "");
    const Pairs pairs = DescribeAll(Only());
    EXPECT_EQ(pairs[2], "15:" + std::to_string(Zazi::RivoriApp::TimeManager::GetInstance()->GetSyncedServerTime() - 5));
    EXPECT_EQ(pairs[4], "15:Incremental");
}

TEST_F(TelemetryEventsTest, TheStoreOutcomeReportsTheLatestStoreAction) {
    mTelemetry->LogIapResult(12, "5");
    EXPECT_EQ(Describe(Only().mPairs[4]), "15:") << "no store action yet";
    mTelemetry->LogStoreEvent(0, "");
    mTelemetry->LogStoreEvent(3, "77");
    mTelemetry->LogIapResult(19, "x");
    ASSERT_EQ(mSink.mEvents.size(), 4u);
    const Pairs store = DescribeAll(mSink.mEvents[2]);
    EXPECT_EQ(store[0], "15:Buy-From-Store");
    EXPECT_EQ(store[1], "15:77");
    EXPECT_EQ(store[5], "15:" + std::to_string(mProfile->CoinCount()));
    const Pairs outcome = DescribeAll(mSink.mEvents[3]);
    EXPECT_EQ(outcome[0], "15:UnknownEventType");
    EXPECT_EQ(outcome[4], "15:Buy-From-Store");
    // Codes outside the table store the unknown source.
    mTelemetry->LogStoreEvent(12, "");
    EXPECT_EQ(mTelemetry->GetLastStoreAction(), "UnknownEventSource");
}

TEST_F(TelemetryEventsTest, TheInventorySnapshotListsSixtyCellsAndTheTickets) {
    mTelemetry->LogEvent3736();
    const Pairs pairs = DescribeAll(Only());
    ASSERT_EQ(pairs.size(), 10u);
    std::string tenUnknown;
    for (int i = 0; i < 10; ++i) tenUnknown += "X | ";
    EXPECT_EQ(pairs[0], "15:" + tenUnknown) << "no helper data: every uId is unknown";
    EXPECT_EQ(pairs[3].size(), 3u + 240u) << "the status cells of all sixty uIds";
    EXPECT_EQ(pairs[7], "15:Ticket - 2 | Gold Rush - 1");
    EXPECT_EQ(pairs[8], E);
    EXPECT_EQ(pairs[9], ID);
}

TEST_F(TelemetryEventsTest, ADailyChallengeAttemptReportsItsRulesObjectiveAndPrizes) {
    DailyChallenge challenge;
    challenge.mDailyChallengeLevel = 12;
    challenge.mShortRuleTexts = {"Fast", "No hold"};
    challenge.mRewards = {DailyChallengeReward{DailyChallengeReward::kTypeCoins, 100, 0},
                          DailyChallengeReward{DailyChallengeReward::kTypePowerUps, 2, 0},
                          DailyChallengeReward{DailyChallengeReward::kTypeFinishers, 1, 3}};
    DailyChallengeGoal goal;
    goal.mStatId = 1;
    goal.mTarget = 1000;
    goal.mValue = 900;
    challenge.mObjectives.push_back(goal);
    DailyChallengeStatus status;
    status.mState = 1;
    status.mChallenge = &challenge;
    mTelemetry->LogDailyChallengeAttemptStart(&status);
    const Pairs start = DescribeAll(Only());
    EXPECT_EQ(start[0], "15:12");
    EXPECT_EQ(start[1], "15:Paid") << "a retry";
    EXPECT_EQ(start[4], "15:Fast,No hold");
    EXPECT_EQ(start[7], "15:FTUE1") << "the daily-challenge tutorial is not done";
    EXPECT_EQ(start[8], "15:FUID3-1") << "the last prize that writes a text";
    EXPECT_EQ(start[9], ID);
    mSink.mEvents.clear();
    mTelemetry->LogDailyChallengeAttemptResult(&status, "Retry");
    const Pairs result = DescribeAll(Only());
    EXPECT_EQ(result[1], "15:1000");
    EXPECT_EQ(result[2], "15:Paid");
    EXPECT_EQ(result[5], "15:Retry");
    EXPECT_EQ(result[8], "15:900");
    EXPECT_EQ(result[9], "15:") << "not completed: no prize";
    mSink.mEvents.clear();
    mTelemetry->LogDailyChallengeAttemptStart(nullptr);
    mTelemetry->LogDailyChallengeAttemptResult(nullptr, "Retry");
    EXPECT_TRUE(mSink.mEvents.empty());
}

TEST_F(TelemetryEventsTest, MilestonesWaitForTheLaunchAndThenFollowTheSessionEvent) {
    mTelemetry->LogStartupMilestone(RivoriTelemetryCoordinator::kMilestoneGameStartup);
    mTelemetry->LogStartupMilestone(RivoriTelemetryCoordinator::kMilestoneGameInitDone);
    EXPECT_TRUE(mSink.mEvents.empty());
    mTelemetry->LogLaunch();
    EXPECT_EQ(mSink.Ids(), (std::vector<int32_t>{3690, 60009, 60009})) << "no server token yet: a first run";
    EXPECT_EQ(Describe(mSink.mEvents[1].mPairs[1]), "15:010:Game Startup");
    mProfile->SetStutsRub("token");
    mTelemetry->RefreshFirstRunFlag();
    mTelemetry->LogStartupMilestone(110);
    EXPECT_EQ(mSink.mEvents.back().mId, 60008);
    // The age gate's and the logo's milestones, as the splash screen logs them.
    const std::pair<int32_t, const char*> named[] = {{30, "030:Legal Start"}, {40, "040:Legal End"}, {50, "050:Logo Start"}};
    for (const auto& [code, description] : named) {
        mTelemetry->LogStartupMilestone(code);
        EXPECT_EQ(Describe(mSink.mEvents.back().mPairs[1]), std::string("15:") + description) << code;
    }
    for (const SentTelemetryEvent& event : mSink.mEvents) {
        for (const auto& pair : event.mPairs) EXPECT_EQ(pair.mText.find("token"), kelvstl::string::npos);
    }
}

TEST_F(TelemetryEventsTest, EachDownloadMessageMarksItsMilestone) {
    mTelemetry->LogLaunch();
    const struct {
        uint32_t mMessage;
        const char* mMilestone;
    } rows[] = {
        {RivoriTelemetryCoordinator::kMsgDownloadTimeout, "15:090:DL Timeout"},
        {RivoriTelemetryCoordinator::kMsgStoreItemsDownloaded, "15:080:DL Store Items"},
        {Zazi::RivoriApp::StoreCallbacks::kMsgCatalogMissing, "15:085:Fail DL Store Items"},
        {RivoriTelemetryCoordinator::kMsgFileDataDownloaded, "15:070:DL File Data"},
    };
    for (const auto& row : rows) {
        mSink.mEvents.clear();
        EXPECT_FALSE(mTelemetry->HandleMessage(row.mMessage, nullptr)) << "the others hear it too";
        ASSERT_EQ(mSink.Ids(), std::vector<int32_t>{60009}) << row.mMilestone;
        EXPECT_EQ(Describe(mSink.mEvents[0].mPairs[1]), row.mMilestone);
    }
}

TEST(TelemetryTextsTest, HelpersAndTablesGiveTheirTextsAndFallbacks) {
    EXPECT_EQ(RivoriTelemetryCoordinator::HelperTelemetryNameFromTextId("STRID_HELPERS_LASER_TITLE"), "LASER");
    EXPECT_EQ(RivoriTelemetryCoordinator::HelperTelemetryNameFromTextId("HELPERS_BOMB"), "BOMB");
    EXPECT_EQ(RivoriTelemetryCoordinator::HelperTelemetryNameFromTextId("NUKE_TITLE"), "NUKE");
    EXPECT_EQ(RivoriTelemetryCoordinator::JoinIntList({}), "0,0,0");
    EXPECT_EQ(RivoriTelemetryCoordinator::JoinIntList({3, 12}), "3,12");
    EXPECT_EQ(RivoriTelemetryCoordinator::FormatInt(7, 3), "007");
    EXPECT_EQ(RivoriTelemetryCoordinator::FormatInt(-5, -1), "-5");
    EXPECT_EQ(RivoriTelemetryCoordinator::GameModeName(2), "Others");
    EXPECT_STREQ(RivoriTelemetryCoordinator::StartTypeName(8), "");
    EXPECT_STREQ(RivoriTelemetryCoordinator::PauseMenuItemName(24), "ERROR - Not implt 4");
    EXPECT_STREQ(RivoriTelemetryCoordinator::FtueStepActionName(13), "");
    EXPECT_STREQ(RivoriTelemetryCoordinator::CurrencySourceName(40), "Grind");
    EXPECT_STREQ(RivoriTelemetryCoordinator::CurrencySourceName(23), "Ads");
    EXPECT_EQ(RivoriTelemetryCoordinator::CurrencyChangeReasonName(7), "");
    EXPECT_EQ(RivoriTelemetryCoordinator::CurrencyChangeReasonName(40), "");
    EXPECT_STREQ(RivoriTelemetryCoordinator::IapResultName(11), "UnknownEventType");
    EXPECT_STREQ(RivoriTelemetryCoordinator::IapResultName(18), "AskToBuy");
    EXPECT_STREQ(RivoriTelemetryCoordinator::StoreActionName(-1), "UnknownEventSource");
}

TEST(TelemetryTextsTest, ALinkKeepsNoCredentialsQueryOrFragment) {
    struct Row {
        const char* mLink;
        const char* mLogged;
    } rows[] = {
        {"vududa://open/store?token=abc", "vududa://open/store"},
        {"https://user:pw@example.test/a/b#frag", "https://example.test/a/b"},
        {"vududa://open", "vududa://open"},
        {"plain?ref=x", "plain"},
        {"", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(RivoriTelemetryCoordinator::LinkWithoutParameters(row.mLink), row.mLogged) << row.mLink;
}

} // namespace
