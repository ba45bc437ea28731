/*
 * Tests the narrow and 16-bit string functions for length, comparison, copying, searching,
 * splitting and case folding. The scans that work a word at a time are run at each combination of
 * alignments with strings of many lengths, and the byte version is compared with the C library.
 * The other tests use small examples that fix return values, terminators and what happens at size
 * limits. Strtok and CopyUntil16 carry a position between calls through a variable of the caller,
 * so their checks depend on the order of calls.
 */
#include "runtime/StringFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Zazi::StdC;

namespace {

// Reduces a comparison to -1, 0 or 1, since strcmp promises only the sign of its result.
int Sign(int v) { return (v > 0) - (v < 0); }

// The word scans take different paths by alignment and by where in a word the end or the first
// difference falls, so every offset and length is tried against the C library.
TEST(StringFunctionsTest, WordScansAgreeWithByteScansAtEveryAlignment) {
    // Aligned to eight so that offsets 0 to 7 are the true positions within a word. The largest
    // case uses 7 + 19 + 1 = 27 bytes of the 64.
    alignas(8) char a[64];
    alignas(8) char b[64];
    for (int offsetA = 0; offsetA < 8; ++offsetA) {
        for (int offsetB = 0; offsetB < 8; ++offsetB) {
            for (int length = 0; length < 20; ++length) {
                // Surrounds the string with bytes that are not zero, so a scan that misses the
                // terminator reports a wrong length.
                std::memset(a, 'x', sizeof a);
                std::memset(b, 'x', sizeof b);
                char* sa = a + offsetA;
                char* sb = b + offsetB;
                for (int i = 0; i < length; ++i) sa[i] = sb[i] = static_cast<char>('a' + i);
                sa[length] = sb[length] = 0;
                ASSERT_EQ(Strlen(sa), static_cast<size_t>(length));
                ASSERT_EQ(Strcmp(sa, sb), 0);
                // Includes diff == length, where the byte replaces the terminator of sb. That
                // string then runs on into the filler, and the comparison must stop because sa
                // ends there.
                for (int diff = 0; diff <= length; ++diff) {
                    const char saved = sb[diff];
                    sb[diff] = static_cast<char>(0xE9);  // above 127: compared as unsigned
                    ASSERT_LT(Strcmp(sa, sb), 0) << offsetA << " " << offsetB << " " << length << " " << diff;
                    ASSERT_EQ(Sign(Strcmp(sb, sa)), Sign(std::strcmp(sb, sa)));
                    sb[diff] = saved;
                }
            }
        }
    }
}

TEST(StringFunctionsTest, WideWordScansAtEveryAlignment) {
    alignas(8) char16_t a[40];
    alignas(8) char16_t b[40];
    for (int offsetA = 0; offsetA < 4; ++offsetA) {
        for (int offsetB = 0; offsetB < 4; ++offsetB) {
            for (int length = 0; length < 12; ++length) {
                char16_t* sa = a + offsetA;
                char16_t* sb = b + offsetB;
                for (int i = 0; i < length; ++i) sa[i] = sb[i] = static_cast<char16_t>(0x100 + i);
                sa[length] = sb[length] = 0;
                ASSERT_EQ(Strlen16(sa), static_cast<size_t>(length));
                ASSERT_EQ(Strcmp16(sa, sb), 0);
                if (length > 0) {
                    sb[length - 1] = 0xFFFF;
                    // The result is the exact difference of the units, not just its sign. For
                    // length 3 it is 0x102 - 0xFFFF = -65277; cut to 16 bits it would turn into a
                    // positive 0x103.
                    EXPECT_EQ(Strcmp16(sa, sb), (0x100 + length - 1) - 0xFFFF);
                    EXPECT_GT(Strcmp16(sb, sa), 0);
                }
            }
        }
    }
}

// Strlcpy returns the full source length whatever the size, so a result not below the size means
// the text was cut. Strncpy instead fills the rest of its size with zeros: "ab" with 5 writes two
// letters and three zeros.
TEST(StringFunctionsTest, CopiesAndBounds) {
    char out[8];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(Strlcpy(out, "abcdef", 4), 6u);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(out[4], '#');
    EXPECT_EQ(Strlcpy(out, "xyz", 0), 3u);
    EXPECT_STREQ(out, "abc");

    std::memset(out, '#', sizeof out);
    Strncpy(out, "ab", 5);
    EXPECT_EQ(std::string(out, 6), std::string("ab\0\0\0#", 6));
    std::memset(out, '#', sizeof out);
    Strncpy(out, "abcdefgh", 3);
    EXPECT_EQ(std::string(out, 4), "abc#");  // no terminator when the source is longer

    EXPECT_STREQ(Strcpy(out, "hey"), "hey");

    char16_t wide[6];
    EXPECT_EQ(Strlcpy16(wide, u"abcdefgh", 6), 8u);
    EXPECT_EQ(std::u16string(wide), u"abcde");
    EXPECT_EQ(std::u16string(Strcpy16(wide, u"\u00E9t\u00E9")), u"\u00E9t\u00E9");
}

// 0xC9 and 0xE9 differ by 0x20, just like an ASCII letter and its other case, so folding by that
// bit without a range check would wrongly make them equal.
TEST(StringFunctionsTest, ComparisonsFoldOnlyAsciiLetters) {
    EXPECT_EQ(Stricmp("Hello", "hELLO"), 0);
    EXPECT_NE(Stricmp("\xC9", "\xE9"), 0);  // Latin-1 E acute: no folding
    EXPECT_LT(Stricmp("abc", "ABD"), 0);
    EXPECT_GT(Stricmp("abcd", "ABC"), 0);
    EXPECT_EQ(Strnicmp("HelloX", "helloY", 5), 0);
    EXPECT_NE(Strnicmp("HelloX", "helloY", 6), 0);
    EXPECT_EQ(Strnicmp("ab", "AB", 10), 0);
    EXPECT_EQ(Stricmp16(u"Caf\u00C9", u"cAF\u00C9"), 0);
    EXPECT_NE(Stricmp16(u"\u00C9", u"\u00E9"), 0);
    EXPECT_NE(Stricmp16(u"\u0141", u"\u0142"), 0);

    // Memcmp gives exactly -1, 0 or 1: 'z' against 'd' is 1, not 22.
    EXPECT_EQ(Memcmp("abc", "abd", 3), -1);
    EXPECT_EQ(Memcmp("abz", "abd", 3), 1);
    EXPECT_EQ(Memcmp("\x01\xFF", "\x01\x00", 2), 1);
    EXPECT_EQ(Memcmp("ab", "ab", 2), 0);
}

TEST(StringFunctionsTest, Searches) {
    const char* text = "Find the NeeDLE here";
    EXPECT_EQ(Stristr(text, "needle"), text + 9);
    EXPECT_EQ(Stristr(text, ""), text);
    EXPECT_EQ(Stristr(text, "needles"), nullptr);
    EXPECT_EQ(Stristr("aab", "ab"), static_cast<const char*>("aab") + 1);

    EXPECT_EQ(Strchr(text, 'N'), text + 9);
    EXPECT_EQ(Strchr(text, 0), text + std::strlen(text));
    EXPECT_EQ(Strchr(text, 'z'), nullptr);
    const char16_t* wide = u"ab\u00E9";
    EXPECT_EQ(Strchr16(wide, u'\u00E9'), wide + 2);
    EXPECT_EQ(Strchr16(wide, 0), wide + 3);
    EXPECT_EQ(Strchr16(wide, u'z'), nullptr);

    // The low byte of 0x0141 is 'A', so folding that looked at the low byte alone would change
    // this character.
    char16_t lower[] = u"ABC\u00C9\u0141z";
    EXPECT_EQ(std::u16string(Strlwr16(lower)), u"abc\u00C9\u0141z");
}

TEST(StringFunctionsTest, TokeniserTable) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"a,,b", ",", {"a", "b"}},
        {",,lead and trail,,", ",", {"lead and trail"}},
        {"one two\tthree", " \t", {"one", "two", "three"}},
        {"whole text", "", {"whole text"}},
        {"", ",", {}},
        {",,,", ",", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Strtok gets a writable copy with its terminator, made afresh for each row.
        std::vector<char> text(c.text, c.text + std::strlen(c.text) + 1);
        char* position = nullptr;
        std::vector<std::string> tokens;
        // The first call passes the text; later ones pass null and go on from position, which
        // becomes null at the end.
        for (char* token = Strtok(text.data(), c.delimiters, &position); token != nullptr;
             token = Strtok(nullptr, c.delimiters, &position)) {
            tokens.emplace_back(token);
            // Ends the loop if the tokeniser stops advancing.
            ASSERT_LE(tokens.size(), 10u);
        }
        EXPECT_EQ(tokens, c.tokens);
        EXPECT_EQ(position, nullptr);
        EXPECT_EQ(Strtok(nullptr, c.delimiters, &position), nullptr);
    }
}

