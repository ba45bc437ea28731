#pragma once
// The local sandbox store: a whole purchase flow on this machine, with no money involved and
// marked as a sandbox wherever it is shown. Its catalogue is a JSON file of ours named by the
// setting "VantaSandboxCatalogue":
//   {"products":[{"id":"com.zazi.mtx.3","title":"...","description":"...","price":0.99,
//                 "currency":"USD","consumable":true}]}
// A purchase asks the confirmer (the game's sandbox popup) and succeeds or is cancelled by the
// player; with no confirmer installed it is cancelled. Its receipts are signed with this
// installation's sandbox key (VantaReceiptCheck). Unfinished transactions and the
// non-consumable purchases survive a restart in the sandbox's own store, and are delivered
// again to a new observer as a platform store does.
#include "sdk/core/VantaLog.h"
#include "sdk/store/VantaStoreProvider.h"

#include <json/value.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class VantaStoreSandbox final : public VantaStoreProvider, public VantaLogSource {
public:
    static constexpr const char* kCatalogueSetting = "VantaSandboxCatalogue";
    static constexpr const char* kStoreId = "com.zazi.vanta.mtx.sandbox";
    static constexpr size_t kMaxProducts = 200;
    static constexpr size_t kMaxCatalogueBytes = 256 * 1024;
    static constexpr size_t kMaxKeptTransactions = 500;

    // Asked once per purchase; the reply may come later, on the main thread.
    using Confirmer = std::function<void(const VantaStoreProduct& product, std::function<void(bool confirmed)> reply)>;

    struct SandboxProduct {
        VantaStoreProduct mProduct;
        bool mConsumable = true;
    };

    VantaStoreSandbox();

    const char* getLogSourceTitle() const override { return "MTX Sandbox"; }
    const char* name() const override { return "sandbox"; }
    bool isSandbox() const override { return true; }
    std::optional<std::vector<VantaStoreCatalogueEntry>> ownCatalogue() override;

    void addObserver(VantaStoreObserver* observer) override;
    void removeObserver(VantaStoreObserver* observer) override;
    void requestProducts(const std::set<std::string>& identifiers, ProductsCallback callback) override;
    void addPayment(const std::string& productIdentifier) override;
    void finishTransaction(const std::string& transactionIdentifier) override;
    void restoreCompletedTransactions() override;
    VantaStoreTransactionList transactions() override { return m_queue; }
    std::optional<std::string> receiptForTransaction(const VantaStoreTransaction& transaction) override;

    void setConfirmer(Confirmer confirmer) { m_confirmer = std::move(confirmer); }

    // The reader of the catalogue file's text: at most kMaxProducts products with a text id,
    // each price written as the application's language writes it (priceText).
    static std::vector<SandboxProduct> readCatalogue(const std::string& text);
    // The product's price as the application's language writes a price in its currency
    // ("$4.99", "4,99\u00a0€", "US$\u00a04,99"), as a platform store writes it for the player's
    // locale; English's form without a language set.
    static std::string priceText(const VantaStoreProduct& product);
    // The reader of the sandbox's kept queue.
    static VantaStoreTransactionList readQueue(const ::Json::Value& kept);

private:
    void loadCatalogue();
    void loadKept();
    void save();
    void deliver(const VantaStoreTransactionList& transactions);
    const SandboxProduct* find(const std::string& identifier) const;
    // The product as it is shown now: its price in the language set at this moment, which the
    // player may have changed since the catalogue was read.
    static VantaStoreProduct shown(const SandboxProduct& product);
    std::shared_ptr<VantaStoreTransaction> newTransaction(const std::string& productIdentifier, int32_t state);

    std::vector<SandboxProduct> m_products;
    VantaStoreTransactionList m_queue;
    std::vector<std::string> m_owned;  // non-consumable products bought
    std::vector<VantaStoreObserver*> m_observers;
    Confirmer m_confirmer;
    bool m_loaded = false;
};

} // namespace Zazi::Vanta
