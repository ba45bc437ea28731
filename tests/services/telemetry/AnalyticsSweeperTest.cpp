// The analytics layer: which game messages and purchases become which events, the batch's
// header and session token, and the sweeper's posts through a scripted transport (what a 2xx,
// a 4xx, a 5xx, a transport failure and no answer do to the batch) and once over TLS to the
// loopback backend.
#include "AnalyticsFixture.h"


#include "game/powerups/FervoHelper.h"
#include "profile/player/NetworkUserProfile.h"
#include "services/telemetry/AnalyticsCommands.h"
#include "support/JsonQuoted.h"
#include "support/LoopbackBackend.h"
#include "support/WaitUntil.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PlayerRecordTesting {
namespace {

using Zazi::RivoriApp::NARC::BackendSettings;
using Zazi::RivoriApp::Network::Analytics::IAnalyticsTransport;

// Answers each post with the next status of its script once stepped; no status left: no answer.
class ScriptedTransport : public IAnalyticsTransport {
public:
    // Kept outside the transport because the sweeper owns that one and takes it along when it is
    // destroyed. The fixture holds this record, so posts made through several sweepers add up in
    // one place.
    struct Shared {
        std::deque<int32_t> mStatuses;
        std::vector<std::string> mBodies;
        std::vector<std::string> mUrls;
        bool mRunning = false;
    };
    explicit ScriptedTransport(Shared& shared) : mShared(shared) {}
    // Notes the post and marks it as running; nothing leaves the process.
    void Start(const kelvstl::string& url, const kelvstl::string& body) override {
        mShared.mUrls.emplace_back(url.c_str());
        mShared.mBodies.emplace_back(body.c_str());
        mShared.mRunning = true;
    }
    // False means there is no answer yet, and the status is left untouched. A status is used up
    // only while a post is running, so a script written in advance keeps its entries for the posts
    // to come. An empty script plays a service that does not answer.
    bool Poll(int32_t& status) override {
        if (!mShared.mRunning || mShared.mStatuses.empty()) return false;
        status = mShared.mStatuses.front();
        mShared.mStatuses.pop_front();
        mShared.mRunning = false;
        return true;
    }
    // Ends the running post but leaves the script alone: the next status goes to the next post.
    void Cancel() override { mShared.mRunning = false; }

private:
    Shared& mShared;
};

class AnalyticsSweeperTest : public AnalyticsFixture {
protected:
    // The base makes the sweeper, so the scripted transport can be set only after it. The host
    // text ends in a slash, and the address posted to is made by adding "batch" to it.
    void SetUp() override {
        AnalyticsFixture::SetUp();
        mSweeper->SetTransport(std::make_unique<ScriptedTransport>(mPosts));
        ASSERT_TRUE(BackendSettings::SetAnalyticsHost("analytics.test/"));
    }
    // One game-time tick of the command layer.
    void Tick(int32_t ms = 30) {
        // The clock moves before the sweeper is stepped, so a batch written in this step carries
        // the new time. The same span is given to the sweeper as elapsed time, which keeps clock
        // and countdown together.
        mNow += ms;
        Frame(mNow);
        mSweeper->Update(mNow, ms);
    }
    // The analytics commands only: the player record queues its own beside them.
    size_t Count(const CommandManager::CommandObjectList& list) const {
        size_t count = 0;
        for (const Zazi::RivoriApp::NARC::CommandBase* command : list) count += mSweeper->HandlesType(command->GetTypeId()) ? 1 : 0;
        return count;
    }
    size_t Queued() const { return Count(mCommands->GetQueuedCommands()); }
    size_t InFlight() const { return Count(mCommands->GetInFlightCommands()); }
    // A sweeper as the application makes it, nothing queued for it, its first batch due.
    void FreshSweeper() {
        // What is in flight is deleted first. Writing a batch then moves the queued commands to
        // the in-flight list, and the second delete removes those too. The written text is thrown
        // away. Deleting the sweeper alone would leave its commands with the command manager.
        mCommands->DeleteInFlight(*mSweeper);
        Zazi::GameFoundation::JsonUtil::StringJsonWriter drained;
        mCommands->WriteBatch(drained, *mSweeper);
        mCommands->DeleteInFlight(*mSweeper);
        AnalyticsCommandSweeper::DestroyInstance();
        // The new instance starts without the old one's pause and run of failures, and it needs
        // the scripted transport set again.
        mSweeper = AnalyticsCommandSweeper::GetInstance();
        mSweeper->SetTransport(std::make_unique<ScriptedTransport>(mPosts));
    }

