/*
 * Checks a property bag that holds its values as text and converts them when they are read. Keys
 * are compared without regard to case, absent keys give neutral values, and copying between bags
 * leaves existing entries alone.
 */
#include "platform/Properties.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Zazi::Brasq::Properties;

TEST(PlatformPropertiesTest, KeysIgnoreCaseAndLaterValuesReplace) {
    Properties bag;
    bag.SetString("Sys.Dev.Name", "A");
    EXPECT_STREQ(bag.GetString("sys.dev.name"), "A");
    bag.SetString("sys.dev.name", "B");
    EXPECT_STREQ(bag.GetString("SYS.DEV.NAME"), "B");
    EXPECT_EQ(bag.GetCount(), 1u);
    // The key is stored in lower case, not in the spelling it was first given.
    EXPECT_EQ(bag.GetEntries().begin()->first, "sys.dev.name");
}

TEST(PlatformPropertiesTest, AbsentKeysGiveNeutralValues) {
    Properties bag;
    EXPECT_FALSE(bag.HasProperty("missing"));
    EXPECT_EQ(bag.GetString("missing"), nullptr);
    EXPECT_STREQ(bag.GetStringOrEmpty("missing"), "");
    EXPECT_EQ(bag.GetInt("missing"), 0);
    EXPECT_EQ(bag.GetInt64("missing"), 0);
    EXPECT_FALSE(bag.GetBool("missing"));
}

TEST(PlatformPropertiesTest, ValuesReadAsTheirTypes) {
    // Integers come from the leading number, so "12abc" is 12 and "abc" is 0. A boolean is true
    // for a nonzero number or for a whole word such as true, yes or on, with case and surrounding
    // blanks ignored; "truest" is no such word.
    struct Case {
        const char* mText;
        int32_t mInt;
        int64_t mInt64;
        bool mBool;
    };
    const Case cases[] = {
        {"12abc", 12, 12, true},
        {"abc", 0, 0, false},
        {"", 0, 0, false},
        {"-1", -1, -1, true},
        {"2", 2, 2, true},
        {"0", 0, 0, false},
        {"TRUE", 0, 0, true},
        {" yes ", 0, 0, true},
        {"\tOn", 0, 0, true},
        {"off", 0, 0, false},
        {"no", 0, 0, false},
        {"false", 0, 0, false},
        {"truest", 0, 0, false},
    };
    for (const Case& c : cases) {
        Properties bag;
        bag.SetString("value", c.mText);
        EXPECT_EQ(bag.GetInt("value"), c.mInt) << c.mText;
        EXPECT_EQ(bag.GetInt64("value"), c.mInt64) << c.mText;
        EXPECT_EQ(bag.GetBool("value"), c.mBool) << "'" << c.mText << "'";
    }
    Properties bag;
    // This is 2 to the power of 47, too wide for 32 bits, so a narrower step on the way would lose
    // it.
    bag.SetString("wide", "140737488355328");
    EXPECT_EQ(bag.GetInt64("wide"), 140737488355328ll);
}

TEST(PlatformPropertiesTest, IntegersAndPointersAreStoredAsDecimalText) {
    Properties bag;
    bag.SetInt("count", -42);
    EXPECT_STREQ(bag.GetString("count"), "-42");
    bag.SetPointer("pointer", reinterpret_cast<void*>(0x1000));
    // The address is written in decimal: 0x1000 is 4096.
    EXPECT_STREQ(bag.GetString("pointer"), "4096");
    EXPECT_EQ(bag.GetInt64("pointer"), 4096);
    // A 64-bit address survives the round trip whole.
    int local = 0;
    bag.SetPointer("stack", &local);
    EXPECT_EQ(reinterpret_cast<int*>(static_cast<intptr_t>(bag.GetInt64("stack"))), &local);
    bag.SetPointer("null", nullptr);
    EXPECT_STREQ(bag.GetString("null"), "0");
}

TEST(PlatformPropertiesTest, CopyFromKeepsValuesAlreadyPresent) {
    Properties bag;
    bag.SetString("shared", "mine");
    Properties other;
    // Differs from the existing key just in case, so it counts as present and "mine" stays.
    other.SetString("Shared", "theirs");
    other.SetString("new", "theirs");
    bag.CopyFrom(other);
    EXPECT_STREQ(bag.GetString("shared"), "mine");
    EXPECT_STREQ(bag.GetString("new"), "theirs");
    bag.CopyFrom(bag);
    EXPECT_EQ(bag.GetCount(), 2u);
}

} // namespace
