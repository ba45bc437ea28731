/*
 * Checks the counters of a marathon game and the events they report to the StatsManager singleton.
 * The first group of tests feeds locks and scores straight into a statistics object and compares
 * counters, events, merging, copying and saving. The scripted game instead sends engine messages,
 * lets the score compute and apply each step, and then compares the same counters with totals
 * worked out by hand. The singletons outlive a single test, so the fixtures and the last test
 * destroy them before the next test starts.
 */
#include "data/savegame/SGEntry.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoScore.h"
#include "game/core/FervoScoreCalculator.h"
#include "game/core/GameStatistics.h"
#include "game/core/RivoriLineGoal.h"
#include "game/core/ScoreListener.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Zazi::RivoriCore;
using Zazi::RivoriApp::StatsManager;
using Zazi::SGSystem::SGEntryType;
using Zazi::SGSystem::SGFieldGroup;

namespace {

// A special move of 0 already means a full one, so a lock without any move has to pass -1; a plain
// 0 would be counted as a T-spin.
constexpr int32_t kNone = -1;
constexpr int32_t kFullSpecialMove = 0;
constexpr int32_t kMini = 1;

using EventList = std::vector<std::pair<int32_t, int32_t>>;

// The (event, amount) pairs the statistics reported, in order.
EventList ReportedEvents() {
    EventList events;
    // Only the event and its amount are kept. The mode each event was received with is dropped, so
    // comparisons made through this list do not notice a wrong mode.
    for (const StatsManager::ReceivedEvent& event : StatsManager::GetInstance()->GetReceivedEvents())
        events.emplace_back(event.mEvent, event.mAmount);
    return events;
}

class GameStatisticsTest : public ::testing::Test {
protected:
    // The manager collects events across tests. Destroying it makes the next GetInstance build an
    // empty one, so no test sees the events of another.
    void TearDown() override { StatsManager::DestroyInstance(); }

    // One lock with its facts as the score builds them.
    void Lock(int32_t lines, int32_t special = kNone, int32_t points = 0, int32_t level = 1, bool backToBack = false,
              int16_t comboCount = 0, int32_t cascadeLevel = 0, int32_t cascadeLines = 0, bool allClear = false) {
        QuadrelResult result;
        result.mLinesCleared = lines;
        result.mRotationSpecialMove = special;
        result.mAllClear = allClear;
        // The points go in twice, once inside the lock's facts and once as an argument of
        // RecordLock, and both have to be the same value to describe one lock. The level is given
        // to RecordLock alone.
        QuadrelLockedDownInfo info(result, backToBack, comboCount, cascadeLevel, points, cascadeLines);
        mStatistics.RecordLock(info, points, level);
    }

    // Statistics that differ from 0.
    std::map<int32_t, int32_t> NonZero() const {
        // Leaving out zeros lets a test name just the counters it expects to move; a counter that
        // moved by mistake then shows up as an extra entry and fails the comparison.
        std::map<int32_t, int32_t> values;
        for (int32_t id = 0; id < kStatCount; ++id)
            if (mStatistics.GetStatistic(id) != 0) values[id] = mStatistics.GetStatistic(id);
        return values;
    }

