/*
 * Converts between a record's position, skews and scales and the engine's matrices. Both
 * nodeToMatrix overloads share LinearPartOf, and both matrixToNode overloads share DecomposeInto,
 * so the affine and 4 x 4 forms follow the same convention. The two free functions at the end give
 * the engine's bone helper, called by transformFromParent, its way back into these conversions.
 */
#include "palo/armature/TransformHelper.h"

#include "palo/armature/ArmatureData.h"
#include "palo/runtime/AffineTransform.h"
#include "palo/runtime/Mat4.h"

#include <cmath>

namespace palostudio {

namespace {

struct LinearPart {
    float a, b, c, d;
};

// A turn by t is skewY = t with skewX = -t; equal signs shear instead. The result is the x axis
// image (a, b) and the y axis image (c, d).
LinearPart LinearPartOf(const BaseData& node) {
    const double skewX = node.skewX;
    const double skewY = node.skewY;
    return LinearPart{static_cast<float>(node.scaleX * std::cos(skewY)), static_cast<float>(node.scaleX * std::sin(skewY)),
                      static_cast<float>(node.scaleY * std::sin(skewX)), static_cast<float>(node.scaleY * std::cos(skewX))};
}

// p1 is where the matrix takes (0, 1) and p2 where it takes (1, 0), both without the translation.
void DecomposeInto(const palo2d::Vec2& p1, const palo2d::Vec2& p2, float a, float b, float c, float d, float tx,
                   float ty, BaseData& node) {
    constexpr float kHalfPi = 1.5707964f;
    // For skewX 0.5 and scaleY 1, p1 is about (0.479, 0.878), its angle is 1.071, and the line
    // gives 0.5 back.
    node.skewX = static_cast<float>(-(std::atan2(p1.y, p1.x) - kHalfPi));
    node.skewY = static_cast<float>(std::atan2(p2.y, p2.x));
    // Roots lose the sign: a scaleX of -1 with no skew returns as scaleX 1 and a half turn in
    // skewY. Whole turns are lost too, so a skewY of 7 returns as about 0.717.
    node.scaleX = std::sqrt(a * a + b * b);
    node.scaleY = std::sqrt(c * c + d * d);
    node.x = tx;
    node.y = ty;
}

} // namespace

void TransformHelper::nodeToMatrix(const BaseData& node, palo2d::AffineTransform& matrix) {
    const LinearPart part = LinearPartOf(node);
    matrix.a = part.a;
    matrix.b = part.b;
    matrix.c = part.c;
    matrix.d = part.d;
    matrix.tx = node.x;
    matrix.ty = node.y;
}

void TransformHelper::nodeToMatrix(const BaseData& node, palo2d::Mat4& matrix) {
    const LinearPart part = LinearPartOf(node);
    // Just six entries are written below, so the rest must come from the identity.
    matrix.setIdentity();
    matrix.m[0] = part.a;
    matrix.m[1] = part.b;
    matrix.m[4] = part.c;
    matrix.m[5] = part.d;
    matrix.m[12] = node.x;
    matrix.m[13] = node.y;
}

void TransformHelper::matrixToNode(const palo2d::AffineTransform& matrix, BaseData& node) {
    palo2d::Vec2 p1 = palo2d::PointApplyAffineTransform(palo2d::Vec2(0.0f, 1.0f), matrix);
    // The point transform adds the translation, which would bend the angles taken from p1 and p2.
    p1.x -= matrix.tx;
    p1.y -= matrix.ty;
    palo2d::Vec2 p2 = palo2d::PointApplyAffineTransform(palo2d::Vec2(1.0f, 0.0f), matrix);
    p2.x -= matrix.tx;
    p2.y -= matrix.ty;
    DecomposeInto(p1, p2, matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty, node);
}

void TransformHelper::matrixToNode(const palo2d::Mat4& matrix, BaseData& node) {
    palo2d::Vec2 p1 = palo2d::PointApplyTransform(palo2d::Vec2(0.0f, 1.0f), matrix);
    p1.x -= matrix.m[12];
    p1.y -= matrix.m[13];
    palo2d::Vec2 p2 = palo2d::PointApplyTransform(palo2d::Vec2(1.0f, 0.0f), matrix);
    p2.x -= matrix.m[12];
    p2.y -= matrix.m[13];
    DecomposeInto(p1, p2, matrix.m[0], matrix.m[1], matrix.m[4], matrix.m[5], matrix.m[12], matrix.m[13], node);
}

// A sum field by field, not a matrix product: two unscaled records give a scale of 2.
void TransformHelper::nodeConcat(BaseData& target, const BaseData& source) {
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

void TransformHelper::nodeSubtract(BaseData& target, const BaseData& source) {
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

void TransformHelper::transformFromParent(BaseData& node, const BaseData& parentNode) {
    palo2d::MakeBoneRelativeToParent(&node, &parentNode);
}

void BoneDataToAffineTransform(const BaseData& node, palo2d::AffineTransform* matrix) {
    TransformHelper::nodeToMatrix(node, *matrix);
}

void AffineTransformToBoneData(const palo2d::AffineTransform& matrix, BaseData* node) {
    TransformHelper::matrixToNode(matrix, *node);
}

} // namespace palostudio
