/*
 * Answers what the shared texture template leaves to its traits and instantiates the template for
 * GL ES 2. The template uploads level 0 and may then call here to have GL build the smaller
 * levels. Read-back goes through a temporary framebuffer, since GL ES 2 has no call that reads a
 * texture directly.
 */
#include "engine3d/video/COGLES2Texture.h"

#include "engine3d/video/COGLES2Driver.h"
#include "engine3d/video/COGLES2Gl.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "engine3d/video/COGLESTextureImpl.h"

namespace Zazi::Engine3D {

Graphics::IOpenGLES20* COGLES2TextureTraits::Gl() { return Gles2::Gl(); }

const char* const COGLES2TextureTraits::kNoImageMessage = "No image for OGLES2 texture.";
const char* const COGLES2TextureTraits::kBadSizeMessage = "Invalid size of image for OGLES2 Texture.";
const char* const COGLES2TextureTraits::kNoUploadImageMessage = "No image for OGLES2 texture to upload";

// GL ES 2 builds the levels on request, after level 0 is in place.
void COGLES2TextureTraits::SetAutomaticMipmaps(bool) {}

void COGLES2TextureTraits::GenerateMipmaps() { Gl()->glGenerateMipmap(GL_TEXTURE_2D); }

bool COGLES2TextureTraits::ReadBack(uint32_t texture, uint32_t width, uint32_t height, void* rgba) {
    Graphics::IOpenGLES20* gl = Gl();
    if (!gl || texture == 0) return false;
    GLint previous = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint packAlignment = 4;
    gl->glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    GLuint framebuffer = 0;
    gl->glGenFramebuffers(1, &framebuffer);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Completeness depends on whether GL can render to the texture's format, so this also answers
    // the query made with a null buffer.
    const bool complete = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && rgba) {
        // A row of RGBA bytes is a multiple of 4 long, so this alignment adds no padding: 3 pixels
        // take 12 bytes.
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl->glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        gl->glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    }
    // The earlier binding is put back by name because the platform's screen need not be
    // framebuffer 0.
    gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    gl->glDeleteFramebuffers(1, &framebuffer);
    return complete;
}

template class COGLESTexture<COGLES2TextureTraits>;

} // namespace Zazi::Engine3D
