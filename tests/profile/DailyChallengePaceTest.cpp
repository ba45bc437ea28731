// The daily challenge being played: what it costs, its objectives and the power-up pace.
#include "StatsFixture.h"

#include <utility>
#include <vector>

namespace PlayerRecordTesting {
namespace {

using Zazi::RivoriApp::DailyChallenge;
using Zazi::RivoriApp::DailyChallengeStatus;

// Runs the challenge code of the fixture's stats object on a challenge and a status that are
// members of the test. The status points at mChallenge, so a test changes costs, objectives or
// shares there and the stats code meets them through the status. Unless a test says otherwise a
// try costs 40 coins, a retry 15, and the challenge is at level 3.
class DailyChallengePaceTest : public StatsFixture {
protected:
    void SetUp() override {
        StatsFixture::SetUp();
        mChallenge.mTryCost = 40;
        mChallenge.mRetryCost = 15;
        mChallenge.mDailyChallengeLevel = 3;
        mStatus.mChallenge = &mChallenge;
    }
    // The stats object hands back the very address of mStatus, which ends with this test object,
    // so the pointer is taken away before the base fixture goes down.
    void TearDown() override {
        mStats->SetDailyChallengeStatus(nullptr);
        StatsFixture::TearDown();
    }

    DailyChallenge mChallenge;
    DailyChallengeStatus mStatus;
};

TEST_F(DailyChallengePaceTest, StartingChargesTheTryThenTheRetry) {
    struct Case {
        int32_t mState;
        bool mFree;
        int32_t mTry;
        int32_t mCharged;
    };
    // State 0 pays the try cost, states 2 and 5 the retry cost of 15. A free start, a cost of 0
    // and a cost of -5 leave the balance as it is, so a negative cost pays nothing out.
    const Case cases[] = {{0, false, 40, 40}, {2, false, 40, 15}, {5, false, 40, 15}, {0, true, 40, 0}, {0, false, 0, 0}, {0, false, -5, 0}};
    mProfile->AddCoins(1000, 14, kelvstl::string());
    mChallenge.mObjectives.resize(1);
    for (const Case& c : cases) {
        mStatus.mState = c.mState;
        mChallenge.mTryCost = c.mTry;
        // Stands for progress of an earlier run: the start must bring it back to 0, also in the
        // rows that charge nothing.
        mChallenge.mObjectives[0].mValue = 9;
        mStatsTelemetry.mChallengePurchases.clear();
        const int32_t before = mProfile->CoinCount();
        mStats->StartDailyChallenge(&mStatus, c.mFree);
        EXPECT_EQ(before - mProfile->CoinCount(), c.mCharged) << c.mState << " free " << c.mFree;
        EXPECT_EQ(mStatsTelemetry.mChallengePurchases.size(), c.mCharged > 0 ? 1u : 0u);
        if (c.mCharged > 0) EXPECT_EQ(mStatsTelemetry.mChallengePurchases[0], (std::pair<int32_t, int32_t>{c.mCharged, 3}));
        EXPECT_EQ(mChallenge.mObjectives[0].mValue, 0);
        EXPECT_EQ(mStats->GetDailyChallengeStatus(), &mStatus);
    }
    // One start for each of the six rows, free and costless ones included, while a purchase is
    // recorded just for the three that take coins.
    EXPECT_EQ(mStatsTelemetry.mChallengeStarts, 6);
    EXPECT_EQ(mChallenge.mPace, 7) << "the stored pace, 7 when none is stored";
}

TEST_F(DailyChallengePaceTest, AStartWithoutAChallengeChargesNothing) {
    const int32_t before = mProfile->CoinCount();
    DailyChallengeStatus empty;
    mStats->StartDailyChallenge(&empty, false);
    EXPECT_EQ(mStats->GetDailyChallengeStatus(), &empty);
    mStats->StartDailyChallenge(nullptr, false);
    EXPECT_EQ(mStats->GetDailyChallengeStatus(), nullptr);
    EXPECT_EQ(mProfile->CoinCount(), before);
    EXPECT_EQ(mGame.mRuleSets, 0);
    // With no status set there is no objective left to miss, so the answer is true.
    EXPECT_TRUE(mStats->AreDailyChallengeObjectivesMet());
}

TEST_F(DailyChallengePaceTest, ThePaceStepsPerObjectiveWithinItsLimits) {
    struct Case {
        const char* mWhat;
        const char16_t* mLimits;
        int32_t mStored;
        float mFraction;
        int32_t mStep;
        std::vector<std::pair<int32_t, int32_t>> mObjectives; // value, target
        int32_t mPace;
    };
    // The limit is checked before a step, not after: 6 is under 7, so a step of 3 lands on 9,
    // while two steps of 1 from 6 stop at 7. Slow rows go down alike: 7 less 2 for each of two
    // objectives is 3. The defaults show as 7 above and 5 below. Both shares are strict: a
    // fraction of 0.5 against 50 and a value of 40 in 100 against 40 change nothing.
    const Case cases[] = {
        {"fast, two objectives", u"{\"DCPowerUpPaceUpperLimit\": 9}", 5, 0.8f, 1, {{100, 100}, {10, 10}}, 7},
        {"fast, at the upper limit", u"{\"DCPowerUpPaceUpperLimit\": 7}", 7, 0.8f, 1, {{100, 100}}, 7},
        {"fast, a step past the limit", u"{}", 6, 0.8f, 3, {{100, 100}}, 9},
        {"fast, the limits' defaults", u"{}", 6, 0.8f, 1, {{100, 100}, {1, 1}}, 7},
        {"exactly the pass share is not fast", u"{}", 6, 0.5f, 1, {{100, 100}}, 6},
        {"under the fail share", u"{}", 7, 0.0f, 1, {{30, 100}}, 6},
        {"at the fail share", u"{}", 7, 0.0f, 1, {{40, 100}}, 7},
        {"under the fail share at the lower limit", u"{}", 5, 0.0f, 1, {{30, 100}}, 5},
        {"two objectives under", u"{\"DCPowerUpPaceLowerLimit\": 2}", 7, 0.0f, 2, {{0, 100}, {0, 100}}, 3},
    };
    for (const Case& c : cases) {
        AddContainer(u"CoreMechanicsCoefficients", c.mLimits);
        mProfile->SetPlayerDataInt(u"DailyChallengeData.PowerUpPace", c.mStored);
        mChallenge.mPassCondition = 50;
        mChallenge.mFailCondition = 40;
        mChallenge.mPowerUpFactor = c.mStep;
        mChallenge.mObjectives.clear();
        for (const auto& [value, target] : c.mObjectives) {
            Zazi::RivoriApp::DailyChallengeGoal objective;
            objective.mValue = value;
            objective.mTarget = target;
            mChallenge.mObjectives.push_back(objective);
        }
        mStats->SetDailyChallengeStatus(&mStatus);
        mStats->SetTimeFractionAtStop(c.mFraction);
        mStats->UpdateDailyChallengePowerUpPace();
        EXPECT_EQ(mStats->GetPowerUpPace(), c.mPace) << c.mWhat;
        // The update uses the fraction up, so one stop cannot move the pace twice.
        EXPECT_EQ(mStats->GetTimeFractionAtStop(), 0.0f) << c.mWhat;
    }
}

TEST_F(DailyChallengePaceTest, ObjectivesAreMetWhenEachReachesItsTarget) {
    mChallenge.mObjectives.resize(2);
    mChallenge.mObjectives[0].mTarget = 10;
    mChallenge.mObjectives[1].mTarget = 5;
    mStats->SetDailyChallengeStatus(&mStatus);
    EXPECT_FALSE(mStats->AreDailyChallengeObjectivesMet());
    mChallenge.mObjectives[0].mValue = 10;
    EXPECT_FALSE(mStats->AreDailyChallengeObjectivesMet());
    // 6 against a target of 5: going past the target counts as reaching it.
    mChallenge.mObjectives[1].mValue = 6;
    EXPECT_TRUE(mStats->AreDailyChallengeObjectivesMet());
}

} // namespace
} // namespace PlayerRecordTesting
