// Message server costs: an immediate send fanning out to its subscribers (the inline
// delivery snapshot holds 32; the 33rd costs an allocation) and a frame's worth of posts
// drained by ProcessQueue.
#include "runtime/ICoreAllocator.h"
#include "runtime/IHandler.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

using Zazi::Messaging::Server;

// Forwards to the default heap and counts requests, so each run reports its allocations.
class CountingForwarder : public Zazi::Allocator::ICoreAllocator {
public:
    // Counts the request before forwarding it. Relaxed order is enough, as the count guards no
    // other data.
    void* Alloc(uint32_t size, const char* name, uint32_t flags) override {
        mAllocs.fetch_add(1, std::memory_order_relaxed);
        return Base()->Alloc(size, name, flags);
    }
    void* Alloc(uint32_t size, const char* name, uint32_t flags, uint32_t alignment, uint32_t offset) override {
        mAllocs.fetch_add(1, std::memory_order_relaxed);
        return Base()->Alloc(size, name, flags, alignment, offset);
    }
    void Free(void* block, uint32_t size) override { Base()->Free(block, size); }
    // Goes through the class's own Alloc, so a debug request is counted once too; of the debug
    // parameters only the name is passed on.
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams& params, uint32_t flags) override {
        return Alloc(size, params.mName, flags);
    }
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams& params, uint32_t flags, uint32_t alignment,
                     uint32_t offset) override {
        return Alloc(size, params.mName, flags, alignment, offset);
    }
    // The total since construction; a caller that wants one phase takes the difference of two
    // readings.
    uint64_t GetAllocCount() const { return mAllocs.load(std::memory_order_relaxed); }

private:
    static Zazi::Allocator::ICoreAllocator* Base() { return Zazi::Allocator::GetDefaultAllocator(); }
    std::atomic<uint64_t> mAllocs{0};
};

class CountingHandler : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int, void* data) override {
        benchmark::DoNotOptimize(data);
        ++mCalls;
        return false;
    }
    uint64_t mCalls = 0;
};

constexpr uint32_t kId = 42;

// The allocator is declared before the server that uses it, so it is destroyed after it.
void SendFanOut(benchmark::State& state) {
    const auto subscribers = static_cast<uint32_t>(state.range(0));
    CountingForwarder allocator;
    Server server(&allocator);
    std::vector<std::unique_ptr<CountingHandler>> handlers;
    for (uint32_t i = 0; i < subscribers; ++i) {
        // The server is given a raw pointer, so each handler has its own heap object: its address
        // stays the same when the vector grows.
        handlers.push_back(std::make_unique<CountingHandler>());
        server.AddHandler(handlers.back().get(), kId);
    }
    int payload = 7;
    // Read after the handlers are registered, so that allocations made by AddHandler stay out of
    // allocs_per_send.
    const uint64_t allocsBefore = allocator.GetAllocCount();
    for (auto _ : state) server.MessageSend(kId, &payload, nullptr);

    // Deliveries per second: subscribers times iterations, divided by the time.
    state.counters["deliveries"] = benchmark::Counter(static_cast<double>(subscribers),
                                                      benchmark::Counter::kIsIterationInvariantRate);
    // The same rate inverted, as time per delivery: a send of 320 ns to 32 subscribers shows as 10
    // ns.
    state.counters["per_delivery"] = benchmark::Counter(
        static_cast<double>(subscribers),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Already an average, so it carries no rate flag: 0 means that no send allocated, 1 that there
    // was one allocation per send.
    state.counters["allocs_per_send"] =
        benchmark::Counter(static_cast<double>(allocator.GetAllocCount() - allocsBefore) /
                           static_cast<double>(state.iterations()));
}
// 32 and 33 stand on either side of the inline snapshot's limit, so comparing them shows what the
// extra allocation costs.
BENCHMARK(SendFanOut)->Arg(1)->Arg(32)->Arg(33);

// range(0): messages per frame; range(1): 1 to carry a MessageBasicRC<1> payload, 0 for none.
void PostThenDispatch(benchmark::State& state) {
    const auto messages = static_cast<uint32_t>(state.range(0));
    const bool withPayload = state.range(1) != 0;
    CountingForwarder allocator;
    Server server(&allocator);
    CountingHandler handler;
    server.AddHandler(&handler, kId);
    for (auto _ : state) {
        // With a payload, each post also creates its object inside the timed loop, so the gap
        // between the two variants includes that creation as well as carrying the object.
        for (uint32_t i = 0; i < messages; ++i)
            server.MessagePost(kId, withPayload ? new Zazi::Messaging::MessageBasicRC<1>(i) : nullptr, 0, nullptr);
        // Draining in the same iteration keeps the queue from growing from one iteration to the
        // next.
        benchmark::DoNotOptimize(server.ProcessQueue());
    }
    // One handler is registered, so messages and deliveries are equal in number. The figure covers
    // both halves, post and dispatch: 1 ms for 10,000 messages shows as 100 ns.
    state.counters["per_delivery"] = benchmark::Counter(
        static_cast<double>(messages),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(PostThenDispatch)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMicrosecond);

} // namespace
