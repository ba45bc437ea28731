/*
 * Checks how a Quadrel lock turns into points, first on the calculators alone and then through the
 * whole score object. The calculator tests pass hand-built results straight to CalculateScore and
 * read back the chain, combo and cascade state. The FervoScore tests send engine messages instead:
 * the listener gathers them into a current result, Compute turns that into points, and Apply
 * passes the points to the statistics and to the locked-down announcement. Everything leans on
 * three process-wide objects, the settings store, the message server and the statistics manager,
 * so the fixture builds the first two before each test body and tears down all three afterwards.
 * Without kMsgRainEnds a Fervo calculator scores zero.
 */
#include "data/savegame/SGEntry.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoScore.h"
#include "game/core/FervoScoreCalculator.h"
#include "game/core/GameStatistics.h"
#include "game/core/RivoriLineGoal.h"
#include "game/core/ScoreCalculator.h"
#include "game/core/ScoreListener.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Zazi::RivoriCore;
using Zazi::RivoriApp::StatsManager;
using Zazi::SGSystem::SGEntryType;
using Zazi::SGSystem::SGFieldGroup;
using TestSupport::RecordingHandler;

namespace {

// Distinct values so that every sum names the coefficients in it.
const char* const kGameplayCoefficients = R"({
    "singleLineClear": 100, "doubleLineClear": 300, "tripleLineClear": 500, "rivoriLineClear": 800,
    "rivoriPlus": 60, "tSpin": 400, "miniTSpin": 110, "tSpinSingle": 810, "miniTSpinSingle": 210,
    "tSpinDouble": 1200, "tSpinTriple": 1600, "pieceLockPoints": 7, "allClearBonus": 2000,
    "back2backBonus": 0.5 })";

// Zero is a real special move here, so "no move" has to be -1. A zeroed field would score as a
// full special move.
constexpr int32_t kNone = -1;
constexpr int32_t kFullSpecialMove = 0;
constexpr int32_t kMini = 1;

// Widens the text one byte at a time, which is right for ASCII JSON only. Tests call this again
// with a name already in the store to replace the values from SetUp, and expect the newer table to
// win.
void AddContainer(const char16_t* name, const std::string& json) {
    const std::u16string text(json.begin(), json.end());
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text.c_str(), name));
}

// Leaves the lock point at its default, so these results earn no piece-lock points: a single gives
// 100, not 107. Tests that want the 7 points set both coordinates themselves.
QuadrelResult Result(int32_t lines, int32_t special = kNone) {
    QuadrelResult result;
    result.mLinesCleared = lines;
    result.mRotationSpecialMove = special;
    return result;
}

// Store with the gameplay points, the engine server, and a clean statistics manager.
class ScoreFixture : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test sends messages without a
    // server.
    void SetUp() override {
        AddContainer(u"GameplayCoefficients", kGameplayCoefficients);
        ASSERT_TRUE(EngineMessaging::CreateServer());
    }

    // Several tests overwrite coefficients or add statistics events. Dropping the shared instances
    // keeps those changes out of the next test.
    void TearDown() override {
        EngineMessaging::DestroyServer();
        JsonSettingsStore::DestroyInstance();
        StatsManager::DestroyInstance();
    }

    // Records the ids sent on the engine server.
    void Listen(std::initializer_list<uint32_t> ids) {
        for (uint32_t id : ids) EngineMessaging::GetServer()->AddHandler(&mRecorder, id);
    }
    int32_t CountSent(uint32_t id) const {
        int32_t count = 0;
        for (const RecordingHandler::Call& call : mLog) count += call.mId == id ? 1 : 0;
        return count;
    }
    // Empties the log but leaves the handlers registered, so counting goes on from zero.
    void ForgetSent() { mLog.clear(); }

    // Declared before mRecorder, which keeps its address. Members are destroyed in reverse order,
    // so the log outlives the recorder.
    RecordingHandler::Log mLog;
    RecordingHandler mRecorder{'r', &mLog};
};

using MarathonCalculatorTest = ScoreFixture;

// One scoring call and the state it must leave. mBackToBack is 0 for no chain, 1 for a chain armed
// by one difficult clear, and 2 for a chain that pays the bonus.
struct SingleLockCase {
    const char* mName;
    int32_t mLines;
    int32_t mSpecial;
    int32_t mLevel;
    int32_t mPoints;
    int32_t mBackToBack;
};

TEST_F(MarathonCalculatorTest, OneLockFromAFreshCalculator) {
    // Line points and special move points add up before the level applies: a special move single
    // is 100 + 810 = 910. From five lines on, the clear is worth lines squared times rivoriPlus,
    // so seven lines at level 2 give 2 x 49 x 60 = 5880.
    const SingleLockCase cases[] = {
        {"nothing", 0, kNone, 1, 0, 0},
        {"single", 1, kNone, 1, 100, 0},
        {"double at level 2", 2, kNone, 2, 600, 0},
        {"triple", 3, kNone, 1, 500, 0},
        {"four lines at level 3 arm the chain", 4, kNone, 3, 2400, 1},
        {"five lines score lines squared", 5, kNone, 1, 25 * 60, 1},
        {"seven lines", 7, kNone, 2, 2 * 49 * 60, 1},
        {"special move without lines", 0, kFullSpecialMove, 1, 400, 0},
        {"mini special move without lines", 0, kMini, 2, 220, 0},
        {"special move single", 1, kFullSpecialMove, 1, 100 + 810, 1},
        {"mini special move single", 1, kMini, 1, 100 + 210, 1},
        {"special move double", 2, kFullSpecialMove, 1, 300 + 1200, 1},
        {"mini special move double is a plain double", 2, kMini, 1, 300, 0},
        {"special move triple", 3, kFullSpecialMove, 1, 500 + 1600, 1},
    };
    for (const SingleLockCase& c : cases) {
        // Built anew for each row, so a chain armed by one case cannot raise the points of the
        // next. It also makes the cascade level checked below the first one, 0, reached from the
        // resting value of -1.
        MarathonScoreCalculator calculator(true, false, true, true);
        EXPECT_EQ(c.mPoints, calculator.CalculateScore(Result(c.mLines, c.mSpecial), c.mLevel)) << c.mName;
        EXPECT_EQ(c.mBackToBack, calculator.GetBackToBack()) << c.mName;
        EXPECT_EQ(0, calculator.GetCascadeLevel()) << c.mName;
        EXPECT_EQ(c.mLines, calculator.GetCascadeLines()) << c.mName;
    }
}

