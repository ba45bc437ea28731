// The views every game shows, in the effect harness: the messages each sends and when, its end,
// and its return to idle.
#include "animations/standard/LastHurrahAnimationView.h"
#include "animations/standard/LineClearAnimationView.h"
#include "animations/standard/MultiplierAnimationView.h"
#include "animations/standard/ScoringAnimationView.h"
#include "animations/standard/SingleLineClearAnimationView.h"
#include "animations/standard/SingleMinoClearAnimationView.h"
#include "animations/standard/StandardViewIds.h"
#include "animations/standard/TimeUpAnimationView.h"
#include "animations/standard/TopOutAnimationView.h"
#include "board/Layout.h"
#include "game/core/FervoScore.h"
#include "game/core/ScoreListener.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "profile/store/JsonSettingsStore.h"
#include "support/BoardEffectHarness.h"
#include "support/FakeAnimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
namespace Core = Zazi::RivoriCore;
namespace Ids = Zazi::RivoriApp::StandardViews;
using Zazi::VududaDezor::kMsgEffectEngineGravitate;
using Zazi::VududaDezor::kMsgEffectEngineWait;

// A view of the harness's engine, through its whole life.
template <typename View>
class Held {
public:
    // Runs the whole start-up in the order the life cycle needs, so a test gets a view that
    // already receives engine messages. The view is made in the body of a test and so goes before
    // the fixture's engine that it points to.
    explicit Held(Zazi::VududaDezor::FervoEngine* engine) : mView(std::make_unique<View>(engine, nullptr)) {
        mView->Init();
        mView->Activate();
        mView->Show();
    }
    // Undoes the constructor's steps in reverse order. It runs when the scope ends, even when a
    // failed ASSERT leaves the test early, so a view cannot outlive its test while still active.
    ~Held() {
        mView->Hide();
        mView->Deactivate();
        mView->Release();
    }
    View* operator->() { return mView.get(); }
    View& operator*() { return *mView; }

private:
    // Sole owner of the view. It also keeps Held from being copied, so the tear-down runs once for
    // each view.
    std::unique_ptr<View> mView;
};

// Adds line-clear helpers to the harness. The tests follow one pattern: make the view, set up the
// matrix, choose the messages to log with Watch, send an engine message, then step time with Tick
// and read the logs. A message that was not watched beforehand cannot be checked afterwards.
class StandardViewsTest : public TestSupport::BoardEffectHarness {
protected:
    // Keeps the rows in the order given, which matters because the view lays out its row children
    // in the payload's order.
    static Core::LineClearInfo Rows(std::initializer_list<int32_t> rows) {
        Core::LineClearInfo info;
        for (int32_t row : rows) info.AddClearedRow(row);
        return info;
    }
    // The info lives only until this function returns, while the rows start on a later tick. The
    // view therefore has to take the row numbers during the send and may not hold on to the
    // pointer.
    void ClearRows(std::initializer_list<int32_t> rows) {
        Core::LineClearInfo info = Rows(rows);
        SendEngine(Core::kMsgGameEngineLineClear, &info);
    }
    // The removal requests, as (column, row) pairs, with the tick each came in.
    std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> Removals() const {
        // Entries come out in the order they were logged, so front() and back() are the earliest
        // and latest requests. The first word of a request is its column and the second its row.
        std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> out;
        for (const auto& e : mEngineLog.Of(Core::kMsgActionRemoveCell))
            out.push_back({e.mTick, {e.mWords[0], e.mWords[1]}});
        return out;
    }
    // The removal request is logged with two words because Removals reads both. The gravitate
    // message matters only for its tick and count, so none of its words are kept.
    void WatchLineClear() {
        Watch({{Core::kMsgActionRemoveCell, 2}, {kMsgEffectEngineGravitate, 0}}, {});
    }
};

// ---- Line clear ----

TEST_F(StandardViewsTest, ARowOpensFromTheMiddleAPairATickAndTheEngineGoesOnOneTickAfterTheLastCell) {
    Held<LineClearAnimationView> view(mEngine.get());
    FillRow(3);
    WatchLineClear();
    ClearRows({3});
    EXPECT_TRUE(mEngineLog.mEntries.empty()) << "nothing starts inside the engine's call";
    // The limit of 100 ticks keeps a run that does not end from hanging the test. A negative
    // result means the message did not come in that time.
    ASSERT_GE(TickUntil(kMsgEffectEngineGravitate, 100), 0);
    const auto removals = Removals();
    ASSERT_EQ(removals.size(), 10u);
    // A cell asks for its removal one step after it starts; pairs start a tick apart from the middle.
    const int32_t first = removals.front().first;
    const std::pair<int32_t, int32_t> pairs[] = {{4, 5}, {3, 6}, {2, 7}, {1, 8}, {0, 9}};
    for (int32_t p = 0; p < 5; ++p) {
        for (int32_t column : {pairs[p].first, pairs[p].second}) {
            // Looks each cell up by column instead of by position in the log, so the test fixes
            // the tick of each pair but not which of its two cells asks first.
            auto it = std::find_if(removals.begin(), removals.end(),
                                   [&](const auto& r) { return r.second.first == column && r.second.second == 3; });
            ASSERT_NE(it, removals.end()) << "column " << column;
            EXPECT_EQ(it->first, first + p) << "column " << column;
        }
    }
    EXPECT_EQ(removals.back().first - first, 4) << "the outer pair 120 ms after the middle one";
    // The spin at cascade level L lasts max(3, 8 - L) steps; the run ends on the tick after.
    const int32_t level = mEngine->GetScore()->GetCascadeLevel();
    const int32_t spin = std::max(3, 8 - level);
    const int32_t end = mEngineLog.Of(kMsgEffectEngineGravitate).front().mTick;
    // The outer cells are done on their last step; the view, stepped before them in a tick, finds
    // them done on the next tick and hands the engine back on the one after.
    EXPECT_EQ(end, (first - 1) + 4 + (spin - 1) + 2);
    EXPECT_EQ(mEngineLog.Of(kMsgEffectEngineGravitate).size(), 1u);
    EXPECT_FALSE(view->IsRegistered());
    // An emptied row list is what lets the next clear start a new run with its own rows only.
    EXPECT_EQ(view->GetRowCount(), 0);
}

