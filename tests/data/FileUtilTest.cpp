/*
 * Runs the file and directory functions against a real file system and checks the return value as
 * well as what is left on disk. The fixture keeps its folder in mDir, and small helpers turn
 * relative names into narrow or wide paths below it. State is set up and inspected through
 * std::filesystem and streams, independently of the functions under test. Tests that change
 * process-wide state, such as TMPDIR or the working directory, put it back before judging the
 * result, because a fatal check leaves the test at once; the file-size limit is set in a forked
 * child instead.
 */
#include "data/io/FileUtil.h"

#include "runtime/StartupPaths.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using TestSupport::Wide;

using namespace Zazi::IO;
namespace fs = std::filesystem;


// A fresh folder per test, removed afterwards.
class FileUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        // An unset and an empty TMPDIR both fall back to /tmp. mkdtemp overwrites the six X
        // characters in place, so the pattern must be a writable string, and mDir takes it only
        // after the call succeeded.
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/fileutil-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload reports trouble without throwing, so a failed cleanup does not
        // fail a test.
        fs::remove_all(mDir, ignored);
    }

    std::string PathOf(const std::string& relative) const { return mDir + "/" + relative; }
    std::u16string WideOf(const std::string& relative) const { return Wide(PathOf(relative)); }
    // Creates missing parent folders and replaces an existing file. The temporary stream is
    // destroyed at the end of its statement, so the bytes are written out before the path is
    // returned.
    std::string MakeFile(const std::string& relative, const std::string& content) const {
        fs::create_directories(fs::path(PathOf(relative)).parent_path());
        std::ofstream(PathOf(relative), std::ios::binary) << content;
        return PathOf(relative);
    }
    // A file that cannot be opened reads as an empty string, so an empty result alone does not
    // prove that the file exists.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Lists one level only, and an empty argument means the test folder itself. Directory
    // iteration has no defined order, hence the sort before lists are compared.
    std::vector<std::string> Names(const std::string& relative = "") const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(relative.empty() ? mDir : PathOf(relative)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string mDir;
};

TEST_F(FileUtilTest, ExistenceTestsTellFilesFromDirectories) {
    MakeFile("file", "x");
    fs::create_directory(PathOf("dir"));
    EXPECT_TRUE(File::Exists(PathOf("file").c_str()));
    EXPECT_TRUE(File::ExistsWide(WideOf("file").c_str()));
    EXPECT_FALSE(File::Exists(PathOf("dir").c_str()));
    EXPECT_FALSE(File::ExistsWide(WideOf("dir").c_str()));
    EXPECT_FALSE(File::Exists(PathOf("missing").c_str()));
    EXPECT_TRUE(Directory::Exists(PathOf("dir").c_str()));
    EXPECT_FALSE(Directory::Exists(PathOf("file").c_str()));
    // Null and empty paths must answer false like any path that names no file.
    EXPECT_FALSE(File::Exists(nullptr));
    EXPECT_FALSE(File::Exists(""));
    EXPECT_FALSE(File::ExistsWide(nullptr));
    EXPECT_FALSE(File::ExistsWide(u""));
    EXPECT_FALSE(Directory::Exists(nullptr));
}

