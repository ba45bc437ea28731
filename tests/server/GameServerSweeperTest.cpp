// The game-server sweeper over a fake transport: its gates, the request it builds, the batch
// protocol's answers and failures, the time-out, and late answers.
#include "ServerFixture.h"

#include "runtime/MessageRC.h"

#include "profile/player/TimeManager.h"
#include "server/GetPlayerProfileCommand.h"
#include "server/UpdateBattleCommand.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ServerTesting {
namespace {

using Zazi::RivoriApp::PlayerCommand;

class GameServerSweeper : public ServerFixture {
protected:
    // Every batch still to go is answered plainly, a change the server refused once its pause
    // after the failure is over.
    void DrainWithPlainAnswers() {
        for (int i = 0; i < 12 && (Sweeper()->IsInFlight() || Sweeper()->HasSentBatch() || Sweeper()->HasPendingCommands() ||
                                   QueuedOfType(PlayerCommand::kUpdatePlayerBase) > 0);
             ++i) {
            while (mGame.mAnswers.size() < 3) mGame.mAnswers.push_back(Ok(R"({"result":"SUCCESS"})"));
            Sweeper()->SweepNow();
            Step(2);
            if (!Sweeper()->IsInFlight() && !Sweeper()->HasPendingCommands() && QueuedOfType(PlayerCommand::kUpdatePlayerBase) > 0) Step(3100);
        }
        mGame.mAnswers.clear();
    }
};

class LoggedIn : public ISocialLogin {
public:
    bool IsLoggedIn() const override { return true; }
    kelvstl::string GetUserId() const override { return "fb-7"; }
    kelvstl::string GetAccessToken() const override { return "fb-secret"; }
};

TEST_F(GameServerSweeper, BeforeTheStutsRubIsKnownOnlyTheIdentityCheckGoesOut) {
    Commands()->CreateAndAddCommand(PlayerCommand::kGetDailyChallenge);
    QueueCoins(3);
    mGame.mAnswers.push_back(Ok(R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{"rivoriId":"r-9","stutsRub":"tok-9"},"result":"WARNING"}]})"));
    Step();
    ASSERT_EQ(mGame.mPosts.size(), 1u);
    const FakeCommandHandler::Post& first = mGame.mPosts[0];
    EXPECT_EQ(CommandsOf(first.mBody), std::vector<std::string>{"validateGenerateRivoriId"});
    EXPECT_EQ(HeaderValue(first, "StutsRub"), "");
    EXPECT_EQ(first.mUrl, "https://backend.test/v1/narc/process");
    EXPECT_EQ(HeaderValue(first, "VududaDezorClientVersion"), "live-3.6.1");
    EXPECT_EQ(HeaderValue(first, "FacebookId"), "<absent>");
    EXPECT_EQ(HeaderValue(first, "FacebookAccessToken"), "<absent>");
    EXPECT_EQ(mProfile->GetStutsRub(), "tok-9");
    EXPECT_EQ(mProfile->GetRivoriId(), "r-9");
    EXPECT_EQ(AnswerPayloads(790), std::vector<intptr_t>{1});

    Sweeper()->SweepNow();
    Step();
    ASSERT_EQ(mGame.mPosts.size(), 2u);
    EXPECT_EQ(CommandsOf(mGame.mPosts[1].mBody), (std::vector<std::string>{"getDailyChallenge", "updatePlayerBase"}));
    EXPECT_EQ(HeaderValue(mGame.mPosts[1], "StutsRub"), "tok-9");
    EXPECT_NE(mGame.mPosts[1].mBody.find("\"rivoriId\":\"r-9\""), std::string::npos);
}

TEST_F(GameServerSweeper, NothingGoesOutBeforeTheEndPointIsKnown) {
    GiveToken();
    BackendSettings::Reset();
    QueueCoins(1);
    Sweeper()->SweepNow();
    Step(2000);
    EXPECT_TRUE(mGame.mPosts.empty());
    ASSERT_TRUE(BackendSettings::SetGameServerHost("backend.test/"));
    Step();
    EXPECT_EQ(mGame.mPosts.size(), 1u) << "held due until the end point is known";
}

TEST_F(GameServerSweeper, AHostTextThatIsNoPlainHostIsRefused) {
    for (const char* host : {"https://evil.test/", "a b/", "evil.test/\r\nX: 1", "/etc/", "user@evil.test/", "x/../y/"}) {
        EXPECT_FALSE(BackendSettings::SetGameServerHost(host)) << host;
        EXPECT_FALSE(BackendSettings::IsEndPointKnown()) << host;
    }
    EXPECT_TRUE(BackendSettings::SetGameServerHost("127.0.0.1:8443/api/"));
}

TEST_F(GameServerSweeper, TheSocialNetworkPairTravelsOnlyWhileLoggedIn) {
    GiveToken();
    LoggedIn login;
    AppEngineCommandSweeperImpl::SetSocialLogin(&login);
    QueueCoins(1);
    PostAnswered(FakeCommandHandler::Answer{200, "", 0, -1});
    ASSERT_EQ(mGame.mPosts.size(), 1u);
    EXPECT_EQ(HeaderValue(mGame.mPosts[0], "FacebookId"), "fb-7");
    EXPECT_EQ(HeaderValue(mGame.mPosts[0], "FacebookAccessToken"), "fb-secret");
}

TEST_F(GameServerSweeper, AnswersThatFailTheBatchKeepKeptCommandsAndDropTheOthers) {
    struct Row {
        const char* mWhat;
        FakeCommandHandler::Answer mAnswer;
        int32_t mCode;
        // The server's answer said the batch failed: the kept command goes back to the queue.
        // Otherwise nothing says the batch was not applied, and it waits in flight to be sent
        // again under its request id.
        bool mAnswered;
    };
    const Row rows[] = {
        {"empty body", {200, "", 0, 0}, 204, false},
        {"space before the brace", {200, " {\"result\":\"SUCCESS\"}", 0, 0}, 206, false},
        {"no closing brace", {200, "{\"result\":\"SUCCESS\"", 0, 0}, 206, false},
        {"empty object", {200, "{}", 0, 0}, 500, true},
        {"error member", {200, "{\"error\":false,\"result\":\"SUCCESS\"}", 0, 0}, 500, true},
        {"FAILURE", {200, "{\"result\":\"FAILURE\",\"commands\":[{\"cmd\":\"updatePlayerBase\",\"obj\":{},\"result\":\"SUCCESS\"}]}", 0, 0}, 500, true},
        {"HTTP 503", {503, "busy", 0, 0}, 503, false},
        {"not UTF-8", {200, "{\"result\":\"SUCCESS\xff\"}", 0, 0}, 204, false},
        {"transport failure", {0, "", -1004, 0}, -1004, false},
    };
    GiveToken();
    for (const Row& row : rows) {
        mAnswerLog.clear();
        QueueCoins(2);
        Commands()->CreateAndAddCommand(10043);  // not kept until delivered
        PostAnswered(row.mAnswer);
        EXPECT_FALSE(Sweeper()->IsInFlight()) << row.mWhat;
        const std::vector<intptr_t> answered = AnswerPayloads(788);
        ASSERT_FALSE(answered.empty()) << row.mWhat;
        EXPECT_EQ(answered.front(), row.mCode) << row.mWhat;
        EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), row.mAnswered ? 1 : 0) << row.mWhat;
        EXPECT_EQ(Commands()->FindInFlight(PlayerCommand::kUpdatePlayerBase) != nullptr, !row.mAnswered) << row.mWhat << ": kept until delivered";
        EXPECT_EQ(Sweeper()->HasSentBatch(), !row.mAnswered) << row.mWhat;
        EXPECT_EQ(QueuedOfType(10043), 0) << row.mWhat << ": sent once only";
        EXPECT_EQ(Sweeper()->GetCountdownMs(), AppEngineCommandSweeperImpl::kDefaultIntervalMs) << row.mWhat;
        // The batch's resend (or the next batch, once the refused change's pause is over) is
        // answered, so the next row starts clean.
        const FakeCommandHandler::Answer coins = Ok(R"({"result":"SUCCESS","commands":[{"cmd":"updatePlayerBase","obj":{},"result":"SUCCESS"}]})");
        if (row.mAnswered) PostAnsweredAfterItsPause(coins);
        else PostAnswered(coins);
        EXPECT_TRUE(Commands()->GetInFlightCommands().empty()) << row.mWhat;
        EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 0) << row.mWhat;
        EXPECT_FALSE(Sweeper()->HasSentBatch()) << row.mWhat;
    }
}

