// The tutorial overlay over its shipped scene file: the scrim that pauses the game or the engine
// and resumes it on a tap, its suspension around the tutorial's own interruptions, a touch that
// cuts the waiting step short, and the menu controller's lifted copies of menu widgets.
#include "BootScreensFixture.h"

#include "app/RivoriKeyController.h"
#include "game/core/EngineMessages.h"
#include "palo/runtime/Touch.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEPopupView.h"
#include "palo/runtime/EventDispatcher.h"
#include "palo/scene/MotionStreak.h"
#include "data/io/AppFolders.h"
#include "screens/framework/FTUEFlow.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/MenuFTUEScript.h"
#include "palo/widgets/Text.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

namespace BootScreens {
namespace {

using Zazi::RivoriApp::PaloSceneFTUE;
using TouchType = palo2d::ui::Widget::TouchEventType;

// A tap's release, as the widget hears it from the touch dispatcher.
struct OverlayTapRelay : palo2d::ui::Widget {
    // releaseUpEvent is not open to outside callers, so the pointer to it is formed through this
    // derived struct. The member belongs to Widget, which gives the pointer the type of a Widget
    // member, and so it can be called on any widget, not just on an OverlayTapRelay. No relay
    // object is ever made.
    static void Release(palo2d::ui::Widget* widget) { (widget->*(&OverlayTapRelay::releaseUpEvent))(); }
};

// Adds nothing of its own: the queue, the delay and the running of steps under test are all the
// base's.
class WaitingScripter : public Zazi::RivoriApp::Scripting::IFTUEScripter {};

// One step that waits for the player's touch on the overlay.
class WaitingFlow : public Zazi::RivoriApp::Scripting::FTUEFlow {
public:
    // The step's action keeps the pointer, not a copy of the list, so the list has to outlive the
    // flow. The test declares the list first for that reason.
    explicit WaitingFlow(std::vector<std::string>* ran) {
        using Zazi::RivoriApp::Scripting::MenuFTUEScript;
        // The step is filed under "S", the key by which the test fetches it again. Its delay has
        // no set end of its own to tick towards, so "touched" lands in the list only after
        // something has cut the wait short.
        AddScriptWithDelay("S", MenuFTUEScript::kNoEvent, MenuFTUEScript::kGameServer, MenuFTUEScript::kUntilTouched,
                           [ran] { ran->push_back("touched"); });
    }
};

// Opens the overlay afresh for each test and records two separate message servers: the inherited
// mSent hears the game's side and mEngineSent the engine's. Comparing the two tells which of them
// a scrim has paused.
class TutorialOverlayTest : public BootScreensTest {
protected:
    // The resource folder is set before the view opens, as the mascot reads its state file from
    // there. A constructor cannot use the fatal assertions, so a failed opening just leaves
    // mOverlay null, and each test asserts it before its first use.
    TutorialOverlayTest() {
        // The mascot's states come from the package's "Assets/fbuddy.fsm".
        Zazi::IO::SetResourceFolderPath((TestSupport::SourceDir() + "/assets/").c_str());
        // The pause and resume messages of the engine go through the engine's own server, not
        // through Game(), so they need a recorder of their own. Both handlers are in place before
        // the view opens, so nothing sent during the opening is missed.
        Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(&mEngineSent, PaloSceneFTUE::kEngineMsgTutorialPause, false, 1000);
        Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(&mEngineSent, PaloSceneFTUE::kEngineMsgTutorialResume, false, 1000);
        mScenes->OpenView(PaloSceneFTUE::kViewName, nullptr);
        mOverlay = Screen<PaloSceneFTUE>(PaloSceneFTUE::kViewName);
    }
    // The folder path is a global setting that outlives the fixture, so it is given back here;
    // otherwise later tests in the same process would go on reading from this one.
    ~TutorialOverlayTest() override { Zazi::IO::SetResourceFolderPath(nullptr); }
    // Null when the overlay, its scrim or the named child is absent, and also when the child is no
    // Layout. Callers assert the result once and then use it freely.
    palo2d::ui::Layout* ScrimPanel() const {
        return mOverlay && mOverlay->GetScrim() ? dynamic_cast<palo2d::ui::Layout*>(mOverlay->GetScrim()->getChildByName("Panel_Scrim")) : nullptr;
    }
    // A node's box in the window's points, for the messages.
    static std::string ShownBox(const palo2d::Node* node) {
        // Both corners go through the node's full transform, so the scale and position of every
        // parent count. The values are cut to whole points, which is enough for a failure message
        // but not for a comparison.
        const palo2d::Vec2 low = node->convertToWorldSpace(palo2d::Vec2(0, 0));
        const palo2d::Vec2 high = node->convertToWorldSpace(palo2d::Vec2(node->getContentSize().width, node->getContentSize().height));
        return "(" + std::to_string(static_cast<int>(low.x)) + "," + std::to_string(static_cast<int>(low.y)) + ")-(" +
               std::to_string(static_cast<int>(high.x)) + "," + std::to_string(static_cast<int>(high.y)) + ")";
    }
    SentMessages mEngineSent;
    // Not owned: the view belongs to the scene side, and this is only the pointer looked up after
    // the opening.
    PaloSceneFTUE* mOverlay = nullptr;
};

TEST_F(TutorialOverlayTest, TheScrimPausesTheGameOrTheEngineAndItsTapResumesTheSameOne) {
    ASSERT_NE(mOverlay, nullptr);
    ASSERT_NE(ScrimPanel(), nullptr);
    ASSERT_NE(mOverlay->GetLaserIcon(), nullptr);
    // One way of showing the scrim and what must follow. The first two fields are the arguments of
    // ShowScrim, the last two the expected darkness and whether the pause goes to the engine
    // (true) or to the game (false).
    struct Row {
        bool clear;
        int enginePause;
        uint8_t opacity;
        bool engine;
    };
    // All four pairings are run, to show that the two arguments do not influence each other: clear
    // alone decides between opacity 0 and 178, enginePause alone decides who is paused. For
    // {false, 1} the scrim is dark, the engine's pause is heard and the game's is not.
    const Row rows[] = {{true, 0, 0, false}, {false, 0, 178, false}, {false, 1, 178, true}, {true, 1, 0, true}};
    for (const Row& row : rows) {
        // Emptying both recorders makes each row judge only its own messages. The overlay is
        // shared by all rows, so a pause left over from the row before would satisfy the wrong
        // expectation.
        mSent.Take();
        mEngineSent.Take();
        mOverlay->ShowScrim(row.clear, row.enginePause);
        EXPECT_TRUE(mOverlay->GetScrim()->isVisible());
        EXPECT_EQ(ScrimPanel()->getBackGroundColorOpacity(), row.opacity) << row.clear;
        EXPECT_EQ(mEngineSent.Heard(PaloSceneFTUE::kEngineMsgTutorialPause), row.engine);
        EXPECT_EQ(mSent.Heard(PaloSceneFTUE::kMsgPauseForTutorial), !row.engine);
        // Even a clear scrim catches the tap.
        OverlayTapRelay::Release(ScrimPanel());
        EXPECT_FALSE(mOverlay->GetScrim()->isVisible());
        // The tap carries no argument, so the overlay has to remember which side ShowScrim paused.
        // Both servers are checked, since resuming the wrong one, or both, would leave the pause
        // and resume out of step.
        EXPECT_EQ(mEngineSent.Heard(PaloSceneFTUE::kEngineMsgTutorialResume), row.engine) << row.enginePause;
        EXPECT_EQ(mSent.Heard(PaloSceneFTUE::kMsgResumeFromTutorial), !row.engine) << row.enginePause;
    }
}

// A keyboard player goes on from "Tap to continue" as a tap does, at either control, and the press
// that goes on acts on nothing behind it: neither the one-touch placement Space or a digit takes
// nor the turn Return makes in swipe play. The other board keys wait with the prompt; once it has
// gone the keys act again, and a scrim the pause menu has suspended holds no key.
TEST_F(TutorialOverlayTest, SpaceOrReturnGoesOnFromTheScrimAndActsOnNothingBehindIt) {
    ASSERT_NE(mOverlay, nullptr);
    ASSERT_NE(ScrimPanel(), nullptr);
    namespace Core = Zazi::RivoriCore;
    // One recorder listens for every board action, so an empty Take() proves that none of the five
    // was sent, and a list of one names the single action that was.
    SentMessages actions;
    const uint32_t boardActions[] = {Core::kMsgGhostChoose, Core::kMsgActionOneTouchChoose, Core::kMsgActionRotate,
                                     Core::kMsgActionShift, Core::kMsgActionHardDrop};
    for (uint32_t id : boardActions) Core::EngineMessaging::GetServer()->AddHandler(&actions, id, false, 1000);
    // It is made without being told about the overlay and finds it by itself. All the controllers
    // below share it by pointer, so it is declared before them and outlives them.
    Zazi::RivoriApp::FTUEScrimPrompt prompt;
    struct Row {
        bool oneTouch;
        int32_t key;
        uint32_t action;  // what the key does once no prompt waits (0: not checked, as it needs an offer)
    };
    // Space and Return are each tried in both play modes, because their meaning behind the prompt
    // depends on the mode: with one-touch on, Space sends kMsgGhostChoose, while Return sends
    // kMsgActionRotate in either mode.
    const Row rows[] = {{true, SDLK_SPACE, Core::kMsgGhostChoose},
                        {true, SDLK_RETURN, Core::kMsgActionRotate},
                        {false, SDLK_RETURN, Core::kMsgActionRotate},
                        {false, SDLK_SPACE, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.key) + (row.oneTouch ? " one-touch" : " swipe"));
        // A new controller for each row, so that no key held or paused state from the row before
        // carries over.
        Zazi::RivoriApp::RivoriKeyController keys;
        keys.SetPicksThroughGhosts(row.oneTouch);
        keys.SetPrompt(&prompt);
        // The scrim is shown before the recorders are emptied: the pause message it sends would
        // otherwise stay in mEngineSent and blur what the key press causes.
        mOverlay->ShowScrim(false, 1);
        mEngineSent.Take();
        actions.Take();
        // These keys are pressed and not let go, and the update then runs time on with them still
        // down. Anything a held key does later, not just on its press, would also end up in
        // actions and fail the check further down.
        for (int32_t waiting : {int32_t('2'), int32_t(SDLK_LEFT), int32_t(SDLK_UP), int32_t(SDLK_x)}) keys.OnKeyDown(waiting);
        keys.Update(0, 500);
        EXPECT_TRUE(mOverlay->GetScrim()->isVisible()) << "only Space and Return go on";
        keys.OnKeyDown(row.key);
        EXPECT_FALSE(mOverlay->GetScrim()->isVisible());
        EXPECT_TRUE(mEngineSent.Heard(PaloSceneFTUE::kEngineMsgTutorialResume)) << "the engine resumes as from a tap";
        // The key is let go before the board's actions are checked, so both halves of the stroke
        // are covered: an action sent on release would be a leak just as one sent on the press.
        keys.OnKeyUp(row.key);
        EXPECT_TRUE(actions.Take().empty()) << "the board took a key while the prompt waited";
        if (row.action == 0) continue;
        // With the prompt gone, the same key on the same controller must work again. For one-touch
        // Space the expected list is exactly one kMsgGhostChoose, which also shows that the
        // earlier keys were dropped while the prompt waited and not stored up for later.
        keys.OnKeyDown(row.key);
        EXPECT_EQ(actions.Take(), std::vector<std::string>{std::to_string(row.action)}) << "the next press acts";
    }
    // This controller lives on to the end of the test. The later part about the paused game
    // depends on that, as it checks what this same object believes about the pause before and
    // after the prompt goes.
    Zazi::RivoriApp::RivoriKeyController keys;
    keys.SetPicksThroughGhosts(true);
    keys.SetPrompt(&prompt);
    mOverlay->ShowScrim(false, 1);
    // Suspending hides the scrim without answering it. The Space that follows must therefore reach
    // the board, and RestoreScrim must bring the prompt back still unanswered; a key handler that
    // looked only at whether a prompt was pending would fail one of the two.
    mOverlay->SuspendScrim();
    actions.Take();
    keys.OnKeyDown(SDLK_SPACE);
    EXPECT_EQ(actions.Take(), std::vector<std::string>{std::to_string(Core::kMsgGhostChoose)});
    mOverlay->RestoreScrim();
    EXPECT_TRUE(mOverlay->GetScrim()->isVisible()) << "the suspended scrim is not gone on by the key";
    // Answers the prompt for real, so that the engine is resumed and the next part starts with no
    // scrim up.
    mOverlay->ContinueAsTapped();

