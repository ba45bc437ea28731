#pragma once
// A GL texture of the UI engine: its name, how it was made and an optional second texture that
// holds the alpha channel of compressed colour data.
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Ref.h"

#include <cstdint>
#include <sys/types.h>

namespace palo2d {

// Stand-in until textures are built: a name, an alpha texture and a plain RGBA8888 upload.
class Texture2D : public Ref {
public:
    enum class PixelFormat : int {
        NONE = -1,
        AUTO = 0,
        BGRA8888,
        RGBA8888,
        RGB888,
        RGB565,
        A8,
        I8,
        AI88,
        RGBA4444,
        RGB5A1,
        PVRTC4,
        PVRTC4A,
        PVRTC2,
        PVRTC2A,
        ETC,
        S3TC_DXT1,
        S3TC_DXT3,
        S3TC_DXT5,
        ATC_RGB,
        ATC_EXPLICIT_ALPHA,
        ATC_INTERPOLATED_ALPHA,
    };

    Texture2D() = default;

    // One level of pixelsWide x pixelsHigh pixels; only RGBA8888 is taken here. A previous name
    // is deleted first. False for any other format, for data shorter than the pixels, or when
    // GL reports an error.
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);

    uint32_t getName() const { return mName; }
    int getPixelsWide() const { return mPixelsWide; }
    int getPixelsHigh() const { return mPixelsHigh; }
    bool hasPremultipliedAlpha() const { return mHasPremultipliedAlpha; }
    // 0 without an alpha texture.
    uint32_t getAlphaTextureName() const;
    // Null is ignored; otherwise retains it (releasing one set before) and marks the colours
    // premultiplied.
    void setAlphaTexture(Texture2D* alphaTexture);
    Texture2D* getAlphaTexture() const { return mAlphaTexture; }

protected:
    // Releases the alpha texture and deletes the name.
    ~Texture2D() override;

private:
    int mPixelsWide = 0;
    int mPixelsHigh = 0;
    uint32_t mName = 0;
    bool mHasPremultipliedAlpha = false;
    Texture2D* mAlphaTexture = nullptr;
};

} // namespace palo2d
