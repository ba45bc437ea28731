/*
 * Checks the core's recursive lock, idle list, random numbers, result codes and tick arithmetic. A
 * scope object starts and stops the core: priority -1 gives single-threaded mode, where callbacks
 * run when NetIdle::Run is called, and 10 gives an idle thread that runs them by itself. One
 * callback serves every registration; the probe passed as its data tells the entries apart, counts
 * calls and may name an entry to remove. Probes are registered by address, so each must outlive
 * the passes that can reach it.
 */
#include "net/NetCore.h"
#include "net/NetIdle.h"
#include "net/NetLock.h"

#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Zazi::Net;
using TestSupport::WaitUntil;

namespace {

struct IdleProbe {
    // Atomic because the idle thread increments it while the test thread reads it.
    std::atomic<int> mCalls{0};
    NetIdleCallback mRemoveCallback = nullptr;  // removed by this callback when set
    void* mRemoveData = nullptr;
};

void CountIdleCall(void* data) {
    auto* probe = static_cast<IdleProbe*>(data);
    // Counted before the removal below, so an entry that removes itself still shows the call.
    ++probe->mCalls;
    if (probe->mRemoveCallback != nullptr) NetIdle::Remove(probe->mRemoveCallback, probe->mRemoveData);
}

// Starts the core and stops it at the end of the scope.
class NetCoreScope {
public:
    explicit NetCoreScope(int32_t priority) { NetCore::Start(priority); }
    ~NetCoreScope() { NetCore::Stop(); }
};

} // namespace

