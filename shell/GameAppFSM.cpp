/*
 * Creates the boot and game-play states and turns game messages into changes of state. Init and
 * Shutdown are a pair: one makes the states and subscribes, the other destroys them and
 * unsubscribes. HandleMessage notes the wanted state in mPendingState, and SwitchToPendingState
 * uses it up, at once for a message that enters game play, otherwise when the last stacked state
 * finishes.
 */
#include "shell/GameAppFSM.h"

#include "shell/GstBootAppState.h"
#include "shell/GstGamePlayState.h"
#include "game/fervo/FervoGameSession.h"
#include "platform/PlatformObject.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

// Init and Shutdown both choose through this function, so that a state is destroyed with the
// allocator it was created from.
Allocator::ICoreAllocator* StateAllocator(Allocator::ICoreAllocator* allocator) {
    return allocator ? allocator : Allocator::GetDefaultAllocator();
}

} // namespace

// After a Clear this finds nothing to do: the table has no states left to remove and the
// subscription flag is already off.
GameAppFSM::~GameAppFSM() {
    // A machine deleted without Clear must not leave its handler or states behind.
    Shutdown();
}

void GameAppFSM::Init() {
    Allocator::ICoreAllocator* allocator = StateAllocator(GetAllocator());
    // A second reset keeps the states it made the first time.
    if (!HasState(kStateBoot)) {
        // If creation fails, the id stays unregistered and a later Init tries again.
        if (auto* boot = Brasq::CreateObject<GstBootAppState>(allocator, "GstBootAppState")) AddState(kStateBoot, boot);
    }
    if (!HasState(kStateGamePlay)) {
        if (auto* play = Brasq::CreateObject<GstGamePlayState>(allocator, "GstGamePlayState")) {
            AddState(kStateGamePlay, play);
        }
    }
    Subscribe(true);
}

void GameAppFSM::Shutdown() {
    Allocator::ICoreAllocator* allocator = StateAllocator(GetAllocator());
    for (int32_t id : {kStateBoot, kStateGamePlay}) {
        // The entry leaves the table before the state is destroyed, so the table never holds a
        // pointer to a deleted state.
        if (GameFoundation::BaseState* state = RemoveState(id)) Brasq::DestroyObject(allocator, state);
    }
    Subscribe(false);
}

void GameAppFSM::Subscribe(bool subscribe) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    // The flag keeps a second Init from adding every handler twice. Without a server the flag
    // stays as it was, so a later call can still subscribe.
    if (!server || subscribe == mSubscribed) return;
    mSubscribed = subscribe;
    if (subscribe) {
        server->AddHandler(this, kMsgSetPendingState, false, 0);
        server->AddHandler(this, kMsgLeaveGamePlay, false, 0);
        // The range runs from 11 to 245, both included, and so covers the enter messages and the
        // restart message 195. Messages 246 and 352 lie outside it and are added on their own
        // above.
        for (uint32_t id = kFirstSubscribed; id <= kLastSubscribed; ++id) server->AddHandler(this, id, false, 0);
    } else {
        server->RemoveHandler(this, kMsgSetPendingState);
        server->RemoveHandler(this, kMsgLeaveGamePlay);
        for (uint32_t id = kFirstSubscribed; id <= kLastSubscribed; ++id) server->RemoveHandler(this, id);
    }
}

void GameAppFSM::GetName(kelvstl::string& name) { name = GetStateName(GetTopStateId()); }

const char* GameAppFSM::GetStateName(int32_t id) {
    switch (id) {
    case kStateBoot: return "BootAppState";
    case kStateGamePlay: return "GamePlayState";
    case kStatePause: return "PauseState";
    default: return "";
    }
}

bool GameAppFSM::IsEnterGamePlayMessage(uint32_t id) {
    for (uint32_t enter : kEnterGamePlayMessages) {
        if (id == enter) return true;
    }
    return false;
}

bool GameAppFSM::HandleMessage(unsigned int id, void* data) {
    if (IsEnterGamePlayMessage(id)) {
        // The machine steps its stack only while active, and an earlier leave message has switched
        // it off, so it is switched on before the state is changed.
        Start();
        mPendingState = kStateGamePlay;
        SwitchToPendingState();
        return false;
    }
    switch (id) {
    case kMsgRestartState:
        // Nothing to restart while the stack is empty.
        if (GetTopStateId() == kNoState) return false;
        if (GameFoundation::BaseState* state = GetState(GetTopStateId())) state->Restart();
        return false;
    case kMsgSetPendingState:
        // The id travels behind the pointer; a message without one changes nothing.
        if (data) mPendingState = *static_cast<const int32_t*>(data);
        return true;
    case kMsgLeaveGamePlay:
        Stop();
        return false;
    default:
        return false;
    }
}

int32_t GameAppFSM::SwitchToPendingState() {
    // With nothing pending, -1 becomes 4294967295 as an unsigned number, fails the test against 3,
    // and the stack stays as it is.
    if (!IsValidStateId(mPendingState)) return GetTopStateId();
    ChangeState(mPendingState, true);
    // The request is used up here; otherwise the same state would be entered again when the last
    // stacked state finishes.
    mPendingState = kNoPendingState;
    return kNoPendingState;
}

} // namespace Zazi::RivoriApp
