// The views of the start sequence and of the game's clock, over the board kit on a recording
// driver: the timer intro's fill and its reports, the countdown, and the last-seconds warning.
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "game/core/EngineMessages.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "gameplay/GamePlayMessages.h"
#include "gameplay/views/CoCountdownView.h"
#include "gameplay/views/CoFervoTimerView.h"
#include "gameplay/views/CoTimerIntroView.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "support/BoardMeshFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriCore;
namespace GameMessaging = Zazi::GameFoundation::GameMessaging;

// One message as a view sent it: its server, id and the first int or bool of its payload.
struct TimerMessage {
    char mServer;
    uint32_t mId;
    int32_t mValue;
};

// Both recorders append to the same vector, so the log keeps the order of messages across the two
// servers. That is what lets a test compare, say, a view report from one server with a warnings
// message from the other.
class TimerMessageLog : public Zazi::Messaging::IHandler {
public:
    TimerMessageLog(char server, std::vector<TimerMessage>* log) : mServer(server), mLog(log) {}
    bool HandleMessage(unsigned int id, void* data) override {
        // The payload arrives untyped, so the id decides how it is read. An id without a branch
        // below, or a null payload, is still logged, with the value 0.
        int32_t value = 0;
        if (data && (id == kMsgTimerStartText)) value = *static_cast<const bool*>(data) ? 1 : 0;
        else if (data && (id == kGameMsgViewStarted || id == kGameMsgViewFinished)) value = static_cast<const ViewReport*>(data)->mViewId;
        else if (data && id == Zazi::VududaDezor::kMsgEffectAddTime) value = *static_cast<const int32_t*>(data);
        mLog->push_back(TimerMessage{mServer, id, value});
        return false;
    }

private:
    char mServer;
    std::vector<TimerMessage>* mLog;
};

class TimerViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EngineMessaging::CreateServer());
        ASSERT_TRUE(GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        // The feature set and the display size are process-wide. They are put in a known state
        // before a view is built and cleared again in TearDown, so no test inherits them from the
        // one before.
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(640, 1136);
        Layout::SetMatrixColumns(10);
        // The casts give the braced list a single element type, without which the loop could not
        // deduce it.
        for (uint32_t id : {static_cast<uint32_t>(kMsgTimerStartText), static_cast<uint32_t>(kMsgTimerWarningsOff),
                            static_cast<uint32_t>(kMsgTimerWarningsOn),
                            static_cast<uint32_t>(Zazi::VududaDezor::kMsgEffectAddTime)}) {
            EngineMessaging::GetServer()->AddHandler(&mEngineLog, id, false, 0);
        }
        for (uint32_t id : {kGameMsgViewStarted, kGameMsgViewFinished, CoFervoTimerView::kGameMsgAlarmOn,
                            CoFervoTimerView::kGameMsgAlarmOff}) {
            GameMessaging::GetServer()->AddHandler(&mGameLog, id, false, 0);
        }
    }
    void TearDown() override {
        EngineMessaging::DestroyServer();
        GameMessaging::DestroyServer();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(0, 0);
    }
    // The messages of one id, in order.
    std::vector<int32_t> Values(uint32_t id) const {
        // Filters by id alone and ignores which server carried the message. Messages without a
        // payload come out as zeros, so the length of the result is still the number sent, which
        // is what Count relies on.
        std::vector<int32_t> values;
        for (const TimerMessage& message : mLog) {
            if (message.mId == id) values.push_back(message.mValue);
        }
        return values;
    }
    int Count(uint32_t id) const { return static_cast<int>(Values(id).size()); }
    // The intro built into the meshes, activated and shown, as the state opens it.
    std::unique_ptr<CoTimerIntroView> MakeIntro(Rules& rules) {
        // The view is given the address of the caller's rules, so the tests declare the rules
        // before the view and they outlive it. Start is left to the caller, as one test checks the
        // state and the log on both sides of it.
        auto intro = std::make_unique<CoTimerIntroView>(&rules);
        intro->Init();
        MeshManager::GetInstance()->Prepare();
        intro->Activate();
        intro->Open();
        return intro;
    }

    // The order of the members matters: the two recorders point into mLog, so it is declared
    // before them and destroyed after them. TearDown has destroyed both servers by then, so no
    // server is left that could call a destroyed recorder.
    TestSupport::BoardMeshScope mBoard;
    std::vector<TimerMessage> mLog;
    TimerMessageLog mEngineLog{'e', &mLog};
    TimerMessageLog mGameLog{'g', &mLog};
};

