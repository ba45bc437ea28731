/*
 * Keeps an image in memory and a GL texture in step. Construction settles the sizes and the colour
 * format, makes or adopts the held image and uploads it; afterwards a lock hands out the held
 * pixels and a writing unlock uploads them again. An upload chooses the GL formats and the pixel
 * conversion, and the mip level building relies on those choices, so it has to come after an
 * upload. Where the image was let go, the next lock rebuilds it from GL and the texture holds it
 * from then on.
 */
#pragma once
// The member definitions of COGLESTexture, for the two drivers' texture sources only: they
// include their GL headers (the constants used here have the same names and values in GL ES 1
// and 2) and define their Traits before including this, then instantiate the template once.
#include "engine3d/EngineLog.h"
#include "engine3d/video/COGLESTexture.h"
#include "engine3d/video/DriverBase.h"
#include "graphics/KeptPictures.h"

#include <IImage.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Zazi::Engine3D {

namespace TextureConversion {

constexpr uint8_t kConvertNone = 0;
constexpr uint8_t kConvertRotate16 = 1;
constexpr uint8_t kConvertSwapRedBlue = 2;

} // namespace TextureConversion

template <class Traits>
COGLESTexture<Traits>::COGLESTexture(irr::video::IImage* image, const irr::io::path& name, Driver* driver,
                                     void* mipmapData)
    : irr::video::ITexture(name),
      mDriver(driver),
      InternalFormat(GL_RGBA),
      PixelFormat(GL_RGBA),
      PixelType(GL_UNSIGNED_BYTE) {
    // Read before the sizes are worked out, because leaving out the rows past the image depends on
    // there being no mipmaps.
    HasMipMaps = mDriver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS);
    getImageValues(image);
    // Such a texture keeps the name 0 and no image; the destructor tests for both before it frees
    // anything.
    if (!image || ImageSize.Width == 0 || ImageSize.Height == 0 || !Traits::Gl()) return;

    Traits::Gl()->glGenTextures(1, &TextureName);
    if (mDriver->isImageHandedOver() && ImageSize == image->getDimension() && ImageSize == TextureSize &&
        image->getColorFormat() == ColorFormat) {
        // An image nobody else holds, already as the texture keeps it: kept rather than copied.
        Image = image;
        // The texture takes its own reference, which balances the drop in the destructor or after
        // the upload, whichever lets the image go.
        Image->grab();
    } else {
        Image = mDriver->createImage(ColorFormat, TextureSize);
        if (!Image) return;
        if (ImageSize == TextureSize) {
            image->copyTo(Image);
        } else if (PadRows) {
            // The copy covers only the image's own rows, so the rest must be cleared first: 512 by
            // 300 in a 512 by 512 texture leaves 212 transparent rows.
            Image->fill(irr::video::SColor(0, 0, 0, 0));
            image->copyTo(Image, irr::core::position2d<irr::s32>(0, 0));
        } else {
            image->copyToScaling(Image);
        }
    }
    uploadTexture(true, mipmapData);
    // GL holds the pixels now: a texture nobody locks (an atlas) need not hold them twice.
    // Only 32- and 24-bit images, which a lock can read back from GL byte for byte; a 24-bit
    // one only where GL can read that format back at all (a framebuffer takes it).
    const bool letGo =
        !mDriver->getKeepTextureImages() && Traits::kCanReadBack && Image->getColorFormat() == ColorFormat &&
        (ColorFormat == irr::video::ECF_A8R8G8B8 ||
         (ColorFormat == irr::video::ECF_R8G8B8 && Traits::ReadBack(TextureName, TextureSize.Width, TextureSize.Height, nullptr)));
    if (letGo) {
        Image->drop();
        Image = nullptr;
        // Tells a copy that was let go from an image that never existed: the size, format and
        // pitch are then answered from TextureSize and ColorFormat, and a lock knows to read back.
        ImageLetGo = true;
    } else if (Graphics::IsKeptPixels(Image->lock())) {
        // A lock hands out these very pixels to write: the texture keeps a copy of a kept picture.
        Image->unlock();
        irr::video::IImage* own = mDriver->createImage(Image->getColorFormat(), Image->getDimension());
        if (own) {
            Image->copyTo(own);
            Image->drop();
            Image = own;
        }
    } else {
        Image->unlock();
    }
}

template <class Traits>
COGLESTexture<Traits>::~COGLESTexture() {
    // A texture outliving the engine's GL interface has no context left to free its name in.
    if (Traits::Gl() && TextureName != 0) Traits::Gl()->glDeleteTextures(1, &TextureName);
    // The image is reference counted, so this gives up the texture's hold and leaves other holders
    // theirs.
    if (Image) Image->drop();
}

