// Pictures of the real window, taken from the X server it is shown on (the test command runs
// this under a virtual X server of its own): a game played with the keyboard from its start to
// its end, saved at the start, in the middle and at the end into screenshots/ of the build folder;
// and a game at the one-touch control, its offered ghosts clicked with the mouse.
// GoogleTest comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
#include "WindowGameDriver.h"

#include <chrono>

#include "support/PngShot.h"
#include "animations/CoPowerUpAnimationView.h"
#include "animations/PaloScenePowerUpBolt.h"
#include "animations/scenes/PaloLayerSlotMachineReel.h"
#include "animations/scenes/PaloLayerSuperNovaSlotMachine.h"
#include "animations/scenes/PaloSceneFinisherSuperNova.h"
#include "screens/framework/PaloSceneManager.h"
#include "animations/views/PellinAnimationView.h"
#include "animations/views/AmplifierAnimationView.h"
#include "animations/views/BlockadeAnimationView.h"
#include "animations/views/BombAnimationView.h"
#include "animations/views/ChimeAnimationView.h"
#include "animations/views/Crusher8x8AnimationView.h"
#include "animations/views/DoniraFinisherAnimationView.h"
#include "animations/views/FlyingVuxoAnimationView.h"
#include "animations/views/FrenzyAnimationView.h"
#include "animations/views/FrostBiteAnimationView.h"
#include "animations/views/GoldenMinoAnimationView.h"
#include "animations/views/GroundSwellAnimationView.h"
#include "animations/views/InversionAnimationView.h"
#include "animations/views/JulyFourthAnimationView.h"
#include "animations/views/LasersAnimationView.h"
#include "animations/views/LineSavingsTrevalleAnimationView.h"
#include "animations/views/MagnetAnimationView.h"
#include "animations/views/MeteorAnimationView.h"
#include "animations/views/MinoRainAnimationView.h"
#include "animations/views/MinoVortexAnimationView.h"
#include "animations/views/NukeAnimationView.h"
#include "animations/views/PopcornAnimationView.h"
#include "animations/views/PowerShowerAnimationView.h"
#include "animations/views/QuakeAnimationView.h"
#include "animations/views/SingleExplodeAnimationView.h"
#include "animations/views/SponseredFinisherAnimationView.h"
#include "animations/views/TrevalleVortexAnimationView.h"
#include "animations/views/WildCardAnimationView.h"
#include "app/AssetMisses.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/core/RivoriScore.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriTimer.h"
#include "game/core/ScoreListener.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/play/HeadlessGame.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/powerups/FinisherDonira.h"
#include "game/powerups/FinisherInversion.h"
#include "game/powerups/FinisherMinoRain.h"
#include "game/powerups/FinisherPopcorn.h"
#include "game/powerups/FinisherPowerShower.h"
#include "game/powerups/FinisherSponsered.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpAmplifier.h"
#include "game/powerups/PowerUpBolt.h"
#include "game/powerups/PowerUpBomb.h"
#include "game/powerups/PowerUpChime.h"
#include "game/powerups/PowerUpCrusher8x8.h"
#include "game/powerups/PowerUpFlyingVuxo.h"
#include "game/powerups/PowerUpFrenzy.h"
#include "game/powerups/PowerUpFrostBite.h"
#include "game/powerups/PowerUpGoldenMino.h"
#include "game/powerups/PowerUpGroundSwell.h"
#include "game/powerups/PowerUpLasers.h"
#include "game/powerups/PowerUpMeteor.h"
#include "game/powerups/PowerUpMinoVortex.h"
#include "game/powerups/PowerUpNuke.h"
#include "game/powerups/PowerUpQuake.h"
#include "game/powerups/PowerUpRocket.h"
#include "game/powerups/PowerUpTimeAdd.h"
#include "game/powerups/PowerUpWildCard.h"
#include "gameplay/GamePlayMessages.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "screens/hud/PaloLayerPellinView.h"
#include "palo/scene/ParticleSystemQuad.h"
#include "screens/hud/PaloLayerPowerUpRocket.h"
#include "gameplay/views/CoClickableGhostView.h"
#include "gameplay/views/CoFervoAnimatedMatrixView.h"
#include "gameplay/views/CoGhostChoicesView.h"
#include "gameplay/views/CoFervoTimerView.h"
#include "animations/standard/TopOutAnimationView.h"
#include "animations/standard/ScoringAnimationView.h"
#include "animations/standard/LineClearAnimationView.h"
#include "animations/standard/SingleLineClearAnimationView.h"
#include "gameplay/views/CoHoldView.h"
#include "gameplay/views/CoRecycleButtonView.h"
#include "gameplay/views/CoScoreView.h"
#include "host/AppDelegate.h"
#include "host/ES2Renderer.h"
#include "host/GLView.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameTimeControlled.h"
#include "runtime/MessageServer.h"
#include "services/ads/UIApplicationDelegateHook.h"
#include "shell/BaseGameFSM.h"
#include "shell/GameApplication.h"
#include "shell/GstGamePlayState.h"
#include "support/ScratchHome.h"
#include "support/TutorialsPast.h"
#include "support/WaitUntil.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::GstGamePlayState;

// A bound on the frames from the launch to play: the views load one a frame, then the timer
// intro and the three seconds of the countdown go by before the engine runs.
constexpr int kStartFrames = 800;

struct Pixel {
    int mRed;
    int mGreen;
    int mBlue;
};

bool IsClearColour(const Pixel& p) {
    return std::abs(p.mRed - 32) <= 3 && std::abs(p.mGreen - 64) <= 3 && std::abs(p.mBlue - 128) <= 3;
}

// A mino's face is a bright piece colour (every piece colour peaks above 200 in one channel);
// what lies behind the board, the deep blue backdrop with its grid lines, the frenzy's black or
// the timer's warning glow over the matrix's ends, stays darker in every channel, and so does the
// window's clear colour.
bool IsMinoColour(const Pixel& p) { return std::max({p.mRed, p.mGreen, p.mBlue}) >= 180; }

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.mRed << "," << p.mGreen << "," << p.mBlue << ")";
}

class WindowPlay : public WindowTest::WindowGameDriver {
protected:
    using Controls = Zazi::RivoriApp::GameApplication::FirstGameControls;

    virtual Controls GetControls() const { return Controls::kSwipe; }

    static void ShapeTheFirstGame(Zazi::VududaDezor::FervoGameSession& session) {
        if (!sShaping) return;
        sShaping->ShapeFirstGame(session);
        sShaping->mShaped = true;
    }
    static inline WindowPlay* sShaping = nullptr;
    bool mShaped = false;
    TestSupport::ScratchHome mHome;

    void SetUp() override {
        // Each game starts from a fresh home: a player record left by an earlier test of the same
        // process would change which screen a finished game leaves for.
        ASSERT_TRUE(mHome.Enter("vududa-window-play"));
        Zazi::RivoriApp::GameApplication::SetFirstGameControls(GetControls());
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display && *display) << "needs an X server: run it under xvfb-run";
        // Only the X server will do: without this SDL falls back to its offscreen driver when a
        // connection is refused, and the pictures would show nothing of the window.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        Zazi::RivoriApp::GameApplication::SetOpensBootScreens(false);
        // The frames that wait for the X server to show the window may already start the first
        // game (a starved server shows it late): the game is shaped when its session is made.
        sShaping = this;
        Zazi::RivoriApp::GameApplication::SetFirstGameSetUp(&ShapeTheFirstGame);
        Zazi::Brasq::HostHooks hooks;
        hooks.mLaunch = &Zazi::RivoriApp::LaunchHook;
        hooks.mRegisterGameModule = &Zazi::RivoriApp::RegisterGameModule;
        hooks.mTerminate = &Zazi::RivoriApp::TerminateHook;
        hooks.mCreateDelegateHook = &Zazi::Ads::UIApplicationDelegateHook::Create;
        hooks.mDestroyDelegateHook = &Zazi::Ads::UIApplicationDelegateHook::Destroy;
        // A starved X server (a loaded build machine) refuses a connection now and then while it
        // still closes the last test's: a few more tries, a moment apart, before giving up.
        std::string refusal;
        for (int attempt = 0; attempt < 5; ++attempt) {
            mDelegate = new Zazi::Brasq::AppDelegate(hooks, Zazi::Brasq::HostOptions{});
            if (mDelegate->DidFinishLaunching(nullptr)) break;
            refusal = SDL_GetError();
            delete mDelegate;
            mDelegate = nullptr;
            SDL_Delay(500);
        }
        ASSERT_NE(mDelegate, nullptr) << "no window on the X server: " << refusal;
        // A player of these games is past the tutorials of the games after the first.
        TestSupport::MarkTutorialsPast();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        // Frames, with the window's events in between, until one is presented after the X
        // server shows the window: from then on the window holds what the game draws.
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(mDelegate->GetWindow(), &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        Display* x = info.info.x11.display;
        auto* renderer = dynamic_cast<Zazi::Brasq::ES2Renderer*>(mDelegate->GetGLView()->GetRenderer());
        ASSERT_NE(renderer, nullptr);
        constexpr uint64_t kNotShownYet = ~uint64_t{0};
        uint64_t presentedWhenShown = kNotShownYet;
        const bool presented = TestSupport::WaitUntil([&] {
            SDL_Event event;
            while (SDL_PollEvent(&event)) mDelegate->HandleEvent(event);
            if (presentedWhenShown == kNotShownYet) {
                XWindowAttributes shown{};
                if (XGetWindowAttributes(x, info.info.x11.window, &shown) != 0 && shown.map_state == IsViewable)
                    presentedWhenShown = renderer->GetPresentedFrameCount();
            }
            mDelegate->GetGLView()->DrawView();
            return presentedWhenShown != kNotShownYet && renderer->GetPresentedFrameCount() > presentedWhenShown;
        });
        ASSERT_TRUE(presented) << "the window was never shown with a frame in it";
        ASSERT_TRUE(mShaped) << "the first game's session was never made";
        StepTimeByFrames();
    }