// Each post's end as the telemetry above hears it.
class RecordingPostReport : public Zazi::RivoriApp::NARC::IGameServerPostReport {
public:
    void OnPostEnded(int32_t elapsedMs, const kelvstl::string& playerId, int32_t code, bool failed) override {
        mEnds.push_back(std::string(playerId.c_str()) + " " + std::to_string(code) + (failed ? " failed" : ""));
        mElapsedMs.push_back(elapsedMs);
    }
    std::vector<std::string> mEnds;
    std::vector<int32_t> mElapsedMs;
};

TEST_F(GameServerSweeper, EachPostsEndIsReportedWithItsTimeInFlightAndItsCode) {
    struct Row {
        const char* mWhat;
        FakeCommandHandler::Answer mAnswer;
        std::vector<std::string> mEnds;
    };
    const Row rows[] = {
        {"accepted", Ok(R"({"result":"SUCCESS","commands":[{"cmd":"updatePlayerBase","obj":{},"result":"SUCCESS"}]})"), {"P9 200"}},
        // An answer that fails the batch: the post's answer, then the failure.
        {"error member", {200, "{\"error\":false,\"result\":\"SUCCESS\"}", 0, 0}, {"P9 200", "P9 500 failed"}},
        {"HTTP 503", {503, "busy", 0, 0}, {"P9 503 failed"}},
        {"transport failure", {0, "", -1004, 0}, {"P9 -1004 failed"}},
        {"answered after three steps", {200, R"({"result":"SUCCESS","commands":[]})", 0, 2}, {"P9 200"}},
    };
    RecordingPostReport report;
    AppEngineCommandSweeperImpl::SetPostReport(&report);
    GiveToken();
    mProfile->SetRivoriId("P9", 0);
    for (const Row& row : rows) {
        report.mEnds.clear();
        report.mElapsedMs.clear();
        QueueCoins(2);
        mGame.mAnswers.push_back(row.mAnswer);
        Sweeper()->SweepNow();
        do {
            Step();
        } while (Sweeper()->IsInFlight());
        EXPECT_EQ(report.mEnds, row.mEnds) << row.mWhat;
        // The batch's resend (or the next batch) is answered, so the next row starts clean.
        const FakeCommandHandler::Answer coins = Ok(R"({"result":"SUCCESS","commands":[{"cmd":"updatePlayerBase","obj":{},"result":"SUCCESS"}]})");
        if (Sweeper()->HasSentBatch()) PostAnswered(coins);
        else if (QueuedOfType(PlayerCommand::kUpdatePlayerBase) > 0) PostAnsweredAfterItsPause(coins);
        mGame.mAnswers.clear();
    }
    // No answer at all: the time-out is the post's end.
    report.mEnds.clear();
    report.mElapsedMs.clear();
    QueueCoins(2);
    mGame.mAnswers.push_back({200, "", 0, -1});
    Sweeper()->SweepNow();
    do {
        Step();
    } while (Sweeper()->IsInFlight());
    EXPECT_EQ(report.mEnds, std::vector<std::string>{"P9 408 failed"});
    ASSERT_EQ(report.mElapsedMs.size(), 1u);
    EXPECT_GT(report.mElapsedMs[0], AppEngineCommandSweeperImpl::kInFlightTimeoutMs);
    AppEngineCommandSweeperImpl::SetPostReport(nullptr);
}

// The server answered, longer than the game reads: the same request would bring the same answer,
// so the batch is over as an accepted answer that lists nothing is (the record update delivered,
// the other command told it failed), and the next batch goes out with the next command.
TEST_F(GameServerSweeper, AnAnswerLongerThanItsBufferFailsCleanly) {
    GiveToken();
    QueueCoins(1);
    Commands()->CreateAndAddCommand(10043);
    std::string huge = "{\"result\":\"SUCCESS\",\"pad\":\"";
    huge.append(AppEngineCommandSweeperImpl::kResponseBufferBytes, 'x');
    huge += "\"}";
    PostAnswered(Ok(huge));
    EXPECT_EQ(AnswerPayloads(788).front(), 206);
    EXPECT_FALSE(Sweeper()->IsInFlight());
    EXPECT_FALSE(Sweeper()->HasSentBatch()) << "not sent again";
    EXPECT_TRUE(Commands()->GetInFlightCommands().empty());
    EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 0) << "taken as delivered";
    EXPECT_EQ(QueuedOfType(10043), 0);
    EXPECT_EQ(Sweeper()->GetCountdownMs(), AppEngineCommandSweeperImpl::kDefaultIntervalMs);
    // One byte under the room is still read whole.
    std::string fits = "{\"result\":\"SUCCESS\",\"pad\":\"";
    fits.append(AppEngineCommandSweeperImpl::kResponseBufferBytes - fits.size() - 3, 'x');
    fits += "\"}";
    ASSERT_EQ(fits.size(), AppEngineCommandSweeperImpl::kResponseBufferBytes - 1);
    mAnswerLog.clear();
    QueueCoins(1);
    PostAnswered(Ok(fits));
    EXPECT_EQ(AnswerPayloads(788), std::vector<intptr_t>{0});
}

TEST_F(GameServerSweeper, AWarningIsAcceptedAndTheServerSetsTheNextPause) {
    GiveToken();
    QueueCoins(1);
    PostAnswered(Ok(R"({"result":"WARNING","nextAllowedCommunication":120000,"serverTime":1700000000000,"commands":[{"cmd":"updatePlayerBase","obj":{},"result":"SUCCESS"}]})"));
    EXPECT_EQ(AnswerPayloads(788), std::vector<intptr_t>{0});
    EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 0);
    EXPECT_FALSE(Sweeper()->UsesDefaultInterval());
    EXPECT_EQ(Sweeper()->GetCountdownMs(), 120000);
    EXPECT_EQ(Zazi::RivoriApp::TimeManager::GetServerTime(), INT64_C(1700000000));

    QueueCoins(1);
    PostAnswered(Ok(R"({"result":"SUCCESS","nextAllowedCommunication":0})"));
    EXPECT_TRUE(Sweeper()->UsesDefaultInterval());
}

