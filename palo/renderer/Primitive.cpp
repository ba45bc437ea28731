/*
 * Draws hold references to their vertex data and optional index buffer until destruction. The
 * vertex data is put to use first, then one GL call draws the range set by start and count, and
 * both buffer targets end unbound.
 */
#include "palo/renderer/Primitive.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/VertexBuffer.h"
#include "palo/renderer/VertexData.h"

#include <GLES2/gl2.h>

#include <new>

namespace palo2d {

Primitive* Primitive::create(VertexData* vertexData, IndexBuffer* indices, uint32_t type) {
    if (!vertexData) return nullptr;
    auto* primitive = new (std::nothrow) Primitive();
    if (!primitive) return nullptr;
    primitive->mVertexData = vertexData;
    vertexData->retain();
    primitive->mIndices = indices;
    if (indices) indices->retain();
    primitive->mType = type;
    primitive->autorelease();
    return primitive;
}

void Primitive::draw() {
    if (!mVertexData) return;
    mVertexData->use();
    if (mIndices) {
        const GLenum indexType = mIndices->getType() == IndexBuffer::IndexType::INDEX_32 ? GL_UNSIGNED_INT
                                                                                          : GL_UNSIGNED_SHORT;
        Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndices->getVBO());
        // GL takes a byte offset into the bound index buffer here, so start 6 with 2-byte indices
        // gives 12. Widening before the multiplication keeps large starts from overflowing 32 bits
        // where pointers are 64-bit.
        const auto offset = static_cast<intptr_t>(mStart) * mIndices->getSizePerIndex();
        Zazi::palo2dx::glDrawElements(mType, mCount, indexType, reinterpret_cast<const void*>(offset));
    } else {
        Zazi::palo2dx::glDrawArrays(mType, mStart, mCount);
    }
    // A buffer left bound would make later draws read client index pointers as offsets.
    Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, 0);
}

Primitive::~Primitive() {
    if (mVertexData) mVertexData->release();
    if (mIndices) mIndices->release();
}

} // namespace palo2d
