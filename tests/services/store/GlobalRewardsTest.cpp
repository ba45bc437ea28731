// Global rewards: the server's list merged by level and build, the waiting reward and its
// notes, and a claim that grants, shows and is acknowledged only once its grant is saved, also
// when the run ends or the acknowledgement fails between the two.
#include "EconomyServerFixture.h"

#include "data/json/JsonUtil.h"
#include "profile/player/TimeManager.h"
#include "profile/player/VersionManager.h"
#include "server/AckGlobalRewardClaimCommand.h"
#include "server/EconomyAnswers.h"

#include <string>

namespace EconomyTesting {
namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
using Zazi::RivoriApp::NARC::AckGlobalRewardClaimCommand;

// Server time of the tests: 2023-11-14 22:13:20 UTC, in milliseconds.
constexpr int64_t kNowMs = INT64_C(1700000000000);
// Reward times are in milliseconds while the recorded notes count seconds, so an end at 2 *
// kHourMs from now is expected as 7200.
constexpr int64_t kHourMs = INT64_C(3600000);

// Both text arguments are pasted in unchanged. Several items must already carry their commas, an
// empty string gives an empty item list, and extra has to begin with a comma, as ",\"level\":2"
// does, because it follows the closing bracket of the items.
std::string RewardJson(int64_t id, const char* type, int64_t startMs, int64_t endMs, const std::string& items, const std::string& extra = "") {
    return "{\"rewardId\":" + std::to_string(id) + ",\"rewardType\":\"" + type + "\",\"rewardTitle\":\"STRID_T\",\"rewardInfo\":\"STRID_I\"," +
           "\"telemetryReason\":\"why\",\"startTime\":" + std::to_string(startMs) + ",\"endTime\":" + std::to_string(endMs) +
           ",\"rewardItems\":[" + items + "]" + extra + "}";
}

// An empty vector gives {"rewards":[]}, a list that is present but holds nothing. That is a
// different answer from "{}", which has no list at all: the first clears the held rewards, the
// second leaves them alone.
std::string ListJson(const std::vector<std::string>& rewards) {
    std::string text = "{\"rewards\":[";
    for (size_t i = 0; i < rewards.size(); ++i) text += (i ? "," : "") + rewards[i];
    return text + "]}";
}

class GlobalRewards : public EconomyServerFixture {
protected:
    void SetUp() override {
        EconomyServerFixture::SetUp();
        // The build lists of the merge test are matched against this identifier, so the two
        // spellings have to agree.
        Zazi::RivoriApp::VersionManager::GetInstance()->SetBundleIdentifier("com.zazi.vududa");
        Zazi::RivoriApp::TimeManager::GetInstance()->SetServerTime(kNowMs);
        // The recorder is subscribed before Init, so a badge sent while the manager starts would
        // show in the log too.
        for (uint32_t id : {GlobalRewardsManager::kMsgRewardBadge}) mServer->AddHandler(&mBadges, id);
        GlobalRewardsManager::GetInstance()->Init();
    }
    // The recorder belongs to this fixture, so it leaves mServer before the base teardown destroys
    // the managers; a message sent during that teardown then no longer reaches it.
    void TearDown() override {
        Zazi::RivoriApp::TimeManager::GetInstance()->ClearServerTime();
        mServer->RemoveHandlerFromAll(&mBadges);
        Zazi::RivoriApp::VersionManager::DestroyInstance();
        EconomyServerFixture::TearDown();
    }
    // The answer's "obj" handed to the manager as the command layer hands it.
    static void Answer(const std::string& obj) {
        // The document ends with this call, while the tests read the rewards afterwards, so
        // nothing the manager keeps may point into it.
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, obj.data(), obj.size(), true);
        Zazi::RivoriApp::NARC::EconomyAnswers::DeliverRewards(JsonUtil::GetRootObject(&document));
    }
    static GlobalRewardsManager* Rewards() { return GlobalRewardsManager::GetInstance(); }
    // Reading empties the log, so each call returns only the badges sent since the previous one.
    // The kind travels as the pointer value itself and is cast back to a number, not dereferenced.
    std::vector<intptr_t> Badges() {
        std::vector<intptr_t> kinds;
        for (const auto& call : mBadgeLog) kinds.push_back(reinterpret_cast<intptr_t>(call.mData));
        mBadgeLog.clear();
        return kinds;
    }
    std::vector<int64_t> HeldIds() const {
        std::vector<int64_t> ids;
        for (const auto* reward : Rewards()->GetRewards()) ids.push_back(reward->mId);
        return ids;
    }
    // The acknowledgements still to be delivered: waiting, or posted and not answered.
    std::vector<int64_t> QueuedAcks() const {
        std::vector<int64_t> ids;
        for (const auto* list : {&Commands()->GetQueuedCommands(), &Commands()->GetInFlightCommands()}) {
            for (Zazi::RivoriApp::NARC::CommandBase* command : *list) {
                // The lists hold commands through their base class, so the cast picks out the
                // acknowledgements and passes over whatever else is queued.
                if (auto* ack = dynamic_cast<AckGlobalRewardClaimCommand*>(command)) ids.push_back(ack->mRewardId);
            }
        }
        return ids;
    }
    // A game-server post answered with the body, and the steps that take the answer in.
    void PostAnswer(const std::string& body) {
        GiveToken();
        // The scripted answer has to be in place before the sweep, since the sweep is what makes
        // the post that consumes it.
        mGame.mAnswers.push_back(Ok(body));
        Sweeper()->SweepNow();
        Step(2);
    }
    // RestartProcess destroys the rewards manager without starting it again, so the start made in
    // SetUp is repeated here. The new manager holds no rewards until a test hands it a list once
    // more.
    void RestartWithRewards() {
        RestartProcess();
        Zazi::RivoriApp::VersionManager::GetInstance()->SetBundleIdentifier("com.zazi.vududa");
        GlobalRewardsManager::GetInstance()->Init();
    }

