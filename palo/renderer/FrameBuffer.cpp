#include "palo/renderer/FrameBuffer.h"

#include "graphics/PaloGlEntryPoints.h"

#include <GLES2/gl2.h>

#include <new>

namespace palo2d::experimental {

namespace {

FrameBuffer* gDefaultFBO = nullptr;

} // namespace

FrameBuffer* FrameBuffer::getOrCreateDefaultFBO(GLView* /*view*/) {
    if (gDefaultFBO) return gDefaultFBO;
    gDefaultFBO = new (std::nothrow) FrameBuffer();
    if (gDefaultFBO) {
        GLint bound = 0;
        Zazi::palo2dx::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        gDefaultFBO->mFbo = static_cast<unsigned int>(bound);
        gDefaultFBO->autorelease();
    }
    return gDefaultFBO;
}

FrameBuffer::~FrameBuffer() {
    if (gDefaultFBO == this) gDefaultFBO = nullptr;
}

void FrameBuffer::clearAllFBOs() {
    if (gDefaultFBO) gDefaultFBO->clearFBO();
}

void FrameBuffer::clearFBO() {
    GLint previous = 0;
    Zazi::palo2dx::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    Zazi::palo2dx::glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
    Zazi::palo2dx::glClearColor(kDefaultClearColour[0], kDefaultClearColour[1], kDefaultClearColour[2],
                                kDefaultClearColour[3]);
    Zazi::palo2dx::glClearDepthf(1.0f);
    Zazi::palo2dx::glClearStencil(0);
    Zazi::palo2dx::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    Zazi::palo2dx::glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

} // namespace palo2d::experimental
