// A saved game in the launched application's save tree: the game-play state restores its engine
// from the saved group when the session resumes it, and a started game consumes the save either
// way.
#include "PauseMenuPoints.h"
#include "ScreensWindowFixture.h"

#include "shell/BaseGameFSM.h"
#include "shell/GstGamePlayState.h"
#include "data/savegame/SGEntry.h"
#include "game/core/GroupMatrix.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "screens/hud/PaloPauseMenuPopUp.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::GstGamePlayState;

std::vector<std::string> SavedBoardRows(const Zazi::RivoriCore::GroupMatrix* matrix) {
    std::vector<std::string> rows;
    for (int32_t row = matrix->GetHeight() - 1; row >= 0; --row) {
        std::string line;
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) line += matrix->GetMino(column, row) ? '#' : '.';
        rows.push_back(line);
    }
    return rows;
}

class SavedGameResumeTest : public ShellTest::ScreensWindowFixture {
protected:
    GstGamePlayState* Play() {
        Zazi::RivoriApp::BaseGameFSM* machine = mGame->GetStateMachine();
        return machine ? dynamic_cast<GstGamePlayState*>(machine->GetState(1)) : nullptr;
    }
    // Plays part of a game headless and saves it into the session's saved-game slot, as a game
    // left half-way would be; answers the board at the save.
    std::vector<std::string> SaveAGameUnderWay(Zazi::SGSystem::SGFieldGroup* node) {
        Zazi::VududaDezor::FervoGameSession* session = GstGamePlayState::GetSession();
        Zazi::RivoriApp::HeadlessDropPlayer player(31);
        Zazi::RivoriApp::HeadlessGameRunner runner(session, &player);
        EXPECT_TRUE(runner.Begin(31));
        for (int frame = 0; frame < 2500 || !runner.IsQuiescent(); ++frame) {
            if (!runner.Step()) break;
        }
        std::vector<std::string> board = SavedBoardRows(runner.GetEngine()->GetMatrix());
        EXPECT_TRUE(runner.Save(node->FindGroup(u"Engine")));
        runner.End();
        node->SetValid(true);
        return board;
    }
    static int Filled(const std::vector<std::string>& rows) {
        int count = 0;
        for (const std::string& row : rows) count += static_cast<int>(std::count(row.begin(), row.end(), '#'));
        return count;
    }
    // A click at a point of the pause menu, given in design points (the window shows them 1:1).
    void ClickMenuPoint(ShellTest::PauseMenuPoints::Point point) { Click(point.x, point.y); }
    // Frames until the state has entered and built its engine.
    GstGamePlayState* Enter() {
        for (int i = 0; i < 50; ++i) {
            GstGamePlayState* play = Play();
            if (play && play->GetEngine()) return play;
            Frame();
        }
        return nullptr;
    }
};

TEST_F(SavedGameResumeTest, AResumedGameGoesOnFromItsSavedBoardAndTheSaveIsConsumed) {
    Zazi::VududaDezor::FervoGameSession* session = GstGamePlayState::GetSession();
    Zazi::SGSystem::SGFieldGroup* node = session->GetSaveNode();
    ASSERT_NE(node, nullptr) << "the save tree holds the slot of a saved game";
    const std::vector<std::string> saved = SaveAGameUnderWay(node);
    ASSERT_NE(saved, std::vector<std::string>(saved.size(), std::string(saved[0].size(), '.'))) << "a board under way";
    session->SetResumeFromSave(true);

    GstGamePlayState* play = Enter();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(SavedBoardRows(play->GetEngine()->GetMatrix()), saved);
    EXPECT_FALSE(node->IsValid()) << "a resumed save is played once";
    // The start of play keeps the restored board: no new seed starts the game afresh.
    // The timer intro and the countdown run on game time first.
    ASSERT_TRUE(FramesUntil([&] {
        return play->IsEngineRunning();
    }, kSettleGameMs));
    EXPECT_EQ(SavedBoardRows(play->GetEngine()->GetMatrix()), saved);
}

TEST_F(SavedGameResumeTest, AGameNotResumedStartsAfreshAndStillConsumesTheSave) {
    Zazi::VududaDezor::FervoGameSession* session = GstGamePlayState::GetSession();
    Zazi::SGSystem::SGFieldGroup* node = session->GetSaveNode();
    ASSERT_NE(node, nullptr);
    const std::vector<std::string> saved = SaveAGameUnderWay(node);
    session->SetResumeFromSave(false);

    GstGamePlayState* play = Enter();
    ASSERT_NE(play, nullptr);
    EXPECT_NE(SavedBoardRows(play->GetEngine()->GetMatrix()), saved);
    EXPECT_FALSE(node->IsValid());
}

// A game left in an earlier run never comes back as the next start's game: neither when the
// window closed with the game in play nor when the player left it by the pause menu's main
// menu. The next game is a new one on an empty board, and the save is consumed.
TEST_F(SavedGameResumeTest, AGameLeftStaysLeftAfterARestart) {
    struct Way {
        const char* name;
        bool byMainMenu;
    };
    for (const Way& way : {Way{"window-closed", false}, Way{"main-menu", true}}) {
        SCOPED_TRACE(way.name);
        // The main menu is offered once the first game has ended.
        Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->AddUnlock(Zazi::RivoriApp::PaloPauseMenuPopUp::kUnlockFirstGameEnded);
        GstGamePlayState* play = Enter();
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return play->IsEngineRunning(); }, kSettleGameMs));
        for (int i = 0; i < 400 && Filled(SavedBoardRows(play->GetEngine()->GetMatrix())) < 12; ++i) {
            Key(SDLK_UP);
            Pump(10);
        }
        ASSERT_GE(Filled(SavedBoardRows(play->GetEngine()->GetMatrix())), 12) << "pieces lie on the board";
        if (way.byMainMenu) {
            Key(SDLK_p);
            ASSERT_TRUE(FramesUntil([&] { return play->IsPaused(); }, kSettleGameMs));
            Pump(30);
            ClickMenuPoint(ShellTest::PauseMenuPoints::kMainMenu);
            Pump(20);
            ClickMenuPoint(ShellTest::PauseMenuPoints::kYes);
            ASSERT_TRUE(SettleIn("CoverFlow")) << "the pause menu's main menu, confirmed, leaves the game";
        }

        // The program starts again in the same home, straight into its first game.
        Relaunch();
        Zazi::VududaDezor::FervoGameSession* session = GstGamePlayState::GetSession();
        GstGamePlayState* next = Enter();
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return next->IsEngineRunning(); }, kSettleGameMs));
        Picture(std::string("next-start-after-a-game-left-by-") + way.name + ".png");
        EXPECT_LT(Filled(SavedBoardRows(next->GetEngine()->GetMatrix())), 5) << "a new game, on an empty board but for its first piece";
        EXPECT_FALSE(session->GetSaveNode() && session->GetSaveNode()->IsValid()) << "the left game's save is consumed";
    }
}

} // namespace
