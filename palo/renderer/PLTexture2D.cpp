/*
 * Turns pixels into GL textures: it converts between uncompressed formats, uploads one or several
 * levels, and keeps the size, format and filter state that belong to the GL name. Images and
 * rendered text arrive through initWithImage and initWithString, pass through convertDataToFormat
 * when another format is wanted, and reach GL in initWithMipmaps, which ends in takeNewTexture. A
 * texture can also be given its size first and its pixels later, either by givePixels or from a
 * file by loadPixelsNow; mPixelsPending marks that gap and mLoadAtDraw marks the file case.
 * takeNewTexture clears the premultiplied flag, so callers set it afterwards. The default pixel
 * format is shared by all textures. The uploading methods call GL directly, so they need a current
 * GL context.
 */
#include "palo/renderer/PLTexture2D.h"

#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLStateFunctions.h"
#include "palo/renderer/ImageDecodeAhead.h"
#include "palo/renderer/PLImage.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/Device.h"
#include "palo/runtime/FontDefinition.h"
#include "palo/runtime/SystemFontText.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/StringUtils.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace palo2d {

namespace gles = Zazi::palo2dx;
using PF = Texture2D::PixelFormat;

namespace {

// Fills the format and type columns of compressed rows. glCompressedTexImage2D takes the internal
// format alone, so these columns must not reach glTexImage2D.
constexpr uint32_t kNoGl = 0xFFFFFFFF;

// One row per format this class can upload; a format with no row is refused by the init methods.
// The fourth column is bits per pixel, not bytes, because some compressed formats use less than a
// byte per pixel.
const Texture2D::PixelFormatInfoMap& TextureFormatTable() {
    static const Texture2D::PixelFormatInfoMap table = {
        {PF::BGRA8888, {0x80E1, 0x80E1, GL_UNSIGNED_BYTE, 32, false, true}},
        {PF::RGBA8888, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true}},
        {PF::RGB888, {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false}},
        {PF::RGB565, {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false}},
        {PF::A8, {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false}},
        {PF::I8, {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false}},
        {PF::AI88, {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true}},
        {PF::RGBA4444, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true}},
        {PF::RGB5A1, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true}},
        {PF::PVRTC4, {0x8C00, kNoGl, kNoGl, 4, true, false}},
        {PF::PVRTC4A, {0x8C02, kNoGl, kNoGl, 4, true, true}},
        {PF::PVRTC2, {0x8C01, kNoGl, kNoGl, 2, true, false}},
        {PF::PVRTC2A, {0x8C03, kNoGl, kNoGl, 2, true, true}},
        {PF::ETC, {0x8D64, kNoGl, kNoGl, 4, true, false}},
        {PF::S3TC_DXT1, {0x83F1, kNoGl, kNoGl, 4, true, false}},
        {PF::S3TC_DXT3, {0x83F2, kNoGl, kNoGl, 8, true, false}},
        {PF::S3TC_DXT5, {0x83F3, kNoGl, kNoGl, 8, true, false}},
        {PF::ATC_RGB, {0x8C92, kNoGl, kNoGl, 4, true, false}},
        {PF::ATC_EXPLICIT_ALPHA, {0x8C93, kNoGl, kNoGl, 8, true, false}},
        {PF::ATC_INTERPOLATED_ALPHA, {0x87EE, kNoGl, kNoGl, 8, true, false}},
    };
    return table;
}

// Built at program start, so the loading thread never races its construction.
[[maybe_unused]] const Texture2D::PixelFormatInfoMap& gTextureFormatTableAtStart = TextureFormatTable();

// AUTO and NONE both mean that the image keeps its own format. initWithImage, initToLoadAtDraw and
// initWithString read this at the time of the call, so a later change does not touch textures
// already made.
PF gDefaultAlphaPixelFormat = PF::AUTO;

// The weights add up to 1000 and the 500 rounds to nearest, so the result stays within 0 to 255:
// white gives 255500 / 1000 = 255, and pure red gives (76245 + 500) / 1000 = 76.
inline unsigned Intensity(unsigned r, unsigned g, unsigned b) { return (299 * r + 587 * g + 114 * b + 500) / 1000; }

// Writes in the machine's own byte order, which is how GL reads the packed 16-bit types. The
// memcpy avoids an unaligned 16-bit store, since out is a plain byte pointer.
inline void Put16(unsigned char* out, unsigned value) {
    const uint16_t native = static_cast<uint16_t>(value);
    std::memcpy(out, &native, 2);
}

// Whole bytes per pixel, 0 for a format without a row. Formats under 8 bits also give 0, but an
// 8-bit compressed one gives 1, so a nonzero answer does not prove that a format is uncompressed.
int BytesOf(PF format) {
    const auto& table = TextureFormatTable();
    auto it = table.find(format);
    return it == table.end() ? 0 : it->second.bpp / 8;
}

