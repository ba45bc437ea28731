#pragma once
// The GL ES 1 driver's texture: the shared GL ES texture with this driver's traits.
#include "engine3d/video/COGLESTexture.h"

namespace Zazi::Graphics {
class IOpenGLES11;
}

namespace Zazi::Engine3D {

class COGLES1Driver;

struct COGLES1TextureTraits {
    using Driver = COGLES1Driver;
    // The engine port's GL interface; null before the engine has one.
    static Graphics::IOpenGLES11* Gl();
    static const char* const kNoImageMessage;
    static const char* const kBadSizeMessage;
    static const char* const kNoUploadImageMessage;
    // Told, before the first upload, whether GL builds the mip levels itself.
    static void SetAutomaticMipmaps(bool automatic);
    // After an upload of level 0 when GL builds the mip levels.
    static void GenerateMipmaps();
    // GL ES 1 has no framebuffer to read a texture through: its textures keep their images.
    static constexpr bool kCanReadBack = false;
    static bool ReadBack(uint32_t, uint32_t, uint32_t, void*) { return false; }
};

class COGLES1Texture : public COGLESTexture<COGLES1TextureTraits> {
public:
    using COGLESTexture::COGLESTexture;
};

} // namespace Zazi::Engine3D
