/*
 * Exercises the engine's file layer against real folders on disk: name resolution, its caches,
 * confinement of names that come from data, whole-file reads, atomic writes, zip archives and
 * asset packs. Most tests put files into a package folder or a folder beside it, set the search
 * lists and compare the resolved path or the bytes read. The file utilities are a singleton whose
 * lists, caches and writable path are shared state, so the fixture fetches the instance before
 * each test and destroys it afterwards. State outside that singleton, namely the write fault hook
 * and the pack manager, is reset by the tests that touch it.
 */
#include "palo/runtime/Application.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/FileUtilsLinux.h"
#include "data/io/AtomicFile.h"
#include "platform/AssetPackWriter.h"
#include "platform/ZipManager.h"
#include "support/EngineFolders.h"
#include "support/KelvStrings.h"
#include "support/PropertyListBytes.h"
#include "support/TestFiles.h"
#include "support/ZipArchives.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using palo2d::FileUtils;
using palo2d::Value;
using palo2d::ValueMap;
using StringList = kelvstl::vector<kelvstl::string>;
using TestSupport::Std;

// Copies the engine's strings into standard ones, so that whole lists can be compared with an
// expected vector in one check.
std::vector<std::string> Plain(const StringList& list) { return std::vector<std::string>(list.begin(), list.end()); }

