/*
 * Turns encoded image files or raw pixels into a pixel buffer with a size, a render format and,
 * for some containers, mip levels. initWithImageData unwraps a CCZ or gzip container, decode picks
 * a reader from the signature, and the reader fills mData, mDataLen, mWidth, mHeight and
 * mRenderFormat; if it fails, reset() clears what it left. PVR, ETC, S3TC and ATITC payloads stay
 * compressed where Configuration reports support and are decoded here otherwise. Ownership hangs
 * on two flags that reset() obeys: mUnpack means the mip levels have buffers of their own, mLent
 * that mData belongs to the store of kept pictures.
 */
#include "palo/renderer/PLImage.h"

#include "palo/renderer/CompressedTextureDecoders.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/ZipUtils.h"
#include "graphics/ImageFileBounds.h"
#include "graphics/KeptPictures.h"

// jpeglib.h needs FILE declared before it.
#include <cstdio>
#include <utility>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace palo2d {

using PF = Texture2D::PixelFormat;

// Read at each version 2 PVR load; version 3 files go by a flag bit in their own header instead.
// Being atomic, it may be set while another thread decodes. Images already decoded keep the value
// they were loaded with.
std::atomic<bool> Image::sPVRHaveAlphaPremultiplied{false};

namespace {

// Decoded pixel data never passes this, whatever a header claims.
constexpr int64_t kMaxImageBytes = Image::kMaxPixels * 4;
// The largest chunk that libpng may hold whole: a palette, its transparency, or the piece of the
// compressed stream it inflates at once; the pixel data itself streams through.
constexpr png_alloc_size_t kPngChunkLimit = 64 * 1024;
// A progressive JPEG keeps every coefficient of the picture, two bytes each, beside the lines it
// is decoding: within four bytes a sample plus a megabyte, and refused past that.
constexpr int64_t kJpegWorkFactor = 4;
constexpr long kJpegWorkSlack = 1L << 20;

// Built byte by byte, so p needs no alignment and the host's byte order does not matter. The bytes
// 50 56 52 03 give 0x03525650.
inline uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t Le64(const unsigned char* p) { return uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32; }
// The sign matters to the TGA reader: a stored side of 0x8000 or more comes out negative, and
// SideOk then refuses it.
inline int16_t Le16s(const unsigned char* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

bool SideOk(int64_t side) { return side > 0 && side <= Image::kMaxSide; }
bool SizeOk(int64_t width, int64_t height) { return Zazi::Graphics::ImageSizeAllowed(width, height); }

// Asks for at least one byte, so a null result means that memory ran out and never that the length
// was zero. The copy comes from malloc because reset() releases pixels with free.
unsigned char* CopyBytes(const unsigned char* from, size_t length) {
    auto* bytes = static_cast<unsigned char*>(std::malloc(length ? length : 1));
    if (bytes && length) std::memcpy(bytes, from, length);
    return bytes;
}

// The name this decoder's pictures are kept under.
constexpr const char* kKeptPicturesName = "scene PNG";

// Tells whether a payload in this format can be uploaded as it is. Formats without a case here
// count as supported, so a new format that depends on the GPU needs its own case.
bool GpuSupports(PF format) {
    Configuration* config = Configuration::getInstance();
    switch (format) {
    case PF::PVRTC2:
    case PF::PVRTC2A:
    case PF::PVRTC4:
    case PF::PVRTC4A: return config->supportsPVRTC();
    case PF::ETC: return config->supportsETC();
    case PF::BGRA8888: return config->supportsBGRA8888();
    default: return true;
    }
}

// Maps the low byte of a version 2 header's format word. A code without a row gives NONE, which
// makes the reader refuse the file.
PF PvrV2Format(uint32_t formatByte) {
    switch (formatByte) {
    case 0x10: return PF::RGBA4444;
    case 0x11: return PF::RGB5A1;
    case 0x12: return PF::RGBA8888;
    case 0x13: return PF::RGB565;
    case 0x15: return PF::RGB888;
    case 0x16: return PF::I8;
    case 0x17: return PF::AI88;
    case 0x18: return PF::PVRTC2A;
    case 0x19: return PF::PVRTC4A;
    case 0x1A: return PF::BGRA8888;
    case 0x1B: return PF::A8;
    default: return PF::NONE;
    }
}

// Packs up to four characters with the first in the lowest byte, the order in which Le32 reads
// them from a file. "DXT1" becomes 0x31545844, so a code in a header can be compared as one
// integer.
constexpr uint32_t Letters(const char* text) {
    uint32_t value = 0;
    for (int i = 0; i < 4 && text[i]; ++i) value |= uint32_t(uint8_t(text[i])) << (8 * i);
    return value;
}
// One byte for each channel's bit count, the first channel lowest: Bits(5, 6, 5) is 0x00050605.
// This is how the upper half of a version 3 pixel format lists its channels.
constexpr uint32_t Bits(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0) {
    return a | b << 8 | c << 16 | d << 24;
}

PF PvrV3Format(uint64_t pixelFormat) {
    struct Row {
        uint32_t low, high;
        PF format;
    };
    static constexpr Row kRows[] = {
        {Letters("bgra"), Bits(8, 8, 8, 8), PF::BGRA8888}, {Letters("rgba"), Bits(8, 8, 8, 8), PF::RGBA8888},
        {Letters("rgba"), Bits(4, 4, 4, 4), PF::RGBA4444}, {Letters("rgba"), Bits(5, 5, 5, 1), PF::RGB5A1},
        {Letters("rgb"), Bits(5, 6, 5), PF::RGB565},       {Letters("rgb"), Bits(8, 8, 8), PF::RGB888},
        {Letters("a"), Bits(8), PF::A8},                   {Letters("l"), Bits(8), PF::I8},
        {Letters("la"), Bits(8, 8), PF::AI88},             {0, 0, PF::PVRTC2},
        {1, 0, PF::PVRTC2A},                               {2, 0, PF::PVRTC4},
        {3, 0, PF::PVRTC4A},                               {6, 0, PF::ETC},
    };
    // Both halves must match. An uncompressed format has channel letters in the low word and bit
    // counts in the high one; a compressed format has a small number in the low word and zero in
    // the high one. Thus "rgba" alone does not decide between RGBA8888, RGBA4444 and RGB5A1.
    for (const Row& row : kRows) {
        if (uint32_t(pixelFormat) == row.low && uint32_t(pixelFormat >> 32) == row.high) return row.format;
    }
    return PF::NONE;
}

// ---- libpng ----

struct PngSource {
    const unsigned char* data;
    size_t size;
    // Never passes size: the callback checks the remainder before it moves on, and so the unsigned
    // subtraction size - offset cannot wrap.
    size_t offset;
};

// Hands libpng exactly the bytes it asks for. A request past the end does not return short:
// png_error jumps back to the setjmp in initWithPngData, so truncated files end as a refusal.
void PngReadCallback(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) png_error(png, "pngReaderCallback failed");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

void PngQuietWarning(png_structp, png_const_charp) {}

// libpng's own error handler prints to the standard error before it jumps back; the reason goes
// to the engine's log instead, once, and the reader answers the refusal.
[[noreturn]] void PngLoggedError(png_structp png, png_const_charp message) {
    log("Image: PNG data refused: %s", message ? message : "");
    png_longjmp(png, 1);
}

// ---- libjpeg ----

struct JpegError {
    // Has to stay the first member: libjpeg holds only a pointer to the manager, and JpegErrorExit
    // casts that pointer back to the whole JpegError to reach the jump buffer.
    jpeg_error_mgr manager;
    jmp_buf jump;
    // format_message writes up to JMSG_LENGTH_MAX characters without being told the size, so the
    // buffer must not be smaller than that.
    char message[JMSG_LENGTH_MAX > 200 ? JMSG_LENGTH_MAX : 200];
};

// libjpeg expects error_exit not to return. The jump lands in the setjmp of initWithJpgData, whose
// frame is still alive because all libjpeg calls are made from there.
void JpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

void JpegQuietMessage(j_common_ptr, int) {}

// ---- TGA ----

struct TgaRecord {
    // 0 means that imageData holds a picture. 2 stands for pixel data that is too short, 3 for a
    // colour-mapped picture, 4 for a missing header or failed allocation and 5 for an unsupported
    // type, depth or size. The reader only tells 0 from the rest.
    int status = 4;
    int type = 0;
    int pixelDepth = 0;
    int width = 0;
    int height = 0;
    unsigned char* imageData = nullptr;
};

// A 16-bit TGA pixel is a little-endian word of 1-5-5-5 bits: the attribute bit on top, then
// red, green and blue. GL takes 5-5-5-1 words, red on top and alpha in the lowest bit. The
// attribute bit is alpha only where the descriptor counts an alpha bit; otherwise the picture
// is opaque.
void TgaWordsToRgb5A1(unsigned char* pixels, size_t length, bool hasAlpha) {
    // Works in place, two bytes at a time. Pure red, 0x7C00, in a picture without alpha bits
    // becomes 0x7C00 << 1 | 1 = 0xF801: red moves to the top five bits and the lowest bit makes
    // the pixel opaque.
    for (size_t p = 0; p + 1 < length; p += 2) {
        const unsigned word = pixels[p] | unsigned(pixels[p + 1]) << 8;
        const unsigned alpha = hasAlpha ? word >> 15 : 1;
        const unsigned rgba = (word & 0x7FFF) << 1 | alpha;
        pixels[p] = static_cast<unsigned char>(rgba);
        pixels[p + 1] = static_cast<unsigned char>(rgba >> 8);
    }
}

// Fills the record and allocates imageData, which the caller must free or take over. The checks
// run from cheap to costly, so nothing is allocated until type, depth, size and the amount of
// input have all been accepted.
void TgaLoadBuffer(const unsigned char* data, size_t length, TgaRecord& tga) {
    if (length <= 17) {
        tga.status = 4;
        return;
    }
    tga.type = data[2];
    tga.pixelDepth = data[16];
    tga.width = Le16s(data + 12);
    tga.height = Le16s(data + 14);
    const bool flipped = (data[17] & 0x20) != 0;
    // Types 2 and 3 are plain colour and grey pictures, and 10 is run-length colour. A
    // colour-mapped picture, type 1, is refused with a status of its own.
    if (tga.type != 2 && tga.type != 3 && tga.type != 10) {
        tga.status = tga.type == 1 ? 3 : 5;
        return;
    }
    // Bytes per pixel, from 1 to 4. A depth such as 15 is not a multiple of 8 and is refused,
    // since all the copying below moves whole bytes.
    const int mode = tga.pixelDepth / 8;
    if (tga.pixelDepth % 8 != 0 || mode < 1 || mode > 4 || !SideOk(tga.width) || !SideOk(tga.height)) {
        tga.status = 5;
        return;
    }
    // The pixels follow the image ID field and the colour map, whose lengths the header gives.
    const size_t colourMapBytes = data[1] == 1 ? size_t(data[5] | data[6] << 8) * ((size_t(data[7]) + 7) / 8) : 0;
    // For an ID of 10 bytes and a colour map of 256 entries at 24 bits, the pixels start at 18 +
    // 10 + 768 = 796.
    const size_t start = 18 + size_t(data[0]) + colourMapBytes;
    if (start > length) {
        tga.status = 2;
        return;
    }
    if (!SizeOk(tga.width, tga.height)) {
        tga.status = 5;
        return;
    }
    const size_t total = size_t(tga.width) * size_t(tga.height) * size_t(mode);
    // The pixels must be there before room is made for them: plain ones byte for byte, run-length
    // ones at most 128 pixels for each packet of a header byte and one pixel.
    const size_t payload = length - start;
    // With 4 bytes a pixel, 10 bytes of packets can yield at most (10 / 5 + 1) * 128 * 4 = 1536
    // bytes. A tiny file that claims a huge picture therefore fails here, before the allocation.
    // The extra 1 covers a last, partial packet.
    const size_t reachable = tga.type == 10 ? (payload / (size_t(mode) + 1) + 1) * 128 * size_t(mode) : payload;
    if (reachable < total) {
        tga.status = 2;
        return;
    }
    // Zeroed because run-length input may pass the estimate above and still end early. The pixels
    // that no packet reaches then stay zero, and the picture is still accepted.
    tga.imageData = static_cast<unsigned char*>(std::calloc(total, 1));
    if (!tga.imageData) {
        tga.status = 4;
        return;
    }
    if (tga.type == 10) {
        // Run-length packets, stopping at the end of the input or of the pixels.
        size_t in = start, out = 0;
        // The low seven bits hold the pixel count less one, and the top bit chooses the kind.
        // Header 0x83 repeats the one pixel after it 4 times; header 0x03 is followed by 4
        // separate pixels. Both loops also test out against total, so a packet that runs over the
        // end of the picture is cut.
        while (out < total && in < length) {
            const unsigned header = data[in++];
            const size_t count = (header & 0x7F) + 1;
            if (header & 0x80) {
                if (length - in < size_t(mode)) break;
                for (size_t k = 0; k < count && out < total; ++k, out += mode) std::memcpy(tga.imageData + out, data + in, mode);
                in += mode;
            } else {
                for (size_t k = 0; k < count && out < total && length - in >= size_t(mode); ++k, out += mode, in += mode) {
                    std::memcpy(tga.imageData + out, data + in, mode);
                }
            }
        }
    } else {
        std::memcpy(tga.imageData, data + start, total);
    }
    // TGA stores colours as blue, green, red, so the first and third bytes trade places to give
    // the RGB order of the render formats. A fourth byte, the alpha, stays where it is.
    if (mode >= 3) {
        for (size_t p = 0; p + 2 < total; p += mode) std::swap(tga.imageData[p], tga.imageData[p + 2]);
    }
    if (mode == 2) TgaWordsToRgb5A1(tga.imageData, total, (data[17] & 15) != 0);
    if (flipped) {
        const size_t rowBytes = size_t(tga.width) * mode;
        std::vector<unsigned char> row(rowBytes);
        // Swaps rows from the outside in through one spare row. With a height of 5, rows 0 and 4
        // trade places, then 1 and 3, and row 2 stays.
        for (int y = 0; y < tga.height / 2; ++y) {
            unsigned char* top = tga.imageData + size_t(y) * rowBytes;
            unsigned char* bottom = tga.imageData + size_t(tga.height - 1 - y) * rowBytes;
            std::memcpy(row.data(), top, rowBytes);
            std::memcpy(top, bottom, rowBytes);
            std::memcpy(bottom, row.data(), rowBytes);
        }
    }
    tga.status = 0;
}

} // namespace

Image::~Image() { reset(); }

// Frees the pixels according to who owns them and returns to the empty state, so calling it twice
// does no harm. With mUnpack set, mData is the same pointer as level 0, and freeing both would
// release it twice. Lent pixels are only forgotten. mFilePath is left alone, so the init functions
// can store it before the reset.
void Image::reset() {
    if (mUnpack) {
        for (int i = 0; i < mNumberOfMipmaps; ++i) std::free(mMipmaps[i].address);
    } else if (!mLent) {
        std::free(mData);
    }
    mData = nullptr;
    mLent = false;
    mDataLen = 0;
    mWidth = mHeight = 0;
    mUnpack = false;
    mFileType = Format::UNKNOWN;
    mRenderFormat = PF::NONE;
    for (MipmapInfo& level : mMipmaps) level = MipmapInfo();
    mNumberOfMipmaps = 0;
    mHasPremultipliedAlpha = false;
}

void Image::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    sPVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

// Resolves the name through FileUtils first and remembers the full path, which stays in mFilePath
// even when the load fails.
bool Image::initWithImageFile(const kelvstl::string& path) {
    mFilePath = FileUtils::getInstance()->fullPathForFilename(path);
    const Data data = FileUtils::getInstance()->getDataFromFile(mFilePath);
    if (data.isNull()) return false;
    return initWithImageData(data.getBytes(), data.getSize());
}

// Takes a path that is already complete: the name lookup of initWithImageFile is left out here,
// and the caller must have done it.
bool Image::initWithImageFileThreadSafe(const kelvstl::string& fullPath) {
    mFilePath = fullPath;
    const Data data = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (data.isNull()) return false;
    return initWithImageData(data.getBytes(), data.getSize());
}

// Takes a copy of RGBA8888 pixels; bytes beyond width * height * 4 are ignored. The arguments are
// checked before reset(), so a refused call leaves the earlier image intact, while a failed copy
// leaves an empty one. The data must not be this image's own buffer, since reset() frees that
// first.
bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                            int /*bitsPerComponent*/, bool preMulti) {
    if (width <= 0 || height <= 0 || !data || !SizeOk(width, height)) return false;
    // Widened to 64 bits before multiplying, so the product is not computed in int.
    const int64_t bytes = int64_t(width) * height * 4;
    if (dataLen < bytes) return false;
    reset();
    mData = CopyBytes(data, size_t(bytes));
    if (!mData) return false;
    mWidth = width;
    mHeight = height;
    mHasPremultipliedAlpha = preMulti;
    mRenderFormat = PF::RGBA8888;
    mDataLen = bytes;
    return true;
}

