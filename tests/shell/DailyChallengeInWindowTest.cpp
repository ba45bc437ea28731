// A daily challenge in the product's window, as a player plays it: from the main menu the panel
// (clicked where it is drawn) pops out, its play button starts the challenge through the loading
// screen with the challenge's panel, the game is played to its end on its clock, the result
// screen shows, and its home button leads back to the main menu. Each step is saved as a picture
// (test-screenshots/ in the build folder), and no asset the screens ask for is missing.
#include "CoveredTexts.h"
#include "MascotPointer.h"
#include "ScreensWindowFixture.h"

#include "gameplay/views/CoScoreView.h"
#include "tutorial/GamePlayScript.h"

#include <cmath>

#include "app/AssetMisses.h"
#include "palo/scene/Node.h"
#include "palo/scene/Scene.h"
#include "palo/scene/Sprite.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/PaloGenericPositionTweener.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloSceneBG.h"
#include "screens/framework/PaloView.h"
#include "screens/goals/GoalManager.h"
#include "screens/goals/PaloLayerDailyChallengeView.h"
#include "screens/goals/PaloSceneWrapDailyChallengeView.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "shell/GstGamePlayState.h"

#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::PaloLayerDailyChallengeView;
using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloSceneWrapDailyChallengeView;

// The panels' gold rim and the play buttons' green face.
constexpr ShellTest::Colour kChallengeRim{240, 178, 58, 30};
constexpr ShellTest::Colour kChallengePlayFace{80, 180, 85, 40, 40};

class DailyChallengeInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    PaloSceneCoverFlow* Menu() {
        Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloSceneCoverFlow::kViewName);
        return view ? dynamic_cast<PaloSceneCoverFlow*>(view->GetNode()) : nullptr;
    }
    PaloLayerDailyChallengeView* Panel() {
        return Menu() ? dynamic_cast<PaloLayerDailyChallengeView*>(Menu()->getChildByName(PaloLayerDailyChallengeView::kNodeName)) : nullptr;
    }
    bool AtRestIn(const char* scene) {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == scene && !scenes->IsTransitionBusy() && scenes->GetStateSwitchPhase() == 0;
    }
    bool MenuAtRest() { return AtRestIn(PaloSceneCoverFlow::kViewName) && Menu() && !Menu()->IsAnimating(); }
    std::pair<int, int> Drawable() {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
        return {width, height};
    }
    // A click on whatever holds the game's start: the information pages' close or continue, else the
    // objective's panel.
    void DismissIntro() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        Zazi::RivoriApp::PaloView* pages = scenes->FindView("Popup_WhatsNew");
        if (scenes->IsViewVisible("Popup_WhatsNew") && pages && pages->GetNode()) {
            for (const char* name : {"Button_Continue", "Button_Close"}) {
                palo2d::Node* button = pages->GetNode()->getChildByName(name);
                if (button && button->isVisible()) {
                    ClickNode(button);
                    return;
                }
            }
        }
        Zazi::RivoriApp::PaloView* game = scenes->FindView("PaloSceneGame");
        palo2d::Node* touch = game && game->GetNode() ? game->GetNode()->getChildByName("Panel_Touch") : nullptr;
        if (touch && touch->isVisible()) ClickNode(touch);
    }
    // A picture of the node's area (window pixels); answers the colour's count there.
    int ShootNode(const std::string& shot, palo2d::Node* node, ShellTest::Colour colour) {
        const palo2d::Size size = node->getContentSize();
        const palo2d::Vec2 low = node->convertToWorldSpace(palo2d::Vec2(0, 0));
        const palo2d::Vec2 high = node->convertToWorldSpace(palo2d::Vec2(size.width, size.height));
        return Shoot(shot, static_cast<int>(low.x), static_cast<int>(low.y), static_cast<int>(high.x), static_cast<int>(high.y), colour);
    }
};

