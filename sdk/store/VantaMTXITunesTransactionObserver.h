#pragma once
// Stands between the store component and the platform store: observes the payment queue, runs
// product requests one at a time, carries the one purchase in flight, collects the transactions
// of a restore, and finishes platform transactions when the store component says so. It keeps
// no persistent state; the store component persists what matters.
#include "sdk/core/VantaError.h"
#include "sdk/core/VantaLog.h"
#include "sdk/store/VantaMTXCatalogVentrixItem.h"
#include "sdk/store/VantaMTXITunesTransaction.h"
#include "sdk/store/VantaStoreProvider.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class VantaMTXITunesTransactionObserver final : public VantaStoreObserver,
                                                 public VantaLogSource,
                                                 public std::enable_shared_from_this<VantaMTXITunesTransactionObserver> {
public:
    using TransactionCallback = std::function<void(VantaMTXTransactionPtr)>;
    using RestoreCallback = std::function<void(std::optional<std::vector<VantaMTXTransactionPtr>> restored, std::shared_ptr<const VantaError> error)>;
    using ItemsCallback = std::function<void(std::optional<std::vector<VantaMTXCatalogItemPtr>> items, std::shared_ptr<const VantaError> error)>;
    using ProductsCallback = std::function<void(std::optional<std::vector<VantaStoreProduct>> products, std::shared_ptr<const VantaError> error)>;

    // The block receives every platform transaction that finishes with no purchase call waiting
    // for it. Call start to join the payment queue.
    VantaMTXITunesTransactionObserver(std::shared_ptr<VantaStoreProvider> provider, TransactionCallback mainPurchaseCallback);
    ~VantaMTXITunesTransactionObserver() override;
    void start();

    const char* getLogSourceTitle() const override { return "MTX iTunes"; }

    std::shared_ptr<const VantaError> checkPurchaseError(const std::string& sku);
    void initiatePurchaseRequest(VantaMTXTransactionPtr transaction, TransactionCallback callback);
    void initiateRestoreTransactionsRequest(RestoreCallback callback);
    void initiateItemDataRequest(const std::set<std::string>& skus, ItemsCallback callback);
    void finalizeTransaction(const VantaMTXITunesTransaction& transaction);
    void notifyTransactionsRecovered(const std::vector<VantaMTXTransactionPtr>& transactions);
    void requestProductInfo(const std::set<std::string>& skus, ProductsCallback callback);

    void paymentQueueUpdatedTransactions(const VantaStoreTransactionList& transactions) override;
    void paymentQueueRestoreCompletedTransactionsFinished() override;
    void paymentQueueRestoreCompletedTransactionsFailed(std::shared_ptr<const VantaError> error) override;

    static const char* stringNameForStoreKitTransactionState(int32_t state);
    const std::shared_ptr<VantaStoreProvider>& provider() const { return m_provider; }

private:
    struct Request {
        std::set<std::string> skus;
        ProductsCallback callback;
    };

    void processRequestQueue();
    void onProductsAnswered(std::vector<VantaStoreProduct> products, std::shared_ptr<const VantaError> error);
    void completeTransaction(const std::shared_ptr<VantaStoreTransaction>& transaction, std::shared_ptr<const VantaError> error);
    void restoreTransaction(const std::shared_ptr<VantaStoreTransaction>& transaction);
    void takeReceipt(VantaMTXITunesTransaction& transaction, const VantaStoreTransaction& platform);

    std::shared_ptr<VantaStoreProvider> m_provider;
    TransactionCallback m_mainPurchaseCallback;
    VantaMTXTransactionPtr m_pendingTransaction;
    TransactionCallback m_pendingCallback;
    RestoreCallback m_restoreCallback;
    std::optional<std::vector<VantaMTXTransactionPtr>> m_restoredTransactions;
    std::deque<Request> m_requestQueue;
    bool m_isProcessingRequest = false;
    std::set<std::string> m_ignoredTransactions;
    std::set<std::string> m_completedTransactions;
    // Platform transactions handed to the store as purchased and not finished yet: a second
    // delivery of one of them is the same purchase, never a second one.
    std::set<std::string> m_handedOver;
    bool m_started = false;
};

} // namespace Zazi::Vanta
