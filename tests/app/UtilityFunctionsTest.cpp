#include "app/UtilityFunctions.h"

#include "runtime/DateTime.h"
#include "support/KelvStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace Zazi::RivoriApp;

namespace {

using TestSupport::Std;


// The RFC 4648 test strings in the pages' form: a last group of one or two bytes is filled
// with zero bytes, never padded with "=".
struct Vector {
    const char* bytes;
    const char* text;
};
constexpr Vector kVectors[] = {
    {"", ""},           {"f", "ZgAA"},         {"fo", "Zm8A"},         {"foo", "Zm9v"},
    {"foob", "Zm9vYgAA"}, {"fooba", "Zm9vYmEA"}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
    {"abcd", "YWJjZAAA"},
};

TEST(Base64Test, LastGroupsAreFilledWithZeroBytesNotPadded) {
    for (const Vector& v : kVectors) {
        kelvstl::string out = "stale";
        Base64Encode(out, v.bytes);
        EXPECT_EQ(Std(out), v.text) << v.bytes;
    }
    kelvstl::string text;
    Base64Encode(text, "\xFB\xEF\xBE");
    EXPECT_EQ(Std(text), "++++");
    Base64Encode(text, "\xFF\xFF\xFF");
    EXPECT_EQ(Std(text), "////");
}

TEST(Base64Test, TextWithoutZeroBytesComesBackAsItWasEncoded) {
    for (const Vector& v : kVectors) {
        kelvstl::string out = "stale";
        Base64Decode(out, v.text);
        EXPECT_EQ(Std(out), v.bytes) << v.text;
    }
    std::string bytes;
    for (int i = 1; i < 256; ++i) bytes += static_cast<char>(i);
    kelvstl::string text;
    Base64Encode(text, kelvstl::string(bytes.data(), bytes.size()));
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    kelvstl::string back;
    Base64Decode(back, text);
    EXPECT_EQ(Std(back), bytes);
}

TEST(Base64Test, DecodingEndsAtTheFirstZeroByte) {
    kelvstl::string text;
    Base64Encode(text, kelvstl::string("ab\0cd", 5));
    kelvstl::string back = "stale";
    Base64Decode(back, text);
    EXPECT_EQ(Std(back), "ab");
}

TEST(Base64Test, CharactersOutsideTheAlphabetCountAsSixtyFive) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        // "=" is no padding: "Zg==" is not "ZgAA". 'g' (32) << 4 | 65 >> 2 and 65 << 6 | 65,
        // each cut to a byte.
        {"Zg==", "f\x10" "A"},
        {"Zm8=", "foA"},
        {"Zm 9", std::string("f") + static_cast<char>((38 << 4 | 65 >> 2) & 0xFF) + static_cast<char>((65 << 6 | 61) & 0xFF)},
        // A last group cut short reads as if filled with "A".
        {"Zg", "f"},
        {"Zm9vYmE", "fooba"},
    };
    for (const Case& c : cases) {
        kelvstl::string out;
        Base64Decode(out, c.text);
        EXPECT_EQ(Std(out), c.bytes) << c.text;
    }
}

TEST(Base64Test, DecodingNeverReadsPastTheInput) {
    // The text is a view of a longer buffer: its last group must not borrow the bytes after it.
    const std::string buffer = "Zm9vYgZm9v";
    kelvstl::string out;
    Base64Decode(out, kelvstl::string(buffer.data(), 6));
    EXPECT_EQ(Std(out), "foob");
}

TEST(UtilityFunctionsTest, OnlyCellularAndWifiAreOnline) {
    struct Case {
        int32_t type;
        bool online;
    };
    const Case cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}, {-1, false}};
    for (const Case& c : cases) EXPECT_EQ(IsOnlineConnectionType(c.type), c.online) << c.type;
}

TEST(UtilityFunctionsTest, TimeSecondsIsWallClockAndNeverGoesBack) {
    const uint64_t first = GetTimeSeconds();
    // Later than 2020-01-01 in seconds since 1970.
    EXPECT_GT(first, 1577836800u);
    uint64_t last = first;
    for (int i = 0; i < 1000; ++i) {
        const uint64_t now = GetTimeSeconds();
        EXPECT_GE(now, last);
        last = now;
    }
}

TEST(UtilityFunctionsTest, LocalDateHasWholeSecondsOfTheLocalClock) {
    Zazi::StdC::DateTime now;
    GetLocalDateTimeNow(now);
    EXPECT_EQ(now.GetNanoseconds(), 0u);
    const int64_t year = Zazi::StdC::GetCurrentDateField(Zazi::StdC::DateTime::kFieldYear, false);
    EXPECT_GE(now.GetField(Zazi::StdC::DateTime::kFieldYear), year - 1);
    EXPECT_LE(now.GetField(Zazi::StdC::DateTime::kFieldYear), year);
    EXPECT_GE(now.GetField(Zazi::StdC::DateTime::kFieldMonth), 1);
    EXPECT_LE(now.GetField(Zazi::StdC::DateTime::kFieldMonth), 12);
}

} // namespace
