#pragma once
// The bridge to the marketing-content service: it reports each start or resume of the game,
// requests full-screen content by placement name, keeps preloaded requests per placement, reports
// store purchases, and passes the service's events (content closed, a request failed, a reward
// unlocked, a purchase asked for) to the marketing-content manager.
//
// The service is reached through a provider (IMarketingContentProvider). This system has no
// marketing service, so the product's provider has no content: every request fails at once,
// inside its call, and the manager's content-showing state ends there. The application's token
// and secret are deployment configuration (VUDUDA_MARKETING_TOKEN, VUDUDA_MARKETING_SECRET, empty
// by default), never part of the build and never logged; a request without them is refused as a
// failure.
#include <cstdint>
#include <string>

namespace Zazi::RivoriApp {

class VududaDezorPlayHaven;

// One content request, as the provider sees it.
struct MarketingContentRequest {
    std::string mPlacement;
    bool mShowImmediately = false;
};

class IMarketingContentProvider {
public:
    virtual ~IMarketingContentProvider() = default;
    virtual void Open(VududaDezorPlayHaven& bridge) = 0;
    // Answers through the bridge's events, within the call or later on the main thread.
    virtual void Send(VududaDezorPlayHaven& bridge, const MarketingContentRequest& request) = 0;
    virtual void Preload(VududaDezorPlayHaven& bridge, const MarketingContentRequest& request) = 0;
    virtual void CancelAll(VududaDezorPlayHaven& bridge) = 0;
    virtual void SetOptOut(bool optOut) = 0;
    virtual void TrackPurchase(const std::string& productId, int32_t quantity, int32_t resolution, const std::string& error) = 0;
};

// The product's provider: no content, ever, said at once.
class NoMarketingContent : public IMarketingContentProvider {
public:
    void Open(VududaDezorPlayHaven&) override {}
    void Send(VududaDezorPlayHaven& bridge, const MarketingContentRequest& request) override;
    void Preload(VududaDezorPlayHaven&, const MarketingContentRequest&) override {}
    void CancelAll(VududaDezorPlayHaven&) override {}
    void SetOptOut(bool) override {}
    void TrackPurchase(const std::string&, int32_t, int32_t, const std::string&) override {}
    static NoMarketingContent& Shared();
};

class VududaDezorPlayHaven {
public:
    static constexpr int32_t kPreloadSlots = 15;
    static constexpr const char* kProductPrefix = "com.zazi.mtx.";

    VududaDezorPlayHaven();
    // Not owned; null goes back to the product's provider.
    void SetProvider(IMarketingContentProvider* provider);

    void PHStartedOrResumed();
    void PHOptOut(bool optOut);
    void PHRequestContent(const char* placement, bool showImmediately);
    void PHCancelRequests();
    void TrackSucessfulPurchase(const std::string& productId, int32_t quantity, const char* receipt);
    void TrackFailedOrCancelledPurchase(const std::string& productId, int32_t quantity, const char* error, const char* receipt);
    void PHPreloadContent(const char* placement);
    // 1 to 14 for the placements that may be preloaded, 0 for any other (exact match).
    static int32_t getPreLoadEnumForString(const char* placement);
    // Every "com.zazi.mtx." taken out, the rest read as a decimal number; 0 when it is none.
    static int32_t ProductNumberOf(const std::string& productId);

    // ---- The service's events (main thread) -------------------------------------------------
    void OnContentDismissed(const std::string& placement);
    void OnRequestFailed(const std::string& placement, const std::string& error);
    void OnRewardUnlocked(const std::string& rewardName);
    void OnPurchaseRequested(const std::string& productId);

    bool IsSlotFilled(int32_t slot) const { return slot > 0 && slot < kPreloadSlots && mPreloadedRequests[slot]; }
    bool HasCredentials() const { return !mToken.empty() && !mSecret.empty(); }

private:
    IMarketingContentProvider& Provider();

    IMarketingContentProvider* mProvider = nullptr;
    bool mPreloadedRequests[kPreloadSlots] = {};
    std::string mPreloadedPlacements[kPreloadSlots];
    std::string mToken;
    std::string mSecret;
};

} // namespace Zazi::RivoriApp
