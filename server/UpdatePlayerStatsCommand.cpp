/*
 * Builds, merges, saves and sends the commands that report a player's numeric record. The
 * constructors give each field its name, and the lookups by name rely on that. ApplyDescription
 * passes the command to ApplyPlayerDescription, Merge folds a later command into the waiting one,
 * and WriteJson and ReadFromStore must agree on where each field sits. UpdatePlayerStatsCommand
 * groups some of its fields in nested objects, while PlayerStatListCommand keeps a flat list for
 * which its three small subclasses supply just the names.
 */
#include "server/UpdatePlayerStatsCommand.h"

#include "data/json/JsonUtil.h"
#include "server/PlayerDescription.h"
#include "server/ServerText.h"

#include <cstring>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

// The position in this table is the index into mTop, so it also sets the order of the debug text
// and the JSON. A new name needs kTopCount raised with it: too many names do not compile, but too
// few leave null entries that the constructor would pass to Init.
constexpr const char* kStatsTopNames[UpdatePlayerStatsCommand::kTopCount] = {
    "Coins",         "PremiumCoins",         "Age",          "Energy",     "EnergyMax",
    "EnergyDate",    "Spins",                "GoldRushGames", "XP",        "SpinTimer",
    "BonusTimer",    "BonusIdx",             "BonusSquares", "UpgradedBonusSquares", "SpinsInStreak",
    "TutorialProgress", "HasAwardedStartingCoins", "WeightedAverageScore", "MinScore", "MaxScore",
    "NumCharactersUnlocked", "LastViewedOfflineScore", "LastViewedOnlineScore", "lastChallengeDate"};
constexpr const char* kStatsLevelNames[UpdatePlayerStatsCommand::kLevelCount] = {"Level", "CurrentXp", "XpToNextLevel"};
constexpr const char* kStatsSinglePlayerNames[UpdatePlayerStatsCommand::kSinglePlayerCount] = {"GamesPlayed", "CoinsEarned"};

// One pointer shared by all stats commands. It is null until SetReasonNamer runs, and a label made
// before then stays without its reason text, because SetInfo asks for the text at once and keeps
// no reason code.
UpdatePlayerStatsCommand::ReasonNamer sReasonNamer = nullptr;

// The result points into the array passed in, so it is valid only as long as the command that owns
// the fields.
template <typename Field>
Field* FindStatsFieldIn(Field* fields, int32_t count, const char* name) {
    for (int32_t i = 0; i < count; ++i) {
        if (fields[i].GetFieldName() == name) return &fields[i];
    }
    return nullptr;
}

// The line break goes before a line, not after it, and empty lines are dropped, so the text has no
// blank rows and no trailing break.
void AppendStatsDebugLine(kelvstl::string& text, const kelvstl::string& line) {
    if (line.empty()) return;
    if (!text.empty()) text += "\n";
    text += line;
}

} // namespace

void UpdatePlayerStatsCommand::SetReasonNamer(ReasonNamer namer) { sReasonNamer = namer; }

// Every field gets its name here, before any lookup, merge or write can reach it. A new member has
// to be added here and also in Merge, DebugText, ReadFromStore and WriteJson, since nothing walks
// the separate members automatically.
UpdatePlayerStatsCommand::UpdatePlayerStatsCommand() : PlayerCommandBase(kTypeId) {
    for (int32_t i = 0; i < kTopCount; ++i) mTop[i].Init(kStatsTopNames[i]);
    for (int32_t i = 0; i < kLevelCount; ++i) mLevelData[i].Init(kStatsLevelNames[i]);
    for (int32_t i = 0; i < kSinglePlayerCount; ++i) mSinglePlayer[i].Init(kStatsSinglePlayerNames[i]);
    mDailyChallengeId.Init("DailyChallengeId");
    mDcftueSetsCompleted.Init("DCFTUESetsCompleted");
    mChallengesCompleted.Init("ChallengesCompleted");
    mPowerUpPace.Init("PowerUpPace");
    mFtueExpiryTime.Init("FTUEDailyChallengeExpiryTime");
    mVentrixId.Init("VentrixID");
    mDeviceId.Init("DeviceID");
    mDeviceModel.Init("DeviceModel");
    mInfo.Init("Info");
}

