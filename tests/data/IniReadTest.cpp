/*
 * Checks what IniFile reads from text whose bytes the tests choose: syntax, encodings, value
 * forms, enumeration, stream handling and damaged input. Most tests write a small file, bind it
 * with SetPath and query it through Value and SectionNames, which turn results into standard
 * strings for comparison; others pass a MemoryStream. An object works on one source at a time
 * through an index of its sections, so a used object must be closed before it is bound to another
 * source. Lookups fail with a negative number, which keeps a missing entry apart from an empty
 * one.
 */
#include "data/ini/IniFile.h"
#include "data/io/FileStream.h"
#include "data/io/MemoryStream.h"
#include "tests/support/EncodeText.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Zazi::IO;

using TestSupport::Enc;
using TestSupport::Encode;

std::u16string Str(const kelvstl::string16& s) { return std::u16string(s.data(), s.size()); }

// A negative result becomes the text "<missing>", while an entry without text gives an empty
// string, so one comparison can tell the two apart.
std::u16string Value(IniFile& ini, const char16_t* section, const char16_t* key) {
    kelvstl::string16 out;
    return ini.ReadEntry(section, key, out) < 0 ? u"<missing>" : Str(out);
}

std::vector<std::u16string> SectionNames(IniFile& ini) {
    std::vector<std::u16string> names;
    // A lambda without captures converts to a plain function pointer, so the vector travels
    // through the context argument. Returning 1 asks for the next section. The result of
    // EnumSections is dropped, which makes a failed enumeration look like an empty list.
    ini.EnumSections(
        [](const char16_t* name, const char16_t*, void* context) -> int32_t {
            static_cast<std::vector<std::u16string>*>(context)->push_back(name);
            return 1;
        },
        &names);
    return names;
}

// Each test works in a fresh folder under the temporary root.
class IniReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/iniread-XXXXXX";
        // mkdtemp replaces the X characters in place and returns null on failure; the fatal check
        // then keeps mDir empty.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }

    // A second call with the same name replaces the earlier file, so tests that need two files at
    // once pass their own names.
    std::string MakeFile(const std::string& bytes, const std::string& name = "settings.ini") const {
        const std::string path = mDir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string mDir;
};

// The table in SyntaxRules depends on the order of these lines. Line ends are mixed on purpose of
// the blank-run check, and "[S]" and "[s]" are the same section to a lookup, so moving or renaming
// a header changes which entries are found and the list of sections.
const char16_t kSyntaxSample[] =
    u"orphan = above every header\r\n"
    u"[Video]\r\n"
    u"Width = 640\r\n"
    u"padded =   a b  \r\n"
    u"quoted = \"q v\"\r\n"
    u"inline = 1 ; note\r\n"
    u"key value\r\n"
    u"= 5\r\n"
    u"  ;hidden = 1\r\n"
    u"\tTabbed\t= yes\r\n"
    u"dup = first\r\n"
    u"dup = second\r\n"
    u"\r\n\r\n\n\r\r\n"
    u"after = blanks\n"
    u"[a b]\n"
    u"spaced = 1\n"
    u"[ name ]\n"
    u"blanks = kept\n"
    u"[S] text after the bracket\n"
    u"one = 1\n"
    u"[]\n"
    u"behindEmpty = x\n"
    u"[T]\n"
    u"two = 2\n"
    u"[broken\n"
    u"behindBroken = y\n"
    u"[s]\n"
    u"three = 3\n";

