#include "data/savegame/SGEntry.h"
#include "game/core/AISearchMoveSelector.h"
#include "game/core/AISimpleMoveSelector.h"
#include "game/core/RivoriCore.h"
#include "game/core/EngineMessages.h"
#include "game/core/GroupMatrix.h"
#include "game/core/MoveRecord.h"
#include "game/core/OneInputControlFallingState.h"
#include "game/core/OneInputControlGhost.h"
#include "game/core/OneInputTimeLimits.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelBag.h"
#include "game/core/QuadrelManager.h"
#include "game/core/QuadrelQueue.h"
#include "game/core/Rules.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/MessageServer.h"
#include "support/DesignerCoefficients.h"
#include "support/RecordingHandler.h"
#include "support/SecondPerRowEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;
using Zazi::RivoriAI::AISearchMoveSelector;
using Zazi::SGSystem::SGEntryType;
using Zazi::SGSystem::SGFieldGroup;
using TestSupport::RecordingHandler;

using Cell = std::pair<int32_t, int32_t>;

const char* const kDesignerCoefficients = R"({
    "OneTouchTimeLimitEnabled": true, "OneTouchChoiceQuantity": 3, "OneInputTimeDecreasingFactor": 0.9,
    "OneInputRecycleMinimumTimePercentage": 25, "OneInputRecycleAntiAbuseMaxAmount": 2,
    "MarathonAIPowerUpPlaySpeed": 50 })";

constexpr int32_t kLevelOneLimit = 20500;
constexpr int32_t kTravelStepMs = 100;
constexpr int32_t kLockDelayMs = 500;

using TestSupport::SetDesignerCoefficients;

using TestSupport::SecondPerRowEngine;

// Opens the state's bookkeeping to the tests that need a given time left.
class TestState : public OneInputControlFallingState {
public:
    using OneInputControlFallingState::OneInputControlFallingState;
    void SetTimeLeft(int32_t ms) { mTimeLeft = ms; }
};

struct Sent {
    uint32_t mId;
    int32_t mValue;          // int payloads
    float mShare;            // 1112
    OneInputControlGhost mGhost;  // 1102, 1103, 1104
};

// An engine with a bag, a queue, the real move selectors and the one-touch state in charge; a
// piece has just spawned and its choices were offered.
class OneTouchTest : public ::testing::Test {
protected:
    // The computer player chooses and travels the moves, the piece held while it chooses.
    void ComputerPlays() {
        mSearch = new AISearchMoveSelector(&mEngine);
        mEngine.SetSearchMoveSelector(mSearch);
        mEngine.mIsAIPlaying = true;
        mState->SetFallWhileChoosing(false);
    }
    void SetUp() override {
        SetDesignerCoefficients(kDesignerCoefficients);
        ASSERT_TRUE(EngineMessaging::CreateServer());
        mRecorder.SetAction([this](RecordingHandler&, uint32_t id, void* data) { Record(id, data); });
        EngineMessaging::GetServer()->AddHandler(&mRecorder, Zazi::Messaging::Server::kAllMessagesId);

        auto* matrix = new GroupMatrix(10, 40, 100);
        auto* manager = new QuadrelManager(matrix, 0);
        manager->SetSpawnRow(21);
        matrix->SetQuadrelManager(manager);
        mEngine.AdoptMatrix(matrix);
        mEngine.AdoptQuadrelManager(manager);
        auto* bag = new QuadrelBag(mEngine.GetRand());
        mEngine.AdoptGenerator(bag);
        mEngine.AdoptQueue(new QuadrelQueue(bag, 5));
        auto* rules = new Rules();
        rules->mOneTouchLineTimeMs = kTravelStepMs;
        rules->mLockTimeMs = kLockDelayMs;
        mEngine.AdoptRules(rules);
        mSelector = new AISimpleMoveSelector(&mEngine);
        mEngine.SetMoveSelector(mSelector);
        mState = new TestState(&mEngine, true);
        mEngine.AdoptFallingState(mState);
        mEngine.Reset();
        mEngine.SetPlayMode(kPlayModePlaying);
        Spawn(kQuadrelT);
    }
    void TearDown() override {
        mEngine.AdoptFallingState(nullptr);
        mEngine.SetMoveSelector(nullptr);
        mEngine.SetSearchMoveSelector(nullptr);
        delete mSelector;
        delete mSearch;
        EngineMessaging::DestroyServer();
        JsonSettingsStore::DestroyInstance();
        OneInputTimeLimits::DestroyInstance();
    }

    void Record(uint32_t id, void* data) {
        Sent sent{id, 0, 0.0f, {}};
        switch (id) {
        case kMsgOneTouchChoiceOffered:
        case kMsgOneTouchChoiceAnnounced:
        case kMsgOneTouchChoiceEvent: sent.mGhost = *static_cast<const OneInputControlGhost*>(data); break;
        case kMsgOneTouchTimeLeftFraction: sent.mShare = *static_cast<const float*>(data); break;
        case kMsgOneTouchGhostPercentage:
        case kMsgOneTouchControlRequest:
        case kMsgQuadrelMoved:
        case kMsgQuadrelRotated:
        case kMsgHardDrop: sent.mValue = GetPayloadInt(data); break;
        default: break;
        }
        mSent.push_back(sent);
    }
    std::vector<Sent> SentWith(uint32_t id) const {
        std::vector<Sent> found;
        for (const Sent& sent : mSent)
            if (sent.mId == id) found.push_back(sent);
        return found;
    }

