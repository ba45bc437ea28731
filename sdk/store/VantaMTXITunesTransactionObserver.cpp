/*
 * Carries requests from the store component to the platform payment queue and turns the queue's
 * updates into transaction records. A purchase first looks up its product through a queue that
 * runs one request at a time, then becomes the pending transaction and is paid for. Updates reach
 * the observer after start() and end in the purchase's callback, in the main callback for
 * purchases not started here, or in the list of an open restore. Sets of platform ids recognise
 * repeated deliveries, and a successful purchase stays unfinished on the platform until
 * finalizeTransaction is called for it.
 */
#include "sdk/store/VantaMTXITunesTransactionObserver.h"

#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/store/VantaMTXError.h"

#include <algorithm>

namespace Zazi::Vanta {

namespace {

VantaLogImpl& ObserverLog() { return VantaLog::getComponent(); }

// Error codes are compared only after the domain is known, because the same number can stand for
// different errors in the platform's and the SDK's domains.
bool IsPlatformError(const VantaError& error) { return error.domain() == kVantaStoreProviderDomain; }

// Translates a platform error into the store's own codes and keeps the original as its cause.
// Errors from other domains pass through unchanged, so a deferred or already-owned code set by
// this class survives. The error must not be null.
std::shared_ptr<const VantaError> StoreErrorFor(std::shared_ptr<const VantaError> error) {
    if (!IsPlatformError(*error)) return error;
    switch (error->code()) {
    case kVantaStoreErrorProductNotAvailable: return VantaMTXError::errorWithErrorCause(error, kVantaMTXErrorItemNotAvailable, "Item is not available");
    case kVantaStoreErrorPaymentNotAllowed:
        return VantaMTXError::errorWithErrorCause(error, kVantaMTXErrorPaymentNotAllowed, "Payment is not allowed for user");
    case kVantaStoreErrorPaymentCancelled: return VantaMTXError::errorWithErrorCause(error, kVantaMTXErrorUserCancelled, "User canceled transaction");
    default: return VantaMTXError::errorWithErrorCause(error, kVantaMTXErrorPaymentFailed, "Unknown payment error");
    }
}

} // namespace

VantaMTXITunesTransactionObserver::VantaMTXITunesTransactionObserver(std::shared_ptr<VantaStoreProvider> provider,
                                                                     TransactionCallback mainPurchaseCallback)
    : m_provider(std::move(provider)), m_mainPurchaseCallback(std::move(mainPurchaseCallback)) {}

VantaMTXITunesTransactionObserver::~VantaMTXITunesTransactionObserver() {
    // The provider was given a raw pointer to this object, so it has to be withdrawn before the
    // object goes away; m_started tells whether it was given at all.
    if (m_started && m_provider) m_provider->removeObserver(this);
}

void VantaMTXITunesTransactionObserver::start() {
    if (m_started || !m_provider) return;
    // Set before registering, so another start(), even one made during addObserver, does not
    // register twice.
    m_started = true;
    m_provider->addObserver(this);
}

const char* VantaMTXITunesTransactionObserver::stringNameForStoreKitTransactionState(int32_t state) {
    switch (state) {
    case kVantaStorePurchasing: return "SKPaymentTransactionStatePurchasing";
    case kVantaStorePurchased: return "SKPaymentTransactionStatePurchased";
    case kVantaStoreFailed: return "SKPaymentTransactionStateFailed";
    case kVantaStoreRestored: return "SKPaymentTransactionStateRestored";
    default: return "UNKNOWN STATE";
    }
}

// ---- product requests, one at a time ----

void VantaMTXITunesTransactionObserver::requestProductInfo(const std::set<std::string>& skus, ProductsCallback callback) {
    // The entry stays at the front of the queue while its request runs and is removed when the
    // answer arrives.
    m_requestQueue.push_back({skus, std::move(callback)});
    processRequestQueue();
}

void VantaMTXITunesTransactionObserver::processRequestQueue() {
    if (m_isProcessingRequest || m_requestQueue.empty() || !m_provider) return;
    m_isProcessingRequest = true;
    // The provider may answer after this observer is gone; the weak pointer then drops the answer,
    // and holding it does not keep the observer alive.
    std::weak_ptr<VantaMTXITunesTransactionObserver> weak = weak_from_this();
    m_provider->requestProducts(m_requestQueue.front().skus, [weak](std::vector<VantaStoreProduct> products, std::shared_ptr<const VantaError> error) {
        if (std::shared_ptr<VantaMTXITunesTransactionObserver> self = weak.lock()) self->onProductsAnswered(std::move(products), std::move(error));
    });
}

void VantaMTXITunesTransactionObserver::onProductsAnswered(std::vector<VantaStoreProduct> products, std::shared_ptr<const VantaError> error) {
    if (m_requestQueue.empty()) return;
    // Taken out of the queue before its callback runs, since the callback may queue further
    // requests and start the next one.
    Request request = std::move(m_requestQueue.front());
    m_requestQueue.pop_front();
    m_isProcessingRequest = false;
    std::weak_ptr<VantaMTXITunesTransactionObserver> weak = weak_from_this();
    // The next request starts from the run loop, after this answer's callback has had its turn. If
    // that callback already started one, processRequestQueue finds m_isProcessingRequest set and
    // the timer does nothing.
    VantaMainRunLoop::scheduleTimer(0.0, false, [weak] {
        if (std::shared_ptr<VantaMTXITunesTransactionObserver> self = weak.lock()) self->processRequestQueue();
    });
    if (error) {
        ObserverLog().write(kVantaLogDebug, this, "VantaMTXStoreKitDelegate - request:didFailWithError: %s", error->description().c_str());
        if (request.callback)
            request.callback(std::nullopt, VantaMTXError::errorWithErrorCause(error, kVantaMTXErrorPaymentFailed, "Couldn't retrieve item data"));
        return;
    }
    ObserverLog().write(kVantaLogDebug, this, "VantaMTXStoreKitDelegate - productsRequest:didReceiveResponse:");
    ObserverLog().write(kVantaLogDebug, this, "%d products retrieved", static_cast<int>(products.size()));
    if (request.callback) request.callback(std::move(products), nullptr);
}

// Answers with either a non-empty item list and no error, or no list and an error. An empty but
// successful platform answer is therefore turned into kVantaMTXErrorNoMatchingItems.
void VantaMTXITunesTransactionObserver::initiateItemDataRequest(const std::set<std::string>& skus, ItemsCallback callback) {
    requestProductInfo(skus, [callback](std::optional<std::vector<VantaStoreProduct>> products, std::shared_ptr<const VantaError> error) {
        if (!callback) return;
        if (error) {
            callback(std::nullopt, error);
            return;
        }
        std::vector<VantaMTXCatalogItemPtr> items;
        // The product list is present whenever the error is null, so it can be dereferenced after
        // the check above.
        for (const VantaStoreProduct& product : *products) {
            auto item = std::make_shared<VantaMTXCatalogVentrixItem>();
            item->sku = product.mIdentifier;
            item->priceDecimal = VantaMTXCatalogVentrixItem::CheckedPrice(product.mPrice);
            item->title = product.mTitle;
            item->itemDescription = product.mDescription;
            item->priceWithCurrencyAndFormat = product.mFormattedPrice;
            item->additionalInfo()[kVantaMTXLocalCurrencyKey] = product.mCurrencyCode;
            items.push_back(std::move(item));
        }
        if (items.empty()) {
            callback(std::nullopt, VantaMTXError::errorWithErrorCode(kVantaMTXErrorNoMatchingItems, "Billing platform returned no matching items"));
            return;
        }
        callback(std::move(items), nullptr);
    });
}

// ---- purchases ----

std::shared_ptr<const VantaError> VantaMTXITunesTransactionObserver::checkPurchaseError(const std::string& sku) {
    // This observer's own work is checked first, then the platform queue, which can also hold
    // transactions left from an earlier launch.
    if (m_pendingTransaction || (m_restoredTransactions && !m_restoredTransactions->empty()))
        return VantaMTXError::errorWithErrorCode(kVantaMTXErrorBusy, "Can't make purchase while transaction is already in progress.");
    const VantaStoreTransactionList queue = m_provider ? m_provider->transactions() : VantaStoreTransactionList();
    if (queue.empty()) return nullptr;
    // A non-empty queue refuses the purchase either way; the loop only picks the error. With "a"
    // in the queue as purchased, buying "a" gives ItemAlreadyOwned and buying "b" gives Busy. The
    // first entry for the sku decides.
    for (const auto& transaction : queue) {
        if (transaction->mProductIdentifier != sku) continue;
        if (transaction->mState == kVantaStorePurchased || transaction->mState == kVantaStoreRestored)
            return VantaMTXError::errorWithErrorCode(kVantaMTXErrorItemAlreadyOwned, "Item already purchased but not yet granted.");
        break;
    }
    return VantaMTXError::errorWithErrorCode(kVantaMTXErrorBusy, "Can't make purchase while StoreKit transaction is already in progress.");
}

// Looks up the product, fills in currency and price, and only then asks for payment. Success here
// means no callback yet: that one comes from completeTransaction once the platform reports a
// result.
void VantaMTXITunesTransactionObserver::initiatePurchaseRequest(VantaMTXTransactionPtr transaction, TransactionCallback callback) {
    std::weak_ptr<VantaMTXITunesTransactionObserver> weak = weak_from_this();
    const std::string sku = transaction->itemSku();
    requestProductInfo({sku}, [weak, transaction, callback, sku](std::optional<std::vector<VantaStoreProduct>> products,
                                                                 std::shared_ptr<const VantaError> error) {
        std::shared_ptr<VantaMTXITunesTransactionObserver> self = weak.lock();
        if (!self) return;
        if (error) {
            // A failed lookup is reported through the record's error. The record never became the
            // pending transaction, so it does not block a later purchase.
            transaction->setError(VantaMTXError::errorWithErrorCause(error, kVantaMTXErrorNoProductData, "Couldn't get store info for transaction"));
            if (callback) callback(transaction);
            return;
        }
        // A request can succeed without returning the wanted sku, so the answer is searched rather
        // than its first product taken.
        auto match = std::find_if(products->begin(), products->end(), [&sku](const VantaStoreProduct& product) { return product.mIdentifier == sku; });
        if (match == products->end()) {
            transaction->setError(VantaMTXError::errorWithErrorCode(kVantaMTXErrorNoProductData, "Couldn't get purchasing item info for transaction"));
            if (callback) callback(transaction);
            return;
        }
        transaction->additionalInfo()[kVantaMTXLocalCurrencyKey] = match->mCurrencyCode;
        transaction->setPrice(match->mPrice);
        // The callback, pending record and state are in place before addPayment, because the
        // resulting update finds its purchase through them, and it could arrive during that call.
        self->m_pendingCallback = callback;
        self->m_pendingTransaction = transaction;
        transaction->setTransactionState(VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PLATFORM_RESPONSE);
        self->m_provider->addPayment(sku);
    });
}

void VantaMTXITunesTransactionObserver::paymentQueueUpdatedTransactions(const VantaStoreTransactionList& transactions) {
    for (const auto& transaction : transactions) {
        if (!transaction) continue;
        ObserverLog().write(kVantaLogDebug, this,
                            "TransactionObserver paymentQueue updated transaction for Apple product ID(%s), StoreKit state(%s), StoreKit transaction ID(%s).",
                            transaction->mProductIdentifier.c_str(), stringNameForStoreKitTransactionState(transaction->mState),
                            transaction->mIdentifier.c_str());
        switch (transaction->mState) {
        // Payment is still under way; a later update brings the result.
        case kVantaStorePurchasing: break;
        case kVantaStorePurchased: completeTransaction(transaction, nullptr); break;
        case kVantaStoreFailed:
            // A failure must carry an error, since completeTransaction reads a null error as a
            // successful purchase and would fetch a receipt for it. One is made up when the
            // platform gives none.
            if (transaction->mError) {
                completeTransaction(transaction, transaction->mError);
            } else {
                ObserverLog().write(kVantaLogDebug, this, "SKPaymentTransactionStateFailed with a nil error object. Creating Vanta error.");
                completeTransaction(transaction, VantaMTXError::errorWithErrorCode(kVantaMTXErrorPaymentFailed, "SK transaction failed without error detail."));
            }
            break;
        case kVantaStoreRestored: restoreTransaction(transaction); break;
        // Deferral means the payment awaits approval outside the app. It ends the current purchase
        // call with an error, while the platform transaction stays open; an approval later arrives
        // as an ordinary purchased update.
        case kVantaStoreDeferred:
            ObserverLog().write(kVantaLogDebug, this, "Transaction deferred!");
            completeTransaction(transaction, VantaMTXError::errorWithErrorCode(kVantaMTXErrorDeferred, "Transaction deferred"));
            break;
        default: break;
        }
    }
}

void VantaMTXITunesTransactionObserver::takeReceipt(VantaMTXITunesTransaction& transaction, const VantaStoreTransaction& platform) {
    if (m_provider) transaction.setReceipt(m_provider->receiptForTransaction(platform));
}

// Filters out repeated deliveries, then chooses the record to fill: the pending purchase with the
// same sku, a new record for a purchase not started here, or none for a failure nobody is waiting
// for. A null error means the purchase succeeded.
void VantaMTXITunesTransactionObserver::completeTransaction(const std::shared_ptr<VantaStoreTransaction>& platform,
                                                            std::shared_ptr<const VantaError> error) {
    const std::string& platformId = platform->mIdentifier;
    // Erasing both tests for the id and uses it up, so an entry from notifyTransactionsRecovered
    // suppresses one delivery.
    if (m_ignoredTransactions.erase(platformId)) {
        ObserverLog().write(kVantaLogDebug, this,
                            "Transaction was previously recovered by Vanta. Ignoring, so the same transaction doesn't get recovered multiple times.");
        return;
    }
    // The id was recorded by finalizeTransaction. A repeat now counts as an error: a pending
    // purchase of that sku ends as already owned, and without one the delivery reaches the last
    // branch below, which finishes it on the platform again.
    if (m_completedTransactions.erase(platformId)) {
        ObserverLog().write(kVantaLogDebug, this, "Transaction was already completed by Vanta. Setting error to ITEM_ALREADY_OWNED.");
        if (!error) error = VantaMTXError::errorWithErrorCode(kVantaMTXErrorItemAlreadyOwned, "Transaction completed multiple times");
    }
    // The store already holds a record for this purchase and has not finalized it; another record
    // would let the same purchase be granted twice. Deliveries with an error are not stopped here.
    if (!error && m_handedOver.count(platformId)) {
        ObserverLog().write(kVantaLogDebug, this, "Transaction %s was already handed to the store. Ignoring the repeated delivery.", platformId.c_str());
        return;
    }
    VantaMTXTransactionPtr target;
    TransactionCallback block;
    // Matched by sku, because the platform assigns its transaction id only after the payment was
    // requested.
    if (m_pendingTransaction && m_pendingTransaction->itemSku() == platform->mProductIdentifier) {
        target = m_pendingTransaction;
        block = m_pendingCallback;
    } else if (!error || (!IsPlatformError(*error) && error->code() == kVantaMTXErrorDeferred)) {
        ObserverLog().write(kVantaLogDebug, this,
                            "Creating new Vanta transaction object for StoreKit recovered transaction. Setting state to WAITING_FOR_PLATFORM_RESPONSE");
        target = std::make_shared<VantaMTXITunesTransaction>();
        target->setItemSku(platform->mProductIdentifier);
        // The record gets an id of its own; the platform's id is kept apart in the additional info
        // below.
        target->setTransactionId(VantaMTXITunesTransaction::generateTransactionId());
        target->setTimestamp(platform->mDate);
        target->setTransactionType(VANTA_MTX_TRANSACTION_TYPE_PURCHASE);
        target->setTransactionState(VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PLATFORM_RESPONSE);
        block = m_mainPurchaseCallback;
    } else {
        ObserverLog().write(kVantaLogDebug, this,
                            "Transaction in recovery process from StoreKit has an error. Abort recovery, finishing transaction with StoreKit. Error: %s",
                            error->description().c_str());
        // No purchase is waiting for this failure. Left unfinished, it would stay in the queue and
        // make checkPurchaseError refuse new purchases.
        if (m_provider) m_provider->finishTransaction(platformId);
        return;
    }
    target->setSkTransaction(platform);
    // This copy of the id is archived with the record, which lets finalizeTransaction find the
    // platform transaction after a relaunch.
    if (!platformId.empty()) target->additionalInfo()[kVantaMTXStoreKitTransactionIdKey] = platformId;
    if (error) {
        target->setError(StoreErrorFor(error));
    } else {
        takeReceipt(*target, *platform);
        // Only successful deliveries are remembered. A deferred one is not, so the purchased
        // update that may follow under the same id is still processed.
        if (!platformId.empty()) m_handedOver.insert(platformId);
    }
    m_pendingCallback = nullptr;
    m_pendingTransaction = nullptr;
    if (block) block(target);
}

// ---- restores ----

void VantaMTXITunesTransactionObserver::initiateRestoreTransactionsRequest(RestoreCallback callback) {
    // A refused request gets its Busy answer at once through its own callback; the callback of a
    // restore already running is left untouched.
    if (m_restoreCallback || m_pendingTransaction || (m_restoredTransactions && !m_restoredTransactions->empty())) {
        if (callback) callback(std::nullopt, VantaMTXError::errorWithErrorCode(kVantaMTXErrorBusy, "Can't restore items while request is already in progress"));
        return;
    }
    // Creates an empty list, which differs from no list: its presence tells restoreTransaction to
    // collect records. List and callback are set before the platform is asked, as its updates
    // depend on them.
    m_restoredTransactions.emplace();
    m_restoreCallback = std::move(callback);
    if (m_provider) m_provider->restoreCompletedTransactions();
}

// Unlike purchases, restored transactions are finished on the platform right away instead of
// waiting for finalizeTransaction. The receipt is taken before that.
void VantaMTXITunesTransactionObserver::restoreTransaction(const std::shared_ptr<VantaStoreTransaction>& platform) {
    if (m_restoredTransactions) {
        auto transaction = std::make_shared<VantaMTXITunesTransaction>();
        transaction->setTransactionId(VantaMTXITunesTransaction::generateTransactionId());
        transaction->setItemSku(platform->mProductIdentifier);
        takeReceipt(*transaction, *platform);
        transaction->setTransactionType(VANTA_MTX_TRANSACTION_TYPE_RESTORE);
        transaction->setTimestamp(platform->mDate);
        transaction->setSkTransaction(platform);
        if (!platform->mIdentifier.empty()) transaction->additionalInfo()[kVantaMTXStoreKitTransactionIdKey] = platform->mIdentifier;
        m_restoredTransactions->push_back(std::move(transaction));
    }
    // Done whether or not a restore is open; without one no record is made.
    if (m_provider) m_provider->finishTransaction(platform->mIdentifier);
}

void VantaMTXITunesTransactionObserver::paymentQueueRestoreCompletedTransactionsFinished() {
    RestoreCallback callback = std::move(m_restoreCallback);
    std::optional<std::vector<VantaMTXTransactionPtr>> restored = std::move(m_restoredTransactions);
    // Cleared explicitly because a moved-from optional still holds a value and a moved-from
    // function is unspecified. Clearing before the callback runs lets it start another restore
    // without getting Busy.
    m_restoreCallback = nullptr;
    m_restoredTransactions.reset();
    if (!callback) {
        ObserverLog().write(kVantaLogError, this, "Error: Restore transactions completed with no callback");
        return;
    }
    // A restore that found nothing succeeds with an empty list; no list at all is the sign of
    // failure.
    callback(restored ? std::move(restored) : std::vector<VantaMTXTransactionPtr>(), nullptr);
}

void VantaMTXITunesTransactionObserver::paymentQueueRestoreCompletedTransactionsFailed(std::shared_ptr<const VantaError> error) {
    RestoreCallback callback = std::move(m_restoreCallback);
    m_restoreCallback = nullptr;
    m_restoredTransactions.reset();
    if (!callback) {
        ObserverLog().write(kVantaLogError, this, "Error: Restore transactions completed with no callback");
        return;
    }
    // A null error counts as a failed payment, not as a cancellation by the user.
    const int32_t code = error && error->code() == kVantaStoreErrorPaymentCancelled ? kVantaMTXErrorUserCancelled : kVantaMTXErrorPaymentFailed;
    callback(std::nullopt, VantaMTXError::errorWithErrorCause(error, code, "Couldn't restore transactions"));
}

// ---- finishing ----

void VantaMTXITunesTransactionObserver::finalizeTransaction(const VantaMTXITunesTransaction& transaction) {
    std::shared_ptr<VantaStoreTransaction> platform = transaction.skTransaction();
    const std::string keptId = transaction.storeKitTransactionId();
    // A record read back from the archive has no live platform transaction, so the queue is
    // searched for the id kept in its additional info.
    if (!platform && m_provider && !keptId.empty()) {
        for (const auto& queued : m_provider->transactions()) {
            if (queued->mIdentifier == keptId) platform = queued;
        }
    }
    if (!platform) {
        ObserverLog().write(kVantaLogWarn, this, "Can't find completed transaction on queue.");
        return;
    }
    // The payment is still undecided, so the transaction stays in the queue for its final result
    // to be delivered.
    if (platform->mState == kVantaStoreDeferred) {
        ObserverLog().write(kVantaLogDebug, this, "Not finishing transaction for sku %s, transaction id %s because it is in Deferred state",
                            transaction.itemSku().c_str(), transaction.transactionId().c_str());
        return;
    }
    ObserverLog().write(kVantaLogDebug, this, "Finishing transaction for sku %s, transaction id %s", transaction.itemSku().c_str(),
                        transaction.transactionId().c_str());
    if (platform->mState == kVantaStorePurchased || platform->mState == kVantaStoreRestored) {
        // An empty id is not recorded, as it would match a later delivery of any other transaction
        // without an id.
        if (!platform->mIdentifier.empty())
            m_completedTransactions.insert(platform->mIdentifier);
        else
            ObserverLog().write(kVantaLogWarn, this, "Can't add transaction %s to completed transactions because it has no StoreKit transaction ID",
                                transaction.transactionId().c_str());
    } else if (!keptId.empty()) {
        m_completedTransactions.insert(keptId);
    }
    // The purchase is no longer in the store's hands; from here m_completedTransactions is what
    // recognises a repeat. Both sets are updated before finishing, so an update caused by that
    // call sees the new state.
    m_handedOver.erase(platform->mIdentifier);
    if (m_provider) m_provider->finishTransaction(platform->mIdentifier);
}

// Marks the recovered records whose next platform delivery should be dropped because the store
// already has them. It affects only deliveries that come after this call.
void VantaMTXITunesTransactionObserver::notifyTransactionsRecovered(const std::vector<VantaMTXTransactionPtr>& transactions) {
    for (const VantaMTXTransactionPtr& transaction : transactions) {
        // Records in states 0 to 3 still need the platform's answer, so their delivery must get
        // through. A record in state 5, 6 or 7 is past that point and its id is ignored.
        if (transaction->transactionState() <= VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PLATFORM_RESPONSE) continue;
        const std::string id = transaction->storeKitTransactionId();
        if (!id.empty()) m_ignoredTransactions.insert(id);
    }
}

} // namespace Zazi::Vanta
