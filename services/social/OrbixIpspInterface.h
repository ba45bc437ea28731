#pragma once
// The social platform's interface: the game's one door to the platform SDK for its language,
// its purchases and its custom tracking events.
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"
#include "server/StoreCallbacks.h"

#include <cstdint>
#include <deque>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::IPSP {

// Stand-in until the platform SDK lands: the language code is kept, custom tracking events are held where the SDK would queue them, the store's callbacks are kept, a purchase is refused as of a product the store does not know (there is no store on this system), and the rest does nothing.
class OrbixIpspInterface : public GameFoundation::Singleton<OrbixIpspInterface> {
public:
    // A custom tracking event carries exactly this many keys.
    static constexpr int32_t kTrackingKeyCount = 10;
    // The latest events kept; older ones are let go.
    static constexpr size_t kKeptTrackingEvents = 256;

    // One custom tracking event as the SDK records it: its type and the type code and value of
    // each of its keys.
    struct TrackingEvent {
        int32_t mEventType = 0;
        int32_t mKeyTypes[kTrackingKeyCount] = {};
        kelvstl::string mKeyValues[kTrackingKeyCount];
    };

    using PointerCallback = void (*)(void*);
    using PointerValueCallback = void (*)(void*, int32_t);
    using CatalogCallback = void (*)(const StoreProductList*);
    using PurchaseResultCallback = void (*)(const StoreItem*, int32_t);
    using MobileUserIdCallback = void (*)(int32_t);
    using RestoredItemCallback = void (*)(const StoreItem*);

    OrbixIpspInterface() = default;
    virtual ~OrbixIpspInterface() = default;

    // The SDK's start and end, from the application's purchase-interface start and shutdown.
    void Init(Allocator::ICoreAllocator*) {}
    void Shutdown() {}
    // The store's catalog asked for again.
    void RefreshCatalog() {}

    // The store's callbacks, installed once by the launch hook.
    void SetStoreCallback5(PointerCallback callback) { mStoreCallback5 = callback; }
    void SetStoreCallback3(PointerValueCallback callback) { mStoreCallback3 = callback; }
    void SetStoreCallback4(PointerValueCallback callback) { mStoreCallback4 = callback; }
    void SetCatalogCallback(CatalogCallback callback) { mCatalogCallback = callback; }
    void SetPurchaseResultCallback(PurchaseResultCallback callback) { mPurchaseResultCallback = callback; }
    void SetStoreCallback6(PointerValueCallback callback) { mStoreCallback6 = callback; }
    void SetStoreCallback7(MobileUserIdCallback callback) { mMobileUserIdCallback = callback; }
    void SetRestoredItemCallback(RestoredItemCallback callback) { mRestoredItemCallback = callback; }
    bool HasStoreCallbacks() const {
        return mStoreCallback5 && mStoreCallback3 && mStoreCallback4 && mCatalogCallback && mPurchaseResultCallback &&
               mStoreCallback6 && mMobileUserIdCallback && mRestoredItemCallback;
    }

    // Buys the product at the catalog index: the store knows none here, so the purchase-result
    // callback hears of no item and the unknown-product code.
    void Purchase(int32_t productIndex);

    // The string manager's language id; ids the SDK has no code for are sent as English.
    void SetLanguage(int32_t languageId);
    // The code last handed to the SDK ("en" before any).
    const char* GetLanguageCode() const { return mLanguageCode; }

    // Keys 1 to 10 of the pairs given (type codes and values); 1 when recorded, 0 when fewer
    // than ten arrive (the event is dropped).
    int32_t LogTelemetryEvent(int32_t eventType, int32_t count, const int32_t* types, const kelvstl::string* values);
    const std::deque<TrackingEvent>& GetTrackingEvents() const { return mTrackingEvents; }

private:
    PointerCallback mStoreCallback5 = nullptr;
    PointerValueCallback mStoreCallback3 = nullptr;
    PointerValueCallback mStoreCallback4 = nullptr;
    CatalogCallback mCatalogCallback = nullptr;
    PurchaseResultCallback mPurchaseResultCallback = nullptr;
    PointerValueCallback mStoreCallback6 = nullptr;
    MobileUserIdCallback mMobileUserIdCallback = nullptr;
    RestoredItemCallback mRestoredItemCallback = nullptr;
    const char* mLanguageCode = "en";
    std::deque<TrackingEvent> mTrackingEvents;
};

} // namespace Zazi::IPSP
