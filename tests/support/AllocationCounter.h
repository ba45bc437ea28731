#pragma once
// Counts the heap blocks the program takes: the in-house heap's own count where the global
// operators use it, else the sanitizer's allocation hooks. Where neither is there (a plain build
// on the C library's heap) the count is not available and a test skips its check.
#include "runtime/DefaultAllocator.h"
#include "runtime/GeneralAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));

namespace TestSupport {

class AllocationCounter {
public:
    static bool Available() { return !Zazi::Allocator::UsesSystemHeap() || InstallHooks(); }
    static uint64_t Count() {
        if (!Zazi::Allocator::UsesSystemHeap()) return Zazi::Allocator::GetDefaultHeap()->GetMallocCount();
        InstallHooks();
        return Hooked().load(std::memory_order_relaxed);
    }

private:
    static std::atomic<uint64_t>& Hooked() {
        static std::atomic<uint64_t> count{0};
        return count;
    }
    static void OnMalloc(const volatile void*, size_t) { Hooked().fetch_add(1, std::memory_order_relaxed); }
    static void OnFree(const volatile void*) {}
    static bool InstallHooks() {
        static const bool installed = [] {
            Hooked();
            return __sanitizer_install_malloc_and_free_hooks != nullptr &&
                   __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        }();
        return installed;
    }
};

} // namespace TestSupport
