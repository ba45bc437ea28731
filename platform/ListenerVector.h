#pragma once
// The listener list of platform modules and handlers. Removal only blanks the entry while a
// notification may be walking the list; the blanks are squeezed out once no walk is left, so
// a listener may add or remove listeners (itself included) from inside its call.
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Brasq {

template <typename T>
class ListenerVector {
public:
    // A null allocator means the default one.
    explicit ListenerVector(Allocator::ICoreAllocator* allocator = nullptr)
        : mListeners(kelvstl::allocator<T*>(allocator, "ZaziMCore::ListenerVector")) {}

    // Meant for an empty list; entries already held are kept.
    void SetAllocator(Allocator::ICoreAllocator* allocator) {
        Vector moved(kelvstl::allocator<T*>(allocator, "ZaziMCore::ListenerVector"));
        moved.reserve(mListeners.size());
        for (T* listener : mListeners) moved.push_back(listener);
        mListeners.swap(moved);
    }

    // Null and a listener already present are ignored.
    void Add(T* listener) {
        if (!listener || Contains(listener)) return;
        if (mListeners.size() == mListeners.capacity())
            mListeners.reserve(mListeners.empty() ? 1 : mListeners.size() * 2);
        mListeners.push_back(listener);
    }

    // Null and an absent listener are ignored.
    void Remove(T* listener) {
        if (!listener) return;
        for (T*& entry : mListeners) {
            if (entry == listener) {
                entry = nullptr;
                ++mPendingRemovals;
                break;
            }
        }
        Compact();
    }

    bool Contains(const T* listener) const {
        for (const T* entry : mListeners) {
            if (entry == listener) return true;
        }
        return false;
    }

    // Calls call(listener) on each listener in order, re-reading the bounds after every call:
    // listeners added meanwhile are called in the same pass, removed ones are skipped.
    template <typename Call>
    void Notify(Call&& call) {
        ++mWalkDepth;
        for (size_t i = 0; i < mListeners.size(); ++i) {
            if (T* listener = mListeners[i]) call(listener);
        }
        --mWalkDepth;
        Compact();
    }

    // Calls call(listener) from the last listener to the first until one answers true, and
    // answers whether one did. A listener removed during the walk is not called afterwards;
    // one added during it waits for the next walk.
    template <typename Call>
    bool NotifyReverseUntil(Call&& call) {
        ++mWalkDepth;
        bool answered = false;
        for (size_t i = mListeners.size(); i-- > 0;) {
            T* listener = mListeners[i];
            if (listener && call(listener)) {
                answered = true;
                break;
            }
        }
        --mWalkDepth;
        Compact();
        return answered;
    }

    // Listeners present, not counting removed ones awaiting compaction.
    uint32_t GetCount() const { return static_cast<uint32_t>(mListeners.size()) - mPendingRemovals; }

private:
    using Vector = kelvstl::vector<T*>;

    void Compact() {
        if (mWalkDepth > 0 || mPendingRemovals == 0) return;
        size_t kept = 0;
        for (size_t i = 0; i < mListeners.size(); ++i) {
            if (mListeners[i]) mListeners[kept++] = mListeners[i];
        }
        mListeners.resize(kept);
        mPendingRemovals = 0;
    }

    Vector mListeners;
    uint32_t mPendingRemovals = 0;
    uint32_t mWalkDepth = 0;
};

} // namespace Zazi::Brasq
