// The replay's buttons: what each tap tells the playback side, the mode the view keeps, the
// highlighted button, the rewind steps and the kill switch of the rewind button.
#include "gameplay/views/CoPlaybackControlsView.h"
#include "profile/store/JsonSettingsStore.h"
#include "support/GameSceneViewFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace TestSupport {
// Lets gtest print a readable id and value when two message lists differ. It sits in the namespace
// of SentMessage because gtest finds the operator through the argument's own namespace.
inline std::ostream& operator<<(std::ostream& out, const SentMessage& message) {
    return out << "{" << message.mId << ", " << message.mValue << "}";
}
} // namespace TestSupport

namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriCore;
using TestSupport::SentMessage;
using View = CoPlaybackControlsView;

// The ids the view sends or subscribes to, as the playback side would listen for them.
constexpr uint32_t kResume = View::kGameMsgResume;
constexpr uint32_t kPaused = View::kGameMsgPlaybackPaused;
constexpr uint32_t kSound = View::kGameMsgPlaySound;

// Fixture for one view in a watched recording. MakeView is left to the tests, since the game mode
// and the kill switch have to be in place before the view is built.
class PlaybackControlsViewTest : public TestSupport::GameSceneViewFixture {
protected:
    void SetUp() override {
        TestSupport::GameSceneViewFixture::SetUp();
        mSession.SetGameMode(GameSession::kGameModeWatchRecording);
    }
    // Drops the view while the fixture's services still exist, then puts an empty set of kill
    // switches in place so that a test's setting does not reach the next one.
    void TearDown() override {
        DropView();
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(u"{}", u"Killswitches"));
        TestSupport::GameSceneViewFixture::TearDown();
    }

    // Builds the view with the rewind button's switch set either way. The switch is stored before
    // Init, and the meshes are prepared after Init and before the view is activated. Listening
    // starts last, so the recorded messages are those that follow the set-up.
    void MakeView(bool rewindEnabled) {
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(
            rewindEnabled ? u"{\"EnableWatchRewindButton\": true}" : u"{\"EnableWatchRewindButton\": false}",
            u"Killswitches"));
        mView = std::make_unique<View>();
        mView->Init();
        MeshManager::GetInstance()->Prepare();
        mView->Activate();
        mView->Show();
        ListenEngine({kMsgActionSlowTimeOff, kMsgHoldGameStart, kMsgReleaseGameStart, kMsgEndSequenceClearBlockers,
                      kMsgActionStepBack});
        ListenGame({kResume, kPaused, kSound});
    }

    // Undoes MakeView in reverse order. The null check lets a test drop its view and TearDown call
    // this again.
    void DropView() {
        if (!mView) return;
        mView->Hide();
        mView->Deactivate();
        mView->Release();
        mView.reset();
    }

    // Everything sent, game-server messages first, with a sound's name as its first int.
    std::vector<SentMessage> Sent() {
        // Take empties each record, so a call returns what was sent since the one before. Order is
        // kept within each server but not between the two: an engine message sent before a game
        // message still comes after it here.
        std::vector<SentMessage> all = mGameSent.Take();
        for (SentMessage& message : all)
            if (message.mId == kSound) message.mValue = 0;
        // The sound's name was cleared above, so the tables can expect {kSound, 0} whichever sound
        // was played. Engine messages keep their values.
        for (const SentMessage& message : mEngineSent.Take()) all.push_back(message);
        return all;
    }

    std::unique_ptr<View> mView;
};

// Runs one view through a chain of taps. Each step starts from the mode the step before it left,
// so moving or removing a row changes what the later rows should expect.
TEST_F(PlaybackControlsViewTest, TapsBecomeMessagesForThePlaybackSide) {
    MakeView(true);
    struct Step {
        const char* mName;
        uint32_t mId;
        // True sends the step's message through the engine's server, false through the game's.
        bool mEngine;
        std::vector<SentMessage> mSent;
        int32_t mHighlighted;
        bool mPaused;
        bool mFastForward;
        bool mRewinding;
    };
    // The same tap can give different messages depending on the mode. Fast forward from a pause
    // sends kResume and kMsgReleaseGameStart, but from normal play only the sound. Skip back sends
    // kMsgActionSlowTimeOff only if fast forward was on, and though it sends kPaused, the view
    // then reports rewinding and not paused.
    const Step steps[] = {
        {"play with nothing on: only the sound", View::kGameMsgPlayTapped, false, {{kSound, 0}}, View::kPlay, false,
         false, false},
        {"pause", View::kGameMsgPauseTapped, false, {{kPaused, 0}, {kSound, 0}, {kMsgHoldGameStart, 0}}, View::kPause,
         true, false, false},
        {"pause again: sound only", View::kGameMsgPauseTapped, false, {{kSound, 0}}, View::kPause, true, false, false},
        {"fast forward while paused resumes", kMsgActionSlowTimeOn, true,
         {{kResume, 0}, {kSound, 0}, {kMsgReleaseGameStart, 0}}, View::kFastForward, false, true, false},
        {"play after fast forward ends it", View::kGameMsgPlayTapped, false, {{kSound, 0}, {kMsgActionSlowTimeOff, 0}},
         View::kPlay, false, false, false},
        {"fast forward again", kMsgActionSlowTimeOn, true, {{kSound, 0}}, View::kFastForward, false, true, false},
        {"skip back pauses, ends fast forward and steps back", View::kGameMsgSkipBackTapped, false,
         {{kPaused, 0}, {kMsgActionSlowTimeOff, 0}, {kMsgEndSequenceClearBlockers, 0}, {kMsgActionStepBack, 0}},
         View::kSkipBack, false, false, true},
        {"play ends the rewind", View::kGameMsgPlayTapped, false, {{kResume, 0}, {kSound, 0}}, View::kPlay, false, false,
         false},
        {"skip back again", View::kGameMsgSkipBackTapped, false,
         {{kPaused, 0}, {kMsgEndSequenceClearBlockers, 0}, {kMsgActionStepBack, 0}}, View::kSkipBack, false, false,
         true},
        {"a pause asked elsewhere ends the rewind silently", kMsgActionFinishingPlayMode, true, {}, View::kPlay, false,
         false, false},
        {"resumed elsewhere", View::kGameMsgResumed, false, {}, View::kPlay, false, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mName);
        if (step.mEngine) EngineMessaging::Send(step.mId);
        else SendGame(step.mId);
        // Also clears the records for the next step, so a step that expects an empty list really
        // proves silence.
        EXPECT_EQ(Sent(), step.mSent);
        EXPECT_EQ(mView->GetHighlighted(), step.mHighlighted);
        EXPECT_EQ(mView->IsPaused(), step.mPaused);
        EXPECT_EQ(mView->IsFastForward(), step.mFastForward);
        EXPECT_EQ(mView->IsRewinding(), step.mRewinding);
    }
}

