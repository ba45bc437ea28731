/*
 * Keeps the tier table, compares the player's current and previous tier, and stores top players by
 * tier. Init loads the tiers before the quest weights, because weights are attached to tiers found
 * by name. Profile keys pass through SplitKey and a name lookup to become tier indices, with -1
 * for an unknown tier; the change checks build on those indices. The top-player lists exist from
 * Init to Shutdown, and the methods that use them do nothing or return null outside that time.
 */
#include "screens/battles/BattleTierManager.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "server/AckGlobalRewardClaimCommand.h"
#include "server/CommandManager.h"

#include <algorithm>
#include <climits>

namespace Zazi::RivoriApp {

namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

NetworkUserProfile* TierProfile() { return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr; }

// Without a profile the key is empty, which GetTierIndex turns into -1, so the callers need no
// profile check of their own.
kelvstl::string ProfileTierKey(bool previous) {
    NetworkUserProfile* profile = TierProfile();
    if (!profile) return kelvstl::string();
    return previous ? profile->GetPreviousTierKey() : profile->GetTierKey();
}

} // namespace

BattleTierManager::BattleTierManager() { BubbleNotificationManager::SetBattleTierChanges(this); }

BattleTierManager::~BattleTierManager() {
    // Withdrawn before anything is torn down, so the notification manager does not keep a pointer
    // to a destroyed object.
    BubbleNotificationManager::SetBattleTierChanges(nullptr);
    Shutdown();
}

void BattleTierManager::Init() {
    LoadTiers();
    LoadQuestWeights();
    // A repeated Init replaces the array and so drops all top players read before.
    mTopPlayers = std::make_unique<kelvstl::vector<BattleTierTopPlayer>[]>(kTopPlayerTiers);
    // The flag keeps a repeated Init from adding a second handler. It stays false when there is no
    // server, so a later Init tries again.
    if (!mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            server->AddHandler(this, kMsgCheckTierChange);
            mListening = true;
        }
    }
}

void BattleTierManager::Shutdown() {
    if (mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, kMsgCheckTierChange);
        mListening = false;
    }
    mTiers.clear();
    mTopPlayers.reset();
}

void BattleTierManager::LoadTiers() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomNode* array = store ? store->GetArray(u"BattleTiers.battleTiers") : nullptr;
    const int32_t count = JsonUtil::GetArraySize(array);
    bool created = false;
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* element = JsonUtil::GetArrayObject(array, i);
        if (!element) continue;
        int32_t index = 0;
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(element, "index"), INT32_MIN, INT32_MAX, index, "index");
        // The index is read ahead of the rest to find an existing tier. A reload therefore updates
        // tiers in place, and tiers the array no longer lists stay in the table.
        BattleTier* tier = FindTier(index);
        if (!tier) {
            mTiers.push_back(std::make_unique<BattleTier>(index));
            tier = mTiers.back().get();
            created = true;
        }
        tier->Read(element);
    }
    // Sent after the loop, when the whole array has been read, and not at all when a reload merely
    // updated known tiers. During Init the quest weights are not loaded yet at this point.
    if (created) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMsgTiersLoaded);
    }
}

void BattleTierManager::LoadQuestWeights() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomNode* array = store ? store->GetArray(u"DailyBattleQuestWeights.battleTierQuestWeights") : nullptr;
    const int32_t count = JsonUtil::GetArraySize(array);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* element = JsonUtil::GetArrayObject(array, i);
        if (!element) continue;
        kelvstl::string name;
        JsonUtil::GetString(JsonUtil::GetMember(element, "name"), name);
        // Weights for a name that matches no tier are dropped, not kept for a tier loaded later.
        if (BattleTier* tier = FindTierByName(name)) tier->GetOrCreateQuestReward()->Read(element);
    }
}

BattleTier* BattleTierManager::FindTier(int32_t index) const {
    for (const auto& tier : mTiers) {
        if (tier->mIndex == index) return tier.get();
    }
    return nullptr;
}

