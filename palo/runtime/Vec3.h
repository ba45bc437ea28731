#pragma once
// A 3D vector of the UI engine, in single precision: camera positions, scales and the axes of
// the matrix operations.
namespace palo2d {

class Vec3 {
public:
    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    static float dot(const Vec3& a, const Vec3& b);
    float dot(const Vec3& v) const { return dot(*this, v); }
    // a x b into dst (which may be a or b).
    static void cross(const Vec3& a, const Vec3& b, Vec3* dst);
    // a - b into dst.
    static void subtract(const Vec3& a, const Vec3& b, Vec3* dst);
    // Same rule as Vec2::normalize.
    void normalize();

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace palo2d
