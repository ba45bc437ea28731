#include "screens/results/leaderboard/SinglePlayerLeaderboardEntry.h"

#include "data/json/JsonUtil.h"

namespace Zazi::RivoriApp {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

void SinglePlayerLeaderboardEntry::ReadFromJson(Json::JsonDomNode* node) {
    JsonUtil::GetInt64(JsonUtil::GetMember(node, "playerId"), mPlayerId);
    JsonUtil::GetIntTruncating(JsonUtil::GetMember(node, "primaryValue"), mPrimaryValue);
    JsonUtil::GetIntTruncating(JsonUtil::GetMember(node, "secondaryValue"), mSecondaryValue);
    JsonUtil::GetString(JsonUtil::GetMember(node, "socialId"), mSocialId);
    JsonUtil::GetIntTruncating(JsonUtil::GetMember(node, "socialNetwork"), mSocialNetwork);
    JsonUtil::GetString(JsonUtil::GetMember(node, "displayName"), mDisplayName);
    mEntryKind = kEntryPlayer;
    mImageName = kBlankImage;
    mIsCompetitor = true;
}

void OfflineLeaderboardCharacter::ReadFromJson(Json::JsonDomNode* node) {
    characterId = 0;
    finisherId = 0;
    JsonUtil::GetIntTruncating(JsonUtil::GetMember(node, "characterId"), characterId);
    JsonUtil::GetString(JsonUtil::GetMember(node, "name"), name);
    JsonUtil::GetString(JsonUtil::GetMember(node, "unlockTaunt"), unlockTaunt);
    JsonUtil::GetString(JsonUtil::GetMember(node, "imageName"), imageName);
    Json::JsonDomNode* combos = JsonUtil::GetMember(node, "combos");
    Json::JsonDomNode* powerUps = JsonUtil::GetArrayMember(combos, "powerupIds");
    const int32_t count = JsonUtil::GetArraySize(powerUps);
    for (int32_t i = 0; i < count && i < SinglePlayerLeaderboardEntry::kPowerUpSlots; ++i) {
        int32_t id = 1;
        if (!JsonUtil::GetIntTruncating(JsonUtil::GetArrayElement(powerUps, i), id)) id = 1;
        powerupIds[i] = id;
    }
    JsonUtil::GetIntTruncating(JsonUtil::GetMember(combos, "finisherId"), finisherId);
}

} // namespace Zazi::RivoriApp
