/*
 * Starts real threads and checks what a caller can observe of them: status, exit code, the record
 * kept for them, the start parameters, run wrappers and where records are allocated. Thread
 * functions take a single void pointer, so each test passes a local variable or struct that the
 * thread fills in and the test reads once the wait has reported the end. Semaphores hold a thread
 * at a known point where a test needs that. Later tests judge sleeping by the kernel's count of
 * blocking switches and give the stack walker both real and made-up frames.
 */
#include "runtime/Thread.h"

#include "support/CountingAllocator.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Zazi::Thread;

namespace {

// The integer travels in the pointer's own bits, so there is no storage to keep alive: a context
// made from 42 gives the exit code 42.
intptr_t ReturnContext(void* context) { return reinterpret_cast<intptr_t>(context); }

} // namespace

TEST(Thread, WithoutAThreadThereIsNothingToWaitFor) {
    Thread thread;
    // None of the status and wait calls below may write an exit code, since there is no thread to
    // have one; the -1 has to survive all three.
    intptr_t exitCode = -1;
    EXPECT_EQ(thread.GetStatus(&exitCode), kThreadStatusNone);
    EXPECT_EQ(thread.WaitForEnd(kNoWait, &exitCode), kThreadStatusNone);
    // A deadline still ahead changes nothing: the answer is "none", not "running" as it would be
    // for a live thread that outlasts the wait.
    EXPECT_EQ(thread.WaitForEnd(GetThreadTimeIn(5), &exitCode), kThreadStatusNone);
    EXPECT_EQ(exitCode, -1);
    // A null function is refused with the id 0, and the refused call leaves no record behind on
    // the object.
    EXPECT_EQ(thread.Begin(nullptr), 0u);
    EXPECT_EQ(thread.GetDynamicData(), nullptr);
}

TEST(Thread, ExitCodeComesBackThroughWaitAndStatus) {
    // Zero and a negative code must not be mistaken for "no code" or an error, and on a 64-bit
    // platform INTPTR_MAX would not survive a detour through int.
    for (const intptr_t code : {intptr_t{0}, intptr_t{42}, intptr_t{-7}, INTPTR_MAX}) {
        SCOPED_TRACE(code);
        Thread thread;
        EXPECT_NE(thread.Begin(&ReturnContext, reinterpret_cast<void*>(code)), 0u);
        // 12345 is none of the codes under test, so each reset proves that the call after it
        // writes the code itself.
        intptr_t exitCode = 12345;
        EXPECT_EQ(thread.WaitForEnd(kInfiniteWait, &exitCode), kThreadStatusEnded);
        EXPECT_EQ(exitCode, code);
        exitCode = 12345;
        EXPECT_EQ(thread.GetStatus(&exitCode), kThreadStatusEnded);
        EXPECT_EQ(exitCode, code);
        // Waiting again after the thread was reaped gives the same answer.
        exitCode = 12345;
        EXPECT_EQ(thread.WaitForEnd(kNoWait, &exitCode), kThreadStatusEnded);
        EXPECT_EQ(exitCode, code);
    }
}

