/*
 * Runs a game session against a small in-memory data store and checks the state it keeps between
 * menus and play: mode, golden-mino switch, power-up slots, finisher history, rules and the saved
 * game. The fixture fills the store first, because the session reads unlocks and coefficients when
 * the mode is set, and the helper pointers the tests pass around are looked up there. Rules
 * objects go to the session, which combines them with the player's chosen slots. The later tests
 * use a saved-games fixture for the save slot, and the last one reads the same session through the
 * link that the statistics manager uses.
 */
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGFormatUpdater.h"
#include "data/savegame/SGManager.h"
#include "game/core/CustomRules.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "profile/player/SaveFileUpdaterV1.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "runtime/StartupPaths.h"
#include "support/SavedGamesFixture.h"
#include "game/powerups/FervoHelperManager.h"
#include "support/HelperStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Zazi::RivoriApp::FervoHelperManager;
using Zazi::RivoriApp::StatsManager;
using Zazi::RivoriApp::TournamentInfo;
using Zazi::RivoriCore::CustomRules;
using Zazi::SGSystem::SGFieldGroup;
using Zazi::VududaDezor::FervoGameSession;
using Zazi::VududaDezor::FervoHelper;
using TestSupport::HelperStoreScope;
using TestSupport::PowerUpEntry;

// These ids must match the helper definitions built in SetUp. The finisher's 103 is also written
// out as a literal in the JSON there, so changing kFinisher alone makes its lookup fail.
constexpr int32_t kPowerUpA = 101;
constexpr int32_t kPowerUpB = 102;
constexpr int32_t kPowerUpC = 104;
constexpr int32_t kFinisher = 103;

// The two unlock lists differ only in 1022, so that entry alone decides whether golden minos count
// as unlocked in these tests.
const char* const kUnlocked = "{\"Unlocks\": [1006, 1022]}";
const char* const kLocked = "{\"Unlocks\": [1006]}";

// Helper definitions in the data store (three power-ups and a finisher) and a fresh statistics
// manager.
class FervoGameSessionTest : public ::testing::Test {
protected:
    // The default state is locked with no coefficients, so a test that needs golden minos must
    // replace both containers itself. The final assertion stops a test before it can pass a null
    // helper, which the slot tests would confuse with an empty slot.
    void SetUp() override {
        HelperStoreScope::SetContainer(u"PlayerData", kLocked);
        HelperStoreScope::SetContainer(u"CoreMechanicsCoefficients", "{}");
        FervoHelperManager* manager = HelperStoreScope::SetHelpers(
            PowerUpEntry(kPowerUpA, 4, 1, 1) + "," + PowerUpEntry(kPowerUpB, 7, 1, 1) + "," +
            PowerUpEntry(kPowerUpC, 9, 1, 1) + ", {\"uId\": 103, \"active\": 1, \"type\": 2, \"typeId\": 3}");
        mA = manager->FindByDefinition(kPowerUpA);
        mB = manager->FindByDefinition(kPowerUpB);
        mC = manager->FindByDefinition(kPowerUpC);
        mFinisher = manager->FindByDefinition(kFinisher);
        ASSERT_TRUE(mA && mB && mC && mFinisher);
    }
    // The statistics manager is a process-wide singleton. Destroying it here keeps a tournament
    // set by one test from reaching the next.
    void TearDown() override { StatsManager::DestroyInstance(); }

    // Returns a heap object that the tests hand straight to SetCustomRules and do not delete
    // themselves. An id of -1 means that the slot has no requirement, and a force value of 1 turns
    // power-ups off.
    static CustomRules* Rules(int32_t force, int32_t id1, int32_t id2, int32_t id3) {
        auto* rules = new CustomRules();
        rules->mForceNoPowerups = force;
        rules->mRequiredPowerupId1 = id1;
        rules->mRequiredPowerupId2 = id2;
        rules->mRequiredPowerupId3 = id3;
        return rules;
    }

