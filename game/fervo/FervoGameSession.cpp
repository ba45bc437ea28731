/*
 * Holds the session's power-up slots, finishers and wildcard ids, where null or -1 marks an empty
 * entry, and sets the golden-mino switch from the game mode. Custom rules fill the required slots
 * and take those helpers out of the chosen ones. Slot lookups then prefer the required helper and
 * answer nothing while the rules force power-ups off. The score queries combine the game mode with
 * the current tournament.
 */
#include "game/fervo/FervoGameSession.h"

#include "data/savegame/SGEntry.h"
#include "data/savegame/SGManager.h"
#include "game/core/CustomRules.h"
#include "game/powerups/FervoHelper.h"
#include "game/fervo/FervoStatsGame.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "game/powerups/FervoHelperManager.h"

namespace Zazi::VududaDezor {

namespace {

using SGSystem::SGFieldGroup;

constexpr const char16_t* kStandardSlot = u"Marathon";

// Walks manager, root, "SavedGames" and slot, and gives null as soon as one step is absent, so
// callers have to expect null.
SGFieldGroup* StandardSlot() {
    SGSystem::SGManager* manager = SGSystem::SGManager::GetInstance();
    SGFieldGroup* root = manager != nullptr ? manager->GetRoot() : nullptr;
    SGFieldGroup* saved = root != nullptr ? root->FindGroup(u"SavedGames") : nullptr;
    return saved != nullptr ? saved->FindGroup(kStandardSlot) : nullptr;
}

// The tournament whose scores use the standard layout.
constexpr int32_t kStandardTournamentId = 1;

} // namespace

// Install and Uninstall are paired on the same object, so the registration lasts exactly as long
// as the session.
FervoGameSession::FervoGameSession() { FervoStatsGame::Install(this); }

FervoGameSession::~FervoGameSession() { FervoStatsGame::Uninstall(this); }

void FervoGameSession::ClearSavedGames() {
    // The group is only marked invalid, not removed from the tree; with no slot there is nothing
    // to clear.
    if (SGFieldGroup* slot = StandardSlot()) slot->SetValid(false);
}

SGFieldGroup* FervoGameSession::GetSaveNode() { return StandardSlot(); }

void FervoGameSession::SetGameMode(int32_t mode) {
    GameSession::SetGameMode(mode);
    // While this stays true the golden-mino field is not written below and keeps what the base
    // call left in it. That is the case for every mode the switch does not list.
    bool kill = true;
    switch (mode) {
    case kGameModeAllGolden:
        kill = false;
        break;
    case kGameModeDailyChallenge:
        JsonSettingsStore::GetInstance()->TryGetBool(u"CoreMechanicsCoefficients.KillGoldenMinoForDailyChallenge", kill);
        break;
    case kGameModeSinglePlayer:
        JsonSettingsStore::GetInstance()->TryGetBool(u"CoreMechanicsCoefficients.KillGoldenMinoForSinglePlayer", kill);
        break;
    default:
        break;
    }
    // A mode that allows golden minos still gets 0 while the helper manager reports them as
    // locked.
    if (!kill) mGoldGame = RivoriApp::FervoHelperManager::GetInstance()->AreGoldenMinosUnlocked() ? 1 : 0;
}

void FervoGameSession::EndGameMode() {
    GameSession::EndGameMode();
    mGoldGame = 0;
}

void FervoGameSession::SetCustomRules(RivoriCore::CustomRules* rules) {
    // Replaced rules go through DeleteCustomRules, which forgets what they required.
    GameSession::SetCustomRules(rules);
    // Placement reads mCustomRules, so the base call has to store the new rules first.
    PlaceRequiredPowerUps();
}

void FervoGameSession::PlaceRequiredPowerUps() {
    if (!mCustomRules || mCustomRules->mForceNoPowerups > 0) return;
    const int32_t ids[kPowerUpSlotCount] = {mCustomRules->mRequiredPowerupId1, mCustomRules->mRequiredPowerupId2,
                                            mCustomRules->mRequiredPowerupId3};
    RivoriApp::FervoHelperManager* helpers = RivoriApp::FervoHelperManager::GetInstance();
    for (int32_t slot = 0; slot < kPowerUpSlotCount; ++slot) {
        FervoHelper* helper = helpers->FindByDefinition(ids[slot]);
        if (!helper) continue;
        // Keeps one helper from sitting in two slots. If the rules require in slot 0 a helper the
        // player chose for slot 2, chosen slot 2 is emptied, the helper goes into required slot 0,
        // and whatever was chosen for slot 0 is dropped as well.
        for (FervoHelper*& chosen : mChosenPowerUps) {
            if (chosen == helper) chosen = nullptr;
        }
        if (helper->IsPowerUp()) {
            mRequiredPowerUps[slot] = helper;
            mChosenPowerUps[slot] = nullptr;
        }
    }
}

void FervoGameSession::DeleteCustomRules() {
    GameSession::DeleteCustomRules();
    // Only the required slots are emptied; choices that placement removed earlier do not come
    // back.
    for (FervoHelper*& required : mRequiredPowerUps) required = nullptr;
}

bool FervoGameSession::ArePowerUpsForcedOff() const { return mCustomRules && mCustomRules->mForceNoPowerups > 0; }

FervoHelper* FervoGameSession::GetPowerUpInSlot(int32_t slot) const {
    if (ArePowerUpsForcedOff() || !IsSlot(slot)) return nullptr;
    return mRequiredPowerUps[slot] ? mRequiredPowerUps[slot] : mChosenPowerUps[slot];
}

bool FervoGameSession::IsSlotRequired(int32_t slot) const {
    return !ArePowerUpsForcedOff() && IsSlot(slot) && mRequiredPowerUps[slot] != nullptr;
}

// A null helper gets past the duplicate test because IsPowerUpSelected answers false for null.
// Choosing a helper again for the slot it already holds is refused too. A choice made for a
// required slot is stored, but GetPowerUpInSlot keeps returning the required helper.
bool FervoGameSession::SetChosenPowerUp(FervoHelper* helper, int32_t slot) {
    if (!IsSlot(slot) || IsPowerUpSelected(helper)) return false;
    mChosenPowerUps[slot] = helper;
    return true;
}

void FervoGameSession::ClearChosenPowerUp(int32_t slot) {
    if (IsSlot(slot)) mChosenPowerUps[slot] = nullptr;
}

void FervoGameSession::ClearChosenPowerUps() {
    for (FervoHelper*& chosen : mChosenPowerUps) chosen = nullptr;
}

bool FervoGameSession::IsPowerUpSelected(const FervoHelper* helper) const {
    // Empty slots hold null, so without this test a null helper would match the first empty slot
    // and count as selected.
    if (!helper) return false;
    for (int32_t slot = 0; slot < kPowerUpSlotCount; ++slot) {
        if (mChosenPowerUps[slot] == helper || mRequiredPowerUps[slot] == helper) return true;
    }
    return false;
}

bool FervoGameSession::IsRequiredPowerUp(const FervoHelper* helper) const {
    if (!helper) return false;
    for (const FervoHelper* required : mRequiredPowerUps) {
        if (required == helper) return true;
    }
    return false;
}

// Counts the stored choices even while power-ups are forced off, unlike GetPowerUpInSlot.
int32_t FervoGameSession::CountChosenPowerUps() const {
    int32_t count = 0;
    for (const FervoHelper* chosen : mChosenPowerUps) count += chosen ? 1 : 0;
    return count;
}

int32_t FervoGameSession::CountRequiredPowerUps() const {
    int32_t count = 0;
    for (const FervoHelper* required : mRequiredPowerUps) count += required ? 1 : 0;
    return count;
}

FervoHelper* FervoGameSession::GetChosenPowerUp(int32_t slot) const {
    return IsSlot(slot) ? mChosenPowerUps[slot] : nullptr;
}

FervoHelper* FervoGameSession::GetRequiredPowerUp(int32_t slot) const {
    return IsSlot(slot) ? mRequiredPowerUps[slot] : nullptr;
}

void FervoGameSession::RotateFinishers() {
    // Watching a recording must not rewrite the player's own finisher history.
    if (mGameMode != kGameModeWatchRecording) {
        // The older entry must be filled before the previous one is overwritten. With A selected,
        // B previous and C older, the result is B older, A previous and nothing selected, and C is
        // forgotten.
        mOlderFinisher = mPreviousFinisher;
        mPreviousFinisher = mSelectedFinisher;
    }
    mSelectedFinisher = nullptr;
}

bool FervoGameSession::AddAvailableFinisher(int32_t id) {
    for (int32_t& entry : mAvailableFinishers) {
        if (entry == -1) {
            entry = id;
            return true;
        }
    }
    return false;
}

bool FervoGameSession::HasAvailableFinisher(int32_t id) const {
    if (id == -1) return false;
    for (int32_t entry : mAvailableFinishers) {
        if (entry == id) return true;
    }
    return false;
}

void FervoGameSession::ClearAvailableFinishers() {
    for (int32_t& entry : mAvailableFinishers) entry = -1;
}

void FervoGameSession::SetWildcardPowerUpId(int32_t index, int32_t id) {
    if (IsSlot(index)) mWildcardPowerUpIds[index] = id;
}

int32_t FervoGameSession::GetWildcardPowerUpId(int32_t index) const {
    return IsSlot(index) ? mWildcardPowerUpIds[index] : -1;
}

void FervoGameSession::ClearWildcardPowerUpIds() {
    for (int32_t& id : mWildcardPowerUpIds) id = -1;
}

bool FervoGameSession::IsStandardScoreMode() const {
    const RivoriApp::StatsManager* stats = RivoriApp::StatsManager::GetInstance();
    switch (mGameMode) {
    case 0:
    case 3:
        return true;
    case kGameModeTournament:
        return stats->GetTournamentId() == kStandardTournamentId;
    case kGameModeWatchRecording:
        // A recording with no tournament info counts as standard; otherwise the id decides, as in
        // a live tournament.
        return stats->GetCurrentTournamentInfo() ? stats->GetTournamentId() == kStandardTournamentId : true;
    default:
        return false;
    }
}

bool FervoGameSession::UsesScoreCounter() const {
    const RivoriApp::StatsManager* stats =
        RivoriApp::StatsManager::HasInstance() ? RivoriApp::StatsManager::GetInstance() : nullptr;
    switch (mGameMode) {
    case kGameModeSinglePlayer:
    case 3:
        return true;
    case kGameModeTournament:
        return stats && stats->GetTournamentId() == 1;
    case kGameModeWatchRecording:
        // The order of the tests matters, since stats may be null here: the id is read only once
        // stats and a tournament status are known to exist. Without stats a recording answers
        // true, while a tournament answers false.
        return !stats || !stats->GetCurrentTournamentStatus() || stats->GetTournamentId() == 1;
    default:
        return false;
    }
}

} // namespace Zazi::VududaDezor