TEST_F(TimerViewsTest, TheIntroFillsExactlyTheGameTimeInItsLastTicksAndReportsItsStartAndEnd) {
    Rules rules;
    rules.mGameTimeMs = 120000;
    std::unique_ptr<CoTimerIntroView> intro = MakeIntro(rules);
    EXPECT_FALSE(intro->IsRunning());
    intro->Start();
    ASSERT_EQ(mLog.size(), 2u);
    EXPECT_EQ(mLog[0].mId, kGameMsgViewStarted);
    EXPECT_EQ(mLog[0].mValue, kViewTimerIntro);
    EXPECT_EQ(mLog[1].mId, kMsgTimerWarningsOff);

    // Counts ticks until the intro reports its end; the cap of 1000 turns an intro that never ends
    // into a failed expectation instead of a hang. With 30 ms ticks, 52 ticks make 1560 ms and the
    // 53rd makes 1590, the first past 1566. Likewise 81 ticks make 2430 ms and the 82nd makes
    // 2460, the first past 2441.
    int ticks = 0;
    int firstFillTick = -1;
    while (Count(kGameMsgViewFinished) == 0 && ticks < 1000) {
        intro->Update(0, 30);
        ++ticks;
        if (firstFillTick < 0 && Count(Zazi::VududaDezor::kMsgEffectAddTime) > 0) firstFillTick = ticks;
        if (ticks == 1) EXPECT_TRUE(intro->IsRunning());
    }
    EXPECT_EQ(ticks, 82) << "2441 ms in 30 ms ticks";
    EXPECT_EQ(firstFillTick, 53) << "the fill begins with the tick that reaches 1566 ms";
    const std::vector<int32_t> steps = Values(Zazi::VududaDezor::kMsgEffectAddTime);
    // Ticks 53 to 82 each add one step, which makes 30. The 29 equal steps of 4115 sum to 119335,
    // so the last one carries the remaining 665 and the total is exactly 120000, with no rounding
    // error left on the clock.
    ASSERT_EQ(steps.size(), 30u);
    for (size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_EQ(steps[i], 4115) << "step " << i;
    EXPECT_EQ(steps.back(), 665);
    int32_t total = 0;
    for (int32_t step : steps) total += step;
    EXPECT_EQ(total, 120000);
    EXPECT_EQ(intro->GetTimeAddedMs(), 120000);

    // The end: the time text left shown, the report, then the warnings on.
    ASSERT_GE(mLog.size(), 3u);
    // Read from the back of the log, since the number of blink and fill messages before these
    // three depends on the tick length.
    EXPECT_EQ(mLog[mLog.size() - 3].mId, kMsgTimerStartText);
    EXPECT_EQ(mLog[mLog.size() - 3].mValue, 1);
    EXPECT_EQ(mLog[mLog.size() - 2].mId, kGameMsgViewFinished);
    EXPECT_EQ(mLog[mLog.size() - 2].mValue, kViewTimerIntro);
    EXPECT_EQ(mLog.back().mId, kMsgTimerWarningsOn);
    EXPECT_FALSE(intro->IsRunning());
    EXPECT_FALSE(intro->IsRegistered());
    // The blink toggles every 60 ms from 1566 ms on: 15 times, then the final "shown".
    EXPECT_EQ(Count(kMsgTimerStartText), 15 + 1);
    intro->Release();
}

TEST_F(TimerViewsTest, APausedIntroFreezesItsClockFillAndBlinkAndGoesOnWhereItStopped) {
    Rules rules;
    rules.mGameTimeMs = 90000;
    std::unique_ptr<CoTimerIntroView> intro = MakeIntro(rules);
    intro->Start();
    // 60 ticks of 30 ms reach 1800 ms, between the start of the fill at 1566 and the end at 2441,
    // so the clock, the fill and the blink are all under way when the pause comes.
    for (int i = 0; i < 60; ++i) intro->Update(0, 30);
    const int32_t elapsed = intro->GetElapsedMs();
    const int32_t added = intro->GetTimeAddedMs();
    ASSERT_GT(added, 0) << "paused in the middle of the fill";
    const size_t sent = mLog.size();
    intro->Pause();
    EXPECT_FALSE(intro->IsRunning()) << "a paused intro lets the state pause the start sequence";
    // These 100 ticks are 3000 ms, longer than the whole intro. If any part of it still ran while
    // paused, the elapsed time, the time added or the size of the log would change.
    for (int i = 0; i < 100; ++i) intro->Update(0, 30);
    EXPECT_EQ(intro->GetElapsedMs(), elapsed);
    EXPECT_EQ(intro->GetTimeAddedMs(), added);
    EXPECT_EQ(mLog.size(), sent) << "nothing blinks, fills or ends while paused";
    intro->Resume();
    EXPECT_TRUE(intro->IsRunning());
    // Starts at the 60 ticks already run, so the total can be held against the 82 of an
    // uninterrupted intro: 22 more ticks must finish it, neither repeating nor skipping any time.
    int ticks = 60;
    while (Count(kGameMsgViewFinished) == 0 && ticks < 1000) {
        intro->Update(0, 30);
        ++ticks;
    }
    EXPECT_EQ(ticks, 82);
    EXPECT_EQ(intro->GetTimeAddedMs(), 90000);
    intro->Release();
}

TEST_F(TimerViewsTest, TheCountdownReportsOnOpeningAndEndsOnceEvenWithoutItsAnimations) {
    CoCountdownView countdown;
    countdown.Init();
    MeshManager::GetInstance()->Prepare();
    countdown.Activate();
    countdown.Open();
    EXPECT_TRUE(countdown.IsOpening()) << "showing it enters the opening state";
    // Comparing the whole list checks two things at once: that a single report was sent and that
    // it carries this view's id.
    EXPECT_EQ(Values(kGameMsgViewStarted), std::vector<int32_t>{kViewCountdown});
    EXPECT_EQ(Count(kGameMsgViewFinished), 0);
    // This package has no countdown meshes: the countdown ends on the tick after it opened.
    countdown.Tick(0, 30);
    EXPECT_EQ(Values(kGameMsgViewFinished), std::vector<int32_t>{kViewCountdown});
    EXPECT_TRUE(countdown.IsOpen());
    countdown.Tick(0, 30);
    EXPECT_EQ(Count(kGameMsgViewFinished), 1);

    // Closed before it ends (a pause): no end is reported.
    countdown.Close(true);
    // Opened a second time and closed before any tick. The tick that follows finds the view
    // closed, so the count stays at the one end reported by the first showing.
    countdown.Open();
    countdown.Close(true);
    countdown.Tick(0, 30);
    EXPECT_EQ(Count(kGameMsgViewFinished), 1);
    countdown.Release();
}

TEST_F(TimerViewsTest, TheWarningPulsesAndTheAlarmSoundsBelowTenWholeSeconds) {
    Rules rules;
    rules.mFrenzySize = 10;
    rules.mFrenzyInvalidMoves = 3;
    struct Case {
        int32_t mRemainingMs;
        bool mWarned;
    };
    // The first two cases sit on either side of the limit: 10000 ms is ten whole seconds and gives
    // no warning, 9999 ms is nine and does.
    const Case cases[] = {{10000, false}, {9999, true}, {20000, false}, {5000, true}, {1000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mRemainingMs);
        // The log belongs to the fixture and not to the case, so without this the alarm counts
        // would add up from one case to the next.
        mLog.clear();
        RivoriTimer timer(-1, 1000, -1, 0, 120000);
        timer.Reset();
        // After Reset the timer holds the full 120000 ms, so a negative amount brings it to the
        // wanted value: for 9999 it adds -110001. The assertion after it proves the starting point
        // before the view is judged.
        timer.AddTime(c.mRemainingMs - 120000, false, false);
        ASSERT_EQ(timer.GetRemaining(), c.mRemainingMs);
        CoFervoTimerView view(&timer, nullptr, &rules);
        view.Init();
        MeshManager::GetInstance()->Prepare();
        view.Activate();
        view.Open();
        // The switch reaches the view through the message server, so it is sent once the view is
        // open. The assertion that follows makes sure it arrived; otherwise the cases that expect
        // no warning would pass for the wrong reason.
        EngineMessaging::Send(kMsgTimerWarningsOn);
        ASSERT_TRUE(view.AreWarningsEnabled());
        view.Update(0, 30);
        EXPECT_EQ(view.GetQuad(CoFervoTimerView::kGlowLeft).IsShown(), c.mWarned);
        EXPECT_EQ(view.GetQuad(CoFervoTimerView::kOverlay).IsShown(), c.mWarned);
        EXPECT_EQ(Count(CoFervoTimerView::kGameMsgAlarmOn), c.mWarned ? 1 : 0);
        EXPECT_EQ(view.IsAlarmActive(), c.mWarned);
        if (c.mWarned) EXPECT_GT(view.GetPulse(), 0.0f);
        // With the warnings off (the intro runs) nothing pulses or sounds.
        EngineMessaging::Send(kMsgTimerWarningsOff);
        view.Update(0, 30);
        EXPECT_FALSE(view.GetQuad(CoFervoTimerView::kGlowLeft).IsShown());
        view.Close(false);
        view.Release();
    }
}

// The fill's glow flash hides or shows the whole time bar with its clock; showing the time leaves
// the bar's border as it is.
TEST_F(TimerViewsTest, TheGlowFlashTogglesTheWholeBarAndShowingTheTimeLeavesItsBorder) {
    Rules rules;
    RivoriTimer timer(-1, 1000, -1, 0, 120000);
    timer.Reset();
    CoFervoTimerView view(&timer, nullptr, &rules);
    view.Init();
    MeshManager::GetInstance()->Prepare();
    view.Activate();
    view.Open();
    // The payload is the address of the lambda's own parameter, so it is valid only while the call
    // lasts.
    auto send = [](uint32_t id, bool shown) { EngineMessaging::Send(id, &shown); };
    // Reads the four parts afresh at each call, in the order time text, border, fill, fill glow.
    // The lists below follow that order.
    auto parts = [&] {
        return std::vector<bool>{view.GetTimeText().IsVisible(), view.GetQuad(CoFervoTimerView::kBarBorder).IsShown(),
                                 view.GetQuad(CoFervoTimerView::kBarFill).IsShown(),
                                 view.GetQuad(CoFervoTimerView::kBarFillGlow).IsShown()};
    };
    send(kMsgTimerFillGlowFlash, false);
    EXPECT_EQ(parts(), (std::vector<bool>{false, false, false, false}));
    send(kMsgTimerShowTime, true);
    EXPECT_EQ(parts(), (std::vector<bool>{true, false, true, true})) << "the border stays hidden";
    send(kMsgTimerFillGlowFlash, true);
    EXPECT_EQ(parts(), (std::vector<bool>{true, true, true, true}));
    // The reverse of the step before: the border is shown this time and has to stay shown.
    // Together the two steps prove that this message touches the border in neither direction.
    send(kMsgTimerShowTime, false);
    EXPECT_EQ(parts(), (std::vector<bool>{false, true, false, false})) << "the border stays shown";
    view.Close(false);
    view.Release();
}

TEST_F(TimerViewsTest, TheAlarmStopsWhenTimeIsAddedOrRunsOutAndTheClockShowsMinutesAndSeconds) {
    Rules rules;
    RivoriTimer timer(-1, 1000, -1, 0, 120000);
    timer.Reset();
    // 120000 less 112000 leaves 8000 ms, inside the warning range, which the clock writes as 0:08
    // with the seconds padded to two digits.
    timer.AddTime(8000 - 120000, false, false);
    CoFervoTimerView view(&timer, nullptr, &rules);
    view.Init();
    MeshManager::GetInstance()->Prepare();
    view.Activate();
    view.Open();
    EngineMessaging::Send(kMsgTimerWarningsOn);
    view.Update(0, 30);
    ASSERT_TRUE(view.IsAlarmActive());
    EXPECT_EQ(view.GetTimeString(), u"0:08");
    // Ten seconds added: the alarm stops.
    timer.AddTime(3000, false, false);
    view.Update(0, 30);
    EXPECT_FALSE(view.IsAlarmActive());
    EXPECT_EQ(Count(CoFervoTimerView::kGameMsgAlarmOff), 1);
    // Back below ten seconds, then out of time: the alarm starts and stops again, and the
    // pulse fades until the glows go.
    timer.AddTime(-4000, false, false);
    // The 8000 ms have become 11000 and are now 7000, so the alarm has to start a second time.
    // Taking off 7000 more then lands exactly on 0.
    view.Update(0, 30);
    ASSERT_TRUE(view.IsAlarmActive());
    timer.AddTime(-7000, false, false);
    ASSERT_EQ(timer.GetRemaining(), 0);
    view.Update(0, 30);
    EXPECT_FALSE(view.IsAlarmActive());
    EXPECT_EQ(Count(CoFervoTimerView::kGameMsgAlarmOff), 2);
    // The glows outlast the alarm while the pulse fades. The limit of 200 ticks, 6 seconds of game
    // time, keeps a pulse that never fades from hanging the test; the check after the loop then
    // fails instead.
    for (int i = 0; i < 200 && view.GetQuad(CoFervoTimerView::kGlowLeft).IsShown(); ++i) view.Update(0, 30);
    EXPECT_FALSE(view.GetQuad(CoFervoTimerView::kGlowLeft).IsShown());
    EXPECT_LT(view.GetPulse(), 0.0f);
    // The game over stops the clock and the alarm.
    int32_t mode = 0;
    EngineMessaging::Send(kMsgGameOver, &mode);
    EXPECT_FALSE(view.IsRegistered());
    // The alarm was already silent when the time ran out, yet the game over sends one more off
    // message, which makes three.
    EXPECT_EQ(Count(CoFervoTimerView::kGameMsgAlarmOff), 3);
    view.Close(false);
    view.Release();
}

} // namespace

