#pragma once
// Writers of small image files for the UI engine's image tests and the fuzz seeds: PNG and
// JPEG through Debian's libpng and libjpeg, and TGA, PVR (versions 2 and 3), PKM, DDS and KTX
// laid out by hand. Whoever includes this links libpng and libjpeg.
// jpeglib.h needs FILE declared before it.
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace TestSupport {

using ImageBytes = std::vector<uint8_t>;

inline void PutLe32(ImageBytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
inline void PutBe16(ImageBytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}
inline void PutBe32(ImageBytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

struct PngOptions {
    int colorType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    std::vector<png_color> palette;  // for PNG_COLOR_TYPE_PALETTE
    bool greyTransparent = false;    // a tRNS chunk naming grey value 0 transparent
    bool interlaced = false;
};

// Rows top first, packed as the colour type and bit depth say.
inline ImageBytes PngFile(int width, int height, const std::vector<uint8_t>& pixels, const PngOptions& options = {}) {
    ImageBytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* target = static_cast<ImageBytes*>(png_get_io_ptr(p));
            target->insert(target->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), options.bitDepth,
                 options.colorType, options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!options.palette.empty()) {
        png_set_PLTE(png, info, options.palette.data(), static_cast<int>(options.palette.size()));
    }
    if (options.greyTransparent) {
        png_color_16 transparent{};
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    }
    png_write_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = const_cast<png_bytep>(&pixels[rowBytes * y]);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// components 1 (grey) or 3 (RGB), rows top first.
inline ImageBytes JpegFile(int width, int height, int components, const std::vector<uint8_t>& pixels,
                           int quality = 95) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[static_cast<size_t>(info.next_scanline) * width * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    ImageBytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// The fields a TGA file may hold between its header and its pixels, and the alpha bits its
// descriptor counts.
struct TgaExtras {
    ImageBytes idField;
    int colourMapEntries = 0;  // a colour map of this many entries (of colourMapBits) when above 0
    int colourMapBits = 24;
    int alphaBits = 0;
};

// An 18-byte TGA header, the extras' ID field and colour map, and the given payload (pixels as
// stored: BGR(A) order, or packets).
inline ImageBytes TgaFile(int type, int depth, int width, int height, bool topFirst, const ImageBytes& payload,
                          const TgaExtras& extras = {}) {
    ImageBytes out(18, 0);
    out[0] = static_cast<uint8_t>(extras.idField.size());
    out[2] = static_cast<uint8_t>(type);
    if (extras.colourMapEntries > 0) {
        out[1] = 1;
        out[5] = static_cast<uint8_t>(extras.colourMapEntries), out[6] = static_cast<uint8_t>(extras.colourMapEntries >> 8);
        out[7] = static_cast<uint8_t>(extras.colourMapBits);
    }
    out[12] = static_cast<uint8_t>(width), out[13] = static_cast<uint8_t>(width >> 8);
    out[14] = static_cast<uint8_t>(height), out[15] = static_cast<uint8_t>(height >> 8);
    out[16] = static_cast<uint8_t>(depth);
    out[17] = static_cast<uint8_t>((topFirst ? 0x20 : 0) | (extras.alphaBits & 15));
    out.insert(out.end(), extras.idField.begin(), extras.idField.end());
    // Map entries of a colour no pixel has, so that a picture read from the map shows.
    out.insert(out.end(), static_cast<size_t>(extras.colourMapEntries) * ((extras.colourMapBits + 7) / 8), 0xAB);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A PVR version 2 file: 52-byte header (data length as given, or the payload's) and payload.
inline ImageBytes PvrV2File(uint32_t formatByte, uint32_t width, uint32_t height, const ImageBytes& payload,
                            int64_t dataLength = -1) {
    ImageBytes out;
    PutLe32(out, 52);
    PutLe32(out, height);
    PutLe32(out, width);
    PutLe32(out, 0);  // mipmap count: version 2 walks the payload
    PutLe32(out, formatByte);
    PutLe32(out, dataLength < 0 ? static_cast<uint32_t>(payload.size()) : static_cast<uint32_t>(dataLength));
    for (int i = 0; i < 5; ++i) PutLe32(out, 0);  // bpp, masks
    out.insert(out.end(), {'P', 'V', 'R', '!'});
    PutLe32(out, 1);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline uint64_t PvrV3Letters(const char* letters, uint32_t bits) {
    uint64_t value = 0;
    for (int i = 0; i < 4 && letters[i]; ++i) value |= uint64_t(uint8_t(letters[i])) << (8 * i);
    return value | uint64_t(bits) << 32;
}

inline ImageBytes PvrV3File(uint64_t pixelFormat, uint32_t width, uint32_t height, uint32_t mipmaps,
                            const ImageBytes& payload, uint32_t flags = 0, const ImageBytes& metadata = {}) {
    ImageBytes out;
    PutLe32(out, 0x03525650);
    PutLe32(out, flags);
    PutLe32(out, static_cast<uint32_t>(pixelFormat));
    PutLe32(out, static_cast<uint32_t>(pixelFormat >> 32));
    PutLe32(out, 0);  // colour space
    PutLe32(out, 0);  // channel type
    PutLe32(out, height);
    PutLe32(out, width);
    PutLe32(out, 1);  // depth
    PutLe32(out, 1);  // surfaces
    PutLe32(out, 1);  // faces
    PutLe32(out, mipmaps);
    PutLe32(out, static_cast<uint32_t>(metadata.size()));
    out.insert(out.end(), metadata.begin(), metadata.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline ImageBytes PkmFile(uint16_t width, uint16_t height, const ImageBytes& blocks, int paddedExtra = -1,
                          uint16_t format = 0) {
    ImageBytes out = {'P', 'K', 'M', ' ', '1', '0'};
    PutBe16(out, format);
    const uint16_t paddedWidth = paddedExtra < 0 ? static_cast<uint16_t>((width + 3) & ~3) : uint16_t(width + paddedExtra);
    const uint16_t paddedHeight = paddedExtra < 0 ? static_cast<uint16_t>((height + 3) & ~3) : uint16_t(height + paddedExtra);
    PutBe16(out, paddedWidth);
    PutBe16(out, paddedHeight);
    PutBe16(out, width);
    PutBe16(out, height);
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

inline ImageBytes DdsFile(const char* fourCC, uint32_t width, uint32_t height, uint32_t mipmaps,
                          const ImageBytes& payload) {
    ImageBytes out(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    auto put = [&out](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(4, 124);
    put(12, height);
    put(16, width);
    put(28, mipmaps);
    std::memcpy(out.data() + 84, fourCC, 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A KTX file whose levels are each led by their four-byte size.
inline ImageBytes KtxFile(uint32_t internalFormat, uint32_t width, uint32_t height,
                          const std::vector<ImageBytes>& levels, uint32_t declaredLevels, const ImageBytes& keyValues = {}) {
    ImageBytes out = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    PutLe32(out, 0x04030201);
    PutLe32(out, 0);  // type
    PutLe32(out, 1);  // type size
    PutLe32(out, 0);  // format
    PutLe32(out, internalFormat);
    PutLe32(out, 0);  // base internal format
    PutLe32(out, width);
    PutLe32(out, height);
    PutLe32(out, 0);  // depth
    PutLe32(out, 0);  // array elements
    PutLe32(out, 1);  // faces
    PutLe32(out, declaredLevels);
    PutLe32(out, static_cast<uint32_t>(keyValues.size()));
    out.insert(out.end(), keyValues.begin(), keyValues.end());
    for (const ImageBytes& level : levels) {
        PutLe32(out, static_cast<uint32_t>(level.size()));
        out.insert(out.end(), level.begin(), level.end());
    }
    return out;
}

} // namespace TestSupport
