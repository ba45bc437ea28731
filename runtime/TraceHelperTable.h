#pragma once
// The process-wide register of trace points. It hands every trace point the current tracer,
// so that replacing the tracer or switching trace points on and off reaches all of them.
#include "runtime/AtomicInt.h"
#include "runtime/Mutex.h"
#include "runtime/TraceInterfaces.h"
#include "runtime/kelvstl/allocator.h"

#include <vector>

namespace Zazi::Trace {

class TraceHelperTable : public ITraceHelperTable, public ZoneObject {
public:
    // A null allocator means the default allocator.
    explicit TraceHelperTable(Allocator::ICoreAllocator* allocator = nullptr);
    ~TraceHelperTable() override;

    int32_t AddRef() override;
    int32_t Release() override;
    void* AsInterface(uint32_t id) override;
    void RefreshHelpers() override;
    void SetTracer(ITracer* tracer) override;
    void SetAllEnabled(bool enabled) override;
    void AddHelper(TraceHelper* helper) override;
    void RemoveHelper(TraceHelper* helper) override;
    TraceHelper* CreateHelper(int32_t kind, const char* name, int32_t level,
                              const SourceLocation& location) override;

    size_t GetHelperCount();

private:
    class Guard;

    ITracer* mTracer = nullptr; // not counted
    std::vector<TraceHelper*, kelvstl::allocator<TraceHelper*>> mHelpers;
    Thread::Mutex mMutex;
    Thread::AtomicInt32 mRefCount;
};

} // namespace Zazi::Trace
