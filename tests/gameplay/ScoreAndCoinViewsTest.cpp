// The score line's count-up and the coin counter on a built engine: how the shown numbers step
// towards their targets, what the engine hears for each score pop-up, the daily challenge's
// goal, and the coins credited to the game's statistics.
#include "app/LocStringManager.h"
#include "board/QuadTweeners.h"
#include "board/Text.h"
#include "game/core/EngineMessages.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/RivoriScore.h"
#include "gameplay/views/CoCoinView.h"
#include "gameplay/views/CoScoreView.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "support/GameSceneViewFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriCore;

// Fixture for the score line. The engine is built in SetUp because MakeView hands its score and
// frenzy objects to the view. Of the engine's messages it records the one sent per counted pop-up
// and the one that stops the game.
class ScoreViewTest : public TestSupport::GameSceneViewFixture {
protected:
    void SetUp() override {
        TestSupport::GameSceneViewFixture::SetUp();
        Build();
        ListenEngine({kMsgEndSequenceUnblock, kMsgStopGame});
    }

    void TearDown() override {
        if (mView) {
            mView->Hide();
            mView->Deactivate();
            mView->Release();
            mView.reset();
        }
        // The tests give the manager the address of a status on their own stack, so it is taken
        // back here before another test can read it. HasInstance keeps the teardown from creating
        // a manager just to clear it.
        if (StatsManager::HasInstance()) StatsManager::GetInstance()->SetDailyChallengeStatus(nullptr);
        TestSupport::GameSceneViewFixture::TearDown();
    }

    // Tests that need a game mode, a challenge or a tournament set it before this call, because
    // the goal and the label are checked straight after it.
    void MakeView() {
        mView = std::make_unique<CoScoreView>(mEngine->GetScore(), mEngine->GetFrenzy());
        mView->Init();
        MeshManager::GetInstance()->Prepare();
        mView->Activate();
        mView->Show();
    }

    // The shown score after each 30 ms tick, until it stops moving or after at most that many.
    std::vector<uint32_t> CountUp(int maxTicks = 200) {
        // The comparison comes before the tick, so a count that has already settled gives an empty
        // list. The limit of 200 ticks, 6 seconds of counter time, ends the loop if the score
        // never arrives.
        std::vector<uint32_t> shown;
        for (int tick = 0; tick < maxTicks && mView->GetShownScore() != mView->GetTargetScore(); ++tick) {
            mView->StepCounter(0, 30);
            shown.push_back(mView->GetShownScore());
        }
        return shown;
    }

    std::unique_ptr<CoScoreView> mView;
};

// The rate is 3% of the gain per tick: 1000 x 0.03 = 30. After 33 ticks 990 is shown with exactly
// 10 left, which is not yet under the snap limit, so the 34th tick lands on 1000.
TEST_F(ScoreViewTest, AThousandPointsStepThirtyATickThenSnapAndAreCountedInOnce) {
    MakeView();
    SendEngine(kMsgScorePopUpArrived, 1000);
    EXPECT_EQ(mView->GetShownScore(), 0u) << "a pop-up does not jump the score";
    std::vector<uint32_t> expected;
    for (uint32_t value = 30; value <= 990; value += 30) expected.push_back(value);
    expected.push_back(1000);
    EXPECT_EQ(CountUp(), expected);
    EXPECT_EQ(mEngineSent.Count(kMsgEndSequenceUnblock), 1u);
}

