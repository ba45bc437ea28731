// The save format's first step: the version-0 layout declared in a root group, and a version-0
// save file opened through the save-game manager as version 1.
#include "profile/player/SaveFileUpdaterV1.h"

#include "data/savegame/SGEntry.h"
#include "data/savegame/SGJsonFileStream.h"
#include "data/savegame/SGManager.h"
#include "runtime/StartupPaths.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using TestSupport::Wide;

using namespace Zazi::SGSystem;
using Zazi::RivoriApp::SaveFileUpdaterV1;
namespace fs = std::filesystem;

// Checks the updater that takes a save from version 0 to version 1 by declaring groups and fields
// under a root. Two tests call it directly, while the fixture's tests register it with an
// SGManager and let Load run it, once on a written version-0 file and once with no save at all.
// Both routes end in ExpectLayout, which looks entries up by '/'-separated paths. The fixture
// points VUDUDA_HOME at a temporary directory, and the startup paths must be set up again each
// time that variable changes.
constexpr int16_t kRevision = 1;
// The stream takes the tag unsigned and Init takes it as int16_t, hence the casts; 7 is the same
// in both. The written file and the managers share this tag and the revision.
constexpr uint16_t kTag = 7;


// Each UTF-16 unit is cut to one char, which is enough for the ASCII names and values used here.
std::string Narrow(const kelvstl::string16& text) { return std::string(text.begin(), text.end()); }

// The group at a '/'-separated path below root, or null.
SGFieldGroup* GroupAt(SGFieldGroup* root, const std::string& path) {
    // An empty path gives the root itself, and a missing group ends the walk with null.
    SGFieldGroup* group = root;
    size_t start = 0;
    while (group && start < path.size()) {
        // The last component has no '/' after it, so find gives npos, which is cut to the path
        // length. For "SavedGames/Marathon" end is 10 and then 19; start becomes 20 and the loop
        // stops.
        const size_t end = std::min(path.find('/', start), path.size());
        group = group->FindGroup(Wide(path.substr(start, end - start)).c_str());
        start = end + 1;
    }
    return group;
}

// The field named by the last component of the path.
SGField* FieldAt(SGFieldGroup* root, const std::string& path) {
    const size_t slash = path.rfind('/');
    SGFieldGroup* group = slash == std::string::npos ? root : GroupAt(root, path.substr(0, slash));
    // Without a slash, npos + 1 wraps to 0, so the whole path is taken as the field name.
    // FindField and FindGroup are separate lookups, which matters for FallingState: Engine holds
    // both a group and a field of that name.
    return group ? group->FindField(Wide(path.substr(slash + 1)).c_str()) : nullptr;
}

// Names come in entry order, groups marked with "/ " and fields with a space, so comparing the
// text also fixes the order and leaves a space at the end.
std::string EntryNames(const SGFieldGroup* group) {
    std::string names;
    for (uint32_t i = 0; i < group->GetEntryCount(); ++i) {
        const SGEntry* entry = group->GetEntry(i);
        names += Narrow(entry->GetName()) + (entry->GetType() == SGEntryType::Group ? "/ " : " ");
    }
    return names;
}

// Counts everything below the group but not the group itself. The cast is valid only because the
// entry type was checked first.
uint32_t CountEntries(const SGFieldGroup* group) {
    uint32_t count = group->GetEntryCount();
    for (uint32_t i = 0; i < group->GetEntryCount(); ++i) {
        if (group->GetEntry(i)->GetType() == SGEntryType::Group) {
            count += CountEntries(static_cast<const SGFieldGroup*>(group->GetEntry(i)));
        }
    }
    return count;
}

// A lookup by name returns a single group and could not show that a second one was added, so the
// entries are counted one by one.
uint32_t CountGroupsNamed(const SGFieldGroup* group, const char16_t* name) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < group->GetEntryCount(); ++i) {
        const SGEntry* entry = group->GetEntry(i);
        if (entry->GetType() == SGEntryType::Group && entry->GetName() == name) ++count;
    }
    return count;
}