    void Spawn(int32_t kind) {
        mSent.clear();
        ASSERT_EQ(mEngine.SpawnQuadrel(QuadrelDescription::Plain(kind)), stateFalling);
        mEngine.SetState(stateFalling, false);
    }
    int32_t Kind() const { return mEngine.GetQuadrelManager()->GetCurrentKind(); }
    std::set<Cell> CellsOf(int32_t kind, int32_t column, int32_t row, int32_t orientation) const {
        const Quadrel* piece = mEngine.GetQuadrelManager()->GetQuadrel(kind);
        std::set<Cell> cells;
        for (int32_t i = 0; i < 4; ++i) {
            const CellPosition offset = piece->GetCellOffset(orientation, i);
            cells.insert({column + offset.mColumn, row + offset.mRow});
        }
        return cells;
    }
    std::set<Cell> CellsOf(const OneInputControlGhost& ghost) const {
        return CellsOf(Kind(), ghost.mColumn, ghost.mRow, ghost.mOrientation);
    }
    std::set<Cell> FilledCells() const {
        std::set<Cell> cells;
        for (int32_t column = 0; column < 10; ++column)
            for (int32_t row = 0; row < 40; ++row)
                if (!mEngine.GetMatrix()->IsCellFree(column, row)) cells.insert({column, row});
        return cells;
    }
    // The last candidate reached by a turn and then straight down: the turned placement below the
    // spawn.
    const MoveRecord* TurnedStraightDown() const {
        const MoveRecord* turned = nullptr;
        for (const MoveRecord& candidate : mSelector->GetCandidateList().GetCandidates()) {
            bool straightDown = candidate.GetStep(0) == kMoveStepTurnNext;
            for (int32_t i = 1; i < candidate.GetPathLength(); ++i) straightDown = straightDown && candidate.GetStep(i) == kMoveStepDown;
            if (straightDown) turned = &candidate;
        }
        return turned;
    }
    // A turn and a shift left sent to the engine, as the keys send them.
    void TurnAndShiftLeftByTheKeys() {
        int32_t turn = 0;
        int32_t left = kDirectionLeft;
        mEngine.HandleAction(kMsgActionRotate, &turn);
        mEngine.HandleAction(kMsgActionShift, &left);
    }
    bool Choose(int32_t index) {
        int32_t payload = index;
        return mState->HandleAction(1008, &payload) == 1;
    }
    // Runs engine frames until the piece has left stateFalling; the number of frames.
    int32_t RunUntilLocked(int32_t dtMs, int32_t maxFrames = 400) {
        int32_t frames = 0;
        while (mEngine.GetState() == stateFalling && frames < maxFrames) {
            mEngine.Update(0, dtMs);
            ++frames;
        }
        return frames;
    }
    void FillRowsUpTo(int32_t top, int32_t holeColumn = -1) {
        for (int32_t row = 0; row <= top; ++row)
            for (int32_t column = 0; column < 10; ++column)
                if (column != holeColumn) mEngine.GetMatrix()->CreateAt(0, column, row);
    }

    std::vector<Sent> mSent;
    RecordingHandler mRecorder{'o'};
    SecondPerRowEngine mEngine;
    AISimpleMoveSelector* mSelector = nullptr;
    AISearchMoveSelector* mSearch = nullptr;
    TestState* mState = nullptr;
};

// ---- Offering ----------------------------------------------------------------------------------

class OfferedChoicesTest : public OneTouchTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(OfferedChoicesTest, ChoicesAreDistinctNonOverlappingPlacements) {
    FillRowsUpTo(2, 4);  // a rough floor, so that placements compete
    mEngine.GetMatrix()->CreateAt(0, 7, 3);
    Spawn(GetParam());
    ASSERT_FALSE(mSent.empty());
    EXPECT_EQ(mSent.front().mId, kMsgGhostViewsReset);
    const std::vector<Sent> ghosts = SentWith(kMsgOneTouchChoiceOffered);
    // The selector may leave the last slot empty rather than offer a poor placement.
    ASSERT_GE(ghosts.size(), 2u);
    ASSERT_LE(ghosts.size(), 3u);
    std::set<Cell> taken;
    for (size_t i = 0; i < ghosts.size(); ++i) {
        const OneInputControlGhost& ghost = ghosts[i].mGhost;
        EXPECT_EQ(ghost.mChoiceIndex, static_cast<int8_t>(i));
        EXPECT_EQ(ghost.mIndex, static_cast<int32_t>(i));
        for (const Cell& cell : CellsOf(ghost)) {
            EXPECT_TRUE(taken.insert(cell).second) << "choice " << i << " overlaps at " << cell.first << ","
                                                   << cell.second;
            EXPECT_TRUE(mEngine.GetMatrix()->IsCellFree(cell.first, cell.second));
        }
    }
    EXPECT_FALSE(mState->HasNoChoices());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OfferedChoicesTest,
                         ::testing::Values(kQuadrelT, kQuadrelI, kQuadrelO, kQuadrelS, kQuadrelZ, kQuadrelL,
                                           kQuadrelJ));

TEST_F(OneTouchTest, OverrideOfOneOffersASingleGhost) {
    OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(1);
    Spawn(kQuadrelL);
    EXPECT_EQ(SentWith(kMsgOneTouchChoiceOffered).size(), 1u);
    OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(-1);
    Spawn(kQuadrelL);
    EXPECT_EQ(SentWith(kMsgOneTouchChoiceOffered).size(), 3u);
}

TEST_F(OneTouchTest, EmptyFirstSlotEndsTheGameUnlessALaterSlotIsOnOffer) {
    // Level 0 makes the next offer keep the slots as they are.
    mSelector->ResetLevel();
    mSelector->GetChoice(0)->mShown = 0;
    mState->OfferChoices();
    EXPECT_FALSE(mState->HasNoChoices());  // slots 1 and 2 still on offer

    for (int32_t i = 0; i < 3; ++i) mSelector->GetChoice(i)->mShown = 0;
    mState->OfferChoices();
    EXPECT_TRUE(mState->HasNoChoices());
    EXPECT_EQ(mState->Step(0, 16), stateGameOver);
    // The engine turns it into a top out.
    EXPECT_EQ(mEngine.OnStateFalling(0, 16), stateGameOver);
}

