/*
 * Draws small boards as text, lets the gravity variants mark and move the minos, and compares the
 * result as text again. Work goes in pairs of calls: Mark decides which minos fall and flags them,
 * then Step moves the flagged ones down and reports whether the movement is over. Normal and
 * cascade gravity decide by group, while the third variant drops whole rows into empty ones.
 * Landing messages pass through the message server that the fixture owns, and the last tests save
 * and restore the state of one variant and of the holder that forwards to it.
 */
#include "support/BoardText.h"
#include "data/savegame/SGEntry.h"
#include "game/core/EngineMessages.h"
#include "game/core/GameTypes.h"
#include "game/core/Gravity.h"
#include "game/core/GravityImpl.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Zazi::RivoriCore::CascadeGravityImpl;
using Zazi::RivoriCore::CellPosition;
using Zazi::RivoriCore::Gravity;
using Zazi::RivoriCore::GroupMatrix;
using Zazi::RivoriCore::IGravityImpl;
using Zazi::RivoriCore::Matrix;
using Zazi::RivoriCore::Mino;
using Zazi::RivoriCore::NoGravityImpl;
using Zazi::RivoriCore::NormalGravityImpl;
using Zazi::SGSystem::SGEntryType;
using Zazi::SGSystem::SGFieldGroup;

namespace {

// The group gravities keep one fall flag per cell, 5 * 8 = 40, so group ids on these boards have
// to stay below 40.
constexpr int32_t kWidth = 5;
constexpr int32_t kHeight = 8;

// A small matrix drawn as text, top row first: '.' empty, a letter a mino of the group named
// by that letter ('a' is group 0), '#' a garbage mino on a group of its own.
std::unique_ptr<GroupMatrix> Board(const std::vector<std::string>& rows) {
    auto matrix = std::make_unique<GroupMatrix>(kWidth, kHeight, 10);
    const int32_t top = static_cast<int32_t>(rows.size()) - 1;
    for (int32_t i = 0; i <= top; ++i) {
        // Strings run from the top down but rows count from the floor up, so the last string is
        // row 0. With two strings, the first one lands in row 1.
        const int32_t row = top - i;
        for (int32_t column = 0; column < static_cast<int32_t>(rows[i].size()); ++column) {
            const char c = rows[i][column];
            if (c == '.') continue;
            if (c == '#')
                matrix->CreateInGroup(Mino::kKindGarbage, column, row, -1);
            else
                matrix->CreateInGroup(Mino::kKindNormal, column, row, 20 + (c - 'a'));
        }
    }
    return matrix;
}

// The board back as text (group letters of normal minos, '#' for garbage), same layout.
std::vector<std::string> Text(const Matrix& matrix, int32_t rows) {
    std::vector<std::string> text;
    for (int32_t row = rows - 1; row >= 0; --row) {
        std::string line;
        for (int32_t column = 0; column < kWidth; ++column) {
            const Mino* mino = matrix.GetMino(column, row);
            line += !mino ? '.' : mino->GetKind() == Mino::kKindGarbage ? '#' : static_cast<char>('a' + mino->mGroupId - 20);
        }
        text.push_back(line);
    }
    return text;
}

// Falling marks as text: 'F' marked, 'x' a mino that stays, '.' empty.
std::vector<std::string> Marks(const Matrix& matrix, int32_t rows) {
    std::vector<std::string> text;
    for (int32_t row = rows - 1; row >= 0; --row) {
        std::string line;
        for (int32_t column = 0; column < kWidth; ++column) {
            const Mino* mino = matrix.GetMino(column, row);
            line += !mino ? '.' : mino->IsFalling() ? 'F' : 'x';
        }
        text.push_back(line);
    }
    return text;
}

using TestSupport::CountMinos;

// Mark and step until a step reports that nothing moved.
int32_t Settle(IGravityImpl& gravity, Matrix& matrix) {
    for (int32_t steps = 1; steps < 100; ++steps) {
        gravity.Mark(matrix);
        if (gravity.Step(matrix)) return steps;
    }
    return -1;
}

class GravityTest : public ::testing::Test {
protected:
    // The recorders attach to this server through GetServer, so it must exist before a test body
    // starts.
    void SetUp() override { ASSERT_TRUE(Zazi::RivoriCore::EngineMessaging::CreateServer()); }
    void TearDown() override { Zazi::RivoriCore::EngineMessaging::DestroyServer(); }
};

} // namespace

