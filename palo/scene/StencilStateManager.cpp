/*
 * Clips by marking a shape in one stencil bit and letting content draw only where the needed bits
 * are set. The order for a clipped subtree is onBeforeVisit, the shape's draw, onAfterDrawStencil,
 * the content's draw, onAfterVisit. All managers share the static level counter, raised in the
 * first call and lowered in the last, so the calls must pair up and nest. The saved GL state sits
 * in the object, so a manager must not be opened again while it is open.
 */
#include "palo/scene/StencilStateManager.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/RenderState.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Mat4.h"

#include <GLES2/gl2.h>

namespace palo2d {

int32_t StencilStateManager::sLayer = -1;

namespace {

// The depth-write mask in GL and in the default state block, which must tell the truth.
void SetDepthWrite(bool enabled) {
    Zazi::palo2dx::glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    if (RenderState::StateBlock* defaults = RenderState::StateBlock::getDefaultState()) {
        defaults->setDepthWrite(enabled);
    }
}

uint32_t GetUnsigned(GLenum name) {
    GLint value = 0;
    Zazi::palo2dx::glGetIntegerv(name, &value);
    return static_cast<uint32_t>(value);
}

} // namespace

void StencilStateManager::onBeforeVisit() {
    namespace gl = Zazi::palo2dx;
    ++sLayer;
    // A level beyond the 32 bits of the mask gets no bit of its own: it clips by the levels
    // around it.
    const uint32_t mask = sLayer < 32 ? (1u << sLayer) : 0u;
    // This level's bit and those below it: level 2 has mask 4, and 4 | 3 gives 7. With mask 0 the
    // subtraction wraps and gives all 32 bits.
    mMaskLayerLe = mask | (mask - 1u);

    mCurrentStencilEnabled = gl::glIsEnabled(GL_STENCIL_TEST) != GL_FALSE;
    mCurrentStencilWriteMask = GetUnsigned(GL_STENCIL_WRITEMASK);
    mCurrentStencilFunc = GetUnsigned(GL_STENCIL_FUNC);
    mCurrentStencilRef = static_cast<int32_t>(GetUnsigned(GL_STENCIL_REF));
    mCurrentStencilValueMask = GetUnsigned(GL_STENCIL_VALUE_MASK);
    mCurrentStencilFail = GetUnsigned(GL_STENCIL_FAIL);
    mCurrentStencilPassDepthFail = GetUnsigned(GL_STENCIL_PASS_DEPTH_FAIL);
    mCurrentStencilPassDepthPass = GetUnsigned(GL_STENCIL_PASS_DEPTH_PASS);

    gl::glEnable(GL_STENCIL_TEST);
    // Writes are limited to this level's bit, so neither the clearing quad nor the shape disturbs
    // the enclosing levels' marks.
    gl::glStencilMask(mask);
    GLboolean depthWrite = GL_TRUE;
    gl::glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    mCurrentDepthWriteMask = depthWrite != GL_FALSE;
    SetDepthWrite(false);

    // GL_NEVER fails each fragment, so no colour is written and the fail operation does the work:
    // the quad zeroes the bit, or sets it when inverted.
    gl::glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    gl::glStencilOp(mInverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuadClearStencil();

    // The shape drawn next gets the opposite operation: its fragments set the bit, or clear it
    // when inverted.
    gl::glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    gl::glStencilOp(mInverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void StencilStateManager::onAfterDrawStencil() {
    namespace gl = Zazi::palo2dx;
    // Depth writes return here and not in onAfterVisit, because the content draws in between.
    SetDepthWrite(mCurrentDepthWriteMask);
    // At level 2 the reference and the mask are both 7, so a pixel passes only with bits 0, 1 and
    // 2 all set.
    gl::glStencilFunc(GL_EQUAL, static_cast<GLint>(mMaskLayerLe), mMaskLayerLe);
    gl::glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void StencilStateManager::onAfterVisit() {
    namespace gl = Zazi::palo2dx;
    gl::glStencilFunc(mCurrentStencilFunc, mCurrentStencilRef, mCurrentStencilValueMask);
    gl::glStencilOp(mCurrentStencilFail, mCurrentStencilPassDepthFail, mCurrentStencilPassDepthPass);
    gl::glStencilMask(mCurrentStencilWriteMask);
    if (!mCurrentStencilEnabled) gl::glDisable(GL_STENCIL_TEST);
    // The next manager at this depth takes the same bit, which is why onBeforeVisit clears it
    // first.
    --sLayer;
}

void StencilStateManager::drawFullScreenQuadClearStencil() {
    namespace gl = Zazi::palo2dx;
    Director* director = Director::getInstance();
    using Stack = Director::MATRIX_STACK_TYPE;
    // With identity matrices the corners at -1 and 1 lie on the edges of clip space, so the quad
    // fills the viewport.
    director->pushMatrix(Stack::MATRIX_STACK_PROJECTION);
    director->loadMatrix(Stack::MATRIX_STACK_PROJECTION, Mat4::IDENTITY);
    director->pushMatrix(Stack::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(Stack::MATRIX_STACK_MODELVIEW, Mat4::IDENTITY);

    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR) : nullptr;
    if (program) {
        program->use();
        program->setBuiltinUniforms();
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        program->setUniform4fv(program->getUniformLocation("u_color"), white, 1);
        // kCorners is client memory; with a buffer bound, GL would take the pointer as an offset
        // into that buffer.
        gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
        static const GLfloat kCorners[8] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
        gl::glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
        gl::glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        if (Renderer* renderer = director->getRenderer()) {
            renderer->addDrawnBatches(1);
            renderer->addDrawnVertices(4);
        }
    }

    director->popMatrix(Stack::MATRIX_STACK_PROJECTION);
    director->popMatrix(Stack::MATRIX_STACK_MODELVIEW);
}

} // namespace palo2d
