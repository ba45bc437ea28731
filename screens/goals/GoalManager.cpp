#include "screens/goals/GoalManager.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "data/json/JsonDomNode.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/core/CustomRules.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentEvent.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/goals/GoalRecordReader.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kTournamentSection = 3;
constexpr uint32_t kHeardMessages[] = {GoalManager::kMessageContainerReplaced, GoalManager::kMessageTournamentData,
                                       GoalManager::kMessageDailyChallengeData};

JsonSettingsStore* GoalStore() { return JsonSettingsStore::GetInstance(); }

// A tournament's, an event's or a set's id at the key: only compared, so any 64-bit id is one.
bool ReadId(const char16_t* key, int64_t& out, Json::JsonDomNode* start = nullptr) {
    return Json::OutsideAmount::ReadField(GoalStore()->FindNode(key, start, true), INT64_MIN, INT64_MAX, out, "a goal record's id");
}

// A duration or moment in milliseconds at the key (below start, when there is one): an absent one,
// or one of another kind, is 0; false when the time rule refuses it.
bool ReadMoment(const char16_t* key, Json::JsonDomNode* start, int64_t& out, const char* source) {
    out = 0;
    const Json::JsonDomNode* node = start ? GoalStore()->FindNode(key, start, true) : nullptr;
    return !node || node->mKind != Json::JsonDomNode::kKindInteger ||
           Json::OutsideAmount::ReadTime(node, Json::OutsideAmount::Kind::kMilliseconds, out, source);
}

bool IsObjectNode(const Json::JsonDomNode* node) { return node && node->mKind == Json::JsonDomNode::kKindObject; }

// The tutorial sets; null without tutorial data.
Json::JsonDomArray* FtueSets() { return GoalStore()->GetArray(u"DailyChallengeFtue.dailychallengeFtue", nullptr, true); }

// The tutorial set of that index when the data has one that is an object; null otherwise.
Json::JsonDomNode* FtueSet(int32_t index) {
    Json::JsonDomArray* sets = FtueSets();
    const size_t at = static_cast<size_t>(index);
    Json::JsonDomNode* set = sets && index >= 0 && at < sets->mElements.size() ? sets->mElements[at] : nullptr;
    return IsObjectNode(set) ? set : nullptr;
}

constexpr int32_t kStatGamesPlayed = 18;
constexpr int32_t kPeriodDaily = 6;
constexpr int32_t kConditionPowerUpInGame = 6;
constexpr int32_t kConditionFinisherInGame = 9;
constexpr int32_t kConditionFinishUnderRank = 16;

// The position of the first token "%c" of the text at or after from, skipping escaped "%%"
// pairs; npos when there is none.
size_t FindToken(const kelvstl::string& text, char token, size_t from = 0) {
    for (size_t i = from; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (text[i + 1] == token) return i;
        // "%%" is a percent sign, never the start of a token.
        if (text[i + 1] == '%') ++i;
    }
    return kelvstl::string::npos;
}

// Replaces the first token "%c" by the value; false when the text holds none.
bool ReplaceToken(kelvstl::string& text, char token, const kelvstl::string& value) {
    const size_t at = FindToken(text, token);
    if (at == kelvstl::string::npos) return false;
    text = text.substr(0, at) + value + text.substr(at + 2);
    return true;
}

// A number of a goal's text, grouped as the language groups it.
kelvstl::string DecimalOf(int32_t value) { return FormatNumberWithSeparator(value, GetThousandsSeparator()); }

// The localised name of the helper of an in-game condition, or empty when none is known.
kelvstl::string ConditionHelperName(const GoalCondition& condition) {
    if (condition.mParam < 0 || !FervoHelperManager::HasInstance()) return kelvstl::string();
    const FervoHelperManager* helpers = FervoHelperManager::GetInstance();
    const VududaDezor::FervoHelper* helper = condition.mType == kConditionPowerUpInGame ? helpers->FindPowerUp(condition.mParam)
                                                                                         : helpers->FindFinisher(condition.mParam);
    return helper ? GetLocalizedText(helper->GetName().c_str()) : kelvstl::string();
}

