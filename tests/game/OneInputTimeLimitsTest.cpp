/*
 * Tests two sides of one class: the time limit and choice quantity it gives for a level, and the
 * way it loads a designer-constants file. Limits come from a table for levels 1 to 15 and shrink
 * by a factor after that; the factor and the choice quantity come from designer coefficients that
 * live outside the object. The file tests work in a temporary folder with a shipped and a writable
 * copy, and count the loaded notices through a handler on the game message server.
 */
#include "runtime/AppAllocator.h"
#include "data/io/AppFolders.h"
#include "game/core/EngineMessages.h"
#include "game/core/OneInputTimeLimits.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/StartupPaths.h"
#include "support/DesignerCoefficients.h"
#include "support/RecordingHandler.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Zazi::RivoriCore::OneInputTimeLimits;

using TestSupport::SetDesignerCoefficients;

// Copies unit by unit, which is right only for plain ASCII such as the paths compared here.
std::string Narrow(const kelvstl::string16& text) { return std::string(text.begin(), text.end()); }

// ---- Time limits and choice quantity ----------------------------------------------------------

class OneInputTimeLimitsTest : public ::testing::Test {
protected:
    // The coefficients live in a shared store, so they would carry over into the next test if it
    // were not destroyed.
    void TearDown() override { JsonSettingsStore::DestroyInstance(); }
    OneInputTimeLimits mLimits;
};

TEST_F(OneInputTimeLimitsTest, TableLevelsAndLevelsBelowTheTable) {
    SetDesignerCoefficients(R"({"OneInputTimeDecreasingFactor": 0.9})");
    const int32_t table[] = {20500, 16360, 12860, 9960, 7600, 5740, 4300, 3200,
                             2380,  1780,  1360,  1060, 860,  720,  640};
    for (int32_t level = 1; level <= 15; ++level) EXPECT_EQ(mLimits.GetTimeLimit(level), table[level - 1]) << level;
    // The table starts at level 1: a game that reports level 0 (or garbage) reads that entry.
    for (int32_t level : {0, -1, INT32_MIN}) EXPECT_EQ(mLimits.GetTimeLimit(level), 20500) << level;
}

TEST_F(OneInputTimeLimitsTest, TableGivenByTheCallerReplacesTheBuiltInOne) {
    const int32_t table[OneInputTimeLimits::kLevelCount] = {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2500,
                                                            2000, 1800, 1600, 1400, 1200, 1000, 900};
    // No coefficients are set here: levels up to 15 come straight from the table and do not need
    // the factor. Level 0 reads the first entry of this table too.
    mLimits.SetTimeLimits(table);
    EXPECT_EQ(mLimits.GetTimeLimit(0), 9000);
    EXPECT_EQ(mLimits.GetTimeLimit(1), 9000);
    EXPECT_EQ(mLimits.GetTimeLimit(8), 2500);
    EXPECT_EQ(mLimits.GetTimeLimit(15), 900);
}

// The factor is kept as text so that it can be pasted into the JSON as written, including 1e400,
// which no double can hold.
struct FactorCase {
    const char* mFactor;
    int32_t mLevel;
    int32_t mLimit;
};

class DecreasingFactorTest : public OneInputTimeLimitsTest, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(DecreasingFactorTest, LevelsPastTheTableShrinkByTheFactor) {
    const FactorCase& c = GetParam();
    SetDesignerCoefficients(std::string(R"({"OneInputTimeDecreasingFactor": )") + c.mFactor + "}");
    EXPECT_EQ(mLimits.GetTimeLimit(c.mLevel), c.mLimit);
}

