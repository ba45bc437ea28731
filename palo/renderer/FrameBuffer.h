#pragma once
// Frame buffers the UI engine draws into, and the window's own as the default one; each is
// cleared with its own clear values at the start of every frame.
#include "palo/runtime/Ref.h"

namespace palo2d {

class GLView;

namespace experimental {

// Stand-in until render targets are built: only the default frame buffer (the window's) exists.
class FrameBuffer : public Ref {
public:
    // The colour of an empty frame (red, green, blue, alpha): what shows where neither the board
    // nor a scene draws.
    static constexpr float kDefaultClearColour[4] = {0.125f, 0.25f, 0.5f, 1.0f};

    // Made (autoreleased) on the first call, for the view the director draws on; it goes when
    // the last holder lets it go.
    static FrameBuffer* getOrCreateDefaultFBO(GLView* view);
    // Binds each frame buffer, clears colour, depth and stencil with its values, and binds the
    // previous one again.
    static void clearAllFBOs();

    void clearFBO();

private:
    FrameBuffer() = default;
    ~FrameBuffer() override;

    // The GL name: for the default one, whatever the host had bound when it was made.
    unsigned int mFbo = 0;
};

} // namespace experimental
} // namespace palo2d
