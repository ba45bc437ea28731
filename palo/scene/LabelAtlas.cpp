/*
 * Turns a string into textured quads written straight into the texture atlas's own array.
 * initWithString prepares the atlas node and start character, then hands over to setString, which
 * grows the atlas, stores the text and has updateAtlasValues compute texture coordinates,
 * positions and colours. updateColor later rewrites the colours alone. Both quad writers stop at
 * the atlas capacity, so a text longer than that is filled in only partly.
 */
#include "palo/scene/LabelAtlas.h"

#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TextureAtlas.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/VertexQuad.h"

#include <cstdio>
#include <new>

namespace palo2d {

LabelAtlas* LabelAtlas::create() {
    auto* label = new (std::nothrow) LabelAtlas();
    if (!label) return nullptr;
    label->autorelease();
    return label;
}

LabelAtlas::~LabelAtlas() { mString.clear(); }

bool LabelAtlas::initWithString(const kelvstl::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<int>(text.length()))) return false;
    // Has to be set before setString, because updateAtlasValues subtracts it from each byte to
    // find the tile.
    mMapStartChar = startCharMap;
    setString(text, true);
    return true;
}

void LabelAtlas::setString(const kelvstl::string& text, bool /*raw*/) {
    if (!mTextureAtlas) return;
    const auto length = static_cast<int32_t>(text.length());
    // Room is made before the text is stored, since updateAtlasValues writes only as many quads as
    // the capacity allows.
    if (length > mTextureAtlas->getTotalQuads()) mTextureAtlas->resizeCapacity(length);
    mString = text;
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(length * mItemWidth), static_cast<float>(mItemHeight)));
    mQuadsToDraw = length;
}

void LabelAtlas::updateAtlasValues() {
    // The mItemsPerRow test also guards the modulo and division by it further down.
    if (mItemsPerRow == 0 || !mTextureAtlas || !mTextureAtlas->getTexture()) return;
    Texture2D* texture = mTextureAtlas->getTexture();
    const auto wide = static_cast<float>(texture->getPixelsWide());
    const auto high = static_cast<float>(texture->getPixelsHigh());
    float scale = 1.0f;
    // Tile sizes are multiplied by the content scale because texture coordinates are worked out
    // against the texture's size in pixels. With the flag set, or with no director yet, item sizes
    // count as pixels already.
    if (!mIgnoreContentScaleFactor) {
        if (DisplayLinkDirector* director = DisplayLinkDirector::peekInstance()) scale = director->getContentScaleFactor();
    }
    const float tileWidth = static_cast<float>(mItemWidth) * scale;
    const float tileHeight = static_cast<float>(mItemHeight) * scale;
    const auto count = static_cast<int32_t>(mString.length());
    // The capacity may have failed to grow: never write past it.
    const int32_t writable = count < mTextureAtlas->getCapacity() ? count : mTextureAtlas->getCapacity();
    V3F_C4B_T2F_Quad* quads = mTextureAtlas->getQuads();
    const Color4B colour(mDisplayedColor, mDisplayedOpacity);
    for (int32_t i = 0; i < writable; ++i) {
        // The byte is read as unsigned, so codes above 127 don't turn negative. With start
        // character 32, 'A' (65) gives tile 33; at 16 tiles per row that is row 1 and col 2, where
        // row counts across the texture and col counts down.
        const auto tile = static_cast<uint8_t>(static_cast<unsigned char>(mString[static_cast<size_t>(i)]) - mMapStartChar);
        const float row = static_cast<float>(tile % mItemsPerRow);
        const float col = static_cast<float>(tile / mItemsPerRow);
        // The rectangle is inset by half a texel on each side so that filtering doesn't pick up
        // neighbouring tiles. For tile width 16, row 2 and a texture 256 wide, left is 65/512
        // (32.5 texels) and right is 95/512 (47.5 texels).
        const float left = (2 * row * tileWidth + 1) / (2 * wide);
        const float right = left + (2 * tileWidth - 2) / (2 * wide);
        const float top = (2 * col * tileHeight + 1) / (2 * high);
        const float bottom = top + (2 * tileHeight - 2) / (2 * high);
        V3F_C4B_T2F_Quad& quad = quads[i];
        quad.tl.texCoords = Tex2F{left, top};
        quad.tr.texCoords = Tex2F{right, top};
        quad.bl.texCoords = Tex2F{left, bottom};
        quad.br.texCoords = Tex2F{right, bottom};
        const float x0 = static_cast<float>(i * mItemWidth);
        const float x1 = static_cast<float>((i + 1) * mItemWidth);
        const auto y1 = static_cast<float>(mItemHeight);
        quad.bl.vertices = Vec3(x0, 0, 0);
        quad.br.vertices = Vec3(x1, 0, 0);
        quad.tl.vertices = Vec3(x0, y1, 0);
        quad.tr.vertices = Vec3(x1, y1, 0);
        quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = colour;
    }
    if (writable > 0) {
        // The quads were written in place; mark them for upload through the atlas.
        mTextureAtlas->updateQuad(&quads[0], 0);
        const int32_t total = mTextureAtlas->getTotalQuads();
        // The total is only ever raised here; for a shorter text setString records the length in
        // mQuadsToDraw.
        if (writable > total) mTextureAtlas->increaseTotalQuadsWith(writable - total);
    }
}

void LabelAtlas::updateColor() {
    if (!mTextureAtlas) return;
    // The atlas node's colour setter already multiplied the colour by the opacity when the
    // flag is set; doing it again here would darken a half-transparent label twice.
    const Color4B colour(mDisplayedColor, mDisplayedOpacity);
    V3F_C4B_T2F_Quad* quads = mTextureAtlas->getQuads();
    const auto length = static_cast<int32_t>(mString.length());
    const int32_t count = length < mTextureAtlas->getCapacity() ? length : mTextureAtlas->getCapacity();
    for (int32_t i = 0; i < count; ++i) {
        quads[i].tl.colors = quads[i].tr.colors = quads[i].bl.colors = quads[i].br.colors = colour;
        mTextureAtlas->updateQuad(&quads[i], i);
    }
}

kelvstl::string LabelAtlas::getDescription() const {
    kelvstl::string text(mString.length() + 64, '\0');
    // The 64 spare bytes hold the 33 fixed characters, a tag of up to 11 characters and the
    // terminator. The resize then trims the text to what snprintf wrote.
    const int written = std::snprintf(text.data(), text.size(), "<LabelAtlas | Tag = %d, Label = '%s'>", mTag,
                                      mString.c_str());
    text.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return text;
}

} // namespace palo2d
