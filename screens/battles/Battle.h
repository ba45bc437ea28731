#pragma once
// A battle: two players play one timed game with the same random seed at different times, and
// the higher score wins. The record of one battle with its two sides as the game server sends
// them and their readers, the rules the client applies to a battle itself (its result from the
// two scores, the rematch, the energy cost, its telemetry key, the seed of its game), and the
// battle being played, which the battle screens set and the game-play state reads. Plain
// records, main thread only. The lists of battles and their readers: BattleLists.h.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

// How a battle was read.
enum BattleSource : int32_t {
    kBattleSourceNone = -1,
    kBattleSourceOffered = 0,
    kBattleSourceFriend = 1,
    kBattleSourceCurrent = 2,
    kBattleSourceHistory = 3,
};

enum BattleAction : int32_t { kBattleActionPlay = 0, kBattleActionTaunt = 1, kBattleActionResult = 2, kBattleActionRematch = 3 };

enum BattleResult : int32_t {
    kBattleResultWin = 0,
    kBattleResultLoss = 1,
    kBattleResultDraw = 2,
    kBattleResultTimedOut = 3,
    kBattleResultOpponentTimedOut = 4,
};

enum BattleRewardType : int32_t { kBattleRewardCoins = 0, kBattleRewardTrophies = 1, kBattleRewardXp = 2, kBattleRewardEnergy = 3 };

// The text of each value; "INVALID" outside the list.
const char* BattleActionName(int32_t action);
const char* BattleResultName(int32_t result);
const char* BattleRewardTypeName(int32_t type);
// The value whose text equals the whole text, ignoring case; -1 for none (and for null).
int32_t ParseBattleAction(const char* text);
int32_t ParseBattleResult(const char* text);
int32_t ParseBattleRewardType(const char* text);

struct BattleRewardItem {
    int32_t mType = -1;
    int32_t mValue = 0;
    // A granted kind's amount the amount rule refused: kept as nothing, and shown as refused.
    bool mRefused = false;
    // "type" (text; an unknown one keeps -1) and "value" of one element.
    void Read(Json::JsonDomNode* element);
};
using BattleRewardList = kelvstl::vector<BattleRewardItem>;

// One player's side of a battle.
struct BattleRecord {
    kelvstl::string mRivoriId;
    kelvstl::string mUserName;
    kelvstl::string mFacebookId;
    kelvstl::string mAvatarName;
    int32_t mAvatarIconId = -1;
    int32_t mLevel = -1;
    int32_t mScore = -1;
    int32_t mTrophies = -1;
    int32_t mBattleAction = -1;
    bool mCanTaunt = false;
    int64_t mLastTauntSentTime = 0;
    // JSON text whose member "seed" is the game's random seed.
    kelvstl::string mGameData;
    int32_t mTauntId = -1;
    int32_t mTotalBattles = 0;
    int32_t mWins = -1;
    bool mBot = false;
    bool mMaxBattlesReached = false;
    BattleRewardList mWinRewards;
    BattleRewardList mLossRewards;
    BattleRewardList mDrawRewards;
    int32_t mBattleResult = -1;
    // A tier key: tier name, "-", sub-tier number.
    kelvstl::string mTier;
    int32_t mPbTrophies = 0;

    // The value of the first item of that type in the win, loss or draw list (result 0, 1 or 2);
    // 0 when there is none or the result is another value.
    int32_t GetRewardValue(int32_t type, int32_t result) const;
    // Whether the result's reward of that type came with an amount the amount rule refused.
    bool IsRewardRefused(int32_t type, int32_t result) const;
    // The first item of that type in the result's list; null when there is none.
    const BattleRewardItem* FindReward(int32_t type, int32_t result) const;
    // "seed" of the game data read as a JSON object; -1 when the text does not read, is no object
    // or has no "seed".
    int32_t GetGameSeed() const;

