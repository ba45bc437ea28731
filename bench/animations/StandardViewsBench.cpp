// A "worst game" tick of the views every game shows: four rows opening, twenty score pop-ups in
// flight, the multiplier announcing, time up counting, the top-out lines and the last hurrah
// sweeping a full matrix, all at once; CPU time and heap allocations per 30 ms tick. Its peer is
// the same views built and idle, which is what every other tick of a game costs them.
#include "animations/standard/LastHurrahAnimationView.h"
#include "animations/standard/LineClearAnimationView.h"
#include "animations/standard/MultiplierAnimationView.h"
#include "animations/standard/ScoringAnimationView.h"
#include "animations/standard/TimeUpAnimationView.h"
#include "animations/standard/TopOutAnimationView.h"
#include "app/RuntimeFeatureSet.h"
#include "board/Layout.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/play/FervoEngineBuilder.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/GeneralAllocator.h"
#include "support/BoardMeshFixture.h"
#include "support/GameDataScope.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

namespace Core = Zazi::RivoriCore;
using namespace Zazi::RivoriApp;

// A running total, so callers take it before and after the work and subtract. With no default heap
// both readings are 0, and the allocation counter then shows 0 instead of failing.
uint64_t HeapMallocs() {
    Zazi::Allocator::GeneralAllocator* heap = Zazi::Allocator::GetDefaultHeap();
    return heap ? heap->GetMallocCount() : 0;
}

// Everything a board needs, and the six views built and shown.
struct WorstGame {
    // Order matters here: the message servers and the clock come up first, then the screen and the
    // layout, then the engine, and the views last because Make hands each one the engine pointer.
    WorstGame() {
        Core::EngineMessaging::CreateServer();
        Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        // Puts the clock at 0, where mNowMs also starts, so the first Tick moves it to 30 with a
        // matching step of 30.
        Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(0, 1);
        mKit.PrepareScreen(0);
        // The ten columns agree with the column loop in StartAll; change both together.
        Layout::SetMatrixColumns(10);
        mSession.SetGameMode(0);
        Zazi::VududaDezor::FervoEngineBuilder builder;
        mEngine.reset(builder.Build(&mSession));
        mLines = Make<LineClearAnimationView>();
        mScoring = Make<ScoringAnimationView>();
        mMultiplier = Make<MultiplierAnimationView>();
        mTimeUp = Make<TimeUpAnimationView>();
        mTopOut = Make<TopOutAnimationView>();
        mLastHurrah = Make<LastHurrahAnimationView>();
    }
    ~WorstGame() {
        // The casts give the list one element type, since the six pointers have different classes.
        // Each view is taken down in the reverse of Make: Hide undoes Show, Deactivate undoes
        // Activate, Release undoes Init.
        for (BasePowerUpAnimationView* view : {static_cast<BasePowerUpAnimationView*>(mLines.get()),
                                               static_cast<BasePowerUpAnimationView*>(mScoring.get()),
                                               static_cast<BasePowerUpAnimationView*>(mMultiplier.get()),
                                               static_cast<BasePowerUpAnimationView*>(mTimeUp.get()),
                                               static_cast<BasePowerUpAnimationView*>(mTopOut.get()),
                                               static_cast<BasePowerUpAnimationView*>(mLastHurrah.get())}) {
            view->Hide();
            view->Deactivate();
            view->Release();
        }
        // The views go before the engine whose raw pointer they were given, and the clock and
        // message servers go last, in the reverse order of their creation.
        mLines.reset();
        mScoring.reset();
        mMultiplier.reset();
        mTimeUp.reset();
        mTopOut.reset();
        mLastHurrah.reset();
        mEngine.reset();
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        Core::EngineMessaging::DestroyServer();
    }
    // Needs mEngine already built. The view comes back initialised, active and shown, which is the
    // state the idle benchmark measures and the one StartAll begins from.
    template <typename View>
    std::unique_ptr<View> Make() {
        auto view = std::make_unique<View>(mEngine.get(), nullptr);
        view->Init();
        view->Activate();
        view->Show();
        return view;
    }
    // Every view at work at once.
    void StartAll() {
        Core::GroupMatrix* matrix = mEngine->GetMatrix();
        // Each iteration refills the matrix from empty, so what the last one left there does not
        // carry over.
        matrix->Clear();
        for (int32_t row = 0; row < 40; ++row) {
            for (int32_t column = 0; column < 10; ++column) {
                // Fills 40 rows of 10, 400 cells in all, skipping a cell when no mino comes back.
                // The colour repeats every seven rows: rows 0 and 7 both get 0, row 6 gets 6.
                if (Core::Mino* mino = matrix->CreateAt(Core::Mino::kKindNormal, column, row)) mino->mColour = row % 7;
            }
        }
        Core::LineClearInfo rows;
        for (int32_t row = 0; row < 4; ++row) rows.AddClearedRow(row);
        Core::EngineMessaging::Send(Core::kMsgGameEngineLineClear, &rows);
        // Takes every pop-up slot the view declares, each with its own score: 1000, 1001 and so
        // on.
        for (int32_t i = 0; i < ScoringAnimationView::kPopUps; ++i) mScoring->AddPopup(1000 + i, 200.0f, 300.0f, true);
        Core::EngineMessaging::Send(Core::kMsgScoreEvent);
        Core::EngineMessaging::Send(Core::kMsgEndSequenceBegins);
        Core::EngineMessaging::Send(Core::kMsgTopOutRowsFollow);
        Core::EngineMessaging::Send(Core::kMsgEndSequenceNoTimeLeft);
    }
    // Ends the running sequences by message but leaves mNowMs alone, so time keeps rising from one
    // iteration to the next.
    void Reset() { Core::EngineMessaging::Send(Core::kMsgEndSequenceClearBlockers); }
    void Tick() {
        // The clock gets both the absolute time and the step, which must agree. No view is called
        // directly; whatever a view does in a tick is reached through this Update.
        mNowMs += 30;
        Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNowMs, 30);
    }

    // The data, the mesh kit and the session are full members, so they exist before the
    // constructor body runs and outlive everything its destructor resets.
    TestSupport::GameDataScope mData;
    TestSupport::BoardMeshScope mKit;
    Zazi::VududaDezor::FervoGameSession mSession;
    // Built from the address of mSession, so the session has to stay declared above it.
    std::unique_ptr<Zazi::VududaDezor::FervoEngine> mEngine;
    std::unique_ptr<LineClearAnimationView> mLines;
    std::unique_ptr<ScoringAnimationView> mScoring;
    std::unique_ptr<MultiplierAnimationView> mMultiplier;
    std::unique_ptr<TimeUpAnimationView> mTimeUp;
    std::unique_ptr<TopOutAnimationView> mTopOut;
    std::unique_ptr<LastHurrahAnimationView> mLastHurrah;
    int64_t mNowMs = 0;
};

