/*
 * Keeps a list of time-limited server rewards in memory and turns it into one waiting reward, a
 * badge message, scheduled notes and, on a claim, grants to the player. A queued fetch leads to an
 * answer that reaches UpdateFromServer through the receiver set in Init; it merges by id and ends
 * in RefreshState, which derives the whole summary from the list and the synced time. While a kind
 * is waiting the manager is registered for game time, so that Update can refresh once that reward
 * has ended. ClaimActiveReward works on the reward RefreshState picked last, so the summary must
 * be current before it runs.
 */
#include "services/store/GlobalRewardsManager.h"

#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/player/VersionManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "profile/store/SavedIdSet.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"
#include "server/AckGlobalRewardClaimCommand.h"
#include "server/CommandManager.h"
#include "server/EconomyAnswers.h"
#include "server/GetPlayerProfileCommand.h"
#include "services/store/RivoriServiceMessageListener.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>

namespace Zazi::RivoriApp {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

// The claimed rewards' ids, comma-separated, saved with the grants they gave.
constexpr char16_t kClaimedKey[] = u"PlayerData.GlobalRewardsClaimed";

// Null until the user profile exists, so callers need a fallback: the merge then assumes level 1
// and GrantItem gives nothing.
NetworkUserProfile* RewardsPlayer() {
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
}

kelvstl::string MemberText(Json::JsonDomNode* node, const char* name) {
    kelvstl::string text;
    JsonUtil::GetString(JsonUtil::GetMember(node, name), text);
    return text;
}

// A reward's id (only compared) or a moment (which the time rule then passes), kept whole.
int64_t MemberInt64(Json::JsonDomNode* node, const char* name) {
    int64_t value = 0;
    Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(node, name), INT64_MIN, INT64_MAX, value, name);
    return value;
}

// The receiver is registered as a plain function, without an object, so it looks up the singleton
// for each answer.
void ReceiveRewards(Json::JsonDomNode* obj) { GlobalRewardsManager::GetInstance()->UpdateFromServer(obj); }

const SavedIdSet kClaimed{kClaimedKey};

} // namespace

// Shutdown comes first, so that no message, answer or tick can reach the list while its rewards
// are deleted. The popup entries are not freed here, because the popup they were handed to owns
// them.
GlobalRewardsManager::~GlobalRewardsManager() {
    Shutdown();
    for (Reward* reward : mRewards) delete reward;
    mRewards.clear();
}

// The receiver is set before the fetch is queued, so the answer has somewhere to go. Calling it
// again queues another fetch but adds no second handler; if there was no message server the first
// time, mRegistered is still false and a later call tries again.
void GlobalRewardsManager::Init() {
    ResetSummary();
    NARC::EconomyAnswers::SetRewardsReceiver(&ReceiveRewards);
    QueueFetch();
    if (!mRegistered) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            server->AddHandler(this, kMsgWillEnterForeground);
            mRegistered = true;
        }
    }
}

// Two separate registrations end here: mRegistered covers the message handler, IsRegistered() the
// game-time updates. Both are tested first, so a second call, such as the destructor's after an
// explicit one, does no harm.
void GlobalRewardsManager::Shutdown() {
    if (mRegistered) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandlerFromAll(this);
        mRegistered = false;
    }
    NARC::EconomyAnswers::SetRewardsReceiver(nullptr);
    if (IsRegistered()) Unregister();
}

bool GlobalRewardsManager::HandleMessage(unsigned int id, void*) {
    if (id == kMsgWillEnterForeground) QueueFetch();
    return false;
}

void GlobalRewardsManager::QueueFetch() {
    if (NARC::CommandManager::HasInstance())
        NARC::CommandManager::GetInstance()->CreateAndAddCommand(NARC::GetGlobalRewardsCommand::kTypeId);
}

// Clears only what RefreshState derives; the rewards and their claims stay. The end time of 0
// matters: if the manager is still registered for updates, the next Update with a synchronised
// clock sees it as passed and computes the summary anew.
void GlobalRewardsManager::ResetSummary() {
    mWaitingKind = kWaitingNone;
    mClaimed = false;
    mActiveCount = 0;
    mWaitingRewardId = -1;
    mWaitingEndTime = 0;
}

