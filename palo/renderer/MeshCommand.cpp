/*
 * Draws one indexed mesh part once per pass of its material's current technique. init stores what
 * the draws need, genMaterialID condenses the batching inputs into one id, and execute or
 * batchDraw then runs bind, draw and unbind for each pass. Of the two, only execute binds the
 * buffers itself. Without a material or a current technique nothing is drawn.
 */
#include "palo/renderer/MeshCommand.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/Material.h"
#include "palo/renderer/Pass.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/Technique.h"
#include "palo/runtime/DisplayLinkDirector.h"

#include <GLES2/gl2.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cstring>

namespace palo2d {

MeshCommand::MeshCommand() { mType = Type::MESH_COMMAND; }

void MeshCommand::init(float globalOrder, Material* material, uint32_t vertexBuffer, uint32_t indexBuffer,
                       uint32_t primitive, uint32_t indexFormat, int32_t indexCount, const Mat4& modelView,
                       uint32_t flags) {
    RenderCommand::init(globalOrder, modelView, flags);
    mMaterial = material;
    mVertexBuffer = vertexBuffer;
    mIndexBuffer = indexBuffer;
    mPrimitive = primitive;
    mIndexFormat = indexFormat;
    mIndexCount = indexCount;
    mModelView = modelView;
    mIs3D = true;
}

void MeshCommand::genMaterialID(uint32_t texID, const GLProgramState* glProgramState, uint32_t vertexBuffer,
                                uint32_t indexBuffer, const BlendFunc& blend) {
    // The state's whole address goes into the key: two states whose addresses differ only above
    // the low 32 bits must not share a batch.
    const auto state = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(glProgramState));
    // The address fills words 1 and 2, and word 3 stays zero. That zero matters because the hash
    // covers all 32 bytes: equal inputs must give equal ids.
    uint32_t key[8] = {texID, 0, 0, 0, vertexBuffer, indexBuffer, blend.src, blend.dst};
    std::memcpy(&key[1], &state, sizeof(state));
    mMaterialID = XXH32(key, sizeof(key), 0);
}

void MeshCommand::drawPass() {
    // The null pointer is an offset of 0 into the bound element array buffer, so the index buffer
    // must be bound by now.
    Zazi::palo2dx::glDrawElements(mPrimitive, mIndexCount, mIndexFormat, nullptr);
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    if (Renderer* renderer = director ? director->getRenderer() : nullptr) {
        renderer->addDrawnBatches(1);
        // A negative count would turn into a huge size_t, so it is counted as 0.
        renderer->addDrawnVertices(static_cast<size_t>(mIndexCount > 0 ? mIndexCount : 0));
    }
}

void MeshCommand::batchDraw() {
    Technique* technique = mMaterial ? mMaterial->getTechnique() : nullptr;
    if (!technique) return;
    for (Pass* pass : technique->getPasses()) {
        pass->bind(mModelView);
        drawPass();
        pass->unbind();
    }
}

void MeshCommand::execute() {
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    if (Technique* technique = mMaterial ? mMaterial->getTechnique() : nullptr) {
        for (Pass* pass : technique->getPasses()) {
            pass->bind(mModelView, true);
            drawPass();
            pass->unbind();
        }
    }
    Zazi::palo2dx::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    Zazi::palo2dx::glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace palo2d
