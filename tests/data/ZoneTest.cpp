/*
 * Checks that a rectangular zone includes its edges, rejects points just outside, and copes with
 * coordinates at the 32-bit limit.
 */
#include "data/json/Zone.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace Zazi::GameFoundation;

TEST(ZoneTest, RectangleContainsItsEdges) {
    ZoneRect rect;
    rect.SetId(61509);
    rect.SetLeft(0);
    rect.SetTop(0);
    rect.SetWidth(160);
    rect.SetHeight(480);
    EXPECT_EQ(rect.GetId(), 61509);
    EXPECT_EQ(rect.GetWidth(), 160);
    struct Case {
        int32_t mX, mY;
        bool mInside;
    };
    // Both ends count: left 0 and width 160 accept 0 through 160.
    const Case cases[] = {
        {0, 0, true}, {160, 480, true}, {80, 240, true}, {161, 0, false},
        {0, 481, false}, {-1, 10, false}, {10, -1, false},
    };
    const Zone& zone = rect;
    for (const Case& c : cases) EXPECT_EQ(zone.Contains(c.mX, c.mY), c.mInside) << c.mX << "," << c.mY;
}

TEST(ZoneTest, RectangleAtTheEndOfTheRangeDoesNotWrap) {
    ZoneRect rect;
    // The right edge would be 90 past INT32_MAX; wrapped negative, it would exclude INT32_MAX.
    rect.SetLeft(INT32_MAX - 10);
    rect.SetTop(0);
    rect.SetWidth(100);
    rect.SetHeight(10);
    EXPECT_TRUE(rect.Contains(INT32_MAX, 5));
    EXPECT_FALSE(rect.Contains(0, 5));
}

} // namespace
