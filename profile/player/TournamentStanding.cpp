#include "profile/player/TournamentStanding.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/OutsideText.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/Tournament.h"

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = GameFoundation::JsonUtil;

bool IsSocialSessionOpen() {
    IPlayerPlatform* platform = PlayerRecordLinks::Get().mPlatform;
    return platform && platform->IsSocialLoggedIn();
}

// Gold for the first place; silver up to the end of the second place's prize; bronze up to the
// end of the prize that follows it. A range the tournament does not have gives no medal.
int32_t MedalTierOf(int32_t standing, const Tournament* tournament) {
    if (standing == 1) return TournamentStanding::kTierGold;
    if (!tournament) return TournamentStanding::kTierNone;
    const int32_t silverEnd = tournament->GetSilverRangeEnd();
    if (silverEnd <= 0) return TournamentStanding::kTierNone;
    if (standing <= silverEnd) return TournamentStanding::kTierSilver;
    const PrizeInstance* bronze = tournament->FindPrizeForPosition(silverEnd + 1);
    if (bronze && standing <= bronze->mMaxPosition) return TournamentStanding::kTierBronze;
    return TournamentStanding::kTierNone;
}

} // namespace

void TournamentStanding::ReadFromJson(Json::JsonDomNode* row, const Tournament* tournament) {
    mValue = 0;
    JsonUtil::GetString(JsonUtil::GetMember(row, "rivoriId"), mRivoriId);
    // A rank the rule refuses is none (0); an absent one keeps the row's default.
    int64_t standing = 0;
    if (Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(row, "standing"), INT64_MIN, INT64_MAX, standing, "standing")) mStanding = Tournament::RankOf(standing);
    // A score beyond its kind is no score: the earlier one stands.
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(row, "value"), Zazi::Json::OutsideAmount::Kind::kScore, mValue, "standing score");
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(row, "avatarIconId"), Zazi::Json::OutsideAmount::Kind::kId, mAvatarIconId, "avatarIconId");
    JsonUtil::GetString(JsonUtil::GetMember(row, "avatarName"), mAvatarName);
    mAvatarName = OutsideText::Bounded(mAvatarName, OutsideText::kNameCharacters, "standings name");
    if (Json::JsonDomNode* facebookId = JsonUtil::GetMember(row, "facebookId")) {
        if (facebookId->mKind == Json::JsonDomNode::kKindString) JsonUtil::GetWideString(facebookId, mFacebookId);
    }
    JsonUtil::GetString(JsonUtil::GetMember(row, "userName"), mUserName);
    mUserName = OutsideText::Bounded(mUserName, OutsideText::kNameCharacters, "standings name");
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(row, "change"), INT32_MIN, INT32_MAX, mChange, "change");
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(row, "miniTargetScore"), Zazi::Json::OutsideAmount::Kind::kScore, mMiniTargetScore, "miniTargetScore");
    mValueText = TournamentNumber(mValue);
    mMedalTier = MedalTierOf(mStanding, tournament);
    NetworkUserProfile* profile = CurrentNetworkProfile();
    mIsMe = profile && !mRivoriId.empty() && mRivoriId == profile->GetRivoriId();
    UpdateDisplayKind();
}

void TournamentStanding::UpdateDisplayKind() {
    mDisplayKind = mIsGapRow ? kDisplayGap : mIsMe ? kDisplayOwn : kDisplayOther;
}

kelvstl::string TournamentStanding::GetPictureName(bool) const {
    if (ProfilePicManager::HasInstance()) {
        if (const ProfilePic* picture = ProfilePicManager::GetInstance()->FindById(mAvatarIconId)) {
            if (!picture->mIcon.empty()) return picture->mIcon;
        }
    }
    return kBlankPicture;
}

kelvstl::string TournamentStanding::GetDisplayName() const {
    // The player's own row names the player whichever name the row holds: signed in to the
    // social network, a row the server wrote without the social name (one written before the
    // sign-in, say) keeps the in-game name rather than standing blank.
    if (mIsMe) return IsSocialSessionOpen() && !mUserName.empty() ? mUserName : mAvatarName;
    return mFacebookId.empty() || mUserName.empty() ? mAvatarName : mUserName;
}

} // namespace Zazi::RivoriApp
