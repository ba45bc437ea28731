#pragma once
// A draw left out of one box of the window: drawn once in each band round the box, each cut by
// the scissor, it draws every other pixel it would have drawn with the same values. Boxes are
// window pixels (x, y from the bottom, width, height).
#include <algorithm>
#include <array>
#include <cstdint>

namespace Zazi::Graphics {

using WindowRect = std::array<int32_t, 4>;

// What the viewport leaves to draws, cut by the scissor box when the scissor is on.
inline WindowRect DrawableRect(const int32_t viewport[4], bool scissorOn, const int32_t scissor[4]) {
    int32_t x0 = viewport[0], y0 = viewport[1], x1 = viewport[0] + viewport[2], y1 = viewport[1] + viewport[3];
    if (scissorOn) {
        x0 = std::max(x0, scissor[0]);
        y0 = std::max(y0, scissor[1]);
        x1 = std::min(x1, scissor[0] + scissor[2]);
        y1 = std::min(y1, scissor[1] + scissor[3]);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The bands of the drawable rectangle round the hole: below it, above it, and left and right of
// it between the two. A band with no pixel has a width or height of 0 or less.
inline std::array<WindowRect, 4> BandsRoundHole(const WindowRect& drawable, const WindowRect& hole) {
    const int32_t x0 = drawable[0], y0 = drawable[1], x1 = drawable[0] + drawable[2], y1 = drawable[1] + drawable[3];
    const int32_t hx0 = std::clamp(hole[0], x0, std::max(x0, x1)), hx1 = std::clamp(hole[0] + hole[2], x0, std::max(x0, x1));
    const int32_t hy0 = std::clamp(hole[1], y0, std::max(y0, y1)), hy1 = std::clamp(hole[1] + hole[3], y0, std::max(y0, y1));
    return {{{x0, y0, x1 - x0, hy0 - y0},
             {x0, hy1, x1 - x0, y1 - hy1},
             {x0, hy0, hx0 - x0, hy1 - hy0},
             {hx1, hy0, x1 - hx1, hy1 - hy0}}};
}

} // namespace Zazi::Graphics