TEST_F(OneTouchTest, TouchedColumnOffersTheSingleChoiceOfThatColumn) {
    int32_t payload[2] = {4, 99};
    EXPECT_EQ(mEngine.HandleAction(1012, payload), 0);  // the engine passes it on
    EXPECT_EQ(mEngine.mLockKind, 2);
    const std::vector<Sent> single = SentWith(kMsgOneTouchChoiceEvent);
    ASSERT_EQ(single.size(), 1u);
    const OneInputControlGhost& ghost = single[0].mGhost;
    EXPECT_EQ(ghost.mChoiceIndex, 0);
    const std::set<Cell> cells = CellsOf(ghost);
    EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [](const Cell& cell) { return cell.first == 4; }));
    EXPECT_TRUE(mSelector->GetChoice(0)->mShown);

    mSent.clear();
    EXPECT_EQ(mState->HandleAction(1013, nullptr), 1);
    EXPECT_EQ(mSelector->GetLevel(), 0);
    EXPECT_TRUE(mSent.empty());

    // A column outside the matrix stands for no placement.
    for (int32_t column : {-1, 10, 1000}) {
        payload[0] = column;
        EXPECT_EQ(mState->HandleAction(1012, payload), 1);
        EXPECT_TRUE(mSent.empty()) << column;
    }
}

TEST_F(OneTouchTest, TouchDuringTravelLeavesTheTravelledPlacementAlone) {
    Spawn(kQuadrelT);
    const MoveRecord choice = *mSelector->GetChoice(0);
    ASSERT_TRUE(Choose(0));
    int32_t payload[2] = {choice.mColumn > 4 ? 0 : 9, 0};
    mSent.clear();
    EXPECT_EQ(mState->HandleAction(1012, payload), 0);
    EXPECT_TRUE(mSent.empty());
    EXPECT_TRUE(mState->CurrentChoice().IsSamePlacement(choice));
    EXPECT_EQ(mState->CurrentChoice().GetPathLength(), choice.GetPathLength());
}

// ---- Choosing and travelling ---------------------------------------------------------------------

class ChoiceTravelTest : public OneTouchTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ChoiceTravelTest, TapFollowsTheRecordedPathAndLocksThere) {
    const int32_t index = GetParam();
    const MoveRecord choice = *mSelector->GetChoice(index);
    ASSERT_TRUE(choice.mShown);
    const std::set<Cell> target = CellsOf(Kind(), choice.mColumn, choice.mRow, choice.mOrientation);
    const std::set<Cell> before = FilledCells();

    mSent.clear();
    int32_t payload = index;
    ASSERT_TRUE(mEngine.IsActionAllowed(1008));
    mEngine.HandleAction(1008, &payload);
    ASSERT_TRUE(mState->IsSelected());
    EXPECT_EQ(mState->GetSelectedChoice(), index);
    EXPECT_TRUE(mState->ClaimsStep());
    ASSERT_EQ(SentWith(kMsgOneTouchChoiceSelected).size(), 1u);
    EXPECT_EQ(SentWith(kMsgOneTouchGhostPercentage).at(0).mValue, 100);
    // A selection is final: neither another choice nor a recycle gets through.
    EXPECT_FALSE(mState->IsActionAllowed(1008));
    EXPECT_FALSE(mState->IsActionAllowed(1010));

    mSent.clear();
    RunUntilLocked(16);
    ASSERT_NE(mEngine.GetState(), stateFalling);

    // Every step of the path was made as the engine's own move, in order.
    std::vector<int32_t> made;
    for (const Sent& sent : mSent) {
        if (sent.mId == kMsgQuadrelRotated) made.push_back(sent.mValue == 0 ? kMoveStepTurnNext : kMoveStepTurnPrevious);
        if (sent.mId == kMsgQuadrelMoved)
            made.push_back(sent.mValue == kDirectionLeft ? kMoveStepLeft
                                                        : (sent.mValue == kDirectionRight ? kMoveStepRight : kMoveStepDown));
        EXPECT_NE(sent.mId, kMsgMoveBlocked);
        EXPECT_NE(sent.mId, kMsgRotationBlocked);
    }
    EXPECT_EQ(made, std::vector<int32_t>(choice.mPath, choice.mPath + choice.GetPathLength()));

    std::set<Cell> expected = before;
    expected.insert(target.begin(), target.end());
    EXPECT_EQ(FilledCells(), expected);
}

INSTANTIATE_TEST_SUITE_P(Slots, ChoiceTravelTest, ::testing::Values(0, 1, 2));

TEST_F(OneTouchTest, TravelMakesOneStepPerStepTimeAndKeepsTheRemainder) {
    ASSERT_GE(mSelector->GetChoice(0)->GetPathLength(), 4);
    ASSERT_TRUE(Choose(0));
    EXPECT_EQ(mState->Step(0, 16), stateFalling);  // the first tick only starts the clock
    EXPECT_EQ(mState->GetStepIndex(), 0);
    EXPECT_EQ(mState->Step(0, 250), stateFalling);
    EXPECT_EQ(mState->GetStepIndex(), 2);
    EXPECT_EQ(mState->Step(0, 49), stateFalling);  // 50 kept + 49 is still short of a step
    EXPECT_EQ(mState->GetStepIndex(), 2);
    EXPECT_EQ(mState->Step(0, 1), stateFalling);
    EXPECT_EQ(mState->GetStepIndex(), 3);
    // Many steps' worth in one frame stops at the choice and locks there.
    const int32_t length = mSelector->GetChoice(0)->GetPathLength();
    EXPECT_EQ(mState->Step(0, 100000), stateEliminate);
    EXPECT_EQ(mState->GetStepIndex(), length);
}

