/*
 * Turns queued text runs and paragraph ends into positioned glyphs, one pass of text at a time.
 * Fill copies characters from the sources into the line with an analysis record for each, and
 * Analyse then chooses fonts and makes glyphs: on demand through EnsureGlyphs for simple text, or
 * segment by segment when a complex script is present. All placing shares one running pen, so
 * glyphs must be made in text order. KeepCarry saves the text behind a break with its fonts, and
 * the next Fill and TakeCarriedFonts may take it up instead of analysing it again.
 */
#include "text/layout/Typesetter.h"

#include <algorithm>
#include <cstring>

#include "text/fonts/Font.h"
#include "text/fonts/FontServer.h"
#include "text/layout/BidiAnalysis.h"
#include "text/layout/BreakIterator.h"
#include "text/layout/UnicodeProperties.h"
#include "text/service/TextLibrary.h"
#include "text/service/TextService.h"

namespace Zazi::Text {

namespace {

constexpr char16_t kObjectChar = 0xFFFC;
constexpr char16_t kReplacementChar = 0xFFFD;
constexpr char16_t kParagraphSeparator = 0x2029;
constexpr char16_t kPasswordFallback = u'*';
// Lets GenerateGeneric bind its metrics reference even when a character has no usable glyph.
const GlyphMetrics kNoMetrics;

inline bool IsJoinerControl(char16_t c) { return c == 0x200C || c == 0x200D; }

// Characters that normally leave no mark: the grapheme joiner, the soft hyphen, the line
// separator, zero-width and direction controls, the word joiner and its neighbours, and the byte
// order mark.
bool IsFormatShownAsUnderscore(char16_t c) {
    return c == 0x034F || c == 0x00AD || c == 0x2028 || (c >= 0x2060 && c <= 0x2063) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || c == 0xFEFF;
}

// ASCII letters are Latin and every other ASCII character common, as the range table says;
// most interface text is ASCII, and this spares it the table search.
inline int ScriptOf(char16_t c) {
    // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61. The neighbours
    // stay outside the range, as '@' becomes 0x60 and '[' becomes 0x7B.
    if (c < 0x80)
        return ((c | 0x20) >= u'a' && (c | 0x20) <= u'z') ? kScriptLatin : kScriptCommon;
    return GetScript(c);
}

inline bool IsLineEnd(char16_t c) {
    return c == 0x000A || c == 0x000D || c == 0x0085 || c == 0x2028 || c == 0x2029;
}

// The next index from `from` whose flag is set, or count: flags are mostly clear.
int32_t NextFlag(const uint8_t* flags, int32_t from, int32_t count) {
    int32_t i = from;
    // Tests eight flags at once; the bound keeps the read inside the array and memcpy allows any
    // alignment. On a little-endian target the lowest set bit belongs to the first set flag: a 1
    // at offset 3 is bit 24, and 24 / 8 = 3.
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, flags + i, 8);
        if (word != 0)
            return i + __builtin_ctzll(word) / 8;
    }
    for (; i < count; ++i)
        if (flags[i])
            return i;
    return count;
}


}  // namespace

LayoutSettings& GetDefaultLayoutSettings() {
    static LayoutSettings settings;
    return settings;
}

Typesetter::Typesetter(Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator ? allocator : GetLibraryAllocator()),
      mSettings(GetDefaultLayoutSettings()),
      mLine(mAllocator) {
    SetAllocator(mAllocator);
    mStyleStack.PushBack(&mSettings.mStyle);
}

// The first-font memo holds counted references of its own, which must be handed back here.
Typesetter::~Typesetter() { ForgetFirstFonts(); }

void Typesetter::SetAllocator(Allocator::ICoreAllocator* allocator) {
    mAllocator = allocator ? allocator : GetLibraryAllocator();
    mSettings.mFontSet.SetAllocator(mAllocator);
    mStyleStack.SetAllocator(mAllocator);
    mSources.SetAllocator(mAllocator);
    mLine.SetAllocator(mAllocator);
    mRuns.SetAllocator(mAllocator);
    mOrderedRuns.SetAllocator(mAllocator);
    mFontLookups.SetAllocator(mAllocator);
    mCarryText.SetAllocator(mAllocator);
    mCarryAnalysis.SetAllocator(mAllocator);
    mCarryLookups.SetAllocator(mAllocator);
    // A carry built with the old allocator is dropped rather than moved: its fonts are let go
    // before their set changes allocator, and the cleared flag makes Fill read from the sources
    // again.
    mCarryFonts.Clear();
    mCarryFonts.SetAllocator(mAllocator);
    mCarryValid = false;
    if (mStyleStack.Empty())
        mStyleStack.PushBack(&mSettings.mStyle);
}

