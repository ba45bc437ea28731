#pragma once
// Draws the render commands the scene queued during its visit, once per frame.
#include <cstddef>

namespace palo2d {

// Stand-in until the renderer is built: it clears the render target for the frame, but no node
// queues a command yet, so its queue is always empty and drawing it draws nothing.
class Renderer {
public:
    Renderer() = default;

    // Colour and depth, so the board and the scenes start on a clean frame.
    void clear();
    void render() {}
    // Nothing to create: without commands there are no vertex buffers.
    void initGLView() {}
    void setDepthTest(bool enable);
    void clearDrawStats() {
        mDrawnBatches = 0;
        mDrawnVertices = 0;
    }
    size_t getDrawnBatches() const { return mDrawnBatches; }
    size_t getDrawnVertices() const { return mDrawnVertices; }

private:
    size_t mDrawnBatches = 0;
    size_t mDrawnVertices = 0;
};

} // namespace palo2d