kelvstl::string FillGoalText(const Goal& goal, const kelvstl::string& id, bool requirements) {
    kelvstl::string text = GetLocalizedText(id.c_str());
    if (text.size() >= 2 && (requirements || goal.mTimesToComplete > 1)) {
        if (FindToken(text, 's') != kelvstl::string::npos) {
            const bool daysOfGames = goal.mTaskType == kStatGamesPlayed && goal.mPeriodType == kPeriodDaily;
            ReplaceToken(text, 's', FormatShortNumber(daysOfGames ? goal.mTimesToComplete : goal.mTaskValue));
        } else {
            ReplaceToken(text, 'd', DecimalOf(goal.mTaskValue));
        }
    }
    if (FindToken(text, 's') != kelvstl::string::npos || FindToken(text, '2') != kelvstl::string::npos) {
        for (const GoalCondition& condition : goal.mConditions) {
            if (condition.mType != kConditionPowerUpInGame && condition.mType != kConditionFinisherInGame) continue;
            const kelvstl::string name = ConditionHelperName(condition);
            if (name.empty()) continue;
            ReplaceToken(text, 's', name);
            ReplaceToken(text, '2', name);
        }
    }
    for (const GoalCondition& condition : goal.mConditions) {
        if (condition.mType == kConditionFinishUnderRank) ReplaceToken(text, '3', DecimalOf(condition.mParam));
    }
    if (!requirements) return text;
    kelvstl::string unescaped;
    for (size_t i = 0; i < text.size(); ++i) {
        unescaped += text[i];
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
    }
    return unescaped;
}

} // namespace

GoalManager::GoalManager() {
    StatsLinks::Get().mGoals = this;
    PlayerRecordLinks::Get().mGoals = this;
}

GoalManager::~GoalManager() {
    Shutdown();
    if (StatsLinks::Get().mGoals == this) StatsLinks::Get().mGoals = nullptr;
    if (PlayerRecordLinks::Get().mGoals == this) PlayerRecordLinks::Get().mGoals = nullptr;
    ClearDailyChallenges();
    for (Goal* goal : mGoals) delete goal;
    while (!mTournaments.empty()) RemoveTournament(mTournaments.back()->mTournamentId);
    for (TournamentEvent* event : mTournamentEvents) delete event;
    if (mPlaceholderTournament) {
        if (StatsManager::HasInstance()) {
            StatsManager* stats = StatsManager::GetInstance();
            stats->DeleteTournamentStatus(stats->FindStatusOfTournament(mPlaceholderTournament));
        }
        delete mPlaceholderTournament;
    }
}

void GoalManager::Init() {
    if (!mRegistered) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            for (uint32_t id : kHeardMessages) server->AddHandler(this, id);
            mRegistered = true;
        }
    }
    LoadGoalsAtStartup();
    UpdateTournaments();
}

void GoalManager::Shutdown() {
    if (!mRegistered) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kHeardMessages) server->RemoveHandler(this, id);
    }
    mRegistered = false;
}

bool GoalManager::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMessageContainerReplaced:
        // The payload is the replaced container's name; only the goals' own container counts.
        if (!data || std::strcmp(static_cast<const char*>(data), "Goals") != 0) return false;
        LoadGoals(true);
        return true;
    case kMessageTournamentData: UpdateTournaments(); return true;
    case kMessageDailyChallengeData:
        // A null payload is a failed reply: the challenges held stay as they are.
        LoadDailyChallenges(data != nullptr);
        return true;
    default: return false;
    }
}

void GoalManager::SendLoaded(uint32_t id, intptr_t payload) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->MessageSend(id, reinterpret_cast<void*>(payload));
}

// ---- Goals ----------------------------------------------------------------------------------

Goal* GoalManager::FindGoal(int32_t id) const {
    for (Goal* goal : mGoals) {
        if (goal->mId == id) return goal;
    }
    return nullptr;
}

