// The weekly leaderboard's tutorial on the main menu over the shipped scene files, on the test's
// clock: every step from the console's expansion to the challengers' text, the panel lifted (its
// copy showing the player's row) and opened through its copy; the menu left half-way (the panel's
// list given back, popups let through); the back key; and a menu whose console lacks the panel
// (the flow lets the menu go).
#include "EndOfGameScreensFixture.h"

#include "app/AssetMisses.h"
#include "app/TextFormatting.h"
#include "data/strings/StringManager.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/UIScrollViewExtended.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboard.h"
#include "screens/results/SPLeaderboardFlow.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "support/TutorialFlowDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LeaderboardFlowScreens {
namespace {

using namespace Zazi::RivoriApp;
using Scripting::SPLeaderboardFlow;
using TestSupport::TutorialFlowDriver;

class SPLeaderboardFlowTest : public EndOfGameScreens::EndOfGameScreensTest {
protected:
    SPLeaderboardFlowTest() {
        Player()->AddUnlock(NetworkUserProfile::kUnlockSinglePlayerLeaderboard);
        (void)SinglePlayerLeaderboardManager::GetInstance();
    }
    ~SPLeaderboardFlowTest() override {
        mDriver.End();
        SinglePlayerLeaderboardManager::DestroyInstance();
    }
    PaloLayerSinglePlayerLeaderboard* Panel() const {
        auto* console = Child<palo2d::Node>("CoverFlow", SPLeaderboardFlow::kConsole);
        return console ? dynamic_cast<PaloLayerSinglePlayerLeaderboard*>(console->getChildByName(SPLeaderboardFlow::kPanel)) : nullptr;
    }
    // The menu shows and the flow starts at once, as the tutorial manager starts it on the show:
    // the console's expansion is still to come.
    void StartOnTheMenu() {
        ShowMenu();
        mFlow = mDriver.Start<SPLeaderboardFlow>("CoverFlow");
    }
    static int Step() { return TutorialFlowDriver::CurrentStep("CoverFlow"); }
    PaloSceneFTUE* Overlay() const { return TutorialFlowDriver::Overlay(); }
    std::string PopupText() const {
        palo2d::ui::Text* text = Overlay() && Overlay()->mPopup ? Overlay()->mPopup->GetDescription() : nullptr;
        return text ? std::string(text->getString().c_str()) : std::string("<none>");
    }
    static std::string English(const char* id) { return GetLocalizedText(id).c_str(); }
    // The copy of the panel's header above the scrim.
    palo2d::ui::Widget* LiftedHeader() const {
        FTUEMenuController* controller = Overlay()->mMenuController;
        if (!controller || controller->GetHolder()->getChildren().empty()) return nullptr;
        palo2d::Node* copy = controller->GetHolder()->getChildren().front();
        return dynamic_cast<palo2d::ui::Widget*>(copy->getChildByName("Panel_Header_Leaderboard"));
    }
    // Through the expansion, the first text and the touch: the panel lifted, waiting to open.
    void RunToTheLiftedPanel() {
        StartOnTheMenu();
        ASSERT_EQ(Step(), 3) << "steps 1 and 2 at once; the third waits for the console";
        ASSERT_TRUE(TickUntil([&] { return Step() == 4; }, 400)) << "the console expanded (927) and 0.5 s passed";
        ASSERT_TRUE(TutorialFlowDriver::TouchOverlay());
        Tick(2);
        ASSERT_EQ(Step(), 5);
    }
    size_t FtueEvents() const {
        size_t count = 0;
        for (const std::string& event : mEvents.events) count += event.rfind("60004 ", 0) == 0;
        return count;
    }