TEST(Thread, RunningThreadIsNotEndedAtTheDeadline) {
    // The thread says when its function runs: on a busy machine it may not have started by the
    // deadline, and a thread not started yet is not "running".
    struct Context {
        // The thread posts the first and the test posts the second, which pins the thread between
        // the two while the "running" checks are made.
        Semaphore mRunning;
        Semaphore mRelease;
    } context;
    Thread thread;
    ASSERT_NE(thread.Begin(
                  [](void* c) -> intptr_t {
                      auto* ctx = static_cast<Context*>(c);
                      ctx->mRunning.Post();
                      ctx->mRelease.Wait();
                      return 7;
                  },
                  &context),
              0u);
    ASSERT_GE(context.mRunning.Wait(GetThreadTimeIn(10000)), 0) << "the thread never ran";
    intptr_t exitCode = -1;
    EXPECT_EQ(thread.WaitForEnd(kNoWait, &exitCode), kThreadStatusRunning);
    const ThreadTime deadline = GetThreadTimeIn(20);
    EXPECT_EQ(thread.WaitForEnd(deadline, &exitCode), kThreadStatusRunning);
    // A wait that gave up early would also report "running", so the clock is compared too: by now
    // it must have reached the deadline.
    EXPECT_FALSE(GetThreadTime() < deadline);
    // The status is running, and no exit code is reported yet.
    EXPECT_EQ(thread.GetStatus(&exitCode), kThreadStatusRunning);
    EXPECT_EQ(exitCode, -1);
    context.mRelease.Post();
    EXPECT_EQ(thread.WaitForEnd(GetThreadTimeIn(10000), &exitCode), kThreadStatusEnded);
    EXPECT_EQ(exitCode, 7);
}

TEST(Thread, BeginAgainReplacesThePreviousThread) {
    Thread thread;
    ASSERT_NE(thread.Begin(&ReturnContext, reinterpret_cast<void*>(1)), 0u);
    // Nobody waited for the first thread, which may still be running or have ended already. Either
    // way the object answers for the second one from here on, so the code below is 2 and never 1.
    ASSERT_NE(thread.Begin(&ReturnContext, reinterpret_cast<void*>(2)), 0u);
    EXPECT_NE(thread.GetDynamicData(), nullptr);
    intptr_t exitCode = 0;
    EXPECT_EQ(thread.WaitForEnd(kInfiniteWait, &exitCode), kThreadStatusEnded);
    EXPECT_EQ(exitCode, 2);
}

TEST(Thread, RecordOutlivesTheThreadObject) {
    Semaphore release;
    std::atomic<bool> done{false};
    // Declared outside the inner block, because the thread goes on using it after the Thread
    // object is destroyed.
    struct Context {
        Semaphore* mRelease;
        std::atomic<bool>* mDone;
    } context{&release, &done};
    {
        // The semaphore is not posted until this object is gone, so the thread cannot have
        // finished when the destructor runs. A destructor that waited for the thread would hang
        // here.
        Thread thread;
        ASSERT_NE(thread.Begin(
                      [](void* c) -> intptr_t {
                          auto* ctx = static_cast<Context*>(c);
                          ctx->mRelease->Wait();
                          ctx->mDone->store(true);
                          return 0;
                      },
                      &context),
                  0u);
    }
    release.Post();
    // With no Thread object left to wait on, the flag is how the test learns that the function ran
    // to its end.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return done.load(); }));
}

TEST(Thread, FailedStartLeavesNoThread) {
    ThreadParameters parameters;
    parameters.mStackSize = size_t{1} << 60; // no address space holds this
    Thread thread;
    EXPECT_EQ(thread.Begin(&ReturnContext, nullptr, &parameters), 0u);
    // After a failed start the object answers like one that was never begun, not like one whose
    // thread has ended.
    EXPECT_EQ(thread.GetDynamicData(), nullptr);
    EXPECT_EQ(thread.GetStatus(), kThreadStatusNone);
    EXPECT_EQ(thread.WaitForEnd(kNoWait), kThreadStatusNone);
    // The object is still good for a real start.
    ASSERT_NE(thread.Begin(&ReturnContext, reinterpret_cast<void*>(3)), 0u);
    intptr_t exitCode = 0;
    EXPECT_EQ(thread.WaitForEnd(kInfiniteWait, &exitCode), kThreadStatusEnded);
    EXPECT_EQ(exitCode, 3);
}

