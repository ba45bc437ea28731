/*
 * Reports tournament results and the single-player leaderboard entry, merging newer reports into
 * one that still waits. The tournament command keeps the best numbers for one tournament id and
 * omits numbers set to -1. The leaderboard command holds named stat fields and a list of friend
 * ids without duplicates, which every source feeds through AddFriendId: merging, reloading and
 * writing. Its WriteJson therefore changes the command, adding the profile's current friends
 * before it writes the list.
 */
#include "server/UpdateTournamentCommand.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/UserProfile.h"
#include "server/PlayerDescription.h"

#include <algorithm>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

// Only fields present in the description are assigned, so the others keep their earlier values.
void UpdateTournamentCommand::ApplyDescription(const PlayerCommand& description) {
    if (const PlayerCommand::Field* id = description.FindField("tournamentId")) mTournamentId = id->mValue;
    if (const PlayerCommand::Field* value = description.FindField("value")) mValue = static_cast<int32_t>(value->mValue);
    if (const PlayerCommand::Field* mini = description.FindField("miniTargetScore")) mMiniTargetScore = static_cast<int32_t>(mini->mValue);
    if (const PlayerCommand::Field* completed = description.FindField("completed")) mCompleted = completed->mValue != 0;
}

// Results of different tournaments stay separate commands. Scores 300 and 500 merge to 500, and -1
// loses to any real score, so a number is left out only if both reports left it out. Completion,
// once reported, is not undone by a later report without it.
bool UpdateTournamentCommand::Merge(CommandBase& other) {
    if (!IsSameCommand(other)) return false;
    auto* later = dynamic_cast<UpdateTournamentCommand*>(&other);
    if (!later || later->mTournamentId != mTournamentId) return false;
    mValue = std::max(mValue, later->mValue);
    mMiniTargetScore = std::max(mMiniTargetScore, later->mMiniTargetScore);
    mCompleted = mCompleted || later->mCompleted;
    return true;
}

void UpdateTournamentCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomNode* obj = StoredObject(node);
    // Tournament ids are 64-bit: the whole id, which is only compared.
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(obj, "tournamentId"), INT64_MIN, INT64_MAX, mTournamentId, "tournamentId");
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(obj, "value"), Zazi::Json::OutsideAmount::Kind::kScore, mValue, "tournament score");
    Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(obj, "miniTargetScore"), Zazi::Json::OutsideAmount::Kind::kScore, mMiniTargetScore, "miniTargetScore");
    // WriteJson stores this member only when it is true, so a missing one stands for the default,
    // false.
    JsonUtil::GetBool(JsonUtil::GetMember(obj, "completed"), mCompleted);
}

void UpdateTournamentCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteInt64(writer, "tournamentId", mTournamentId);
    // Zero is a value and is written; only -1 omits the number.
    if (mValue != -1) JsonUtil::WriteInt(writer, "value", mValue);
    if (mMiniTargetScore != -1) JsonUtil::WriteInt(writer, "miniTargetScore", mMiniTargetScore);
    if (mCompleted) JsonUtil::WriteBool(writer, "completed", true);
    JsonUtil::WriteEndObject(writer);
}

UpdateSinglePlayerLeaderboardCommand::UpdateSinglePlayerLeaderboardCommand() : CommandBase(kTypeId) {
    mSeed.Init("Seed");
    mMaxRankClaimed.Init("MaxRankClaimed");
    mScore.Init("Score");
}

// A null id is treated as an empty one. Adding "a", "b" and "a" returns 0, 1 and 0 and leaves two
// ids, in the order they first came.
int32_t UpdateSinglePlayerLeaderboardCommand::AddFriendId(const char* id) {
    const kelvstl::string text(id ? id : "");
    for (size_t i = 0; i < mFriendIds.size(); ++i) {
        if (mFriendIds[i] == text) return static_cast<int32_t>(i);
    }
    mFriendIds.push_back(text);
    return static_cast<int32_t>(mFriendIds.size() - 1);
}

PlayerStatField* UpdateSinglePlayerLeaderboardCommand::FindStatField(const char* name, int32_t) {
    for (PlayerStatField* field : {&mMaxRankClaimed, &mScore}) {
        if (field->GetFieldName() == name) return field;
    }
    return nullptr;
}

PlayerStatField64* UpdateSinglePlayerLeaderboardCommand::FindStatField64(const char* name, int32_t) {
    return mSeed.GetFieldName() == name ? &mSeed : nullptr;
}

void UpdateSinglePlayerLeaderboardCommand::ApplyDescription(const PlayerCommand& description) { ApplyPlayerDescription(description, *this); }

// The friend lists are united: ids already here keep their places and new ones follow. Both checks
// come first, so a refused merge changes none of the fields.
bool UpdateSinglePlayerLeaderboardCommand::Merge(CommandBase& other) {
    if (!IsSameCommand(other)) return false;
    auto* later = dynamic_cast<UpdateSinglePlayerLeaderboardCommand*>(&other);
    if (!later) return false;
    mSeed.Merge(later->mSeed);
    mMaxRankClaimed.Merge(later->mMaxRankClaimed);
    mScore.Merge(later->mScore);
    for (const kelvstl::string& id : later->mFriendIds) AddFriendId(id.c_str());
    return true;
}

void UpdateSinglePlayerLeaderboardCommand::ReadFromStore(Json::JsonDomNode* node) {
    Json::JsonDomNode* obj = StoredObject(node);
    mSeed.ReadFromStore(obj);
    mMaxRankClaimed.ReadFromStore(obj);
    mScore.ReadFromStore(obj);
    Json::JsonDomArray* friends = JsonUtil::GetArrayMember(obj, "friendFacebookIds");
    // Elements that do not read as strings are skipped. The ids are added to those already held;
    // the list is not cleared first.
    for (int32_t i = 0, count = JsonUtil::GetArraySize(friends); i < count; ++i) {
        kelvstl::string id;
        if (JsonUtil::GetString(JsonUtil::GetArrayElement(friends, i), id)) AddFriendId(id.c_str());
    }
}

void UpdateSinglePlayerLeaderboardCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    mSeed.WriteJson(writer);
    mMaxRankClaimed.WriteJson(writer);
    mScore.WriteJson(writer);
    // The friends go with every update, whatever field it carries; the ids stay in the command.
    NetworkUserProfile* profile = UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
    // Without a profile the count is 0, and just the ids the command already holds are written.
    const int32_t count = profile ? profile->GetFriendCountForServer() : 0;
    for (int32_t i = 0; i < count; ++i) {
        // Writing the same command again does not repeat a friend, since AddFriendId ignores
        // listed ids. A friend who has left the profile in the meantime is still sent, because
        // nothing here removes ids.
        if (const PlayerIdentity::Friend* listed = profile->GetFriend(i)) AddFriendId(listed->mId.c_str());
    }
    JsonUtil::WriteBeginArray(writer, "friendFacebookIds");
    // Array elements have no key, hence the null name.
    for (const kelvstl::string& id : mFriendIds) JsonUtil::WriteString(writer, nullptr, id.c_str(), static_cast<ptrdiff_t>(id.size()));
    JsonUtil::WriteEndArray(writer);
    // Closes the object that the envelope start left open.
    JsonUtil::WriteEndObject(writer);
}

} // namespace Zazi::RivoriApp::NARC
