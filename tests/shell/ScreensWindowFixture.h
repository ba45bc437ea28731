#pragma once
// The launched application in its window, with what the screens' window tests do to it: frames
// with the window's events, waiting until the scene manager has settled in a scene, posting a
// navigation message by view name, counting the pixels of a colour in a rectangle of the window,
// and writing the window to a PNG.
#include "ShellHostFixture.h"

#include "app/AssetMisses.h"
#include "palo/scene/Node.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Text.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/framework/IPaloHeaderWidgets.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloSceneBG.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneSplashView.h"
#include "screens/powerups/PaloPowerUpSelectionPlayConsole.h"
#include "screens/powerups/PaloScenePowerUpSelection.h"
#include "screens/results/PaloSceneLevelUp.h"
#include "screens/results/PaloSceneWrapSinglePlayer.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace ShellTest {

// A colour to count, with how far each channel may stray (the blue one apart, as panels that let
// the board show through drift most in blue).
struct Colour {
    int r, g, b;
    int blueSlack = 24;
    int slack = 24;
};

// The gold rim of the menus' console and plates, its blue left to stray further over the board.
inline constexpr Colour kMenuConsoleRim{240, 178, 58, 30};
// The violet of the screens' boards and side panels.
inline constexpr Colour kBoardViolet{58, 34, 110, 30, 30};
// The popups' and panels' gold rim.
inline constexpr Colour kGoldRim{240, 178, 58};
// The battles lobby's backdrop purple.
inline constexpr Colour kLobbyPurple{60, 34, 112, 20, 24};
// The unlock that opens the menus to the player (the tutorial's steps are done).
inline constexpr int32_t kUnlockMenus = 1024;

// The window sizes the walks run at, a phone's and a wide one, named in their tests' names.
struct WalkSize {
    const char* name;
    int width;
    int height;
};
inline constexpr WalkSize kWalkSizes[] = {{"phone", 640, 1136}, {"wide", 1280, 720}};
inline std::string WalkSizeName(const ::testing::TestParamInfo<WalkSize>& info) { return info.param.name; }

