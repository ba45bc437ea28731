/*
 * Applies blend, cull and depth settings to GL while keeping a record of them in gDefaultState, so
 * that unneeded calls can be skipped. RenderState::bind gathers the bits of its whole chain, lets
 * restore reset what none of them claims, then has each block write its differences with
 * bindNoRestore. The setters only change a block's own values and bits; GL sees them at a later
 * bind. initialize must come first: without the record, restore and bindNoRestore return at once.
 */
#include "palo/renderer/RenderState.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/PLTexture2D.h"

#include <GLES2/gl2.h>

#include <new>

namespace palo2d {

namespace {

RenderState::StateBlock* gDefaultState = nullptr;

void EnableOrDisable(GLenum capability, bool enabled) {
    if (enabled) {
        Zazi::palo2dx::glEnable(capability);
    } else {
        Zazi::palo2dx::glDisable(capability);
    }
}

} // namespace

void RenderState::initialize() {
    // No GL call is made here: the record starts with the block defaults and no bits set.
    if (!gDefaultState) gDefaultState = new (std::nothrow) StateBlock();
}

void RenderState::finalize() {
    if (gDefaultState) gDefaultState->release();
    gDefaultState = nullptr;
}

RenderState::RenderState() : mState(new (std::nothrow) StateBlock()) {}

RenderState::~RenderState() {
    if (mState) mState->release();
    if (mTexture) mTexture->release();
}

void RenderState::setStateBlock(StateBlock* state) {
    // Retaining first matters when state is already the current block: releasing it first could
    // destroy it before it is stored again.
    if (state) state->retain();
    if (mState) mState->release();
    mState = state;
}

void RenderState::setTexture(Texture2D* texture) {
    if (texture == mTexture) return;
    if (mTexture) mTexture->release();
    mTexture = texture;
    if (mTexture) mTexture->retain();
}

void RenderState::cloneInto(RenderState* renderState) const {
    // Values are copied into the target's existing block, so later setter calls on one side do not
    // reach the other; the texture, by contrast, is shared.
    if (mState && renderState->mState) mState->cloneInto(renderState->mState);
    renderState->mName = mName;
    renderState->setTexture(mTexture);
    renderState->mParent = mParent;
}

RenderState* RenderState::getTopmost(RenderState* below) {
    if (this == below) return nullptr;
    // For a pass whose parent is a technique and grandparent a material: below = null gives the
    // material, below = material gives the technique, below = technique gives the pass, and below
    // = pass gives null, which ends the loop in bind.
    for (RenderState* state = this; state; state = state->mParent) {
        if (state->mParent == below || !state->mParent) return state;
    }
    return nullptr;
}

void RenderState::bind(Pass* /*pass*/) {
    if (mTexture) {
        mTexture->prepareToDraw();
        GL::bindTexture2D(mTexture->getName());
    }
    // A state claimed by a block anywhere in the chain is left out of the restore, which saves
    // setting it to the default just before setting it again.
    uint32_t overrideBits = mState ? mState->mBits : 0;
    for (RenderState* state = mParent; state; state = state->mParent) {
        if (state->mState) overrideBits |= state->mState->mBits;
    }
    StateBlock::restore(overrideBits);
    // Topmost first, so a block lower in the chain has the last word on a state both ask for.
    for (RenderState* state = getTopmost(nullptr); state; state = getTopmost(state)) {
        // StateBlock::bind would not do here: it restores with one block's bits alone and would
        // undo what blocks higher in the chain have just applied.
        if (state->mState) state->mState->bindNoRestore();
    }
}

RenderState::StateBlock* RenderState::StateBlock::create() {
    auto* block = new (std::nothrow) StateBlock();
    if (block) block->autorelease();
    return block;
}

RenderState::StateBlock* RenderState::StateBlock::getDefaultState() { return gDefaultState; }

void RenderState::StateBlock::bind() {
    restore(mBits);
    bindNoRestore();
}

void RenderState::StateBlock::bindNoRestore() {
    StateBlock* gl = gDefaultState;
    if (!gl) return;
    // Each state is written under two conditions: the block claims it through its bit, and the
    // record holds another value. Updating the record right after the call keeps the next
    // comparison true to GL.
    if ((mBits & RS_BLEND) && mBlendEnabled != gl->mBlendEnabled) {
        EnableOrDisable(GL_BLEND, mBlendEnabled);
        gl->mBlendEnabled = mBlendEnabled;
    }
    if ((mBits & RS_BLEND_FUNC) && (mBlendSrc != gl->mBlendSrc || mBlendDst != gl->mBlendDst)) {
        if ((mBits & RS_BLEND) && !mBlendEnabled) {
            // Setting the factors through GL::blendFunc would switch blending back on, which
            // this block has just switched off.
            Zazi::palo2dx::glBlendFunc(mBlendSrc, mBlendDst);
        } else {
            GL::blendFunc(mBlendSrc, mBlendDst);
        }
        gl->mBlendSrc = mBlendSrc;
        gl->mBlendDst = mBlendDst;
    }
    if ((mBits & RS_CULL_FACE) && mCullFaceEnabled != gl->mCullFaceEnabled) {
        EnableOrDisable(GL_CULL_FACE, mCullFaceEnabled);
        gl->mCullFaceEnabled = mCullFaceEnabled;
    }
    if ((mBits & RS_CULL_FACE_SIDE) && mCullFaceSide != gl->mCullFaceSide) {
        Zazi::palo2dx::glCullFace(mCullFaceSide);
        gl->mCullFaceSide = mCullFaceSide;
    }
    if ((mBits & RS_FRONT_FACE) && mFrontFace != gl->mFrontFace) {
        Zazi::palo2dx::glFrontFace(mFrontFace);
        gl->mFrontFace = mFrontFace;
    }
    if ((mBits & RS_DEPTH_TEST) && mDepthTestEnabled != gl->mDepthTestEnabled) {
        EnableOrDisable(GL_DEPTH_TEST, mDepthTestEnabled);
        gl->mDepthTestEnabled = mDepthTestEnabled;
    }
    if ((mBits & RS_DEPTH_WRITE) && mDepthWriteEnabled != gl->mDepthWriteEnabled) {
        Zazi::palo2dx::glDepthMask(mDepthWriteEnabled ? GL_TRUE : GL_FALSE);
        gl->mDepthWriteEnabled = mDepthWriteEnabled;
    }
    if ((mBits & RS_DEPTH_FUNC) && mDepthFunction != gl->mDepthFunction) {
        Zazi::palo2dx::glDepthFunc(mDepthFunction);
        gl->mDepthFunction = mDepthFunction;
    }
    // Bits are added even for states whose call was skipped, so the record covers all that this
    // block claims and a later restore can find it.
    gl->mBits |= mBits;
}

void RenderState::StateBlock::restore(uint32_t overrideBits) {
    StateBlock* gl = gDefaultState;
    // With record bits for blend (1) and cull face (4), 5 in all, and overrideBits 4, 5 & ~4
    // leaves 1: blending is restored and culling stays. When nothing is left, the function ends
    // without a GL call.
    if (!gl || (gl->mBits & ~overrideBits) == 0) return;
    const auto due = [&](uint32_t bit) { return (gl->mBits & bit) && !(overrideBits & bit); };
    if (due(RS_BLEND)) {
        Zazi::palo2dx::glEnable(GL_BLEND);
        gl->mBits &= ~RS_BLEND;
        gl->mBlendEnabled = true;
    }
    if (due(RS_BLEND_FUNC)) {
        // Switches blending off, which the record then holds (bit RS_BLEND again).
        GL::blendFunc(GL_ONE, GL_ZERO);
        gl->mBits &= ~RS_BLEND_FUNC;
        gl->mBlendSrc = GL_ONE;
        gl->mBlendDst = GL_ZERO;
    }
    if (due(RS_CULL_FACE)) {
        Zazi::palo2dx::glDisable(GL_CULL_FACE);
        gl->mBits &= ~RS_CULL_FACE;
        gl->mCullFaceEnabled = false;
    }
    if (due(RS_CULL_FACE_SIDE)) {
        Zazi::palo2dx::glCullFace(GL_BACK);
        gl->mBits &= ~RS_CULL_FACE_SIDE;
        gl->mCullFaceSide = GL_BACK;
    }
    if (due(RS_FRONT_FACE)) {
        Zazi::palo2dx::glFrontFace(GL_CCW);
        gl->mBits &= ~RS_FRONT_FACE;
        gl->mFrontFace = GL_CCW;
    }
    if (due(RS_DEPTH_TEST)) {
        Zazi::palo2dx::glEnable(GL_DEPTH_TEST);
        gl->mBits &= ~RS_DEPTH_TEST;
        gl->mDepthTestEnabled = true;
    }
    if (due(RS_DEPTH_WRITE)) {
        Zazi::palo2dx::glDepthMask(GL_FALSE);
        gl->mBits &= ~RS_DEPTH_WRITE;
        gl->mDepthWriteEnabled = false;
    }
    if (due(RS_DEPTH_FUNC)) {
        Zazi::palo2dx::glDepthFunc(GL_LESS);
        gl->mBits &= ~RS_DEPTH_FUNC;
        gl->mDepthFunction = GL_LESS;
    }
}

void RenderState::StateBlock::cloneInto(StateBlock* state) const {
    state->mCullFaceEnabled = mCullFaceEnabled;
    state->mDepthTestEnabled = mDepthTestEnabled;
    state->mDepthWriteEnabled = mDepthWriteEnabled;
    state->mDepthFunction = mDepthFunction;
    state->mBlendEnabled = mBlendEnabled;
    state->mBlendSrc = mBlendSrc;
    state->mBlendDst = mBlendDst;
    state->mCullFaceSide = mCullFaceSide;
    state->mFrontFace = mFrontFace;
    state->mStencilTestEnabled = mStencilTestEnabled;
    state->mStencilWrite = mStencilWrite;
    state->mStencilFunction = mStencilFunction;
    state->mStencilFunctionRef = mStencilFunctionRef;
    state->mStencilFunctionMask = mStencilFunctionMask;
    state->mStencilOpSfail = mStencilOpSfail;
    state->mStencilOpDpfail = mStencilOpDpfail;
    state->mStencilOpDppass = mStencilOpDppass;
    state->mBits = mBits;
}

// Blending is on by default, so the bit marks it switched off; setDepthTest works the same way,
// while setCullFace and setDepthWrite set their bits when enabled.
void RenderState::StateBlock::setBlend(bool enabled) {
    mBlendEnabled = enabled;
    if (enabled) {
        mBits &= ~RS_BLEND;
    } else {
        mBits |= RS_BLEND;
    }
}

void RenderState::StateBlock::updateBlendFuncBit() {
    // Source and destination share one bit, so it is cleared only when both are at their defaults.
    // Starting from GL_ONE, GL_ZERO, setBlendSrc(GL_SRC_ALPHA) sets it, and setBlendSrc(GL_ONE)
    // clears it again.
    if (mBlendSrc == GL_ONE && mBlendDst == GL_ZERO) {
        mBits &= ~RS_BLEND_FUNC;
    } else {
        mBits |= RS_BLEND_FUNC;
    }
}

void RenderState::StateBlock::setBlendSrc(uint32_t source) {
    mBlendSrc = source;
    updateBlendFuncBit();
}

void RenderState::StateBlock::setBlendDst(uint32_t destination) {
    mBlendDst = destination;
    updateBlendFuncBit();
}

void RenderState::StateBlock::setBlendFunc(uint32_t source, uint32_t destination) {
    mBlendSrc = source;
    mBlendDst = destination;
    updateBlendFuncBit();
}

void RenderState::StateBlock::setCullFace(bool enabled) {
    mCullFaceEnabled = enabled;
    if (enabled) {
        mBits |= RS_CULL_FACE;
    } else {
        mBits &= ~RS_CULL_FACE;
    }
}

void RenderState::StateBlock::setCullFaceSide(uint32_t side) {
    mCullFaceSide = side;
    if (side == GL_BACK) {
        mBits &= ~RS_CULL_FACE_SIDE;
    } else {
        mBits |= RS_CULL_FACE_SIDE;
    }
}

void RenderState::StateBlock::setDepthTest(bool enabled) {
    mDepthTestEnabled = enabled;
    if (enabled) {
        mBits &= ~RS_DEPTH_TEST;
    } else {
        mBits |= RS_DEPTH_TEST;
    }
}

void RenderState::StateBlock::setDepthWrite(bool enabled) {
    mDepthWriteEnabled = enabled;
    if (enabled) {
        mBits |= RS_DEPTH_WRITE;
    } else {
        mBits &= ~RS_DEPTH_WRITE;
    }
}

void RenderState::StateBlock::setDepthFunction(uint32_t function) {
    mDepthFunction = function;
    // Choosing the default clears the bit, so bindNoRestore no longer writes the function; it is
    // restore that brings GL back from, say, GL_LEQUAL.
    if (function == GL_LESS) {
        mBits &= ~RS_DEPTH_FUNC;
    } else {
        mBits |= RS_DEPTH_FUNC;
    }
}

} // namespace palo2d