    // A short game from a known seed; a test shapes more of it here.
    virtual void ShapeFirstGame(Zazi::VududaDezor::FervoGameSession& session) {
        EXPECT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 12000));
        session.SetSeed(7);
    }

    void TearDown() override {
        Zazi::RivoriApp::GameApplication::SetFirstGameSetUp(nullptr);
        sShaping = nullptr;
        StopSteppingTime();
        delete mDelegate;
        Zazi::RivoriApp::GameApplication::SetFirstGameControls(Controls::kSetting);
        mHome.Leave();
    }

    // The window's pixels, saved as screenshots/<name>.png in the build folder unless pictures
    // are left out (TestSupport::WritesPictures: the test command leaves them out).
    void Capture(const std::string& name) {
        DrawForReading();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(mDelegate->GetWindow(), &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        Display* x = info.info.x11.display;
        XSync(x, False);
        XWindowAttributes attributes{};
        ASSERT_NE(XGetWindowAttributes(x, info.info.x11.window, &attributes), 0);
        ASSERT_EQ(attributes.width, 640);
        ASSERT_EQ(attributes.height, 1136);
        XImage* image = XGetImage(x, info.info.x11.window, 0, 0, 640, 1136, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        mPixels.assign(640 * 1136, Pixel{});
        std::vector<uint8_t> rgb(static_cast<size_t>(640) * 1136 * 3);
        for (int y = 0; y < 1136; ++y) {
            for (int x0 = 0; x0 < 640; ++x0) {
                const unsigned long value = XGetPixel(image, x0, y);
                const Pixel pixel{static_cast<int>((value & image->red_mask) >> 16),
                                  static_cast<int>((value & image->green_mask) >> 8),
                                  static_cast<int>(value & image->blue_mask)};
                const size_t at = static_cast<size_t>(y) * 640 + x0;
                mPixels[at] = pixel;
                rgb[3 * at] = static_cast<uint8_t>(pixel.mRed);
                rgb[3 * at + 1] = static_cast<uint8_t>(pixel.mGreen);
                rgb[3 * at + 2] = static_cast<uint8_t>(pixel.mBlue);
            }
        }
        XDestroyImage(image);
        if (!TestSupport::WritesPictures()) return;
        std::filesystem::create_directories("screenshots");
        ASSERT_TRUE(TestSupport::WritePixelRowsAsPng("screenshots/" + name + ".png", 640, 1136, 3, rgb.data(), false)) << name;
    }

    Pixel At(int x, int y) const { return mPixels[static_cast<size_t>(y) * 640 + x]; }

    // Counts, frame after frame, the pixels of the timer panel's rim just below the matrix's
    // floor (above the clock's digits) that differ from how the rim looked at the start.
    class RimWatch {
    public:
        explicit RimWatch(WindowPlay& window)
            : mWindow(window), mFloor(Zazi::RivoriApp::Layout::GetMatrixBottomEdgeY()),
              mRows(Zazi::RivoriApp::Layout::GetCellSize() / 4), mBefore(window.Rows(mFloor + 1, mFloor + 1 + mRows)) {}
        void Check() {
            const std::vector<Pixel> rim = mWindow.Rows(mFloor + 1, mFloor + 1 + mRows);
            if (rim.size() != mBefore.size()) return;
            for (int py = 0; py < mRows; ++py) {
                for (int px = Zazi::RivoriApp::Layout::GetMatrixLeftX(); px < Zazi::RivoriApp::Layout::GetMatrixRightX(); ++px) {
                    const Pixel& a = mBefore[static_cast<size_t>(py) * 640 + px];
                    const Pixel& b = rim[static_cast<size_t>(py) * 640 + px];
                    mChanged += std::abs(a.mRed - b.mRed) + std::abs(a.mGreen - b.mGreen) + std::abs(a.mBlue - b.mBlue) > 60;
                }
            }
        }
        int GetChanged() const { return mChanged; }

    private:
        WindowPlay& mWindow;
        int mFloor;
        int mRows;
        std::vector<Pixel> mBefore;
        int mChanged = 0;
    };

    // The window's rows y0 to y1 (exclusive) as they are shown now, row by row; nothing saved.
    std::vector<Pixel> Rows(int y0, int y1) {
        std::vector<Pixel> rows;
        DrawForReading();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(mDelegate->GetWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return rows;
        Display* x = info.info.x11.display;
        XSync(x, False);
        XImage* image = XGetImage(x, info.info.x11.window, 0, y0, 640, static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
        if (!image) return rows;
        for (int y = 0; y < y1 - y0; ++y) {
            for (int x0 = 0; x0 < 640; ++x0) {
                const unsigned long value = XGetPixel(image, x0, y);
                rows.push_back(Pixel{static_cast<int>((value & image->red_mask) >> 16),
                                     static_cast<int>((value & image->green_mask) >> 8),
                                     static_cast<int>(value & image->blue_mask)});
            }
        }
        XDestroyImage(image);
        return rows;
    }

    // The centre of a matrix cell on screen, with the board at rest.
    static void CellCentre(int column, int row, int& x, int& y) {
        const int cell = Zazi::RivoriApp::Layout::GetCellSize();
        x = Zazi::RivoriApp::Layout::GetMatrixLeftX() + column * cell + cell / 2;
        y = Zazi::RivoriApp::Layout::GetMatrixTopEdgeY() + (19 - row) * cell + cell / 2;
    }

    std::vector<Pixel> mPixels;
};

TEST_F(WindowPlay, AGameIsPlayedToItsEndWithTheKeyboardAndShownOnTheBoard) {
    // From the start straight into the game: loading one view a frame, then play.
    for (int i = 0; i < kStartFrames && !(Play() && Play()->IsEngineRunning()); ++i) Frames(1);
    GstGamePlayState* play = Play();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->IsEngineRunning()) << "the game did not start";
    // The start's rain of minos falls first; then the first piece comes.
    for (int i = 0; i < 600 && !play->GetEngine()->GetQuadrelManager()->GetCurrent(); ++i) Frames(1);
    // The piece is looked at once it has fallen below the matrix's top two rows, which are then
    // checked for anything drawn over them.
    auto highestRow = [&play]() {
        const Zazi::RivoriCore::Quadrel* current = play->GetEngine()->GetQuadrelManager()->GetCurrent();
        int top = -1;
        for (int m = 0; current && m < 4; ++m) top = std::max(top, current->GetCellRow(m));
        return top;
    };
    for (int i = 0; i < 300 && highestRow() > 17; ++i) Frames(1);
    Frames(3);
    Capture("gameplay-start");
    Zazi::VududaDezor::FervoEngine* engine = play->GetEngine();
    ASSERT_NE(engine, nullptr);

    // The clock and its bar lie on the timer panel past row 0's edge, clear of the matrix: the
    // empty top two rows show only the dark board, and the clock's green digits are drawn
    // below the matrix.
    {
        const int left = Zazi::RivoriApp::Layout::GetMatrixLeftX();
        const int right = Zazi::RivoriApp::Layout::GetMatrixRightX();
        const int top = Zazi::RivoriApp::Layout::GetMatrixTopEdgeY();
        const int bottom = Zazi::RivoriApp::Layout::GetMatrixBottomEdgeY();
        const int cell = Zazi::RivoriApp::Layout::GetCellSize();
        int bright = 0;
        for (int py = top + 2; py < top + 2 * cell - 2; ++py) {
            for (int px = left + 2; px < right - 2; ++px) bright += IsMinoColour(At(px, py)) ? 1 : 0;
        }
        EXPECT_EQ(bright, 0) << "bright pixels over the empty top two rows of the matrix";
        auto clockGreen = [](const Pixel& p) { return p.mGreen >= 150 && p.mRed < 120 && p.mBlue < 90; };
        int green = 0;
        for (int py = bottom; py < std::min(bottom + 3 * cell, 1136); ++py) {
            for (int px = left; px < right; ++px) green += clockGreen(At(px, py)) ? 1 : 0;
        }
        EXPECT_GT(green, 20) << "no clock digits drawn below the matrix";
        auto* timer = dynamic_cast<Zazi::RivoriApp::CoFervoTimerView*>(play->GetSubState(Zazi::RivoriApp::kSlotTimer));
        ASSERT_NE(timer, nullptr);
        Zazi::RivoriApp::MeshManager* meshes = Zazi::RivoriApp::MeshManager::GetInstance();
        std::vector<int32_t> fragments;
        for (int32_t role : {Zazi::RivoriApp::CoFervoTimerView::kBarBorder, Zazi::RivoriApp::CoFervoTimerView::kBarFill,
                             Zazi::RivoriApp::CoFervoTimerView::kBarFillGlow})
            fragments.push_back(timer->GetQuad(role).GetFragment());
        for (Zazi::RivoriApp::UI::Quad* digit : timer->GetTimeText().GetDigits()) fragments.push_back(digit->GetFragment());
        for (int32_t fragment : fragments) {
            using Bound = Zazi::RivoriApp::MeshManager::Bound;
            const float l = meshes->GetFragmentBound(fragment, Bound::kLeft);
            const float r = meshes->GetFragmentBound(fragment, Bound::kRight);
            const float t = meshes->GetFragmentBound(fragment, Bound::kTop);
            const float b = meshes->GetFragmentBound(fragment, Bound::kBottom);
            EXPECT_FALSE(l < right && r > left && t < bottom && b > top)
                << "timer quad (" << l << "," << t << ")-(" << r << "," << b << ") over the matrix";
            EXPECT_LE(b, 1136.0f) << "timer quad off the screen";
        }
    }

    // The labels show the texts of the packed string file, not their ids.
    auto* holdView = dynamic_cast<Zazi::RivoriApp::CoHoldView*>(play->GetViewById(Zazi::RivoriApp::kViewFirstHold));
    ASSERT_NE(holdView, nullptr);
    EXPECT_TRUE(holdView->GetLabel().GetText() == kelvstl::string16(u"Hold"));

    // The falling piece is drawn in its cells, and an empty cell shows the dark backdrop.
    const Zazi::RivoriCore::Quadrel* piece = engine->GetQuadrelManager()->GetCurrent();
    ASSERT_NE(piece, nullptr);
    int x = 0;
    int y = 0;
    for (int m = 0; m < 4; ++m) {
        if (piece->GetCellRow(m) > 17) continue;
        CellCentre(piece->GetCellColumn(m), piece->GetCellRow(m), x, y);
        EXPECT_TRUE(IsMinoColour(At(x, y))) << "piece mino " << m << " at " << x << "," << y << ": " << At(x, y);
    }

    // Hard drops with the arrow key lock the pieces at the bottom: the locked minos are drawn.
    Key(SDLK_LEFT);
    Key(SDLK_LEFT);
    Key(SDLK_LEFT);
    Key(SDLK_LEFT);
    Key(SDLK_UP);
    Frames(10);
    Capture("gameplay-middle");
    const Zazi::RivoriCore::GroupMatrix* matrix = engine->GetMatrix();
    int locked = 0;
    for (int column = 0; column < matrix->GetWidth(); ++column) {
        for (int row = 0; row < 4; ++row) {
            const Zazi::RivoriCore::Mino* mino = matrix->GetMino(column, row);
            CellCentre(column, row, x, y);
            if (mino) {
                ++locked;
                EXPECT_TRUE(IsMinoColour(At(x, y))) << "locked mino at " << column << "," << row << ": " << At(x, y);
            } else if (!matrix->GetMino(column, row + 1)) {
                // An empty cell with nothing falling into it shows what lies behind the board.
                EXPECT_FALSE(IsMinoColour(At(x, y))) << "empty cell at " << column << "," << row << ": " << At(x, y);
            }
        }
    }
    EXPECT_GE(locked, 4) << "the hard drop locked no piece at the bottom";

    // The rest of the game: rotations, shifts and drops until its time is up and it ends.
    const SDL_Keycode moves[] = {SDLK_x, SDLK_RIGHT, SDLK_UP, SDLK_z, SDLK_LEFT, SDLK_LEFT, SDLK_UP,
                                 SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_UP, SDLK_c, SDLK_UP};
    int turn = 0;
    for (int i = 0; i < 3000 && !engine->IsGameOver(); ++i) {
        Key(moves[turn++ % std::size(moves)]);
    }
    ASSERT_TRUE(engine->IsGameOver()) << "the time did not run out";
    Frames(3);
    Capture("gameplay-end");
    // The end sequence takes what is left off the board, and the game ends.
    for (int i = 0; i < 900 && play->IsEngineRunning(); ++i) Frames(1);
    EXPECT_FALSE(play->IsEngineRunning()) << "the game did not end";
    Frames(10);
    Capture("gameplay-over");

    // After the post-game step the game comes back to the main menu through the loading screen
    // (the menus are not open to the player yet, so no results screen comes first), and no game runs
    // behind it.
    Zazi::RivoriApp::PaloSceneManager* scenes = Zazi::RivoriApp::PaloSceneManager::GetInstance();
    auto onMenu = [&] {
        return scenes->GetCurrentSceneName() == "CoverFlow" && scenes->GetStateSwitchPhase() == 0 && !scenes->IsTransitionBusy();
    };
    for (int i = 0; i < 900 && !onMenu(); ++i) Frames(1);
    ASSERT_TRUE(onMenu()) << "the main menu did not come after the game";
    EXPECT_FALSE(Play()->IsEngineRunning());
    Frames(30);
    Capture("gameplay-main-menu");
}

// Counts the engine's answers to a request for other placements.
// Counts the engine's answers to a cycle of the placements (kind 0). Once the player has finished
// a first game the hold view also steps the choice selector every frame (kind 4), which the
// engine answers the same way.
struct RecycleRequests : Zazi::Messaging::IHandler {
    bool HandleMessage(unsigned int, void* data) override {
        if (Zazi::RivoriCore::GetPayloadInt(data) == 0) ++mCount;
        return false;
    }
    int mCount = 0;
};

class WindowOneTouchPlay : public WindowPlay {
protected:
    Controls GetControls() const override { return Controls::kOneTouch; }
};

TEST_F(WindowOneTouchPlay, TheOfferedGhostsAreDrawnAndAClickOnOnePlacesThePieceThere) {
    for (int i = 0; i < kStartFrames && !(Play() && Play()->IsEngineRunning()); ++i) Frames(1);
    GstGamePlayState* play = Play();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->IsEngineRunning()) << "the game did not start";
    Zazi::VududaDezor::FervoEngine* engine = play->GetEngine();
    ASSERT_TRUE(engine->GetSession()->IsUsingOneInput());
    auto* choices = dynamic_cast<Zazi::RivoriApp::CoGhostChoicesView*>(
        play->GetViewById(Zazi::RivoriApp::kViewGhostChoices));
    ASSERT_NE(choices, nullptr);
    ASSERT_GT(choices->GetGhostCount(), 0);
    // The first piece comes after the start's rain; its placements are offered at once.
    const Zazi::RivoriApp::CoClickableGhostView* offered = nullptr;
    for (int i = 0; i < 600 && !offered; ++i) {
        Frames(1);
        for (int g = 0; g < choices->GetGhostCount() && !offered; ++g) {
            if (choices->GetGhost(g)->IsLive()) offered = choices->GetGhost(g);
        }
    }
    ASSERT_NE(offered, nullptr) << "no placement was offered";
    // Early in the time to choose, so that the ghost is still whole.
    Frames(1);
    Capture("onetouch-ghosts");

    // Every cell of every offered ghost shows over the backdrop, where the layout puts it.
    int x = 0;
    int y = 0;
    int drawnGhosts = 0;
    for (int g = 0; g < choices->GetGhostCount(); ++g) {
        const Zazi::RivoriApp::CoClickableGhostView* ghost = choices->GetGhost(g);
        if (!ghost->IsLive()) continue;
        ++drawnGhosts;
        for (int i = 0; i < 4; ++i) {
            const Zazi::RivoriApp::CoClickableGhostView::Cell& cell = ghost->GetCell(i);
            if (cell.mRow > 19 || engine->GetMatrix()->GetMino(cell.mColumn, cell.mRow)) continue;
            CellCentre(cell.mColumn, cell.mRow, x, y);
            EXPECT_FALSE(IsClearColour(At(x, y))) << "ghost " << g << " cell " << cell.mColumn << "," << cell.mRow;
        }
    }
    EXPECT_GE(drawnGhosts, 1);

    // A click on the ghost: the piece travels there and locks in its cells.
    const int32_t ghostIndex = offered->GetSlotIndex();
    Zazi::RivoriApp::CoClickableGhostView::Cell cells[4];
    for (int i = 0; i < 4; ++i) cells[i] = offered->GetCell(i);
    CellCentre(cells[0].mColumn, cells[0].mRow, x, y);
    Click(x, y);
    for (int i = 0; i < 200; ++i) {
        bool all = true;
        for (const auto& cell : cells) all = all && engine->GetMatrix()->GetMino(cell.mColumn, cell.mRow);
        if (all) break;
        Frames(1);
    }
    for (const auto& cell : cells) {
        EXPECT_NE(engine->GetMatrix()->GetMino(cell.mColumn, cell.mRow), nullptr)
            << "ghost " << ghostIndex << " cell " << cell.mColumn << "," << cell.mRow;
    }
    Frames(3);
    Capture("onetouch-placed");

    // The hold button, clicked: the falling piece goes into the hold and is drawn small there.
    auto* hold = dynamic_cast<Zazi::RivoriApp::CoHoldView*>(play->GetViewById(Zazi::RivoriApp::kViewFirstHold));
    ASSERT_NE(hold, nullptr);
    for (int i = 0; i < 300 && !engine->GetQuadrelManager()->GetCurrent(); ++i) Frames(1);
    ASSERT_FALSE(engine->GetHold(0)->HasHeld());
    float bx = 0.0f;
    float by = 0.0f;
    hold->GetButton().GetAnchorPoint(Zazi::RivoriApp::UI::kAnchorCenter, &bx, &by);
    Click(static_cast<int>(bx), static_cast<int>(by));
    for (int i = 0; i < 30 && !engine->GetHold(0)->HasHeld(); ++i) Frames(1);
    EXPECT_TRUE(engine->GetHold(0)->HasHeld()) << "the hold click held nothing";
    Frames(3);

    // The recycle button, clicked: the engine is asked for other placements, the icon turns.
    auto* recycle =
        dynamic_cast<Zazi::RivoriApp::CoRecycleButtonView*>(play->GetViewById(Zazi::RivoriApp::kViewRecycleButton));
    ASSERT_NE(recycle, nullptr);
    EXPECT_TRUE(recycle->IsButtonShown());
    for (int i = 0; i < 300 && !choices->GetGhost(0)->IsLive(); ++i) Frames(1);
    RecycleRequests requests;
    Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(&requests, Zazi::RivoriCore::kMsgOneTouchControlRequest);
    const float turnedFrom = recycle->GetIcon().GetRotation();
    recycle->GetButton().GetAnchorPoint(Zazi::RivoriApp::UI::kAnchorCenter, &bx, &by);
    Click(static_cast<int>(bx), static_cast<int>(by));
    Frames(2);
    Zazi::RivoriCore::EngineMessaging::GetServer()->RemoveHandlerFromAll(&requests);
    EXPECT_NEAR(recycle->GetIcon().GetRotation() - turnedFrom, 90.0f, 0.5f);
    EXPECT_EQ(requests.mCount, 1) << "the engine did not cycle the placements";
    Frames(3);
    Capture("onetouch-hold-recycle");
    // The held piece shows inside the hold button, over its box.
    int held = 0;
    const int left = static_cast<int>(bx) - 20;
    for (int y0 = static_cast<int>(hold->GetPanel().GetY()) - 15; y0 < static_cast<int>(hold->GetPanel().GetY()) + 15; ++y0) {
        for (int x0 = left; x0 < left + 40; ++x0) {
            const Pixel p = At(std::max(0, x0), y0);
            if (p.mRed + p.mGreen + p.mBlue > 300) ++held;
        }
    }
    EXPECT_GT(held, 20) << "no held piece drawn in the hold box";
    // The tabs themselves are drawn: the recycle tab beside its icon, the hold tab below its box.
    EXPECT_FALSE(IsClearColour(At(6, static_cast<int>(by)))) << "recycle tab";
    hold->GetButton().GetAnchorPoint(Zazi::RivoriApp::UI::kAnchorCenter, &bx, &by);
    EXPECT_FALSE(IsClearColour(At(6, static_cast<int>(by) + 40))) << "hold tab";
}

// The board's animations over a game in the window: two full rows open from the middle
// outwards, cell by cell, while the engine waits; a score pop-up and the top-out lines are
// pictured too.
TEST_F(WindowPlay, TheBoardAnimationsPlayOverTheBoard) {
    for (int i = 0; i < kStartFrames && !(Play() && Play()->IsEngineRunning()); ++i) Frames(1);
    GstGamePlayState* play = Play();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->IsEngineRunning()) << "the game did not start";
    Zazi::VududaDezor::FervoEngine* engine = play->GetEngine();
    for (int i = 0; i < 600 && !engine->GetQuadrelManager()->GetCurrent(); ++i) Frames(1);
    // Time enough however slowly the frames come: the last seconds' red tint and the time-up
    // would otherwise lie over the top-out lines this test looks for.
    engine->GetTimer()->AddTime(10 * 60 * 1000, true, false);
    auto* board = dynamic_cast<Zazi::RivoriApp::CoFervoAnimatedMatrixView*>(play->GetViewById(Zazi::RivoriApp::kViewMatrix));
    ASSERT_NE(board, nullptr);
    Zazi::RivoriApp::LineClearAnimationView* lines = nullptr;
    Zazi::RivoriApp::TopOutAnimationView* topOut = nullptr;
    for (auto* child : board->GetAnimations()->GetChildren()) {
        if (auto* v = dynamic_cast<Zazi::RivoriApp::LineClearAnimationView*>(child)) lines = v;
        if (auto* v = dynamic_cast<Zazi::RivoriApp::TopOutAnimationView*>(child)) topOut = v;
    }
    ASSERT_TRUE(lines && topOut);

    Zazi::RivoriCore::GroupMatrix* matrix = engine->GetMatrix();
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 10; ++column) {
            if (!matrix->GetMino(column, row)) {
                if (Zazi::RivoriCore::Mino* mino = matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, row))
                    mino->mColour = column % 7;
            }
        }
    }
    Key(SDLK_UP);
    // Part way through the run, and after it: the engine waited, then the rows were gone.
    for (int i = 0; i < 200 && !(lines->GetRowView(0) && lines->GetRowView(0)->GetStartedCount() >= 6); ++i) Frames(1);
    Capture("board-line-clear");
    for (int i = 0; i < 200 && lines->IsRegistered(); ++i) Frames(1);
    EXPECT_FALSE(lines->IsRegistered()) << "the run ended and handed the engine back";
    Frames(10);
    Capture("board-line-cleared");
    int full = 0;
    for (int column = 0; column < 10; ++column) full += matrix->GetMino(column, 0) ? 1 : 0;
    EXPECT_LT(full, 10) << "the full rows are gone";
    int x = 0;
    int y = 0;

    // A bonus pop-up in the upper half of the board, and the top-out lines half way up.
    CellCentre(5, 14, x, y);
    Zazi::RivoriCore::ScoreAnimationResult bonus{static_cast<float>(x), static_cast<float>(y), 12500, 0, 1, {0, 0}};
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgScoreAnimationResult, &bonus);
    Frames(3);
    Capture("board-score-popup");
    // The pop-up reaches the score, whose glow flashes behind the digits: a glow, never a dark
    // shape over the score line's backdrop (no pixel there darker than the backdrop's darkest).
    {
        auto* score = dynamic_cast<Zazi::RivoriApp::CoScoreView*>(play->GetSubState(Zazi::RivoriApp::kSlotScore));
        ASSERT_NE(score, nullptr);
        // The glow shows for 360 ms of game time: the first pop-up may have flown and flashed
        // during the slow capture, so a second one goes off once a frame has taken that time.
        Frames(1);
        Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgScoreAnimationResult, &bonus);
        for (int i = 0; i < 300 && !score->GetGlow().IsShown(); ++i) Frames(1);
        EXPECT_TRUE(score->GetGlow().IsShown()) << "the pop-up never reached the score";
        const int bar = Zazi::RivoriApp::Layout::GetTopBarHeight();
        int dark = 0;
        // Each frame of the glow is looked at, and so drawn, from one drawn first.
        TestSupport::WindowDrawing everyFrame;
        Frames(1);
        for (int frame = 0; frame < 8 && score->GetGlow().IsShown(); ++frame) {
            const std::vector<Pixel> rows = Rows(0, bar);
            for (int py = 0; py < bar && !rows.empty(); ++py) {
                for (int px = 100; px < 540; ++px) {
                    const Pixel& p = rows[static_cast<size_t>(py) * 640 + px];
                    dark += p.mRed + p.mGreen + p.mBlue < 70;
                }
            }
            Frames(1);
        }
        EXPECT_EQ(dark, 0) << "a dark shape behind the score";
    }
    // The game's clock takes the capture's time in the next frame: spent before the top out
    // starts, so that a slow capture cannot carry the lines through their 27 steps at once.
    Frames(1);
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgTopOutRowsFollow);
    for (int i = 0; i < 200 && topOut->GetStep() < 13; ++i) Frames(1);
    Capture("board-top-out");
    // The red top-out lines run across the matrix's whole width: across the five rows they stand
    // on (whatever a piece or a pop-up hides of one), red shows at every x of the matrix.
    {
        const int left = Zazi::RivoriApp::Layout::GetMatrixLeftX();
        const int right = Zazi::RivoriApp::Layout::GetMatrixRightX();
        const auto red = [](const Pixel& p) { return p.mRed >= 100 && p.mRed > p.mGreen + 40 && p.mRed > p.mBlue + 40; };
        int covered = 0;
        for (int px = left + 4; px < right - 4; ++px) {
            bool any = false;
            for (int row = 19; row >= 15 && !any; --row) {
                CellCentre(0, row, x, y);
                for (int dy = -5; dy <= 5 && !any; ++dy) any = red(At(px, y + dy));
            }
            covered += any ? 1 : 0;
        }
        EXPECT_GE(static_cast<double>(covered) / (right - left - 8), 0.95)
            << "the top-out lines cover only part of the matrix's width";
    }
}