// The pause the server asks for passes the time rule at its full width: 4294967297 is no pause of
// 1 ms, a negative one no pause at all, and none holds the player's changes back for longer than
// the longest pause (2147483647 ms would be 24.8 days).
TEST_F(GameServerSweeper, ThePauseAnAnswerAsksForPassesTheTimeRule) {
    GiveToken();
    struct Row {
        const char* mPause;
        bool mDefault;
        int32_t mCountdown;
    };
    const Row rows[] = {
        {"120000", false, 120000},
        {"4294967297", false, AppEngineCommandSweeperImpl::kMaxIntervalMs},
        {"2147483647", false, AppEngineCommandSweeperImpl::kMaxIntervalMs},
        {"-5", true, AppEngineCommandSweeperImpl::kDefaultIntervalMs},
        {"-4294967295", true, AppEngineCommandSweeperImpl::kDefaultIntervalMs},
        {"9223372036854775807", true, AppEngineCommandSweeperImpl::kDefaultIntervalMs},
        {"1.5", true, AppEngineCommandSweeperImpl::kDefaultIntervalMs},
    };
    for (const Row& row : rows) {
        QueueCoins(1);
        PostAnswered(Ok(std::string(R"({"result":"SUCCESS","nextAllowedCommunication":)") + row.mPause + "}"));
        EXPECT_EQ(Sweeper()->UsesDefaultInterval(), row.mDefault) << row.mPause;
        EXPECT_EQ(Sweeper()->GetCountdownMs(), row.mCountdown) << row.mPause;
    }
}

// Every moment of the game is reckoned from the server's clock: a time the rule refuses leaves
// the clock as it was.
TEST_F(GameServerSweeper, OnlyAServerTimeTheTimeRulePassesSetsTheClock) {
    struct Row {
        const char* mServerTime;
        int64_t mSeconds;
    };
    const Row rows[] = {
        {"1700000000000", INT64_C(1700000000)},
        {"9223372036854775807", INT64_C(1700000000)},
        {"253402300800000", INT64_C(1700000000)},
        {"-9223372036854775808", INT64_C(1700000000)},
        {"0", INT64_C(1700000000)},
        {"253402300799000", INT64_C(253402300799)},
        {"1800000000000", INT64_C(1800000000)},
    };
    GiveToken();
    for (const Row& row : rows) {
        QueueCoins(1);
        PostAnswered(Ok(std::string(R"({"result":"SUCCESS","serverTime":)") + row.mServerTime +
                        R"(,"commands":[{"cmd":"updatePlayerBase","obj":{},"result":"SUCCESS"}]})"));
        EXPECT_EQ(Zazi::RivoriApp::TimeManager::GetServerTime(), row.mSeconds) << row.mServerTime;
    }
}

TEST_F(GameServerSweeper, TheTimeOutFiresPastThirtyFiveSecondsCancelsThePostAndKeepsTheBatch) {
    GiveToken();
    QueueCoins(4);
    Commands()->CreateAndAddCommand(10043);
    PostAnswered(FakeCommandHandler::Answer{200, R"({"result":"SUCCESS"})", 0, -1});
    ASSERT_TRUE(Sweeper()->IsInFlight());
    Step(1166);
    EXPECT_TRUE(Sweeper()->IsInFlight()) << "35000 ms exactly is not past the time-out";
    Step();
    EXPECT_FALSE(Sweeper()->IsInFlight());
    EXPECT_EQ(AnswerPayloads(788), std::vector<intptr_t>{408});
    EXPECT_EQ(mGame.mCancels, 1) << "the transport stops when the sweeper gives up";
    EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 0);
    EXPECT_NE(Commands()->FindInFlight(PlayerCommand::kUpdatePlayerBase), nullptr) << "in flight until an answer";
    EXPECT_EQ(Commands()->FindInFlight(10043), nullptr);
    EXPECT_EQ(QueuedOfType(10043), 0);
}

TEST_F(GameServerSweeper, ALateAnswerToABatchNoLongerInFlightIsDropped) {
    GiveToken();
    QueueCoins(4);
    PostAnswered(FakeCommandHandler::Answer{200, "", 0, -1});
    Step(1167);
    ASSERT_NE(Commands()->FindInFlight(PlayerCommand::kUpdatePlayerBase), nullptr);
    // The answer of the timed-out batch arrives now: it must not be applied.
    const std::string late = R"({"result":"SUCCESS","playerProfile":{"Coins":999999},"commands":[{"cmd":"updatePlayerBase","obj":{},"result":"SUCCESS"}]})";
    mAnswerLog.clear();
    Sweeper()->OnResponse(late.data(), late.size(), 200);
    Step();
    EXPECT_TRUE(mAnswerLog.empty());
    EXPECT_NE(Commands()->FindInFlight(PlayerCommand::kUpdatePlayerBase), nullptr) << "the batch still waits for its resend";
    EXPECT_NE(mProfile->CoinCount(), 999999);
    // Nor does it count for the next batch, which has an answer of its own.
    PostAnswered(FakeCommandHandler::Answer{200, "", 0, -1});
    Sweeper()->OnTransportError(503);
    EXPECT_EQ(AnswerPayloads(788), std::vector<intptr_t>{503}) << "an error of the batch in flight is taken";
    mAnswerLog.clear();
    Sweeper()->OnTransportError(500);
    EXPECT_TRUE(mAnswerLog.empty()) << "with no batch in flight nothing is failed";
}

// Two unmergeable commands of one type go out in one batch, each with its number, and each entry
// of the answer reaches the command it names, whatever the order: the battle the server turned
// away for a concurrent change waits to go again, the other is done. An answer without the
// numbers is taken in the batch's order.
TEST_F(GameServerSweeper, TwoUnmergeableCommandsOfOneTypeShareABatchAndEachTakesItsOwnEntry) {
    struct Row {
        const char* mWhat;
        const char* mFirstEntry;
        const char* mSecondEntry;
        const char* mWaiting;
    };
    const Row rows[] = {
        {"numbered, out of order", R"("entryId":2,)", R"("entryId":1,)", "b-2"},
        {"not numbered", "", "", "b-1"},
    };
    GiveToken();
    PostAnswered(Ok(R"({"result":"SUCCESS","commands":[]})"));
    for (const Row& row : rows) {
        mGame.mPosts.clear();
        for (const char* id : {"b-1", "b-2"}) {
            auto* update = new UpdateBattleCommand();
            update->mBattle.mBattleId = id;
            Commands()->AddCommand(static_cast<CommandBase*>(update));
        }
        PostAnswered(Ok(std::string(R"({"result":"SUCCESS","commands":[{"cmd":"updateBattle",)") + row.mFirstEntry +
                        R"("obj":{},"result":"FAILURE","message":"BATTLE_CONCURRENT_MODIFICATION_ERROR"},{"cmd":"updateBattle",)" +
                        row.mSecondEntry + R"("obj":{},"result":"SUCCESS"}]})"));
        ASSERT_EQ(mGame.mPosts.size(), 1u) << row.mWhat;
        const std::vector<std::string> names = CommandsOf(mGame.mPosts[0].mBody);
        EXPECT_EQ(std::count(names.begin(), names.end(), "updateBattle"), 2) << row.mWhat << ": " << mGame.mPosts[0].mBody;
        EXPECT_NE(mGame.mPosts[0].mBody.find("\"entryId\":2"), std::string::npos) << row.mWhat;
        EXPECT_TRUE(Commands()->GetInFlightCommands().empty()) << row.mWhat;
        ASSERT_EQ(QueuedOfType(UpdateBattleCommand::kTypeId), 1) << row.mWhat;
        for (const CommandBase* command : Commands()->GetQueuedCommands()) {
            if (const auto* waiting = dynamic_cast<const UpdateBattleCommand*>(command)) EXPECT_EQ(waiting->mBattle.mBattleId, row.mWaiting) << row.mWhat;
        }
        Commands()->DropOldestQueued(*Sweeper(), 0);
    }
}

