#pragma once
// The game's single point of contact with the platform SDK's store and backend environment. It
// talks to the SDK only through the bridge, and to the game only through the game message
// server and the plain callbacks the game installs at launch. No game callback runs inside an
// SDK callback: every store result is first posted as a game message (862 to 866), and the
// wrapper, as a handler of its own messages, calls the game's callback when the frame loop
// delivers it.
//
// What the game is handed is granted by the SDK only on a checked receipt (the store
// component's rule), so a success here (863) is a purchase the receipt check accepted.
#include "runtime/IHandler.h"
#include "runtime/MessageRC.h"
#include "runtime/Singleton.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <vector>
#include "sdk/bridge/BaseBridge.h"
#include "sdk/bridge/MTXBridge.h"
#include "sdk/store/StoreProduct.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}
namespace Zazi::IPSP {
class StoreProductReceiptBase;
}

namespace Zazi::ZaziSP {

// The payload of the store's posted messages: a receipt record (863, 865) or a failure code
// (864) in one word. Deleting the message never frees the record.
class VantaMTXMessage final : public Messaging::MessageRC {
public:
    explicit VantaMTXMessage(intptr_t word) : mWord(word) {}
    ~VantaMTXMessage() override = default;
    intptr_t GetWord() const { return mWord; }
    const IPSP::StoreProductReceiptBase* GetReceipt() const { return reinterpret_cast<const IPSP::StoreProductReceiptBase*>(mWord); }
    int32_t GetFailureCode() const { return static_cast<int32_t>(mWord); }

private:
    intptr_t mWord;
};

// FNV-1 over the SKU's bytes: start 2166136261, for each byte multiply by 16777619, then XOR.
struct SkuHash {
    size_t operator()(const kelvstl::string& text) const;
};

class ZaziSPWrapper : public GameFoundation::Singleton<ZaziSPWrapper>, public Messaging::IHandler {
public:
    // Game messages of the store.
    static constexpr uint32_t kMsgPurchaseSucceededForMarketing = 335;
    static constexpr uint32_t kMsgPurchaseFailedForMarketing = 336;
    static constexpr uint32_t kMsgRestoreFoundPurchases = 533;
    static constexpr uint32_t kMsgRestoreFoundNothing = 534;
    static constexpr uint32_t kMsgCatalogRefreshed = 862;
    static constexpr uint32_t kMsgPurchaseSucceeded = 863;
    static constexpr uint32_t kMsgPurchaseFailed = 864;
    static constexpr uint32_t kMsgPurchaseRestored = 865;
    static constexpr uint32_t kMsgResumeNext = 866;

    // Failure codes of 864.
    static constexpr int32_t kFailureRefused = 3;
    static constexpr int32_t kFailureCancelled = 4;
    static constexpr int32_t kFailureDeferred = 9;
    static constexpr int32_t kFailureOther = 10;
    static constexpr int32_t kFailureAlreadyOwned = 11;

    static constexpr size_t kSkuCapacity = 128;

    using CatalogCallback = void (*)(const IPSP::StoreProductList* products);
    using PurchaseResultCallback = void (*)(const IPSP::StoreProductReceiptBase* receipt, int32_t failureCode);
    // Kept for the game; the wrapper never calls them.
    using StoreCallback = void (*)();
    using RestoredItemCallback = void (*)(int32_t productIndex);

    ZaziSPWrapper();
    ~ZaziSPWrapper() override;

    void Init(Allocator::ICoreAllocator* allocator);
    void PurchaseItem(int32_t productIndex);
    void GrantItem(int32_t productIndex);
    // The id of the purchase of that product the store waits to hear granted: the platform
    // store's own (the same each time the purchase is delivered, after any restart), else the
    // SDK's; empty when none waits. The game keeps it with the grant, so a purchase delivered
    // again is known as granted.
    kelvstl::string GetPendingPurchaseId(int32_t productIndex) const;
    void RestorePurchases();
    void RefreshCatalog(int32_t ignored = 0);
    // Does nothing without a connected network, except over the local sandbox store, which
    // needs none.
    bool ResumePendingTransactions();
    // The store sells through this machine's local sandbox (screens mark its flows).
    static bool IsLocalSandbox();
    // The SDK has a store component to buy through.
    static bool HasStore();
    const IPSP::StoreProduct* FindProductByIndex(int32_t productIndex) const;
    void Shutdown();
    bool HandleMessage(unsigned int id, void* data) override;
    void SetLanguage(const char* code);
    kelvstl::string GetVentrixId();
    kelvstl::string GetZaziDeviceId();
    int32_t QueryPlayerLevel(int32_t) { return 0; }

