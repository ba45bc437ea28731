/*
 * Runs the file helpers against real files in a temporary folder, and the path and digest helpers
 * against fixed tables. The fixture makes a fresh folder before a file test and removes it
 * afterwards, so those tests share no files. Inputs are written and results read back with the
 * standard library in binary mode, so the helpers are not checked against themselves. The last two
 * tests touch no files and run without the fixture.
 */
#include "data/io/FileHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace Zazi::RivoriApp::FileHelpers;

// Widens byte by byte without decoding, so the result names the same file just as long as the path
// is plain ASCII. The folder and file names used here keep to that.
std::u16string Wide(const fs::path& path) {
    const std::string text = path.string();
    return std::u16string(text.begin(), text.end());
}

class FileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "filehelpers-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer, and the pattern holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a helper opens it.
    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path mRoot;
};

TEST_F(FileHelpersTest, ExistsOnlyForAFileThatOpens) {
    Write(mRoot / "a.txt", "x");
    EXPECT_TRUE(FileExists(Wide(mRoot / "a.txt").c_str()));
    EXPECT_FALSE(FileExists(Wide(mRoot / "missing.txt").c_str()));
    // A folder exists on disk but does not count as a file.
    EXPECT_FALSE(FileExists(Wide(mRoot).c_str()));
    EXPECT_FALSE(FileExists(u""));
    EXPECT_FALSE(FileExists(nullptr));
}

TEST_F(FileHelpersTest, CopyCreatesTheFolderAndReplacesTheTarget) {
    // The explicit length keeps the bytes after the embedded zero: 4 letters, CR, LF, zero and 6
    // letters make 13, and the 14th is the literal's own terminator. A copy that stopped at a zero
    // or translated line ends would differ.
    const std::string bytes("line\r\n\0binary", 14);
    Write(mRoot / "source.ini", bytes);
    const fs::path target = mRoot / "new" / "deeper" / "target.ini";
    EXPECT_TRUE(CopyFileOver(Wide(target).c_str(), Wide(mRoot / "source.ini").c_str()));
    EXPECT_EQ(Read(target), bytes);

    // The second text is shorter than the first, so leftovers of the old content would show.
    Write(mRoot / "source.ini", "second");
    EXPECT_TRUE(CopyFileOver(Wide(target).c_str(), Wide(mRoot / "source.ini").c_str()));
    EXPECT_EQ(Read(target), "second");
}

TEST_F(FileHelpersTest, MissingSourceLeavesTheTargetAlone) {
    const fs::path target = mRoot / "folder" / "target.ini";
    EXPECT_FALSE(CopyFileOver(Wide(target).c_str(), Wide(mRoot / "missing.ini").c_str()));
    EXPECT_FALSE(fs::exists(target));
    // The absent folder shows that a missing source is noticed before anything is created for the
    // target.
    EXPECT_FALSE(fs::exists(mRoot / "folder"));

    Write(mRoot / "kept.ini", "kept");
    EXPECT_FALSE(CopyFileOver(Wide(mRoot / "kept.ini").c_str(), Wide(mRoot / "missing.ini").c_str()));
    EXPECT_EQ(Read(mRoot / "kept.ini"), "kept");
    EXPECT_FALSE(CopyFileOver(nullptr, Wide(mRoot / "kept.ini").c_str()));
}

TEST_F(FileHelpersTest, WriteReplacesTheFileAndMakesItsFolder) {
    const fs::path target = mRoot / "made" / "image.png";
    EXPECT_TRUE(WriteFile(Wide(target).c_str(), "first", 5));
    EXPECT_EQ(Read(target), "first");
    EXPECT_TRUE(WriteFile(Wide(target).c_str(), "2", 1));
    EXPECT_EQ(Read(target), "2");
    // Null data is accepted with size 0 and still truncates the file to nothing.
    EXPECT_TRUE(WriteFile(Wide(target).c_str(), nullptr, 0));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_FALSE(WriteFile(u"", "x", 1));
}

// Without a separator the whole text comes back, and a leading slash alone gives an empty
// directory. In "a/b\c" the forward slash decides although the backslash comes later, so the
// result is "a" and not "a/b".
TEST(FileHelpersDirectory, TakesTheTextBeforeTheLastSeparator) {
    const struct {
        const char16_t* mPath;
        const char16_t* mDirectory;
    } cases[] = {
        {u"a/b/c.png", u"a/b"}, {u"c.png", u"c.png"}, {u"/c.png", u""},
        {u"dir\\file", u"dir"}, {u"a/b\\c", u"a"}, {u"", u""},
    };
    for (const auto& c : cases) {
        const kelvstl::string16 directory = GetDirectoryOfPath(c.mPath);
        EXPECT_EQ(std::u16string(directory.c_str()), std::u16string(c.mDirectory));
    }
}

TEST(FileHelpersDigest, IsTheKeyedHashInUpperCaseHexAndAppends) {
    // Published HMAC-SHA-256 vectors: a short key, and a key longer than a block.
    const struct {
        std::string mKey;
        std::string mData;
        const char* mHex;
    } cases[] = {
        {"Jefe", "what do ya want for nothing?", "5BDCC146BF60754E6A042426089575C75A003F089D2739839DEC58B964EC3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60E431591EE0B67F0D8A26AACBF5B77F8E0BC6213728C5140546040F0EE37F54"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop because the digest is appended: a string kept across cases
        // would hold both results.
        kelvstl::string out;
        ComputeKeyedDigestHex(c.mData.data(), c.mData.size(), c.mKey.data(), c.mKey.size(), out);
        EXPECT_STREQ(out.c_str(), c.mHex);
    }
    kelvstl::string twice;
    // Null data of length 0 is a valid message. A digest has 32 bytes, hence 64 digits, and the
    // second call brings the string to 128. Equal halves show that nothing carries over from one
    // call to the next.
    ComputeKeyedDigestHex(nullptr, 0, "k", 1, twice);
    ASSERT_EQ(twice.size(), 64u);
    ComputeKeyedDigestHex(nullptr, 0, "k", 1, twice);
    ASSERT_EQ(twice.size(), 128u);
    EXPECT_EQ(std::string(twice.c_str(), 64), std::string(twice.c_str() + 64, 64));
    for (char digit : std::string(twice.c_str())) EXPECT_TRUE(isdigit(digit) || (digit >= 'A' && digit <= 'F'));
}

} // namespace
