#pragma once
// The game's hub between its screens and the platform services: it keeps the connection state
// (648 up, 649 down), runs the in-app purchase flow between the store screens, the store's
// products and the social-platform interface, pays the rewards for rating the app and for
// enabling push notes, opens the rating page, and claims finishers that friends shared. It owns
// the backend's single requests: the request manager, the network controller and the image
// loader. The backend state itself (reachability, the refusal of this client, the server's
// version, the end point, the last claim) lives in the command layer's BackendAccess, which the
// requests write from below; the manager passes it on.
#include "runtime/IHandler.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"
#include "server/StoreCallbacks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
}

namespace Zazi::RivoriApp {

class RivoriNetworkRequestMgr;

// The store's products as the purchase flow needs them. The store's product managers sit beside
// this library, so the application installs them; with none installed no product is known.
class IStoreProducts {
public:
    virtual ~IStoreProducts() = default;
    // The product's number and its store item number; false when the current products lack it.
    virtual bool FindProduct(int32_t productId, int32_t& number, int32_t& storeItemNumber) = 0;
    // Products made from the catalog's items become the current ones when there is at least one;
    // false (the current ones stay) for a catalog without items.
    virtual bool InstallCatalog(const IPSP::StoreProductList* catalog) = 0;
    // An empty product list becomes the current one.
    virtual void InstallEmpty() = 0;
};

// Asks the player whether a finisher a friend shared should be claimed; the answer comes back
// through RivoriSPManager::AnswerFinisherClaim.
class IClaimConsent {
public:
    virtual ~IClaimConsent() = default;
    virtual void AskToClaimFinisher() = 0;
};

// The social platform's side of the session: connection state, the store's catalogue and purchase
// flow (a purchase that arrives while none runs, 625 while idle, is kept among the player's
// pending receipts and announced, 588), once-only rewards and consented finisher claims.
class RivoriSPManager : public Zazi::GameFoundation::Singleton<RivoriSPManager>, public Messaging::IHandler {
public:
    static constexpr uint32_t kMsgConnectionUp = 648;
    static constexpr uint32_t kMsgConnectionDown = 649;
    static constexpr uint32_t kMsgShareFinisherTapped = 198;
    static constexpr uint32_t kMsgRateApp = 279;
    static constexpr uint32_t kMsgEnablePushNotes = 286;
    static constexpr uint32_t kMsgStoreOutcome = 425;
    static constexpr uint32_t kMsgPurchaseProduct = 518;
    static constexpr uint32_t kMsgShareLinkArrived = 562;
    static constexpr uint32_t kMsgClaimWaitsForLogin = 564;
    static constexpr uint32_t kMsgStoreFlagSet = 656;
    static constexpr uint32_t kMsgStoreFlagCleared = 657;
    static constexpr uint32_t kMsgStoreEvent785 = 785;
    static constexpr uint32_t kMsgSocialIdLinked = 795;
    static constexpr uint32_t kMsgCatalogProcessed = 622;
    static constexpr uint32_t kMsgTransactionWhileIdle = 588;
    static constexpr uint32_t kMsgPurchaseSucceeded = 590;
    static constexpr uint32_t kMsgPurchaseEnded = 591;
    static constexpr int32_t kCodeUnknownProduct = StoreCallbacks::kResultUnknownProduct;
    static constexpr int32_t kUnlockAppRated = 1009;
    static constexpr int32_t kReasonAppRated = 26;
    static constexpr int32_t kReasonPushNotes = 21;
    static constexpr int32_t kPurchaseIdle = 0;
    static constexpr int32_t kPurchaseRunning = 1;
    // Connection types of the reachability query.
    static constexpr int kConnectionCellular = 2;
    static constexpr int kConnectionWifi = 3;

    RivoriSPManager();
    // Ends the network controller's transfers without completing them, then the controller, the
    // image loader and the request manager.
    ~RivoriSPManager() override;

    // Listens on the game server, computes the connection once and installs an empty product list.
    void Init();
    bool HandleMessage(unsigned int id, void* data) override;
    // Fails every request still waiting in the network controller and refuses later ones.
    void Shutdown();
    // A purchase running now ends as failed (624 with code 3): none survives the background.
    void OnEnterBackground();
    // The connection afresh; the store flag announced again.
    void OnEnterForeground();

    // Available: the client is accepted, a game server is set, the reachability query reports
    // cellular or Wi-Fi and the connection is not forced off. Copied into the command layer's
    // online flag. Becoming available marks the server reachable (648, and the end point asked
    // for while unknown); each computation without a network marks it unreachable (649).
    void UpdateConnectionState();
    bool IsNetworkAvailable() const { return mNetworkAvailable; }
    // Recomputes first when asked to (callers that give no answer ask for it).
    bool IsConnected(bool recompute = true);
    void SetServerReachable(bool reachable);
    void SetForcedOffline(bool forced);
    // False: from now on the connection counts as down and no backend traffic goes out.
    void SetBackendAllowed(bool allowed);
    void RequestServerEndPoint();
    void SetServerVersion(const char* version);
    const kelvstl::string& GetServerVersion() const;
    int32_t GetClaimResult() const;
    Json::JsonDomNode* GetRewardItems() const;
    RivoriNetworkRequestMgr* GetRequestManager() { return mRequestMgr.get(); }

    // Purchases: a known product while the player has an id and the network is there starts one;
    // anything else ends at once (591). Null: no product.
    void StartPurchase(const int32_t* productId);
    void RefreshStoreCatalog();
    void RestorePurchases();
    int32_t GetPurchaseState() const { return mPurchaseState; }
    int32_t GetCurrentProduct() const { return mCurrentProduct; }
    bool HasStoreFlag() const { return mStoreFlag; }
    // The store's catalogue could not be had (623) and none has come since (621): the store cannot
    // be reached, and prices that wait for it never come.
    bool IsCatalogMissing() const { return mCatalogMissing; }
    static void SetStoreProducts(IStoreProducts* products);

    // Finisher claims: a link's token waits for the player's consent before anything is claimed.
    void OfferFinisherClaim(const std::string& token);
    void AnswerFinisherClaim(bool accepted);
    // Sends the consented claim while the network is there and the player is logged in; tells the
    // player a login is needed (564) when not logged in.
    void ClaimFinisher();
    bool HasPendingClaimToken() const { return !mPendingClaimToken.empty(); }
    static void SetClaimConsent(IClaimConsent* consent);
    void SendPassUpPushNotification(const char* name, int32_t score, const std::vector<int64_t>& passedIds);

    // The rating page of this build (its identifier ends in ".inc" or ".bv"), from the data store
    // or the fallback on the link-redirect host (a setting, https, empty by default); empty for
    // any other build.
    std::string GetRateAppUrl() const;
    static int32_t GetTotalGameSessions();
    static void SetRateLinkHost(const std::string& host);

private:
    void HandleStoreMessage(unsigned int id, void* data);
    void BuildCatalogProducts(const IPSP::StoreProductList* catalog);
    void ResetPurchase();
    void PayRatingReward();
    void PayPushNotesReward();
    void RequestShareLink();

    std::unique_ptr<RivoriNetworkRequestMgr> mRequestMgr;
    int32_t mPurchaseState = kPurchaseIdle;
    int32_t mCurrentProduct = -1;
    bool mStoreFlag = false;
    bool mCatalogMissing = false;
    bool mNetworkAvailable = false;
    bool mForcedOffline = false;
    bool mListening = false;
    bool mClaimConsented = false;
    std::string mPendingClaimToken;
    bool mShareRequested = false;
};

} // namespace Zazi::RivoriApp
