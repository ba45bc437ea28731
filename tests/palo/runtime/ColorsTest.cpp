/*
 * Checks how colours convert between byte and float channels, and how comparing two colour types
 * depends on which one stands on the left.
 */
#include "palo/runtime/Colors.h"

#include <gtest/gtest.h>

namespace {

using palo2d::Color3B;
using palo2d::Color4B;
using palo2d::Color4F;

TEST(PaloColors, FloatChannelsTruncateToBytes) {
    struct Row {
        float channel;
        int byte;
    };
    // Fractions are dropped, not rounded: 0.999 x 255 is 254.745 and gives 254. A negative channel
    // gives 0.
    const Row rows[] = {{1.0f, 255}, {0.999f, 254}, {0.5f, 127}, {0.0f, 0}, {-0.5f, 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(palo2d::ColorChannelToByte(row.channel), row.byte) << row.channel;
    }
    const Color3B orange(Color4F(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_TRUE(orange == Color3B(255, 127, 0));
    const Color4F halfWhite(Color3B::WHITE, 0.5f);
    EXPECT_EQ(halfWhite.r, 1.0f);
    EXPECT_EQ(halfWhite.a, 0.5f);
    EXPECT_TRUE(Color3B(Color4B(1, 2, 3, 4)) == Color3B(1, 2, 3));
    EXPECT_FALSE(Color4B(Color3B(1, 2, 3), 4) != Color4B(1, 2, 3, 4));
}

TEST(PaloColors, MixedComparisonsConvertTheOtherSide) {
    EXPECT_FALSE(Color4B(255, 127, 0, 255) != Color4F(1.0f, 0.5f, 0.0f, 1.0f)) << "0.5 x 255 truncates to 127";
    EXPECT_TRUE(Color4F::ORANGE != Color4B::ORANGE) << "127 / 255 is not 0.5";
    // White agrees even after conversion, because 255 / 255 is exactly 1.
    EXPECT_FALSE(Color4F::WHITE != Color4B::WHITE);
    EXPECT_TRUE(Color4F::GRAY != Color4B::GRAY) << "the float gray is 0.65, not 166 / 255";
}

} // namespace
