#pragma once
// Pixel data decoded from the bytes of an image file, for a texture to be made from: PNG and
// JPEG through Debian's libpng and libjpeg, TGA, and the containers PVR (versions 2 and 3), PKM
// (ETC1), DDS (S3TC) and KTX (ATC), plain or inside a PLZ or gzip wrapper. Compressed levels
// stay compressed when the GPU samples them and are decoded in software otherwise.
//
// Every size, count and length read from a file is checked against the bytes there are; a file
// that does not fit fails and leaves the image empty, as it was before.
#include "palo/renderer/PLTexture2D.h"
#include "graphics/ImageFileBounds.h"
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/string.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace palo2d {

struct MipmapInfo {
    unsigned char* address = nullptr;
    int len = 0;
};

class Image : public Ref {
public:
    enum class Format : int { JPG = 0, PNG, TIFF, WEBP, PVR, ETC, S3TC, ATITC, TGA, RAW_DATA, UNKNOWN };

    static constexpr int kMaxMipmaps = 16;
    // Larger sides are refused before anything is allocated: no texture is that big, and a
    // header must not make the decoder ask for gigabytes.
    static constexpr int kMaxSide = Zazi::Graphics::kMaxImageSide;
    // Nor more pixels than this (64 MiB as RGBA): every reader holds at most a small multiple of
    // the image it decodes, and refuses a chunk, a row or a payload larger than the image needs.
    static constexpr int64_t kMaxPixels = Zazi::Graphics::kMaxImagePixels;

    Image() = default;

    bool initWithImageFile(const kelvstl::string& path);
    // The full path as given, without the file utilities' search (the loading thread's entry).
    bool initWithImageFileThreadSafe(const kelvstl::string& fullPath);
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // width x height RGBA8888 pixels copied from data; the length and bits per component are
    // not used beyond checking that the bytes are there.
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int bitsPerComponent,
                         bool preMulti = false);

    static Format detectFormat(const unsigned char* data, ssize_t dataLen);
    // What decoding these PNG bytes would give, read from their header and the chunks before the
    // pixels: the size, the pixel format and whether the colours come premultiplied. False for
    // other bytes, a cut header, a size out of range or a colour type the decoder refuses.
    struct PngHeader {
        int width = 0;
        int height = 0;
        Texture2D::PixelFormat format = Texture2D::PixelFormat::NONE;
        bool premultipliedAlpha = false;
    };
    static bool readPngHeader(const unsigned char* data, ssize_t dataLen, PngHeader& header);

    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);

    // The pixels to read (to upload, to measure): an image decoded from a kept picture reads the
    // kept pixels themselves, with no copy of its own.
    const unsigned char* getPixels() const { return mData; }
    // The pixels to write: an image still reading a kept picture takes its own copy first (null
    // when that copy cannot be had), so that no write reaches the kept one.
    unsigned char* getData() const;
    ssize_t getDataLen() const { return mDataLen; }
    Format getFileType() const { return mFileType; }
    Texture2D::PixelFormat getRenderFormat() const { return mRenderFormat; }
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    int getNumberOfMipmaps() const { return mNumberOfMipmaps; }
    const MipmapInfo* getMipmaps() const { return mMipmaps; }
    bool hasPremultipliedAlpha() const { return mHasPremultipliedAlpha; }
    bool isUnpacked() const { return mUnpack; }
    const kelvstl::string& getFilePath() const { return mFilePath; }

    int getBitPerPixel() const;
    bool hasAlpha() const;
    bool isCompressed() const;

protected:
    ~Image() override;

private:
    bool decode(const unsigned char* data, ssize_t dataLen);
    bool initWithPngData(const unsigned char* data, ssize_t dataLen);
    // The kept picture of these PNG bytes lent to this image; false when none is kept (see
    // graphics/KeptPictures.h).
    bool takeKeptPicture(const unsigned char* data, ssize_t dataLen);
    void keepPicture(const unsigned char* data, ssize_t dataLen) const;
    bool initWithJpgData(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRv2Data(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRv3Data(const unsigned char* data, ssize_t dataLen);
    bool initWithETCData(const unsigned char* data, ssize_t dataLen);
    bool initWithS3TCData(const unsigned char* data, ssize_t dataLen);
    bool initWithATITCData(const unsigned char* data, ssize_t dataLen);
    bool initWithTGAData(const unsigned char* data, ssize_t dataLen);
    // Walks the levels of a PVR payload (mData, mDataLen) from the header's size and count.
    bool walkPVRLevels(int width, int height, int levelCount, Texture2D::PixelFormat format, int pvrtcBpp,
                       bool etcLevels);
    // Back to the state of a fresh image, freeing what it holds (the path stays).
    void reset();

    // Mutable for the copy a write takes of lent pixels (getData).
    mutable unsigned char* mData = nullptr;
    ssize_t mDataLen = 0;
    // mData is a kept picture's, which stay until the process ends: read, never written or freed.
    // A window test launches the game over the same pictures dozens of times, and a copy each
    // time was a fresh mapping faulted in page by page.
    mutable bool mLent = false;
    int mWidth = 0;
    int mHeight = 0;
    bool mUnpack = false;
    Format mFileType = Format::UNKNOWN;
    Texture2D::PixelFormat mRenderFormat = Texture2D::PixelFormat::NONE;
    MipmapInfo mMipmaps[kMaxMipmaps];
    int mNumberOfMipmaps = 0;
    bool mHasPremultipliedAlpha = false;
    kelvstl::string mFilePath;

    static constexpr bool kPngPremultipliedAlphaEnabled = true;
    static std::atomic<bool> sPVRHaveAlphaPremultiplied;
};

} // namespace palo2d