// The record a server answers with holds what it was sent: a change the batch carried is the
// server's already, and one the game queued after the batch went out is laid over the record
// once (the record's figures, a spin used, a helper's quantity), and is still sent.
TEST_F(GameServerSweeper, ARecordFromTheServerKeepsWhatWasQueuedAfterItsBatch) {
    GiveToken();
    PostAnswered(Ok(R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{},"result":"SUCCESS"}]})"));
    QueueCoins(250);
    mGame.mAnswers.push_back(FakeCommandHandler::Answer{200, R"({"result":"SUCCESS","commands":[{"cmd":"updatePlayerBase","obj":{},"result":"SUCCESS"}],
        "playerProfile":{"Coins":1250,"Spins":2,"Trophies":100,"HelperInventory":[{"Id":401,"Quantity":3}]}})", 0, 3});
    Sweeper()->SweepNow();
    Step();
    ASSERT_EQ(CommandsOf(mGame.mPosts.back().mBody), std::vector<std::string>{"updatePlayerBase"});
    // While the batch is out: coins and spins won, a spin used, a helper bought.
    PlayerCommand won(PlayerCommand::kUpdatePlayerBase);
    won.AddDelta("Coins", 500);
    won.AddDelta("Spins", 3);
    Commands()->AddCommand(won);
    PlayerCommand spin(10015);
    spin.AddDelta("usedSpins", -1);
    Commands()->AddCommand(spin);
    PlayerCommand helper(PlayerCommand::kUpdatePlayerHelperInventory);
    helper.AddDelta("Quantity", 2, 401);
    Commands()->AddCommand(helper);
    Step(5);
    ASSERT_TRUE(mGame.mAnswers.empty()) << "the answer came";
    EXPECT_EQ(mProfile->CoinCount(), 1750) << "the server's 1250, which holds the batch's 250, and the 500 queued since";
    EXPECT_EQ(mProfile->GetSpins(), 4);
    EXPECT_EQ(mProfile->GetPlayerDataIntOr(u"Trophies", 0), 100);
    EXPECT_EQ(JsonSettingsStore::GetInstance()->GetIntTruncating(
                  u"Quantity", JsonSettingsStore::GetInstance()->FindArrayItemByInt(
                                   JsonSettingsStore::GetInstance()->GetArray(u"PlayerData.HelperInventory"), u"Id", 401)),
              5);
    // The changes still go to the server, in the batch after.
    std::vector<std::string> sent;
    for (const CommandBase* command : Commands()->GetQueuedCommands()) sent.push_back(Sweeper()->GetCommandName(command->GetTypeId()));
    for (const CommandBase* command : Commands()->GetInFlightCommands()) sent.push_back(Sweeper()->GetCommandName(command->GetTypeId()));
    for (const char* name : {"updatePlayerBase", "updatePlayerHelperInventory", "useSpin"})
        EXPECT_EQ(std::count(sent.begin(), sent.end(), name), 1) << name;
}