// A null label counts as empty. With label "Shop" and reason 37 (kReasonNone) the text is "Shop";
// with another reason whose text is "Gift" it is "ShopGift", provided a namer is set.
void UpdatePlayerStatsCommand::SetInfo(const char* label, int32_t reason) {
    kelvstl::string info(label ? label : "");
    if (reason != kReasonNone && sReasonNamer) info += sReasonNamer(reason);
    mInfo.SetText(info.c_str());
}

// The search ignores the nesting of the JSON: "Level" is found without mentioning "LevelData". The
// groups are tried in turn and the first match wins, so a name must be unique across all of them.
// The entry index is unused because this command has no keyed entries.
PlayerStatField* UpdatePlayerStatsCommand::FindStatField(const char* name, int32_t) {
    if (PlayerStatField* field = FindStatsFieldIn(mTop, kTopCount, name)) return field;
    if (PlayerStatField* field = FindStatsFieldIn(mLevelData, kLevelCount, name)) return field;
    if (PlayerStatField* field = FindStatsFieldIn(mSinglePlayer, kSinglePlayerCount, name)) return field;
    for (PlayerStatField* field : {&mDcftueSetsCompleted, &mChallengesCompleted, &mPowerUpPace}) {
        if (field->GetFieldName() == name) return field;
    }
    return nullptr;
}

PlayerStatField64* UpdatePlayerStatsCommand::FindStatField64(const char* name, int32_t) {
    for (PlayerStatField64* field : {&mDailyChallengeId, &mFtueExpiryTime}) {
        if (field->GetFieldName() == name) return field;
    }
    return nullptr;
}

// Info is left out on purpose of this lookup's list, so a description can change it only through
// SetInfo.
PlayerTextField* UpdatePlayerStatsCommand::FindTextField(const char* name) {
    for (PlayerTextField* field : {&mVentrixId, &mDeviceId, &mDeviceModel}) {
        if (field->GetFieldName() == name) return field;
    }
    return nullptr;
}

// Info is touched only when the description carries one; otherwise the label set earlier stays.
void UpdatePlayerStatsCommand::ApplyDescription(const PlayerCommand& description) {
    ApplyPlayerDescription(description, *this);
    if (description.HasInfo()) SetInfo(description.GetInfoName().c_str(), description.GetInfoReason());
}

// Both checks come before the first field is merged, so a refusal leaves this command's fields as
// they were. The waiting command is the receiver and the newer one the argument; swapping them
// would reverse the order of the changes and of the labels.
bool UpdatePlayerStatsCommand::Merge(CommandBase& other) {
    if (!IsSameCommand(other)) return false;
    auto* later = dynamic_cast<UpdatePlayerStatsCommand*>(&other);
    if (!later) return false;
    for (int32_t i = 0; i < kTopCount; ++i) mTop[i].Merge(later->mTop[i]);
    for (int32_t i = 0; i < kLevelCount; ++i) mLevelData[i].Merge(later->mLevelData[i]);
    for (int32_t i = 0; i < kSinglePlayerCount; ++i) mSinglePlayer[i].Merge(later->mSinglePlayer[i]);
    mDailyChallengeId.Merge(later->mDailyChallengeId);
    mDcftueSetsCompleted.Merge(later->mDcftueSetsCompleted);
    mChallengesCompleted.Merge(later->mChallengesCompleted);
    mPowerUpPace.Merge(later->mPowerUpPace);
    mFtueExpiryTime.Merge(later->mFtueExpiryTime);
    mVentrixId.Merge(later->mVentrixId);
    mDeviceId.Merge(later->mDeviceId);
    mDeviceModel.Merge(later->mDeviceModel);
    // The labels of every change the command carries, in order, even when one is empty.
    kelvstl::string info = mInfo.GetText();
    // The colon is added on each merge. Starting from "A", merging an empty label and then "B"
    // gives "A:" and then "A::B", so the place of the empty label stays visible.
    info += ":";
    info += later->mInfo.GetText();
    mInfo.SetText(info.c_str());
    return true;
}

