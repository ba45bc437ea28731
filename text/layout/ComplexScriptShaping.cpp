// Shapers for the complex scripts whose segments the typesetter hands over: Hebrew clusters
// of a letter and its points, and Thai clusters with their marks moved out of each other's
// way. Arabic needs the font's substitution tables and goes the generic way until their
// reader is in.
#include "text/fonts/Font.h"
#include "text/layout/Typesetter.h"
#include "text/layout/UnicodeProperties.h"

namespace Zazi::Text {

namespace {

constexpr int kMaxCluster = 32;
constexpr char16_t kDottedCircle = 0x25CC;
constexpr char16_t kObjectChar = 0xFFFC;

// Hebrew classes: 0 other, 1 carries points, 2 point or accent, 3 dagesh.
int HebrewClass(char16_t c) {
    if (c == 0x05BC)
        return 3;
    if ((c >= 0x0591 && c <= 0x05A1) || (c >= 0x05A3 && c <= 0x05B9) || c == 0x05BB || c == 0x05BD ||
        c == 0x05BF || c == 0x05C1 || c == 0x05C2 || c == 0x05C4)
        return 2;
    if (c == 0x05BE || c == 0x05C0 || c == 0x05C3 || (c >= 0x05D0 && c <= 0x05EA) || (c >= 0x05F0 && c <= 0x05F4))
        return 1;
    return 0;
}

inline bool IsHebrewBlock(char16_t c) { return c >= 0x0590 && c <= 0x05FF; }

// Thai character flags.
enum ThaiFlag : uint16_t {
    kNoTail = 0x001,
    kAscendingTail = 0x002,
    kRemovableTail = 0x004,
    kSplitTail = 0x008,
    kAboveVowel = 0x010,
    kBelowVowel = 0x020,
    kTone = 0x040,
    kAboveDiacritic = 0x080,
    kBelowDiacritic = 0x100,
    kSaraAm = 0x200,
    kConsonant = kNoTail | kAscendingTail | kRemovableTail | kSplitTail,
    kPlain = kNoTail | kRemovableTail | kSplitTail,
    kMark = kAboveVowel | kBelowVowel | kTone | kAboveDiacritic | kBelowDiacritic | kSaraAm,
    kToneOrAbove = kTone | kAboveDiacritic,
};

uint16_t ThaiFlags(char16_t c) {
    if (c < 0x0E01 || c > 0x0E4E)
        return 0;
    if (c <= 0x0E0C || (c >= 0x0E11 && c <= 0x0E1A) || c == 0x0E1C || c == 0x0E1E || (c >= 0x0E20 && c <= 0x0E23) ||
        c == 0x0E25 || (c >= 0x0E27 && c <= 0x0E2B) || c == 0x0E2D || c == 0x0E2E)
        return kNoTail;
    if (c == 0x0E0D || c == 0x0E10)
        return kSplitTail;
    if (c == 0x0E0E || c == 0x0E0F)
        return kRemovableTail;
    if (c == 0x0E1B || c == 0x0E1D || c == 0x0E1F || c == 0x0E2C)
        return kAscendingTail;
    if (c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E37))
        return kAboveVowel;
    if (c == 0x0E33)
        return kSaraAm;
    if (c == 0x0E38 || c == 0x0E39)
        return kBelowVowel;
    if (c == 0x0E3A)
        return kBelowDiacritic;
    if (c == 0x0E47 || (c >= 0x0E4C && c <= 0x0E4E))
        return kAboveDiacritic;
    if (c >= 0x0E48 && c <= 0x0E4B)
        return kTone;
    return 0;
}

int ThaiClass(char16_t c) {
    if (c < 0x0E00 || c > 0x0E7F)
        return 1;
    struct Range {
        char16_t mLast;
        uint8_t mClass;
    };
    static constexpr Range kRanges[] = {
        {0x0E00, 1},  {0x0E23, 2},  {0x0E24, 6},  {0x0E25, 2},  {0x0E26, 6},  {0x0E2E, 2},  {0x0E2F, 1},
        {0x0E30, 4},  {0x0E31, 17}, {0x0E32, 4},  {0x0E33, 7},  {0x0E34, 16}, {0x0E35, 18}, {0x0E36, 17},
        {0x0E37, 18}, {0x0E38, 8},  {0x0E39, 9},  {0x0E3A, 10}, {0x0E3F, 1},  {0x0E44, 3},  {0x0E45, 5},
        {0x0E46, 1},  {0x0E47, 13}, {0x0E4B, 11}, {0x0E4C, 12}, {0x0E4D, 15}, {0x0E4E, 14}, {0x0E5E, 1},
        {0x0E7F, 0},
    };
    for (const Range& r : kRanges)
        if (c <= r.mLast)
            return r.mClass;
    return 1;
}

// Rows: class of the previous character; columns: class of the next; 'C' joins the cluster.
constexpr const char* kThaiComposition[20] = {
    "XAAAAAARRRRRRRRRRRRR", "XAAASSARRRRRRRRRRRRR", "XAAAASACCCCCCCCCCCCC", "XSASSSSRRRRRRRRRRRRR",
    "XAAAASARRRRRRRRRRRRR", "XAAAASARRRRRRRRRRRRR", "XAAASASRRRRRRRRRRRRR", "XAAASSARRRRRRRRRRRRR",
    "XAAASSARRRRCCRRCRRRR", "XAAASSARRRRCRRRRRRRR", "XAAASSARRRRRRRRRRRRR", "XAAAAAACRRRRRRRRRRRR",
    "XAAASSARRRRRRRRRRRRR", "XAAASSARRRRRRRRRRRRR", "XAAASSARRRRRRRRRRRRR", "XAAASSARRRRCRRRRRRRR",
    "XAAASSARRRRCCRRCRRRR", "XAAASSARRRRCRRRRRRRR", "XAAASSARRRRCRCRRRRRR", "XAAAASACCCRCRRRCCCCR",
};

bool ThaiJoins(char16_t previous, char16_t next) {
    const int p = ThaiClass(previous);
    const int n = ThaiClass(next);
    return p < 20 && n < 20 && kThaiComposition[p][n] == 'C';
}

// The presentation variants, each table indexed from its base character; 0 means none.
constexpr char16_t kToneShiftDown[8] = {0x0E47, 0xF70A, 0xF70B, 0xF70C, 0xF70D, 0xF70E, 0x0E4D, 0x0E4E};
constexpr char16_t kToneShiftDownLeft[8] = {0xF712, 0xF705, 0xF706, 0xF707, 0xF708, 0xF709, 0xF711, 0x0E4E};
constexpr char16_t kToneShiftLeft[8] = {0xF712, 0xF713, 0xF714, 0xF715, 0xF716, 0xF717, 0xF711, 0x0E4E};
constexpr char16_t kAboveVowelShiftLeft[7] = {0xF710, 0, 0, 0xF701, 0xF702, 0xF703, 0xF704};
constexpr char16_t kBelowShiftDown[3] = {0xF718, 0xF719, 0xF71A};
constexpr char16_t kTailCut[4] = {0xF70F, 0, 0, 0xF700};
constexpr char16_t kSaraAmFirst = 0x0E4D;
constexpr char16_t kSaraAmSecond = 0x0E32;

char16_t Pick(const char16_t* table, int size, char16_t base, char16_t c) {
    const int i = int(c) - int(base);
    return i >= 0 && i < size && table[i] ? table[i] : c;
}
char16_t ShiftDown(char16_t c) {
    return c >= 0x0E38 && c <= 0x0E3A ? Pick(kBelowShiftDown, 3, 0x0E38, c) : Pick(kToneShiftDown, 8, 0x0E47, c);
}
char16_t ShiftDownLeft(char16_t c) { return Pick(kToneShiftDownLeft, 8, 0x0E47, c); }
char16_t ShiftLeft(char16_t c) {
    return c >= 0x0E31 && c <= 0x0E37 ? Pick(kAboveVowelShiftLeft, 7, 0x0E31, c) : Pick(kToneShiftLeft, 8, 0x0E47, c);
}
char16_t TailCut(char16_t c) { return Pick(kTailCut, 4, 0x0E0D, c); }

// The plain character a presentation variant stands for.
char16_t PlainOf(char16_t variant) {
    struct Table {
        const char16_t* mEntries;
        int mSize;
        char16_t mBase;
    };
    const Table tables[] = {{kToneShiftDown, 8, 0x0E47},      {kToneShiftDownLeft, 8, 0x0E47},
                            {kToneShiftLeft, 8, 0x0E47},      {kAboveVowelShiftLeft, 7, 0x0E31},
                            {kBelowShiftDown, 3, 0x0E38},     {kTailCut, 4, 0x0E0D}};
    for (const Table& t : tables)
        for (int i = 0; i < t.mSize; ++i)
            if (t.mEntries[i] == variant)
                return char16_t(t.mBase + i);
    return variant;
}

// The characters a Thai cluster shows; answers their count.
int ThaiDisplay(const char16_t* c, int n, char16_t* out) {
    const uint16_t f0 = ThaiFlags(c[0]);
    int k = 0;
    if (n == 1) {
        if (f0 & kMark)
            out[k++] = kDottedCircle;
        out[k++] = c[0];
        return k;
    }
    const uint16_t f1 = ThaiFlags(c[1]);
    if (n == 2) {
        if ((f0 & kPlain) && (f1 & kSaraAm)) {
            out[k++] = c[0], out[k++] = kSaraAmFirst, out[k++] = kSaraAmSecond;
        } else if ((f0 & kAscendingTail) && (f1 & kSaraAm)) {
            out[k++] = c[0], out[k++] = ShiftLeft(kSaraAmFirst), out[k++] = kSaraAmSecond;
        } else if ((f0 & kPlain) && (f1 & kToneOrAbove)) {
            out[k++] = c[0], out[k++] = ShiftDown(c[1]);
        } else if ((f0 & kAscendingTail) && (f1 & kAboveVowel)) {
            out[k++] = c[0], out[k++] = ShiftLeft(c[1]);
        } else if ((f0 & kAscendingTail) && (f1 & kToneOrAbove)) {
            out[k++] = c[0], out[k++] = ShiftDownLeft(c[1]);
        } else if ((f0 & kRemovableTail) && (f1 & (kBelowVowel | kBelowDiacritic))) {
            out[k++] = c[0], out[k++] = ShiftDown(c[1]);
        } else if ((f0 & kSplitTail) && (f1 & (kBelowVowel | kBelowDiacritic))) {
            out[k++] = TailCut(c[0]), out[k++] = c[1];
        } else if (!(f0 & kConsonant)) {
            out[k++] = kDottedCircle, out[k++] = c[0], out[k++] = c[1];
        } else {
            out[k++] = c[0], out[k++] = c[1];
        }
        return k;
    }
    const uint16_t f2 = ThaiFlags(c[2]);
    if ((f0 & kPlain) && (f1 & kTone) && (f2 & kSaraAm)) {
        out[k++] = c[0], out[k++] = kSaraAmFirst, out[k++] = c[1], out[k++] = kSaraAmSecond;
    } else if ((f0 & kAscendingTail) && (f1 & kTone) && (f2 & kSaraAm)) {
        out[k++] = c[0], out[k++] = ShiftLeft(kSaraAmFirst), out[k++] = ShiftLeft(c[1]), out[k++] = kSaraAmSecond;
    } else if ((f0 & kAscendingTail) && (f1 & kAboveVowel) && (f2 & kToneOrAbove)) {
        out[k++] = c[0], out[k++] = ShiftLeft(c[1]), out[k++] = ShiftLeft(c[2]);
    } else if ((f0 & kAscendingTail) && (f1 & kBelowVowel) && (f2 & kToneOrAbove)) {
        out[k++] = c[0], out[k++] = c[1], out[k++] = ShiftDownLeft(c[2]);
    } else if ((f0 & kNoTail) && (f1 & kBelowVowel) && (f2 & kToneOrAbove)) {
        out[k++] = c[0], out[k++] = c[1], out[k++] = ShiftDown(c[2]);
    } else if ((f0 & kSplitTail) && (f1 & kBelowVowel) && (f2 & kToneOrAbove)) {
        out[k++] = TailCut(c[0]), out[k++] = c[1], out[k++] = ShiftDown(c[2]);
    } else if ((f0 & kRemovableTail) && (f1 & kBelowVowel) && (f2 & kToneOrAbove)) {
        out[k++] = c[0], out[k++] = ShiftDown(c[1]), out[k++] = ShiftDown(c[2]);
    } else {
        out[k++] = c[0], out[k++] = c[1], out[k++] = c[2];
    }
    for (int i = 3; i < n; ++i)
        out[k++] = c[i];
    return k;
}

}  // namespace

