// The loading screen driven by the test's clock over the shipped scene files: one load task per
// step with the bar moving by the finished share, the hand-over into a game (11, 941, 921) and
// back to the menus (352 or the start-up milestone, 921), the retry countdown and the give-up
// after the retry limit, and a download of a small asset index from the loopback test backend
// with its progress in KB and MB.
#include "BootScreensFixture.h"

#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/LoadingBar.h"
#include "palo/widgets/Text.h"
#include "game/fervo/FervoGameSession.h"
#include "screens/framework/LoadingTips.h"
#include "screens/hud/PaloSceneGame.h"
#include "platform/NetworkStatus.h"
#include "support/WifiInterfaceProbe.h"
#include "server/DLCMessage.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "support/LoopbackBackend.h"
#include "support/Md5Hex.h"
#include "support/PackedResourceScope.h"
#include "support/SourceTree.h"
#include "app/LanguageConfig.h"
#include "data/strings/StringManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace BootScreens {
namespace {

using Zazi::RivoriApp::PaloSceneLoading;

class LoadingScreenTest : public BootScreensTest {
protected:
    PaloSceneLoading* Loading() { return Screen<PaloSceneLoading>(PaloSceneLoading::kViewName); }
    std::string Text(const char* name) {
        auto* text = Child<palo2d::ui::Text>(PaloSceneLoading::kViewName, name);
        return text ? std::string(text->getString().c_str()) : std::string("(none)");
    }
    float Bar() {
        auto* holder = Child<palo2d::Node>(PaloSceneLoading::kViewName, "ProjectNode_LoadingBar_Up");
        auto* bar = holder ? dynamic_cast<palo2d::ui::LoadingBar*>(holder->getChildByName("LoadingBar_StateLoading")) : nullptr;
        return bar ? bar->getPercent() : -1.0f;
    }
    // A record of a downloaded file that is not on the device: the downloads are due, and offline
    // they cannot be done.
    void RecordAMissingDownload() {
        Store()->AddContainer(new JsonSettingsStore::Container(
            u"{\"assets\":[{\"name\":\"pack.bin\",\"size\":5,\"version\":1,\"checksum\":\"00112233445566778899aabbccddeeff\"}]}",
            u"DownloadedDataFiles"));
    }
    // Into the game's scene from the start state, up to the loading screen's first step.
    PaloSceneLoading* SwitchIntoGame() {
        mScenes->ChangeScene("PaloSceneGame", false);
        PaloSceneLoading* loading = Loading();
        if (loading) TickUntil([&] { return mSent.Heard(920); }, 200);
        return loading;
    }
};

TEST_F(LoadingScreenTest, IntoAGameOneTaskPerStepThenTheGameIsAskedForAndWaitedFor) {
    PaloSceneLoading* loading = SwitchIntoGame();
    ASSERT_NE(loading, nullptr);
    // A game readied before this switch asked for one does not end the switch.
    Game()->MessageSend(PaloSceneLoading::kMsgGameReady);
    EXPECT_EQ(loading->GetState(), PaloSceneLoading::kCountTasks);
    Tick();
    const int total = loading->GetTaskTotal();
    ASSERT_GT(total, 2) << "the game's views and its sound bank wait in the queue";
    // Each task takes two steps: one runs it and starts the bar, the next ends the bar's step.
    std::vector<int> queue;
    std::vector<float> bar;
    for (int i = 0; i < 4 * total && !mSent.Heard(11); ++i) {
        Tick();
        queue.push_back(mScenes->GetLoadQueueSize());
        bar.push_back(Bar());
    }
    ASSERT_TRUE(mSent.Heard(11)) << "the application is asked for the game-play state";
    for (size_t i = 1; i < queue.size(); ++i) EXPECT_LE(queue[i - 1] - queue[i], 1) << "one task per step, tick " << i;
    EXPECT_EQ(queue.size(), static_cast<size_t>(2 * total)) << "two ticks a task";
    // The bar moves by the finished share of the tasks, to 100.
    for (int done = 1; done <= total; ++done) {
        const float expected = 100.0f / static_cast<float>(total) * static_cast<float>(done);
        EXPECT_NEAR(bar[static_cast<size_t>(2 * done - 1)], expected, 0.01f) << done;
    }
    EXPECT_EQ(loading->GetState(), PaloSceneLoading::kWaitForGame);
    // Until the game says it is ready, the switch waits.
    Tick(20);
    EXPECT_FALSE(mSent.Heard(921));
    Game()->MessageSend(PaloSceneLoading::kMsgGameReady);
    EXPECT_EQ(loading->GetState(), PaloSceneLoading::kFinishing);
    Tick(2);
    EXPECT_TRUE(mSent.Heard(921));
    EXPECT_EQ(mScenes->GetCurrentSceneName(), "PaloSceneGame");
    EXPECT_EQ(mScenes->GetStateSwitchPhase(), 0);
}

// The first games' own lines (into the first game, into the next one) are no tips: they stand
// under no "Did you know?", which stays over the tips that later games' loading shows.
struct TutorialLineRow {
    const char* name;
    std::vector<int32_t> unlocks;
    const char* line;  // the tutorial's line, or null for a tip
};

class LoadingTutorialLineTest : public LoadingScreenTest, public ::testing::WithParamInterface<TutorialLineRow> {};

TEST_P(LoadingTutorialLineTest, AFirstGamesOwnLineStandsUnderNoTipsTitle) {
    const TutorialLineRow& row = GetParam();
    for (int32_t unlock : row.unlocks) Player()->AddUnlock(unlock);
    // A single-player game, as the first games are (the fixture's tear-down detaches the session).
    Zazi::RivoriApp::ProfileGameSession::Attach()->SetGameMode(Zazi::RivoriApp::PaloSceneGame::kModeSinglePlayer);
    ASSERT_NE(SwitchIntoGame(), nullptr);
    if (row.line) {
        EXPECT_EQ(Text("Text_LoadingDescription"), Zazi::RivoriApp::GetLocalizedText(row.line).c_str());
        EXPECT_EQ(Text("Text_LoadingTitle"), "") << "no \"Did you know?\" over a line that is no tip";
    } else {
        EXPECT_EQ(Text("Text_LoadingTitle"), Zazi::RivoriApp::GetLocalizedText(Zazi::RivoriApp::LoadingTips::kTipTitle).c_str())
            << "a tip keeps its title";
    }
}

// The unlocks: the welcome done (1022), the later tutorial step (1025).
INSTANTIATE_TEST_SUITE_P(Lines, LoadingTutorialLineTest,
                         ::testing::Values(TutorialLineRow{"first_game", {}, Zazi::RivoriApp::LoadingTips::kIntoFirstGameTip},
                                           TutorialLineRow{"next_game", {1022}, Zazi::RivoriApp::LoadingTips::kIntoTutorialGameTip},
                                           TutorialLineRow{"later_game", {1022, 1025}, nullptr}),
                         [](const ::testing::TestParamInfo<TutorialLineRow>& info) { return std::string(info.param.name); });

// Into a tournament or a battle game, the screen describes the game to telemetry once as it
// asks for the game-play state: the tournament by its mode and localized title, the battle by
// the current record the application hands it. Other games, a tournament without its status and
// a battle without a record send nothing, nor does anything while usage data is not shared.
TEST_F(LoadingScreenTest, IntoATournamentOrABattleTheGameIsDescribedOnceAsItIsAskedFor) {
    using Zazi::RivoriApp::PaloSceneGame;
    using Battle = PaloSceneLoading::BattleToLoad;
    struct Row {
        const char* what;
        int32_t mode;
        int32_t tournamentMode;  // -1: no current status
        bool hasBattle;
        Battle battle;
        bool sharing;
        const char* expected;  // null: no event
    };
    const Row rows[] = {
        {"a tournament", PaloSceneGame::kModeTournament, Zazi::RivoriApp::Tournament::kModeNormal, false, {}, true, "N-Weekly Cup"},
        {"a retro tournament", PaloSceneGame::kModeTournament, Zazi::RivoriApp::Tournament::kModeRetro, false, {}, true, "R-Weekly Cup"},
        {"a tournament without its status", PaloSceneGame::kModeTournament, -1, false, {}, true, nullptr},
        {"a ranked battle", PaloSceneGame::kModeBattle, -1, true, {0, false, false}, true, "I-Ranked Battle"},
        {"a friend's battle again", PaloSceneGame::kModeBattle, -1, true, {1, true, true}, true, "R-Friendly Battle"},
        {"a current battle with a friend", PaloSceneGame::kModeBattle, -1, true, {2, true, true}, true, "C-Friendly Battle"},
        {"a current ranked battle", PaloSceneGame::kModeBattle, -1, true, {2, false, false}, true, "C-Ranked Battle"},
        {"a battle of an unknown kind", PaloSceneGame::kModeBattle, -1, true, {7, false, false}, true, "I-Unknown Battle"},
        {"a battle without a record", PaloSceneGame::kModeBattle, -1, false, {}, true, nullptr},
        {"a single-player game", PaloSceneGame::kModeSinglePlayer, Zazi::RivoriApp::Tournament::kModeRetro, true, {0, false, false}, true, nullptr},
        {"a tournament, usage data not shared", PaloSceneGame::kModeTournament, Zazi::RivoriApp::Tournament::kModeNormal, false, {}, false, nullptr},
        {"a battle, usage data not shared", PaloSceneGame::kModeBattle, -1, true, {0, false, false}, false, nullptr},
    };
    static const Row* sRow = nullptr;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sRow = &row;
        PaloSceneLoading::SetBattleReader([](Battle& battle) {
            if (!sRow->hasBattle) return false;
            battle = sRow->battle;
            return true;
        });
        Zazi::RivoriApp::Tournament tournament;
        tournament.mName = "Weekly Cup";
        tournament.mTournamentMode = row.tournamentMode;
        Zazi::RivoriApp::TournamentStatus status(&tournament);
        Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(row.tournamentMode >= 0 ? &status : nullptr);
        Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(row.sharing);
        Zazi::RivoriApp::ProfileGameSession::Attach()->SetGameMode(row.mode);
        mEvents.events.clear();
        mSent.Take();
        ASSERT_NE(SwitchIntoGame(), nullptr);
        ASSERT_TRUE(TickUntil([&] { return mSent.Heard(11); }, 400));
        Tick(5);
        std::vector<std::string> described;
        for (const std::string& event : mEvents.events) {
            if (event.rfind("2453 ", 0) == 0) described.push_back(event);
        }
        if (row.expected) {
            ASSERT_EQ(described.size(), 1u);
            EXPECT_EQ(described[0].substr(0, 5 + std::strlen(row.expected) + 1), std::string("2453 ") + row.expected + " ");
        } else {
            EXPECT_TRUE(described.empty()) << (described.empty() ? "" : described[0]);
        }
        Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
        Game()->MessageSend(PaloSceneLoading::kMsgGameReady);
        ASSERT_TRUE(TickUntil([&] { return mScenes->GetStateSwitchPhase() == 0; }));
        mScenes->ChangeScene("CoverFlow", false);
        ASSERT_TRUE(TickUntil([&] { return mScenes->GetStateSwitchPhase() == 0; }, 400));
    }
    PaloSceneLoading::SetBattleReader(nullptr);
    Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(true);
}