TEST_F(OneTouchTest, EmptyPathLocksOnTheFirstStepAfterSelection) {
    const std::set<Cell> before = FilledCells();
    std::set<Cell> here;
    const Quadrel* piece = mEngine.GetQuadrelManager()->GetCurrent();
    for (int32_t i = 0; i < 4; ++i) here.insert({piece->GetCellColumn(i), piece->GetCellRow(i)});
    mSelector->GetChoice(1)->mPathLength = 0;
    ASSERT_TRUE(Choose(1));
    EXPECT_EQ(mState->Step(0, 0), stateEliminate);
    std::set<Cell> expected = before;
    expected.insert(here.begin(), here.end());
    EXPECT_EQ(FilledCells(), expected);
}

TEST_F(OneTouchTest, LockRequestFinishesTheTravelAtOnce) {
    const MoveRecord choice = *mSelector->GetChoice(2);
    EXPECT_EQ(mState->HandleAction(1009, nullptr), 0);  // nothing chosen: nothing happens
    EXPECT_EQ(mEngine.GetState(), stateFalling);
    ASSERT_TRUE(Choose(2));
    EXPECT_EQ(mState->HandleAction(1009, nullptr), 0);
    EXPECT_EQ(mEngine.GetState(), stateEliminate);
    for (const Cell& cell : CellsOf(kQuadrelT, choice.mColumn, choice.mRow, choice.mOrientation))
        EXPECT_FALSE(mEngine.GetMatrix()->IsCellFree(cell.first, cell.second));
}

// The travelled placement is a choice slot only while its index is below the choice count. A
// tick's steps read the count once; a count changed between two ticks, by any of the ways the game
// changes it, decides the very next tick: slot 2 of a count of 2 is the search's move, and with no
// search that is the empty placement, so the piece locks where the first step left it.
class ChoiceCountChangeTest : public OneTouchTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ChoiceCountChangeTest, ACountChangedBetweenTwoTicksDecidesTheNextTick) {
    const MoveRecord choice = *mSelector->GetChoice(2);
    ASSERT_GE(choice.GetPathLength(), 3);
    ASSERT_TRUE(Choose(2));
    EXPECT_EQ(mState->Step(0, 16), stateFalling);
    EXPECT_EQ(mState->Step(0, kTravelStepMs), stateFalling);
    ASSERT_EQ(mState->GetStepIndex(), 1);
    EXPECT_TRUE(mState->CurrentChoice().IsSamePlacement(choice));
    std::set<Cell> expected = FilledCells();
    const Quadrel* piece = mEngine.GetQuadrelManager()->GetCurrent();
    for (int32_t i = 0; i < 4; ++i) expected.insert({piece->GetCellColumn(i), piece->GetCellRow(i)});

    switch (GetParam()) {
    case 0: OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(2); break;
    case 1: ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"GameDesignerCoefficients.OneTouchChoiceQuantity", 2)); break;
    default: SetDesignerCoefficients(R"({"OneTouchTimeLimitEnabled": true, "OneTouchChoiceQuantity": 2})"); break;
    }
    EXPECT_EQ(mState->CurrentChoice().GetPathLength(), 0);
    EXPECT_EQ(mState->Step(0, kTravelStepMs), stateEliminate);
    EXPECT_EQ(mState->GetStepIndex(), 1);
    EXPECT_EQ(FilledCells(), expected);
    OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(-1);
}

// Override, a value written into the store, a container put in the store's place.
INSTANTIATE_TEST_SUITE_P(Ways, ChoiceCountChangeTest, ::testing::Values(0, 1, 2));

// The other way round: the computer's move is the index just past the count, and a count raised
// between two ticks makes that index a choice slot again, which the next tick travels.
TEST_F(OneTouchTest, ACountRaisedBetweenTwoTicksTurnsTheComputersIndexIntoASlot) {
    ComputerPlays();
    mState->SetTimeLeft(-1);
    mState->Step(0, 16);
    if (mSearch->IsBestMoveHold()) GTEST_SKIP() << "the search preferred to hold";
    ASSERT_EQ(mState->GetSelectedChoice(), 3);
    ASSERT_EQ(mEngine.GetState(), stateFalling);
    EXPECT_TRUE(mState->CurrentChoice().IsSamePlacement(mSearch->GetBestMove()));
    ASSERT_NE(mSelector->GetChoice(3), nullptr);
    mSelector->GetChoice(3)->mPathLength = 0;
    OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(4);
    EXPECT_EQ(&mState->CurrentChoice(), mSelector->GetChoice(3));
    std::set<Cell> expected = FilledCells();
    const Quadrel* piece = mEngine.GetQuadrelManager()->GetCurrent();
    for (int32_t i = 0; i < 4; ++i) expected.insert({piece->GetCellColumn(i), piece->GetCellRow(i)});
    EXPECT_EQ(mState->Step(0, 16), stateEliminate);
    EXPECT_EQ(FilledCells(), expected);
    OneInputTimeLimits::GetInstance()->SetChoiceQuantityOverride(-1);
}

TEST_F(OneTouchTest, ChoiceThatIsNotOnOfferIsRefused) {
    mSelector->GetChoice(1)->mShown = 0;
    mSent.clear();
    for (int32_t index : {-1, 1, 3, 50, 127, -128}) {
        EXPECT_FALSE(Choose(index)) << index;
        EXPECT_FALSE(mState->IsSelected()) << index;
    }
    EXPECT_EQ(mState->HandleAction(1008, nullptr), 0);
    EXPECT_TRUE(mSent.empty());
}

