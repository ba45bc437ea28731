/*
 * Runs the pack tool on real files: folders are built into packages, packages are listed and
 * extracted, and the results are compared byte for byte. Each test works in a temporary directory
 * that the fixture makes before it and removes after it, so the tests share no files. The round
 * trip and the refused build start from a source folder, while the two tests on awkward names and
 * links write their package record by record through DatabasePackedFile, which lets them choose
 * every line of the name table.
 */
#include "data/io/IStream.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Manager.h"
#include "data/resources/PackTool.h"
#include "data/resources/Record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Zazi::ResourceMan;
namespace IO = Zazi::IO;
namespace fs = std::filesystem;

std::string ReadFileText(const fs::path& path) {
    // Binary mode keeps "\r\n" unchanged, which the byte-for-byte comparisons rely on. A file that
    // cannot be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) {
    // The stream flushes and closes when it goes out of scope, so the file is complete once the
    // function returns.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The map sorts by file name, so comparisons do not depend on the unspecified order of
// directory_iterator. Subfolders are not descended into.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        contents[entry.path().filename().string()] = ReadFileText(entry.path());
    }
    return contents;
}

class VududaPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the X characters in place,
        // so the pattern must be a writable buffer, and it holds the real path afterwards.
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/vududapack-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
    }
    void TearDown() override {
        // The overload with an error code does not throw for file system errors, so a failed
        // cleanup does not fail the test.
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }

    // A package written record by record, with a name table of the given lines.
    std::string PackageWithNames(const std::vector<std::pair<ResourceKey, std::string>>& records,
                                 const std::string& table) {
        const std::string path = (mDir / "crafted.db").string();
        DatabasePackedFile* database = DatabasePackedFile::Create();
        // This reference is given back by the Release before the return.
        database->AddRef();
        database->Init();
        // Widens each byte to one UTF-16 unit, which is correct for ASCII paths.
        const std::u16string location(path.begin(), path.end());
        database->SetLocation(location.c_str());
        EXPECT_TRUE(database->Open(IO::AccessReadWrite, IO::DefaultDisposition, false));
        // ASSERT_TRUE returns from the enclosing function, here the lambda, so it must return
        // void. A record that fails to open marks the test as failed, but the remaining records
        // are still written.
        auto put = [&](const ResourceKey& key, const std::string& bytes) {
            Record* record = nullptr;
            ASSERT_TRUE(database->OpenRecord(key, &record, IO::AccessReadWrite, IO::CreateAlways, kOpenDecode, nullptr));
            record->GetStream()->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
            EXPECT_TRUE(record->RecordClose());
            record->Release();
        };
        for (const auto& [key, bytes] : records) put(key, bytes);
        // The name table is stored as a record like the others, told apart only by its key.
        put(PackTool::kNameTableKey, table);
        EXPECT_TRUE(database->Close());
        database->Shutdown();
        database->Release();
        return path;
    }

    fs::path mDir;
};

