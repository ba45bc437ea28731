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

constexpr float kDesignWidth = static_cast<float>(Zazi::RivoriApp::DeviceInfo::kDefaultDisplayWidth);
constexpr float kDesignHeight = static_cast<float>(Zazi::RivoriApp::DeviceInfo::kDefaultDisplayHeight);

// The game's frame in a window: the largest rectangle of the design's shape, centred.
struct GameFrame {
    explicit GameFrame(WindowSize size)
        : mSize(size),
          mScale(std::min(static_cast<float>(size.width) / kDesignWidth, static_cast<float>(size.height) / kDesignHeight)),
          mLeft((static_cast<float>(size.width) - kDesignWidth * mScale) / 2.0f),
          mBottom((static_cast<float>(size.height) - kDesignHeight * mScale) / 2.0f) {}
    // A design point (y up) in window pixels (y up).
    Point InWindow(Point design) const {
        return {static_cast<int>(std::lround(mLeft + static_cast<float>(design.x) * mScale)),
                static_cast<int>(std::lround(mBottom + static_cast<float>(design.y) * mScale))};
    }
    WindowSize mSize;
    float mScale, mLeft, mBottom;
};

class WindowSizesFixture : public ShellTest::ScreensWindowFixture {
protected:
    static std::string Name(WindowSize size, const char* what) {
        return "size-" + std::to_string(size.width) + "x" + std::to_string(size.height) + "-" + what + ".png";
    }
    // Outside the frame only the clear colour shows; inside it the board's own pictures do.
    void ExpectShownWhole(const GameFrame& frame, const std::string& name) {
        const int width = frame.mSize.width;
        const int height = frame.mSize.height;
        const int left = static_cast<int>(frame.mLeft);
        const int bottom = static_cast<int>(frame.mBottom);
        const int inside = Shoot(name, left + 2, bottom + 2, width - left - 2, height - bottom - 2, kClearColour);
        EXPECT_LT(inside, (width - 2 * left) * (height - 2 * bottom) / 20) << name << ": the frame is filled by the game";
        if (left > 4) {
            EXPECT_EQ(Shoot(name, 0, 0, left - 1, height, kClearColour), (left - 1) * height) << name << ": the left bar";
            EXPECT_EQ(Shoot(name, width - left + 1, 0, width, height, kClearColour), (left - 1) * height)
                << name << ": the right bar";
        }
        if (bottom > 4) {
            EXPECT_EQ(Shoot(name, 0, 0, width, bottom - 1, kClearColour), (bottom - 1) * width) << name << ": the lower bar";
            EXPECT_EQ(Shoot(name, 0, height - bottom + 1, width, height, kClearColour), (bottom - 1) * width)
                << name << ": the upper bar";
        }
    }
    // A click on the board reaches its receivers at the design point under the mouse.
    void ExpectBoardHearsAtDesignPoint(const GameFrame& frame) {
        HeardPointer heard;
        Zazi::RivoriApp::TouchEventListener::GetInstance()->AddReceiver(&heard, 0);
        const Point boardPoint = frame.InWindow({160, 300});
        Click(boardPoint.x, boardPoint.y);
        Zazi::RivoriApp::TouchEventListener::GetInstance()->RemoveReceiver(&heard);
        ASSERT_EQ(heard.mDowns, 1);
        EXPECT_NEAR(heard.mX, 160, 2);
        // The board's rows count from the top.
        EXPECT_NEAR(heard.mY, static_cast<int>(kDesignHeight) - 300, 2);
    }
    PaloPauseMenuPopUp* Menu() {
        Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloPauseMenuPopUp::kViewName);
        return view ? dynamic_cast<PaloPauseMenuPopUp*>(view->GetNode()) : nullptr;
    }
    bool MenuSettled() {
        palo2d::Node* panel = Menu() ? Menu()->getChildByName("Panel_Menu") : nullptr;
        return panel && panel->isVisible() && panel->getScale() == 1.0f && panel->getOpacity() == 255;
    }
    bool ClickUntil(const GameFrame& frame, Point design, const std::function<bool()>& done) {
        const Point at = frame.InWindow(design);
        Click(at.x, at.y);
        return FramesUntil(done, kSettleGameMs);
    }
};

class WindowSizesInWindowTest : public WindowSizesFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(GetParam().width, GetParam().height); }
};