// Checks what the version-0 layout declares: the shape of every group and a sample of fields.
void ExpectLayout(SGFieldGroup* root) {
    EXPECT_EQ(root->GetEntryCount(), 3u);

    struct GroupCase {
        const char* path;
        uint32_t entries;
    };
    // The numbers cover direct entries only, groups and fields together. Engine has 24: 11 groups
    // and 13 fields, as the name list at the end of this function spells out.
    const GroupCase groups[] = {
        {"ApplicationInfo", 1},
        {"UserProfile", 20},
        {"UserProfile/NetworkUserProfile", 17},
        {"UserProfile/NetworkAnonymusProfile", 17},
        {"UserProfile/NetworkAnonymusProfile/OneTouchMarathonStats", 6},
        {"UserProfile/NetworkUserProfile/RegularMarathonStats/LifeTimeMarathonStats", 20},
        {"UserProfile/NetworkUserProfile/RegularMarathonStats/BestIndividualStats", 20},
        {"SavedGames", 2},
        {"SavedGames/Marathon", 2},
        {"SavedGames/Marathon/GameSession", 5},
        {"SavedGames/Marathon/Engine", 24},
        {"SavedGames/Marathon/Engine/Queue", 3},
        {"SavedGames/Marathon/Engine/Queue/QuadrelGen", 8},
        {"SavedGames/Marathon/Engine/QuadrelMan/CurrentQuadrel", 4},
        {"SavedGames/Marathon/Engine/Score", 4},
        {"SavedGames/Marathon/Engine/Score/ScoreListener", 6},
        {"SavedGames/Marathon/Engine/Score/GameStatistics", 20},
        {"SavedGames/Marathon/Engine/Score/Goal", 3},
        {"SavedGames/Marathon/Engine/Score/Goal/RivoriLevel", 2},
        {"SavedGames/Marathon/Engine/FallingState", 3},
        {"SavedGames/MarathonOneTouch/Engine", 24},
        {"SavedGames/MarathonOneTouch/Engine/FallingState", 3},
    };
    for (const GroupCase& c : groups) {
        SGFieldGroup* group = GroupAt(root, c.path);
        // The next line uses the pointer, so a missing group has to stop here. A failed ASSERT
        // leaves this helper only; the calling test goes on.
        ASSERT_NE(group, nullptr) << c.path;
        EXPECT_EQ(group->GetEntryCount(), c.entries) << c.path;
    }

    struct FieldCase {
        const char* path;
        SGEntryType type;
    };
    // The paths repeat the stored names letter for letter, LockMoveReamining and
    // NetworkAnonymusProfile included. A changed spelling here or in the updater would no longer
    // match.
    const FieldCase fields[] = {
        {"ApplicationInfo/ApplicationVersion", SGEntryType::WideString},
        {"UserProfile/Username", SGEntryType::WideString},
        {"UserProfile/OptionsShowGhostPieceID", SGEntryType::Bool},
        {"UserProfile/NumberOfGameSessionsPlayed", SGEntryType::Int},
        {"UserProfile/NetworkUserProfile/ZClubExpiration", SGEntryType::Bytes},
        {"UserProfile/NetworkUserProfile/HelperList", SGEntryType::WideString},
        {"UserProfile/NetworkAnonymusProfile/RegularMarathonStats/MarathonHasBeenCompleted", SGEntryType::Bool},
        {"UserProfile/NetworkAnonymusProfile/OneTouchMarathonStats/BestIndividualStats/IsInComboStreak",
         SGEntryType::Bool},
        {"SavedGames/Marathon/GameSession/IsUsingOneInput", SGEntryType::Bool},
        {"SavedGames/Marathon/Engine/Matrix/MatrixData", SGEntryType::Bytes},
        {"SavedGames/Marathon/Engine/FallingState", SGEntryType::Int},
        {"SavedGames/Marathon/Engine/LockMoveReamining", SGEntryType::Int},
        {"SavedGames/MarathonOneTouch/Engine/FallingState/AlertTriggered", SGEntryType::Bool},
        {"SavedGames/MarathonOneTouch/Engine/FallingState", SGEntryType::Int},
        {"SavedGames/MarathonOneTouch/Engine/Timer/IsRunning", SGEntryType::Bool},
        {"SavedGames/MarathonOneTouch/Engine/CoinsManager/InGameNbOfCoins", SGEntryType::Int},
    };
    for (const FieldCase& c : fields) {
        SGField* field = FieldAt(root, c.path);
        ASSERT_NE(field, nullptr) << c.path;
        EXPECT_EQ(field->GetType(), c.type) << c.path;
    }

    EXPECT_EQ(EntryNames(GroupAt(root, "SavedGames/MarathonOneTouch/Engine")),
              "Matrix/ Queue/ Hold/ QuadrelMan/ RivoriRand/ Gravity/ Score/ QuadrelCountMan/ FallingState/ Timer/ "
              "CoinsManager/ CurrentGameState GameStateAfterUnserialize FallingState IsSoftDropping "
              "DeepestRowReached HasEnterLockState LockMoveReamining MsSinceLastMove GravitationTimer "
              "TimeRemaining IntroStateToDisplay IsAIPlaying FervoState ");
}

