/*
 * Plays a chain of trails, one after another, and completes the power-up when the last is done.
 * OnStart sends the engine a wait message, fixes the number of trails and starts the first; Step
 * then asks the current trail when the next may go. mChimeIndex and mPhase carry the state between
 * steps. The closing step sends the engine its start-timer and gravitate messages before it calls
 * Finish.
 */
#include "animations/views/ChimeAnimationView.h"

#include "animations/views/SingleChimeAnimationView.h"
#include "animations/views/ViewMessages.h"
#include "animations/views/ViewSounds.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpChime.h"

#include <algorithm>

namespace Zazi::RivoriApp {

ChimeAnimationView::ChimeAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

ChimeAnimationView::~ChimeAnimationView() {
    // The game clock must not step a view that has been destroyed.
    if (IsRegistered()) Unregister();
}

int32_t ChimeAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

bool ChimeAnimationView::Init() {
    CoBaseView::Init();
    ViewSounds::LoadBank(kSoundBank);
    return true;
}

bool ChimeAnimationView::Release() {
    CoBaseView::Release();
    // The trails are children and go with the release above; the loops below skip null entries.
    for (SingleChimeAnimationView*& trail : mTrails) trail = nullptr;
    ViewSounds::UnloadBank(kSoundBank);
    return true;
}

void ChimeAnimationView::BuildView() {
    OnBuildView();
    for (int32_t i = 0; i < kTrailCount; ++i) {
        mTrails[i] = new SingleChimeAnimationView(GetEngine(), i);
        AddChild(mTrails[i]);
    }
}

bool ChimeAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void ChimeAnimationView::OnStart() {
    AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineWait);
    if (!IsRegistered()) Register();
    mPhase = kChiming;
    mChimeIndex = 0;
    // A band index of 0 gives one trail, 3 gives three and 6 gives four. An animator of another
    // type casts to null and counts as one band.
    auto* chime = dynamic_cast<VududaDezor::PowerUpChime*>(GetAnimator());
    // One trail per paid band; the view has four, and always plays the first.
    mChimeCount = std::clamp(chime ? chime->GetBandIndex() : 1, 1, kTrailCount);
    if (mTrails[0]) mTrails[0]->Start(chime, true);
}

void ChimeAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    // Trails from mChimeCount upward were not started in this run, so they need no stop.
    for (int32_t i = 0; i < mChimeCount && i < kTrailCount; ++i) {
        if (mTrails[i]) mTrails[i]->Stop();
    }
    mChimeIndex = 0;
    mPhase = kIdle;
}

void ChimeAnimationView::OnPause() {
    for (int32_t i = 0; i < mChimeCount && i < kTrailCount; ++i) {
        if (mTrails[i]) mTrails[i]->Pause();
    }
}

void ChimeAnimationView::OnResume() {
    for (int32_t i = 0; i < mChimeCount && i < kTrailCount; ++i) {
        if (mTrails[i]) mTrails[i]->Resume();
    }
}

void ChimeAnimationView::Step(int64_t, int32_t) {
    if (!UpdatePauseState()) return;
    switch (mPhase) {
    case kChiming: {
        // The index stays below mChimeCount throughout this phase. With two trails it goes from 0
        // to 1 and starts the second, then from 1 to 2 and changes the phase instead of reading
        // on.
        SingleChimeAnimationView* current = mTrails[mChimeIndex];
        if (current && current->MayNextStart()) {
            ++mChimeIndex;
            if (mChimeIndex < mChimeCount) {
                if (mTrails[mChimeIndex])
                    mTrails[mChimeIndex]->Start(dynamic_cast<VududaDezor::PowerUpChime*>(GetAnimator()), false);
            } else {
                mPhase = kWaitingForLast;
            }
        }
        break;
    }
    case kWaitingForLast: {
        // mChimeIndex equals mChimeCount here, so the last trail sits one below it.
        SingleChimeAnimationView* last = mTrails[mChimeIndex - 1];
        if (!last || last->IsFinished()) mPhase = kDone;
        break;
    }
    case kDone:
        // Reset comes first, so the view is already idle and off the clock when the messages and
        // Finish reach other code.
        Reset();
        AnimationMessages::SendEngine(RivoriCore::kMsgActionStartTimer);
        AnimationMessages::SendEngine(VududaDezor::kMsgEffectEngineGravitate);
        Finish();
        if (IsRegistered()) Unregister();
        break;
    default: break;
    }
}

} // namespace Zazi::RivoriApp
