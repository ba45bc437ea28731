#pragma once
// The application's state machine base: a sorted table of the states it owns by id and an
// active switch. The runtime's machine only steps the stack while the switch is on.
#include "runtime/BaseFiniteStateMachine.h"

#include <utility>

namespace Zazi::RivoriApp {

class BaseGameFSM : public GameFoundation::BaseFiniteStateMachine {
public:
    BaseGameFSM();
    ~BaseGameFSM() override;

    // The base's reset, then the state table on the machine's allocator, flags cleared, Init.
    void Reset() override;
    // The base's clear (every stacked state exits and unloads), then Shutdown.
    void Clear() override;
    // Looks the id up; an id that is not there gets an empty entry and answers null.
    GameFoundation::BaseState* GetState(const int32_t& id) override;
    // The runtime machine steps the stack only for the running status.
    int32_t GetRunStatus() override { return mActive ? kRunStatusRunning : 0; }
    bool IsActive() const { return mActive; }

    virtual void Start();
    // Inactive, and every stacked state exits and unloads.
    virtual void Stop();
    // Creates the states and subscribes.
    virtual void Init() = 0;
    // Deletes the states and unsubscribes.
    virtual void Shutdown() = 0;

    // Inserts in id order; an id already present keeps its state.
    void AddState(int32_t id, GameFoundation::BaseState* state);
    // Answers the removed state, null when the id was absent.
    GameFoundation::BaseState* RemoveState(int32_t id);
    // True when a state object is registered under the id (no entry is added).
    bool HasState(int32_t id) const;
    size_t GetStateTableSize() const { return mStates.size(); }

protected:
    using Entry = std::pair<int32_t, GameFoundation::BaseState*>;
    kelvstl::vector<Entry> mStates;
    bool mActive = false;
};

} // namespace Zazi::RivoriApp
