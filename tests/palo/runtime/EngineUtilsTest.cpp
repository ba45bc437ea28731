// The engine's small utilities: power-of-two rounding, the millisecond wall clock, and the
// polyline outline of the trail node, which must stay finite and untwisted for repeated points.
#include "palo/runtime/Utils.h"
#include "palo/runtime/Vec2.h"
#include "palo/runtime/Vertex.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using palo2d::Vec2;

TEST(EngineUtilsTest, NextPowerOfTwo) {
    const struct {
        uint32_t in, out;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {64, 64}, {65, 128}, {1000, 1024}, {0x80000000u, 0x80000000u}};
    for (const auto& c : cases) EXPECT_EQ(palo2d::plNextPOT(c.in), c.out) << c.in;
}

TEST(EngineUtilsTest, MillisecondsFollowTheWallClockInUniversalTime) {
    struct timeval before = {};
    gettimeofday(&before, nullptr);
    const int64_t now = palo2d::utils::getTimeInMilliseconds();
    struct timeval after = {};
    gettimeofday(&after, nullptr);
    EXPECT_GE(now, static_cast<int64_t>(before.tv_sec) * 1000 + before.tv_usec / 1000);
    EXPECT_LE(now, static_cast<int64_t>(after.tv_sec) * 1000 + after.tv_usec / 1000);
}

void ExpectVertex(const Vec2& v, float x, float y) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
}

bool Finite(const std::vector<Vec2>& vertices) {
    for (const Vec2& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    return true;
}

// Whether the quad between pairs i and i + 1 is twisted: its two edges along the line (left
// to left, right to right) cross.
bool Twisted(const std::vector<Vec2>& v, size_t i) {
    float s = 0.0f;
    float t = 0.0f;
    if (!Vec2::isLineIntersect(v[2 * i], v[2 * i + 2], v[2 * i + 1], v[2 * i + 3], &s, &t)) return false;
    return s > 0.0f && s < 1.0f && t > 0.0f && t < 1.0f;
}

TEST(EngineUtilsTest, TwoPointsGiveAStraightStrip) {
    const Vec2 points[] = {Vec2(0, 0), Vec2(10, 0)};
    std::vector<Vec2> v(4);
    palo2d::plVertexLineToPolygon(points, 2.0f, v.data(), 0, 2);
    ExpectVertex(v[0], 0, -1);
    ExpectVertex(v[1], 0, 1);
    ExpectVertex(v[2], 10, -1);
    ExpectVertex(v[3], 10, 1);
    // One point or none: nothing is written.
    std::vector<Vec2> untouched(2, Vec2(7, 7));
    palo2d::plVertexLineToPolygon(points, 2.0f, untouched.data(), 0, 1);
    ExpectVertex(untouched[0], 7, 7);
}

TEST(EngineUtilsTest, ARightAngleCornerLiesOnTheBisector) {
    const Vec2 points[] = {Vec2(0, 0), Vec2(10, 0), Vec2(10, 10)};
    std::vector<Vec2> v(6);
    palo2d::plVertexLineToPolygon(points, 4.0f, v.data(), 0, 3);
    const float d = 2.0f / std::sqrt(2.0f);
    // On the bisector of the legs, stroke / 2 from the corner: inside the bend (up and to the
    // left) and outside it, in the order that keeps the strip's sides apart (the first pair
    // has its first vertex below the line, so the second pair has its first outside the bend).
    ExpectVertex(v[2], 10 + d, -d);
    ExpectVertex(v[3], 10 - d, d);
    EXPECT_FALSE(Twisted(v, 0));
    EXPECT_FALSE(Twisted(v, 1));
}

TEST(EngineUtilsTest, RepeatedPointsKeepTheStripsWidth) {
    // A straight line with points repeated anywhere is still a straight strip: every pair lies
    // across the line, stroke / 2 to each side of its point, and no quad is twisted.
    const std::vector<Vec2> straight[] = {
        {Vec2(0, 0), Vec2(10, 0), Vec2(10, 0), Vec2(20, 0)},
        {Vec2(0, 0), Vec2(0, 0), Vec2(10, 0)},
        {Vec2(0, 0), Vec2(10, 0), Vec2(10, 0)},
        {Vec2(0, 0), Vec2(5, 0), Vec2(5, 0), Vec2(5, 0), Vec2(9, 0)},
    };
    for (const std::vector<Vec2>& points : straight) {
        SCOPED_TRACE(points.size());
        std::vector<Vec2> v(2 * points.size());
        palo2d::plVertexLineToPolygon(points.data(), 2.0f, v.data(), 0, static_cast<unsigned>(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            ExpectVertex(v[2 * i], points[i].x, v[0].y);
            ExpectVertex(v[2 * i + 1], points[i].x, -v[0].y);
        }
        EXPECT_NEAR(std::fabs(v[0].y), 1.0f, 1e-6f);
    }
    // Other shapes with repeated points stay finite and untwisted.
    const std::vector<Vec2> shapes[] = {
        {Vec2(0, 0), Vec2(10, 0), Vec2(10, 0), Vec2(20, 5)},
        {Vec2(0, 0), Vec2(5, 5), Vec2(5, 5), Vec2(5, 5), Vec2(5, 10)},
        {Vec2(0, 0), Vec2(10, 0), Vec2(0, 0)},
        {Vec2(3, 3), Vec2(3, 3), Vec2(3, 3)},
    };
    for (const std::vector<Vec2>& points : shapes) {
        SCOPED_TRACE(points.size());
        std::vector<Vec2> v(2 * points.size());
        palo2d::plVertexLineToPolygon(points.data(), 2.0f, v.data(), 0, static_cast<unsigned>(points.size()));
        ASSERT_TRUE(Finite(v));
        for (size_t i = 0; i + 1 < points.size(); ++i) EXPECT_FALSE(Twisted(v, i)) << "quad " << i;
    }
}

TEST(EngineUtilsTest, IncrementalCallsMatchOneCallOverAllPoints) {
    const std::vector<Vec2> points = {Vec2(0, 0), Vec2(10, 2), Vec2(10, 2), Vec2(15, 12), Vec2(5, 20), Vec2(-5, 21)};
    std::vector<Vec2> whole(2 * points.size());
    palo2d::plVertexLineToPolygon(points.data(), 3.0f, whole.data(), 0, static_cast<unsigned>(points.size()));
    // A trail adds points frame by frame; only the ends of earlier calls differ, as they were
    // computed as ends then.
    std::vector<Vec2> stepped(2 * points.size());
    palo2d::plVertexLineToPolygon(points.data(), 3.0f, stepped.data(), 0, 2);
    for (unsigned n = 2; n < points.size(); ++n)
        palo2d::plVertexLineToPolygon(points.data(), 3.0f, stepped.data(), n, 1);
    ASSERT_TRUE(Finite(stepped));
    for (size_t i = 0; i + 1 < points.size(); ++i) EXPECT_FALSE(Twisted(stepped, i)) << "quad " << i;
    ExpectVertex(stepped.back(), whole.back().x, whole.back().y);
}

} // namespace
