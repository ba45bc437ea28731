/*
 * Writes the requests for profile, catalogue, tournament and leaderboard data and routes the
 * answers to a game message, a data-store container, the current tournament status or
 * EconomyAnswers. Stored state is changed before the matching message is sent, so a listener can
 * read the new data at once. The catalogue queries form a loop, in which the hash stored with one
 * answer goes out with the next request.
 */
#include "server/GetPlayerProfileCommand.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/CommandCodes.h"
#include "server/EconomyAnswers.h"
#include "server/ServerText.h"

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {


NetworkUserProfile* QueryProfile() {
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
}

} // namespace

void QueryCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteEndObject(writer);
}

void GetPlayerProfileCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    NetworkUserProfile* profile = QueryProfile();
    JsonUtil::WriteString(writer, "hash", profile ? profile->BuildProfileSummary().c_str() : "");
    JsonUtil::WriteEndObject(writer);
}

void GetPlayerProfileCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode*) {
    SendMessage(IsOk(resultCode) ? kMessageAnswered : kMessageFailed);
}

void CachedContentCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // For the daily challenge the key is DailyChallenge.hash. The field is left out when there is
    // no container or its hash is empty, as when no answer has been stored yet.
    if (store->FindContainer(mContainer)) {
        kelvstl::string16 key = mContainer;
        key += u".hash";
        kelvstl::string hash;
        if (store->TryGetString(key.c_str(), hash) && !hash.empty()) JsonUtil::WriteString(writer, "hash", hash.c_str());
    }
    JsonUtil::WriteEndObject(writer);
}

// The whole answer becomes the container, its top-level hash included, and that is the value
// WriteJson sends next time. An answer that is not an object is refused before the store is
// touched, so the copy held stays.
bool CachedContentCommand::ReplaceContainer(Json::JsonDomNode* response) const {
    if (!JsonUtil::AsObject(response)) return false;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const kelvstl::string16 text = WidenUtf8(store->NodeToText(response));
    // The store replaces only containers it knows: the first answer makes the container.
    if (!store->FindContainer(mContainer)) store->AddContainer(new JsonSettingsStore::Container(u"{}", mContainer));
    return store->ReplaceContainerFromText(mContainer, text.c_str());
}

// The container is replaced before the message goes out. A result that is neither OK nor
// kResultFailure passes without a message.
void GetDailyChallengeCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    if (IsOk(resultCode)) {
        ReplaceContainer(response);
        SendMessage(kMessageAnswered, 1);
    } else if (resultCode == kResultFailure) {
        SendMessage(kMessageAnswered, 0);
    }
}

void GetAllTournamentsCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    if (!IsOk(resultCode)) {
        SendMessage(kMessageFailed);
        return;
    }
    ReplaceContainer(response);
    SendMessage(kMessageAnswered);
}

bool TournamentDetailsCommand::Merge(CommandBase& other) {
    if (auto* later = dynamic_cast<TournamentDetailsCommand*>(&other)) mTournamentId = later->mTournamentId;
    return true;
}

void TournamentDetailsCommand::ReadFromStore(Json::JsonDomNode* node) {
    // Tournament ids are 64-bit: a saved request keeps the whole id.
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(StoredObject(node), "tournamentId"), INT64_MIN, INT64_MAX, mTournamentId, "tournamentId");
}

void TournamentDetailsCommand::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteInt64(writer, "tournamentId", mTournamentId);
    JsonUtil::WriteEndObject(writer);
}

void TournamentDetailsCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    if (!IsOk(resultCode)) {
        SendMessage(kMessageAnswered, 0);
        return;
    }
    // Without a stats manager or a current status the rows are not kept. The 1 sent at the end
    // therefore stands for the server's result, not for stored standings.
    TournamentStatus* status = StatsManager::HasInstance() ? StatsManager::GetInstance()->GetCurrentTournamentStatus() : nullptr;
    if (status) {
        if (mTopDetails && status->mTournament) Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(response, "totalPlayers"), INT32_MIN, INT32_MAX, status->mTournament->mTotalPlayers, "totalPlayers");
        // Clearing comes first so that rows of an earlier answer do not mix with the new ones; the
        // player's standing is saved only once the new rows are in.
        status->ClearStandings();
        status->mDetailsLoaded = true;
        status->FillStandings(JsonUtil::GetArrayMember(response, "standings"));
        if (status->mTournament) status->mTournament->SaveStandingToPlayerRecord();
        // Only the request without top details posts 144, and it does so before 833 is sent.
        if (!mTopDetails) {
            if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(kMessageStandingsChanged);
        }
    }
    SendMessage(kMessageAnswered, 1);
}

void GetKillSwitchDetailsCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    SendMessageWith(IsOk(resultCode) ? kMessageAnswered : kMessageFailed, response);
}

// A failed request ends here without a message.
void GetGlobalRewardsCommand::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    if (IsOk(resultCode)) EconomyAnswers::DeliverRewards(response);
}

void SinglePlayerLeaderboardQuery::WriteJson(Json::JsonWriter& writer) {
    WriteEnvelopeStart(writer);
    JsonUtil::WriteBeginArray(writer, "friendFacebookIds");
    if (NetworkUserProfile* profile = QueryProfile()) {
        const int32_t count = profile->GetFriendCountForServer();
        for (int32_t i = 0; i < count; ++i) {
            // The elements of this array have no name, hence the null. A missing friend is
            // skipped, so the array can be shorter than count; without a profile it is empty.
            if (const PlayerIdentity::Friend* entry = profile->GetFriend(i)) JsonUtil::WriteString(writer, nullptr, entry->mId.c_str());
        }
    }
    JsonUtil::WriteEndArray(writer);
    JsonUtil::WriteEndObject(writer);
}

// Success uses the id given to the constructor, 797 or 796, but both leaderboard queries share 798
// for failure, so that id alone does not tell which request failed.
void SinglePlayerLeaderboardQuery::HandleResponse(int32_t resultCode, Json::JsonDomNode* response) {
    // Every end of the command is announced, a fatal one too: the leaderboard holds back its
    // next request until it hears how this one ended.
    if (IsOk(resultCode)) SendMessageWith(mAnswered, response);
    else SendMessage(kMessageFailed);
}

} // namespace Zazi::RivoriApp::NARC