    MarathonGameStatistics mStatistics;
};

struct LockCase {
    const char* mName;
    int32_t mLines;
    int32_t mSpecial;
    bool mBackToBack;
    int32_t mCascadeLevel;
    bool mAllClear;
    std::map<int32_t, int32_t> mStatistics; // besides cleared lines, points and level
    EventList mEvents;                      // before the closing lines and points
};

// Runs each kind of lock on its own and compares all counters and the exact order of events. A
// full special move double, for example, must report {10, 1}, {4, 1}, then {2, 2} for its lines
// and {1, 40} for its points. A mini double counts as a plain double, while a mini single has its
// own counter but still reports event 3. The back-to-back flag counts only when lines were
// cleared.
TEST_F(GameStatisticsTest, OneLockCountsItsKindAndReportsIt) {
    const LockCase cases[] = {
        {"single", 1, kNone, false, 0, false, {{kStatSingleCount, 1}}, {{3, 1}}},
        {"double", 2, kNone, false, 0, false, {{kStatDoubleCount, 1}}, {{4, 1}}},
        {"triple", 3, kNone, false, 0, false, {{kStatTripleCount, 1}}, {{5, 1}}},
        {"four lines", 4, kNone, false, 0, false, {{kStatRivoriCount, 1}}, {{6, 1}, {8, 1}}},
        {"six lines", 6, kNone, false, 0, false, {{kStatRivoriPlusCount, 1}}, {{7, 1}, {8, 1}}},
        {"special move double", 2, kFullSpecialMove, false, 0, false, {{kStatDoubleTSpinCount, 1}, {kStatAllTSpins, 1}},
         {{10, 1}, {4, 1}}},
        {"mini special move double is a plain double", 2, kMini, false, 0, false, {{kStatDoubleCount, 1}}, {{4, 1}}},
        {"special move triple", 3, kFullSpecialMove, false, 0, false, {{kStatTripleTSpinCount, 1}, {kStatAllTSpins, 1}},
         {{10, 1}, {5, 1}}},
        {"special move single", 1, kFullSpecialMove, false, 0, false, {{kStatSingleTSpinCount, 1}, {kStatAllTSpins, 1}},
         {{10, 1}, {3, 1}}},
        {"mini special move single", 1, kMini, false, 0, false, {{kStatSingleMiniTSpinCount, 1}, {kStatAllTSpins, 1}},
         {{3, 1}}},
        {"special move", 0, kFullSpecialMove, false, 0, false, {{kStatTSpinCount, 1}, {kStatAllTSpins, 1}}, {{10, 1}}},
        {"mini special move", 0, kMini, false, 0, false, {{kStatMiniTSpinCount, 1}, {kStatAllTSpins, 1}}, {}},
        {"plain lock", 0, kNone, false, 0, false, {}, {}},
        {"back-to-back four lines", 4, kNone, true, 0, false, {{kStatRivoriCount, 1}, {kStatBackToBackCount, 1}},
         {{9, 1}, {6, 1}, {8, 1}}},
        {"back-to-back flag without lines", 0, kFullSpecialMove, true, 0, false, {{kStatTSpinCount, 1}, {kStatAllTSpins, 1}},
         {{10, 1}}},
        {"later cascade step", 2, kNone, false, 1, false,
         {{kStatDoubleCount, 1}, {kStatCascadeLines, 2}, {kStatMostCascadeLines, 5}}, {{14, 1}, {4, 1}}},
        {"all clear", 1, kNone, false, 0, true, {{kStatSingleCount, 1}, {kStatAllClears, 1}}, {{11, 1}, {3, 1}}},
    };
    for (const LockCase& c : cases) {
        // The cases share one statistics object and one manager, so both are emptied first;
        // otherwise the counts of earlier cases would add up.
        mStatistics.Reset();
        StatsManager::GetInstance()->ClearReceivedEvents();
        // Every case passes 5 cascade lines, but only the case with cascade level 1 expects them
        // in kStatMostCascadeLines. This shows that the number is ignored on the first step of a
        // lock.
        Lock(c.mLines, c.mSpecial, 40, 3, c.mBackToBack, 0, c.mCascadeLevel, 5, c.mAllClear);

        std::map<int32_t, int32_t> expected = c.mStatistics;
        // An entry with value 0 would never match, because NonZero leaves zeros out, so locks
        // without lines add nothing here.
        if (c.mLines) expected[kStatClearedLines] = c.mLines;
        expected[kStatPoints] = 40;
        expected[kStatLevelReached] = 3;
        EXPECT_EQ(expected, NonZero()) << c.mName;

        EventList events = c.mEvents;
        // The line event comes after the events of the lock's kind, and the points event closes
        // the list. A lock without lines reports no line event at all.
        if (c.mLines) events.emplace_back(2, c.mLines);
        events.emplace_back(1, 40);
        EXPECT_EQ(events, ReportedEvents()) << c.mName;
    }
}

TEST_F(GameStatisticsTest, StartingLevelComesFromTheFirstLockOnly) {
    mStatistics.AddScore(10, 7, 0);
    EXPECT_EQ(-1, mStatistics.GetStartingLevel()) << "points outside a lock do not start the game";
    Lock(1, kNone, 10, 2);
    Lock(1, kNone, 10, 5);
    EXPECT_EQ(2, mStatistics.GetStartingLevel());
    // AddScore passed level 7 earlier, yet 5 is expected: the counter holds the latest level, not
    // the highest one.
    EXPECT_EQ(5, mStatistics.GetStatistic(kStatLevelReached));
    mStatistics.Reset();
    EXPECT_EQ(-1, mStatistics.GetStartingLevel());
}

// A streak is counted when the combo leaves 0, not on each lock. The sequence 0, 1, 2, 3, 3, 0, 0,
// 1, 0 leaves 0 twice, which gives 2 streaks with a longest combo of 3, and the final 0 ends the
// streak. The extra lock with combo 1 opens a new one.
TEST_F(GameStatisticsTest, ComboStreaksCountOncePerStreak) {
    for (int16_t combo : {0, 1, 2, 3, 3, 0, 0, 1, 0})
        Lock(1, kNone, 0, 1, false, combo);
    EXPECT_EQ(2, mStatistics.GetStatistic(kStatComboStreaks));
    EXPECT_EQ(3, mStatistics.GetStatistic(kStatMaxComboStreak));
    EXPECT_FALSE(mStatistics.IsInComboStreak());
    Lock(1, kNone, 0, 1, false, 1);
    EXPECT_TRUE(mStatistics.IsInComboStreak());
}

// The arguments are points, level and lines. The second call adds no points or lines but still
// moves the level from 4 to 6. Points are reported before lines here, the reverse of the order
// used for a lock.
TEST_F(GameStatisticsTest, AddScoreAddsPointsLinesAndLevel) {
    mStatistics.AddScore(250, 4, 3);
    mStatistics.AddScore(0, 6, 0);
    EXPECT_EQ(250, mStatistics.GetPoints());
    EXPECT_EQ(3, mStatistics.GetClearedLines());
    EXPECT_EQ(6, mStatistics.GetStatistic(kStatLevelReached));
    // Zero amounts never reach the manager.
    EXPECT_EQ((EventList{{1, 250}, {2, 3}}), ReportedEvents());
}

TEST_F(GameStatisticsTest, PlacementsAreCountedByCause) {
    const std::pair<int32_t, int32_t> causes[] = {
        {0, kStatPlacedByCause0}, {1, kStatPlacedByCause1},     {2, kStatPlacedByCause2},
        {3, kStatPlacedByOtherCause}, {-1, kStatPlacedByOtherCause}, {1000, kStatPlacedByOtherCause},
    };
    int32_t placed = 0;
    // Causes 0, 1 and 2 have counters of their own, and anything else, negative values included,
    // shares one. That shared counter is raised three times here, so the loop compares against the
    // value before each call instead of a fixed 1. CountPlacement returns the new value of the
    // counter it raised.
    for (const auto& [cause, id] : causes) {
        const int32_t before = mStatistics.GetStatistic(id);
        EXPECT_EQ(before + 1, mStatistics.CountPlacement(cause)) << cause;
        EXPECT_EQ(before + 1, mStatistics.GetStatistic(id)) << cause;
        EXPECT_EQ(++placed, mStatistics.GetPiecesPlaced());
    }
    // The parentheses select the vector constructor that makes six copies of the pair: one report
    // per placement, whatever its cause.
    EXPECT_EQ(EventList(6, {16, 1}), ReportedEvents());
}

TEST_F(GameStatisticsTest, DurationStackHeightAndInvalidIds) {
    mStatistics.SetGameDuration(119999);
    // The duration is given in milliseconds and kept in whole seconds, rounded down: 119999 gives
    // 119.
    EXPECT_EQ(119, mStatistics.GetStatistic(kStatGameDuration));
    mStatistics.AddStackHeight(4);
    mStatistics.AddStackHeight(-1);
    // Each sample adds its value plus one, so 4 adds 5 and -1 adds nothing. The sample with -1
    // still counts, which is why there are 2 samples.
    EXPECT_EQ(5, mStatistics.GetStackHeightSum());
    EXPECT_EQ(2, mStatistics.GetStackHeightSamples());
    // Ids run from 0 to kStatCount - 1; one step outside on either side reads as 0.
    EXPECT_EQ(0, mStatistics.GetStatistic(kStatCount));
    EXPECT_EQ(0, mStatistics.GetStatistic(-1));
}

TEST_F(GameStatisticsTest, MergeAddsKeepsMaximaAndTakesThePoints) {
    MarathonGameStatistics totals;
    totals.AddScore(900, 3, 10);
    Lock(1, kNone, 0, 1);
    Lock(2, kFullSpecialMove, 100, 5, false, 2);
    mStatistics.SetGameDuration(30000);

    // The object the call is made on receives the values, and the argument is only read. Lines add
    // up to 10 + 1 + 2 = 13, while the longest combo and the level keep the larger value.
    totals.MergeInto(mStatistics);
    EXPECT_EQ(13, totals.GetClearedLines());
    EXPECT_EQ(1, totals.GetStatistic(kStatComboStreaks));
    EXPECT_EQ(1, totals.GetStatistic(kStatDoubleTSpinCount));
    EXPECT_EQ(30, totals.GetStatistic(kStatGameDuration));
    EXPECT_EQ(100, totals.GetPoints()) << "points are replaced, not summed";
    EXPECT_EQ(2, totals.GetStatistic(kStatMaxComboStreak));
    EXPECT_EQ(5, totals.GetStatistic(kStatLevelReached)) << "the game left its starting level";
    EXPECT_TRUE(totals.IsMaxStatistic(kStatLevelReached));
    EXPECT_FALSE(totals.IsMaxStatistic(kStatPoints));

    // This game starts and ends at level 8. Although 8 is higher than the 5 held in the totals, it
    // must not be taken, because the level was never reached through play.
    MarathonGameStatistics flat;
    QuadrelResult result;
    flat.RecordLock(QuadrelLockedDownInfo(result, false, 0, 0, 0, 0), 0, 8);
    totals.MergeInto(flat);
    EXPECT_EQ(5, totals.GetStatistic(kStatLevelReached)) << "a game that never left its starting level";
}

TEST_F(GameStatisticsTest, CopyCompareAndOrder) {
    Lock(4, kNone, 300, 2, false, 1);
    MarathonGameStatistics copy;
    EXPECT_TRUE(copy.Differs(mStatistics));
    copy.CopyFrom(mStatistics);
    EXPECT_TRUE(copy.Equals(mStatistics));
    EXPECT_TRUE(copy.IsInComboStreak());
    EXPECT_EQ(-1, copy.GetStartingLevel()) << "only the statistics and the streak flag are copied";

    mStatistics.AddStackHeight(3);
    EXPECT_TRUE(copy.Equals(mStatistics)) << "further fields are not compared";
    // The level stays at 2 and no lines are added, so the one extra point, 301 against 300, is
    // what decides the order. The comparison is strict: a game is not higher than itself.
    mStatistics.AddScore(1, 2, 0);
    EXPECT_TRUE(copy.IsLowerThan(mStatistics));
    EXPECT_TRUE(mStatistics.IsHigherThan(copy));
    EXPECT_FALSE(copy.IsHigherThan(copy));

    Zazi::RivoriApp::MarathonNetworkGameStatistics network;
    network.CopyFrom(mStatistics);
    EXPECT_EQ(301, network.GetPoints());
}

TEST_F(GameStatisticsTest, SavedKeysComeBackAndOthersDoNot) {
    const char16_t* const intKeys[] = {
        u"ClearedLines", u"ClearedLinesZClubBonus", u"BackToBackCount", u"GameDuration", u"SingleCount",
        u"DoubleCount", u"TripleCount", u"RivoriCount", u"MiniTSpinCount", u"SingleMiniTSpinCount",
        u"TSpinCount", u"SingleTSpinCount", u"DoubleTSpinCount", u"TripleTSpinCount", u"Points",
        u"LevelReached", u"StartingLevel", u"ComboCount", u"MaxComboStreak",
    };
    SGFieldGroup group(u"GameStatistics", nullptr);
    // The fields are declared up front because the test reads back only what the group has a place
    // for.
    for (const char16_t* key : intKeys) group.AddField(key, SGEntryType::Int);
    group.AddField(u"IsInComboStreak", SGEntryType::Bool);

    Lock(4, kNone, 500, 3, true, 2, 0, 4);
    Lock(2, kFullSpecialMove, 300, 4, false, 3, 1, 6);
    Lock(0, kMini, 0, 4, false, 3);
    mStatistics.SetGameDuration(61000);
    mStatistics.CountPlacement(1);
    mStatistics.AddStackHeight(9);

    MarathonGameStatistics restored;
    // Nothing has been written yet, so the group lacks its valid mark and reading it must leave
    // the starting level at -1. Serialize sets the mark, and the second read then takes the
    // values.
    restored.Unserialize(&group);
    EXPECT_EQ(-1, restored.GetStartingLevel());
    mStatistics.Serialize(&group);
    EXPECT_TRUE(group.IsValid());
    restored.Unserialize(&group);

    const int32_t saved[] = {kStatClearedLines, kStatBackToBackCount, kStatGameDuration, kStatRivoriCount,
                             kStatMiniTSpinCount, kStatDoubleTSpinCount, kStatPoints, kStatLevelReached,
                             kStatComboStreaks, kStatMaxComboStreak};
    for (int32_t id : saved) EXPECT_EQ(mStatistics.GetStatistic(id), restored.GetStatistic(id)) << id;
    EXPECT_EQ(6, restored.GetClearedLines());
    // The starting level is left out by CopyFrom but does belong to the save; it is the level of
    // the first lock, 3.
    EXPECT_EQ(3, restored.GetStartingLevel());
    EXPECT_TRUE(restored.IsInComboStreak());
    // Each of these is above zero in the saved game, for example 2 cascade lines and 1 placed
    // piece, so a 0 here proves that it was not carried over.
    for (int32_t id : {kStatCascadeLines, kStatAllTSpins, kStatPiecesPlaced, kStatPlacedByCause1,
                       kStatMostCascadeLines})
        EXPECT_EQ(0, restored.GetStatistic(id)) << "not saved: " << id;
    EXPECT_EQ(0, restored.GetStackHeightSum());
}

// The statistics of a game fed by the engine's messages through the game's score.
class ScriptedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(
            uR"({"singleLineClear": 10, "doubleLineClear": 30, "rivoriLineClear": 80, "tSpinDouble": 120,
                 "pieceLockPoints": 1, "back2backBonus": 0.5})",
            u"GameplayCoefficients"));
        // The settings are in place and the message server runs before the score is built, and
        // TearDown goes the opposite way: the score is deleted first, while the server still
        // exists.
        ASSERT_TRUE(EngineMessaging::CreateServer());
        mStatistics = new MarathonGameStatistics();
        mScore = new FervoScore(mStatistics, new FervoScoreCalculator(true, false, true, true), new NoLineGoal(1),
                                false, true);
        EngineMessaging::Send(kMsgRainEnds);
        // Whatever was reported during the set-up is dropped, so the event totals cover the
        // scripted pieces alone.
        StatsManager::GetInstance()->ClearReceivedEvents();
    }

    void TearDown() override {
        delete mScore;
        EngineMessaging::DestroyServer();
        JsonSettingsStore::DestroyInstance();
        StatsManager::DestroyInstance();
    }

    // A piece locks, clears the rows given (or none) and is scored in one step per entry of
    // cascade; every step after the first clears its rows by gravity.
    void Piece(std::initializer_list<int32_t> cascade, int32_t special = kNone, int32_t cause = 0) {
        mScore->NewPiece();
        // Despite its name this carries the cause of the placement, which selects the
        // kStatPlacedByCause counter. Sent once per piece, it keeps cascade steps from counting as
        // further pieces.
        int32_t kind = cause;
        EngineMessaging::Send(kMsgQuadrelLocking, &kind);
        EngineMessaging::Send(kMsgStackHeight, MakePayloadWord(3));
        bool firstStep = true;
        for (int32_t lines : cascade) {
            LineClearInfo clear;
            for (int32_t row = 0; row < lines; ++row) clear.AddClearedRow(row);
            clear.mLockX = 4.0f;
            clear.mLockY = 2.0f;
            if (lines > 0) {
                clear.mLineClearX = 4.0f;
                clear.mLineClearY = 1.0f;
                // The message carries the address of a local that ends with this loop step, so
                // receivers must not hold on to it beyond Apply.
                EngineMessaging::Send(kMsgRowsCleared, &clear);
            } else {
                EngineMessaging::Send(kMsgLockedWithoutClear, &clear);
            }
            // The special move belongs to the lock itself. Later steps send -1, so that rows
            // cleared by gravity are not counted as special moves again.
            int32_t move = firstStep ? special : kNone;
            EngineMessaging::Send(kMsgSpecialMoveLocked, &move);
            // Both messages have to arrive before Compute, which works out the step's result from
            // them; Apply then books it. Doing this for each step lets one piece record several
            // line clears.
            mScore->Compute(true);
            mScore->Apply(true);
            firstStep = false;
        }
    }

    MarathonGameStatistics* mStatistics = nullptr;
    FervoScore* mScore = nullptr;
};

