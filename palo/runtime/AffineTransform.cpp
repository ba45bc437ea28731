/*
 * Takes points and rectangles through 2D affine transforms and 4 x 4 matrices, and combines or
 * inverts the transforms. Both rectangle functions share one corner walk and differ only in the
 * mapping they pass to it. The functions keep no state and return their results by value.
 */
#include "palo/runtime/AffineTransform.h"

#include "palo/runtime/Mat4.h"

#include <algorithm>
#include <cmath>

namespace palo2d {

namespace {

struct Box {
    double minX, minY, maxX, maxY;
};

// Maps the four corners through apply, which writes its result to the two pointers, and grows a
// box around them. All four are needed, since a rotation or a flip can make any corner the extreme
// one.
template <typename Apply>
Rect BoundingBoxOf(const Rect& rect, Apply apply) {
    const double corners[4][2] = {{rect.getMinX(), rect.getMinY()},
                                  {rect.getMaxX(), rect.getMinY()},
                                  {rect.getMinX(), rect.getMaxY()},
                                  {rect.getMaxX(), rect.getMaxY()}};
    Box box{};
    for (int i = 0; i < 4; ++i) {
        double x = 0.0;
        double y = 0.0;
        apply(corners[i][0], corners[i][1], &x, &y);
        // The first corner seeds the box. Starting from zeros would pull the origin into it:
        // corners between 10 and 15 would give a box from 0 to 15.
        if (i == 0) {
            box = Box{x, y, x, y};
            continue;
        }
        box.minX = std::min(box.minX, x);
        box.minY = std::min(box.minY, y);
        box.maxX = std::max(box.maxX, x);
        box.maxY = std::max(box.maxY, y);
    }
    return Rect(static_cast<float>(box.minX), static_cast<float>(box.minY), static_cast<float>(box.maxX - box.minX),
                static_cast<float>(box.maxY - box.minY));
}

} // namespace

Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t) {
    const double x = static_cast<double>(t.a) * point.x + static_cast<double>(t.c) * point.y + t.tx;
    const double y = static_cast<double>(t.b) * point.x + static_cast<double>(t.d) * point.y + t.ty;
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

Vec2 PointApplyTransform(const Vec2& point, const Mat4& m) {
    // The w of 1 lets the matrix's translation take effect.
    Vec3 out;
    m.transformVector(point.x, point.y, 0.0f, 1.0f, &out);
    return Vec2(out.x, out.y);
}

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t) {
    return BoundingBoxOf(rect, [&t](double x, double y, double* outX, double* outY) {
        *outX = t.a * x + t.c * y + t.tx;
        *outY = t.b * x + t.d * y + t.ty;
    });
}

Rect RectApplyTransform(const Rect& rect, const Mat4& m) {
    return BoundingBoxOf(rect, [&m](double x, double y, double* outX, double* outY) {
        const Vec2 point = PointApplyTransform(Vec2(static_cast<float>(x), static_cast<float>(y)), m);
        *outX = point.x;
        *outY = point.y;
    });
}

// The order matters. Scaling by 2 and then moving by 10 gives tx = 10 and takes x = 1 to 12;
// moving first gives tx = 20 and takes it to 22.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    return AffineTransform{t1.a * t2.a + t1.b * t2.c,
                           t1.a * t2.b + t1.b * t2.d,
                           t1.c * t2.a + t1.d * t2.c,
                           t1.c * t2.b + t1.d * t2.d,
                           t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                           t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

// With column vectors the product applies m2 first, the reverse of the argument order in
// AffineTransformConcat.
Mat4 TransformConcat(const Mat4& m1, const Mat4& m2) {
    Mat4 product;
    Mat4::multiply(m1, m2, &product);
    return product;
}

AffineTransform AffineTransformInvert(const AffineTransform& t, bool* invertible) {
    // A determinant of 0 (or one so small that the quotients overflow) would hand out infinite
    // or undefined components, which then spread through every transform they touch.
    const float determinant = t.a * t.d - t.b * t.c;
    AffineTransform inverse;
    bool finite = determinant != 0.0f;
    if (finite) {
        // For a scale of 2 with tx = 10 the determinant is 4, a becomes 0.5 and tx becomes -20 / 4
        // = -5, so x = 12 goes back to 1.
        inverse = AffineTransform{t.d / determinant,
                                  -t.b / determinant,
                                  -t.c / determinant,
                                  t.a / determinant,
                                  (t.c * t.ty - t.d * t.tx) / determinant,
                                  (t.b * t.tx - t.a * t.ty) / determinant};
        // Also catches a NaN in the input, which passes the comparison with 0 above.
        finite = std::isfinite(inverse.a) && std::isfinite(inverse.b) && std::isfinite(inverse.c) &&
                 std::isfinite(inverse.d) && std::isfinite(inverse.tx) && std::isfinite(inverse.ty);
    }
    if (invertible) *invertible = finite;
    return finite ? inverse : AffineTransform{};
}

} // namespace palo2d