TEST_F(VududaPackTest, BuildListExtractRoundTrip) {
    const fs::path source = mDir / "source";
    fs::create_directory(source);
    std::string table;
    // The 200 lines come to 3290 bytes: 14 fixed characters each, plus 490 digits. They are nearly
    // identical, so the check below that the stored size is smaller has something to compress.
    for (int i = 0; i < 200; ++i) table += "Text number " + std::to_string(i) + "\r\n";
    const std::map<std::string, std::string> files = {
        {"StringDefines_ENG_US.str", table},
        {"StringEnums.xml", "<Project><Enum><E name=\"STRID_A\" value=\"0\"/></Enum></Project>"},
        {"empty.txt", ""},
        {"0x00000010!0x00000020.0x00000030", "numbered"},
    };
    for (const auto& [name, text] : files) WriteText(source / name, text);
    // This folder is not in the expected map, so the test fails if the build packs it or the
    // extraction recreates it.
    fs::create_directory(source / "ignored-subfolder");

    PackTool::BuildOptions options;
    options.mDefaultGroup = 0x0ABCDEF3;
    options.mTypeNames.push_back({0x0ABCDEF1, kelvstl::string16(u"str")});
    options.mTypeNames.push_back({0x0ABCDEF2, kelvstl::string16(u"xml")});
    const std::string package = (mDir / "strings.db").string();
    kelvstl::string messages;
    ASSERT_TRUE(PackTool::BuildPackage(source.c_str(), package.c_str(), options, &messages)) << messages.c_str();
    EXPECT_TRUE(messages.empty());

    kelvstl::string listing;
    ASSERT_TRUE(PackTool::ListPackage(package.c_str(), &listing, &messages)) << messages.c_str();
    std::istringstream lines(listing.c_str());
    std::map<std::string, std::string> keyOf;
    for (std::string line; std::getline(lines, line);) {
        // The key is the text before the first tab and the name is the text after the last one.
        // Columns in between are ignored.
        keyOf[line.substr(line.rfind('\t') + 1)] = line.substr(0, line.find('\t'));
    }
    ASSERT_EQ(keyOf.size(), files.size()) << listing.c_str();
    // Keys print as group, instance, type. The group is mDefaultGroup and the type is the one
    // paired with "str" above.
    EXPECT_EQ(keyOf["StringDefines_ENG_US.str"], "0x0abcdef3!0xb711a26a.0x0abcdef1");
    // A file name that already spells out a key is taken literally, so the default group is not
    // applied to it.
    EXPECT_EQ(keyOf["0x00000010!0x00000020.0x00000030"], "0x00000010!0x00000020.0x00000030");

    // The language setting finds the table under the key it builds from the file name.
    {
        Manager manager;
        ResourceKey key;
        // Type and group are passed in, so the instance is what the manager derives from the name.
        // Opening the record with this key shows that the build derived the same one.
        ASSERT_TRUE(manager.ParseKey(&key, u"StringDefines_ENG_US.str", 0x0ABCDEF1, 0x0ABCDEF3));
        DatabasePackedFile* database = DatabasePackedFile::Create();
        database->AddRef();
        database->Init();
        const std::u16string location(package.begin(), package.end());
        database->SetLocation(location.c_str());
        ASSERT_TRUE(database->Open(IO::AccessRead, IO::DefaultDisposition, false));
        RecordInfo info;
        ASSERT_TRUE(database->OpenRecord(key, nullptr, IO::AccessRead, IO::DefaultDisposition, 0, &info));
        EXPECT_EQ(info.mMemorySize, table.size());
        EXPECT_LT(info.mDiskSize, table.size()) << "stored compressed";
        database->Shutdown();
        database->Release();
    }

    const fs::path out = mDir / "out";
    ASSERT_TRUE(PackTool::ExtractPackage(package.c_str(), out.c_str(), &messages)) << messages.c_str();
    // Comparing whole maps also catches extra files, such as the name table being written out as a
    // file of its own.
    EXPECT_EQ(FolderContents(out), files);
}

TEST_F(VududaPackTest, BuildRefusesNamesThatShareAKey) {
    const fs::path source = mDir / "source";
    fs::create_directory(source);
    // The two names differ only in case, and the build must still treat them as one key. Both
    // files can exist only on a case-sensitive file system.
    WriteText(source / "Sprite.png", "one");
    WriteText(source / "sprite.PNG", "two");
    const std::string package = (mDir / "out.db").string();
    WriteText(package, "previous package");
    kelvstl::string messages;
    EXPECT_FALSE(PackTool::BuildPackage(source.c_str(), package.c_str(), PackTool::BuildOptions(), &messages));
    EXPECT_NE(std::string(messages.c_str()).find("same key"), std::string::npos) << messages.c_str();
    EXPECT_EQ(ReadFileText(package), "previous package") << "a failed build leaves the old package";
    for (const auto& entry : fs::directory_iterator(mDir)) {
        // rfind with position 0 matches only at the start, so this is a prefix test: no working
        // file may stay beside the target after a failure.
        EXPECT_EQ(entry.path().filename().string().rfind(".vududa-pack-", 0), std::string::npos);
    }
}

