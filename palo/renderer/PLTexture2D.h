#pragma once
// A GL texture of the UI engine: its name, how it was made (pixel format, size, mipmaps,
// premultiplied alpha, filtering, the program that draws it), an optional second texture that
// holds the alpha channel of compressed colour data, and the nine-patch cap insets that sprite
// frames look up. Beside it, the process-wide table of pixel formats.
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include "runtime/kelvstl/string.h"
#include <sys/types.h>

namespace palo2d {

struct FontDefinition;
class GLProgram;
class Image;
class SpriteFrame;
struct MipmapInfo;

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

    // How one pixel format is uploaded and what it holds.
    struct PixelFormatInfo {
        uint32_t internalFormat;
        uint32_t format;
        uint32_t type;
        int bpp;
        bool compressed;
        bool alpha;
    };
    using PixelFormatInfoMap = std::map<PixelFormat, const PixelFormatInfo>;

    // Every format but NONE and AUTO, built at program start and read-only afterwards.
    static const PixelFormatInfoMap& getPixelFormatInfoMap();
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();
    // The start-up setting "palo2d.x.texture.pixel_format_for_png": "rgba8888", "rgba4444" and
    // "rgba5551" set the default; any other value leaves it as it is.
    static void setDefaultAlphaPixelFormatFromSetting(const kelvstl::string& value);

    // Converts pixels of one uncompressed format into another. Only I8, AI88, RGB888 and
    // RGBA8888 sources convert; for any other source or a target its table lacks, *outData is
    // the input itself and the answer is the source format. Otherwise *outData is a new block
    // (free with delete[]) of *outDataLen bytes and the answer is the target. A partial source
    // pixel at the end is not converted.
    static PixelFormat convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat originFormat,
                                           PixelFormat format, unsigned char** outData, ssize_t* outDataLen);

    Texture2D() = default;

    // One level; the content size is not used.
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    // count levels, each half the size of the one before (at least 1). An uncompressed level
    // shorter than its pixels fails before anything reaches GL.
    bool initWithMipmaps(const MipmapInfo* mipmaps, int count, PixelFormat pixelFormat, int pixelsWide,
                         int pixelsHigh);
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);
    // One uncompressed level whose pixels come later: the name, its parameters, the size and the
    // format are set now, but GL is given no storage until givePixels. Until then the texture
    // samples as nothing was uploaded; updateWithData refuses it.
    bool initWithPixelsLater(PixelFormat pixelFormat, int pixelsWide, int pixelsHigh);
    // The whole level of a texture made with initWithPixelsLater, pixelsHigh rows of its width
    // (dataLen bytes, at least theirs), which are its height from then on: at most the height it
    // was made with. False when it has its pixels already, for a height out of that range, or
    // when GL refuses them.
    bool givePixels(const void* data, ssize_t dataLen, int pixelsHigh);
    bool hasPixels() const { return !mPixelsPending; }
    // For a texture made with initWithPixelsLater and not given its pixels: its height becomes
    // pixelsHigh now (at most the one it was made with), so that coordinates cut from it hold,
    // and the source is called at its first draw to give the pixels (givePixels). A source
    // already set is replaced; an empty one cancels it. False outside that state or range.
    bool givePixelsAtDraw(int pixelsHigh, std::function<void()> source);
    bool awaitsPixelsAtDraw() const { return mPixelsPending && static_cast<bool>(mPixelsAtDraw); }
    // A texture of an image file whose pixels are read, decoded and uploaded at its first draw
    // (prepareToDraw) rather than now: the name, its parameters and what the file's header gives
    // (size, the format it decodes to, premultiplied alpha) are set now, so sprite frames and
    // blends are made as for a loaded one; the format is the one initWithImage would upload for
    // an image of pixelFormat. False for a size out of range or a compressed format.
    bool initToLoadAtDraw(const kelvstl::string& fullPath, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                          bool premultipliedAlpha);
    // Every draw of the texture asks for it first: a texture made with initToLoadAtDraw whose
    // pixels are not on GL loads them now (an image decoded ahead for the file is taken).
    void prepareToDraw() {
        if (!mPixelsPending) return;
        if (mLoadAtDraw) {
            loadPixelsNow();
        } else if (mPixelsAtDraw) {
            const std::function<void()> source = std::move(mPixelsAtDraw);
            mPixelsAtDraw = nullptr;
            source();
        }
    }
    // Whether the pixels come from the file at a draw, and can be let go of between draws.
    bool loadsAtDraw() const { return mLoadAtDraw; }
    // Gives back the GL storage of a texture that loads at its draws (its last user has gone):
    // its next draw loads the file again. False for any other texture or one without pixels.
    bool releasePixels();
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    // The text drawn by the device in the definition's system font, box, alignment, colours and
    // stroke (sizes in points, scaled by the director's content scale factor; no shadow). False
    // for no text, a vertical alignment other than top, centre and bottom (the device is then
    // not asked), a failed drawing or a failed upload.
    bool initWithString(const char* text, const FontDefinition& textDefinition);
    // The content size the texture initWithString makes of the text would have, without drawing
    // the text; false where initWithString would fail for the text or its font.
    static bool getContentSizeForString(const char* text, const FontDefinition& textDefinition, Size& contentSize);

    void setTexParameters(uint32_t minFilter, uint32_t magFilter, uint32_t wrapS, uint32_t wrapT);
    void setAliasTexParameters();
    void setAntiAliasTexParameters();

    int getBitsPerPixelForFormat() const;
    static int getBitsPerPixelForFormat(PixelFormat format);

    PixelFormat getPixelFormat() const { return mPixelFormat; }
    int getPixelsWide() const { return mPixelsWide; }
    int getPixelsHigh() const { return mPixelsHigh; }
    uint32_t getName() const { return mName; }
    float getMaxS() const { return mMaxS; }
    float getMaxT() const { return mMaxT; }
    bool hasPremultipliedAlpha() const { return mHasPremultipliedAlpha; }
    bool hasMipmaps() const { return mHasMipmaps; }
    bool isAntialiasEnabled() const { return mAntialiasEnabled; }
    // The program that draws the texture alone, asked of the program cache the first time it is wanted.
    GLProgram* getGLProgram() const;
    const kelvstl::string& getPath() const { return mFilePath; }
    Size getContentSizeInPixels() const { return mContentSize; }
    // The size in points: pixels divided by the director's content scale factor.
    Size getContentSize() const;

    // 0 without an alpha texture.
    uint32_t getAlphaTextureName() const;
    // Null is ignored; otherwise retains it (releasing one set before) and marks the colours
    // premultiplied.
    void setAlphaTexture(Texture2D* alphaTexture);
    Texture2D* getAlphaTexture() const { return mAlphaTexture; }

    // Cap insets in points: a null frame stands for the whole texture.
    void addSpriteFrameCapInset(SpriteFrame* spriteFrame, const Rect& capInsets);
    bool isContain9PatchInfo() const { return mNinePatchInfo != nullptr; }
    Rect getSpriteFrameCapInset(SpriteFrame* spriteFrame) const;
    void removeSpriteFrameCapInset(SpriteFrame* spriteFrame);

    kelvstl::string getDescription() const;