// Drives StepRewind by hand with 30 ms ticks: 16 ticks make 480 ms, just short of a step, and the
// 17th makes 510 ms.
TEST_F(PlaybackControlsViewTest, RewindStepsEveryHalfSecondOfGameTime) {
    MakeView(true);
    SendGame(View::kGameMsgSkipBackTapped);
    // The tap itself sends a first step back at once. It is thrown away here so that the counts
    // below hold only the timed steps.
    mEngineSent.Take();
    for (int tick = 0; tick < 16; ++tick) mView->StepRewind(0, 30);
    EXPECT_EQ(mEngineSent.Count(kMsgActionStepBack), 0u) << "480 ms";
    mView->StepRewind(0, 30);
    EXPECT_EQ(mEngineSent.Count(kMsgActionStepBack), 1u) << "510 ms";
    // Another 17 ticks add 510 ms, enough for one more step whether or not the 10 ms beyond the
    // first half second are carried over.
    for (int tick = 0; tick < 17; ++tick) mView->StepRewind(0, 30);
    EXPECT_EQ(mEngineSent.Count(kMsgActionStepBack), 2u) << "1020 ms";
    SendGame(View::kGameMsgPlayTapped);
    // 40 ticks are 1200 ms, time for two more steps if the rewind were still on. The count is
    // cumulative, so it has to stay at 2.
    for (int tick = 0; tick < 40; ++tick) mView->StepRewind(0, 30);
    EXPECT_EQ(mEngineSent.Count(kMsgActionStepBack), 2u) << "no steps once playing";
}

// Being shown and being enabled are separate: the buttons are visible from the start but stay
// disabled until the availability message comes.
TEST_F(PlaybackControlsViewTest, ButtonsWaitForAvailabilityAndTheEndTakesRewindAway) {
    MakeView(true);
    for (int32_t button = 0; button < View::kButtonCount; ++button) {
        EXPECT_TRUE(mView->GetButton(button).IsShown()) << button;
        EXPECT_FALSE(mView->GetButton(button).IsEnabled()) << button;
    }
    int32_t any = 1;
    SendGame(View::kGameMsgControlsAvailable, &any);
    for (int32_t button = 0; button < View::kButtonCount; ++button) EXPECT_TRUE(mView->GetButton(button).IsEnabled());
    SendGame(View::kGameMsgSkipBackTapped);
    // The end sequence must be sent while a rewind is on, so that the test sees both the mode end
    // and the button go disabled.
    EngineMessaging::Send(kMsgEndSequenceBegins);
    EXPECT_FALSE(mView->IsRewinding());
    EXPECT_FALSE(mView->GetButton(View::kSkipBack).IsEnabled());
    SendGame(View::kGameMsgControlsAvailable, &any);
    EXPECT_FALSE(mView->GetButton(View::kSkipBack).IsEnabled()) << "availability no longer heard";
}

TEST_F(PlaybackControlsViewTest, TheKillSwitchHidesRewindAndMovesTheOthersUp) {
    MakeView(true);
    // Positions are measured with rewind on first, as the reference. That view is then dropped
    // properly before MakeView replaces it.
    float withRewind[View::kButtonCount];
    for (int32_t button = 0; button < View::kButtonCount; ++button) withRewind[button] = mView->GetButton(button).GetY();
    DropView();
    MakeView(false);
    EXPECT_FALSE(mView->IsRewindEnabled());
    EXPECT_FALSE(mView->GetButton(View::kSkipBack).IsShown());
    // The shift is 28 units put through the content scale, so the expected distance follows the
    // display size. Moving up means a smaller y.
    const float height = Layout::ApplyContentScale(28.0f);
    for (int32_t button = View::kPause; button < View::kButtonCount; ++button)
        EXPECT_FLOAT_EQ(mView->GetButton(button).GetY(), withRewind[button] - height) << button;
}

TEST_F(PlaybackControlsViewTest, OutsideWatchingNothingShowsOrListens) {
    // Overrides the mode chosen in SetUp, which works only because the view has not been made yet.
    mSession.SetGameMode(0);
    MakeView(true);
    for (int32_t button = 0; button < View::kButtonCount; ++button) EXPECT_FALSE(mView->GetButton(button).IsShown());
    SendGame(View::kGameMsgPauseTapped);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(mView->IsRegistered()) << "game time all the same";
}

} // namespace
