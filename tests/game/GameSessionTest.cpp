#include "data/savegame/SGEntry.h"
#include "data/savegame/SGFormatUpdater.h"
#include "data/savegame/SGManager.h"
#include "game/core/CustomRules.h"
#include "game/core/GameSession.h"
#include "profile/player/SaveFileUpdaterV1.h"
#include "runtime/StartupPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace Zazi::RivoriCore;
using Zazi::SGSystem::SGFieldGroup;

// A save that cannot be read comes in as version -1; this step makes it an empty version 0 tree,
// which the shipped layout step then fills.
class EmptyTreeUpdater : public Zazi::SGSystem::SGFormatUpdater {
public:
    int32_t Update(SGFieldGroup*) override { return 1; }
    int32_t GetFromVersion() const override { return -1; }
    int32_t GetToVersion() const override { return 0; }
};

// A save manager over a fresh data folder, holding the shipped layout and nothing saved.
class GameSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("VUDUDA_HOME");
        mHadHome = old != nullptr;
        if (old) mOldHome = old;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/gamesession-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        setenv("VUDUDA_HOME", mDir.c_str(), 1);
        Zazi::StdC::InitStartupPaths();
        std::filesystem::create_directories(mDir + "/Documents");

        ASSERT_TRUE(mManager.Init(u"SessionSave.sav", 1, 1, 0));
        mManager.AddUpdater(&mEmpty);
        mManager.AddUpdater(&mLayout);
        ASSERT_EQ(mManager.Load(u"Root", false), 1);
        ASSERT_NE(mManager.GetRoot(), nullptr);
        mSaved = mManager.GetRoot()->FindGroup(u"SavedGames");
        ASSERT_NE(mSaved, nullptr);
    }

    void TearDown() override {
        mManager.Shutdown();
        if (mHadHome) setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        else unsetenv("VUDUDA_HOME");
        Zazi::StdC::InitStartupPaths();
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }

    SGFieldGroup* Slot(const char16_t* name) const { return mSaved->FindGroup(name); }

    EmptyTreeUpdater mEmpty;
    Zazi::RivoriApp::SaveFileUpdaterV1 mLayout;
    Zazi::SGSystem::SGManager mManager;
    SGFieldGroup* mSaved = nullptr;
    std::string mDir;
    bool mHadHome = false;
    std::string mOldHome;
};

TEST_F(GameSessionTest, GameModeKeepsOnePreviousMode) {
    GameSession session;
    EXPECT_EQ(session.GetGameMode(), -1);
    session.SetGameMode(1);
    session.SetGameMode(3);
    EXPECT_EQ(session.GetPreviousGameMode(), 1);
    session.EndGameMode();
    EXPECT_EQ(session.GetGameMode(), -1);
    EXPECT_EQ(session.GetPreviousGameMode(), 3);
    session.EndGameMode();
    EXPECT_EQ(session.GetGameMode(), -1);
    EXPECT_EQ(session.GetPreviousGameMode(), 3);
}

TEST_F(GameSessionTest, SaveNodeFollowsTheControlStyle) {
    GameSession session;
    EXPECT_EQ(session.GetSaveNode(), Slot(u"Marathon"));
    session.SetUsingOneInput(true);
    EXPECT_EQ(session.GetSaveNode(), Slot(u"MarathonOneTouch"));
}

TEST_F(GameSessionTest, SettingsSurviveSaveAndLoadInTheirOwnSlotOnly) {
    GameSession saved;
    saved.SetUsingOneInput(true);
    saved.SetPlayerCount(1);
    saved.SetGravityType(2);
    saved.Save();
    Slot(u"MarathonOneTouch")->SetValid(true);

    GameSession loaded;
    loaded.SetUsingOneInput(true);
    EXPECT_TRUE(loaded.HasSavedGame());
    loaded.Load();
    EXPECT_EQ(loaded.GetPlayerCount(), 1);
    EXPECT_EQ(loaded.GetGravityType(), 2);
    EXPECT_EQ(loaded.GetState(), GameSession::kStateLive);
    EXPECT_EQ(loaded.GetStartingLevel(), 1);
    EXPECT_TRUE(loaded.IsUsingOneInput());

    // The classic slot holds nothing: its settings are never read.
    GameSession classic;
    EXPECT_FALSE(classic.HasSavedGame());
    classic.Load();
    EXPECT_EQ(classic.GetPlayerCount(), 0);
    EXPECT_EQ(classic.GetGravityType(), -1);
    EXPECT_FALSE(classic.IsUsingOneInput());
}

TEST_F(GameSessionTest, UnserializeNeedsTheWrittenMark) {
    SGFieldGroup* group = Slot(u"Marathon")->FindGroup(u"GameSession");
    ASSERT_NE(group, nullptr);
    group->FindField(u"PlayerCount")->SetInt(4);
    group->FindField(u"StartingLevel")->SetInt(9);
    GameSession session;
    session.Unserialize(group);
    EXPECT_EQ(session.GetPlayerCount(), 0);
    EXPECT_EQ(session.GetStartingLevel(), 1);
    group->SetValid(true);
    session.Unserialize(group);
    EXPECT_EQ(session.GetPlayerCount(), 4);
    EXPECT_EQ(session.GetStartingLevel(), 9);
}

TEST_F(GameSessionTest, ClearSavedGamesEmptiesBothSlots) {
    Slot(u"Marathon")->SetValid(true);
    Slot(u"MarathonOneTouch")->SetValid(true);
    GameSession session;
    session.ClearSavedGames();
    EXPECT_FALSE(session.HasSavedGame());
    session.SetUsingOneInput(true);
    EXPECT_FALSE(session.HasSavedGame());
}

TEST_F(GameSessionTest, WithoutSaveTreeNothingIsFoundOrTouched) {
    mManager.Shutdown();
    GameSession session;
    EXPECT_EQ(session.GetSaveNode(), nullptr);
    EXPECT_FALSE(session.HasSavedGame());
    session.Save();
    session.Load();
    session.ClearSavedGames();
    EXPECT_EQ(session.GetPlayerCount(), 0);
}

TEST_F(GameSessionTest, CustomRulesAreOwnedAndReplaced) {
    GameSession session;
    session.SetCustomRules(new CustomRules());
    session.SetCustomRules(new CustomRules());
    EXPECT_NE(session.GetCustomRules(), nullptr);
    session.DeleteCustomRules();
    EXPECT_EQ(session.GetCustomRules(), nullptr);
    session.DeleteCustomRules();
    // The session's destructor takes the rules it still holds.
    session.SetCustomRules(new CustomRules());
}

} // namespace
