#include "AtlasPacker.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace AssetGen {

namespace {

constexpr uint32_t kLargestTexture = 4096;
constexpr size_t kNameField = 64;

bool Shelve(const std::vector<Image>& images, uint32_t width, uint32_t height, std::vector<Placement>& out) {
    out.clear();
    uint32_t x = 0, y = 0, shelf = 0;
    for (const Image& image : images) {
        if (image.mWidth > width) return false;
        if (x + image.mWidth > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + image.mHeight > height) return false;
        out.push_back({image.mName, x, y, image.mWidth, image.mHeight});
        x += image.mWidth;
        shelf = std::max(shelf, image.mHeight);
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
            atlas.mTexture = MakeImage(textureName, width, height, 0);
            for (size_t i = 0; i < images.size(); ++i) {
                const Placement& p = atlas.mPlacements[i];
                for (uint32_t row = 0; row < p.mHeight; ++row) {
                    std::memcpy(&atlas.mTexture.At(p.mX, p.mY + row), &images[i].mPixels[static_cast<size_t>(row) * p.mWidth],
                                p.mWidth * sizeof(uint32_t));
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
        PutInt(out, atlas.mTexture.mHeight);
        const float u = static_cast<float>(p.mX) / static_cast<float>(atlas.mTexture.mWidth);
        const float v = static_cast<float>(p.mY) / static_cast<float>(atlas.mTexture.mHeight);
        uint32_t bits;
        std::memcpy(&bits, &u, 4);
        PutInt(out, bits);
        std::memcpy(&bits, &v, 4);
        PutInt(out, bits);
    }
    return out;
}

} // namespace AssetGen
