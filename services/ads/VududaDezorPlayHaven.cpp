/*
 * Carries the game's marketing calls to a provider and the provider's events back to
 * UpsightManager. Callers take an IUpsightImpl from the holder; the default one wraps a single
 * bridge, which asks Provider() on each call for the set provider or the shared empty one.
 * PHStartedOrResumed must run first, since it reads the token and secret: until then content
 * requests fail, and preloads and purchase reports are dropped. A preloaded placement holds a
 * numbered slot until its content is dismissed or the game starts or resumes again. Dismissals and
 * failures both end in OnContentClosed, so the manager hears the end of a request either way.
 */
#include "services/ads/VududaDezorPlayHaven.h"

#include "services/ads/UpsightImpl.h"
#include "services/ads/UpsightManager.h"

#include "runtime/Trace.h"

#include <cstdlib>
#include <cstring>

namespace Zazi::RivoriApp {

namespace {

// The service's answer to a request it has no content for.
constexpr const char* kNoContent = "no content";

// An unset variable gives the same empty text as one set to nothing, so HasCredentials treats both
// as missing. The null test is needed because a std::string can't be built from a null pointer.
std::string Configured(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The bridge the holder's implementation talks to.
class UpsightImpl final : public IUpsightImpl {
public:
    void OnStartedOrResumed() override { mBridge.PHStartedOrResumed(); }
    void OnWillResignActive() override {}
    void SetOptOut(bool optOut) override { mBridge.PHOptOut(optOut); }
    void RequestContent(const char* placement, bool showImmediately) override {
        mBridge.PHRequestContent(placement, showImmediately);
    }
    void CancelRequests() override { mBridge.PHCancelRequests(); }
    // The double is dropped here, and the receipt goes no further than the bridge, whose parameter
    // for it is unnamed. A null product id becomes empty text before it turns into a std::string.
    void TrackSuccessfulPurchase(const char* productId, double, int32_t quantity, const char* receipt) override {
        mBridge.TrackSucessfulPurchase(productId ? productId : "", quantity, receipt);
    }
    void TrackFailedPurchase(const char* productId, double, int32_t quantity, const char* error, const char* receipt) override {
        mBridge.TrackFailedOrCancelledPurchase(productId ? productId : "", quantity, error, receipt);
    }
    void PreloadContent(const char* placement) override { mBridge.PHPreloadContent(placement); }

private:
    VududaDezorPlayHaven mBridge;
};

// Held but not owned: whoever sets it must keep it alive while it is set, and setting null brings
// the default implementation back.
IUpsightImpl* sUpsightImplOverride = nullptr;

} // namespace

IUpsightImpl* UpsightImplHolder::Get() {
    if (sUpsightImplOverride) return sUpsightImplOverride;
    // Made on first use and kept for the process, as the service's client is.
    static UpsightImpl* impl = new UpsightImpl();
    return impl;
}

void UpsightImplHolder::Set(IUpsightImpl* impl) { sUpsightImplOverride = impl; }

// The answer comes inside the call, so the manager's OnContentClosed has already run when
// PHRequestContent returns.
void NoMarketingContent::Send(VududaDezorPlayHaven& bridge, const MarketingContentRequest& request) {
    bridge.OnRequestFailed(request.mPlacement, kNoContent);
}

NoMarketingContent& NoMarketingContent::Shared() {
    static NoMarketingContent provider;
    return provider;
}

VududaDezorPlayHaven::VududaDezorPlayHaven() = default;

void VududaDezorPlayHaven::SetProvider(IMarketingContentProvider* provider) { mProvider = provider; }

IMarketingContentProvider& VududaDezorPlayHaven::Provider() { return mProvider ? *mProvider : NoMarketingContent::Shared(); }

int32_t VududaDezorPlayHaven::getPreLoadEnumForString(const char* placement) {
    // The position in this list is the slot number less one, so "game_launch" is 1 and
    // "top_singleplayer_leaderboard" is 14. A new entry needs the loop bound below and
    // kPreloadSlots raised with it; slot 0 stays free to mean no match.
    static constexpr const char* kPreloaded[] = {
        "game_launch",       "game_resume",         "coins_depleted_main_lobby",  "spins_depleted_main_lobby",
        "enter_mainlobby",   "enter_battles",       "enter_tournaments",          "end_of_single_player",
        "end_of_battle",     "end_of_tournament",   "end_of_dc3",                 "ige_store_exit_no_purchase",
        "reward_claim_spinboard", "top_singleplayer_leaderboard"};
    if (!placement) return 0;
    for (int32_t i = 0; i < 14; ++i) {
        if (std::strcmp(kPreloaded[i], placement) == 0) return i + 1;
    }
    return 0;
}

int32_t VududaDezorPlayHaven::ProductNumberOf(const std::string& productId) {
    std::string rest = productId;
    const size_t prefix = std::strlen(kProductPrefix);
    // The search starts again from the front after each erase, so a prefix formed by joining the
    // two remaining ends is removed too. "com.zazi.mtx.com.zazi.mtx.12" leaves "12". Each pass
    // shortens the text, so the loop ends.
    for (size_t at = rest.find(kProductPrefix); at != std::string::npos; at = rest.find(kProductPrefix)) rest.erase(at, prefix);
    // Digits only, as many as an int32 holds; anything else is no product number.
    if (rest.empty() || rest.size() > 9) return 0;
    int32_t number = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return 0;
        // Nine digits give at most 999999999, below the int32 limit of 2147483647, so this can't
        // overflow. Leading zeros are accepted: "007" gives 7.
        number = number * 10 + (c - '0');
    }
    return number;
}

// Each start or resume forgets the preloads, so every placement may be preloaded again, and reads
// the credentials anew before deciding whether to open the provider.
void VududaDezorPlayHaven::PHStartedOrResumed() {
    for (int32_t slot = 0; slot < kPreloadSlots; ++slot) {
        mPreloadedRequests[slot] = false;
        mPreloadedPlacements[slot].clear();
    }
    mToken = Configured("VUDUDA_MARKETING_TOKEN");
    mSecret = Configured("VUDUDA_MARKETING_SECRET");
    if (HasCredentials()) Provider().Open(*this);
}

void VududaDezorPlayHaven::PHOptOut(bool optOut) { Provider().SetOptOut(optOut); }

void VududaDezorPlayHaven::PHRequestContent(const char* placement, bool showImmediately) {
    const std::string name = placement ? placement : "";
    if (!HasCredentials()) {
        // Without the application's credentials the service would refuse the request.
        OnRequestFailed(name, "no credentials");
        return;
    }
    Provider().Send(*this, MarketingContentRequest{name, showImmediately});
}

void VududaDezorPlayHaven::PHCancelRequests() { Provider().CancelAll(*this); }

void VududaDezorPlayHaven::TrackSucessfulPurchase(const std::string& productId, int32_t quantity, const char*) {
    if (HasCredentials()) Provider().TrackPurchase(productId, quantity, 0, "");
}

void VududaDezorPlayHaven::TrackFailedOrCancelledPurchase(const std::string& productId, int32_t quantity, const char* error,
                                                          const char*) {
    if (HasCredentials()) Provider().TrackPurchase(productId, quantity, 1, error ? error : "");
}

void VududaDezorPlayHaven::PHPreloadContent(const char* placement) {
    const int32_t slot = getPreLoadEnumForString(placement);
    // A null placement gives slot 0 and leaves here, so the assignments below can build strings
    // from the pointer. A filled slot stops a second preload of the same placement.
    if (slot == 0 || mPreloadedRequests[slot] || !HasCredentials()) return;
    // The slot is filled before the provider is called, so a dismissal reported from inside
    // Preload empties it and it stays empty.
    mPreloadedRequests[slot] = true;
    mPreloadedPlacements[slot] = placement;
    Provider().Preload(*this, MarketingContentRequest{placement, false});
}

void VududaDezorPlayHaven::OnContentDismissed(const std::string& placement) {
    ZAZI_TRACE(1, "RivoriApp", 0, "[OK] User dismissed request: %s", placement.c_str());
    const int32_t slot = getPreLoadEnumForString(placement.c_str());
    if (slot != 0) {
        mPreloadedRequests[slot] = false;
        mPreloadedPlacements[slot].clear();
    }
    UpsightManager::GetInstance()->OnContentClosed();
}

void VududaDezorPlayHaven::OnRequestFailed(const std::string&, const std::string& error) {
    ZAZI_TRACE(1, "RivoriApp", 0, "[ERROR] Failed with error: %s", error.c_str());
    UpsightManager::GetInstance()->OnContentClosed();
}

void VududaDezorPlayHaven::OnRewardUnlocked(const std::string& rewardName) {
    UpsightManager::GetInstance()->OnRewardUnlocked(rewardName.c_str());
}

// An id that isn't a product number reaches the manager as 0.
void VududaDezorPlayHaven::OnPurchaseRequested(const std::string& productId) {
    UpsightManager::GetInstance()->OnMakePurchase(ProductNumberOf(productId));
}

} // namespace Zazi::RivoriApp
