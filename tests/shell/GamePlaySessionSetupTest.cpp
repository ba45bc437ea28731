// What the game-play state takes from the player and the designer's data when a game is built,
// and what it leaves behind when the game is left: the hold slots and the look ahead from the
// player's unlocks, the golden-mino bag, the record strategy, the snow flag, the in-game script
// and the scene manager's hold on the game, and the autosave that a later game resumes.
#include "ShellHostFixture.h"

#include "shell/BaseGameFSM.h"
#include "shell/GameAppFSM.h"
#include "shell/GstGamePlayState.h"
#include "data/json/JsonDomNode.h"
#include "data/savegame/SGEntry.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/OneInputTimeLimits.h"
#include "game/core/PlaybackStrategy.h"
#include "game/core/QuadrelManager.h"
#include "game/core/RivoriCore.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "gameplay/GamePlayMessages.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"
#include "tutorial/GamePlayScript.h"

#include <string>
#include <vector>

namespace {

using ShellTest::ShellHostFixture;
using Zazi::RivoriApp::GameAppFSM;
using Zazi::RivoriApp::GstGamePlayState;
using Zazi::VududaDezor::FervoGameSession;

std::vector<std::string> SetupBoardRows(const Zazi::RivoriCore::GroupMatrix* matrix) {
    std::vector<std::string> rows;
    for (int32_t row = matrix->GetHeight() - 1; row >= 0; --row) {
        std::string line;
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) line += matrix->GetMino(column, row) ? '#' : '.';
        rows.push_back(line);
    }
    return rows;
}

// A designer table of the data store, added under a container of its own and copied to the key
// the game reads.
Zazi::Json::JsonDomArray* AddStoreArray(const char16_t* scratch, const char16_t* json, const char16_t* key) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(json, scratch));
    kelvstl::string16 path(scratch);
    path += u".Table";
    Zazi::Json::JsonDomArray* table = store->GetArray(path.c_str());
    if (key && table) store->CreateCopy(key, table);
    return table;
}

class GamePlaySessionSetupTest : public ShellHostFixture {
protected:
    GstGamePlayState* Play() {
        Zazi::RivoriApp::BaseGameFSM* machine = mGame->GetStateMachine();
        return machine ? dynamic_cast<GstGamePlayState*>(machine->GetState(GameAppFSM::kStateGamePlay)) : nullptr;
    }
    static FervoGameSession* Session() { return GstGamePlayState::GetSession(); }
    static void SendGame(uint32_t id) { Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(id, nullptr); }
    // Frames until the state has entered and built its engine.
    GstGamePlayState* Enter() {
        for (int i = 0; i < 50; ++i) {
            GstGamePlayState* play = Play();
            if (play && play->GetEngine()) return play;
            Frame();
        }
        return nullptr;
    }
    GstGamePlayState* EnterAndPlay() {
        GstGamePlayState* play = Enter();
        // The timer intro and the countdown run on game time first: a few seconds of it.
        if (play) FramesUntil([&] { return play->IsEngineRunning(); }, 30000);
        return play && play->IsEngineRunning() ? play : nullptr;
    }
    // Hard-drops pieces until the board holds some minos.
    void DropPieces(GstGamePlayState* play, int pieces) {
        for (int dropped = 0, frames = 0; dropped < pieces && frames < 3000; ++frames) {
            if (play->GetEngine()->GetQuadrelManager()->GetCurrent()) {
                int32_t zero = 0;
                Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgActionHardDrop, &zero);
                ++dropped;
            }
            Frame();
        }
    }
    // The application machine pops the game: both leave halves run.
    void Leave(GstGamePlayState* play) {
        SendGame(GameAppFSM::kMsgLeaveGamePlay);
        for (int i = 0; i < 10 && play->GetEngine(); ++i) Frame();
    }
    static void SetUnlock(int32_t id, bool unlocked) {
        Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
        if (unlocked) {
            player->AddUnlock(id);
        } else {
            player->RemoveUnlock(id);
        }
    }
};

