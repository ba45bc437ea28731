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

} // namespace
