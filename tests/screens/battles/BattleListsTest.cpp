// The battle lists read from canned replies: each state a list shows, the deadlines with their
// margins, the local side taken from the local player, the reply's globals, offered opponents,
// rematch invitations and friends' reward tables.
#include "BattleFixture.h"

#include "profile/player/OutsideText.h"

#include <gtest/gtest.h>

namespace BattleTesting {
namespace {

// Runs canned JSON replies through the battle readers and checks the Battle objects that come out.
// A case builds its reply as text, wraps it in an AnswerNode, hands the root to a reader and
// inspects the fixture's mList or a battle returned on its own. The readers also consult state
// outside the reply, namely the local player (id 42, named Ana) and the session's friends, so
// friends are set before the read that depends on them. Reading into a list that already holds
// battles replaces its contents, which lets one case read several replies in a row.
class BattleLists : public BattleFixture {};

// An opponent's name of 100 KB stands in a row as its start, cut with an ellipsis to a row's name,
// not as a label too long to draw, which shows nothing.
TEST_F(BattleLists, AnOpponentsEndlessNameIsCutToWhatARowShows) {
    // The order of a BattleState matters, as its fields are positional: here "7" is the opponent's
    // id, "PLAY" the action, the null the result text, and 1000000 the play deadline in
    // milliseconds.
    std::string battle = BattleJson({"new", "b-long", "7", -1, 1800, "PLAY", nullptr, 1000000, 5});
    const std::string shortName = R"("avatarName":"Opp7")";
    // The short name is swapped in the finished text. If the helper ever wrote the name
    // differently, find would return npos and replace would throw, so the case cannot go on
    // quietly with the short name.
    battle.replace(battle.find(shortName), shortName.size(), R"("avatarName":")" + std::string(102400, 'n') + "\"");
    AnswerNode reply(R"({"currentBattles":[)" + battle + "]}");
    ReadCurrentBattles(reply.Get(), &mList);
    ASSERT_EQ(mList.size(), 1u);
    const std::string shown = mList.front()->mOppBattleRecord.GetDisplayName().c_str();
    // The limit counts characters, not bytes: kNameCharacters - 1 letters plus one ellipsis make
    // exactly kNameCharacters, although the ellipsis alone takes three bytes in UTF-8.
    EXPECT_EQ(shown, std::string(Zazi::RivoriApp::OutsideText::kNameCharacters - 1, 'n') + "\u2026");
}

TEST_F(BattleLists, CurrentAndHistoryRepliesGiveOneBattleForEachStateTheyHold) {
    // Server times in ms; the deadlines lose 300000 (play) and 30000 (result) on reading.
    const std::vector<BattleState> current = {
        {"new", "b-new", "7", -1, 1800, "PLAY", nullptr, 1000000, 5},
        {"in progress", "b-wait", "8", 2100, -1, "TAUNT", nullptr, 200000, 5},
        {"result to see", "b-seen", "9", 1500, 1400, "RESULT", nullptr, 0, 5},
    };
    // Result texts match without regard to case but only as whole words, so "loss" reads as a loss
    // while "Won" is no known result. Such a battle is still listed, with -1 as its result,
    // instead of being dropped.
    const std::vector<BattleState> history = {
        {"won", "b-won", "10", 2000, 1500, "RESULT", "WIN", 900000, 111},
        {"lost", "b-lost", "11", 1000, 1500, "RESULT", "loss", 900000, 222},
        {"expired", "b-gone", "12", -1, 1500, nullptr, "OPP_TIMEDOUT", 900000, 333},
        {"unknown result", "b-odd", "13", 10, 5, nullptr, "Won", 900000, 444},
    };
    struct Expected {
        const char* mId;
        int32_t mSource;
        int32_t mAction;
        int32_t mResult;
        int64_t mPlayTimeout;
        int64_t mResultTimeout;
        int64_t mHisExpTime;
    };
    // Rows follow the order in which the two lists are joined below, current first and history
    // after. For b-new 1000000 - 300000 leaves 700000; for b-wait 200000 - 300000 would be
    // negative and becomes 0. The expiry time is kept for history battles only: the current rows
    // are given 5 and expect 0.
    const Expected expected[] = {
        {"b-new", kBattleSourceCurrent, kBattleActionPlay, -1, 700000, 15000, 0},
        {"b-wait", kBattleSourceCurrent, kBattleActionTaunt, -1, 0, 15000, 0},
        {"b-seen", kBattleSourceCurrent, kBattleActionResult, -1, 0, 15000, 0},
        {"b-won", kBattleSourceHistory, kBattleActionResult, kBattleResultWin, 0, 0, 111},
        {"b-lost", kBattleSourceHistory, kBattleActionResult, kBattleResultLoss, 0, 0, 222},
        {"b-gone", kBattleSourceHistory, -1, kBattleResultOpponentTimedOut, 0, 0, 333},
        {"b-odd", kBattleSourceHistory, -1, -1, 0, 0, 444},
    };
    AnswerNode currentReply(R"({"currentBattles":)" + BattleArray(current) +
                            R"(,"ftueBotId":"bot-1","scoreLimitForDrawReward":1200,"maxBattlesReached":true})");
    AnswerNode historyReply(R"({"historyBattles":)" + BattleArray(history) + "}");
    // A second list is needed because a read rebuilds the list it is given; reading the history
    // into mList would discard the current battles before they are compared.
    BattleList historyList;
    ReadCurrentBattles(currentReply.Get(), &mList);
    ReadHistoryBattles(historyReply.Get(), &historyList);
    ASSERT_EQ(mList.size(), current.size());
    ASSERT_EQ(historyList.size(), history.size());
    // Only pointers are copied here, so both lists have to stay untouched until the loop is done.
    // The two size checks above make sure that index i names the same battle here and in the
    // expected table of seven rows.
    std::vector<Battle*> all(mList.begin(), mList.end());
    all.insert(all.end(), historyList.begin(), historyList.end());
    for (size_t i = 0; i < all.size(); ++i) {
        const Battle& battle = *all[i];
        const Expected& row = expected[i];
        EXPECT_EQ(battle.mBattleId, row.mId);
        EXPECT_EQ(battle.mSource, row.mSource) << row.mId;
        EXPECT_EQ(battle.mMyBattleRecord.mBattleAction, row.mAction) << row.mId;
        EXPECT_EQ(battle.mMyBattleRecord.mBattleResult, row.mResult) << row.mId;
        EXPECT_EQ(battle.mPlayTimeout, row.mPlayTimeout) << row.mId;
        EXPECT_EQ(battle.mResultTimeout, row.mResultTimeout) << row.mId;
        EXPECT_EQ(battle.mHisExpTime, row.mHisExpTime) << row.mId;
        // The local side is the local player whatever the reply's record says...
        EXPECT_EQ(battle.mMyBattleRecord.mRivoriId, "42") << row.mId;
        EXPECT_EQ(battle.mMyBattleRecord.mAvatarName, "Ana") << row.mId;
        EXPECT_EQ(battle.mMyBattleRecord.mAvatarIconId, 7) << row.mId;
        EXPECT_EQ(battle.mMyBattleRecord.mLevel, 5) << row.mId;
        EXPECT_EQ(battle.mMyBattleRecord.mTier, "SILVER-2") << row.mId;
        // ...with its score, trophies, rewards and game from the reply.
        EXPECT_EQ(battle.mMyBattleRecord.mTrophies, 410) << row.mId;
        EXPECT_EQ(battle.mMyBattleRecord.mTotalBattles, 12) << row.mId;
        EXPECT_EQ(battle.mMyBattleRecord.GetRewardValue(kBattleRewardCoins, kBattleResultWin), 50) << row.mId;
        EXPECT_EQ(battle.mMyBattleRecord.GetRewardValue(kBattleRewardTrophies, kBattleResultDraw), 4) << row.mId;
        EXPECT_EQ(battle.mMyBattleRecord.GetGameSeed(), 77) << row.mId;
        EXPECT_TRUE(battle.mMyBattleRecord.mCanTaunt) << row.mId;
        // A time in milliseconds of this size does not fit 32 bits, so the check also guards
        // against narrowing on the way from the reply to the record.
        EXPECT_EQ(battle.mMyBattleRecord.mLastTauntSentTime, 1700000000000) << row.mId;
        EXPECT_EQ(battle.mOppBattleRecord.mTier, "BRONZE-2") << row.mId;
        EXPECT_EQ(battle.mOppBattleRecord.GetGameSeed(), 4242) << row.mId;
        EXPECT_EQ(std::string(battle.mOppBattleRecord.GetDisplayName().c_str()), "Opp" + std::string(battle.mOppBattleRecord.mRivoriId.c_str())) << row.mId;
    }
    // These three globals came with the current reply. The history reply, read after it, holds
    // none of the fields, so the checks also show that reading a history leaves them as they were.
    EXPECT_EQ(FtueBotId, "bot-1");
    EXPECT_EQ(ScoreLimitForDrawReward, 1200);
    EXPECT_TRUE(MaxBattlesReachedFlag);
    ClearBattleList(&historyList);
    EXPECT_TRUE(historyList.empty());
}

TEST_F(BattleLists, DeadlinesLoseTheirMarginAndNeverGoBelowZero) {
    struct Row {
        int64_t mPlay;
        int64_t mResult;
        int64_t mPlayRead;
        int64_t mResultRead;
    };
    // The first row lies below both margins and gives 0, not -100000 and -10000. The last two rows
    // sit on the edge: 300000 and 30000 leave exactly 0, one millisecond more leaves 1. Deadlines
    // of 0 or below stay at 0 too.
    const Row rows[] = {{200000, 20000, 0, 0}, {1000000, 45000, 700000, 15000}, {0, 0, 0, 0},
                        {-5, -5, 0, 0},        {300000, 30000, 0, 0},           {300001, 30001, 1, 1}};
    for (const Row& row : rows) {
        // The element is written out here so that both deadlines can vary by row. An empty
        // myBattleRecord is enough for a battle to read, and so is an opponent with nothing but an
        // id.
        AnswerNode reply(R"({"currentBattles":[{"battleId":"b","myBattleRecord":{},"oppBattleRecord":{"rivoriId":"7"},"playTimeout":)" +
                         std::to_string(row.mPlay) + R"(,"resultTimeout":)" + std::to_string(row.mResult) + "}]}");
        // mList still holds the battle of the row before; the size of 1 checked next holds only
        // because the read replaces it instead of appending.
        ReadCurrentBattles(reply.Get(), &mList);
        ASSERT_EQ(mList.size(), 1u) << row.mPlay;
        EXPECT_EQ(mList[0]->mPlayTimeout, row.mPlayRead) << row.mPlay;
        EXPECT_EQ(mList[0]->mResultTimeout, row.mResultRead) << row.mResult;
    }
}

TEST_F(BattleLists, BattlesThatDoNotReadAreDroppedAndTheListIsRebuiltWhole) {
    AnswerNode first(R"({"currentBattles":[{"battleId":"a","myBattleRecord":{},"oppBattleRecord":{"rivoriId":"7"}}]})");
    ReadCurrentBattles(first.Get(), &mList);
    ASSERT_EQ(mList.size(), 1u);
    // Six elements fail before the good one: an opponent that is absent, one that is a string, one
    // without rivoriId, and three elements that are no objects. Each is skipped on its own, so the
    // element after them still reads. Battle "a" of the first reply must be gone as well.
    AnswerNode second(R"({"currentBattles":[
        {"battleId":"no opponent","myBattleRecord":{}},
        {"battleId":"opponent no object","myBattleRecord":{},"oppBattleRecord":"7"},
        {"battleId":"opponent without id","myBattleRecord":{},"oppBattleRecord":{"userName":"x"}},
        17, "text", null,
        {"battleId":"kept","myBattleRecord":{},"oppBattleRecord":{"rivoriId":"8"}}]})");
    ReadCurrentBattles(second.Get(), &mList);
    ASSERT_EQ(mList.size(), 1u);
    EXPECT_EQ(mList[0]->mBattleId, "kept");
    AnswerNode none(R"({"somethingElse":[]})");
    ReadCurrentBattles(none.Get(), &mList);
    EXPECT_TRUE(mList.empty()) << "a reply without the array empties the list";
    // A null list has no outcome to compare; the case passes this step when the call simply
    // returns.
    ReadCurrentBattles(first.Get(), nullptr);
}

