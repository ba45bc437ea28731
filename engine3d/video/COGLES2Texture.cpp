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

template class COGLESTexture<COGLES2TextureTraits>;

} // namespace Zazi::Engine3D
