// Every finished game kept where the player finds it: two short games played in the product's
// window (their clock shortened through the game's own coefficient, pieces dropped with the keys so
// that they score), each left from its results with the back key. After each the player record's
// best score and games played, the weekly leaderboard's own score and the header's level show the
// game; a restart of the program over the same home finds them all again. Pictures of the header,
// the leaderboard and the achievements go to test-screenshots/ in the build folder.
#include "CoveredTexts.h"
#include "ScreensWindowFixture.h"

#include "game/core/QuadrelManager.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/stats/ProfileGameSession.h"

#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/PaloLayerHorizontalProgressBar.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/menus/PaloLayerAchievementItem.h"
#include "screens/results/PaloSceneLevelUp.h"
#include "screens/results/PaloSceneWrapSinglePlayer.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "shell/GstGamePlayState.h"

#include <algorithm>
#include <string>

namespace {

using Zazi::RivoriApp::NetworkUserProfile;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloSceneWrapSinglePlayer;
using Zazi::RivoriApp::UserProfile;

// What the player's record holds of the games played.
struct Kept {
    int32_t best = 0;
    int32_t games = 0;
    int32_t leaderboard = 0;
    int32_t level = 0;
    // The achievements' progress of the games played.
    int32_t gamesGoal = 0;
};

int32_t GoalProgress(const char* group) {
    for (Zazi::RivoriApp::GoalStatusGroup* statuses : Zazi::RivoriApp::StatsManager::GetInstance()->GetAchievementGroups()) {
        if (statuses->mName != group) continue;
        const Zazi::RivoriApp::GoalStatus* status = statuses->FirstUnclaimed();
        return status ? status->GetProgress() : -1;
    }
    return -1;
}

// The value the achievements' row of a group shows under its label, found among the rows below
// the node; "<no row>" when none shows the group.
std::string AchievementRowValue(palo2d::Node* node, int32_t groupIndex) {
    if (!node) return "<no row>";
    if (auto* row = dynamic_cast<Zazi::RivoriApp::PaloLayerAchievementItem*>(node); row && row->GetIndex() == groupIndex) {
        auto* value = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(row, "Text_CurrentValue"));
        return value ? std::string(value->getString().c_str()) : std::string("<no value>");
    }
    for (palo2d::Node* child : node->getChildren()) {
        std::string found = AchievementRowValue(child, groupIndex);
        if (found != "<no row>") return found;
    }
    return "<no row>";
}

int32_t AchievementGroupIndex(const char* group) {
    const auto& groups = Zazi::RivoriApp::StatsManager::GetInstance()->GetAchievementGroups();
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i]->mName == group) return static_cast<int32_t>(i);
    }
    return -1;
}

