/*
 * Tests the scanf engine of Zazi::StdC for 8-bit and 16-bit text: whole scans, the number
 * conversion DigitsToDouble, the format parser ParseScanSpec and the reader callbacks that supply
 * characters. Where the C library has the same conversion, its count and stored bytes are the
 * expected result; elsewhere the results are written out. Many scans store into raw slots filled
 * with a pattern, so that a store of the wrong size shows as well as a wrong value. Towards the
 * end a scripted reader drives the scan core to produce read errors and count the begin and end
 * calls.
 */
#include "runtime/Scanf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Zazi::StdC;

namespace {

// The pattern must not be zero, or a stored terminator or the zero bytes of a small integer would
// look like untouched memory.
constexpr unsigned char kFill = 0xA5;
constexpr size_t kSlotBytes = 64;

// Four raw destinations, filled with a pattern so that every byte written shows.
struct Slots {
    // Each slot is 64 bytes long, so the alignment of the array holds for all four slots, and any
    // of them can take a double or a 64-bit integer.
    alignas(16) unsigned char mBytes[4][kSlotBytes];
    Slots() { std::memset(mBytes, kFill, sizeof(mBytes)); }
    void* operator[](int i) { return mBytes[i]; }
    template <typename T>
    T As(int i) const {
        // Copying the bytes out avoids reading the raw array through a pointer of another type.
        T value;
        std::memcpy(&value, mBytes[i], sizeof(T));
        return value;
    }
    // Bytes of slot i written by the scan, judged by the fill pattern from the end.
    size_t Touched(int i) const {
        // Counts down from the end to the last byte that differs from the pattern. Four letters
        // and a terminator give 5. A value whose last byte equals the pattern would be counted
        // short, so expected values must avoid that.
        size_t n = kSlotBytes;
        while (n > 0 && mBytes[i][n - 1] == kFill) --n;
        return n;
    }
};

std::u16string Utf16Of(const char* ascii) {
    std::u16string out;
    // The cast keeps a byte such as 0x80 at 0x0080; where char is signed, widening it directly
    // would give 0xFF80.
    for (; *ascii != '\0'; ++ascii) out.push_back(static_cast<unsigned char>(*ascii));
    return out;
}

// Gives Vsscanf16, which takes a va_list, the variadic form the tests need. The arguments must be
// pointers that fit the format.
int32_t Sscanf16(const char16_t* text, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = Vsscanf16(text, format, args);
    va_end(args);
    return result;
}

// Runs a format through both engines into fresh slots.
int32_t Scan8(const char* text, const char* format, Slots& s) { return Sscanf(text, format, s[0], s[1], s[2], s[3]); }
// All four slots are passed whatever the format uses. Surplus arguments are ignored, but a format
// may not store more than four values.
int32_t Scan16(const char16_t* text, const char16_t* format, Slots& s) {
    return Sscanf16(text, format, s[0], s[1], s[2], s[3]);
}

} // namespace

