/*
 * Checks the app's small helpers for number, clock and price text, angles and clamping through
 * tables of inputs and expected results, and its path functions through a fixture. The path tests
 * work on process-wide state: VUDUDA_HOME, the startup paths computed from it, and the resource
 * folder. The fixture points all three at a temporary folder before each test and resets them
 * afterwards, so the plain tests need no set-up.
 */
#include "app/AppUtilities.h"

#include "data/io/AppFolders.h"
#include "runtime/StartupPaths.h"
#include "support/KelvStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace Zazi::RivoriApp;

namespace {

using TestSupport::Std;


// The width counts the minus sign, so -7 in 3 is "-07", and a number wider than its field is kept
// whole. Zero in width 0 still prints "0".
TEST(AppUtilitiesTest, ZeroPaddedNumbersFollowPrintfWidthRules) {
    struct Case {
        int32_t value;
        int32_t digits;
        const char* expected;
    };
    const Case cases[] = {
        {7, 3, "007"}, {-7, 3, "-07"}, {1234, 2, "1234"}, {0, 1, "0"}, {0, 0, "0"}, {42, 5, "00042"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Std(FormatZeroPadded(c.value, c.digits)), c.expected) << c.value << " in " << c.digits;
}

// No separator may follow the sign, which -100000 with its two full groups checks. INT32_MIN is
// here because its absolute value does not fit an int32_t.
TEST(AppUtilitiesTest, SeparatorGoesBetweenGroupsOfThreeFromTheRight) {
    struct Case {
        int32_t value;
        const char* separator;
        const char* expected;
    };
    const Case cases[] = {
        {0, ",", "0"},
        {100, ",", "100"},
        {1000, ",", "1,000"},
        {1234567, ",", "1,234,567"},
        {-100000, ",", "-100,000"},
        {-1000, ",", "-1,000"},
        {1234567, ". ", "1. 234. 567"},
        {INT32_MIN, ",", "-2,147,483,648"},
        {999, "", "999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Std(FormatNumberWithSeparator(c.value, c.separator)), c.expected) << c.value;
}

// Both forms look alike: 65000 ms is one minute and five seconds, while 5430000 ms is one hour and
// thirty minutes with the last 30 seconds dropped. Parts of a second are cut, not rounded, and
// hours run on past 24.
TEST(AppUtilitiesTest, ClockShowsMinutesAndSecondsBelowAnHourElseHoursAndMinutes) {
    struct Case {
        int32_t ms;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0:00"},       {999, "0:00"},        {65000, "1:05"},        {3599999, "59:59"},
        {3600000, "1:00"}, {5430000, "1:30"},    {90000000, "25:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Std(FormatClockMs(c.ms)), c.expected) << c.ms;
}

TEST(AppUtilitiesTest, PriceTextTreatsAMarkBeforeExactlyThreeDigitsAsGrouping) {
    struct Case {
        const char* text;
        double expected;
    };
    // The yen row is split into two literals because a hex escape takes in every hex digit after
    // it, so "\xA5120" would be one escape.
    const Case cases[] = {
        {"$1,234.56", 1234.56},
        {"1.234,56 \xE2\x82\xAC", 1234.56},
        {"0,99\xE2\x82\xAC", 0.99},
        {"\xC2\xA5" "120", 120.0},
        // Grouping, not a decimal point: a store price of one thousand two hundred and thirty-four.
        {"1,234", 1234.0},
        {"1.234", 1234.0},
        {"12.345.678 Ft", 12345678.0},
        {"1 234,50 kr", 1234.5},
        {"1.5", 1.5},
        {"US$ 4.99", 4.99},
        {"1,2345", 1.2345},
        {"no digits", 0.0},
        {"", 0.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParsePriceText(c.text), c.expected) << c.text;
    EXPECT_DOUBLE_EQ(ParsePriceText(nullptr), 0.0);
}

TEST(AppUtilitiesTest, PriceTextReadsAtMostSixtyThreeCharacters) {
    // Eighty ones are about 1.1e79 and sixty-three about 1.1e62, so a missing cut-off cannot hide
    // in rounding.
    const std::string digits(80, '1');
    // 63 ones: the rest of the text never reaches the number.
    EXPECT_DOUBLE_EQ(ParsePriceText(digits.c_str()), std::stod(std::string(63, '1')));
}

TEST(AppUtilitiesTest, DirectionAngleUsesTheGamesDegreeFactor) {
    EXPECT_NEAR(GetDirectionAngle({0, 0}, {0, 1}), 90.0022f, 0.0001f);
    EXPECT_NEAR(GetDirectionAngle({0, 0}, {1, 1}), 45.0011f, 0.0001f);
    EXPECT_NEAR(GetDirectionAngle({0, 0}, {1, 0}), 0.0f, 0.0001f);
    EXPECT_NEAR(GetDirectionAngle({2, 2}, {2, 1}), -90.0022f, 0.0001f);
}

TEST(AppUtilitiesTest, ClampIntChecksLowBeforeHigh) {
    struct Case {
        int32_t value, low, high, expected;
    };
    const Case cases[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10},
        // Low above high: below low gives low, anything else gives high.
        {3, 5, 2, 5}, {5, 5, 2, 2}, {9, 5, 2, 2},
    };
    for (const Case& c : cases) {
        int32_t value = c.value;
        // The clamp changes its argument in place and returns a reference to it, so this call must
        // come before the value is compared.
        EXPECT_EQ(&ClampInt(value, c.low, c.high), &value);
        EXPECT_EQ(value, c.expected) << c.value << " in " << c.low << ".." << c.high;
    }
}

// A fresh data root and package folder for the path functions.
class AppPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string and holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "vududa-app-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        const char* home = std::getenv("VUDUDA_HOME");
        mHadHome = home != nullptr;
        if (home) mOldHome = home;
        setenv("VUDUDA_HOME", (mRoot + "/home").c_str(), 1);
        // The startup paths are computed from VUDUDA_HOME, so this has to follow the setenv.
        Zazi::StdC::InitStartupPaths();
        fs::create_directories(mRoot + "/package");
        ASSERT_TRUE(Zazi::IO::SetResourceFolderPath((mRoot + "/package").c_str()));
    }
    // The variable is put back before the startup paths are computed again; the other way round
    // they would keep pointing into the folder deleted below.
    void TearDown() override {
        Zazi::IO::SetResourceFolderPath(nullptr);
        if (mHadHome)
            setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        else
            unsetenv("VUDUDA_HOME");
        Zazi::StdC::InitStartupPaths();
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }

    std::string mRoot;
    std::string mOldHome;
    bool mHadHome = false;
};

TEST_F(AppPathsTest, PackagedFilesLieUnderTheAssetsFolderOfThePackage) {
    // The fixture creates the package folder but no Assets folder, so the paths are built without
    // the files having to exist.
    const std::string assets = mRoot + "/package/Assets/";
    EXPECT_EQ(Std(GetAssetRootPath()), assets);
    EXPECT_EQ(Std(GetStringDatabasePath()), assets + "strings.db");
    EXPECT_EQ(Std(GetStringDatabaseFileName()), "strings.db");
    EXPECT_EQ(Std(GetDesignerConstantsPath()), assets + "GameDesignerConstants/GameDesignerConstants.ini");
    EXPECT_EQ(Std(GetCertificateChainPath()), assets + "Certificate/RivoriBackend.crt");
    EXPECT_EQ(Std(GetDesignerIdKey()), "DesignerId:");
    EXPECT_EQ(Std(GetETagKey()), "ETag:");
}

TEST_F(AppPathsTest, DownloadedFilesLieInTheCachesFolder) {
    const std::string caches = mRoot + "/home/Caches/";
    EXPECT_EQ(Std(GetWritableDataPath()), caches);
    // The fixture does not create this folder itself; the start-up or path call has to.
    EXPECT_TRUE(std::filesystem::is_directory(caches));
    EXPECT_EQ(Std(GetDownloadedDesignerConstantsPath()), caches + "GameDesignerConstants/GameDesignerConstants.ini");
    EXPECT_EQ(Std(GetDownloadedCertificateChainPath()), caches + "Certificate/RivoriBackend.crt");
    EXPECT_EQ(Std(GetDocumentsPath()), mRoot + "/home/Documents/");
}

} // namespace