bool GoalManager::LoadGoals(bool forceNotify) {
    Json::JsonDomArray* records = GoalStore()->GetArray(u"Goals.goals", nullptr, true);
    if (!records && !forceNotify) return false;
    bool changed = false;
    if (records) {
        for (Json::JsonDomNode* record : records->mElements) {
            if (!IsObjectNode(record)) continue;
            bool active = false;
            int32_t id = 0;
            GoalStore()->TryGetBool(u"active", active, record);
            GoalStore()->ReadField(u"id", INT32_MIN, INT32_MAX, id, record);
            Goal* goal = FindGoal(id);
            if (!goal && active) {
                goal = new Goal();
                goal->mId = id;
                mGoals.push_back(goal);
                changed = true;
            }
            if (!goal) continue;
            goal->mActive = active;
            GoalRecordReader::ReadGoal(*goal, record);
        }
    }
    if (!changed && !forceNotify) return false;
    OnGoalsLoaded();
    SendLoaded(kMessageGoalsLoaded, 0);
    return true;
}

bool GoalManager::GetHelperName(int32_t itemId, kelvstl::string& name) {
    const VududaDezor::FervoHelper* helper =
        FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance()->FindByDefinition(itemId) : nullptr;
    if (!helper) return false;
    name = GetLocalizedText(helper->GetName().c_str());
    return true;
}

kelvstl::string GoalManager::GetString(const kelvstl::string& id) { return GetLocalizedText(id.c_str()); }

kelvstl::string GoalManager::GetRequirementsText(const Goal& goal) const { return FillGoalText(goal, goal.mRequirementsText, true); }

kelvstl::string GoalManager::GetCurrentValueText(const Goal& goal) const { return FillGoalText(goal, goal.mCurrentValueText, false); }

void GoalManager::AddGoal(Goal* goal) {
    if (goal) mGoals.push_back(goal);
}

void GoalManager::OnGoalsLoaded() {
    StatsManager::GetInstance()->BuildGoalStatuses();
    // New statuses take the player's saved progress as the ones made at start-up did.
    if (NetworkUserProfile* profile = CurrentNetworkProfile()) profile->LoadGoalData();
}

namespace {

// The player's record of a tournament: the last element of "Tournaments.playerTournaments" with
// its id, as the server appends newer records after older ones; null when none.
Json::JsonDomNode* FindPlayerTournament(Json::JsonDomArray* players, int64_t tournamentId) {
    Json::JsonDomNode* found = nullptr;
    if (!players) return nullptr;
    for (Json::JsonDomNode* element : players->mElements) {
        int64_t id = 0;
        if (IsObjectNode(element) && ReadId(u"tournamentId", id, element) && id == tournamentId) found = element;
    }
    return found;
}

bool IsTournamentListed(Json::JsonDomArray* listed, int64_t tournamentId) {
    if (!listed) return false;
    for (Json::JsonDomNode* element : listed->mElements) {
        int64_t id = 0;
        if (IsObjectNode(element) && ReadId(u"id", id, element) && id == tournamentId) return true;
    }
    return false;
}

} // namespace

Tournament* GoalManager::FindTournament(int64_t tournamentId) const {
    for (Tournament* tournament : mTournaments) {
        if (tournament->mTournamentId == tournamentId) return tournament;
    }
    return nullptr;
}