// The consumed count is added to, not replaced: "name=" makes 5 and "value;" adds 6 for 11. A
// source limit of -1 reads up to the terminator. The result is 1 when text was read, even with no
// delimiter found, and 0 for an empty source, where the count pointer may be null.
TEST(StringFunctionsTest, CopyUntilDelimiter) {
    const char16_t* source = u"name=value;rest";
    char16_t out[8];
    int32_t consumed = 0;
    EXPECT_EQ(CopyUntil16(out, 8, source, -1, u'=', &consumed), 1);
    EXPECT_EQ(std::u16string(out), u"name");
    EXPECT_EQ(consumed, 5);  // the delimiter counts
    EXPECT_EQ(CopyUntil16(out, 8, source + consumed, -1, u';', &consumed), 1);
    EXPECT_EQ(std::u16string(out), u"value");
    EXPECT_EQ(consumed, 11);

    // A field longer than the destination is cut but consumed whole.
    consumed = 0;
    EXPECT_EQ(CopyUntil16(out, 4, u"abcdef;g", -1, u';', &consumed), 1);
    EXPECT_EQ(std::u16string(out), u"abc");
    EXPECT_EQ(consumed, 7);

    consumed = 0;
    EXPECT_EQ(CopyUntil16(out, 8, u"abcdef", 3, u';', &consumed), 1);
    EXPECT_EQ(std::u16string(out), u"abc");
    EXPECT_EQ(consumed, 3);

    EXPECT_EQ(CopyUntil16(out, 8, u"", -1, u';', nullptr), 0);
    EXPECT_EQ(std::u16string(out), u"");
}

} // namespace
