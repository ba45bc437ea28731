#pragma once
// One finger on the screen as the UI engine sees it: its slot, where it started, where it is and
// where it was at the update before. Points are kept in view coordinates of the design area
// (origin top left, y down); the locations handed to listeners are in GL coordinates.
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec2.h"

namespace palo2d {

class Touch : public Ref {
public:
    Touch() = default;

    // The current point becomes the previous one and (x, y) the current one. The first call
    // also makes (x, y) the start and the previous point, so a fresh touch has not moved.
    void setTouchInfo(int id, float x, float y) { setTouchInfo(id, x, y, 0.0f, 0.0f); }
    void setTouchInfo(int id, float x, float y, float force, float maxForce);

    // The slot the producer gave the touch (0 to 14), not the platform's identifier.
    int getId() const { return mId; }
    // The current and previous points converted by the director to GL coordinates; as they
    // are when there is no director to convert them.
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getLocationInView() const { return mPoint; }
    Vec2 getPreviousLocationInView() const { return mPrevPoint; }
    Vec2 getStartLocationInView() const { return mStartPoint; }
    float getCurrentForce() const { return mCurForce; }
    float getMaxForce() const { return mMaxForce; }

private:
    int mId = 0;
    bool mStartPointCaptured = false;
    Vec2 mStartPoint;
    Vec2 mPoint;
    Vec2 mPrevPoint;
    float mCurForce = 0.0f;
    float mMaxForce = 0.0f;
};

} // namespace palo2d
