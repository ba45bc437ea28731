// The single-player leaderboard's screens over the shipped registry and scene files, on the
// test's clock: the main menu's panel with its rows and the climb after a game, the row's look by
// rank and type, the mystery-box information, the weekly reset popup and the box claim. Every
// scene part the screens look up must be there: a miss fails the test.
#include "EndOfGameScreensFixture.h"

#include "app/AssetMisses.h"
#include "data/json/JsonUtil.h"
#include "game/powerups/FervoHelperCatalog.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/UIScrollViewExtended.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/TimeManager.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/menus/PaloLayerCoverFlowCenterConsole.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboard.h"
#include "screens/results/ResultsScreenSupport.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboardItem.h"
#include "screens/results/PaloLeaderboardMysteryBoxClaimPopUp.h"
#include "screens/results/PaloSPLeaderboardItemHighlight.h"
#include "screens/results/PaloSceneResetLeaderboardPopUp.h"
#include "screens/results/PaloSceneSPLeaderboardMysteryBoxInfoPopUp.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/results/leaderboard/SPLeaderboard.h"
#include "server/AckGlobalRewardClaimCommand.h"
#include "server/AppEngineCommandFactory.h"
#include "server/AppEngineCommandSweeper.h"
#include "platform/NetworkStatus.h"
#include "server/BackendSettings.h"
#include "server/GetPlayerProfileCommand.h"
#include "server/UpdateTournamentCommand.h"
#include "server/CommandManager.h"
#include "support/CommandWire.h"
#include "support/FakeCommandHandler.h"
#include "support/ScriptedNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace LeaderboardScreens {
namespace {

using namespace Zazi::RivoriApp;

// One band for every score, its rewards plain: the rank-up rewards 10, 20, ... by rank, the reset
// rewards 100, 90, ... by rank; a gold box of two power-ups, a finisher-less silver box of four
// power-ups and a bronze box of one.
std::string BoardCoefficients() {
    std::string characters = "[";
    for (int i = 0; i < 10; ++i) {
        if (i) characters += ",";
        const std::string id = std::to_string(100 + i);
        characters += R"({"characterId":)" + id + R"(,"name":"Bot)" + id + R"(","unlockTaunt":"STRID_CORE_POKE","imageName":"facebook_friend_blank.png","combos":{"powerupIds":[501,0,0],"finisherId":0}})";
    }
    characters += "]";
    return R"({"MaxWaitTimeMsForLeaderboardUpdate":60000,"OfflineCharacters":)" + characters + R"(,"WEEKDAY":{"Bands":[
 {"MinScore":0,"MaxScore":100000000,"Band":1,"ScoreChallengeMultiplier":1,"RankUpRewardMultiplier":1,"ResetRewardMultiplier":1,
  "ResetMysteryBoxReward":[{"name":"Gold","rewards":[{"type":"powerup","uId":501,"quantity":2},{"type":"powerup","uId":502,"quantity":1}]},
                           {"name":"Silver","rewards":[{"type":"powerup","uId":501,"quantity":1},{"type":"powerup","uId":502,"quantity":1},
                                                       {"type":"powerup","uId":503,"quantity":1},{"type":"powerup","uId":504,"quantity":1}]},
                           {"name":"Bronze","rewards":[{"type":"powerup","uId":503,"quantity":1}]}]}],
 "FacebookMultiplier":[1,1,1,1,1,1,1,1,1,1],
 "BaseScoreChallenge":[10000,9000,8000,7000,6000,5000,4000,3000,2000,1000],
 "BaseRankUpReward":[10,20,30,40,50,60,70,80,90,100],
 "BaseResetReward":[100,90,80,70,60,50,40,30,20,10],
 "DefaultRankUpReward":7,
 "LeaderboardTitle":"STRID_CORE_GENERIC_FACEBOOKPLAY"}})";
}