TEST_F(BattleLists, TextsOfTheEnumerationsReadWholeIgnoringCase) {
    struct Row {
        const char* mText;
        // Holding the parser as a function pointer lets one table cover the three enumerations,
        // which share the rule that an unmatched text gives -1.
        int32_t (*mParse)(const char*);
        int32_t mValue;
    };
    // The misses are near ones on purpose: "PLAYS" would pass a prefix comparison, and "TIMEDOUT "
    // with its trailing space would pass one that trims. The hits vary the case, as in
    // "opp_timedout" and "Energy".
    const Row rows[] = {{"win", &ParseBattleResult, kBattleResultWin},
                        {"Won", &ParseBattleResult, -1},
                        {"opp_timedout", &ParseBattleResult, kBattleResultOpponentTimedOut},
                        {"TIMEDOUT ", &ParseBattleResult, -1},
                        {"", &ParseBattleResult, -1},
                        {"rematch", &ParseBattleAction, kBattleActionRematch},
                        {"PLAYS", &ParseBattleAction, -1},
                        {"xp", &ParseBattleRewardType, kBattleRewardXp},
                        {"Energy", &ParseBattleRewardType, kBattleRewardEnergy},
                        {"gems", &ParseBattleRewardType, -1}};
    for (const Row& row : rows) EXPECT_EQ(row.mParse(row.mText), row.mValue) << '"' << row.mText << '"';
    EXPECT_EQ(ParseBattleResult(nullptr), -1);
}