class ScreensWindowFixture : public ShellHostFixture {
protected:
    // Frames until the condition holds, the network's answers arriving in real time beside them.
    template <typename Condition>
    bool FramesWithNetworkUntil(Condition done, int seconds = 60) {
        // The bound is only a guard against a hang: a loaded machine under the sanitizers may
        // take a large part of a second for a frame, so it is four times what the test names.
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = start + std::chrono::seconds(4 * seconds);
        uint64_t frames = 0;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Pump(1);
            ++frames;
            // Each frame moves the game's time by a thirtieth of a second, and a frame takes a
            // few milliseconds: the game's own waits for an answer (a command batch's 35 s in
            // flight, counted in its ticks) would run out while the world's answer is still on
            // its way in real time. Past the wait's first second of game time, which the
            // loopback's quick answers fit in, the game's time runs at most eight times the
            // real time the wait has taken, so an answer is given up on only after more than
            // four real seconds (under the sanitizers, with no pacing, a load spike that
            // held a batch's answer for a second and a half timed it out, and the flow then
            // waited for a world it thought unreachable until the guard above ended it). A
            // sleep costs the test's thread nothing; the program's other threads and the peers
            // spend a little CPU time meanwhile.
            const uint64_t gameNs = frames * TestSupport::SteppedTime::kFrameStepNs;
            if (gameNs > kPacedAfterNs) {
                const auto realNs = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
                const int64_t ahead = static_cast<int64_t>((gameNs - kPacedAfterNs) / kGameTimeRatio) - realNs;
                if (ahead > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(ahead));
            }
        }
        return done();
    }
    static constexpr uint64_t kPacedAfterNs = 1000000000ull;
    static constexpr uint64_t kGameTimeRatio = 8;
    // A view's node, a named node inside it, and the text of a named label there ("<none>"
    // without one).
    template <typename T = palo2d::Node>
    static T* ViewNode(const char* view) {
        Zazi::RivoriApp::PaloView* record = Zazi::RivoriApp::PaloSceneManager::GetInstance()->FindView(view);
        return record ? dynamic_cast<T*>(record->GetNode()) : nullptr;
    }
    static palo2d::Node* ViewChild(const char* view, const char* name) {
        palo2d::Node* node = ViewNode(view);
        return node ? node->getChildByName(name) : nullptr;
    }
    static std::string TextOf(const char* view, const char* name) {
        auto* text = dynamic_cast<palo2d::ui::Text*>(ViewChild(view, name));
        return text ? std::string(text->getString().c_str()) : std::string("<none>");
    }
    // The main menu on screen, the manager idle and the menu's own animations over.
    static bool MainMenuAtRest() {
        auto* scenes = Zazi::RivoriApp::PaloSceneManager::GetInstance();
        auto* menu = dynamic_cast<Zazi::RivoriApp::PaloSceneCoverFlow*>(ViewNode(Zazi::RivoriApp::PaloSceneCoverFlow::kViewName));
        return scenes->GetCurrentSceneName() == Zazi::RivoriApp::PaloSceneCoverFlow::kViewName && !scenes->IsTransitionBusy() &&
               scenes->GetStateSwitchPhase() == 0 && menu && !menu->IsAnimating();
    }
    // The splash screen, for the tests that start on it, and a named node inside it.
    static Zazi::RivoriApp::PaloSceneSplashView* Splash() {
        Zazi::RivoriApp::PaloView* view =
            Zazi::RivoriApp::PaloSceneManager::GetInstance()->FindView(Zazi::RivoriApp::PaloSceneSplashView::kViewName);
        return view ? dynamic_cast<Zazi::RivoriApp::PaloSceneSplashView*>(view->GetNode()) : nullptr;
    }
    static palo2d::Node* SplashChild(const char* name) {
        Zazi::RivoriApp::PaloSceneSplashView* splash = Splash();
        return splash ? splash->getChildByName(name) : nullptr;
    }
    // Frames until the manager is idle in the scene (its animations played to the end).
    bool SettleIn(const char* scene) {
        Zazi::RivoriApp::PaloSceneManager* scenes = Zazi::RivoriApp::PaloSceneManager::GetInstance();
        return FramesUntil([&] {
            return scenes->GetCurrentSceneName() == scene && !scenes->IsTransitionBusy() && scenes->GetStateSwitchPhase() == 0;
        }, kSettleGameMs);
    }
    static void PostView(unsigned id, const char* view) {
        auto* message = new Zazi::Messaging::MessageBasicRC<1>(
            static_cast<intptr_t>(Zazi::RivoriApp::PaloSceneHelpers::HashString(view)));
        Zazi::GameFoundation::GameMessaging::GetServer()->MessagePost(id, message);
    }
    // Answers how many pixels of the rectangle (window pixels, y up) are near the colour, and
    // writes the window as a PNG into the build folder's test-screenshots (unless pictures are
    // left out: TestSupport::WritesPictures).
    int Shoot(const std::string& name, int left, int bottom, int right, int top, Colour colour) {
        DrawForReading();
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (TestSupport::WritesPictures()) {
            const std::filesystem::path folder = std::filesystem::path(TestSupport::BuildDir()) / "test-screenshots";
            std::filesystem::create_directories(folder);
            EXPECT_TRUE(TestSupport::WriteWindowPixelsAsPng((folder / name).string(), width, height, pixels));
        }
        int count = 0;
        for (int y = std::max(bottom, 0); y < top && y < height; ++y) {
            for (int x = std::max(left, 0); x < right && x < width; ++x) {
                const size_t i = (static_cast<size_t>(y) * width + x) * 4;
                if (std::abs(pixels[i] - colour.r) < colour.slack && std::abs(pixels[i + 1] - colour.g) < colour.slack &&
                    std::abs(pixels[i + 2] - colour.b) < colour.blueSlack) {
                    ++count;
                }
            }
        }
        return count;
    }
    // The window as a PNG in test-screenshots, for a person to look at: it checks nothing. With
    // pictures left out, nothing is drawn or read, but the frame the picture's draw would have
    // taken is still run (undrawn), so that the test goes on from the same frame either way.
    void Picture(const std::string& name) {
        if (TestSupport::WritesPictures()) {
            Shoot(name, 0, 0, 0, 0, kBoardViolet);
        } else if (!TestSupport::WindowDrawing::IsHeld()) {
            Frame();
        }
    }
    // Whether the window shows nothing but the clear colour (the deep blue of neither the board
    // nor a screen), as a player would see a frame before anything is drawn.
    bool IsFlatClearColour() {
        DrawForReading();
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        size_t clear = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            if (std::abs(pixels[i] - 32) < 6 && std::abs(pixels[i + 1] - 64) < 6 && std::abs(pixels[i + 2] - 128) < 6) ++clear;
        }
        return clear * 100 >= pixels.size() / 4 * 95;
    }
    // A left click at a window point (y up), as the mouse gives it (rows from the top), then two
    // frames.
    void Click(int x, int y) {
        int32_t width = 0;
        int32_t height = 0;
        SDL_GetWindowSize(mDelegate->GetWindow(), &width, &height);
        for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) PushMouse(type, x, height - y);
        Pump(2);
    }
    // A click of the mouse at the point of the node, a share of its width from its left edge.
    void ClickNode(palo2d::Node* node, float across = 0.5f) {
        ASSERT_NE(node, nullptr);
        const palo2d::Size size = node->getContentSize();
        const palo2d::Vec2 point = node->convertToWorldSpace(palo2d::Vec2(size.width * across, size.height * 0.5f));
        Click(static_cast<int>(point.x), static_cast<int>(point.y));
    }
    // A click on the node where the window draws it, whatever the window's shape: the design
    // area (640 x 1136) is shown whole, uniformly scaled and centred. The click lands a share of
    // the node's width from its left edge.
    void ClickDrawn(palo2d::Node* node, float across = 0.5f) {
        ASSERT_NE(node, nullptr);
        int32_t width = 0;
        int32_t height = 0;
        SDL_GetWindowSize(mDelegate->GetWindow(), &width, &height);
        const palo2d::Size size = node->getContentSize();
        const palo2d::Vec2 design = node->convertToWorldSpace(palo2d::Vec2(size.width * across, size.height / 2));
        const float scale = std::min(static_cast<float>(width) / 640.0f, static_cast<float>(height) / 1136.0f);
        const float left = (static_cast<float>(width) - 640.0f * scale) / 2.0f;
        const float bottom = (static_cast<float>(height) - 1136.0f * scale) / 2.0f;
        Click(static_cast<int>(std::lround(left + design.x * scale)), static_cast<int>(std::lround(bottom + design.y * scale)));
    }
    // The single-player results of a finished game, when they show, left as a player leaves them:
    // Continue, clicked once the numbers have rolled in, then the level-up popup's claim when a
    // level was reached. Nothing when no results screen shows.
    void ContinuePastTheResults() {
        using Zazi::RivoriApp::PaloSceneManager;
        using Zazi::RivoriApp::PaloSceneWrapSinglePlayer;
        auto shown = []() -> PaloSceneWrapSinglePlayer* {
            PaloSceneManager* scenes = PaloSceneManager::GetInstance();
            Zazi::RivoriApp::PaloView* view = scenes->FindView(PaloSceneWrapSinglePlayer::kViewName);
            auto* results = view ? dynamic_cast<PaloSceneWrapSinglePlayer*>(view->GetNode()) : nullptr;
            return scenes->GetCurrentSceneName() == PaloSceneWrapSinglePlayer::kViewName ? results : nullptr;
        };
        // Looked up afresh after the frames that let the numbers roll in: the results may have
        // gone meanwhile (a click then would land on the menu that came).
        auto continueButton = [&]() -> palo2d::Node* {
            PaloSceneWrapSinglePlayer* results = shown();
            return results ? results->GetContinueButton() : nullptr;
        };
        for (int tries = 0; tries < 10; ++tries) {
            if (!continueButton()) return;
            // The screen takes no click while its numbers roll in (its touch absorber is up): a
            // click then was lost, and the wait for the results to go ran its whole bound.
            FramesUntil([&] {
                PaloSceneWrapSinglePlayer* results = shown();
                return !results || !results->IsReplaying();
            }, kSettleGameMs);
            Pump(2);
            palo2d::Node* button = continueButton();
            if (!button) return;
            ClickNode(button);
            // The level-up popup, when the game reached a level, opens over the results first.
            for (int frame = 0; frame < 300 && ResultsShown() && !ClaimTheLevelUp(); ++frame) Pump(1);
        }
    }
    // A level reached by the game just played opens the level-up popup on the way back to the
    // menu: its claim, clicked once it shows. Answers whether it was clicked.
    bool ClaimTheLevelUp() {
        using Zazi::RivoriApp::PaloSceneLevelUp;
        using Zazi::RivoriApp::PaloSceneManager;
        // Looked up afresh after the frames that let its button settle: the popup may go meanwhile.
        auto claim = [] () -> palo2d::Node* {
            PaloSceneManager* scenes = PaloSceneManager::GetInstance();
            if (!scenes->IsViewOpen(PaloSceneLevelUp::kViewName)) return nullptr;
            Zazi::RivoriApp::PaloView* view = scenes->FindView(PaloSceneLevelUp::kViewName);
            auto* levelUp = view ? dynamic_cast<PaloSceneLevelUp*>(view->GetNode()) : nullptr;
            palo2d::ui::Button* button = levelUp ? levelUp->GetClaimButton() : nullptr;
            return button && button->isVisible() ? button : nullptr;
        };
        if (!claim()) return false;
        Pump(30);
        palo2d::Node* button = claim();
        if (!button) return false;
        ClickNode(button);
        return true;
    }
    // Whether the single-player results screen is the scene now.
    static bool ResultsShown() {
        return Zazi::RivoriApp::PaloSceneManager::GetInstance()->GetCurrentSceneName() ==
               Zazi::RivoriApp::PaloSceneWrapSinglePlayer::kViewName;
    }
    // On the power-up selection the main menu's play opened: its console's play, clicked where it
    // is drawn, and, with nothing chosen, the prompt's "play anyway".
    void PlayFromThePowerUpSelection() {
        using Zazi::RivoriApp::PaloSceneManager;
        using Zazi::RivoriApp::PaloScenePowerUpSelection;
        ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName)) << "the power-up selection opens";
        Zazi::RivoriApp::PaloView* view = PaloSceneManager::GetInstance()->FindView(PaloScenePowerUpSelection::kViewName);
        auto* selection = dynamic_cast<PaloScenePowerUpSelection*>(view->GetNode());
        ASSERT_NE(selection, nullptr);
        ASSERT_NE(selection->GetPlayConsole(), nullptr);
        ClickNode(selection->GetPlayConsole()->GetPlayButton());
        Pump(10);
        // With the finishers open, the first play leads on to the finisher choice and the next
        // one starts the game.
        using Zazi::RivoriApp::PaloPowerUpSelectionPlayConsole;
        if (!PaloSceneManager::GetInstance()->HasOpenPopups() && PaloSceneManager::GetInstance()->IsViewOpen(PaloScenePowerUpSelection::kViewName) &&
            selection->GetPlayConsole()->GetMode() == PaloPowerUpSelectionPlayConsole::kModeFinisherSelection) {
            Pump(20);
            ClickNode(selection->GetPlayConsole()->GetPlayButton());
            Pump(10);
        }
        if (Zazi::RivoriApp::PaloView* prompt = PaloSceneManager::GetInstance()->FindView("Popup_NoPowerUps");
            prompt && PaloSceneManager::GetInstance()->HasOpenPopups() && prompt->GetNode()) {
            ClickNode(prompt->GetNode()->getChildByName("Button_Play"));
        }
    }
    // The shared background header's back button, clicked where it is drawn.
    void ClickTheHeadersBackButton() {
        Zazi::RivoriApp::PaloView* background = Zazi::RivoriApp::PaloSceneManager::GetInstance()->FindView("BG");
        auto* bg = background ? dynamic_cast<Zazi::RivoriApp::PaloSceneBG*>(background->GetNode()) : nullptr;
        ASSERT_NE(bg, nullptr);
        ASSERT_NE(bg->GetHeader(), nullptr);
        ASSERT_NE(bg->GetHeader()->GetBackButton(), nullptr);
        ClickNode(bg->GetHeader()->GetBackButton()->GetHeaderButton());
    }
    // A key pressed and let go.
    void Key(SDL_Keycode key) {
        for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = SDL_GetWindowID(mDelegate->GetWindow());
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
        Pump(2);
    }
    static void HearScreenMiss(Zazi::RivoriApp::AssetMisses::Kind kind, const char* name, int32_t, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(std::string(Zazi::RivoriApp::AssetMisses::KindName(kind)) + " " + name);
    }
};

} // namespace ShellTest
