#pragma once
// The fonts labels draw from: a letter's place in its font atlas, and the base of the three kinds
// of font (outline fonts through FreeType, bitmap fonts and character maps), each of which makes
// the atlas its letters are looked up in.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/string.h"

#include <memory>

namespace palo2d {

class FontAtlas;
class Texture2D;

// Where one letter lies and how it is placed; copied whole.
struct FontLetterDefinition {
    float U = 0.0f;         // left of the glyph in its texture, points
    float V = 0.0f;         // top of the glyph in its texture, points
    float width = 0.0f;     // points
    float height = 0.0f;    // points
    float offsetX = 0.0f;   // from the pen position
    float offsetY = 0.0f;   // from the line top
    int textureID = 0;      // page holding the glyph
    bool validDefinition = false;
    int xAdvance = 0;       // pen advance
};

class Font : public Ref {
public:
    // The atlas of this font, with one reference for the caller; null when it cannot be made.
    virtual FontAtlas* createFontAtlas() = 0;
    // One kerning amount per UTF-16 unit of the text (outNumLetters of them); null for an empty
    // text, a font without kerning or a failed allocation.
    virtual std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const kelvstl::string16& text,
                                                                    int& outNumLetters) const = 0;
    virtual int getFontMaxHeight() const { return 0; }

    // The director's content scale factor, 1 while there is no director.
    static float contentScaleFactor();

protected:
    // The image through the director's texture cache (not retained), or null.
    static Texture2D* loadTexture(const kelvstl::string& path);
};

} // namespace palo2d
