/*
 * Checks how the folder lookups turn environment variables, start-up records and an explicitly set
 * resource folder into absolute paths that end in one slash. A test sets its variables, calls
 * InitStartupPaths where the records must follow them, and then asks for a path. All of this state
 * belongs to the process, so the fixture saves the variables, points them into a new folder and
 * puts them back. GetStorageDirectory and EnumerateStorageLocations are checked against the same
 * folders, chosen by kind flags.
 */
#include "data/io/AppFolders.h"

#include "runtime/StartupPaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace Zazi::IO;
namespace fs = std::filesystem;

// Each test gets a fresh folder and an environment that points only into it; the real
// environment and the start-up records come back afterwards.
class AppFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every variable is cleared as well as saved, so a value from the developer's own shell
        // cannot change which rule a test reaches.
        for (Saved& saved : mSaved) {
            const char* value = std::getenv(saved.mName);
            saved.mWasSet = value != nullptr;
            // Copied at once, because the pointer from getenv may not survive the unsetenv that
            // follows.
            if (value) saved.mValue = value;
            unsetenv(saved.mName);
        }
        // Index 4 is TMPDIR, so this depends on the order of mSaved. An empty value counts as
        // unset and falls back to /tmp.
        std::string pattern = (mSaved[4].mWasSet && !mSaved[4].mValue.empty() ? mSaved[4].mValue : "/tmp") +
                              "/appfolders-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so it needs the string's own
        // buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        setenv("HOME", (mDir + "/home").c_str(), 1);
        setenv("TMPDIR", mDir.c_str(), 1);
    }
    void TearDown() override {
        for (const Saved& saved : mSaved) {
            // The flag keeps a variable that was set to an empty string apart from one that was
            // not set at all.
            if (saved.mWasSet) setenv(saved.mName, saved.mValue.c_str(), 1);
            else unsetenv(saved.mName);
        }
        // Comes after the variables are back, so that the records are rebuilt from the real
        // environment. The null below returns the resource folder to its default.
        Zazi::StdC::InitStartupPaths();
        SetResourceFolderPath(nullptr);
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }

    // A failed lookup gives a text that no path can equal, so it shows up in the comparison.
    static std::string Get(bool (*lookup)(kelvstl::string&)) {
        kelvstl::string path;
        return lookup(path) ? std::string(path.c_str()) : std::string("<none>");
    }

    std::string mDir;

private:
    struct Saved {
        const char* mName;
        bool mWasSet = false;
        std::string mValue;
    };
    Saved mSaved[5] = {{"VUDUDA_HOME", false, {}},
                       {"XDG_DATA_HOME", false, {}},
                       {"XDG_CACHE_HOME", false, {}},
                       {"HOME", false, {}},
                       {"TMPDIR", false, {}}};
};

TEST_F(AppFoldersTest, VududaHomeHoldsDocumentsAndCaches) {
    setenv("VUDUDA_HOME", (mDir + "/root").c_str(), 1);
    setenv("XDG_DATA_HOME", (mDir + "/xdg-data").c_str(), 1);  // overridden
    setenv("XDG_CACHE_HOME", (mDir + "/xdg-cache").c_str(), 1);
    Zazi::StdC::InitStartupPaths();

    EXPECT_EQ(Get(GetDocumentsFolderPath), mDir + "/root/Documents/");
    EXPECT_TRUE(fs::is_directory(mDir + "/root/Documents"));
    EXPECT_EQ(Get(GetCachesFolderPath), mDir + "/root/Caches/");
    // The temporary folder follows TMPDIR even when VUDUDA_HOME is set.
    EXPECT_EQ(Get(GetTemporaryFolderPath), mDir + "/");

    kelvstl::string storage;
    ASSERT_TRUE(GetStorageDirectory(StorageCaches, storage));
    EXPECT_EQ(std::string(storage.c_str()), mDir + "/root/Caches/");
    EXPECT_TRUE(fs::is_directory(mDir + "/root/Caches"));
    EXPECT_FALSE(fs::exists(mDir + "/xdg-data"));
    EXPECT_FALSE(fs::exists(mDir + "/xdg-cache"));
}

TEST_F(AppFoldersTest, XdgFoldersAndHomeDefaults) {
    setenv("XDG_DATA_HOME", (mDir + "/xdg-data").c_str(), 1);
    // The trailing slash must not be doubled when the application's folder is appended.
    setenv("XDG_CACHE_HOME", (mDir + "/xdg-cache/").c_str(), 1);
    Zazi::StdC::InitStartupPaths();
    EXPECT_EQ(Get(GetDocumentsFolderPath), mDir + "/xdg-data/vududa/Documents/");
    EXPECT_EQ(Get(GetCachesFolderPath), mDir + "/xdg-cache/vududa/");

    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    Zazi::StdC::InitStartupPaths();
    EXPECT_EQ(Get(GetDocumentsFolderPath), mDir + "/home/.local/share/vududa/Documents/");
    EXPECT_EQ(Get(GetCachesFolderPath), mDir + "/home/.cache/vududa/");

    // A home abbreviation in a variable is expanded.
    setenv("XDG_CACHE_HOME", "~/cache", 1);
    // InitStartupPaths is not called again here, so the lookup itself reads the variable. The
    // tilde becomes HOME, which is the home folder inside mDir.
    EXPECT_EQ(Get(GetCachesFolderPath), mDir + "/home/cache/vududa/");
}