TEST(Thread, ProcessorIsRecordedModuloTheProcessorCount) {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    ASSERT_GT(processors, 0);
    struct Case {
        int32_t mGiven;
        int32_t mRecorded;
    };
    // The expected values follow the machine. With 4 processors, 5 is recorded as 1, and so is
    // processors + 1; with 8, 5 stays 5 and 9 becomes 1; with a single one both become 0.
    // kProcessorAny is a marker and no index, so the modulo must not touch it.
    const Case cases[] = {
        {5, static_cast<int32_t>(5 % processors)},
        {static_cast<int32_t>(processors) + 1, static_cast<int32_t>(1 % processors)},
        {0, 0},
        {kProcessorAny, kProcessorAny},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mGiven);
        ThreadParameters parameters;
        parameters.mProcessor = c.mGiven;
        // Both affinity words are recorded bit for bit, whatever happens to the processor number.
        parameters.mAffinity[0] = 0x5;
        parameters.mAffinity[1] = 0xA0000000u;
        Thread thread;
        ASSERT_NE(thread.Begin(&ReturnContext, nullptr, &parameters), 0u);
        // Read before the wait: the record has to be filled in by the time Begin returns, however
        // far the thread itself has got.
        EXPECT_EQ(thread.GetDynamicData()->mProcessor, c.mRecorded);
        EXPECT_EQ(thread.GetDynamicData()->mAffinity[0], 0x5u);
        EXPECT_EQ(thread.GetDynamicData()->mAffinity[1], 0xA0000000u);
        thread.WaitForEnd();
    }
    Thread plain;
    ASSERT_NE(plain.Begin(&ReturnContext), 0u);
    // Without parameters the record must say "any", as 0 would name a real processor.
    EXPECT_EQ(plain.GetDynamicData()->mProcessor, kProcessorAny);
    plain.WaitForEnd();
}

TEST(Thread, NameIsKeptToThirtyOneAndTheSystemGetsFifteen) {
    // The name has 43 characters. The record keeps "HashLocalDataFiles-worker-threa" (31) and the
    // system gets "HashLocalDataFi" (15). Linux refuses a longer name instead of cutting it, so it
    // has to be shortened before it is handed over.
    const char* longName = "HashLocalDataFiles-worker-thread-number-one";
    ThreadParameters parameters;
    parameters.mName = longName;
    char systemName[64] = {};
    Thread thread;
    ASSERT_NE(thread.Begin(
                  [](void* c) -> intptr_t {
                      // The thread asks for its own name, which must therefore be set before its
                      // function runs. The call's error number becomes the exit code, hence the
                      // check for 0 below.
                      return pthread_getname_np(pthread_self(), static_cast<char*>(c), 64);
                  },
                  systemName, &parameters),
              0u);
    EXPECT_EQ(std::string(thread.GetDynamicData()->mName), std::string(longName, 31));
    intptr_t exitCode = -1;
    EXPECT_EQ(thread.WaitForEnd(kInfiniteWait, &exitCode), kThreadStatusEnded);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(std::string(systemName), std::string(longName, 15));
}

TEST(Thread, PriorityFallsBackToDefaultSchedulingWhenRefused) {
    const int low = sched_get_priority_min(SCHED_FIFO);
    const int high = sched_get_priority_max(SCHED_FIFO);
    const int middle = (low + high) / 2;
    struct Case {
        int32_t mGiven;
        int mExpectedFifoPriority;
    };
    // The given priority is an offset from the middle of the FIFO range, held within its ends. On
    // Linux the range is 1 to 99, so the middle is 50: 0 gives 50, 3 gives 53, and the two
    // extremes give 99 and 1.
    const Case cases[] = {{0, middle}, {3, middle + 3 > high ? high : middle + 3}, {100000, high}, {-100000, low}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mGiven);
        struct Seen {
            int mPolicy = -1;
            int mPriority = -1;
        } seen;
        ThreadParameters parameters;
        parameters.mPriority = c.mGiven;
        Thread thread;
        ASSERT_NE(thread.Begin(
                      [](void* s) -> intptr_t {
                          auto* out = static_cast<Seen*>(s);
                          sched_param param{};
                          pthread_getschedparam(pthread_self(), &out->mPolicy, &param);
                          out->mPriority = param.sched_priority;
                          return 0;
                      },
                      &seen, &parameters),
                  0u);
        EXPECT_EQ(thread.WaitForEnd(), kThreadStatusEnded);
        // Real-time scheduling usually needs a privilege, so the test accepts both outcomes. What
        // it insists on is that the thread started anyway, and that a granted priority is the
        // expected one.
        if (seen.mPolicy == SCHED_FIFO) {
            EXPECT_EQ(seen.mPriority, c.mExpectedFifoPriority);
        } else {
            EXPECT_EQ(seen.mPolicy, SCHED_OTHER);
        }
    }
}