// Looks at signatures only, so a match does not mean that the data will decode. UNKNOWN is not yet
// a refusal: TGA has no leading signature to look for, and decode tries that reader on whatever is
// left.
Image::Format Image::detectFormat(const unsigned char* data, ssize_t dataLen) {
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data) return Format::UNKNOWN;
    if (dataLen >= 9 && std::memcmp(data, kPngSignature, 8) == 0) return Format::PNG;
    if (dataLen >= 5) {
        if (data[0] == 0xFF && data[1] == 0xD8) return Format::JPG;
        if (std::memcmp(data, "II\x2A\x00", 4) == 0 || std::memcmp(data, "MM\x00\x2A", 4) == 0) return Format::TIFF;
        if (dataLen >= 13 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
            return Format::WEBP;
        }
    }
    // The two PVR versions are told apart by place: version 2 has its tag at byte 44, version 3 at
    // the very start. Both headers take 52 bytes, which the readers rely on when they reach the
    // payload.
    if (dataLen >= 52 && (std::memcmp(data + 44, "PVR!", 4) == 0 || std::memcmp(data, "PVR\x03", 4) == 0)) {
        return Format::PVR;
    }
    // The cast to size_t would turn a negative length into a huge one, so it is raised to 0 first.
    if (etc1PkmIsValid(data, static_cast<size_t>(std::max<ssize_t>(dataLen, 0)))) return Format::ETC;
    if (dataLen >= 4 && std::memcmp(data, "DDS", 3) == 0) return Format::S3TC;
    if (dataLen >= 4 && std::memcmp(data + 1, "KTX", 3) == 0) return Format::ATITC;
    return Format::UNKNOWN;
}

