// Energy, unlocks, the helper inventory, the power-up of the week, goal records restored from
// the profile, helper availability and pending receipts.
#include "profile/player/NetworkUserProfile.h"

#include "profile/leveling/LevelingManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/StatsManager.h"
#include "profile/player/StoreProductReceiptBase.h"
#include "profile/player/TimeManager.h"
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
constexpr int32_t kEventUnlockedPowerUps = 30;

// The result of the read decides, so whatever a failed read leaves in value never reaches the
// caller.
int32_t Coefficient(const char16_t* key, int32_t fallback) {
    int32_t value = fallback;
    return Store()->TryGetInt(key, value) ? value : fallback;
}

// Clamping is on unless the data turns it off. The result of the read is ignored, so this relies
// on a failed read leaving clamp as it was.
bool ClampEnergyMax() {
    bool clamp = true;
    Store()->TryGetBool(u"GameplayCoefficients.ClampEnergyMax", clamp);
    return clamp;
}

int32_t RefillSeconds() { return Coefficient(u"GameplayCoefficients.EnergyRefilTimeSec", 60); }

} // namespace

// Maps a key within the player record to its full path. The result may be null, so code that walks
// the elements must rule that out first.
Zazi::Json::JsonDomArray* NetworkUserProfile::PlayerArray(const char16_t* key) {
    return Store()->GetArray(PlayerKey(key).c_str(), nullptr, true);
}

// ---- Energy ---------------------------------------------------------------------------------

int32_t NetworkUserProfile::GetPlayerDataEnergy() { return GetPlayerDataInt(u"Energy"); }
int32_t NetworkUserProfile::GetEnergyMax() { return GetPlayerDataInt(u"EnergyMax"); }
int32_t NetworkUserProfile::GetDefaultMaxEnergy() { return Coefficient(u"GameplayCoefficients.DefaultMaxEnergy", 10); }

// Gains and spends both come through here, as do RefillEnergy and UpdateEnergyRefill. It first
// works out how much of delta fits, then queues and stores that same amount.
void NetworkUserProfile::AddEnergy(int32_t delta) {
    const int32_t energy = GetPlayerDataEnergy();
    const int32_t energyMax = GetEnergyMax();
    const int32_t threshold = Coefficient(u"GameplayCoefficients.EnergyPushNoteThreshhold", 5);
    int64_t newEnergy = static_cast<int64_t>(energy) + delta;
    int64_t applied = delta;
    // At or below the threshold a note is scheduled for when the bar would be full. With the
    // default settings, 4 energy left gives (10 - 4) * 60 = 360 seconds.
    if (newEnergy <= threshold) {
        // Counted towards the default capacity from the unclamped value, as the note promises
        // a full bar of the usual size.
        const int64_t seconds = (GetDefaultMaxEnergy() - newEnergy) * RefillSeconds();
        if (IPlayerNotices* notices = PlayerRecordLinks::Get().mNotices) notices->ScheduleEnergyFullNote(seconds, -1);
    }
    // From 8 energy with a capacity of 10, a gain of 5 makes 13, which is cut to 10 and leaves an
    // applied amount of 2.
    if (ClampEnergyMax() && newEnergy > energyMax) {
        newEnergy = energyMax;
        applied = static_cast<int64_t>(energyMax) - energy;
    }
    if (newEnergy < 0) {
        applied = -static_cast<int64_t>(energy);
        newEnergy = 0;
    }
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    command.SetInfo("AddEnergy", kReasonNone);
    command.AddDelta("Energy", applied);
    // The date marks the start of the running refill interval, so it moves when the value does; an
    // amount that changes nothing leaves the interval running.
    if (newEnergy != energy) {
        const int64_t now = TimeManager::GetCurrentTimeSeconds();
        // EnergyDate is a 32-bit value in the profile.
        SetPlayerDataInt(u"EnergyDate", static_cast<int32_t>(now));
        command.SetAbsolute("EnergyDate", static_cast<int32_t>(now));
    }
    SetPlayerDataInt(u"Energy", SaturateInt32(energy + applied));
    QueuePlayerCommand(command);
    Save();
}