    // Declared before the recorder that takes its address: members are built in this order and
    // destroyed in reverse, so the log outlives its writer.
    TestSupport::RecordingHandler::Log mBadgeLog;
    TestSupport::RecordingHandler mBadges{'b', &mBadgeLog};
};

// The rows run in order on one player and one manager, each starting from what the row before it
// left. The last row depends on this: it expects reward 5 only because the row above it delivered
// that reward. Level indexes count from 0, so index 1 is level 2.
TEST_F(GlobalRewards, TheServersListIsMergedByLevelAndBuild) {
    const std::string items = R"({"rewardType":"COINS","rewardId":0,"quantity":10})";
    const int64_t end = kNowMs + kHourMs;
    struct Row {
        const char* mName;
        std::string mList;
        int32_t mLevelIndex;
        std::vector<int64_t> mHeld;
    } rows[] = {
        {"a reward for level 2 at level 1", ListJson({RewardJson(1, "GIFT", 0, end, items, ",\"level\":2")}), 0, {}},
        {"the same reward once the player reached level 2", ListJson({RewardJson(1, "GIFT", 0, end, items, ",\"level\":2")}), 1, {1}},
        {"another build's reward", ListJson({RewardJson(2, "GIFT", 0, end, items, R"(,"bundleIds":["com.other.game"])")}), 1, {}},
        {"this build among others", ListJson({RewardJson(3, "GIFT", 0, end, items, R"(,"bundleIds":["com.other.game","com.zazi.vududa"])")}), 1, {3}},
        {"an empty build list", ListJson({RewardJson(4, "GIFT", 0, end, items, R"(,"bundleIds":[])")}), 1, {4}},
        {"a list without the held rewards drops them", ListJson({RewardJson(5, "GIFT", 0, end, items)}), 1, {5}},
        {"an answer without a list keeps them", "{}", 1, {5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        // Experience is added one point at a time until the index is reached, and the limit of
        // 5000 ends the loop if it never is. Nothing lowers the level again, so the rows must not
        // ask for a lower index than an earlier row did.
        for (int xp = 0; xp < 5000 && mProfile->GetLevelIndex() < row.mLevelIndex; ++xp) mProfile->AddXp(1, 1);
        Answer(row.mList);
        EXPECT_EQ(HeldIds(), row.mHeld);
    }
}

// Rewards 20 and 18 are active, 30 starts in an hour and 10 ended an hour ago, which makes the
// active count 2. Reward 18 waits although it is listed second, because it ends after two hours
// and 20 only after four.
TEST_F(GlobalRewards, TheEarliestEndingActiveRewardWaitsAndEveryRewardHasItsNotes) {
    const std::string coins = R"({"rewardType":"COINS","rewardId":0,"quantity":10})";
    Answer(ListJson({RewardJson(20, "GIFT", kNowMs - kHourMs, kNowMs + 4 * kHourMs, coins),
                     RewardJson(18, "REWARD", kNowMs - kHourMs, kNowMs + 2 * kHourMs, coins),
                     RewardJson(30, "GIFT", kNowMs + kHourMs, kNowMs + 3 * kHourMs, coins),
                     RewardJson(10, "REWARD", kNowMs - 3 * kHourMs, kNowMs - kHourMs, coins)}));
    EXPECT_EQ(Rewards()->GetWaitingRewardId(), 18);
    EXPECT_EQ(Rewards()->GetWaitingKind(), GlobalRewardsManager::kWaitingReward);
    EXPECT_EQ(Rewards()->GetActiveCount(), 2);
    // A waiting REWARD is announced as 1. Further down, the GIFT gives 0 and a type text that is
    // neither gives 2.
    EXPECT_EQ(Badges(), std::vector<intptr_t>{1});
    EXPECT_TRUE(Rewards()->IsRegistered()) << "its update watches the waiting reward's end";
    // Expiry notes for the two active rewards, start and expiry notes for the future one.
    std::vector<std::string> notes;
    for (const auto& note : mServices.mNotes)
        notes.push_back(std::string(note.mExpiry ? "end " : "start ") + note.mType + " " + std::to_string(note.mSecondsFromNow));
    // The notes follow the end times, not the order of the list: 18 after two hours, 30 after
    // three, 20 after four. Within reward 30 the start note precedes the expiry note, and reward
    // 10, already over, has none.
    EXPECT_EQ(notes, (std::vector<std::string>{"end REWARD 7200", "start GIFT 3600", "end GIFT 10800", "end GIFT 14400"}));

    // Claimed and its popup closed: the next active one waits.
    Rewards()->ClaimActiveReward();
    // The next reward is chosen in this refresh. With 18 claimed, 20 is the only active one left;
    // 30 ends earlier but has not started, so it cannot wait yet.
    Rewards()->RefreshState();
    EXPECT_EQ(Rewards()->GetWaitingRewardId(), 20);
    EXPECT_EQ(Badges(), std::vector<intptr_t>{0});

    // A waiting reward of another type text: none shows, yet it can be claimed.
    Answer(ListJson({RewardJson(40, "BONUS", kNowMs - kHourMs, kNowMs + kHourMs, coins)}));
    EXPECT_EQ(Badges(), (std::vector<intptr_t>{2, 2}));
    // With no kind to show, the manager is not registered for updates, yet the claim below still
    // pays its 10 coins. Claiming therefore must not depend on the badge or on the registration.
    EXPECT_FALSE(Rewards()->IsRegistered());
    const int64_t before = mProfile->CoinCount();
    Rewards()->ClaimActiveReward();
    EXPECT_EQ(mProfile->CoinCount(), before + 10);
}

// Three of the six items are granted: the coins, the two uses of 401 and the gold rush game. The
// unknown id 999, the negative spins and the unknown type HATS are each skipped without stopping
// the items behind them.
TEST_F(GlobalRewards, AClaimGrantsShowsAndAcknowledgesEachItem) {
    Answer(ListJson({RewardJson(7, "GIFT", kNowMs - kHourMs, kNowMs + kHourMs,
                                R"({"rewardType":"COINS","rewardId":0,"quantity":100},{"rewardType":"POWER_UPS","rewardId":401,"quantity":2},)"
                                R"({"rewardType":"POWER_UPS","rewardId":999,"quantity":2},{"rewardType":"SPINS","rewardId":0,"quantity":-5},)"
                                R"({"rewardType":"GOLDRUSH_GAMES","rewardId":0,"quantity":1},{"rewardType":"HATS","rewardId":0,"quantity":1})")}));
    const int64_t coins = mProfile->CoinCount();
    const int32_t spins = mProfile->GetSpins();
    const int32_t games = mProfile->GetGoldRushGames();
    Rewards()->ClaimActiveReward();
    EXPECT_EQ(mProfile->CoinCount(), coins + 100);
    EXPECT_EQ(Held(kPowerUp), 2);
    EXPECT_EQ(mProfile->GetHelperInventory(999, false), nullptr) << "an id outside the catalogue gets no inventory";
    EXPECT_EQ(mProfile->GetSpins(), spins) << "a negative quantity takes nothing away";
    EXPECT_EQ(mProfile->GetGoldRushGames(), games + 1);
    // The popup lists only what was granted, in the order of the reward's items, so a skipped item
    // is not promised to the player.
    EXPECT_EQ(Popups(), std::vector<std::string>{"1:100:0 4:2:401 5:1:0"});
    // One record covers the whole claim, not one for each item.
    ASSERT_EQ(mServices.mCurrency.size(), 1u);
    EXPECT_EQ(mServices.mCurrency[0].mReason, 35);
    ASSERT_EQ(mServices.mCurrency[0].mItems.size(), 2u);
    EXPECT_EQ(mServices.mCurrency[0].mItems[0].mId, 401);
    EXPECT_EQ(mServices.mCurrency[0].mItems[0].mQuantity, 2);
    ASSERT_EQ(mServices.mEvents3738.size(), 1u);
    // This is the telemetryReason that RewardJson wrote, carried unchanged from the server's
    // reward to the event.
    EXPECT_EQ(mServices.mEvents3738[0].mReason, "why");
    EXPECT_EQ(QueuedAcks(), std::vector<int64_t>{7});
    EXPECT_TRUE(Rewards()->IsClaimed());

    // Tapped again before anything changed: nothing more.
    Rewards()->ClaimActiveReward();
    EXPECT_EQ(mProfile->CoinCount(), coins + 100);
    EXPECT_EQ(mServices.mRewardPopups.size(), 1u);
}

TEST_F(GlobalRewards, AClaimKeepsSixteenItemsAndGrantsOnlyWhatTheAmountRuleAllows) {
    std::string items;
    // The quantities run from 1 to 17, so the total tells which items were paid: the first 16 make
    // 136, all 17 would make 153.
    for (int i = 1; i <= 17; ++i) items += std::string(i > 1 ? "," : "") + R"({"rewardType":"COINS","rewardId":0,"quantity":)" + std::to_string(i) + "}";
    Answer(ListJson({RewardJson(7, "GIFT", kNowMs - kHourMs, kNowMs + kHourMs, items)}));
    const int64_t coins = mProfile->CoinCount();
    Rewards()->ClaimActiveReward();
    EXPECT_EQ(mProfile->CoinCount(), coins + 16 * 17 / 2) << "the 17th item is not granted";
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0].find("1:17:0"), std::string::npos) << "nor shown: " << Popups()[0];
    EXPECT_NE(Popups()[0].find("1:16:0"), std::string::npos) << Popups()[0];

    // Quantities past their kind's ceiling, or past 32 bits (the low bits of 4294967396 are 100),
    // are no grant.
    Answer(ListJson({RewardJson(8, "GIFT", kNowMs - kHourMs, kNowMs + kHourMs,
                                R"({"rewardType":"COINS","rewardId":0,"quantity":2147483647},{"rewardType":"COINS","rewardId":0,"quantity":4294967396},)"
                                R"({"rewardType":"SPINS","rewardId":0,"quantity":1000000},{"rewardType":"COINS","rewardId":0,"quantity":3})")}));
    const int64_t before = mProfile->CoinCount();
    const int32_t spins = mProfile->GetSpins();
    Rewards()->ClaimActiveReward();
    // Only the last item passes. It stands behind the refused ones on purpose: a refused quantity
    // skips its own item, not the rest of the claim.
    EXPECT_EQ(mProfile->CoinCount(), before + 3);
    EXPECT_EQ(mProfile->GetSpins(), spins);
}

