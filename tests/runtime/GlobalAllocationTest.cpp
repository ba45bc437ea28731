/*
 * Exercises the global new and delete operators, the default allocator interface, ZoneObject and
 * CoreAllocatorGeneral against live heaps. The recurring pattern is to obtain a block through one
 * route, ask a heap or HeapRegistry who owns it, release it, then ask again to see that it went
 * back to its owner. RecordingAllocator and Probe let the ZoneObject test see the exact request
 * and whether a constructor ran. Tests that depend on the in-house operators skip themselves when
 * the system heap is in use, while the others run in both builds. Heaps are process-wide state, so
 * each test releases what it takes.
 */
#include "runtime/CoreAllocatorGeneral.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GeneralAllocator.h"
#include "runtime/HeapRegistry.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/ZoneObject.h"
#include "support/HeapBlocks.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <thread>
#include <vector>

using namespace Zazi::Allocator;

// These tests ask heaps about freed addresses and hand C library blocks to delete on purpose.
#pragma GCC diagnostic ignored "-Wuse-after-free"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

constexpr size_t kOneMiB = 1024 * 1024;

const bool kInHouseOperators = !Zazi::Allocator::UsesSystemHeap();

// GTEST_SKIP returns from the enclosing function, so this has to come first in a test body, before
// anything is allocated.
#define SKIP_WITHOUT_IN_HOUSE_OPERATORS() \
    if (!kInHouseOperators) GTEST_SKIP() << "global operators come from the C library in this build"

// Comparing the answer with the block itself demands an exact block start. A null answer would
// equal a null argument, so callers make sure the block is not null first.
bool IsHeapBlock(const void* block) {
    return GetDefaultHeap()->ValidateAddress(block, GeneralAllocator::kAddressTypeAllocated) == block;
}

// Forwards to the default interface and remembers what it was asked.
class RecordingAllocator : public ICoreAllocator {
public:
    // This form and both AllocDebug forms funnel into the five-argument Alloc, so one place does
    // the recording. A request without alignment is recorded with zeros for alignment and offset.
    void* Alloc(uint32_t size, const char* name, uint32_t flags) override {
        return Alloc(size, name, flags, 0, 0);
    }
    void* Alloc(uint32_t size, const char* name, uint32_t flags, uint32_t alignment, uint32_t offset) override {
        mSize = size;
        mName = name;
        mFlags = flags;
        mAlignment = alignment;
        mOffset = offset;
        // The request is recorded before the refusal, and mLastBlock keeps the block from the
        // previous successful call.
        if (mRefuse) return nullptr;
        mLastBlock = GetDefaultAllocator()->Alloc(size, name, flags, alignment, offset);
        return mLastBlock;
    }
    void Free(void* block, uint32_t size) override {
        mFreed = block;
        mFreedSize = size;
        GetDefaultAllocator()->Free(block, size);
    }
    void* AllocDebug(uint32_t size, const DebugParams& params, uint32_t flags) override {
        return Alloc(size, params.mName, flags);
    }
    void* AllocDebug(uint32_t size, const DebugParams& params, uint32_t flags, uint32_t alignment,
                     uint32_t offset) override {
        return Alloc(size, params.mName, flags, alignment, offset);
    }

    bool mRefuse = false;
    // mFreedSize starts at 99 so that a later reading of 0 proves Free ran and was given 0.
    uint32_t mSize = 0, mFlags = 0, mAlignment = 0, mOffset = 0, mFreedSize = 99;
    const char* mName = nullptr;
    void* mLastBlock = nullptr;
    void* mFreed = nullptr;
};

// sConstructed counts constructor runs across all instances, so tests compare it before and after
// rather than with a fixed number. mValue shows that the object was initialised in the storage it
// received.
struct Probe : ZoneObject {
    Probe() { ++sConstructed; }
    int64_t mValue = 7;
    static inline int sConstructed = 0;
};

} // namespace

