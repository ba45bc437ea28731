#pragma once
// A plain GL context that counts, per entry point, the calls that pass through it on their way
// to GL. Wrapped by a managed context it shows which calls the managed context lets through and
// which it drops. Build it with MakeCountingGl: the managed context takes it over and frees it
// through the allocator it was made with.
#include "graphics/OpenGLES20.h"
#include "runtime/ICoreAllocator.h"

#include <map>
#include <new>
#include <string>

namespace TestSupport {

class CountingGl : public Zazi::Graphics::OpenGLES20 {
public:
    using Counts = std::map<std::string, int>;

    CountingGl(Zazi::Allocator::ICoreAllocator* allocator, int creationFlags)
        : OpenGLES20(allocator, creationFlags) {}

#define ZAZI_GLES2_SLOT(slot, ret, name, params, args) \
    ret name params override {                         \
        ++mCounts[#name];                              \
        return OpenGLES20::name args;                  \
    }
#define ZAZI_GLES3_SLOT ZAZI_GLES2_SLOT
#include "graphics/OpenGLES20Slots.inl"
#undef ZAZI_GLES2_SLOT
#undef ZAZI_GLES3_SLOT

    // Entry points with at least one call since the last Reset.
    const Counts& GetCounts() const { return mCounts; }
    int Count(const std::string& name) const {
        const auto found = mCounts.find(name);
        return found == mCounts.end() ? 0 : found->second;
    }
    void Reset() { mCounts.clear(); }

private:
    Counts mCounts;
};

inline CountingGl* MakeCountingGl(Zazi::Allocator::ICoreAllocator* allocator, int creationFlags) {
    void* block = allocator->Alloc(sizeof(CountingGl), "Tests::CountingGl", 0, alignof(CountingGl), 0);
    return block ? new (block) CountingGl(allocator, creationFlags) : nullptr;
}

} // namespace TestSupport
