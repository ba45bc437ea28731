#include "runtime/Thread.h"

#include "runtime/ICoreAllocator.h"
#include "runtime/StringFunctions.h"
#include "runtime/ThreadLocalStorage.h"

#include <dlfcn.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

namespace Zazi::Thread {

namespace {

constexpr int kThreadTableSize = 128;
// Heap records carry the allocator they came from in front of them, so installing another
// allocator later never frees a record through the wrong one.
constexpr size_t kHeapRecordHeader = 16;
static_assert(kHeapRecordHeader >= sizeof(Zazi::Allocator::ICoreAllocator*) &&
              kHeapRecordHeader % alignof(ThreadDynamicData) == 0);

// Records are built in place when claimed, so the table needs no static constructor and
// is usable from any static initialiser.
alignas(ThreadDynamicData) unsigned char gThreadTable[kThreadTableSize][sizeof(ThreadDynamicData)];
AtomicInt32 gThreadTableInUse[kThreadTableSize];

std::atomic<Zazi::Allocator::ICoreAllocator*> gAllocator{nullptr};
std::atomic<RunnableFunctionUserWrapper> gDefaultRunWrapper{nullptr};

// The library's key: its value is the thread's stack base when the system cannot tell.
ThreadLocalStorage& StackBaseStorage() {
    static ThreadLocalStorage storage;
    return storage;
}

struct StackRange {
    uintptr_t mLow;
    uintptr_t mHigh;
};

// Asking the system costs a file read on the main thread, so each thread asks once.
thread_local StackRange tStackRange{0, 0};

bool GetStackRange(StackRange& range) {
    if (tStackRange.mHigh == 0) {
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* address = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &address, &size) == 0 && address && size) {
                tStackRange.mLow = reinterpret_cast<uintptr_t>(address);
                tStackRange.mHigh = tStackRange.mLow + size;
            }
            pthread_attr_destroy(&attr);
        }
        if (tStackRange.mHigh == 0) {
            // The low end stays 0: walks are bounded below by the walker's own frame anyway.
            tStackRange.mHigh = reinterpret_cast<uintptr_t>(StackBaseStorage().GetValue());
        }
    }
    range = tStackRange;
    return range.mHigh != 0;
}

thread_local ThreadDynamicData* tCurrentRecord = nullptr;

bool IsTableRecord(const ThreadDynamicData* data) {
    const uintptr_t p = reinterpret_cast<uintptr_t>(data);
    const uintptr_t table = reinterpret_cast<uintptr_t>(gThreadTable);
    return p >= table && p < table + sizeof(gThreadTable);
}

ThreadDynamicData* CreateRecord() {
    for (int i = 0; i < kThreadTableSize; ++i) {
        if (gThreadTableInUse[i].GetValue() == 0 && gThreadTableInUse[i].SetValueConditional(1, 0)) {
            return new (gThreadTable[i]) ThreadDynamicData;
        }
    }
    Zazi::Allocator::ICoreAllocator* allocator = gAllocator.load();
    const size_t size = kHeapRecordHeader + sizeof(ThreadDynamicData);
    void* block = allocator ? allocator->Alloc(static_cast<uint32_t>(size), "ThreadDynamicData", 0,
                                               static_cast<uint32_t>(kHeapRecordHeader), 0)
                            : ::operator new[](size, std::nothrow);
    if (!block) return nullptr;
    *static_cast<Zazi::Allocator::ICoreAllocator**>(block) = allocator;
    return new (static_cast<unsigned char*>(block) + kHeapRecordHeader) ThreadDynamicData;
}

void DestroyRecord(ThreadDynamicData* data) {
    // Nobody will join this thread any more: let the system reclaim it when it ends.
    if (data->mThreadHandle) pthread_detach(data->mThreadHandle);
    data->~ThreadDynamicData();
    if (IsTableRecord(data)) {
        const size_t index =
            static_cast<size_t>(reinterpret_cast<unsigned char*>(data) - &gThreadTable[0][0]) / sizeof(ThreadDynamicData);
        gThreadTableInUse[index].SetValueConditional(0, 1);
        return;
    }
    void* block = reinterpret_cast<unsigned char*>(data) - kHeapRecordHeader;
    Zazi::Allocator::ICoreAllocator* allocator = *static_cast<Zazi::Allocator::ICoreAllocator**>(block);
    if (allocator) {
        allocator->Free(block, 0);
    } else {
        ::operator delete[](block);
    }
}

void ReleaseRecord(ThreadDynamicData* data) {
    if (data->mRefCount.Decrement() == 0) DestroyRecord(data);
}

// A thread the library did not start gets a record the first time it starts one, and gives
// it back when it ends.
struct AdoptedRecord {
    ThreadDynamicData* mData = nullptr;
    ~AdoptedRecord() {
        if (!mData) return;
        if (tCurrentRecord == mData) tCurrentRecord = nullptr;
        mData->mThreadHandle = 0; // not ours to detach
        ThreadDynamicData* data = mData;
        mData = nullptr;
        ReleaseRecord(data);
        ReleaseRecord(data);
    }
};