TEST(GlobalAllocation, EveryOperatorFormAllocatesFromTheDefaultHeap) {
    SKIP_WITHOUT_IN_HOUSE_OPERATORS();
    // Each row pairs one form of new with a matching delete. The lambdas capture nothing, which
    // lets them convert to plain function pointers.
    struct Case {
        const char* mForm;
        void* (*mNew)();
        void (*mDelete)(void*);
        size_t mAlignment;
        size_t mOffset;
    };
    const Case cases[] = {
        {"new", [] { return operator new(24); }, [](void* p) { operator delete(p); }, 16, 0},
        {"new[]", [] { return operator new[](3000); }, [](void* p) { operator delete[](p, 3000); }, 16, 0},
        {"nothrow new", [] { return operator new(0, std::nothrow); },
         [](void* p) { operator delete(p, std::nothrow); }, 16, 0},
        {"aligned new", [] { return operator new(100, std::align_val_t(128)); },
         [](void* p) { operator delete(p, std::align_val_t(128)); }, 128, 0},
        {"aligned nothrow new[]", [] { return operator new[](100, std::align_val_t(64), std::nothrow); },
         [](void* p) { operator delete[](p, 100, std::align_val_t(64)); }, 64, 0},
        {"named new", [] { return operator new(40, "tag", 0, 0, __FILE__, __LINE__); },
         [](void* p) { operator delete(p); }, 16, 0},
        {"named new[]", [] { return operator new[](5000, "tag", 0, 0, __FILE__, __LINE__); },
         [](void* p) { operator delete[](p); }, 16, 0},
        {"aligned named new[]", [] { return operator new[](64, 256, 16, "tag", 0x400000, 0, __FILE__, __LINE__); },
         [](void* p) { operator delete[](p); }, 256, 16},
    };
    for (const Case& c : cases) {
        void* block = c.mNew();
        ASSERT_NE(block, nullptr) << c.mForm;
        // The offset names the point inside the block that must be aligned. With alignment 256 and
        // offset 16, a block ending in 0xF0 passes, because 0xF0 + 0x10 = 0x100.
        EXPECT_EQ((reinterpret_cast<uintptr_t>(block) + c.mOffset) % c.mAlignment, 0u) << c.mForm;
        EXPECT_TRUE(IsHeapBlock(block)) << c.mForm;
        c.mDelete(block);
        // The address is only looked up here, not dereferenced, and the lookup comes right after
        // the delete so that no other allocation in this loop can have reused it.
        EXPECT_FALSE(IsHeapBlock(block)) << c.mForm << " did not return the block";
    }
    // Deleting null must be a no-op in both forms.
    operator delete(nullptr);
    operator delete[](nullptr);
}

TEST(GlobalAllocation, DeleteOfACLibraryBlockGoesToFree) {
    SKIP_WITHOUT_IN_HOUSE_OPERATORS();
    void* block = std::malloc(64 * 1024);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(HeapRegistry::FindOwner(block), nullptr);
    // The C library counts arena blocks in uordblks and directly mapped ones in hblkhd. Adding the
    // two makes the check independent of which way malloc served the request.
    const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    operator delete(block);
    // In-use bytes must fall by at least the block size: with 200000 before, at most 134464 may
    // remain after.
    EXPECT_LE(mallinfo2().uordblks + mallinfo2().hblkhd + 64 * 1024, before) << "the C library did not get it back";
}

TEST(GlobalAllocation, DeleteFindsTheOwningHeapAmongSeveral) {
    SKIP_WITHOUT_IN_HOUSE_OPERATORS();
    Zazi::Brasq::GeneralAllocatorT<GeneralAllocator> message;
    message.SetName("Message");
    message.SetOption(GeneralAllocator::kOptionCoreIncrementSize, kOneMiB);
    ASSERT_TRUE(message.AddCore(nullptr, kOneMiB));
    void* small = message.Malloc(100);
    // Large enough, against a 1 MiB core, for the heap to map it directly; the count below
    // confirms that, so both kinds of block are covered.
    void* mapped = message.Malloc(3 * kOneMiB);
    ASSERT_EQ(message.GetDirectMapCount(), 1u);
    EXPECT_EQ(HeapRegistry::FindOwner(small), &message);
    // An address 1 MiB into the mapping must resolve too, so ownership covers the whole range and
    // not just its start.
    EXPECT_EQ(HeapRegistry::FindOwner(static_cast<char*>(mapped) + kOneMiB), &message);
    // Neither delete names a heap. The checks below show that both blocks still went back to
    // message.
    operator delete(small);
    operator delete[](mapped);
    EXPECT_EQ(message.ValidateAddress(small, GeneralAllocator::kAddressTypeAllocated), nullptr);
    EXPECT_EQ(message.GetDirectMapCount(), 0u);

    // A heap whose core is itself a block of the default heap: the inner heap owns its blocks.
    auto* core = new char[256 * 1024];
    {
        // Addresses in core now belong to two heaps at once, and the lookup must prefer the inner
        // one. The scope ends the nested heap before its core memory is deleted.
        GeneralAllocator nested;
        ASSERT_TRUE(nested.AddCore(core, 256 * 1024, GeneralAllocator::kCoreTypeUser));
        void* inner = nested.Malloc(500);
        EXPECT_EQ(HeapRegistry::FindOwner(inner), &nested);
        operator delete(inner);
        EXPECT_EQ(nested.ValidateAddress(inner, GeneralAllocator::kAddressTypeAllocated), nullptr);
        // Deleting the inner block must leave the surrounding default-heap block allocated.
        EXPECT_TRUE(IsHeapBlock(core));
    }
    EXPECT_EQ(HeapRegistry::FindOwner(core + 1000), GetDefaultHeap()) << "the nested heap left the registry";
    delete[] core;
}

