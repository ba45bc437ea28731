#pragma once
// Bitmap fonts: a description file (".fnt", as text or in the binary form that starts with
// "BMF") and one page image. The parsed descriptions are cached by file name for the life of the
// process (until purged); a font made from one gives an atlas with a letter per glyph and the page
// image as its only texture, and answers kerning for labels.
//
// The description is data: its page name must stay inside the description's folder, and every
// line, name, block, count, index and size is checked against what the file holds.
#include "palo/renderer/Font.h"
#include "palo/runtime/Vec2.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstddef>
#include <cstdint>
#include <set>

namespace palo2d {

// One glyph of a bitmap font, in pixels of the page image.
struct BMFontDef {
    uint32_t charID = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    int16_t xAdvance = 0;
};

class BMFontConfiguration : public Ref {
public:
    // Largest description read; a font of every CJK glyph stays well below it.
    static constexpr size_t kMaxFileSize = 8u << 20;
    // Longest text line taken; longer lines are left out whole.
    static constexpr size_t kMaxLineLength = 511;
    // Longest page name taken.
    static constexpr size_t kMaxNameLength = 254;

    // The parsed description, autoreleased; null when it holds no glyph.
    static BMFontConfiguration* create(const kelvstl::string& fntFile);
    // The same from bytes already read (fntFile names the file the page is relative to).
    static BMFontConfiguration* createWithData(const unsigned char* bytes, size_t size,
                                               const kelvstl::string& fntFile);

    ~BMFontConfiguration() override;

    const kelvstl::string& getAtlasName() const { return mAtlasName; }
    int getCommonHeight() const { return mCommonHeight; }
    int getFontSize() const { return mFontSize; }
    // Left, top, right, bottom.
    const int* getPadding() const { return mPadding; }
    const std::set<unsigned>* getCharacterSet() const { return mCharacterSet; }
    // Glyphs in the order they were read (equal ids included; the later one counts).
    const kelvstl::vector<BMFontDef>& getFontDefs() const { return mFontDefs; }
    // The most recently read glyph of that id, or null.
    const BMFontDef* findFontDef(uint32_t charID) const;
    // 0 when the pair has no kerning.
    int getKerningAmount(uint32_t first, uint32_t second) const;
    size_t getKerningPairCount() const { return mKerningDictionary.size(); }
    static uint32_t pairKey(uint32_t first, uint32_t second) { return (first << 16) | (second & 0xFFFF); }

private:
    BMFontConfiguration() = default;
    std::set<unsigned>* parseConfigFile(const kelvstl::string& fntFile);
    std::set<unsigned>* parseData(const unsigned char* bytes, size_t size, const kelvstl::string& fntFile);
    std::set<unsigned>* parseTextData(const char* text, size_t size, const kelvstl::string& fntFile);
    std::set<unsigned>* parseBinaryData(const unsigned char* bytes, size_t size, const kelvstl::string& fntFile);
    void parseInfoArguments(const char* line);
    void parseCommonArguments(const char* line);
    void parseImageFileName(const char* line, const kelvstl::string& fntFile);
    bool parseCharacterDefinition(const char* line, BMFontDef& def);
    void parseKerningEntry(const char* line);
    void setPageName(const char* name, size_t length, const kelvstl::string& fntFile);
    void addGlyph(const BMFontDef& def);

    kelvstl::vector<BMFontDef> mFontDefs;
    kelvstl::hash_map<uint32_t, size_t> mFontDefIndex;
    int mCommonHeight = 0;
    int mPadding[4] = {0, 0, 0, 0};
    kelvstl::string mAtlasName;
    kelvstl::hash_map<uint32_t, int> mKerningDictionary;
    std::set<unsigned>* mCharacterSet = nullptr;
    int mFontSize = 0;
};

class FontFNT : public Font {
public:
    // Autoreleased; null when the description cannot be parsed or its page image not loaded (the
    // parsed description stays cached).
    static FontFNT* create(const kelvstl::string& fntFilePath, const Vec2& imageOffset = Vec2::ZERO);
    static void purgeCachedData();
    // The cached description of that file, or null.
    static BMFontConfiguration* getCachedConfiguration(const kelvstl::string& fntFilePath);

    ~FontFNT() override;

    FontAtlas* createFontAtlas() override;
    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const kelvstl::string16& text,
                                                            int& outNumLetters) const override;

    int getConfiguredFontSize() const;
    void setFontSize(float fontSize) { mFontSize = fontSize; }
    float getFontSize() const { return mFontSize; }
    BMFontConfiguration* getConfiguration() const { return mConfiguration; }

private:
    FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset);

    BMFontConfiguration* mConfiguration;
    Vec2 mImageOffset;
    float mFontSize = 0.0f;
};

} // namespace palo2d