    TutorialFlowDriver mDriver;
    SPLeaderboardFlow* mFlow = nullptr;
    std::vector<std::string>& mMisses = mDriver.mMisses;
};

TEST_F(SPLeaderboardFlowTest, ThePanelIsLiftedOpenedThroughItsCopyAndTheChallengersExplained) {
    StartOnTheMenu();
    EXPECT_TRUE(mScenes->ArePopupsBlocked()) << "step 2";
    EXPECT_TRUE(mScenes->IsViewVisible(PaloSceneFTUE::kViewName)) << "blocking the popups leaves the tutorial's own overlay open";
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_TRUE(Overlay()->isTouchEnabled()) << "step 1 hands the touches to the overlay";
    ASSERT_EQ(Step(), 3);
    ASSERT_TRUE(TickUntil([&] { return Step() == 4; }, 400));
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->isVisible());
    EXPECT_TRUE(Overlay()->mPopup->IsShowing());
    EXPECT_EQ(PopupText(), English(SPLeaderboardFlow::kLeaderboardText));
    EXPECT_EQ(Overlay()->mBuddy->GetShownStateName(), "FBuddy_Idle");
    // However long the player reads, only a touch goes on.
    Tick(300);
    EXPECT_EQ(Step(), 4);
    ASSERT_TRUE(TutorialFlowDriver::TouchOverlay());
    Tick(2);
    ASSERT_EQ(Step(), 5) << "waiting for the panel to open (965)";
    FTUEMenuController* controller = Overlay()->mMenuController;
    ASSERT_EQ(controller->GetAdoptedCount(), 1);
    EXPECT_EQ(controller->GetSourceOf(dynamic_cast<palo2d::ui::Widget*>(controller->GetHolder()->getChildren().front())), Panel());
    ASSERT_NE(Panel()->GetList(), nullptr);
    EXPECT_TRUE(Panel()->GetList()->isVisible()) << "the panel itself keeps its list";
    EXPECT_FALSE(Panel()->GetList()->isEnabled());
    ASSERT_NE(Panel()->GetMinimizePanel(), nullptr);
    EXPECT_FALSE(Panel()->GetMinimizePanel()->isEnabled());
    EXPECT_TRUE(controller->IsDismissingMascotOnTap());
    EXPECT_TRUE(Overlay()->mBuddy->IsGliding() || Overlay()->mBuddy->GetQueuedGlideCount() == 1u) << "the mascot goes to point at the panel";
    // The player taps the lifted copy: the panel opens and says so.
    ASSERT_NE(LiftedHeader(), nullptr);
    const size_t reported = FtueEvents();
    controller->OnCloneTouched(LiftedHeader(), palo2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(Panel()->GetState(), PaloLayerSinglePlayerLeaderboard::kStateExpanded);
    EXPECT_FALSE(controller->isVisible());
    ASSERT_TRUE(TickUntil([&] { return Step() == 6; }, 60)) << "0.5 s after 965";
    EXPECT_EQ(FtueEvents(), reported + 1) << "step 18 reported";
    EXPECT_EQ(mEvents.events.back().substr(0, 45), "60004 09 - SP Leaderboard Tutorial Completed ");
    EXPECT_TRUE(Panel()->GetList()->isEnabled());
    EXPECT_TRUE(Panel()->GetMinimizePanel()->isEnabled());
    EXPECT_FALSE(mFlow->IsPanelDisabled());
    EXPECT_EQ(PopupText(), English(SPLeaderboardFlow::kChallengerText));
    ASSERT_TRUE(TutorialFlowDriver::TouchOverlay());
    Tick(2);
    EXPECT_EQ(Step(), 0) << "every step played";
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    EXPECT_FALSE(Overlay()->isTouchEnabled()) << "the menu has its touches back";
    EXPECT_EQ(Overlay()->mBuddy->GetShownStateName(), FTUEFBuddyView::kDisappear);
    ASSERT_NE(mDriver.GetFlow(), nullptr);
    EXPECT_EQ(mDriver.GetFlow()->GetFinalScreen(), "CoverFlow") << "the flow ends with the menu";
    EXPECT_TRUE(mMisses.empty()) << mMisses.front();
}

// The pointer comes to rest over the middle of the panel's top edge, where the header the player
// taps to open it is drawn (the panel's own layer has no size to aim by).
TEST_F(SPLeaderboardFlowTest, TheMascotPointsAtTheMiddleOfThePanelsTopEdge) {
    RunToTheLiftedPanel();
    FTUEFBuddyView* mascot = Overlay()->mBuddy;
    ASSERT_TRUE(TickUntil([&] { return !mascot->IsGliding() && mascot->GetQueuedGlideCount() == 0u; }, 200)) << "the glide ends";
    palo2d::ui::Widget* header = Panel()->GetHeaderButton();
    ASSERT_NE(header, nullptr);
    const palo2d::Size size = header->getContentSize();
    ASSERT_GT(size.width, 100.0f);
    const palo2d::Vec2 topMiddle = header->convertToWorldSpace(palo2d::Vec2(size.width / 2, size.height));
    const palo2d::Vec2 expected = mascot->ArrowTipPosition(FTUEFBuddyView::kMenuArrow, mascot->GetMascotNode()->getRotation(), topMiddle);
    const palo2d::Vec2 at = mascot->GetMascotNode()->getPosition();
    EXPECT_NEAR(at.x, expected.x, 1.0f) << "the tip over the header's middle, not its left end";
    EXPECT_NEAR(at.y, expected.y, 1.0f) << "at its top edge";
    EXPECT_EQ(mascot->GetShownStateName(), FTUEFBuddyView::kMenuArrow);
}

// The lifted copy shows the player's row as the panel shows it under the scrim: its rank, picture,
// name and score, not the row's bare face (a copy carries only the widgets it is built of).
TEST_F(SPLeaderboardFlowTest, TheLiftedCopyShowsThePlayersRowAsThePanelDoes) {
    RunToTheLiftedPanel();
    palo2d::Node* row = Panel()->getChildByName("FileNode_PlayerInfo");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->isVisible()) << "the folded panel shows the player's row";
    FTUEMenuController* controller = Overlay()->mMenuController;
    ASSERT_FALSE(controller->GetHolder()->getChildren().empty());
    palo2d::Node* copy = controller->GetHolder()->getChildren().front()->getChildByName("FileNode_PlayerInfo");
    ASSERT_NE(copy, nullptr) << "the copy has the player's row";
    // Shown: the part and every node between it and its row.
    auto shown = [](palo2d::Node* node, palo2d::Node* top) {
        for (; node && node != top; node = node->getParent()) {
            if (!node->isVisible()) return false;
        }
        return node == top;
    };
    for (const char* part : {"Image_Rank_BG", "Text_Rank", "Image_Bg_Profile", "Text_Name", "Text_Score"}) {
        SCOPED_TRACE(part);
        palo2d::Node* source = Scripting::FTUESteps::FindDescendant(row, part);
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(shown(source, row)) << "the panel's own row shows it";
        palo2d::Node* lifted = Scripting::FTUESteps::FindDescendant(copy, part);
        ASSERT_NE(lifted, nullptr) << "the copy lost it";
        EXPECT_TRUE(shown(lifted, copy));
        if (auto* text = dynamic_cast<palo2d::ui::Text*>(source)) {
            auto* liftedText = dynamic_cast<palo2d::ui::Text*>(lifted);
            ASSERT_NE(liftedText, nullptr);
            EXPECT_FALSE(text->getString().empty());
            EXPECT_EQ(std::string(liftedText->getString().c_str()), std::string(text->getString().c_str()));
        }
    }
}

