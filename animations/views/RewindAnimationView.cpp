/*
 * Times a rewind in two phases on one running clock: OnStart clears the clock and joins game time,
 * then Update plays the second sound, leaves game time and calls Finish. Hide, Release and the
 * destructor leave game time early without calling Finish themselves.
 */
#include "animations/views/RewindAnimationView.h"

#include "animations/views/ViewSounds.h"
#include "game/powerups/MatrixAnimatorDetails.h"

namespace Zazi::RivoriApp {

RewindAnimationView::RewindAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

RewindAnimationView::~RewindAnimationView() {
    if (IsRegistered()) Unregister();
}

int32_t RewindAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindFinisher; }

bool RewindAnimationView::Release() {
    Reset();
    CoBaseView::Release();
    return true;
}

bool RewindAnimationView::Hide() {
    CoBaseView::Hide();
    Reset();
    return true;
}

void RewindAnimationView::Reset() {
    if (IsRegistered()) Unregister();
}

void RewindAnimationView::OnStart() {
    mElapsedMs = 0;
    mFirstPhase = true;
    // A run started while the last one still plays restarts its timing without a second entry.
    if (IsRegistered()) return;
    Register();
    ViewSounds::Play(kEntrySound);
}

void RewindAnimationView::Update(int64_t, int32_t tickMs) {
    if (!UpdatePauseState()) return;
    mElapsedMs += tickMs;
    // The clock isn't cleared between the phases, so the end counts from the start: with ticks of
    // 100 ms the sound comes at 1000 and the end at 1600. One long tick can't do both, as this
    // phase returns.
    if (mFirstPhase) {
        if (mElapsedMs > kMainSoundAfterMs) {
            mFirstPhase = false;
            ViewSounds::Play(kMainSound);
        }
        return;
    }
    if (mElapsedMs > kEndAfterMs) {
        if (IsRegistered()) Unregister();
        Finish();
    }
}

} // namespace Zazi::RivoriApp
