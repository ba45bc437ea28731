/*
 * Keeps a finger's points unconverted and converts them at each read, so the stored values never
 * depend on a director.
 */
#include "palo/runtime/Touch.h"

#include "palo/runtime/DisplayLinkDirector.h"

namespace palo2d {

void Touch::setTouchInfo(int id, float x, float y, float force, float maxForce) {
    mId = id;
    // Must precede the overwrite of mPoint: after (1, 1) then (4, 5), the previous point is (1,
    // 1).
    mPrevPoint = mPoint;
    mPoint = Vec2(x, y);
    mCurForce = force;
    mMaxForce = maxForce;
    // Nothing clears this flag, so a new finger needs a new Touch.
    if (!mStartPointCaptured) {
        mStartPoint = mPoint;
        mPrevPoint = mPoint;
        mStartPointCaptured = true;
    }
}

Vec2 Touch::getLocation() const {
    const Director* director = Director::peekInstance();
    return director ? director->convertToGL(mPoint) : mPoint;
}

Vec2 Touch::getPreviousLocation() const {
    const Director* director = Director::peekInstance();
    return director ? director->convertToGL(mPrevPoint) : mPrevPoint;
}

} // namespace palo2d
