#pragma once
// Turns UTF-16 text with a text style into lines of positioned glyphs, one line per pass.
#include <cstdint>

#include "text/fonts/Font.h"
#include "text/layout/CharAnalysis.h"
#include "text/layout/FontSet.h"
#include "text/layout/LayoutArray.h"
#include "text/layout/LineLayout.h"
#include "text/layout/TextStyle.h"

namespace Zazi::Text {

class FontServer;
struct OtClassDef;

// What a typesetter copies at construction from the process-wide default.
struct LayoutSettings {
    int32_t mReserved[3] = {};
    int32_t mDefaultScript = 30;
    int32_t mParagraphDirection = 0;  // 0 left-to-right, 1 right-to-left
    FontSet mFontSet;                 // used only without the font server
    bool mUseFontServer = true;
    TextStyle mStyle;
    uint8_t mReserved2 = 0;
    bool mBaselinePlacement = true;  // each line's rounded ascent lies below its top
    float mYDirection = 1.0f;        // 1: y grows downwards
    bool mShowControlsInvisible = false;
    bool mShowFormatChars = false;
};

// The process-wide default, built once.
LayoutSettings& GetDefaultLayoutSettings();

// Width and height of a measured text.
struct TextExtent {
    float mWidth = 0.0f;
    float mHeight = 0.0f;
};

class Typesetter {
public:
    enum PassState : int32_t { kMoreLines = 0, kLineProduced = 1, kFinished = 2 };
    // No pass holds more characters than this.
    static constexpr int32_t kMaxPassChars = 0x4000;

    struct SourceItem {
        int32_t mKind;  // 0 text run, 3 paragraph end
        int32_t mTotalBefore;
        int32_t mLength;
        const TextStyle* mStyle;
        const char16_t* mText;  // the caller's, not copied
        float mObjectMetrics[3];
        uint8_t mObjectFlags[2];
    };
    enum SourceKind : int32_t { kSourceText = 0, kSourceParagraphEnd = 3 };

    explicit Typesetter(Allocator::ICoreAllocator* allocator = nullptr);
    ~Typesetter();
    Typesetter(const Typesetter&) = delete;
    Typesetter& operator=(const Typesetter&) = delete;

    void SetAllocator(Allocator::ICoreAllocator* allocator);
    void Reset(bool clearSources);
    void AddTextRun(const char16_t* text, int32_t length);
    void AddParagraphEnd();
    void ProcessLine();

    // Lays text out in the box and appends every line to output; answers the output's glyph count.
    int32_t LayoutText(const char16_t* text, int32_t length, float left, float top, float right, float bottom,
                       const TextStyle& style, LineLayout& output, uint32_t appendFlags);
    // Measures: the widest visible line and the summed line heights.
    void LayoutLine(TextExtent& result, const char16_t* text, int32_t length, const TextStyle* style,
                    float widthLimit);

    LayoutSettings& GetSettings() { return mSettings; }
    LineLayout& GetLineLayout() { return mLine; }
    const LineLayout& GetLineLayout() const { return mLine; }
    int32_t GetPassState() const { return mPassState; }
    int32_t GetRunCount() const { return mRuns.Size(); }
    const RunRecord& GetRun(int32_t i) const { return mRuns[i]; }
    bool IsComplex() const { return mComplex; }
    char16_t GetPasswordChar() const { return mPasswordChar; }
    void SetWidthLimit(float limit) { mWidthLimit = limit; }
    void SetLineStart(float x, float y) {
        mLineStartX = x;
        mLineStartY = y;
    }
    // Replaces what overflows the width limit by an ellipsis; every reset turns it off.
    void SetEllipsisMode(bool on) { mEllipsisMode = on; }
    // Off, every pass reads, classifies and shapes the whole rest of its text, as it did before
    // passes made glyphs only up to their break and handed the rest on: the tests hold the two
    // against each other.
    void SetPassShortcuts(bool on) { mPassShortcuts = on; }

private:
    // Text analysis and glyph generation.
    void Fill();
    void AppendChar(char16_t c, const TextStyle* style, bool fromText);
    void Analyse();
    void SelectFonts(int32_t start, int32_t end);
    void ShapeSegment(int script, int32_t start, int32_t end);
    // Shapes an Arabic, Hebrew or Thai segment; false leaves it to the generic path.
    bool ShapeComplexScript(int script, int32_t start, int32_t end);
    void ShapeArabic(int32_t start, int32_t end);
    void ShapeHebrew(int32_t start, int32_t end);
    void ShapeThai(int32_t start, int32_t end);
    GlyphId DottedCircleGlyph(Font* font);
    void GenerateGeneric(int32_t start, int32_t end, bool displayMapping);
    char16_t DisplayChar(int32_t index) const;
    void AppendCluster(int32_t firstChar, int32_t charCount, const GlyphId* ids, int32_t glyphCount, int level);
    void PlaceGlyphs(int32_t firstChar, int32_t charCount);
    void PlaceGlyph(int32_t glyph, float letterSpacing, bool kern);
    // Whether the glyph is kerned against the one before it though they are placed as ranges
    // of their own; and the kerning itself, added to the pen.
    bool KernsAcrossRanges(int32_t glyph) const;
    void KernWithPrevious(int32_t glyph);
    Font* ReceiveFont(Font* font);
    // The font's answers, remembered for the rest of the layout call: a font's glyph for a
    // character and a glyph's metrics do not change, and asking costs a lock each time.
    static constexpr int kMemoSize = 256;
    struct CharMemo {
        int32_t mFontId = -1;
        uint32_t mGeneration = 0;
        char16_t mChar = 0;
        GlyphId mId = 0;
        GlyphMetrics mMetrics;
        // The glyph's class in the font's definition table, once a shaper has asked; -1 before.
        int16_t mGlyphClass = -1;
    };
    GlyphId LookupGlyphId(Font* font, char16_t c);
    // The glyph and its class in the table, which is the font's own.
    GlyphId LookupGlyphIdAndClass(Font* font, char16_t c, const OtClassDef& classes, uint8_t& glyphClass);
    // The glyph and its metrics.
    CharMemo* LookupGlyph(Font* font, char16_t c);
    int32_t FontIdOf(Font* font);
    void LookupGlyphMetrics(Font* font, GlyphId id, GlyphMetrics& out);