// One piece of a chain: its input, its points, and the back-to-back state after it has been
// scored.
struct ChainStep {
    int32_t mLines;
    int32_t mSpecial;
    int32_t mPoints;
    int32_t mBackToBack;
};

struct ChainCase {
    const char* mName;
    std::vector<ChainStep> mSteps;
};

// Each step is its own piece, at level 1, without combos.
TEST_F(MarathonCalculatorTest, BackToBackChains) {
    // The bonus is half of the step's points, line and special parts together. A special move
    // double on an armed chain gives (300 + 1200) x 1.5 = 2250, and a mini single gives (100 +
    // 210) x 1.5 = 465. A special move without lines earns no bonus even on an active chain, hence
    // the plain 110.
    const ChainCase cases[] = {
        {"two four-line clears: the second gets half again",
         {{4, kNone, 800, 1}, {4, kNone, 1200, 2}, {4, kNone, 1200, 2}}},
        {"a single drops the chain", {{4, kNone, 800, 1}, {1, kNone, 100, 0}, {4, kNone, 800, 1}}},
        {"a special move without lines keeps an armed chain",
         {{4, kNone, 800, 1}, {0, kFullSpecialMove, 400, 1}, {4, kNone, 1200, 2}}},
        {"a special move without lines turns an active chain back to armed",
         {{4, kNone, 800, 1}, {4, kNone, 1200, 2}, {0, kMini, 110, 1}, {2, kFullSpecialMove, 2250, 2}}},
        {"a special move without lines does not start a chain", {{0, kFullSpecialMove, 400, 0}, {4, kNone, 800, 1}}},
        {"a mini special move double drops an active chain",
         {{4, kNone, 800, 1}, {4, kNone, 1200, 2}, {2, kMini, 300, 0}}},
        {"a piece without lines or spin leaves the chain", {{4, kNone, 800, 1}, {0, kNone, 0, 1}, {4, kNone, 1200, 2}}},
        {"mini special move singles chain", {{1, kMini, 310, 1}, {1, kMini, 465, 2}}},
    };
    for (const ChainCase& c : cases) {
        MarathonScoreCalculator calculator(true, false, true, true);
        for (size_t i = 0; i < c.mSteps.size(); ++i) {
            const ChainStep& step = c.mSteps[i];
            // Starts a new cascade but leaves the back-to-back state alone, which is what lets a
            // chain run from one piece to the next.
            calculator.ResetCascade();
            EXPECT_EQ(step.mPoints, calculator.CalculateScore(Result(step.mLines, step.mSpecial), 1))
                << c.mName << ", step " << i;
            EXPECT_EQ(step.mBackToBack, calculator.GetBackToBack()) << c.mName << ", step " << i;
            // An armed chain does not count as back-to-back yet; the state must be 2.
            EXPECT_EQ(step.mBackToBack == 2, calculator.IsBackToBack()) << c.mName << ", step " << i;
        }
    }
}

TEST_F(MarathonCalculatorTest, BackToBackBonusIsTruncatedAfterTheLevel) {
    // The odd 801 makes the order of rounding visible. Truncating before the level would give (801
    // + 400) x 3 = 3603, one point less than the 3604 expected below.
    AddContainer(u"GameplayCoefficients", R"({"rivoriLineClear": 801, "back2backBonus": 0.5})");
    MarathonScoreCalculator calculator(true, false, true, true);
    // Arms the chain; its own points do not matter here. The next clear is the first that can earn
    // the bonus.
    calculator.CalculateScore(Result(4), 1);
    // 801 x 3 = 2403; half of it is 1201.5.
    EXPECT_EQ(2403 + 1201, calculator.CalculateScore(Result(4), 3));
}

// The bonus comes from a table a download may replace: it adds, and never lowers a clear's points.
TEST_F(MarathonCalculatorTest, BackToBackBonusOutsideItsRangeAddsNothing) {
    // The fraction is kept as text because it is spliced into the JSON. That allows values such as
    // 1e400, which no double can hold.
    struct Row {
        const char* mFraction;
        int32_t mPoints;
    };
    // The upper bound of 10 still counts and adds 2403 x 10 = 24030. A value past it, such as
    // 10.5, is dropped altogether and not clamped to 10, and negative values are dropped as well.
    const Row rows[] = {
        {"0", 2403},     {"10", 2403 + 24030}, {"-0.5", 2403},   {"-1e-300", 2403},
        {"10.5", 2403},  {"1e300", 2403},      {"1e400", 2403},  {"-1e400", 2403},
    };
    for (const Row& row : rows) {
        AddContainer(u"GameplayCoefficients",
                     std::string(R"({"rivoriLineClear": 801, "back2backBonus": )") + row.mFraction + "}");
        MarathonScoreCalculator calculator(true, false, true, true);
        calculator.CalculateScore(Result(4), 1);
        EXPECT_EQ(row.mPoints, calculator.CalculateScore(Result(4), 3)) << row.mFraction;
    }
}

