/*
 * Checks Unicode property lookups against ICU for U+0000 to U+FFFF, then pins a handful of
 * characters by hand. The helper functions ask ICU for a property and translate the answer into
 * the numbering that the lookups return. Each sweep compares that number with the lookup for one
 * code unit at a time, applying deliberate exceptions first where the property has them. The last
 * test uses literal numbers instead of ICU, so a mistake shared by a helper and the lookup can
 * still show up there.
 */
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <map>

#include "text/layout/UnicodeProperties.h"
#include "text/layout/UnicodeTables.h"

using namespace Zazi::Text;

namespace {

// ICU 72 carries the same Unicode version as the generated tables, so every difference is one
// we chose; those are listed per property.
int ExpectedScript(UChar32 c) {
    // ICU needs this preset to success, because its functions return early when handed a failing
    // code.
    UErrorCode err = U_ZERO_ERROR;
    switch (uscript_getScript(c, &err)) {
        case USCRIPT_INHERITED: return 1;
        case USCRIPT_ARABIC: return 2;
        case USCRIPT_CYRILLIC: return 12;
        case USCRIPT_DEVANAGARI: return 14;
        case USCRIPT_GREEK: return 18;
        case USCRIPT_HAN: return 21;
        case USCRIPT_HANGUL: return 22;
        case USCRIPT_HEBREW: return 24;
        case USCRIPT_HIRAGANA: return 25;
        case USCRIPT_KATAKANA: return 27;
        case USCRIPT_LATIN: return 30;
        case USCRIPT_THAI: return 50;
        // Common characters and scripts without a number of their own share 0, so a lookup that
        // gives such a character a non-zero script fails the sweep.
        default: return 0;
    }
}

// The results are not ICU's enum values and cannot be swapped for a cast: 10 means boundary
// neutral here, while ICU's own 10 is other neutral. A direction missing from the switch gives -1,
// which lies outside this numbering.
int ExpectedBidi(UChar32 c) {
    switch (u_charDirection(c)) {
        case U_LEFT_TO_RIGHT: return 1;
        case U_RIGHT_TO_LEFT: return 2;
        case U_EUROPEAN_NUMBER: return 4;
        case U_EUROPEAN_NUMBER_SEPARATOR: return 8;
        case U_EUROPEAN_NUMBER_TERMINATOR: return 9;
        case U_ARABIC_NUMBER: return 3;
        case U_COMMON_NUMBER_SEPARATOR: return 7;
        case U_BLOCK_SEPARATOR: return 13;
        case U_SEGMENT_SEPARATOR: return 11;
        case U_WHITE_SPACE_NEUTRAL: return 12;
        case U_OTHER_NEUTRAL: return 0;
        case U_LEFT_TO_RIGHT_EMBEDDING: return 17;
        case U_LEFT_TO_RIGHT_OVERRIDE: return 16;
        case U_RIGHT_TO_LEFT_ARABIC: return 5;
        case U_RIGHT_TO_LEFT_EMBEDDING: return 15;
        case U_RIGHT_TO_LEFT_OVERRIDE: return 14;
        case U_POP_DIRECTIONAL_FORMAT: return 18;
        case U_DIR_NON_SPACING_MARK: return 6;
        case U_BOUNDARY_NEUTRAL: return 10;
        // The isolates are resolved as plain neutrals.
        case U_FIRST_STRONG_ISOLATE:
        case U_LEFT_TO_RIGHT_ISOLATE:
        case U_RIGHT_TO_LEFT_ISOLATE:
        case U_POP_DIRECTIONAL_ISOLATE: return 0;
        default: return -1;
    }
}

int ExpectedLineBreak(UChar32 c) {
    // Several ICU classes fold into one number, so the mapping cannot be reversed. For example,
    // U+05D0 is a Hebrew letter in ICU and becomes 11, the same as alphabetic, and emoji modifiers
    // and the zero width joiner become 19 like combining marks.
    static const std::map<int, int> kMap = {
        {U_LB_OPEN_PUNCTUATION, 0}, {U_LB_CLOSE_PUNCTUATION, 1}, {U_LB_CLOSE_PARENTHESIS, 1},
        {U_LB_QUOTATION, 2}, {U_LB_GLUE, 3}, {U_LB_NONSTARTER, 4}, {U_LB_CONDITIONAL_JAPANESE_STARTER, 4},
        {U_LB_EXCLAMATION, 5}, {U_LB_BREAK_SYMBOLS, 6}, {U_LB_INFIX_NUMERIC, 7},
        {U_LB_PREFIX_NUMERIC, 8}, {U_LB_POSTFIX_NUMERIC, 9}, {U_LB_NUMERIC, 10},
        {U_LB_ALPHABETIC, 11}, {U_LB_HEBREW_LETTER, 11}, {U_LB_REGIONAL_INDICATOR, 11},
        {U_LB_IDEOGRAPHIC, 12}, {U_LB_E_BASE, 12}, {U_LB_INSEPARABLE, 13}, {U_LB_HYPHEN, 14},
        {U_LB_BREAK_AFTER, 15}, {U_LB_BREAK_BEFORE, 16}, {U_LB_BREAK_BOTH, 17},
        {U_LB_ZWSPACE, 18}, {U_LB_COMBINING_MARK, 19}, {U_LB_E_MODIFIER, 19}, {U_LB_ZWJ, 19},
        {U_LB_WORD_JOINER, 20}, {U_LB_H2, 21}, {U_LB_H3, 22}, {U_LB_JL, 23}, {U_LB_JV, 24},
        {U_LB_JT, 25}, {U_LB_COMPLEX_CONTEXT, 26}, {U_LB_SPACE, 27}, {U_LB_MANDATORY_BREAK, 29},
        {U_LB_CARRIAGE_RETURN, 30}, {U_LB_LINE_FEED, 31}, {U_LB_NEXT_LINE, 32},
        {U_LB_CONTINGENT_BREAK, 33}, {U_LB_SURROGATE, 34}, {U_LB_AMBIGUOUS, 35}, {U_LB_UNKNOWN, 36},
    };
    // Uses find so that an ICU class without an entry yields -1 instead of passing as 0, which is
    // the number for opening punctuation.
    auto it = kMap.find(u_getIntPropertyValue(c, UCHAR_LINE_BREAK));
    return it == kMap.end() ? -1 : it->second;
}

// One number per ICU category, with no folding. The order differs from ICU's enum, where an
// uppercase letter is 1 rather than 5, so the explicit switch is needed even though some values,
// such as 19 to 23, coincide.
int ExpectedCategory(UChar32 c) {
    switch (u_charType(c)) {
        case U_UNASSIGNED: return 0;
        case U_CONTROL_CHAR: return 1;
        case U_FORMAT_CHAR: return 2;
        case U_PRIVATE_USE_CHAR: return 3;
        case U_SURROGATE: return 4;
        case U_UPPERCASE_LETTER: return 5;
        case U_LOWERCASE_LETTER: return 6;
        case U_TITLECASE_LETTER: return 7;
        case U_MODIFIER_LETTER: return 8;
        case U_OTHER_LETTER: return 9;
        case U_NON_SPACING_MARK: return 10;
        case U_ENCLOSING_MARK: return 11;
        case U_COMBINING_SPACING_MARK: return 12;
        case U_DECIMAL_DIGIT_NUMBER: return 13;
        case U_LETTER_NUMBER: return 14;
        case U_OTHER_NUMBER: return 15;
        case U_SPACE_SEPARATOR: return 16;
        case U_LINE_SEPARATOR: return 17;
        case U_PARAGRAPH_SEPARATOR: return 18;
        case U_DASH_PUNCTUATION: return 19;
        case U_START_PUNCTUATION: return 20;
        case U_END_PUNCTUATION: return 21;
        case U_CONNECTOR_PUNCTUATION: return 22;
        case U_OTHER_PUNCTUATION: return 23;
        case U_INITIAL_PUNCTUATION: return 24;
        case U_FINAL_PUNCTUATION: return 25;
        case U_MATH_SYMBOL: return 26;
        case U_CURRENCY_SYMBOL: return 27;
        case U_MODIFIER_SYMBOL: return 28;
        case U_OTHER_SYMBOL: return 29;
        default: return -1;
    }
}

}  // namespace

