#pragma once
// What the runtime asks of the UI engine's rendering (the renderer, the texture cache, frame
// buffers, render state, GL state, fonts and programs), which sits two layers above it. The
// director holds those objects by their own types and reaches them only through this bridge;
// the rendering installs its bridge before the director is first made, and the director does
// not start without one.
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class GLView;
class Renderer;
class TextureCache;

namespace experimental {
class FrameBuffer;
} // namespace experimental

class RenderBridge {
public:
    // Null uninstalls. The bridge is not owned: it outlives every director made with it.
    static void install(RenderBridge* bridge);
    static RenderBridge* get();

    virtual ~RenderBridge() = default;

    // Made by the director at its creation; null when that fails.
    virtual TextureCache* createTextureCache() = 0;
    virtual Renderer* createRenderer() = 0;
    virtual void deleteRenderer(Renderer* renderer) = 0;
    // The shared default render-state block, made once and released at the purge.
    virtual void initializeRenderState() = 0;
    virtual void finalizeRenderState() = 0;
    // Texture formats the configuration chose (2 RGBA8888, 8 RGBA4444, 9 RGB5A1).
    virtual void setDefaultAlphaPixelFormat(int format) = 0;
    virtual void setPVRImagesHavePremultipliedAlpha(bool premultiplied) = 0;

    // The GL defaults when the director gets its view. Source 1 with destination 0 turns
    // blending off instead.
    virtual void blendFunc(uint32_t source, uint32_t destination) = 0;
    virtual void setDepthTest(Renderer* renderer, bool enabled) = 0;
    // The renderer's GL buffers.
    virtual void initGLView(Renderer* renderer) = 0;
    // The view's default frame buffer (made on the first call), with one reference for the
    // caller; given back with releaseFrameBuffer.
    virtual experimental::FrameBuffer* retainDefaultFBO(GLView* view) = 0;
    virtual void releaseFrameBuffer(experimental::FrameBuffer* frameBuffer) = 0;

    // One frame: the render target and every frame buffer cleared, the draw-call and vertex
    // counters set to 0 before the scene is queued, the queue drawn and emptied.
    virtual void clear(Renderer* renderer) = 0;
    virtual void clearAllFBOs() = 0;
    virtual void resetFrameCounters(Renderer* renderer) = 0;
    virtual void render(Renderer* renderer) = 0;

    // The bitmap-font and font-atlas caches let go of what they hold.
    virtual void purgeFontCaches() = 0;
    virtual void removeUnusedTextures(TextureCache* cache) = 0;
    // A text describing the cached textures.
    virtual kelvstl::string getCachedTextureInfo(TextureCache* cache) = 0;

    // The purge: the outline-font library shut down and the primitives' shader freed, then the
    // program and program-state caches destroyed; later the GL state cache invalidated (it
    // resets the director's matrix stacks); the texture cache's loader thread joined before the
    // cache is released.
    virtual void shutdownFontsAndPrimitives() = 0;
    virtual void destroyProgramCaches() = 0;
    virtual void invalidateStateCache() = 0;
    virtual void waitForQuit(TextureCache* cache) = 0;
    virtual void releaseTextureCache(TextureCache* cache) = 0;
};

} // namespace palo2d
