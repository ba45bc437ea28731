#pragma once
// Hands the effects' engine actions (60000 to 60013) to the engine, as the game-play state does
// in the window, for tests that play board animations over a built engine.
#include "game/core/EngineMessages.h"
#include "game/core/IGameActionReceiver.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"

#include <cstdint>

namespace TestSupport {

class EngineActionRelay : public Zazi::Messaging::IHandler {
public:
    explicit EngineActionRelay(Zazi::RivoriCore::IGameActionReceiver* engine) : mEngine(engine) {
        for (uint32_t id = Zazi::VududaDezor::kMsgEffectAddTime; id <= Zazi::VududaDezor::kMsgEffectTakeModifier; ++id)
            Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(this, id, false, 0);
    }
    ~EngineActionRelay() override {
        if (auto* server = Zazi::RivoriCore::EngineMessaging::GetServer()) server->RemoveHandlerFromAll(this);
    }
    bool HandleMessage(unsigned int id, void* data) override {
        if (mEngine->IsActionAllowed(id)) mEngine->HandleAction(id, data);
        return false;
    }

private:
    Zazi::RivoriCore::IGameActionReceiver* mEngine;
};

} // namespace TestSupport
