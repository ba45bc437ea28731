#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/FixedFont.h"
#include "text/layout/LineLayout.h"
#include "text/layout/Typesetter.h"
#include "text/layout/UnicodeProperties.h"

using namespace Zazi::Text;
using TestSupport::FixedFont;

namespace {

// Every glyph of the fixed font advances 10 pixels; its box starts 1 pixel right of the pen
// and 8 above the baseline, 8 wide and 10 high; the font's baseline is 9, its descent -3. A
// line is therefore 12 pixels high with its baseline 9 below its top.
class TypesetterTest : public ::testing::Test {
protected:
    void SetUp() override {
        mTypesetter.GetSettings().mUseFontServer = false;
        mTypesetter.GetSettings().mFontSet.Insert(&mFont);
    }

    // Lays text out in a box from (0, 0), width wide and 1000 high.
    int32_t Layout(const std::u16string& text, float width) {
        mOut.Clear();
        return mTypesetter.LayoutText(text.data(), int32_t(text.size()), 0, 0, width, 1000, mStyle, mOut,
                                      LineLayout::kAppendAll);
    }
    std::vector<float> PenX() const {
        std::vector<float> v;
        for (const GlyphLayout& g : mOut.mGlyphLayout)
            v.push_back(g.mPenX);
        return v;
    }
    std::vector<float> PenY() const {
        std::vector<float> v;
        for (const GlyphLayout& g : mOut.mGlyphLayout)
            v.push_back(g.mPenY);
        return v;
    }

    FixedFont mFont;
    TextStyle mStyle;
    Typesetter mTypesetter;
    LineLayout mOut;
};

}  // namespace