// The keys turn and shift the piece through the engine, which the state is not told of. A path
// found from where the piece was would be travelled from where it is: here the turned placement
// straight below the spawn, reached by [turn, down...], is after a turn and a shift left reached
// by [right, down...], a path of the same length.
TEST_F(OneTouchTest, AChoiceTakenAfterTheKeysMovedThePieceTravelsFromWhereItIs) {
    mState->HandleAction(1014, nullptr);
    const MoveRecord* turned = TurnedStraightDown();
    ASSERT_NE(turned, nullptr);
    MoveRecord& slot = *mSelector->GetChoice(0);
    slot.CopyFrom(*turned);
    slot.mShown = 1;
    const std::set<Cell> target = CellsOf(Kind(), slot.mColumn, slot.mRow, slot.mOrientation);

    TurnAndShiftLeftByTheKeys();
    // The next step finds the ways again before anything is picked, as the ghosts follow.
    mState->SetFallWhileChoosing(false);
    mEngine.Update(0, 16);
    EXPECT_EQ(slot.GetStep(0), kMoveStepRight) << "the path starts where the keys left the piece";
    EXPECT_EQ(slot.GetPathLength(), turned->GetPathLength());
    int32_t turn = 0;
    mEngine.HandleAction(kMsgActionRotate, &turn);
    mEngine.HandleAction(kMsgActionRotate, &turn);
    mEngine.HandleAction(kMsgActionRotate, &turn);
    int32_t choice = 0;
    ASSERT_TRUE(mEngine.IsActionAllowed(1008));
    mEngine.HandleAction(1008, &choice);
    ASSERT_TRUE(mState->IsSelected());
    EXPECT_EQ(slot.GetStep(0), kMoveStepTurnNext) << "and where the keys left it since, when it is picked";
    RunUntilLocked(16);
    EXPECT_EQ(FilledCells(), target);
}

// A fall's refresh keeps a path of the same length as it was, found from where the piece stood
// before: a pick still travels from where the piece is.
TEST_F(OneTouchTest, AChoiceTakenAfterAFallsRefreshTravelsFromWhereThePieceIs) {
    mState->HandleAction(1014, nullptr);
    MoveRecord& slot = *mSelector->GetChoice(0);
    const MoveRecord* turned = TurnedStraightDown();
    ASSERT_NE(turned, nullptr);
    slot.CopyFrom(*turned);
    ASSERT_EQ(slot.GetStep(0), kMoveStepTurnNext);
    slot.mShown = 1;
    const std::set<Cell> target = CellsOf(Kind(), slot.mColumn, slot.mRow, slot.mOrientation);
    TurnAndShiftLeftByTheKeys();
    mState->AfterFall();
    EXPECT_EQ(slot.GetStep(0), kMoveStepTurnNext) << "the refresh kept the path of the same length";
    EXPECT_TRUE(Choose(0));
    RunUntilLocked(16);
    EXPECT_EQ(FilledCells(), target);
}

// A placement the moved or falling piece can no longer reach is announced so, and a pick of it
// is refused: its path would lock the piece somewhere else.
TEST_F(OneTouchTest, APlacementOutOfTheMovedPiecesReachIsAnnouncedAndRefused) {
    // A wall in column 6 up to row 16: the right side is reached only over its top.
    for (int32_t row = 0; row <= 16; ++row) mEngine.GetMatrix()->CreateAt(0, 6, row);
    Spawn(kQuadrelT);
    mState->HandleAction(1014, nullptr);
    const MoveRecord* beyond = nullptr;
    for (const MoveRecord& candidate : mSelector->GetCandidateList().GetCandidates()) {
        const std::set<Cell> cells = CellsOf(Kind(), candidate.mColumn, candidate.mRow, candidate.mOrientation);
        if (cells.begin()->first >= 7) beyond = &candidate;
    }
    ASSERT_NE(beyond, nullptr);
    MoveRecord& slot = *mSelector->GetChoice(0);
    slot.CopyFrom(*beyond);
    slot.mShown = 1;
    ASSERT_TRUE(slot.mReachable);

    int32_t left = kDirectionLeft;
    for (int i = 0; i < 2; ++i) mEngine.HandleAction(kMsgActionShift, &left);
    mSent.clear();
    // Fallen below the wall's top, left of it.
    while (mEngine.GetQuadrelManager()->CurrentGetExtent(kDirectionDown) > 15) mEngine.Update(0, 1000);
    ASSERT_EQ(mEngine.GetState(), stateFalling);
    bool announced = false;
    for (const Sent& sent : SentWith(kMsgOneTouchChoiceAnnounced))
        announced = announced || (sent.mGhost.mIndex == 0 && !sent.mGhost.mUsesHold);
    EXPECT_TRUE(announced) << "the ghost is told it is out of reach";
    EXPECT_FALSE(Choose(0));
    EXPECT_FALSE(mState->IsSelected());

    // Other placements asked for then are all within reach.
    mSent.clear();
    int32_t sameLevel = 4;
    mEngine.HandleAction(1010, &sameLevel);
    const std::vector<Sent> offered = SentWith(kMsgOneTouchChoiceOffered);
    ASSERT_FALSE(offered.empty());
    for (const Sent& sent : offered) {
        EXPECT_LE(CellsOf(sent.mGhost).begin()->first, 5) << "a ghost offered beyond the wall";
        EXPECT_TRUE(Choose(sent.mGhost.mIndex)) << "ghost " << sent.mGhost.mIndex;
        mState->Reset();
    }
    // A column beyond the wall, touched, has no placement to offer any more.
    mSent.clear();
    int32_t touched[2] = {8, 0};
    mEngine.HandleAction(1012, touched);
    EXPECT_TRUE(SentWith(kMsgOneTouchChoiceEvent).empty());
}

TEST_F(OneTouchTest, PlaceAtChoicePutsThePieceStraightThere) {
    const MoveRecord choice = *mSelector->GetChoice(1);
    ASSERT_TRUE(Choose(1));
    mState->PlaceAtChoice();
    const Quadrel* piece = mEngine.GetQuadrelManager()->GetCurrent();
    std::set<Cell> cells;
    for (int32_t i = 0; i < 4; ++i) cells.insert({piece->GetCellColumn(i), piece->GetCellRow(i)});
    EXPECT_EQ(piece->GetOrientation(), choice.mOrientation);
    EXPECT_EQ(cells, CellsOf(kQuadrelT, choice.mColumn, choice.mRow, choice.mOrientation));
}

