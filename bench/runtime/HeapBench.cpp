// Small-object churn (16 to 256 bytes) against the C library and mimalloc: each iteration frees a
// random live block and allocates a new one of a random size in its place, with 1024 blocks live
// per thread. One iteration is one free plus one allocation. The default heap serves most of
// these from the calling thread's cache; the uncached and unlocked variants show what the heap's
// bins cost with and without the futex, and the bins under the C library's mutex set the futex
// beside glibc's lock.
//
// mimalloc's library replaces malloc wherever it is linked, which would turn the C library's
// figure into its own: it is opened at run time into a scope of its own instead, and only its
// mi_malloc and mi_free are called.
#include "runtime/DefaultAllocator.h"
#include "runtime/GeneralAllocator.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {

constexpr size_t kLiveBlocks = 1024;
constexpr size_t kPlanLength = 8192; // a power of two

struct HeapApi {
    static void* Alloc(size_t size) { return Zazi::Allocator::GetDefaultHeap()->Malloc(size); }
    static void Free(void* block) { Zazi::Allocator::GetDefaultHeap()->Free(block); }
};

// A private heap with thread safety off: what the heap costs without its futex.
struct UnlockedHeapApi {
    static Zazi::Allocator::GeneralAllocator* Heap() {
        static Zazi::Allocator::GeneralAllocator* const sHeap = [] {
            auto* heap = new Zazi::Allocator::GeneralAllocator();
            heap->SetOption(Zazi::Allocator::GeneralAllocator::kOptionEnableThreadSafety, 0);
            heap->SetOption(Zazi::Allocator::GeneralAllocator::kOptionCoreIncrementSize, 0x1000000);
            heap->AddCore(nullptr, 0x1000000);
            return heap;
        }();
        return sHeap;
    }
    static void* Alloc(size_t size) { return Heap()->Malloc(size); }
    static void Free(void* block) { Heap()->Free(block); }
};

// A private thread-safe heap with the thread caches off: every call takes the heap's futex.
struct UncachedHeapApi {
    static Zazi::Allocator::GeneralAllocator* Heap() {
        static Zazi::Allocator::GeneralAllocator* const sHeap = [] {
            auto* heap = new Zazi::Allocator::GeneralAllocator();
            heap->SetOption(Zazi::Allocator::GeneralAllocator::kOptionThreadCache, 0);
            heap->SetOption(Zazi::Allocator::GeneralAllocator::kOptionCoreIncrementSize, 0x1000000);
            heap->AddCore(nullptr, 0x1000000);
            return heap;
        }();
        return sHeap;
    }
    static void* Alloc(size_t size) { return Heap()->Malloc(size); }
    static void Free(void* block) { Heap()->Free(block); }
};

// The same bins behind the C library's mutex instead of the heap's futex: the futex's share of the
// locked path, set beside the lock glibc's own code uses.
struct GlibcMutexHeapApi {
    static Zazi::Allocator::GeneralAllocator* Heap() {
        static Zazi::Allocator::GeneralAllocator* const sHeap = [] {
            auto* heap = new Zazi::Allocator::GeneralAllocator();
            heap->SetOption(Zazi::Allocator::GeneralAllocator::kOptionEnableThreadSafety, 0);
            heap->SetOption(Zazi::Allocator::GeneralAllocator::kOptionCoreIncrementSize, 0x1000000);
            heap->AddCore(nullptr, 0x1000000);
            return heap;
        }();
        return sHeap;
    }
    static pthread_mutex_t& Mutex() {
        static pthread_mutex_t sMutex = PTHREAD_MUTEX_INITIALIZER;
        return sMutex;
    }
    static void* Alloc(size_t size) {
        pthread_mutex_lock(&Mutex());
        void* block = Heap()->Malloc(size);
        pthread_mutex_unlock(&Mutex());
        return block;
    }
    static void Free(void* block) {
        pthread_mutex_lock(&Mutex());
        Heap()->Free(block);
        pthread_mutex_unlock(&Mutex());
    }
};

struct OperatorApi {
    static void* Alloc(size_t size) { return operator new(size); }
    static void Free(void* block) { operator delete(block); }
};

struct MallocApi {
    static void* Alloc(size_t size) { return std::malloc(size); }
    static void Free(void* block) { std::free(block); }
};

struct MimallocApi {
    using MallocFunction = void* (*)(size_t);
    using FreeFunction = void (*)(void*);
    struct Functions {
        MallocFunction mMalloc = nullptr;
        FreeFunction mFree = nullptr;
    };
    static const Functions& Get() {
        static const Functions sFunctions = [] {
            Functions functions;
            void* library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
            if (!library) return functions;
            functions.mMalloc = reinterpret_cast<MallocFunction>(dlsym(library, "mi_malloc"));
            functions.mFree = reinterpret_cast<FreeFunction>(dlsym(library, "mi_free"));
            return functions;
        }();
        return sFunctions;
    }
    static bool Available() { return Get().mMalloc && Get().mFree; }
    static void* Alloc(size_t size) { return Get().mMalloc(size); }
    static void Free(void* block) { Get().mFree(block); }
};

template <typename Api>
void SmallObjectChurn(benchmark::State& state) {
    if constexpr (requires { Api::Available(); }) {
        if (!Api::Available()) {
            state.SkipWithError("mimalloc (libmimalloc.so.2) is not installed");
            return;
        }
    }
    std::mt19937 random(1234u + static_cast<uint32_t>(state.thread_index()));
    std::vector<uint32_t> slots(kPlanLength);
    std::vector<uint32_t> sizes(kPlanLength);
    for (size_t i = 0; i < kPlanLength; ++i) {
        slots[i] = random() % kLiveBlocks;
        sizes[i] = 16 + random() % 241;
    }
    std::vector<void*> live(kLiveBlocks);
    for (size_t i = 0; i < kLiveBlocks; ++i) live[i] = Api::Alloc(sizes[i]);

    size_t step = 0;
    for (auto _ : state) {
        void*& slot = live[slots[step]];
        Api::Free(slot);
        slot = Api::Alloc(sizes[step]);
        *static_cast<volatile char*>(slot) = 1;
        step = (step + 1) & (kPlanLength - 1);
    }
    for (void* block : live) Api::Free(block);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK_TEMPLATE(SmallObjectChurn, HeapApi)->Name("Churn/Heap")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(SmallObjectChurn, UncachedHeapApi)->Name("Churn/HeapUncached")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(SmallObjectChurn, GlibcMutexHeapApi)->Name("Churn/HeapUnderGlibcMutex")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(SmallObjectChurn, UnlockedHeapApi)->Name("Churn/HeapUnlocked")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(SmallObjectChurn, OperatorApi)->Name("Churn/GlobalNew")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(SmallObjectChurn, MallocApi)->Name("Churn/GlibcMalloc")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(SmallObjectChurn, MimallocApi)->Name("Churn/Mimalloc")->Threads(1)->Threads(8)->UseRealTime();
