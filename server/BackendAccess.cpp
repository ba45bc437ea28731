#include "server/BackendAccess.h"

#include "profile/player/PlayerRecordStore.h"

namespace Zazi::RivoriApp {

namespace {

struct BackendAccessState {
    bool mReachable = false;
    bool mAllowed = true;
    bool mEndPointReceived = false;
    kelvstl::string mVersion;
};

BackendAccessState& AccessState() {
    static BackendAccessState state;
    return state;
}

} // namespace

void BackendAccess::SetServerReachable(bool reachable) {
    AccessState().mReachable = reachable;
    SendGameMessage(reachable ? kMessageServerReachable : kMessageServerUnreachable, nullptr);
}

bool BackendAccess::IsServerReachable() { return AccessState().mReachable; }

void BackendAccess::SetBackendAllowed(bool allowed) { AccessState().mAllowed = allowed; }

bool BackendAccess::IsBackendAllowed() { return AccessState().mAllowed; }

void BackendAccess::SetServerVersion(const char* version) { AccessState().mVersion = version ? version : ""; }

const kelvstl::string& BackendAccess::GetServerVersion() { return AccessState().mVersion; }

void BackendAccess::SetEndPointReceived(bool received) { AccessState().mEndPointReceived = received; }

bool BackendAccess::IsEndPointReceived() { return AccessState().mEndPointReceived; }

void BackendAccess::Reset() { AccessState() = BackendAccessState(); }

} // namespace Zazi::RivoriApp