// The count starts at 0 on the first clear and grows by one with each clear after it. At level 2
// three singles give 100 x 2 = 200, (100 + 50) x 2 = 300 and (100 + 100) x 2 = 400. The state goes
// from 0 to 1 on the first clear and to 2 once a bonus is paid.
TEST_F(MarathonCalculatorTest, CombosAddFiftyPerCountTimesLevel) {
    MarathonScoreCalculator calculator(false, true, false, false);
    const int32_t level = 2;
    EXPECT_EQ(200, calculator.CalculateScore(Result(1), level));
    EXPECT_EQ(1, calculator.GetComboState());
    EXPECT_EQ(0, calculator.GetComboCount());
    EXPECT_EQ((100 + 50) * level, calculator.CalculateScore(Result(1), level));
    EXPECT_EQ((100 + 100) * level, calculator.CalculateScore(Result(1), level)) << "third clearing piece";
    EXPECT_EQ(2, calculator.GetComboState());
    EXPECT_EQ(2, calculator.GetComboCount());

    // A result without lines ends the combo, so the next clear starts counting from 0 again.
    EXPECT_EQ(0, calculator.CalculateScore(Result(0), level));
    EXPECT_EQ(0, calculator.GetComboState());
    EXPECT_EQ(0, calculator.GetComboCount());

    // Two doubles build a running combo again, so the five-line clear that follows has something
    // to end. It gets its plain 25 x 60 x 2 = 3000.
    calculator.CalculateScore(Result(2), level);
    calculator.CalculateScore(Result(2), level);
    EXPECT_EQ(1, calculator.GetComboCount());
    EXPECT_EQ(25 * 60 * level, calculator.CalculateScore(Result(5), level)) << "five lines end the combo, no bonus";
    EXPECT_EQ(0, calculator.GetComboCount());
}

TEST_F(MarathonCalculatorTest, CombosAreOffWithoutTheOption) {
    MarathonScoreCalculator calculator(true, false, true, true);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(100, calculator.CalculateScore(Result(1), 1));
    EXPECT_EQ(0, calculator.GetComboCount());
    EXPECT_EQ(0, calculator.GetComboState());
}

TEST_F(MarathonCalculatorTest, PieceLockPointsOnlyOnTheFirstStepWithAPoint) {
    MarathonScoreCalculator calculator(true, false, true, true);
    // The same result is scored twice, point included. The lost 7 points on the second call can
    // therefore come only from the cascade having moved past its first step.
    QuadrelResult located = Result(1);
    located.mPointX = 3.0f;
    located.mPointY = 0.0f;
    EXPECT_EQ(107, calculator.CalculateScore(located, 1));
    EXPECT_EQ(100, calculator.CalculateScore(located, 1)) << "second step of the same cascade";
    EXPECT_EQ(1, calculator.GetCascadeLevel());
    EXPECT_EQ(2, calculator.GetCascadeLines());

    calculator.ResetCascade();
    QuadrelResult halfLocated = Result(1);
    halfLocated.mPointX = 3.0f;
    EXPECT_EQ(100, calculator.CalculateScore(halfLocated, 1)) << "both coordinates are needed";
    calculator.ResetCascade();
    // With no lines the lock points stand alone. At level 3 they stay 7; scaled by the level they
    // would be 21.
    QuadrelResult lockOnly;
    lockOnly.mPointX = 1.0f;
    lockOnly.mPointY = 2.0f;
    EXPECT_EQ(7, calculator.CalculateScore(lockOnly, 3)) << "lock points are not scaled by the level";
}

// The two calculators differ in their third flag alone, so that flag decides the bonus. Four lines
// at level 2 give 1600, and the bonus makes it 3600; scaled by the level it would be 5600.
TEST_F(MarathonCalculatorTest, AllClearBonusNeedsItsOption) {
    QuadrelResult allClear = Result(4);
    allClear.mAllClear = true;
    MarathonScoreCalculator withBonus(false, false, true, false);
    EXPECT_EQ(800 * 2 + 2000, withBonus.CalculateScore(allClear, 2)) << "the bonus is not scaled by the level";
    MarathonScoreCalculator withoutBonus(false, false, false, false);
    EXPECT_EQ(800 * 2, withoutBonus.CalculateScore(allClear, 2));
}

TEST_F(MarathonCalculatorTest, MissingCoefficientsScoreNothing) {
    // Throws away the coefficients from SetUp so that the empty table is the only source. Every
    // option is switched on and a lock point is given, so each missing value that this result
    // needs has to count as 0.
    JsonSettingsStore::DestroyInstance();
    AddContainer(u"GameplayCoefficients", "{}");
    MarathonScoreCalculator calculator(true, true, true, true);
    QuadrelResult result = Result(4);
    result.mAllClear = true;
    result.mPointX = result.mPointY = 1.0f;
    EXPECT_EQ(0, calculator.CalculateScore(result, 5));
    EXPECT_EQ(0, calculator.LineClearPoints(9));
}

TEST_F(MarathonCalculatorTest, HugeCoefficientsSaturate) {
    // Nine lines are worth 81 x 2,000,000,000 = 162,000,000,000 before the level is applied, far
    // beyond 32 bits. The result must stop at INT32_MAX and not wrap around. The second call
    // repeats this on an armed chain.
    AddContainer(u"GameplayCoefficients", R"({"rivoriPlus": 2000000000, "back2backBonus": 1e300})");
    MarathonScoreCalculator calculator(true, false, true, true);
    EXPECT_EQ(INT32_MAX, calculator.CalculateScore(Result(9), 1000));
    EXPECT_EQ(INT32_MAX, calculator.CalculateScore(Result(9), 1000)) << "with the back-to-back bonus";
}

TEST_F(MarathonCalculatorTest, SavedChainsComeBack) {
    // The group's fields are declared by hand before anything is written, one for each value the
    // calculator is expected to bring back.
    SGFieldGroup group(u"Calculator", nullptr);
    for (const char16_t* key : {u"BackToBack", u"Combo", u"ComboCount", u"CascadeLevel"})
        group.AddField(key, SGEntryType::Int);

    MarathonScoreCalculator saved(false, true, false, false);
    // Three clears without ResetCascade take the combo count through 0, 1 and 2 and the cascade
    // level to 2. Four-line clears therefore keep a combo going, unlike five lines.
    saved.CalculateScore(Result(4), 1);
    saved.CalculateScore(Result(4), 1);
    saved.CalculateScore(Result(1), 1);
    // Set by hand so that a known active state is in place for saving, whatever the clears above
    // left behind.
    saved.SetBackToBack(2);

    MarathonScoreCalculator restored(false, true, false, false);
    // The fields exist but nothing has been written yet, so the restored calculator has to keep
    // its fresh state. Serialize is what makes the group valid.
    restored.Unserialize(&group);
    EXPECT_EQ(-1, restored.GetCascadeLevel()) << "a group without the written mark is ignored";

    saved.Serialize(&group);
    EXPECT_TRUE(group.IsValid());
    restored.Unserialize(&group);
    EXPECT_EQ(2, restored.GetBackToBack());
    EXPECT_EQ(2, restored.GetComboState());
    EXPECT_EQ(2, restored.GetComboCount());
    EXPECT_EQ(2, restored.GetCascadeLevel());
    EXPECT_EQ(0, restored.GetCascadeLines()) << "cascade lines are not saved";

    restored.Reset();
    EXPECT_EQ(0, restored.GetBackToBack());
    EXPECT_EQ(0, restored.GetComboState());
    EXPECT_EQ(0, restored.GetComboCount());
    EXPECT_EQ(-1, restored.GetCascadeLevel());
}