void GlobalRewardsManager::UpdateFromServer(Json::JsonDomNode* node) {
    ResetSummary();
    // An answer without the array is not an empty list: the held rewards stay as they are. An
    // empty array, by contrast, removes them all.
    Json::JsonDomArray* rewards = JsonUtil::GetArrayMember(node, "rewards");
    if (!rewards) return;
    const int32_t count = std::min(JsonUtil::GetArraySize(rewards), kMaxRewards);
    // Rewards the server no longer sends are gone; their saved claims stay, so that one sent
    // again later pays nothing more.
    for (auto it = mRewards.begin(); it != mRewards.end();) {
        // Only the first kMaxRewards entries count as listed, so a held reward that slips past
        // that position is dropped like one no longer sent. With both lists bounded by 64, the
        // nested search stays at no more than 4096 comparisons.
        bool listed = false;
        for (int32_t i = 0; i < count && !listed; ++i) listed = MemberInt64(JsonUtil::GetArrayElement(rewards, i), "rewardId") == (*it)->mId;
        if (listed) {
            ++it;
        } else {
            delete *it;
            it = mRewards.erase(it);
        }
    }
    NetworkUserProfile* player = RewardsPlayer();
    // The level index counts from 0 and the server's levels from 1: index 4 is level 5 and admits
    // a reward with "level" 5 but not 6. A reward skipped for its level is not remembered; it is
    // looked at again when a later fetch lists it.
    const int32_t level = player ? player->GetLevelIndex() + 1 : 1;
    const kelvstl::string bundle = VersionManager::HasInstance() ? VersionManager::GetInstance()->GetBundleIdentifier() : kelvstl::string();
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* element = JsonUtil::GetArrayElement(rewards, i);
        const int64_t id = MemberInt64(element, "rewardId");
        int32_t minLevel = 0;
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(element, "level"), INT32_MIN, INT32_MAX, minLevel, "level");
        // A held reward keeps the texts, times and items it was first read with, and its claimed
        // flag; changed values under the same id are not taken over. The test also drops a second
        // entry with the same id in one list, since the first is in mRewards by then.
        const bool held = std::any_of(mRewards.begin(), mRewards.end(), [id](const Reward* r) { return r->mId == id; });
        if (held || minLevel > level) continue;
        Json::JsonDomArray* bundles = JsonUtil::GetArrayMember(element, "bundleIds");
        const int32_t bundleCount = bundles ? JsonUtil::GetArraySize(bundles) : 0;
        // No "bundleIds", or an empty list, means every build. Otherwise one exact match with this
        // build's identifier is enough, and the loop stops there.
        bool forThisBuild = bundleCount == 0;
        for (int32_t b = 0; b < bundleCount && !forThisBuild; ++b) {
            kelvstl::string text;
            forThisBuild = JsonUtil::GetString(JsonUtil::GetArrayElement(bundles, b), text) && text == bundle;
        }
        if (!forThisBuild) continue;
        // The moments are counted with before any note is scheduled: one the amount rule refuses
        // drops the reward.
        int64_t startTime = 0;
        int64_t endTime = 0;
        if (!Json::OutsideAmount::Time(MemberInt64(element, "startTime"), Json::OutsideAmount::Kind::kMilliseconds, startTime, "global reward start") ||
            !Json::OutsideAmount::Time(MemberInt64(element, "endTime"), Json::OutsideAmount::Kind::kMilliseconds, endTime, "global reward end"))
            continue;
        auto* reward = new (std::nothrow) Reward();
        if (!reward) continue;
        reward->mId = id;
        reward->mStartTime = startTime;
        reward->mEndTime = endTime;
        reward->mTitle = MemberText(element, "rewardTitle");
        reward->mInfo = MemberText(element, "rewardInfo");
        reward->mTelemetryReason = MemberText(element, "telemetryReason");
        reward->mType = MemberText(element, "rewardType");
        // A claim saved before the acknowledgement reached the server still holds.
        reward->mClaimed = IsClaimSaved(id);
        Json::JsonDomArray* items = JsonUtil::GetArrayMember(element, "rewardItems");
        const int32_t itemCount = items ? std::min(JsonUtil::GetArraySize(items), kMaxItemsPerReward) : 0;
        for (int32_t k = 0; k < itemCount; ++k) {
            Json::JsonDomNode* itemNode = JsonUtil::GetArrayElement(items, k);
            Item item;
            item.mType = MemberText(itemNode, "rewardType");
            Zazi::Json::OutsideAmount::ReadGain(JsonUtil::GetMember(itemNode, "rewardId"), Zazi::Json::OutsideAmount::Kind::kId, item.mId, "rewardId");
            // Read whole: a quantity past 32 bits is none, never its low bits (each is granted
            // through the rule by its kind when claimed).
            Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(itemNode, "quantity"), INT32_MIN, INT32_MAX, item.mQuantity,
                                                 "a global reward's quantity");
            // Items are kept whatever their type or quantity; GrantItem decides at the claim
            // whether one gives anything.
            reward->mItems.push_back(item);
        }
        mRewards.push_back(reward);
    }
    RefreshState();
}

