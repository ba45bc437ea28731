/*
 * Builds, combines, inverts and splits the transforms, with the array arithmetic left to MathUtil.
 * The static create functions write a complete matrix into dst, while rotate, scale and translate
 * build a temporary matrix and multiply it on the right, so the newest step reaches a point first.
 * Inversion and decomposition share the determinant worked out by Minors. In-place use works
 * because the MathUtil kernels finish their result in a local array before they write the output.
 */
#include "palo/runtime/Mat4.h"

#include "palo/runtime/MathUtil.h"
#include "palo/runtime/Quaternion.h"

#include <cmath>
#include <cstring>

namespace palo2d {

namespace {

// Degrees to radians, as the projections have always converted them.
constexpr float kDegreesToRadians = 0.017453292f;

float LengthOf(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// The 2 x 2 minors of the upper and lower halves, shared by the determinant and the inverse.
struct Minors {
    // The a minors come from columns 0 and 1, the b minors from columns 2 and 3. Both run through
    // the row pairs 01, 02, 03, 12, 13, 23 in that order, and the formulas below depend on this
    // numbering.
    explicit Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]), a1(m[0] * m[6] - m[2] * m[4]), a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]), a4(m[1] * m[7] - m[3] * m[5]), a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]), b1(m[8] * m[14] - m[10] * m[12]), b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]), b4(m[9] * m[15] - m[11] * m[13]), b5(m[10] * m[15] - m[11] * m[14]) {}

    // Each a is paired with the b of the two remaining rows, so a0 (rows 0, 1) meets b5 (rows 2,
    // 3). For the identity only a0 * b5 = 1 is left.
    float Determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }

    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;
};

} // namespace

// The constexpr constructor makes this a constant initialisation, so other globals can use it
// while they are being constructed.
const Mat4 Mat4::IDENTITY;

void Mat4::setIdentity() { *this = IDENTITY; }

// Writes the world-to-view matrix: the camera's axes become the rows of the upper 3 x 3. With eye
// (0, 0, 5), the origin as target and up (0, 1, 0), the axes are the world's own and m[14] is -5,
// so the target lands 5 units down -z. The up vector must not be parallel to the view direction,
// or the cross product gives no x axis.
void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst) {
    Vec3 upAxis(up);
    upAxis.normalize();
    Vec3 zaxis;
    Vec3::subtract(eye, target, &zaxis);
    zaxis.normalize();
    Vec3 xaxis;
    Vec3::cross(upAxis, zaxis, &xaxis);
    xaxis.normalize();
    Vec3 yaxis;
    // Taking y from the other two axes makes it perpendicular to both, so the caller's up need
    // only be roughly right.
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    float* m = dst->m;
    m[0] = xaxis.x;
    m[1] = yaxis.x;
    m[2] = zaxis.x;
    m[3] = 0.0f;
    m[4] = xaxis.y;
    m[5] = yaxis.y;
    m[6] = zaxis.y;
    m[7] = 0.0f;
    m[8] = xaxis.z;
    m[9] = yaxis.z;
    m[10] = zaxis.z;
    m[11] = 0.0f;
    // The eye is moved to the origin after the turn, hence dot products with the new axes and not
    // the plain negated eye.
    m[12] = -Vec3::dot(xaxis, eye);
    m[13] = -Vec3::dot(yaxis, eye);
    m[14] = -Vec3::dot(zaxis, eye);
    m[15] = 1.0f;
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane, Mat4* dst) {
    // The half angle: 60 degrees gives 0.5236 radians, a tangent of 0.577 and a factor of 1.732.
    const float theta = fieldOfView * kDegreesToRadians * 0.5f;
    // The tangent has no finite value there (or is 0): no projection to give.
    if (std::fabs(std::fmod(theta, kPiOver2)) < kMathEpsilon) return;
    const float factor = 1.0f / std::tan(theta);
    const float depth = zFarPlane - zNearPlane;
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = factor / aspectRatio;
    dst->m[5] = factor;
    dst->m[10] = -(zFarPlane + zNearPlane) / depth;
    // This puts -z into the clip w, so the later division shrinks things with distance. With
    // planes at 1 and 100, z = -1 ends at depth -1 and z = -100 at depth 1.
    dst->m[11] = -1.0f;
    dst->m[14] = -2.0f * zFarPlane * zNearPlane / depth;
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                       float zFarPlane, Mat4* dst) {
    // Each pair of bounds must differ, since their difference is a divisor. With left 0 and right
    // 800, m[0] is 0.0025 and m[12] is -1, which takes x = 0 to -1 and x = 800 to 1.
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    dst->m[10] = 2.0f / (zNearPlane - zFarPlane);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (bottom + top) / (bottom - top);
    dst->m[14] = (zNearPlane + zFarPlane) / (zNearPlane - zFarPlane);
    dst->m[15] = 1.0f;
}