void NetworkUserProfile::AddEnergyMax(int32_t delta) {
    // The capacity stays within [0, int32 max]; the backend learns the change actually made.
    const int32_t energyMax = GetEnergyMax();
    int64_t newMax = static_cast<int64_t>(energyMax) + delta;
    if (newMax < 0) newMax = 0;
    if (newMax > std::numeric_limits<int32_t>::max()) newMax = std::numeric_limits<int32_t>::max();
    SetPlayerDataInt(u"EnergyMax", static_cast<int32_t>(newMax));
    PlayerCommand command(PlayerCommand::kUpdatePlayerBase);
    // After clamping this can differ from delta: a capacity of 3 lowered by 5 sends -3, not -5.
    command.AddDelta("EnergyMax", newMax - energyMax);
    command.SetInfo("AddEnergyMax", kReasonNone);
    QueuePlayerCommand(command);
}

void NetworkUserProfile::RefillEnergy() { AddEnergy(SaturateInt32(static_cast<int64_t>(GetEnergyMax()) - GetPlayerDataEnergy())); }

// Gives -1 when the bar is full. Otherwise it is the end of the running interval minus now: a date
// of 1000, a refill time of 60 and a clock at 1045 leave 15.
int32_t NetworkUserProfile::GetEnergyRefillSecondsLeft() {
    if (GetPlayerDataEnergy() >= GetEnergyMax()) return -1;
    const int64_t left = static_cast<int64_t>(GetPlayerDataInt(u"EnergyDate")) + RefillSeconds() -
                         TimeManager::GetCurrentTimeSeconds();
    return SaturateInt32(left);
}

// Credits the whole intervals that have passed since EnergyDate and returns true when it did. It
// keeps no timer, so energy arrives when this is called.
bool NetworkUserProfile::UpdateEnergyRefill() {
    const int64_t now = TimeManager::GetCurrentTimeSeconds();
    const int32_t energy = GetPlayerDataEnergy();
    const int32_t energyMax = GetEnergyMax();
    if (energy >= energyMax) return false;
    const int32_t refill = RefillSeconds();
    const int64_t elapsed = now - GetPlayerDataInt(u"EnergyDate");
    // A refill time of 0 or less from data would divide by zero.
    if (refill <= 0 || elapsed < refill) return false;
    // 150 seconds at 60 per point give 2 points and a rest of 30 seconds, which the date set below
    // carries over.
    int64_t gained = elapsed / refill;
    int64_t rest = elapsed % refill;
    // Time beyond a full bar is not banked: with 8 of 10 energy and 6 intervals passed, 2 points
    // are granted and the rest is dropped.
    if (energy + gained > energyMax) {
        gained = static_cast<int64_t>(energyMax) - energy;
        rest = 0;
    }
    AddEnergy(static_cast<int32_t>(gained));
    PlayerWalletCounters::GetInstance()->AddEnergy(static_cast<int32_t>(gained), -1.0f, -1.0f);
    // Must follow AddEnergy, which has just stamped the date with now. Moving it back keeps the
    // partly elapsed interval: with a rest of 30 the next point is due in 30 seconds rather than
    // 60.
    SetPlayerDataInt(u"EnergyDate", static_cast<int32_t>(now - rest));
    return true;
}

// ---- Unlocks --------------------------------------------------------------------------------

int32_t NetworkUserProfile::FindUnlockIndex(int32_t id) {
    Zazi::Json::JsonDomArray* unlocks = PlayerArray(u"Unlocks");
    if (!unlocks) return -1;
    const int32_t count = ArraySize(unlocks);
    for (int32_t i = 0; i < count; ++i) {
        Zazi::Json::JsonDomNode* element = unlocks->mElements[i];
        // Entries that are not objects are skipped yet still counted, so the index returned is a
        // true position in mElements and RemoveUnlock can erase by it.
        if (element->mKind != Zazi::Json::JsonDomNode::kKindObject) continue;
        int32_t value = 0;
        if (Store()->TryGetInt(u"Id", value, element) && value == id) return i;
    }
    return -1;
}

int32_t NetworkUserProfile::GetUnlockCount() { return ArraySize(PlayerArray(u"Unlocks")); }

