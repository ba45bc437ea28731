// A game-server batch is applied once: a batch that got no answer goes out again word for word
// under the request id of its first post, after a time-out and after a restart, while commands
// queued meanwhile wait for the next batch under an id of its own. Checked over the fake
// transport, and over libcurl against the loopback test backend, which drops a repeated id.
#include "ServerFixture.h"

#include "server/AppEngineCommandHandler.h"
#include "support/JsonQuoted.h"
#include "support/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ServerTesting {
namespace {

using Zazi::RivoriApp::PlayerCommand;

constexpr char kCoinsAnswered[] = R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{},"result":"SUCCESS"},)"
                                  R"({"cmd":"updatePlayerBase","obj":{},"result":"SUCCESS"}]})";

bool IsHexId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

class CommandResend : public ServerFixture {
protected:
    std::string IdOf(size_t post) const { return HeaderValue(mGame.mPosts.at(post), "RequestId"); }
    // Whether the posted body carries a coins change of the amount (the writer breaks its lines).
    static bool Carries(const std::string& body, int64_t coins) {
        std::string text;
        for (char c : body) {
            if (c != '\n' && c != '\r' && c != ' ' && c != '\t') text += c;
        }
        return text.find("\"Coins\":{\"type\":\"delta\",\"value\":" + std::to_string(coins) + "}") != std::string::npos;
    }
};

TEST_F(CommandResend, ABatchThatTimesOutGoesOutAgainAsItWasAndNewerCommandsWaitForTheNext) {
    GiveToken();
    QueueCoins(4);
    PostAnswered(FakeCommandHandler::Answer{200, "", 0, -1});
    ASSERT_EQ(mGame.mPosts.size(), 1u);
    ASSERT_TRUE(IsHexId(IdOf(0))) << IdOf(0);
    QueueCoins(5);  // during the flight
    Step(1167);
    ASSERT_EQ(AnswerPayloads(788), std::vector<intptr_t>{408});
    QueueCoins(6);  // after the time-out: merges with the other waiting one, not into the batch

    PostAnswered(Ok(kCoinsAnswered));
    ASSERT_EQ(mGame.mPosts.size(), 2u);
    EXPECT_EQ(IdOf(1), IdOf(0));
    EXPECT_EQ(mGame.mPosts[1].mBody, mGame.mPosts[0].mBody);
    EXPECT_TRUE(Carries(mGame.mPosts[1].mBody, 4));
    EXPECT_TRUE(Commands()->GetInFlightCommands().empty()) << "the resend's answer ended the batch";
    EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 1) << "the newer coins still wait";

    PostAnswered(Ok(kCoinsAnswered));
    ASSERT_EQ(mGame.mPosts.size(), 3u);
    EXPECT_TRUE(IsHexId(IdOf(2)));
    EXPECT_NE(IdOf(2), IdOf(0)) << "a new batch, a new id";
    EXPECT_TRUE(Carries(mGame.mPosts[2].mBody, 11)) << mGame.mPosts[2].mBody;
    EXPECT_FALSE(Carries(mGame.mPosts[2].mBody, 4));
    EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 0);
}

TEST_F(CommandResend, OnlyAnAnswerSpendsTheId) {
    const struct {
        const char* mName;
        FakeCommandHandler::Answer mAnswer;
        bool mSameId;
        // A batch the server accepted is applied: it is never sent again, listed or not.
        bool mSentAgain = true;
    } rows[] = {
        {"transport failure", {0, "", -1005, 0}, true},
        {"HTTP 502", {502, "", 0, 0}, true},
        {"cut answer", {200, "{\"result\":", 0, 0}, true},
        {"the server's failure", Ok(R"({"result":"FAILURE","commands":[]})"), false},
        {"an error member", Ok(R"({"error":"busy"})"), false},
        {"accepted, nothing listed", Ok(R"({"result":"SUCCESS","commands":[]})"), false, false},
        {"accepted without a list", Ok(R"({"result":"SUCCESS"})"), false, false},
    };
    GiveToken();
    for (const auto& row : rows) {
        mGame.mPosts.clear();
        QueueCoins(1);
        PostAnswered(row.mAnswer);
        // A change the server refused goes out again once its pause after the failure is over.
        if (row.mSentAgain && !row.mSameId) PostAnsweredAfterItsPause(Ok(kCoinsAnswered));
        else if (row.mSentAgain) PostAnswered(Ok(kCoinsAnswered));
        else Sweeper()->SweepNow(), Step(2);
        ASSERT_EQ(mGame.mPosts.size(), row.mSentAgain ? 2u : 1u) << row.mName;
        EXPECT_TRUE(Commands()->GetInFlightCommands().empty()) << row.mName;
        EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 0) << row.mName;
        EXPECT_FALSE(Sweeper()->HasSentBatch()) << row.mName;
        if (!row.mSentAgain) continue;
        EXPECT_EQ(IdOf(1) == IdOf(0), row.mSameId) << row.mName;
        if (row.mSameId) EXPECT_EQ(mGame.mPosts[1].mBody, mGame.mPosts[0].mBody) << row.mName;
        EXPECT_TRUE(Carries(mGame.mPosts[1].mBody, 1)) << row.mName << ": the coins are sent again";
    }
}

