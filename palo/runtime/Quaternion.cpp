#include "palo/runtime/Quaternion.h"

#include "palo/runtime/Mat4.h"
#include "palo/runtime/MathUtil.h"

#include <cmath>

namespace palo2d {

Quaternion::Quaternion(const float* array) : x(array[0]), y(array[1]), z(array[2]), w(array[3]) {}

Quaternion::Quaternion(const Mat4& m) { m.getRotation(this); }

const Quaternion& Quaternion::identity() {
    static const Quaternion value(0.0f, 0.0f, 0.0f, 1.0f);
    return value;
}

void Quaternion::setIdentity() { *this = Quaternion(0.0f, 0.0f, 0.0f, 1.0f); }

bool Quaternion::isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }

void Quaternion::normalize() {
    float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f) return;
    n = std::sqrt(n);
    if (n < kMathEpsilon) return;
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
    w *= n;
}

namespace {

// sin(n x) / (n sin x) expanded in the versine of the half angle: the weight of one end.
float SlerpSeries(float n, float r, float versine) {
    float a = -0.0015873016f + (n - 16.0f) * r;
    a = 0.033333335f + a * (n - 9.0f) * versine;
    a = -0.33333334f + a * (n - 4.0f) * versine;
    return 1.0f + a * (n - 1.0f) * versine;
}

} // namespace

void Quaternion::slerp(const Quaternion& first, const Quaternion& second, float t, Quaternion* dst) {
    if (t == 0.0f) {
        *dst = first;
        return;
    }
    if (t == 1.0f) {
        *dst = second;
        return;
    }
    if (first.x == second.x && first.y == second.y && first.z == second.z && first.w == second.w) {
        *dst = first;
        return;
    }

    // The shorter way round: q and -q are the same rotation.
    const float cosTheta = first.x * second.x + first.y * second.y + first.z * second.z + first.w * second.w;
    float alpha = cosTheta >= 0.0f ? 1.0f : -1.0f;
    const float halfY = 1.0f + alpha * cosTheta;

    // t folded around 0.5: u is the distance from the middle, doubled.
    float f2b = t - 0.5f;
    float u = f2b >= 0.0f ? f2b : -f2b;
    float f2a = u - f2b;
    f2b += u;
    u += u;
    float f1 = 1.0f - u;

    // One Newton step towards the secant of the half angle.
    float halfSecHalfTheta = 1.09f - (0.476537f - 0.0903321f * halfY) * halfY;
    halfSecHalfTheta *= 1.5f - halfY * halfSecHalfTheta * halfSecHalfTheta;
    const float versHalfTheta = 1.0f - halfY * halfSecHalfTheta;

    const float r = 4.409171e-5f * versHalfTheta;
    const float ratio1 = SlerpSeries(f1 * f1, r, versHalfTheta);
    const float ratio2 = SlerpSeries(u * u, r, versHalfTheta);

    // The near end's weight takes the series of 1 - u; the far end's share, on either side of
    // the middle, takes the series of u.
    f1 *= ratio1 * halfSecHalfTheta;
    f2a *= ratio2;
    f2b *= ratio2;
    alpha *= f1 + f2a;
    const float beta = f1 + f2b;

    const float qx = alpha * first.x + beta * second.x;
    const float qy = alpha * first.y + beta * second.y;
    const float qz = alpha * first.z + beta * second.z;
    const float qw = alpha * first.w + beta * second.w;
    // One step of the reciprocal square root brings the result back to (about) unit length.
    const float k = 1.5f - 0.5f * (qx * qx + qy * qy + qz * qz + qw * qw);
    *dst = Quaternion(qx * k, qy * k, qz * k, qw * k);
}

} // namespace palo2d
