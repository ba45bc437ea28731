/*
 * Runs the save manager against real files in a temporary data root and checks which file it
 * loads, which conversions run and what is copied to the backup. WriteSave produces a sound save
 * through the stream class, and MakeFile then ages or damages it into one of the FileState cases.
 * The fixture points the home variable at a fresh directory and recomputes the startup paths,
 * which has to happen before a manager is initialised. RecordingUpdater leaves a field in each
 * tree it converts, so the loaded tree itself shows which steps ran and in what order.
 */
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGFormatUpdater.h"
#include "data/savegame/SGJsonFileStream.h"
#include "data/savegame/SGManager.h"

#include "runtime/Crc32.h"
#include "runtime/StartupPaths.h"
#include "runtime/TextConvert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace save_game_manager_test {
namespace {

using namespace Zazi::SGSystem;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// As a signed 16-bit number, this has the bit pattern 0x8000; WriteSave casts it back to unsigned
// for the stream.
constexpr int16_t kTag = -32768;

// A file that cannot be opened gives an empty vector, the same as an empty file. Missing files
// therefore compare equal before and after a load, but proving that a file is absent needs
// fs::exists.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The checksum covers everything from byte 4 on and is stored in the first four bytes, lowest byte
// first: 0x11223344 becomes 44 33 22 11. Fewer than four bytes would make the size wrap around, so
// callers pass a whole save.
void FixCrc(Bytes& bytes) {
    const uint32_t crc = Zazi::StdC::Crc32(bytes.data() + 4, bytes.size() - 4, 0xFFFFFFFFu, true);
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
}

// Each unit is cut to its low byte, so this suits ASCII text; U+4E2D would turn into 0x2D, a minus
// sign.
std::string Narrow(const kelvstl::string16& text) {
    std::string out;
    for (char16_t unit : text) out.push_back(static_cast<char>(unit));
    return out;
}

// The Source text tells a test which file a tree came from, and the valid mark on Marathon shows
// whether marks survive loading.
void WriteSave(const std::string& path, const char16_t* source, int16_t version, int16_t revision = 1,
               int16_t tag = kTag, int32_t kind = 2) {
    SGFieldGroup root(u"ROOT", nullptr);
    root.AddField(u"Source", SGEntryType::WideString)->SetWideString(source);
    root.AddGroup(u"SavedGames")->AddGroup(u"Marathon")->SetValid(true);
    // UTF-16 needs at most as many units as UTF-8 has bytes, so the path length plus one for the
    // terminator is enough room. The string is then cut to the length that the conversion returns.
    std::u16string wide(path.size() + 1, u'\0');
    wide.resize(static_cast<size_t>(Zazi::StdC::Utf8ToUtf16(wide.data(), static_cast<int32_t>(wide.size()), path.c_str())));
    // The kind both selects the stream class and is passed to WriteRoot, so the two agree in each
    // file made here.
    std::unique_ptr<SGJsonFileStream> stream(CreateSaveStream(kind, wide.c_str()));
    // A failed ASSERT here leaves this helper but not the test that called it, which goes on with
    // whatever file exists.
    ASSERT_EQ(stream->Open(3), 1);
    ASSERT_EQ(stream->WriteRoot(&root, version, revision, static_cast<int16_t>(kind), static_cast<uint16_t>(tag)), 1);
    ASSERT_EQ(stream->Close(), 1);
}

// Marks the tree it converts so a test can tell which steps ran.
class RecordingUpdater : public SGFormatUpdater {
public:
    RecordingUpdater(int32_t from, int32_t to, int32_t result = 1, const char16_t* mark = u"Converted")
        : mFrom(from), mTo(to), mResult(result), mMark(mark) {}

    // The field is added before the result is returned, so even an updater set up to fail leaves
    // its mark. The value is the version it converts from.
    int32_t Update(SGFieldGroup* root) override {
        ++mCalls;
        root->AddField(mMark, SGEntryType::Int)->SetInt(mFrom);
        return mResult;
    }
    int32_t GetFromVersion() const override { return mFrom; }
    int32_t GetToVersion() const override { return mTo; }

    int mCalls = 0;

private:
    int32_t mFrom;
    int32_t mTo;
    int32_t mResult;
    const char16_t* mMark;
};

class SaveGameManagerTest : public ::testing::Test {
protected:
    void SetUp() override { UseHome("home"); }