TEST_F(BattleLists, RewardItemsOfUnknownTypesAreKeptAndNeverFound) {
    // Of the four items one has an unknown type, one is complete, one has no type and one has no
    // value. All four keep their place in the list, which is why the indexes below match the
    // reply's order.
    AnswerNode reply(R"({"currentBattles":[{"battleId":"b","myBattleRecord":{"rewards":{"win":{"items":[
        {"type":"gems","value":90},{"type":"xp","value":12},{"value":3},{"type":"COINS"}]}}},"oppBattleRecord":{"rivoriId":"7"}}]})");
    ReadCurrentBattles(reply.Get(), &mList);
    ASSERT_EQ(mList.size(), 1u);
    const BattleRewardList& win = mList[0]->mMyBattleRecord.mWinRewards;
    ASSERT_EQ(win.size(), 4u);
    EXPECT_EQ(win[0].mType, -1);
    EXPECT_EQ(win[0].mValue, 90);
    EXPECT_EQ(win[1].mType, kBattleRewardXp);
    EXPECT_EQ(win[1].mValue, 12);
    EXPECT_EQ(win[3].mType, kBattleRewardCoins);
    EXPECT_EQ(win[3].mValue, 0);
    // Item 0 is stored with type -1 and value 90, so a lookup that merely compared types would
    // return 90 when asked for -1. The lookup has to refuse that type and answer 0.
    EXPECT_EQ(mList[0]->mMyBattleRecord.GetRewardValue(-1, kBattleResultWin), 0) << "an unknown type is no reward";
    EXPECT_EQ(mList[0]->mMyBattleRecord.GetRewardValue(kBattleRewardXp, kBattleResultWin), 12);
    EXPECT_TRUE(mList[0]->mMyBattleRecord.mLossRewards.empty());
}