TEST(NetCore, SingleThreadedLocksAreFreeAndIdleRunsOnlyWhenAsked) {
    NetCoreScope core(-1);
    EXPECT_TRUE(NetCore::IsSingleThreaded());
    NetLock lock;
    lock.Init("test");
    // Another thread holding the lock would not matter: without threads there is none.
    EXPECT_TRUE(lock.TryEnter());
    EXPECT_TRUE(NetLock::Global().TryEnter());
    NetLock::Global().Leave();

    IdleProbe probe;
    // Add returns the number of entries after the insertion, hence 1 for the first.
    ASSERT_EQ(NetIdle::Add(CountIdleCall, &probe), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(probe.mCalls.load(), 0) << "no idle thread runs in single-threaded mode";
    NetIdle::Run();
    EXPECT_EQ(probe.mCalls.load(), 1);
}

TEST(NetCore, LocksExcludeOtherThreadsWhenThreaded) {
    NetLock lock;
    lock.Init(nullptr);
    EXPECT_STREQ(lock.GetName(), "unknown");
    lock.Enter();
    lock.Enter();  // recursive
    bool takenElsewhere = true;
    // The attempt needs a second thread: the lock is recursive, so its owner would get in again.
    // Joining first makes the plain bool readable here.
    std::thread([&] { takenElsewhere = lock.TryEnter(); }).join();
    EXPECT_FALSE(takenElsewhere);
    lock.Leave();
    lock.Leave();
    std::thread([&] {
        takenElsewhere = lock.TryEnter();
        if (takenElsewhere) lock.Leave();
    }).join();
    EXPECT_TRUE(takenElsewhere);
}

TEST(NetIdle, TheThirtyThirdRegistrationIsRefusedAndOverwritesNothing) {
    NetCoreScope core(-1);
    // Sized once and never grown: a probe holds an atomic and cannot be moved, and the list keeps
    // pointers into this vector.
    std::vector<IdleProbe> probes(NetIdle::kCapacity + 1);
    // A null callback is answered with 0 and takes no slot, so the loop's first Add still returns
    // 1.
    EXPECT_EQ(NetIdle::Add(nullptr, &probes[0]), 0);
    for (int32_t i = 0; i < NetIdle::kCapacity; ++i) {
        ASSERT_EQ(NetIdle::Add(CountIdleCall, &probes[i]), i + 1);
    }
    EXPECT_EQ(NetIdle::Add(CountIdleCall, &probes[NetIdle::kCapacity]), -1);
    EXPECT_EQ(NetIdle::Count(), NetIdle::kCapacity);
    NetIdle::Run();
    for (int32_t i = 0; i < NetIdle::kCapacity; ++i) EXPECT_EQ(probes[i].mCalls.load(), 1) << "entry " << i;
    EXPECT_EQ(probes[NetIdle::kCapacity].mCalls.load(), 0);
}

TEST(NetIdle, RemovingDuringAPassSkipsTheEntryAndCompactsTheList) {
    NetCoreScope core(-1);
    IdleProbe first;
    IdleProbe second;
    IdleProbe third;
    first.mRemoveCallback = CountIdleCall;  // the first removes the second
    first.mRemoveData = &second;
    third.mRemoveCallback = CountIdleCall;  // the third removes itself
    third.mRemoveData = &third;
    NetIdle::Add(CountIdleCall, &first);
    NetIdle::Add(CountIdleCall, &second);
    NetIdle::Add(CountIdleCall, &third);

    // The first entry runs and removes the second before the pass reaches it; the third counts
    // itself, then leaves. Calls are 1, 0, 1, and the next pass finds only the first.
    NetIdle::Run();
    EXPECT_EQ(first.mCalls.load(), 1);
    EXPECT_EQ(second.mCalls.load(), 0);
    EXPECT_EQ(third.mCalls.load(), 1);
    NetIdle::Run();
    EXPECT_EQ(NetIdle::Count(), 1);
    EXPECT_EQ(first.mCalls.load(), 2);
    EXPECT_EQ(third.mCalls.load(), 1);
}

TEST(NetIdle, TheIdleThreadRunsCallbacksUntilRemovedAndSynced) {
    NetCoreScope core(10);
    EXPECT_FALSE(NetCore::IsSingleThreaded());
    IdleProbe probe;
    ASSERT_EQ(NetIdle::Add(CountIdleCall, &probe), 1);
    EXPECT_TRUE(WaitUntil([&] { return probe.mCalls.load() >= 3; }));
    NetIdle::Remove(CountIdleCall, &probe);
    // A pass may already be calling the probe when Remove returns. Sync waits that out, so the
    // count read next is final and the probe may leave the stack.
    NetIdle::Sync();
    const int calls = probe.mCalls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(probe.mCalls.load(), calls) << "no pass may call a removed callback after Sync";
}

TEST(NetIdle, RegistrationsMayChangeWhileTheIdleThreadRuns) {
    // Callers register and remove while passes run: the list is shared with the idle thread.
    NetCoreScope core(10);
    IdleProbe steady;
    IdleProbe churn;
    ASSERT_EQ(NetIdle::Add(CountIdleCall, &steady), 1);
    EXPECT_TRUE(WaitUntil([&] {
        NetIdle::Add(CountIdleCall, &churn);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        NetIdle::Remove(CountIdleCall, &churn);
        return steady.mCalls.load() >= 4 && churn.mCalls.load() >= 1;
    }));
    NetIdle::Remove(CountIdleCall, &steady);
    NetIdle::Sync();
}

TEST(NetCore, RandomFollowsItsRecurrenceAndZeroLeavesTheSeed) {
    constexpr uint32_t kModulus = 2796203u;
    const uint32_t seed = NetCore::Random(kModulus);  // below the modulus: the seed itself
    // A limit of 0 returns 0 without advancing, so the next draw is one step from the seed: 100000
    // would give 12500000 % 2796203 = 1315188.
    EXPECT_EQ(NetCore::Random(0), 0u);
    const uint32_t next = NetCore::Random(kModulus);
    EXPECT_EQ(next, static_cast<uint32_t>((static_cast<uint64_t>(seed) * 125u) % kModulus));
    for (int i = 0; i < 100; ++i) EXPECT_LT(NetCore::Random(7), 7u);
}

TEST(NetCore, CodesTicksAndMemoryGroup) {
    EXPECT_EQ(FourCc("stat"), 0x73746174u);
    EXPECT_EQ(FourCc("pssl"), 0x7073736Cu);
    // The result ORs 0x80000000 for failure, a constant 0x20000000, the facility's low 11 bits
    // shifted by 16 and the code's low 16 bits. Facility 1, code 2, failed: 0xA0010002.
    const struct {
        uint32_t mFacility;
        uint32_t mCode;
        bool mFailure;
        uint32_t mExpected;
    } kCases[] = {
        {0, 0, false, 0x20000000u},
        {1, 2, true, 0xA0010002u},
        {0x7ff, 0xffff, false, 0x27ffffffu},
        {0x800, 0x12345, false, 0x20002345u},  // facility and code cut to their fields
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(MakeResultCode(c.mFacility, c.mCode, c.mFailure), c.mExpected) << c.mFacility << "/" << c.mCode;
    }
    // The unsigned difference wraps: 5 - 0xfffffffe is 7 modulo 2^32, so order survives the
    // counter's overflow.
    EXPECT_EQ(TickDiff(5u, 0xfffffffeu), 7);
    EXPECT_EQ(TickDiff(0xfffffffeu, 5u), -7);
    const NetMemGroup group = NetCore::CurrentMemGroup();
    EXPECT_EQ(static_cast<uint32_t>(group.mId), FourCc("dflt"));
    EXPECT_EQ(group.mUserData, nullptr);
}
