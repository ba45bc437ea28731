#include "game/core/ActionLogReader.h"
#include "game/core/ActionLogRecord.h"
#include "game/core/ActionLogWriter.h"
#include "game/core/CoreObject.h"
#include "game/core/EngineMessages.h"
#include "game/core/PlaybackController.h"
#include "game/core/PlaybackStrategy.h"
#include "game/core/RecordController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;
using Bytes = std::vector<uint8_t>;


// Stands where the engine controller sits. Notes each action with the value its payload carries
// (read the way the engine reads it) and the number of engine steps made before it.
class ScriptedEngine : public IRivoriController, public CoreObject {
public:
    struct Action {
        uint32_t mId;
        int32_t mValue;
        size_t mStep;
        bool operator==(const Action& o) const { return mId == o.mId && mValue == o.mValue && mStep == o.mStep; }
    };
    struct Log {
        std::vector<Action> mActions;
        std::vector<int64_t> mElapsed; // one entry per engine step
        std::vector<std::string> mCalls;
        bool mGameOver = false;
    };

    explicit ScriptedEngine(Log& log) : mLog(log) {}

    bool IsActionAllowed(uint32_t) override { return true; }
    int32_t HandleAction(uint32_t id, void* payload) override {
        int32_t value = 0;
        if (IsPayloadWordAction(id)) value = GetPayloadWordInt(payload);
        else if (id == kMsgActionStartGame || IsPlayerActionId(id)) value = GetPayloadInt(payload);
        mLog.mActions.push_back({id, value, mLog.mElapsed.size()});
        return 5;
    }
    void Start() override { mLog.mCalls.push_back("engine Start"); }
    void Stop() override { mLog.mCalls.push_back("engine Stop"); }
    bool IsValid() override { return true; }
    void ReservedA() override {}
    void Prepare() override { mLog.mCalls.push_back("engine Prepare"); }
    void ReservedB() override {}
    void ApplyTo(IRivoriEngineTarget*) override {}
    void Tick(int64_t, int64_t) override { mLog.mCalls.push_back("engine Tick"); }
    void Update(int64_t, int64_t elapsedMs) override { mLog.mElapsed.push_back(elapsedMs); }
    int32_t Unserialize(Zazi::SGSystem::SGFieldGroup*) override { return 0; }
    int32_t Serialize(Zazi::SGSystem::SGFieldGroup*) override { return 0; }
    void Finish() override { mLog.mCalls.push_back("engine Finish"); }
    bool IsGameOver() override { return mLog.mGameOver; }
    int32_t GetPlayMode() override { return 1; }
    bool IsReady() override { return false; }

private:
    Log& mLog;
};

// A log source that fills the reader with fixed bytes and notes its calls.
class FixedLogStrategy : public PlaybackStrategy {
public:
    FixedLogStrategy(Bytes bytes, std::vector<std::string>& calls, bool valid = true)
        : mBytes(std::move(bytes)), mCalls(calls), mValid(valid) {}
    void Start() override { mCalls.push_back("strategy Start"); }
    bool IsValid() override { return mValid; }
    bool Load(ActionLogReader* reader) override {
        mCalls.push_back("strategy Load");
        return reader->Fill(mBytes.data(), static_cast<int32_t>(mBytes.size()));
    }
    void Stop() override { mCalls.push_back("strategy Stop"); }

private:
    Bytes mBytes;
    std::vector<std::string>& mCalls;
    bool mValid;
};

Bytes LogOf(int32_t seed, std::initializer_list<ActionLogRecord> records) {
    Bytes bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(seed) >> (8 * i)));
    for (const ActionLogRecord& r : records) {
        bytes.insert(bytes.end(), {r.mOffset, r.mParameter, static_cast<uint8_t>(r.mTick),
                                   static_cast<uint8_t>(r.mTick >> 8)});
    }
    return bytes;
}

class RecordPlaybackTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (mChain != nullptr) {
            mChain->Stop();
            delete mChain;
        }
    }

    void BuildRecordChain() {
        mChain = new UserInputController(new RecordController(new ScriptedEngine(mRecorded), &mWriter));
        mChain->Start();
        mChain->Prepare();
    }

    // Replaces any chain; the reader is either filled already or loaded by the strategy.
    void BuildPlaybackChain(PlaybackStrategy* strategy = nullptr, int16_t catchUpTarget = 0) {
        if (mChain != nullptr) {
            mChain->Stop();
            delete mChain;
        }
        mPlayback = new PlaybackController(new ScriptedEngine(mReplayed), strategy, &mReader, catchUpTarget);
        mChain = mPlayback;
        mChain->Start();
        mChain->Prepare();
    }

    void PlayLog(const Bytes& bytes) {
        ASSERT_TRUE(mReader.Fill(bytes.data(), static_cast<int32_t>(bytes.size())));
        BuildPlaybackChain();
    }

    // The owner's routing: ask the chain, then hand the action over with a stack payload.
    void Send(uint32_t id, int32_t value) {
        if (mChain->IsActionAllowed(id)) mChain->HandleAction(id, &value);
    }
    void Frames(int count, int64_t elapsedMs = 16) {
        for (int i = 0; i < count; ++i) {
            mNow += elapsedMs;
            mChain->Tick(mNow, elapsedMs);
        }
    }

    // What playback must reproduce: the start and the player's actions, each value cut to the
    // byte the log keeps.
    static std::vector<ScriptedEngine::Action> Replayable(const std::vector<ScriptedEngine::Action>& actions) {
        std::vector<ScriptedEngine::Action> result;
        for (ScriptedEngine::Action a : actions) {
            if (a.mId != kMsgActionStartGame && !IsPlayerActionId(a.mId)) continue;
            if (a.mId != kMsgActionStartGame) a.mValue &= 0xFF;
            result.push_back(a);
        }
        return result;
    }

    // Strategies outlive the chain, as the game session's do.
    PlaybackStrategy* MakeStrategy(Bytes bytes, bool valid = true) {
        mStrategies.push_back(std::make_unique<FixedLogStrategy>(std::move(bytes), mReplayed.mCalls, valid));
        return mStrategies.back().get();
    }

    ScriptedEngine::Log mRecorded;
    ScriptedEngine::Log mReplayed;
    std::vector<std::unique_ptr<FixedLogStrategy>> mStrategies;
    ActionLogWriter mWriter;
    ActionLogReader mReader;
    IRivoriController* mChain = nullptr;
    PlaybackController* mPlayback = nullptr;
    int64_t mNow = 1000;
};

TEST_F(RecordPlaybackTest, ScriptedGameReplaysTheSameActionsAtTheSameSteps) {
    BuildRecordChain();
    Send(kMsgActionStartGame, 5151);
    Send(kMsgActionShift, 1);   // before the first step: tick 0
    Send(kMsgActionHold, -1);   // kept as its low byte, 255
    Frames(2);
    Send(kMsgActionRotate, 0);  // two in one step keep their order
    Send(kMsgActionRotate, 1);
    Send(kMsgStateGenerateEntered, 9);  // not a player action: passes, not recorded
    mChain->HandleAction(60003, nullptr);
    Frames(3);
    mChain->HandleAction(kMsgActionLinesClearSwitch, MakePayloadWord(1));  // value in the pointer word
    mChain->HandleAction(kMsgActionSoftDrop, nullptr);                     // no payload records 0
    Frames(2);
    Send(kMsgActionHardDrop, 0);
    Frames(1);

    EXPECT_EQ(mWriter.GetRecordCount(), 7);
    ASSERT_EQ(mRecorded.mActions.size(), 10u) << "every action reaches the engine while recording";
    EXPECT_EQ(mRecorded.mActions[0], (ScriptedEngine::Action{kMsgActionStartGame, 5151, 0}));

    const Bytes log(mWriter.GetData(), mWriter.GetData() + mWriter.GetSize());
    PlayLog(log);
    Send(kMsgActionStartGame, 999);  // the caller's seed gives way to the recorded one
    Frames(8, 20);

    const std::vector<ScriptedEngine::Action> expected = Replayable(mRecorded.mActions);
    EXPECT_EQ(mReplayed.mActions, expected);
    ASSERT_EQ(mReplayed.mActions.size(), 8u);
    EXPECT_EQ(mReplayed.mActions[0].mValue, 5151);
    EXPECT_EQ(mReplayed.mActions[2], (ScriptedEngine::Action{kMsgActionHold, 255, 0}));
    EXPECT_EQ(mReplayed.mActions[5], (ScriptedEngine::Action{kMsgActionLinesClearSwitch, 1, 5}));
    EXPECT_EQ(mReplayed.mElapsed, std::vector<int64_t>(8, 20)) << "one step per frame, with the frame's time";
}

