// The scene manager in the product's window: the main menu and a screen opened over the board by
// the navigation messages, a popup over them, the mouse on the popup's close button and the back
// key going back. Screenshots are written for a person to look at
// (test-screenshots/ in the build folder).
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "palo/scene/Node.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::PaloSceneManager;

class ScreensInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    // Writes the window as a PNG and answers how many pixels of the rectangle (window points, y
    // up) have the screens' panel purple, a little lighter or darker where the board shows
    // through.
    int Shoot(const std::string& name, int left, int bottom, int right, int top) {
        return ScreensWindowFixture::Shoot(name, left, bottom, right, top, ShellTest::Colour{46, 28, 84, 30});
    }
};

TEST_F(ScreensInWindowTest, AScreenAndAPopupOpenOverTheBoardAndAreLeftAgain) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance();
    ASSERT_NE(director, nullptr);
    Pump(2);
    EXPECT_EQ(director->getRunningScene(), scenes->GetRootScene()) << "the screens are drawn over the board";
    // Started without the boot screens: no screen is on before the first switch.
    EXPECT_EQ(scenes->GetCurrentSceneName(), "");
    Shoot("screens-0-start.png", 100, 300, 540, 700);

    // Into the menus: the loading view works off the switch, then the main menu animates in, its
    // console framed in gold.
    PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
    ASSERT_TRUE(SettleIn("CoverFlow"));
    EXPECT_EQ(scenes->GetCurrentStateId(), "MenuState");
    Pump(10);
    EXPECT_GT(ScreensWindowFixture::Shoot("screens-1-main-menu.png", 0, 0, 640, 1136, ShellTest::kMenuConsoleRim), 2000);

    PostView(PaloSceneManager::kMsgChangeScene, "BattlesTierInfo");
    ASSERT_TRUE(SettleIn("BattlesTierInfo"));
    EXPECT_EQ(scenes->GetSceneHistory().size(), 2u);
    EXPECT_FALSE(scenes->IsViewVisible("CoverFlow"));
    Picture("screens-2-tier-info.png");

    scenes->ShowViewByName(kelvstl::string("Popup_SceneGeneric"), nullptr);
    ASSERT_TRUE(FramesUntil([&] {
        palo2d::Node* node = scenes->FindView("Popup_SceneGeneric")->GetNode();
        return node && node->getChildByName("Panel_Generic_PopUp") && node->getChildByName("Panel_Generic_PopUp")->getScale() == 1.0f;
    }, kSettleGameMs));
    Picture("screens-3-popup.png");

    // The popup's close button (top right of its 540 x 250 panel around (320, 480)) closes the
    // popup only.
    Click(320 - 270 + 6 + 490, 480 - 125 + 244 - 42);
    ASSERT_TRUE(FramesUntil([&] {
        return !scenes->IsViewVisible("Popup_SceneGeneric");
    }, kSettleGameMs));
    EXPECT_FALSE(scenes->HasOpenPopups());
    EXPECT_EQ(scenes->GetCurrentSceneName(), "BattlesTierInfo");
    EXPECT_EQ(scenes->FindView("Popup_SceneGeneric")->GetNode(), nullptr) << "unloaded on close";
    Picture("screens-4-popup-closed.png");

    // The back key goes back to the main menu.
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(SettleIn("CoverFlow"));
    EXPECT_EQ(scenes->GetSceneHistory().size(), 1u);
    Picture("screens-5-back.png");
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

TEST_F(ScreensInWindowTest, TheWindowKeepsDrawingWhileAStateLoadsOneTaskPerFrame) {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    Pump(2);
    PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
    // The posted change arrives with the next frame's queue pass; the loading view fills the
    // queue once its in-animation has played, and works it off from then on.
    std::vector<int> queued;
    // Each frame of the switch is drawn, the one shot of the loading screen among them.
    TestSupport::WindowDrawing everyFrame;
    for (int frame = 0; frame < 400 && (queued.empty() || scenes->GetStateSwitchPhase() == 1); ++frame) {
        Pump(1);
        const int size = scenes->GetLoadQueueSize();
        if (scenes->GetStateSwitchPhase() == 1 && (!queued.empty() || size > 0)) queued.push_back(size);
        if (queued.size() == 2) Picture("screens-loading.png");
    }
    ASSERT_GE(queued.size(), 3u) << "the switch spans several frames";
    EXPECT_GT(queued.front(), 2) << "the menu views and the bank wait in the queue";
    for (size_t i = 1; i < queued.size(); ++i) {
        EXPECT_LE(queued[i - 1] - queued[i], 1) << "at most one task per drawn frame, frame " << i;
    }
    // The frame that runs the last task also posts the last step, which the same frame's queue
    // pass may already handle.
    EXPECT_LE(queued.back(), 1);
    EXPECT_GE(queued.size(), static_cast<size_t>(queued.front())) << "a drawn frame per task";
    ASSERT_TRUE(SettleIn("CoverFlow"));
}

} // namespace