    // The variable is restored before the startup paths are recomputed, so the paths no longer
    // point into the directory that is about to be deleted. A variable that was not set is removed
    // again instead of being set to an empty string.
    void TearDown() override {
        if (mHadHome) setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        else unsetenv("VUDUDA_HOME");
        Zazi::StdC::InitStartupPaths();
        std::error_code ignored;
        // The directory name is still empty when creating it failed, and then there is nothing to
        // delete. The error code overload reports a failed deletion there instead of throwing.
        if (!mDir.empty()) fs::remove_all(mDir, ignored);
    }

    // A fresh data root; Documents lies inside it.
    void UseHome(const std::string& leaf) {
        // The old home and the temporary directory are recorded on the first call only. SetUp
        // makes that call, so a later one from a test would otherwise save the test's own value as
        // the one to restore.
        if (mDir.empty()) {
            const char* old = std::getenv("VUDUDA_HOME");
            mHadHome = old != nullptr;
            if (old) mOldHome = old;
            const char* tmp = std::getenv("TMPDIR");
            // mkdtemp replaces the six X characters in place, so it needs a writable buffer. An
            // empty TMPDIR counts as unset.
            std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/savemanager-XXXXXX";
            ASSERT_NE(mkdtemp(pattern.data()), nullptr);
            mDir = pattern;
        }
        const std::string home = mDir + "/" + leaf;
        setenv("VUDUDA_HOME", home.c_str(), 1);
        Zazi::StdC::InitStartupPaths();
        // The trailing slash lets the path helpers below append a file name directly.
        mDocuments = home + "/Documents/";
        fs::create_directories(mDocuments);
    }

    // All three names grow out of the "RivoriSave.sav" given to Init: "1" and "2" are appended for
    // the two save files, ".vubk" for the backup.
    std::string Primary() const { return mDocuments + "RivoriSave.sav1"; }
    std::string Secondary() const { return mDocuments + "RivoriSave.sav2"; }
    std::string Backup() const { return mDocuments + "RivoriSave.sav.vubk"; }

    void InitManager(SGManager& manager) const {
        ASSERT_TRUE(manager.Init(u"RivoriSave.sav", 1, 1, kTag));
        // The manager keeps the path without any of these suffixes.
        EXPECT_EQ(Narrow(manager.GetPath()), mDocuments + "RivoriSave.sav");
    }

