/*
 * Judges an image file from its raw bytes before it is decoded. ImageFileWithinBounds recognises
 * the format by signature, or by extension for TGA, reads width and height from the header and
 * passes them to ImageSizeAllowed. PNG chunks are walked first, and JPEG markers are walked until
 * a frame header turns up. Each read is preceded by a length check, so a truncated file is refused
 * rather than read past its end.
 */
#include "graphics/ImageFileBounds.h"

#include <cstring>
#include <strings.h>

namespace Zazi::Graphics {

namespace {

uint32_t ImageBoundsBe32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t ImageBoundsBe16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t ImageBoundsLe16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
// Signed, since a BMP height may be negative, and widened to 64 bits so that even -2147483648 can
// be negated without overflow.
int64_t ImageBoundsLe32s(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool HasFileExtension(const char* fileName, const char* extension) {
    if (!fileName) return false;
    const size_t length = std::strlen(fileName), tail = std::strlen(extension);
    // The length test comes first, so the subtraction cannot point before the name's start.
    return length >= tail && strcasecmp(fileName + length - tail, extension) == 0;
}

// The frame header of a JPEG gives its size; markers before it are skipped by their lengths.
bool JpegSizeAllowed(const unsigned char* data, size_t size) {
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return false;
        const unsigned marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        // These markers stand alone with no length field, so only their two bytes are skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const uint32_t length = ImageBoundsBe16(data + at + 2);
        // The length counts its own two bytes, so a smaller one is malformed.
        if (length < 2) return false;
        // C4, C8 and CC lie within the frame range but are not frame headers.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > size) return false;
            // After marker, length and a precision byte come height, then width, so the two are
            // read in reverse order.
            return ImageSizeAllowed(ImageBoundsBe16(data + at + 7), ImageBoundsBe16(data + at + 5));
        }
        if (marker == 0xDA) return false;  // scan data before any frame header
        at += 2 + size_t(length);
    }
    return false;
}

} // namespace

bool ImageSizeAllowed(int64_t width, int64_t height) {
    // The sides are tested first, which keeps the product small. 8192 by 2048 is exactly 16777216
    // pixels and passes; 8192 by 8192 fails.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide && width * height <= kMaxImagePixels;
}

bool PngChunksFit(const unsigned char* data, size_t size) {
    if (!data || size < 8) return false;
    size_t offset = 8;
    // A chunk takes 12 bytes besides its data: length, type and checksum. The check below keeps
    // offset from passing size, so this unsigned subtraction cannot wrap.
    while (size - offset >= 12) {
        const uint32_t length = ImageBoundsBe32(data + offset);
        if (length > size - offset - 12) return false;
        if (std::memcmp(data + offset + 4, "IEND", 4) == 0) return true;
        offset += 12 + size_t(length);
    }
    return false;
}

bool ImageFileWithinBounds(const unsigned char* data, size_t size, const char* fileName) {
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data) return false;
    if (size > size_t(kMaxImageFileBytes)) return false;
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) {
        // The chunk walk alone would accept a 20-byte file holding just an end chunk, so the
        // header's presence is checked separately.
        if (!PngChunksFit(data, size) || size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
        return ImageSizeAllowed(ImageBoundsBe32(data + 16), ImageBoundsBe32(data + 20));
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return JpegSizeAllowed(data, size);
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        if (size < 26) return false;
        const int64_t height = ImageBoundsLe32s(data + 22);
        return ImageSizeAllowed(ImageBoundsLe32s(data + 18), height < 0 ? -height : height);
    }
    // Tried after the signatures, so a PNG named .tga is still judged as a PNG.
    if (HasFileExtension(fileName, ".tga")) {
        if (size < 18) return false;
        return ImageSizeAllowed(ImageBoundsLe16(data + 12), ImageBoundsLe16(data + 14));
    }
    return true;
}

} // namespace Zazi::Graphics
