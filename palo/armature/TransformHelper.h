#pragma once
// Conversions between an armature record's transform (position, two skews in radians, two
// scales) and the engine's 2D affine and 4 x 4 matrices, sums and differences of transforms, and
// a record re-expressed in the space of a parent record. The bone update, the tween and the
// readers build on them.
namespace palo2d {
struct AffineTransform;
class Mat4;
} // namespace palo2d

namespace palostudio {

class BaseData;

class TransformHelper {
public:
    static void nodeToMatrix(const BaseData& node, palo2d::AffineTransform& matrix);
    // The identity with the 2D linear part and translation filled in.
    static void nodeToMatrix(const BaseData& node, palo2d::Mat4& matrix);
    // Position, skews and scales; the other fields stay.
    static void matrixToNode(const palo2d::AffineTransform& matrix, BaseData& node);
    static void matrixToNode(const palo2d::Mat4& matrix, BaseData& node);

    // Position, skews and scales of the source added to (taken from) the target; callers that
    // combine scales this way adjust them by 1 themselves.
    static void nodeConcat(BaseData& target, const BaseData& source);
    static void nodeSubtract(BaseData& target, const BaseData& source);

    // The record's placement expressed in the parent's space. A parent that flattens the plane
    // (a zero scale) has no inverse: the record then keeps its own transform.
    static void transformFromParent(BaseData& node, const BaseData& parentNode);
};

// The conversions by the names the engine's generic bone helper (MakeBoneRelativeToParent)
// looks up beside the record type.
void BoneDataToAffineTransform(const BaseData& node, palo2d::AffineTransform* matrix);
void AffineTransformToBoneData(const palo2d::AffineTransform& matrix, BaseData* node);

} // namespace palostudio
