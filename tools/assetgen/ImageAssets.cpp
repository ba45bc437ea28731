/*
 * Builds pictures in memory as ARGB words and encodes them as TGA or PNG bytes. The drawing
 * functions start from MakeImage, which sizes the pixel vector to width times height, and then
 * overwrite pixels through At, which relies on that size. Both encoders take a finished image and
 * return the file's bytes in a string, leaving the writing to disk to their caller. Each reorders
 * the channels for its own format, so a change to the ARGB layout has to reach both.
 */
#include "ImageAssets.h"

#include <png.h>

#include <algorithm>

namespace AssetGen {

namespace {

// Alpha is kept and only the colour is scaled. The clamp stops a bright channel from spilling into
// its neighbour: 0xFF times 1.4 is 357 and is held at 255.
uint32_t Shade(uint32_t argb, float factor) {
    auto channel = [&](int shift) {
        const float value = static_cast<float>((argb >> shift) & 0xFF) * factor;
        return static_cast<uint32_t>(std::clamp(value, 0.0f, 255.0f)) << shift;
    };
    return (argb & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// Low byte first, as TGA stores its numbers; bits above the sixteenth are dropped.
void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

} // namespace

Image MakeImage(const std::string& name, uint32_t width, uint32_t height, uint32_t argb) {
    Image image;
    image.mName = name;
    image.mWidth = width;
    image.mHeight = height;
    image.mPixels.assign(static_cast<size_t>(width) * height, argb);
    return image;
}

Image DrawTile(const std::string& name, uint32_t size, uint32_t argb) {
    Image image = MakeImage(name, size, size, argb);
    // A tenth of the side, but at least one pixel: size 64 gives 6, size 5 gives 1.
    const uint32_t rim = std::max(1u, size / 10);
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            // The light rim is tested first, so it wins the upper right and lower left corners
            // where both edges meet.
            if (x < rim || y < rim) image.At(x, y) = Shade(argb, 1.4f);
            else if (x >= size - rim || y >= size - rim) image.At(x, y) = Shade(argb, 0.6f);
        }
    }
    return image;
}

Image DrawGlow(const std::string& name, uint32_t width, uint32_t height, uint32_t argb) {
    Image image = MakeImage(name, width, height, 0);
    const uint32_t alpha = argb >> 24;
    for (uint32_t y = 0; y < height; ++y) {
        // With height 5 and alpha 200 the rows get 200, 150, 100, 50 and 0. A single row keeps the
        // full alpha, which avoids dividing by zero.
        const uint32_t a = height > 1 ? alpha * (height - 1 - y) / (height - 1) : alpha;
        for (uint32_t x = 0; x < width; ++x) image.At(x, y) = (a << 24) | (argb & 0xFFFFFFu);
    }
    return image;
}

std::string WriteTga(const Image& image) {
    std::string out;
    out += '\0';      // no image id
    out += '\0';      // no colour map
    out += '\x02';    // uncompressed true colour
    // The colour map's description, all zero since there is no map; the two zeros after it are the
    // picture's origin.
    out.append(5, '\0');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, image.mWidth);
    Put16(out, image.mHeight);
    out += '\x20';    // 32 bits per pixel
    out += '\x28';    // 8 alpha bits, rows from the top
    for (uint32_t pixel : image.mPixels) {
        out += static_cast<char>(pixel & 0xFF);
        out += static_cast<char>((pixel >> 8) & 0xFF);
        out += static_cast<char>((pixel >> 16) & 0xFF);
        out += static_cast<char>((pixel >> 24) & 0xFF);
    }
    return out;
}

namespace {

// libpng reports errors by a long jump: the jump target lives in a function of its own whose
// locals are all set before it, so nothing the jump skips can be left half-written.
bool EncodePng(png_structp png, png_infop info, const Image& image, png_bytep* rows, std::string* out) {
    // The jump target has to be set before the calls below, as any of them may report an error by
    // jumping here.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(
        png, out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, image.mWidth, image.mHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::string WritePng(const Image& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> rows(static_cast<size_t>(image.mWidth) * image.mHeight * 4);
    // Through pointers: the containers' checked accessors stay out of line under the sanitizers,
    // two calls a byte of every picture written.
    const size_t count = std::min(image.mPixels.size(), rows.size() / 4);
    const uint32_t* pixels = image.mPixels.data();
    uint8_t* row = rows.data();
    for (size_t i = 0; i < count; ++i, row += 4) {
        const uint32_t p = pixels[i];
        // From an ARGB word to the R, G, B, A bytes PNG wants: 0x80FF4020 becomes FF 40 20 80.
        row[0] = static_cast<uint8_t>(p >> 16);
        row[1] = static_cast<uint8_t>(p >> 8);
        row[2] = static_cast<uint8_t>(p);
        row[3] = static_cast<uint8_t>(p >> 24);
    }
    std::vector<png_bytep> pointers(image.mHeight);
    for (uint32_t y = 0; y < image.mHeight; ++y) pointers[y] = rows.data() + static_cast<size_t>(y) * image.mWidth * 4;
    std::string out;
    // A failed info struct skips the encoder but still reaches the cleanup below.
    const bool encoded = info && EncodePng(png, info, image, pointers.data(), &out);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // A failure midway can leave some bytes in out, so they are dropped and not returned as a
    // file.
    return encoded ? out : std::string();
}

} // namespace AssetGen
