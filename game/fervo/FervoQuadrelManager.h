#pragma once
// The game's piece manager: a spawned template that carries a power-up shows that power-up.
#include "game/core/QuadrelManager.h"

namespace Zazi::VududaDezor {

class FervoQuadrelManager : public RivoriCore::QuadrelManager {
public:
    FervoQuadrelManager(RivoriCore::Matrix* matrix, int32_t gameMode);

    bool SpawnCurrentWith(RivoriCore::Mino* templateMino) override;

    // The display kind of a power-up type; -1 for types that have none.
    static int32_t GetPowerUpDisplayKind(int32_t powerUpType);
};

} // namespace Zazi::VududaDezor
