// The armature's transform helpers against matrices worked out by hand: scale and skew give the
// linear part (a = sx cos ky, b = sx sin ky, c = sy sin kx, d = sy cos kx), decomposition gives
// the record back, and a record re-expressed in its parent's space is the same placement.
#include "palo/armature/ArmatureData.h"
#include "palo/armature/TransformHelper.h"
#include "palo/runtime/AffineTransform.h"
#include "palo/runtime/Mat4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using palostudio::BaseData;
using palostudio::TransformHelper;

constexpr float kTransformTolerance = 1e-5f;

void SetPlacement(BaseData& node, float x, float y, float skewX, float skewY, float scaleX, float scaleY) {
    node.x = x;
    node.y = y;
    node.skewX = skewX;
    node.skewY = skewY;
    node.scaleX = scaleX;
    node.scaleY = scaleY;
}

void ExpectPlacement(const BaseData& node, float x, float y, float skewX, float skewY, float scaleX, float scaleY,
                     const char* what) {
    EXPECT_NEAR(node.x, x, kTransformTolerance) << what;
    EXPECT_NEAR(node.y, y, kTransformTolerance) << what;
    EXPECT_NEAR(node.skewX, skewX, kTransformTolerance) << what;
    EXPECT_NEAR(node.skewY, skewY, kTransformTolerance) << what;
    EXPECT_NEAR(node.scaleX, scaleX, kTransformTolerance) << what;
    EXPECT_NEAR(node.scaleY, scaleY, kTransformTolerance) << what;
}

TEST(ArmatureTransformHelper, RecordsBecomeTheMatricesWorkedOutByHand) {
    struct Case {
        const char* name;
        float x, y, skewX, skewY, scaleX, scaleY;
        // The expected affine matrix, from the formulas.
        float a, b, c, d;
    };
    const float half = std::sqrt(0.5f);
    const float cos30 = std::sqrt(3.0f) / 2.0f;
    const Case cases[] = {
        {"plain scale", 10, 20, 0, 0, 2, 3, 2, 0, 0, 3},
        // A quarter turn written as skewX = s, skewY = -s: a = cos s, b = -sin s, c = sin s, d = cos s.
        {"quarter turn", 0, 0, float(M_PI / 2), float(-M_PI / 2), 1, 1, 0, -1, 1, 0},
        {"eighth turn, scaled", -4, 5, float(M_PI / 4), float(-M_PI / 4), 2, 1, 2 * half, -2 * half, half, half},
        // Skews that differ: a pure shear along x.
        {"shear", 1, 1, float(M_PI / 6), 0, 1, 2, 1, 0, 1.0f, 2 * cos30},
    };
    for (const Case& c : cases) {
        BaseData node;
        SetPlacement(node, c.x, c.y, c.skewX, c.skewY, c.scaleX, c.scaleY);
        palo2d::AffineTransform affine;
        TransformHelper::nodeToMatrix(node, affine);
        EXPECT_NEAR(affine.a, c.a, kTransformTolerance) << c.name;
        EXPECT_NEAR(affine.b, c.b, kTransformTolerance) << c.name;
        EXPECT_NEAR(affine.c, c.c, kTransformTolerance) << c.name;
        EXPECT_NEAR(affine.d, c.d, kTransformTolerance) << c.name;
        EXPECT_EQ(affine.tx, c.x) << c.name;
        EXPECT_EQ(affine.ty, c.y) << c.name;

        palo2d::Mat4 matrix;
        matrix.m[2] = 7.0f; // Overwritten: the 4 x 4 form starts from the identity.
        TransformHelper::nodeToMatrix(node, matrix);
        const float expected[16] = {c.a, c.b, 0, 0, c.c, c.d, 0, 0, 0, 0, 1, 0, c.x, c.y, 0, 1};
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(matrix.m[i], expected[i], kTransformTolerance) << c.name << " m" << i;

        // Both forms decompose to the record they came from.
        BaseData fromAffine;
        fromAffine.zOrder = 9;
        TransformHelper::matrixToNode(affine, fromAffine);
        ExpectPlacement(fromAffine, c.x, c.y, c.skewX, c.skewY, c.scaleX, c.scaleY, c.name);
        EXPECT_EQ(fromAffine.zOrder, 9) << c.name << ": fields beside the transform stay";
        BaseData fromMatrix;
        TransformHelper::matrixToNode(matrix, fromMatrix);
        ExpectPlacement(fromMatrix, c.x, c.y, c.skewX, c.skewY, c.scaleX, c.scaleY, c.name);
    }
}

TEST(ArmatureTransformHelper, ARecordInItsParentsSpaceKeepsItsPlacement) {
    // Parent: at (10, 20), a quarter turn (x axis onto (0, -1)), scale 2. Child in the world at
    // (10, 16) with the same turn and scale 2: in the parent's space it sits at (2, 0), unturned,
    // scale 1. Worked out: parent maps (u, v) to (10 + 2v, 20 - 2u); (2, 0) gives (10, 16).
    BaseData parent;
    SetPlacement(parent, 10, 20, float(M_PI / 2), float(-M_PI / 2), 2, 2);
    BaseData child;
    SetPlacement(child, 10, 16, float(M_PI / 2), float(-M_PI / 2), 2, 2);
    TransformHelper::transformFromParent(child, parent);
    ExpectPlacement(child, 2, 0, 0, 0, 1, 1, "turned and scaled parent");

    BaseData identity;
    BaseData moved;
    SetPlacement(moved, 3, -4, 0.25f, -0.5f, 1.5f, 0.5f);
    TransformHelper::transformFromParent(moved, identity);
    ExpectPlacement(moved, 3, -4, 0.25f, -0.5f, 1.5f, 0.5f, "identity parent");

    // A parent with a zero scale has no inverse: the record keeps its transform instead of
    // turning into values that are not numbers.
    BaseData flat;
    flat.scaleX = 0.0f;
    BaseData kept;
    SetPlacement(kept, 1, 2, 0.1f, -0.1f, 1, 1);
    TransformHelper::transformFromParent(kept, flat);
    ExpectPlacement(kept, 1, 2, 0.1f, -0.1f, 1, 1, "flat parent");
}

TEST(ArmatureTransformHelper, ConcatAndSubtractTouchOnlyTheTransform) {
    BaseData target;
    SetPlacement(target, 1, 2, 0.5f, 0.25f, 1, 2);
    target.zOrder = 4;
    target.a = 10;
    BaseData source;
    SetPlacement(source, 3, -1, 0.25f, 0.5f, 1, 0.5f);
    source.zOrder = 7;
    source.a = 20;
    TransformHelper::nodeConcat(target, source);
    ExpectPlacement(target, 4, 1, 0.75f, 0.75f, 2, 2.5f, "concat");
    TransformHelper::nodeSubtract(target, source);
    ExpectPlacement(target, 1, 2, 0.5f, 0.25f, 1, 2, "subtract");
    EXPECT_EQ(target.zOrder, 4);
    EXPECT_EQ(target.a, 10);
}

} // namespace
