#pragma once
// The normal touch mode. Horizontal drags shift the falling piece a column per step, a downward
// drag soft-drops it and a quick downward flick hard-drops it, a quick upward flick holds it,
// and a tap rotates it one way or the other by the side of the screen that was tapped. The side
// tapped last keeps the larger share of the screen for the next tap. Consumes every touch that
// reaches it, also while the game core has locked input.
#include "app/TouchControllerBase.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::GameFoundation {
class ZoneRect;
}

namespace Zazi::RivoriApp {

class TouchController : public TouchControllerBase, public Messaging::IHandler {
public:
    // The zone ids are the key codes that rotate the same ways.
    static constexpr int32_t kLeftZoneId = 0xF045;
    static constexpr int32_t kRightZoneId = 0xF043;
    // A release this soon after the vertical swipe began makes it a flick.
    static constexpr uint64_t kQuickFlickMs = 249;

    // Subscribes to the input lock messages on the engine server (when there is one).
    TouchController();
    ~TouchController() override;
    TouchController(const TouchController&) = delete;
    TouchController& operator=(const TouchController&) = delete;

    // Makes the two tap zones over the whole display, the right one wide.
    void Start() override;
    void Stop() override;

    bool OnPointerDown(int32_t x, int32_t y) override;
    bool OnPointerMove(int32_t x, int32_t y) override;
    bool OnPointerUp(int32_t x, int32_t y) override;
    bool OnPointerCancel(int32_t x, int32_t y) override;

    bool HandleMessage(unsigned int id, void* data) override;

    const GameFoundation::ZoneRect* GetLeftZone() const { return mLeftZone; }
    const GameFoundation::ZoneRect* GetRightZone() const { return mRightZone; }
    bool IsBlocked() const { return mBlocked; }

private:
    // The widened zone gets the wide share of the display width, the other one the rest.
    void WidenZone(GameFoundation::ZoneRect* widen, GameFoundation::ZoneRect* other);

    GameFoundation::ZoneRect* mLeftZone = nullptr;
    GameFoundation::ZoneRect* mRightZone = nullptr;
    int32_t mLastX = -1;
    int32_t mLastY = -1;
    bool mShiftedLeft = false;
    bool mShiftedRight = false;
    bool mSoftDropActive = false;
    bool mHoldFlickArmed = false;
    uint64_t mGestureTimeMs = 0;
    int32_t mAccumulatedDx = 0;
    int32_t mAccumulatedDy = 0;
    bool mMoved = false;
    bool mBlocked = false;
};

} // namespace Zazi::RivoriApp
