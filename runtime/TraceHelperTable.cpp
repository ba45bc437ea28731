#include "runtime/TraceHelperTable.h"

#include "runtime/Trace.h"
#include "runtime/TraceHelper.h"

#include <algorithm>

namespace Zazi::Trace {

namespace {

// Most programs register a few hundred trace points; one reservation covers them all.
constexpr size_t kInitialHelperCapacity = 4096;

} // namespace

class TraceHelperTable::Guard {
public:
    explicit Guard(Thread::Mutex& mutex) : mMutex(mutex) { mMutex.Lock(); }
    ~Guard() { mMutex.Unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    Thread::Mutex& mMutex;
};

TraceHelperTable::TraceHelperTable(Allocator::ICoreAllocator* allocator)
    : mHelpers(kelvstl::allocator<TraceHelper*>(allocator, "ZaziTrace/TraceHelperTable")) {}

TraceHelperTable::~TraceHelperTable() {
    // Trace points outlive the table (static ones in particular); they must not keep the
    // address of a tracer that is about to go, so they are detached and fall silent.
    Guard guard(mMutex);
    for (TraceHelper* helper : mHelpers) helper->SetTracer(nullptr);
    mHelpers.clear();
}

int32_t TraceHelperTable::AddRef() { return mRefCount.Increment(); }

int32_t TraceHelperTable::Release() {
    const int32_t count = mRefCount.Decrement();
    if (count != 0) return count;
    mRefCount.SetValue(1); // pinned: a stray AddRef/Release during destruction cannot restart it
    delete this;
    return 0;
}

void* TraceHelperTable::AsInterface(uint32_t id) {
    switch (id) {
    case kIIDTraceHelperTable:
        return static_cast<ITraceHelperTable*>(this);
    case kIIDUnknown32:
        return static_cast<IUnknown32*>(this);
    default:
        return nullptr;
    }
}

void TraceHelperTable::RefreshHelpers() {
    Guard guard(mMutex);
    SetTracer(mTracer);
}

void TraceHelperTable::SetTracer(ITracer* tracer) {
    Guard guard(mMutex);
    mTracer = tracer;
    for (TraceHelper* helper : mHelpers) helper->SetTracer(tracer);
}

void TraceHelperTable::SetAllEnabled(bool enabled) {
    Guard guard(mMutex);
    for (TraceHelper* helper : mHelpers) helper->SetEnabled(enabled);
}

void TraceHelperTable::AddHelper(TraceHelper* helper) {
    if (!helper) return;
    Guard guard(mMutex);
    helper->SetTracer(mTracer);
    if (mHelpers.empty() && mHelpers.capacity() < kInitialHelperCapacity) mHelpers.reserve(kInitialHelperCapacity);
    mHelpers.push_back(helper);
}

void TraceHelperTable::RemoveHelper(TraceHelper* helper) {
    if (!helper) return;
    Guard guard(mMutex);
    // A trace point registered elsewhere (or nowhere) keeps its tracer: only ours let go.
    auto it = std::find(mHelpers.begin(), mHelpers.end(), helper);
    if (it == mHelpers.end()) return;
    helper->SetTracer(nullptr);
    mHelpers.erase(it);
}

TraceHelper* TraceHelperTable::CreateHelper(int32_t kind, const char* name, int32_t level,
                                            const SourceLocation& location) {
    // The new trace point registers itself from its constructor, which takes the slot lock:
    // that lock comes first.
    LockTraceSlots();
    TraceHelper* helper;
    {
        Guard guard(mMutex);
        helper = new TraceHelper(kind, name, level, location);
    }
    UnlockTraceSlots();
    return helper;
}

size_t TraceHelperTable::GetHelperCount() {
    Guard guard(mMutex);
    return mHelpers.size();
}

} // namespace Zazi::Trace
