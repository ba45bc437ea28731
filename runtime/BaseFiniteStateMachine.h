#pragma once
// A stack of state ids, walked one frame at a time. The derived machine owns the states and
// the meaning of the ids; this base drives each state through its staged start (Init, Load,
// Start, Enter, one per update), its per-frame update and its exit, and can keep the previous
// state on screen as a loading state while the next one loads.
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::GameFoundation {

class BaseState;

class BaseFiniteStateMachine {
public:
    // What the top of an empty stack reads as.
    static constexpr int32_t kNoState = -999;
    // The run status under which Update advances the states.
    static constexpr int32_t kRunStatusRunning = 1;

    // A null allocator means the default one.
    explicit BaseFiniteStateMachine(Allocator::ICoreAllocator* allocator = nullptr);
    virtual ~BaseFiniteStateMachine();
    BaseFiniteStateMachine(const BaseFiniteStateMachine&) = delete;
    BaseFiniteStateMachine& operator=(const BaseFiniteStateMachine&) = delete;

    // Moves the stack's storage to the machine's current allocator.
    virtual void Reset();
    // Exits and resets the loading state and every stacked state, and empties the stack.
    virtual void Clear();
    // One frame. Returns 0, or the run status when the machine is not running.
    virtual int32_t Update(int32_t nowMs, int32_t dtMs);
    // The bottom state has finished; the machine never pops it by itself.
    virtual void OnLastStateFinished() = 0;
    virtual BaseState* GetState(const int32_t& id) = 0;
    virtual int32_t GetRunStatus() = 0;
    virtual void GetName(kelvstl::string& name);

    // Replaces the top of the stack. With asLoading the current state stays on screen as the
    // loading state and the new one starts over the next updates; without, the current state
    // exits and the new one starts at once.
    void ChangeState(int32_t id, bool asLoading);
    bool PopState();
    void PopAllStates();
    int32_t GetTopStateId() const;

    Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }
    void SetAllocator(Allocator::ICoreAllocator* allocator) { mAllocator = allocator; }

    BaseState* GetLoadingState() const { return mLoadingState; }
    bool IsTopStateFinished() const { return mFinished; }
    // Time spent starting states, in ticks of the monotonic timer.
    uint64_t GetLoadDuration() const { return mLoadDuration; }

protected:
    // Derived machines stack further ids here; a pushed state starts over the next updates.
    bool mStop = false;
    kelvstl::vector<int32_t> mStateStack;
    bool mFinished = false;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    BaseState* mLoadingState = nullptr;
    uint64_t mLoadTimerStart = 0;
    uint64_t mLoadDuration = 0;

private:
    BaseState* GetTopState();
    // One step of the top state; true when it has finished.
    bool StepTopState(int32_t nowMs, int32_t dtMs);
    void StartLoadTimer();
    void StopLoadTimer();
    void DropLoadingState();
    void ExitAndResetAll();
};

} // namespace Zazi::GameFoundation
