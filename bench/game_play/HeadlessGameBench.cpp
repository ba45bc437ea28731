// Whole timed games played headless by the computer at the one-touch control, for a fixed set
// of seeds: games per second and how much faster than real time a game runs. The computer
// searches its whole tree for every piece; the target is a game simulated at least 1,000 times
// faster than it is played, on one processor.
#include "tests/support/GameDataScope.h"

#include "game/fervo/FervoGameSession.h"
#include "game/play/HeadlessGame.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace Zazi::RivoriApp;

void BM_HeadlessGame(benchmark::State& state) {
    TestSupport::GameDataScope data;
    if (!data.IsLoaded()) {
        state.SkipWithError("the game data did not load");
        return;
    }
    Zazi::VududaDezor::FervoGameSession session;
    constexpr uint32_t kSeeds[] = {11, 22, 33, 44};
    int64_t games = 0;
    int64_t simulatedMs = 0;
    for (auto _ : state) {
        for (uint32_t seed : kSeeds) {
            SetUpHeadlessSession(session);
            HeadlessOneTouchPlayer player;
            HeadlessGameRunner runner(&session, &player);
            const HeadlessGameResult result = runner.Run(seed, 60000);
            benchmark::DoNotOptimize(result.mScore);
            simulatedMs += result.mGameTimeMs;
            ++games;
        }
    }
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
    // Simulated milliseconds per real millisecond: the speed-up over real time.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(simulatedMs) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessGame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

double CpuSecondsSoFar() {
    double seconds = 0.0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        ::getrusage(who, &usage);
        seconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return seconds;
}

// The game time a run printed: the sum of its games' "game over" times.
double PrintedGameSeconds(const char* text) {
    double seconds = 0.0;
    for (const char* line = text; line && *line;) {
        const char* end = std::strchr(line, '\n');
        const std::string whole(line, end ? static_cast<size_t>(end - line) : std::strlen(line));
        if (whole.size() > 10 && whole.compare(whole.size() - 10, 10, " game over") == 0)
            seconds += std::strtod(whole.c_str(), nullptr);
        line = end ? end + 1 : nullptr;
    }
    return seconds;
}

// The headless program's run of eight games, as `vududa --headless --games 8` plays them: in
// worker processes, one per processor this one may use (argument 0), beside the same games
// played one after the other in this process (argument 1). The figure is the row of the hot
// paths' table, game time over the CPU seconds of the process and its workers; the gap between
// the two is what playing side by side costs a CPU second (each worker's first game in a fresh
// process, and the games sharing the processors' caches).
void BM_HeadlessRun(benchmark::State& state) {
    TestSupport::GameDataScope data;
    if (!data.IsLoaded()) {
        state.SkipWithError("the game data did not load");
        return;
    }
    HeadlessRunControl control;
    control.mWorkers = static_cast<int32_t>(state.range(0));
    double gameSeconds = 0.0;
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        char* text = nullptr;
        size_t size = 0;
        std::FILE* out = ::open_memstream(&text, &size);
        if (!out) {
            state.SkipWithError("no memory stream");
            return;
        }
        const double before = CpuSecondsSoFar();
        const int code = PlayHeadlessGames(1, 8, out, nullptr, control);
        cpuSeconds += CpuSecondsSoFar() - before;
        std::fclose(out);
        gameSeconds += PrintedGameSeconds(text);
        std::free(text);
        if (code != 0) {
            state.SkipWithError("a game did not finish");
            return;
        }
    }
    state.counters["x_cpu"] = benchmark::Counter(cpuSeconds > 0.0 ? gameSeconds / cpuSeconds : 0.0);
}
// Timed on the wall clock: the workers' CPU is not this thread's.
BENCHMARK(BM_HeadlessRun)->ArgName("workers")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
