#pragma once
// A touch of the UI engine (id, point and the point before it), the set of touches that are
// down, and the touch event that carries them to the event dispatcher.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace palo2d {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

class Touch {
public:
    // The previous point is the one the last call set.
    void setTouchInfo(int32_t id, float x, float y) {
        mId = id;
        mPreviousPoint = mPoint;
        mPoint = Vec2{x, y};
    }
    int32_t getId() const { return mId; }
    Vec2 getLocation() const { return mPoint; }
    Vec2 getPreviousLocation() const { return mPreviousPoint; }

private:
    int32_t mId = 0;
    Vec2 mPoint;
    Vec2 mPreviousPoint;
};

class __Set {
public:
    void addObject(Touch* touch) {
        if (std::find(mTouches.begin(), mTouches.end(), touch) == mTouches.end()) mTouches.push_back(touch);
    }
    void removeObject(Touch* touch) { mTouches.erase(std::remove(mTouches.begin(), mTouches.end(), touch), mTouches.end()); }
    bool containsObject(Touch* touch) const { return std::find(mTouches.begin(), mTouches.end(), touch) != mTouches.end(); }
    size_t count() const { return mTouches.size(); }

private:
    std::vector<Touch*> mTouches;
};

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