// Conversions shared with the C library give the same count and the same stored bytes, in both
// engines (the 16-bit engine gets the same ASCII text widened). Inputs that make the C library
// report end of input before the first conversion are left out: this system answers 0 there.
TEST(Scanf, MatchesCLibraryOnSharedConversions) {
    struct Case {
        const char* input;
        const char* format;
    };
    // A row holds no expected value, because the C library's own result is the reference. Some
    // rows, such as 2147483648 for %d, go beyond what the C standard defines and pin the behaviour
    // of the library the test runs with.
    const Case cases[] = {
        // Integers, widths, modifiers and wrap-around.
        {"42", "%d"}, {"-42", "%d"}, {"+7", "%d"}, {" \t\n\v\f\r13", "%d"}, {"12345", "%3d%d"},
        {"12345", "%3d%n"}, {"2147483647", "%d"}, {"-2147483648", "%d"}, {"2147483648", "%d"},
        {"4294967295", "%u"}, {"-1", "%u"}, {"300", "%hhu"}, {"-129", "%hhd"}, {"70000", "%hd"},
        {"-9223372036854775808", "%lld"}, {"18446744073709551615", "%llu"}, {"9223372036854775807", "%jd"},
        {"4294967296", "%zu"}, {"-5", "%td"}, {"0x7fff1234abcd", "%p"}, {"12abc", "%d%s"}, {"abc", "%d"},
        {"-x", "%d"}, {"-12", "%1d"}, {" 12", "%1d%d"}, {"12345678", "%*5d%d"},
        // Bases and prefixes.
        {"0x1A", "%i"}, {"012", "%i"}, {"12", "%i"}, {"-0x10", "%i"}, {"08", "%i%d"}, {"0x", "%i%n"},
        {"0x1A", "%x"}, {"0X1f", "%X"}, {"fF", "%x"}, {"0xg", "%x%n%s"}, {"0x1A", "%2x%s"}, {"0x1A", "%3x%s"},
        {"777", "%o"}, {"0x", "%o%s"}, {"19", "%o%d"},
        // Literals, white space, suppression and %n.
        {"1 2", "%*d %d"}, {"1,2", "%d,%d"}, {"1;2", "%d,%d%n"}, {"5 % 6", "%d %% %d"}, {"5%6", "%d%%%d"},
        {"  42 abc", "%d %s"}, {"a   b", "a b%n"}, {"ab", "a%nb%n"}, {"x:  7", "x:%d"},
        // Floating point.
        {"1e-3", "%lf"}, {"0.3", "%lf"}, {"0.1", "%lf"}, {"3.14159", "%f"}, {"-2.5", "%le"}, {"1e300", "%lg"},
        {"1.7976931348623157e308", "%lf"}, {"1.8e308", "%lf"}, {"1e-310", "%lf"}, {"2.5e-324", "%lf"},
        {"2.4e-324", "%lf"}, {"-1e-400", "%lf"}, {"1e99999999999", "%lf"}, {"inf", "%lf"}, {"-INFINITY", "%lf"},
        {"infx", "%lf%s"}, {"infin", "%lf"}, {"NaN", "%lf"}, {"-nan", "%lf"}, {".5", "%lf"}, {"5.", "%lf"},
        {".", "%lf"}, {"-.e1", "%lf"}, {"1e", "%lf%n"}, {"3em", "%lf%s"}, {"1e+", "%lf%n"}, {"12345", "%3lf%d"},
        {"0.000001234", "%lf"}, {"000000000000000000000000000001.5", "%lf"},
        {"123456789012345678901234567890", "%lf"}, {"9007199254740993", "%lf"},
        {"9007199254740993.0000000000000001", "%lf"}, {"0.1e1", "%lf"}, {"123.456e-2", "%lf"}, {"1e22", "%lf"},
        {"1e23", "%lf"}, {"4.35", "%f"}, {"1.5", "%a"}, {"8.589973e9", "%lf"}, {"  -0", "%lf"},
        {"2.2250738585072011e-308", "%lf"}, {"0.30000000000000004", "%lf"}, {"1.5 2.5", "%f %lf"},
        // Characters, strings and scan sets.
        {"abc", "%c"}, {" x", "%c"}, {"abc", "%2c%c"}, {"abc", "%c%c%c%c"}, {"abc def", "%s%s"},
        {"abcdef", "%3s%s"}, {"\tabc", "%s"}, {"a,b", "%[^,],%s"}, {"]a]b", "%[]a]"}, {"z-a", "%[z-a]"},
        {"abcdef", "%[a-c-e]"}, {"-a+", "%[-a]"}, {"a-+", "%[a-]"}, {"q]x", "%[^]x]"}, {"abc", "%[0-9]"},
        {"  abc", "%[a-z]"}, {"  abc", " %[a-z]"}, {"abc123", "%[a-z]%d"}, {"abcdef", "%2[a-z]%s"},
        {"key = value", "%[^ =] = %s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " on \"" + c.input + "\"");
        Slots theirs;
        const int expected = std::sscanf(c.input, c.format, theirs[0], theirs[1], theirs[2], theirs[3]);
        // A negative count is the library's end-of-input answer, on which the two sides differ, so
        // such a row does not belong in this table.
        ASSERT_GE(expected, 0);

        Slots ours;
        EXPECT_EQ(Scan8(c.input, c.format, ours), expected);
        // Compares all four slots in full, so a write beyond the value or into an unused slot
        // fails too, since the pattern there must survive.
        EXPECT_EQ(std::memcmp(ours.mBytes, theirs.mBytes, sizeof(ours.mBytes)), 0) << "8-bit engine";

        Slots ours16;
        // Only the text and format are widened. A plain %s or %c still stores 8-bit characters, so
        // the bytes must equal those of the 8-bit run.
        EXPECT_EQ(Scan16(Utf16Of(c.input).c_str(), Utf16Of(c.format).c_str(), ours16), expected);
        EXPECT_EQ(std::memcmp(ours16.mBytes, theirs.mBytes, sizeof(ours16.mBytes)), 0) << "16-bit engine";
    }
}