void GoalManager::UpdateTournaments() {
    StatsManager* stats = StatsManager::GetInstance();
    Json::JsonDomArray* listed = GoalStore()->GetArray(u"Tournaments.tournaments", nullptr, true);
    Json::JsonDomArray* players = GoalStore()->GetArray(u"Tournaments.playerTournaments", nullptr, true);
    const int64_t playing = stats->GetCurrentTournamentId();
    std::vector<int64_t> dropped;
    for (const Tournament* tournament : mTournaments) {
        const bool ended = tournament->mTournamentId != playing && tournament->HasEnded();
        if (ended || !IsTournamentListed(listed, tournament->mTournamentId)) dropped.push_back(tournament->mTournamentId);
    }
    for (int64_t id : dropped) RemoveTournament(id);
    int32_t refused = 0;
    if (listed) {
        for (Json::JsonDomNode* element : listed->mElements) {
            if (!IsObjectNode(element)) {
                ++refused;
                continue;
            }
            int64_t id = 0;
            int64_t endMs = 0;
            ReadId(u"id", id, element);
            const bool namesEnd = GoalStore()->FindNode(u"end", element, true) != nullptr;
            // Every later sum and product of the end is safe only for a moment the rule passes: a
            // tournament without one is not listed.
            if (!ReadMoment(u"end", element, endMs, "tournament end")) {
                ++refused;
                continue;
            }
            Tournament* tournament = FindTournament(id);
            if (!tournament) {
                tournament = new Tournament(static_cast<int32_t>(static_cast<uint32_t>(id)));
                tournament->mTournamentId = id;
                tournament->mCustomRules = new RivoriCore::CustomRules();
                mTournaments.push_back(tournament);
            }
            GoalRecordReader::ReadTournament(*tournament, *tournament->mCustomRules, element, FindPlayerTournament(players, id));
            tournament->SetEndTime(endMs / 1000);
            // A tournament the answer says is over, which the player never joined, offers nothing
            // to join or claim: it is not listed (it read as open to join until its card ticked).
            if (namesEnd && id != playing && tournament->HasEnded() && !tournament->HasStanding()) RemoveTournament(id);
        }
    }
    stats->SetRefusedTournamentCount(refused);
    if (!mPlaceholderTournament) mPlaceholderTournament = new Tournament(Tournament::kPlaceholderGoalId);
    UpdateTournamentEvents();
    stats->BuildTournamentStatuses();
    stats->UpdateTournamentRankGoals(kTournamentSection);
    SendLoaded(kMessageTournamentsUpdated, 0);
}

void GoalManager::UpdateTournamentEvents() {
    Json::JsonDomArray* events = GoalStore()->GetArray(u"Tournaments.events", nullptr, true);
    if (!events) return;
    for (Json::JsonDomNode* element : events->mElements) {
        if (!IsObjectNode(element)) continue;
        int64_t id = 0;
        ReadId(u"id", id, element);
        TournamentEvent* event = nullptr;
        for (TournamentEvent* known : mTournamentEvents) {
            if (known->mEventId == id) event = known;
        }
        if (!event) {
            event = new TournamentEvent();
            mTournamentEvents.push_back(event);
        }
        event->ReadFromJson(element);
    }
}

void GoalManager::RemoveTournament(int64_t tournamentId) {
    for (auto it = mTournaments.begin(); it != mTournaments.end(); ++it) {
        if ((*it)->mTournamentId != tournamentId) continue;
        // Its own status, found by the tournament itself: another may share the id.
        if (StatsManager::HasInstance()) {
            StatsManager* stats = StatsManager::GetInstance();
            stats->DeleteTournamentStatus(stats->FindStatusOfTournament(*it));
        }
        delete (*it)->mCustomRules;
        delete *it;
        mTournaments.erase(it);
        return;
    }
}

// ---- Daily challenges -----------------------------------------------------------------------

bool GoalManager::IsDailyChallengeFtueDone() {
    NetworkUserProfile* profile = CurrentNetworkProfile();
    if (profile && profile->IsUnlocked(kUnlockDailyChallengeFtueDone)) return true;
    Json::JsonDomArray* sets = FtueSets();
    const size_t count = sets ? sets->mElements.size() : 0;
    // A profile that never recorded a tutorial set has completed none.
    const int32_t completed = profile ? std::max(profile->GetDCFTUESetsCompleted(), 0) : 0;
    if (static_cast<size_t>(completed) < count) return false;
    if (profile) profile->AddUnlock(kUnlockDailyChallengeFtueDone);
    return true;
}

