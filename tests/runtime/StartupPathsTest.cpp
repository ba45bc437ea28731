/*
 * Checks how environment variables become the process's startup paths in 16-bit text, and how such
 * text is turned back into UTF-8. Paths are records filled by InitStartupPaths, so each test sets
 * its variables, calls it again and only then reads the getters. The fixture clears four variables
 * beforehand and restores them afterwards.
 */
#include "runtime/ConvertToUtf8.h"
#include "runtime/StartupPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace Zazi::StdC;

// Widens byte by byte, which is right for ASCII only; a multi-byte UTF-8 character would become
// several wrong units.
std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Each test sets the environment it needs; the records are read again afterwards so that
// the rest of the process sees the real ones.
class StartupPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (Saved& saved : mSaved) {
            const char* value = getenv(saved.mName);
            saved.mWasSet = value != nullptr;
            // The text is copied before unsetenv, because the pointer from getenv need not stay
            // valid after the environment changes.
            if (value != nullptr) saved.mValue = value;
            unsetenv(saved.mName);
        }
    }
    void TearDown() override {
        for (const Saved& saved : mSaved) {
            // mWasSet tells a variable that was set to empty text from one that was absent, so
            // each returns to its own state.
            if (saved.mWasSet) setenv(saved.mName, saved.mValue.c_str(), 1);
            else unsetenv(saved.mName);
        }
        InitStartupPaths();
    }

private:
    struct Saved {
        const char* mName;
        bool mWasSet = false;
        std::string mValue;
    };
    Saved mSaved[4] = {{"TMPDIR", false, {}}, {"VUDUDA_HOME", false, {}}, {"XDG_DATA_HOME", false, {}}, {"HOME", false, {}}};
};

TEST_F(StartupPathsTest, TemporaryDirectoryComesFromTheEnvironment) {
    InitStartupPaths();
    EXPECT_EQ(std::u16string(GetStartupTemporaryDirectory()), u"/tmp");
    // An empty value counts as unset and falls back to /tmp.
    setenv("TMPDIR", "", 1);
    InitStartupPaths();
    EXPECT_EQ(std::u16string(GetStartupTemporaryDirectory()), u"/tmp");
    setenv("TMPDIR", "/var/tmp/caf\xC3\xA9", 1);
    InitStartupPaths();
    EXPECT_EQ(std::u16string(GetStartupTemporaryDirectory()), u"/var/tmp/caf\u00e9");
    EXPECT_EQ(std::u16string(GetStartupBundleName()), u"vududa");
}

TEST_F(StartupPathsTest, LongPathsAreCutTo1023Characters) {
    const std::string ascii = "/" + std::string(1500, 'a');
    setenv("TMPDIR", ascii.c_str(), 1);
    InitStartupPaths();
    // The slash counts too: 1 + 1022 letters make 1023.
    EXPECT_EQ(std::u16string(GetStartupTemporaryDirectory()), Widen(ascii.substr(0, 1023)));

    std::string accented;
    // This is 3000 bytes but 1500 characters. The limit applies to characters after conversion, so
    // 1023 remain, not half as many.
    for (int i = 0; i < 1500; ++i) accented += "\xC3\xA9";
    setenv("TMPDIR", accented.c_str(), 1);
    InitStartupPaths();
    EXPECT_EQ(std::u16string(GetStartupTemporaryDirectory()), std::u16string(1023, u'\u00e9'));

    // Longer than the composing room: still 1023 whole characters.
    std::string wide;
    for (int i = 0; i < 2000; ++i) wide += "\xE2\x82\xAC";
    setenv("TMPDIR", wide.c_str(), 1);
    InitStartupPaths();
    EXPECT_EQ(std::u16string(GetStartupTemporaryDirectory()), std::u16string(1023, u'\u20ac'));
}

TEST_F(StartupPathsTest, InvalidTextLeavesTheRecordEmpty) {
    // The byte 0xFF never occurs in UTF-8. The whole record becomes empty; the valid part before
    // it is not kept.
    setenv("TMPDIR", "/tmp/\xFF", 1);
    InitStartupPaths();
    EXPECT_EQ(std::u16string(GetStartupTemporaryDirectory()), u"");
}

// Each variable set here outranks the earlier ones, which stay set. HOME gets /.local/share/vududa
// appended, XDG_DATA_HOME gets /vududa, and VUDUDA_HOME is used as it stands.
TEST_F(StartupPathsTest, HomeIsTheDataRoot) {
    setenv("HOME", "/home/player", 1);
    InitStartupPaths();
    EXPECT_EQ(std::u16string(GetStartupHomeDirectory()), u"/home/player/.local/share/vududa");
    setenv("XDG_DATA_HOME", "/data", 1);
    InitStartupPaths();
    EXPECT_EQ(std::u16string(GetStartupHomeDirectory()), u"/data/vududa");
    setenv("VUDUDA_HOME", "/scratch/run1", 1);
    InitStartupPaths();
    EXPECT_EQ(std::u16string(GetStartupHomeDirectory()), u"/scratch/run1");
}

// A worker that took the data root before the environment changed keeps reading the text it
// took, whole; the new text is what later callers get.
TEST_F(StartupPathsTest, AChangedPathLeavesTheTextReadBeforeAsItWas) {
    setenv("VUDUDA_HOME", "/scratch/first", 1);
    InitStartupPaths();
    // This pointer is held across the next InitStartupPaths, so a new path must neither overwrite
    // nor free the old text.
    const char16_t* before = GetStartupHomeDirectory();
    setenv("VUDUDA_HOME", "/other", 1);
    InitStartupPaths();
    EXPECT_EQ(std::u16string(before), u"/scratch/first");
    EXPECT_EQ(std::u16string(GetStartupHomeDirectory()), u"/other");
}

TEST(ConvertToUtf8Test, ConvertsSixteenBitText) {
    // U+07FF is the last character of two bytes and U+0800 the first of three. U+1F600 is the pair
    // D83D DE00, and each half becomes three bytes, six in all instead of the four of standard
    // UTF-8.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"", ""},
        {u"abc", "abc"},
        {u"\u00e9", "\xC3\xA9"},
        {u"\u07ff\u0800", "\xDF\xBF\xE0\xA0\x80"},
        {u"a\u00e9\u20ac!", "a\xC3\xA9\xE2\x82\xAC!"},
        {u"\U0001F600", "\xED\xA0\xBD\xED\xB8\x80"},  // each half on its own
    };
    for (const auto& [text, expected] : cases) {
        // Starting with text in the string shows that the conversion replaces it and does not
        // append.
        kelvstl::string out("left over from before");
        ConvertToUtf8(out, text);
        EXPECT_EQ(std::string(out.c_str(), out.size()), expected);
    }

    const std::u16string longText(1000, u'\u00e9');
    kelvstl::string out;
    ConvertToUtf8(out, longText.c_str());
    ASSERT_EQ(out.size(), 2000u);
    // 1000 characters of two bytes give 2000, so offset 1996 leaves the last two characters.
    EXPECT_EQ(out.substr(1996), "\xC3\xA9\xC3\xA9");

    out = "something";
    // Null input empties the string just as empty text does.
    ConvertToUtf8(out, nullptr);
    EXPECT_TRUE(out.empty());
}

} // namespace
