#pragma once
// What the game scene asks of the tournaments' tie-break target nested in it
// ("FileNode_TieBreaker"): to show the score to reach and the stretch it is reached in, in its
// in-game look. The layer's class belongs to the tournament screens, which the game scene does
// not see.
#include <cstdint>

namespace Zazi::RivoriApp {

class ITieBreakerTargetLayer {
public:
    virtual ~ITieBreakerTargetLayer() = default;
    virtual void SetTarget(int32_t score, int32_t seconds, bool inGame) = 0;
};

} // namespace Zazi::RivoriApp
