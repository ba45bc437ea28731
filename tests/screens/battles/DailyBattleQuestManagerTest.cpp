// The daily battle quest: the quest and the progress from the list reply, opponents counted
// towards it until its end, the progress sent to the server, and the reward drawn once.
#include "BattleFixture.h"

#include "server/UpdateBattleCommand.h"

#include <gtest/gtest.h>

namespace BattleTesting {
namespace {

// A test reads a reply into the manager, records opponents or sets the status, and compares the
// queued command's text with Sent. ClearSent between the steps narrows that text to the latest
// change.
class DailyBattleQuest : public BattleFixture {
protected:
    // The base has to be set up before the managers start on it.
    void SetUp() override {
        BattleFixture::SetUp();
        StartManagers();
    }
    static DailyBattleQuestManager* Quest() { return DailyBattleQuestManager::GetInstance(); }
    // The quest published with ids 8, from 1700000000 s to one day later.
    static std::string Reply(const std::string& battleQuest, int32_t questId = 8) {
        // Two quest ids meet in a reply: the outer one is the quest now published, the one inside
        // battleQuest is the quest the player's progress belongs to. They may differ, as 8 outside
        // and 7 inside for yesterday's progress. With an empty argument the battleQuest key is
        // left out altogether.
        std::string text = R"({"questId":)" + std::to_string(questId) + R"(,"questStartTime":1700000000,"questEndTime":1700086400)";
        if (!battleQuest.empty()) text += R"(,"battleQuest":)" + battleQuest;
        return text + "}";
    }
    void ReadReply(const std::string& text) {
        AnswerNode reply(text);
        Quest()->ReadQuest(reply.Get());
    }
    // What the queued amendBattleQuest commands write; "" when none is queued.
    static std::string Sent() {
        std::string text;
        for (NARC::CommandBase* command : Commands()->GetQueuedCommands()) {
            if (command->GetTypeId() != NARC::UpdateBattleQuestDataCommand::kTypeId) continue;
            // Several queued commands are joined, so a change that is sent twice fails the
            // comparison and does not pass as one.
            if (!text.empty()) text += " | ";
            text += TestSupport::CommandObject(*command);
        }
        return text;
    }
    // The queue is emptied by stopping the layer, putting an empty save in place and starting it
    // again. The quest manager is left alone, so the quest and its progress survive and only the
    // record of what was sent is gone.
    void ClearSent() {
        StopLayer();
        AddContainer(u"NarcSave", u"{}");
        StartLayer();
    }
};

TEST_F(DailyBattleQuest, AReplyStartsResetsOrKeepsTheProgress) {
    struct Row {
        const char* mName;
        std::string mBattleQuest;
        int32_t mQuestId;
        int32_t mStatus;
        int32_t mOpponents;
        std::string mSent;
    };
    // The published quest is 8 in each row; mQuestId is the quest the progress ends up with. Older
    // progress gives way to a fresh record for 8, which is sent, except at status 2: a completed
    // quest not yet claimed stays, so its reward is not lost. In the row with "a", "b" and 4, the
    // number is not an opponent id and is skipped, which leaves a count of 2.
    const std::vector<Row> rows = {
        {"no progress record", "", 8, 0, 0, R"({"id":8,"status":0,"uniqueOppIds":[]})"},
        {"progress of an older quest", R"({"questId":7,"status":1,"uniqueOppIds":["a"]})", 8, 0, 0,
         R"({"id":8,"status":0,"uniqueOppIds":[]})"},
        {"an older quest completed", R"({"questId":7,"status":2,"uniqueOppIds":["a","b","c"]})", 7, 2, 3, ""},
        {"progress of this quest", R"({"questId":8,"status":1,"uniqueOppIds":["a","b",4]})", 8, 1, 2, ""},
        {"an older quest claimed", R"({"questId":7,"status":3,"uniqueOppIds":["a","b","c"]})", 8, 0, 0,
         R"({"id":8,"status":0,"uniqueOppIds":[]})"},
        {"progress without keys", R"({})", 8, 0, 0, R"({"id":8,"status":0,"uniqueOppIds":[]})"},
    };
    // The rows share one manager, so each reply also has to replace whatever the row before left
    // behind.
    for (const Row& row : rows) {
        ClearSent();
        ReadReply(Reply(row.mBattleQuest));
        EXPECT_EQ(Quest()->GetDailyBattleQuest().mQuestId, row.mQuestId) << row.mName;
        EXPECT_EQ(Quest()->GetStatus(), row.mStatus) << row.mName;
        EXPECT_EQ(Quest()->GetOpponentCount(), row.mOpponents) << row.mName;
        EXPECT_EQ(Sent(), row.mSent) << row.mName;
    }
    // The published quest is kept apart from the progress: this one comes from the outer questId
    // of the reply.
    EXPECT_EQ(Quest()->GetQuestInfo().mQuestId, 8);
    EXPECT_EQ(Quest()->GetQuestInfo().mStartTime, 1700000000);
    EXPECT_EQ(Quest()->GetQuestEndTime(), 1700086400);
}

TEST_F(DailyBattleQuest, AReplyWithoutTheQuestKeepsTheQuestKnown) {
    ReadReply(Reply(R"({"questId":8,"status":1,"uniqueOppIds":["a"]})"));
    ClearSent();
    // This reply has progress but no outer quest id or times, as a plain battle list would. The
    // quest from the first reply has to stay, and since the progress is unchanged nothing is sent.
    ReadReply(R"({"currentBattles":[],"battleQuest":{"questId":8,"status":1,"uniqueOppIds":["a"]}})");
    EXPECT_EQ(Quest()->GetQuestInfo().mQuestId, 8);
    EXPECT_EQ(Quest()->GetQuestEndTime(), 1700086400);
    EXPECT_EQ(Quest()->GetOpponentCount(), 1);
    EXPECT_EQ(Sent(), "");
}

TEST_F(DailyBattleQuest, ThreeDifferentOpponentsCompleteTheQuestSlotBySlot) {
    ReadReply(Reply(R"({"questId":8,"status":0,"uniqueOppIds":[]})"));
    ClearSent();
    struct Row {
        const char* mOpponent;
        int32_t mStatus;
        int32_t mSlotSet;
        bool mSends;
    };
    // A slot of 0 means that no new slot is set. The second "a" changes nothing and sends nothing.
    // "c" is the third different opponent and moves the status to 2. "d" comes after completion:
    // it is not added, yet the progress is sent again.
    const Row rows[] = {{"a", 1, 1, true}, {"a", 1, 0, false}, {"b", 1, 2, true}, {"c", 2, 3, true}, {"d", 2, 0, true}};
    for (const Row& row : rows) {
        // Taken before the opponent is recorded, so the check below can demand that older slots
        // stay set while exactly the expected one is added. Slots count from 1, the array from 0.
        const bool flags[] = {Quest()->GetSlotFlag(1), Quest()->GetSlotFlag(2), Quest()->GetSlotFlag(3)};
        ClearSent();
        Quest()->RecordOpponent(Key(row.mOpponent));
        EXPECT_EQ(Quest()->GetStatus(), row.mStatus) << row.mOpponent;
        for (int32_t slot = 1; slot <= 3; ++slot) {
            EXPECT_EQ(Quest()->GetSlotFlag(slot), flags[slot - 1] || slot == row.mSlotSet) << row.mOpponent << " slot " << slot;
        }
        EXPECT_EQ(!Sent().empty(), row.mSends) << row.mOpponent;
    }
    EXPECT_EQ(Quest()->GetOpponentCount(), 3) << "the fourth opponent is not added";
    // Each round clears the queue first, so this is what "d" sent. Ids go out wrapped as objects,
    // while the server's reply lists them as plain strings.
    EXPECT_EQ(Sent(), R"({"id":8,"status":2,"uniqueOppIds":[{"id":"a"},{"id":"b"},{"id":"c"}]})");
    Quest()->SetSlotFlag(2, false);
    EXPECT_FALSE(Quest()->GetSlotFlag(2));
    EXPECT_FALSE(Quest()->GetSlotFlag(4));
    ClearSent();
    // Setting the status queues the command by itself, with the opponents kept.
    Quest()->SetStatus(DailyBattleQuestManager::kStatusClaimed);
    EXPECT_EQ(Sent(), R"({"id":8,"status":3,"uniqueOppIds":[{"id":"a"},{"id":"b"},{"id":"c"}]})");
}

TEST_F(DailyBattleQuest, AWinForANewerQuestStartsItsProgressUnlessTheOldOneWaitsToBeClaimed) {
    ReadReply(Reply(R"({"questId":7,"status":2,"uniqueOppIds":["a","b","c"]})"));
    ClearSent();
    // The published quest is 8 but the progress is 7 at status 2, so this win counts for neither
    // quest. After the claim below, the same opponent starts quest 8 with a list of one.
    Quest()->RecordOpponent(Key("d"));
    EXPECT_EQ(Quest()->GetDailyBattleQuest().mQuestId, 7);
    EXPECT_EQ(Quest()->GetStatus(), 2);
    EXPECT_EQ(Sent(), R"({"id":7,"status":2,"uniqueOppIds":[{"id":"a"},{"id":"b"},{"id":"c"}]})") << "the unchanged progress";
    Quest()->SetStatus(DailyBattleQuestManager::kStatusClaimed);
    // Set by hand so that the switch to quest 8 has an old flag to clear; the new opponent fills
    // slot 1 only.
    Quest()->SetSlotFlag(3, true);
    ClearSent();
    Quest()->RecordOpponent(Key("d"));
    EXPECT_EQ(Quest()->GetDailyBattleQuest().mQuestId, 8);
    EXPECT_EQ(Quest()->GetStatus(), 1);
    EXPECT_TRUE(Quest()->GetSlotFlag(1));
    EXPECT_FALSE(Quest()->GetSlotFlag(3)) << "the old slots are cleared";
    EXPECT_EQ(Sent(), R"({"id":8,"status":1,"uniqueOppIds":[{"id":"d"}]})");
}

TEST_F(DailyBattleQuest, TheQuestEndsAtItsEndTimeOnTheServerClock) {
    ReadReply(Reply(R"({"questId":8,"status":0,"uniqueOppIds":[]})"));
    // The end is kept in seconds; the time left is counted in milliseconds of the server clock.
    const int64_t endMs = INT64_C(1700086400) * 1000;
    struct Row {
        int64_t mServerMs;
        int64_t mLeftMs;
    };
    // One day before the end leaves 86400000 ms, the last millisecond leaves 1, and past the end
    // the result stays at 0 and never turns negative.
    const Row rows[] = {{endMs - 86400000, 86400000}, {endMs - 1, 1}, {endMs, 0}, {endMs + 5000, 0}};
    for (const Row& row : rows) EXPECT_EQ(Quest()->GetQuestTimeLeftMs(row.mServerMs), row.mLeftMs) << row.mServerMs;

    // The device clock serves while the server time is unknown: a second before the end a win
    // counts, at the end it counts for nothing.
    mClock.mUnixSeconds = 1700086399;
    EXPECT_FALSE(Quest()->IsQuestOver());
    Quest()->RecordOpponent(Key("a"));
    EXPECT_EQ(Quest()->GetOpponentCount(), 1);
    mClock.mUnixSeconds = 1700086400;
    EXPECT_TRUE(Quest()->IsQuestOver());
    // The win of "a" queued a command; without this the empty Sent below would fail for the wrong
    // reason.
    ClearSent();
    Quest()->RecordOpponent(Key("b"));
    EXPECT_EQ(Quest()->GetOpponentCount(), 1);
    EXPECT_EQ(Sent(), "");

    // The synchronised server time decides once it is known, whatever the device says.
    TimeManager::GetInstance()->SetServerTime(endMs - 60000);
    EXPECT_FALSE(Quest()->IsQuestOver());
    // The device clock still stands at the end, but the server time is a minute short of it, so
    // the quest is open again. "b" counts now, which also shows that the refused win above left no
    // trace of it as an opponent already met.
    Quest()->RecordOpponent(Key("b"));
    EXPECT_EQ(Quest()->GetOpponentCount(), 2);
    TimeManager::GetInstance()->SetServerTime(endMs);
    EXPECT_TRUE(Quest()->IsQuestOver());
}

TEST_F(DailyBattleQuest, AnEndTimeBeyondAnyMomentIsRefusedBeforeItIsCountedWith) {
    ReadReply(Reply(R"({"questId":8,"status":0,"uniqueOppIds":[]})"));
    // Each value is tried as start and end together. The end is later multiplied by 1000, which
    // would overflow for the largest and smallest 64-bit values, so such times have to be refused
    // when read, and negative ones with them.
    for (const char* end : {"9223372036854775807", "-9223372036854775808", "253402300800", "-1"}) {
        AnswerNode reply(std::string(R"({"questId":8,"questStartTime":)") + end + R"(,"questEndTime":)" + end + "}");
        Quest()->ReadQuest(reply.Get());
        EXPECT_EQ(Quest()->GetQuestEndTime(), 1700086400) << end << ": the known end stays";
        EXPECT_EQ(Quest()->GetQuestInfo().mStartTime, 1700000000) << end;
    }
    mClock.mUnixSeconds = 1700086399;
    EXPECT_FALSE(Quest()->IsQuestOver());
    // The server clock may be anything: the time left never overflows.
    EXPECT_EQ(Quest()->GetQuestTimeLeftMs(INT64_MIN), INT64_MAX);
    EXPECT_EQ(Quest()->GetQuestTimeLeftMs(INT64_MAX), 0);
}

TEST_F(DailyBattleQuest, ADrawIsAPowerUpOrAFinisherByTheWeights) {
    struct Row {
        int32_t mPowerUp;
        int32_t mFinisher;
        int32_t mR;
        bool mIsPowerUp;
    };
    // The rows follow one rule: the larger weight takes the low values of r, the other kind the
    // rest. With 3/1, r from 0 to 2 is a power-up and from 3 a finisher; with 1/3 it is the
    // reverse. On a tie the finisher comes first, so 2/2 gives a finisher at 1 and a power-up at
    // 2. With 0/0 the finisher's range is empty and 0 is a power-up.
    const Row rows[] = {{3, 1, 0, true},  {3, 1, 2, true},  {3, 1, 3, false}, {3, 1, 4, false}, {1, 3, 0, false},
                        {1, 3, 2, false}, {1, 3, 3, true},  {1, 3, 4, true},  {0, 0, 0, true},  {2, 2, 1, false},
                        {2, 2, 2, true}};
    for (const Row& row : rows) {
        EXPECT_EQ(DailyBattleQuestManager::DrawIsPowerUp(row.mPowerUp, row.mFinisher, row.mR), row.mIsPowerUp)
            << row.mPowerUp << "/" << row.mFinisher << " r=" << row.mR;
    }
}

TEST_F(DailyBattleQuest, AChoiceIsPickedByItsWeightAndAZeroWeightNever) {
    const BattleTierDBQReward* silver = BattleTierManager::GetInstance()->FindTier(2)->GetQuestReward();
    ASSERT_NE(silver, nullptr);
    EXPECT_EQ(DailyBattleQuestManager::WeightSum(*silver, BattleTierDBQRewardType::kPowerUp), 10);
    // The weights sum to 10, so a runs from 0 to 9: 0 to 4 picks 11 and 5 to 9 picks 13. A choice
    // of weight 0 covers no value of a, and a equal to the sum is already out of range and gives
    // null.
    for (int32_t a = 0; a < 10; ++a) {
        const BattleTierDBQRewardType* choice = DailyBattleQuestManager::ChooseByWeight(*silver, BattleTierDBQRewardType::kPowerUp, a);
        ASSERT_NE(choice, nullptr) << a;
        EXPECT_EQ(choice->mUid, a < 5 ? 11 : 13) << a;
    }
    EXPECT_EQ(DailyBattleQuestManager::ChooseByWeight(*silver, BattleTierDBQRewardType::kPowerUp, 10), nullptr);
    const BattleTierDBQReward* bronze = BattleTierManager::GetInstance()->FindTier(1)->GetQuestReward();
    EXPECT_EQ(DailyBattleQuestManager::ChooseByWeight(*bronze, BattleTierDBQRewardType::kFinisher, 0), nullptr) << "no choices";
}

TEST_F(DailyBattleQuest, TheRewardIsDrawnOncePerQuestAndReopeningShowsTheSame) {
    ReadReply(Reply(R"({"questId":8,"status":2,"uniqueOppIds":["a","b","c"]})"));
    // Writes type, amount and id of each reward in order, so two draws are compared by content and
    // not by the addresses of the rewards.
    auto describe = [](const kelvstl::vector<const DailyBattleQuestReward*>& rewards) {
        std::string text;
        for (const DailyBattleQuestReward* reward : rewards) {
            text += std::to_string(reward->mType) + ":" + std::to_string(reward->mAmount) + ":" + std::to_string(reward->mId) + " ";
        }
        return text;
    };
    const kelvstl::vector<const DailyBattleQuestReward*> first = Quest()->DrawQuestRewards();
    ASSERT_EQ(first.size(), 4u) << "the coins and three draws";
    EXPECT_EQ(first[0]->mType, DailyBattleQuestReward::kCoins);
    EXPECT_EQ(first[0]->mAmount, 250);
    EXPECT_EQ(first[0]->mId, -1);
    // Starts behind the coins. Which rewards come up is not fixed here; each must merely be one
    // the tier can give, a power-up 11 or 13, or a single finisher 901.
    for (size_t i = 1; i < first.size(); ++i) {
        const DailyBattleQuestReward& drawn = *first[i];
        const bool powerUp = drawn.mType == DailyBattleQuestReward::kPowerUp && (drawn.mId == 11 || drawn.mId == 13);
        const bool finisher = drawn.mType == DailyBattleQuestReward::kFinisher && drawn.mId == 901 && drawn.mAmount == 1;
        EXPECT_TRUE(powerUp || finisher) << describe(first);
        EXPECT_NE(drawn.mId, 12) << "the zero-weight power-up";
    }
    const std::string shown = describe(first);
    EXPECT_EQ(describe(Quest()->DrawQuestRewards()), shown) << "reopening draws nothing new";
    // A restart of the game, and draws for another quest in between, draw the same again for
    // the same quest and player.
    DailyBattleQuestManager::DestroyInstance();
    Quest()->Init();
    // Quests 9 to 11 are drawn in between. A draw that depended on how many came before it would
    // now give quest 8 a different reward.
    for (int32_t other = 9; other < 12; ++other) {
        ReadReply(Reply(R"({"questId":)" + std::to_string(other) + R"(,"status":2,"uniqueOppIds":["a","b","c"]})", other));
        Quest()->DrawQuestRewards();
    }
    ReadReply(Reply(R"({"questId":8,"status":2,"uniqueOppIds":["a","b","c"]})"));
    EXPECT_EQ(describe(Quest()->DrawQuestRewards()), shown);
}

TEST_F(DailyBattleQuest, ATierWithoutDrawsOrWithoutARewardGivesTheCoinsOrNothing) {
    ReadReply(Reply(R"({"questId":8,"status":2,"uniqueOppIds":["a","b","c"]})"));
    // The tier counts at the moment of the draw: it is set after the reply was read and still
    // decides the reward.
    Store()->SetString(u"PlayerData.Tier", "BRONZE-1");
    const kelvstl::vector<const DailyBattleQuestReward*> coins = Quest()->DrawQuestRewards();
    ASSERT_EQ(coins.size(), 1u) << "numRewards 0: the guaranteed coins alone";
    EXPECT_EQ(coins[0]->mAmount, 100);
    // Another quest draws afresh; a tier the weights file does not name has no reward.
    ReadReply(Reply(R"({"questId":9,"status":2,"uniqueOppIds":["a","b","c"]})", 9));
    Store()->SetString(u"PlayerData.Tier", "WOOD-1");
    EXPECT_TRUE(Quest()->DrawQuestRewards().empty());
    Store()->SetString(u"PlayerData.Tier", "");
    ReadReply(Reply(R"({"questId":10,"status":2,"uniqueOppIds":["a","b","c"]})", 10));
    EXPECT_TRUE(Quest()->DrawQuestRewards().empty()) << "no tier";
}

TEST_F(DailyBattleQuest, ShutDownTheQuestIsNoLongerWrittenByTheCommand) {
    ReadReply(Reply(R"({"questId":8,"status":1,"uniqueOppIds":["a"]})"));
    Quest()->Shutdown();
    // The command takes the progress from the manager when it is written out, so after the
    // shutdown it is an empty object. It is never queued here, and the test deletes it itself.
    auto* command = new NARC::UpdateBattleQuestDataCommand();
    EXPECT_EQ(TestSupport::CommandObject(*command), "{}");
    delete command;
}

} // namespace
} // namespace BattleTesting
