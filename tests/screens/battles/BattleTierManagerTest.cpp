// The battle tiers: the files read at start-up, tier keys, the kind of change the player has
// had, the view a change opens, its acknowledgement, and the top players of each tier.
#include "BattleFixture.h"

#include "runtime/MessageRC.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "server/AckGlobalRewardClaimCommand.h"

#include <gtest/gtest.h>

namespace BattleTesting {
namespace {

// Cases change the settings store and then ask the singleton manager. Those that need only the
// tiers call Init, while those about start-up go through StartManagers.
class BattleTiers : public BattleFixture {
protected:
    static BattleTierManager* Tiers() { return BattleTierManager::GetInstance(); }
    // Sets both ends of a change together. The cases ask for the change right after this call with
    // no new Init, so the manager has to read the two keys at each question and not remember them.
    void SetTiers(const char* tier, const char* previous) {
        Store()->SetString(u"PlayerData.Tier", tier);
        Store()->SetString(u"PlayerData.PrevTier", previous);
    }
};

TEST_F(BattleTiers, TheFilesGiveTiersSubTiersAndQuestRewardsAndAnnounceTheLoad) {
    // The recorder has to be registered before StartManagers, because the load is announced during
    // that call. It comes off again straight after, as it lives on this test's stack.
    TestSupport::RecordingHandler::Log log;
    TestSupport::RecordingHandler loaded('t', &log);
    mServer->AddHandler(&loaded, BattleTierManager::kMsgTiersLoaded);
    StartManagers();
    mServer->RemoveHandler(&loaded, BattleTierManager::kMsgTiersLoaded);
    EXPECT_EQ(log.size(), 1u);
    ASSERT_EQ(Tiers()->GetTierCount(), 4);
    const BattleTier* bronze = Tiers()->FindTier(1);
    ASSERT_NE(bronze, nullptr);
    EXPECT_EQ(bronze->mName, "BRONZE");
    EXPECT_EQ(bronze->mLocString, "STRID_TIER_BRONZE");
    EXPECT_EQ(bronze->mSubTierCount, 3);
    // Sub-tiers are found by their subIndex, which counts from 1, and not by position: with three
    // of them, 2 finds the middle one and 4 finds none.
    ASSERT_NE(bronze->FindSubTier(2), nullptr);
    EXPECT_EQ(bronze->FindSubTier(2)->mGainingPoint, 200);
    EXPECT_EQ(bronze->FindSubTier(2)->mLosingPoint, 190);
    EXPECT_EQ(bronze->FindSubTier(4), nullptr);
    EXPECT_EQ(Tiers()->FindTier(2)->FindSubTier(1)->mLosingPoint, -1) << "a missing point stays -1";
    EXPECT_EQ(Tiers()->FindTier(3)->mSubTierCount, 0) << "no sub-tier list";
    EXPECT_EQ(Tiers()->FindTier(9), nullptr);

    // A reward table is joined to its tier by name. Inside it the choices are found by position
    // from 0, so the third power-up is at 2, and both 3 and -1 give null.
    const BattleTierDBQReward* silver = Tiers()->FindTier(2)->GetQuestReward();
    ASSERT_NE(silver, nullptr);
    EXPECT_EQ(silver->mGuaranteedCoins, 250);
    EXPECT_EQ(silver->mNumRewards, 3);
    ASSERT_NE(silver->GetPowerUpType(2), nullptr);
    EXPECT_EQ(silver->GetPowerUpType(2)->mUid, 13);
    EXPECT_EQ(silver->GetPowerUpType(2)->mKind, BattleTierDBQRewardType::kPowerUp);
    EXPECT_EQ(silver->GetPowerUpType(3), nullptr);
    EXPECT_EQ(silver->GetPowerUpType(-1), nullptr);
    ASSERT_NE(silver->GetFinisherType(0), nullptr);
    EXPECT_EQ(silver->GetFinisherType(0)->mUid, 901);
    EXPECT_EQ(silver->GetFinisherType(0)->mKind, BattleTierDBQRewardType::kFinisher);
    EXPECT_EQ(Tiers()->FindTier(0)->GetQuestReward(), nullptr) << "the weights file names no WOOD";
}

TEST_F(BattleTiers, TheQuestTableGrantsOnlyWhatTheRuleLetsThrough) {
    struct Row {
        const char* mCoins;
        const char* mCount;
        int32_t mGuaranteed;
        int32_t mHelperCount;
    };
    // Refused numbers become 0 and are not clamped to a limit, as 2147483647 and 100000 show. The
    // last row guards the width of the read: 4294967546 is 2^32 + 250 and 4294967298 is 2^32 + 2,
    // so a read cut to 32 bits would let through 250 and 2, the very values of the first row.
    const Row rows[] = {
        {"250", "2", 250, 2},
        {"-500", "-4", 0, 0},
        {"2147483647", "100000", 0, 0},
        {"4294967546", "4294967298", 0, 0},
    };
    for (const Row& row : rows) {
        // The numbers are spliced in as bare JSON text, so values wider than 32 bits reach the
        // parser as written. Widening the string char by char works because the text is plain
        // ASCII.
        const std::string text = std::string(R"({"battleTierQuestWeights":[{"name":"SILVER","GuaranteedCoins":)") + row.mCoins +
                                 R"(,"numRewards":1,"PoweUpTypes":[{"powerUpUid":11,"count":)" + row.mCount + R"(,"weight":5}]}]})";
        ASSERT_TRUE(Store()->ReplaceContainerFromText(u"DailyBattleQuestWeights", std::u16string(text.begin(), text.end()).c_str()));
        // The replaced text has no effect until the managers load again. The coins are overwritten
        // by each load, so they can be compared directly, unlike the list of choices.
        StartManagers();
        const BattleTierDBQReward* silver = Tiers()->FindTier(2)->GetQuestReward();
        ASSERT_NE(silver, nullptr) << row.mCoins;
        EXPECT_EQ(silver->mGuaranteedCoins, row.mGuaranteed) << row.mCoins;
        // A load adds the table's choices after those it had.
        const BattleTierDBQRewardType* choice = silver->GetPowerUpType(silver->GetPowerUpTypeCount() - 1);
        ASSERT_NE(choice, nullptr) << row.mCoins;
        EXPECT_EQ(choice->mCount, row.mHelperCount) << row.mCount;
    }
}

TEST_F(BattleTiers, ElementsOfOneIndexUpdateOneTierAndTheLaterValuesWin) {
    // This container takes the place of the fixture's own tier list, which is why the count below
    // is 1 and not 4.
    AddContainer(u"BattleTiers", uR"({"battleTiers":[
        {"index":1,"name":"BRONZE","subBattleTiers":[{"subIndex":1,"gainingPoint":10}]},
        {"index":1,"name":"COPPER","subBattleTiers":[{"subIndex":1,"gainingPoint":20},{"subIndex":1,"losingPoint":5}]}]})");
    Tiers()->Init();
    ASSERT_EQ(Tiers()->GetTierCount(), 1);
    EXPECT_EQ(Tiers()->FindTier(1)->mName, "COPPER");
    EXPECT_EQ(Tiers()->FindTier(1)->GetSubTierCount(), 1);
    // Elements merge field by field. The gaining point goes from 10 to 20, and the last element,
    // which has only a losing point, sets 5 and leaves the 20 alone.
    EXPECT_EQ(Tiers()->FindTier(1)->FindSubTier(1)->mGainingPoint, 20);
    EXPECT_EQ(Tiers()->FindTier(1)->FindSubTier(1)->mLosingPoint, 5);
}

