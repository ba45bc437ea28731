/*
 * Connects one call site to the tracer. The constructor picks defaults by kind and registers with
 * the shared table, which answers by calling SetTracer. The next IsTracing asks that tracer
 * through Decide and keeps the verdict, and Trace passes the message on and may switch the trace
 * point off.
 */
#include "runtime/TraceHelper.h"

#include "runtime/ICoreAllocator.h"
#include "runtime/Trace.h"

namespace Zazi::Trace {

TraceHelper::TraceHelper(int32_t kind, const char* name, int32_t level, const SourceLocation& location)
    : mKind(kind), mLevel(level), mName(name), mLocation(location) {
    const char* defaultName = "<Unknown>";
    switch (kind) {
    case kTraceKindAssert:
        defaultName = "Assert";
        mOutputFlags = kTraceOutputStdout | kTraceOutputAlert;
        // Level 150 lies above kTraceLocationLevel (100), so plain output adds the source
        // location; the 25 given to kTraceKindTrace does not reach it.
        if (mLevel == 0) mLevel = 150;
        break;
    case kTraceKindVerify:
        defaultName = "Verify";
        mOutputFlags = kTraceOutputStdout | kTraceOutputAlert;
        if (mLevel == 0) mLevel = 150;
        break;
    case kTraceKindTrace:
        mOutputFlags = kTraceOutputStdout;
        if (mLevel == 0) mLevel = 25;
        break;
    case kTraceKindFail:
        defaultName = "Fail";
        mOutputFlags = kTraceOutputStdout | kTraceOutputAlert;
        mLevel = 150; // a failure always reports its location
        break;
    default:
        mOutputFlags = kTraceOutputStdout;
        break;
    }
    if (!mName) mName = defaultName;

    // Registration hands this trace point the current tracer.
    ITraceHelperTable* table = AcquireTraceHelperTable(true);
    // Without a table no tracer will arrive, so the verdict is fixed here and IsTracing stays
    // false without calling Decide.
    if (!table) {
        mEnabled = false;
        mDecided = true;
        return;
    }
    table->AddHelper(this);
    table->Release();
}

TraceHelper::~TraceHelper() {
    // Passing false keeps a dying trace point from creating a table merely to leave it.
    if (ITraceHelperTable* table = AcquireTraceHelperTable(false)) {
        table->RemoveHelper(this);
        table->Release();
    }
}

// Drops the cached verdict, since it came from the previous tracer. mEnabled is left alone, so a
// trace point that was switched off stays off.
void TraceHelper::SetTracer(ITracer* tracer) {
    mTracer = tracer;
    mFiltered = true;
    mDecided = false;
}

void TraceHelper::Decide() {
    ITracer* tracer = mTracer;
    mFiltered = tracer ? tracer->IsFiltered(this) : true;
    mDecided = true;
}

int32_t TraceHelper::Trace(const char* format, ...) {
    ITracer* tracer = mTracer;
    if (!IsTraceEnabled() || !tracer) return 0;
    va_list args;
    va_start(args, format);
    const int32_t result = tracer->TraceFormatted(this, format, args);
    va_end(args);
    // The alert hook's answer arrives here: 2 or 3 silences this trace point, 0 or 1 leaves it on.
    if (result & 2) mEnabled = false;
    return result;
}

void* TraceHelper::operator new(size_t size) noexcept {
    if (size > UINT32_MAX) return nullptr;
    return Allocator::GetDefaultAllocator()->Alloc(static_cast<uint32_t>(size), nullptr, 0);
}

void TraceHelper::operator delete(void* block) noexcept {
    if (block) Allocator::GetDefaultAllocator()->Free(block, 0);
}

} // namespace Zazi::Trace
