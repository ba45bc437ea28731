// The matrix kernels under every node transform, beside a plain scalar loop of the same
// arithmetic: the kernels are meant to be at least as fast as the loop a reader would write.
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Vec3.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

// The kernel and its plain loop share these counts, both as loop bounds and in SetItemsProcessed,
// so their rates compare per matrix or per point.
constexpr size_t kMatrices = 1024;
constexpr size_t kPoints = 4096;

std::vector<palo2d::Mat4> MakeMatrices(float seed) {
    std::vector<palo2d::Mat4> matrices(kMatrices);
    for (size_t i = 0; i < kMatrices; ++i) {
        // The remainder keeps each element between seed and about seed + 0.096: matrix 6 has 96 at
        // e = 0 and wraps to 0 at e = 1.
        for (int e = 0; e < 16; ++e) matrices[i].m[e] = seed + 0.001f * static_cast<float>((i * 16 + e) % 97);
    }
    return matrices;
}

std::vector<palo2d::Vec3> MakePoints() {
    std::vector<palo2d::Vec3> points(kPoints);
    for (size_t i = 0; i < kPoints; ++i) points[i] = palo2d::Vec3(i * 0.5f, i * 0.25f, 1.0f);
    return points;
}

// out = a x b, column-major, one sum per element.
void PlainMultiply(const float* a, const float* b, float* out) {
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Steps along a row of a and down a column of b: out[13] (column 3, row 1) is
            // a[1]*b[12] + a[5]*b[13] + a[9]*b[14] + a[13]*b[15]. As out is written while a and b
            // are still being read, it must not overlap them.
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            out[column * 4 + row] = sum;
        }
    }
}

// The x, y, z of m x (x, y, z, 1).
void PlainTransformPoint(const float* m, float x, float y, float z, float* out) {
    // The fourth component of 1 adds the translation: row 0 gives m[0]*x + m[4]*y + m[8]*z +
    // m[12].
    const float in[4] = {x, y, z, 1.0f};
    for (int row = 0; row < 3; ++row) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * in[k];
        out[row] = sum;
    }
}

void BM_Mat4Multiply(benchmark::State& state) {
    const auto a = MakeMatrices(1.0f);
    const auto b = MakeMatrices(0.5f);
    std::vector<palo2d::Mat4> out(kMatrices);
    for (auto _ : state) {
        for (size_t i = 0; i < kMatrices; ++i) palo2d::Mat4::multiply(a[i], b[i], &out[i]);
        // Letting the pointer escape and then clobbering memory makes the stores count as
        // observed; without the pair the compiler could drop the work.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kMatrices));
}
BENCHMARK(BM_Mat4Multiply);

void BM_PlainLoopMultiply(benchmark::State& state) {
    // The same seeds as in BM_Mat4Multiply, so both multiply equal inputs.
    const auto a = MakeMatrices(1.0f);
    const auto b = MakeMatrices(0.5f);
    std::vector<palo2d::Mat4> out(kMatrices);
    for (auto _ : state) {
        for (size_t i = 0; i < kMatrices; ++i) PlainMultiply(a[i].m, b[i].m, out[i].m);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kMatrices));
}
BENCHMARK(BM_PlainLoopMultiply);

void BM_Mat4TransformPoint(benchmark::State& state) {
    // Copied out of the temporary vector, which is gone after this statement.
    const palo2d::Mat4 m = MakeMatrices(1.0f)[3];
    const auto points = MakePoints();
    std::vector<palo2d::Vec3> out(kPoints);
    for (auto _ : state) {
        for (size_t i = 0; i < kPoints; ++i) m.transformVector(points[i].x, points[i].y, points[i].z, 1.0f, &out[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}
BENCHMARK(BM_Mat4TransformPoint);

void BM_PlainLoopTransformPoint(benchmark::State& state) {
    const palo2d::Mat4 m = MakeMatrices(1.0f)[3];
    const auto points = MakePoints();
    std::vector<palo2d::Vec3> out(kPoints);
    for (auto _ : state) {
        // The three results are written through the address of x, so y and z must directly follow
        // it in Vec3.
        for (size_t i = 0; i < kPoints; ++i) PlainTransformPoint(m.m, points[i].x, points[i].y, points[i].z, &out[i].x);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}
BENCHMARK(BM_PlainLoopTransformPoint);

} // namespace
