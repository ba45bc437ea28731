#include "services/social/RivoriSPManager.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageRC.h"
#include "runtime/MessageServer.h"
#include "server/BackendAccess.h"
#include "server/RivoriNetworkController.h"
#include "server/RivoriNetworkImageLoader.h"
#include "server/RivoriNetworkRequestMgr.h"

namespace Zazi::RivoriApp {

RivoriSPManager::RivoriSPManager() : mRequestMgr(std::make_unique<RivoriNetworkRequestMgr>()) { mRequestMgr->Init(); }

RivoriSPManager::~RivoriSPManager() {
    if (mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, kMsgPurchaseProduct);
    }
    if (RivoriNetworkController::HasInstance()) {
        RivoriNetworkController::GetInstance()->Shutdown();
        RivoriNetworkController::Destroy();
    }
    if (RivoriNetworkImageLoader::HasInstance()) {
        RivoriNetworkImageLoader::GetInstance()->Reset();
        RivoriNetworkImageLoader::Destroy();
    }
}

void RivoriSPManager::Init() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (mListening || !server) return;
    server->AddHandler(this, kMsgPurchaseProduct, false, 0);
    mListening = true;
}

bool RivoriSPManager::HandleMessage(unsigned int id, void*) {
    if (id != kMsgPurchaseProduct) return false;
    // The answer comes later than the request, as a store's would, never inside the tap's call.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessagePost(kMsgPurchaseNotConfirmed, new Messaging::MessageBasicRC<1>(kCodeUnknownProduct));
    }
    return false;
}

void RivoriSPManager::Shutdown() {
    if (mListening) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandler(this, kMsgPurchaseProduct);
        mListening = false;
    }
    if (RivoriNetworkController::HasInstance()) RivoriNetworkController::GetInstance()->Close();
}

void RivoriSPManager::UpdateConnectionState() {
    const bool wasAvailable = mNetworkAvailable;
    mNetworkAvailable = BackendAccess::IsConnected();
    if (!mNetworkAvailable) {
        SetServerReachable(false);
        return;
    }
    if (!wasAvailable) SetServerReachable(true);
}

void RivoriSPManager::SetServerReachable(bool reachable) { BackendAccess::SetServerReachable(reachable); }

void RivoriSPManager::SetBackendAllowed(bool allowed) { BackendAccess::SetBackendAllowed(allowed); }

bool RivoriSPManager::IsConnected() const { return BackendAccess::IsConnected(); }

void RivoriSPManager::RequestServerEndPoint() { BackendAccess::RequestServerEndPoint(); }

void RivoriSPManager::SetServerVersion(const char* version) { BackendAccess::SetServerVersion(version); }

const kelvstl::string& RivoriSPManager::GetServerVersion() const { return BackendAccess::GetServerVersion(); }

int32_t RivoriSPManager::GetClaimResult() const { return BackendAccess::GetClaimResult(); }

Json::JsonDomNode* RivoriSPManager::GetRewardItems() const { return BackendAccess::GetRewardItems(); }

} // namespace Zazi::RivoriApp
