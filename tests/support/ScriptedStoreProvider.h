/*
 * Keeps payments and restores as shared transactions in a queue and reports their state to
 * observers through timers. A payment enters the queue at once, its outcome is looked up by
 * product, and a timer then sets state and error and hands the transaction to the observers. It
 * stays queued until finishTransaction names its id, so an observer added in between is given it
 * again. Tests fill the public tables before the call they should affect and read mCalls
 * afterwards. The timers hold a plain pointer to the provider, so it has to live until they have
 * run.
 */
#pragma once
// A platform store driven from a table: which products it knows, how each purchase ends, what
// a restore returns. It records every call, answers on the SDK's main-thread timers (as a
// platform store answers later), keeps unfinished transactions in its queue and delivers them
// again to a new observer, as at a relaunch. As a sandbox (mSandbox) it signs its receipts with
// the installation's sandbox key; otherwise its receipts are plain texts no check accepts.
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/store/VantaReceiptCheck.h"
#include "sdk/store/VantaStoreProvider.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

class ScriptedStoreProvider final : public Zazi::Vanta::VantaStoreProvider {
public:
    enum Outcome { kPurchased, kCancelled, kFailed, kDeferred, kNoAnswer, kDeliveredTwice };

    const char* name() const override { return mSandbox ? "scripted sandbox" : "scripted"; }
    bool isSandbox() const override { return mSandbox; }
    std::optional<std::vector<Zazi::Vanta::VantaStoreCatalogueEntry>> ownCatalogue() override {
        std::vector<Zazi::Vanta::VantaStoreCatalogueEntry> entries;
        // The presence of the key in mConsumable decides, not the bool stored under it.
        for (const auto& [id, product] : mProducts) entries.push_back({id, product.mTitle, product.mDescription, mConsumable.count(id) > 0});
        return entries;
    }

    void addObserver(Zazi::Vanta::VantaStoreObserver* observer) override {
        mObservers.push_back(observer);
        if (mQueue.empty()) return;
        // The copy shares the transaction objects: one finished before the timer runs is still
        // delivered, and one settled by then shows its new state.
        const Zazi::Vanta::VantaStoreTransactionList queue = mQueue;
        Later([this, observer, queue] {
            // The observer may have been removed between registration and timer, so its pointer is
            // looked up again before it is used.
            if (std::find(mObservers.begin(), mObservers.end(), observer) != mObservers.end()) observer->paymentQueueUpdatedTransactions(queue);
        });
    }
    void removeObserver(Zazi::Vanta::VantaStoreObserver* observer) override {
        mObservers.erase(std::remove(mObservers.begin(), mObservers.end(), observer), mObservers.end());
    }
    void requestProducts(const std::set<std::string>& identifiers, ProductsCallback callback) override {
        std::string call = "products";
        std::vector<Zazi::Vanta::VantaStoreProduct> found;
        for (const std::string& id : identifiers) {
            // The set is sorted, so the recorded text does not depend on the caller's order:
            // asking for b and a gives "products a b". Unknown ids are recorded too but are left
            // out of the answer.
            call += " " + id;
            if (auto product = mProducts.find(id); product != mProducts.end()) found.push_back(product->second);
        }
        mCalls.push_back(call);
        Later([callback, found] { callback(found, nullptr); });
    }
    void addPayment(const std::string& productIdentifier) override {
        mCalls.push_back("pay " + productIdentifier);
        auto transaction = std::make_shared<Zazi::Vanta::VantaStoreTransaction>();
        // Payments and restores share one counter, so a first payment is "store-1" and a restore
        // after it "restored-2". The number also goes into the date, which makes payment dates
        // rise by one.
        transaction->mIdentifier = "store-" + std::to_string(++mNextId);
        transaction->mProductIdentifier = productIdentifier;
        transaction->mDate = 1700000000.0 + mNextId;
        mQueue.push_back(transaction);
        // The count check keeps operator[] from inserting an entry for a product without a
        // scripted outcome; such a product is purchased. Whether mProducts knows the product is
        // not checked.
        const Outcome outcome = mOutcomes.count(productIdentifier) ? mOutcomes[productIdentifier] : kPurchased;
        switch (outcome) {
        case kPurchased: Settle(transaction, Zazi::Vanta::kVantaStorePurchased, nullptr, 1); break;
        case kDeliveredTwice: Settle(transaction, Zazi::Vanta::kVantaStorePurchased, nullptr, 2); break;
        case kCancelled:
            Settle(transaction, Zazi::Vanta::kVantaStoreFailed, error(Zazi::Vanta::kVantaStoreErrorPaymentCancelled, "cancelled"), 1);
            break;
        case kFailed: Settle(transaction, Zazi::Vanta::kVantaStoreFailed, error(Zazi::Vanta::kVantaStoreErrorUnknown, "failed"), 1); break;
        case kDeferred: Settle(transaction, Zazi::Vanta::kVantaStoreDeferred, nullptr, 1); break;
        // No timer is set: the transaction stays queued in its initial state, and an observer
        // added later still receives it.
        case kNoAnswer: break;
        }
    }
    void finishTransaction(const std::string& id) override {
        mCalls.push_back("finish " + id);
        // An id that is not queued removes nothing, yet the call above is recorded all the same.
        mQueue.erase(std::remove_if(mQueue.begin(), mQueue.end(), [&id](const auto& transaction) { return transaction->mIdentifier == id; }),
                     mQueue.end());
    }
    void restoreCompletedTransactions() override {
        mCalls.push_back("restore");
        Zazi::Vanta::VantaStoreTransactionList restored;
        // Restored transactions are queued at once with their final state, one for each entry of
        // mOwned, so an id listed twice is restored twice.
        for (const std::string& id : mOwned) {
            auto transaction = std::make_shared<Zazi::Vanta::VantaStoreTransaction>();
            transaction->mIdentifier = "restored-" + std::to_string(++mNextId);
            transaction->mProductIdentifier = id;
            transaction->mState = Zazi::Vanta::kVantaStoreRestored;
            mQueue.push_back(transaction);
            restored.push_back(transaction);
        }
        Later([this, restored] {
            // With nothing owned, the update is skipped but the finished call below still comes,
            // so a caller waiting for the end of the restore gets it.
            if (!restored.empty()) Deliver(restored);
            const auto observers = mObservers;
            for (auto* observer : observers) observer->paymentQueueRestoreCompletedTransactionsFinished();
        });
    }
    Zazi::Vanta::VantaStoreTransactionList transactions() override { return mQueue; }
    std::optional<std::string> receiptForTransaction(const Zazi::Vanta::VantaStoreTransaction& transaction) override {
        // A receipt exists for the purchased and restored states alone; a deferred, failed or
        // unanswered transaction yields nullopt.
        if (transaction.mState != Zazi::Vanta::kVantaStorePurchased && transaction.mState != Zazi::Vanta::kVantaStoreRestored) return std::nullopt;
        if (!mSandbox) return "receipt-" + transaction.mIdentifier;
        return Zazi::Vanta::VantaReceiptCheck::signSandboxReceipt(transaction.mIdentifier, transaction.mProductIdentifier, transaction.mDate,
                                                                 Zazi::Vanta::VantaReceiptCheck::sandboxKey());
    }

