// The player's tournament statuses, the selected tournament and the rows of the tournament
// screens, and the skill goals that count good ranks.
#include "profile/player/GoalRecords.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentEntry.h"
#include "profile/player/TournamentEvent.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "profile/store/SavedIdSet.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kRankGoalStat = 48;
// The paid tournaments' ids, comma-separated, saved with the coins they paid.
constexpr char16_t kPrizesPaidKey[] = u"PlayerData.TournamentPrizesPaid";

const SavedIdSet kPrizesPaid{kPrizesPaidKey};

const IGoalCatalogue::TournamentList* CatalogueTournaments() {
    IGoalCatalogue* catalogue = StatsLinks::Get().mGoals;
    return catalogue ? &catalogue->GetTournaments() : nullptr;
}

void ClearSessionCustomRules() {
    if (IStatsGame* game = StatsLinks::Get().mGame) game->ClearCustomRules();
}

// A base-10 integer text of the goal's table within the kind's range; 0 when it is empty, not a
// number, or one the rule refuses.
int64_t ReadDecimal(const kelvstl::string& text, Zazi::Json::OutsideAmount::Kind kind, const char* source) {
    int64_t value = 0;
    if (!Zazi::Json::OutsideAmount::TextField(std::string_view(text.c_str(), text.size()), int64_t{0}, Zazi::Json::OutsideAmount::Ceiling(kind),
                                              value, source))
        return 0;
    return value;
}

struct TournamentEntryKeys {
    int64_t mKey;
    int64_t mTieKey;
};

TournamentEntryKeys TournamentEntryKeysOf(const TournamentEntry& entry, int64_t deviceSeconds) {
    int64_t base = static_cast<int64_t>(entry.mGroup) * 10000 + (entry.mIsFinished ? 0 : 5000);
    const Tournament* tournament = entry.mStatus ? entry.mStatus->mTournament : nullptr;
    if (tournament) {
        if (entry.mStatus->mState == TournamentStatus::kStateNotJoined && !tournament->MeetsRequirements()) base += 5000;
        base += tournament->mPriority;
    }
    const int64_t key = base + entry.mRequirementValue;
    // Signed division truncates toward zero, as the minutes left are counted.
    const int64_t tieKey = tournament ? key + (tournament->mEndTime - deviceSeconds) / 60 : key;
    return {key, tieKey};
}

} // namespace

bool StatsManager::IsTournamentPrizePaid(int64_t tournamentId) { return kPrizesPaid.Contains(tournamentId); }

void StatsManager::RememberTournamentPrizePaid(int64_t tournamentId) { kPrizesPaid.AddKeepingLatest(tournamentId, SavedIdSet::kLatestKept); }

void StatsManager::BuildTournamentStatuses() {
    IGoalCatalogue* catalogue = StatsLinks::Get().mGoals;
    if (catalogue) {
        for (Tournament* tournament : catalogue->GetTournaments()) {
            if (!tournament) continue;
            // A tournament's status goes with it, so a status of this very tournament is the one
            // of its id; matching by the object keeps two tournaments of one id apart.
            TournamentStatus* status = FindStatusOfTournament(tournament);
            if (status) {
                status->Refresh();
            } else {
                status = new TournamentStatus(tournament);
                mTournamentStatuses.push_back(status);
            }
            // A status made again for a tournament already paid knows it was.
            if (IsTournamentPrizePaid(tournament->mTournamentId)) status->mPrizePaid = true;
        }
        // A reply that arrives during a tournament game leaves that game's score alone: the round
        // being played is not over.
        const bool playing = GetGameMode() == kModeTournament;
        for (TournamentStatus* status : mTournamentStatuses) {
            if (playing && status == mTournamentStatus) continue;
            if (status->mTournament) status->ResetForRound(status->mTournament->mValue);
        }
    }
    SendGameMessage(kMessageTournamentsBuilt, nullptr);
    if (!mPlaceholderStatusMade && catalogue && catalogue->GetPlaceholderTournament()) {
        mTournamentStatuses.push_back(new TournamentStatus(catalogue->GetPlaceholderTournament()));
        mPlaceholderStatusMade = true;
    }
}

