/*
 * Checks the text that EnumName, FormatBitfield and FormatGL make of GL values. The FormatGL tests
 * mostly go through a helper that formats into a local buffer and also checks that the returned
 * count is the length of the text. Array results begin with an address that changes from run to
 * run, so a second helper builds that part of the expected string. EnumName hands out pointers
 * into a ring of buffers for values without a name, so such a pointer holds for a limited number
 * of later calls.
 */
#include "graphics/GlFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Zazi::Graphics::OGLES20;

namespace {

// The count check holds for texts of up to 255 characters; past that FormatGL still returns the
// full length while the buffer holds a cut text.
std::string Format(const char* format, auto... args) {
    char buffer[256];
    int n = FormatGL(buffer, sizeof(buffer), format, args...);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
    return buffer;
}

// The pointer's own text as the formatter prints it, so array results can be compared.
std::string PointerText(const void* p) {
    // The form of %p is left to the C library, so the expected text is made with a matching format
    // string and not written out.
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "0x%p", p);
    return buffer;
}

struct EnumCase {
    uint32_t value;
    const char* text;
};

TEST(GlEnumName, NamesAndFallbacks) {
    const EnumCase cases[] = {
        {0, "0"},
        {1, "1"},
        {0x0002, "GL_LINE_LOOP"},
        {0x0100, "GL_DEPTH_BUFFER_BIT"},
        {0x0DE1, "GL_TEXTURE_2D"},
        {0x84C5, "GL_TEXTURE5"},
        {0x84DF, "GL_TEXTURE31"},
        {0x8B31, "GL_VERTEX_SHADER"},
        {0x8D62, "GL_RGB565"},
        {0x9138, "GL_COMPRESSED_RGBA_PVRTC_4BPPV2_IMG"},
        {0x93A1, "GL_BGRA8_EXT"},
        {0x8C2F, "0x8C2F"},   // a real ES 3 enum that has no name in the table
        {0x0007, "0x0007"},
        {0x9FFF, "0x9FFF"},   // just past the table
        {0x12345678, "0x12345678"},
    };
    for (const EnumCase& c : cases) EXPECT_STREQ(EnumName(c.value), c.text) << std::hex << c.value;
}

// Earlier calls may have left the ring at any slot, but the eighth call after the first lands in
// the same slot wherever it started. The values must have no name in the table, or no text would
// be made for them.
TEST(GlEnumName, RingKeepsEightTexts) {
    const char* first = EnumName(0x9001);
    for (uint32_t v = 0x9002; v < 0x9009; ++v) EnumName(v);
    EXPECT_STREQ(first, "0x9001");  // seven more made: still valid
    EnumName(0x9009);
    EXPECT_STREQ(first, "0x9009");  // the eighth reuses its buffer
}

// Names are joined from the lowest bit up, and bits without a name follow as 32 binary digits:
// 0x4040 gives the name for 0x4000, then 0x40 in binary. Zero has no bits to name, so it prints as
// digits alone.
TEST(GlFormatBitfield, Table) {
    const EnumCase cases[] = {
        {0x4100, "GL_DEPTH_BUFFER_BIT|GL_COLOR_BUFFER_BIT"},
        {0x4500, "GL_DEPTH_BUFFER_BIT|GL_STENCIL_BUFFER_BIT|GL_COLOR_BUFFER_BIT"},
        {0x0021, "GL_MAP_READ_BIT|GL_MAP_UNSYNCHRONIZED_BIT"},
        {0x0, "00000000000000000000000000000000b"},
        {0x80000000, "10000000000000000000000000000000b"},
        {0x4040, "GL_COLOR_BUFFER_BIT|00000000000000000000000001000000b"},
    };
    for (const EnumCase& c : cases) {
        char buffer[256];
        int n = FormatBitfield(buffer, c.value);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.text)));
    }
}

