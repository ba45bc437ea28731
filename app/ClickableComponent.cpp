/*
 * Tracks one press from down to up or cancel and reports it through the virtual hooks. A hit while
 * active starts it, moves feed OnDrag, and an up ends it with or without OnClick. Events outside a
 * press get PassThroughResult.
 */
#include "app/ClickableComponent.h"

#include "app/RuntimeFeatureSet.h"

#include <cmath>

namespace Zazi::RivoriApp {

namespace {
// On the 320-pixel reference width; scaled by the screen.
constexpr float kDragDistance = 10.0f;
} // namespace

bool ClickableComponent::PassThroughResult() { return mBlocksTouches && !IsHidden(); }

void ClickableComponent::ClearPress() {
    mPressX = 0;
    mPressY = 0;
    mDragged = false;
    mPressed = false;
}

bool ClickableComponent::OnPointerDown(int32_t x, int32_t y) {
    if (IsActive() && HitTest(x, y)) {
        mPressX = x;
        mPressY = y;
        mDragged = false;
        OnPress();
        mPressed = true;
    }
    return mPressed ? true : PassThroughResult();
}

bool ClickableComponent::OnPointerMove(int32_t x, int32_t y) {
    if (!mDragged) {
        const double dx = static_cast<double>(x) - mPressX;
        const double dy = static_cast<double>(y) - mPressY;
        const int64_t distance = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
        // The distance loses its fraction first: at scale 1, 10.9 becomes 10 and is no drag, while
        // 11 is.
        if (static_cast<float>(distance) > kDragDistance * RuntimeFeatureSet::GetInstance()->mWidthScale)
            mDragged = true;
    }
    if (mPressed) {
        OnDrag(x, y);
        // Checked again because OnDrag may end the press, for example through OnPointerCancel.
        if (mPressed) return true;
    }
    return PassThroughResult();
}

bool ClickableComponent::OnPointerUp(int32_t x, int32_t y) {
    if (mPressed) {
        // OnClick and OnRelease run before ClearPress, so IsDragged still describes this press in
        // both.
        if (HitTest(x, y)) OnClick();
        OnRelease();
        ClearPress();
        return true;
    }
    ClearPress();
    return PassThroughResult();
}

bool ClickableComponent::OnPointerCancel(int32_t, int32_t) {
    if (mPressed) {
        OnRelease();
        ClearPress();
        return true;
    }
    ClearPress();
    return PassThroughResult();
}

} // namespace Zazi::RivoriApp
