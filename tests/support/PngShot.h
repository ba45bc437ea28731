#pragma once
// Writes what a test drew as a PNG file for a person to look at; the file holds the rows top row
// first. Tests that include it link libpng.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace TestSupport {

// Whether the window tests write their pictures (the screens' window fixture and the window's
// screenshot games): VUDUDA_TEST_PICTURES=0 leaves them out, as CI does (.ci/run);
// unset, or any other value, they are written.
inline bool WritesPictures() {
    const char* value = std::getenv("VUDUDA_TEST_PICTURES");
    return value == nullptr || std::string(value) != "0";
}

// Writes rows of 8-bit pixels (3 bytes each for RGB, 4 for RGBA) as a PNG file, top row first
// in the file; `bottomRowFirst` says the rows come as GL reads them. False when the file cannot be
// made or the encoder fails.
inline bool WritePixelRowsAsPng(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
                                bool bottomRowFirst) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The window tests save hundreds of these a run: the fastest compression, with no row
        // filter tried (the encoder would try all five on every row), keeps the same pixels in a
        // quarter of the time; the files of flat interface colours come out a quarter larger.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        const size_t stride = static_cast<size_t>(width) * channels;
        for (int row = 0; row < height; ++row) {
            const int y = bottomRowFirst ? height - 1 - row : row;
            png_write_row(png, const_cast<png_bytep>(pixels + static_cast<size_t>(y) * stride));
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

// What a GL test drew (RGBA rows, bottom row first, as GL reads them).
inline bool WriteGlPixelsAsPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    return WritePixelRowsAsPng(path, width, height, 4, rgba.data(), true);
}

// What a window showed (RGBA rows, bottom row first, as GL reads them): its colour alone. The
// framebuffer's alpha is what the blending left there, which the window never shows; kept, it
// makes a viewer lay the dimmed parts of a screen over its own background.
inline bool WriteWindowPixelsAsPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    const size_t count = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    if (count == 0 || rgba.size() < count * 4) return false;
    std::vector<uint8_t> rgb(count * 3);
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
    return WritePixelRowsAsPng(path, width, height, 3, rgb.data(), true);
}

} // namespace TestSupport
