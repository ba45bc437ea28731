// Refunds after interrupted games: what a game's start records for each mode, and what the next
// main menu gives back after the game was ended by the player, killed, or followed by restarts,
// with and without a game server that decides.
#include "EconomyServerFixture.h"

#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "data/json/JsonDomDocument.h"
#include "data/strings/StringManager.h"
#include "data/json/JsonUtil.h"
#include "server/CommandCodes.h"
#include "server/EconomyAnswers.h"
#include "server/RefundInterruptedGameCommand.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace EconomyTesting {
namespace {

using Zazi::RivoriApp::NARC::RefundInterruptedGameCommand;

// Runs each game against the real refund manager and reads its results from three places: the
// saved device record, the profile's counts and the recorded popups.
class InterruptedGameRefund : public EconomyServerFixture {
protected:
    void SetUp() override {
        EconomyServerFixture::SetUp();
        // The menu gives nothing back to a player without this unlock, so it is added for all
        // tests here. One test removes it again to check that rule.
        mProfile->AddUnlock(InventoryRefundManager::kUnlockPowerUpActivation);
    }
    // A single-player game with the power-up in slot 0 and the finisher, launched once paid.
    void StartSinglePlayerGame() {
        // The session is filled before the launch message is sent, because the refund manager
        // records the stake from the session when that message arrives.
        Session()->SetGameMode(0);
        Session()->SetChosenPowerUp(Helper(kPowerUp), 0);
        Session()->SetSelectedFinisher(Helper(kFinisher));
        Send(InventoryRefundManager::kMsgGameLaunched);
    }
    // Reads a field of the saved record straight from the store, so a test sees what was written
    // and not what the manager holds in memory.
    static int32_t Device(const char16_t* key) { return Store()->GetIntTruncating(key); }
    // Without a string manager the id itself stands in for the text, so the comparison needs no
    // loaded strings.
    static kelvstl::string Localized(const char* id) {
        const auto* strings = Zazi::StringPackager::StringManager::GetInstance();
        return strings ? strings->GetString(id) : kelvstl::string(id);
    }
    // Searches the whole home folder, so the tests do not depend on where the store puts its
    // files. An empty path means that nothing has been saved yet.
    std::filesystem::path DeviceSettingsFile() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mHome)) {
            // Searching backwards from position 0 can match only at the start of the name, so this
            // is a prefix test and any ending is accepted.
            if (entry.path().filename().string().rfind("DeviceSettings", 0) == 0) return entry.path();
        }
        return {};
    }
    // Binary mode keeps the bytes exactly as they are, so the text can be written back later as
    // the same file. A file that cannot be opened reads as an empty string.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Returns the first refund request in the queue, or null. The queue keeps the command, so a
    // caller that needs the stake after a restart or an answer must copy it first.
    const RefundInterruptedGameCommand* QueuedRefund() const {
        for (Zazi::RivoriApp::NARC::CommandBase* command : Commands()->GetQueuedCommands()) {
            if (auto* refund = dynamic_cast<RefundInterruptedGameCommand*>(command)) return refund;
        }
        return nullptr;
    }
};

// How a run goes on after the game's start, step by step.
enum class RunStep { kEndNormally, kResign, kActivate, kKill, kMenu, kKillBetweenCreditAndClear };