// A game with power-ups equipped and a finisher chosen, every power-up's mino placed on the
// board, played to its end: every image, mesh, texture and Static picture the game asks for is
// there (the loaders report each one missing), and the pictures of it are saved for a look.
class WindowArtPlay : public WindowPlay {
protected:
    void SetUp() override {
        Zazi::RivoriApp::AssetMisses::SetListener(
            [](Zazi::RivoriApp::AssetMisses::Kind kind, const char* name, int32_t layer, void* context) {
                std::ostringstream line;
                line << Zazi::RivoriApp::AssetMisses::KindName(kind) << " " << name << " (layer " << layer << ")";
                static_cast<std::set<std::string>*>(context)->insert(line.str());
            },
            &mMisses);
        WindowPlay::SetUp();
    }
    // The game takes its finisher when it starts, which may come before the set-up ends.
    void ShapeFirstGame(Zazi::VududaDezor::FervoGameSession& session) override {
        WindowPlay::ShapeFirstGame(session);
        Zazi::RivoriApp::SetUpHeadlessSession(session);
        EXPECT_NE(session.GetSelectedFinisher(), nullptr) << "no finisher to play";
    }
    void TearDown() override {
        Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
        WindowPlay::TearDown();
    }

    std::set<std::string> mMisses;
};

TEST_F(WindowArtPlay, EveryAssetTheGameAsksForIsThere) {
    for (int i = 0; i < kStartFrames && !(Play() && Play()->IsEngineRunning()); ++i) Frames(1);
    GstGamePlayState* play = Play();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->IsEngineRunning()) << "the game did not start";
    Zazi::VududaDezor::FervoEngine* engine = play->GetEngine();
    for (int i = 0; i < 600 && !engine->GetQuadrelManager()->GetCurrent(); ++i) Frames(1);
    Frames(3);
    Capture("art-start");
    // The equipped power-ups' icons are drawn in their slots of the row above the matrix.
    {
        namespace Layout = Zazi::RivoriApp::Layout;
        int equipped = 0;
        for (int32_t slot = 0; slot < Zazi::VududaDezor::FervoGameSession::kPowerUpSlotCount; ++slot) {
            const Zazi::VududaDezor::FervoHelper* helper = GstGamePlayState::GetSession()->GetPowerUpInSlot(slot);
            equipped += helper && helper->IsPowerUp() ? 1 : 0;
        }
        ASSERT_GT(equipped, 0);
        ASSERT_NE(Layout::GetTopHudSize(), 0);
        const int cell = Layout::GetCellSize();
        const int rowY = static_cast<int>(static_cast<float>(Layout::GetMatrixTopEdgeY() - Layout::GetTopHudSize() / 2 -
                                                             Layout::GetHudMargin()) -
                                          Layout::ApplyContentScale(5.0f));
        for (int k = 0; k < equipped; ++k) {
            const int slotX = Layout::GetCenterX() + cell * (2 * k - 2);
            int brightest = 0;
            for (int dy = -8; dy <= 8; ++dy) {
                for (int dx = -8; dx <= 8; ++dx) {
                    const Pixel p = At(slotX + dx, rowY + dy);
                    brightest = std::max({brightest, p.mRed, p.mGreen, p.mBlue});
                }
            }
            EXPECT_GE(brightest, 200) << "no icon drawn in power-up slot " << k << " at " << slotX << "," << rowY;
        }
    }

    // The mino of every power-up, across the lowest rows.
    int placed = 0;
    for (Zazi::VududaDezor::FervoHelper* helper : Zazi::RivoriApp::FervoHelperManager::GetInstance()->GetActiveHelpers()) {
        if (!helper || !helper->IsPowerUp()) continue;
        const int column = placed % 10, row = placed / 10;
        if (row > 3) break;
        engine->PlacePowerUpMino(column, row, helper->GetTypeId());
        ++placed;
    }
    EXPECT_GT(placed, 0);
    Frames(10);
    Capture("art-powerups");

    // Every special move's banner, so that the game looks up every text a banner shows: the
    // twists of each size, the cascades, and the four- and more-line clears back to back.
    {
        using namespace Zazi::RivoriCore;
        for (const auto& [kind, lines] : {std::pair{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}}) {
            QuadrelResult result;
            result.mRotationSpecialMove = kind;
            result.mLinesCleared = lines;
            QuadrelLockedDownInfo info(result, lines > 0, 0, 0, 100, lines);
            EngineMessaging::Send(kMsgQuadrelLockedDown, &info);
            Frames(4);
        }
        for (int32_t level = 0; level < 3; ++level) {
            EngineMessaging::Send(kMsgSpecialCascade, &level);
            Frames(4);
        }
        int32_t backToBack = 0;
        EngineMessaging::Send(kMsgMoreThanFourLinesCleared, &backToBack);
        Frames(4);
        backToBack = 1;
        EngineMessaging::Send(kMsgFourLinesCleared, &backToBack);
        Frames(6);
        Capture("art-banner");
        // The banner's lines lie inside the screen: the columns at its two edges, over the
        // matrix's height, show nothing as bright as lettering.
        for (int x : {0, 1, 638, 639}) {
            for (int y = Zazi::RivoriApp::Layout::GetMatrixTopEdgeY(); y < Zazi::RivoriApp::Layout::GetMatrixBottomEdgeY(); ++y) {
                const Pixel p = At(x, y);
                ASSERT_LT(std::min({p.mRed, p.mGreen, p.mBlue}), 200) << "a banner pixel at the screen's edge " << x << "," << y;
            }
        }
    }

    const SDL_Keycode moves[] = {SDLK_x, SDLK_RIGHT, SDLK_UP, SDLK_z, SDLK_LEFT, SDLK_LEFT, SDLK_UP,
                                 SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_UP, SDLK_c, SDLK_UP};
    int turn = 0;
    for (int i = 0; i < 40 && !engine->IsGameOver(); ++i) Key(moves[turn++ % std::size(moves)]);
    Capture("art-middle");
    for (int i = 0; i < 3000 && !engine->IsGameOver(); ++i) Key(moves[turn++ % std::size(moves)]);
    ASSERT_TRUE(engine->IsGameOver()) << "the time did not run out";
    // The finisher plays over the end of the game.
    Frames(20);
    Capture("art-finisher");
    for (int i = 0; i < 900 && play->IsEngineRunning(); ++i) Frames(1);
    Frames(10);
    Capture("art-over");

    std::string listed;
    for (const std::string& miss : mMisses) listed += "  " + miss + "\n";
    EXPECT_TRUE(mMisses.empty()) << mMisses.size() << " assets the game asked for are missing:\n" << listed;
}

