#include "game/core/IntQueue.h"

namespace Zazi::RivoriCore {

namespace {

int32_t* AllocateSlots(int32_t n) {
    if (n <= 0) return nullptr;
    auto* data = static_cast<int32_t*>(AllocCoreBlock(static_cast<std::size_t>(n) * sizeof(int32_t), 4));
    if (data) {
        for (int32_t i = 0; i < n; ++i) data[i] = -1;
    }
    return data;
}

} // namespace

IntQueue::IntQueue(int32_t capacity) {
    mData = AllocateSlots(capacity);
    mCapacity = mData ? capacity : 0;
    mTail = mCapacity > 0 ? mCapacity - 1 : 0;
}

IntQueue::~IntQueue() {
    FreeCoreBlock(mData);
    mData = nullptr;
}

bool IntQueue::Push(int32_t value) {
    if (mCount >= mCapacity) return false;
    // A compare instead of a division: the tail and head only ever step by one.
    mTail = mTail + 1 == mCapacity ? 0 : mTail + 1;
    mData[mTail] = value;
    ++mCount;
    return true;
}

int32_t IntQueue::Pop() {
    if (mCount <= 0) return -1;
    const int32_t value = mData[mHead];
    mData[mHead] = -1;
    mHead = mHead + 1 == mCapacity ? 0 : mHead + 1;
    --mCount;
    return value;
}

bool IntQueue::Resize(int32_t n) {
    if (n <= mCount) return false;
    int32_t* data = AllocateSlots(n);
    if (!data) return false;
    const int32_t count = mCount;
    // The elements go to slots 1, 2, ...; with a single slot that first slot is slot 0.
    for (int32_t i = 0; i < count; ++i) data[(i + 1) % n] = Pop();
    FreeCoreBlock(mData);
    mData = data;
    mCapacity = n;
    mCount = count;
    mHead = 1 % n;
    mTail = count % n;
    return true;
}

} // namespace Zazi::RivoriCore
