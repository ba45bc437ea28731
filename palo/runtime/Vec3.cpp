#include "palo/runtime/Vec3.h"

#include "palo/runtime/MathUtil.h"

#include <cmath>

namespace palo2d {

float Vec3::dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void Vec3::cross(const Vec3& a, const Vec3& b, Vec3* dst) {
    float out[3];
    const float va[3] = {a.x, a.y, a.z};
    const float vb[3] = {b.x, b.y, b.z};
    MathUtil::crossVec3(va, vb, out);
    *dst = Vec3(out[0], out[1], out[2]);
}

void Vec3::subtract(const Vec3& a, const Vec3& b, Vec3* dst) { *dst = Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }

void Vec3::normalize() {
    float n = x * x + y * y + z * z;
    if (n == 1.0f) return;
    n = std::sqrt(n);
    if (n < kMathTolerance) return;
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
}

} // namespace palo2d
