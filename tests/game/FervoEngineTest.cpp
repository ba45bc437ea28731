// The game's engine on its own: rain planning and placement, golden rain, the start of a game,
// the last moments of the timer, top-out forgiveness and the last-chance finisher.
#include "game/fervo/FervoEngine.h"

#include "game/core/EngineMessages.h"
#include "game/play/FervoEngineBuilder.h"
#include "game/fervo/FervoGameSession.h"
#include "game/core/FervoMatrix.h"
#include "game/core/FervoScore.h"
#include "game/core/FervoScoreCalculator.h"
#include "game/core/GameStatistics.h"
#include "game/core/RivoriLineGoal.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "data/savegame/SGEntry.h"
#include "profile/player/SaveFileUpdaterV1.h"
#include "game/core/RivoriScore.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"
#include "runtime/MessageServer.h"
#include "support/BuiltEngineFixture.h"
#include "support/GameDataScope.h"
#include "support/HelperStore.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Zazi::RivoriCore;
using namespace Zazi::VududaDezor;
using TestSupport::RecordingHandler;

namespace {

class FervoEngineTest : public TestSupport::BuiltEngineFixture {
protected:
    // Subscribes the recorder to just these ids, from this moment on. Calling it after the setup
    // keeps the setup's messages out of the log, and that is what lets tests compare the whole log
    // with an exact list.
    void Listen(std::initializer_list<uint32_t> ids) {
        for (uint32_t id : ids) EngineMessaging::GetServer()->AddHandler(&mRecorder, id);
    }

    // Keeps the order of arrival, so comparing the result checks the sequence and the count of the
    // messages together.
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const RecordingHandler::Call& call : mLog) ids.push_back(call.mId);
        return ids;
    }

    static int32_t CountMinos(const Matrix& matrix) {
        int32_t count = 0;
        for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
            for (int32_t column = 0; column < matrix.GetWidth(); ++column) count += matrix.GetMino(column, row) ? 1 : 0;
        }
        return count;
    }

    // Declared before the recorder, which is given its address, so that the log is destroyed after
    // it.
    RecordingHandler::Log mLog;
    RecordingHandler mRecorder{'r', &mLog};
};

TEST_F(FervoEngineTest, RainKeepsItsFreeColumnAndColumnCap) {
    FervoEngine& engine = Build();
    engine.GetRules()->mRainPeakSize = 0;
    // With true, one column is kept free: 50 minos over the other 9 need a cap of 6, since 9 * 5 =
    // 45 is too few and 9 * 6 = 54 is enough. One gravitation step then places the whole rain.
    engine.PlanRain(50, true);
    EXPECT_EQ(6, engine.GetRain().GetColumnCap()) << "50 minos over 9 columns round up to 6 each";
    engine.OnStateGravitation(0, 0);

    Matrix& matrix = *engine.GetMatrix();
    EXPECT_EQ(50, engine.GetRain().GetPlaced());
    EXPECT_EQ(50, CountMinos(matrix));
    // Checked before the loop because a negative column would match no iteration, and the test for
    // an empty column would silently be skipped.
    ASSERT_GE(engine.GetRain().GetExcludedColumn(), 0);
    for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
        int32_t inColumn = 0;
        for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
            if (!matrix.GetMino(column, row)) continue;
            ++inColumn;
            EXPECT_GE(row, 20) << "rain appears in the hidden rows";
        }
        EXPECT_LE(inColumn, 6) << column;
        if (column == engine.GetRain().GetExcludedColumn()) {
            EXPECT_EQ(0, inColumn);
        }
    }
}

TEST_F(FervoEngineTest, RainThatCannotFitStopsInsteadOfSearchingForever) {
    FervoEngine& engine = Build();
    // The hidden rows of a 10 x 40 matrix hold 200 minos.
    engine.PlanRain(450, false);
    engine.OnStateGravitation(0, 0);
    EXPECT_EQ(200, CountMinos(*engine.GetMatrix()));
    EXPECT_EQ(engine.GetRain().GetPlaced(), engine.GetRain().GetTotal()) << "the rest of the rain is dropped";
}