TEST_F(RecordPlaybackTest, LivePlayerActionsAreDroppedDuringPlaybackOthersPass) {
    PlayLog(LogOf(3, {{0, 1, 1}}));
    Send(kMsgActionStartGame, 0);
    Send(kMsgActionShift, 3);
    Frames(1);
    Send(kMsgActionHold, 0);
    Send(kMsgStateGenerateEntered, 4);
    Frames(1);
    // The engine double reads no value for a non-player action.
    const std::vector<ScriptedEngine::Action> expected = {
        {kMsgActionStartGame, 3, 0}, {kMsgStateGenerateEntered, 0, 1}, {kMsgActionShift, 1, 1}};
    EXPECT_EQ(mReplayed.mActions, expected);
}

TEST_F(RecordPlaybackTest, StartActionWithoutASeedInTheLogDoesNotStartTheGame) {
    BuildPlaybackChain();  // nothing was ever filled
    Send(kMsgActionStartGame, 42);
    EXPECT_TRUE(mReplayed.mActions.empty());

    // A second start in the same playback would read records as a seed.
    PlayLog(LogOf(8, {{0, 1, 0}}));
    Send(kMsgActionStartGame, 0);
    Send(kMsgActionStartGame, 0);
    ASSERT_EQ(mReplayed.mActions.size(), 1u);
    EXPECT_EQ(mReplayed.mActions[0], (ScriptedEngine::Action{kMsgActionStartGame, 8, 0}));
}

TEST_F(RecordPlaybackTest, FinishRunsTheRestOfTheLogInOneTick) {
    PlayLog(LogOf(1, {{0, 1, 0}, {2, 0, 3}, {1, 1, 10}}));
    Send(kMsgActionStartGame, 0);
    Frames(1, 16);
    mChain->Finish();
    mChain->Tick(mNow, 16);

    ASSERT_EQ(mReplayed.mElapsed.size(), 11u);
    for (size_t i = 1; i < 11; ++i) EXPECT_EQ(mReplayed.mElapsed[i], PlaybackController::kFastStepMs) << i;
    const std::vector<ScriptedEngine::Action> expected = {
        {kMsgActionStartGame, 1, 0}, {kMsgActionShift, 1, 0}, {kMsgActionHardDrop, 0, 3}, {kMsgActionRotate, 1, 10}};
    EXPECT_EQ(mReplayed.mActions, expected);
    EXPECT_FALSE(mPlayback->IsFastForward());

    // The log is played out: Finish again makes exactly one fast step.
    mChain->Finish();
    mChain->Tick(mNow, 16);
    EXPECT_EQ(mReplayed.mElapsed.size(), 12u);
    mChain->Tick(mNow, 16);
    ASSERT_EQ(mReplayed.mElapsed.size(), 13u);
    EXPECT_EQ(mReplayed.mElapsed.back(), 16);
}

TEST_F(RecordPlaybackTest, CatchUpTargetRunsAheadOnTheFirstTick) {
    ASSERT_TRUE(mReader.Fill(LogOf(1, {{0, 1, 0}, {0, 3, 2}}).data(), 12));
    BuildPlaybackChain(nullptr, 5);
    Send(kMsgActionStartGame, 0);
    mChain->Tick(mNow, 16);
    EXPECT_EQ(mReplayed.mElapsed, std::vector<int64_t>(5, PlaybackController::kFastStepMs));
    EXPECT_EQ(mReplayed.mActions.size(), 3u);
    mChain->Tick(mNow, 16);
    EXPECT_EQ(mReplayed.mElapsed.size(), 6u);
}

TEST_F(RecordPlaybackTest, PassedRecordNeverAppliesAndFinishStillEnds) {
    PlayLog(LogOf(1, {{0, 1, 0}, {0, 3, 1}}));
    // A frame before the start: the seed still opens the log, so no record is read in its place,
    // but the records of step 0 have now passed.
    Frames(1);
    Send(kMsgActionStartGame, 0);
    Frames(3);
    mChain->Finish();
    mChain->Tick(mNow, 16);
    EXPECT_EQ(mReplayed.mElapsed.size(), 5u);
    ASSERT_EQ(mReplayed.mActions.size(), 1u);
    EXPECT_EQ(mReplayed.mActions[0].mId, kMsgActionStartGame);
}

TEST_F(RecordPlaybackTest, StartWhileGameOverIsNeitherRecordedNorForwarded) {
    BuildRecordChain();
    mRecorded.mGameOver = true;
    Send(kMsgActionStartGame, 77);
    EXPECT_TRUE(mRecorded.mActions.empty());
    EXPECT_EQ(mWriter.GetSize(), 0);
    EXPECT_FALSE(mWriter.HasSeed());
}

TEST_F(RecordPlaybackTest, FullLogStillForwardsPlayerActions) {
    BuildRecordChain();
    Send(kMsgActionStartGame, 1);
    for (int i = 0; i < kActionLogMaxRecords; ++i) Send(kMsgActionShift, 1);
    const Bytes full(mWriter.GetData(), mWriter.GetData() + mWriter.GetSize());
    Send(kMsgActionShift, 3);
    EXPECT_EQ(mRecorded.mActions.size(), static_cast<size_t>(kActionLogMaxRecords + 2));
    EXPECT_EQ(mWriter.GetRecordCount(), kActionLogMaxRecords);
    EXPECT_EQ(Bytes(mWriter.GetData(), mWriter.GetData() + mWriter.GetSize()), full);
}

// A game longer than the log's 16-bit step field: the last nameable step is recorded and replayed
// where it happened; later actions are not recorded at a wrapped (early) step.
TEST_F(RecordPlaybackTest, LongGameStopsRecordingAtTheTickLimitInsteadOfWrapping) {
    BuildRecordChain();
    Send(kMsgActionStartGame, 6);
    Frames(65535, 1);
    Send(kMsgActionRotate, 1);
    Frames(1, 1);
    Send(kMsgActionShift, 1);
    Frames(1, 1);
    EXPECT_EQ(mWriter.GetRecordCount(), 1);
    EXPECT_TRUE(mWriter.IsStopped());
    EXPECT_EQ(mRecorded.mActions.size(), 3u);

    const Bytes log(mWriter.GetData(), mWriter.GetData() + mWriter.GetSize());
    PlayLog(log);
    Send(kMsgActionStartGame, 0);
    Frames(65537, 1);
    ASSERT_EQ(mReplayed.mActions.size(), 2u);
    EXPECT_EQ(mReplayed.mActions[1], (ScriptedEngine::Action{kMsgActionRotate, 1, 65535}));
}

// Past step 32,767 a 16-bit counter read as signed falls below the catch-up target and one frame
// turns into thousands of steps.
TEST_F(RecordPlaybackTest, LongPlaybackKeepsOneStepPerFrame) {
    PlayLog(LogOf(2, {}));
    Send(kMsgActionStartGame, 0);
    size_t steps = 0;
    for (int frame = 0; frame < 40000; ++frame) {
        mChain->Tick(mNow, 16);
        ++steps;
        if (mReplayed.mElapsed.size() != steps) FAIL() << "frame " << frame << " made " << mReplayed.mElapsed.size();
    }
    EXPECT_EQ(mPlayback->GetTick(), 40000u);
}

TEST_F(RecordPlaybackTest, StrategyIsStartedLoadedAndStoppedAroundTheChain) {
    BuildPlaybackChain(MakeStrategy(LogOf(12, {{2, 0, 0}})));
    EXPECT_TRUE(mChain->IsValid());
    Send(kMsgActionStartGame, 0);
    Frames(1);
    mChain->Finish();
    mChain->Stop();
    delete mChain;
    mChain = nullptr;
    EXPECT_EQ(mReplayed.mCalls, (std::vector<std::string>{"engine Start", "strategy Start", "engine Prepare", "strategy Load",
                                               "engine Stop", "strategy Stop"}));
    const std::vector<ScriptedEngine::Action> expected = {{kMsgActionStartGame, 12, 0}, {kMsgActionHardDrop, 0, 0}};
    EXPECT_EQ(mReplayed.mActions, expected);
}

TEST_F(RecordPlaybackTest, InvalidStrategyMakesTheChainInvalid) {
    BuildPlaybackChain(MakeStrategy(LogOf(1, {}), false));
    EXPECT_FALSE(mChain->IsValid());
    BuildPlaybackChain(nullptr);
    EXPECT_TRUE(mChain->IsValid());
}

TEST_F(RecordPlaybackTest, CorruptLogFromTheStrategyIsNotPlayed) {
    BuildPlaybackChain(MakeStrategy(LogOf(1, {{0, 1, 0}, {70, 1, 0}})));
    Send(kMsgActionStartGame, 0);
    Frames(2);
    EXPECT_TRUE(mReplayed.mActions.empty()) << "nothing of a refused log reaches the engine";
    EXPECT_EQ(mReplayed.mElapsed.size(), 2u);
}

} // namespace
