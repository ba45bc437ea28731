/*
 * Keeps the states in a vector sorted by id, so that lookups, insertions and removals share one
 * binary search. Reset ends in Init and Clear ends in Shutdown, the hooks through which a derived
 * machine fills and empties the table. This class deletes no state itself.
 */
#include "shell/BaseGameFSM.h"

#include "runtime/BaseState.h"

#include <algorithm>

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kTableName = "BaseGameFSM::mStates";

bool IdLess(const std::pair<int32_t, GameFoundation::BaseState*>& entry, int32_t id) { return entry.first < id; }

} // namespace

BaseGameFSM::BaseGameFSM()
    : mStates(kelvstl::allocator<Entry>(GetAllocator(), kTableName, 0)) {}

BaseGameFSM::~BaseGameFSM() = default;

void BaseGameFSM::Reset() {
    BaseFiniteStateMachine::Reset();
    // The entries are carried over, so states made by an earlier Init are still registered when
    // Init runs again below.
    kelvstl::vector<Entry> table(mStates.begin(), mStates.end(), kelvstl::allocator<Entry>(GetAllocator(), kTableName, 0));
    mStates = std::move(table);
    mActive = false;
    mStop = false;
    mFinished = false;
    Init();
}

void BaseGameFSM::Clear() {
    BaseFiniteStateMachine::Clear();
    Shutdown();
}

GameFoundation::BaseState* BaseGameFSM::GetState(const int32_t& id) {
    auto at = std::lower_bound(mStates.begin(), mStates.end(), id, IdLess);
    if (at != mStates.end() && at->first == id) return at->second;
    mStates.insert(at, Entry(id, nullptr));
    return nullptr;
}

bool BaseGameFSM::HasState(int32_t id) const {
    auto at = std::lower_bound(mStates.begin(), mStates.end(), id, IdLess);
    // An entry holding null, such as GetState leaves for an unknown id, counts as absent.
    return at != mStates.end() && at->first == id && at->second != nullptr;
}

void BaseGameFSM::Start() { mActive = true; }

void BaseGameFSM::Stop() {
    // The switch goes off first, so GetRunStatus already answers 0 while the stacked states exit.
    mActive = false;
    PopAllStates();
}

void BaseGameFSM::AddState(int32_t id, GameFoundation::BaseState* state) {
    auto at = std::lower_bound(mStates.begin(), mStates.end(), id, IdLess);
    if (at != mStates.end() && at->first == id) return;
    mStates.insert(at, Entry(id, state));
}

GameFoundation::BaseState* BaseGameFSM::RemoveState(int32_t id) {
    auto at = std::lower_bound(mStates.begin(), mStates.end(), id, IdLess);
    if (at == mStates.end() || at->first != id) return nullptr;
    GameFoundation::BaseState* state = at->second;
    // Only the table entry goes; deleting the state is left to the caller.
    mStates.erase(at);
    return state;
}

} // namespace Zazi::RivoriApp
