// The data store's containers and files: where containers are loaded from, how encrypted and
// plain files are told apart, saving, deleting and use from two threads.
#include "profile/store/JsonSettingsStore.h"

#include "data/io/AppFolders.h"
#include "data/io/AtomicFile.h"
#include "data/json/JsonDomNode.h"
#include "data/savegame/AESDataEncrypter.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "runtime/StartupPaths.h"
#include "runtime/TextConvert.h"
#include "runtime/Trace.h"
#include "support/RecordingHandler.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using TestSupport::ReadFile;
using TestSupport::StdoutCapture;
using TestSupport::Wide;

namespace fs = std::filesystem;



ino_t InodeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The text zero-padded to the next multiple of 32 (at least one zero) and AES-encrypted, as
// saved container files are.
std::string Encrypt(const std::string& text) {
    std::string bytes = text;
    bytes.resize((text.size() + 32) & ~size_t{31}, '\0');
    Zazi::SGSystem::AESDataEncrypter encrypter;
    uint32_t length = 0;
    encrypter.Encode(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &length,
                     static_cast<uint32_t>(bytes.size()));
    return bytes;
}

std::string SourceJson(const char* where) { return std::string("{\n\"Source\": \"") + where + "\", \"Value\": 1}"; }


// Every test gets a fresh data root (Documents and Caches) and package folder, and its own store.
class DataStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("VUDUDA_HOME");
        mHadHome = home != nullptr;
        if (home) mOldHome = home;
        std::string pattern = (fs::temp_directory_path() / "datastore-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        setenv("VUDUDA_HOME", (mRoot / "home").c_str(), 1);
        Zazi::StdC::InitStartupPaths();
        ASSERT_TRUE(Zazi::IO::SetResourceFolderPath((mRoot / "package").c_str()));
        mDocuments = mRoot / "home" / "Documents";
        mCaches = mRoot / "home" / "Caches";
        mAssets = mRoot / "package" / "Assets";
        Zazi::Trace::GetTraceServer();  // the tracer in place, as after the platform's set-up
    }
    void TearDown() override {
        if (mHadHome) setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        else unsetenv("VUDUDA_HOME");
        Zazi::StdC::InitStartupPaths();
        Zazi::IO::SetResourceFolderPath(nullptr);
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }

    std::string SourceOf(const char16_t* name) {
        return mStore.GetString((std::u16string(name) + u".Source").c_str()).c_str();
    }

    std::vector<std::u16string> ContainerNames() const {
        std::vector<std::u16string> names;
        for (const JsonSettingsStore::Container* container : mStore.GetContainers())
            names.emplace_back(container->GetName().c_str());
        return names;
    }

    JsonSettingsStore mStore;
    fs::path mRoot;
    fs::path mDocuments;
    fs::path mCaches;
    fs::path mAssets;

private:
    bool mHadHome = false;
    std::string mOldHome;
};

// ---- Loading ----