// Level 16 is one step past the last entry: 640 * 0.9 = 576. Level 20 is five steps: 640 * 0.9^5
// is about 377.9, cut to 377. Growing factors stop at INT32_MAX instead of wrapping, and a huge
// level with 0.9 ends at 0.
INSTANTIATE_TEST_SUITE_P(Factors, DecreasingFactorTest,
                         ::testing::Values(FactorCase{"0.9", 16, 576}, FactorCase{"0.9", 20, 377},
                                           FactorCase{"1.0", 16, 640}, FactorCase{"1.0", 400, 640},
                                           // Designer data that would wrap or make no sense.
                                           FactorCase{"0", 16, 0}, FactorCase{"-0.9", 16, 0},
                                           FactorCase{"2.0", 200, INT32_MAX}, FactorCase{"10", 200, INT32_MAX},
                                           // Past the factor's own range, or not finite: no factor, as a missing one.
                                           FactorCase{"10.5", 16, 0}, FactorCase{"1e300", 16, 0}, FactorCase{"1e400", 16, 0},
                                           FactorCase{"-1e-300", 16, 0},
                                           FactorCase{"0.9", INT32_MAX, 0}));

TEST_F(OneInputTimeLimitsTest, OverrideAboveZeroWinsOverTheCoefficient) {
    SetDesignerCoefficients(R"({"OneTouchChoiceQuantity": 3})");
    EXPECT_EQ(mLimits.GetChoiceQuantityOverride(), -1);
    EXPECT_EQ(mLimits.GetChoiceQuantity(), 3);
    mLimits.SetChoiceQuantityOverride(1);
    EXPECT_EQ(mLimits.GetChoiceQuantity(), 1);
    // Both 0 and -1 mean that no override is set, so the coefficient's 3 comes back.
    for (int32_t unset : {0, -1}) {
        mLimits.SetChoiceQuantityOverride(unset);
        EXPECT_EQ(mLimits.GetChoiceQuantity(), 3);
    }
    // The last override was -1, so with the coefficient gone as well nothing is left to supply a
    // quantity, and the result is 0.
    JsonSettingsStore::DestroyInstance();
    SetDesignerCoefficients("{}");
    EXPECT_EQ(mLimits.GetChoiceQuantity(), 0);
}

TEST(OneInputTimeLimitsInstanceTest, OneInstanceUntilDestroyed) {
    OneInputTimeLimits* first = OneInputTimeLimits::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OneInputTimeLimits::GetInstance(), first);
    first->SetChoiceQuantityOverride(1);
    // The pointer in first is invalid from here on. The next GetInstance builds a new object,
    // which shows in the override being back at -1 and not 1.
    OneInputTimeLimits::DestroyInstance();
    EXPECT_EQ(OneInputTimeLimits::GetInstance()->GetChoiceQuantityOverride(), -1);
    OneInputTimeLimits::DestroyInstance();
}

// ---- Designer-constants file ------------------------------------------------------------------

const char* const kShipped = "ETag: \"shipped-1\"\n[default]\nDesignerId: 7\nmode = marathon\n";

// A writable and a shipped folder under a fresh temporary root, and the game server listening
// for the loaded notice.
class DesignerConstantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "designer-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the
        // pattern holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        // Neither folder is created here. Write makes the ones it needs, and the loader has to
        // create the writable one itself when it copies.
        mWritable = mRoot / "docs";
        mShipped = mRoot / "package";
        mLimits.SetConstantsFolders(mWritable.c_str(), mShipped.c_str());
        // The server is shared by the whole process. It is created only if there is none, and
        // TearDown destroys it only in that case.
        if (!Zazi::GameFoundation::GameMessaging::HasServer()) {
            ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(GetAppAllocator()));
            mOwnsServer = true;
        }
        Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mLoaded,
                                                                     Zazi::RivoriCore::kGameMsgDebugManager);
    }
    void TearDown() override {
        // The handler is a member of the fixture, so it must be taken off a server that may live
        // on after the test.
        Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandler(&mLoaded,
                                                                        Zazi::RivoriCore::kGameMsgDebugManager);
        if (mOwnsServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed clean-up cannot fail the
        // test.
        fs::remove_all(mRoot, ignored);
    }

    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the loader opens the file. Binary mode keeps "\r\n" as written.
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        // A file that cannot be opened gives an empty string.
        text << in.rdbuf();
        return text.str();
    }
    fs::path WritableFile() const { return mWritable / OneInputTimeLimits::kConstantsRelativePath; }
    fs::path ShippedFile() const { return mShipped / OneInputTimeLimits::kConstantsRelativePath; }

    fs::path mRoot;
    fs::path mWritable;
    fs::path mShipped;
    bool mOwnsServer = false;
    TestSupport::RecordingHandler mLoaded;
    OneInputTimeLimits mLimits;
};

