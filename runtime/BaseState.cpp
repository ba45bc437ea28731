/*
 * Supplies the default answer for each step of a state's life. Each start step returns the status
 * on which the state machine calls the next one, so a derived state overrides just the steps it
 * needs.
 */
#include "runtime/BaseState.h"

namespace Zazi::GameFoundation {

int32_t BaseState::Init() { return kStatusInitialised; }

int32_t BaseState::Load() { return kStatusLoaded; }

int32_t BaseState::Start() { return kStatusStarted; }

int32_t BaseState::Enter() { return kStatusRunning; }

int32_t BaseState::Update(int32_t, int32_t) { return kStatusRunning; }

int32_t BaseState::Exit(bool) { return kStatusExited; }

int32_t BaseState::Reset() { return kStatusCreated; }

void BaseState::UserHook() {}

void BaseState::BackgroundUpdate(int32_t, int32_t) {}

void BaseState::Resume() {}

void BaseState::Draw() {}

// Init and Load are skipped, so what they prepared has to survive Exit(true).
void BaseState::Restart() {
    mStatus = Exit(true);
    mStatus = Start();
    mStatus = Enter();
}

void BaseState::ResetAndClear() {
    mStatus = Reset();
    mProgress = 0;
    mLastLoadStep = 0;
    mLoadStepCount = 0;
}

} // namespace Zazi::GameFoundation
