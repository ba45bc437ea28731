/*
 * Forwards each draw to the generator unchanged, answering -1 for a null one.
 */
#include "game/core/GeneratorFilter.h"

#include "game/core/QuadrelBag.h"

namespace Zazi::RivoriCore {

int32_t NoGeneratorFilter::Filter(IQuadrelGenerator* generator) { return generator ? generator->Next() : -1; }

} // namespace Zazi::RivoriCore