TEST_F(TypesetterTest, WrapModes) {
    struct Case {
        const char* what;
        std::u16string text;
        int32_t wrap;
        float width;
        uint32_t lines;
        std::vector<float> penX;
        std::vector<float> penY;
    };
    const Case cases[] = {
        {"word wrap: Hello and its space, then world", u"Hello world", 4, 65, 2,
         {0, 10, 20, 30, 40, 50, 0, 10, 20, 30, 40},
         {9, 9, 9, 9, 9, 9, 21, 21, 21, 21, 21}},
        {"word wrap with overflow keeps the whole text", u"Hello world", 3, 65, 1,
         {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
         {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"a word wider than the line is cut at graphemes", u"abcdefg", 4, 35, 3,
         {0, 10, 20, 0, 10, 20, 0},
         {9, 9, 9, 21, 21, 21, 33}},
        {"no wrapping keeps one line", u"abcdefg", 0, 35, 1,
         {0, 10, 20, 30, 40, 50, 60},
         {9, 9, 9, 9, 9, 9, 9}},
        {"mode 1 is word wrap", u"ab cd", 1, 35, 2, {0, 10, 20, 0, 10}, {9, 9, 9, 21, 21}},
        {"break anywhere fills the line", u"ab cdefg", 2, 55, 2,
         {0, 10, 20, 30, 40, 0, 10, 20},
         {9, 9, 9, 9, 9, 21, 21, 21}},
        {"a line feed ends the line in every mode", u"ab\ncd", 0, 1000, 2, {0, 10, 20, 0, 10}, {9, 9, 9, 21, 21}},
        {"a grapheme never splits", u"e\u0301e\u0301", 4, 25, 2, {0, 10, 0, 10}, {9, 9, 21, 21}},
    };
    for (const Case& c : cases) {
        mStyle.mWrapMode = c.wrap;
        Layout(c.text, c.width);
        EXPECT_EQ(mOut.mLineCount, c.lines) << c.what;
        EXPECT_EQ(PenX(), c.penX) << c.what;
        EXPECT_EQ(PenY(), c.penY) << c.what;
    }
}

TEST_F(TypesetterTest, ALineExactlyAsWideAsTheLimitFits) {
    struct Case {
        const char* what;
        std::u16string text;
        int32_t wrap;
        float width;
        std::vector<float> penX;  // a new line starts where the pen goes back to 0
    };
    // Every glyph advances 10 pixels; each line is a multiple of 10 wide.
    const Case cases[] = {
        {"word wrap, exactly", u"ab cd", 4, 50, {0, 10, 20, 30, 40}},
        {"word wrap, half a pixel less", u"ab cd", 4, 49.5f, {0, 10, 20, 0, 10}},
        {"break anywhere, exactly", u"abcde", 2, 50, {0, 10, 20, 30, 40}},
        {"break anywhere, half a pixel less", u"abcde", 2, 49.5f, {0, 10, 20, 30, 0}},
        {"a long word cut at graphemes, exactly", u"abcdefg", 4, 30, {0, 10, 20, 0, 10, 20, 0}},
        {"a long word cut at graphemes, half a pixel less", u"abcdefg", 4, 29.5f, {0, 10, 0, 10, 0, 10, 0}},
        // Overflow keeps the word that passes the limit on the line: "abc def " fits at 80 and
        // "ghi" joins it; below 80 the line ends after "def ".
        {"overflow, exactly", u"abc def ghi", 3, 80, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {"overflow, half a pixel less", u"abc def ghi", 3, 79.5f, {0, 10, 20, 30, 40, 50, 60, 70, 0, 10, 20}},
    };
    for (const Case& c : cases) {
        mStyle.mWrapMode = c.wrap;
        Layout(c.text, c.width);
        EXPECT_EQ(PenX(), c.penX) << c.what;
    }

    // The ellipsis too: a line as wide as the limit keeps its last glyph.
    for (const float width : {50.0f, 49.5f}) {
        mTypesetter.Reset(true);
        mTypesetter.GetSettings().mStyle = mStyle;
        mTypesetter.SetWidthLimit(width);
        const std::u16string text = u"abcde";
        mTypesetter.AddTextRun(text.data(), int32_t(text.size()));
        mTypesetter.SetEllipsisMode(true);
        mTypesetter.ProcessLine();
        const LineLayout& line = mTypesetter.GetLineLayout();
        ASSERT_GT(line.GetGlyphCount(), 0) << width;
        EXPECT_EQ(line.mGlyphIds[line.GetGlyphCount() - 1], width == 50.0f ? u'e' : 0x2026) << width;
    }
    // And the ellipsis (10 wide) ending exactly at the limit takes the place of the glyph there.
    for (const auto& [width, glyphs] : {std::pair<float, int32_t>{40.0f, 4}, {39.5f, 3}}) {
        mTypesetter.Reset(true);
        mTypesetter.GetSettings().mStyle = mStyle;
        mTypesetter.SetWidthLimit(width);
        const std::u16string text = u"abcdefgh";
        mTypesetter.AddTextRun(text.data(), int32_t(text.size()));
        mTypesetter.SetEllipsisMode(true);
        mTypesetter.ProcessLine();
        const LineLayout& line = mTypesetter.GetLineLayout();
        ASSERT_EQ(line.GetGlyphCount(), glyphs) << width;
        EXPECT_EQ(line.mGlyphIds[glyphs - 1], 0x2026) << width;
        EXPECT_EQ(line.mGlyphLayout[glyphs - 1].mPenX, 10.0f * float(glyphs - 1)) << width;
    }
}

TEST_F(TypesetterTest, TrailingSpacesCountInTheWidthButNotTheVisibleWidth) {
    const std::u16string text = u"ab   ";
    mTypesetter.Reset(true);
    mTypesetter.SetWidthLimit(100);
    mTypesetter.GetSettings().mStyle = mStyle;
    mTypesetter.AddTextRun(text.data(), int32_t(text.size()));
    mTypesetter.ProcessLine();
    const LineLayout& line = mTypesetter.GetLineLayout();
    EXPECT_EQ(line.mCharCount, 5u);
    EXPECT_EQ(line.mTrimmedCharCount, 2u);
    EXPECT_EQ(line.mWidth, 50.0f);
    EXPECT_EQ(line.mVisibleWidth, 20.0f);

    // End alignment lines the visible text up with the right edge; the spaces hang over it.
    mStyle.mHAlign = 2;
    Layout(text, 100);
    EXPECT_EQ(PenX()[0], 80.0f);
    float w = 0, h = 0;
    mOut.GetSize(LineLayout::kSizeVisible, &w, &h);
    EXPECT_EQ(w, 20.0f);
}

TEST_F(TypesetterTest, HorizontalAlignment) {
    struct Case {
        const char* what;
        int32_t align;
        float width;
        float firstPen;
    };
    const Case cases[] = {
        {"start", 0, 65.5f, 0.0f},
        {"centre rounds the offset down", 1, 65.5f, 17.0f},
        {"end does not round", 2, 65.5f, 35.5f},
        {"4 is start", 4, 65.5f, 0.0f},
    };
    for (const Case& c : cases) {
        mStyle.mHAlign = c.align;
        Layout(u"abc", c.width);
        EXPECT_EQ(PenX()[0], c.firstPen) << c.what;
    }
}

TEST_F(TypesetterTest, JustificationSpreadsTheFreeWidthOverTheSpaces) {
    mStyle.mHAlign = 3;
    // First line "ab cd " (visible 50, free 35, one space); the paragraph's last line keeps
    // its spacing.
    Layout(u"ab cd ef gh", 85);
    ASSERT_EQ(mOut.mLineCount, 2u);
    EXPECT_EQ(PenX(), (std::vector<float>{0, 10, 20, 65, 75, 85, 0, 10, 20, 30, 40, 50}));

    // Two spaces in a line of 80 pixels in 100: each moves what follows by 10 more.
    Layout(u"ab cd ef\n", 100);
    EXPECT_EQ(PenX()[3], 30.0f) << "a line ending in a line feed is not justified";
    EXPECT_EQ(mOut.GetTextLength(), 9) << "no paragraph end after a final line feed";

    mTypesetter.Reset(true);
    mTypesetter.SetWidthLimit(100);
    mTypesetter.GetSettings().mStyle = mStyle;
    const std::u16string text = u"ab cd ef";
    mTypesetter.AddTextRun(text.data(), int32_t(text.size()));
    mTypesetter.ProcessLine();
    std::vector<float> pens;
    for (const GlyphLayout& g : mTypesetter.GetLineLayout().mGlyphLayout)
        pens.push_back(g.mPenX);
    EXPECT_EQ(pens, (std::vector<float>{0, 10, 20, 40, 50, 60, 80, 90}));
}

TEST_F(TypesetterTest, JustifiedThaiSpreadsOverZeroWidthSpaces) {
    mStyle.mHAlign = 3;
    mStyle.mWrapMode = 0;
    mFont.mMetricsOverride[0x200B] = GlyphMetrics();
    mTypesetter.Reset(true);
    mTypesetter.SetWidthLimit(100);
    mTypesetter.GetSettings().mStyle = mStyle;
    // Two Thai words parted by a zero-width space: 40 pixels of text, 60 free.
    const std::u16string text = u"\u0E01\u0E02\u200B\u0E03\u0E04";
    mTypesetter.AddTextRun(text.data(), int32_t(text.size()));
    mTypesetter.ProcessLine();
    std::vector<float> pens;
    for (const GlyphLayout& g : mTypesetter.GetLineLayout().mGlyphLayout)
        pens.push_back(g.mPenX);
    EXPECT_EQ(pens, (std::vector<float>{0, 10, 20, 80, 90}));
}

TEST_F(TypesetterTest, EllipsisReplacesWhatOverflows) {
    mStyle.mWrapMode = 4;
    mTypesetter.Reset(true);
    mTypesetter.GetSettings().mStyle = mStyle;
    mTypesetter.SetWidthLimit(45);
    const std::u16string text = u"abcdefgh";
    mTypesetter.AddTextRun(text.data(), int32_t(text.size()));
    mTypesetter.SetEllipsisMode(true);
    mTypesetter.ProcessLine();
    const LineLayout& line = mTypesetter.GetLineLayout();
    EXPECT_EQ(line.mCharCount, 8u) << "in ellipsis mode the line does not wrap";
    ASSERT_EQ(line.GetGlyphCount(), 4);
    // The ellipsis (10 wide) takes the last glyph whose pen is at most 45 - 10.
    EXPECT_EQ(line.mGlyphIds[0], u'a');
    EXPECT_EQ(line.mGlyphIds[3], 0x2026);
    EXPECT_EQ(line.mGlyphLayout[3].mPenX, 30.0f);
    EXPECT_EQ(line.GetGlyphIndexForChar(7), 3);

    // A font without U+2026 shows an underscore.
    mFont.mMissing.insert(0x2026);
    mTypesetter.Reset(true);
    mTypesetter.AddTextRun(text.data(), int32_t(text.size()));
    mTypesetter.SetEllipsisMode(true);
    mTypesetter.ProcessLine();
    EXPECT_EQ(mTypesetter.GetLineLayout().mGlyphIds[3], u'_');
}

TEST_F(TypesetterTest, RightToLeftRunInLeftToRightText) {
    // "ab " + three Hebrew letters + " cd": the Hebrew run sits between the Latin ones, each
    // glyph mirrored in the run's span [30, 60].
    Layout(u"ab \u05D0\u05D1\u05D2 cd", 1000);
    EXPECT_EQ(PenX(), (std::vector<float>{0, 10, 20, 60, 50, 40, 60, 70, 80}));
    const GlyphLayout& alef = mOut.mGlyphLayout[3];
    EXPECT_EQ(alef.mAdvance, -10.0f) << "a mirrored glyph advances to the left";
    EXPECT_EQ(alef.mX1, 51.0f);
    EXPECT_EQ(alef.mX2, 59.0f);
    EXPECT_EQ(mOut.mGlyphLayout[5].mX1, 31.0f);
    EXPECT_TRUE(mOut.mGlyphInfo[3].IsRightToLeft());
    EXPECT_FALSE(mOut.mGlyphInfo[0].IsRightToLeft());
}

TEST_F(TypesetterTest, RightToLeftTextIsMirroredAndBracketsSwapped) {
    // The whole line right to left: the letters run leftwards and the parenthesis at the
    // logical start shows its mirror.
    mTypesetter.GetSettings().mParagraphDirection = 1;
    Layout(u"\u05D0(\u05D1", 1000);
    EXPECT_EQ(mOut.mGlyphIds[1], u')');
    // In a right-to-left paragraph the line is pushed to the right edge: 1000 - 30.
    EXPECT_EQ(PenX(), (std::vector<float>{1000, 990, 980}));
}

TEST_F(TypesetterTest, LetterSpacingIsAppliedOnce) {
    // Spacing 5 goes into each pen step; glyph boxes follow their pens and get no more.
    mStyle.mLetterSpacing = 5;
    Layout(u"abc", 1000);
    EXPECT_EQ(PenX(), (std::vector<float>{0, 15, 30}));
    std::vector<float> boxLeft;
    for (const GlyphLayout& g : mOut.mGlyphLayout)
        boxLeft.push_back(g.mX1);
    EXPECT_EQ(boxLeft, (std::vector<float>{1, 16, 31}));
}

TEST_F(TypesetterTest, VerticalAlignmentAndLineHeight) {
    mStyle.mVAlign = 2;
    Layout(u"ab", 100);
    // 1000 - 12 free pixels below one line: everything moves down by 988.
    EXPECT_EQ(PenY(), (std::vector<float>{997, 997}));
    mStyle.mVAlign = 1;
    Layout(u"ab", 100);
    EXPECT_EQ(PenY(), (std::vector<float>{503, 503}));

    mStyle.mVAlign = 0;
    mStyle.mLineHeight = 30;
    Layout(u"ab\ncd", 100);
    EXPECT_EQ(PenY(), (std::vector<float>{9, 9, 9, 39, 39}));

    // Measuring ignores the style's line height: two lines of ceil(9) - floor(-3).
    TextExtent extent;
    const std::u16string text = u"ab\ncd";
    mTypesetter.LayoutLine(extent, text.data(), int32_t(text.size()), &mStyle, 0);
    EXPECT_EQ(extent.mHeight, 24.0f);
    EXPECT_EQ(extent.mWidth, 20.0f);
}

TEST_F(TypesetterTest, LayoutAppendsBelowWhatTheOutputHolds) {
    Layout(u"ab", 100);
    const std::u16string more = u"cd";
    mTypesetter.LayoutText(more.data(), 2, 0, 50, 100, 1000, mStyle, mOut, LineLayout::kAppendAll);
    EXPECT_EQ(PenY(), (std::vector<float>{9, 9, 59, 59})) << "the first text stays where it was";
    EXPECT_EQ(mOut.GetGlyphIndexForChar(2), 2);
    EXPECT_EQ(mOut.GetCharIndexForGlyph(3), 3);
    EXPECT_EQ(mOut.mLineCount, 2u);
}

TEST_F(TypesetterTest, LayoutIntoTheTypesettersOwnLine) {
    const std::u16string text = u"ab cd";
    const int32_t glyphs = mTypesetter.LayoutText(text.data(), int32_t(text.size()), 0, 0, 35, 100, mStyle,
                                                  mTypesetter.GetLineLayout(), LineLayout::kAppendAll);
    EXPECT_EQ(glyphs, 5);
    EXPECT_EQ(mTypesetter.GetLineLayout().mLineCount, 2u);
}

TEST_F(TypesetterTest, LongTextIsCutAtAGraphemeBoundary) {
    // The pass limit falls between an e and its combining accent: the pass takes both.
    std::u16string text(Typesetter::kMaxPassChars - 1, u'a');
    text += u"e\u0301b";
    mStyle.mWrapMode = 0;
    Layout(text, 1000);
    ASSERT_EQ(mOut.mLineCount, 2u);
    EXPECT_EQ(mOut.mGlyphLayout[Typesetter::kMaxPassChars + 1].mPenX, 0.0f) << "b starts the second pass";
    EXPECT_EQ(mOut.mGlyphLayout[Typesetter::kMaxPassChars].mPenY, 9.0f) << "the accent stayed in the first";
    EXPECT_EQ(mOut.GetTextLength(), Typesetter::kMaxPassChars + 2);
}

TEST_F(TypesetterTest, AnalysisOfOnePass) {
    const std::u16string text = u"x\uFFFCy";
    mTypesetter.Reset(true);
    mTypesetter.SetWidthLimit(1000);
    mTypesetter.AddTextRun(text.data(), 3);
    mTypesetter.ProcessLine();
    const LineLayout& line = mTypesetter.GetLineLayout();
    EXPECT_EQ(line.mText[1], 0xFFFD) << "an object character from text is shown as a replacement";
    ASSERT_EQ(mTypesetter.GetRunCount(), 1) << "Latin text is one run";
    EXPECT_EQ(mTypesetter.GetRun(0).mScript, 30);
    EXPECT_EQ(mTypesetter.GetRun(0).mLevel, 0);
    EXPECT_EQ(mTypesetter.GetRun(0).mEnd, 3);
    EXPECT_EQ(mTypesetter.GetPassState(), Typesetter::kLineProduced);
    mTypesetter.Reset(false);
    EXPECT_EQ(mTypesetter.GetPassState(), Typesetter::kFinished);

    // Joiner controls mark their neighbours.
    const std::u16string joined = u"a\u200Db";
    mTypesetter.Reset(true);
    mTypesetter.AddTextRun(joined.data(), 3);
    mTypesetter.ProcessLine();
    const LineLayout& j = mTypesetter.GetLineLayout();
    EXPECT_TRUE(j.mAnalysis[0].GetJoinerAfter());
    EXPECT_FALSE(j.mAnalysis[0].GetJoinerBefore());
    EXPECT_TRUE(j.mAnalysis[2].GetJoinerBefore());
    EXPECT_FALSE(j.mAnalysis[2].GetJoinerAfter());
}

TEST_F(TypesetterTest, ArabicFallsBackToOneGlyphPerCharacter) {
    // The fixed font has no substitution tables to shape with: each character keeps its own glyph.
    for (const std::u16string& text : {std::u16string(u"\u0633\u0644\u0627\u0645")}) {
        Layout(text, 1000);
        ASSERT_EQ(mOut.GetGlyphCount(), int32_t(text.size()));
        for (size_t i = 0; i < text.size(); ++i)
            EXPECT_EQ(mOut.mGlyphIds[int32_t(i)], text[i]);
    }
}

TEST_F(TypesetterTest, FontSetWithoutTheServer) {
    // The second font of the set has the accented letter the first lacks; ASCII always
    // takes the first.
    FixedFont accents;
    mFont.mMissing.insert(u'\u00E9');
    mTypesetter.GetSettings().mFontSet.Insert(&accents);
    Layout(u"a\u00E9b", 1000);
    Font* first = mTypesetter.GetSettings().mFontSet[0];
    Font* other = first == &mFont ? static_cast<Font*>(&accents) : static_cast<Font*>(&mFont);
    ASSERT_EQ(mOut.GetGlyphCount(), 3);
    // The set is ordered by address; whichever comes first serves ASCII.
    EXPECT_EQ(mOut.mGlyphLayout[0].mFont, first);
    EXPECT_EQ(mOut.mGlyphLayout[1].mFont, &accents);
    EXPECT_EQ(mOut.mGlyphLayout[2].mFont, first);
    (void)other;
    EXPECT_TRUE(mOut.mFontSet.Contains(&accents));
    mTypesetter.GetSettings().mFontSet.Clear();
    mOut.Clear();
}

TEST_F(TypesetterTest, PairsOfOneFontAreKernedAcrossCharacters) {
    // Each character of Latin text is placed as a range of its own; its kerning with the
    // character before must still count.
    mFont.mKerning[{u'A', u'V'}] = -3;
    mFont.mKerning[{u'V', u'A'}] = -2;
    FixedFont accents;
    accents.mKerning[{u'A', u'\u00C4'}] = -4;
    mFont.mKerning[{u'A', u'\u00C4'}] = -4;
    mFont.mMissing.insert(u'\u00C4');
    struct Case {
        const char* what;
        std::u16string text;
        float letterSpacing;
        std::vector<float> penX;
    };
    const Case cases[] = {
        {"each pair once", u"AVAV", 0, {0, 7, 15, 22}},
        {"no pair, no kerning", u"AXV", 0, {0, 10, 20}},
        {"letter spacing on top", u"AV", 5, {0, 12}},
        {"never across two fonts", u"A\u00C4", 0, {0, 10}},
    };
    mTypesetter.GetSettings().mFontSet.Insert(&accents);
    for (const Case& c : cases) {
        mStyle.mLetterSpacing = c.letterSpacing;
        Layout(c.text, 1000);
        EXPECT_EQ(PenX(), c.penX) << c.what;
    }
    mTypesetter.GetSettings().mFontSet.Clear();
    mOut.Clear();

    // The line is as wide as its kerned pens: "AV" fits 17 pixels.
    mTypesetter.GetSettings().mFontSet.Insert(&mFont);
    mStyle.mLetterSpacing = 0;
    mStyle.mWrapMode = 2;
    Layout(u"AVAV", 37);
    EXPECT_EQ(mOut.mLineCount, 1u) << "32 pixels kerned, 40 without";
}

TEST_F(TypesetterTest, PairsOfOneFontAreKernedAcrossScriptsAndClusters) {
    // A line with Hebrew in it is split where the script changes ("T" is Latin, "." and the
    // space are common to all scripts) and its Hebrew letters are placed a cluster at a time:
    // each of those is a range of its own, and a pair across two of them is still kerned.
    mFont.mKerning[{u'T', u'.'}] = -3;
    mFont.mKerning[{u'\u05D1', u'\u05D0'}] = -2;  // as they stand on screen, right to left
    struct Case {
        const char* what;
        std::u16string text;
        float width;
    };
    const Case cases[] = {
        {"Latin, then common to all scripts", u"T.\u05D2", 27},
        {"two Hebrew letters, each a cluster of its own", u"\u05D0\u05D1", 18},
        {"no pair, no kerning", u"TX\u05D2", 30},
    };
    for (const Case& c : cases) {
        Layout(c.text, 1000);
        ASSERT_EQ(mOut.mLineCount, 1u) << c.what;
        EXPECT_EQ(mOut.mWidth, c.width) << c.what;
    }
}

TEST_F(TypesetterTest, MarkWithNegativeAdvanceNeverMovesThePenBack) {
    GlyphMetrics mark;
    mark.mAdvance = -10;
    mFont.mMetricsOverride[0x0301] = mark;
    Layout(u"e\u0301b", 1000);
    EXPECT_EQ(PenX(), (std::vector<float>{0, 10, 10}));
}

TEST(LineLayout, AppendShiftsTheIndices) {
    LineLayout a, b;
    for (int i = 0; i < 3; ++i) {
        a.mText.PushBack(u'x');
        a.mGlyphIds.PushBack(GlyphId(i));
        a.mCharToGlyph.PushBack(i);
        a.mGlyphToChar.PushBack(i);
    }
    a.mCharCount = 3;
    for (int i = 0; i < 2; ++i) {
        b.mText.PushBack(u'y');
        b.mGlyphIds.PushBack(GlyphId(10 + i));
        b.mCharToGlyph.PushBack(i);
        b.mGlyphToChar.PushBack(i);
    }
    b.mCharCount = 2;
    b.mWidth = 50;
    b.mAscent = 9;
    b.mDescent = -3;
    a.Append(b, LineLayout::kAppendText | LineLayout::kAppendGlyphIds | LineLayout::kAppendCharToGlyph);
    EXPECT_EQ(std::vector<int32_t>(a.mCharToGlyph.begin(), a.mCharToGlyph.end()),
              (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(a.mGlyphToChar.Size(), 3) << "not asked for";
    EXPECT_EQ(a.mCharCount, 5u);
    EXPECT_EQ(a.mWidth, 50.0f);
    EXPECT_EQ(a.GetCharIndexForGlyph(7), 5) << "beyond the last glyph: the character count";
    EXPECT_EQ(a.GetGlyphIndexForChar(9), 5) << "beyond the last character: the glyph count";
    a.Append(b, LineLayout::kAppendAll);
    // Each appended entry grows by the five characters held before.
    EXPECT_EQ(a.mGlyphToChar[3], 5);
    EXPECT_EQ(a.mGlyphToChar[4], 6);
    EXPECT_EQ(a.GetHeight(), 12.0f);
}

#include "text/fonts/FontServer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "text/service/FreeTypeLibrary.h"
#include "text/service/TextService.h"

namespace {

const std::u16string kFontDir = u"/usr/share/fonts/truetype/";

// The typesetter on the font server, with DejaVu Sans (no Thai) and Garuda (Thai) registered.
class TypesetterServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InitLibrary());
        mServer = std::make_unique<FontServer>();
        mServer->Init();
        mServer->SetOption(8, 1);  // fall back over every registered family
        ASSERT_EQ(mServer->AddFace((kFontDir + u"dejavu/DejaVuSans.ttf").c_str(), 0, nullptr), 1);
        ASSERT_EQ(mServer->AddFace((kFontDir + u"tlwg/Garuda.ttf").c_str(), 0, nullptr), 1);
        SetFontServer(mServer.get());
        mStyle.SetFamily(0, u"DejaVu Sans");
        mStyle.mSize = 16;
    }
    void TearDown() override {
        mOut.Clear();
        mTypesetter.reset();
        SetFontServer(nullptr);
        mServer.reset();
        ShutdownLibrary();
    }
    static std::u16string FamilyOf(const Font* f) {
        FontDescription d;
        if (!f || !f->GetFontDescription(d))
            return u"";
        return d.mFamily;
    }
    void Layout(const std::u16string& text) {
        mOut.Clear();
        mTypesetter->LayoutText(text.data(), int32_t(text.size()), 0, 0, 1000, 1000, mStyle, mOut,
                                LineLayout::kAppendAll);
    }

    std::unique_ptr<FontServer> mServer;
    std::unique_ptr<Typesetter> mTypesetter = std::make_unique<Typesetter>();
    TextStyle mStyle;
    LineLayout mOut;
};

}  // namespace

TEST_F(TypesetterServerTest, AMissingCharacterAloneTakesTheFallbackFont) {
    Layout(u"a\u0E01b");
    ASSERT_EQ(mOut.GetGlyphCount(), 3);
    EXPECT_EQ(FamilyOf(mOut.mGlyphLayout[0].mFont), u"DejaVu Sans");
    EXPECT_EQ(FamilyOf(mOut.mGlyphLayout[1].mFont), u"Garuda");
    EXPECT_EQ(FamilyOf(mOut.mGlyphLayout[2].mFont), u"DejaVu Sans") << "the run's font comes back";
    EXPECT_EQ(mOut.mFontSet.Size(), 2);
    for (int32_t g = 0; g < 3; ++g)
        EXPECT_NE(mOut.mGlyphIds[g], 0) << g;
    EXPECT_GT(mOut.mGlyphLayout[1].mPenX, 0.0f);
    EXPECT_GT(mOut.mGlyphLayout[2].mPenX, mOut.mGlyphLayout[1].mPenX);
}

TEST_F(TypesetterServerTest, LatinTextIsKernedWithThePairsFreeTypeReports) {
    const std::u16string text = u"AVATAR Wo To";
    Layout(text);
    ASSERT_EQ(mOut.GetGlyphCount(), int32_t(text.size()));
    // FreeType itself, at the size the server's fonts use: 16 pixels at 96 dots per inch.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face), 0);
    ASSERT_TRUE(FT_HAS_KERNING(face));
    ASSERT_EQ(FT_Set_Char_Size(face, 0, 16 * 64, 96, 96), 0);
    float total = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const FT_UInt left = FT_Get_Char_Index(face, text[i]);
        const FT_UInt right = FT_Get_Char_Index(face, text[i + 1]);
        ASSERT_EQ(mOut.mGlyphIds[int32_t(i)], left) << i;
        FT_Vector kerning = {};
        ASSERT_EQ(FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &kerning), 0);
        const float pair = float(kerning.x) / 64.0f;
        total += pair;
        const GlyphLayout& glyph = mOut.mGlyphLayout[int32_t(i)];
        EXPECT_EQ(mOut.mGlyphLayout[int32_t(i) + 1].mPenX - glyph.mPenX - glyph.mAdvance, pair)
            << char(text[i]) << char(text[i + 1]);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // "AV", "VA", "AT", "TA", "Wo" and "To" are pulled together by several pixels in all.
    EXPECT_LT(total, -4.0f);
}

TEST_F(TypesetterServerTest, PasswordModeShowsThePasswordCharacter) {
    mStyle.mPasswordMode = 1;
    Layout(u"pin1");
    ASSERT_EQ(mOut.GetGlyphCount(), 4);
    Font* font = mOut.mGlyphLayout[0].mFont;
    ASSERT_NE(font, nullptr);
    GlyphId dot = 0;
    const char16_t bullet = 0x25CF;
    ASSERT_EQ(font->GetGlyphIds(&bullet, 1, &dot, false, sizeof(GlyphId), false), 1);
    for (int32_t g = 0; g < 4; ++g)
        EXPECT_EQ(mOut.mGlyphIds[g], dot) << g;
    EXPECT_EQ(mTypesetter->GetPasswordChar(), 0x25CF);
}

TEST_F(TypesetterServerTest, ArabicIsShapedWithTheServersFonts) {
    // The server's fonts read their layout tables: SEEN LAM ALEF MEEM comes out as initial SEEN,
    // the final LAM-ALEF ligature and MEEM, the glyphs DejaVu Sans maps the presentation forms to.
    Layout(u"\u0633\u0644\u0627\u0645");
    ASSERT_EQ(mOut.GetGlyphCount(), 3);
    Font* font = mOut.mGlyphLayout[0].mFont;
    ASSERT_NE(font, nullptr);
    const char16_t forms[] = {0xFEB3, 0xFEFC, 0x0645};
    GlyphId expected[3] = {};
    ASSERT_EQ(font->GetGlyphIds(forms, 3, expected, false, sizeof(GlyphId), false), 3);
    for (int32_t g = 0; g < 3; ++g)
        EXPECT_EQ(mOut.mGlyphIds[g], expected[g]) << g;
}

TEST(TypesetterScripts, AsciiShortcutAgreesWithTheScriptTable) {
    // The analysis classifies ASCII without the table; a pass over every ASCII character
    // must give what the table gives.
    FixedFont font;  // outlives the typesetter's references
    Typesetter typesetter;
    typesetter.GetSettings().mUseFontServer = false;
    typesetter.GetSettings().mFontSet.Insert(&font);
    std::u16string text;
    for (char16_t c = 0x21; c < 0x7F; ++c)
        text += c;
    typesetter.Reset(true);
    typesetter.SetWidthLimit(100000);
    typesetter.AddTextRun(text.data(), int32_t(text.size()));
    typesetter.ProcessLine();
    const LineLayout& line = typesetter.GetLineLayout();
    ASSERT_EQ(line.GetTextLength(), int32_t(text.size()));
    for (int32_t i = 0; i < line.GetTextLength(); ++i)
        EXPECT_EQ(line.mAnalysis[i].GetScript(), GetScript(text[size_t(i)])) << int(text[size_t(i)]);
    typesetter.GetSettings().mFontSet.Clear();
}

namespace {

std::vector<GlyphId> GlyphIdsOf(const LineLayout& line) {
    return std::vector<GlyphId>(line.mGlyphIds.begin(), line.mGlyphIds.end());
}

}  // namespace

TEST_F(TypesetterTest, ThaiClustersTakeTheirPresentationForms) {
    // The fixed font maps every character, variants included, to a glyph of the same number.
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<GlyphId> ids;
    };
    const Case cases[] = {
        {"KO KAI and MAI EK: the tone is lowered", u"\u0E01\u0E48", {0x0E01, 0xF70A}},
        {"PO PLA and SARA I: the vowel moves left of the tail", u"\u0E1B\u0E34", {0x0E1B, 0xF701}},
        {"YO YING and SARA U: the tail is cut", u"\u0E0D\u0E38", {0xF70F, 0x0E38}},
        {"KO KAI and SARA AM: NIKHAHIT and SARA AA", u"\u0E01\u0E33", {0x0E01, 0x0E4D, 0x0E32}},
        {"a lone tone mark sits on a dotted circle", u"\u0E48", {0x25CC, 0x0E48}},
        {"KO KAI, MAI EK, SARA AM", u"\u0E01\u0E48\u0E33", {0x0E01, 0x0E4D, 0x0E48, 0x0E32}},
        {"PO PLA, SARA I, MAI EK: both move left", u"\u0E1B\u0E34\u0E48", {0x0E1B, 0xF701, 0xF713}},
        {"two clusters", u"\u0E01\u0E02", {0x0E01, 0x0E02}},
    };
    for (const Case& c : cases) {
        Layout(c.text, 1000);
        EXPECT_EQ(GlyphIdsOf(mOut), c.ids) << c.what;
    }
    // NIKHAHIT and SARA AA stand for the two characters of one cluster.
    Layout(u"\u0E01\u0E33", 1000);
    EXPECT_EQ(mOut.mGlyphInfo[0].GetGlyphsInCluster(), 3);
    EXPECT_EQ(mOut.mGlyphInfo[2].GetIndexInCluster(), 2);
    EXPECT_EQ(mOut.mGlyphInfo[0].GetCharsInCluster(), 2);
    EXPECT_EQ(mOut.GetGlyphIndexForChar(1), 0);
    EXPECT_EQ(mOut.GetCharIndexForGlyph(2), 0);

    // A font without the variants shows the plain mark.
    mFont.mMissing.insert(0xF70A);
    Layout(u"\u0E01\u0E48", 1000);
    EXPECT_EQ(GlyphIdsOf(mOut), (std::vector<GlyphId>{0x0E01, 0x0E48}));
}

