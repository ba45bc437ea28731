/*
 * Reads the rest of a stream into memory, has libpng's simplified API decode it to RGBA bytes, and
 * copies the rows into the top-left corner of a square ARGB page.
 */
#include "text/fonts/PageImage.h"

#include <png.h>

#include <cstring>

#include "data/io/IStream.h"

namespace Zazi::Text {

namespace {
// Far above any page a font ships (a 4096-pixel page is 64 MiB of pixels, far less as PNG).
constexpr uint32_t kMaxFileBytes = 64u << 20;
}  // namespace

bool DecodePageImage(IO::IStream* stream, uint32_t size, std::vector<uint8_t>& pixels) {
    if (!stream || size == 0)
        return false;
    const uint32_t remaining = stream->GetRemaining();
    if (remaining == IO::StreamErrorValue || remaining < 8 || remaining > kMaxFileBytes)
        return false;
    std::vector<uint8_t> file(remaining);
    if (stream->Read(file.data(), remaining) != remaining)
        return false;

    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng checks this field and refuses the image when it does not match.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return false;
    if (image.width == 0 || image.height == 0 || image.width > size || image.height > size) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(size_t(image.width) * image.height * 4);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The output is first touched here, so a failed decode leaves the caller's vector as it was.
    pixels.assign(size_t(size) * size * 4, 0);
    for (uint32_t y = 0; y < image.height; ++y) {
        // The strides differ: with an image 100 wide on a 256 page, row 2 starts at byte 800 of
        // the source and 2048 of the page.
        const uint8_t* src = rgba.data() + size_t(y) * image.width * 4;
        uint8_t* dst = pixels.data() + size_t(y) * size * 4;
        for (uint32_t x = 0; x < image.width; ++x, src += 4, dst += 4) {
            // R 11, G 22, B 33, A FF (hex) make the word FF112233, stored in native byte order.
            const uint32_t argb = (uint32_t(src[3]) << 24) | (uint32_t(src[0]) << 16) |
                                  (uint32_t(src[1]) << 8) | src[2];
            std::memcpy(dst, &argb, 4);
        }
    }
    return true;
}

}  // namespace Zazi::Text
