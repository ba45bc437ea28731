// The window as a player first meets it: a fresh home opens on the splash screen, the age gate is
// answered with the mouse, the welcome's play button leads through the loading screen into the
// game; a second start of the same home goes past the gate. The window's clock is stepped by the
// test, and pictures of the splash, the gate, the welcome and the loading screen are saved.
#include "ScreensWindowFixture.h"

#include "audio/AudioMessageHandler.h"
#include "engine3d/video/ImagePrefetch.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Slider.h"
#include "palo/widgets/Text.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloSceneLoading.h"
#include "screens/menus/PaloSceneSplashView.h"
#include "shell/GameApplication.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"

namespace {

using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloSceneSplashView;

class WindowBootScreensTest : public ShellTest::ScreensWindowFixture {
protected:
    bool OpensBootScreens() const override { return true; }

    template <typename Condition>
    bool StepUntil(Condition condition, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            PumpWatched();
        }
        return condition();
    }
    // One frame, then whether the window shows anything but the clear colour: the player never
    // sees a frame of flat blue between the screens and the board.
    void PumpWatched(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            TestSupport::WindowDrawing drawn;
            Pump(1);
            ++mFrame;
            if (IsFlatClearColour()) mFlatFrames.push_back(mFrame);
        }
    }
    std::string FlatFrames() const {
        std::string list;
        for (int frame : mFlatFrames) list += " " + std::to_string(frame);
        return list;
    }
    int mFrame = 0;
    std::vector<int> mFlatFrames;
    bool InTheGame() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == "PaloSceneGame" && scenes->GetStateSwitchPhase() == 0 && !scenes->IsTransitionBusy();
    }
    static palo2d::Texture2D* FinisherSheet() {
        return palo2d::DisplayLinkDirector::getInstance()->getTextureCache()->getTextureForKey("Scene_SuperNova/Scene_SuperNova.png");
    }
    // The welcome's play button, then the loading screen into the game.
    void PlayFromTheWelcome(const std::string& loadingShot) {
        ClickNode(SplashChild("Button_Start"));
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        ASSERT_TRUE(StepUntil([&] { return scenes->IsViewVisible(Zazi::RivoriApp::PaloSceneLoading::kViewName); }, 100));
        PumpWatched(8);
        if (!loadingShot.empty()) {
            // The loading bar's dark track and the tip panel stand over the night backdrop.
            EXPECT_GT(Shoot(loadingShot, 0, 0, 640, 1136, ShellTest::Colour{40, 26, 84, 40}), 1000);
        }
        ASSERT_TRUE(StepUntil([&] { return InTheGame(); }, 3000)) << scenes->GetCurrentSceneName().c_str();
    }
};

