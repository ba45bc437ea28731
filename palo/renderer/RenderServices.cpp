/*
 * Forwards the director's rendering requests to the classes that carry them out. install puts the
 * single instance in place; after that, calls arrive through the virtual methods. Objects made by
 * the create methods are handed to the caller, who gives them back through the matching delete or
 * release method. Apart from deleteRenderer, the methods that take a renderer, cache or frame
 * buffer pointer use it unchecked, so it must not be null.
 */
#include "palo/renderer/RenderServices.h"

#include "palo/renderer/FontAtlasCache.h"
#include "palo/renderer/FontFNT.h"
#include "palo/renderer/FontFreeType.h"
#include "palo/renderer/FrameBuffer.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/RenderState.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/PLImage.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/Scheduler.h"

#include <new>

namespace palo2d {

void RenderServices::install() {
    // The instance is built on the first call and lives until the program ends; a repeated call
    // installs the same object again.
    static RenderServices services;
    RenderBridge::install(&services);
}

namespace {

// The texture cache's per-frame completion of asynchronous loads, on the director's scheduler:
// every frame, no delay, not paused, while loads are outstanding.
class DirectorFrames : public TextureCache::FrameScheduler {
public:
    void scheduleAsyncCallBack(TextureCache* cache) override {
        if (Scheduler* scheduler = CurrentScheduler()) {
            // Selector and target together name the entry, and unscheduleAsyncCallBack passes the
            // same pair to take it off again.
            scheduler->schedule(static_cast<SEL_SCHEDULE>(&TextureCache::addImageAsyncCallBack), cache, 0.0f, false);
        }
    }
    void unscheduleAsyncCallBack(TextureCache* cache) override {
        if (Scheduler* scheduler = CurrentScheduler()) {
            scheduler->unschedule(static_cast<SEL_SCHEDULE>(&TextureCache::addImageAsyncCallBack), cache);
        }
    }

private:
    // Null when there is no director; scheduling and unscheduling then do nothing.
    static Scheduler* CurrentScheduler() {
        DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
        return director ? director->getScheduler() : nullptr;
    }
};

} // namespace

TextureCache* RenderServices::createTextureCache() {
    // Static because the cache is given its address and outlives this call. It has no data of its
    // own, so one instance serves any number of caches.
    static DirectorFrames frames;
    auto* cache = new (std::nothrow) TextureCache();
    if (cache) cache->setFrameScheduler(&frames);
    return cache;
}

// The bridge carries the format as a plain int, so it must be a value of Texture2D::PixelFormat;
// the cast does not check it.
void RenderServices::setDefaultAlphaPixelFormat(int format) {
    Texture2D::setDefaultAlphaPixelFormat(static_cast<Texture2D::PixelFormat>(format));
}

void RenderServices::setPVRImagesHavePremultipliedAlpha(bool premultiplied) {
    Image::setPVRImagesHavePremultipliedAlpha(premultiplied);
}

// Gives null when memory is short; deleteRenderer accepts that null.
Renderer* RenderServices::createRenderer() { return new (std::nothrow) Renderer(); }

void RenderServices::deleteRenderer(Renderer* renderer) { delete renderer; }

void RenderServices::initializeRenderState() { RenderState::initialize(); }

void RenderServices::finalizeRenderState() { RenderState::finalize(); }

void RenderServices::blendFunc(uint32_t source, uint32_t destination) { GL::blendFunc(source, destination); }

void RenderServices::setDepthTest(Renderer* renderer, bool enabled) { renderer->setDepthTest(enabled); }

void RenderServices::initGLView(Renderer* renderer) { renderer->initGLView(); }

experimental::FrameBuffer* RenderServices::retainDefaultFBO(GLView* view) {
    // The reference taken here belongs to the caller and is dropped by releaseFrameBuffer. A null
    // from the lookup is passed on.
    experimental::FrameBuffer* frameBuffer = experimental::FrameBuffer::getOrCreateDefaultFBO(view);
    if (frameBuffer) frameBuffer->retain();
    return frameBuffer;
}

void RenderServices::releaseFrameBuffer(experimental::FrameBuffer* frameBuffer) { frameBuffer->release(); }

void RenderServices::clear(Renderer* renderer) { renderer->clear(); }

void RenderServices::clearAllFBOs() { experimental::FrameBuffer::clearAllFBOs(); }

void RenderServices::resetFrameCounters(Renderer* renderer) { renderer->clearDrawStats(); }

void RenderServices::render(Renderer* renderer) { renderer->render(); }

void RenderServices::removeUnusedTextures(TextureCache* cache) { cache->removeUnusedTextures(); }

kelvstl::string RenderServices::getCachedTextureInfo(TextureCache* cache) { return cache->getCachedTextureInfo(); }

void RenderServices::purgeFontCaches() {
    FontFNT::purgeCachedData();
    FontAtlasCache::purgeCachedData();
}

void RenderServices::shutdownFontsAndPrimitives() { FontFreeType::shutdownFreeType(); }

void RenderServices::destroyProgramCaches() {
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
}

void RenderServices::invalidateStateCache() { GL::resetState(); }

void RenderServices::waitForQuit(TextureCache* cache) { cache->waitForQuit(); }

void RenderServices::releaseTextureCache(TextureCache* cache) { cache->release(); }

} // namespace palo2d
