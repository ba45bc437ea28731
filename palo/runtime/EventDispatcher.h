#pragma once
// Hands events to the one listener that the scene graph installs; nothing listens yet.
#include <functional>

namespace palo2d {

class EventTouch;

class EventDispatcher {
public:
    using TouchListener = std::function<void(const EventTouch&)>;

    void dispatchEvent(const EventTouch& event) {
        if (mTouchListener) mTouchListener(event);
    }
    void setTouchListener(TouchListener listener) { mTouchListener = std::move(listener); }

private:
    TouchListener mTouchListener;
};

} // namespace palo2d