// Whatever answer carries a record, the player keeps every change the server has not confirmed:
// the batch in flight when the answer refuses it or lists its command as failed (and the change
// goes out again), those queued since, and, where the server confirms a change its record lacks,
// what the confirmed changes give. A record that holds the batch is taken as it stands.
TEST_F(GameServerSweeper, ARecordNeverTakesAChangeTheServerHasNotConfirmed) {
    struct Row {
        const char* mWhat;
        const char* mResult;       // the batch's
        const char* mEntryResult;  // the record change's own entry; null: the answer lists none
        int32_t mRecordCoins;
        int64_t mQueuedSince;      // won while the batch was out, queued
        int32_t mHeld;             // what the player holds at the end
        bool mSentAgain;           // the batch's +500 goes out again
    };
    const Row rows[] = {
        {"accepted, the record holds the batch", "SUCCESS", "SUCCESS", 1500, 0, 1500, false},
        {"accepted, the record lacks the batch", "SUCCESS", "SUCCESS", 1000, 0, 1500, false},
        {"accepted, no entry, the record lacks the batch", "SUCCESS", nullptr, 1000, 0, 1500, false},
        {"accepted, the record lacks the batch, more queued", "SUCCESS", "SUCCESS", 1000, 200, 1700, false},
        {"accepted, the record holds the batch, more queued", "SUCCESS", "SUCCESS", 1500, 200, 1700, false},
        {"accepted, a record above what the player holds", "SUCCESS", "SUCCESS", 2500, 0, 2500, false},
        {"refused with a record", "FAILURE", "SUCCESS", 1000, 0, 1500, true},
        {"refused with a record, more queued", "FAILURE", nullptr, 1000, 200, 1700, true},
        {"refused, the record holds 200 more from elsewhere", "FAILURE", nullptr, 1200, 0, 1700, true},
        {"accepted, the change listed as failed", "SUCCESS", "FAILURE", 1000, 0, 1500, true},
        {"accepted, the change listed as failed, 200 more from elsewhere", "SUCCESS", "FAILURE", 1200, 0, 1700, true},
        {"accepted, the change timed out on the server", "WARNING", "TIMEOUT", 1000, 200, 1700, true},
        // A warning in the change's own entry is accepted, as everywhere else: taken once.
        {"accepted, the change's own entry a warning", "SUCCESS", "WARNING", 1500, 0, 1500, false},
        {"accepted, the change's own entry a warning, the record lacks the batch", "SUCCESS", "WARNING", 1000, 0, 1500, false},
        {"accepted, the change's own entry a warning, more queued", "SUCCESS", "WARNING", 1500, 200, 1700, false},
    };
    GiveToken();
    for (const Row& row : rows) {
        DrainWithPlainAnswers();
        ASSERT_FALSE(Sweeper()->HasSentBatch()) << row.mWhat;
        // The player held 1,000 and won 500; the change goes out and the answer is slow.
        mProfile->SetPlayerDataInt(u"Coins", 1500);
        QueueCoins(500);
        std::string body = std::string(R"({"result":")") + row.mResult + R"(","playerProfile":{"Coins":)" + std::to_string(row.mRecordCoins) + "}";
        if (row.mEntryResult) body += std::string(R"(,"commands":[{"cmd":"updatePlayerBase","obj":{},"result":")") + row.mEntryResult + R"("}])";
        body += "}";
        mGame.mAnswers.push_back(FakeCommandHandler::Answer{200, body, 0, 3});
        Sweeper()->SweepNow();
        Step();
        ASSERT_EQ(CommandsOf(mGame.mPosts.back().mBody), std::vector<std::string>{"updatePlayerBase"}) << row.mWhat;
        const size_t batch = mGame.mPosts.size();
        if (row.mQueuedSince != 0) {
            mProfile->SetPlayerDataInt(u"Coins", static_cast<int32_t>(1500 + row.mQueuedSince));
            QueueCoins(row.mQueuedSince);
        }
        ASSERT_TRUE(mGame.mAnswers.empty()) << row.mWhat;
        // Whatever the record's arrival queues is answered plainly.
        for (int i = 0; i < 3; ++i) mGame.mAnswers.push_back(Ok(R"({"result":"SUCCESS"})"));
        Step(5);
        EXPECT_EQ(mProfile->CoinCount(), row.mHeld) << row.mWhat;
        // What goes out next: the unconfirmed +500 (merged with what was queued since), or only
        // what was queued since.
        DrainWithPlainAnswers();
        std::string sent;
        for (size_t at = batch; at < mGame.mPosts.size(); ++at)
            for (char c : mGame.mPosts[at].mBody) if (c != '\n') sent += c;
        const int64_t next = (row.mSentAgain ? 500 : 0) + row.mQueuedSince;
        if (next == 0) EXPECT_EQ(sent.find("updatePlayerBase"), std::string::npos) << row.mWhat << ": nothing left to send";
        else EXPECT_NE(sent.find(R"("Coins":{"type":"delta","value":)" + std::to_string(next) + "}"), std::string::npos) << row.mWhat << ": " << sent;
        EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 0) << row.mWhat;
    }
}

// An answer entry reaches the command whose number it carries, once: a number the batch never
// used, another command's, one that is no number from 1, or a second entry for an answered
// command reaches no command, neither another one nor a fresh one, and nothing the server
// applied is sent again. The player held 1,000, won 500, and the server's record holds 1,500.
TEST_F(GameServerSweeper, EachAnswerEntryReachesTheCommandOfItsNumberOnce) {
    using Board = GetSinglePlayerLeaderboardCommand;
    constexpr uint32_t kRecordUpdated = 843;
    constexpr uint32_t kRecordUpdateFailed = 844;
    for (uint32_t id : {kRecordUpdated, kRecordUpdateFailed, Board::kMessageAnswered, Board::kMessageFailed}) mServer->AddHandler(&mAnswers, id);
    const auto Coins = [](const char* number, const char* result) {
        return std::string(R"({"cmd":"updatePlayerBase",)") + number + R"("obj":{},"result":")" + result + R"("})";
    };
    const auto BoardEntry = [](const char* number) {
        return std::string(R"({"cmd":"getSinglePlayerLeaderboard",)") + number + R"("obj":{"entries":[]},"result":"SUCCESS"})";
    };
    struct Row {
        const char* mWhat;
        std::string mEntries;
        int mRecordUpdated;  // the coins change's waiter hears it was taken
        int mBoardAnswered;  // the board's waiter hears its answer (else that it failed)
    };
    const Row rows[] = {
        {"answered twice under its number, success then failure",
         Coins(R"("entryId":1,)", "SUCCESS") + "," + Coins(R"("entryId":1,)", "FAILURE") + "," + BoardEntry(R"("entryId":2,)"), 1, 1},
        {"a failure under a number the batch never used", Coins(R"("entryId":77,)", "FAILURE") + "," + BoardEntry(R"("entryId":2,)"), 0, 1},
        {"a failure under another command's number", Coins(R"("entryId":2,)", "FAILURE"), 0, 0},
        {"the numbers swapped", Coins(R"("entryId":2,)", "FAILURE") + "," + BoardEntry(R"("entryId":1,)"), 0, 0},
        {"a number past 64 bits", Coins(R"("entryId":99999999999999999999999,)", "FAILURE") + "," + BoardEntry(R"("entryId":2,)"), 0, 1},
        {"a number below one", Coins(R"("entryId":-1,)", "FAILURE") + "," + Coins(R"("entryId":0,)", "FAILURE") + "," + BoardEntry(R"("entryId":2,)"), 0, 1},
        {"a number that is text", Coins(R"("entryId":"1",)", "FAILURE") + "," + BoardEntry(R"("entryId":2,)"), 0, 1},
        {"not numbered, answered twice", Coins("", "SUCCESS") + "," + Coins("", "FAILURE") + "," + BoardEntry(""), 1, 1},
    };
    GiveToken();
    PostAnswered(Ok(R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{},"result":"SUCCESS"}]})"));
    for (const Row& row : rows) {
        mProfile->SetPlayerDataInt(u"Coins", 1500);
        QueueCoins(500);
        Commands()->CreateAndAddCommand(Board::kTypeId);
        mAnswerLog.clear();
        PostAnswered(Ok(R"({"result":"SUCCESS","commands":[)" + row.mEntries + R"(],"playerProfile":{"Coins":1500}})"));
        const std::string batch = mGame.mPosts.back().mBody;
        ASSERT_EQ(CommandsOf(batch), (std::vector<std::string>{"updatePlayerBase", "getSinglePlayerLeaderboard"})) << row.mWhat;
        ASSERT_NE(batch.find(R"("entryId":1)"), std::string::npos) << row.mWhat;
        EXPECT_EQ(mProfile->CoinCount(), 1500) << row.mWhat;
        EXPECT_EQ(AnswerCount(kRecordUpdated), row.mRecordUpdated) << row.mWhat;
        EXPECT_EQ(AnswerCount(kRecordUpdateFailed), 0) << row.mWhat << ": no command heard the refused entry";
        EXPECT_EQ(AnswerCount(Board::kMessageAnswered), row.mBoardAnswered) << row.mWhat;
        EXPECT_EQ(AnswerCount(Board::kMessageFailed), 1 - row.mBoardAnswered) << row.mWhat;
        EXPECT_TRUE(Commands()->GetInFlightCommands().empty()) << row.mWhat;
        EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 0) << row.mWhat << ": nothing is sent again";
        EXPECT_EQ(QueuedOfType(Board::kTypeId), 0) << row.mWhat;
        EXPECT_FALSE(Sweeper()->HasSentBatch()) << row.mWhat;
        // What the record's arrival queued is no part of this.
        Commands()->DropOldestQueued(*Sweeper(), 0);
    }
    for (uint32_t id : {kRecordUpdated, kRecordUpdateFailed, Board::kMessageAnswered, Board::kMessageFailed}) mServer->RemoveHandler(&mAnswers, id);
}

