#pragma once
// Texture atlases: images shelf-packed into one power-of-two texture, and the description file
// the game reads to find them (a 32-bit count, then per image its name, lower-case as the
// engine's lookups make it, the texture file, image and texture sizes and the image's start in
// the texture as fractions; little-endian).
#include "ImageAssets.h"

#include <string>
#include <vector>

namespace AssetGen {

struct Placement {
    std::string mName;
    uint32_t mX = 0;
    uint32_t mY = 0;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
};

struct PackedAtlas {
    // The texture's picture: its rows end where the last shelf does (below, the rows of the
    // texture it is placed in hold nothing and are left out of the file).
    Image mTexture;
    // The power-of-two height of the texture the description places the images in: the next
    // power of two from the picture's height, which the game's loader gives it back.
    uint32_t mTextureHeight = 0;
    std::vector<Placement> mPlacements;
};

// Tallest first, left to right along shelves, each image framed by a copy of its edge texels;
// the texture grows (width then height, powers of
// two, up to 4096) until everything fits. Empty placements when it cannot.
PackedAtlas PackAtlas(const std::string& textureName, std::vector<Image> images);
std::string AtlasDescription(const PackedAtlas& atlas);

} // namespace AssetGen
