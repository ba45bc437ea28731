#include "services/store/RivoriServiceMessageListener.h"

#include "runtime/GameMessaging.h"
#include "server/StoreCallbacks.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

namespace {

constexpr uint32_t kStoreOutcomeMessages[] = {
    RivoriServiceMessageListener::kMsgPurchaseCompleted,    RivoriServiceMessageListener::kMsgLatePurchaseCompleted,
    RivoriServiceMessageListener::kMsgPurchaseFailed,       StoreCallbacks::kMsgPurchaseRestored,
    RivoriServiceMessageListener::kMsgRestorePopupRequest,  RivoriServiceMessageListener::kMsgRestoreFinished,
    RivoriServiceMessageListener::kMsgRestoreFinishedEmpty,
};

} // namespace

RivoriServiceMessageListener::~RivoriServiceMessageListener() { Unregister(); }

void RivoriServiceMessageListener::Register() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (mRegistered || !server) return;
    for (uint32_t id : kStoreOutcomeMessages) server->AddHandler(this, id, false, 0);
    mRegistered = true;
}

void RivoriServiceMessageListener::Unregister() {
    if (!mRegistered) return;
    // The server may be gone already at the very end of shutdown; it took its handlers with it.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kStoreOutcomeMessages) server->RemoveHandler(this, id);
    }
    mRegistered = false;
}

bool RivoriServiceMessageListener::HandleMessage(unsigned int id, void* data) {
    if (id != kMsgRestorePopupRequest) return false;
    mRestorePopup = data != nullptr;
    return true;
}

} // namespace Zazi::RivoriApp
