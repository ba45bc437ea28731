/*
 * Looks up a fixed table of balances in the settings store, then the quantity of each helper in
 * the inventory, and aborts the process at the first one out of range, after printing its value.
 * BalancesInRange picks the keys and kinds, and Balance reads and compares. The store is read as
 * it stands, so a caller loads the player record before calling.
 */
#pragma once
// What every player record must hold once read, from the server or from the save: each balance
// within 0 and its kind's ceiling, read at full width.
#include "data/json/JsonDomNode.h"
#include "data/json/OutsideAmount.h"
#include "profile/store/JsonSettingsStore.h"

#include <cstdio>
#include <cstdlib>

namespace PlayerRecordFuzzCheck {

// A null start goes with a full path such as PlayerData.Coins; a node goes with a key inside that
// node.
inline void Balance(JsonSettingsStore* store, const char16_t* key, Zazi::Json::JsonDomNode* start,
                    Zazi::Json::OutsideAmount::Kind kind) {
    const int64_t value = store->GetInt64(key, start);
    // Both ends are allowed: 0 and the ceiling itself pass, -1 and the ceiling plus one abort.
    if (value < 0 || value > Zazi::Json::OutsideAmount::Ceiling(kind)) {
        std::fprintf(stderr, "a player record holds a balance of %lld, out of its range\n", static_cast<long long>(value));
        std::abort();
    }
}

inline void BalancesInRange(JsonSettingsStore* store) {
    using Kind = Zazi::Json::OutsideAmount::Kind;
    const struct {
        const char16_t* mKey;
        Kind mKind;
    } balances[] = {
        {u"PlayerData.Coins", Kind::kCoins},       {u"PlayerData.PremiumCoins", Kind::kCoins},
        {u"PlayerData.Spins", Kind::kSpins},       {u"PlayerData.GoldRushGames", Kind::kGames},
        {u"PlayerData.XP", Kind::kExperience},     {u"PlayerData.LevelData.CurrentXp", Kind::kExperience},
        {u"PlayerData.Energy", Kind::kEnergy},     {u"PlayerData.EnergyMax", Kind::kEnergy},
        {u"PlayerData.Trophies", Kind::kTrophies},
    };
    for (const auto& balance : balances) Balance(store, balance.mKey, nullptr, balance.mKind);
    // A null array skips the check. Quantities are judged one helper at a time and never summed.
    if (Zazi::Json::JsonDomArray* helpers = store->GetArray(u"PlayerData.HelperInventory", nullptr, true)) {
        for (Zazi::Json::JsonDomNode* helper : helpers->mElements) Balance(store, u"Quantity", helper, Kind::kHelperUses);
    }
}

} // namespace PlayerRecordFuzzCheck