TEST(GlobalAllocation, HugeRequestsFailWithoutCorruption) {
    SKIP_WITHOUT_IN_HOUSE_OPERATORS();
    // Volatile keeps the compiler from treating the size as a known constant. The value sits so
    // close to the limit that adding 16 bytes of overhead would wrap around to 7, turning a huge
    // request into a tiny one.
    volatile size_t huge = SIZE_MAX - 8;
    EXPECT_EQ(operator new(huge, std::nothrow), nullptr);
    EXPECT_EQ(operator new[](huge, std::align_val_t(64), std::nothrow), nullptr);
    EXPECT_EQ(operator new[](huge, "tag", 0, 0, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(operator new[](64, size_t(1) << 62, 0, "tag", 0, 0, __FILE__, __LINE__), nullptr);
    // Plain new reports failure by throwing, so the delete around it is never reached. The nothrow
    // and named forms above return null instead.
    EXPECT_THROW(operator delete(operator new(huge)), std::bad_alloc);
    // The interface takes 32-bit sizes, where adding just 1 to this value would wrap to 0.
    EXPECT_EQ(GetDefaultAllocator()->Alloc(UINT32_MAX, "tag", 0), nullptr);
    EXPECT_EQ(GetDefaultAllocator()->Alloc(64, "tag", 0, 0x80000000u, 0), nullptr);
    // An ordinary allocation must still work after all the refusals.
    void* fine = operator new(32);
    operator delete(fine);
}

namespace {

// With the in-house operators a malloc'd block handed to delete must reach free; sanitizer builds
// would flag that mismatch, so there it goes to free directly.
void FreeAny(void* block, int kind) {
    // Kind 3 is kMalloc in the enum local to the thread test below, so the order of that enum must
    // match this number. Null is fine on either path.
    if (kind == 3 && !kInHouseOperators) {
        std::free(block);
    } else {
        operator delete(block);
    }
}

} // namespace

TEST(GlobalAllocation, ThreadsMixOperatorsInterfaceAndCLibraryBlocks) {
    constexpr int kThreads = 8;
    std::atomic<int> faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it, while
        // faults is shared by reference and atomic. Each thread owns its own slots, so only the
        // allocators are contended.
        threads.emplace_back([&, t] {
            ICoreAllocator* allocator = GetDefaultAllocator();
            // A fixed seed per thread repeats the same sequence of choices on each run, though the
            // interleaving of threads still varies.
            std::mt19937 random(static_cast<uint32_t>(t) + 11);
            enum Kind { kNew, kAlignedNew, kInterface, kMalloc };
            struct Live {
                uint8_t* mBlock = nullptr;
                size_t mSize = 0;
                Kind mKind = kNew;
            };
            std::vector<Live> live(48);
            // Each thread fills its blocks with its own byte, 0x30 to 0x37, so memory handed to
            // two threads at once shows up as a foreign pattern.
            const auto seed = static_cast<uint8_t>(0x30 + t);
            for (int step = 0; step < 15000; ++step) {
                Live& slot = live[random() % live.size()];
                // A filled slot is checked and released, an empty one is allocated, which keeps at
                // most 48 blocks live per thread.
                if (slot.mBlock) {
                    if (!TestSupport::Holds(slot.mBlock, slot.mSize, seed)) ++faults;
                    if (slot.mKind == kInterface) {
                        // Free must accept both the real size and 0.
                        allocator->Free(slot.mBlock, random() % 2 ? 0 : static_cast<uint32_t>(slot.mSize));
                    } else if (slot.mKind == kAlignedNew) {
                        operator delete(slot.mBlock, std::align_val_t(64));
                    } else {
                        FreeAny(slot.mBlock, slot.mKind);
                    }
                    // Resetting also puts the kind back to kNew, which the final cleanup relies
                    // on.
                    slot = Live{};
                    continue;
                }
                // About one request in sixteen ranges up to 199999 bytes; the rest stay below 400
                // and include 0.
                const size_t size = random() % 16 == 0 ? random() % 200000 : random() % 400;
                const auto kind = static_cast<Kind>(random() % 4);
                void* block = nullptr;
                size_t alignment = 16;
                switch (kind) {
                case kNew: block = operator new(size); break;
                case kAlignedNew:
                    block = operator new(size, std::align_val_t(64));
                    alignment = 64;
                    break;
                case kInterface:
                    // Yields 16, 32, 64 or 128.
                    alignment = size_t(16) << (random() % 4);
                    block = allocator->Alloc(static_cast<uint32_t>(size), "mix", 0, static_cast<uint32_t>(alignment), 0);
                    break;
                // malloc(0) may return null, which would be counted as a fault, so it asks for 1
                // byte instead.
                case kMalloc: block = std::malloc(size ? size : 1); break;
                }
                if (!block || reinterpret_cast<uintptr_t>(block) % alignment != 0) {
                    ++faults;
                    continue;
                }
                std::memset(block, seed, size);
                slot = Live{static_cast<uint8_t*>(block), size, kind};
            }
            // Empty slots hold null with kind kNew, so they end in a delete of null, which does
            // nothing.
            for (Live& slot : live) {
                if (slot.mKind == kInterface) {
                    allocator->Free(slot.mBlock, 0);
                } else if (slot.mKind == kAlignedNew) {
                    operator delete(slot.mBlock, std::align_val_t(64));
                } else {
                    FreeAny(slot.mBlock, slot.mKind);
                }
            }
        });
    }
    // Joining first guarantees that the count is final and that no thread still refers to these
    // locals.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(faults.load(), 0);
}

TEST(GlobalAllocation, ZoneObjectRemembersItsAllocator) {
    // A null allocator selects the default one.
    Probe* plain = new (0, nullptr, "probe", 0) Probe;
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(ZoneObject::GetAllocator(plain), GetDefaultAllocator());
    delete plain;

    RecordingAllocator recorder;
    Probe* probe = new (32, &recorder, "tagged", 1) Probe;
    ASSERT_NE(probe, nullptr);
    // The header sits in front of the object in the same block. Passing its size as the offset
    // aligns the object rather than the block start.
    EXPECT_EQ(recorder.mSize, sizeof(Probe) + ZoneObject::kHeaderSize);
    EXPECT_EQ(recorder.mAlignment, 32u);
    EXPECT_EQ(recorder.mOffset, ZoneObject::kHeaderSize);
    EXPECT_STREQ(recorder.mName, "tagged");
    EXPECT_EQ(recorder.mFlags, 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(probe) % 32, 0u);
    EXPECT_EQ(static_cast<void*>(probe), static_cast<char*>(recorder.mLastBlock) + ZoneObject::kHeaderSize);
    EXPECT_EQ(ZoneObject::GetAllocator(probe), &recorder);
    EXPECT_EQ(probe->mValue, 7);
    // No allocator is named here: delete must find the recorder through the object and hand back
    // the block start, not the object address.
    delete probe;
    EXPECT_EQ(recorder.mFreed, recorder.mLastBlock);
    EXPECT_EQ(recorder.mFreedSize, 0u);

    recorder.mRefuse = true;
    const int constructed = Probe::sConstructed;
    // A null result makes the new expression skip the constructor, which the unchanged counter
    // confirms.
    EXPECT_EQ(new (0, &recorder, "refused", 0) Probe, nullptr);
    EXPECT_EQ(Probe::sConstructed, constructed) << "no constructor runs on a failed allocation";
}

TEST(GlobalAllocation, AdapterOwningItsHeapDestroysIt) {
    struct Seen {
        GeneralAllocator* mHeap = nullptr;
        uint32_t mUserData = 0;
    } seen;
    // The callback captures nothing, so it reaches the local result through this static pointer.
    static Seen* sSeen = nullptr;
    sSeen = &seen;
    // Created with new because the callback, not this test, deletes it.
    auto* heap = new Zazi::Brasq::GeneralAllocatorT<GeneralAllocator>();
    ASSERT_TRUE(heap->AddCore(nullptr, kOneMiB));
    {
        CoreAllocatorGeneral adapter(
            heap, true,
            [](CoreAllocatorGeneral*, GeneralAllocator* owned, uint32_t userData) {
                sSeen->mHeap = owned;
                sSeen->mUserData = userData;
                delete owned;
            },
            42);
        void* block = adapter.AllocDebug(100, DebugParams{"debug"}, 0, 64, 0);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
        EXPECT_EQ(heap->ValidateAddress(block, GeneralAllocator::kAddressTypeAllocated), block);
        adapter.Free(block, 100);
        EXPECT_EQ(heap->ValidateAddress(block, GeneralAllocator::kAddressTypeAllocated), nullptr);
    }
    // The heap is gone once the adapter's scope has closed, so only the pointer value is compared.
    EXPECT_EQ(seen.mHeap, heap);
    EXPECT_EQ(seen.mUserData, 42u);
}

TEST(GlobalAllocation, DefaultInterfaceIsBackedByTheConfiguredHeap) {
    void* block = GetDefaultAllocator()->Alloc(100, "where", 0);
    ASSERT_NE(block, nullptr);
    if (kInHouseOperators) {
        EXPECT_TRUE(IsHeapBlock(block));
    } else {
        EXPECT_EQ(HeapRegistry::FindOwner(block), nullptr) << "sanitizer builds must see interface blocks";
        // malloc_usable_size may only be asked about C library blocks, which the ownership check
        // above supports.
        EXPECT_GE(malloc_usable_size(block), 100u);
    }
    GetDefaultAllocator()->Free(block, 0);
}
