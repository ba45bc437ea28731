#include "runtime/Printf.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/Int128.h"

using namespace Zazi::StdC;

namespace {

// Formats through the bounded 8-bit entry point and checks the returned count against the text.
std::string Fmt(const char* format, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, format);
    const int32_t n = Vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, static_cast<int32_t>(sizeof buffer));
    return std::string(buffer, n < 0 ? 0 : static_cast<size_t>(n));
}

std::u16string Fmt16(const char16_t* format, ...) {
    char16_t buffer[2048];
    va_list args;
    va_start(args, format);
    const int32_t n = Vsnprintf16(buffer, 2048, format, args);
    va_end(args);
    EXPECT_GE(n, 0);
    return std::u16string(buffer, n < 0 ? 0 : static_cast<size_t>(n));
}

// Collects every format whose output or count differs from the C library's.
class CLibraryComparison {
public:
    template <typename T>
    void Check(const std::string& format, T value) {
        char ours[2048];
        char theirs[2048];
        const int32_t ourCount = Snprintf(ours, sizeof ours, format.c_str(), value);
        const int theirCount = std::snprintf(theirs, sizeof theirs, format.c_str(), value);
        ++mChecked;
        if (ourCount != theirCount || std::strcmp(ours, theirs) != 0) {
            mMismatches.push_back(format + " -> [" + ours + "] C: [" + theirs + "]");
        }
    }

    void Expect() const {
        EXPECT_GT(mChecked, 0);
        std::string report;
        for (size_t i = 0; i < mMismatches.size() && i < 25; ++i) report += mMismatches[i] + "\n";
        EXPECT_TRUE(mMismatches.empty()) << mMismatches.size() << " of " << mChecked << " differ:\n" << report;
    }

private:
    int mChecked = 0;
    std::vector<std::string> mMismatches;
};

const char* const kFlags[] = {"", "-", "0", "+", " ", "#", "-0", "+0", "- ", "#0", "-#", "0 "};

TEST(PrintfTest, IntegersMatchTheCLibrary) {
    const char* const widths[] = {"", "1", "6", "15"};
    const char* const precisions[] = {"", ".0", ".1", ".5", ".12"};
    const int values[] = {0, 1, -1, 7, 42, -42, 255, 65535, 1000000, INT_MAX, INT_MIN};
    CLibraryComparison compare;
    for (const char* flags : kFlags) {
        for (const char* width : widths) {
            for (const char* precision : precisions) {
                const std::string head = std::string("|%") + flags + width + precision;
                for (const char* conversion : {"d", "i", "u", "o", "x", "X"}) {
                    for (int value : values) compare.Check(head + conversion + "|", value);
                    for (long long value : {0LL, LLONG_MIN, LLONG_MAX, 1LL << 40, -123456789012345LL})
                        compare.Check(head + "ll" + conversion + "|", value);
                    for (long value : {0L, LONG_MIN, 1L << 33}) compare.Check(head + "l" + conversion + "|", value);
                    compare.Check(head + "z" + conversion + "|", static_cast<size_t>(1) << 35);
                    compare.Check(head + "j" + conversion + "|", static_cast<intmax_t>(-5000000000LL));
                    compare.Check(head + "t" + conversion + "|", static_cast<ptrdiff_t>(-77));
                    for (int value : {300, -129, 70000, -1}) {
                        compare.Check(head + "hh" + conversion + "|", value);
                        compare.Check(head + "h" + conversion + "|", value);
                    }
                }
            }
        }
    }
    compare.Expect();
}

TEST(PrintfTest, FloatingPointMatchesTheCLibrary) {
    const char* const widths[] = {"", "8", "20"};
    const char* const precisions[] = {"", ".0", ".1", ".3", ".10", ".17"};
    // No value here has an exact decimal tie at these precisions, and none rounds to a negative
    // zero: those two are the documented differences.
    const double values[] = {0.0,          1.0,     3.14159,  -2.718281828, 12345.678, 0.0001234,
                             1e-5,         0.1,     100.0,    123456789.0,  999999.4,  1e21,
                             -1e21,        1e100,   5e-324,   2.0 / 3.0,    DBL_MAX,   1234567.1234,
                             6.02214076e23, 0.00099999, 9.9999996, 1.5};
    CLibraryComparison compare;
    for (const char* flags : kFlags) {
        for (const char* width : widths) {
            for (const char* precision : precisions) {
                for (const char* conversion : {"e", "E", "f", "F", "g", "G"}) {
                    const std::string format = std::string("|%") + flags + width + precision + conversion + "|";
                    for (double value : values) compare.Check(format, value);
                }
            }
        }
    }
    compare.Expect();
}

