/*
 * Copies one JSON object into a leaderboard row or an offline character record, one key lookup per
 * field. Numbers pass through the range-checked OutsideAmount readers and texts through JsonUtil.
 * The row reader also sets a few fields that the JSON does not supply.
 */
#include "screens/results/leaderboard/SinglePlayerLeaderboardEntry.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"

namespace Zazi::RivoriApp {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

void SinglePlayerLeaderboardEntry::ReadFromJson(Json::JsonDomNode* node) {
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(node, "playerId"), INT64_MIN, INT64_MAX, mPlayerId, "playerId");
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(node, "primaryValue"), INT32_MIN, INT32_MAX, mPrimaryValue, "primaryValue");
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(node, "secondaryValue"), INT32_MIN, INT32_MAX, mSecondaryValue, "secondaryValue");
    JsonUtil::GetString(JsonUtil::GetMember(node, "socialId"), mSocialId);
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(node, "socialNetwork"), INT32_MIN, INT32_MAX, mSocialNetwork, "socialNetwork");
    JsonUtil::GetString(JsonUtil::GetMember(node, "displayName"), mDisplayName);
    // Set whatever the JSON held: the kind makes IsRankable true for this row, and the blank
    // picture replaces any image name set earlier.
    mEntryKind = kEntryPlayer;
    mImageName = kBlankImage;
    mIsCompetitor = true;
}

void OfflineLeaderboardCharacter::ReadFromJson(Json::JsonDomNode* node) {
    // Both ids default to -1, so clearing them here keeps a record that was read without ids (0)
    // distinct from one never read (-1).
    characterId = 0;
    finisherId = 0;
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(node, "characterId"), Zazi::Json::OutsideAmount::Kind::kId, characterId, "characterId");
    JsonUtil::GetString(JsonUtil::GetMember(node, "name"), name);
    JsonUtil::GetString(JsonUtil::GetMember(node, "unlockTaunt"), unlockTaunt);
    JsonUtil::GetString(JsonUtil::GetMember(node, "imageName"), imageName);
    Json::JsonDomNode* combos = JsonUtil::GetMember(node, "combos");
    Json::JsonDomNode* powerUps = JsonUtil::GetArrayMember(combos, "powerupIds");
    const int32_t count = JsonUtil::GetArraySize(powerUps);
    // Stops at the fixed array's end: of five listed ids the first three are stored. With one
    // listed id, slots 1 and 2 keep what they held, -1 in a new record.
    for (int32_t i = 0; i < count && i < SinglePlayerLeaderboardEntry::kPowerUpSlots; ++i) {
        int32_t id = 1;
        if (!Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetArrayElement(powerUps, i), INT32_MIN, INT32_MAX, id, "SinglePlayerLeaderboardEntry")) id = 1;
        powerupIds[i] = id;
    }
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(combos, "finisherId"), INT32_MIN, INT32_MAX, finisherId, "finisherId");
}

} // namespace Zazi::RivoriApp
