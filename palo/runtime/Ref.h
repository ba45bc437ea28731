#pragma once
// The base of every object of the UI engine: an intrusive reference count. An object starts
// with one owner; the last release deletes it. Factories hand objects out autoreleased, so a
// caller that does not retain one loses it when the director clears the pool after the frame.
// Main thread only: the count is a plain integer.
#include <cassert>
#include <cstdint>

namespace palo2d {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Inline: every child of every visit is retained and released around its visit.
    void retain() { ++mReferenceCount; }
    // Releasing an object nobody owns any more is the caller's fault and is not caught.
    void release() {
        assert(mReferenceCount > 0 && "release of an object nobody owns");
        --mReferenceCount;
        if (mReferenceCount == 0) delete this;
    }
    // Hands one reference to the current autorelease pool and returns this object, so that a
    // factory can return the result of the call.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return mReferenceCount; }

protected:
    Ref() = default;

private:
    uint32_t mReferenceCount = 1;
};

} // namespace palo2d