using FervoCalculatorTest = ScoreFixture;

// The rain messages switch scoring on and off. When it is on, the level also multiplies the lock
// points, giving 3 x (300 + 7) = 921, while the Marathon calculator leaves them unscaled and would
// give 907.
TEST_F(FervoCalculatorTest, ScoresNothingWhileTheRainFalls) {
    FervoScoreCalculator calculator(true, false, true, true);
    QuadrelResult located = Result(2);
    located.mPointX = located.mPointY = 1.0f;
    EXPECT_EQ(0, calculator.CalculateScore(located, 3)) << "inactive until the rain ends";

    EngineMessaging::Send(kMsgRainEnds);
    // Lock points belong to the first step of a cascade. Starting a new one makes them due
    // whatever the inactive call did to the cascade level.
    calculator.ResetCascade();
    EXPECT_EQ(3 * (300 + 7), calculator.CalculateScore(located, 3));

    EngineMessaging::Send(kMsgRainBegins);
    calculator.ResetCascade();
    EXPECT_EQ(0, calculator.CalculateScore(located, 3)) << "piece-lock points included";
}

// The calculator asks for a higher multiplier by message and goes on using the level it was given.
// No score object listens here, so the level changes only through the arguments. A triple sends no
// request; four or more lines send one each.
TEST_F(FervoCalculatorTest, FrenzyDoublesAndBigClearsRaiseTheMultiplier) {
    Listen({kMsgRaiseScoreMultiplier});
    FervoScoreCalculator calculator(true, false, true, true);
    EngineMessaging::Send(kMsgRainEnds);
    Zazi::VududaDezor::FervoFrenzy frenzy(nullptr);
    calculator.SetFrenzy(&frenzy);

    EXPECT_EQ(2 * 500, calculator.CalculateScore(Result(3), 2));
    EXPECT_EQ(0, CountSent(kMsgRaiseScoreMultiplier));

    frenzy.Start();
    // The doubling is a left shift by one, so a triple at level 2 goes from 1000 to 2000 during a
    // frenzy.
    EXPECT_EQ(1u, calculator.GetScoreShift());
    EXPECT_EQ(2 * 500 * 2, calculator.CalculateScore(Result(3), 2));
    EXPECT_EQ(4 * 800 * 2, calculator.CalculateScore(Result(4), 4)) << "the level given, not a raised one";
    EXPECT_EQ(1, CountSent(kMsgRaiseScoreMultiplier));
    calculator.CalculateScore(Result(6), 1);
    EXPECT_EQ(2, CountSent(kMsgRaiseScoreMultiplier));

    frenzy.End();
    EXPECT_EQ(0u, calculator.GetScoreShift());
}

TEST_F(FervoCalculatorTest, StopsListeningWhenDestroyed) {
    auto* calculator = new FervoScoreCalculator(true, false, true, true);
    ASSERT_NE(nullptr, calculator);
    EXPECT_TRUE(EngineMessaging::GetServer()->IsHandlerRegistered(calculator, kMsgRainEnds));
    delete calculator;
    // A registration left behind would make this message call into a deleted object.
    EngineMessaging::Send(kMsgRainEnds);
    EXPECT_FALSE(EngineMessaging::GetServer()->IsHandlerRegistered(calculator, Zazi::Messaging::Server::kAnyId));
}

// A game's score as the engine builds it: announcing, listening, combos off.
class FervoScoreTest : public ScoreFixture {
protected:
    void SetUp() override {
        // The base fixture must run first because it creates the server. The handlers are then
        // added before the score is built, since building it already sends a kMsgScoreEvent that a
        // test counts.
        ScoreFixture::SetUp();
        Listen({kMsgScoreEvent, kMsgQuadrelLockedDown, kMsgCascadeMultiplierRaised, kMsgFrenzyCascadeMultiplierRaised,
                kMsgSpecialCascade, kMsgFourLinesCleared, kMsgMoreThanFourLinesCleared});
        // The fields that tests compare are copied out inside the handler; the payload pointer
        // itself is not kept.
        mLockedDown.SetAction([this](RecordingHandler&, uint32_t, void* data) {
            const auto* info = static_cast<const QuadrelLockedDownInfo*>(data);
            mLockedDownInfos.push_back({info->mResult.mLinesCleared, info->mPoints, info->mCascadeLevel,
                                        info->mCascadeLines, info->mBackToBack});
        });
        EngineMessaging::GetServer()->AddHandler(&mLockedDown, kMsgQuadrelLockedDown);
        mSpecialCascade.SetAction([this](RecordingHandler&, uint32_t, void* data) {
            mCascadeClasses.push_back(GetPayloadInt(data));
        });
        EngineMessaging::GetServer()->AddHandler(&mSpecialCascade, kMsgSpecialCascade);
        // The calculator, the statistics and the goal are handed to the score below, and TearDown
        // deletes the score alone. These pointers stay usable for checks while mScore lives.
        mCalculator = new FervoScoreCalculator(true, false, true, true);
        mCalculator->SetFrenzy(&mFrenzy);
        mStatistics = new MarathonGameStatistics();
        mScore = new FervoScore(mStatistics, mCalculator, new NoLineGoal(1), false, true);
        // Switches scoring on. It has to come after the calculator exists, because the message
        // reaches only handlers that are already registered.
        EngineMessaging::Send(kMsgRainEnds);
    }