BattleTier* BattleTierManager::FindTierByName(const kelvstl::string& name) const {
    // A tier whose name could not be read has an empty mName, and an empty search would otherwise
    // match it.
    if (name.empty()) return nullptr;
    for (const auto& tier : mTiers) {
        if (tier->mName == name) return tier.get();
    }
    return nullptr;
}

// Reading stops at the first character that is not a digit: "Gold-12x" gives "Gold" and 12, and
// "Gold-" gives "Gold" and 0. A second hyphen counts as a sign, so "Gold--3" gives -3.
void BattleTierManager::SplitKey(const kelvstl::string& tierKey, kelvstl::string& name, int32_t& number) {
    name.clear();
    number = 0;
    const size_t dash = tierKey.find('-');
    // No hyphen: no name and sub-tier 0 (a hyphen first gives an empty name too).
    if (dash == kelvstl::string::npos) return;
    name = tierKey.substr(0, dash);
    size_t at = dash + 1;
    bool negative = false;
    if (at < tierKey.size() && (tierKey[at] == '-' || tierKey[at] == '+')) {
        negative = tierKey[at] == '-';
        ++at;
    }
    int64_t value = 0;
    for (; at < tierKey.size() && tierKey[at] >= '0' && tierKey[at] <= '9'; ++at) {
        // Held to the 32-bit range however many digits follow.
        value = std::min<int64_t>(value * 10 + (tierKey[at] - '0'), static_cast<int64_t>(INT32_MAX) + 1);
    }
    if (negative) value = -value;
    // The loop caps at 2147483648, one above INT32_MAX, so that a negative number can still reach
    // INT32_MIN. Without a minus sign that cap is brought down to 2147483647 here.
    number = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int32_t BattleTierManager::GetTierIndex(const kelvstl::string& tierKey) const {
    kelvstl::string name;
    int32_t number = 0;
    SplitKey(tierKey, name, number);
    if (name.empty()) return -1;
    const BattleTier* tier = FindTierByName(name);
    return tier ? tier->mIndex : -1;
}

BattleTierManager::TierKey BattleTierManager::ParseTierKey(const kelvstl::string& tierKey) const {
    kelvstl::string name;
    int32_t number = 0;
    SplitKey(tierKey, name, number);
    const BattleTier* tier = name.empty() ? nullptr : FindTierByName(name);
    // An unknown tier gives 0 and 0 here but -1 from GetTierIndex, so test for a missing tier with
    // GetTierIndex.
    if (!tier) return TierKey{};
    return TierKey{tier->mIndex, number};
}

int32_t BattleTierManager::CurrentTierIndex() const { return GetTierIndex(ProfileTierKey(false)); }

int32_t BattleTierManager::PreviousTierIndex() const { return GetTierIndex(ProfileTierKey(true)); }

// Tier indices are compared first, and sub-tiers count just when those are equal; a higher number
// is the higher rank in both. From "Gold-1" to "Gold-2" is a sub-tier up, while moving from tier 3
// to tier 2 is a tier down whatever the sub-tiers. An unknown previous tier is -1, so a current
// tier of 1 then reads as a tier up.
int32_t BattleTierManager::GetTierChange() const {
    const int32_t current = CurrentTierIndex();
    if (current < 0) return kBattleTierChangeNone;
    const int32_t previous = PreviousTierIndex();
    if (previous < current) return kBattleTierChangeTierUp;
    if (previous > current) return kBattleTierChangeTierDown;
    const int32_t currentSub = ParseTierKey(ProfileTierKey(false)).mSubTier;
    const int32_t previousSub = ParseTierKey(ProfileTierKey(true)).mSubTier;
    if (currentSub < 0 || currentSub == previousSub) return kBattleTierChangeNone;
    return previousSub < currentSub ? kBattleTierChangeSubTierUp : kBattleTierChangeSubTierDown;
}

void BattleTierManager::UpdateDisplayedTierChange() {
    const int32_t current = CurrentTierIndex();
    const int32_t previous = PreviousTierIndex();
    // A drop or no change shows no movement.
    if (current < 0 || previous >= current) {
        SetDisplayedTierChange(current, current);
        return;
    }
    SetDisplayedTierChange(previous, current);
}

void BattleTierManager::SetDisplayedTierChange(int32_t from, int32_t to) {
    mFromTierIndex = from;
    mToTierIndex = to;
}

void BattleTierManager::AckTierChange() {
    if (!NARC::CommandManager::HasInstance()) return;
    NARC::CommandManager::GetInstance()->AddCommand(new NARC::AckTierChangeCommand());
    // Called after AddCommand, so the acknowledgement is already queued when the sweep is asked
    // for.
    NARC::CommandManager::GetInstance()->SweepNow();
}

bool BattleTierManager::HandleMessage(unsigned int id, void*) {
    if (id != kMsgCheckTierChange) return false;
    // Offline, the check ends before the displayed change is touched and no view opens.
    if (!NARC::CommandManager::HasInstance() || !NARC::CommandManager::GetInstance()->IsOnline()) return false;
    const int32_t current = CurrentTierIndex();
    const int32_t previous = PreviousTierIndex();
    // Just the tier index is compared, so a sub-tier change opens no view. A drop does open one,
    // unlike in UpdateDisplayedTierChange, which shows no movement for it.
    if (current < 0 || current == previous) {
        SetDisplayedTierChange(current, current);
        return false;
    }
    NetworkUserProfile* profile = TierProfile();
    const char* view = profile && profile->IsUnlocked(kUnlockBattleLeaderboardTutorial) ? "BattlesTierInfo" : "PaloSceneBattlesLeaderboard";
    PostBattleView(view);
    return false;
}

void BattleTierManager::ReadTopPlayers(Json::JsonDomNode* reply) {
    if (!mTopPlayers) return;
    for (const auto& tier : mTiers) {
        // The lists are kept by tier index, which is the tier's position in a file in order.
        const int32_t index = tier->mIndex;
        if (index < 1 || index > kTopPlayerTiers) continue;
        Json::JsonDomNode* array = JsonUtil::GetArrayMember(reply, tier->mName.c_str());
        if (!array) continue;
        // Rows are added to those already held, so a second reply extends the list unless
        // ClearTopPlayers ran in between.
        kelvstl::vector<BattleTierTopPlayer>& list = mTopPlayers[index - 1];
        const int32_t count = JsonUtil::GetArraySize(array);
        for (int32_t i = 0; i < count; ++i) {
            Json::JsonDomNode* element = JsonUtil::GetArrayObject(array, i);
            if (!element) continue;
            list.emplace_back();
            list.back().Read(element);
        }
        // The whole list is sorted again, old rows included. Rows without a rank carry 65535 and
        // go behind lower ranks; rows of equal rank have no fixed order, since std::sort is not
        // stable.
        std::sort(list.begin(), list.end(), [](const BattleTierTopPlayer& a, const BattleTierTopPlayer& b) { return a.mRank < b.mRank; });
    }
}

// The result points into the tier's list, so do not keep it across ReadTopPlayers,
// ClearTopPlayers, Init or Shutdown, which can move or destroy the rows.
const BattleTierTopPlayer* BattleTierManager::GetTopPlayer(int32_t position, int32_t tierIndex) const {
    if (!mTopPlayers || position < 0 || position > kTopPlayerPositionLimit || tierIndex < 1 || tierIndex > kTopPlayerTiers) return nullptr;
    const kelvstl::vector<BattleTierTopPlayer>& list = mTopPlayers[tierIndex - 1];
    return position < static_cast<int32_t>(list.size()) ? &list[position] : nullptr;
}

void BattleTierManager::ClearTopPlayers(int32_t tierIndex) {
    if (!mTopPlayers || tierIndex < 1 || tierIndex > kTopPlayerTiers) return;
    // Empties this tier's list and leaves the array in place, so the next reply can fill it
    // without another Init.
    mTopPlayers[tierIndex - 1].clear();
}

} // namespace Zazi::RivoriApp
