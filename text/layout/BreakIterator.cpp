/*
 * Finds where text held in several segments may be split, either between characters as a reader
 * sees them or at line ends and line-break opportunities. SetText clamps the range and puts the
 * cursor at its start, and the cursor then moves one UTF-16 unit at a time across the segments.
 * Character breaks compare neighbouring units, while line breaks look up the classes of neighbours
 * in a pair table and remember whether spaces came between. Each search leaves the cursor on the
 * break it returns, so repeated calls walk the range. Backward searches replay the forward one
 * from the start of the range.
 */
#include "text/layout/BreakIterator.h"

#include "text/layout/UnicodeProperties.h"

namespace Zazi::Text {

namespace {

// Rows: the class before (OP to JT); columns: the class after (OP to SA).
constexpr uint8_t kPairTable[26][27] = {
    {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 4, 4, 4, 4, 4, 4, 4},  // OP
    {0, 4, 1, 1, 4, 4, 4, 4, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},  // CL
    {4, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1, 1},  // QU
    {1, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1, 1},  // GL
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},  // NS
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},  // EX
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},  // SY
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 1},  // IS
    {1, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 4, 2, 4, 1, 1, 1, 1, 1, 1},  // PR
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},  // PO
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 1},  // NU
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 1},  // AL
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},  // ID
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},  // IN
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},  // HY
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 0},  // BA
    {1, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1, 1},  // BB
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 4, 4, 2, 4, 0, 0, 0, 0, 0, 0},  // B2
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0},  // ZW
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 0, 1},  // CM
    {1, 4, 1, 1, 1, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 4, 1, 1, 1, 1, 1, 1},  // WJ
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 1, 1, 0},  // H2
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 1, 0},  // H3
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 1, 1, 1, 1, 0, 0},  // JL
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 1, 1, 0},  // JV
    {0, 4, 1, 1, 1, 4, 4, 4, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 4, 2, 4, 0, 0, 0, 0, 1, 0},  // JT
};

// The remaining table value, 4, needs no name: it passes every test in GetNextLineBreak and so
// never gives an opportunity.
constexpr int kDirect = 0;
constexpr int kIndirect = 1;
constexpr int kCombiningIndirect = 2;
constexpr int kCombiningProhibited = 3;

bool IsControl(char16_t c) {
    // The joiners have category Cf, but as controls they would force a character boundary on both
    // sides.
    if (c == 0x200C || c == 0x200D)
        return false;
    const GeneralCategory cat = GetGeneralCategory(c);
    return cat == kCatCc || cat == kCatCf || cat == kCatZl || cat == kCatZp;
}

bool IsAttachedMark(char16_t c) {
    // These are marks by category, yet they are answered as unattached, so IsCharBoundary allows a
    // boundary before them.
    if (c == 0x034F || c == 0x0E3A || c == 0x094D)
        return false;
    const GeneralCategory cat = GetGeneralCategory(c);
    return cat == kCatMn || cat == kCatMc || cat == kCatMe;
}

enum HangulKind { kNotHangul, kL, kV, kT, kLV, kLVT };

HangulKind HangulKindOf(char16_t c) {
    if (c >= 0x1100 && c <= 0x115F)
        return kL;
    if (c >= 0x1160 && c <= 0x11A7)
        return kV;
    if (c >= 0x11A8 && c <= 0x11FF)
        return kT;
    // Precomposed syllables come in groups of 28, the first of each without a final consonant:
    // U+AC00 is kLV, U+AC01 to U+AC1B are kLVT, and U+AC1C is kLV again.
    if (c >= 0xAC00 && c <= 0xD7A3)
        return (c - 0xAC00) % 28 == 0 ? kLV : kLVT;
    return kNotHangul;
}

