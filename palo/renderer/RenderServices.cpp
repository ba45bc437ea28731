#include "palo/renderer/RenderServices.h"

#include "palo/renderer/FrameBuffer.h"
#include "palo/renderer/Renderer.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "graphics/PaloGlEntryPoints.h"

#include <GLES2/gl2.h>

#include <new>

namespace palo2d {

void RenderServices::install() {
    static RenderServices services;
    RenderBridge::install(&services);
}

TextureCache* RenderServices::createTextureCache() { return new (std::nothrow) TextureCache(); }

Renderer* RenderServices::createRenderer() { return new (std::nothrow) Renderer(); }

void RenderServices::deleteRenderer(Renderer* renderer) { delete renderer; }

void RenderServices::blendFunc(uint32_t source, uint32_t destination) {
    // One and zero is no blending at all.
    if (source == GL_ONE && destination == GL_ZERO) {
        Zazi::palo2dx::glDisable(GL_BLEND);
        return;
    }
    Zazi::palo2dx::glEnable(GL_BLEND);
    Zazi::palo2dx::glBlendFunc(source, destination);
}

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

void RenderServices::invalidateStateCache() {
    if (Director* director = Director::peekInstance()) director->resetMatrixStack();
}

void RenderServices::waitForQuit(TextureCache* cache) { cache->waitForQuit(); }

void RenderServices::releaseTextureCache(TextureCache* cache) { cache->release(); }

} // namespace palo2d
