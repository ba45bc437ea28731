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

namespace Zazi::ZaziSP {
class ZaziSPWrapper;
}

namespace Zazi::IPSP {

// The game's door to the platform SDK: the language code and the tracking switch are handed on,
// custom tracking events are kept as the SDK records them (dropped while tracking is off), and
// every store request goes to the SDK's game wrapper, which buys through the store component and
// its provider (the Linux default, which sells nothing and says so at once, or the local
// sandbox). The store's callbacks are kept here and handed to the wrapper, which calls them.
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
    using PurchaseResultCallback = void (*)(const StoreProductReceiptBase*, int32_t);
    using MobileUserIdCallback = void (*)(int32_t);
    using RestoredItemCallback = void (*)(int32_t);

    OrbixIpspInterface() = default;
    virtual ~OrbixIpspInterface() = default;

    static constexpr uint32_t kMsgPurchaseStarting = 601;
    static constexpr int32_t kEventTrackingFarewell = 30024;

    // The SDK's start and end, from the application's purchase-interface start and shutdown:
    // the wrapper's start and end.
    void Init(Allocator::ICoreAllocator* allocator);
    void Shutdown();
    // The store's catalog asked for again (every caller passes 0): the wrapper refreshes it, and
    // the catalog callback hears the products, none when the store cannot be reached (623).
    void RefreshCatalog(int32_t);
    void RestorePurchases();
    int32_t QueryPlayerLevel(int32_t) { return 0; }
    // The game follows its own push-notes setting.
    bool HasPushSettingOverride() const { return false; }
    void HandlePushPayload(const void*) {}

    // Called at fixed points of the game's life; nothing here depends on them.
    void OnEnterBackground() {}
    void OnStoreEnterBackground() {}
    void OnPurchaseInterrupted() {}
    void OnEnterForeground() {}
    void OnStoreEnterForeground() {}
    void OnSessionStart(int32_t, int32_t) {}
    void NotifyStoreEvent(int32_t) {}
    void EnablePushNotifications() {}
    void HandleRemoteNotification() {}

    // 1 opts out of tracking, after a farewell event (30024) that still goes out; any other
    // value is handed on as it stands.
    void SetTrackingOptOut(int32_t flag);
    int32_t GetTrackingOptOut() const { return mTrackingOptOut; }

    // The store's callbacks, installed once by the launch hook.
    void SetStoreCallback5(PointerCallback callback) { mStoreCallback5 = callback; }
    void SetStoreCallback3(PointerValueCallback callback) { mStoreCallback3 = callback; }
    void SetStoreCallback4(PointerValueCallback callback) { mStoreCallback4 = callback; }
    void SetCatalogCallback(CatalogCallback callback);
    void SetPurchaseResultCallback(PurchaseResultCallback callback);
    void SetStoreCallback6(PointerValueCallback callback) { mStoreCallback6 = callback; }
    void SetStoreCallback7(MobileUserIdCallback callback) { mMobileUserIdCallback = callback; }
    void SetRestoredItemCallback(RestoredItemCallback callback);
    bool HasStoreCallbacks() const {
        return mStoreCallback5 && mStoreCallback3 && mStoreCallback4 && mCatalogCallback && mPurchaseResultCallback &&
               mStoreCallback6 && mMobileUserIdCallback && mRestoredItemCallback;
    }

    // Announces the purchase (601), then buys the product of that store item number through the
    // wrapper; a product the wrapper's catalog does not hold fails at once with the
    // unknown-product code (the purchase-result callback hears no item and code 3).
    void Purchase(int32_t productIndex);

    // The game's language index; indexes without a code of their own are sent as English.
    void SetLanguage(uint32_t languageIndex);
    // The code last handed to the SDK ("en" before any).
    const char* GetLanguageCode() const { return mLanguageCode; }

    // Keys 1 to 10 of the pairs given (type codes and values); 1 when recorded, 0 when fewer
    // than ten arrive or tracking is off (the event is dropped).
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
    // The wrapper, started once: by Init, or by the first store request made before it.
    ZaziSP::ZaziSPWrapper* Wrapper();
    Allocator::ICoreAllocator* mAllocator = nullptr;
    bool mWrapperStarted = false;
    const char* mLanguageCode = "en";
    int32_t mTrackingOptOut = 0;
    std::deque<TrackingEvent> mTrackingEvents;
};

} // namespace Zazi::IPSP