TEST_F(FervoEngineTest, GoldenRainNeverAsksForMoreIntervalsThanRainMinos) {
    mSession.SetGameMode(5);
    FervoEngine& engine = Build();
    // The rule asks for 30 golden minos, but the rain has 5, so the count is cut to 5. Each
    // interval is then a single mino, which leaves no room for chance: the indices are exactly 0
    // to 4.
    engine.GetRules()->mInitialRainCount = 30;
    engine.PlanRain(5, true);
    engine.PlanGoldenRain();
    EXPECT_EQ(5, engine.GetRain().GetGoldenCount());
    // A set drops duplicates, so an index chosen twice would leave fewer than five entries and
    // fail the comparison.
    const std::set<int32_t> indices(engine.GetRain().GetGoldenIndices().begin(), engine.GetRain().GetGoldenIndices().end());
    EXPECT_EQ((std::set<int32_t>{0, 1, 2, 3, 4}), indices);
}

TEST_F(FervoEngineTest, GoldenRainPutsOneGoldenMinoInEachInterval) {
    mSession.SetGameMode(5);
    FervoEngine& engine = Build();
    engine.GetRules()->mInitialRainCount = 4;
    // 20 rain minos in 4 intervals give 5 each, so golden index i lies from i * 5 up to, but not
    // including, (i + 1) * 5. For i = 2 that is 10 to 14.
    engine.PlanRain(20, true);
    engine.PlanGoldenRain();
    ASSERT_EQ(4u, engine.GetRain().GetGoldenIndices().size());
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_GE(engine.GetRain().GetGoldenIndices()[i], i * 5);
        EXPECT_LT(engine.GetRain().GetGoldenIndices()[i], (i + 1) * 5);
    }
}

TEST_F(FervoEngineTest, OnlyTheFirstStartOfANewEnginePlansTheStartRain) {
    FervoEngine& engine = Build();
    const int32_t initial = engine.GetRules()->mInitialRainCount;
    // With an initial count of zero the first start could not be told from the second, and the
    // test would pass without proving anything.
    ASSERT_GT(initial, 0);
    Listen({kMsgGameStartBegins, kMsgGameStartEnds});
    engine.StartGame(5);
    EXPECT_EQ(initial, engine.GetRain().GetTotal());
    EXPECT_EQ((std::vector<uint32_t>{kMsgGameStartBegins, kMsgGameStartEnds}), Ids());
    EXPECT_FALSE(engine.GetTimer()->IsRunning()) << "the timer waits for the rain";

    // Reset clears the planned rain, and the engine remembers that it has already started: the
    // second StartGame leaves the total at zero.
    engine.Reset();
    EXPECT_EQ(0, engine.GetRain().GetTotal());
    engine.StartGame(5);
    EXPECT_EQ(0, engine.GetRain().GetTotal());
}

// A saved game is taken whole or not at all: one whose falling piece lies off the board leaves
// the new engine as it was built, its own block of values included.
TEST_F(FervoEngineTest, ASavedGameWithItsPieceOffTheBoardIsNotTakenAtAll) {
    // Serialize writes into fields that already exist, so the updater first lays out the empty
    // tree, and the engine's group is then looked up by its path.
    Zazi::SGSystem::SGFieldGroup root(u"Root", nullptr);
    Zazi::RivoriApp::SaveFileUpdaterV1 layout;
    ASSERT_EQ(1, layout.Update(&root));
    Zazi::SGSystem::SGFieldGroup* saved = root.FindGroup(u"SavedGames")->FindGroup(u"Marathon")->FindGroup(u"Engine");
    ASSERT_NE(saved, nullptr);
    const int32_t builtBest = Build().mBestScore;
    // Moves the saved best score away from the one a new engine is built with, so that the score
    // alone tells whether the save was taken.
    mEngine->mBestScore = builtBest + 1234;
    mEngine->Serialize(saved);
    ASSERT_TRUE(saved->IsValid());
    Zazi::SGSystem::SGFieldGroup* pieces = saved->FindGroup(u"QuadrelMan");
    // The saved engine has no falling piece, so a T in column 4 is written into the save by hand.
    // Only its row changes between the cases, and the group has to be marked valid to count as
    // present.
    pieces->FindField(u"QuadrelType")->SetInt(kQuadrelT);
    Zazi::SGSystem::SGFieldGroup* piece = pieces->FindGroup(u"CurrentQuadrel");
    piece->FindField(u"QuadrelCol")->SetInt(4);
    piece->FindField(u"QuadrelOrientation")->SetInt(0);
    piece->SetValid(true);

    struct Case {
        int32_t mRow;
        bool mTaken;
    };
    // Row 10 is well inside. Row 40 is one past the top row of a 40-row matrix, and a T at row 0
    // is refused as well. 2147483647 is the largest int32_t, where adding any positive cell offset
    // would overflow.
    for (const Case& c : {Case{10, true}, Case{40, false}, Case{0, false}, Case{2147483647, false}}) {
        SCOPED_TRACE(c.mRow);
        piece->FindField(u"QuadrelRow")->SetInt(c.mRow);
        // Each case gets a new engine, so values taken over from the accepted save cannot leak
        // into a refused one.
        FervoEngine& restored = Build();
        restored.Unserialize(saved);
        EXPECT_EQ(restored.mBestScore, c.mTaken ? builtBest + 1234 : builtBest);
        const Quadrel* current = restored.GetQuadrelManager()->GetCurrent();
        // A refused save may leave no current piece or one that is not placed; either counts as
        // not taken.
        EXPECT_EQ(current != nullptr && current->IsPlaced(), c.mTaken);
    }
}