bool GoalManager::LoadDailyChallenges(bool refresh) {
    NetworkUserProfile* profile = CurrentNetworkProfile();
    mFtueSetIndex = GetFtueSetsCompleted();
    Json::JsonDomArray* list = nullptr;
    if (!IsDailyChallengeFtueDone()) {
        int64_t expiry = profile ? profile->GetFTUEDailyChallengeExpiryTime() : -1;
        // A saved end is counted down in milliseconds: one the time rule refuses is no end.
        if (expiry > 0 && !Json::OutsideAmount::Time(expiry, Json::OutsideAmount::Kind::kSeconds, expiry, "tutorial set end")) expiry = -1;
        mDailyChallengeEndTime = expiry > 0 ? expiry : -1;
        Json::JsonDomNode* set = FtueSet(mFtueSetIndex);
        list = set ? GoalStore()->GetArray(u"dailyChallenges", set, true) : nullptr;
    } else {
        if (!refresh) {
            SendLoaded(kMessageDailyChallengesLoaded, 0);
            return false;
        }
        mDailyChallengeEndTime = -1;
        ReadId(u"DailyChallenge.id", mDailyChallengeId);
        if (profile && mDailyChallengeId != profile->GetDailyChallengeId()) {
            // A new set: the player's progress on the last one means nothing for it.
            profile->ResetDailyChallengeData();
            profile->ResetDailyChallengeRetryAdCount();
            profile->SetDailyChallengeServerID(mDailyChallengeId);
            ClearDailyChallenges();
        }
        int64_t endMs = 0;
        // An end the rule refuses is taken for the epoch: the set is over.
        if (!GoalStore()->ReadTime(u"DailyChallenge.endDate", Json::OutsideAmount::Kind::kMilliseconds, endMs)) endMs = 0;
        mDailyChallengeEndTime = endMs / 1000;
        list = GoalStore()->GetArray(u"DailyChallenge.dailyChallenges", nullptr, true);
        // The set rolls over on the server's clock once it is known, on the device's before.
        if (!list || TimeManager::GetServerTime() > mDailyChallengeEndTime) {
            SendLoaded(kMessageDailyChallengesLoaded, 0);
            return false;
        }
    }
    if (list) {
        for (size_t i = 0; i < list->mElements.size(); ++i) {
            Json::JsonDomNode* record = list->mElements[i];
            if (!IsObjectNode(record)) continue;
            int32_t level = 0;
            GoalStore()->ReadField(u"dailyChallengeLevel", INT32_MIN, INT32_MAX, level, record);
            if (!FindDailyChallenge(level)) AddDailyChallenge(level, static_cast<int32_t>(i) + 1);
            for (size_t k = 0; k < mDailyChallenges.size(); ++k) {
                if (mDailyChallenges[k]->mDailyChallengeLevel != level) continue;
                GoalRecordReader::ReadDailyChallenge(*mDailyChallenges[k], *mDailyChallengeRules[k], record);
                mDailyChallengeStatuses[k]->mChallengeNumber = mDailyChallenges[k]->mDailyChallengeLevel;
                break;
            }
        }
    }
    RefreshDailyChallengeStatuses();
    SendLoaded(kMessageDailyChallengesLoaded, 1);
    return true;
}

void GoalManager::AddDailyChallenge(int32_t level, int32_t position) {
    auto* challenge = new DailyChallenge();
    challenge->mId = level;
    challenge->mDailyChallengeLevel = level;
    auto* rules = new RivoriCore::CustomRules();
    challenge->mCustomRules = rules;
    auto* status = new DailyChallengeStatus();
    status->mChallenge = challenge;
    status->mDefinitionId = level;
    status->mChallengeNumber = level;
    NetworkUserProfile* profile = CurrentNetworkProfile();
    status->mState = profile ? profile->GetChallengeState(position) : 0;
    mDailyChallenges.push_back(challenge);
    mDailyChallengeRules.push_back(rules);
    mDailyChallengeStatuses.push_back(status);
}

