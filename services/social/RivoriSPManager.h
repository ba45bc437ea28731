#pragma once
// The manager of the social platform: its connection state, pending purchases and the store
// catalog, as the application's start-up, life cycle and shutdown reach it; and the owner of the
// backend's single requests: the request manager, the network controller and the image loader.
// The backend state itself (reachability, the refusal of this client, the server's version, the
// end point, the last claim) lives in the command layer's BackendAccess, which the requests
// write from below; the manager passes it on.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>
#include <memory>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class RivoriNetworkRequestMgr;

// Stand-in for the purchase, catalog and life-cycle parts until the social subsystem lands: those
// hooks do nothing, and a purchase asked for with game message 518 fails at once, as there is no
// store to sell it: the store's answer "ended without a confirmation" (624, code 3: the store does
// not know the product) is posted. The connection state counts the network as available while
// the backend can be used (no reachability service is asked). The backend requests it owns are
// real.
class RivoriSPManager : public Zazi::GameFoundation::Singleton<RivoriSPManager>, public Messaging::IHandler {
public:
    static constexpr uint32_t kMsgPurchaseProduct = 518;
    static constexpr uint32_t kMsgPurchaseNotConfirmed = 624;
    static constexpr intptr_t kCodeUnknownProduct = 3;

    RivoriSPManager();
    // Ends the network controller's transfers without completing them, then the controller, the
    // image loader and the request manager.
    ~RivoriSPManager();

    // Listens for purchase requests on the game server.
    void Init();
    bool HandleMessage(unsigned int id, void* data) override;
    // Fails every request still waiting in the network controller and refuses later ones.
    void Shutdown();
    // A pending purchase is announced as interrupted when the application leaves.
    void OnEnterBackground() {}
    // The connection state is computed afresh on return.
    void OnEnterForeground() { UpdateConnectionState(); }
    // Available now and not before: the server counts as reachable, which asks for the server's
    // end point once while it is unknown (and sends 648). Not available: not reachable (649).
    void UpdateConnectionState();
    bool IsNetworkAvailable() const { return mNetworkAvailable; }
    void RefreshStoreCatalog() {}

    RivoriNetworkRequestMgr* GetRequestManager() { return mRequestMgr.get(); }

    void SetServerReachable(bool reachable);
    // False: from now on the connection counts as down and no backend traffic goes out.
    void SetBackendAllowed(bool allowed);
    bool IsConnected() const;
    void RequestServerEndPoint();
    void SetServerVersion(const char* version);
    const kelvstl::string& GetServerVersion() const;
    int32_t GetClaimResult() const;
    Json::JsonDomNode* GetRewardItems() const;

private:
    std::unique_ptr<RivoriNetworkRequestMgr> mRequestMgr;
    bool mListening = false;
    bool mNetworkAvailable = false;
};

} // namespace Zazi::RivoriApp
