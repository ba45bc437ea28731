// Unlocks and starter rewards, the helper inventory, the power-up of the week, helper
// availability and pending receipts.
#include "profile/player/PlayerUnlocks.h"
#include "data/json/OutsideAmount.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/StatsManager.h"
#include "profile/player/StoreProductReceiptBase.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"

#include <limits>

namespace Zazi::RivoriApp {

namespace {

using Profile::LevelingManager;

// Statistics events the unlocks report.
constexpr int32_t kEventSpecialUnlock = 29;
// Carries the total number of unlocked power-ups, not a step of one. AddUnlock and
// SaveHelperInventory both send it.
constexpr int32_t kEventUnlockedPowerUps = 30;

} // namespace

namespace {

// Looks the record up without creating one. A record with quantity 0 counts as not owned.
bool IsOwned(NetworkUserProfile& profile, int32_t id) {
    const auto* record = profile.GetHelperInventory(id, false);
    return record && record->GetQuantity() != 0;
}

} // namespace

// ---- Unlocks --------------------------------------------------------------------------------

PlayerUnlocks::~PlayerUnlocks() {
    // Both lists own their objects: the receipts are clones made by AddPendingReceipt, the records
    // are allocated here or in LoadHelperInventory.
    for (auto* receipt : mPendingReceipts) delete receipt;
    for (auto* record : mHelperInventory) delete record;
}

// The result is a position in the array and holds only until the array changes; -1 means not found
// or no array.
int32_t PlayerUnlocks::FindUnlockIndex(int32_t id) {
    Zazi::Json::JsonDomArray* unlocks = mRecord.PlayerArray(u"Unlocks");
    if (!unlocks) return -1;
    const int32_t count = ArraySize(unlocks);
    for (int32_t i = 0; i < count; ++i) {
        Zazi::Json::JsonDomNode* element = unlocks->mElements[i];
        if (element->mKind != Zazi::Json::JsonDomNode::kKindObject) continue;
        int32_t value = 0;
        // The return value is tested as well as the number, or an element without a readable Id
        // would match a search for 0 through the initial value.
        if (Store()->ReadField(u"Id", INT32_MIN, INT32_MAX, value, element) && value == id) return i;
    }
    return -1;
}

int32_t PlayerUnlocks::GetUnlockCount() { return ArraySize(mRecord.PlayerArray(u"Unlocks")); }

// Does not look for an existing entry; AddUnlock has checked that before calling.
void PlayerUnlocks::AppendUnlock(int32_t id) {
    if (!mRecord.PlayerArray(u"Unlocks")) {
        // An unlock must not be lost for want of the array: make it.
        MakeParents(u"Unlocks");
        Store()->CreateArray(u"PlayerData.Unlocks");
    }
    Zazi::GameFoundation::JsonUtil::StringJsonWriter writer;
    writer.WriteName("Unlocks");
    writer.BeginArray();
    writer.BeginObject();
    writer.WriteName("Id");
    writer.WriteInteger(id);
    writer.EndObject();
    writer.EndArray();
    // The text built for id 5 is an Unlocks array holding one object with Id 5. The last argument
    // is false here, where one entry joins those already stored, and true in SaveHelperInventory,
    // which writes the whole list.
    Store()->AppendArrayFromWriterText(mRecord.PlayerArray(u"Unlocks"), writer, false);
}

// Returns 0 both for a new unlock and for one already held, so the result does not tell them
// apart. An id already held causes no command, save or statistics event.
int32_t PlayerUnlocks::AddUnlock(int32_t id) {
    if (IsUnlocked(id)) return 0;
    PlayerCommand command(PlayerCommand::kUpdatePlayerUnlocks);
    command.AddId(id);
    QueuePlayerCommand(command);
    SweepPlayerCommandsNow();
    // Comes before the power-up count taken further down, so that the count can include the new
    // unlock.
    AppendUnlock(id);
    mRecord.Save();
    if (id == NetworkUserProfile::kUnlockSpecialA || id == NetworkUserProfile::kUnlockSpecialB) {
        StatsManager::GetInstance()->OnTournamentEventChecked(kEventSpecialUnlock, 1);
    } else if (id >= 1 && id <= 999) {
        // Only ids from 1 to 999 are looked up as helpers; a feature unlock such as 1022 lies
        // outside that range.
        const HelperInfo* helper = PlayerRecordLinks::FindHelper(id);
        if (helper && helper->mPowerUp)
            StatsManager::GetInstance()->OnTournamentEvent(kEventUnlockedPowerUps, GetUnlockedPowerUpCount());
    }
    ProfilePicManager::GetInstance()->ReportUnlockedCount();
    return 0;
}

void PlayerUnlocks::RemoveUnlock(int32_t id) {
    const int32_t index = FindUnlockIndex(id);
    if (index == -1) return;
    PlayerCommand command(PlayerCommand::kUpdatePlayerUnlocks);
    // The sign marks a removal: AddUnlock sends 1022 and this sends -1022, in the same type of
    // command.
    command.AddId(-id);
    QueuePlayerCommand(command);
    Zazi::Json::JsonDomArray* unlocks = mRecord.PlayerArray(u"Unlocks");
    // The array holds plain pointers, so the node is destroyed first and its slot erased next.
    // Without the erase the array would keep a pointer to a destroyed node.
    Zazi::Json::JsonDomNode::DestroyNode(unlocks->mElements[index]);
    unlocks->mElements.erase(unlocks->mElements.begin() + index);
    mRecord.Save();
}

// Walks the catalogue and not the Unlocks array, so feature unlocks are not counted. Without a
// catalogue the answer is 0.
int32_t PlayerUnlocks::GetUnlockedPowerUpCount() {
    IHelperCatalog* helpers = PlayerRecordLinks::Get().mHelpers;
    if (!helpers) return 0;
    int32_t count = 0;
    const int32_t total = helpers->GetCount();
    for (int32_t i = 0; i < total; ++i) {
        const HelperInfo* helper = helpers->GetAt(i);
        if (helper && helper->mPowerUp && IsUnlocked(helper->mId)) ++count;
    }
    return count;
}

void PlayerUnlocks::GrantStarterRewards() {
    AddUnlock(NetworkUserProfile::kUnlockStarterA);
    // The number 0 travels in the pointer argument itself, so a receiver must read it as an
    // integer and not follow it.
    SendGameMessage(Profile::LevelingManager::kMessageLevelReached, reinterpret_cast<void*>(static_cast<intptr_t>(0)));
    SendGameMessage(Profile::LevelingManager::kMessageLevelUpShown, nullptr);
    AddUnlock(NetworkUserProfile::kUnlockStarterB);
    constexpr int32_t kStarterHelper = 2;
    if (const HelperInfo* helper = PlayerRecordLinks::FindHelper(kStarterHelper)) {
        Zazi::VududaDezor::FervoHelperInventory* record = FindHelperInventoryFor(helper, true);
        // Given only when none is held, so a repeated call does not add to an existing stock.
        if (record && record->GetQuantity() == 0) record->AddQuantity(1);
    }
}

void PlayerUnlocks::GrantStarterUnlocks() {
    // Each id goes through AddUnlock, which skips those already held and queues a command and
    // saves for each new one.
    for (int32_t id : {1022, 1023, 1024, 1025, 1030}) AddUnlock(id);
}

void PlayerUnlocks::MigrateFeatureUnlocks() {
    if (IsUnlocked(NetworkUserProfile::kUnlockFeatureMigration)) return;
    // The marker is itself an unlock, so a later call stops at the check above. A condition that
    // comes true after this run is not picked up here.
    AddUnlock(NetworkUserProfile::kUnlockFeatureMigration);
    if (mRecord.GetLevelIndex() >=
        LevelingManager::GetInstance()->FindLevelForUnlock(NetworkUserProfile::kUnlockLevelFeature))
        AddUnlock(NetworkUserProfile::kUnlockLevelFeature);
    if (mRecord.GetDCFTUESetsCompleted() == 2) AddUnlock(NetworkUserProfile::kUnlockDailyChallengeFtue);
    if (IsUnlocked(NetworkUserProfile::kUnlockStarterA)) {
        AddUnlock(NetworkUserProfile::kUnlockStarterFeatureA);
        AddUnlock(NetworkUserProfile::kUnlockStarterFeatureB);
    }
    // With the fallback of 6, a player with 6 lifetime games gets the unlock and one with 5 does
    // not.
    if (mRecord.GetLifetimeGameCount() >= CoefficientOr(u"Tutorial.NumberOfGamesForBonusFervoUnlock", 6))
        AddUnlock(NetworkUserProfile::kUnlockBonusFervo);
}

// ---- Helper inventory -----------------------------------------------------------------------

Zazi::VududaDezor::FervoHelperInventory* PlayerUnlocks::GetHelperInventory(int32_t id, bool create) {
    // The list keeps ownership of the record it returns, and LoadHelperInventory deletes it, so
    // callers must not hold the pointer across a reload.
    for (auto* record : mHelperInventory) {
        if (record->GetHelperId() == id) return record;
    }
    if (!create) return nullptr;
    // An id the catalogue does not know gives null even when create is true.
    return CreateHelperInventory(PlayerRecordLinks::FindHelper(id));
}

Zazi::VududaDezor::FervoHelperInventory* PlayerUnlocks::FindHelperInventoryFor(const HelperInfo* helper,
                                                                                     bool create) {
    return helper ? GetHelperInventory(helper->mId, create) : nullptr;
}

// Adds a record without looking for an existing one for the same helper; GetHelperInventory has
// searched before it gets here.
Zazi::VududaDezor::FervoHelperInventory* PlayerUnlocks::CreateHelperInventory(const HelperInfo* helper) {
    if (!helper) return nullptr;
    auto* record = new Zazi::VududaDezor::FervoHelperInventory(*helper);
    record->AddQuantity(0);
    mHelperInventory.push_back(record);
    return record;
}

void PlayerUnlocks::SaveHelperInventory() {
    Zazi::GameFoundation::JsonUtil::StringJsonWriter writer;
    writer.WriteName("HelperInventory");
    writer.BeginArray();
    int32_t powerUps = 0;
    for (const auto* record : mHelperInventory) {
        writer.BeginObject();
        writer.WriteName("Id");
        writer.WriteInteger(record->GetHelperId());
        writer.WriteName("Quantity");
        writer.WriteInteger(record->GetQuantity());
        writer.WriteName("Progression");
        writer.WriteInteger(record->GetProgression());
        writer.EndObject();
        const HelperInfo* helper = PlayerRecordLinks::FindHelper(record->GetHelperId());
        // Counts power-ups that have an inventory record, whereas GetUnlockedPowerUpCount goes
        // through the whole catalogue.
        if (helper && helper->mPowerUp && IsUnlocked(record->GetHelperId())) ++powerUps;
    }
    writer.EndArray();
    if (!mRecord.PlayerArray(u"HelperInventory")) Store()->CreateArray(u"PlayerData.HelperInventory");
    Store()->AppendArrayFromWriterText(mRecord.PlayerArray(u"HelperInventory"), writer, true);
    // Saving can happen often, so the event goes out only when the count differs from the one this
    // method last reported.
    if (powerUps != mLastReportedPowerUpCount) {
        StatsManager::GetInstance()->OnTournamentEvent(kEventUnlockedPowerUps, powerUps);
        mLastReportedPowerUpCount = powerUps;
    }
}

void PlayerUnlocks::LoadHelperInventory() {
    // Deletes the records in memory, so changes not yet passed through SaveHelperInventory are
    // lost. If PlayerData has no inventory array, the list stays empty.
    for (auto* record : mHelperInventory) delete record;
    mHelperInventory.clear();
    Zazi::Json::JsonDomArray* inventory = mRecord.PlayerArray(u"HelperInventory");
    if (!inventory) return;
    for (Zazi::Json::JsonDomNode* element : inventory->mElements) {
        if (element->mKind != Zazi::Json::JsonDomNode::kKindObject) continue;
        mHelperInventory.push_back(new Zazi::VududaDezor::FervoHelperInventory(element));
    }
}

int32_t PlayerUnlocks::GetHelperLifetimeUses(const HelperInfo* helper) {
    if (!helper) return 0;
    Zazi::Json::JsonDomObject* element =
        Store()->FindArrayItemByInt(mRecord.PlayerArray(u"GameStats.Lifetime.Helpers"), u"Id", helper->mId);
    return element ? Store()->GetGain(u"NumUses", Zazi::Json::OutsideAmount::Kind::kCount, element) : 0;
}

int32_t PlayerUnlocks::GetHelperPrice(const HelperInfo* helper) {
    if (!helper) return 0;
    // In the week a helper is featured, it costs nothing for an older profile that has it
    // unlocked, however often it was used.
    if (IsCreatedBeforeFreePowUsesDate() && helper->mId == GetWeeklyPowerUpId() && IsUnlocked(helper->mId)) return 0;
    // With 3 free uses and a price of 500, the price is 0 after 0, 1 or 2 uses and 500 from the
    // third use on.
    return GetHelperLifetimeUses(helper) >= helper->mNumFreeUses ? helper->mPrice : 0;
}

int64_t PlayerUnlocks::GetCreateDate() { return mRecord.GetPlayerDataInt64Or(u"createDateUTC", 0); }

bool PlayerUnlocks::IsCreatedBeforeFreePowUsesDate() {
    int64_t freeDate = 0;
    Store()->ReadTime(u"CoreMechanicsCoefficients.FreePowUsesDateUTC", Zazi::Json::OutsideAmount::Kind::kMilliseconds, freeDate);
    // Without a cut-off date the answer is false. A profile without a creation date reads as 0 and
    // so counts as created before a positive cut-off.
    return freeDate != 0 && GetCreateDate() < freeDate;
}

int32_t PlayerUnlocks::GetWeeklyPowerUpId() {
    Zazi::Json::JsonDomObject* weekly = Store()->GetRoot(u"WeeklyCoefficients");
    if (!weekly) return 0;
    int32_t id = Store()->GetField(u"WeeklyPowerUpId", INT32_MIN, INT32_MAX, weekly);
    // The regional value replaces the general one only where it exists. With 12 as the general id
    // and 15 for this bundle, the result is 15.
    Store()->ReadField(PlayerRecordLinks::Get().mNorthAmericaBundle ? u"WeeklyPowerUpId_NA" : u"WeeklyPowerUpId_ROW", INT32_MIN, INT32_MAX, id, weekly);
    // The backup is read when the catalogue has no helper for the chosen id. If there is no backup
    // either, the unknown id is returned, so callers still have to look it up.
    if (!PlayerRecordLinks::FindHelper(id)) Store()->ReadField(u"BackupPowerUpId", INT32_MIN, INT32_MAX, id, weekly);
    return id;
}

bool PlayerUnlocks::HasWeeklyPowerUpChanged() {
    // Stays true until RememberWeeklyPowerUp stores the current id.
    return Store()->GetField(u"DeviceSettings.LastKnownWeeklyPowerUpId", INT32_MIN, INT32_MAX) != GetWeeklyPowerUpId();
}

void PlayerUnlocks::RememberWeeklyPowerUp() {
    // A fresh installation has no such key yet: it is made, or the offer would never be seen.
    const int32_t weekly = GetWeeklyPowerUpId();
    if (!Store()->SetIntExisting(u"DeviceSettings.LastKnownWeeklyPowerUpId", weekly)) {
        Store()->CreateInt(u"DeviceSettings.LastKnownWeeklyPowerUpId", weekly);
    }
    // The key belongs to DeviceSettings and not PlayerData, so that container is saved here in
    // place of the player record.
    Store()->SaveContainer(u"DeviceSettings");
}

// ---- Helper availability --------------------------------------------------------------------

bool PlayerUnlocks::IsWeeklyPowerUpUnlocked(const HelperInfo* helper) {
    // Tied to the current weekly id: when that changes, the former helper stops passing although
    // no unlock was removed.
    return helper && helper->mId == GetWeeklyPowerUpId() && IsUnlocked(NetworkUserProfile::kUnlockWeeklyPowerUp);
}

bool PlayerUnlocks::IsHelperUnlocked(int32_t id) { return PlayerRecordLinks::FindHelper(id) && IsUnlocked(id); }

// False for an id the catalogue does not know, as IsHelperUnlocked is, so one is not simply the
// opposite of the other.
bool PlayerUnlocks::IsHelperLocked(int32_t id) {
    const HelperInfo* helper = PlayerRecordLinks::FindHelper(id);
    return helper && !IsUnlocked(id) && !IsOwned(mRecord, id) && !helper->mPromotion;
}

bool PlayerUnlocks::IsHelperUnowned(int32_t id) {
    const HelperInfo* helper = PlayerRecordLinks::FindHelper(id);
    // Stricter than IsHelperLocked: a helper with free uses left has price 0, so it can be locked
    // and still not be reported here.
    return helper && !IsUnlocked(id) && !IsWeeklyPowerUpUnlocked(helper) && !IsOwned(mRecord, id) &&
           !helper->mPromotion && GetHelperPrice(helper) != 0;
}

bool PlayerUnlocks::IsHelperNew(const HelperInfo* helper) {
    if (!helper || GetHelperLifetimeUses(helper) != 0) return false;
    // Tests the listed price and not GetHelperPrice, which is also 0 while free uses remain and
    // would make every such helper look new.
    return IsOwned(mRecord, helper->mId) || IsUnlocked(helper->mId) || IsWeeklyPowerUpUnlocked(helper) ||
           helper->mPrice == 0;
}

void PlayerUnlocks::AddPendingReceipt(const Zazi::IPSP::StoreProductReceiptBase* receipt) {
    if (!receipt) return;
    // Keeps a clone, so the caller's receipt stays its own; a clone that comes back null is not
    // stored.
    if (Zazi::IPSP::StoreProductReceiptBase* copy = receipt->Clone()) mPendingReceipts.push_back(copy);
}

void PlayerUnlocks::RemovePendingReceipt(const Zazi::IPSP::StoreProductReceiptBase* receipt) {
    if (!receipt) return;
    for (auto it = mPendingReceipts.begin(); it != mPendingReceipts.end(); ++it) {
        // Compared by value, because the list holds clones whose addresses differ from the receipt
        // that was added.
        if (!(**it == *receipt)) continue;
        delete *it;
        // The erase invalidates the iterator, so the loop must end here; one equal receipt is
        // removed per call.
        mPendingReceipts.erase(it);
        return;
    }
}

} // namespace Zazi::RivoriApp
