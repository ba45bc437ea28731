/*
 * Extends the animated matrix with a fallback for effect requests and with tinting of the line
 * bars, bursts and shine. While active it listens on the engine's message server: a line clear is
 * turned into a request for the line bars, and an effect request goes to the headless driver only
 * if neither a started view nor a started layer already plays that animator. The tint hooks
 * compare the tint with the last colour applied and touch the fragments or emitters only on a
 * change.
 */
#include "gameplay/views/CoFervoAnimatedMatrixView.h"

#include "animations/BasePowerUpAnimationView.h"
#include "animations/CoPowerUpAnimationView.h"
#include "animations/ParticlesSystem.h"
#include "board/MeshManager.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/HeadlessViewDriver.h"
#include "screens/hud/BasePowerUpPaloAnimationView.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

CoFervoAnimatedMatrixView::CoFervoAnimatedMatrixView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager,
                                                     bool swipe)
    : CoAnimatedMatrixView(engine, manager, swipe) {}

CoFervoAnimatedMatrixView::~CoFervoAnimatedMatrixView() {
    // The handlers go first, so that no request can arrive once the driver is deleted.
    Listen(false);
    delete mEffects;
}

void CoFervoAnimatedMatrixView::Listen(bool on) {
    // Deactivate, Release and the destructor all switch listening off, so repeated calls must do
    // nothing. Without a server the flag stays as it was, and a later call can still do the work.
    if (on == mListening) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) return;
    if (on) {
        server->AddHandler(this, RivoriCore::kMsgGameEngineLineClear, false, 0);
        server->AddHandler(this, VududaDezor::kMsgEffectRequestView, false, kUntakenRequestPriority);
    } else {
        server->RemoveHandler(this, RivoriCore::kMsgGameEngineLineClear, Messaging::Server::kAnyPriority);
        server->RemoveHandler(this, VududaDezor::kMsgEffectRequestView, Messaging::Server::kAnyPriority);
    }
    mListening = on;
}

bool CoFervoAnimatedMatrixView::Activate() {
    CoAnimatedMatrixView::Activate();
    Listen(true);
    // The driver outlives Deactivate and is reused by the next Activate; only Release and the
    // destructor delete it.
    if (!mEffects && GetEngine() && RivoriCore::EngineMessaging::HasServer()) {
        mEffects = new VududaDezor::HeadlessViewDriver(GetEngine()->GetAnimatorManager(), true);
        // Requests reach the driver only through this view, once the container's views let them
        // pass: two players of one effect would end it twice.
        if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer()) {
            server->RemoveHandler(mEffects, VududaDezor::kMsgEffectRequestView, Messaging::Server::kAnyPriority);
        }
    }
    return true;
}

bool CoFervoAnimatedMatrixView::Deactivate() {
    Listen(false);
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
        // The animator's address identifies the request. A view that holds the same animator but
        // has not started does not count as playing it.
        if (view && view->IsStarted() && view->GetAnimator() == animator) return true;
    }
    // The effect layers of the UI engine take their requests as the views do.
    for (size_t i = 0; i < animations->GetLayerCount(); ++i) {
        const BasePowerUpPaloAnimationView* layer = animations->GetLayer(i);
        if (layer->IsStarted() && static_cast<const void*>(layer->GetAnimator()) == animator) return true;
    }
    return false;
}

bool CoFervoAnimatedMatrixView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case VududaDezor::kMsgEffectRequestView:
        if (!data || IsTakenByView(data) || !mEffects) return false;
        // Counted just before the hand-over, so requests that a view has taken or that find no
        // driver are left out.
        ++mDriverRequests;
        return mEffects->HandleMessage(id, data);
    case RivoriCore::kMsgGameEngineLineClear:
        // The line-clear view takes the rows away; the bars over them are this view's.
        if (data) RivoriCore::EngineMessaging::Send(RivoriCore::kMsgLineFlashRows, data);
        return true;
    default: return CoAnimatedMatrixView::HandleMessage(id, data);
    }
}

void CoFervoAnimatedMatrixView::OnLineFlash(int32_t line) {
    // The tint is packed as ARGB and handed over as red, green, blue, alpha: 0x80FF4000 becomes
    // 255, 64, 0, 128. The cleared rows' bars are consecutive fragments, hence the line added to
    // the first handle.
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
    // As with the bars, remembered only after the last row, so that each row's emitter gets the
    // new tint.
    if (line + 1 >= GetClearedRowCount()) mLastParticleColor = mTint;
}

void CoFervoAnimatedMatrixView::OnShineFlash() {
    if (mTint != mLastShineColor && MeshManager::HasInstance() && GetShineFragment() >= 0) {
        MeshManager::GetInstance()->SetFragmentColor(GetShineFragment(), static_cast<int32_t>(mTint >> 16 & 0xFF),
                                                     static_cast<int32_t>(mTint >> 8 & 0xFF),
                                                     static_cast<int32_t>(mTint & 0xFF), static_cast<int32_t>(mTint >> 24));
    }
    // There is just one shine fragment, so the colour can be remembered at once.
    mLastShineColor = mTint;
}

} // namespace Zazi::RivoriApp
