/*
 * Keeps the shared trace state (shutdown flag, helper table, tracer, alert hook) in four named
 * slots and creates, replaces and tears down what they hold. The slots are acquired together on
 * first need, and one lock covers their lookup and the changes made here. The table and the tracer
 * are made on demand, and the table is told of each new tracer. Shutdown drops both objects but
 * keeps the slots; the static object's destructor gives the slots up at exit, after which lookups
 * yield null.
 */
#include "runtime/Trace.h"

#include "runtime/ICoreAllocator.h"
#include "runtime/LogReporter.h"
#include "runtime/Mutex.h"
#include "runtime/NamedSingleton.h"
#include "runtime/TraceHelperTable.h"
#include "runtime/Tracer.h"

#include <atomic>
#include <new>

namespace Zazi::Trace {

namespace {

using StdC::NamedSingletonBlock;
using StdC::NamedSingletonNode;

constinit std::atomic<bool> gTraceEnabled{true};

int32_t DefaultAlert(const char*, const char*, void*) { return 1; }

// Storage handed to the registry when this module is the first to ask for a slot.
constinit NamedSingletonBlock<std::atomic<bool>> gShutdownBlock{};
constinit NamedSingletonBlock<TraceHelperTableSlot> gTableBlock{};
constinit NamedSingletonBlock<TracerSlot> gTracerBlock{};
constinit NamedSingletonBlock<AlertHook> gAlertBlock{};

NamedSingletonNode* CreateShutdownSlot() {
    gShutdownBlock.mPayload.store(false);
    return &gShutdownBlock.mNode;
}
NamedSingletonNode* CreateTableSlot() {
    gTableBlock.mPayload = {nullptr, nullptr};
    return &gTableBlock.mNode;
}
NamedSingletonNode* CreateTracerSlot() {
    gTracerBlock.mPayload = {nullptr, nullptr};
    return &gTracerBlock.mNode;
}
// Unlike the table and tracer slots, this one starts out filled, so the hook has a function to
// call before anyone installs one.
NamedSingletonNode* CreateAlertSlot() {
    gAlertBlock.mPayload = {DefaultAlert, nullptr};
    return &gAlertBlock.mNode;
}

// The nodes this module holds a reference on; all guarded by the slot lock.
struct SlotNodes {
    NamedSingletonNode* mShutdown;
    NamedSingletonNode* mTable;
    NamedSingletonNode* mTracer;
    NamedSingletonNode* mAlert;
};
// Constant-initialised, as is the flag below, so a call made before this file's dynamic
// initialisation already finds valid values.
constinit SlotNodes gNodes{};
constinit bool gSlotsReleased = false;

// Built on first use and never destroyed: trace points come and go during static
// construction and destruction, in any order.
Thread::Mutex& SlotLock() {
    // Raw storage keeps the mutex's destructor from running at exit, and the function-local static
    // lets only one thread construct it.
    alignas(Thread::Mutex) static unsigned char storage[sizeof(Thread::Mutex)];
    static Thread::Mutex* const lock = new (storage) Thread::Mutex();
    return *lock;
}

class SlotGuard {
public:
    // Nested on one thread: GetTraceServer holds the lock while CreateTracer and then
    // GetTraceHelperTableSlot take it again, so the mutex has to be recursive.
    SlotGuard() { SlotLock().Lock(); }
    ~SlotGuard() { SlotLock().Unlock(); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;
};

// Caller holds the slot lock. False once the slots are released at exit.
bool EnsureSlots() {
    if (gSlotsReleased) return false;
    // The shutdown node stands for the whole set: once it is there, no slot is asked for again.
    if (!gNodes.mShutdown) {
        gNodes.mShutdown = StdC::AcquireNamedSingleton(kShutdownSlotId, CreateShutdownSlot);
        gNodes.mTable = StdC::AcquireNamedSingleton(kTraceHelperTableSlotId, CreateTableSlot);
        gNodes.mTracer = StdC::AcquireNamedSingleton(kTracerSlotId, CreateTracerSlot);
        gNodes.mAlert = StdC::AcquireNamedSingleton(kAlertHookSlotId, CreateAlertSlot);
    }
    // A true result means all four nodes exist, which is why callers use them without null tests
    // of their own.
    return gNodes.mShutdown && gNodes.mTable && gNodes.mTracer && gNodes.mAlert;
}

// Slots that are released or could not be acquired count as shut down. EnsureSlots has to come
// first, since the flag is read through its node.
bool IsShutDownLocked() {
    return !EnsureSlots() || gNodes.mShutdown->GetPayload<std::atomic<bool>>()->load();
}

void ReleaseSlots() {
    SlotGuard guard;
    if (gSlotsReleased) return;
    // Set before anything is released, so that a call coming back in from a Release below cannot
    // acquire the slots anew.
    gSlotsReleased = true;

    // Fetched up front because the tracer's teardown needs the table too. For the same reason the
    // tracer goes before the table.
    TraceHelperTableSlot* tableSlot = gNodes.mTable ? gNodes.mTable->GetPayload<TraceHelperTableSlot>() : nullptr;
    if (gNodes.mAlert) StdC::ReleaseNamedSingleton(gNodes.mAlert);
    // The tracer itself is released only when giving up the node returns true; otherwise it stays
    // in its slot.
    if (gNodes.mTracer && StdC::ReleaseNamedSingleton(gNodes.mTracer)) {
        TracerSlot* slot = gNodes.mTracer->GetPayload<TracerSlot>();
        if (ITracer* tracer = slot->mTracer) {
            slot->mTracer = nullptr;
            // Trace points that outlive the tracer must not keep its address.
            if (tableSlot && tableSlot->mTable) tableSlot->mTable->SetTracer(nullptr);
            tracer->Release();
        }
    }
    if (gNodes.mTable && StdC::ReleaseNamedSingleton(gNodes.mTable)) {
        if (ITraceHelperTable* table = tableSlot->mTable) {
            tableSlot->mTable = nullptr;
            table->Release();
        }
    }
    if (gNodes.mShutdown) StdC::ReleaseNamedSingleton(gNodes.mShutdown);
    gNodes = {};
}

// Ties the slot references to static lifetime: acquired during static construction unless an
// earlier call did so, given up at static destruction.
struct SlotLifetime {
    SlotLifetime() {
        SlotGuard guard;
        EnsureSlots();
    }
    ~SlotLifetime() { ReleaseSlots(); }
};

SlotLifetime gSlotLifetime;

Allocator::ICoreAllocator* LibraryDefaultAllocator() {
    // Asked for once; the first answer is kept, even a null one.
    static Allocator::ICoreAllocator* const allocator = Allocator::GetDefaultAllocator();
    return allocator;
}

// The object sits behind a header whose first word is its allocator.
constexpr uint32_t kZoneHeaderSize = 16;

} // namespace

// Being noexcept, a null result makes the new expression yield null without running the
// constructor, so creators test the pointer.
void* ZoneObject::operator new(size_t size, Allocator::ICoreAllocator* allocator, const char* tag) noexcept {
    if (!allocator) allocator = LibraryDefaultAllocator();
    // The sum with the header must fit 32 bits: the largest size accepted is 4294967295 - 16 =
    // 4294967279.
    if (!allocator || size > UINT32_MAX - kZoneHeaderSize) return nullptr;
    // 16-byte alignment of the object itself: its members include pointers and OS mutexes.
    void* block = allocator->Alloc(static_cast<uint32_t>(size) + kZoneHeaderSize, tag, 0, 16, kZoneHeaderSize);
    if (!block) return nullptr;
    *static_cast<Allocator::ICoreAllocator**>(block) = allocator;
    return static_cast<char*>(block) + kZoneHeaderSize;
}

// Takes the allocator from the header, so the caller need not know it, but that allocator must
// outlive the object. The pointer has to be exactly the one operator new returned.
void ZoneObject::operator delete(void* object) noexcept {
    if (!object) return;
    void* header = static_cast<char*>(object) - kZoneHeaderSize;
    (*static_cast<Allocator::ICoreAllocator**>(header))->Free(header, 0);
}

// The language calls this form when a constructor throws inside the matching new. The arguments
// can be ignored because the header already names the allocator used, including a default that
// replaced null.
void ZoneObject::operator delete(void* object, Allocator::ICoreAllocator*, const char*) noexcept {
    operator delete(object);
}

bool IsTraceEnabled() { return gTraceEnabled.load(std::memory_order_acquire); }

// For callers that work on a slot's fields over several steps; each call needs its matching
// unlock.
void LockTraceSlots() { SlotLock().Lock(); }
void UnlockTraceSlots() { SlotLock().Unlock(); }

// The lock covers only the lookup and is dropped on return, so using the slot's fields alongside
// other threads takes LockTraceSlots.
TraceHelperTableSlot* GetTraceHelperTableSlot() {
    SlotGuard guard;
    return EnsureSlots() ? gNodes.mTable->GetPayload<TraceHelperTableSlot>() : nullptr;
}

TracerSlot* GetTracerSlot() {
    SlotGuard guard;
    return EnsureSlots() ? gNodes.mTracer->GetPayload<TracerSlot>() : nullptr;
}

AlertHook* GetAlertHook() {
    SlotGuard guard;
    return EnsureSlots() ? gNodes.mAlert->GetPayload<AlertHook>() : nullptr;
}

bool IsShutDown() {
    SlotGuard guard;
    return IsShutDownLocked();
}

// Replaces any table already in the slot. The one reference added belongs to the slot, so the
// returned pointer is borrowed. When allocation fails, the old table stays in place.
ITraceHelperTable* CreateTraceHelperTable(TraceHelperTableSlot* slot) {
    if (!slot) return nullptr;
    SlotGuard guard;
    auto* table = new (slot->mAllocator, "ZaziTrace/TraceHelperTable") TraceHelperTable(slot->mAllocator);
    if (!table) return nullptr;
    table->AddRef();
    ITraceHelperTable* old = slot->mTable;
    slot->mTable = table;
    // Released last, when the slot already leads to the new table.
    if (old) old->Release();
    return table;
}

ITracer* CreateTracer(TracerSlot* slot) {
    if (!slot) return nullptr;
    SlotGuard guard;
    ITraceHelperTable* table = nullptr;
    // A missing table is made first so that it can be given the tracer; if that fails, the tracer
    // is still installed without one.
    if (TraceHelperTableSlot* tableSlot = GetTraceHelperTableSlot()) {
        table = tableSlot->mTable ? tableSlot->mTable : CreateTraceHelperTable(tableSlot);
    }
    auto* tracer = new (slot->mAllocator, "ZaziTrace/Tracer") Tracer();
    if (!tracer) return nullptr;
    tracer->AddRef();
    ITracer* old = slot->mTracer;
    slot->mTracer = tracer;
    // The table moves its trace points over before the old tracer can go away.
    if (table) table->SetTracer(tracer);
    if (old) old->Release();
    return tracer;
}

void* GetTraceServer() {
    SlotGuard guard;
    // Tested under the same lock hold as the creation below, so a Shutdown on another thread
    // cannot slip in between and be followed by a new tracer.
    if (IsShutDownLocked()) return nullptr;
    TracerSlot* slot = gNodes.mTracer->GetPayload<TracerSlot>();
    ITracer* tracer = slot->mTracer ? slot->mTracer : CreateTracer(slot);
    return tracer ? tracer->AsInterface(kIIDTraceServer) : nullptr;
}

void Shutdown() {
    SlotGuard guard;
    if (!EnsureSlots()) return;
    // Raised before the teardown, so that a nested GetTraceServer or AcquireTraceHelperTable
    // returns null instead of creating a fresh object.
    gNodes.mShutdown->GetPayload<std::atomic<bool>>()->store(true);
    ReleaseLogReporter();
    TraceHelperTableSlot* tableSlot = gNodes.mTable->GetPayload<TraceHelperTableSlot>();
    if (ITraceHelperTable* table = tableSlot->mTable) {
        // Emptied before the release, so that nothing reached from Release finds the dying table
        // in the slot.
        tableSlot->mTable = nullptr;
        table->Release(); // its trace points are detached and fall silent
    }
    TracerSlot* tracerSlot = gNodes.mTracer->GetPayload<TracerSlot>();
    if (ITracer* tracer = tracerSlot->mTracer) {
        tracerSlot->mTracer = nullptr;
        tracer->Release();
    }
}

// Hands the caller a reference of its own to release, unlike CreateTraceHelperTable. Without
// `create`, an empty slot gives null.
ITraceHelperTable* AcquireTraceHelperTable(bool create) {
    SlotGuard guard;
    if (IsShutDownLocked()) return nullptr;
    TraceHelperTableSlot* slot = gNodes.mTable->GetPayload<TraceHelperTableSlot>();
    ITraceHelperTable* table = slot->mTable;
    if (!table && create) table = CreateTraceHelperTable(slot);
    // Added while the lock is held; otherwise a Shutdown on another thread could drop the last
    // reference first.
    if (table) table->AddRef();
    return table;
}

} // namespace Zazi::Trace
