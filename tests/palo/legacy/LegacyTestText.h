#pragma once
// Positions and sizes as text, so that a mismatch in a legacy UI test shows both values.
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Vec2.h"

#include <string>

namespace LegacyUiTests {

inline std::string Show(const palo2d::Vec2& point) { return std::to_string(point.x) + ", " + std::to_string(point.y); }
inline std::string Show(const palo2d::Size& size) { return std::to_string(size.width) + " x " + std::to_string(size.height); }

} // namespace LegacyUiTests
