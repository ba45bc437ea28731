#pragma once
// Points, sizes and rectangles written as text in braces, the way sprite sheets store them:
// "{x,y}", "{w,h}" and "{{x,y},{w,h}}". Text that does not fit gives the zero value; nothing is
// reported, as a sheet with a bad field should still load its other frames.
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Vec2.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

// "{a,b}": exactly two non-empty fields between the first pair of braces, with no brace inside.
// On success out holds the two fields; otherwise it is emptied.
bool splitBracedPair(const kelvstl::string& text, kelvstl::vector<kelvstl::string>& out);

Vec2 PointFromString(const kelvstl::string& text);
Size SizeFromString(const kelvstl::string& text);
// The first pair is the lower-left corner, the second the size.
Rect RectFromString(const kelvstl::string& text);

} // namespace palo2d
