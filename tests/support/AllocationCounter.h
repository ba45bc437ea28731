#pragma once
// Counts the heap blocks the program takes: the in-house heap's own count where the global
// operators use it, else the sanitizer's allocation hooks. Where neither is there (a plain build
// on the C library's heap) the count is not available and a test skips its check.
// The sanitizer's hooks also see every byte that the C library's allocator hands out (libraries'
// own buffers included), so where they are installed the most bytes held at once are measured too.
#include "runtime/DefaultAllocator.h"
#include "runtime/GeneralAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void*) __attribute__((weak));

namespace TestSupport {

class AllocationCounter {
public:
    static bool Available() { return !Zazi::Allocator::UsesSystemHeap() || InstallHooks(); }
    static uint64_t Count() {
        if (!Zazi::Allocator::UsesSystemHeap()) return Zazi::Allocator::GetDefaultHeap()->GetMallocCount();
        InstallHooks();
        return Hooked().load(std::memory_order_relaxed);
    }

    static bool BytesAvailable() { return InstallHooks() && __sanitizer_get_allocated_size != nullptr; }
    // Starts a new measure from the bytes held now.
    static void ResetPeak() {
        InstallHooks();
        Bytes().peak.store(Bytes().held.load());
        Bytes().base.store(Bytes().held.load());
    }
    // The most bytes held at once since ResetPeak, beyond those held then.
    static int64_t PeakSinceReset() { return Bytes().peak.load() - Bytes().base.load(); }

private:
    struct HeldBytes {
        std::atomic<int64_t> held{0};
        std::atomic<int64_t> peak{0};
        std::atomic<int64_t> base{0};
    };
    static std::atomic<uint64_t>& Hooked() {
        static std::atomic<uint64_t> count{0};
        return count;
    }
    static HeldBytes& Bytes() {
        static HeldBytes bytes;
        return bytes;
    }
    static void OnMalloc(const volatile void*, size_t size) {
        Hooked().fetch_add(1, std::memory_order_relaxed);
        HeldBytes& bytes = Bytes();
        const int64_t now = bytes.held.fetch_add(int64_t(size), std::memory_order_relaxed) + int64_t(size);
        int64_t peak = bytes.peak.load(std::memory_order_relaxed);
        while (now > peak && !bytes.peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
        }
    }
    static void OnFree(const volatile void* block) {
        if (block && __sanitizer_get_allocated_size) {
            Bytes().held.fetch_sub(int64_t(__sanitizer_get_allocated_size(block)), std::memory_order_relaxed);
        }
    }
    static bool InstallHooks() {
        static const bool installed = [] {
            Hooked();
            Bytes();
            return __sanitizer_install_malloc_and_free_hooks != nullptr &&
                   __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        }();
        return installed;
    }
};

} // namespace TestSupport
