/*
 * Lists real folders built in a temporary directory and compares the names and types that come
 * back. Tests make a small tree, pass its path as UTF-16 to the flat listing, the recursive
 * listing or the step-by-step search, and turn the results into narrow strings for comparison. The
 * order in which a file system returns names is not fixed, so names are sorted wherever order is
 * not the point of the test.
 */
#include "data/io/DirectoryIterator.h"

#include "runtime/kelvstl/string.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using TestSupport::Wide;

using namespace Zazi::IO;


// Lossy on purpose: a unit of 128 or more becomes '?', so different non-ASCII names can look
// equal. Tests of such names must compare the UTF-16 text directly.
std::string Narrow(std::u16string_view wide) {
    std::string out;
    for (char16_t unit : wide) out.push_back(unit < 128 ? static_cast<char>(unit) : '?');
    return out;
}

// The defaulted comparison lets whole vectors of entries be checked in one expectation, type and
// name together.
struct Listed {
    int32_t type;
    std::string name;
    bool operator==(const Listed&) const = default;
};

// Keeps the order of the list, so use it only where that order is fixed, for example with one
// entry per folder.
std::vector<Listed> Entries(const DirectoryEntryList& list) {
    std::vector<Listed> out;
    for (const DirectoryEntry& entry : list) out.push_back({entry.mType, Narrow(entry.mName.View())});
    return out;
}

// Drops the entry type and sorts by byte value, which puts capitals first: "KEEP.JSON" comes
// before "data/inner.json".
std::vector<std::string> SortedNames(const DirectoryEntryList& list) {
    std::vector<std::string> out;
    for (const DirectoryEntry& entry : list) out.push_back(Narrow(entry.mName.View()));
    std::sort(out.begin(), out.end());
    return out;
}

// A fresh folder per test, removed afterwards.
class DirectoryListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp replaces the XXXXXX in place, so it needs the
        // string's writable buffer, and the pattern holds the real folder name afterwards.
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/listing-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        // remove_all deletes symbolic links without following them, which matters for the test
        // that links back up its own tree.
        std::filesystem::remove_all(mDir, ignored);
    }

    std::string PathOf(const std::string& relative) const { return mDir + "/" + relative; }
    void MakeFile(const std::string& relative, const std::string& content = "x") const {
        // Parent folders are made first, so a single call with "data/deeper/last.Json" builds the
        // whole branch.
        std::filesystem::create_directories(std::filesystem::path(PathOf(relative)).parent_path());
        // The temporary stream closes at the end of the statement, so the content is written
        // before a listing starts.
        std::ofstream(PathOf(relative), std::ios::binary) << content;
    }
    void MakeDir(const std::string& relative) const { std::filesystem::create_directories(PathOf(relative)); }
    // An empty argument gives the test folder itself without a trailing slash; going through
    // PathOf would add one.
    std::u16string WidePath(const std::string& relative = "") const {
        return Wide(relative.empty() ? mDir : PathOf(relative));
    }

    std::string mDir;
};

TEST_F(DirectoryListingTest, ListPutsCurrentThenParentFirst) {
    MakeFile("a.txt");
    MakeFile("b.txt");
    DirectoryEntryList list;
    const int32_t added = DirectoryLister::List(WidePath().c_str(), list, nullptr,
                                                ListFiles | ListCurrentDirectory | ListParentDirectory, 100, false);
    // Two files plus "./" and "../" make four. The limit of 100 is far off and plays no part.
    EXPECT_EQ(added, 4);
    ASSERT_EQ(list.size(), 4u);
    const std::vector<Listed> entries = Entries(list);
    EXPECT_EQ(entries[0], (Listed{EntryDirectory, "./"}));
    EXPECT_EQ(entries[1], (Listed{EntryDirectory, "../"}));
    // The two dot entries have fixed places, but the files after them may come in either order.
    std::vector<std::string> files = {entries[2].name, entries[3].name};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(DirectoryListingTest, ListSeparatesFilesAndDirectoriesAndAppends) {
    MakeFile("f.json");
    MakeDir("sub");
    DirectoryEntryList list;
    list.emplace_back().mType = 99;  // a caller's earlier entry stays in front
    // The return value counts what this call added, not the length of the list: both calls return
    // 1 while the list grows from one entry to three.
    EXPECT_EQ(DirectoryLister::List(WidePath().c_str(), list, nullptr, ListDirectories, 100, false), 1);
    EXPECT_EQ(DirectoryLister::List(WidePath().c_str(), list, nullptr, ListFiles, 100, false), 1);
    const std::vector<Listed> entries = Entries(list);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type, 99);
    EXPECT_EQ(entries[1], (Listed{EntryDirectory, "sub/"}));
    EXPECT_EQ(entries[2], (Listed{EntryFile, "f.json"}));
}