TEST_F(BattleTiers, WithoutTheFilesNoKeyNamesATier) {
    AddContainer(u"BattleTiers", u"{}");
    AddContainer(u"DailyBattleQuestWeights", u"{}");
    Tiers()->Init();
    EXPECT_EQ(Tiers()->GetTierCount(), 0);
    EXPECT_EQ(Tiers()->GetTierIndex(Key("SILVER-2")), -1);
    // A failed parse gives tier 0, which is also the index of the lowest tier when the files are
    // present. A caller that must tell an unknown key from that tier has to use GetTierIndex and
    // its -1.
    EXPECT_EQ(Tiers()->ParseTierKey(Key("SILVER-2")).mTier, 0);
    EXPECT_EQ(Tiers()->GetTierChange(), kBattleTierChangeNone);
}

TEST_F(BattleTiers, TierKeysNameATierAndASubTier) {
    Tiers()->Init();
    struct Row {
        const char* mKey;
        int32_t mIndex;
        int32_t mTier;
        int32_t mSubTier;
    };
    // The name is what stands before the first dash, matched with its case, and a key without a
    // dash names nothing. The sub-tier is read as a leading number: "2x" and "2-5" both give 2,
    // nothing after the dash gives 0, "-4" keeps its sign, and a number too large for 32 bits
    // stops at 2147483647.
    const Row rows[] = {{"SILVER-3", 2, 2, 3},  {"silver-3", -1, 0, 0},  {"GOLD-1", 3, 3, 1},    {"PLATINUM-1", -1, 0, 0},
                        {"SILVER", -1, 0, 0},   {"-SILVER-2", -1, 0, 0}, {"BRONZE-2x", 1, 1, 2}, {"BRONZE-", 1, 1, 0},
                        {"BRONZE-2-5", 1, 1, 2}, {"BRONZE--4", 1, 1, -4}, {"", -1, 0, 0},
                        {"BRONZE-99999999999", 1, 1, 2147483647}};
    for (const Row& row : rows) {
        EXPECT_EQ(Tiers()->GetTierIndex(Key(row.mKey)), row.mIndex) << row.mKey;
        const BattleTierManager::TierKey parsed = Tiers()->ParseTierKey(Key(row.mKey));
        EXPECT_EQ(parsed.mTier, row.mTier) << row.mKey;
        EXPECT_EQ(parsed.mSubTier, row.mSubTier) << row.mKey;
    }
    // The player record asks through the application for the index of a tier name.
    EXPECT_EQ(Tiers()->FindTierByName(Key("GOLD"))->mIndex, 3);
    // This lookup takes the bare name, while GetTierIndex refuses "SILVER" for want of a dash. An
    // empty name gives null and not the lowest tier.
    EXPECT_EQ(Tiers()->FindTierByName(Key("")), nullptr);
}

