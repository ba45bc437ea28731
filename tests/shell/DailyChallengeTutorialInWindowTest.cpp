// The daily challenges' tutorial in the product's window, met once: a player who has just been
// given daily challenges sees the bubble that introduces them on the main menu, taps it away,
// follows the pointer to the panel, plays the first challenge and leaves its result for the main
// menu. The tutorial is over: coming back to the menu, and starting the program again over the
// same home, the bubble does not come again; nor when the player leaves the bubble with the back
// key and finds the challenge alone. Pictures go to test-screenshots/ in the build folder.
#include "CoveredTexts.h"
#include "MascotPointer.h"
#include "ScreensWindowFixture.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/goals/DailyChallengesFlow.h"
#include "screens/goals/PaloLayerDailyChallengeStar.h"
#include "screens/goals/PaloLayerDailyChallengeView.h"
#include "screens/goals/PaloSceneWrapDailyChallengeView.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "shell/GstGamePlayState.h"

#include <string>

namespace {

using Zazi::RivoriApp::NetworkUserProfile;
using Zazi::RivoriApp::PaloLayerDailyChallengeView;
using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::Scripting::DailyChallengesFlow;

class DailyChallengeTutorialInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    // The daily challenges' tutorial is met here.
    bool TutorialsPast() const override { return false; }
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    static PaloLayerDailyChallengeView* Panel() {
        palo2d::Node* menu = ViewNode(PaloSceneCoverFlow::kViewName);
        return menu ? dynamic_cast<PaloLayerDailyChallengeView*>(menu->getChildByName(PaloLayerDailyChallengeView::kNodeName)) : nullptr;
    }
    // The tutorial's bubble, showing the daily challenges' introduction.
    static bool IntroductionShown() {
        auto* overlay = ViewNode<Zazi::RivoriApp::PaloSceneFTUE>("FTUE");
        Zazi::RivoriApp::FTUEPopupView* popup = overlay && overlay->isVisible() ? overlay->mPopup : nullptr;
        if (!popup || !popup->IsShowing() || !popup->isVisible() || !popup->GetDescription()) return false;
        return std::string(popup->GetDescription()->getString().c_str()).rfind("Daily challenges are here!", 0) == 0;
    }
    static palo2d::Node* LiftedCopy() {
        auto* overlay = ViewNode<Zazi::RivoriApp::PaloSceneFTUE>("FTUE");
        Zazi::RivoriApp::FTUEMenuController* controller = overlay ? overlay->mMenuController : nullptr;
        palo2d::Node* holder = controller && controller->isVisible() ? controller->GetHolder() : nullptr;
        return holder && !holder->getChildren().empty() ? holder->getChildren()[0] : nullptr;
    }
    // The mascot, come to rest, points at the target: its arrow's tip on or next to the target's
    // box, none of it over the texts of the target (or of the whole it is part of).
    void ExpectThePointerAt(const std::string& step, const palo2d::Node* target, const palo2d::Node* texts = nullptr) {
        auto* overlay = ViewNode<Zazi::RivoriApp::PaloSceneFTUE>("FTUE");
        Zazi::RivoriApp::FTUEFBuddyView* view = overlay ? overlay->mBuddy : nullptr;
        ASSERT_TRUE(view && view->GetMascotNode() && target) << step;
        ASSERT_TRUE(FramesUntil([&] { return !view->IsGliding(); }, 300)) << step << ": the mascot still on its way";
        EXPECT_TRUE(view->GetMascotNode()->isVisible() && view->isVisible()) << step << ": no pointer";
        EXPECT_EQ(ShellTest::PointerFaults(*view, target, texts), "") << step;
    }
    static bool TutorialRuns() { return dynamic_cast<DailyChallengesFlow*>(Zazi::RivoriApp::Scripting::FTUEManager::Get().GetCurrentFlow()) != nullptr; }
    static bool AtRestIn(const char* scene) {
        return Scenes()->GetCurrentSceneName() == scene && !Scenes()->IsTransitionBusy() && Scenes()->GetStateSwitchPhase() == 0;
    }
    // A player past the first tutorials and games, given daily challenges and not yet shown them.
    static void GiveDailyChallenges() {
        NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
        for (int32_t id : {1023, 1025, 1030, 1141, 1156, 1157, ShellTest::kUnlockMenus, NetworkUserProfile::kUnlockStarterA,
                           NetworkUserProfile::kUnlockFirstGameHandled, NetworkUserProfile::kUnlockSinglePlayerLeaderboard}) {
            player->AddUnlock(id);
        }
        player->AddUnlock(PaloLayerDailyChallengeView::kUnlockDailyChallenges);
    }
    // The main menu again, and long enough on it for the panel to be ready and an introduction
    // that would come to come (the tutorial waits half a second past the panel's ready message):
    // five seconds of the game's time, where the first visit's introduction came 17 frames (about
    // half a second) after the menu was at rest. Answers whether the introduction came meanwhile.
    bool IntroductionComesOnTheMenu() {
        bool came = false;
        [&] {
            ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest(); }, 60000)) << "on the main menu";
            for (int frame = 0; frame < 150 && !came; ++frame) {
                Pump(1);
                came = IntroductionShown();
            }
        }();
        return came;
    }
    // A click on whatever holds the challenge's start: its information pages, else the objective.
    void DismissTheChallengesIntro() {
        Zazi::RivoriApp::PaloView* pages = Scenes()->FindView("Popup_WhatsNew");
        if (Scenes()->IsViewVisible("Popup_WhatsNew") && pages && pages->GetNode()) {
            for (const char* name : {"Button_Continue", "Button_Close"}) {
                palo2d::Node* button = pages->GetNode()->getChildByName(name);
                if (button && button->isVisible()) {
                    ClickNode(button);
                    return;
                }
            }
        }
        palo2d::Node* touch = ViewChild("PaloSceneGame", "Panel_Touch");
        if (touch && touch->isVisible()) ClickNode(touch);
    }
};

