/*
 * Checks the printf-like formatter NetText::Format, and the padding step NetText::PutPadded, by
 * comparing whole output strings. Most cases go through Formatted, which hands Format a 256-byte
 * buffer and also compares the returned length with the text, so one comparison covers both
 * results. The tests of truncation and of padding call NetText directly because they choose their
 * own buffer sizes and arguments. The tests share no state and can run in any order.
 */
#include "net/NetText.h"

#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace Zazi::Net;

namespace {

// Formats into a roomy buffer and returns the text, checking the returned length against it.
template <typename... Args>
std::string Formatted(NetFormat format, Args... args) {
    // Arguments are taken by value, so literals and the char16_t array reach Format as pointers.
    char buffer[256];
    // The fill makes a missing terminator visible as X characters after the text, where leftover
    // zeros in the buffer would hide it.
    std::memset(buffer, 'X', sizeof(buffer));
    const int32_t length = NetText::Format(buffer, sizeof(buffer), format, args...);
    // The two lengths agree only while the text fits: Format returns the uncut length, so an
    // expected text must stay below 256 characters.
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(buffer))) << format.Text();
    return buffer;
}

// Takes the port in host order and stores it in network order; text must be a literal that
// inet_pton accepts.
sockaddr_in6 Ipv6(const char* text, uint16_t port) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    inet_pton(AF_INET6, text, &address.sin6_addr);
    return address;
}

} // namespace

TEST(NetTextFormat, IntegersWithFlagsWidthsAndLengths) {
    EXPECT_EQ(Formatted("%d|%i", 42, -42), "42|-42");
    EXPECT_EQ(Formatted("%+d|%+d", 42, -42), "+42|-42");
    // The width counts the sign, and zeros go between sign and digits: -42 in five columns is
    // -0042.
    EXPECT_EQ(Formatted("[%5d][%-5d][%05d][%05d]", 42, 42, 42, -42), "[   42][42   ][00042][-0042]");
    EXPECT_EQ(Formatted("[%-+5d][%+5d][%+05d]", 42, 42, 42), "[+42  ][  +42][+0042]");
    EXPECT_EQ(Formatted("[%-05d]", 42), "[42   ]") << "zeros never pad on the right of a number";
    EXPECT_EQ(Formatted("%d", INT32_MIN), "-2147483648");
    // For %u, -1 is read as 32 unsigned bits, which gives 2^32 - 1 = 4294967295.
    EXPECT_EQ(Formatted("%u|%x|%X|%o", -1, 255, 255, 8), "4294967295|ff|FF|10");
    // The # flag is accepted but adds no 0x prefix: 16 prints as plain 10.
    EXPECT_EQ(Formatted("%08x|%#x", 0xbeefu, 16u), "0000beef|10");
    // The h and hh lengths keep the low 16 or 8 bits: 70000 - 65536 = 4464 and 300 - 256 = 44.
    EXPECT_EQ(Formatted("%hd|%hu|%hhd|%hhu", 70000, 65537, 300, 256), "4464|1|44|0");
    EXPECT_EQ(Formatted("%lld|%qd|%I64d", INT64_MIN, int64_t{1} << 40, int64_t{-5}),
              "-9223372036854775808|1099511627776|-5");
    // 5000000000 needs more than 32 bits, so an argument read at the wrong size would change the
    // text. The case expects a 64-bit long.
    EXPECT_EQ(Formatted("%ld|%lu|%zu|%jd|%td", 5000000000L, 5000000000UL, size_t{7}, intmax_t{-8}, ptrdiff_t{9}),
              "5000000000|5000000000|7|-8|9");
    EXPECT_EQ(Formatted("%llx", 0x123456789abcdefULL), "123456789abcdef");
    // A negative star width means left alignment, so -4 gives the same result as the - flag with
    // 4.
    EXPECT_EQ(Formatted("[%*d][%*d][%-*d]", 4, 7, -4, 7, 3, 7), "[   7][7   ][7  ]");
}

