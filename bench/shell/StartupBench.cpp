// The application module in the desktop host on SDL's offscreen driver: the cold start to the
// first presented frame, the cold start to the first frame that shows the game's board (with the
// time each launch step ended, from the start of the launch), and the frame update with the
// start-up managers in place.
#include "BenchHost.h"
#include "shell/DataFileWorker.h"
#include "shell/GameApplication.h"
#include "audio/AudioMessageHandler.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GeneralAllocator.h"
#include "runtime/LaunchSteps.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

namespace {

using BenchHost::FreshHome;

void BM_ColdStartToFirstPresentedFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FreshHome home;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto delegate = std::make_unique<Zazi::Brasq::AppDelegate>(BenchHost::GameHooks(), Zazi::Brasq::HostOptions{});
        if (!delegate->DidFinishLaunching(nullptr)) {
            BenchHost::Fail(state, "the host did not launch");
            break;
        }
        delegate->GetGLView()->DrawView();
        const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        state.PauseTiming();
        delegate.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdStartToFirstPresentedFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// From the launch to the first presented frame that shows the board: the window, the managers,
// the board's views (the atlases decoded on workers meanwhile) and the frames between. Each
// counter is the milliseconds from the start of the launch to the end of that step (mean of
// the iterations); the plain first frame above is its peer, the part of the launch every
// start pays.
void BM_ColdStartToFirstBoardFrame(benchmark::State& state) {
    namespace Steps = Zazi::StdC;
    struct Counted {
        const char* mCounter;
        const char* mStep;
    };
    static const Counted kCounted[] = {
        {"ms_window", "window made"},          {"ms_graphics", "graphics and resources ready"},
        {"ms_scenes", "scene manager ready"},  {"ms_first_frame", "first frame presented"},
        {"ms_board_scene", "board scene built"}, {"ms_board_views", "board views loaded"},
        {"ms_board_shown", Steps::kLaunchStepBoardShown},
    };
    double sums[std::size(kCounted)] = {};
    int64_t launches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshHome home;
        Steps::ResetLaunchSteps();
        state.ResumeTiming();
        const double start = Steps::LaunchClockNowMs();
        auto delegate = std::make_unique<Zazi::Brasq::AppDelegate>(BenchHost::GameHooks(), Zazi::Brasq::HostOptions{});
        if (!delegate->DidFinishLaunching(nullptr)) {
            BenchHost::Fail(state, "the host did not launch");
            break;
        }
        for (int frame = 0; frame < 500 && Steps::GetLaunchStepTime(Steps::kLaunchStepBoardShown) < 0.0; ++frame)
            delegate->GetGLView()->DrawView();
        const double shown = Steps::GetLaunchStepTime(Steps::kLaunchStepBoardShown);
        if (shown < 0.0) {
            BenchHost::Fail(state, "the board did not show");
            break;
        }
        state.SetIterationTime((shown - start) / 1000.0);
        for (size_t i = 0; i < std::size(kCounted); ++i) sums[i] += Steps::GetLaunchStepTime(kCounted[i].mStep) - start;
        ++launches;
        state.PauseTiming();
        delegate.reset();
        Zazi::RivoriApp::AudioMessageHandler::DestroyInstance();
        state.ResumeTiming();
    }
    for (size_t i = 0; i < std::size(kCounted) && launches > 0; ++i)
        state.counters[kCounted[i].mCounter] = sums[i] / static_cast<double>(launches);
}
BENCHMARK(BM_ColdStartToFirstBoardFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The frame update alone (fixed step, game time, director, present, message queues), and the
// global allocations it makes per frame once the first frames have run.
void BM_FrameUpdate(benchmark::State& state) {
    FreshHome home;
    auto delegate = std::make_unique<Zazi::Brasq::AppDelegate>(BenchHost::GameHooks(), Zazi::Brasq::HostOptions{});
    if (!delegate->DidFinishLaunching(nullptr)) {
        BenchHost::Fail(state, "the host did not launch");
        return;
    }
    Zazi::RivoriApp::GameApplication* game = Zazi::RivoriApp::GameApplication::GetGameInstance();
    uint64_t now = game->GetLastFrameTime();
    // The first frames record the start-up's hashing pass; the count starts after them.
    while (game->GetDataFileWorker() && game->GetDataFileWorker()->IsBusy()) game->UpdateAt(now += 33);
    for (int i = 0; i < 60; ++i) game->UpdateAt(now += 33);
    Zazi::Allocator::GeneralAllocator* heap = Zazi::Allocator::GetDefaultHeap();
    const uint64_t before = heap ? heap->GetMallocCount() : 0;
    for (auto _ : state) benchmark::DoNotOptimize(game->UpdateAt(now += 33));
    const uint64_t after = heap ? heap->GetMallocCount() : 0;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(after - before) / static_cast<double>(state.iterations()));
    delegate.reset();
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
