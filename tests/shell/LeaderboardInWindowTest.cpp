// The single-player leaderboard in the product's window, against the loopback test backend: after
// a short game and its results, the main menu's panel shows the standings the backend answered;
// its header, clicked where it is drawn, opens the list, where the player's row climbs to its new
// rank; a top row's mystery box opens the box information, whose button closes it, and the header
// folds the list away again. From the main menu, a week that has turned brings the reset popup,
// whose continue opens the week's mystery box, and the claim hands it out.
// Screenshots are written for a person to look at (test-screenshots/ in the build folder).
#include "GameServerWindowFixture.h"

#include "app/AssetMisses.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/UIScrollViewExtended.h"
#include "platform/NetworkStatus.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboard.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboardItem.h"
#include "screens/results/PaloLeaderboardMysteryBoxClaimPopUp.h"
#include "screens/results/PaloSceneResetLeaderboardPopUp.h"
#include "screens/results/PaloSceneSPLeaderboardMysteryBoxInfoPopUp.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/results/leaderboard/SPLeaderboard.h"
#include "server/BackendAccess.h"
#include "server/CommandBase.h"
#include "server/CommandManager.h"
#include <iostream>
#include "server/BackendSettings.h"
#include "support/JsonQuoted.h"
#include "support/LoopbackBackend.h"
#include "support/WifiInterfaceProbe.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using ShellTest::Colour;

// The panel's header face and the popups' green buttons.
constexpr Colour kHeaderFace{44, 36, 74, 24, 30};
constexpr Colour kPopupPurple{52, 30, 98, 30, 40};
// The menus are open to the player (the tutorial's steps are done).
using ShellTest::kUnlockMenus;

class LeaderboardInWindowTest : public ShellTest::GameServerWindowFixture {
protected:
    // What the backend answers to every leaderboard request: this week's score and the rank up
    // to which rewards were settled, and, with a last week, that week's score and the reset.
    virtual std::string LeaderboardAnswer() const = 0;
    static std::string Week(int32_t score, int32_t maxRankClaimed) {
        return R"({"Score":)" + std::to_string(score) + R"(,"Seed":12,"AvgPastScore":900,"MaxRankClaimed":)" + std::to_string(maxRankClaimed) + "}";
    }
    static int64_t ResetInThreeDays() { return (static_cast<int64_t>(std::time(nullptr)) + 3 * 86400) * 1000; }