class GameRecordsInWindowTest : public ShellTest::ScreensWindowFixture, public ::testing::WithParamInterface<ShellTest::WalkSize> {
protected:
    // The games drop their pieces with the keys: swipe play, as --swipe chooses it.
    void SetUp() override {
        Zazi::RivoriApp::GameApplication::SetFirstGameControls(Zazi::RivoriApp::GameApplication::FirstGameControls::kSwipe);
        ScreensWindowFixture::SetUp();
    }
    void TearDown() override {
        ScreensWindowFixture::TearDown();
        Zazi::RivoriApp::GameApplication::SetFirstGameControls(Zazi::RivoriApp::GameApplication::FirstGameControls::kSetting);
    }
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(GetParam().width, GetParam().height); }
    void Shot(const std::string& what) { Picture("records-" + std::string(GetParam().name) + "-" + what + ".png"); }
    static bool At(const char* scene) {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == scene && !scenes->IsTransitionBusy() && scenes->GetStateSwitchPhase() == 0;
    }
    static Kept Read() {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        Kept kept;
        store->TryGetIntTruncating(u"PlayerData.GameStats.BestStat.Score", kept.best);
        store->TryGetIntTruncating(u"PlayerData.GameStats.Lifetime.NumGames", kept.games);
        kept.leaderboard = UserProfile::GetInstance()->GetSPLeaderboardScore();
        kept.level = UserProfile::GetInstance()->GetNetworkUserProfile()->GetLevelIndex() + 1;
        kept.gamesGoal = GoalProgress("games");
        return kept;
    }
    // The level the header shows.
    static std::string HeaderLevel() {
        Zazi::RivoriApp::PaloView* bg = PaloSceneManager::GetInstance()->FindView("BG");
        palo2d::Node* purse = bg ? Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(bg->GetNode(), "ProjectNode_LevelPurse") : nullptr;
        auto* text = purse ? dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(purse, "Text_ValueLevel")) : nullptr;
        return text ? std::string(text->getString().c_str()) : std::string("<none>");
    }
    // The level-up popup's claim, clicked where it is drawn once it shows; whether it was.
    bool ClaimTheLevelUpWhereDrawn() {
        using Zazi::RivoriApp::PaloSceneLevelUp;
        auto claim = []() -> palo2d::Node* {
            if (!PaloSceneManager::GetInstance()->IsViewOpen(PaloSceneLevelUp::kViewName)) return nullptr;
            auto* levelUp = ViewNode<PaloSceneLevelUp>(PaloSceneLevelUp::kViewName);
            palo2d::ui::Button* button = levelUp ? levelUp->GetClaimButton() : nullptr;
            return button && button->isVisible() ? button : nullptr;
        };
        if (!claim()) return false;
        Pump(30);
        palo2d::Node* button = claim();
        if (!button) return false;
        Shot("0-level-up");
        ClickDrawn(button);
        return true;
    }
    // A short game is played with pieces dropped, and left from its results with the back key
    // (and the level-up's claim, when the game reached a level); answers its score, and whether
    // its results called it a new best when newBest is given.
    int32_t PlayAGame(int dropCount = 6, bool* newBest = nullptr) {
        int32_t score = -1;
        [&] {
            ASSERT_TRUE(FramesUntil([&] { return Play() && Play()->IsEngineRunning() && !Play()->IsPaused(); }, 60000)) << "a game runs";
            // The start rain lands first (it scores nothing): the drops begin with the first piece.
            ASSERT_TRUE(FramesUntil([&] { return Play()->GetEngine()->GetQuadrelManager()->GetCurrent() != nullptr; }, 60000))
                << "the first piece comes";
            for (int drops = 0; drops < dropCount; ++drops) {
                Key(SDLK_UP);
                Pump(10);
            }
            ASSERT_TRUE(FramesUntil([&] { return At(PaloSceneWrapSinglePlayer::kViewName); }, 60000)) << "the results come";
            Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloSceneWrapSinglePlayer::kViewName);
            auto* results = dynamic_cast<PaloSceneWrapSinglePlayer*>(view->GetNode());
            ASSERT_NE(results, nullptr);
            ASSERT_TRUE(FramesUntil([&] { return !results->IsReplaying(); }, 20000)) << "the replay ends";
            score = results->GetResult().score;
            if (newBest) *newBest = results->GetResult().newBest;
            Pump(30);
            Key(SDLK_ESCAPE);
            for (int frame = 0; frame < 600 && !MainMenuAtRest(); ++frame) {
                if (!ClaimTheLevelUpWhereDrawn()) Pump(1);
            }
            ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest(); }, 20000)) << "the back key leaves the results for the main menu";
            Pump(60);
        }();
        return score;
    }
    // The main menu's play, then the selection's, clicked where they are drawn (with nothing
    // chosen, the prompt's "play anyway").
    void StartTheNextGame() {
        using Zazi::RivoriApp::PaloScenePowerUpSelection;
        ClickDrawn(ViewChild(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName, "Button_Play"));
        ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName)) << "the power-up selection opens";
        auto* selection = ViewNode<PaloScenePowerUpSelection>(PaloScenePowerUpSelection::kViewName);
        ASSERT_TRUE(selection && selection->GetPlayConsole());
        Pump(30);
        ClickDrawn(selection->GetPlayConsole()->GetPlayButton());
        Pump(10);
        if (Zazi::RivoriApp::PaloView* prompt = PaloSceneManager::GetInstance()->FindView("Popup_NoPowerUps");
            prompt && PaloSceneManager::GetInstance()->IsViewOpen(kelvstl::string("Popup_NoPowerUps")) && prompt->GetNode()) {
            Pump(20);
            ClickDrawn(prompt->GetNode()->getChildByName("Button_Play"));
        }
    }
    // The achievements, entered from the menu, pictured and left with the back key; answers what
    // the score's row shows (a goal judged within one game: the best reached in one).
    std::string LookAtTheAchievements(const std::string& what) {
        std::string scoreRow = "<not shown>";
        [&] {
            PostView(PaloSceneManager::kMsgChangeScene, "PaloSceneAchievements");
            ASSERT_TRUE(SettleIn("PaloSceneAchievements"));
            Pump(30);
            Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView("PaloSceneAchievements");
            scoreRow = AchievementRowValue(view ? view->GetNode() : nullptr, AchievementGroupIndex("score"));
            Shot(what);
            Key(SDLK_ESCAPE);
            ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest(); }, 20000));
            Pump(30);
        }();
        return scoreRow;
    }
    static std::string Shown(int32_t value) { return Zazi::RivoriApp::PaloSceneHelpers::FormatNumberWithSeparator(value, 1).c_str(); }
};