// A record that lacks a confirmed batch takes nothing from it: each figure the batch moved, up or
// down (coins spent, a spin used, a helper used, coins won), is held at the confirmed value over a
// record read before the batch was applied; a record that shows the batch, with what the player
// did elsewhere, is taken as it stands. The player held 1,000 coins, 10 spins and 3 of helper 401.
TEST_F(GameServerSweeper, AStaleRecordGivesNothingBackOfAConfirmedBatch) {
    enum class Kind { kCoins, kSpin, kHelper };
    struct Row {
        const char* mWhat;
        Kind mKind;
        int64_t mChange;
        int32_t mRecord;  // the figure in the answer's record
        int32_t mHeld;    // what the player holds after it
    };
    const Row rows[] = {
        {"coins spent, a stale record", Kind::kCoins, -6, 1000, 994},
        {"coins spent, the record shows it", Kind::kCoins, -6, 994, 994},
        {"coins spent, and more spent elsewhere", Kind::kCoins, -6, 900, 900},
        {"coins won, a stale record", Kind::kCoins, 500, 1000, 1500},
        {"coins won, and more won elsewhere", Kind::kCoins, 500, 1600, 1600},
        {"a spin used, a stale record", Kind::kSpin, -1, 10, 9},
        {"a spin used, the record shows it", Kind::kSpin, -1, 9, 9},
        {"a helper used, a stale record", Kind::kHelper, -1, 3, 2},
        {"a helper used, the record shows it", Kind::kHelper, -1, 2, 2},
    };
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const auto Helper = [store] { return store->FindArrayItemByInt(store->GetArray(u"PlayerData.HelperInventory"), u"Id", 401); };
    const auto Record = [](int32_t coins, int32_t spins, int32_t helper) {
        return R"("playerProfile":{"Coins":)" + std::to_string(coins) + R"(,"Spins":)" + std::to_string(spins) +
               R"(,"HelperInventory":[{"Id":401,"Quantity":)" + std::to_string(helper) + "}]}";
    };
    GiveToken();
    PostAnswered(Ok(R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{},"result":"SUCCESS"}],)" + Record(1000, 10, 3) + "}"));
    ASSERT_NE(Helper(), nullptr);
    for (const Row& row : rows) {
        // The player as the server last gave it, nothing in flight.
        Commands()->DropOldestQueued(*Sweeper(), 0);
        ASSERT_TRUE(Commands()->GetInFlightCommands().empty()) << row.mWhat;
        mProfile->SetPlayerDataInt(u"Coins", 1000);
        mProfile->SetPlayerDataInt(u"Spins", 10);
        ASSERT_TRUE(store->SetInt(u"Quantity", 3, Helper())) << row.mWhat;
        const char* name = "updatePlayerBase";
        int32_t coins = 1000, spins = 10, helper = 3;
        if (row.mKind == Kind::kCoins) {
            mProfile->SetPlayerDataInt(u"Coins", static_cast<int32_t>(1000 + row.mChange));
            QueueCoins(row.mChange);
            coins = row.mRecord;
        } else if (row.mKind == Kind::kSpin) {
            mProfile->SetPlayerDataInt(u"Spins", 9);
            PlayerCommand spin(10015);
            spin.AddDelta("usedSpins", -1);
            Commands()->AddCommand(spin);
            name = "useSpin";
            spins = row.mRecord;
        } else {
            ASSERT_TRUE(store->SetInt(u"Quantity", 2, Helper())) << row.mWhat;
            PlayerCommand used(PlayerCommand::kUpdatePlayerHelperInventory);
            used.AddDelta("Quantity", -1, 401);
            Commands()->AddCommand(used);
            name = "updatePlayerHelperInventory";
            helper = row.mRecord;
        }
        PostAnswered(Ok(std::string(R"({"result":"SUCCESS","commands":[{"cmd":")") + name + R"(","entryId":1,"obj":{},"result":"SUCCESS"}],)" +
                        Record(coins, spins, helper) + "}"));
        ASSERT_EQ(CommandsOf(mGame.mPosts.back().mBody), std::vector<std::string>{name}) << row.mWhat;
        const int64_t held = row.mKind == Kind::kCoins ? mProfile->CoinCount()
                             : row.mKind == Kind::kSpin ? mProfile->GetSpins()
                                                         : store->GetIntTruncating(u"Quantity", Helper());
        EXPECT_EQ(held, row.mHeld) << row.mWhat;
        EXPECT_TRUE(Commands()->GetInFlightCommands().empty()) << row.mWhat;
        EXPECT_EQ(QueuedOfType(AppEngineCommandFactory::GetCommandId(name)), 0) << row.mWhat << ": a confirmed change is not sent again";
    }
}

// An absolute figure the server has not confirmed (queued after the batch, or in a batch whose
// answer lists it as failed) laid over a record never adds to the record's figure: it replaces it
// (a streak of 1 over a record of 4 stays 1), and the bonus board's marks of what was claimed
// merge with the record's on the same board (a claim made on another install stays claimed, an
// upgrade too), while a later board's record is taken as it stands.
TEST_F(GameServerSweeper, AnAbsoluteFigureNotYetConfirmedReplacesTheRecordsFigure) {
    constexpr int32_t kFresh = 0x7fffffff;
    constexpr int32_t kClaimedBoard = 1 << 30;
    struct Row {
        const char* mWhat;
        const char* mField;
        const char16_t* mPlace;
        int32_t mRecord;
        int32_t mSet;
        bool mListedAsFailed;  // else queued while the batch was out
        int32_t mHeld;         // what the player holds after the record
        bool mLaterBoard = false;
    };
    const Row rows[] = {
        {"the streak, queued since", "SpinsInStreak", u"SpinsInStreak", 4, 1, false, 1},
        {"the streak, listed as failed", "SpinsInStreak", u"SpinsInStreak", 4, 1, true, 1},
        {"the energy's date, queued since", "EnergyDate", u"EnergyDate", 1700000000, 1700000300, false, 1700000300},
        {"the upgraded squares, queued since", "UpgradedBonusSquares", u"UpgradedBonusSquares", 6, 5, false, 7},
        {"the upgraded squares, listed as failed", "UpgradedBonusSquares", u"UpgradedBonusSquares", 6, 5, true, 7},
        {"the open squares, another install claimed one", "BonusSquares", u"BonusSquares", kFresh & ~8, kFresh & ~32, false, kFresh & ~40},
        {"the open squares, listed as failed", "BonusSquares", u"BonusSquares", kFresh & ~8, kFresh & ~32, true, kFresh & ~40},
        {"the last open square claimed on each install", "BonusSquares", u"BonusSquares", 8, 32, false, kClaimedBoard},
        {"a later board's open squares", "BonusSquares", u"BonusSquares", kFresh, kFresh & ~32, false, kFresh, true},
    };
    GiveToken();
    PostAnswered(Ok(R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{},"result":"SUCCESS"}]})"));
    for (const Row& row : rows) {
        Commands()->DropOldestQueued(*Sweeper(), 0);
        ASSERT_TRUE(Commands()->GetInFlightCommands().empty()) << row.mWhat;
        const auto Set = [&] {
            mProfile->SetPlayerDataInt(row.mPlace, row.mSet);
            PlayerCommand set(PlayerCommand::kUpdatePlayerBase);
            set.SetAbsolute(row.mField, row.mSet);
            Commands()->AddCommand(set);
        };
        // The batch out: the absolute figure itself, or a coins change with it queued after.
        if (row.mListedAsFailed) Set();
        else QueueCoins(5);
        const std::string entry = row.mListedAsFailed ? "FAILURE" : "SUCCESS";
        // The board the player holds resets at 2,000,000 s; a later board's record at 3,000,000 s.
        mProfile->SetPlayerDataInt64(u"NextBoardResetTime", 2000000000);
        const std::string board = R"(,"NextBoardResetTime":)" + std::string(row.mLaterBoard ? "3000000000" : "2000000000");
        mGame.mAnswers.push_back(FakeCommandHandler::Answer{200, R"({"result":"SUCCESS","commands":[{"cmd":"updatePlayerBase","entryId":1,"obj":{},"result":")" + entry +
                                                                     R"("}],"playerProfile":{")" + row.mField + R"(":)" + std::to_string(row.mRecord) + board + "}}",
                                                            0, 3});
        Sweeper()->SweepNow();
        Step();
        ASSERT_EQ(CommandsOf(mGame.mPosts.back().mBody), std::vector<std::string>{"updatePlayerBase"}) << row.mWhat;
        const size_t batch = mGame.mPosts.size();
        if (!row.mListedAsFailed) Set();
        // Whatever the record's arrival queues is answered plainly.
        for (int i = 0; i < 3; ++i) mGame.mAnswers.push_back(Ok(R"({"result":"SUCCESS"})"));
        Step(5);
        EXPECT_EQ(mProfile->GetPlayerDataIntOr(row.mPlace, -1), row.mHeld) << row.mWhat;
        // The figure still goes to the server (listed as failed, once its pause is over): what is
        // left is answered plainly.
        DrainWithPlainAnswers();
        std::string sent;
        for (size_t at = batch; at < mGame.mPosts.size(); ++at)
            for (char c : mGame.mPosts[at].mBody) if (c != '\n') sent += c;
        EXPECT_NE(sent.find(std::string("\"") + row.mField + R"(":{"type":"abs","value":)" + std::to_string(row.mSet) + "}"), std::string::npos)
            << row.mWhat << ": " << sent;
    }
}

