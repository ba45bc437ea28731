#include "runtime/MessageRC.h"

namespace Zazi::Messaging {

int32_t MessageRC::AddRef() { return mRefCount.Increment(); }

int32_t MessageRC::Release() {
    const int32_t count = mRefCount.Decrement();
    if (count != 0) return count;
    // Park the count at 1 while the object dies, so that an AddRef/Release pair made by
    // the destructor (or by anything it calls) cannot start a second destruction.
    for (;;) {
        const int32_t current = mRefCount.GetValue();
        if (mRefCount.SetValueConditional(1, current)) break;
    }
    delete this;
    return 0;
}

} // namespace Zazi::Messaging
