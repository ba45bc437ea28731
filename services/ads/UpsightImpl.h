#pragma once
// The game's side of the marketing-content service: IUpsightImpl is what the marketing-content
// manager asks of it, UpsightImpl maps each operation onto the bridge (VududaDezorPlayHaven), and
// UpsightImplHolder keeps the one implementation, made on first use.
#include <cstdint>

namespace Zazi::RivoriApp {

class IUpsightImpl {
public:
    virtual void OnStartedOrResumed() = 0;
    virtual void OnWillResignActive() = 0;
    virtual void SetOptOut(bool optOut) = 0;
    virtual void RequestContent(const char* placement, bool showImmediately) = 0;
    virtual void CancelRequests() = 0;
    // The price is not passed on: the service tracks the product, the count and the receipt.
    virtual void TrackSuccessfulPurchase(const char* productId, double price, int32_t quantity, const char* receipt) = 0;
    virtual void TrackFailedPurchase(const char* productId, double price, int32_t quantity, const char* error,
                                     const char* receipt) = 0;
    virtual void PreloadContent(const char* placement) = 0;

protected:
    ~IUpsightImpl() = default;
};

class UpsightImplHolder {
public:
    // The bridge's implementation, made on first use; the one a test set instead, when set.
    static IUpsightImpl* Get();
    // Not owned; null goes back to the bridge's.
    static void Set(IUpsightImpl* impl);
};

} // namespace Zazi::RivoriApp