// Prepares a new line. Without clearSources the read position stays, so the line continues in the
// queued text; with it the queue, the carry and the character totals start over.
void Typesetter::Reset(bool clearSources) {
    if (clearSources) {
        mCarryValid = false;
        mCarryFonts.Clear();
        // Memo entries count only while their generation matches, so this one step voids every
        // remembered glyph and metric without walking the tables.
        ++mMemoGeneration;
        mSources.Clear();
        mSourceIndex = mSourceOffset = 0;
        mCharTotal = 0;
    }
    mLineStartTotal = mCharTotal;
    mStyleStack.Clear();
    mStyleStack.PushBack(&mSettings.mStyle);
    mComplex = false;
    mEllipsisMode = false;
    mPenX = mPenMaxX = 0.0f;
    mLine.Clear();
    mRuns.Clear();
    // With nothing left to read the pass counts as finished; adding a source later turns this back
    // to kMoreLines.
    mPassState = mSourceIndex >= mSources.Size() ? kFinished : kMoreLines;
}

// Queues the run by address: neither text nor style is copied here, so both must stay in place
// until the passes have read them. A null text or a length below 1 becomes an empty run.
void Typesetter::AddTextRun(const char16_t* text, int32_t length) {
    // Character positions run on across sources: a run of 5 starting at 0 and a paragraph end of 1
    // put the next item at 6.
    const int32_t total = mSources.Empty() ? 0 : mSources.Back().mTotalBefore + mSources.Back().mLength;
    SourceItem item = {};
    item.mKind = kSourceText;
    item.mTotalBefore = total;
    item.mLength = text && length > 0 ? length : 0;
    item.mStyle = mStyleStack.Empty() ? &mSettings.mStyle : mStyleStack.Back();
    item.mText = text;
    if (mSources.PushBack(item) && mPassState == kFinished)
        mPassState = kMoreLines;
}

void Typesetter::AddParagraphEnd() {
    const int32_t total = mSources.Empty() ? 0 : mSources.Back().mTotalBefore + mSources.Back().mLength;
    SourceItem item = {};
    item.mKind = kSourceParagraphEnd;
    item.mTotalBefore = total;
    // Counts as one character because Fill puts one paragraph separator into the text for it.
    item.mLength = 1;
    item.mStyle = mStyleStack.Empty() ? &mSettings.mStyle : mStyleStack.Back();
    if (mSources.PushBack(item) && mPassState == kFinished)
        mPassState = kMoreLines;
}

// Collects the text of one pass, either from a matching carry or from the sources starting at the
// current position. It walks with local copies of index and offset and leaves the members alone,
// since how much of the pass a line really uses is not known yet.
void Typesetter::Fill() {
    mPassFromCarry = false;
    mPassRightToLeft = false;
    if (mCarryValid) {
        // A carry is good for one attempt, whether it matches or not.
        mCarryValid = false;
        // The rest of the last pass is this pass's text when nothing has moved since.
        const int32_t n = mCarryText.Size();
        if (mCarryAllowed && mCarrySourceIndex == mSourceIndex && mCarrySourceOffset == mSourceOffset &&
            mCarrySourceCount == mSources.Size() && mLine.mText.Empty() && mLine.mAnalysis.Empty()) {
            // The arrays change hands: the line's (empty) ones take the next carry.
            mLine.mText.Swap(mCarryText);
            mLine.mAnalysis.Swap(mCarryAnalysis);
            // A pass's first character has nothing before it to join.
            if (n > 0)
                mLine.mAnalysis[0].SetJoinerBefore(false);
            // The carried levels are kept as they are: KeepCarry accepts neither complex nor
            // right-to-left passes, and it requires a pass that had read to the end, so the flags
            // set here hold for the rest as well.
            mPassFromCarry = true;
            mPassReadToEnd = true;
            return;
        }
        mCarryFonts.Clear();
    }
    int32_t index = mSourceIndex;
    int32_t offset = mSourceOffset;
    LayoutArray<char16_t>& text = mLine.mText;
    // Characters the loop takes; an append that failed for memory leaves the text shorter.
    int32_t taken = 0;
    while (index < mSources.Size() && text.Size() < kMaxPassChars) {
        const SourceItem& item = mSources[index];
        if (item.mKind == kSourceParagraphEnd) {
            AppendChar(kParagraphSeparator, item.mStyle, false);
            ++taken;
            ++index;
            offset = 0;
            continue;
        }
        const int32_t remaining = item.mLength - offset;
        const int32_t room = kMaxPassChars - text.Size();
        int32_t take = remaining;
        if (remaining > room) {
            // A long text is cut where a grapheme ends, so that a base character and its
            // marks are laid out in one pass.
            const TextSegment segment = {item.mText + offset, remaining};
            CharacterBreakIterator it(&segment, &segment + 1, 0, remaining);
            // Steps by whole graphemes until the room is used up, so the last one may overshoot
            // it: with room for 1 and a letter plus a combining mark next, take becomes 2 and the
            // pass runs one past kMaxPassChars.
            take = 0;
            while (take < room && take < remaining)
                take = it.GetNextCharBreak();
        }
        mLine.mText.Reserve(text.Size() + take);
        mLine.mAnalysis.Reserve(text.Size() + take);
        for (int32_t k = 0; k < take; ++k)
            AppendChar(item.mText[offset + k], item.mStyle, true);
        taken += take;
        // The item is cut here, so index stays on it and the pass does not count as read to the
        // end.
        if (take < remaining)
            break;
        ++index;
        offset = 0;
    }
    // A failed append leaves text.Size() below taken, and such a shortened pass must not pass for
    // complete, or KeepCarry would lose characters.
    mPassReadToEnd = index >= mSources.Size() && text.Size() == taken;
    // Levels are resolved after the whole text is in place, because a neutral character takes its
    // direction from its surroundings on both sides.
    if (!text.Empty())
        mPassRightToLeft =
            BidiResolveLevels(mSettings.mParagraphDirection & 1, text.Data(), mLine.mAnalysis.Data(), text.Size());
}