kelvstl::string16 UpdatePlayerStatsCommand::DebugText() const {
    kelvstl::string text;
    for (const PlayerStatField& field : mTop) AppendStatsDebugLine(text, field.DebugText());
    for (const PlayerStatField& field : mLevelData) AppendStatsDebugLine(text, field.DebugText());
    for (const PlayerStatField& field : mSinglePlayer) AppendStatsDebugLine(text, field.DebugText());
    AppendStatsDebugLine(text, mDailyChallengeId.DebugText());
    AppendStatsDebugLine(text, mDcftueSetsCompleted.DebugText());
    AppendStatsDebugLine(text, mChallengesCompleted.DebugText());
    AppendStatsDebugLine(text, mPowerUpPace.DebugText());
    AppendStatsDebugLine(text, mFtueExpiryTime.DebugText());
    for (const PlayerTextField* field : {&mVentrixId, &mDeviceId, &mDeviceModel, &mInfo}) AppendStatsDebugLine(text, field->DebugText());
    return WidenUtf8(text);
}

// Without a stored object the command keeps the unset fields its constructor made.
void UpdatePlayerStatsCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomNode* obj = StoredObject(node);
    if (!obj) return;
    for (PlayerStatField& field : mTop) field.ReadFromStore(obj);
    // The three group names and the fields read from each must match WriteJson; a field moved to
    // another group on one side only would be lost on reload.
    Json::JsonDomNode* level = JsonUtil::GetMember(obj, "LevelData");
    for (PlayerStatField& field : mLevelData) field.ReadFromStore(level);
    Json::JsonDomNode* single = JsonUtil::GetMember(obj, "SinglePlayerGame");
    for (PlayerStatField& field : mSinglePlayer) field.ReadFromStore(single);
    Json::JsonDomNode* daily = JsonUtil::GetMember(obj, "DailyChallengeData");
    mDailyChallengeId.ReadFromStore(daily);
    mDcftueSetsCompleted.ReadFromStore(daily);
    mChallengesCompleted.ReadFromStore(daily);
    mPowerUpPace.ReadFromStore(daily);
    mFtueExpiryTime.ReadFromStore(daily);
    // The texts are not restored: they describe the device and the changes of the run that saved them.
}

void UpdatePlayerStatsCommand::WriteJson(Json::JsonWriter& writer) {
    // The envelope start leaves an object open. That is why this method ends four objects but
    // begins only three itself: the last end closes the envelope's.
    WriteEnvelopeStart(writer);
    for (const PlayerStatField& field : mTop) field.WriteJson(writer);
    mVentrixId.WriteJson(writer);
    mDeviceId.WriteJson(writer);
    mDeviceModel.WriteJson(writer);
    mInfo.WriteJson(writer);
    // The three groups are written even if none of their fields has a value.
    JsonUtil::WriteBeginObject(writer, "LevelData");
    for (const PlayerStatField& field : mLevelData) field.WriteJson(writer);
    JsonUtil::WriteEndObject(writer);
    JsonUtil::WriteBeginObject(writer, "SinglePlayerGame");
    for (const PlayerStatField& field : mSinglePlayer) field.WriteJson(writer);
    JsonUtil::WriteEndObject(writer);
    JsonUtil::WriteBeginObject(writer, "DailyChallengeData");
    mDailyChallengeId.WriteJson(writer);
    mDcftueSetsCompleted.WriteJson(writer);
    mChallengesCompleted.WriteJson(writer);
    mPowerUpPace.WriteJson(writer);
    mFtueExpiryTime.WriteJson(writer);
    JsonUtil::WriteEndObject(writer);
    JsonUtil::WriteEndObject(writer);
}

// Listeners learn only success or failure; the response body is not read.
void UpdatePlayerStatsCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode*) {
    SendMessage(IsOk(resultCode) ? kMessageUpdated : kMessageUpdateFailed);
}

// The count is cut to kMaxFields so the loop cannot run past mFields; names beyond the tenth would
// be ignored without notice.
PlayerStatListCommand::PlayerStatListCommand(int32_t typeId, const char* const* names, int32_t count) : PlayerCommandBase(typeId) {
    mCount = count < kMaxFields ? count : kMaxFields;
    for (int32_t i = 0; i < mCount; ++i) mFields[i].Init(names[i]);
}