    // The tracking operations keep no state of their own (it lives in the tracking components),
    // so they need no wrapper instance.
    // One pair of a custom tracking event: the game's type code and its text.
    struct TrackingPair {
        int32_t mType = 0;
        kelvstl::string mText;
    };
    static constexpr int32_t kTrackingOptOutEvent = 30024;
    static constexpr size_t kCustomEventPairs = 10;
    // The game's event as the SDK's custom event "VENTRIXTRACKING::CUSTOM": true when handed to
    // tracking, false while tracking is off (nothing is built then). Texts are read up to their
    // first zero; a null text counts as empty.
    static bool LogCustomEvent4(int32_t eventId, int32_t type1, const char* text1, int32_t type2, const char* text2, int32_t type3,
                         const char* text3, int32_t type4, const char* text4);
    // Pairs beyond the tenth are ignored; fewer than ten are padded with type 0 and empty text.
    static bool LogCustomEvent10(int32_t eventId, const std::vector<TrackingPair>& pairs);
    // 1 switches tracking off (everything still queued is dropped unsent) and forgets the
    // age-gate value; 0 switches it on.
    static void SetTrackingOptOut(int32_t flag);
    // The age-gate value "year-month" as a custom session value (the tracking services refuse
    // to send it).
    static void SetAgeGateDateOfBirth(int32_t month, int32_t year);
    void HandlePushPayload(const void*) {}

    static void SetCatalogCallback(CatalogCallback callback);
    static void SetPurchaseResultCallback(PurchaseResultCallback callback);
    static void SetStoreCallback3(StoreCallback callback);
    static void SetStoreCallback4(StoreCallback callback);
    static void SetStoreCallback5(StoreCallback callback);
    static void SetStoreCallback6(StoreCallback callback);
    static void SetStoreCallback7(StoreCallback callback);
    static void SetRestoredItemCallback(RestoredItemCallback callback);

    // The number after the SKU's last '.', read as strtol reads it and clamped to 32 bits; -1
    // without a '.', 0 when nothing readable follows it.
    static int32_t ProductIndexFromSku(const char* sku);
    // The failure code of 864 for a transaction error's code.
    static int32_t FailureCodeFor(int32_t errorCode);

    const IPSP::StoreProductList& GetProducts() const;
    // Frees the product records and the receipt records handed out, and forgets the callbacks:
    // for a fresh run in tests and at the program's very end.
    static void ReleaseAll();

private:
    void OnPurchaseComplete(Vanta::MTX::TransactionView transaction);
    // The transaction of that product the store waits to hear granted, null when none.
    static Vanta::MTX::TransactionView FindPendingTransaction(int32_t productIndex);
    void EmptyCallback(Vanta::MTX::TransactionView transaction);
    void OnItemGranted(Vanta::MTX::TransactionView transaction);
    void OnTransactionFinalized(Vanta::MTX::TransactionView transaction);
    void OnCatalogRefreshed(const std::string& name, const ::Json::Value& info, const Vanta::Base::NotificationListener& listener);
    void OnRestoreFinished(const std::string& name, const ::Json::Value& info, const Vanta::Base::NotificationListener& listener);
    void OnEnvironmentReady(const std::string& name, const ::Json::Value& info, const Vanta::Base::NotificationListener& listener);
    void OnTransactionsRecovered(const std::string& name, const ::Json::Value& info, const Vanta::Base::NotificationListener& listener);
    void UpdateBackendIdInProfile();
    IPSP::StoreProductReceiptBase* MakeReceipt(const Vanta::MTX::MTXTransactionBridge& transaction);
    void Post(uint32_t id, intptr_t word, bool withPayload);

    Vanta::MTX::TransactionCallback mPurchaseCompleteHandler;
    Vanta::MTX::TransactionCallback mEarlyReceiptHandler;
    Vanta::MTX::TransactionCallback mItemGrantedHandler;
    Vanta::MTX::TransactionCallback mFinalizeHandler;
    Vanta::Base::NotificationListener mCatalogListener;
    Vanta::Base::NotificationListener mRestoreListener;
    Vanta::Base::NotificationListener mEnvironmentListener;
    Vanta::Base::NotificationListener mRecoveredListener;
    bool mListeningForRestore = false;
    bool mListeningForEnvironment = false;
    kelvstl::hash_map<kelvstl::string, int32_t, SkuHash> mSkuTable;
};

} // namespace Zazi::ZaziSP
