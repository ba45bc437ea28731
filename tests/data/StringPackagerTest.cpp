/*
 * Checks the path of game texts from source files to lookup: files are packed into a database,
 * opened through a resource manager, turned into string tables and enum maps by two factories, and
 * queried by id name in StringManager. An id name leads through the enum map to an index, and the
 * index to a line of the language's table. The fixture holds a temporary directory, a manager and
 * a StringManager; a test packs files, registers the package and then loads a language. Factory
 * tests skip the manager's databases and read records directly. The last tests cover the language
 * and font tables and the instance pointer.
 */
#include "data/io/IStream.h"
#include "data/resources/CacheBasic.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Manager.h"
#include "data/resources/PackTool.h"
#include "data/resources/Record.h"
#include "data/strings/FontInfo.h"
#include "data/strings/StringEnumFactory.h"
#include "data/strings/StringFactory.h"
#include "data/strings/StringManager.h"
#include "support/KelvStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace Zazi::StringPackager;
using Zazi::ResourceMan::CacheBasic;
using Zazi::ResourceMan::Database;
using Zazi::ResourceMan::DatabasePackedFile;
using Zazi::ResourceMan::Manager;
using Zazi::ResourceMan::Record;
using Zazi::ResourceMan::Resource;
using Zazi::ResourceMan::ResourceKey;