TEST_F(DesignerConstantsTest, FirstLoadCopiesTheShippedFileAndReadsItsTag) {
    Write(ShippedFile(), kShipped);
    EXPECT_TRUE(mLimits.IsReloadPending());
    // The first load goes through without force because a reload is still pending; only a
    // successful load clears that state.
    EXPECT_TRUE(mLimits.Load(false));
    EXPECT_EQ(Read(WritableFile()), kShipped);
    // The tag is everything after the colon, including the leading space and the quotes.
    EXPECT_EQ(std::string(mLimits.GetETag().c_str()), " \"shipped-1\"");
    EXPECT_FALSE(mLimits.IsReloadPending());
    EXPECT_EQ(mLoaded.GetCallCount(), 1);

    // Without force nothing is read again; forced, the good writable copy is read as it is.
    Write(WritableFile(), "ETag: mine\r\nDesignerId: 8\n");
    EXPECT_FALSE(mLimits.Load(false));
    EXPECT_EQ(mLoaded.GetCallCount(), 1);
    EXPECT_TRUE(mLimits.Load(true));
    // The carriage return at the end of the line is not part of the tag.
    EXPECT_EQ(std::string(mLimits.GetETag().c_str()), " mine");
    EXPECT_EQ(mLoaded.GetCallCount(), 2);
}

TEST_F(DesignerConstantsTest, WritableCopyWithoutTheMarkerIsReplaced) {
    Write(ShippedFile(), kShipped);
    // The marker only on the tag line does not count: the tag line is cut off first.
    Write(WritableFile(), "ETag: DesignerId: x\n[default]\nmode = broken\n");
    EXPECT_TRUE(mLimits.Load(true));
    EXPECT_EQ(Read(WritableFile()), kShipped);
    EXPECT_EQ(std::string(mLimits.GetETag().c_str()), " \"shipped-1\"");
}

TEST_F(DesignerConstantsTest, TagIsReadOnlyFromTheFirstLine) {
    Write(ShippedFile(), "DesignerId: 1\nETag: late\n");
    // The file has the marker and is accepted, so a successful load does not guarantee a tag.
    EXPECT_TRUE(mLimits.Load(true));
    EXPECT_TRUE(mLimits.GetETag().empty());
}

TEST_F(DesignerConstantsTest, UnusableFilesFallBackToTheBuiltInValuesAfterBoundedAttempts) {
    struct Case {
        const char* mName;
        const char* mShipped; // null: no shipped file at all
    };
    for (const Case& c : {Case{"no shipped file", nullptr}, Case{"no marker", "[default]\nmode = x\n"},
                          Case{"tag line only", "ETag: DesignerId:"}}) {
        SCOPED_TRACE(c.mName);
        std::error_code ignored;
        // Also removes any writable copy left by the previous case, which could otherwise be
        // loaded in place of the shipped one.
        fs::remove_all(mRoot, ignored);
        if (c.mShipped) Write(ShippedFile(), c.mShipped);
        // A failed load keeps the reload pending, sends no notice and leaves the built-in table in
        // use.
        EXPECT_FALSE(mLimits.Load(true));
        EXPECT_TRUE(mLimits.IsReloadPending());
        EXPECT_TRUE(mLimits.GetETag().empty());
        EXPECT_EQ(mLimits.GetTimeLimit(1), 20500);
    }
    EXPECT_EQ(mLoaded.GetCallCount(), 0);
}

TEST_F(DesignerConstantsTest, RejectedFileLeavesTheLoadedTag) {
    Write(ShippedFile(), kShipped);
    ASSERT_TRUE(mLimits.Load(true));
    // Both copies are spoiled, so there is no good one to fall back on. The tag of a rejected file
    // must not replace the one already loaded.
    Write(ShippedFile(), "ETag: bad\nno marker\n");
    Write(WritableFile(), "ETag: bad\nno marker\n");
    EXPECT_FALSE(mLimits.Load(true));
    EXPECT_EQ(std::string(mLimits.GetETag().c_str()), " \"shipped-1\"");
}

