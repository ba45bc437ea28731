/*
 * Checks the path helpers and the wildcard matcher, mostly by tables of input and expected result.
 * A table usually drives the 8-bit and the UTF-16 overloads together: the ASCII case is widened,
 * run through the second form, and narrowed again for comparison. The cases cover finding parts of
 * a path, joining, removing "." and ".." segments, joining names that must stay inside a folder,
 * and pattern matching with its running time. The tests share no state, so their order does not
 * matter.
 */
#include "data/io/Path.h"

#include "runtime/kelvstl/string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Zazi::IO;

// Test texts are ASCII unless a case says otherwise, so one table drives both forms.
kelvstl::string16 Wide(const char* ascii) {
    kelvstl::string16 out;
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (const char* p = ascii; *p; ++p) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return out;
}

// Cuts each unit to one byte, so it suits ASCII results alone.
std::string Narrow(const kelvstl::string16& wide) { return std::string(wide.begin(), wide.end()); }

// Offset of a found position, -1 for null.
template <typename C>
long OffsetOf(const C* start, const C* found) {
    // No table row expects -1, so a null result shows up as a failed comparison.
    return found ? static_cast<long>(found - start) : -1;
}

// Offsets count characters from the start and hold for both forms, because ASCII takes one unit
// per character in each. An offset equal to the length of the path means that part is absent, as 4
// does for the extension of "file".
struct PositionCase {
    const char* path;
    long fileName;   // offset of FindFileName's result
    long extension;  // offset of FindExtension's result
};

TEST(PathTest, FindsFileNameAndExtensionInBothForms) {
    const PositionCase cases[] = {
        {"dir/file.txt", 4, 8},
        {"dir/", 4, 4},              // no file name: the end
        {"file", 0, 4},
        {"a.tar.gz", 0, 5},          // the last dot
        {"dir.x/file", 6, 10},       // a dot in a folder is no extension
        {".profile", 0, 0},          // all extension
        {"dir/.profile", 4, 4},
        {"\\\\server", 8, 8},        // a server name is not a file name
        {"\\\\srv.x/file", 8, 12},   // the server part holds no extension
        {"\\\\srv.x/f.txt", 8, 9},
        {"", 0, 0},
        {"/", 1, 1},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(OffsetOf(c.path, Path::FindFileName(c.path)), c.fileName);
        EXPECT_EQ(OffsetOf(c.path, Path::FindExtension(c.path)), c.extension);
        const kelvstl::string16 wide = Wide(c.path);
        EXPECT_EQ(OffsetOf(wide.c_str(), Path::FindFileName(wide.c_str())), c.fileName);
        EXPECT_EQ(OffsetOf(wide.c_str(), Path::FindExtension(wide.c_str())), c.extension);
    }
}

TEST(PathTest, PositionFindersStopAtTheGivenEnd) {
    const char* path = "dir/name.ext/more";
    // Cuts off "/more". Without the end being respected, the file name would be found at 13 rather
    // than 4.
    const char* end = path + 12;  // "dir/name.ext"
    EXPECT_EQ(OffsetOf(path, Path::FindFileName(path, end)), 4);
    EXPECT_EQ(OffsetOf(path, Path::FindExtension(path, end)), 8);
    // The dot sits at offset 8, exactly on the end, and the end is exclusive. With no extension
    // found, the end itself is returned instead of null.
    EXPECT_EQ(Path::FindExtension(path, path + 8), path + 8);  // "dir/name": none
}

// A separator is added just when the last character is not one already, so a second call changes
// nothing. An empty path becomes "/", the root, which callers have to allow for.
TEST(PathTest, EnsureTrailingSeparator) {
    const std::pair<const char*, const char*> cases[] = {{"", "/"}, {"a", "a/"}, {"a/", "a/"}, {"/", "/"}};
    for (const auto& [in, out] : cases) {
        kelvstl::string path(in);
        Path::EnsureTrailingSeparator(path);
        EXPECT_EQ(path, out) << in;
    }
}

struct JoinCase {
    const char* path;
    const char* component;
    const char* expected;
};

// Join puts in one '/' when the path lacks it and tidies nothing: "a//" keeps both. An empty side
// adds no separator, and a component starting with '/' replaces the path entirely.
TEST(PathTest, JoinInBothForms) {
    const JoinCase cases[] = {
        {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"a", "/b", "/b"}, {"", "b", "b"},
        {"a", "", "a"},    {"a//", "b", "a//b"}, {"a", "b/", "a/b/"},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " + " + c.component);
        kelvstl::string narrow(c.path);
        Path::Join(narrow, c.component);
        EXPECT_EQ(narrow, c.expected);
        kelvstl::string16 wide = Wide(c.path);
        const kelvstl::string16 component = Wide(c.component);
        Path::Join(wide, component.c_str());
        EXPECT_EQ(Narrow(wide), c.expected);
    }
    kelvstl::string partial("a");
    const char* component = "bcd";
    // The optional third argument is an exclusive end, so 'd' is left out.
    Path::Join(partial, component, component + 2);
    EXPECT_EQ(partial, "a/bc");
}

