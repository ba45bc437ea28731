/*
 * Cuts a texture into equal cells and gives each cell a letter definition with a consecutive code.
 * The two create calls that take a file name load the image and hand it to the one that takes a
 * texture, which makes the autoreleased font. createFontAtlas then works out the grid from the
 * texture's pixel size and fills a new atlas, so the texture must still be alive at that call.
 */
#include "palo/renderer/FontCharMap.h"

#include "palo/renderer/FontAtlas.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/Value.h"

#include <new>

namespace palo2d {

namespace {

// Cells narrower or lower than a pixel would make the grid endless (and divide by zero).
bool hasCellArea(int itemWidth, int itemHeight) { return itemWidth > 0 && itemHeight > 0; }

// A missing key gives 0, so a list without itemWidth or itemHeight fails the cell test in create,
// while one without firstChar starts at code 0.
int intValueOf(const ValueMap& dict, const char* key) {
    const auto found = dict.find(key);
    return found == dict.end() ? 0 : found->second.asInt();
}

} // namespace

FontCharMap* FontCharMap::create(const kelvstl::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    if (!files) return nullptr;
    const kelvstl::string path = files->fullPathForFilename(plistFile);
    if (path.empty()) return nullptr;
    const size_t slash = path.rfind('/');
    const kelvstl::string folder = slash == kelvstl::string::npos ? path : kelvstl::string(path.substr(0, slash + 1));
    const ValueMap dict = files->getValueMapFromFile(path);
    const auto name = dict.find("textureFilename");
    if (name == dict.end()) return nullptr;
    const kelvstl::string textureName = name->second.asString();
    // The image must lie beside the list or below its folder.
    if (!FileUtils::isConfinedName(textureName)) return nullptr;
    const int width = intValueOf(dict, "itemWidth");
    const int height = intValueOf(dict, "itemHeight");
    const int startChar = intValueOf(dict, "firstChar");
    if (!hasCellArea(width, height)) return nullptr;
    Texture2D* texture = loadTexture(folder + textureName);
    if (!texture) return nullptr;
    return create(texture, width, height, startChar);
}

FontCharMap* FontCharMap::create(const kelvstl::string& charMapFile, int itemWidth, int itemHeight,
                                 int startCharMap) {
    if (!hasCellArea(itemWidth, itemHeight)) return nullptr;
    Texture2D* texture = loadTexture(charMapFile);
    if (!texture) return nullptr;
    return create(texture, itemWidth, itemHeight, startCharMap);
}

FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    if (!texture || !hasCellArea(itemWidth, itemHeight)) return nullptr;
    auto* font = new (std::nothrow) FontCharMap(texture, itemWidth, itemHeight, startCharMap);
    if (!font) return nullptr;
    font->autorelease();
    return font;
}

std::unique_ptr<int[]> FontCharMap::getHorizontalKerningForTextUTF16(const kelvstl::string16&, int&) const {
    return nullptr;
}

FontAtlas* FontCharMap::createFontAtlas() {
    auto* atlas = new (std::nothrow) FontAtlas(*this);
    if (!atlas) return nullptr;
    // Only whole cells count: a texture 100 pixels wide with cells of 16 gives 6.25, cut to 6
    // columns, and the last 4 pixels go unused. A texture smaller than one cell yields no letters.
    const auto columns = static_cast<int>(static_cast<float>(mTexture->getPixelsWide()) / static_cast<float>(mItemWidth));
    const auto rows = static_cast<int>(static_cast<float>(mTexture->getPixelsHigh()) / static_cast<float>(mItemHeight));
    atlas->setLineHeight(static_cast<float>(mItemHeight));

    const float scale = Font::contentScaleFactor();
    FontLetterDefinition letter;
    letter.textureID = 0;
    letter.offsetX = 0.0f;
    letter.offsetY = 0.0f;
    letter.validDefinition = true;
    letter.width = static_cast<float>(mItemWidth) / scale;
    letter.height = static_cast<float>(mItemHeight) / scale;
    // The advance stays in image pixels while width and height are divided by the scale: a
    // 32-pixel cell at scale 2 is 16 wide and advances 32.
    letter.xAdvance = mItemWidth;

    // Codes are 16 bits wide and wrap, so the one after 65535 is 0.
    auto code = static_cast<char16_t>(mMapStartChar);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            letter.U = static_cast<float>(mItemWidth * column) / scale;
            letter.V = static_cast<float>(mItemHeight * row) / scale;
            atlas->addLetterDefinition(code, letter);
            code = static_cast<char16_t>(code + 1);
        }
    }
    // Slot 0 is the textureID that the letters above carry; the atlas retains the texture from
    // here on.
    atlas->addTexture(mTexture, 0);
    return atlas;
}

} // namespace palo2d
