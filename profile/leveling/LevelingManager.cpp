/*
 * Loads the level and skill-stage tables from the LevelingAwards settings, grants level rewards to
 * the player's profile and answers look-ups on levels and experience limits. The constructor fills
 * the tables and subscribes to messages that grant awards, end a pending level-up or rebuild the
 * tables. Levels are addressed by their position in the loaded list, not by the level number
 * stored in a record. The manager owns the records and stages, a record owns its rewards, and the
 * recent awards merely point into them, so they must be dropped whenever the tables are.
 */
#include "profile/leveling/LevelingManager.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/StringFunctions.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cstring>

#include <new>

namespace Zazi::RivoriApp::Profile {
namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
using Zazi::Json::JsonDomArray;
using Zazi::Json::JsonDomNode;

constexpr const char* kTraceName = "LevelingManager";
constexpr const char* kAllocationTag = "Leveling/LevelingManager";

// A reward type from data, ASCII case ignored.
bool TypeIs(const kelvstl::string& type, const char* name) {
    // The lengths are compared first, so a type with a zero byte inside cannot match by the part
    // in front of it.
    return type.size() == std::strlen(name) && StdC::Stricmp(type.c_str(), name) == 0;
}

// Missing or mistyped members, and numbers out of the kind's range, leave the value as it was, so
// the caller's default stands.
void ReadInt(JsonDomNode* object, const char* name, Json::OutsideAmount::Kind kind, int32_t& value) {
    Json::OutsideAmount::ReadGain(JsonUtil::GetMember(object, name), kind, value, name);
}

// Walks the array, handing every object element to read; a null element is the file's way of
// leaving a slot out, any other non-object is a fault of the file.
template <typename Record, typename List, typename Reader>
void LoadArray(JsonDomArray* array, const char* what, List& list, Reader read) {
    const int32_t count = JsonUtil::GetArraySize(array);
    for (int32_t i = 0; i < count; ++i) {
        JsonDomNode* element = JsonUtil::GetArrayElement(array, i);
        // A skipped element leaves no gap in the list: with a null at array position 2, the
        // element at position 3 gets index 2, and GetLevel counts by that index.
        if (!element || element->mKind == JsonDomNode::kKindNull) continue;
        if (element->mKind != JsonDomNode::kKindObject) {
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: element %d of LevelingAwards.%s is not an object",
                       static_cast<int>(i), what);
            continue;
        }
        Record* record = read(element);
        if (!record) {
            ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, kTraceName, 0, "Error: out of memory loading LevelingAwards.%s", what);
            // The records read so far stay in the list, so the table may end up shorter than the
            // array.
            return;
        }
        list.push_back(record);
    }
}

int32_t ReadSetting(const char16_t* key, Json::OutsideAmount::Kind kind, int32_t fallback) {
    // The fallback is the answer whenever ReadGain leaves value unwritten.
    int32_t value = fallback;
    JsonSettingsStore::GetInstance()->ReadGain(key, kind, value);
    return value;
}

} // namespace

LevelReward::LevelReward() : mType(kelvstl::allocator<char>(kAllocationTag)) {}

LevelRecord::LevelRecord() : mRewards(kelvstl::allocator<LevelReward*>(kAllocationTag)) {}

LevelRecord::~LevelRecord() {
    for (LevelReward* reward : mRewards) delete reward;
}

SkillStage::SkillStage() : mStage("STRID_CORE_LEVEL_CLASSIFICATION_TAG1", kelvstl::allocator<char>(kAllocationTag)) {}

LevelingManager::LevelingManager()
    : mRecentAwards(kelvstl::allocator<LevelReward*>(kAllocationTag)),
      mLevels(kelvstl::allocator<LevelRecord*>(kAllocationTag)),
      mSkillStages(kelvstl::allocator<SkillStage*>(kAllocationTag)) {
    LoadLevels();
    LoadSkillStages();
    // Without a message server the tables still work, but no level-up or reload message will reach
    // this object.
    if (auto* server = Zazi::GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : {kMessageLevelReached, kMessageLevelUpShown, JsonSettingsStore::kMessageContainerReplaced})
            server->AddHandler(this, id, false, 0);
    }
}