    // A prompt that holds the engine (the first game's, the second game's on its power-up) leaves
    // the game running under it: P and Escape pause it there, as the pause button does, and the
    // prompt waits on for the resume.
    Game()->AddHandler(&mSent, Zazi::RivoriApp::RivoriKeyController::kGameMsgBackKey, false, 1000);
    // From here on mSent also hears the back key and the pause button. Listening to both lets the
    // checks below tell a right pause from a wrong back key, and gives weight to the later check
    // that neither was sent.
    Game()->AddHandler(&mSent, Zazi::RivoriApp::RivoriKeyController::kGameMsgPauseButton, false, 1000);
    for (int32_t pause : {int32_t(SDLK_ESCAPE), int32_t(SDLK_p)}) {
        Zazi::RivoriApp::RivoriKeyController held;
        held.SetPrompt(&prompt);
        mOverlay->ShowScrim(false, 1);
        mSent.Take();
        held.OnKeyDown(pause);
        EXPECT_TRUE(mSent.Heard(Zazi::RivoriApp::RivoriKeyController::kGameMsgPauseButton)) << pause << " pauses over the held prompt";
        EXPECT_FALSE(mSent.Heard(Zazi::RivoriApp::RivoriKeyController::kGameMsgBackKey)) << pause;
        EXPECT_TRUE(mOverlay->GetScrim()->isVisible()) << "the prompt is not gone on by the pause key";
        mOverlay->ContinueAsTapped();
    }