namespace {

using TestSupport::Std;

using Files = std::vector<std::pair<std::string, std::string>>;

constexpr uint32_t kSpanish = 0;
constexpr uint32_t kEnglish = 1;
constexpr uint32_t kGerman = 2;

// Names and values go in unescaped, so they must not contain quotes, ampersands or angle brackets.
std::string EnumXml(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project name=\"Strings\">\n <Enum name=\"StringId\">\n";
    for (const auto& [name, value] : entries) xml += "  <Entry name=\"" + name + "\" value=\"" + value + "\"/>\n";
    return xml + " </Enum>\n</Project>\n";
}

// Keeps ASCII and turns every other code unit into '?', which is enough for the string file names
// used here.
std::string Utf8(const kelvstl::string16& text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}


std::vector<std::string> Std(const kelvstl::vector<kelvstl::string>& texts) {
    std::vector<std::string> out;
    for (const kelvstl::string& text : texts) out.push_back(Std(text));
    return out;
}

// The language must have a string file, because GetStringFileName gives null for an id without
// one.
std::string FileName(uint32_t language) { return Utf8(StringManager::GetStringFileName(language)); }

// The files of a small game: three languages over one enum file.
Files GameFiles() {
    // The order matters to the tests: they change entry 0 for the ids and entry 1 for the English
    // texts, and drop the last one to lose Spanish. The tables differ in line ends on purpose:
    // "\r\n", "\n", and no break after the last line. Each table has three texts, indices 0 to 2,
    // so STRID_PAST_END with 3 is the first index outside.
    return {
        {"StringEnums.xml", EnumXml({{"STRID_HELLO", "0"},
                                     {"STRID_BYE", "1"},
                                     {"STRID_TWO_LINES", "2"},
                                     {"STRID_UNUSED", "-1"},
                                     {"STRID_PAST_END", "3"},
                                     {"STRID_NEGATIVE", "-5"}})},
        {FileName(kEnglish), "Hello\r\nGoodbye\r\nFirst\\nSecond\r\n"},
        {FileName(kGerman), "Hallo\nTsch\xC3\xBCss\nErste\\nZweite\n"},
        {FileName(kSpanish), "Hola\nAdi\xC3\xB3s\nPrimera\\nSegunda"},
    };
}

class StringPackagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/strings-XXXXXX";
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string and
        // holds the real directory name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        NewManager();
    }

    void TearDown() override {
        // mStrings is a member and outlives the manager, so its tables are emptied while the
        // manager they were loaded through still exists.
        mStrings.ClearTables();
        DropManager();
        std::error_code ignored;
        // The error code overload keeps a failed clean-up from throwing out of TearDown.
        std::filesystem::remove_all(mDir, ignored);
    }

    // A resource manager set up as the application does: one basic cache, no databases yet.
    void NewManager() {
        mManager = new (0, nullptr, "ResourceMan/Manager", 0) Manager();
        // A failed ASSERT returns from this helper alone, not from a test that calls it.
        ASSERT_NE(mManager, nullptr);
        mManager->Init();
        auto* cache = new (0, nullptr, "ResourceMan/CacheBasic", 0) CacheBasic();
        ASSERT_NE(cache, nullptr);
        ASSERT_TRUE(mManager->AddCache(true, cache, 0));
    }

    void DropManager() {
        // Makes a second call do nothing, so tests may drop the manager themselves before TearDown
        // does.
        if (!mManager) return;
        mManager->Shutdown();
        delete mManager;
        mManager = nullptr;
    }

    // Packs the files with the library behind vududa-pack: ".str" files become string tables,
    // ".xml" files enum files, all in the string group.
    std::string Pack(const Files& files, const std::string& package = "strings.db") {
        const std::string source = mDir + "/src-" + package;
        // Packing under the same name again must not pick up files of the earlier call.
        std::filesystem::remove_all(source);
        std::filesystem::create_directories(source);
        // The temporary stream is closed at the end of the statement, so the content is on disk
        // before the package is built.
        for (const auto& [name, content] : files) std::ofstream(source + "/" + name, std::ios::binary) << content;
        Zazi::ResourceMan::PackTool::BuildOptions options;
        options.mDefaultGroup = kStringGroup;
        options.mTypeNames.push_back({kStringTableType, kelvstl::string16(u"str")});
        options.mTypeNames.push_back({kStringEnumType, kelvstl::string16(u"xml")});
        const std::string path = mDir + "/" + package;
        kelvstl::string messages;
        // A failed build is reported with the tool's messages, but the path is still returned; the
        // caller notices when opening it.
        EXPECT_TRUE(Zazi::ResourceMan::PackTool::BuildPackage(source.c_str(), path.c_str(), options, &messages))
            << messages;
        return path;
    }

    // Opens a package read-only; null when it cannot be opened. The caller owns one reference.
    static DatabasePackedFile* OpenPackage(const std::string& path) {
        DatabasePackedFile* database = DatabasePackedFile::Create();
        if (!database) return nullptr;
        // Takes the reference that the caller will own; the failure path below gives it back.
        database->AddRef();
        // Widens char by char, which is correct for ASCII paths only.
        const std::u16string location(path.begin(), path.end());
        database->Init();
        if (!database->SetLocation(location.c_str()) ||
            !database->Open(Zazi::IO::AccessRead, Zazi::IO::DefaultDisposition, false)) {
            database->Release();
            return nullptr;
        }
        return database;
    }

    // Registers the package with the manager, as the application does with "strings.db".
    DatabasePackedFile* AddPackage(const std::string& path) {
        DatabasePackedFile* database = OpenPackage(path);
        if (!database) return nullptr;
        EXPECT_TRUE(mManager->AddDatabase(true, database, 0));
        // Gives up the reference from OpenPackage once the manager has been handed the database.
        // The returned pointer is borrowed, so callers must not release it.
        database->Release();
        return database;
    }

    // Keys as the language setting builds them from the file names.
    ResourceKey KeyOf(const char16_t* name, uint32_t type) {
        ResourceKey key;
        // Type and group must match those given to the pack tool, or the record will not be found
        // under this key.
        EXPECT_TRUE(mManager->ParseKey(&key, name, type, kStringGroup));
        return key;
    }
    ResourceKey TableKey(uint32_t language) {
        return KeyOf(StringManager::GetStringFileName(language), kStringTableType);
    }
    ResourceKey EnumKey() { return KeyOf(kStringEnumFileName, kStringEnumType); }

    bool LoadLanguage(uint32_t language) {
        // The null database means that the manager's registered databases are searched.
        return mStrings.Load(language, mManager, nullptr, TableKey(language), EnumKey());
    }

    std::string Text(const char* id) const { return Std(mStrings.GetString(id)); }

    std::string mDir;
    // Owned by the fixture; null between DropManager and NewManager.
    Manager* mManager = nullptr;
    StringManager mStrings;
};

