#include "palo/renderer/RenderServices.h"

#include "palo/renderer/FrameBuffer.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/RenderState.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/TextureCache.h"


#include <new>

namespace palo2d {

void RenderServices::install() {
    static RenderServices services;
    RenderBridge::install(&services);
}

TextureCache* RenderServices::createTextureCache() { return new (std::nothrow) TextureCache(); }

Renderer* RenderServices::createRenderer() { return new (std::nothrow) Renderer(); }

void RenderServices::deleteRenderer(Renderer* renderer) { delete renderer; }

void RenderServices::initializeRenderState() { RenderState::initialize(); }

void RenderServices::finalizeRenderState() { RenderState::finalize(); }

void RenderServices::blendFunc(uint32_t source, uint32_t destination) { GL::blendFunc(source, destination); }

void RenderServices::setDepthTest(Renderer* renderer, bool enabled) { renderer->setDepthTest(enabled); }

void RenderServices::initGLView(Renderer* renderer) { renderer->initGLView(); }

experimental::FrameBuffer* RenderServices::retainDefaultFBO(GLView* view) {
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

void RenderServices::destroyProgramCaches() {
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
}

void RenderServices::invalidateStateCache() { GL::resetState(); }

void RenderServices::waitForQuit(TextureCache* cache) { cache->waitForQuit(); }

void RenderServices::releaseTextureCache(TextureCache* cache) { cache->release(); }

} // namespace palo2d
