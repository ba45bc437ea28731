/*
 * Checks the splitting of a drawable into rectangles that leave out a set of holes. A table of
 * layouts runs through RectsRoundHoles, and each result is compared with a brute-force answer
 * built pixel by pixel with Holds. The rectangle count is pinned as well, since coverage alone
 * would also accept a needlessly fine split. A last check ties the result for one hole to
 * BandsRoundHole.
 */
#include "graphics/ScissorBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Zazi::Graphics::RectsRoundHoles;
using Zazi::Graphics::WindowRect;

// A rect is x, y, width, height with the far edges excluded: {10, 5, 10, 10} holds x 10 to 19, so
// rectangles that share an edge never both count a pixel.
bool Holds(const WindowRect& rect, int32_t x, int32_t y) {
    return x >= rect[0] && x < rect[0] + rect[2] && y >= rect[1] && y < rect[1] + rect[3];
}

// The rectangles round the holes hold each pixel of the drawable that no hole covers once, and
// nothing else: a draw cut by each of them draws every pixel it drew before once, and none in
// the holes.
TEST(ScissorBandsTest, TheRectanglesRoundHolesHoldEveryOtherPixelOnce) {
    struct Case {
        const char* mWhat;
        WindowRect mDrawable;
        std::vector<WindowRect> mHoles;
        size_t mRects;
    };
    // Stretches join downwards one by one: in "overlapping holes", columns 0 to 4 run through rows
    // 5 to 14 and columns 20 to 39 through rows 10 to 19, giving 6 rectangles instead of 8.
    const Case cases[] = {
        {"no hole", {0, 0, 40, 30}, {}, 1},
        {"one hole: the four bands", {0, 0, 40, 30}, {{10, 5, 10, 10}}, 4},
        {"a hole on the drawable's corner", {0, 0, 40, 30}, {{-5, -5, 15, 15}}, 2},
        {"a hole outside", {0, 0, 40, 30}, {{50, 5, 10, 10}}, 1},
        {"a hole over all of it", {5, 5, 10, 10}, {{0, 0, 40, 40}}, 0},
        {"two holes in the same rows", {0, 0, 40, 30}, {{5, 5, 5, 10}, {20, 5, 5, 10}}, 5},
        {"two holes in rows of their own", {0, 0, 40, 30}, {{5, 2, 5, 5}, {20, 20, 5, 5}}, 7},
        {"overlapping holes", {0, 0, 40, 30}, {{5, 5, 10, 10}, {10, 10, 10, 10}}, 6},
        {"a hole inside another", {0, 0, 40, 30}, {{5, 5, 20, 20}, {10, 10, 5, 5}}, 4},
        {"a drawable off the origin", {100, 200, 40, 30}, {{110, 210, 10, 10}}, 4},
        {"an empty drawable", {0, 0, 0, 30}, {{1, 1, 2, 2}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        const std::vector<WindowRect> rects = RectsRoundHoles(c.mDrawable, c.mHoles);
        EXPECT_EQ(rects.size(), c.mRects) << "rows of the same stretches are joined";
        for (const WindowRect& rect : rects) EXPECT_TRUE(rect[2] > 0 && rect[3] > 0) << "no empty rectangle";
        int32_t wrong = 0;
        // The margin of 5 pixels catches rectangles that spill outside the drawable.
        for (int32_t y = c.mDrawable[1] - 5; y < c.mDrawable[1] + c.mDrawable[3] + 5; ++y) {
            for (int32_t x = c.mDrawable[0] - 5; x < c.mDrawable[0] + c.mDrawable[2] + 5; ++x) {
                bool wanted = Holds(c.mDrawable, x, y);
                for (const WindowRect& hole : c.mHoles) wanted = wanted && !Holds(hole, x, y);
                int32_t held = 0;
                for (const WindowRect& rect : rects) held += Holds(rect, x, y);
                // A gap gives 0 and an overlap 2 or more, so both count as wrong.
                wrong += held != (wanted ? 1 : 0);
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels held other than once where drawn, or held in a hole";
    }
    // One hole gives the four bands the one-hole form gives.
    const WindowRect drawable{0, 0, 640, 1136};
    // The hole leaves 436 rows above, 200 below, and 100 and 340 columns beside it, so no band is
    // empty.
    const WindowRect hole{100, 436, 200, 500};
    const auto bands = Zazi::Graphics::BandsRoundHole(drawable, hole);
    const std::vector<WindowRect> rects = RectsRoundHoles(drawable, {hole});
    for (const WindowRect& band : bands) EXPECT_NE(std::find(rects.begin(), rects.end(), band), rects.end());
}

} // namespace