// Rebuilds everything from scratch, so it may run at any time and as often as needed. Example with
// now = 5000: A runs 1000 to 9000, B 2000 to 7000, C 8000 to 12000, none claimed. Sorted by end, B
// comes first and becomes the waiting reward, mActiveCount is 2, and C only gets notes, for its
// start in 3000 ms and its end in 7000 ms.
void GlobalRewardsManager::RefreshState() {
    ResetSummary();
    // The old notes must go before the loop schedules new ones, or each refresh would add another
    // set for the same rewards.
    CancelRewardNotes();
    // The order by end time is what makes the first running, unclaimed reward below the one that
    // ends soonest. Rewards with equal ends keep their order in the list.
    std::stable_sort(mRewards.begin(), mRewards.end(), [](const Reward* a, const Reward* b) { return a->mEndTime < b->mEndTime; });
    const int64_t now = TimeManager::GetInstance()->GetSyncedServerTime();
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    bool first = true;
    for (const Reward* reward : mRewards) {
        if (now < reward->mStartTime) {
            ScheduleNote(false, reward->mStartTime - now, reward->mType);
            ScheduleNote(true, reward->mEndTime - now, reward->mType);
        } else if (now < reward->mEndTime && !reward->mClaimed) {
            if (first) {
                first = false;
                mWaitingKind = WaitingKindOfType(reward->mType);
                mWaitingRewardId = reward->mId;
                mWaitingEndTime = reward->mEndTime;
                // The kind travels as the value of the data pointer itself, so a receiver must
                // convert it and not follow it. A waiting gift is kind 0 and therefore arrives as
                // a null pointer. It is sent on each refresh, even when the kind is the same as
                // before.
                if (server) server->MessageSend(kMsgRewardBadge, reinterpret_cast<void*>(static_cast<intptr_t>(mWaitingKind)));
                if (!IsRegistered()) Register();
            }
            ++mActiveCount;
            ScheduleNote(true, reward->mEndTime - now, reward->mType);
        }
    }
    if (mWaitingKind == kWaitingNone) {
        if (server) server->MessageSend(kMsgRewardBadge, reinterpret_cast<void*>(static_cast<intptr_t>(kWaitingNone)));
        if (IsRegistered()) Unregister();
    }
}

// The comparison is exact and case-sensitive. The badge and the note texts both go through this
// function, so they agree on what a type is.
int32_t GlobalRewardsManager::WaitingKindOfType(const kelvstl::string& type) {
    if (type == "REWARD") return kWaitingReward;
    if (type == "GIFT") return kWaitingGift;
    return kWaitingNone;
}

const char* GlobalRewardsManager::NoteTextId(bool expiry, const kelvstl::string& type) {
    switch (WaitingKindOfType(type)) {
    case kWaitingGift: return expiry ? "STRID_CORE_REWARDS_EXPIRE_GIFT" : "STRID_CORE_REWARDS_ACTIVE_GIFT";
    case kWaitingReward: return expiry ? "STRID_CORE_REWARDS_EXPIRE_REWARD" : "STRID_CORE_REWARDS_ACTIVE_REWARD";
    default: return expiry ? "STRID_CORE_REWARDS_EXPIRE_OTHER" : "STRID_CORE_REWARDS_ACTIVE_OTHER";
    }
}

void GlobalRewardsManager::CancelRewardNotes() {
    if (IStoreOutcomeServices* services = RivoriServiceMessageListener::GetServices()) services->CancelGlobalRewardNotes();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->SetInt(u"DeviceSettings.GlobalRewardsCount", 0);
    if (store->FindContainer(u"DeviceSettings")) store->SaveContainer(u"DeviceSettings");
}

