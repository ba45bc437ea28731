// Shapers for the complex scripts whose segments the typesetter hands over: Arabic joining
// forms and ligatures through the font's substitution table, Hebrew clusters of a letter and
// its points, and Thai clusters with their marks moved out of each other's way.
#include <algorithm>
#include <iterator>

#include "text/fonts/Font.h"
#include "text/layout/LayoutTables.h"
#include "text/layout/Typesetter.h"
#include "text/layout/UnicodeProperties.h"

namespace Zazi::Text {

namespace {

// Bounds the clusters gathered by ShapeHebrew and ShapeThai and so their stack arrays, which add a
// little room for a dotted circle or a split vowel. A longer row of marks starts another cluster.
constexpr int kMaxCluster = 32;
constexpr char16_t kDottedCircle = 0x25CC;
// The object replacement character; the shapers give it kGlyphIdNone instead of asking the font.
constexpr char16_t kShapedObjectChar = 0xFFFC;

// Hebrew classes: 0 other, 1 carries points, 2 point or accent, 3 dagesh.
int HebrewClass(char16_t c) {
    // Dagesh and the other points join a letter alike. The classes differ when the character
    // stands alone: ShapeHebrew adds a dotted circle for class 2 only.
    if (c == 0x05BC)
        return 3;
    if ((c >= 0x0591 && c <= 0x05A1) || (c >= 0x05A3 && c <= 0x05B9) || c == 0x05BB || c == 0x05BD ||
        c == 0x05BF || c == 0x05C1 || c == 0x05C2 || c == 0x05C4)
        return 2;
    // Only class 1 opens a cluster of several characters; class 0 always stays alone.
    if (c == 0x05BE || c == 0x05C0 || c == 0x05C3 || (c >= 0x05D0 && c <= 0x05EA) || (c >= 0x05F0 && c <= 0x05F4))
        return 1;
    return 0;
}

inline bool IsHebrewBlock(char16_t c) { return c >= 0x0590 && c <= 0x05FF; }

// Thai character flags.
enum ThaiFlag : uint16_t {
    // The four tail flags sort consonants by how ThaiDisplay treats them: an ascending tail sends
    // marks above to the left, a removable tail sends marks below further down, and a split tail
    // is itself swapped for a cut form before a mark below.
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
    // The consonants without an ascending tail, above which marks need not move left.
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
    // Characters such as U+0E24 or U+0E32 carry no flag; standing alone they are shown as they
    // are, without a dotted circle.
    return 0;
}

int ThaiClass(char16_t c) {
    if (c < 0x0E00 || c > 0x0E7F)
        return 1;
    struct Range {
        char16_t mLast;
        uint8_t mClass;
    };
    // Each entry covers everything after the previous one up to mLast, so the list must stay in
    // ascending order. U+0E0A passes 0x0E00 and stops at 0x0E23, which gives class 2.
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
    // Letters other than 'C' all mean that a new cluster starts. For U+0E01 U+0E48 U+0E33 the
    // classes are 2, 11 and 7; row 2 column 11 and row 11 column 7 both hold 'C', so the three
    // form one cluster.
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
    // Computed as int, so that a character below the base gives a negative index and is returned
    // unchanged, as is one whose entry is 0.
    const int i = int(c) - int(base);
    return i >= 0 && i < size && table[i] ? table[i] : c;
}
char16_t ShiftDown(char16_t c) {
    // Serves marks on both sides of the consonant: U+0E38 to U+0E3A sink further below it, while
    // tones drop towards it. U+0E48 is entry 1 of the second table and becomes U+F70A.
    return c >= 0x0E38 && c <= 0x0E3A ? Pick(kBelowShiftDown, 3, 0x0E38, c) : Pick(kToneShiftDown, 8, 0x0E47, c);
}
char16_t ShiftDownLeft(char16_t c) { return Pick(kToneShiftDownLeft, 8, 0x0E47, c); }
char16_t ShiftLeft(char16_t c) {
    // U+0E34 is entry 3 of the vowel table and becomes U+F701; U+0E4D lies outside the vowels and
    // becomes U+F711, entry 6 of the tone table.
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
    // The first match is enough. U+F711 and U+F712 occur in two tables, but at the same index with
    // the same base, so either gives the same character. The 0 entries do not match, because
    // ShapeThai asks only for values from U+F700 up.
    for (const Table& t : tables)
        for (int i = 0; i < t.mSize; ++i)
            if (t.mEntries[i] == variant)
                return char16_t(t.mBase + i);
    return variant;
}

// The characters a Thai cluster shows; answers their count.
int ThaiDisplay(const char16_t* c, int n, char16_t* out) {
    // n must be at least 1, and out needs room for n + 1 characters: a cluster grows by one at
    // most, through a dotted circle or the splitting of U+0E33.
    const uint16_t f0 = ThaiFlags(c[0]);
    int k = 0;
    if (n == 1) {
        // A mark without a consonant gets a circle to sit on, placed before it.
        if (f0 & kMark)
            out[k++] = kDottedCircle;
        out[k++] = c[0];
        return k;
    }
    const uint16_t f1 = ThaiFlags(c[1]);
    if (n == 2) {
        if ((f0 & kPlain) && (f1 & kSaraAm)) {
            // U+0E33 is shown as two characters, one above the consonant and one beside it, so
            // that the upper part can be moved and stacked like other marks.
            out[k++] = c[0], out[k++] = kSaraAmFirst, out[k++] = kSaraAmSecond;
        } else if ((f0 & kAscendingTail) && (f1 & kSaraAm)) {
            out[k++] = c[0], out[k++] = ShiftLeft(kSaraAmFirst), out[k++] = kSaraAmSecond;
        } else if ((f0 & kPlain) && (f1 & kToneOrAbove)) {
            // No vowel stands above, so the tone comes down into the free place: U+0E01 U+0E48
            // shows U+0E01 U+F70A.
            out[k++] = c[0], out[k++] = ShiftDown(c[1]);
        } else if ((f0 & kAscendingTail) && (f1 & kAboveVowel)) {
            out[k++] = c[0], out[k++] = ShiftLeft(c[1]);
        } else if ((f0 & kAscendingTail) && (f1 & kToneOrAbove)) {
            // The tone must both come down and clear the tail: U+0E1B U+0E48 shows U+0E1B U+F705.
            out[k++] = c[0], out[k++] = ShiftDownLeft(c[1]);
        } else if ((f0 & kRemovableTail) && (f1 & (kBelowVowel | kBelowDiacritic))) {
            // The consonant keeps its shape here and the mark below gives way; in the next case it
            // is the consonant that changes.
            out[k++] = c[0], out[k++] = ShiftDown(c[1]);
        } else if ((f0 & kSplitTail) && (f1 & (kBelowVowel | kBelowDiacritic))) {
            out[k++] = TailCut(c[0]), out[k++] = c[1];
        } else if (!(f0 & kConsonant)) {
            // Reached by marks that join each other without a consonant, such as U+0E38 U+0E48.
            out[k++] = kDottedCircle, out[k++] = c[0], out[k++] = c[1];
        } else {
            out[k++] = c[0], out[k++] = c[1];
        }
        return k;
    }
    const uint16_t f2 = ThaiFlags(c[2]);
    if ((f0 & kPlain) && (f1 & kTone) && (f2 & kSaraAm)) {
        // The upper half of U+0E33 goes before the tone, although the text has the tone first,
        // because the tone stacks on top of it: U+0E01 U+0E48 U+0E33 shows U+0E01 U+0E4D U+0E48
        // U+0E32.
        out[k++] = c[0], out[k++] = kSaraAmFirst, out[k++] = c[1], out[k++] = kSaraAmSecond;
    } else if ((f0 & kAscendingTail) && (f1 & kTone) && (f2 & kSaraAm)) {
        out[k++] = c[0], out[k++] = ShiftLeft(kSaraAmFirst), out[k++] = ShiftLeft(c[1]), out[k++] = kSaraAmSecond;
    } else if ((f0 & kAscendingTail) && (f1 & kAboveVowel) && (f2 & kToneOrAbove)) {
        // The vowel takes the lower place, so the tone keeps its height and only moves left:
        // U+0E1B U+0E34 U+0E48 shows U+0E1B U+F701 U+F713.
        out[k++] = c[0], out[k++] = ShiftLeft(c[1]), out[k++] = ShiftLeft(c[2]);
    } else if ((f0 & kAscendingTail) && (f1 & kBelowVowel) && (f2 & kToneOrAbove)) {
        // A vowel below leaves the place above free, so the tone moves as it would without the
        // vowel.
        out[k++] = c[0], out[k++] = c[1], out[k++] = ShiftDownLeft(c[2]);
    } else if ((f0 & kNoTail) && (f1 & kBelowVowel) && (f2 & kToneOrAbove)) {
        out[k++] = c[0], out[k++] = c[1], out[k++] = ShiftDown(c[2]);
    } else if ((f0 & kSplitTail) && (f1 & kBelowVowel) && (f2 & kToneOrAbove)) {
        out[k++] = TailCut(c[0]), out[k++] = c[1], out[k++] = ShiftDown(c[2]);
    } else if ((f0 & kRemovableTail) && (f1 & kBelowVowel) && (f2 & kToneOrAbove)) {
        out[k++] = c[0], out[k++] = ShiftDown(c[1]), out[k++] = ShiftDown(c[2]);
    } else {
        // A plain consonant with a vowel above and a tone ends here: the unshifted tone already
        // stands clear of the vowel.
        out[k++] = c[0], out[k++] = c[1], out[k++] = c[2];
    }
    // From the fourth character on nothing is moved.
    for (int i = 3; i < n; ++i)
        out[k++] = c[i];
    return k;
}


// --- Arabic ---

// Joining types.
enum JoiningType : uint8_t {
    // The range lists in ArabicJoiningTable use these values as bare digits, so the two must
    // change together.
    kJoinNone = 0,
    kJoinCausing = 1,
    kJoinDual = 2,
    kJoinLeft = 3,
    kJoinRight = 4,
    kJoinTransparent = 5,
};

// The joining types of U+0620..U+06FF and U+0750..U+077F, one byte per character, made from
// the range lists below: ArabicForm asks for several per character.
struct ArabicJoiningTable {
    struct Range {
        char16_t mLast;
        uint8_t mType;
    };
    // Each entry ends a range that starts after the previous entry, and the order must stay
    // ascending. U+0627 passes 0x0626 and takes type 4, and U+0628 then takes type 2.
    static constexpr Range kArabic[] = {
        {0x0621, 0}, {0x0625, 4}, {0x0626, 2}, {0x0627, 4}, {0x0628, 2}, {0x0629, 4}, {0x062E, 2}, {0x0632, 4},
        {0x063A, 2}, {0x063F, 0}, {0x0640, 1}, {0x0647, 2}, {0x0648, 4}, {0x064A, 2}, {0x065E, 5}, {0x066D, 0},
        {0x066F, 2}, {0x0670, 5}, {0x0673, 4}, {0x0674, 0}, {0x0677, 4}, {0x0687, 2}, {0x0699, 4}, {0x06BF, 2},
        {0x06C0, 4}, {0x06C1, 2}, {0x06CB, 4}, {0x06CC, 2}, {0x06CD, 4}, {0x06CE, 2}, {0x06CF, 4}, {0x06D1, 2},
        {0x06D3, 4}, {0x06D4, 0}, {0x06D5, 4}, {0x06D6, 0}, {0x06E4, 5}, {0x06E6, 0}, {0x06E8, 5}, {0x06E9, 0},
        {0x06ED, 5}, {0x06EF, 4}, {0x06F9, 0}, {0x06FC, 2}, {0x06FE, 0}, {0x06FF, 2},
    };
    static constexpr Range kSupplement[] = {
        {0x0758, 2}, {0x075B, 4}, {0x076A, 2}, {0x076C, 4}, {0x076D, 2}, {0x077F, 0},
    };
    static constexpr char16_t kArabicFirst = 0x0620;
    static constexpr char16_t kSupplementFirst = 0x0750;

