/*
 * Supplies the GL ES 1 calls and messages that the shared texture template asks its traits for,
 * and instantiates the template with them.
 */
#include "engine3d/video/COGLES1Texture.h"

#include "engine3d/video/COGLES1Driver.h"
#include "engine3d/video/COGLES1Gl.h"

#include "engine3d/video/COGLESTextureImpl.h"

namespace Zazi::Engine3D {

Graphics::IOpenGLES11* COGLES1TextureTraits::Gl() { return Gles1::Gl11(); }

const char* const COGLES1TextureTraits::kNoImageMessage = "No image for OGLES1 texture.";
const char* const COGLES1TextureTraits::kBadSizeMessage = "Invalid size of image for OGLES1 Texture.";
const char* const COGLES1TextureTraits::kNoUploadImageMessage = "No image for OGLES1 texture to upload";

// GL ES 1 builds the levels on every upload of level 0 while this is on.
void COGLES1TextureTraits::SetAutomaticMipmaps(bool automatic) {
    Gl()->glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, automatic ? GL_TRUE : GL_FALSE);
}

// Empty because GL_GENERATE_MIPMAP already made the levels during the upload.
void COGLES1TextureTraits::GenerateMipmaps() {}

// Emits the template's members here, where COGLESTextureImpl.h is included.
template class COGLESTexture<COGLES1TextureTraits>;

} // namespace Zazi::Engine3D