TEST_F(AppFoldersTest, StorageLocationsComeInOrderOfKind) {
    setenv("VUDUDA_HOME", mDir.c_str(), 1);
    Zazi::StdC::InitStartupPaths();
    StorageLocationList locations;
    locations.push_back({});  // emptied first
    // The order of the result does not follow the order of the flags: caches come before
    // documents. The extra roots and the bits 2 and 4 add no entry, which leaves two.
    ASSERT_TRUE(EnumerateStorageLocations(locations, StorageDocuments | StorageExtraRoots | StorageCaches | 2 | 4));
    ASSERT_EQ(locations.size(), 2u);
    EXPECT_EQ(locations[0].mKind, StorageCaches);
    EXPECT_EQ(std::string(locations[0].mPath.c_str()), mDir + "/Caches/");
    EXPECT_TRUE(locations[0].mWritable);
    EXPECT_EQ(locations[1].mKind, StorageDocuments);
    EXPECT_EQ(std::string(locations[1].mPath.c_str()), mDir + "/Documents/");

    // A request that matches no location still succeeds with an empty list, whereas
    // GetStorageDirectory below fails for one.
    ASSERT_TRUE(EnumerateStorageLocations(locations, StorageExtraRoots));
    EXPECT_TRUE(locations.empty());

    // Starts out filled, so that a failure has to empty it.
    kelvstl::string result("stale");
    EXPECT_FALSE(GetStorageDirectory(2, result));
    EXPECT_FALSE(GetStorageDirectory(4, result));
    EXPECT_TRUE(result.empty());
    // With several kinds asked for, the first location in enumeration order is the answer.
    ASSERT_TRUE(GetStorageDirectory(StorageDocuments | StorageCaches, result));
    EXPECT_EQ(std::string(result.c_str()), mDir + "/Caches/");
}

TEST_F(AppFoldersTest, StorageFailsWhenItsFolderCannotBeMade) {
    // A plain file stands where a folder is needed, so making Caches below it fails even for a
    // user with full rights.
    std::ofstream(mDir + "/blocker") << "x";
    setenv("VUDUDA_HOME", (mDir + "/blocker").c_str(), 1);
    kelvstl::string result;
    EXPECT_FALSE(GetStorageDirectory(StorageCaches, result));
    EXPECT_TRUE(result.empty());
    // The plain lookup only forms the path and succeeds although the folder cannot exist.
    EXPECT_EQ(Get(GetCachesFolderPath), mDir + "/blocker/Caches/");
}

TEST_F(AppFoldersTest, ResourceFolderIsBesideTheExecutableOrSet) {
    char executable[PATH_MAX];
    // readlink adds no terminator, so the string below is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    ASSERT_GT(length, 0);
    const std::string exe(executable, static_cast<size_t>(length));
    EXPECT_EQ(Get(GetResourceFolderPath), exe.substr(0, exe.rfind('/')) + "/assets/");

    EXPECT_TRUE(SetResourceFolderPath((mDir + "/pack//").c_str()));
    EXPECT_EQ(Get(GetResourceFolderPath), mDir + "/pack/");

    // A relative folder is pinned to the current directory at the time it is set.
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(mDir.c_str()), 0);
    const bool set = SetResourceFolderPath("./rel/assets");
    // The old directory is restored before the result is checked, so a failure cannot leave the
    // process in a folder about to be deleted.
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_TRUE(set);
    // The current directory is reported with links resolved, so mDir has to be resolved too before
    // comparing.
    EXPECT_EQ(Get(GetResourceFolderPath), fs::canonical(mDir).string() + "/rel/assets/");

    // At 1101 characters the path is refused, and the folder set before stays in force.
    const std::string tooLong = "/" + std::string(1100, 'x');
    EXPECT_FALSE(SetResourceFolderPath(tooLong.c_str()));
    EXPECT_EQ(Get(GetResourceFolderPath), fs::canonical(mDir).string() + "/rel/assets/");

    EXPECT_TRUE(SetResourceFolderPath(nullptr));
    EXPECT_EQ(Get(GetResourceFolderPath), exe.substr(0, exe.rfind('/')) + "/assets/");
}

TEST_F(AppFoldersTest, StorageSubfolderKeepsATrailingSeparator) {
    SetStorageSubfolder("vududa/data");
    EXPECT_STREQ(GetStorageSubfolder(), "vududa/data/");
    SetStorageSubfolder("already/");
    EXPECT_STREQ(GetStorageSubfolder(), "already/");
    SetStorageSubfolder(std::string(1100, 's').c_str());  // too long: kept as it was
    SetStorageSubfolder(nullptr);
    EXPECT_STREQ(GetStorageSubfolder(), "already/");
    // Unlike null, an empty string is accepted, and the separator is still added to it.
    SetStorageSubfolder("");
    EXPECT_STREQ(GetStorageSubfolder(), "/");
}

} // namespace
