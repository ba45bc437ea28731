/*
 * Grows boxes by keeping the smallest and largest value on each axis; transform empties the box
 * with reset and refills it through updateMinMax.
 */
#include "palo/scene3d/AABB.h"

#include <algorithm>

namespace palo2d {

void AABB::reset() {
    min = Vec3(99999.0f, 99999.0f, 99999.0f);
    max = Vec3(-99999.0f, -99999.0f, -99999.0f);
}

void AABB::merge(const AABB& box) {
    // Merging an empty box changes nothing while this box's coordinates stay within 99999 either
    // way.
    min = Vec3(std::min(min.x, box.min.x), std::min(min.y, box.min.y), std::min(min.z, box.min.z));
    max = Vec3(std::max(max.x, box.max.x), std::max(max.y, box.max.y), std::max(max.z, box.max.z));
}

void AABB::updateMinMax(const Vec3* points, int count) {
    for (int i = 0; i < count; ++i) {
        const Vec3& p = points[i];
        min = Vec3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = Vec3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
}

void AABB::transform(const Mat4& matrix) {
    // The corners are copied before reset overwrites min and max. All eight are needed, since a
    // rotation can make any of them the outermost.
    const Vec3 corners[8] = {
        Vec3(min.x, max.y, max.z), Vec3(min.x, min.y, max.z), Vec3(max.x, min.y, max.z), Vec3(max.x, max.y, max.z),
        Vec3(max.x, max.y, min.z), Vec3(max.x, min.y, min.z), Vec3(min.x, min.y, min.z), Vec3(min.x, max.y, min.z),
    };
    Vec3 moved[8];
    for (int i = 0; i < 8; ++i) matrix.transformVector(corners[i].x, corners[i].y, corners[i].z, 1.0f, &moved[i]);
    reset();
    updateMinMax(moved, 8);
}

} // namespace palo2d
