#pragma once
// Where the effect classes join the program. Each family of power-ups or finishers answers for
// its own type ids with the creation function of its class and the script that its headless
// view plays; the factory and the headless view driver ask the families in turn.
#include "game/powerups/HeadlessViewDriver.h"
#include "game/powerups/MatrixAnimatorFactory.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class FervoMatrix;

struct EffectEntry {
    MatrixAnimatorFactory::CreateFunction mCreate = nullptr;
    // Null: the base view plays the effect.
    HeadlessViewDriver::ViewScript mView = nullptr;
};

// Each answers true, with the entry filled, when the family has a class for (kind, typeId).
bool FindFinisherEffect(int32_t kind, int32_t typeId, EffectEntry& entry);
bool FindSweepEffect(int32_t kind, int32_t typeId, EffectEntry& entry);
bool FindStrikeEffect(int32_t kind, int32_t typeId, EffectEntry& entry);
bool FindRowEffect(int32_t kind, int32_t typeId, EffectEntry& entry);
bool FindSupportEffect(int32_t kind, int32_t typeId, EffectEntry& entry);

// The first family's answer; an empty entry when no family has the id.
EffectEntry FindEffect(int32_t kind, int32_t typeId);

// The creation function that a family registers for an effect class.
template <class Animator>
MatrixAnimatorBase* CreateEffect(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details) {
    return new Animator(id, engine, details);
}

// The matrix an effect acts on; null while the effect has no engine.
FervoMatrix* MatrixOf(const MatrixAnimatorBase& animator);

} // namespace Zazi::VududaDezor