// Adds one character with its analysis record. An object character inside source text is replaced,
// since glyph making would treat it as an embedded object without a glyph. A zero-width joiner or
// non-joiner marks the characters on both sides of it, which is why the previous record may change
// here too.
void Typesetter::AppendChar(char16_t c, const TextStyle* style, bool fromText) {
    if (fromText && c == kObjectChar)
        c = kReplacementChar;
    CharAnalysis record;
    record.mStyle = style;
    const int script = ScriptOf(c);
    record.SetScript(script);
    // One character of a complex script switches the whole pass to segment shaping; the flag stays
    // set until Reset.
    if (IsComplexScript(script))
        mComplex = true;
    const int32_t n = mLine.mText.Size();
    if (n > 0) {
        if (IsJoinerControl(mLine.mText[n - 1]))
            record.SetJoinerBefore(true);
        if (IsJoinerControl(c))
            mLine.mAnalysis[n - 1].SetJoinerAfter(true);
    }
    if (!mLine.mText.PushBack(c))
        return;
    // Text and analysis are indexed alike, so a record that cannot be stored takes its character
    // out again.
    if (!mLine.mAnalysis.PushBack(record))
        mLine.mText.Truncate(n);
}

// Builds fonts, runs and glyphs for the text Fill has gathered. It clears the glyph side of the
// line but keeps text and analysis, and sets the pen back to zero. Simple text gets one run over
// the pass; complex text is shaped in segments and gets one run per stretch of equal level.
void Typesetter::Analyse() {
    LineLayout& line = mLine;
    line.mGlyphIds.Clear();
    line.mGlyphInfo.Clear();
    line.mGlyphLayout.Clear();
    line.mCharToGlyph.Clear();
    line.mGlyphToChar.Clear();
    line.mFontSet.Clear();
    line.mAscent = line.mDescent = 0.0f;
    line.mWidth = line.mVisibleWidth = 0.0f;
    line.mCharCount = line.mTrimmedCharCount = 0;
    mPenX = mPenMaxX = 0.0f;
    mGeneratedEnd = mGenerateEnd = 0;
    mRuns.Clear();
    // The line's font set keeps this pass's fonts alive; an earlier pass's may be gone.
    mLastFont = nullptr;

    const int32_t n = line.mText.Size();
    line.mCharToGlyph.Reserve(n);
    line.mGlyphToChar.Reserve(n);
    line.mGlyphIds.Reserve(n);
    line.mGlyphInfo.Reserve(n);
    line.mGlyphLayout.Reserve(n);
    mPassFontsRecorded = false;
    if (!(mPassFromCarry && TakeCarriedFonts())) {
        // Which characters' fonts the server is asked for, for a carry to the next pass.
        if (mFontLookups.Resize(n) && n > 0)
            std::memset(mFontLookups.Data(), 0, size_t(n));
        for (int32_t i = 0; i < n;) {
            int32_t j = i + 1;
            // Style runs are told apart by address, so two equal styles at different addresses
            // make two runs.
            while (j < n && line.mAnalysis[j].mStyle == line.mAnalysis[i].mStyle)
                ++j;
            SelectFonts(i, j);
            i = j;
        }
    }

    if (!mComplex) {
        mRuns.PushBack(RunRecord{kScriptLatin, 0, 0, n});
        // One glyph per character, placed in order: made as the line's fitting asks for them.
        mGenerateEnd = n;
        // With shortcuts on, glyphs wait until EnsureGlyphs is called, and text past the line's
        // end may need none.
        if (!mPassShortcuts)
            EnsureGlyphs(n);
        return;
    }
    if (n == 0)
        return;
    // Segments split where the script or the level changes; a run record covers one level.
    int segmentScript = line.mAnalysis[0].GetScript();
    int segmentLevel = line.mAnalysis[0].GetLevel();
    int32_t segmentStart = 0;
    mRuns.PushBack(RunRecord{-1, segmentLevel, 0, 0});
    // Goes one step past the last character so that the final segment is closed as well. For three
    // Latin letters at level 0 and four Arabic ones at level 1, i = 3 shapes 0 to 3 and opens a
    // second run, and i = 7 shapes 3 to 7.
    for (int32_t i = 1; i <= n; ++i) {
        int script = segmentScript;
        int level = segmentLevel;
        if (i < n) {
            script = line.mAnalysis[i].GetScript();
            level = line.mAnalysis[i].GetLevel();
            if (segmentScript == kScriptInherited && script != kScriptInherited)
                segmentScript = script;  // marks at the start go with what follows them
            const bool scriptChange = script != kScriptInherited && script != segmentScript;
            if (!scriptChange && level == segmentLevel)
                continue;
        }
        ShapeSegment(segmentScript, segmentStart, i);
        // A run may span several segments of one level; its end grows with each of them and its
        // script is that of the last.
        mRuns.Back().mScript = segmentScript;
        mRuns.Back().mEnd = i;
        if (i < n && level != segmentLevel)
            mRuns.PushBack(RunRecord{script, level, i, i});
        segmentStart = i;
        segmentScript = script;
        segmentLevel = level;
    }
}