struct CanonicalCase {
    const char* in;
    const char* out;
};

// A "." or ".." segment is resolved when a '/' follows it. In "a/b/../../.." the first ".."
// removes b, the second removes a, and the last has no '/' after it and stays. A relative path
// keeps a ".." that has nothing to remove; a rooted path drops it.
TEST(PathTest, CanonicalizeInBothForms) {
    const CanonicalCase cases[] = {
        {"a/./b//c/../d", "a/b/d"},
        {"../x/", "../x/"},
        {"a/../../b", "../b"},          // nothing left to remove: "../" is kept
        {"../../a", "../../a"},
        {"a/b/../../..", ".."},          // a final ".." without '/' stays
        {"a/..", "a/.."},
        {"a/.", "a/."},
        {"./", ""},
        {".//a", "a"},
        {"a/./", "a/"},
        {"", ""},
        {"//a///b", "/a/b"},
        {"/../x", "/x"},                 // the root has no parent
        {"/a/../../x", "/x"},
        {"\\\\server/share", "/server/share"},  // leading backslashes are separators
        {"a\\b/../c", "c"},              // inner backslashes are part of a name
        {"a/b/./../c/", "a/c/"},
    };
    for (const CanonicalCase& c : cases) {
        SCOPED_TRACE(c.in);
        kelvstl::string narrow(c.in);
        Path::Canonicalize(narrow);
        EXPECT_EQ(narrow, c.out);
        kelvstl::string16 wide = Wide(c.in);
        Path::Canonicalize(wide);
        EXPECT_EQ(Narrow(wide), c.out);
    }
}

// The joining rules come first, so an absolute component discards the folder before anything is
// tidied, as the third case shows.
TEST(PathTest, MakeCanonicalJoinsThenCanonicalizes) {
    kelvstl::string16 folder = u"/pkg/assets/";
    Path::MakeCanonical(folder, u"./Assets/x/../y.json");
    EXPECT_EQ(folder, u"/pkg/assets/Assets/y.json");

    kelvstl::string narrow("pkg//res");
    Path::MakeCanonical(narrow, "Assets/");
    EXPECT_EQ(narrow, "pkg/res/Assets/");

    kelvstl::string replaced("pkg");
    Path::MakeCanonical(replaced, "/abs/./file");
    EXPECT_EQ(replaced, "/abs/file");
}

struct CheckedCase {
    const char* base;
    const char* name;
    bool subfolders;
    const char* expected;  // null: refused
};

// The base is made canonical, but the name is refused rather than repaired: empty segments, "."
// and "..", backslashes and a leading '/' all fail. The subfolders flag permits '/' between
// ordinary segments and loosens nothing else.
TEST(PathTest, JoinCheckedKeepsNamesFromDataInsideTheirFolder) {
    const CheckedCase cases[] = {
        {"/data/Documents/", "PlayerData.json", false, "/data/Documents/PlayerData.json"},
        {"/data/Documents", "PlayerData.json", false, "/data/Documents/PlayerData.json"},
        {"/data/./x/../Documents//", "a.json", false, "/data/Documents/a.json"},
        {"rel", "a", false, "rel/a"},
        {"", "a", false, "a"},
        {"/", "a", false, "/a"},
        {"/data", "..a..", false, "/data/..a.."},  // dots inside a name are fine
        {"/data", "sub/a.json", true, "/data/sub/a.json"},
        {"/data", "sub/a.json", false, nullptr},
        {"/data", "../etc/passwd", false, nullptr},
        {"/data", "../etc/passwd", true, nullptr},
        {"/data", "sub/../../x", true, nullptr},
        {"/data", "..", false, nullptr},
        {"/data", ".", false, nullptr},
        {"/data", "./a", true, nullptr},
        {"/data", "/etc/passwd", false, nullptr},
        {"/data", "/etc/passwd", true, nullptr},
        {"/data", "a\\..\\b", false, nullptr},
        {"/data", "\\\\server\\x", true, nullptr},
        {"/data", "sub//a", true, nullptr},
        {"/data", "sub/", true, nullptr},
        {"/data", "", false, nullptr},
    };
    for (const CheckedCase& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.name);
        // The starting text shows that a refused name leaves the output as it was, so a caller
        // does not end up with a half-built path.
        kelvstl::string narrow("untouched");
        EXPECT_EQ(Path::JoinChecked(narrow, c.base, c.name, c.subfolders), c.expected != nullptr);
        EXPECT_EQ(narrow, c.expected ? c.expected : "untouched");
        kelvstl::string16 wide = u"untouched";
        const kelvstl::string16 base = Wide(c.base);
        const kelvstl::string16 name = Wide(c.name);
        EXPECT_EQ(Path::JoinChecked(wide, base.c_str(), name.c_str(), c.subfolders), c.expected != nullptr);
        EXPECT_EQ(Narrow(wide), c.expected ? c.expected : "untouched");
    }
    kelvstl::string result;
    // A null name is refused like an empty one.
    EXPECT_FALSE(Path::JoinChecked(result, "/data", nullptr));
}