// If this fails, look here before the sweeps: tables and ICU from different Unicode versions can
// disagree on characters that were added or reclassified in between.
TEST(UnicodeTables, AreFromTheIcuUnicodeVersion) {
    UVersionInfo v;
    u_getUnicodeVersion(v);
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(v, text);
    // ICU drops trailing zero parts ("15.0"); the tables name all three.
    EXPECT_EQ(std::string(text) + ".0", UnicodeTables::kUnicodeVersion);
}

TEST(UnicodeProperties, ScriptMatchesIcuOverThePlaneExceptOurChoices) {
    // The micro sign is Greek; Hebrew points and Arabic Quranic marks are inherited.
    std::map<int, int> intended = {{0x00B5, 18}};
    // Both ends of each pair are included, so {0x05BF, 0x05BF} is a single mark. Code points in
    // the gaps, such as U+05A2 and U+05BA, keep ICU's answer.
    const std::pair<int, int> inheritedMarks[] = {{0x0591, 0x05A1}, {0x05A3, 0x05B9},
                                                  {0x05BB, 0x05BD}, {0x05BF, 0x05BF},
                                                  {0x05C1, 0x05C2}, {0x05C4, 0x05C4},
                                                  {0x06D6, 0x06E4}, {0x06E7, 0x06E8},
                                                  {0x06EA, 0x06ED}};
    for (auto [first, last] : inheritedMarks)
        for (int c = first; c <= last; ++c)
            intended[c] = 1;
    int mismatches = 0;
    // The counter is wider than 16 bits on purpose; a char16_t would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (UChar32 c = 0; c <= 0xFFFF; ++c) {
        auto it = intended.find(c);
        const int expected = it != intended.end() ? it->second : ExpectedScript(c);
        // The increment runs only on a mismatch, thanks to the short circuit. The first nine are
        // printed in detail, while the rest are still counted for the final check.
        if (GetScript(char16_t(c)) != expected && ++mismatches < 10)
            ADD_FAILURE() << std::hex << "U+" << c << " script " << std::dec << GetScript(char16_t(c))
                          << " expected " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(UnicodeProperties, BidiClassMatchesIcuExceptCurlyQuotes) {
    int mismatches = 0;
    for (UChar32 c = 0; c <= 0xFFFF; ++c) {
        // The six quotes U+2018 to U+201D are expected as boundary neutral (10), where ICU's other
        // neutral would translate to 0. U+201E is outside the range and follows ICU.
        const int expected = (c >= 0x2018 && c <= 0x201D) ? 10 : ExpectedBidi(c);
        if (GetBidiClass(char16_t(c)) != expected && ++mismatches < 10)
            ADD_FAILURE() << std::hex << "U+" << c << " bidi " << std::dec << int(GetBidiClass(char16_t(c)))
                          << " expected " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

// No exceptions apply here, so an intended difference has to be expressed in the helper's map.
// Lone surrogates are swept too and must give 34.
TEST(UnicodeProperties, LineBreakClassMatchesIcu) {
    int mismatches = 0;
    for (UChar32 c = 0; c <= 0xFFFF; ++c) {
        const int expected = ExpectedLineBreak(c);
        if (GetLineBreakClass(char16_t(c)) != expected && ++mismatches < 10)
            ADD_FAILURE() << std::hex << "U+" << c << " line " << std::dec
                          << int(GetLineBreakClass(char16_t(c))) << " expected " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(UnicodeProperties, GeneralCategoryMatchesIcu) {
    int mismatches = 0;
    for (UChar32 c = 0; c <= 0xFFFF; ++c) {
        const int expected = ExpectedCategory(c);
        if (GetGeneralCategory(char16_t(c)) != expected && ++mismatches < 10)
            ADD_FAILURE() << std::hex << "U+" << c << " category " << std::dec
                          << int(GetGeneralCategory(char16_t(c))) << " expected " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(UnicodeProperties, MirrorMatchesIcu) {
    int mismatches = 0;
    for (UChar32 c = 0; c <= 0xFFFF; ++c) {
        const UChar32 m = u_charMirror(c);
        // ICU returns the character itself when it has no mirror, whereas the lookup reports 0. So
        // '(' expects 0x29 and 'a' expects 0.
        const int expected = m == c ? 0 : int(m);
        if (GetMirrorChar(char16_t(c)) != expected && ++mismatches < 10)
            ADD_FAILURE() << std::hex << "U+" << c << " mirror " << int(GetMirrorChar(char16_t(c)))
                          << " expected " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(UnicodeProperties, NamedCases) {
    struct Case {
        char16_t c;
        int script;
        int bidi;
        int line;
    };
    // Columns are character, script, bidi class and line break class. U+05B0 and U+201C repeat
    // exceptions made in the sweeps, so changing one of those choices means editing both places.
    const Case cases[] = {
        {0x00BA, 30, 1, 35},   // masculine ordinal: Latin, ambiguous width
        {0x00B5, 18, 1, 11},   // micro sign shapes with Greek
        {0x05B0, 1, 6, 19},    // Hebrew point: inherited, non-spacing mark
        {0x201C, 0, 10, 2},    // left double quotation mark is a boundary neutral here
        {0x05D0, 24, 2, 11},   // alef (Hebrew letter line class folds to AL)
        {0x0627, 2, 5, 11},    // Arabic alef
        {0x0661, 2, 3, 10},    // Arabic-Indic one: Arabic number
        {0x0E01, 50, 1, 26},   // Thai: complex context
        {0xAC00, 22, 1, 21},   // first Hangul syllable, LV
        {0xAC01, 22, 1, 22},   // LVT
        {0x4E00, 21, 1, 12},
        {0x3042, 25, 1, 12},
        {0x0020, 0, 12, 27},
        {0x0031, 0, 4, 10},
        {0x202E, 0, 14, 19},
    };
    for (const Case& k : cases) {
        // Adds the code point to any failure in this iteration, since the three checks below would
        // otherwise not say which row broke.
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << int(k.c));
        EXPECT_EQ(GetScript(k.c), k.script);
        EXPECT_EQ(GetBidiClass(k.c), k.bidi);
        EXPECT_EQ(GetLineBreakClass(k.c), k.line);
    }
    EXPECT_TRUE(IsComplexScript(kScriptThai));
    EXPECT_FALSE(IsComplexScript(kScriptLatin));
    EXPECT_EQ(GetMirrorChar(u'('), u')');
    EXPECT_EQ(GetMirrorChar(0x00BB), 0x00AB);
    EXPECT_EQ(GetMirrorChar(u'a'), 0);
    char16_t partner = 0;
    // The closing fullwidth bracket must report kind 2 and also write its opening counterpart
    // through the pointer.
    EXPECT_EQ(GetBracketKind(0xFF3D, &partner), 2);
    EXPECT_EQ(partner, 0xFF3B);
    // Having a mirror does not make a character a bracket: '<' mirrors to '>' but must report kind
    // 0.
    EXPECT_EQ(GetBracketKind(u'<', &partner), 0);
}
