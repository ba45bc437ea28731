#include "game/powerups/FinisherPopcorn.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/core/RivoriRand.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Zazi::VududaDezor {

namespace {

using RivoriCore::Mino;

// The matrix view first jumps to show the raised board, then scrolls back to the usual top.
constexpr intptr_t kShowRowsAfterRaise = 23;
constexpr intptr_t kUsualTopRow = 19;

int32_t Share(float fraction, int32_t budget) {
    // Single precision, as the waves were tuned with.
    return static_cast<int32_t>(std::floor(fraction * static_cast<float>(budget)));
}

} // namespace

FinisherPopcorn::FinisherPopcorn(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details),
      mKernelCells(kelvstl::allocator<Cell>("Powerups/FinisherPopcorn")),
      mStepCells(kelvstl::allocator<Cell>("Powerups/FinisherPopcorn")),
      mKernelMinos(kelvstl::allocator<Mino*>("Powerups/FinisherPopcorn")),
      mPopping(kelvstl::allocator<Mino*>("Powerups/FinisherPopcorn")) {}

FinisherPopcorn::~FinisherPopcorn() {
    if (mSubscribed) {
        // The game server may already be gone at shutdown; its subscriptions went with it.
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
            server->RemoveHandler(this, RivoriCore::kGameMsgPopcornFinisherRequest);
        mSubscribed = false;
    }
}

FervoMatrix* FinisherPopcorn::GetMatrix() const { return mEngine ? mEngine->GetFervoMatrix() : nullptr; }

int32_t FinisherPopcorn::GetBudget(int32_t minoCount) {
    if (minoCount <= 10) return 18;
    if (minoCount <= 30) return 24;
    if (minoCount <= 60) return 32;
    if (minoCount <= 120) return 44;
    return 56;
}

int32_t FinisherPopcorn::GetWaveSize(int32_t step, int32_t budget) {
    switch (step) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return Share(0.12f, budget);
    case 4: return Share(0.19f, budget);
    case 5: return Share(0.37f, budget);
    case 6: return Share(0.3f, budget);
    case 7: return 1;
    default: return 0;
    }
}

void FinisherPopcorn::Activate() {
    // Nothing handles the request here; the subscription is kept as the game expects it.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        mSubscribed = server->AddHandler(this, RivoriCore::kGameMsgPopcornFinisherRequest);
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RivoriCore::EngineMessaging::Send(kMsgEffectLendModifier, static_cast<IMatrixModifier*>(this));

    if (FervoMatrix* matrix = GetMatrix()) {
        int32_t count = 0;
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
            for (int32_t row = 0; row < matrix->GetHeight(); ++row) {
                if (matrix->GetMino(column, row)) ++count;
            }
        }
        mBudget = GetBudget(count);
        for (int32_t layer = 0; layer < kKernelRows; ++layer) {
            matrix->ShiftUp(1, 0);
            for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
                if (Mino* kernel = matrix->CreateInGroup(Mino::kKindGarbage, column, 0, Zazi::RivoriCore::kNoGroup))
                    kernel->mColour = kKernelColour;
            }
        }
    } else {
        mBudget = GetBudget(0);
    }
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgMatrixViewShowRows,
                                      RivoriCore::MakePayloadWord(kShowRowsAfterRaise));
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgMatrixViewRow19, RivoriCore::MakePayloadWord(kUsualTopRow));

    RequestAnimationView();
    MatrixAnimatorBase::Activate();
    Register();
}

void FinisherPopcorn::CollectKernels() {
    mKernelCells.clear();
    mKernelMinos.clear();
    mKernelsLeft = 0;
    FervoMatrix* matrix = GetMatrix();
    if (!matrix) return;
    const int32_t top = std::min(kHighestPopRow, matrix->GetHeight() - 1);
    for (int32_t row = 0; row <= top; ++row) {
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
            Mino* mino = matrix->GetMino(column, row);
            if (!mino || mino->mColour != kKernelColour) continue;
            mKernelCells.push_back(Cell{column, row});
            mKernelMinos.push_back(mino);
        }
    }
    mKernelsLeft = static_cast<int32_t>(mKernelCells.size());
}

