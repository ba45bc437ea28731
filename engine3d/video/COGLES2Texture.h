#pragma once
// The GL ES 2 driver's texture: the shared GL ES texture with this driver's traits.
#include "engine3d/video/COGLESTexture.h"

namespace Zazi::Graphics {
class IOpenGLES20;
}

namespace Zazi::Engine3D {

class COGLES2Driver;

struct COGLES2TextureTraits {
    using Driver = COGLES2Driver;
    // The engine port's GL interface; null before the engine has one.
    static Graphics::IOpenGLES20* Gl();
    static const char* const kNoImageMessage;
    static const char* const kBadSizeMessage;
    static const char* const kNoUploadImageMessage;
    // Told, before the first upload, whether GL builds the mip levels itself.
    static void SetAutomaticMipmaps(bool automatic);
    // After an upload of level 0 when GL builds the mip levels.
    static void GenerateMipmaps();
    // Reads level 0 of the texture back as RGBA bytes, rows in upload order; false when GL
    // cannot (no complete framebuffer with it). With no buffer it only answers whether it could.
    static constexpr bool kCanReadBack = true;
    static bool ReadBack(uint32_t texture, uint32_t width, uint32_t height, void* rgba);
};

class COGLES2Texture : public COGLESTexture<COGLES2TextureTraits> {
public:
    using COGLESTexture::COGLESTexture;
};

} // namespace Zazi::Engine3D
