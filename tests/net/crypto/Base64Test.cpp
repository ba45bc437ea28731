// Base64 against RFC 4648's vectors, and the decoder's rules for blanks, padding and limits.
#include "net/crypto/Base64.h"
#include "support/NetHex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Zazi::Net;

namespace {

// A plain text and its encoded form, used in both directions; the lengths come from strlen, so
// neither may hold a zero byte.
struct Base64Pair {
    const char* mText;
    const char* mEncoded;
};

// RFC 4648, section 10.
const Base64Pair kRfc4648[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
};

TEST(NetBase64, Rfc4648VectorsBothWays) {
    for (const Base64Pair& pair : kRfc4648) {
        const auto length = static_cast<int32_t>(std::strlen(pair.mText));
        char encoded[32];
        EXPECT_EQ(Base64::Encode(pair.mText, length, encoded, sizeof(encoded)), static_cast<int32_t>(std::strlen(pair.mEncoded)))
            << pair.mText;
        EXPECT_STREQ(encoded, pair.mEncoded);
        uint8_t decoded[32] = {};
        const auto encodedLength = static_cast<int32_t>(std::strlen(pair.mEncoded));
        // A null buffer of size 0 asks only for the decoded length, so a caller can size its
        // buffer first. Both calls must agree.
        EXPECT_EQ(Base64::Decode(pair.mEncoded, encodedLength, nullptr, 0), length) << "measure " << pair.mEncoded;
        EXPECT_EQ(Base64::Decode(pair.mEncoded, encodedLength, decoded, sizeof(decoded)), length) << pair.mEncoded;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded), static_cast<size_t>(length)), pair.mText);
    }
    // Every byte value survives the trip.
    uint8_t all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    char text[400];
    const int32_t encoded = Base64::Encode(all, 256, text, sizeof(text));
    // 256 bytes are 85 full groups of three and one byte over, so 86 groups of four characters:
    // 344, the last one ending in "==".
    ASSERT_EQ(encoded, 344);
    uint8_t back[256];
    ASSERT_EQ(Base64::Decode(text, encoded, back, sizeof(back)), 256);
    EXPECT_EQ(std::memcmp(all, back, 256), 0);
}

TEST(NetBase64, EncoderNeedsOneByteMoreThanTheTerminator) {
    char out[8];
    std::memset(out, 'x', sizeof(out));
    // "abc" gives 4 characters, 5 with the terminator, yet a buffer of 5 is refused and 6 is the
    // least accepted. Callers sizing a buffer must allow for the extra byte.
    EXPECT_EQ(Base64::Encode("abc", 3, out, 5), -1);
    EXPECT_EQ(out[0], 'x') << "a refused encoding writes nothing";
    EXPECT_EQ(Base64::Encode("abc", 3, out, 6), 4);
    EXPECT_STREQ(out, "YWJj");
    // Three data characters and one '='; the padding counts in the returned length.
    EXPECT_EQ(Base64::Encode("ab", 2, out, sizeof(out)), 3 + 1);
    EXPECT_STREQ(out, "YWI=");
    EXPECT_EQ(Base64::Encode("", 0, out, sizeof(out)), 0);
    EXPECT_STREQ(out, "");
    // A negative length is refused with -1, unlike the empty input above, which succeeds with 0.
    EXPECT_EQ(Base64::Encode("abc", -1, out, sizeof(out)), -1);
}

// The text is a std::string so that a row can carry a zero byte; its size, not a terminator, sets
// the length.
struct Base64Decoding {
    std::string mText;
    int32_t mResult;  // decoded length, 0 for invalid
    const char* mBytes;
};

TEST(NetBase64, DecoderRules) {
    const Base64Decoding cases[] = {
        {"YW Jj\n", 3, "abc"},            // blanks and line breaks are skipped
        {"\tY\rW\nJ j ", 3, "abc"},
        {"YWJ", 0, ""},                   // stops inside a group
        {"YW=j", 0, ""},                  // '=' before a data character
        {"=WJj", 0, ""},
        {"Y===", 0, ""},
        {"YQ==garbage!", 1, "a"},         // padding ends the decoding
        {"YWI=YWJj", 2, "ab"},
        {"YW*j", 0, ""},                  // outside the alphabet
        {std::string("YW\0j", 4), 0, ""}, // a zero byte too
        {"", 0, ""},
        {"Zm9vYmFy", 6, "foobar"},
    };
    // Empty input also gives 0, so a caller cannot tell it from an invalid text by the result.
    // Decoding ends at complete padding: "YWI=YWJj" gives 2 bytes and the second group is never
    // read.
    for (const Base64Decoding& c : cases) {
        uint8_t out[16] = {};
        const auto length = static_cast<int32_t>(c.mText.size());
        // Measuring must apply the same rules as decoding, refusals included.
        EXPECT_EQ(Base64::Decode(c.mText.data(), length, nullptr, 0), c.mResult) << "measure [" << c.mText << "]";
        EXPECT_EQ(Base64::Decode(c.mText.data(), length, out, sizeof(out)), c.mResult) << "[" << c.mText << "]";
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(c.mResult)), c.mBytes) << c.mText;
    }
}

TEST(NetBase64, ResultLargerThanTheBufferFailsWithoutWriting) {
    uint8_t out[5];
    std::memset(out, 0xEE, sizeof(out));
    // Eight characters without padding decode to 6 bytes, one more than fits. The result is 0, as
    // for invalid text, not a cut output.
    EXPECT_EQ(Base64::Decode("Zm9vYmFy", 8, out, 5), 0);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(Base64::Decode("Zm9vYmFy", 8, out, 6 - 1), 0);
}

} // namespace
