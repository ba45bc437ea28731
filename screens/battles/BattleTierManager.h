#pragma once
// The battle tiers: their names, numbers and sub-tiers, as the player record and the
// application's start-up and shutdown reach them.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the battles subsystem lands: it reads no tier file, so it knows no tier.
class BattleTierManager : public Zazi::GameFoundation::Singleton<BattleTierManager> {
public:
    void Init() {}
    void Shutdown() {}
    // The index of the tier of that name; -1 when none is known.
    int32_t GetTierIndex(const kelvstl::string&) const { return -1; }
};

} // namespace Zazi::RivoriApp
