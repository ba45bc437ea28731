#pragma once
// One row of a single-player leaderboard, and one offline character as the coefficient file
// configures it. Rows are shared by the boards and the screens: a screen keeps showing a row it
// holds even after the board was rebuilt.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

// The row widget plays one animation per value.
enum SPLeaderboardRowType : int32_t {
    CurrentUserYetToPlay = 0,
    CurrentUserCoinReward = 1,
    CurrentUser = 2,
    PlayerCoinReward = 3,
    Player = 4,
    FacebookRemind = 5,
    NextPlayerToBeatTaunt = 6,
    NextPlayerToBeatCombos = 7,
    FacebookLoginReward = 8,
    FacebookLogin = 9,
    FacebookInviteFriends = 10,
    FacebookShare = 11,
    Defeated = 12,
    DummyPlayer = 13,
};

// Special rows carry no rank and no score; offline characters (and the player while not logged
// in to the social network) and players are ranked.
enum SPLeaderboardEntryKind : int32_t { kEntrySpecial = 0, kEntryOfflineCharacter = 1, kEntryPlayer = 2 };

enum SPLeaderboardKind : int32_t { kPreviousLeaderboard = 0, kCurrentLeaderboard = 1 };

class SinglePlayerLeaderboardEntry {
public:
    static constexpr const char* kBlankImage = "facebook_friend_blank.png";
    static constexpr int32_t kPowerUpSlots = 3;

    SinglePlayerLeaderboardEntry() = default;
    virtual ~SinglePlayerLeaderboardEntry() = default;

    // One object of the server's "entries": each key is taken only when present with its type.
    void ReadFromJson(Json::JsonDomNode* node);
    kelvstl::string GetDisplayName() const { return mDisplayName; }
    void SetPowerUpId(int32_t id, uint32_t slot) {
        if (slot < kPowerUpSlots) mPowerUpIds[slot] = id;
    }
    int32_t GetPowerUpId(uint32_t slot) const { return slot < kPowerUpSlots ? mPowerUpIds[slot] : -1; }
    bool IsRankable() const { return mEntryKind == kEntryOfflineCharacter || mEntryKind == kEntryPlayer; }

    int32_t mRowType = -1;
    int32_t mEntryKind = kEntrySpecial;
    // The server's player id; an offline character's id; the local player's avatar icon id.
    int64_t mPlayerId = 0;
    kelvstl::string mDisplayName;
    int32_t mPrimaryValue = -1;
    int32_t mSecondaryValue = -1;
    kelvstl::string mImageName = kBlankImage;
    kelvstl::string mPokeText;
    kelvstl::string mSocialId;
    int32_t mSocialNetwork = -1;
    int32_t mRank = -1;
    int32_t mCoinReward = 0;
    kelvstl::string mTauntText;
    int32_t mPowerUpIds[kPowerUpSlots] = {-1, -1, -1};
    int32_t mFinisherId = -1;
    bool mIsCompetitor = false;
    bool mIsLocalPlayer = false;
    bool mRewardClaimable = false;
    int32_t mBoardKind = 2;
    bool mCombosLoaded = false;
    bool mIsNextPlayerToBeat = false;
};

struct OfflineLeaderboardCharacter {
    // "characterId" (0 when absent), "name" and "unlockTaunt" (text ids), "imageName", and the
    // combo: the first three of "combos.powerupIds" (1 for an element that is no integer) and
    // "combos.finisherId" (0 when absent).
    void ReadFromJson(Json::JsonDomNode* node);

    int32_t characterId = -1;
    kelvstl::string name;
    kelvstl::string unlockTaunt;
    kelvstl::string imageName;
    int32_t powerupIds[SinglePlayerLeaderboardEntry::kPowerUpSlots] = {-1, -1, -1};
    int32_t finisherId = -1;
};

} // namespace Zazi::RivoriApp
