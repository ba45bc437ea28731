// The rules the client applies to a battle beside the reading: the energy it costs, the rematch
// it becomes, the result the server confirms with the coins it earns once, and the taunt picked.
#include "BattleFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace BattleTesting {
namespace {

// Checks the rules straight on Battle objects, with no screen involved: a test fills the two side
// records by hand, calls one rule and reads the fields back. Server answers enter as JSON text
// through AnswerNode and ApplyConfirmedResult, and the coins they bring leave through
// TakeCoinsToCredit, which hands them out once. Coefficients, friends and taunts come from data
// the fixture installs, so a test adds them before the call that depends on them.
class BattleRules : public BattleFixture {};

TEST_F(BattleRules, TheTutorialBotCostsNoEnergyAndAMissingCostIsOne) {
    Battle battle;
    battle.mOppBattleRecord.mRivoriId = "7";
    // The same battle is asked again after each change of the container or the bot id, so the cost
    // has to be worked out on every call; a value kept from this first one would stay 1.
    EXPECT_EQ(battle.GetEnergyCost(), 1) << "no cost in the coefficients";
    AddContainer(u"CoreMechanicsCoefficients", uR"({"BattleGlobalEnergyCost":3})");
    EXPECT_EQ(battle.GetEnergyCost(), 3);
    FtueBotId = "7";
    EXPECT_EQ(battle.GetEnergyCost(), 0);
    // "70" starts with the opponent's "7", so a comparison by prefix would wrongly give 0 here.
    FtueBotId = "70";
    EXPECT_EQ(battle.GetEnergyCost(), 3) << "the ids are compared whole";
}

TEST_F(BattleRules, ARematchIsANewBattleAgainstTheSameOpponent) {
    SetFriends({{"fb-7", "Seven", true}});
    struct Row {
        const char* mName;
        const char* mFacebookId;
        bool mFriend;
        bool mFriendAfter;
        int32_t mSource;
    };
    // In the second row the battle itself is not marked as a friend's; only its Facebook id, fb-7,
    // matches the list set above, and that alone must turn mFriend on and the source to friend. In
    // the third row there is no id to look up, so the existing mark has to survive.
    const Row rows[] = {{"stranger", "", false, false, kBattleSourceOffered},
                        {"session friend", "fb-7", false, true, kBattleSourceFriend},
                        {"friend battle", "", true, true, kBattleSourceFriend}};
    for (const Row& row : rows) {
        Battle battle;
        battle.mSource = kBattleSourceHistory;
        battle.mFriend = row.mFriend;
        battle.mOppBattleRecord.mFacebookId = row.mFacebookId;
        // Both sides get the leftovers of a played battle first, so the zero, empty and -1 values
        // checked below can only come from PrepareRematch and not from a fresh record.
        for (BattleRecord* side : {&battle.mMyBattleRecord, &battle.mOppBattleRecord}) {
            side->mScore = 1500;
            side->mGameData = R"({"seed":1})";
            side->mBattleAction = kBattleActionResult;
            side->mBattleResult = kBattleResultDraw;
        }
        battle.PrepareRematch();
        EXPECT_EQ(battle.mFriend, row.mFriendAfter) << row.mName;
        EXPECT_EQ(battle.mSource, row.mSource) << row.mName;
        EXPECT_TRUE(battle.mRematch) << row.mName;
        // The two sides end up different: the player is set to play, while the opponent has no
        // action yet, written as -1.
        EXPECT_EQ(battle.mMyBattleRecord.mBattleAction, kBattleActionPlay) << row.mName;
        EXPECT_EQ(battle.mOppBattleRecord.mBattleAction, -1) << row.mName;
        for (const BattleRecord* side : {&battle.mMyBattleRecord, &battle.mOppBattleRecord}) {
            EXPECT_EQ(side->mScore, 0) << row.mName;
            EXPECT_TRUE(side->mGameData.empty()) << row.mName;
            EXPECT_EQ(side->mBattleResult, -1) << row.mName;
        }
    }
}

TEST_F(BattleRules, TheServersResultCountsAndItsCoinsAreCreditedOnce) {
    Battle battle;
    battle.mBattleId = "b-1";
    battle.mMyBattleRecord.mScore = 2000;
    battle.mOppBattleRecord.mScore = 1500;
    // The local win is worth 500, so coins taken from the client's own reading would show up at
    // once; the confirmed answer further down pays 7.
    battle.mMyBattleRecord.mWinRewards = {{kBattleRewardCoins, 500}};
    battle.DecideResult();
    ASSERT_EQ(battle.mMyBattleRecord.mBattleResult, kBattleResultWin) << "the client's own reading";
    EXPECT_EQ(battle.TakeCoinsToCredit(), 0) << "nothing is credited before the server confirms";

    // One reason for refusal each: the id of another battle, a result name that is not a known
    // one, no record for the player, and a root that is not an object. None may leave the battle
    // confirmed.
    const char* refused[] = {R"({"battleId":"b-2","myBattleRecord":{"battleResult":"WIN"}})",
                             R"({"battleId":"b-1","myBattleRecord":{"battleResult":"Won"}})",
                             R"({"battleId":"b-1"})", "[]"};
    for (const char* text : refused) {
        AnswerNode answer(text);
        EXPECT_FALSE(battle.ApplyConfirmedResult(answer.Get())) << text;
    }
    EXPECT_FALSE(battle.ApplyConfirmedResult(nullptr));
    EXPECT_FALSE(battle.IsResultConfirmed());

    // The server played the opponent's better game: its answer decides.
    AnswerNode answer(R"({"battleId":"b-1","myBattleRecord":{"battleResult":"LOSS","trophies":395,"rewards":)" + Rewards(40, 10, 7, 0) +
                      R"(},"oppBattleRecord":{"battleResult":"WIN","score":2600}})");
    ASSERT_TRUE(battle.ApplyConfirmedResult(answer.Get()));
    EXPECT_TRUE(battle.IsResultConfirmed());
    // The local reading was a win with 2000 against 1500. The answer overwrites the results of
    // both sides, the opponent's score and the player's trophies, so nothing of that reading
    // remains.
    EXPECT_EQ(battle.mMyBattleRecord.mBattleResult, kBattleResultLoss);
    EXPECT_EQ(battle.mOppBattleRecord.mBattleResult, kBattleResultWin);
    EXPECT_EQ(battle.mOppBattleRecord.mScore, 2600);
    EXPECT_EQ(battle.mMyBattleRecord.mTrophies, 395);
    EXPECT_EQ(battle.TakeCoinsToCredit(), 7) << "the loss reward of the server's table";
    EXPECT_EQ(battle.TakeCoinsToCredit(), 0) << "a second screen or a second answer credits nothing";
    // Applying the same answer again still succeeds, but it must not refill the coins already
    // taken.
    ASSERT_TRUE(battle.ApplyConfirmedResult(answer.Get()));
    EXPECT_EQ(battle.TakeCoinsToCredit(), 0);

    battle.PrepareRematch();
    EXPECT_FALSE(battle.IsResultConfirmed()) << "the rematch starts unconfirmed";
    EXPECT_EQ(battle.TakeCoinsToCredit(), 0);
}

TEST_F(BattleRules, AConfirmedRewardIsCreditedOnlyWithinTheRule) {
    struct Row {
        const char* mValue;
        int32_t mCredited;
    };
    // Whole amounts from 0 to 99999999 pass, and anything else credits 0. The range has to be
    // checked before the value is narrowed to 32 bits: -4294966796 would otherwise read as 500.
    const Row rows[] = {
        {"500", 500},
        {"0", 0},
        {"-500", 0},
        {"99999999", 99999999},
        {"100000000", 0},
        {"2147483647", 0},
        // Its low 32 bits would read as 1215752191.
        {"99999999999", 0},
        {"-4294966796", 0},
        {"12.5", 0},
    };
    for (const Row& row : rows) {
        Battle battle;
        battle.mBattleId = "b-9";
        AnswerNode answer(std::string(R"({"battleId":"b-9","myBattleRecord":{"battleResult":"WIN","rewards":{"win":{"items":[{"type":"COINS","value":)") +
                          row.mValue + R"(}]}}}})");
        // A reward outside the rule does not spoil the answer: the result is still confirmed and
        // only the coins are dropped.
        ASSERT_TRUE(battle.ApplyConfirmedResult(answer.Get())) << row.mValue;
        EXPECT_EQ(battle.TakeCoinsToCredit(), row.mCredited) << row.mValue;
    }
}

TEST_F(BattleRules, NoTauntIsPickedFromAnEmptyTable) {
    EXPECT_EQ(PickTauntId(), -1) << "no table";
    AddContainer(u"Taunts", uR"({"strings":{}})");
    EXPECT_EQ(PickTauntId(), -1) << "a table without members";
    // With "0" as the only member the pick has one possible outcome, so it can be compared
    // exactly.
    ASSERT_TRUE(Store()->ReplaceContainerFromText(u"Taunts", uR"({"strings":{"0":"STRID_TAUNT_A"}})"));
    EXPECT_EQ(PickTauntId(), 0);
    ASSERT_TRUE(Store()->ReplaceContainerFromText(u"Taunts", uR"({"strings":{"0":"A","1":"B","2":"C"}})"));
    // With three members the pick may differ from call to call, so only its range, 0 to 2, is
    // checked over twenty draws, not how the draws are spread.
    for (int i = 0; i < 20; ++i) {
        const int32_t id = PickTauntId();
        EXPECT_TRUE(id >= 0 && id <= 2) << id;
    }
}

} // namespace
} // namespace BattleTesting
