// The power-up selection's two tutorials through the screen with the real scene manager: the
// power-up information (the pointer, the tap that opens the information popup, its close that
// records the tutorial), the finisher tutorial (the finisher slot's tap, the tab, the first
// finisher, the record), each left early by closing the screen or by the back key, and the power-up
// information with fewer power-ups on offer than the one it points at.
#include "tests/screens/tutorial/TutorialFlowsFixture.h"

#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "screens/powerups/PaloPowerUpSelectionFinisherElement.h"
#include "screens/powerups/PaloPowerUpSelectionPowerUpElement.h"
#include "screens/tutorial/PUInfoFlow.h"
#include "screens/tutorial/SPFinisherUnlockFlow.h"

namespace TutorialFlows {
namespace {

using Scripting::PUInfoFlow;
using Scripting::SPFinisherUnlockFlow;

class SelectionTutorialsTest : public TutorialFlowsTest {
protected:
    SelectionTutorialsTest() {
        LoadSet();
        for (int32_t id : {1023, 1104}) Player()->AddUnlock(id);
    }
    void OpenSelection() {
        mScenes->ChangeScene("PUSelection", false);
        ASSERT_TRUE(TickUntil([&] { return ShownIdle("PUSelection"); }));
    }
    void LeaveSelection() {
        mScenes->ChangeScene("CoverFlow", false);
        ASSERT_TRUE(TickUntil([&] { return ShownIdle("CoverFlow"); }));
    }
    std::string TopPopup() const { return mScenes->HasOpenPopups() ? mScenes->GetPopups().front().name.c_str() : ""; }
};

TEST_F(SelectionTutorialsTest, ThePowerUpInformationTutorialEndsWhenTheInformationCloses) {
    OpenSelection();
    ASSERT_TRUE(Running<PUInfoFlow>());
    EXPECT_FALSE(Selection()->IsTouchAllowed()) << "step 1";
    ASSERT_TRUE(TickUntil([&] { return LiftedCount() == 1; }, 400)) << "the list scrolled in (949) and the settle delay";
    auto* entry = Selection()->GetScrollView()->GetPowerUpElementAt(PUInfoFlow::kEntryIndex);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Controller()->GetSourceOf(Lifted(0)), static_cast<palo2d::ui::Widget*>(entry->GetInfoButton()));
    EXPECT_EQ(MascotState(), "FBuddy_SimpleArrow");
    EXPECT_TRUE(TextPopup()->IsShowing());
    EXPECT_FALSE(mScenes->ArePopupsBlocked()) << "step 4 lets the information popup through";
    EXPECT_FALSE(Player()->IsUnlocked(PUInfoFlow::kUnlockDone));

