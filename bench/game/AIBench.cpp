// The computer player's look-ahead: one Continue(500) step, as the one-input falling state runs
// it each frame, on boards from an empty matrix to a tall, holed stack. When a search finishes
// the next iteration begins a fresh one (outside the timing). The per-step target is 0.5 ms.
// In play the selector's game copy is made over for each piece and keeps the placements it has
// found; the cold variant makes a new selector for every search, so nothing is kept.
// The placement search of one piece, the unit every expansion starts with, is measured beside:
// the grid route against the general route through the matrix's cells.
#include "tests/game/AITestEngine.h"

#include "game/core/AISearchMoveSelector.h"
#include "game/core/AIState.h"
#include "game/core/PlacementSearch.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;
using Zazi::RivoriAI::AISearchMoveSelector;
using Zazi::RivoriAI::AIState;

struct BenchBoard {
    const char* mName;
    std::vector<std::string> mLines;
};

const BenchBoard kBoards[] = {
    {"empty", {}},
    {"midgame",
     {"..........", "X.........", "XX...X....", "XXX.XX..XX", "XXXXXX.XXX", "XXXX.XXXXX"}},
    {"tall_with_holes",
     {"...X......", "..XX....X.", ".XXX.X..XX", "XXXX.XXXXX", "X.XXXXXX.X", "XXXXX.XXXX", "XX.XXXXXXX",
      "XXXXXXX.XX", "X.XXXXXXXX", "XXXXXX.XXX", "XXX.XXXXXX", "XXXXXXXX.X"}},
};

struct SearchSetup {
    std::unique_ptr<RivoriCore> mEngine;
    std::unique_ptr<AISearchMoveSelector> mSelector;
};

SearchSetup MakeSetup(const BenchBoard& board, bool withHold) {
    SearchSetup setup;
    setup.mEngine.reset(AITest::BuildEngine(10, 40, withHold));
    AITest::StartGame(*setup.mEngine, 4242);
    AITest::DrawBoard(*setup.mEngine->GetMatrix(), board.mLines);
    AITest::Spawn(*setup.mEngine, kQuadrelT);
    setup.mSelector = std::make_unique<AISearchMoveSelector>(setup.mEngine.get());
    setup.mSelector->Begin();
    return setup;
}

void BM_SearchContinue500(benchmark::State& state) {
    const BenchBoard& board = kBoards[state.range(0)];
    SearchSetup setup = MakeSetup(board, state.range(1) != 0);
    int64_t searches = 0;
    for (auto _ : state) {
        if (setup.mSelector->Continue(500)) {
            state.PauseTiming();
            setup.mSelector->Begin();
            ++searches;
            state.ResumeTiming();
        }
    }
    state.SetLabel(std::string(board.mName) + (state.range(1) ? "/hold" : ""));
    state.counters["searches"] = static_cast<double>(searches);
}
BENCHMARK(BM_SearchContinue500)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_SearchContinue500Cold(benchmark::State& state) {
    const BenchBoard& board = kBoards[state.range(0)];
    SearchSetup setup = MakeSetup(board, state.range(1) != 0);
    int64_t searches = 0;
    for (auto _ : state) {
        if (setup.mSelector->Continue(500)) {
            state.PauseTiming();
            setup.mSelector = std::make_unique<AISearchMoveSelector>(setup.mEngine.get());
            setup.mSelector->Begin();
            ++searches;
            state.ResumeTiming();
        }
    }
    state.SetLabel(std::string(board.mName) + (state.range(1) ? "/hold" : ""));
    state.counters["searches"] = static_cast<double>(searches);
}
BENCHMARK(BM_SearchContinue500Cold)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One piece's placements with whole records, through the grid (0) or the general route (1).
void BM_FindPlacements(benchmark::State& state) {
    const BenchBoard& board = kBoards[state.range(0)];
    SearchSetup setup = MakeSetup(board, false);
    PlacementSearch search(setup.mEngine->GetMatrix(), setup.mEngine->GetQuadrelManager());
    search.SetGeneralOnly(state.range(1) != 0);
    std::vector<MoveRecord> records(PlacementSearch::kMaxPlacements);
    int32_t found = 0;
    for (auto _ : state) {
        found = search.FindPlacements(records.data(), PlacementSearch::kMaxPlacements);
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(std::string(board.mName) + (state.range(1) ? "/general" : "/grid"));
    state.counters["moves"] = found;
}
BENCHMARK(BM_FindPlacements)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The copy's own call, answered from the placements it keeps after the first time.
void BM_GenerateMoves(benchmark::State& state) {
    const BenchBoard& board = kBoards[state.range(0)];
    SearchSetup setup = MakeSetup(board, false);
    AIState* game = setup.mSelector->GetState();
    int32_t moves = 0;
    for (auto _ : state) {
        moves = game->GenerateMoves(nullptr, 0);
        benchmark::DoNotOptimize(moves);
    }
    state.SetLabel(board.mName);
    state.counters["moves"] = moves;
}
BENCHMARK(BM_GenerateMoves)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
