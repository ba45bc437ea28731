#pragma once
// A ring of 32-bit integers with a fixed capacity: the work list of the placement search.
// Free slots hold -1.
#include "game/core/CoreObject.h"

#include <cstdint>

namespace Zazi::RivoriCore {

class IntQueue : public CoreObject {
public:
    // A capacity below 0 is taken as 0; a queue whose array could not be had has capacity 0.
    explicit IntQueue(int32_t capacity);
    virtual ~IntQueue();
    IntQueue(const IntQueue&) = delete;
    IntQueue& operator=(const IntQueue&) = delete;

    // False when full.
    bool Push(int32_t value);
    // -1 when empty.
    int32_t Pop();
    bool IsEmpty() const { return mCount == 0; }
    int32_t GetCount() const { return mCount; }
    int32_t GetCapacity() const { return mCapacity; }
    // A new array of n slots holding the elements in order. False, with nothing changed, when n
    // does not exceed the count or the array cannot be had.
    bool Resize(int32_t n);

private:
    int32_t* mData = nullptr;
    int32_t mHead = 0;
    int32_t mTail = 0;
    int32_t mCount = 0;
    int32_t mCapacity = 0;
};

} // namespace Zazi::RivoriCore