TEST_F(GravityTest, LoneMinoOverAGapFallsWithEitherGroupGravity) {
    NormalGravityImpl normal(kWidth, kHeight);
    CascadeGravityImpl cascade(kWidth, kHeight);
    // The casts give both list entries one common pointer type, which the braced list needs. Each
    // variant then gets a fresh board inside the loop, as Step changes it.
    for (IGravityImpl* gravity : {static_cast<IGravityImpl*>(&normal), static_cast<IGravityImpl*>(&cascade)}) {
        auto matrix = Board({"..c..",
                             "ab.##"});
        // The return value is a request to pause and not a sign that something falls: normal
        // gravity returns false here although c is marked. HasFalling answers the other question.
        const bool waits = gravity->Mark(*matrix);
        EXPECT_EQ(gravity == &cascade, waits) << "only the cascade asks for a pause between steps";
        EXPECT_EQ((std::vector<std::string>{"..F..", "xx.xx"}), Marks(*matrix, 2));
        EXPECT_TRUE(gravity->HasFalling(*matrix));
        // False means that something moved and another round is needed. Only the next Mark finds c
        // supported, after which Step returns true and the mino counts as landed.
        EXPECT_FALSE(gravity->Step(*matrix));
        EXPECT_EQ((std::vector<std::string>{".....", "abc##"}), Text(*matrix, 2));

        EXPECT_FALSE(gravity->Mark(*matrix));
        EXPECT_EQ((std::vector<std::string>{".....", "xxxxx"}), Marks(*matrix, 2));
        EXPECT_FALSE(gravity->HasFalling(*matrix));
        EXPECT_TRUE(gravity->Step(*matrix));
        EXPECT_TRUE(matrix->GetMino(2, 0)->IsLanded());
    }
}

TEST_F(GravityTest, GroupsRestingOnGroups) {
    struct Case {
        const char* mName;
        std::vector<std::string> mBoard;
        std::vector<std::string> mNormal;
        std::vector<std::string> mCascade;
    };
    // Rows go from top to bottom, and both gravities must agree in all three cases. In the last
    // one the lowest minos of a have free cells below them, but its top right mino stands on the
    // garbage in column 3. The whole group is therefore held, and so is b, which leans on it.
    const Case cases[] = {
        // b rests on a, which falls: both fall in one marking either way.
        {"on a falling group", {".bb..", "aa...", "....#"}, {".FF..", "FF...", "....x"},
         {".FF..", "FF...", "....x"}},
        // b rests on a, which is held up by the garbage: nothing falls.
        {"on a held group", {".bb..", "aa...", "#...."}, {".xx..", "xx...", "x...."},
         {".xx..", "xx...", "x...."}},
        // b rests on a, which is let through at first but is held by the garbage tower at
        // its top row, met later in the scan: b must not fall into a.
        {"on a group stopped higher up", {"..aa.", "bba#.", ".aa#.", "...#."},
         {"..xx.", "xxxx.", ".xxx.", "...x."}, {"..xx.", "xxxx.", ".xxx.", "...x."}},
    };
    for (const Case& c : cases) {
        auto normalBoard = Board(c.mBoard);
        NormalGravityImpl normal(kWidth, kHeight);
        normal.Mark(*normalBoard);
        EXPECT_EQ(c.mNormal, Marks(*normalBoard, static_cast<int32_t>(c.mBoard.size()))) << c.mName;

        // Marks are stored on the minos, so the second variant needs a board of its own to keep
        // the first one's flags out of the result.
        auto cascadeBoard = Board(c.mBoard);
        CascadeGravityImpl cascade(kWidth, kHeight);
        cascade.Mark(*cascadeBoard);
        EXPECT_EQ(c.mCascade, Marks(*cascadeBoard, static_cast<int32_t>(c.mBoard.size()))) << c.mName;
    }
}