LevelingManager::~LevelingManager() {
    if (auto* server = Zazi::GameFoundation::GameMessaging::GetServer()) {
        // This list must match the one in the constructor, or the server would keep a handler that
        // no longer exists.
        for (uint32_t id : {kMessageLevelReached, kMessageLevelUpShown, JsonSettingsStore::kMessageContainerReplaced})
            server->RemoveHandler(this, id);
    }
    ClearTables();
}

// What data means depends on the id: for a level reached it is the index itself, packed into the
// pointer, and for a replaced container it is the container's name. Known ids return true even
// when their payload is ignored.
bool LevelingManager::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMessageLevelReached: {
        // The index travels in the whole pointer-sized word; narrowing happens only here.
        const intptr_t word = reinterpret_cast<intptr_t>(data);
        // Where pointers have 64 bits, a plain cast would turn 4294967297 into level index 1 and
        // grant that level's awards; such a word is dropped instead.
        if (word < INT32_MIN || word > INT32_MAX) return true;
        GrantLevelAwards(static_cast<int32_t>(word), *UserProfile::GetInstance()->GetNetworkUserProfile());
        // Stays set until kMessageLevelUpShown arrives.
        mLevelUpPending = true;
        return true;
    }
    case kMessageLevelUpShown:
        mLevelUpPending = false;
        return true;
    case JsonSettingsStore::kMessageContainerReplaced: {
        const char* name = static_cast<const char*>(data);
        if (!name || std::strcmp(name, "LevelingAwards") != 0) return true;
        // The loaders append to the lists, so the old tables must be emptied first or each reload
        // would add a second set of levels.
        ClearTables();
        LoadLevels();
        LoadSkillStages();
        // The new table may attach unlocks to levels the player has already passed. These are
        // added now, while amounts such as coins are not paid again.
        EnsureUnlocksForReachedLevels();
        return true;
    }
    default:
        return false;
    }
}

namespace {

// Can be null, so callers test it before they use the catalogue.
IHelperCatalog* Helpers() { return PlayerRecordLinks::Get().mHelpers; }

} // namespace

bool LevelReward::IsType(const char* name) const { return TypeIs(mType, name); }

namespace {

// The kind of amount a reward type grants; false for a type that grants none (an unlock).
bool LevelRewardKind(const kelvstl::string& type, Json::OutsideAmount::Kind& kind) {
    // Powerups and finishers share one kind, as do the three energy types. A pure unlock has no
    // kind, which makes Quantity return false and leaves Grant with just the unlock to add.
    if (TypeIs(type, "powerup") || TypeIs(type, "finisher")) kind = Json::OutsideAmount::Kind::kHelperUses;
    else if (TypeIs(type, "coins")) kind = Json::OutsideAmount::Kind::kCoins;
    else if (TypeIs(type, "spin")) kind = Json::OutsideAmount::Kind::kSpins;
    else if (TypeIs(type, "energy") || TypeIs(type, "energyMax") || TypeIs(type, "energyRecharge")) kind = Json::OutsideAmount::Kind::kEnergy;
    else if (TypeIs(type, "goldRushGame")) kind = Json::OutsideAmount::Kind::kGames;
    else return false;
    return true;
}

} // namespace

bool LevelReward::Quantity(int32_t& out) const {
    // The starting value is never used for a reward without an amount: the && below stops before
    // Gain when LevelRewardKind returns false.
    Json::OutsideAmount::Kind kind = Json::OutsideAmount::Kind::kCoins;
    return LevelRewardKind(mType, kind) && Json::OutsideAmount::Gain(mQuantity, kind, out, "level reward");
}

