#include "runtime/BaseFiniteStateMachine.h"

#include "runtime/BaseState.h"
#include "runtime/Clock.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/ILoadingStateObserver.h"

#include <utility>

namespace Zazi::GameFoundation {

namespace {

constexpr const char* kStackName = "BaseFiniteStateMachine::mStateStack";

ILoadingStateObserver* gLoadingStateObserver = nullptr;

bool IsFinishedStatus(int32_t status) {
    return status == BaseState::kStatusFinished || status == BaseState::kStatusFinishedNow;
}

} // namespace

void SetLoadingStateObserver(ILoadingStateObserver* observer) { gLoadingStateObserver = observer; }

ILoadingStateObserver* GetLoadingStateObserver() { return gLoadingStateObserver; }

BaseFiniteStateMachine::BaseFiniteStateMachine(Allocator::ICoreAllocator* allocator)
    : mStateStack(kelvstl::allocator<int32_t>(allocator, kStackName, 0)),
      mAllocator(mStateStack.get_allocator().get_allocator()) {}

BaseFiniteStateMachine::~BaseFiniteStateMachine() {
    // The states may already be gone with the derived machine; only make sure the loading
    // manager no longer redraws ours.
    if (mLoadingState) {
        ILoadingStateObserver* manager = GetLoadingStateObserver();
        if (manager && manager->GetLoadingState() == mLoadingState) manager->ClearLoadingState();
    }
}

void BaseFiniteStateMachine::Reset() {
    kelvstl::vector<int32_t> stack(mStateStack.begin(), mStateStack.end(),
                                   kelvstl::allocator<int32_t>(mAllocator, kStackName, 0));
    // The adapter propagates on move, so the old storage goes back to the old allocator.
    mStateStack = std::move(stack);
}

void BaseFiniteStateMachine::Clear() {
    DropLoadingState();
    if (GetTopState()) ExitAndResetAll();
    mStateStack.clear();
    mFinished = false;
}

int32_t BaseFiniteStateMachine::Update(int32_t nowMs, int32_t dtMs) {
    if (!GetTopState()) return 0;
    const int32_t runStatus = GetRunStatus();
    if (runStatus != kRunStatusRunning) return runStatus;

    // Each pass returns, pops a state, or steps the state that the derived machine put in
    // place of a finished bottom state.
    for (;;) {
        if (!mFinished) mFinished = StepTopState(nowMs, dtMs);
        if (!mFinished) {
            mStop = false;
            return 0;
        }
        if (mStateStack.size() == 1) OnLastStateFinished();
        const bool popped = PopState();
        if (mStop) {
            mStop = false;
            return 0;
        }
        // A finished bottom state that the derived machine left in place stays finished; it is
        // told again next frame rather than spinning here.
        if (!popped && mFinished) return 0;
    }
}

void BaseFiniteStateMachine::GetName(kelvstl::string& name) { name.clear(); }

void BaseFiniteStateMachine::ChangeState(int32_t id, bool asLoading) {
    if (BaseState* current = GetTopState()) {
        if (asLoading) {
            // A loading state that is replaced is left for good: it gets its exit.
            if (mLoadingState != current) DropLoadingState();
            mLoadingState = current;
            if (ILoadingStateObserver* manager = GetLoadingStateObserver()) {
                manager->SetLoadingState(current);
            }
        } else {
            current->mStatus = current->Exit(mFinished);
            current->ResetAndClear();
        }
    }

    if (mStateStack.empty()) {
        mStateStack.push_back(id);
    } else {
        mStateStack.back() = id;
    }
    // The flag spoke of the state that was just replaced.
    mFinished = false;

    BaseState* next = GetTopState();
    if (!next || asLoading) return;

    // Nothing is left to load, so nothing may stay on screen covering it.
    DropLoadingState();
    StartLoadTimer();
    next->mStatus = next->Init();
    next->mStatus = next->Load();
    next->mStatus = next->Start();
    const int32_t entered = next->Enter();
    next->mStatus = entered;
    next->Draw();
    if (entered == BaseState::kStatusFinishedNow) mFinished = true;
    StopLoadTimer();
}

bool BaseFiniteStateMachine::PopState() {
    if (mStateStack.size() < 2) return false;
    if (BaseState* top = GetTopState()) {
        top->mStatus = top->Exit(!mFinished);
        top->ResetAndClear();
    }
    mStateStack.pop_back();
    if (BaseState* top = GetTopState()) {
        top->mCovered = false;
        top->Resume();
    }
    mFinished = false;
    return true;
}

void BaseFiniteStateMachine::PopAllStates() {
    // The loading manager must not keep redrawing a state the owner is about to dispose of.
    DropLoadingState();
    if (GetTopState()) ExitAndResetAll();
    mStop = true;
    mStateStack.clear();
    mFinished = false;
}

int32_t BaseFiniteStateMachine::GetTopStateId() const {
    return mStateStack.empty() ? kNoState : mStateStack.back();
}

BaseState* BaseFiniteStateMachine::GetTopState() {
    if (mStateStack.empty()) return nullptr;
    const int32_t id = mStateStack.back();
    return GetState(id);
}

bool BaseFiniteStateMachine::StepTopState(int32_t nowMs, int32_t dtMs) {
    const size_t count = mStateStack.size();
    for (size_t index = count > 0 ? count - 1 : 0; index-- > 0;) {
        // A background update may shrink the stack; skip what is no longer below the top.
        if (index + 1 >= mStateStack.size()) continue;
        const int32_t id = mStateStack[index];
        if (BaseState* below = GetState(id)) below->BackgroundUpdate(nowMs, dtMs);
    }

    if (BaseState* loading = mLoadingState) {
        loading->mStatus = loading->Update(nowMs, dtMs);
        loading->Draw();
    }

    BaseState* state = GetTopState();
    if (!state) return false;

    // When an operation of the state rearranges the stack itself (changing or popping the
    // state), the machine has already exited and reset it; its answer is stale then and must
    // neither overwrite that status nor finish the state that took its place.
    switch (state->mStatus) {
    case BaseState::kStatusRunning: {
        const int32_t status = state->Update(nowMs, dtMs);
        if (GetTopState() != state) return mFinished;
        state->mStatus = status;
        state->Draw();
        return IsFinishedStatus(status) || mFinished;
    }
    case BaseState::kStatusCreated: {
        StartLoadTimer();
        const int32_t status = state->Init();
        if (GetTopState() == state) state->mStatus = status;
        return false;
    }
    case BaseState::kStatusInitialised: {
        const int32_t status = state->Load();
        if (GetTopState() == state) state->mStatus = status;
        return false;
    }
    case BaseState::kStatusLoaded: {
        if (mLoadingState) {
            if (mLoadingState->mStatus != BaseState::kStatusFinishedNow) return false;
            DropLoadingState();
        }
        const int32_t status = state->Start();
        if (GetTopState() == state) state->mStatus = status;
        return false;
    }
    case BaseState::kStatusStarted: {
        const int32_t status = state->Enter();
        StopLoadTimer();
        if (GetTopState() != state) return mFinished;
        state->mStatus = status;
        state->Draw();
        // Asking to finish from Enter ends the state now; left at that status it would never
        // run nor finish.
        return status == BaseState::kStatusFinishedNow;
    }
    default:
        return false;
    }
}

void BaseFiniteStateMachine::StartLoadTimer() { mLoadTimerStart = StdC::GetTimerTicks(); }

void BaseFiniteStateMachine::StopLoadTimer() { mLoadDuration += StdC::GetTimerTicks() - mLoadTimerStart; }

void BaseFiniteStateMachine::DropLoadingState() {
    BaseState* loading = mLoadingState;
    if (!loading) return;
    mLoadingState = nullptr;
    if (ILoadingStateObserver* manager = GetLoadingStateObserver()) manager->ClearLoadingState();
    loading->mStatus = loading->Exit(true);
    loading->ResetAndClear();
}

void BaseFiniteStateMachine::ExitAndResetAll() {
    for (size_t index = mStateStack.size(); index-- > 0;) {
        if (index >= mStateStack.size()) continue;
        const int32_t id = mStateStack[index];
        if (BaseState* state = GetState(id)) {
            state->mStatus = state->Exit(true);
            state->ResetAndClear();
        }
    }
}

} // namespace Zazi::GameFoundation
