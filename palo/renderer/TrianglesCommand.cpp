/*
 * Fills a triangle draw command and derives the material id by which draws can be grouped. The
 * texture overload of init resolves GL names and hands over to the id overload, which stores the
 * geometry every time but rebuilds the id only when a material input differs. At draw time
 * useMaterial puts the stored state into GL.
 */
#include "palo/renderer/TrianglesCommand.h"

#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/runtime/Configuration.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cstring>

namespace palo2d {

TrianglesCommand::TrianglesCommand() { mType = Type::TRIANGLES_COMMAND; }

void TrianglesCommand::init(float globalOrder, uint32_t textureID, GLProgramState* glProgramState,
                            const BlendFunc& blendType, const Triangles& triangles, const Mat4& modelView,
                            uint32_t flags) {
    RenderCommand::init(globalOrder, modelView, flags);
    mTriangles = triangles;
    // With 8 indices the remainder is 2, so 6 are kept and two triangles are drawn.
    if (mTriangles.indexCount % 3 != 0) {
        const int32_t kept = mTriangles.indexCount - mTriangles.indexCount % 3;
        log("TrianglesCommand: %d indices are no whole triangles; drawing %d", static_cast<int>(mTriangles.indexCount),
            static_cast<int>(kept));
        mTriangles.indexCount = kept;
    }
    mModelView = modelView;
    // Remembered apart from the state, because comparing the state pointer alone would miss a
    // state that now has another program.
    GLProgram* program = glProgramState ? glProgramState->getGLProgram() : nullptr;
    if (mTextureID == textureID && mBlendType == blendType && mGLProgramState == glProgramState &&
        mGLProgram == program) {
        return;
    }
    mTextureID = textureID;
    mBlendType = blendType;
    mGLProgramState = glProgramState;
    mGLProgram = program;
    generateMaterialID();
}

void TrianglesCommand::init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState,
                            const BlendFunc& blendType, const Triangles& triangles, const Mat4& modelView,
                            uint32_t flags) {
    // Runs before getName, so the command stores the name the texture has after preparation.
    if (texture) texture->prepareToDraw();
    init(globalOrder, texture ? texture->getName() : 0u, glProgramState, blendType, triangles, modelView, flags);
    mAlphaTextureID = texture ? texture->getAlphaTextureName() : 0u;
}

void TrianglesCommand::generateMaterialID() {
    // Values of user uniforms are not part of the key: such a state never shares a draw.
    if (mGLProgramState && mGLProgramState->getUniformCount() > 0) {
        mMaterialID = 0;
        mSkipBatching = true;
        return;
    }
    // Four 32-bit values leave no padding, so the 16 hashed bytes are all defined and equal
    // materials give equal ids.
    const uint32_t key[4] = {mGLProgram ? mGLProgram->getProgram() : 0u, mTextureID, mBlendType.src, mBlendType.dst};
    mMaterialID = XXH32(key, sizeof(key), 0);
}

void TrianglesCommand::useMaterial() const {
    GL::bindTexture2D(mTextureID);
    if (mAlphaTextureID != 0) GL::bindTexture2DToUnit(1, mAlphaTextureID);
    GL::blendFunc(mBlendType.src, mBlendType.dst);
    if (mGLProgramState) mGLProgramState->apply(mModelView);
}

} // namespace palo2d
