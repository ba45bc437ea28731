/*
 * Keeps what is known about the backend in memory and turns a report that it is reachable into a
 * request for the server end point. Such a request is queued only while IsConnected holds, which
 * joins the allowed flag with the host kept in BackendSettings. The state sits in function statics
 * without a lock, so callers must stay on one thread.
 */
#include "server/BackendAccess.h"

#include "data/json/JsonDomNode.h"
#include "profile/player/PlayerRecordStore.h"
#include "server/BackendSettings.h"
#include "server/RivoriGetServerEndPointRequest.h"
#include "server/RivoriNetworkController.h"

namespace Zazi::RivoriApp {

namespace {

// Reset assigns a fresh object, so these initial values are also the state after a reset; a new
// field needs a default that suits both.
struct BackendAccessState {
    bool mReachable = false;
    bool mAllowed = true;
    bool mEndPointReceived = false;
    bool mEndPointRequested = false;
    int32_t mClaimResult = BackendAccess::kClaimResultNone;
    kelvstl::string mVersion;
    kelvstl::string mCountry = BackendAccess::kDefaultCountry;
};

// Owned apart from the state, so that a reset of the state frees it.
Json::JsonDomNode*& RewardItems() {
    static Json::JsonDomNode* items = nullptr;
    return items;
}

BackendAccessState& AccessState() {
    static BackendAccessState state;
    return state;
}

} // namespace

void BackendAccess::SetServerReachable(bool reachable) {
    BackendAccessState& state = AccessState();
    // Stored before the message goes out, so a receiver that asks IsServerReachable gets the new
    // answer.
    state.mReachable = reachable;
    SendGameMessage(reachable ? kMessageServerReachable : kMessageServerUnreachable, nullptr);
    if (reachable && !state.mEndPointReceived && !state.mEndPointRequested) {
        // While this flag stands, further reachable reports queue no second request.
        state.mEndPointRequested = true;
        RequestServerEndPoint();
    }
}

bool BackendAccess::IsConnected() { return AccessState().mAllowed && NARC::BackendSettings::IsEndPointKnown(); }

void BackendAccess::RequestServerEndPoint() {
    if (!IsConnected()) return;
    AccessState().mEndPointReceived = false;
    RivoriNetworkController::GetInstance()->AddRequest(new RivoriGetServerEndPointRequest(""), true);
}

void BackendAccess::ClearEndPointRequested() { AccessState().mEndPointRequested = false; }

void BackendAccess::SetCountry(const char* country) { AccessState().mCountry = country ? country : ""; }

const kelvstl::string& BackendAccess::GetCountry() { return AccessState().mCountry; }

void BackendAccess::SetClaimResult(int32_t result) { AccessState().mClaimResult = result; }

int32_t BackendAccess::GetClaimResult() { return AccessState().mClaimResult; }

void BackendAccess::SetRewardItems(Json::JsonDomNode* items) {
    // Setting the pointer already held must not destroy it. Otherwise the old node is destroyed
    // here, and a pointer taken earlier from GetRewardItems must not be used after this call.
    if (RewardItems() == items) return;
    Json::JsonDomNode::DestroyNode(RewardItems());
    RewardItems() = items;
}

Json::JsonDomNode* BackendAccess::GetRewardItems() { return RewardItems(); }

bool BackendAccess::IsServerReachable() { return AccessState().mReachable; }

void BackendAccess::SetBackendAllowed(bool allowed) { AccessState().mAllowed = allowed; }

bool BackendAccess::IsBackendAllowed() { return AccessState().mAllowed; }

void BackendAccess::SetServerVersion(const char* version) { AccessState().mVersion = version ? version : ""; }

const kelvstl::string& BackendAccess::GetServerVersion() { return AccessState().mVersion; }

void BackendAccess::SetEndPointReceived(bool received) { AccessState().mEndPointReceived = received; }

bool BackendAccess::IsEndPointReceived() { return AccessState().mEndPointReceived; }

void BackendAccess::Reset() {
    AccessState() = BackendAccessState();
    SetRewardItems(nullptr);
}

} // namespace Zazi::RivoriApp