Font* Typesetter::ReceiveFont(Font* font) {
    if (!font)
        return nullptr;
    // The line's set keeps the font alive; the server's reference is handed back. Should the
    // set be unable to take it, the reference is kept rather than leave a font that may die.
    if (mLine.mFontSet.Insert(font) || mLine.mFontSet.Contains(font))
        font->Release();
    return font;
}

// Gives the characters of one style run their fonts, from the settings' own font set or from the
// font server. The server route fixes a main font with the first character and asks again for a
// character which that font lacks. If the first request yields no font, the rest of the run is not
// asked for.
void Typesetter::SelectFonts(int32_t start, int32_t end) {
    LineLayout& line = mLine;
    if (!mSettings.mUseFontServer) {
        const FontSet& set = mSettings.mFontSet;
        if (set.Empty())
            return;
        for (int32_t i = start; i < end; ++i) {
            const char16_t c = line.mText[i];
            Font* font = set[0];
            // ASCII takes the first font of the set without a test. Other characters take the
            // first font that supports them and fall back to that same first one.
            if (c >= 0x80 && set.Size() > 1) {
                const int script = line.mAnalysis[i].GetScript();
                for (Font* f : set)
                    if (f->IsCharSupported(c, script)) {
                        font = f;
                        break;
                    }
            }
            line.mFontSet.Insert(font);
            line.mAnalysis[i].mFont = font;
        }
        return;
    }
    if (!mFontServer)
        mFontServer = GetFontServer(true);
    if (!mFontServer)
        return;
    const TextStyle* style = line.mAnalysis[start].mStyle;
    // Hidden text uses one font for the whole run, chosen by the mask character, so the real
    // characters have no say in it.
    if (style && style->mPasswordMode == 1) {
        Font* font = ReceiveFont(mFontServer->GetFont(style, nullptr, 0, mPasswordChar, -1));
        if (font) {
            GlyphId id = kGlyphIdNone;
            // A font without the mask glyph switches mPasswordChar itself, so the asterisk stays
            // in use for later text too.
            if (font->GetGlyphIds(&mPasswordChar, 1, &id, false, sizeof(GlyphId), false) != 1)
                mPasswordChar = kPasswordFallback;
        }
        for (int32_t i = start; i < end; ++i)
            line.mAnalysis[i].mFont = font;
        return;
    }
    const bool record = mFontLookups.Size() == line.mText.Size();
    Font* current = nullptr;
    // The main font stays the same after a fallback. If it covers a and b but not the ideograph
    // between them, the server is asked for the first two characters, b returns to the main font,
    // and the flags read 1, 1, 0.
    for (int32_t i = start; i < end; ++i) {
        const char16_t c = line.mText[i];
        const int script = line.mAnalysis[i].GetScript();
        if (i == start) {
            current = ReceiveFont(mFontServer->GetFont(style, nullptr, 0, c, script));
            line.mAnalysis[i].mFont = current;
            if (record)
                mFontLookups[i] = 1;
        } else if (current && current->IsCharSupported(c, script)) {
            line.mAnalysis[i].mFont = current;
        } else if (current) {
            line.mAnalysis[i].mFont = ReceiveFont(mFontServer->GetFont(style, nullptr, 0, c, script));
            if (record)
                mFontLookups[i] = 1;
        }
    }
    // One run over the whole pass, its asking recorded: what a carry needs.
    mPassFontsRecorded = record && start == 0 && end == line.mText.Size();
}