TEST_F(FervoEngineTest, EveryUpdateOfTheLastMomentsWarnsTheViews) {
    FervoEngine& engine = Build();
    engine.StartGame(9);
    Listen({kMsgGhostViewsReset, kMsgLastMomentsOfGame});
    engine.Update(0, 16);
    EXPECT_TRUE(mLog.empty()) << "a full game is far from its end";

    // StartGame leaves the timer stopped until the rain is over, so it is resumed by hand here.
    engine.GetTimer()->Resume();
    // Takes away all but 700 ms. With 60000 ms left, for example, this adds -59300.
    engine.GetTimer()->AddTime(-(engine.GetTimer()->GetRemaining() - 700), false, false);
    ASSERT_LT(engine.GetTimer()->GetRemaining(), FervoEngine::kLastMomentsMs);
    // Two updates must give two pairs of messages: the warning is repeated on each update, not
    // sent once when the limit is crossed.
    engine.Update(16, 16);
    engine.Update(32, 16);
    EXPECT_EQ((std::vector<uint32_t>{kMsgGhostViewsReset, kMsgLastMomentsOfGame, kMsgGhostViewsReset,
                                     kMsgLastMomentsOfGame}),
              Ids());
}

TEST_F(FervoEngineTest, TopOutClearsTheTopRowsInsteadOfEndingTheGame) {
    FervoEngine& engine = Build();
    const int32_t lines = engine.GetRules()->mLinesClearedOnTopOut;
    ASSERT_GT(lines, 0);
    engine.GetMatrix()->CreateAt(Mino::kKindNormal, 0, 0);
    std::vector<int32_t> announced;
    std::vector<int32_t> cleared;
    // What the data points to depends on the id: an int for a single row, a LineClearInfo for the
    // whole clear. The rows are copied out during the call, so the checks below do not depend on
    // how long the record lives.
    mRecorder.SetAction([&](RecordingHandler&, uint32_t id, void* data) {
        if (id == kMsgTopOutRowCleared) announced.push_back(GetPayloadInt(data));
        if (id == kMsgRowsCleared) {
            const LineClearInfo* record = static_cast<const LineClearInfo*>(data);
            for (int32_t i = 0; i < record->GetClearedRowCount(); ++i) cleared.push_back(record->GetClearedRow(i));
        }
    });
    Listen({kMsgTopOut, kMsgTopOutRowsFollow, kMsgTopOutRowCleared, kMsgRowsCleared, kMsgStatisticsCounted});

    EXPECT_EQ(stateWaiting, engine.OnTopOut());

    std::vector<uint32_t> expectedIds = {kMsgTopOut, kMsgTopOutRowsFollow};
    std::vector<int32_t> expectedAnnounced;
    std::vector<int32_t> expectedCleared;
    // Starts at -2 because the two rows above row 20 are announced too, but are not part of the
    // clear record. With 4 lines, rows 22 to 17 are announced and rows 20 to 17 are recorded as
    // cleared.
    for (int32_t k = -2; k < lines; ++k) {
        expectedIds.push_back(kMsgTopOutRowCleared);
        expectedAnnounced.push_back(20 - k);
        if (k >= 0) expectedCleared.push_back(20 - k);
    }
    // The record and the statistics message come once each, after all the single rows.
    expectedIds.push_back(kMsgRowsCleared);
    expectedIds.push_back(kMsgStatisticsCounted);
    EXPECT_EQ(expectedIds, Ids());
    EXPECT_EQ(expectedAnnounced, announced);
    EXPECT_EQ(expectedCleared, cleared);
}