TEST_F(GamePlaySessionSetupTest, TheUnlocksGiveTheHoldSlotsAndTheLookAheadExceptInAWatchedGame) {
    struct Case {
        const char* name;
        bool secondHold;
        bool extendedNext;
        int32_t gameMode;
        int32_t sessionHolds;  // what the session held before
        int32_t holds;
        bool extended;
    };
    const Case cases[] = {
        {"no unlock", false, false, FervoGameSession::kGameModeSinglePlayer, 2, 1, false},
        {"second hold", true, false, FervoGameSession::kGameModeSinglePlayer, 1, 2, false},
        {"look ahead", false, true, FervoGameSession::kGameModeSinglePlayer, 1, 1, true},
        {"watched: the recorded board", true, true, GstGamePlayState::kGameModeWatch, 1, 1, false},
    };
    GstGamePlayState* play = Enter();
    ASSERT_NE(play, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Leave(play);
        ASSERT_EQ(play->GetEngine(), nullptr);
        SetUnlock(Zazi::RivoriApp::NetworkUserProfile::kUnlockSpecialA, c.secondHold);
        SetUnlock(Zazi::RivoriApp::NetworkUserProfile::kUnlockSpecialB, c.extendedNext);
        Session()->SetHoldSlotCount(c.sessionHolds);
        Session()->SetExtendedNext(false);
        Session()->SetGameMode(c.gameMode);
        SendGame(GameAppFSM::kMsgLoadedIntoGame);
        ASSERT_EQ(Enter(), play);
        EXPECT_EQ(Session()->GetHoldSlotCount(), c.holds);
        EXPECT_EQ(play->GetHoldSlotCount(), c.holds);
        EXPECT_EQ(play->GetEngine()->mHoldCount, c.holds) << "the engine is built with the slots";
        EXPECT_EQ(play->GetViewById(Zazi::RivoriApp::kViewSecondHold) != nullptr, c.holds == 2);
        EXPECT_EQ(Session()->IsExtendedNext(), c.extended);
    }
}

TEST(GoldenMinoBagTable, TheFirstEntryThePlayerHasNotOutgrownGivesTheBag) {
    // Entries: coins 500 -> (10, 1); games 3 -> (8, 2); coins 0 and games 0 never match;
    // games 20 -> (4, 3).
    Zazi::Json::JsonDomArray* table = AddStoreArray(u"GoldenBagTableA", uR"({"Table": [
        {"CoinsEarned": 500, "GoldenMinoBagSize": 10, "GoldInBag": 1},
        {"GamesPlayed": 3, "GoldenMinoBagSize": 8, "GoldInBag": 2},
        {"CoinsEarned": 0, "GamesPlayed": 0, "GoldenMinoBagSize": 99, "GoldInBag": 99},
        {"GamesPlayed": 20, "GoldenMinoBagSize": 4, "GoldInBag": 3}]})",
                                                    nullptr);
    ASSERT_NE(table, nullptr);
    struct Case {
        int32_t coins;
        int32_t games;
        int32_t bag;
        int32_t gold;
    };
    const Case cases[] = {
        {501, 50, 10, 1},  // coins above the first entry's
        {500, 2, 8, 2},    // coins not above it; games below the second's
        {0, 3, 4, 3},      // the second's games reached; the third never matches
        {0, 20, 0, 0},     // grown out of every entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " coins, " << c.games << " games");
        const GstGamePlayState::GoldenMinoBag bag = GstGamePlayState::ChooseGoldenMinoBag(table, c.coins, c.games);
        EXPECT_EQ(bag.mBagSize, c.bag);
        EXPECT_EQ(bag.mGoldInBag, c.gold);
    }
    EXPECT_EQ(GstGamePlayState::ChooseGoldenMinoBag(nullptr, 1000, 0).mBagSize, 0) << "no table, no gold";
    JsonSettingsStore::DestroyInstance();
}

TEST_F(GamePlaySessionSetupTest, AGoldenGameTakesItsBagFromTheTableAndANonGoldenOneKeepsTheSession) {
    // A new player (no coins, no games) matches the first entry by its games.
    AddStoreArray(u"GoldenBagTableB",
                  uR"({"Table": [{"GamesPlayed": 5, "GoldenMinoBagSize": 12, "GoldInBag": 3}]})",
                  u"CoreMechanicsCoefficients.GoldenMinoValues");
    Session()->SetGoldBagSize(-1);
    Session()->SetGoldenMinosInBag(-1);
    Session()->SetSinglePlayerGamesPlayed(-1);
    Session()->SetGoldenMinos(false);
    GstGamePlayState* play = Enter();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(Session()->GetGoldBagSize(), -1) << "without golden minos the bag is left alone";

    Leave(play);
    Session()->SetGoldenMinos(true);
    SendGame(GameAppFSM::kMsgLoadedIntoGame);
    ASSERT_EQ(Enter(), play);
    EXPECT_EQ(Session()->GetGoldBagSize(), 12);
    EXPECT_EQ(Session()->GetGoldenMinosInBag(), 3);
    EXPECT_EQ(Session()->GetSinglePlayerGamesPlayed(), 0);
    Session()->SetGoldenMinos(false);
}

