#include "app/UtilityFunctions.h"

#include "runtime/DateTime.h"
#include "support/KelvStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace Zazi::RivoriApp;

namespace {

using TestSupport::Std;


// RFC 4648, section 10.
struct Vector {
    const char* bytes;
    const char* text;
};
constexpr Vector kRfcVectors[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abcd", "YWJjZA=="},
};

TEST(Base64Test, EncodesTheRfcVectorsWithPadding) {
    for (const Vector& v : kRfcVectors) {
        kelvstl::string out = "stale";
        Base64Encode(out, v.bytes);
        EXPECT_EQ(Std(out), v.text) << v.bytes;
    }
}

TEST(Base64Test, DecodesTheRfcVectors) {
    for (const Vector& v : kRfcVectors) {
        kelvstl::string out = "stale";
        EXPECT_TRUE(Base64Decode(out, v.text)) << v.text;
        EXPECT_EQ(Std(out), v.bytes) << v.text;
    }
}

TEST(Base64Test, BinaryBytesRoundTripWithZerosKept) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    bytes += std::string("\0\0", 2);
    kelvstl::string text;
    Base64Encode(text, kelvstl::string(bytes.data(), bytes.size()));
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    kelvstl::string back;
    ASSERT_TRUE(Base64Decode(back, text));
    EXPECT_EQ(Std(back), bytes);
    // The alphabet's two extra symbols.
    Base64Encode(text, "\xFB\xEF\xBE");
    EXPECT_EQ(Std(text), "++++");
    Base64Encode(text, "\xFF\xFF\xFF");
    EXPECT_EQ(Std(text), "////");
}

TEST(Base64Test, StrictDecodingRefusesAnythingButCanonicalText) {
    const char* refused[] = {
        "Zg",        // length not a multiple of four
        "Zg=",       // the same
        "Zm9v\n",    // a line break
        "Zm 9v",     // a space
        "Zm9-",      // the URL alphabet
        "Z===",      // three padding characters
        "=Zg=",      // padding in front
        "Zg==Zm8=",  // padding before the last group
        "Zm=v",      // padding inside a group
        "Zh==",      // bits left over after the last byte
        "Zm9=",      // the same with one padding character
        "Zm8",       // a last group of three
    };
    for (const char* text : refused) {
        kelvstl::string out = "stale";
        EXPECT_FALSE(Base64Decode(out, text)) << text;
        EXPECT_TRUE(out.empty()) << text;
    }
}

TEST(Base64Test, DecodingNeverReadsPastTheInput) {
    // The text is a view of a longer buffer: its last group must not borrow the bytes after it.
    const std::string buffer = "Zm9vYg==Zm9v";
    kelvstl::string out;
    EXPECT_TRUE(Base64Decode(out, kelvstl::string(buffer.data(), 8)));
    EXPECT_EQ(Std(out), "foob");
    EXPECT_FALSE(Base64Decode(out, kelvstl::string(buffer.data(), 6)));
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