TEST_F(TypesetterTest, HebrewClustersAndDottedCircles) {
    // SHIN with QAMATS and the shin dot: one cluster of three characters.
    Layout(u"\u05E9\u05B8\u05C1", 1000);
    ASSERT_EQ(mOut.GetGlyphCount(), 3);
    EXPECT_EQ(mOut.mGlyphInfo[0].GetCharsInCluster(), 3);
    EXPECT_EQ(mOut.mGlyphInfo[2].GetIndexInCluster(), 2);
    EXPECT_EQ(mOut.GetGlyphIndexForChar(2), 0);

    // A point at the start of the segment comes with a dotted circle after it.
    Layout(u"\u05B0\u05D0", 1000);
    EXPECT_EQ(GlyphIdsOf(mOut), (std::vector<GlyphId>{0x05B0, 0x25CC, 0x05D0}));
    // Without the dotted circle the next fallback character is used.
    mFont.mMissing.insert(0x25CC);
    Layout(u"\u05B0\u05D0", 1000);
    EXPECT_EQ(GlyphIdsOf(mOut), (std::vector<GlyphId>{0x05B0, 0x25CB, 0x05D0}));
    // A letter the font lacks is shown as the dotted circle's stand-in.
    mFont.mMissing.insert(0x05D0);
    Layout(u"\u05D0", 1000);
    EXPECT_EQ(GlyphIdsOf(mOut), (std::vector<GlyphId>{0x25CB}));
}