TEST_F(LoadingScreenTest, BackToTheMenusFromAGameLeavesGamePlayAndFromTheSplashLogsTheMilestone) {
    struct Row {
        bool fromGame;
        bool leavesGamePlay;
        int milestones;
    };
    const Row rows[] = {{false, false, 1}, {true, true, 0}};
    for (const Row& row : rows) {
        if (row.fromGame) {
            SwitchIntoGame();
            ASSERT_TRUE(TickUntil([&] { return mSent.Heard(11); }));
            Game()->MessageSend(PaloSceneLoading::kMsgGameReady);
            ASSERT_TRUE(TickUntil([&] { return mScenes->GetStateSwitchPhase() == 0; }));
            ASSERT_EQ(mScenes->GetCurrentStateId(), "GameplayState");
        }
        mSent.Take();
        const int before = Zazi::RivoriApp::RivoriTelemetryCoordinator::GetInstance()->GetPendingMilestoneCount();
        mScenes->ChangeScene("CoverFlow", false);
        ASSERT_TRUE(TickUntil([&] { return mSent.Heard(921); })) << row.fromGame;
        EXPECT_FALSE(mSent.Heard(11)) << row.fromGame;
        EXPECT_EQ(mSent.Heard(352), row.leavesGamePlay) << row.fromGame;
        EXPECT_EQ(Zazi::RivoriApp::RivoriTelemetryCoordinator::GetInstance()->GetPendingMilestoneCount() - before, row.milestones)
            << row.fromGame;
        ASSERT_TRUE(TickUntil([&] { return mScenes->GetStateSwitchPhase() == 0; }));
        EXPECT_EQ(mScenes->GetCurrentSceneName(), "CoverFlow");
    }
}