void LevelReward::Grant(NetworkUserProfile& profile, int32_t reasonCode) const {
    // The table can be replaced by a download: a quantity the amount rule refuses grants nothing
    // (never its low bits, never a loss), while the reward's unlock still holds.
    int32_t quantity = 0;
    if (Quantity(quantity)) {
        if (TypeIs(mType, "powerup") || TypeIs(mType, "finisher")) {
            const HelperInfo* helper = Helpers() ? Helpers()->FindById(mUId) : nullptr;
            // An id the catalogue does not know, or a missing catalogue, grants no uses.
            if (helper) {
                if (auto* record = profile.FindHelperInventoryFor(helper, true)) record->AddQuantity(quantity);
            }
        } else if (TypeIs(mType, "coins")) {
            profile.AddCoins(quantity, reasonCode, kelvstl::string());
        } else if (TypeIs(mType, "spin")) {
            profile.AddSpins(quantity);
        } else if (TypeIs(mType, "energy")) {
            profile.AddEnergy(quantity);
        } else if (TypeIs(mType, "energyMax")) {
            profile.AddEnergyMax(quantity);
        } else if (TypeIs(mType, "energyRecharge")) {
            // Energy held above the capacity leaves nothing to fill: a recharge never takes any.
            const int64_t fill = static_cast<int64_t>(profile.GetEnergyMax()) + quantity - profile.GetPlayerDataEnergy();
            profile.AddEnergy(SaturateInt32(std::max<int64_t>(fill, 0)));
        } else if (TypeIs(mType, "goldRushGame")) {
            profile.AddGoldRushGames(quantity);
        }
    }
    // Kept outside the quantity check, so a coin reward marked as an unlock gives both, and its
    // unlock is added even if the amount is refused.
    if (mUnlock) profile.AddUnlock(mUId);
}

// Walks from the level reached down to index 0, so unlocks added to lower levels since the player
// passed them are caught up. Amounts leave no mark in the profile that they were paid: a second
// call for the same level pays them again.
void LevelingManager::GrantLevelAwards(int32_t levelIndex, NetworkUserProfile& profile) {
    // Cleared before the index is checked, so a negative index leaves an empty list and not the
    // awards of an earlier level.
    mRecentAwards.clear();
    if (levelIndex < 0) return;
    for (int32_t i = levelIndex; i >= 0; --i) {
        const LevelRecord* record = GetLevel(i);
        if (!record) continue;
        for (LevelReward* reward : record->mRewards) {
            // True when the reward's unlock is already held, which skips the reward at any level,
            // its amount included. On reaching index 4, coins at 4 are paid, coins at 3 are passed
            // over, and an unlock at 2 that the profile lacks is granted together with any amount
            // it carries.
            const bool unlocked = reward->mUnlock && profile.IsUnlocked(reward->mUId);
            // Below the level reached only the missed unlocks are caught up.
            if (i == levelIndex ? unlocked : (!reward->mUnlock || unlocked)) continue;
            // A borrowed pointer into the level table, valid until ClearTables runs. Awards of the
            // level reached come first, then those of lower levels.
            mRecentAwards.push_back(reward);
            reward->Grant(profile, NetworkUserProfile::kReasonLevelReward);
        }
    }
    if (!mRecentAwards.empty()) ReportAwards();
}

// Adds missing unlocks from the profile's level index down to 1. It calls AddUnlock directly and
// not Grant, so no amounts are paid, the recent awards stay as they are and nothing is reported.
void LevelingManager::EnsureUnlocksForReachedLevels() {
    NetworkUserProfile& profile = *UserProfile::GetInstance()->GetNetworkUserProfile();
    for (int32_t i = profile.GetLevelIndex(); i >= 1; --i) {
        const LevelRecord* record = GetLevel(i);
        if (!record) continue;
        for (const LevelReward* reward : record->mRewards) {
            if (reward->mUnlock && !profile.IsUnlocked(reward->mUId)) profile.AddUnlock(reward->mUId);
        }
    }
    constexpr int32_t kUnlockInstantReplay = 1112;
    // The rest applies only to a profile that holds this unlock and also the finisher read below;
    // otherwise no further finishers are added.
    if (!profile.IsUnlocked(kUnlockInstantReplay) || !Helpers()) return;
    // Id 9 is used unless the setting supplies another.
    int32_t finisher = 9;
    JsonSettingsStore::GetInstance()->ReadField(u"Tutorial.TutorialInstantReplayFinisher", INT32_MIN, INT32_MAX, finisher);
    if (!profile.IsUnlocked(finisher)) return;
    const int32_t count = Helpers()->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const HelperInfo* helper = Helpers()->GetAt(i);
        // Adds the finishers that are neither promotions nor skill goals, whatever level the table
        // ties them to.
        if (helper && helper->mFinisher && !helper->mPromotion && !helper->mSkillGoal) profile.AddUnlock(helper->mId);
    }
}

