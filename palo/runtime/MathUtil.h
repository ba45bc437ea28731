#pragma once
// The kernels under the matrix operations, on plain float arrays (matrices column-major).
// Outputs may be one of the inputs.
namespace palo2d {

// The smallest length or determinant that normalisation, inversion and decomposition accept.
constexpr float kMathTolerance = 2e-37f;
// The single-precision epsilon: the bound of fuzzy equality.
constexpr float kFloatEpsilon = 1.1920929e-7f;
// The bound of the quaternion operations and the perspective's degenerate angle.
constexpr float kMathEpsilon = 1e-6f;
constexpr float kPiOver2 = 1.57079632679489661923f;

class MathUtil {
public:
    // Every element times the scalar.
    static void multiplyMatrix(const float* m, float scalar, float* dst);
    // m1 x m2.
    static void multiplyMatrix(const float* m1, const float* m2, float* dst);
    static void transposeMatrix(const float* m, float* dst);
    // m x (x, y, z, w). Inline: points go through it one by one, in loops of thousands.
    static void transformVec4(const float* m, float x, float y, float z, float w, float* dst) {
        const float out[4] = {m[0] * x + m[4] * y + m[8] * z + m[12] * w, m[1] * x + m[5] * y + m[9] * z + m[13] * w,
                              m[2] * x + m[6] * y + m[10] * z + m[14] * w, m[3] * x + m[7] * y + m[11] * z + m[15] * w};
        for (int i = 0; i < 4; ++i) dst[i] = out[i];
    }
    static void transformVec4(const float* m, const float* v, float* dst) { transformVec4(m, v[0], v[1], v[2], v[3], dst); }
    static void crossVec3(const float* v1, const float* v2, float* dst);
};

} // namespace palo2d