// Effects set off by hand on the running board, each counting its own end; the engine is told
// nothing else of them.
template <class Effect>
class HandFiredEffect : public Effect {
public:
    HandFiredEffect(Zazi::VududaDezor::FervoEngine* engine, int32_t type, int32_t column, int32_t row)
        : Effect(900 + type, engine,
                 Zazi::VududaDezor::MatrixAnimatorDetails(Zazi::VududaDezor::MatrixAnimatorDetails::kKindPowerUp, type)) {
        this->mDetails.mFromLineClear = true;
        this->mDetails.AddCell(column, row);
    }
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

TEST_F(WindowPlay, ThePowerUpAnimationsPlayOnTheBoardWhenSetOff) {
    for (int i = 0; i < kStartFrames && !(Play() && Play()->IsEngineRunning()); ++i) Frames(1);
    GstGamePlayState* play = Play();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->IsEngineRunning()) << "the game did not start";
    Zazi::VududaDezor::FervoEngine* engine = play->GetEngine();
    for (int i = 0; i < 600 && !engine->GetQuadrelManager()->GetCurrent(); ++i) Frames(1);
    auto* matrixView = static_cast<Zazi::RivoriApp::CoFervoAnimatedMatrixView*>(play->GetViewById(Zazi::RivoriApp::kViewMatrix));
    Zazi::RivoriApp::CoPowerUpAnimationView* animations = matrixView->GetAnimations();
    ASSERT_NE(animations, nullptr);
    // The views of the four power-ups, made as the board makes a late view.
    // Initialised, their quads joined to the board's merged meshes, then activated: the order
    // of a view made with the board.
    std::vector<Zazi::RivoriApp::BasePowerUpAnimationView*> made;
    for (int32_t type : {4, 6, 11, 12, 29}) {
        Zazi::RivoriApp::BasePowerUpAnimationView* view = animations->FindView(0, type);
        if (!view) view = animations->MakePowerUpView(type);
        ASSERT_NE(view, nullptr) << type;
        if (!view->IsInitialised()) view->Init();
        made.push_back(view);
    }
    Zazi::RivoriApp::MeshManager::GetInstance()->Prepare();
    for (Zazi::RivoriApp::BasePowerUpAnimationView* view : made) {
        if (!view->IsActivated()) view->Activate();
    }
    auto request = [](Zazi::VududaDezor::MatrixAnimatorBase& effect) {
        Zazi::RivoriCore::EngineMessaging::Send(Zazi::VududaDezor::kMsgEffectRequestView, &effect);
    };
    // The window's game time follows the clock, slow under the sanitizers: the game's short
    // clock is stopped so that the game does not end under the effects.
    engine->HandleAction(Zazi::RivoriCore::kMsgActionStopTimer, nullptr);
    Zazi::RivoriCore::GroupMatrix* matrix = engine->GetMatrix();
    // A stack of four rows to blow up.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < matrix->GetWidth(); ++column) {
            if (matrix->GetMino(column, row)) continue;
            if (Zazi::RivoriCore::Mino* mino = matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, row))
                mino->mColour = (column + row) % 6;
        }
    }
    Frames(2);
    Capture("powerup-before");
    const std::vector<Pixel> before = mPixels;
    auto changedAround = [&](int cx, int cy, int radius) {
        int changed = 0;
        for (int y = std::max(0, cy - radius); y < std::min(1136, cy + radius); ++y) {
            for (int x = std::max(0, cx - radius); x < std::min(640, cx + radius); ++x) {
                const Pixel a = before[static_cast<size_t>(y) * 640 + x];
                const Pixel b = At(x, y);
                changed += std::abs(a.mRed - b.mRed) + std::abs(a.mGreen - b.mGreen) + std::abs(a.mBlue - b.mBlue) > 60;
            }
        }
        return changed;
    };
    int x = 0;
    int y = 0;

    HandFiredEffect<Zazi::VududaDezor::PowerUpBomb> bomb(engine, 4, 4, 1);
    bomb.mLeftColumn = 2;
    bomb.mRightColumn = 6;
    // The window's game time follows the clock: the engine is halted as the bomb goes off, so
    // that its views freeze with the burst on the board for the picture.
    engine->SetPlayMode(Zazi::RivoriCore::kPlayModeFinishing);
    request(bomb);
    Frames(3);
    Capture("powerup-bomb");
    engine->SetPlayMode(Zazi::RivoriCore::kPlayModePlaying);
    CellCentre(4, 1, x, y);
    EXPECT_GT(changedAround(x, y, 40), 100) << "the bomb's burst and pops show around its cell";
    for (int i = 0; i < 200 && !bomb.mFinishes; ++i) Frames(1);
    EXPECT_EQ(bomb.mFinishes, 1);

    HandFiredEffect<Zazi::VududaDezor::PowerUpAmplifier> amplifier(engine, 12, 5, 10);
    amplifier.mDisplayTotal = 1200;
    request(amplifier);
    Frames(3);
    Capture("powerup-amplifier");
    int barX = 0;
    CellCentre(5, 10, barX, y);
    EXPECT_GT(changedAround(barX, y, 80), 100) << "the gold bars and the burst show around the target row";
    for (int i = 0; i < 200 && !amplifier.mFinishes; ++i) Frames(1);
    EXPECT_EQ(amplifier.mFinishes, 1);

    // Bars of falling minos high in the matrix for the blockade's tails.
    for (int column = 1; column < matrix->GetWidth(); column += 3) {
        if (Zazi::RivoriCore::Mino* mino = matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, 15)) {
            mino->mColour = 1;
            mino->SetFlag(Zazi::RivoriCore::kFlagFalling, true);
        }
    }
    HandFiredEffect<Zazi::VududaDezor::MatrixAnimatorBase> blockade(engine, 6, 0, 0);
    request(blockade);
    Frames(2);
    Capture("powerup-blockade");
    CellCentre(1, 17, x, y);
    EXPECT_GT(changedAround(x, y, 30), 50) << "a tail shows above the falling mino";
    for (int column = 1; column < matrix->GetWidth(); column += 3) {
        if (Zazi::RivoriCore::Mino* mino = matrix->GetMino(column, 15)) mino->SetFlag(Zazi::RivoriCore::kFlagFalling, false);
    }
    for (int i = 0; i < 100 && !blockade.mFinishes; ++i) Frames(1);
    EXPECT_EQ(blockade.mFinishes, 1);

    HandFiredEffect<Zazi::VududaDezor::PowerUpChime> chime(engine, 29, 0, 0);
    chime.mBandIndex = 2;
    request(chime);
    auto* chimeView = dynamic_cast<Zazi::RivoriApp::ChimeAnimationView*>(animations->FindView(0, 29));
    ASSERT_NE(chimeView, nullptr);
    for (int i = 0; i < 30; ++i) Frames(1);
    Capture("powerup-chime");
    for (int i = 0; i < 400 && !chime.mFinishes; ++i) Frames(1);
    EXPECT_EQ(chime.mFinishes, 1);

    // The crusher's block comes down on its crane, is let go and lands on the stack. The views
    // before it restarted the clock as they ended: it is stopped again.
    engine->HandleAction(Zazi::RivoriCore::kMsgActionStopTimer, nullptr);
    HandFiredEffect<Zazi::VududaDezor::PowerUpCrusher8x8> crusher(engine, 11, 0, 0);
    auto* crusherView = dynamic_cast<Zazi::RivoriApp::Crusher8x8AnimationView*>(animations->FindView(0, 11));
    ASSERT_NE(crusherView, nullptr);
    Frames(2);
    Capture("powerup-before-crusher");
    const std::vector<Pixel> beforeCrusher = mPixels;
    request(crusher);
    for (int i = 0; i < 200 && crusherView->GetPhase() < Zazi::RivoriApp::Crusher8x8AnimationView::kOpening; ++i) Frames(1);
    engine->SetPlayMode(Zazi::RivoriCore::kPlayModeFinishing);
    Frames(2);
    Capture("powerup-crusher");
    engine->SetPlayMode(Zazi::RivoriCore::kPlayModePlaying);
    int blockX = 0;
    CellCentre(5, 18, blockX, y);
    int changed = 0;
    for (int yy = y - 20; yy < y + 20; ++yy) {
        for (int xx = blockX - 150; xx < blockX + 150; ++xx) {
            const Pixel a = beforeCrusher[static_cast<size_t>(yy) * 640 + xx];
            const Pixel b = At(xx, yy);
            changed += std::abs(a.mRed - b.mRed) + std::abs(a.mGreen - b.mGreen) + std::abs(a.mBlue - b.mBlue) > 60;
        }
    }
    EXPECT_GT(changed, 1000) << "the block hangs at its release row";
    for (int i = 0; i < 600 && !crusher.mFinishes; ++i) Frames(1);
    EXPECT_EQ(crusher.mFinishes, 1) << "every column of the block landed";
    Frames(2);
    Capture("powerup-crusher-landed");
}

// Game time as the views see it, from the window's frames.
class SmallGameClock : public Zazi::GameFoundation::GameTimeControlled {
public:
    SmallGameClock() { Register(); }
    ~SmallGameClock() override { Unregister(); }
    void Update(int64_t, int32_t tickMs) override { mMs += tickMs; }
    int64_t mMs = 0;
};

// Effects set off by hand that end as the game's own do, and count their ends.
template <class Effect>
class SmallHandFiredEffect : public Effect {
public:
    SmallHandFiredEffect(Zazi::VududaDezor::FervoEngine* engine, int32_t type)
        : Effect(950 + type, engine, Details(type)) {}
    static Zazi::VududaDezor::MatrixAnimatorDetails Details(int32_t type) {
        Zazi::VududaDezor::MatrixAnimatorDetails details(Zazi::VududaDezor::MatrixAnimatorDetails::kKindPowerUp, type);
        details.mFromLineClear = true;
        details.AddCell(0, 0);
        return details;
    }
    void Finish() override {
        Effect::Finish();
        ++mFinishes;
    }
    int mFinishes = 0;
};