// One source pixel to one target pixel; r, g, b, a as the source gives them. Always inlined, so
// that a loop over one pair of formats keeps only that pair's arithmetic.
[[gnu::always_inline]] inline bool WritePixel(PF source, PF target, unsigned r, unsigned g, unsigned b, unsigned a, unsigned char* out) {
    // Grey sources carry the same value in r, g and b, so r already is the intensity and the
    // weighted sum is skipped.
    const bool grey = source == PF::I8 || source == PF::AI88;
    const unsigned i = grey ? r : Intensity(r, g, b);
    switch (target) {
    case PF::RGBA8888:
        // False means that nothing was written because the pair has no conversion.
        // convertDataToFormat relies on this when it tries one pixel before allocating.
        if (source == PF::RGBA8888) return false;
        out[0] = static_cast<unsigned char>(r), out[1] = static_cast<unsigned char>(g),
        out[2] = static_cast<unsigned char>(b), out[3] = static_cast<unsigned char>(a);
        return true;
    case PF::RGB888:
        if (source == PF::RGB888) return false;
        out[0] = static_cast<unsigned char>(r), out[1] = static_cast<unsigned char>(g),
        out[2] = static_cast<unsigned char>(b);
        return true;
    case PF::RGB565:
        // Five, six and five bits from the top down, keeping the high bits of each channel. Grey
        // 200 gives 25 << 11 | 50 << 5 | 25 = 0xCE59.
        if (grey) Put16(out, (i >> 3) << 11 | (i >> 2) << 5 | (i >> 3));
        else Put16(out, (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
        return true;
    case PF::A8:
        // A grey picture has no alpha to take, so this pair is refused and convertDataToFormat
        // hands the I8 data back unchanged.
        if (source == PF::I8) return false;
        // RGB888 has no alpha either, but here its brightness becomes the alpha; AI88 and RGBA8888
        // give their own.
        out[0] = static_cast<unsigned char>(source == PF::RGB888 ? i : a);
        return true;
    case PF::I8:
        if (source == PF::I8) return false;
        out[0] = static_cast<unsigned char>(i);
        return true;
    case PF::AI88:
        if (source == PF::AI88) return false;
        out[0] = static_cast<unsigned char>(i), out[1] = static_cast<unsigned char>(a);
        return true;
    case PF::RGBA4444:
        // Four bits per channel with alpha lowest: 0x12, 0x34, 0x56, 0x78 in r, g, b, a become
        // 0x1357.
        if (grey) Put16(out, (i & 0xF0) << 8 | (i & 0xF0) << 4 | (i & 0xF0) | a >> 4);
        else Put16(out, (r & 0xF0) << 8 | (g & 0xF0) << 4 | (b & 0xF0) | a >> 4);
        return true;
    case PF::RGB5A1:
        // Alpha shrinks to its top bit, so 127 becomes 0 and 128 becomes 1. The colours fill bits
        // 15 to 11, 10 to 6 and 5 to 1.
        if (grey) Put16(out, (i >> 3) << 11 | (i >> 3) << 6 | (i >> 3) << 1 | a >> 7);
        else Put16(out, (r & 0xF8) << 8 | (g & 0xF8) << 3 | (b & 0xF8) >> 2 | a >> 7);
        return true;
    // Compressed targets, BGRA8888, AUTO and NONE end here, so no conversion to them is ever made.
    default: return false;
    }
}

// Formats not named count as 4 bytes. That holds because LoopFor builds loops for only four
// sources, and the remaining one is RGBA8888.
constexpr int SourceBytes(PF format) {
    return format == PF::I8 ? 1 : format == PF::AI88 ? 2 : format == PF::RGB888 ? 3 : 4;
}
// The 2-byte remainder is RGB565, AI88, RGBA4444 and RGB5A1. These sizes must agree with the
// table's bits per pixel: convertDataToFormat sizes its buffer from the table while the loop steps
// by this.
constexpr int TargetBytes(PF format) {
    return format == PF::RGBA8888 ? 4 : format == PF::RGB888 ? 3 : format == PF::A8 || format == PF::I8 ? 1 : 2;
}

using PixelLoop = void (*)(const unsigned char* in, ssize_t pixels, unsigned char* out);

// The loop of one pair of formats: the format tests are decided once, not per pixel.
template <PF Source, PF Target>
void ConvertPixels(const unsigned char* in, ssize_t pixels, unsigned char* out) {
    for (ssize_t p = 0; p < pixels; ++p, in += SourceBytes(Source), out += TargetBytes(Target)) {
        // Starts as opaque grey from the first byte, which is complete for I8. The further bytes
        // are read only for sources that have them; reading in[1] for I8 would run past the end on
        // the last pixel.
        unsigned r = in[0], g = in[0], b = in[0], a = 255;
        if constexpr (Source == PF::AI88) a = in[1];
        if constexpr (Source == PF::RGB888 || Source == PF::RGBA8888) g = in[1], b = in[2];
        if constexpr (Source == PF::RGBA8888) a = in[3];
        // The result is dropped, so a refused pair would leave out unwritten. The caller has to
        // test the pair first.
        WritePixel(Source, Target, r, g, b, a, out);
    }
}

// Maps a runtime target to a loop compiled for it. A refused pair such as I8 to A8 still gets a
// non-null pointer, to a loop that writes nothing, so null alone does not tell whether a
// conversion exists.
template <PF Source>
PixelLoop LoopTo(PF target) {
    switch (target) {
    case PF::RGBA8888: return &ConvertPixels<Source, PF::RGBA8888>;
    case PF::RGB888: return &ConvertPixels<Source, PF::RGB888>;
    case PF::RGB565: return &ConvertPixels<Source, PF::RGB565>;
    case PF::A8: return &ConvertPixels<Source, PF::A8>;
    case PF::I8: return &ConvertPixels<Source, PF::I8>;
    case PF::AI88: return &ConvertPixels<Source, PF::AI88>;
    case PF::RGBA4444: return &ConvertPixels<Source, PF::RGBA4444>;
    case PF::RGB5A1: return &ConvertPixels<Source, PF::RGB5A1>;
    default: return nullptr;
    }
}

// The sources listed here must match those convertDataToFormat lets through; a source added in one
// place needs the other, as well as SourceBytes and the channel reads in ConvertPixels.
PixelLoop LoopFor(PF source, PF target) {
    switch (source) {
    case PF::I8: return LoopTo<PF::I8>(target);
    case PF::AI88: return LoopTo<PF::AI88>(target);
    case PF::RGB888: return LoopTo<PF::RGB888>(target);
    case PF::RGBA8888: return LoopTo<PF::RGBA8888>(target);
    default: return nullptr;
    }
}

} // namespace

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap() { return TextureFormatTable(); }
void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) { gDefaultAlphaPixelFormat = format; }
Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return gDefaultAlphaPixelFormat; }