    // A power-up's first activation shows a prompt that pauses the game itself, with no pause
    // menu: P and Escape there would be the back key, which would close the overlay and leave the
    // game paused for good.
    mOverlay->ShowScrim(false, 0);
    // No game runs in this test, so the message a paused game would send is sent by hand. The
    // controller picks it up and counts the game as paused, which the next line confirms before
    // anything is built on it.
    Game()->MessageSend(Zazi::RivoriApp::RivoriKeyController::kGameMsgPaused, nullptr);
    ASSERT_TRUE(keys.IsGamePaused());
    // ShowScrim with 0 has just sent the game's pause message. It has to be taken out here, or the
    // check for an empty list after Escape and P would fail on it.
    mSent.Take();
    keys.OnKeyDown(SDLK_ESCAPE);
    keys.OnKeyDown(SDLK_p);
    EXPECT_TRUE(mSent.Take().empty()) << "no back key and no pause under the power-up's prompt";
    EXPECT_TRUE(mOverlay->GetScrim()->isVisible());
    keys.OnKeyDown(SDLK_RETURN);
    EXPECT_FALSE(mOverlay->GetScrim()->isVisible());
    EXPECT_TRUE(mSent.Heard(PaloSceneFTUE::kMsgResumeFromTutorial)) << "the game resumes as from a tap";
    // The list was last emptied before the pause keys were tried, so this covers every key since
    // then, including the Return that answered the prompt and must not turn the piece as well.
    EXPECT_TRUE(actions.Take().empty());
    // The prompt gone, the game runs again, and so do its pause keys: no pause menu ever came to
    // clear a pause the controller still counted.
    EXPECT_FALSE(keys.IsGamePaused());
    for (int32_t pause : {int32_t(SDLK_ESCAPE), int32_t(SDLK_p)}) {
        mSent.Take();
        keys.OnKeyDown(pause);
        EXPECT_TRUE(mSent.Heard(Zazi::RivoriApp::RivoriKeyController::kGameMsgPauseButton)) << pause << " pauses the game";
        EXPECT_FALSE(mSent.Heard(Zazi::RivoriApp::RivoriKeyController::kGameMsgBackKey)) << pause;
    }
    // The recorder is a local of this test, so it is taken off all of its messages before it goes
    // out of scope.
    Core::EngineMessaging::GetServer()->RemoveHandlerFromAll(&actions);
}

TEST_F(TutorialOverlayTest, SuspendingKeepsTheScrimAsItWas) {
    ASSERT_NE(mOverlay, nullptr);
    // The first round suspends a scrim that was never shown. The overlay counts as suspended all
    // the same, and restoring must bring back the state found at the suspension, not simply show
    // the scrim. The second round does the same from a shown scrim and must end with it visible.
    mOverlay->SuspendScrim();
    EXPECT_TRUE(mOverlay->IsScrimSuspended());
    mOverlay->RestoreScrim();
    EXPECT_FALSE(mOverlay->GetScrim()->isVisible()) << "a hidden scrim stays hidden";
    mOverlay->ShowScrim(false, 0);
    mOverlay->SuspendScrim();
    EXPECT_FALSE(mOverlay->GetScrim()->isVisible());
    mOverlay->RestoreScrim();
    EXPECT_TRUE(mOverlay->GetScrim()->isVisible());
    EXPECT_FALSE(mOverlay->IsScrimSuspended());
}

TEST_F(TutorialOverlayTest, ATouchOnTheOverlayCutsTheWaitingStepShortAndGoesNoFurther) {
    ASSERT_NE(mOverlay, nullptr);
    std::vector<std::string> ran;
    // The order of declaration matters: the scripter is queued with pointers to steps that come
    // from the flow, and the flow's action writes to the list. Locals die in reverse order, so
    // each one outlives what refers to it.
    WaitingFlow flow(&ran);
    WaitingScripter scripter;
    for (Zazi::RivoriApp::Scripting::MenuFTUEScript* step : flow.GetScriptsFor("S")) scripter.QueueScript(step);
    scripter.RunNextScript();
    ASSERT_TRUE(scripter.IsDelayRunning());
    // The overlay is given no scripter directly; it reaches the active one through this shared
    // manager. Without this line the touch would find nothing to cut short.
    Zazi::RivoriApp::Scripting::FTUEManager::Get().SetActiveScripter(&scripter);
    palo2d::Touch touch;
    touch.setTouchInfo(1, 320, 480);
    // Returning true claims the touch, which is what keeps it from going on to the widgets below.
    EXPECT_TRUE(mOverlay->onTouchBegan(&touch, nullptr));
    // The touch only brings the remaining delay down to 0. The action itself runs on the next
    // tick, not inside the touch handler, which is why the list is checked after Tick().
    EXPECT_EQ(scripter.GetDelayRemainingMs(), 0);
    Tick();
    EXPECT_EQ(ran, std::vector<std::string>{"touched"});
    // The manager outlives this test and would be left pointing at a dead local. Clearing it also
    // sets up the last check, a touch with no scripter active.
    Zazi::RivoriApp::Scripting::FTUEManager::Get().SetActiveScripter(nullptr);
    // Without a scripter the touch is still kept from what lies below.
    EXPECT_TRUE(mOverlay->onTouchBegan(&touch, nullptr));
}

TEST_F(TutorialOverlayTest, TheMenuControllerLiftsCopiesAndPassesTheirTapToTheWidget) {
    ASSERT_NE(mOverlay, nullptr);
    ASSERT_NE(mOverlay->mMenuController, nullptr);
    ASSERT_NE(mOverlay->mBuddy, nullptr);
    std::vector<TouchType> heard;
    auto* first = palo2d::ui::Button::create();
    auto* second = palo2d::ui::Button::create();
    // Both buttons stand at the same place and write to the same list, so the single ENDED
    // expected later shows that only one source was told of the tap. The listeners refer to that
    // local list, hence the removal of both buttons at the end.
    for (palo2d::ui::Button* button : {first, second}) {
        button->setContentSize(palo2d::Size(120, 60));
        button->setPosition(palo2d::Vec2(200, 300));
        button->addTouchEventListener([&heard](palo2d::Ref*, TouchType type) { heard.push_back(type); });
        mScenes->GetRootScene()->addChild(button);
    }
    // The flag says whether earlier copies are replaced. The counts follow from it: true gives 1,
    // false adds to make 2, and true again drops both and leaves 1.
    mOverlay->ApplyToMenuController(first, true);
    EXPECT_TRUE(mOverlay->mMenuController->isVisible());
    EXPECT_EQ(mOverlay->mMenuController->GetAdoptedCount(), 1);
    mOverlay->ApplyToMenuController(second, false);
    EXPECT_EQ(mOverlay->mMenuController->GetAdoptedCount(), 2);
    mOverlay->ApplyToMenuController(first, true);
    EXPECT_EQ(mOverlay->mMenuController->GetAdoptedCount(), 1) << "replace takes the earlier copies away";
    // Asks that the next tap on a copy also sends the mascot away. The request is good for one
    // tap: after it the flag reads false again, so a later lift does not dismiss the mascot
    // unasked.
    mOverlay->SetMenuControllerFlag(true);
    palo2d::Node* holder = mOverlay->mMenuController->GetHolder();
    ASSERT_NE(holder, nullptr);
    // After the last replacing lift the holder has a single child, so index 0 is the copy of the
    // first button.
    auto* copy = dynamic_cast<palo2d::ui::Widget*>(holder->getChildren().at(0));
    ASSERT_NE(copy, nullptr);
    OverlayTapRelay::Release(copy);
    EXPECT_FALSE(mOverlay->mMenuController->isVisible());
    EXPECT_EQ(heard, std::vector<TouchType>{TouchType::ENDED}) << "the lifted widget hears the tap as its own";
    EXPECT_EQ(mOverlay->mBuddy->GetShownStateName(), Zazi::RivoriApp::FTUEFBuddyView::kDisappear);
    EXPECT_FALSE(mOverlay->mMenuController->IsDismissingMascotOnTap());
    first->removeFromParent();
    second->removeFromParent();
}


// A copy lies over its source and is drawn its size, also when the source stands in a shrunk
// tile (a list that draws its tiles smaller to show it scrolls).
TEST_F(TutorialOverlayTest, ACopyCoversItsSourceInAScaledParent) {
    ASSERT_NE(mOverlay, nullptr);
    Zazi::RivoriApp::FTUEMenuController* controller = mOverlay->mMenuController;
    ASSERT_NE(controller, nullptr);
    // In the root scene's space the button's position comes to 100 + 0.8 * 60 = 148 and 200 + 0.8
    // * 30 = 224, and its drawn size to 40 by 32 in place of 50 by 40. A copy that took over only
    // the position, not the parent's scale, would come out 50 wide and fail.
    auto* tile = palo2d::Node::create();
    tile->setPosition(palo2d::Vec2(100, 200));
    tile->setScale(0.8f);
    mScenes->GetRootScene()->addChild(tile);
    auto* button = palo2d::ui::Button::create();
    // Has to come before the size: a button that adapts to its content takes its size from its
    // picture and would ignore the 50 by 40. The assertion below makes sure that the size held,
    // since the comparison says little for an empty box.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(palo2d::Size(50, 40));
    button->setPosition(palo2d::Vec2(60, 30));
    tile->addChild(button);
    ASSERT_EQ(button->getContentSize().width, 50.0f);
    palo2d::ui::Widget* copy = controller->CloneAndAdopt(button, true);
    ASSERT_NE(copy, nullptr);
    // Source and copy are measured by the same rule, each through its own chain of parents, so the
    // two boxes can be compared although the nodes hang in different places.
    auto worldBox = [](palo2d::Node* node) {
        const palo2d::Vec2 low = node->convertToWorldSpace(palo2d::Vec2(0, 0));
        const palo2d::Vec2 high = node->convertToWorldSpace(palo2d::Vec2(node->getContentSize().width, node->getContentSize().height));
        return palo2d::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    };
    const palo2d::Rect source = worldBox(button);
    const palo2d::Rect drawn = worldBox(copy);
    EXPECT_NEAR(drawn.size.width, source.size.width, 0.01f);
    EXPECT_NEAR(drawn.size.height, source.size.height, 0.01f);
    EXPECT_NEAR(drawn.getMinX(), source.getMinX(), 0.01f);
    EXPECT_NEAR(drawn.getMinY(), source.getMinY(), 0.01f);
    // A null widget with replace empties the controller. It is done before the tile goes, so that
    // no copy is left standing for a source that has left the scene.
    controller->CloneAndAdopt(nullptr, true);
    tile->removeFromParent();
}

// A widget that counts the copies made of it (its clones count into the same tally).
class CountedCopyWidget : public palo2d::ui::Widget {
public:
    // The counter belongs to the caller and is shared with every copy made, so it must outlive the
    // widget and all its clones.
    explicit CountedCopyWidget(int* copies) : mCopies(copies) {}

protected:
    // The hook through which a widget's clone gets its object, and so the one place where each
    // copy passes exactly once. The copy is initialised and autoreleased like a widget from
    // create(); the caller has to keep it if it is to last.
    palo2d::ui::Widget* createCloneInstance() override {
        ++*mCopies;
        auto* copy = new CountedCopyWidget(mCopies);
        copy->init();
        copy->autorelease();
        return copy;
    }

private:
    int* mCopies;
};

TEST_F(TutorialOverlayTest, WidgetsLiftedOneAfterAnotherAreEachCopiedAgainOnceAndKeepTheirOrder) {
    ASSERT_NE(mOverlay, nullptr);
    Zazi::RivoriApp::FTUEMenuController* controller = mOverlay->mMenuController;
    ASSERT_NE(controller, nullptr);
    constexpr int kLifted = 12;
    // Sized once and never grown, because each widget holds the address of its own element and a
    // reallocation would leave those addresses dangling.
    std::vector<int> copies(kLifted, 0);
    std::vector<palo2d::ui::Widget*> widgets;
    for (int i = 0; i < kLifted; ++i) {
        auto* widget = new CountedCopyWidget(&copies[i]);
        widget->init();
        widget->autorelease();
        widget->setPosition(palo2d::Vec2(10.0f * i, 20));
        mScenes->GetRootScene()->addChild(widget);
        widgets.push_back(widget);
        // Only the first lift replaces, which clears whatever was there; the other eleven add to
        // it. Each added lift clones the widgets already held once more.
        controller->CloneAndAdopt(widget, i == 0);
    }
    ASSERT_EQ(controller->GetAdoptedCount(), kLifted);
    for (int i = 0; i < kLifted; ++i) {
        // Lifted at i, then copied again for each of the later lifts: never more.
        EXPECT_EQ(copies[i], kLifted - i) << "widget " << i;
        auto* copy = dynamic_cast<palo2d::ui::Widget*>(controller->GetHolder()->getChildren().at(i));
        EXPECT_EQ(controller->GetSourceOf(copy), widgets[i]) << "the copies stand in the order the widgets were lifted";
    }
    // Drops the copies first: they still point into the tally and stand for widgets that are
    // removed in the next line.
    controller->CloneAndAdopt(nullptr, true);
    for (palo2d::ui::Widget* widget : widgets) widget->removeFromParent();
}

// ---- The popup ------------------------------------------------------------------------------

TEST_F(TutorialOverlayTest, TheTapToContinueBoxWaitsLeavesWhenDismissedAndClosesOnce) {
    ASSERT_NE(mOverlay, nullptr);
    Zazi::RivoriApp::FTUEPopupView* popup = mOverlay->mPopup;
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible()) << "hidden when the overlay opens";
    Game()->AddHandler(&mSent, Zazi::RivoriApp::FTUEPopupView::kMsgPopupClosed, false, 1000);
    int closed = 0;
    // The negative timeout means no timeout. The callback counts its calls, so that a second
    // closing would show up as 2 and not go unnoticed.
    popup->ShowAtHome("STRID_CORE_FTUE_POPUP", -1, [&closed] { ++closed; });
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetCurrentBox(), Zazi::RivoriApp::FTUEPopupView::kBoxTapToContinue);
    EXPECT_EQ(popup->GetTimeout(), -1.0f);
    ASSERT_NE(popup->GetDescription(), nullptr);
    EXPECT_TRUE(popup->GetDescription()->isVisible());
    // With ticks of 30 ms this is 6 seconds.
    Tick(200);
    EXPECT_TRUE(popup->IsShowing()) << "no close by itself";
    // It waits for a tap and says so: its "tap to continue" line stands drawn under it.
    palo2d::Node* line = popup->getChildByName("Text_TapToContinue");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->getOpacity(), 255) << "the tap-to-continue box's line";
    mSent.Take();
    popup->Dismiss();
    EXPECT_TRUE(popup->IsShowing()) << "the box first flies out";
    // Dismiss only starts the way out. The popup still counts as showing until that ends, so the
    // callback and the message are checked after the wait, which gives up after 100 ticks, or 3
    // seconds.
    ASSERT_TRUE(TickUntil([popup] { return !popup->IsShowing(); }, 100));
    EXPECT_EQ(closed, 1);
    // Recorded messages are listed as their ids in decimal. The whole list is compared, so a
    // second closing message would fail as surely as a missing one.
    EXPECT_EQ(mSent.Take(), std::vector<std::string>{"1141"});
    EXPECT_FALSE(popup->isVisible());
    // The way out moves the popup, so it must be back at its home once closed; otherwise the next
    // showing would start from wherever the flight ended.
    EXPECT_EQ(popup->getPosition().x, popup->GetHomePosition().x);
    EXPECT_EQ(popup->getPosition().y, popup->GetHomePosition().y);
    // A popup that is not shown closes nothing: no second message, no second call.
    popup->Dismiss();
    popup->CloseNow();
    Tick(20);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(mSent.Take().empty());
    // A box that closes by itself, or beside an arrow, asks for no tap: no line under it.
    for (int box : {Zazi::RivoriApp::FTUEPopupView::kBoxDefault, 7}) {
        popup->Show("STRID_CORE_FTUE_POPUP", -1, {}, box, Zazi::RivoriApp::PopupTapMode::None);
        Tick(30);
        EXPECT_EQ(line->getOpacity(), 0) << "box " << box;
        // Closes without the way out, so the next box starts at once from a closed popup.
        popup->CloseNow();
    }
}