// Picks the format in two steps: the bit depth from the source format and the size flags, then
// whether alpha stays. An R5G6B5 image therefore becomes A1R5G5B5 by default and stays R5G6B5 only
// when the no-alpha flag is set and 32 bits are not forced.
template <class Traits>
irr::video::ECOLOR_FORMAT COGLESTexture<Traits>::getBestColorFormat(irr::video::ECOLOR_FORMAT format) const {
    using namespace irr::video;
    ECOLOR_FORMAT best = ECF_A8R8G8B8;
    switch (format) {
    case ECF_A1R5G5B5:
    case ECF_R5G6B5:
        best = mDriver->getTextureCreationFlag(ETCF_ALWAYS_32_BIT) ? ECF_A8R8G8B8 : ECF_A1R5G5B5;
        break;
    case ECF_R8G8B8:
    case ECF_A8R8G8B8:
        best = mDriver->getTextureCreationFlag(ETCF_ALWAYS_16_BIT) || mDriver->getTextureCreationFlag(ETCF_OPTIMIZED_FOR_SPEED)
                   ? ECF_A1R5G5B5
                   : ECF_A8R8G8B8;
        break;
    default:
        break;
    }
    // Done last so that the depth chosen above holds: 32 bits become 24, and A1R5G5B5 becomes
    // R5G6B5.
    if (mDriver->getTextureCreationFlag(ETCF_NO_ALPHA_CHANNEL)) {
        if (best == ECF_A8R8G8B8) best = ECF_R8G8B8;
        else if (best == ECF_A1R5G5B5) best = ECF_R5G6B5;
    }
    return best;
}

// Sets ImageSize (the image after the driver's limit), TextureSize (what GL stores) and, for
// left-out rows, CoordinateSize. The steps build on each other: limit, power of two, square, then
// the rows past the image.
template <class Traits>
void COGLESTexture<Traits>::getImageValues(irr::video::IImage* image) {
    if (!image) {
        Log(Traits::kNoImageMessage, irr::ELL_ERROR);
        return;
    }
    ImageSize = image->getDimension();
    if (ImageSize.Width == 0 || ImageSize.Height == 0) {
        Log(Traits::kBadSizeMessage, irr::ELL_ERROR);
        ImageSize = {0, 0};
        return;
    }
    const irr::u32 maxSize = mDriver->getMaxTextureSize().Width;
    // The longer side is cut to the limit and the other follows the ratio: with a limit of 2048,
    // 4096 by 1024 has ratio 4 and becomes 2048 by 512, while 1024 by 4096 has ratio 0.25 and
    // becomes 512 by 2048.
    const float ratio = static_cast<float>(ImageSize.Width) / static_cast<float>(ImageSize.Height);
    if (ratio >= 1.0f && maxSize < ImageSize.Width) {
        ImageSize.Width = maxSize;
        ImageSize.Height = static_cast<irr::u32>(static_cast<float>(maxSize) / ratio);
    } else if (maxSize < ImageSize.Height) {
        ImageSize.Height = maxSize;
        ImageSize.Width = static_cast<irr::u32>(ratio * static_cast<float>(maxSize));
    }
    if (mDriver->queryFeature(irr::video::EVDF_TEXTURE_NPOT)) {
        TextureSize = ImageSize;
    } else {
        // Gives the smallest power of two not below the value: 300 becomes 512 and 256 stays 256.
        auto powerOfTwo = [](irr::u32 value) {
            irr::u32 result = 1;
            while (result < value) result <<= 1;
            return result;
        };
        TextureSize = {powerOfTwo(ImageSize.Width), powerOfTwo(ImageSize.Height)};
    }
    if (!mDriver->queryFeature(irr::video::EVDF_TEXTURE_NSQUARE)) {
        const irr::u32 side = std::max(TextureSize.Width, TextureSize.Height);
        TextureSize = {side, side};
    }
    // An atlas whose last rows hold nothing: its coordinates are of the power-of-two height,
    // and GL stores only the image's rows where it can sample such a texture (no mipmaps here,
    // so nothing else asks for a power of two).
    if (mDriver->getRowsPastImageLeftOut() && !HasMipMaps && TextureSize.Width == ImageSize.Width &&
        TextureSize.Height > ImageSize.Height) {
        // Kept before TextureSize may shrink, since getSize must go on reporting the height the
        // coordinates were made for.
        CoordinateSize = TextureSize;
        if (mDriver->samplesAnyTextureHeight()) {
            TextureSize = ImageSize;
            // For a 1024 by 600 image with coordinates of height 1024 the scale is 1024 / 600,
            // about 1.707: row 300 has v = 300 / 1024, which the scale turns into 0.5, the middle
            // of the 600 stored rows.
            StoredRowScale = static_cast<float>(CoordinateSize.Height) / static_cast<float>(ImageSize.Height);
        } else {
            // GL needs the full height here, so the constructor pads the image instead and the row
            // scale stays 1.
            PadRows = true;
        }
    }
    ColorFormat = getBestColorFormat(image->getColorFormat());
}