TEST_F(StandardViewsTest, FourRowsStartInOneTickAndRowsAboveTheMatrixGoAtOnceForTheirMinosOnly) {
    Held<LineClearAnimationView> view(mEngine.get());
    for (int32_t row : {0, 1, 2, 3}) FillRow(row);
    // Row 21 gets only two minos, so a view that asked for all ten columns would be caught by the
    // count below.
    PutMino(2, 21, 1);
    PutMino(7, 21, 1);
    WatchLineClear();
    ClearRows({0, 1, 2, 3, 21});
    const auto atOnce = Removals();
    ASSERT_EQ(atOnce.size(), 2u) << "only the occupied cells of row 21, in the engine's call";
    EXPECT_EQ(atOnce[0].second, std::make_pair(2, 21));
    EXPECT_EQ(atOnce[1].second, std::make_pair(7, 21));
    // Row 21 was in the payload too but takes no place in the list: it was dealt with inside the
    // call and has no animation to wait for.
    EXPECT_EQ(view->GetRowCount(), 4);
    Tick();
    EXPECT_EQ(view->GetStartedCount(), 4) << "four row children in the same tick";
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(view->GetRowView(i)->GetRow(), i) << "in the payload's order";
    ASSERT_GE(TickUntil(kMsgEffectEngineGravitate, 100), 0);
    // The two early requests from row 21 plus four rows of ten cells. The total also shows that
    // row 21 is not asked for a second time when the run ends.
    EXPECT_EQ(Removals().size(), 2u + 40u);
}

TEST_F(StandardViewsTest, MoreRowsThanTheRowListInOneRunNeverOverrunIt) {
    Held<LineClearAnimationView> view(mEngine.get());
    for (int32_t row = 0; row < 20; ++row) FillRow(row);
    WatchLineClear();
    // Twenty rows fill the list; five more arrive in the same run, one of them again.
    std::vector<int32_t> rows;
    for (int32_t row = 0; row < 20; ++row) rows.push_back(row);
    Core::LineClearInfo info;
    for (int32_t row : rows) info.AddClearedRow(row);
    SendEngine(Core::kMsgGameEngineLineClear, &info);
    Tick();
    // This message carries a plain row number, unlike the line clear with its info record. The
    // list is still full here because one tick is far too short for any of the twenty rows to
    // finish.
    for (int32_t row : {4, 5, 6, 7, 8}) SendEngine(Core::kMsgGameOverRowCleared, &row);
    EXPECT_EQ(view->GetRowCount(), LineClearAnimationView::kMaxRows);
    // Five rows of ten cells. The twenty listed rows add nothing yet: they started on the tick
    // just past, and a cell asks for its removal one step after its start.
    EXPECT_EQ(Removals().size(), 50u) << "the rows past the list are taken away at once";
    ASSERT_GE(TickUntil(kMsgEffectEngineGravitate, 200), 0) << "the run still ends";
    EXPECT_EQ(view->GetRowCount(), 0);
}

TEST_F(StandardViewsTest, AGameOverRowFadesAllTenCellsInTheirColoursAndSkipsEmptyCells) {
    Held<LineClearAnimationView> view(mEngine.get());
    // Only the even columns are filled, which leaves five cells to fade and five empty ones.
    // Column 4 gets a different mino value so that its image can be told from the others, and a
    // view using one image for the whole row would fail.
    for (int32_t column = 0; column < 10; column += 2) PutMino(column, 5, column == 4 ? 44 : 3);
    WatchLineClear();
    int32_t row = 5;
    SendEngine(Core::kMsgGameOverRowCleared, &row);
    SingleLineClearAnimationView* rowView = view->GetRowView(0);
    // No tick has passed since the message. A game-over row starts all ten cells inside the call,
    // where a line clear waits for the next tick and then opens pair by pair.
    EXPECT_EQ(rowView->GetStartedCount(), 10) << "started at once";
    for (int32_t column = 0; column < 10; ++column) {
        SingleMinoClearAnimationView* cell = rowView->GetCell(column);
        const bool filled = column % 2 == 0;
        EXPECT_EQ(cell->IsDone(), !filled) << "an empty cell is done at once; column " << column;
        if (!filled) continue;
        EXPECT_TRUE(cell->IsCopyMode());
        // base 8, plus 0..2 of pause and 0..2 of extra delay, plus the end step
        EXPECT_GE(cell->GetLength(), 9);
        EXPECT_LE(cell->GetLength(), 13);
        EXPECT_EQ(cell->GetCopy().GetImageName(), column == 4 ? "MinoPopcorn1Full.tga" : "MinoOrangeFull.tga");
    }
    ASSERT_GE(TickUntil(kMsgEffectEngineGravitate, 100), 0);
    EXPECT_EQ(Removals().size(), 5u) << "empty cells send nothing";
}

