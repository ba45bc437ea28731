/*
 * Checks the vector, matrix and quaternion math against worked values and identities, such as a
 * matrix times its inverse giving the identity. Most tests loop over a table of named rows and
 * print the row's name on failure, so a new case is usually one more row. A matrix is sixteen
 * floats in m, column by column, with the translation in m[12] to m[14]. The helpers before the
 * first test build rotations and matrices from readable inputs and compare matrices entry by
 * entry.
 */
#include "palo/runtime/Mat4.h"
#include "palo/runtime/MathUtil.h"
#include "palo/runtime/Quaternion.h"
#include "palo/runtime/Vec2.h"
#include "palo/runtime/Vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr float kPi = 3.14159265358979f;

::testing::AssertionResult MatricesNear(const palo2d::Mat4& actual, const palo2d::Mat4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        // A difference equal to the tolerance passes, so callers give 0.0f to ask that finite
        // entries match exactly.
        if (std::fabs(actual.m[i] - expected.m[i]) > tolerance) {
            // Stops at the first entry that differs. Index i is row i % 4 of column i / 4, so
            // m[14] is the z part of the translation.
            return ::testing::AssertionFailure()
                   << "m[" << i << "] is " << actual.m[i] << ", expected " << expected.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// Fills m in list order, so each group of four numbers in a call is a column and not a row as it
// looks on the page: {..., 5, -3, 2, 1} at the end is a move by (5, -3, 2). The count isn't
// checked, so a list must not hold more than sixteen values.
palo2d::Mat4 MatrixOf(std::initializer_list<float> columnMajor) {
    palo2d::Mat4 matrix;
    int i = 0;
    for (float value : columnMajor) matrix.m[i++] = value;
    return matrix;
}

// The axis must have length 1, as (0, 0.6, 0.8) has, or the result isn't a unit quaternion. Half
// the angle goes into the sine and cosine: a quarter turn about z gives z = w = 0.7071.
palo2d::Quaternion AxisAngle(float x, float y, float z, float angle) {
    const float s = std::sin(angle / 2);
    return palo2d::Quaternion(x * s, y * s, z * s, std::cos(angle / 2));
}

// Each step multiplies on the right, so a point is scaled first, then turned, then moved.
// Decompose depends on this order: with the move applied before the scale, the translation read
// back would be a scaled one.
palo2d::Mat4 ComposedMatrix(const palo2d::Vec3& scale, const palo2d::Quaternion& rotation, const palo2d::Vec3& move) {
    palo2d::Mat4 matrix;
    palo2d::Mat4::createTranslation(move, &matrix);
    matrix.rotate(rotation);
    matrix.scale(scale);
    return matrix;
}

TEST(PaloVec2, NormalizeAndRotate) {
    palo2d::Vec2 zero;
    // A zero vector has no direction, so normalize() must leave it alone instead of dividing by a
    // length of 0.
    zero.normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    // Length is 5, so the parts become 3/5 and 4/5. The distance below has the same (3, 4) offset.
    const palo2d::Vec2 unit = palo2d::Vec2(3.0f, 4.0f).getNormalized();
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);
    EXPECT_FLOAT_EQ(palo2d::Vec2(1.0f, 1.0f).distance(palo2d::Vec2(4.0f, 5.0f)), 5.0f);

    // The second argument is the pivot. (2, 1) lies at (1, 0) from it, a quarter turn
    // counterclockwise makes that (0, 1), and adding the pivot back gives (1, 2).
    const palo2d::Vec2 turned = palo2d::Vec2(2.0f, 1.0f).rotateByAngle(palo2d::Vec2(1.0f, 1.0f), kPi / 2);
    EXPECT_TRUE(turned.equals(palo2d::Vec2(1.0f, 2.0f))) << turned.x << ", " << turned.y;
}

// s and t are positions along ab and cd, with the meeting point at a + s(b - a) = c + t(d - c).
// The lines have no ends: in the second row they meet at (4, 0), four lengths of ab from a, so s
// is 4 and the result is still true.
TEST(PaloVec2, LineIntersection) {
    using palo2d::Vec2;
    struct Row {
        const char* name;
        Vec2 a, b, c, d;
        bool meets;
        float s, t;
    };
    const Row rows[] = {
        {"crossing in the middle", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, 0.5f, 0.5f},
        {"meeting past the segments", {0, 0}, {1, 0}, {4, -1}, {4, 1}, true, 4.0f, 0.5f},
        {"parallel", {0, 0}, {1, 1}, {0, 1}, {1, 2}, false, -7.0f, -7.0f},
        {"the same line", {0, 0}, {1, 1}, {2, 2}, {3, 3}, false, -7.0f, -7.0f},
        {"a segment that is a point", {1, 1}, {1, 1}, {0, 1}, {2, 1}, false, -7.0f, -7.0f},
    };
    for (const Row& row : rows) {
        // Start values that no meeting row expects. Rows without a meeting point expect -7 again,
        // which shows that the outputs are left untouched.
        float s = -7.0f;
        float t = -7.0f;
        EXPECT_EQ(Vec2::isLineIntersect(row.a, row.b, row.c, row.d, &s, &t), row.meets) << row.name;
        EXPECT_FLOAT_EQ(s, row.s) << row.name;
        EXPECT_FLOAT_EQ(t, row.t) << row.name;
    }
}

TEST(PaloMat4, MultiplyAppliesTheRightFactorFirst) {
    palo2d::Mat4 move;
    palo2d::Mat4::createTranslation(10.0f, 0.0f, 0.0f, &move);
    palo2d::Mat4 grow;
    grow.scale(2.0f, 2.0f, 2.0f);
    palo2d::Mat4 product;
    palo2d::Mat4::multiply(move, grow, &product);
    palo2d::Vec3 point;
    // The fourth argument is w; 1 makes the translation count. The point goes from 1 to 2 to 12,
    // while the other order would give (1 + 10) * 2 = 22.
    product.transformVector(1.0f, 0.0f, 0.0f, 1.0f, &point);
    EXPECT_FLOAT_EQ(point.x, 12.0f) << "scaled first, then moved";

    // The output may be an input.
    palo2d::Mat4::multiply(move, grow, &move);
    // Compared exactly, because writing over an input must not disturb entries that the
    // multiplication has yet to read.
    EXPECT_TRUE(MatricesNear(move, product, 0.0f));
    palo2d::Mat4 transposed = product;
    transposed.transpose();
    // The x translation sits in m[12], row 0 of column 3, and transposing takes it to m[3].
    EXPECT_EQ(transposed.m[3], 10.0f);
}

TEST(PaloMat4, Inverse) {
    struct Row {
        const char* name;
        palo2d::Mat4 matrix;
    };
    const Row rows[] = {
        {"identity", palo2d::Mat4()},
        {"translation", MatrixOf({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, -3, 2, 1})},
        {"rotation, scale and move",
         ComposedMatrix(palo2d::Vec3(2, 3, 0.5f), AxisAngle(0, 0.6f, 0.8f, 1.1f), palo2d::Vec3(4, 5, 6))},
        {"general", MatrixOf({2, 1, 0, 3, -1, 4, 2, 0, 0, 1, 5, 1, 3, 0, -2, 6})},
    };
    for (const Row& row : rows) {
        // inverse() works in place, so the row's matrix is copied to keep the original for the
        // product.
        palo2d::Mat4 inverse = row.matrix;
        ASSERT_TRUE(inverse.inverse()) << row.name;
        palo2d::Mat4 product;
        palo2d::Mat4::multiply(row.matrix, inverse, &product);
        EXPECT_TRUE(MatricesNear(product, palo2d::Mat4::IDENTITY, 1e-5f)) << row.name;
        // The copying form must agree with the one in place to the last bit, so the tolerance is
        // 0.
        EXPECT_TRUE(MatricesNear(row.matrix.getInversed(), inverse, 0.0f)) << row.name;
    }

    // The second group of four is a zero column, so the determinant is 0. A failed inverse()
    // leaves the matrix as it was, and getInversed(), which returns a matrix and no flag, gives
    // back the original values.
    const palo2d::Mat4 singular = MatrixOf({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 1, 1, 1});
    palo2d::Mat4 kept = singular;
    EXPECT_FALSE(kept.inverse()) << "a zero column has no inverse";
    EXPECT_TRUE(MatricesNear(kept, singular, 0.0f));
    EXPECT_TRUE(MatricesNear(singular.getInversed(), singular, 0.0f));
}

// Builds a matrix from known parts and expects the same parts back. For a rotation by 3.1 the
// trace is 1 + 2cos(3.1), about -0.998, against 2.53 for 0.7. Column lengths lose the sign of a
// mirrored scale, and a mirror along one axis can be written as a mirror along another with a
// different rotation. The last row fixes the convention that the sign goes to z.
TEST(PaloMat4, Decompose) {
    struct Row {
        const char* name;
        palo2d::Vec3 scale;
        palo2d::Quaternion rotation;
        palo2d::Vec3 move;
    };
    // Angles near a half turn take the branches for a small trace.
    const Row rows[] = {
        {"no rotation", {2, 3, 4}, {0, 0, 0, 1}, {1, 2, 3}},
        {"about z", {1, 1, 1}, AxisAngle(0, 0, 1, 0.7f), {0, 0, 0}},
        {"half turn about x", {1, 2, 1}, AxisAngle(1, 0, 0, 3.1f), {-1, 0, 1}},
        {"half turn about y", {3, 1, 1}, AxisAngle(0, 1, 0, 3.1f), {0, 0, 0}},
        {"half turn about z", {1, 1, 2}, AxisAngle(0, 0, 1, 3.1f), {0, 5, 0}},
        {"mirrored", {1, 1, -2}, AxisAngle(0.6f, 0, 0.8f, 0.5f), {7, 8, 9}},
    };
    for (const Row& row : rows) {
        palo2d::Vec3 scale;
        palo2d::Quaternion rotation;
        palo2d::Vec3 move;
        ASSERT_TRUE(ComposedMatrix(row.scale, row.rotation, row.move).decompose(&scale, &rotation, &move)) << row.name;
        EXPECT_NEAR(scale.x, row.scale.x, 1e-5f) << row.name;
        EXPECT_NEAR(scale.y, row.scale.y, 1e-5f) << row.name;
        EXPECT_NEAR(scale.z, row.scale.z, 1e-5f) << row.name;
        // Rotating and scaling on the right leave the translation column as it was, so it is
        // compared exactly, unlike the scale.
        EXPECT_EQ(move.x, row.move.x) << row.name;
        EXPECT_EQ(move.z, row.move.z) << row.name;
        // q and -q are the same rotation.
        const float sign = rotation.w * row.rotation.w + rotation.x * row.rotation.x < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(sign * rotation.x, row.rotation.x, 1e-4f) << row.name;
        EXPECT_NEAR(sign * rotation.y, row.rotation.y, 1e-4f) << row.name;
        EXPECT_NEAR(sign * rotation.z, row.rotation.z, 1e-4f) << row.name;
        EXPECT_NEAR(sign * rotation.w, row.rotation.w, 1e-4f) << row.name;
    }

    // Scaling y by 0 leaves a zero column, which can't be brought to length 1 to give a rotation
    // axis.
    palo2d::Mat4 flat;
    flat.scale(1.0f, 0.0f, 1.0f);
    palo2d::Quaternion rotation;
    palo2d::Vec3 scale;
    EXPECT_FALSE(flat.getRotation(&rotation)) << "no rotation out of a flattened axis";
    // Null outputs are skipped. The same matrix decomposes when the scale alone is wanted, since
    // the length of a zero column is simply 0.
    EXPECT_TRUE(flat.decompose(&scale, nullptr, nullptr));
    EXPECT_EQ(scale.y, 0.0f);
    // An angle of 0.7 about z puts sin(0.35) in z.
    const palo2d::Quaternion fromMatrix(ComposedMatrix({1, 1, 1}, AxisAngle(0, 0, 1, 0.7f), {}));
    EXPECT_NEAR(fromMatrix.z, std::sin(0.35f), 1e-6f);
}

// A view matrix takes the eye to the origin and the target straight ahead. In the last row the
// target is (-2, -9, -2) from the eye, so it must land at z = -sqrt(89), about -9.43. That row's
// up has length 2 and isn't at right angles to the view, so createLookAt has to allow for both.
TEST(PaloMat4, LookAt) {
    struct Row {
        const char* name;
        palo2d::Vec3 eye, target, up;
    };
    const Row rows[] = {
        {"down the z axis", {0, 0, 10}, {0, 0, 0}, {0, 1, 0}},
        {"from the side", {10, 0, 0}, {0, 0, 0}, {0, 1, 0}},
        {"from above, tilted", {3, 8, 4}, {1, -1, 2}, {0, 0, 2}},
    };
    for (const Row& row : rows) {
        palo2d::Mat4 view;
        palo2d::Mat4::createLookAt(row.eye, row.target, row.up, &view);
        palo2d::Vec3 eye;
        view.transformVector(row.eye.x, row.eye.y, row.eye.z, 1.0f, &eye);
        // This is a squared length: 1e-8 allows the eye to be 1e-4 away from the origin.
        EXPECT_NEAR(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z, 0.0f, 1e-8f) << row.name << ": the eye is the origin";
        palo2d::Vec3 toTarget;
        palo2d::Vec3::subtract(row.target, row.eye, &toTarget);
        const float distance = std::sqrt(palo2d::Vec3::dot(toTarget, toTarget));
        palo2d::Vec3 target;
        view.transformVector(row.target.x, row.target.y, row.target.z, 1.0f, &target);
        EXPECT_NEAR(target.x, 0.0f, 1e-5f) << row.name;
        EXPECT_NEAR(target.y, 0.0f, 1e-5f) << row.name;
        EXPECT_NEAR(target.z, -distance, 1e-5f) << row.name << ": the camera looks down -z";
        palo2d::Vec3 up;
        // With w at 0 the vector is a direction, so the view's translation doesn't affect it.
        view.transformVector(row.up.x, row.up.y, row.up.z, 0.0f, &up);
        EXPECT_NEAR(up.x, 0.0f, 1e-5f) << row.name << ": up stays in the y-z plane";
        EXPECT_GT(up.y, 0.0f) << row.name;
        EXPECT_EQ(view.m[15], 1.0f);
    }
}

// The angle is in degrees. m5 is 1 / tan(half the angle) and m0 is m5 / aspect: 60 degrees gives
// 1.732, halved for an aspect of 2. m10 is -(far + near) / (far - near) and m14 is -2 * far * near
// / (far - near), so near 1 and far 100 give -101/99 and -200/99.
TEST(PaloMat4, Projections) {
    struct Row {
        const char* name;
        float fieldOfView, aspect, zNear, zFar;
        float m0, m5, m10, m14;
    };
    const Row rows[] = {
        {"90 degrees, square", 90, 1, 1, 100, 1.0f, 1.0f, -101.0f / 99.0f, -200.0f / 99.0f},
        {"60 degrees, wide", 60, 2, 0.5f, 10, 1.7320508f / 2, 1.7320508f, -10.5f / 9.5f, -10.0f / 9.5f},
    };
    for (const Row& row : rows) {
        palo2d::Mat4 projection;
        palo2d::Mat4::createPerspective(row.fieldOfView, row.aspect, row.zNear, row.zFar, &projection);
        // The -1 in m[11] puts -z into w for the perspective divide, which is also why m[15] is 0
        // here.
        const palo2d::Mat4 expected = MatrixOf({row.m0, 0, 0, 0, 0, row.m5, 0, 0, 0, 0, row.m10, -1, 0, 0, row.m14, 0});
        EXPECT_TRUE(MatricesNear(projection, expected, 1e-5f)) << row.name;
    }
    // Half of 180 degrees is 90, where the tangent has no finite value, so no projection exists.
    // The nines would show a partial write to the output.
    palo2d::Mat4 untouched = MatrixOf({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    palo2d::Mat4::createPerspective(180.0f, 1.0f, 1.0f, 10.0f, &untouched);
    EXPECT_TRUE(MatricesNear(untouched, MatrixOf({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}), 0.0f));

    palo2d::Mat4 ortho;
    // The box's right and top edges go to 1. A z of 0 is halfway between -1024 and 1024 and stays
    // 0.
    palo2d::Mat4::createOrthographicOffCenter(0, 640, 0, 960, -1024, 1024, &ortho);
    palo2d::Vec4 corner(640, 960, 0, 1);
    ortho.transformVector(&corner);
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f);
    EXPECT_FLOAT_EQ(corner.z, 0.0f);
}

TEST(PaloQuaternion, Slerp) {
    const palo2d::Quaternion identity = palo2d::Quaternion::identity();
    const palo2d::Quaternion quarter = AxisAngle(0, 0, 1, kPi / 2);
    struct Row {
        const char* name;
        palo2d::Quaternion from, to;
        float t;
        palo2d::Quaternion expected;
    };
    // The expected angle is from + t * (to - from): for the tilted axis 0.3 + 0.3 * 1.5 = 0.75.
    // Equal ends have no angle between them, where the plain sine formula would divide 0 by 0.
    const Row rows[] = {
        {"the middle", identity, quarter, 0.5f, AxisAngle(0, 0, 1, kPi / 4)},
        {"a quarter of the way", identity, quarter, 0.25f, AxisAngle(0, 0, 1, kPi / 8)},
        {"most of the way", identity, quarter, 0.9f, AxisAngle(0, 0, 1, 0.9f * kPi / 2)},
        {"about a tilted axis", AxisAngle(0.6f, 0.8f, 0, 0.3f), AxisAngle(0.6f, 0.8f, 0, 1.8f), 0.3f,
         AxisAngle(0.6f, 0.8f, 0, 0.75f)},
        // -q is the same turn as q: the way from the identity is the shorter one, and the result
        // comes out on the side of the far end.
        {"the shorter way round", identity, palo2d::Quaternion(0, 0, -quarter.z, -quarter.w), 0.5f,
         palo2d::Quaternion(0, 0, -std::sin(kPi / 8), -std::cos(kPi / 8))},
        {"t = 0", identity, quarter, 0.0f, identity},
        {"t = 1", identity, quarter, 1.0f, quarter},
        {"equal ends", quarter, quarter, 0.3f, quarter},
    };
    for (const Row& row : rows) {
        palo2d::Quaternion result;
        palo2d::Quaternion::slerp(row.from, row.to, row.t, &result);
        // Signs are compared as they come, not up to q and -q, so the side on which slerp returns
        // its result is part of what is tested.
        EXPECT_NEAR(result.x, row.expected.x, 2e-4f) << row.name;
        EXPECT_NEAR(result.y, row.expected.y, 2e-4f) << row.name;
        EXPECT_NEAR(result.z, row.expected.z, 2e-4f) << row.name;
        EXPECT_NEAR(result.w, row.expected.w, 2e-4f) << row.name;
        // The squared length, which is 1 exactly when the length is, so no root is taken.
        const float length = result.x * result.x + result.y * result.y + result.z * result.z + result.w * result.w;
        EXPECT_NEAR(length, 1.0f, 2e-4f) << row.name;
    }
}

TEST(PaloQuaternion, NormalizeAndIdentity) {
    palo2d::Quaternion q(0, 0, 3, 4);
    q.normalize();
    EXPECT_FLOAT_EQ(q.z, 0.6f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
    // Not zero, yet normalize() must treat it as if it had no direction and keep its value;
    // dividing would blow it up to w = 1.
    palo2d::Quaternion tiny(0, 0, 0, 1e-7f);
    tiny.normalize();
    EXPECT_EQ(tiny.w, 1e-7f) << "too short to have a direction";
    palo2d::Quaternion zero(0, 0, 0, 0);
    EXPECT_TRUE(zero.isZero());
    zero.setIdentity();
    EXPECT_EQ(zero.w, 1.0f);
    palo2d::Mat4 rotation;
    palo2d::Mat4::createRotation(palo2d::Quaternion::identity(), &rotation);
    EXPECT_TRUE(MatricesNear(rotation, palo2d::Mat4::IDENTITY, 0.0f));
}

} // namespace