TEST_F(IniReadTest, SyntaxRules) {
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(MakeFile(Encode(kSyntaxSample, Enc::Utf8, false)).c_str()));

    struct Case {
        // A row names the section and key to look up and the text that Value must return, with
        // "<missing>" for entries that must not be found.
        const char16_t* mSection;
        const char16_t* mKey;
        const char16_t* mExpected;
    };
    const Case cases[] = {
        {u"video", u"WIDTH", u"640"},          // names and keys ignore case
        {u"Video", u"Height", u"<missing>"},
        {u"Video", u"padded", u"a b"},         // outer blanks go, inner ones stay
        {u"Video", u"quoted", u"\"q v\""},     // quotes are text
        {u"Video", u"inline", u"1 ; note"},    // ';' inside a line is text
        {u"Video", u"key value", u"<missing>"},
        {u"Video", u";hidden", u"<missing>"},
        {u"Video", u"hidden", u"<missing>"},
        {u"Video", u"tabbed", u"yes"},
        {u"Video", u"dup", u"first"},          // the first of two keys wins
        {u"Video", u"after", u"blanks"},       // runs of line ends change nothing
        {u"Video", u"orphan", u"<missing>"},   // entries above the first header belong nowhere
        {u"a b", u"spaced", u"1"},
        {u"ab", u"spaced", u"<missing>"},
        {u" name ", u"blanks", u"kept"},
        {u"name", u"blanks", u"<missing>"},
        {u"S", u"one", u"1"},                  // text after ']' is ignored
        {u"S", u"behindEmpty", u"<missing>"},  // "[]" is no section but ends the one before
        {u"T", u"two", u"2"},
        {u"T", u"behindBroken", u"<missing>"}, // so does a header without ']'
        {u"S", u"three", u"<missing>"},        // the second "[s]" header does not count
    };
    for (const Case& c : cases) {
        // The label is narrowed unit by unit, which suits the ASCII names of this table.
        EXPECT_EQ(Value(ini, c.mSection, c.mKey), c.mExpected)
            << std::string(c.mSection, c.mSection + std::char_traits<char16_t>::length(c.mSection)) << " / "
            << std::string(c.mKey, c.mKey + std::char_traits<char16_t>::length(c.mKey));
    }

    kelvstl::string16 out;
    // The result is the length of the value, here 3 for "640". An empty section name and a null
    // key give -1.
    EXPECT_EQ(ini.ReadEntry(u"video", u"WIDTH", out), 3);
    EXPECT_EQ(ini.ReadEntry(u"", u"Width", out), -1);
    EXPECT_EQ(ini.ReadEntry(u"Video", nullptr, out), -1);

    // Sorted by lower-cased name, each once, under its first spelling.
    EXPECT_EQ(SectionNames(ini), (std::vector<std::u16string>{u" name ", u"a b", u"S", u"T", u"Video"}));
    EXPECT_TRUE(ini.SectionExists(u"VIDEO"));
    // A header without a closing bracket ends the section above it but adds no name to the index.
    EXPECT_FALSE(ini.SectionExists(u"broken"));
    EXPECT_FALSE(ini.SectionExists(u""));
}

// Every encoding the reader knows, with and without a byte-order mark where one can be told
// apart, on disk and in a handed-in memory stream.
TEST_F(IniReadTest, EncodingsAreDetectedAndRead) {
    // The umlauts take two bytes in UTF-8 and the snowman three, so a wrong decoding shows in the
    // value. The last line has no line end and must still be read.
    const std::u16string text = u"; gr\u00FC\u00DFe\r\n[Gr\u00FC\u00DFe]\r\nname = Schneem\u00E4nner \u2603\r\n[Plain]\r\nn = 7";
    struct Case {
        Enc mEnc;
        bool mBom;
        int32_t mExpected;
    };
    // The five encodings appear once without and once with a mark. Without one, only the pattern
    // of the bytes can reveal the encoding.
    const Case cases[] = {
        {Enc::Utf8, false, IniFile::EncodingUtf8},       {Enc::Utf8, true, IniFile::EncodingUtf8},
        {Enc::Utf16LE, false, IniFile::EncodingUtf16LE}, {Enc::Utf16LE, true, IniFile::EncodingUtf16LE},
        {Enc::Utf16BE, false, IniFile::EncodingUtf16BE}, {Enc::Utf16BE, true, IniFile::EncodingUtf16BE},
        {Enc::Utf32LE, false, IniFile::EncodingUtf32LE}, {Enc::Utf32LE, true, IniFile::EncodingUtf32LE},
        {Enc::Utf32BE, false, IniFile::EncodingUtf32BE}, {Enc::Utf32BE, true, IniFile::EncodingUtf32BE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "encoding " << c.mExpected << (c.mBom ? " with mark" : ""));
        const std::string bytes = Encode(text, c.mEnc, c.mBom);

        IniFile onDisk;
        // The file of the previous round is replaced here; the object that had it open was
        // destroyed at the end of that round.
        ASSERT_TRUE(onDisk.SetPath(MakeFile(bytes).c_str()));
        // The lookup changes the case of ASCII letters only; the umlaut and the sharp s are
        // spelled as in the file.
        EXPECT_EQ(Value(onDisk, u"gr\u00FC\u00DFe", u"NAME"), u"Schneem\u00E4nner \u2603");
        EXPECT_EQ(Value(onDisk, u"plain", u"n"), u"7");
        EXPECT_EQ(onDisk.DetectEncoding(), c.mExpected);
        EXPECT_EQ(SectionNames(onDisk), (std::vector<std::u16string>{u"Gr\u00FC\u00DFe", u"Plain"}));

        // Declared before the object that uses it, so the stream is destroyed after that object.
        MemoryStream memory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        IniFile inMemory(&memory);
        EXPECT_EQ(Value(inMemory, u"Plain", u"N"), u"7");
    }
}