TEST_F(TypesetterTest, DisplayCharacters) {
    struct Case {
        const char* what;
        char16_t c;
        bool showFormat;
        bool controlsInvisible;
        GlyphId id;
    };
    const Case cases[] = {
        {"a no-break space shows as a space", 0x00A0, false, false, 0x0020},
        {"a soft hyphen is invisible", 0x00AD, false, false, kGlyphIdInvisible},
        {"a soft hyphen shown as a format character", 0x00AD, true, false, u'_'},
        {"a line separator shown as a format character", 0x2028, true, false, u'_'},
        {"a line separator is a zero-width space", 0x2028, false, false, kGlyphIdInvisible},
        {"a control character asked to be invisible", 0x0007, false, true, kGlyphIdInvisible},
        {"a control character otherwise takes the replacement glyph", 0x0007, false, false, 0},
    };
    for (const Case& c : cases) {
        mTypesetter.GetSettings().mShowFormatChars = c.showFormat;
        mTypesetter.GetSettings().mShowControlsInvisible = c.controlsInvisible;
        mStyle.mWrapMode = 0;
        Layout(std::u16string(1, c.c) + u"x", 1000);
        ASSERT_GE(mOut.GetGlyphCount(), 1) << c.what;
        EXPECT_EQ(mOut.mGlyphIds[0], c.id) << c.what;
    }
}