    void TearDown() override {
        // The score goes first, while the server it is registered with still exists.
        delete mScore;
        ScoreFixture::TearDown();
    }

    // One scoring step of the current piece with that many lines.
    void Step(int32_t lines, int32_t special = kNone) {
        LineClearInfo clear;
        for (int32_t row = 0; row < lines; ++row) clear.AddClearedRow(row);
        if (lines > 0) EngineMessaging::Send(kMsgRowsCleared, &clear);
        else EngineMessaging::Send(kMsgLockedWithoutClear, &clear);
        int32_t move = special;
        EngineMessaging::Send(kMsgSpecialMoveLocked, &move);
        // Compute works out the points and leaves them readable through GetLastPoints. Apply then
        // books and announces them and moves the listener on, so the order matters.
        mScore->Compute(true);
        mScore->Apply(true);
    }

    struct LockedDown {
        int32_t mLines;
        int32_t mPoints;
        int32_t mCascadeLevel;
        int32_t mCascadeLines;
        bool mBackToBack;
    };

    RecordingHandler mLockedDown{'l'};
    RecordingHandler mSpecialCascade{'c'};
    std::vector<LockedDown> mLockedDownInfos;
    std::vector<int32_t> mCascadeClasses;
    Zazi::VududaDezor::FervoFrenzy mFrenzy{nullptr};
    FervoScoreCalculator* mCalculator = nullptr;
    MarathonGameStatistics* mStatistics = nullptr;
    FervoScore* mScore = nullptr;
};

TEST_F(FervoScoreTest, StartsAtMultiplierOneAnnouncedAndReported) {
    EXPECT_EQ(1, mScore->GetLevel());
    EXPECT_EQ(1, CountSent(kMsgScoreEvent));
    const auto& events = StatsManager::GetInstance()->GetReceivedEvents();
    ASSERT_EQ(1u, events.size());
    // Event 13 carries the multiplier. It is reported as a value to set, not one to add, so
    // repeated reports do not pile up.
    EXPECT_EQ(13, events[0].mEvent);
    EXPECT_EQ(1, events[0].mAmount);
    EXPECT_EQ(StatsManager::EventMode::kSet, events[0].mMode);
}

// Follows one lock through every stage. Soft drop messages add up, 2 + 2 = 4, and drop distances
// earn no points: the total is 300 + 1200 + 7 = 1507.
TEST_F(FervoScoreTest, ALockFlowsFromMessagesToStatisticsAndAnnouncement) {
    int32_t distance = 12;
    EngineMessaging::Send(kMsgHardDrop, &distance);
    int32_t rows = 2;
    EngineMessaging::Send(kMsgSoftDropRows, &rows);
    EngineMessaging::Send(kMsgSoftDropRows, &rows);
    LineClearInfo clear;
    clear.AddClearedRow(0);
    clear.AddClearedRow(1);
    // For a clear the scoring point comes from these two fields. It is what earns the 7 lock
    // points further down.
    clear.mLineClearX = 4.5f;
    clear.mLineClearY = 1.0f;
    EngineMessaging::Send(kMsgRowsCleared, &clear);
    int32_t spin = kFullSpecialMove;
    EngineMessaging::Send(kMsgSpecialMoveLocked, &spin);

    // Read before Apply, because Apply makes this result the previous one and the current result
    // starts empty again.
    const QuadrelResult& current = mScore->GetCurrentResult();
    EXPECT_TRUE(current.mHardDropped);
    EXPECT_EQ(12, current.mHardDroppedLines);
    EXPECT_EQ(4, current.mSoftDroppedLines);
    EXPECT_EQ(2, current.mLinesCleared);
    EXPECT_FLOAT_EQ(4.5f, current.mPointX);

    mScore->Compute(true);
    EXPECT_EQ(300 + 1200 + 7, mScore->GetLastPoints());
    EXPECT_EQ(2, mScore->GetLastLines());
    EXPECT_EQ(1, mScore->GetLastLevel());
    mScore->Apply(true);

    ASSERT_EQ(1u, mLockedDownInfos.size());
    EXPECT_EQ(2, mLockedDownInfos[0].mLines);
    EXPECT_EQ(1507, mLockedDownInfos[0].mPoints);
    EXPECT_EQ(0, mLockedDownInfos[0].mCascadeLevel);
    EXPECT_EQ(2, mLockedDownInfos[0].mCascadeLines);
    EXPECT_FALSE(mLockedDownInfos[0].mBackToBack) << "the first difficult clear only arms the chain";

    EXPECT_EQ(1507, mStatistics->GetPoints());
    EXPECT_EQ(1, mStatistics->GetStatistic(kStatDoubleTSpinCount));
    EXPECT_EQ(1507, mStatistics->GetPointsOutsideFrenzy());
    EXPECT_EQ(1507, mScore->GetCascadePoints());
    EXPECT_EQ(0, mScore->GetCurrentResult().mLinesCleared) << "the listener moved on";
    EXPECT_EQ(2, mScore->GetListener().GetPrevious().mLinesCleared);
}

TEST_F(FervoScoreTest, FourLinesRaiseTheMultiplierAfterScoring) {
    // The clear is scored with the old multiplier, 1 x 800, and only then raises it to 2. The
    // cascade total divides by the new value, 800 / 2 = 400.
    Step(4);
    EXPECT_EQ(800 + 7 * 0, mScore->GetLastPoints()) << "no lock point was reported";
    EXPECT_EQ(2, mScore->GetLevel());
    EXPECT_EQ(1, mScore->GetLastLevel());
    EXPECT_EQ(1, CountSent(kMsgFourLinesCleared));
    EXPECT_EQ(0, CountSent(kMsgCascadeMultiplierRaised));
    EXPECT_EQ(2, mStatistics->GetStatistic(kStatLevelReached)) << "recorded with the multiplier of the step";
    // Points divided by the raised multiplier: the cascade total follows the base points.
    EXPECT_EQ(400, mScore->GetCascadePoints());

    // Ends the cascade but keeps the chain, so the next four lines earn 800 x 1.5 = 1200 before
    // the multiplier of 2.
    mScore->NewPiece();
    Step(4);
    EXPECT_EQ(2 * 1200, mScore->GetLastPoints()) << "multiplier 2, back-to-back";
    EXPECT_EQ(3, mScore->GetLevel());
    EXPECT_EQ(1, mStatistics->GetStatistic(kStatBackToBackCount));
}

