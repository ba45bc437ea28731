#pragma once
// The texture both GL ES drivers share: keeps a copy of the image at the texture's size (so
// locks and re-uploads need no read-back) unless the driver was told to keep none, uploads it with the GL formats the image's layout
// needs and builds or generates the mip levels. A render target is an ordinary texture the
// driver copies the rendered frame into.
//
// What differs between the drivers comes from Traits: the driver type, the log names and how
// GL builds mip levels on its own (GL ES 1 by a texture parameter before the upload, GL ES 2
// by a call after it). The member definitions are in COGLESTextureImpl.h, which only the
// drivers' texture sources include.
#include <ITexture.h>

#include <cstdint>

namespace irr::video {
class IImage;
}

namespace Zazi::Engine3D {

template <class Traits>
class COGLESTexture : public irr::video::ITexture {
public:
    using Driver = typename Traits::Driver;

    // Made by the driver's texture factory only; mipmapData (may be null) holds the prepared
    // levels above 0 for the first upload.
    COGLESTexture(irr::video::IImage* image, const irr::io::path& name, Driver* driver, void* mipmapData);
    ~COGLESTexture() override;

    void* lock(irr::video::E_TEXTURE_LOCK_MODE mode, irr::u32 mipmapLevel) override;
    void unlock() override;
    const irr::core::dimension2d<irr::u32>& getOriginalSize() const override { return ImageSize; }
    const irr::core::dimension2d<irr::u32>& getSize() const override;
    irr::video::E_DRIVER_TYPE getDriverType() const override;
    irr::video::ECOLOR_FORMAT getColorFormat() const override;
    irr::u32 getPitch() const override;
    bool hasMipMaps() const override { return HasMipMaps; }
    void regenerateMipMapLevels(void* mipmapData) override;
    bool isRenderTarget() const override { return IsRenderTarget; }

    virtual bool isFrameBufferObject() const { return false; }
    // Without framebuffer objects a render target is drawn on the screen's lower-left region
    // and copied into the texture when it is unbound.
    virtual void bindRTT();
    virtual void unbindRTT();

    void setIsRenderTarget(bool isTarget) { IsRenderTarget = isTarget; }
    uint32_t getTextureName() const { return TextureName; }
    uint32_t getInternalFormat() const { return InternalFormat; }
    uint32_t getPixelFormat() const { return PixelFormat; }
    uint32_t getPixelType() const { return PixelType; }
    // Whether the texture holds a copy of its image in memory beside GL's.
    bool holdsImage() const { return Image != nullptr; }
    // What a draw multiplies its v coordinates by: the texture's height over the rows GL
    // stores, 1 but where the rows past the image were left out.
    float getStoredRowScale() const { return StoredRowScale; }
    // The rows GL stores.
    irr::u32 getStoredHeight() const { return TextureSize.Height; }

private:
    irr::video::ECOLOR_FORMAT getBestColorFormat(irr::video::ECOLOR_FORMAT format) const;
    void getImageValues(irr::video::IImage* image);
    void uploadTexture(bool newTexture, void* mipmapData);
    // Rewrites pixelCount pixels of the held image's format for GL, as the last upload chose.
    void convertForUpload(const void* source, void* target, uint32_t pixelCount) const;

    irr::core::dimension2d<irr::u32> ImageSize;
    irr::core::dimension2d<irr::u32> TextureSize;
    // The size the texture's coordinates are of, where it is not TextureSize (rows past the
    // image left out): zero otherwise.
    irr::core::dimension2d<irr::u32> CoordinateSize;
    float StoredRowScale = 1.0f;
    // The image goes into the top rows of a taller texture, the rows past it clear.
    bool PadRows = false;
    irr::video::ECOLOR_FORMAT ColorFormat = irr::video::ECF_A8R8G8B8;
    Driver* mDriver;
    irr::video::IImage* Image = nullptr;
    uint32_t TextureName = 0;
    uint32_t InternalFormat;
    uint32_t PixelFormat;
    uint32_t PixelType;
    bool HasMipMaps = true;
    bool IsRenderTarget = false;
    bool AutomaticMipmapUpdate = false;
    bool ReadOnlyLock = false;
    bool IsCompressedPVRTC = false;
    bool IsCompressedATITC = false;
    // The image was let go after the upload: a lock reads the pixels back from GL.
    bool ImageLetGo = false;
    // Which conversion the last format choice needs: 0 none, 1 rotate 16-bit left by one,
    // 2 swap red and blue.
    uint8_t mConversion = 0;
};

} // namespace Zazi::Engine3D