    // A side of a current or history battle. The local side's identity comes from the local
    // player, never from the reply. True when the side has a player id.
    bool Read(Json::JsonDomNode* side, bool local);
    // A side of an offered opponent, both read from the opponent's element; the local side's
    // trophies come from the root's "myTrophies". True with a player id and trophies.
    bool ReadOffered(Json::JsonDomNode* element, bool local, Json::JsonDomNode* root);
    // A side of a friend entry; the opponent only when the session's friend list has its social
    // id. True with a player id and a social id.
    bool ReadFriend(Json::JsonDomNode* element, bool local, Json::JsonDomNode* root);
    // Id, avatar, level and tier of the local player; the social id and name too when the
    // social session is signed in.
    void FillFromLocalPlayer();
    // The three reward lists from "win.items", "loss.items" and "draw.items" of the object.
    void ReadRewards(Json::JsonDomNode* rewards);
    // The social id is in the session's friend list.
    bool IsSocialFriend() const;
    // The social name when the side has a social id and a name, else the avatar name.
    kelvstl::string GetDisplayName() const;

private:
    // Id, names, avatar and level of another player's side.
    void ReadIdentity(Json::JsonDomNode* side);
};

struct Battle {
    kelvstl::string mBattleId;
    BattleRecord mMyBattleRecord;
    BattleRecord mOppBattleRecord;
    bool mFriend = false;
    bool mRematch = false;
    int64_t mPlayTimeout = 0;
    int64_t mResultTimeout = 0;
    int64_t mHisExpTime = 0;
    int32_t mSource = kBattleSourceNone;

    // Reads the battle as its source says (root: the reply, or null); true when both sides read.
    bool Read(Json::JsonDomNode* node, int32_t source, Json::JsonDomNode* root);
    // The friend flag from the session's friend list; a friend's battle takes both reward
    // tables from the root's "fbRewards".
    void ApplyFriendRewards(Json::JsonDomNode* root);
    // Both results from the two scores; a win outside a friend battle and a draw report their
    // statistics events. The client's own reading, for what it shows before the server answers:
    // the result that counts is the one the server confirms (ApplyConfirmedResult).
    void DecideResult();
    // A finished battle becomes a new one against the same opponent.
    void PrepareRematch();
    // Energy the player pays to play it: none against the tutorial bot.
    int32_t GetEnergyCost() const;
    // The battle's key for telemetry: both player ids, the opponent's bot flag and the local
    // side's battle count.
    kelvstl::string GetTelemetryKey() const;

    // The game server's answer to an update of this battle ("myBattleRecord" and
    // "oppBattleRecord" with "battleResult" and "rewards"): the server owns the result, so both
    // results and the local rewards are taken from it. False, changing nothing, when the answer
    // is for another battle or carries no known local result.
    bool ApplyConfirmedResult(Json::JsonDomNode* answer);
    bool IsResultConfirmed() const { return mResultConfirmed; }
    // The coins the confirmed result earns, once: 0 before the server confirmed a result and on
    // every later call, so that no screen credits the battle twice.
    int32_t TakeCoinsToCredit();

private:
    bool mResultConfirmed = false;
    bool mCoinsCredited = false;
};

// Statistics events a decided battle reports.
constexpr int32_t kStatBattleWon = 44;
constexpr int32_t kStatRankedBattleWon = 47;
constexpr int32_t kStatBattleTrophies = 50;

// The player id of the tutorial bot, from the last battle list reply ("ftueBotId").
extern kelvstl::string FtueBotId;
// The player may open no further battle ("maxBattlesReached" of the last list reply).
extern bool MaxBattlesReachedFlag;
// The score limit for the draw reward ("scoreLimitForDrawReward" of the last list reply).
extern int32_t ScoreLimitForDrawReward;

// A taunt id among the members of "Taunts.strings"; -1 when the table has none, and then no
// taunt is sent.
int32_t PickTauntId();

// The battle being played or just played; null when none. Owned. Set by the lobby when the player
// acts on a battle and by the end screen when a rematch is chosen.
extern Battle* ActiveBattle;
void ClearActiveBattle();

} // namespace Zazi::RivoriApp
