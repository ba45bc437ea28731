#pragma once
// Texture atlases: images packed into one power-of-two texture, and the description file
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
    // The texture's picture: its rows end with the lowest frame (below, the rows of the
    // texture it is placed in hold nothing and are left out of the file).
    Image mTexture;
    // The power-of-two height of the texture the description places the images in: the next
    // power of two from the picture's height, which the game's loader gives it back.
    uint32_t mTextureHeight = 0;
    std::vector<Placement> mPlacements;
};

// Tallest first, each image framed by a copy of its edge texels where its frame's bottom lands
// lowest on what is placed (short images fill the room beside taller ones), in the power-of-two
// width up to 4096 whose picture takes the fewest texels. Empty placements when an image is
// wider than 4096 or the picture taller.
PackedAtlas PackAtlas(const std::string& textureName, std::vector<Image> images);
std::string AtlasDescription(const PackedAtlas& atlas);

} // namespace AssetGen
