#pragma once
// The SDK's store component: sells the game's items through the platform store and keeps the
// record of every purchase across launches, in three lists persisted (encrypted) after every
// change: pending (started or resumed here, not finalized by the game yet), recovered
// (delivered outside a purchase call, or still pending when the app last stopped) and purchased
// (completed non-consumables and the last restore's result). It also keeps the catalogue cache.
//
// A purchase is granted (reaches state 5, waiting for the game's grant) only on a receipt that
// passed VantaReceiptCheck; a receipt refused or not checked ends the purchase with error 20022
// or 20023 and leaves the platform transaction unfinished, so nothing is granted and nothing is
// lost. The game's grant is saved (state 7, flagged "itemGranted") before the platform
// transaction is finished, and a granted transaction found unfinished after a restart is
// finished without being granted again.
//
// Notifications (user info readable through VantaNotificationInfo):
//   "vanta.notification.mtx.transactionsrecovered"                (none)
//   "vanta.notification.mtx.refreshcatalogfinished"               ("result", "error")
//   "vanta.notification.mtx.restorepurchasedtransactionsfinished" ("result", "error")
#include "sdk/core/VantaComponent.h"
#include "sdk/core/VantaError.h"
#include "sdk/core/VantaLog.h"
#include "sdk/store/VantaMTXCatalogVentrixItem.h"
#include "sdk/store/VantaMTXITunesTransaction.h"

#include <json/value.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class VantaMTXCatalogVentrix;
class VantaMTXITunesTransactionObserver;
class VantaPersistenceImpl;
class VantaStoreProvider;

constexpr const char* kVantaMTXTransactionsRecovered = "vanta.notification.mtx.transactionsrecovered";
constexpr const char* kVantaMTXRefreshCatalogFinished = "vanta.notification.mtx.refreshcatalogfinished";
constexpr const char* kVantaMTXRestoreFinished = "vanta.notification.mtx.restorepurchasedtransactionsfinished";
constexpr const char* kVantaMTXComponentPrefix = "com.zazi.vanta.mtx";
// Where the game's grant is recorded on a transaction's additional info.
constexpr const char* kVantaMTXItemGrantedKey = "itemGranted";

// The store protocol.
class VantaMTX : public VantaComponent {
public:
    using TransactionCallback = std::function<void(VantaMTXTransactionPtr)>;
    using ErrorCallback = std::function<void(std::shared_ptr<const VantaError>)>;

    virtual std::shared_ptr<const VantaError> purchaseItem(const std::string& sku, TransactionCallback earlyReceiptCallback,
                                                           TransactionCallback purchaseCompleteCallback) = 0;
    virtual std::shared_ptr<const VantaError> itemGranted(const std::string& transactionId, int32_t itemType, TransactionCallback callback) = 0;
    virtual std::shared_ptr<const VantaError> finalizeTransaction(const std::string& transactionId, TransactionCallback callback) = 0;
    virtual void restorePurchasedTransactions() = 0;
    virtual std::vector<VantaMTXTransactionPtr> getPurchasedTransactions() = 0;
    virtual std::vector<VantaMTXTransactionPtr> getPendingTransactions() = 0;
    virtual std::vector<VantaMTXTransactionPtr> getRecoveredTransactions() = 0;
    virtual std::shared_ptr<const VantaError> resumeTransaction(const std::optional<std::string>& transactionId,
                                                                TransactionCallback earlyReceiptCallback,
                                                                TransactionCallback purchaseCompleteCallback,
                                                                TransactionCallback itemGrantedCallback, TransactionCallback finalizeCallback) = 0;
    virtual void refreshAvailableCatalogItems() = 0;
    virtual std::vector<VantaMTXCatalogItemPtr> getAvailableCatalogItems() = 0;
    virtual void refreshReceiptForAllTransactions(ErrorCallback callback) = 0;

    // The one registered store component (the first, after a fatal line, when there are more).
    static std::shared_ptr<VantaMTX> getComponent();
};

class VantaMTXITunes final : public VantaMTX, public VantaLogSource, public std::enable_shared_from_this<VantaMTXITunes> {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.mtx.itunes";
    static constexpr const char* kClassName = "VantaMTXITunes";
    // The most transactions one archived list is read back with.
    static constexpr size_t kMaxArchivedTransactions = 1000;

    // The platform store is the process's provider unless one is given.
    explicit VantaMTXITunes(std::shared_ptr<VantaStoreProvider> provider = nullptr);
    ~VantaMTXITunes() override;