TEST_F(WindowBootScreensTest, AFreshHomeAnswersTheGateWithTheMouseAndPlaysAndASecondStartSkipsTheGate) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    PumpWatched();
    EXPECT_EQ(PaloSceneManager::GetInstance()->GetCurrentSceneName(), PaloSceneSplashView::kViewName);
    ASSERT_NE(Splash(), nullptr);
    // A launch that opens on the splash decodes no board atlas ahead: the front screens would
    // hold the images until the player reaches a board.
    EXPECT_EQ(Zazi::Engine3D::ImagePrefetch::CountPending(), 0);
    PumpWatched(40);
    EXPECT_EQ(Splash()->GetState(), PaloSceneSplashView::kLegal);
    // Nor the finisher's effect sheet, which only a finisher that plays loads.
    EXPECT_EQ(FinisherSheet(), nullptr);
    // The night backdrop fills the window behind the logo and the notice.
    EXPECT_GT(Shoot("boot-1-splash.png", 0, 0, 640, 1136, ShellTest::Colour{30, 20, 64, 40}), 100000);

    // The legal hold is game time: 5500 ms of 33 ms frames.
    ASSERT_TRUE(StepUntil([&] { return Splash()->GetState() == PaloSceneSplashView::kAgeGate; }, 400));
    PumpWatched(20);
    // The gold rim of the gate's panel.
    EXPECT_GT(Shoot("boot-2-age-gate.png", 0, 0, 640, 1136, ShellTest::Colour{240, 178, 58}), 2000);
    // The slider's pulsing glow is drawn on its knob, at the gate's start and where a click has
    // moved it: the distance between the middles of the two pictures as drawn, in window points.
    const auto glowOffKnob = [&] {
        const auto drawnMiddle = [](palo2d::Sprite* sprite) {
            const palo2d::V3F_C4B_T2F_Quad quad = sprite->getQuad();
            return sprite->convertToWorldSpace(palo2d::Vec2((quad.bl.vertices.x + quad.tr.vertices.x) / 2, (quad.bl.vertices.y + quad.tr.vertices.y) / 2));
        };
        auto* hint = dynamic_cast<palo2d::Sprite*>(Splash()->GetSliderHint());
        palo2d::Sprite* knob = Splash()->GetAgeSlider() ? Splash()->GetAgeSlider()->getSlidBallNormalRenderer() : nullptr;
        if (!hint || !knob) return -1.0f;
        return drawnMiddle(hint).distance(drawnMiddle(knob));
    };
    const float atStart = glowOffKnob();
    EXPECT_TRUE(atStart >= 0.0f && atStart < 2.0f) << "the glow stands " << atStart << " points off the knob at the start";
    // A click three tenths along the slider's bar sets the age there.
    ClickNode(SplashChild("Slider_Fill"), 0.3f);
    EXPECT_NEAR(Splash()->GetAge(), 30, 3);
    const float moved = glowOffKnob();
    EXPECT_TRUE(moved >= 0.0f && moved < 2.0f) << "the glow stands " << moved << " points off the moved knob";
    ClickNode(SplashChild("Button_Confirm"));
    ASSERT_EQ(Splash()->GetState(), PaloSceneSplashView::kWelcome);
    // Past the gate the splash starts the purchase interface (the store, the bonus board).
    EXPECT_TRUE(Zazi::RivoriApp::GameApplication::GetGameInstance()->IsPurchaseInterfaceReady());
    PumpWatched(20);
    Picture("boot-3-welcome.png");
    PlayFromTheWelcome("boot-4-loading.png");
    EXPECT_EQ(FinisherSheet(), nullptr) << "only a finisher that plays loads the finisher's sheet";

    // The same home again: the gate is not asked, the welcome is.
    Relaunch();
    std::vector<int> states;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (Splash() && (states.empty() || states.back() != Splash()->GetState())) states.push_back(Splash()->GetState());
            return Splash() && Splash()->GetState() == PaloSceneSplashView::kWelcome;
        },
        400));
    EXPECT_EQ(std::count(states.begin(), states.end(), PaloSceneSplashView::kAgeGate), 0);
    PumpWatched(20);
    PlayFromTheWelcome("");
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
    EXPECT_TRUE(mFlatFrames.empty()) << "frames of nothing but the clear colour:" << FlatFrames();
}