TEST_P(WindowSizesInWindowTest, TheGameIsShownWholeAndEveryPauseMenuButtonActsWhereItIsDrawn) {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    const GameFrame frame(GetParam());
    ASSERT_TRUE(FramesUntil([&] { return Play() && Play()->IsEngineRunning(); }, kSettleGameMs));
    Pump(30);
    ExpectShownWhole(frame, Name(GetParam(), "board"));
    ExpectBoardHearsAtDesignPoint(frame);

    // The first game is over for this player: the menu offers the main menu.
    Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->AddUnlock(PaloPauseMenuPopUp::kUnlockFirstGameEnded);
    Key(SDLK_p);
    ASSERT_TRUE(FramesUntil([&] { return Play()->IsPaused() && MenuSettled(); }, kSettleGameMs));
    Picture(Name(GetParam(), "pause-menu"));
    const bool sfx = Menu()->IsSfxOn();
    const bool music = Menu()->IsMusicOn();
    EXPECT_TRUE(ClickUntil(frame, kSoundEffects, [&] { return Menu()->IsSfxOn() != sfx; })) << "sound effects";
    EXPECT_TRUE(ClickUntil(frame, kMusic, [&] { return Menu()->IsMusicOn() != music; })) << "music";
    EXPECT_TRUE(ClickUntil(frame, kHowToPlay, [&] { return scenes->IsViewVisible(PaloPauseMenuPopUp::kWhatsNewView); }))
        << "how to play";
    EXPECT_TRUE(ClickUntil(frame, kPagesClose, [&] { return !scenes->IsViewOpen(PaloPauseMenuPopUp::kWhatsNewView); }))
        << "the pages' close";
    EXPECT_TRUE(ClickUntil(frame, kMainMenu, [&] { return Menu()->IsConfirmShown(); })) << "main menu";
    EXPECT_TRUE(ClickUntil(frame, kNo, [&] { return !Menu()->IsConfirmShown(); })) << "no";
    EXPECT_TRUE(ClickUntil(frame, kResume, [&] {
        return !Play()->IsPaused() && !scenes->IsViewOpen(PaloPauseMenuPopUp::kViewName);
    })) << "resume";
}

// The player resizes the window while a game runs, and while the pause menu is open: every new
// size shows the game whole and centred, and the mouse reaches what is drawn under it. The window
// starts large, as the offscreen driver keeps the surface it was made with and draws a smaller
// window into its corner.
class WindowResizeInWindowTest : public WindowSizesFixture {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(1200, 1200); }
    void Resize(WindowSize size) {
        SDL_SetWindowSize(mDelegate->GetWindow(), size.width, size.height);
        Pump(3);
    }
};

TEST_F(WindowResizeInWindowTest, EverySizeTheWindowIsGivenShowsTheGameWholeAndTakesClicksWhereItIsDrawn) {
    ASSERT_TRUE(FramesUntil([&] { return Play() && Play()->IsEngineRunning(); }, kSettleGameMs));
    // The board is drawn before the first resize.
    ASSERT_TRUE(FramesUntil([&] { return !IsFlatClearColour(); }, kSettleGameMs));
    Pump(30);
    for (const WindowSize size : {WindowSize{480, 800}, WindowSize{1136, 640}, WindowSize{640, 1136}, WindowSize{900, 1100}}) {
        SCOPED_TRACE(Name(size, "resized"));
        Resize(size);
        const GameFrame frame(size);
        ExpectShownWhole(frame, Name(size, "resized"));
        ExpectBoardHearsAtDesignPoint(frame);
    }
    // A resize under the open pause menu: its buttons follow.
    Resize({1000, 700});
    Key(SDLK_p);
    ASSERT_TRUE(FramesUntil([&] { return Play()->IsPaused() && MenuSettled(); }, kSettleGameMs));
    const WindowSize last{560, 1000};
    Resize(last);
    const GameFrame frame(last);
    Picture(Name(last, "resized-pause-menu"));
    const bool sfx = Menu()->IsSfxOn();
    EXPECT_TRUE(ClickUntil(frame, kSoundEffects, [&] { return Menu()->IsSfxOn() != sfx; })) << "sound effects";
    EXPECT_TRUE(ClickUntil(frame, kResume, [&] {
        return !Play()->IsPaused() && !PaloSceneManager::GetInstance()->IsViewOpen(PaloPauseMenuPopUp::kViewName);
    })) << "resume";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizesInWindowTest,
                         ::testing::Values(WindowSize{480, 800}, WindowSize{1080, 1920}, WindowSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