struct PercentCase {
    int32_t mTimeLeft;
    int32_t mPercent;
};

class SelectionPercentTest : public OneTouchTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(SelectionPercentTest, SelectionReportsTheShareOfTimeLeftRounded) {
    mState->SetTimeLeft(GetParam().mTimeLeft);
    mSent.clear();
    ASSERT_TRUE(Choose(0));
    const std::vector<Sent> percent = SentWith(kMsgOneTouchGhostPercentage);
    ASSERT_EQ(percent.size(), 1u);
    EXPECT_EQ(percent[0].mValue, GetParam().mPercent);
}

INSTANTIATE_TEST_SUITE_P(TimesLeft, SelectionPercentTest,
                         ::testing::Values(PercentCase{10250, 50}, PercentCase{10200, 50}, PercentCase{10100, 49},
                                           PercentCase{0, 0}, PercentCase{-2050, -10}, PercentCase{20500, 100}));

// ---- Time limit ----------------------------------------------------------------------------------

TEST_F(OneTouchTest, TimeRunsDownAndATimeOutHardDropsWhereThePieceStands) {
    mState->SetFallWhileChoosing(false);
    EXPECT_EQ(mState->GetTimeLeft(), kLevelOneLimit);
    mSent.clear();
    EXPECT_EQ(mState->Step(0, 5125), stateFalling);
    EXPECT_EQ(mState->GetTimeLeft(), kLevelOneLimit - 5125);
    ASSERT_EQ(SentWith(kMsgOneTouchTimeLeftFraction).size(), 1u);
    EXPECT_FLOAT_EQ(SentWith(kMsgOneTouchTimeLeftFraction)[0].mShare, 1.0f);
    mState->Step(0, 0);
    EXPECT_FLOAT_EQ(SentWith(kMsgOneTouchTimeLeftFraction)[1].mShare, 0.75f);

    // The piece drops straight down from where it is.
    const Quadrel* piece = mEngine.GetQuadrelManager()->GetCurrent();
    int32_t cells[8];
    piece->GetDropCells(cells);
    std::set<Cell> expected = FilledCells();
    for (int32_t i = 0; i < 4; ++i) expected.insert({cells[i * 2], cells[i * 2 + 1]});
    EXPECT_EQ(mState->Step(0, kLevelOneLimit - 5125), stateFalling);  // exactly 0 left still chooses
    EXPECT_EQ(mState->Step(0, 1), stateEliminate);
    EXPECT_EQ(SentWith(kMsgHardDrop).size(), 1u);
    EXPECT_EQ(FilledCells(), expected);
}

TEST_F(OneTouchTest, TimeOutThatLocksAboveTheTopIsATopOut) {
    // The O comes in on rows 21 and 22 and cannot sink: its only placement reaches above the top.
    FillRowsUpTo(20);
    mEngine.GetQuadrelManager()->SetSpawnRow(22);
    Spawn(kQuadrelO);
    ASSERT_FALSE(mState->HasNoChoices());
    mState->SetFallWhileChoosing(false);
    mState->SetTimeLeft(-1);
    // The drop's own state stands: a lock above the top is not an ordinary elimination.
    EXPECT_EQ(mState->Step(0, 1), stateGameOver);
}

TEST_F(OneTouchTest, DisabledLimitNeverRunsDown) {
    JsonSettingsStore::DestroyInstance();
    SetDesignerCoefficients(R"({"OneTouchChoiceQuantity": 3})");
    mState->SetFallWhileChoosing(false);
    mSent.clear();
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(mState->Step(0, 30000), stateFalling);
    EXPECT_EQ(mState->GetTimeLeft(), kLevelOneLimit);
    EXPECT_TRUE(SentWith(kMsgOneTouchTimeLeftFraction).empty());
    EXPECT_TRUE(SentWith(kMsgHardDrop).empty());
}

TEST_F(OneTouchTest, FrozenTimeOutlivesResetsAndNewPieces) {
    mState->SetFallWhileChoosing(false);
    EXPECT_EQ(mEngine.HandleAction(1014, nullptr), 0);
    EXPECT_TRUE(mState->IsTimeFrozen());
    mState->Step(0, 30000);
    EXPECT_EQ(mState->GetTimeLeft(), kLevelOneLimit);
    mEngine.Reset();
    mEngine.SetPlayMode(kPlayModePlaying);
    Spawn(kQuadrelS);
    EXPECT_TRUE(mState->IsTimeFrozen());
    mState->SetFallWhileChoosing(false);
    EXPECT_EQ(mState->Step(0, 30000), stateFalling);

    // A refill goes back to the full limit whatever is left.
    mState->SetTimeLeft(3);
    mState->HandleAction(1016, nullptr);
    EXPECT_EQ(mState->GetTimeLeft(), kLevelOneLimit);
}

// ---- Recycling -----------------------------------------------------------------------------------

TEST_F(OneTouchTest, FirstRecycleButtonPressedMovesForward) {
    auto recycle = [this](int32_t kind) {
        int32_t payload = kind;
        EXPECT_EQ(mEngine.HandleAction(1010, &payload), 0);
        return mSelector->GetLevel();
    };
    EXPECT_EQ(mSelector->GetLevel(), 1);
    EXPECT_EQ(recycle(2), 2);
    EXPECT_EQ(recycle(1), 1);
    EXPECT_EQ(recycle(1), 1);  // never below level 1
    EXPECT_EQ(recycle(2), 2);
    EXPECT_EQ(recycle(3), 1);
    EXPECT_EQ(recycle(4), 1);
    EXPECT_EQ(recycle(9), 2);
    EXPECT_EQ(mEngine.mLockKind, 1);
    const std::vector<Sent> told = SentWith(kMsgOneTouchControlRequest);
    ASSERT_EQ(told.size(), 7u);
    EXPECT_EQ(told.back().mValue, 9);

    // New choices: the other button is the first one pressed now.
    Spawn(kQuadrelT);
    EXPECT_EQ(recycle(1), 2);
    EXPECT_EQ(recycle(2), 1);

    // The recycle button of the board (any other kind) pressed first moves forward and hands the
    // forward step to the forward button, whichever button moved forward before.
    Spawn(kQuadrelT);
    EXPECT_EQ(recycle(2), 2);
    Spawn(kQuadrelT);
    EXPECT_EQ(recycle(0), 2);
    EXPECT_EQ(recycle(2), 1);
    EXPECT_EQ(recycle(1), 2);
    EXPECT_EQ(recycle(0), 3);
    EXPECT_EQ(recycle(2), 2);
}

