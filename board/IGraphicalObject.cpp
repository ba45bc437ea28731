/*
 * Turns anchor codes into points of an object or of the portrait screen. The queries start from
 * the object's virtual corner or position and add or subtract the part of its size that the code
 * stands for. UpdateBasePoint uses the same arithmetic to store the point that the local position
 * counts from. That point is a stored copy, so it has to be worked out again after the parent
 * moves or changes size.
 */
#include "board/IGraphicalObject.h"

#include "board/Layout.h"

namespace Zazi::RivoriApp::UI {

namespace {

enum Class { kLow, kMid, kHigh };

// Left/centre/right of each code; codes outside the table count as their own case.
Class Horizontal(int32_t code) {
    switch (code) {
    case kAnchorRightMiddle:
    case kAnchorTopRight:
    case kAnchorBottomRight:
        return kHigh;
    case kAnchorLeftMiddle:
    case kAnchorTopLeft:
    case kAnchorBottomLeft:
        return kLow;
    default:
        return kMid;
    }
}

Class Vertical(int32_t code) {
    switch (code) {
    case kAnchorTopLeft:
    case kAnchorTopRight:
    case kAnchorTopCenter:
        return kLow;
    case kAnchorBottomLeft:
    case kAnchorBottomRight:
    case kAnchorBottomCenter:
        return kHigh;
    default:
        return kMid;
    }
}

bool InTable(int32_t code) { return code >= kAnchorCenter && code <= kAnchorBottomCenter; }

// For a size of 100 this gives 0 for kLow, 50 for kMid and 100 for kHigh.
float Share(Class c, float size) { return c == kMid ? size / 2.0f : c == kHigh ? size : 0.0f; }

} // namespace

void IGraphicalObject::GetAnchorPoint(int32_t code, float* x, float* y) {
    GetTopLeft(x, y);
    if (!InTable(code))
        return;
    *x += Share(Horizontal(code), GetWidth());
    *y += Share(Vertical(code), GetHeight());
}

void IGraphicalObject::GetRelativePoint(float fx, float fy, float* x, float* y) {
    GetTopLeft(x, y);
    *x += fx * GetWidth();
    *y += fy * GetHeight();
}

void IGraphicalObject::GetTopLeftForAnchor(float* x, float* y, int32_t code) {
    *x = GetX();
    *y = GetY();
    // Outside the table the position point itself is the top-left corner.
    if (!InTable(code))
        return;
    *x -= Share(Horizontal(code), GetWidth());
    *y -= Share(Vertical(code), GetHeight());
}

void IGraphicalObject::UpdateBasePoint() {
    if (mParent != nullptr) {
        // The parent's override decides about codes outside the table: the version above gives the
        // top-left corner, the sliced images leave the old base point untouched.
        mParent->GetAnchorPoint(mAnchor, &mBaseX, &mBaseY);
        return;
    }
    // Codes outside the table anchor at the middle, as Horizontal and Vertical answer for them.
    mBaseX = Share(Horizontal(mAnchor), static_cast<float>(Layout::GetPortraitWidth()));
    mBaseY = Share(Vertical(mAnchor), static_cast<float>(Layout::GetPortraitHeight()));
}

// The four edge queries go through the virtual GetRelativePoint, so they follow the geometry of an
// override.
float IGraphicalObject::GetLeft() {
    float x, y;
    GetRelativePoint(0.0f, 0.0f, &x, &y);
    return x;
}

float IGraphicalObject::GetTop() {
    float x, y;
    GetRelativePoint(0.0f, 0.0f, &x, &y);
    return y;
}

float IGraphicalObject::GetRight() {
    float x, y;
    GetRelativePoint(1.0f, 0.0f, &x, &y);
    return x;
}

float IGraphicalObject::GetBottom() {
    float x, y;
    GetRelativePoint(0.0f, 1.0f, &x, &y);
    return y;
}

} // namespace Zazi::RivoriApp::UI
