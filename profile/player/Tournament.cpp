/*
 * Answers questions about one tournament from its own fields: whether it is over, which prize a
 * position wins, which share text fits. Time checks without an argument use TimeManager's server
 * time, and the requirement check uses the current network profile. SaveStandingToPlayerRecord
 * takes the other direction and writes the standing back into the settings store.
 */
#include "profile/player/Tournament.h"
#include "data/json/OutsideAmount.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/TimeManager.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = GameFoundation::JsonUtil;

struct ShareText {
    int32_t mTaskType;
    const char* mId;
};

// Searched from the front by task type. The numbers have gaps, so a type such as 8 finds no row
// and GetShareTextId returns an empty text.
constexpr ShareText kShareTexts[] = {
    {1, "STRID_CORE_FACEBOOK_SHARE"},        {2, "STRID_CORE_FACEBOOK_SHARE_LC"},
    {3, "STRID_CORE_FACEBOOK_SHARE_SLC"},    {4, "STRID_CORE_FACEBOOK_SHARE_DLC"},
    {5, "STRID_CORE_FACEBOOK_SHARE_TLC"},    {6, "STRID_CORE_FACEBOOK_SHARE_ZINLC"},
    {7, "STRID_CORE_FACEBOOK_SHARE_TPLC"},   {13, "STRID_CORE_FACEBOOK_SHARE_MUL"},
    {15, "STRID_CORE_FACEBOOK_SHARE_PU"},    {16, "STRID_CORE_FACEBOOK_SHARE_PD"},
    {17, "STRID_CORE_FACEBOOK_SHARE_SECPL"},
};

} // namespace

Tournament::Tournament(int32_t goalId) : mEndTime(TimeManager::GetDeviceTimeSeconds()) { mId = goalId; }

bool Tournament::HasEnded() const { return HasEnded(TimeManager::GetServerTime()); }

int64_t Tournament::GetSecondsLeft(int64_t seconds) const {
    // With an end of 1000, second 990 gives 10 and second 1000 gives 0, yet HasEnded turns true
    // only at 1001.
    const int64_t left = mEndTime - seconds;
    return left > 0 ? left : 0;
}

bool Tournament::MeetsRequirements() const {
    NetworkUserProfile* profile = CurrentNetworkProfile();
    return !profile || profile->AreRequirementsMet(mRequirements);
}

const PrizeInstance* Tournament::FindPrizeForPosition(int32_t position) const {
    // No standing (0, or a negative one) is no position: nothing is won there, whatever a range
    // kept from older data says.
    if (position < 1) return nullptr;
    // Both ends of a range count. Where ranges overlap the earlier prize wins, so the list order
    // matters.
    for (const PrizeInstance& prize : mPrizes) {
        if (prize.mMinPosition <= position && position <= prize.mMaxPosition) return &prize;
    }
    return nullptr;
}

const char* Tournament::GetCostTypeName(int32_t code) {
    switch (code) {
    case kCostEnergy: return "energy";
    case kCostCoins: return "coins";
    case kCostTickets: return "tickets";
    default: return "";
    }
}

const char* Tournament::GetShareTextId() const {
    for (const ShareText& entry : kShareTexts) {
        if (entry.mTaskType == mTaskType) return entry.mId;
    }
    return "";
}

int32_t Tournament::GetSilverRangeEnd() const {
    // A second prize for 2 to 10 gives 10. A first prize that covers 1 to 3 also holds position 2
    // and gives 3.
    const PrizeInstance* silver = FindPrizeForPosition(2);
    return silver ? silver->mMaxPosition : 0;
}

bool Tournament::SaveStandingToPlayerRecord() const {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store) return false;
    Json::JsonDomArray* players = store->GetArray(u"Tournaments.playerTournaments");
    if (!players || players->mElements.empty()) return false;
    for (Json::JsonDomNode* element : players->mElements) {
        if (!element || element->mKind != Json::JsonDomNode::kKindObject) continue;
        int64_t id = 0;
        // Matched on the full 64-bit id, since two tournaments can share the low 32 bits that make
        // the goal id. An element without a readable id is passed over.
        if (!Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(element, "tournamentId"), INT64_MIN, INT64_MAX, id, "tournamentId") || id != mTournamentId) continue;
        store->SetIntExisting(u"standing", mStanding, element);
        store->SetIntExisting(u"value", mValue, element);
        store->SetIntExisting(u"totalPlayers", mTotalPlayers, element);
        break;
    }
    // Reached without a match too, so true means that the container was saved, not that a standing
    // was written.
    return store->SaveContainer(u"Tournaments");
}

} // namespace Zazi::RivoriApp
