#pragma once
// Sprite sheets: pictures trimmed of their transparent border, packed into one texture (some
// stored turned a quarter clockwise, as sheet readers expect), and the property list that names
// each picture's rectangle, trim offset and untrimmed size in one of the four sheet layouts
// (0 to 3; layout 3 adds aliases and triangle meshes).
#include "ImageAssets.h"

#include <string>
#include <vector>

namespace AssetGen {

struct SheetPicture {
    Image mImage;  // mName is the frame's name
    bool mRotate = false;
    std::vector<std::string> mAliases;  // layout 3 only
    bool mPolygon = false;  // layout 3 only: the trimmed box as two triangles
};

struct SheetOptions {
    int mFormat = 2;
    bool mTrim = true;
    // The widest the texture may be, rounded up to a power of two; the texture itself is cut to
    // the pictures it holds.
    uint32_t mTextureWidth = 256;
    uint32_t mPadding = 1;
    std::string mTextureFileName;  // written into the metadata when not empty
    std::string mPixelFormat;      // written into the metadata when not empty
};

struct SheetFrame {
    std::string mName;
    uint32_t mX = 0, mY = 0;            // top-left corner in the texture
    uint32_t mWidth = 0, mHeight = 0;   // the trimmed picture, before any turn
    bool mRotated = false;
    uint32_t mTrimX = 0, mTrimY = 0;    // trimmed box within the untrimmed picture, from its top-left
    uint32_t mSourceWidth = 0, mSourceHeight = 0;
    double mOffsetX = 0, mOffsetY = 0;  // trimmed centre from the untrimmed centre, y up
    std::vector<std::string> mAliases;
    bool mPolygon = false;
};

struct SpriteSheet {
    Image mTexture;
    std::vector<SheetFrame> mFrames;
};

// Empty frames when the pictures do not fit into a texture of the width and at most 4096 high.
// The texture is as wide and as high as the pictures placed, each side rounded up to four.
SpriteSheet BuildSpriteSheet(const std::string& textureName, const std::vector<SheetPicture>& pictures,
                             const SheetOptions& options);
// The XML property list of the sheet in the options' layout.
std::string SpriteSheetPlist(const SpriteSheet& sheet, const SheetOptions& options);

} // namespace AssetGen
