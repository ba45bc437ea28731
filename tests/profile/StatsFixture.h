#pragma once
// A player record with a statistics manager, a goal catalogue the test fills and a scripted
// game, telemetry and scene views around it.
#include "PlayerRecordFixture.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentEntry.h"
#include "profile/player/TournamentStatus.h"
#include "support/StatsDoubles.h"

namespace PlayerRecordTesting {

using Zazi::RivoriApp::Goal;
using Zazi::RivoriApp::GoalCondition;
using Zazi::RivoriApp::GoalStatus;
using Zazi::RivoriApp::PrizeInstance;
using Zazi::RivoriApp::StatsManager;
using Zazi::RivoriApp::Tournament;
using Zazi::RivoriApp::TournamentStatus;

class StatsFixture : public PlayerRecordFixture {
protected:
    void SetUp() override {
        PlayerRecordFixture::SetUp();
        // A player past the directed first game, whose games count for goals.
        mProfile->AddUnlock(Zazi::RivoriApp::NetworkUserProfile::kUnlockStarterA);
        mStats = StatsManager::GetInstance();
    }
    void TearDown() override {
        StatsManager::DestroyInstance();
        PlayerRecordFixture::TearDown();
    }

    static GoalCondition Condition(int32_t type, int32_t param, const char* text = "") {
        GoalCondition condition;
        condition.mType = type;
        condition.mParam = param;
        condition.mParamText = text;
        return condition;
    }
    static PrizeInstance Prize(int32_t kind, int32_t amount) {
        PrizeInstance prize;
        prize.mKind = kind;
        prize.mAmount = amount;
        return prize;
    }
    // A pointer the engine queries are asked for; never read.
    static Zazi::VududaDezor::FervoEngine* SomeEngine() {
        static char engine;
        return reinterpret_cast<Zazi::VududaDezor::FervoEngine*>(&engine);
    }
    Zazi::RivoriApp::GoalStatus& Status(int32_t goalId) {
        GoalStatus* status = mStats->FindGoalStatus(goalId);
        EXPECT_NE(status, nullptr) << goalId;
        static GoalStatus none;
        return status ? *status : none;
    }

    TestSupport::FakeGoalCatalogue mCatalogue;
    TestSupport::FakeStatsGame mGame;
    TestSupport::RecordingStatsTelemetry mStatsTelemetry;
    StatsManager* mStats = nullptr;
};

} // namespace PlayerRecordTesting