TEST(GlFormat, SingleValues) {
    EXPECT_EQ(Format("@en", 0x0DE1u), "GL_TEXTURE_2D");
    EXPECT_EQ(Format("@ie", 0x0B71), "GL_DEPTH_TEST");
    EXPECT_EQ(Format("@bo", 2u), "GL_TRUE");
    EXPECT_EQ(Format("@bo", 0u), "GL_FALSE");
    // The narrow conversions keep the low bits and then apply the sign: 0xFF as a signed byte is
    // -1, 0x1FF as an unsigned byte is 255, and 0x1FFFE as an unsigned short is 0xFFFE, or 65534.
    EXPECT_EQ(Format("@by", 0xFFu), "-1");
    EXPECT_EQ(Format("@ub", 0x1FFu), "255");
    EXPECT_EQ(Format("@sh", 0xFFFEu), "-2");
    EXPECT_EQ(Format("@us", 0x1FFFEu), "65534");
    EXPECT_EQ(Format("@in", -7), "-7");
    EXPECT_EQ(Format("@ui", 0xFFFFFFFFu), "4294967295");
    EXPECT_EQ(Format("@fl", 0.5), "0.5f");
    EXPECT_EQ(Format("@cf", 1.0), "1f");
    EXPECT_EQ(Format("@ch", 'q'), "'q'");
    // Fixed point has 16 fraction bits: 0x18000 is 98304, and 98304 / 65536 = 1.5.
    EXPECT_EQ(Format("@fx", 0x18000), "FIXED(1.5)=98304");
    EXPECT_EQ(Format("@i6", -5000000000LL), "-5000000000");
    EXPECT_EQ(Format("@u6", 18446744073709551615ULL), "18446744073709551615");
    EXPECT_EQ(Format("@ip", static_cast<intptr_t>(-3)), "-3");
    EXPECT_EQ(Format("@bi", 0x4000u), "GL_COLOR_BUFFER_BIT");
    EXPECT_EQ(Format("GL_FRONT_FACE: @en!", 0x0901u), "GL_FRONT_FACE: GL_CCW!");
}

TEST(GlFormat, Texts) {
    EXPECT_EQ(Format("@sz", "short"), "\"short\"");
    const char* forty = "0123456789012345678901234567890123456789";
    // Strings are cut after 32 characters and the dots mark the cut, so a text of exactly 32 has
    // none.
    EXPECT_EQ(Format("@sz", forty), "\"01234567890123456789012345678901...\"");
    const char* exactly32 = "01234567890123456789012345678901";
    EXPECT_EQ(Format("@sz", exactly32), "\"01234567890123456789012345678901\"");
}

TEST(GlFormat, UnknownOrCutConversionsStay) {
    EXPECT_EQ(Format("a @zz b"), "a @zz b");
    EXPECT_EQ(Format("a @4zz b"), "a @4zz b");
    EXPECT_EQ(Format("end @e"), "end @e");
    EXPECT_EQ(Format("end @"), "end @");
    // An unknown conversion takes no argument, so the 3 is still there for @in.
    EXPECT_EQ(Format("@zz then @in", 3), "@zz then 3");
}

TEST(GlFormat, Arrays) {
    const float colour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(Format("GL_BLEND_COLOR: @4cf", colour),
              "GL_BLEND_COLOR: " + PointerText(colour) + ":{1f, 0f, 0f, 1f}");

    int values[20];
    for (int i = 0; i < 20; ++i) values[i] = i;
    // At most 16 elements are printed, and the dots appear when the count is higher.
    EXPECT_EQ(Format("@20in", values),
              PointerText(values) + ":{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, ...}");
    EXPECT_EQ(Format("@16in", values),
              PointerText(values) + ":{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}");
    // A plus after the count says that more elements follow, while a star or a count of zero
    // prints the address alone.
    EXPECT_EQ(Format("@2+in", values), PointerText(values) + ":{0, 1, ...}");
    EXPECT_EQ(Format("@*in", values), PointerText(values));
    EXPECT_EQ(Format("@0in", values), PointerText(values));

    const unsigned char mask[4] = {1, 0, 1, 0};
    EXPECT_EQ(Format("@4bo", mask), PointerText(mask) + ":{GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE}");
    const unsigned short shorts[2] = {1, 65535};
    EXPECT_EQ(Format("@2us", shorts), PointerText(shorts) + ":{1, 65535}");
    const long long wide[2] = {-1, 5000000000LL};
    EXPECT_EQ(Format("@2i6", wide), PointerText(wide) + ":{-1, 5000000000}");
    const unsigned enums[2] = {0x0405, 0x0404};
    EXPECT_EQ(Format("@2en", enums), PointerText(enums) + ":{GL_BACK, GL_FRONT}");
}

TEST(GlFormat, NullBufferCountsAndSmallBufferTruncates) {
    // The result is the full length, 13, whatever fits; six bytes hold five characters and the
    // terminator.
    EXPECT_EQ(FormatGL(nullptr, 0, "@en", 0x0DE1u), 13);
    char small[6];
    EXPECT_EQ(FormatGL(small, sizeof(small), "@en", 0x0DE1u), 13);
    EXPECT_STREQ(small, "GL_TE");
}

} // namespace
