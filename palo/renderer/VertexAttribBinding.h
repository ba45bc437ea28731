#pragma once
// Connects a mesh part's vertex layout to the attributes of a program state's program: each mesh
// attribute the program has gets a pointer into the mesh's vertex buffer. Bindings are shared
// per (mesh, program state) pair, so the layout is parsed once for every pass that draws the
// same mesh with the same state. Main thread only; the cache is unlocked.
#include "palo/renderer/GLProgramState.h"
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class MeshDataSource;

class VertexAttribBinding : public Ref {
public:
    // The attribute names by mesh attribute number (0 to 10), as the programs declare them.
    static constexpr int32_t kMeshAttribNames = 11;
    static const char* const MESH_ATTRIB_NAMES[kMeshAttribNames];

    // The binding of the pair: the cached one when there is one (no new reference), else a new
    // one, autoreleased and cached. Null for no mesh, no program state or a state without a
    // program, or when GL reports no vertex attributes.
    static VertexAttribBinding* create(MeshDataSource* meshIndexData, GLProgramState* glProgramState);

    // Binds the mesh's vertex and index buffers, enables the arrays of the bound attributes and
    // points them.
    void bind();
    // Unbinds both buffer targets.
    void unbind();

    uint32_t getVertexAttribsFlags() const { return mVertexAttribsFlags; }
    MeshDataSource* getMeshIndexData() const { return mMeshIndexData; }
    GLProgramState* getGLProgramState() const { return mGLProgramState; }
    // Null for a name the program lacks.
    VertexAttribValue* getVertexAttribValue(const kelvstl::string& name);

    // The number of live bindings, for tests of the cache.
    static size_t getCachedBindingCount();

protected:
    VertexAttribBinding() = default;
    // Leaves the cache and releases the mesh and the program state.
    ~VertexAttribBinding() override;

private:
    bool init(MeshDataSource* meshIndexData, GLProgramState* glProgramState);
    void parseAttributes();
    void setVertexAttribPointer(const kelvstl::string& name, int32_t size, uint32_t type, bool normalized,
                                int32_t stride, intptr_t offset);

    MeshDataSource* mMeshIndexData = nullptr;
    GLProgramState* mGLProgramState = nullptr;
    kelvstl::hash_map<kelvstl::string, VertexAttribValue> mAttributes;
    uint32_t mVertexAttribsFlags = 0;
};

} // namespace palo2d
