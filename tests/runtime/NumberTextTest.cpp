#include "runtime/NumberText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "runtime/Int128.h"

using namespace Zazi::StdC;

namespace {

struct ParseCase {
    const char* text;
    int32_t base;
    int64_t value;
    int32_t endOffset;
    bool range;
};

std::u16string Widen(const char* text) {
    std::u16string wide;
    for (const char* p = text; *p != 0; ++p) wide += static_cast<char16_t>(static_cast<uint8_t>(*p));
    return wide;
}

TEST(NumberTextTest, StrtoI32Table) {
    const ParseCase cases[] = {
        {"2147483647", 10, INT32_MAX, 10, false},
        {"2147483648", 10, INT32_MAX, 10, true},
        {"-2147483648", 10, INT32_MIN, 11, false},
        {"-2147483649", 10, INT32_MIN, 11, true},
        {"99999999999999999999999", 10, INT32_MAX, 23, true},  // digits past the overflow are consumed
        {"0x1A", 0, 26, 4, false},
        {"0X1a", 16, 26, 4, false},
        {"1a", 16, 26, 2, false},
        {"012", 0, 10, 3, false},
        {"019", 0, 1, 2, false},
        {"0", 0, 0, 1, false},
        {"0x", 0, 0, 1, false},  // a 0x without digits is the number 0
        {"0xg", 16, 0, 1, false},
        {"  -7z", 10, -7, 4, false},
        {"\xA0\t+12", 10, 12, 5, false},  // 160 is white space
        {"z", 10, 0, 0, false},
        {"-", 10, 0, 0, false},
        {"  ", 10, 0, 0, false},
        {"zz", 36, 35 * 36 + 35, 2, false},
        {"ZZ", 36, 35 * 36 + 35, 2, false},
        {"101", 2, 5, 3, false},
        {"12", 1, 0, 0, false},
        {"12", 37, 0, 0, false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        errno = 0;
        const char* end = nullptr;
        EXPECT_EQ(StrtoI32(c.text, &end, c.base), c.value);
        EXPECT_EQ(end - c.text, c.endOffset);
        EXPECT_EQ(errno == ERANGE, c.range);
    }
}

TEST(NumberTextTest, SixtyFourBitAndUnsignedTables) {
    const ParseCase signedCases[] = {
        {"9223372036854775807", 10, INT64_MAX, 19, false},
        {"9223372036854775808", 10, INT64_MAX, 19, true},
        {"-9223372036854775808", 10, INT64_MIN, 20, false},
        {"-9223372036854775809", 10, INT64_MIN, 20, true},
        {"18446744073709551616", 10, INT64_MAX, 20, true},
        {"-0x7fffffffffffffff", 0, -INT64_MAX, 19, false},
        {"1099511627776", 10, int64_t{1} << 40, 13, false},
    };
    for (const ParseCase& c : signedCases) {
        SCOPED_TRACE(c.text);
        errno = 0;
        const char* end = nullptr;
        EXPECT_EQ(StrtoI64(c.text, &end, c.base), c.value);
        EXPECT_EQ(end - c.text, c.endOffset);
        EXPECT_EQ(errno == ERANGE, c.range);

        // The 16-bit form shares the rules.
        errno = 0;
        const std::u16string wide = Widen(c.text);
        const char16_t* wideEnd = nullptr;
        EXPECT_EQ(StrtoI64_16(wide.c_str(), &wideEnd, c.base), c.value);
        EXPECT_EQ(wideEnd - wide.c_str(), c.endOffset);
        EXPECT_EQ(errno == ERANGE, c.range);
    }

    const ParseCase unsignedCases[] = {
        {"4294967295", 10, UINT32_MAX, 10, false},
        {"4294967296", 10, UINT32_MAX, 10, true},
        {"0xffffffff", 0, UINT32_MAX, 10, false},
        {"-1", 10, UINT32_MAX, 2, true},  // negated in 64 bits, which no longer fits 32
        {"-0", 10, 0, 2, false},
        {"18446744073709551616", 10, UINT32_MAX, 20, true},
        {"777", 8, 511, 3, false},
    };
    for (const ParseCase& c : unsignedCases) {
        SCOPED_TRACE(c.text);
        errno = 0;
        const char* end = nullptr;
        EXPECT_EQ(StrtoU32(c.text, &end, c.base), static_cast<uint32_t>(c.value));
        EXPECT_EQ(end - c.text, c.endOffset);
        EXPECT_EQ(errno == ERANGE, c.range);

        errno = 0;
        const std::u16string wide = Widen(c.text);
        const char16_t* wideEnd = nullptr;
        EXPECT_EQ(StrtoU32_16(wide.c_str(), &wideEnd, c.base), static_cast<uint32_t>(c.value));
        EXPECT_EQ(wideEnd - wide.c_str(), c.endOffset);
        EXPECT_EQ(errno == ERANGE, c.range);
    }

    // Units above 255 are neither digits nor white space.
    const char16_t* wide = u"\u0131" u"5";
    const char16_t* end = nullptr;
    EXPECT_EQ(StrtoI64_16(wide, &end, 10), 0);
    EXPECT_EQ(end, wide);
}

TEST(NumberTextTest, IntegerToText) {
    struct Case {
        int32_t value;
        int32_t base;
        const char* text;
    };
    const Case cases[] = {
        {0, 10, "0"},        {-1, 10, "-1"},       {9, 10, "9"},
        {10, 10, "10"},      {99, 10, "99"},       {100, 10, "100"},
        {12345, 10, "12345"}, {INT32_MAX, 10, "2147483647"}, {INT32_MIN, 10, "-2147483648"},
        {-1, 16, "ffffffff"}, {255, 16, "ff"},     {5, 2, "101"},
        {INT32_MIN, 2, "10000000000000000000000000000000"}, {35, 36, "z"},
        {0, 8, "0"},         {7, 1, ""},           {7, 37, ""},
    };
    for (const Case& c : cases) {
        char buffer[40];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_STREQ(I32ToString(c.value, buffer, c.base), c.text) << c.value << " base " << c.base;
    }

    uint64_t power = 1;
    for (int32_t digits = 1; digits <= 20; ++digits) {
        EXPECT_EQ(CountDecimalDigits(power), digits);
        EXPECT_EQ(CountDecimalDigits(power - 1), digits == 1 ? 1 : digits - 1);
        if (digits < 20) power *= 10;
    }
    EXPECT_EQ(CountDecimalDigits(UINT64_MAX), 20);
}

TEST(NumberTextTest, Int128FromText) {
    struct Case {
        const char* text;
        int32_t base;
        uint64_t high;
        uint64_t low;
        int32_t endOffset;
    };
    const Case cases[] = {
        {"170141183460469231731687303715884105727", 0, 0x7FFFFFFFFFFFFFFFull, ~0ull, 39},  // 2^127 - 1
        {"-1", 0, ~0ull, ~0ull, 2},
        {"  18446744073709551616", 10, 1, 0, 22},  // 2^64
        {"0x1_", 0, 0, 1, 3},
        {"0b101", 0, 0, 5, 5},
        {"0b101", 2, 0, 5, 5},
        {"0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 16, ~0ull, ~0ull, 34},  // at most 32 digits
        {"1234567890123456789012345678901234567890", 10, 0x5CE0E9A56015FEC5ull, 0xAADFA328AE398115ull, 39},
        {"12", 8, 0, 0, 0},
        {"x", 10, 0, 0, 0},
        {"0b2", 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* end = nullptr;
        const int128_t value = int128_t::FromText(c.text, &end, c.base);
        EXPECT_EQ(value.High64(), c.high);
        EXPECT_EQ(value.Low64(), c.low);
        EXPECT_EQ(end - c.text, c.endOffset);
    }
    EXPECT_EQ(int128_t("-42").ToInt64(), -42);
}

TEST(NumberTextTest, Int128Arithmetic) {
    const int128_t big("85070591730234615865843651857942052864");  // 2^126
    EXPECT_EQ(big.High64(), 0x4000000000000000ull);
    EXPECT_EQ(big.Low64(), 0u);

    const int128_t product = int128_t::Multiply(int128_t(-3), int128_t(INT64_MAX));
    EXPECT_EQ(product.ToInt64(), static_cast<int64_t>(-3 * static_cast<uint64_t>(INT64_MAX)));
    EXPECT_TRUE(product.IsNegative());
    EXPECT_EQ(product.High64(), ~1ull);  // the magnitude exceeds 2^64

    // (2^64 + 1)^2 = 2^128 + 2^65 + 1: the 2^128 falls off.
    const int128_t p2 = int128_t::Multiply(int128_t("18446744073709551617"), int128_t("18446744073709551617"));
    EXPECT_EQ(p2.High64(), 2u);
    EXPECT_EQ(p2.Low64(), 1u);
    EXPECT_EQ(int128_t::Multiply(int128_t(-5), int128_t(-7)), int128_t(35));

    EXPECT_EQ(int128_t(-1).ToInt32(), -1);
    EXPECT_EQ(int128_t(int64_t{1} << 40).ToInt32(), 0);
    EXPECT_EQ(int128_t(-(int64_t{1} << 40) - 3).ToInt32(), -3);
    EXPECT_EQ(int128_t(INT64_MIN).ToInt64(), INT64_MIN);
}

} // namespace
