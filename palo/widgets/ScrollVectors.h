#pragma once
// The few vector sums the scrolling containers work with; the engine's point type keeps to
// named operations.
#include "palo/runtime/Vec2.h"

#include <cmath>

namespace palo2d {
namespace ui {
namespace scrollvec {

inline Vec2 Sum(const Vec2& a, const Vec2& b) { return Vec2(a.x + b.x, a.y + b.y); }
inline Vec2 Difference(const Vec2& a, const Vec2& b) { return Vec2(a.x - b.x, a.y - b.y); }
inline Vec2 Scaled(const Vec2& a, float factor) { return Vec2(a.x * factor, a.y * factor); }
inline bool ExactlyZero(const Vec2& a) { return a.x == 0.0f && a.y == 0.0f; }
// Both components within a ten-thousandth of a point: the boundaries' own tolerance.
inline bool NearZero(const Vec2& a) { return std::fabs(a.x) <= 0.0001f && std::fabs(a.y) <= 0.0001f; }

} // namespace scrollvec
} // namespace ui
} // namespace palo2d
