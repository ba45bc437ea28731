/*
 * Combines two flags, active and requested, into one keep-awake state and sends its changes
 * through the message server. UpdateKeepAwake compares and posts; HandleMessage receives the
 * message and calls ApplyKeepAwake, where the Linux class tells the host. Life-cycle messages
 * drive the active flag.
 */
#include "platform/PowerManager.h"

#include "platform/ISystem.h"
#include "platform/PlatformMessages.h"
#include "runtime/MessageServer.h"

namespace Zazi::Brasq {

namespace {

// Init and Shutdown both walk this list; an id added here also needs a case in HandleMessage, or
// it is ignored.
constexpr uint32_t kPowerManagerHandledIds[] = {MessageId::kLifeCycleActive, MessageId::kLifeCyclePaused,
                                    MessageId::kKeepAwakeChanged};

} // namespace

bool PowerManager::Init(ISystem* system, Allocator::ICoreAllocator* allocator) {
    mSystem = system;
    mAllocator = allocator;
    mMsgAllocator = system ? system->GetMessageAllocator() : nullptr;
    mMsgDispatcher = system ? system->GetMessageDispatcher() : nullptr;
    if (mMsgDispatcher) {
        for (uint32_t id : kPowerManagerHandledIds) mMsgDispatcher->AddHandler(this, id, false, 0);
    }
    mActive = true;
    mKeepAwakeRequested = true;
    UpdateKeepAwake();
    return true;
}

void PowerManager::Shutdown() {
    // With both flags off the update leaves mAppliedState false, so a later Init sees a change
    // again.
    mActive = false;
    mKeepAwakeRequested = false;
    UpdateKeepAwake();
    if (mMsgDispatcher) {
        for (uint32_t id : kPowerManagerHandledIds) mMsgDispatcher->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    mAllocator = nullptr;
    mMsgAllocator = nullptr;
    mMsgDispatcher = nullptr;
    mSystem = nullptr;
}

bool PowerManager::IsKeepAwakeActive() { return mActive && mKeepAwakeRequested; }

// While inactive the state is false either way, so the request is only remembered and takes effect
// in OnActivated.
void PowerManager::SetKeepAwake(bool keepAwake) {
    mKeepAwakeRequested = keepAwake;
    UpdateKeepAwake();
}

void PowerManager::UpdateKeepAwake() {
    const bool state = IsKeepAwakeActive();
    if (state == mAppliedState) return;
    mAppliedState = state;
    if (!mMsgDispatcher || !mMsgAllocator) return;
    auto* toggle = MessageRC::Create<MessageToggle>(mMsgAllocator, "ZaziMCore::PowerManager::MessageToggle");
    if (!toggle) return;
    toggle->mValue = state ? 1 : 0;
    mMsgDispatcher->MessagePost(MessageId::kKeepAwakeChanged, toggle, 0, nullptr);
}

void PowerManager::OnActivated() {
    mActive = true;
    UpdateKeepAwake();
}

void PowerManager::OnDeactivated() {
    // The request flag is left alone, so activation can restore keep-awake after a pause.
    mActive = false;
    UpdateKeepAwake();
}

bool PowerManager::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case MessageId::kKeepAwakeChanged:
        // Applies the value carried by the message, not the current flags; a message without a
        // payload is ignored.
        if (const auto* toggle = static_cast<const MessageToggle*>(data)) ApplyKeepAwake(toggle->mValue != 0);
        break;
    case MessageId::kLifeCycleActive: OnActivated(); break;
    case MessageId::kLifeCyclePaused: OnDeactivated(); break;
    default: break;
    }
    return true;
}

void PowerManagerLinux::ApplyKeepAwake(bool keepAwake) {
    if (mControl) mControl->SetIdleTimerDisabled(keepAwake);
}

} // namespace Zazi::Brasq