TEST_F(OneTouchTest, RecycleTopsTheTimeUpAFewTimesPerPiece) {
    const int32_t minimum = kLevelOneLimit * 25 / 100;
    int32_t kind = 1;
    mState->SetTimeLeft(1000);
    mState->HandleAction(1010, &kind);
    EXPECT_EQ(mState->GetTimeLeft(), minimum);
    mState->SetTimeLeft(minimum + 1);  // above the minimum nothing is granted
    mState->HandleAction(1010, &kind);
    EXPECT_EQ(mState->GetTimeLeft(), minimum + 1);
    mState->SetTimeLeft(-40);
    mState->HandleAction(1010, &kind);
    EXPECT_EQ(mState->GetTimeLeft(), minimum);
    mState->SetTimeLeft(10);
    mState->HandleAction(1010, &kind);
    EXPECT_EQ(mState->GetTimeLeft(), 10);  // the allowance of two is spent
    EXPECT_EQ(mState->GetRecycleCount(), 2);

    Spawn(kQuadrelZ);
    EXPECT_EQ(mState->GetRecycleCount(), 0);
    mState->SetTimeLeft(10);
    mState->HandleAction(1010, &kind);
    EXPECT_EQ(mState->GetTimeLeft(), minimum);
}

TEST_F(OneTouchTest, RecycleIsIgnoredWhileTheComputerPlays) {
    mEngine.mIsAIPlaying = true;
    int32_t kind = 1;
    mSent.clear();
    EXPECT_EQ(mState->HandleAction(1010, &kind), 0);
    EXPECT_EQ(mSelector->GetLevel(), 1);
    EXPECT_TRUE(mSent.empty());
}

// ---- Action gate, free input, engine hooks -------------------------------------------------------