    uint8_t mArabic[0x06FF - kArabicFirst + 1] = {};
    uint8_t mSupplement[0x077F - kSupplementFirst + 1] = {};

    template <size_t N>
    static constexpr void Fill(const Range (&ranges)[N], char16_t first, uint8_t* out, size_t size) {
        for (size_t k = 0; k < size; ++k) {
            const char16_t c = char16_t(first + k);
            out[k] = 0;
            for (size_t i = 0; i < N; ++i) {
                // The first range whose end reaches c decides; a character behind the last range
                // would keep the 0 set above.
                if (c <= ranges[i].mLast) {
                    out[k] = ranges[i].mType;
                    break;
                }
            }
        }
    }
    constexpr ArabicJoiningTable() {
        Fill(kArabic, kArabicFirst, mArabic, std::size(mArabic));
        Fill(kSupplement, kSupplementFirst, mSupplement, std::size(mSupplement));
    }
};
// Being constexpr, the table is filled at compile time and needs no initialization at run time.
constexpr ArabicJoiningTable kArabicJoining;

int ArabicJoiningType(char16_t c) {
    // The zero width joiner connects on both sides without having a form of its own.
    if (c == 0x200D)
        return kJoinCausing;
    if (c >= ArabicJoiningTable::kArabicFirst && c <= 0x06FF)
        return kArabicJoining.mArabic[c - ArabicJoiningTable::kArabicFirst];
    if (c >= ArabicJoiningTable::kSupplementFirst && c <= 0x077F)
        return kArabicJoining.mSupplement[c - ArabicJoiningTable::kSupplementFirst];
    // Everything else, the zero width non-joiner included, cuts the connection.
    return kJoinNone;
}

// Sides are meant as seen on the page. Arabic runs right to left, so the left side of a character
// faces the next one in the text and the right side the previous one.
inline bool JoinsToTheLeft(int type) { return type == kJoinCausing || type == kJoinDual || type == kJoinLeft; }
inline bool JoinsToTheRight(int type) { return type == kJoinCausing || type == kJoinDual || type == kJoinRight; }

// The positional features a glyph of each form must not take.
constexpr uint8_t kFormIsolated = 14;
// Each form leaves clear only the bit of its own feature in kArabicFeatures. Final is 13, binary
// 1101: it shares a bit with isol (1), medi (4) and init (8), but not with fina (2). The ligature
// features have mask 0 and are open to every form.
constexpr uint8_t kFormFinal = 13;
constexpr uint8_t kFormMedial = 11;
constexpr uint8_t kFormInitial = 7;

// The form of character i of the segment [start, end), from its neighbours in logical order;
// transparent marks are looked through, and the character right after the segment counts.
uint8_t ArabicForm(const LineLayout& line, int32_t start, int32_t end, int32_t i) {
    const char16_t* text = line.mText.Data();
    const int t = ArabicJoiningType(text[i]);
    // A mark doesn't connect itself; with this value it is passed over by fina, medi and init.
    if (t == kJoinTransparent)
        return kFormIsolated;
    int p = kJoinNone;
    for (int32_t j = i - 1; j >= start; --j) {
        const int type = ArabicJoiningType(text[j]);
        if (type != kJoinTransparent) {
            p = type;
            break;
        }
    }
    int32_t j = i + 1;
    while (j < end && ArabicJoiningType(text[j]) == kJoinTransparent)
        ++j;
    // The scan stops at end, but the text may go on there, so the bound here is the whole line.
    const int c = j < line.mText.Size() ? ArabicJoiningType(text[j]) : kJoinNone;
    const bool before = JoinsToTheLeft(p);
    const bool after = JoinsToTheRight(c);
    // For U+0628 U+0627 the first is dual and its follower joins to the right, which makes it
    // initial; the second joins only to the right and has a dual letter before it, which makes it
    // final.
    if (before && t == kJoinRight)
        return kFormFinal;
    if (t == kJoinLeft)
        return after ? kFormInitial : kFormIsolated;
    if (t == kJoinDual) {
        if (before && after)
            return kFormMedial;
        if (before)
            return kFormFinal;
        if (after)
            return kFormInitial;
    }
    // Also the answer for joining characters without neighbours to join and for U+0640, whose type
    // has no forms.
    return kFormIsolated;
}

// The features applied, in this order, each with the forms it is kept from.
struct ArabicFeature {
    uint32_t mTag;
    uint8_t mMask;
};
constexpr ArabicFeature kArabicFeatures[] = {
    {MakeOtTag('i', 's', 'o', 'l'), 1}, {MakeOtTag('f', 'i', 'n', 'a'), 2}, {MakeOtTag('m', 'e', 'd', 'i'), 4},
    {MakeOtTag('i', 'n', 'i', 't'), 8}, {MakeOtTag('r', 'l', 'i', 'g'), 0}, {MakeOtTag('l', 'i', 'g', 'a'), 0},
};
constexpr int kArabicFeatureCount = int(std::size(kArabicFeatures));

// A view of one feature's lookup list; the indices belong to the font's table and are not copied.
struct FeatureLookups {
    uint8_t mMask = 0;
    uint16_t mCount = 0;
    const uint16_t* mIndices = nullptr;
};

// Each feature's lookups as the script's default language system names them.
void FindArabicFeatures(const OtGsub& gsub, const OtScriptRecord& script, FeatureLookups* out) {
    const OtLangSys& lang = script.mDefaultLangSys;
    // A feature the font lacks keeps a count of 0, and Run then does nothing for it. If several
    // records carry the tag, the first one is used.
    for (int f = 0; f < kArabicFeatureCount; ++f) {
        out[f] = FeatureLookups();
        out[f].mMask = kArabicFeatures[f].mMask;
        for (uint32_t k = 0; lang.mFeatureIndices && k < lang.mFeatureIndexCount; ++k) {
            const uint16_t index = lang.mFeatureIndices[k];
            // The index is read from the font's data, so it is checked before it selects a record.
            if (index >= gsub.mFeatureList.mCount || !gsub.mFeatureList.mRecords)
                continue;
            const OtFeatureRecord& record = gsub.mFeatureList.mRecords[index];
            if (record.mTag != kArabicFeatures[f].mTag)
                continue;
            if (record.mLookupIndices) {
                out[f].mCount = record.mLookupIndexCount;
                out[f].mIndices = record.mLookupIndices;
            }
            break;
        }
    }
}

// The cluster fields hold at most this many glyphs and characters.
constexpr int kMaxClusterField = 7;

// Runs the substitution lookups over the glyphs of one font run of an Arabic segment.
class ArabicSubstitution {
public:
    ArabicSubstitution(LineLayout& line, const LayoutTables& tables) : mLine(line), mTables(tables) {}