TEST_F(FervoScoreTest, EightLinesOfOneCascadeRaiseTheMultiplierOnce) {
    // The cascade total runs 3, 6, 9 and later 12, 15, 18. The marks at 8 and 16 are each passed
    // in the third step of their group, and only that step raises the multiplier. Steps of three
    // are too small to raise it by themselves.
    Step(3);
    Step(3);
    EXPECT_EQ(0, CountSent(kMsgCascadeMultiplierRaised));
    Step(3);
    EXPECT_EQ(1, CountSent(kMsgCascadeMultiplierRaised));
    EXPECT_EQ(0, CountSent(kMsgFrenzyCascadeMultiplierRaised)) << "only during a frenzy";
    EXPECT_EQ(2, mScore->GetLevel());
    EXPECT_EQ(2, mScore->GetCascadeWeight());
    EXPECT_EQ(std::vector<int32_t>{FervoScore::kCascadeRegular}, mCascadeClasses);

    Step(3);
    Step(3);
    EXPECT_EQ(1, CountSent(kMsgCascadeMultiplierRaised));
    Step(3);
    EXPECT_EQ(2, CountSent(kMsgCascadeMultiplierRaised)) << "16 crossed at another step";
    EXPECT_EQ(3, mScore->GetLevel());
    EXPECT_EQ((std::vector<int32_t>{FervoScore::kCascadeRegular, FervoScore::kCascadeMega}), mCascadeClasses);
    EXPECT_EQ(18, mStatistics->GetMostCascadeLines());
    EXPECT_EQ(15, mStatistics->GetCascadeLines()) << "all steps after the first";

    mScore->NewPiece();
    EXPECT_EQ(0, mScore->GetPreviousCascadeLines());
    EXPECT_EQ(1, mScore->GetCascadeWeight());
    EXPECT_EQ(0, mScore->GetCascadePoints());
    Step(3);
    Step(3);
    Step(3);
    EXPECT_EQ(3, CountSent(kMsgCascadeMultiplierRaised)) << "a new piece starts a new cascade";
}

TEST_F(FervoScoreTest, OneStepCrossingTwoMarksRaisesOnce) {
    Step(1);
    // Takes the total from 1 to 18, past both 8 and 16. The mega class is recorded and the regular
    // one is skipped.
    Step(17);
    EXPECT_EQ(1, CountSent(kMsgCascadeMultiplierRaised));
    EXPECT_TRUE(mScore->IsCascadeReached(FervoScore::kCascadeMega)) << "only the largest class crossed is taken";
    EXPECT_FALSE(mScore->IsCascadeReached(FervoScore::kCascadeRegular));
    EXPECT_EQ(1, CountSent(kMsgMoreThanFourLinesCleared)) << "the first class, reached by a big clear";
    EXPECT_TRUE(mCascadeClasses.empty());
}

// A big clear normally sends its own notice. When it also reaches the first class of the cascade,
// the notice is sent in place of the class message; once a class has been reached, later classes
// are sent as such and plain big clears stay silent. The totals here are 4, 8, 16 and 20.
TEST_F(FervoScoreTest, BigClearNoticesAndCascadeClasses) {
    Step(4);
    EXPECT_EQ(1, CountSent(kMsgFourLinesCleared)) << "no class reached yet";
    Step(4);
    EXPECT_EQ(2, CountSent(kMsgFourLinesCleared)) << "first class reached by a big clear";
    EXPECT_TRUE(mCascadeClasses.empty());
    Step(8);
    EXPECT_EQ(std::vector<int32_t>{FervoScore::kCascadeMega}, mCascadeClasses);
    EXPECT_EQ(0, CountSent(kMsgMoreThanFourLinesCleared));
    Step(4);
    EXPECT_EQ(2, CountSent(kMsgFourLinesCleared)) << "a class was reached before: no notice";

    mScore->NewPiece();
    ForgetSent();
    mCascadeClasses.clear();
    // The new cascade runs through 5, 8 and 32 lines. The regular class is now reached by a small
    // clear, so it gets its class message, and 24 lines then carry the total to the ultra class.
    Step(5);
    EXPECT_EQ(1, CountSent(kMsgMoreThanFourLinesCleared));
    Step(3);
    Step(24);
    EXPECT_EQ((std::vector<int32_t>{FervoScore::kCascadeRegular, FervoScore::kCascadeUltra}), mCascadeClasses);
    EXPECT_EQ(1, CountSent(kMsgMoreThanFourLinesCleared)) << "not the first class any more";
}

TEST_F(FervoScoreTest, CascadeSizesComeFromTheStoreWithSaneDefaults) {
    // Added after the score was built and still effective, so the sizes are read when needed and
    // not kept from construction. Zero and negative sizes fall back to the defaults of 16 and 32.
    AddContainer(u"CoreMechanicsCoefficients",
                 R"({"RegularCascadeSize": 2, "MegaCascadeSize": 0, "UltraCascadeSize": -1})");
    EXPECT_EQ(2, FervoScore::GetCascadeSize(FervoScore::kCascadeRegular));
    EXPECT_EQ(16, FervoScore::GetCascadeSize(FervoScore::kCascadeMega)) << "0 would divide by zero";
    EXPECT_EQ(32, FervoScore::GetCascadeSize(FervoScore::kCascadeUltra));
    Step(1);
    Step(1);
    EXPECT_EQ(std::vector<int32_t>{FervoScore::kCascadeRegular}, mCascadeClasses);
}

