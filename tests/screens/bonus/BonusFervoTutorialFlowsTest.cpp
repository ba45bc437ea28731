// The bonus board's tutorials over the shipped registry and scene files, on the test's clock: the
// main menu's introduction with the fold-out button lifted, the board reached through its copy,
// the spin and, with one spin held, the free ticket; with two spins the flow is the menu's; the
// premium board's tutorial from the information popup to the upgrade's timer, the spin panel's
// look chosen by the board's kind when the player touches; and a board without its spin button.
#include "../menus/BootScreensFixture.h"
#include "BonusScreensFixture.h"

#include "app/AssetMisses.h"
#include "app/TextFormatting.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "screens/bonus/BonusFervoTutorialFlows.h"
#include "screens/bonus/PaloBonusFervoItem.h"
#include "screens/bonus/PaloLayerBonusSpinButtons.h"
#include "screens/bonus/PaloSceneBonusFervoClaimPopupView.h"
#include "screens/bonus/PaloSceneBonusFervoInfoPopupView.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "support/TutorialFlowDriver.h"

#include <gtest/gtest.h>

namespace BonusFlowTesting {
namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriApp::Scripting;
using TestSupport::TutorialFlowDriver;

// These names serve for changing the scene, for starting a flow and for asking which step a screen
// is on, so they must match the names in the shipped registry.
constexpr const char* kMenu = "CoverFlow";
constexpr const char* kBoard = "BonusFervoBoard";

class BonusFervoTutorialFlowsTest : public BootScreens::BootScreensTest {
protected:
    // Both values are in milliseconds: an hour is 3600 seconds times 1000.
    static constexpr int64_t kNow = 1700000000000;
    static constexpr int64_t kHour = 3600000;