TEST_F(CommandResend, ABatchPostedBeforeARestartGoesOutAgainAfterItUnderItsId) {
    GiveToken();
    QueueCoins(7);
    PostAnswered(FakeCommandHandler::Answer{200, "", 0, -1});
    Step();  // the step after the post saves the queue
    ASSERT_EQ(mGame.mPosts.size(), 1u);

    Restart();
    QueueCoins(2);
    PostAnswered(Ok(kCoinsAnswered));
    ASSERT_EQ(mGame.mPosts.size(), 2u);
    EXPECT_EQ(IdOf(1), IdOf(0));
    EXPECT_EQ(mGame.mPosts[1].mBody, mGame.mPosts[0].mBody);
    EXPECT_FALSE(Carries(mGame.mPosts[1].mBody, 2));
    EXPECT_TRUE(Commands()->GetInFlightCommands().empty());

    PostAnswered(Ok(kCoinsAnswered));
    ASSERT_EQ(mGame.mPosts.size(), 3u);
    EXPECT_NE(IdOf(2), IdOf(0));
    EXPECT_TRUE(Carries(mGame.mPosts[2].mBody, 2));
    EXPECT_FALSE(Carries(mGame.mPosts[2].mBody, 7));
    // Answered: a second restart finds nothing to send again.
    Step();
    Restart();
    EXPECT_FALSE(Sweeper()->HasSentBatch());
    EXPECT_TRUE(Commands()->GetInFlightCommands().empty());
}

TEST_F(CommandResend, ASavedQueueWithoutAUsableBatchLoadsIntoTheQueueForAFreshId) {
    const std::u16string coins = uR"({"cmd":"updatePlayerBase","obj":{"Coins":{"type":"delta","value":3}})";
    const std::u16string id = u"0123456789abcdef0123456789abcdef";
    const std::u16string batch = uR"({"sweeper":"AppEngineCommandSweeper","requestId":")" + id + uR"(","body":"{}"})";
    const struct {
        const char* mName;
        std::u16string mSaved;
        bool mInFlight;
    } rows[] = {
        {"a queue saved before batches were kept", u"{\"commands\":[" + coins + u"}]}", false},
        {"a kept batch", u"{\"commands\":[" + coins + u",\"requestId\":\"" + id + u"\"}],\"batches\":[" + batch + u"]}", true},
        {"an id no batch has", u"{\"commands\":[" + coins + u",\"requestId\":\"" + id + u"\"}]}", false},
        {"an id that is no id",
         u"{\"commands\":[" + coins + u",\"requestId\":\"x\\r\\nEvil: 1\"}],\"batches\":[{\"sweeper\":\"AppEngineCommandSweeper\","
                                      u"\"requestId\":\"x\\r\\nEvil: 1\",\"body\":\"{}\"}]}",
         false},
        {"a batch without a body",
         u"{\"commands\":[" + coins + u",\"requestId\":\"" + id + u"\"}],\"batches\":[{\"sweeper\":\"AppEngineCommandSweeper\",\"requestId\":\"" + id + u"\"}]}",
         false},
        {"batches that are no list", u"{\"commands\":[" + coins + u",\"requestId\":\"" + id + u"\"}],\"batches\":7}", false},
    };
    GiveToken();
    for (const auto& row : rows) {
        StopLayer();
        AddContainer(u"NarcSave", row.mSaved.c_str());
        StartLayer();
        mGame.mPosts.clear();
        EXPECT_EQ(Commands()->FindInFlight(PlayerCommand::kUpdatePlayerBase) != nullptr, row.mInFlight) << row.mName;
        EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), row.mInFlight ? 0 : 1) << row.mName;
        PostAnswered(Ok(kCoinsAnswered));
        ASSERT_EQ(mGame.mPosts.size(), 1u) << row.mName;
        EXPECT_TRUE(IsHexId(IdOf(0))) << row.mName;
        EXPECT_EQ(IdOf(0) == "0123456789abcdef0123456789abcdef", row.mInFlight) << row.mName;
        EXPECT_EQ(mGame.mPosts[0].mBody == "{}", row.mInFlight) << row.mName << ": the kept body, as it was";
    }
}