TEST_F(FervoScoreTest, FrenzyMessagesFeedTheStatistics) {
    int32_t tick = 30;
    EngineMessaging::Send(kMsgGameTimerTick, &tick);
    EXPECT_EQ(0, mStatistics->GetAmountDuringFrenzy());

    bool active = true;
    // The payload is a flag: true starts the frenzy, false ends it. The same message id serves
    // both, and ending does not raise the frenzy count.
    EngineMessaging::Send(kMsgFrenzyBegins, &active);
    EXPECT_TRUE(mScore->IsFrenzyActive());
    EXPECT_EQ(1, mStatistics->GetFrenzyCount());
    EngineMessaging::Send(kMsgGameTimerTick, &tick);
    EXPECT_EQ(30, mStatistics->GetAmountDuringFrenzy());
    EXPECT_EQ(0, mStatistics->GetAmountDuringCascades()) << "no cascade step after the first yet";

    Step(1);
    Step(1);
    EngineMessaging::Send(kMsgGameTimerTick, &tick);
    EXPECT_EQ(30, mStatistics->GetAmountDuringCascades());
    // The points are not doubled, although the score counts a frenzy. Doubling depends on the
    // FervoFrenzy object given to the calculator, and this test does not start it.
    const int32_t duringFrenzy = mStatistics->GetPointsDuringFrenzy();
    EXPECT_EQ(200, duringFrenzy) << "the two singles";
    mScore->AddScore(50, 0);
    EXPECT_EQ(duringFrenzy + 50, mStatistics->GetPointsDuringFrenzy());

    active = false;
    EngineMessaging::Send(kMsgFrenzyBegins, &active);
    EXPECT_EQ(1, mStatistics->GetFrenzyCount());
    int32_t finisher = 3;
    EngineMessaging::Send(kMsgFinisherStarted, &finisher);
    EXPECT_TRUE(mScore->IsFrenzyFinished());
    // With the frenzy over and the finisher started, added points go into a third total, apart
    // from those during and outside a frenzy.
    mScore->AddScore(70, 0);
    EXPECT_EQ(70, mStatistics->GetPointsAfterFrenzy());
}

TEST_F(FervoScoreTest, CascadeEventsDuringFrenzyAreDoubled) {
    bool active = true;
    EngineMessaging::Send(kMsgFrenzyBegins, &active);
    // The third step passes the mark at 8 lines. Without a frenzy the same three steps send no
    // message of this kind.
    Step(3);
    Step(3);
    Step(3);
    EXPECT_EQ(1, CountSent(kMsgFrenzyCascadeMultiplierRaised));
}

TEST_F(FervoScoreTest, FrozenMultiplierIgnoresRaisesUntilTheNextGame) {
    // Freezing blocks both ways of changing the multiplier, the raise message and a direct
    // SetMultiplier.
    mScore->SetMultiplierEnabled(false);
    EngineMessaging::Send(kMsgRaiseScoreMultiplier);
    mScore->SetMultiplier(9);
    EXPECT_EQ(1, mScore->GetLevel());

    mScore->SetMultiplier(1);
    mScore->SetMultiplierEnabled(true);
    EngineMessaging::Send(kMsgRaiseScoreMultiplier);
    EngineMessaging::Send(kMsgRaiseScoreMultiplier);
    // Freezing keeps the value reached so far, 1 + 2 raises = 3. Reset goes past the freeze: it
    // returns to 1 and lifts it.
    mScore->SetMultiplierEnabled(false);
    EXPECT_EQ(3, mScore->GetLevel());

    mScore->Reset();
    EXPECT_EQ(1, mScore->GetLevel());
    EXPECT_TRUE(mScore->IsMultiplierEnabled());
}

TEST_F(FervoScoreTest, SilentMultiplierChangesAreStillReported) {
    // Building the score has already sent one score event, which would spoil the zero expected
    // below.
    ForgetSent();
    mScore->SetMultiplier(5, true);
    EXPECT_EQ(0, CountSent(kMsgScoreEvent));
    EXPECT_EQ(13, StatsManager::GetInstance()->GetReceivedEvents().back().mEvent);
    EXPECT_EQ(5, StatsManager::GetInstance()->GetReceivedEvents().back().mAmount);
}

TEST_F(FervoScoreTest, ResetStartsAFreshGame) {
    bool active = true;
    EngineMessaging::Send(kMsgFrenzyBegins, &active);
    // Two big clears in one cascade leave something for Reset to clear in each place: a raised
    // multiplier, an active chain, points, and a total of 8 lines, which reaches the regular
    // class.
    Step(4);
    Step(4);
    mScore->Reset();
    EXPECT_EQ(1, mScore->GetLevel());
    EXPECT_FALSE(mScore->IsFrenzyActive());
    EXPECT_EQ(0, mScore->GetPoints());
    EXPECT_EQ(0, mScore->GetBackToBack());
    EXPECT_EQ(-1, mScore->GetCascadeLevel());
    EXPECT_EQ(0, mScore->GetPreviousCascadeLines());
    EXPECT_FALSE(mScore->IsCascadeReached(FervoScore::kCascadeRegular));
}

TEST_F(FervoScoreTest, PlacementsStackHeightAndCountedMessages) {
    int32_t cause = 1;
    EngineMessaging::Send(kMsgQuadrelLocking, &cause);
    // Cause 1 has a counter of its own, while 9 falls into the shared one. Both messages count as
    // a placed piece.
    cause = 9;
    EngineMessaging::Send(kMsgPlacedByEffect, &cause);
    // The height travels in the payload word itself and not behind a pointer as the causes do. The
    // sum expected for 6 is 7, one more than the value sent.
    EngineMessaging::Send(kMsgStackHeight, MakePayloadWord(6));
    EngineMessaging::Send(kMsgStatisticsCounted);
    EXPECT_EQ(2, mStatistics->GetPiecesPlaced());
    EXPECT_EQ(1, mStatistics->GetStatistic(kStatPlacedByCause1));
    EXPECT_EQ(1, mStatistics->GetStatistic(kStatPlacedByOtherCause));
    EXPECT_EQ(7, mStatistics->GetStackHeightSum());
    EXPECT_EQ(1, mStatistics->GetMessage1130Count());
}