bool Typesetter::ShapeComplexScript(int script, int32_t start, int32_t end) {
    switch (script) {
        case kScriptHebrew:
            ShapeHebrew(start, end);
            return true;
        case kScriptThai:
            ShapeThai(start, end);
            return true;
        default:
            // Arabic without its substitution tables reads as unshaped letters.
            return false;
    }
}

GlyphId Typesetter::DottedCircleGlyph(Font* font) {
    // Asked without the replacement glyph, so that a font lacking the circle falls through
    // to a character it can show.
    for (char16_t c : {kDottedCircle, char16_t(0x25CB), char16_t(0x0020), char16_t(u'_'), char16_t(u'o')}) {
        GlyphId id = kGlyphIdNone;
        if (font->GetGlyphIds(&c, 1, &id, false, sizeof(GlyphId), false) == 1 && id != kGlyphIdNone)
            return id;
    }
    return font->GetReplacementGlyph();
}

void Typesetter::ShapeHebrew(int32_t start, int32_t end) {
    LineLayout& line = mLine;
    for (int32_t i = start; i < end;) {
        const char16_t first = line.mText[i];
        if (!IsHebrewBlock(first)) {
            GenerateGeneric(i, i + 1, true);
            ++i;
            continue;
        }
        const int firstClass = HebrewClass(first);
        int32_t n = 1;
        if (firstClass == 1) {
            while (n < kMaxCluster && i + n < end && IsHebrewBlock(line.mText[i + n])) {
                const int next = HebrewClass(line.mText[i + n]);
                if (next != 2 && next != 3)
                    break;
                ++n;
            }
        }
        Font* font = line.mAnalysis[i].mFont;
        GlyphId ids[kMaxCluster + 1];
        int32_t count = 0;
        for (int32_t k = 0; k < n; ++k) {
            const char16_t c = line.mText[i + k];
            GlyphId id = kGlyphIdNone;
            if (c != kObjectChar && font && font->GetGlyphIds(&c, 1, &id, false, sizeof(GlyphId), false) != 1)
                id = DottedCircleGlyph(font);
            ids[count++] = id;
        }
        // A point with nothing to sit on is shown on a dotted circle.
        if (firstClass == 2)
            ids[count++] = font ? DottedCircleGlyph(font) : kGlyphIdNone;
        AppendCluster(i, n, ids, count, line.mAnalysis[i].GetLevel());
        PlaceGlyphs(i, n);
        i += n;
    }
}

void Typesetter::ShapeThai(int32_t start, int32_t end) {
    LineLayout& line = mLine;
    for (int32_t i = start; i < end;) {
        const int script = line.mAnalysis[i].GetScript();
        int32_t n = 1;
        while (n < kMaxCluster && i + n < end && line.mAnalysis[i + n].GetScript() == script &&
               ThaiJoins(line.mText[i + n - 1], line.mText[i + n]))
            ++n;
        char16_t shown[kMaxCluster + 2];
        const int count = ThaiDisplay(line.mText.Data() + i, n, shown);
        Font* font = line.mAnalysis[i].mFont;
        GlyphId ids[kMaxCluster + 2];
        for (int k = 0; k < count; ++k) {
            char16_t c = shown[k];
            GlyphId id = kGlyphIdNone;
            if (!font || c == kObjectChar) {
                ids[k] = id;
                continue;
            }
            if (c == kDottedCircle) {
                ids[k] = DottedCircleGlyph(font);
                continue;
            }
            // A font without the presentation variants shows the plain mark instead of a box.
            if (c >= 0xF700 && font->GetGlyphIds(&c, 1, &id, false, sizeof(GlyphId), false) == 1) {
                ids[k] = id;
                continue;
            }
            if (c >= 0xF700)
                c = PlainOf(c);
            font->GetGlyphIds(&c, 1, &id, true, sizeof(GlyphId), false);
            ids[k] = id;
        }
        AppendCluster(i, n, ids, count, line.mAnalysis[i].GetLevel());
        PlaceGlyphs(i, n);
        i += n;
    }
}

}  // namespace Zazi::Text