TEST_F(GamePlaySessionSetupTest, TheSnowFlagTheRecordStrategyTheScriptAndTheSceneManagerFollowEachGame) {
    GstGamePlayState* play = EnterAndPlay();
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->IsSnowEnabled()) << "the shipped data has no snow";
    Zazi::RivoriApp::PaloSceneManager* scenes = Zazi::RivoriApp::PaloSceneManager::GetInstance();
    EXPECT_EQ(scenes->GetGameEngine(), play->GetEngine());
    EXPECT_EQ(scenes->GetMatrixViewManager(), play->GetMatrixViewManager());
    Zazi::RivoriApp::Scripting::GamePlay::GamePlayScript* script = play->GetScript();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetGamePlayState(), play);
    EXPECT_EQ(script->GetEngine(), play->GetEngine()) << "the activated script is handed the engine";
    const int32_t slots[] = {Zazi::RivoriApp::kSlotTimer, Zazi::RivoriApp::kSlotFirstHold,
                             Zazi::RivoriApp::kSlotRecycleButton, Zazi::RivoriApp::kSlotScore};
    const Zazi::RivoriApp::CoBaseView* views[] = {script->GetTimerView(), script->GetHoldView(),
                                                  script->GetCycleButtonView(), script->GetScoreView()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(views[i], nullptr);
        EXPECT_EQ(views[i], play->GetSubState(slots[i]));
    }

    Leave(play);
    EXPECT_EQ(scenes->GetGameEngine(), nullptr) << "the scene manager forgets a game that is gone";
    EXPECT_EQ(scenes->GetMatrixViewManager(), nullptr);
    EXPECT_EQ(play->GetScript(), nullptr);

    // The next game: snow from the designer, a recording with a fresh log, a script of its own.
    JsonSettingsStore::GetInstance()->SetBool(u"GameDesignerCoefficients.InGameHolidayThemedSnowEnabled", true);
    Session()->SetState(Zazi::RivoriCore::GameSession::kStateRecord);
    Session()->SetRecordTarget(Zazi::RivoriCore::kActionLogStrategyBlob);
    ASSERT_TRUE(Session()->GetRecordBuffer()->WriteSeed(3));
    // A single one-touch choice asked for by the last game is given back to the designer.
    Zazi::RivoriCore::OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(1);
    SendGame(GameAppFSM::kMsgLoadedIntoGame);
    ASSERT_EQ(Enter(), play);
    EXPECT_TRUE(play->IsSnowEnabled());
    EXPECT_EQ(Zazi::RivoriCore::OneInputTimeLimits::GetInstance()->GetChoiceQuantityOverride(), -1);
    EXPECT_NE(Session()->GetRecordStrategy(), nullptr) << "the session made its record strategy";
    EXPECT_EQ(Session()->GetRecordBuffer()->GetSize(), 0) << "a recording starts from an empty log";
    ASSERT_NE(play->GetScript(), nullptr);
    EXPECT_EQ(play->GetScript()->GetEngine(), nullptr) << "not handed the engine before activation";
    EXPECT_EQ(scenes->GetGameEngine(), play->GetEngine());
    Session()->SetState(Zazi::RivoriCore::GameSession::kStateLive);
}

TEST_F(GamePlaySessionSetupTest, AGameLeftInPlayIsSavedAndTheNextGameResumesItsBoard) {
    Zazi::SGSystem::SGFieldGroup* node = Session()->GetSaveNode();
    ASSERT_NE(node, nullptr) << "the save tree holds the slot of a saved game";
    GstGamePlayState* play = EnterAndPlay();
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(node->IsValid());
    DropPieces(play, 4);
    const std::vector<std::string> board = SetupBoardRows(play->GetEngine()->GetMatrix());
    ASSERT_NE(board, std::vector<std::string>(board.size(), std::string(board[0].size(), '.'))) << "a board under way";

    Leave(play);
    EXPECT_TRUE(node->IsValid()) << "the game left in play is saved";
    EXPECT_FALSE(Session()->GetSaveOnLeave());
    ASSERT_NE(node->FindGroup(u"GameSession"), nullptr);
    EXPECT_TRUE(node->FindGroup(u"GameSession")->IsValid()) << "the session saved itself beside the engine";

    Session()->SetResumeFromSave(true);
    SendGame(GameAppFSM::kMsgLoadedIntoGame);
    ASSERT_EQ(Enter(), play);
    EXPECT_EQ(SetupBoardRows(play->GetEngine()->GetMatrix()), board);
    EXPECT_FALSE(node->IsValid()) << "the resumed save is played once";
}

TEST_F(GamePlaySessionSetupTest, AGameLeftBeforePlayOrAfterItsEndIsNotSaved) {
    Zazi::SGSystem::SGFieldGroup* node = Session()->GetSaveNode();
    ASSERT_NE(node, nullptr);
    // Left while its views still load: play never began.
    GstGamePlayState* play = Enter();
    ASSERT_NE(play, nullptr);
    Leave(play);
    EXPECT_FALSE(node->IsValid());

    // Left after its end: a finished game is not resumed.
    SendGame(GameAppFSM::kMsgLoadedIntoGame);
    play = EnterAndPlay();
    ASSERT_NE(play, nullptr);
    int32_t ended = Zazi::RivoriCore::kPlayModeEnded;
    Zazi::RivoriCore::EngineMessaging::Send(Zazi::RivoriCore::kMsgGameOver, &ended);
    Leave(play);
    EXPECT_FALSE(node->IsValid());
}

} // namespace