TEST(NetTextFormat, TextsCharactersPointersAndPercent) {
    const char* missing = nullptr;
    EXPECT_EQ(Formatted("%s|%s|%c|%3c", "text", missing, 'A', 'B'), "text|(null)|A|  B");
    EXPECT_EQ(Formatted("[%6s][%-6s]", "ab", "ab"), "[    ab][ab    ]");
    EXPECT_EQ(Formatted("%.1s", "abc"), "abc") << "the precision belongs to the floating conversions only";
    const char16_t wide[] = {u'w', u'i', 0x0141, u'e', 0};
    // Each 16-bit unit is cut to its low byte: 0x0141 becomes 0x41, which prints as A.
    EXPECT_EQ(Formatted("%S|%ls|%5S", wide, wide, u"ab"), "wiAe|wiAe|   ab");
    const char16_t* missingWide = nullptr;
    EXPECT_EQ(Formatted("%S", missingWide), "(null)");
    // A pointer prints as $ and hex digits padded to eight, while a null one prints the same text
    // as a null string.
    EXPECT_EQ(Formatted("%p|%p", static_cast<void*>(nullptr), reinterpret_cast<void*>(uintptr_t{0x1234})),
              "(null)|$00001234");
    EXPECT_EQ(Formatted("100%%"), "100%");
    EXPECT_EQ(Formatted("a%kb%d", 5), "ab5") << "an unknown conversion prints nothing and takes no argument";
    EXPECT_EQ(Formatted("%d%", 5), "5") << "a format that ends inside a conversion stops there";
}

TEST(NetTextFormat, TheCountConversionStoresNothing) {
    int count = -7;
    // The pointer for %n is still consumed, otherwise the %d after it would read the pointer
    // instead of 3.
    EXPECT_EQ(Formatted("ab%ncd%d", &count, 3), "abcd3");
    EXPECT_EQ(count, -7);
}

TEST(NetTextFormat, FloatingConversionsAreFixedPointWithHalfUpRounding) {
    // Rounding works on the magnitude: -0.0625 at three digits drops a 5 and becomes -0.063. The
    // integer part has to fit in 64 unsigned bits; from 2^64 on, and for infinity and NaN, the
    // text is (BIG), with no sign even for -1e300.
    const struct {
        const char* mExpected;
        double mValue;
        int mPrecision;  // -1: none given
    } kCases[] = {
        {"1.500000", 1.5, -1},
        {"1.500", 1.5, 3},
        {"0.25", 0.25, 2},
        {"0.3", 0.25, 1},       // the dropped 5 rounds up
        {"3", 2.5, 0},
        {"9.99", 9.995, 2},     // 9.995 is stored just below it
        {"10.0", 9.96, 1},      // the carry reaches the integer part
        {"-0.063", -0.0625, 3},
        {"0.000000", 0.0, -1},
        {"0.000002", 0.0000015, 6},  // 1.5e-6 is stored just above it
        {"123456789012.0", 123456789012.0, 1},
        {"0.10000000000000000555", 0.1, 20},  // the stored value's exact digits
        {"0.000", 5e-324, 3},                 // the smallest subnormal
        {"18446744073709549568.00", 18446744073709549568.0, 2},  // the largest double below 2^64
        {"(BIG)", 1e30, 2},
        {"(BIG)", 18446744073709551616.0, 2},
        {"(BIG)", -1e300, 2},
        {"(BIG)", std::numeric_limits<double>::infinity(), 2},
        {"(BIG)", std::numeric_limits<double>::quiet_NaN(), 2},
    };
    for (const auto& c : kCases) {
        // A negative table value selects the format without a precision, where six digits are the
        // default.
        const std::string text = c.mPrecision < 0 ? Formatted("%f", c.mValue) : Formatted("%.*f", c.mPrecision, c.mValue);
        EXPECT_EQ(text, c.mExpected) << c.mValue << " with precision " << c.mPrecision;
    }
    // The exponent and general conversions have no notation of their own here and print like %f.
    EXPECT_EQ(Formatted("%e|%g|%E|%G|%F", 0.5, 0.5, 0.5, 0.5, 0.5), "0.500000|0.500000|0.500000|0.500000|0.500000");
    EXPECT_EQ(Formatted("[%+.1f][%8.2f][%08.2f][%-8.2f]", 2.0, 3.14159, -3.14159, 3.14159),
              "[+2.0][    3.14][-0003.14][3.14    ]");
    EXPECT_EQ(Formatted("%Lf", 1.25L), "1.250000");
}