    ScriptedTransport::Shared mPosts;
    int64_t mNow = 1000;
};

// The event a command writes, as its batch carries it.
std::string EventOf(const std::string& batch) {
    // The marker is 8 characters long, and the batch ends in a bracket and a brace. Taking 10 off
    // the rest therefore leaves just the list of events. A text without the marker gives an empty
    // string, which the callers see as a mismatch.
    const size_t start = batch.find("\"data\":[");
    return start == std::string::npos ? std::string() : batch.substr(start + 8, batch.size() - start - 10);
}

TEST_F(AnalyticsSweeperTest, EachGameMessageBecomesItsEventAndNothingWhileUsageDataIsNotShared) {
    AnalyticsCommandFactory::SetAppVersion("1.2.3");
    // Both helpers have a price, which tells the two purchase messages apart: 604 reports the 450
    // of helper 31, while 479 reports 0 although helper 32 costs 900.
    AddContainer(u"helper", u"{\"helpers\": [{\"uId\": 31, \"price\": 450}, {\"uId\": 32, \"price\": 900}]}");
    Zazi::VududaDezor::FervoHelper finisher(32, nullptr);
    Zazi::VududaDezor::FervoHelper powerup(31, nullptr);
    Zazi::RivoriApp::NetworkUserProfile::CoinChange coins{25, 22};
    const char* milestone = "level five";
    struct Row {
        // The meaning of the data pointer depends on the message: nothing, a helper, a coin change
        // or a text. For 630 the pointer is not an address at all but the number itself, and the
        // event reports it one higher: 4 goes in, "5" comes out.
        uint32_t mId;
        void* mData;
        std::string mEvent;
    };
    const std::vector<Row> rows = {
        {109, nullptr, R"({"type":"event","time":1500,"name":"UiAction","payload":{"uiEventDescription":"Navigate to store"}})"},
        {479, &finisher, R"({"type":"purchase","time":1500,"cost":0,"currency":"coins","quantity":1,"item":"32"})"},
        {604, &powerup, R"({"type":"purchase","time":1500,"cost":450,"currency":"coins","quantity":1,"item":"31"})"},
        {629, &coins,
         R"({"type":"currency_given","time":1500,"given_currency":"coins","given_amount":25,"payload":{"description":"22","app_version":"1.2.3"}})"},
        {630, reinterpret_cast<void*>(static_cast<intptr_t>(4)),
         R"({"type":"event","time":1500,"name":"reachRank","payload":{"newRank":"5"}})"},
        {632, const_cast<char*>(milestone), R"({"type":"event","time":1500,"name":"profileProgress","payload":{"description":"level five"}})"},
        {674, nullptr, R"({"type":"event","time":1500,"name":"connectToFacebook"})"},
    };
    // The batch takes its time from the game clock, which stays at 1500 for the whole table.
    Frame(1500);
    for (const Row& row : rows) {
        // Each message is sent twice, first with sharing off. Exactly one queued event after the
        // second send shows that the first was discarded, not held until sharing came back.
        Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(false);
        mServer->MessageSend(row.mId, row.mData);
        EXPECT_EQ(Queued(), 0u) << row.mId << " while usage data is not shared";
        Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(true);
        mServer->MessageSend(row.mId, row.mData);
        ASSERT_EQ(Queued(), 1u) << row.mId;
        EXPECT_EQ(EventOf(Batch()), row.mEvent) << row.mId;
        // Batch() left the event on the in-flight list, so it is removed before the next row.
        mCommands->DeleteInFlight(*mSweeper);
    }
}

// What waits when the application ends is queued again as it was at the next start, and only
// while the player still shares usage data.
TEST_F(AnalyticsSweeperTest, EveryKindOfEventWaitingComesBackAfterARestartAsItWasQueued) {
    // The two purchases by product look up their name, cost and coin reward here when they are
    // queued.
    AddContainer(u"ShopItems", uR"({"products": [{"productId": 7, "name": "Pile of coins", "analyticsCostInPennies": 499,
        "prizes": [{"type": "coins", "reward": 1000, "rewardBonus": 200}]}]})");
    Zazi::VududaDezor::FervoHelper powerup(31, nullptr);
    Zazi::RivoriApp::NetworkUserProfile::CoinChange coins{25, 22};
    // The quotes inside the text have to survive being escaped into the kept file and read back
    // from it.
    const char* milestone = "level \"five\"";
    struct Row {
        const char* mName;
        // The callables refer to the locals above by reference, and those outlive the table. Each
        // one is run twice, once for either setting of sharing.
        std::function<void()> mQueue;
    };
    const std::vector<Row> rows = {
        {"store", [&] { mServer->MessageSend(109, nullptr); }},
        {"finisher", [&] { mServer->MessageSend(479, &powerup); }},
        {"coins", [&] { mServer->MessageSend(629, &coins); }},
        {"rank", [&] { mServer->MessageSend(630, reinterpret_cast<void*>(static_cast<intptr_t>(4))); }},
        {"milestone", [&] { mServer->MessageSend(632, const_cast<char*>(milestone)); }},
        {"login", [&] { mServer->MessageSend(674, nullptr); }},
        {"session", [&] { mFactory->QueueSessionStart(); }},
        {"coin pack", [&] { mFactory->QueueCoinPurchase(7); }},
        {"product", [&] { mFactory->QueuePowerupRealMoneyPurchase(7); }},
    };
    // The clock does not move again in this test, and a restart leaves it alone. The times in the
    // two texts are therefore equal, and the comparison is about the event.
    Frame(1500);
    for (const Row& row : rows) {
        for (const bool sharing : {true, false}) {
            row.mQueue();
            ASSERT_EQ(Queued(), 1u) << row.mName;
            // The save has to come before Batch(), because writing the batch takes the event out
            // of the queue and there would be nothing waiting to keep.
            mSweeper->OnBackground();
            const std::string before = EventOf(Batch());
            ASSERT_FALSE(before.empty()) << row.mName;
            mCommands->DeleteInFlight(*mSweeper);
            // The setting has to be in place before Restart(), since reading the kept events back
            // is part of it.
            Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(sharing);
            Restart();
            // The restart made a new sweeper, so the scripted transport of the old one is gone.
            mSweeper->SetTransport(std::make_unique<ScriptedTransport>(mPosts));
            if (!sharing) {
                EXPECT_EQ(Queued(), 0u) << row.mName << ": nothing comes back while usage data is not shared";
                // Sharing goes on again here, or the next row could not queue its event.
                Zazi::RivoriApp::UserProfile::GetInstance()->SetShareUsageData(true);
                continue;
            }
            ASSERT_EQ(Queued(), 1u) << row.mName;
            EXPECT_EQ(EventOf(Batch()), before) << row.mName;
            mCommands->DeleteInFlight(*mSweeper);
            mSweeper->OnBackground();
        }
    }
}

