// The innermost link of the controller chain over a recording engine: every operation reaches
// the engine, the bare link's tick advances nothing, and the link owns the engine.
#include "game/core/RivoriControllerDecorator.h"
#include "game/core/RivoriCore.h"
#include "game/play/EngineController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::EngineController;

// Most overrides append one line to the test's log, so a single comparison checks which calls
// arrived, their order and their arguments. The three plain queries log nothing and are checked by
// their fixed answers alone.
class RecordingEngine : public Zazi::RivoriCore::RivoriEngine {
public:
    explicit RecordingEngine(std::vector<std::string>& log) : mLog(log) {}
    // Logging from the destructor makes ownership visible: the entry appears only if the engine is
    // really deleted.
    ~RecordingEngine() override { mLog.push_back("deleted"); }
    bool IsActionAllowed(uint32_t id) override {
        mLog.push_back("allowed " + std::to_string(id));
        return id == 1000;
    }
    int32_t HandleAction(uint32_t id, void*) override {
        mLog.push_back("action " + std::to_string(id));
        return 7;
    }
    void Update(int64_t nowMs, int32_t dtMs) override {
        mLog.push_back("update " + std::to_string(nowMs) + " " + std::to_string(dtMs));
    }
    bool IsGameOver() override { return true; }
    // False here while the test expects IsValid to be true, so the two answers cannot be confused.
    bool IsReady() override { return false; }
    int32_t GetPlayMode() override { return 2; }
    void Unserialize(Zazi::SGSystem::SGFieldGroup*) override { mLog.push_back("restore"); }
    bool Serialize(Zazi::SGSystem::SGFieldGroup*) override {
        mLog.push_back("save");
        return true;
    }
    void ApplyTo(Zazi::RivoriCore::IRivoriEngineTarget*) override { mLog.push_back("visit"); }

private:
    // A reference, since the entries are read after the engine is gone; the log must outlive the
    // engine.
    std::vector<std::string>& mLog;
};

TEST(EngineController, EveryOperationReachesTheEngineWhichItOwns) {
    std::vector<std::string> log;
    {
        EngineController controller(new RecordingEngine(log));
        EXPECT_TRUE(controller.IsActionAllowed(1000));
        EXPECT_FALSE(controller.IsActionAllowed(1001));
        EXPECT_EQ(controller.HandleAction(1002, nullptr), 7);
        // The hooks around the chain's life do nothing; the ready test of this link is true.
        controller.Start();
        controller.Prepare();
        controller.Stop();
        controller.Finish();
        EXPECT_TRUE(controller.IsValid());
        // Only a decorator's tick drives the update.
        controller.Tick(100, 16);
        // The time differs from the tick's, so an entry "update 100 16" would give away a tick
        // that reached the engine.
        controller.Update(116, 16);
        // The engine's Unserialize returns nothing, so this 1 is the controller's own answer.
        EXPECT_EQ(controller.Unserialize(nullptr), 1);
        EXPECT_EQ(controller.Serialize(nullptr), 1);
        controller.ApplyTo(nullptr);
        EXPECT_TRUE(controller.IsGameOver());
        EXPECT_EQ(controller.GetPlayMode(), 2);
        EXPECT_FALSE(controller.IsReady());
    }
    // The whole log is compared, so a stray entry from a hook or the tick, or a second deletion,
    // fails too.
    const std::vector<std::string> expected = {"allowed 1000", "allowed 1001", "action 1002", "update 116 16",
                                               "restore",      "save",         "deleted"};
    EXPECT_EQ(log, expected);
}

TEST(EngineController, TheLiveDecoratorsTickUpdatesTheEngineThroughIt) {
    std::vector<std::string> log;
    {
        // Only the chain is destroyed here, so "deleted" shows ownership passing through both
        // links.
        Zazi::RivoriCore::UserInputController chain(new EngineController(new RecordingEngine(log)));
        chain.Tick(200, 33);
    }
    const std::vector<std::string> expected = {"update 200 33", "deleted"};
    EXPECT_EQ(log, expected);
}

} // namespace