// Small gains, slow gains and overlapping pops, each on a new view. In the last case three ticks
// show 90, leaving 1410 to go at 42 a tick (1410 x 0.03 = 42.3). After 33 such ticks 24 are left,
// and the 34th ends the count.
TEST_F(ScoreViewTest, CountUpTable) {
    struct Case {
        const char* mName;
        std::vector<int32_t> mPops;
        // Ticks between the pops; the count then runs out.
        int mTicksBetween;
        uint32_t mFinal;
        // Counts only the ticks after the last pop; the three between the pops of the last case
        // are not in it.
        size_t mTicksAfterLast;
    };
    const Case cases[] = {
        // 5 points on 0: the first tick adds 1 and snaps, fewer than 10 being left.
        {"small gain snaps", {5}, 0, 5, 1},
        // 40 points: steps of 1 (40 x 0.03 = 1.2) until a step would leave fewer than 10.
        {"slow gain", {40}, 0, 40, 31},
        // A second pop three ticks into the first restarts the second's rate from 90 shown.
        {"second pop during a count", {1000, 500}, 3, 1500, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        mView.reset();
        // Empties the record so that the messages counted at the end belong to this case alone.
        mEngineSent.Take();
        MakeView();
        for (size_t i = 0; i < c.mPops.size(); ++i) {
            SendEngine(kMsgScorePopUpArrived, c.mPops[i]);
            if (i + 1 < c.mPops.size())
                for (int tick = 0; tick < c.mTicksBetween; ++tick) mView->StepCounter(0, 30);
        }
        const std::vector<uint32_t> shown = CountUp();
        EXPECT_EQ(mView->GetShownScore(), c.mFinal);
        EXPECT_EQ(shown.size(), c.mTicksAfterLast);
        // In the two-pop case the first count was overtaken at 90 of 1000, yet it still has its
        // own message.
        EXPECT_EQ(mEngineSent.Count(kMsgEndSequenceUnblock), c.mPops.size()) << "one count message per pop-up";
        mView->Hide();
        mView->Deactivate();
        mView->Release();
    }
}

// This message moves both numbers in one go, so there is nothing left to count up, and the tick
// that follows must not report a counted pop-up.
TEST_F(ScoreViewTest, PointsAddedAtOnceMoveShownAndTargetTogether) {
    MakeView();
    SendEngine(kMsgDebugViewRequest, 250);
    EXPECT_EQ(mView->GetShownScore(), 250u);
    EXPECT_EQ(mView->GetTargetScore(), 250u);
    mView->StepCounter(0, 30);
    EXPECT_EQ(mEngineSent.Count(kMsgEndSequenceUnblock), 0u);
}

// No status is set, so the view finds no goal. The ticks must cope with the null goal and must not
// take it for a reached one.
TEST_F(ScoreViewTest, ADailyChallengeWithoutAGoalKeepsCounting) {
    mSession.SetGameMode(4);
    MakeView();
    EXPECT_EQ(mView->GetChallengeGoal(), nullptr);
    // Pop-ups are not counted in a daily challenge, but points added at once and the ticks are.
    SendEngine(kMsgDebugViewRequest, 70);
    for (int tick = 0; tick < 5; ++tick) mView->StepCounter(0, 30);
    EXPECT_EQ(mView->GetShownScore(), 70u);
    EXPECT_EQ(mEngineSent.Count(kMsgStopGame), 0u) << "no goal, nothing reached";
}

// The view keeps a pointer to the objective inside the challenge's own list. The test can
// therefore change mValue and see it on the next tick, but must not resize the list once the view
// exists.
TEST_F(ScoreViewTest, AReachedDailyChallengeGoalStopsTheGameOnce) {
    DailyChallenge challenge;
    challenge.mObjectives.resize(2);
    challenge.mObjectives[0].mTarget = 5;
    challenge.mObjectives[1].mTarget = 12;
    DailyChallengeStatus status;
    status.mChallenge = &challenge;
    StatsManager::GetInstance()->SetDailyChallengeStatus(&status);
    mSession.SetGameMode(4);
    MakeView();
    ASSERT_EQ(mView->GetChallengeGoal(), &challenge.mObjectives[1]) << "the last goal of the list wins";
    // 6 of 12 fills half the bar.
    challenge.mObjectives[1].mValue = 6;
    mView->StepCounter(0, 30);
    EXPECT_FLOAT_EQ(mView->GetFill().GetScaleX(), 0.5f);
    EXPECT_EQ(mEngineSent.Count(kMsgStopGame), 0u);
    challenge.mObjectives[1].mValue = 12;
    ASSERT_TRUE(mView->IsRegistered());
    // Ticks through the game time instead of calling StepCounter, so the view's own registration
    // is tested. The first tick reaches the goal and unregisters the view, and the two that follow
    // must not send a second stop.
    TickGameTime(3);
    EXPECT_EQ(mEngineSent.Count(kMsgStopGame), 1u);
    EXPECT_FLOAT_EQ(mView->GetFill().GetScaleX(), 1.0f);
    EXPECT_FALSE(mView->IsRegistered()) << "the count stops for good";
}

TEST_F(ScoreViewTest, AGoalOfNoValueShowsAFullBar) {
    DailyChallenge challenge;
    challenge.mObjectives.resize(1);
    DailyChallengeStatus status;
    status.mChallenge = &challenge;
    StatsManager::GetInstance()->SetDailyChallengeStatus(&status);
    // Set before MakeView and followed by no tick, so the full bar has to come from the view's
    // set-up alone.
    challenge.mObjectives[0].mValue = -1;
    mSession.SetGameMode(4);
    MakeView();
    EXPECT_FLOAT_EQ(mView->GetFill().GetScaleX(), 1.0f);
}

// The label shows the title of the challenge's last objective, as its string id resolves.
TEST_F(ScoreViewTest, ADailyChallengeShowsTheTitleOfItsLastObjective) {
    DailyChallenge challenge;
    challenge.mObjectives.resize(2);
    challenge.mObjectives[0].mStatId = 2;
    challenge.mObjectives[1].mStatId = 3;
    challenge.mObjectives[1].mTarget = 10;
    DailyChallengeStatus status;
    status.mChallenge = &challenge;
    StatsManager::GetInstance()->SetDailyChallengeStatus(&status);
    mSession.SetGameMode(4);
    MakeView();
    // Checks first that statistic 3 gives this id, so a changed mapping fails here and not as a
    // puzzling label mismatch below.
    EXPECT_STREQ(challenge.mObjectives[1].GetTitleId(), "STRID_CORE_CHALLENGETYPE_SINGLES_TITLE");
    // A separate text resolves the same id, which gives the expected label without writing a
    // translation into the test.
    UI::Text probe;
    probe.Init("STRID_CORE_CHALLENGETYPE_SINGLES_TITLE", 105, 1, 61, 3, 0.0f, 0.0f, false);
    // Without this, an id that resolves to nothing would let two empty texts pass as equal.
    EXPECT_FALSE(probe.GetText().empty());
    EXPECT_EQ(mView->GetLabelText().GetText(), probe.GetText());
    probe.Release();

    // A statistic without a title leaves the label empty.
    mView->Hide();
    mView->Deactivate();
    mView->Release();
    // The statistic is changed between two views. The first must be fully released by now, as the
    // assignment in MakeView destroys it.
    challenge.mObjectives[1].mStatId = 8;
    MakeView();
    EXPECT_TRUE(mView->GetLabelText().GetText().empty());
}

// In a tournament the label shows the tournament's title and the info line its running value.
TEST_F(ScoreViewTest, ATournamentShowsItsTitleAndItsValue) {
    Tournament tournament;
    tournament.mTournamentId = 7;
    tournament.mName = "Spring Cup";
    TournamentStatus status(&tournament);
    StatsManager::GetInstance()->SetCurrentTournamentStatus(&status);
    // Called only so that the string manager exists before the view asks for its label; the result
    // is not needed.
    LocStringManager::GetInstance();
    mSession.SetGameMode(1);
    ASSERT_TRUE(CoScoreView::IsTournamentValueShown());
    MakeView();
    // The tournament's name is looked up like a string id, so the expected title takes the same
    // way through the string manager.
    const kelvstl::string title = LocStringManager::GetInstance()->GetString("Spring Cup");
    ASSERT_FALSE(title.empty());
    // Widens the title one char at a time, which gives the right text only for plain ASCII.
    EXPECT_EQ(mView->GetLabelText().GetText(), kelvstl::string16(title.begin(), title.end()));
    status.SetScore(12345);
    mView->StepCounter(0, 30);
    const kelvstl::string16 value = mView->GetInfoText().GetText();
    // The substr calls below need this length: with fewer than three characters, size() - 3 would
    // wrap round to a huge position.
    ASSERT_GE(value.size(), 5u);
    // Only the first two and last three digits are compared, so the test passes with or without a
    // thousands separator between them.
    EXPECT_EQ(value.substr(0, 2), u"12");
    EXPECT_EQ(value.substr(value.size() - 3), u"345");
    // The status is a local, and TearDown takes back only the daily challenge's, so this one is
    // cleared here.
    StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
}

// Fixture for the coin counter. It needs no engine and no special mode, so the view is ready
// before each test.
class CoinViewTest : public TestSupport::GameSceneViewFixture {
protected:
    void SetUp() override {
        TestSupport::GameSceneViewFixture::SetUp();
        mView = std::make_unique<CoCoinView>();
        mView->Init();
        MeshManager::GetInstance()->Prepare();
        mView->Activate();
        mView->Show();
    }
    void TearDown() override {
        mView->Hide();
        mView->Deactivate();
        mView->Release();
        mView.reset();
        TestSupport::GameSceneViewFixture::TearDown();
    }

    // Works like the score's count: one entry per 30 ms tick, empty if nothing is left to count,
    // and at most 200 ticks.
    std::vector<int32_t> CountUp() {
        std::vector<int32_t> shown;
        for (int tick = 0; tick < 200 && mView->GetShownCoins() != mView->GetTargetCoins(); ++tick) {
            mView->StepCounter(0, 30);
            shown.push_back(mView->GetShownCoins());
        }
        return shown;
    }

    std::unique_ptr<CoCoinView> mView;
};

TEST_F(CoinViewTest, CoinsCountUpAndReachTheGamesStatistics) {
    NetworkUserProfile* profile = CurrentNetworkProfile();
    ASSERT_NE(profile, nullptr);
    // Starts the statistic from zero so that it can be compared with the running sum of the coins
    // sent.
    profile->GetMarathonStats().mGoldenMinoCoins = 0;
    struct Case {
        int32_t mCoins;
        std::vector<int32_t> mShown;
    };
    // 3 coins: 1 then a snap. 250 coins: 7 a tick (250 x 0.03 = 7.5) until within 10 of 250.
    std::vector<int32_t> big;
    // Starts from the 3 coins of the first case. 34 steps of 7 lead to 241 with 12 left; the next
    // would show 248 with only 5 left, so that tick snaps to 253.
    for (int32_t value = 3 + 7; value <= 3 + 7 * 34; value += 7) big.push_back(value);
    big.push_back(253);
    const Case cases[] = {{3, {3}}, {250, big}};
    int32_t credited = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mCoins);
        int32_t coins = c.mCoins;
        SendGame(CoCoinView::kGameMsgCoinsArrived, &coins);
        credited += c.mCoins;
        // Checked before any tick, so the credit cannot depend on how far the shown number has
        // counted.
        EXPECT_EQ(profile->GetMarathonStats().mGoldenMinoCoins, credited) << "credited at once";
        EXPECT_EQ(CountUp(), c.mShown);
    }
    EXPECT_EQ(mView->GetDigits().GetDisplayedText(), u"253");
}