TEST_F(ScriptedGameTest, CountersFollowAGame) {
    Piece({0});            // plain lock: 1 lock point
    Piece({4});            // 80 + 1, multiplier 1, raises it to 2
    Piece({2}, kFullSpecialMove);    // back-to-back special move double at multiplier 2: (30 + 120 + 75 + 1) x 2
    Piece({1, 2, 2}, kNone, 2); // single drops the chain, then two cascade steps
    Piece({0}, kNone, 7);

    EXPECT_EQ(5, mStatistics->GetPiecesPlaced());
    EXPECT_EQ(3, mStatistics->GetStatistic(kStatPlacedByCause0));
    EXPECT_EQ(1, mStatistics->GetStatistic(kStatPlacedByCause2));
    EXPECT_EQ(1, mStatistics->GetStatistic(kStatPlacedByOtherCause));
    // Five pieces each report a height of 3, and every sample adds one more than its value.
    EXPECT_EQ(5 * 4, mStatistics->GetStackHeightSum());

    EXPECT_EQ(11, mStatistics->GetClearedLines());
    EXPECT_EQ(4, mStatistics->GetCascadeLines());
    EXPECT_EQ(7, mStatistics->GetDirectLines());
    // The longest cascade includes the direct single that started it, 1 + 2 + 2 = 5, whereas the
    // cascade lines count only the two later steps, 4.
    EXPECT_EQ(5, mStatistics->GetMostCascadeLines());
    EXPECT_EQ(1, mStatistics->GetRivoris());
    EXPECT_EQ(1, mStatistics->GetSingles());
    EXPECT_EQ(2, mStatistics->GetDoubles());
    EXPECT_EQ(1, mStatistics->GetStatistic(kStatDoubleTSpinCount));
    EXPECT_EQ(1, mStatistics->GetTSpins());
    EXPECT_EQ(1, mStatistics->GetStatistic(kStatBackToBackCount));
    EXPECT_EQ(1, mStatistics->GetStartingLevel());
    EXPECT_EQ(2, mStatistics->GetStatistic(kStatLevelReached));

    // 1 + 81 + 452 + (10 + 1) x 2 + 30 x 2 + 30 x 2 + 1 x 2
    const int32_t points = 1 + 81 + 452 + 22 + 60 + 60 + 2;
    // The back-to-back part is half of the clear, (30 + 120) x 0.5 = 75. The lock point is paid on
    // the first step of a piece only, so the two cascade doubles give 30 x 2 each without it. The
    // sum is 678.
    EXPECT_EQ(points, mStatistics->GetPoints());
    EXPECT_EQ(points, mScore->GetPoints());
    EXPECT_EQ(points, mStatistics->GetPointsOutsideFrenzy());

    std::map<int32_t, int32_t> totals;
    // Amounts are added up per event, so order is not checked here. Event 4 reaches 3 because the
    // special move double reports it as well as the two cascade doubles, although GetDoubles stays
    // at 2.
    for (const auto& [event, amount] : ReportedEvents()) totals[event] += amount;
    const std::map<int32_t, int32_t> expected = {
        {1, points}, {2, 11}, {3, 1}, {4, 3}, {6, 1}, {8, 1}, {9, 1}, {10, 1}, {13, 2}, {14, 2}, {16, 5},
    };
    EXPECT_EQ(expected, totals);
}