TEST_F(IniReadTest, DetectionEdgeCases) {
    struct Case {
        std::string mBytes;
        int32_t mExpected;
    };
    // Text too short to judge counts as UTF-8. A mark is enough on its own, even with nothing
    // behind it, and the last row shows that bytes above 0x7F do not by themselves suggest a wide
    // encoding.
    const Case cases[] = {
        {"", IniFile::EncodingUtf8},
        {"x", IniFile::EncodingUtf8},
        {"\xEF\xBB\xBF[s]", IniFile::EncodingUtf8},
        {std::string("\xFE\xFF", 2), IniFile::EncodingUtf16BE},
        {std::string("\xFF\xFE", 2), IniFile::EncodingUtf16LE},
        {Encode(u"[a]\r\n", Enc::Utf16LE, false), IniFile::EncodingUtf16LE},
        {"caf\xC3\xA9 = 1", IniFile::EncodingUtf8},
    };
    for (const Case& c : cases) {
        MemoryStream memory(c.mBytes.data(), static_cast<uint32_t>(c.mBytes.size()));
        // Placing the position at the end forces detection to go to the start by itself and makes
        // a position that was not restored visible.
        memory.SetPosition(static_cast<int32_t>(c.mBytes.size()), PositionBegin);
        IniFile ini(&memory);
        EXPECT_EQ(ini.DetectEncoding(), c.mExpected) << c.mBytes;
        // Detection reads the start of the text and leaves the position where it was.
        EXPECT_EQ(memory.GetPosition(PositionBegin), static_cast<int32_t>(c.mBytes.size()));
    }

    IniFile ini;
    // The mark must be dropped before the first line is parsed. Kept in the text, it would stand
    // in front of the bracket, and the header would not be found.
    ASSERT_TRUE(ini.SetPath(MakeFile("\xEF\xBB\xBF[s]\r\nk = v").c_str()));
    EXPECT_EQ(Value(ini, u"s", u"k"), u"v");
}

TEST_F(IniReadTest, OtherReadForms) {
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(MakeFile("[Game]\r\nlevel = 42\r\nname = J\xC3\xBCrgen  \r\nratio = 0.5 x\r\n").c_str()));

    kelvstl::string utf8;
    EXPECT_EQ(ini.ReadEntry("GAME", "Name", utf8), 7);
    EXPECT_EQ(std::string(utf8.c_str()), "J\xC3\xBCrgen");
    EXPECT_LT(ini.ReadEntry("Game", "none", utf8), 0);
    // 0xFF cannot occur in UTF-8, so the key cannot be converted and the lookup fails.
    EXPECT_LT(ini.ReadEntry("Game", "bad\xFF", utf8), 0);

    // The buffer form returns the full length, so a cut value shows.
    char16_t buffer[4];
    // Four units hold three characters and the terminator. A result of 6 is not below the capacity
    // of 4, which tells the caller that the text was cut.
    EXPECT_EQ(ini.ReadEntry(u"Game", u"name", buffer, 4), 6);
    EXPECT_EQ(std::u16string(buffer), u"J\u00FCr");
    EXPECT_EQ(ini.ReadEntry(u"Game", u"none", buffer, 4), -1);

    int32_t level = 0;
    // The result counts the stored conversions, as with scanf.
    EXPECT_EQ(ini.ReadEntryFormatted(u"Game", u"level", u"%d", &level), 1);
    EXPECT_EQ(level, 42);
    float ratio = 0;
    char word[8] = {};
    // The width 7 leaves one byte of word for the terminator.
    EXPECT_EQ(ini.ReadEntryFormatted("game", "ratio", "%f %7s", &ratio, word), 2);
    EXPECT_FLOAT_EQ(ratio, 0.5f);
    EXPECT_STREQ(word, "x");
    level = 5;
    // A missing entry stores nothing, so a default placed in the variable beforehand survives.
    EXPECT_EQ(ini.ReadEntryFormatted(u"Game", u"missing", u"%d", &level), 0);
    EXPECT_EQ(level, 5);
}