    std::string mDir;
    std::string mDocuments;
    bool mHadHome = false;
    std::string mOldHome;
};

enum class FileState {
    Missing,
    Current,          // words 1, 1, 0x8000
    Version0,
    Version2,
    VersionMinus1,
    VersionMinus2,
    OtherRevision,
    OtherTag,
    Kind3,
    Corrupt,          // one byte changed, CRC left as it was
    TruncatedHalf,    // a save cut off half-way
    TooShort,
    UnreadableBody,   // the CRC matches, the body is not a tree
    CurrentBesideTruncatedTemporary,  // a save that died before its rename
};

// Works in two steps: the first switch writes a complete save with the wanted header values, the
// second damages it where the state asks for that. The damaged states start from a current save,
// so the damage is the sole reason for a different outcome.
void MakeFile(const std::string& path, FileState state, const char16_t* source) {
    switch (state) {
    // Returning here keeps the code below from reading a file that was not written.
    case FileState::Missing: return;
    case FileState::Current:
    case FileState::Corrupt:
    case FileState::TruncatedHalf:
    case FileState::TooShort:
    case FileState::UnreadableBody:
    case FileState::CurrentBesideTruncatedTemporary: WriteSave(path, source, 1); break;
    case FileState::Version0: WriteSave(path, source, 0); break;
    case FileState::Version2: WriteSave(path, source, 2); break;
    case FileState::VersionMinus1: WriteSave(path, source, -1); break;
    case FileState::VersionMinus2: WriteSave(path, source, -2); break;
    case FileState::OtherRevision: WriteSave(path, source, 1, 2); break;
    case FileState::OtherTag: WriteSave(path, source, 1, 1, 0); break;
    case FileState::Kind3: WriteSave(path, source, 1, 1, kTag, 3); break;
    }
    Bytes bytes = ReadFile(path);
    switch (state) {
    case FileState::Corrupt:
        // Flipping one bit is sure to change the byte, and the middle of the file lies inside the
        // range that the checksum covers.
        bytes[bytes.size() / 2] ^= 0x20;
        WriteFile(path, bytes);
        break;
    case FileState::TruncatedHalf:
        bytes.resize(bytes.size() / 2);
        WriteFile(path, bytes);
        break;
    case FileState::TooShort:
        bytes.resize(10);
        WriteFile(path, bytes);
        break;
    case FileState::UnreadableBody:
        // Everything from byte 52 on is replaced by a fixed pattern, starting with 52 * 13 = 676,
        // which is 164 as a byte. The checksum has to be recomputed after that, or the file would
        // fail as corrupt before its body was ever read.
        for (size_t i = 52; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13);
        FixCrc(bytes);
        WriteFile(path, bytes);
        break;
    case FileState::CurrentBesideTruncatedTemporary: {
        const Bytes newer = ReadFile(path);
        // The real file stays whole, and a third of its bytes are put beside it under the ".tmp"
        // name, which loading must ignore.
        WriteFile(path + ".tmp", Bytes(newer.begin(), newer.begin() + static_cast<std::ptrdiff_t>(newer.size() / 3)));
        break;
    }
    default: break;
    }
}


// Names the file whose bytes the backup must match.
enum class Copied { None, Primary, Secondary };

struct Outcome {
    const char* mName;
    FileState mPrimary;
    FileState mSecondary;
    int32_t mResult;
    // The empty string and nullptr differ: the first expects a tree without a Source field, the
    // second no tree and a null root.
    const char* mSource;  // "primary", "secondary", "" for a new tree, nullptr for no tree
    int mUpdates;
    Copied mBackup;
};

// The application's values: format version 1, revision 1, tag 0x8000, one updater from 0 to 1.
TEST_F(SaveGameManagerTest, OutcomeTable) {
    using S = FileState;
    // The secondary counts when the primary is missing or damaged. A sound primary with another
    // revision or tag leads to a new tree. New trees go through the updater too, as "no files"
    // shows with one update. A backup is expected where an updater ran and a file existed, and it
    // copies the last file tried: with both truncated, that is the secondary. Version 2 is newer
    // than the manager's 1 and loads unconverted, version -1 runs the updater from 0, and version
    // -2 fails the load without a tree.
    const Outcome outcomes[] = {
        {"primary current", S::Current, S::Missing, 1, "primary", 0, Copied::None},
        {"primary version 0", S::Version0, S::Missing, 1, "primary", 1, Copied::Primary},
        {"primary version 2", S::Version2, S::Missing, 1, "primary", 0, Copied::None},
        {"primary version -1", S::VersionMinus1, S::Missing, 1, "primary", 1, Copied::Primary},
        {"primary version -2", S::VersionMinus2, S::Missing, 0, nullptr, 0, Copied::None},
        {"primary other revision", S::OtherRevision, S::Missing, 1, "", 1, Copied::Primary},
        {"primary other tag", S::OtherTag, S::Missing, 1, "", 1, Copied::Primary},
        {"primary of stream kind 3", S::Kind3, S::Missing, 1, "primary", 0, Copied::None},
        {"no files", S::Missing, S::Missing, 1, "", 1, Copied::None},
        {"primary corrupt, no secondary", S::Corrupt, S::Missing, 1, "", 1, Copied::Primary},
        {"primary truncated, no secondary", S::TruncatedHalf, S::Missing, 1, "", 1, Copied::Primary},
        {"primary too short, no secondary", S::TooShort, S::Missing, 1, "", 1, Copied::Primary},
        {"primary body unreadable, no secondary", S::UnreadableBody, S::Missing, 1, "", 1, Copied::Primary},
        {"primary beside a truncated temporary file", S::CurrentBesideTruncatedTemporary, S::Missing, 1, "primary", 0,
         Copied::None},
        {"primary current, secondary corrupt", S::Current, S::Corrupt, 1, "primary", 0, Copied::None},
        {"primary missing, secondary current", S::Missing, S::Current, 1, "secondary", 0, Copied::None},
        {"primary missing, secondary version 0", S::Missing, S::Version0, 1, "secondary", 1, Copied::Secondary},
        {"primary missing, secondary corrupt", S::Missing, S::Corrupt, 1, "", 1, Copied::Secondary},
        {"primary corrupt, secondary current", S::Corrupt, S::Current, 1, "secondary", 0, Copied::None},
        {"primary corrupt, secondary version 0", S::Corrupt, S::Version0, 1, "secondary", 1, Copied::Secondary},
        {"primary truncated, secondary current", S::TruncatedHalf, S::Current, 1, "secondary", 0, Copied::None},
        {"primary body unreadable, secondary current", S::UnreadableBody, S::Current, 1, "secondary", 0, Copied::None},
        {"primary truncated, secondary truncated", S::TruncatedHalf, S::TruncatedHalf, 1, "", 1, Copied::Secondary},
    };
    int round = 0;
    for (const Outcome& o : outcomes) {
        SCOPED_TRACE(o.mName);
        // Each row gets its own home, so a backup or save from an earlier row cannot affect it.
        UseHome("case" + std::to_string(round++));
        MakeFile(Primary(), o.mPrimary, u"primary");
        MakeFile(Secondary(), o.mSecondary, u"secondary");
        // The bytes are taken before the manager exists, as the reference for both the backup and
        // the unchanged save files.
        const Bytes primaryBefore = ReadFile(Primary());
        const Bytes secondaryBefore = ReadFile(Secondary());

        SGManager manager;
        InitManager(manager);
        RecordingUpdater updater(0, 1);
        manager.AddUpdater(&updater);
        EXPECT_EQ(manager.Load(u"ROOT", false), o.mResult);
        EXPECT_EQ(updater.mCalls, o.mUpdates);

        SGFieldGroup* root = manager.GetRoot();
        if (!o.mSource) {
            EXPECT_EQ(root, nullptr);
        } else {
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(Narrow(root->GetName()), "ROOT");
            SGField* source = root->FindField(u"Source");
            // A new tree has no Source field; that case is mapped to the empty string, which is
            // what the table holds for it.
            EXPECT_EQ(source ? Narrow(source->GetWideString()) : std::string(), o.mSource);
            // The mark must be there exactly when an update was expected, which ties the call
            // count to the tree that was really kept.
            EXPECT_EQ(root->FindField(u"Converted") != nullptr, o.mUpdates > 0);
            // A new tree has no SavedGames written by WriteSave, so the mark is looked up only in
            // trees that came from a file.
            if (*o.mSource) {
                EXPECT_TRUE(root->FindGroup(u"SavedGames")->FindGroup(u"Marathon")->IsValid());
            }
        }

        switch (o.mBackup) {
        case Copied::None: EXPECT_FALSE(fs::exists(Backup())); break;
        case Copied::Primary: EXPECT_EQ(ReadFile(Backup()), primaryBefore); break;
        case Copied::Secondary: EXPECT_EQ(ReadFile(Backup()), secondaryBefore); break;
        }
        // Loading reads; the save files stay as they were.
        EXPECT_EQ(ReadFile(Primary()), primaryBefore);
        EXPECT_EQ(ReadFile(Secondary()), secondaryBefore);
        EXPECT_EQ(manager.Shutdown(), 1);
    }
}

TEST_F(SaveGameManagerTest, ALoadedTreeStartsUnchanged) {
    WriteSave(Primary(), u"primary", 1);
    SGManager manager;
    InitManager(manager);
    ASSERT_EQ(manager.Load(u"ROOT", false), 1);
    SGFieldGroup* root = manager.GetRoot();
    ASSERT_NE(root, nullptr);
    // Building the tree from the file must not count as a change, at the root or further down.
    EXPECT_FALSE(root->IsChanged());
    SGFieldGroup* marathon = root->FindGroup(u"SavedGames")->FindGroup(u"Marathon");
    EXPECT_FALSE(marathon->IsChanged());
    EXPECT_FALSE(root->FindField(u"Source")->IsChanged());
    // The field is added two groups below the root, and the root must report the change as well.
    marathon->AddField(u"Timer", SGEntryType::Int)->SetInt(1);
    EXPECT_TRUE(root->IsChanged());
}

// The tree written back is the tree the next load reads, with its saved-game marks.
TEST_F(SaveGameManagerTest, ASavedTreeIsWhatTheNextLoadReads) {
    WriteSave(Primary(), u"primary", 1);
    {
        SGManager manager;
        InitManager(manager);
        ASSERT_EQ(manager.Load(u"ROOT", false), 1);
        SGFieldGroup* marathon = manager.GetRoot()->FindGroup(u"SavedGames")->FindGroup(u"Marathon");
        marathon->AddField(u"Timer", SGEntryType::Int)->SetInt(4321);
        // The mark is cleared on one group and set on a new one, so a save that wrote either value
        // for all groups would fail.
        marathon->SetValid(false);
        manager.GetRoot()->FindGroup(u"SavedGames")->AddGroup(u"MarathonOneTouch")->SetValid(true);
        ASSERT_TRUE(manager.Save());
        // The first manager is shut down and destroyed before the second one loads, so what is
        // checked below can come from the file alone.
        manager.Shutdown();
    }
    SGManager again;
    InitManager(again);
    ASSERT_EQ(again.Load(u"ROOT", false), 1);
    SGFieldGroup* saved = again.GetRoot()->FindGroup(u"SavedGames");
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(saved->FindGroup(u"Marathon")->FindField(u"Timer"), nullptr);
    EXPECT_EQ(saved->FindGroup(u"Marathon")->FindField(u"Timer")->GetInt(), 4321);
    EXPECT_FALSE(saved->FindGroup(u"Marathon")->IsValid());
    ASSERT_NE(saved->FindGroup(u"MarathonOneTouch"), nullptr);
    EXPECT_TRUE(saved->FindGroup(u"MarathonOneTouch")->IsValid());
    EXPECT_FALSE(fs::exists(Backup())) << "a current file is not converted";

    // Without a tree nothing is written; with the documents folder gone the write fails and
    // says so.
    SGManager empty;
    // Initialised but not loaded, so there is no tree to save.
    InitManager(empty);
    EXPECT_FALSE(empty.Save());
    SGManager lost;
    InitManager(lost);
    // The load has to come first: the tree must exist in memory before the folder goes, or Save
    // would fail for lack of a tree instead.
    ASSERT_EQ(lost.Load(u"ROOT", false), 1);
    fs::remove_all(mDocuments);
    EXPECT_FALSE(lost.Save());
    // The failed save must not bring the folder and the file back.
    EXPECT_FALSE(fs::exists(Primary()));
}

TEST_F(SaveGameManagerTest, TheFirstRegisteredUpdaterOfAVersionRuns) {
    WriteSave(Primary(), u"primary", 0);
    SGManager manager;
    InitManager(manager);
    // Both convert from 0 to 1. Once the first has run, the tree is at version 1 and the second no
    // longer applies.
    RecordingUpdater first(0, 1, 1, u"First");
    RecordingUpdater second(0, 1, 1, u"Second");
    manager.AddUpdater(&first);
    manager.AddUpdater(&second);
    ASSERT_EQ(manager.Load(u"ROOT", false), 1);
    EXPECT_EQ(first.mCalls, 1);
    EXPECT_EQ(second.mCalls, 0);
    EXPECT_NE(manager.GetRoot()->FindField(u"First"), nullptr);
}

TEST_F(SaveGameManagerTest, UpdatersChainUpToTheCurrentVersionWithOneBackup) {
    WriteSave(Primary(), u"primary", 0);
    const Bytes original = ReadFile(Primary());
    SGManager manager;
    ASSERT_TRUE(manager.Init(u"RivoriSave.sav", 3, 1, kTag));
    // Registered out of order on purpose: the next step is picked by the version it starts from,
    // so the chain is 0 to 1, 1 to 2, 2 to 3 whatever the order of the AddUpdater calls.
    RecordingUpdater two(2, 3, 1, u"Two");
    RecordingUpdater zero(0, 1, 1, u"Zero");
    RecordingUpdater one(1, 2, 1, u"One");
    manager.AddUpdater(&two);
    manager.AddUpdater(&zero);
    manager.AddUpdater(&one);
    ASSERT_EQ(manager.Load(u"ROOT", false), 1);
    SGFieldGroup* root = manager.GetRoot();
    // Source and SavedGames from the file, then one mark per updater; their positions 2, 3 and 4
    // give the order in which they ran.
    ASSERT_EQ(root->GetEntryCount(), 5u);
    EXPECT_EQ(Narrow(root->GetEntry(2)->GetName()), "Zero");
    EXPECT_EQ(Narrow(root->GetEntry(3)->GetName()), "One");
    EXPECT_EQ(Narrow(root->GetEntry(4)->GetName()), "Two");
    // The backup holds the bytes of version 0, not a state between two conversions.
    EXPECT_EQ(ReadFile(Backup()), original);
}

TEST_F(SaveGameManagerTest, FailingOrCircularUpdatersGiveZero) {
    WriteSave(Primary(), u"primary", 0);
    {
        SGManager manager;
        InitManager(manager);
        // The third argument is the result of Update; 0 makes the conversion fail, and the load
        // passes that on.
        RecordingUpdater failing(0, 1, 0);
        manager.AddUpdater(&failing);
        EXPECT_EQ(manager.Load(u"ROOT", false), 0);
        // The tree stays as the updater left it.
        ASSERT_NE(manager.GetRoot(), nullptr);
        EXPECT_NE(manager.GetRoot()->FindField(u"Converted"), nullptr);
        manager.Shutdown();
    }
    {
        SGManager manager;
        InitManager(manager);
        // This updater reports success but ends at the version it started from, so following it
        // blindly would loop forever. One call and a result of 0 are expected. The version 0 file
        // is still there, since the load before did not write to it.
        RecordingUpdater forth(0, 0);
        manager.AddUpdater(&forth);
        EXPECT_EQ(manager.Load(u"ROOT", false), 0);
        EXPECT_EQ(forth.mCalls, 1);
        manager.Shutdown();
    }
}

TEST_F(SaveGameManagerTest, ShutdownAndTheSingleInstance) {
    // Requires that the tests before this one have destroyed their managers.
    EXPECT_EQ(SGManager::GetInstance(), nullptr);
    {
        SGManager manager;
        EXPECT_EQ(SGManager::GetInstance(), &manager);
        InitManager(manager);
        RecordingUpdater updater(0, 1);
        manager.AddUpdater(&updater);
        ASSERT_EQ(manager.Load(u"ROOT", false), 1);
        ASSERT_NE(manager.GetRoot(), nullptr);
        // Shutdown drops the tree but leaves the manager usable: the next Load succeeds without
        // another Init or AddUpdater.
        EXPECT_EQ(manager.Shutdown(), 1);
        EXPECT_EQ(manager.GetRoot(), nullptr);
        // A second load after shutdown starts again from the files.
        EXPECT_EQ(manager.Load(u"ROOT", false), 1);
        // Left for the destructor this time.
    }
    // The instance pointer is set during construction and cleared on destruction, here at the end
    // of the block.
    EXPECT_EQ(SGManager::GetInstance(), nullptr);

    SGManager uninitialised;
    // Without Init, a load fails with 0 and leaves no tree, not even a new one.
    EXPECT_EQ(uninitialised.Load(u"ROOT", false), 0);
    EXPECT_EQ(uninitialised.GetRoot(), nullptr);
}

TEST_F(SaveGameManagerTest, ANonAsciiDocumentsFolderIsTheSameFolder) {
    // The bytes are the UTF-8 form of U+00DC and U+4E2D, the same two characters that the expected
    // UTF-16 path spells out.
    UseHome("Spieler \xC3\x9C \xE4\xB8\xAD");
    WriteSave(Primary(), u"primary", 1);
    SGManager manager;
    // Init is called directly because InitManager compares through Narrow, which cannot represent
    // this path.
    ASSERT_TRUE(manager.Init(u"RivoriSave.sav", 1, 1, kTag));
    const kelvstl::string16 expected = kelvstl::string16(u"/Spieler \u00DC \u4E2D/Documents/RivoriSave.sav");
    const kelvstl::string16& path = manager.GetPath();
    // The sizes are unsigned, so a shorter path would make the subtraction below wrap around. The
    // tail alone is compared because the temporary directory in front differs from run to run.
    ASSERT_GE(path.size(), expected.size());
    EXPECT_EQ(path.substr(path.size() - expected.size()), expected);
    ASSERT_EQ(manager.Load(u"ROOT", false), 1);
    // WriteSave converted the path on its own; finding its field shows that the manager reached
    // the same folder.
    EXPECT_NE(manager.GetRoot()->FindField(u"Source"), nullptr);
    manager.Shutdown();
}

}  // namespace
}  // namespace save_game_manager_test
