#pragma once
// The three power-ups a wild card lets the player use, drawn once per game from the power-ups
// the player has unlocked and those still to be owned. Their views are made with the others.
#include <array>
#include <cstdint>
#include <vector>

namespace Zazi::RivoriCore {
class RivoriRand;
}

namespace Zazi::RivoriApp {

class WildCardPicks {
public:
    static constexpr int32_t kPickCount = 3;
    static constexpr int32_t kNone = -1;
    using Picks = std::array<int32_t, kPickCount>;

    // The lists are drawn from without repeats. With four or more locked candidates all three
    // come from them; three give two locked and one unlocked; one or two give two unlocked and
    // one locked; none gives three unlocked. A list with too few entries hands its draw to the
    // other list, and kNone stands where both are empty.
    static Picks Draw(std::vector<int32_t> unlocked, std::vector<int32_t> locked, RivoriCore::RivoriRand& random);

    // The power-up type ids the player could be given: unlocked ones, and ones not owned yet,
    // leaving out core and promotion power-ups, those equipped in the session (typesInSlots),
    // and the types that cannot be carried by a wild card.
    static void Collect(const int32_t (&typesInSlots)[kPickCount], std::vector<int32_t>& unlocked,
                        std::vector<int32_t>& locked);
};

} // namespace Zazi::RivoriApp
