/*
 * Tests conversion between UTF-8, UTF-16 and UTF-32 in two styles. The plain functions return the
 * full converted length even when the destination is short or null, so a caller can measure first
 * and convert afterwards. ConvertUtf8ToUtf16 instead advances a source and a target pointer and
 * reports why it stopped. Buffers in the table tests are larger than the capacity passed and
 * filled with a marker, so a write past the end is noticed. The two styles treat surrogates
 * differently: the plain functions carry them one by one, the strict one refuses their encoded
 * form.
 */
#include "runtime/TextConvert.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Zazi::StdC;

namespace {

// A srcUnits of -1 reads up to the terminator. capacity counts the terminator too, so 3 stores two
// characters. expectedResult is the number of characters decoded, or -1 for malformed input; what
// came before the fault is still stored.
struct DecodeCase {
    const char* name;
    std::string bytes;
    int32_t srcUnits;
    int32_t capacity;
    int32_t expectedResult;
    std::u32string expectedStored;
};

// Runs one case through both decoders; UTF-16 sees characters above U+FFFF as U+FFFD.
void CheckDecode(const DecodeCase& c) {
    SCOPED_TRACE(c.name);
    std::vector<char32_t> out32(c.capacity + 4, 0x7777);
    EXPECT_EQ(Utf8ToUtf32(out32.data(), c.capacity, c.bytes.c_str(), c.srcUnits), c.expectedResult);
    // With no capacity not even a terminator is written, so reading the buffer as a string would
    // run past its end.
    if (c.capacity > 0) {
        EXPECT_EQ(std::u32string(out32.data()), c.expectedStored);
    }
    EXPECT_EQ(out32[c.capacity], char32_t{0x7777}) << "wrote past the capacity";

    std::vector<char16_t> out16(c.capacity + 4, 0x7777);
    EXPECT_EQ(Utf8ToUtf16(out16.data(), c.capacity, c.bytes.c_str(), c.srcUnits), c.expectedResult);
    if (c.capacity > 0) {
        std::u16string expected;
        for (char32_t ch : c.expectedStored) expected += static_cast<char16_t>(ch > 0xFFFF ? 0xFFFD : ch);
        EXPECT_EQ(std::u16string(out16.data()), expected);
    }
    EXPECT_EQ(out16[c.capacity], char16_t{0x7777});

    // A null destination only counts.
    EXPECT_EQ(Utf8ToUtf16(nullptr, 0, c.bytes.c_str(), c.srcUnits), c.expectedResult);
}

// Two kinds of bad input end differently. A wrong lead byte, a wrong continuation or a cut
// sequence gives -1, while an overlong form or a value beyond U+10FFFF stops decoding and returns
// the count so far: "ab" before an overlong form gives 2. With a limit of 3 bytes the second
// two-byte character is cut, so the result is -1 with the first one stored.
TEST(TextConvertTest, Utf8DecodingTable) {
    const DecodeCase cases[] = {
        {"ascii", "abc", -1, 8, 3, U"abc"},
        {"two-byte", "\xC3\xA9", -1, 8, 1, U"\u00E9"},
        {"three-byte", "\xE2\x82\xAC!", -1, 8, 2, U"\u20AC!"},
        {"four-byte", "\xF0\x9F\x98\x80x", -1, 8, 2, U"\U0001F600x"},
        {"highest", "\xF4\x8F\xBF\xBF", -1, 8, 1, U"\U0010FFFF"},
        {"empty", "", -1, 4, 0, U""},
        {"overlong three-byte stops", "a\xE0\x80\x80z", -1, 8, 1, U"a"},
        {"overlong four-byte stops", "ab\xF0\x8F\xBF\xBF", -1, 8, 2, U"ab"},
        {"beyond U+10FFFF stops", "a\xF4\x90\x80\x80", -1, 8, 1, U"a"},
        {"C0 lead is invalid", "\xC0\x80", -1, 8, -1, U""},
        {"lone continuation", "\x80", -1, 8, -1, U""},
        {"F5 lead is invalid", "\xF5\x80\x80\x80", -1, 8, -1, U""},
        {"bad continuation", "a\xC3(", -1, 8, -1, U"a"},
        {"cut by the terminator", "ab\xE2\x82", -1, 8, -1, U"ab"},
        {"cut by the source limit", "\xC3\xA9\xC3\xA9", 3, 8, -1, U"\u00E9"},
        {"source limit", "abcdef", 4, 8, 4, U"abcd"},
        {"capacity keeps counting", "abcdef", -1, 3, 6, U"ab"},
        {"capacity one stores terminator only", "\xC3\xA9z", -1, 1, 2, U""},
        {"capacity zero stores nothing", "abc", -1, 0, 3, U""},
    };
    for (const DecodeCase& c : cases) CheckDecode(c);
}

TEST(TextConvertTest, EncodingStoresWholeCharactersOnly) {
    struct Case {
        std::u16string text;
        int32_t capacity;
        int32_t expectedResult;
        std::string expectedStored;
    };
    const Case cases[] = {
        {u"\u00E9", 2, 2, ""},  // two bytes do not fit beside the terminator
        {u"\u00E9", 3, 2, "\xC3\xA9"},
        {u"a\u20ACb", 4, 5, "a"},  // after the first misfit nothing more, even if b would fit
        {u"a\u20ACb", 6, 5, "a\xE2\x82\xAC" "b"},
        {u"\xD83D\xDE00", 8, 6, "\xED\xA0\xBD\xED\xB8\x80"},  // units are encoded one by one
        {u"abc", 0, 3, ""},
    };
    for (const Case& c : cases) {
        std::vector<char> out(c.capacity + 4, '#');
        EXPECT_EQ(Utf16ToUtf8(out.data(), c.capacity, c.text.c_str()), c.expectedResult);
        if (c.capacity > 0) {
            EXPECT_EQ(std::string(out.data()), c.expectedStored);
        }
        EXPECT_EQ(out[c.capacity], '#');
        EXPECT_EQ(Utf16ToUtf8(nullptr, 0, c.text.c_str()), c.expectedResult);
    }
    // A source limit cuts the source, not the output.
    char out[8];
    EXPECT_EQ(Utf16ToUtf8(out, 8, u"abcd", 2), 2);
    EXPECT_STREQ(out, "ab");
}

// The last two values lie beyond U+10FFFF and are written as U+FFFD, which takes three bytes,
// hence the two 3s at the end of the sum.
TEST(TextConvertTest, Utf32ToUtf8CoversAllLengthsAndReplacesNonCharacters) {
    const std::u32string text = {U'a', 0xE9, 0x20AC, 0x1F600, 0x110000, 0x7FFFFFFF};
    char out[32];
    EXPECT_EQ(Utf32ToUtf8(out, sizeof out, text.c_str()), 1 + 2 + 3 + 4 + 3 + 3);
    EXPECT_STREQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");

    // The four-byte character needs five places with the terminator.
    EXPECT_EQ(Utf32ToUtf8(out, 4, U"\U0001F600", -1), 4);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(Utf32ToUtf8(out, 5, U"\U0001F600", -1), 4);
    EXPECT_STREQ(out, "\xF0\x9F\x98\x80");
}

// Cutting 0x10041 to 16 bits would leave 0x41, the letter A. Each character gives one unit,
// replaced or not, so the result equals the number of characters.
TEST(TextConvertTest, WideNarrowConversions) {
    char16_t narrow[8] = {};
    // Characters beyond the 16-bit range become U+FFFD instead of an unrelated character.
    EXPECT_EQ(Utf32ToUtf16(narrow, 8, U"a\U0001F600\U00010041b"), 4);
    EXPECT_EQ(std::u16string(narrow), u"a\uFFFD\uFFFDb");
    EXPECT_EQ(Utf32ToUtf16(narrow, 3, U"abcdef"), 6);
    EXPECT_EQ(std::u16string(narrow), u"ab");

    char32_t wide[8] = {};
    EXPECT_EQ(Utf16ToUtf32(wide, 8, u"\u00E9\uFFFF", -1), 2);
    EXPECT_EQ(std::u32string(wide), U"\u00E9\uFFFF");
    EXPECT_EQ(Utf16ToUtf32(wide, 8, u"abc", 1), 1);
    EXPECT_EQ(std::u32string(wide), U"a");
    EXPECT_EQ(Utf16ToUtf32(nullptr, 0, u"abc"), 3);
}

TEST(TextConvertTest, RoundTripThroughUtf8KeepsTheBasicPlane) {
    std::u16string all;
    // Starts at 1 because a zero would end the string, and steps by 7, which lands exactly on
    // 0xFFFF. Units from the surrogate range are among them and must come back unchanged.
    for (char32_t c = 1; c <= 0xFFFF; c += 7) all += static_cast<char16_t>(c);
    // A first pass with a null destination measures the text; the buffer then needs one more byte
    // for the terminator.
    const int32_t bytes = Utf16ToUtf8(nullptr, 0, all.c_str());
    std::vector<char> utf8(bytes + 1);
    ASSERT_EQ(Utf16ToUtf8(utf8.data(), bytes + 1, all.c_str()), bytes);
    std::vector<char16_t> back(all.size() + 1);
    ASSERT_EQ(Utf8ToUtf16(back.data(), static_cast<int32_t>(back.size()), utf8.data()), static_cast<int32_t>(all.size()));
    EXPECT_EQ(std::u16string(back.data()), all);
}

// Both pointers must be left at the first character that was not converted, with nothing of it
// written. U+1F600 becomes the pair 0xD83D, 0xDE00, so with room for 2 units and one taken by "a"
// it is held back whole and consumed stays 1. Bytes missing at the end count as SourceExhausted,
// wrong bytes as SourceIllegal.
TEST(TextConvertTest, StrictUtf16ConversionStopsAtTheCharacterThatFails) {
    struct Row {
        const char* name;
        std::string bytes;
        size_t room;
        Utf16Conversion result;
        size_t consumed;
        std::u16string written;
    };
    const Row rows[] = {
        {"whole", "a\xC3\xA9\xF0\x9F\x98\x80", 8, Utf16Conversion::Ok, 7, {u'a', 0xE9, 0xD83D, 0xDE00}},
        {"room for one unit", "ab", 1, Utf16Conversion::TargetExhausted, 1, u"a"},
        {"no room for a pair", "a\xF0\x9F\x98\x80", 2, Utf16Conversion::TargetExhausted, 1, u"a"},
        {"cut sequence", "a\xE2\x82", 8, Utf16Conversion::SourceExhausted, 1, u"a"},
        {"encoded surrogate", "a\xED\xA0\x80" "b", 8, Utf16Conversion::SourceIllegal, 1, u"a"},
        {"overlong form", "\xE0\x80\xAF", 8, Utf16Conversion::SourceIllegal, 0, u""},
        {"lead byte with no sequence", "\xC1\xBF", 8, Utf16Conversion::SourceIllegal, 0, u""},
    };
    for (const Row& row : rows) {
        std::vector<char16_t> out(row.room + 1, 0x7777);
        const auto* begin = reinterpret_cast<const uint8_t*>(row.bytes.data());
        const uint8_t* source = begin;
        char16_t* target = out.data();
        EXPECT_EQ(ConvertUtf8ToUtf16(&source, begin + row.bytes.size(), &target, out.data() + row.room, false), row.result)
            << row.name;
        EXPECT_EQ(static_cast<size_t>(source - begin), row.consumed) << row.name;
        // Takes the text up to the advanced target, so it also checks how far that pointer moved.
        EXPECT_EQ(std::u16string(out.data(), target), row.written) << row.name;
        EXPECT_EQ(out[row.room], char16_t{0x7777}) << row.name << ": wrote past the room";
    }
}

// Utf8SequenceLength goes by the lead byte alone, so it gives 5 or 6 for forms that are not legal
// and 1 for a stray continuation byte. CountUtf8Characters checks the sequences as well and
// returns 0 for the whole text if one is bad: "hello" followed by a cut sequence gives 0, not 5.
TEST(TextConvertTest, SequenceLengthsAndCounts) {
    const std::pair<uint8_t, int32_t> leads[] = {{0x41, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3},
                                                 {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 5}, {0xFB, 5}, {0xFC, 6}};
    for (const auto& [lead, length] : leads) EXPECT_EQ(Utf8SequenceLength(lead), length) << static_cast<int>(lead);
    EXPECT_EQ(CountUtf8Characters("h\xC3\xA9llo"), 5);
    EXPECT_EQ(CountUtf8Characters("hello\xC3"), 0);
    EXPECT_EQ(CountUtf8Characters("\xF8\x88\x80\x80\x80"), 0) << "five-byte forms are not legal";
    EXPECT_EQ(CountUtf8Characters(nullptr), 0);
}

} // namespace