TEST_F(BattleTiers, TheChangeFromThePreviousTierToTheCurrentOne) {
    Tiers()->Init();
    struct Row {
        const char* mTier;
        const char* mPrevious;
        int32_t mChange;
        int32_t mFrom;
        int32_t mTo;
    };
    // Tiers are compared first and sub-tiers only within one tier, so SILVER-1 after BRONZE-3 is a
    // tier up although 1 is less than 3. An unknown current tier is no change, but an unknown
    // previous one counts as below every tier, so SILVER-2 after an empty key is a tier up from
    // -1. A negative sub-tier makes no sub-tier change.
    const Row rows[] = {{"SILVER-1", "BRONZE-3", kBattleTierChangeTierUp, 1, 2},
                        {"BRONZE-3", "SILVER-1", kBattleTierChangeTierDown, 1, 1},
                        {"BRONZE-2", "BRONZE-3", kBattleTierChangeSubTierDown, 1, 1},
                        {"BRONZE-3", "BRONZE-2", kBattleTierChangeSubTierUp, 1, 1},
                        {"BRONZE-3", "BRONZE-3", kBattleTierChangeNone, 1, 1},
                        {"PLATINUM-3", "BRONZE-3", kBattleTierChangeNone, -1, -1},
                        {"SILVER-2", "", kBattleTierChangeTierUp, -1, 2},
                        {"BRONZE--1", "BRONZE-1", kBattleTierChangeNone, 1, 1}};
    for (const Row& row : rows) {
        SetTiers(row.mTier, row.mPrevious);
        EXPECT_EQ(Tiers()->GetTierChange(), row.mChange) << row.mTier << " after " << row.mPrevious;
        // The displayed pair is worked out here and kept until the next call. Only a tier up keeps
        // the previous tier as its start: after SILVER-1 to BRONZE-3 both ends are 1, the current
        // tier.
        Tiers()->UpdateDisplayedTierChange();
        EXPECT_EQ(Tiers()->GetFromTierIndex(), row.mFrom) << row.mTier << " after " << row.mPrevious;
        EXPECT_EQ(Tiers()->GetToTierIndex(), row.mTo) << row.mTier << " after " << row.mPrevious;
    }
    // The bubbles ask the same manager.
    SetTiers("SILVER-1", "BRONZE-3");
    // The two enumerations are compared as plain numbers, so renumbering one without the other
    // breaks the bubbles.
    EXPECT_EQ(BubbleNotificationManager::kTierUp, Tiers()->GetTierChange());
}