bool IsCharBoundary(char16_t a, char16_t f) {
    // CR is tested before the controls because it is one itself; otherwise CR LF would be split.
    if (a == 0x000D)
        return f != 0x000A;
    if (a == 0x000A || IsControl(a) || IsControl(f) || f == 0x000A || f == 0x000D)
        return true;
    if (IsAttachedMark(f))
        return false;
    const HangulKind ka = HangulKindOf(a);
    const HangulKind kf = HangulKindOf(f);
    // Hangul stays together while the pair can belong to one syllable: L V T is one cluster, but a
    // T followed by a V parts.
    switch (ka) {
        case kL:
            return !(kf == kL || kf == kV || kf == kLV || kf == kLVT);
        case kV:
        case kLV:
            return !(kf == kV || kf == kT);
        case kT:
        case kLVT:
            return kf != kT;
        default:
            return true;
    }
}

}  // namespace

int GetLineBreakPair(int before, int after) {
    // Classes without a row or column count as prohibited. SA has a column but no row, which is
    // why GetNextLineBreak handles SA on the left before it asks here.
    if (before < 0 || before >= 26 || after < 0 || after >= 27)
        return 4;
    return kPairTable[before][after];
}

void CharacterBreakIterator::SetText(const TextSegment* begin, const TextSegment* end, int32_t start,
                                     int32_t endIndex) {
    mSegmentsBegin = begin;
    mSegmentsEnd = end;
    int32_t total = 0;
    for (const TextSegment* s = begin; s != end; ++s)
        total += s->mLength > 0 ? s->mLength : 0;
    // The start is clamped first, since the end is then held between it and the total. With 5
    // characters, start 7 and endIndex 9 both become 5, an empty range.
    mStart = start < 0 ? 0 : (start > total ? total : start);
    mEnd = endIndex > total ? total : (endIndex < mStart ? mStart : endIndex);
    SetPosition(0);
}

void CharacterBreakIterator::SetPosition(int32_t position) {
    mPosition = position < 0 ? 0 : position;
    int32_t target = mStart + mPosition;
    mSegment = mSegmentsBegin;
    mChar = nullptr;
    for (const TextSegment* s = mSegmentsBegin; s != mSegmentsEnd; ++s) {
        mSegment = s;
        const int32_t length = s->mLength > 0 ? s->mLength : 0;
        // An empty segment can't satisfy this and is skipped. With segments of 3 and 2 characters,
        // target 4 passes the first and lands on offset 1 of the second.
        if (target < length) {
            mChar = s->mText + target;
            return;
        }
        target -= length;
        // A target beyond the text leaves the pointer just behind the last segment; AtEnd then
        // keeps Current from reading through it.
        mChar = s->mText + length;
    }
}

void CharacterBreakIterator::Advance() {
    if (AtEnd())
        return;
    ++mPosition;
    ++mChar;
    // Empty segments are stepped over too, so that mChar lands on a real character. The last
    // segment is kept, with mChar at its end.
    while (mSegment + 1 < mSegmentsEnd && mChar == mSegment->mText + mSegment->mLength) {
        ++mSegment;
        mChar = mSegment->mText;
    }
}

int32_t CharacterBreakIterator::GetNextCharBreak() {
    if (AtEnd())
        return mEnd;
    char16_t a = Current();
    Advance();
    while (!AtEnd()) {
        const char16_t f = Current();
        if (IsCharBoundary(a, f))
            break;
        // The next unit is judged against the one just taken, not against the first of the
        // cluster.
        a = f;
        Advance();
    }
    return mStart + mPosition;
}

int32_t CharacterBreakIterator::GetPrevCharBreak() {
    const int32_t current = mPosition;
    SetPosition(0);
    int32_t last = 0;
    while (!AtEnd()) {
        GetNextCharBreak();
        // From position 0 the first step already gets here, so last stays 0 and the start of the
        // range is the answer.
        if (mPosition >= current)
            break;
        last = mPosition;
    }
    SetPosition(last);
    return mStart + last;
}

