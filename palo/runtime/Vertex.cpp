#include "palo/runtime/Vertex.h"

#include "palo/runtime/Vec2.h"

#include <algorithm>
#include <cmath>

namespace palo2d {

namespace {

// Below this angle between the two legs a corner is sharp: the offset goes across the bisector.
constexpr float kSharpCorner = 1.2217305f;   // 70 degrees
// Above this the line is nearly straight: the offset goes across the chord of the neighbours.
constexpr float kNearlyStraight = 2.9670596f; // 170 degrees

bool samePoint(const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }

Vec2 perpendicular(const Vec2& v) { return Vec2(-v.y, v.x); }

Vec2 normalized(const Vec2& v) { return v.getNormalized(); }

Vec2 minus(const Vec2& a, const Vec2& b) { return Vec2(a.x - b.x, a.y - b.y); }

// The unit direction across the line at point i, taken from the nearest points on either side
// that differ from it; zero when every point is the same.
Vec2 acrossAt(const Vec2* p, unsigned int n, unsigned int i) {
    int before = static_cast<int>(i) - 1;
    while (before >= 0 && samePoint(p[before], p[i])) --before;
    unsigned int after = i + 1;
    while (after < n && samePoint(p[after], p[i])) ++after;
    const bool hasBefore = before >= 0;
    const bool hasAfter = after < n;
    if (!hasBefore && !hasAfter) return Vec2::ZERO;
    if (!hasBefore) return perpendicular(normalized(minus(p[i], p[after])));
    if (!hasAfter) return perpendicular(normalized(minus(p[before], p[i])));
    const Vec2 a = normalized(minus(p[after], p[i]));
    const Vec2 b = normalized(minus(p[before], p[i]));
    // Rounding can push the cosine of a fold back onto itself just past 1.
    const float cosine = std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    const Vec2 middle = normalized(Vec2((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f));
    if (angle < kSharpCorner) return perpendicular(middle);
    if (angle < kNearlyStraight) return middle;
    return perpendicular(normalized(minus(p[after], p[before])));
}

// Whether the segment A-D crosses the line through B and C between A and D: the two diagonals
// of an untwisted quad A B D C do.
bool diagonalsCross(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
    if (samePoint(A, D) || samePoint(B, C)) return false;
    const Vec2 ad = minus(D, A);
    const float length = std::sqrt(ad.x * ad.x + ad.y * ad.y);
    const float cosine = ad.x / length;
    const float sine = ad.y / length;
    // Turned so that D lies on the positive x axis, A at the origin.
    auto turn = [&](const Vec2& point) {
        const Vec2 q = minus(point, A);
        return Vec2(q.x * cosine + q.y * sine, -q.x * sine + q.y * cosine);
    };
    const Vec2 b = turn(B);
    const Vec2 c = turn(C);
    if (b.y == c.y) return false;
    const float t = (c.x + (b.x - c.x) * c.y / (c.y - b.y)) / length;
    return t >= 0.0f && t <= 1.0f;
}

} // namespace

void plVertexLineToPolygon(const Vec2* points, float stroke, Vec2* vertices, unsigned int offset, unsigned int count) {
    const unsigned int n = offset + count;
    if (n <= 1 || !points || !vertices) return;
    const float half = stroke / 2.0f;
    for (unsigned int i = offset; i < n; ++i) {
        const Vec2 d = acrossAt(points, n, i);
        vertices[2 * i] = Vec2(points[i].x + d.x * half, points[i].y + d.y * half);
        vertices[2 * i + 1] = Vec2(points[i].x - d.x * half, points[i].y - d.y * half);
    }
    for (unsigned int i = offset == 0 ? 0 : offset - 1; i + 1 < n; ++i) {
        Vec2* pair = vertices + 2 * i;
        if (samePoint(points[i + 1], points[i])) {
            // The same place: the same pair, already untwisted against the one before.
            pair[2] = pair[0];
            pair[3] = pair[1];
            continue;
        }
        if (!diagonalsCross(pair[0], pair[1], pair[2], pair[3])) std::swap(pair[2], pair[3]);
    }
}

} // namespace palo2d