// The top-out's rows are taken away and counted in the statistics, but a top-out is no line
// clear for the score: the next lock that clears nothing earns no line points, no multiplier
// raise and no back-to-back banner.
TEST_F(FervoEngineTest, ATopOutEarnsNoPointsNoMultiplierAndNoBackToBack) {
    FervoEngine& engine = Build();
    ASSERT_GE(engine.GetRules()->mLinesClearedOnTopOut, 4) << "enough rows to be a four-line clear";
    auto* score = dynamic_cast<FervoScore*>(engine.GetScore());
    ASSERT_NE(score, nullptr);
    // Scoring runs once the start's rain is over.
    auto* calculator = dynamic_cast<FervoScoreCalculator*>(score->GetCalculator());
    ASSERT_NE(calculator, nullptr);
    // An inactive calculator might leave the score untouched for the wrong reason, so it has to be
    // active for the unchanged points to mean anything.
    calculator->SetActive(true);
    engine.GetMatrix()->CreateAt(Mino::kKindNormal, 0, 0);
    const int32_t pointsBefore = score->GetPoints();
    const int32_t multiplierBefore = score->GetMultiplier();
    ASSERT_EQ(stateWaiting, engine.OnTopOut());

    // Subscribes only after the top-out, so the log holds just what the next lock causes.
    Listen({kMsgRaiseScoreMultiplier, kMsgFourLinesCleared, kMsgMoreThanFourLinesCleared});
    // The next piece locks without clearing a row.
    engine.mClearHandled = false;
    engine.AfterElimination();
    EXPECT_EQ(score->GetPoints(), pointsBefore);
    EXPECT_EQ(score->GetMultiplier(), multiplierBefore);
    EXPECT_TRUE(Ids().empty()) << "no multiplier raise and no four-line banner";
}

TEST_F(FervoEngineTest, AStopThatAHandlerAnswersWithWaitingKeepsTheEngineWaiting) {
    FervoEngine& engine = Build();
    // The handler changes the engine's state from inside the broadcast, while OnTopOut is still
    // running. What OnTopOut returns has to agree with the state set there.
    mRecorder.SetAction([&](RecordingHandler&, uint32_t, void*) { engine.SetState(stateWaiting, true); });
    Listen({kMsgTopOut});
    EXPECT_EQ(stateWaiting, engine.OnTopOut());
}

// The end of the time while a piece falls ends the game: nothing is forgiven, cleared or paid.
TEST_F(FervoEngineTest, TimeRunningOutWhileAPieceFallsEndsTheGameWithoutATopOut) {
    FervoEngine& engine = Build();
    engine.StartGame(21);
    engine.HandleAction(kMsgActionResumePlay, nullptr);
    int64_t now = 0;
    // Runs 16 ms frames until a piece falls. The bound of 2000 frames, 32 seconds of game time,
    // turns a game that never gets there into a failed assertion instead of an endless loop.
    for (int32_t frame = 0; frame < 2000 && engine.GetState() != stateFalling; ++frame) engine.Update(now += 16, 16);
    ASSERT_EQ(stateFalling, engine.GetState()) << "the rain has fallen and a piece is in play";
    const int32_t points = engine.GetScore()->GetPoints();
    const int32_t multiplier = engine.GetScore()->GetLevel();
    const int32_t lines = engine.GetScore()->GetStatistics()->GetClearedLines();
    // Subscribed only now, so messages from the start of the game cannot hide in the comparison
    // below.
    Listen({kMsgTopOut, kMsgTopOutRowsFollow, kMsgTopOutRowCleared, kMsgRowsCleared, kMsgEndSequenceBegins});

    engine.HandleAction(kMsgGameTimeUp, nullptr);
    // The message alone does not end the game here; the state is checked after the next update has
    // run.
    engine.Update(now += 16, 16);
    EXPECT_EQ(stateGameOver, engine.GetState());
    // Further frames give a late top-out or a second end sequence the chance to show up in the
    // log.
    for (int32_t frame = 0; frame < 10; ++frame) engine.Update(now += 16, 16);

    EXPECT_EQ((std::vector<uint32_t>{kMsgEndSequenceBegins}), Ids()) << "the end sequence, and no top-out";
    EXPECT_EQ(points, engine.GetScore()->GetPoints());
    EXPECT_EQ(multiplier, engine.GetScore()->GetLevel());
    EXPECT_EQ(lines, engine.GetScore()->GetStatistics()->GetClearedLines());
}