// Decides whether fonts carried over from the last pass hold for this one, and enters them into
// the line's font set if so. On false the fonts are wiped and Analyse chooses them anew; in both
// cases the carry's own hold on its fonts ends here.
bool Typesetter::TakeCarriedFonts() {
    LineLayout& line = mLine;
    const int32_t n = line.mText.Size();
    bool taken = false;
    if (n > 0 && mSettings.mUseFontServer && mCarryLookups.Size() == n && mFontLookups.Resize(n)) {
        if (!mFontServer)
            mFontServer = GetFontServer(true);
        const TextStyle* style = line.mAnalysis[0].mStyle;
        if (mFontServer && !(style && style->mPasswordMode == 1)) {
            // What the pass's own choosing asks first. When it is the font the carried run
            // began with, every later choice comes out as it did there: the same characters
            // tested against the same font, the same fonts asked for where it falls short.
            Font* first = ReceiveFont(FirstFontOf(style, line.mText[0], line.mAnalysis[0].GetScript()));
            if (first && first == mCarryRunFont) {
                line.mAnalysis[0].mFont = first;
                // The first character counts as asked for in this pass, even if it used the main
                // font without a request in the last one.
                mFontLookups[0] = 1;
                std::memcpy(mFontLookups.Data() + 1, mCarryLookups.Data() + 1, size_t(n - 1));
                for (int32_t i = NextFlag(mCarryLookups.Data(), 1, n); i < n; i = NextFlag(mCarryLookups.Data(), i + 1, n)) {
                    Font* font = line.mAnalysis[i].mFont;
                    // The font the server would hand over again goes into the line's set as
                    // ReceiveFont puts it there, its reference kept when the set cannot take it.
                    if (font && !line.mFontSet.Insert(font) && !line.mFontSet.Contains(font))
                        font->AddRef();
                }
                mPassFontsRecorded = true;
                taken = true;
            }
        }
    }
    if (!taken) {
        // Chosen afresh: nothing of the carry stays.
        for (int32_t i = 0; i < n; ++i)
            line.mAnalysis[i].mFont = nullptr;
    }
    // Comes last because the carry keeps its fonts alive until the line's set has taken them.
    mCarryFonts.Clear();
    return taken;
}

// Saves the characters from breakPos on with their analysis and font flags. A pass of 100
// characters broken at 60 carries 40. It refuses when the next pass could not reuse them as they
// stand: nothing before or behind the break, more source text to read, complex or right-to-left
// text, or fonts whose choosing was not recorded.
void Typesetter::KeepCarry(int32_t breakPos) {
    mCarryValid = false;
    LineLayout& line = mLine;
    const int32_t n = line.mText.Size();
    if (!mCarryAllowed || breakPos <= 0 || breakPos >= n || !mPassReadToEnd || mComplex || mPassRightToLeft ||
        !mPassFontsRecorded || mFontLookups.Size() != n)
        return;
    const int32_t rest = n - breakPos;
    if (!mCarryText.Resize(rest) || !mCarryAnalysis.Resize(rest) || !mCarryLookups.Resize(rest))
        return;
    std::memcpy(mCarryText.Data(), line.mText.Data() + breakPos, sizeof(char16_t) * size_t(rest));
    std::memcpy(static_cast<void*>(mCarryAnalysis.Data()), line.mAnalysis.Data() + breakPos,
                sizeof(CharAnalysis) * size_t(rest));
    std::memcpy(mCarryLookups.Data(), mFontLookups.Data() + breakPos, size_t(rest));
    mCarryFonts.Clear();
    // The main font comes from the pass's first character, not from the one at the break, which
    // may have a fallback font.
    mCarryRunFont = line.mAnalysis[0].mFont;
    // The fonts stay alive with the carry; without them all it is no carry.
    if (mCarryRunFont && !mCarryFonts.Insert(mCarryRunFont))
        return;
    // A character's font is the run's unless the server was asked for it.
    for (int32_t i = NextFlag(mCarryLookups.Data(), 0, rest); i < rest; i = NextFlag(mCarryLookups.Data(), i + 1, rest)) {
        Font* font = mCarryAnalysis[i].mFont;
        if (font && !mCarryFonts.Contains(font) && !mCarryFonts.Insert(font))
            return;
    }
    // Set last, so that each early return above leaves no valid carry.
    mCarryValid = true;
}

// Remembers the server's answer for a style address, character and script, null answers included.
// The caller owns one reference on a hit and on a miss alike, and the memo keeps another of its
// own. A full memo replaces nothing; further keys go to the server each time. mFontServer must be
// set.
Font* Typesetter::FirstFontOf(const TextStyle* style, char16_t c, int script) {
    for (int i = 0; i < mFirstFontCount; ++i) {
        const FirstFontMemo& memo = mFirstFonts[i];
        if (memo.mStyle == style && memo.mChar == c && memo.mScript == script) {
            if (memo.mFont)
                memo.mFont->AddRef();
            return memo.mFont;
        }
    }
    Font* font = mFontServer->GetFont(style, nullptr, 0, c, script);
    if (mFirstFontCount < kFirstFontMemoSize) {
        FirstFontMemo& memo = mFirstFonts[mFirstFontCount++];
        memo = FirstFontMemo{style, c, script, font};
        if (font)
            font->AddRef();
    }
    return font;
}

// Returns the memo's references and empties it. Since entries match by style address, a style
// changed in place goes on getting its earlier font until this runs.
void Typesetter::ForgetFirstFonts() {
    for (int i = 0; i < mFirstFontCount; ++i) {
        if (mFirstFonts[i].mFont)
            mFirstFonts[i].mFont->Release();
        mFirstFonts[i] = FirstFontMemo();
    }
    mFirstFontCount = 0;
}

