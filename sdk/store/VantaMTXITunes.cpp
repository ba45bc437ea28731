/*
 * Runs in-app purchases for the game: it starts them, has their receipts checked, hands them over
 * for granting, and keeps the records across restarts. A purchase enters the pending table in
 * purchaseItem, comes back through the observer, passes checkReceipt, and then waits for
 * itemGranted and finalizeTransaction. Records left from an earlier run, or delivered without a
 * purchase callback, go to the recovered table and need resumeTransaction, which moves them to
 * pending. While either table holds a record, new purchases and restores are refused as busy.
 * setup() must come before restore(), because restore() uses the observer and setup() creates it.
 * The catalogue is kept in a separate cache and refreshed by joining one item list with the
 * platform store's answer.
 */
#include "sdk/store/VantaMTXITunes.h"
#include "data/json/OutsideAmount.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaErrorArchive.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaNotificationInfo.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/store/VantaMTXCatalogVentrix.h"
#include "sdk/store/VantaMTXError.h"
#include "sdk/store/VantaMTXITunesTransactionObserver.h"
#include "sdk/store/VantaReceiptCheck.h"
#include "sdk/tracking/VantaTracking.h"
#include "sdk/store/VantaStoreProvider.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace Zazi::Vanta {

namespace {

VantaLogImpl& StoreLog() { return VantaLog::getComponent(); }

// rfind with position 0 can match at the very start only, so this is a prefix test that does not
// search the rest of the string.
bool HasSkuPrefix(const std::string& sku) { return sku.rfind(kVantaMTXSkuPrefix, 0) == 0; }

// Listeners get the outcome as text: "result" is "1" on success and "0" on failure, and "error" is
// present on failure only.
void PostResult(const char* name, const std::shared_ptr<const VantaError>& error) {
    ::Json::Value info(::Json::objectValue);
    info["result"] = error ? "0" : "1";
    if (error) info["error"] = VantaErrorArchive::archive(*error);
    VantaNotificationInfo::post(name, info);
}

::Json::Value EncodeTransactions(const std::map<std::string, VantaMTXTransactionPtr>& transactions) {
    ::Json::Value archive(::Json::objectValue);
    for (const auto& [id, transaction] : transactions) archive[id] = transaction->encode();
    return archive;
}

} // namespace

// Answers null when no MTX component is registered or when the first one is not a VantaMTX. With
// several registered it logs at fatal level and, if that returns, uses the first.
std::shared_ptr<VantaMTX> VantaMTX::getComponent() {
    std::vector<std::shared_ptr<VantaComponent>> components = VantaBase::getComponentList(kVantaMTXComponentPrefix);
    if (components.empty()) return nullptr;
    if (components.size() > 1) VantaLog::getComponent().writeWithTitle(kVantaLogFatal, "MTX", "More than one MTX component registered!");
    return std::dynamic_pointer_cast<VantaMTX>(components.front());
}

// The provider may be null here; setup() then takes the current one.
VantaMTXITunes::VantaMTXITunes(std::shared_ptr<VantaStoreProvider> provider) : m_provider(std::move(provider)) {}

VantaMTXITunes::~VantaMTXITunes() = default;

// ---- persistence ----

std::map<std::string, VantaMTXTransactionPtr> VantaMTXITunes::decodeTransactions(const ::Json::Value& archive) {
    std::map<std::string, VantaMTXTransactionPtr> transactions;
    if (!archive.isObject()) return transactions;
    for (const std::string& id : archive.getMemberNames()) {
        // The cap bounds how much a damaged or oversized archive can load; entries beyond it are
        // left out without an error.
        if (transactions.size() >= kMaxArchivedTransactions) break;
        VantaMTXTransactionPtr transaction = VantaMTXITunesTransaction::decode(archive[id]);
        // A record filed under another id than its own would be found under neither.
        if (!transaction || id.empty() || transaction->transactionId() != id) continue;
        transactions[id] = std::move(transaction);
    }
    return transactions;
}

// Works like decodeTransactions: anything but an object gives an empty map, the number of items is
// capped, and an item is kept only when its own sku equals the key it was stored under.
std::map<std::string, VantaMTXCatalogItemPtr> VantaMTXITunes::decodeCatalog(const ::Json::Value& archive) {
    std::map<std::string, VantaMTXCatalogItemPtr> items;
    if (!archive.isObject()) return items;
    for (const std::string& sku : archive.getMemberNames()) {
        if (items.size() >= VantaMTXCatalogVentrix::kMaxItems) break;
        VantaMTXCatalogItemPtr item = VantaMTXCatalogVentrixItem::decode(archive[sku]);
        if (item && item->sku == sku) items[sku] = std::move(item);
    }
    return items;
}

// Writes all three tables together and reports whether they were really saved, judged by the
// persistence no longer being marked as changed. Without document persistence the answer is false,
// which itemGranted takes as "not saved". Other callers ignore the result.
bool VantaMTXITunes::synchronizeTransactions() {
    if (!m_docPersistence) return false;
    m_docPersistence->setValue(EncodeTransactions(m_pendingTransactions), "pendingTransactions");
    m_docPersistence->setValue(EncodeTransactions(m_recoveredTransactions), "recoveredTransactions");
    m_docPersistence->setValue(EncodeTransactions(m_purchasedTransactions), "purchasedTransactions");
    m_docPersistence->synchronize();
    return !m_docPersistence->isChanged();
}

// ---- life cycle ----