TEST_F(AnalyticsSweeperTest, PurchasesTakeTheirProductFromTheShopItems) {
    // Product 7 has two coin prizes with spins between them, and product 8 has no coins.
    AddContainer(u"ShopItems", uR"({"products": [
        {"productId": 7, "analyticsCostInPennies": 199, "name": "Pile of coins",
         "prizes": [{"type": "coins", "reward": 100, "rewardBonus": 20}, {"type": "spins", "reward": 5}, {"type": "coins", "reward": 3}]},
        {"productId": 8, "analyticsCostInPennies": 499, "name": "Spins only", "prizes": [{"type": "spins", "reward": 5}]}]})");
    Frame(2000);
    // The part the purchase events have in common. It ends inside the payload object, and each row
    // adds the product's members and the closing braces.
    const std::string payload = R"("local_currency":"USD","payment_provider":"throwaway","payload":{"app_version":"",)";
    struct Row {
        bool mCoins;
        int32_t mProduct;
        std::string mEvent;
    };
    // The coins of product 7 are added up over its prizes, bonus included: 100 + 20 + 3 = 123,
    // with the spins left out. Its 199 pennies are written as 1.99. The unknown product 99 still
    // makes an event, with no reward, no cost and an empty name. The power-up purchase reports one
    // custom item and writes the product id as a text, where the coin purchase writes a number.
    const std::vector<Row> rows = {
        {true, 7, R"({"type":"buy_in","time":2000,"reward_amount":123,"reward_currency":"coins","local_cost":1.99,)" + payload +
                      R"("product_id":7,"product_name":"Pile of coins"}})"},
        {true, 8, R"({"type":"buy_in","time":2000,"reward_amount":0,"reward_currency":"coins","local_cost":4.99,)" + payload +
                      R"("product_id":8,"product_name":"Spins only"}})"},
        {true, 99, R"({"type":"buy_in","time":2000,"reward_amount":0,"reward_currency":"coins","local_cost":0.0,)" + payload +
                       R"("product_id":99,"product_name":""}})"},
        {false, 8, R"({"type":"buy_in","time":2000,"reward_amount":1,"reward_currency":"customItem","local_cost":4.99,)" + payload +
                       R"("product_id":"8","product_name":"Spins only"}})"},
    };
    for (const Row& row : rows) {
        if (row.mCoins) {
            mFactory->QueueCoinPurchase(row.mProduct);
        } else {
            mFactory->QueuePowerupRealMoneyPurchase(row.mProduct);
        }
        ASSERT_EQ(Queued(), 1u);
        EXPECT_EQ(EventOf(Batch()), row.mEvent) << row.mProduct;
        mCommands->DeleteInFlight(*mSweeper);
    }
    // A catalogue name past the texts' cap goes into no event (it could not be read back); one at
    // the cap goes whole.
    const std::string fits(4096, 'f');
    // One name is a single character over the cap of 4096 and the other exactly at it, which pins
    // down the side the limit falls on.
    const std::string catalogue = R"({"products": [{"productId": 9, "name": ")" + std::string(4097, 'n') + R"("}, {"productId": 10, "name": ")" +
                                  fits + R"("}]})";
    AddContainer(u"ShopItems", std::u16string(catalogue.begin(), catalogue.end()).c_str());
    for (const int32_t product : {9, 10}) {
        mFactory->QueueCoinPurchase(product);
        mFactory->QueuePowerupRealMoneyPurchase(product);
        // The overlong name does not cost the event itself: both purchases are queued, and only
        // the name is empty.
        ASSERT_EQ(Queued(), 2u);
        const std::string batch = Batch();
        const std::string name = "\"product_name\":\"" + (product == 10 ? fits : std::string()) + "\"";
        size_t named = 0;
        // Counts the places where the expected name stands. The search goes on one character after
        // the last hit, so it moves forward each time and ends at npos.
        for (size_t at = batch.find(name); at != std::string::npos; at = batch.find(name, at + 1)) ++named;
        EXPECT_EQ(named, 2u) << product << ": both purchases";
        // Rules out a name cut down to the cap, which would still leave a run of this letter in
        // the batch.
        EXPECT_EQ(batch.find("nnnn"), std::string::npos) << product;
        mCommands->DeleteInFlight(*mSweeper);
    }
}