// Every digit printed must be a digit of the stored value, correctly rounded: random bit
// patterns over the whole range, checked at short precisions and at full expansion.
TEST(PrintfTest, DigitsAreExactForRandomDoubles) {
    std::mt19937_64 random(20240611);
    CLibraryComparison compare;
    int ties = 0;
    for (int i = 0; i < 3000; ++i) {
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value) || value == 0) continue;
        if (i % 2 == 0) value = std::ldexp(value, -std::ilogb(value) + static_cast<int>(random() % 140) - 70);
        value = std::fabs(value);
        compare.Check("%.800e", value);  // longer than any expansion: no rounding at all
        char exact[kCvtDigitsBufferSize];
        int32_t exponent;
        bool negative;
        const int32_t count = EcvtDigits(value, 780, exact, &exponent, &negative);
        // An exact tie rounds half-up here and half-to-even in the C library, so those are left out.
        const auto isTie = [&](int cut) {
            if (cut < 0 || cut >= count || exact[cut] != '5') return false;
            for (int k = cut + 1; k < count; ++k) {
                if (exact[k] != '0') return false;
            }
            ++ties;
            return true;
        };
        for (int precision : {0, 1, 2, 5, 9, 14, 16, 17, 20}) {
            const std::string p = "%." + std::to_string(precision);
            if (!isTie(precision + 1)) compare.Check(p + "e", value);
            if (!isTie(precision == 0 ? 1 : precision)) compare.Check(p + "g", value);
            if (exponent < 40 && exponent > -30 && !isTie(exponent + precision)) compare.Check(p + "f", value);
        }
    }
    compare.Expect();
    EXPECT_LT(ties, 500);  // most values are still compared
}

TEST(PrintfTest, StringsAndCharactersMatchTheCLibrary) {
    const char* const widths[] = {"", "1", "4", "12"};
    const char* const precisions[] = {"", ".0", ".2", ".20"};
    CLibraryComparison compare;
    for (const char* flags : {"", "-"}) {
        for (const char* width : widths) {
            for (const char* precision : precisions) {
                const std::string head = std::string("<%") + flags + width + precision;
                for (const char* text : {"", "abc", "hello world", "h\xC3\xA9llo"}) compare.Check(head + "s>", text);
            }
            compare.Check(std::string("<%") + flags + width + "c>", 'q');
        }
    }
    compare.Check("<%c>", 0);  // a zero character is output and counted
    compare.Check("%d%%|", 3);
    compare.Expect();
}

