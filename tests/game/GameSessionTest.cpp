/*
 * Checks how a game session keeps its mode history, settings and custom rules, and how it stores
 * the settings in the save tree the fixture provides. The control style picks the slot, so Save,
 * Load and HasSavedGame act on whichever slot SetUsingOneInput selected beforehand. Validity marks
 * decide what counts as saved, and the tests set them by hand where a slot or group has to look
 * written.
 */
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGFormatUpdater.h"
#include "data/savegame/SGManager.h"
#include "game/core/CustomRules.h"
#include "game/core/GameSession.h"
#include "profile/player/SaveFileUpdaterV1.h"
#include "runtime/StartupPaths.h"
#include "support/SavedGamesFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace Zazi::RivoriCore;
using Zazi::SGSystem::SGFieldGroup;

using GameSessionTest = TestSupport::SavedGamesFixture;

TEST_F(GameSessionTest, GameModeKeepsOnePreviousMode) {
    GameSession session;
    EXPECT_EQ(session.GetGameMode(), -1);
    session.SetGameMode(1);
    session.SetGameMode(3);
    EXPECT_EQ(session.GetPreviousGameMode(), 1);
    session.EndGameMode();
    EXPECT_EQ(session.GetGameMode(), -1);
    EXPECT_EQ(session.GetPreviousGameMode(), 3);
    // Ending a mode when none is active must not push -1 into the history: after modes 1 and 3 the
    // previous mode stays 3.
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
    // The slot has a validity mark of its own, set here so that the next session finds a saved
    // game.
    Slot(u"MarathonOneTouch")->SetValid(true);

    GameSession loaded;
    loaded.SetUsingOneInput(true);
    EXPECT_TRUE(loaded.HasSavedGame());
    loaded.Load();
    EXPECT_EQ(loaded.GetPlayerCount(), 1);
    EXPECT_EQ(loaded.GetGravityType(), 2);
    EXPECT_EQ(loaded.GetState(), GameSession::kStateLive);
    // Not set before saving, so this is the default of 1 coming through the round trip.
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
    // Only the mark changes between the two reads of the same group, so it alone decides whether 4
    // and 9 replace the defaults 0 and 1.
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
    // With the manager shut down the slot lookup gives null, and each call below has to cope with
    // that.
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
    // The test keeps no pointer to the first rules, so the session has to free them when it takes
    // the second.
    session.SetCustomRules(new CustomRules());
    EXPECT_NE(session.GetCustomRules(), nullptr);
    session.DeleteCustomRules();
    EXPECT_EQ(session.GetCustomRules(), nullptr);
    session.DeleteCustomRules();
    // The session's destructor takes the rules it still holds.
    session.SetCustomRules(new CustomRules());
}

} // namespace