// An unrecognised value leaves the current default as it was.
void Texture2D::setDefaultAlphaPixelFormatFromSetting(const kelvstl::string& value) {
    if (value == "rgba8888") gDefaultAlphaPixelFormat = PF::RGBA8888;
    else if (value == "rgba4444") gDefaultAlphaPixelFormat = PF::RGBA4444;
    else if (value == "rgba5551") gDefaultAlphaPixelFormat = PF::RGB5A1;
}

// Returns the format that *outData is really in, which is the origin format whenever no conversion
// was made. *outData is then the caller's own pointer, otherwise a new[] buffer the caller must
// delete[]. Callers tell the two apart by comparing pointers, and must not write through the
// result, since it may be the const input.
Texture2D::PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat originFormat,
                                                      PixelFormat format, unsigned char** outData,
                                                      ssize_t* outDataLen) {
    *outData = const_cast<unsigned char*>(data);
    *outDataLen = dataLen;
    if (format == originFormat || format == PF::AUTO || format == PF::NONE) return originFormat;
    // Past this test the source has at least one whole byte per pixel, so the division by inBytes
    // below cannot be by zero.
    if (originFormat != PF::I8 && originFormat != PF::AI88 && originFormat != PF::RGB888 &&
        originFormat != PF::RGBA8888) {
        return originFormat;
    }
    const int inBytes = BytesOf(originFormat);
    const int outBytes = BytesOf(format);
    unsigned char probe[4];
    // Converts one black pixel into probe to learn whether the pair is supported. Four bytes hold
    // the largest target pixel.
    if (outBytes == 0 || !WritePixel(originFormat, format, 0, 0, 0, 0, probe) || !data || dataLen < 0 ||
        !LoopFor(originFormat, format)) {
        return originFormat;
    }
    // A trailing partial pixel is dropped: 10 bytes of RGB888 are 3 pixels, giving 12 bytes of
    // RGBA8888. Whether that is enough for the picture's size is checked later, in
    // initWithMipmaps.
    const ssize_t pixels = dataLen / inBytes;
    unsigned char* out = new (std::nothrow) unsigned char[static_cast<size_t>(pixels * outBytes) + 1];
    // When memory runs out the unconverted pixels are used in their own format, so the caller
    // still has something to upload.
    if (!out) return originFormat;
    LoopFor(originFormat, format)(data, pixels, out);
    *outData = out;
    *outDataLen = pixels * outBytes;
    return format;
}

// mName is 0 when no GL texture is held, for instance after a failed upload. The alpha texture and
// the program were retained by this object and are given back here.
Texture2D::~Texture2D() {
    if (mAlphaTexture) mAlphaTexture->release();
    if (mShaderProgram) mShaderProgram->release();
    delete mNinePatchInfo;
    if (mName != 0) GL::deleteTexture(mName);
}

