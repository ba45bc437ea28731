#include "palo/runtime/MathUtil.h"

#include <cstring>

namespace palo2d {

void MathUtil::multiplyMatrix(const float* m, float scalar, float* dst) {
    for (int i = 0; i < 16; ++i) dst[i] = m[i] * scalar;
}

void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst) {
    // Each column of the product is a sum of m1's columns weighted by one column of m2: four
    // independent lanes per step, which the compiler keeps in vector registers.
    float product[16];
    for (int column = 0; column < 4; ++column) {
        const float* weights = m2 + column * 4;
        for (int row = 0; row < 4; ++row) {
            product[column * 4 + row] = m1[row] * weights[0] + m1[4 + row] * weights[1] + m1[8 + row] * weights[2] +
                                        m1[12 + row] * weights[3];
        }
    }
    std::memcpy(dst, product, sizeof(product));
}

void MathUtil::transposeMatrix(const float* m, float* dst) {
    const float t[16] = {m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13],
                         m[2], m[6], m[10], m[14], m[3], m[7], m[11], m[15]};
    std::memcpy(dst, t, sizeof(t));
}

void MathUtil::crossVec3(const float* v1, const float* v2, float* dst) {
    const float x = v1[1] * v2[2] - v1[2] * v2[1];
    const float y = v1[2] * v2[0] - v1[0] * v2[2];
    const float z = v1[0] * v2[1] - v1[1] * v2[0];
    dst[0] = x;
    dst[1] = y;
    dst[2] = z;
}

} // namespace palo2d