// Every encoded image passes through here, from a file or from memory. The previous image is
// dropped as soon as the input is found not to be empty, so a failed decoding leaves an empty
// image and not the old one.
bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen < 1) return false;
    reset();
    const unsigned char* bytes = data;
    ssize_t length = dataLen;
    unsigned char* unpacked = nullptr;
    std::vector<unsigned char> copy;
    if (ZipUtils::isCCZBuffer(data, dataLen) || ZipUtils::isGZipBuffer(data, dataLen)) {
        // The container is unscrambled in place: the caller's bytes stay as they are.
        copy.assign(data, data + dataLen);
        if (ZipUtils::isCCZBuffer(data, dataLen)) {
            length = ZipUtils::inflateCCZBuffer(copy.data(), dataLen, &unpacked);
        } else {
            length = ZipUtils::inflateMemory(copy.data(), dataLen, &unpacked);
        }
        // The buffer may exist even when the length reports a failure, so it is freed on this path
        // too; free accepts null.
        if (!unpacked || length <= 0) {
            std::free(unpacked);
            return false;
        }
        bytes = unpacked;
    }
    const bool ok = decode(bytes, length);
    // The unpacked bytes go away here, so a reader must copy whatever it keeps and may never leave
    // mData or a mip level pointing into its input.
    std::free(unpacked);
    if (!ok) {
        // A failed decoding leaves no half-made image behind.
        reset();
    }
    return ok;
}

// Calls the one reader that fits the signature. For PVR the version 2 reader goes first and the
// version 3 reader follows if it refuses; each checks its own tag and calls reset() before it
// fills anything, so the first attempt leaves nothing behind for the second.
bool Image::decode(const unsigned char* data, ssize_t dataLen) {
    mFileType = detectFormat(data, dataLen);
    switch (mFileType) {
    case Format::PNG: return initWithPngData(data, dataLen);
    case Format::JPG: return initWithJpgData(data, dataLen);
    case Format::PVR: return initWithPVRv2Data(data, dataLen) || initWithPVRv3Data(data, dataLen);
    case Format::ETC: return initWithETCData(data, dataLen);
    case Format::S3TC: return initWithS3TCData(data, dataLen);
    case Format::ATITC: return initWithATITCData(data, dataLen);
    case Format::TIFF:
    // These are recognised only to be refused; otherwise they would fall through to the TGA
    // reader, which would take their first bytes for a header.
    case Format::WEBP: return false;
    default: return initWithTGAData(data, dataLen);
    }
}