class LeaderboardScreensTest : public EndOfGameScreens::EndOfGameScreensTest {
protected:
    LeaderboardScreensTest() {
        (void)ResultsScreenReadersRegistered();
        AddContainer(u"SinglePlayerLeaderboardData", BoardCoefficients());
        Player()->AddUnlock(NetworkUserProfile::kUnlockSinglePlayerLeaderboard);
        (void)SinglePlayerLeaderboardManager::GetInstance();
        // The player record finds the box's power-ups among the game's.
        FervoHelperCatalog::Register(&mCatalog);
        AssetMisses::SetListener(&HearMiss, &mMisses);
    }
    ~LeaderboardScreensTest() override {
        ZaziMNetworkUtil::SetInterfaceProbe(nullptr);
        TestSupport::gScriptedNetworkOnline = true;
        FervoHelperCatalog::Register(nullptr);
        AssetMisses::SetListener(nullptr, nullptr);
        SinglePlayerLeaderboardManager::DestroyInstance();
    }
    static void HearMiss(AssetMisses::Kind kind, const char* name, int32_t, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(std::string(AssetMisses::KindName(kind)) + " " + name);
    }
    void TearDown() override { EXPECT_TRUE(mMisses.empty()) << mMisses.front(); }
    // The game's clock, the UI engine's actions and the scheduler (the lists scroll on it).
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            mDirector->getScheduler()->update(0.03f);
            Tick();
        }
    }
    template <typename Condition>
    bool StepUntil(Condition condition, int bound = 3000) {
        for (int i = 0; i < bound; ++i) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }
    static SinglePlayerLeaderboardManager* Manager() { return SinglePlayerLeaderboardManager::GetInstance(); }
    static SPLeaderboard* Current() { return Manager()->GetLeaderboard(kCurrentLeaderboard); }
    static SPLeaderboard* LastWeek() { return Manager()->GetLeaderboard(kPreviousLeaderboard); }
    static UserProfile* Profile() { return UserProfile::GetInstance(); }
    // Stores the server's answer as the game keeps it.
    static void StoreAnswer(const std::string& obj) {
        Zazi::GameFoundation::JsonUtil::JsonDocument document;
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, obj.data(), obj.size(), true);
        Profile()->StoreSPLeaderboardResponse(Zazi::GameFoundation::JsonUtil::GetRootObject(&document));
    }
    static std::string Week(int32_t score, int32_t maxRankClaimed) {
        return R"({"Score":)" + std::to_string(score) + R"(,"Seed":12,"AvgPastScore":10,"MaxRankClaimed":)" + std::to_string(maxRankClaimed) + "}";
    }
    // This week's board with the player's score and the rank up to which rewards are settled;
    // the player's rank before the game was the previous one.
    void LoadWeek(int32_t score, int32_t maxRankClaimed, int32_t previousRank, const std::string& more = "", int32_t previousScore = 0) {
        const int64_t reset = TimeManager::GetInstance()->GetSyncedServerTime() + 3LL * 86400 * 1000;
        StoreAnswer(R"({"currentLeaderboardType":"WEEKDAY","currentSPLBScore":)" + Week(score, maxRankClaimed) +
                    R"(,"nextLeaderboardReset":)" + std::to_string(reset) + more + "}");
        Store()->SetString(u"DeviceSettings.UserId", Player()->GetRivoriId().c_str());
        SetInt(u"DeviceSettings.SPLBUserPreviousRank", previousRank);
        SetInt(u"DeviceSettings.SPLBUserPreviousScore", previousScore);
        Manager()->ReloadFromStoredResponse();
    }
    // The player's board after a game that took the player from one rank to another.
    void LoadClimb(int32_t from, int32_t to) {
        const int32_t before = ScoreForRank(from);
        LoadWeek(ScoreForRank(to), from, from, "", before);
    }
    // Whether the ranked rows stand in rank order down the list (the player's row where it
    // belongs).
    static bool RanksInOrder() {
        int32_t last = 0;
        for (const auto& entry : Current()->GetEntries()) {
            if (!entry->IsRankable()) continue;
            if (entry->mRank < last) return false;
            last = entry->mRank;
        }
        return true;
    }
    // The score that takes the rank among the offline characters of the board's seed.
    int32_t ScoreForRank(int32_t rank) {
        LoadWeek(0, 0, 0);
        std::vector<int32_t> scores;
        for (const auto& entry : Current()->GetEntries()) {
            if (entry->IsRankable() && !entry->mIsLocalPlayer) scores.push_back(entry->mPrimaryValue);
        }
        std::sort(scores.rbegin(), scores.rend());
        return rank <= 1 ? scores.front() + 1 : scores[static_cast<size_t>(rank - 2)] - 1;
    }
    PaloLayerSinglePlayerLeaderboard* Panel() const { return Child<PaloLayerSinglePlayerLeaderboard>("CoverFlow", "ProjectNode_Leaderboard"); }
    // The menu console's battle ranks button, which stands above the panel's strip.
    palo2d::Node* BattleRanksButton() const {
        auto* console = Child<Zazi::RivoriApp::PaloLayerCoverFlowCenterConsole>("CoverFlow", "ProjectNode_CenterConsole");
        return console ? console->getChildByName("Button_BattlesLeaderboard") : nullptr;
    }
    void Expand() {
        ASSERT_NE(Panel(), nullptr);
        ASSERT_TRUE(StepUntil([&] {
            if (!Panel()->IsExpanded()) Panel()->ToggleExpanded();
            return Panel()->IsExpanded();
        })) << "the header expands the panel once the menu has settled";
    }
    // Online: a connection and a game server to send to (never reached: nothing sweeps here).
    static void SetNetwork(bool online) {
        TestSupport::gScriptedNetworkOnline = online;
        ZaziMNetworkUtil::SetInterfaceProbe(&TestSupport::ProbeScriptedNetwork);
        NARC::BackendSettings::SetGameServerHost(online ? "127.0.0.1:9/" : "");
        // As the command manager's own checks find it.
        NARC::CommandManager::GetInstance()->RefreshNetworkState();
    }
    // The list's row widget that shows the board's row of the rank.
    PaloLayerSinglePlayerLeaderboardItem* RowOfRank(int32_t rank) const {
        const auto& entries = Current()->GetEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i]->IsRankable() && entries[i]->mRank == rank) return Panel()->FindRowShowing(static_cast<int32_t>(i));
        }
        return nullptr;
    }
    int32_t HelperCount(int32_t uId) {
        Zazi::VududaDezor::FervoHelperInventory* inventory = Player()->GetHelperInventory(uId, false);
        return inventory ? inventory->GetQuantity() : 0;
    }

    std::vector<std::string> mMisses;
    FervoHelperCatalog mCatalog;
};

// ---- The climb ---------------------------------------------------------------------------------

struct ClimbCase {
    const char* what;
    int32_t from;
    int32_t to;
    // Collapsed: the rows are not in view and the climb settles without moving them.
    bool collapsed;
};

class LeaderboardClimbTest : public LeaderboardScreensTest, public ::testing::WithParamInterface<ClimbCase> {};