TEST(Thread, RunsOnTheStackItIsGiven) {
    // Room for the sanitizers' own per-thread data as well, which they place on the given stack.
    constexpr size_t kSize = 2 * 1024 * 1024;
    // aligned_alloc takes a size that is a multiple of the alignment; 2 MiB is 512 times 4096.
    void* stack = std::aligned_alloc(4096, kSize);
    ASSERT_NE(stack, nullptr);
    ThreadParameters parameters;
    parameters.mStack = stack;
    parameters.mStackSize = kSize;
    // Filled in with the address of the thread function's own frame, which must fall inside the
    // block given as its stack.
    uintptr_t frame = 0;
    Thread thread;
    ASSERT_NE(thread.Begin(
                  [](void* f) -> intptr_t {
                      *static_cast<uintptr_t*>(f) = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
                      return 0;
                  },
                  &frame, &parameters),
              0u);
    EXPECT_EQ(thread.WaitForEnd(), kThreadStatusEnded);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(stack);
    EXPECT_GT(frame, begin);
    EXPECT_LT(frame, begin + kSize);
    // The recorded base is the high end, one past the last byte, where a stack that grows
    // downwards starts.
    EXPECT_EQ(thread.GetDynamicData()->mStackBase, static_cast<char*>(stack) + kSize);
    // The block stays the caller's to free, and only after the wait: until then the thread was
    // running on it.
    std::free(stack);
}

namespace {

// Adding 1000 to the function's result makes both visible in one exit code: that the wrapper ran,
// and that it called the function.
intptr_t AddThousand(RunnableFunction function, void* context) { return function(context) + 1000; }

} // namespace

TEST(Thread, RunWrapperRunsTheFunction) {
    Thread explicitWrapper;
    ASSERT_NE(explicitWrapper.Begin(&ReturnContext, reinterpret_cast<void*>(5), nullptr, &AddThousand), 0u);
    intptr_t exitCode = 0;
    EXPECT_EQ(explicitWrapper.WaitForEnd(kInfiniteWait, &exitCode), kThreadStatusEnded);
    EXPECT_EQ(exitCode, 1005);

    ASSERT_EQ(Thread::GetDefaultRunWrapper(), nullptr);
    Thread::SetDefaultRunWrapper(&AddThousand);
    Thread defaultWrapper;
    const ThreadId id = defaultWrapper.Begin(&ReturnContext, reinterpret_cast<void*>(6));
    // Reset before the wait and before the assertion. The wrapper in force when Begin was called
    // must still apply, giving 6 + 1000, even if the thread has not run yet; and a failed start
    // cannot leave the wrapper set for later tests.
    Thread::SetDefaultRunWrapper(nullptr);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(defaultWrapper.WaitForEnd(kInfiniteWait, &exitCode), kThreadStatusEnded);
    EXPECT_EQ(exitCode, 1006);
}

