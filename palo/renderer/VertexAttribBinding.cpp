/*
 * Matches the attributes of a mesh vertex to those of a shader program and replays the result
 * before a draw. create looks for the pair in a shared list and otherwise runs init, which copies
 * the program's attributes and then walks the mesh layout to give each match its offset and flag
 * bit. bind depends on that finished table, and the destructor takes the binding off the list.
 */
#include "palo/renderer/VertexAttribBinding.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/MeshDataSource.h"
#include "palo/renderer/VertexBuffer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <new>

namespace palo2d {

namespace {

// Not retained: each binding leaves it in its destructor.
kelvstl::vector<VertexAttribBinding*>& BindingCache() {
    static kelvstl::vector<VertexAttribBinding*> cache;
    return cache;
}

// GL's limit, asked once per run (again while GL answered none).
GLint gMaxVertexAttribs = 0;

} // namespace

// The position in this table is the number stored in the mesh data, so the order must not change:
// 2 has to stay a_texCoord.
const char* const VertexAttribBinding::MESH_ATTRIB_NAMES[kMeshAttribNames] = {
    "a_position",  "a_color",       "a_texCoord",   "a_texCoord1", "a_texCoord2", "a_texCoord3",
    "a_normal",    "a_blendWeight", "a_blendIndex", "a_tangent",   "a_binormal",
};

VertexAttribBinding* VertexAttribBinding::create(MeshDataSource* meshIndexData, GLProgramState* glProgramState) {
    if (!meshIndexData || !glProgramState || !glProgramState->getGLProgram()) return nullptr;
    // Compares addresses only. That is sound because a live binding retains both objects, so
    // neither address can be reused while its entry is in the list.
    for (VertexAttribBinding* binding : BindingCache()) {
        if (binding->mMeshIndexData == meshIndexData && binding->mGLProgramState == glProgramState) return binding;
    }
    auto* binding = new (std::nothrow) VertexAttribBinding();
    if (!binding) return nullptr;
    if (!binding->init(meshIndexData, glProgramState)) {
        binding->release();
        return nullptr;
    }
    // The list holds no reference, so a caller that wants the binding beyond the autorelease
    // pool's next drain must retain it.
    binding->autorelease();
    BindingCache().push_back(binding);
    return binding;
}

size_t VertexAttribBinding::getCachedBindingCount() { return BindingCache().size(); }

bool VertexAttribBinding::init(MeshDataSource* meshIndexData, GLProgramState* glProgramState) {
    // Asked before anything is retained: on failure both pointers are still null and the
    // destructor has nothing to release.
    if (gMaxVertexAttribs == 0) {
        GLint limit = 0;
        Zazi::palo2dx::glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &limit);
        gMaxVertexAttribs = std::max(limit, 0);
        if (gMaxVertexAttribs == 0) return false;
    }
    mMeshIndexData = meshIndexData;
    mMeshIndexData->retain();
    mGLProgramState = glProgramState;
    mGLProgramState->retain();

    parseAttributes();
    const VertexBuffer* vertexBuffer = meshIndexData->getVertexBuffer();
    const int32_t stride = vertexBuffer ? vertexBuffer->getSizePerVertex() : 0;
    // Running byte position inside the vertex. A 12-byte position, a 16-byte color and then a
    // texture coordinate land at 0, 12 and 28.
    intptr_t offset = 0;
    for (const MeshVertexAttrib& attrib : meshIndexData->getMeshVertexAttribs()) {
        // The number comes from a mesh file: one outside the table names no attribute, but its
        // bytes still sit in the vertex.
        if (attrib.vertexAttrib >= 0 && attrib.vertexAttrib < kMeshAttribNames) {
            setVertexAttribPointer(MESH_ATTRIB_NAMES[attrib.vertexAttrib], attrib.size, attrib.type, false, stride,
                                   offset);
        }
        offset += attrib.attribSizeBytes;
    }
    return true;
}

void VertexAttribBinding::parseAttributes() {
    mAttributes.clear();
    mVertexAttribsFlags = 0;
    GLProgram* program = mGLProgramState->getGLProgram();
    for (const auto& [name, attrib] : program->getVertexAttribs()) {
        // The program's records never move, so the values may point at them.
        mAttributes.emplace(name, VertexAttribValue(const_cast<VertexAttrib*>(&attrib)));
    }
}

void VertexAttribBinding::setVertexAttribPointer(const kelvstl::string& name, int32_t size, uint32_t type,
                                                 bool normalized, int32_t stride, intptr_t offset) {
    // A mesh may carry attributes the program doesn't declare; these are skipped without an error.
    const auto found = mAttributes.find(name);
    if (found == mAttributes.end()) return;
    found->second.setPointer(size, type, normalized, stride, reinterpret_cast<const void*>(offset));
    const uint32_t location = found->second.getVertexAttrib()->index;
    // Location 3 sets bit value 8. The mask has 32 bits, and shifting by 32 or more would be
    // undefined.
    if (location < 32) mVertexAttribsFlags |= 1u << location;
}

// The table isn't changed after init, so the returned pointer holds for as long as the binding
// lives.
VertexAttribValue* VertexAttribBinding::getVertexAttribValue(const kelvstl::string& name) {
    const auto found = mAttributes.find(name);
    return found == mAttributes.end() ? nullptr : &found->second;
}

void VertexAttribBinding::bind() {
    const VertexBuffer* vertexBuffer = mMeshIndexData->getVertexBuffer();
    const IndexBuffer* indexBuffer = mMeshIndexData->getIndexBuffer();
    // Has to come before the values are applied: GL ties an attribute pointer to the array buffer
    // bound at that moment, and the stored offsets count from its start.
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer ? vertexBuffer->getVBO() : 0);
    Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer ? indexBuffer->getVBO() : 0);
    GL::enableVertexAttribs(mVertexAttribsFlags);
    for (auto& [name, value] : mAttributes) value.apply();
}

// Resets the buffer bindings only; the attribute arrays enabled by bind stay enabled.
void VertexAttribBinding::unbind() {
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, 0);
    Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

VertexAttribBinding::~VertexAttribBinding() {
    auto& cache = BindingCache();
    // Without this, create could compare against and return a destroyed binding.
    cache.erase(std::remove(cache.begin(), cache.end(), this), cache.end());
    if (mMeshIndexData) mMeshIndexData->release();
    if (mGLProgramState) mGLProgramState->release();
    mAttributes.clear();
}

} // namespace palo2d