TournamentStatus* StatsManager::FindTournamentStatus(int64_t tournamentId) {
    for (TournamentStatus* status : mTournamentStatuses) {
        if (status->mTournament && status->mTournament->mTournamentId == tournamentId) return status;
    }
    return nullptr;
}

TournamentStatus* StatsManager::FindStatusOfTournament(const Tournament* tournament) {
    for (TournamentStatus* status : mTournamentStatuses) {
        if (tournament && status->mTournament == tournament) return status;
    }
    return nullptr;
}

void StatsManager::RemoveTournamentStatus(int64_t tournamentId) { DeleteTournamentStatus(FindTournamentStatus(tournamentId)); }

void StatsManager::DeleteTournamentStatus(TournamentStatus* status) {
    auto found = std::find(mTournamentStatuses.begin(), mTournamentStatuses.end(), status);
    if (!status || found == mTournamentStatuses.end()) return;
    if (mTournamentStatus == status) mTournamentStatus = nullptr;
    // Rows that show the status go with it.
    for (TournamentEntry* entry : mTournamentEntries) {
        if (entry->mStatus == status) entry->mStatus = nullptr;
    }
    mTournamentStatuses.erase(found);
    delete status;
}

void StatsManager::SelectTournamentEntry(TournamentEntry* entry) {
    mTournamentStatus = entry ? entry->mStatus : nullptr;
    IStatsGame* game = StatsLinks::Get().mGame;
    if (!game) return;
    if (mTournamentStatus && mTournamentStatus->mTournament)
        game->SetCustomRules(mTournamentStatus->mTournament->mCustomRules);
    else
        game->ClearCustomRules();
}

void StatsManager::LeaveTournament() {
    mTournamentStatus = nullptr;
    ClearSessionCustomRules();
}

void StatsManager::ClearSessionTournament() { ClearSessionCustomRules(); }

int32_t StatsManager::GetCurrentTournamentTaskType() const {
    return mTournamentStatus && mTournamentStatus->mTournament ? mTournamentStatus->mTournament->mTaskType : -1;
}

bool StatsManager::HasCurrentTournamentEnded() const {
    return mTournamentStatus && mTournamentStatus->mTournament &&
           mTournamentStatus->mTournament->HasEnded();
}

void StatsManager::DestroyEntries() {
    for (EntryList* list : {&mTournamentEntries, &mEventEntries, &mRetiredEntries}) {
        for (TournamentEntry* entry : *list) delete entry;
        list->clear();
    }
    mVisibleEntries.clear();
}

// A rebuild keeps every entry alive: the entry of a status still listed is the same object,
// filled afresh, and the others are retired, not freed, so that a screen or a caller holding an
// entry across a rebuild never reads freed memory.
void StatsManager::BuildTournamentEntries() {
    // The lists keep their storage: a reference into one taken before the rebuild stays valid.
    EntryList previous(mTournamentEntries.begin(), mTournamentEntries.end());
    EntryList previousEvents(mEventEntries.begin(), mEventEntries.end());
    mTournamentEntries.clear();
    mEventEntries.clear();
    mVisibleEntries.clear();
    auto takeEntry = [this](EntryList& from) {
        TournamentEntry* entry = nullptr;
        if (!from.empty()) {
            entry = from.back();
            from.pop_back();
        } else if (!mRetiredEntries.empty()) {
            entry = mRetiredEntries.back();
            mRetiredEntries.pop_back();
        } else {
            return new TournamentEntry();
        }
        *entry = TournamentEntry();
        return entry;
    };
    bool eventsEnabled = false;
    Store()->TryGetBool(u"GameDesignerCoefficients.TournamentEventsEnabled", eventsEnabled);
    if (eventsEnabled) {
        if (IGoalCatalogue* catalogue = StatsLinks::Get().mGoals) {
            std::reverse(previousEvents.begin(), previousEvents.end());
            for (const TournamentEvent* event : catalogue->GetTournamentEvents()) {
                TournamentEntry* entry = takeEntry(previousEvents);
                entry->FillFromEvent(event);
                mEventEntries.push_back(entry);
            }
        }
    }
    for (TournamentStatus* status : mTournamentStatuses) {
        EntryList same;
        auto found = std::find_if(previous.begin(), previous.end(), [status](const TournamentEntry* entry) { return entry->mStatus == status; });
        if (found != previous.end()) {
            same.push_back(*found);
            previous.erase(found);
        }
        TournamentEntry* entry = takeEntry(same);
        entry->FillFromStatus(status);
        mTournamentEntries.push_back(entry);
    }
    for (EntryList* left : {&previous, &previousEvents}) {
        for (TournamentEntry* entry : *left) {
            *entry = TournamentEntry();
            mRetiredEntries.push_back(entry);
        }
    }
    // The keys are worked out once, so the order is one strict weak order over fixed numbers.
    const int64_t deviceSeconds = TimeManager::GetDeviceTimeSeconds();
    std::vector<std::pair<TournamentEntryKeys, TournamentEntry*>> keyed;
    keyed.reserve(mTournamentEntries.size());
    for (TournamentEntry* entry : mTournamentEntries) keyed.emplace_back(TournamentEntryKeysOf(*entry, deviceSeconds), entry);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first.mKey != b.first.mKey) return a.first.mKey < b.first.mKey;
        return a.first.mTieKey < b.first.mTieKey;
    });
    for (size_t i = 0; i < keyed.size(); ++i) mTournamentEntries[i] = keyed[i].second;
    if (mEntryFilter >= 0) FilterTournamentEntries(mEntryFilter);
}