// Reading decimal text must round exactly as the C library does, across the fast path and the
// long-text path.
TEST(Scanf, DoublesRoundLikeStrtod) {
    // A fixed seed gives the same 5000 texts on each run, so a failure can be repeated.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state](uint32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Uses the upper 31 bits, since the low bits of a generator that wraps at a power of two
        // repeat after short periods.
        return static_cast<uint32_t>(state >> 33) % bound;
    };
    for (int i = 0; i < 5000; ++i) {
        std::string text;
        const uint32_t digits = 1 + next(30);
        // The point can fall before any digit or after the last. With 3 digits, 0 gives a text
        // like .123, while 3 is not reached by the loop and gives no point at all.
        const uint32_t point = next(digits + 1);
        for (uint32_t d = 0; d < digits; ++d) {
            if (d == point) text.push_back('.');
            text.push_back(static_cast<char>('0' + next(10)));
        }
        // Half of the texts get an exponent from -40 to 39.
        if (next(2) != 0) text += "e" + std::to_string(static_cast<int>(next(80)) - 40);
        double ours = -1.0;
        ASSERT_EQ(Sscanf(text.c_str(), "%lf", &ours), 1) << text;
        const double expected = std::strtod(text.c_str(), nullptr);
        // Compares the bit patterns, so a result that is off by the last bit fails even if both
        // would print alike.
        EXPECT_EQ(std::memcmp(&ours, &expected, sizeof(double)), 0) << text << " gave " << ours;
    }
}