void VantaMTXITunes::setup() {
    // A provider passed to the constructor wins over the current one.
    if (!m_provider) m_provider = VantaStoreProvider::current();
    // The store holds the observer and the observer holds this handler, so a strong pointer here
    // would keep both alive for good. weak_from_this also needs the store to be owned by a
    // shared_ptr already, which is why this cannot be done in the constructor.
    std::weak_ptr<VantaMTXITunes> weak = weak_from_this();
    m_observer = std::make_shared<VantaMTXITunesTransactionObserver>(m_provider, [weak](VantaMTXTransactionPtr transaction) {
        if (std::shared_ptr<VantaMTXITunes> self = weak.lock()) self->onPurchaseResponse(std::move(transaction));
    });
    // Started last, once m_observer is set and the handler is in place, so a transaction delivered
    // at once already has somewhere to go.
    m_observer->start();
}

void VantaMTXITunes::restore() {
    m_ventrixCatalog = std::make_unique<VantaMTXCatalogVentrix>();
    m_docPersistence = VantaPersistenceService::getPersistenceForVantaComponent(kComponentId, kVantaStorageDocument);
    if (m_docPersistence) {
        m_docPersistence->setEncryption(true);
        m_purchasedTransactions = decodeTransactions(m_docPersistence->getValue("purchasedTransactions"));
        StoreLog().write(kVantaLogDebug, this, "%d purchased transactions restored from persistence", static_cast<int>(m_purchasedTransactions.size()));
        m_recoveredTransactions = decodeTransactions(m_docPersistence->getValue("recoveredTransactions"));
        StoreLog().write(kVantaLogDebug, this, "%d recovered transactions restored from persistence", static_cast<int>(m_recoveredTransactions.size()));
        int moved = 0;
        // Purchases that were pending when the last run ended become recovered ones, and
        // m_pendingTransactions is not filled from storage. For example, a record saved by
        // purchaseItem just before a crash returns here in the state WAITING_FOR_PREPURCHASE_INFO;
        // resuming it without a receipt ends in the "interrupted" error. If the same id is in both
        // stored tables, the pending copy replaces the recovered one.
        for (auto& [id, transaction] : decodeTransactions(m_docPersistence->getValue("pendingTransactions"))) {
            // A record without a usable state has no point to resume from, and resumeTransaction
            // refuses restore records, so neither kind may enter the recovered table, where it
            // would block new purchases.
            if (transaction->transactionState() == VANTA_MTX_TRANSACTION_STATE_UNDEFINED ||
                transaction->transactionType() != VANTA_MTX_TRANSACTION_TYPE_PURCHASE)
                continue;
            m_recoveredTransactions[id] = transaction;
            ++moved;
        }
        StoreLog().write(kVantaLogDebug, this, "%d pending transactions restored from persistence", moved);
        if (!m_recoveredTransactions.empty()) m_observer->notifyTransactionsRecovered(getRecoveredTransactions());
    } else {
        StoreLog().write(kVantaLogDebug, this, "No document persistence to restore from.");
    }
    m_cachePersistence = VantaPersistenceService::getPersistenceForVantaComponent(kComponentId, kVantaStorageCache);
    if (m_cachePersistence) {
        const ::Json::Value timestamp = m_cachePersistence->getValue("cacheTimestamp");
        // The cached items count only together with a readable date. If the date is missing or
        // malformed, the catalogue stays empty until the next refresh.
        if (double stamp = 0.0; Zazi::Json::OutsideAmount::ValueFraction(timestamp, Zazi::Json::OutsideAmount::Kind::kSeconds, stamp, "the catalogue cache's date")) {
            m_cacheTimestamp = stamp;
            m_catalogItems = decodeCatalog(m_cachePersistence->getValue("itemCache"));
        }
    } else {
        StoreLog().write(kVantaLogDebug, this, "No cache persistence to restore from.");
    }
    // Posted at the very end, so that a listener reacting to it finds both the recovered
    // transactions and the cached catalogue loaded.
    if (!m_recoveredTransactions.empty()) {
        StoreLog().write(kVantaLogDebug, this, "RecoveredTransaction queue not empty. Posting TRANSACTIONS_RECOVERED notification.");
        Brasq::NotificationCenter::Post(kVantaMTXTransactionsRecovered);
    }
}

// ---- purchases ----