TEST(NetTextFormat, AddressesAndFourCharacterCodes) {
    // %a takes the address as a number in host order, the top byte first: 0x7f000001 is 127.0.0.1.
    EXPECT_EQ(Formatted("%a|%a|%16a|", 0x7f000001u, 0xC0A80001u, 0x01020304u), "127.0.0.1|192.168.0.1|         1.2.3.4|");
    const sockaddr_in v4 = NetTestSupport::Ipv4(0x0a000001u, 443);
    const sockaddr_in v4NoPort = NetTestSupport::Ipv4(0x0a000001u, 0);
    const sockaddr_in6 mapped = Ipv6("::ffff:10.1.2.3", 80);
    const sockaddr_in6 nat64 = Ipv6("64:ff9b::192.0.2.1", 0);
    const sockaddr_in6 other = Ipv6("2001:db8::1", 8080);
    const sockaddr* missing = nullptr;
    // %A takes a pointer to a socket address and leaves the port out when it is zero. An
    // IPv4-mapped address prints as plain IPv4.
    EXPECT_EQ(Formatted("%A", &v4), "[10.0.0.1]:443");
    EXPECT_EQ(Formatted("%A", &v4NoPort), "[10.0.0.1]");
    EXPECT_EQ(Formatted("%A", &mapped), "[10.1.2.3]:80");
    EXPECT_EQ(Formatted("%A", &nat64), "[64:ff9b::192.0.2.1]");
    // Runs of zero groups are written out, not shortened to ::.
    EXPECT_EQ(Formatted("%A", &other), "[2001:db8:0:0:0:0:0:1]:8080");
    EXPECT_EQ(Formatted("%A", missing), "(null)");
    // The code is read from its top byte down, and bytes that do not print, here 0x00 and 0x0a,
    // become a star.
    EXPECT_EQ(Formatted("%C|%C|%C", 0x636f6465u, 0x00414243u, 0x636f0a65u), "code|*ABC|co*e");
}

TEST(NetTextFormat, OutputIsCutToTheBufferAndCountedWhole) {
    char buffer[8];
    std::memset(buffer, 'X', sizeof(buffer));
    // The size includes the terminator, so 4 leaves room for three characters, but the result is
    // still the full 10.
    EXPECT_EQ(NetText::Format(buffer, 4, "abcdefghij"), 10);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'X') << "nothing is written past the size";
    EXPECT_EQ(NetText::Format(buffer, 1, "%d", 12345), 5);
    EXPECT_STREQ(buffer, "");
    buffer[0] = 'Y';
    // With size 0 not even a terminator is written, which is why a null buffer can be used below
    // to measure a text.
    EXPECT_EQ(NetText::Format(buffer, 0, "abc"), 3);
    EXPECT_EQ(buffer[0], 'Y');
    EXPECT_EQ(NetText::Format(nullptr, 0, "%s", "counted"), 7);
}

TEST(NetTextFormat, PaddingStepPlacesSignAndPadding) {
    // Space padding goes before the sign and zero padding after it. The width is a minimum that
    // never cuts: 12345 with a minus sign takes six columns although the width is 3.
    const struct {
        const char* mExpected;
        const char* mText;
        int32_t mWidth;
        bool mRight;
        char mPad;
        char mSign;
    } kCases[] = {
        {"  +42", "42", 5, true, ' ', '+'},
        {"-0042", "42", 5, true, '0', '-'},
        {"+42  ", "42", 5, false, ' ', '+'},
        {"-12345", "12345", 3, true, '0', '-'},
        {"(null)", nullptr, 0, true, ' ', 0},
    };
    for (const auto& c : kCases) {
        char buffer[32] = {};
        // The result is used as the length from the start of the buffer, so the comparison does
        // not depend on a terminator.
        const int32_t end = NetText::PutPadded(buffer, sizeof(buffer), c.mText, 0, c.mWidth, c.mRight, false, c.mPad,
                                               c.mSign);
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(end)), c.mExpected);
    }
}