TEST_F(TutorialOverlayTest, PopupTimeoutsBoxesAndTapTextsAsTheirCallsSay) {
    ASSERT_NE(mOverlay, nullptr);
    Zazi::RivoriApp::FTUEPopupView* popup = mOverlay->mPopup;
    ASSERT_NE(popup, nullptr);
    using Zazi::RivoriApp::PopupTapMode;
    // What one call of Show asks for and what must come of it. shownBox can differ from box,
    // because box 0 is a request that Show resolves: with a timeout it becomes box 4, without one
    // it stays 0.
    struct Row {
        const char* what;
        float timeout;
        int box;
        PopupTapMode tap;
        int shownBox;
        // Ticks of 30 ms: still shown after the first, closed by the second (0: never).
        int stillShownAt;
        int closedBy;
    };
    // The tick counts bracket the closing. In the first row 85 ticks are 2.55 s, already past the
    // timeout of 2.5 s, yet the popup must still show, which proves that the time runs only after
    // the box's animation; by 100 ticks, 3 s, it is gone. In the last row no animation comes
    // first: shown at 0.9 s, closed by 1.2 s. The rows with 300 ticks wait 9 s.
    const Row rows[] = {
        {"box 0 with a timeout is the top centre box, closed 2.5 s after its animation", 2.5f, 0, PopupTapMode::None, 4, 85, 100},
        {"a tap text keeps the popup until dismissed", 3.0f, 4, PopupTapMode::TapText, 4, 300, 0},
        {"the top tap text too", 1.0f, 7, PopupTapMode::TapTextTop, 7, 300, 0},
        {"a timeout of 0 schedules no close", 0.0f, 3, PopupTapMode::None, 3, 300, 0},
        {"box 0 without a timeout has no box animation and waits", -1.0f, 0, PopupTapMode::None, 0, 300, 0},
        {"a box without an animation starts its timeout at once", 1.0f, 11, PopupTapMode::None, 11, 30, 40},
    };
    for (const Row& row : rows) {
        int closed = 0;
        popup->Show("STRID_CORE_FTUE_POPUP", row.timeout, [&closed] { ++closed; }, row.box, row.tap);
        EXPECT_EQ(popup->GetCurrentBox(), row.shownBox) << row.what;
        Tick(row.stillShownAt);
        EXPECT_TRUE(popup->IsShowing()) << row.what;
        if (row.closedBy) {
            // Both counts run from the showing, so only the difference is ticked here: 100 - 85 =
            // 15 in the first row.
            Tick(row.closedBy - row.stillShownAt);
            EXPECT_FALSE(popup->IsShowing()) << row.what;
            EXPECT_EQ(closed, 1) << row.what;
        } else {
            EXPECT_FALSE(popup->IsTimeoutScheduled()) << row.what;
            // Dismissing has to end these at once, unlike the box shown at home in the test above,
            // which flies out first. The callback must still be called, and just once.
            popup->Dismiss();
            EXPECT_FALSE(popup->IsShowing()) << row.what << ": closes at once, without the way out";
            EXPECT_EQ(closed, 1) << row.what;
        }
    }
}