std::shared_ptr<const VantaError> VantaMTXITunes::purchaseItem(const std::string& sku, TransactionCallback,
                                                              TransactionCallback purchaseCompleteCallback) {
    // A null result means the purchase was started and the outcome will come through
    // purchaseCompleteCallback. A returned error means nothing was recorded and the callback will
    // not be called. The first callback parameter is ignored.
    StoreLog().write(kVantaLogVerbose, this, "purchaseItem called...");
    if (!HasSkuPrefix(sku)) {
        StoreLog().write(kVantaLogError, this, "Error: Item SKU %s is missing prefix %s", sku.c_str(), kVantaMTXSkuPrefix);
        return VantaMTXError::errorWithErrorCode(kVantaMTXErrorInvalidSku, "Invalid SKU");
    }
    // One purchase at a time: a recovered record must first be resumed and finalized, even if it
    // concerns another sku.
    if (!m_pendingTransactions.empty() || !m_recoveredTransactions.empty())
        return VantaMTXError::errorWithErrorCode(kVantaMTXErrorBusy, "Can't purchase item while transaction is pending");
    if (m_restoreInProgress) {
        StoreLog().write(kVantaLogDebug, this, "purchaseItem called while restore is in progress.");
        return VantaMTXError::errorWithErrorCode(kVantaMTXErrorBusy, "Can't purchase item while restore is in progress");
    }
    if (!purchaseCompleteCallback) return VantaError::errorWithErrorCode(kVantaErrorMissingCallback, "Missing purchase callback");
    if (!m_observer) return VantaError::errorWithErrorCode(kVantaErrorComponentMissing, "The store is not set up");
    // The observer can refuse the sku here, before a record exists that would have to be cleaned
    // up.
    if (std::shared_ptr<const VantaError> error = m_observer->checkPurchaseError(sku)) return error;

    auto transaction = std::make_shared<VantaMTXITunesTransaction>();
    transaction->setTransactionId(VantaMTXITunesTransaction::generateTransactionId());
    // With the sku missing from the catalogue the price keeps the transaction's initial value; the
    // purchase still goes ahead.
    if (auto item = m_catalogItems.find(sku); item != m_catalogItems.end()) transaction->setPrice(item->second->priceDecimal);
    transaction->setItemSku(sku);
    transaction->setTimestamp(VantaMainRunLoop::dateNow());
    transaction->setTransactionType(VANTA_MTX_TRANSACTION_TYPE_PURCHASE);
    transaction->setTransactionState(VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PREPURCHASE_INFO);
    logTrackingEvent(kVantaTrackingEventMtxItemBeginPurchase, *transaction);
    // Recorded and saved before the request goes out, so that a restart in the middle of the
    // purchase leaves a record for restore() to recover.
    m_pendingTransactions[transaction->transactionId()] = transaction;
    synchronizeTransactions();
    std::weak_ptr<VantaMTXITunes> weak = weak_from_this();
    // The closure holds the store weakly: if the store is gone when the answer arrives, the game's
    // callback is not called.
    m_observer->initiatePurchaseRequest(transaction, [weak, purchaseCompleteCallback](VantaMTXTransactionPtr answered) {
        if (std::shared_ptr<VantaMTXITunes> self = weak.lock()) self->onPurchaseCompleted(std::move(answered), purchaseCompleteCallback);
    });
    return nullptr;
}

// Has the receipt checked, moves the transaction to its next state by the verdict, then calls
// done. The state set here is not saved by this method, so done has to call
// synchronizeTransactions, as each of the three callers' closures does. If the store is destroyed
// before the verdict, done is not called and the saved record keeps its earlier state.
void VantaMTXITunes::checkReceipt(VantaMTXTransactionPtr transaction, std::function<void()> done) {
    // While the check runs the record stays as the platform store left it (state 3, pending):
    // a restart now brings it back through the platform store's own redelivery.
    synchronizeTransactions();
    std::weak_ptr<VantaMTXITunes> weak = weak_from_this();
    VantaReceiptCheck::check(*transaction, *m_provider, [weak, transaction, done](VantaReceiptVerdict verdict) {
        std::shared_ptr<VantaMTXITunes> self = weak.lock();
        if (!self) return;
        if (verdict == kVantaReceiptAccepted) {
            // Acceptance does not grant anything by itself; it only opens the step in which the
            // game calls itemGranted.
            transaction->setTransactionState(VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_GAME_TO_CONFIRM_ITEM_GRANT);
        } else {
            const bool refused = verdict == kVantaReceiptRefused;
            StoreLog().write(kVantaLogWarn, self.get(), "The receipt of %s was %s: nothing is granted", transaction->itemSku().c_str(),
                             refused ? "refused" : "not checked");
            transaction->setError(refused ? VantaMTXError::errorWithErrorCode(kVantaMTXErrorReceiptRefused, "The purchase's receipt was refused")
                                          : VantaMTXError::errorWithErrorCode(kVantaMTXErrorReceiptUnchecked, "The purchase's receipt could not be checked"));
            // The failed state decides where a resume starts again. With
            // WAITING_FOR_PLATFORM_RESPONSE and a receipt present, resumeTransaction comes back to
            // this check instead of closing the purchase.
            transaction->setFailedState(VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PLATFORM_RESPONSE);
            transaction->setTransactionState(VANTA_MTX_TRANSACTION_STATE_COMPLETE);
        }
        done();
    });
}

// Handles the answer to a purchase begun by purchaseItem. The transaction stays in the pending
// table, with or without an error, until finalizeTransaction or a resume takes it out.
void VantaMTXITunes::onPurchaseCompleted(VantaMTXTransactionPtr transaction, TransactionCallback purchaseCompleteCallback) {
    // Captures this bare because it runs either directly below or from checkReceipt, which holds a
    // strong reference to the store while calling it. The game's callback comes last: it may call
    // itemGranted or finalizeTransaction straight away and must find the state already saved.
    auto finish = [this, transaction, purchaseCompleteCallback] {
        synchronizeTransactions();
        handleDeferredTransaction(*transaction);
        purchaseCompleteCallback(transaction);
    };
    if (transaction->error()) {
        // The current state has to be copied before the next line overwrites it with COMPLETE;
        // otherwise a resume could not tell which step failed.
        transaction->setFailedState(transaction->transactionState());
        transaction->setTransactionState(VANTA_MTX_TRANSACTION_STATE_COMPLETE);
        finish();
        return;
    }
    checkReceipt(transaction, finish);
}