// Reads one file of a fresh package straight through a factory, as Load would.
template <typename FactoryT, typename ResourceT>
ResourceT* ReadThroughFactory(DatabasePackedFile* database, const ResourceKey& key) {
    FactoryT factory;
    // The factory lives on the stack, so this reference is not paired with a Release.
    factory.AddRef();
    EXPECT_TRUE(factory.Init());
    Record* record = nullptr;
    // A record that cannot be opened gives null, which the callers check with ASSERT_NE.
    if (!database->OpenRecord(key, &record, Zazi::IO::AccessRead, Zazi::IO::OpenExisting,
                              Zazi::ResourceMan::kOpenDecode, nullptr)) {
        return nullptr;
    }
    Resource* resource = nullptr;
    const bool created = factory.CreateResource(record, &resource, 0, key.mType);
    // The record is needed only while the resource is built. The caller gets the resource with one
    // reference and must release it.
    record->Release();
    // Success and a resource must come together: neither true with null nor false with an object
    // is accepted.
    EXPECT_EQ(created, resource != nullptr);
    // The cast is unchecked, so ResourceT must be the type that FactoryT creates.
    return static_cast<ResourceT*>(resource);
}

// ---------------------------------------------------------------------------------------------
// String tables

TEST_F(StringPackagerTest, TableLinesBecomeTextsInIndexOrder) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> texts;
    };
    // Blank lines use up no index, so "B" after an empty line gets 1, while a line of spaces
    // counts. Only a backslash followed by 'n' becomes a line feed: in the bytes a, \, \, n, b the
    // first backslash stays and the second pair is converted. The length 7 in the zero byte case
    // carries the bytes behind the zero into the file, to show that they are ignored.
    const std::vector<Case> cases = {
        {"mixed line breaks, blank lines take no index", std::string("A\r\n\r\nB\rC\n"), {"A", "B", "C"}},
        {"leading breaks skipped, last line unterminated", "\r\n\nfirst\nsecond", {"first", "second"}},
        {"escaped line feed", "one\\ntwo", {"one\ntwo"}},
        {"backslash before an escaped line feed", "a\\\\nb", {"a\\\nb"}},
        {"other escapes stay", "tab\\there\\", {"tab\\there\\"}},
        {"blank-only line counts", "x\n   \ny", {"x", "   ", "y"}},
        {"byte-order mark stays in the first line", "\xEF\xBB\xBFhello\nworld", {"\xEF\xBB\xBFhello", "world"}},
        {"empty table", "", {}},
        {"a zero byte ends the text", std::string("x\ny\0z\nw", 7), {"x", "y"}},
        // Long enough to be stored compressed.
        {"long repetitive table", std::string(200, 'a') + "\n" + std::string(300, 'b'),
         {std::string(200, 'a'), std::string(300, 'b')}},
    };
    // Gives each case a package file of its own.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string package = "table" + std::to_string(n++) + ".db";
        DatabasePackedFile* database = OpenPackage(Pack({{"T.str", c.bytes}}, package));
        ASSERT_NE(database, nullptr);
        auto* table = ReadThroughFactory<StringFactory, StringTableResource>(database,
                                                                             KeyOf(u"T.str", kStringTableType));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetRefCount(), 1);
        // The resource must carry the key it was opened with.
        EXPECT_EQ(table->GetKey(), KeyOf(u"T.str", kStringTableType));
        EXPECT_EQ(Std(table->mStrings), c.texts);
        table->Release();
        database->Release();
    }
}

TEST_F(StringPackagerTest, FactoriesDescribeThemselvesAndBuildEmptyResourcesWithoutRecord) {
    StringFactory tables;
    StringEnumFactory enums;
    // The casts give both list elements one type, without which the braced list cannot be deduced.
    for (Zazi::ResourceMan::Factory* factory : {static_cast<Zazi::ResourceMan::Factory*>(&tables),
                                                static_cast<Zazi::ResourceMan::Factory*>(&enums)}) {
        factory->AddRef();
        EXPECT_TRUE(factory->Init());
        EXPECT_EQ(factory->GetFactoryType(), 0x247A4777u);
        EXPECT_EQ(factory->GetTypeList(nullptr, 0), 1u);
        // A null array asks for the number of types, 1. With an array, the result is the number
        // written: 0 for capacity 0, and 1 for capacity 2.
        uint32_t types[2] = {0, 0};
        EXPECT_EQ(factory->GetTypeList(types, 0), 0u);
        EXPECT_EQ(factory->GetTypeList(types, 2), 1u);
        EXPECT_EQ(types[0], 0x4A2A4777u);
        Resource* resource = nullptr;
        // Without a record the factory still succeeds and hands out an empty resource with one
        // reference, whereas reading into an existing resource without a record is refused below.
        ASSERT_TRUE(factory->CreateResource(nullptr, &resource, 0, 0));
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->GetRefCount(), 1);
        EXPECT_FALSE(factory->WriteResource(resource, nullptr, 0, 0));
        EXPECT_FALSE(factory->ReadResource(nullptr, resource, 0, 0));
        resource->Release();
        EXPECT_TRUE(factory->Shutdown());
    }
}

