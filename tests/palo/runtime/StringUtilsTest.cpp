/*
 * Feeds the text helpers UTF-8 bytes and code units picked at the edges of what is legal. A
 * malformed text is refused as a whole: no converted prefix, no partial count and no partial
 * sequence comes out of it. The tables use EXPECT with a label per row, so one bad row leaves the
 * others running.
 */
#include "palo/runtime/StringUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace palo2d::StringUtils;

TEST(PaloStringUtils, Utf8ToUtf16) {
    struct Row {
        const char* name;
        std::string bytes;
        bool converts;
        std::u16string units;
    };
    // A character beyond U+FFFF becomes a surrogate pair: F0 9F 98 80 is U+1F600, less 0x10000
    // leaves 0xF600, whose upper bits give 0xD800 + 0x3D = 0xD83D and lower ten 0xDC00 + 0x200 =
    // 0xDE00.
    const Row rows[] = {
        {"empty", "", true, u""},
        {"two-byte", "\xC3\xA9", true, u"\u00E9"},
        {"beyond the basic plane", "\xF0\x9F\x98\x80", true, {0xD83D, 0xDE00}},
        {"mixed", "a\xE2\x82\xAC\xF0\x9F\x98\x80z", true, {u'a', 0x20AC, 0xD83D, 0xDE00, u'z'}},
        {"cut sequence", "\xC3", false, u"kept"},
        {"cut at the end", "abc\xE2\x82", false, u"kept"},
        {"encoded surrogate", "\xED\xA0\x80", false, u"kept"},
        {"overlong slash", "\xC0\xAF", false, u"kept"},
        {"stray continuation byte", "a\x80", false, u"kept"},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false, u"kept"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, u"kept"},
    };
    for (const Row& row : rows) {
        // The output starts filled, so a refused row shows that failure leaves it alone and the
        // empty row that success clears it.
        kelvstl::string16 out(u"kept");
        EXPECT_EQ(UTF8ToUTF16(kelvstl::string(row.bytes.c_str(), row.bytes.size()), out), row.converts) << row.name;
        EXPECT_EQ(std::u16string(out.data(), out.size()), row.units) << row.name;
    }
}

TEST(PaloStringUtils, CharacterCounts) {
    EXPECT_EQ(getCharacterCountInUTF8String("h\xC3\xA9llo"), 5);
    // A refused text and an empty one both count 0, so the count alone does not tell them apart.
    EXPECT_EQ(getCharacterCountInUTF8String("hello\xE2\x82"), 0) << "a cut sequence refuses the whole text";
    EXPECT_EQ(getCharacterCountInUTF8String(""), 0);
    EXPECT_EQ(getCharacterCountInUTF8String("\xF0\x9F\x98\x80!"), 2);
}

TEST(PaloStringUtils, SpaceAndCjkTables) {
    struct Row {
        char16_t unit;
        bool space;
        bool cjk;
    };
    // Neighbours pin the ends of the ranges (0x200A is a space, 0x200B is not), and 0x3000 belongs
    // to both tables.
    const Row rows[] = {
        {0x0009, true, false}, {0x000D, true, false}, {0x0020, true, false}, {0x0085, true, false},
        {0x00A0, true, false}, {0x1680, true, false}, {0x200A, true, false}, {0x200B, false, false},
        {0x202F, true, false}, {0x205F, true, false}, {0x3000, true, true},  {u'a', false, false},
        {0x2E80, false, true}, {0x2FDF, false, true}, {0x2FE0, false, false}, {0x3041, false, true},
        {0x4E2D, false, true}, {0x9FC0, false, false}, {0xAC00, false, true}, {0xD7B0, false, false},
        {0xFE30, false, true}, {0xFE50, false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(isUnicodeSpace(row.unit), row.space) << std::hex << static_cast<int>(row.unit);
        EXPECT_EQ(isCJKUnicode(row.unit), row.cjk) << std::hex << static_cast<int>(row.unit);
    }
}

TEST(PaloStringUtils, EditableCharacterSequence) {
    StringUTF8 text;
    text.replace("a\xC3\xA9\xE2\x82\xAC");
    ASSERT_EQ(text.length(), 3u);
    // Positions count characters, not bytes, and the length itself is legal for an insert. The
    // text now has 4 characters, so 5 is refused.
    EXPECT_TRUE(text.insert(3, "!"));
    EXPECT_FALSE(text.insert(5, "?")) << "past the end";
    EXPECT_TRUE(text.insert(1, "\xF0\x9F\x98\x80x"));
    EXPECT_EQ(text.getAsCharSequence(), "a\xF0\x9F\x98\x80x\xC3\xA9\xE2\x82\xAC!");
    EXPECT_TRUE(text.deleteChar(0));
    EXPECT_FALSE(text.deleteChar(text.length()));
    EXPECT_TRUE(text.insert(0, "\xC3")) << "an illegal text inserts nothing but succeeds";
    EXPECT_EQ(text.getAsCharSequence(), "\xF0\x9F\x98\x80x\xC3\xA9\xE2\x82\xAC!");
    text.replace("ok\xC3");
    EXPECT_EQ(text.length(), 0u) << "an illegal text leaves the sequence empty";
}

TEST(PaloStringUtils, FormatCutsAtTheScratchBlock) {
    EXPECT_EQ(format("%d-%s-%.2f", 42, "x", 1.5), "42-x-1.50");
    const std::string longText(150000, 'q');
    const kelvstl::string formatted = format("%s", longText.c_str());
    // A result that is too long is cut, not refused: 150000 characters come back as 102399, one
    // less than 100 * 1024.
    EXPECT_EQ(formatted.size(), 102399u);
    EXPECT_EQ(formatted[0], 'q');
}

} // namespace