// Source and target may be the same buffer, as each pixel is read before it is overwritten. The
// count is in pixels, not bytes, and rows are taken as following each other without gaps.
template <class Traits>
void COGLESTexture<Traits>::convertForUpload(const void* source, void* target, uint32_t pixelCount) const {
    // The image has alpha in the top bit and GL's 5_5_5_1 wants it in the lowest, so the bits
    // rotate: opaque red 0xFC00 becomes 0xF801. The cast drops the bit shifted past 16.
    if (mConversion == TextureConversion::kConvertRotate16) {
        const auto* in = static_cast<const uint16_t*>(source);
        auto* out = static_cast<uint16_t*>(target);
        for (uint32_t i = 0; i < pixelCount; ++i) out[i] = static_cast<uint16_t>((in[i] << 1) | (in[i] >> 15));
    } else if (mConversion == TextureConversion::kConvertSwapRedBlue) {
        const auto* in = static_cast<const uint8_t*>(source);
        auto* out = static_cast<uint8_t*>(target);
        // Exchanges the first and third byte of each pixel: 10, 20, 30, 40 becomes 30, 20, 10, 40.
        for (uint32_t i = 0; i < pixelCount; ++i) {
            const uint8_t blue = in[4 * i];
            out[4 * i] = in[4 * i + 2];
            out[4 * i + 1] = in[4 * i + 1];
            out[4 * i + 2] = blue;
            out[4 * i + 3] = in[4 * i + 3];
        }
    } else if (source != target) {
        std::memcpy(target, source, pixelCount * (Image ? Image->getBytesPerPixel() : 4u));
    }
}

// With newTexture the storage is created and the filters set; without it the existing level 0 is
// rewritten, which relies on the held image still having the size of the first upload.
template <class Traits>
void COGLESTexture<Traits>::uploadTexture(bool newTexture, void* mipmapData) {
    if (!Image) {
        Log(Traits::kNoUploadImageMessage, irr::ELL_ERROR);
        return;
    }
    IsCompressedPVRTC = false;
    IsCompressedATITC = false;
    const uint32_t oldInternalFormat = InternalFormat;
    switch (Image->getColorFormat()) {
    case irr::video::ECF_A1R5G5B5:
        InternalFormat = GL_RGBA;
        PixelFormat = GL_RGBA;
        PixelType = GL_UNSIGNED_SHORT_5_5_5_1;
        mConversion = TextureConversion::kConvertRotate16;
        break;
    case irr::video::ECF_R5G6B5:
        InternalFormat = GL_RGB;
        PixelFormat = GL_RGB;
        PixelType = GL_UNSIGNED_SHORT_5_6_5;
        mConversion = TextureConversion::kConvertNone;
        break;
    case irr::video::ECF_R8G8B8:
        InternalFormat = GL_RGB;
        PixelFormat = GL_RGB;
        PixelType = GL_UNSIGNED_BYTE;
        mConversion = TextureConversion::kConvertNone;
        break;
    case irr::video::ECF_A8R8G8B8:
        InternalFormat = GL_RGBA;
        PixelType = GL_UNSIGNED_BYTE;
        if (mDriver->hasBGRAExtension()) {
            PixelFormat = GL_BGRA_EXT;
            mConversion = TextureConversion::kConvertNone;
        } else {
            PixelFormat = GL_RGBA;
            mConversion = TextureConversion::kConvertSwapRedBlue;
        }
        break;
    default:
        // Stock images carry no compressed or byte-ordered RGBA formats; anything else is
        // a float format GL ES cannot take.
        Log("Unsupported texture format", irr::ELL_ERROR);
        mConversion = TextureConversion::kConvertNone;
        break;
    }
    // The storage was created with the earlier internal format, and the mip levels are specified
    // anew with this value, so it must go on matching level 0.
    if (!newTexture) InternalFormat = oldInternalFormat;

    mDriver->setActiveTexture(0, this);

    if (newTexture) {
        // Prepared levels take precedence over GL's own. The choice is made once, at the first
        // upload, and later uploads follow it.
        AutomaticMipmapUpdate =
            !mipmapData && HasMipMaps && mDriver->queryFeature(irr::video::EVDF_MIP_MAP_AUTO_UPDATE);
        Traits::SetAutomaticMipmaps(AutomaticMipmapUpdate);
        // GL's default minifying filter uses mip levels; a texture with only level 0 would then be
        // incomplete and not sample properly.
        Traits::Gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, HasMipMaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
        Traits::Gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }

    const irr::core::dimension2du size = Image->getDimension();
    void* source = Image->lock();
    std::vector<uint8_t> converted;
    const void* data = source;
    // Conversion goes into a separate buffer, so the held image keeps the layout that a lock hands
    // out.
    if (mConversion != TextureConversion::kConvertNone) {
        converted.resize(static_cast<size_t>(size.Width) * size.Height * Image->getBytesPerPixel());
        convertForUpload(source, converted.data(), size.Width * size.Height);
        Image->unlock();
        // Null records that the image is already unlocked, so the end of the method does not
        // unlock it twice.
        source = nullptr;
        data = converted.data();
    }
    const auto width = static_cast<GLsizei>(size.Width);
    const auto height = static_cast<GLsizei>(size.Height);
    if (newTexture) {
        Traits::Gl()->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(InternalFormat), width, height, 0, PixelFormat, PixelType,
                           data);
    } else {
        Traits::Gl()->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, PixelFormat, PixelType, data);
    }
    if (AutomaticMipmapUpdate) Traits::GenerateMipmaps();
    else regenerateMipMapLevels(mipmapData);
    if (source) Image->unlock();
}

