/*
 * Checks sizes, rectangles, affine transforms and their 4 by 4 matrix counterparts against numbers
 * worked out by hand. The same quarter turn goes through the affine and the matrix functions,
 * which must agree. Inversion is checked by a round trip and by transforms that have no usable
 * inverse. The bone test brings its own bone type with a pair of conversions to and from a
 * transform, and re-expresses a bone in its parent's space. The tests share no state and can run
 * in any order.
 */
#include "palo/runtime/AffineTransform.h"
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Mat4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PaloGeometry, SizesAndRectangles) {
    // Floats near 10 are about 1e-6 apart, so adding 1e-8 gives 10 again. Near 1 the step is about
    // 1.2e-7, so the 1e-6 in the next check survives and must count as a difference.
    EXPECT_TRUE(palo2d::Size(10.0f, 5.0f).equals(palo2d::Size(10.0f + 1e-8f, 5.0f)));
    EXPECT_FALSE(palo2d::Size(1.0f, 5.0f).equals(palo2d::Size(1.0f + 1e-6f, 5.0f)));
    // Width is 1 + 3 * 2 - 1 / 0.5 = 5 and height is 2 + 4 * 2 - 2 = 8.
    const palo2d::Size sum = palo2d::Size(1, 2) + palo2d::Size(3, 4) * 2.0f - palo2d::Size(1, 1) / 0.5f;
    EXPECT_EQ(sum.width, 5.0f);
    EXPECT_EQ(sum.height, 8.0f);

    const palo2d::Rect rect(palo2d::Vec2(10, 20), palo2d::Size(30, 40));
    EXPECT_EQ(rect.getMaxX(), 40.0f);
    EXPECT_EQ(rect.getMaxY(), 60.0f);
    struct Row {
        palo2d::Vec2 point;
        bool inside;
    };
    // Both corners belong to the rectangle: the far edges at 40 and 60 are inside, just as the
    // near ones are.
    const Row rows[] = {{{40, 60}, true}, {{10, 20}, true}, {{25, 59.9f}, true}, {{40.01f, 30}, false}, {{9.99f, 30}, false}};
    for (const Row& row : rows) {
        EXPECT_EQ(rect.containsPoint(row.point), row.inside) << row.point.x << ", " << row.point.y;
    }
    palo2d::Rect other;
    other.setRect(10, 20, 30, 40 + 1e-8f);
    EXPECT_TRUE(rect.equals(other));
}

TEST(PaloAffineTransform, PointsAndBoxes) {
    // A quarter turn counter-clockwise, then a move.
    const palo2d::AffineTransform turn{0, 1, -1, 0, 100, 50};
    // x is 0 * 2 - 1 * 3 + 100 = 97 and y is 1 * 2 + 0 * 3 + 50 = 52.
    const palo2d::Vec2 point = palo2d::PointApplyAffineTransform(palo2d::Vec2(2, 3), turn);
    EXPECT_EQ(point.x, 97.0f);
    EXPECT_EQ(point.y, 52.0f);
    // The corners land on (100, 50), (100, 90), (90, 50) and (90, 90). The box around them starts
    // at (90, 50), which is not where the old origin went.
    const palo2d::Rect box = palo2d::RectApplyAffineTransform(palo2d::Rect(0, 0, 40, 10), turn);
    EXPECT_EQ(box.origin.x, 90.0f);
    EXPECT_EQ(box.origin.y, 50.0f);
    EXPECT_EQ(box.size.width, 10.0f) << "width and height swap";
    EXPECT_EQ(box.size.height, 40.0f);

    // The matrix is stored by columns: a and b sit at 0 and 1, c and d at 4 and 5, the move at 12
    // and 13.
    palo2d::Mat4 matrix;
    matrix.m[0] = 0;
    matrix.m[1] = 1;
    matrix.m[4] = -1;
    matrix.m[5] = 0;
    matrix.m[12] = 100;
    matrix.m[13] = 50;
    matrix.m[15] = 2;  // not divided by
    // Dividing by the 2 in the last entry would give (48.5, 26) instead.
    const palo2d::Vec2 viaMatrix = palo2d::PointApplyTransform(palo2d::Vec2(2, 3), matrix);
    EXPECT_EQ(viaMatrix.x, 97.0f);
    EXPECT_EQ(viaMatrix.y, 52.0f);
    const palo2d::Rect boxViaMatrix = palo2d::RectApplyTransform(palo2d::Rect(0, 0, 40, 10), matrix);
    EXPECT_TRUE(boxViaMatrix.equals(box));
}

TEST(PaloAffineTransform, ConcatAppliesTheFirstOneFirst) {
    const palo2d::AffineTransform grow{2, 0, 0, 2, 0, 0};
    const palo2d::AffineTransform move{1, 0, 0, 1, 5, 7};
    // Growing first gives 1 * 2 + 5 = 7 and 1 * 2 + 7 = 9; moving first would give (12, 16).
    const palo2d::Vec2 point = palo2d::PointApplyAffineTransform(palo2d::Vec2(1, 1), palo2d::AffineTransformConcat(grow, move));
    EXPECT_EQ(point.x, 7.0f);
    EXPECT_EQ(point.y, 9.0f);
    palo2d::Mat4 a;
    a.translate(1, 2, 3);
    palo2d::Mat4 b;
    b.scale(2, 2, 2);
    EXPECT_EQ(palo2d::TransformConcat(a, b).m[0], 2.0f);
    // The move stays 1, so the scale b acts before the move a. That is the reverse of
    // AffineTransformConcat, where the first argument acts first; swapping the arguments here
    // would give 2.
    EXPECT_EQ(palo2d::TransformConcat(a, b).m[12], 1.0f);
}

