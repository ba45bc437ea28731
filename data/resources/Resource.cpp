/*
 * Counts references to a loaded resource and answers interface queries by id.
 */
#include "data/resources/Resource.h"

namespace Zazi::ResourceMan {

int32_t Resource::AddRef() { return mRefCount.Increment(); }

int32_t Resource::Release() {
    // The count is kept in a local because the member is gone once delete runs.
    const int32_t count = mRefCount.Decrement();
    if (count == 0) delete this;
    return count;
}

Resource::~Resource() = default;

void* Resource::AsInterface(uint32_t id) {
    if (id == kIID) return this;
    if (id == COM::kIIDUnknown32) return static_cast<COM::IUnknown32*>(this);
    return nullptr;
}

int32_t Resource::GetRefCount() const { return mRefCount.GetValue(); }

} // namespace Zazi::ResourceMan
