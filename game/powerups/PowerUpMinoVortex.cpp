/*
 * Picks cells to fill, places invisible minos there and later makes them visible, driven by calls
 * from the view. Activate caches the matrix the other methods depend on. Each placement searches
 * the board afresh and appends its cell to mPlacedCells, which the reveal methods then use to find
 * the minos again. The Trevalle variant shares the search and the placing but is handed its colour
 * by the caller.
 */
#include "game/powerups/PowerUpMinoVortex.h"

#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/core/RivoriCore.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "runtime/Trace.h"

namespace Zazi::VududaDezor {

namespace {

constexpr int32_t kGarbageMinoKind = 1;
// Two colours in a row never match; the draws cannot realistically fail this often, but a
// generator stuck on one value must not hang the game.
constexpr int32_t kMaxColourDraws = 64;

// Only the seed is read from the core's generator, so colour draws here do not advance the game's
// own sequence. Without an engine the seed is 0.
uint32_t InitialSeedOf(IEffectEngine* engine) { return engine ? engine->GetCore()->GetRand().GetInitialSeed() : 0u; }

} // namespace

PowerUpMinoVortex::PowerUpMinoVortex(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details), mRandom(InitialSeedOf(engine)) {}

void PowerUpMinoVortex::Activate() {
    MatrixAnimatorBase::Activate();
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    mMatrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    RequestAnimationView();
}

void PowerUpMinoVortex::Finish() {
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineEliminate);
    Stop();
}

int32_t PowerUpMinoVortex::FindFillRow(bool fromBottom) const {
    if (!mMatrix) return -1;
    const int32_t width = mMatrix->GetWidth();
    const int32_t highest = mMatrix->GetHighestFilledRow();
    int32_t result = highest + 1;
    // A row as empty as a whole row is not a hole to fill.
    int32_t best = width;
    auto consider = [&](int32_t row) {
        int32_t holes = 0;
        for (int32_t column = 0; column < width; ++column) holes += mMatrix->IsCellFree(column, row) ? 1 : 0;
        // Full rows have no holes and are passed over. The strict comparison keeps the first of
        // equal rows: with 3, 1 and 1 holes in rows 0 to 2, a scan from the bottom picks row 1,
        // one from the top row 2.
        if (holes > 0 && holes < best) {
            result = row;
            best = holes;
        }
    };
    if (fromBottom) {
        for (int32_t row = 0; row <= highest; ++row) consider(row);
    } else {
        for (int32_t row = highest; row >= 0; --row) consider(row);
    }
    return result;
}

RivoriCore::CellPosition PowerUpMinoVortex::FindFillCell() const {
    RivoriCore::CellPosition cell;
    if (!mMatrix) return cell;
    const ParamReader params(*this);
    const bool fromLeft = params.Bool(u"fillFromLeft", true);
    const int32_t row = FindFillRow(params.Bool(u"fillFromBottom", true));
    // A stack that reaches the top leaves no row above it to fill.
    if (!mMatrix->IsRowInside(row)) return cell;
    const int32_t width = mMatrix->GetWidth();
    for (int32_t i = 0; i < width; ++i) {
        const int32_t column = fromLeft ? i : width - 1 - i;
        if (mMatrix->IsCellFree(column, row)) return RivoriCore::CellPosition{column, row};
    }
    return cell;
}

int32_t PowerUpMinoVortex::DrawFillColour() {
    int32_t colour = mRandom.Range(kFirstFillColour, kLastFillColour);
    for (int32_t draws = 1; colour == mLastColor && draws < kMaxColourDraws; ++draws)
        colour = mRandom.Range(kFirstFillColour, kLastFillColour);
    // Matters only when every draw repeated the last colour: 3 becomes 4 and 6 wraps to 0, so the
    // result still differs and stays in range.
    if (colour == mLastColor) colour = colour == kLastFillColour ? kFirstFillColour : colour + 1;
    mLastColor = colour;
    return colour;
}

bool PowerUpMinoVortex::PlaceHidden(const RivoriCore::CellPosition& cell, int32_t colour) {
    if (!mMatrix || !mMatrix->IsInside(cell.mColumn, cell.mRow)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0, "PowerUpMinoVortex: no hole left to fill");
        return false;
    }
    RivoriCore::Mino* mino = mMatrix->CreateInGroup(kGarbageMinoKind, cell.mColumn, cell.mRow, Zazi::RivoriCore::kNoGroup);
    if (!mino) return false;
    mino->mColour = colour;
    mino->mVisible = false;
    mPlacedCells.push_back(cell);
    return true;
}

PowerUpMinoVortex::FillMino PowerUpMinoVortex::PlaceFillMino() {
    FillMino fill;
    fill.mCell = FindFillCell();
    fill.mColour = DrawFillColour();
    // A failed placement is reported by resetting the cell. The colour was drawn by then and still
    // counts as the previous one.
    if (!PlaceHidden(fill.mCell, fill.mColour)) fill.mCell = RivoriCore::CellPosition{};
    return fill;
}

void PowerUpMinoVortex::RevealFillMinos() {
    // Cells are remembered, not mino pointers, so a cell emptied since its placing is simply
    // skipped.
    for (const RivoriCore::CellPosition& cell : mPlacedCells) {
        if (RivoriCore::Mino* mino = mMatrix ? mMatrix->GetMino(cell.mColumn, cell.mRow) : nullptr)
            mino->mVisible = true;
    }
    mPlacedCells.clear();
}

PowerUpPellin::PowerUpPellin(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : PowerUpMinoVortex(id, engine, details) {}

PowerUpTrevalleVortex::PowerUpTrevalleVortex(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : PowerUpMinoVortex(id, engine, details) {}

// Without place the matrix stays untouched, so a later call with place finds the same cell as long
// as the board and parameters have not changed. The colour passed in does not become mLastColor.
// This overload hides the base's PlaceFillMino() for callers using this type.
PowerUpTrevalleVortex::FillMino PowerUpTrevalleVortex::PlaceFillMino(bool place, int32_t colour) {
    FillMino fill;
    fill.mCell = FindFillCell();
    if (!place) {
        fill.mColour = DrawFillColour();
        return fill;
    }
    fill.mColour = colour;
    if (!PlaceHidden(fill.mCell, colour)) fill.mCell = RivoriCore::CellPosition{};
    return fill;
}

void PowerUpTrevalleVortex::RevealFillMinoAt(int32_t colour, int32_t index) {
    const bool listed = index >= 0 && static_cast<size_t>(index) < mPlacedCells.size();
    RivoriCore::Mino* mino = nullptr;
    if (listed && mMatrix) mino = mMatrix->GetMino(mPlacedCells[index].mColumn, mPlacedCells[index].mRow);
    if (!mino) {
        mPlacedCells.clear();
        return;
    }
    // The list keeps its length on a reveal, so indices follow the order of placing: with three
    // cells placed, 0 to 2 reveal their minos and 3 empties the list.
    mino->mColour = colour;
    mino->mVisible = true;
}

} // namespace Zazi::VududaDezor