// Takes milliseconds and passes on whole seconds. An expiry note is moved forward by the
// configured lead: 7200500 ms left gives 7200 s, and with a lead of 3600 the note is set for 3600
// s from now. A moment that is now or past gets no note.
void GlobalRewardsManager::ScheduleNote(bool expiry, int64_t msFromNow, const kelvstl::string& type) {
    if (msFromNow <= 0) return;
    int64_t fire = msFromNow / 1000;
    if (expiry) {
        int32_t before = 0;
        JsonSettingsStore::GetInstance()->ReadGain(u"GameDesignerCoefficients.GlobalRewardPNScheduleBeforeExpirySec", Zazi::Json::OutsideAmount::Kind::kSeconds, before);
        fire -= before;
    }
    if (IStoreOutcomeServices* services = RivoriServiceMessageListener::GetServices())
        services->ScheduleGlobalRewardNote(expiry, type, fire);
}

void GlobalRewardsManager::Update(int64_t, int32_t) {
    const TimeManager* time = TimeManager::GetInstance();
    // Without a synchronised clock nothing is expired, since the local idea of the time could end
    // a reward too early or too late. RefreshState then picks the next reward, or finds none and
    // unregisters, which stops these calls.
    if (time->IsSynchronised() && time->GetSyncedServerTime() > mWaitingEndTime) RefreshState();
}

bool GlobalRewardsManager::GrantItem(const Item& item, PaloGenericRewardInfo& entry, kelvstl::vector<CurrencyItem>& currency) {
    NetworkUserProfile* player = RewardsPlayer();
    // The server's quantities are outside data: a reward never takes anything away, nor gives
    // more than the amount rule allows its kind.
    if (!player || item.mQuantity < 1) return false;
    // A type not named here is measured as helper uses. For finishers and power-ups that is the
    // right kind; an unknown type passes through it too but ends in the last branch below, which
    // grants nothing.
    const Json::OutsideAmount::Kind kind = item.mType == "COINS"             ? Json::OutsideAmount::Kind::kCoins
                                     : item.mType == "SPINS"           ? Json::OutsideAmount::Kind::kSpins
                                     : item.mType == "ENERGY"          ? Json::OutsideAmount::Kind::kEnergy
                                     : item.mType == "GOLDRUSH_GAMES" ? Json::OutsideAmount::Kind::kGames
                                                                       : Json::OutsideAmount::Kind::kHelperUses;
    int32_t quantity = 0;
    if (!Json::OutsideAmount::Gain(item.mQuantity, kind, quantity, "global reward")) return false;
    if (item.mType == "COINS") {
        entry.mKind = PaloGenericRewardInfo::kKindCoins;
        player->AddCoins(quantity, kReasonGlobalReward, kelvstl::string());
    } else if (item.mType == "SPINS") {
        entry.mKind = PaloGenericRewardInfo::kKindSpins;
        player->AddSpins(quantity);
        // The first number tells the telemetry what the row is: 0 a helper, 1 spins, 2 gold-rush
        // games, the same numbers the refund telemetry uses. The second is the helper's
        // definition, -1 where there is none. Coins and energy add no row.
        currency.push_back({1, -1, quantity});
    } else if (item.mType == "ENERGY") {
        entry.mKind = PaloGenericRewardInfo::kKindEnergy;
        player->AddEnergy(quantity);
    } else if (item.mType == "FINISHERS" || item.mType == "POWER_UPS") {
        entry.mKind = PaloGenericRewardInfo::kKindItem;
        // Only helpers of the catalogue get an inventory.
        if (!FervoHelperManager::GetInstance()->FindByDefinition(item.mId)) return false;
        VududaDezor::FervoHelperInventory* inventory = player->GetHelperInventory(item.mId, true);
        if (!inventory) return false;
        inventory->AddQuantity(quantity);
        currency.push_back({0, item.mId, quantity});
    } else if (item.mType == "GOLDRUSH_GAMES") {
        entry.mKind = PaloGenericRewardInfo::kKindGoldRushGames;
        player->AddGoldRushGames(quantity);
        currency.push_back({2, -1, quantity});
    } else {
        return false;
    }
    return true;
}