void Mat4::createRotation(const Quaternion& q, Mat4* dst) {
    // The doubled products are exact only for a unit quaternion. A quarter turn about z (w = z =
    // 0.7071) gives zz2 = wz2 = 1, so m[0] = 0 and m[1] = 1: the x axis turns onto y.
    const float x2 = q.x + q.x;
    const float y2 = q.y + q.y;
    const float z2 = q.z + q.z;
    const float xx2 = q.x * x2;
    const float yy2 = q.y * y2;
    const float zz2 = q.z * z2;
    const float xy2 = q.x * y2;
    const float xz2 = q.x * z2;
    const float yz2 = q.y * z2;
    const float wx2 = q.w * x2;
    const float wy2 = q.w * y2;
    const float wz2 = q.w * z2;

    float* m = dst->m;
    m[0] = 1.0f - yy2 - zz2;
    m[1] = xy2 + wz2;
    m[2] = xz2 - wy2;
    m[3] = 0.0f;
    m[4] = xy2 - wz2;
    m[5] = 1.0f - xx2 - zz2;
    m[6] = yz2 + wx2;
    m[7] = 0.0f;
    m[8] = xz2 + wy2;
    m[9] = yz2 - wx2;
    m[10] = 1.0f - xx2 - yy2;
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

void Mat4::createTranslation(const Vec3& translation, Mat4* dst) {
    createTranslation(translation.x, translation.y, translation.z, dst);
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst) {
    *dst = IDENTITY;
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::multiply(const Mat4& other) { MathUtil::multiplyMatrix(m, other.m, m); }

void Mat4::multiply(const Mat4& first, const Mat4& second, Mat4* dst) {
    MathUtil::multiplyMatrix(first.m, second.m, dst->m);
}

void Mat4::rotate(const Quaternion& q) {
    Mat4 rotation;
    createRotation(q, &rotation);
    multiply(rotation);
}

void Mat4::scale(float x, float y, float z) {
    Mat4 s;
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    multiply(s);
}

void Mat4::scale(const Vec3& s) { scale(s.x, s.y, s.z); }

// Call order matters: translate by 10 in x, then scale by 2, takes x = 1 to 12; the other way
// round takes it to 22.
void Mat4::translate(float x, float y, float z) {
    Mat4 t;
    createTranslation(x, y, z, &t);
    multiply(t);
}

void Mat4::transpose() { MathUtil::transposeMatrix(m, m); }

bool Mat4::inverse() {
    // The minors are copies, and m itself is not written before the last step, so a refused matrix
    // stays whole.
    const Minors k(m);
    const float det = k.Determinant();
    if (std::fabs(det) <= kMathTolerance) return false;

    // The adjugate, scaled by 1 / det.
    float inv[16];
    // Entries of one pair of columns always meet the minors of the other pair: terms with b use
    // m[0..7], terms with a use m[8..15].
    inv[0] = m[5] * k.b5 - m[6] * k.b4 + m[7] * k.b3;
    inv[1] = -m[1] * k.b5 + m[2] * k.b4 - m[3] * k.b3;
    inv[2] = m[13] * k.a5 - m[14] * k.a4 + m[15] * k.a3;
    inv[3] = -m[9] * k.a5 + m[10] * k.a4 - m[11] * k.a3;
    inv[4] = -m[4] * k.b5 + m[6] * k.b2 - m[7] * k.b1;
    inv[5] = m[0] * k.b5 - m[2] * k.b2 + m[3] * k.b1;
    inv[6] = -m[12] * k.a5 + m[14] * k.a2 - m[15] * k.a1;
    inv[7] = m[8] * k.a5 - m[10] * k.a2 + m[11] * k.a1;
    inv[8] = m[4] * k.b4 - m[5] * k.b2 + m[7] * k.b0;
    inv[9] = -m[0] * k.b4 + m[1] * k.b2 - m[3] * k.b0;
    inv[10] = m[12] * k.a4 - m[13] * k.a2 + m[15] * k.a0;
    inv[11] = -m[8] * k.a4 + m[9] * k.a2 - m[11] * k.a0;
    inv[12] = -m[4] * k.b3 + m[5] * k.b1 - m[6] * k.b0;
    inv[13] = m[0] * k.b3 - m[1] * k.b1 + m[2] * k.b0;
    inv[14] = -m[12] * k.a3 + m[13] * k.a1 - m[14] * k.a0;
    inv[15] = m[8] * k.a3 - m[9] * k.a1 + m[10] * k.a0;
    MathUtil::multiplyMatrix(inv, 1.0f / det, m);
    return true;
}

Mat4 Mat4::getInversed() const {
    Mat4 copy(*this);
    copy.inverse();
    return copy;
}

bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
    // Outputs are filled as they become known, so translation and scale are already written when
    // the rotation turns out to be impossible.
    if (translation) *translation = Vec3(m[12], m[13], m[14]);
    if (!scale && !rotation) return true;

    Vec3 xaxis(m[0], m[1], m[2]);
    Vec3 yaxis(m[4], m[5], m[6]);
    Vec3 zaxis(m[8], m[9], m[10]);
    // Column lengths are the scales only while the matrix has no shear; the bottom row is not
    // looked at.
    const float scaleX = LengthOf(xaxis.x, xaxis.y, xaxis.z);
    const float scaleY = LengthOf(yaxis.x, yaxis.y, yaxis.z);
    float scaleZ = LengthOf(zaxis.x, zaxis.y, zaxis.z);
    // A mirroring matrix is read as a negative z scale.
    if (Minors(m).Determinant() < 0.0f) scaleZ = -scaleZ;
    if (scale) *scale = Vec3(scaleX, scaleY, scaleZ);
    if (!rotation) return true;

    if (std::fabs(scaleX) < kMathTolerance || std::fabs(scaleY) < kMathTolerance ||
        std::fabs(scaleZ) < kMathTolerance) {
        return false;
    }
    const float rx = 1.0f / scaleX;
    const float ry = 1.0f / scaleY;
    // A negative rz flips the z axis back, because a quaternion cannot hold a mirroring. A matrix
    // scaling x by -1 therefore comes out as z scale -1 with a half turn about y.
    const float rz = 1.0f / scaleZ;
    xaxis = Vec3(xaxis.x * rx, xaxis.y * rx, xaxis.z * rx);
    yaxis = Vec3(yaxis.x * ry, yaxis.y * ry, yaxis.z * ry);
    zaxis = Vec3(zaxis.x * rz, zaxis.y * rz, zaxis.z * rz);

    // The columns are the rotated axes: r(row i, column j) is axis j's component i.
    const float trace = xaxis.x + yaxis.y + zaxis.z + 1.0f;
    // The trace with its added 1 equals 4w². For the identity it is 4, s is 0.25 and w is 1. Near
    // 0 the division would blow up, so the other branches start from the largest diagonal entry,
    // which gives the largest of x, y and z.
    if (trace > kMathEpsilon) {
        const float s = 0.5f / std::sqrt(trace);
        rotation->w = 0.25f / s;
        rotation->x = (yaxis.z - zaxis.y) * s;
        rotation->y = (zaxis.x - xaxis.z) * s;
        rotation->z = (xaxis.y - yaxis.x) * s;
    } else if (xaxis.x > yaxis.y && xaxis.x > zaxis.z) {
        const float s = 0.5f / std::sqrt(1.0f + xaxis.x - yaxis.y - zaxis.z);
        rotation->w = (yaxis.z - zaxis.y) * s;
        rotation->x = 0.25f / s;
        rotation->y = (yaxis.x + xaxis.y) * s;
        rotation->z = (zaxis.x + xaxis.z) * s;
    } else if (yaxis.y > zaxis.z) {
        const float s = 0.5f / std::sqrt(1.0f + yaxis.y - xaxis.x - zaxis.z);
        rotation->w = (zaxis.x - xaxis.z) * s;
        rotation->x = (yaxis.x + xaxis.y) * s;
        rotation->y = 0.25f / s;
        rotation->z = (zaxis.y + yaxis.z) * s;
    } else {
        const float s = 0.5f / std::sqrt(1.0f + zaxis.z - xaxis.x - yaxis.y);
        rotation->w = (xaxis.y - yaxis.x) * s;
        rotation->x = (zaxis.x + xaxis.z) * s;
        rotation->y = (zaxis.y + yaxis.z) * s;
        rotation->z = 0.25f / s;
    }
    return true;
}

bool Mat4::getRotation(Quaternion* rotation) const { return decompose(nullptr, rotation, nullptr); }

void Mat4::transformVector(Vec4* vector) const { transformVector(*vector, vector); }

void Mat4::transformVector(const Vec4& vector, Vec4* dst) const {
    float out[4];
    MathUtil::transformVec4(m, vector.x, vector.y, vector.z, vector.w, out);
    *dst = Vec4(out[0], out[1], out[2], out[3]);
}

} // namespace palo2d