TEST_F(TutorialOverlayTest, ThePopupKeepsItsTagAndItsPlacementsFromItsSceneFile) {
    ASSERT_NE(mOverlay, nullptr);
    Zazi::RivoriApp::FTUEPopupView* popup = mOverlay->mPopup;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetPopupTag(), 40) << "the overlay file's tag for the popup lands in the view's own field";
    EXPECT_EQ(popup->getTag(), -1) << "the node's tag stays at its default";
    // The ids run from 1 to 12 without a gap. The two checks after the loop pin both ends: 0 and
    // 13 give null, not a neighbouring panel.
    for (int id = 1; id <= 12; ++id) {
        palo2d::Node* panel = popup->GetPlacementPanel(id);
        ASSERT_NE(panel, nullptr) << id;
        EXPECT_EQ(panel->getName(), Zazi::RivoriApp::FTUEPopupView::PlacementName(id)) << id;
    }
    EXPECT_EQ(popup->GetPlacementPanel(13), nullptr);
    EXPECT_EQ(popup->GetPlacementPanel(0), nullptr);
    EXPECT_EQ(popup->GetWelcomePanel(), popup->GetPlacementPanel(12));
    // The flows' home for the mascot is its place beside the centred box: placed there, it stands
    // by the box's top-right corner (above it, or below where the window's top leaves no room),
    // clear of the box and inside the window.
    ASSERT_NE(mOverlay->mBuddy, nullptr);
    // The flows take the mascot's home from fixed functions, while the popup works it out from the
    // box and the mascot themselves. The comparison that follows keeps the two in step, so a
    // change to either has to be matched in the other.
    const palo2d::Vec2 home(Zazi::RivoriApp::Scripting::FTUEFlow::GetPopupAnchorX(), Zazi::RivoriApp::Scripting::FTUEFlow::GetPopupAnchorY());
    EXPECT_TRUE(home.equals(popup->MascotBesideCentredBox(*mOverlay->mBuddy)));
    // An idle state is no arrow, so the mascot stands with its position on the given point and no
    // shift for a tip.
    mOverlay->mBuddy->ShowAt("FBuddy_Idle", home.x, home.y, 0.0f);
    const palo2d::Node* mascot = mOverlay->mBuddy->GetMascotNode();
    const palo2d::Vec2 low = mascot->convertToWorldSpace(palo2d::Vec2(0, 0));
    const palo2d::Vec2 high = mascot->convertToWorldSpace(palo2d::Vec2(mascot->getContentSize().width, mascot->getContentSize().height));
    const palo2d::Rect box = popup->CentredBoxBounds();
    EXPECT_GT(box.size.width, 0.0f);
    // Heights grow upwards here: the first half holds when the mascot stands wholly above the box,
    // the second when it stands wholly below. Touching edges pass.
    EXPECT_TRUE(low.y >= box.getMaxY() || high.y <= box.getMinY()) << "the mascot " << low.y << ".." << high.y << " is behind the box "
                                                                   << box.getMinY() << ".." << box.getMaxY();
    // Together with the next line this says that the mascot straddles the box's right edge, part
    // of it to the left and part to the right.
    EXPECT_GT(high.x, box.getMaxX()) << "beside the corner";
    EXPECT_LT(low.x, box.getMaxX());
    const palo2d::Size visible = palo2d::Director::getInstance()->getVisibleSize();
    EXPECT_TRUE(low.x >= 0 && low.y >= 0 && high.x <= visible.width && high.y <= visible.height) << "inside the window";
}