// Extends the glyphs of simple text up to charEnd. For 100 characters, requests for 20, 15 and 120
// make 0 to 20, nothing, and 20 to 100. On the complex path mGenerateEnd stays 0, so calls do
// nothing there.
void Typesetter::EnsureGlyphs(int32_t charEnd) {
    const int32_t end = std::min(charEnd, mGenerateEnd);
    if (end <= mGeneratedEnd)
        return;
    GenerateGeneric(mGeneratedEnd, end, true);
    mGeneratedEnd = end;
}



void Typesetter::ShapeSegment(int script, int32_t start, int32_t end) {
    // When the shaper returns false, the segment still gets one glyph per character below.
    if ((script == kScriptArabic || script == kScriptHebrew || script == kScriptThai) &&
        ShapeComplexScript(script, start, end))
        return;
    // Hangul goes through the generic path on its source characters.
    GenerateGeneric(start, end, script != kScriptHangul);
}

// Maps a character to the one whose glyph is drawn; the stored text is untouched. The order of
// tests matters: the mask comes first so that hidden text shows nothing of itself, and U+2028
// becomes an underscore when format characters are shown but a zero-width space otherwise. Line
// feeds are caught as line ends before the control test. At an odd level an opening bracket takes
// its mirrored form.
char16_t Typesetter::DisplayChar(int32_t index) const {
    const char16_t c = mLine.mText[index];
    const CharAnalysis& record = mLine.mAnalysis[index];
    if (record.mStyle && record.mStyle->mPasswordMode == 1)
        return mPasswordChar;
    if (c == 0x00A0)
        return 0x0020;
    if (mSettings.mShowFormatChars && IsFormatShownAsUnderscore(c))
        return u'_';
    if (IsLineEnd(c))
        return 0x200B;
    if (mSettings.mShowControlsInvisible && GetGeneralCategory(c) == kCatCc)
        return 0xFEFF;
    if (record.GetLevel() & 1) {
        const char16_t mirror = GetMirrorChar(c);
        if (mirror)
            return mirror;
    }
    return c;
}

void Typesetter::GenerateGeneric(int32_t start, int32_t end, bool displayMapping) {
    LineLayout& line = mLine;
    const int32_t base = line.GetGlyphCount();
    const int32_t count = end - start;
    if (count <= 0)
        return;
    // Every character becomes a cluster of one glyph, so the arrays grow once for the whole
    // segment; this is AppendCluster and PlaceGlyphs for one-glyph clusters, which are the
    // way when the arrays cannot grow here.
    if (line.mCharToGlyph.Size() != start || !line.mCharToGlyph.Resize(end) || !line.mGlyphIds.Resize(base + count) ||
        !line.mGlyphInfo.Resize(base + count) || !line.mGlyphLayout.Resize(base + count) ||
        !line.mGlyphToChar.Resize(base + count)) {
        line.mCharToGlyph.Truncate(start);
        line.mGlyphIds.Truncate(base);
        line.mGlyphInfo.Truncate(base);
        line.mGlyphLayout.Truncate(base);
        line.mGlyphToChar.Truncate(base);
        for (int32_t i = start; i < end; ++i) {
            const char16_t c = displayMapping ? DisplayChar(i) : line.mText[i];
            Font* font = line.mAnalysis[i].mFont;
            const GlyphId id = c != kObjectChar && font ? LookupGlyphId(font, c) : kGlyphIdNone;
            AppendCluster(i, 1, &id, 1, line.mAnalysis[i].GetLevel());
            PlaceGlyphs(i, 1);
        }
        return;
    }
    const float y = mSettings.mYDirection;
    GlyphInfo single;
    single.SetGlyphsInCluster(1);
    single.SetCharsInCluster(1);
    for (int32_t k = 0; k < count; ++k) {
        const int32_t i = start + k;
        const int32_t g = base + k;
        const CharAnalysis& record = line.mAnalysis[i];
        const char16_t c = displayMapping ? DisplayChar(i) : line.mText[i];
        Font* font = record.mFont;
        GlyphInfo info = single;
        // Judged by the stored character, not by the one to display.
        info.SetObject(line.mText[i] == kObjectChar);
        info.SetRightToLeft(record.GetLevel() & 1);
        const CharMemo* glyph = c != kObjectChar && font ? LookupGlyph(font, c) : nullptr;
        const GlyphId id = glyph ? glyph->mId : kGlyphIdNone;
        line.mGlyphIds[g] = id;
        line.mGlyphInfo[g] = info;
        line.mGlyphToChar[g] = i;
        line.mCharToGlyph[i] = g;
        line.mGlyphLayout[g].mFont = font;
        // Runs after the id, info and font of g are stored, because kerning reads them, and before
        // the layout takes its pen position, because kerning moves the pen.
        if (KernsAcrossRanges(g))
            KernWithPrevious(g);
        // As PlaceGlyph, with the metrics the lookup brought along.
        const GlyphMetrics& m = glyph && id != kGlyphIdInvisible && id != kGlyphIdNone ? glyph->mMetrics : kNoMetrics;
        GlyphLayout& layout = line.mGlyphLayout[g];
        layout.mFont = font;
        layout.mPenX = mPenX;
        layout.mPenY = 0.0f;
        layout.mX1 = mPenX + m.mBearingX;
        // mYDirection sets the sign of y. With 1, a bearing of 10 and a height of 12 give edges at
        // -10 and 2; with -1 they are 10 and -2.
        layout.mY1 = -(y * m.mBearingY);
        layout.mX2 = layout.mX1 + m.mWidth;
        layout.mY2 = -(y * (m.mBearingY - m.mHeight));
        layout.mAdvance = m.mAdvance;
        const float step = m.mAdvance + (record.mStyle ? record.mStyle->mLetterSpacing : 0.0f);
        // The pen does not fall behind its furthest point. From 50, a kern of -2 and an advance of
        // 10 lead to 58, but the same kern with an advance of 0 leads back to 50.
        mPenX = std::max(mPenX + step, mPenMaxX);
        mPenMaxX = mPenX;
    }
}