// ---------------------------------------------------------------------------------------------
// The string-enum file

TEST_F(StringPackagerTest, EnumFileMapsIdNamesToIndices) {
    // Each entry probes one rule. Tag and attribute names match in any case, and the tag of an
    // entry does not matter. Only direct children of the first enum under the project count, so
    // the nested entry, the one under Other and the second enum are left out. Entries lacking a
    // name or a value are skipped.
    const std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<!-- ids of the game -->\n"
        "<PROJECT name=\"p\">\n"
        "  <Other><Entry name=\"STRID_NOT_IN_ENUM\" value=\"9\"/></Other>\n"
        "  <enum name=\"StringId\">\n"
        "    text between entries\n"
        "    <Entry name=\"STRID_A\" value=\"0\"/>\n"
        "    <AnyTag NAME=\"STRID_B\" VALUE=\" +7\"/>\n"
        "    <Entry name=\"STRID_DIGITS\" value=\"12abc\"/>\n"
        "    <Entry name=\"STRID_LETTERS\" value=\"abc\"/>\n"
        "    <Entry name=\"STRID_MINUS\" value=\"-1\"/>\n"
        "    <Entry name=\"STRID_HUGE\" value=\"99999999999999999999\"/>\n"
        "    <Entry name=\"STRID_A\" value=\"3\"/>\n"
        "    <Entry name=\"STRID_NO_VALUE\"/>\n"
        "    <Entry value=\"4\"/>\n"
        "    <Entry name=\"strid_a\" value=\"5\"><Nested name=\"STRID_NESTED\" value=\"6\"/></Entry>\n"
        "  </enum>\n"
        "  <Enum><Entry name=\"STRID_SECOND_ENUM\" value=\"8\"/></Enum>\n"
        "</PROJECT>\n";
    DatabasePackedFile* database = OpenPackage(Pack({{"E.xml", xml}}, "enums.db"));
    ASSERT_NE(database, nullptr);
    auto* enums =
        ReadThroughFactory<StringEnumFactory, StringEnumResource>(database, KeyOf(u"E.xml", kStringEnumType));
    ASSERT_NE(enums, nullptr);
    // STRID_A appears twice and keeps the later value, 3. Id names are case-sensitive, so strid_a
    // is an entry of its own. Values follow ParseIndex: "12abc" gives 12, "abc" gives 0, and the
    // twenty-digit number stops at INT32_MAX.
    const std::map<std::string, int32_t> expected = {
        {"STRID_A", 3},       {"STRID_B", 7},     {"STRID_DIGITS", 12}, {"STRID_LETTERS", 0},
        {"STRID_MINUS", -1},  {"STRID_HUGE", INT32_MAX}, {"strid_a", 5},
    };
    std::map<std::string, int32_t> actual;
    for (const auto& [name, index] : enums->mEnums) actual.emplace(Std(name), index);
    EXPECT_EQ(actual, expected);
    enums->Release();
    database->Release();
}