int LineBreakIterator::ClassAt() const {
    int c = GetLineBreakClass(Current());
    switch (c) {
        case kLinePS:
        case kLineNL:
            return kLineBK;
        case kLineCB:
        case kLineSG:
        case kLineAI:
        case kLineXX:
            return kLineAL;
        default:
            break;
    }
    // Relies on H2 to JT being consecutive. The table allows a direct break between two H2
    // syllables but only an indirect one between two AL, so with this setting Hangul parts at
    // spaces, as letters do.
    if (mHangulAsLetters && c >= kLineH2 && c <= kLineJT)
        return kLineAL;
    return c;
}

int32_t LineBreakIterator::GetNextLineBreak(int32_t kinds) {
    if (AtEnd())
        return mEnd;
    int b = ClassAt();
    Advance();
    // The break falls at the cursor, so a character that still belongs to the line must be passed
    // with Advance before this is called.
    const auto found = [this](int32_t kind) {
        mLineBreakType = kind;
        return mStart + mPosition;
    };
    if (b == kLineLF)
        return found(kMandatory);
    // b is the class the next pair is looked up with, p the class directly before the cursor. For
    // AL AL SP AL the first pair is indirect without a space and goes on, the space changes only
    // p, and the last AL then breaks at 3, behind the space.
    int p = b;
    // A leading space acts as a letter in the table, while p still says that a space was passed.
    if (b == kLineSP)
        b = kLineAL;
    if (b == kLineBK || AtEnd())
        return found(kMandatory);

    if (kinds & kOpportunity) {
        for (;;) {
            const int n = ClassAt();
            // A CR ends the line before this character, unless an LF follows to be taken in with
            // it.
            if (b == kLineCR && n != kLineLF)
                return found(kMandatory);
            if (n == kLineSP) {
                p = kLineSP;
            } else if (n == kLineBK || n == kLineLF) {
                Advance();
                return found(kMandatory);
            } else if (n == kLineCR) {
                b = kLineCR;
                p = n;
            } else if (b == kLineSA) {
                return found(kOpportunity);
            } else {
                const int pair = GetLineBreakPair(b, n);
                bool keepBefore = false;
                if (pair == kDirect)
                    return found(kOpportunity);
                if (pair == kIndirect) {
                    if (p == kLineSP)
                        return found(kOpportunity);
                } else if (pair == kCombiningIndirect) {
                    if (p == kLineSP)
                        return found(kOpportunity);
                    // The mark is absorbed: b stays the base, so the next character is paired with
                    // the base and not with the mark.
                    keepBefore = true;
                } else if (pair == kCombiningProhibited) {
                    keepBefore = p != kLineSP;
                }
                if (!keepBefore) {
                    b = n;
                    // A pair without a line break still stops here when character boundaries are
                    // asked for too, and is reported under that kind. An absorbed mark does not
                    // get this far.
                    if (kinds & kCharacterBoundary)
                        return found(kCharacterBoundary);
                }
                p = n;
            }
            Advance();
            if (AtEnd())
                return found(kMandatory);
        }
    }

    // Without pair-table breaks only line ends, and with bit 0 character positions, count.
    for (;;) {
        if (b == kLineCR && Current() != 0x000A)
            return found(kMandatory);
        const int n = ClassAt();
        if (n == kLineBK || n == kLineLF) {
            Advance();
            return found(kMandatory);
        }
        // Spaces, CR and combining marks do not open a new stop, so they stay with the character
        // before them.
        if ((kinds & kCharacterBoundary) && n != kLineSP && n != kLineCR && n != kLineCM)
            return found(kCharacterBoundary);
        b = n;
        Advance();
        if (AtEnd())
            return found(kMandatory);
    }
}

int32_t LineBreakIterator::GetPrevLineBreak(int32_t kinds) {
    const int32_t current = mPosition;
    SetPosition(0);
    int32_t last = 0;
    while (!AtEnd()) {
        // The kinds must be those of the forward calls, as another set stops at other positions.
        GetNextLineBreak(kinds);
        if (mPosition >= current)
            break;
        last = mPosition;
    }
    SetPosition(last);
    return mStart + last;
}

}  // namespace Zazi::Text