    BonusFervoTutorialFlowsTest() {
        (void)PaloSceneCoverFlow::IsRegistered();
        (void)PaloBonusFervoBoardView::IsRegistered();
        (void)PaloSceneBonusFervoInfoPopupView::IsRegistered();
        (void)PaloSceneBonusFervoClaimPopupView::IsRegistered();
        SetOnline(true);
        // The clock and the command queue are installed by address and are members of this
        // fixture, so the destructor has to take them out again before they are destroyed.
        TimeManager::SetClock(&mClock);
        IPlayerCommandQueue::Set(&mCommands);
        palo2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Scene_BonusFervo/BonusFervoUI.plist");
    }
    ~BonusFervoTutorialFlowsTest() override {
        // The flow ends first and the scenes shut down next, while the board's manager still
        // exists, since the board's screens read that model as they go. The queue and the clock
        // are unset in this body because the members behind them are destroyed right after it.
        mDriver.End();
        mScenes->Shutdown();
        BonusFervoManager::DestroyInstance();
        IPlayerCommandQueue::Set(nullptr);
        TimeManager::GetInstance()->ClearServerTime();
        TimeManager::SetClock(nullptr);
    }
    // The board's model started with the spins, synchronised at kNow.
    BonusFervoManager* StartBoardModel(int32_t spins) {
        // An empty prize list gives the default board, where square i pays 100 + 10 x i coins.
        const std::string boards = BonusScreensTesting::BonusBoardJson({});
        // Each byte becomes one UTF-16 unit, which is right for ASCII text only; the board's JSON
        // is ASCII.
        const std::u16string wide(boards.begin(), boards.end());
        Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"BonusBoards"));
        // The board's reset lies a day ahead and the free spin an hour ahead of kNow, so neither
        // is due while a test runs at that time. The times, the spins and the server time are set
        // before Init so that the manager starts from them.
        Player()->SetNextBoardResetTime(kNow + 24 * kHour);
        Player()->SetNextFreeSpinTime(kNow + kHour);
        Player()->SetSpins(spins);
        TimeManager::GetInstance()->SetServerTime(kNow);
        BonusFervoManager* manager = BonusFervoManager::GetInstance();
        manager->Init();
        return manager;
    }
    // A scene change is over when the switch phase is back at 0 and no transition plays; checking
    // the scene's name alone could let a test act on a screen that is still arriving.
    bool Idle() const { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); }
    bool ShowScene(const char* name) {
        mScenes->ChangeScene(name, false);
        return TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == name; });
    }
    static PaloSceneFTUE* Overlay() { return TutorialFlowDriver::Overlay(); }
    static int StepOn(const char* screen) { return TutorialFlowDriver::CurrentStep(screen); }
    PaloBonusFervoBoardView* Board() const { return Screen<PaloBonusFervoBoardView>(kBoard); }
    PaloLayerBonusSpinButtons* Buttons() const { return Board() ? Board()->GetSpinButtons() : nullptr; }
    std::string PopupText() const {
        palo2d::ui::Text* text = Overlay() && Overlay()->mPopup ? Overlay()->mPopup->GetDescription() : nullptr;
        return text ? std::string(text->getString().c_str()) : std::string("<none>");
    }
    static std::string English(const char* id) { return GetLocalizedText(id).c_str(); }
    FTUEMenuController* Controller() const { return Overlay()->mMenuController; }
    // The player taps the first lifted copy.
    void TapLifted() {
        // The menu's show asks the network again, which a test machine may not have.
        SetOnline(true);
        // Calling front() on an empty list is undefined, hence the check. ASSERT returns from this
        // helper alone; the test that called it goes on and fails at its next wait.
        ASSERT_FALSE(Controller()->GetHolder()->getChildren().empty());
        // The release is handed straight to the controller with the copy as its sender, so no
        // screen position or hit test is involved.
        Controller()->OnCloneTouched(Controller()->GetHolder()->getChildren().front(), palo2d::ui::Widget::TouchEventType::ENDED);
    }
    palo2d::ui::Widget* LiftedSource(size_t index) const {
        // The holder's children are the copies, and the controller maps a copy back to the widget
        // it was made from. An index past the last copy gives null, which a comparison with the
        // expected button then reports.
        const auto& copies = Controller()->GetHolder()->getChildren();
        return index < copies.size() ? Controller()->GetSourceOf(dynamic_cast<palo2d::ui::Widget*>(copies.at(index))) : nullptr;
    }
    size_t Reports(int32_t step) const {
        // A recorded event starts with its number and the step's name. The space after the name
        // keeps a step from being counted for another whose name merely begins the same way.
        const std::string name = std::string("60004 ") + RivoriTelemetryCoordinator::FtueStepName(step) + " ";
        size_t count = 0;
        // Searching backwards from position 0 can match at the start of the text only, so a name
        // further inside an event does not count.
        for (const std::string& event : mEvents.events) count += event.rfind(name, 0) == 0;
        return count;
    }
    // The menu's introduction played to the lifted fold-out button.
    BonusFervoFlow* IntroduceOnTheMenu() {
        // EXPECT is used because ASSERT needs a function that returns void, and this one returns
        // the flow. A failure here is reported, and the caller carries on with the flow it gets.
        EXPECT_TRUE(ShowScene(kMenu));
        auto* flow = mDriver.Start<BonusFervoFlow>(kMenu);
        // Step 3 is current as soon as the flow starts on the menu. Step 4 follows the console's
        // message and the delay, which is why it has to be waited for with ticks.
        EXPECT_EQ(StepOn(kMenu), 3);
        EXPECT_TRUE(TickUntil([&] { return StepOn(kMenu) == 4; }, 400)) << "the console expanded (927) and 0.5 s passed";
        return flow;
    }

    TestSupport::MovableClock mClock;
    TestSupport::RecordingCommandQueue mCommands;
    TutorialFlowDriver mDriver;
    // This is a reference to the driver's own list, so it shows a miss as soon as the driver
    // records it; it is declared after the driver it refers to.
    std::vector<std::string>& mMisses = mDriver.mMisses;
};

