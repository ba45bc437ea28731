// Line fitting, placement and the layout entry points of the typesetter.
#include <algorithm>
#include <cmath>

#include "text/fonts/Font.h"
#include "text/layout/BidiAnalysis.h"
#include "text/layout/BreakIterator.h"
#include "text/layout/Typesetter.h"

namespace Zazi::Text {

namespace {

// Value 1 has no enumerator here; FindBreak treats it as kWrapWord.
enum WrapMode : int32_t { kWrapNone = 0, kWrapAnywhere = 2, kWrapOverflow = 3, kWrapWord = 4 };
enum HAlign : int32_t { kAlignStart = 0, kAlignCentre = 1, kAlignEnd = 2, kAlignJustify = 3 };
enum VAlign : int32_t { kAlignTop = 0, kAlignMiddle = 1, kAlignBottom = 2 };

constexpr int32_t kBreakKinds = LineBreakIterator::kOpportunity | LineBreakIterator::kMandatory |
                                2;  // the typesetter's fixed request
// LayoutLine uses this limit when the caller gives none, so a line still breaks once it passes
// 10000.
constexpr float kUnlimitedWidth = 10000.0f;

// CutLine trims these from the visible width. Line feeds and tabs are not in the set, so trimming
// stops at them.
inline bool IsTrailingSpace(char16_t c) { return c == 0x0020 || c == 0x3000 || c == 0x00A0; }
inline bool IsBidiTrailingWhite(char16_t c) { return c == 0x0009 || c == 0x000A || c == 0x000D || c == 0x0020; }
inline bool EndsParagraph(char16_t c) { return c == 0x000A || c == 0x0085 || c == 0x2028 || c == 0x2029; }

}  // namespace

// Takes the end of the glyph just before the one charIndex maps to, so the result is a pen
// position and not a sum of advances. With three glyphs 10 wide and one per character, WidthAt(2)
// reads glyph 1 and gives 10 + 10 = 20. The glyphs up to charIndex must already exist; MeasureTo
// sees to that.
float Typesetter::WidthAt(int32_t charIndex) const {
    if (charIndex <= 0)
        return 0.0f;
    const int32_t g = std::min(mLine.GetGlyphIndexForChar(charIndex), mLine.GetGlyphCount());
    if (g <= 0)
        return 0.0f;
    const GlyphLayout& layout = mLine.mGlyphLayout[g - 1];
    return layout.mPenX + layout.mAdvance;
}

float Typesetter::MeasureTo(int32_t charIndex) {
    // One character more than is measured, because WidthAt looks up the glyph of charIndex itself
    // to find where the measured part ends.
    EnsureGlyphs(charIndex + 1);
    return WidthAt(charIndex);
}

// Returns how many characters the line takes, from 0 for empty text to n for all of it. Break
// positions are tried in order and glyphs are made only as far as the measuring needs, so a long
// text is not shaped whole to find one short line.
int32_t Typesetter::FindBreak() {
    const int32_t n = mLine.mText.Size();
    if (n == 0)
        return 0;
    const TextStyle& style = *mStyleStack.Back();
    int32_t mode = style.mWrapMode == 1 ? kWrapWord : style.mWrapMode;
    // With an ellipsis the line must stay overlong here, so that CutLine sees it pass the limit
    // and shortens it.
    if (mEllipsisMode)
        mode = kWrapNone;
    const TextSegment segment = {mLine.mText.Data(), n};
    LineBreakIterator lines(&segment, &segment + 1, 0, n, 12, style.mHAlign != kAlignJustify);
    lines.mReserved = 0;

    // Without wrapping no width matters: only a mandatory break or the end of the text stops the
    // line, and nothing is measured.
    if (mode == kWrapNone) {
        for (;;) {
            const int32_t pos = lines.GetNextLineBreak(kBreakKinds);
            if (pos >= n)
                return n;
            if (lines.GetLineBreakType() == LineBreakIterator::kMandatory)
                return pos;
        }
    }
    // The last break position that still fitted; 0 means none has yet.
    int32_t candidate = 0;
    for (;;) {
        const int32_t pos = lines.GetNextLineBreak(kBreakKinds);
        if (MeasureTo(pos) <= mWidthLimit) {
            if (pos >= n)
                return n;
            candidate = pos;
            if (lines.GetLineBreakType() == LineBreakIterator::kMandatory)
                return pos;
            continue;
        }
        // The text up to pos is too wide. With a limit of 100 and breaks at 4 (width 60) and 9
        // (width 130), word wrapping returns 4, overflow returns 9, and wrapping anywhere goes on
        // to cut between 4 and 9. Word wrapping reaches the cut only when no earlier break fitted.
        if (mode == kWrapOverflow || (mode != kWrapAnywhere && candidate > 0))
            return candidate > 0 && mode != kWrapOverflow ? candidate : pos;
        // Cut inside the word at the last grapheme that still fits; a word whose first
        // grapheme does not fit goes whole, so that every line takes something.
        CharacterBreakIterator chars(&segment, &segment + 1, 0, n);
        chars.SetPosition(candidate);
        int32_t fit = candidate;
        while (!(chars.GetPosition() >= pos)) {
            const int32_t next = chars.GetNextCharBreak();
            if (next > pos || MeasureTo(next) > mWidthLimit)
                break;
            fit = next;
        }
        return fit > 0 ? fit : pos;
    }
}

// One pass makes one line: fill the text, analyse it, find the break, cut and place. Once the
// sources are used up the state becomes kFinished, which ends the loops of LayoutText and
// LayoutLine.
void Typesetter::ProcessLine() {
    if (mPassState == kFinished || mSourceIndex >= mSources.Size()) {
        mPassState = kFinished;
        return;
    }
    // Kept before CutLine adds this line's characters to mCharTotal; it becomes the line's
    // mLineStart.
    mLineStartTotal = mCharTotal;
    mRuns.Clear();
    mLine.Clear();
    mComplex = false;
    Fill();
    Analyse();
    CutLine(FindBreak());
    mPassState = kLineProduced;
}

// Turns the filled text into a finished line of breakPos characters and moves the source position
// past it. The order matters: widths are read while the glyph after the break still exists, and
// placement and justification work on glyphs in logical order, so visual reordering comes last.
void Typesetter::CutLine(int32_t breakPos) {
    LineLayout& line = mLine;
    const int32_t n = line.mText.Size();
    // The glyphs the line keeps, and the one that says where the next character's would start;
    // those past it are never made.
    EnsureGlyphs(breakPos < n ? breakPos + 1 : n);
    mGenerateEnd = mGeneratedEnd;
    KeepCarry(breakPos);
    int32_t trimmed = breakPos;
    while (trimmed > 0 && IsTrailingSpace(line.mText[trimmed - 1]))
        --trimmed;
    // mWidth counts trailing spaces and mVisibleWidth does not: for two letters and two spaces,
    // each 10 wide, they are 40 and 20. The first glyph's pen is taken off the visible width, as
    // WidthAt gives a position.
    line.mWidth = WidthAt(breakPos);
    line.mTrimmedCharCount = uint32_t(trimmed);
    line.mVisibleWidth =
        WidthAt(trimmed) - (trimmed > 0 && line.GetGlyphCount() > 0 ? line.mGlyphLayout[0].mPenX : 0.0f);

    if (breakPos < n) {
        const int32_t g = line.GetGlyphIndexForChar(breakPos);
        line.mGlyphIds.Truncate(g);
        line.mGlyphInfo.Truncate(g);
        line.mGlyphLayout.Truncate(g);
        line.mGlyphToChar.Truncate(g);
        line.mText.Truncate(breakPos);
        line.mAnalysis.Truncate(breakPos);
        line.mCharToGlyph.Truncate(breakPos);
        // Runs that start before the break stay, and the last of them is shortened: [0,5) and
        // [5,12) cut at 8 become [0,5) and [5,8). If none starts before it, the first run is kept
        // and ends at the break.
        int32_t keep = 0;
        while (keep < mRuns.Size() && mRuns[keep].mFirst < breakPos) {
            mRuns[keep].mEnd = std::min(mRuns[keep].mEnd, breakPos);
            ++keep;
        }
        mRuns.Truncate(std::max(keep, 1));
        if (keep == 0 && !mRuns.Empty())
            mRuns[0].mEnd = breakPos;
    }
    line.mCharCount = uint32_t(breakPos);
    line.mLineProduced = 1;
    line.mLineStart = uint32_t(mLineStartTotal);

    // Where the next line starts in the sources.
    int32_t index = mSourceIndex;
    // Walks the offset over whole sources. With lengths 5 and 10, an offset of 3 and a break at 4,
    // offset 7 becomes offset 2 in the second source. The >= also steps over empty sources and
    // leaves a fully used one behind.
    int32_t offset = mSourceOffset + breakPos;
    while (index < mSources.Size() && offset >= mSources[index].mLength) {
        offset -= mSources[index].mLength;
        ++index;
    }
    mSourceIndex = index;
    mSourceOffset = index < mSources.Size() ? offset : 0;
    mCharTotal += breakPos;
    if (mCarryValid) {
        mCarrySourceIndex = mSourceIndex;
        mCarrySourceOffset = mSourceOffset;
        mCarrySourceCount = mSources.Size();
    }

    if (mEllipsisMode && line.mWidth > mWidthLimit)
        ApplyEllipsis();
    SeparateTrailingWhiteSpace();
    PlaceLine();
    if (mComplex) {
        // Without a run of odd level nothing reads right to left, so the logical order is already
        // the visual one.
        bool odd = false;
        for (const RunRecord& r : mRuns)
            odd |= (r.mLevel & 1) != 0;
        if (odd)
            ReorderVisually();
    }
}

// Overwrites one glyph with the ellipsis and drops those after it. The line is left alone when it
// has no glyphs or its first character has no font.
void Typesetter::ApplyEllipsis() {
    LineLayout& line = mLine;
    const int32_t glyphs = line.GetGlyphCount();
    if (line.mAnalysis.Empty() || glyphs == 0)
        return;
    Font* font = line.mAnalysis[0].mFont;
    if (!font)
        return;
    GlyphId id = kGlyphIdNone;
    const char16_t ellipsis = 0x2026;
    const char16_t underscore = u'_';
    // A font that does not give one glyph for U+2026 is asked for an underscore instead.
    if (font->GetGlyphIds(&ellipsis, 1, &id, false, sizeof(GlyphId), false) != 1)
        font->GetGlyphIds(&underscore, 1, &id, true, sizeof(GlyphId), false);
    GlyphMetrics m;
    font->GetGlyphMetrics(id, m);
    // The furthest pen at which the ellipsis still ends within the limit: a limit of 100 and an
    // advance of 12 give 88. The search goes back from the end and takes only the first glyph of a
    // cluster, so no cluster is left half drawn. If none qualifies, the ellipsis replaces glyph 0
    // at pen 0.
    const float lastPen = mWidthLimit - m.mAdvance;
    int32_t k = -1;
    for (int32_t g = glyphs - 1; g >= 0; --g) {
        if (line.mGlyphInfo[g].GetIndexInCluster() == 0 && line.mGlyphLayout[g].mPenX <= lastPen) {
            k = g;
            break;
        }
    }
    const float pen = k >= 0 ? line.mGlyphLayout[k].mPenX : 0.0f;
    if (k < 0)
        k = 0;
    line.mGlyphIds[k] = id;
    GlyphInfo& info = line.mGlyphInfo[k];
    const bool rtl = info.IsRightToLeft();
    info = GlyphInfo();
    info.SetGlyphsInCluster(1);
    info.SetCharsInCluster(1);
    info.SetRightToLeft(rtl);
    const float y = mSettings.mYDirection;
    GlyphLayout& layout = line.mGlyphLayout[k];
    layout.mFont = font;
    layout.mPenX = pen;
    layout.mPenY = 0.0f;
    layout.mAdvance = m.mAdvance;
    layout.mX1 = pen + m.mBearingX;
    // With mYDirection 1, a bearing of 8 and a height of 10 give mY1 = -8 and mY2 = 2, which
    // PlaceLine reads back as ascent 8 and descent -2.
    layout.mY1 = -(y * m.mBearingY);
    layout.mX2 = layout.mX1 + m.mWidth;
    layout.mY2 = -(y * (m.mBearingY - m.mHeight));
    line.mFontSet.Insert(font);
    line.mGlyphIds.Truncate(k + 1);
    line.mGlyphInfo.Truncate(k + 1);
    line.mGlyphLayout.Truncate(k + 1);
    line.mGlyphToChar.Truncate(k + 1);
    // The text keeps its characters, so those whose glyphs were dropped now point at the ellipsis;
    // otherwise their indices would run past the arrays.
    for (int32_t& g : line.mCharToGlyph)
        g = std::min(g, k);
}

// White space ending a line belongs at the paragraph's end side, not inside a run of the opposite
// direction. In a left-to-right paragraph a last run [4,9) of level 1 with one final space becomes
// [4,8) at level 1 and [8,9) at level 0. A run of nothing but white space is replaced outright.
void Typesetter::SeparateTrailingWhiteSpace() {
    if (mRuns.Empty())
        return;
    const int paragraphLevel = mSettings.mParagraphDirection & 1;
    RunRecord& last = mRuns.Back();
    if ((last.mLevel & 1) == paragraphLevel)
        return;
    int32_t start = last.mEnd;
    while (start > last.mFirst && IsBidiTrailingWhite(mLine.mText[start - 1]))
        --start;
    const int32_t end = last.mEnd;
    if (start == end)
        return;
    if (start == last.mFirst)
        mRuns.Truncate(mRuns.Size() - 1);
    else
        last.mEnd = start;
    mRuns.PushBack(RunRecord{-1, paragraphLevel, start, end});
}

// Finds the line's ascent and descent, then moves its glyphs to the line start with the alignment
// shift added. Descent is zero or negative, since both extremes start from 0.
void Typesetter::PlaceLine() {
    LineLayout& line = mLine;
    const int32_t glyphs = line.GetGlyphCount();
    float ascent = 0.0f;
    float descent = 0.0f;
    // Runs of glyphs share a font: its metrics are asked once per run.
    Font* metricsFont = nullptr;
    bool haveMetrics = false;
    FontMetrics fm;
    for (int32_t g = 0; g < glyphs; ++g) {
        const GlyphLayout& layout = line.mGlyphLayout[g];
        float a = -layout.mY1;
        float d = -layout.mY2;
        if (layout.mFont != metricsFont) {
            metricsFont = layout.mFont;
            haveMetrics = metricsFont && metricsFont->GetFontMetrics(fm);
        }
        // Text takes at least its font's metrics, so line height does not depend on which letters
        // occur; objects count with their own box alone.
        if (!line.mGlyphInfo[g].IsObject() && haveMetrics) {
            a = std::max(fm.mBaseline, a);
            d = std::min(fm.mDescent, d);
        }
        ascent = std::max(ascent, a);
        descent = std::min(descent, d);
    }
    line.mAscent = ascent;
    line.mDescent = descent;

    const TextStyle& style = *mStyleStack.Back();
    const bool rightToLeft = (mSettings.mParagraphDirection & 1) != 0;
    float dx = mLineStartX;
    switch (style.mHAlign) {
        // Floored to keep whole units: a limit of 100 and a width of 61 shift by 19.
        case kAlignCentre:
            dx += std::floor((mWidthLimit - line.mWidth) * 0.5f);
            break;
        // Uses the visible width, so the last visible glyph meets the limit and trailing spaces
        // hang beyond it.
        case kAlignEnd:
            if (!rightToLeft)
                dx += mWidthLimit - line.mVisibleWidth;
            break;
        case kAlignJustify:
            // The last line of a paragraph keeps its natural spacing.
            if (line.mText.Empty() || !EndsParagraph(line.mText.Back()))
                Justify();
            else if (rightToLeft)
                dx += mWidthLimit - line.mWidth;
            break;
        case kAlignStart:
        case 4:
            if (rightToLeft)
                dx += mWidthLimit - line.mWidth;
            break;
        default:
            break;
    }
    float dy = mLineStartY;
    // Here mLineStartY is the top of the line, and the rounded ascent leads to the baseline: 11.3
    // moves it by 11 when mYDirection is 1. Without the setting, mLineStartY is the baseline
    // itself.
    if (mSettings.mBaselinePlacement)
        dy += std::floor(mSettings.mYDirection * (ascent + 0.5f));
    line.Offset(dx, dy, 0, glyphs);
}

// Spreads the free width evenly over the gaps before the trimmed end. A limit of 100, a visible
// width of 88 and 3 gaps give 4 each. The step is negative when the line is too wide, which draws
// the glyphs together.
void Typesetter::Justify() {
    LineLayout& line = mLine;
    const int32_t trimmed = int32_t(line.mTrimmedCharCount);
    int32_t points = 0;
    // A zero-width space counts as a gap only after a character of the Thai block, where words are
    // written without spaces. The test must match the one in the moving loop, or the steps would
    // not add up to the free width.
    for (int32_t i = 0; i < trimmed; ++i) {
        const char16_t c = line.mText[i];
        points += c == 0x0020 || c == 0x00A0 || c == 0x3000 ||
                  (c == 0x200B && i > 0 && line.mText[i - 1] >= 0x0E00 && line.mText[i - 1] <= 0x0E7F);
    }
    if (points == 0)
        return;
    const float step = (mWidthLimit - line.mVisibleWidth) / float(points);
    if (std::fabs(step) <= 0.1f)
        return;
    // Each gap moves everything after it, so the shifts add up: with a step of 4, glyphs past the
    // third gap have moved by 12.
    for (int32_t i = 0; i < trimmed; ++i) {
        const char16_t c = line.mText[i];
        if (c == 0x0020 || c == 0x00A0 || c == 0x3000 ||
            (c == 0x200B && i > 0 && line.mText[i - 1] >= 0x0E00 && line.mText[i - 1] <= 0x0E7F))
            line.Offset(step, 0.0f, line.GetGlyphIndexForChar(i + 1), line.GetGlyphCount());
    }
}

// Lays the runs side by side in visual order from the first glyph's pen, then mirrors the pens
// within runs of odd level. The glyph arrays keep their logical order; only positions change.
void Typesetter::ReorderVisually() {
    LineLayout& line = mLine;
    const int32_t runs = mRuns.Size();
    if (!mOrderedRuns.Resize(runs) || line.GetGlyphCount() == 0)
        return;
    BidiOrderRuns(mRuns.Data(), runs, mOrderedRuns.Data());
    float x = line.mGlyphLayout[0].mPenX;
    for (const RunRecord& run : mOrderedRuns) {
        const int32_t g0 = line.GetGlyphIndexForChar(run.mFirst);
        const int32_t g1 = std::min(line.GetGlyphIndexForChar(run.mEnd), line.GetGlyphCount());
        if (g0 >= g1)
            continue;
        const GlyphLayout& first = line.mGlyphLayout[g0];
        const GlyphLayout& last = line.mGlyphLayout[g1 - 1];
        // Measured before the run moves, because first and last refer to the glyphs that Offset
        // changes.
        const float start = first.mPenX + (first.mAdvance <= 0.0f ? first.mAdvance : 0.0f);
        const float end = last.mAdvance > 0.0f ? last.mPenX + last.mAdvance : last.mPenX;
        const float width = end - start;
        line.Offset(x - first.mPenX, 0.0f, g0, g1);
        if (run.mLevel & 1) {
            // Reflects pens about the middle of the run and makes advances negative. For x = 0 and
            // pens 0 and 10 with advances 10 and 20, sum is 30: the pens become 30 and 20, the
            // advances -10 and -20. Glyph boxes are shifted, not flipped, and that shift needs the
            // old pen and advance, so it comes first.
            const float sum = 2.0f * x + width;
            for (int32_t g = g0; g < g1; ++g) {
                GlyphLayout& layout = line.mGlyphLayout[g];
                const float move = sum - 2.0f * layout.mPenX - layout.mAdvance;
                layout.mX1 += move;
                layout.mX2 += move;
                layout.mPenX = sum - layout.mPenX;
                layout.mAdvance = -layout.mAdvance;
            }
        }
        x += width;
    }
}

// Lays out the text line by line with the first line's top at 0, appends each line to the output,
// and applies top and the vertical alignment at the end, when the total height is known. Returns
// the glyph count of the whole output, including glyphs it held before.
int32_t Typesetter::LayoutText(const char16_t* text, int32_t length, float left, float top, float right,
                               float bottom, const TextStyle& style, LineLayout& output, uint32_t appendFlags) {
    const bool baseline = mSettings.mBaselinePlacement;
    mSettings.mBaselinePlacement = true;
    Reset(true);
    // Every pass of this call is driven from here: nothing can change the text between them.
    mCarryAllowed = mPassShortcuts;
    mWidthLimit = right - left;
    mLineStartX = left;
    mLineStartY = 0.0f;
    mSettings.mStyle = style;
    AddTextRun(text, length);
    // The added paragraph end lets PlaceLine recognise the last line and leave it unjustified.
    if (text && length > 0 && style.mHAlign == kAlignJustify && text[length - 1] != 0x000A)
        AddParagraphEnd();

    // Lines are collected apart when the caller asked for the typesetter's own layout, which
    // every pass empties.
    LineLayout collected(mAllocator);
    LineLayout& out = &output == &mLine ? collected : output;
    const int32_t firstGlyph = out.GetGlyphCount();
    const float y = mSettings.mYDirection;
    float sum = 0.0f;
    // Every pass consumes at least one character or one empty source.
    for (int32_t guard = length + mSources.Size() + 1; mPassState != kFinished && guard > 0; --guard) {
        ProcessLine();
        if (mPassState != kLineProduced)
            break;
        // Without a fixed line height, ascent 11.3 and descent -3.2 give an advance of 15; the
        // ascent is then rounded to 11 and the descent set to -4, so that the two still differ by
        // the advance.
        const float advance = style.mLineHeight > 0.0f ? style.mLineHeight : std::ceil(mLine.mAscent - mLine.mDescent);
        mLine.mAscent = std::floor(mLine.mAscent + 0.5f);
        mLine.mDescent = mLine.mAscent - advance;
        sum += advance;
        mLineStartY = sum * y;
        out.Append(mLine, appendFlags);
        out.mLineCount += 1;
        Reset(false);
    }

    // For a box 100 high and lines totalling 60, middle moves down 20 and bottom 40 when
    // mYDirection is 1. Text taller than the box makes this negative and sticks out above it.
    const float free = bottom - top - sum;
    float dy = top;
    if (style.mVAlign == kAlignMiddle)
        dy += std::floor(y * free * 0.5f);
    else if (style.mVAlign == kAlignBottom)
        dy += std::floor(y * free);
    if (std::fabs(dy) > 0.1f) {
        // Only the glyphs of this call move: the output may already hold other text.
        for (int32_t g = firstGlyph; g < out.mGlyphLayout.Size(); ++g) {
            GlyphLayout& layout = out.mGlyphLayout[g];
            layout.mPenY += dy;
            layout.mY1 += dy;
            layout.mY2 += dy;
        }
    }
    if (&out == &collected) {
        mLine.Clear();
        mLine.Append(collected, appendFlags);
        mLine.mLineCount = collected.mLineCount;
    }
    // The carry and the remembered fonts hold only while this call drives the passes, so they are
    // dropped with the borrowed setting.
    mSettings.mBaselinePlacement = baseline;
    mCarryAllowed = false;
    mCarryValid = false;
    mCarryFonts.Clear();
    ForgetFirstFonts();
    return output.GetGlyphCount();
}

// Measures without handing out glyphs: the result is the widest visible width and the summed
// height of the lines. A null style keeps the current one.
void Typesetter::LayoutLine(TextExtent& result, const char16_t* text, int32_t length, const TextStyle* style,
                            float widthLimit) {
    result = TextExtent();
    Reset(true);
    mCarryAllowed = mPassShortcuts;
    mWidthLimit = widthLimit > 0.0f ? widthLimit : kUnlimitedWidth;
    mLineStartX = 0.0f;
    mLineStartY = 0.0f;
    if (style)
        mSettings.mStyle = *style;
    AddTextRun(text, length);
    for (int32_t guard = length + 2; mPassState != kFinished && guard > 0; --guard) {
        ProcessLine();
        if (mPassState != kLineProduced)
            break;
        // Ascent and descent are rounded outwards separately: 11.3 and -3.2 give 12 + 4 = 16.
        result.mHeight += std::ceil(mLine.mAscent) - std::floor(mLine.mDescent);
        result.mWidth = std::max(result.mWidth, mLine.mVisibleWidth);
        Reset(false);
    }
    mCarryAllowed = false;
    mCarryValid = false;
    mCarryFonts.Clear();
    ForgetFirstFonts();
}

}  // namespace Zazi::Text