// The first 100 coins give 3 a tick. The second arrival works the rate out again from what is
// left, 197 x 0.03 = 5.91, cut to 5, so 3 becomes 8. The old rate would have shown 6.
TEST_F(CoinViewTest, ASecondArrivalRaisesTheTargetAndTheRate) {
    int32_t coins = 100;
    SendGame(CoCoinView::kGameMsgCoinsArrived, &coins);
    mView->StepCounter(0, 30);
    EXPECT_EQ(mView->GetShownCoins(), 3);
    SendGame(CoCoinView::kGameMsgCoinsArrived, &coins);
    mView->StepCounter(0, 30);
    // 197 left at one second's rate: 5 a tick.
    EXPECT_EQ(mView->GetShownCoins(), 8);
}

TEST_F(CoinViewTest, ArrivalEffectsDoNotRestartWhilePlaying) {
    // Ticks until the pulse and the dip have both stopped, with another arrival after the
    // second tick when asked; a restart would lengthen the run.
    auto ticksToSettle = [&](bool arriveAgain) {
        int32_t coins = 1;
        SendGame(CoCoinView::kGameMsgCoinsArrived, &coins);
        EXPECT_TRUE(mView->GetPulse()->IsRunning());
        EXPECT_TRUE(mView->GetDip()->IsRunning());
        EXPECT_TRUE(mView->GetSparkle().IsShown());
        int ticks = 0;
        // Updates the two effects directly, so the coin count itself does not move. The limit of
        // 100 ticks ends the loop if an effect never stops.
        while (ticks < 100 && (mView->GetPulse()->IsRunning() || mView->GetDip()->IsRunning())) {
            mView->GetPulse()->Update(0, 30);
            mView->GetDip()->Update(0, 30);
            if (++ticks == 2 && arriveAgain) SendGame(CoCoinView::kGameMsgCoinsArrived, &coins);
        }
        return ticks;
    };
    const int alone = ticksToSettle(false);
    // The second arrival comes after tick 2, so the effects must run longer than that or the
    // comparison below would not test an arrival during play.
    EXPECT_GT(alone, 2);
    // Runs on the same view, whose effects the first run has let settle. Equal lengths show that
    // the extra arrival restarted neither effect.
    EXPECT_EQ(ticksToSettle(true), alone);
}

} // namespace