// Remembers the id of the last font by address. Analyse clears that address for each pass, since a
// new font could otherwise lie where a dead one was.
int32_t Typesetter::FontIdOf(Font* font) {
    if (font != mLastFont) {
        mLastFont = font;
        mLastFontId = font->GetId();
    }
    return mLastFontId;
}

GlyphId Typesetter::LookupGlyphId(Font* font, char16_t c) { return LookupGlyph(font, c)->mId; }

// Adds the glyph class to the character memo, where -1 means not looked up yet. The memo is keyed
// by font and character, not by classes, so a font must come with the same class table throughout
// a generation.
GlyphId Typesetter::LookupGlyphIdAndClass(Font* font, char16_t c, const OtClassDef& classes, uint8_t& glyphClass) {
    CharMemo& memo = *LookupGlyph(font, c);
    if (memo.mGlyphClass < 0)
        memo.mGlyphClass = int16_t(uint8_t(classes.GetClass(memo.mId)));
    glyphClass = uint8_t(memo.mGlyphClass);
    return memo.mId;
}

// Finds a character's glyph through a table with one slot per hash; a colliding entry is
// overwritten. Font id 2 and 'A' give 65 ^ 194 = 131, taken modulo kMemoSize. The result points
// into the table, so it holds until another lookup lands in the same slot.
Typesetter::CharMemo* Typesetter::LookupGlyph(Font* font, char16_t c) {
    const int32_t fontId = FontIdOf(font);
    CharMemo& memo = mCharMemo[(uint32_t(c) ^ uint32_t(fontId) * 97u) % kMemoSize];
    if (memo.mGeneration == mMemoGeneration && memo.mFontId == fontId && memo.mChar == c)
        return &memo;
    GlyphId id = kGlyphIdNone;
    font->GetGlyphIds(&c, 1, &id, true, sizeof(GlyphId), false);
    memo.mFontId = fontId;
    memo.mGeneration = mMemoGeneration;
    memo.mChar = c;
    memo.mId = id;
    memo.mMetrics = GlyphMetrics();
    memo.mGlyphClass = -1;
    // The two special ids have no outline to measure, so their metrics stay at the defaults.
    if (id != kGlyphIdNone && id != kGlyphIdInvisible)
        LookupGlyphMetrics(font, id, memo.mMetrics);
    return &memo;
}

// A second memo, keyed by glyph id, serves shaped glyphs that no single character maps to and
// characters that share a glyph.
void Typesetter::LookupGlyphMetrics(Font* font, GlyphId id, GlyphMetrics& out) {
    const int32_t fontId = FontIdOf(font);
    MetricsMemo& memo = mMetricsMemo[(uint32_t(id) ^ uint32_t(fontId) * 97u) % kMemoSize];
    if (memo.mGeneration == mMemoGeneration && memo.mFontId == fontId && memo.mId == id) {
        out = memo.mMetrics;
        return;
    }
    out = GlyphMetrics();
    font->GetGlyphMetrics(id, out);
    memo.mFontId = fontId;
    memo.mGeneration = mMemoGeneration;
    memo.mId = id;
    memo.mMetrics = out;
}

// Adds the glyphs of one cluster without placing them. Its characters map to the cluster's first
// glyph and its glyphs map back to the first character: characters 10 to 12 forming glyph 8 all
// hold 8, and glyph 8 holds 10.
void Typesetter::AppendCluster(int32_t firstChar, int32_t charCount, const GlyphId* ids, int32_t glyphCount,
                               int level) {
    LineLayout& line = mLine;
    const int32_t base = line.mGlyphIds.Size();
    // Also fills in characters skipped before firstChar. If the glyph arrays then fail to grow,
    // the cluster's entries equal the glyph count, and PlaceGlyphs finds an empty range.
    while (line.mCharToGlyph.Size() < firstChar + charCount)
        if (!line.mCharToGlyph.PushBack(base))
            return;
    Font* font = line.mAnalysis[firstChar].mFont;
    const bool object = line.mText[firstChar] == kObjectChar;
    // The glyph arrays grow together or not at all, so that they stay parallel.
    const int32_t end = base + glyphCount;
    if (!line.mGlyphIds.Resize(end) || !line.mGlyphInfo.Resize(end) || !line.mGlyphLayout.Resize(end) ||
        !line.mGlyphToChar.Resize(end)) {
        line.mGlyphIds.Truncate(base);
        line.mGlyphInfo.Truncate(base);
        line.mGlyphLayout.Truncate(base);
        line.mGlyphToChar.Truncate(base);
        return;
    }
    GlyphInfo shared;
    shared.SetObject(object);
    // The cluster fields of GlyphInfo are three bits wide, so counts from 0 to 7 fit.
    shared.SetGlyphsInCluster(glyphCount);
    shared.SetCharsInCluster(charCount);
    shared.SetRightToLeft(level & 1);
    GlyphLayout layout;
    layout.mFont = font;
    for (int32_t k = 0; k < glyphCount; ++k) {
        GlyphInfo info = shared;
        info.SetIndexInCluster(k);
        line.mGlyphIds[base + k] = ids[k];
        line.mGlyphInfo[base + k] = info;
        line.mGlyphLayout[base + k] = layout;
        line.mGlyphToChar[base + k] = firstChar;
    }
}