TEST(PrintfTest, ExtensionsAndDifferencesFromTheCLibrary) {
    int128_t big("18446744073709551623");  // 2^64 + 7: only the low 64 bits are printed
    const std::pair<std::string, std::string> cases[] = {
        {Fmt("%b|%#b|%08b|%b", 5, 5, 5, 0), "101|0b101|00000101|0"},
        {Fmt("%'d|%'d|%'d|%'u", 1234567, -1000, 999, 4294967295u), "1,234,567|-1,000|999|4,294,967,295"},
        {Fmt("%'.2f|%'f|%'.0f", 1234567.891, -1000.0, 999.0), "1,234,567.89|-1,000.000000|999"},
        {Fmt("%I64d|%lld|%I64x", 1LL << 40, 1LL << 40, -1LL), "1099511627776|1099511627776|ffffffffffffffff"},
        {Fmt("%I8d|%I8u|%I16d|%I16u|%I32d", 300, -1, 70000, -1, -7), "44|255|4464|65535|-7"},
        {Fmt("%I128d|%I128x|%I128d", big, big, int128_t(-5)), "7|7|-5"},
        {Fmt("%qd|%Ld", -3LL, 12), "-3|12"},
        {Fmt("%Lf|%.2Le", 1.5L, 12345.0L), "1.500000|1.23e+04"},
        // Exact ties round half-up.
        {Fmt("%.0f|%.0f|%.2f|%.0e", 2.5, 0.5, 0.125, 2.5), "3|1|0.13|3e+00"},
        // A result of all zeros has no minus.
        {Fmt("%.0f|%.1f|%e|%g|%+.0f", -0.4, -0.04, -0.0, -0.0, -0.4), "0|0.0|0.000000e+00|0|+0"},
        // No sign flags on nan and inf, and never zero padding.
        {Fmt("%f|%F|%f|%+f|% F|%06f|%-6f|", INFINITY, INFINITY, -NAN, NAN, -INFINITY, INFINITY, NAN),
         "inf|INF|-nan|nan|-INF|   inf|nan   |"},
        // a and A have no hexadecimal form and print like g with a capital exponent letter.
        {Fmt("%a|%A|%.3a", 1e-7, 0.5, 1234.5678), "1E-07|0.5|1.23E+03"},
        // Pointers print as bare hexadecimal of their full width.
        {Fmt("%p|%p", reinterpret_cast<void*>(uintptr_t{0x12345678abcd}), nullptr), "12345678abcd|0"},
        {Fmt("%s|%.3s|%8s", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr),
             static_cast<const char*>(nullptr)),
         "(null)|(null)|  (null)"},
        // Zero padding never applies to text.
        {Fmt("%05s|%05c", "ab", 'c'), "   ab|    c"},
        // %c writes the low eight bits.
        {Fmt("%c%lc%I16c", 0x141, 0x142, 0x143), "ABC"},
        // A negative precision from an argument means none, as in C.
        {Fmt("%.*s|%.*d|%.*f", -1, "abc", -1, 0, -1, 0.5), "abc|0|0.500000"},
        {Fmt("%.*d|%*d|%-*d|", 3, 7, -4, 1, 3, 2), "007|1   |2  |"},
        // Edge cases of the integer rules.
        {Fmt("%.0d|%#.0o|%#o|%#x|%.3d|%+.0d|%05d|% d|%+d", 0, 0, 8, 255, 7, 0, -42, 5, 5),
         "|0|010|0xff|007|+|-0042| 5|+5"},
        {Fmt("%g|%g|%g|%g|%e", 0.0001, 0.00001, 100000.0, 1000000.0, 12345.678),
         "0.0001|1e-05|100000|1e+06|1.234568e+04"},
        {Fmt("%#g|%#.0f|%#.0e|%.0g|%#x|%#b", 1.0, 2.0, 3.0, 0.5, 0, 0), "1.00000|2.|3.e+00|0.5|0|0"},
        // A carry into the next power of ten keeps every significant digit with # (glibc 2.36
        // prints 1.e+06 for the first).
        {Fmt("%#g|%g|%#.3g|%.3f", 999999.6, 999999.5, 99.95, 9.9999996), "1.00000e+06|1e+06|100.|10.000"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(PrintfTest, InvalidSpecificationsAreCopiedAsTheyStand) {
    const std::string longText(1500, 'x');
    const std::pair<std::string, std::string> cases[] = {
        // The invalid specification takes no argument: the next one still gets 7.
        {Fmt("%2000d|%d", 7), "%2000d|7"},
        {Fmt("%.2000d|%d", 7), "%.2000d|7"},
        {Fmt("%.2000f|%d", 7), "%.2000f|7"},
        {Fmt("%*d|%d", 1025, 7), "%*d|7"},
        {Fmt("%*d|", 1024, 7).size() == 1025 ? "ok" : "wide", "ok"},
        {Fmt("%Ix|%I12d|%d", 3), "%Ix|%I12d|3"},
        {Fmt("%y|%k%d", 4), "%y|%k4"},
        {Fmt("%llc|%hhs|%zs|%d", 5), "%llc|%hhs|%zs|5"},
        {Fmt("%.2000c|%d", 6), "%.2000c|6"},
        {Fmt("%5%|%-%"), "%5%|%-%"},
        {Fmt("end%"), "end%"},
        {Fmt("end%-5"), "end%-5"},
        {Fmt("%ll"), "%ll"},
        // Strings are exempt from the precision limit.
        {Fmt("%.2000s", longText.c_str()), longText},
        {Fmt("%.1500s|", longText.c_str()).size() == 1501 ? "ok" : "cut", "ok"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(PrintfTest, CountConversionIsRefused) {
    int count = 77;
    signed char small = 9;
    long long wide = 11;
    short half = 13;
    EXPECT_EQ(Fmt("ab%ncd%d", &count, 5), "abcd5");
    EXPECT_EQ(Fmt("%hhn%lln%hn%I64n%zn|%s", &small, &wide, &half, &wide, &wide, "next"), "|next");
    EXPECT_EQ(count, 77);
    EXPECT_EQ(small, 9);
    EXPECT_EQ(wide, 11);
    EXPECT_EQ(half, 13);
}

TEST(PrintfTest, MixedWidthStrings) {
    const std::u16string longWide(1032, u'w');
    const std::u16string edgeWide(1031, u'\u20AC');  // 3093 bytes: cut to whole sequences
    const std::pair<std::string, std::string> cases[] = {
        {Fmt("%S|%ls|%I16s|%I32s|%hs|%I8s", u"\u00E9", u"\u20AC", u"z", U"\U0001F600!", "x", "y"),
         "\u00E9|\u20AC|z|\U0001F600!|x|y"},
        {Fmt("%.2S|%5S|%-4ls|", u"abc", u"\u00E9", u"ab"), "ab|   \u00E9|ab  |"},
        {Fmt("%S|%I32s", static_cast<const char16_t*>(nullptr), static_cast<const char32_t*>(nullptr)),
         "(null)|(null)"},
        {Fmt("%S|%d", longWide.c_str(), 1), "%S|1"},
        {Fmt("%.1031S", longWide.c_str()), std::string(1031, 'w')},
        {Fmt("%S", edgeWide.c_str()).size() == 1029 ? "ok" : "not cut to whole sequences", "ok"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(PrintfTest, BoundedFormsNeverSplitASequence) {
    // 1 + 2 + 3 + 4 + 1 bytes.
    const char* text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
    const char* const expected[] = {
        "", "", "a", "a", "a\xC3\xA9", "a\xC3\xA9", "a\xC3\xA9", "a\xC3\xA9\xE2\x82\xAC", "a\xC3\xA9\xE2\x82\xAC",
        "a\xC3\xA9\xE2\x82\xAC", "a\xC3\xA9\xE2\x82\xAC", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", text, text,
    };
    for (size_t size = 0; size < std::size(expected); ++size) {
        SCOPED_TRACE(size);
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        // One piece, and the same text split over literal runs and conversions.
        EXPECT_EQ(Snprintf(buffer, size, "%s", text), 11);
        if (size > 0) {
            EXPECT_STREQ(buffer, expected[size]);
        }
        for (size_t i = size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << "wrote past the buffer at " << i;

        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(Snprintf(buffer, size, "a%s\xE2\x82\xAC%sz", "\xC3\xA9", "\xF0\x9F\x98\x80"), 11);
        if (size > 0) {
            EXPECT_STREQ(buffer, expected[size]);
        }
        for (size_t i = size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#');
    }

    char buffer[8];
    EXPECT_EQ(Snprintf(buffer, 4, "abcdef"), 6);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(Snprintf(nullptr, 100, "abcdef"), 6);
    EXPECT_EQ(Snprintf(buffer, 0, "%d", 123456), 6);
    // After a piece that does not fit nothing more is stored, even what would fit.
    EXPECT_EQ(Snprintf(buffer, 4, "ab%sc", "\xE2\x82\xAC"), 6);
    EXPECT_STREQ(buffer, "ab");

    char wide[40];
    EXPECT_EQ(Sprintf(wide, "%s-%05.1f", "unbounded", 2.25), 15);
    EXPECT_STREQ(wide, "unbounded-002.3");
}

struct RecordingWriter {
    std::vector<int32_t> mStates;
    std::string mText;
    int mFailAtWrite = -1;

    static int32_t Write(const char* text, size_t length, void* context, int32_t state) {
        auto* self = static_cast<RecordingWriter*>(context);
        self->mStates.push_back(state);
        if (state != kPrintfWrite) return 0;
        if (self->mFailAtWrite == 0) return -1;
        --self->mFailAtWrite;
        self->mText.append(text, length);
        return 12345;  // any value but -1 is ignored
    }
};

int32_t RunCore(RecordingWriter* writer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = VprintfCore(RecordingWriter::Write, writer, format, args);
    va_end(args);
    return result;
}

TEST(PrintfTest, WriterProtocol) {
    RecordingWriter empty;
    EXPECT_EQ(RunCore(&empty, ""), 0);
    EXPECT_EQ(empty.mStates, (std::vector<int32_t>{kPrintfBegin, kPrintfEnd}));

    RecordingWriter pieces;
    EXPECT_EQ(RunCore(&pieces, "literal run %d and %-4s|", 12, "ab"), 24);
    EXPECT_EQ(pieces.mText, "literal run 12 and ab  |");
    EXPECT_EQ(pieces.mStates.front(), kPrintfBegin);
    EXPECT_EQ(pieces.mStates.back(), kPrintfEnd);
    EXPECT_EQ(pieces.mStates[1], kPrintfWrite);
    EXPECT_EQ(pieces.mStates.size(), 8u);  // each literal run and each conversion is one piece; padding one more

    RecordingWriter failing;
    failing.mFailAtWrite = 1;
    EXPECT_EQ(RunCore(&failing, "ab%dcd%s", 1, "x"), -1);
    EXPECT_EQ(failing.mText, "ab");
    EXPECT_EQ(failing.mStates, (std::vector<int32_t>{kPrintfBegin, kPrintfWrite, kPrintfWrite, kPrintfEnd}));
}

TEST(PrintfTest, StandardOutput) {
    testing::internal::CaptureStdout();
    const int32_t n = Printf("to %s: %d%c", "stdout", 42, '\n');
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout: 42\n");
    EXPECT_EQ(n, 14);
}

TEST(PrintfTest, DigitHelpers) {
    char digits[kCvtDigitsBufferSize];
    int32_t exponent = 0;
    bool negative = false;
    EXPECT_EQ(EcvtDigits(9.99, 2, digits, &exponent, &negative), 2);
    EXPECT_STREQ(digits, "10");
    EXPECT_EQ(exponent, 2);
    EXPECT_EQ(EcvtDigits(-0.000123456, 3, digits, &exponent, &negative), 3);
    EXPECT_STREQ(digits, "123");
    EXPECT_EQ(exponent, -3);
    EXPECT_TRUE(negative);
    EXPECT_EQ(FcvtDigits(0.999, 2, digits, &exponent, &negative), 3);
    EXPECT_STREQ(digits, "100");
    EXPECT_EQ(exponent, 1);
    EXPECT_EQ(FcvtDigits(0.004, 2, digits, &exponent, &negative), 2);
    EXPECT_STREQ(digits, "00");
    EXPECT_EQ(exponent, 0);
    EXPECT_EQ(FcvtDigits(123.456, 1, digits, &exponent, &negative), 4);
    EXPECT_STREQ(digits, "1235");
    EXPECT_EQ(exponent, 3);
    // The stored value of 0.15 lies below 0.15, so it rounds down.
    EXPECT_EQ(FcvtDigits(0.15, 1, digits, &exponent, &negative), 1);
    EXPECT_STREQ(digits, "1");
    EXPECT_EQ(EcvtDigits(1e23, 1, digits, &exponent, &negative), 1);
    EXPECT_STREQ(digits, "1");
    EXPECT_EQ(exponent, 24);
}

TEST(PrintfTest, SixteenBitEngine) {
    EXPECT_EQ(Fmt16(u"%d|%s|%hs|%S|%c|%lc|%I32s|%5.1f|%-3x|%ls", 42, u"wide", "\xC3\xA9" "8", "\xE2\x82\xAC", 'A',
                    0x263A, U"a\U0001F600", 3.14159, 255, u"\u0141"),
              u"42|wide|\u00E98|\u20AC|A|\u263A|a\uFFFD|  3.1|ff |\u0141");
    EXPECT_EQ(Fmt16(u"%.2hs|%.3hs|%5s|%hs", "a\xC3\xA9", "a\xC3\xA9", u"ab", static_cast<const char*>(nullptr)),
              u"a|a\u00E9|   ab|(null)");
    // Invalid UTF-8 and over-long 8-bit text make the specification invalid.
    const std::string longNarrow(1032, 'n');
    EXPECT_EQ(Fmt16(u"%hs|%S|%d", "\xC3(", longNarrow.c_str(), 9), u"%hs|%S|9");
    EXPECT_EQ(Fmt16(u"%2000d|%\u0164|%b", 6), u"%2000d|%\u0164|110");
    EXPECT_EQ(Fmt16(u"%'d %e %I64d", 1234567, 0.5, 1LL << 40), u"1,234,567 5.000000e-01 1099511627776");

    char16_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(Snprintf16(buffer, 4, u"%s", u"abcdef"), 6);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(buffer[4], u'#');
    EXPECT_EQ(Snprintf16(nullptr, 0, u"%d", -123), 4);
    EXPECT_EQ(Snprintf16(buffer, 0, u"%d", -123), 4);
    EXPECT_EQ(buffer[0], u'a');

    char16_t unbounded[32];
    EXPECT_EQ(Sprintf16(unbounded, u"%s=%d", u"k", 5), 3);
    EXPECT_EQ(std::u16string(unbounded), u"k=5");
}

} // namespace