// Specifies every level from 1 down to 1 by 1 on the texture currently bound, which uploadTexture
// arranges beforehand. Does nothing when GL builds the levels, when there are none, or when no
// image is held.
template <class Traits>
void COGLESTexture<Traits>::regenerateMipMapLevels(void* mipmapData) {
    if (AutomaticMipmapUpdate || !HasMipMaps || !Image) return;
    const irr::core::dimension2du size = Image->getDimension();
    if (size.Width == 1 && size.Height == 1) return;
    const irr::u32 bits = Image->getBitsPerPixel();
    std::vector<uint8_t> scaled;
    std::vector<uint8_t> converted;
    if (!mipmapData) {
        // Sized for level 0, which is enough for each smaller level, so both buffers serve the
        // whole loop.
        scaled.resize(Image->getImageDataSizeInBytes());
        converted.resize(scaled.size());
    }
    auto* pointer = static_cast<const uint8_t*>(mipmapData);
    irr::u32 width = size.Width;
    irr::u32 height = size.Height;
    GLint level = 0;
    do {
        // Each side halves until it reaches 1 and then stays: 8 by 2 gives 4 by 1, 2 by 1 and 1 by
        // 1. GL needs the chain complete down to that last level.
        if (width > 1) width >>= 1;
        if (height > 1) height >>= 1;
        ++level;
        const void* data;
        if (pointer) {
            // Prepared levels go up without conversion, so they must already be in the layout of
            // PixelFormat and PixelType. They lie one after another without gaps: at 32 bits, the
            // levels of an 8 by 2 image take 16, 8 and 4 bytes.
            data = pointer;
            pointer += width * height * bits / 8;
        } else {
            // Scaled from the full image each time, not from the level before, so rounding does
            // not build up.
            Image->copyToScaling(scaled.data(), width, height, Image->getColorFormat());
            if (mConversion != TextureConversion::kConvertNone) {
                convertForUpload(scaled.data(), converted.data(), width * height);
                data = converted.data();
            } else {
                data = scaled.data();
            }
        }
        Traits::Gl()->glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(InternalFormat), static_cast<GLsizei>(width),
                           static_cast<GLsizei>(height), 0, PixelFormat, PixelType, data);
    } while (width != 1 || height != 1);
}

template <class Traits>
const irr::core::dimension2d<irr::u32>& COGLESTexture<Traits>::getSize() const {
    // Zero width means the coordinates are simply of the texture's own size.
    if (CoordinateSize.Width != 0) return CoordinateSize;
    // A copy let go of is GL's at the texture's size, as the image it was would be.
    if (ImageLetGo) return TextureSize;
    return Image ? Image->getDimension() : ImageSize;
}