// Each row plays one start of a game followed by its steps, and compares what the player holds
// with the counts taken right after the start. However many kills and menus follow, the stake may
// come back at most once.
TEST_F(InterruptedGameRefund, AStakeIsPaidOnceWhateverEndedTheRun) {
    // Offline: the client's record decides. Held power-ups and finishers count the refund; the
    // popups list what was given each time.
    struct Row {
        const char* mName;
        std::vector<RunStep> mSteps;
        int32_t mPowerUps;
        int32_t mFinishers;
        std::vector<std::string> mPopups;
    } rows[] = {
        {"a game that ended normally", {RunStep::kEndNormally, RunStep::kKill, RunStep::kActivate, RunStep::kMenu}, 0, 0, {}},
        {"closed by the player (sent away, ended inactive)", {RunStep::kResign, RunStep::kKill, RunStep::kActivate, RunStep::kMenu}, 0, 0, {}},
        {"killed while playing", {RunStep::kKill, RunStep::kActivate, RunStep::kMenu}, 1, 1, {"4:1:401 4:1:402"}},
        {"killed, then restarted twice", {RunStep::kKill, RunStep::kActivate, RunStep::kMenu, RunStep::kKill, RunStep::kActivate, RunStep::kMenu,
                                          RunStep::kKill, RunStep::kActivate, RunStep::kMenu}, 1, 1, {"4:1:401 4:1:402"}},
        {"killed twice before the menu", {RunStep::kKill, RunStep::kActivate, RunStep::kKill, RunStep::kActivate, RunStep::kMenu}, 1, 1,
         {"4:1:401 4:1:402"}},
        {"killed after the credit was saved, before the record was erased",
         {RunStep::kKill, RunStep::kActivate, RunStep::kKillBetweenCreditAndClear, RunStep::kActivate, RunStep::kMenu}, 1, 1, {"4:1:401 4:1:402"}},
        {"menu shown twice in one run", {RunStep::kKill, RunStep::kActivate, RunStep::kMenu, RunStep::kMenu}, 1, 1, {"4:1:401 4:1:402"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        // After this reset no game server is asked, so the menu pays straight from the saved
        // record.
        ServerTesting::BackendSettings::Reset();
        StartSinglePlayerGame();
        // The counts are taken after the start and compared as differences, because refunds from
        // earlier rows stay with the player.
        const int32_t powerUps = Held(kPowerUp);
        const int32_t finishers = Held(kFinisher);
        mServices.mRewardPopups.clear();
        for (RunStep step : row.mSteps) {
            switch (step) {
            // A normal end settles the stake: the kill and the menu that follow in that row must
            // find nothing to give back.
            case RunStep::kEndNormally: Send(InventoryRefundManager::kMsgGameEnded); break;
            // The row with this step sets the flag back to false before its menu. The stake must
            // therefore be given up before the menu looks at the record, not because the flag is
            // still set then.
            case RunStep::kResign: InventoryRefundManager::GetInstance()->SetAppClosedManually(true); break;
            case RunStep::kActivate: InventoryRefundManager::GetInstance()->SetAppClosedManually(false); break;
            // Stands for a killed process: what the next run knows about the game comes from the
            // saved files.
            case RunStep::kKill: RestartProcess(); break;
            case RunStep::kMenu: Send(InventoryRefundManager::kMsgMainMenuAttached); break;
            case RunStep::kKillBetweenCreditAndClear: {
                // The record's file as it was before the menu: the credit is saved with the
                // player record, then the run ends before the erased record reaches the disk.
                const std::filesystem::path file = DeviceSettingsFile();
                ASSERT_FALSE(file.empty());
                // The bytes are read before the menu message, because handling that message both
                // pays the stake and erases the record.
                const std::string before = Read(file);
                Send(InventoryRefundManager::kMsgMainMenuAttached);
                // The stream is a temporary, so it is flushed and closed at the end of this
                // statement and the old record is on disk before the restart reads it.
                std::ofstream(file, std::ios::binary | std::ios::trunc) << before;
                RestartProcess();
                // Proves that the setup worked. The record is back although its stake was paid, so
                // only the paid serial saved with the player can stop a second payment at the next
                // menu.
                EXPECT_NE(Device(u"DeviceSettings.RefundType"), 0) << "the stale record is back";
                break;
            }
            }
        }
        EXPECT_EQ(Held(kPowerUp) - powerUps, row.mPowerUps);
        EXPECT_EQ(Held(kFinisher) - finishers, row.mFinishers);
        // Each string is one popup and each part of it one entry, written as kind, amount and
        // helper uId. "4:1:401 4:1:402" is a single popup with one use of each helper.
        EXPECT_EQ(Popups(), row.mPopups);
        // The popup is the refund's own, not a connection's: the popup shows the last entry's title.
        for (const auto& popup : mServices.mRewardPopups) {
            for (const PaloGenericRewardInfo& entry : popup) {
                EXPECT_EQ(entry.mTitle, Localized("STRID_CORE_REIMBURSE_TITLE"));
                EXPECT_EQ(entry.mInfo, Localized("STRID_CORE_REIMBURSE_TEXT"));
            }
        }
        // This holds for the rows without a refund too: type 0 and helper ids of -1 are the empty
        // record.
        EXPECT_EQ(Device(u"DeviceSettings.RefundType"), 0) << "the record is erased";
        EXPECT_EQ(Device(u"DeviceSettings.PowerUp0Id"), -1);
        EXPECT_EQ(Device(u"DeviceSettings.FinsherId"), -1);
    }
}

// Sends the start of each mode and reads the record back without any menu, so a wrong stake shows
// here apart from the rules for paying it.
TEST_F(InterruptedGameRefund, TheStartRecordsTheStakeOfEachMode) {
    Zazi::RivoriApp::Tournament tournament;
    // Cost type 2 is paid in coins and 3 in tickets, so a first entry costs 40 coins and a replay
    // 2 tickets. The different units show which of the two prices was recorded.
    tournament.mEntryCostType = 2;
    tournament.mEntryCost = 40;
    tournament.mReplayCostType = 3;
    tournament.mReplayCost = 2;
    Zazi::RivoriApp::TournamentStatus status(&tournament);
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(&status);
    // The expected record type follows from what was staked: 0 nothing, 1 coins, 3 tickets, 4 a
    // gold rush game, 5 helpers alone and 6 a fee together with helpers.
    struct Row {
        const char* mName;
        int32_t mMode;
        bool mHelpers;
        bool mPlayedBefore;
        bool mFinisherAtEnd;
        int32_t mChallengeCost;
        int32_t mType, mCoins, mTickets, mPowerUp0, mFinisher;
    } rows[] = {
        {"single player with helpers", 0, true, false, false, 0, 5, 0, 0, 401, 402},
        {"single player without helpers", 0, false, false, false, 0, 0, 0, 0, -1, -1},
        {"battle with helpers", 3, true, false, false, 0, 5, 0, 0, 401, 402},
        {"first tournament entry in coins", 1, false, false, false, 0, 1, 40, 0, -1, -1},
        {"tournament replay in tickets", 1, false, true, false, 0, 3, 0, 2, -1, -1},
        {"tournament fee and helpers", 1, true, false, false, 0, 6, 40, 0, 401, 402},
        {"finisher taken at a tournament's end", 1, false, false, true, 0, 6, 40, 0, -1, 403},
        {"daily challenge in coins, helpers not recorded", 4, true, false, false, 25, 1, 25, 0, -1, -1},
        {"daily challenge without a cost", 4, false, false, false, 0, 0, 0, 0, -1, -1},
        {"gold rush", 5, false, false, false, 0, 4, 0, 0, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        // Without this, a row that records nothing would still show the stake of the row before
        // it, and its expected 0 would fail.
        InventoryRefundManager::GetInstance()->ClearRefund();
        // A player who played before holds a standing: the start took the replay's price.
        tournament.mStanding = row.mPlayedBefore ? 4 : 0;
        // The status is built over the tournament, so it is refreshed after the standing changes
        // and before the launch asks for the price.
        status.Refresh();
        mServices.mDailyChallengeCost = row.mChallengeCost;
        Session()->SetGameMode(row.mMode);
        // The session outlives a row, so helpers chosen earlier are removed first. Otherwise the
        // rows without helpers would record 401 and 402.
        Session()->ClearChosenPowerUps();
        Session()->SetSelectedFinisher(nullptr);
        if (row.mHelpers) {
            Session()->SetChosenPowerUp(Helper(kPowerUp), 0);
            Session()->SetSelectedFinisher(Helper(kFinisher));
        }
        Send(InventoryRefundManager::kMsgGameLaunched);
        if (row.mFinisherAtEnd) {
            // The finisher just taken has moved to the previous game's when 983 arrives.
            Session()->SetSelectedFinisher(Helper(kOtherFinisher));
            Session()->RotateFinishers();
            // Adds to the record that the launch already made instead of replacing it: type 1 with
            // 40 coins becomes type 6 with the same 40 coins and finisher 403.
            Send(InventoryRefundManager::kMsgFinisherTaken);
        }
        // In the daily challenge row with helpers, both are chosen in the session, yet the record
        // holds only the fee: type 1, 25 coins and both ids at -1.
        EXPECT_EQ(Device(u"DeviceSettings.RefundType"), row.mType);
        EXPECT_EQ(Device(u"DeviceSettings.Coins"), row.mCoins);
        EXPECT_EQ(Device(u"DeviceSettings.Tickets"), row.mTickets);
        EXPECT_EQ(Device(u"DeviceSettings.PowerUp0Id"), row.mPowerUp0);
        EXPECT_EQ(Device(u"DeviceSettings.FinsherId"), row.mFinisher);
    }
    // The status is a local object, so the manager must let go of it before the test returns.
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
}

TEST_F(InterruptedGameRefund, NothingIsRecordedOnTheSplashOrGivenBeforeTheTutorialStep) {
    ServerTesting::BackendSettings::Reset();
    // A launch message that arrives while the splash is showing leaves the record empty.
    mServices.mSplashShowing = true;
    StartSinglePlayerGame();
    EXPECT_EQ(Device(u"DeviceSettings.RefundType"), 0);

    mServices.mSplashShowing = false;
    // The same start is recorded once the splash is gone, so the splash alone was the reason for
    // the 0 above.
    StartSinglePlayerGame();
    EXPECT_EQ(Device(u"DeviceSettings.RefundType"), 5);
    mProfile->RemoveUnlock(InventoryRefundManager::kUnlockPowerUpActivation);
    Send(InventoryRefundManager::kMsgMainMenuAttached);
    EXPECT_EQ(Held(kPowerUp), 0);
    EXPECT_TRUE(mServices.mRewardPopups.empty());
    // The record is erased even though nothing was given, so getting the unlock later does not
    // bring this stake back.
    EXPECT_EQ(Device(u"DeviceSettings.RefundType"), 0);
}

TEST_F(InterruptedGameRefund, AGoldRushGameAndCoinsComeBackWithTheirMessagesAndTelemetry) {
    ServerTesting::BackendSettings::Reset();
    // Read before the launch: the launch message itself takes no game away in this test, so the
    // refund shows as one more than at the start.
    const int32_t games = mProfile->GetGoldRushGames();
    Session()->SetGameMode(5);
    Send(InventoryRefundManager::kMsgGameLaunched);
    Send(InventoryRefundManager::kMsgMainMenuAttached);
    EXPECT_EQ(mProfile->GetGoldRushGames(), games + 1);
    // One refund sends one currency report, holding a single item for the game given back.
    ASSERT_EQ(mServices.mCurrency.size(), 1u);
    EXPECT_EQ(mServices.mCurrency[0].mReason, 30);
    ASSERT_EQ(mServices.mCurrency[0].mItems.size(), 1u);
    EXPECT_EQ(mServices.mCurrency[0].mItems[0].mKind, 2);

    // Coins only: tickets and energy left at 0 give nothing.
    const int64_t coins = mProfile->CoinCount();
    Session()->SetGameMode(4);
    mServices.mDailyChallengeCost = 30;
    Send(InventoryRefundManager::kMsgGameLaunched);
    Send(InventoryRefundManager::kMsgMainMenuAttached);
    EXPECT_EQ(mProfile->CoinCount(), coins + 30);
    // The popups are not cleared after the gold rush part, so only the last one is compared. It
    // has one coin entry of 30 and no helper, and the zero tickets and energy add no entry.
    EXPECT_EQ(Popups().back(), "1:30:-1");
}

TEST_F(InterruptedGameRefund, ASavedStakeTheAmountRuleRefusesGivesNothingBack) {
    // The record is a saved file: a stake edited to a hostile amount is read whole and refused,
    // never given back as its low 32 bits, never as a loss.
    ServerTesting::BackendSettings::Reset();
    Session()->SetGameMode(4);
    mServices.mDailyChallengeCost = 30;
    // 4294967326 is 2^32 + 30, so its low 32 bits would pass as the fair stake of 30. 2147483647
    // and 100000000 fit in 32 bits and must be refused for their size alone.
    const int64_t hostile[] = {-5000, 2147483647, 99999999999, INT64_MIN, 100000000, 4294967326};
    for (int64_t amount : hostile) {
        const int64_t coins = mProfile->CoinCount();
        Send(InventoryRefundManager::kMsgGameLaunched);
        // The edit comes after the launch, because the launch writes the fair 30 and would
        // overwrite an earlier edit. Each turn gets a fresh record this way, with only the amount
        // changed.
        ASSERT_TRUE(Store()->SetInt64(u"DeviceSettings.Coins", amount));
        Send(InventoryRefundManager::kMsgMainMenuAttached);
        EXPECT_EQ(mProfile->CoinCount(), coins) << amount;
    }
    const int64_t coins = mProfile->CoinCount();
    // The same steps without the edit do pay, so the refusals above come from the amounts, and
    // refused records do not block a later one.
    Send(InventoryRefundManager::kMsgGameLaunched);
    Send(InventoryRefundManager::kMsgMainMenuAttached);
    EXPECT_EQ(mProfile->CoinCount(), coins + 30) << "a fair stake still comes back";
}

TEST_F(InterruptedGameRefund, ASavedSerialTheRuleRefusesStartsTheCountAgainAndTheStakeStillComesBack) {
    // The serials are saved files too: the next one is one past the highest, which must not leave
    // 64 bits for a serial edited to their top.
    ServerTesting::BackendSettings::Reset();
    Session()->SetGameMode(4);
    mServices.mDailyChallengeCost = 30;
    // One past INT64_MAX does not exist in 64 bits, and a negative serial is never one that the
    // count could have reached.
    const int64_t saved[] = {INT64_MAX, -7, INT64_MIN};
    for (int64_t serial : saved) {
        ASSERT_TRUE(Store()->SetInt64(u"DeviceSettings.RefundSerial", serial));
        // The paid serial is reset too, since the next serial is one past the higher of the two.
        // After the first turn it would stand at 1 and the second turn would count on to 2.
        ASSERT_TRUE(Store()->SetInt64(u"PlayerData.RefundPaidSerial", 0));
        const int64_t coins = mProfile->CoinCount();
        Send(InventoryRefundManager::kMsgGameLaunched);
        EXPECT_EQ(Store()->GetInt64(u"DeviceSettings.RefundSerial"), 1) << serial;
        Send(InventoryRefundManager::kMsgMainMenuAttached);
        // The new serial 1 is above the paid serial 0, so the stake counts as unpaid and the 30
        // coins come back.
        EXPECT_EQ(mProfile->CoinCount(), coins + 30) << serial;
    }
}

TEST_F(InterruptedGameRefund, ARefundRequestReadBackFromTheSavedQueueStakesOnlyWholeAmounts) {
    // The stake bounds what the server's answer may give back: a saved queue edited to a hostile
    // stake is read whole and refused, never as its low 32 bits.
    struct Row {
        // The amount is kept as text so that it goes into the JSON digit for digit, including
        // values that an int32_t could not hold.
        const char* mAmount;
        int32_t mStaked;
    };
    // The first row shows that a fair amount is read at all. Without it, the zeros expected in the
    // others could also come from fields that are never read.
    const Row rows[] = {{"30", 30}, {"-5000", 0}, {"99999999999", 0}, {"4294967326", 0}, {"-9223372036854775808", 0}, {"100000000", 0}};
    for (const Row& row : rows) {
        // The last row uses 10000 for energy and tickets, because their limit is lower than that
        // of coins: 100000000 coins and 10000 of the others are each too much.
        const std::string text = std::string(R"({"obj": {"refundSerial": 5, "refundType": 6, "coins": )") + row.mAmount +
                                 R"(, "energy": )" + (std::string(row.mAmount) == "100000000" ? "10000" : row.mAmount) +
                                 R"(, "tickets": )" + (std::string(row.mAmount) == "100000000" ? "10000" : row.mAmount) + "}}";
        Zazi::GameFoundation::JsonUtil::JsonDocument document;
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
        RefundInterruptedGameCommand saved;
        saved.ReadFromStore(Zazi::GameFoundation::JsonUtil::GetRootObject(&document));
        // Only the amounts are refused. The serial is still read, so the request keeps its
        // identity.
        EXPECT_EQ(saved.mStake.mSerial, 5) << row.mAmount;
        EXPECT_EQ(saved.mStake.mCoins, row.mStaked) << row.mAmount;
        EXPECT_EQ(saved.mStake.mEnergy, row.mStaked) << row.mAmount;
        EXPECT_EQ(saved.mStake.mTickets, row.mStaked) << row.mAmount;
    }
}

// Each row stakes 40 coins and power-up 401, restarts, lets the menu queue a request, restarts
// again and then answers it. The server's grant is cut to the stake: 5000 coins become 40, and
// helpers 402 and 999 are dropped because they were never recorded.
TEST_F(InterruptedGameRefund, WithAGameServerOnlyWhatTheServerGrantsIsPaidAndOnlyOnce) {
    // The result 0 is a grant and 2 a refusal. The answer is the body sent with it, which a
    // refusal may also carry.
    struct Row {
        const char* mName;
        int32_t mResult;
        const char* mAnswer;
        int64_t mCoins;
        int32_t mPowerUps;
        std::vector<std::string> mPopups;
    } rows[] = {
        {"the whole stake", 0, R"({"coins": 40, "helpers": [401]})", 40, 1, {"1:40:-1 4:1:401"}},
        {"part of it", 0, R"({"coins": 15})", 15, 0, {"1:15:-1"}},
        {"more than was recorded", 0, R"({"coins": 5000, "helpers": [401, 402, 999]})", 40, 1, {"1:40:-1 4:1:401"}},
        {"negative amounts", 0, R"({"coins": -300})", 0, 0, {}},
        {"refused", 2, "{}", 0, 0, {}},
        // Settled by the refusal: the copy answered "granted" with these amounts pays nothing.
        {"refused with amounts", 2, R"({"coins": 40, "helpers": [401]})", 0, 0, {}},
        // Read whole, then held to the stake: the low 32 bits would be 10.
        {"an amount past 32 bits", 0, R"({"coins": 4294967306})", 40, 0, {"1:40:-1"}},
    };
    Zazi::RivoriApp::Tournament tournament;
    tournament.mEntryCostType = 2;
    tournament.mEntryCost = 40;
    Zazi::RivoriApp::TournamentStatus status(&tournament);
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(&status);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        mServices.mRewardPopups.clear();
        Session()->SetGameMode(1);
        Session()->ClearChosenPowerUps();
        Session()->SetChosenPowerUp(Helper(kPowerUp), 0);
        Send(InventoryRefundManager::kMsgGameLaunched);
        RestartProcess();
        Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(&status);
        // The counts are taken after the start and before the menu, and serve for the whole row:
        // before the answer, after it and after the repeated one.
        const int64_t coins = mProfile->CoinCount();
        const int32_t powerUps = Held(kPowerUp);
        Send(InventoryRefundManager::kMsgMainMenuAttached);
        // Nothing is credited from the record itself: the request holds the stake now.
        EXPECT_EQ(mProfile->CoinCount(), coins);
        // The record is emptied once the request holds the stake, so a second menu cannot ask for
        // the same stake under a new request.
        EXPECT_EQ(Device(u"DeviceSettings.RefundType"), 0);
        ASSERT_NE(QueuedRefund(), nullptr);
        // This is a copy, because the restart and the answer below both do away with the queued
        // command, and the stake is needed once more at the end.
        const Zazi::RivoriApp::NARC::RefundStake stake = QueuedRefund()->mStake;
        EXPECT_EQ(stake.mCoins, 40);
        EXPECT_EQ(stake.mHelpers[0], kPowerUp);
        // The run ends before the answer: the saved request goes out from the next one.
        RestartProcess();
        ASSERT_NE(QueuedRefund(), nullptr);
        // The serial survives saving and loading. It is what marks the stake as settled, so a
        // request with a new one could be paid twice.
        EXPECT_EQ(QueuedRefund()->mStake.mSerial, stake.mSerial);
        // The response as a whole succeeds even in the refused rows. The refusal stands only in
        // the result of the single command.
        const std::string answer = std::string(R"({"result":"SUCCESS","commands":[{"cmd":"refundInterruptedGame","obj":)") +
                                   row.mAnswer + R"(,"result":")" + Zazi::RivoriApp::NARC::ResultCodeName(row.mResult) + R"("}]})";
        GiveToken();
        // The answer is lined up before the sweep sends the queue, so that it is there when the
        // request arrives.
        mGame.mAnswers.push_back(Ok(answer));
        Sweeper()->SweepNow();
        Step(2);
        // A refusal settles the request as well: it leaves the queue and is not sent again.
        EXPECT_EQ(QueuedRefund(), nullptr);
        EXPECT_EQ(mProfile->CoinCount() - coins, row.mCoins);
        EXPECT_EQ(Held(kPowerUp) - powerUps, row.mPowerUps);
        EXPECT_EQ(Popups(), row.mPopups);
        // A copy of the request answered once more, and the next menu, pay nothing.
        Zazi::GameFoundation::JsonUtil::JsonDocument document;
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, row.mAnswer, std::strlen(row.mAnswer), true);
        // Delivers the answer a second time, past the queue, with the same stake and always as
        // granted. Only the settled serial can keep it from paying.
        Zazi::RivoriApp::NARC::EconomyAnswers::DeliverRefund(stake, true, Zazi::GameFoundation::JsonUtil::GetRootObject(&document));
        // The restart shows that the settlement was saved and not just remembered by the running
        // process.
        RestartProcess();
        Send(InventoryRefundManager::kMsgMainMenuAttached);
        EXPECT_EQ(mProfile->CoinCount() - coins, row.mCoins);
        EXPECT_EQ(Held(kPowerUp) - powerUps, row.mPowerUps);
    }
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
}

// The stake must always be held by something on disk. If the request cannot be saved, the record
// may not be erased, or a restart would lose the refund.
TEST_F(InterruptedGameRefund, ARefundWhoseRequestCannotBeSavedIsStillOwedAtTheNextStart) {
    Zazi::RivoriApp::Tournament tournament;
    tournament.mEntryCostType = 2;
    tournament.mEntryCost = 40;
    Zazi::RivoriApp::TournamentStatus status(&tournament);
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(&status);
    Session()->SetGameMode(1);
    Session()->ClearChosenPowerUps();
    Send(InventoryRefundManager::kMsgGameLaunched);
    RestartProcess();
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(&status);
    // Read after the restart, so this is the type as saved. The check that it is not 0 keeps the
    // later comparison from passing on an empty record.
    const int32_t type = Device(u"DeviceSettings.RefundType");
    ASSERT_NE(type, 0);
    // A folder in the queue file's place: the request cannot be saved.
    const std::filesystem::path queue = DeviceSettingsFile().parent_path() / "NarcSave.json";
    // A file already there has to go first, since a directory cannot be created under the name of
    // an existing file. Removing a missing file is no error.
    std::filesystem::remove(queue);
    std::filesystem::create_directories(queue);
    const int64_t coins = mProfile->CoinCount();
    Send(InventoryRefundManager::kMsgMainMenuAttached);
    EXPECT_EQ(mProfile->CoinCount(), coins);
    EXPECT_EQ(Device(u"DeviceSettings.RefundType"), type) << "the record keeps the stake";
    // The folder is taken away before the restart, so that the next run can save its request
    // again.
    std::filesystem::remove_all(queue);
    RestartProcess();
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(&status);
    Send(InventoryRefundManager::kMsgMainMenuAttached);
    // The second menu finds the kept record and queues the request with the full 40 coins. Only
    // now that it could be saved is the record erased.
    ASSERT_NE(QueuedRefund(), nullptr) << "the next start asks for it";
    EXPECT_EQ(QueuedRefund()->mStake.mCoins, 40);
    EXPECT_EQ(Device(u"DeviceSettings.RefundType"), 0);
    Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
}

} // namespace
} // namespace EconomyTesting
