#include "data/io/FileHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace Zazi::RivoriApp::FileHelpers;

std::u16string Wide(const fs::path& path) {
    const std::string text = path.string();
    return std::u16string(text.begin(), text.end());
}

class FileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "filehelpers-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }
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
    EXPECT_FALSE(FileExists(Wide(mRoot).c_str()));
    EXPECT_FALSE(FileExists(u""));
    EXPECT_FALSE(FileExists(nullptr));
}

TEST_F(FileHelpersTest, CopyCreatesTheFolderAndReplacesTheTarget) {
    const std::string bytes("line\r\n\0binary", 14);
    Write(mRoot / "source.ini", bytes);
    const fs::path target = mRoot / "new" / "deeper" / "target.ini";
    EXPECT_TRUE(CopyFileOver(Wide(target).c_str(), Wide(mRoot / "source.ini").c_str()));
    EXPECT_EQ(Read(target), bytes);

    Write(mRoot / "source.ini", "second");
    EXPECT_TRUE(CopyFileOver(Wide(target).c_str(), Wide(mRoot / "source.ini").c_str()));
    EXPECT_EQ(Read(target), "second");
}

TEST_F(FileHelpersTest, MissingSourceLeavesTheTargetAlone) {
    const fs::path target = mRoot / "folder" / "target.ini";
    EXPECT_FALSE(CopyFileOver(Wide(target).c_str(), Wide(mRoot / "missing.ini").c_str()));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(mRoot / "folder"));

    Write(mRoot / "kept.ini", "kept");
    EXPECT_FALSE(CopyFileOver(Wide(mRoot / "kept.ini").c_str(), Wide(mRoot / "missing.ini").c_str()));
    EXPECT_EQ(Read(mRoot / "kept.ini"), "kept");
    EXPECT_FALSE(CopyFileOver(nullptr, Wide(mRoot / "kept.ini").c_str()));
}

} // namespace