// Over libcurl: the first post reaches the backend and is applied there, but its answer comes
// too late (the game's 35 s pass first) or the application ends before it. The resend carries
// the same id and body, and the backend applies it no second time.
class CommandResendOverTls : public CommandResend {
protected:
    void UseRealTransport(const TestSupport::LoopbackBackend& backend) {
        Sweeper()->SetHandler(std::make_unique<Zazi::RivoriApp::AppEngineCommandHandler>());
        ASSERT_TRUE(BackendSettings::SetGameServerHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str()));
        BackendSettings::SetCaFile(backend.CaFile().c_str());
    }
    static void WaitForRequests(const TestSupport::LoopbackBackend& backend, size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (backend.Requests().size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Steps, with a little wall time between them, until the game server answered with 0.
    bool StepUntilAccepted() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            Step();
            for (intptr_t code : AnswerPayloads(788)) {
                if (code == 0) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // The text of a member of a recorded request line (a JSON object dumped with ": " and ", "),
    // up to the text that follows it; a string's text without its quotes, up to its closing one.
    static std::string Member(const std::string& line, const std::string& name, const std::string& next) {
        const std::string key = "\"" + name + "\": ";
        const size_t at = line.find(key);
        if (at == std::string::npos) return "<absent>";
        const size_t start = at + key.size();
        if (name != "body" && line.compare(start, 1, "\"") == 0) return line.substr(start + 1, line.find('"', start + 1) - start - 1);
        return line.substr(start, line.find(next, start) - start);
    }
};

TEST_F(CommandResendOverTls, TheBackendAppliesARepeatedIdOnce) {
    for (const bool restart : {false, true}) {
        const char* name = restart ? "after a restart" : "after a time-out";
        TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3,
                                             "[{\"status\":200,\"delay\":3,\"body\":" + TestSupport::JsonQuoted(kCoinsAnswered) + "}]");
        ASSERT_TRUE(backend.IsRunning()) << "the test backend did not start";
        UseRealTransport(backend);
        GiveToken();
        QueueCoins(9);
        Sweeper()->SweepNow();
        Step();
        WaitForRequests(backend, 1);
        ASSERT_EQ(backend.Requests().size(), 1u) << name;
        if (restart) {
            Step();  // saves the queue with the batch
            Restart();
            UseRealTransport(backend);
        } else {
            Step(1167);
            ASSERT_EQ(AnswerPayloads(788), std::vector<intptr_t>{408}) << name;
        }
        mAnswerLog.clear();
        Sweeper()->SweepNow();
        ASSERT_TRUE(StepUntilAccepted()) << name;
        const std::vector<std::string> requests = backend.Requests();
        ASSERT_EQ(requests.size(), 2u) << name;
        const std::string id = Member(requests[0], "RequestId", ",");
        EXPECT_TRUE(IsHexId(id)) << name << ": " << id;
        EXPECT_EQ(Member(requests[1], "RequestId", ","), id) << name;
        EXPECT_EQ(Member(requests[1], "body", ", \"applied\""), Member(requests[0], "body", ", \"applied\"")) << name;
        int applied = 0;
        for (const std::string& line : requests) applied += Member(line, "applied", "}") == "true" ? 1 : 0;
        EXPECT_EQ(applied, 1) << name;
        EXPECT_TRUE(Commands()->GetInFlightCommands().empty()) << name;
        EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 0) << name;
        EXPECT_FALSE(Sweeper()->HasSentBatch()) << name;
    }
}

} // namespace
} // namespace ServerTesting