thread_local AdoptedRecord tAdoptedRecord;

void AdoptCallingThread() {
    if (tCurrentRecord) return;
    ThreadDynamicData* data = CreateRecord();
    if (!data) return;
    data->mRefCount.SetValue(2);
    std::strcpy(data->mName, "external");
    data->mThreadHandle = pthread_self();
    data->mSysThreadId = gettid();
    data->mStatus.SetValue(kThreadStatusRunning);
    StackRange range{};
    data->mStackBase = GetStackRange(range) ? reinterpret_cast<void*>(range.mHigh) : nullptr;
    tCurrentRecord = data;
    tAdoptedRecord.mData = data;
}

using SetNameFunction = int (*)(pthread_t, const char*);

SetNameFunction LookUpSetName() {
    // Looked up at run time so that a C library without it still runs (unnamed).
    static SetNameFunction function =
        reinterpret_cast<SetNameFunction>(dlsym(RTLD_DEFAULT, "pthread_setname_np"));
    return function;
}

void* ThreadEntry(void* argument) {
    auto* data = static_cast<ThreadDynamicData*>(argument);
    data->mRunMutex.Lock(kInfiniteWait);
    data->mSysThreadId = gettid();
    data->mStartedSemaphore.Post();
    data->mStatus.SetValue(kThreadStatusRunning);

    StackRange range{};
    if (GetStackRange(range)) {
        data->mStackBase = reinterpret_cast<void*>(range.mHigh);
    } else {
        // Close enough to the base for bounding stack walks from anywhere below this frame.
        data->mStackBase = __builtin_frame_address(0);
        tStackRange.mHigh = reinterpret_cast<uintptr_t>(data->mStackBase);
    }
    StackBaseStorage().SetValue(data->mStackBase);
    tCurrentRecord = data;

    if (data->mName[0]) {
        if (SetNameFunction setName = LookUpSetName()) {
            // Linux keeps 15 characters and refuses longer names outright.
            char name[16];
            StdC::Strlcpy(name, data->mName, sizeof(name));
            setName(pthread_self(), name);
        }
    }

    const intptr_t result = data->mRunWrapper ? data->mRunWrapper(data->mStartFunction, data->mStartContext)
                                              : data->mStartFunction(data->mStartContext);
    data->mExitCode = result;
    data->mStatus.SetValue(kThreadStatusEnded);
    tCurrentRecord = nullptr;
    data->mRunMutex.Unlock();
    ReleaseRecord(data);
    return nullptr;
}

int32_t NormaliseProcessor(int32_t processor) {
    if (processor < 0) return kProcessorAny;
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    if (count < 1) count = 1;
    return static_cast<int32_t>(processor % count);
}

bool DeadlinePassed(const ThreadTime& deadline) {
    return deadline == kNoWait || !(GetThreadTime() < deadline);
}

} // namespace

Thread::~Thread() {
    if (ThreadDynamicData* data = mData.exchange(nullptr)) ReleaseRecord(data);
}

RunnableFunctionUserWrapper Thread::GetDefaultRunWrapper() { return gDefaultRunWrapper.load(); }

void Thread::SetDefaultRunWrapper(RunnableFunctionUserWrapper wrapper) { gDefaultRunWrapper.store(wrapper); }

ThreadId Thread::Begin(RunnableFunction function, void* context, const ThreadParameters* parameters,
                       RunnableFunctionUserWrapper wrapper) {
    AdoptCallingThread();
    if (ThreadDynamicData* previous = mData.exchange(nullptr)) ReleaseRecord(previous);
    if (!function) return 0;

    ThreadDynamicData* data = CreateRecord();
    if (!data) return 0;
    // One reference each for this object, the running thread and this start-up path.
    data->mRefCount.SetValue(3);
    data->mStatus.SetValue(kThreadStatusCreated);
    data->mStartFunction = function;
    data->mStartContext = context;
    data->mRunWrapper = wrapper;

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        data->mRefCount.SetValue(1);
        ReleaseRecord(data);
        return 0;
    }
    bool realTime = false;
    if (parameters) {
        data->mProcessor = NormaliseProcessor(parameters->mProcessor);
        data->mAffinity[0] = parameters->mAffinity[0];
        data->mAffinity[1] = parameters->mAffinity[1];
        if (parameters->mPriority != kThreadPriorityDefault) {
            const int low = sched_get_priority_min(SCHED_FIFO);
            const int high = sched_get_priority_max(SCHED_FIFO);
            int64_t priority = (static_cast<int64_t>(low) + high) / 2 + parameters->mPriority;
            if (priority < low) priority = low;
            if (priority > high) priority = high;
            sched_param schedule{};
            schedule.sched_priority = static_cast<int>(priority);
            realTime = pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED) == 0 &&
                       pthread_attr_setschedpolicy(&attr, SCHED_FIFO) == 0 &&
                       pthread_attr_setschedparam(&attr, &schedule) == 0;
            if (!realTime) pthread_attr_setinheritsched(&attr, PTHREAD_INHERIT_SCHED);
        }
        // A stack the system refuses (too small, misaligned) leaves the default in place.
        if (parameters->mStack && parameters->mStackSize) {
            pthread_attr_setstack(&attr, parameters->mStack, parameters->mStackSize);
        } else if (parameters->mStackSize) {
            pthread_attr_setstacksize(&attr, parameters->mStackSize);
        }
        if (parameters->mName) {
            StdC::Strlcpy(data->mName, parameters->mName, sizeof(data->mName));
        }
    }

    pthread_t handle = 0;
    int rc = pthread_create(&handle, &attr, &ThreadEntry, data);
    if (rc != 0 && realTime) {
        // Real-time scheduling needs privileges most processes lack; run with the default
        // scheduling rather than not at all.
        pthread_attr_setinheritsched(&attr, PTHREAD_INHERIT_SCHED);
        rc = pthread_create(&handle, &attr, &ThreadEntry, data);
    }
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        data->mRefCount.SetValue(1);
        ReleaseRecord(data);
        return 0;
    }
    // The start-up reference keeps the record alive until the handle is stored, however
    // quickly the thread ends.
    data->mThreadHandle = handle;
    mData.store(data);
    ReleaseRecord(data);
    return static_cast<ThreadId>(handle);
}