// Wherever the popup is put before it shows (beside a mascot in the middle of the window, near or
// past an edge), its box, grown to its full size, and its tap text are drawn inside the window;
// put where they fit, they stay where they were put.
TEST_F(TutorialOverlayTest, EveryBoxIsDrawnInsideTheWindowWhereverItIsPut) {
    ASSERT_NE(mOverlay, nullptr);
    Zazi::RivoriApp::FTUEPopupView* popup = mOverlay->mPopup;
    ASSERT_NE(popup, nullptr);
    palo2d::Node* box = popup->getChildByName("Panel_Box");
    palo2d::Node* line = popup->getChildByName("Text_TapToContinue");
    ASSERT_TRUE(box && line);
    using Zazi::RivoriApp::PopupTapMode;
    const palo2d::Size visible = palo2d::Director::getInstance()->getVisibleSize();
    // The smaller and larger of the two corners are taken because a mirrored node maps its origin
    // to the right or the top, and comparing low and high as they come would then test the wrong
    // sides.
    const auto inside = [&](const palo2d::Node* node) {
        const palo2d::Vec2 low = node->convertToWorldSpace(palo2d::Vec2(0, 0));
        const palo2d::Vec2 high = node->convertToWorldSpace(palo2d::Vec2(node->getContentSize().width, node->getContentSize().height));
        return std::min(low.x, high.x) >= 0 && std::min(low.y, high.y) >= 0 && std::max(low.x, high.x) <= visible.width &&
               std::max(low.y, high.y) <= visible.height;
    };
    struct Box {
        int box;
        PopupTapMode tap;
    };
    const Box boxes[] = {{Zazi::RivoriApp::FTUEPopupView::kBoxTapToContinue, PopupTapMode::None},
                         {Zazi::RivoriApp::FTUEPopupView::kBoxTapToContinue, PopupTapMode::TapText},
                         {1, PopupTapMode::None},
                         {4, PopupTapMode::None},
                         {7, PopupTapMode::None}};
    // An offset from the popup's home. The box leaves 480 - 440 = 40 points of play across and 320
    // - 170 = 150 up and down, so shifts such as -200 or 900 cannot stay as they are and have to
    // be pulled back by Show.
    struct Put {
        const char* what;
        float dx, dy;
    };
    // The box is 440 by 170 points, in a window of 480 by 320 here.
    const Put puts[] = {{"at its home", 0, 0},
                        {"a mascot's corner at the middle: to the left", -200, 130},
                        {"past the left edge", -500, 0},
                        {"past the right edge", 420, 0},
                        {"past the top", 0, 900},
                        {"past the bottom", 0, -900},
                        {"past the bottom-left corner", -400, -700}};
    for (const Box& shown : boxes) {
        for (const Put& put : puts) {
            SCOPED_TRACE(std::string(put.what) + ", box " + std::to_string(shown.box) + " tap " + std::to_string(static_cast<int>(shown.tap)));
            const palo2d::Vec2 home = popup->GetHomePosition();
            // The position is set before Show, since Show is where a popup that would stick out is
            // moved. What is read back right after it is the corrected place.
            popup->setPosition(palo2d::Vec2(home.x + put.dx, home.y + put.dy));
            popup->Show("STRID_CORE_FTUE_POPUP", -1.0f, {}, shown.box, shown.tap);
            const palo2d::Vec2 placed = popup->getPosition();
            // The box grows while it comes in, and a half-grown box would pass the window check
            // too easily. The check therefore waits for scale 1, and the position is compared
            // again to show that the growing did not move the popup.
            ASSERT_TRUE(TickUntil([&] { return box->getScale() == 1.0f; }, 100)) << "the box grows to its size";
            EXPECT_TRUE(popup->getPosition().equals(placed)) << "its way in moves the box, not the popup";
            EXPECT_TRUE(inside(box)) << "the box " << ShownBox(box);
            // The tap text is checked only where it is drawn: with a tap mode that asks for it, or
            // with the tap-to-continue box, which has it even with the mode None.
            if (shown.tap != PopupTapMode::None || shown.box == Zazi::RivoriApp::FTUEPopupView::kBoxTapToContinue)
                EXPECT_TRUE(inside(line)) << "the tap text " << ShownBox(line);
            // The centred box fits at its home even in this small window: it is left there.
            if (put.dx == 0 && put.dy == 0 && shown.box == Zazi::RivoriApp::FTUEPopupView::kBoxTapToContinue)
                EXPECT_TRUE(placed.equals(home)) << "moved from its home to " << placed.x << "," << placed.y;
            popup->CloseNow();
        }
    }
}

// ---- The mascot ----------------------------------------------------------------------------

TEST_F(TutorialOverlayTest, TheMascotOpensHiddenAtHalfScaleAndShowsWithItsFirstState) {
    ASSERT_NE(mOverlay, nullptr);
    Zazi::RivoriApp::FTUEFBuddyView* mascot = mOverlay->mBuddy;
    ASSERT_NE(mascot, nullptr);
    ASSERT_NE(mascot->GetMascotNode(), nullptr);
    EXPECT_FALSE(mascot->isVisible());
    EXPECT_EQ(mascot->GetMascotNode()->getScale(), 0.5f);
    // Tied to the shipped file: adding or removing a state there changes this number.
    EXPECT_EQ(mascot->GetStateCount(), 8u) << "the shipped state file";
    std::vector<int> heard;
    // The listener is called for each stage of the state, and the whole sequence is compared
    // further down, repeats included. Event 1 marks the entry; the other tests of the mascot rely
    // on the same number.
    mascot->PlayState("FBuddy_Spawn", [&heard](int event, const kelvstl::string&, int) { heard.push_back(event); });
    EXPECT_TRUE(mascot->isVisible());
    EXPECT_EQ(mascot->GetShownStateName(), "FBuddy_Spawn");
    Tick(30);
    EXPECT_TRUE(mascot->IsInState()) << "the spawn settles into its idle loop";
    EXPECT_EQ(mascot->GetCurrentStepAnimation(), "FBuddy_Idle");
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3, 2}));
    // Opening the overlay again hides it at half scale, however it was.
    mascot->SetMascotScale(1.0f);
    // Called directly in place of closing and reopening the view. The scale was set to 1 just
    // before, so finding 0.5 again proves that the opening resets it and does not merely keep it.
    mascot->OnViewShown();
    EXPECT_FALSE(mascot->isVisible());
    EXPECT_EQ(mascot->GetMascotNode()->getScale(), 0.5f);
    // The listener refers to the local list, so the state is ended before the list goes.
    mascot->StopState();
}

