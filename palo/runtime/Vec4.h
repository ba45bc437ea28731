#pragma once
// A 4D vector of the UI engine: points and directions in homogeneous coordinates.
namespace palo2d {

class Vec4 {
public:
    constexpr Vec4() = default;
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

} // namespace palo2d