TEST_F(BonusFervoTutorialFlowsTest, WithOneSpinTheMenuLeadsToTheBoardTheSpinAndTheFreeTicket) {
    StartBoardModel(1);
    BonusFervoFlow* flow = IntroduceOnTheMenu();
    // Holding one spin makes the board the flow's final screen. That is what keeps the flow alive
    // across the scene change further down.
    EXPECT_EQ(flow->GetFinalScreen(), kBoard);
    EXPECT_TRUE(Player()->IsUnlocked(BonusFervoFlow::kUnlockStarted)) << "recorded as soon as the button is shown";
    auto* foldout = Child<palo2d::Node>(kMenu, BonusFervoFlow::kFoldout);
    ASSERT_NE(foldout, nullptr);
    auto* button = dynamic_cast<palo2d::ui::Widget*>(foldout->getChildByName(BonusFervoFlow::kBoardButton));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    // The copy's source must be the very widget inside the fold-out, not another one that happens
    // to have the same name.
    EXPECT_EQ(LiftedSource(0), button);
    EXPECT_EQ(Overlay()->mBuddy->GetShownStateName(), FTUEFBuddyView::kSimpleArrow);
    EXPECT_FLOAT_EQ(Overlay()->mBuddy->GetMascotNode()->getRotation(), 90.0f);
    EXPECT_EQ(PopupText(), English(BonusFervoFlow::kIntroText));
    EXPECT_EQ(Overlay()->mPopup->GetCurrentBox(), 8);
    // The player taps the lifted button: the menu leaves for the board.
    TapLifted();
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == kBoard; }, 400));
    EXPECT_FALSE(Overlay()->mPopup->IsShowing()) << "the console's collapse (926) closed the text at once";
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    // The same flow object must still be running. A flow that had ended and been started anew
    // would give another pointer or none.
    ASSERT_EQ(mDriver.GetFlow(), flow) << "the board is the final screen";
    ASSERT_TRUE(TickUntil([&] { return StepOn(kBoard) == 8; }, 400)) << "the spin panel showed (497)";
    ASSERT_NE(Buttons(), nullptr);
    EXPECT_EQ(LiftedSource(0), Buttons()->GetSpinButton());
    EXPECT_EQ(PopupText(), English(BonusFervoFlow::kClaimText));
    EXPECT_TRUE(Controller()->IsDismissingMascotOnTap());
    // The board highlights, then the player taps the lifted spin button.
    ASSERT_TRUE(TickUntil([&] { return BonusFervoManager::IsValidSquareIndex(BonusFervoManager::GetInstance()->GetCurrentSquare()); }, 200));
    EXPECT_TRUE(mScenes->IsViewVisible(PaloSceneFTUE::kViewName)) << "the overlay came along from the menu";
    TapLifted();
    ASSERT_EQ(StepOn(kBoard), 10) << "the spin started (483): the text closed and the board's touches went to the overlay";
    EXPECT_FALSE(Overlay()->mPopup->IsShowing());
    EXPECT_TRUE(Overlay()->isTouchEnabled());
    // The prize is claimed; without spins the board offers more (498), and the free ticket shows.
    PaloSceneBonusFervoClaimPopupView* claim = nullptr;
    // The condition does two things on each tick: it fetches the popup's node into claim and asks
    // whether the view is open. Both must hold before OnClaim is called, so claim is not null
    // afterwards.
    ASSERT_TRUE(TickUntil([&] { return (claim = Screen<PaloSceneBonusFervoClaimPopupView>(PaloSceneBonusFervoClaimPopupView::kViewName)) != nullptr && mScenes->IsViewOpen(PaloSceneBonusFervoClaimPopupView::kViewName); }, 400));
    claim->OnClaim();
    ASSERT_TRUE(TickUntil([&] { return StepOn(kBoard) == 11; }, 400));
    EXPECT_EQ(PopupText(), English(BonusFervoFlow::kFreeTicketText));
    EXPECT_EQ(Overlay()->mPopup->GetCurrentBox(), 4);
    EXPECT_EQ(Controller()->GetAdoptedCount(), 0);
    // The count is 0 while the text is still up and 1 after the touch, which ties the report to
    // the end of the text rather than to its appearance.
    EXPECT_EQ(Reports(BonusFervoFlow::kStepCompleted), 0u) << "reported when the text ends";
    ASSERT_TRUE(TutorialFlowDriver::TouchOverlay());
    ASSERT_TRUE(TickUntil([&] { return StepOn(kBoard) == 0 && !Overlay()->mPopup->IsShowing(); }, 100));
    EXPECT_EQ(Reports(BonusFervoFlow::kStepCompleted), 1u);
    EXPECT_FALSE(Overlay()->isTouchEnabled()) << "the board has its touches back";
    // The menu is shown again to close the board, the flow's final screen; closing it is what ends
    // the flow.
    ASSERT_TRUE(ShowScene(kMenu));
    EXPECT_EQ(mDriver.GetFlow(), nullptr) << "the board closed: the flow ended";
    // The streamed text is evaluated on failure alone, that is, when the list has an entry, so
    // front() is not called on an empty list.
    EXPECT_TRUE(mMisses.empty()) << mMisses.front();
}

