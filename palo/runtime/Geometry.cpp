/*
 * Supplies the out-of-line setters, comparisons and hit test for sizes and rectangles, with
 * rectangle equality built on that of its corner and size.
 */
#include "palo/runtime/Geometry.h"

#include "palo/runtime/MathUtil.h"

#include <cmath>

namespace palo2d {

const Size Size::ZERO(0.0f, 0.0f);

void Size::setSize(float w, float h) {
    width = w;
    height = h;
}

// The tolerance is absolute: among values of 1 and above, only identical floats are close enough.
bool Size::equals(const Size& other) const {
    return std::fabs(width - other.width) < kFloatEpsilon && std::fabs(height - other.height) < kFloatEpsilon;
}

void Rect::setRect(float x, float y, float width, float height) {
    origin = Vec2(x, y);
    size = Size(width, height);
}

bool Rect::equals(const Rect& other) const { return origin.equals(other.origin) && size.equals(other.size); }

bool Rect::containsPoint(const Vec2& point) const {
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

} // namespace palo2d