    // The tap on the lifted power-up opens its information; its close ends the tutorial.
    TapLifted(0);
    Tick(5);
    ASSERT_EQ(TopPopup(), "PopUp_PowerUpInfo");
    EXPECT_FALSE(Player()->IsUnlocked(PUInfoFlow::kUnlockDone)) << "not while the information shows";
    mScenes->CloseTopView();
    ASSERT_TRUE(TickUntil([&] { return Player()->IsUnlocked(PUInfoFlow::kUnlockDone) && !TextPopup()->IsShowing(); }, 200));
    EXPECT_TRUE(Selection()->IsTouchAllowed()) << "step 6";
    EXPECT_TRUE(Running<PUInfoFlow>()) << "until the screen closes";
    LeaveSelection();
    EXPECT_EQ(Manager().GetCurrentFlow(), nullptr);
    EXPECT_FALSE(OverlayShown());
}

TEST_F(SelectionTutorialsTest, LeavingBeforeTheInformationClosesOffersTheTutorialAgainUnlessTheBackKeyLeftIt) {
    OpenSelection();
    ASSERT_TRUE(TickUntil([&] { return LiftedCount() == 1; }, 400));
    // An information close that comes before its step listens changes nothing.
    LeaveSelection();
    EXPECT_EQ(Manager().GetCurrentFlow(), nullptr) << "the final screen closed";
    EXPECT_FALSE(Player()->IsUnlocked(PUInfoFlow::kUnlockDone));
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    OpenSelection();
    EXPECT_TRUE(Running<PUInfoFlow>()) << "offered again";
    mScenes->OnKeyPressed(Zazi::RivoriApp::PaloSceneManager::kBackKeyCode);
    Tick();
    EXPECT_EQ(Manager().GetCurrentFlow(), nullptr) << "the back key leaves it";
    EXPECT_EQ(mScenes->GetCurrentSceneName(), "PUSelection");
    EXPECT_TRUE(Selection()->IsTouchAllowed());
    // Left by the back key, it is left for good: the next visit offers it no more.
    EXPECT_TRUE(Player()->IsUnlocked(PUInfoFlow::kUnlockDone));
    LeaveSelection();
    OpenSelection();
    Tick(30);
    EXPECT_FALSE(Running<PUInfoFlow>()) << "offered again after the back key left it";
}

TEST_F(SelectionTutorialsTest, WithFewerPowerUpsThanItPointsAtTheInformationTutorialEndsWithNothingRecorded) {
    for (int32_t uId : {101, 102, 103}) Player()->RemoveUnlock(uId);
    Store()->AddContainer(new JsonSettingsStore::Container(
        uR"({"helpers": [{"uId": 100, "active": 1, "type": 0, "typeId": 0, "name": "Quake", "iconBasePath": "helper_quake", "price": 100}]})",
        u"helper"));
    Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
    Zazi::RivoriApp::FervoHelperManager::GetInstance()->Load();
    OpenSelection();
    ASSERT_TRUE(Running<PUInfoFlow>());
    ASSERT_EQ(Selection()->GetScrollView()->GetPowerUpElementAt(PUInfoFlow::kEntryIndex), nullptr);
    ASSERT_TRUE(TickUntil([&] { return Manager().GetCurrentFlow() == nullptr; }, 400));
    EXPECT_FALSE(Player()->IsUnlocked(PUInfoFlow::kUnlockDone));
    EXPECT_EQ(LiftedCount(), 0);
    EXPECT_TRUE(Selection()->IsTouchAllowed());
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
}

TEST_F(SelectionTutorialsTest, TheFinisherTutorialPointsAtTheTabThenTheFirstFinisherAndRecordsItself) {
    Player()->AddUnlock(PUInfoFlow::kUnlockDone);
    Player()->SetLevelIndex(4);
    OpenSelection();
    ASSERT_TRUE(Running<SPFinisherUnlockFlow>());
    EXPECT_TRUE(Player()->IsUnlocked(SPFinisherUnlockFlow::kUnlockPending)) << "step 1: the console now asks";
    Tick(60);
    EXPECT_FALSE(TextPopup()->IsShowing()) << "nothing before the finisher slot is tapped";
    // An early finisher list message does not release the later step.
    Game()->MessageSend(SPFinisherUnlockFlow::kMsgFinisherListIn);
    Game()->MessageSend(SPFinisherUnlockFlow::kMsgFinisherSlotTapped);
    Tick();
    EXPECT_TRUE(TextPopup()->IsShowing()) << "step 3 explains finishers";
    EXPECT_TRUE(Selection()->GetScrollView()->GetFinisherTabPanel()->isEnabled());
    EXPECT_TRUE(mScenes->ArePopupsBlocked()) << "step 5";
    TouchOverlay();
    ASSERT_EQ(LiftedCount(), 1) << "the tab, after the touch";
    EXPECT_EQ(Controller()->GetSourceOf(Lifted(0)), static_cast<palo2d::ui::Widget*>(Selection()->GetScrollView()->GetFinisherTabPanel()));
    EXPECT_FALSE(Player()->IsUnlocked(SPFinisherUnlockFlow::kUnlockDone));
    Game()->MessageSend(SPFinisherUnlockFlow::kMsgFinisherListIn);
    Tick();
    auto* finisher = Selection()->GetScrollView()->FindFinisherElement(SPFinisherUnlockFlow::kFinisherId);
    ASSERT_NE(finisher, nullptr);
    EXPECT_EQ(Controller()->GetSourceOf(Lifted(0)), static_cast<palo2d::ui::Widget*>(finisher));
    EXPECT_TRUE(Player()->IsUnlocked(SPFinisherUnlockFlow::kUnlockDone)) << "recorded as soon as the mascot points";
    EXPECT_TRUE(EventSent("12 - Finisher Tutorial Completed"));
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    EXPECT_TRUE(Selection()->IsTouchAllowed());
    LeaveSelection();
    EXPECT_EQ(Manager().GetCurrentFlow(), nullptr);
    OpenSelection();
    EXPECT_EQ(Manager().GetCurrentFlow(), nullptr) << "never again";
}

// The route a player takes: the console's play button announces the unlock, and the tap on the
// lifted tab's own button turns the list to the finishers, whose arrival moves the pointer on.
TEST_F(SelectionTutorialsTest, TappingTheLiftedTabBringsTheFinishersAndThePointerOn) {
    Player()->AddUnlock(PUInfoFlow::kUnlockDone);
    Player()->SetLevelIndex(4);
    OpenSelection();
    ASSERT_TRUE(Running<SPFinisherUnlockFlow>());
    Tick(60);
    auto* console = Selection()->GetPlayConsole();
    ASSERT_NE(console, nullptr);
    console->OnTouch(console->GetPlayButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    ASSERT_TRUE(TickUntil([&] { return TextPopup()->IsShowing(); })) << "the play button's tap explains finishers";
    TouchOverlay();
    ASSERT_EQ(LiftedCount(), 1);
    auto* button = dynamic_cast<palo2d::ui::Widget*>(Lifted(0)->getChildByName("Button_Finishers"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled()) << "the lifted tab answers a tap";
    FlowTapRelay::Release(button);
    auto* finisher = Selection()->GetScrollView()->FindFinisherElement(SPFinisherUnlockFlow::kFinisherId);
    ASSERT_NE(finisher, nullptr);
    ASSERT_TRUE(TickUntil([&] { return LiftedCount() == 1 && Controller()->GetSourceOf(Lifted(0)) == static_cast<palo2d::ui::Widget*>(finisher); }))
        << "the finishers scroll in and the first one is lifted";
    EXPECT_TRUE(Player()->IsUnlocked(SPFinisherUnlockFlow::kUnlockDone));
}

TEST_F(SelectionTutorialsTest, TheFinisherTutorialLeftBeforeItPointsStartsAgain) {
    Player()->AddUnlock(PUInfoFlow::kUnlockDone);
    Player()->SetLevelIndex(4);
    OpenSelection();
    Tick(30);
    Game()->MessageSend(SPFinisherUnlockFlow::kMsgFinisherSlotTapped);
    Tick();
    ASSERT_TRUE(TextPopup()->IsShowing());
    LeaveSelection();
    EXPECT_FALSE(Player()->IsUnlocked(SPFinisherUnlockFlow::kUnlockDone));
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    OpenSelection();
    EXPECT_TRUE(Running<SPFinisherUnlockFlow>());
}

} // namespace
} // namespace TutorialFlows
