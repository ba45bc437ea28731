#pragma once
// The product's application module launched in the desktop host on SDL's offscreen driver,
// with a fresh home folder and the start-up managers traced.
#include "shell/BaseGameFSM.h"
#include "shell/GameApplication.h"
#include "shell/GstGamePlayState.h"
#include "shell/StartupManagers.h"
#include "audio/AudioMessageHandler.h"
#include "data/io/AppFolders.h"
#include "screens/framework/FTUEManager.h"
#include "screens/menus/PaloSceneMiniMenu.h"
#include "host/AppDelegate.h"
#include "profile/store/JsonSettingsStore.h"
#include "graphics/KeptPictures.h"
#include "runtime/StartupPaths.h"
#include "sdk/core/VantaBaseCore.h"
#include "support/SourceTree.h"
#include "support/SteppedTime.h"
#include "support/TutorialsPast.h"
#include "support/WaitUntil.h"
#include "support/WindowDrawing.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ShellTest {

inline std::vector<std::string> TakeTrace() {
    using namespace Zazi::RivoriApp::StartupManagers;
    std::vector<std::string> trace;
    for (int32_t i = 0; i < GetTraceCount(); ++i) {
        trace.push_back(std::string(GetTraceEntry(i).mAction) + " " + GetTraceEntry(i).mName);
    }
    SetTracing(true);
    return trace;
}

// GL's name for an error code.
inline std::string GlErrorName(GLenum error) {
    switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(error));
        return code;
    }
    }
}

// The errors the window's context holds, read until it reports none (a context holds at most one
// of each kind: the bound only keeps a broken driver from looping), joined with commas.
inline std::string TakeGlErrors() {
    std::string errors;
    for (int i = 0; i < 8; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        if (!errors.empty()) errors += ", ";
        errors += GlErrorName(error);
    }
    return errors;
}

class ShellHostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // A test stopped from outside (SIGTERM, SIGINT) ends then. SDL would take both signals
        // for a quit event, which a test's frames never act on: the test ran on to its waits'
        // bounds, or past the host it had ended.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        mHome = std::filesystem::temp_directory_path() /
                ("vududa-shell-" + std::to_string(::getpid()) + "-" + std::to_string(sRun++));
        std::filesystem::create_directories(mHome);
        if (const char* old = std::getenv("VUDUDA_HOME")) mOldHome = old;
        setenv("VUDUDA_HOME", mHome.c_str(), 1);
        Zazi::StdC::InitStartupPaths();
        // The repository's package, whatever folder the test runs from.
        const std::filesystem::path package = std::filesystem::path(TestSupport::SourceDir()) / "assets";
        Zazi::IO::SetResourceFolderPath(package.c_str());
        PrepareHome(mHome);
        Zazi::RivoriApp::StartupManagers::SetTracing(true);
        // The game's own window tests start in a game; the boot screens' tests start on the splash.
        Zazi::RivoriApp::GameApplication::SetOpensBootScreens(OpensBootScreens());
        // Every launch of the process reads the same pictures: each is inflated once.
        Zazi::Graphics::SetKeepsDecodedPictures(true);
        Launch();
    }
    void TearDown() override {
        // A call GL refused drew nothing, or drew with state the caller did not set up: what the
        // test read off the window may then say less than it claims. One check per test, while
        // the window's context is still current; MESA_DEBUG=1 names the call that raised each.
        if (mDelegate) {
            const std::string errors = TakeGlErrors();
            EXPECT_TRUE(errors.empty()) << "GL reported " << errors << " during the test";
        }
        mTime.Stop(mDelegate);
        delete mDelegate;
        // The sound handler outlives the application (a process runs one application): a game
        // a test left running would otherwise still count as in play for the next launch.
        Zazi::RivoriApp::AudioMessageHandler::DestroyInstance();
        Zazi::RivoriApp::StartupManagers::SetTracing(false);
        Zazi::IO::SetResourceFolderPath(nullptr);
        if (mOldHome.empty()) {
            unsetenv("VUDUDA_HOME");
        } else {
            setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        }
        Zazi::StdC::InitStartupPaths();
        std::error_code ignored;
        std::filesystem::remove_all(mHome, ignored);
    }
    // The application launched in the desktop host over the home as it stands.
    void Launch() {
        // An application that quit for real (the window's close, Ctrl+Q) has destroyed the
        // platform SDK's core for the rest of the process, as its process would end next: a later
        // launch in the same test process is a new process's, with a core (and a store) of its own.
        Zazi::Vanta::QaBase::reviveApp();
        // A side menu's screen left open when the last application ended would send this
        // application's first main menu back to a side menu it never opened.
        Zazi::RivoriApp::PaloSceneMiniMenu::TakeReturn();
        mDelegate = new Zazi::Brasq::AppDelegate(Hooks(), Options());
        ASSERT_TRUE(mDelegate->DidFinishLaunching(nullptr)) << SDL_GetError();
        mGame = Zazi::RivoriApp::GameApplication::GetGameInstance();
        ASSERT_NE(mGame, nullptr);
        if (TutorialsPast()) {
            TestSupport::MarkTutorialsPast();
            // The feature tutorials (leaderboard, battles, tournaments, bonus board) would start
            // on the first visits these tests make: the screens' tests meet their screens without
            // a tutorial (the tutorials are tested on their screens on their own).
            Zazi::RivoriApp::Scripting::FTUEManager::Get().ClearRules();
        }
        // The launch's own game builds its engine, and reads its rules, in a frame after this.
        if (FirstGameOutlastsTheWaits()) {
            JsonSettingsStore* store = JsonSettingsStore::GetInstance();
            mStandardGameMs = store->GetIntTruncating(kGameTimeKey);
            mNextGamesMs = mStandardGameMs;
            mFramesRan = false;
            ASSERT_TRUE(store->SetInt(kGameTimeKey, kUnendingGameMs));
        }
        mTime.Start(*mDelegate);
    }
    // Whether the program's own first game is given more time than any wait of the test can run:
    // for the fixtures whose frames wait on a backend while that game runs. A wait for answers
    // that come in real time lets the game's time run ahead (ScreensWindowFixture's
    // FramesWithNetworkUntil, up to eight times), and a loaded machine that held the answers for
    // a quarter of a minute let that game reach its end (two minutes of its time): its result
    // screen then took the place of the screen the test was on its way to, or its pay moved the
    // coins the test counted. The time is the first game's alone: once that game has read its
    // rules, the next games read the standard time again (or the one a test set meanwhile, even
    // before that game was built). A test that plays that first game to its end sets its own time
    // before its first frame, which the first game reads instead.
    virtual bool FirstGameOutlastsTheWaits() const { return false; }
    static constexpr const char16_t* kGameTimeKey = u"CoreMechanicsCoefficients.GameTimeInMs";
    // A day of game time: every wait for a backend ends long before (at most four times its
    // named bound in real time, eight game seconds a second).
    static constexpr int32_t kUnendingGameMs = 24 * 60 * 60 * 1000;
    // Before each frame until the first game has read its rules: a time the test set before the
    // first frame is that game's own; one set after frames have run (after a wait on the backend,
    // which a slow launch can end before that game is built) is kept for the next games, and the
    // first game still reads the day.
    void HoldTheFirstGamesTime() {
        if (mStandardGameMs < 0) return;
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        const int32_t stored = store->GetIntTruncating(kGameTimeKey);
        if (stored != kUnendingGameMs && !mFramesRan) {
            mStandardGameMs = -1;
            return;
        }
        mFramesRan = true;
        if (stored == kUnendingGameMs) return;
        mNextGamesMs = stored;
        store->SetInt(kGameTimeKey, kUnendingGameMs);
    }
    // Once the first game's engine is built, the next games read the standard time again, or the
    // one the test set meanwhile.
    void GiveBackTheStandardGameTime() {
        if (mStandardGameMs < 0 || !Play() || !Play()->GetEngine()) return;
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        if (store->GetIntTruncating(kGameTimeKey) == kUnendingGameMs) store->SetInt(kGameTimeKey, mNextGamesMs);
        mStandardGameMs = -1;
    }
    // Whether the player has been through the tutorials of the menus and of the games after the
    // first: the tests of the screens and games meet them as a player past them does; a fresh
    // home's tests (the boot screens) meet the tutorials.
    virtual bool TutorialsPast() const { return !OpensBootScreens(); }
    // The host's options: the window's size (640 x 1136 unless a test asks for another).
    virtual Zazi::Brasq::HostOptions Options() const { return {}; }
    static Zazi::Brasq::HostOptions SizedOptions(int width, int height) {
        Zazi::Brasq::HostOptions options;
        options.mWidth = width;
        options.mHeight = height;
        return options;
    }
    // Whether the launch opens the splash screen; the game's own tests start in a game.
    virtual bool OpensBootScreens() const { return false; }
    // Files a test wants in the home folder before the launch.
    virtual void PrepareHome(const std::filesystem::path&) {}
    // The game-play state of the application's machine, once it has one.
    Zazi::RivoriApp::GstGamePlayState* Play() {
        Zazi::RivoriApp::BaseGameFSM* machine = mGame->GetStateMachine();
        return machine ? dynamic_cast<Zazi::RivoriApp::GstGamePlayState*>(machine->GetState(1)) : nullptr;
    }
    // Runs the host's shutdown now (the delegate's destructor would run it otherwise).
    void Terminate() { mDelegate->Terminate(&mDelegate->GetSystem(), false); }
    // Closes the program and starts it again in the same home folder, as a player's restart.
    void Relaunch() {
        mTime.Stop(mDelegate);
        delete mDelegate;
        mDelegate = nullptr;
        Zazi::RivoriApp::AudioMessageHandler::DestroyInstance();
        Zazi::StdC::InitStartupPaths();
        Launch();
    }
    static Zazi::Brasq::HostHooks Hooks() {
        Zazi::Brasq::HostHooks hooks;
        hooks.mLaunch = &Zazi::RivoriApp::LaunchHook;
        hooks.mRegisterGameModule = &Zazi::RivoriApp::RegisterGameModule;
        hooks.mTerminate = &Zazi::RivoriApp::TerminateHook;
        return hooks;
    }
    // One frame, one fixed step of the game's time (TestSupport::SteppedTime).
    void Frame() {
        HoldTheFirstGamesTime();
        mTime.Step();
        mDelegate->GetGLView()->DrawView();
        GiveBackTheStandardGameTime();
    }
    // Before a read of the window's pixels: one frame drawn, also where the window tests' frames
    // are otherwise left undrawn (see TestSupport::WindowDrawing), unless the test holds drawing
    // on (a test that looks at every frame of a stretch holds a TestSupport::WindowDrawing over
    // it). A read therefore sees the game one step later than the frames before it left it, with
    // or without the frame-skipping library.
    void DrawForReading() {
        if (TestSupport::WindowDrawing::IsHeld()) return;
        TestSupport::WindowDrawing drawn;
        Frame();
    }
    // What a wait for the screens' animations or a game's start allows of the game's time.
    static constexpr uint64_t kSettleGameMs = 10000;
    // Frames until done() holds, at most the game's time given; whether it held.
    template <typename Condition>
    bool FramesUntil(Condition done, uint64_t gameMs) {
        for (uint64_t frames = TestSupport::SteppedTime::FramesFor(gameMs); frames > 0 && !done(); --frames) Pump(1);
        return done();
    }
    // Frames drawn with the window's events handed to the host first, as its loop does.
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) mDelegate->HandleEvent(event);
            Frame();
        }
    }
    // A left mouse button event at a window point (rows from the top, as the mouse gives them).
    void PushMouse(uint32_t type, int32_t x, int32_t y) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(mDelegate->GetWindow());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // Frames until the data-file worker's pass is over and its results are taken, so that a
    // new pass is the next step's own; fails after a bound of seconds.
    void WaitForIdleHashing() {
        ASSERT_TRUE(TestSupport::WaitUntil([&] {
            Frame();
            return !mGame->GetDataFileWorker()->IsBusy();
        }));
    }

    Zazi::Brasq::AppDelegate* mDelegate = nullptr;
    Zazi::RivoriApp::GameApplication* mGame = nullptr;
    TestSupport::SteppedTime mTime;
    std::filesystem::path mHome;
    std::string mOldHome;
    // The standard game time while the first game has yet to read its own (-1 otherwise).
    int32_t mStandardGameMs = -1;
    int32_t mNextGamesMs = -1;
    bool mFramesRan = false;
    static inline int sRun = 0;
};

// The fixture's program plays its games at the swipe control, as --swipe chooses it: the keys and
// drags move the piece itself.
template <typename Base>
class SwipeControlsFixture : public Base {
protected:
    void SetUp() override {
        Zazi::RivoriApp::GameApplication::SetFirstGameControls(Zazi::RivoriApp::GameApplication::FirstGameControls::kSwipe);
        Base::SetUp();
    }
    void TearDown() override {
        Base::TearDown();
        Zazi::RivoriApp::GameApplication::SetFirstGameControls(Zazi::RivoriApp::GameApplication::FirstGameControls::kSetting);
    }
};

} // namespace ShellTest