TEST_P(GameRecordsInWindowTest, TwoGamesAreKeptShownAndFoundAgainAfterARestart) {
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 4000));
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    for (int32_t unlock : {ShellTest::kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled,
                           NetworkUserProfile::kUnlockSinglePlayerLeaderboard}) {
        player->AddUnlock(unlock);
    }
    const Kept before = Read();
    const int32_t first = PlayAGame();
    ASSERT_GT(first, 0) << "the dropped pieces score";
    Kept kept = Read();
    EXPECT_EQ(kept.best, std::max(before.best, first)) << "the best score after one game";
    EXPECT_EQ(kept.games, before.games + 1) << "games played after one game";
    EXPECT_EQ(kept.leaderboard, std::max(before.leaderboard, first)) << "the leaderboard's own score after one game";
    EXPECT_EQ(HeaderLevel(), std::to_string(kept.level)) << "the header's level after one game";
    Shot("1-header-after-a-game");

    StartTheNextGame();
    const int32_t second = PlayAGame();
    ASSERT_GT(second, 0);
    kept = Read();
    EXPECT_EQ(kept.best, std::max({before.best, first, second})) << "the best score after two games";
    EXPECT_EQ(kept.games, before.games + 2) << "games played after two games";
    EXPECT_EQ(kept.leaderboard, std::max({before.leaderboard, first, second})) << "the leaderboard's own score after two games";
    EXPECT_EQ(HeaderLevel(), std::to_string(kept.level)) << "the header's level after two games";
    EXPECT_EQ(kept.gamesGoal, before.gamesGoal + 2) << "the achievements' games played after two games";
    Shot("2-menu-and-leaderboard-after-two-games");
    EXPECT_EQ(LookAtTheAchievements("3-achievements-after-two-games"), Shown(kept.best)) << "the achievements' best score after two games";

    // The same home again: everything is found where it was left.
    Relaunch();
    PostView(PaloSceneManager::kMsgChangeScene, Zazi::RivoriApp::PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest(); }, 60000));
    Pump(30);
    const Kept again = Read();
    EXPECT_EQ(again.best, kept.best) << "the best score after a restart";
    EXPECT_EQ(again.games, kept.games) << "games played after a restart";
    EXPECT_EQ(again.leaderboard, kept.leaderboard) << "the leaderboard's own score after a restart";
    EXPECT_EQ(again.level, kept.level) << "the level after a restart";
    EXPECT_EQ(again.gamesGoal, kept.gamesGoal) << "the achievements' games played after a restart";
    EXPECT_EQ(HeaderLevel(), std::to_string(again.level)) << "the header's level after a restart";
    Shot("4-menu-after-a-restart");
    EXPECT_EQ(LookAtTheAchievements("5-achievements-after-a-restart"), Shown(again.best)) << "the achievements' best score after a restart";
}

// The figures a player reads after the directed first game and three games of their own: the
// results call a game a new best only when it beats every game before it, and the achievements'
// best score and games played are the record's (the directed game, which has no results, counts
// as none). The leaderboard opens after the first game, as the tutorial opens it after some, with
// a score of its own that starts there. Claiming "First Steps" opens the next tier where the
// games played stand.
class AchievementFiguresInWindowTest : public GameRecordsInWindowTest {};

