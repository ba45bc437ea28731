/*
 * Checks the save system's Base64 functions through two helpers, Encode and Decode, which size
 * their output with the library's own capacity functions and cut it to the length that comes back.
 * The round trips compare whole strings, so a wrong length fails as well as a wrong byte. The test
 * for short buffers calls the library directly, because the helpers expect success.
 */
#include "data/savegame/Base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Zazi::SGSystem;

// A negative result is recorded as a failure and gives an empty string. EXPECT is used because
// gtest's ASSERT macros need a function that returns void.
std::string Encode(const std::string& bytes) {
    std::string out(Base64EncodedSize(static_cast<uint32_t>(bytes.size())), '\0');
    const int32_t written = Base64Encode(bytes.data(), static_cast<uint32_t>(bytes.size()), out.data(),
                                         static_cast<uint32_t>(out.size()));
    EXPECT_GE(written, 0);
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

std::string Decode(const std::string& text) {
    // The extra byte keeps the vector from being empty, so data() points at real storage even for
    // empty text.
    std::vector<uint8_t> out(Base64DecodedSize(static_cast<uint32_t>(text.size())) + 1);
    const int32_t written = Base64Decode(text.data(), static_cast<uint32_t>(text.size()), out.data(),
                                         static_cast<uint32_t>(out.size()));
    EXPECT_GE(written, 0);
    return std::string(out.begin(), out.begin() + (written > 0 ? written : 0));
}

std::string Sample(size_t size) {
    std::string bytes(size, '\0');
    // 37 is odd, so the values 11, 48, 85 and so on repeat only after 256 bytes; the samples here,
    // up to 171 bytes, hold no byte twice.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 37 + 11);
    return bytes;
}

TEST(Base64Test, Rfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Encode(plain), encoded);
        EXPECT_EQ(Decode(encoded), plain);
    }
    // The whole alphabet, including the two symbols past the digits.
    EXPECT_EQ(Encode(std::string("\xfb\xff\xbf", 3)), "+/+/");
    // The 24 bits split into the six-bit values 62, 63, 62, 63.
    EXPECT_EQ(Decode("+/+/"), std::string("\xfb\xff\xbf", 3));
}

TEST(Base64Test, BreaksLinesAfterEvery76Characters) {
    // 57 bytes are 19 groups of three, and 19 * 4 symbols fill one line exactly.
    EXPECT_EQ(Encode(Sample(57)).size(), 76u);
    EXPECT_EQ(Encode(Sample(57)).find('\r'), std::string::npos);

    const std::string two = Encode(Sample(58));
    // 76 symbols, 2 for the break and 4 for the one byte left over.
    ASSERT_EQ(two.size(), 82u);
    EXPECT_EQ(two.substr(76, 2), "\r\n");
    EXPECT_EQ(two.substr(80), "==");
    EXPECT_EQ(Decode(two), Sample(58));

    const std::string three = Encode(Sample(171));  // exactly three full lines
    ASSERT_EQ(three.size(), 76u * 3 + 4);
    EXPECT_EQ(three.substr(76, 2), "\r\n");
    EXPECT_EQ(three.substr(154, 2), "\r\n");
    EXPECT_NE(three.back(), '\n') << "no break after the last line";
    EXPECT_EQ(Decode(three), Sample(171));
}

TEST(Base64Test, RoundTripsEverySizeWithinTheComputedCapacity) {
    std::mt19937 random(77);
    for (uint32_t n = 0; n < 400; ++n) {
        std::string bytes(n, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        const std::string text = Encode(bytes);
        EXPECT_LE(text.size(), Base64EncodedSize(n));
        EXPECT_EQ(Decode(text), bytes) << n;
    }
}

TEST(Base64Test, TooSmallBuffersAreRefusedUntouched) {
    const std::string bytes = Sample(100);
    // One byte short of the computed capacity; the '#' filler shows that the refusal comes before
    // the first write.
    std::string out(Base64EncodedSize(100) - 1, '#');
    EXPECT_EQ(Base64Encode(bytes.data(), 100, out.data(), static_cast<uint32_t>(out.size())), -1);
    EXPECT_EQ(out, std::string(out.size(), '#'));

    const std::string text = "Zm9vYmFy";
    std::vector<uint8_t> decoded(Base64DecodedSize(8) - 1, 0xEE);
    EXPECT_EQ(Base64Decode(text.data(), 8, decoded.data(), static_cast<uint32_t>(decoded.size())), -1);
    EXPECT_EQ(decoded, std::vector<uint8_t>(decoded.size(), 0xEE));
}

TEST(Base64Test, DecodeSkipsWhatIsNotInTheAlphabet) {
    // For "Zg==Zg==" the symbols Z g Z g remain, 25 32 25 32, which join to the bytes 0x66 0x06
    // 0x60.
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9v\r\nYmFy", "foobar"},
        {" Z m 9 v ", "foo"},
        {"Zm9vY", "foo"},              // a lone final symbol carries no whole byte
        {"Zg==Zg==", "f\x06`"},        // padding in the middle is skipped like anything else
        {"!!!@@@###", ""},
        {std::string("Zm\xff\x80" "9v", 6), "foo"},  // bytes above 0x7F
        {std::string("Zm\0" "9v", 5), "foo"},
    };
    for (const auto& [text, plain] : cases) EXPECT_EQ(Decode(text), plain) << testing::PrintToString(text);
}

} // namespace
