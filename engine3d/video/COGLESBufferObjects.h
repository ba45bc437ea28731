#pragma once
// The buffer-object work both GL ES drivers share, over either GL interface. For the drivers'
// sources only: they include their GL headers first (the names used here have the same values
// in GL ES 1 and 2).
#include "engine3d/scene/IMeshExtBuffer.h"
#include "engine3d/video/DriverBase.h"

#include <IMeshBuffer.h>

#include <cstdint>

namespace Zazi::Engine3D::GlesBufferObjects {

// Creates the GL buffer on first use and when the data outgrew it, else rewrites it in place;
// false when GL gives no name or reports an error.
template <class GlApi>
bool Upload(GlApi* gl, GLenum target, uint32_t& name, uint32_t& capacity, uint32_t size, const void* data,
            irr::scene::E_HARDWARE_MAPPING mapping) {
    bool created = false;
    if (name == 0) {
        gl->glGenBuffers(1, &name);
        if (name == 0) return false;
        created = true;
    } else if (capacity < size) {
        created = true;
    }
    gl->glBindBuffer(target, name);
    gl->glGetError();
    if (created) {
        gl->glBufferData(target, size, data, mapping == irr::scene::EHM_STATIC ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
        capacity = size;
    } else {
        gl->glBufferSubData(target, 0, size, data);
    }
    gl->glBindBuffer(target, 0);
    return gl->glGetError() == GL_NO_ERROR;
}

// The vertex bytes go up as given (the caller converts colours where its draw wants that).
template <class GlApi>
bool UploadVertices(GlApi* gl, DriverBase::SHWBufferLink_opengl* link, uint32_t size, const void* data) {
    return Upload(gl, GL_ARRAY_BUFFER, link->vbo_verticesID, link->vbo_verticesSize, size, data, link->Mapped_Vertex);
}

// 32-bit indices the context cannot draw stay in client memory, where the draw converts or
// refuses them.
template <class GlApi>
bool UploadIndices(GlApi* gl, DriverBase::SHWBufferLink_opengl* link, bool wideIndicesDrawable) {
    const irr::scene::IMeshBuffer* mb = link->MeshBuffer;
    const bool wide = mb->getIndexType() == irr::video::EIT_32BIT;
    if (wide && !wideIndicesDrawable) return true;
    const uint32_t size = mb->getIndexCount() * (wide ? 4u : 2u);
    return Upload(gl, GL_ELEMENT_ARRAY_BUFFER, link->vbo_indicesID, link->vbo_indicesSize, size, mb->getIndices(),
                  link->Mapped_Index);
}

// Draws a linked buffer from its buffer objects where it has them (the data then starts at
// offset 0 of the bound buffer), from client memory otherwise.
template <class GlApi>
void Draw(GlApi* gl, DriverBase& driver, const DriverBase::SHWBufferLink_opengl* link, const SVertexLayout& layout) {
    const irr::scene::IMeshBuffer* mb = link->MeshBuffer;
    const void* vertices = mb->getVertices();
    const void* indices = mb->getIndices();
    if (link->vbo_verticesID) {
        gl->glBindBuffer(GL_ARRAY_BUFFER, link->vbo_verticesID);
        vertices = nullptr;
    }
    if (link->vbo_indicesID) {
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, link->vbo_indicesID);
        indices = nullptr;
    }
    const PrimitiveOf primitives = PrimitivesOf(mb);
    driver.drawVertexPrimitiveList(vertices, mb->getVertexCount(), indices, primitives.mCount, layout,
                                   primitives.mType, mb->getIndexType());
    if (link->vbo_verticesID) gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (link->vbo_indicesID) gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Frees the GL names of a link; a driver outliving its GL interface has no context to free
// them in.
template <class GlApi>
void FreeNames(GlApi* gl, DriverBase::SHWBufferLink_opengl* link) {
    if (!gl) return;
    if (link->vbo_verticesID) gl->glDeleteBuffers(1, &link->vbo_verticesID);
    if (link->vbo_indicesID) gl->glDeleteBuffers(1, &link->vbo_indicesID);
}

} // namespace Zazi::Engine3D::GlesBufferObjects
