#pragma once
// The trace library's process-wide state and entry points. The table, the tracer, the
// shut-down flag and the alert hook live in named-singleton slots, so that every module of
// the process shares them.
#include "runtime/TraceHelper.h"
#include "runtime/TraceInterfaces.h"

#include <cstdint>

namespace Zazi::Trace {

// Registry ids of the shared slots.
constexpr uint32_t kShutdownSlotId = 0x0B97383Au;
constexpr uint32_t kTraceHelperTableSlotId = 0xEEA485E3u;
constexpr uint32_t kTracerSlotId = 0x0EA48606u;
constexpr uint32_t kAlertHookSlotId = 0x0B973ACDu;

struct TraceHelperTableSlot {
    ITraceHelperTable* mTable;
    Allocator::ICoreAllocator* mAllocator; // what the table is created with; null: default
};

struct TracerSlot {
    ITracer* mTracer;
    Allocator::ICoreAllocator* mAllocator; // what the tracer is created with; null: default
};

// Called for assertion-type output with the title "Alert"; a result with bit 1 set turns the
// calling trace point off.
using AlertFunction = int32_t (*)(const char* title, const char* message, void* userData);

struct AlertHook {
    AlertFunction mFunction;
    void* mUserData;
};

// The process-wide tracing switch; on from the start.
bool IsTraceEnabled();

// Creates a table with the slot's allocator and puts it in the slot; null when out of memory.
ITraceHelperTable* CreateTraceHelperTable(TraceHelperTableSlot* slot);
// Creates a tracer with the slot's allocator (and the table, when there is none), puts it in
// the slot and hands it to the table; null when out of memory.
ITracer* CreateTracer(TracerSlot* slot);
// Makes sure the tracer exists and every trace point has it. Returns the trace-server
// interface, which no object here offers: the answer is null.
void* GetTraceServer();
// Silences the library for good: the table and the tracer are released, trace points made
// later stay silent and trace points destroyed later skip unregistering.
void Shutdown();
bool IsShutDown();

// The shared slots; null once they are released at program exit. The alert hook
// is meant to be set up at launch, before trace points fire on other threads.
TraceHelperTableSlot* GetTraceHelperTableSlot();
TracerSlot* GetTracerSlot();
AlertHook* GetAlertHook();

// The table with a reference the caller releases, created when missing and create is set;
// null when the library is shut down or no table can be had.
ITraceHelperTable* AcquireTraceHelperTable(bool create);

// Guards the slots. Lock order: the slot lock before any table lock.
void LockTraceSlots();
void UnlockTraceSlots();

} // namespace Zazi::Trace

// One trace point per call site, made on first use and only while tracing is enabled; the
// arguments are evaluated only when the trace point is live. The format must be a literal.
#define ZAZI_TRACE(kind, name, level, ...)                                                      \
    do {                                                                                        \
        if (::Zazi::Trace::IsTraceEnabled()) {                                                  \
            static ::Zazi::Trace::TraceHelper zaziTraceHelper_(                                 \
                (kind), (name), (level), ::Zazi::Trace::SourceLocation{__FILE__, __LINE__, __func__}); \
            if (zaziTraceHelper_.IsTracing()) zaziTraceHelper_.Trace(__VA_ARGS__);              \
        }                                                                                       \
    } while (0)
