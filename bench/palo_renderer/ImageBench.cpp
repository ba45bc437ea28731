// Image decoding and pixel-format conversion. A 1024 x 1024 RGBA PNG decoded through the image
// front door (detection, libpng with the engine's transforms, premultiplied alpha) beside
// libpng alone reading the same file into one buffer; and RGBA8888 to RGBA4444 through the
// texture's conversion beside a plain loop of the same formula.
#include "palo/renderer/PLImage.h"
#include "palo/renderer/PLTexture2D.h"
#include "support/ImageFileWriters.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Times two pairs of benchmarks, each setting an engine call against a bare version of the same
// job on the same input. LargePng builds the PNG on its first call and keeps it, so encoding stays
// outside both timed decoding loops, and Rgba fills the conversion source before timing starts.
// Within a pair the processed amount is computed alike, so the rates compare directly.
const std::vector<uint8_t>& LargePng() {
    static const std::vector<uint8_t> file = [] {
        std::vector<uint8_t> pixels(1024 * 1024 * 4);
        uint32_t x = 12345;
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Smooth gradients with a little noise: about as compressible as the game's art.
            x = x * 1103515245u + 12345u;
            // The column is i / 4 % 1024 and the row i / 4096. The sum can pass 255 and the cast
            // keeps it modulo 256: column 900 of row 1000 gives 225 + 125 = 350, stored as 94
            // before the noise.
            pixels[i] = static_cast<uint8_t>((i / 4 % 1024) / 4 + (i / 4096) / 8 + ((x >> 28) & 3));
        }
        return TestSupport::PngFile(1024, 1024, pixels);
    }();
    return file;
}

void DecodePngThroughImage(benchmark::State& state) {
    const std::vector<uint8_t>& file = LargePng();
    for (auto _ : state) {
        auto* image = new palo2d::Image;
        if (!image->initWithImageData(file.data(), static_cast<ssize_t>(file.size()))) state.SkipWithError("decode");
        benchmark::DoNotOptimize(image->getPixels());
        image->release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024 * 4);
}
BENCHMARK(DecodePngThroughImage)->Unit(benchmark::kMillisecond);

// A read position over bytes it does not own. offset must not pass size, or the unsigned
// subtraction in the read callback would wrap.
struct PngMemory {
    const uint8_t* data;
    size_t size, offset;
};

void DecodePngWithLibpngAlone(benchmark::State& state) {
    const std::vector<uint8_t>& file = LargePng();
    std::vector<uint8_t> pixels(1024 * 1024 * 4);
    std::vector<png_bytep> rows(1024);
    for (int y = 0; y < 1024; ++y) rows[static_cast<size_t>(y)] = &pixels[static_cast<size_t>(y) * 4096];
    for (auto _ : state) {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        PngMemory source{file.data(), file.size(), 0};
        // With no error callback given, libpng reports an error by jumping back here with a
        // non-zero value, so this must stand before the first read.
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng");
            png_destroy_read_struct(&png, &info, nullptr);
            break;
        }
        png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t length) {
            auto* from = static_cast<PngMemory*>(png_get_io_ptr(p));
            // png_error does not return, so a short source never reaches the copy.
            if (length > from->size - from->offset) png_error(p, "short");
            std::memcpy(out, from->data + from->offset, length);
            from->offset += length;
        });
        png_read_info(png, info);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024 * 4);
}
BENCHMARK(DecodePngWithLibpngAlone)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> Rgba(size_t pixels) {
    std::vector<uint8_t> out(pixels * 4);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i * 31);
    return out;
}

void ConvertRgba8888ToRgba4444(benchmark::State& state) {
    const std::vector<uint8_t> source = Rgba(1024 * 1024);
    using PF = palo2d::Texture2D::PixelFormat;
    for (auto _ : state) {
        unsigned char* out = nullptr;
        ssize_t outLen = 0;
        // The converted buffer comes back through out and is freed in each iteration, so its
        // allocation is timed; the plain loop allocates inside its loop to match.
        palo2d::Texture2D::convertDataToFormat(source.data(), static_cast<ssize_t>(source.size()), PF::RGBA8888,
                                               PF::RGBA4444, &out, &outLen);
        benchmark::DoNotOptimize(out);
        delete[] out;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024);
}
BENCHMARK(ConvertRgba8888ToRgba4444)->Unit(benchmark::kMillisecond);

void ConvertRgba8888ToRgba4444PlainLoop(benchmark::State& state) {
    const std::vector<uint8_t> source = Rgba(1024 * 1024);
    for (auto _ : state) {
        auto* out = new uint16_t[1024 * 1024];
        const uint8_t* in = source.data();
        for (size_t i = 0; i < 1024 * 1024; ++i, in += 4) {
            // Keeps the high four bits of each channel, red topmost. The first source pixel, 0x00
            // 0x1F 0x3E 0x5D, becomes 0x0135.
            out[i] = static_cast<uint16_t>((in[0] & 0xF0) << 8 | (in[1] & 0xF0) << 4 | (in[2] & 0xF0) | in[3] >> 4);
        }
        benchmark::DoNotOptimize(out);
        delete[] out;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024);
}
BENCHMARK(ConvertRgba8888ToRgba4444PlainLoop)->Unit(benchmark::kMillisecond);

} // namespace
