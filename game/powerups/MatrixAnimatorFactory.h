#pragma once
// Turns a details record into the power-up or finisher object of its kind and type id. Each
// type id has one creation entry; an id whose class is not part of the program yet creates
// nothing, exactly like an id that is not in the tables.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::VududaDezor {

class IEffectEngine;
class MatrixAnimatorBase;
class MatrixAnimatorDetails;

class MatrixAnimatorFactory : public RivoriCore::CoreObject {
public:
    using CreateFunction = MatrixAnimatorBase* (*)(int32_t id, IEffectEngine* engine,
                                                   const MatrixAnimatorDetails& details);

    static constexpr int32_t kPowerUpTypeCount = 40;
    static constexpr int32_t kFinisherTypeCount = 10;

    MatrixAnimatorFactory() = default;
    virtual ~MatrixAnimatorFactory() = default;

    // A new animator with the next creation number, or null for a kind or type id without a
    // class. A null result takes no number.
    virtual MatrixAnimatorBase* Create(const MatrixAnimatorDetails& details, IEffectEngine* engine);
    // Runs the destructor and returns the memory to the application allocator. Null is fine.
    virtual void Destroy(MatrixAnimatorBase* animator);

    // The creation entry of a kind and type id; null when there is no class for it.
    static CreateFunction FindCreateFunction(int32_t kind, int32_t typeId);
    // The class name the tables give a kind and type id, or null outside the tables.
    static const char* GetClassName(int32_t kind, int32_t typeId);
    // The creation number the next successful Create hands out (process-wide, never reset).
    static int32_t PeekNextId();

protected:
    // Hands out the next creation number; subclasses that build their own animators use it so
    // that numbers stay unique across the process.
    static int32_t TakeNextId();
};

} // namespace Zazi::VududaDezor
