// The game server's answers that must not cost the player a command or tell a failure twice,
// through the libcurl transport and the loopback test backend: each answer that fails ends its
// batch with one answer message carrying the failure, and an accepted answer ends its whole batch,
// listed or not, so that nothing the server applied is sent again.
#include "ServerFixture.h"

#include "profile/player/PlayerCommand.h"
#include "server/AppEngineCommandHandler.h"
#include "server/GetPlayerProfileCommand.h"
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

TEST_F(GameServerAnswers, AnAcceptedAnswerEndsItsWholeBatchListedOrNot) {
    using Profile = Zazi::RivoriApp::NARC::GetPlayerProfileCommand;
    constexpr uint32_t kRecordUpdateFailed = 844;
    for (uint32_t id : {Profile::kMessageAnswered, Profile::kMessageFailed, kRecordUpdateFailed}) mServer->AddHandler(&mAnswers, id);
    GiveToken();
    const struct {
        const char* mName;
        const char* mBody;
        // The profile's waiter hears its answer, or that the answer gave it nothing.
        int mProfileAnswered, mProfileFailed;
    } rows[] = {
        {"an empty list", R"({"result":"SUCCESS","commands":[]})", 0, 1},
        {"no list", R"({"result":"SUCCESS"})", 0, 1},
        {"a warning with an empty list", R"({"result":"WARNING","commands":[]})", 0, 1},
        {"the profile listed", R"({"result":"SUCCESS","commands":[{"cmd":"getPlayerProfile","obj":{},"result":"SUCCESS"}]})", 1, 0},
    };
    for (const auto& row : rows) {
        Commands()->CreateAndAddCommand(AppEngineCommandSweeper::kGetPlayerProfile);
        QueueCoins(250);
        mAnswerLog.clear();
        TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":" + TestSupport::JsonQuoted(row.mBody) + "}]");
        UseBackend(backend);
        Sweeper()->SweepNow();
        ASSERT_TRUE(StepUntilAnswered()) << row.mName;
        ASSERT_EQ(backend.Requests().size(), 1u) << row.mName;
        EXPECT_NE(backend.Requests()[0].find("getPlayerProfile"), std::string::npos) << row.mName;
        EXPECT_NE(backend.Requests()[0].find("updatePlayerBase"), std::string::npos) << row.mName;
        // The server applied the batch: neither command waits to be sent again, nor does the batch.
        EXPECT_EQ(QueuedOfType(AppEngineCommandSweeper::kGetPlayerProfile), 0) << row.mName;
        EXPECT_EQ(QueuedOfType(Zazi::RivoriApp::PlayerCommand::kUpdatePlayerBase), 0) << row.mName;
        EXPECT_TRUE(Commands()->GetInFlightCommands().empty()) << row.mName;
        EXPECT_FALSE(Sweeper()->HasSentBatch()) << row.mName;
        EXPECT_EQ(AnswerCount(Profile::kMessageAnswered), row.mProfileAnswered) << row.mName;
        EXPECT_EQ(AnswerCount(Profile::kMessageFailed), row.mProfileFailed) << row.mName;
        EXPECT_EQ(AnswerCount(kRecordUpdateFailed), 0) << row.mName;
        // Nor after a restart: the saved queue holds neither.
        EXPECT_TRUE(Commands()->SaveQueue());
        StopLayer();
        StartLayer();
        Sweeper()->SetHandler(std::make_unique<Zazi::RivoriApp::AppEngineCommandHandler>());
        EXPECT_EQ(QueuedOfType(AppEngineCommandSweeper::kGetPlayerProfile), 0) << row.mName;
        EXPECT_EQ(QueuedOfType(Zazi::RivoriApp::PlayerCommand::kUpdatePlayerBase), 0) << row.mName;
        EXPECT_FALSE(Sweeper()->HasSentBatch()) << row.mName;
    }
    for (uint32_t id : {Profile::kMessageAnswered, Profile::kMessageFailed, kRecordUpdateFailed}) mServer->RemoveHandler(&mAnswers, id);
}

} // namespace
} // namespace ServerTesting