    void Run(const FeatureLookups* features, int32_t firstGlyph) {
        const OtLookupList& list = mTables.GetGsub().mLookupList;
        // Each feature runs over all glyphs before the next begins, so the ligature features meet
        // glyphs already in their joining forms. The walk goes to the end of the line's glyph
        // array, so the glyphs of this run must be the last in it.
        for (int f = 0; f < kArabicFeatureCount; ++f) {
            for (uint32_t k = 0; k < features[f].mCount; ++k) {
                const uint16_t index = features[f].mIndices[k];
                if (index >= list.mCount || !list.mLookups)
                    continue;
                const OtLookup& lookup = list.mLookups[index];
                if (lookup.mSubtableCount == 0 || !lookup.mSubtables)
                    continue;
                // A glyph kept from the feature, or outside every subtable's covered span, is
                // passed by without a look at the subtables: most glyphs meet most lookups so.
                const uint16_t first = lookup.mCoveredFirst;
                const uint16_t last = lookup.mCoveredLast;
                const uint8_t mask = features[f].mMask;
                // Substitutions move the end of the glyph array, so it is read every step.
                for (int32_t g = firstGlyph; g < mLine.GetGlyphCount();) {
                    const GlyphId glyph = mLine.mGlyphIds[g];
                    if (glyph < first || glyph > last || (mLine.mGlyphInfo[g].mFeatureExclusions & mask))
                        ++g;
                    else
                        g = Apply(lookup, mask, g);
                }
            }
        }
    }

private:
    static bool IsIgnored(uint16_t flag, uint8_t glyphClass) {
        // Lookup flags 2, 4 and 8 ignore bases, ligatures and marks, whose glyph classes are 1, 2
        // and 3, so shifting 1 by the class gives the flag to test. A mark under flag 8 is
        // ignored. Class 0 tests bit 0, which the constant masks out, so unclassified glyphs are
        // never ignored.
        return glyphClass < 16 && (flag & 0xFF0Eu & (1u << glyphClass)) != 0;
    }

