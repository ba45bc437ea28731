/*
 * Narrows touches down to one captured pointer and walks the receiver levels with its events. A
 * down takes the capture, moves and releases are delivered only for the captured pointer, and its
 * release or cancel frees it. Whoever consumes the down gets no claim on what follows: later
 * events start again from level 0.
 */
#include "app/TouchEventListener.h"

namespace Zazi::RivoriApp {

namespace {

// The case numbers follow the order of the listener's private Event enum, which this free function
// cannot name, so reordering the enum breaks the match.
bool Offer(IPointerReceiver* receiver, int event, int32_t x, int32_t y) {
    switch (event) {
    case 0:
        return receiver->OnPointerDown(x, y);
    case 1:
        return receiver->OnPointerMove(x, y);
    case 2:
        return receiver->OnPointerUp(x, y);
    default:
        return receiver->OnPointerCancel(x, y);
    }
}

// Truncation toward zero, as receivers work in whole pixels.
int32_t ToPixel(float value) { return static_cast<int32_t>(value); }

} // namespace

TouchEventListener::TouchEventListener() = default;

bool TouchEventListener::Deliver(Event event, int32_t x, int32_t y, IPointerReceiver* from) {
    // The flag carries over from level to level. When the given receiver is on no level, nobody is
    // offered the event and the result is false.
    bool offering = from == nullptr;
    for (auto& level : mLevels) {
        const bool consumed = level.NotifyReverseUntil([&](IPointerReceiver* receiver) {
            if (!offering) {
                if (receiver == from) offering = true;
                return false;
            }
            return Offer(receiver, static_cast<int>(event), x, y);
        });
        if (consumed) return true;
    }
    return false;
}

void TouchEventListener::OnPointerDown(Brasq::ITouchscreen*, int32_t pointerId, float x, float y) {
    if (!mEnabled) return;
    mPointerDown = true;
    // A second finger is not followed.
    if (mTracking) return;
    mTracking = true;
    mCapturedPointerId = pointerId;
    Deliver(Event::kDown, ToPixel(x), ToPixel(y));
}

void TouchEventListener::OnPointerMove(Brasq::ITouchscreen*, int32_t pointerId, float x, float y) {
    if (!mEnabled || !mTracking || pointerId != mCapturedPointerId) return;
    Deliver(Event::kMove, ToPixel(x), ToPixel(y));
}

void TouchEventListener::OnPointerUp(Brasq::ITouchscreen*, int32_t pointerId, float x, float y) {
    EndPointer(Event::kUp, pointerId, x, y);
}

void TouchEventListener::OnPointerCancel(Brasq::ITouchscreen*, int32_t pointerId, float x, float y) {
    EndPointer(Event::kCancel, pointerId, x, y);
}

void TouchEventListener::EndPointer(Event event, int32_t pointerId, float x, float y) {
    if (!mEnabled) return;
    mPointerDown = false;
    if (!mTracking || pointerId != mCapturedPointerId) return;
    Deliver(event, ToPixel(x), ToPixel(y));
    mTracking = false;
}

void TouchEventListener::PassPointerDown(IPointerReceiver* from, int32_t x, int32_t y) {
    if (!mEnabled) return;
    // The captured id is left as it was, so moves and the release are still matched against the
    // last captured pointer.
    mTracking = true;
    mPointerDown = true;
    Deliver(Event::kDown, x, y, from);
}

bool TouchEventListener::AddReceiver(IPointerReceiver* receiver, int32_t priority) {
    if (!receiver || priority < 0 || priority >= kLevelCount) return false;
    mLevels[priority].Add(receiver);
    return true;
}

void TouchEventListener::RemoveReceiver(IPointerReceiver* receiver) {
    for (auto& level : mLevels) level.Remove(receiver);
}

bool TouchEventListener::IsRegistered(const IPointerReceiver* receiver) const {
    for (const auto& level : mLevels) {
        if (level.Contains(receiver)) return true;
    }
    return false;
}

void TouchEventListener::SetEnabled(bool enabled) {
    mEnabled = enabled;
    // A release that comes while disabled is ignored, so an old capture could otherwise block the
    // next down. Passing true in mid-touch also cuts off the rest of that touch.
    if (enabled) mTracking = false;
}

} // namespace Zazi::RivoriApp
