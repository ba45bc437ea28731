#include "game/powerups/EffectFamilies.h"

namespace Zazi::VududaDezor {

bool FindFinisherEffect(int32_t kind, int32_t typeId, EffectEntry& entry) {
    (void)kind;
    (void)typeId;
    (void)entry;
    return false;
}

} // namespace Zazi::VududaDezor