// Looks for a picture decoded earlier from the same bytes and borrows its pixels without copying
// them. An empty one counts as not found, so the normal decoding goes ahead.
bool Image::takeKeptPicture(const unsigned char* data, ssize_t dataLen) {
    const Zazi::Graphics::KeptPicture* picture = Zazi::Graphics::FindKeptPicture(kKeptPicturesName, data, size_t(dataLen));
    if (!picture) return false;
    if (picture->mPixels.empty()) return false;
    // The const is cast away only because mData also serves owned buffers. While mLent is set, the
    // pixels must be neither written nor freed.
    mData = const_cast<unsigned char*>(picture->mPixels.data());
    mLent = true;
    mDataLen = static_cast<ssize_t>(picture->mPixels.size());
    mWidth = picture->mWidth;
    mHeight = picture->mHeight;
    mRenderFormat = static_cast<PF>(picture->mFormat);
    mHasPremultipliedAlpha = picture->mPremultiplied;
    return true;
}

// Stores a copy of the finished picture for takeKeptPicture to find. All the fields copied here
// must be set already, which is why initWithPngData calls it last.
void Image::keepPicture(const unsigned char* data, ssize_t dataLen) const {
    if (!Zazi::Graphics::KeepsDecodedPictures()) return;
    Zazi::Graphics::KeptPicture picture;
    picture.mPixels.assign(mData, mData + mDataLen);
    picture.mWidth = mWidth;
    picture.mHeight = mHeight;
    picture.mFormat = static_cast<int32_t>(mRenderFormat);
    picture.mPremultiplied = mHasPremultipliedAlpha;
    Zazi::Graphics::KeepPicture(kKeptPicturesName, data, size_t(dataLen), std::move(picture));
}

// The caller gets a pointer it may write through, so borrowed pixels are first copied and the
// image becomes their owner. This happens on the first call; later ones return the same buffer.
// Null means that there is no picture or that the copy failed, in which case the loan stays as it
// was.
unsigned char* Image::getData() const {
    if (mLent) {
        unsigned char* own = CopyBytes(mData, size_t(mDataLen));
        if (!own) return nullptr;
        mData = own;
        mLent = false;
    }
    return mData;
}

// Works out the size, format and premultiplied flag that initWithPngData would arrive at, without
// decoding pixels. The two must be changed together: a different expansion of palettes, grey or
// transparency there would make the answer here wrong. The header argument is written only on
// success.
bool Image::readPngHeader(const unsigned char* data, ssize_t dataLen, PngHeader& header) {
    // The signature, then IHDR: its length, its type, width, height, depth and colour type.
    if (!data || dataLen < 8 + 8 + 13 || png_sig_cmp(data, 0, 8) != 0) return false;
    const auto be32 = [](const unsigned char* p) {
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    };
    // IHDR must come first with exactly 13 bytes of data, so the fixed offsets 16 to 28 used below
    // are its fields.
    if (be32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    // A chunk's type and data against the CRC that follows them: the decoder refuses a critical
    // chunk whose CRC differs (IHDR's among them, in the walk below), and passes over an ancillary one.
    const auto crcHolds = [&](size_t at, uint32_t length) {
        // The CRC covers the four type letters as well as the data, hence the + 4. It reads up to
        // the chunk's last byte and the CRC behind it, so the walk below has to check the bounds
        // before calling it.
        return uint32_t(crc32(crc32(0L, nullptr, 0), data + at + 4, uInt(length) + 4)) == be32(data + at + 8 + length);
    };
    const uint32_t width = be32(data + 16);
    const uint32_t height = be32(data + 20);
    const int bitDepth = data[24];
    const int colorType = data[25];
    if (width == 0 || height == 0 || width > uint32_t(kMaxSide) || height > uint32_t(kMaxSide) || !SizeOk(width, height)) {
        return false;
    }
    // The depths each colour type allows, and the one compression, filter method and the two
    // interlace methods the decoder knows: any other header is "Invalid IHDR data" to it.
    bool depthFits = false;
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: depthFits = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16; break;
    case PNG_COLOR_TYPE_PALETTE: depthFits = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8; break;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
    case PNG_COLOR_TYPE_RGB_ALPHA: depthFits = bitDepth == 8 || bitDepth == 16; break;
    default: return false;
    }
    if (!depthFits || data[26] != PNG_COMPRESSION_TYPE_BASE || data[27] != PNG_FILTER_TYPE_BASE ||
        data[28] >= PNG_INTERLACE_LAST) {
        return false;
    }
    // A transparency chunk, which comes before the pixels, turns the colours into ones with alpha;
    // a palette picture needs its palette before them.
    bool transparency = false;
    bool palette = false;
    // Starts at IHDR, right after the 8 signature bytes, and moves on by 12 bytes plus the data
    // length: IHDR with 13 bytes of data leads from 8 to 33. It ends at the first IDAT, because
    // what matters for the format comes before it.
    for (size_t at = 8; at + 8 <= size_t(dataLen);) {
        const uint32_t length = be32(data + at);
        const unsigned char* type = data + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
        // Compares by subtraction, because adding a length close to 4 GB to the position could
        // wrap where size_t has 32 bits. The second half leaves room for the CRC.
        if (length > size_t(dataLen) - at - 8 || size_t(dataLen) - at - 8 - length < 4) return false;
        // The case of the first letter marks a chunk as critical: "PLTE" begins with a capital and
        // has bit 0x20 clear, "tRNS" begins with a small letter and has it set.
        const bool critical = (type[0] & 0x20) == 0;
        const bool holds = crcHolds(at, length);
        if (critical && !holds) return false;
        if (std::memcmp(type, "tRNS", 4) == 0 && holds) transparency = true;
        if (std::memcmp(type, "PLTE", 4) == 0) palette = true;
        at += 8 + size_t(length) + 4;
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE && !palette) return false;
    // Only pictures that end up as RGBA8888 count as having alpha here. Grey with alpha becomes
    // AI88, which the decoder does not premultiply, so the flag must stay false for it.
    bool alpha = false;
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: header.format = transparency ? PF::AI88 : PF::I8; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: header.format = PF::AI88; break;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_PALETTE:
        alpha = transparency;
        header.format = transparency ? PF::RGBA8888 : PF::RGB888;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        alpha = true;
        header.format = PF::RGBA8888;
        break;
    default: return false;
    }
    header.width = int(width);
    header.height = int(height);
    header.premultipliedAlpha = alpha && kPngPremultipliedAlphaEnabled;
    return true;
}

