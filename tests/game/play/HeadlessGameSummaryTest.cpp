// The printed summary of a headless game: power-ups and finishers by the names of their
// definitions, and times on the game's own clock, which stands still while the game pauses.
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessGameSummary.h"
#include "game/play/HeadlessPlayers.h"
#include "game/play/HeadlessTexts.h"

#include "support/GameDataScope.h"
#include "game/core/RivoriTimer.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::HeadlessGameEvent;
using Zazi::RivoriApp::HeadlessGameResult;

class HeadlessSummaryTest : public ::testing::Test {
protected:
    // The definitions name their helpers by ids of the string tables, which the run reads in
    // English from the package, as the program does.
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        ASSERT_TRUE(mTexts.Load(TestSupport::SourceDir() + "/assets/Assets/")) << "the package's string file";
    }

    TestSupport::GameDataScope mData;
    Zazi::RivoriApp::HeadlessTexts mTexts;
};

// Events at a wall time well past their clock time, as a game with pauses has them.
HeadlessGameEvent SummaryEvent(HeadlessGameEvent::Kind kind, int64_t clockMs, int32_t score, int32_t value = 0) {
    return {kind, clockMs + 14000, score, value, clockMs};
}

TEST_F(HeadlessSummaryTest, NamesComeFromTheDefinitionsAndTimesFromTheGameClock) {
    HeadlessGameResult result;
    result.mPlannedMs = 110000;
    result.mEvents = {
        SummaryEvent(HeadlessGameEvent::kPowerUpSetOff, 7000, 670, 0),
        SummaryEvent(HeadlessGameEvent::kPowerUpSetOff, 15200, 1240, 1),
        SummaryEvent(HeadlessGameEvent::kPowerUpSetOff, 20800, 1370, 0),
        // A type without a definition keeps its number.
        SummaryEvent(HeadlessGameEvent::kPowerUpSetOff, 30000, 1500, 77),
        SummaryEvent(HeadlessGameEvent::kTimeUp, 120000, 7990),
        SummaryEvent(HeadlessGameEvent::kFinisherStarted, 120000, 8100, 0),
        SummaryEvent(HeadlessGameEvent::kGameOver, 120000, 23662),
    };
    const std::vector<std::string> expected = {
        "    7.0s        670  power-up Quake set off",
        "   15.2s       1240  power-up Time Add set off",
        "   20.8s       1370  power-up Quake set off",
        "   30.0s       1500  power-up 77 set off",
        "  120.0s       7990  time is up (110.0s and 10.0s added)",
        "  120.0s       8100  finisher Inversion plays",
        "  120.0s      23662  finisher Inversion added 15562 points",
        "  120.0s      23662  game over",
        "power-ups set off: 4 (Quake x2, Time Add x1, 77 x1)",
    };
    EXPECT_EQ(Zazi::RivoriApp::FormatGameSummary(result), expected);
}

// In a played game the line clears and the end stand the clock still: time is up when the
// clock reaches the timer's duration, though more time has passed.
TEST_F(HeadlessSummaryTest, TheClockOfAPlayedGameLeavesOutItsPauses) {
    Zazi::VududaDezor::FervoGameSession session;
    session.SetGameMode(0);
    Zazi::RivoriApp::HeadlessDropPlayer player(1234);
    Zazi::RivoriApp::HeadlessGameRunner runner(&session, &player);
    ASSERT_TRUE(runner.Begin(1234));
    ASSERT_NE(runner.GetEngine()->GetTimer(), nullptr);
    EXPECT_EQ(runner.GetClockMs(), 0);
    for (int64_t frame = 0; frame < 20000 && runner.Step(); ++frame) {
    }
    // Time added during play lengthens the duration.
    const int64_t duration = runner.GetEngine()->GetTimer()->GetDuration();
    const HeadlessGameResult result = runner.GetResult();
    runner.End();
    const HeadlessGameEvent* timeUp = nullptr;
    for (const HeadlessGameEvent& event : result.mEvents) {
        if (event.mKind == HeadlessGameEvent::kTimeUp) timeUp = &event;
    }
    ASSERT_NE(timeUp, nullptr);
    EXPECT_NEAR(static_cast<double>(timeUp->mClockMs), static_cast<double>(duration),
                2.0 * Zazi::RivoriApp::HeadlessGameRunner::kFrameMs);
    EXPECT_GT(timeUp->mTimeMs, timeUp->mClockMs) << "the game paused for its line clears";
}

} // namespace
