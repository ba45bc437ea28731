// Key curves evaluated against the interpolation formulas, and skeletal animations read once per
// file and name from the model writer's cube and then served from the cache.
#include "palo/scene3d/Animation3D.h"
#include "support/ModelBundleWriter.h"
#include "support/ModelFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace PaloScene3dTests {
namespace {

using Curve3 = palo2d::AnimationCurve<3>;
using Curve4 = palo2d::AnimationCurve<4>;
using Type3 = Curve3::EvaluateType;

// Times and values are flat arrays: key k is at times[k] and its three components start at
// values[3 * k]. Linear at 1.5 lies halfway between keys 1 and 2, so the third component is 30 +
// 0.5 * (80 - 30) = 55. Nearest at the same midpoint takes the earlier key, and 1.6 takes the
// later one.
TEST(AnimationCurveTest, EvaluationClampsFindsTheSpanAndInterpolates) {
    const float times[3] = {0, 1, 2};
    const float values[9] = {0, 0, 0, 10, 20, 30, 20, 40, 80};
    Curve3* curve = Curve3::create(times, values, 3);
    ASSERT_NE(curve, nullptr);
    struct Row {
        float time;
        Type3 type;
        std::vector<float> expected;
    };
    const Row rows[] = {
        {-1.0f, Type3::Linear, {0, 0, 0}},       {5.0f, Type3::Linear, {20, 40, 80}},
        {1.5f, Type3::Linear, {15, 30, 55}},     {1.0f, Type3::Linear, {10, 20, 30}},
        {0.25f, Type3::Linear, {2.5f, 5, 7.5f}}, {1.5f, Type3::Nearest, {10, 20, 30}},
        {1.6f, Type3::Nearest, {20, 40, 80}},    {0.4f, Type3::Nearest, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        // The -7 fill is a value no key holds, so a component that evaluate leaves unwritten shows
        // up as a mismatch.
        float seen[3] = {-7, -7, -7};
        curve->evaluate(row.time, seen, row.type);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(seen[i], row.expected[static_cast<size_t>(i)], 1e-5f)
                << "time " << row.time << ", type " << static_cast<int>(row.type) << ", component " << i;
        }
    }
    // Without a callback the user function writes nothing; with one it is asked.
    float untouched[3] = {-7, -7, -7};
    curve->evaluate(0.5f, untouched, Type3::UserFunction);
    EXPECT_EQ(untouched[0], -7.0f);
    curve->evaluateFun = [](float time, float* dst) { dst[0] = time * 2; };
    curve->evaluate(0.5f, untouched, Type3::UserFunction);
    EXPECT_EQ(untouched[0], 1.0f);

    const float one[3] = {4, 5, 6};
    // With a single key there is no span to interpolate in, so times before, at and after it must
    // give that key. The count of 1 means that just the first entry of times belongs to this
    // curve.
    Curve3* single = Curve3::create(times, one, 1);
    for (float time : {-1.0f, 0.0f, 3.0f}) {
        float seen[3] = {};
        single->evaluate(time, seen, Type3::Nearest);
        EXPECT_EQ(seen[2], 6.0f) << time;
    }
}

TEST(AnimationCurveTest, RotationsSlerp) {
    const float half = std::sqrt(0.5f);
    const float times[2] = {0, 1};
    // Quaternions are stored x, y, z, w. The second key has z = w = sqrt(0.5), the sine and cosine
    // of 45 degrees, which is a 90 degree turn because a quaternion holds half the angle. The
    // midpoint is a 45 degree turn, so the expected half angle is 22.5 degrees, or 0.39269908
    // radians.
    const float values[8] = {0, 0, 0, 1, 0, 0, half, half};
    Curve4* curve = Curve4::create(times, values, 2);
    ASSERT_NE(curve, nullptr);
    float seen[4] = {};
    curve->evaluate(0.5f, seen, Curve4::EvaluateType::QuatSlerp);
    // Halfway between no turn and a quarter turn about z: an eighth turn.
    EXPECT_NEAR(seen[2], std::sin(0.39269908f), 1e-5f);
    EXPECT_NEAR(seen[3], std::cos(0.39269908f), 1e-5f);
    EXPECT_NEAR(seen[0], 0.0f, 1e-6f);
}

TEST(Animation3DTest, AnimationsAreReadOncePerFileAndName) {
    TestSupport::ModelFolder folder;
    const std::string path = folder.Write("cube.c3t", TestSupport::CubeBundleText("0.6"));
    palo2d::Animation3D* animation = palo2d::Animation3D::create(path.c_str(), "take");
    ASSERT_NE(animation, nullptr);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.5f);
    palo2d::Animation3D::Curve* bone = animation->getBoneCurveByName("bone");
    ASSERT_NE(bone, nullptr);
    ASSERT_TRUE(bone->translateCurve && bone->rotCurve && bone->scaleCurve);
    float scale[3] = {};
    // 0.25 is the middle of the half second animation, so 1.5 is an interpolated scale and not one
    // read straight from a key.
    bone->scaleCurve->evaluate(0.25f, scale, Type3::Linear);
    EXPECT_FLOAT_EQ(scale[0], 1.5f);
    EXPECT_EQ(animation->getBoneCurveByName("nobody"), nullptr);

    // The file is spoilt: a second create must not read it again.
    folder.Write("cube.c3t", "{ not a model");
    // Comparing pointers shows that the cached object itself comes back. The spoilt file could not
    // have produced an equal one.
    EXPECT_EQ(palo2d::Animation3D::create(path.c_str(), "take"), animation);
    EXPECT_EQ(palo2d::Animation3D::create(path.c_str(), "other"), nullptr) << "another name is read and fails";
    // The cache is shared by the whole process, so it is dropped here to keep this animation out
    // of later tests.
    palo2d::Animation3DCache::destroyInstance();
}

} // namespace
} // namespace PaloScene3dTests
