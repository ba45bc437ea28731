#include "board/DepthTestedClip.h"

#include <algorithm>
#include <cmath>

namespace Zazi::RivoriApp {

namespace {

// The rasteriser places vertices on a grid of 1/256 pixel: a coordinate a rounding error short
// of a pixel centre is on it.
constexpr double kSubpixels = 256.0;

// The first pixel whose centre lies at or past a window coordinate, placed as the rasteriser
// places it.
int32_t FirstPixelCentreFrom(double coordinate) {
    const double snapped = std::round(coordinate * kSubpixels) / kSubpixels;
    return static_cast<int32_t>(std::ceil(snapped - 0.5));
}

} // namespace

WindowBox WindowBoxOfRect(const irr::core::matrix4& viewProjection, const int32_t viewport[4], float left, float top,
                          float right, float bottom, float z) {
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    const float xs[2] = {left, right};
    const float ys[2] = {top, bottom};
    bool first = true;
    for (float x : xs) {
        for (float y : ys) {
            float point[4] = {x, y, z, 1.0f};
            viewProjection.multiplyWith1x4Matrix(point);
            if (point[3] <= 0.0f) return {};
            const double windowX = viewport[0] + (static_cast<double>(point[0]) / point[3] + 1.0) * 0.5 * viewport[2];
            const double windowY = viewport[1] + (static_cast<double>(point[1]) / point[3] + 1.0) * 0.5 * viewport[3];
            minX = first ? windowX : std::min(minX, windowX);
            maxX = first ? windowX : std::max(maxX, windowX);
            minY = first ? windowY : std::min(minY, windowY);
            maxY = first ? windowY : std::max(maxY, windowY);
            first = false;
        }
    }
    const int32_t x0 = FirstPixelCentreFrom(minX);
    const int32_t y0 = FirstPixelCentreFrom(minY);
    const int32_t x1 = FirstPixelCentreFrom(maxX);
    const int32_t y1 = FirstPixelCentreFrom(maxY);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace Zazi::RivoriApp