// The copy the game ships with is one the loader takes.
TEST_F(DesignerConstantsTest, ShippedPackageFileLoads) {
    const fs::path package = fs::path(TestSupport::SourceDir()) / "assets" / "Assets";
    // Only the shipped folder points into the source tree; the copy still goes to the temporary
    // folder.
    mLimits.SetConstantsFolders(mWritable.c_str(), package.c_str());
    EXPECT_TRUE(mLimits.Load(true));
    EXPECT_EQ(Read(WritableFile()), Read(package / OneInputTimeLimits::kConstantsRelativePath));
}

TEST(DesignerConstantsPathTest, PathStaysInsideItsFolder) {
    kelvstl::string16 path;
    // The slash at the end of the folder must not be doubled in the result.
    ASSERT_TRUE(OneInputTimeLimits::MakeConstantsPath(path, "/data/docs/", OneInputTimeLimits::kConstantsRelativePath));
    EXPECT_EQ(Narrow(path), "/data/docs/GameDesignerConstants/GameDesignerConstants.ini");
    // A folder spelt with detours still yields a path inside its canonical form.
    ASSERT_TRUE(OneInputTimeLimits::MakeConstantsPath(path, "/data/x/../docs", "a.ini"));
    EXPECT_EQ(Narrow(path), "/data/docs/a.ini");

    // Refused are steps to a parent with either kind of slash, absolute paths, a leading "./", an
    // empty name and a doubled slash.
    for (const char* name : {"../GameDesignerConstants.ini", "GameDesignerConstants/../../x.ini", "/etc/passwd",
                             "a\\..\\..\\x.ini", "./a.ini", "", "a//b.ini"}) {
        // Preset so that the check below can tell a refused call that leaves the output alone from
        // one that clears or half fills it.
        path = u"untouched";
        EXPECT_FALSE(OneInputTimeLimits::MakeConstantsPath(path, "/data/docs", name)) << name;
        EXPECT_EQ(Narrow(path), "untouched") << name;
    }
    EXPECT_FALSE(OneInputTimeLimits::MakeConstantsPath(path, "", "a.ini"));
    EXPECT_FALSE(OneInputTimeLimits::MakeConstantsPath(path, nullptr, "a.ini"));
}

// Without folders set, the copies live in the documents folder and the package's Assets folder.
TEST_F(DesignerConstantsTest, DefaultFoldersAreDocumentsAndThePackageAssets) {
    const char* home = std::getenv("VUDUDA_HOME");
    // The value is copied before setenv, which may invalidate the pointer from getenv. After that,
    // home only tells whether the variable was set.
    const std::string oldHome = home ? home : "";
    setenv("VUDUDA_HOME", (mRoot / "home").c_str(), 1);
    // The startup paths are worked out from the variable in this call, so it must follow setenv,
    // and it is repeated once the old value is back.
    Zazi::StdC::InitStartupPaths();
    ASSERT_TRUE(Zazi::IO::SetResourceFolderPath((mRoot / "pack").c_str()));

    Write(mRoot / "pack" / "Assets" / OneInputTimeLimits::kConstantsRelativePath, kShipped);
    // A fresh object is needed because SetUp has already given mLimits its own folders.
    OneInputTimeLimits limits;
    EXPECT_TRUE(limits.Load(true));
    EXPECT_EQ(Read(mRoot / "home" / "Documents" / OneInputTimeLimits::kConstantsRelativePath), kShipped);

    if (home) setenv("VUDUDA_HOME", oldHome.c_str(), 1);
    else unsetenv("VUDUDA_HOME");
    Zazi::StdC::InitStartupPaths();
    // The resource folder is shared by the whole process, so it is reset for the tests that
    // follow.
    Zazi::IO::SetResourceFolderPath(nullptr);
}

} // namespace
