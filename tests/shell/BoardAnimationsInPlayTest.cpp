// A short game played through the game-play state with the board's animation views: full rows
// are opened by the line-clear view, which hands the engine back, and the end of the game runs
// through the time-up and last-hurrah views to the game over.
#include "shell/GameAppFSM.h"
#include "shell/GstGamePlayState.h"
#include "game/core/CustomRules.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "support/GameDataScope.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Zazi::RivoriApp::GameAppFSM;
using Zazi::RivoriApp::GstGamePlayState;
namespace Core = Zazi::RivoriCore;

// Owns the messaging server, the time system and the state machine for one game, and steps them by
// hand. The test learns what the engine did by counting the message ids that mLog appends to
// mCalls.
class BoardAnimationsInPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        // The session is reached through a static getter rather than owned by the fixture, so
        // mode, input, seed and rules are set here before the machine is reset, and TearDown takes
        // the rules out again.
        Zazi::VududaDezor::FervoGameSession* session = GstGamePlayState::GetSession();
        session->SetGameMode(0);
        session->SetUsingOneInput(false);
        session->SetSeed(5);
        // The session owns its rules.
        auto* rules = new Core::CustomRules();
        rules->mGameTimeMs = kGameMs;
        session->SetCustomRules(rules);
        mMachine.Reset();
    }
    void TearDown() override {
        // The log is a member of this fixture, so it leaves the engine's server before the machine
        // stops. The server is null if no engine is up, hence the check.
        if (auto* engine = Core::EngineMessaging::GetServer()) engine->RemoveHandlerFromAll(&mLog);
        mMachine.Stop();
        mMachine.Clear();
        GstGamePlayState::GetSession()->SetCustomRules(nullptr);
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }
    // One step of 33 ms on a simulated clock. The time system moves first, so states updated in
    // the same frame read the new time.
    void Frame() {
        mNow += 33;
        if (auto* time = Zazi::GameFoundation::GameTimeSystem::GetInstance()) time->Update(mNow, 33);
        mMachine.Update(mNow, 33);
    }
    int32_t Count(uint32_t id) const {
        return static_cast<int32_t>(std::count_if(mCalls.begin(), mCalls.end(), [&](const auto& c) { return c.mId == id; }));
    }

    // At 33 ms a frame, 6000 ms is used up in about 182 frames.
    static constexpr int32_t kGameMs = 6000;
    TestSupport::GameDataScope mData;
    GameAppFSM mMachine;
    TestSupport::RecordingHandler::Log mCalls;
    TestSupport::RecordingHandler mLog{'e', &mCalls};
    int32_t mNow = 0;
};

TEST_F(BoardAnimationsInPlayTest, FullRowsOpenAndTheGameRunsThroughItsEndToTheGameOver) {
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(GameAppFSM::kMsgLoadedIntoGame, nullptr);
    auto* play = static_cast<GstGamePlayState*>(mMachine.GetState(GameAppFSM::kStateGamePlay));
    ASSERT_NE(play, nullptr);
    // The engine comes up over several frames; the bound of 300, about 9.9 s of simulated time,
    // turns a stalled start into a failure instead of a hang.
    for (int i = 0; i < 300 && !play->IsEngineRunning(); ++i) Frame();
    ASSERT_TRUE(play->IsEngineRunning());
    Zazi::Messaging::Server* engineServer = Core::EngineMessaging::GetServer();
    // Attached only now, so nothing sent during the start is counted. The ids come from different
    // enums, and the casts give the list one element type.
    for (uint32_t id : {static_cast<uint32_t>(Core::kMsgActionRemoveCell),
                        static_cast<uint32_t>(Zazi::VududaDezor::kMsgEffectEngineGravitate),
                        static_cast<uint32_t>(Core::kMsgGameEngineLineClear),
                        static_cast<uint32_t>(Core::kMsgEndSequenceBegins),
                        static_cast<uint32_t>(Core::kMsgEndSequenceNoTimeLeft), static_cast<uint32_t>(Core::kMsgGameOver)})
        engineServer->AddHandler(&mLog, id, false, -100);

    // Two full rows at the bottom: the next lock finds them.
    Core::GroupMatrix* matrix = play->GetEngine()->GetMatrix();
    for (int32_t row = 0; row < 2; ++row) {
        for (int32_t column = 0; column < 10; ++column) {
            // Colours run 0 to 6 and start over, so column 7 gets colour 0 again.
            if (Core::Mino* mino = matrix->CreateAt(Core::Mino::kKindNormal, column, row)) mino->mColour = column % 7;
        }
    }
    // Sent by address as the message's payload, and used again by the later drops.
    int32_t drop = 0;
    engineServer->MessageSend(Core::kMsgActionHardDrop, &drop);
    for (int i = 0; i < 200 && Count(Zazi::VududaDezor::kMsgEffectEngineGravitate) == 0; ++i) Frame();
    ASSERT_GE(Count(Core::kMsgGameEngineLineClear), 1);
    // Two rows of ten columns make the 20 cells.
    EXPECT_GE(Count(Core::kMsgActionRemoveCell), 20) << "the view takes every cell of the two rows";
    EXPECT_EQ(Count(Zazi::VududaDezor::kMsgEffectEngineGravitate), 1) << "and hands the engine back";
    // Taken once the engine is handed back, so a higher count 60 frames later means new pieces
    // came after the clear.
    const int32_t piecesAfterClear = play->GetEngine()->mPiecesGenerated;
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_GT(play->GetEngine()->mPiecesGenerated, piecesAfterClear) << "the game goes on after the clear";

    // Pieces stack up until the time is up; the end then runs through the views.
    for (int i = 0; i < 2000 && Count(Core::kMsgGameOver) == 0; ++i) {
        // A drop every 20 frames, or 660 ms. The loop's 2000 frames give 66 s, far beyond the 6 s
        // game, leaving room for the end views.
        if (i % 20 == 0) engineServer->MessageSend(Core::kMsgActionHardDrop, &drop);
        Frame();
    }
    EXPECT_EQ(Count(Core::kMsgEndSequenceBegins), 1);
    EXPECT_EQ(Count(Core::kMsgEndSequenceNoTimeLeft), 1) << "the engine held by the time-up view went on";
    EXPECT_EQ(Count(Core::kMsgGameOver), 1) << "the game reached its end";
}

} // namespace
