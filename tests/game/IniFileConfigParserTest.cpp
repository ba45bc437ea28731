/*
 * Checks how ini text ends up in a property bag: which sections apply for a given platform and
 * device, which value wins when several sections set one key, and what the bag keeps. The fixture
 * feeds text through a memory stream into one parser and one bag, so a test can seed the bag first
 * or parse several times in a row. The bag's own handling of case, null and missing keys is tested
 * separately, and the parser tests read their results through it.
 */
#include "runtime/AppAllocator.h"
#include "data/io/MemoryStream.h"
#include "platform/IniFileConfigParser.h"
#include "platform/Properties.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Zazi::Brasq::IniFileConfigParser;
using Zazi::Brasq::Properties;

// Maps a null result to a visible word, which keeps a missing key apart from a key stored with an
// empty value and avoids building a std::string from null.
std::string Value(const Properties& bag, const char* key) {
    const char* value = bag.GetString(key);
    return value ? value : "<absent>";
}

TEST(PropertiesTest, KeysIgnoreCaseValuesKeepIt) {
    Properties bag(GetAppAllocator());
    bag.SetString("Sys.OS.Version", "Ten");
    EXPECT_TRUE(bag.HasProperty("sys.os.version"));
    EXPECT_EQ(Value(bag, "SYS.os.VERSION"), "Ten");
    // A null value is stored as an empty string under the existing key instead of removing it, so
    // the count stays 1.
    bag.SetString("sys.os.version", nullptr);
    EXPECT_EQ(Value(bag, "Sys.OS.Version"), "");
    EXPECT_EQ(bag.GetCount(), 1u);
    EXPECT_EQ(bag.GetString("missing"), nullptr);
    EXPECT_STREQ(bag.GetStringOrEmpty("missing"), "");
    EXPECT_EQ(bag.GetString(nullptr), nullptr);
    bag.Clear();
    EXPECT_FALSE(bag.HasProperty("sys.os.version"));
    // With a null allocator set on the emptied bag, storing and finding must still work.
    bag.SetAllocator(nullptr);
    bag.SetString("a", "b");
    EXPECT_EQ(Value(bag, "A"), "b");
}

// Parses the text as a file would be, into a bag that already holds one value.
class IniFileConfigParserTest : public ::testing::Test {
protected:
    void Parse(const std::string& text, const char* platform = "ios", const char* device = "iPhone") {
        Zazi::IO::MemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
        mParser.ParseFile(&stream, &mBag, platform, device);
    }

    IniFileConfigParser mParser{GetAppAllocator()};
    Properties mBag{GetAppAllocator()};
};

TEST_F(IniFileConfigParserTest, DeviceBeatsPlatformBeatsDefault) {
    // Key b is set by all three kinds of section and ends as 3, a stops at the platform's 2, and c
    // keeps the default 1 because the section for another device is skipped.
    Parse("[default]\na = 1\nb = 1\nc = 1\n[platform: ios]\na = 2\nb = 2\n[device: iphone]\nb = 3\n"
          "[device: nobody]\nc = 9\n");
    EXPECT_EQ(Value(mBag, "a"), "2");
    EXPECT_EQ(Value(mBag, "b"), "3");
    EXPECT_EQ(Value(mBag, "c"), "1");
}

struct SectionCase {
    const char* mHeader;
    const char* mPlatform;
    bool mApplies;
};

class SectionNameTest : public IniFileConfigParserTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionNameTest, WhichSectionsApply) {
    const SectionCase& c = GetParam();
    Parse(std::string(c.mHeader) + "\nkey = set\n", c.mPlatform);
    EXPECT_EQ(mBag.HasProperty("key"), c.mApplies) << c.mHeader;
}

// Case and spaces around names do not matter, and one match in a comma list is enough. An empty
// list misses "ios" but matches an empty platform.
INSTANTIATE_TEST_SUITE_P(
    Headers, SectionNameTest,
    ::testing::Values(SectionCase{"[Platform :  IOS ,tvos]", "ios", true}, SectionCase{"[platform: android]", "ios", false},
                      SectionCase{"[platform]", "ios", false}, SectionCase{"[platform:]", "ios", false},
                      SectionCase{"[platform: ,]", "ios", false}, SectionCase{"[platform:]", "", true},
                      SectionCase{"[default: anything]", "ios", true}, SectionCase{"[ Default ]", "ios", true},
                      SectionCase{"[defaults]", "ios", false}, SectionCase{"[device: IPHONE]", "ios", true},
                      SectionCase{"[platform: ios]", nullptr, false}));

TEST_F(IniFileConfigParserTest, LaterSectionNameWinsWithinOneKind) {
    // "platform: android, ios" sorts before "platform: ios", so the latter is visited last.
    Parse("[platform: ios]\na = 1\n[platform: android, ios]\na = 2\n");
    // File order would give 2.
    EXPECT_EQ(Value(mBag, "a"), "1");
}

TEST_F(IniFileConfigParserTest, KeepsWhatTheFileDoesNotMentionAndStartsCleanNextTime) {
    mBag.SetString("kept", "yes");
    Parse("[default]\nFoo.Bar = Mixed Case\n[device: iphone]\nonly.device = 1\n");
    EXPECT_EQ(Value(mBag, "kept"), "yes");
    EXPECT_EQ(Value(mBag, "foo.bar"), "Mixed Case");
    EXPECT_EQ(Value(mBag, "FOO.BAR"), "Mixed Case");

    // Nothing of the first file leaks into the second read through the parser's own bags.
    Properties second(GetAppAllocator());
    const std::string text = "[default]\nother = 2\n";
    Zazi::IO::MemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    mParser.ParseFile(&stream, &second, "ios", "iPhone");
    EXPECT_EQ(second.GetCount(), 1u);
    EXPECT_EQ(Value(second, "other"), "2");
}

TEST_F(IniFileConfigParserTest, NoApplyingSectionChangesNothing) {
    mBag.SetString("a", "before");
    // In turn: empty text, a key before any section, an unknown section, and lines that form no
    // section at all.
    for (const char* text : {"", "a = 1\n", "[elsewhere]\na = 1\n", "ETag: x\nDesignerId: 4\n"}) {
        Parse(text);
        EXPECT_EQ(mBag.GetCount(), 1u) << text;
        EXPECT_EQ(Value(mBag, "a"), "before") << text;
    }
    mParser.ParseFile(nullptr, &mBag, "ios", "iPhone");
    EXPECT_EQ(Value(mBag, "a"), "before");
}

} // namespace
