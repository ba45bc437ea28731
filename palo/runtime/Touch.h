#pragma once
// A touch of the UI engine (id, point and the point before it) and the touch event that carries
// it to the event dispatcher.
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec2.h"

#include <cstdint>

namespace palo2d {

// Stand-in until the events and touch delivery are built: only what the host's pointer entries use.
class Touch : public Ref {
public:
    Touch() = default;

    // The previous point is the one the last call set.
    void setTouchInfo(int32_t id, float x, float y) {
        mId = id;
        mPreviousPoint = mPoint;
        mPoint = Vec2(x, y);
    }
    int32_t getId() const { return mId; }
    Vec2 getLocation() const { return mPoint; }
    Vec2 getPreviousLocation() const { return mPreviousPoint; }

private:
    int32_t mId = 0;
    Vec2 mPoint;
    Vec2 mPreviousPoint;
};

// Stand-in until the events are built: a one-touch event with its code.
class EventTouch {
public:
    enum class EventCode : int32_t { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELLED = 3 };

    EventTouch(EventCode code, Touch* touch) : mCode(code), mTouch(touch) {}
    EventCode getEventCode() const { return mCode; }
    Touch* getTouch() const { return mTouch; }

private:
    EventCode mCode;
    Touch* mTouch;
};

} // namespace palo2d
