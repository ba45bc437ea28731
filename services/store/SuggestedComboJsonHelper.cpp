/*
 * Draws a random suggested combo from the "SuggestedCombos" data and later tells whether the
 * session's selection matches it. BuildCombo narrows the banks to what the player can use, picks
 * one entry and one finisher, and stores the result in the members. IsSelectionTheCombo compares
 * those members with the live session, so it depends on an earlier BuildCombo. IsComboOffered
 * looks at the player, session and event state only and does not check that a combo has been
 * drawn.
 */
#include "services/store/SuggestedComboJsonHelper.h"

#include "data/json/JsonDomNode.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/stats/ProfileGameSession.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include <algorithm>
#include <cstdlib>

namespace Zazi::RivoriApp {

namespace {

VududaDezor::FervoGameSession* ComboSession() { return ProfileGameSession::Attach(); }

NetworkUserProfile* ComboPlayer() {
    UserProfile* user = UserProfile::GetInstance();
    return user ? user->GetNetworkUserProfile() : nullptr;
}

// The integers of an array member of the element; other kinds are skipped.
SuggestedComboJsonHelper::IdList ComboIds(JsonSettingsStore* store, const char16_t* member, Json::JsonDomNode* element) {
    SuggestedComboJsonHelper::IdList ids;
    Json::JsonDomArray* array = store->GetArray(member, element, true);
    if (!array) return ids;
    for (Json::JsonDomNode* node : array->mElements) {
        // An id beyond 32 bits names no helper; its low bits might name another.
        int32_t id = 0;
        if (Json::OutsideAmount::ReadGain(node, Json::OutsideAmount::Kind::kId, id, "suggested combo id")) ids.push_back(id);
    }
    return ids;
}

// Usable means that a definition exists and the player is not marked as lacking the helper.
// Without a player only the definition counts.
bool ComboHelperUsable(NetworkUserProfile* player, int32_t uId) {
    return FervoHelperManager::GetInstance()->FindByDefinition(uId) && !(player && player->IsHelperUnowned(uId));
}

} // namespace

bool SuggestedComboJsonHelper::IsComboOffered() const {
    NetworkUserProfile* player = ComboPlayer();
    VududaDezor::FervoGameSession* session = ComboSession();
    // The null tests stand first because the rest of this line and the next one call through both
    // pointers.
    if (!player || !session || !player->IsUnlocked(kUnlockFinisherSelection)) return false;
    if (session->CountRequiredPowerUps() > 0 || session->ArePowerUpsForcedOff()) return false;
    return !StatsManager::GetInstance()->IsRetroEvent();
}

// "SuggestedCombos": "PowerUpCombosSize" lists level bands ({MinLevel, MaxLevel,
// powerUpCombosSize}); the first band holding the player's level says how many entries from the
// front of "PowerUpComboBank" ({PowerUpUiDs, NonCompliantFinisherUids}) are candidates, and of
// them only those whose every power-up the player can use. "FinisherBank" gives the finishers
// (the first "FinisherBankSize" the player has unlocked or owns and the chosen entry allows),
// "DiscountOnCombo" the percent off.
void SuggestedComboJsonHelper::BuildCombo() {
    // The old combo is dropped before the first early return, so a draw that fails cannot leave
    // its power-ups, finisher or discount behind.
    mPowerUpIds.clear();
    mFinisherId = 0;
    mDiscountPercent = 0;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    NetworkUserProfile* player = ComboPlayer();
    if (!store || !player) return;
    // The bands are compared with the index plus one: index 4 looks for the band holding 5.
    const int32_t level = player->GetLevelIndex() + 1;
    int32_t bankSize = 0;
    if (Json::JsonDomArray* bands = store->GetArray(u"SuggestedCombos.PowerUpCombosSize", nullptr, true)) {
        for (Json::JsonDomNode* band : bands->mElements) {
            if (!band || band->mKind != Json::JsonDomNode::kKindObject) continue;
            // Both ends are inclusive and the first match wins. With bands 1..5 and 5..9, level 5
            // takes the size of the first. When no band matches, bankSize stays 0 and nothing is
            // drawn.
            if (store->GetField(u"MinLevel", INT32_MIN, INT32_MAX, band) <= level && level <= store->GetField(u"MaxLevel", INT32_MIN, INT32_MAX, band)) {
                bankSize = store->GetField(u"powerUpCombosSize", INT32_MIN, INT32_MAX, band);
                break;
            }
        }
    }
    std::vector<Json::JsonDomNode*> kept;
    if (Json::JsonDomArray* bank = store->GetArray(u"SuggestedCombos.PowerUpComboBank", nullptr, true)) {
        for (Json::JsonDomNode* entry : bank->mElements) {
            // The limit counts entries kept, not entries looked at. With a size of 2 and a bank of
            // A, B, C where A has an unusable power-up, B and C are both kept.
            if (static_cast<int32_t>(kept.size()) >= bankSize) break;
            if (!entry || entry->mKind != Json::JsonDomNode::kKindObject) continue;
            const IdList ids = ComboIds(store, u"PowerUpUiDs", entry);
            // An entry without power-ups suggests nothing: it is never a candidate.
            if (!ids.empty() && std::all_of(ids.begin(), ids.end(), [&](int32_t id) { return ComboHelperUsable(player, id); }))
                kept.push_back(entry);
        }
    }
    // This return also keeps the modulo below from dividing by zero.
    if (kept.empty()) return;
    Json::JsonDomNode* chosen = kept[static_cast<size_t>(std::rand()) % kept.size()];
    mPowerUpIds = ComboIds(store, u"PowerUpUiDs", chosen);
    const IdList excluded = ComboIds(store, u"NonCompliantFinisherUids", chosen);
    const int32_t finisherBankSize = store->GetField(u"SuggestedCombos.FinisherBankSize", INT32_MIN, INT32_MAX);
    IdList finishers;
    for (int32_t id : ComboIds(store, u"SuggestedCombos.FinisherBank", nullptr)) {
        // As with the combos, only accepted finishers count towards the size; unknown, excluded
        // and unavailable ones use up no place.
        if (static_cast<int32_t>(finishers.size()) >= finisherBankSize) break;
        if (!FervoHelperManager::GetInstance()->FindByDefinition(id)) continue;
        if (std::find(excluded.begin(), excluded.end(), id) != excluded.end()) continue;
        // Either route is enough: the unlock itself, or an inventory entry with at least one piece
        // left.
        const VududaDezor::FervoHelperInventory* owned = player->GetHelperInventory(id, false);
        if (player->IsUnlocked(id) || (owned && owned->GetQuantity() > 0)) finishers.push_back(id);
    }
    // With no finisher to offer, the drawn power-ups stay stored while the finisher id and the
    // discount remain 0.
    if (finishers.empty()) return;
    mFinisherId = finishers[static_cast<size_t>(std::rand()) % finishers.size()];
    mDiscountPercent = 0;
    store->ReadField(u"SuggestedCombos.DiscountOnCombo", INT32_MIN, INT32_MAX, mDiscountPercent);
}

bool SuggestedComboJsonHelper::IsSelectionTheCombo() const {
    VududaDezor::FervoGameSession* session = ComboSession();
    // The size test also rejects the empty combo, which would otherwise pass the loop below
    // without a single comparison.
    if (!session || mPowerUpIds.size() != 3) return false;
    const VududaDezor::FervoHelper* finisher = session->GetSelectedFinisher();
    if (!finisher || finisher->GetUId() != mFinisherId) return false;
    // Slot order does not matter: a combo of 5, 8, 9 matches slots holding 9, 5, 8. An empty slot
    // is null and matches no id.
    for (int32_t id : mPowerUpIds) {
        bool inSlot = false;
        for (int32_t slot = 0; slot < VududaDezor::FervoGameSession::kPowerUpSlotCount; ++slot) {
            const VududaDezor::FervoHelper* p = session->GetPowerUpInSlot(slot);
            inSlot |= p && p->GetUId() == id;
        }
        if (!inSlot) return false;
    }
    return true;
}

} // namespace Zazi::RivoriApp