TEST(Thread, RecordsBeyondTheTableComeFromTheAllocatorAndGoBack) {
    TestSupport::CountingAllocator allocator;
    // Puts null back on every way out, a failed assertion included. Destruction runs in reverse,
    // so the threads declared below give their records back first, and the allocator goes last.
    struct Installed {
        explicit Installed(Zazi::Allocator::ICoreAllocator* a) { SetAllocator(a); }
        ~Installed() { SetAllocator(nullptr); }
    } installed(&allocator);
    constexpr int kThreads = 140;
    std::vector<std::unique_ptr<Thread>> threads;
    int firstFromHeap = -1;
    for (int i = 0; i < kThreads; ++i) {
        threads.push_back(std::make_unique<Thread>());
        ASSERT_NE(threads.back()->Begin(&ReturnContext), 0u);
        threads.back()->WaitForEnd(); // records stay claimed while their Thread objects live
        // The index equals the number of threads that found room in the table before the first
        // allocation.
        if (firstFromHeap < 0 && allocator.GetAllocCount() > 0) firstFromHeap = i;
    }
    // The table holds 128 records, one of which may belong to this (adopted) thread.
    ASSERT_GE(firstFromHeap, 100);
    // With the table empty at the start, threads 0 to 127 fit and 128 is the first to allocate;
    // one slot taken beforehand makes it 127. The lower bound tolerates further slots in use.
    ASSERT_LE(firstFromHeap, 128);
    // One allocation for each thread from that index on: if the first is 127, threads 127 to 139
    // make 13.
    EXPECT_EQ(allocator.GetAllocCount(), static_cast<uint64_t>(kThreads - firstFromHeap));
    EXPECT_EQ(allocator.GetRequests().front().mName, "ThreadDynamicData");

    // A table slot given back is used again before the heap.
    threads.front().reset();
    // Thread 0 came before the first allocation, so the slot it just gave back belongs to the
    // table, and the count must stand still over the next start.
    const uint64_t allocsBefore = allocator.GetAllocCount();
    Thread reuse;
    ASSERT_NE(reuse.Begin(&ReturnContext), 0u);
    reuse.WaitForEnd();
    EXPECT_EQ(allocator.GetAllocCount(), allocsBefore);

    // A record is freed by the allocator it came from, even after another is installed.
    SetAllocator(nullptr);
    threads.clear();
    // The record of the thread started for reuse is still claimed here, but it lies in the table
    // and so does not upset the balance.
    EXPECT_EQ(allocator.GetFreeCount(), allocator.GetAllocCount());
}

// Times the calling thread blocked; a yield gives the processor up without blocking, so only a
// real sleep adds to this count (a busy machine preempts, which counts elsewhere).
long VoluntarySwitches() {
    rusage usage {};
    // RUSAGE_THREAD limits the count to the calling thread; the figure for the whole process would
    // take in other threads' sleeps.
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

TEST(ThreadSleep, NoWaitOnlyYieldsAndDurationsSleepAtLeastThatLong) {
    using Clock = std::chrono::steady_clock;
    // Sleeping blocks once per call; a thousand yields may block now and then (a page fault),
    // never once per call. The sleeps last a millisecond: a microsecond can run out while the
    // thread is still setting its timer (in the thread-sanitizer build, on a busy machine), and
    // then the kernel lets it go on without blocking.
    long before = VoluntarySwitches();
    for (int i = 0; i < 1000; ++i) ThreadSleep(kNoWait);
    EXPECT_LT(VoluntarySwitches() - before, 500);

    // A sleep the kernel preempted past its own timer ends without blocking (seen once on a
    // loaded machine): nearly every one blocks, where yields almost never do.
    before = VoluntarySwitches();
    // The second member counts nanoseconds, so 1000000 is one millisecond. Of the 20 sleeps, up to
    // four may end without blocking.
    for (int i = 0; i < 20; ++i) ThreadSleep(ThreadTime{0, 1000000});
    EXPECT_GE(VoluntarySwitches() - before, 16);

    auto start = Clock::now();
    ThreadSleep(ThreadTime{0, 20 * 1000000});
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(20));

    // Nothing to sleep: the call neither blocks nor waits.
    before = VoluntarySwitches();
    for (int i = 0; i < 1000; ++i) ThreadSleep(ThreadTime{-1, 0});
    EXPECT_LT(VoluntarySwitches() - before, 500);
}