void LevelingManager::ReportAwards() {
    std::vector<CurrencyItem, kelvstl::allocator<CurrencyItem>> items;
    for (const LevelReward* reward : mRecentAwards) {
        // Coins, energy and pure unlocks match none of the types below, so they stay at -1 and are
        // left out of the report.
        int32_t kind = -1;
        // Exact types only: the report leaves out whatever the data spells differently.
        if (reward->mType == "powerup" || reward->mType == "finisher")
            kind = 0;
        else if (reward->mType == "spin")
            kind = 1;
        else if (reward->mType == "goldRushGame")
            kind = 2;
        if (kind < 0) continue;
        // The report says what was granted: a refused quantity as none.
        int32_t quantity = 0;
        reward->Quantity(quantity);
        items.push_back(CurrencyItem{kind, reward->mUId, quantity});
    }
    constexpr int32_t kReasonLevelAwards = 29;
    // Telemetry is optional, and the awards have already been granted by this point, so a missing
    // link costs nothing but the report.
    if (!items.empty() && PlayerRecordLinks::Get().mTelemetry)
        PlayerRecordLinks::Get().mTelemetry->LogCurrencyChange(items.data(), static_cast<int32_t>(items.size()),
                                                               kReasonLevelAwards);
}

// Runs the catch-up once per profile, with the mark that it was done kept as an unlock in the
// profile itself.
void LevelingManager::MigrateLevelUnlocksOnce() {
    constexpr int32_t kUnlockLevelsMigrated = 1998;
    NetworkUserProfile& profile = *UserProfile::GetInstance()->GetNetworkUserProfile();
    if (profile.IsUnlocked(kUnlockLevelsMigrated)) return;
    EnsureUnlocksForReachedLevels();
    // Set after the catch-up, so a run that breaks off before this line is repeated the next time.
    profile.AddUnlock(kUnlockLevelsMigrated);
}

// The profile's own figures come before the table: first for the current level, then for the level
// held before the last game. The table answers for the other levels, and an index outside it gives
// 0.
int32_t LevelingManager::GetXpToNextForLevel(int32_t index) {
    NetworkUserProfile& profile = *UserProfile::GetInstance()->GetNetworkUserProfile();
    if (index == profile.GetLevelIndex()) return profile.GetXpToNextLevel();
    if (index == profile.GetLastGame().mLevelIndexBeforeGame) return profile.GetLastGame().mXpToNextLevelBeforeGame;
    const LevelRecord* record = GetLevel(index);
    return record ? record->mXpToNext : 0;
}

void LevelingManager::ClearTables() {
    // The recent awards point into the records deleted here; a screen reading them after a
    // reload would read freed memory.
    mRecentAwards.clear();
    for (LevelRecord* record : mLevels) delete record;
    mLevels.clear();
    for (SkillStage* stage : mSkillStages) delete stage;
    mSkillStages.clear();
}