TEST_F(GravityTest, CascadeLetsAGroupRideOnAFallingGroup) {
    // c rests on b, which is free: the first pass stops c, a later pass lets it ride down.
    auto matrix = Board({"cc...",
                         ".c...",
                         ".b...",
                         ".b...",
                         "....#"});
    std::vector<uint32_t> landed;
    TestSupport::RecordingHandler recorder('l');
    recorder.SetAction([&](TestSupport::RecordingHandler&, uint32_t id, void*) { landed.push_back(id); });
    // Registration comes before the first Mark, so a landing announced too early would be caught
    // as well.
    Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(&recorder, Zazi::RivoriCore::kMsgMinoLanded);

    CascadeGravityImpl cascade(kWidth, kHeight);
    // Two groups and five minos fall: three of c and two of b. The garbage stays where it is and
    // is never announced, which makes five landings the right count at the end.
    EXPECT_TRUE(cascade.Mark(*matrix));
    EXPECT_EQ((std::vector<std::string>{"FF...", ".F...", ".F...", ".F...", "....x"}), Marks(*matrix, 5));
    // Marking again before a step: the riding group is still falling, not landed.
    EXPECT_TRUE(cascade.Mark(*matrix));
    EXPECT_TRUE(landed.empty()) << "a group that keeps falling is not announced as landed";

    EXPECT_GT(Settle(cascade, *matrix), 0);
    EXPECT_EQ((std::vector<std::string>{".....", "cc...", ".c...", ".b...", ".b..#"}), Text(*matrix, 5));
    EXPECT_EQ(5u, landed.size()) << "each falling mino lands once";
}

TEST_F(GravityTest, LandingMessagesCarryTheCellAndTheEffectFlags) {
    auto matrix = Board({".a...",
                         "....."});
    Mino* mino = matrix->GetMino(1, 1);
    // Three effect flags on one mino, together with the landing itself, account for the four
    // messages expected below.
    mino->SetFlag(Zazi::RivoriCore::kFlagLandingBreaksBelow, true);
    mino->SetFlag(Zazi::RivoriCore::kFlagLandingStrong, true);
    mino->SetFlag(Zazi::RivoriCore::kFlagLandingBreaksColumn, true);

    std::vector<std::string> messages;
    TestSupport::RecordingHandler recorder('l');
    recorder.SetAction([&](TestSupport::RecordingHandler&, uint32_t id, void* data) {
        // The cell is turned into text while the handler runs, so the test does not depend on the
        // pointer staying valid afterwards. "1042@1,0" reads as id, column, row.
        const auto* cell = static_cast<const CellPosition*>(data);
        messages.push_back(std::to_string(id) + "@" + std::to_string(cell->mColumn) + "," + std::to_string(cell->mRow));
    });
    for (uint32_t id : {1042u, 1043u, 1044u, 1045u})
        Zazi::RivoriCore::EngineMessaging::GetServer()->AddHandler(&recorder, id);

    CascadeGravityImpl cascade(kWidth, kHeight);
    EXPECT_TRUE(cascade.Mark(*matrix));
    EXPECT_TRUE(messages.empty()) << "nothing was falling before";
    cascade.Step(*matrix);
    // The mino started in row 1 and fell one cell, so the messages carry row 0, the cell where it
    // came to rest. Their order is fixed and is part of the check.
    EXPECT_FALSE(cascade.Mark(*matrix));
    EXPECT_EQ((std::vector<std::string>{"1042@1,0", "1043@1,0", "1044@1,0", "1045@1,0"}), messages);
    EXPECT_FALSE(mino->GetFlag(Zazi::RivoriCore::kFlagLandingBreaksBelow)) << "the first effect fires once";
    // Unlike the first effect flag, this one is still set after the landing.
    EXPECT_TRUE(mino->GetFlag(Zazi::RivoriCore::kFlagLandingStrong));
}

