/*
 * Carries four stat fields from the queue to the game server, then copies the server's answer into
 * the network profile. The constructor names the fields, and those names are what FindStatField
 * matches. Merge folds another spin command into this one field by field, while ReadFromStore and
 * WriteJson move the same four fields between the object and its JSON. HandleResponse does not
 * touch the fields: it writes to the profile and reports the outcome with one of two messages.
 */
#include "server/UseFreeSpinCommand.h"

#include "data/json/JsonUtil.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/UserProfile.h"
#include "server/PlayerDescription.h"
#include "server/ServerText.h"

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

UseFreeSpinCommand::UseFreeSpinCommand() : PlayerCommandBase(kTypeId) {
    mUsedSpins.Init("usedSpins");
    mBonusSquares.Init("BonusSquares");
    mUpgradedBonusSquares.Init("UpgradedBonusSquares");
    mSpinsInStreak.Init("SpinsInStreak");
}

// Matches on the field name alone. The entry number is ignored, so a name gives the same field
// whatever entry is asked for, and an unknown name gives null.
PlayerStatField* UseFreeSpinCommand::FindStatField(const char* name, int32_t) {
    for (PlayerStatField* field : {&mUsedSpins, &mBonusSquares, &mUpgradedBonusSquares, &mSpinsInStreak}) {
        if (field->GetFieldName() == name) return field;
    }
    return nullptr;
}

void UseFreeSpinCommand::ApplyDescription(const PlayerCommand& description) { ApplyPlayerDescription(description, *this); }

bool UseFreeSpinCommand::Merge(CommandBase& other) {
    // Both checks come before the first field is merged, so a refused merge leaves this command as
    // it was.
    if (!IsSameCommand(other)) return false;
    auto* later = dynamic_cast<UseFreeSpinCommand*>(&other);
    if (!later) return false;
    mUsedSpins.Merge(later->mUsedSpins);
    mBonusSquares.Merge(later->mBonusSquares);
    mUpgradedBonusSquares.Merge(later->mUpgradedBonusSquares);
    mSpinsInStreak.Merge(later->mSpinsInStreak);
    return true;
}

kelvstl::string16 UseFreeSpinCommand::DebugText() const {
    kelvstl::string text;
    for (const PlayerStatField* field : {&mBonusSquares, &mUpgradedBonusSquares, &mSpinsInStreak, &mUsedSpins}) {
        // The separator is added only once there is text before it, so the result does not begin
        // with a line break.
        if (!text.empty()) text += "\n";
        text += field->DebugText();
    }
    return WidenUtf8(text);
}

void UseFreeSpinCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomNode* obj = StoredObject(node);
    for (PlayerStatField* field : {&mUsedSpins, &mBonusSquares, &mUpgradedBonusSquares, &mSpinsInStreak}) field->ReadFromStore(obj);
}

void UseFreeSpinCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    mBonusSquares.WriteJson(writer);
    mUpgradedBonusSquares.WriteJson(writer);
    mSpinsInStreak.WriteJson(writer);
    mUsedSpins.WriteJson(writer);
    JsonUtil::WriteEndObject(writer);
}

void UseFreeSpinCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    // A failed spin leaves the profile untouched; listeners get the failure message and nothing
    // else.
    if (!IsOk(resultCode)) {
        SendMessage(kMessageSpinFailed);
        return;
    }
    NetworkUserProfile* profile = UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
    // The setters below have no null check of their own and run only after a successful read from
    // the response. Dropping the response is how a missing profile is handled, so a new setter
    // must also sit behind such a read.
    if (!profile) response = nullptr;
    // The balances the answer sets are read whole and held to their kinds' ranges; one the rule
    // refuses leaves the player's value as it was.
    int32_t value = 0;
    // The time is in milliseconds and needs 64 bits: a signed 32-bit count would run out after
    // about 24.8 days.
    int64_t wide = 0;
    using Json::OutsideAmount::Kind;
    if (Json::OutsideAmount::ReadGain(JsonUtil::GetMember(response, "spins"), Kind::kSpins, value, "spin answer")) profile->SetSpins(value);
    if (Json::OutsideAmount::ReadGain(JsonUtil::GetMember(response, "goldrushGames"), Kind::kGames, value, "spin answer"))
        profile->SetGoldRushGames(value);
    if (Json::OutsideAmount::ReadTime(JsonUtil::GetMember(response, "NextFreeSpinTime"), Kind::kMilliseconds, wide, "spin answer"))
        profile->SetNextFreeSpinTime(wide);
    if (Json::OutsideAmount::ReadGain(JsonUtil::GetMember(response, "BonusSquares"), Kind::kSquareMask, value, "spin answer"))
        profile->SetBonusSquares(value);
    if (Json::OutsideAmount::ReadGain(JsonUtil::GetMember(response, "UpgradedBonusSquares"), Kind::kSquareMask, value, "spin answer"))
        profile->SetUpgradedBonusSquares(value);
    if (Json::OutsideAmount::ReadGain(JsonUtil::GetMember(response, "SpinsInStreak"), Kind::kSpins, value, "spin answer"))
        profile->SetSpinsInStreak(value);
    // Sent after the setters, so a listener that reads the profile sees the new balances. It is
    // also sent when there was no profile or when single values were refused.
    SendMessage(kMessageSpinApplied);
}

} // namespace Zazi::RivoriApp::NARC