TEST_F(AnalyticsSweeperTest, TheNamesAndTypesOfTheCommandsMatchBothWays) {
    // Names are compared whole: a trailing space is enough for -1. An unknown type in turn has an
    // empty name, not a null one, so the result can go straight into a std::string.
    EXPECT_EQ(AnalyticsCommandFactory::GetCommandId("UiAction"), 20009);
    EXPECT_EQ(AnalyticsCommandFactory::GetCommandId("UiAction "), -1);
    EXPECT_EQ(std::string(AnalyticsCommandFactory::GetCommandName(20010)), "");
    // Ten consecutive numbers, 20000 to 20009, make up the analytics types. A type added at the
    // end has to move the bound here and the first unknown number used around this loop.
    for (int32_t type = 20000; type < 20010; ++type) {
        EXPECT_EQ(AnalyticsCommandFactory::GetCommandId(AnalyticsCommandFactory::GetCommandName(type)), type);
        // The factory hands the new command to the caller, who has to delete it. The kinds can all
        // be made without data.
        std::unique_ptr<Zazi::RivoriApp::NARC::CommandBase> command(mFactory->CreateCommand(type, nullptr));
        ASSERT_NE(command, nullptr) << type;
        // What waits is kept through the sweeper's own AnalyticsQueue container instead of being
        // marked persistent.
        EXPECT_FALSE(command->IsPersistent()) << type;
    }
    EXPECT_EQ(mFactory->CreateCommand(20010, nullptr), nullptr);
}

TEST_F(AnalyticsSweeperTest, TheHeaderNamesThePlayerAndSignsTheSessionWithTheOperatorsKey) {
    AnalyticsCommandFactory::SetAppVersion("1.2.3");
    AddContainer(u"ServerLocations", u"{\"AnalyticsGameId\": 77}");
    // Init() comes after the container is set so that it finds the game id.
    mSweeper->Init();
    mProfile->SetRivoriId("rid42", 0);
    // The key has to be there before the batch is written, because the token is made at that
    // moment and not when the event is queued.
    BackendSettings::SetAnalyticsKey("analytics-key");
    Frame(2500);
    mFactory->QueueSessionStart();
    // HMAC-SHA-256 of "rid422500" under the key, as Python's hmac module computes it.
    EXPECT_EQ(Batch(), "{\"user\":\"rid42\",\"version\":\"2\",\"app_version\":\"1.2.3\",\"session_token\":\"77=rid42=2500="
                       "014ac8382762e0f5fe76d0cddecfbb4ce8d91c2bf6734c04c09e0506ba5b43e9\","
                       "\"data\":[{\"type\":\"session_start\",\"time\":2500}]}");
}

// Where each answer leaves the batch: delivered, dropped or back in the queue, and how long the
// sweeper waits before its next batch.
TEST_F(AnalyticsSweeperTest, TheAnswersStatusEndsThePost) {
    // The answers fall into two groups. A 2xx and the plain 4xx end the events for good; a 5xx, a
    // 408 and the negative transport error put both back in the queue. The pause is the same in
    // all rows because each failure here is the first of its sweeper.
    struct Row {
        int32_t mStatus;
        size_t mQueuedAfter;
        int32_t mPauseMs;
    };
    const std::vector<Row> rows = {
        {200, 0, 60000}, {204, 0, 60000}, {400, 0, 60000}, {404, 0, 60000},
        {500, 2, 60000}, {503, 2, 60000}, {408, 2, 60000}, {-1004, 2, 60000},
    };
    for (const Row& row : rows) {
        mFactory->QueueSessionStart();
        mServer->MessageSend(109, nullptr);
        // One status for one post, so the script is empty again when the row ends.
        mPosts.mStatuses = {row.mStatus};
        const size_t posted = mPosts.mBodies.size();
        // The first step posts the batch and the second collects the answer. Between the two, both
        // events are in flight.
        Tick();
        ASSERT_EQ(mPosts.mBodies.size(), posted + 1) << row.mStatus << ": the first batch goes at the first step";
        EXPECT_EQ(InFlight(), 2u);
        Tick();
        EXPECT_FALSE(mSweeper->IsInFlight()) << row.mStatus;
        EXPECT_EQ(InFlight(), 0u) << row.mStatus;
        EXPECT_EQ(Queued(), row.mQueuedAfter) << row.mStatus;
        // The countdown still shows the full pause, so it starts when the answer is taken, not
        // when the batch is posted.
        EXPECT_EQ(mSweeper->GetCountdownMs(), row.mPauseMs) << row.mStatus;
        // A new sweeper forgets the failure. Without it the row after a 500 would count as the
        // second failure in a row and wait 120000, and the events put back would add to the next
        // row's counts.
        FreshSweeper();
    }
    EXPECT_EQ(mPosts.mUrls.front(), "https://analytics.test/batch");
}

