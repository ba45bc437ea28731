#include "server/UpdateBattleCommand.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/CommandCodes.h"

#include <cstring>
#include <strings.h>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

constexpr const char* kBattleUpdateTypeNames[] = {"INITIATE_BATTLE", "CONTINUE_BATTLE", "CLAIM_REWARD", "ACCEPT_BATTLE",
                                                  "FINISH_BATTLE",   "SEND_TAUNT",      "READ_TAUNT"};
// The battle result codes as the backend names them.
constexpr const char* kBattleUpdateResultNames[] = {"WIN", "LOSS", "DRAW", "TIMEDOUT", "OPP_TIMEDOUT"};
constexpr int32_t kBattleUpdateTypeCount = static_cast<int32_t>(sizeof(kBattleUpdateTypeNames) / sizeof(kBattleUpdateTypeNames[0]));
constexpr int32_t kBattleUpdateResultCount = static_cast<int32_t>(sizeof(kBattleUpdateResultNames) / sizeof(kBattleUpdateResultNames[0]));

UpdateBattleQuestDataCommand::QuestSource sBattleQuestSource = nullptr;

const char* BattleUpdateResultName(int32_t result) {
    return result >= 0 && result < kBattleUpdateResultCount ? kBattleUpdateResultNames[result] : "INVALID";
}

int32_t ParseBattleUpdateResult(const kelvstl::string& text) {
    for (int32_t i = 0; i < kBattleUpdateResultCount; ++i) {
        if (text == kBattleUpdateResultNames[i]) return i;
    }
    return -1;
}

void ReadBattleUpdateSide(Json::JsonDomNode* node, BattleUpdateSide& side) {
    if (!JsonUtil::AsObject(node)) return;
    JsonUtil::GetString(JsonUtil::GetMember(node, "rivoriId"), side.mRivoriId);
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(node, "score"), Zazi::Json::OutsideAmount::Kind::kScore, side.mScore, "score");
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(node, "trophies"), Zazi::Json::OutsideAmount::Kind::kTrophies, side.mTrophies, "trophies");
    JsonUtil::GetString(JsonUtil::GetMember(node, "gameData"), side.mGameData);
    kelvstl::string result;
    if (JsonUtil::GetString(JsonUtil::GetMember(node, "battleResult"), result)) side.mBattleResult = ParseBattleUpdateResult(result);
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(node, "tauntId"), Zazi::Json::OutsideAmount::Kind::kId, side.mTauntId, "tauntId");
    JsonUtil::GetBool(JsonUtil::GetMember(node, "bot"), side.mBot);
}

} // namespace

const char* UpdateBattleCommand::GetUpdateTypeName(int32_t type) {
    return type >= 0 && type < kBattleUpdateTypeCount ? kBattleUpdateTypeNames[type] : "INVALID";
}

int32_t UpdateBattleCommand::ParseUpdateType(const char* text) {
    if (!text) return -1;
    for (int32_t i = 0; i < kBattleUpdateTypeCount; ++i) {
        if (std::strlen(text) == std::strlen(kBattleUpdateTypeNames[i]) && strcasecmp(text, kBattleUpdateTypeNames[i]) == 0) return i;
    }
    return -1;
}

void UpdateBattleCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomNode* obj = StoredObject(node);
    if (!obj) return;
    kelvstl::string type;
    if (JsonUtil::GetString(JsonUtil::GetMember(obj, "updateBattleType"), type)) {
        const int32_t parsed = ParseUpdateType(type.c_str());
        // A text that names no type keeps the one the command had.
        if (parsed != -1) mUpdateType = parsed;
    }
    JsonUtil::GetString(JsonUtil::GetMember(obj, "battleId"), mBattle.mBattleId);
    ReadBattleUpdateSide(JsonUtil::GetMember(obj, "myBattleRecord"), mBattle.mMine);
    ReadBattleUpdateSide(JsonUtil::GetMember(obj, "oppBattleRecord"), mBattle.mOpponent);
    JsonUtil::GetBool(JsonUtil::GetMember(obj, "friend"), mBattle.mFriend);
    JsonUtil::GetBool(JsonUtil::GetMember(obj, "rematch"), mBattle.mRematch);
}

