#pragma once
// Outline fonts (TrueType and the other formats FreeType reads) for labels. A font file is read
// once per process and shared by every size and outline made from it; glyphs are rendered one at
// a time for the font atlas, as 8-bit coverage, as two channels (outline and glyph) when an
// outline is asked for, or as a signed distance field of our own. The faces are opened on the
// process's one FreeType library (the text library's), so the UI engine and the text library
// never each start their own.
#include "palo/renderer/Font.h"
#include "palo/runtime/Geometry.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <memory>

struct FT_FaceRec_;
struct FT_StrokerRec_;

namespace palo2d {

class Data;

class FontFreeType : public Font {
public:
    // Pixels of distance field around each glyph.
    static constexpr int DistanceMapSpread = 3;
    // The glyph sets rendered when the atlas is made.
    enum GlyphCollection : int { DYNAMIC = 0, NEHE = 1, ASCII = 2, CUSTOM = 3 };

    // The font with its creation reference (not autoreleased), which createFontAtlas gives up;
    // null when the file cannot be read or FreeType refuses it. An outline (pixels, before the
    // content scale) leaves the distance field off: the two do not combine on one page.
    static FontFreeType* create(const kelvstl::string& fontName, float fontSize, int glyphs,
                                const char* customGlyphs, bool distanceFieldEnabled, int outline);
    // The UI engine lets go of FreeType: its font-file cache is emptied (fonts still alive keep
    // their own bytes). The shared library itself ends with the text library.
    static void shutdownFreeType();
    // How many live fonts share the cached bytes of that file; 0 when it is not cached.
    static int getFontDataReferenceCount(const kelvstl::string& fontName);
    // The glyph set as UTF-8 text ("" for dynamic).
    static const char* glyphCollectionText(int glyphs, const char* customGlyphs);

    ~FontFreeType() override;

    FontAtlas* createFontAtlas() override;
    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const kelvstl::string16& text,
                                                            int& outNumLetters) const override;
    int getFontMaxHeight() const override { return mLineHeight; }

    int getFontAscender() const;
    // FreeType's tag of the selected character map (Unicode unless the font has none).
    uint32_t getEncoding() const { return mEncoding; }
    float getOutlineSize() const { return mOutlineSize; }
    bool isDistanceFieldEnabled() const { return mDistanceFieldEnabled; }
    const kelvstl::string& getFontName() const { return mFontName; }
    FT_FaceRec_* getFace() const { return mFontRef; }

    // One glyph by code: its bitmap (outWidth x outHeight bytes, or 2-byte pixels with an
    // outline), its rectangle (x, y from the pen on the baseline, y downwards) and advance.
    // Null with a zero rectangle and advance when the glyph cannot be had. Without an outline
    // the bitmap is FreeType's (valid until the next glyph); with one it is ours, and
    // renderCharAt or releaseGlyphBitmap frees it.
    unsigned char* getGlyphBitmap(uint32_t code, long& outWidth, long& outHeight, Rect& outRect, int& xAdvance);
    void releaseGlyphBitmap(unsigned char* bitmap);
    // Copies a glyph bitmap into a page of 512-pixel rows at (x, y); the caller has made sure it
    // fits (a distance field takes 2 x DistanceMapSpread more each way).
    void renderCharAt(unsigned char* dest, int posX, int posY, unsigned char* bitmap, long bitmapWidth,
                      long bitmapHeight);

    // The signed distance field of a coverage bitmap: (width + 6) x (height + 6) bytes, the glyph
    // against the top edge, 128 on the edge, 16 steps per pixel.
    static std::unique_ptr<unsigned char[]> makeDistanceMap(const unsigned char* image, long width, long height);

    // Called by the atlas it made when that atlas goes.
    void forgetFontAtlas(FontAtlas* atlas);

private:
    FontFreeType(bool distanceFieldEnabled, int outline);
    bool createFontObject(const kelvstl::string& fontName, float fontSize);
    unsigned char* getGlyphBitmapWithOutline(uint32_t code, long& outWidth, long& outHeight, long box[4]);

    // The face that draws the character: the font's own, else the packaged CJK face when the
    // font lacks it (the Latin faces carry no Chinese, Japanese or Korean characters). The CJK
    // face, megabytes read whole, is opened the first time a character needs it.
    FT_FaceRec_* faceFor(uint32_t code) const;
    void openFallbackFace(double charSize) const;

    FT_FaceRec_* mFontRef = nullptr;
    mutable FT_FaceRec_* mFallbackRef = nullptr;
    mutable std::shared_ptr<Data> mFallbackData;
    // The size the CJK face is opened at, and whether it was tried.
    double mFallbackCharSize = 0.0;
    mutable bool mFallbackTried = false;
    FT_StrokerRec_* mStroker = nullptr;
    uint32_t mEncoding = 0;
    kelvstl::string mFontName;
    bool mDistanceFieldEnabled = false;
    float mOutlineSize = 0.0f;
    int mLineHeight = 0;
    FontAtlas* mFontAtlas = nullptr;
    int mUsedGlyphs = ASCII;
    kelvstl::string mCustomGlyphs;
    // The font file's bytes, shared with the cache and the other fonts of the file.
    std::shared_ptr<Data> mFontData;
    bool mCounted = false;
    unsigned mGeneration = 0;
};

} // namespace palo2d
