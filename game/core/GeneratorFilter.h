#pragma once
// The step between the piece generator and the queue. The game passes kinds through unchanged;
// the seam stays so that a queue never draws from its generator directly.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class IQuadrelGenerator;

class IGeneratorFilter : public CoreObject {
public:
    virtual ~IGeneratorFilter() = default;
    // The next piece kind; -1 when there is no generator to draw from.
    virtual int32_t Filter(IQuadrelGenerator* generator) = 0;
};

class NoGeneratorFilter : public IGeneratorFilter {
public:
    int32_t Filter(IQuadrelGenerator* generator) override;
};

} // namespace Zazi::RivoriCore