// Handles transactions that arrive through the observer's general handler, with no purchase
// callback to answer. They take the same path as in onPurchaseCompleted but end in the recovered
// table, and a notification tells the game to resume them.
void VantaMTXITunes::onPurchaseResponse(VantaMTXTransactionPtr transaction) {
    auto file = [this, transaction] {
        // Filed once the verdict or error is known, so a listener sees the transaction in its
        // settled state. A second delivery under the same id replaces the earlier record.
        m_recoveredTransactions[transaction->transactionId()] = transaction;
        synchronizeTransactions();
        Brasq::NotificationCenter::Post(kVantaMTXTransactionsRecovered);
    };
    if (transaction->error()) {
        transaction->setFailedState(transaction->transactionState());
        transaction->setTransactionState(VANTA_MTX_TRANSACTION_STATE_COMPLETE);
        file();
        return;
    }
    checkReceipt(transaction, file);
}

// Needs m_cachePersistence to be set; handleDeferredTransaction checks that first. All entries
// equal to the sku go at once: from [A, B, A], removing A leaves [B] and sets removed to true.
void VantaMTXITunes::removeDeferredSku(const std::string& sku, bool& removed) {
    removed = false;
    const ::Json::Value stored = m_cachePersistence->getValue("deferredTransactions");
    if (!stored.isArray()) return;
    ::Json::Value kept(::Json::arrayValue);
    for (const ::Json::Value& entry : stored) {
        if (entry == sku)
            removed = true;
        else
            kept.append(entry);
    }
    if (!removed) return;
    // When no entry is left, a null value is stored in place of an empty array; the isArray test
    // above reads that as nothing deferred.
    m_cachePersistence->setValue(kept.empty() ? ::Json::Value() : kept, "deferredTransactions");
    m_cachePersistence->synchronize();
}

// Remembers skus whose purchase is waiting for approval, so that a later answer can be reported as
// approved or declined. The list lives in the cache persistence and therefore spans restarts;
// without that persistence nothing is tracked.
void VantaMTXITunes::handleDeferredTransaction(const VantaMTXITunesTransaction& transaction) {
    if (!m_cachePersistence) return;
    const std::shared_ptr<const VantaError>& error = transaction.error();
    if (error && error->code() == kVantaMTXErrorDeferred) {
        ::Json::Value stored = m_cachePersistence->getValue("deferredTransactions");
        // A first deferral, or a stored value of the wrong type, starts a new list.
        if (!stored.isArray()) stored = ::Json::Value(::Json::arrayValue);
        stored.append(transaction.itemSku());
        m_cachePersistence->setValue(stored, "deferredTransactions");
        m_cachePersistence->synchronize();
        logTrackingEvent(kVantaTrackingEventMtxPurchaseDeferred, transaction);
        return;
    }
    bool removed = false;
    removeDeferredSku(transaction.itemSku(), removed);
    // An event is sent only if the sku was on the list. After a deferral of A, for example, an
    // answer for A without an error logs "approved" and one with another error logs "declined"; an
    // ordinary purchase logs neither.
    if (removed) logTrackingEvent(error ? kVantaTrackingEventMtxDefPurchaseDeclined : kVantaTrackingEventMtxDefPurchaseApproved, transaction);
}

// The game calls this once it has given the item to the player. It looks in the pending table
// alone, so a recovered transaction must be resumed first, and it leaves the record there for
// finalizeTransaction to remove. The amount parameter is ignored.
std::shared_ptr<const VantaError> VantaMTXITunes::itemGranted(const std::string& transactionId, int32_t, TransactionCallback callback) {
    StoreLog().write(kVantaLogVerbose, this, "itemGranted called...");
    auto found = m_pendingTransactions.find(transactionId);
    if (found == m_pendingTransactions.end()) {
        StoreLog().write(kVantaLogError, this, "Could not find transaction by Id to perform item grant, id: %s", transactionId.c_str());
        return VantaMTXError::errorWithErrorCode(kVantaMTXErrorNoSuchTransaction, "Could not find transaction by Id to perform item grant, id: %s",
                                                 transactionId.c_str());
    }
    VantaMTXTransactionPtr transaction = found->second;
    // An unexpected state is only logged; the grant is still recorded, since the game reports it
    // as done.
    if (transaction->transactionState() != VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_GAME_TO_CONFIRM_ITEM_GRANT)
        StoreLog().write(kVantaLogWarn, this, "Transaction in unexpected state for item grant. Transaction state: %d", transaction->transactionState());
    if (!callback) {
        StoreLog().write(kVantaLogError, this, "itemGranted called with empty callback parameter.");
        return VantaError::errorWithErrorCode(kVantaErrorMissingCallback, "Missing callback in itemGranted call.");
    }
    if (transaction->error()) {
        StoreLog().write(kVantaLogWarn, this, "Transaction for item SKU, %s, granted by game, despite an error. Clearing error from transaction.",
                         transaction->itemSku().c_str());
        transaction->setError(nullptr);
    }
    // The grant is saved before the platform transaction is finished: a restart between the
    // two finds a granted record and finishes it without granting again.
    transaction->setTransactionState(VANTA_MTX_TRANSACTION_STATE_COMPLETE);
    transaction->additionalInfo()[kVantaMTXItemGrantedKey] = true;
    // If the save fails, the platform transaction stays open, because finishing it would leave no
    // stored proof of the grant. The caller still gets its callback and a null result.
    if (synchronizeTransactions()) {
        m_observer->finalizeTransaction(*transaction);
    } else {
        StoreLog().write(kVantaLogError, this, "The grant of %s could not be saved: its platform transaction is left unfinished",
                         transaction->itemSku().c_str());
    }
    // The callback is put on the main run loop rather than called here, so itemGranted has
    // returned before it runs. It holds the transaction itself and does not need the store to be
    // alive.
    VantaMainRunLoop::scheduleTimer(0.0, false, [callback, transaction] { callback(transaction); });
    return nullptr;
}