// One extreme moment, start or end, is enough to drop a reward, while reward 12 in the same list
// stays. Time left is a difference of such values, and INT64_MIN minus kNowMs would overflow a
// signed 64-bit number, which is undefined in C++.
TEST_F(GlobalRewards, ARewardWhoseMomentsPassNoClockIsDropped) {
    Answer(ListJson({RewardJson(9, "GIFT", INT64_MIN, kNowMs + kHourMs, R"({"rewardType":"COINS","rewardId":0,"quantity":5})"),
                     RewardJson(10, "GIFT", kNowMs - kHourMs, INT64_MIN, R"({"rewardType":"COINS","rewardId":0,"quantity":5})"),
                     RewardJson(11, "REWARD", INT64_MAX, INT64_MAX, ""),
                     RewardJson(12, "GIFT", kNowMs - kHourMs, kNowMs + kHourMs, R"({"rewardType":"COINS","rewardId":0,"quantity":5})")}));
    EXPECT_EQ(HeldIds(), std::vector<int64_t>{12});
}

TEST_F(GlobalRewards, AGrantIsKeptAndNotRepeatedWhenTheAcknowledgementFailsOrTheRunEnds) {
    const std::string list = ListJson({RewardJson(7, "GIFT", kNowMs - kHourMs, kNowMs + kHourMs,
                                                  R"({"rewardType":"COINS","rewardId":0,"quantity":100})")});
    struct Row {
        const char* mName;
        // How the first answer to the acknowledgement goes: a failed post, a refusal, or none
        // before the run ends.
        enum { kPostFails, kRefused, kRunEnds } mFailure;
    } rows[] = {{"the post fails", Row::kPostFails}, {"the server refuses", Row::kRefused}, {"the run ends first", Row::kRunEnds}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        Answer(list);
        // Taken anew for each row, because the 100 coins of the earlier rows stay in the player
        // record.
        const int64_t coins = mProfile->CoinCount();
        Rewards()->ClaimActiveReward();
        ASSERT_EQ(mProfile->CoinCount(), coins + 100);
        ASSERT_EQ(QueuedAcks(), std::vector<int64_t>{7}) << "acknowledged once granted";
        if (row.mFailure == Row::kPostFails) {
            GiveToken();
            mGame.mAnswers.push_back(TestSupport::FakeCommandHandler::Answer{500, "", 0, 0});
            Sweeper()->SweepNow();
            Step(2);
        } else if (row.mFailure == Row::kRefused) {
            // Here the post itself succeeds and only the command inside it is refused, unlike the
            // row above, where the whole post comes back as a 500.
            PostAnswer(R"({"result":"SUCCESS","commands":[{"cmd":"ackGlobalRewardClaim","obj":{},"result":"FAILURE"}]})");
        }
        // A new run: the grant was saved with the claim, the server still lists the reward.
        RestartWithRewards();
        EXPECT_EQ(mProfile->CoinCount(), coins + 100) << "the grant survived";
        Answer(list);
        // The restarted manager remembers nothing, so it can only know of the claim from the saved
        // record.
        EXPECT_EQ(Rewards()->GetWaitingKind(), GlobalRewardsManager::kWaitingNone) << "the reward stays claimed";
        Rewards()->ClaimActiveReward();
        EXPECT_EQ(mProfile->CoinCount(), coins + 100) << "no second grant";
        // The acknowledgement can only have come back from the saved command queue. After a
        // refusal the test makes no demand on the queue at this point, only that nothing is
        // granted twice.
        if (row.mFailure != Row::kRefused) EXPECT_EQ(QueuedAcks(), std::vector<int64_t>{7}) << "the acknowledgement is still to go";
        // Delivered at last: the server's list no longer holds the reward; the record keeps the
        // claim, so that a list that holds it again later grants nothing.
        PostAnswer(R"({"result":"SUCCESS","commands":[{"cmd":"ackGlobalRewardClaim","obj":{"rewards":[]},"result":"SUCCESS"}]})");
        EXPECT_TRUE(QueuedAcks().empty());
        EXPECT_TRUE(HeldIds().empty());
        // The id stands there once, although the claim was called again after the restart.
        EXPECT_EQ(std::string(Store()->GetString(u"PlayerData.GlobalRewardsClaimed").c_str()), "7");
        Answer(list);
        EXPECT_EQ(Rewards()->GetWaitingKind(), GlobalRewardsManager::kWaitingNone) << "listed again, the reward stays claimed";
        Rewards()->ClaimActiveReward();
        EXPECT_EQ(mProfile->CoinCount(), coins + 100) << "listed again, no second grant";
        // The next row starts from no claim.
        Store()->SetString(u"PlayerData.GlobalRewardsClaimed", "");
        // An empty list, not "{}", so that reward 7 is really dropped and the next row receives it
        // as new.
        Answer(ListJson({}));
    }
}

} // namespace
} // namespace EconomyTesting