TEST_F(StandardViewsTest, ACellSpinsForItsLevelAndAsksForItsRemovalOnceOneStepAfterItsStart) {
    struct Case {
        int32_t speed;
        int32_t steps;
    };
    // The expected steps follow max(3, 8 - speed). Speed -1 gives 9, so there is no cap at 8;
    // speed 5 gives exactly the floor of 3, and speed 10 would give -2 without it.
    const Case cases[] = {{-1, 9}, {0, 8}, {3, 5}, {5, 3}, {10, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        SingleMinoClearAnimationView cell(mEngine.get());
        cell.Init();
        cell.Activate();
        WatchLineClear();
        // Counts are taken relative to this value, so the check holds whether or not requests from
        // an earlier case are still in the log.
        const int32_t before = static_cast<int32_t>(Removals().size());
        // The row comes first and the column second, the other way round from PutMino. No mino is
        // placed on that cell in this test, and the spin asks for the removal all the same.
        cell.StartSpin(2, 6, c.speed);
        EXPECT_EQ(cell.GetLength(), c.steps);
        EXPECT_EQ(static_cast<int32_t>(Removals().size()), before) << "never on the starting step";
        // StartSpin itself counts as the first step, so a spin of 8 steps ends after 7 ticks. The
        // bound of 50 ends the loop if the cell does not finish.
        int32_t steps = 1;
        while (!cell.IsDone() && steps < 50) {
            Tick();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(static_cast<int32_t>(Removals().size()), before + 1);
        EXPECT_FALSE(cell.IsRegistered());
        Stop();
        cell.Release();
    }
}

// On long frames the pairs still start every 30 ms of game time: a long tick starts several,
// and what a tick leaves over counts toward the next pair.
TEST_F(StandardViewsTest, ALongTickStartsSeveralPairsAndItsLeftoverCountsTowardTheNext) {
    Held<LineClearAnimationView> view(mEngine.get());
    FillRow(3);
    SingleLineClearAnimationView* row = view->GetRowView(0);
    ASSERT_NE(row, nullptr);
    // The row is started and stepped by hand, without the harness's ticks, because the test needs
    // ticks of uneven length.
    row->StartRow(3, 0);
    EXPECT_EQ(row->GetStartedCount(), 2) << "the middle pair at once";
    struct Step {
        int32_t mTickMs;
        int32_t mStarted;
    };
    // A pair starts for each full 30 ms. 75 ms starts two and leaves 15; 10 more make 25, not
    // enough; 5 more make 30 and start one with nothing over. 29 falls one short and the next 1
    // completes it. The 500 at the end shows that the count stops at ten cells.
    for (const Step& step : {Step{75, 6}, Step{10, 6}, Step{5, 8}, Step{29, 8}, Step{1, 10}, Step{500, 10}}) {
        row->Update(0, step.mTickMs);
        EXPECT_EQ(row->GetStartedCount(), step.mStarted) << "after a tick of " << step.mTickMs << " ms";
    }
}

// The gold mino that spins on a cleared cell is centred on that cell, across and up.
TEST_F(StandardViewsTest, EachSpinningGoldMinoIsCentredOnItsCell) {
    // Two opposite corners and two cells in between, so that an offset or a swap of the axes
    // cannot pass by chance. The pairs are column first, while StartSpin takes the row first.
    for (const auto& [column, row] : {std::pair{0, 0}, std::pair{9, 19}, std::pair{4, 7}, std::pair{5, 12}}) {
        SingleMinoClearAnimationView cell(mEngine.get());
        cell.Init();
        cell.Activate();
        cell.StartSpin(row, column, 0);
        Layout::CellPoint centre;
        Layout::GetCellCenter(centre, static_cast<float>(column), static_cast<float>(row));
        EXPECT_FLOAT_EQ(cell.GetGoldMino().GetX(), static_cast<float>(centre.x)) << column << "," << row;
        EXPECT_FLOAT_EQ(cell.GetGoldMino().GetY(), static_cast<float>(centre.y)) << column << "," << row;
        cell.Release();
    }
}

TEST_F(StandardViewsTest, NothingAdvancesWhileTheGameIsPaused) {
    Held<LineClearAnimationView> view(mEngine.get());
    FillRow(0);
    WatchLineClear();
    ClearRows({0});
    // Two ticks put the pause in the middle of the run: the row has started, but most of its cells
    // have not yet asked for their removal.
    Tick(2);
    const size_t before = Removals().size();
    Pause(true);
    Tick(20);
    EXPECT_EQ(Removals().size(), before);
    EXPECT_TRUE(mEngineLog.Of(kMsgEffectEngineGravitate).empty());
    Pause(false);
    ASSERT_GE(TickUntil(kMsgEffectEngineGravitate, 100), 0);
    // The total is that of an unpaused run, so the pause neither dropped a cell nor made one ask
    // twice.
    EXPECT_EQ(Removals().size(), 10u);
}

// ---- A restarted replay ----

// One clear, then a restart half way, then the same clear again: the second run must send what a
// fresh game sends.
TEST_F(StandardViewsTest, AReplayRestartBetweenTwoRunsGivesTheMessagesOfAFreshGame) {
    // Plays one clear, one pop-up and one time up together and returns what was sent. The views
    // are reached through the engine's messages, not through the parameters, which only state that
    // all three have to be alive.
    auto run = [&](LineClearAnimationView& view, ScoringAnimationView& scoring, TimeUpAnimationView& timeUp) {
        (void)view;
        (void)scoring;
        (void)timeUp;
        FillRow(2);
        // Cleared after the row is filled and before anything is sent, so the result holds the
        // messages of this run alone.
        mEngineLog.mEntries.clear();
        mGameLog.mEntries.clear();
        // Ticks are stored relative to the start of the run, because the second run begins at a
        // later harness tick and could not equal the first otherwise.
        const int32_t start = mTick;
        ClearRows({2});
        Core::ScoreAnimationResult bonus{100.0f, 200.0f, 500, 0, 0, {0, 0}};
        SendEngine(Core::kMsgScoreAnimationResult, &bonus);
        SendEngine(Core::kMsgEndSequenceBegins);
        // Ninety ticks outlast the longest of the three parts: a time up needs 73 ticks and a
        // pop-up about 31.
        Tick(90);
        std::vector<std::pair<uint32_t, int32_t>> seen;
        // Engine messages are listed first and game messages after them, so the order within each
        // log is compared directly, while the two logs are related to each other only through
        // their ticks.
        for (const auto& e : mEngineLog.mEntries) seen.push_back({e.mId, e.mTick - start});
        for (const auto& e : mGameLog.mEntries) seen.push_back({e.mId, e.mTick - start});
        return seen;
    };
    Watch({{Core::kMsgActionRemoveCell, 2}, {kMsgEffectEngineGravitate, 0}, {kMsgEffectEngineWait, 0},
           {Core::kMsgEndSequenceBlock, 1}, {Core::kMsgScorePopUpArrived, 1}},
          {Ids::kGameMsgTimeUpBanner, Ids::kGameMsgLastHurrahBanner, Ids::kGameMsgEndCrashSound});
    Held<LineClearAnimationView> lines(mEngine.get());
    Held<ScoringAnimationView> scoring(mEngine.get());
    Held<TimeUpAnimationView> timeUp(mEngine.get());
    const auto fresh = run(*lines, *scoring, *timeUp);
    ASSERT_FALSE(fresh.empty());

    // Half way through everything again, the replay restarts.
    FillRow(2);
    ClearRows({2});
    Core::ScoreAnimationResult bonus{100.0f, 200.0f, 700, 0, 0, {0, 0}};
    SendEngine(Core::kMsgScoreAnimationResult, &bonus);
    // Sent after the pop-up has started, so the skip is still waiting when the reset comes. If it
    // outlived the reset, it would swallow the pop-up of the next run, whose messages would then
    // be missing.
    SendEngine(Core::kMsgSkipNextScorePopUp);
    SendEngine(Core::kMsgEndSequenceBegins);
    Tick(3);
    // One message resets all three views. Each has something under way at this point, three ticks
    // in: a row partly open, a pop-up growing and an engine held by the time up.
    SendEngine(Core::kMsgEndSequenceClearBlockers);
    EXPECT_FALSE(lines->IsRegistered());
    EXPECT_FALSE(timeUp->IsRunning()) << "a reset time-up runs again on the next time up";
    EXPECT_EQ(scoring->GetBusyCount(), 0) << "reset pop-ups are free again";
    // Takes off whatever the interrupted clear left, so the next run starts with only the row it
    // fills itself.
    mEngine->GetMatrix()->Clear();

    const auto again = run(*lines, *scoring, *timeUp);
    // Compares ids and relative ticks, not the words. A message left over from the interrupted run
    // would show up as an extra entry.
    EXPECT_EQ(again, fresh);
}

// ---- Score pop-ups ----

TEST_F(StandardViewsTest, APopUpCountsItselfWithTheEngineAndArrivesAfterItsFlight) {
    Held<ScoringAnimationView> view(mEngine.get());
    Watch({{Core::kMsgEndSequenceBlock, 1}, {Core::kMsgScorePopUpArrived, 1}, {Ids::kMsgScoreShownWithoutPopUp, 1}},
          {});
    // The first three fields are the position across, the position up or down and the points. The
    // points come back as the first word of both the block message and the arrival.
    Core::ScoreAnimationResult bonus{160.0f, 300.0f, 250, 1, 0, {0, 0}};
    SendEngine(Core::kMsgScoreAnimationResult, &bonus);
    ASSERT_EQ(mEngineLog.Of(Core::kMsgEndSequenceBlock).size(), 1u);
    EXPECT_EQ(mEngineLog.Of(Core::kMsgEndSequenceBlock)[0].mWords[0], 250);
    const int32_t arrived = TickUntil(Core::kMsgScorePopUpArrived, 100);
    // 180 ms of growing and holding, 720 of flight, and the tick that sees its end.
    EXPECT_GE(arrived, 30);
    EXPECT_LE(arrived, 32);
    EXPECT_EQ(mEngineLog.Of(Core::kMsgScorePopUpArrived)[0].mWords[0], 250);
    Tick(2);
    EXPECT_FALSE(view->IsRegistered()) << "nothing in flight: the view leaves game time";
    EXPECT_EQ(view->GetBusyCount(), 0);
}

TEST_F(StandardViewsTest, APopUpsGlowIsSuspendedWhileTheGameIsHaltedAndShowsAgainAfter) {
    Held<ScoringAnimationView> view(mEngine.get());
    Watch({{Core::kMsgScorePopUpArrived, 1}}, {});
    Core::ScoreAnimationResult bonus{160.0f, 300.0f, 250, 1, 0, {0, 0}};
    SendEngine(Core::kMsgScoreAnimationResult, &bonus);
    // Two ticks are 60 ms, well inside the 180 ms of growing and holding, which is when the glow
    // shows.
    Tick(2);
    UI::Quad& glow = view->GetPopUp(0)->GetGlow();
    ASSERT_TRUE(glow.IsShown()) << "growing";
    const float x = glow.GetX(), y = glow.GetY();
    Pause(true);
    Tick(5);
    EXPECT_FALSE(glow.IsShown()) << "suspended while halted";
    EXPECT_FALSE(glow.IsRegistered());
    EXPECT_TRUE(view->GetPopUp(0)->GetOuter().IsShown()) << "the number shows on";
    EXPECT_TRUE(mEngineLog.Of(Core::kMsgScorePopUpArrived).empty());
    Pause(false);
    // Only three ticks of game time have passed in all, 90 ms, so the flight has not begun and the
    // position must be the same to the last bit. Had the five halted ticks counted, the pop-up
    // would already be flying.
    Tick();
    EXPECT_TRUE(glow.IsShown()) << "and shown again after, where it was";
    EXPECT_EQ(glow.GetX(), x);
    EXPECT_EQ(glow.GetY(), y);
    ASSERT_GE(TickUntil(Core::kMsgScorePopUpArrived, 100), 0);
    EXPECT_EQ(mEngineLog.Of(Core::kMsgScorePopUpArrived)[0].mWords[0], 250);
}

TEST_F(StandardViewsTest, TheTwentyFirstPopUpInFlightGoesToTheScoreAtOnce) {
    Held<ScoringAnimationView> view(mEngine.get());
    Watch({{Core::kMsgEndSequenceBlock, 1}, {Ids::kMsgScoreShownWithoutPopUp, 1}}, {});
    // No tick passes between the sends, so none of the twenty pop-ups can finish and free its
    // place. The points differ from one to the next to show which one is turned away: the last has
    // 10 + 20 = 30.
    for (int32_t i = 0; i < 21; ++i) {
        Core::ScoreAnimationResult bonus{100.0f, 100.0f, 10 + i, 0, 0, {0, 0}};
        SendEngine(Core::kMsgScoreAnimationResult, &bonus);
    }
    EXPECT_EQ(mEngineLog.Of(Core::kMsgEndSequenceBlock).size(), 20u);
    ASSERT_EQ(mEngineLog.Of(Ids::kMsgScoreShownWithoutPopUp).size(), 1u);
    EXPECT_EQ(mEngineLog.Of(Ids::kMsgScoreShownWithoutPopUp)[0].mWords[0], 30);
}

TEST_F(StandardViewsTest, AStyleServesOnePopUpAndASkipWaitsForAnUnforcedOne) {
    Held<ScoringAnimationView> view(mEngine.get());
    // The engine's record: the view reads it field by field, never past its end.
    Core::ScorePopUpStyle style;
    // The switch turns the three colour parts on. They are red, green and blue in that order, so
    // 10, 20, 30 must read back as 0x0A141E.
    style.mNumberColourOn = 1;
    style.mNumberColour[0] = 10;
    style.mNumberColour[1] = 20;
    style.mNumberColour[2] = 30;
    SendEngine(Core::kMsgScorePopUpStyle, &style);
    Core::ScoreAnimationResult bonus{100.0f, 100.0f, 40, 0, 0, {0, 0}};
    SendEngine(Core::kMsgScoreAnimationResult, &bonus);
    SendEngine(Core::kMsgScoreAnimationResult, &bonus);
    // The mask drops the top byte, the alpha, which changes as a pop-up fades and has no part in
    // the style.
    auto outerColour = [&](int32_t popUp) {
        return view->GetPopUp(popUp)->GetOuter().GetDigits()[0]->GetColor() & 0x00FFFFFFu;
    };
    EXPECT_EQ(outerColour(0), 0x000A141Eu);
    EXPECT_EQ(outerColour(1), 0x00F0F0F0u) << "the style served one pop-up";

    SendEngine(Core::kMsgSkipNextScorePopUp);
    // The fifth field marks a pop-up as forced. It shows in spite of the waiting skip and does not
    // use it up, so the skip still takes the next plain one. With no ticks in between, the busy
    // count goes 2, 3, 3, 4.
    Core::ScoreAnimationResult forced{100.0f, 100.0f, 50, 0, 1, {0, 0}};
    SendEngine(Core::kMsgScoreAnimationResult, &forced);
    EXPECT_EQ(view->GetBusyCount(), 3) << "a forced pop-up shows through a skip";
    SendEngine(Core::kMsgScoreAnimationResult, &bonus);
    EXPECT_EQ(view->GetBusyCount(), 3) << "the skip took the next unforced one";
    SendEngine(Core::kMsgScoreAnimationResult, &bonus);
    EXPECT_EQ(view->GetBusyCount(), 4);
}

TEST_F(StandardViewsTest, NumbersFromTenThousandAreGrouped) {
    Held<ScoringAnimationView> view(mEngine.get());
    EXPECT_TRUE(view->AddPopup(9999, 100.0f, 100.0f, false));
    EXPECT_TRUE(view->AddPopup(10000, 100.0f, 100.0f, false));
    EXPECT_EQ(view->GetPopUp(0)->GetOuter().GetDisplayedText(), u"9999");
    // Only the difference is checked, because which separator is used is not this test's concern.
    EXPECT_NE(view->GetPopUp(1)->GetOuter().GetDisplayedText(), u"10000") << "a separator stands in the number";
}

TEST_F(StandardViewsTest, TheScaleTableAndItsDefaultWithoutCoefficients) {
    {
        // This part comes before the loop below, which puts tables into the shared store. The
        // inner scope takes the view down before that happens.
        Held<ScoringAnimationView> view(mEngine.get());
        ASSERT_EQ(view->GetScaleTable().size(), 1u) << "no table in the coefficients: one default entry";
        for (int32_t points : {0, 50, 100000}) EXPECT_EQ(view->ScaleFor(points), ScoringAnimationView::kDefaultScale);
        EXPECT_TRUE(view->AddPopup(300, 50.0f, 60.0f, false));
    }
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    ASSERT_NE(store, nullptr);
    struct Case {
        const char16_t* table;
        int32_t points;
        int32_t scale;
    };
    // The first entry whose maxScore is not below the points wins, the limit included: 100 still
    // gets 60 and 500 gets 90. A maxScore of 0 has no limit and takes the rest, so 5000 gets 120.
    // An entry with scale 0 is passed over, which is why 50 gets 120 in the last case.
    const Case cases[] = {
        {uR"([{"maxScore":0,"scale":80}])", 5000, 80},
        {uR"([{"maxScore":100,"scale":60},{"maxScore":1000,"scale":90},{"maxScore":0,"scale":120}])", 50, 60},
        {uR"([{"maxScore":100,"scale":60},{"maxScore":1000,"scale":90},{"maxScore":0,"scale":120}])", 100, 60},
        {uR"([{"maxScore":100,"scale":60},{"maxScore":1000,"scale":90},{"maxScore":0,"scale":120}])", 500, 90},
        {uR"([{"maxScore":100,"scale":60},{"maxScore":1000,"scale":90},{"maxScore":0,"scale":120}])", 5000, 120},
        {uR"([{"maxScore":100,"scale":0},{"maxScore":0,"scale":120}])", 50, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const std::u16string text = u"{\"ScoreScaleValues\":" + std::u16string(c.table) + u"}";
        // The table is in the store before the view is made, so it is there whichever step of the
        // view's start-up reads it. Each case needs a new view for the same reason.
        ASSERT_TRUE(store->ReplaceContainerFromText(u"CoreMechanicsCoefficients", text.c_str()));
        Held<ScoringAnimationView> view(mEngine.get());
        EXPECT_EQ(view->ScaleFor(c.points), c.scale);
    }
}

TEST_F(StandardViewsTest, AResetFreesThePopUpsInFlight) {
    Held<ScoringAnimationView> view(mEngine.get());
    Watch({{Core::kMsgScorePopUpArrived, 1}, {Ids::kMsgScoreShownWithoutPopUp, 1}}, {});
    // Restarts over and over never run the pool dry.
    for (int32_t restart = 0; restart < 3; ++restart) {
        // Each round takes the whole pool. If a reset left even one pop-up busy, the last AddPopup
        // of the next round would find no free place.
        for (int32_t i = 0; i < ScoringAnimationView::kPopUps; ++i) EXPECT_TRUE(view->AddPopup(10, 80.0f, 90.0f, false));
        Tick(2);
        SendEngine(Core::kMsgEndSequenceClearBlockers);
        EXPECT_EQ(view->GetBusyCount(), 0);
        EXPECT_FALSE(view->GetPopUp(0)->GetOuter().IsShown());
        EXPECT_FALSE(view->IsRegistered());
    }
    // Sixty ticks are 1800 ms, twice a pop-up's full 900 ms, so one that was still running unseen
    // would have arrived by now.
    Tick(60);
    EXPECT_TRUE(mEngineLog.Of(Core::kMsgScorePopUpArrived).empty()) << "a reset pop-up owes the display nothing";
    EXPECT_TRUE(mEngineLog.Of(Ids::kMsgScoreShownWithoutPopUp).empty());
}

TEST_F(StandardViewsTest, AScoringLockPopsUpAtItsCellAndANonScoringOneGoesStraightToTheDisplay) {
    Held<ScoringAnimationView> view(mEngine.get());
    Watch({{Ids::kMsgScoreShownWithoutPopUp, 1}, {Core::kMsgEndSequenceBlock, 1}}, {});
    Core::QuadrelResult plain;
    plain.mPointX = 4.0f;
    plain.mPointY = 2.0f;
    Core::QuadrelLockedDownInfo none(plain, false, 0, 0, 12, 0);
    // Calls the view directly and not through the engine, because the return value is part of the
    // test: true says that the view has dealt with the lock.
    EXPECT_TRUE(view->HandleMessage(Core::kMsgQuadrelLockedDown, &none));
    ASSERT_EQ(mEngineLog.Of(Ids::kMsgScoreShownWithoutPopUp).size(), 1u);
    EXPECT_EQ(mEngineLog.Of(Ids::kMsgScoreShownWithoutPopUp)[0].mWords[0], 12);

    Core::QuadrelResult cleared = plain;
    cleared.mLinesCleared = 2;
    Core::QuadrelLockedDownInfo scoring(cleared, false, 0, 0, 300, 2);
    view->HandleMessage(Core::kMsgQuadrelLockedDown, &scoring);
    EXPECT_EQ(view->GetBusyCount(), 1);
    Layout::CellPoint at;
    // The lock's point is given in cells, the glow's position in layout units. The pop-up has to
    // stand on the centre of cell column 4, row 2, from the moment it is added.
    Layout::GetCellCenter(at, 4.0f, 2.0f);
    EXPECT_FLOAT_EQ(view->GetPopUp(0)->GetGlow().GetX(), static_cast<float>(at.x));
    EXPECT_FLOAT_EQ(view->GetPopUp(0)->GetGlow().GetY(), static_cast<float>(at.y));

    // The mode is changed while a pop-up is still in flight. The same scoring lock is now refused
    // and the busy count stays at 1, so the mode is looked at on each lock.
    mSession.SetGameMode(6);
    EXPECT_FALSE(view->HandleMessage(Core::kMsgQuadrelLockedDown, &scoring)) << "other modes pass locks on";
    EXPECT_EQ(view->GetBusyCount(), 1);
}

// ---- Multiplier ----

TEST_F(StandardViewsTest, TheMultiplierArrivesOnceAndItsAttachedPowerUpEndsWithTheAnnouncement) {
    Held<MultiplierAnimationView> view(mEngine.get());
    Watch({{Ids::kMsgMultiplierArrived, 0}}, {});
    TestSupport::FakeAnimator power(Zazi::VududaDezor::MatrixAnimatorDetails::kKindPowerUp, 9);
    // Attaches the power-up and starts the view, which then waits. The power-up's finish depends
    // on the score event below, not on the time that has passed.
    SendEngine(Zazi::VududaDezor::kMsgEffectRequestView, &power);
    ASSERT_TRUE(view->IsStarted());
    Tick(10);
    EXPECT_EQ(power.mFinishes, 0) << "not stepped before the announcement";
    SendEngine(Core::kMsgScoreEvent);
    EXPECT_TRUE(view->GetNumber().IsShown());
    Tick(50);
    EXPECT_EQ(mEngineLog.Of(Ids::kMsgMultiplierArrived).size(), 1u);
    EXPECT_EQ(power.mFinishes, 1);
    EXPECT_FALSE(view->IsRegistered());
    EXPECT_FALSE(view->GetNumber().IsShown()) << "nothing is left on screen once the view leaves game time";
    EXPECT_FALSE(view->GetGlow().IsShown());

    TestSupport::FakeAnimator other(Zazi::VududaDezor::MatrixAnimatorDetails::kKindPowerUp, 10);
    // Acceptance goes by kind and number together: a power-up numbered 9 was taken above, number
    // 10 is not, and kind 3 with number 22 is.
    EXPECT_FALSE(view->Accepts(&other));
    TestSupport::FakeAnimator board(3, 22);
    EXPECT_TRUE(view->Accepts(&board));
}

// Every multiplier shown in a game runs its whole timing, the second and later ones too,
// whatever the earlier ones left behind: it arrives once, as late, and holds its power-up as
// long.
TEST_F(StandardViewsTest, EveryMultiplierShownRunsItsWholeTiming) {
    Held<MultiplierAnimationView> view(mEngine.get());
    Watch({{Ids::kMsgMultiplierArrived, 0}}, {});
    std::vector<int32_t> arrivals;
    std::vector<int32_t> ends;
    for (int32_t multiplier = 0; multiplier < 3; ++multiplier) {
        SCOPED_TRACE(multiplier);
        // The animator lives for one round only, so the round keeps ticking until the view has
        // finished it and has no more use for it.
        TestSupport::FakeAnimator power(Zazi::VududaDezor::MatrixAnimatorDetails::kKindPowerUp, 9);
        SendEngine(Zazi::VududaDezor::kMsgEffectRequestView, &power);
        ASSERT_TRUE(view->IsStarted());
        // The log grows over the rounds, so an arrival in this round is found by comparing with
        // the count before it.
        const size_t before = mEngineLog.Of(Ids::kMsgMultiplierArrived).size();
        SendEngine(Core::kMsgScoreEvent);
        ASSERT_TRUE(view->GetNumber().IsShown());
        int32_t ticks = 0;
        // Stays at -1 if nothing arrives. Three rounds without an arrival would all be equal,
        // which is why the first is also checked to be above 0 after the loop.
        int32_t arrivedAt = -1;
        while (power.mFinishes == 0 && ticks < 300) {
            Tick();
            ++ticks;
            if (arrivedAt < 0 && mEngineLog.Of(Ids::kMsgMultiplierArrived).size() > before) arrivedAt = ticks;
        }
        EXPECT_EQ(power.mFinishes, 1);
        EXPECT_EQ(mEngineLog.Of(Ids::kMsgMultiplierArrived).size(), before + 1) << "it arrives once";
        arrivals.push_back(arrivedAt);
        ends.push_back(ticks);
    }
    EXPECT_GT(arrivals[0], 0);
    EXPECT_GT(ends[0], 10) << "the power-up is held through the whole showing";
    EXPECT_EQ(arrivals[1], arrivals[0]);
    EXPECT_EQ(arrivals[2], arrivals[0]);
    EXPECT_EQ(ends[1], ends[0]);
    EXPECT_EQ(ends[2], ends[0]);
}

TEST_F(StandardViewsTest, AMultiplierWithoutPowerUpHidesWhenItsGlowEnds) {
    Held<MultiplierAnimationView> view(mEngine.get());
    Watch({{Ids::kMsgMultiplierArrived, 0}}, {});
    SendEngine(Core::kMsgScoreEvent);
    Tick(60);
    EXPECT_EQ(mEngineLog.Of(Ids::kMsgMultiplierArrived).size(), 1u);
    EXPECT_FALSE(view->GetNumber().IsShown());
    EXPECT_FALSE(view->IsRegistered());
    // A second announcement is cut off after three ticks, while its number is still up, to show
    // that a reset hides it without waiting for the glow to end.
    SendEngine(Core::kMsgScoreEvent);
    Tick(3);
    SendEngine(Core::kMsgEndSequenceClearBlockers);
    EXPECT_FALSE(view->GetNumber().IsShown());
    EXPECT_FALSE(view->IsRegistered());
}

// ---- Time up ----

TEST_F(StandardViewsTest, TimeUpHoldsTheEngineThenAnnouncesTheLastHurrahAfterItsUnpausedTime) {
    Held<TimeUpAnimationView> view(mEngine.get());
    Watch({{kMsgEffectEngineWait, 0}, {kMsgEffectEngineGravitate, 0}},
          {Ids::kGameMsgTimeUpBanner, Ids::kGameMsgLastHurrahBanner, Ids::kGameMsgEndCrashSound});
    SendEngine(Core::kMsgEndSequenceBegins);
    ASSERT_EQ(mEngineLog.Of(kMsgEffectEngineWait).size(), 1u);
    ASSERT_EQ(mGameLog.Of(Ids::kGameMsgTimeUpBanner).size(), 1u);
    // A repeated message must not hold the engine again, since the single gravitate at the end
    // answers a single wait.
    SendEngine(Core::kMsgEndSequenceBegins);
    EXPECT_EQ(mEngineLog.Of(kMsgEffectEngineWait).size(), 1u) << "a second time up while running is ignored";
    Tick(30);
    Pause(true);
    Tick(40);
    Pause(false);
    // 30 + 42 = 72 unpaused ticks, one short of the announcement on the 73rd. If the 40 paused
    // ticks counted, the total would be 112 and the banner would already be there.
    Tick(42);
    EXPECT_TRUE(mGameLog.Of(Ids::kGameMsgLastHurrahBanner).empty()) << "the pause does not count";
    Tick(1);
    ASSERT_EQ(mGameLog.Of(Ids::kGameMsgLastHurrahBanner).size(), 1u);
    EXPECT_EQ(mGameLog.Of(Ids::kGameMsgEndCrashSound).size(), 1u);
    EXPECT_EQ(mEngineLog.Of(kMsgEffectEngineGravitate).size(), 1u) << "the held engine goes on";
    EXPECT_FALSE(view->IsRunning());
}

TEST_F(StandardViewsTest, TheEndOfAChallengeAndAnAllClearAnnounceThemselves) {
    Held<TimeUpAnimationView> view(mEngine.get());
    Watch({{kMsgEffectEngineWait, 0}},
          {Ids::kGameMsgChallengeCompleteBanner, Ids::kGameMsgEndCrashSound, Ids::kGameMsgPlaySound,
           Ids::kGameMsgAllClearBanner},
          {Ids::kGameMsgPlaySound});
    SendEngine(Core::kMsgStoppedGameWaiting);
    SendEngine(Core::kMsgAllClear);
    std::vector<uint32_t> expected = {Ids::kGameMsgChallengeCompleteBanner, Ids::kGameMsgEndCrashSound,
                                      Ids::kGameMsgPlaySound, Ids::kGameMsgAllClearBanner};
    EXPECT_EQ(mGameLog.Ids(), expected);
    EXPECT_EQ(mGameLog.Of(Ids::kGameMsgPlaySound)[0].mText, "SFX_INGAME_DC_Complete");
    // Two messages were sent but only one wait is expected, so just one of the two announcements
    // holds the engine.
    EXPECT_EQ(mEngineLog.Of(kMsgEffectEngineWait).size(), 1u);
}

// ---- Top out ----

TEST_F(StandardViewsTest, TopOutLinesRiseAndFadeRowByRowInTwentySevenSteps) {
    Held<TopOutAnimationView> view(mEngine.get());
    // The game is paused for the whole test, unlike the line clear, which stands still in a pause.
    // These lines have to move without game time.
    Pause(true);
    SendEngine(Core::kMsgTopOutRowsFollow);
    // The y scale of lines 0 (row 19) to 4 (row 15) at the end of each phase; 0 hidden.
    const float phases[9][5] = {
        {0, 0, 0, 0, 1.0f},       {0, 0, 0, 1.0f, 0.8f},    {0, 0, 1.0f, 0.8f, 0.6f},
        {0, 1.0f, 0.8f, 0.6f, 0.4f}, {1.0f, 0.8f, 0.6f, 0.4f, 0.2f}, {0.8f, 0.6f, 0.4f, 0.2f, 0},
        {0.6f, 0.4f, 0.2f, 0, 0}, {0.4f, 0.2f, 0, 0, 0},    {0.2f, 0, 0, 0, 0},
    };
    int32_t ticks = 0;
    for (int32_t phase = 0; phase < 9; ++phase) {
        // Each check falls on the last tick of its phase: ticks 2, 5, 8 and so on up to 26. The
        // first phase gets one tick fewer because sending the message already set up its state.
        Tick(phase == 0 ? 2 : 3);
        ticks += phase == 0 ? 2 : 3;
        for (int32_t line = 0; line < 5; ++line) {
            SCOPED_TRACE(testing::Message() << "phase " << phase << " line " << line);
            const float scale = phases[phase][line];
            EXPECT_EQ(view->GetLine(line).IsShown(), scale > 0.0f) << "plays through a pause";
            // Compared with a tolerance, since steps of 0.2 are not exact in binary floating
            // point. A hidden line has no scale worth checking.
            if (scale > 0.0f) EXPECT_NEAR(view->GetLine(line).GetScaleY(), scale, 1e-4f);
        }
    }
    Tick(1);
    ++ticks;
    EXPECT_EQ(ticks, 27);
    for (int32_t line = 0; line < 5; ++line) EXPECT_FALSE(view->GetLine(line).IsShown());
    EXPECT_FALSE(view->IsRegistered());
}

// ---- Last hurrah ----

TEST_F(StandardViewsTest, AnEmptyMatrixSweepsInFortyOneStepsThenRestartsTheClockAndTheEngine) {
    Held<LastHurrahAnimationView> view(mEngine.get());
    // The matrix change is watched so that its absence is proved: with no minos to pop, the only
    // messages are the two at the end. Their order counts too, the clock first and the engine
    // after it.
    Watch({{Core::kMsgMatrixChanged, 0}, {Core::kMsgActionStartTimer, 0}, {kMsgEffectEngineGravitate, 0}}, {});
    SendEngine(Core::kMsgEndSequenceNoTimeLeft);
    Tick(40);
    EXPECT_TRUE(mEngineLog.mEntries.empty());
    Tick(1);
    const std::vector<uint32_t> expected = {Core::kMsgActionStartTimer, kMsgEffectEngineGravitate};
    EXPECT_EQ(mEngineLog.Ids(), expected);
    EXPECT_FALSE(view->IsRegistered());
}

TEST_F(StandardViewsTest, TheSweepPopsEachMinoOfARowFromTheRight) {
    Held<LastHurrahAnimationView> view(mEngine.get());
    PutMino(1, 0, 0);
    PutMino(5, 0, 4);
    PutMino(8, 0, 48);
    Watch({{Core::kMsgMatrixChanged, 0}}, {});
    SendEngine(Core::kMsgEndSequenceNoTimeLeft);
    Tick(1);
    // One change message for each mino popped, and all three minos of the row go in the first
    // tick.
    EXPECT_EQ(mEngineLog.Of(Core::kMsgMatrixChanged).size(), 3u);
    ASSERT_EQ(view->GetCopiesShown(), 3);
    // Both arrays run from right to left, in the order of the pops. Column 8 with value 48 gives
    // the pink image, column 5 with value 4 the dark blue one and column 1 with value 0 the yellow
    // one.
    const char* textures[] = {"MinoPinkSingle.tga", "MinoDarkBlueSingle.tga", "MinoYellowSingle.tga"};
    const int32_t columns[] = {8, 5, 1};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view->GetCopy(i).GetImageName(), textures[i]);
        Layout::CellPoint at;
        Layout::GetCellCenter(at, static_cast<float>(columns[i]), 0.0f);
        EXPECT_FLOAT_EQ(view->GetCopy(i).GetX(), static_cast<float>(at.x));
        EXPECT_TRUE(view->GetCopy(i).IsShown());
    }
    // Five ticks are 150 ms, past the 100 ms a pop lives.
    Tick(5);
    for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(view->GetCopy(i).IsShown()) << "a pop lives 100 ms";
}

TEST_F(StandardViewsTest, HidingDuringASweepStopsItBeforeItsPopsGo) {
    // Held is not used here because the test has to hide, deactivate and activate the view itself,
    // and Held's destructor would run those steps once more.
    auto view = std::make_unique<LastHurrahAnimationView>(mEngine.get(), nullptr);
    view->Init();
    view->Activate();
    view->Show();
    FillRow(0);
    SendEngine(Core::kMsgEndSequenceNoTimeLeft);
    Tick(2);
    ASSERT_TRUE(view->IsRegistered());
    // Hidden while row 0 is still popping. The view must leave game time first, or a later step
    // would work on pops that have been taken down.
    view->Hide();
    EXPECT_FALSE(view->IsRegistered()) << "nothing steps a sweep whose pops are gone";
    Tick(5);
    // Activated and shown again, as a board is after a pause: the pops come back.
    view->Deactivate();
    view->Activate();
    view->Show();
    SendEngine(Core::kMsgEndSequenceNoTimeLeft);
    // An empty matrix takes 41 ticks, so 45 leave a few to spare for the sweep to end and the view
    // to leave game time.
    Tick(45);
    EXPECT_FALSE(view->IsRegistered()) << "shown again, a new sweep runs through";
    view->Hide();
    view->Deactivate();
    view->Release();
}

} // namespace