// Judged by the receipt, not by the error field: a null or empty receipt counts as a failure on
// the platform's side. A refused or unchecked purchase has an error but may well carry a receipt,
// and then answers false.
bool VantaMTXITunes::didTransactionErrorOnStoreKitAction(const VantaMTXITunesTransaction& transaction) {
    return !transaction.receipt() || transaction.receipt()->empty();
}

// Closes a pending transaction: takes it out of the table, keeps it as purchased where that
// applies, and finishes the platform transaction in the cases where itemGranted has not done so.
// The callback, if given, runs before this returns.
std::shared_ptr<const VantaError> VantaMTXITunes::finalizeTransaction(const std::string& transactionId, TransactionCallback callback) {
    StoreLog().write(kVantaLogVerbose, this, "finalizeTransaction called...");
    auto found = m_pendingTransactions.find(transactionId);
    if (found == m_pendingTransactions.end()) {
        StoreLog().write(kVantaLogError, this, "Can't find pending transaction to finalize, id: %s", transactionId.c_str());
        return VantaMTXError::errorWithErrorCode(kVantaMTXErrorNoSuchTransaction, "Can't find pending transaction to finalize, id: %s", transactionId.c_str());
    }
    VantaMTXTransactionPtr transaction = found->second;
    if (!transaction->error()) logTrackingEvent(kVantaTrackingEventMtxItemPurchased, *transaction);
    // The local shared pointer keeps the transaction alive after its table entry is erased.
    m_pendingTransactions.erase(found);
    transaction->setTransactionState(VANTA_MTX_TRANSACTION_STATE_COMPLETE);
    if (!transaction->error()) {
        // Consumables are not kept, since they can be bought again. A sku that is missing from the
        // catalogue has no known type and is kept, so an entitlement is not lost just because the
        // catalogue has not loaded.
        auto item = m_catalogItems.find(transaction->itemSku());
        if (item == m_catalogItems.end() || item->second->itemType != kVantaMTXItemTypeConsumable)
            m_purchasedTransactions[transaction->transactionId()] = transaction;
    }
    const ::Json::Value& info = transaction->additionalInfo();
    // The flag may come from a stored record, so anything but a real boolean counts as not
    // granted.
    const bool granted = info.isMember(kVantaMTXItemGrantedKey) && info[kVantaMTXItemGrantedKey].isBool() && info[kVantaMTXItemGrantedKey].asBool();
    // Three cases. Without a receipt, as after a cancelled payment, the platform transaction is
    // finished here. With a saved grant, no error and no platform object attached, it is finished
    // here as well: the restart came between saving the grant and closing. In the rest, such as a
    // refused receipt, it is not finished by this method.
    if (didTransactionErrorOnStoreKitAction(*transaction)) {
        StoreLog().write(kVantaLogDebug, this, "finalizeTransaction, transaction failed on StoreKit action. Finishing the SK transaction.");
        m_observer->finalizeTransaction(*transaction);
    } else if (granted && !transaction->error() && !transaction->skTransaction()) {
        StoreLog().write(kVantaLogDebug, this, "finalizeTransaction, the grant was saved before a restart. Finishing the SK transaction.");
        m_observer->finalizeTransaction(*transaction);
    } else {
        StoreLog().write(kVantaLogDebug, this,
                         "finalizeTransaction, transaction did not fail on StoreKit action. Not calling SK finish on this. Finish SK transaction with itemGranted API.");
    }
    // One save after both tables have changed, so the removal from pending and the addition to
    // purchased reach storage together.
    synchronizeTransactions();
    if (callback) callback(transaction);
    return nullptr;
}