LevelReward* LevelingManager::ReadReward(JsonDomNode* object) {
    // Members absent from the data keep the constructor's values. Null is returned for a failed
    // allocation alone, which LoadArray takes as the signal to stop.
    LevelReward* reward = new (std::nothrow) LevelReward();
    if (!reward) return nullptr;
    JsonUtil::GetString(JsonUtil::GetMember(object, "type"), reward->mType);
    ReadInt(object, "uId", Json::OutsideAmount::Kind::kId, reward->mUId);
    // Kept whole, sign and all: its grant holds it to its own kind's range, and one the rule
    // refuses grants nothing (read as 0 here, it would be a recharge's fill or a prize of nothing).
    Json::OutsideAmount::ReadField(JsonUtil::GetMember(object, "quantity"), INT64_MIN, INT64_MAX, reward->mQuantity, "a level reward's quantity");
    JsonUtil::GetBool(JsonUtil::GetMember(object, "visible"), reward->mVisible);
    JsonUtil::GetBool(JsonUtil::GetMember(object, "unlock"), reward->mUnlock);
    // Must follow the reading of the flag: a reward of type unlock counts as one even if its data
    // says "unlock": false.
    if (TypeIs(reward->mType, "unlock")) reward->mUnlock = true;
    return reward;
}

LevelRecord* LevelingManager::ReadLevel(JsonDomNode* object) {
    LevelRecord* record = new (std::nothrow) LevelRecord();
    if (!record) return nullptr;
    // The level number as the data states it. It need not equal the record's index in mLevels, so
    // the two must not be exchanged.
    ReadInt(object, "level", Json::OutsideAmount::Kind::kCount, record->mLevel);
    ReadInt(object, "xpToNext", Json::OutsideAmount::Kind::kExperience, record->mXpToNext);
    LoadArray<LevelReward>(JsonUtil::GetArrayMember(object, "rewards"), "levels.rewards", record->mRewards, ReadReward);
    return record;
}

SkillStage* LevelingManager::ReadSkillStage(JsonDomNode* object) {
    SkillStage* stage = new (std::nothrow) SkillStage();
    if (!stage) return nullptr;
    // Zeroed here, so a stage whose data lacks a bound gets 0 and not whatever the constructor
    // set.
    stage->mMinLevel = 0;
    stage->mMaxLevel = 0;
    ReadInt(object, "minLevel", Json::OutsideAmount::Kind::kCount, stage->mMinLevel);
    ReadInt(object, "maxLevel", Json::OutsideAmount::Kind::kCount, stage->mMaxLevel);
    JsonUtil::GetString(JsonUtil::GetMember(object, "stage"), stage->mStage);
    return stage;
}

// Appends to mLevels, which must be empty at this point; the same holds for mSkillStages in
// LoadSkillStages.
void LevelingManager::LoadLevels() {
    JsonDomArray* levels = JsonSettingsStore::GetInstance()->GetArray(u"LevelingAwards.levels", nullptr, true);
    LoadArray<LevelRecord>(levels, "levels", mLevels, ReadLevel);
}

void LevelingManager::LoadSkillStages() {
    JsonDomArray* stages = JsonSettingsStore::GetInstance()->GetArray(u"LevelingAwards.userSkillAcquisition", nullptr, true);
    LoadArray<SkillStage>(stages, "userSkillAcquisition", mSkillStages, ReadSkillStage);
}

// Null for an index outside the table. A profile can stand above the last level if a shorter table
// is loaded, so the walks over levels skip a null and go on down.
LevelRecord* LevelingManager::GetLevel(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= mLevels.size()) return nullptr;
    return mLevels[static_cast<size_t>(index)];
}

// The size is made signed before 1 is taken off, so an empty table gives -1.
int32_t LevelingManager::GetMaxLevelIndex() const { return static_cast<int32_t>(mLevels.size()) - 1; }

// Returns the stated level number of the first record that carries the unlock, not its index, or
// -1 if none does. A reward with the same id but no unlock flag does not count.
int32_t LevelingManager::FindLevelForUnlock(int32_t id) const {
    for (const LevelRecord* record : mLevels) {
        for (const LevelReward* reward : record->mRewards) {
            if (reward->mUnlock && reward->mUId == id) return record->mLevel;
        }
    }
    return -1;
}

kelvstl::string LevelingManager::GetSkillStageName(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= mSkillStages.size()) return kelvstl::string();
    return mSkillStages[static_cast<size_t>(index)]->mStage;
}

