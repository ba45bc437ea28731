/*
 * Passes actions, updates, saved state and status queries to one engine, and answers the remaining
 * interface calls here with empty bodies.
 */
#pragma once
// The innermost link of the controller chain: it owns the engine and maps the chain's
// operations onto it.
#include "game/core/CoreObject.h"
#include "game/core/IRivoriController.h"

namespace Zazi::RivoriCore {
class RivoriEngine;
}

namespace Zazi::RivoriApp {

class EngineController : public RivoriCore::IRivoriController, public RivoriCore::CoreObject {
public:
    // Takes ownership of the engine.
    explicit EngineController(RivoriCore::RivoriEngine* engine) : mEngine(engine) {}
    ~EngineController() override;
    // Copying is ruled out because two controllers holding the same pointer would both delete the
    // engine.
    EngineController(const EngineController&) = delete;
    EngineController& operator=(const EngineController&) = delete;

    bool IsActionAllowed(uint32_t id) override;
    int32_t HandleAction(uint32_t id, void* payload) override;
    void Start() override {}
    void Stop() override {}
    // True even without an engine; IsReady is the query that depends on one.
    bool IsValid() override { return true; }
    void ReservedA() override {}
    void Prepare() override {}
    void ReservedB() override {}
    void ApplyTo(RivoriCore::IRivoriEngineTarget* target) override;
    void Tick(int64_t, int64_t) override {}
    void Update(int64_t nowMs, int64_t elapsedMs) override;
    int32_t Unserialize(SGSystem::SGFieldGroup* node) override;
    int32_t Serialize(SGSystem::SGFieldGroup* node) override;
    void Finish() override {}
    bool IsGameOver() override;
    int32_t GetPlayMode() override;
    bool IsReady() override;

    // The pointer is lent: the controller still deletes the engine, so it must not be used after
    // the controller is gone or deleted by the caller.
    RivoriCore::RivoriEngine* GetEngine() const { return mEngine; }

private:
    RivoriCore::RivoriEngine* mEngine;
};

} // namespace Zazi::RivoriApp