TEST(PaloAffineTransform, InverseAndTheSingularCase) {
    // The determinant is 2 * 3 - 1 * -1 = 7, so the inverse holds sevenths that floats only
    // approximate, hence the tolerances below.
    const palo2d::AffineTransform t{2, 1, -1, 3, 4, -5};
    bool invertible = false;
    const palo2d::AffineTransform inverse = palo2d::AffineTransformInvert(t, &invertible);
    EXPECT_TRUE(invertible);
    const palo2d::AffineTransform round = palo2d::AffineTransformConcat(t, inverse);
    EXPECT_NEAR(round.a, 1.0f, 1e-6f);
    EXPECT_NEAR(round.b, 0.0f, 1e-6f);
    EXPECT_NEAR(round.c, 0.0f, 1e-6f);
    EXPECT_NEAR(round.d, 1.0f, 1e-6f);
    EXPECT_NEAR(round.tx, 0.0f, 1e-5f);
    EXPECT_NEAR(round.ty, 0.0f, 1e-5f);

    // A transform that flattens the plane onto a line, and one whose inverse overflows.
    const palo2d::AffineTransform singular[] = {{1, 2, 2, 4, 3, 3}, {1, 0, 0, 1e-44f, 1, 1}};
    for (const auto& flat : singular) {
        // Set to true each time, so that a false afterwards can only come from the call.
        invertible = true;
        const palo2d::AffineTransform answer = palo2d::AffineTransformInvert(flat, &invertible);
        EXPECT_FALSE(invertible);
        // For the second transform 1 / 1e-44 is beyond the float range, so an unchecked division
        // would leave infinities here.
        for (float component : {answer.a, answer.b, answer.c, answer.d, answer.tx, answer.ty}) {
            EXPECT_TRUE(std::isfinite(component));
        }
        EXPECT_EQ(answer.a, 1.0f) << "the identity";
        EXPECT_EQ(answer.d, 1.0f);
        EXPECT_EQ(answer.tx, 0.0f);
    }
}

// The skeletal animation's bone data, reduced to what the conversions read and write.
struct FakeBoneData {
    // The defaults describe the identity: no move, no skew, scale 1. The first row below uses them
    // for its parent.
    float x = 0, y = 0, skewX = 0, skewY = 0, scaleX = 1, scaleY = 1;
};

// skewY turns the x axis and skewX the y axis; when the two are equal the result is a plain
// counter-clockwise rotation.
void BoneDataToAffineTransform(const FakeBoneData& bone, palo2d::AffineTransform* t) {
    *t = palo2d::AffineTransform{bone.scaleX * std::cos(bone.skewY), bone.scaleX * std::sin(bone.skewY),
                                 -bone.scaleY * std::sin(bone.skewX), bone.scaleY * std::cos(bone.skewX), bone.x, bone.y};
}

// Undoes the conversion above for positive scales. The square roots never give a negative scale,
// so a mirrored axis comes back as a half turn in its skew.
void AffineTransformToBoneData(const palo2d::AffineTransform& t, FakeBoneData* bone) {
    bone->skewX = -std::atan2(t.c, t.d);
    bone->skewY = std::atan2(t.b, t.a);
    bone->scaleX = std::sqrt(t.a * t.a + t.b * t.b);
    bone->scaleY = std::sqrt(t.c * t.c + t.d * t.d);
    bone->x = t.tx;
    bone->y = t.ty;
}

TEST(PaloAffineTransform, BoneRelativeToParent) {
    struct Row {
        const char* name;
        FakeBoneData bone, parent, expected;
    };
    // In the scaled row the parent's 2 halves everything: (4, 6) becomes (2, 3) and scale 3
    // becomes 1.5. The flattened parent has scaleX 0 and no inverse, so not even its offset of (1,
    // 1) is taken off.
    const Row rows[] = {
        {"identity parent", {3, 4, 0.2f, 0.2f, 2, 2}, {}, {3, 4, 0.2f, 0.2f, 2, 2}},
        {"moved parent", {15, 25, 0, 0, 1, 1}, {10, 20, 0, 0, 1, 1}, {5, 5, 0, 0, 1, 1}},
        {"scaled parent", {4, 6, 0, 0, 3, 3}, {0, 0, 0, 0, 2, 2}, {2, 3, 0, 0, 1.5f, 1.5f}},
        {"flattened parent leaves the bone", {4, 6, 0.1f, 0.1f, 1, 1}, {1, 1, 0, 0, 0, 1}, {4, 6, 0.1f, 0.1f, 1, 1}},
    };
    for (const Row& row : rows) {
        // The call rewrites the bone in place, so it gets a copy and the row stays as written.
        FakeBoneData bone = row.bone;
        const FakeBoneData parent = row.parent;
        palo2d::MakeBoneRelativeToParent(&bone, &parent);
        EXPECT_NEAR(bone.x, row.expected.x, 1e-5f) << row.name;
        EXPECT_NEAR(bone.y, row.expected.y, 1e-5f) << row.name;
        EXPECT_NEAR(bone.skewX, row.expected.skewX, 1e-5f) << row.name;
        EXPECT_NEAR(bone.skewY, row.expected.skewY, 1e-5f) << row.name;
        EXPECT_NEAR(bone.scaleX, row.expected.scaleX, 1e-5f) << row.name;
        EXPECT_NEAR(bone.scaleY, row.expected.scaleY, 1e-5f) << row.name;
        EXPECT_EQ(parent.x, row.parent.x) << row.name << ": the parent is not changed";
    }
}

} // namespace