TEST_F(DataStoreTest, LoadTakesDocumentsThenCachesThenPackage) {
    const std::string broken = "{\n\"Source\": ";
    struct Case {
        const char* what;
        const char* documents;  // null: no file there
        const char* caches;
        const char* package;
        const char* expected;  // null: nothing loaded
    };
    const Case cases[] = {
        {"all three", "docs", "caches", "package", "docs"},
        {"no documents copy", nullptr, "caches", "package", "caches"},
        {"package only", nullptr, nullptr, "package", "package"},
        {"documents copy broken", "!", "caches", "package", "caches"},
        {"documents and caches broken", "!", "!", "package", "package"},
        {"everything broken", "!", "!", "!", nullptr},
        {"nowhere", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(mRoot / "home");
        fs::remove_all(mRoot / "package");
        auto place = [&](const fs::path& path, const char* where) {
            if (where) WriteFile(path, where[0] == '!' ? broken : SourceJson(where));
        };
        place(mDocuments / "GameplayCoefficients.json", c.documents);
        place(mCaches / "GameplayCoefficients.json", c.caches);
        place(mAssets / "Coefficients" / "GameplayCoefficients.json", c.package);

        JsonSettingsStore store;
        EXPECT_EQ(store.Load(u"Coefficients/GameplayCoefficients.json"), c.expected != nullptr);
        if (c.expected) {
            // Named after the file name, whichever folder it came from.
            ASSERT_EQ(store.GetContainers().size(), 1u);
            EXPECT_EQ(std::u16string(store.GetContainers()[0]->GetName().c_str()), u"GameplayCoefficients");
            EXPECT_STREQ(store.GetString(u"gameplaycoefficients.Source").c_str(), c.expected);
        } else {
            EXPECT_TRUE(store.GetContainers().empty());
        }
    }
}

TEST_F(DataStoreTest, ContainerNamesComeFromFileNames) {
    struct Case {
        const char16_t* path;
        const char16_t* name;
    };
    const Case cases[] = {
        {u"Coefficients/GameplayCoefficients.json", u"GameplayCoefficients"},
        {u"plain", u"plain"},
        {u"dir\\sub/x.y.json", u"x.y"},
        {u"a/b\\c.json", u"c"},
        {u"a.b/c", u"c"},
        {u"dir/.json", u""},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(JsonSettingsStore::ContainerNameFromPath(c.path).c_str()), std::u16string(c.name));

    EXPECT_TRUE(JsonSettingsStore::NamesEqual(u"PlayerData", 10, u"pLAYERdATA", 10));
    EXPECT_FALSE(JsonSettingsStore::NamesEqual(u"PlayerData", 10, u"PlayerDat", 9));
    EXPECT_FALSE(JsonSettingsStore::NamesEqual(u"\u00c9", 1, u"\u00e9", 1));  // ASCII letters only
}

TEST_F(DataStoreTest, LoadingAgainReplacesAndMovesToTheEnd) {
    WriteFile(mRoot / "a" / "Foo.json", SourceJson("first"));
    WriteFile(mRoot / "a" / "Bar.json", SourceJson("bar"));
    WriteFile(mRoot / "b" / "foo.json", SourceJson("second"));
    ASSERT_TRUE(mStore.LoadContainer(Wide((mRoot / "a" / "Foo.json").string()).c_str(), u"", true));
    ASSERT_TRUE(mStore.LoadContainer(Wide((mRoot / "a" / "Bar.json").string()).c_str(), u"", true));
    ASSERT_TRUE(mStore.LoadContainer(Wide((mRoot / "b" / "foo.json").string()).c_str(), u"", true));
    EXPECT_EQ(ContainerNames(), (std::vector<std::u16string>{u"Bar", u"foo"}));
    EXPECT_EQ(SourceOf(u"FOO"), "second");
    int32_t index = -1;
    EXPECT_NE(mStore.FindContainer(u"FOO", &index), nullptr);
    EXPECT_EQ(index, 1);

    // The fallback is read under the first path's name.
    ASSERT_TRUE(mStore.LoadContainer(Wide((mRoot / "missing" / "Baz.json").string()).c_str(),
                                     Wide((mRoot / "a" / "Bar.json").string()).c_str(), true));
    EXPECT_EQ(ContainerNames(), (std::vector<std::u16string>{u"Bar", u"foo", u"Baz"}));
    EXPECT_EQ(SourceOf(u"Baz"), "bar");
}

// The form of an encrypted file as the store writes it now: its mark, then the cipher.
std::string Marked(const std::string& cipher) {
    return std::string(JsonSettingsStore::kEncryptedMark, JsonSettingsStore::kEncryptedMarkSize) + cipher;
}

// A record whose cipher begins with "{" and a line break, the way plain files begin: its coins
// are looked for until the first block's cipher does (about 1 in 32,768 of them).
std::string RecordWhoseCipherBeginsLikeText() {
    for (int64_t coins = 100000; coins < 10000000; ++coins) {
        std::string block = "{\"Coins\":" + std::to_string(coins) + ",";
        block.resize(16, 'x');
        uint32_t length = 0;
        Zazi::SGSystem::AESDataEncrypter().Encode(reinterpret_cast<uint8_t*>(block.data()), 16, &length, 16);
        if (block[0] == '{' && (block[1] == '\n' || block[1] == '\r'))
            return "{\"Coins\":" + std::to_string(coins) + ",\"Spins\":10,\"Marks\":\"11,12\"}";
    }
    return std::string();
}

TEST_F(DataStoreTest, EachFormOfContainerFileReadsWhateverItsFirstBytes) {
    const std::string text = "{\"Value\": 5}";
    const std::string likeText = RecordWhoseCipherBeginsLikeText();
    ASSERT_FALSE(likeText.empty());
    ASSERT_EQ(Encrypt(likeText).compare(0, 1, "{"), 0);
    std::string damaged = Marked(Encrypt(text));
    damaged[JsonSettingsStore::kEncryptedMarkSize + 3] ^= 0x40;
    struct Case {
        const char* what;
        std::string bytes;
        int32_t value;  // Detect.Value, or Detect.Spins for the record; 0: it does not load
    };
    const Case cases[] = {
        {"plain with LF", "{\n\"Value\": 5}", 5},
        {"plain with CR LF", "{\r\n\"Value\": 5}", 5},
        {"plain without a line break", text, 5},
        {"plain with a space", "{ \"Value\": 5}", 5},
        {"plain, 32 bytes long", "{\"Value\": 5, \"Other\": 123456}", 5},
        {"encrypted before the mark", Encrypt(text), 5},
        {"encrypted before the mark, starting with a line break", Encrypt("\n" + text), 5},
        {"encrypted before the mark, its cipher beginning like text", Encrypt(likeText), 10},
        {"marked", Marked(Encrypt(text)), 5},
        {"marked, its cipher beginning like text", Marked(Encrypt(likeText)), 10},
        {"marked and damaged", damaged, 0},
        {"marked, cut short", Marked(Encrypt(text)).substr(0, JsonSettingsStore::kEncryptedMarkSize + 16), 0},
        {"one byte", "{", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(mDocuments / "Detect.json", c.bytes);
        JsonSettingsStore store;
        EXPECT_EQ(store.Load(u"Detect.json"), c.value != 0);
        EXPECT_EQ(store.GetIntTruncating(u"Detect.Value") + store.GetIntTruncating(u"Detect.Spins"), c.value);
    }
    ASSERT_EQ(std::string(JsonSettingsStore::kEncryptedMark, 1), "\x89") << "no plain JSON text begins with the mark";
}

// A save and a restart give back what the player held, whatever the record's cipher begins with.
TEST_F(DataStoreTest, ARecordWhoseCipherBeginsLikeTextIsSavedAndReadBackWhole) {
    const std::string likeText = RecordWhoseCipherBeginsLikeText();
    ASSERT_FALSE(likeText.empty());
    JsonSettingsStore store;
    store.AddContainer(new JsonSettingsStore::Container(Wide(likeText).c_str(), u"PlayerData"));
    ASSERT_TRUE(store.SaveContainer(u"PlayerData"));
    // Saved twice, so that the first save is the last good one too and could hide a lost file.
    ASSERT_TRUE(store.SetInt(u"PlayerData.Spins", 9));
    ASSERT_TRUE(store.SaveContainer(u"PlayerData"));
    JsonSettingsStore reader;
    ASSERT_TRUE(reader.Load(u"PlayerData.json"));
    EXPECT_EQ(reader.NodeToText(reader.GetRoot(u"PlayerData")), store.NodeToText(store.GetRoot(u"PlayerData")));
    EXPECT_EQ(reader.GetIntTruncating(u"PlayerData.Spins"), 9);
}

TEST_F(DataStoreTest, PackageContainerThatDoesNotParseIsReportedAndNotRegistered) {
    // A good copy loaded earlier stays; the broken one neither replaces it nor registers.
    WriteFile(mRoot / "good" / "Broken.json", SourceJson("good"));
    ASSERT_TRUE(mStore.LoadContainer(Wide((mRoot / "good" / "Broken.json").string()).c_str(), u"", true));
    WriteFile(mAssets / "Coefficients" / "Broken.json", "{\n\"a\": [1, 2");
    WriteFile(mAssets / "Coefficients" / "List.json", "[\n1, 2]");

    StdoutCapture capture;
    const bool broken = mStore.Load(u"Coefficients/Broken.json");
    const bool list = mStore.Load(u"Coefficients/List.json");
    const std::string log = capture.Take();

    EXPECT_FALSE(broken);
    EXPECT_FALSE(list);
    EXPECT_EQ(ContainerNames(), (std::vector<std::u16string>{u"Broken"}));
    EXPECT_EQ(SourceOf(u"Broken"), "good");
    EXPECT_NE(log.find("Error reading " + (mAssets / "Coefficients" / "Broken.json").string()), std::string::npos)
        << log;
    EXPECT_NE(log.find("Error reading " + (mAssets / "Coefficients" / "List.json").string()), std::string::npos)
        << log;
}

TEST_F(DataStoreTest, NamesFromOutsideStayInsideTheirFolders) {
    WriteFile(mRoot / "package" / "Secret.json", SourceJson("outside"));
    WriteFile(mRoot / "home" / "Secret.json", SourceJson("outside"));
    EXPECT_FALSE(mStore.Load(u"../Secret.json"));
    EXPECT_FALSE(mStore.LoadFromAssetFolder(u"Coefficients/../../Secret.json"));
    EXPECT_FALSE(mStore.LoadFromAssetFolder(u"/etc/passwd"));
    EXPECT_FALSE(mStore.Load(u".."));
    EXPECT_TRUE(mStore.GetContainers().empty());

    // A container whose name would leave Documents is not saved.
    mStore.AddContainer(new JsonSettingsStore::Container(u"{\"a\": 1}", u"../Escape"));
    EXPECT_FALSE(mStore.SaveContainer(u"../Escape"));
    EXPECT_FALSE(fs::exists(mRoot / "home" / "Escape.json"));
}

// ---- Saving ----

TEST_F(DataStoreTest, SavedFilesAreEncryptedAndReadBack) {
    // Texts of 100 and 128 bytes as the writer renders them: padded to 128 and 160 bytes.
    for (const size_t textLength : {size_t{100}, size_t{128}}) {
        SCOPED_TRACE(textLength);
        const std::string prefix = "{\n\"Text\":\"";
        const std::string suffix = "\"\n}";
        const std::string text = prefix + std::string(textLength - prefix.size() - suffix.size(), 'x') + suffix;
        JsonSettingsStore store;
        store.AddContainer(new JsonSettingsStore::Container(Wide(text).c_str(), u"Saved"));
        ASSERT_EQ(store.NodeToText(store.GetRoot(u"Saved")).size(), textLength);
        const std::string changed(textLength - prefix.size() - suffix.size(), 'y');
        ASSERT_TRUE(store.SetString(u"Saved.Text", changed.c_str()));

        ASSERT_TRUE(store.SaveContainer(u"Saved"));
        const std::string bytes = ReadFile(mDocuments / "Saved.json");
        EXPECT_EQ(bytes.size(), (textLength == 100 ? 128u : 160u) + JsonSettingsStore::kEncryptedMarkSize);
        EXPECT_EQ(bytes.find("yyyy"), std::string::npos);  // nothing in the clear
        EXPECT_EQ(bytes.substr(0, JsonSettingsStore::kEncryptedMarkSize), Marked(""));

        JsonSettingsStore reader;
        ASSERT_TRUE(reader.Load(u"Coefficients/Saved.json"));
        EXPECT_EQ(reader.NodeToText(reader.GetRoot(u"Saved")), store.NodeToText(store.GetRoot(u"Saved")));
    }

    // The plain form writes the text alone, which reads back as plain JSON.
    mStore.AddContainer(new JsonSettingsStore::Container(u"{\"a\": 1}", u"Plain"));
    ASSERT_TRUE(mStore.SaveContainer(u"plain", false));
    EXPECT_EQ(ReadFile(mDocuments / "plain.json"), "{\n\"a\":1\n}");
    JsonSettingsStore reader;
    ASSERT_TRUE(reader.Load(u"plain.json"));
    EXPECT_EQ(reader.GetIntTruncating(u"Plain.a"), 1);

    // Only the finished files are left behind.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(mDocuments)) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Saved.json", "plain.json"}));
}

// A name beyond the 16-bit plane (an emoji) in whatever form it reaches the store: typed as
// 16-bit text, brought by a server's \u escapes, or given as UTF-8. The saved file is UTF-8 and a
// second store reads the same text back, as 16-bit text and as UTF-8.
TEST_F(DataStoreTest, NamesBeyondTheSixteenBitPlaneAreSavedAsUtf8AndReadBackTheSame) {
    struct Row {
        const char* mHow;
        const char16_t* mRecord;  // the container as first loaded
        const char16_t* mWide;    // set as 16-bit text, when not null
        const char* mNarrow;      // set as UTF-8, when not null
        std::u16string mReadWide;
        std::string mSavedUtf8;
    };
    const Row rows[] = {
        {"16-bit text", u"{}", u"Ana \U0001F600", nullptr, u"Ana \U0001F600", "Ana \xF0\x9F\x98\x80"},
        {"a server's escapes", u"{\"Name\": \"Bo \\ud83d\\ude00!\"}", nullptr, nullptr, u"Bo \U0001F600!", "Bo \xF0\x9F\x98\x80!"},
        {"UTF-8", u"{}", nullptr, "Cy \xF0\x9F\x98\x80", u"Cy \U0001F600", "Cy \xF0\x9F\x98\x80"},
        {"two in a row", u"{}", u"\U0001F600\U0001F389", nullptr, u"\U0001F600\U0001F389", "\xF0\x9F\x98\x80\xF0\x9F\x8E\x89"},
        // A half without its partner is no character: it is saved as the replacement character.
        {"a lone half", u"{}", u"x\xD83D", nullptr, u"x\uFFFD", "x\xEF\xBF\xBD"},
        {"a lone escaped half", u"{\"Name\": \"\\ude00y\"}", nullptr, nullptr, u"\uFFFDy", "\xEF\xBF\xBDy"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mHow);
        JsonSettingsStore store;
        store.AddContainer(new JsonSettingsStore::Container(row.mRecord, u"Names"));
        if (row.mWide) ASSERT_TRUE(store.SetWideString(u"Names.Name", row.mWide));
        if (row.mNarrow) ASSERT_TRUE(store.SetString(u"Names.Name", row.mNarrow));
        if (row.mSavedUtf8.find('\xEF') == std::string::npos)
            EXPECT_EQ(std::u16string(store.GetWideString(u"Names.Name").c_str()), row.mReadWide) << "before the save";
        ASSERT_TRUE(store.SaveContainer(u"Names", false));
        const std::string saved = ReadFile(mDocuments / "Names.json");
        EXPECT_GT(Zazi::StdC::CountUtf8Characters(saved.c_str()), 0) << "the saved file is UTF-8: " << saved;
        EXPECT_NE(saved.find(row.mSavedUtf8), std::string::npos) << saved;
        JsonSettingsStore reader;
        ASSERT_TRUE(reader.Load(u"Names.json"));
        EXPECT_EQ(std::string(reader.GetString(u"Names.Name").c_str()), row.mSavedUtf8);
        EXPECT_EQ(std::u16string(reader.GetWideString(u"Names.Name").c_str()), row.mReadWide);
        kelvstl::string16 tried;
        EXPECT_TRUE(reader.TryGetWideString(u"Names.Name", tried));
        EXPECT_EQ(std::u16string(tried.c_str()), row.mReadWide);
    }
}

TEST_F(DataStoreTest, FailedSavesAreReportedAndKeepTheOldFile) {
    mStore.AddContainer(new JsonSettingsStore::Container(u"{\"a\": 1}", u"Blocked"));
    mStore.AddContainer(new JsonSettingsStore::Container(u"[1]", u"NoRoot"));
    EXPECT_FALSE(mStore.SaveContainer(u"Unknown"));
    EXPECT_FALSE(mStore.SaveContainer(u"NoRoot"));
    EXPECT_FALSE(fs::exists(mDocuments / "NoRoot.json"));

    // A directory in the file's place cannot be replaced: the save fails and leaves nothing.
    fs::create_directories(mDocuments / "Blocked.json");
    EXPECT_FALSE(mStore.SaveContainer(u"Blocked"));
    EXPECT_TRUE(fs::is_directory(mDocuments / "Blocked.json"));
    EXPECT_EQ(std::distance(fs::directory_iterator(mDocuments), fs::directory_iterator()), 1);

    // An existing file is replaced only by a complete one.
    fs::remove(mDocuments / "Blocked.json");
    ASSERT_TRUE(mStore.SaveContainer(u"Blocked"));
    const std::string before = ReadFile(mDocuments / "Blocked.json");
    ASSERT_TRUE(mStore.SetInt(u"Blocked.a", 2));
    ASSERT_TRUE(mStore.SaveContainer(u"Blocked"));
    EXPECT_NE(ReadFile(mDocuments / "Blocked.json"), before);
}

// A save of the bytes the file already holds leaves the file as it is (the same file, not a new
// copy of it); any difference on disk, or a change in the container, writes it anew.
TEST_F(DataStoreTest, ASaveOfTheBytesOnDiskLeavesTheFileAndAnyOtherSaveWritesIt) {
    struct Case {
        const char* mWhat;
        bool mEncrypt;
        std::function<void(JsonSettingsStore&, const fs::path&)> mBetween;
        bool mRewritten;
    };
    const Case cases[] = {
        {"unchanged, encrypted", true, [](JsonSettingsStore&, const fs::path&) {}, false},
        {"unchanged, plain", false, [](JsonSettingsStore&, const fs::path&) {}, false},
        {"a value changed", true, [](JsonSettingsStore& store, const fs::path&) { store.SetInt(u"Kept.a", 2); }, true},
        {"other bytes of the same size on disk", false,
         [](JsonSettingsStore&, const fs::path& file) {
             std::string bytes = ReadFile(file);
             bytes[bytes.size() - 3] = '7';
             std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
         },
         true},
        {"the file removed", true, [](JsonSettingsStore&, const fs::path& file) { fs::remove(file); }, true},
        {"others may read it", false,
         [](JsonSettingsStore&, const fs::path& file) {
             fs::permissions(file, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        JsonSettingsStore store;
        store.AddContainer(new JsonSettingsStore::Container(u"{\"a\": 1, \"b\": \"x\"}", u"Kept"));
        const fs::path file = mDocuments / "Kept.json";
        fs::remove(file);
        ASSERT_TRUE(store.SaveContainer(u"Kept", c.mEncrypt));
        const ino_t first = fs::exists(file) ? InodeOf(file) : 0;
        c.mBetween(store, file);
        const ino_t between = fs::exists(file) ? InodeOf(file) : 0;

        ASSERT_TRUE(store.SaveContainer(u"Kept", c.mEncrypt));
        // What is on disk is what the container says, however it got there.
        JsonSettingsStore reader;
        ASSERT_TRUE(reader.Load(u"Kept.json"));
        EXPECT_EQ(reader.NodeToText(reader.GetRoot(u"Kept")), store.NodeToText(store.GetRoot(u"Kept")));
        const std::string text = store.NodeToText(store.GetRoot(u"Kept")).c_str();
        EXPECT_EQ(ReadFile(file), c.mEncrypt ? Marked(Encrypt(text)) : text);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        if (c.mRewritten) EXPECT_NE(InodeOf(file), between);
        else EXPECT_EQ(InodeOf(file), first);
    }

    // The player record's last good save is the file the save found, as after a full write.
    mStore.AddContainer(new JsonSettingsStore::Container(u"{\"Level\": 3}", u"PlayerData"));
    ASSERT_TRUE(mStore.SaveContainer(u"PlayerData"));
    ASSERT_TRUE(mStore.SetInt(u"PlayerData.Level", 4));
    ASSERT_TRUE(mStore.SaveContainer(u"PlayerData"));
    ASSERT_NE(ReadFile(mDocuments / "PlayerData.json.previous"), ReadFile(mDocuments / "PlayerData.json"));
    ASSERT_TRUE(mStore.SaveContainer(u"PlayerData"));
    EXPECT_EQ(ReadFile(mDocuments / "PlayerData.json.previous"), ReadFile(mDocuments / "PlayerData.json"));
}

// Fails every call of one step of the file replacement; with mExit the process ends there, as
// a kill would end it.
struct SaveFault {
    Zazi::IO::AtomicFileStep mStep;
    bool mExit = false;
};

int FailSaveStep(Zazi::IO::AtomicFileStep step, void* context) {
    const auto* fault = static_cast<const SaveFault*>(context);
    if (step != fault->mStep) return 0;
    if (fault->mExit) _exit(0);
    return EIO;
}

// A save that fails at any point leaves the previous container file, and a new store reads
// the old values from it.
TEST_F(DataStoreTest, AFailedSaveLeavesTheOldContainerReadable) {
    mStore.AddContainer(new JsonSettingsStore::Container(u"{\"Level\": 3, \"Name\": \"old\"}", u"PlayerData"));
    ASSERT_TRUE(mStore.SaveContainer(u"PlayerData"));
    ASSERT_TRUE(mStore.SetInt(u"PlayerData.Level", 9));
    ASSERT_TRUE(mStore.SetString(u"PlayerData.Name", "new"));

    auto expectOldValues = [&] {
        JsonSettingsStore reader;
        ASSERT_TRUE(reader.Load(u"PlayerData.json"));
        EXPECT_EQ(reader.GetIntTruncating(u"PlayerData.Level"), 3);
        EXPECT_EQ(std::string(reader.GetString(u"PlayerData.Name").c_str()), "old");
        // Beside the file only the player record's last good save, which the old file is.
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(mDocuments))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"PlayerData.json", "PlayerData.json.previous"}));
        std::ifstream saved(mDocuments / "PlayerData.json", std::ios::binary);
        std::ifstream previous(mDocuments / "PlayerData.json.previous", std::ios::binary);
        EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>(),
                               std::istreambuf_iterator<char>(previous), std::istreambuf_iterator<char>()));
    };

    using Zazi::IO::AtomicFileStep;
    for (const AtomicFileStep step :
         {AtomicFileStep::Create, AtomicFileStep::Write, AtomicFileStep::Flush, AtomicFileStep::Close,
          AtomicFileStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        SaveFault fault{step};
        Zazi::IO::SetAtomicFileFault(FailSaveStep, &fault);
        const bool saved = mStore.SaveContainer(u"PlayerData");
        Zazi::IO::SetAtomicFileFault(nullptr, nullptr);
        EXPECT_FALSE(saved);
        expectOldValues();
    }

    // Killed before the rename: only the dead save's temporary file is added.
    const pid_t child = fork();
    if (child == 0) {
        SaveFault fault{AtomicFileStep::Rename, true};
        Zazi::IO::SetAtomicFileFault(FailSaveStep, &fault);
        mStore.SaveContainer(u"PlayerData");
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    JsonSettingsStore reader;
    ASSERT_TRUE(reader.Load(u"PlayerData.json"));
    EXPECT_EQ(reader.GetIntTruncating(u"PlayerData.Level"), 3);

    // Without faults the new values go out.
    ASSERT_TRUE(mStore.SaveContainer(u"PlayerData"));
    JsonSettingsStore after;
    ASSERT_TRUE(after.Load(u"PlayerData.json"));
    EXPECT_EQ(after.GetIntTruncating(u"PlayerData.Level"), 9);
}

TEST_F(DataStoreTest, SavingAnnouncesFilesOutsideThePlayersBackup) {
    Zazi::Allocator::ICoreAllocator* allocator = Zazi::Allocator::GetDefaultAllocator();
    const bool created = Zazi::GameFoundation::GameMessaging::CreateServer(allocator);
    Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    ASSERT_NE(server, nullptr);
    std::vector<std::string> announced;
    std::vector<std::string> paths;
    TestSupport::RecordingHandler handler;
    handler.SetAction([&](TestSupport::RecordingHandler&, uint32_t, void* data) {
        const auto* saved = static_cast<JsonSettingsStore::SavedFile*>(data);
        announced.emplace_back(saved->mName.c_str());
        paths.push_back(std::string(saved->mFolder.c_str()) + saved->mName.c_str());
    });
    server->AddHandler(&handler, JsonSettingsStore::kMessageContainerSaved);

    for (const char16_t* name : {u"PlayerData", u"playerdata", u"DeviceSettings", u"LocalFileHash", u"PlayerData2"})
        mStore.AddContainer(new JsonSettingsStore::Container(u"{\"a\": 1}", name));
    for (const char16_t* name : {u"PlayerData", u"playerdata", u"DEVICESETTINGS", u"LocalFileHash", u"PlayerData2"})
        EXPECT_TRUE(mStore.SaveContainer(name));
    EXPECT_FALSE(mStore.SaveContainer(u"Unknown"));

    server->RemoveHandler(&handler, JsonSettingsStore::kMessageContainerSaved);
    if (created) Zazi::GameFoundation::GameMessaging::DestroyServer();
    EXPECT_EQ(announced, (std::vector<std::string>{"LocalFileHash.json", "PlayerData2.json"}));
    // Each announcement names the file where it was written.
    for (const std::string& path : paths) EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}

TEST_F(DataStoreTest, DeleteDocumentFilesKeepsTheFourProtectedFiles) {
    for (const char* name : {"DeviceSettings.json", "DownloadedDataFiles.json", "PlayerData.json", "NarcSave.json",
                             "GameplayCoefficients.json", "Upper.JSON", "notes.txt", "sub/PlayerData.json",
                             "sub/deeper/Other.json", "sub/keep.dat"})
        WriteFile(mDocuments / name, "{\n}");
    mStore.AddContainer(new JsonSettingsStore::Container(u"{\"a\": 1}", u"GameplayCoefficients"));

    std::vector<std::u16string> removed;
    for (const kelvstl::string16& name : mStore.DeleteDocumentFiles()) removed.emplace_back(name.c_str());
    std::sort(removed.begin(), removed.end());
    // The removed names a load reads: those at the folder's top.
    EXPECT_EQ(removed, (std::vector<std::u16string>{u"GameplayCoefficients.json", u"Upper.JSON"}));

    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(mDocuments))
        if (entry.is_regular_file()) left.push_back(fs::relative(entry.path(), mDocuments).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"DeviceSettings.json", "DownloadedDataFiles.json", "NarcSave.json",
                                              "PlayerData.json", "notes.txt", "sub/keep.dat"}));
    EXPECT_EQ(mStore.GetIntTruncating(u"GameplayCoefficients.a"), 1);  // memory is not touched
}

