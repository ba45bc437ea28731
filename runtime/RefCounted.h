#pragma once
// The platform's reference-counted bases. IRefCount and IUnknown32 are pure interfaces for
// objects that are handed out by pointer and asked for other interfaces by id; RefCounted is a
// ready-made atomic count for classes that need no interface query. A count that reaches 0
// destroys the object with its class's own delete, so each class chooses where it lives.
#include "runtime/AtomicInt.h"

#include <cstdint>

namespace Zazi::COM {

// AsInterface answers this id with the object's IUnknown32 part.
constexpr uint32_t kIIDUnknown32 = 0xEE3F516Eu;

class IRefCount {
public:
    // Each returns the new count.
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

protected:
    virtual ~IRefCount() = default;
};

class IUnknown32 : public IRefCount {
public:
    // The object as the interface with that id, or null when it does not implement it.
    virtual void* AsInterface(uint32_t id) = 0;
};

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

    // Objects start with no reference; whoever keeps one takes it with AddRef.
    virtual int32_t AddRef() { return mRefCount.Increment(); }
    // The release that brings the count to 0 deletes the object.
    virtual int32_t Release() {
        const int32_t count = mRefCount.Decrement();
        if (count == 0) delete this;
        return count;
    }
    virtual int32_t GetRefCount() const { return mRefCount.GetValue(); }

protected:
    Thread::AtomicInt32 mRefCount;
};

} // namespace Zazi::COM