TEST_F(WindowPlay, TheSmallPowerUpAnimationsPlayOnTheBoardWithTheirTimings) {
    for (int i = 0; i < kStartFrames && !(Play() && Play()->IsEngineRunning()); ++i) Frames(1);
    GstGamePlayState* play = Play();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->IsEngineRunning()) << "the game did not start";
    Zazi::VududaDezor::FervoEngine* engine = play->GetEngine();
    for (int i = 0; i < 600 && !engine->GetQuadrelManager()->GetCurrent(); ++i) Frames(1);
    auto* matrixView = static_cast<Zazi::RivoriApp::CoFervoAnimatedMatrixView*>(play->GetViewById(Zazi::RivoriApp::kViewMatrix));
    Zazi::RivoriApp::CoPowerUpAnimationView* animations = matrixView->GetAnimations();
    ASSERT_NE(animations, nullptr);
    std::vector<Zazi::RivoriApp::BasePowerUpAnimationView*> made;
    for (int32_t type : {1, 19, 25, 27, 28}) {
        Zazi::RivoriApp::BasePowerUpAnimationView* view = animations->FindView(0, type);
        if (!view) view = animations->MakePowerUpView(type);
        ASSERT_NE(view, nullptr) << type;
        if (!view->IsInitialised()) view->Init();
        made.push_back(view);
    }
    Zazi::RivoriApp::MeshManager::GetInstance()->Prepare();
    for (Zazi::RivoriApp::BasePowerUpAnimationView* view : made) {
        if (!view->IsActivated()) view->Activate();
    }
    Zazi::RivoriCore::GroupMatrix* matrix = engine->GetMatrix();
    // Time enough for every effect however slowly the frames come: an ended game would halt them.
    engine->GetTimer()->AddTime(10 * 60 * 1000, true, false);
    // Every other cell of the five lowest rows.
    auto stack = [&] {
        for (int row = 0; row < 5; ++row) {
            for (int column = row % 2; column < matrix->GetWidth(); column += 2) {
                if (matrix->GetMino(column, row)) continue;
                if (Zazi::RivoriCore::Mino* mino = matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, row))
                    mino->mColour = (column + row) % 6;
            }
        }
    };
    std::vector<Pixel> before;
    auto changed = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = std::max(0, y0); y < std::min(1136, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(640, x1); ++x) {
                const Pixel a = before[static_cast<size_t>(y) * 640 + x];
                const Pixel b = At(x, y);
                count += std::abs(a.mRed - b.mRed) + std::abs(a.mGreen - b.mGreen) + std::abs(a.mBlue - b.mBlue) > 60;
            }
        }
        return count;
    };
    // The engine is halted while a picture is taken, so that the view stands still for it.
    auto capture = [&](const char* name) {
        engine->SetPlayMode(Zazi::RivoriCore::kPlayModeFinishing);
        Frames(2);
        Capture(name);
        engine->SetPlayMode(Zazi::RivoriCore::kPlayModePlaying);
    };
    auto settle = [&](const char* name) {
        Frames(2);
        Capture(name);
        before = mPixels;
    };
    const int left = Zazi::RivoriApp::Layout::GetMatrixLeftX();
    const int right = Zazi::RivoriApp::Layout::GetMatrixRightX();
    const int bottom = Zazi::RivoriApp::Layout::GetMatrixBottomEdgeY();
    const int cell = Zazi::RivoriApp::Layout::GetCellSize();
    // The effects' times are game time, which the window's frames advance.
    SmallGameClock clock;
    auto msSince = [&](int64_t startMs) { return static_cast<int>(clock.mMs - startMs); };

    // Frost bite: the ice over the lowest rows, cracked, with frost on the filled cells.
    stack();
    settle("small-before-frostbite");
    auto* frostView = dynamic_cast<Zazi::RivoriApp::FrostBiteAnimationView*>(animations->FindView(0, 27));
    ASSERT_NE(frostView, nullptr);
    SmallHandFiredEffect<Zazi::VududaDezor::PowerUpFrostBite> frost(engine, 27);
    int64_t start = clock.mMs;
    frost.Activate();
    ASSERT_TRUE(frostView->IsStarted());
    for (int i = 0; i < 300 && frostView->GetPhase() < Zazi::RivoriApp::FrostBiteAnimationView::kBurst; ++i) Frames(1);
    capture("powerup-frostbite");
    EXPECT_GT(changed(left, bottom - 5 * cell, right, bottom), 2000) << "the ice and its cracks cover the lowest rows";
    for (int i = 0; i < 300 && !frost.mFinishes; ++i) Frames(1);
    EXPECT_EQ(frost.mFinishes, 1);
    EXPECT_GE(msSince(start), 26 * 30 + 2 * 201 + 600) << "its fade, cracks and burst take their time";

    // Line savings: the bricks along the bottom and the white copies.
    for (int i = 0; i < 60; ++i) Frames(1);
    stack();
    settle("small-before-linesavings");
    auto* savingsView = dynamic_cast<Zazi::RivoriApp::LineSavingsTrevalleAnimationView*>(animations->FindView(0, 28));
    ASSERT_NE(savingsView, nullptr);
    SmallHandFiredEffect<Zazi::VududaDezor::PowerUpLineSavingsTrevalle> savings(engine, 28);
    savings.Activate();
    ASSERT_TRUE(savingsView->IsStarted());
    for (int i = 0; i < 300 && !savingsView->AreBricksDone(); ++i) Frames(1);
    Frames(4);
    capture("powerup-linesavings");
    EXPECT_GT(changed(left, bottom - 5 * cell, right, bottom + cell), 1000) << "the bricks and the white copies show";
    for (int i = 0; i < 400 && !savings.mFinishes; ++i) Frames(1);
    EXPECT_EQ(savings.mFinishes, 1);

    // Insta-frenzy: pink pops over the converted cells.
    for (int i = 0; i < 60; ++i) Frames(1);
    stack();
    settle("small-before-frenzy");
    auto* frenzyView = dynamic_cast<Zazi::RivoriApp::FrenzyAnimationView*>(animations->FindView(0, 19));
    ASSERT_NE(frenzyView, nullptr);
    SmallHandFiredEffect<Zazi::VududaDezor::PowerUpFrenzy> frenzy(engine, 19);
    start = clock.mMs;
    frenzy.Activate();
    ASSERT_TRUE(frenzyView->IsStarted());
    for (int i = 0; i < 200 && frenzyView->GetPairsDone() < 3; ++i) Frames(1);
    capture("powerup-frenzy");
    EXPECT_GT(changed(left, bottom - 5 * cell, right, bottom), 1000) << "the pink pops and the converted minos show";
    for (int i = 0; i < 300 && !frenzy.mFinishes; ++i) Frames(1);
    EXPECT_EQ(frenzy.mFinishes, 1);
    EXPECT_GE(msSince(start), 1500) << "the frenzy comes at 1.5 s";

    // Time add: six seconds on the game clock.
    for (int i = 0; i < 60; ++i) Frames(1);
    SmallHandFiredEffect<Zazi::VududaDezor::PowerUpTimeAdd> timeAdd(engine, 1);
    start = clock.mMs;
    timeAdd.Activate();
    for (int i = 0; i < 200 && !timeAdd.mFinishes; ++i) Frames(1);
    EXPECT_EQ(timeAdd.mFinishes, 1);
    EXPECT_GE(msSince(start), 600) << "its flashes run at least 600 ms";

    // Flying Vuxo: the mascot hangs from the top while the logo is open.
    for (int i = 0; i < 60; ++i) Frames(1);
    settle("small-before-flyingvuxo");
    auto* vuxoView = dynamic_cast<Zazi::RivoriApp::FlyingVuxoAnimationView*>(animations->FindView(0, 25));
    ASSERT_NE(vuxoView, nullptr);
    SmallHandFiredEffect<Zazi::VududaDezor::PowerUpFlyingVuxo> vuxo(engine, 25);
    start = clock.mMs;
    vuxo.Activate();
    ASSERT_TRUE(vuxoView->IsStarted());
    for (int i = 0; i < 300 && vuxoView->GetPhase() < Zazi::RivoriApp::FlyingVuxoAnimationView::kSwaying; ++i) Frames(1);
    Frames(10);
    capture("powerup-flyingvuxo");
    EXPECT_GT(changed(0, 0, 640, Zazi::RivoriApp::Layout::GetAboveMatrixY() + 300), 2000)
        << "the mascot and the logo show over the top of the board";
    for (int i = 0; i < 400 && !vuxo.mFinishes; ++i) Frames(1);
    EXPECT_EQ(vuxo.mFinishes, 1);
    EXPECT_GE(msSince(start), 500 + 1800 + 500) << "it glides in, sways and glides out";
}

// The falling, collecting and coin effects set off by hand on the running board: each shows
// where it plays and ends by itself; the engine is told nothing else of them.
template <class Effect>
class HandFiredKind : public Effect {
public:
    HandFiredKind(Zazi::VududaDezor::FervoEngine* engine, int32_t kind, int32_t type)
        : Effect(950 + type, engine, Zazi::VududaDezor::MatrixAnimatorDetails(kind, type)) {}
    void Finish() override { ++mFinishes; }
    int mFinishes = 0;
};

TEST_F(WindowPlay, TheFallingAndCoinAnimationsPlayOnTheBoardWhenSetOff) {
    namespace RA = Zazi::RivoriApp;
    namespace VD = Zazi::VududaDezor;
    constexpr int32_t kPowerUp = VD::MatrixAnimatorDetails::kKindPowerUp;
    constexpr int32_t kFinisher = VD::MatrixAnimatorDetails::kKindFinisher;
    for (int i = 0; i < kStartFrames && !(Play() && Play()->IsEngineRunning()); ++i) Frames(1);
    GstGamePlayState* play = Play();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->IsEngineRunning()) << "the game did not start";
    VD::FervoEngine* engine = play->GetEngine();
    for (int i = 0; i < 600 && !engine->GetQuadrelManager()->GetCurrent(); ++i) Frames(1);
    auto* matrixView = static_cast<RA::CoFervoAnimatedMatrixView*>(play->GetViewById(RA::kViewMatrix));
    RA::CoPowerUpAnimationView* animations = matrixView->GetAnimations();
    ASSERT_NE(animations, nullptr);
    std::vector<RA::BasePowerUpAnimationView*> made;
    for (int32_t type : {5, 26, 32, 36}) {
        RA::BasePowerUpAnimationView* view = animations->FindView(kPowerUp, type);
        if (!view) view = animations->MakePowerUpView(type);
        ASSERT_NE(view, nullptr) << type;
        if (!view->IsInitialised()) view->Init();
        made.push_back(view);
    }
    RA::MeshManager::GetInstance()->Prepare();
    for (RA::BasePowerUpAnimationView* view : made) {
        if (!view->IsActivated()) view->Activate();
        if (!view->IsShown()) view->Show();
    }
    auto request = [](VD::MatrixAnimatorBase& effect) {
        Zazi::RivoriCore::EngineMessaging::Send(VD::kMsgEffectRequestView, &effect);
    };
    // The window's game time follows the clock, slow under the sanitizers: the game's short
    // clock is stopped so that it does not end under the effects.
    engine->HandleAction(Zazi::RivoriCore::kMsgActionStopTimer, nullptr);
    Zazi::RivoriCore::GroupMatrix* matrix = engine->GetMatrix();
    Frames(2);
    Capture("falling-before");
    std::vector<Pixel> before = mPixels;
    auto changedAround = [&](int cx, int cy, int radius) {
        int changed = 0;
        for (int y = std::max(0, cy - radius); y < std::min(1136, cy + radius); ++y) {
            for (int x = std::max(0, cx - radius); x < std::min(640, cx + radius); ++x) {
                const Pixel a = before[static_cast<size_t>(y) * 640 + x];
                const Pixel b = At(x, y);
                changed += std::abs(a.mRed - b.mRed) + std::abs(a.mGreen - b.mGreen) + std::abs(a.mBlue - b.mBlue) > 60;
            }
        }
        return changed;
    };
    int x = 0;
    int y = 0;

    // The wild card swells on its cell and turns into the power-up it stands for.
    HandFiredKind<VD::PowerUpWildCard> card(engine, kPowerUp, 26);
    card.mTriggerColumn = 4;
    card.mTriggerRow = 9;
    card.mTargetTypeId = 17;
    auto* cardView = dynamic_cast<RA::WildCardAnimationView*>(animations->FindView(kPowerUp, 26));
    ASSERT_NE(cardView, nullptr);
    request(card);
    EXPECT_EQ(card.mFinishes, 1) << "the game does not wait for the reveal";
    for (int i = 0; i < 100 && !cardView->GetReveal(0)->IsIdle(); ++i) Frames(1);
    EXPECT_TRUE(cardView->GetReveal(0)->IsIdle()) << "the reveal ends by itself";
    // A frame of the window is longer than the whole reveal here: the card is shown by hand,
    // with nothing stepping it, for the picture.
    cardView->GetReveal(1)->Start(4, 9, 17);
    Frames(1);
    Capture("powerup-wild-card");
    CellCentre(4, 9, x, y);
    EXPECT_GT(changedAround(x, y, 40), 200) << "the card's icon shows on its cell";
    cardView->GetReveal(1)->Reset();
    Frames(2);

    // Golden-mino coins fly from their cells to the coin counter.
    Frames(2);
    Capture("falling-before-golden-mino");
    before = mPixels;
    HandFiredKind<VD::PowerUpGoldenMino> golden(engine, kPowerUp, 36);
    for (int column = 3; column < 7; ++column) golden.mPositions.emplace_back(column, 6);
    golden.mCoins = 30;
    auto* goldenView = dynamic_cast<RA::GoldenMinoAnimationView*>(animations->FindView(kPowerUp, 36));
    ASSERT_NE(goldenView, nullptr);
    request(golden);
    for (int i = 0; i < 100 && goldenView->GetFlight(0)->GetLaunched() < 4; ++i) Frames(1);
    Capture("powerup-golden-mino");
    CellCentre(2, 6, x, y);
    EXPECT_GT(changedAround(x, y - 40, 120), 100) << "coins on their way from the cells";
    for (int i = 0; i < 200 && !golden.mFinishes; ++i) Frames(1);
    EXPECT_EQ(golden.mFinishes, 1) << "the coins landed and paid";

    // Meteors falling in three columns: a flame stands on each.
    Frames(2);
    Capture("falling-before-meteor");
    before = mPixels;
    for (int column : {1, 5, 8}) {
        if (Zazi::RivoriCore::Mino* mino = matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, 11)) {
            mino->mColour = 3;
            mino->SetFlag(Zazi::RivoriCore::kFlagFalling, true);
        }
    }
    HandFiredKind<VD::PowerUpMeteor> meteor(engine, kPowerUp, 5);
    request(meteor);
    Frames(3);
    Capture("powerup-meteor");
    CellCentre(5, 12, x, y);
    EXPECT_GT(changedAround(x, y, 30), 100) << "a flame above the falling meteor";
    for (int column : {1, 5, 8}) {
        if (Zazi::RivoriCore::Mino* mino = matrix->GetMino(column, 11)) mino->SetFlag(Zazi::RivoriCore::kFlagFalling, false);
    }
    Frames(4);
    Capture("powerup-meteor-impact");
    for (int i = 0; i < 200 && !meteor.mFinishes; ++i) Frames(1);
    EXPECT_EQ(meteor.mFinishes, 1);

    // July Fourth: the banner over the matrix, the same flames, fireworks at the first impact.
    Frames(2);
    Capture("falling-before-july-fourth");
    before = mPixels;
    for (int column : {2, 6}) {
        if (Zazi::RivoriCore::Mino* mino = matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, 13)) {
            mino->mColour = 0;
            mino->SetFlag(Zazi::RivoriCore::kFlagFalling, true);
        }
    }
    HandFiredKind<VD::PowerUpJulyFourth> july(engine, kPowerUp, 32);
    request(july);
    Frames(2);
    Capture("powerup-july-fourth");
    auto* julyView = dynamic_cast<RA::JulyFourthAnimationView*>(animations->FindView(kPowerUp, 32));
    ASSERT_NE(julyView, nullptr);
    EXPECT_GT(julyView->GetBanner().GetImageWidth(), 1) << "the banner's picture is found in its layer's atlas";
    EXPECT_GT(changedAround(RA::Layout::GetCenterX(), RA::Layout::GetMatrixCenterY(), 120), 500) << "the banner";
    for (int column : {2, 6}) {
        if (Zazi::RivoriCore::Mino* mino = matrix->GetMino(column, 13)) mino->SetFlag(Zazi::RivoriCore::kFlagFalling, false);
    }
    Frames(12);
    Capture("powerup-july-fourth-fireworks");
    for (int i = 0; i < 200 && !july.mFinishes; ++i) Frames(1);
    EXPECT_EQ(july.mFinishes, 1);

    // The finishers last: they hold and release the engine as at the end of a game.
    std::vector<RA::BasePowerUpAnimationView*> finishers;
    for (int32_t type : {8, 1}) {
        RA::BasePowerUpAnimationView* view = animations->FindView(kFinisher, type);
        if (!view) view = animations->MakeFinisherView(type, true);
        ASSERT_NE(view, nullptr) << type;
        if (!view->IsShown()) view->Show();
    }
    Frames(2);
    Capture("falling-before-power-shower");
    before = mPixels;
    HandFiredKind<VD::FinisherPowerShower> shower(engine, kFinisher, 8);
    auto* showerView = dynamic_cast<RA::PowerShowerAnimationView*>(animations->FindView(kFinisher, 8));
    ASSERT_NE(showerView, nullptr);
    request(shower);
    Frames(2);
    Capture("finisher-power-shower-aurora");
    for (int i = 0; i < 300 && showerView->GetStage() < RA::PowerShowerAnimationView::kStars; ++i) Frames(1);
    // The stars appear at random moments and fade in: the picture is taken once one of them,
    // over the matrix, is nearly opaque.
    const int matrixTop = RA::Layout::GetAboveMatrixY();
    const int matrixBottom = RA::Layout::GetMatrixBottomEdgeY();
    auto litStar = [&](int i) {
        RA::UI::UrlQuad& star = showerView->GetStar(i);
        const int sy = static_cast<int>(star.GetY());
        return star.IsShown() && star.GetImage() && (star.GetColor() >> 24) >= 160 && sy > matrixTop + 20 &&
               sy < matrixBottom - 20;
    };
    auto anyLit = [&] {
        for (int i = 0; i < RA::PowerShowerAnimationView::kStarCount; ++i)
            if (litStar(i)) return true;
        return false;
    };
    for (int i = 0; i < 200 && !anyLit(); ++i) Frames(1);
    Capture("finisher-power-shower-stars");
    // Those stars are drawn at their pictures' size over the matrix.
    int starsLit = 0;
    int starsDrawn = 0;
    for (int i = 0; i < RA::PowerShowerAnimationView::kStarCount; ++i) {
        if (!litStar(i)) continue;
        RA::UI::UrlQuad& star = showerView->GetStar(i);
        ++starsLit;
        EXPECT_GT(star.GetWidth(), 8.0f) << "star " << i;
        const int sx = static_cast<int>(star.GetX());
        const int sy = static_cast<int>(star.GetY());
        const int reach = std::max(4, static_cast<int>(std::max(star.GetWidth(), star.GetHeight()) / 2.0f));
        if (changedAround(sx, sy, reach) > 10) ++starsDrawn;
    }
    ASSERT_GT(starsLit, 0) << "no star had faded in over the matrix";
    EXPECT_GT(starsDrawn, 0) << "no star is drawn over the matrix";
    for (int i = 0; i < 300 && !shower.mFinishes; ++i) Frames(1);
    EXPECT_EQ(shower.mFinishes, 1) << "the starfall ends once the board has settled";

    auto* rainView = dynamic_cast<RA::MinoRainAnimationView*>(animations->FindView(kFinisher, 1));
    ASSERT_NE(rainView, nullptr);
    Frames(2);
    Capture("falling-before-mino-rain");
    before = mPixels;
    HandFiredKind<VD::FinisherMinoRain> rain(engine, kFinisher, 1);
    request(rain);
    Frames(5);
    Capture("finisher-mino-rain");
    EXPECT_GT(changedAround(RA::Layout::GetCenterX(), RA::Layout::GetAboveMatrixY() - 60, 60), 500) << "the curtain of rain";
    {
        // The flash lasts a frame: the frame the lightning reaches it is the one looked at, drawn.
        TestSupport::WindowDrawing flash;
        for (int i = 0; i < 400 && rainView->GetLightningStep() < 37; ++i) Frames(1);
        Capture("finisher-mino-rain-flash");
    }
    int bright = 0;
    for (int yy = 200; yy < 900; yy += 10) bright += At(320, yy).mRed > 150 && At(320, yy).mGreen > 150;
    EXPECT_GT(bright, 50) << "the lightning's flash lights the screen";
    for (int i = 0; i < 200 && !rain.mFinishes; ++i) Frames(1);
    EXPECT_EQ(rain.mFinishes, 1) << "the storm closes after its lightning";
}

