// One whole frame of game play in the launched application at 640x1136 on SDL's offscreen
// driver (Mesa's llvmpipe): the state machine with the engine advanced, the board drawn through
// the GL ES 2 driver and the frame presented; beside it the same frame with the game paused,
// where the engine stands and the board's views are unmarked.
#include "BenchHost.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class LaunchedGame {
public:
    LaunchedGame() {
        Zazi::Brasq::HostOptions options;
        options.mWidth = 640;
        options.mHeight = 1136;
        mDelegate = std::make_unique<Zazi::Brasq::AppDelegate>(BenchHost::GameHooks(), options);
        if (!mDelegate->DidFinishLaunching(nullptr)) return;
        mGame = Zazi::RivoriApp::GameApplication::GetGameInstance();
        mNow = mGame->GetLastFrameTime();
        // The application goes into a game by itself; its first piece falls after the start.
        for (int i = 0; i < 2000 && !Running(); ++i) Frame();
        for (int i = 0; i < 120; ++i) Frame();
    }
    Zazi::RivoriApp::GstGamePlayState* Play() const { return BenchHost::PlayState(mGame); }
    bool Running() const { return Play() && Play()->IsEngineRunning(); }
    void Frame() { mGame->UpdateAt(mNow += 33); }

private:
    BenchHost::FreshHome mHome;
    std::unique_ptr<Zazi::Brasq::AppDelegate> mDelegate;
    Zazi::RivoriApp::GameApplication* mGame = nullptr;
    uint64_t mNow = 0;
};

// Iterations are kept well inside the game's two minutes of game time.
constexpr int kGamePlayFrames = 600;

void BM_GamePlayFrame(benchmark::State& state) {
    LaunchedGame game;
    if (!game.Running()) {
        BenchHost::Fail(state, "no game runs");
        return;
    }
    for (auto _ : state) game.Frame();
    if (!game.Running()) BenchHost::Fail(state, "the game ended during the measurement");
}
BENCHMARK(BM_GamePlayFrame)->Iterations(kGamePlayFrames)->Unit(benchmark::kMillisecond);

void BM_GamePlayFramePaused(benchmark::State& state) {
    LaunchedGame game;
    if (!game.Running()) {
        BenchHost::Fail(state, "no game runs");
        return;
    }
    // The pause button.
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(3, nullptr);
    for (auto _ : state) game.Frame();
}
BENCHMARK(BM_GamePlayFramePaused)->Iterations(kGamePlayFrames)->Unit(benchmark::kMillisecond);

} // namespace