    // Applies the lookup at glyph i; answers where the walk goes on.
    int32_t Apply(const OtLookup& lookup, uint8_t mask, int32_t i) {
        const GlyphInfo& info = mLine.mGlyphInfo[i];
        if ((info.mFeatureExclusions & mask) || IsIgnored(lookup.mFlag, info.mGlyphClass) ||
            lookup.mSubtableCount == 0 || !lookup.mSubtables)
            return i + 1;
        const GlyphId glyph = mLine.mGlyphIds[i];
        // Subtables are tried in order until one changes the glyph. One that covers the glyph but
        // can't be applied only leaves the switch, and the next gets its turn.
        for (uint32_t s = 0; s < lookup.mSubtableCount; ++s) {
            const OtSubtable& sub = lookup.mSubtables[s];
            if (glyph < sub.mCoverage.mFirst || glyph > sub.mCoverage.mLast)
                continue;
            const int index = sub.mCoverage.Find(glyph);
            if (index < 0)
                continue;
            switch (lookup.mType) {
                case 1:
                    if (sub.mFormat == 1) {
                        mLine.mGlyphIds[i] = GlyphId(glyph + sub.mDelta);
                        return i + 1;
                    }
                    // A coverage larger than the substitute list leaves the glyph alone.
                    if (sub.mFormat == 2 && index < sub.mSubstituteCount && sub.mSubstitutes) {
                        mLine.mGlyphIds[i] = sub.mSubstitutes[index];
                        return i + 1;
                    }
                    break;
                case 2:
                    if (sub.mFormat == 1 && index < sub.mSequenceCount && sub.mSequences) {
                        const OtSequence& sequence = sub.mSequences[index];
                        // The walk resumes behind the new glyphs, so that the lookup doesn't work
                        // on its own output. The minimum of 1 covers an empty sequence, which
                        // leaves the glyph in place.
                        if (ReplaceBySequence(i, sequence))
                            return i + std::max<int32_t>(1, sequence.mGlyphCount);
                    }
                    break;
                case 4:
                    if (sub.mFormat == 1 && i + 1 < mLine.GetGlyphCount() && index < sub.mLigatureSetCount &&
                        sub.mLigatureSets && Ligate(lookup.mFlag, i, sub.mLigatureSets[index]))
                        return i + 1;
                    break;
                case 5:
                case 6:
                    // Contextual lookups are read but change nothing.
                    return i + 1;
                default:
                    break;
            }
        }
        return i + 1;
    }