TEST_F(OneTouchTest, WhichActionsGetThrough) {
    struct Case {
        uint32_t mId;
        bool mChoosing;  // nothing selected, playing
        bool mSelected;
        bool mIdle;      // play mode 0
    };
    const Case cases[] = {
        {1008, true, false, false}, {1009, true, true, true},    {1010, true, false, false}, {1012, true, true, true},
        {1013, true, true, true},   {1014, true, true, true},    {1016, true, true, true},   {1048, true, true, true},
        {1000, false, false, false}, {1047, false, false, false}, {1049, false, false, false}, {1011, false, false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(mState->IsActionAllowed(c.mId), c.mChoosing) << c.mId;
    mEngine.SetPlayMode(kPlayModeIdle);
    for (const Case& c : cases) EXPECT_EQ(mState->IsActionAllowed(c.mId), c.mIdle) << c.mId;
    mEngine.SetPlayMode(kPlayModePlaying);
    ASSERT_TRUE(Choose(0));
    for (const Case& c : cases) EXPECT_EQ(mState->IsActionAllowed(c.mId), c.mSelected) << c.mId;
    mEngine.mIsAIPlaying = true;
    EXPECT_FALSE(mState->IsActionAllowed(1048));
}

TEST_F(OneTouchTest, FreeInputLetsAChoiceThroughAnywhere) {
    uint8_t on = 1;
    uint8_t off = 0;
    EXPECT_EQ(mState->HandleAction(1047, &on), 0);
    EXPECT_TRUE(mState->IsFreeInput());
    mEngine.SetPlayMode(kPlayModeIdle);
    EXPECT_TRUE(mState->IsActionAllowed(1008));
    ASSERT_TRUE(Choose(0));
    EXPECT_TRUE(mState->IsActionAllowed(1008));  // even during travel
    EXPECT_TRUE(Choose(2));
    EXPECT_EQ(mState->GetSelectedChoice(), 2);
    mState->HandleAction(1047, &off);
    EXPECT_FALSE(mState->IsActionAllowed(1008));
}

TEST_F(OneTouchTest, EngineHooks) {
    mSent.clear();
    mState->OnEnter();
    ASSERT_EQ(mSent.size(), 1u);
    EXPECT_EQ(mSent[0].mId, kMsgGenericFallingEntered);
    mEngine.mLockKind = 3;
    mState->OnAnnounce();
    EXPECT_EQ(mEngine.mLockKind, 0);
    EXPECT_FALSE(mState->ClaimsStep());

    ASSERT_TRUE(Choose(1));
    mState->SetTimeLeft(77);
    mState->Reset();
    EXPECT_FALSE(mState->IsSelected());
    EXPECT_EQ(mState->GetTimeLeft(), 0);

    // A tutorial's level is used for a new piece, and never below level 1.
    mEngine.mChoiceLevel = 3;
    Spawn(kQuadrelJ);
    EXPECT_EQ(mSelector->GetLevel(), 3);
    mEngine.mChoiceLevel = -1;
    Spawn(kQuadrelJ);
    EXPECT_EQ(mSelector->GetLevel(), 1);
    mSelector->SetLevel(0);
    mSent.clear();
    mState->OnResume();
    EXPECT_EQ(mSelector->GetLevel(), 1);
    EXPECT_EQ(SentWith(kMsgOneTouchChoiceOffered).size(), 3u);
}

TEST_F(OneTouchTest, MeanRowOfAChoice) {
    const MoveRecord& choice = *mSelector->GetChoice(0);
    const Quadrel* piece = mEngine.GetQuadrelManager()->GetCurrent();
    int32_t sum = 0;
    for (int32_t i = 0; i < 4; ++i) sum += choice.mRow + piece->GetCellOffset(choice.mOrientation, i).mRow;
    EXPECT_FLOAT_EQ(mState->GetChoiceMeanRow(0), static_cast<float>(sum / 4));
    EXPECT_FLOAT_EQ(mState->GetChoiceMeanRow(-1), 0.0f);
    EXPECT_FLOAT_EQ(mState->GetChoiceMeanRow(100000), 0.0f);
}

// ---- Falling while choosing --------------------------------------------------------------------

TEST_F(OneTouchTest, PieceSinksWhileChoosingAndLocksAfterTheLockDelay) {
    mState->HandleAction(1014, nullptr);  // no time-out in the way
    const int32_t start = mEngine.GetQuadrelManager()->CurrentGetExtent(kDirectionDown);
    EXPECT_EQ(mState->Step(0, 2500), stateFalling);
    EXPECT_EQ(mEngine.GetQuadrelManager()->CurrentGetExtent(kDirectionDown), start - 2);
    EXPECT_EQ(mEngine.mRowsFallen, 2);
    EXPECT_EQ(mEngine.mFallTimer, 500);

    mEngine.mIsSoftDropping = true;
    mSent.clear();
    mState->Step(0, 1000);
    ASSERT_EQ(SentWith(kMsgSoftDropRows).size(), 1u);
    mEngine.mIsSoftDropping = false;

    // Resting on the floor: the lock delay runs, then the piece locks by itself.
    mState->Step(0, 100000);
    ASSERT_FALSE(mEngine.GetQuadrelManager()->CurrentCanMove(kDirectionDown, 1));
    mEngine.mLockTimer = 0;
    EXPECT_EQ(mState->Step(0, kLockDelayMs - 1), stateFalling);
    EXPECT_EQ(mState->Step(0, 1), stateLock);
    EXPECT_TRUE(mEngine.mHasEnterLockState);

    // Switched off, the piece waits where it is.
    Spawn(kQuadrelT);
    const int32_t top = mEngine.GetQuadrelManager()->CurrentGetExtent(kDirectionDown);
    mState->SetFallWhileChoosing(false);
    EXPECT_EQ(mState->Step(0, 5000), stateFalling);
    EXPECT_EQ(mEngine.GetQuadrelManager()->CurrentGetExtent(kDirectionDown), top);
}

// ---- Computer player -----------------------------------------------------------------------------

TEST_F(OneTouchTest, ComputerChoosesAndTravelsItsMove) {
    ComputerPlays();
    // Out of time, the search must choose with what it has on the first step.
    mState->SetTimeLeft(-1);
    mState->Step(0, 16);
    if (mSearch->IsBestMoveHold()) GTEST_SKIP() << "the search preferred to hold";
    EXPECT_EQ(mState->GetSelectedChoice(), 3);  // past the choices: the search's own move
    const MoveRecord best = mSearch->GetBestMove();
    EXPECT_TRUE(mState->CurrentChoice().IsSamePlacement(best));

    const std::set<Cell> target = CellsOf(Kind(), best.mColumn, best.mRow, best.mOrientation);
    std::set<Cell> expected = FilledCells();
    expected.insert(target.begin(), target.end());
    RunUntilLocked(16);
    EXPECT_EQ(FilledCells(), expected);
}

TEST_F(OneTouchTest, ComputerSearchesAFewHundredNodesPerStepUntilItIsDone) {
    ComputerPlays();
    mState->Step(0, 16);
    EXPECT_FALSE(mState->IsSelected());
    EXPECT_GT(mSearch->GetUsedNodes(), 1);
    EXPECT_LE(mSearch->GetUsedNodes(), 1 + OneInputControlFallingStateBase::kSearchBudget + 129);
    int32_t steps = 1;
    while (!mState->IsSelected() && steps < 200) {
        mState->Step(0, 16);
        ++steps;
    }
    EXPECT_TRUE(mState->IsSelected());
    EXPECT_TRUE(mState->CurrentChoice().IsSamePlacement(mSearch->GetBestMove()));
}

// ---- Saving ----------------------------------------------------------------------------------------

TEST_F(OneTouchTest, SavedChoiceAndTimeComeBack) {
    SGFieldGroup group(u"FallingState", nullptr);
    group.AddField(u"SelectedPosition", SGEntryType::Int);
    group.AddField(u"TimeLeftForSelection", SGEntryType::Int);

    ASSERT_TRUE(Choose(2));
    mState->SetTimeLeft(-321);
    mState->Serialize(&group);
    EXPECT_TRUE(group.IsValid());

    auto* restored = new TestState(&mEngine, true);
    mEngine.AdoptAlternateFallingState(restored);
    restored->Unserialize(&group);
    EXPECT_EQ(restored->GetSelectedChoice(), 2);
    EXPECT_EQ(restored->GetTimeLeft(), -321);

    // A saved index the state cannot hold selects nothing.
    for (int32_t saved : {300, -2, 128}) {
        group.FindField(u"SelectedPosition")->SetInt(saved);
        restored->Unserialize(&group);
        EXPECT_EQ(restored->GetSelectedChoice(), -1) << saved;
    }

    // A group without the written mark changes nothing.
    SGFieldGroup unwritten(u"FallingState", nullptr);
    unwritten.AddField(u"SelectedPosition", SGEntryType::Int)->SetInt(1);
    restored->SetTimeLeft(5);
    restored->Unserialize(&unwritten);
    EXPECT_EQ(restored->GetTimeLeft(), 5);
    mEngine.AdoptAlternateFallingState(nullptr);
}

} // namespace
