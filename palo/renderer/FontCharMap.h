#pragma once
// Character-map fonts: one image cut into a grid of equal cells, one character per cell, in
// consecutive codes from a first character, left to right and top to bottom.
#include "palo/renderer/Font.h"

namespace palo2d {

class Texture2D;

class FontCharMap : public Font {
public:
    // From a property list ("textureFilename" beside the list, "itemWidth", "itemHeight",
    // "firstChar"); the image name must stay inside the list's folder. Autoreleased, or null.
    static FontCharMap* create(const kelvstl::string& plistFile);
    // From an image loaded through the texture cache. Null for cells without area.
    static FontCharMap* create(const kelvstl::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    FontAtlas* createFontAtlas() override;
    // Character maps have no kerning: always null.
    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const kelvstl::string16& text,
                                                            int& outNumLetters) const override;

private:
    FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
        : mTexture(texture), mMapStartChar(startCharMap), mItemWidth(itemWidth), mItemHeight(itemHeight) {}

    Texture2D* mTexture;  // not retained: the texture cache and then the atlas keep it
    int mMapStartChar;
    int mItemWidth;
    int mItemHeight;
};

} // namespace palo2d