    bool ReplaceBySequence(int32_t i, const OtSequence& sequence) {
        const int32_t n = sequence.mGlyphCount;
        if (n == 0)
            return true;
        if (!sequence.mGlyphs)
            return false;
        if (n == 1) {
            mLine.mGlyphIds[i] = sequence.mGlyphs[0];
            return true;
        }
        // The cluster fields cannot say more, and a glyph already split stays as it is.
        const GlyphInfo original = mLine.mGlyphInfo[i];
        if (n > kMaxClusterField || original.GetGlyphsInCluster() != 1)
            return false;
        // The four arrays hold one entry per glyph and must stay equally long. Room is made in all
        // of them before the first grows, so running out of memory changes none.
        const int32_t size = mLine.GetGlyphCount() + n - 1;
        if (!mLine.mGlyphIds.Reserve(size) || !mLine.mGlyphInfo.Reserve(size) || !mLine.mGlyphLayout.Reserve(size) ||
            !mLine.mGlyphToChar.Reserve(size))
            return false;
        // Copies first: the arrays' own elements must not be handed to their inserts.
        const GlyphLayout layout = mLine.mGlyphLayout[i];
        const int32_t firstChar = mLine.mGlyphToChar[i];
        mLine.mGlyphIds.Insert(i + 1, n - 1, sequence.mGlyphs[0]);
        mLine.mGlyphInfo.Insert(i + 1, n - 1, original);
        mLine.mGlyphLayout.Insert(i + 1, n - 1, layout);
        mLine.mGlyphToChar.Insert(i + 1, n - 1, firstChar);
        // Every glyph of a cluster states the size of the whole cluster and its own place in it;
        // the character count came along with the copied record.
        for (int32_t k = 0; k < n; ++k) {
            mLine.mGlyphIds[i + k] = sequence.mGlyphs[k];
            GlyphInfo& info = mLine.mGlyphInfo[i + k];
            info.SetGlyphsInCluster(n);
            info.SetIndexInCluster(k);
            info.SetLigature(false);
        }
        return true;
    }