TEST_F(BattleLists, OfferedOpponentsNeedTheLocalTrophiesOfTheReply) {
    // Only the first of the three elements can become a battle: the second has no id and the third
    // no trophies. gameData is a string that itself holds JSON, so the seed 5 appears only after
    // that inner text is parsed.
    const std::string opponents = R"("opponents":[{"rivoriId":"7","avatarName":"Seven","trophies":320,"score":900,"gameData":"{\"seed\":5}",
        "rewards":)" + Rewards(30, 10, 2, 1) + R"(},{"avatarName":"no id","trophies":1},{"rivoriId":"8","avatarName":"no trophies"}])";
    AnswerNode without("{" + opponents + "}");
    ReadOfferedOpponents(without.Get(), &mList);
    EXPECT_TRUE(mList.empty()) << "without myTrophies no local side reads";
    AnswerNode with(R"({"myTrophies":410,)" + opponents + "}");
    ReadOfferedOpponents(with.Get(), &mList);
    ASSERT_EQ(mList.size(), 1u);
    const Battle& battle = *mList[0];
    EXPECT_EQ(battle.mSource, kBattleSourceOffered);
    EXPECT_EQ(battle.mMyBattleRecord.mRivoriId, "42");
    EXPECT_EQ(battle.mMyBattleRecord.mTrophies, 410);
    // Neither the reply nor the element names an action, so play is what the reader gives an
    // offered battle by itself.
    EXPECT_EQ(battle.mMyBattleRecord.mBattleAction, kBattleActionPlay);
    EXPECT_EQ(battle.mMyBattleRecord.GetRewardValue(kBattleRewardCoins, kBattleResultWin), 30) << "the element's rewards are the local side's";
    EXPECT_EQ(battle.mOppBattleRecord.mTrophies, 320);
    EXPECT_EQ(battle.mOppBattleRecord.GetGameSeed(), 5);
    EXPECT_FALSE(battle.mRematch);
    EXPECT_EQ(FtueBotId, "") << "an offered list names no tutorial bot";
}