// Takes up a failed pending transaction or a recovered one at the state it had reached. Depending
// on that state the game hears back through purchaseCompleteCallback, to grant the item, or
// through finalizeCallback, when the transaction is closed. The two unnamed callbacks are ignored.
std::shared_ptr<const VantaError> VantaMTXITunes::resumeTransaction(const std::optional<std::string>& transactionId, TransactionCallback,
                                                                   TransactionCallback purchaseCompleteCallback, TransactionCallback,
                                                                   TransactionCallback finalizeCallback) {
    StoreLog().write(kVantaLogVerbose, this, "resumeTransaction called...");
    StoreLog().write(kVantaLogVerbose, this, "VantaMTX transaction ID(%s)", transactionId ? transactionId->c_str() : "(null)");
    if (!transactionId) return VantaError::errorWithErrorCode(kVantaErrorMissingTransactionId, "transactionId must not be nil");
    // Logs and builds the error in one step; logged replaces text in the log alone. The text is
    // passed through "%s" so that it is not itself read as a format.
    auto refuse = [this](int32_t code, const char* text, const char* logged = nullptr) {
        StoreLog().write(kVantaLogDebug, this, "%s Exiting resumeTransaction.", logged ? logged : text);
        return VantaMTXError::errorWithErrorCode(code, "%s", text);
    };
    if (m_restoreInProgress) {
        StoreLog().write(kVantaLogDebug, this, "resumeTransaction called while restore is in progress.");
        return VantaMTXError::errorWithErrorCode(kVantaMTXErrorBusy, "Can't resume transaction while restore is in progress");
    }
    constexpr const char* kNotPurchase = "Cannot resume a restore transaction. Only Purchase transactions can be resumed.";
    VantaMTXTransactionPtr transaction;
    // While something is pending, only that transaction may be resumed, and only after it failed;
    // one without an error is still on its way. Recovered transactions are looked at when the
    // pending table is empty.
    if (!m_pendingTransactions.empty()) {
        auto found = m_pendingTransactions.find(*transactionId);
        if (found == m_pendingTransactions.end()) return refuse(kVantaMTXErrorBusy, "Can't resume transaction while transaction is pending");
        transaction = found->second;
        if (!transaction->error())
            return refuse(kVantaMTXErrorCannotResume, "Cannot resume a pending transaction with no error",
                          "CCannot resume a pending transaction with no error.");
        if (transaction->transactionType() == VANTA_MTX_TRANSACTION_TYPE_RESTORE) return refuse(kVantaMTXErrorCannotResume, kNotPurchase);
    } else {
        auto found = m_recoveredTransactions.find(*transactionId);
        if (found == m_recoveredTransactions.end()) return refuse(kVantaMTXErrorNoSuchTransaction, "No transaction for given transaction ID.");
        transaction = found->second;
        // Moved from recovered to pending, because itemGranted and finalizeTransaction search the
        // pending table only.
        m_recoveredTransactions.erase(found);
        if (transaction->transactionType() == VANTA_MTX_TRANSACTION_TYPE_RESTORE) return refuse(kVantaMTXErrorCannotResume, kNotPurchase);
        m_pendingTransactions[transaction->transactionId()] = transaction;
    }
    if (transaction->skTransaction())
        StoreLog().write(kVantaLogVerbose, this, "Found Vanta transaction to resume with StoreKit transaction ID (%s)", transaction->storeKitTransactionId().c_str());
    else
        StoreLog().write(kVantaLogVerbose, this, "Found Vanta transaction to resume without a StoreKit transaction object.");
    if (transaction->error()) {
        StoreLog().write(kVantaLogDebug, this, "Resume transaction called on failed transaction. Clearing error object and re-attempting failed state. Error was: %s",
                         transaction->error()->description().c_str());
        // Puts the transaction back at the step that failed, so the switch below tries that step
        // again. A refused receipt, for instance, left COMPLETE with the failed state
        // WAITING_FOR_PLATFORM_RESPONSE; here it returns to the latter and the error is dropped.
        transaction->setTransactionState(transaction->failedState());
        transaction->setFailedState(VANTA_MTX_TRANSACTION_STATE_UNDEFINED);
        transaction->setError(nullptr);
    }
    const int32_t state = transaction->transactionState();
    StoreLog().write(kVantaLogDebug, this, "Resuming transaction from state %s", VantaMTXITunesTransaction::getStringforTransactionStateEnum(state).c_str());
    const std::string id = transaction->transactionId();
    switch (state) {
    case VANTA_MTX_TRANSACTION_STATE_USER_INITIATED:
    case VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PREPURCHASE_INFO:
    case VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_PLATFORM_RESPONSE:
        if (transaction->receipt() && !transaction->receipt()->empty() && purchaseCompleteCallback) {
            // The platform store did answer (there is a receipt) but the receipt was not passed:
            // the account was charged, so the purchase is checked again rather than closed.
            std::weak_ptr<VantaMTXITunes> weak = weak_from_this();
            checkReceipt(transaction, [weak, transaction, purchaseCompleteCallback, finalizeCallback, id] {
                std::shared_ptr<VantaMTXITunes> self = weak.lock();
                if (!self) return;
                // Saves the verdict first, since the game may act on the transaction from within
                // its callback.
                self->synchronizeTransactions();
                // A second failure closes the record, which frees the pending table for new
                // purchases. As there is a receipt and no grant, finalizeTransaction does not
                // finish the platform transaction.
                if (transaction->error())
                    self->finalizeTransaction(id, finalizeCallback);
                else
                    purchaseCompleteCallback(transaction);
            });
            return nullptr;
        }
        // Set before finalizeTransaction is called, since the error is what keeps the transaction
        // out of the purchased table and stops the purchase event from being logged.
        transaction->setFailedState(state);
        transaction->setTransactionState(VANTA_MTX_TRANSACTION_STATE_COMPLETE);
        transaction->setError(VantaMTXError::errorWithErrorCode(kVantaMTXErrorInterrupted, "MTX transaction interrupted before account charged."));
        finalizeTransaction(id, finalizeCallback);
        return nullptr;
    // The receipt was accepted earlier but no grant was recorded, so the game is asked again to
    // grant the item.
    case VANTA_MTX_TRANSACTION_STATE_WAITING_FOR_GAME_TO_CONFIRM_ITEM_GRANT:
        if (!purchaseCompleteCallback) return VantaError::errorWithErrorCode(kVantaErrorMissingCallback, "Resumed transaction not given purchase callback");
        purchaseCompleteCallback(transaction);
        return nullptr;
    // Reached, for example, by a purchase whose grant was saved just before a restart: it has no
    // error, so finalizeTransaction sees the grant flag and finishes it without asking the game
    // again.
    case VANTA_MTX_TRANSACTION_STATE_COMPLETE: finalizeTransaction(id, finalizeCallback); return nullptr;
    default:
        // No step can be resumed from here, so the record leaves the pending table instead of
        // keeping the store busy.
        m_pendingTransactions.erase(id);
        return VantaMTXError::errorWithErrorCode(kVantaMTXErrorCannotResume, "Can't restore transaction from state %s",
                                                 VantaMTXITunesTransaction::getStringforTransactionStateEnum(state).c_str());
    }
}

// ---- restore ----