TEST_F(SPLeaderboardFlowTest, AMenuLeftBeforeThePanelOpensGetsItsListAndPopupsBack) {
    RunToTheLiftedPanel();
    ASSERT_FALSE(Panel()->GetList()->isEnabled());
    // The player goes to the power-up selection instead (the real Play button of the menu).
    mScenes->ChangeScene("PUSelection", false);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "PUSelection"; }));
    ASSERT_EQ(mDriver.GetFlow(), nullptr) << "the menu was the final screen";
    EXPECT_TRUE(Player()->IsUnlocked(NetworkUserProfile::kUnlockSinglePlayerLeaderboard)) << "the first text was shown: the unlock stays";
    EXPECT_TRUE(Panel()->GetList()->isEnabled());
    EXPECT_TRUE(Panel()->GetMinimizePanel()->isEnabled());
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
}

TEST_F(SPLeaderboardFlowTest, AMenuPassedThroughBeforeTheFirstTextGivesTheLeaderboardBackToItsRule) {
    StartOnTheMenu();
    ASSERT_EQ(Step(), 3) << "the console has not expanded yet";
    mScenes->ChangeScene("PUSelection", false);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "PUSelection"; }));
    ASSERT_EQ(mDriver.GetFlow(), nullptr);
    EXPECT_FALSE(Player()->IsUnlocked(NetworkUserProfile::kUnlockSinglePlayerLeaderboard)) << "met again at the menu's next show";
}

TEST_F(SPLeaderboardFlowTest, TheBackKeyEndsTheTutorialAndGivesThePanelBack) {
    RunToTheLiftedPanel();
    Game()->MessageSend(PaloSceneManager::kMsgBackKey);
    Tick(2);
    EXPECT_EQ(mDriver.GetFlow(), nullptr);
    EXPECT_FALSE(TutorialFlowDriver::Overlay()->isVisible());
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    EXPECT_TRUE(Panel()->GetList()->isEnabled()) << "the list is the player's again";
    EXPECT_TRUE(Panel()->GetMinimizePanel()->isEnabled());
    EXPECT_EQ(Step(), 0);
}

TEST_F(SPLeaderboardFlowTest, AConsoleWithoutThePanelLetsTheMenuGoAndRecordsNothing) {
    ShowMenu();
    palo2d::Node* console = Child<palo2d::Node>("CoverFlow", SPLeaderboardFlow::kConsole);
    ASSERT_NE(console, nullptr);
    palo2d::Node* panel = console->getChildByName(SPLeaderboardFlow::kPanel);
    ASSERT_NE(panel, nullptr);
    panel->setName("Elsewhere");
    mFlow = mDriver.Start<SPLeaderboardFlow>("CoverFlow");
    const size_t reported = FtueEvents();
    ASSERT_TRUE(TickUntil([&] { return Step() != 3; }, 400));
    panel->setName(SPLeaderboardFlow::kPanel);
    EXPECT_EQ(Step(), 0) << "the menu's steps stopped";
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    EXPECT_FALSE(Overlay()->isTouchEnabled());
    EXPECT_FALSE(Overlay()->mPopup->IsShowing());
    EXPECT_EQ(FtueEvents(), reported) << "nothing reported as done";
    ASSERT_FALSE(mMisses.empty());
    EXPECT_EQ(mMisses.front(), std::string("scene part CoverFlow#") + SPLeaderboardFlow::kPanel);
}

} // namespace
} // namespace LeaderboardFlowScreens