// Wraps the buffer as a single level for initWithMipmaps, which only reads it, hence the
// const_cast. The content size argument is ignored; the size comes from the pixel dimensions.
bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& /*contentSize*/) {
    MipmapInfo level;
    level.address = static_cast<unsigned char*>(const_cast<void*>(data));
    // MipmapInfo keeps an int length, so one that does not fit becomes -1, which the level check
    // refuses instead of seeing a truncated value.
    level.len = dataLen < 0 || dataLen > INT32_MAX ? -1 : static_cast<int>(dataLen);
    return initWithMipmaps(&level, 1, pixelFormat, pixelsWide, pixelsHigh);
}

// Every argument check comes before the GL name is touched, so a refused call leaves the earlier
// texture usable. Only a failing upload costs the name.
bool Texture2D::initWithMipmaps(const MipmapInfo* mipmaps, int count, PixelFormat pixelFormat, int pixelsWide,
                                int pixelsHigh) {
    if (count <= 0 || !mipmaps || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    const auto& table = TextureFormatTable();
    const auto row = table.find(pixelFormat);
    if (row == table.end()) return false;
    const PixelFormatInfo& info = row->second;
    if (info.compressed) {
        Configuration* config = Configuration::getInstance();
        // Passes when the device supports at least one compressed family, not necessarily this
        // one. A format the driver does not take shows up as a GL error in the upload loop.
        if (!config->supportsPVRTC() && !config->supportsETC() && !config->supportsS3TC() &&
            !config->supportsATITC()) {
            return false;
        }
    }
    // Every level must hold what GL will read from it.
    {
        // Sixty-four bits, so that width * height * bpp cannot overflow an int. A 5 x 3 RGB565
        // picture needs 5 * 3 * 16 / 8 = 30 bytes at level 0, and 2 x 1 needs 4 at level 1.
        // Compressed levels are checked only for an address and a non-negative length.
        int64_t width = pixelsWide, height = pixelsHigh;
        for (int i = 0; i < count; ++i) {
            if (!mipmaps[i].address || mipmaps[i].len < 0) return false;
            if (!info.compressed && static_cast<int64_t>(mipmaps[i].len) < width * height * info.bpp / 8) return false;
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
    }

    // The rows are packed without padding, and GL rounds each row up to this alignment, so it has
    // to divide the row length. Five RGB888 pixels are 15 bytes and need 1; with 4, GL would step
    // 16 bytes and slant the picture. Row lengths differ between the levels of a chain, so a chain
    // uses 1.
    int alignment = 1;
    if (count == 1 && !info.compressed) {
        const int64_t bytesPerRow = static_cast<int64_t>(pixelsWide) * info.bpp / 8;
        alignment = bytesPerRow % 8 == 0 ? 8 : bytesPerRow % 4 == 0 ? 4 : bytesPerRow % 2 == 0 ? 2 : 1;
    }
    gles::glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    // May replace mName, so it has to come before the bind.
    nameForUpload();
    GL::bindTexture2D(mName);
    // A single-level texture must not get a mipmap filter: GL would treat it as incomplete and
    // sample black.
    const GLint minFilter = count == 1 ? (mAntialiasEnabled ? GL_LINEAR : GL_NEAREST)
                                       : (mAntialiasEnabled ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mAntialiasEnabled ? GL_LINEAR : GL_NEAREST);
    // OpenGL ES 2 without extensions samples sizes that are not powers of two only with clamped
    // edges.
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Reading the error also clears it, so a failure from the calls above is logged here and not
    // blamed on the first level's upload.
    if (const GLenum error = gles::glGetError(); error != GL_NO_ERROR) {
        log("OpenGL error 0x%04X in %s %s %d\n", error, "palo/renderer/PLTexture2D.cpp", "initWithMipmaps", 664);
    }

    int width = pixelsWide, height = pixelsHigh;
    for (int i = 0; i < count; ++i) {
        if (info.compressed) {
            gles::glCompressedTexImage2D(GL_TEXTURE_2D, i, info.internalFormat, width, height, 0, mipmaps[i].len,
                                         mipmaps[i].address);
        } else {
            gles::glTexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(info.internalFormat), width, height, 0,
                               info.format, info.type, mipmaps[i].address);
        }
        // The fields still describe the earlier texture after a failure, because takeNewTexture is
        // not reached. For a load-at-draw texture mPixelsPending therefore stays set, which is how
        // loadPixelsNow notices.
        if (gles::glGetError() != GL_NO_ERROR) {
            // The half-made name goes, so a failed upload leaves no GL texture behind.
            GL::deleteTexture(mName);
            mName = 0;
            return false;
        }
        // Must follow the same halving as the length check above, or GL would read sizes that were
        // never checked: 5 x 3, 2 x 1, 1 x 1.
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }

    takeNewTexture(pixelFormat, pixelsWide, pixelsHigh, count > 1, false);
    return true;
}

// Makes a name with its filters and records the size, but gives GL no storage. Until the pixels
// come, updateWithData refuses the texture.
bool Texture2D::initWithPixelsLater(PixelFormat pixelFormat, int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) return false;
    const auto& table = TextureFormatTable();
    const auto row = table.find(pixelFormat);
    // Compressed formats are refused because givePixels uploads with glTexImage2D, for which their
    // rows have no format or type.
    if (row == table.end() || row->second.compressed) return false;
    if (mName != 0) GL::deleteTexture(mName);
    mName = 0;
    gles::glGenTextures(1, &mName);
    GL::bindTexture2D(mName);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mAntialiasEnabled ? GL_LINEAR : GL_NEAREST);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mAntialiasEnabled ? GL_LINEAR : GL_NEAREST);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    takeNewTexture(pixelFormat, pixelsWide, pixelsHigh, false, true);
    return true;
}

