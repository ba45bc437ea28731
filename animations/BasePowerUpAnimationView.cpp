/*
 * Ties a board animation to the effect it is drawing. A request message delivers an animator; if
 * Accepts matches it, Start stores it and calls the OnStart hook, NotifyAnimator passes steps
 * back, and Finish drops it and reports the end. mStarted and mAnimator together decide whether an
 * effect is held, and the parameter getters return their defaults when none is. Requests arrive
 * through Subscribe, so a view has to be activated before its effect starts.
 */
#include "animations/BasePowerUpAnimationView.h"

#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

constexpr uint32_t kEngineIds[] = {VududaDezor::kMsgEffectRequestView, RivoriCore::kMsgEndSequenceClearBlockers,
                                   RivoriCore::kMsgActionFinishingPlayMode};

} // namespace

BasePowerUpAnimationView::BasePowerUpAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : mEngine(engine), mMatrixViewManager(manager) {}

BasePowerUpAnimationView::~BasePowerUpAnimationView() { Subscribe(false); }

void BasePowerUpAnimationView::Subscribe(bool on) {
    // Repeated calls change nothing, which lets the destructor unsubscribe a view whether or not
    // Deactivate ran before.
    if (on == mSubscribed) return;
    // The engine server lives only while a game runs; a view outliving it has nothing to leave.
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) {
        for (uint32_t id : kEngineIds) {
            if (on) {
                engine->AddHandler(this, id, false, 0);
            } else {
                engine->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
            }
        }
    }
    if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer()) {
        if (on) {
            game->AddHandler(this, kGameMsgPauseRequest, false, 0);
        } else {
            game->RemoveHandler(this, kGameMsgPauseRequest, Messaging::Server::kAnyPriority);
        }
    }
    mSubscribed = on;
}

bool BasePowerUpAnimationView::Activate() {
    CoBaseView::Activate();
    Subscribe(true);
    return true;
}

bool BasePowerUpAnimationView::Deactivate() {
    CoBaseView::Deactivate();
    Subscribe(false);
    return true;
}

// An accepted request returns true and one meant for another view returns false, both without
// reaching the base class; the other ids are passed on to it.
bool BasePowerUpAnimationView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case VududaDezor::kMsgEffectRequestView: {
        auto* animator = static_cast<VududaDezor::MatrixAnimatorBase*>(data);
        if (!animator || !Accepts(animator)) return false;
        Start(animator);
        return true;
    }
    case RivoriCore::kMsgEndSequenceClearBlockers: Reset(); break;
    case RivoriCore::kMsgActionFinishingPlayMode:
        // The kind is the payload's first byte, or 0 without a payload. It is just recorded:
        // UpdatePauseState asks the engine's play mode instead.
        mPauseKind = data ? *static_cast<const uint8_t*>(data) : 0;
        break;
    case kGameMsgPauseRequest: mPauseKind = 1; break;
    default: break;
    }
    return CoBaseView::HandleMessage(id, data);
}

void BasePowerUpAnimationView::NotifyAnimator(int32_t value) {
    if (HoldsAnimator()) mAnimator->OnViewStep(value);
}

void BasePowerUpAnimationView::Finish() {
    // A second call does nothing, so the animator hears of one end per Start even if a behaviour
    // and the view both report it.
    if (!HoldsAnimator()) return;
    // Forgotten before the hook runs: the hook may start the next run of this very view.
    VududaDezor::MatrixAnimatorBase* animator = mAnimator;
    mStarted = false;
    mAnimator = nullptr;
    animator->Finish();
}

// Compares the play mode with mHalted to catch the edges: playing, finishing, finishing, playing
// gives true, OnPause and false, false, OnResume and true. Each hook runs before the flag changes,
// so IsHalted still tells the old state inside it. A null engine counts as not halted.
bool BasePowerUpAnimationView::UpdatePauseState() {
    const bool halted = mEngine && mEngine->GetPlayMode() == RivoriCore::kPlayModeFinishing;
    if (halted) {
        if (!mHalted) {
            OnPause();
            mHalted = true;
        }
        return false;
    }
    if (mHalted) {
        OnResume();
        mHalted = false;
    }
    return true;
}

void BasePowerUpAnimationView::Start(VududaDezor::MatrixAnimatorBase* animator) {
    mAnimator = animator;
    mStarted = true;
    // The animator is in place before the hook, so OnStart can already read the effect's
    // parameters.
    OnStart();
}

// Type numbers repeat across kinds (0 is both a power-up and a finisher), so the kind has to match
// too.
bool BasePowerUpAnimationView::Accepts(VududaDezor::MatrixAnimatorBase* animator) {
    return animator && animator->GetKind() == GetCategory() && animator->GetTypeId() == GetTypeId();
}

int32_t BasePowerUpAnimationView::GetIntParam(const char16_t* key, int32_t defaultValue) const {
    return HoldsAnimator() ? mAnimator->GetIntParam(key, defaultValue) : defaultValue;
}

double BasePowerUpAnimationView::GetDoubleParam(const char16_t* key, double defaultValue) const {
    return HoldsAnimator() ? mAnimator->GetDoubleParam(key, defaultValue) : defaultValue;
}

bool BasePowerUpAnimationView::GetBoolParam(const char16_t* key, bool defaultValue) const {
    return HoldsAnimator() ? mAnimator->GetBoolParam(key, defaultValue) : defaultValue;
}

kelvstl::string16 BasePowerUpAnimationView::GetStringParam(const char16_t* key, const char16_t* defaultValue) const {
    if (HoldsAnimator()) return mAnimator->GetStringParam(key, defaultValue);
    return kelvstl::string16(defaultValue ? defaultValue : u"");
}

// Colours outside 0 to 5 and 48, negative ones included, get the red texture, so the result is
// never null.
const char* BasePowerUpAnimationView::GetMinoTextureName(int32_t colour) {
    switch (colour) {
    case 0: return "MinoYellowSingle.tga";
    case 1: return "MinoLightBlueSingle.tga";
    case 2: return "MinoPurpleSingle.tga";
    case 3: return "MinoOrangeSingle.tga";
    case 4: return "MinoDarkBlueSingle.tga";
    case 5: return "MinoGreenSingle.tga";
    case 48: return "MinoPinkSingle.tga";
    default: return "MinoRedSingle.tga";
    }
}

} // namespace Zazi::RivoriApp