// A score pop-up adds its points only when it says so; where the record's other fields lie
// does not matter to the engine.
TEST_F(FervoEngineTest, AScorePopUpAddsItsPointsOnlyWhenAskedTo) {
    FervoEngine& engine = Build();
    const int32_t before = engine.GetScore()->GetPoints();
    // This first record leaves mAddToScore at its default and sets mForce, so it also shows that
    // mForce alone adds nothing. The copy below swaps the two flags and keeps the same 700 points.
    ScoreAnimationResult shown;
    shown.mX = 120.0f;
    shown.mY = 300.0f;
    shown.mPoints = 700;
    shown.mForce = 1;
    engine.HandleAction(kMsgScoreAnimationResult, &shown);
    EXPECT_EQ(before, engine.GetScore()->GetPoints());
    ScoreAnimationResult added = shown;
    added.mAddToScore = 1;
    added.mForce = 0;
    engine.HandleAction(kMsgScoreAnimationResult, &added);
    EXPECT_EQ(before + 700, engine.GetScore()->GetPoints());
}

// The last-chance pick needs only the finisher definitions, the score and the board.
class LastChanceFinisherTest : public ::testing::Test {
protected:
    // No builder and no session are involved: the engine is default-constructed, and the matrix
    // adopted here and the score from GiveScore are its only parts set up by the fixture.
    void SetUp() override { mEngine.AdoptMatrix(new FervoMatrix(10, 40, 10)); }

    // Writes one finisher definition per pair of id and weight. {6, 50} becomes uId 506, type 2,
    // typeId 6 and weight 50; an empty list gives no definitions at all.
    void SetWeights(const std::vector<std::pair<int, int>>& finishers) {
        std::string entries;
        for (const auto& [id, weight] : finishers) {
            if (!entries.empty()) entries += ", ";
            entries += "{\"uId\": " + std::to_string(500 + id) + ", \"active\": 1, \"type\": 2, \"typeId\": " +
                       std::to_string(id) + ", \"lastChanceWeight\": " + std::to_string(weight) + "}";
        }
        mHelpers.SetHelpers(entries);
    }

    void GiveScore(int32_t points) {
        // A new score for each call, so points never add up from one case to the next.
        auto* score = new FervoScore(new MarathonGameStatistics(), new FervoScoreCalculator(true, false, true, true),
                                     new NoLineGoal(1), true, false);
        score->AddScore(points, 0);
        mEngine.AdoptScore(score);
    }

    // Fills column 0 only, from the bottom up to and including the given row: 12 creates 13 minos.
    // That sets the height of the board without completing a row.
    void FillUpTo(int32_t row) {
        for (int32_t r = 0; r <= row; ++r) mEngine.GetMatrix()->CreateAt(Mino::kKindNormal, 0, r);
    }

    // Declared before the engine, so the definitions are still in place while the engine is
    // destroyed.
    TestSupport::HelperStoreScope mHelpers;
    FervoEngine mEngine;
};