TEST(SaveFileUpdaterV1Test, StepsFromVersionZeroToOne) {
    SaveFileUpdaterV1 updater;
    EXPECT_EQ(updater.GetFromVersion(), 0);
    EXPECT_EQ(updater.GetToVersion(), 1);
    EXPECT_EQ(updater.GetSourceVersion(), 0);
    EXPECT_EQ(updater.GetTargetVersion(), 1);
    // A null root gives 0, while a finished update gives 1.
    EXPECT_EQ(updater.Update(nullptr), 0);
}

TEST(SaveFileUpdaterV1Test, DeclaresTheLayoutOnceInAnEmptyRoot) {
    SGFieldGroup root(u"ROOT", nullptr);
    SaveFileUpdaterV1 updater;
    ASSERT_EQ(updater.Update(&root), 1);
    ExpectLayout(&root);
    EXPECT_EQ(EntryNames(&root), "ApplicationInfo/ UserProfile/ SavedGames/ ");
    EXPECT_EQ(EntryNames(GroupAt(&root, "SavedGames/Marathon")), "Engine/ GameSession/ ");

    // Declaring again finds everything in place.
    const uint32_t count = CountEntries(&root);
    // A value is stored before the second update, so a field that was created anew would show up
    // as a lost name even if the entry count stayed the same.
    FieldAt(&root, "UserProfile/Username")->SetWideString(u"Ada");
    ASSERT_EQ(updater.Update(&root), 1);
    EXPECT_EQ(CountEntries(&root), count);
    EXPECT_EQ(Narrow(FieldAt(&root, "UserProfile/Username")->GetWideString()), "Ada");
    root.Clear();
}

