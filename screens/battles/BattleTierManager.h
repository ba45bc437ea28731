#pragma once
// The battle tiers: their names, numbers and sub-tiers, as the player record and the
// application's start-up and shutdown reach them.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"
#include "screens/framework/BubbleNotificationManager.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the battles subsystem lands: it reads no tier file, so it knows no tier and the
// player has no current tier to compare.
class BattleTierManager : public Zazi::GameFoundation::Singleton<BattleTierManager>,
                          public BubbleNotificationManager::IBattleTierChanges {
public:
    BattleTierManager() { BubbleNotificationManager::SetBattleTierChanges(this); }
    ~BattleTierManager() override { BubbleNotificationManager::SetBattleTierChanges(nullptr); }
    BattleTierManager(const BattleTierManager&) = delete;
    BattleTierManager& operator=(const BattleTierManager&) = delete;
    void Init() {}
    void Shutdown() {}
    // 0: no current tier (a negative number) or nothing changed; 1 and 2: a lower or higher
    // tier than before; 3 and 4: a higher or lower sub-tier within the same tier.
    int32_t GetTierChange() const override { return 0; }
    // The index of the tier of that name; -1 when none is known.
    int32_t GetTierIndex(const kelvstl::string&) const { return -1; }
};

} // namespace Zazi::RivoriApp