void VantaMTXITunes::restorePurchasedTransactions() {
    StoreLog().write(kVantaLogVerbose, this, "restorePurchasedTransactions called...");
    // This call posts no notification of its own; the restore already running will post one when
    // it ends.
    if (m_restoreInProgress) {
        StoreLog().write(kVantaLogDebug, this, "restorePurchasedTransactions called while restore already in progress. Aborting.");
        return;
    }
    if (!m_pendingTransactions.empty() || !m_recoveredTransactions.empty()) {
        StoreLog().write(kVantaLogDebug, this, "restorePurchasedTransactions called while transactions still pending.");
        // Goes through onRestoreComplete so that the caller, who gets no return value, still
        // receives the finished notification with the error.
        onRestoreComplete(std::nullopt, VantaMTXError::errorWithErrorCode(kVantaMTXErrorBusy, "Can't restore purchases while transaction is pending"));
        return;
    }
    StoreLog().write(kVantaLogDebug, this, "restorePurchasedTransactions called.");
    // Set before the request, in case the observer answers at once. Until onRestoreComplete clears
    // it, purchaseItem and resumeTransaction answer busy.
    m_restoreInProgress = true;
    std::weak_ptr<VantaMTXITunes> weak = weak_from_this();
    m_observer->initiateRestoreTransactionsRequest(
        [weak](std::optional<std::vector<VantaMTXTransactionPtr>> restored, std::shared_ptr<const VantaError> error) {
            std::shared_ptr<VantaMTXITunes> self = weak.lock();
            if (!self) return;
            if (restored) {
                for (const VantaMTXTransactionPtr& transaction : *restored) transaction->setTransactionState(VANTA_MTX_TRANSACTION_STATE_COMPLETE);
            }
            self->onRestoreComplete(std::move(restored), std::move(error));
        });
}

void VantaMTXITunes::onRestoreComplete(std::optional<std::vector<VantaMTXTransactionPtr>> restored, std::shared_ptr<const VantaError> error) {
    m_restoreInProgress = false;
    // No list means the restore failed: the purchased table stays as it was, and a general error
    // stands in if none was given.
    if (!restored) {
        PostResult(kVantaMTXRestoreFinished, error ? error : VantaMTXError::errorWithErrorCode(kVantaMTXErrorPaymentFailed, "Couldn't restore transactions"));
        return;
    }
    // The platform's list replaces the table as a whole, so purchases it does not name disappear,
    // and an empty list leaves the table empty.
    m_purchasedTransactions.clear();
    for (const VantaMTXTransactionPtr& transaction : *restored) {
        transaction->setTransactionState(VANTA_MTX_TRANSACTION_STATE_COMPLETE);
        m_pendingTransactions.erase(transaction->transactionId());
        m_purchasedTransactions[transaction->transactionId()] = transaction;
    }
    synchronizeTransactions();
    PostResult(kVantaMTXRestoreFinished, nullptr);
}

// ---- catalogue ----

void VantaMTXITunes::refreshAvailableCatalogItems() {
    StoreLog().write(kVantaLogVerbose, this, "refreshAvailableCatalogItems called...");
    if (m_refreshInProgress) return;
    m_refreshInProgress = true;
    if (!m_provider->isAvailable()) {
        finishRefresh(VantaMTXError::errorWithErrorCause(VantaStoreProvider::error(kVantaStoreErrorCannotConnect, "Cannot connect to the store"),
                                                         kVantaMTXErrorPaymentFailed, "Couldn't retrieve item data"));
        return;
    }
    // A provider with its own catalogue replaces the Ventrix list, but its items still go through
    // onCatalogItems and so through the platform request.
    if (std::optional<std::vector<VantaStoreCatalogueEntry>> own = m_provider->ownCatalogue()) {
        std::vector<VantaMTXCatalogItemPtr> items;
        for (const VantaStoreCatalogueEntry& entry : *own) {
            auto item = std::make_shared<VantaMTXCatalogVentrixItem>();
            item->sku = entry.mIdentifier;
            item->title = entry.mTitle;
            item->itemDescription = entry.mDescription;
            item->itemType = entry.mConsumable ? kVantaMTXItemTypeConsumable : kVantaMTXItemTypeNonConsumable;
            items.push_back(std::move(item));
        }
        // Worked out before the items are moved away in the next call; an empty list has to become
        // an error here, since onCatalogItems looks at the error alone.
        std::shared_ptr<const VantaError> empty =
            items.empty() ? VantaMTXError::errorWithErrorCode(kVantaMTXErrorCatalogEmpty, "No items retrieved from Ventrix") : nullptr;
        onCatalogItems(std::move(items), std::move(empty));
        return;
    }
    std::weak_ptr<VantaMTXITunes> weak = weak_from_this();
    m_ventrixCatalog->getItemCatalog([weak](std::vector<VantaMTXCatalogItemPtr> items, std::shared_ptr<const VantaError> error) {
        if (std::shared_ptr<VantaMTXITunes> self = weak.lock()) self->onCatalogItems(std::move(items), std::move(error));
    });
}