// An index out of range gives 0, which a stage that starts at level 0 gives as well.
int32_t LevelingManager::GetSkillStageMinLevel(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= mSkillStages.size()) return 0;
    return mSkillStages[static_cast<size_t>(index)]->mMinLevel;
}

// Needs the stages in rising order of minimum level, since the search ends at the first one that
// starts too high. With minimums 1, 10 and 20, level 15 gives the second stage and level 0 gives
// an empty string. The maximum level is not consulted, so a gap between two stages belongs to the
// lower one.
kelvstl::string LevelingManager::GetSkillStageForLevel(int32_t level) const {
    const SkillStage* passed = nullptr;
    for (const SkillStage* stage : mSkillStages) {
        if (stage->mMinLevel > level) break;
        passed = stage;
    }
    return passed ? passed->mStage : kelvstl::string();
}

int32_t LevelingManager::GetXpPerGame(int32_t mode) const {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    switch (mode) {
    // Paid at every game's end: a step below zero would take experience each game.
    case kModeTournament: return store->GetGain(u"LevelingAwards.xpPerTournamentGame", Json::OutsideAmount::Kind::kExperience);
    case kModeBattle: return store->GetGain(u"LevelingAwards.xpPerBattleGame", Json::OutsideAmount::Kind::kExperience);
    case kModeDailyChallenge: return store->GetGain(u"LevelingAwards.xpPerDailyChallenge", Json::OutsideAmount::Kind::kExperience);
    // Single-player games and any mode not named above share this setting.
    default: return store->GetGain(u"LevelingAwards.xpPerSinglePlayerGame", Json::OutsideAmount::Kind::kExperience);
    }
}

// The last argument is the limit used when the settings give none. Modes not listed fall back to
// the single-player limit.
int32_t LevelingManager::GetMaxXpForMode(int32_t mode) const {
    switch (mode) {
    case kModeTournament: return ReadSetting(u"GameDesignerCoefficients.MaxTournamentsXP", Json::OutsideAmount::Kind::kExperience, 55);
    case kModeBattle: return ReadSetting(u"GameDesignerCoefficients.MaxBattlesXP", Json::OutsideAmount::Kind::kExperience, 50);
    case kModeDailyChallenge: return ReadSetting(u"GameDesignerCoefficients.MaxDCXP", Json::OutsideAmount::Kind::kExperience, 40);
    default: return ReadSetting(u"GameDesignerCoefficients.MaxSPXP", Json::OutsideAmount::Kind::kExperience, 30);
    }
}

int32_t LevelingManager::GetMaxLineClearForMode(int32_t mode) const {
    switch (mode) {
    case kModeSinglePlayer: return ReadSetting(u"GameDesignerCoefficients.MaxSPLineClear", Json::OutsideAmount::Kind::kCount, 150);
    case kModeTournament: return ReadSetting(u"GameDesignerCoefficients.MaxTournamentsLineClear", Json::OutsideAmount::Kind::kCount, 500);
    case kModeBattle: return ReadSetting(u"GameDesignerCoefficients.MaxBattlesLineClear", Json::OutsideAmount::Kind::kCount, 200);
    // A daily challenge ends up here: its limit is fixed, and no setting can change it.
    default: return 150;
    }
}

int32_t LevelingManager::GetMaxMultiplierForMode(int32_t mode) const {
    switch (mode) {
    case kModeSinglePlayer: return ReadSetting(u"GameDesignerCoefficients.MaxSPMultiplier", Json::OutsideAmount::Kind::kMultiplier, 30);
    case kModeTournament: return ReadSetting(u"GameDesignerCoefficients.MaxTournamentsMultiplier", Json::OutsideAmount::Kind::kMultiplier, 30);
    case kModeBattle: return ReadSetting(u"GameDesignerCoefficients.MaxBattlesMultiplier", Json::OutsideAmount::Kind::kMultiplier, 50);
    // Also a fixed limit, and lower than the single-player fallback of 30, so single player needs
    // its own case above and cannot share this one.
    default: return 25;
    }
}

} // namespace Zazi::RivoriApp::Profile
