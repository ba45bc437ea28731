/*
 * Opens a cleared row either as pairs of spinning cells from the middle outwards or as ten fading
 * cells at once. StartRow starts the middle pair and Update adds the rest as game time builds up,
 * while StartRowAtOnce leaves Update nothing to start. mStarted carries the progress, and
 * IsFinished looks at the cells only once it has reached ten. The cells exist from BuildView to
 * Release, and the starts, Reset, Pause and Resume use them without a null check.
 */
#include "animations/standard/SingleLineClearAnimationView.h"

#include "animations/standard/SingleMinoClearAnimationView.h"
#include "animations/standard/StandardViewIds.h"
#include "game/core/LineClearBursts.h"

namespace Zazi::RivoriApp {

namespace {
constexpr int32_t kPairStepMs = 30;
}

SingleLineClearAnimationView::SingleLineClearAnimationView(VududaDezor::FervoEngine* engine, int32_t index)
    : mEngine(engine), mIndex(index) {}

SingleLineClearAnimationView::~SingleLineClearAnimationView() = default;

void SingleLineClearAnimationView::BuildView() {
    OnBuildView();
    for (int32_t column = 0; column < kColumns; ++column) {
        mCells[column] = new SingleMinoClearAnimationView(mEngine, RivoriCore::LineClearBursts::CellKey(mIndex, column));
        AddChild(mCells[column]);
    }
}

bool SingleLineClearAnimationView::Release() {
    if (IsRegistered()) Unregister();
    // The child list owns the cells and deletes them.
    CoBaseViewIrr::Release();
    // The children are gone after the base release, and GetCell would otherwise hand out dangling
    // pointers.
    for (SingleMinoClearAnimationView*& cell : mCells) cell = nullptr;
    return true;
}

void SingleLineClearAnimationView::StartRow(int32_t row, int32_t level) {
    mLevel = level;
    mAccumulatorMs = 0;
    mRow = row;
    for (SingleMinoClearAnimationView* cell : mCells) cell->Reset();
    mCells[5]->StartSpin(row, 5, level);
    mCells[4]->StartSpin(row, 4, level);
    mStarted = 2;
    if (!IsRegistered()) Register();
}

void SingleLineClearAnimationView::StartRowAtOnce(int32_t row, int32_t frames) {
    mAccumulatorMs = 0;
    mRow = row;
    for (int32_t column = 0; column < kColumns; ++column) mCells[column]->StartFade(row, column, frames);
    mStarted = kColumns;
    if (!IsRegistered()) Register();
}

void SingleLineClearAnimationView::Update(int64_t, int32_t tickMs) {
    // Ticks during an engine pause are dropped, not added up, so the row does not jump ahead
    // afterwards.
    if (StandardViews::IsEnginePaused(mEngine)) return;
    mAccumulatorMs += tickMs;
    // The loop catches up after a long tick: with two cells started, 65 ms opens columns 3 and 6,
    // then 2 and 7, and carries 5 ms over. The last pair, at mStarted 8, is 0 and 9.
    while (mStarted < kColumns && mAccumulatorMs >= kPairStepMs) {
        const int32_t left = 4 - mStarted / 2;
        const int32_t right = 5 + mStarted / 2;
        mCells[left]->StartSpin(mRow, left, mLevel);
        mCells[right]->StartSpin(mRow, right, mLevel);
        mStarted += 2;
        mAccumulatorMs -= kPairStepMs;
    }
}

bool SingleLineClearAnimationView::IsFinished() {
    if (mStarted < kColumns) return false;
    for (SingleMinoClearAnimationView* cell : mCells) {
        if (!cell->IsDone()) return false;
    }
    if (IsRegistered()) Unregister();
    return true;
}

void SingleLineClearAnimationView::Reset() {
    for (SingleMinoClearAnimationView* cell : mCells) cell->Reset();
    mStarted = 0;
    mRow = -1;
    mAccumulatorMs = 0;
    if (IsRegistered()) Unregister();
}

void SingleLineClearAnimationView::Resume() {
    for (SingleMinoClearAnimationView* cell : mCells) cell->Resume();
}

void SingleLineClearAnimationView::Pause() {
    for (SingleMinoClearAnimationView* cell : mCells) cell->Pause();
}

} // namespace Zazi::RivoriApp
