/*
 * Queues cleared rows and plays each through the child view with the same index. Messages fill the
 * queue through AddRow and join game time; Update starts waiting rows, counts finished ones and
 * ends the run one step after all are done. The counters keep mStarted <= mRowCount <= kMaxRows,
 * and both go back to zero together at the end of a run or in Reset.
 */
#include "animations/standard/LineClearAnimationView.h"

#include "animations/standard/SingleLineClearAnimationView.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/RivoriScore.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {



// Listen adds and removes handlers from this one list, so the two stay matched. A new id also
// needs its case in HandleMessage.
constexpr uint32_t kLineClearIds[] = {RivoriCore::kMsgGameEngineLineClear, RivoriCore::kMsgGameOverRowCleared, RivoriCore::kMsgTopOutRowCleared,
                                      RivoriCore::kMsgActionSlowTimeOn, RivoriCore::kMsgActionSlowTimeOff};

} // namespace

LineClearAnimationView::LineClearAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

LineClearAnimationView::~LineClearAnimationView() { Listen(false); }

void LineClearAnimationView::BuildView() {
    OnBuildView();
    for (int32_t i = 0; i < kMaxRows; ++i) {
        mRowViews[i] = new SingleLineClearAnimationView(GetEngine(), i);
        // The array only borrows the children: Release sets the pointers to null after the base
        // class has released, and deletes nothing itself.
        AddChild(mRowViews[i]);
    }
}

bool LineClearAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    return true;
}

bool LineClearAnimationView::Release() {
    Listen(false);
    if (IsRegistered()) Unregister();
    BasePowerUpAnimationView::Release();
    for (SingleLineClearAnimationView*& row : mRowViews) row = nullptr;
    return true;
}

void LineClearAnimationView::Listen(bool on) {
    if (on == mListening) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) return;
    for (uint32_t id : kLineClearIds) {
        if (on)
            server->AddHandler(this, id, false, 0);
        else
            server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    mListening = on;
}

bool LineClearAnimationView::Show() {
    BasePowerUpAnimationView::Show();
    Listen(true);
    return true;
}

bool LineClearAnimationView::Hide() {
    BasePowerUpAnimationView::Hide();
    Listen(false);
    return true;
}

void LineClearAnimationView::RemoveRowNow(int32_t row) {
    RivoriCore::GroupMatrix* matrix = GetEngine() ? GetEngine()->GetMatrix() : nullptr;
    if (!matrix || !matrix->IsRowInside(row)) return;
    for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
        if (!matrix->GetMino(column, row)) continue;
        // The pair is column first, then row. It lives on the stack, so it is valid only while
        // Send runs.
        int32_t cell[2] = {column, row};
        RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionRemoveCell, cell);
    }
}

void LineClearAnimationView::JoinGameTime() {
    if (!IsRegistered()) Register();
    // A row that arrives between the step that found everything finished and the step that would
    // end the run keeps the run going.
    mDone = false;
}

void LineClearAnimationView::AddRow(int32_t row, int32_t frames) {
    if (row >= kVisibleRows) {
        RemoveRowNow(row);
        return;
    }
    // A run holds the visible matrix's rows; should more arrive before it ends, the extra ones
    // go at once rather than past the row list or waiting for a row child that never frees.
    if (mRowCount >= kMaxRows) {
        RemoveRowNow(row);
        return;
    }
    mRows[mRowCount] = row;
    mRowFrames[mRowCount] = frames;
    ++mRowCount;
    // A row of the end of the game starts at once, unless rows queued before it still wait.
    if (frames > 0 && mStarted == mRowCount - 1) StartQueuedRow(mStarted++);
}

void LineClearAnimationView::StartQueuedRow(int32_t index) {
    if (mRowFrames[index] > 0) {
        mRowViews[index]->StartRowAtOnce(mRows[index], mRowFrames[index]);
        return;
    }
    int32_t level = kFastForwardLevel;
    if (!mFastForward) {
        // The level is read when the row starts, not when it was queued. Without an engine or a
        // score the child gets -1.
        const RivoriCore::RivoriScore* score = GetEngine() ? GetEngine()->GetScore() : nullptr;
        level = score ? score->GetCascadeLevel() : -1;
    }
    mRowViews[index]->StartRow(mRows[index], level);
}

bool LineClearAnimationView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case RivoriCore::kMsgGameEngineLineClear:
        if (const auto* record = static_cast<const RivoriCore::LineClearInfo*>(data)) {
            for (int32_t i = 0; i < record->GetClearedRowCount(); ++i) AddRow(record->GetClearedRow(i), 0);
        }
        // Joined even if no row was queued, for instance when all of them lay above the visible
        // rows. Update then finds 0 finished of 0, and the run still ends and calls Finish.
        JoinGameTime();
        break;
    case RivoriCore::kMsgGameOverRowCleared:
        AddRow(RivoriCore::GetPayloadInt(data), kGameOverFrames);
        JoinGameTime();
        break;
    case RivoriCore::kMsgTopOutRowCleared:
        AddRow(RivoriCore::GetPayloadInt(data), kTopOutFrames);
        JoinGameTime();
        break;
    case RivoriCore::kMsgActionSlowTimeOn: mFastForward = true; break;
    case RivoriCore::kMsgActionSlowTimeOff: mFastForward = false; break;
    default: break;
    }
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

void LineClearAnimationView::Update(int64_t, int32_t) {
    if (!UpdatePauseState()) return;
    if (mDone) {
        mDone = false;
        if (IsRegistered()) Unregister();
        // Cleared before the message goes out, so that a line clear announced while it is handled
        // would meet an empty queue.
        mRowCount = mStarted = mFinished = 0;
        RivoriCore::EngineMessaging::Send(VududaDezor::kMsgEffectEngineGravitate, nullptr);
        BasePowerUpAnimationView::Finish();
        return;
    }
    // Counted afresh on each step. For four rows queued at once, the first step sees 0 of 4 and
    // starts them all; a later step sees 4 of 4 and sets mDone; the step after that ends the run.
    mFinished = 0;
    for (int32_t i = 0; i < mStarted; ++i) {
        if (mRowViews[i]->IsFinished()) ++mFinished;
    }
    if (mFinished == mRowCount) mDone = true;
    while (mRowCount >= 1 && mStarted < mRowCount) {
        StartQueuedRow(mStarted++);
        mDone = false;
    }
}

void LineClearAnimationView::Reset() {
    // Children from mStarted on have nothing to undo in this run, so only the started ones are
    // reset.
    for (int32_t i = 0; i < mStarted && i < kMaxRows; ++i) mRowViews[i]->Reset();
    mRowCount = mStarted = mFinished = 0;
    mDone = false;
    if (IsRegistered()) Unregister();
}

void LineClearAnimationView::OnPause() {
    for (SingleLineClearAnimationView* row : mRowViews) {
        // The pointers are null before BuildView and after Release.
        if (row) row->Pause();
    }
}

void LineClearAnimationView::OnResume() {
    for (SingleLineClearAnimationView* row : mRowViews) {
        if (row) row->Resume();
    }
}

} // namespace Zazi::RivoriApp
