#include "gameplay/views/CoFervoAnimatedMatrixView.h"

#include "animations/CoPowerUpAnimationView.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/HeadlessViewDriver.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

using namespace RivoriCore;

constexpr uint32_t kAnimatedIds[] = {kMsgGameEngineLineClear, kMsgTopOutRowsFollow, kMsgRowsCleared,
                                     kMsgEndSequenceNoTimeLeft};

} // namespace

CoFervoAnimatedMatrixView::CoFervoAnimatedMatrixView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager,
                                                     bool swipe)
    : CoMatrixView(engine, manager, swipe) {}

CoFervoAnimatedMatrixView::~CoFervoAnimatedMatrixView() {
    Listen(false);
    delete mEffects;
}

void CoFervoAnimatedMatrixView::Listen(bool on) {
    if (on == mListening) return;
    Messaging::Server* server = EngineMessaging::GetServer();
    if (!server) return;
    for (uint32_t id : kAnimatedIds) {
        if (on) {
            server->AddHandler(this, id, false, 0);
        } else {
            server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
        }
    }
    mListening = on;
}

bool CoFervoAnimatedMatrixView::ClaimedByBoardAnimations(void* animations, VududaDezor::MatrixAnimatorBase* animator) {
    return animations && static_cast<CoPowerUpAnimationView*>(animations)->TakesRequest(animator);
}

void CoFervoAnimatedMatrixView::OnBuildView() {
    mAnimations = new CoPowerUpAnimationView(GetEngine(), GetMatrixViewManager());
    AddChild(mAnimations);
}

bool CoFervoAnimatedMatrixView::Activate() {
    CoMatrixView::Activate();
    Listen(true);
    if (!mEffects && GetEngine() && EngineMessaging::HasServer()) {
        mEffects = new VududaDezor::HeadlessViewDriver(GetEngine()->GetAnimatorManager(), true);
        // The effects whose views are built play on the board; the driver plays the others.
        mEffects->SetViewClaim(&ClaimedByBoardAnimations, mAnimations);
    }
    return true;
}

bool CoFervoAnimatedMatrixView::Deactivate() {
    Listen(false);
    if (IsRegistered()) Unregister();
    mRowsToClear.clear();
    mSweepDueMs = -1;
    return CoMatrixView::Deactivate();
}

bool CoFervoAnimatedMatrixView::Release() {
    Listen(false);
    mAnimations = nullptr;
    delete mEffects;
    mEffects = nullptr;
    return CoMatrixView::Release();
}

bool CoFervoAnimatedMatrixView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgGameEngineLineClear:
        if (const auto* record = static_cast<const LineClearInfo*>(data)) {
            for (int32_t i = 0; i < record->GetClearedRowCount(); ++i) mRowsToClear.push_back(record->GetClearedRow(i));
        }
        mRowsDueMs = mElapsedMs + kLineClearMs;
        if (!IsRegistered()) Register();
        return true;
    case kMsgTopOutRowsFollow: mTopOutPending = true; return true;
    case kMsgRowsCleared:
        // Only the top-out's rows wait for the view; ordinary clears come again as a line clear.
        if (mTopOutPending) {
            mTopOutPending = false;
            if (const auto* record = static_cast<const LineClearInfo*>(data)) {
                for (int32_t i = 0; i < record->GetClearedRowCount(); ++i) mRowsToClear.push_back(record->GetClearedRow(i));
            }
            mRowsDueMs = mElapsedMs + kLineClearMs;
            if (!IsRegistered()) Register();
        }
        return CoMatrixView::HandleMessage(id, data);
    case kMsgEndSequenceNoTimeLeft:
        mSweepDueMs = mElapsedMs + kEndSweepMs;
        if (!IsRegistered()) Register();
        return true;
    default: return CoMatrixView::HandleMessage(id, data);
    }
}

void CoFervoAnimatedMatrixView::Update(int64_t, int32_t tickMs) {
    mElapsedMs += tickMs;
    if (!mRowsToClear.empty() && mRowsDueMs <= mElapsedMs) {
        std::vector<int32_t> rows;
        rows.swap(mRowsToClear);
        for (int32_t row : rows) EngineMessaging::Send(kMsgActionRemoveRow, &row);
        EngineMessaging::Send(VududaDezor::kMsgEffectEngineGravitate, nullptr);
        MarkAllStale();
    }
    if (mSweepDueMs >= 0 && mSweepDueMs <= mElapsedMs) {
        mSweepDueMs = -1;
        Sweep();
    }
    if (mRowsToClear.empty() && mSweepDueMs < 0 && IsRegistered()) Unregister();
}

void CoFervoAnimatedMatrixView::Sweep() {
    if (GroupMatrix* matrix = GetEngine() ? GetEngine()->GetMatrix() : nullptr) {
        for (int32_t row = 0; row < matrix->GetHeight(); ++row) {
            for (int32_t column = matrix->GetWidth() - 1; column >= 0; --column) {
                if (Mino* mino = matrix->GetMino(column, row)) matrix->Detach(mino, column, row);
            }
        }
    }
    MarkAllStale();
    EngineMessaging::Send(kMsgActionStartTimer, nullptr);
    EngineMessaging::Send(VududaDezor::kMsgEffectEngineGravitate, nullptr);
}

} // namespace Zazi::RivoriApp
