#include "palo/renderer/PLTexture2D.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLStateFunctions.h"

#include <GLES2/gl2.h>

namespace palo2d {

namespace gles = Zazi::palo2dx;

Texture2D::~Texture2D() {
    if (mAlphaTexture) mAlphaTexture->release();
    if (mName != 0) GL::deleteTexture(mName);
}

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& /*contentSize*/) {
    if (pixelFormat != PixelFormat::RGBA8888 || pixelsWide <= 0 || pixelsHigh <= 0 || !data) return false;
    if (dataLen < 0 || static_cast<uint64_t>(dataLen) / 4 / static_cast<uint64_t>(pixelsWide) <
                           static_cast<uint64_t>(pixelsHigh)) {
        return false;
    }
    // Rows of four-byte pixels always start on a four-byte boundary.
    gles::glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (mName != 0) GL::deleteTexture(mName);
    mName = 0;
    gles::glGenTextures(1, &mName);
    GL::bindTexture2D(mName);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gles::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelsWide, pixelsHigh, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    if (gles::glGetError() != GL_NO_ERROR) return false;
    mPixelsWide = pixelsWide;
    mPixelsHigh = pixelsHigh;
    mHasPremultipliedAlpha = false;
    return true;
}

uint32_t Texture2D::getAlphaTextureName() const { return mAlphaTexture ? mAlphaTexture->getName() : 0; }

void Texture2D::setAlphaTexture(Texture2D* alphaTexture) {
    if (!alphaTexture) return;
    alphaTexture->retain();
    if (mAlphaTexture) mAlphaTexture->release();
    mAlphaTexture = alphaTexture;
    mHasPremultipliedAlpha = true;
}

} // namespace palo2d
