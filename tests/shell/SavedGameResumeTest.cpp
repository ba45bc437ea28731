// A saved game in the launched application's save tree: the game-play state restores its engine
// from the saved group when the session resumes it, and a started game consumes the save either
// way.
#include "ShellHostFixture.h"

#include "shell/BaseGameFSM.h"
#include "shell/GstGamePlayState.h"
#include "data/savegame/SGEntry.h"
#include "game/core/GroupMatrix.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ShellTest::ShellHostFixture;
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

class SavedGameResumeTest : public ShellHostFixture {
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

// A game left in play when the window closes is written into the save file with the tree, and
// the next launch of the program goes on with it: the same board, the save consumed.
TEST_F(SavedGameResumeTest, AGameLeftInPlayResumesAfterARestart) {
    GstGamePlayState* play = Enter();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return play->IsEngineRunning(); }, kSettleGameMs));
    // Hard drops until a few pieces lie on the board.
    auto drop = [this] {
        for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.keysym.sym = SDLK_UP;
            event.key.keysym.scancode = SDL_SCANCODE_UP;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&event);
            Pump(3);
        }
    };
    auto filled = [](const std::vector<std::string>& rows) {
        int count = 0;
        for (const std::string& row : rows) count += static_cast<int>(std::count(row.begin(), row.end(), '#'));
        return count;
    };
    for (int i = 0; i < 400 && filled(SavedBoardRows(play->GetEngine()->GetMatrix())) < 12; ++i) {
        drop();
        Pump(10);
    }
    Pump(2);
    const std::vector<std::string> board = SavedBoardRows(play->GetEngine()->GetMatrix());
    ASSERT_GE(filled(board), 12) << "pieces lie on the board";

    // The window closes with the game in play; the program starts again in the same home.
    Relaunch();
    Zazi::VududaDezor::FervoGameSession* session = GstGamePlayState::GetSession();
    ASSERT_NE(session->GetSaveNode(), nullptr);
    GstGamePlayState* resumed = Enter();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(SavedBoardRows(resumed->GetEngine()->GetMatrix()), board) << "the game goes on from its board";
    EXPECT_FALSE(session->GetSaveNode()->IsValid()) << "the save is played once";
}

} // namespace
