// The game at window sizes other than its own 640 x 1136: portrait windows of other shapes and a
// landscape one show the board and the screens whole, uniformly scaled and centred, and the mouse
// reaches what is drawn where it is drawn, on the screens and on the board. Screenshots are
// written for a person to look at (test-screenshots/ in the build folder).
#include "PauseMenuPoints.h"
#include "ScreensWindowFixture.h"

#include "app/DeviceInfo.h"
#include "app/IPointerReceiver.h"
#include "app/TouchEventListener.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/PaloView.h"
#include "screens/hud/PaloPauseMenuPopUp.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace ShellTest::PauseMenuPoints;
using Zazi::RivoriApp::PaloPauseMenuPopUp;
using Zazi::RivoriApp::PaloSceneManager;

struct WindowSize {
    int width, height;
};

// The colour the window is cleared to (the game's deep blue), which is all the bars beside a
// frame narrower than the window show.
constexpr ShellTest::Colour kClearColour{32, 64, 128, 6, 6};

// The board's first receiver: the last pointer down it heard, in the points it was given.
class HeardPointer : public Zazi::RivoriApp::IPointerReceiver {
public:
    bool OnPointerDown(int32_t x, int32_t y) override {
        mX = x;
        mY = y;
        ++mDowns;
        return false;
    }
    bool OnPointerMove(int32_t, int32_t) override { return false; }
    bool OnPointerUp(int32_t, int32_t) override { return false; }
    bool OnPointerCancel(int32_t, int32_t) override { return false; }
    int32_t mX = -1, mY = -1, mDowns = 0;
};

class WindowSizesInWindowTest : public ShellTest::ScreensWindowFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    Zazi::Brasq::HostOptions Options() const override {
        Zazi::Brasq::HostOptions options;
        options.mWidth = GetParam().width;
        options.mHeight = GetParam().height;
        return options;
    }
    // The game's frame in the window: the largest rectangle of the design's shape, centred.
    float Scale() const {
        return std::min(static_cast<float>(GetParam().width) / kDesignWidth, static_cast<float>(GetParam().height) / kDesignHeight);
    }
    float Left() const { return (static_cast<float>(GetParam().width) - kDesignWidth * Scale()) / 2.0f; }
    float Bottom() const { return (static_cast<float>(GetParam().height) - kDesignHeight * Scale()) / 2.0f; }
    // A design point (y up) in window pixels (y up).
    Point InWindow(Point design) const {
        return {static_cast<int>(std::lround(Left() + static_cast<float>(design.x) * Scale())),
                static_cast<int>(std::lround(Bottom() + static_cast<float>(design.y) * Scale()))};
    }
    std::string Name(const char* what) const {
        return "size-" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) + "-" + what + ".png";
    }
    PaloPauseMenuPopUp* Menu() {
        Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloPauseMenuPopUp::kViewName);
        return view ? dynamic_cast<PaloPauseMenuPopUp*>(view->GetNode()) : nullptr;
    }
    bool MenuSettled() {
        palo2d::Node* panel = Menu() ? Menu()->getChildByName("Panel_Menu") : nullptr;
        return panel && panel->isVisible() && panel->getScale() == 1.0f && panel->getOpacity() == 255;
    }
    bool ClickUntil(Point design, const std::function<bool()>& done) {
        const Point at = InWindow(design);
        Click(at.x, at.y);
        return FramesUntil(done, kSettleGameMs);
    }
    static constexpr float kDesignWidth = static_cast<float>(Zazi::RivoriApp::DeviceInfo::kDefaultDisplayWidth);
    static constexpr float kDesignHeight = static_cast<float>(Zazi::RivoriApp::DeviceInfo::kDefaultDisplayHeight);
};

TEST_P(WindowSizesInWindowTest, TheGameIsShownWholeAndEveryPauseMenuButtonActsWhereItIsDrawn) {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    ASSERT_TRUE(FramesUntil([&] { return Play() && Play()->IsEngineRunning(); }, kSettleGameMs));
    Pump(30);
    // Outside the frame only the clear colour shows; inside it the board's own pictures do.
    const int width = GetParam().width;
    const int height = GetParam().height;
    const int left = static_cast<int>(Left());
    const int bottom = static_cast<int>(Bottom());
    const int inside = Shoot(Name("board"), left + 2, bottom + 2, width - left - 2, height - bottom - 2, kClearColour);
    EXPECT_LT(inside, (width - 2 * left) * (height - 2 * bottom) / 20) << "the frame is filled by the game";
    if (left > 4) {
        EXPECT_EQ(Shoot(Name("board"), 0, 0, left - 1, height, kClearColour), (left - 1) * height) << "the left bar";
        EXPECT_EQ(Shoot(Name("board"), width - left + 1, 0, width, height, kClearColour), (left - 1) * height) << "the right bar";
    }

    // A click on the board reaches its receivers at the design point under the mouse.
    HeardPointer heard;
    Zazi::RivoriApp::TouchEventListener::GetInstance()->AddReceiver(&heard, 0);
    const Point boardPoint = InWindow({160, 300});
    Click(boardPoint.x, boardPoint.y);
    Zazi::RivoriApp::TouchEventListener::GetInstance()->RemoveReceiver(&heard);
    ASSERT_EQ(heard.mDowns, 1);
    EXPECT_NEAR(heard.mX, 160, 2);
    // The board's rows count from the top.
    EXPECT_NEAR(heard.mY, static_cast<int>(kDesignHeight) - 300, 2);

    // The first game is over for this player: the menu offers the main menu.
    Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->AddUnlock(PaloPauseMenuPopUp::kUnlockFirstGameEnded);
    Key(SDLK_p);
    ASSERT_TRUE(FramesUntil([&] { return Play()->IsPaused() && MenuSettled(); }, kSettleGameMs));
    Shoot(Name("pause-menu"), 0, 0, 0, 0, kClearColour);
    const bool sfx = Menu()->IsSfxOn();
    const bool music = Menu()->IsMusicOn();
    EXPECT_TRUE(ClickUntil(kSoundEffects, [&] { return Menu()->IsSfxOn() != sfx; })) << "sound effects";
    EXPECT_TRUE(ClickUntil(kMusic, [&] { return Menu()->IsMusicOn() != music; })) << "music";
    EXPECT_TRUE(ClickUntil(kHowToPlay, [&] { return scenes->IsViewVisible(PaloPauseMenuPopUp::kWhatsNewView); })) << "how to play";
    EXPECT_TRUE(ClickUntil(kPagesClose, [&] { return !scenes->IsViewOpen(PaloPauseMenuPopUp::kWhatsNewView); })) << "the pages' close";
    EXPECT_TRUE(ClickUntil(kMainMenu, [&] { return Menu()->IsConfirmShown(); })) << "main menu";
    EXPECT_TRUE(ClickUntil(kNo, [&] { return !Menu()->IsConfirmShown(); })) << "no";
    EXPECT_TRUE(ClickUntil(kResume, [&] { return !Play()->IsPaused() && !scenes->IsViewOpen(PaloPauseMenuPopUp::kViewName); }))
        << "resume";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizesInWindowTest,
                         ::testing::Values(WindowSize{480, 800}, WindowSize{1080, 1920}, WindowSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