TEST_F(GravityTest, WholeRowsDropIntoEmptyRows) {
    struct Case {
        std::vector<std::string> mBoard;
        // The length of this list also sets how many rounds are run for the case.
        std::vector<bool> mStepResults;
        std::vector<std::string> mAfter;
    };
    // True has a different meaning here: no further step is needed, even if this one moved rows. A
    // board with one gap returns true at once, one with two gaps returns false and then true, and
    // one without a gap returns true with nothing moved.
    const Case cases[] = {
        // One empty row below three rows: all three drop in one step, and that is the last.
        {{"a....", "bb...", "c.c..", "....."}, {true}, {".....", "a....", "bb...", "c.c.."}},
        // Two empty rows: the first step is not the last.
        {{"a....", ".....", "....."}, {false, true}, {".....", ".....", "a...."}},
        {{"a....", "#...."}, {true}, {"a....", "#...."}},
    };
    for (const Case& c : cases) {
        auto matrix = Board(c.mBoard);
        NoGravityImpl gravity;
        std::vector<bool> results;
        for (size_t i = 0; i < c.mStepResults.size(); ++i) {
            // This variant never asks for a pause, even when rows are about to drop.
            EXPECT_FALSE(gravity.Mark(*matrix));
            results.push_back(gravity.Step(*matrix));
        }
        EXPECT_EQ(c.mStepResults, results);
        EXPECT_EQ(c.mAfter, Text(*matrix, static_cast<int32_t>(c.mBoard.size())));
        EXPECT_FALSE(gravity.CascadesAfter());
    }

    auto matrix = Board({"a....", ".....", "bb...", "....."});
    NoGravityImpl gravity;
    gravity.Mark(*matrix);
    // Any row with an empty row somewhere below it is marked. Both bb, above one gap, and a, above
    // two, are due to fall.
    EXPECT_EQ((std::vector<std::string>{"F....", ".....", "FF...", "....."}), Marks(*matrix, 4));
}

TEST_F(GravityTest, HeldBackMinoStaysWhileItsMatesMove) {
    // The held-back mino sits below its mate: the mate must wait instead of landing on it.
    for (bool cascadeGravity : {false, true}) {
        auto matrix = Board({".a...",
                             ".aa..",
                             ".....",
                             "....."});
        Mino* held = matrix->GetMino(1, 2);
        // The count goes down by one per round of Mark and Step, so the mino keeps its cell for
        // exactly the two rounds that follow.
        held->mHoldBackCount = 2;
        std::unique_ptr<IGravityImpl> gravity;
        if (cascadeGravity)
            gravity = std::make_unique<CascadeGravityImpl>(kWidth, kHeight);
        else
            gravity = std::make_unique<NormalGravityImpl>(kWidth, kHeight);

        for (int step = 0; step < 2; ++step) {
            gravity->Mark(*matrix);
            gravity->Step(*matrix);
            EXPECT_EQ(held, matrix->GetMino(1, 2)) << "step " << step;
            // If the mate in row 3 moved down while the held mino still fills row 2, one would
            // replace the other and the count would drop to 2.
            EXPECT_EQ(3, CountMinos(*matrix)) << "no mino may be overwritten";
        }
        EXPECT_EQ(0, held->mHoldBackCount);
        // The hold has run out by now, yet the pair in column 1 stays in the air. The free mate
        // used the two rounds to fall from row 2 to row 0, and since all three share a group, its
        // contact with the floor holds the others up.
        EXPECT_GT(Settle(*gravity, *matrix), 0);
        // The free mate went down to the floor; the one above the held mino had to wait.
        EXPECT_EQ((std::vector<std::string>{".a...", ".a...", ".....", "..a.."}), Text(*matrix, 4));
    }
}

