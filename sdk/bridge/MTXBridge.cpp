/*
 * Gives native code the store's operations by finding the store component, wrapping the callbacks,
 * calling the store and wrapping its answer. No store pointer is kept between calls, so a
 * component registered later is picked up by the next operation. Transactions and catalogue items
 * leave as newly made views, so two calls give different view objects even for the same
 * transaction.
 */
#include "sdk/bridge/MTXBridge.h"

#include "sdk/core/VantaBaseCore.h"
#include "sdk/store/VantaMTXError.h"
#include "sdk/store/VantaMTXITunes.h"
#include "sdk/store/VantaStoreProvider.h"

namespace Zazi::Vanta::MTX {

namespace {

// Looks the store up by component prefix. No match is logged as an error and gives null; with
// several matches a fatal message is logged and the first in the list is used. The cast also gives
// null when that component is not a VantaMTX, so callers must test the result in every case.
std::shared_ptr<VantaMTX> FindStore() {
    std::vector<std::shared_ptr<VantaComponent>> components = VantaBase::getComponentList(kVantaMTXComponentPrefix);
    if (components.empty()) {
        VantaLog::getComponent().writeMessage(kVantaLogError, "Unable to get the VantaMTX component - has it been loaded?");
        return nullptr;
    }
    if (components.size() > 1) VantaLog::getComponent().writeMessage(kVantaLogFatal, "More than one MTX component registered!");
    return std::dynamic_pointer_cast<VantaMTX>(components.front());
}

// Makes a new error on each call. Its domain is "VantaError", not this namespace's kErrorDomain,
// so native code that sorts errors by domain has to expect both.
SharedPointer<Base::ErrorBridge> MissingStore() {
    return Base::ErrorBridge::make(kVantaErrorComponentMissing,
                                   "VantaMTX native component is not available, please check if Vanta MTX modules are linked correctly");
}

// An empty native callback becomes a null store callback instead of a wrapper around nothing.
// Otherwise the lambda holds its own copy of the callback, so it does not depend on the caller's
// reference when the store invokes it. Each invocation wraps the transaction in a new view.
VantaMTX::TransactionCallback Block(const TransactionCallback& callback) {
    if (callback.empty()) return nullptr;
    return [callback](VantaMTXTransactionPtr transaction) { callback(TransactionView(new MTXTransactionBridge(std::move(transaction)))); };
}

// Keeps the order and length of the list. A null entry is not skipped: it becomes a view that
// answers empty texts and a price of 0.
std::vector<TransactionView> Views(const std::vector<VantaMTXTransactionPtr>& transactions) {
    std::vector<TransactionView> views;
    for (const VantaMTXTransactionPtr& transaction : transactions) views.emplace_back(new MTXTransactionBridge(transaction));
    return views;
}

} // namespace

SharedPointer<Base::ErrorBridge> MTX::purchaseItem(const std::string& sku, const TransactionCallback& earlyReceipt,
                                                   const TransactionCallback& purchaseComplete) const {
    std::shared_ptr<VantaMTX> store = FindStore();
    if (!store) return MissingStore();
    // The result is only what the store answers to the request itself; transactions reach native
    // code through the two callbacks.
    return Base::ErrorBridge::from(store->purchaseItem(sku, Block(earlyReceipt), Block(purchaseComplete)));
}

SharedPointer<Base::ErrorBridge> MTX::itemGranted(const std::string& transactionId, int32_t itemType, const TransactionCallback& granted) const {
    std::shared_ptr<VantaMTX> store = FindStore();
    if (!store) return MissingStore();
    return Base::ErrorBridge::from(store->itemGranted(transactionId, itemType, Block(granted)));
}

SharedPointer<Base::ErrorBridge> MTX::finalizeTransaction(const std::string& transactionId, const TransactionCallback& finalized) const {
    std::shared_ptr<VantaMTX> store = FindStore();
    if (!store) return MissingStore();
    return Base::ErrorBridge::from(store->finalizeTransaction(transactionId, Block(finalized)));
}

// Takes the callbacks of purchaseItem, itemGranted and finalizeTransaction together, in that
// order. Each is wrapped on its own, so any of them may be empty.
SharedPointer<Base::ErrorBridge> MTX::resumeTransaction(const std::string& transactionId, const TransactionCallback& earlyReceipt,
                                                        const TransactionCallback& purchaseComplete, const TransactionCallback& granted,
                                                        const TransactionCallback& finalized) const {
    std::shared_ptr<VantaMTX> store = FindStore();
    if (!store) return MissingStore();
    return Base::ErrorBridge::from(
        store->resumeTransaction(transactionId, Block(earlyReceipt), Block(purchaseComplete), Block(granted), Block(finalized)));
}

void MTX::restorePurchasedTransactions() const {
    if (std::shared_ptr<VantaMTX> store = FindStore()) store->restorePurchasedTransactions();
}

void MTX::refreshAvailableCatalogItems() const {
    if (std::shared_ptr<VantaMTX> store = FindStore()) store->refreshAvailableCatalogItems();
}

std::vector<TransactionView> MTX::getPurchasedTransactions() const {
    std::shared_ptr<VantaMTX> store = FindStore();
    // An empty list can mean no store or no transactions; hasStore helps tell these apart.
    return store ? Views(store->getPurchasedTransactions()) : std::vector<TransactionView>();
}

std::vector<TransactionView> MTX::getPendingTransactions() const {
    std::shared_ptr<VantaMTX> store = FindStore();
    return store ? Views(store->getPendingTransactions()) : std::vector<TransactionView>();
}

std::vector<TransactionView> MTX::getRecoveredTransactions() const {
    std::shared_ptr<VantaMTX> store = FindStore();
    return store ? Views(store->getRecoveredTransactions()) : std::vector<TransactionView>();
}

std::vector<CatalogItemView> MTX::getAvailableCatalogItems() const {
    std::vector<CatalogItemView> views;
    if (std::shared_ptr<VantaMTX> store = FindStore()) {
        for (const VantaMTXCatalogItemPtr& item : store->getAvailableCatalogItems()) views.emplace_back(new MTXCatalogItemBridge(item));
    }
    return views;
}

// Reads the component list directly instead of calling FindStore, so asking while no store is
// registered logs nothing.
bool MTX::hasStore() const { return !VantaBase::getComponentList(kVantaMTXComponentPrefix).empty(); }

// Asks the current store provider, not the store component, so the answer does not depend on
// hasStore. Without a provider it is false.
bool MTX::isLocalSandbox() const {
    const std::shared_ptr<VantaStoreProvider> provider = VantaStoreProvider::current();
    return provider && provider->isSandbox();
}

} // namespace Zazi::Vanta::MTX