namespace {

// A tournament game keeps its value as the tie-breaker score within the tournament's tie-break
// second, on every notification of that second and on none other; in its holiday look the
// timer says so.
TEST_F(TimerViewsTest, ATournamentKeepsItsValueAtTheTieBreakSecond) {
    // Only this test listens for the tie-breaker message, so the handler is added here and not in
    // SetUp. It goes with the server in TearDown.
    GameMessaging::GetServer()->AddHandler(&mGameLog, CoFervoTimerView::kGameMsgTieBreakerReached, false, 0);
    Zazi::VududaDezor::FervoGameSession session;
    session.SetGameMode(Zazi::VududaDezor::FervoGameSession::kGameModeTournament);
    // The profile and the stats manager are singletons that now point at locals of this test,
    // which is why its last three calls set those pointers back to null.
    UserProfile::GetInstance()->SetGameSession(&session);
    Tournament tournament;
    tournament.mTournamentId = 7;
    tournament.mTieBreakTimeSecs = 2;
    TournamentStatus status(&tournament);
    TournamentInfo info;
    info.mTournamentId = 7;
    info.mTournamentMode = 2;
    StatsManager* stats = StatsManager::GetInstance();
    stats->SetCurrentTournamentStatus(&status);
    stats->SetCurrentTournamentInfo(&info);
    ASSERT_FALSE(session.UsesScoreCounter());

    Rules rules;
    rules.mFrenzySize = 10;
    RivoriTimer timer(1067, 1000, -1, 0, 120000);
    timer.Reset();
    timer.Start();
    CoFervoTimerView view(&timer, nullptr, &rules);
    EXPECT_TRUE(view.IsHolidayTheme());
    // Half-second steps: the value grows by 100 each; the second from 2,000 to 2,999 ms keeps it.
    std::vector<int32_t> kept;
    // The score is set before each notification, as the view copies the score it finds. Step 4 is
    // at 2000 ms and keeps 400, step 5 at 2500 ms overwrites it with 500, and step 6 at 3000 ms is
    // past the second, so 500 stands. The view is not opened here; the notifications are delivered
    // by hand.
    for (int32_t step = 1; step <= 8; ++step) {
        timer.Update(0, 500);
        status.SetScore(step * 100);
        view.OnNotify(0);
        kept.push_back(status.mCurrentMiniTargetScore);
    }
    // -1 until the stretch has passed.
    EXPECT_EQ(kept, (std::vector<int32_t>{-1, -1, -1, 400, 500, 500, 500, 500}));
    EXPECT_EQ(Count(CoFervoTimerView::kGameMsgTieBreakerReached), 2);

    // Outside a tournament nothing is kept, and no holiday look.
    session.SetGameMode(0);
    // The tournament's status and info are still set; only the session's mode has changed, so the
    // mode is what switches the tournament behaviour off.
    CoFervoTimerView single(&timer, nullptr, &rules);
    EXPECT_FALSE(single.IsHolidayTheme());
    timer.Reset();
    timer.Start();
    // Zero tells a write from none: the status still holds the score of 800 from the last step
    // above, so a value kept by mistake would show.
    status.mCurrentMiniTargetScore = 0;
    for (int32_t step = 1; step <= 8; ++step) {
        timer.Update(0, 500);
        single.OnNotify(0);
    }
    EXPECT_EQ(status.mCurrentMiniTargetScore, 0);

    stats->SetCurrentTournamentStatus(nullptr);
    stats->SetCurrentTournamentInfo(nullptr);
    UserProfile::GetInstance()->SetGameSession(nullptr);
}

} // namespace
