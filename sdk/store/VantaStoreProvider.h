#pragma once
// The platform store the store component sells through: its payment queue of transactions, its
// product requests and its restore of completed purchases, as the store's observer sees them.
// One provider is chosen for the process before the SDK starts. This system has no real money
// path, so what can be installed is:
//   - the Linux default (VantaStoreUnavailable): the store is not reachable; every product
//     request fails at once with "cannot connect", no payment is ever made, nothing is granted;
//   - the local sandbox (VantaStoreSandbox, chosen by the setting "VantaStoreProvider" =
//     "sandbox"): a catalogue from a file of ours, purchases the player confirms, receipts
//     signed with a local key;
//   - a test's scripted provider.
// A provider never grants anything itself: the store component grants only on a receipt that
// was checked (VantaReceiptCheck). Every call and every delivery happens on the main thread.
#include "sdk/core/VantaError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Zazi::Vanta {

// The payment queue's transaction states.
enum VantaStoreTransactionState : int32_t {
    kVantaStorePurchasing = 0,
    kVantaStorePurchased = 1,
    kVantaStoreFailed = 2,
    kVantaStoreRestored = 3,
    kVantaStoreDeferred = 4,
};

// The provider's own error codes (domain "VantaStoreProvider"); the observer maps them to the
// store's codes.
enum VantaStoreProviderErrorCode : int32_t {
    kVantaStoreErrorUnknown = 0,
    kVantaStoreErrorPaymentCancelled = 2,
    kVantaStoreErrorPaymentNotAllowed = 4,
    kVantaStoreErrorProductNotAvailable = 5,
    kVantaStoreErrorCannotConnect = 6,
};

constexpr const char* kVantaStoreProviderDomain = "VantaStoreProvider";
constexpr const char* kVantaStoreProviderSetting = "VantaStoreProvider";

// A product the platform store sells.
struct VantaStoreProduct {
    std::string mIdentifier;
    std::string mTitle;
    std::string mDescription;
    double mPrice = 0;
    std::string mCurrencyCode;
    // The price in the currency's own form for the player's locale.
    std::string mFormattedPrice;
};

// One transaction of the payment queue. It stays in the queue until it is finished.
struct VantaStoreTransaction {
    std::string mIdentifier;
    std::string mProductIdentifier;
    int32_t mState = kVantaStorePurchasing;
    double mDate = 0;  // seconds since the epoch
    std::shared_ptr<const VantaError> mError;
};

// An item of a store that keeps its own catalogue (the sandbox) in place of the backend's.
struct VantaStoreCatalogueEntry {
    std::string mIdentifier;
    std::string mTitle;
    std::string mDescription;
    bool mConsumable = true;
};

using VantaStoreTransactionList = std::vector<std::shared_ptr<VantaStoreTransaction>>;

class VantaStoreObserver {
public:
    virtual ~VantaStoreObserver() = default;
    virtual void paymentQueueUpdatedTransactions(const VantaStoreTransactionList& transactions) = 0;
    virtual void paymentQueueRestoreCompletedTransactionsFinished() = 0;
    virtual void paymentQueueRestoreCompletedTransactionsFailed(std::shared_ptr<const VantaError> error) = 0;
};

class VantaStoreProvider {
public:
    // The products found (unknown identifiers are left out) or the request's error.
    using ProductsCallback = std::function<void(std::vector<VantaStoreProduct> products, std::shared_ptr<const VantaError> error)>;

    virtual ~VantaStoreProvider() = default;
    virtual const char* name() const = 0;
    // The local sandbox: screens that show a store flow mark it as such.
    virtual bool isSandbox() const { return false; }
    // False for a store that cannot be reached at all: a catalogue refresh then fails at once.
    virtual bool isAvailable() const { return true; }
    // The items of a store that keeps its own catalogue; nothing when the backend's applies.
    virtual std::optional<std::vector<VantaStoreCatalogueEntry>> ownCatalogue() { return std::nullopt; }

    // Adding an observer redelivers the queue's unfinished transactions to it, as at a launch.
    virtual void addObserver(VantaStoreObserver* observer) = 0;
    virtual void removeObserver(VantaStoreObserver* observer) = 0;
    virtual void requestProducts(const std::set<std::string>& identifiers, ProductsCallback callback) = 0;
    virtual void addPayment(const std::string& productIdentifier) = 0;
    virtual void finishTransaction(const std::string& transactionIdentifier) = 0;
    virtual void restoreCompletedTransactions() = 0;
    // The queue's unfinished transactions, oldest first.
    virtual VantaStoreTransactionList transactions() = 0;
    // The receipt text of a purchased or restored transaction; nothing when the store has none.
    virtual std::optional<std::string> receiptForTransaction(const VantaStoreTransaction& transaction) = 0;

    // The provider of the process: the installed one, else the one the settings choose (the
    // sandbox for "VantaStoreProvider" = "sandbox", else the Linux default), made on first use.
    static std::shared_ptr<VantaStoreProvider> current();
    // Test and application seam; null goes back to the settings' choice.
    static void install(std::shared_ptr<VantaStoreProvider> provider);

    static std::shared_ptr<const VantaError> error(int32_t code, const char* reason);
};

// The Linux default: there is no platform store on this system.
class VantaStoreUnavailable final : public VantaStoreProvider {
public:
    const char* name() const override { return "unavailable"; }
    bool isAvailable() const override { return false; }
    void addObserver(VantaStoreObserver* observer) override;
    void removeObserver(VantaStoreObserver* observer) override;
    // Fails at once with "cannot connect".
    void requestProducts(const std::set<std::string>& identifiers, ProductsCallback callback) override;
    // No product is ever found, so no payment reaches this; one that does is dropped.
    void addPayment(const std::string&) override {}
    void finishTransaction(const std::string&) override {}
    // Fails at once with "cannot connect" towards every observer.
    void restoreCompletedTransactions() override;
    VantaStoreTransactionList transactions() override { return {}; }
    std::optional<std::string> receiptForTransaction(const VantaStoreTransaction&) override { return std::nullopt; }

private:
    std::vector<VantaStoreObserver*> m_observers;
};

} // namespace Zazi::Vanta