struct MatchCase {
    const char* pattern;
    const char* text;
    int32_t expected;
};

// The whole text has to match, not a part of it. Inside a set, a backslash takes the next
// character literally: [a\-z] holds a, '-' and z, so "m" fails, while [a-\z] is still the range
// from a to z and takes it.
TEST(PathTest, MatchPatternWithCaseFoldingInBothForms) {
    const MatchCase cases[] = {
        {"*.JSON", "profile.json", 1},
        {"*.json", "PROFILE.JSON", 1},
        {"*.tt?", "a.ttf", 1},
        {"*.tt?", "a.tt", 0},
        {"[!a-c]x", "Bx", 0},  // 'B' lowers into the range
        {"[!a-c]x", "dx", 1},
        {"[A-C]x", "bx", 1},
        {"a*", "a", 1},
        {"*a", "", 0},
        {"*", "", 1},
        {"", "", 1},
        {"", "a", 0},
        {"a", "", 0},
        {"**b", "ab", 1},
        {"*", "dir/.hidden", 1},  // '*' crosses '/' and leading dots
        {"a*b*c", "aXbYbZc", 1},
        {"a*b*c", "aXbYbZ", 0},
        {"*ab", "aab", 1},
        {"?", "", 0},
        {"[]x", "x", 0},        // an empty set matches nothing
        {"[]]", "]", 0},        // ... and ends at the first ']'
        {"[]]", "]]", 0},
        {"[!]x", "qx", 1},
        {"[!]", "", 0},
        {"[a-", "a", 0},        // a set that never closes
        {"*[a", "xa", 0},
        {"[\\]]x", "]x", 1},    // an escaped ']' is a member
        {"[a\\-z]", "-", 1},
        {"[a\\-z]", "m", 0},
        {"[a-\\z]", "m", 1},
        {"[a-]", "-", 1},
        {"\\*", "*", 1},
        {"\\*", "a", 0},
        {"a\\", "a\\", 1},      // a final backslash stands for itself
        {"[^x]", "y", 1},
        {"[^x]", "X", 0},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        EXPECT_EQ(MatchPattern(c.pattern, c.text, MatchCaseFold), c.expected);
        const kelvstl::string16 pattern = Wide(c.pattern);
        const kelvstl::string16 text = Wide(c.text);
        EXPECT_EQ(MatchPattern(pattern.c_str(), text.c_str(), MatchCaseFold), c.expected);
    }
}

TEST(PathTest, MatchPatternFoldsAsciiOnlyAndCountsUtf16Units) {
    // The accented letter is one UTF-16 unit, so a single '?' covers it.
    EXPECT_EQ(MatchPattern(u"?.txt", u"\u00e9.txt", MatchCaseFold), 1);
    EXPECT_EQ(MatchPattern(u"\u00c9*", u"\u00e9t\u00e9", MatchCaseFold), 0);  // no folding beyond A-Z
    EXPECT_EQ(MatchPattern(u"[\u0100-\u0200]", u"\u0150", MatchCaseFold), 1);
    EXPECT_EQ(MatchPattern("*.JSON", "a.json", 0), 0);  // without the flag, case counts
    EXPECT_EQ(MatchPattern("*.json", "a.json", 0), 1);
    // The cast selects the 8-bit overload, which a bare nullptr would leave ambiguous. A null
    // pattern matches nothing.
    EXPECT_EQ(MatchPattern(static_cast<const char*>(nullptr), "a", MatchCaseFold), 0);
}

TEST(PathTest, MatchPatternStaysFastOnAdversarialPatterns) {
    // Trying every split would take on the order of 40^8 steps here.
    const std::string pattern = "*a*a*a*a*a*a*a*a*b";
    // Forty letters satisfy the eight "*a" parts in a huge number of ways, and the missing 'b'
    // makes them all fail. The second check adds the 'b', so that a matcher which simply gave up
    // early would be noticed.
    const std::string text(40, 'a');
    EXPECT_EQ(MatchPattern(pattern.c_str(), text.c_str(), MatchCaseFold), 0);
    EXPECT_EQ(MatchPattern(pattern.c_str(), (text + "b").c_str(), MatchCaseFold), 1);
}

} // namespace