// The log-in choice is asked once: a player past the first game meets "Keep your progress" at the
// next start, plays as a guest, and the start after that goes past it to the main menu. Walked
// with the mouse where the buttons are drawn, at a phone's size and at a small one.
class GuestRestartWalk : public WindowBootScreensTest {
protected:
    void Walk(const char* size) {
        ASSERT_TRUE(StepUntil([&] { return Splash() && Splash()->GetState() == PaloSceneSplashView::kAgeGate; }, 400));
        ClickDrawn(SplashChild("Button_Confirm"));
        // The first game is over for this player: later starts offer the log-in, not the welcome.
        Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
        for (int32_t unlock : {Zazi::RivoriApp::NetworkUserProfile::kUnlockStarterA, ShellTest::kUnlockMenus}) player->AddUnlock(unlock);
        Zazi::RivoriApp::UserProfile::GetInstance()->SaveSettings();
        Relaunch();
        ASSERT_TRUE(StepUntil([&] { return Splash() && Splash()->GetState() == PaloSceneSplashView::kLogin; }, 400)) << "the log-in is offered";
        PumpWatched(30);
        Picture(std::string("boot-5-keep-your-progress-") + size + ".png");
        ClickDrawn(SplashChild("Button_Guest_Login"));
        // Asked afresh at every look: a restart makes a new manager.
        auto scenes = [] { return PaloSceneManager::GetInstance(); };
        ASSERT_TRUE(StepUntil([&] { return scenes()->GetCurrentSceneName() == "CoverFlow" && scenes()->GetStateSwitchPhase() == 0; }, 3000))
            << "a guest goes on to the main menu";

        Relaunch();
        std::vector<int> states;
        ASSERT_TRUE(StepUntil(
            [&] {
                if (Splash() && (states.empty() || states.back() != Splash()->GetState())) states.push_back(Splash()->GetState());
                return scenes()->GetCurrentSceneName() == "CoverFlow" && scenes()->GetStateSwitchPhase() == 0 && !scenes()->IsTransitionBusy();
            },
            3000))
            << "the second start goes to the main menu";
        EXPECT_EQ(std::count(states.begin(), states.end(), PaloSceneSplashView::kLogin), 0) << "the log-in is not offered again";
        EXPECT_EQ(std::count(states.begin(), states.end(), PaloSceneSplashView::kAgeGate), 0);
        EXPECT_EQ(std::count(states.begin(), states.end(), PaloSceneSplashView::kWelcome), 0);
        PumpWatched(30);
        Picture(std::string("boot-6-second-start-") + size + ".png");
    }
};

class SmallWindowGuestRestartTest : public GuestRestartWalk {
protected:
    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(480, 800); }
};

// A child's welcome: the age gate answered at 8 locks Log in, and a click on the locked button
// says why; on this system, which has no social network, the welcome promises no progress kept
// on every device.
TEST_F(WindowBootScreensTest, AChildsLockedLogInSaysWhyAndTheWelcomePromisesNothingItCannotKeep) {
    ASSERT_TRUE(StepUntil([&] { return Splash() && Splash()->GetState() == PaloSceneSplashView::kAgeGate; }, 600));
    PumpWatched(20);
    // The click that sets 8 on the slider's bar.
    for (float across = 0.075f; across < 0.11f && Splash()->GetAge() != 8; across += 0.005f) ClickNode(SplashChild("Slider_Fill"), across);
    ASSERT_EQ(Splash()->GetAge(), 8);
    ClickNode(SplashChild("Button_Confirm"));
    ASSERT_EQ(Splash()->GetState(), PaloSceneSplashView::kWelcome);
    PumpWatched(40);
    auto* promise = dynamic_cast<palo2d::ui::Text*>(SplashChild("Text_FBLogin_Info"));
    ASSERT_NE(promise, nullptr);
    const bool promiseShown = promise->isVisible() && std::string(promise->getString().c_str()) == "Log in to keep your progress on every device.";
    EXPECT_FALSE(promiseShown) << "the welcome promises what no social network here can keep";
    Picture("boot-child-welcome.png");
    ClickNode(SplashChild("Button_FTUE_FBLogin"));
    const char* popup = Zazi::RivoriApp::PaloSceneGenericPopup::kViewName;
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    ASSERT_TRUE(StepUntil([&] { return scenes->IsViewVisible(popup) && !scenes->IsTransitionBusy(); }, 200)) << "the locked Log in answers";
    PumpWatched(30);
    Picture("boot-child-login-locked.png");
    auto* content = dynamic_cast<palo2d::ui::Text*>(ViewChild(popup, "Text_Content"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(std::string(content->getString().c_str()), "Logging in is not available for players under 13.");
    scenes->CloseTopView();
    ASSERT_TRUE(StepUntil([&] { return !scenes->IsViewOpen(popup); }, 200));
    EXPECT_EQ(Splash()->GetState(), PaloSceneSplashView::kWelcome) << "the player stays on the welcome";
}

TEST_F(GuestRestartWalk, AGuestIsNotAskedToLogInAgainAtTheNextStart) { Walk("phone"); }

TEST_F(SmallWindowGuestRestartTest, AGuestIsNotAskedToLogInAgainAtTheNextStartOfASmallWindow) { Walk("small"); }

} // namespace