    // Line fitting and placement.
    float WidthAt(int32_t charIndex) const;
    // WidthAt with the glyphs it reads made first.
    float MeasureTo(int32_t charIndex);
    // A pass without complex text makes its glyphs only as far as they are asked for: what lies
    // past the line's break is cut off unseen. Makes the glyphs of the characters up to charEnd.
    void EnsureGlyphs(int32_t charEnd);
    // The carry: within one layout call, a pass that has read its text to the end keeps what it
    // found of the characters after its break, when the next pass would find the same (no
    // complex or right-to-left text, one style, fonts from the server). The next pass starts
    // from it instead of reading, classifying and choosing fonts for the rest of the text again.
    void KeepCarry(int32_t breakPos);
    // False when the pass must choose its fonts itself.
    bool TakeCarriedFonts();
    int32_t FindBreak();
    void CutLine(int32_t breakPos);
    void ApplyEllipsis();
    void SeparateTrailingWhiteSpace();
    void PlaceLine();
    void Justify();
    void ReorderVisually();

    Allocator::ICoreAllocator* mAllocator;
    LayoutSettings mSettings;
    FontServer* mFontServer = nullptr;
    LayoutArray<const TextStyle*> mStyleStack{"ZaziText/Typesetter/Styles"};
    float mWidthLimit = 0.0f;
    float mLineStartX = 0.0f;
    float mLineStartY = 0.0f;
    bool mEllipsisMode = false;
    char16_t mPasswordChar = 0x25CF;
    LayoutArray<SourceItem> mSources{"ZaziText/Typesetter/Sources"};
    int32_t mSourceIndex = 0;
    int32_t mSourceOffset = 0;
    int32_t mLineStartTotal = 0;
    int32_t mCharTotal = 0;
    int32_t mPassState = kFinished;
    LineLayout mLine;
    LayoutArray<RunRecord> mRuns{"ZaziText/Typesetter/Runs"};
    LayoutArray<RunRecord> mOrderedRuns{"ZaziText/Typesetter/Runs"};
    bool mComplex = false;
    // About the pass in progress: its text comes from the carry; it read the sources to their
    // end; it holds right-to-left characters; its fonts were chosen in one run from the server,
    // with mFontLookups marking the characters whose font the server was asked for.
    bool mPassFromCarry = false;
    bool mPassReadToEnd = false;
    bool mPassRightToLeft = false;
    bool mPassFontsRecorded = false;
    LayoutArray<uint8_t> mFontLookups{"ZaziText/Typesetter/FontLookups"};
    bool mPassShortcuts = true;
    bool mCarryAllowed = false;
    bool mCarryValid = false;
    int32_t mCarrySourceIndex = 0;
    int32_t mCarrySourceOffset = 0;
    int32_t mCarrySourceCount = 0;
    Font* mCarryRunFont = nullptr;
    LayoutArray<char16_t> mCarryText{"ZaziText/Typesetter/Carry"};
    LayoutArray<CharAnalysis> mCarryAnalysis{"ZaziText/Typesetter/Carry"};
    LayoutArray<uint8_t> mCarryLookups{"ZaziText/Typesetter/Carry"};
    // Keeps the carried characters' fonts alive until the next pass has them.
    FontSet mCarryFonts;
    // The server's answers to the carry's first question within one layout call, each holding
    // a reference: the server answers the same question the same way while the call lasts.
    static constexpr int kFirstFontMemoSize = 8;
    struct FirstFontMemo {
        const TextStyle* mStyle = nullptr;
        char16_t mChar = 0;
        int mScript = 0;
        Font* mFont = nullptr;
    };
    FirstFontMemo mFirstFonts[kFirstFontMemoSize];
    int mFirstFontCount = 0;
    // The server's font for the character, referenced for the caller as GetFont references it.
    Font* FirstFontOf(const TextStyle* style, char16_t c, int script);
    void ForgetFirstFonts();
    // The pass's characters [mGeneratedEnd, mGenerateEnd) still wait for their glyphs.
    int32_t mGeneratedEnd = 0;
    int32_t mGenerateEnd = 0;
    float mPenX = 0.0f;
    float mPenMaxX = 0.0f;


    struct MetricsMemo {
        int32_t mFontId = -1;
        uint32_t mGeneration = 0;
        GlyphId mId = 0;
        GlyphMetrics mMetrics;
    };
    uint32_t mMemoGeneration = 1;
    Font* mLastFont = nullptr;
    int32_t mLastFontId = -1;
    CharMemo mCharMemo[kMemoSize];
    MetricsMemo mMetricsMemo[kMemoSize];
    // The Arabic features' lookups in the last font's substitution table, for the rest of the
    // layout call: a line's words are segments of their own, and each would search the
    // table's feature list again.
    static constexpr int kMaxShapingFeatures = 8;
    struct FeatureLookupsMemo {
        const void* mTables = nullptr;
        const void* mScript = nullptr;
        uint32_t mGeneration = 0;
        uint16_t mCounts[kMaxShapingFeatures] = {};
        const uint16_t* mIndices[kMaxShapingFeatures] = {};
    };
    FeatureLookupsMemo mArabicLookups;
};

}  // namespace Zazi::Text
