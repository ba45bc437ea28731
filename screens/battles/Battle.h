#pragma once
// A battle: two players play one timed game with the same random seed at different times, and
// the higher score wins. The record of one battle with its two sides as the game server sends
// them, the rules the client applies to a battle itself (its result from the two scores, its
// telemetry key, the seed of its game), and the battle being played, which the battle screens
// set and the game-play state reads. Plain records, main thread only.
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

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

struct BattleRewardItem {
    int32_t mType = -1;
    int32_t mValue = 0;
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
    // "seed" of the game data read as a JSON object; -1 when the text does not read, is no object
    // or has no "seed".
    int32_t GetGameSeed() const;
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

    // Both results from the two scores; a win outside a friend battle and a draw report their
    // statistics events.
    void DecideResult();
    // The battle's key for telemetry: both player ids, the opponent's bot flag and the local
    // side's battle count.
    kelvstl::string GetTelemetryKey() const;
};

// Statistics events a decided battle reports.
constexpr int32_t kStatBattleWon = 44;
constexpr int32_t kStatRankedBattleWon = 47;
constexpr int32_t kStatBattleTrophies = 50;

// The battle being played or just played; null when none. Owned.
// Stand-in until the battles subsystem lands: the lobby and the end screen that make a battle active are not built, so nothing in the game sets it yet.
extern Battle* ActiveBattle;
void ClearActiveBattle();

} // namespace Zazi::RivoriApp