TEST_F(FileUtilTest, WidePathsThatDoNotFitAreRefused) {
    // "/" repeated resolves to the root, so only the length check can make these fail.
    const std::u16string slashes1023(1023, u'/');
    // One unit more than the longest accepted wide path, which the checks below place at 1023
    // units.
    const std::u16string slashes1024(1024, u'/');
    EXPECT_TRUE(Directory::Create(slashes1023.c_str()));
    EXPECT_FALSE(Directory::Create(slashes1024.c_str()));
    // All bits set is the failure value of GetFreeSpace; 0 could not serve, since a full disk has
    // that much space.
    EXPECT_EQ(GetFreeSpace(slashes1024.c_str()), ~uint64_t{0});
    EXPECT_NE(GetFreeSpace(slashes1023.c_str()), ~uint64_t{0});
    // A file whose UTF-8 path is 1024 bytes long, reached by a path with extra slashes.
    const std::string name = "file";
    MakeFile(name, "x");
    // Fills the gap with slashes up to 1024 bytes: a 20-byte folder and the 4-byte name get 1000
    // of them. Repeated slashes count as one separator, so the path still names the same file.
    const std::string padded = mDir + std::string(1024 - mDir.size() - name.size(), '/') + name;
    ASSERT_EQ(padded.size(), 1024u);
    EXPECT_TRUE(File::Exists(padded.c_str()));  // the UTF-8 forms pass it on as it is
    EXPECT_FALSE(File::ExistsWide(Wide(padded).c_str()));
    EXPECT_FALSE(File::Remove(Wide(padded).c_str()));
    // Leaving out one slash gives 1023 bytes, and the same file is found again. This ties the
    // refusals above to the length alone.
    EXPECT_TRUE(File::ExistsWide(Wide(padded.substr(0, mDir.size()) + padded.substr(mDir.size() + 1)).c_str()));
    // The refused Remove must not have touched the file.
    EXPECT_TRUE(File::Exists(PathOf(name).c_str()));
}