// Grants first, then saves, then tells the server, and opens the popup last. Each early return
// leaves the reward and the server untouched.
void GlobalRewardsManager::ClaimActiveReward() {
    // The previous popup owns its entries.
    mPopupEntries.clear();
    auto found = std::find_if(mRewards.begin(), mRewards.end(), [this](const Reward* r) { return r->mId == mWaitingRewardId; });
    if (found == mRewards.end()) return;
    Reward* reward = *found;
    // Tapped twice before the popup opened, or claimed at an earlier run: nothing more is given.
    if (reward->mClaimed) return;
    IStoreOutcomeServices* services = RivoriServiceMessageListener::GetServices();
    kelvstl::vector<CurrencyItem> currency;
    for (const Item& item : reward->mItems) {
        auto* entry = new (std::nothrow) PaloGenericRewardInfo();
        if (!entry) continue;
        entry->mQuantity = item.mQuantity;
        entry->mDefinition = item.mId;
        entry->mTitle = services ? services->GetLocalizedText(reward->mTitle) : reward->mTitle;
        entry->mInfo = services ? services->GetLocalizedText(reward->mInfo) : reward->mInfo;
        // The entry is kept only if the item was really given, so the popup never lists something
        // the player did not get.
        if (GrantItem(item, *entry, currency)) {
            mPopupEntries.push_back(entry);
        } else {
            delete entry;
        }
    }
    if (services) {
        if (!currency.empty()) services->LogCurrencyChange(currency.data(), static_cast<int32_t>(currency.size()), kReasonGlobalReward, -1);
        services->LogEvent3738(reward->mTelemetryReason, reward->mEndTime, mActiveCount);
    }
    // One granted item is enough to claim the whole reward. With 100 COINS, an item of an unknown
    // type and SPINS of quantity 0, the popup has one entry, the reward counts as claimed and the
    // other two items are not tried again.
    const bool granted = !mPopupEntries.empty();
    if (granted) {
        reward->mClaimed = true;
        mClaimed = true;
        // The grant and the claim are saved together before the server hears of the claim; an
        // unsaved grant is not acknowledged, so the server offers the reward again.
        if (!SaveClaim(reward->mId)) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "GlobalRewardsManager", 0, "The claimed reward could not be saved; it is not acknowledged");
        } else if (NARC::CommandManager::HasInstance()) {
            auto* ack = new (std::nothrow) NARC::AckGlobalRewardClaimCommand();
            if (ack) {
                ack->mRewardId = reward->mId;
                NARC::CommandManager* commands = NARC::CommandManager::GetInstance();
                commands->AddCommand(ack);
                // The queue is saved before the sweep, so that the acknowledgement is still there
                // at the next start if the run ends while it is being sent.
                commands->SaveQueue();
                commands->SweepAllNow();
            }
        }
    } else if (NARC::CommandManager::HasInstance()) {
        // Nothing to give: the server hears of the claim so that it stops offering the reward.
        auto* ack = new (std::nothrow) NARC::AckGlobalRewardClaimCommand();
        if (ack) {
            ack->mRewardId = reward->mId;
            NARC::CommandManager::GetInstance()->AddCommand(ack);
            NARC::CommandManager::GetInstance()->SweepAllNow();
        }
    }
    if (!granted) return;
    // The claimed reward no longer needs its end watched. Update stays off until a RefreshState
    // finds another waiting reward and registers again.
    if (IsRegistered()) Unregister();
    if (services) {
        // The popup gets the address of the member list, not a copy, so the list must outlive it
        // and its entries are no longer deleted here. Without services nobody takes them over, and
        // the branch below frees them.
        services->ShowRewards(&mPopupEntries);
    } else {
        for (PaloGenericRewardInfo* entry : mPopupEntries) delete entry;
        mPopupEntries.clear();
    }
}

bool GlobalRewardsManager::IsClaimSaved(int64_t id) const { return kClaimed.Contains(id); }

// The id is added before the one save that also writes the grant, so neither reaches the record
// without the other. With no user profile there is nothing to write, and the result is true.
bool GlobalRewardsManager::SaveClaim(int64_t id) {
    kClaimed.AddKeepingLatest(id, SavedIdSet::kLatestKept);
    return !UserProfile::HasInstance() || UserProfile::GetInstance()->SaveSettings();
}

} // namespace Zazi::RivoriApp