TEST_F(DataStoreTest, ProcessWideInstance) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(JsonSettingsStore::GetInstance(), store);
    store->AddContainer(new JsonSettingsStore::Container(u"{\"a\": 1}", u"Instance"));
    JsonSettingsStore::DestroyInstance();
    JsonSettingsStore* fresh = JsonSettingsStore::GetInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->FindContainer(u"Instance"), nullptr);
    JsonSettingsStore::DestroyInstance();
}

// ---- Two threads ----

// The hashing worker records entries in one container while the main thread reads them, writes
// another and reloads a third that the worker reads: every operation runs under the store's
// lock, so neither sees a document that the other is growing or destroying.
TEST_F(DataStoreTest, WorkerAndMainThreadShareTheStore) {
    WriteFile(mDocuments / "PlayerData.json", "{\n\"Coins\": 0}");
    WriteFile(mDocuments / "GameplayCoefficients.json", "{\n\"Version\": \"1\", \"Rate\": 3}");
    ASSERT_TRUE(mStore.Load(u"Coefficients/PlayerData.json"));
    ASSERT_TRUE(mStore.Load(u"Coefficients/GameplayCoefficients.json"));
    mStore.AddContainer(new JsonSettingsStore::Container(u"{}", u"LocalFileHash"));

    constexpr int kRounds = 2000;
    std::atomic<int> started{0};
    auto startTogether = [&] {
        ++started;
        while (started.load() < 2) std::this_thread::yield();
    };
    int workerFailures = 0;
    std::thread worker([&] {
        startTogether();
        for (int i = 0; i < kRounds; ++i) {
            const std::u16string key = u"LocalFileHash.File" + Wide(std::to_string(i));
            // Made, looked up again and filled as one sequence.
            Zazi::Thread::AutoFutex lock(mStore.GetLock());
            Zazi::Json::JsonDomObject* entry = mStore.CreateObject(key.c_str());
            const kelvstl::string version = mStore.GetString(u"GameplayCoefficients.Version");
            if (!entry || entry != mStore.GetObject(key.c_str()) ||
                !mStore.SetString(u"Hash", std::to_string(i).c_str(), entry) ||
                !mStore.SetString(u"Version", version.c_str(), entry))
                ++workerFailures;
            if (i == kRounds / 2 && !mStore.SaveContainer(u"LocalFileHash")) ++workerFailures;
        }
    });
    startTogether();
    int mainFailures = 0;
    for (int i = 0; i < kRounds; ++i) {
        if (!mStore.SetInt(u"PlayerData.Coins", i) || mStore.GetIntTruncating(u"PlayerData.Coins") != i) ++mainFailures;
        if (mStore.GetIntTruncating(u"GameplayCoefficients.Rate") != 3) ++mainFailures;
        // Entries the worker made stay readable while it appends more.
        const std::u16string key = u"LocalFileHash.File" + Wide(std::to_string(i / 4)) + u".Hash";
        kelvstl::string hash;
        if (mStore.TryGetString(key.c_str(), hash) && hash != std::to_string(i / 4).c_str()) ++mainFailures;
        // Replacing a container destroys the document the worker may be reading.
        if (i % 8 == 0 && !mStore.Load(u"Coefficients/GameplayCoefficients.json")) ++mainFailures;
    }
    worker.join();
    EXPECT_EQ(workerFailures, 0);
    EXPECT_EQ(mainFailures, 0);
    EXPECT_EQ(mStore.GetRoot(u"LocalFileHash")->mMembers.size(), static_cast<size_t>(kRounds));
    EXPECT_STREQ(mStore.GetString(u"LocalFileHash.File1999.Version").c_str(), "1");

    JsonSettingsStore reader;
    ASSERT_TRUE(reader.Load(u"Coefficients/LocalFileHash.json"));
    EXPECT_STREQ(reader.GetString(u"LocalFileHash.File0.Hash").c_str(), "0");
}

} // namespace