TEST_F(IniReadTest, ReadBinary) {
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(MakeFile("[b]\nhex = 0aFF\nodd = 1\njunk = zz7G\nempty =\n").c_str()));
    // mResult is the return value and mBytes what must be stored, and the two differ: "0aFF"
    // returns 4, its number of digits, but fills 2 bytes.
    struct Case {
        const char16_t* mKey;
        uint32_t mSize;
        int32_t mResult;
        std::vector<uint8_t> mBytes;
    };
    // Digits are taken in pairs. In "zz7G" the first pair gives 0x00, and the second gives 0x70,
    // with 7 as the high half and 0 for G. A value without text returns 0, while a missing key is
    // negative.
    const Case cases[] = {
        {u"hex", 2, 4, {0x0A, 0xFF}},
        {u"hex", 8, 4, {0x0A, 0xFF}},
        {u"hex", 1, 1, {0x0A}},         // only what fits is stored
        {u"odd", 2, 1, {0x10}},         // a lone digit is the high half
        {u"junk", 2, 4, {0x00, 0x70}},  // a non-digit counts as 0
        {u"empty", 2, 0, {}},
    };
    for (const Case& c : cases) {
        // 0xEE occurs in none of the expected values, so a byte written past the value shows in
        // the loop below.
        std::vector<uint8_t> buffer(c.mSize, 0xEE);
        EXPECT_EQ(ini.ReadBinary(u"b", c.mKey, buffer.data(), c.mSize), c.mResult);
        EXPECT_TRUE(std::equal(c.mBytes.begin(), c.mBytes.end(), buffer.begin()));
        for (size_t i = c.mBytes.size(); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << "past the value";
    }
    uint8_t one = 0;
    // A null buffer returns 0, whatever size is passed.
    EXPECT_EQ(ini.ReadBinary(u"b", u"hex", nullptr, 4), 0);
    EXPECT_LT(ini.ReadBinary(u"b", u"none", &one, 1), 0);
}

TEST_F(IniReadTest, EnumerationCallbacks) {
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(MakeFile("[A]\n[b]\nK1 = v 1 \n; c\nk1 = again\n = no key\nK2=\n[C]\n").c_str()));

    std::vector<std::pair<std::u16string, std::u16string>> seen;
    auto record = [](const char16_t* key, const char16_t* value, void* context) -> int32_t {
        static_cast<decltype(seen)*>(context)->emplace_back(key, value);
        return 1;
    };
    // The comment and the line without a key are skipped, but both spellings of K1 are reported:
    // enumeration lists duplicates, where ReadEntry would return only the first. K2 comes with an
    // empty value.
    EXPECT_EQ(ini.EnumEntries(u"B", record, &seen), 3);
    EXPECT_EQ(seen, (decltype(seen){{u"K1", u"v 1"}, {u"k1", u"again"}, {u"K2", u""}}));

    // The count covers every entry even when the callback stops early.
    int32_t calls = 0;
    // Returning 0 ends the callbacks after the first one, while the count goes on to the end.
    auto stopAtOnce = [](const char16_t*, const char16_t*, void* context) -> int32_t {
        ++*static_cast<int32_t*>(context);
        return 0;
    };
    EXPECT_EQ(ini.EnumEntries(u"b", stopAtOnce, &calls), 3);
    EXPECT_EQ(calls, 1);
    calls = 0;
    EXPECT_EQ(ini.EnumSections(stopAtOnce, &calls), 3);
    EXPECT_EQ(calls, 1);

    // A missing section in a readable file gives 0 entries; -1 is kept for a source that cannot be
    // read.
    EXPECT_EQ(ini.EnumEntries(u"missing", record, &seen), 0);
    // A null callback is allowed and just counts; this section has a header but no entries.
    EXPECT_EQ(ini.EnumEntries(u"A", nullptr, nullptr), 0);

    IniFile absent;
    // Binding a path does not need the file to exist. The failure appears only when something is
    // read.
    ASSERT_TRUE(absent.SetPath((mDir + "/absent.ini").c_str()));
    EXPECT_EQ(absent.EnumSections(nullptr, nullptr), -1);
    EXPECT_EQ(absent.EnumEntries(u"A", nullptr, nullptr), -1);
    EXPECT_FALSE(absent.SectionExists(u"A"));
    kelvstl::string16 out;
    EXPECT_EQ(absent.ReadEntry(u"A", u"k", out), -1);

    // An object without a path or stream fails in the same way as one whose file is absent.
    IniFile unbound;
    EXPECT_EQ(unbound.ReadEntry(u"A", u"k", out), -1);
    EXPECT_EQ(unbound.EnumSections(nullptr, nullptr), -1);
}