TEST_F(LoadingScreenTest, ALostNetworkCountsDownTheRetryAndGivesUpAfterTheLimit) {
    RecordAMissingDownload();
    mScenes->ChangeScene("PaloSceneGame", false);
    PaloSceneLoading* loading = Loading();
    ASSERT_NE(loading, nullptr);
    // Offline at the start: the first lost-network panel.
    ASSERT_TRUE(TickUntil([&] { return loading->GetState() == PaloSceneLoading::kErrorPanel; }, 200));
    EXPECT_EQ(loading->GetNetworkRetries(), 1);
    EXPECT_EQ(Text("Text_WarningMessage"), "STRID_CORE_DLC_NETWORKLOST");
    EXPECT_FALSE(Child<palo2d::ui::Button>(PaloSceneLoading::kViewName, "Button_Retry")->isEnabled());
    // The panel stands alone: the logo, tip and bar it would cover in part are hidden.
    EXPECT_TRUE(Child<palo2d::Node>(PaloSceneLoading::kViewName, "Panel_PopUp")->isVisible());
    EXPECT_FALSE(Child<palo2d::Node>(PaloSceneLoading::kViewName, "Panel_Loading")->isVisible()) << "the logo, tip and bar behind the panel";
    // Whole seconds left plus one, then the retry label and the button.
    std::vector<std::string> shown;
    for (int i = 0; i < 400 && loading->IsRetryCountdownActive(); ++i) {
        Tick();
        if (shown.empty() || shown.back() != Text("Text_Retry")) shown.push_back(Text("Text_Retry"));
    }
    const std::vector<std::string> expected = {"Retry in 10", "Retry in 9", "Retry in 8", "Retry in 7", "Retry in 6", "Retry in 5",
                                               "Retry in 4",  "Retry in 3", "Retry in 2", "Retry in 1", "STRID_CORE_TOURNAMENTS_RETRY"};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(Child<palo2d::ui::Button>(PaloSceneLoading::kViewName, "Button_Retry")->isEnabled());
    EXPECT_TRUE(Child<palo2d::Node>(PaloSceneLoading::kViewName, "Panel_Retry")->isVisible()) << "the retry button is shown";
    {
        // Beside the exit button, not over it.
        palo2d::Node* retry = Child<palo2d::Node>(PaloSceneLoading::kViewName, "Button_Retry");
        palo2d::Node* exit = Child<palo2d::Node>(PaloSceneLoading::kViewName, "Button_Exit");
        ASSERT_TRUE(retry && exit);
        EXPECT_TRUE(exit->isVisible() && Child<palo2d::Node>(PaloSceneLoading::kViewName, "Panel_Exit")->isVisible()) << "the exit button is shown";
        const palo2d::Rect a = retry->getBoundingBox();
        const palo2d::Rect b = exit->getBoundingBox();
        EXPECT_TRUE(a.getMinX() >= b.getMaxX() || b.getMinX() >= a.getMaxX() || a.getMinY() >= b.getMaxY() || b.getMinY() >= a.getMaxY())
            << "the retry button over the exit button";
    }
    // With the limit absent (1), the retry finds the network lost again and asks once more; the
    // third loss gives up.
    loading->OnTouch(Child<palo2d::ui::Button>(PaloSceneLoading::kViewName, "Button_Retry"), palo2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(loading->GetNetworkRetries(), 2);
    EXPECT_TRUE(loading->IsRetryCountdownActive());
    EXPECT_FALSE(Zazi::RivoriApp::ClientFileDownloader::GetInstance()->IsCycleDone());
    mSent.Take();
    Game()->MessageSend(PaloSceneLoading::kMsgDownloadFailed);
    EXPECT_TRUE(Zazi::RivoriApp::ClientFileDownloader::GetInstance()->IsCycleDone());
    // The reload brings a fresh loading screen that loads with the content at hand.
    ASSERT_TRUE(TickUntil([&] { return mSent.Heard(11); }));
}

TEST_F(LoadingScreenTest, ServerAndStorageFailuresNameTheirCause) {
    RecordAMissingDownload();
    mScenes->ChangeScene("PaloSceneGame", false);
    PaloSceneLoading* loading = Loading();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(TickUntil([&] { return loading->GetState() == PaloSceneLoading::kErrorPanel; }, 200));
    struct Row {
        Zazi::RivoriApp::DLCMessageKind kind;
        const char* title;
    };
    const Row rows[] = {{Zazi::RivoriApp::kNotEnoughStorage, "STRID_CORE_DLC_NOTENOUGHMEMORY_TITLE"},
                        {Zazi::RivoriApp::kIndexNotForDevice, "STRID_CORE_DLC_SERVERERROR_TITLE"},
                        {Zazi::RivoriApp::kServerError, "STRID_CORE_DLC_SERVERERROR_TITLE"}};
    for (const Row& row : rows) {
        Zazi::RivoriApp::DLCMessage failure(row.kind);
        Game()->MessageSend(PaloSceneLoading::kMsgDownloadFailed, &failure);
        EXPECT_EQ(loading->GetState(), PaloSceneLoading::kErrorPanel) << row.kind;
        EXPECT_EQ(Text("Text_WarningTitle"), row.title) << row.kind;
        EXPECT_EQ(loading->GetNetworkRetries(), 1) << "no further loss of the network is counted";
    }
}

TEST_F(LoadingScreenTest, ASceneWithoutItsNodesAndAnimationStillHandsOver) {
    WriteScene("BareLoading.csb", "<ObjectData ctype=\"WidgetObjectData\" CustomClassName=\"PaloSceneLoading\" Name=\"Bare\"/>");
    mScenes->FindView(PaloSceneLoading::kViewName)->mCsbFilename = "BareLoading.csb";
    mScenes->ChangeScene("CoverFlow", false);
    ASSERT_TRUE(TickUntil([&] { return mSent.Heard(921); }));
    ASSERT_TRUE(TickUntil([&] { return mScenes->GetStateSwitchPhase() == 0; }));
    EXPECT_EQ(mScenes->GetCurrentSceneName(), "CoverFlow");
}

// Each game mode's panel on the loading screen stands clear of the screen's own logo, tip and
// bar: the battles' versus panel with its trophy band and the band of a friendly battle, the
// tournament's card and the daily challenge's panel, each at rest after its in-animation. The
// parts are checked whether or not this battle or tournament shows them.
struct ModePanels {
    const char* mMode;
    int32_t mGameMode;
    const char* mHolder;
    std::vector<const char*> mParts;
};

void PrintTo(const ModePanels& row, std::ostream* out) { *out << row.mMode; }

class LoadingModePanelsTest : public LoadingScreenTest, public ::testing::WithParamInterface<ModePanels> {};

TEST_P(LoadingModePanelsTest, TheModesPanelLeavesTheLogoTheTipAndTheBarClear) {
    using Zazi::RivoriApp::PaloSceneGame;
    // The fixture's tear-down detaches the session.
    Zazi::RivoriApp::ProfileGameSession::Attach()->SetGameMode(GetParam().mGameMode);
    ASSERT_NE(SwitchIntoGame(), nullptr);
    auto shown = [](palo2d::Node* node) {
        for (; node; node = node->getParent()) {
            if (!node->isVisible()) return false;
        }
        return true;
    };
    auto box = [](palo2d::Node* node) {
        const palo2d::Size size = node->getContentSize();
        const palo2d::Vec2 low = node->convertToWorldSpace(palo2d::Vec2(0, 0));
        const palo2d::Vec2 high = node->convertToWorldSpace(palo2d::Vec2(size.width, size.height));
        return palo2d::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    };
    auto* holder = Child<palo2d::Node>(PaloSceneLoading::kViewName, GetParam().mHolder);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(shown(holder)) << "the mode shows its panel";
    const char* const own[] = {"Image_Logo", "Text_LoadingTitle", "Text_LoadingDescription", "LoadingBar_StateLoading", "Text_Loading"};
    std::vector<palo2d::Node*> nodes;
    for (const char* name : own) nodes.push_back(Child<palo2d::Node>(PaloSceneLoading::kViewName, name));
    for (const char* name : GetParam().mParts) nodes.push_back(Child<palo2d::Node>(PaloSceneLoading::kViewName, name));
    for (size_t i = 0; i < nodes.size(); ++i) ASSERT_NE(nodes[i], nullptr) << (i < std::size(own) ? own[i] : GetParam().mParts[i - std::size(own)]);
    // At rest: every part at its full size once the in-animations have played.
    ASSERT_TRUE(TickUntil([&] { return std::all_of(nodes.begin(), nodes.end(), [](palo2d::Node* node) { return node->getScale() == 1.0f; }); }, 200));
    for (size_t i = std::size(own); i < nodes.size(); ++i) {
        for (size_t j = 0; j < std::size(own); ++j) {
            const palo2d::Rect a = box(nodes[i]);
            const palo2d::Rect b = box(nodes[j]);
            const bool meet = a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY();
            EXPECT_FALSE(meet) << GetParam().mParts[i - std::size(own)] << " over " << own[j] << " (" << a.getMinY() << ".." << a.getMaxY() << " against "
                               << b.getMinY() << ".." << b.getMaxY() << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LoadingModePanelsTest,
    ::testing::Values(ModePanels{"battles", Zazi::RivoriApp::PaloSceneGame::kModeBattle, "Panel_Battles_Loading",
                                 {"Panel_Player", "Panel_Oppo", "Panel_RedBand2", "Panel_RedBandFB", "Text_CoinCount"}},
                      ModePanels{"tournaments", Zazi::RivoriApp::PaloSceneGame::kModeTournament, "Panel_Tournament_Loading", {"Panel_TournamentLoading"}},
                      ModePanels{"daily_challenge", Zazi::RivoriApp::PaloSceneGame::kModeDailyChallenge, "ProjectNode_DailyChallenge_Loading",
                                 {"Panel_DCLoading"}}),
    [](const ::testing::TestParamInfo<ModePanels>& info) { return std::string(info.param.mMode); });

// The battles' versus panel and the tournament's card, with the sheets only they draw from, are
// built when the loading screen shows their game mode, not with the screen; once it has handed
// over to the game they are gone with their sheets, but for the battles' sheet, which the game's
// own versus panel holds through a battle. Another game builds and loads neither.
struct ModeSheets {
    const char* mWhat;
    int32_t mMode;
    const char* mShownPart;    // a node of the panel the mode shows; null: none
    const char* mLoadedSheet;  // while the loading screen shows; null: neither
    bool mBattlesSheetInGame;
};

void PrintTo(const ModeSheets& row, std::ostream* out) { *out << row.mWhat; }

class LoadingModeSheetsTest : public LoadingScreenTest, public ::testing::WithParamInterface<ModeSheets> {};

TEST_P(LoadingModeSheetsTest, AModesPanelIsBuiltWhenItsModeShowsAndGoesWithItsSheetOnceHidden) {
    constexpr const char* kBattlesSheet = "Common/BattlesUI.plist";
    constexpr const char* kTournamentSheet = "Scene_Tournaments/TournamentsUI.plist";
    const ModeSheets& row = GetParam();
    palo2d::SpriteFrameCache* frames = palo2d::SpriteFrameCache::getInstance();
    // What earlier cases left and nothing holds.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    frames->removeUnusedSpriteFrames();
    Zazi::RivoriApp::ProfileGameSession::Attach()->SetGameMode(row.mMode);
    PaloSceneLoading* loading = SwitchIntoGame();
    ASSERT_NE(loading, nullptr);
    for (const char* sheet : {kBattlesSheet, kTournamentSheet}) {
        const bool shown = row.mLoadedSheet && std::string(sheet) == row.mLoadedSheet;
        EXPECT_EQ(frames->isSpriteFramesWithFileLoaded(sheet), shown) << sheet;
    }
    for (const char* part : {"Panel_RedBand2", "Panel_TournamentLoading"}) {
        const bool shown = row.mShownPart && std::string(part) == row.mShownPart;
        EXPECT_EQ(Child<palo2d::Node>(PaloSceneLoading::kViewName, part) != nullptr, shown) << part;
    }
    ASSERT_TRUE(TickUntil([&] { return loading->GetState() == PaloSceneLoading::kWaitForGame; }, 400));
    Game()->MessageSend(PaloSceneLoading::kMsgGameReady);
    ASSERT_TRUE(TickUntil([&] { return mSent.Heard(921); }, 20));
    Tick(2);
    EXPECT_EQ(Child<palo2d::Node>(PaloSceneLoading::kViewName, "Panel_RedBand2"), nullptr);
    EXPECT_EQ(Child<palo2d::Node>(PaloSceneLoading::kViewName, "Panel_TournamentLoading"), nullptr);
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded(kTournamentSheet));
    EXPECT_EQ(frames->isSpriteFramesWithFileLoaded(kBattlesSheet), row.mBattlesSheetInGame);
    EXPECT_EQ(Child<palo2d::Node>("PaloSceneGame", "Panel_You") != nullptr, row.mBattlesSheetInGame) << "the game's versus panel";
}

INSTANTIATE_TEST_SUITE_P(Modes, LoadingModeSheetsTest,
                         ::testing::Values(ModeSheets{"battle", Zazi::RivoriApp::PaloSceneGame::kModeBattle, "Panel_RedBand2", "Common/BattlesUI.plist", true},
                                           ModeSheets{"tournament", Zazi::RivoriApp::PaloSceneGame::kModeTournament, "Panel_TournamentLoading",
                                                      "Scene_Tournaments/TournamentsUI.plist", false},
                                           ModeSheets{"single_player", Zazi::RivoriApp::PaloSceneGame::kModeSinglePlayer, nullptr, nullptr, false}),
                         [](const ::testing::TestParamInfo<ModeSheets>& info) { return std::string(info.param.mWhat); });

// ---- Downloads from the loopback test backend ------------------------------------------------------



std::string JsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

class LoadingDownloadTest : public LoadingScreenTest {
protected:
    LoadingDownloadTest() {
        ZaziMNetworkUtil::SetInterfaceProbe(&TestSupport::WifiInterfaceProbe);
        Zazi::RivoriApp::NARC::BackendSettings::SetGameServerHost("backend.test/");
    }
    ~LoadingDownloadTest() override { ZaziMNetworkUtil::SetInterfaceProbe(nullptr); }

    struct Seen {
        std::vector<std::string> titles;
        float highestWhileDownloading = -1.0f;
        float barAtTaskStart = -1.0f;
        bool handedOver = false;
    };
    // Serves an index of one file of the size (its bytes slow to come) and loads into the game
    // through it.
    Seen DownloadThroughLoading(size_t size) {
        Seen seen;
        const std::string bytes(size, 'v');
        // The files come from the asset server itself, as the index may name no other host; the
        // server puts its own port into the index's address.
        const std::string index = "{\"status\":\"SUCCESS\",\"assets\":[{\"name\":\"pack.bin\",\"size\":" + std::to_string(size) +
                                  ",\"version\":1,\"checksum\":\"" + TestSupport::Md5Hex(bytes) +
                                  "\",\"servingUrl\":\"https://127.0.0.1:SERVER_PORT/files/pack.bin\"}]}";
        TestSupport::LoopbackBackend assetServer(
            VUDUDA_PYTHON3, "[{\"path\":\"/files/pack.bin\",\"status\":200,\"delay\":0.6,\"body\":" + JsonQuoted(bytes) +
                                "},{\"status\":200,\"port_marker\":\"SERVER_PORT\",\"body\":" + JsonQuoted(index) + "}]");
        if (!assetServer.IsRunning()) return seen;
        const std::string bundle = assetServer.CaFile();
        Zazi::RivoriApp::NARC::BackendSettings::SetCaFile(bundle.c_str());
        Zazi::RivoriApp::NARC::BackendSettings::SetAssetServerHost(("127.0.0.1:" + std::to_string(assetServer.Port()) + "/").c_str());
        Zazi::RivoriApp::NARC::CommandManager::GetInstance()->RefreshNetworkState();
        mScenes->ChangeScene("PaloSceneGame", false);
        for (int i = 0; i < 3000 && !mSent.Heard(11); ++i) {
            Tick();
            PaloSceneLoading* loading = Loading();
            if (!loading) continue;
            const std::string title = Text("Text_LoadingTitle");
            if (seen.titles.empty() || seen.titles.back() != title) seen.titles.push_back(title);
            if (loading->GetState() == PaloSceneLoading::kDownloading) seen.highestWhileDownloading = std::max(seen.highestWhileDownloading, Bar());
            if (loading->GetState() == PaloSceneLoading::kRunTask && seen.barAtTaskStart < 0.0f) seen.barAtTaskStart = Bar();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        seen.handedOver = mSent.Heard(11);
        return seen;
    }
};

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(LoadingDownloadTest, ASmallIndexIsDownloadedThroughTheLoadingScreenInKilobytes) {
    const Seen seen = DownloadThroughLoading(2000);
    ASSERT_TRUE(seen.handedOver);
    EXPECT_TRUE(Contains(seen.titles, "Downloading 0/1 kB")) << seen.titles.size();
    // During the downloads the bar stays within their half; the tasks start from it.
    EXPECT_LE(seen.highestWhileDownloading, 50.0f);
    EXPECT_GE(seen.barAtTaskStart, 50.0f);
}

TEST_F(LoadingDownloadTest, ProgressAboveOneMegabyteLessOneIsShownInMegabytes) {
    const Seen seen = DownloadThroughLoading(1048576);
    ASSERT_TRUE(seen.handedOver);
    EXPECT_TRUE(Contains(seen.titles, "Downloading 0.0/1.0 MB")) << ::testing::PrintToString(seen.titles);
}

TEST_F(LoadingDownloadTest, ADownloadsProgressReadsInThePlayersLanguageWithItsUnitsAndDecimalMark) {
    TestSupport::PackedResourceScope resources;
    ASSERT_TRUE(resources.AddPackage(TestSupport::SourceDir() + "/assets/Assets/strings.db"));
    Zazi::StringPackager::StringManager strings;
    ASSERT_TRUE(strings.LoadTableFile(static_cast<uint32_t>(Zazi::RivoriApp::kLanguageRussian), Zazi::ResourceMan::GetManager(),
                                      Zazi::RivoriApp::GetStringTableFileName(Zazi::RivoriApp::kLanguageRussian).c_str()));
    const Seen seen = DownloadThroughLoading(1048576);
    ASSERT_TRUE(seen.handedOver);
    EXPECT_TRUE(Contains(seen.titles, "Загрузка 0,0/1,0 МБ")) << ::testing::PrintToString(seen.titles);
}

TEST_F(LoadingDownloadTest, AnEmptyDownloadShowsNoProgress) {
    const Seen seen = DownloadThroughLoading(0);
    ASSERT_TRUE(seen.handedOver);
    EXPECT_LE(seen.highestWhileDownloading, 0.0f) << "0 bytes in all is 0 %";
}

TEST_F(LoadingDownloadTest, WithoutAnAssetServerLoadingFinishesAtOnce) {
    Zazi::RivoriApp::NARC::BackendSettings::SetAssetServerHost("");
    PaloSceneLoading* loading = SwitchIntoGame();
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(loading->GetState(), PaloSceneLoading::kIndexRequested);
    EXPECT_FALSE(mSent.Heard(251));
    ASSERT_TRUE(TickUntil([&] { return mSent.Heard(11); }, 200));
}

} // namespace
} // namespace BootScreens