TEST_P(LeaderboardClimbTest, ThePlayersRowClimbsToItsRankCreditingEachPassedRowOnce) {
    const ClimbCase& climb = GetParam();
    LoadClimb(climb.from, climb.to);
    ASSERT_NE(Current()->GetPlayerEntry(), nullptr);
    ASSERT_EQ(Current()->GetPlayerEntry()->mRank, climb.to) << climb.what;
    // The player's row shows where it stood, below the rows it passed.
    ASSERT_FALSE(RanksInOrder()) << climb.what;
    int32_t owed = 0;
    int32_t passed = 0;
    for (const auto& entry : Current()->GetEntries()) {
        if (entry->mRewardClaimable) {
            owed += entry->mCoinReward;
            ++passed;
        }
    }
    ASSERT_EQ(passed, climb.from - climb.to) << climb.what << ": every row passed holds a reward";
    const int32_t coins = Player()->CoinCount();
    // The command layer makes the game server's commands, as the application starts it.
    NARC::AppEngineCommandFactory::GetInstance()->Init();

    ShowMenu();
    ASSERT_NE(Panel(), nullptr);
    ASSERT_TRUE(Panel()->HasRankedUp()) << climb.what;
    Expand();
    if (climb.collapsed) {
        // Slow steps, so that the player can fold the list away once the first row is passed:
        // what is left of the climb settles at once.
        Panel()->SetClimbTimings(0.3f, 0.6f, 0.3f);
        ASSERT_TRUE(StepUntil([&] { return Player()->CoinCount() > coins; })) << climb.what;
        ASSERT_TRUE(StepUntil([&] {
            if (Panel()->IsExpanded()) Panel()->ToggleExpanded();
            return !Panel()->IsExpanded();
        })) << climb.what;
        EXPECT_TRUE(Panel()->HasRankedUp()) << climb.what << ": folded away mid-climb";
    }
    ASSERT_TRUE(StepUntil([&] { return !Panel()->HasRankedUp(); })) << climb.what << ": the climb ends";
    EXPECT_TRUE(RanksInOrder()) << climb.what;
    EXPECT_EQ(Current()->GetPlayerEntry()->mRank, climb.to) << climb.what;
    EXPECT_EQ(Profile()->GetSPLeaderboardMaxRankClaimed(), climb.to) << climb.what;
    EXPECT_EQ(Player()->CoinCount(), coins + owed) << climb.what << ": each passed row's reward once";
    for (const auto& entry : Current()->GetEntries()) EXPECT_FALSE(entry->mRewardClaimable) << climb.what;
    EXPECT_FALSE(Panel()->IsRankUpShown());
    ASSERT_NE(Panel()->GetList(), nullptr);
    EXPECT_TRUE(Panel()->GetList()->isEnabled()) << climb.what << ": the list is the player's again";
    // The rank claimed is the game server's to know too (no game server here: it waits queued).
    std::string claimed = "<none>";
    for (NARC::CommandBase* command : NARC::CommandManager::GetInstance()->GetQueuedCommands()) {
        if (command->GetTypeId() == NARC::UpdateSinglePlayerLeaderboardCommand::kTypeId) claimed = TestSupport::CommandObject(*command);
    }
    EXPECT_NE(claimed.find(R"("MaxRankClaimed":{"type":"abs","value":)" + std::to_string(climb.to) + "}"), std::string::npos)
        << climb.what << ": " << claimed;
    // Nothing more happens: the rewards stay paid.
    Step(60);
    EXPECT_EQ(Player()->CoinCount(), coins + owed) << climb.what;
    NARC::AppEngineCommandFactory::DestroyInstance();
}