TEST_F(BattleTiers, ACheckedTierChangeOpensTheViewThatShowsItWhileOnline) {
    Tiers()->Init();
    std::vector<uint32_t> opened;
    TestSupport::RecordingHandler scenes('s');
    // The payload arrives as a void pointer to the message's IMessageRC base, so it is cast back
    // to that type first and then down to the message. The integer inside is the hash of the
    // view's name.
    scenes.SetAction([&opened](TestSupport::RecordingHandler&, uint32_t, void* data) {
        opened.push_back(static_cast<uint32_t>(static_cast<Zazi::Messaging::MessageBasicRC<1>*>(static_cast<Zazi::Messaging::IMessageRC*>(data))->GetInt()));
    });
    mServer->AddHandler(&scenes, 913);
    const uint32_t tierInfo = PaloSceneHelpers::HashString("BattlesTierInfo");
    const uint32_t leaderboard = PaloSceneHelpers::HashString("PaloSceneBattlesLeaderboard");
    struct Row {
        const char* mName;
        const char* mTier;
        const char* mPrevious;
        bool mOnline;
        bool mUnlocked;
        std::vector<uint32_t> mOpened;
    };
    // The order of the rows matters. An unlock is not taken back between rows, so the one row that
    // needs the tutorial undone has to come first.
    const std::vector<Row> rows = {
        {"up, tutorial not done", "SILVER-1", "BRONZE-3", true, false, {leaderboard}},
        {"down, tutorial done", "BRONZE-1", "SILVER-3", true, true, {tierInfo}},
        {"offline", "SILVER-1", "BRONZE-3", false, true, {}},
        {"same tier", "SILVER-1", "SILVER-2", true, true, {}},
        {"unknown tier", "PLATINUM-1", "SILVER-2", true, true, {}},
    };
    for (const Row& row : rows) {
        TestSupport::gScriptedNetworkOnline = row.mOnline;
        SetTiers(row.mTier, row.mPrevious);
        if (row.mUnlocked) mProfile->AddUnlock(BattleTierManager::kUnlockBattleLeaderboardTutorial);
        // -7 is neither a tier index nor the -1 of an unknown tier. The -1 found after the loop
        // must therefore have been written by the check in the last row, whose current tier is
        // unknown.
        Tiers()->SetDisplayedTierChange(-7, -7);
        opened.clear();
        mServer->MessageSend(BattleTierManager::kMsgCheckTierChange);
        // Runs what the handlers left in the queue, so that a view request which was posted and
        // not sent at once is still counted for this row.
        mServer->ProcessQueue();
        EXPECT_EQ(opened, row.mOpened) << row.mName;
    }
    EXPECT_EQ(Tiers()->GetFromTierIndex(), -1) << "no change shows the current tier";
    mServer->RemoveHandler(&scenes, 913);
    Tiers()->Shutdown();
    TestSupport::gScriptedNetworkOnline = true;
    // These are the conditions under which the first row opened a view: online and a tier up. An
    // empty list can then only mean that the manager no longer hears the check.
    SetTiers("SILVER-1", "BRONZE-3");
    opened.clear();
    mServer->AddHandler(&scenes, 913);
    mServer->MessageSend(BattleTierManager::kMsgCheckTierChange);
    mServer->ProcessQueue();
    mServer->RemoveHandler(&scenes, 913);
    EXPECT_TRUE(opened.empty()) << "a manager shut down listens no more";
}

