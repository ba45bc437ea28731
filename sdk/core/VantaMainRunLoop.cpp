#include "sdk/core/VantaMainRunLoop.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <vector>

namespace Zazi::Vanta {

namespace {

struct RunLoopTimer {
    double mDue;
    double mInterval;
    bool mRepeats;
    std::function<void()> mFire;
};

struct RunLoopState {
    std::mutex mLock;
    std::map<VantaMainRunLoop::TimerId, RunLoopTimer> mTimers;
    VantaMainRunLoop::TimerId mNextId = 1;
    VantaMainRunLoop::Clock mClock = nullptr;
    void* mClockContext = nullptr;
};

// Never destroyed: components may still invalidate their timers while the process exits.
RunLoopState& RunLoop() {
    static RunLoopState* state = new RunLoopState;
    return *state;
}

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double ReadClock(const RunLoopState& state) {
    return state.mClock ? state.mClock(state.mClockContext) : SteadySeconds();
}

} // namespace

VantaMainRunLoop::TimerId VantaMainRunLoop::scheduleTimer(double interval, bool repeats, std::function<void()> fire) {
    RunLoopState& state = RunLoop();
    std::lock_guard<std::mutex> lock(state.mLock);
    // A repeating timer of no interval would fire every frame for ever; a tenth of a millisecond
    // is the least period any caller means.
    if (repeats) interval = std::max(interval, 0.0001);
    if (!(interval >= 0)) interval = 0;
    const TimerId id = state.mNextId++;
    state.mTimers.emplace(id, RunLoopTimer{ReadClock(state) + interval, interval, repeats, std::move(fire)});
    return id;
}

void VantaMainRunLoop::invalidateTimer(TimerId timer) {
    RunLoopState& state = RunLoop();
    // What the timer holds goes after the lock: its release may end a component, which reaches
    // for the clock or for timers of its own.
    decltype(state.mTimers)::node_type invalidated;
    std::lock_guard<std::mutex> lock(state.mLock);
    invalidated = state.mTimers.extract(timer);
}

uint32_t VantaMainRunLoop::runDueTimers() {
    RunLoopState& state = RunLoop();
    std::vector<std::pair<double, TimerId>> due;
    double now = 0;
    {
        std::lock_guard<std::mutex> lock(state.mLock);
        now = ReadClock(state);
        for (const auto& [id, timer] : state.mTimers) {
            if (timer.mDue <= now) due.emplace_back(timer.mDue, id);
        }
    }
    std::sort(due.begin(), due.end());
    uint32_t fired = 0;
    for (const auto& entry : due) {
        std::function<void()> fire;
        {
            std::lock_guard<std::mutex> lock(state.mLock);
            auto found = state.mTimers.find(entry.second);
            // An earlier timer of this frame may have invalidated it.
            if (found == state.mTimers.end()) continue;
            if (found->second.mRepeats) {
                fire = found->second.mFire;
                double next = found->second.mDue + found->second.mInterval;
                if (next <= now) next = now + found->second.mInterval;
                found->second.mDue = next;
            } else {
                fire = std::move(found->second.mFire);
                state.mTimers.erase(found);
            }
        }
        if (fire) fire();
        ++fired;
    }
    return fired;
}

uint32_t VantaMainRunLoop::pendingTimers() {
    RunLoopState& state = RunLoop();
    std::lock_guard<std::mutex> lock(state.mLock);
    return static_cast<uint32_t>(state.mTimers.size());
}

void VantaMainRunLoop::setClock(Clock clock, void* context) {
    RunLoopState& state = RunLoop();
    std::lock_guard<std::mutex> lock(state.mLock);
    state.mClock = clock;
    state.mClockContext = context;
}

double VantaMainRunLoop::now() {
    RunLoopState& state = RunLoop();
    std::lock_guard<std::mutex> lock(state.mLock);
    return ReadClock(state);
}

double VantaMainRunLoop::dateNow() {
    using namespace std::chrono;
    static const double wallMinusSteady = duration<double>(system_clock::now().time_since_epoch()).count() - SteadySeconds();
    return wallMinusSteady + now();
}

} // namespace Zazi::Vanta