// ---- Passes that make glyphs only up to their break and hand the rest on ----

namespace {

// A layout as text that shows everything a reader of it could tell apart: every array, the
// font set, the counters, the floats to the bit.
std::string DescribeLayout(const LineLayout& line) {
    std::string out;
    auto number = [&out](auto value) { out += std::to_string(value) + ','; };
    auto bits = [&out](float value) {
        uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        out += std::to_string(word) + ',';
    };
    out += "text:";
    for (char16_t c : line.mText)
        number(int(c));
    out += "analysis:";
    // Styles are the typesetter's own copy: each typesetter has its own address for it.
    for (const CharAnalysis& a : line.mAnalysis) {
        number(a.mStyle ? 1 : 0);
        number(reinterpret_cast<uintptr_t>(a.mFont));
        number(a.mBits);
    }
    out += "fonts:";
    for (Font* f : line.mFontSet)
        number(reinterpret_cast<uintptr_t>(f));
    out += "ids:";
    for (GlyphId id : line.mGlyphIds)
        number(id);
    out += "info:";
    for (const GlyphInfo& info : line.mGlyphInfo) {
        number(info.Word());
        number(int(info.mFeatureExclusions));
        number(int(info.mGlyphClass));
    }
    out += "layout:";
    for (const GlyphLayout& g : line.mGlyphLayout) {
        number(reinterpret_cast<uintptr_t>(g.mFont));
        for (float v : {g.mPenX, g.mPenY, g.mAdvance, g.mX1, g.mY1, g.mX2, g.mY2})
            bits(v);
    }
    out += "maps:";
    for (int32_t g : line.mCharToGlyph)
        number(g);
    out += '|';
    for (int32_t c : line.mGlyphToChar)
        number(c);
    out += "counts:";
    for (uint32_t v : {line.mLineCount, line.mCharCount, line.mTrimmedCharCount, line.mLineProduced, line.mLineStart})
        number(v);
    for (float v : {line.mWidth, line.mVisibleWidth, line.mAscent, line.mDescent})
        bits(v);
    return out;
}

}  // namespace

