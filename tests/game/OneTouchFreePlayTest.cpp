// Free one-touch play on the game's engine: the keys and swipes still turn, shift and drop the
// piece, and a placement taken afterwards (a digit, Space or a tap on its ghost) lands on the
// cells of the ghost that showed it.
#include "game/core/EngineMessages.h"
#include "game/core/OneInputControlGhost.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "runtime/MessageServer.h"
#include "support/BuiltEngineFixture.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;

using Cells = std::set<std::pair<int32_t, int32_t>>;

// The recording handler turns engine messages into cell sets: each offered ghost goes into mGhosts
// under its index, and the piece's cells go into mLocked as it locks. The test starts a game,
// sends moves, picks a choice and compares the two sets.
class OneTouchFreePlayTest : public TestSupport::BuiltEngineFixture {
protected:
    void SetUp() override {
        TestSupport::BuiltEngineFixture::SetUp();
        mSession.SetUsingOneInput(true);
        mLog.SetAction([this](TestSupport::RecordingHandler&, uint32_t id, void* data) {
            const auto* ghost = static_cast<const OneInputControlGhost*>(data);
            if (id == kMsgGhostViewsReset) mGhosts.clear();
            // Cells are worked out while the message is being delivered, with the piece current at
            // that moment. A later offer with the same index replaces the entry, so the map holds
            // the newest ghost for each choice.
            if (id == kMsgOneTouchChoiceOffered && ghost) mGhosts[ghost->mIndex] = GhostCells(*ghost);
            if (id == kMsgQuadrelLocking) mLocked = PieceCells();
        });
        for (uint32_t id : {static_cast<uint32_t>(kMsgGhostViewsReset), static_cast<uint32_t>(kMsgOneTouchChoiceOffered),
                            static_cast<uint32_t>(kMsgQuadrelLocking)})
            EngineMessaging::GetServer()->AddHandler(&mLog, id, false, 1000);
    }

    void TearDown() override {
        // The server was given a pointer to mLog, a member of this fixture, so it has to be
        // removed before the fixture goes away.
        if (Zazi::Messaging::Server* server = EngineMessaging::GetServer()) server->RemoveHandlerFromAll(&mLog);
        TestSupport::BuiltEngineFixture::TearDown();
    }

    // Adds each cell offset of the current piece to the ghost's position: a ghost at column 4, row
    // 0 with offset (1, 0) covers (5, 0). The mask keeps the orientation within 0 to 3. Without a
    // current piece the set is empty.
    Cells GhostCells(const OneInputControlGhost& ghost) const {
        Cells cells;
        const Quadrel* piece = mEngine->GetQuadrelManager()->GetCurrent();
        for (int32_t i = 0; piece && i < Quadrel::kCellCount; ++i) {
            const CellPosition offset = piece->GetCellOffset(ghost.mOrientation & 3, i);
            cells.insert({ghost.mColumn + offset.mColumn, ghost.mRow + offset.mRow});
        }
        return cells;
    }
    Cells PieceCells() const {
        Cells cells;
        const Quadrel* piece = mEngine->GetQuadrelManager()->GetCurrent();
        for (int32_t i = 0; piece && i < Quadrel::kCellCount; ++i) cells.insert({piece->GetCellColumn(i), piece->GetCellRow(i)});
        return cells;
    }

    // Clock and step advance together by 16 ms, so Frames(6) plays 96 ms.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            mNow += 16;
            mEngine->Update(mNow, 16);
        }
    }
    // What the game-play state does with a key's action: it is handled when it is allowed.
    void Send(uint32_t id, int32_t value) {
        if (mEngine->IsActionAllowed(id)) mEngine->HandleAction(id, &value);
    }
    // A fresh game of seed 7, run until its first piece falls with its ghosts offered.
    bool StartUntilGhosts() {
        Build();
        // Ghosts left from the previous round would already satisfy the size check below, before
        // this game had offered its own.
        mGhosts.clear();
        mNow = 0;
        uint32_t seed = 7;
        mEngine->HandleAction(kMsgActionStartGame, &seed);
        mEngine->HandleAction(kMsgActionResumePlay, nullptr);
        mEngine->HandleAction(kMsgActionStartTimer, nullptr);
        // Gives up after 3000 frames, 48 seconds of game time. The check comes before the step, so
        // the game stops on the very frame that meets it.
        for (int i = 0; i < 3000; ++i) {
            if (mEngine->GetState() == stateFalling && mEngine->GetQuadrelManager()->GetCurrent() && mGhosts.size() >= 3)
                return true;
            Frames(1);
        }
        return false;
    }

    TestSupport::RecordingHandler mLog{'f'};
    int64_t mNow = 0;
    std::map<int32_t, Cells> mGhosts;
    Cells mLocked;
};

TEST_F(OneTouchFreePlayTest, APlacementTakenAfterTurnsShiftsAndDropsLandsOnItsGhost) {
    struct Move {
        // The id decides how the value is read: a direction for a shift, the way round for a turn,
        // and 0 to begin or 1 to end a soft drop.
        uint32_t id;
        int32_t value;
    };
    struct Case {
        const char* name;
        std::vector<Move> moves;
        int framesAfter;  // the piece falls meanwhile, faster while soft dropping
    };
    const Case cases[] = {
        {"a turn", {{kMsgActionRotate, 0}}, 0},
        {"a turn back", {{kMsgActionRotate, 1}}, 0},
        {"a shift left", {{kMsgActionShift, kDirectionLeft}}, 0},
        {"a shift right", {{kMsgActionShift, kDirectionRight}}, 0},
        {"a turn and two shifts left", {{kMsgActionRotate, 0}, {kMsgActionShift, kDirectionLeft}, {kMsgActionShift, kDirectionLeft}}, 0},
        {"a shift left and a frame", {{kMsgActionShift, kDirectionLeft}}, 1},
        {"a soft drop", {{kMsgActionSoftDrop, 0}}, 6},
        {"a turn while soft dropping", {{kMsgActionSoftDrop, 0}, {kMsgActionRotate, 0}, {kMsgActionShift, kDirectionRight}}, 4},
    };
    for (const Case& c : cases) {
        // A placement uses up the piece, so every pairing of moves and choice plays its own game,
        // 24 in all.
        for (int32_t choice = 0; choice < 3; ++choice) {
            SCOPED_TRACE(std::string(c.name) + ", then choice " + std::to_string(choice));
            ASSERT_TRUE(StartUntilGhosts());
            for (const Move& move : c.moves) Send(move.id, move.value);
            // With 0 frames the pick follows the moves with no engine update in between.
            Frames(c.framesAfter);
            Send(kMsgActionSoftDrop, 1);
            // Had the piece locked during those frames, the choice would no longer be about the
            // piece that was moved.
            ASSERT_EQ(mEngine->GetState(), stateFalling);
            ASSERT_EQ(mGhosts.count(choice), 1u);
            // Copied before the pick, because a later ghost reset empties the map while the frames
            // below run.
            const Cells ghost = mGhosts[choice];
            // Cells from the previous round would end the wait below at once.
            mLocked.clear();
            ASSERT_TRUE(mEngine->IsActionAllowed(kMsgActionOneTouchChoose));
            Send(kMsgActionOneTouchChoose, choice);
            // Waits at most 600 frames, 9.6 seconds. If nothing locks, mLocked stays empty and
            // fails to match the ghost's cells.
            for (int i = 0; i < 600 && mLocked.empty(); ++i) Frames(1);
            EXPECT_EQ(mLocked, ghost) << "the piece locked off the ghost it was placed by";
        }
    }
}

} // namespace
