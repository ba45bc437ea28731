#pragma once
// The controller chain between the game-play state and the engine. The owner only ever talks to
// the outermost link; decorators wrap the next link and own it, so the whole chain (engine
// included) goes away with the outermost link.
#include "game/core/IGameActionReceiver.h"

#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class RivoriEngine;

// Something handed down the chain to the engine, which calls Apply with itself.
class IRivoriEngineTarget {
public:
    virtual ~IRivoriEngineTarget() {}
    virtual void Apply(RivoriEngine* engine) = 0;
};

class IRivoriController : public IGameActionReceiver {
public:
    ~IRivoriController() override {}

    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsValid() = 0;
    virtual void ReservedA() = 0;
    virtual void Prepare() = 0;
    virtual void ReservedB() = 0;
    virtual void ApplyTo(IRivoriEngineTarget* target) = 0;
    // Once per frame from the owner; only the outermost link reacts.
    virtual void Tick(int64_t nowMs, int64_t elapsedMs) = 0;
    // One engine step; travels down the chain.
    virtual void Update(int64_t nowMs, int64_t elapsedMs) = 0;
    virtual int32_t Unserialize(SGSystem::SGFieldGroup* node) = 0;
    virtual int32_t Serialize(SGSystem::SGFieldGroup* node) = 0;
    virtual void Finish() = 0;
    virtual bool IsGameOver() = 0;
    virtual int32_t GetPlayMode() = 0;
    virtual bool IsReady() = 0;
};

} // namespace Zazi::RivoriCore
