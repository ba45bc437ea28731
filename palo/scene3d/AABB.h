#pragma once
// The axis-aligned bounding box of meshes, mesh parts and 3D sprites. The empty box has its
// minimum corner above its maximum (99999 against -99999), so that the first point or box merged
// into it becomes the box.
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Vec3.h"

namespace palo2d {

class AABB {
public:
    AABB() { reset(); }
    AABB(const Vec3& minimum, const Vec3& maximum) : min(minimum), max(maximum) {}

    void reset();
    void merge(const AABB& box);
    // count <= 0 changes nothing.
    void updateMinMax(const Vec3* points, int count);
    // The box around the eight transformed corners.
    void transform(const Mat4& matrix);

    Vec3 min;
    Vec3 max;
};

} // namespace palo2d
