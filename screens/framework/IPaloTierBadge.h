#pragma once
// What a screen of the framework asks of a battle tier badge nested in its scene file (the
// achievement toast's, say): to show a tier and its stars. The badge's class belongs to the battle
// screens, which the framework does not see.
#include <cstdint>

namespace Zazi::RivoriApp {

class IPaloTierBadge {
public:
    virtual ~IPaloTierBadge() = default;
    virtual void SetTier(int32_t tierNumber, int32_t starCount) = 0;
};

} // namespace Zazi::RivoriApp