// How the player leaves the introduction: a tap on its bubble, which leads on to the panel's
// star, or the back key, which ends the tutorial there.
enum class Leave { kTap, kBackKey };

class DailyChallengeTutorialWalk : public DailyChallengeTutorialInWindowTest, public ::testing::WithParamInterface<Leave> {
protected:
    std::string Shot(const std::string& what) const {
        return std::string("dc-tutorial-") + (GetParam() == Leave::kTap ? "tap-" : "back-") + what + ".png";
    }
    // The panel popped out by the tutorial's pointer: the bubble tapped away, the lifted star
    // clicked.
    void FollowThePointer() {
        auto* overlay = ViewNode<Zazi::RivoriApp::PaloSceneFTUE>("FTUE");
        ASSERT_TRUE(overlay && overlay->mPopup);
        ClickNode(overlay->mPopup->GetDescription());
        ASSERT_TRUE(FramesUntil([&] { return !IntroductionShown(); }, 10000)) << "the tap takes the bubble away";
        Pump(60);
        // The star is lifted above the scrim: the click lands on its lifted copy's button.
        ASSERT_TRUE(FramesUntil([&] { return LiftedCopy() != nullptr; }, 10000)) << "the pointer lifts the first star";
        Pump(30);
        Picture(Shot("2-pointer"));
        // The mascot that points at the star stands whole inside the window.
        ASSERT_NE(overlay->mBuddy, nullptr);
        for (const std::string& across : ShellTest::PicturesAcrossTheWindowsEdge(overlay->mBuddy)) ADD_FAILURE() << across;
        ExpectThePointerAt("the pointer at the first star", LiftedCopy()->getChildByName("Button_UnLocked"), LiftedCopy());
        ClickNode(LiftedCopy()->getChildByName("Button_UnLocked"));
    }
    // The bubble left with the back key, and the panel popped out from its own arrow.
    void LeaveWithTheBackKey() {
        Key(SDLK_ESCAPE);
        ASSERT_TRUE(FramesUntil([&] { return !IntroductionShown() && !TutorialRuns(); }, 10000)) << "the back key ends the tutorial";
        Pump(60);
        Picture(Shot("2-after-the-back-key"));
        ClickNode(Panel()->getChildByName("Button_Expand"));
    }
};

