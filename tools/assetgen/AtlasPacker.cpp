#include "AtlasPacker.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace AssetGen {

namespace {

constexpr uint32_t kLargestTexture = 4096;
constexpr size_t kNameField = 64;

// Every image is packed inside a frame of this many texels that repeats its edge texels: a
// filtered sample at the image's edge then blends the image with itself, not with its neighbour
// in the atlas (a neighbour's colour would show as a hairline along the quad's edge).
constexpr uint32_t kGutter = 2;

// Every page keeps an opaque white block of this many texels at its corner, with no picture in
// it: the board draws a quad without a picture (a shade, a black backdrop) from it, so that the
// quad shows its colour alone (the board's MeshManager::kSolidBlockTexels).
constexpr uint32_t kSolidBlock = 4;

bool Shelve(const std::vector<Image>& images, uint32_t width, uint32_t height, std::vector<Placement>& out) {
    out.clear();
    uint32_t x = kSolidBlock, y = 0, shelf = kSolidBlock;
    for (const Image& image : images) {
        const uint32_t cellWidth = image.mWidth + 2 * kGutter;
        const uint32_t cellHeight = image.mHeight + 2 * kGutter;
        if (cellWidth > width) return false;
        if (x + cellWidth > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + cellHeight > height) return false;
        out.push_back({image.mName, x + kGutter, y + kGutter, image.mWidth, image.mHeight});
        x += cellWidth;
        shelf = std::max(shelf, cellHeight);
    }
    return true;
}

void PutInt(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutName(std::string& out, const std::string& name, bool lower) {
    std::string field = name.substr(0, kNameField);
    if (lower) {
        for (char& c : field) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    field.resize(kNameField, '\0');
    out += field;
}

} // namespace

PackedAtlas PackAtlas(const std::string& textureName, std::vector<Image> images) {
    std::stable_sort(images.begin(), images.end(),
                     [](const Image& a, const Image& b) { return a.mHeight > b.mHeight; });
    PackedAtlas atlas;
    for (uint32_t height = 16; height <= kLargestTexture; height *= 2) {
        for (uint32_t width = height; width <= std::min(kLargestTexture, height * 2); width *= 2) {
            if (!Shelve(images, width, height, atlas.mPlacements)) continue;
            // The picture ends with the last shelf's frames, and is taller than half the texture,
            // so that the next power of two from its height is the texture's again.
            uint32_t rows = std::max(kSolidBlock, height / 2 + 1);
            for (const Placement& p : atlas.mPlacements) rows = std::max(rows, p.mY + p.mHeight + kGutter);
            atlas.mTextureHeight = height;
            atlas.mTexture = MakeImage(textureName, width, rows, 0);
            for (uint32_t row = 0; row < kSolidBlock; ++row)
                for (uint32_t column = 0; column < kSolidBlock; ++column) atlas.mTexture.At(column, row) = 0xFFFFFFFFu;
            for (size_t i = 0; i < images.size(); ++i) {
                const Placement& p = atlas.mPlacements[i];
                if (p.mWidth == 0 || p.mHeight == 0) continue;
                const int64_t last = static_cast<int64_t>(kGutter);
                for (int64_t row = -last; row < static_cast<int64_t>(p.mHeight) + last; ++row) {
                    const uint32_t from = static_cast<uint32_t>(std::clamp<int64_t>(row, 0, p.mHeight - 1));
                    for (int64_t column = -last; column < static_cast<int64_t>(p.mWidth) + last; ++column) {
                        const uint32_t source = static_cast<uint32_t>(std::clamp<int64_t>(column, 0, p.mWidth - 1));
                        atlas.mTexture.At(static_cast<uint32_t>(p.mX + column), static_cast<uint32_t>(p.mY + row)) =
                            images[i].mPixels[static_cast<size_t>(from) * p.mWidth + source];
                    }
                }
            }
            return atlas;
        }
    }
    atlas.mPlacements.clear();
    return atlas;
}

std::string AtlasDescription(const PackedAtlas& atlas) {
    std::string out;
    PutInt(out, static_cast<uint32_t>(atlas.mPlacements.size()));
    for (const Placement& p : atlas.mPlacements) {
        PutName(out, p.mName, true);
        PutName(out, atlas.mTexture.mName, false);
        PutInt(out, p.mWidth);
        PutInt(out, p.mHeight);
        PutInt(out, atlas.mTexture.mWidth);
        PutInt(out, atlas.mTextureHeight);
        const float u = static_cast<float>(p.mX) / static_cast<float>(atlas.mTexture.mWidth);
        const float v = static_cast<float>(p.mY) / static_cast<float>(atlas.mTextureHeight);
        uint32_t bits;
        std::memcpy(&bits, &u, 4);
        PutInt(out, bits);
        std::memcpy(&bits, &v, 4);
        PutInt(out, bits);
    }
    return out;
}

} // namespace AssetGen