TEST_F(FileUtilTest, RemoveReportsWhatHappened) {
    MakeFile("a", "x");
    MakeFile("b", "x");
    fs::create_directory(PathOf("dir"));
    EXPECT_TRUE(File::Remove(PathOf("a").c_str()));
    // Removing a file that is already gone counts as failure, not as success.
    EXPECT_FALSE(File::Remove(PathOf("a").c_str()));
    EXPECT_TRUE(File::Remove(WideOf("b").c_str()));
    // A directory is not removed by the file function, even when it is empty.
    EXPECT_FALSE(File::Remove(WideOf("dir").c_str()));
    // The cast picks the narrow overload; a bare nullptr would fit the wide one equally well.
    EXPECT_FALSE(File::Remove(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(File::Remove(u""));
    EXPECT_EQ(Names(), (std::vector<std::string>{"dir"}));
}

TEST_F(FileUtilTest, MoveHonoursOverwrite) {
    MakeFile("src", "new");
    MakeFile("dst", "old");
    // A refused move must leave both files as they were, so the contents of each are checked.
    EXPECT_FALSE(File::Move(WideOf("src").c_str(), WideOf("dst").c_str(), false));
    EXPECT_EQ(Contents(PathOf("src")), "new");
    EXPECT_EQ(Contents(PathOf("dst")), "old");
    EXPECT_TRUE(File::Move(WideOf("src").c_str(), WideOf("dst").c_str(), true));
    EXPECT_EQ(Contents(PathOf("dst")), "new");
    EXPECT_FALSE(fs::exists(PathOf("src")));
    EXPECT_TRUE(File::Move(WideOf("dst").c_str(), WideOf("fresh").c_str(), false));
    EXPECT_EQ(Names(), (std::vector<std::string>{"fresh"}));
    // Permission to overwrite does not help a missing or empty source, and neither attempt may
    // create "other".
    EXPECT_FALSE(File::Move(WideOf("missing").c_str(), WideOf("other").c_str(), true));
    EXPECT_FALSE(File::Move(u"", WideOf("other").c_str(), true));
    EXPECT_EQ(Names(), (std::vector<std::string>{"fresh"}));
}

TEST_F(FileUtilTest, MoveAcrossFileSystemsCopiesAndRemovesTheSource) {
    struct stat here {};
    struct stat shm {};
    // A plain rename cannot cross devices, so the test needs two folders with different st_dev
    // values and write access to the second. Without them the move would not exercise the copying
    // path, and the test is skipped.
    if (stat(mDir.c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev ||
        access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "no second file system to move across";
    }
    std::string other = "/dev/shm/fileutil-XXXXXX";
    ASSERT_NE(mkdtemp(other.data()), nullptr);
    const std::string content(5000, 'm');
    MakeFile("src", content);
    // Results are gathered in locals and the second folder is removed before anything is checked,
    // because TearDown knows only mDir.
    const bool moved = File::Move(WideOf("src").c_str(), Wide(other + "/dst").c_str(), false);
    const std::string copied = Contents(other + "/dst");
    std::error_code ignored;
    // Counts the entries of the target folder. Exactly one means that dst is there and no helper
    // file stayed beside it.
    const size_t leftovers = std::distance(fs::directory_iterator(other), fs::directory_iterator{});
    fs::remove_all(other, ignored);
    EXPECT_TRUE(moved);
    EXPECT_EQ(copied, content);
    EXPECT_EQ(leftovers, 1u);
    EXPECT_FALSE(fs::exists(PathOf("src")));
}

TEST_F(FileUtilTest, CopyCopiesBytesAndHonoursOverwrite) {
    std::string content;
    // 7 shares no factor with 256, so the bytes run through all 256 values, zero and line ends
    // included. A copy that treats the data as text or stops at a zero byte would differ.
    for (int i = 0; i < 3000; ++i) content.push_back(static_cast<char>(i * 7));
    MakeFile("src", content);
    MakeFile("empty", "");
    MakeFile("dst", "old");
    EXPECT_TRUE(File::Copy(WideOf("src").c_str(), WideOf("copy").c_str(), false));
    EXPECT_EQ(Contents(PathOf("copy")), content);
    EXPECT_TRUE(File::Copy(WideOf("empty").c_str(), WideOf("copy-of-empty").c_str(), false));
    // Contents gives an empty string for a missing file too, so existence and size are checked
    // directly.
    EXPECT_TRUE(fs::exists(PathOf("copy-of-empty")));
    EXPECT_EQ(fs::file_size(PathOf("copy-of-empty")), 0u);
    EXPECT_FALSE(File::Copy(WideOf("src").c_str(), WideOf("dst").c_str(), false));
    EXPECT_EQ(Contents(PathOf("dst")), "old");
    EXPECT_TRUE(File::Copy(WideOf("src").c_str(), WideOf("dst").c_str(), true));
    EXPECT_EQ(Contents(PathOf("dst")), content);
    // Truncating the destination before reading would destroy the source here, as both are the
    // same file.
    EXPECT_TRUE(File::Copy(WideOf("src").c_str(), WideOf("src").c_str(), true));  // onto itself
    EXPECT_EQ(Contents(PathOf("src")), content);
    // The exact list also shows that no helper file is left over after the copies.
    EXPECT_EQ(Names(), (std::vector<std::string>{"copy", "copy-of-empty", "dst", "empty", "src"}));
}

TEST_F(FileUtilTest, FailedCopiesLeaveNoDestination) {
    fs::create_directory(PathOf("dir"));
    MakeFile("src", "data");
    EXPECT_FALSE(File::Copy(WideOf("missing").c_str(), WideOf("dst").c_str(), true));
    EXPECT_FALSE(File::Copy(WideOf("dir").c_str(), WideOf("dst").c_str(), true));
    EXPECT_FALSE(File::Copy(WideOf("src").c_str(), WideOf("no-such-folder/dst").c_str(), true));
    EXPECT_FALSE(File::Copy(WideOf("src").c_str(), WideOf("dir").c_str(), true));  // a folder is in the way
    // The kernel refuses to read this file at offset 0: a read fails after the open succeeded.
    EXPECT_FALSE(File::Copy(u"/proc/self/mem", WideOf("dst").c_str(), true));
    // Neither a partial dst nor a helper file may remain, whichever stage failed: opening the
    // source, opening the destination, replacing a folder or reading.
    EXPECT_EQ(Names(), (std::vector<std::string>{"dir", "src"}));
    EXPECT_TRUE(Names("dir").empty());
}

TEST_F(FileUtilTest, CopyThatFailsHalfWayKeepsTheOldDestination) {
    // 8000 bytes exceed the 3000-byte limit set below, so the copy cannot finish.
    const std::string content(8000, 'c');
    MakeFile("src", content);
    MakeFile("dst", "old");
    // A file-size limit in a child process makes writes fail after the first kilobytes.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write past
        // the limit fails with an error instead, and Copy gets to handle it.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{3000, 3000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool copied = File::Copy(WideOf("src").c_str(), WideOf("dst").c_str(), true);
        // _exit skips the exit handlers and stream flushing inherited from the parent, so the
        // child does not run the test program's shutdown. Status 0 stands for the expected failure
        // of the copy.
        _exit(copied ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status, so this must hold before WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the copy reported success";
    // The old bytes survive only if the destination is left alone until the new content is
    // complete.
    EXPECT_EQ(Contents(PathOf("dst")), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"dst", "src"}));
}

TEST_F(FileUtilTest, MakeTempFileCreatesUniqueFiles) {
    char16_t first[kFilePathCapacity];
    char16_t second[kFilePathCapacity];
    const std::u16string folder = Wide(mDir + "/");
    ASSERT_TRUE(File::MakeTempFile(first, folder.c_str(), u"Record_", u".tmp", kFilePathCapacity));
    ASSERT_TRUE(File::MakeTempFile(second, folder.c_str(), u"Record_", u".tmp", kFilePathCapacity));
    const std::u16string a(first);
    EXPECT_NE(a, std::u16string(second));
    // The prefix has 7 units, the generated part 6 and the suffix 4. With a folder of 21 units,
    // slash included, the name is 38 long.
    ASSERT_EQ(a.size(), folder.size() + 7 + 6 + 4);
    EXPECT_EQ(a.substr(0, folder.size() + 7), folder + u"Record_");
    EXPECT_EQ(a.substr(a.size() - 4), u".tmp");
    EXPECT_EQ(Names().size(), 2u);
    // Narrows unit by unit, which gives the right path only while the folder name is ASCII.
    EXPECT_EQ(fs::file_size(std::string(a.begin(), a.end())), 0u);

    // No separator is added after the folder.
    char16_t glued[kFilePathCapacity];
    // The folder text "pre" and the prefix "x" run together, so the file is "prex..." inside mDir
    // and no folder "pre" is needed. A null suffix adds nothing.
    ASSERT_TRUE(File::MakeTempFile(glued, Wide(PathOf("pre")).c_str(), u"x", nullptr, kFilePathCapacity));
    EXPECT_EQ(std::u16string(glued).substr(0, mDir.size() + 5), Wide(mDir + "/prex"));
}

TEST_F(FileUtilTest, MakeTempFileDefaultsToTheTemporaryFolder) {
    const char* saved = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string previous = saved ? saved : "";
    setenv("TMPDIR", mDir.c_str(), 1);
    // The startup paths are set up again after each change of TMPDIR, here to pick up the test
    // folder and below to return to the previous one.
    Zazi::StdC::InitStartupPaths();
    char16_t result[kFilePathCapacity];
    const bool made = File::MakeTempFile(result, nullptr, nullptr, nullptr, kFilePathCapacity);
    // An unset variable is unset again instead of being set to an empty string.
    if (saved) setenv("TMPDIR", previous.c_str(), 1);
    else unsetenv("TMPDIR");
    Zazi::StdC::InitStartupPaths();

    ASSERT_TRUE(made);
    const std::u16string path(result);
    // One slash, the default prefix "tmp" and 6 generated characters follow the folder: 20 + 1 + 3
    // + 6 = 30 for a 20-character folder. Unlike a folder passed in, the default one gets its
    // separator.
    EXPECT_EQ(path.size(), mDir.size() + 1 + 3 + 6);
    EXPECT_EQ(path.substr(0, mDir.size() + 4), Wide(mDir + "/tmp"));
    EXPECT_EQ(Names().size(), 1u);
}

TEST_F(FileUtilTest, MakeTempFileRefusalsLeaveNothingBehind) {
    const std::u16string folder = Wide(mDir + "/");
    char16_t small[8];
    EXPECT_FALSE(File::MakeTempFile(small, folder.c_str(), u"p", nullptr, 8));  // result too small
    // On refusal the result becomes an empty string, so a caller does not read stale text.
    EXPECT_EQ(small[0], 0);
    char16_t result[kFilePathCapacity];
    // A slash in the prefix or suffix is refused, since it would move the file to another folder:
    // "../p" would land beside the test folder.
    EXPECT_FALSE(File::MakeTempFile(result, folder.c_str(), u"../p", nullptr, kFilePathCapacity));
    EXPECT_FALSE(File::MakeTempFile(result, folder.c_str(), u"p", u"/x", kFilePathCapacity));
    const std::u16string longPrefix(1020, u'p');
    EXPECT_FALSE(File::MakeTempFile(result, folder.c_str(), longPrefix.c_str(), nullptr, kFilePathCapacity));
    // A missing folder is a failure; it is not created on the way.
    EXPECT_FALSE(File::MakeTempFile(result, WideOf("missing/").c_str(), u"p", nullptr, kFilePathCapacity));
    EXPECT_FALSE(File::MakeTempFile(nullptr, folder.c_str(), u"p", nullptr, kFilePathCapacity));
    EXPECT_TRUE(Names().empty());
}

TEST_F(FileUtilTest, FreeSpaceAndCurrentDirectory) {
    const uint64_t free = GetFreeSpace(mDir.c_str());
    EXPECT_NE(free, ~uint64_t{0});
    EXPECT_GT(free, 0u);
    EXPECT_EQ(GetFreeSpace(PathOf("missing").c_str()), ~uint64_t{0});
    EXPECT_EQ(GetFreeSpace(static_cast<const char*>(nullptr)), ~uint64_t{0});

    char expected[4096];
    ASSERT_NE(getcwd(expected, sizeof(expected)), nullptr);
    const std::string cwd = expected;
    // The lengths below assume that a slash can be added, which does not hold in the root folder.
    ASSERT_NE(cwd.back(), '/');
    std::vector<char> buffer(cwd.size() + 2);
    // The capacity decides about the closing slash. For "/work", 7 units hold "/work/" and return
    // 6, 6 units hold "/work" and return 5, and 5 units leave no room for the terminator, so the
    // result is 0 and an empty string.
    EXPECT_EQ(GetCurrentWorkingDirectory(buffer.data(), cwd.size() + 2), static_cast<int32_t>(cwd.size() + 1));
    EXPECT_EQ(std::string(buffer.data()), cwd + "/");
    EXPECT_EQ(GetCurrentWorkingDirectory(buffer.data(), cwd.size() + 1), static_cast<int32_t>(cwd.size()));
    EXPECT_EQ(std::string(buffer.data()), cwd);
    EXPECT_EQ(GetCurrentWorkingDirectory(buffer.data(), cwd.size()), 0);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(FileUtilTest, CreateMakesMissingParents) {
    fs::create_directory(PathOf("a"));
    EXPECT_TRUE(Directory::Create(WideOf("a/b/c").c_str()));
    EXPECT_TRUE(fs::is_directory(PathOf("a/b/c")));
    // Doubled slashes, "." and a closing slash must not produce folders of their own.
    EXPECT_TRUE(Directory::Create(PathOf("x//y/./z/").c_str()));
    EXPECT_TRUE(fs::is_directory(PathOf("x/y/z")));
    EXPECT_TRUE(Directory::Create(PathOf("a/b/c").c_str()));  // already there

    // A relative path whose first folder is missing as well.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(mDir.c_str()), 0);
    const bool made = Directory::Create("rel/one/two");
    // The working directory belongs to the whole process, so it is restored before the result is
    // judged.
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_TRUE(made);
    EXPECT_TRUE(fs::is_directory(PathOf("rel/one/two")));
}

TEST_F(FileUtilTest, FailedCreateRemovesOnlyWhatItMade) {
    MakeFile("parent/file", "keep");
    EXPECT_FALSE(Directory::Create(WideOf("parent/file/sub").c_str()));
    EXPECT_FALSE(Directory::Create(WideOf("parent/file").c_str()));  // a file is no directory
    EXPECT_EQ(Contents(PathOf("parent/file")), "keep");

    // The walk makes "parent/n1" and "parent/n1/n2", then fails on a name the system refuses.
    const std::string tooLongName(300, 'n');
    // Each folder name may usually have at most 255 bytes, so 300 fail in the system call although
    // the whole path is short enough for the length check.
    EXPECT_FALSE(Directory::Create(PathOf("parent/n1/n2/" + tooLongName + "/x").c_str()));
    // Both new folders are gone again, while "parent", which existed before the call, keeps its
    // file.
    EXPECT_EQ(Names("parent"), (std::vector<std::string>{"file"}));
    EXPECT_FALSE(Directory::Create(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(Directory::Create(u""));
}

TEST_F(FileUtilTest, RemoveDirectoryWithAndWithoutRecursion) {
    MakeFile("tree/a.txt", "x");
    MakeFile("tree/sub/deeper/b.txt", "x");
    fs::create_directories(PathOf("tree/sub/empty"));
    // Without recursion a folder with content is refused, and nothing below it may be lost.
    EXPECT_FALSE(Directory::Remove(WideOf("tree").c_str(), false));
    EXPECT_TRUE(fs::exists(PathOf("tree/a.txt")));
    EXPECT_TRUE(Directory::Remove(WideOf("tree/sub/empty/").c_str(), false));
    EXPECT_TRUE(Directory::Remove(WideOf("tree/").c_str(), true));
    EXPECT_TRUE(Names().empty());
    // The tree is gone by now; removing a missing folder is a failure even with recursion.
    EXPECT_FALSE(Directory::Remove(WideOf("tree").c_str(), true));
    EXPECT_FALSE(Directory::Remove(u"", true));
}

TEST_F(FileUtilTest, RecursiveRemovalNeverFollowsLinks) {
    MakeFile("keep/precious.txt", "x");
    MakeFile("doomed/file.txt", "x");
    // The three links lead to a sibling folder, to a file outside the tree and to an ancestor of
    // the tree. Following the last one would take the removal through the whole test folder.
    ASSERT_EQ(symlink(PathOf("keep").c_str(), PathOf("doomed/to-keep").c_str()), 0);
    ASSERT_EQ(symlink(PathOf("keep/precious.txt").c_str(), PathOf("doomed/to-file").c_str()), 0);
    ASSERT_EQ(symlink(mDir.c_str(), PathOf("doomed/loop").c_str()), 0);
    EXPECT_TRUE(Directory::Remove(WideOf("doomed").c_str(), true));
    EXPECT_EQ(Names(), (std::vector<std::string>{"keep"}));
    EXPECT_EQ(Names("keep"), (std::vector<std::string>{"precious.txt"}));
}

TEST_F(FileUtilTest, RemoveTreeReportsEntriesItCannotName) {
    // An entry whose path would not fit the buffer is left, and the removal reports failure.
    const std::string base = PathOf("t");
    // Grows by 101 bytes a step until at least 900: from 22 bytes, nine steps give 931. The
    // 200-byte file name then makes 1132, too long for the wide functions but not for the system.
    std::string deep = base;
    while (deep.size() < 900) deep += "/" + std::string(100, 'd');
    fs::create_directories(deep);
    std::ofstream(deep + "/" + std::string(200, 'f')) << "x";
    char16_t buffer[kFilePathCapacity];
    const std::u16string wide = Wide(base);
    // Copies no terminator; the length argument tells RemoveTree where the path ends. The
    // comparison below reads the buffer up to a zero, so one must stand at that place after the
    // call.
    std::copy(wide.begin(), wide.end(), buffer);
    EXPECT_FALSE(Directory::RemoveTree(buffer, static_cast<int32_t>(wide.size())));
    EXPECT_EQ(std::u16string(buffer), wide);  // the buffer holds the path again
    EXPECT_TRUE(fs::exists(deep + "/" + std::string(200, 'f')));
    // A length of 0 names no folder and is refused.
    EXPECT_FALSE(Directory::RemoveTree(buffer, 0));
}

} // namespace