TEST(StatsManagerTest, EntryChecksAndConditions) {
    StatsManager* manager = StatsManager::GetInstance();
    // The checked entry drops a negative event and a zero amount, while the unchecked one lets
    // event 13 through with amount 0. Two of the four calls are therefore recorded.
    manager->OnTournamentEventChecked(-1, 5);
    manager->OnTournamentEventChecked(3, 0);
    manager->OnTournamentEvent(13, 0);
    manager->OnTournamentEventChecked(12, 1);
    ASSERT_EQ(2u, manager->GetReceivedEvents().size());
    EXPECT_EQ(StatsManager::EventMode::kSet, manager->GetReceivedEvents()[0].mMode);
    EXPECT_EQ(12, manager->GetReceivedEvents()[1].mEvent);

    // The list keeps the order of first marking and ignores repeats. Kinds 4, 5 and 1 are not
    // taken, and clearing 4, which is not in the list, changes nothing.
    for (int32_t kind : {3, 2, 3, 4, 5, 1}) manager->MarkCondition(kind);
    EXPECT_EQ((StatsManager::ConditionList{3, 2}), manager->GetActiveConditions());
    manager->ClearCondition(3);
    manager->ClearCondition(4);
    EXPECT_EQ((StatsManager::ConditionList{2}), manager->GetActiveConditions());

    EXPECT_EQ(nullptr, manager->GetCurrentTournamentInfo());
    EXPECT_EQ(-1, manager->GetTournamentId());
    Zazi::RivoriApp::TournamentInfo info;
    info.mTournamentId = 41;
    // The info lives on the stack, so the manager must not delete it, and it has to outlive the
    // manager's use of it; the instance is destroyed while the info still exists.
    manager->SetCurrentTournamentInfo(&info);
    EXPECT_EQ(41, manager->GetTournamentId());
    StatsManager::DestroyInstance();
    EXPECT_EQ(-1, StatsManager::GetInstance()->GetTournamentId()) << "a fresh manager";
    // The check above created another instance. There is no fixture here to clean up, so it is
    // removed by hand.
    StatsManager::DestroyInstance();
}

} // namespace