// A record change the server keeps failing goes out again after a pause that grows with each
// failure (60 s, doubling, up to 30 min), on the sweeper's clock, and the other commands go on
// meanwhile: a board asked for while the change waits goes out at the next due post, without it.
TEST_F(GameServerSweeper, AChangeTheServerKeepsFailingWaitsALongerPauseEachTimeWhileTheRestGoOn) {
    using Board = GetSinglePlayerLeaderboardCommand;
    GiveToken();
    PostAnswered(Ok(R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{},"result":"SUCCESS"}]})"));
    std::vector<int64_t> changeSent;
    int64_t boardAsked = -1;
    int64_t boardSent = -1;
    mGame.mServer = [&](const std::string& body) {
        std::string answer = R"({"result":"SUCCESS","commands":[)";
        if (body.find("updatePlayerBase") != std::string::npos) {
            changeSent.push_back(mNowMs);
            answer += R"({"cmd":"updatePlayerBase","obj":{},"result":"FAILURE"})";
        }
        if (body.find("getSinglePlayerLeaderboard") != std::string::npos) {
            if (boardSent < 0) boardSent = mNowMs;
            if (answer.back() == '}') answer += ",";
            answer += R"({"cmd":"getSinglePlayerLeaderboard","obj":{"entries":[]},"result":"SUCCESS"})";
        }
        return answer + "]}";
    };
    QueueCoins(500);
    Sweeper()->SweepNow();
    // Two hours of game time; the board is asked for after ten minutes.
    for (int step = 0; step < 240000; ++step) {
        Step();
        if (boardAsked < 0 && mNowMs >= 600000) {
            boardAsked = mNowMs;
            Commands()->CreateAndAddCommand(Board::kTypeId);
        }
    }
    mGame.mServer = nullptr;
    ASSERT_GE(changeSent.size(), 7u);
    int64_t pause = CommandBase::kFirstFailurePauseMs;
    for (size_t i = 1; i < changeSent.size(); ++i) {
        const int64_t gap = changeSent[i] - changeSent[i - 1];
        EXPECT_GE(gap, pause) << "post " << i;
        // Once the pause is over, the next due post (the default interval apart) carries it.
        EXPECT_LE(gap, pause + AppEngineCommandSweeperImpl::kDefaultIntervalMs + 60) << "post " << i;
        pause = std::min<int64_t>(pause * 2, CommandBase::kLongestFailurePauseMs);
    }
    EXPECT_EQ(pause, CommandBase::kLongestFailurePauseMs);
    ASSERT_GE(boardSent, boardAsked);
    EXPECT_LE(boardSent - boardAsked, AppEngineCommandSweeperImpl::kDefaultIntervalMs + 60) << "the board does not wait for the change";
    EXPECT_EQ(std::count(changeSent.begin(), changeSent.end(), boardSent), 0) << "the board went without the waiting change";
    EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 1) << "the change is kept, never dropped";
}

TEST_F(GameServerSweeper, AHashThatDiffersFromTheProfileAsksForTheWholeProfile) {
    GiveToken();
    const std::string same = "{\"result\":\"SUCCESS\",\"hash\":\"" + std::string(mProfile->BuildProfileSummary().c_str()) + "\"}";
    PostAnswered(Ok(same));
    EXPECT_EQ(QueuedOfType(10005), 0);
    QueueCoins(1);
    PostAnswered(Ok(R"({"result":"SUCCESS","hash":"0.0.0"})"));
    EXPECT_EQ(QueuedOfType(10005), 1);
}

// A record the game refuses whole is said once, and asked for again only after a pause that
// doubles with each refusal, however many batches in between carry a summary that differs.
TEST_F(GameServerSweeper, ARefusedRecordIsSaidOnceAndAskedForAgainOnlyAfterAGrowingPause) {
    GiveToken();
    std::vector<intptr_t> told;
    TestSupport::RecordingHandler popups('p');
    popups.SetAction([&](TestSupport::RecordingHandler&, uint32_t, void* data) {
        auto* message = dynamic_cast<Zazi::Messaging::MessageBasicRC<1>*>(static_cast<Zazi::Messaging::IMessageRC*>(data));
        told.push_back(message ? message->mValue[0].mInt : -1);
    });
    mServer->AddHandler(&popups, AppEngineCommandSweeper::kMsgShowErrorPopup);
    const int32_t coins = mProfile->CoinCount();
    // Each answer puts the next sweep of its own far off: only the test's batches go out.
    const std::string refused = R"({"result":"SUCCESS","hash":"0.0.0","nextAllowedCommunication":100000000,"playerProfile":{"Coins":4294967296}})";
    const std::string differs = R"({"result":"SUCCESS","hash":"0.0.0","nextAllowedCommunication":100000000})";
    int32_t pause = AppEngineCommandSweeper::kDefaultIntervalMs;
    for (int refusal = 1; refusal <= 7; ++refusal) {
        SCOPED_TRACE("refusal " + std::to_string(refusal));
        QueueCoins(1);
        PostAnswered(Ok(refused));
        mServer->ProcessQueue();
        EXPECT_EQ(mProfile->CoinCount(), coins) << "nothing of the record is taken";
        pause = std::min(2 * pause, AppEngineCommandSweeper::kMaxProfileBackOffMs);
        EXPECT_EQ(Sweeper()->GetProfileAskWaitMs(), pause);
        // Batch after batch within the pause: the record is not asked for.
        for (int batch = 0; batch < 3; ++batch) {
            QueueCoins(1);
            PostAnswered(Ok(differs));
            EXPECT_EQ(QueuedOfType(10005), 0) << "batch " << batch;
        }
        Step(pause / 30 + 1);
        QueueCoins(1);
        PostAnswered(Ok(differs));
        EXPECT_GE(QueuedOfType(10005), 1) << "asked again once the pause is over";
    }
    EXPECT_EQ(told, std::vector<intptr_t>{AppEngineCommandSweeper::kKindRecordRefused}) << "said once";
    // A record taken ends the pauses.
    QueueCoins(1);
    PostAnswered(Ok(R"({"result":"SUCCESS","playerProfile":{"Coins":40}})"));
    EXPECT_EQ(Sweeper()->GetProfileAskWaitMs(), 0);
    EXPECT_EQ(Sweeper()->GetProfileRefusals(), 0);
    mServer->RemoveHandler(&popups, AppEngineCommandSweeper::kMsgShowErrorPopup);
}