TEST_F(AnalyticsSweeperTest, FailuresInARowDoubleThePauseAndTheEventsGoOnceTheServiceIsBack) {
    Frame(1000);
    mFactory->QueueSessionStart();
    // The first failure waits 60000 ms and the second twice that. The success then brings the
    // pause back to 60000 instead of doubling to 240000.
    mPosts.mStatuses = {500, 502, 200};
    const std::vector<int32_t> pauses = {60000, 120000, 60000};
    for (size_t post = 0; post < pauses.size(); ++post) {
        while (mPosts.mBodies.size() == post) Tick(1000);
        // The loop above stops at the step that posts. This further step collects the answer and
        // sets the pause that is checked next.
        Tick();
        EXPECT_EQ(mSweeper->GetCountdownMs(), pauses[post]) << "after post " << post;
    }
    ASSERT_EQ(mPosts.mBodies.size(), 3u);
    EXPECT_EQ(Queued() + InFlight(), 0u) << "delivered once, nothing left to send again";
    // The event went out in each batch, each time with that batch's clock.
    EXPECT_NE(mPosts.mBodies[0], mPosts.mBodies[2]);
    for (const std::string& body : mPosts.mBodies) EXPECT_NE(body.find("session_start"), std::string::npos);
    // Nothing more is posted while nothing is queued.
    for (int i = 0; i < 200; ++i) Tick(1000);
    // The steps above cover 200 seconds, more than three pauses of 60000 ms, so several batches
    // came due and went unsent for lack of events.
    EXPECT_EQ(mPosts.mBodies.size(), 3u);
}

TEST_F(AnalyticsSweeperTest, APostWithoutAnAnswerIsGivenUpAfter35SecondsAndSentAgain) {
    // The script is still empty here, so the post stays open until the sweeper gives it up.
    mFactory->QueueSessionStart();
    Tick();
    ASSERT_TRUE(mSweeper->IsInFlight());
    // The steps add up to exactly the time-out: with 35000 ms, elapsed runs from 0 to 34000, which
    // is 35 steps of a second. The post is still open at that point, and the next second ends it.
    // The limit has to be passed, not just reached.
    for (int elapsed = 0; elapsed <= AnalyticsCommandSweeper::kInFlightTimeoutMs - 1000; elapsed += 1000) Tick(1000);
    EXPECT_TRUE(mSweeper->IsInFlight()) << "still within the time-out";
    Tick(1000);
    EXPECT_FALSE(mSweeper->IsInFlight());
    // Giving up puts the event back in the queue, as a failed answer does.
    EXPECT_EQ(Queued(), 1u);
    // From here on the service answers. The pause after the time-out has to run out before the
    // second post appears.
    mPosts.mStatuses = {200};
    while (mPosts.mBodies.size() < 2) Tick(1000);
    Tick();
    EXPECT_EQ(Queued() + InFlight(), 0u);
    EXPECT_NE(mPosts.mBodies[0], mPosts.mBodies[1]) << "the resent batch carries its own clock and token";
}

TEST_F(AnalyticsSweeperTest, WithoutAHostOrWithTheKillSwitchABatchIsTakenAndDroppedUnsent) {
    // The two cases share one fixture, so what the first one sets is still there in the second.
    for (const bool killSwitch : {false, true}) {
        if (killSwitch) {
            // The first case cleared the host. It is set again so that the switch alone can be
            // what stops the sending.
            ASSERT_TRUE(BackendSettings::SetAnalyticsHost("analytics.test/"));
            AddContainer(u"ServerLocations", u"{\"DisableAnalytics\": 1}");
        } else {
            BackendSettings::SetAnalyticsHost("");
        }
        FreshSweeper();
        // The container is in place and the sweeper is new before Init() reads the switch.
        mSweeper->Init();
        mFactory->QueueSessionStart();
        Tick();
        EXPECT_FALSE(mSweeper->IsInFlight()) << killSwitch;
        // The event is neither sent nor kept: with sending off, the queue does not build up from
        // sweep to sweep. The pause is the ordinary one, not that of a failure.
        EXPECT_EQ(Queued() + InFlight(), 0u) << killSwitch;
        EXPECT_EQ(mSweeper->GetCountdownMs(), AnalyticsCommandSweeper::kDefaultIntervalMs) << killSwitch;
    }
    EXPECT_TRUE(mPosts.mBodies.empty());
    EXPECT_FALSE(BackendSettings::SetAnalyticsHost("http://analytics.test/")) << "the host text carries no scheme";
}