TEST_P(DailyChallengeTutorialWalk, TheIntroductionComesOnceAndNotAfterAChallengeNorAfterARestart) {
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    GiveDailyChallenges();
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest(); }, 60000));
    ASSERT_TRUE(FramesUntil([&] { return IntroductionShown(); }, 30000)) << "the tutorial introduces the daily challenges";
    Pump(30);
    Picture(Shot("1-introduction"));
    ASSERT_NE(Panel(), nullptr);

    if (GetParam() == Leave::kTap) FollowThePointer();
    else LeaveWithTheBackKey();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FramesUntil([&] { return Panel()->IsExpanded() && Panel()->getChildByName(PaloLayerDailyChallengeView::kPopUpPanel)->isVisible(); },
                            kSettleGameMs))
        << "the panel pops out";
    if (GetParam() == Leave::kTap) {
        // The pointer glides on from the star to the challenge's play button.
        auto* overlay = ViewNode<Zazi::RivoriApp::PaloSceneFTUE>("FTUE");
        Zazi::RivoriApp::FTUEFBuddyView* view = overlay ? overlay->mBuddy : nullptr;
        palo2d::Node* play = Panel()->getChildByName("Button_PLAY");
        ASSERT_TRUE(view && view->GetMascotNode() && play);
        FramesUntil([&] { return !view->IsGliding() && view->GetQueuedGlideCount() == 0 && ShellTest::PointerFaults(*view, play).empty(); }, 600);
        EXPECT_EQ(ShellTest::PointerFaults(*view, play), "") << "the pointer at the challenge's play; state " << view->GetShownStateName().c_str() << " queued " << view->GetQueuedGlideCount() << " gliding " << view->IsGliding();
        Picture(Shot("3-play-pointer"));
    }
    // The pointer, if any, moves to the play button and leaves; the menu takes clicks again.
    Pump(200);
    Picture(Shot("3-panel"));
    ClickNode(Panel()->getChildByName("Button_PLAY"));

    ASSERT_TRUE(FramesUntil([&] { return AtRestIn("PaloSceneGame"); }, 60000)) << "the challenge's game";
    int waited = 0;
    ASSERT_TRUE(FramesUntil([&] {
        if (Play() && Play()->IsEngineRunning()) return true;
        if (++waited % 30 == 0) DismissTheChallengesIntro();
        return false;
    }, 60000)) << "the challenge is played";
    using Zazi::RivoriApp::PaloSceneWrapDailyChallengeView;
    ASSERT_TRUE(FramesUntil([&] { return AtRestIn(PaloSceneWrapDailyChallengeView::kViewName); }, 60000)) << "the challenge's result";
    Pump(150);
    palo2d::Node* result = ViewNode(PaloSceneWrapDailyChallengeView::kViewName);
    ASSERT_NE(result, nullptr);
    palo2d::Node* home = result->getChildByName("Button_Home");
    ClickNode(home && home->isVisible() ? home : result->getChildByName("Button_Continue"));
    ASSERT_TRUE(FramesUntil([&] { return !ClaimTheLevelUp() && MainMenuAtRest(); }, 60000)) << "back on the main menu";

    EXPECT_FALSE(IntroductionComesOnTheMenu()) << "the introduction comes again after the challenge";
    EXPECT_FALSE(TutorialRuns()) << "the tutorial still runs after the challenge";
    Picture(Shot("4-menu-after-the-challenge"));
    EXPECT_TRUE(Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->IsUnlocked(DailyChallengesFlow::kUnlockTutorialSeen))
        << "the tutorial is recorded as seen";

    // The same home again.
    Relaunch();
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    EXPECT_FALSE(IntroductionComesOnTheMenu()) << "the introduction comes again after a restart";
    EXPECT_FALSE(TutorialRuns()) << "the tutorial runs again after a restart";
    Picture(Shot("5-menu-after-a-restart"));
}

INSTANTIATE_TEST_SUITE_P(Ways, DailyChallengeTutorialWalk, ::testing::Values(Leave::kTap, Leave::kBackKey),
                         [](const ::testing::TestParamInfo<Leave>& info) { return std::string(info.param == Leave::kTap ? "Tap" : "BackKey"); });

} // namespace
