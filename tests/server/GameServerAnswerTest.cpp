// The game server's answers that must not cost the player a command or tell a failure twice,
// through the libcurl transport and the loopback test backend: each answer that fails ends its
// batch with one answer message carrying the failure, and an accepted answer that lists no
// command keeps the batch's commands queued.
#include "ServerFixture.h"

#include "server/AppEngineCommandHandler.h"
#include "server/HttpsPost.h"
#include "support/JsonQuoted.h"
#include "support/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ServerTesting {
namespace {

class GameServerAnswers : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        Sweeper()->SetHandler(std::make_unique<Zazi::RivoriApp::AppEngineCommandHandler>());
    }
    void UseBackend(const TestSupport::LoopbackBackend& backend) {
        ASSERT_TRUE(backend.IsRunning()) << "the test backend did not start";
        ASSERT_TRUE(BackendSettings::SetGameServerHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str()));
        BackendSettings::SetCaFile(backend.CaFile().c_str());
    }
    // Steps until the batch was answered, then a few more: a second answer message would come
    // within them.
    bool StepUntilAnswered() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && AnswerPayloads(788).empty()) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Step(5);
        return !AnswerPayloads(788).empty();
    }
};

TEST_F(GameServerAnswers, AFailedAnswerIsAnnouncedOnceWithItsFailure) {
    const struct {
        const char* mName;
        std::string mBody;
        intptr_t mAnswered;
    } rows[] = {
        {"an error member", R"({"error":"busy","result":"SUCCESS","commands":[]})", 500},
        {"a failed batch", R"({"result":"FAILURE","commands":[]})", 500},
        {"no object", "[1]", 206},
        {"nothing", "", 204},
        {"an accepted batch", R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{},"result":"SUCCESS"}]})", 0},
    };
    for (const auto& row : rows) {
        mAnswerLog.clear();
        if (QueuedOfType(AppEngineCommandSweeper::kValidateGenerateRivoriId) == 0) {
            Commands()->CreateAndAddCommand(AppEngineCommandSweeper::kValidateGenerateRivoriId);
        }
        TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":" + TestSupport::JsonQuoted(row.mBody) + "}]");
        UseBackend(backend);
        Sweeper()->SweepNow();
        ASSERT_TRUE(StepUntilAnswered()) << row.mName;
        EXPECT_EQ(AnswerPayloads(788), std::vector<intptr_t>{row.mAnswered}) << row.mName;
    }
}

TEST_F(GameServerAnswers, AnAcceptedAnswerListingNoCommandKeepsTheBatchQueued) {
    GiveToken();
    Commands()->CreateAndAddCommand(AppEngineCommandSweeper::kGetPlayerProfile);
    const struct {
        const char* mName;
        const char* mBody;
        int mQueuedAfter;
    } rows[] = {
        {"an empty list", R"({"result":"SUCCESS","commands":[]})", 1},
        {"no list", R"({"result":"SUCCESS"})", 1},
        {"a warning with an empty list", R"({"result":"WARNING","commands":[]})", 1},
        {"the command answered", R"({"result":"SUCCESS","commands":[{"cmd":"getPlayerProfile","obj":{},"result":"SUCCESS"}]})", 0},
    };
    for (const auto& row : rows) {
        mAnswerLog.clear();
        TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":" + TestSupport::JsonQuoted(row.mBody) + "}]");
        UseBackend(backend);
        Sweeper()->SweepNow();
        ASSERT_TRUE(StepUntilAnswered()) << row.mName;
        ASSERT_EQ(backend.Requests().size(), 1u) << row.mName;
        EXPECT_NE(backend.Requests()[0].find("getPlayerProfile"), std::string::npos) << row.mName;
        EXPECT_EQ(QueuedOfType(AppEngineCommandSweeper::kGetPlayerProfile), row.mQueuedAfter) << row.mName;
        EXPECT_TRUE(Commands()->GetInFlightCommands().empty()) << row.mName;
        // Kept in the saved queue too: a restart sends it again.
        if (row.mQueuedAfter) {
            EXPECT_TRUE(Commands()->SaveQueue());
            StopLayer();
            StartLayer();
            Sweeper()->SetHandler(std::make_unique<Zazi::RivoriApp::AppEngineCommandHandler>());
            EXPECT_EQ(QueuedOfType(AppEngineCommandSweeper::kGetPlayerProfile), 1) << row.mName;
        }
    }
}

} // namespace
} // namespace ServerTesting
