#pragma once
// A rotation as a quaternion: x, y, z the vector part and w the scalar part.
namespace palo2d {

class Mat4;

class Quaternion {
public:
    // The identity (0, 0, 0, 1).
    Quaternion() = default;
    Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    // From x, y, z, w in a row.
    explicit Quaternion(const float* array);
    // The rotation part of the matrix.
    explicit Quaternion(const Mat4& m);

    static const Quaternion& identity();

    void setIdentity();
    bool isZero() const;
    // Leaves a unit quaternion as it is, and one too short to have a direction (below 1e-6).
    void normalize();

    // The spherical interpolation from first (t = 0) to second (t = 1), by a fast
    // approximation of the trigonometric form; dst may be either input.
    static void slerp(const Quaternion& first, const Quaternion& second, float t, Quaternion* dst);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

} // namespace palo2d