TEST_F(TutorialOverlayTest, TheMascotsArrowsStandSoThatTheirTipIsOnThePoint) {
    ASSERT_NE(mOverlay, nullptr);
    Zazi::RivoriApp::FTUEFBuddyView* mascot = mOverlay->mBuddy;
    ASSERT_NE(mascot, nullptr);
    palo2d::Node* node = mascot->GetMascotNode();
    ASSERT_NE(node, nullptr);
    const palo2d::Size size = node->getContentSize();
    ASSERT_GT(size.width, 0.0f);
    const palo2d::Vec2 point(200, 300);
    // ShowAt takes its point in the space of the mascot's parent, while the checks measure in
    // world space, so the target is converted once here.
    const palo2d::Vec2 world = node->getParent()->convertToWorldSpace(point);
    // Where the box's middle lies from the tip, per unit of the mascot's drawn width: the arrow
    // stands on the far side of its target. A state that is no arrow stands at the point itself.
    struct Row {
        const char* state;
        float rotation;
        float dx;
        float dy;
    };
    // Rotation turns clockwise from an arrow whose tip points left. At 0 the box lies to the right
    // of the tip (1, 0), at 90 below it (0, -1), at 180 to the left (-1, 0) and at 270 above it
    // (0, 1). 45 gives both parts at 0.7071, so the rule is not only right for quarter turns.
    const Row rows[] = {{"FBuddy_MMArrow", 270, 0, 1},          {"FBuddy_SimpleArrow", 0, 1, 0},    {"FBuddy_SimpleArrow", 90, 0, -1},
                        {"FBuddy_MMArrow", 180, -1, 0},         {"FBuddy_MMArrow", 45, 0.7071f, -0.7071f}};
    // The node's own anchor and scale, and others, so that the rule cannot lean on one of them.
    const palo2d::Vec2 anchors[] = {node->getAnchorPoint(), palo2d::Vec2(0.5f, 0.5f), palo2d::Vec2(1, 0.25f)};
    const float scales[] = {node->getScaleX(), 1.0f};
    const palo2d::Vec2 loaded = node->getAnchorPoint();
    const float loadedScale = node->getScaleX();
    for (const palo2d::Vec2& anchor : anchors) {
        for (float scale : scales) {
            // Anchor and scale are changed before ShowAt, as the placement is worked out from them
            // at that moment.
            node->setAnchorPoint(anchor);
            node->setScale(scale);
            const float drawn = size.width * scale;
            for (const Row& row : rows) {
                mascot->ShowAt(row.state, point.x, point.y, row.rotation);
                const std::string what = std::string(row.state) + " at " + std::to_string(row.rotation) + ", anchor " +
                                         std::to_string(anchor.x) + "," + std::to_string(anchor.y) + ", scale " + std::to_string(scale);
                // The tip is the middle of the node's left edge in its own space, whatever the
                // anchor, scale or rotation.
                const palo2d::Vec2 tip = node->convertToWorldSpace(palo2d::Vec2(0, size.height / 2));
                EXPECT_NEAR(tip.x, world.x, 0.01f) << what;
                EXPECT_NEAR(tip.y, world.y, 0.01f) << what;
                const palo2d::Vec2 middle = node->convertToWorldSpace(palo2d::Vec2(size.width / 2, size.height / 2));
                // The middle of the box is half a drawn width from the tip. For rotation 0 and
                // scale 0.5 that is a quarter of the content width to the right, and no shift in
                // height.
                EXPECT_NEAR(middle.x - world.x, row.dx * drawn / 2, 0.01f) << what;
                EXPECT_NEAR(middle.y - world.y, row.dy * drawn / 2, 0.01f) << what;
                EXPECT_EQ(node->getRotation(), row.rotation) << what;
                EXPECT_EQ(mascot->GetShownStateName(), row.state);
            }
        }
    }
    // The loaded anchor and scale are put back before the last case, which turns a state that is
    // no arrow by 270 and must find its position exactly on the point, without any shift.
    node->setAnchorPoint(loaded);
    node->setScale(loadedScale);
    mascot->ShowAt("FBuddy_Idle", point.x, point.y, 270);
    EXPECT_EQ(node->getPosition().x, point.x);
    EXPECT_EQ(node->getPosition().y, point.y);
}

TEST_F(TutorialOverlayTest, AGlideAtASpeedTakesItsDistanceOverTheSpeedAndHoldsTouchesOutsideAGame) {
    ASSERT_NE(mOverlay, nullptr);
    Zazi::RivoriApp::FTUEFBuddyView* mascot = mOverlay->mBuddy;
    ASSERT_NE(mascot, nullptr);
    palo2d::EventDispatcher* dispatcher = mDirector->getEventDispatcher();
    // The overlay closing mid-glide gives the touches back.
    mascot->GlideTo("FBuddy_Idle", 300, 300, 0, 100, {});
    ASSERT_FALSE(dispatcher->isEnabled());
    mascot->OnViewHidden();
    EXPECT_TRUE(dispatcher->isEnabled());
    EXPECT_FALSE(mascot->IsGliding());
    EXPECT_EQ(mascot->GetTrail(), nullptr);
    // Outlives the states it listens to.
    std::vector<int> heard;
    for (bool inGame : {false, true}) {
        mascot->ShowAt("FBuddy_Idle", 100, 100, 0);
        // Ends the idle state, which would otherwise loop on, so that the glide starts at once and
        // the tick counts below run from its call.
        mascot->FinishAllSteps();
        ASSERT_FALSE(mascot->IsInState());
        // Nothing here leaves gameplay again, so the round outside a game has to come first.
        if (inGame) mScenes->EnteredGameplayWithoutSwitch();
        heard.clear();
        // From (100, 100) to (100, 600) is 500 points, at 2000 a second 0.25 s. Seven ticks make
        // 0.21 s, still under way; three more make 0.30 s, arrived.
        mascot->GlideTo("FBuddy_Idle", 100, 600, 0, 2000, [&heard](int event, const kelvstl::string&, int) { heard.push_back(event); });
        EXPECT_TRUE(mascot->IsGliding());
        EXPECT_NE(mascot->GetTrail(), nullptr) << "a trail follows the glide";
        EXPECT_EQ(dispatcher->isEnabled(), inGame) << "outside a game no widget takes a touch during the glide";
        Tick(7);
        EXPECT_TRUE(mascot->IsGliding()) << "0.21 s of the 0.25";
        Tick(3);
        EXPECT_FALSE(mascot->IsGliding());
        // The exponential ease ends a thousandth short of its target.
        EXPECT_NEAR(mascot->GetMascotNode()->getPosition().x, 100, 1.0f);
        // A thousandth of the 500 points is half a point, which the tolerance of 1 takes in.
        EXPECT_NEAR(mascot->GetMascotNode()->getPosition().y, 600, 1.0f);
        EXPECT_EQ(mascot->GetTrail(), nullptr);
        EXPECT_TRUE(dispatcher->isEnabled());
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front(), 1) << "the glide's state is entered on arrival";
    }
    mascot->StopState();
}

TEST_F(TutorialOverlayTest, AQueuedGlideWaitsForThePlayingStateAndTheDisappearanceIsAskedOnce) {
    ASSERT_NE(mOverlay, nullptr);
    Zazi::RivoriApp::FTUEFBuddyView* mascot = mOverlay->mBuddy;
    ASSERT_NE(mascot, nullptr);
    mascot->ShowAt("FBuddy_Poke", 100, 100, 0);
    // Unlike GlideTo, the number before the listener is a time in seconds, not a speed: 0.1 s,
    // which the six ticks further down (0.18 s) cover.
    mascot->QueueGlide("FBuddy_SimpleArrow", 300, 300, 0, 0.1f, {});
    EXPECT_FALSE(mascot->IsGliding()) << "the poke's last step, the idle loop, plays first";
    EXPECT_EQ(mascot->GetCurrentStepAnimation(), "FBuddy_Idle");
    Tick(30);
    EXPECT_FALSE(mascot->IsGliding());
    EXPECT_TRUE(mDirector->getEventDispatcher()->isEnabled()) << "a glide that waits holds no touches";
    // The idle loop would never end by itself. Ending it releases the queued glide within the same
    // call, and only from then on are the touches held.
    mascot->FinishAllSteps();
    EXPECT_TRUE(mascot->IsGliding());
    EXPECT_FALSE(mDirector->getEventDispatcher()->isEnabled()) << "the moving mascot holds them";
    Tick(6);
    EXPECT_EQ(mascot->GetShownStateName(), "FBuddy_SimpleArrow");
    EXPECT_EQ(mascot->GetQueuedGlideCount(), 0u);

    int entered = 0;
    auto count = [&entered](int event, const kelvstl::string&, int) { entered += event == 1; };
    // Three requests to disappear, two played and one queued, may cause only one entry. The count
    // goes up on event 1 alone, so the other stages of the state do not disturb it, and the queued
    // request must not stay behind either.
    mascot->PlayState(Zazi::RivoriApp::FTUEFBuddyView::kDisappear, count);
    mascot->PlayState(Zazi::RivoriApp::FTUEFBuddyView::kDisappear, count);
    mascot->QueueGlide(Zazi::RivoriApp::FTUEFBuddyView::kDisappear, 0, 0, 0, 0.1f, count);
    EXPECT_EQ(entered, 1) << "the mascot is already leaving";
    EXPECT_EQ(mascot->GetQueuedGlideCount(), 0u);
    // A glide queued and then called off by a state played at once is forgotten unheard.
    bool glideHeard = false;
    mascot->QueueGlide("FBuddy_Idle", 50, 50, 0, 0.5f, [&glideHeard](int, const kelvstl::string&, int) { glideHeard = true; });
    // This state is played without a listener and empties the queue. The 30 ticks that follow are
    // 0.9 s, longer than the 0.5 s glide would have taken, so its listener would have been heard
    // by then had it survived.
    mascot->PlayState("FBuddy_Idle");
    EXPECT_EQ(mascot->GetQueuedGlideCount(), 0u);
    EXPECT_FALSE(mascot->IsGliding());
    EXPECT_TRUE(mDirector->getEventDispatcher()->isEnabled());
    Tick(30);
    EXPECT_FALSE(glideHeard);
}

