#pragma once
// The store half of the SDK's bridge: the accessor with one operation per operation of the
// store component, and the views through which native code reads a store transaction and a
// catalogue item. Every operation finds the store component anew; without one, operations
// with an error result answer code 103, lists are empty, and restore and refresh do nothing.
#include "sdk/bridge/BaseBridge.h"
#include "sdk/bridge/SharedPointer.h"
#include "sdk/store/VantaMTXCatalogVentrixItem.h"
#include "sdk/store/VantaMTXITunesTransaction.h"

#include <memory>
#include <string>
#include <vector>

namespace Zazi::Vanta::MTX {

inline constexpr const char* kErrorDomain = "VantaMTXError";

class MTXTransactionBridge {
public:
    explicit MTXTransactionBridge(VantaMTXTransactionPtr transaction) : m_transaction(std::move(transaction)) {}
    std::string getTransactionId() const { return m_transaction ? m_transaction->transactionId() : std::string(); }
    std::string getItemSku() const { return m_transaction ? m_transaction->itemSku() : std::string(); }
    float getPriceDecimal() const { return m_transaction ? m_transaction->priceDecimal() : 0.0f; }
    std::string getReceipt() const { return m_transaction ? m_transaction->receipt().value_or("") : std::string(); }
    SharedPointer<Base::ErrorBridge> getError() const { return Base::ErrorBridge::from(m_transaction ? m_transaction->error() : nullptr); }
    const VantaMTXTransactionPtr& transaction() const { return m_transaction; }

private:
    VantaMTXTransactionPtr m_transaction;
};

class MTXCatalogItemBridge {
public:
    explicit MTXCatalogItemBridge(VantaMTXCatalogItemPtr item) : m_item(std::move(item)) {}
    std::string getSku() const { return m_item ? m_item->sku : std::string(); }
    std::string getTitle() const { return m_item ? m_item->title : std::string(); }
    std::string getItemDescription() const { return m_item ? m_item->itemDescription : std::string(); }
    float getPriceDecimal() const { return m_item ? m_item->priceDecimal : 0.0f; }
    std::string getPriceWithCurrencyAndFormat() const { return m_item ? m_item->priceWithCurrencyAndFormat : std::string(); }
    int32_t getItemType() const { return m_item ? m_item->itemType : 0; }

private:
    VantaMTXCatalogItemPtr m_item;
};

using TransactionView = SharedPointer<MTXTransactionBridge>;
using CatalogItemView = SharedPointer<MTXCatalogItemBridge>;
using TransactionCallback = BridgeCallback<TransactionView>;

class MTX {
public:
    static MTX getComponent() { return {}; }

    SharedPointer<Base::ErrorBridge> purchaseItem(const std::string& sku, const TransactionCallback& earlyReceipt,
                                                  const TransactionCallback& purchaseComplete) const;
    SharedPointer<Base::ErrorBridge> itemGranted(const std::string& transactionId, int32_t itemType, const TransactionCallback& granted) const;
    SharedPointer<Base::ErrorBridge> finalizeTransaction(const std::string& transactionId, const TransactionCallback& finalized) const;
    SharedPointer<Base::ErrorBridge> resumeTransaction(const std::string& transactionId, const TransactionCallback& earlyReceipt,
                                                       const TransactionCallback& purchaseComplete, const TransactionCallback& granted,
                                                       const TransactionCallback& finalized) const;
    void restorePurchasedTransactions() const;
    void refreshAvailableCatalogItems() const;
    std::vector<TransactionView> getPurchasedTransactions() const;
    std::vector<TransactionView> getPendingTransactions() const;
    std::vector<TransactionView> getRecoveredTransactions() const;
    std::vector<CatalogItemView> getAvailableCatalogItems() const;
    // The store sells through the local sandbox of this machine: no network is needed for it,
    // and the screens that show its flow mark it as a sandbox.
    bool isLocalSandbox() const;
    // A store component is registered (without one, restore and refresh do nothing).
    bool hasStore() const;
};

} // namespace Zazi::Vanta::MTX