TEST_F(WindowPlay, TheFinisherAndVortexViewsPlayOnTheBoard) {
    std::set<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(
        [](Zazi::RivoriApp::AssetMisses::Kind kind, const char* name, int32_t layer, void* context) {
            std::ostringstream line;
            line << Zazi::RivoriApp::AssetMisses::KindName(kind) << " " << name << " (layer " << layer << ")";
            static_cast<std::set<std::string>*>(context)->insert(line.str());
        },
        &misses);
    struct ListenerCleanup {
        ~ListenerCleanup() { Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr); }
    } cleanup;
    for (int i = 0; i < kStartFrames && !(Play() && Play()->IsEngineRunning()); ++i) Frames(1);
    GstGamePlayState* play = Play();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->IsEngineRunning()) << "the game did not start";
    Zazi::VududaDezor::FervoEngine* engine = play->GetEngine();
    for (int i = 0; i < 600 && !engine->GetQuadrelManager()->GetCurrent(); ++i) Frames(1);
    // The game's clock stands and the engine waits while the views play, as under a finisher:
    // the game must not end under the test, which takes its own time.
    engine->PauseTimerFlow();
    engine->HandleAction(Zazi::VududaDezor::kMsgEffectEngineWait, nullptr);
    auto* matrixView = static_cast<Zazi::RivoriApp::CoFervoAnimatedMatrixView*>(play->GetViewById(Zazi::RivoriApp::kViewMatrix));
    Zazi::RivoriApp::CoPowerUpAnimationView* animations = matrixView->GetAnimations();
    ASSERT_NE(animations, nullptr);
    namespace RA = Zazi::RivoriApp;
    namespace VD = Zazi::VududaDezor;
    constexpr int32_t kFinisher = VD::MatrixAnimatorDetails::kKindFinisher;
    constexpr int32_t kPowerUp = VD::MatrixAnimatorDetails::kKindPowerUp;
    std::vector<RA::BasePowerUpAnimationView*> made;
    for (int32_t type : {0, 3, 4, 6}) {
        RA::BasePowerUpAnimationView* view = animations->FindView(kFinisher, type);
        if (!view) view = animations->MakeFinisherView(type, false);
        ASSERT_NE(view, nullptr) << type;
        made.push_back(view);
    }
    for (int32_t type : {31, 35}) {
        RA::BasePowerUpAnimationView* view = animations->FindView(kPowerUp, type);
        if (!view) view = animations->MakePowerUpView(type);
        ASSERT_NE(view, nullptr) << type;
        made.push_back(view);
    }
    for (RA::BasePowerUpAnimationView* view : made) {
        if (!view->IsInitialised()) view->Init();
    }
    RA::MeshManager::GetInstance()->Prepare();
    for (RA::BasePowerUpAnimationView* view : made) {
        if (!view->IsActivated()) view->Activate();
    }
    Zazi::RivoriCore::GroupMatrix* matrix = engine->GetMatrix();
    auto fill = [&](int rows, int colour) {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < matrix->GetWidth(); ++column) {
                if ((column + row) % 3 == 0 || matrix->GetMino(column, row)) continue;
                if (Zazi::RivoriCore::Mino* mino = matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, row))
                    mino->mColour = colour < 0 ? (column + row) % 6 : colour;
            }
        }
    };
    auto request = [](VD::MatrixAnimatorBase& effect) {
        Zazi::RivoriCore::EngineMessaging::Send(VD::kMsgEffectRequestView, &effect);
    };
    auto changedIn = [&](const std::vector<Pixel>& before, int left, int top, int right, int bottom) {
        int changed = 0;
        for (int y = std::max(0, top); y < std::min(1136, bottom); ++y) {
            for (int x = std::max(0, left); x < std::min(640, right); ++x) {
                const Pixel a = before[static_cast<size_t>(y) * 640 + x];
                const Pixel b = At(x, y);
                changed += std::abs(a.mRed - b.mRed) + std::abs(a.mGreen - b.mGreen) + std::abs(a.mBlue - b.mBlue) > 60;
            }
        }
        return changed;
    };
    const int left = RA::Layout::GetMatrixLeftX();
    const int right = RA::Layout::GetMatrixRightX();
    const int top = RA::Layout::GetMatrixTopEdgeY();
    const int bottom = RA::Layout::GetMatrixBottomEdgeY();
    // Plays one effect until its view reaches the moment asked for, then saves a picture of it
    // and checks that the matrix area changed; the view is then reset for the next.
    auto show = [&](VD::MatrixAnimatorBase& effect, RA::BasePowerUpAnimationView* view, const std::string& name,
                    const std::function<bool()>& moment, int minimum) {
        Frames(2);
        Capture(name + "-before");
        const std::vector<Pixel> before = mPixels;
        request(effect);
        EXPECT_TRUE(view->IsStarted()) << name;
        for (int i = 0; i < 1500 && !moment(); ++i) Frames(1);
        const bool reached = moment();
        EXPECT_TRUE(reached) << name;
        Frames(1);
        Capture(name);
        EXPECT_GT(changedIn(before, left, top, right, bottom), minimum) << name << " shows over the matrix";
        view->Reset();
        view->Finish();
        Frames(2);
        return reached;
    };

    fill(6, -1);
    auto* inversionView = dynamic_cast<RA::InversionAnimationView*>(made[0]);
    ASSERT_NE(inversionView, nullptr);
    HandFiredKind<VD::FinisherInversion> inversion(engine, kFinisher, 0);
    ASSERT_TRUE(show(inversion, inversionView, "finisher-inversion", [&] { return inversionView->GetColumn() >= 4; }, 2000));

    auto* sponsorView = dynamic_cast<RA::SponseredFinisherAnimationView*>(made[1]);
    ASSERT_NE(sponsorView, nullptr);
    HandFiredKind<VD::FinisherSponsered> sponsor(engine, kFinisher, 3);
    // Once every cell's mino has popped in (after up to 720 ms), however fast the frames run.
    auto allShown = [&] {
        for (int32_t row = 0; row < RA::SponseredFinisherAnimationView::kRows; ++row) {
            for (int32_t column = 0; column < RA::SponseredFinisherAnimationView::kColumns; ++column) {
                if (!sponsorView->GetCell(row, column).IsShown()) return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(show(sponsor, sponsorView, "finisher-sponsored",
                     [&] { return sponsorView->GetState() == RA::SponseredFinisherAnimationView::kFilled && allShown(); },
                     2000));

    auto* coffeeView = dynamic_cast<RA::DoniraFinisherAnimationView*>(made[2]);
    ASSERT_NE(coffeeView, nullptr);
    HandFiredKind<VD::FinisherDonira> coffee(engine, kFinisher, 4);
    int coffeeFrames = 0;
    ASSERT_TRUE(show(coffee, coffeeView, "finisher-coffee", [&] { return ++coffeeFrames > 40; }, 5000));

    for (int column = 0; column < matrix->GetWidth(); ++column) {
        for (int row = 0; row < 2; ++row) {
            Zazi::RivoriCore::Mino* mino = matrix->GetMino(column, row);
            if (!mino) mino = matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, row);
            if (mino) mino->mColour = VD::FinisherPopcorn::kKernelColour;
        }
    }
    auto* popcornView = dynamic_cast<RA::PopcornAnimationView*>(made[3]);
    ASSERT_NE(popcornView, nullptr);
    HandFiredKind<VD::FinisherPopcorn> popcorn(engine, kFinisher, 6);
    ASSERT_TRUE(show(popcorn, popcornView, "finisher-popcorn", [&] { return popcornView->GetBatchCount() >= 3 && popcornView->GetPopsInUse() >= 2; },
                     100));

    auto* vortexView = dynamic_cast<RA::MinoVortexAnimationView*>(made[4]);
    ASSERT_NE(vortexView, nullptr);
    HandFiredKind<VD::PowerUpMinoVortex> vortex(engine, kPowerUp, 31);
    vortex.mMatrix = engine->GetFervoMatrix();
    ASSERT_TRUE(show(vortex, vortexView, "powerup-mino-vortex", [&] { return vortexView->GetSpawned() >= 3; }, 5000));

    auto* trevalleView = dynamic_cast<RA::TrevalleVortexAnimationView*>(made[5]);
    ASSERT_NE(trevalleView, nullptr);
    HandFiredKind<VD::PowerUpTrevalleVortex> trevalle(engine, kPowerUp, 35);
    trevalle.mMatrix = engine->GetFervoMatrix();
    ASSERT_TRUE(show(trevalle, trevalleView, "powerup-sponsored-vortex",
         [&] { return trevalleView->GetMinoState(6) == RA::TrevalleVortexAnimationView::kMinoIn; }, 300));

    std::string listed;
    for (const std::string& miss : misses) listed += "  " + miss + "\n";
    EXPECT_TRUE(misses.empty()) << misses.size() << " assets the views asked for are missing:\n" << listed;
}

// A clock of the UI engine that moves a sixtieth of a second a reading (one reading a frame).
struct UiFrameClock {
    static int64_t Read() {
        // From the frames' own reading, so that the first frame's step is a frame's too.
        static int64_t now = TestSupport::SteppedTime::UiNowUs();
        now += 16667;
        return now;
    }
};

// The power-ups drawn by the UI engine, set off by hand on the running board: the Rocket's and the
// Bolt's layers and the Pellin vortex's effect layer play over the board, and the pictures of
// them are saved for a look.
TEST_F(WindowPlay, TheUiEnginePowerUpsPlayOverTheBoardWhenSetOff) {
    namespace RA = Zazi::RivoriApp;
    namespace VD = Zazi::VududaDezor;
    constexpr int32_t kPowerUp = VD::MatrixAnimatorDetails::kKindPowerUp;
    std::set<std::string> misses;
    RA::AssetMisses::SetListener(
        [](RA::AssetMisses::Kind kind, const char* name, int32_t layer, void* context) {
            std::ostringstream line;
            line << RA::AssetMisses::KindName(kind) << " " << name << " (layer " << layer << ")";
            static_cast<std::set<std::string>*>(context)->insert(line.str());
        },
        &misses);
    struct ListenerCleanup {
        ~ListenerCleanup() { Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr); }
    } cleanup;
    for (int i = 0; i < kStartFrames && !(Play() && Play()->IsEngineRunning()); ++i) Frames(1);
    GstGamePlayState* play = Play();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->IsEngineRunning()) << "the game did not start";
    VD::FervoEngine* engine = play->GetEngine();
    for (int i = 0; i < 600 && !engine->GetQuadrelManager()->GetCurrent(); ++i) Frames(1);
    engine->PauseTimerFlow();
    engine->HandleAction(VD::kMsgEffectEngineWait, nullptr);
    auto* matrixView = static_cast<RA::CoFervoAnimatedMatrixView*>(play->GetViewById(RA::kViewMatrix));
    RA::CoPowerUpAnimationView* animations = matrixView->GetAnimations();
    ASSERT_NE(animations, nullptr);
    // The layers a game with these power-ups would have, set up as the host sets up its own.
    for (int32_t type : {38, 39}) {
        if (animations->FindLayer(kPowerUp, type)) continue;
        animations->MakePowerUpView(type);
        RA::BasePowerUpPaloAnimationView* layer = animations->FindLayer(kPowerUp, type);
        ASSERT_NE(layer, nullptr) << type;
        layer->Init();
        layer->Subscribe();
    }
    auto* pellinView = dynamic_cast<RA::PellinAnimationView*>(animations->FindView(kPowerUp, 37));
    if (!pellinView) {
        pellinView = dynamic_cast<RA::PellinAnimationView*>(animations->MakePowerUpView(37));
        ASSERT_NE(pellinView, nullptr);
        pellinView->Init();
        RA::MeshManager::GetInstance()->Prepare();
        pellinView->Activate();
    }
    Zazi::RivoriCore::GroupMatrix* matrix = engine->GetMatrix();
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < matrix->GetWidth(); ++column) {
            if ((column * 3 + row) % 4 == 0 || matrix->GetMino(column, row)) continue;
            if (Zazi::RivoriCore::Mino* mino = matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, row))
                mino->mColour = (column + row) % 6;
        }
    }
    auto changed = [&](const std::vector<Pixel>& before) {
        int count = 0;
        for (int y = 0; y < 1136; ++y) {
            for (int x = 0; x < 640; ++x) {
                const Pixel a = before[static_cast<size_t>(y) * 640 + x];
                const Pixel b = At(x, y);
                count += std::abs(a.mRed - b.mRed) + std::abs(a.mGreen - b.mGreen) + std::abs(a.mBlue - b.mBlue) > 60;
            }
        }
        return count;
    };
    auto request = [](VD::MatrixAnimatorBase& effect) {
        Zazi::RivoriCore::EngineMessaging::Send(VD::kMsgEffectRequestView, &effect);
    };
    // The UI engine's clock moves one sixtieth of a second a frame, however slowly the frames come
    // here, so that the pictures catch each moment.
    palo2d::Director::setMonotonicClock(&UiFrameClock::Read);
    struct ClockCleanup {
        ~ClockCleanup() { TestSupport::SteppedTime::ResumeUiClock(); }
    } clockCleanup;

    // Rocket: the launch, then the flares and lasers over the picked rows.
    auto* rocket = dynamic_cast<RA::PaloLayerPowerUpRocket*>(animations->FindLayer(kPowerUp, 38));
    ASSERT_NE(rocket, nullptr);
    HandFiredKind<VD::PowerUpRocket> rocketEffect(engine, kPowerUp, 38);
    Frames(2);
    Capture("powerup-rocket-before");
    std::vector<Pixel> before = mPixels;
    request(rocketEffect);
    ASSERT_TRUE(rocket->IsStarted());
    Frames(18);
    Capture("powerup-rocket-launch");
    EXPECT_GT(changed(before), 300) << "the rocket shows over the board";
    for (int i = 0; i < 600 && !rocket->GetFlareRoot(); ++i) Frames(1);
    ASSERT_NE(rocket->GetFlareRoot(), nullptr) << "the flares fly";
    // Flight 0.45 s, fade 0.15 s, then the burst and the lasers' 0.35 s sweep.
    Frames(40);
    Capture("powerup-rocket-burst");
    Frames(30);
    Capture("powerup-rocket-lasers");
    for (int i = 0; i < 600 && rocketEffect.mFinishes == 0; ++i) Frames(1);
    EXPECT_EQ(rocketEffect.mFinishes, 1) << "the rocket hands its effect back";
    Frames(2);
    Capture("powerup-rocket-filled");

    // Bolt: three strikes a second apart, each a beam, a bolt and a flash.
    auto* bolt = dynamic_cast<RA::PaloScenePowerUpBolt*>(animations->FindLayer(kPowerUp, 39));
    ASSERT_NE(bolt, nullptr);
    HandFiredKind<VD::PowerUpBolt> boltEffect(engine, kPowerUp, 39);
    Frames(2);
    Capture("powerup-bolt-before");
    before = mPixels;
    request(boltEffect);
    ASSERT_TRUE(bolt->IsStarted());
    for (int i = 0; i < 900 && !(bolt->GetEffectsNode() && bolt->GetEffectsNode()->getChildrenCount() >= 3); ++i) Frames(1);
    Frames(6);
    Capture("powerup-bolt-strike");
    EXPECT_GT(changed(before), 500) << "the bolt shows over the board";
    for (int i = 0; i < 1800 && boltEffect.mFinishes == 0; ++i) Frames(1);
    EXPECT_EQ(boltEffect.mFinishes, 1) << "the bolt hands its effect back after its strikes";
    Frames(2);
    Capture("powerup-bolt-landed");
    // A row holding a piece mino is cleared as the engine clears full rows (announced, scored,
    // taken away): the matrix tells the scene, whose bonus pop-up shows over the board.
    int32_t bonusRow = -1;
    VD::FervoMatrix* boltMatrix = engine->GetFervoMatrix();
    for (int32_t row = 0; row < boltMatrix->GetHeight() && bonusRow < 0; ++row) {
        for (int32_t column = 0; column < boltMatrix->GetWidth(); ++column) {
            const Zazi::RivoriCore::Mino* mino = boltMatrix->GetMino(column, row);
            if (mino && mino->mClearedListener == bolt) bonusRow = row;
        }
    }
    ASSERT_GE(bonusRow, 0) << "a bolt piece stands in the matrix";
    std::vector<int32_t> bonuses;
    struct BonusProbe : Zazi::Messaging::IHandler {
        std::vector<int32_t>* mBonuses;
        bool HandleMessage(unsigned int, void* data) override {
            const auto* popUp = static_cast<const Zazi::RivoriCore::ScoreAnimationResult*>(data);
            if (popUp && popUp->mForce) mBonuses->push_back(popUp->mPoints);
            return false;
        }
    } bonusProbe;
    bonusProbe.mBonuses = &bonuses;
    Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(&bonusProbe, Zazi::RivoriCore::kMsgScoreAnimationResult);
    const int32_t pointsBefore = engine->GetScore()->GetPoints();
    before = mPixels;
    Zazi::RivoriCore::LineClearInfo bonusClear;
    bonusClear.AddClearedRow(bonusRow);
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgRowsCleared, &bonusClear);
    engine->GetScore()->Compute(true);
    boltMatrix->DestroyRow(bonusRow);
    Zazi::RivoriCore::EngineMessaging::GetServer()->RemoveHandlerFromAll(&bonusProbe);
    Frames(8);
    Capture("powerup-bolt-bonus");
    ASSERT_FALSE(bonuses.empty()) << "the cleared piece mino pays its bonus";
    EXPECT_GE(engine->GetScore()->GetPoints(), pointsBefore + bonuses.front()) << "the bonus is added to the score";
    EXPECT_GT(changed(before), 200) << "the row goes and the bonus pop-up shows over the board";

    // Pellin: the vortex layer over the darkened board while its minos fly.
    HandFiredKind<VD::PowerUpPellin> pellin(engine, kPowerUp, 37);
    pellin.mMatrix = engine->GetFervoMatrix();
    Frames(2);
    before = mPixels;
    Capture("powerup-pellin-before");
    request(pellin);
    ASSERT_TRUE(pellinView->IsStarted());
    for (int i = 0; i < 900 && pellinView->GetSpawned() < 2; ++i) Frames(1);
    // The layer's own clock runs a frame's time a frame: its burst comes a little later.
    for (int i = 0; i < 40 && pellinView->GetSpawned() < 6; ++i) Frames(1);
    Capture("powerup-pellin");
    EXPECT_GT(changed(before), 5000) << "the vortex shows over the board";
    ASSERT_NE(pellinView->GetEffectLayer(), nullptr);
    EXPECT_TRUE(pellinView->GetEffectLayer()->isVisible());
    // The burst's six emitters from the layer's scene file play over the vortex.
    for (int i = 0; i < RA::PaloLayerPellinView::kEmitterCount; ++i) {
        palo2d::ParticleSystemQuad* emitter = pellinView->GetEffectLayer()->GetEmitter(i);
        ASSERT_NE(emitter, nullptr) << i;
        EXPECT_TRUE(emitter->isVisible()) << i;
        EXPECT_GT(emitter->getParticleCount(), 0) << "emitter " << i + 1 << " bursts in the window";
    }
    pellinView->Reset();
    pellinView->Finish();
    Frames(2);

    std::string listed;
    for (const std::string& miss : misses) listed += "  " + miss + "\n";
    EXPECT_TRUE(misses.empty()) << misses.size() << " assets the layers asked for are missing:\n" << listed;
}