TEST_F(BattleLists, ARematchInvitationIsAnOfferedRematchOrNothing) {
    AnswerNode reply(R"({"myTrophies":5,"opponent":{"rivoriId":"7","trophies":3}})");
    // The battle is handed over to the caller, which deletes it below. A null return is the only
    // sign of an invitation that did not read.
    Battle* battle = ReadRematchOpponent(reply.Get());
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(battle->mRematch);
    EXPECT_EQ(battle->mSource, kBattleSourceOffered);
    EXPECT_EQ(battle->mOppBattleRecord.mRivoriId, "7");
    delete battle;
    // One text for each way to fail: no opponent, an opponent that is an array instead of an
    // object, and no myTrophies for the local side.
    for (const char* text : {R"({"myTrophies":5})", R"({"myTrophies":5,"opponent":[1]})", R"({"opponent":{"rivoriId":"7","trophies":3}})"}) {
        AnswerNode bad(text);
        EXPECT_EQ(ReadRematchOpponent(bad.Get()), nullptr) << text;
    }
}

TEST_F(BattleLists, AFriendsHistoryBattleTakesTheFriendRewardsAndACurrentOneNever) {
    SetFriends({{"fb-7", "Seven Friend", true}});
    // The same battle text goes into a history and a current reply, so any difference between the
    // two results comes from the kind of list alone. The friend is recognised by facebookId.
    const std::string battle = R"({"battleId":"b","myBattleRecord":{"rewards":)" + Rewards(50, 20, 5, 4) +
                               R"(},"oppBattleRecord":{"rivoriId":"7","facebookId":"fb-7","userName":"Sev","rewards":)" + Rewards(1, 1, 1, 1) + "}}";
    // The first number is the coins for a win and the third those for a loss. Taking this table
    // turns the local side's 50 into 80 and the opponent's 1 into 8, so both sides are replaced.
    const std::string fb = R"("fbRewards":)" + Rewards(80, 0, 8, 0);
    AnswerNode history(R"({"historyBattles":[)" + battle + "]," + fb + "}");
    ReadHistoryBattles(history.Get(), &mList);
    ASSERT_EQ(mList.size(), 1u);
    EXPECT_TRUE(mList[0]->mFriend);
    EXPECT_EQ(mList[0]->mMyBattleRecord.GetRewardValue(kBattleRewardCoins, kBattleResultWin), 80);
    EXPECT_EQ(mList[0]->mOppBattleRecord.GetRewardValue(kBattleRewardCoins, kBattleResultLoss), 8);
    EXPECT_EQ(mList[0]->mOppBattleRecord.GetDisplayName(), "Sev");
    AnswerNode current(R"({"currentBattles":[)" + battle + "]," + fb + "}");
    ReadCurrentBattles(current.Get(), &mList);
    ASSERT_EQ(mList.size(), 1u);
    EXPECT_FALSE(mList[0]->mFriend);
    EXPECT_EQ(mList[0]->mMyBattleRecord.GetRewardValue(kBattleRewardCoins, kBattleResultWin), 50);
    // Not a friend: the history battle keeps its own tables.
    SetFriends({});
    // The reply is the one read earlier, unchanged. Only the session's friends differ, so
    // friendship is decided anew at each read.
    ReadHistoryBattles(history.Get(), &mList);
    ASSERT_EQ(mList.size(), 1u);
    EXPECT_FALSE(mList[0]->mFriend);
    EXPECT_EQ(mList[0]->mMyBattleRecord.GetRewardValue(kBattleRewardCoins, kBattleResultWin), 50);
}