    std::string CommandAnswers() const override { return "{\"getSinglePlayerLeaderboard\":" + LeaderboardAnswer() + "}"; }
    static NetworkUserProfile* Player() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }
    // A player the server knows, past the tutorial, with the leaderboard open to them.
    static void PlayerWithTheLeaderboard() {
        Player()->SetStutsRub("tok-1");
        for (int32_t unlock : {kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled,
                               NetworkUserProfile::kUnlockSinglePlayerLeaderboard}) {
            Player()->AddUnlock(unlock);
        }
    }
    static PaloLayerSinglePlayerLeaderboard* Panel() {
        auto* menu = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName);
        return menu ? dynamic_cast<PaloLayerSinglePlayerLeaderboard*>(menu->getChildByName("ProjectNode_Leaderboard")) : nullptr;
    }
    static bool MenuAtRest() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        auto* menu = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName);
        return scenes->GetCurrentSceneName() == PaloSceneCoverFlow::kViewName && !scenes->IsTransitionBusy() && scenes->GetStateSwitchPhase() == 0 &&
               menu && !menu->IsAnimating();
    }
    static SPLeaderboard* Board(int32_t kind) { return SinglePlayerLeaderboardManager::GetInstance()->GetLeaderboard(kind); }
    bool BackendAsked(const char* command) const {
        for (const std::string& request : mBackend->Requests()) {
            if (request.find(command) != std::string::npos) return true;
        }
        return false;
    }
    // The command manager's queue and batch in flight, by type, for a failure's message.
    static std::string Queued() {
        auto* commands = NARC::CommandManager::GetInstance();
        std::string text = "queued:";
        for (auto* command : commands->GetQueuedCommands()) text += " " + std::to_string(command->GetTypeId());
        text += "; in flight:";
        for (auto* command : commands->GetInFlightCommands()) text += " " + std::to_string(command->GetTypeId());
        return text;
    }
    std::pair<int, int> Drawable() {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
        return {width, height};
    }
    int ShootWhole(const std::string& name, Colour colour) {
        const auto [width, height] = Drawable();
        return Shoot(name, 0, 0, width, height, colour);
    }
    // A node's rectangle in window points, grown about its centre by a scale (a swelling text's
    // largest size).
    struct WorldBox {
        float left, bottom, right, top;
        bool Overlaps(const WorldBox& other) const { return left < other.right && other.left < right && bottom < other.top && other.bottom < top; }
        std::string Text() const {
            return "(" + std::to_string(int(left)) + "," + std::to_string(int(bottom)) + ")-(" + std::to_string(int(right)) + "," + std::to_string(int(top)) + ")";
        }
    };
    static WorldBox BoxOf(palo2d::Node* node, float grow) {
        const palo2d::Size size = node->getContentSize();
        const palo2d::Vec2 a = node->convertToWorldSpace(palo2d::Vec2(0, 0));
        const palo2d::Vec2 b = node->convertToWorldSpace(palo2d::Vec2(size.width, size.height));
        const float cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2, hw = std::abs(b.x - a.x) * grow / 2, hh = std::abs(b.y - a.y) * grow / 2;
        return {cx - hw, cy - hh, cx + hw, cy + hh};
    }
    static palo2d::Node* FindByName(palo2d::Node* root, const char* name) {
        if (!root) return nullptr;
        if (root->getName() == name) return root;
        for (palo2d::Node* child : root->getChildren()) {
            if (palo2d::Node* found = FindByName(child, name)) return found;
        }
        return nullptr;
    }
    // The list's row widget that shows the board's row of the rank, when it is in view.
    static PaloLayerSinglePlayerLeaderboardItem* RowOfRank(int32_t rank) {
        const auto& entries = Board(kCurrentLeaderboard)->GetEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i]->IsRankable() && entries[i]->mRank == rank) return Panel()->FindRowShowing(static_cast<int32_t>(i));
        }
        return nullptr;
    }

};

// This week the player stands 5th by the backend's score and had rewards settled down to 9th.
class LeaderboardAfterAGameTest : public LeaderboardInWindowTest {
protected:
    std::string LeaderboardAnswer() const override {
        return R"({"currentLeaderboardType":"WEEKDAY","currentSPLBScore":)" + Week(17000, 9) + R"(,"nextLeaderboardReset":)" +
               std::to_string(ResetInThreeDays()) + "}";
    }
};