template <class Traits>
irr::video::E_DRIVER_TYPE COGLESTexture<Traits>::getDriverType() const {
    return static_cast<irr::video::E_DRIVER_TYPE>(Driver::kDriverType);
}

template <class Traits>
irr::video::ECOLOR_FORMAT COGLESTexture<Traits>::getColorFormat() const {
    if (Image) return Image->getColorFormat();
    // Without any image the answer is the format in which a lock would create one.
    return ImageLetGo ? ColorFormat : irr::video::ECF_A8R8G8B8;
}

template <class Traits>
irr::u32 COGLESTexture<Traits>::getPitch() const {
    if (Image) return Image->getPitch();
    return ImageLetGo ? TextureSize.Width * (irr::video::IImage::getBitsPerPixelFromFormat(ColorFormat) / 8u) : 0u;
}

// The level asked for is ignored: the pixels handed out are those of level 0. Returns null when no
// image can be created or GL cannot read the old one back.
template <class Traits>
void* COGLESTexture<Traits>::lock(irr::video::E_TEXTURE_LOCK_MODE mode, irr::u32) {
    ReadOnlyLock |= mode == irr::video::ETLM_READ_ONLY;
    if (!Image && ImageLetGo) {
        // The image comes back from GL, as it was uploaded: RGBA bytes into the image's B, G,
        // R, A memory order, or for a 24-bit image its R, G, B bytes.
        Image = mDriver->createImage(ColorFormat, TextureSize);
        if (!Image) return nullptr;
        auto* pixels = static_cast<uint8_t*>(Image->lock());
        const size_t count = static_cast<size_t>(TextureSize.Width) * TextureSize.Height;
        const bool opaque = ColorFormat == irr::video::ECF_R8G8B8;
        // ReadBack writes four bytes a pixel, more than a 24-bit image has room for, so those go
        // through a scratch buffer; a 32-bit image is read straight into its own pixels.
        std::vector<uint8_t> rgba(opaque ? count * 4 : 0);
        const bool read = pixels && Traits::ReadBack(TextureName, TextureSize.Width, TextureSize.Height, opaque ? rgba.data() : pixels);
        if (read && opaque) {
            for (size_t i = 0; i < count; ++i) std::memcpy(pixels + i * 3, rgba.data() + i * 4, 3);
        } else if (read) {
            for (size_t i = 0; i < count; ++i) std::swap(pixels[i * 4], pixels[i * 4 + 2]);
        }
        Image->unlock();
        // ImageLetGo stays set on failure, so a later lock tries the read-back again.
        if (!read) {
            Image->drop();
            Image = nullptr;
            return nullptr;
        }
        ImageLetGo = false;
    }
    if (!Image) {
        Image = mDriver->createImage(irr::video::ECF_A8R8G8B8, ImageSize);
        if (!Image) return nullptr;
    }
    if (IsRenderTarget) {
        auto* pixels = static_cast<uint8_t*>(Image->lock());
        if (!pixels) return nullptr;
        GLint previous = 0;
        Traits::Gl()->glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        Traits::Gl()->glBindTexture(GL_TEXTURE_2D, TextureName);
        FlipRows(pixels, Image->getPitch(), Image->getDimension().Height);
        Image->unlock();
        Traits::Gl()->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }
    return Image->lock();
}

// After a writing lock the whole level 0 goes up again and the mip levels are renewed with it; a
// read-only lock skips that cost.
template <class Traits>
void COGLESTexture<Traits>::unlock() {
    if (!Image) return;
    Image->unlock();
    if (!ReadOnlyLock) uploadTexture(false, nullptr);
    ReadOnlyLock = false;
}

// Only moves the viewport: drawing still goes to the current framebuffer, at its lower-left
// corner, until unbindRTT copies it.
template <class Traits>
void COGLESTexture<Traits>::bindRTT() {
    const irr::core::dimension2du& size = getSize();
    Traits::Gl()->glViewport(0, 0, static_cast<GLsizei>(size.Width), static_cast<GLsizei>(size.Height));
}

// Must run while the drawn region is still in the framebuffer. The texture is made active first
// because the copy goes to whichever texture is bound. Only level 0 is written, and its first row
// is the bottom row of the region.
template <class Traits>
void COGLESTexture<Traits>::unbindRTT() {
    mDriver->setActiveTexture(0, this);
    const irr::core::dimension2du& size = getSize();
    Traits::Gl()->glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, static_cast<GLsizei>(size.Width),
                              static_cast<GLsizei>(size.Height));
}

} // namespace Zazi::Engine3D
