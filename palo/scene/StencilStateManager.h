#pragma once
// Nested clipping through the stencil buffer: each nesting level owns one stencil bit. The
// three steps run at render time from custom commands around a clipped subtree; the manager
// saves the GL stencil and depth-write state before it and gives every piece of it back after.
#include <cstdint>

namespace palo2d {

class StencilStateManager {
public:
    // Takes the next level's bit, saves the state, clears the bit and prepares drawing the shape.
    void onBeforeVisit();
    // The content then draws only where this and every enclosing level's bits are set.
    void onAfterDrawStencil();
    // Gives the saved state back and frees the level.
    void onAfterVisit();

    void setAlphaThreshold(float threshold) { mAlphaThreshold = threshold; }
    float getAlphaThreshold() const { return mAlphaThreshold; }
    void setInverted(bool inverted) { mInverted = inverted; }
    bool isInverted() const { return mInverted; }
    uint32_t getMaskLayerLe() const { return mMaskLayerLe; }
    // The level the innermost open manager uses; -1 with none open.
    static int32_t getCurrentLayer() { return sLayer; }

private:
    void drawFullScreenQuadClearStencil();

    static int32_t sLayer;

    float mAlphaThreshold = 1.0f;
    bool mInverted = false;
    bool mCurrentStencilEnabled = false;
    uint32_t mCurrentStencilWriteMask = ~0u;
    uint32_t mCurrentStencilFunc = 0x207;
    int32_t mCurrentStencilRef = 0;
    uint32_t mCurrentStencilValueMask = ~0u;
    uint32_t mCurrentStencilFail = 0x1E00;
    uint32_t mCurrentStencilPassDepthFail = 0x1E00;
    uint32_t mCurrentStencilPassDepthPass = 0x1E00;
    bool mCurrentDepthWriteMask = true;
    uint32_t mMaskLayerLe = 0;
};

} // namespace palo2d
