// The inbox sweeper: its own host, interval and body, the outcomes of a post (handled at once
// for a transport failure, at the next step for a status), the 824 it sends after each, the
// answer room, and one run of the real transport against the loopback backend.
#include "InboxFixture.h"

#include "server/HttpsPost.h"
#include "support/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

namespace ServerTesting {
namespace {

using Answer = FakeCommandHandler::Answer;

// Each test starts from what InboxFixture prepares: a player id, a token, both hosts and one
// queued 30000 command. A test that needs a missing or empty state has to take these away itself.
class InboxSweeper : public InboxFixture {};

TEST_F(InboxSweeper, TheFirstRequestGoesToTheInboxHostWithOnlyTheCommandsAndTheVersionHeader) {
    // The start-up request is queued before the test body begins, so one step is enough to send
    // it.
    ASSERT_EQ(QueuedOfType(30000), 1);
    Step();
    ASSERT_EQ(mInbox.mPosts.size(), 1u);
    const auto& post = mInbox.mPosts[0];
    EXPECT_EQ(post.mUrl, "https://mail.test/v1/narc/process");
    EXPECT_EQ(post.mHeaders, (std::vector<std::string>{"Content-Type: application/json", "Accept: application/json",
                                                       "VududaDezorClientVersion: " + std::string(AppEngineCommandSweeperImpl::BuildClientVersion().c_str())}));
    std::string flat;
    // Line breaks are dropped so the comparison doesn't depend on how the writer breaks lines. Any
    // other difference, an extra blank included, still fails.
    for (char c : post.mBody) {
        if (c != '\n') flat += c;
    }
    EXPECT_EQ(flat, R"({"commands":[{"cmd":"getMessages","obj":{"hash":"0.0","receivers":[{"gameId":500,"socialNetworkType":1,"socialNetworkId":"r-7"}]}}]})");
    EXPECT_TRUE(Inbox()->IsInFlight());
}

TEST_F(InboxSweeper, NothingGoesOutWithoutTheEndPointOrTheInboxHostAndThenOnlyOnItsInterval) {
    // Nor before the player's id and token are known: the request names the player.
    for (const auto& [id, token] : {std::pair{"", "tok-1"}, std::pair{"r-7", ""}, std::pair{"", ""}}) {
        mProfile->SetRivoriId(id, 0);
        GiveToken(token);
        // Asking for a sweep at once takes the interval out of play, so an empty post list points
        // at the missing id or token and not at the countdown.
        Inbox()->SweepNow();
        Step(10);
        EXPECT_TRUE(mInbox.mPosts.empty()) << "id '" << id << "', token '" << token << "'";
    }
    mProfile->SetRivoriId("r-7", 0);
    GiveToken();
    // Id and token are back by now, which leaves the empty inbox host as the one thing holding the
    // post. The next block swaps the roles: inbox host set, game server host empty.
    BackendSettings::SetInboxHost("");
    Step(10);
    EXPECT_TRUE(mInbox.mPosts.empty());
    BackendSettings::SetInboxHost("mail.test/");
    BackendSettings::SetGameServerHost("");
    Step(10);
    EXPECT_TRUE(mInbox.mPosts.empty());
    BackendSettings::SetGameServerHost("backend.test/");
    PostInbox(Ok(MessagesAnswer("")));
    ASSERT_EQ(mInbox.mPosts.size(), 1u);
    EXPECT_FALSE(Inbox()->IsInFlight());
    // Nothing queued: the countdown re-arms to the inbox's own interval.
    Step();
    EXPECT_GT(Inbox()->GetCountdownMs(), 59000);
    Commands()->CreateAndAddCommand(30000);
    // A newly queued command does not bring the sweep forward. The post has to fall between 1990
    // and 2010 steps after the countdown was re-armed, so both a shorter and a longer interval
    // fail here.
    Step(1990);
    EXPECT_EQ(mInbox.mPosts.size(), 1u);
    Step(20);
    EXPECT_EQ(mInbox.mPosts.size(), 2u);
    // Names are exact, and the range covers 30005 too.
    EXPECT_EQ(Inbox()->GetCommandId("getMessages"), 30000);
    EXPECT_EQ(Inbox()->GetCommandId("GetMessages"), -1);
    EXPECT_STREQ(Inbox()->GetCommandName(30004), "updateMessages");
    // A type without a name can still lie in the handled range, so an empty name must not be read
    // as "not handled".
    EXPECT_STREQ(Inbox()->GetCommandName(30005), "");
    EXPECT_TRUE(Inbox()->HandlesType(30005));
    EXPECT_FALSE(Inbox()->HandlesType(10005));
}

TEST_F(InboxSweeper, AnInboxHostTextThatIsNoPlainHostIsRefusedAndKeepsTheInboxOffline) {
    // The rows are a scheme, a blank, a line break that would begin another header line, a path
    // with no host, a user part and a path with dots.
    for (const char* host : {"https://evil.test/", "a b/", "evil.test/\r\nX: 1", "/etc/", "user@evil.test/", "x/../y/"}) {
        EXPECT_FALSE(BackendSettings::SetInboxHost(host)) << host;
        // The fixture has already set mail.test, so the first refusal must clear the host in
        // place. Ignoring the new text would leave the old host active and fail this check.
        EXPECT_TRUE(BackendSettings::GetInboxHost().empty()) << host;
    }
    Step(10);
    EXPECT_TRUE(mInbox.mPosts.empty());
    setenv(BackendSettings::kInboxHostVariable, "mail2.test/", 1);
    BackendSettings::LoadFromEnvironment();
    // The variable belongs to the whole process; removing it right after the load keeps it from
    // reaching later tests.
    unsetenv(BackendSettings::kInboxHostVariable);
    // Set again after the load because no inbox post goes out while the game server host is empty.
    BackendSettings::SetGameServerHost("backend.test/");
    Step();
    ASSERT_EQ(mInbox.mPosts.size(), 1u);
    EXPECT_EQ(mInbox.mPosts[0].mUrl, "https://mail2.test/v1/narc/process");
}

TEST_F(InboxSweeper, DuringAGameNeitherStartUpNorResumeRequestsMessages) {
    // The accepted answer uses up the start-up command. From a count of 0, any 30000 seen later
    // must come from OnResume or Init.
    PostInbox(Ok(MessagesAnswer("")));
    ASSERT_EQ(QueuedOfType(30000), 0);
    mServer->MessageSend(CommandManager::kMessageGameStarting, nullptr);
    Inbox()->OnResume();
    Inbox()->Init();
    EXPECT_EQ(QueuedOfType(30000), 0);
    mServer->MessageSend(CommandManager::kMessageGameFinished, nullptr);
    // The same call that queued nothing during the game now queues exactly one command, so the
    // game in progress was what held it back.
    Inbox()->OnResume();
    EXPECT_EQ(QueuedOfType(30000), 1);
    // Resuming does not post at once: the inbox waits for its own interval.
    EXPECT_FALSE(Inbox()->IsSweepNowSet());
}

// One scripted answer with what must follow from it. A row that is not accepted also expects its
// command back in the queue and a 0 heard by that command.
struct OutcomeRow {
    const char* mName;
    Answer mAnswer;
    // The 824 payloads in order.
    std::vector<intptr_t> mAnswered;
    bool mAccepted;
};

TEST_F(InboxSweeper, EachOutcomeOfAPostAnnouncesItselfAndRequeuesUnlessAccepted) {
    // The payload tells how far the answer got. A bad status or a transport error is passed on as
    // its own number. An empty or undecodable body gives 204, a body that is not exactly one
    // object gives 206, and an object that reports an error gives 500. The "too long" body is
    // well-formed JSON, 8 bytes longer than kResponseBufferBytes, so only its length makes it
    // fail.
    const OutcomeRow rows[] = {
        {"accepted", Ok(MessagesAnswer("")), {0}, true},
        {"warning alone", Ok(R"({"result":"WARNING"})"), {0}, true},
        {"status", Answer{503, "", 0, 0}, {503}, false},
        {"transport", Answer{0, "", Zazi::RivoriApp::HttpsPost::kErrorCannotConnect, 0}, {Zazi::RivoriApp::HttpsPost::kErrorCannotConnect}, false},
        {"empty", Ok(""), {204}, false},
        {"not utf-8", Ok("{\"a\":\"\xff\"}"), {204}, false},
        {"trailing line break", Ok("{}\n"), {206}, false},
        {"not an object", Ok("[1]"), {206}, false},
        {"error member", Ok(R"({"error":"x","result":"SUCCESS","commands":[]})"), {500}, false},
        {"failure", Ok(R"({"result":"FAILURE"})"), {500}, false},
        {"too long", Ok("{\"a\":\"" + std::string(InboxCommandSweeper::kResponseBufferBytes, 'x') + "\"}"), {206}, false},
    };
    for (const OutcomeRow& row : rows) {
        mInboxLog.clear();
        // A failed row leaves its command queued and an accepted one leaves none. Adding one only
        // when none is there starts each row with a single command, which the 0 or 1 expected
        // below relies on.
        if (QueuedOfType(30000) == 0) Commands()->CreateAndAddCommand(30000);
        PostInbox(row.mAnswer);
        EXPECT_EQ(InboxPayloads(824), row.mAnswered) << row.mName;
        EXPECT_FALSE(Inbox()->IsInFlight()) << row.mName;
        EXPECT_EQ(QueuedOfType(30000), row.mAccepted ? 0 : 1) << row.mName;
        // The command heard its result: 1 for an accepted answer that named it, 0 for a failure.
        const std::vector<intptr_t> heard = InboxPayloads(826);
        if (!row.mAccepted) EXPECT_EQ(heard, std::vector<intptr_t>{0}) << row.mName;
        // A failure re-arms the inbox's own interval.
        if (!row.mAccepted) EXPECT_GT(Inbox()->GetCountdownMs(), 50000) << row.mName;
        EXPECT_EQ(InboxInFlight(), 0) << row.mName;
    }
}

TEST_F(InboxSweeper, AStatusIsHandledAtTheNextStepAndATransportFailureAtOnce) {
    // The -1 in the last field holds the answer back, so the post stays in flight until
    // DeliverLate hands one over.
    mInbox.mAnswers.push_back(Answer{500, "", 0, -1});
    Inbox()->SweepNow();
    Step();
    ASSERT_TRUE(Inbox()->IsInFlight());
    // The cast is unchecked and holds only while the fixture's fake handler is installed, not
    // after SetHandler has put in the real one.
    auto* handler = static_cast<TestSupport::FakeInboxHandler*>(Inbox()->GetHandler());
    mInboxLog.clear();
    // A status handed over between steps waits for the next step.
    handler->DeliverLate(Answer{500, "", 0, 0});
    EXPECT_TRUE(InboxPayloads(824).empty());
    EXPECT_TRUE(Inbox()->IsInFlight());
    Step();
    EXPECT_EQ(InboxPayloads(824), std::vector<intptr_t>{500});

    // The 500 put the command back in the queue, so there is something to send again, and the same
    // handler serves the second post.
    Inbox()->SweepNow();
    Step();
    ASSERT_TRUE(Inbox()->IsInFlight());
    mInboxLog.clear();
    // Status 0 with a non-zero error means a transport failure. No Step follows, so the 824 must
    // come from inside this call.
    handler->DeliverLate(Answer{0, "", -1004, 0});
    EXPECT_EQ(InboxPayloads(824), std::vector<intptr_t>{-1004});
    EXPECT_FALSE(Inbox()->IsInFlight());
}

TEST_F(InboxSweeper, APostThatTimesOutFailsWithTimeoutAndItsLateAnswerIsDropped) {
    mInbox.mAnswers.push_back(Answer{200, MessagesAnswer(R"({"Id":4})"), 0, -1});
    Inbox()->SweepNow();
    Step();
    ASSERT_TRUE(Inbox()->IsInFlight());
    mInboxLog.clear();
    // Enough steps to pass the time limit. The 408 is the sweeper's own result, as no answer has
    // arrived, and the post is cancelled once.
    Step(1200);
    EXPECT_EQ(InboxPayloads(824), std::vector<intptr_t>{408});
    EXPECT_EQ(mInbox.mCancels, 1);
    EXPECT_EQ(QueuedOfType(30000), 1);
    auto* handler = static_cast<TestSupport::FakeInboxHandler*>(Inbox()->GetHandler());
    // This answer would have been accepted in time and would have added message 4. The empty list
    // shows that it no longer belongs to any post.
    handler->DeliverLate(Ok(MessagesAnswer(R"({"Id":4})")));
    Step();
    EXPECT_TRUE(Manager()->GetMessages().empty());
}

TEST_F(InboxSweeper, AnUnaskedUpdateEntryMakesItsCommandWhichAnnouncesItself) {
    // The post carried getMessages, but the answer names updateMessages, for which nothing was in
    // flight. The sweeper has to create that command to deliver the entry, and must not leave it
    // in flight afterwards.
    PostInbox(Ok(R"({"result":"SUCCESS","commands":[{"cmd":"updateMessages","obj":{},"result":"SUCCESS"}]})"));
    EXPECT_EQ(InboxPayloads(828), std::vector<intptr_t>{1});
    EXPECT_EQ(InboxInFlight(), 0);
}

// The real transport against the loopback backend: the request and its answer.
TEST_F(InboxSweeper, TheRealTransportPostsToTheLoopbackBackendAndItsAnswerFillsTheInbox) {
    const std::string answer = MessagesAnswer(R"({"Id":12,"titleText":"Hello","isRead":false})");
    std::string quoted = "\"";
    // The answer travels as a JSON string inside the backend's script, so quotes and backslashes
    // are escaped: {"Id":12} becomes "{\"Id\":12}". Control characters are not escaped, so the
    // answer must not contain a line break.
    for (char c : answer) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += "\"";
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":" + quoted + "}]");
    ASSERT_TRUE(backend.IsRunning()) << "the test backend did not start";
    ASSERT_TRUE(BackendSettings::SetInboxHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str()));
    BackendSettings::SetCaFile(backend.CaFile().c_str());
    // This replaces the fake handler and must happen before the sweep. From here on the request is
    // read from the backend, not from mInbox.
    Inbox()->SetHandler(std::make_unique<Zazi::RivoriApp::InboxNetworkHandler>());
    Inbox()->SweepNow();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The network needs real time while Step moves game time, hence the short sleep. The loop ends
    // at the first 824, success or failure, or after 20 seconds, and the checks below tell these
    // apart.
    while (InboxPayloads(824).empty() && std::chrono::steady_clock::now() < deadline) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(InboxPayloads(824), std::vector<intptr_t>{0});
    ASSERT_EQ(Manager()->GetMessages().size(), 1u);
    EXPECT_EQ(Manager()->GetMessages()[0]->mId, 12);
    const std::vector<std::string> requests = backend.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& request = requests[0];
    EXPECT_NE(request.find("\"path\": \"/v1/narc/process\""), std::string::npos) << request;
    EXPECT_NE(request.find("\"VududaDezorClientVersion\""), std::string::npos) << request;
    EXPECT_EQ(request.find("StutsRub"), std::string::npos) << request;
    EXPECT_NE(request.find("getMessages"), std::string::npos) << request;
}

} // namespace
} // namespace ServerTesting
