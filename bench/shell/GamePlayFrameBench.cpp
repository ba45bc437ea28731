// One whole frame of game play in the launched application at 640x1136 on SDL's offscreen
// driver (Mesa's llvmpipe): the state machine with the engine advanced, the board drawn through
// the GL ES 2 driver and the frame presented; beside it the same frame with the game paused,
// where the engine stands and the board's views are unmarked.
#include "shell/BaseGameFSM.h"
#include "shell/GameApplication.h"
#include "shell/GstGamePlayState.h"
#include "host/AppDelegate.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/StartupPaths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class LaunchedGame {
public:
    LaunchedGame() {
        mHome = std::filesystem::temp_directory_path() / ("vududa-play-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mHome);
        setenv("VUDUDA_HOME", mHome.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Zazi::StdC::InitStartupPaths();
        Zazi::Brasq::HostHooks hooks;
        hooks.mLaunch = &Zazi::RivoriApp::LaunchHook;
        hooks.mRegisterGameModule = &Zazi::RivoriApp::RegisterGameModule;
        hooks.mTerminate = &Zazi::RivoriApp::TerminateHook;
        Zazi::Brasq::HostOptions options;
        options.mWidth = 640;
        options.mHeight = 1136;
        mDelegate = std::make_unique<Zazi::Brasq::AppDelegate>(hooks, options);
        if (!mDelegate->DidFinishLaunching(nullptr)) return;
        mGame = Zazi::RivoriApp::GameApplication::GetGameInstance();
        mNow = mGame->GetLastFrameTime();
        // The application goes into a game by itself; its first piece falls after the start.
        for (int i = 0; i < 2000 && !Running(); ++i) Frame();
        for (int i = 0; i < 120; ++i) Frame();
    }
    ~LaunchedGame() {
        mDelegate.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mHome, ignored);
    }
    Zazi::RivoriApp::GstGamePlayState* Play() const {
        Zazi::RivoriApp::BaseGameFSM* machine = mGame ? mGame->GetStateMachine() : nullptr;
        return machine ? dynamic_cast<Zazi::RivoriApp::GstGamePlayState*>(machine->GetState(1)) : nullptr;
    }
    bool Running() const { return Play() && Play()->IsEngineRunning(); }
    void Frame() { mGame->UpdateAt(mNow += 33); }

private:
    std::filesystem::path mHome;
    std::unique_ptr<Zazi::Brasq::AppDelegate> mDelegate;
    Zazi::RivoriApp::GameApplication* mGame = nullptr;
    uint64_t mNow = 0;
};

// Iterations are kept well inside the game's two minutes of game time.
constexpr int kFrames = 600;

void BM_GamePlayFrame(benchmark::State& state) {
    LaunchedGame game;
    if (!game.Running()) {
        state.SkipWithError("no game runs");
        return;
    }
    for (auto _ : state) game.Frame();
    if (!game.Running()) state.SkipWithError("the game ended during the measurement");
}
BENCHMARK(BM_GamePlayFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void BM_GamePlayFramePaused(benchmark::State& state) {
    LaunchedGame game;
    if (!game.Running()) {
        state.SkipWithError("no game runs");
        return;
    }
    // The pause button.
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(3, nullptr);
    for (auto _ : state) game.Frame();
}
BENCHMARK(BM_GamePlayFramePaused)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace
