/*
 * Builds short chains of controllers around a recording innermost link and checks which calls get
 * through to it. Actions, queries, Start, Prepare, ApplyTo and Stop pass down, whereas the
 * outermost UserInputController turns Tick into Update, and Finish does not arrive at all. A link
 * owns the one inside it, so the fixture holds just the outermost pointer, and deleting that takes
 * down the whole chain.
 */
#include "game/core/CoreObject.h"
#include "game/core/RivoriControllerDecorator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;

// Stands where the application's engine controller sits: the innermost link, noting every call
// that reaches it.
class RecordingEngineLink : public IRivoriController, public CoreObject {
public:
    // Kept outside the link, so that the destructor count and the calls can still be read once the
    // chain is deleted.
    struct Log {
        std::vector<std::string> mCalls;
        // Pairs of nowMs and elapsedMs, in the order of arrival.
        std::vector<std::pair<int64_t, int64_t>> mUpdates;
        std::vector<std::pair<uint32_t, void*>> mActions;
        int mDestroyed = 0;
    };

    // Keeps a reference, so the log must outlive the link.
    explicit RecordingEngineLink(Log& log) : mLog(log) {}
    ~RecordingEngineLink() override { ++mLog.mDestroyed; }

    bool IsActionAllowed(uint32_t actionId) override {
        mLog.mCalls.push_back("IsActionAllowed");
        // Refuses a single id, so that both answers can be seen coming back through the chain.
        return actionId != kRefused;
    }
    int32_t HandleAction(uint32_t actionId, void* payload) override {
        mLog.mActions.emplace_back(actionId, payload);
        // An arbitrary but recognisable result, like the 11, 12 and 2 below: a link that answers
        // by itself or mixes up two calls shows up in the comparison.
        return 7;
    }
    void Start() override { mLog.mCalls.push_back("Start"); }
    void Stop() override { mLog.mCalls.push_back("Stop"); }
    bool IsValid() override { return true; }
    void ReservedA() override {}
    void Prepare() override { mLog.mCalls.push_back("Prepare"); }
    void ReservedB() override {}
    void ApplyTo(IRivoriEngineTarget*) override { mLog.mCalls.push_back("ApplyTo"); }
    void Tick(int64_t, int64_t) override { mLog.mCalls.push_back("Tick"); }
    void Update(int64_t nowMs, int64_t elapsedMs) override { mLog.mUpdates.emplace_back(nowMs, elapsedMs); }
    int32_t Unserialize(Zazi::SGSystem::SGFieldGroup*) override { return 11; }
    int32_t Serialize(Zazi::SGSystem::SGFieldGroup*) override { return 12; }
    void Finish() override { mLog.mCalls.push_back("Finish"); }
    bool IsGameOver() override { return true; }
    int32_t GetPlayMode() override { return 2; }
    bool IsReady() override { return true; }

    static constexpr uint32_t kRefused = 1003;

private:
    Log& mLog;
};

class ControllerChainTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too. A test that deletes the chain itself must set mOuter to
    // null, which makes this delete do nothing.
    void TearDown() override { delete mOuter; }

    // Live chain, optionally with a plain decorator in the middle as a record link would sit.
    void BuildLive(bool withMiddleLink) {
        // Built from the inside out, since a link takes its inner one on construction. The old
        // mOuter is overwritten, not deleted, so a test that builds twice deletes the first chain
        // itself.
        IRivoriController* inner = new RecordingEngineLink(mLog);
        if (withMiddleLink) inner = new RivoriControllerDecorator(inner);
        mOuter = new UserInputController(inner);
    }

    RecordingEngineLink::Log mLog;
    IRivoriController* mOuter = nullptr;
};

TEST_F(ControllerChainTest, OneTickGivesExactlyOneEngineUpdateWithTheSameTimes) {
    for (bool middle : {false, true}) {
        SCOPED_TRACE(middle ? "with middle link" : "direct");
        // Assigning clears the log in place, so the reference held by the previous chain's link
        // stays valid while that chain is deleted on the next line. In the first pass mOuter is
        // still null.
        mLog = {};
        delete mOuter;
        BuildLive(middle);
        mOuter->Tick(5000, 16);
        ASSERT_EQ(mLog.mUpdates.size(), 1u);
        EXPECT_EQ(mLog.mUpdates[0], (std::pair<int64_t, int64_t>(5000, 16)));
        mOuter->Tick(5033, 33);
        EXPECT_EQ(mLog.mUpdates.size(), 2u);
        // Tick itself never reaches the engine link; only the Update it became does.
        for (const std::string& call : mLog.mCalls) EXPECT_NE(call, "Tick");
    }
}

TEST_F(ControllerChainTest, ChainWithoutUserInputOutermostNeverAdvances) {
    // Two plain decorators forward Update but neither Tick nor Finish, so without a
    // UserInputController no tick becomes an update.
    mOuter = new RivoriControllerDecorator(new RivoriControllerDecorator(new RecordingEngineLink(mLog)));
    mOuter->Tick(100, 16);
    mOuter->Finish();
    EXPECT_TRUE(mLog.mUpdates.empty());
    EXPECT_TRUE(mLog.mCalls.empty());
    // An explicit Update still travels all the way down.
    mOuter->Update(200, 16);
    EXPECT_EQ(mLog.mUpdates.size(), 1u);
}

TEST_F(ControllerChainTest, ActionsAndQueriesTravelDownUnchanged) {
    BuildLive(true);
    int32_t seed = 1234;
    EXPECT_TRUE(mOuter->IsActionAllowed(1000));
    EXPECT_FALSE(mOuter->IsActionAllowed(RecordingEngineLink::kRefused));
    // The log compares the address of seed, not its value, so the links have to hand on the very
    // same pointer.
    EXPECT_EQ(mOuter->HandleAction(1069, &seed), 7);
    EXPECT_EQ(mOuter->HandleAction(1049, nullptr), 7);
    EXPECT_EQ(mOuter->HandleAction(60003, nullptr), 7);
    ASSERT_EQ(mLog.mActions.size(), 3u);
    EXPECT_EQ(mLog.mActions[0], (std::pair<uint32_t, void*>(1069, &seed)));
    EXPECT_EQ(mLog.mActions[1], (std::pair<uint32_t, void*>(1049, nullptr)));
    EXPECT_EQ(mLog.mActions[2].first, 60003u);

    EXPECT_EQ(mOuter->Unserialize(nullptr), 11);
    EXPECT_EQ(mOuter->Serialize(nullptr), 12);
    EXPECT_TRUE(mOuter->IsGameOver());
    EXPECT_EQ(mOuter->GetPlayMode(), 2);
    EXPECT_TRUE(mOuter->IsReady());
    EXPECT_TRUE(mOuter->IsValid());
}

TEST_F(ControllerChainTest, LifecycleReachesTheEngineButFinishDoesNot) {
    BuildLive(true);
    mOuter->Start();
    mOuter->Prepare();
    mOuter->ApplyTo(nullptr);
    mOuter->Finish();
    mOuter->Stop();
    // Compares the whole list, so order and count matter as well: Finish was called between
    // ApplyTo and Stop and leaves no entry.
    EXPECT_EQ(mLog.mCalls, (std::vector<std::string>{"Start", "Prepare", "ApplyTo", "Stop"}));
}

TEST_F(ControllerChainTest, DestroyingTheOutermostLinkDestroysTheEngineOnce) {
    BuildLive(true);
    delete mOuter;
    mOuter = nullptr;
    // Three links hang together here. A count of 0 would mean the innermost leaked, and 2 that it
    // was deleted twice.
    EXPECT_EQ(mLog.mDestroyed, 1);
}

} // namespace