// Every event queued holds the waiting ones to the bound at once, the oldest dropped and
// counted, whether a batch is in flight, sending is off or nothing runs: no sweep is stepped here.
TEST_F(AnalyticsSweeperTest, EveryEventQueuedHoldsTheWaitingToAThousandAlsoInFlightOrOff) {
    // The amounts double as serial numbers, which makes the order and the dropped events visible.
    // The coin change lives for just one turn of the loop, so the event has to take its values
    // while the message is being sent.
    const auto queueCoins = [&](int from, int count) {
        for (int i = 0; i < count; ++i) {
            Zazi::RivoriApp::NetworkUserProfile::CoinChange coins{from + i, 1};
            mServer->MessageSend(629, &coins);
        }
    };
    // Picks out the coin events by type before casting, because the player record queues commands
    // of its own in the same list.
    const auto waitingAmounts = [&] {
        std::vector<int> amounts;
        for (const Zazi::RivoriApp::NARC::CommandBase* command : mCommands->GetQueuedCommands()) {
            if (command->GetTypeId() == Zazi::RivoriApp::Network::Analytics::AwardCoinsCommand::kTypeId) {
                amounts.push_back(static_cast<const Zazi::RivoriApp::Network::Analytics::AwardCoinsCommand*>(command)->mAmount);
            }
        }
        return amounts;
    };
    const struct {
        const char* mName;
        std::function<void()> mState;
        size_t mInFlight;
    } rows[] = {
        {"nothing running", [] {}, 0},
        {"a batch in flight",
         [&] {
             // The batch meant to be in flight gets negative amounts, up to -1. They cannot be
             // mistaken for the events 0 to 1049 queued afterwards.
             queueCoins(-AnalyticsCommandSweeper::kMaxBatchEvents, AnalyticsCommandSweeper::kMaxBatchEvents);
             // No status is scripted, so the batch posted here stays in flight for the rest of the
             // row.
             Tick();
         },
         size_t(AnalyticsCommandSweeper::kMaxBatchEvents)},
        {"sending off", [] { BackendSettings::SetAnalyticsHost(""); }, 0},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(BackendSettings::SetAnalyticsHost("analytics.test/"));
        // Has to run before the row's state is set up, since it deletes both queued and in-flight
        // events.
        FreshSweeper();
        row.mState();
        ASSERT_EQ(InFlight(), row.mInFlight) << row.mName;
        // The check uses the difference, so it does not depend on what the sweeper had counted
        // before.
        const int32_t droppedBefore = mSweeper->GetDroppedEventCount();
        queueCoins(0, 1050);
        std::vector<int> newest(1000);
        // Of the amounts 0 to 1049 the bound leaves the last thousand, 50 to 1049, in the order
        // they were queued.
        for (int i = 0; i < 1000; ++i) newest[i] = 50 + i;
        EXPECT_EQ(waitingAmounts(), newest) << row.mName << ": the oldest fifty went first";
        EXPECT_EQ(mSweeper->GetDroppedEventCount() - droppedBefore, 50) << row.mName;
        // The batch in flight neither counts towards the bound nor loses events to it.
        EXPECT_EQ(InFlight(), row.mInFlight) << row.mName << ": a batch in flight is not waiting";
    }
}

// What a restart reads back passes the caps a new event is made under: a kept text longer than a
// new one may be (4,096 characters) is no event, whatever wrote the file.
TEST_F(AnalyticsSweeperTest, AKeptEventWithATextBeyondTheNewEventsCapIsNotReadBack) {
    // Exactly the cap, one character over it, and 8 MiB, far over it.
    const std::string fits(4096, 'a');
    const std::string over(4097, 'b');
    const std::string huge(size_t(8) << 20, 'c');
    // Of the seven kept events five carry an overlong text, in different members and kinds of
    // event. The good ones stand first and last, so a refused event must not end the reading.
    const std::string events = "{\"events\":[{\"cmd\":\"UiAction\",\"description\":\"" + fits + "\"}," +
                               "{\"cmd\":\"UiAction\",\"description\":\"" + over + "\"}," +
                               "{\"cmd\":\"UiAction\",\"description\":\"" + huge + "\"}," +
                               "{\"cmd\":\"ProfileProgressMilestone\",\"description\":\"" + over + "\"}," +
                               "{\"cmd\":\"PurchaseCoins\",\"reward\":5,\"cost\":99,\"product\":7,\"name\":\"" + over + "\"}," +
                               "{\"cmd\":\"JoinedFromFacebookInvite\",\"inviter\":\"" + over + "\"}," +
                               "{\"cmd\":\"UiAction\",\"description\":\"last\"}]}";
    // Written where and as the sweeper keeps its queue.
    const std::u16string wide(events.begin(), events.end());
    AddContainer(u"AnalyticsQueue", wide.c_str());
    // Restart() overwrites the container in memory, so the events have to be in the file before
    // that or nothing would be read back.
    ASSERT_TRUE(::JsonSettingsStore::GetInstance()->SaveContainer(u"AnalyticsQueue", false));
    Restart();
    mSweeper->SetTransport(std::make_unique<ScriptedTransport>(mPosts));
    ASSERT_EQ(Queued(), 2u);
    const std::string batch = Batch();
    EXPECT_NE(batch.find("\"uiEventDescription\":\"" + fits + "\""), std::string::npos);
    EXPECT_NE(batch.find("\"uiEventDescription\":\"last\""), std::string::npos);
    // The longest text allowed is 4096 characters. One overlong text beside it would already make
    // 8193, so the limit leaves room for the header and the member names but not for a second long
    // text.
    EXPECT_LT(batch.size(), size_t(8192)) << "the batch carries no text past the cap";
}