// ---- The menu controller and the flows' touch steps -----------------------------------------

TEST_F(TutorialOverlayTest, ALiftedPanelsInnerButtonReachesTheSourcesButtonOfThatName) {
    ASSERT_NE(mOverlay, nullptr);
    Zazi::RivoriApp::FTUEMenuController* controller = mOverlay->mMenuController;
    ASSERT_NE(controller, nullptr);
    std::vector<std::string> heard;
    auto* panel = palo2d::ui::Layout::create();
    panel->setContentSize(palo2d::Size(200, 100));
    panel->setPosition(palo2d::Vec2(100, 400));
    auto* inner = palo2d::ui::Button::create();
    // The name is the link between the two trees: a tap on the cloned button is passed to the
    // button of this name inside the source panel, as the clone itself knows no listener of the
    // flow's.
    inner->setName("Button_Inner");
    inner->setContentSize(palo2d::Size(80, 40));
    // The sender is checked too: the source button has to be passed, not its clone, since a
    // listener may act on the widget it is given.
    inner->addTouchEventListener([&heard, inner](palo2d::Ref* sender, TouchType type) {
        heard.push_back(sender == inner && type == TouchType::ENDED ? "source inner ended" : "other");
    });
    panel->addChild(inner);
    mScenes->GetRootScene()->addChild(panel);
    palo2d::ui::Widget* clone = controller->CloneAndAdopt(panel, true);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getPosition().x, panel->getWorldPosition().x);
    EXPECT_EQ(clone->getPosition().y, panel->getWorldPosition().y);
    EXPECT_EQ(controller->GetSourceOf(clone), panel);
    // Must be a different object from the source's button; otherwise the tap below would reach the
    // listener directly and prove nothing about the passing on.
    auto* innerClone = dynamic_cast<palo2d::ui::Widget*>(clone->getChildByName("Button_Inner"));
    ASSERT_NE(innerClone, nullptr);
    ASSERT_NE(innerClone, inner);
    mSent.Take();
    Game()->AddHandler(&mSent, Zazi::RivoriApp::PaloScreenWidgetBase::kMsgPlaySound, false, 1000);
    OverlayTapRelay::Release(innerClone);
    EXPECT_EQ(heard, std::vector<std::string>{"source inner ended"});
    EXPECT_TRUE(mSent.Heard(Zazi::RivoriApp::PaloScreenWidgetBase::kMsgPlaySound)) << "a tapped button clicks";

    // A second widget without replace: both are there, the first cloned again from its source.
    panel->setPosition(palo2d::Vec2(140, 420));
    auto* other = palo2d::ui::Button::create();
    other->setContentSize(palo2d::Size(60, 60));
    other->setEnabled(false);
    mScenes->GetRootScene()->addChild(other);
    palo2d::ui::Widget* otherClone = controller->CloneAndAdopt(other, false);
    ASSERT_NE(otherClone, nullptr);
    EXPECT_EQ(controller->GetAdoptedCount(), 2);
    EXPECT_FALSE(otherClone->isEnabled()) << "a disabled source gives a disabled clone";
    bool panelCloneMoved = false;
    for (palo2d::Node* child : controller->GetHolder()->getChildren()) {
        // The copy is found by its source and not by its index, so this check does not depend on
        // the order in the holder.
        if (controller->GetSourceOf(dynamic_cast<palo2d::ui::Widget*>(child)) == panel) panelCloneMoved = child->getPosition().x == 140 && child->getPosition().y == 420;
    }
    EXPECT_TRUE(panelCloneMoved);

    // A source taken off its screen stays alive while its clone can be tapped.
    panel->removeFromParent();
    // Leaving the scene gives up one reference, and clearing the pool gives up the one from
    // create(). After both, only the controller can be keeping the panel alive, so the tap that
    // follows would touch freed memory if it kept none.
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    for (palo2d::Node* child : controller->GetHolder()->getChildren()) {
        if (palo2d::Node* button = child->getChildByName("Button_Inner")) OverlayTapRelay::Release(dynamic_cast<palo2d::ui::Widget*>(button));
    }
    // One entry from the first tap and one from the tap after the panel left the scene.
    EXPECT_EQ(heard.size(), 2u);
    controller->CloneAndAdopt(nullptr, true);
    EXPECT_EQ(controller->GetAdoptedCount(), 0);
    EXPECT_TRUE(controller->isVisible()) << "the bare scrim shows";
    other->removeFromParent();
}

TEST_F(TutorialOverlayTest, TheScrimPassesTouchesThroughWhenAskedAndTheFlowsHandTouchesAround) {
    ASSERT_NE(mOverlay, nullptr);
    Zazi::RivoriApp::FTUEMenuController* controller = mOverlay->mMenuController;
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->GetScrim(), nullptr);
    EXPECT_EQ(controller->GetScrim()->getBackGroundColorOpacity(), Zazi::RivoriApp::FTUEMenuController::kScrimOpacity);
    // Passing through is done by switching off the scrim's own touches, so the touch is never
    // claimed; the scrim stays drawn.
    controller->SetScrimPassThrough(true);
    EXPECT_FALSE(controller->GetScrim()->isTouchEnabled());
    controller->SetScrimPassThrough(false);
    EXPECT_TRUE(controller->GetScrim()->isTouchEnabled());

    // The steps are taken out of the flow and their actions called by hand, with no scripter and
    // no delays between, so that each one's effect on the overlay can be seen by itself.
    class TouchFlow : public Zazi::RivoriApp::Scripting::FTUEFlow {
    public:
        TouchFlow() {
            AddScriptSetTouch("FTUE", true);
            AddScriptSetTouch("FTUE", false);
            AddScriptSetFTUESwallow("FTUE", false);
        }
    } flow;
    kelvstl::deque<Zazi::RivoriApp::Scripting::MenuFTUEScript*> steps = flow.GetScriptsFor("FTUE");
    ASSERT_EQ(steps.size(), 3u);
    // The order counts, as each step works on the state left by the one before: the first takes
    // the overlay's touches away, the second gives them back with swallowing on, and the third
    // turns only the swallowing off.
    steps[0]->GetAction()();
    EXPECT_FALSE(mOverlay->isTouchEnabled()) << "true hands the touches to the screen";
    EXPECT_TRUE(mOverlay->IsTouchAllowed());
    steps[1]->GetAction()();
    EXPECT_TRUE(mOverlay->isTouchEnabled()) << "false gives them back to the overlay";
    EXPECT_TRUE(mOverlay->isSwallowTouches());
    EXPECT_FALSE(mOverlay->IsTouchAllowed());
    steps[2]->GetAction()();
    EXPECT_FALSE(mOverlay->isSwallowTouches());
    // Touches count as allowed in two ways: the overlay takes none at all, as after the first
    // step, or it takes them but lets them go on, as here. Only an overlay that takes and swallows
    // them blocks what lies below.
    EXPECT_TRUE(mOverlay->IsTouchAllowed());
}

} // namespace
} // namespace BootScreens
