/*
 * Passes made here either own a reference to a program state or find one at each draw through the
 * parent technique, its material and the material's target node. Binding goes in order: vertex
 * attributes, program with its uniforms, then render states. A draw is bracketed by bind and
 * unbind, since unbind resets the render states and detaches the attributes.
 */
#include "palo/renderer/Pass.h"

#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/Material.h"
#include "palo/renderer/NodeBridge.h"
#include "palo/renderer/Technique.h"
#include "palo/renderer/VertexAttribBinding.h"

#include <new>

namespace palo2d {

Pass* Pass::createWithGLProgramState(Technique* technique, GLProgramState* glProgramState) {
    auto* pass = new (std::nothrow) Pass();
    if (!pass) return nullptr;
    pass->mParent = technique;
    pass->mGLProgramState = glProgramState;
    if (glProgramState) glProgramState->retain();
    pass->autorelease();
    return pass;
}

Pass* Pass::clone() const {
    auto* pass = new (std::nothrow) Pass();
    if (!pass) return nullptr;
    cloneInto(pass);
    if (mGLProgramState) {
        // A copy of its own, so that uniforms set on the clone leave this pass alone.
        pass->mGLProgramState = mGLProgramState->clone();
        // Balances the release in the destructor; a failed clone leaves the new pass with a null
        // state.
        if (pass->mGLProgramState) pass->mGLProgramState->retain();
    }
    pass->setVertexAttribBinding(mVertexAttribBinding);
    pass->autorelease();
    return pass;
}

void Pass::setVertexAttribBinding(VertexAttribBinding* binding) {
    // Without this check, setting the current binding again could release its last reference
    // before retaining it.
    if (binding == mVertexAttribBinding) return;
    if (mVertexAttribBinding) mVertexAttribBinding->release();
    mVertexAttribBinding = binding;
    if (mVertexAttribBinding) mVertexAttribBinding->retain();
}

GLProgramState* Pass::programStateForDrawing() const {
    if (mGLProgramState) return mGLProgramState;
    // The material is the technique's parent; a pass outside a material, or a material without
    // a target, has no program state to draw with.
    const RenderState* technique = mParent;
    // The cast gives null when the technique's parent is not a Material, and the lookup then ends
    // in null.
    const auto* material = technique ? dynamic_cast<const Material*>(technique->getParent()) : nullptr;
    Node* target = material ? material->getTarget() : nullptr;
    NodeBridge* bridge = NodeBridge::get();
    return target && bridge ? bridge->getGLProgramState(target) : nullptr;
}

void Pass::bind(const Mat4& modelView) { bind(modelView, true); }

void Pass::bind(const Mat4& modelView, bool bindAttributes) {
    if (bindAttributes && mVertexAttribBinding) mVertexAttribBinding->bind();
    // With no state found, the program and uniforms stay untouched, yet the render states below
    // are still bound.
    if (GLProgramState* state = programStateForDrawing()) {
        state->applyGLProgram(modelView);
        state->applyUniforms();
    }
    RenderState::bind(this);
}

void Pass::unbind() {
    RenderState::StateBlock::restore(0);
    if (mVertexAttribBinding) mVertexAttribBinding->unbind();
}

Pass::~Pass() {
    if (mGLProgramState) mGLProgramState->release();
    if (mVertexAttribBinding) mVertexAttribBinding->release();
}

} // namespace palo2d
