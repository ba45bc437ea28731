#pragma once
// A trace point: one per call site, registered with the process-wide table, which hands it
// the current tracer. It decides lazily whether it is live, so a silent trace point costs
// two byte tests.
#include "runtime/TraceInterfaces.h"

#include <cstddef>
#include <cstdint>

namespace Zazi::Trace {

enum TraceKind : int32_t {
    kTraceKindAssert = 0,
    kTraceKindVerify = 1,
    kTraceKindTrace = 2,
    kTraceKindFail = 3,
};

enum TraceOutputFlags : int32_t {
    kTraceOutputStdout = 1,
    kTraceOutputAlert = 2,
};

// From this level up, output carries a line with the source location.
constexpr int32_t kTraceLocationLevel = 100;

class TraceHelper {
public:
    // A null name or a zero level counts as not given; each kind has its own defaults.
    TraceHelper(int32_t kind, const char* name, int32_t level, const SourceLocation& location);
    virtual ~TraceHelper();
    TraceHelper(const TraceHelper&) = delete;
    TraceHelper& operator=(const TraceHelper&) = delete;

    virtual void SetTracer(ITracer* tracer);
    virtual int32_t GetKind() const { return mKind; }
    virtual int32_t GetOutputFlags() const { return mOutputFlags; }
    virtual int32_t GetLevel() const { return mLevel; }
    virtual const char* GetName() const { return mName; }
    virtual const SourceLocation* GetLocation() const { return &mLocation; }
    virtual void SetEnabled(bool enabled) { mEnabled = enabled; }

    bool IsTracing() {
        if (!mDecided) Decide();
        return mEnabled && !mFiltered;
    }

    // Does not test IsTracing: call sites do that first, so that arguments are only
    // evaluated for live trace points. Returns the tracer's answer, 0 without a tracer.
    int32_t Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Trace points made at run time (CreateHelper) come from the default allocator.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    void Decide();

    bool mEnabled = true;
    bool mFiltered = true;
    bool mDecided = false;
    int32_t mKind;
    int32_t mOutputFlags;
    int32_t mLevel;
    const char* mName;
    SourceLocation mLocation;
    ITracer* mTracer = nullptr; // not counted: the table keeps it valid
};

} // namespace Zazi::Trace