    // A deferred purchase approved later: delivered as purchased.
    void Approve(const std::string& productIdentifier) {
        // Settle changes the state in a timer, not here, so the loop runs over an unchanged queue.
        // Two deferred payments for the same product are both approved.
        for (const auto& transaction : mQueue) {
            if (transaction->mProductIdentifier == productIdentifier && transaction->mState == Zazi::Vanta::kVantaStoreDeferred)
                Settle(transaction, Zazi::Vanta::kVantaStorePurchased, nullptr, 1);
        }
    }
    void AddProduct(const std::string& id, double price, bool consumable = true) {
        // The price text comes from std::to_string, which writes six decimals: 0.99 becomes "EUR
        // 0.990000". Adding an id again replaces its product.
        mProducts[id] = {id, "Title " + id, "About " + id, price, "EUR", "EUR " + std::to_string(price)};
        if (consumable) mConsumable[id] = true;
    }
    size_t CountCalls(const std::string& prefix) const {
        // rfind from position 0 can match at the start alone, so this counts calls that begin with
        // the prefix. "pay a" counts "pay a" and "pay ab", and an empty prefix counts every call.
        return static_cast<size_t>(std::count_if(mCalls.begin(), mCalls.end(), [&prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
    }

    std::map<std::string, Zazi::Vanta::VantaStoreProduct> mProducts;
    std::map<std::string, bool> mConsumable;
    std::map<std::string, Outcome> mOutcomes;
    std::vector<std::string> mOwned;
    std::vector<std::string> mCalls;
    Zazi::Vanta::VantaStoreTransactionList mQueue;
    bool mSandbox = false;

private:
    template <typename F>
    static void Later(F&& work) {
        Zazi::Vanta::VantaMainRunLoop::scheduleTimer(0.0, false, std::forward<F>(work));
    }
    void Deliver(const Zazi::Vanta::VantaStoreTransactionList& transactions) {
        // The loop runs over a copy because an observer may add or remove observers in its
        // callback, which would invalidate iterators of mObservers.
        const auto observers = mObservers;
        for (auto* observer : observers) observer->paymentQueueUpdatedTransactions(transactions);
    }
    void Settle(const std::shared_ptr<Zazi::Vanta::VantaStoreTransaction>& transaction, int32_t state,
                std::shared_ptr<const Zazi::Vanta::VantaError> failure, int times) {
        Later([this, transaction, state, failure, times] {
            // State and error change here and not when the payment is made, so transactions()
            // shows the payment in its earlier state until the timer runs.
            transaction->mState = state;
            transaction->mError = failure;
            // For kDeliveredTwice the same object goes out twice within one timer, even when an
            // observer finishes it after the first delivery.
            for (int i = 0; i < times; ++i) Deliver({transaction});
        });
    }

    std::vector<Zazi::Vanta::VantaStoreObserver*> mObservers;
    int mNextId = 0;
};

} // namespace TestSupport
