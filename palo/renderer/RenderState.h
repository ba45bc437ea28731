#pragma once
// Fixed-function GL state (blending, culling, depth) as blocks that apply only what differs
// from the engine's defaults. One class-wide block, the default state, is also the engine's
// record of what GL currently holds: whatever changes blend, cull or depth state in GL mirrors
// the change into it, and binding a block skips every GL call that would change nothing.
// Render states (materials, their techniques and passes) each own a block and link to their
// parent; binding one applies the blocks of its whole chain, topmost first. Main thread only.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace palo2d {

class Pass;
class Texture2D;

class RenderState : public Ref {
public:
    class StateBlock;

    // Creates the default state when there is none.
    static void initialize();
    // Releases the default state.
    static void finalize();

    StateBlock* getStateBlock() const { return mState; }
    // Retains the new block and releases the old one.
    void setStateBlock(StateBlock* state);
    Texture2D* getTexture() const { return mTexture; }
    // Retains the new texture and releases the old one; nothing when it is the current one.
    void setTexture(Texture2D* texture);
    RenderState* getParent() const { return mParent; }
    const kelvstl::string& getName() const { return mName; }
    void setName(const kelvstl::string& name) { mName = name; }

    // Binds the texture (when set) to unit 0, puts back to their defaults the states nobody in
    // the chain from here up asks for, then applies the chain's blocks from the topmost down to
    // this one's.
    void bind(Pass* pass);

protected:
    // With a block of its own holding the defaults (none when memory is short).
    RenderState();
    // Releases the block and the texture.
    ~RenderState() override;

    // Copies the block's values into the target's block, and the name, texture (retained) and
    // parent.
    void cloneInto(RenderState* renderState) const;

    // The topmost render state of this one's chain whose parent is below (or that has none);
    // null once the walk reaches this one.
    RenderState* getTopmost(RenderState* below);

    StateBlock* mState = nullptr;
    // Not retained: the technique of a pass, the material of a technique.
    RenderState* mParent = nullptr;
    kelvstl::string mName;
    Texture2D* mTexture = nullptr;
};

class RenderState::StateBlock : public Ref {
public:
    // Bits of the values that differ from the defaults.
    enum : uint32_t {
        RS_BLEND = 1u << 0,
        RS_BLEND_FUNC = 1u << 1,
        RS_CULL_FACE = 1u << 2,
        RS_DEPTH_TEST = 1u << 3,
        RS_DEPTH_WRITE = 1u << 4,
        RS_DEPTH_FUNC = 1u << 5,
        RS_CULL_FACE_SIDE = 1u << 6,
        RS_FRONT_FACE = 1u << 11,
        RS_ALL_ONES = 0xFFFFFFFFu,
    };

    // A block with the defaults, autoreleased; null when memory is short.
    static StateBlock* create();
    // The record of GL's state; null outside RenderState::initialize and finalize.
    static StateBlock* getDefaultState();

    // restore(own bits), then bindNoRestore.
    void bind();
    // Applies the values of the set bits that GL does not hold yet, and records them.
    void bindNoRestore();
    // Sets every value GL holds away from its default back to the default, except those whose
    // bits are in overrideBits.
    static void restore(uint32_t overrideBits);
    // Copies every field, bits included.
    void cloneInto(StateBlock* state) const;

    // Each setter keeps its bit set exactly while the value differs from the default.
    void setBlend(bool enabled);
    void setBlendSrc(uint32_t source);
    void setBlendDst(uint32_t destination);
    void setBlendFunc(uint32_t source, uint32_t destination);
    void setCullFace(bool enabled);
    void setCullFaceSide(uint32_t side);
    void setDepthTest(bool enabled);
    void setDepthWrite(bool enabled);
    void setDepthFunction(uint32_t function);

    bool isBlendEnabled() const { return mBlendEnabled; }
    uint32_t getBlendSrc() const { return mBlendSrc; }
    uint32_t getBlendDst() const { return mBlendDst; }
    bool isCullFaceEnabled() const { return mCullFaceEnabled; }
    uint32_t getCullFaceSide() const { return mCullFaceSide; }
    uint32_t getFrontFace() const { return mFrontFace; }
    bool isDepthTestEnabled() const { return mDepthTestEnabled; }
    bool isDepthWriteEnabled() const { return mDepthWriteEnabled; }
    uint32_t getDepthFunction() const { return mDepthFunction; }
    uint32_t getBits() const { return mBits; }

private:
    friend class RenderState;
    StateBlock() = default;
    ~StateBlock() override = default;

    void updateBlendFuncBit();

    bool mCullFaceEnabled = false;
    bool mDepthTestEnabled = true;
    bool mDepthWriteEnabled = false;
    uint32_t mDepthFunction = 0x201;  // GL_LESS
    bool mBlendEnabled = true;
    uint32_t mBlendSrc = 1;  // GL_ONE
    uint32_t mBlendDst = 0;  // GL_ZERO
    uint32_t mCullFaceSide = 0x405;  // GL_BACK
    uint32_t mFrontFace = 0x901;  // GL_CCW
    // The stencil values are carried and copied, never applied.
    bool mStencilTestEnabled = false;
    uint32_t mStencilWrite = 0xFFFFFFFFu;
    uint32_t mStencilFunction = 0x207;  // GL_ALWAYS
    int32_t mStencilFunctionRef = 0;
    uint32_t mStencilFunctionMask = 0xFFFFFFFFu;
    uint32_t mStencilOpSfail = 0x1E00;  // GL_KEEP
    uint32_t mStencilOpDpfail = 0x1E00;
    uint32_t mStencilOpDppass = 0x1E00;
    uint32_t mBits = 0;
};

} // namespace palo2d