// A note never shows the server's code word for a reward: each known type has whole texts of its
// own, and any other type, however the server spells it, the neutral ones.
TEST(GlobalRewardNotes, EachKnownTypeHasItsOwnTextsAndAnyOtherTheNeutralOnes) {
    struct Row {
        const char* type;
        const char* start;
        const char* end;
    };
    // The type is compared exactly, so "gift" in lower case counts as unknown. The last row sends
    // a type that is itself a text id, which must not be passed through as the text to show.
    const Row rows[] = {
        {"GIFT", "STRID_CORE_REWARDS_ACTIVE_GIFT", "STRID_CORE_REWARDS_EXPIRE_GIFT"},
        {"REWARD", "STRID_CORE_REWARDS_ACTIVE_REWARD", "STRID_CORE_REWARDS_EXPIRE_REWARD"},
        {"BONUS", "STRID_CORE_REWARDS_ACTIVE_OTHER", "STRID_CORE_REWARDS_EXPIRE_OTHER"},
        {"gift", "STRID_CORE_REWARDS_ACTIVE_OTHER", "STRID_CORE_REWARDS_EXPIRE_OTHER"},
        {"", "STRID_CORE_REWARDS_ACTIVE_OTHER", "STRID_CORE_REWARDS_EXPIRE_OTHER"},
        {"STRID_CORE_REWARDS_ACTIVE_GIFT", "STRID_CORE_REWARDS_ACTIVE_OTHER", "STRID_CORE_REWARDS_EXPIRE_OTHER"},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(GlobalRewardsManager::NoteTextId(false, row.type), row.start) << row.type;
        EXPECT_STREQ(GlobalRewardsManager::NoteTextId(true, row.type), row.end) << row.type;
    }
}