TEST_F(DailyChallengeInWindowTest, AChallengeStartedFromTheMenuIsPlayedToItsResultAndLeftForTheMenu) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    // Three-second games, and a player who has daily challenges and has seen their tutorial.
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    player->AddUnlock(PaloLayerDailyChallengeView::kUnlockDailyChallenges);
    player->AddUnlock(PaloLayerDailyChallengeView::kUnlockTutorialSeen);
    // Past the first games, whose ends lead straight back to the menu.
    player->AddUnlock(1024);
    // The window's first game ends (past its results) on the main menu, where the panel offers the
    // tutorial's first set.
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest() || ResultsShown(); }, 60000)) << "the first game ends";
    ContinuePastTheResults();
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest() && Panel() && Panel()->GetState() == PaloLayerDailyChallengeView::kStateActive; }, 60000))
        << "the panel has the day's challenges";
    Pump(10);
    const auto [width, height] = Drawable();
    EXPECT_GT(Shoot("daily-challenge-1-menu.png", 0, 0, width, height, kChallengeRim), 2000) << "the menu is drawn";

    // The expand arrow, clicked where it is drawn: the console folds away and the panel pops out.
    ClickNode(Panel()->getChildByName("Button_Expand"));
    palo2d::Node* popUp = Panel()->getChildByName(PaloLayerDailyChallengeView::kPopUpPanel);
    ASSERT_NE(popUp, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return popUp->isVisible() && !Menu()->IsAnimating() && Panel()->IsExpanded(); }, kSettleGameMs))
        << "the panel popped out";
    Pump(5);
    EXPECT_GT(ShootNode("daily-challenge-2-panel.png", popUp, kChallengeRim), 2000) << "the pop-out part's rim is drawn";
    palo2d::Node* play = Panel()->getChildByName("Button_PLAY");
    ASSERT_NE(play, nullptr);
    EXPECT_GT(ShootNode("daily-challenge-2-panel-play.png", play, kChallengePlayFace), 2000) << "the play button's face is where it is";

    // Play: the loading screen shows the challenge's panel, then the game runs.
    ClickNode(play);
    ASSERT_TRUE(FramesUntil([&] {
        Zazi::RivoriApp::PaloView* loading = PaloSceneManager::GetInstance()->FindView("Loading");
        palo2d::Node* layer = loading && loading->GetNode() ? loading->GetNode()->getChildByName("ProjectNode_DailyChallenge_Loading") : nullptr;
        return layer && layer->isVisible() && loading->GetNode()->isVisible();
    }, kSettleGameMs)) << "the loading screen shows the challenge";
    Pump(15);
    Picture("daily-challenge-3-loading.png");
    // The game opens on the challenge's introduction (its information pages the first time, then
    // the objective), which the player taps away; then the game runs.
    ASSERT_TRUE(FramesUntil([&] { return AtRestIn("PaloSceneGame"); }, 60000)) << "the game scene";
    bool introShot = false;
    std::string introTitle;
    int waited = 0;
    ASSERT_TRUE(FramesUntil([&] {
        if (Play() && Play()->IsEngineRunning()) return true;
        if (++waited % 30 != 0) return false;
        if (!introShot) {
            Picture("daily-challenge-4-intro.png");
            introShot = true;
            introTitle = TextOf("Popup_WhatsNew", "Text_Title");
        }
        DismissIntro();
        return false;
    }, 60000)) << "the challenge is played";
    ASSERT_NE(Zazi::RivoriApp::StatsManager::GetInstance()->GetDailyChallengeStatus(), nullptr);
    // The objective popup explained the first challenge's objective, on a page of its own.
    EXPECT_EQ(introTitle, "Rows cleared");
    Pump(20);
    Picture("daily-challenge-5-game.png");
    // The objective's title stands clear of its "0 / 10": their lines do not meet.
    {
        auto* score = dynamic_cast<Zazi::RivoriApp::CoScoreView*>(Play()->GetScript()->GetScoreView());
        ASSERT_NE(score, nullptr);
        Zazi::RivoriApp::UI::Text& title = score->GetLabelText();
        Zazi::RivoriApp::UI::Text& progress = score->GetInfoText();
        ASSERT_GT(title.GetHeight(), 0.0f);
        ASSERT_GT(progress.GetHeight(), 0.0f);
        EXPECT_GE(std::fabs(title.GetY() - progress.GetY()), 0.5f * (title.GetHeight() + progress.GetHeight()))
            << "title at " << title.GetY() << ", progress at " << progress.GetY();
    }

    // The game's end leads to the result screen.
    ASSERT_TRUE(FramesUntil([&] { return AtRestIn(PaloSceneWrapDailyChallengeView::kViewName); }, 60000)) << "the result screen; on " << PaloSceneManager::GetInstance()->GetCurrentSceneName().c_str();
    Pump(150);
    auto* result = dynamic_cast<PaloSceneWrapDailyChallengeView*>(
        PaloSceneManager::GetInstance()->FindView(PaloSceneWrapDailyChallengeView::kViewName)->GetNode());
    ASSERT_NE(result, nullptr);
    EXPECT_GT(Shoot("daily-challenge-6-result.png", 0, 0, width, height, kChallengeRim), 2000) << "the result card is drawn";

    // Home, clicked where it is drawn, goes back to the main menu: a passed challenge's screen has
    // continue in its place.
    palo2d::Node* home = result->getChildByName("Button_Home");
    palo2d::Node* onward = home && home->isVisible() ? home : result->getChildByName("Button_Continue");
    ASSERT_NE(onward, nullptr);
    ClickNode(onward);
    ASSERT_TRUE(FramesUntil([&] { return !ClaimTheLevelUp() && MenuAtRest(); }, 60000)) << "back on the main menu";
    Pump(20);
    EXPECT_GT(Shoot("daily-challenge-7-back.png", 0, 0, width, height, kChallengeRim), 2000);
    EXPECT_EQ(PaloSceneManager::GetInstance()->GetSceneHistory().size(), 1u);
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