void GoalManager::ClearDailyChallenges() {
    StatsManager* stats = StatsManager::HasInstance() ? StatsManager::GetInstance() : nullptr;
    for (size_t i = 0; i < mDailyChallenges.size(); ++i) {
        // The statistics manager must not keep a status that is about to go.
        if (stats && stats->GetDailyChallengeStatus() == mDailyChallengeStatuses[i]) stats->SetDailyChallengeStatus(nullptr);
        delete mDailyChallengeStatuses[i];
        delete mDailyChallengeRules[i];
        delete mDailyChallenges[i];
    }
    mDailyChallenges.clear();
    mDailyChallengeRules.clear();
    mDailyChallengeStatuses.clear();
    mDailyChallengeEndTime = -1;
}

DailyChallenge* GoalManager::FindDailyChallenge(int64_t level) const {
    for (DailyChallenge* challenge : mDailyChallenges) {
        if (static_cast<int64_t>(challenge->mDailyChallengeLevel) == static_cast<int64_t>(static_cast<int32_t>(level)))
            return challenge;
    }
    return nullptr;
}

void GoalManager::RefreshDailyChallengeStatuses() {
    NetworkUserProfile* profile = CurrentNetworkProfile();
    if (!profile) return;
    for (size_t i = 0; i < mDailyChallengeStatuses.size(); ++i)
        mDailyChallengeStatuses[i]->mState = profile->GetChallengeState(static_cast<int32_t>(i) + 1);
}

int32_t GoalManager::GetFtueSetsCompleted() {
    // Read from the record itself, so that a write of the count never puts back a stale one.
    NetworkUserProfile* profile = CurrentNetworkProfile();
    return profile ? std::max(profile->GetDCFTUESetsCompleted(), 0) : 0;
}

bool GoalManager::IsFirstDailyChallengeComplete() {
    return !mDailyChallengeStatuses.empty() && mDailyChallengeStatuses[0]->mState == DailyChallengeStatus::kStateComplete;
}

void GoalManager::OnDailyChallengeCompleted() {
    if (!IsDailyChallengeFtueDone()) RefreshFtueEndTime();
}

void GoalManager::RefreshFtueEndTime() {
    mDailyChallengeEndTime = -1;
    if (mDailyChallengeStatuses.empty()) return;
    Json::JsonDomNode* set = FtueSet(mFtueSetIndex);
    const int64_t now = TimeManager::GetServerTime();
    int64_t end = -1;
    // The set's durations come from data and the saved end from the record: each passes the time
    // rule before it is added or counted down, and one it refuses leaves no end.
    if (mDailyChallengeStatuses.front()->mState != DailyChallengeStatus::kStateComplete) {
        int64_t expiresInMs = 0;
        if (ReadMoment(u"expiresIn", set, expiresInMs, "tutorial set length")) end = now + expiresInMs / 1000;
    } else if (mDailyChallengeStatuses.back()->mState == DailyChallengeStatus::kStateComplete) {
        int64_t nextInMs = 0;
        if (ReadMoment(u"nextIn", set, nextInMs, "tutorial set pause")) end = now + nextInMs / 1000;
    } else if (NetworkUserProfile* profile = CurrentNetworkProfile()) {
        end = profile->GetFTUEDailyChallengeExpiryTime();
        if (end > 0 && !Json::OutsideAmount::Time(end, Json::OutsideAmount::Kind::kSeconds, end, "tutorial set end")) end = -1;
    }
    if (end > 0) mDailyChallengeEndTime = end;
}

int64_t GoalManager::GetFtueEndTime() {
    if (IsDailyChallengeFtueDone() || mDailyChallengeEndTime < 0) return -1;
    return mDailyChallengeEndTime;
}

int64_t GoalManager::GetDailyChallengeTimeLeftMs() const {
    if (mDailyChallengeEndTime < 0) return -1;
    return (mDailyChallengeEndTime - TimeManager::GetServerTime()) * 1000;
}

} // namespace Zazi::RivoriApp