TEST(Scanf, DigitsToDoubleFlagsRange) {
    struct Case {
        const char* digits;
        int32_t exponent;
        bool negative;
        double expected;
        bool rangeError;
    };
    // The digits are read as a whole number and scaled by the power of ten: 15 with -1 is 1.5, and
    // 18 with 307 is 1.8e308, just over the largest double of about 1.798e308. A result below the
    // normal range sets the flag even when a nonzero value is kept.
    const Case cases[] = {
        {"15", -1, false, 1.5, false},
        {"1", 309, false, HUGE_VAL, true},
        {"1", 309, true, -HUGE_VAL, true},
        {"18", 307, false, HUGE_VAL, true},  // rounds above the largest double
        {"1", -310, false, 1e-310, true},    // kept, below the normal range
        {"1", -400, false, 0.0, true},
        {"", 5, true, -0.0, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected flag, so DigitsToDouble must write it in both
        // directions and not just on an error.
        bool rangeError = !c.rangeError;
        const double value =
            DigitsToDouble(c.digits, static_cast<int32_t>(std::strlen(c.digits)), c.exponent, c.negative, rangeError);
        EXPECT_EQ(std::memcmp(&value, &c.expected, sizeof(double)), 0) << c.digits << "e" << c.exponent;
        EXPECT_EQ(rangeError, c.rangeError) << c.digits << "e" << c.exponent;
    }
}

TEST(Scanf, NanTakesAShortParenthesisedTail) {
    double value = 0.0;
    int consumed = -1;
    EXPECT_EQ(Sscanf("nan(abc)x", "%lf%n", &value, &consumed), 1);
    EXPECT_TRUE(std::isnan(value));
    // The tail belongs to the number: nan(abc) is 8 characters, and the x stays unread.
    EXPECT_EQ(consumed, 8);

    // Up to 31 characters may stand between the parentheses. A 32nd, a missing closing parenthesis
    // or a character such as '-' fails the whole conversion; it does not fall back to a plain nan.
    const std::string limit = "nan(" + std::string(31, 'a') + ")";
    EXPECT_EQ(Sscanf(limit.c_str(), "%lf", &value), 1);
    const std::string tooLong = "nan(" + std::string(32, 'a') + ")";
    EXPECT_EQ(Sscanf(tooLong.c_str(), "%lf", &value), 0);
    EXPECT_EQ(Sscanf("nan(abc", "%lf", &value), 0);
    EXPECT_EQ(Sscanf("nan(a-b)", "%lf", &value), 0);
}

TEST(Scanf, IntegerExtensionsAndStoreWidths) {
    struct Case {
        const char* input;
        const char* format;
        size_t bytes;     // written into the first slot
        uint64_t value;   // the little-endian bytes written
    };
    const Case cases[] = {
        {"101", "%b", 4, 5},
        {"-101", "%b", 4, 0xFFFFFFFBu},
        {"11111111111111111111111111111111111", "%b", 4, 0xFFFFFFFFu},
        {"-1", "%I8d", 1, 0xFF},
        {"65535", "%I16u", 2, 0xFFFF},
        {"0xdeadbeef", "%I32x", 4, 0xDEADBEEFu},
        {"1099511627776", "%I64d", 8, 1099511627776ull},
        {"-1", "%ld", 4, 0xFFFFFFFFu},
        {"4294967296", "%zu", sizeof(size_t), 4294967296ull},
        {"ab", "a%hhn", 1, 1},
        {"ab", "a%I16n", 2, 1},
        {"ab", "a%lln", 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " on " + c.input);
        Slots s;
        // Rows with an n in the format end in %n, which stores the characters read so far but does
        // not add to the count.
        const int32_t expectedCount = std::strchr(c.format, 'n') != nullptr ? 0 : 1;
        EXPECT_EQ(Scan8(c.input, c.format, s), expectedCount);
        EXPECT_EQ(s.Touched(0), c.bytes);
        uint64_t value = 0;
        // Copies into the low bytes of a zeroed integer, which equals the expected value on a
        // little-endian machine.
        std::memcpy(&value, s.mBytes[0], c.bytes);
        EXPECT_EQ(value, c.value);
    }
}

TEST(Scanf, I128IsReadAndCountedButNotStored) {
    Slots s;
    // The 128-bit conversion still uses up its pointer argument, so the 7 lands in the second slot
    // while the first keeps its pattern.
    EXPECT_EQ(Sscanf("170141183460469231731687303715884105727 7", "%I128d %d", s[0], s[1]), 2);
    EXPECT_EQ(s.Touched(0), 0u);
    EXPECT_EQ(s.As<int32_t>(1), 7);
}

TEST(Scanf, EdgeCases) {
    int a = 0;
    int b = 0;
    char text[8] = {};
    EXPECT_EQ(Sscanf("12345", "%3d%s", &a, text), 2);
    EXPECT_EQ(a, 123);
    EXPECT_STREQ(text, "45");

    EXPECT_EQ(Sscanf("a,b", "%[^,]%n", text, &a), 1);
    EXPECT_STREQ(text, "a");
    EXPECT_EQ(a, 1);

    // Numbers followed by more text in memory after the terminator: the scan stops at the end.
    const char bounded[] = {'1', '2', '\0', '3', '4', '\0'};
    // The value -1 cannot come from this text, so it shows whether b was written.
    a = b = -1;
    EXPECT_EQ(Sscanf(bounded, "%d%d", &a, &b), 1);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(Sscanf(bounded, "%d%n", &a, &b), 1);
    // Two characters were read; reaching the terminator does not count as one.
    EXPECT_EQ(b, 2);

    // An empty text is not an error here: the count is 0.
    for (const char* format : {"%d", "%s", "%c", "%lf", "x", " "}) {
        // Nothing is stored on an empty text, so the address of an int can stand in for every
        // destination type. A null text gives the same result as an empty one.
        EXPECT_EQ(Sscanf("", format, &a), 0) << format;
        EXPECT_EQ(Sscanf(nullptr, format, &a), 0) << format;
    }
}

TEST(Scanf, CharactersStoreNoTerminatorAndStopAtTheEnd) {
    Slots s;
    EXPECT_EQ(Scan8("xyz", "%c", s), 1);
    EXPECT_EQ(s.Touched(0), 1u);
    EXPECT_EQ(s.mBytes[0][0], 'x');

    Slots end;
    // Running out of text after at least one character still counts as a conversion; the three
    // available characters are stored.
    EXPECT_EQ(Scan8("abc", "%5c", end), 1);
    EXPECT_EQ(end.Touched(0), 3u);
    EXPECT_EQ(std::memcmp(end.mBytes[0], "abc", 3), 0);
}

TEST(Scanf, GivenWidthBoundsTheUnitsWritten) {
    struct Case {
        const char* input;
        const char* format;
        // Counted in bytes, while the width counts destination units. %4ls writes 4 units and a
        // terminator of 2 bytes each, so 10; %4I32s writes 5 units of 4 bytes, so 20. With %2ls
        // the six input bytes are three characters, of which two and the terminator fit in 6
        // bytes. A width of 0 stores nothing, not even a terminator.
        size_t bytes;
    };
    // Width + 1 units at most for strings, width units for characters.
    const Case cases[] = {
        {"abcdefghijkl", "%4s", 5},     {"abcdefghijkl", "%4[a-z]", 5},  {"abcdefghijkl", "%4c", 4},
        {"abcdefghijkl", "%4ls", 10},   {"abcdefghijkl", "%4I32s", 20},  {"\xC3\xA9\xC3\xA9\xC3\xA9", "%2ls", 6},
        {"abcdefghijkl", "%0s", 0},
    };
    for (const Case& c : cases) {
        Slots s;
        Scan8(c.input, c.format, s);
        EXPECT_EQ(s.Touched(0), c.bytes) << c.format;
    }
}

TEST(Scanf, WideDestinationsDecodeUtf8) {
    char16_t wide[8] = {};
    // The three characters take one, two and three bytes in the text but one 16-bit unit each in
    // the result; the space ends the scan.
    EXPECT_EQ(Sscanf("a\xC3\xA9\xE2\x82\xAC z", "%ls", wide), 1);
    EXPECT_EQ(std::u16string(wide), u"a\u00E9\u20AC");
    EXPECT_EQ(Sscanf("\xC3\xA9\xE2\x82\xAC", "%S", wide), 1);
    EXPECT_EQ(std::u16string(wide), u"\u00E9\u20AC");

    char32_t wide32[8] = {};
    // The four-byte sequence lies above U+FFFF and fits a single 32-bit unit.
    EXPECT_EQ(Sscanf("a\xF0\x9F\x98\x80", "%I32s", wide32), 1);
    EXPECT_EQ(std::u32string(wide32), U"a\U0001F600");

    // Only the lead byte is tested against the set; the whole sequence follows it.
    char16_t set[8] = {};
    char rest[8] = {};
    EXPECT_EQ(Sscanf("\xC3\xA9\xC3\xA9,x", "%l[^,],%s", set, rest), 2);
    EXPECT_EQ(std::u16string(set), u"\u00E9\u00E9");
    EXPECT_STREQ(rest, "x");

    // The second unit is a guard: %lc reads all three bytes for one unit and must not add a
    // terminator.
    char16_t one[2] = {0x1111, 0x1111};
    EXPECT_EQ(Sscanf("\xE2\x82\xAC", "%lc", one), 1);
    EXPECT_EQ(one[0], 0x20AC);
    EXPECT_EQ(one[1], 0x1111);

    // An 8-bit destination takes the bytes as they are.
    char bytes[8] = {};
    EXPECT_EQ(Sscanf("\xC3\xA9 ", "%s", bytes), 1);
    EXPECT_STREQ(bytes, "\xC3\xA9");
}

TEST(Scanf, BrokenUtf8ForAWideDestinationFails) {
    // The split literal keeps the letter a out of the hex escape, which would otherwise take it as
    // a further digit.
    const char* broken[] = {
        "\x80",              // continuation byte without a lead
        ("\xC3" "a"),        // lead byte followed by ASCII
        "a\xC3",             // text ends inside a sequence
        "\xC0\x80",          // invalid lead byte
        "\xE0\x80\x80",      // overlong
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xFF",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        char16_t wide[8];
        int before = 0;
        EXPECT_EQ(Sscanf(text, "%ls", wide), -1);
        // A suppressed conversion decodes the text as well, so it fails in the same way without a
        // destination.
        EXPECT_EQ(Sscanf(text, "%*I32s"), -1);
        const std::string prefixed = std::string("5 ") + text;
        // Broken text gives -1 even after a finished conversion, unlike a read error, which then
        // leaves the count.
        EXPECT_EQ(Sscanf(prefixed.c_str(), "%d %ls", &before, wide), -1);
        char narrow[8];
        // An 8-bit destination takes the same bytes unchecked.
        EXPECT_EQ(Sscanf(text, "%s", narrow), 1);
    }
}

TEST(Scanf, SixteenBitEngineHandlesCharactersAbove255) {
    // 8-bit destinations receive UTF-8.
    char bytes[16] = {};
    EXPECT_EQ(Sscanf16(u"a\u00E9\u20AC b", u"%s", bytes), 1);
    EXPECT_STREQ(bytes, "a\xC3\xA9\xE2\x82\xAC");

    // 16-bit destinations take units as they are, 32-bit ones zero-extended.
    char16_t wide[8] = {};
    char32_t wide32[8] = {};
    // U+FFFF must arrive as 65535 and not be mistaken for the -1 by which a reader reports the
    // end.
    EXPECT_EQ(Sscanf16(u"\u20AC\u4E2D \uFFFF", u"%ls %I32s", wide, wide32), 2);
    EXPECT_EQ(std::u16string(wide), u"\u20AC\u4E2D");
    EXPECT_EQ(std::u32string(wide32), U"\uFFFF");

    // Above 255 a character belongs to a set as code 0 does: in complements, out of plain sets.
    EXPECT_EQ(Sscanf16(u"\u4E2D\u6587,x", u"%l[^,]", wide), 1);
    EXPECT_EQ(std::u16string(wide), u"\u4E2D\u6587");
    // The plain set a-z does not hold code 0, so the character does not match and nothing is
    // converted.
    EXPECT_EQ(Sscanf16(u"\u4E2D", u"%l[a-z]", wide), 0);

    // U+00A0 is white space; nothing above 255 is.
    int value = 0;
    EXPECT_EQ(Sscanf16(u"\u00A042", u"%d", &value), 1);
    EXPECT_EQ(value, 42);
    // The ideographic space is not skipped, so %d meets it as its first character and fails.
    EXPECT_EQ(Sscanf16(u"\u3000" u"42", u"%d", &value), 0);

    // Literal characters above 255 in the format.
    EXPECT_EQ(Sscanf16(u"\u2192" u"7", u"\u2192%d", &value), 1);
    EXPECT_EQ(value, 7);
}

TEST(Scanf, SixteenBitEngineKeepsUtf8WithinTheWidth) {
    // A character whose UTF-8 form would pass the width stays in the input.
    char bytes[5];
    std::memset(bytes, 'z', sizeof(bytes));
    char16_t rest[8] = {};
    // The first two characters take 1 + 2 bytes. The third needs 3 more, which would make 6
    // against a width of 4, so it is left for %ls to read along with the x. The buffer of 5 has
    // room for the width and the terminator.
    EXPECT_EQ(Sscanf16(u"a\u00E9\u20ACx", u"%4s%ls", bytes, rest), 2);
    EXPECT_STREQ(bytes, "a\xC3\xA9");
    EXPECT_EQ(std::u16string(rest), u"\u20ACx");

    // %c without a width fills one byte, so a character needing more is not taken.
    char one[2] = {'z', 'z'};
    EXPECT_EQ(Sscanf16(u"\u00E9", u"%c", one), 0);
    EXPECT_EQ(one[0], 'z');
    // With a width of 2 the same character fits exactly.
    EXPECT_EQ(Sscanf16(u"\u00E9", u"%2c", one), 1);
    EXPECT_EQ(std::memcmp(one, "\xC3\xA9", 2), 0);

    char32_t units[3] = {0, 0, 0x55};
    // For a 32-bit destination the width counts whole units, so two characters are taken whatever
    // their UTF-8 length; the third unit is a guard.
    EXPECT_EQ(Sscanf16(u"\u00E9\u4E2D", u"%2I32c", units), 1);
    EXPECT_EQ(units[0], 0xE9u);
    EXPECT_EQ(units[1], 0x4E2Du);
    EXPECT_EQ(units[2], 0x55u);
}

TEST(Scanf, ParseScanSpecReadsFieldsAndModifiers) {
    struct Case {
        const char* format;  // after the '%'
        char conversion;
        ScanModifier modifier;
        int32_t width;
        bool suppressed;
        size_t consumed;
    };
    // A width too large for int is held at INT_MAX. A modifier that does not go with its
    // conversion, as in hf or Ld, gives conversion 0 with the letter consumed, while an unknown
    // size such as I1 stops right after the I. The empty format consumes nothing, so the parser
    // does not step past the terminator.
    const Case cases[] = {
        {"%", '%', ScanModifier::kNone, INT_MAX, false, 1},
        {"d", 'd', ScanModifier::kNone, INT_MAX, false, 1},
        {"12hhd", 'd', ScanModifier::kHH, 12, false, 5},
        {"*5lld", 'd', ScanModifier::kLL, 5, true, 5},
        {"99999999999u", 'u', ScanModifier::kNone, INT_MAX, false, 12},
        {"I8x", 'x', ScanModifier::kI8, INT_MAX, false, 3},
        {"I16b", 'b', ScanModifier::kI16, INT_MAX, false, 4},
        {"I64i", 'i', ScanModifier::kI64, INT_MAX, false, 4},
        {"I128d", 'd', ScanModifier::kI128, INT_MAX, false, 5},
        {"I1d", 0, ScanModifier::kNone, INT_MAX, false, 1},
        {"Ix", 0, ScanModifier::kNone, INT_MAX, false, 1},
        {"Lf", 'f', ScanModifier::kBigL, INT_MAX, false, 2},
        {"lg", 'g', ScanModifier::kL, INT_MAX, false, 2},
        {"hf", 0, ScanModifier::kH, INT_MAX, false, 2},
        {"Ld", 0, ScanModifier::kBigL, INT_MAX, false, 2},
        {"Ln", 0, ScanModifier::kBigL, INT_MAX, false, 2},
        {"hhs", 0, ScanModifier::kHH, INT_MAX, false, 3},
        {"I64c", 0, ScanModifier::kI64, INT_MAX, false, 4},
        {"I32S", 'S', ScanModifier::kI32, INT_MAX, false, 4},
        {"p", 'p', ScanModifier::kI32, INT_MAX, false, 1},
        {"5%", 0, ScanModifier::kNone, 5, false, 2},
        {"q", 0, ScanModifier::kNone, INT_MAX, false, 1},
        {"", 0, ScanModifier::kNone, INT_MAX, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ScanSpec spec;
        const char* end = ParseScanSpec(c.format, spec);
        EXPECT_EQ(spec.mConversion, c.conversion);
        // The other fields are compared for accepted specs alone; in rejected rows the modifier
        // and width columns are not checked.
        if (c.conversion != 0) {
            EXPECT_EQ(spec.mModifier, c.modifier);
            EXPECT_EQ(spec.mMaxWidth, c.width);
            // An overflowing width is INT_MAX, the same as no width, so the first character has to
            // tell them apart. The search would also find the terminator of an empty format, but
            // that row is rejected and does not get here.
            EXPECT_EQ(spec.mWidthGiven, c.width != INT_MAX || std::strchr("0123456789", c.format[0]) != nullptr);
            EXPECT_EQ(spec.mSuppressed, c.suppressed);
            EXPECT_EQ(spec.mDecimalPoint, '.');
        }
        EXPECT_EQ(static_cast<size_t>(end - c.format), c.consumed);

        // The 16-bit overload must accept the same specs and consume the same number of
        // characters.
        const std::u16string wide = Utf16Of(c.format);
        ScanSpec spec16;
        const char16_t* end16 = ParseScanSpec(wide.c_str(), spec16);
        EXPECT_EQ(spec16.mConversion, c.conversion);
        EXPECT_EQ(static_cast<size_t>(end16 - wide.c_str()), c.consumed);
    }
}

TEST(Scanf, ParseScanSpecBuildsScanSets) {
    struct Case {
        const char* format;  // after the '%'
        bool valid;
        const char* members;
        const char* others;
    };
    // A ] right after the opening bracket or the ^ is a member, so [] is still open when the
    // format ends and is rejected. A - at either end stands for itself, and the reversed range z-a
    // becomes three plain characters. In a-c-e the c ends one range and starts the next, giving a
    // to e. Plain %s fills the same kind of set, leaving out space and the characters from tab to
    // carriage return.
    const Case cases[] = {
        {"[abc]", true, "abc", "d]^-"},
        {"[^abc]", true, "d]^-\x01\xFF", "abc"},
        {"[]a]", true, "]a", "b["},
        {"[^]a]", true, "b[", "]a"},
        {"[a-d]", true, "abcd", "-e`"},
        {"[-a]", true, "-a", "b"},
        {"[a-]", true, "-a", "b"},
        {"[z-a]", true, "z-a", "b"},
        {"[a-c-e]", true, "abcde", "-f"},
        {"[0-9A-F]", true, "059AF", "aG-"},
        {"[\x80-\xFF]", true, "\x80\xC3\xFF", "\x7F"},
        {"[]", false, "", ""},
        {"[^]", false, "", ""},
        {"[abc", false, "", ""},
        {"[", false, "", ""},
        {"s", true, "a\x01\xA0\xFF", "\t\n\v\f\r "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ScanSpec spec;
        const char* end = ParseScanSpec(c.format, spec);
        EXPECT_EQ(spec.mConversion != 0, c.valid);
        if (!c.valid) {
            // An unclosed set runs up to the terminator and must stop there.
            EXPECT_EQ(*end, '\0');
            continue;
        }
        EXPECT_EQ(*end, '\0');
        // The casts give codes from 0 to 255; a plain char could be negative for bytes from 0x80.
        // Code 0 cannot be listed, as it ends the string.
        for (const char* m = c.members; *m != '\0'; ++m)
            EXPECT_TRUE(spec.IsInSet(static_cast<unsigned char>(*m))) << static_cast<int>(static_cast<unsigned char>(*m));
        for (const char* o = c.others; *o != '\0'; ++o)
            EXPECT_FALSE(spec.IsInSet(static_cast<unsigned char>(*o))) << static_cast<int>(static_cast<unsigned char>(*o));
    }

    // A 16-bit set cannot hold codes above 255: they are left out and a range is cut at 255.
    ScanSpec spec;
    // The range starts at 0xF0 and would end at 0x101, so 0xFF is the last code kept and 0x100 is
    // out.
    const char16_t* end = ParseScanSpec(u"[\u4E2Dx\u00F0-\u0101]", spec);
    EXPECT_EQ(spec.mConversion, '[');
    EXPECT_EQ(*end, u'\0');
    EXPECT_TRUE(spec.IsInSet('x'));
    EXPECT_TRUE(spec.IsInSet(0xF0));
    EXPECT_TRUE(spec.IsInSet(0xFF));
    EXPECT_FALSE(spec.IsInSet(0x4E2D));
    EXPECT_FALSE(spec.IsInSet(0x100));
}

namespace {

// A reader over a fixed text that can be told to report a read error, and records its calls.
struct ScriptedInput {
    const char* mText;
    // The tests set the first four fields by position, so their order must not change.
    size_t mPosition = 0;
    bool mFailed = false;
    // Turns the end of the text into a read error, so a test can choose between the two.
    bool mFailOnExhaustion = false;
    // The value passed with the begin call: 1 from the 8-bit core, 2 from the 16-bit core.
    int32_t mBeginWidth = 0;
    int mBeginCalls = 0;
    int mEndCalls = 0;
};

// Answers the calls the scan core makes to its reader, with the state choosing the request and the
// context carrying the script. The end and a read error both return -1 as the next character; the
// core tells them apart by asking for the read error.
int32_t ScriptedReader(int32_t state, int32_t character, void* context) {
    ScriptedInput& in = *static_cast<ScriptedInput*>(context);
    switch (state) {
        case kScanfReaderBegin:
            ++in.mBeginCalls;
            in.mBeginWidth = character;
            return 0;
        case kScanfReaderEnd: ++in.mEndCalls; return 0;
        case kScanfReaderNext:
            if (in.mText[in.mPosition] == '\0') {
                in.mFailed = in.mFailOnExhaustion;
                return -1;
            }
            // The cast keeps byte 0xFF at 255, away from the -1 that means the end.
            return static_cast<unsigned char>(in.mText[in.mPosition++]);
        case kScanfReaderPushBack:
            // Reading at the end did not move the position, so pushing back that -1 must not move
            // it either.
            if (character >= 0) --in.mPosition;
            return 0;
        case kScanfReaderReadError: return in.mFailed ? 1 : 0;
        default: return 0;
    }
}

int32_t ScanScripted(ScriptedInput& in, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = VscanfCore(ScriptedReader, &in, format, args);
    va_end(args);
    return result;
}

// The reader passes characters as int32_t, so the same one can serve both cores.
int32_t ScanScripted16(ScriptedInput& in, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = VscanfCore16(ScriptedReader, &in, format, args);
    va_end(args);
    return result;
}

} // namespace

TEST(Scanf, ReadErrorsGiveMinusOneOnlyBeforeAnyConversion) {
    int a = 0;
    int b = 0;
    ScriptedInput failing{"", 0, false, true};
    // The error comes before any conversion, so the result is -1. The end call must still be made
    // once.
    EXPECT_EQ(ScanScripted(failing, "%d", &a), -1);
    EXPECT_EQ(failing.mBeginCalls, 1);
    EXPECT_EQ(failing.mBeginWidth, 1);
    EXPECT_EQ(failing.mEndCalls, 1);

    ScriptedInput partial{"5", 0, false, true};
    // The first %d reads the 5 and then meets the error while looking for more digits, yet its
    // value is kept and counted.
    EXPECT_EQ(ScanScripted(partial, "%d%d", &a, &b), 1);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(partial.mEndCalls, 1);

    ScriptedInput suppressed{"5", 0, false, true};
    // The suppressed conversion adds nothing to the count but still rules out -1, so the result is
    // 0.
    EXPECT_EQ(ScanScripted(suppressed, "%*d%d", &b), 0);

    ScriptedInput wide{"7", 0, false, false};
    EXPECT_EQ(ScanScripted16(wide, u"%d", &a), 1);
    EXPECT_EQ(wide.mBeginWidth, 2);
    EXPECT_EQ(wide.mEndCalls, 1);
}

TEST(Scanf, StringReaderReportsTheEndWithoutMoving) {
    const char text[] = "ab";
    ScanStringContext context{text, text, false};
    EXPECT_EQ(ScanStringReader(kScanfReaderNext, 0, &context), 'a');
    EXPECT_EQ(ScanStringReader(kScanfReaderNext, 0, &context), 'b');
    EXPECT_EQ(ScanStringReader(kScanfReaderNext, 0, &context), -1);
    // Reading again at the end gives -1 again and leaves the position on the terminator.
    EXPECT_EQ(ScanStringReader(kScanfReaderNext, 0, &context), -1);
    EXPECT_EQ(context.mPosition, text + 2);
    EXPECT_NE(ScanStringReader(kScanfReaderAtEnd, 0, &context), 0);
    // The first push back after the end only forgets it; the next one steps back.
    ScanStringReader(kScanfReaderPushBack, -1, &context);
    // The position is still at the end of the text but the answer is no, so the reader goes by a
    // remembered read of the end and not by the position.
    EXPECT_EQ(ScanStringReader(kScanfReaderAtEnd, 0, &context), 0);
    EXPECT_EQ(context.mPosition, text + 2);
    ScanStringReader(kScanfReaderPushBack, 'b', &context);
    EXPECT_EQ(ScanStringReader(kScanfReaderNext, 0, &context), 'b');
    EXPECT_EQ(ScanStringReader(kScanfReaderReadError, 0, &context), 0);

    const char16_t text16[] = u"\u4E2D";
    ScanStringContext16 context16{text16, text16, false};
    // The unit comes back whole and positive, not cut to 8 bits.
    EXPECT_EQ(ScanStringReader16(kScanfReaderNext, 0, &context16), 0x4E2D);
    EXPECT_EQ(ScanStringReader16(kScanfReaderNext, 0, &context16), -1);
}