TEST_F(FervoScoreTest, ScoreLinesScoresOutsideALock) {
    // Goes around messages, Compute and Apply: the points are returned and booked in one call.
    EXPECT_EQ(500, mScore->ScoreLines(3));
    EXPECT_EQ(500, mScore->GetPoints());
    EXPECT_EQ(3, mStatistics->GetClearedLines());
    EXPECT_EQ(500, mStatistics->GetPointsOutsideFrenzy());
}

TEST_F(FervoScoreTest, CopyFromTakesMultiplierChainsAndStatistics) {
    Step(4);
    Step(4);
    bool active = true;
    EngineMessaging::Send(kMsgFrenzyBegins, &active);

    // The fourth argument makes this score passive, so the state compared below can have come only
    // through CopyFrom and not from messages.
    auto* copy = new FervoScore(new MarathonGameStatistics(), new FervoScoreCalculator(true, false, true, true),
                                new NoLineGoal(1), true, false);
    copy->CopyFrom(*mScore);
    EXPECT_EQ(mScore->GetLevel(), copy->GetLevel());
    EXPECT_TRUE(copy->IsFrenzyActive());
    EXPECT_EQ(mScore->GetLastPoints(), copy->GetLastPoints());
    EXPECT_EQ(mScore->GetBackToBack(), copy->GetBackToBack());
    EXPECT_EQ(mScore->GetCascadeLines(), copy->GetCascadeLines());
    EXPECT_TRUE(copy->GetStatistics()->Equals(*mStatistics));
    delete copy;
}

TEST_F(FervoScoreTest, PassiveScoreListensToNothing) {
    auto* passive = new FervoScore(new MarathonGameStatistics(), new MarathonScoreCalculator(true, false, true, true),
                                   new NoLineGoal(1), true, true);
    EXPECT_FALSE(EngineMessaging::GetServer()->IsHandlerRegistered(passive, Zazi::Messaging::Server::kAnyId));
    int32_t cause = 0;
    // The fixture's own score receives this message too; the check concerns the passive one alone.
    EngineMessaging::Send(kMsgQuadrelLocking, &cause);
    EXPECT_EQ(0, passive->GetStatistics()->GetPiecesPlaced());
    delete passive;
}

TEST_F(FervoScoreTest, SavedScoreComesBack) {
    // The saved tree is laid out in advance with one nested group for each part of the score. The
    // listener group holds the pending lock, so a game can be saved between its messages and its
    // scoring.
    SGFieldGroup score(u"Score", nullptr);
    SGFieldGroup* listener = score.AddGroup(u"ScoreListener");
    for (const char16_t* key : {u"LineClearedCount", u"RotationSpecialMove", u"HardDroppedLines",
                                u"SoftDroppedLines", u"OneTouchGhostPercentage"})
        listener->AddField(key, SGEntryType::Int);
    listener->AddField(u"HardDropped", SGEntryType::Bool);
    listener->AddField(u"IsAllClear", SGEntryType::Bool);
    SGFieldGroup* statistics = score.AddGroup(u"GameStatistics");
    statistics->AddField(u"Points", SGEntryType::Int);
    SGFieldGroup* calculator = score.AddGroup(u"Calculator");
    calculator->AddField(u"BackToBack", SGEntryType::Int);
    score.AddGroup(u"Goal");

    Step(4);
    // From here on a second lock is reported but not computed. The save must keep it as pending
    // input while the points stay at the 800 of the first clear.
    int32_t percentage = 64;
    EngineMessaging::Send(kMsgOneTouchGhostPercentage, &percentage);
    int32_t distance = 3;
    EngineMessaging::Send(kMsgHardDrop, &distance);
    LineClearInfo clear;
    clear.AddClearedRow(5);
    clear.mAllClear = true;
    EngineMessaging::Send(kMsgRowsCleared, &clear);
    mScore->Serialize(&score);
    EXPECT_TRUE(score.IsValid());
    EXPECT_TRUE(listener->IsValid());

    auto* restored = new FervoScore(new MarathonGameStatistics(), new FervoScoreCalculator(true, false, true, true),
                                    new NoLineGoal(1), true, false);
    restored->Unserialize(&score);
    const QuadrelResult& result = restored->GetCurrentResult();
    EXPECT_EQ(1, result.mLinesCleared);
    EXPECT_EQ(kNone, result.mRotationSpecialMove);
    EXPECT_EQ(64, result.mOneTouchGhostPercentage);
    EXPECT_TRUE(result.mHardDropped);
    EXPECT_EQ(3, result.mHardDroppedLines);
    EXPECT_TRUE(result.mAllClear);
    EXPECT_EQ(800, restored->GetPoints());
    EXPECT_EQ(1, restored->GetBackToBack());
    delete restored;
}

// The listener is called directly, so this test needs neither the server nor the store. A hard
// drop without a payload still marks the piece as dropped, with a distance of 0, while an invalid
// or missing clear record changes nothing.
TEST(ScoreListenerTest, InvalidRecordsAndMissingPayloadsAreHarmless) {
    ScoreListener listener;
    LineClearInfo clear;
    clear.AddClearedRow(0);
    clear.mValid = false;
    listener.HandleMessage(kMsgRowsCleared, &clear);
    listener.HandleMessage(kMsgRowsCleared, nullptr);
    listener.HandleMessage(kMsgLockedWithoutClear, nullptr);
    listener.HandleMessage(kMsgHardDrop, nullptr);
    EXPECT_EQ(0, listener.GetCurrent().mLinesCleared);
    EXPECT_TRUE(listener.GetCurrent().mHardDropped);
    EXPECT_EQ(0, listener.GetCurrent().mHardDroppedLines);

    clear.mValid = true;
    // A lock without a clear takes its point from these fields, not from the line-clear ones. The
    // record still holds the row added above, and that row must be left out of the line count.
    clear.mLockX = 2.0f;
    clear.mLockY = 7.0f;
    listener.HandleMessage(kMsgLockedWithoutClear, &clear);
    EXPECT_EQ(0, listener.GetCurrent().mLinesCleared) << "a lock without a clear reports only its point";
    EXPECT_FLOAT_EQ(7.0f, listener.GetCurrent().mPointY);
}

} // namespace
