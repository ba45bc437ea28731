#pragma once
// One row of a tournament's standings, from the "standings" array of a standings answer of the
// game server. The tournament status owns its rows; the standings screens show them.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class Tournament;

struct TournamentStanding {
    // Medal tiers.
    static constexpr int32_t kTierNone = 0;
    static constexpr int32_t kTierGold = 1;
    static constexpr int32_t kTierSilver = 2;
    static constexpr int32_t kTierBronze = 3;
    // How a row is drawn.
    static constexpr int32_t kDisplayOther = 0;
    static constexpr int32_t kDisplayOwn = 1;
    static constexpr int32_t kDisplayGap = 3;
    static constexpr int32_t kDefaultAvatarIconId = 38;
    static constexpr const char* kBlankPicture = "facebook_friend_blank.png";

    // Reads the row: every absent key (or one of another kind) keeps the field, except the
    // value, which starts at 0. Then the value's text, the medal tier against the tournament's
    // prizes (none without a tournament), the own-row mark and the display kind.
    void ReadFromJson(Json::JsonDomNode* row, const Tournament* tournament);
    void UpdateDisplayKind();
    // The row's picture: the avatar picture's image name, else the blank picture. (Social
    // pictures come with a social session that can sign in.)
    kelvstl::string GetPictureName(bool small) const;
    // Own row: the social name while signed in, else the in-game name. Other rows: the social
    // name only when both the social id and name are known.
    kelvstl::string GetDisplayName() const;

    int32_t mStanding = 6;
    int32_t mMedalTier = -1;
    int32_t mIndex = -1;
    int32_t mValue = 0;
    kelvstl::string mRivoriId;
    kelvstl::string mValueText;
    kelvstl::string16 mFacebookId;
    kelvstl::string mUserName;
    kelvstl::string mAvatarName = "Player";
    int32_t mAvatarIconId = kDefaultAvatarIconId;
    int32_t mChange = 1;
    bool mIsMe = false;
    bool mIsGapRow = false;
    int32_t mDisplayKind = kDisplayOther;
    // -1 when the answer did not give it, as a tournament's own.
    int32_t mMiniTargetScore = -1;
    bool mIsTied = false;
};

} // namespace Zazi::RivoriApp