TEST_F(VududaPackTest, ExtractionKeepsNamesFromThePackageInsideTheFolder) {
    std::vector<std::pair<ResourceKey, std::string>> records;
    std::string table;
    const char* names[] = {"../escape", "/tmp/absolute", "sub/dir", "back\\slash", "..", ".", "ok.txt", "ok.txt"};
    uint32_t instance = 1;
    for (const char* name : names) {
        const ResourceKey key{instance++, 0x1234, 0};
        records.emplace_back(key, std::string("content of ") + name);
        // The key is initialised as instance, type, group but printed as group, instance, type.
        // The first record gives "0x00000000!0x00000001.0x00001234" and a tab, 34 bytes with the
        // terminator, which fits the buffer.
        char line[40];
        std::snprintf(line, sizeof(line), "0x%08x!0x%08x.0x%08x\t", key.mGroup, key.mInstance, key.mType);
        table += std::string(line) + name + "\n";
    }
    table += "not a name line\n";
    const std::string package = PackageWithNames(records, table);

    const fs::path out = mDir / "deep" / "out";
    kelvstl::string messages;
    // Extraction reports failure when some names are refused, yet it still writes the records
    // whose names are usable, as the check for ok.txt shows.
    EXPECT_FALSE(PackTool::ExtractPackage(package.c_str(), out.c_str(), &messages));
    const std::string reported = messages.c_str();
    for (const char* name : {"../escape", "/tmp/absolute", "sub/dir", "back\\slash"}) {
        EXPECT_NE(reported.find(std::string("\"") + name + "\""), std::string::npos) << name;
    }
    EXPECT_NE(reported.find("taken by another record"), std::string::npos);
    const auto contents = FolderContents(out);
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents.at("ok.txt"), "content of ok.txt");
    // The output folder is one level down, so "../escape" would land in "deep", where this check
    // can see it.
    EXPECT_FALSE(fs::exists(mDir / "deep" / "escape"));
    EXPECT_FALSE(fs::exists(out / "sub"));
}

TEST_F(VududaPackTest, ExtractionReplacesLinksInsteadOfWritingThroughThem) {
    const ResourceKey key{1, 0x1234, 0};
    const std::string package = PackageWithNames({{key, "from the package"}}, "0x00000000!0x00000001.0x00001234\tlink.txt\n");
    const fs::path out = mDir / "out";
    fs::create_directory(out);
    const fs::path outside = mDir / "outside.txt";
    WriteText(outside, "must stay");
    // Opening out/link.txt for writing would follow the link and overwrite outside.txt. The
    // extraction must remove the link and put a regular file in its place.
    fs::create_symlink(outside, out / "link.txt");

    kelvstl::string messages;
    ASSERT_TRUE(PackTool::ExtractPackage(package.c_str(), out.c_str(), &messages)) << messages.c_str();
    EXPECT_EQ(ReadFileText(outside), "must stay");
    EXPECT_FALSE(fs::is_symlink(out / "link.txt"));
    EXPECT_EQ(ReadFileText(out / "link.txt"), "from the package");
}

TEST_F(VududaPackTest, ListAndExtractRefuseWhatIsNoPackage) {
    const std::string bogus = (mDir / "bogus.db").string();
    WriteText(bogus, std::string(300, 'x'));
    kelvstl::string listing;
    kelvstl::string messages;
    EXPECT_FALSE(PackTool::ListPackage(bogus.c_str(), &listing, &messages));
    EXPECT_TRUE(listing.empty());
    EXPECT_FALSE(PackTool::ExtractPackage(bogus.c_str(), (mDir / "x").c_str(), &messages));
    // The output folder must not even be created when the package cannot be opened.
    EXPECT_FALSE(fs::exists(mDir / "x"));
}

} // namespace
