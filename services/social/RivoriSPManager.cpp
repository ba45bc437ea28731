#include "services/social/RivoriSPManager.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

void RivoriSPManager::Init() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (mListening || !server) return;
    server->AddHandler(this, kMsgPurchaseProduct, false, 0);
    mListening = true;
}

void RivoriSPManager::Shutdown() {
    if (!mListening) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, kMsgPurchaseProduct);
    mListening = false;
}

bool RivoriSPManager::HandleMessage(unsigned int id, void*) {
    if (id != kMsgPurchaseProduct) return false;
    // The answer comes later than the request, as a store's would, never inside the tap's call.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessagePost(kMsgPurchaseNotConfirmed, new Messaging::MessageBasicRC<1>(kCodeUnknownProduct));
    }
    return false;
}

} // namespace Zazi::RivoriApp
