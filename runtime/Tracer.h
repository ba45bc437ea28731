#pragma once
// The one tracer of the process: writes trace text to standard output and sends
// assertion-type output to the alert hook. One message is written whole under its lock, so
// messages from different threads never interleave.
#include "runtime/AtomicInt.h"
#include "runtime/Mutex.h"
#include "runtime/TraceInterfaces.h"

namespace Zazi::Trace {

class Tracer : public ITracer, public ZoneObject {
public:
    // Formatted messages of this many characters or more are dropped.
    static constexpr size_t kBufferSize = 2048;

    Tracer() = default;
    ~Tracer() override = default;

    int32_t AddRef() override;
    int32_t Release() override;
    void* AsInterface(uint32_t id) override;
    // Returns the alert hook's answer for alerting trace points, else 0; 0 when nothing is
    // written (null text, tracing off, or a nested call from inside the output).
    int32_t Trace(TraceHelper* helper, const char* text) override;
    int32_t TraceFormatted(TraceHelper* helper, const char* format, va_list args) override;
    bool IsFiltered(TraceHelper* helper) override;
    void SetFlushOutput(bool flush) override { mFlushOutput = flush; }
    bool GetFlushOutput() const override { return mFlushOutput; }
    void Destroy() override;

private:
    class Guard;

    char mBuffer[kBufferSize];
    bool mBusy = false;
    bool mFlushOutput = true;
    Thread::AtomicInt32 mRefCount;
    Thread::Mutex mMutex;
};

} // namespace Zazi::Trace