void Typesetter::PlaceGlyphs(int32_t firstChar, int32_t charCount) {
    const TextStyle* style = mLine.mAnalysis[firstChar].mStyle;
    const float letterSpacing = style ? style->mLetterSpacing : 0.0f;
    const int32_t first = mLine.GetGlyphIndexForChar(firstChar);
    // The range ends where the next character's glyphs begin, or at the last glyph when no later
    // character is mapped yet.
    const int32_t end = firstChar + charCount < mLine.mCharToGlyph.Size() ? mLine.mCharToGlyph[firstChar + charCount]
                                                                          : mLine.GetGlyphCount();
    // Inside the range each glyph may kern with the one before; the first does so only if its
    // neighbour in the previous range allows it.
    for (int32_t g = first; g < end; ++g)
        PlaceGlyph(g, letterSpacing, g != first || KernsAcrossRanges(g));
}

// Reads the info and fonts of g and g - 1 and the earlier glyph's id, so these must be stored
// first. Whether g itself is an object is left to KernWithPrevious.
bool Typesetter::KernsAcrossRanges(int32_t g) const {
    // Each character of the generic path, each cluster of the Hebrew and Thai paths and each
    // segment of a script or font is a range of its own, so without this no pair across them
    // would ever be kerned. Only a pair of one font at one size, in one direction, has a
    // kerning of its own.
    if (g <= 0)
        return false;
    const GlyphInfo& info = mLine.mGlyphInfo[g];
    const GlyphInfo& before = mLine.mGlyphInfo[g - 1];
    const GlyphId previous = mLine.mGlyphIds[g - 1];
    return mLine.mGlyphLayout[g].mFont && mLine.mGlyphLayout[g].mFont == mLine.mGlyphLayout[g - 1].mFont &&
           !before.IsObject() && info.IsRightToLeft() == before.IsRightToLeft() && previous != kGlyphIdNone &&
           previous != kGlyphIdInvisible;
}

// Moves the pen by the pair's kerning and leaves the previous glyph's layout alone. It needs g to
// be at least 1, which both callers see to.
void Typesetter::KernWithPrevious(int32_t g) {
    const GlyphInfo& info = mLine.mGlyphInfo[g];
    Font* font = mLine.mGlyphLayout[g].mFont;
    if (!font || info.IsObject())
        return;
    float pair[2] = {};
    if (font->GetKerning(mLine.mGlyphIds[g - 1], mLine.mGlyphIds[g], pair, info.IsRightToLeft() ? 1u : 0u))
        mPenX += pair[0];
}

// Places one glyph at the pen and moves the pen on. The font must already be in the layout entry;
// kerning comes first so that the glyph box starts at the adjusted pen.
void Typesetter::PlaceGlyph(int32_t g, float letterSpacing, bool kern) {
    GlyphLayout& layout = mLine.mGlyphLayout[g];
    const GlyphInfo& info = mLine.mGlyphInfo[g];
    const GlyphId id = mLine.mGlyphIds[g];
    Font* font = layout.mFont;
    if (kern)
        KernWithPrevious(g);
    GlyphMetrics m;
    if (font && id != kGlyphIdNone && id != kGlyphIdInvisible)
        LookupGlyphMetrics(font, id, m);
    const float y = mSettings.mYDirection;
    layout.mPenX = mPenX;
    layout.mPenY = 0.0f;
    layout.mX1 = mPenX + m.mBearingX;
    layout.mY1 = -(y * m.mBearingY);
    layout.mX2 = layout.mX1 + m.mWidth;
    layout.mY2 = -(y * (m.mBearingY - m.mHeight));
    layout.mAdvance = m.mAdvance;
    // Letter spacing goes into the pen once per cluster; placing the line adds none.
    const float step = m.mAdvance + (info.GetIndexInCluster() == 0 ? letterSpacing : 0.0f);
    mPenX = std::max(mPenX + step, mPenMaxX);
    mPenMaxX = mPenX;
}

}  // namespace Zazi::Text