// A load-at-draw texture keeps the name it was given before its pixels, so whoever already took
// that name draws the loaded picture. Other textures start from a fresh name with no old levels or
// parameters.
void Texture2D::nameForUpload() {
    if (mLoadAtDraw && mName != 0) return;
    if (mName != 0) GL::deleteTexture(mName);
    mName = 0;
    gles::glGenTextures(1, &mName);
}

// Reads nothing from the file: the size, format and premultiplied flag are the caller's word, and
// loadPixelsNow later holds the decoded size against them.
bool Texture2D::initToLoadAtDraw(const kelvstl::string& fullPath, PixelFormat pixelFormat, int pixelsWide,
                                 int pixelsHigh, bool premultipliedAlpha) {
    if (fullPath.empty()) return false;
    // The same limit initWithImage applies, so a texture promised here is not turned down for its
    // size at load time.
    const int maxSize = Configuration::getInstance()->getMaxTextureSize();
    if (pixelsWide > maxSize || pixelsHigh > maxSize) return false;
    // The format the load will give GL: the image's, or the default it converts to (one pixel
    // converted tells which).
    const PixelFormat target = gDefaultAlphaPixelFormat == PF::NONE || gDefaultAlphaPixelFormat == PF::AUTO
                                   ? pixelFormat
                                   : gDefaultAlphaPixelFormat;
    // Four bytes hold one pixel of any convertible source. With A8 as the default, RGB888 reports
    // A8 while I8 reports I8, since that pair is refused. A compressed format comes back unchanged
    // and is refused by initWithPixelsLater.
    unsigned char pixel[4] = {};
    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    const PixelFormat uploaded =
        convertDataToFormat(pixel, BytesOf(pixelFormat), pixelFormat, target, &converted, &convertedLen);
    if (converted != pixel) delete[] converted;
    if (!initWithPixelsLater(uploaded, pixelsWide, pixelsHigh)) return false;
    // Set after initWithPixelsLater, because takeNewTexture clears the premultiplied flag.
    mFilePath = fullPath;
    mHasPremultipliedAlpha = premultipliedAlpha;
    mLoadAtDraw = true;
    return true;
}

// Prefers an image already decoded ahead and otherwise decodes the file here. Either way this
// method holds one reference, released at the end.
void Texture2D::loadPixelsNow() {
    Image* image = ImageDecodeAhead::take(mFilePath);
    if (!image) {
        image = new Image;
        if (!image->initWithImageFileThreadSafe(mFilePath)) {
            image->release();
            image = nullptr;
        }
    }
    // The header promised what the decode gives; pixels of another size would be drawn through
    // sprite frames cut for the promised one, so they are not taken.
    if (image && image->getWidth() == mPixelsWide && image->getHeight() == mPixelsHigh) {
        // Copied because initWithImage overwrites mFilePath with the image's path, and a later
        // reload needs the original. The return value of initWithImage is not used: it is true
        // even when the upload failed, so mPixelsPending is what decides below.
        const kelvstl::string path = mFilePath;
        // In the format promised at its making, whatever default a sheet set around it then.
        initWithImage(image, mPixelFormat);
        mFilePath = path;
        // The upload chose filters and wrapping from mAntialiasEnabled alone; this puts back what
        // setTexParameters was given before.
        reapplySetParameters();
    }
    if (image) image->release();
    // A file that no longer decodes is not read again at every draw: the texture stays empty.
    if (mPixelsPending) mLoadAtDraw = false;
}

bool Texture2D::releasePixels() {
    // Only pixels that can be read again from the file are let go. A texture still pending has
    // none to free.
    if (!mLoadAtDraw || mPixelsPending || mName == 0) return false;
    // The driver frees a texture's storage with its object: the name is made again, empty (the
    // next load sets its parameters with its pixels).
    GL::deleteTexture(mName);
    mName = 0;
    gles::glGenTextures(1, &mName);
    // The size and format fields stay, so layout is unaffected, and the next loadPixelsNow checks
    // the file against them.
    mPixelsPending = true;
    return true;
}