TEST_F(LeaderboardAfterAGameTest, TheMenusPanelShowsTheBackendsBoardClimbsAndOpensTheBoxInformation) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    PlayerWithTheLeaderboard();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Play() && Play()->IsEngineRunning(); })) << "a game is played";

    // The game ends on its results; continued past them, the main menu comes with the panel.
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return ResultsShown() || MenuAtRest(); }, 120)) << "the game ends";
    ContinuePastTheResults();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return MenuAtRest() && !PaloSceneManager::GetInstance()->HasOpenPopups(); }, 120))
        << "the main menu comes, not " << PaloSceneManager::GetInstance()->GetCurrentSceneName().c_str();
    ASSERT_NE(Panel(), nullptr);
    ASSERT_TRUE(Panel()->isVisible()) << "the leaderboard is open to the player";
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        auto player = Board(kCurrentLeaderboard)->GetPlayerEntry();
        return BackendAsked("getSinglePlayerLeaderboard") && player && player->mPrimaryValue == 17000;
    })) << "the backend's standings arrive";
    Pump(40);
    ASSERT_NE(Panel()->GetPlayerInfoRow(), nullptr);
    EXPECT_EQ(Panel()->GetPlayerInfoRow()->GetEntry(), Board(kCurrentLeaderboard)->GetPlayerEntry()) << "collapsed, the player's own row";
    EXPECT_GT(ShootWhole("leaderboard-1-menu-panel.png", kHeaderFace), 3000) << "the panel's header is drawn";
    // The climb's claim hint swells clear of the console's buttons above the panel.
    ASSERT_TRUE(Panel()->GetClaimCoinsHint() && Panel()->GetClaimCoinsHint()->GetText());
    palo2d::Node* hint = Panel()->GetClaimCoinsHint()->GetText();
    EXPECT_TRUE(hint->isVisible()) << "the climb shows the hint";
    palo2d::Node* console = ViewChild(PaloSceneCoverFlow::kViewName, "ProjectNode_CenterConsole");
    ASSERT_NE(console, nullptr);
    const WorldBox shown = BoxOf(hint, 1.2f);
    for (const char* button : {"Button_Battle", "Button_Tournament", "Button_BattlesLeaderboard", "Button_Play"}) {
        SCOPED_TRACE(button);
        palo2d::Node* node = FindByName(console, button);
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(shown.Overlaps(BoxOf(node, 1.0f))) << "the hint at " << shown.Text() << " over " << BoxOf(node, 1.0f).Text();
    }
    const int32_t rank = Board(kCurrentLeaderboard)->GetPlayerEntry()->mRank;
    ASSERT_GE(rank, 1);
    ASSERT_LT(rank, 9) << "the player passed rows since the settled rank";
    const int32_t coins = Player()->CoinCount();

    // The header, clicked where it is drawn, opens the list, and the player's row climbs.
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        if (!Panel()->IsExpanded() && MenuAtRest()) ClickNode(Panel()->GetHeaderButton(), 0.12f);
        return Panel()->IsExpanded();
    })) << "the header opens the list";
    Pump(6);
    ShootWhole("leaderboard-2-climbing.png", kHeaderFace);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !Panel()->HasRankedUp(); })) << "the climb ends";
    Pump(40);
    EXPECT_GT(Player()->CoinCount(), coins) << "the rows passed paid their coins";
    EXPECT_EQ(UserProfile::GetInstance()->GetSPLeaderboardMaxRankClaimed(), rank);
    EXPECT_GT(ShootWhole("leaderboard-3-list.png", kHeaderFace), 3000);

    // A top row's mystery box opens the box information; its button closes it.
    PaloLayerSinglePlayerLeaderboardItem* top = nullptr;
    for (int32_t r = 1; r <= 3 && !top; ++r) top = RowOfRank(r);
    ASSERT_NE(top, nullptr) << "a top row is in view";
    ClickNode(top->GetMysteryImage());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return PaloSceneManager::GetInstance()->IsViewOpen(PaloSceneSPLeaderboardMysteryBoxInfoPopUp::kViewName); }))
        << "the box information opens";
    auto* info = ViewNode<PaloSceneSPLeaderboardMysteryBoxInfoPopUp>(PaloSceneSPLeaderboardMysteryBoxInfoPopUp::kViewName);
    ASSERT_NE(info, nullptr);
    Pump(40);
    EXPECT_GT(ShootWhole("leaderboard-4-box-information.png", kPopupPurple), 20000);
    ClickNode(info->GetCloseButton());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !PaloSceneManager::GetInstance()->HasOpenPopups(); })) << "its button closes it";

    // The header folds the list away again.
    Pump(10);
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        if (Panel()->IsExpanded() && MenuAtRest()) ClickNode(Panel()->GetHeaderButton(), 0.12f);
        return !Panel()->IsExpanded();
    })) << "the header folds the list";
    Pump(30);
    ShootWhole("leaderboard-5-folded.png", kHeaderFace);
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

// Last week the player finished 1st, with a box to claim; this week has just begun.
class LeaderboardResetTest : public LeaderboardInWindowTest {
protected:
    std::string LeaderboardAnswer() const override {
        return R"({"currentLeaderboardType":"WEEKDAY","previousLeaderboardType":"WEEKDAY","resetSPLB":true,"currentSPLBScore":)" + Week(0, 0) +
               R"(,"previousSPLBScore":)" + Week(99000, 0) + R"(,"nextLeaderboardReset":)" + std::to_string(ResetInThreeDays()) + "}";
    }
};