// A package folder (the packaged resources) and a folder outside it, with fresh file utilities.
class FileUtilsTest : public ::testing::Test {
protected:
    // The folders are a member and so are constructed before this runs, which means the instance
    // is first asked for when they are already set up.
    void SetUp() override {
        mFiles = FileUtils::getInstance();
        ASSERT_NE(mFiles, nullptr);
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    // Without a name this gives the folder itself with a trailing slash, the same form that search
    // paths take.
    std::string Package(const std::string& name = "") const { return mFolders.Package() + "/" + name; }
    std::string Outside(const std::string& name = "") const { return mFolders.Root() + "/outside/" + name; }
    static void Put(const std::string& path, const std::string& bytes = "x") { TestSupport::EngineFolders::Write(path, bytes); }

    TestSupport::EngineFolders mFolders;
    FileUtils* mFiles = nullptr;
};

TEST_F(FileUtilsTest, SearchPathAndResolutionListsAreNormalised) {
    EXPECT_EQ(Plain(mFiles->getSearchPaths()), std::vector<std::string>{""});
    EXPECT_EQ(Plain(mFiles->getSearchResolutionsOrder()), std::vector<std::string>{""});
    struct Row {
        StringList given;
        std::vector<std::string> paths;
    };
    // Each non-empty entry gains a trailing slash unless it has one. An empty entry stands for the
    // default root and is appended when the list has none, so {"/A"} becomes two entries. One that
    // is already there keeps its place, as in the last row.
    const Row paths[] = {
        {{"/A"}, {"/A/", ""}},
        {{""}, {""}},
        {{}, {""}},
        {{"rel", "", "/B/"}, {"rel/", "", "/B/"}},
    };
    for (const Row& row : paths) {
        mFiles->setSearchPaths(row.given);
        EXPECT_EQ(Plain(mFiles->getSearchPaths()), row.paths);
    }
    const Row resolutions[] = {
        {{"hd"}, {"hd/", ""}},
        {{"", "hd"}, {"", "hd/"}},
        {{}, {""}},
    };
    for (const Row& row : resolutions) {
        mFiles->setSearchResolutionsOrder(row.given);
        EXPECT_EQ(Plain(mFiles->getSearchResolutionsOrder()), row.paths);
    }
    // The last row left the list as {""}. The true argument puts the new folder in front, so "sd/"
    // comes before the empty entry.
    mFiles->addSearchResolutionsOrder("sd", true);
    EXPECT_EQ(Plain(mFiles->getSearchResolutionsOrder()), (std::vector<std::string>{"sd/", ""}));
}

TEST_F(FileUtilsTest, ResolutionTriesEverySearchPathWithEveryResolutionFolder) {
    const std::string r = Outside("R/");
    Put(Package("a/b.png"));
    Put(Outside("R/only-outside.png"));
    Put(Package("both.png"));
    Put(Outside("R/both.png"));
    Put(Outside("R/ui/hd/x.png"), "hd");
    Put(Outside("R/ui/x.png"), "plain");
    Put(Outside("R/ui/y.png"), "plain");
    // The empty path, which is the package, comes first. That is why both.png resolves to the
    // packaged copy although the outer folder has one too.
    mFiles->setSearchPaths({"", r.c_str()});
    mFiles->setSearchResolutionsOrder({"hd", ""});

    struct Row {
        const char* name;
        std::string expected;
    };
    // A resolution folder goes between the name's own folder and the file: ui/x.png is tried as
    // ui/hd/x.png first. There is no ui/hd/y.png, so ui/y.png is found through the empty
    // resolution entry. A relative name found nowhere gives an empty string, whereas an absolute
    // path comes back unchanged even if no such file exists, so a non-empty result does not prove
    // that the file is there.
    const Row rows[] = {
        {"a/b.png", Package("a/b.png")},
        {"only-outside.png", r + "only-outside.png"},
        {"both.png", Package("both.png")},
        {"ui/x.png", r + "ui/hd/x.png"},
        {"ui/y.png", r + "ui/y.png"},
        {"missing.png", ""},
        {"", ""},
        {"/no/such/file.png", "/no/such/file.png"},
    };
    for (const Row& row : rows) EXPECT_EQ(Std(mFiles->fullPathForFilename(row.name)), row.expected) << row.name;
    EXPECT_FALSE(mFiles->isFileExist("/no/such/file.png"));
    EXPECT_TRUE(mFiles->isFileExist("ui/x.png"));
    EXPECT_EQ(Std(mFiles->getStringFromFile("ui/x.png")), "hd");
}

TEST_F(FileUtilsTest, TheCacheSurvivesAddingAPathButNotSettingThem) {
    Put(Outside("low/name.png"), "low");
    Put(Outside("high/name.png"), "high");
    mFiles->setSearchPaths({Outside("low").c_str()});
    EXPECT_EQ(Std(mFiles->fullPathForFilename("name.png")), Outside("low/name.png"));
    // The new path goes in front of the old one, so an uncached lookup would now find the copy in
    // high. The old answer shows that the cached entry was used.
    mFiles->addSearchPath(Outside("high").c_str(), true);
    EXPECT_EQ(Std(mFiles->fullPathForFilename("name.png")), Outside("low/name.png")) << "found once, kept";
    // The list handed back is the one already in force. The changed answer therefore comes from
    // the cache being dropped, not from a new order.
    mFiles->setSearchPaths(mFiles->getSearchPaths());
    EXPECT_EQ(Std(mFiles->fullPathForFilename("name.png")), Outside("high/name.png")) << "setting the paths forgets";

    // A miss is not remembered: a file that arrives later is found.
    EXPECT_EQ(Std(mFiles->fullPathForFilename("late.png")), "");
    Put(Outside("low/late.png"));
    EXPECT_EQ(Std(mFiles->fullPathForFilename("late.png")), Outside("low/late.png"));
}

TEST_F(FileUtilsTest, WhileAMissMemoIsHeldAMissingNameStaysMissingUntilTheListsChange) {
    mFiles->setSearchPaths({Outside("low").c_str()});
    struct Row {
        const char* what;
        void (*forget)(FileUtils*);
    };
    // Each row is one operation that must drop remembered misses. None of them takes the low
    // folder out of the search paths, so the file stays findable after every row.
    const Row rows[] = {
        {"a search path added", [](FileUtils* files) { files->addSearchPath("/elsewhere"); }},
        {"the search paths set", [](FileUtils* files) { files->setSearchPaths(files->getSearchPaths()); }},
        {"a resolution folder added", [](FileUtils* files) { files->addSearchResolutionsOrder("hd"); }},
        {"the resolution folders set", [](FileUtils* files) { files->setSearchResolutionsOrder({}); }},
        {"the cache purged", [](FileUtils* files) { files->purgeCachedEntries(); }},
        {"a lookup table set", [](FileUtils* files) { files->setFilenameLookupDictionary(ValueMap()); }},
    };
    int number = 0;
    for (const Row& row : rows) {
        // Each row needs a name of its own, late-1.png onwards, because a name found in an earlier
        // row could be answered from the cache of hits.
        const std::string name = "late-" + std::to_string(++number) + ".png";
        const FileUtils::MissMemo memo;
        EXPECT_EQ(Std(mFiles->fullPathForFilename(name.c_str())), "") << row.what;
        Put(Outside("low/" + name));
        EXPECT_FALSE(mFiles->isFileExist(name.c_str())) << row.what << ": the miss is remembered while the memo is held";
        // The memo is still held here, so the hit that follows is due to the operation in the row
        // and not to the memo's end.
        row.forget(mFiles);
        EXPECT_EQ(Std(mFiles->fullPathForFilename(name.c_str())), Outside("low/" + name)) << row.what << " forgets the misses";
    }

    {
        const FileUtils::MissMemo outer;
        EXPECT_EQ(Std(mFiles->fullPathForFilename("later.png")), "");
        Put(Outside("low/later.png"));
        {
            // Ending the inner memo must not clear the misses while the outer one lives. The file
            // has been on disk since before the inner memo began, so a premature clear would show
            // as a hit after this block.
            const FileUtils::MissMemo inner;
            EXPECT_EQ(Std(mFiles->fullPathForFilename("later.png")), "") << "memos nest";
        }
        EXPECT_EQ(Std(mFiles->fullPathForFilename("later.png")), "") << "the outer memo is still held";
    }
    {
        // Holding a memo again does not bring the old misses back. This one starts empty, so the
        // lookup goes to the disk.
        const FileUtils::MissMemo next;
        EXPECT_EQ(Std(mFiles->fullPathForFilename("later.png")), Outside("low/later.png"))
            << "the last holder gone, its misses are forgotten";
    }
    EXPECT_EQ(Std(mFiles->fullPathForFilename("latest.png")), "");
    Put(Outside("low/latest.png"));
    EXPECT_EQ(Std(mFiles->fullPathForFilename("latest.png")), Outside("low/latest.png")) << "no memo held: nothing is remembered";
}

TEST_F(FileUtilsTest, LookupTables) {
    Put(Outside("R/new.png"));
    Put(Outside("R/secret.png"));
    mFiles->setSearchPaths({Outside("R").c_str()});
    using TestSupport::PlistItem;
    // Builds a property list with a version under metadata and the name table under filenames. The
    // tests vary only those two parts.
    auto table = [](int64_t version, std::vector<TestSupport::PlistEntry> names) {
        return TestSupport::XmlPlist(PlistItem::Dict({
            {"metadata", PlistItem::Dict({{"version", PlistItem::Integer(version)}})},
            {"filenames", PlistItem::Dict(std::move(names))},
        }));
    };
    Put(Outside("R/v2.plist"), table(2, {{"old.png", PlistItem::String("new.png")}}));
    mFiles->loadFilenameLookupDictionaryFromFile("v2.plist");
    EXPECT_EQ(Std(mFiles->fullPathForFilename("old.png")), "") << "version 2 is not read";

    // The entry absolute.png points at a file that exists, so its empty result comes from refusing
    // the replacement and not from a missing file.
    Put(Outside("R/v1.plist"), table(1, {{"old.png", PlistItem::String("new.png")},
                                        {"escape.png", PlistItem::String("../outside/secret.png")},
                                        {"absolute.png", PlistItem::String(Outside("R/secret.png"))}}));
    mFiles->loadFilenameLookupDictionaryFromFile("v1.plist");
    EXPECT_EQ(Std(mFiles->fullPathForFilename("old.png")), Outside("R/new.png"));
    EXPECT_EQ(Std(mFiles->fullPathForFilename("escape.png")), "") << "a replacement from data stays inside";
    EXPECT_EQ(Std(mFiles->fullPathForFilename("absolute.png")), "");

    // Code may still map what it likes; the cache is purged when it does.
    ValueMap fromCode;
    fromCode["old.png"] = Value("secret.png");
    // old.png was resolved to new.png a few lines up. Without the purge that cached answer would
    // come back in place of secret.png.
    mFiles->setFilenameLookupDictionary(fromCode);
    EXPECT_EQ(Std(mFiles->fullPathForFilename("old.png")), Outside("R/secret.png"));
    // The name goes through the lookup table and is then joined to the folder part of the second
    // argument: old.png becomes secret.png, and maps/level1.tmx supplies maps/. No file is needed
    // at the result. A second argument without a folder adds nothing, so b.png stays as it is.
    EXPECT_EQ(Std(mFiles->fullPathFromRelativeFile("old.png", "maps/level1.tmx")), "maps/secret.png");
    EXPECT_EQ(Std(mFiles->fullPathFromRelativeFile("b.png", "level1.tmx")), "b.png");
}

TEST_F(FileUtilsTest, NamesFromDataStayInside) {
    Put(Outside("secret.txt"), "secret");
    Put(Package("ui/ok.txt"), "ok");
    struct Row {
        const char* name;
        bool confined;
    };
    // The check goes by path segment: a..b is an ordinary name, while a segment that is exactly
    // two dots is refused even at the end, as in ui/.. here. Backslashes count as separators, and
    // an empty name is refused as well.
    const Row rows[] = {
        {"ui/ok.txt", true},          {"a..b/c", true},         {"..", false},
        {"../outside/secret.txt", false}, {"ui/../../outside/secret.txt", false}, {"ui\\..\\x", false},
        {"/etc/passwd", false},       {"\\abs", false},         {"", false},
        {"ui/..", false},
    };
    for (const Row& row : rows) EXPECT_EQ(FileUtils::isConfinedName(row.name), row.confined) << row.name;
    // The length is passed so that the bytes after the embedded null reach the check. Built from
    // the bare literal, the string would end at the null and hold just "a".
    EXPECT_FALSE(FileUtils::isConfinedName(kelvstl::string("a\0/..", 5)));

    EXPECT_EQ(Std(mFiles->fullPathForDataFilename("ui/ok.txt")), Package("ui/ok.txt"));
    // The unconfined resolution reaches outside the package through "..": the data form does not.
    EXPECT_EQ(Std(mFiles->fullPathForFilename("../outside/secret.txt")), Package("../outside/secret.txt"));
    EXPECT_EQ(Std(mFiles->fullPathForDataFilename("../outside/secret.txt")), "");
    // The absolute path names a file that was written above, so the empty result is a refusal.
    EXPECT_EQ(Std(mFiles->fullPathForDataFilename(Outside("secret.txt").c_str())), "");

    // The writable path is given with its trailing slash. A confined name is appended to it
    // whether or not the file exists yet, and other names give an empty string.
    mFiles->setWritablePath((mFolders.Documents() + "/").c_str());
    EXPECT_EQ(Std(mFiles->getWritableFilePath("dl/file.bin")), mFolders.Documents() + "/dl/file.bin");
    EXPECT_EQ(Std(mFiles->getWritableFilePath("../escape.bin")), "");
    EXPECT_EQ(Std(mFiles->getWritableFilePath("/tmp/escape.bin")), "");
}

TEST_F(FileUtilsTest, WholeFileReads) {
    Put(Package("empty.txt"), "");
    Put(Package("text.txt"), std::string("a\0b", 3));
    std::filesystem::create_directories(Package("folder"));

    palo2d::Data data;
    palo2d::ResizableBufferAdapter<palo2d::Data> buffer(&data);
    EXPECT_EQ(mFiles->getContents("empty.txt", &buffer), FileUtils::Status::OK);
    // An empty file is a successful read that leaves the data null, so callers must use the status
    // to tell it from a missing file.
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(Std(mFiles->getStringFromFile("empty.txt")), "");
    EXPECT_EQ(Std(mFiles->getStringFromFile("text.txt")), std::string("a\0b", 3));

    kelvstl::string untouched = "kept";
    palo2d::ResizableBufferAdapter<kelvstl::string> text(&untouched);
    EXPECT_EQ(mFiles->getContents("", &text), FileUtils::Status::NotExists);
    EXPECT_EQ(mFiles->getContents("missing.txt", &text), FileUtils::Status::NotExists);
    // Checked before the folder read, because only a NotExists result is expected to leave the
    // caller's buffer as it was.
    EXPECT_EQ(untouched, "kept");
    EXPECT_EQ(mFiles->getContents("folder", &text), FileUtils::Status::ReadFailed) << "a folder reads nothing";

    // The odd starting value shows that a failed read sets the size to 0 and does not leave it
    // alone.
    ssize_t size = 99;
    EXPECT_EQ(mFiles->getFileData("missing.txt", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
    unsigned char* bytes = mFiles->getFileData("text.txt", "rb", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(bytes[2], 'b');
    // The buffer belongs to the caller and is released with free, not delete.
    std::free(bytes);
}

TEST_F(FileUtilsTest, PathHelpers) {
    // The extension keeps its dot and is lower-cased. It runs from the last dot of the whole
    // string, with no regard for slashes, so a dot in a folder name yields ".b/c".
    EXPECT_EQ(Std(mFiles->getFileExtension("Dir/Image.PNG")), ".png");
    EXPECT_EQ(Std(mFiles->getFileExtension("noext")), "");
    EXPECT_EQ(Std(mFiles->getFileExtension("a.b/c")), ".b/c");

    struct Replace {
        const char* text;
        const char* pattern;
        const char* replacement;
        bool found;
        const char* result;
    };
    // Only the last match is replaced: in a.plist.plist the first .plist stays. An empty pattern
    // matches at the end, so the replacement is appended. When nothing matches, the text is
    // unchanged and the result is false.
    const Replace replaces[] = {
        {"a.plist.plist", ".plist", "0.plist", true, "a.plist0.plist"},
        {"sheet.plist", "x", "y", false, "sheet.plist"},
        {"ab", "abc", "y", false, "ab"},
        {"sheet", "", "1", true, "sheet1"},
    };
    for (const Replace& row : replaces) {
        kelvstl::string text = row.text;
        EXPECT_EQ(FileUtils::replaceFromLastMatch(text, row.pattern, row.replacement), row.found) << row.text;
        EXPECT_EQ(text, row.result);
    }

    const std::string deep = Outside("x/y");
    EXPECT_TRUE(mFiles->createDirectory(deep.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    // Creating a folder that already exists counts as success.
    EXPECT_TRUE(mFiles->createDirectory(deep.c_str()));
    Put(Outside("x/y/z/file.txt"), "12345");
    EXPECT_EQ(mFiles->getFileSize(Outside("x/y/z/file.txt").c_str()), 5);
    // The two failures differ. A relative name that does not resolve has size 0, while an absolute
    // path passes resolution unchecked and then fails at the file itself, which gives -1.
    EXPECT_EQ(mFiles->getFileSize("not-resolving.txt"), 0);
    EXPECT_EQ(mFiles->getFileSize(Outside("nothing-here.txt").c_str()), -1);
    EXPECT_TRUE(mFiles->isDirectoryExist(Outside("x").c_str()));
    EXPECT_TRUE(mFiles->renameFile(Outside("x/y/z/").c_str(), "file.txt", "moved.txt"));
    EXPECT_TRUE(std::filesystem::exists(Outside("x/y/z/moved.txt")));
    EXPECT_TRUE(mFiles->removeFile(Outside("x/y/z/moved.txt").c_str()));
    EXPECT_FALSE(mFiles->removeFile(Outside("x/y/z/moved.txt").c_str()));
    // The link points from inside the tree about to be deleted to the package folder. A recursive
    // delete that followed it would wipe the package.
    std::filesystem::create_symlink(mFolders.Package(), Outside("x/y/link"));
    EXPECT_TRUE(mFiles->removeDirectory(Outside("x").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Outside("x")));
    EXPECT_TRUE(std::filesystem::exists(Package())) << "a link inside is removed, not followed";

    Put(Package("sub/dir/file"));
    // With the package as the search path, a relative folder name is resolved like a file name.
    mFiles->setSearchPaths({""});
    EXPECT_TRUE(mFiles->isDirectoryExist("sub/dir")) << "a packaged folder";
    EXPECT_FALSE(mFiles->isDirectoryExist("sub/none"));
}

TEST_F(FileUtilsTest, WritableFolder) {
    const std::string folder = mFiles->getWritablePath().c_str();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder, mFolders.Documents() + "/");
    // The path ends in exactly one slash, so a file name can be appended directly.
    EXPECT_NE(folder.substr(folder.size() - 2), "//");
    mFiles->setWritablePath("/elsewhere/");
    EXPECT_EQ(Std(mFiles->getWritablePath()), "/elsewhere/");
}

// Called at each step of an atomic write. A non-zero return makes that step fail with the given
// error number, here disk full, and 0 lets the step go ahead.
int FailTheWrite(Zazi::IO::AtomicFileStep step, void*) { return step == Zazi::IO::AtomicFileStep::Write ? ENOSPC : 0; }

TEST_F(FileUtilsTest, WritesReplaceTheFileWholeAndReportAFullDisk) {
    const std::string path = Outside("settings.plist");
    Put(path, "old contents");
    ValueMap settings;
    settings["volume"] = Value(0.5f);
    settings["name"] = Value("player <one> & co");
    settings["on"] = Value(true);

    Zazi::IO::SetAtomicFileFault(&FailTheWrite, nullptr);
    // Writing a value map in full is reached through the Linux class here. The cast relies on
    // getInstance() having made that class on this platform.
    auto* platformFiles = static_cast<palo2d::FileUtilsLinux*>(mFiles);
    const bool mapWritten = platformFiles->writeValueMapToFile(settings, path.c_str());
    const bool stringWritten = mFiles->writeStringToFile("new", path.c_str());
    palo2d::Data data;
    data.copy(reinterpret_cast<const unsigned char*>("abc"), 3);
    const bool dataWritten = mFiles->writeDataToFile(data, path.c_str());
    // The hook lives outside the fixture and TearDown does not reset it, so it has to be cleared
    // here or later writes would fail too. The three results are kept in variables and checked
    // once it is gone.
    Zazi::IO::SetAtomicFileFault(nullptr, nullptr);
    EXPECT_FALSE(mapWritten);
    EXPECT_FALSE(stringWritten);
    EXPECT_FALSE(dataWritten);
    EXPECT_EQ(TestSupport::ReadFile(path), "old contents");
    // Counts the entries of the folder. One is settings.plist itself, so a leftover temporary file
    // would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Outside()), std::filesystem::directory_iterator()), 1)
        << "no temporary file is left behind";

    EXPECT_TRUE(mFiles->writeDataToFile(data, path.c_str()));
    EXPECT_EQ(TestSupport::ReadFile(path), "abc");
    EXPECT_TRUE(platformFiles->writeValueMapToFile(settings, path.c_str()));
    const ValueMap back = mFiles->getValueMapFromFile(path.c_str());
    ASSERT_EQ(back.size(), 3u);
    // The angle brackets and the ampersand are special in XML, so this also checks that they are
    // escaped on writing and restored on reading.
    EXPECT_EQ(back.at("name").asString(), "player <one> & co");
    EXPECT_EQ(back.at("on").getType(), Value::Type::INTEGER) << "booleans come back as integers";
    // Exact comparison works because 0.5 has an exact binary form and survives the trip through
    // text.
    EXPECT_EQ(back.at("volume").asFloat(), 0.5f);
    // Unlike writeValueMapToFile, this call reports failure for a map and creates no file.
    EXPECT_FALSE(mFiles->writeToFile(settings, Outside("never.plist").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Outside("never.plist")));
}

TEST_F(FileUtilsTest, ZipEntries) {
    const std::string archive = Outside("pack.zip");
    std::filesystem::create_directories(Outside());
    const std::string big = TestSupport::Compressible(300000);
    ASSERT_TRUE(TestSupport::WriteZipArchive(archive, {{"Data/Big.txt", big}, {"small.bin", "xyz"}}));
    ssize_t size = 0;
    unsigned char* bytes = mFiles->getFileDataFromZip(archive.c_str(), "Data/Big.txt", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(size)), big);
    std::free(bytes);
    size = 7;
    // The size is 7 beforehand, so the 0 checked next must have been written by the failed call.
    EXPECT_EQ(mFiles->getFileDataFromZip(archive.c_str(), "data/big.txt", &size), nullptr) << "letter case counts";
    EXPECT_EQ(size, 0);
    EXPECT_EQ(mFiles->getFileDataFromZip("", "small.bin", &size), nullptr);
    EXPECT_EQ(mFiles->getFileDataFromZip(Outside("none.zip").c_str(), "small.bin", &size), nullptr);

    // A stored entry whose headers announce more bytes than it holds: the read comes up short.
    const std::string stored = Outside("stored.zip");
    // The final false stores the entry uncompressed, so its ten bytes appear in the archive as
    // they are.
    ASSERT_TRUE(TestSupport::WriteZipArchive(stored, {{"entry", "0123456789"}}, false));
    std::string zip = TestSupport::ReadFile(stored);
    // Overwrites the low byte of a little-endian size field. The entry is 10 bytes long and the
    // higher bytes are 0, so the announced size becomes 20. The ASSERT inside leaves only this
    // lambda, not the test.
    auto patchSize = [&zip](const char* signature, size_t sizeOffset) {
        const size_t at = zip.find(std::string(signature, 4));
        ASSERT_NE(at, std::string::npos);
        zip[at + sizeOffset] = 20;
    };
    // The uncompressed size is held twice, at offset 22 of the local header and at offset 24 of
    // the central directory record. Both are changed so that they still agree with each other.
    patchSize("PK\x03\x04", 22);
    patchSize("PK\x01\x02", 24);
    TestSupport::EngineFolders::Write(stored, zip);
    size = 7;
    EXPECT_EQ(mFiles->getFileDataFromZip(stored.c_str(), "entry", &size), nullptr);
    EXPECT_EQ(size, 0);

    // One changed byte fails the entry's checksum.
    ASSERT_TRUE(TestSupport::WriteZipArchive(stored, {{"entry", "0123456789"}}, false));
    zip = TestSupport::ReadFile(stored);
    // Turns the digit 3 into X inside the stored data. The sizes still fit, so only the checksum
    // recorded in the headers can reveal the change.
    zip[zip.find("0123456789") + 3] = 'X';
    TestSupport::EngineFolders::Write(stored, zip);
    EXPECT_EQ(mFiles->getFileDataFromZip(stored.c_str(), "entry", &size), nullptr);
}

TEST_F(FileUtilsTest, AssetPacksAreReadByExactName) {
    const std::string pack = Outside("assets.Zip");
    std::filesystem::create_directories(Outside());
    ASSERT_TRUE(Zazi::RivoriApp::WriteAssetPack(pack.c_str(), {{"ui/packed.png", {1, 2, 3}}}));
    // The archive functions of FileUtils are static and find their entries in the packs opened on
    // this manager, so the pack must be open before they are asked.
    Zazi::RivoriApp::ZipManager::GetInstance()->OpenPack(pack.c_str());
    EXPECT_TRUE(FileUtils::isFileInArchive("ui/packed.png"));
    EXPECT_FALSE(FileUtils::isFileInArchive("UI/packed.png"));
    palo2d::Data first = FileUtils::getDataFromArchive("ui/packed.png");
    palo2d::Data second = FileUtils::getDataFromArchive("ui/packed.png");
    ASSERT_EQ(first.getSize(), 3);
    // Each call hands out a buffer of its own, so releasing or changing one result does not affect
    // the other.
    EXPECT_NE(first.getBytes(), second.getBytes()) << "two independent copies";
    EXPECT_EQ(second.getBytes()[2], 3);
    EXPECT_TRUE(FileUtils::getDataFromArchive("missing.png").isNull());
    // The fixture's TearDown only destroys the file utilities. The pack manager is a separate
    // singleton, so this test closes its pack and destroys the manager itself.
    Zazi::RivoriApp::ZipManager::GetInstance()->ClosePack(pack.c_str());
    Zazi::RivoriApp::ZipManager::DestroyInstance();
}

// Supplies the launch and background hooks with empty bodies, so that an application can be
// constructed without starting anything.
class TestApplication : public palo2d::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST_F(FileUtilsTest, TheApplicationsResourceRootGoesFirst) {
    EXPECT_EQ(palo2d::Application::getInstance(), nullptr);
    {
        // The inner scope matters: constructing the application makes it the current instance, and
        // its destruction sets that back to null, as checked after the block.
        TestApplication app;
        EXPECT_EQ(palo2d::Application::getInstance(), &app);
        // Backslashes are turned into slashes and a trailing slash is added, so the stored root
        // has the same form as a search path.
        app.setResourceRootPath("C:\\game\\scenes");
        EXPECT_EQ(app.getResourceRootPath(), "C:/game/scenes/");
        app.setResourceRootPath("/second/");
        EXPECT_EQ(app.getResourceRootPath(), "/second/");
        // Each new root is put at the front and the earlier one is kept behind it. Setting a root
        // therefore adds to the search paths and does not replace the previous root.
        EXPECT_EQ(Plain(mFiles->getSearchPaths()), (std::vector<std::string>{"/second/", "C:/game/scenes/", ""}));
        EXPECT_TRUE(app.openURL("VududaDezorApp://store"));
        EXPECT_STREQ(app.getCurrentLanguageCode(), "en");
    }
    EXPECT_EQ(palo2d::Application::getInstance(), nullptr);
}

} // namespace
