/*
 * Keeps the pool's header out of Ref.h, since only autorelease needs it.
 */
#include "palo/runtime/Ref.h"

#include "palo/runtime/AutoreleasePool.h"

namespace palo2d {

Ref::~Ref() = default;

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

} // namespace palo2d