TEST_F(DirectoryListingTest, EmptyOrMissingDirectoryAddsNothing) {
    MakeDir("empty");
    // The dot entries are asked for as well, so the test shows that "./" and "../" are not added
    // for a folder with nothing in it. An empty folder and a missing one give the same result.
    const int32_t all = ListFiles | ListDirectories | ListCurrentDirectory | ListParentDirectory;
    for (const std::string& relative : {std::string("empty"), std::string("missing")}) {
        DirectoryEntryList list;
        EXPECT_EQ(DirectoryLister::List(WidePath(relative).c_str(), list, nullptr, all, 100, true), 0) << relative;
        EXPECT_TRUE(list.empty()) << relative;
    }
    DirectoryLister lister;
    DirectoryEntryList list;
    EXPECT_EQ(lister.ListRecursive(WidePath("missing").c_str(), list, nullptr, ListFiles, true, true, 100, false), 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(DirectoryListingTest, MaximumStopsListingsExactly) {
    for (int i = 0; i < 5; ++i) MakeFile("f" + std::to_string(i));
    MakeFile("sub/g1");
    MakeFile("sub/g2");
    DirectoryEntryList list;
    // "./" counts towards the limit, so 3 leaves room for only two of the five files.
    EXPECT_EQ(DirectoryLister::List(WidePath().c_str(), list, nullptr, ListFiles | ListCurrentDirectory, 3, false), 3);
    EXPECT_EQ(list.size(), 3u);
    // Seven files exist, five at the top and two in sub. A folder's own files come before its
    // subfolders, so 5 stops at the end of the top level, 6 stops inside sub, and 7 is met by the
    // last file.
    for (int32_t maximum : {0, 1, 5, 6, 7}) {
        DirectoryLister lister;
        DirectoryEntryList recursive;
        const int32_t expected = std::min(maximum, 7);
        EXPECT_EQ(lister.ListRecursive(WidePath().c_str(), recursive, nullptr, ListFiles, true, false, maximum, false),
                  expected)
            << maximum;
        EXPECT_EQ(recursive.size(), static_cast<size_t>(expected)) << maximum;
    }
}

TEST_F(DirectoryListingTest, RecursiveNamesAreRelativeOrFullWhateverTheTrailingSlash) {
    MakeFile("top/a.json");
    MakeFile("top/sub/b.json");
    // Both spellings of the start folder must give identical names, with neither a leading slash
    // nor a doubled one.
    for (const std::string& top : {std::string("top"), std::string("top/")}) {
        SCOPED_TRACE(top);
        DirectoryLister lister;
        DirectoryEntryList relative;
        EXPECT_EQ(lister.ListRecursive(WidePath(top).c_str(), relative, u"*.json", ListFiles, true, false, 0x100000,
                                       false),
                  2);
        // Names are relative to the start folder, so "top/" does not appear in them. The order can
        // be compared directly because a.json lies in the start folder and b.json one level down.
        EXPECT_EQ(Entries(relative), (std::vector<Listed>{{EntryFile, "a.json"}, {EntryFile, "sub/b.json"}}));
        // The depth must be back at zero after a walk, because the same lister is used again just
        // below.
        EXPECT_EQ(lister.mDepth, 0);

        DirectoryEntryList full;
        // The second true asks for full paths, so the start folder now precedes each name.
        lister.ListRecursive(WidePath(top).c_str(), full, u"*.json", ListFiles, true, true, 0x100000, false);
        EXPECT_EQ(Entries(full), (std::vector<Listed>{{EntryFile, PathOf("top/a.json")},
                                                      {EntryFile, PathOf("top/sub/b.json")}}));
    }
}

TEST_F(DirectoryListingTest, RecursiveListingFiltersAndWalksInPreOrder) {
    MakeFile("KEEP.JSON");
    MakeFile("skip.txt");
    MakeFile("data/inner.json");
    MakeFile("data/deeper/last.Json");
    MakeFile("data/deeper/no.xml");
    MakeDir("x.json");  // a folder whose name matches

    DirectoryLister lister;
    DirectoryEntryList files;
    // The filter ignores case, as KEEP.JSON and last.Json show. It does not decide which folders
    // are entered: "data" fails "*.json", yet its files are found. The folder x.json matches but
    // is no file, so the count stays at 3.
    EXPECT_EQ(lister.ListRecursive(WidePath().c_str(), files, u"*.json", ListFiles, true, false, 100, false), 3);
    EXPECT_EQ(SortedNames(files), (std::vector<std::string>{"KEEP.JSON", "data/deeper/last.Json", "data/inner.json"}));

    // Without top-level files only the subfolders' files come.
    DirectoryEntryList nested;
    lister.ListRecursive(WidePath().c_str(), nested, u"*.json", ListFiles, false, false, 100, false);
    EXPECT_EQ(SortedNames(nested), (std::vector<std::string>{"data/deeper/last.Json", "data/inner.json"}));

    // Folders are listed when their name with '/' matches, each before its contents.
    DirectoryEntryList tree;
    // The walk starts in data, so names begin below it. The four entries are inner.json, "deeper/"
    // and the two files inside deeper.
    lister.ListRecursive(WidePath("data").c_str(), tree, u"*", ListFiles | ListDirectories, true, false, 100, false);
    ASSERT_EQ(tree.size(), 4u);
    const std::vector<Listed> entries = Entries(tree);
    // The first two places are fixed: a folder's own files come before its subfolders. Only the
    // files within deeper may swap.
    EXPECT_EQ(entries[0], (Listed{EntryFile, "inner.json"}));
    EXPECT_EQ(entries[1], (Listed{EntryDirectory, "deeper/"}));
    std::vector<std::string> deeper = {entries[2].name, entries[3].name};
    std::sort(deeper.begin(), deeper.end());
    EXPECT_EQ(deeper, (std::vector<std::string>{"deeper/last.Json", "deeper/no.xml"}));

    DirectoryEntryList matchingFolders;
    // The slash at the end of the pattern can match only folder names. "data/" and "data/deeper/"
    // are still walked but fail the pattern.
    lister.ListRecursive(WidePath().c_str(), matchingFolders, u"*.json/", ListDirectories, true, false, 100, false);
    EXPECT_EQ(Entries(matchingFolders), (std::vector<Listed>{{EntryDirectory, "x.json/"}}));
}

TEST_F(DirectoryListingTest, EntryInformationIsReadOnlyWhenAsked) {
    MakeFile("sized.bin", std::string(1234, 'z'));
    // The expected times come from a separate stat call, made after the file has its final
    // content.
    struct stat info {};
    ASSERT_EQ(stat(PathOf("sized.bin").c_str(), &info), 0);

    DirectoryEntryList with;
    DirectoryLister::List(WidePath().c_str(), with, nullptr, ListFiles, 10, true);
    ASSERT_EQ(with.size(), 1u);
    EXPECT_EQ(with.front().mSize, 1234u);
    EXPECT_EQ(with.front().mModificationTime, static_cast<uint32_t>(info.st_mtime));
    // The creation time is taken from st_ctime, which on POSIX systems is the last change of the
    // file's status. A chmod or rename would move it.
    EXPECT_EQ(with.front().mCreationTime, static_cast<uint32_t>(info.st_ctime));

    DirectoryEntryList without;
    DirectoryLister::List(WidePath().c_str(), without, nullptr, ListFiles, 10, false);
    ASSERT_EQ(without.size(), 1u);
    // The file holds 1234 bytes, so a zero here shows that the size was not read, not that the
    // file is empty.
    EXPECT_EQ(without.front().mSize, 0u);
    EXPECT_EQ(without.front().mModificationTime, 0u);
}

TEST_F(DirectoryListingTest, LinksAreListedAsFilesAndNeverEntered) {
    MakeFile("tree/a/file.json");
    // This folder lies beside tree, so secret.json could reach the list only through the link made
    // below.
    MakeFile("outside/secret.json");
    ASSERT_EQ(symlink(mDir.c_str(), PathOf("tree/a/loop").c_str()), 0);  // back up the tree
    ASSERT_EQ(symlink(PathOf("outside").c_str(), PathOf("tree/elsewhere").c_str()), 0);

    DirectoryLister lister;
    DirectoryEntryList list;
    lister.ListRecursive(WidePath("tree").c_str(), list, nullptr, ListFiles | ListDirectories, true, false, 0x100000,
                         false);
    // Exact names matter here. Links carry no slash at the end, and nothing below "a/loop" or
    // "elsewhere" may appear; following the loop would lead to tree again and again.
    EXPECT_EQ(SortedNames(list), (std::vector<std::string>{"a/", "a/file.json", "a/loop", "elsewhere"}));
    // Finding no match here would pass silently, but the name check above has already shown that
    // "a/loop" is present.
    for (const DirectoryEntry& entry : list) {
        if (Narrow(entry.mName.View()) == "a/loop") {
            EXPECT_EQ(entry.mType, EntryFile);
        }
    }
}

TEST_F(DirectoryListingTest, NamesConvertToUtf16AndUnrepresentableNamesAreSkipped) {
    // The bytes C3 A9 are the UTF-8 form of U+00E9, which fits in one UTF-16 unit.
    MakeFile("caf\xC3\xA9.json");
    MakeFile("bad\xFF.json");            // not UTF-8
    MakeFile("emoji\xF0\x9F\x98\x80.json");  // beyond 16-bit text
    DirectoryEntryList list;
    // The count of 1 leaves out the two names that are skipped, although both end in a matching
    // suffix.
    EXPECT_EQ(DirectoryLister::List(WidePath().c_str(), list, u"*.JSON", ListFiles, 10, false), 1);
    ASSERT_EQ(list.size(), 1u);
    // Compared as UTF-16, because Narrow would turn the accented letter into '?'.
    EXPECT_EQ(list.front().mName.View(), u"caf\u00e9.json");
}

TEST_F(DirectoryListingTest, LongNamesGrowOnTheHeap) {
    const std::string longName(200, 'n');
    MakeFile("deep/" + longName);
    DirectoryLister lister;
    DirectoryEntryList list;
    lister.ListRecursive(WidePath().c_str(), list, nullptr, ListFiles, true, true, 10, false);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Narrow(list.front().mName.View()), PathOf("deep/" + longName));
    DirectoryEntryList copy = list;  // copies keep their own buffers
    // Destroying the originals first makes the next check depend on the copy's own text.
    list.clear();
    EXPECT_EQ(Narrow(copy.front().mName.View()), PathOf("deep/" + longName));
}

TEST_F(DirectoryListingTest, OverlongArgumentsAreRefused) {
    MakeFile("a.json");
    // Adds 1101 units to a valid folder path, so it is the length that gets refused.
    const std::u16string tooLong = WidePath() + u"/" + std::u16string(1100, u'x');
    DirectoryLister lister;
    DirectoryEntryList list;
    EXPECT_EQ(lister.ListRecursive(tooLong.c_str(), list, nullptr, ListFiles, true, true, 10, false), 0);
    // 1024 stars would match a.json if the filter were accepted, so a result of 0 can come only
    // from the refusal.
    const std::u16string longFilter(1024, u'*');
    EXPECT_EQ(lister.ListRecursive(WidePath().c_str(), list, longFilter.c_str(), ListFiles, true, true, 10, false), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(FindFirstEntry(tooLong.c_str(), nullptr, nullptr), nullptr);
}

TEST_F(DirectoryListingTest, SearchAllocatesItsOwnFindDataWhenGivenNone) {
    MakeFile("one.txt");
    MakeFile("two.txt");
    MakeFile("skip.bin");
    MakeDir("dir.txt");
    std::vector<std::string> names;
    // The null third argument makes the search supply the find data itself, and the flag checked
    // below records that.
    EntryFindData* findData = FindFirstEntry(WidePath().c_str(), u"*.TXT", nullptr);
    ASSERT_NE(findData, nullptr);
    EXPECT_TRUE(findData->mAllocatedBySearch);
    EXPECT_TRUE(findData->mReadInformation);
    // The loop variable ends as null, so the first pointer is kept apart for EndEntrySearch.
    for (EntryFindData* current = findData; current; current = FindNextEntry(current)) {
        names.push_back(Narrow(current->mName) + (current->mIsDirectory ? " dir" : ""));
    }
    EndEntrySearch(findData);
    std::sort(names.begin(), names.end());
    // The folder is reported as "dir.txt/", yet it matched "*.TXT": the search tests the name
    // before the slash is added. The recursive listing differs, since its folder patterns must
    // allow for the slash.
    EXPECT_EQ(names, (std::vector<std::string>{"dir.txt/ dir", "one.txt", "two.txt"}));
    // Null in gives null out, so the loop above also ends at once after a search that found
    // nothing.
    EXPECT_EQ(FindNextEntry(nullptr), nullptr);
}

} // namespace
