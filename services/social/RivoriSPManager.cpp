#include "services/social/RivoriSPManager.h"

#include "server/BackendAccess.h"
#include "server/RivoriNetworkController.h"
#include "server/RivoriNetworkImageLoader.h"
#include "server/RivoriNetworkRequestMgr.h"

namespace Zazi::RivoriApp {

RivoriSPManager::RivoriSPManager() : mRequestMgr(std::make_unique<RivoriNetworkRequestMgr>()) { mRequestMgr->Init(); }

RivoriSPManager::~RivoriSPManager() {
    if (RivoriNetworkController::HasInstance()) {
        RivoriNetworkController::GetInstance()->Shutdown();
        RivoriNetworkController::Destroy();
    }
    if (RivoriNetworkImageLoader::HasInstance()) {
        RivoriNetworkImageLoader::GetInstance()->Reset();
        RivoriNetworkImageLoader::Destroy();
    }
}

void RivoriSPManager::Init() {}

void RivoriSPManager::Shutdown() {
    if (RivoriNetworkController::HasInstance()) RivoriNetworkController::GetInstance()->Close();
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
