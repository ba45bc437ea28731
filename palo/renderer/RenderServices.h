#pragma once
// The rendering's side of the runtime's bridge: what the director asks of the renderer, the
// texture cache, frame buffers, render state, GL state, fonts and programs.
#include "palo/runtime/RenderBridge.h"

namespace palo2d {

// The renderer, render state, GL state, program caches, texture cache and font caches are the
// real ones; the default frame buffer is the stand-in beside them, and primitives do not exist
// yet, so there is no shader of theirs to free.
class RenderServices : public RenderBridge {
public:
    // Installs the one instance in the runtime.
    static void install();

    TextureCache* createTextureCache() override;
    Renderer* createRenderer() override;
    void deleteRenderer(Renderer* renderer) override;
    void initializeRenderState() override;
    void finalizeRenderState() override;
    void setDefaultAlphaPixelFormat(int format) override;
    void setPVRImagesHavePremultipliedAlpha(bool premultiplied) override;

    void blendFunc(uint32_t source, uint32_t destination) override;
    void setDepthTest(Renderer* renderer, bool enabled) override;
    void initGLView(Renderer* renderer) override;
    experimental::FrameBuffer* retainDefaultFBO(GLView* view) override;
    void releaseFrameBuffer(experimental::FrameBuffer* frameBuffer) override;

    void clear(Renderer* renderer) override;
    void clearAllFBOs() override;
    void resetFrameCounters(Renderer* renderer) override;
    void render(Renderer* renderer) override;

    void purgeFontCaches() override;
    void removeUnusedTextures(TextureCache* cache) override;
    kelvstl::string getCachedTextureInfo(TextureCache* cache) override;

    void shutdownFontsAndPrimitives() override;
    void destroyProgramCaches() override;
    void invalidateStateCache() override;
    void waitForQuit(TextureCache* cache) override;
    void releaseTextureCache(TextureCache* cache) override;
};

} // namespace palo2d