// The position also serves as the flag that the field exists: it starts at -1, and the other
// methods skip the wide field while it is negative. It must lie between 0 and mCount, or the loops
// that print and write the fields never reach it.
void PlayerStatListCommand::AddWideField(const char* name, int32_t position) {
    mWide.Init(name);
    mWidePosition = position;
}

void PlayerStatListCommand::AddTextField(const char* name) {
    mText.Init(name);
    mHasText = true;
}

PlayerStatField* PlayerStatListCommand::FindStatField(const char* name, int32_t) { return FindStatsFieldIn(mFields, mCount, name); }

PlayerStatField64* PlayerStatListCommand::FindStatField64(const char* name, int32_t) {
    return mWidePosition >= 0 && mWide.GetFieldName() == name ? &mWide : nullptr;
}

PlayerTextField* PlayerStatListCommand::FindTextField(const char* name) { return mHasText && mText.GetFieldName() == name ? &mText : nullptr; }

void PlayerStatListCommand::ApplyDescription(const PlayerCommand& description) { ApplyPlayerDescription(description, *this); }

// The cast accepts any of the list commands, so telling their types apart rests on IsSameCommand.
// Fields are paired by index, which is right only between commands built from the same name table.
bool PlayerStatListCommand::Merge(CommandBase& other) {
    if (!IsSameCommand(other)) return false;
    auto* later = dynamic_cast<PlayerStatListCommand*>(&other);
    if (!later) return false;
    for (int32_t i = 0; i < mCount; ++i) mFields[i].Merge(later->mFields[i]);
    if (mWidePosition >= 0) mWide.Merge(later->mWide);
    if (mHasText) mText.Merge(later->mText);
    return true;
}

kelvstl::string16 PlayerStatListCommand::DebugText() const {
    kelvstl::string text;
    // The loop takes one step more than there are 32-bit fields, so that a wide field placed
    // behind the last one still gets its turn.
    for (int32_t i = 0; i <= mCount; ++i) {
        if (i == mWidePosition) AppendStatsDebugLine(text, mWide.DebugText());
        if (i < mCount) AppendStatsDebugLine(text, mFields[i].DebugText());
    }
    if (mHasText) AppendStatsDebugLine(text, mText.DebugText());
    return WidenUtf8(text);
}

void PlayerStatListCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomNode* obj = StoredObject(node);
    if (!obj) return;
    for (int32_t i = 0; i < mCount; ++i) mFields[i].ReadFromStore(obj);
    if (mWidePosition >= 0) mWide.ReadFromStore(obj);
    if (mHasText) mText.ReadFromStore(obj);
}

void PlayerStatListCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    // For the spender data mCount and mWidePosition are both 2: steps 0 and 1 write AmtSpent and
    // NumPurchases, step 2 writes LastPurchaseDate, and SellId follows after the loop.
    for (int32_t i = 0; i <= mCount; ++i) {
        if (i == mWidePosition) mWide.WriteJson(writer);
        if (i < mCount) mFields[i].WriteJson(writer);
    }
    if (mHasText) mText.WriteJson(writer);
    JsonUtil::WriteEndObject(writer);
}

namespace {
constexpr const char* kBestGameNames[] = {"Score", "SinglePlayerScore"};
// These ten names fill kMaxFields exactly. An eleventh needs that limit raised as well as the
// count passed by the constructor, which is not derived from the table.
constexpr const char* kLifetimeNames[] = {"Score", "LinesCleared", "Multiplier", "XP", "Coins",
                                          "TSpins", "Rivori", "CascadeLineClears", "NumGames", "NumDroppedQuadrels"};
constexpr const char* kSpenderNames[] = {"AmtSpent", "NumPurchases"};
} // namespace

UpdatePlayerBestGameCommand::UpdatePlayerBestGameCommand() : PlayerStatListCommand(kTypeId, kBestGameNames, 2) {}

UpdatePlayerLifetimeCommand::UpdatePlayerLifetimeCommand() : PlayerStatListCommand(kTypeId, kLifetimeNames, 10) {}

UpdatePlayerSpenderDataCommand::UpdatePlayerSpenderDataCommand() : PlayerStatListCommand(kTypeId, kSpenderNames, 2) {
    AddWideField("LastPurchaseDate", 2);
    AddTextField("SellId");
}

} // namespace Zazi::RivoriApp::NARC