// Decodes to 8 bits a channel in I8, AI88, RGB888 or RGBA8888. Any libpng error jumps back to the
// setjmp below, so the pixels and row pointers live in locals until everything has been read, and
// mData is assigned only at the end.
bool Image::initWithPngData(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    if (takeKeptPicture(data, dataLen)) return true;
    // libpng takes a chunk's length as it stands and asks for that much memory before it finds
    // the data missing (two gigabytes for a text chunk of a small file): the chunks are walked
    // first.
    if (!Zazi::Graphics::PngChunksFit(data, size_t(dataLen))) {
        log("Image: PNG data refused: a chunk runs past the end of the data");
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngLoggedError, PngQuietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Locals changed after setjmp and read after a jump are volatile.
    unsigned char* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    // Reached a second time when png_error jumps. Either pointer may still be null, which free
    // accepts, and so one clean-up serves a failure at any step.
    if (setjmp(png_jmpbuf(png))) {
        std::free(pixels);
        std::free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        mData = nullptr;
        return false;
    }
    png_set_user_limits(png, kMaxSide, kMaxSide);
    // Only the chunks that make the picture are read: text, profiles and the rest are skipped
    // as they stream past, so none of them (compressed text included) is held in memory.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(png, kPngChunkLimit);
    PngSource source{data, static_cast<size_t>(dataLen), 0};
    png_set_read_fn(png, &source, PngReadCallback);
    png_read_info(png, info);
    mWidth = static_cast<int>(png_get_image_width(png, info));
    mHeight = static_cast<int>(png_get_image_height(png, info));
    if (!SizeOk(mWidth, mHeight)) png_error(png, "image too large");
    const int bitDepth = png_get_bit_depth(png, info);
    int colorType = png_get_color_type(png, info);
    // These requests only register conversions, which take effect from png_read_update_info on.
    // Palettes become RGB, grey below 8 bits is widened, a transparency chunk becomes an alpha
    // channel and 16-bit channels lose their low byte.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (bitDepth < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Has to be asked again after the update: a palette picture with transparency now reports RGB
    // with alpha, and the render format must describe the rows as they will be written.
    colorType = png_get_color_type(png, info);
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: mRenderFormat = PF::I8; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: mRenderFormat = PF::AI88; break;
    case PNG_COLOR_TYPE_RGB: mRenderFormat = PF::RGB888; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: mRenderFormat = PF::RGBA8888; break;
    default: png_error(png, "unexpected colour type");
    }
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Checked in 64 bits before the allocation, with the row size after conversion and not the one
    // in the file.
    if (rowBytes == 0 || int64_t(rowBytes) * mHeight > kMaxImageBytes) png_error(png, "image too large");
    mDataLen = static_cast<ssize_t>(rowBytes * size_t(mHeight));
    pixels = static_cast<unsigned char*>(std::malloc(size_t(mDataLen)));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * size_t(mHeight)));
    if (!pixels || !rows) png_error(png, "out of memory");
    // The rows point into one tightly packed block, so png_read_image can return to each row for
    // every pass of an interlaced picture.
    for (int y = 0; y < mHeight; ++y) rows[y] = pixels + rowBytes * size_t(y);
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    if (colorType == PNG_COLOR_TYPE_RGB_ALPHA && kPngPremultipliedAlphaEnabled) {
        unsigned char* p = pixels;
        for (ssize_t i = 0; i + 3 < mDataLen; i += 4, p += 4) {
            // Adding 1 lets a shift stand in for a division by 255. At alpha 255 the factor is 256
            // and colours stay exact; at alpha 0 it is 1 and they all become 0; at alpha 127 a
            // colour of 200 becomes 200 * 128 >> 8 = 100.
            const unsigned a = p[3] + 1u;
            p[0] = static_cast<unsigned char>(p[0] * a >> 8);
            p[1] = static_cast<unsigned char>(p[1] * a >> 8);
            p[2] = static_cast<unsigned char>(p[2] * a >> 8);
        }
        mHasPremultipliedAlpha = true;
    }
    std::free(rows);
    // From here on reset() owns the pixels. The local pointer is not freed, and no call that could
    // jump back to the setjmp follows.
    mData = pixels;
    png_destroy_read_struct(&png, &info, nullptr);
    keepPicture(data, dataLen);
    return true;
}

