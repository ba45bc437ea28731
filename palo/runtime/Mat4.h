#pragma once
// The 4 x 4 matrix of the UI engine's transforms, cameras and projections. Column-major:
// m[0..3] is the first column and the translation is m[12..14]. Vectors are columns, so
// multiply(A, B) is A x B and applies B first. Cameras look down -z with y up; projections
// follow GL's clip space (z from -1 to 1). Fields of view are in degrees, other angles in
// radians.
#include "palo/runtime/MathUtil.h"
#include "palo/runtime/Vec3.h"
#include "palo/runtime/Vec4.h"

namespace palo2d {

class Quaternion;

class Mat4 {
public:
    static const Mat4 IDENTITY;

    // The identity.
    constexpr Mat4() : m{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}

    void setIdentity();

    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    // A field of view that is a whole multiple of 180 degrees has no projection: dst is left
    // as it was.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane, Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                            float zFarPlane, Mat4* dst);
    // The rotation of a unit quaternion, without translation.
    static void createRotation(const Quaternion& q, Mat4* dst);
    static void createTranslation(const Vec3& translation, Mat4* dst);
    static void createTranslation(float x, float y, float z, Mat4* dst);

    // this = this x other.
    void multiply(const Mat4& other);
    // dst = first x second; dst may be either of them.
    static void multiply(const Mat4& first, const Mat4& second, Mat4* dst);
    void rotate(const Quaternion& q);
    void scale(float x, float y, float z);
    void scale(const Vec3& s);
    void translate(float x, float y, float z);
    void transpose();

    // False, and the matrix unchanged, when it has no inverse (|determinant| <= 2e-37).
    bool inverse();
    // An unchanged copy when the matrix has no inverse.
    Mat4 getInversed() const;

    // Splits an affine matrix into scale, rotation and translation; any output may be null.
    // The z scale is negative for a mirroring matrix. False when a rotation is asked for and a
    // scale is (nearly) 0.
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    bool getRotation(Quaternion* rotation) const;

    // The x, y, z of M x (x, y, z, w).
    void transformVector(float x, float y, float z, float w, Vec3* dst) const {
        float out[4];
        MathUtil::transformVec4(m, x, y, z, w, out);
        *dst = Vec3(out[0], out[1], out[2]);
    }
    void transformVector(Vec4* vector) const;
    void transformVector(const Vec4& vector, Vec4* dst) const;

    float m[16];
};

} // namespace palo2d