TEST_F(BattleTiers, AnAcknowledgedChangeGoesOutAtOnce) {
    Tiers()->Init();
    Tiers()->AckTierChange();
    EXPECT_EQ(QueuedOfType(NARC::AckTierChangeCommand::kTypeId), 1);
    // The count above shows only that the command is queued. With a token given and a post
    // answered, the last body is searched for the command's name to show that it really left.
    GiveToken();
    PostAnswered(Ok(R"({"result":"SUCCESS","commands":[]})"));
    ASSERT_FALSE(mGame.mPosts.empty());
    const std::vector<std::string> names = CommandsOf(mGame.mPosts.back().mBody);
    EXPECT_NE(std::find(names.begin(), names.end(), "ackTierChange"), names.end()) << mGame.mPosts.back().mBody;
}

TEST_F(BattleTiers, TopPlayersAreKeptPerTierByRankUpToTheFourthPosition) {
    Tiers()->Init();
    // BRONZE is given out of order, with one player lacking a rank, to test the sort: a, b, c, d,
    // e and then the unranked one. GOLD holds text where a list belongs and must end up empty
    // without disturbing the other tiers.
    AnswerNode reply(R"({"BRONZE":[{"rivoriId":"c","rank":3},{"rivoriId":"none"},{"rivoriId":"a","rank":1,"trophies":900,"friend":true,
                                    "facebookId":"fb","avatarIconId":4},{"rivoriId":"b","rank":2},{"rivoriId":"e","rank":5},{"rivoriId":"d","rank":4}],
                         "SILVER":[{"rivoriId":"s","rank":0}],"WOOD":[{"rivoriId":"w","rank":1}],"GOLD":"none","bronze":[{"rivoriId":"x"}]})");
    Tiers()->ReadTopPlayers(reply.Get());
    const char* bronze[] = {"a", "b", "c", "d"};
    for (int32_t position = 0; position < 4; ++position) {
        const BattleTierTopPlayer* player = Tiers()->GetTopPlayer(position, 1);
        ASSERT_NE(player, nullptr) << position;
        EXPECT_EQ(player->mRivoriId, bronze[position]) << position;
    }
    EXPECT_EQ(Tiers()->GetTopPlayer(0, 1)->mTrophies, 900);
    EXPECT_TRUE(Tiers()->GetTopPlayer(0, 1)->mFriend);
    EXPECT_EQ(Tiers()->GetTopPlayer(0, 1)->mAvatarIconId, 4);
    EXPECT_EQ(Tiers()->GetTopPlayer(4, 1), nullptr) << "past the position limit, though the list is longer";
    EXPECT_EQ(Tiers()->GetTopPlayer(-1, 1), nullptr);
    EXPECT_EQ(Tiers()->GetTopPlayer(0, 0), nullptr) << "the lowest tier has no top players";
    // No tier has index 6, and the answer is null as for a bad position.
    EXPECT_EQ(Tiers()->GetTopPlayer(0, 6), nullptr);
    ASSERT_NE(Tiers()->GetTopPlayer(0, 2), nullptr);
    // A rank of 0 is read as unranked. Taken as a number it would sort this player ahead of rank
    // 1.
    EXPECT_EQ(Tiers()->GetTopPlayer(0, 2)->mRank, BattleTierTopPlayer::kUnranked);
    EXPECT_EQ(Tiers()->GetTopPlayer(0, 3), nullptr);
    // The unranked player sorts after every ranked one, and a second reply appends.
    AnswerNode more(R"({"SILVER":[{"rivoriId":"t","rank":9}]})");
    Tiers()->ReadTopPlayers(more.Get());
    // The second reply's rank 9 moves ahead of the player already there, so the list is sorted
    // again after the append.
    EXPECT_EQ(Tiers()->GetTopPlayer(0, 2)->mRivoriId, "t");
    EXPECT_EQ(Tiers()->GetTopPlayer(1, 2)->mRivoriId, "s");
    Tiers()->ClearTopPlayers(2);
    EXPECT_EQ(Tiers()->GetTopPlayer(0, 2), nullptr);
    EXPECT_NE(Tiers()->GetTopPlayer(0, 1), nullptr);
    // Clearing a tier that does not exist must simply return; there is no result to check.
    Tiers()->ClearTopPlayers(9);
}

} // namespace
} // namespace BattleTesting