// The real transport posts the batch over TLS to the loopback backend, which the test's own
// authority vouches for.
TEST_F(AnalyticsFixture, ABatchReachesTheLoopbackBackendOverTls) {
    // Uses the fixture without the scripted transport, so the sweeper keeps the one it was made
    // with. The backend has a single answer ready, which is all this test needs.
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, "[{\"status\":200,\"body\":\"{}\"}]");
    ASSERT_TRUE(backend.IsRunning()) << "the test backend did not start";
    // The host text may carry a port, and the backend's is known only once it runs.
    ASSERT_TRUE(BackendSettings::SetAnalyticsHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str()));
    BackendSettings::SetCaFile(backend.CaFile().c_str());
    Frame(3000);
    mFactory->QueueSessionStart();
    // The new sweeper's first batch is due at once, so a single step is enough to post it.
    mSweeper->Update(3000, 30);
    ASSERT_TRUE(mSweeper->IsInFlight());
    // Waits in real time, up to 30 seconds, for the transport to finish. The game clock stands
    // still meanwhile: steps with 0 ms elapsed poll for the answer without bringing the sweeper's
    // own time-out closer.
    ASSERT_TRUE(TestSupport::WaitUntil(
        [&] {
            mSweeper->Update(3000, 0);
            return !mSweeper->IsInFlight();
        },
        std::chrono::seconds(30)));
    // Counts the commands of all kinds, not just the analytics ones.
    EXPECT_EQ(mCommands->GetQueuedCommands().size() + mCommands->GetInFlightCommands().size(), 0u);
    const std::vector<std::string> requests = backend.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("\"path\": \"/batch\""), std::string::npos) << requests[0];
    EXPECT_NE(requests[0].find("application/json"), std::string::npos) << requests[0];
    EXPECT_NE(requests[0].find("session_start"), std::string::npos) << requests[0];
}

// The amounts of the coin events of a recorded request, in order.
std::vector<int> AmountsOf(const std::string& request) {
    std::vector<int> amounts;
    // The recorded request is JSON text with the body inside it as a string, so the quote after
    // the member's name is preceded by a backslash.
    const std::string key = "given_amount\\\":";
    for (size_t at = request.find(key); at != std::string::npos; at = request.find(key, at + 1)) {
        // The number begins right after the key, and atoi stops at the first character that is not
        // a digit.
        amounts.push_back(std::atoi(request.c_str() + at + key.size()));
    }
    return amounts;
}