TEST_F(StringPackagerTest, EnumFileWithoutProjectOrEnumGivesAnEmptyMapAndMalformedXmlFails) {
    struct Case {
        const char* what;
        std::string xml;
        bool loads;
    };
    // Well-formed input without the expected elements, even an empty file, loads as an empty map.
    // Broken syntax or invalid UTF-8 fails the whole load.
    const std::vector<Case> cases = {
        {"no Project", "<Strings><Enum><Entry name=\"STRID_HELLO\" value=\"0\"/></Enum></Strings>", true},
        {"no Enum", "<Project><List><Entry name=\"STRID_HELLO\" value=\"0\"/></List></Project>", true},
        {"empty file", "", true},
        {"input ends inside a tag", "<Project><Enum><Entry name=\"STRID_HELLO\" value=\"0\"", false},
        {"unquoted value", "<Project><Enum><Entry name=\"STRID_HELLO\" value=0/></Enum></Project>", false},
        {"invalid UTF-8", "<Project><Enum><Entry name=\"STRID_\xFF\" value=\"0\"/></Enum></Project>", false},
        {"broken attribute", "<Project><Enum><Entry name=\"STRID_HELLO value=0/></Enum></Project>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager starts with an empty cache; otherwise the enum file of the previous case
        // could answer under the same key.
        DropManager();
        NewManager();
        Files files = GameFiles();
        files[0].second = c.xml;
        ASSERT_NE(AddPackage(Pack(files)), nullptr);
        EXPECT_EQ(LoadLanguage(kEnglish), c.loads);
        EXPECT_EQ(mStrings.GetLanguage(), c.loads ? kEnglish : kNoLanguage);
        // Holds for both outcomes: with an empty map or with nothing loaded, the id comes back as
        // its own text.
        EXPECT_EQ(Text("STRID_HELLO"), "STRID_HELLO");
        if (c.loads) {
            ASSERT_EQ(mStrings.GetEnumResources().size(), 1u);
            EXPECT_TRUE(mStrings.GetEnumResources()[0]->mEnums.empty());
        }
        mStrings.ClearTables();
    }
}

TEST(StringEnumIndex, ValueTextsReadAsAtoiDoes) {
    // Leading white space and one sign are accepted, and reading stops at the first other
    // character, so "0x10" gives 0. Where atoi leaves out-of-range input undefined, ParseIndex
    // clamps: "2147483648" gives 2147483647.
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"0", 0},          {"42", 42},   {"  \t\n17", 17},    {"+5", 5},           {"-1", -1},
        {"12abc", 12},     {"abc", 0},   {"", 0},             {"-", 0},            {"3 4", 3},
        {"2147483647", INT32_MAX},       {"2147483648", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"-99999999999999999999", INT32_MIN}, {"0x10", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(StringEnumFactory::ParseIndex(text), value) << text;
}

// ---------------------------------------------------------------------------------------------
// The string manager

TEST_F(StringPackagerTest, LooksUpTextsByIdName) {
    ASSERT_NE(AddPackage(Pack(GameFiles())), nullptr);
    // The fixture's member registered itself when it was constructed.
    EXPECT_EQ(StringManager::GetInstance(), &mStrings);
    ASSERT_TRUE(LoadLanguage(kEnglish));
    EXPECT_EQ(mStrings.GetLanguage(), kEnglish);

    const auto& enums = mStrings.GetEnumResources().at(0)->mEnums;
    EXPECT_EQ(enums.at(kelvstl::string("STRID_BYE")), 1);
    EXPECT_EQ(Text("STRID_HELLO"), "Hello");
    EXPECT_EQ(Text("STRID_BYE"), "Goodbye");
    // The backslash and 'n' in the file have become a real line feed.
    EXPECT_EQ(Text("STRID_TWO_LINES"), "First\nSecond");
    // Each call hands out its own copy.
    kelvstl::string copy = mStrings.GetString("STRID_HELLO");
    copy[0] = 'J';
    EXPECT_EQ(Text("STRID_HELLO"), "Hello");
}

TEST_F(StringPackagerTest, IdsWithoutATextAnswerWithThemselves) {
    // Before any language is loaded there is nothing to look in.
    EXPECT_EQ(Text("STRID_HELLO"), "STRID_HELLO");
    EXPECT_EQ(mStrings.GetLanguage(), kNoLanguage);

    ASSERT_NE(AddPackage(Pack(GameFiles())), nullptr);
    ASSERT_TRUE(LoadLanguage(kEnglish));
    // In order: an unknown name, index -1, index 3 in a table of three texts, index -5, a name in
    // the wrong case, and the empty id.
    for (const char* id : {"STRID_ABSENT", "STRID_UNUSED", "STRID_PAST_END", "STRID_NEGATIVE", "strid_hello", ""}) {
        EXPECT_EQ(Text(id), id);
    }
    // 11 characters, a zero byte and 4 more make 16. The id is compared over its full length, so
    // it does not match STRID_HELLO and is returned whole.
    const std::string withZero("STRID_HELLO\0tail", 16);
    EXPECT_EQ(Std(mStrings.GetString(kelvstl::string(withZero.data(), withZero.size()))), withZero);
}

TEST_F(StringPackagerTest, WideTextsConvertFromUtf8) {
    Files files = GameFiles();
    // E2 82 AC is the UTF-8 form of U+20AC, so three bytes become one code unit. The byte FF is
    // not valid anywhere in UTF-8.
    files[1].second = "Price: 5\xE2\x82\xAC\nok\xFFlost\n";
    ASSERT_NE(AddPackage(Pack(files)), nullptr);
    ASSERT_TRUE(LoadLanguage(kEnglish));
    EXPECT_EQ(mStrings.GetStringWide("STRID_HELLO"), kelvstl::string16(u"Price: 5\u20AC"));
    // An invalid sequence ends the converted text.
    EXPECT_EQ(mStrings.GetStringWide("STRID_BYE"), kelvstl::string16(u"ok"));
    EXPECT_EQ(mStrings.GetStringWide("STRID_ABSENT"), kelvstl::string16(u"STRID_ABSENT"));
}

TEST_F(StringPackagerTest, LoadingAnotherLanguageReplacesTheTables) {
    ASSERT_NE(AddPackage(Pack(GameFiles())), nullptr);
    ASSERT_TRUE(LoadLanguage(kEnglish));
    // Kept to compare addresses: a reload would have replaced the resource.
    StringTableResource* english = mStrings.GetTableResources().at(0);

    // The current language again: nothing is reloaded.
    ASSERT_TRUE(LoadLanguage(kEnglish));
    EXPECT_EQ(mStrings.GetTableResources().at(0), english);
    EXPECT_EQ(mStrings.GetCurrentIndex(), 0);

    ASSERT_TRUE(LoadLanguage(kGerman));
    EXPECT_EQ(mStrings.GetLanguage(), kGerman);
    // The new language takes the place of the old one, so the lists do not grow.
    EXPECT_EQ(mStrings.GetTableResources().size(), 1u);
    EXPECT_EQ(mStrings.GetEnumResources().size(), 1u);
    EXPECT_EQ(mStrings.GetLanguages().size(), 1u);
    EXPECT_EQ(Text("STRID_BYE"), "Tsch\xC3\xBCss");
    EXPECT_EQ(Text("STRID_TWO_LINES"), "Erste\nZweite");

    ASSERT_TRUE(LoadLanguage(kSpanish));
    EXPECT_EQ(Text("STRID_HELLO"), "Hola");

    mStrings.ClearTables();
    // The same index is seen after a failed load, so 31 stands for no current table.
    EXPECT_EQ(mStrings.GetCurrentIndex(), 31);
    EXPECT_TRUE(mStrings.GetTableResources().empty());
    EXPECT_TRUE(mStrings.GetEnumResources().empty());
    EXPECT_TRUE(mStrings.GetLanguages().empty());
    EXPECT_EQ(Text("STRID_HELLO"), "STRID_HELLO");
}

TEST_F(StringPackagerTest, ReloadingReadsAReplacedPackageInsteadOfTheCache) {
    const std::string path = Pack(GameFiles());
    DatabasePackedFile* database = AddPackage(path);
    ASSERT_NE(database, nullptr);
    ASSERT_TRUE(LoadLanguage(kEnglish));
    ASSERT_EQ(Text("STRID_HELLO"), "Hello");

    // Downloaded content replaces the package and it is registered again.
    ASSERT_TRUE(mManager->AddDatabase(false, database, 0));
    Files files = GameFiles();
    // The ids change along with the texts, so a half-done reload shows up. New ids over the old
    // table would give "Goodbye" for STRID_HELLO, and old ids over the new table "Brand new"; "Hi
    // there" needs both files read afresh.
    files[0].second = EnumXml({{"STRID_HELLO", "1"}, {"STRID_NEW", "0"}});
    files[1].second = "Brand new\nHi there\n";
    Pack(files);
    ASSERT_NE(AddPackage(path), nullptr);

    // Without the flag the cached resources still answer.
    mStrings.ClearTables();
    ASSERT_TRUE(LoadLanguage(kEnglish));
    EXPECT_EQ(Text("STRID_HELLO"), "Hello");

    // Clearing comes first because loading the current language again does nothing, whatever the
    // flag says.
    mStrings.ClearTables();
    mStrings.SetReloading(true);
    ASSERT_TRUE(LoadLanguage(kEnglish));
    mStrings.SetReloading(false);
    EXPECT_EQ(Text("STRID_HELLO"), "Hi there");
    EXPECT_EQ(Text("STRID_NEW"), "Brand new");
}

TEST_F(StringPackagerTest, MissingFilesLeaveNoLanguageLoaded) {
    Files files = GameFiles();
    files.pop_back();  // no Spanish table
    ASSERT_NE(AddPackage(Pack(files)), nullptr);

    // The ids are present but the table is not, and one missing file is enough to fail the load.
    EXPECT_FALSE(LoadLanguage(kSpanish));
    EXPECT_EQ(mStrings.GetLanguage(), kNoLanguage);
    EXPECT_EQ(mStrings.GetCurrentIndex(), 31);
    EXPECT_EQ(Text("STRID_HELLO"), "STRID_HELLO");

    // The reverse case: the table exists and the enum file does not. The table must not stay
    // behind.
    EXPECT_FALSE(mStrings.Load(kEnglish, mManager, nullptr, TableKey(kEnglish), KeyOf(u"Missing.xml", kStringEnumType)));
    EXPECT_EQ(mStrings.GetLanguage(), kNoLanguage);
    EXPECT_TRUE(mStrings.GetTableResources().empty());
    EXPECT_EQ(Text("STRID_HELLO"), "STRID_HELLO");

    // A null manager is refused, even with valid keys.
    EXPECT_FALSE(mStrings.Load(kEnglish, nullptr, nullptr, TableKey(kEnglish), EnumKey()));

    // A failed load is not remembered as current: the next attempt loads.
    ASSERT_TRUE(LoadLanguage(kEnglish));
    EXPECT_EQ(Text("STRID_HELLO"), "Hello");
}

TEST_F(StringPackagerTest, AGivenDatabaseIsTheOnlyOneSearched) {
    Files other = GameFiles();
    other[1].second = "From the other package\n";
    // This package is never registered with the manager; it is reached only through the argument
    // to Load.
    DatabasePackedFile* second = OpenPackage(Pack(other, "other.db"));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(AddPackage(Pack(GameFiles())), nullptr);
    ASSERT_TRUE(mStrings.Load(kEnglish, mManager, second, TableKey(kEnglish), EnumKey()));
    EXPECT_EQ(Text("STRID_HELLO"), "From the other package");
    // The tables loaded from the second package are dropped before the test gives up its reference
    // to it.
    mStrings.ClearTables();
    second->Release();
}

// Damaged packages: every byte may be anything. Loading either fails or gives some texts; it
// never reads outside what it holds.
TEST_F(StringPackagerTest, DamagedPackagesNeverBreakLoadingOrLookup) {
    Files files = GameFiles();
    // Long enough that the table is stored compressed, so the decoder meets damage too.
    files[1].second = "Hello\r\nGoodbye\r\nFirst\\nSecond\r\n" + std::string(120, 'x') + "\n";
    const std::string path = Pack(files);
    std::ifstream in(path, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The offsets below reach 96 bytes in from the front and 64 back from the end, so a smaller
    // package would be indexed out of range.
    ASSERT_GT(original.size(), 96u);

    // The fixed seed makes mt19937 yield the same sequence on each run, so a failing round can be
    // repeated.
    std::mt19937 random(0x5eed1234u);
    const char* ids[] = {"STRID_HELLO", "STRID_BYE", "STRID_TWO_LINES", "STRID_UNUSED", "STRID_PAST_END", "STRID_X"};
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        std::string damaged = original;
        // Rounds 9, 19 and so on, 40 of the 400, cut the file short instead, to any length from 0
        // to one byte less than the original.
        if (round % 10 == 9) {
            damaged.resize(random() % damaged.size());
        } else {
            // One to four bytes are overwritten; a random value may equal the old byte, so some
            // rounds change less.
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i) {
                // Half of the damage goes to the header and the index at the end, where counts
                // and offsets live.
                const size_t at = (random() & 1) ? random() % damaged.size()
                                                 : (random() & 1) ? random() % 96 : damaged.size() - 1 - random() % 64;
                damaged[at] = static_cast<char>(random());
            }
        }
        const std::string damagedPath = mDir + "/damaged.db";
        std::ofstream(damagedPath, std::ios::binary | std::ios::trunc) << damaged;

        // Without a new manager, resources cached in an earlier round could answer and the damaged
        // file would not be read.
        DropManager();
        NewManager();
        DatabasePackedFile* database = AddPackage(damagedPath);
        const bool ok = LoadLanguage(kEnglish);
        // A package that does not open is not registered, so there is nothing to load from.
        if (!database) {
            EXPECT_FALSE(ok);
        }
        if (ok) {
            ++loaded;
            EXPECT_EQ(mStrings.GetLanguage(), kEnglish);
        } else {
            EXPECT_EQ(mStrings.GetLanguage(), kNoLanguage);
        }
        // Lookups run after failed loads as well. After a successful one the texts are not
        // compared, since the damage may have changed them; the calls just have to return.
        for (const char* id : ids) {
            const std::string text = Text(id);
            if (!ok) {
                EXPECT_EQ(text, id);
            }
            mStrings.GetStringWide(id);
        }
        // Empties the tables before the next round deletes the manager.
        mStrings.ClearTables();
    }
    // The damage must not be so wide that nothing ever loads.
    EXPECT_GT(loaded, 0);
}

