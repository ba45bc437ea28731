#pragma once
// Named worker threads over POSIX threads, with a shared table of per-thread records.
#include "runtime/AtomicInt.h"
#include "runtime/Futex.h"
#include "runtime/Mutex.h"
#include "runtime/Semaphore.h"
#include "runtime/ThreadTime.h"

#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Thread {

using RunnableFunction = intptr_t (*)(void* context);
// Runs the function with the context and returns its result; lets the application wrap
// every thread (autorelease scopes, crash guards).
using RunnableFunctionUserWrapper = intptr_t (*)(RunnableFunction function, void* context);

// Leave the scheduling to the system (the creator's policy and priority).
inline constexpr int32_t kThreadPriorityDefault = INT32_MIN;
inline constexpr int32_t kProcessorAny = -1;

inline constexpr int32_t kThreadStatusNone = 0;
inline constexpr int32_t kThreadStatusCreated = 0;
inline constexpr int32_t kThreadStatusRunning = 1;
inline constexpr int32_t kThreadStatusEnded = 2;

struct ThreadParameters {
    void* mStack = nullptr;      // caller's stack memory (lowest address), with mStackSize
    size_t mStackSize = 0;       // 0: the system's default
    int32_t mPriority = kThreadPriorityDefault; // relative to the middle of the real-time range
    int32_t mProcessor = kProcessorAny;         // recorded only, taken modulo the processor count
    uint32_t mAffinity[2] = {0, 0};             // recorded only
    const char* mName = nullptr;                // at most 31 characters are kept
};

struct ThreadDynamicData {
    pthread_t mThreadHandle = 0;     // 0 once joined (or for a thread we do not own)
    pid_t mSysThreadId = 0;          // the kernel's id for the thread
    int32_t mReserved = 0;
    AtomicInt32 mStatus;             // kThreadStatusCreated, Running, Ended
    intptr_t mExitCode = 0;
    RunnableFunction mStartFunction = nullptr;
    void* mStartContext = nullptr;
    RunnableFunctionUserWrapper mRunWrapper = nullptr;
    void* mStackBase = nullptr;      // highest address of the thread's stack
    AtomicInt32 mRefCount;
    char mName[32] = {};
    int32_t mProcessor = kProcessorAny;
    uint32_t mAffinity[2] = {0, 0};
    Mutex mRunMutex;                 // held by the thread while its function runs
    Semaphore mStartedSemaphore;     // posted once the thread holds mRunMutex
};

class Thread {
public:
    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts a thread running function(context), through the wrapper when there is one.
    // Returns the thread's POSIX handle, or 0 when it could not be started.
    ThreadId Begin(RunnableFunction function, void* context = nullptr, const ThreadParameters* parameters = nullptr,
                   RunnableFunctionUserWrapper wrapper = GetDefaultRunWrapper());

    // kThreadStatusNone when never started, else the status; the exit code is stored only
    // once the thread has ended.
    int32_t GetStatus(intptr_t* exitCode = nullptr) const;

    // Waits until the absolute deadline for the function to return and reaps the thread.
    // Returns kThreadStatusEnded (with the exit code), kThreadStatusRunning when it had not
    // ended by the deadline, kThreadStatusNone when there is no thread.
    int32_t WaitForEnd(const ThreadTime& deadline = kInfiniteWait, intptr_t* exitCode = nullptr);

    // The thread's record; valid while this object keeps it.
    const ThreadDynamicData* GetDynamicData() const { return mData.load(); }

    static RunnableFunctionUserWrapper GetDefaultRunWrapper();
    static void SetDefaultRunWrapper(RunnableFunctionUserWrapper wrapper);

private:
    std::atomic<ThreadDynamicData*> mData{nullptr};
};

// Where thread records come from once the table of 128 is full; null (the default) uses the
// global operator new[]. A record is freed the way it was allocated.
void SetAllocator(Zazi::Allocator::ICoreAllocator* allocator);
Zazi::Allocator::ICoreAllocator* GetAllocator();

// kNoWait yields the processor; any other value sleeps for that relative duration.
void ThreadSleep(const ThreadTime& duration);

// A point to start a stack walk from; it must come from the calling thread's own stack.
struct CallstackContext {
    uintptr_t mFramePointer = 0;
    uintptr_t mProgramCounter = 0; // stored first when not 0
};

// Stores the return addresses of the calling thread's frame-pointer chain (from its caller
// up, or from the context), at most capacity of them; returns the count. The walk stops at
// anything that does not look like a frame of this thread's stack, so it is safe in code
// built without frame pointers (the chain is just shorter).
size_t GetCallstack(void** addresses, size_t capacity, const CallstackContext* context = nullptr);

} // namespace Zazi::Thread