// A passed challenge's coins fly from its reward to the header's coin purse, on its coin, and
// none of them comes to rest over the header's level, at a phone's size and a small one.
class DailyChallengeCoinsInWindowTest : public DailyChallengeInWindowTest, public ::testing::WithParamInterface<ShellTest::WalkSize> {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(GetParam().width, GetParam().height); }
};

TEST_P(DailyChallengeCoinsInWindowTest, APassedChallengesCoinsLandOnTheHeadersCoinClearOfTheLevel) {
    using namespace Zazi::RivoriApp;
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    for (int32_t unlock : {PaloLayerDailyChallengeView::kUnlockDailyChallenges, PaloLayerDailyChallengeView::kUnlockTutorialSeen, ShellTest::kUnlockMenus}) {
        player->AddUnlock(unlock);
    }
    // Level 3, where the challenges open.
    player->SetLevelIndex(2);
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return !ClaimTheLevelUp() && MenuAtRest(); }, 60000)) << "the main menu";
    GoalManager* goals = GoalManager::GetInstance();
    if (goals->GetDailyChallengeStatuses().empty()) goals->LoadDailyChallenges(false);
    ASSERT_FALSE(goals->GetDailyChallengeStatuses().empty()) << "the day's challenges";
    StatsManager::GetInstance()->StartDailyChallenge(goals->GetDailyChallengeStatuses().front(), true);
    goals->GetDailyChallengeStatuses().front()->mState = DailyChallengeStatus::kStateComplete;
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneWrapDailyChallengeView::kViewName);

    auto* bg = ViewNode<PaloSceneBG>("BG");
    ASSERT_TRUE(bg && bg->GetHeader());
    palo2d::Node* levelPurse = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(bg->GetHeader(), "ProjectNode_LevelPurse");
    auto* level = levelPurse ? dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(levelPurse, "Text_ValueLevel"))
                             : nullptr;
    palo2d::Node* levelRim = levelPurse ? Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(levelPurse, "Panel_Rim") : nullptr;
    palo2d::Node* purse = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(bg->GetHeader(), "ProjectNode_CoinPurse");
    palo2d::Node* coin = purse ? Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(purse, "Image_Coins") : nullptr;
    ASSERT_TRUE(level && levelRim && coin);
    int coinsSeen = 0;
    std::string over;
    palo2d::Rect lastLanded;
    bool flown = false;
    ASSERT_TRUE(FramesUntil([&] {
        bool flying = false;
        for (palo2d::Node* child : PaloSceneManager::GetInstance()->GetRootScene()->getChildren()) {
            auto* flight = dynamic_cast<PaloGenericPositionTweener*>(child);
            if (!flight || flight->GetParams().image != "Coin_Big.png") continue;
            flying = true;
            for (palo2d::Sprite* sprite : flight->GetSprites()) {
                if (!sprite->isVisible() || sprite->getDisplayedOpacity() == 0) continue;
                ++coinsSeen;
                const palo2d::Rect box = ShellTest::WorldBox(sprite);
                if (over.empty() && ShellTest::Overlap(box, ShellTest::DrawnTextBox(level))) {
                    over = ShellTest::RectText(box) + " over the level " + ShellTest::RectText(ShellTest::DrawnTextBox(level));
                    Picture(std::string(GetParam().name) + "-daily-challenge-coins-over-the-level.png");
                }
                // A coin fades out where it lands: its last box seen is where it landed.
                lastLanded = box;
            }
        }
        flown = flown || flying;
        return flown && !flying;
    }, 60000)) << "the reward's coins fly to the header";
    EXPECT_GT(coinsSeen, 0);
    EXPECT_EQ(over, "") << "a flying coin over the header's level number";
    ASSERT_GT(lastLanded.size.width, 0.0f) << "a coin came to rest";
    const palo2d::Rect target = ShellTest::WorldBox(coin);
    const palo2d::Vec2 landed((lastLanded.getMinX() + lastLanded.getMaxX()) / 2, (lastLanded.getMinY() + lastLanded.getMaxY()) / 2);
    EXPECT_TRUE(target.containsPoint(landed)) << "the coins land at " << landed.x << "," << landed.y << ", off the purse's coin "
                                              << ShellTest::RectText(target);
    EXPECT_FALSE(ShellTest::Overlap(lastLanded, ShellTest::WorldBox(levelRim)))
        << "the landed coin " << ShellTest::RectText(lastLanded) << " over the level's box " << ShellTest::RectText(ShellTest::WorldBox(levelRim));
    Pump(10);
    Picture(std::string(GetParam().name) + "-daily-challenge-coins-landed.png");
}

INSTANTIATE_TEST_SUITE_P(Sizes, DailyChallengeCoinsInWindowTest,
                         ::testing::Values(ShellTest::WalkSize{"phone", 640, 1136}, ShellTest::WalkSize{"small", 480, 800}), ShellTest::WalkSizeName);

} // namespace