void UpdateBattleCommand::WriteRecordFields(Json::JsonWriter& writer, const BattleUpdateSide& side, bool opponent) const {
    switch (mUpdateType) {
    case kBattleUpdateInitiate:
        JsonUtil::WriteInt(writer, "score", side.mScore);
        if (!mBattle.mFriend) JsonUtil::WriteInt(writer, "trophies", side.mTrophies);
        JsonUtil::WriteString(writer, "gameData", side.mGameData.c_str(), static_cast<ptrdiff_t>(side.mGameData.size()));
        break;
    case kBattleUpdateContinue:
    case kBattleUpdateAccept:
        if (opponent) break;
        JsonUtil::WriteInt(writer, "score", side.mScore);
        JsonUtil::WriteString(writer, "gameData", side.mGameData.c_str(), static_cast<ptrdiff_t>(side.mGameData.size()));
        break;
    case kBattleUpdateClaimReward:
        JsonUtil::WriteString(writer, "battleResult", BattleUpdateResultName(side.mBattleResult));
        break;
    case kBattleUpdateSendTaunt:
        if (opponent) JsonUtil::WriteInt(writer, "tauntId", side.mTauntId);
        break;
    default:
        break;
    }
}

void UpdateBattleCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteString(writer, "battleId", mBattle.mBattleId.c_str(), static_cast<ptrdiff_t>(mBattle.mBattleId.size()));
    JsonUtil::WriteString(writer, "updateBattleType", GetUpdateTypeName(mUpdateType));
    JsonUtil::WriteBeginObject(writer, "myBattleRecord");
    JsonUtil::WriteString(writer, "rivoriId", mBattle.mMine.mRivoriId.c_str(), static_cast<ptrdiff_t>(mBattle.mMine.mRivoriId.size()));
    WriteRecordFields(writer, mBattle.mMine, false);
    JsonUtil::WriteEndObject(writer);
    JsonUtil::WriteBeginObject(writer, "oppBattleRecord");
    JsonUtil::WriteString(writer, "rivoriId", mBattle.mOpponent.mRivoriId.c_str(), static_cast<ptrdiff_t>(mBattle.mOpponent.mRivoriId.size()));
    WriteRecordFields(writer, mBattle.mOpponent, true);
    JsonUtil::WriteBool(writer, "bot", mBattle.mOpponent.mBot);
    JsonUtil::WriteEndObject(writer);
    JsonUtil::WriteBool(writer, "friend", mBattle.mFriend);
    JsonUtil::WriteBool(writer, "rematch", mBattle.mRematch);
    JsonUtil::WriteEndObject(writer);
}

void UpdateBattleCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    const int32_t code = GetMessageCode();
    switch (resultCode) {
    case kResultSuccess:
        SendMessageWith(kMessageUpdated, response);
        return;
    case kResultWarning:
        if (!IsValidMessageCode(code)) {
            SendMessageWith(kMessageUpdated, response);
            return;
        }
        if (code == kMessageBattleAlreadyExpired) {
            JsonSettingsStore* store = JsonSettingsStore::GetInstance();
            store->SetStringExisting(u"DeviceSettings.BattleExpiredOpponent", mBattle.mOpponent.mDisplayName.c_str());
            store->SaveContainer(u"DeviceSettings");
        }
        SendMessage(kMessageUpdateFailed, code);
        return;
    case kResultFailure:
        if (RetryOnContention()) SendMessage(kMessageUpdateFailed);
        else SendMessage(kMessageUpdateFailed, code);
        return;
    default:
        SendMessage(kMessageUpdateFailed);
        return;
    }
}

void UpdateBattleQuestDataCommand::SetQuestSource(QuestSource source) { sBattleQuestSource = source; }

void UpdateBattleQuestDataCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    BattleQuestState quest;
    if (sBattleQuestSource && sBattleQuestSource(quest)) {
        JsonUtil::WriteInt64(writer, "id", quest.mId);
        JsonUtil::WriteInt(writer, "status", quest.mStatus);
        JsonUtil::WriteBeginArray(writer, "uniqueOppIds");
        for (const kelvstl::string& id : quest.mUniqueOpponentIds) {
            JsonUtil::WriteBeginObject(writer);
            JsonUtil::WriteString(writer, "id", id.c_str(), static_cast<ptrdiff_t>(id.size()));
            JsonUtil::WriteEndObject(writer);
        }
        JsonUtil::WriteEndArray(writer);
    }
    JsonUtil::WriteEndObject(writer);
}

} // namespace Zazi::RivoriApp::NARC
