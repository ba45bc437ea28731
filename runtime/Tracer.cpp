/*
 * Turns a trace point's message into output. TraceFormatted expands the arguments into the shared
 * buffer and passes the text to Trace, which writes to standard output, to the alert hook or to
 * both, as the trace point's output flags say. One mutex covers the buffer and the output, and
 * mBusy turns away calls made from inside the output on the same thread.
 */
#include "runtime/Tracer.h"

#include "runtime/LogReporter.h"
#include "runtime/Printf.h"
#include "runtime/Trace.h"
#include "runtime/TraceHelper.h"

#include <cstdio>
#include <cstring>

namespace Zazi::Trace {

class Tracer::Guard {
public:
    explicit Guard(Thread::Mutex& mutex) : mMutex(mutex) { mMutex.Lock(); }
    ~Guard() { mMutex.Unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    Thread::Mutex& mMutex;
};

namespace {

constexpr const char* kStandardOutputChannel = "AppDebugger";

void WriteLine(const char* line) {
    StdC::Printf("%s", line);
    const size_t length = std::strlen(line);
    // An empty line still gets its line break here, whereas WritePlain prints nothing for empty
    // text.
    if (length == 0 || line[length - 1] != '\n') StdC::Printf("\n");
}

void WritePlain(const TraceHelper* helper, const char* text) {
    StdC::Printf("%s", text);
    const size_t length = std::strlen(text);
    if (length != 0 && text[length - 1] != '\n') StdC::Printf("\n");
    if (helper->GetLevel() >= kTraceLocationLevel) {
        const SourceLocation* location = helper->GetLocation();
        StdC::Printf("%s(%d): %s\n", location->mFile ? location->mFile : "", location->mLine,
                     location->mFunction ? location->mFunction : "");
    }
}

} // namespace

int32_t Tracer::AddRef() { return mRefCount.Increment(); }

int32_t Tracer::Release() {
    const int32_t count = mRefCount.Decrement();
    if (count != 0) return count;
    // Destroy deletes the object, so no member may be touched after it.
    mRefCount.SetValue(1); // pinned: destruction starts once
    Destroy();
    return 0;
}

void* Tracer::AsInterface(uint32_t id) {
    switch (id) {
    case kIIDTracer:
        return static_cast<ITracer*>(this);
    case kIIDUnknown32:
        return static_cast<IUnknown32*>(this);
    default:
        return nullptr;
    }
}

int32_t Tracer::Trace(TraceHelper* helper, const char* text) {
    if (!IsTraceEnabled() || !text || !helper) return 0;
    // TraceFormatted already holds this mutex when it calls in, so the mutex must let one thread
    // lock it twice. That is also why the lock alone cannot stop re-entry and mBusy is needed.
    Guard guard(mMutex);
    if (mBusy) return 0; // re-entered from our own output, e.g. by the alert hook
    mBusy = true;

    int32_t result = 0;
    const int32_t flags = helper->GetOutputFlags();
    if (flags & 1) {
        // A formatter on the standard-output channel makes the whole line itself.
        if (!WriteThroughLogChannel(kStandardOutputChannel, LogRecord{text, helper}, &WriteLine)) {
            WritePlain(helper, text);
        }
        if (mFlushOutput) std::fflush(stdout);
    }
    if (flags & 2) {
        const AlertHook* hook = GetAlertHook();
        // The hook runs with the mutex held: other threads' messages wait until it returns.
        if (hook && hook->mFunction) result = hook->mFunction("Alert", text, hook->mUserData);
    }

    mBusy = false;
    return result;
}

int32_t Tracer::TraceFormatted(TraceHelper* helper, const char* format, va_list args) {
    if (!format || !IsTraceEnabled()) return 0;
    Guard guard(mMutex);
    // Tested before formatting, because a nested call would overwrite mBuffer while the outer
    // message is still being written from it.
    if (mBusy) return 0;
    // The result is the full length without the terminator: 2047 characters just fit in the 2048
    // bytes, 2048 do not.
    const int32_t length = StdC::Vsnprintf(mBuffer, kBufferSize, format, args);
    // A cut message would read as a whole one; it is dropped instead.
    if (length < 0 || length >= static_cast<int32_t>(kBufferSize)) return 0;
    return Trace(helper, mBuffer);
}

// Filters nothing, so once a trace point has this tracer only its enabled flag decides.
bool Tracer::IsFiltered(TraceHelper*) { return false; }

void Tracer::Destroy() { delete this; }

} // namespace Zazi::Trace