TEST_F(BonusFervoTutorialFlowsTest, WithTwoSpinsTheFlowEndsWithTheMenu) {
    // The number of spins is what differs from the test before: two spins move the flow's final
    // screen from the board to the menu.
    StartBoardModel(2);
    BonusFervoFlow* flow = IntroduceOnTheMenu();
    EXPECT_EQ(flow->GetFinalScreen(), kMenu);
    // The check passes when the flow has no scripts for the board and also when it has up to two;
    // a third one would be the free-ticket part.
    EXPECT_FALSE(flow->HasScriptsFor(kBoard) && flow->GetScriptsFor(kBoard).size() > 2) << "no free-ticket steps";
    TapLifted();
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == kBoard; }, 400));
    // The tap is the same as with one spin, but here leaving the menu closes the final screen, so
    // the flow is gone by the time the board is idle.
    EXPECT_EQ(mDriver.GetFlow(), nullptr) << "the menu closed: the flow ended";
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
}

TEST_F(BonusFervoTutorialFlowsTest, AMenuWithoutTheBonusButtonIsLetGoAndNothingIsRecorded) {
    StartBoardModel(1);
    ASSERT_TRUE(ShowScene(kMenu));
    auto* foldout = Child<palo2d::Node>(kMenu, BonusFervoFlow::kFoldout);
    ASSERT_NE(foldout, nullptr);
    palo2d::Node* button = foldout->getChildByName(BonusFervoFlow::kBoardButton);
    ASSERT_NE(button, nullptr);
    // Renaming the node hides it from a lookup by name while it stays in the tree. It must happen
    // before the flow starts, and the pointer kept here lets the test put the name back.
    button->setName("Elsewhere");
    mDriver.Start<BonusFervoFlow>(kMenu);
    // The wait is for any step other than 3, so a flow that wrongly reached step 4 would also end
    // it; the check for step 0 below tells the two apart.
    ASSERT_TRUE(TickUntil([&] { return StepOn(kMenu) != 3; }, 400));
    button->setName(BonusFervoFlow::kBoardButton);
    EXPECT_EQ(StepOn(kMenu), 0);
    EXPECT_FALSE(Player()->IsUnlocked(BonusFervoFlow::kUnlockStarted));
    // Giving up must also undo what the flow held: popups are allowed again and the overlay takes
    // no touches, so the player is not left with a menu that does not answer.
    EXPECT_FALSE(mScenes->ArePopupsBlocked());
    EXPECT_FALSE(Overlay()->isTouchEnabled());
    ASSERT_FALSE(mMisses.empty());
    // A miss names the scene and the part joined by "#", and the latest one is the last in the
    // list.
    EXPECT_EQ(mMisses.back(), std::string("scene part CoverFlow#") + BonusFervoFlow::kBoardButton);
}

// ---- The premium board ---------------------------------------------------------------------------

// The premium tutorial from the board's show to the touch on the timer's text; the board is
// premium by the touch or not.
class PremiumFervoFlowTest : public BonusFervoTutorialFlowsTest, public ::testing::WithParamInterface<bool> {};