INSTANTIATE_TEST_SUITE_P(Climbs, LeaderboardClimbTest,
                         ::testing::Values(ClimbCase{"up one", 6, 5, false}, ClimbCase{"up many", 9, 4, false}, ClimbCase{"to the top", 4, 1, false},
                                           ClimbCase{"rows out of view", 8, 5, true}),
                         [](const ::testing::TestParamInfo<ClimbCase>& info) {
                             std::string name = info.param.what;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

struct PassedCase {
    int32_t from;
    int32_t to;
    const char* line;
};

class LeaderboardPassedTest : public LeaderboardScreensTest, public ::testing::WithParamInterface<PassedCase> {};

TEST_P(LeaderboardPassedTest, AfterAGameThePanelSaysHowManyPlayersWerePassed) {
    LoadClimb(GetParam().from, GetParam().to);
    ShowMenu();
    ASSERT_NE(Panel(), nullptr);
    // The console's expansion (927) brings the information and the up arrow.
    ASSERT_TRUE(StepUntil([&] { return Panel()->IsRankUpShown(); }, 400)) << "the defeated players show once the console has expanded";
    ASSERT_NE(Panel()->GetRankInfoText(), nullptr);
    EXPECT_EQ(std::string(Panel()->GetRankInfoText()->getString().c_str()), GetParam().line);
    EXPECT_FALSE(Panel()->GetList()->isEnabled()) << "the list waits for the climb";
}

INSTANTIATE_TEST_SUITE_P(Counts, LeaderboardPassedTest,
                         ::testing::Values(PassedCase{7, 3, "Players passed: 4!"}, PassedCase{4, 3, "Players passed: 1!"}),
                         [](const ::testing::TestParamInfo<PassedCase>& info) { return "passed" + std::to_string(info.param.from - info.param.to); });

// A node's box in window points, whatever its anchor, scale or flip.
struct Box {
    palo2d::Vec2 low, high;
};
Box BoxOf(palo2d::Node* node) {
    const palo2d::Vec2 a = node->convertToWorldSpace(palo2d::Vec2(0, 0));
    const palo2d::Vec2 b = node->convertToWorldSpace(palo2d::Vec2(node->getContentSize().width, node->getContentSize().height));
    return Box{palo2d::Vec2(std::min(a.x, b.x), std::min(a.y, b.y)), palo2d::Vec2(std::max(a.x, b.x), std::max(a.y, b.y))};
}
bool Overlap(const Box& a, const Box& b) { return a.low.x < b.high.x && b.low.x < a.high.x && a.low.y < b.high.y && b.low.y < a.high.y; }
bool Inside(const Box& a, const Box& b) { return a.low.x >= b.low.x && a.low.y >= b.low.y && a.high.x <= b.high.x && a.high.y <= b.high.y; }

// The rank-up line pops out on its band inside the panel's own strip, over the player's row:
// at the top of its swell it stays in the strip, clear of the menu's buttons above it (which
// stay shown), of the title and of the climb's arrow, and its text lies on its band.
TEST_F(LeaderboardScreensTest, TheRankUpLineSwellsInsideThePanelsStripUnderTheMenusButtons) {
    using Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant;
    LoadClimb(4, 3);
    ShowMenu();
    ASSERT_NE(Panel(), nullptr);
    palo2d::Node* button = BattleRanksButton();
    ASSERT_NE(button, nullptr);
    // A player with battle ranks to see, online.
    Player()->AddUnlock(Zazi::RivoriApp::PaloLayerCoverFlowCenterConsole::kUnlockBattles);
    NARC::CommandManager::GetInstance()->mOnline = true;
    ResultsScreens::SendMessage(Zazi::RivoriApp::PaloLayerCoverFlowCenterConsole::kMsgConnectionBack, nullptr);
    ASSERT_TRUE(button->isVisible());
    palo2d::Node* menu = Panel()->getParent();
    while (menu && menu->getParent()) menu = menu->getParent();
    palo2d::Node* battles = FindDescendant(menu, "FileNode_BattleButton");
    palo2d::Node* tournaments = FindDescendant(menu, "FileNode_TournamentButton");
    palo2d::Node* strip = Panel()->GetHeaderButton();
    palo2d::Node* title = FindDescendant(Panel(), "Text_LeaderBoard");
    palo2d::Node* arrowNode = FindDescendant(Panel(), "FileNode_UpDownArrow");
    palo2d::Node* arrow = arrowNode ? FindDescendant(arrowNode, "Sprite_Tween") : nullptr;
    for (palo2d::Node* node : {battles, tournaments, strip, title, arrow}) ASSERT_NE(node, nullptr);
    ASSERT_TRUE(StepUntil([&] { return Panel()->IsRankUpShown(); }, 400));
    palo2d::Node* text = Panel()->GetRankInfoText();
    palo2d::Node* line = text->getParent();
    bool sawLineOut = false;
    for (int step = 0; step < 200 && (line->isVisible() || !sawLineOut); ++step) {
        if (line->isVisible()) {
            sawLineOut = true;
            const Box l = BoxOf(line);
            EXPECT_TRUE(Inside(l, BoxOf(strip))) << "step " << step << ": the line (" << l.low.x << "," << l.low.y << ")-(" << l.high.x
                                               << "," << l.high.y << ") leaves the strip";
            EXPECT_TRUE(Inside(BoxOf(text), l)) << "step " << step << ": the text off its band";
            for (palo2d::Node* other : {button, battles, tournaments, title, arrow})
                EXPECT_FALSE(other->isVisible() && Overlap(l, BoxOf(other))) << "step " << step << ": the line over " << other->getName().c_str() << " " << BoxOf(other).low.x << "," << BoxOf(other).low.y << "-" << BoxOf(other).high.x << "," << BoxOf(other).high.y << " line " << l.low.x << "," << l.low.y << "-" << l.high.x << "," << l.high.y;
            EXPECT_TRUE(button->isVisible()) << "step " << step << ": the battle ranks button stays";
            if (::testing::Test::HasFailure()) break;
        }
        Step(1);
    }
    ASSERT_TRUE(sawLineOut);
    EXPECT_FALSE(line->isVisible()) << "the line goes";
    EXPECT_TRUE(button->isVisible());
}

// The up arrow of a climb swells and settles inside the panel's own strip, between its title and
// the player's rank: never over the battle ranks button above the strip, nor over the title or
// the rank it stands beside.
TEST_F(LeaderboardScreensTest, TheRankArrowSwellsInsideThePanelsStrip) {
    using Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant;
    LoadClimb(4, 3);
    ShowMenu();
    ASSERT_NE(Panel(), nullptr);
    palo2d::Node* button = BattleRanksButton();
    palo2d::Node* strip = Panel()->GetHeaderButton();
    palo2d::Node* arrowNode = FindDescendant(Panel(), "FileNode_UpDownArrow");
    palo2d::Node* arrow = arrowNode ? FindDescendant(arrowNode, "Sprite_Tween") : nullptr;
    palo2d::Node* title = FindDescendant(Panel(), "Text_LeaderBoard");
    palo2d::Node* rank = Panel()->GetPlayerInfoRow() ? FindDescendant(Panel()->GetPlayerInfoRow(), "Image_Rank_BG") : nullptr;
    for (palo2d::Node* node : {button, strip, arrow, title, rank}) ASSERT_NE(node, nullptr);
    ASSERT_TRUE(StepUntil([&] { return arrow->isVisible(); }, 400)) << "a climb shows the up arrow";
    int shown = 0;
    for (int step = 0; step < 120 && arrow->isVisible(); ++step, ++shown) {
        const Box a = BoxOf(arrow);
        const Box s = BoxOf(strip);
        EXPECT_TRUE(a.low.x >= s.low.x && a.low.y >= s.low.y && a.high.x <= s.high.x && a.high.y <= s.high.y)
            << "step " << step << ": the arrow (" << a.low.x << "," << a.low.y << ")-(" << a.high.x << "," << a.high.y
            << ") leaves the strip (" << s.low.x << "," << s.low.y << ")-(" << s.high.x << "," << s.high.y << ")";
        EXPECT_FALSE(Overlap(a, BoxOf(button))) << "step " << step << ": over the battle ranks button";
        EXPECT_FALSE(Overlap(a, BoxOf(title))) << "step " << step << ": over the title";
        EXPECT_FALSE(Overlap(a, BoxOf(rank))) << "step " << step << ": over the rank";
        if (::testing::Test::HasFailure()) break;
        Step(1);
    }
    EXPECT_GT(shown, 30) << "the arrow swelled and settled at least once";
}

TEST_F(LeaderboardScreensTest, TheHeaderTogglesTheListAndTheListKeepsOnlyTheRowsInView) {
    LoadWeek(ScoreForRank(6), 6, 6, "", ScoreForRank(6));
    ShowMenu();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->GetState(), PaloLayerSinglePlayerLeaderboard::kStateCollapsed);
    ASSERT_NE(Panel()->GetPlayerInfoRow(), nullptr);
    EXPECT_EQ(Panel()->GetPlayerInfoRow()->GetEntry(), Current()->GetPlayerEntry()) << "collapsed, the player's own row shows";
    Expand();
    mSounds.Clear();
    const auto& rows = Panel()->GetList()->getItemNodes();
    EXPECT_LT(static_cast<int>(rows.size()), Current()->GetEntryCount()) << "the list recycles its rows";
    // Only the board's rows in view have a row widget to find; the player's own is among them.
    int found = 0;
    for (int32_t i = 0; i < Current()->GetEntryCount(); ++i) found += Panel()->FindRowShowing(i) != nullptr;
    EXPECT_GT(found, 0);
    EXPECT_LE(found, static_cast<int>(rows.size()));
    EXPECT_NE(Panel()->FindRowShowing(Current()->GetPlayerIndex()), nullptr);
    EXPECT_EQ(Panel()->GetList()->getDockedItemIndex(), Current()->GetPlayerIndex()) << "the player's row is the docked one";
    // The header collapses it again, once the menu's slide has ended.
    ASSERT_TRUE(StepUntil([&] {
        Tap(Panel(), Panel()->GetHeaderButton());
        return Panel()->GetState() == PaloLayerSinglePlayerLeaderboard::kStateCollapsed;
    }));
    EXPECT_TRUE(mSounds.Played("SFX_UI_MenuContraction"));
    EXPECT_EQ(Panel()->GetList()->getDockedItemIndex(), -1);
}

TEST_F(LeaderboardScreensTest, TheResetTimerShowsUpToAHundredDaysAheadAndOnlyOnline) {
    constexpr int64_t kDay = 86400LL * 1000;
    struct {
        int64_t left;
        bool online;
        bool shown;
    } const cases[] = {{3 * kDay, true, true}, {3 * kDay, false, false}, {-1, true, false}, {0, true, true},
                       {100 * kDay + 23 * 3600 * 1000LL, true, true}, {101 * kDay, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(PaloLayerSinglePlayerLeaderboard::ShowsResetTimer(c.left, c.online), c.shown) << c.left << " ms, online " << c.online;
    }
}

// ---- The rows ------------------------------------------------------------------------------------

// The next reset comes with the stored answer: one the time rule refuses is a reset already past,
// so the panel shows no countdown, and none is reckoned past 64 bits.
TEST_F(LeaderboardScreensTest, ANextResetTheTimeRuleRefusesShowsNoCountdown) {
    SetNetwork(true);
    TimeManager::GetInstance()->SetServerTime(INT64_C(1700000000000));
    for (const int64_t reset : {INT64_MIN, INT64_MAX, INT64_C(-1)}) {
        LoadWeek(ScoreForRank(5), 5, 5);
        Store()->SetInt64(u"DeviceSettings.SPLeaderboardResponse.nextLeaderboardReset", reset);
        ShowMenu();
        Expand();
        Step(40);
        ASSERT_NE(Panel()->GetTimerNode(), nullptr);
        EXPECT_FALSE(Panel()->GetTimerNode()->isVisible()) << reset;
    }
    TimeManager::GetInstance()->ClearServerTime();
}

TEST_F(LeaderboardScreensTest, TopRowsWearTheirMedalBoxAndHighlightAndOthersThePlainBadge) {
    LoadWeek(ScoreForRank(5), 5, 5, "", ScoreForRank(5));
    ShowMenu();
    Expand();
    Panel()->GetList()->jumpToTop();
    Step(2);
    struct {
        int32_t rank;
        const char* box;
        bool medal;
    } const cases[] = {{1, "MysteryBox_3.png", true}, {2, "MysteryBox_2.png", true}, {3, "MysteryBox_1.png", true}, {4, nullptr, false}};
    for (const auto& c : cases) {
        PaloLayerSinglePlayerLeaderboardItem* row = RowOfRank(c.rank);
        ASSERT_NE(row, nullptr) << c.rank;
        EXPECT_EQ(row->GetMysteryImage()->isVisible(), c.medal) << c.rank;
        if (c.box) EXPECT_STREQ(PaloLayerSinglePlayerLeaderboardItem::GetMysteryBoxImage(c.rank), c.box);
        // The top three glow after their rank's half seconds; the others never.
        EXPECT_FALSE(row->GetHighlight()->isVisible()) << c.rank;
    }
    Step(60);
    for (const auto& c : cases) EXPECT_EQ(RowOfRank(c.rank)->GetHighlight()->isVisible(), c.medal) << c.rank;
}

TEST_F(LeaderboardScreensTest, ARowWithoutAScoreShowsDashesAndTheWatchButtonNeedsAnotherScoringPlayer) {
    LoadWeek(0, 0, 0);
    ShowMenu();
    PaloLayerSinglePlayerLeaderboardItem* row = Panel()->GetPlayerInfoRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(std::string(row->GetRankText()->getString().c_str()), "--");
    EXPECT_EQ(std::string(row->GetScoreText()->getString().c_str()), "--");
    // A week's score shows with its rank wherever it stands, below every offline character too.
    for (int32_t rank : {11, 4}) {
        const int32_t score = ScoreForRank(rank);
        LoadWeek(score, 0, 0);
        Step(2);
        ASSERT_EQ(Current()->GetPlayerRank(), rank);
        const std::string shown = row->GetScoreText()->getString().c_str();
        std::string digits;
        for (char c : shown) {
            if (c >= '0' && c <= '9') digits += c;
        }
        EXPECT_EQ(digits, std::to_string(score)) << "the score shown: " << shown;
        EXPECT_EQ(std::string(row->GetRankText()->getString().c_str()), std::to_string(rank));
    }
    SinglePlayerLeaderboardEntry entry;
    entry.mBoardKind = kCurrentLeaderboard;
    entry.mEntryKind = kEntryPlayer;
    entry.mPrimaryValue = 10;
    EXPECT_TRUE(PaloLayerSinglePlayerLeaderboardItem::CanWatch(entry));
    for (auto change : {+[](SinglePlayerLeaderboardEntry& e) { e.mIsLocalPlayer = true; }, +[](SinglePlayerLeaderboardEntry& e) { e.mEntryKind = kEntryOfflineCharacter; },
                        +[](SinglePlayerLeaderboardEntry& e) { e.mPrimaryValue = 0; }, +[](SinglePlayerLeaderboardEntry& e) { e.mBoardKind = kPreviousLeaderboard; },
                        +[](SinglePlayerLeaderboardEntry& e) { e.mEntryKind = kEntrySpecial; }}) {
        SinglePlayerLeaderboardEntry other = entry;
        change(other);
        EXPECT_FALSE(PaloLayerSinglePlayerLeaderboardItem::CanWatch(other));
    }
}

TEST_F(LeaderboardScreensTest, TheRowTypesPlayTheirAnimationsAndOthersNone) {
    EXPECT_STREQ(PaloLayerSinglePlayerLeaderboardItem::RowAnimation(CurrentUserYetToPlay), "animation_CurrentUser_YetToPlay");
    EXPECT_STREQ(PaloLayerSinglePlayerLeaderboardItem::RowAnimation(NextPlayerToBeatCombos), "animation_NextPlayerToBeat_Combos");
    EXPECT_STREQ(PaloLayerSinglePlayerLeaderboardItem::RowAnimation(DummyPlayer), "animation_DummyPlayer");
    EXPECT_EQ(PaloLayerSinglePlayerLeaderboardItem::RowAnimation(14), nullptr);
    EXPECT_EQ(PaloLayerSinglePlayerLeaderboardItem::RowAnimation(-1), nullptr);
    // Every row type's animation is in the row's scene (a missing one is an asset miss).
    LoadWeek(0, 0, 0);
    ShowMenu();
    PaloLayerSinglePlayerLeaderboardItem* row = Panel()->GetPlayerInfoRow();
    for (int32_t type = CurrentUserYetToPlay; type <= DummyPlayer; ++type) row->PlayRowAnimation(type);
    row->PlayRowAnimation(42);
}

TEST_F(LeaderboardScreensTest, AHighlightHiddenDuringItsDelayNeverStarts) {
    LoadWeek(0, 0, 0);
    ShowMenu();
    PaloSPLeaderboardItemHighlight* highlight = Panel()->GetPlayerInfoRow()->GetHighlight();
    ASSERT_NE(highlight, nullptr);
    highlight->Hide();
    highlight->Play(7);
    EXPECT_FALSE(highlight->isVisible()) << "a kind without an animation changes nothing";
    highlight->PlayTopPlayerAfter(0.5f);
    Step(5);
    highlight->Hide();
    Step(60);
    EXPECT_FALSE(highlight->isVisible());
    highlight->PlayTopPlayerAfter(0.5f);
    Step(60);
    EXPECT_TRUE(highlight->isVisible());
}

// ---- A server that never answers ----------------------------------------------------------------

// Whether a node of the name under the root is visible, its parents too.
bool ShownUnder(palo2d::Node* root, const char* name) {
    if (!root || !root->isVisible()) return false;
    for (palo2d::Node* child : root->getChildren()) {
        if (child->getName() == name && child->isVisible()) return true;
        if (ShownUnder(child, name)) return true;
    }
    return false;
}

// The board waits for the game server no longer than the sweeper's bound in game time, whatever
// the transport does: a post that is never answered ends the panel's wait, the loader gone and
// the board the game keeps shown in its place, whether the board's request went in that post or
// still waits in the queue behind it.
struct SilentServerCase {
    const char* what;
    bool requestInFirstPost;
};

class LeaderboardSilentServerTest : public LeaderboardScreensTest, public ::testing::WithParamInterface<SilentServerCase> {};

TEST_P(LeaderboardSilentServerTest, AGameServerThatNeverAnswersEndsThePanelsWaitWithinTheSweepersBound) {
    using NARC::AppEngineCommandSweeper;
    using NARC::CommandSweeperBase;
    const SilentServerCase& row = GetParam();
    SetNetwork(true);
    Player()->SetStutsRub("tok-1");
    TestSupport::FakeCommandHandler::Script script;
    for (int i = 0; i < 4; ++i) script.mAnswers.push_back(TestSupport::FakeCommandHandler::Answer{200, "", 0, -1});
    NARC::AppEngineCommandFactory::GetInstance()->Init();
    AppEngineCommandSweeper::GetInstance()->Init();
    AppEngineCommandSweeper::GetInstance()->SetHandler(std::make_unique<TestSupport::FakeCommandHandler>(&script));
    // The command layer joins game time as the application starts it.
    NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
    if (!Zazi::GameFoundation::GameTimeSystem::GetInstance()->Contains(commands)) commands->Register();
    // Asked before the first post, the board's request goes in it beside the identity check;
    // asked after, it waits in the queue until that post is done with.
    if (row.requestInFirstPost) Manager()->RequestUpdate(true);
    ShowMenu();
    ASSERT_NE(Panel(), nullptr);
    Expand();
    if (!row.requestInFirstPost) Manager()->RequestUpdate(true);
    ASSERT_TRUE(AppEngineCommandSweeper::GetInstance()->IsInFlight()) << row.what;
    ASSERT_EQ(NARC::CommandManager::GetInstance()->FindInFlight(NARC::GetSinglePlayerLeaderboardCommand::kTypeId) != nullptr, row.requestInFirstPost)
        << row.what;
    ASSERT_TRUE(Manager()->IsLoading()) << row.what;
    // Half way to the bound the panel still waits, its loader turning.
    Step(CommandSweeperBase::kInFlightTimeoutMs / 2 / 30);
    EXPECT_TRUE(Manager()->IsLoading()) << row.what;
    EXPECT_TRUE(ShownUnder(Panel(), "ProjectNode_NetworkLoader")) << row.what;
    // By the bound the post is given up and the panel leaves its wait.
    EXPECT_TRUE(StepUntil([&] { return !Manager()->IsLoading(); }, CommandSweeperBase::kInFlightTimeoutMs / 2 / 30 + 30)) << row.what;
    Step(2);
    EXPECT_FALSE(ShownUnder(Panel(), "ProjectNode_NetworkLoader")) << row.what;
    EXPECT_GT(Current()->GetEntryCount(), 0) << row.what << ": the board the game keeps";
    AppEngineCommandSweeper::DestroyInstance();
    NARC::AppEngineCommandFactory::DestroyInstance();
}

INSTANTIATE_TEST_SUITE_P(Posts, LeaderboardSilentServerTest,
                         ::testing::Values(SilentServerCase{"the request in the silent post", true},
                                           SilentServerCase{"the request queued behind the silent post", false}));

// ---- The mystery-box information -------------------------------------------------------------------

TEST_F(LeaderboardScreensTest, ATopRowsBoxOpensTheInformationWhoseTimerRunsOnlineAndWhoseButtonClosesIt) {
    LoadWeek(ScoreForRank(5), 5, 5, "", ScoreForRank(5));
    SetNetwork(true);
    ShowMenu();
    Expand();
    Panel()->GetList()->jumpToTop();
    Step(2);
    PaloLayerSinglePlayerLeaderboardItem* gold = RowOfRank(1);
    ASSERT_NE(gold, nullptr);
    gold->OnTouch(gold->GetMysteryImage(), palo2d::ui::Widget::TouchEventType::ENDED);
    ASSERT_TRUE(mScenes->IsViewOpen(PaloSceneSPLeaderboardMysteryBoxInfoPopUp::kViewName));
    auto* info = Screen<PaloSceneSPLeaderboardMysteryBoxInfoPopUp>(PaloSceneSPLeaderboardMysteryBoxInfoPopUp::kViewName);
    ASSERT_NE(info, nullptr);
    Step(10);
    EXPECT_TRUE(info->GetTimerNode()->isVisible());
    EXPECT_TRUE(info->GetResetText()->isVisible());
    EXPECT_EQ(std::string(info->GetTimerText()->getString().c_str()), "3d") << "the days left";
    SetNetwork(false);
    Step(40);
    EXPECT_FALSE(info->GetTimerNode()->isVisible()) << "offline the timer hides at its next refresh";
    EXPECT_FALSE(info->GetResetText()->isVisible());
    Tap(info, info->GetCloseButton());
    EXPECT_TRUE(StepUntil([&] { return !mScenes->IsViewOpen(PaloSceneSPLeaderboardMysteryBoxInfoPopUp::kViewName); }, 200));
}

// ---- The weekly reset and the box claim --------------------------------------------------------------

class WeeklyResetTest : public LeaderboardScreensTest {
protected:
    // Last week ended with the player at the rank: the stored answer says the week turned.
    void EndLastWeekAt(int32_t rank) {
        const int32_t score = ScoreForRank(rank);
        LoadWeek(0, 0, 0,
                 R"(,"previousLeaderboardType":"WEEKDAY","resetSPLB":true,"previousSPLBScore":)" + Week(score, 0));
        Profile()->SetSPLeaderboardReset(true);
    }
    // The main menu, where the rebuilt boards open the reset popup.
    void ShowMenuUntilResetPopup() {
        ShowMenu();
        Manager()->ReloadFromStoredResponse();
        ASSERT_TRUE(StepUntil([&] { return mScenes->IsViewOpen(PaloSceneResetLeaderboardPopUp::kViewName); }, 200)) << "the reset popup opens";
        ASSERT_NE(Popup(), nullptr);
        Step(40);
    }
    PaloSceneResetLeaderboardPopUp* Popup() const { return Screen<PaloSceneResetLeaderboardPopUp>(PaloSceneResetLeaderboardPopUp::kViewName); }
    PaloLeaderboardMysteryBoxClaimPopUp* Claim() const { return Screen<PaloLeaderboardMysteryBoxClaimPopUp>(PaloLeaderboardMysteryBoxClaimPopUp::kViewName); }
    int32_t LastWeekReward() const { return LastWeek()->GetPlayerEntry() ? LastWeek()->GetPlayerEntry()->mCoinReward : 0; }
};

TEST_F(WeeklyResetTest, BelowThePodiumContinueCreditsTheCoinsAndOnlyThenAcknowledgesTheReset) {
    EndLastWeekAt(7);
    ShowMenuUntilResetPopup();
    const int32_t reward = LastWeekReward();
    ASSERT_GT(reward, 0);
    EXPECT_FALSE(Popup()->IsNothingToClaim());
    EXPECT_EQ(std::string(Popup()->GetContinueText()->getString().c_str()), std::string(GetLocalizedText("STRID_CORE_GENERIC_CLAIM").c_str()));
    EXPECT_TRUE(Profile()->GetSPLeaderboardReset()) << "not acknowledged before the reward is granted";
    // The podium holds the first three; the player's row is docked at list index 7 - 1 - 3.
    EXPECT_EQ(Popup()->GetList()->getDockedItemIndex(), 3);
    const int32_t coins = Player()->CoinCount();
    Tap(Popup(), Popup()->GetContinueButton());
    EXPECT_EQ(Player()->CoinCount(), coins + reward);
    EXPECT_FALSE(Profile()->GetSPLeaderboardReset());
    EXPECT_EQ(LastWeek()->GetEntryCount(), 0) << "last week's board is emptied";
    ASSERT_TRUE(StepUntil([&] { return !mScenes->HasOpenPopups(); }, 200));
    EXPECT_FALSE(mScenes->IsViewOpen(PaloLeaderboardMysteryBoxClaimPopUp::kViewName));
    Step(60);
    EXPECT_EQ(Player()->CoinCount(), coins + reward) << "credited once";
}

TEST_F(WeeklyResetTest, LeavingTheGameBeforeContinuingKeepsTheRewardForTheNextStart) {
    EndLastWeekAt(7);
    ShowMenuUntilResetPopup();
    const int32_t reward = LastWeekReward();
    const int32_t coins = Player()->CoinCount();
    // The game ends with the popup open: its view goes, and with it the boards.
    mScenes->CloseTopView();
    ASSERT_TRUE(StepUntil([&] { return !mScenes->HasOpenPopups(); }, 200));
    SinglePlayerLeaderboardManager::DestroyInstance();
    EXPECT_TRUE(Profile()->GetSPLeaderboardReset()) << "the reset waits for its reward";
    EXPECT_EQ(Player()->CoinCount(), coins);
    // The next start: the menu rebuilds the boards from the stored answer and the popup comes again.
    (void)SinglePlayerLeaderboardManager::GetInstance();
    Manager()->ReloadFromStoredResponse();
    ASSERT_TRUE(StepUntil([&] { return mScenes->IsViewOpen(PaloSceneResetLeaderboardPopUp::kViewName); }, 200)) << "the popup comes again";
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(LastWeekReward(), reward);
    Tap(Popup(), Popup()->GetContinueButton());
    EXPECT_EQ(Player()->CoinCount(), coins + reward);
    EXPECT_FALSE(Profile()->GetSPLeaderboardReset());
}

TEST_F(WeeklyResetTest, OnThePodiumContinueOpensTheBoxWhoseClaimGrantsItsHelpersAndCoins) {
    EndLastWeekAt(2);
    ShowMenuUntilResetPopup();
    const int32_t reward = LastWeekReward();
    const int32_t coins = Player()->CoinCount();
    Tap(Popup(), Popup()->GetContinueButton());
    EXPECT_EQ(Player()->CoinCount(), coins) << "no coins are credited by the reset popup";
    EXPECT_TRUE(Profile()->GetSPLeaderboardReset());
    ASSERT_TRUE(StepUntil([&] { return Claim() && Claim()->GetBoxKind() == "Silver"; }, 200)) << "the box claim opens";
    EXPECT_EQ(Claim()->GetBoxImage(), "Common/MysteryBox_2.png");
    ASSERT_TRUE(StepUntil([&] { return Claim()->GetCoins() == reward; }, 200)) << "the contents show";
    // Four power-ups in a box of three panels: three show, all four are granted.
    for (int32_t uId : {501, 502, 503, 504}) EXPECT_EQ(HelperCount(uId), 0);
    Tap(Claim(), Claim()->GetClaimButton());
    for (int32_t uId : {501, 502, 503, 504}) EXPECT_EQ(HelperCount(uId), 1) << uId;
    EXPECT_EQ(Player()->CoinCount(), coins + reward);
    EXPECT_FALSE(Profile()->GetSPLeaderboardReset());
    EXPECT_EQ(LastWeek()->GetEntryCount(), 0);
    ASSERT_TRUE(StepUntil([&] { return !mScenes->HasOpenPopups(); }, 200));
}

TEST_F(WeeklyResetTest, TheBoxGrantsNothingTheAmountRuleRefuses) {
    std::string text = BoardCoefficients();
    const auto swap = [&text](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
    swap(R"({"type":"powerup","uId":501,"quantity":1},{"type":"powerup","uId":502,"quantity":1})",
         R"({"type":"powerup","uId":501,"quantity":-4},{"type":"powerup","uId":502,"quantity":2147483647})");
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->ReplaceContainerFromText(u"SinglePlayerLeaderboardData", std::u16string(text.begin(), text.end()).c_str()));
    EndLastWeekAt(2);
    ShowMenuUntilResetPopup();
    const int32_t reward = LastWeekReward();
    const int32_t coins = Player()->CoinCount();
    for (int32_t uId : {501, 502, 503}) EXPECT_EQ(HelperCount(uId), 0);
    Tap(Popup(), Popup()->GetContinueButton());
    ASSERT_TRUE(StepUntil([&] { return Claim() && Claim()->GetBoxKind() == "Silver"; }, 200)) << "the box claim opens";
    Tap(Claim(), Claim()->GetClaimButton());
    EXPECT_EQ(HelperCount(501), 0) << "-4 takes nothing";
    EXPECT_EQ(HelperCount(502), 0) << "past the ceiling: nothing";
    EXPECT_EQ(HelperCount(503), 1);
    EXPECT_EQ(Player()->CoinCount(), coins + reward);
    ASSERT_TRUE(StepUntil([&] { return !mScenes->HasOpenPopups(); }, 200));
}

TEST_F(WeeklyResetTest, ABoxHoldingAFinisherShowsItInAFinishersPanelAndGrantsIt) {
    // The bronze box holds a finisher beside its power-up.
    AddContainer(u"helper", "{\"helpers\": [" + PowerUp(503) +
                                R"(,{"uId": 505, "active": 1, "type": 2, "typeId": 1, "frequency": 1, "maxInMatrix": 1}]})");
    FervoHelperManager::DestroyInstance();
    (void)FervoHelperManager::GetInstance();
    std::string text = BoardCoefficients();
    const std::string bronze = R"({"name":"Bronze","rewards":[{"type":"powerup","uId":503,"quantity":1}]})";
    text.replace(text.find(bronze), bronze.size(),
                 R"({"name":"Bronze","rewards":[{"type":"powerup","uId":503,"quantity":1},{"type":"finisher","uId":505,"quantity":3}]})");
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->ReplaceContainerFromText(u"SinglePlayerLeaderboardData", std::u16string(text.begin(), text.end()).c_str()));
    EndLastWeekAt(3);
    ShowMenuUntilResetPopup();
    const int32_t reward = LastWeekReward();
    Tap(Popup(), Popup()->GetContinueButton());
    ASSERT_TRUE(StepUntil([&] { return Claim() && Claim()->GetBoxKind() == "Bronze"; }, 200)) << "the box claim opens";
    ASSERT_TRUE(StepUntil([&] { return Claim()->GetCoins() == reward; }, 200)) << "the contents show";
    const auto countIn = [](palo2d::ui::Layout* panel) {
        auto* count = panel ? dynamic_cast<palo2d::ui::Text*>(panel->getChildByName("Text_Count")) : nullptr;
        return count ? std::string(count->getString().c_str()) : std::string("<none>");
    };
    EXPECT_EQ(countIn(Claim()->GetFinisherPanel(0)), "x3");
    EXPECT_EQ(countIn(Claim()->GetPowerUpPanel(0)), "x1") << "the power-up keeps its own panel";
    Tap(Claim(), Claim()->GetClaimButton());
    EXPECT_EQ(HelperCount(505), 3);
    EXPECT_EQ(HelperCount(503), 1);
}

TEST_F(WeeklyResetTest, AClaimBeforeTheBoxOpensStillCreditsItsCoins) {
    EndLastWeekAt(1);
    ShowMenuUntilResetPopup();
    const int32_t reward = LastWeekReward();
    ASSERT_GT(reward, 0);
    const int32_t coins = Player()->CoinCount();
    Tap(Popup(), Popup()->GetContinueButton());
    ASSERT_TRUE(StepUntil([&] { return Claim() && Claim()->GetBoxKind() == "Gold"; }, 200)) << "the box claim opens";
    EXPECT_EQ(Claim()->GetCoins(), 0) << "the contents are not shown yet";
    // The back key claims as the button does.
    EXPECT_TRUE(Claim()->OnBackPressed());
    EXPECT_EQ(Player()->CoinCount(), coins + reward);
    EXPECT_EQ(HelperCount(501), 2);
    EXPECT_EQ(HelperCount(502), 1);
    EXPECT_EQ(LastWeek()->GetEntryCount(), 0);
}

TEST_F(WeeklyResetTest, TheBackKeyContinuesAndAPodiumRankWithoutRewardOnlyCloses) {
    EndLastWeekAt(3);
    ShowMenuUntilResetPopup();
    ASSERT_NE(LastWeek()->GetPlayerEntry(), nullptr);
    LastWeek()->GetPlayerEntry()->mCoinReward = 0;
    Popup()->AttachToScene();
    EXPECT_TRUE(Popup()->IsNothingToClaim());
    EXPECT_EQ(std::string(Popup()->GetContinueText()->getString().c_str()), std::string(GetLocalizedText("STRID_CORE_POPUP_CONTINUEBTN").c_str()));
    EXPECT_FALSE(Profile()->GetSPLeaderboardReset()) << "with nothing to hand out the reset is acknowledged at once";
    const int32_t coins = Player()->CoinCount();
    EXPECT_TRUE(Popup()->OnBackPressed());
    ASSERT_TRUE(StepUntil([&] { return !mScenes->HasOpenPopups(); }, 200));
    EXPECT_FALSE(mScenes->IsViewOpen(PaloLeaderboardMysteryBoxClaimPopUp::kViewName)) << "no box without a reward";
    EXPECT_EQ(Player()->CoinCount(), coins);
    EXPECT_EQ(LastWeek()->GetEntryCount(), 0);
}

} // namespace
} // namespace LeaderboardScreens