// Changes the local record and nothing else: the duplicate test, the command and the save are left
// to AddUnlock.
void NetworkUserProfile::AppendUnlock(int32_t id) {
    if (!PlayerArray(u"Unlocks")) {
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
    Store()->AppendArrayFromWriterText(PlayerArray(u"Unlocks"), writer, false);
}

// Returns 0 both for a new unlock and for one already held. The early return keeps a repeated call
// from queueing a second command or reporting again.
int32_t NetworkUserProfile::AddUnlock(int32_t id) {
    if (IsUnlocked(id)) return 0;
    PlayerCommand command(PlayerCommand::kUpdatePlayerUnlocks);
    command.AddId(id);
    QueuePlayerCommand(command);
    SweepPlayerCommandsNow();
    // Stored before the reports below, since the power-up total is counted through IsUnlocked and
    // should include this id.
    AppendUnlock(id);
    Save();
    if (id == kUnlockSpecialA || id == kUnlockSpecialB) {
        StatsManager::GetInstance()->OnTournamentEventChecked(kEventSpecialUnlock, 1);
    } else if (id >= 1 && id <= 999) {
        const HelperInfo* helper = PlayerRecordLinks::FindHelper(id);
        if (helper && helper->mPowerUp)
            StatsManager::GetInstance()->OnTournamentEvent(kEventUnlockedPowerUps, GetUnlockedPowerUpCount());
    }
    ProfilePicManager::GetInstance()->ReportUnlockedCount();
    return 0;
}

void NetworkUserProfile::RemoveUnlock(int32_t id) {
    const int32_t index = FindUnlockIndex(id);
    if (index == -1) return;
    PlayerCommand command(PlayerCommand::kUpdatePlayerUnlocks);
    command.AddId(-id);
    QueuePlayerCommand(command);
    Zazi::Json::JsonDomArray* unlocks = PlayerArray(u"Unlocks");
    // The erase drops just the pointer, so the node is destroyed first, while the array still
    // leads to it.
    Zazi::Json::JsonDomNode::DestroyNode(unlocks->mElements[index]);
    unlocks->mElements.erase(unlocks->mElements.begin() + index);
    Save();
}

int32_t NetworkUserProfile::GetUnlockedPowerUpCount() {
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

void NetworkUserProfile::GrantStarterRewards() {
    AddUnlock(kUnlockStarterA);
    // The level travels inside the message's pointer argument as a plain integer, here 0, so a
    // receiver must not dereference it.
    SendGameMessage(Profile::LevelingManager::kMessageLevelReached, reinterpret_cast<void*>(static_cast<intptr_t>(0)));
    SendGameMessage(Profile::LevelingManager::kMessageLevelUpShown, nullptr);
    AddUnlock(kUnlockStarterB);
    constexpr int32_t kStarterHelper = 2;
    if (const HelperInfo* helper = PlayerRecordLinks::FindHelper(kStarterHelper)) {
        Zazi::VududaDezor::FervoHelperInventory* record = FindHelperInventoryFor(helper, true);
        // Granted just to an empty record, so running this twice without using the helper does not
        // give a second one.
        if (record && record->GetQuantity() == 0) record->AddQuantity(1);
    }
}

void NetworkUserProfile::GrantStarterUnlocks() {
    for (int32_t id : {1022, 1023, 1024, 1025, 1030}) AddUnlock(id);
}

// The marker unlock makes this a one-time step. It is added before the conditions are tested, so a
// feature whose condition is not met now will not be granted by a later call.
void NetworkUserProfile::MigrateFeatureUnlocks() {
    if (IsUnlocked(kUnlockFeatureMigration)) return;
    AddUnlock(kUnlockFeatureMigration);
    if (GetLevelIndex() >= LevelingManager::GetInstance()->FindLevelForUnlock(kUnlockLevelFeature))
        AddUnlock(kUnlockLevelFeature);
    if (GetDCFTUESetsCompleted() == 2) AddUnlock(kUnlockDailyChallengeFtue);
    if (IsUnlocked(kUnlockStarterA)) {
        AddUnlock(kUnlockStarterFeatureA);
        AddUnlock(kUnlockStarterFeatureB);
    }
    if (GetLifetimeGameCount() >= Coefficient(u"Tutorial.NumberOfGamesForBonusFervoUnlock", 6))
        AddUnlock(kUnlockBonusFervo);
}

int32_t NetworkUserProfile::GetLifetimeGameCount() { return GetPlayerDataInt(u"GameStats.Lifetime.NumGames"); }

int32_t NetworkUserProfile::GetDCFTUESetsCompleted() { return GetPlayerDataIntOr(u"DailyChallengeData.DCFTUESetsCompleted", -1); }

// ---- Helper inventory -----------------------------------------------------------------------

Zazi::VududaDezor::FervoHelperInventory* NetworkUserProfile::GetHelperInventory(int32_t id, bool create) {
    // The pointer returned belongs to mHelperInventory and dies when LoadHelperInventory rebuilds
    // the list, so it must not be kept across a reload.
    for (auto* record : mHelperInventory) {
        if (record->GetHelperId() == id) return record;
    }
    if (!create) return nullptr;
    return CreateHelperInventory(PlayerRecordLinks::FindHelper(id));
}

Zazi::VududaDezor::FervoHelperInventory* NetworkUserProfile::FindHelperInventoryFor(const HelperInfo* helper,
                                                                                     bool create) {
    return helper ? GetHelperInventory(helper->mId, create) : nullptr;
}

Zazi::VududaDezor::FervoHelperInventory* NetworkUserProfile::CreateHelperInventory(const HelperInfo* helper) {
    if (!helper) return nullptr;
    auto* record = new Zazi::VududaDezor::FervoHelperInventory(*helper);
    record->AddQuantity(0);
    mHelperInventory.push_back(record);
    return record;
}

// Rewrites the stored list from the records in memory and, in the same pass, counts the unlocked
// power-ups among them. It does not call Save itself.
void NetworkUserProfile::SaveHelperInventory() {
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
        if (helper && helper->mPowerUp && IsUnlocked(record->GetHelperId())) ++powerUps;
    }
    writer.EndArray();
    if (!PlayerArray(u"HelperInventory")) Store()->CreateArray(u"PlayerData.HelperInventory");
    Store()->AppendArrayFromWriterText(PlayerArray(u"HelperInventory"), writer, true);
    // The event goes out when the total differs from the last one reported, so repeated saves with
    // the same helpers stay silent.
    if (powerUps != mLastReportedPowerUpCount) {
        StatsManager::GetInstance()->OnTournamentEvent(kEventUnlockedPowerUps, powerUps);
        mLastReportedPowerUpCount = powerUps;
    }
}

void NetworkUserProfile::LoadHelperInventory() {
    // The list owns its records, so they are deleted before the pointers are cleared, even when
    // nothing is stored to replace them.
    for (auto* record : mHelperInventory) delete record;
    mHelperInventory.clear();
    Zazi::Json::JsonDomArray* inventory = PlayerArray(u"HelperInventory");
    if (!inventory) return;
    for (Zazi::Json::JsonDomNode* element : inventory->mElements) {
        if (element->mKind != Zazi::Json::JsonDomNode::kKindObject) continue;
        mHelperInventory.push_back(new Zazi::VududaDezor::FervoHelperInventory(element));
    }
}

int32_t NetworkUserProfile::GetHelperLifetimeUses(const HelperInfo* helper) {
    if (!helper) return 0;
    Zazi::Json::JsonDomObject* element =
        Store()->FindArrayItemByInt(PlayerArray(u"GameStats.Lifetime.Helpers"), u"Id", helper->mId);
    return element ? Store()->GetInt(u"NumUses", element) : 0;
}

int32_t NetworkUserProfile::GetHelperPrice(const HelperInfo* helper) {
    if (!helper) return 0;
    if (IsCreatedBeforeFreePowUsesDate() && helper->mId == GetWeeklyPowerUpId() && IsUnlocked(helper->mId)) return 0;
    // With 3 free uses, a lifetime count of 2 still gives 0 and a count of 3 gives the full price.
    return GetHelperLifetimeUses(helper) >= helper->mNumFreeUses ? helper->mPrice : 0;
}

int64_t NetworkUserProfile::GetCreateDate() { return GetPlayerDataInt64Or(u"createDateUTC", 0); }

bool NetworkUserProfile::IsCreatedBeforeFreePowUsesDate() {
    int64_t freeDate = 0;
    Store()->TryGetInt64(u"CoreMechanicsCoefficients.FreePowUsesDateUTC", freeDate);
    // A free date of 0 switches the rule off. A record without a creation date reads as 0 and so
    // counts as older than any positive date.
    return freeDate != 0 && GetCreateDate() < freeDate;
}

// Works in three steps, later ones winning: the general id, then the regional one picked by the
// bundle flag, then the backup when the helper lookup does not know the id so far.
int32_t NetworkUserProfile::GetWeeklyPowerUpId() {
    Zazi::Json::JsonDomObject* weekly = Store()->GetRoot(u"WeeklyCoefficients");
    if (!weekly) return 0;
    int32_t id = Store()->GetInt(u"WeeklyPowerUpId", weekly);
    Store()->TryGetInt(PlayerRecordLinks::Get().mNorthAmericaBundle ? u"WeeklyPowerUpId_NA" : u"WeeklyPowerUpId_ROW", id,
                       weekly);
    if (!PlayerRecordLinks::FindHelper(id)) Store()->TryGetInt(u"BackupPowerUpId", id, weekly);
    return id;
}

bool NetworkUserProfile::HasWeeklyPowerUpChanged() {
    return Store()->GetInt(u"DeviceSettings.LastKnownWeeklyPowerUpId") != GetWeeklyPowerUpId();
}

void NetworkUserProfile::RememberWeeklyPowerUp() {
    Store()->SetIntExisting(u"DeviceSettings.LastKnownWeeklyPowerUpId", GetWeeklyPowerUpId());
    Store()->SaveContainer(u"DeviceSettings");
}

void NetworkUserProfile::LoadGoalData() {
    Zazi::Json::JsonDomArray* goals = PlayerArray(u"GoalData");
    StatsManager* stats = StatsManager::GetInstance();
    if (ArraySize(goals) > 0) {
        stats->ResetGoalStatuses();
        for (Zazi::Json::JsonDomNode* element : goals->mElements) {
            if (element->mKind != Zazi::Json::JsonDomNode::kKindObject) continue;
            GoalStatus* status = stats->FindByEngineId(Store()->GetInt(u"Id", element));
            if (!status) continue;
            status->Restore(Store()->GetInt(u"State", element), Store()->GetInt(u"Value", element),
                            Store()->GetInt(u"Completions", element), Store()->GetInt64(u"CompletionDate", element));
        }
    }
    // Stands outside the block above, so it also runs for a record without goals, given a
    // synchronised clock and an existing UserProfile.
    if (TimeManager::GetInstance()->IsSynchronised() && UserProfile::HasInstance())
        UserProfile::GetInstance()->UpdateRetentionProgression();
}

// ---- Helper availability --------------------------------------------------------------------

bool NetworkUserProfile::IsWeeklyPowerUpUnlocked(const HelperInfo* helper) {
    return helper && helper->mId == GetWeeklyPowerUpId() && IsUnlocked(kUnlockWeeklyPowerUp);
}

namespace {

bool IsOwned(NetworkUserProfile& profile, int32_t id) {
    const auto* record = profile.GetHelperInventory(id, false);
    return record && record->GetQuantity() != 0;
}

} // namespace

bool NetworkUserProfile::IsHelperUnlocked(int32_t id) { return PlayerRecordLinks::FindHelper(id) && IsUnlocked(id); }

bool NetworkUserProfile::IsHelperLocked(int32_t id) {
    const HelperInfo* helper = PlayerRecordLinks::FindHelper(id);
    return helper && !IsUnlocked(id) && !IsOwned(*this, id) && !helper->mPromotion;
}

// Narrower than IsHelperLocked: the unlocked weekly power-up and a helper that costs nothing right
// now are left out. A helper with free uses remaining can therefore be locked and yet not unowned.
bool NetworkUserProfile::IsHelperUnowned(int32_t id) {
    const HelperInfo* helper = PlayerRecordLinks::FindHelper(id);
    return helper && !IsUnlocked(id) && !IsWeeklyPowerUpUnlocked(helper) && !IsOwned(*this, id) &&
           !helper->mPromotion && GetHelperPrice(helper) != 0;
}

bool NetworkUserProfile::IsHelperNew(const HelperInfo* helper) {
    if (!helper || GetHelperLifetimeUses(helper) != 0) return false;
    // Being unused is not enough; the helper must also be within reach. The listed price is read
    // here, not GetHelperPrice, so remaining free uses do not by themselves make a helper new.
    return IsOwned(*this, helper->mId) || IsUnlocked(helper->mId) || IsWeeklyPowerUpUnlocked(helper) ||
           helper->mPrice == 0;
}

// The list keeps its own clone, so the caller's receipt stays the caller's. There is no test for
// duplicates: the same receipt added twice is held twice.
void NetworkUserProfile::AddPendingReceipt(const Zazi::IPSP::StoreProductReceiptBase* receipt) {
    if (!receipt) return;
    if (Zazi::IPSP::StoreProductReceiptBase* copy = receipt->Clone()) mPendingReceipts.push_back(copy);
}

// Removes the first copy that compares equal, not the one at the same address. If the caller
// passes a pointer taken from the list itself, that pointer is dead afterwards.
void NetworkUserProfile::RemovePendingReceipt(const Zazi::IPSP::StoreProductReceiptBase* receipt) {
    if (!receipt) return;
    for (auto it = mPendingReceipts.begin(); it != mPendingReceipts.end(); ++it) {
        if (!(**it == *receipt)) continue;
        delete *it;
        mPendingReceipts.erase(it);
        return;
    }
}

} // namespace Zazi::RivoriApp