// ---------------------------------------------------------------------------------------------
// Languages and fonts

TEST(StringLanguages, ValidIdsAndStringFiles) {
    EXPECT_TRUE(StringManager::IsValidLanguage(0));
    EXPECT_TRUE(StringManager::IsValidLanguage(30));
    EXPECT_FALSE(StringManager::IsValidLanguage(31));
    EXPECT_FALSE(StringManager::IsValidLanguage(0xFFFFFFFFu));

    int withFile = 0;
    // Adds 1 for each language that has a string file; the others give null.
    for (uint32_t id = 0; id < kLanguageCount; ++id) withFile += StringManager::GetStringFileName(id) != nullptr;
    EXPECT_EQ(withFile, 12);
    EXPECT_EQ(kelvstl::string16(StringManager::GetStringFileName(20)), u"StringDefines_Simplified Chinese.str");
    EXPECT_EQ(StringManager::GetStringFileName(31), nullptr);
}

TEST(StringLanguages, FontTableHasAnEntryPerLanguage) {
    // The table is indexed by language id, so its entries must stay in id order.
    for (uint32_t id = 0; id < kLanguageCount; ++id) EXPECT_EQ(StringManager::GetFontInfo(id)->mLanguageId, id);

    // The entry for id 0 also serves as the default checked at the end.
    const FontInfo* latin = StringManager::GetFontInfo(0);
    EXPECT_EQ(latin->mFontFileName, u"TradeGothicNextLTPro-Rg.ttf");
    EXPECT_EQ(latin->mFontFamilyName, u"Trade Gothic Next LT Pro");
    EXPECT_EQ(StringManager::GetFontInfo(1)->mFontFileName, latin->mFontFileName);
    EXPECT_EQ(StringManager::GetFontInfo(1)->mFontFamilyName, latin->mFontFamilyName);

    const FontInfo* japanese = StringManager::GetFontInfo(23);
    EXPECT_EQ(japanese->mFontFileName, u"HeiseiKakuGothW5_213_C.ttf");
    EXPECT_EQ(japanese->mFontFamilyName, u"HeiseiKakuGothW5_JIS0213C");
    EXPECT_EQ(StringManager::GetFontInfo(28)->mFontFamilyName, u"Handset Condensed");
    EXPECT_EQ(StringManager::GetFontInfo(21)->mFontFileName, u"MYingHeiBold18030C.ttf");
    EXPECT_EQ(StringManager::GetFontInfo(12)->mFontFamilyName, u"HangulGothicMTC-Medium");

    // Ids outside the table get the default font rather than memory past its end.
    EXPECT_EQ(StringManager::GetFontInfo(31), latin);
    EXPECT_EQ(StringManager::GetFontInfo(0xFFFFFFFFu), latin);
}

TEST(StringManagerInstance, TheInstancePointerFollowsTheObject) {
    // Expects that no other StringManager is alive. The fixture's own is destroyed with each test,
    // so the order of the tests does not matter.
    EXPECT_EQ(StringManager::GetInstance(), nullptr);
    {
        StringManager strings;
        EXPECT_EQ(StringManager::GetInstance(), &strings);
    }
    // The destructor has to clear the pointer, or it would dangle after the block.
    EXPECT_EQ(StringManager::GetInstance(), nullptr);
}

} // namespace