// An analytics service of our own that answers 500 to every batch: the queue keeps at most its
// bound, the oldest dropped first and counted, every batch stays within its size, and what waits
// survives a restart; once a service answers, each event is delivered exactly once and nothing
// is left to send after the next restart.
TEST_F(AnalyticsFixture, AgainstAServiceAnswering500ForeverTheQueueAndItsBatchesStayBounded) {
    // Thirty refusals for twelve rounds: the script does not run out while the test still posts.
    std::string failing = "[";
    for (int i = 0; i < 30; ++i) failing += std::string(i ? "," : "") + "{\"status\":500,\"body\":\"\"}";
    TestSupport::LoopbackBackend backend(VUDUDA_PYTHON3, failing + "]");
    ASSERT_TRUE(backend.IsRunning()) << "the test backend did not start";
    ASSERT_TRUE(BackendSettings::SetAnalyticsHost(("127.0.0.1:" + std::to_string(backend.Port()) + "/").c_str()));
    BackendSettings::SetCaFile(backend.CaFile().c_str());
    // Sends one batch and waits for its answer. The elapsed time is longer than the longest pause,
    // so one step is enough however many failures came before. False comes back when nothing was
    // posted or no answer arrived in time, and the callers assert on it.
    const auto postOnce = [&] {
        // Past any pause: the next batch is due.
        mSweeper->Update(5000, AnalyticsCommandSweeper::kMaxBackOffMs + 1);
        if (!mSweeper->IsInFlight()) return false;
        return TestSupport::WaitUntil(
            [&] {
                // No time passes for the sweeper while it polls, so neither its time-out nor its
                // next pause advances.
                mSweeper->Update(5000, 0);
                return !mSweeper->IsInFlight();
            },
            std::chrono::seconds(60));
    };
    const auto waitingAmounts = [&] {
        std::vector<int> amounts;
        for (const Zazi::RivoriApp::NARC::CommandBase* command : mCommands->GetQueuedCommands()) {
            if (command->GetTypeId() == Zazi::RivoriApp::Network::Analytics::AwardCoinsCommand::kTypeId) {
                amounts.push_back(static_cast<const Zazi::RivoriApp::Network::Analytics::AwardCoinsCommand*>(command)->mAmount);
            }
        }
        return amounts;
    };
    // Twelve rounds of 150 make 1800 events, numbered 0 to 1799 by their amounts. With 1000 kept,
    // the queue passes its bound well before the last round.
    constexpr int kRounds = 12;
    constexpr int kPerRound = 150;
    int serial = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kPerRound; ++i) {
            Zazi::RivoriApp::NetworkUserProfile::CoinChange coins{serial++, 1};
            mServer->MessageSend(629, &coins);
        }
        ASSERT_TRUE(postOnce()) << "round " << round;
        EXPECT_LE(waitingAmounts().size(), size_t(AnalyticsCommandSweeper::kMaxQueuedEvents)) << "round " << round;
    }
    const std::vector<std::string> requests = backend.Requests();
    ASSERT_EQ(requests.size(), size_t(kRounds));
    // The first round already queues 150 events, more than a batch may hold, so full batches are
    // expected from the start.
    for (const std::string& request : requests) EXPECT_EQ(AmountsOf(request).size(), size_t(AnalyticsCommandSweeper::kMaxBatchEvents));
    // Each failed batch went back ahead of the newer events: the same oldest hundred were tried
    // until they were the oldest beyond the bound.
    EXPECT_EQ(AmountsOf(requests[0]).front(), 0);
    const int kept = AnalyticsCommandSweeper::kMaxQueuedEvents;
    // 1800 - 1000 = 800 events are dropped, which leaves the amounts 800 to 1799. The count is
    // exact, so an event put back after a failure must not be counted as dropped unless it really
    // goes.
    const int dropped = kRounds * kPerRound - kept;
    EXPECT_EQ(mSweeper->GetDroppedEventCount(), dropped);
    std::vector<int> newest(kept);
    for (int i = 0; i < kept; ++i) newest[i] = dropped + i;
    EXPECT_EQ(waitingAmounts(), newest) << "the oldest are dropped first, the rest kept in order";

    // There is no OnBackground() before this restart. What the sweeper keeps on its own has to be
    // enough.
    Restart();
    EXPECT_EQ(waitingAmounts(), newest) << "the waiting events survive the restart";

    // The service answers again: every event goes once, in full batches one step apart.
    std::string answering = "[";
    // Twelve answers for the ten batches that the thousand events need.
    for (int i = 0; i < 12; ++i) answering += std::string(i ? "," : "") + "{\"status\":200,\"body\":\"{}\"}";
    TestSupport::LoopbackBackend good(VUDUDA_PYTHON3, answering + "]");
    ASSERT_TRUE(good.IsRunning());
    // The restarted sweeper is pointed at the second backend, which has its own port and its own
    // authority file.
    ASSERT_TRUE(BackendSettings::SetAnalyticsHost(("127.0.0.1:" + std::to_string(good.Port()) + "/").c_str()));
    BackendSettings::SetCaFile(good.CaFile().c_str());
    for (int batch = 0; batch < kept / AnalyticsCommandSweeper::kMaxBatchEvents; ++batch) {
        ASSERT_TRUE(postOnce()) << "batch " << batch;
        // A delivered batch with more events waiting leaves no pause. The last batch is left out
        // of the check, since the queue is empty after it.
        if (batch + 1 < kept / AnalyticsCommandSweeper::kMaxBatchEvents) EXPECT_EQ(mSweeper->GetCountdownMs(), 0);
    }
    std::vector<int> delivered;
    for (const std::string& request : good.Requests()) {
        const std::vector<int> amounts = AmountsOf(request);
        delivered.insert(delivered.end(), amounts.begin(), amounts.end());
    }
    // Comparing the joined amounts with the expected list covers several things at once: nothing
    // is missing, nothing is sent twice, and the order holds across the batches.
    EXPECT_EQ(delivered, newest);
    EXPECT_TRUE(waitingAmounts().empty());
    // A second restart reads the kept file again. Events that had left memory but not the file
    // would reappear here.
    Restart();
    EXPECT_TRUE(waitingAmounts().empty()) << "nothing delivered is sent again after a restart";
    // The count of dropped events belongs to the running sweeper and starts again at 0 with a new
    // one.
    EXPECT_EQ(mSweeper->GetDroppedEventCount(), 0);
}

} // namespace
} // namespace PlayerRecordTesting
