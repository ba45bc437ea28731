#include "server/AckGlobalRewardClaimCommand.h"

#include "data/json/JsonUtil.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/UserProfile.h"
#include "server/CommandCodes.h"
#include "server/EconomyAnswers.h"

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

NetworkUserProfile* AckAnswerProfile() {
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
}

} // namespace

void AbsorbingCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteEndObject(writer);
}

void AckGlobalRewardClaimCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::OutsideAmount::ReadField(JsonUtil::GetMember(StoredObject(node), "rewardId"), INT64_MIN, INT64_MAX, mRewardId, "a saved claim's reward id");
}

void AckGlobalRewardClaimCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteInt64(writer, "rewardId", mRewardId);
    JsonUtil::WriteEndObject(writer);
}

bool AckGlobalRewardClaimCommand::Merge(CommandBase& other) {
    // Each claim is confirmed on its own: a second reward's acknowledgement taken into the first
    // would never reach the server, which would then offer that reward again.
    auto* later = dynamic_cast<AckGlobalRewardClaimCommand*>(&other);
    return later && later->mRewardId == mRewardId;
}

void AckGlobalRewardClaimCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    if (IsOk(resultCode)) EconomyAnswers::DeliverRewards(response);
}

void AckSinglePlayerLeaderboardReset::HandleResponse(int32_t resultCode, Json::JsonDomNode*) {
    if (resultCode == kResultFailure) RetryOnContention();
}

void AckTierChangeCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode*) {
    if (resultCode == kResultFailure) RetryOnContention();
}

void AwardFreeSpinCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    if (!IsOk(resultCode)) {
        SendMessage(kMessageAwardFailed);
        return;
    }
    if (NetworkUserProfile* profile = AckAnswerProfile()) {
        // The spins the answer sets are read whole and held to their kind's range; a count the
        // rule refuses leaves the player's as it was.
        int32_t spins = 0;
        int64_t next = 0;
        if (Json::OutsideAmount::ReadGain(JsonUtil::GetMember(response, "spins"), Json::OutsideAmount::Kind::kSpins, spins, "free spin answer"))
            profile->SetSpins(spins);
        if (Json::OutsideAmount::ReadTime(JsonUtil::GetMember(response, "NextFreeSpinTime"), Json::OutsideAmount::Kind::kMilliseconds, next, "free spin answer"))
            profile->SetNextFreeSpinTime(next);
    }
    SendMessage(kMessageAwarded);
}

ResetDailyBonusBoardCommand::ResetDailyBonusBoardCommand() : AbsorbingCommand(kTypeId) { mPremiumBoardTime.Init("PremiumBoardTime"); }

void ResetDailyBonusBoardCommand::ApplyDescription(const PlayerCommand& description) {
    if (const PlayerCommand::Field* time = description.FindField("PremiumBoardTime")) mPremiumBoardTime.SetAbsolute(time->mValue);
}

void ResetDailyBonusBoardCommand::ReadFromStore(Json::JsonDomNode* node) {
    int64_t time = 0;
    // -1 is no premium board; any other is a moment.
    if (Json::OutsideAmount::ReadField(JsonUtil::GetMember(StoredObject(node), "PremiumBoardTime"), int64_t{-1},
                                       Json::OutsideAmount::Ceiling(Json::OutsideAmount::Kind::kMilliseconds), time, "a saved board reset's time"))
        mPremiumBoardTime.SetAbsolute(time);
}

void ResetDailyBonusBoardCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    // A plain number, whatever the field's kind.
    JsonUtil::WriteInt64(writer, "PremiumBoardTime", mPremiumBoardTime.GetValue());
    JsonUtil::WriteEndObject(writer);
}

void ResetDailyBonusBoardCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    if (!IsOk(resultCode)) {
        SendMessage(kMessageResetFailed);
        return;
    }
    if (NetworkUserProfile* profile = AckAnswerProfile()) {
        // The board the answer sets is read whole and held to its kinds' ranges; a value the rule
        // refuses leaves the player's as it was.
        using Json::OutsideAmount::Kind;
        int32_t value = 0;
        int64_t time = 0;
        if (Json::OutsideAmount::ReadGain(JsonUtil::GetMember(response, "BonusSquares"), Kind::kSquareMask, value, "board reset answer"))
            profile->SetBonusSquares(value);
        if (Json::OutsideAmount::ReadTime(JsonUtil::GetMember(response, "NextBoardResetTime"), Kind::kMilliseconds, time, "board reset answer"))
            profile->SetNextBoardResetTime(time);
        // -1 is no premium board; any other start is a moment.
        if (Json::OutsideAmount::ReadField(JsonUtil::GetMember(response, "PremiumBoardStartTime"), int64_t{-1},
                                           Json::OutsideAmount::Ceiling(Kind::kMilliseconds), time, "board reset answer"))
            profile->SetPremiumBoardStartTime(time);
        if (Json::OutsideAmount::ReadGain(JsonUtil::GetMember(response, "UpgradedBonusSquares"), Kind::kSquareMask, value, "board reset answer"))
            profile->SetUpgradedBonusSquares(value);
        if (Json::OutsideAmount::ReadGain(JsonUtil::GetMember(response, "SpinsInStreak"), Kind::kSpins, value, "board reset answer"))
            profile->SetSpinsInStreak(value);
    }
    SendMessage(kMessageReset);
}

} // namespace Zazi::RivoriApp::NARC