// Gives each test a home directory of its own and puts the process environment back afterwards, so
// no test sees another's save files.
class SaveFileUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("VUDUDA_HOME");
        mHadHome = old != nullptr;
        // Copied at once, because the pointer from getenv may no longer be valid after setenv
        // changes the variable. mHadHome separately records whether it was set at all, so TearDown
        // can tell an empty value from a missing one.
        if (old) mOldHome = old;
        std::string pattern = (fs::temp_directory_path() / "saveupdater-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and the real name
        // can be read from pattern only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        setenv("VUDUDA_HOME", mDir.c_str(), 1);
        // Runs after setenv so that the paths follow the new home.
        Zazi::StdC::InitStartupPaths();
        mDocuments = mDir + "/Documents/";
        fs::create_directories(mDocuments);
    }

    void TearDown() override {
        if (mHadHome) setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        else unsetenv("VUDUDA_HOME");
        Zazi::StdC::InitStartupPaths();
        // The error_code overload reports a failure here instead of throwing, so leftovers in the
        // directory cannot break a test that has passed.
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }

    // A save as the earliest releases wrote it: format version 0, holding a little of the layout.
    void WriteVersionZeroSave() {
        // Only a few entries are written, under the names and types that the updater declares, so
        // that it can find them and keep their values.
        SGFieldGroup root(u"ROOT", nullptr);
        SGFieldGroup* profile = root.AddGroup(u"UserProfile");
        profile->AddField(u"Username", SGEntryType::WideString)->SetWideString(u"Ada");
        profile->AddField(u"OptionsMasterVolume", SGEntryType::Int)->SetInt(80);
        SGFieldGroup* marathon = root.AddGroup(u"SavedGames")->AddGroup(u"Marathon");
        // The flag is saved with the group, and the test that loads this file checks that it
        // survives the update.
        marathon->SetValid(true);
        marathon->AddGroup(u"Engine")->AddGroup(u"Timer")->AddField(u"TimeElapsed", SGEntryType::Int)->SetInt(42);

        // CreateSaveStream returns a plain pointer, which the unique_ptr takes over. The file is
        // named RivoriSave.sav1, while the managers are given the name RivoriSave.sav.
        std::unique_ptr<SGJsonFileStream> stream(CreateSaveStream(2, Wide(mDocuments + "RivoriSave.sav1").c_str()));
        ASSERT_EQ(stream->Open(3), 1);
        // The 0 is the format version. The manager is set up for version 1, and this gap is what
        // brings the updater into play.
        ASSERT_EQ(stream->WriteRoot(&root, 0, kRevision, 2, kTag), 1);
        ASSERT_EQ(stream->Close(), 1);
        root.Clear();
    }

    std::string mDir;
    std::string mDocuments;

private:
    bool mHadHome = false;
    std::string mOldHome;
};

TEST_F(SaveFileUpdaterTest, VersionZeroSaveOpensAsVersionOneWithItsValues) {
    WriteVersionZeroSave();
    // Declared before the manager, which is given its address, so it is destroyed after the
    // manager.
    SaveFileUpdaterV1 updater;
    SGManager manager;
    ASSERT_TRUE(manager.Init(u"RivoriSave.sav", 1, kRevision, static_cast<int16_t>(kTag)));
    // Must come before Load, which is where the update takes place.
    manager.AddUpdater(&updater);
    ASSERT_EQ(manager.Load(u"ROOT", false), 1);

    SGFieldGroup* root = manager.GetRoot();
    ASSERT_NE(root, nullptr);
    // The file held only a handful of entries, so the rest of the layout must come from the
    // updater.
    ExpectLayout(root);
    // The groups read from the file must be filled up in place. A second UserProfile or Marathon
    // beside the old one would split the player's values from the new fields.
    EXPECT_EQ(CountGroupsNamed(root, u"UserProfile"), 1u);
    EXPECT_EQ(CountGroupsNamed(GroupAt(root, "SavedGames"), u"Marathon"), 1u);
    EXPECT_EQ(Narrow(FieldAt(root, "UserProfile/Username")->GetWideString()), "Ada");
    EXPECT_EQ(FieldAt(root, "UserProfile/OptionsMasterVolume")->GetInt(), 80);
    EXPECT_TRUE(GroupAt(root, "SavedGames/Marathon")->IsValid());
    EXPECT_EQ(FieldAt(root, "SavedGames/Marathon/Engine/Timer/TimeElapsed")->GetInt(), 42);
    // The load leaves this extra file behind; the test itself never wrote it.
    EXPECT_TRUE(fs::exists(mDocuments + "RivoriSave.sav.vubk"));
    manager.Shutdown();
}

TEST_F(SaveFileUpdaterTest, NoSaveStartsFromTheDeclaredLayout) {
    SaveFileUpdaterV1 updater;
    SGManager manager;
    ASSERT_TRUE(manager.Init(u"RivoriSave.sav", 1, kRevision, static_cast<int16_t>(kTag)));
    manager.AddUpdater(&updater);
    // A missing file is not an error: Load still returns 1, and the root carries the full layout.
    ASSERT_EQ(manager.Load(u"ROOT", false), 1);
    ASSERT_NE(manager.GetRoot(), nullptr);
    ExpectLayout(manager.GetRoot());
    manager.Shutdown();
}

} // namespace