    const char* getComponentId() const override { return kComponentId; }
    const char* getLogSourceTitle() const override { return "MTX iTunes"; }
    void setup() override;
    void restore() override;

    std::shared_ptr<const VantaError> purchaseItem(const std::string& sku, TransactionCallback earlyReceiptCallback,
                                                   TransactionCallback purchaseCompleteCallback) override;
    std::shared_ptr<const VantaError> itemGranted(const std::string& transactionId, int32_t itemType, TransactionCallback callback) override;
    std::shared_ptr<const VantaError> finalizeTransaction(const std::string& transactionId, TransactionCallback callback) override;
    void restorePurchasedTransactions() override;
    std::vector<VantaMTXTransactionPtr> getPurchasedTransactions() override { return Values(m_purchasedTransactions); }
    std::vector<VantaMTXTransactionPtr> getPendingTransactions() override { return Values(m_pendingTransactions); }
    std::vector<VantaMTXTransactionPtr> getRecoveredTransactions() override { return Values(m_recoveredTransactions); }
    std::shared_ptr<const VantaError> resumeTransaction(const std::optional<std::string>& transactionId, TransactionCallback earlyReceiptCallback,
                                                        TransactionCallback purchaseCompleteCallback, TransactionCallback itemGrantedCallback,
                                                        TransactionCallback finalizeCallback) override;
    void refreshAvailableCatalogItems() override;
    std::vector<VantaMTXCatalogItemPtr> getAvailableCatalogItems() override;
    void refreshReceiptForAllTransactions(ErrorCallback callback) override;

    // The platform transaction of a record was not finished by the platform store's action
    // (its receipt is missing or empty).
    static bool didTransactionErrorOnStoreKitAction(const VantaMTXITunesTransaction& transaction);
    // The readers of the persisted lists and catalogue cache.
    static std::map<std::string, VantaMTXTransactionPtr> decodeTransactions(const ::Json::Value& archive);
    static std::map<std::string, VantaMTXCatalogItemPtr> decodeCatalog(const ::Json::Value& archive);

    bool restoreInProgress() const { return m_restoreInProgress; }
    bool refreshInProgress() const { return m_refreshInProgress; }
    const std::shared_ptr<VantaMTXITunesTransactionObserver>& observer() const { return m_observer; }

private:
    using TransactionMap = std::map<std::string, VantaMTXTransactionPtr>;
    template <typename Map>
    static std::vector<typename Map::mapped_type> Values(const Map& map) {
        std::vector<typename Map::mapped_type> values;
        for (const auto& [key, value] : map) values.push_back(value);
        return values;
    }

    bool synchronizeTransactions();
    void onPurchaseCompleted(VantaMTXTransactionPtr transaction, TransactionCallback purchaseCompleteCallback);
    void onPurchaseResponse(VantaMTXTransactionPtr transaction);
    // Checks the receipt of a transaction the platform store reported purchased; then runs done
    // with the transaction in state 5, or carrying the check's error in state 7.
    void checkReceipt(VantaMTXTransactionPtr transaction, std::function<void()> done);
    void handleDeferredTransaction(const VantaMTXITunesTransaction& transaction);
    void onRestoreComplete(std::optional<std::vector<VantaMTXTransactionPtr>> restored, std::shared_ptr<const VantaError> error);
    void onCatalogItems(std::vector<VantaMTXCatalogItemPtr> items, std::shared_ptr<const VantaError> error);
    void finishRefresh(std::shared_ptr<const VantaError> error);
    void logTrackingEvent(const char* name, const VantaMTXITunesTransaction& transaction);
    void removeDeferredSku(const std::string& sku, bool& removed);

    std::shared_ptr<VantaStoreProvider> m_provider;
    std::map<std::string, VantaMTXCatalogItemPtr> m_catalogItems;
    TransactionMap m_purchasedTransactions;
    TransactionMap m_pendingTransactions;
    TransactionMap m_recoveredTransactions;
    std::optional<double> m_cacheTimestamp;
    std::unique_ptr<VantaMTXCatalogVentrix> m_ventrixCatalog;
    std::shared_ptr<VantaPersistenceImpl> m_docPersistence;
    std::shared_ptr<VantaPersistenceImpl> m_cachePersistence;
    std::shared_ptr<VantaMTXITunesTransactionObserver> m_observer;
    bool m_restoreInProgress = false;
    bool m_refreshInProgress = false;
    ErrorCallback m_refreshReceiptCallback;
};

} // namespace Zazi::Vanta
