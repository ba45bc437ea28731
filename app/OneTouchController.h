#pragma once
// The one-touch mode: the ghost-choice views take the touches that pick a placement, and every
// other touch that ends on the board reports one one-touch input. It never consumes a touch.
// The game-play state and the tutorial scripts lock and unlock it with message 1179.
#include "app/TouchControllerBase.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class OneTouchController : public TouchControllerBase, public Messaging::IHandler {
public:
    // Subscribes to 1179 on the game server and to 1179 and the input lock messages on the
    // engine server (each when it exists).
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
    // The direction of the current drag: 0 none, 1 up, 2 left, 3 right, 4 down.
    int32_t GetDirection() const;

private:
    void Release();

    int32_t mLastX = -1;
    int32_t mAccumulatedDx = 0;
    int32_t mLastY = -1;
    int32_t mAccumulatedDy = 0;
    bool mUp = false;
    bool mLeft = false;
    bool mRight = false;
    bool mDown = false;
    bool mBlocked = false;
};

} // namespace Zazi::RivoriApp
