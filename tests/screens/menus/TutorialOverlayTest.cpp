// The tutorial overlay over its shipped scene file: the scrim that pauses the game or the engine
// and resumes it on a tap, its suspension around the tutorial's own interruptions, a touch that
// cuts the waiting step short, and the menu controller's lifted copies of menu widgets.
#include "BootScreensFixture.h"

#include "palo/runtime/Touch.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEFlow.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/MenuFTUEScript.h"

#include <gtest/gtest.h>

namespace BootScreens {
namespace {

using Zazi::RivoriApp::PaloSceneFTUE;
using TouchType = palo2d::ui::Widget::TouchEventType;

// A tap's release, as the widget hears it from the touch dispatcher.
struct OverlayTapRelay : palo2d::ui::Widget {
    static void Release(palo2d::ui::Widget* widget) { (widget->*(&OverlayTapRelay::releaseUpEvent))(); }
};

class WaitingScripter : public Zazi::RivoriApp::Scripting::IFTUEScripter {};

// One step that waits for the player's touch on the overlay.
class WaitingFlow : public Zazi::RivoriApp::Scripting::FTUEFlow {
public:
    explicit WaitingFlow(std::vector<std::string>* ran) {
        using Zazi::RivoriApp::Scripting::MenuFTUEScript;
        AddScriptWithDelay("S", MenuFTUEScript::kNoEvent, MenuFTUEScript::kGameServer, MenuFTUEScript::kUntilTouched,
                           [ran] { ran->push_back("touched"); });
    }
};

class TutorialOverlayTest : public BootScreensTest {
protected:
    TutorialOverlayTest() {
        // The mascot's states come from the package's "Assets/fbuddy.fsm".
        Zazi::IO::SetResourceFolderPath((TestSupport::SourceDir() + "/assets/").c_str());
        Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(&mEngineSent, PaloSceneFTUE::kEngineMsgTutorialPause, false, 1000);
        Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(&mEngineSent, PaloSceneFTUE::kEngineMsgTutorialResume, false, 1000);
        mScenes->OpenView(PaloSceneFTUE::kViewName, nullptr);
        mOverlay = Screen<PaloSceneFTUE>(PaloSceneFTUE::kViewName);
    }
    ~TutorialOverlayTest() override { Zazi::IO::SetResourceFolderPath(nullptr); }
    palo2d::ui::Layout* ScrimPanel() const {
        return mOverlay && mOverlay->GetScrim() ? dynamic_cast<palo2d::ui::Layout*>(mOverlay->GetScrim()->getChildByName("Panel_Scrim")) : nullptr;
    }
    SentMessages mEngineSent;
    PaloSceneFTUE* mOverlay = nullptr;
};

TEST_F(TutorialOverlayTest, TheScrimPausesTheGameOrTheEngineAndItsTapResumesTheSameOne) {
    ASSERT_NE(mOverlay, nullptr);
    ASSERT_NE(ScrimPanel(), nullptr);
    ASSERT_NE(mOverlay->GetLaserIcon(), nullptr);
    struct Row {
        bool clear;
        int enginePause;
        uint8_t opacity;
        bool engine;
    };
    const Row rows[] = {{true, 0, 0, false}, {false, 0, 178, false}, {false, 1, 178, true}, {true, 1, 0, true}};
    for (const Row& row : rows) {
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
        EXPECT_EQ(mEngineSent.Heard(PaloSceneFTUE::kEngineMsgTutorialResume), row.engine) << row.enginePause;
        EXPECT_EQ(mSent.Heard(PaloSceneFTUE::kMsgResumeFromTutorial), !row.engine) << row.enginePause;
    }
}

TEST_F(TutorialOverlayTest, SuspendingKeepsTheScrimAsItWas) {
    ASSERT_NE(mOverlay, nullptr);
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
    WaitingFlow flow(&ran);
    WaitingScripter scripter;
    for (Zazi::RivoriApp::Scripting::MenuFTUEScript* step : flow.GetScriptsFor("S")) scripter.QueueScript(step);
    scripter.RunNextScript();
    ASSERT_TRUE(scripter.IsDelayRunning());
    Zazi::RivoriApp::Scripting::FTUEManager::Get().SetActiveScripter(&scripter);
    palo2d::Touch touch;
    touch.setTouchInfo(1, 320, 480);
    EXPECT_TRUE(mOverlay->onTouchBegan(&touch, nullptr));
    EXPECT_EQ(scripter.GetDelayRemainingMs(), 0);
    Tick();
    EXPECT_EQ(ran, std::vector<std::string>{"touched"});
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
    for (palo2d::ui::Button* button : {first, second}) {
        button->setContentSize(palo2d::Size(120, 60));
        button->setPosition(palo2d::Vec2(200, 300));
        button->addTouchEventListener([&heard](palo2d::Ref*, TouchType type) { heard.push_back(type); });
        mScenes->GetRootScene()->addChild(button);
    }
    mOverlay->ApplyToMenuController(first, true);
    EXPECT_TRUE(mOverlay->mMenuController->isVisible());
    EXPECT_EQ(mOverlay->mMenuController->GetAdoptedCount(), 1);
    mOverlay->ApplyToMenuController(second, false);
    EXPECT_EQ(mOverlay->mMenuController->GetAdoptedCount(), 2);
    mOverlay->ApplyToMenuController(first, true);
    EXPECT_EQ(mOverlay->mMenuController->GetAdoptedCount(), 1) << "replace takes the earlier copies away";
    mOverlay->SetMenuControllerFlag(true);
    palo2d::Node* holder = mOverlay->mMenuController->GetHolder();
    ASSERT_NE(holder, nullptr);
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

} // namespace
} // namespace BootScreens
