/*
 * Answers layout and primitive questions for extended and stock buffers alike by testing the
 * runtime type, so callers need not tell them apart.
 */
#include "engine3d/scene/IMeshExtBuffer.h"

namespace Zazi::Engine3D {

SVertexLayout layoutOf(const irr::scene::IMeshBuffer* buffer) {
    if (!buffer) return SVertexLayout(kVertexStandard, kComponentFloat, GetVertexColorFormat());
    if (const auto* extended = dynamic_cast<const IMeshExtBuffer*>(buffer)) return extended->getVertexLayout();
    return SVertexLayout(static_cast<int32_t>(buffer->getVertexType()), kComponentFloat, GetVertexColorFormat());
}

PrimitiveOf PrimitivesOf(const irr::scene::IMeshBuffer* buffer) {
    if (const auto* extended = dynamic_cast<const IMeshExtBuffer*>(buffer)) {
        return {extended->getPrimitiveType(), extended->getPrimitiveCount()};
    }
    // Three indices make a triangle and a remainder is cut off: 38 indices count as 12.
    return {irr::scene::EPT_TRIANGLES, buffer->getIndexCount() / 3};
}

} // namespace Zazi::Engine3D
