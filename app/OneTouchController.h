#pragma once
// The one-touch mode: the ghost-choice views take the touches that pick a placement, and every
// other touch that ends on the board reports one one-touch input. It never consumes a touch.
// The game-play state and the tutorial scripts lock and unlock it with kMsgOneTouchInputGate.
#include "app/TouchControllerBase.h"
#include "game/core/GameTypes.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class OneTouchController : public TouchControllerBase, public Messaging::IHandler {
public:
    // Subscribes to kMsgOneTouchInputGate on the game server, and to it and the effects' suspend
    // and resume messages on the engine server (each server when it exists).
    OneTouchController();
    ~OneTouchController() override;
    OneTouchController(const OneTouchController&) = delete;
    OneTouchController& operator=(const OneTouchController&) = delete;

    bool OnPointerDown(int32_t x, int32_t y) override;
    bool OnPointerMove(int32_t x, int32_t y) override;
    bool OnPointerUp(int32_t x, int32_t y) override;
    bool OnPointerCancel(int32_t x, int32_t y) override;

    bool HandleMessage(unsigned int id, void* data) override;

    bool IsBlocked() const { return mBlocked; }
    // The direction of the current drag; kDirectionNone before a drag passes a threshold.
    RivoriCore::Direction GetDirection() const { return mDirection; }

private:
    void Release();

    int32_t mLastX = -1;
    int32_t mAccumulatedDx = 0;
    int32_t mLastY = -1;
    int32_t mAccumulatedDy = 0;
    RivoriCore::Direction mDirection = RivoriCore::kDirectionNone;
    bool mBlocked = false;
};

} // namespace Zazi::RivoriApp
