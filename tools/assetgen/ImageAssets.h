#pragma once
// Images drawn by code and their file forms: uncompressed 32-bit TGA and PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace AssetGen {

struct Image {
    std::string mName;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    // ARGB words, rows from the top.
    std::vector<uint32_t> mPixels;

    uint32_t& At(uint32_t x, uint32_t y) { return mPixels[static_cast<size_t>(y) * mWidth + x]; }
};

Image MakeImage(const std::string& name, uint32_t width, uint32_t height, uint32_t argb);
// A tile: a flat face inside a lighter rim and a darker shadow edge.
Image DrawTile(const std::string& name, uint32_t size, uint32_t argb);
// A glow strip: colour fading out from its top (the inner edge) to transparent at the bottom.
Image DrawGlow(const std::string& name, uint32_t width, uint32_t height, uint32_t argb);

std::string WriteTga(const Image& image);
// Empty when the encoder fails.
std::string WritePng(const Image& image);

} // namespace AssetGen
