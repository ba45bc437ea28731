#pragma once
// The 2D affine transform (x, y) -> (a x + c y + tx, b x + d y + ty) and the functions over it,
// beside the points and rectangles taken through a 4 x 4 matrix.
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Vec2.h"

namespace palo2d {

class Mat4;

struct AffineTransform {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;
};

// Evaluated in double precision and rounded to float.
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
// The x and y of m x (x, y, 0, 1), without the division by w.
Vec2 PointApplyTransform(const Vec2& point, const Mat4& m);
// The axis-aligned box around the four transformed corners.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
Rect RectApplyTransform(const Rect& rect, const Mat4& m);
// t1 followed by t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
// m1 x m2.
Mat4 TransformConcat(const Mat4& m1, const Mat4& m2);
// A transform that flattens the plane (determinant 0) has no inverse: the answer is then the
// identity and *invertible, when given, is false.
AffineTransform AffineTransformInvert(const AffineTransform& t, bool* invertible = nullptr);

// Rewrites a bone's transform data (position, skew and scale) relative to its parent's: the
// bone's transform followed by the inverse of the parent's. The conversions between bone data
// and transforms belong to the skeletal animation, which provides them for its data type as
// BoneDataToAffineTransform(data, AffineTransform*) and AffineTransformToBoneData(transform,
// data*); they are found beside that type. The parent is not changed.
template <typename BoneData>
void MakeBoneRelativeToParent(BoneData* bone, const BoneData* parent) {
    AffineTransform boneTransform;
    AffineTransform parentTransform;
    BoneDataToAffineTransform(*bone, &boneTransform);
    BoneDataToAffineTransform(*parent, &parentTransform);
    const AffineTransform relative = AffineTransformConcat(boneTransform, AffineTransformInvert(parentTransform));
    AffineTransformToBoneData(relative, bone);
}

} // namespace palo2d
