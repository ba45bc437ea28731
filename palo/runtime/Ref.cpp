#include "palo/runtime/Ref.h"

#include "palo/runtime/AutoreleasePool.h"

#include <cassert>

namespace palo2d {

Ref::~Ref() = default;

void Ref::retain() { ++mReferenceCount; }

void Ref::release() {
    assert(mReferenceCount > 0 && "release of an object nobody owns");
    --mReferenceCount;
    if (mReferenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

} // namespace palo2d