TEST_P(AchievementFiguresInWindowTest, TheResultsTheRecordAndTheAchievementsAgreeOnTheBestAndTheGamesPlayed) {
    using Zazi::RivoriApp::StatsManager;
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 4000));
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    // The directed first game's points reach the statistics as any game's do, before its end
    // gives the player the first game's unlocks.
    constexpr int32_t kStatPointsScored = 1;
    ASSERT_FALSE(player->IsUnlocked(NetworkUserProfile::kUnlockStarterA));
    StatsManager::GetInstance()->OnTournamentEventChecked(kStatPointsScored, 1800);
    StatsManager::GetInstance()->OnGameFinished();
    for (int32_t unlock : {ShellTest::kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled})
        player->AddUnlock(unlock);
    const Kept before = Read();
    ASSERT_EQ(before.best, 0);
    ASSERT_EQ(before.games, 0);

    // Fewer pieces dropped in the second game: it scores below the first, and the third, on
    // pieces of its own, scores above both. What the drops score depends on the pieces and the
    // start rain, which a game draws from its seed: with a seed drawn from the clock (the second
    // the game starts in), one game in forty let its one drop clear rows of the rain and outscore
    // the six of the first. Each game is played on a seed of its own, which the session keeps
    // for the game it starts next.
    const int dropsPerGame[] = {6, 1, 6};
    const int32_t seedsPerGame[] = {1111, 2222, 3};
    std::vector<int32_t> scores;
    for (int game = 0; game < 3; ++game) {
        Zazi::RivoriApp::ProfileGameSession::Attach()->SetSeed(seedsPerGame[game]);
        if (game > 0) StartTheNextGame();
        bool newBest = false;
        const int32_t score = PlayAGame(dropsPerGame[game], &newBest);
        ASSERT_GT(score, 0) << "game " << game + 1;
        const int32_t bestBefore = scores.empty() ? 0 : *std::max_element(scores.begin(), scores.end());
        scores.push_back(score);
        EXPECT_EQ(newBest, score > bestBefore) << "game " << game + 1 << " scored " << score << " after a best of " << bestBefore;
        if (game == 0) player->AddUnlock(NetworkUserProfile::kUnlockSinglePlayerLeaderboard);
    }
    ASSERT_LT(scores[1], scores[0]) << "the second game scores below the first";
    ASSERT_GT(scores[2], scores[0]) << "the third game scores above the first";
    const Kept kept = Read();
    const int32_t best = *std::max_element(scores.begin(), scores.end());
    EXPECT_EQ(kept.best, best) << "the record's best score";
    EXPECT_EQ(kept.games, 3) << "the record's games played";
    EXPECT_EQ(kept.gamesGoal, 3) << "the achievements' games played";

    // The main menu while First Steps waits for its claim: no picture hangs across its edge.
    ASSERT_TRUE(MainMenuAtRest());
    Pump(60);
    for (const std::string& picture : ShellTest::PicturesAcrossTheWindowsEdge(PaloSceneManager::GetInstance()->GetRootScene()))
        ADD_FAILURE() << picture << " is cut by the window's edge";
    Shot("menu-with-an-achievement-to-claim");

    // The achievements after three games: what their rows show.
    PostView(PaloSceneManager::kMsgChangeScene, "PaloSceneAchievements");
    ASSERT_TRUE(SettleIn("PaloSceneAchievements"));
    Pump(30);
    auto achievements = [] { return PaloSceneManager::GetInstance()->FindView("PaloSceneAchievements")->GetNode(); };
    EXPECT_EQ(AchievementRowValue(achievements(), AchievementGroupIndex("score")), Shown(best)) << "the achievements' best score";
    EXPECT_EQ(AchievementRowValue(achievements(), AchievementGroupIndex("games")), Shown(3)) << "the achievements' games played";
    Shot("achievements-after-three-games");

    // "First Steps" (three games) claimed: the next tier reads the games played, its bar as full.
    auto gamesRow = [&]() -> Zazi::RivoriApp::PaloLayerAchievementItem* {
        std::vector<palo2d::Node*> nodes{achievements()};
        while (!nodes.empty()) {
            palo2d::Node* node = nodes.back();
            nodes.pop_back();
            auto* row = dynamic_cast<Zazi::RivoriApp::PaloLayerAchievementItem*>(node);
            if (row && row->GetIndex() == AchievementGroupIndex("games")) return row;
            for (palo2d::Node* child : node->getChildren()) nodes.push_back(child);
        }
        return nullptr;
    };
    ASSERT_NE(gamesRow(), nullptr);
    ASSERT_TRUE(gamesRow()->GetClaimButton() && gamesRow()->GetClaimButton()->isVisible()) << "three games complete First Steps";
    ClickNode(gamesRow()->GetClaimButton());
    Pump(90);
    Zazi::RivoriApp::GoalStatus* nextTier = StatsManager::GetInstance()->FindGoalStatus(2);
    ASSERT_NE(nextTier, nullptr);
    EXPECT_EQ(nextTier->GetShownProgress(), 3) << "Play 10 games counts the three played";
    EXPECT_EQ(AchievementRowValue(achievements(), AchievementGroupIndex("games")), Shown(3)) << "the next tier's games played";
    auto* bar = dynamic_cast<Zazi::RivoriApp::PaloLayerHorizontalProgressBar*>(
        Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(gamesRow(), "ProjectNode_AchievementProgress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->GetPercent(), 30.0f, 0.5f) << "the next tier's bar: 3 of 10 games";
    Shot("achievements-after-claiming-first-steps");
}

INSTANTIATE_TEST_SUITE_P(Sizes, AchievementFiguresInWindowTest, ::testing::Values(ShellTest::WalkSize{"phone", 640, 1136}),
                         ShellTest::WalkSizeName);

INSTANTIATE_TEST_SUITE_P(Sizes, GameRecordsInWindowTest,
                         ::testing::Values(ShellTest::WalkSize{"phone", 640, 1136}, ShellTest::WalkSize{"small", 480, 800}), ShellTest::WalkSizeName);

} // namespace