    // Tries the set's ligatures in order at glyph i; the first that matches is formed.
    bool Ligate(uint16_t flag, int32_t i, const OtLigatureSet& set) {
        if (!set.mLigatures)
            return false;
        const int32_t count = mLine.GetGlyphCount();
        for (uint32_t k = 0; k < set.mLigatureCount; ++k) {
            const OtLigature& ligature = set.mLigatures[k];
            int32_t last = i;
            bool match = true;
            if (ligature.mComponentCount > 1) {
                if (!ligature.mComponents)
                    continue;
                int32_t j = i + 1;
                // The component count includes the first glyph, which the coverage has already
                // matched, so a ligature of three lists two components.
                for (uint32_t m = 0; m + 1 < ligature.mComponentCount; ++m) {
                    while (j < count && IsIgnored(flag, mLine.mGlyphInfo[j].mGlyphClass))
                        ++j;
                    if (j >= count || mLine.mGlyphIds[j] != ligature.mComponents[m]) {
                        match = false;
                        break;
                    }
                    // Ignored glyphs are drawn into the ligature's cluster only if a matched
                    // component follows them; those behind the last component stay outside.
                    last = j++;
                }
            }
            // A refusal by FormLigature isn't final, since a shorter ligature further down may
            // still fit the limits.
            if (match && FormLigature(flag, i, last, ligature.mLigatureGlyph))
                return true;
        }
        return false;
    }

    // Glyphs i to last become the ligature glyph. The marks stepped over on the way stay, after
    // the ligature in its cluster: a vowel sign between LAM and ALEF is still shown.
    bool FormLigature(uint16_t flag, int32_t i, int32_t last, GlyphId ligatureGlyph) {
        const int32_t count = mLine.GetGlyphCount();
        // Only whole clusters are joined, so that the character and glyph maps stay whole.
        if (mLine.mGlyphInfo[i].GetIndexInCluster() != 0 ||
            (last + 1 < count && mLine.mGlyphInfo[last + 1].GetIndexInCluster() != 0))
            return false;
        // Take LAM, a vowel sign and ALEF, each its own cluster, with marks ignored: chars becomes
        // 3 and kept 1, so the new cluster has 3 characters and 2 glyphs.
        int chars = 0;
        int kept = 0;
        for (int32_t g = i; g <= last; ++g) {
            const GlyphInfo& info = mLine.mGlyphInfo[g];
            // All glyphs of a cluster repeat its character count, so it is added once, at the
            // first glyph.
            if (info.GetIndexInCluster() == 0)
                chars += info.GetCharsInCluster();
            if (g > i && IsIgnored(flag, info.mGlyphClass))
                ++kept;
        }
        // Nothing has been written up to this point, so a refusal leaves the line as it was.
        if (chars > kMaxClusterField || 1 + kept > kMaxClusterField)
            return false;
        const int glyphs = 1 + kept;
        GlyphInfo& head = mLine.mGlyphInfo[i];
        head.SetObject(false);
        head.SetIndexInCluster(0);
        head.SetGlyphsInCluster(glyphs);
        head.SetCharsInCluster(chars);
        head.SetLigature(true);
        mLine.mGlyphIds[i] = ligatureGlyph;
        // The kept marks are moved together behind the ligature. The target index never passes the
        // one being read, so no glyph is overwritten before it has been looked at.
        int32_t to = i + 1;
        for (int32_t g = i + 1; g <= last; ++g) {
            if (!IsIgnored(flag, mLine.mGlyphInfo[g].mGlyphClass))
                continue;
            mLine.mGlyphIds[to] = mLine.mGlyphIds[g];
            mLine.mGlyphInfo[to] = mLine.mGlyphInfo[g];
            mLine.mGlyphLayout[to] = mLine.mGlyphLayout[g];
            mLine.mGlyphToChar[to] = mLine.mGlyphToChar[g];
            GlyphInfo& info = mLine.mGlyphInfo[to];
            info.SetIndexInCluster(to - i);
            info.SetGlyphsInCluster(glyphs);
            info.SetCharsInCluster(chars);
            info.SetLigature(false);
            ++to;
        }
        // With LAM, sign and ALEF at i to i + 2, the sign stays at i + 1, to ends at i + 2, and
        // one glyph is removed.
        const int32_t removed = last + 1 - to;
        mLine.mGlyphIds.Erase(to, removed);
        mLine.mGlyphInfo.Erase(to, removed);
        mLine.mGlyphLayout.Erase(to, removed);
        mLine.mGlyphToChar.Erase(to, removed);
        return true;
    }

