#pragma once
// Sizes and rectangles of the UI engine: content sizes, bounding boxes and touch hit tests.
// Plain values in single precision; nothing checks for negative sizes.
#include "palo/runtime/Vec2.h"

namespace palo2d {

class Size {
public:
    static const Size ZERO;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    void setSize(float w, float h);
    Size operator+(const Size& other) const { return Size(width + other.width, height + other.height); }
    Size operator-(const Size& other) const { return Size(width - other.width, height - other.height); }
    Size operator*(float factor) const { return Size(width * factor, height * factor); }
    Size operator/(float divisor) const { return Size(width / divisor, height / divisor); }
    // Both dimensions differ by less than the single-precision epsilon.
    bool equals(const Size& other) const;

    float width = 0.0f;
    float height = 0.0f;
};

class Rect {
public:
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr Rect(const Vec2& position, const Size& dimensions) : origin(position), size(dimensions) {}

    void setRect(float x, float y, float width, float height);
    float getMinX() const { return origin.x; }
    float getMinY() const { return origin.y; }
    float getMaxX() const { return origin.x + size.width; }
    float getMaxY() const { return origin.y + size.height; }
    bool equals(const Rect& other) const;
    // The edges belong to the rectangle.
    bool containsPoint(const Vec2& point) const;

    // The minimum corner.
    Vec2 origin;
    Size size;
};

} // namespace palo2d
