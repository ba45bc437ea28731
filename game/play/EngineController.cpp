/*
 * Forwards each call to the engine and, when there is none, answers false or 0 or does nothing, so
 * callers need no check of their own.
 */
#include "game/play/EngineController.h"

#include "game/core/RivoriCore.h"

#include <algorithm>
#include <limits>

namespace Zazi::RivoriApp {

// Defined here because the header only forward-declares the engine, and delete needs the complete
// type to run its destructor.
EngineController::~EngineController() { delete mEngine; }

bool EngineController::IsActionAllowed(uint32_t id) { return mEngine && mEngine->IsActionAllowed(id); }

int32_t EngineController::HandleAction(uint32_t id, void* payload) {
    return mEngine ? mEngine->HandleAction(id, payload) : 0;
}

void EngineController::ApplyTo(RivoriCore::IRivoriEngineTarget* target) {
    if (mEngine && target) mEngine->ApplyTo(target);
}

void EngineController::Update(int64_t nowMs, int64_t elapsedMs) {
    if (!mEngine) return;
    // The engine steps in 32-bit milliseconds; a frame that long is a stall, not play.
    const int64_t clamped = std::clamp<int64_t>(elapsedMs, 0, std::numeric_limits<int32_t>::max());
    // The clamp makes the narrowing cast lossless: an elapsed time of -5 reaches the engine as 0.
    mEngine->Update(nowMs, static_cast<int32_t>(clamped));
}

// A result of 1 says only that there was an engine to read the node, whereas Serialize passes on
// the engine's own success.
int32_t EngineController::Unserialize(SGSystem::SGFieldGroup* node) {
    if (!mEngine) return 0;
    mEngine->Unserialize(node);
    return 1;
}

int32_t EngineController::Serialize(SGSystem::SGFieldGroup* node) {
    return mEngine && mEngine->Serialize(node) ? 1 : 0;
}

bool EngineController::IsGameOver() { return mEngine && mEngine->IsGameOver(); }

int32_t EngineController::GetPlayMode() { return mEngine ? mEngine->GetPlayMode() : 0; }

bool EngineController::IsReady() { return mEngine && mEngine->IsReady(); }

} // namespace Zazi::RivoriApp