TEST_F(TypesetterServerTest, PassShortcutsLayOutWhatWholePassesLayOut) {
    ASSERT_GE(mServer->AddFace((kFontDir + u"wqy/wqy-microhei.ttc").c_str(), 0, nullptr), 1);
    const std::u16string sentence =
        u"Rivori! Four lines cleared at once. Your score climbs to 128,450 points and the next quadrel waits. ";
    const std::u16string texts[] = {
        sentence + sentence + sentence,
        u"First paragraph ends here.\nSecond one\u2028with a line separator and\r\nthird.",
        // Characters DejaVu Sans lacks: the server is asked for them, and lines start on them.
        u"\u4E16\u754C hello \u4F60\u597D world \u4E16\u754C\u4E16\u754C again and \u6F22\u5B57 kanji " + sentence,
        u"Joined a\u200Db and not\u200Cc, object \uFFFC here, " + sentence,
        // Lines that start right after a joiner control: nothing before them joins.
        u"x\u200Dy\u200Cz\u200Dwq\u200Dp\u200Cr\u200Ds\u200Dt\u200Cu\u200Dv\u200Cw\u200Dx\u200Cy\u200Dz",
        // Right-to-left and complex text: whole passes, as before.
        u"abc \u05D0\u05D1\u05D2 def " + sentence,
        u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35 Thai " + sentence,
        // Explicit codes without right-to-left characters stay at level 0.
        u"left \u202Eoverride\u202C and on " + sentence,
        u"Averyveryveryverylongwordwithoutanyspacesthatcannotbreak at all and then some more words",
    };
    const float widths[] = {10000.0f, 400.0f, 150.0f, 61.0f, 12.0f};
    const int32_t wraps[] = {0, 1, 2, 3, 4};
    const int32_t aligns[] = {0, 1, 2, 3};
    int32_t compared = 0;
    for (const std::u16string& text : texts) {
        for (float width : widths) {
            for (int32_t wrap : wraps) {
                for (int32_t align : aligns) {
                    SCOPED_TRACE(testing::Message() << "width " << width << " wrap " << wrap << " align " << align
                                                    << " text " << std::string(text.begin(), text.end()));
                    TextStyle style = mStyle;
                    style.mWrapMode = wrap;
                    style.mHAlign = align;
                    style.mLetterSpacing = align == 1 ? 0.37f : 0.0f;
                    Typesetter whole;
                    whole.SetPassShortcuts(false);
                    Typesetter quick;
                    LineLayout expected;
                    LineLayout actual;
                    whole.LayoutText(text.data(), int32_t(text.size()), 3, 5, 3 + width, 800, style, expected,
                                     LineLayout::kAppendAll);
                    quick.LayoutText(text.data(), int32_t(text.size()), 3, 5, 3 + width, 800, style, actual,
                                     LineLayout::kAppendAll);
                    ASSERT_EQ(DescribeLayout(expected), DescribeLayout(actual));

                    TextExtent measuredWhole;
                    TextExtent measuredQuick;
                    whole.LayoutLine(measuredWhole, text.data(), int32_t(text.size()), &style, width);
                    quick.LayoutLine(measuredQuick, text.data(), int32_t(text.size()), &style, width);
                    EXPECT_EQ(measuredWhole.mWidth, measuredQuick.mWidth);
                    EXPECT_EQ(measuredWhole.mHeight, measuredQuick.mHeight);
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, 9 * 5 * 5 * 4);
}

TEST_F(TypesetterServerTest, LinesDrivenOneByOneKeepTheirGlyphsWithoutTheCarry) {
    // A caller's own passes: glyphs made up to the break, and nothing handed on between calls.
    const std::u16string text = u"Press Start to go on, or Back to return to the main menu of this game now.";
    for (Typesetter* typesetter : {mTypesetter.get()}) {
        Typesetter whole;
        whole.SetPassShortcuts(false);
        for (Typesetter* t : {typesetter, &whole}) {
            t->Reset(true);
            t->SetWidthLimit(90.0f);
            t->GetSettings().mStyle = mStyle;
            t->AddTextRun(text.data(), int32_t(text.size()));
        }
        for (int32_t line = 0; line < 40 && whole.GetPassState() != Typesetter::kFinished; ++line) {
            SCOPED_TRACE(line);
            whole.ProcessLine();
            typesetter->ProcessLine();
            ASSERT_EQ(whole.GetPassState(), typesetter->GetPassState());
            ASSERT_EQ(DescribeLayout(whole.GetLineLayout()), DescribeLayout(typesetter->GetLineLayout()));
            whole.Reset(false);
            typesetter->Reset(false);
        }
        EXPECT_EQ(whole.GetPassState(), Typesetter::kFinished);
    }
}