// A callback that reads entries while the file is not kept open drops and rebuilds the index
// under the enumeration.
TEST_F(IniReadTest, CallbacksMayReadTheFile) {
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(MakeFile("[a]\nv = 1\n[b]\nv = 2\n[c]\nv = 3\n").c_str()));
    ini.SetOption(IniFile::OptionKeepOpen, 0);
    // The callback has a single context pointer, so the object to read from and the collected text
    // are passed together.
    struct Context {
        IniFile* mIni;
        std::u16string mValues;
    } context{&ini, {}};
    EXPECT_EQ(ini.EnumSections(
                  [](const char16_t* name, const char16_t*, void* raw) -> int32_t {
                      auto* c = static_cast<Context*>(raw);
                      // With the option off, this lookup closes the file when it is done. The
                      // enumeration around it must still reach "b" and "c", so it cannot rely on
                      // the index it started with.
                      c->mValues += Value(*c->mIni, name, u"v");
                      return 1;
                  },
                  &context),
              3);
    EXPECT_EQ(context.mValues, u"123");
}

TEST_F(IniReadTest, KeepOpenOption) {
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(MakeFile("[s]\nk = v\n").c_str()));
    EXPECT_EQ(ini.GetOption(IniFile::OptionKeepOpen), 1);
    EXPECT_EQ(Value(ini, u"s", u"k"), u"v");
    // A non-zero access value means that the stream is open.
    EXPECT_NE(ini.GetStream()->GetAccess(), 0) << "kept open by default";

    // Turning the option off closes an open file at once; afterwards every call closes it.
    ini.SetOption(IniFile::OptionKeepOpen, 0);
    EXPECT_EQ(ini.GetStream()->GetAccess(), 0);
    EXPECT_EQ(Value(ini, u"s", u"k"), u"v");
    EXPECT_EQ(ini.GetStream()->GetAccess(), 0);
    // SectionExists must close the file behind it just as ReadEntry does.
    EXPECT_TRUE(ini.SectionExists(u"S"));
    EXPECT_EQ(ini.GetStream()->GetAccess(), 0);

    ini.SetOption(IniFile::OptionLockTimeout, 250);
    EXPECT_EQ(ini.GetOption(IniFile::OptionLockTimeout), 250);
}

TEST_F(IniReadTest, SwitchingSources) {
    const std::string first = MakeFile("[s]\nk = first\n", "first.ini");
    const std::string second = MakeFile("[S]\nk = second\n", "second.ini");
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(first.c_str()));
    EXPECT_EQ(Value(ini, u"s", u"k"), u"first");
    // Accepting a new path here would let the sections found in the first file answer for the
    // second. Close gives up the index and makes the next SetPath possible.
    EXPECT_FALSE(ini.SetPath(second.c_str())) << "the index of the first file is in use";
    ini.Close();
    ASSERT_TRUE(ini.SetPath(second.c_str()));
    EXPECT_EQ(Value(ini, u"s", u"k"), u"second");
    // The first file spells the section "[s]" and the second "[S]". Seeing the old spelling would
    // mean that names outlived Close.
    EXPECT_EQ(SectionNames(ini), std::vector<std::u16string>{u"S"}) << "spellings belong to their file";
    // An empty path and one of 2000 characters are refused already when binding, without opening
    // anything.
    EXPECT_FALSE(ini.SetPath(""));
    EXPECT_FALSE(ini.SetPath(std::string(2000, 'a').c_str()));

    // A caller's stream is never closed by the object: closing a memory stream loses its data.
    const std::string text = "[m]\nk = memory\n";
    MemoryStream memory(text.data(), static_cast<uint32_t>(text.size()));
    ini.Close();
    ASSERT_TRUE(ini.SetStream(&memory));
    EXPECT_EQ(Value(ini, u"m", u"k"), u"memory");
    ini.Close();
    MemoryStream other(text.data(), static_cast<uint32_t>(text.size()));
    ASSERT_TRUE(ini.SetStream(&other));
    // Close and the change to another stream have both happened by now, and the first stream still
    // has its full size.
    EXPECT_EQ(memory.GetSize(), text.size());
    // Binding a stream clears the path of the file used before.
    EXPECT_EQ(ini.GetPath()[0], u'\0');
}