TEST_F(GravityTest, NormalGravitySavesItsFlags) {
    auto matrix = Board({"..c..", "ab.##"});
    NormalGravityImpl gravity(kWidth, kHeight);
    gravity.Mark(*matrix);
    SGFieldGroup group(u"Gravity", nullptr);
    group.AddField(u"MaxMinoGroup", SGEntryType::Int);
    group.AddField(u"GroupFallState", SGEntryType::Bytes);
    gravity.Serialize(&group);
    // One byte is saved per possible group, so both the count and the block size are 40.
    EXPECT_EQ(kWidth * kHeight, group.FindField(u"MaxMinoGroup")->GetInt());
    EXPECT_EQ(static_cast<uint32_t>(kWidth * kHeight), group.FindField(u"GroupFallState")->GetSize());

    // The flags are read back from a group marked as valid, and here the test sets that mark
    // itself.
    group.SetValid(true);
    NormalGravityImpl restored(kWidth, kHeight);
    restored.Unserialize(&group);
    for (int32_t g = 0; g < kWidth * kHeight; ++g) EXPECT_EQ(gravity.GetFallFlag(g), restored.GetFallFlag(g)) << g;
    // Group 20 is the 'a' on the floor and has 0; group 22 is the 'c' above the gap and has 1.
    EXPECT_EQ(0, restored.GetFallFlag(20));
    EXPECT_EQ(1, restored.GetFallFlag(22));

    // A short block fills what it holds.
    const uint8_t two[2] = {0, 0};
    // Two bytes overwrite flags 0 and 1. Flag 2 keeps the 1 it was constructed with, so a save
    // with fewer groups does not disturb the rest.
    group.FindField(u"GroupFallState")->SetBytes(two, 2);
    NormalGravityImpl partial(kWidth, kHeight);
    partial.Unserialize(&group);
    EXPECT_EQ(0, partial.GetFallFlag(1));
    EXPECT_EQ(1, partial.GetFallFlag(2));

    // Reset follows the matrix size.
    GroupMatrix larger(6, 10, 10);
    // 6 * 10 cells give 60 flags. The last one is checked to show that the added part is filled
    // with 1 as well.
    partial.Reset(larger);
    EXPECT_EQ(60, partial.GetGroupCount());
    EXPECT_EQ(1, partial.GetFallFlag(59));
}

TEST_F(GravityTest, HolderForwardsAndSaves) {
    struct Case {
        int32_t mType;
        bool mCreated;
        bool mCascades;
    };
    // Types 0 to 2 yield an implementation and anything else tried here yields null. A holder
    // given null must still answer CascadesAfter, with false.
    const Case cases[] = {{0, true, false}, {1, true, true}, {2, true, true}, {3, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        Gravity gravity;
        gravity.SetImpl(Gravity::CreateImpl(c.mType, kWidth, kHeight));
        EXPECT_EQ(c.mCreated, gravity.GetImpl() != nullptr) << c.mType;
        EXPECT_EQ(c.mCascades, gravity.CascadesAfter()) << c.mType;
    }

    Gravity gravity;
    auto matrix = Board({".a...", "....."});
    // Reporting true lets a loop that waits for the movement to end finish even without an
    // implementation.
    EXPECT_TRUE(gravity.Step(*matrix)) << "no implementation: nothing falls";
    gravity.SetImpl(Gravity::CreateImpl(Gravity::kCascade, kWidth, kHeight));
    gravity.SetImpl(Gravity::CreateImpl(Gravity::kCascade, kWidth, kHeight)); // replaces, no leak
    EXPECT_TRUE(gravity.Prepare(*matrix));
    EXPECT_TRUE(gravity.IsMarked());

    SGFieldGroup group(u"Gravity", nullptr);
    group.AddField(u"AreMinoMarked", SGEntryType::Bool);
    Gravity unwritten;
    // The field exists but was never written, so the holder keeps its unmarked state.
    unwritten.Unserialize(&group);
    EXPECT_FALSE(unwritten.IsMarked());
    gravity.Serialize(&group);
    EXPECT_TRUE(group.IsValid());
    Gravity restored;
    restored.Unserialize(&group);
    // The mark belongs to the holder and not to the implementation: it comes back although this
    // holder was given none.
    EXPECT_TRUE(restored.IsMarked());

    // A step uses up the mark, so Prepare has to run again before the next one. Reset drops the
    // mark without moving anything, which the last lines check after a second Prepare.
    EXPECT_FALSE(gravity.Step(*matrix));
    EXPECT_FALSE(gravity.IsMarked());
    gravity.Prepare(*matrix);
    gravity.Reset(*matrix);
    EXPECT_FALSE(gravity.IsMarked());
}