TEST_F(GameServerSweeper, AnEntryNobodyAskedForIsAnsweredAndDeleted) {
    GiveToken();
    mAnswerLog.clear();
    PostAnswered(Ok(R"({"result":"SUCCESS","commands":[
        {"cmd":"validateGenerateRivoriId","obj":{"rivoriId":"r-2","stutsRub":"tok-2"},"result":"WARNING"},
        {"cmd":"validateGenerateRivoriId","obj":null,"result":"WARNING"},
        {"cmd":"noSuchCommand","obj":{},"result":"SUCCESS"},
        {"cmd":"checkFileVersions","obj":{},"result":"SUCCESS"}]})"));
    // The batch carried the identity check queued at start; a second, unasked answer is made fresh.
    EXPECT_EQ(mProfile->GetStutsRub(), "tok-2");
    EXPECT_EQ(AnswerPayloads(790), std::vector<intptr_t>{1});
    EXPECT_EQ(AnswerCount(792), 0) << "the file check belongs to the other sweeper";
    EXPECT_TRUE(Commands()->GetInFlightCommands().empty());

    mAnswerLog.clear();
    QueueCoins(1);
    PostAnswered(Ok(R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{},"result":"SUCCESS"}]})"));
    EXPECT_EQ(AnswerPayloads(790), std::vector<intptr_t>{1}) << "the unasked entry made its own command";
    EXPECT_TRUE(Commands()->GetInFlightCommands().empty());
}

TEST_F(GameServerSweeper, ACommandTheAnswerLeavesOutHearsItFailed) {
    using Board = GetSinglePlayerLeaderboardCommand;
    using Profile = GetPlayerProfileCommand;
    constexpr uint32_t kRecordUpdateFailed = 844;
    const uint32_t watched[] = {Board::kMessageAnswered, Board::kMessageFailed, Profile::kMessageAnswered, Profile::kMessageFailed,
                                kRecordUpdateFailed};
    for (uint32_t id : watched) mServer->AddHandler(&mAnswers, id);
    const struct {
        const char* mWhat;
        const char* mEntries;
        int mBoardAnswered, mBoardFailed, mProfileAnswered, mProfileFailed;
    } rows[] = {
        {"the board left out", R"([{"cmd":"getPlayerProfile","obj":{},"result":"SUCCESS"}])", 0, 1, 1, 0},
        {"the profile left out", R"([{"cmd":"getSinglePlayerLeaderboard","obj":{"entries":[]},"result":"SUCCESS"}])", 1, 0, 0, 1},
        {"both answered", R"([{"cmd":"getPlayerProfile","obj":{},"result":"SUCCESS"},{"cmd":"getSinglePlayerLeaderboard","obj":{},"result":"SUCCESS"}])", 1, 0, 1, 0},
        {"the board's entry without its object", R"([{"cmd":"getPlayerProfile","obj":{},"result":"SUCCESS"},{"cmd":"getSinglePlayerLeaderboard","result":"SUCCESS"}])", 0, 1, 1, 0},
        // An accepted answer that lists nothing applied the whole batch all the same.
        {"no entry at all", "[]", 0, 1, 0, 1},
    };
    GiveToken();
    // The identity check queued at start goes first, answered.
    PostAnswered(Ok(R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{},"result":"SUCCESS"}]})"));
    ASSERT_TRUE(Commands()->GetQueuedCommands().empty());
    for (const auto& row : rows) {
        Commands()->CreateAndAddCommand(Board::kTypeId);
        Commands()->CreateAndAddCommand(Profile::kTypeId);
        // A player record update, never answered here: it is taken as delivered, unheard.
        QueueCoins(1);
        mAnswerLog.clear();
        PostAnswered(Ok(std::string(R"({"result":"SUCCESS","commands":)") + row.mEntries + "}"));
        ASSERT_EQ(CommandsOf(mGame.mPosts.back().mBody), (std::vector<std::string>{"getSinglePlayerLeaderboard", "getPlayerProfile", "updatePlayerBase"})) << row.mWhat;
        EXPECT_EQ(AnswerCount(Board::kMessageAnswered), row.mBoardAnswered) << row.mWhat;
        EXPECT_EQ(AnswerCount(Board::kMessageFailed), row.mBoardFailed) << row.mWhat;
        EXPECT_EQ(AnswerCount(Profile::kMessageAnswered), row.mProfileAnswered) << row.mWhat;
        EXPECT_EQ(AnswerCount(Profile::kMessageFailed), row.mProfileFailed) << row.mWhat;
        EXPECT_EQ(AnswerCount(kRecordUpdateFailed), 0) << row.mWhat;
        EXPECT_EQ(QueuedOfType(PlayerCommand::kUpdatePlayerBase), 0) << row.mWhat;
        // The batch is over either way: nothing waits in flight for an answer.
        EXPECT_TRUE(Commands()->GetInFlightCommands().empty()) << row.mWhat;
        EXPECT_EQ(QueuedOfType(Board::kTypeId), 0) << row.mWhat;
        EXPECT_EQ(QueuedOfType(Profile::kTypeId), 0) << row.mWhat;
        EXPECT_FALSE(Sweeper()->HasSentBatch()) << row.mWhat;
        EXPECT_EQ(AnswerPayloads(788), std::vector<intptr_t>{0}) << row.mWhat;
    }
    for (uint32_t id : watched) mServer->RemoveHandler(&mAnswers, id);
}

TEST_F(GameServerSweeper, AValidationAnswerWithoutATokenBacksOffInsteadOfLooping) {
    GiveToken("tok-old");
    int posts = 0;
    for (int round = 0; round < 10; ++round) {
        mGame.mAnswers.push_back(Ok(R"({"result":"SUCCESS","commands":[{"cmd":"validateGenerateRivoriId","obj":{"rivoriId":"r-1"},"result":"WARNING"}]})"));
    }
    Sweeper()->SweepNow();
    // Ten minutes of game time.
    for (int step = 0; step < 20000; ++step) {
        Step();
        posts = static_cast<int>(mGame.mPosts.size());
    }
    EXPECT_EQ(mProfile->GetStutsRub(), "tok-old") << "an answer without a token keeps the one held";
    EXPECT_EQ(QueuedOfType(10004), 1) << "the check waits to be asked again";
    EXPECT_EQ(posts, 4) << "60 s, then 120 s, then 240 s apart, then 480 s";
}

} // namespace
} // namespace ServerTesting