TEST_F(BattleLists, AFriendEntryReadsOnlyAFriendOfTheSession) {
    SetFriends({{"fb-7", "Seven Friend", true}});
    AnswerNode reply(R"({"friends":[{"rivoriId":"7","facebookId":"fb-7","tier":"GOLD-1","maxBattlesReached":true},
                                    {"rivoriId":"8","facebookId":"fb-8"}],"fbRewards":)" + Rewards(60, 0, 6, 0) + "}");
    Zazi::Json::JsonDomNode* friends = Zazi::GameFoundation::JsonUtil::GetMember(reply.Get(), "friends");
    BattleRecord known;
    // The root of the reply is passed along with the element because fbRewards stands beside the
    // friends array, not inside an entry; the 60 coins checked below come from there.
    ASSERT_TRUE(known.ReadFriend(Zazi::GameFoundation::JsonUtil::GetArrayElement(friends, 0), false, reply.Get()));
    EXPECT_EQ(known.mRivoriId, "7");
    EXPECT_EQ(known.mFacebookId, "fb-7");
    // The entry carries no name, so this one comes from the session's friend with the same social
    // id.
    EXPECT_EQ(known.mAvatarName, "Seven Friend");
    EXPECT_EQ(known.mTier, "GOLD-1");
    EXPECT_TRUE(known.mMaxBattlesReached);
    EXPECT_EQ(known.GetRewardValue(kBattleRewardCoins, kBattleResultWin), 60);
    BattleRecord stranger;
    EXPECT_FALSE(stranger.ReadFriend(Zazi::GameFoundation::JsonUtil::GetArrayElement(friends, 1), false, reply.Get()));
    EXPECT_TRUE(stranger.mRivoriId.empty()) << "nothing is filled for a stranger";
    // Signed out, the local side has no social id: no friend battle reads.
    Battle battle;
    // A refused read is not an untouched battle: the friend mark, the source and the local side
    // are filled in before it returns false, as the checks below show. Callers have to go by the
    // return value.
    EXPECT_FALSE(battle.Read(Zazi::GameFoundation::JsonUtil::GetArrayElement(friends, 0), kBattleSourceFriend, reply.Get()));
    EXPECT_TRUE(battle.mFriend);
    EXPECT_EQ(battle.mSource, kBattleSourceFriend);
    EXPECT_EQ(battle.mMyBattleRecord.mRivoriId, "42");
    EXPECT_EQ(battle.mMyBattleRecord.mBattleAction, kBattleActionPlay);
}

} // namespace
} // namespace BattleTesting