    // As a member, the store is built before SetUp fills it and outlives TearDown, so the helper
    // pointers below stay usable through the whole test.
    HelperStoreScope mStore;
    FervoHelper* mA = nullptr;
    FervoHelper* mB = nullptr;
    FervoHelper* mC = nullptr;
    FervoHelper* mFinisher = nullptr;
};

TEST_F(FervoGameSessionTest, GoldenMinoDecisionByMode) {
    struct Case {
        const char* mName;
        int32_t mMode;
        const char* mCoefficients;
        bool mUnlocked;
        // Value of the switch before the mode under test is set. It separates a mode that writes 0
        // from one that leaves the switch alone: a killed single-player game that starts at 1
        // stays at 1, while an allowed but locked one drops to 0.
        int32_t mGoldBefore;
        int32_t mExpected;
    };
    const char* const kKillNone = R"({"KillGoldenMinoForSinglePlayer": false, "KillGoldenMinoForDailyChallenge": false})";
    const char* const kKillAll = R"({"KillGoldenMinoForSinglePlayer": true, "KillGoldenMinoForDailyChallenge": true})";
    const Case cases[] = {
        {"all golden, unlocked, whatever the coefficients", 5, kKillAll, true, 0, 1},
        {"all golden, locked", 5, kKillNone, false, 1, 0},
        {"single player allowed", 0, kKillNone, true, 0, 1},
        {"single player allowed but locked", 0, kKillNone, false, 1, 0},
        {"single player killed", 0, kKillAll, true, 0, 0},
        {"single player killed keeps an earlier switch", 0, kKillAll, false, 1, 1},
        {"single player without the key", 0, "{}", true, 0, 0},
        {"daily challenge allowed", 4, kKillNone, true, 0, 1},
        {"daily challenge killed", 4, kKillAll, true, 0, 0},
        {"daily challenge without the key", 4, "{}", true, 0, 0},
        {"tournament never changes it (off)", 1, kKillNone, true, 0, 0},
        {"tournament never changes it (on)", 1, kKillNone, false, 1, 1},
        {"watching never changes it", 2, kKillNone, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        FervoGameSession session;
        // The switch is turned on by entering the all-golden mode with the unlock present. This
        // has to come before the case's own containers are installed, since it overwrites
        // PlayerData.
        if (c.mGoldBefore) {
            HelperStoreScope::SetContainer(u"PlayerData", kUnlocked);
            session.SetGameMode(FervoGameSession::kGameModeAllGolden);
            ASSERT_EQ(1, session.GetGoldGame());
        }
        // Both containers must be in place before SetGameMode, which takes the golden decision at
        // that moment.
        HelperStoreScope::SetContainer(u"CoreMechanicsCoefficients", c.mCoefficients);
        HelperStoreScope::SetContainer(u"PlayerData", c.mUnlocked ? kUnlocked : kLocked);
        session.SetGameMode(c.mMode);
        EXPECT_EQ(c.mMode, session.GetGameMode());
        EXPECT_EQ(c.mExpected, session.GetGoldGame());
        // Ending the mode resets the switch even in the cases where setting the mode had left it
        // on.
        session.EndGameMode();
        EXPECT_EQ(0, session.GetGoldGame());
        EXPECT_EQ(-1, session.GetGameMode());
    }
}

// Starts with B, the finisher and A in slots 0 to 2. The rules then put A in slot 0, which pushes
// out B and also removes the player's own A from slot 2, so A is not held twice. All three choices
// are gone afterwards, and the required count is 1 because only the first id names a usable
// power-up.
TEST_F(FervoGameSessionTest, RequiredPowerUpsTakeTheirSlots) {
    FervoGameSession session;
    ASSERT_TRUE(session.SetChosenPowerUp(mB, 0));
    // A chosen slot accepts a finisher helper; the check for the helper's type applies to required
    // ids, as slot 1 shows below.
    ASSERT_TRUE(session.SetChosenPowerUp(mFinisher, 1));
    ASSERT_TRUE(session.SetChosenPowerUp(mA, 2));

    // Slot 0 requires A, slot 1 names a finisher (no power-up), slot 2 an unknown id.
    session.SetCustomRules(Rules(0, kPowerUpA, kFinisher, 555));
    EXPECT_EQ(mA, session.GetPowerUpInSlot(0));
    EXPECT_EQ(nullptr, session.GetPowerUpInSlot(1)) << "a required entry leaves the player's choice";
    EXPECT_EQ(nullptr, session.GetPowerUpInSlot(2)) << "A was moved out of the chosen slots";
    EXPECT_TRUE(session.IsSlotRequired(0));
    EXPECT_FALSE(session.IsSlotRequired(1));
    EXPECT_TRUE(session.IsRequiredPowerUp(mA));
    EXPECT_FALSE(session.IsRequiredPowerUp(mFinisher));
    EXPECT_EQ(1, session.CountRequiredPowerUps());
    EXPECT_EQ(0, session.CountChosenPowerUps());

    // A required power-up cannot be chosen again; other slots stay the player's.
    EXPECT_FALSE(session.SetChosenPowerUp(mA, 1));
    EXPECT_TRUE(session.SetChosenPowerUp(mB, 1));
    EXPECT_EQ(mB, session.GetPowerUpInSlot(1));
    EXPECT_TRUE(session.IsPowerUpSelected(mA));
    EXPECT_TRUE(session.IsPowerUpSelected(mB));
    EXPECT_FALSE(session.IsPowerUpSelected(mC));

    // Removing the rules does not bring back choices they displaced: slot 0 stays empty although B
    // was there at the start. B in slot 1 survives because it was chosen while the rules were
    // active.
    session.DeleteCustomRules();
    EXPECT_EQ(0, session.CountRequiredPowerUps());
    EXPECT_EQ(nullptr, session.GetPowerUpInSlot(0));
    EXPECT_EQ(mB, session.GetPowerUpInSlot(1));
}

// With the force flag set, the slots are masked rather than emptied. The required id A is ignored
// too, so B in slot 0 is not displaced as it would be under ordinary rules, and it reappears once
// the rules are deleted.
TEST_F(FervoGameSessionTest, ForcedOffPowerUpsLeaveEverySlotEmpty) {
    FervoGameSession session;
    session.SetChosenPowerUp(mB, 0);
    session.SetChosenPowerUp(mC, 2);
    session.SetCustomRules(Rules(1, kPowerUpA, -1, -1));
    EXPECT_TRUE(session.ArePowerUpsForcedOff());
    for (int32_t slot = 0; slot < FervoGameSession::kPowerUpSlotCount; ++slot) {
        EXPECT_EQ(nullptr, session.GetPowerUpInSlot(slot)) << slot;
        EXPECT_FALSE(session.IsSlotRequired(slot)) << slot;
    }
    EXPECT_EQ(0, session.CountRequiredPowerUps()) << "forced-off rules require nothing";
    EXPECT_EQ(2, session.CountChosenPowerUps()) << "the choice is kept for later games";

    session.DeleteCustomRules();
    EXPECT_FALSE(session.ArePowerUpsForcedOff());
    EXPECT_EQ(mB, session.GetPowerUpInSlot(0));
}

// The first rules fill slots 0 and 1 and the second only slot 2, so a leftover from the first set
// would show as a non-null slot 0 or 1. Passing null has the same effect on the required count as
// deleting the rules.
TEST_F(FervoGameSessionTest, ReplacedRulesDropWhatTheOldOnesRequired) {
    FervoGameSession session;
    session.SetCustomRules(Rules(0, kPowerUpA, kPowerUpB, -1));
    EXPECT_EQ(2, session.CountRequiredPowerUps());
    session.SetCustomRules(Rules(0, -1, -1, kPowerUpC));
    EXPECT_EQ(nullptr, session.GetPowerUpInSlot(0));
    EXPECT_EQ(nullptr, session.GetPowerUpInSlot(1));
    EXPECT_EQ(mC, session.GetPowerUpInSlot(2));
    session.SetCustomRules(nullptr);
    EXPECT_EQ(0, session.CountRequiredPowerUps());
}

// Valid slots are 0 to 2. A helper already held is refused even for the slot it occupies, so a
// repeated call returns false and changes nothing. Null is accepted as a way to empty a slot, and
// reading or clearing an unknown slot is harmless.
TEST_F(FervoGameSessionTest, ChosenSlotsRefuseDuplicatesAndUnknownSlots) {
    FervoGameSession session;
    EXPECT_FALSE(session.SetChosenPowerUp(mA, -1));
    EXPECT_FALSE(session.SetChosenPowerUp(mA, 3));
    EXPECT_TRUE(session.SetChosenPowerUp(mA, 0));
    EXPECT_FALSE(session.SetChosenPowerUp(mA, 1));
    EXPECT_FALSE(session.SetChosenPowerUp(mA, 0));
    EXPECT_TRUE(session.SetChosenPowerUp(mB, 1));
    EXPECT_TRUE(session.SetChosenPowerUp(nullptr, 1));
    EXPECT_EQ(nullptr, session.GetPowerUpInSlot(1));
    EXPECT_EQ(nullptr, session.GetPowerUpInSlot(7));
    // Slots 1 and 2 are empty at this point, so a plain pointer comparison would match null; an
    // empty slot must not count as a selection.
    EXPECT_FALSE(session.IsPowerUpSelected(nullptr));
    EXPECT_EQ(1, session.CountChosenPowerUps());
    session.ClearChosenPowerUp(0);
    session.ClearChosenPowerUp(9);
    EXPECT_EQ(0, session.CountChosenPowerUps());
    session.SetChosenPowerUp(mA, 0);
    session.SetChosenPowerUp(mB, 2);
    session.ClearChosenPowerUps();
    EXPECT_EQ(0, session.CountChosenPowerUps());
}

// A rotation clears the selected finisher and normally moves it to previous, and previous to
// older. After first and second have gone through, previous is second and older is first. In mode
// 2 the second rotation still clears the selection but leaves previous at first and older at null.
TEST_F(FervoGameSessionTest, FinisherRotationKeepsTheHistoryWhileWatching) {
    struct Case {
        int32_t mMode;
        bool mKeepsHistory;
    };
    for (const Case& c : {Case{0, false}, Case{5, false}, Case{2, true}}) {
        SCOPED_TRACE(c.mMode);
        FervoGameSession session;
        FervoHelper* first = mFinisher;
        FervoHelper* second = mA; // any definition stands for another finisher here
        session.SetSelectedFinisher(first);
        session.RotateFinishers();
        session.SetSelectedFinisher(second);
        session.SetGameMode(c.mMode);
        session.RotateFinishers();
        EXPECT_EQ(nullptr, session.GetSelectedFinisher());
        if (c.mKeepsHistory) {
            EXPECT_EQ(first, session.GetPreviousFinisher());
            EXPECT_EQ(nullptr, session.GetOlderFinisher());
        } else {
            EXPECT_EQ(second, session.GetPreviousFinisher());
            EXPECT_EQ(first, session.GetOlderFinisher());
        }
    }
}

// Ids 20 to 29 fill the ten entries, so 42 is refused and not stored until the list is cleared.
// Since -1 marks a free entry, a lookup for it must fail instead of matching one.
TEST_F(FervoGameSessionTest, AvailableFinishersHoldTen) {
    FervoGameSession session;
    EXPECT_FALSE(session.HasAvailableFinisher(-1)) << "an empty entry is no finisher";
    for (int32_t id = 0; id < 10; ++id) EXPECT_TRUE(session.AddAvailableFinisher(id + 20));
    EXPECT_FALSE(session.AddAvailableFinisher(42));
    EXPECT_FALSE(session.HasAvailableFinisher(42));
    EXPECT_TRUE(session.HasAvailableFinisher(29));
    session.ClearAvailableFinishers();
    EXPECT_FALSE(session.HasAvailableFinisher(20));
    EXPECT_TRUE(session.AddAvailableFinisher(42));
    EXPECT_TRUE(session.HasAvailableFinisher(42));
}

// There are three entries, 0 to 2, and -1 means unset. Writes to 3 and -1 are dropped, and reading
// index 3 gives -1, the same answer as an unset entry.
TEST_F(FervoGameSessionTest, WildcardIds) {
    FervoGameSession session;
    session.SetWildcardPowerUpId(0, 7);
    session.SetWildcardPowerUpId(2, 9);
    session.SetWildcardPowerUpId(3, 1);
    session.SetWildcardPowerUpId(-1, 1);
    EXPECT_EQ(7, session.GetWildcardPowerUpId(0));
    EXPECT_EQ(-1, session.GetWildcardPowerUpId(1));
    EXPECT_EQ(9, session.GetWildcardPowerUpId(2));
    EXPECT_EQ(-1, session.GetWildcardPowerUpId(3));
    session.ClearWildcardPowerUpIds();
    EXPECT_EQ(-1, session.GetWildcardPowerUpId(0));
    EXPECT_EQ(-1, session.GetWildcardPowerUpId(2));
}

// Modes 0 and 3 are standard in the listed cases, even with tournament 5 current. Mode 1 needs
// tournament 1, and having none is not enough. Mode 2 accepts tournament 1 or none but not 5.
TEST_F(FervoGameSessionTest, StandardScoreModeByModeAndTournament) {
    struct Case {
        int32_t mMode;
        int32_t mTournamentId; // -2 no current tournament
        bool mExpected;
    };
    const Case cases[] = {
        {0, -2, true},  {3, 5, true},  {1, 1, true},  {1, 5, false}, {1, -2, false}, {2, -2, true},
        {2, 1, true},   {2, 5, false}, {4, 1, false}, {5, -2, false}, {-1, -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mMode << " tournament " << c.mTournamentId);
        TournamentInfo info;
        info.mTournamentId = c.mTournamentId;
        StatsManager::GetInstance()->SetCurrentTournamentInfo(c.mTournamentId == -2 ? nullptr : &info);
        FervoGameSession session;
        session.SetGameMode(c.mMode);
        EXPECT_EQ(c.mExpected, session.IsStandardScoreMode());
        // The info object is local to this round. Setting null before it goes out of scope means
        // the manager cannot be left pointing at it, and the expectation above does not return
        // early, so this line is reached on failure too.
        StatsManager::GetInstance()->SetCurrentTournamentInfo(nullptr);
    }
}

// Checks the values a new session starts with before any setter runs, then uses a different number
// for each numeric setting where possible, so that swapped fields would show.
TEST_F(FervoGameSessionTest, SettingsForTheBuilder) {
    FervoGameSession session;
    EXPECT_EQ(1, session.GetHoldSlotCount());
    EXPECT_FALSE(session.IsExtendedNext());
    EXPECT_EQ(0, session.GetGoldGame());
    session.SetHoldSlotCount(2);
    session.SetExtendedNext(true);
    session.SetSinglePlayerGamesPlayed(12);
    session.SetGoldBagSize(30);
    session.SetGoldenMinosInBag(2);
    EXPECT_EQ(2, session.GetHoldSlotCount());
    EXPECT_TRUE(session.IsExtendedNext());
    EXPECT_EQ(12, session.GetSinglePlayerGamesPlayed());
    EXPECT_EQ(30, session.GetGoldBagSize());
    EXPECT_EQ(2, session.GetGoldenMinosInBag());
}

// ---- the one saved game ----

using FervoGameSessionSaveTest = TestSupport::SavedGamesFixture;

TEST_F(FervoGameSessionSaveTest, EveryControlStyleSharesTheStandardSlot) {
    FervoGameSession session;
    ASSERT_NE(nullptr, Slot(u"Marathon"));
    EXPECT_EQ(Slot(u"Marathon"), session.GetSaveNode());
    session.SetUsingOneInput(true);
    EXPECT_EQ(Slot(u"Marathon"), session.GetSaveNode());

    session.SetPlayerCount(1);
    session.SetGravityType(2);
    session.Save();
    // The test marks the slot valid itself, so the HasSavedGame check below does not depend on
    // Save doing it.
    Slot(u"Marathon")->SetValid(true);
    // A second session with nothing set proves that the gravity type and the one-input flag came
    // from the slot and not from memory.
    FervoGameSession loaded;
    EXPECT_TRUE(loaded.HasSavedGame());
    loaded.Load();
    EXPECT_EQ(2, loaded.GetGravityType());
    EXPECT_TRUE(loaded.IsUsingOneInput());
}

// Both slots start valid, so the one-touch slot staying valid shows that clearing is limited to
// the slot the session uses.
TEST_F(FervoGameSessionSaveTest, ClearingTouchesOnlyTheStandardSlot) {
    Slot(u"Marathon")->SetValid(true);
    Slot(u"MarathonOneTouch")->SetValid(true);
    FervoGameSession session;
    session.ClearSavedGames();
    EXPECT_FALSE(session.HasSavedGame());
    EXPECT_FALSE(Slot(u"Marathon")->IsValid());
    EXPECT_TRUE(Slot(u"MarathonOneTouch")->IsValid());

    // After the manager shuts down there is no slot to find. The node is then null, and clearing
    // must cope with that instead of using it.
    mManager.Shutdown();
    EXPECT_EQ(nullptr, session.GetSaveNode());
    session.ClearSavedGames();
}

} // namespace

