#pragma once
// The glyph cache as far as fonts and the font server need it so far.

namespace Zazi::Text {

class Font;

class GlyphCache {
public:
    virtual ~GlyphCache() = default;
    // Drops every cached glyph of the font, before the font goes away.
    virtual void RemoveGlyphTextureInfo(Font* font) = 0;
};

}  // namespace Zazi::Text
