#pragma once
// A 2D point or vector of the UI engine, in single precision: node positions, touch points and
// anchor points. A plain value: copied by value, no virtual operations.
namespace palo2d {

class Vec2 {
public:
    static const Vec2 ZERO;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    float distance(const Vec2& v) const;
    float length() const;
    // Leaves a vector of length 1 as it is (the square root is skipped) and one too short to
    // have a direction (below 2e-37) too.
    void normalize();
    Vec2 getNormalized() const;
    // Each coordinate differs by less than the single-precision epsilon.
    bool equals(const Vec2& v) const;
    // This point turned by angle (radians, counter-clockwise) around pivot.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;

    // Where the lines through A-B and C-D meet: S along A-B and T along C-D, as fractions of
    // those segments. False (and S, T untouched) when a segment is a single point or the lines
    // are parallel or the same.
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S = nullptr,
                                float* T = nullptr);

    float x = 0.0f;
    float y = 0.0f;
};

} // namespace palo2d