namespace {

constexpr size_t kCapacity = 64;

// Kept out of line so that the walk starts below a real frame with a caller to report.
__attribute__((noinline)) size_t WalkHere(void** addresses, size_t capacity) {
    return GetCallstack(addresses, capacity);
}

// Kept off the sanitizer's fake stack so that the frame record really lies on this stack.
__attribute__((noinline, no_sanitize("address"))) size_t WalkFromFakeFrame(void** addresses, bool withPc) {
    // Laid out like a frame record: the link to the next frame first, the return address after it.
    volatile uintptr_t frame[2];
    frame[0] = reinterpret_cast<uintptr_t>(&frame[0]); // a chain looping on itself
    frame[1] = 0x1234;
    CallstackContext context;
    context.mFramePointer = reinterpret_cast<uintptr_t>(&frame[0]);
    // Zero means that no program counter is given and adds no entry; any other value becomes the
    // first entry, ahead of the return addresses.
    context.mProgramCounter = withPc ? 0x5678 : 0;
    return GetCallstack(addresses, kCapacity, &context);
}

// Reads as a well-formed last frame, with a null link and the return address 0x1234, but lies in
// static storage. Only a check against the stack's bounds can turn it down.
uintptr_t gNotOnAnyStack[4] = {0, 0x1234, 0, 0};

} // namespace

TEST(GetCallstack, WalksAtLeastTheCallerWithinCapacity) {
    void* addresses[kCapacity] = {};
    const size_t count = WalkHere(addresses, kCapacity);
    EXPECT_GE(count, 1u);
    EXPECT_LE(count, kCapacity);
    for (size_t i = 0; i < count; ++i) EXPECT_NE(addresses[i], nullptr);

    // A capacity of one is filled exactly; a capacity of zero or a null array yields nothing.
    EXPECT_EQ(WalkHere(addresses, 1), 1u);
    EXPECT_EQ(WalkHere(addresses, 0), 0u);
    EXPECT_EQ(GetCallstack(nullptr, kCapacity), 0u);
}

TEST(GetCallstack, StopsAtFramesThatAreNotFramesOfThisStack) {
    void* addresses[kCapacity] = {};
    // The record gives its return address once. Its link leads back to itself, so a walk that kept
    // following it would fill all 64 entries instead of stopping at one.
    EXPECT_EQ(WalkFromFakeFrame(addresses, false), 1u);
    EXPECT_EQ(addresses[0], reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(WalkFromFakeFrame(addresses, true), 2u);
    EXPECT_EQ(addresses[0], reinterpret_cast<void*>(0x5678));
    EXPECT_EQ(addresses[1], reinterpret_cast<void*>(0x1234));

    // Each start is unusable for another reason: off the stack, on it but misaligned, null, and so
    // near the top of the address space that a two-word record would wrap around. All must be
    // turned down without yielding an entry.
    for (const uintptr_t frame : {reinterpret_cast<uintptr_t>(gNotOnAnyStack),
                                  reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) + 1, uintptr_t{0},
                                  ~uintptr_t{0} - 7}) {
        SCOPED_TRACE(frame);
        CallstackContext context;
        context.mFramePointer = frame;
        EXPECT_EQ(GetCallstack(addresses, kCapacity, &context), 0u);
    }
}

// A started thread has a stack with bounds of its own. The walk must go by those, or it would turn
// its own frames down as lying on no stack.
TEST(GetCallstack, WorksOnStartedThreads) {
    size_t count = 0;
    Thread thread;
    ASSERT_NE(thread.Begin(
                  [](void* c) -> intptr_t {
                      void* addresses[kCapacity];
                      *static_cast<size_t*>(c) = WalkHere(addresses, kCapacity);
                      return 0;
                  },
                  &count),
              0u);
    // The count is written by the thread, so it may be read only after this wait.
    thread.WaitForEnd();
    EXPECT_GE(count, 1u);
    EXPECT_LE(count, kCapacity);
}
