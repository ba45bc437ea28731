// The bounds an image file is held to before any decoder reads it: a PNG's chunks must each fit
// the bytes after them and reach the end chunk, and its header's size must be allowed.
#include "graphics/ImageFileBounds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Zazi::Graphics::ImageFileWithinBounds;
using Zazi::Graphics::PngChunksFit;

void Be32(std::vector<unsigned char>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// A chunk as a PNG stores it: its length, its type, its bytes and a CRC (not checked here).
void Chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& body, uint32_t claimed) {
    Be32(out, claimed);
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    Be32(out, 0);
}

std::vector<unsigned char> Png(uint32_t width, uint32_t height, bool withEnd, uint32_t dataClaims = 4) {
    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<unsigned char> header;
    Be32(header, width);
    Be32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(file, "IHDR", header, 13);
    Chunk(file, "IDAT", {1, 2, 3, 4}, dataClaims);
    if (withEnd) Chunk(file, "IEND", {}, 0);
    return file;
}

TEST(ImageFileBoundsTest, APngIsTakenOnlyWhenItsChunksFitAndReachTheEndAndItsSizeIsAllowed) {
    struct Row {
        const char* what;
        std::vector<unsigned char> file;
        bool chunksFit;
        bool within;
    };
    const Row rows[] = {
        {"a whole picture", Png(64, 32, true), true, true},
        {"chunks that run out before the end chunk", Png(64, 32, false), false, false},
        {"a chunk that claims more bytes than follow it", Png(64, 32, true, 1u << 30), false, false},
        {"a side past the longest allowed", Png(8193, 2, true), true, false},
        {"more pixels than allowed", Png(8192, 8192, true), true, false},
        {"no picture at all", Png(0, 32, true), true, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PngChunksFit(row.file.data(), row.file.size()), row.chunksFit) << row.what;
        EXPECT_EQ(ImageFileWithinBounds(row.file.data(), row.file.size(), "picture.png"), row.within) << row.what;
    }
    // Cut anywhere inside, the whole picture's end chunk is never reached.
    const std::vector<unsigned char> whole = Png(64, 32, true);
    for (size_t size = 0; size < whole.size(); ++size) EXPECT_FALSE(PngChunksFit(whole.data(), size)) << size << " bytes";
}

// A bitmap's and a targa's header sizes are held to the same bounds; bytes of no kind checked here
// (a compressed texture, a mesh's side file) are left to their own reader, and no bytes are refused.
TEST(ImageFileBoundsTest, BitmapsAndTargasAreHeldToTheirHeadersSizesAndOtherBytesToTheirReaders) {
    const auto bitmap = [](int32_t width, int32_t height, size_t size) {
        std::vector<unsigned char> file(size, 0);
        file[0] = 'B';
        file[1] = 'M';
        for (int i = 0; i < 4 && 18 + i < static_cast<int>(size); ++i) file[18 + i] = static_cast<unsigned char>(uint32_t(width) >> (8 * i));
        for (int i = 0; i < 4 && 22 + i < static_cast<int>(size); ++i) file[22 + i] = static_cast<unsigned char>(uint32_t(height) >> (8 * i));
        return file;
    };
    const auto targa = [](uint16_t width, uint16_t height, size_t size) {
        std::vector<unsigned char> file(size, 0);
        for (int i = 0; i < 2 && 12 + i < static_cast<int>(size); ++i) file[12 + i] = static_cast<unsigned char>(width >> (8 * i));
        for (int i = 0; i < 2 && 14 + i < static_cast<int>(size); ++i) file[14 + i] = static_cast<unsigned char>(height >> (8 * i));
        return file;
    };
    struct Row {
        const char* what;
        std::vector<unsigned char> file;
        const char* name;
        bool within;
    };
    const Row rows[] = {
        {"a bitmap drawn top down", bitmap(64, -32, 54), "picture.bmp", true},
        {"a bitmap too wide", bitmap(9000, 32, 54), "picture.bmp", false},
        {"a bitmap cut inside its header", bitmap(64, 32, 25), "picture.bmp", false},
        {"a targa", targa(64, 32, 18), "picture.tga", true},
        {"a targa of no height", targa(64, 0, 18), "picture.tga", false},
        {"a targa cut inside its header", targa(64, 32, 17), "picture.tga", false},
        {"bytes of another kind", {'P', 'V', 'R', 3, 1, 2}, "picture.pvr", true},
    };
    for (const Row& row : rows) EXPECT_EQ(ImageFileWithinBounds(row.file.data(), row.file.size(), row.name), row.within) << row.what;
    EXPECT_FALSE(ImageFileWithinBounds(nullptr, 0, "picture.png"));
}

} // namespace
