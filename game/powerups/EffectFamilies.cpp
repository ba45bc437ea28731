/*
 * Resolves a kind and type id to an effect's creation function and view script by asking the
 * families in array order; the first to answer wins.
 */
#include "game/powerups/EffectFamilies.h"

#include "game/powerups/IEffectEngine.h"
#include "game/powerups/MatrixAnimatorBase.h"

namespace Zazi::VududaDezor {

EffectEntry FindEffect(int32_t kind, int32_t typeId) {
    using Finder = bool (*)(int32_t, int32_t, EffectEntry&);
    static constexpr Finder kFamilies[] = {&FindFinisherEffect, &FindSweepEffect, &FindStrikeEffect,
                                           &FindRowEffect, &FindSupportEffect};
    EffectEntry entry;
    for (Finder find : kFamilies) {
        if (find(kind, typeId, entry)) return entry;
        // Clears whatever a declining family may have written, so a miss returns null pointers.
        entry = EffectEntry();
    }
    return entry;
}

FervoMatrix* MatrixOf(const MatrixAnimatorBase& animator) {
    return animator.GetEngine() ? animator.GetEngine()->GetFervoMatrix() : nullptr;
}

} // namespace Zazi::VududaDezor
