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

struct Segment {
    uint32_t mX;
    uint32_t mWidth;
    uint32_t mTop;  // the first free row above this stretch of columns
};

// Tallest first, each image's frame goes where its bottom row is lowest (then leftmost) on the
// skyline of what is placed, so that short images fill the room beside and below taller ones,
// where shelves left it empty. The solid block stands at the top left. False when an image is
// wider than the texture. rows: the picture's height, down to the last frame's row.
bool PlaceOnSkyline(const std::vector<Image>& images, uint32_t width, std::vector<Placement>& out, uint32_t& rows) {
    out.clear();
    if (width <= kSolidBlock) return false;
    std::vector<Segment> skyline{{0, kSolidBlock, kSolidBlock}, {kSolidBlock, width - kSolidBlock, 0}};
    rows = kSolidBlock;
    for (const Image& image : images) {
        const uint32_t cellWidth = image.mWidth + 2 * kGutter;
        const uint32_t cellHeight = image.mHeight + 2 * kGutter;
        if (cellWidth > width) return false;
        size_t best = skyline.size();
        uint32_t bestTop = 0, bestBottom = 0;
        for (size_t i = 0; i < skyline.size() && skyline[i].mX + cellWidth <= width; ++i) {
            uint32_t top = 0;
            for (size_t j = i; j < skyline.size() && skyline[j].mX < skyline[i].mX + cellWidth; ++j)
                top = std::max(top, skyline[j].mTop);
            if (best == skyline.size() || top + cellHeight < bestBottom) {
                best = i;
                bestTop = top;
                bestBottom = top + cellHeight;
            }
        }
        const uint32_t x = skyline[best].mX;
        out.push_back({image.mName, x + kGutter, bestTop + kGutter, image.mWidth, image.mHeight});
        rows = std::max(rows, bestBottom);
        // The frame's columns take its bottom as their new top; the stretches it covers in part
        // keep the rest.
        std::vector<Segment> next;
        for (const Segment& s : skyline) {
            if (s.mX + s.mWidth <= x || s.mX >= x + cellWidth) {
                next.push_back(s);
                continue;
            }
            if (s.mX < x) next.push_back({s.mX, x - s.mX, s.mTop});
            if (s.mX + s.mWidth > x + cellWidth) next.push_back({x + cellWidth, s.mX + s.mWidth - x - cellWidth, s.mTop});
        }
        next.push_back({x, cellWidth, bestBottom});
        std::sort(next.begin(), next.end(), [](const Segment& a, const Segment& b) { return a.mX < b.mX; });
        skyline.clear();
        for (const Segment& s : next) {
            if (!skyline.empty() && skyline.back().mTop == s.mTop) skyline.back().mWidth += s.mWidth;
            else skyline.push_back(s);
        }
    }
    return true;
}

uint32_t NextPowerOfTwo(uint32_t value) {
    uint32_t power = 1;
    while (power < value) power *= 2;
    return power;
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
    // The width of a power of two whose picture takes the fewest texels: the driver stores the
    // picture's rows, and the description places them in the next power-of-two height.
    uint32_t bestWidth = 0, bestRows = 0;
    std::vector<Placement> placements;
    for (uint32_t width = 16; width <= kLargestTexture; width *= 2) {
        uint32_t rows = 0;
        if (!PlaceOnSkyline(images, width, placements, rows) || NextPowerOfTwo(rows) > kLargestTexture) continue;
        if (bestWidth != 0 && uint64_t{width} * rows >= uint64_t{bestWidth} * bestRows) continue;
        bestWidth = width;
        bestRows = rows;
        atlas.mPlacements = placements;
    }
    if (bestWidth == 0) {
        atlas.mPlacements.clear();
        return atlas;
    }
    atlas.mTextureHeight = NextPowerOfTwo(bestRows);
    atlas.mTexture = MakeImage(textureName, bestWidth, bestRows, 0);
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