namespace {

using Zazi::RivoriApp::StatsLinks;

// The statistics manager reads the running session through its game link.
TEST_F(FervoGameSessionTest, TheStatisticsLinkReadsTheSession) {
    {
        // The inner block ends the session's life before the last check. Constructing the session
        // installs it as the game link, and destroying it resets the link to null.
        FervoGameSession session;
        Zazi::RivoriApp::IStatsGame* game = StatsLinks::Get().mGame;
        ASSERT_NE(game, nullptr);
        // Setting mode 4 and then -1 makes the previous mode differ from the current one, so the
        // two getters cannot be confused.
        session.SetGameMode(4);
        session.SetGameMode(-1);
        EXPECT_EQ(game->GetGameMode(), -1);
        EXPECT_EQ(game->GetPreviousGameMode(), 4);
        ASSERT_TRUE(session.SetChosenPowerUp(mB, 1));
        EXPECT_FALSE(game->GetPowerUpInSlot(0).mPresent);
        EXPECT_TRUE(game->GetPowerUpInSlot(1).mPowerUp);
        // A slot reports two ids: the helper's own power-up id and the id of its definition, 102
        // for B.
        EXPECT_EQ(game->GetPowerUpInSlot(1).mPowerUpId, mB->GetPowerUpId());
        EXPECT_EQ(game->GetPowerUpInSlot(1).mDefinitionId, kPowerUpB);
        session.SetSelectedFinisher(mFinisher);
        // The 3 is the typeId in the finisher's JSON from SetUp, not its uId of 103.
        EXPECT_EQ(game->GetFinisher().mFinisherId, 3);
        EXPECT_FALSE(game->GetPreviousFinisher().mPresent);

        // The session gets a copy: the tournament's rules stay its own.
        CustomRules tournamentRules;
        tournamentRules.mGameTimeMs = 90000;
        // The link must not take over this object, which lives on the stack, unlike the heap rules
        // given directly to the session.
        game->SetCustomRules(&tournamentRules);
        ASSERT_NE(session.GetCustomRules(), nullptr);
        EXPECT_NE(session.GetCustomRules(), &tournamentRules);
        EXPECT_EQ(session.GetCustomRules()->mGameTimeMs, 90000);
        game->ClearCustomRules();
        EXPECT_EQ(session.GetCustomRules(), nullptr);
    }
    EXPECT_EQ(StatsLinks::Get().mGame, nullptr) << "the link goes with its session";
}

} // namespace