// The destruction power-ups set off by hand on the running board: each view plays over the
// board, and the pictures of it are saved for a look.
TEST_F(WindowPlay, TheDestructionAnimationsPlayOnTheBoardWhenSetOff) {
    // A game long enough for every effect even when frames come slowly: its clock follows the
    // wall clock, and a game that ends takes the board (and the engine) along. (Its intro counts
    // the time up first, so a much longer game would keep the first piece waiting.)
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 60000));
    for (int i = 0; i < kStartFrames && !(Play() && Play()->IsEngineRunning()); ++i) Frames(1);
    GstGamePlayState* play = Play();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->IsEngineRunning()) << "the game did not start";
    Zazi::VududaDezor::FervoEngine* engine = play->GetEngine();
    for (int i = 0; i < 3000 && !engine->GetQuadrelManager()->GetCurrent(); ++i) Frames(1);
    ASSERT_NE(engine->GetQuadrelManager()->GetCurrent(), nullptr) << "the first piece never came";
    auto* matrixView = static_cast<Zazi::RivoriApp::CoFervoAnimatedMatrixView*>(play->GetViewById(Zazi::RivoriApp::kViewMatrix));
    Zazi::RivoriApp::CoPowerUpAnimationView* animations = matrixView->GetAnimations();
    ASSERT_NE(animations, nullptr);
    std::vector<Zazi::RivoriApp::BasePowerUpAnimationView*> made;
    for (int32_t type : {17, 0, 3, 2, 16}) {
        Zazi::RivoriApp::BasePowerUpAnimationView* view = animations->FindView(0, type);
        if (!view) view = animations->MakePowerUpView(type);
        ASSERT_NE(view, nullptr) << type;
        if (!view->IsInitialised()) view->Init();
        made.push_back(view);
    }
    Zazi::RivoriApp::MeshManager::GetInstance()->Prepare();
    for (Zazi::RivoriApp::BasePowerUpAnimationView* view : made) {
        if (!view->IsActivated()) view->Activate();
    }
    auto request = [](Zazi::VududaDezor::MatrixAnimatorBase& effect) {
        Zazi::RivoriCore::EngineMessaging::Send(Zazi::VududaDezor::kMsgEffectRequestView, &effect);
    };
    Zazi::RivoriCore::GroupMatrix* matrix = engine->GetMatrix();
    // The game is short, and its clock follows the wall clock: before each effect its time is
    // filled up again, so that the game cannot end (and take the board along) under a slow run.
    auto refill = [engine] {
        int32_t full = 600000;
        engine->HandleAction(Zazi::VududaDezor::kMsgEffectAddTime, &full);
    };
    // Rows with the last column open, so that the engine clears none of them itself, on an
    // otherwise empty matrix: the pieces that lock meanwhile (nobody moves them) would pile up
    // in the middle until the game tops out and takes the board along.
    auto stack = [&](int rows) {
        matrix->Clear();
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column + 1 < matrix->GetWidth(); ++column) {
                if (matrix->GetMino(column, row)) continue;
                if (Zazi::RivoriCore::Mino* mino = matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, row))
                    mino->mColour = (column + row) % 6;
            }
        }
    };
    std::vector<Pixel> before;
    auto changedAround = [&](int cx, int cy, int rx, int ry) {
        int changed = 0;
        for (int y = std::max(0, cy - ry); y < std::min(1136, cy + ry); ++y) {
            for (int x = std::max(0, cx - rx); x < std::min(640, cx + rx); ++x) {
                const Pixel a = before[static_cast<size_t>(y) * 640 + x];
                const Pixel b = At(x, y);
                changed += std::abs(a.mRed - b.mRed) + std::abs(a.mGreen - b.mGreen) + std::abs(a.mBlue - b.mBlue) > 60;
            }
        }
        return changed;
    };
    int x = 0;
    int y = 0;

    refill();
    // The nuke: its explosion on its cell, frozen with the engine for the picture.
    stack(6);
    Frames(2);
    Capture("destruction-before-nuke");
    before = mPixels;
    HandFiredEffect<Zazi::VududaDezor::PowerUpNuke> nuke(engine, 17, 4, 2);
    request(nuke);
    auto* nukeView = dynamic_cast<Zazi::RivoriApp::NukeAnimationView*>(animations->FindView(0, 17));
    ASSERT_NE(nukeView, nullptr);
    for (int i = 0; i < 200 && !nukeView->IsDetonated(); ++i) Frames(1);
    // The window's game time follows the clock: the engine is halted as the disc goes, so that
    // the views freeze with the flash and the first copies on the board for the picture.
    engine->SetPlayMode(Zazi::RivoriCore::kPlayModeFinishing);
    Frames(2);
    Capture("destruction-nuke");
    engine->SetPlayMode(Zazi::RivoriCore::kPlayModePlaying);
    CellCentre(4, 2, x, y);
    EXPECT_GT(changedAround(x, y, 60, 60), 300) << "the disc around the nuke's cell is gone under the flash";
    // The clock runs on while frames are slow: what fades may be gone before the halt.
    if (nukeView->GetFlash().IsShown()) {
        EXPECT_GT(changedAround(320, 300, 100, 60), 300) << "the flash covers the screen";
        // The side panels too: the Next panel and the Hold button are under the flash.
        EXPECT_GT(changedAround(597, 320, 30, 30), 300) << "the flash covers the Next panel";
        EXPECT_GT(changedAround(42, 300, 30, 30), 300) << "the flash covers the Hold button";
    }
    for (int i = 0; i < 400 && !nuke.mFinishes; ++i) Frames(1);
    EXPECT_EQ(nuke.mFinishes, 1);
    Capture("destruction-nuke-over");

    refill();
    // The quake's pops on the middle columns first.
    stack(4);
    // The pops of the bottom row swell over the timer panel below the matrix in no frame: each
    // frame from here is looked at, and so drawn.
    std::optional<TestSupport::WindowDrawing> everyFrame(std::in_place);
    Frames(2);
    before = mPixels;
    HandFiredEffect<Zazi::VududaDezor::PowerUpQuake> quake(engine, 0, 4, 1);
    quake.mBottomRow = 0;
    quake.mTopRow = 3;
    RimWatch rim(*this);
    request(quake);
    Frames(1);
    rim.Check();
    engine->SetPlayMode(Zazi::RivoriCore::kPlayModeFinishing);
    Frames(2);
    Capture("destruction-quake");
    engine->SetPlayMode(Zazi::RivoriCore::kPlayModePlaying);
    auto* quakeView = dynamic_cast<Zazi::RivoriApp::QuakeAnimationView*>(animations->FindView(0, 0));
    ASSERT_NE(quakeView, nullptr);
    if (quakeView->GetPopsShown() > 0) {
        const float popX = quakeView->GetPop(0).GetX();
        const float popY = quakeView->GetPop(0).GetY();
        EXPECT_GT(changedAround(static_cast<int>(popX), static_cast<int>(popY), 30, 30), 100) << "a mino pops";
    }
    for (int i = 0; i < 200 && !quake.mFinishes; ++i) {
        Frames(1);
        rim.Check();
    }
    everyFrame.reset();
    EXPECT_EQ(quake.mFinishes, 1);
    EXPECT_EQ(rim.GetChanged(), 0) << "the quake's pops were drawn over the timer panel below the matrix";

    refill();
    // Three laser beams, caught halfway across.
    stack(4);
    Frames(2);
    before = mPixels;
    HandFiredEffect<Zazi::VududaDezor::PowerUpLasers> lasers(engine, 3, 0, 0);
    lasers.mLaserRows[0] = 1;
    lasers.mLaserRows[1] = 2;
    lasers.mLaserRows[2] = 3;
    lasers.mLaserCount = 3;
    request(lasers);
    // Not halted: a halt hides the beams until the game goes on.
    Frames(1);
    Capture("destruction-lasers");
    auto* lasersView = dynamic_cast<Zazi::RivoriApp::LasersAnimationView*>(animations->FindView(0, 3));
    ASSERT_NE(lasersView, nullptr);
    CellCentre(5, 2, x, y);
    if (lasersView->GetBeam(1)->IsActive()) {
        EXPECT_GT(changedAround(x, y, 200, 60), 300) << "the beams and their stars show over their rows";
    }
    for (int i = 0; i < 200 && !lasers.mFinishes; ++i) Frames(1);
    EXPECT_EQ(lasers.mFinishes, 1);
    for (int32_t row : {1, 2, 3})
        for (int column = 0; column + 1 < matrix->GetWidth(); ++column)
            EXPECT_EQ(matrix->GetMino(column, row), nullptr) << "burnt: " << column << "," << row;

    refill();
    // The magnets on the matrix's left edge.
    matrix->Clear();
    Frames(2);
    before = mPixels;
    HandFiredEffect<Zazi::VududaDezor::MatrixAnimatorBase> magnet(engine, 2, 0, 0);
    request(magnet);
    Frames(4);
    Capture("destruction-magnet");
    auto* magnetView = dynamic_cast<Zazi::RivoriApp::MagnetAnimationView*>(animations->FindView(0, 2));
    ASSERT_NE(magnetView, nullptr);
    if (magnetView->GetMagnet(1)->GetQuad(0).IsShown()) {
        EXPECT_GT(changedAround(Zazi::RivoriApp::Layout::GetMatrixCornerX() + 30, Zazi::RivoriApp::Layout::GetMatrixCenterY(),
                                40, 40),
                  100)
            << "the middle magnet shows at the left edge";
    }
    Frames(40);

    refill();
    // The ground swell's rows rise under their debris, then its flame knocks out the open
    // column: column 6, with four minos high above the rows that rise.
    matrix->Clear();
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < matrix->GetWidth(); ++column) {
            if (column == 6 ? row < 6 : row > 4) continue;
            if (Zazi::RivoriCore::Mino* mino = matrix->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, row))
                mino->mColour = (column + row) % 6;
        }
    }
    Frames(2);
    before = mPixels;
    HandFiredEffect<Zazi::VududaDezor::PowerUpGroundSwell> swell(engine, 16, 0, 0);
    swell.Activate();
    for (int i = 0; i < 300 && !swell.IsDone(); ++i) Frames(1);
    Frames(3);
    engine->SetPlayMode(Zazi::RivoriCore::kPlayModeFinishing);
    Frames(2);
    Capture("destruction-ground-swell");
    engine->SetPlayMode(Zazi::RivoriCore::kPlayModePlaying);
    auto* swellView = dynamic_cast<Zazi::RivoriApp::GroundSwellAnimationView*>(animations->FindView(0, 16));
    ASSERT_NE(swellView, nullptr);
    // Column 6 unless the falling piece has landed in it meanwhile.
    CellCentre(swell.GetGapColumn(), 12, x, y);
    if (swellView->GetFlame().IsShown() && swellView->GetFlame().HasRunningBehavior()) {
        EXPECT_GT(changedAround(x, y, 60, 200), 200) << "the flame and the knocked-out minos show over the open column";
    }
    for (int i = 0; i < 400 && !swell.mFinishes; ++i) Frames(1);
    EXPECT_EQ(swell.mFinishes, 1);
    // The effect's own end is counted here instead of run: the engine is sent on by hand.
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::VududaDezor::kMsgEffectEngineGravitate);
    Frames(2);
    Capture("destruction-over");
}

