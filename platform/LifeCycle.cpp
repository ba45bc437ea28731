/*
 * Turns the host's raw life-cycle messages into states, and announces a new state first as a
 * processed message, then as a listener call. Init registers for the raw ids and sends the
 * start-up message itself. HandleLifeCycleMessage filters by the current state and picks an On
 * method, which moves mState through Announce or Stop. The class at the end puts a volume-key
 * filter in front of the same path.
 */
#include "platform/LifeCycle.h"

#include "platform/ISystem.h"
#include "platform/PlatformMessages.h"
#include "runtime/MessageServer.h"

namespace Zazi::Brasq {

namespace {

constexpr uint32_t kRawIds[] = {MessageId::kStopRequest,        MessageId::kBecameActive,
                                MessageId::kResigningActive,    MessageId::kEnteredBackground,
                                MessageId::kEnteringForeground, MessageId::kStartUp};

} // namespace

LifeCycle::LifeCycle() = default;

LifeCycle::~LifeCycle() = default;

bool LifeCycle::Init(ISystem* system, Allocator::ICoreAllocator* allocator) {
    mSystem = system;
    mAllocator = allocator;
    mMsgDispatcher = system ? system->GetMessageDispatcher() : nullptr;
    mListeners.SetAllocator(allocator);
    if (!mMsgDispatcher) return false;
    // The handlers must be in place before the send below, since start-up reaches OnStartUp
    // through this object's own registration.
    for (uint32_t id : kRawIds) mMsgDispatcher->AddHandler(this, id, false, 0);
    mMsgDispatcher->MessageSend(MessageId::kStartUp, nullptr, nullptr);
    return true;
}

void LifeCycle::Shutdown() {
    if (!mMsgDispatcher) return;
    for (uint32_t id : kRawIds) mMsgDispatcher->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
}

bool LifeCycle::HandleLifeCycleMessage(uint32_t id, void*) {
    if (mState == kStateStopped || mState == kStateStopping) return true;
    // Before start-up only kStartUp counts; later it falls to the default case, so a second one
    // changes nothing.
    if (mState == kStateCreated) {
        if (id == MessageId::kStartUp) OnStartUp();
        return true;
    }
    switch (id) {
    case MessageId::kStopRequest: OnStopRequest(); break;
    case MessageId::kBecameActive: OnActivate(); break;
    case MessageId::kResigningActive: OnDeactivate(); break;
    case MessageId::kEnteredBackground: OnEnterBackground(); break;
    case MessageId::kEnteringForeground: OnEnterForeground(); break;
    default: break;
    }
    return true;
}

void LifeCycle::Announce(int32_t state, uint32_t processedId, void (ILifeCycleListener::*call)()) {
    if (mState == state) return;
    // Stored before anyone is told, so a handler asking GetState sees the new state, and a nested
    // request for the same one ends at the test above.
    mState = state;
    if (mMsgDispatcher) mMsgDispatcher->MessageSend(processedId, nullptr, nullptr);
    mListeners.Notify([call](ILifeCycleListener* listener) { (listener->*call)(); });
}

void LifeCycle::Stop() {
    if (mState != kStateStopping) {
        // Set before the calls: raw messages arriving during them are dropped, and a nested
        // OnStopRequest returns at once.
        mState = kStateStopping;
        if (mMsgDispatcher) mMsgDispatcher->MessageSend(MessageId::kLifeCycleStopped, nullptr, nullptr);
        mListeners.Notify([](ILifeCycleListener* listener) { listener->OnLifeCycleStopped(); });
    }
    mState = kStateStopped;
}

void LifeCycle::OnStartUp() {
    Announce(kStateInitialised, MessageId::kLifeCycleInitialised, &ILifeCycleListener::OnLifeCycleInitialised);
    Announce(kStateInactive, MessageId::kLifeCycleForeground, &ILifeCycleListener::OnLifeCycleForeground);
    Announce(kStateActive, MessageId::kLifeCycleActive, &ILifeCycleListener::OnLifeCycleActive);
}

void LifeCycle::OnActivate() {
    Announce(kStateActive, MessageId::kLifeCycleActive, &ILifeCycleListener::OnLifeCycleActive);
}

void LifeCycle::OnDeactivate() {
    // Without this test a late deactivation would raise the state from background (3) to inactive
    // (4) and announce a pause.
    if (mState == kStateBackground) return;
    Announce(kStateInactive, MessageId::kLifeCyclePaused, &ILifeCycleListener::OnLifeCycleInactive);
}

void LifeCycle::OnEnterBackground() {
    if (mState == kStateActive)
        Announce(kStateInactive, MessageId::kLifeCyclePaused, &ILifeCycleListener::OnLifeCycleInactive);
    // Reads mState afresh: from active (5) the step above has left inactive (4), so both
    // announcements go out and the state ends at 3.
    if (mState == kStateInactive)
        Announce(kStateBackground, MessageId::kLifeCycleBackground, &ILifeCycleListener::OnLifeCycleBackground);
}

void LifeCycle::OnEnterForeground() {
    // An active application would otherwise fall back to inactive.
    if (mState == kStateActive) return;
    Announce(kStateInactive, MessageId::kLifeCycleForeground, &ILifeCycleListener::OnLifeCycleForeground);
}

void LifeCycle::OnStopRequest() {
    if (mState == kStateStopping) return;
    if (mState == kStateActive)
        Announce(kStateInactive, MessageId::kLifeCyclePaused, &ILifeCycleListener::OnLifeCycleInactive);
    if (mState == kStateInactive)
        Announce(kStateBackground, MessageId::kLifeCycleBackground, &ILifeCycleListener::OnLifeCycleBackground);
    Stop();
}

bool LifeCycleIgnoreVolumeMessage::Init(ISystem* system, Allocator::ICoreAllocator* allocator) {
    mIgnoreNextDeactivate = false;
    // mMsgDispatcher is not set until the base Init runs, so the system is asked for the server
    // here.
    if (system && system->GetMessageDispatcher())
        system->GetMessageDispatcher()->AddHandler(this, MessageId::kRawKeyDown, false, 0);
    return LifeCycle::Init(system, allocator);
}

void LifeCycleIgnoreVolumeMessage::Shutdown() {
    if (mMsgDispatcher) mMsgDispatcher->RemoveHandler(this, MessageId::kRawKeyDown, Messaging::Server::kAnyPriority);
    LifeCycle::Shutdown();
}

bool LifeCycleIgnoreVolumeMessage::HandleLifeCycleMessage(uint32_t id, void* data) {
    if (id != MessageId::kRawKeyDown) return LifeCycle::HandleLifeCycleMessage(id, data);
    const auto* key = static_cast<const MessageKeyData*>(data);
    if (key && (key->mKeyCode == kVolumeUpKey || key->mKeyCode == kVolumeDownKey)) mIgnoreNextDeactivate = true;
    return true;
}

void LifeCycleIgnoreVolumeMessage::OnDeactivate() {
    const bool ignore = mIgnoreNextDeactivate;
    // One press excuses one deactivation: in an active application, volume up and then two
    // deactivations announce only the second. OnEnterBackground does not pass through here, so it
    // still announces inactive.
    mIgnoreNextDeactivate = false;
    if (!ignore) LifeCycle::OnDeactivate();
}

} // namespace Zazi::Brasq