void Texture2D::reapplySetParameters() {
    if (!mHasSetParameters) return;
    // Takes a copy, not a reference, because setTexParameters writes mSetParameters itself.
    const auto [minFilter, magFilter, wrapS, wrapT] = mSetParameters;
    setTexParameters(minFilter, magFilter, wrapS, wrapT);
}

// The bookkeeping shared by every way of making a texture. The content size is kept in pixels
// here, and getContentSize divides it by the scale factor.
void Texture2D::takeNewTexture(PixelFormat pixelFormat, int pixelsWide, int pixelsHigh, bool hasMipmaps, bool pixelsPending) {
    mContentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    mPixelsWide = pixelsWide;
    mPixelsHigh = pixelsHigh;
    mPixelFormat = pixelFormat;
    // The picture fills the whole texture, with no padding, so its coordinates run to 1.
    mMaxS = mMaxT = 1;
    mHasPremultipliedAlpha = false;
    mHasMipmaps = hasMipmaps;
    mPixelsPending = pixelsPending;
}

// Not asked for when the texture is made: most textures are drawn by their sprites' programs,
// and a program linked for nothing keeps the driver's memory for it to the end.
GLProgram* Texture2D::getGLProgram() const {
    // A failed lookup is not remembered: mShaderProgram stays null and the next call asks again.
    if (!mShaderProgram) {
        GLProgramCache* cache = GLProgramCache::getInstance();
        mShaderProgram = cache ? cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE) : nullptr;
        if (mShaderProgram) mShaderProgram->retain();
    }
    return mShaderProgram;
}

// Stores a source to supply the pixels later and fixes the final height now, so the content size
// is right before any upload. The height can only shrink: after 512 is lowered to 300, a call with
// 400 fails. Textures loaded from a file are refused, since their pixels come from there.
bool Texture2D::givePixelsAtDraw(int pixelsHigh, std::function<void()> source) {
    if (!mPixelsPending || mLoadAtDraw || mName == 0 || pixelsHigh <= 0 || pixelsHigh > mPixelsHigh) return false;
    mPixelsHigh = pixelsHigh;
    mContentSize.height = static_cast<float>(pixelsHigh);
    mPixelsAtDraw = std::move(source);
    return true;
}

bool Texture2D::givePixels(const void* data, ssize_t dataLen, int pixelsHigh) {
    if (!mPixelsPending || mName == 0 || !data || pixelsHigh <= 0 || pixelsHigh > mPixelsHigh) return false;
    // The stored source goes before the remaining checks, so a call that fails after this point
    // leaves the texture pending without one.
    mPixelsAtDraw = nullptr;
    const auto& table = TextureFormatTable();
    const auto row = table.find(mPixelFormat);
    if (row == table.end()) return false;
    const PixelFormatInfo& info = row->second;
    const int64_t bytesPerRow = static_cast<int64_t>(mPixelsWide) * info.bpp / 8;
    // The width is the promised one and only the height may be less: 100 x 20 RGBA8888 needs 400 *
    // 20 = 8000 bytes.
    if (dataLen < bytesPerRow * pixelsHigh) return false;
    const int alignment = bytesPerRow % 8 == 0 ? 8 : bytesPerRow % 4 == 0 ? 4 : bytesPerRow % 2 == 0 ? 2 : 1;
    gles::glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    GL::bindTexture2D(mName);
    gles::glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(info.internalFormat), mPixelsWide, pixelsHigh, 0, info.format,
                       info.type, data);
    // The name is kept on failure and the texture stays pending, so givePixels can be called
    // again.
    if (gles::glGetError() != GL_NO_ERROR) return false;
    mPixelsHigh = pixelsHigh;
    mContentSize.height = static_cast<float>(pixelsHigh);
    mPixelsPending = false;
    return true;
}

// Replaces a rectangle of level 0. glTexSubImage2D needs storage made by an earlier upload, hence
// the refusal while pixels are pending. The data must already be in mPixelFormat, as nothing is
// converted here, and no length is passed, so the caller answers for its size.
bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    if (mName == 0 || mPixelsPending) return false;
    const auto& table = TextureFormatTable();
    const auto row = table.find(mPixelFormat);
    if (row == table.end()) return false;
    GL::bindTexture2D(mName);
    gles::glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, row->second.format, row->second.type,
                          data);
    return true;
}

bool Texture2D::initWithImage(Image* image) { return initWithImage(image, gDefaultAlphaPixelFormat); }

