#pragma once
// The interface every font kind of the text library implements, and the records that cross it.
#include <atomic>
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}
namespace Zazi::IO {
class IStream;
}

namespace Zazi::Text {

class LayoutTables;

using GlyphId = uint16_t;
constexpr GlyphId kGlyphIdInvisible = 0xFFFE;
constexpr GlyphId kGlyphIdNone = 0xFFFF;

enum FontType : int32_t {
    kFontTypeNone = 0,
    kFontTypeBitmap = 1,
    kFontTypeOutline = 2,
    kFontTypePolygon = 4,
};

enum GlyphBitmapFormat : uint32_t {
    kBitmapFormatNone = 0,
    kBitmapFormatMono = 1,
    kBitmapFormatGray = 8,
    kBitmapFormatLcdH = 28,
    kBitmapFormatLcdV = 29,
    kBitmapFormatArgb = 32,
};

constexpr int kFamilyNameCapacity = 32;

// Folds ASCII A-Z only; every other unit compares as is.
bool FamilyNamesEqual(const char16_t* a, const char16_t* b);

// The widest and tallest glyph image a font draws at a size, in pixels: kMaxGlyphSizes times the
// size (six ems at 96 dots per inch), at least kMinGlyphLimit and at most kMaxGlyphSide; the
// largest for a size of 0 or not a number. No glyph of a real font reaches that far out of its
// em, while drawing one costs its whole area, and more for every brush stamp of the effects.
constexpr float kMaxGlyphSizes = 8.0f;
constexpr uint32_t kMinGlyphLimit = 64;
constexpr uint32_t kMaxGlyphSide = 1024;
uint32_t MaxGlyphSide(float size);

struct FontDescription {
    char16_t mFamily[kFamilyNameCapacity] = {};
    float mSize = 0.0f;  // 0: scalable
    int32_t mStyle = 0;  // 0 normal, 1 oblique, 2 italic
    float mWeight = 400.0f;
    float mStretch = 1.0f;
    int32_t mPitch = 0;
    int32_t mVariant = 0;
    int32_t mSmooth = 0;
    int32_t mEffect = 0;  // 0 none, 1 outline, 2 shadow
    float mEffectX = 1.0f;
    float mEffectY = 1.0f;
    // The built-in effects draw the glyph body in the body colour over its outline or shadow in
    // the outline colour; the spare colour is kept for effects of the font server's own.
    uint32_t mBodyColor = 0xFFFFFFFFu;
    uint32_t mOutlineColor = 0xFF000000u;
    uint32_t mSpareEffectColor = 0xFFFFFFFFu;

    // Copies at most 31 units and always terminates.
    void SetFamily(const char16_t* family);
    bool operator==(const FontDescription& other) const;
    bool operator!=(const FontDescription& other) const { return !(*this == other); }
};

struct FontMetrics {
    float mSize = 0.0f;
    int32_t mPitch = 0;
    float mHAdvanceXMax = 0.0f;
    float mVAdvanceYMax = 0.0f;
    float mAscent = 0.0f;
    float mDescent = 0.0f;
    float mLeading = 0.0f;
    float mBaseline = 0.0f;
    float mLineHeight = 0.0f;
    float mXHeight = 0.0f;
    float mCapsHeight = 0.0f;
    float mUnderlinePosition = 0.0f;
    float mUnderlineThickness = 0.0f;
    float mStrikethroughPosition = 0.0f;
    float mStrikethroughThickness = 0.0f;
    float mOverlinePosition = 0.0f;
    float mOverlineThickness = 0.0f;
};

struct GlyphMetrics {
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mBearingX = 0.0f;  // image top-left from the pen position, y up
    float mBearingY = 0.0f;
    float mAdvance = 0.0f;
};

struct GlyphBitmap {
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    GlyphMetrics mMetrics;
    const void* mData = nullptr;
    uint32_t mFormat = kBitmapFormatNone;
    uint32_t mStride = 0;
};

class Font {
public:
    explicit Font(Allocator::ICoreAllocator* allocator = nullptr);
    virtual ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    virtual void SetAllocator(Allocator::ICoreAllocator* allocator);
    virtual int32_t AddRef();
    // The last release destroys the font through its allocator.
    virtual int32_t Release();
    virtual void* GetUserData() const;
    virtual void SetUserData(void* data);
    virtual IO::IStream* GetStream() const;
    virtual bool Close() = 0;
    virtual void SetOption(int32_t option, int32_t value);
    virtual uint32_t GetBitmapFormat() const = 0;
    virtual int32_t GetFontType() const = 0;
    virtual bool GetFontDescription(FontDescription& out) const = 0;
    virtual bool GetFontMetrics(FontMetrics& out) = 0;
    virtual bool GetGlyphMetrics(GlyphId id, GlyphMetrics& out) = 0;
    virtual int GetGlyphIds(const char16_t* text, int count, GlyphId* out, bool useReplacementGlyph,
                            uint32_t outStrideBytes, bool writeInvalid) = 0;
    virtual int GetGlyphIds(const char* text, int count, GlyphId* out, bool useReplacementGlyph,
                            uint32_t outStrideBytes, bool writeInvalid) = 0;
    // script -1: no script given.
    virtual bool IsCharSupported(char16_t c, int script) = 0;
    // flags bit 0 looks the pair up in swapped order; pair receives x and y in pixels.
    virtual bool GetKerning(GlyphId first, GlyphId second, float* pair, uint32_t flags) = 0;
    virtual float GetSize() const = 0;
    virtual bool SetTransform(float xx, float xy, float yx, float yy) = 0;
    virtual bool SetSize(float size) = 0;
    virtual bool RenderGlyphBitmap(GlyphBitmap** out, GlyphId id) = 0;
    virtual void DoneGlyphBitmap() = 0;
    virtual LayoutTables* GetLayoutTables();
    virtual int32_t GetId() const;

    // Sets bit 0 and the bit of every script whose two probe characters the font maps.
    void ComputeSupportedScripts();
    uint64_t GetScriptSet() const { return mScriptSet; }
    GlyphId GetReplacementGlyph() const { return mReplacementGlyph; }
    Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }

    // Characters that draw nothing when a font lacks them.
    static bool IsInvisibleChar(char16_t c);

protected:
    // Looks a character up in the kind's character map: the glyph, or kGlyphIdNone.
    using CharMapLookup = GlyphId (*)(const Font* font, char16_t c);
    // The glyph-id rules every kind shares, over its character map.
    template <typename Unit>
    int FillGlyphIds(CharMapLookup lookup, const Unit* text, int count, GlyphId* out,
                     bool useReplacementGlyph, uint32_t outStrideBytes, bool writeInvalid) const;

    Allocator::ICoreAllocator* mAllocator;
    void* mUserData = nullptr;
    IO::IStream* mStream = nullptr;
    uint64_t mScriptSet = 0;
    int32_t mId;
    GlyphId mReplacementGlyph = 0;
    std::atomic<int32_t> mRefCount{0};
};

}  // namespace Zazi::Text