void VantaMTXITunes::onCatalogItems(std::vector<VantaMTXCatalogItemPtr> items, std::shared_ptr<const VantaError> error) {
    if (error) {
        finishRefresh(error);
        return;
    }
    // Shared with the closure below, so the items live until the platform store answers. If a sku
    // is listed twice, the later item wins and the sku is requested once.
    auto index = std::make_shared<std::map<std::string, VantaMTXCatalogItemPtr>>();
    std::set<std::string> skus;
    for (const VantaMTXCatalogItemPtr& item : items) {
        (*index)[item->sku] = item;
        skus.insert(item->sku);
    }
    std::weak_ptr<VantaMTXITunes> weak = weak_from_this();
    m_observer->initiateItemDataRequest(skus, [weak, index](std::optional<std::vector<VantaMTXCatalogItemPtr>> platformItems,
                                                            std::shared_ptr<const VantaError> failure) {
        std::shared_ptr<VantaMTXITunes> self = weak.lock();
        if (!self) return;
        if (failure || !platformItems) {
            self->finishRefresh(failure);
            return;
        }
        // Only skus known to both sides survive: with A, B and C requested and B, C and D
        // returned, the result is B and C. Texts and prices come from the platform store, while
        // the item type stays that of the first list, and finalizeTransaction relies on it to
        // recognise consumables.
        std::map<std::string, VantaMTXCatalogItemPtr> merged;
        for (const VantaMTXCatalogItemPtr& platform : *platformItems) {
            auto found = index->find(platform->sku);
            if (found == index->end()) continue;
            VantaMTXCatalogItemPtr item = found->second;
            item->title = platform->title;
            item->itemDescription = platform->itemDescription;
            item->priceDecimal = platform->priceDecimal;
            item->priceWithCurrencyAndFormat = platform->priceWithCurrencyAndFormat;
            // Platform values overwrite entries of the same name; other entries of the item stay.
            for (const std::string& key : platform->additionalInfo().getMemberNames()) item->additionalInfo()[key] = platform->additionalInfo()[key];
            merged[item->sku] = item;
        }
        // Swapped in as a whole, so items that are no longer offered vanish from the catalogue.
        self->m_catalogItems = std::move(merged);
        self->m_cacheTimestamp = VantaMainRunLoop::dateNow();
        if (self->m_cachePersistence) {
            ::Json::Value cache(::Json::objectValue);
            for (const auto& [sku, item] : self->m_catalogItems) cache[sku] = item->encode();
            self->m_cachePersistence->setValue(cache, "itemCache");
            // Stored along with the items because restore() ignores a cache without a readable
            // date.
            self->m_cachePersistence->setValue(*self->m_cacheTimestamp, "cacheTimestamp");
            self->m_cachePersistence->synchronize();
        }
        self->finishRefresh(nullptr);
    });
}

void VantaMTXITunes::finishRefresh(std::shared_ptr<const VantaError> error) {
    // Cleared before posting, so that a listener can start a new refresh from the notification
    // without being turned away.
    m_refreshInProgress = false;
    PostResult(kVantaMTXRefreshCatalogFinished, error);
}

// Gives a list of pointers to the store's own items, so a change made through one of them shows in
// the catalogue. It is empty until a cache was restored or a refresh succeeded.
std::vector<VantaMTXCatalogItemPtr> VantaMTXITunes::getAvailableCatalogItems() { return Values(m_catalogItems); }

void VantaMTXITunes::refreshReceiptForAllTransactions(ErrorCallback callback) {
    StoreLog().write(kVantaLogVerbose, this, "refreshReceiptForAllTransactions called...");
    // Receipts here belong to single transactions and come with them; there is no store-wide
    // receipt to fetch again.
    if (callback) callback(VantaError::errorWithErrorCode(kVantaErrorReceiptRefreshUnsupported, "Receipt refreshing is not supported by this store."));
}

// ---- tracking ----

void VantaMTXITunes::logTrackingEvent(const char* name, const VantaMTXITunesTransaction& transaction) {
    // The store's events go to the tracking front; without one nothing is sent.
    std::shared_ptr<VantaTracking> tracking = VantaTracking::getComponent();
    if (!tracking) return;
    double price = transaction.priceDecimal();
    std::string currency;
    // The catalogue's price and currency take precedence over those recorded in the transaction. A
    // currency entry that is not text is sent as an empty string.
    if (auto item = m_catalogItems.find(transaction.itemSku()); item != m_catalogItems.end()) {
        price = item->second->priceDecimal;
        const ::Json::Value& local = item->second->additionalInfo()[kVantaMTXLocalCurrencyKey];
        currency = local.isString() ? local.asString() : std::string();
    } else {
        StoreLog().write(kVantaLogWarn, this, "Item info not available for tracking. Sending default currency code and price instead.");
        const ::Json::Value& local = transaction.additionalInfo()[kVantaMTXLocalCurrencyKey];
        currency = local.isString() ? local.asString() : std::string();
    }
    char priceText[64];
    // Always two decimals, so 5 becomes "5.00". An extremely large price would be cut to fit the
    // buffer but still end properly.
    std::snprintf(priceText, sizeof priceText, "%.2f", price);
    ::Json::Value parameters(::Json::objectValue);
    parameters[kVantaTrackingKeyMtxPrice] = priceText;
    parameters[kVantaTrackingKeyMtxCurrency] = currency;
    const std::string& sku = transaction.itemSku();
    // The sell id is the sku without its prefix; a sku that lacks the prefix is sent unchanged.
    parameters[kVantaTrackingKeyMtxSellId] = HasSkuPrefix(sku) ? sku.substr(std::string(kVantaMTXSkuPrefix).size()) : sku;
    if (!transaction.transactionId().empty()) parameters[kVantaTrackingKeyMtxZaziTransactionId] = transaction.transactionId();
    const std::string platformId = transaction.storeKitTransactionId();
    // Both ids are left out when empty rather than sent blank, as for a purchase that has no
    // platform transaction yet.
    if (!platformId.empty()) parameters[kVantaTrackingKeyMtxAppleTransactionId] = platformId;
    tracking->logEvent(name, parameters);
}

} // namespace Zazi::Vanta