protected:
    // Releases the alpha texture and the program and deletes the name.
    ~Texture2D() override;
    // For a texture that makes its GL object itself (a cube map): the name is deleted with it.
    void adoptName(uint32_t name) { mName = name; }

private:
    // A freshly made GL texture's record, and the plain textured program it draws with.
    void takeNewTexture(PixelFormat pixelFormat, int pixelsWide, int pixelsHigh, bool hasMipmaps, bool pixelsPending);
    // The names GL storage is given to: a fresh one, or for a texture that loads at its draws the
    // one its draws and program states were given already.
    void nameForUpload();
    void loadPixelsNow();
    // The parameters a caller set, given again to the storage a later load or release makes.
    void reapplySetParameters();

    struct NinePatchInfo {
        Rect capInsetSize;
        kelvstl::hash_map<SpriteFrame*, Rect> capInsetMap;
    };

    PixelFormat mPixelFormat = PixelFormat::AUTO;
    int mPixelsWide = 0;
    int mPixelsHigh = 0;
    uint32_t mName = 0;
    float mMaxS = 0;
    float mMaxT = 0;
    Size mContentSize;
    bool mHasPremultipliedAlpha = false;
    bool mHasMipmaps = false;
    mutable GLProgram* mShaderProgram = nullptr;
    bool mAntialiasEnabled = true;
    NinePatchInfo* mNinePatchInfo = nullptr;
    bool mValid = true;
    bool mPixelsPending = false;
    bool mLoadAtDraw = false;
    bool mHasSetParameters = false;
    std::array<uint32_t, 4> mSetParameters{};
    std::function<void()> mPixelsAtDraw;
    kelvstl::string mFilePath;
    Texture2D* mAlphaTexture = nullptr;
};

} // namespace palo2d