FinisherPopcorn::CellList FinisherPopcorn::PopStep() {
    CollectKernels();
    mStepCells.clear();
    // Every pop the view did not report happens now, before the next wave is chosen. Each round
    // takes one entry off the list, so this ends.
    while (!mPopping.empty()) Pop(-1, -1);

    const int32_t step = mStep++;
    const int32_t wanted = std::min(GetWaveSize(step, mBudget), mKernelsLeft);
    FervoMatrix* matrix = GetMatrix();
    for (int32_t choice = 0; choice < wanted && matrix && !mKernelCells.empty(); ++choice) {
        // The choice depends only on the board, so a replay picks the same kernels.
        RivoriCore::RivoriRand random(static_cast<uint32_t>(matrix->GetBoardSignature()));
        random.Next();
        const int32_t index = random.Range(0, static_cast<int32_t>(mKernelCells.size()) - 1);
        const Cell cell = mKernelCells[static_cast<size_t>(index)];
        mKernelCells.erase(mKernelCells.begin() + index);
        mStepCells.insert(mStepCells.begin(), cell);
        --mKernelsLeft;
        if (Mino* kernel = matrix->GetMino(cell.mColumn, cell.mRow)) {
            kernel->mVisible = false;
            mPopping.push_back(kernel);
        }
    }
    return mStepCells;
}

void FinisherPopcorn::Forget(const Mino* mino) {
    mPopping.erase(std::remove(mPopping.begin(), mPopping.end(), mino), mPopping.end());
    mKernelMinos.erase(std::remove(mKernelMinos.begin(), mKernelMinos.end(), mino), mKernelMinos.end());
}

void FinisherPopcorn::PushColumnUp(FervoMatrix* matrix, int32_t column, int32_t row) {
    if (!matrix->IsColumnInside(column) || !matrix->IsRowInside(row)) return;
    const int32_t top = matrix->GetHeight() - 1;
    if (Mino* dropped = matrix->GetMino(column, top)) {
        Forget(dropped);
        matrix->DestroyAt(column, top);
    }
    for (int32_t from = top - 1; from >= row; --from) {
        Mino* mino = matrix->GetMino(column, from);
        if (!mino) continue;
        // The cell above was emptied by the round before: moving never overwrites a mino.
        matrix->SetCell(nullptr, column, from);
        matrix->SetCell(mino, column, from + 1);
    }
}

void FinisherPopcorn::FillWithPopcorn(FervoMatrix* matrix, int32_t column, int32_t row) {
    // A cell outside the matrix never counts as empty.
    if (!matrix->IsInside(column, row) || matrix->GetMino(column, row)) return;
    if (Mino* popcorn = matrix->CreateInGroup(Mino::kKindGarbage, column, row, Zazi::RivoriCore::kNoGroup))
        popcorn->mColour = kPopcornColour;
    CollectKernels();
}

void FinisherPopcorn::Pop(int32_t column, int32_t row) {
    FervoMatrix* matrix = GetMatrix();
    if (column == -1 && row == -1) {
        if (mPopping.empty()) return;
        Mino* kernel = mPopping.front();
        mPopping.erase(mPopping.begin());
        if (!matrix) return;
        // Looked up by address only: the list never holds a mino the matrix has destroyed.
        const RivoriCore::CellPosition at = matrix->FindMino(kernel);
        if (at.mColumn < 0 || at.mRow < 0) return;
        kernel->mVisible = true;
        column = at.mColumn;
        row = at.mRow;
    } else {
        if (!matrix) return;
        if (Mino* kernel = matrix->GetMino(column, row)) {
            const auto found = std::find(mPopping.begin(), mPopping.end(), kernel);
            if (found != mPopping.end()) {
                mPopping.erase(found);
                // A popped kernel is shown again, as one popped by PopStep is; left hidden it
                // would hold its cell invisibly for the rest of the game.
                kernel->mVisible = true;
            }
        }
        if (!matrix->IsColumnInside(column) || row < 0 || row > kHighestPopRow) return;
    }

    for (const int32_t side : {column - 1, column + 1}) {
        if (!matrix->IsColumnInside(side)) continue;
        PushColumnUp(matrix, side, row);
        FillWithPopcorn(matrix, side, row);
    }
    PushColumnUp(matrix, column, row + 1);
    FillWithPopcorn(matrix, column, row + 1);
}

void FinisherPopcorn::Finish() {
    // A chosen kernel whose pop never came would otherwise stay invisible on the board.
    if (FervoMatrix* matrix = GetMatrix()) {
        for (Mino* kernel : mPopping) {
            const RivoriCore::CellPosition at = matrix->FindMino(kernel);
            if (at.mColumn >= 0) kernel->mVisible = true;
        }
    }
    mPopping.clear();
    RivoriCore::EngineMessaging::Send(kMsgEffectTakeModifier);
    Stop();
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineEliminate);
}

MinoOffset FinisherPopcorn::GetMinoOffset(int column, int row) {
    (void)column;
    (void)row;
    return MinoOffset();
}

} // namespace Zazi::VududaDezor