// The path is taken before the size check, so it changes even when the image is refused as too
// large.
bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image) return false;
    mFilePath = image->getFilePath();
    const int maxSize = Configuration::getInstance()->getMaxTextureSize();
    if (image->getWidth() > maxSize || image->getHeight() > maxSize) return false;
    const PixelFormat imageFormat = image->getRenderFormat();
    const PixelFormat target = format == PF::NONE || format == PF::AUTO ? imageFormat : format;
    const auto& table = TextureFormatTable();
    const auto row = table.find(imageFormat);
    // Mipmapped and compressed images go up in their own format and the wanted one is ignored;
    // only a single uncompressed level is converted.
    if (image->getNumberOfMipmaps() > 1) {
        initWithMipmaps(image->getMipmaps(), image->getNumberOfMipmaps(), imageFormat, image->getWidth(),
                        image->getHeight());
    } else if (row != table.end() && row->second.compressed) {
        initWithData(image->getPixels(), image->getDataLen(), imageFormat, image->getWidth(), image->getHeight(),
                     Size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight())));
    } else {
        unsigned char* converted = nullptr;
        ssize_t convertedLen = 0;
        const PixelFormat result = convertDataToFormat(image->getPixels(), image->getDataLen(), imageFormat, target,
                                                       &converted, &convertedLen);
        initWithData(converted, convertedLen, result, image->getWidth(), image->getHeight(),
                     Size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight())));
        // Only a converted copy is freed: the image's pixels belong to the image, or to a kept
        // picture it borrows. Freeing straight away is fine because glTexImage2D has copied the
        // data by the time it returns.
        if (converted != image->getPixels()) delete[] converted;
    }
    mHasPremultipliedAlpha = image->hasPremultipliedAlpha();
    return true;
}

namespace {

// The device's alignment code and the definition in pixels of the text a texture is made of;
// false for no text or an alignment the device has no code for.
bool DeviceTextDefinition(const char* text, const FontDefinition& textDefinition, FontDefinition& definition, int& align) {
    // Measuring and drawing both go through this method, so getContentSizeForString and
    // initWithString hand the device the same definition.
    if (!text || !*text) return false;
    align = 0;
    switch (textDefinition._vertAlignment) {
    case TextVAlignment::TOP: align = TextAlignCode::kTop; break;
    case TextVAlignment::CENTER: align = TextAlignCode::kVCenter; break;
    case TextVAlignment::BOTTOM: align = TextAlignCode::kBottom; break;
    default: return false;
    }
    // The horizontal code is combined with the vertical one by OR. Unlike an unknown vertical
    // alignment, which fails, anything other than centre or left counts as right.
    switch (textDefinition._alignment) {
    case TextHAlignment::CENTER: align |= TextAlignCode::kCenter; break;
    case TextHAlignment::LEFT: align |= TextAlignCode::kLeft; break;
    default: align |= TextAlignCode::kRight; break;
    }
    Director* director = Director::peekInstance();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    definition = textDefinition;
    // Scaled to pixels and cut to a whole number: size 25 at scale 1.5 is 37.5 and becomes 37. The
    // other measures keep their fractions.
    definition._fontSize = static_cast<int>(static_cast<float>(definition._fontSize) * scale);
    definition._dimensions.width *= scale;
    definition._dimensions.height *= scale;
    definition._stroke._strokeSize *= scale;
    // Only the copy is changed; the caller's definition keeps its shadow setting.
    definition._shadow._shadowEnabled = false;
    return true;
}

} // namespace

// Measures without making a GL texture. contentSize is written only on success.
bool Texture2D::getContentSizeForString(const char* text, const FontDefinition& textDefinition, Size& contentSize) {
    FontDefinition definition;
    int align = 0;
    if (!DeviceTextDefinition(text, textDefinition, definition, align)) return false;
    int pixelsWide = 0;
    int pixelsHigh = 0;
    if (!Device::getTextureSizeForText(text, definition, align, pixelsWide, pixelsHigh)) return false;
    // As getContentSize answers for the texture initWithString makes.
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    contentSize = Size(static_cast<float>(pixelsWide) / scale, static_cast<float>(pixelsHigh) / scale);
    return true;
}

bool Texture2D::initWithString(const char* text, const FontDefinition& textDefinition) {
    FontDefinition definition;
    int align = 0;
    if (!DeviceTextDefinition(text, textDefinition, definition, align)) return false;

    int pixelsWide = 0;
    int pixelsHigh = 0;
    bool premultiplied = false;
    Data bitmap = Device::getTextureDataForText(text, definition, align, pixelsWide, pixelsHigh, premultiplied);
    // A null bitmap fails before any GL call, so the texture keeps what it had.
    if (bitmap.isNull()) return false;
    const PixelFormat target = gDefaultAlphaPixelFormat;
    unsigned char* pixels = bitmap.getBytes();
    ssize_t length = bitmap.getSize();
    PixelFormat format = PF::RGBA8888;
    // The bitmap is handled as RGBA8888. If the conversion is refused, pixels still points into
    // bitmap, and the comparison below keeps it from being freed twice.
    if (target != PF::AUTO && target != PF::RGBA8888)
        format = convertDataToFormat(bitmap.getBytes(), bitmap.getSize(), PF::RGBA8888, target, &pixels, &length);
    const bool uploaded = initWithData(pixels, length, format, pixelsWide, pixelsHigh,
                                       Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)));
    if (pixels != bitmap.getBytes()) delete[] pixels;
    if (!uploaded) return false;
    mHasPremultipliedAlpha = premultiplied;
    return true;
}

