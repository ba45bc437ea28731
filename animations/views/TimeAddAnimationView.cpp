/*
 * Adds the power-up's seconds in time with a flashing timer display. OnStart picks the number of
 * steps and registers the view; Update flips the flash, adds a second at each switch to on, and
 * calls Finish when the steps are done and the shortest run has passed.
 */
#include "animations/views/TimeAddAnimationView.h"

#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/PowerUpTimeAdd.h"

namespace Zazi::RivoriApp {

namespace {

// The message carries the address of this function's own copy of the flag, which is valid only
// until the call returns.
void SendTimeAddTimerFlag(uint32_t id, uint8_t flag) { AnimationMessages::SendEngine(id, &flag); }

} // namespace

TimeAddAnimationView::TimeAddAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager, int32_t typeId)
    : BasePowerUpAnimationView(engine, manager), mTypeId(typeId) {}

TimeAddAnimationView::~TimeAddAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t TimeAddAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

bool TimeAddAnimationView::Accepts(VududaDezor::MatrixAnimatorBase* animator) {
    if (!animator || animator->GetKind() != GetCategory()) return false;
    const int32_t type = animator->GetTypeId();
    // A view made for type 18 refuses type 1 and the reverse; one made for any other type accepts
    // nothing.
    return (type == kTypeId || type == kLongTypeId) && type == mTypeId;
}

bool TimeAddAnimationView::Init() {
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    return true;
}

bool TimeAddAnimationView::Release() {
    Reset();
    CoBaseView::Release();
    ViewSounds::UnloadBank(kSoundBank);
    return true;
}

bool TimeAddAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void TimeAddAnimationView::Reset() {
    if (IsRegistered()) Unregister();
}

void TimeAddAnimationView::OnStart() {
    if (!IsRegistered()) Register();
    VududaDezor::MatrixAnimatorBase* animator = GetAnimator();
    mSteps = animator && animator->GetTypeId() == kLongTypeId ? kLongSteps : kSteps;
    mFlashOn = 0;
    mStepsAdded = 0;
    SendTimeAddTimerFlag(RivoriCore::kMsgTimerShowTime, 0);
    SendTimeAddTimerFlag(RivoriCore::kMsgTimerShowFillGlow, 0);
    ViewSounds::Play(kSound);
}

void TimeAddAnimationView::Update(int64_t, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    mElapsedMs += tickMs;
    mFlashMs += tickMs;
    // Greater than, not equal, gives the extra second: with mSteps 5 the run ends after the sixth.
    if (mStepsAdded > mSteps) {
        if (mElapsedMs >= kShortestRunMs) {
            SendTimeAddTimerFlag(RivoriCore::kMsgTimerShowFillGlow, 0);
            // The power-up starts the timer again and lets the engine go on.
            Finish();
            if (IsRegistered()) Unregister();
        }
        return;
    }
    if (mFlashMs < kFlashMs) return;
    // Subtracting keeps the remainder: four ticks of 16 ms make 64, and 4 ms count towards the
    // next flip. At most one flip happens per tick.
    mFlashMs -= kFlashMs;
    mFlashOn = mFlashOn ? 0 : 1;
    if (mFlashOn) {
        if (auto* timeAdd = dynamic_cast<VududaDezor::PowerUpTimeAdd*>(GetAnimator())) timeAdd->AddSecond();
        ++mStepsAdded;
    }
    SendTimeAddTimerFlag(RivoriCore::kMsgTimerShowTime, mFlashOn);
}

} // namespace Zazi::RivoriApp