// A game with power-ups and the SuperNova finisher, played to its end: the finisher's scene
// swallows the board into its star, the slot machine rises and spins, its reels land, and the
// lightning turns picture cells into power-up minos.
class WindowNovaPlay : public WindowPlay {
protected:
    void SetUp() override {
        WindowPlay::SetUp();
    }
    void ShapeFirstGame(Zazi::VududaDezor::FervoGameSession& session) override {
        WindowPlay::ShapeFirstGame(session);
        Zazi::RivoriApp::SetUpHeadlessSession(session);
        Zazi::VududaDezor::FervoHelper* nova = nullptr;
        for (Zazi::VududaDezor::FervoHelper* helper : Zazi::RivoriApp::FervoHelperManager::GetInstance()->GetActiveHelpers()) {
            if (helper && helper->IsFinisher() && helper->GetTypeId() == Zazi::RivoriApp::PaloSceneFinisherSuperNova::kTypeId) nova = helper;
        }
        EXPECT_NE(nova, nullptr) << "no SuperNova finisher among the helpers";
        session.SetSelectedFinisher(nova);
    }

    // Bright gold of the cabinet's frame within the rectangle (window pixels, y down).
    int GoldPixels(int left, int top, int right, int bottom) const {
        int gold = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, 1136); y += 2) {
            for (int x = std::max(left, 0); x < std::min(right, 640); x += 2) {
                const Pixel p = At(x, y);
                gold += p.mRed > 180 && p.mGreen > 110 && p.mBlue < 110 ? 1 : 0;
            }
        }
        return gold;
    }
};

TEST_F(WindowNovaPlay, TheSuperNovaFinisherSpinsItsSlotMachineOverTheBoardAndLands) {
    namespace RA = Zazi::RivoriApp;
    using Scene = RA::PaloSceneFinisherSuperNova;
    for (int i = 0; i < kStartFrames && !(Play() && Play()->IsEngineRunning()); ++i) Frames(1);
    GstGamePlayState* play = Play();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->IsEngineRunning()) << "the game did not start";
    Zazi::VududaDezor::FervoEngine* engine = play->GetEngine();
    auto* board = dynamic_cast<RA::CoFervoAnimatedMatrixView*>(play->GetViewById(RA::kViewMatrix));
    ASSERT_NE(board, nullptr);
    auto* scene = dynamic_cast<Scene*>(board->GetAnimations()->FindLayer(Scene::kKindFinisher, Scene::kTypeId));
    ASSERT_NE(scene, nullptr) << "the finisher's scene was not loaded with the board";
    RA::PaloLayerSuperNovaSlotMachine* machine = scene->GetSlotMachine();
    ASSERT_NE(machine, nullptr);

    const SDL_Keycode moves[] = {SDLK_x, SDLK_RIGHT, SDLK_UP, SDLK_z, SDLK_LEFT, SDLK_LEFT, SDLK_UP,
                                 SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_UP, SDLK_c, SDLK_UP};
    int turn = 0;
    for (int i = 0; i < 3000 && !engine->IsGameOver(); ++i) Key(moves[turn++ % std::size(moves)]);
    ASSERT_TRUE(engine->IsGameOver()) << "the time did not run out";
    for (int i = 0; i < 600 && scene->GetStage() != Scene::kStageSuction; ++i) Frames(1);
    ASSERT_EQ(scene->GetStage(), Scene::kStageSuction) << "the finisher's scene did not start";
    Frames(6);
    Capture("nova-suction");
    for (int i = 0; i < 1500 && scene->GetStage() != Scene::kStageSlot; ++i) Frames(1);
    ASSERT_EQ(scene->GetStage(), Scene::kStageSlot);
    Frames(8);
    Capture("nova-spinning");
    // The cabinet stands in the middle of the screen, its gold frame around the reels.
    EXPECT_GT(GoldPixels(40, 260, 600, 760), 400) << "no slot machine drawn";
    // The reels land one after the other, then the machine pays.
    auto landed = [&] {
        for (int32_t type : {0, 1, 2}) {
            RA::PaloLayerSlotMachineReel* reel = machine->GetReel(type);
            if (!reel || reel->GetState() != RA::PaloLayerSlotMachineReel::kLanding) return false;
        }
        return true;
    };
    for (int i = 0; i < 900 && !landed(); ++i) Frames(1);
    ASSERT_TRUE(landed()) << "the countdown did not stop the reels";
    Frames(40);
    Capture("nova-landed");
    for (int i = 0; i < 1500 && scene->GetStage() != Scene::kStageLightning; ++i) Frames(1);
    EXPECT_EQ(scene->GetStage(), Scene::kStageLightning);
    EXPECT_GT(scene->GetMultiplierReward(), 1);
    Frames(20);
    Capture("nova-lightning");
    for (int i = 0; i < 900 && play->IsEngineRunning(); ++i) Frames(1);
    Frames(10);
    Capture("nova-over");
}

} // namespace