void Texture2D::setTexParameters(uint32_t minFilter, uint32_t magFilter, uint32_t wrapS, uint32_t wrapT) {
    // Remembered so that a load-at-draw texture gets the same parameters again after its pixels
    // are uploaded.
    mSetParameters = {minFilter, magFilter, wrapS, wrapT};
    mHasSetParameters = true;
    GL::bindTexture2D(mName);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
}

// With no GL name yet only the flag changes, and the next upload picks its filters from it. With a
// name, the filter must match whether the texture has mipmaps, as in initWithMipmaps.
void Texture2D::setAliasTexParameters() {
    if (!mAntialiasEnabled) return;
    mAntialiasEnabled = false;
    if (mName == 0) return;
    GL::bindTexture2D(mName);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void Texture2D::setAntiAliasTexParameters() {
    if (mAntialiasEnabled) return;
    mAntialiasEnabled = true;
    if (mName == 0) return;
    GL::bindTexture2D(mName);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mHasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    gles::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

int Texture2D::getBitsPerPixelForFormat(PixelFormat format) {
    const auto& table = TextureFormatTable();
    const auto row = table.find(format);
    // In bits, because the smallest compressed formats use 2 or 4 per pixel, which would be 0 in
    // whole bytes. An unknown format also gives 0.
    return row == table.end() ? 0 : row->second.bpp;
}

int Texture2D::getBitsPerPixelForFormat() const { return getBitsPerPixelForFormat(mPixelFormat); }

// Pixels divided by the scale factor: 200 pixels at scale 2 answer 100. Without a director the
// scale is 1.
Size Texture2D::getContentSize() const {
    DisplayLinkDirector* director = DisplayLinkDirector::peekInstance();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    return Size(mContentSize.width / scale, mContentSize.height / scale);
}

uint32_t Texture2D::getAlphaTextureName() const { return mAlphaTexture ? mAlphaTexture->getName() : 0; }

void Texture2D::setAlphaTexture(Texture2D* alphaTexture) {
    // Null is ignored, so an alpha texture once set can be replaced but not removed.
    if (!alphaTexture) return;
    // The one set before is released: a second call must not leak the first texture.
    alphaTexture->retain();
    // The new one is retained first, so setting the same texture again cannot drop its count to
    // zero in between.
    if (mAlphaTexture) mAlphaTexture->release();
    mAlphaTexture = alphaTexture;
    mHasPremultipliedAlpha = true;
}

void Texture2D::addSpriteFrameCapInset(SpriteFrame* spriteFrame, const Rect& capInsets) {
    if (!mNinePatchInfo) mNinePatchInfo = new NinePatchInfo;
    // A null frame sets the insets for the texture as a whole, which getSpriteFrameCapInset also
    // returns for frames without an entry of their own.
    if (!spriteFrame) mNinePatchInfo->capInsetSize = capInsets;
    else mNinePatchInfo->capInsetMap[spriteFrame] = capInsets;
}

Rect Texture2D::getSpriteFrameCapInset(SpriteFrame* spriteFrame) const {
    // With nothing ever set the answer is an empty rectangle, and no info object is created just
    // by asking.
    if (!mNinePatchInfo) return Rect();
    if (!spriteFrame) return mNinePatchInfo->capInsetSize;
    const auto it = mNinePatchInfo->capInsetMap.find(spriteFrame);
    return it == mNinePatchInfo->capInsetMap.end() ? mNinePatchInfo->capInsetSize : it->second;
}

void Texture2D::removeSpriteFrameCapInset(SpriteFrame* spriteFrame) {
    // Erasing a frame that has no entry does nothing; afterwards the frame falls back to the
    // texture's own insets.
    if (mNinePatchInfo) mNinePatchInfo->capInsetMap.erase(spriteFrame);
}

kelvstl::string Texture2D::getDescription() const {
    // The casts make the arguments match the %ld and %f specifiers whatever the fields' own types
    // are.
    return StringUtils::format("<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>", mName,
                               static_cast<long>(mPixelsWide), static_cast<long>(mPixelsHigh),
                               static_cast<double>(mMaxS), static_cast<double>(mMaxT));
}

} // namespace palo2d