int32_t Thread::GetStatus(intptr_t* exitCode) const {
    const ThreadDynamicData* data = mData.load();
    if (!data) return kThreadStatusNone;
    const int32_t status = data->mStatus.GetValue();
    if (status == kThreadStatusEnded && exitCode) *exitCode = data->mExitCode;
    return status;
}

int32_t Thread::WaitForEnd(const ThreadTime& deadline, intptr_t* exitCode) {
    ThreadDynamicData* data = mData.load();
    while (!data) {
        if (DeadlinePassed(deadline)) return kThreadStatusNone;
        ThreadSleep(ThreadTime{0, 1000000});
        data = mData.load();
    }
    if (data->mStatus.GetValue() == kThreadStatusCreated) {
        // Once the semaphore is posted the thread holds its run mutex; put the signal back
        // for any other waiter.
        if (data->mStartedSemaphore.Wait(deadline) < 0) return kThreadStatusRunning;
        data->mStartedSemaphore.Post();
    }
    if (data->mRunMutex.Lock(deadline) < 0) return kThreadStatusRunning;
    if (data->mStatus.GetValue() != kThreadStatusEnded) {
        // Only the thread itself gets the run mutex before it has ended.
        data->mRunMutex.Unlock();
        return kThreadStatusRunning;
    }
    if (data->mThreadHandle) {
        pthread_join(data->mThreadHandle, nullptr);
        data->mThreadHandle = 0;
    }
    data->mRunMutex.Unlock();
    if (exitCode) *exitCode = data->mExitCode;
    return kThreadStatusEnded;
}

void SetAllocator(Zazi::Allocator::ICoreAllocator* allocator) { gAllocator.store(allocator); }

Zazi::Allocator::ICoreAllocator* GetAllocator() { return gAllocator.load(); }

void ThreadSleep(const ThreadTime& duration) {
    if (duration == kNoWait) {
        sched_yield();
        return;
    }
    timespec remaining{};
    ToTimespec(duration, remaining);
    if (remaining.tv_sec < 0) return;
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

// Reads stack words that may lie between the sanitizer's red zones when frame pointers are
// missing; every read is already bounded to this thread's stack.
__attribute__((noinline, no_sanitize("address"))) size_t GetCallstack(void** addresses, size_t capacity,
                                                                         const CallstackContext* context) {
    if (!addresses || capacity == 0) return 0;
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    StackRange range{};
    if (!GetStackRange(range)) return 0;
    // Frames below our own are dead; the base bounds the walk from above.
    const uintptr_t low = here;
    const uintptr_t high = range.mHigh;
    size_t count = 0;
    uintptr_t frame = here;
    if (context) {
        if (context->mProgramCounter) addresses[count++] = reinterpret_cast<void*>(context->mProgramCounter);
        frame = context->mFramePointer;
    }
    constexpr uintptr_t kFrameRecord = 2 * sizeof(uintptr_t); // saved frame pointer, return address
    while (count < capacity) {
        if (frame == 0 || frame % sizeof(uintptr_t) != 0 || frame < low || high < kFrameRecord ||
            frame > high - kFrameRecord) {
            break;
        }
        const auto* record = reinterpret_cast<const uintptr_t*>(frame);
        const uintptr_t returnAddress = record[1];
        if (returnAddress == 0) break;
        addresses[count++] = reinterpret_cast<void*>(returnAddress);
        // Callers' frames lie higher up: a chain that does not climb is not a chain.
        const uintptr_t next = record[0];
        if (next <= frame) break;
        frame = next;
    }
    return count;
}

} // namespace Zazi::Thread