TEST_F(LastChanceFinisherTest, PicksByWeightAmongTheBoardsCandidates) {
    struct Case {
        const char* mName;
        int32_t mPoints;
        int32_t mHighestRow; // -1 leaves the board empty
        std::vector<std::pair<int, int>> mWeights;
        std::set<int32_t> mAllowed;
    };
    // -1 in the allowed set means that no finisher is offered. On the low board 6 has ten times
    // the weight of 9 and still never comes up, because it is no candidate there; on the high
    // board the same holds for 0 with its weight of 99. Weights only count among the candidates.
    const Case cases[] = {
        {"score below the minimum", 149999, -1, {{0, 10}}, {-1}},
        {"only finisher 0 weighs", 200000, -1, {{0, 10}, {5, 0}, {7, 0}, {9, 0}}, {0}},
        {"all weights zero", 200000, -1, {{0, 0}, {5, 0}, {7, 0}, {9, 0}}, {-1}},
        {"no definitions at all", 200000, -1, {}, {-1}},
        {"a low board never offers the high-board finishers", 200000, 3, {{6, 50}, {9, 5}}, {9}},
        {"a high board draws from 6, 1 and 8", 200000, 12, {{6, 1}, {1, 1}, {8, 1}, {0, 99}}, {6, 1, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The cases share one engine, so the board is emptied before each; a tall column left
        // behind would change the candidates of the next case.
        mEngine.GetMatrix()->Clear();
        SetWeights(c.mWeights);
        GiveScore(c.mPoints);
        if (c.mHighestRow >= 0) FillUpTo(c.mHighestRow);
        // The pick is random, so each case is drawn twenty times and every result has to be among
        // the allowed ids.
        for (int i = 0; i < 20; ++i) EXPECT_EQ(1u, c.mAllowed.count(mEngine.ChooseLastChanceFinisher()));
    }
}

} // namespace

namespace {

// A challenge reached before the time is up stops the game: the engine announces it once, and
// the challenge-complete banner's end (the game-over step, then Completion) leads the game to its
// end, as a finisher's close does, rather than back to the announcement.
TEST_F(FervoEngineTest, AStoppedGameIsAnnouncedOnceAndEndsAfterTheBanner) {
    FervoEngine& engine = Build();
    engine.StartGame(21);
    engine.HandleAction(kMsgActionResumePlay, nullptr);
    int64_t now = 0;
    for (int32_t frame = 0; frame < 2000 && engine.GetState() != stateFalling; ++frame) engine.Update(now += 16, 16);
    ASSERT_EQ(stateFalling, engine.GetState());
    Listen({kMsgStoppedGameWaiting, kMsgEndSequenceBegins, kMsgFinisherRequest, kMsgEndSequenceNoTimeLeft});
    // Sent while a piece is falling; from here on the loop plays the part of the views, answering
    // the engine's requests until the game reaches its end.
    engine.HandleAction(kMsgStopGame, nullptr);
    std::vector<int32_t> states;
    bool ended = false;
    for (int32_t frame = 0; frame < 3000 && !ended; ++frame) {
        // Marks where this frame's messages begin, so that each message is answered once and not
        // again on later frames.
        const size_t before = mLog.size();
        engine.Update(now += 16, 16);
        states.push_back(engine.GetState());
        ended = engine.GetState() == stateInvalid;
        // Goes by index and reads the size anew each time, because the answers can make the engine
        // send more messages, which are appended to the log and answered in the same pass.
        for (size_t i = before; i < mLog.size(); ++i) {
            // What the in-game scene and the finisher layer answer, at once.
            if (mLog[i].mId == kMsgStoppedGameWaiting) {
                // The step is forced before the completion message, in the order in which the
                // banner's end reports them. Going back to the announcement from here would show
                // up as a second entry in the log.
                engine.ForceGameOverStep();
                engine.HandleAction(kMsgEffectEngineComplete, nullptr);
            } else if (mLog[i].mId == kMsgFinisherRequest) {
                engine.ForceGameOverStep();
            } else if (mLog[i].mId == kMsgEndSequenceNoTimeLeft) {
                // The last hurrah's sweep, then play resumes for the end.
                engine.HandleAction(kMsgActionStartTimer, nullptr);
                engine.HandleAction(kMsgEffectEngineGravitate, nullptr);
            }
        }
    }
    // Gathered only for the failure message: the first 40 message ids and the first 60 states show
    // where a game that did not end got stuck.
    std::string trail;
    for (size_t i = 0; i < mLog.size() && i < 40; ++i) trail += std::to_string(mLog[i].mId) + " ";
    std::string seen;
    for (size_t i = 0; i < states.size() && i < 60; ++i) seen += std::to_string(states[i]) + " ";
    EXPECT_TRUE(ended) << "messages " << trail << "; states " << seen;
    // Counts over the whole run, since a repeated announcement could come many frames after the
    // first.
    int announced = 0;
    for (const RecordingHandler::Call& call : mLog) announced += call.mId == kMsgStoppedGameWaiting ? 1 : 0;
    EXPECT_EQ(announced, 1) << "the challenge's completion is announced once";
}

} // namespace
