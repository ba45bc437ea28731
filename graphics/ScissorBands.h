#pragma once
// A draw left out of some boxes of the window: drawn once in each band round them, each cut by
// the scissor, it draws every other pixel it would have drawn with the same values. Boxes are
// window pixels (x, y from the bottom, width, height).
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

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

// The rectangles of the drawable rectangle that no hole covers, none overlapping another: the
// drawable is cut into rows at every hole's lower and upper edge, each row into the stretches
// between the holes that cross it, and a stretch joins the one of the same columns just below it.
// With one hole they are the four bands round it.
inline std::vector<WindowRect> RectsRoundHoles(const WindowRect& drawable, const std::vector<WindowRect>& holes) {
    const int32_t x0 = drawable[0], y0 = drawable[1], x1 = drawable[0] + drawable[2], y1 = drawable[1] + drawable[3];
    std::vector<WindowRect> rects;
    if (x1 <= x0 || y1 <= y0) return rects;
    // Holes as their edges, cut to the drawable.
    std::vector<std::array<int32_t, 4>> edges;
    std::vector<int32_t> rows{y0, y1};
    for (const WindowRect& hole : holes) {
        const int32_t hx0 = std::clamp(hole[0], x0, x1), hx1 = std::clamp(hole[0] + hole[2], x0, x1);
        const int32_t hy0 = std::clamp(hole[1], y0, y1), hy1 = std::clamp(hole[1] + hole[3], y0, y1);
        if (hx1 <= hx0 || hy1 <= hy0) continue;
        edges.push_back({hx0, hy0, hx1, hy1});
        rows.push_back(hy0);
        rows.push_back(hy1);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<std::array<int32_t, 2>> covered;
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        const int32_t ya = rows[r], yb = rows[r + 1];
        covered.clear();
        for (const auto& e : edges)
            if (e[1] <= ya && e[3] >= yb) covered.push_back({e[0], e[2]});
        std::sort(covered.begin(), covered.end());
        auto emit = [&](int32_t a, int32_t b) {
            if (b <= a) return;
            for (WindowRect& rect : rects) {
                if (rect[0] == a && rect[2] == b - a && rect[1] + rect[3] == ya) {
                    rect[3] += yb - ya;
                    return;
                }
            }
            rects.push_back({a, ya, b - a, yb - ya});
        };
        int32_t cursor = x0;
        for (const auto& c : covered) {
            emit(cursor, c[0]);
            cursor = std::max(cursor, c[1]);
        }
        emit(cursor, x1);
    }
    return rects;
}

} // namespace Zazi::Graphics