TEST_F(LeaderboardResetTest, FromTheMainMenuTheWeeklyResetOpensAndItsBoxIsClaimed) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    PlayerWithTheLeaderboard();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return BackendAccess::IsEndPointReceived(); })) << "the end point answered";
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    const bool opened = FramesWithNetworkUntil([&] { return PaloSceneManager::GetInstance()->IsViewOpen(PaloSceneResetLeaderboardPopUp::kViewName); }, 90);
    // What the backend was asked, to tell a batch that never went out from one that went unanswered.
    if (!opened) {
        for (const std::string& line : mBackend->Requests()) std::cerr << "backend request: " << line.substr(0, 700) << "\n";
    }
    ASSERT_TRUE(opened)
        << "the reset popup opens over the main menu; instead the active view is " << PaloSceneManager::GetInstance()->GetActiveViewName().c_str()
        << ", the reset " << (UserProfile::GetInstance()->GetSPLeaderboardReset() ? "pending" : "not pending") << ", last week's rows "
        << Board(kPreviousLeaderboard)->GetEntryCount() << ", a request " << (SinglePlayerLeaderboardManager::GetInstance()->IsRequestInFlight() ? "in flight" : "not in flight")
        << ", the popup " << (SinglePlayerLeaderboardManager::GetInstance()->IsResetPopupPending() ? "waiting for a load" : "not waiting")
        << ", the backend asked " << mBackend->Requests().size() << " times, " << (BackendAsked("getSinglePlayerLeaderboard") ? "for" : "never for")
        << " the leaderboard, " << Queued() << ".";
    auto* reset = ViewNode<PaloSceneResetLeaderboardPopUp>(PaloSceneResetLeaderboardPopUp::kViewName);
    ASSERT_NE(reset, nullptr);
    Pump(60);
    ASSERT_NE(Board(kPreviousLeaderboard)->GetPlayerEntry(), nullptr);
    EXPECT_EQ(Board(kPreviousLeaderboard)->GetPlayerRank(), 1);
    EXPECT_FALSE(reset->IsNothingToClaim());
    EXPECT_GT(ShootWhole("leaderboard-6-weekly-reset.png", kPopupPurple), 20000) << "the reset popup is drawn";
    const int32_t coins = Player()->CoinCount();
    const int32_t reward = Board(kPreviousLeaderboard)->GetPlayerEntry()->mCoinReward;

    // Continue opens the box; the claim hands it out and the menu is the player's again.
    ClickNode(reset->GetContinueButton());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return PaloSceneManager::GetInstance()->IsViewOpen(PaloLeaderboardMysteryBoxClaimPopUp::kViewName); }))
        << "the box claim opens";
    auto* claim = ViewNode<PaloLeaderboardMysteryBoxClaimPopUp>(PaloLeaderboardMysteryBoxClaimPopUp::kViewName);
    ASSERT_NE(claim, nullptr);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return claim->GetCoins() == reward; })) << "the box's contents show";
    Pump(60);
    EXPECT_EQ(claim->GetBoxKind(), "Gold");
    EXPECT_GT(ShootWhole("leaderboard-7-mystery-box.png", kPopupPurple), 20000) << "the box claim is drawn";
    ClickNode(claim->GetClaimButton());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !PaloSceneManager::GetInstance()->HasOpenPopups(); })) << "the claim closes the box";
    EXPECT_EQ(Player()->CoinCount(), coins + reward);
    EXPECT_FALSE(UserProfile::GetInstance()->GetSPLeaderboardReset()) << "the reset is acknowledged once granted";
    EXPECT_TRUE(FramesWithNetworkUntil([&] { return BackendAsked("ackSPLBReset"); })) << "and the server is told";
    Pump(30);
    ShootWhole("leaderboard-8-menu-after-reset.png", kHeaderFace);
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

} // namespace
