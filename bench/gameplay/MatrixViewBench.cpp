// The matrix view's drawing pass over a full board (every drawn cell holding a mino), on the
// tests' recording driver: the still board, which costs one comparison per cell, beside the same
// board rewritten whole every frame, as after an event that moves many cells.
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/MinoRenderResources.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/play/FervoEngineBuilder.h"
#include "gameplay/MatrixViewManager.h"
#include "gameplay/views/CoMatrixView.h"
#include "support/BoardMeshFixture.h"
#include "support/GameDataScope.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Zazi::RivoriApp;

// Builds a live view over a filled board for one benchmark and takes it down again. The message
// server and the singletons it sets up are process-wide, so each benchmark makes its own FullBoard
// and lets it go at the end of the function.
class FullBoard {
public:
    // The data and board scopes and the session are members, so they already exist when this body
    // runs. The engine is built from the session, the manager from the engine, and the view from
    // both.
    FullBoard() {
        Zazi::RivoriCore::EngineMessaging::CreateServer();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(640, 1136);
        Layout::SetMatrixColumns(10);
        MeshManager* meshes = MeshManager::GetInstance();
        meshes->SetLayer(CoMatrixView::kFaceLayer, kBlendAlpha, 0, true, true);
        meshes->SetLayer(CoMatrixView::kGlowLayer, kBlendAdditive, 0, true, true);
        MinoRenderResources::GetInstance()->Init();
        mSession.SetGameMode(0);
        Zazi::VududaDezor::FervoEngineBuilder builder;
        mEngine.reset(builder.Build(&mSession));
        mManager = std::make_unique<MatrixViewManager>(mEngine.get());
        mManager->Activate();
        mView = std::make_unique<CoMatrixView>(mEngine.get(), mManager.get(), true);
        mView->Init();
        meshes->Prepare();
        mView->Activate();
        mView->Open();
        mView->RunOpenedHooks();
        // The 22 drawn rows, all full.
        for (int32_t row = 0; row < 22; ++row) {
            for (int32_t column = 0; column < 10; ++column) {
                // Colours run in diagonals, so side-by-side cells differ: row 3, column 5 gives 8
                // % 7 = 1, and column 6 gives 2. A null result leaves that cell without a colour
                // set here.
                if (auto* mino = mEngine->GetMatrix()->CreateAt(Zazi::RivoriCore::Mino::kKindNormal, column, row))
                    mino->mColour = (row + column) % 7;
            }
        }
        // Draws the filled board once, so the writes of this first pass fall before a benchmark
        // reads its starting count.
        mView->Tick(0, 33);
    }
    // The view, manager and engine are reset by hand, users before what they were given, because
    // members would otherwise be destroyed only after this body had taken down the singletons and
    // the message server.
    ~FullBoard() {
        mView->Release();
        mView.reset();
        mManager.reset();
        mEngine.reset();
        MinoRenderResources::DestroyInstance();
        Zazi::RivoriCore::EngineMessaging::DestroyServer();
        RuntimeFeatureSet::DestroyInstance();
    }
    CoMatrixView& View() { return *mView; }

private:
    // Declaration order matters: these two scopes are constructed first and destroyed last, and
    // the session outlives the engine built on it.
    TestSupport::GameDataScope mData;
    TestSupport::BoardMeshScope mBoard;
    Zazi::VududaDezor::FervoGameSession mSession;
    std::unique_ptr<Zazi::VududaDezor::FervoEngine> mEngine;
    std::unique_ptr<MatrixViewManager> mManager;
    std::unique_ptr<CoMatrixView> mView;
};

void BM_MatrixViewStillFullBoard(benchmark::State& state) {
    FullBoard board;
    const uint64_t before = board.View().GetSlotWriteCount();
    for (auto _ : state) board.View().Tick(0, 33);
    // An average over the timed frames alone: 2,200 writes in 10 iterations would read 220.
    state.counters["writes_per_frame"] = benchmark::Counter(
        static_cast<double>(board.View().GetSlotWriteCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MatrixViewStillFullBoard);

void BM_MatrixViewFullBoardRewritten(benchmark::State& state) {
    FullBoard board;
    const uint64_t before = board.View().GetSlotWriteCount();
    for (auto _ : state) {
        // A mino destroyed by an effect: every cell is drawn again.
        board.View().HandleMessage(Zazi::RivoriCore::kMsgMatrixChanged, nullptr);
        // The message and the pass that follows are both inside the timed loop, so the figure
        // covers the two together.
        board.View().Tick(0, 33);
    }
    state.counters["writes_per_frame"] = benchmark::Counter(
        static_cast<double>(board.View().GetSlotWriteCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MatrixViewFullBoardRewritten);

} // namespace