void StatsManager::FilterTournamentEntries(int32_t filter) {
    mVisibleEntries.clear();
    mEntryFilter = filter;
    if (filter != 0 && filter != 1) return;
    // The catalogue's placeholder tournament is read from no data: it has no name, end or prize
    // to show, so no tab lists it.
    IGoalCatalogue* catalogue = StatsLinks::Get().mGoals;
    const Tournament* placeholder = catalogue ? catalogue->GetPlaceholderTournament() : nullptr;
    for (TournamentEntry* entry : mTournamentEntries) {
        if (placeholder && entry->mStatus && entry->mStatus->mTournament == placeholder) continue;
        const bool history = entry->mIsFinished && !entry->mInMedalRange;
        if ((filter == 1) == history) mVisibleEntries.push_back(entry);
    }
}

TournamentEntry* StatsManager::GetFilteredEntry(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= mVisibleEntries.size()) return nullptr;
    return mVisibleEntries[static_cast<size_t>(index)];
}

TournamentEntry* StatsManager::FindEntryForStatus() const {
    if (!mTournamentStatus) return nullptr;
    for (TournamentEntry* entry : mTournamentEntries) {
        if (entry->mStatus == mTournamentStatus) return entry;
    }
    return nullptr;
}

void StatsManager::UpdateTournamentRankGoals(int32_t section) {
    const auto* tournaments = CatalogueTournaments();
    if (!tournaments) return;
    const int64_t serverSeconds = TimeManager::GetServerTime();
    for (size_t i = 0; i < mGoalStatuses.size(); ++i) {
        GoalStatus& status = mGoalStatuses[i];
        const Goal* goal = status.mGoal;
        if (!goal || !goal->mActive || goal->mType != Goal::kTypeSkill || goal->mSection != section ||
            goal->mTaskType != kRankGoalStat)
            continue;
        const int64_t last = status.mRankGoalTime;
        const int64_t releaseDate = ReadDecimal(goal->GetAdditionalInfo("releaseDate"), Zazi::Json::OutsideAmount::Kind::kMilliseconds, "a rank goal's release");
        const int64_t rankToCount = ReadDecimal(goal->GetAdditionalInfo("rankToCount"), Zazi::Json::OutsideAmount::Kind::kCount, "a rank goal's ranks");
        int64_t newest = last;
        bool counted = false;
        for (const Tournament* tournament : *tournaments) {
            if (!tournament || !tournament->HasEnded(serverSeconds)) continue;
            if (tournament->mStanding <= 0 || tournament->mStanding > rankToCount) continue;
            newest = std::max(newest, tournament->mEndTime);
            if (tournament->mEndTime > last && tournament->mEndTime * 1000 > releaseDate) {
                AddStat(kRankGoalStat, 1);
                counted = true;
            }
        }
        if (counted) mGoalStatuses[i].mRankGoalTime = newest;
    }
}

} // namespace Zazi::RivoriApp