// The first eight ticks of every view at work: each iteration starts them all, ticks, resets.
void BM_StandardViewsWorstGameTick(benchmark::State& state) {
    WorstGame game;
    constexpr int kTicks = 8;
    uint64_t allocs = 0;
    for (auto _ : state) {
        // Starting the views is kept off the clock, and the heap count is read after it, so its
        // allocations are left out too.
        state.PauseTiming();
        game.StartAll();
        const uint64_t before = HeapMallocs();
        state.ResumeTiming();
        for (int i = 0; i < kTicks; ++i) game.Tick();
        state.PauseTiming();
        // Read before Reset, so that the clean-up's allocations do not count as the ticks'.
        allocs += HeapMallocs() - before;
        game.Reset();
        state.ResumeTiming();
    }
    const double ticks = static_cast<double>(state.iterations()) * kTicks;
    // The rate divides the ticks by the measured time and the inversion turns that into time per
    // tick: 1000 iterations are 8000 ticks, and over 0.4 s they give 0.00005 s, or 50 us.
    state.counters["us_per_tick"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_tick"] = benchmark::Counter(static_cast<double>(allocs) / ticks);
}
// The time column covers a whole iteration of eight ticks; compare us_per_tick with the idle
// benchmark, not this column.
BENCHMARK(BM_StandardViewsWorstGameTick)->Unit(benchmark::kMicrosecond);

// The peer: the same views built, nothing to show.
void BM_StandardViewsIdleTick(benchmark::State& state) {
    WorstGame game;
    // Taken once the views are built, so their construction is not counted.
    const uint64_t before = HeapMallocs();
    // One iteration is one tick here, so the iteration count serves as the tick count below.
    for (auto _ : state) game.Tick();
    state.counters["us_per_tick"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_tick"] =
        benchmark::Counter(static_cast<double>(HeapMallocs() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StandardViewsIdleTick)->Unit(benchmark::kMicrosecond);

} // namespace