// The walk runs once for each parameter and is the same up to the last touch. The board becomes
// premium just before that touch or not at all, and the animation played afterwards must differ
// accordingly.
TEST_P(PremiumFervoFlowTest, TheTutorialWalksFromTheInformationToTheTimerAndPlaysTheLookOfTheBoardAtTheTouch) {
    const bool premiumAtTouch = GetParam();
    StartBoardModel(3);
    ASSERT_TRUE(ShowScene(kBoard));
    mDriver.Start<PremiumFervoFlow>(kBoard);
    ASSERT_TRUE(TickUntil([&] { return StepOn(kBoard) == 2; }, 400)) << "the spin panel showed (497)";
    ASSERT_TRUE(mScenes->IsViewOpen(PremiumFervoFlow::kInfoView)) << "step 1 opened the information popup";
    PaloSceneBonusFervoInfoPopupView* info = nullptr;
    // The view being open does not yet give the test its node, so the node is waited for
    // separately and stored in info by the condition itself.
    ASSERT_TRUE(TickUntil([&] { return (info = Screen<PaloSceneBonusFervoInfoPopupView>(PremiumFervoFlow::kInfoView)) != nullptr; }, 100))
        << "shown over the tutorial's overlay, not queued behind it";
    info->OnContinue();
    ASSERT_TRUE(TickUntil([&] { return StepOn(kBoard) == 3; }, 100)) << "the popup closed (494)";
    EXPECT_EQ(LiftedSource(0), Buttons()->GetPreviewButton());
    EXPECT_EQ(PopupText(), English(PremiumFervoFlow::kPreviewText));
    // The board's own messages as the preview goes (504), shows (499) and the premium board is
    // ready (502), then its timer shows (500).
    Game()->MessageSend(PaloBonusFervoBoardView::kMsgPreviewToggled, reinterpret_cast<void*>(1));
    EXPECT_FALSE(Overlay()->mPopup->IsShowing());
    Game()->MessageSend(PaloLayerBonusSpinButtons::kMsgPreviewShown);
    EXPECT_TRUE(Player()->IsUnlocked(PremiumFervoFlow::kUnlockShown));
    EXPECT_EQ(LiftedSource(0), Buttons()->GetUpgradeButton());
    EXPECT_EQ(LiftedSource(1), Board()->GetSquare(0));
    // The upgrade button comes first and the squares follow, so copy 0 is the button, copy 1 is
    // square 0, and the total is one more than the number of squares.
    EXPECT_EQ(Controller()->GetAdoptedCount(), 1 + PaloBonusFervoBoardView::kSquareCount) << "the upgrade with every square";
    EXPECT_EQ(PopupText(), English(PremiumFervoFlow::kFreeText));
    Game()->MessageSend(BonusFervoManager::kMessagePremiumBoardReady);
    ASSERT_EQ(StepOn(kBoard), 7);
    EXPECT_TRUE(Overlay()->isTouchEnabled());
    Game()->MessageSend(PaloLayerBonusSpinButtons::kMsgPremiumTimerShown);
    EXPECT_EQ(PopupText(), English(PremiumFervoFlow::kActiveText));
    EXPECT_EQ(Buttons()->GetLastPremiumAnimation(), PaloLayerBonusSpinButtons::kAnimGlow);
    // Copy 1 was square 0 a moment ago and is the timer's text now, so the lifted squares have
    // been let go.
    EXPECT_EQ(LiftedSource(1), Buttons()->GetUpgradeTimerText());
    ASSERT_EQ(StepOn(kBoard), 8);
    // The board's kind changes after step 8 has begun and before the touch. A flow that chose the
    // look on entering the step would play the upgrade animation here and fail the premium run.
    if (premiumAtTouch) BonusFervoManager::GetInstance()->RefreshBoardState(BoardState::Premium);
    ASSERT_TRUE(TutorialFlowDriver::TouchOverlay());
    Tick(2);
    EXPECT_EQ(Buttons()->GetLastPremiumAnimation(), premiumAtTouch ? PaloLayerBonusSpinButtons::kAnimTimer : PaloLayerBonusSpinButtons::kAnimUpgrade);
    EXPECT_EQ(StepOn(kBoard), 0);
    EXPECT_FALSE(Overlay()->isTouchEnabled());
    EXPECT_TRUE(mMisses.empty()) << mMisses.front();
}

// The name generator turns the parameter into "Premium" or "Normal", so a failing run says which
// board it had instead of giving an index.
INSTANTIATE_TEST_SUITE_P(BoardKindAtTheTouch, PremiumFervoFlowTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? std::string("Premium") : std::string("Normal"); });

} // namespace
} // namespace BonusFlowTesting
