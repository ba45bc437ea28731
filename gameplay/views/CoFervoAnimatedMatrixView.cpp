#include "gameplay/views/CoFervoAnimatedMatrixView.h"

#include "animations/BasePowerUpAnimationView.h"
#include "animations/CoPowerUpAnimationView.h"
#include "animations/ParticlesSystem.h"
#include "board/MeshManager.h"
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
    : CoAnimatedMatrixView(engine, manager, swipe) {}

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
    if (on) {
        server->AddHandler(this, VududaDezor::kMsgEffectRequestView, false, kUntakenRequestPriority);
    } else {
        server->RemoveHandler(this, VududaDezor::kMsgEffectRequestView, Messaging::Server::kAnyPriority);
    }
    mListening = on;
}

bool CoFervoAnimatedMatrixView::Activate() {
    CoAnimatedMatrixView::Activate();
    Listen(true);
    if (!mEffects && GetEngine() && EngineMessaging::HasServer()) {
        mEffects = new VududaDezor::HeadlessViewDriver(GetEngine()->GetAnimatorManager(), true);
        // Requests reach the driver only through this view, once the container's views let them
        // pass: two players of one effect would end it twice.
        if (Messaging::Server* server = EngineMessaging::GetServer()) {
            server->RemoveHandler(mEffects, VududaDezor::kMsgEffectRequestView, Messaging::Server::kAnyPriority);
        }
    }
    return true;
}

bool CoFervoAnimatedMatrixView::Deactivate() {
    Listen(false);
    if (IsRegistered()) Unregister();
    mRowsToClear.clear();
    mSweepDueMs = -1;
    return CoAnimatedMatrixView::Deactivate();
}

bool CoFervoAnimatedMatrixView::Release() {
    Listen(false);
    delete mEffects;
    mEffects = nullptr;
    return CoAnimatedMatrixView::Release();
}

bool CoFervoAnimatedMatrixView::IsTakenByView(const void* animator) const {
    const CoPowerUpAnimationView* animations = GetAnimations();
    if (!animations) return false;
    for (CoBaseView* child : animations->GetChildren()) {
        const auto* view = dynamic_cast<const BasePowerUpAnimationView*>(child);
        if (view && view->IsStarted() && view->GetAnimator() == animator) return true;
    }
    return false;
}

bool CoFervoAnimatedMatrixView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case VududaDezor::kMsgEffectRequestView:
        if (!data || IsTakenByView(data) || !mEffects) return false;
        ++mDriverRequests;
        return mEffects->HandleMessage(id, data);
    case kMsgGameEngineLineClear:
        if (const auto* record = static_cast<const LineClearInfo*>(data)) {
            for (int32_t i = 0; i < record->GetClearedRowCount(); ++i) mRowsToClear.push_back(record->GetClearedRow(i));
            // The line-clear view that would flash the rows is a stand-in: the bars are asked for here.
            EngineMessaging::Send(kMsgLineFlashRows, const_cast<LineClearInfo*>(record));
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
        return CoAnimatedMatrixView::HandleMessage(id, data);
    case kMsgEndSequenceNoTimeLeft:
        mSweepDueMs = mElapsedMs + kEndSweepMs;
        if (!IsRegistered()) Register();
        return true;
    default: return CoAnimatedMatrixView::HandleMessage(id, data);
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

void CoFervoAnimatedMatrixView::OnLineFlash(int32_t line) {
    if (mTint != mLastLineColor && MeshManager::HasInstance() && GetLineFragment() >= 0) {
        MeshManager::GetInstance()->SetFragmentColor(GetLineFragment() + line, static_cast<int32_t>(mTint >> 16 & 0xFF),
                                                     static_cast<int32_t>(mTint >> 8 & 0xFF),
                                                     static_cast<int32_t>(mTint & 0xFF), static_cast<int32_t>(mTint >> 24));
    }
    if (line + 1 >= GetClearedRowCount()) mLastLineColor = mTint;
}

void CoFervoAnimatedMatrixView::OnLineBurst(int32_t line) {
    if (mTint != mLastParticleColor) {
        if (ParticlesSystemAttractRepulse* emitter = GetLineEmitter(line)) emitter->setColors(mTint, mTint);
    }
    if (line + 1 >= GetClearedRowCount()) mLastParticleColor = mTint;
}

void CoFervoAnimatedMatrixView::OnShineFlash() {
    if (mTint != mLastShineColor && MeshManager::HasInstance() && GetShineFragment() >= 0) {
        MeshManager::GetInstance()->SetFragmentColor(GetShineFragment(), static_cast<int32_t>(mTint >> 16 & 0xFF),
                                                     static_cast<int32_t>(mTint >> 8 & 0xFF),
                                                     static_cast<int32_t>(mTint & 0xFF), static_cast<int32_t>(mTint >> 24));
    }
    mLastShineColor = mTint;
}

} // namespace Zazi::RivoriApp
