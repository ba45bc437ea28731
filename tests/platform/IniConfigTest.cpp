/*
 * Feeds small ini texts from memory through the config parser and checks which section's value
 * ends up in the property bag. Default sections are applied first, then matching platform
 * sections, then matching device sections, and a later value overwrites an earlier one. The
 * position in the file does not matter. The table looks at key "a" alone, and a second test covers
 * keys the bag already holds.
 */
#include "data/io/MemoryStream.h"
#include "platform/IniFileConfigParser.h"
#include "platform/Properties.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Zazi::Brasq::IniFileConfigParser;
using Zazi::Brasq::Properties;

struct MergeCase {
    const char* mName;
    const char* mFile;
    // Given in mixed case on purpose: "iOS" has to match the qualifier "ios", and "iPhone" the
    // qualifier "IPHONE".
    const char* mPlatform;
    const char* mDevice;
    const char* mExpected;  // the value of "a", or null when absent
};

class IniMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(IniMergeTest, SectionsMergeByKindThenByteOrder) {
    const MergeCase& c = GetParam();
    IniFileConfigParser parser(nullptr);
    Properties bag;
    // A named local keeps the bytes alive while the stream, which gets only a pointer and a size,
    // is being parsed.
    const std::string text = c.mFile;
    Zazi::IO::MemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    parser.ParseFile(&stream, &bag, c.mPlatform, c.mDevice);
    const char* value = bag.GetString("a");
    if (c.mExpected) {
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value, c.mExpected);
    } else {
        EXPECT_EQ(value, nullptr) << value;
    }
}

// Each mName becomes part of a test name, so it must be unique and made of letters, digits or
// underscores. In ByteOrderOfDevices, "device: a, iphone" sorts before "device: b, iphone", so the
// 1 of the latter is applied last and wins although it stands first in the file.
INSTANTIATE_TEST_SUITE_P(
    Files, IniMergeTest,
    ::testing::Values(
        MergeCase{"PlatformBeatsDefault", "[default]\na = 1\n[platform: ios]\na = 2\n[device: nobody]\na = 3\n", "iOS",
                  "iPhone", "2"},
        MergeCase{"DeviceBeatsBoth", "[device: IPHONE]\na = 3\n[platform: ios]\na = 2\n[default]\na = 1\n", "iOS",
                  "iPhone", "3"},
        MergeCase{"DefaultAlone", "[default: anything]\na = 1\n[platform: android]\na = 2\n", "iOS", "iPhone", "1"},
        // "platform: android, ios" sorts before "platform: ios": the latter is read last.
        MergeCase{"ByteOrderWithinOneKind", "[platform: ios]\na = 1\n[platform: android, ios]\na = 2\n", "iOS",
                  "iPhone", "1"},
        MergeCase{"ByteOrderOfDevices", "[device: b, iphone]\na = 1\n[device: a, iphone]\na = 2\n", "iOS", "iPhone",
                  "1"},
        MergeCase{"QualifiersAreStrippedAndLowered", "[Platform :  IOS ,tvos]\na = 2\n", "iOS", "", "2"},
        MergeCase{"EmptyQualifierMatchesOnlyEmptyName", "[platform:]\na = 2\n[platform: ,]\na = 3\n", "iOS", "", nullptr},
        MergeCase{"EmptyNameMatchesEmptyQualifier", "[platform: ,]\na = 3\n", "", "", "3"},
        MergeCase{"BaseWithoutListNeverApplies", "[platform]\na = 2\n[defaults]\na = 1\n", "iOS", "", nullptr}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.mName); });

// Keys are compared without regard to case, so "Foo.Bar" replaces the existing "foo.bar" and the
// count stays 2 instead of rising to 3. The value keeps its case.
TEST(IniMergeKeysTest, FileValuesReplaceAndOthersStay) {
    IniFileConfigParser parser(nullptr);
    Properties bag;
    bag.SetString("kept", "before");
    bag.SetString("foo.bar", "before");
    const std::string text = "[default]\nFoo.Bar = Mixed Case\n";
    Zazi::IO::MemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    parser.ParseFile(&stream, &bag, "iOS", "iPhone");
    EXPECT_STREQ(bag.GetString("kept"), "before");
    EXPECT_STREQ(bag.GetString("FOO.bar"), "Mixed Case");
    EXPECT_EQ(bag.GetCount(), 2u);
}

} // namespace