    LineLayout& mLine;
    const LayoutTables& mTables;
};

// Points the character and glyph maps of characters [first, end), whose glyphs start at
// firstGlyph, at their clusters again after substitution changed the glyphs.
void RenumberClusters(LineLayout& line, int32_t first, int32_t end, int32_t firstGlyph) {
    // Works up to the end of the glyph array, so it must run before the glyphs of a further run
    // are appended.
    const int32_t count = line.GetGlyphCount();
    int32_t g = firstGlyph;
    int32_t ch = first;
    int32_t clusterGlyph = firstGlyph;
    int32_t clusterChar = first;
    while (g < count && ch < end) {
        const GlyphInfo& info = line.mGlyphInfo[g];
        // The lower bound makes every round advance even if a field holds 0; the upper one keeps
        // the writes below within the arrays.
        const int32_t glyphs = std::clamp<int32_t>(info.GetGlyphsInCluster(), 1, count - g);
        const int32_t chars = std::clamp<int32_t>(info.GetCharsInCluster(), 1, end - ch);
        // Every character of a cluster points at its first glyph, and every glyph at its first
        // character. A LAM-ALEF cluster of 3 characters and 2 glyphs moves ch on by 3 and g by 2.
        for (int32_t k = ch; k < ch + chars; ++k)
            line.mCharToGlyph[k] = g;
        Font* font = line.mAnalysis[ch].mFont;
        for (int32_t k = g; k < g + glyphs; ++k) {
            line.mGlyphToChar[k] = ch;
            line.mGlyphLayout[k].mFont = font;
        }
        clusterGlyph = g;
        clusterChar = ch;
        g += glyphs;
        ch += chars;
    }
    // Fields that do not add up leave the rest with the last cluster rather than nowhere.
    for (; ch < end; ++ch)
        line.mCharToGlyph[ch] = clusterGlyph;
    for (; g < count; ++g)
        line.mGlyphToChar[g] = clusterChar;
}

}  // namespace

// Answers false, with nothing generated, for scripts that have no shaper here, so the caller has
// to shape those itself.
bool Typesetter::ShapeComplexScript(int script, int32_t start, int32_t end) {
    switch (script) {
        case kScriptHebrew:
            ShapeHebrew(start, end);
            return true;
        case kScriptThai:
            ShapeThai(start, end);
            return true;
        case kScriptArabic:
            ShapeArabic(start, end);
            return true;
        default:
            return false;
    }
}

void Typesetter::ShapeArabic(int32_t start, int32_t end) {
    // The features are stored one by one in the arrays of the memo, so a longer feature list needs
    // a larger kMaxShapingFeatures.
    static_assert(kArabicFeatureCount <= kMaxShapingFeatures);
    LineLayout& line = mLine;
    // Each run of one font is shaped with that font's own tables: another font's lookups
    // would turn these glyph ids into unrelated glyphs. The joining forms still look across
    // the runs, so a word split over two fonts keeps its connections.
    for (int32_t runStart = start; runStart < end;) {
        Font* font = line.mAnalysis[runStart].mFont;
        int32_t runEnd = runStart + 1;
        while (runEnd < end && line.mAnalysis[runEnd].mFont == font)
            ++runEnd;
        const LayoutTables* tables = font ? font->GetLayoutTables() : nullptr;
        const OtScriptRecord* script = tables && tables->HasGsub()
                                           ? tables->GetGsub().mScriptList.Find(MakeOtTag('a', 'r', 'a', 'b'))
                                           : nullptr;
        // Without a font, a substitution table or an Arabic script record, the run gets the
        // generic glyphs, unjoined.
        if (!script) {
            GenerateGeneric(runStart, runEnd, true);
            runStart = runEnd;
            continue;
        }
        // Without glyph classes every glyph keeps class 0, so no lookup steps over marks and a
        // vowel sign between two letters prevents their ligature.
        const OtClassDef* classes = tables->HasGdef() ? &tables->GetGdef().mGlyphClassDef : nullptr;
        const int32_t firstGlyph = line.GetGlyphCount();
        bool whole = true;
        for (int32_t i = runStart; i < runEnd; ++i) {
            const char16_t c = DisplayChar(i);
            uint8_t glyphClass = 0;
            GlyphId id = kGlyphIdNone;
            if (c != kShapedObjectChar)
                id = classes ? LookupGlyphIdAndClass(font, c, *classes, glyphClass) : LookupGlyphId(font, c);
            else if (classes)
                glyphClass = uint8_t(classes->GetClass(id));
            // Each character starts as a cluster of one glyph, which is what the count check below
            // relies on and what the substitutions then split or merge.
            AppendCluster(i, 1, &id, 1, line.mAnalysis[i].GetLevel());
            if (line.GetGlyphCount() != firstGlyph + (i - runStart) + 1) {
                whole = false;  // out of memory: the run is placed as far as it got, unshaped
                continue;
            }
            GlyphInfo& info = line.mGlyphInfo.Back();
            info.mGlyphClass = glyphClass;
            // Has to be in place before Run, which compares it with the mask of each feature.
            info.mFeatureExclusions = ArabicForm(line, start, end, i);
        }
        if (whole) {
            FeatureLookups features[kArabicFeatureCount];
            FeatureLookupsMemo& memo = mArabicLookups;
            // Finding the features means searching the font's lists, so the result is kept for the
            // next run. It holds pointers into those tables and is reused only while generation,
            // tables and script are all the same.
            if (memo.mGeneration != mMemoGeneration || memo.mTables != tables || memo.mScript != script) {
                FindArabicFeatures(tables->GetGsub(), *script, features);
                memo.mGeneration = mMemoGeneration;
                memo.mTables = tables;
                memo.mScript = script;
                for (int f = 0; f < kArabicFeatureCount; ++f) {
                    memo.mCounts[f] = features[f].mCount;
                    memo.mIndices[f] = features[f].mIndices;
                }
            } else {
                for (int f = 0; f < kArabicFeatureCount; ++f) {
                    // The masks do not depend on the font, so the memo leaves them out and they
                    // come from the constant list.
                    features[f].mMask = kArabicFeatures[f].mMask;
                    features[f].mCount = memo.mCounts[f];
                    features[f].mIndices = memo.mIndices[f];
                }
            }
            ArabicSubstitution(line, *tables).Run(features, firstGlyph);
            // The substitutions do not touch mCharToGlyph, which still assumes one glyph per
            // character until this call.
            RenumberClusters(line, runStart, runEnd, firstGlyph);
        }
        PlaceGlyphs(runStart, runEnd - runStart);
        runStart = runEnd;
    }
}

// The font must not be null; ShapeHebrew and ShapeThai test for that before they call.
GlyphId Typesetter::DottedCircleGlyph(Font* font) {
    // Asked without the replacement glyph, so that a font lacking the circle falls through
    // to a character it can show.
    for (char16_t c : {kDottedCircle, char16_t(0x25CB), char16_t(0x0020), char16_t(u'_'), char16_t(u'o')}) {
        GlyphId id = kGlyphIdNone;
        // Both tests are needed, as a candidate counts only if the font reports a glyph and the id
        // is a real one.
        if (font->GetGlyphIds(&c, 1, &id, false, sizeof(GlyphId), false) == 1 && id != kGlyphIdNone)
            return id;
    }
    return font->GetReplacementGlyph();
}

void Typesetter::ShapeHebrew(int32_t start, int32_t end) {
    LineLayout& line = mLine;
    for (int32_t i = start; i < end;) {
        const char16_t first = line.mText[i];
        // Other characters in the segment take the generic path one at a time and end the cluster
        // before them.
        if (!IsHebrewBlock(first)) {
            GenerateGeneric(i, i + 1, true);
            ++i;
            continue;
        }
        const int firstClass = HebrewClass(first);
        int32_t n = 1;
        // Only a character that carries points gathers followers. A point met here has no letter
        // before it to join and becomes a cluster of its own.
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
            // A character the font lacks is shown as the circle, too. A null font leaves
            // kGlyphIdNone, so the cluster keeps one glyph per character.
            if (c != kShapedObjectChar && font && font->GetGlyphIds(&c, 1, &id, false, sizeof(GlyphId), false) != 1)
                id = DottedCircleGlyph(font);
            ids[count++] = id;
        }
        // A point with nothing to sit on is shown on a dotted circle.
        if (firstClass == 2)
            ids[count++] = font ? DottedCircleGlyph(font) : kGlyphIdNone;
        // For a lone point the cluster has one character but two glyphs, the circle last; this is
        // the extra entry in ids.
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
        // Each character is tested against the one directly before it, so a chain of allowed pairs
        // makes up the cluster. A change of script ends it even where the pair would join.
        while (n < kMaxCluster && i + n < end && line.mAnalysis[i + n].GetScript() == script &&
               ThaiJoins(line.mText[i + n - 1], line.mText[i + n]))
            ++n;
        char16_t shown[kMaxCluster + 2];
        // count may exceed n by one, so from here on the loop goes by the characters shown, not by
        // those in the text.
        const int count = ThaiDisplay(line.mText.Data() + i, n, shown);
        Font* font = line.mAnalysis[i].mFont;
        GlyphId ids[kMaxCluster + 2];
        for (int k = 0; k < count; ++k) {
            char16_t c = shown[k];
            GlyphId id = kGlyphIdNone;
            // The slot is still filled, because the cluster takes count entries from ids.
            if (!font || c == kShapedObjectChar) {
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
            // This last attempt admits the replacement glyph, so a character the font lacks
            // altogether still shows something.
            font->GetGlyphIds(&c, 1, &id, true, sizeof(GlyphId), false);
            ids[k] = id;
        }
        // The glyphs of the shown characters are tied to the n characters of the text, so the
        // circle or the split vowel needs no character of its own.
        AppendCluster(i, n, ids, count, line.mAnalysis[i].GetLevel());
        PlaceGlyphs(i, n);
        i += n;
    }
}

}  // namespace Zazi::Text