// Decodes to I8 for grey pictures and RGB888 for the others, one row at a time. The error handlers
// are set and setjmp has run before the first libjpeg call that can fail, since the default
// error_exit would end the process.
bool Image::initWithJpgData(const unsigned char* data, ssize_t dataLen) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegQuietMessage;
    unsigned char* volatile pixels = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(dataLen));
    jpeg_read_header(&info, TRUE);
    // The size is known from the header: a picture too large is refused before the decoder
    // allocates for it, and the decoder's own buffers (a progressive file's coefficients) are
    // held to a small multiple of the picture.
    if (!SizeOk(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // For 1000 by 1000 pixels in 3 components this allows 12,000,000 bytes and the slack of
    // 1,048,576, together 13,048,576. The product is formed in 64 bits because int64_t enters
    // before the sides are multiplied.
    info.mem->max_memory_to_use = long(kJpegWorkFactor * int64_t(info.image_width) * info.image_height *
                                       std::max(info.num_components, 1)) + kJpegWorkSlack;
    // Must be settled before jpeg_start_decompress, which fixes the output layout. Grey keeps its
    // single channel; a source that libjpeg cannot turn into RGB ends in the error jump.
    if (info.jpeg_color_space == JCS_GRAYSCALE) {
        mRenderFormat = PF::I8;
    } else {
        info.out_color_space = JCS_RGB;
        mRenderFormat = PF::RGB888;
    }
    jpeg_start_decompress(&info);
    if (!SizeOk(info.output_width, info.output_height) || info.output_components < 1 ||
        info.output_components > 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    mWidth = static_cast<int>(info.output_width);
    mHeight = static_cast<int>(info.output_height);
    const size_t rowBytes = size_t(mWidth) * size_t(info.output_components);
    mDataLen = static_cast<ssize_t>(rowBytes * size_t(mHeight));
    pixels = static_cast<unsigned char*>(std::malloc(size_t(mDataLen)));
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        // output_scanline is the number of rows already delivered, so it also tells where the next
        // one goes.
        JSAMPROW row = pixels + rowBytes * info.output_scanline;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    }
    // A stream that ends early leaves its missing rows as libjpeg fills them (grey), as viewers do.
    jpeg_destroy_decompress(&info);
    mData = pixels;
    return true;
}

namespace {

// The bytes of one level of a PVR payload as its writer lays it out.
int64_t PvrLevelSize(int width, int height, int bpp, int pvrtcBpp, bool etcLevels) {
    // For compressed levels, block is the number of pixels in a block, and across and down count
    // blocks: PVRTC at 4 bits uses 4 by 4 pixels, at 2 bits 8 by 4. Plain formats use a block of
    // one pixel.
    int block = 1, across = width, down = height;
    if (pvrtcBpp != 0) {
        block = pvrtcBpp == 4 ? 16 : 32;
        across = pvrtcBpp == 4 ? width / 4 : width / 8;
        down = height / 4;
    } else if (etcLevels) {
        block = 16;
        across = width / 4;
        down = height / 4;
    }
    // At least two units each way. PVRTC at 4 bits needs 4 * 4 * 8 = 128 bytes for 16 by 16
    // pixels, but a 4 by 4 level still takes 2 * 2 * 8 = 32 and not 8.
    across = std::max(across, 2);
    down = std::max(down, 2);
    const int workingBpp = pvrtcBpp != 0 ? pvrtcBpp : etcLevels ? 4 : bpp;
    return int64_t(across) * down * (block * workingBpp / 8);
}

// The most payload that so many levels can use: bytes past it are never read, and not copied.
int64_t PvrPayloadNeed(int width, int height, int levels, PF format, int pvrtcBpp, bool etcLevels) {
    const auto& table = Texture2D::getPixelFormatInfoMap();
    const auto row = table.find(format);
    const int bpp = row == table.end() ? 32 : row->second.bpp;
    int64_t need = 0;
    // Halves the sides just as walkPVRLevels does; the two loops must agree, or the copy would end
    // before a level that the walk still wants. A 16 by 16 picture with 4-bit PVRTC and two levels
    // needs 128 + 32 = 160 bytes.
    for (int level = 0; level < levels && level < Image::kMaxMipmaps; ++level) {
        need += PvrLevelSize(width, height, bpp, pvrtcBpp, etcLevels);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return need;
}

} // namespace

// Splits the payload in mData into mip levels. If the GPU takes the format, the levels are
// pointers into mData; if not, each is decoded into its own buffer and the compressed copy is
// freed. The caller must have set mRenderFormat, mData and mDataLen, while format names what the
// file holds.
bool Image::walkPVRLevels(int width, int height, int levelCount, PF format, int pvrtcBpp, bool etcLevels) {
    const auto& table = Texture2D::getPixelFormatInfoMap();
    const auto row = table.find(mRenderFormat);
    if (row == table.end()) return false;
    int bpp = row->second.bpp;
    const bool pvrtc = pvrtcBpp != 0;
    const bool decodePvrtc = pvrtc && !Configuration::getInstance()->supportsPVRTC();
    const bool decodeEtc = etcLevels && !Configuration::getInstance()->supportsETC();
    if (format == PF::BGRA8888 && !Configuration::getInstance()->supportsBGRA8888()) return false;
    // Set before the first level is allocated, since this flag is what makes reset() free the
    // levels one by one after a failure.
    mUnpack = decodePvrtc || decodeEtc;
    unsigned char* const source = mData;
    const ssize_t sourceLen = mDataLen;
    if (mUnpack) {
        // The levels get buffers of their own; the compressed copy goes at the end.
        mData = nullptr;
        mDataLen = 0;
    }
    ssize_t offset = 0;
    int level = 0;
    bool ok = true;
    // Ends at whichever comes first: the level count, the table's size or the end of the payload.
    // A file with fewer levels than announced is therefore accepted with those it has.
    for (; level < levelCount && offset < sourceLen; ++level) {
        if (level >= kMaxMipmaps) break;
        int64_t size = PvrLevelSize(width, height, bpp, pvrtcBpp, etcLevels);
        // The smallest levels may be cut to the bytes left (writers store a 1 x 1 level in its
        // own size), but the first must hold the whole picture.
        if (level == 0 && !pvrtc && !etcLevels && size > sourceLen - offset) {
            ok = false;
            break;
        }
        size = std::min<int64_t>(size, sourceLen - offset);
        if (mUnpack) {
            // The decoders' own idea of the level size, which can differ from the writer's layout
            // above. The smaller of the layout size and the bytes left must cover it.
            const size_t needed = decodeEtc ? etc1LevelSize(uint32_t(width), uint32_t(height))
                                            : pvrtcLevelSize(uint32_t(width), uint32_t(height), pvrtcBpp == 2);
            if (size_t(size) < needed) {
                // A level cut short by the end of the file cannot be decoded, and gets no room.
                ok = false;
                break;
            }
            // Decoded ETC has no alpha and takes 3 bytes a pixel, PVRTC takes 4. This has to agree
            // with the RGB888 or RGBA8888 that the caller put into mRenderFormat.
            const size_t channels = decodeEtc ? 3 : 4;
            const size_t outLen = size_t(width) * size_t(height) * channels;
            auto* out = static_cast<unsigned char*>(std::calloc(outLen, 1));
            if (!out) {
                ok = false;
                break;
            }
            mMipmaps[level].address = out;
            mMipmaps[level].len = static_cast<int>(outLen);
            // Counted before the decoding starts, so that reset() also frees this level's buffer
            // if the decoder fails.
            mNumberOfMipmaps = level + 1;
            if (decodeEtc) {
                if (etc1DecodeImage(source + offset, size_t(size), out, uint32_t(width), uint32_t(height), 3,
                                    uint32_t(width) * 3) != 0) {
                    ok = false;
                    break;
                }
            } else {
                pvrtcDecompress(source + offset, size_t(size), uint32_t(width), uint32_t(height), out, pvrtcBpp == 2);
            }
        } else {
            // Only a view into mData, which stays the owner; reset() must not free such a level.
            mMipmaps[level].address = source + offset;
            mMipmaps[level].len = static_cast<int>(size);
            mNumberOfMipmaps = level + 1;
        }
        offset += size;
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    if (mUnpack) {
        // The compressed copy is no longer referred to by any level, so it goes whether or not the
        // decoding worked. After a failure mData stays null and reset() frees the finished levels.
        std::free(source);
        if (!ok) return false;
        if (mNumberOfMipmaps == 0) return false;
        // mData now doubles as level 0, so code that ignores mip levels still gets the full-size
        // picture.
        mData = mMipmaps[0].address;
        mDataLen = mMipmaps[0].len;
    }
    return ok && mNumberOfMipmaps > 0;
}

// Reads the older layout, whose tag sits at byte 44. The tag is tested before anything is touched;
// after that the image is reset, with only the detected file type carried over.
bool Image::initWithPVRv2Data(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < 52 || std::memcmp(data + 44, "PVR!", 4) != 0) return false;
    const Format fileType = mFileType;
    reset();
    mFileType = fileType;
    mHasPremultipliedAlpha = sPVRHaveAlphaPremultiplied;
    const uint32_t formatByte = Le32(data + 16) & 0xFF;
    const int64_t height = Le32(data + 4), width = Le32(data + 8);
    if (!SizeOk(width, height)) return false;
    const PF pvrFormat = PvrV2Format(formatByte);
    if (pvrFormat == PF::NONE) return false;
    const bool pvrtc = formatByte == 0x18 || formatByte == 0x19;
    PF format = pvrFormat;
    // Without GPU support the render format already names the decoded form, while pvrFormat still
    // goes to walkPVRLevels as the format of the payload.
    if (pvrtc && !GpuSupports(pvrFormat)) format = PF::RGBA8888;
    if (Texture2D::getPixelFormatInfoMap().count(format) == 0) return false;
    mRenderFormat = format;
    mWidth = int(width);
    mHeight = int(height);
    // The payload is what the header claims, cut to what the file holds.
    const int pvrtcBpp = formatByte == 0x19 ? 4 : formatByte == 0x18 ? 2 : 0;
    // The smallest of three: the size in the header, the bytes after the 52-byte header and what
    // the longest possible chain of levels could use. A false claim in the header can therefore
    // neither read past the input nor cause a large copy.
    const ssize_t payload = std::min<ssize_t>({ssize_t(Le32(data + 20)), dataLen - 52,
                                              ssize_t(PvrPayloadNeed(mWidth, mHeight, kMaxMipmaps, mRenderFormat, pvrtcBpp, false))});
    mData = CopyBytes(data + 52, size_t(payload));
    mDataLen = payload;
    if (!mData) return false;
    // Version 2 counts the levels by walking the payload, bounded by the table.
    return walkPVRLevels(mWidth, mHeight, kMaxMipmaps, pvrFormat, pvrtcBpp, false);
}

// Reads the newer layout, in which the header gives the level count, the size of a metadata block
// and a premultiplied flag. The constant is the tag "PVR" and the byte 3 as Le32 sees them.
bool Image::initWithPVRv3Data(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < 52 || Le32(data) != 0x03525650u) return false;
    const Format fileType = mFileType;
    reset();
    mFileType = fileType;
    const PF pvrFormat = PvrV3Format(Le64(data + 8));
    if (pvrFormat == PF::NONE) return false;
    if (pvrFormat == PF::BGRA8888 && !GpuSupports(PF::BGRA8888)) return false;
    PF format = pvrFormat;
    const bool pvrtc = pvrFormat == PF::PVRTC2 || pvrFormat == PF::PVRTC2A || pvrFormat == PF::PVRTC4 ||
                       pvrFormat == PF::PVRTC4A;
    // As in version 2, the render format switches to the decoded form: RGBA8888 for PVRTC, RGB888
    // for ETC. walkPVRLevels asks Configuration the same questions and must come to the same
    // answer.
    if (pvrtc && !GpuSupports(pvrFormat)) format = PF::RGBA8888;
    if (pvrFormat == PF::ETC && !GpuSupports(PF::ETC)) format = PF::RGB888;
    if (Texture2D::getPixelFormatInfoMap().count(format) == 0) return false;
    mRenderFormat = format;
    if (Le32(data + 4) & 2) mHasPremultipliedAlpha = true;
    const int64_t height = Le32(data + 24), width = Le32(data + 28);
    if (!SizeOk(width, height)) return false;
    const uint32_t metadata = Le32(data + 48);
    // Compared in 64 bits, so a huge metadata size is not taken for a negative one. The payload
    // begins right behind this block.
    if (int64_t(metadata) > dataLen - 52) return false;
    const int64_t levels = Le32(data + 44);
    if (levels < 1 || levels > kMaxMipmaps) return false;
    mWidth = int(width);
    mHeight = int(height);
    const int pvrtcBpp = pvrFormat == PF::PVRTC2 || pvrFormat == PF::PVRTC2A ? 2 : pvrtc ? 4 : 0;
    mDataLen = std::min<ssize_t>(dataLen - 52 - ssize_t(metadata),
                                 ssize_t(PvrPayloadNeed(mWidth, mHeight, int(levels), mRenderFormat, pvrtcBpp, pvrFormat == PF::ETC)));
    mData = CopyBytes(data + 52 + metadata, size_t(mDataLen));
    if (!mData) return false;
    return walkPVRLevels(mWidth, mHeight, int(levels), pvrFormat, pvrtcBpp, pvrFormat == PF::ETC);
}

// Reads an ETC picture in a PKM container, which gives a single level: no mipmaps are recorded.
// The payload is kept as it is or decoded to tightly packed RGB888, three bytes a pixel.
bool Image::initWithETCData(const unsigned char* data, ssize_t dataLen) {
    if (!etc1PkmIsValid(data, size_t(dataLen))) return false;
    mWidth = etc1PkmGetWidth(data);
    mHeight = etc1PkmGetHeight(data);
    if (!SizeOk(mWidth, mHeight)) return false;
    const size_t payload = size_t(dataLen) - kPkmHeaderSize;
    // The blocks must cover the picture, or GL (or the decoder) would read past them.
    if (payload < etc1LevelSize(uint32_t(mWidth), uint32_t(mHeight))) return false;
    if (Configuration::getInstance()->supportsETC()) {
        mRenderFormat = PF::ETC;
        mDataLen = ssize_t(payload);
        mData = CopyBytes(data + kPkmHeaderSize, payload);
        return mData != nullptr;
    }
    mRenderFormat = PF::RGB888;
    mDataLen = ssize_t(mWidth) * mHeight * 3;
    mData = static_cast<unsigned char*>(std::malloc(size_t(mDataLen)));
    if (!mData) return false;
    // On failure mData stays allocated; the reset() in initWithImageData frees it.
    if (etc1DecodeImage(data + kPkmHeaderSize, payload, mData, uint32_t(mWidth), uint32_t(mHeight), 3,
                        uint32_t(mWidth) * 3) != 0) {
        return false;
    }
    return true;
}

// Reads DXT1, DXT3 and DXT5 from a DDS file behind its 128-byte header. The first pass measures
// and checks all levels, the second records and if need be decodes them. All levels share one
// buffer, so mUnpack stays false and reset() frees mData alone.
bool Image::initWithS3TCData(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < 128) return false;
    const int64_t height = Le32(data + 12), width = Le32(data + 16);
    if (!SizeOk(width, height)) return false;
    const uint32_t code = Le32(data + 84);
    int kind = 0;
    if (code == Letters("DXT1")) kind = 1, mRenderFormat = PF::S3TC_DXT1;
    else if (code == Letters("DXT3")) kind = 3, mRenderFormat = PF::S3TC_DXT3;
    else if (code == Letters("DXT5")) kind = 5, mRenderFormat = PF::S3TC_DXT5;
    // Any other code has no decoder: refused rather than shown as an empty texture.
    if (kind == 0) return false;
    // Capped before the cast, so a huge count cannot turn into a negative int. A count of 0 is
    // read as 1, and one that exceeds the mipmap table refuses the file.
    const int declared = std::max<int>(1, int(std::min<uint32_t>(Le32(data + 28), 1u << 20)));
    if (declared > kMaxMipmaps) return false;
    mWidth = int(width);
    mHeight = int(height);
    const unsigned char* source = data + 128;
    const size_t sourceLen = size_t(dataLen) - 128;
    const bool gpu = Configuration::getInstance()->supportsS3TC();
    const size_t blockBytes = kind == 1 ? 8 : 16;
    // First pass: every level must lie inside the payload.
    size_t offset = 0, outTotal = 0;
    int levels = 0;
    for (int w = mWidth, h = mHeight; levels < declared; ++levels) {
        // Rounded up to whole 4 by 4 blocks, so the 2 by 2 and 1 by 1 levels still take a block
        // each. DXT1 at 16 by 16 with five levels needs 128 + 32 + 8 + 8 + 8 = 184 bytes, or 1364
        // bytes once decoded.
        const size_t size = blockBytes * size_t((h + 3) / 4) * size_t((w + 3) / 4);
        if (size > sourceLen - offset) return false;
        offset += size;
        outTotal += size_t(w) * size_t(h) * 4;
        if (w < 2 && h < 2) {
            // The break skips the loop's own increment, so the 1 by 1 level is counted here.
            ++levels;
            break;
        }
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    // Only the levels' bytes are kept: what follows them is never read.
    if (gpu) {
        mData = CopyBytes(source, offset);
        mDataLen = ssize_t(offset);
    } else {
        mRenderFormat = PF::RGBA8888;
        mData = static_cast<unsigned char*>(std::calloc(outTotal, 1));
        mDataLen = ssize_t(outTotal);
    }
    if (!mData) return false;
    offset = 0;
    size_t outOffset = 0;
    // Must step through the sides exactly as the first pass did, because the offsets rely on its
    // checks and are not tested again.
    for (int level = 0, w = mWidth, h = mHeight; level < levels; ++level) {
        const size_t size = blockBytes * size_t((h + 3) / 4) * size_t((w + 3) / 4);
        if (gpu) {
            mMipmaps[level] = {mData + offset, int(size)};
        } else {
            const size_t outLen = size_t(w) * size_t(h) * 4;
            s3tcDecode(source + offset, size, mData + outOffset, uint32_t(w), uint32_t(h), kind);
            mMipmaps[level] = {mData + outOffset, int(outLen)};
            outOffset += outLen;
        }
        offset += size;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    mNumberOfMipmaps = levels;
    return true;
}

// Reads ATC textures from a KTX file in two passes, like the S3TC reader, and also keeps all
// levels in one buffer. The difference is the four-byte size in front of each level, which is
// stepped over and not read: the sizes come from the dimensions.
bool Image::initWithATITCData(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < 64) return false;
    const uint32_t internalFormat = Le32(data + 28);
    const int64_t width = Le32(data + 36), height = Le32(data + 40);
    const uint32_t declared = Le32(data + 56);
    const uint32_t keyValueBytes = Le32(data + 60);
    if (!SizeOk(width, height) || declared > uint32_t(kMaxMipmaps)) return false;
    if (int64_t(keyValueBytes) > dataLen - 64) return false;
    int kind = 0;
    size_t blockBytes = 0;
    if (internalFormat == 0x87EE) kind = 5, blockBytes = 16, mRenderFormat = PF::ATC_INTERPOLATED_ALPHA;
    else if (internalFormat == 0x8C93) kind = 3, blockBytes = 16, mRenderFormat = PF::ATC_EXPLICIT_ALPHA;
    else if (internalFormat == 0x8C92) kind = 1, blockBytes = 8, mRenderFormat = PF::ATC_RGB;
    if (kind == 0) return false;
    mWidth = int(width);
    mHeight = int(height);
    // Every level is led by its four-byte size; the payload starts after the first one.
    const size_t start = 64 + size_t(keyValueBytes) + 4;
    if (declared == 0) return true;  // no levels
    if (size_t(dataLen) < start) return false;
    const unsigned char* source = data + start;
    const size_t sourceLen = size_t(dataLen) - start;
    const bool gpu = Configuration::getInstance()->supportsATITC();
    size_t offset = 0, outTotal = 0;
    uint32_t levels = 0;
    for (int w = mWidth, h = mHeight; levels < declared; ++levels) {
        const size_t size = blockBytes * size_t((h + 3) / 4) * size_t((w + 3) / 4);
        // The offset is tested first because it may lie past the end: after a last level that ends
        // exactly with the data, it stands 4 bytes beyond, and sourceLen - offset would wrap.
        if (offset > sourceLen || size > sourceLen - offset) return false;
        offset += size + 4;
        outTotal += size_t(w) * size_t(h) * 4;
        if (w < 2 && h < 2) {
            ++levels;
            break;
        }
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    if (gpu) {
        // For the same reason the copy is cut to sourceLen: the step after the last level counts a
        // size field that need not be there.
        mData = CopyBytes(source, std::min(offset, sourceLen));
        mDataLen = ssize_t(std::min(offset, sourceLen));
    } else {
        mRenderFormat = PF::RGBA8888;
        mData = static_cast<unsigned char*>(std::calloc(outTotal ? outTotal : 1, 1));
        mDataLen = ssize_t(outTotal);
    }
    if (!mData) return false;
    offset = 0;
    size_t outOffset = 0;
    for (uint32_t level = 0, w = uint32_t(mWidth), h = uint32_t(mHeight); level < levels; ++level) {
        const size_t size = blockBytes * size_t((h + 3) / 4) * size_t((w + 3) / 4);
        if (gpu) {
            // The GPU copy still contains the size fields between the levels, so each address
            // skips them, and the levels are not adjacent as they are in the decoded buffer.
            mMipmaps[level] = {mData + offset, int(size)};
        } else {
            const size_t outLen = size_t(w) * size_t(h) * 4;
            atitcDecode(source + offset, size, mData + outOffset, w, h, kind);
            mMipmaps[level] = {mData + outOffset, int(outLen)};
            outOffset += outLen;
        }
        offset += size + 4;
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
    mNumberOfMipmaps = int(levels);
    return true;
}

// The last resort for data without a known signature, so the header checks in TgaLoadBuffer decide
// whether this is a TGA at all. The file type becomes TGA only once the picture has been accepted.
bool Image::initWithTGAData(const unsigned char* data, ssize_t dataLen) {
    TgaRecord tga;
    TgaLoadBuffer(data, size_t(dataLen), tga);
    bool ok = false;
    if (tga.status == 0) {
        // Accepts only the pairs of type and depth that have a render format. Others, such as an
        // 8-bit picture of type 2, may have been loaded all the same, so their pixels are freed
        // below.
        if ((tga.type == 2 || tga.type == 10) && tga.pixelDepth == 32) mRenderFormat = PF::RGBA8888, ok = true;
        else if ((tga.type == 2 || tga.type == 10) && tga.pixelDepth == 24) mRenderFormat = PF::RGB888, ok = true;
        else if ((tga.type == 2 || tga.type == 10) && tga.pixelDepth == 16) mRenderFormat = PF::RGB5A1, ok = true;
        else if (tga.type == 3 && tga.pixelDepth == 8) mRenderFormat = PF::I8, ok = true;
    }
    if (!ok) {
        std::free(tga.imageData);
        return false;
    }
    mWidth = tga.width;
    mHeight = tga.height;
    // The buffer passes from the record to the image, which frees it in reset().
    mData = tga.imageData;
    mDataLen = ssize_t(mWidth) * mHeight * tga.pixelDepth / 8;
    mFileType = Format::TGA;
    return true;
}

int Image::getBitPerPixel() const { return Texture2D::getBitsPerPixelForFormat(mRenderFormat); }

// Answers for the render format and not for the pixels: an RGBA8888 picture that is opaque
// throughout still gives true. An image without a format in the table gives false.
bool Image::hasAlpha() const {
    const auto& table = Texture2D::getPixelFormatInfoMap();
    const auto row = table.find(mRenderFormat);
    return row != table.end() && row->second.alpha;
}

// Describes the pixels as held now. A PVRTC or S3TC file that was decoded here for lack of GPU
// support is RGBA8888.
bool Image::isCompressed() const {
    const auto& table = Texture2D::getPixelFormatInfoMap();
    const auto row = table.find(mRenderFormat);
    return row != table.end() && row->second.compressed;
}

} // namespace palo2d