// The section index lives in the allocator given to the object and moves with SetAllocator.
TEST_F(IniReadTest, IndexUsesTheGivenAllocator) {
    // Both allocators are declared outside the inner block, so they outlive the object that
    // returns memory to them.
    TestSupport::CountingAllocator first;
    TestSupport::CountingAllocator second;
    {
        IniFile ini(nullptr, &first);
        // The long section name needs memory of its own, which makes the index allocate more than
        // its table.
        ASSERT_TRUE(ini.SetPath(MakeFile("[A section name too long for inline storage]\nk = v\n[B]\n").c_str()));
        EXPECT_EQ(SectionNames(ini).size(), 2u);
        EXPECT_GT(first.GetLiveCount(), 0);
        for (const auto& request : first.GetRequests()) EXPECT_EQ(request.mName, "ZaziIO/ZaziIniFile");

        // The first allocator must end with nothing outstanding, so the index cannot keep pointing
        // into it. The lookup afterwards shows that the object still finds its entries.
        ini.SetAllocator(&second);
        EXPECT_EQ(first.GetLiveCount(), 0);
        EXPECT_GT(second.GetLiveCount(), 0);
        EXPECT_EQ(Value(ini, u"a section name too long for inline storage", u"K"), u"v");
    }
    // The object was destroyed at the end of the block and must have returned everything it took.
    EXPECT_EQ(second.GetLiveCount(), 0);
}

// Lines longer than the reader keeps, text that is not UTF-8, partial units and random bytes
// give results, never a crash or a runaway allocation.
TEST_F(IniReadTest, HostileInput) {
    std::string huge = "[s]\nbig = ";
    // Sized from the reader's own limit, so the line stays too long if that constant changes.
    huge.append(IniFile::kMaxLineUnits + 5000, 'x');
    huge += "\nafter = ok\n[t]\nk = v\n";
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(MakeFile(huge).c_str()));
    kelvstl::string16 out;
    // The kept part of the line includes the 6 units of "big = ", which leaves kMaxLineUnits - 6
    // for the value.
    EXPECT_EQ(ini.ReadEntry(u"s", u"big", out), static_cast<int32_t>(IniFile::kMaxLineUnits - 6));
    // The surplus is skipped up to the line end; otherwise the tail would be read as a line of its
    // own or joined to this one.
    EXPECT_EQ(Value(ini, u"s", u"after"), u"ok");
    EXPECT_EQ(Value(ini, u"t", u"k"), u"v");

    // Conversion stops at the first broken sequence; the line before it stands.
    IniFile broken;
    ASSERT_TRUE(broken.SetPath(MakeFile("[s]\nk = ab\xC3(cd\nn = 1\n", "broken.ini").c_str()));
    // 0xC3 opens a two-byte sequence, but "(" cannot continue it, so the value ends after "ab".
    // The following line is converted afresh.
    EXPECT_EQ(Value(broken, u"s", u"k"), u"ab");
    EXPECT_EQ(Value(broken, u"s", u"n"), u"1");

    // A UTF-16 file with a stray last byte.
    IniFile odd;
    // The extra byte is half a UTF-16 unit. It must neither become a character nor spoil the value
    // before it.
    ASSERT_TRUE(odd.SetPath(MakeFile(Encode(u"\uFEFF[s]\r\nk = v", Enc::Utf16LE, false) + "\x41", "odd.ini").c_str()));
    EXPECT_EQ(Value(odd, u"s", u"k"), u"v");

    // A fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        std::string bytes(random() % 600, '\0');
        for (char& b : bytes) {
            const uint32_t pick = random() % 8;
            // Half of the picks are brackets, line ends and equals signs, which forms headers and
            // entries far more often than evenly spread bytes would.
            b = pick == 0 ? '[' : pick == 1 ? ']' : pick == 2 ? '\n' : pick == 3 ? '=' : static_cast<char>(random());
        }
        MemoryStream memory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        IniFile fuzzed(&memory);
        std::vector<std::u16string> names = SectionNames(fuzzed);
        for (const std::u16string& name : names) {
            fuzzed.EnumEntries(name.c_str(), nullptr, nullptr);
            Value(fuzzed, name.c_str(), u"k");
        }
        // Each name needs at least a header line of its own, so there cannot be more names than
        // bytes.
        EXPECT_LE(names.size(), bytes.size());
    }
}

} // namespace
