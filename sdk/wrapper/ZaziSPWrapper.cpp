/*
 * Connects the game to the platform store and to tracking: store results arrive as callbacks and
 * notifications, become messages on the game's message server, and HandleMessage passes them to
 * the callbacks the game has set. A successful purchase stays pending until GrantItem reports it
 * granted; it is then finalized, and each finalization tries to resume a recovered transaction.
 * Products, receipt records, the allocator and the game's callbacks sit in one static state that
 * outlives the wrapper object. Init must run before any purchase, as it sets the allocator, the
 * message handlers and the transaction callbacks.
 */
#include "sdk/wrapper/ZaziSPWrapper.h"
#include "data/json/OutsideAmount.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "sdk/bridge/TrackingBridge.h"
#include "sdk/tracking/VantaTracking.h"
#include "runtime/GameMessaging.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"
#include "sdk/store/StoreProductReceiptAndroid.h"
#include "sdk/store/VantaMTXError.h"
#include "sdk/store/VantaMTXITunes.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

namespace Zazi::ZaziSP {

namespace {

using Vanta::MTX::TransactionView;

// What lives for the whole run, outside the wrapper object.
struct WrapperState {
    // Null until Init sets it; GameAllocator then falls back to the default allocator.
    Allocator::ICoreAllocator* mAllocator = nullptr;
    ZaziSPWrapper::CatalogCallback mCatalogCallback = nullptr;
    ZaziSPWrapper::PurchaseResultCallback mPurchaseResultCallback = nullptr;
    ZaziSPWrapper::StoreCallback mStoreCallbacks[5] = {};
    ZaziSPWrapper::RestoredItemCallback mRestoredItemCallback = nullptr;
    // Owned here: OnCatalogRefreshed creates the products and FreeProducts destroys them.
    IPSP::StoreProductList mProducts;
    // Every receipt record handed to the game stays valid for the rest of the run.
    kelvstl::list<IPSP::StoreProductReceiptBase*> mRetainedReceipts;
};

WrapperState& State() {
    static WrapperState state;
    return state;
}

struct WrapperLogSource : Vanta::VantaLogSource {
    const char* getLogSourceTitle() const override { return "ZaziSPWrapper"; }
};

const WrapperLogSource& WrapperLog() {
    static const WrapperLogSource source;
    return source;
}

// Init adds and Shutdown removes handlers over this one list, so the two cannot drift apart. An id
// added here also needs its case in HandleMessage, whose default does nothing.
constexpr uint32_t kOwnMessages[] = {ZaziSPWrapper::kMsgResumeNext, ZaziSPWrapper::kMsgCatalogRefreshed, ZaziSPWrapper::kMsgPurchaseSucceeded,
                                     ZaziSPWrapper::kMsgPurchaseFailed, ZaziSPWrapper::kMsgPurchaseRestored};

Allocator::ICoreAllocator* GameAllocator() {
    WrapperState& state = State();
    return state.mAllocator ? state.mAllocator : Allocator::GetDefaultAllocator();
}

// Gives null when the allocator has no memory, so callers must check the result before using it.
template <typename T, typename... Args>
T* MakeWithGameAllocator(const char* name, Args&&... args) {
    void* memory = GameAllocator()->Alloc(sizeof(T), name, 0);
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

// The size given back is that of the static type T, so T must be the type the object was created
// as; a base pointer has to be cast down first, as ReleaseAll does with receipts. Memory must
// return to the allocator it came from, so mAllocator may not change while products or receipts
// are alive.
template <typename T>
void FreeWithGameAllocator(T* object) {
    if (!object) return;
    object->~T();
    GameAllocator()->Free(object, sizeof(T));
}

void FreeProducts() {
    IPSP::StoreProductList& products = State().mProducts;
    for (IPSP::StoreProduct* product : products) FreeWithGameAllocator(product);
    products.clear();
}

} // namespace

// This is 32-bit FNV-1: the multiplication comes before the xor, and the uint32_t product is meant
// to wrap. Empty text gives the starting value 2166136261. Reading bytes as unsigned keeps those
// above 127 from sign-extending into the upper bits.
size_t SkuHash::operator()(const kelvstl::string& text) const {
    uint32_t hash = 2166136261u;
    for (unsigned char byte : text) {
        hash *= 16777619u;
        hash ^= byte;
    }
    return hash;
}

ZaziSPWrapper::ZaziSPWrapper()
    : mCatalogListener(Vanta::Base::NotificationListener::Callback(this, &ZaziSPWrapper::OnCatalogRefreshed)),
      mRestoreListener(Vanta::Base::NotificationListener::Callback(this, &ZaziSPWrapper::OnRestoreFinished)),
      mEnvironmentListener(Vanta::Base::NotificationListener::Callback(this, &ZaziSPWrapper::OnEnvironmentReady)),
      mRecoveredListener(Vanta::Base::NotificationListener::Callback(this, &ZaziSPWrapper::OnTransactionsRecovered)) {
    mSkuTable.max_load_factor(1.0f);
}

// The listeners hold callbacks bound to this object, so they must be taken off before it goes.
// Products and receipts are not freed here; they remain in the static state for ReleaseAll.
ZaziSPWrapper::~ZaziSPWrapper() {
    Vanta::Base::NotificationCenter::removeListener(mCatalogListener);
    Vanta::Base::NotificationCenter::removeListener(mRestoreListener);
    Vanta::Base::NotificationCenter::removeListener(mEnvironmentListener);
    Vanta::Base::NotificationCenter::removeListener(mRecoveredListener);
    Shutdown();
}

// The index is the number after the last dot: "com.zazi.mtx.12" gives 12. Null, text without a dot
// and a tail that TextField refuses give -1. PurchaseItem builds skus from indices the other way
// round, so the two formats must stay in step.
int32_t ZaziSPWrapper::ProductIndexFromSku(const char* sku) {
    if (!sku) return -1;
    const char* dot = std::strrchr(sku, '.');
    if (!dot) return -1;
    // A number past 32 bits names no product, never the nearest one or its low bits.
    int32_t index = -1;
    if (!Zazi::Json::OutsideAmount::TextField(dot + 1, INT32_MIN, INT32_MAX, index, "a product's sku")) return -1;
    return index;
}

// Folds store errors into the few codes the game knows. A failed payment and an error object with
// code 0 both count as cancelled, and a code without its own case becomes kFailureOther.
int32_t ZaziSPWrapper::FailureCodeFor(int32_t errorCode) {
    switch (errorCode) {
    case Vanta::kVantaMTXErrorItemAlreadyOwned: return kFailureAlreadyOwned;
    case Vanta::kVantaMTXErrorUserCancelled:
    case Vanta::kVantaMTXErrorPaymentFailed:
    case 0: return kFailureCancelled;
    case Vanta::kVantaMTXErrorDeferred: return kFailureDeferred;
    default: return kFailureOther;
    }
}

void ZaziSPWrapper::SetCatalogCallback(CatalogCallback callback) { State().mCatalogCallback = callback; }
void ZaziSPWrapper::SetPurchaseResultCallback(PurchaseResultCallback callback) { State().mPurchaseResultCallback = callback; }
// The callbacks numbered 3 to 7 fill slots 0 to 4, so the slot is the number less 3.
void ZaziSPWrapper::SetStoreCallback3(StoreCallback callback) { State().mStoreCallbacks[0] = callback; }
void ZaziSPWrapper::SetStoreCallback4(StoreCallback callback) { State().mStoreCallbacks[1] = callback; }
void ZaziSPWrapper::SetStoreCallback5(StoreCallback callback) { State().mStoreCallbacks[2] = callback; }
void ZaziSPWrapper::SetStoreCallback6(StoreCallback callback) { State().mStoreCallbacks[3] = callback; }
void ZaziSPWrapper::SetStoreCallback7(StoreCallback callback) { State().mStoreCallbacks[4] = callback; }
void ZaziSPWrapper::SetRestoredItemCallback(RestoredItemCallback callback) { State().mRestoredItemCallback = callback; }

// The list itself stays in place, but its products are destroyed by RefreshCatalog,
// OnCatalogRefreshed and ReleaseAll, so no pointer to a product may be kept across those calls.
const IPSP::StoreProductList& ZaziSPWrapper::GetProducts() const { return State().mProducts; }

// Everything is freed before the state is reset, because the reset also forgets mAllocator and the
// blocks would then go back to the default allocator. Afterwards the callbacks are gone too, and
// receipts the game still holds are invalid.
void ZaziSPWrapper::ReleaseAll() {
    WrapperState& state = State();
    FreeProducts();
    for (IPSP::StoreProductReceiptBase* receipt : state.mRetainedReceipts) FreeWithGameAllocator(static_cast<IPSP::StoreProductReceiptAndroid*>(receipt));
    state.mRetainedReceipts.clear();
    state = WrapperState();
}

// The word is a receipt pointer or a failure code depending on the message id, and HandleMessage
// reads it back by that same id. Without a payload the message is posted with a null data pointer.
void ZaziSPWrapper::Post(uint32_t id, intptr_t word, bool withPayload) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    server->MessagePost(id, withPayload ? new VantaMTXMessage(word) : nullptr, 0);
}

void ZaziSPWrapper::Init(Allocator::ICoreAllocator* allocator) {
    // Set first, so that whatever is allocated from here on comes from the game's allocator.
    State().mAllocator = allocator;
    // Tracking is switched on at start-up when the player shares usage data; never off here.
    const Vanta::Tracking::Tracking tracking = Vanta::Tracking::Tracking::getComponent();
    if (RivoriApp::UserProfile::HasInstance() && RivoriApp::UserProfile::GetInstance()->GetShareUsageData() && !tracking.isEnabled()) {
        tracking.setEnable(true);
    }
    const Vanta::Base::VentrixEnvironment environment = Vanta::Base::VentrixEnvironment::getComponent();
    // Data that is already there is reported at once. Otherwise either of two notifications, the
    // finished start-up requests or a restore from saved data, leads through OnEnvironmentReady to
    // the same report.
    if (environment.isDataAvailable()) {
        UpdateBackendIdInProfile();
    } else {
        Vanta::Base::NotificationCenter::addListener(Vanta::kVantaEnvironmentStartupRequestsFinished, mEnvironmentListener);
        Vanta::Base::NotificationCenter::addListener(Vanta::kVantaEnvironmentRestoredFromPersistent, mEnvironmentListener);
        mListeningForEnvironment = true;
        if (!environment.isUpdateInProgress()) environment.checkAndInitiateVentrixEnvironmentUpdate();
    }
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kOwnMessages) server->AddHandler(this, id, false, 0);
    }
    Vanta::Base::NotificationCenter::addListener(Vanta::kVantaMTXRefreshCatalogFinished, mCatalogListener);
    Vanta::Base::NotificationCenter::addListener(Vanta::kVantaMTXTransactionsRecovered, mRecoveredListener);
    // PurchaseItem, OnPurchaseComplete, GrantItem, OnItemGranted and ResumePendingTransactions
    // hand these members to the store, so they must be set before any of those run.
    mPurchaseCompleteHandler = Vanta::MTX::TransactionCallback(this, &ZaziSPWrapper::OnPurchaseComplete);
    mEarlyReceiptHandler = Vanta::MTX::TransactionCallback(this, &ZaziSPWrapper::EmptyCallback);
    mItemGrantedHandler = Vanta::MTX::TransactionCallback(this, &ZaziSPWrapper::OnItemGranted);
    mFinalizeHandler = Vanta::MTX::TransactionCallback(this, &ZaziSPWrapper::OnTransactionFinalized);
}

void ZaziSPWrapper::OnEnvironmentReady(const std::string&, const ::Json::Value&, const Vanta::Base::NotificationListener&) {
    UpdateBackendIdInProfile();
}

// With no backend id yet, nothing is sent; an update is started instead, unless one is already
// running.
void ZaziSPWrapper::UpdateBackendIdInProfile() {
    const Vanta::Base::VentrixEnvironment environment = Vanta::Base::VentrixEnvironment::getComponent();
    if (environment.getVentrixId().empty()) {
        if (!environment.isUpdateInProgress()) environment.checkAndInitiateVentrixEnvironmentUpdate();
        return;
    }
    // The profile reads the backend id from the platform itself; reporting the ids is what
    // reaches the game server.
    if (RivoriApp::UserProfile::HasInstance()) {
        if (RivoriApp::NetworkUserProfile* profile = RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()) profile->SendDeviceDetails();
    }
}

// Index 7 asks for "com.zazi.mtx.7". The returned error covers only a request refused at the
// start; the outcome of an accepted purchase comes later through OnPurchaseComplete.
void ZaziSPWrapper::PurchaseItem(int32_t productIndex) {
    char sku[kSkuCapacity];
    std::snprintf(sku, sizeof sku, "com.zazi.mtx.%d", productIndex);
    const Vanta::SharedPointer<Vanta::Base::ErrorBridge> error =
        Vanta::MTX::MTX::getComponent().purchaseItem(sku, mEarlyReceiptHandler, mPurchaseCompleteHandler);
    if (error && !error->isNoError()) Post(kMsgPurchaseFailed, kFailureRefused, true);
}

// The record carries the index read from the sku, which is -1 when the sku has no usable number.
// The result is null when memory runs out.
IPSP::StoreProductReceiptBase* ZaziSPWrapper::MakeReceipt(const Vanta::MTX::MTXTransactionBridge& transaction) {
    const std::string sku = transaction.getItemSku();
    const std::string receipt = transaction.getReceipt();
    return MakeWithGameAllocator<IPSP::StoreProductReceiptAndroid>("StoreProductReceipt", ProductIndexFromSku(sku.c_str()), "", receipt.c_str());
}

// Success and failure end differently. A successful transaction is left open so that the game can
// grant the item first, and GrantItem carries it on from there. A failed one has nothing to grant
// and is finalized here.
void ZaziSPWrapper::OnPurchaseComplete(TransactionView transaction) {
    if (!transaction) return;
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    const Vanta::SharedPointer<Vanta::Base::ErrorBridge> error = transaction->getError();
    // A missing error object counts as success, just like one that says there is no error.
    if (!error || error->isNoError()) {
        IPSP::StoreProductReceiptBase* record = MakeReceipt(*transaction);
        if (!record) {
            Vanta::VantaLog::getComponent().write(Vanta::kVantaLogError, &WrapperLog(), "No memory for the receipt of %s", transaction->getItemSku().c_str());
            // The transaction is not finalized on this path, so it remains pending in the store.
            return;
        }
        Post(kMsgPurchaseSucceeded, reinterpret_cast<intptr_t>(record), true);
        // The marketing message carries the store's transaction itself, not the receipt record
        // posted to the game.
        if (server) server->MessageSend(kMsgPurchaseSucceededForMarketing, transaction.get());
        return;
    }
    // Read before the transaction is finalized, so the code does not depend on what finalizing
    // does to the error.
    const int32_t code = FailureCodeFor(error->code());
    Vanta::MTX::MTX::getComponent().finalizeTransaction(transaction->getTransactionId(), mFinalizeHandler);
    Post(kMsgPurchaseFailed, code, true);
    if (server) server->MessageSend(kMsgPurchaseFailedForMarketing, transaction.get());
}

void ZaziSPWrapper::EmptyCallback(TransactionView) {}

// Works in two steps, since the game knows products by index and the store knows transactions by
// sku: the catalogue turns the index into a sku, then the pending list is searched for that sku.
// The first match wins in both, and an empty view means that either step found nothing.
Vanta::MTX::TransactionView ZaziSPWrapper::FindPendingTransaction(int32_t productIndex) {
    const Vanta::MTX::MTX store = Vanta::MTX::MTX::getComponent();
    std::string sku;
    for (const Vanta::MTX::CatalogItemView& item : store.getAvailableCatalogItems()) {
        if (ProductIndexFromSku(item->getSku().c_str()) == productIndex) {
            sku = item->getSku();
            break;
        }
    }
    if (sku.empty()) {
        Vanta::VantaLog::getComponent().write(Vanta::kVantaLogWarn, &WrapperLog(), "Product index %d is not in the catalog", productIndex);
        return {};
    }
    for (const Vanta::MTX::TransactionView& transaction : store.getPendingTransactions()) {
        if (transaction->getItemSku() == sku) return transaction;
    }
    Vanta::VantaLog::getComponent().write(Vanta::kVantaLogWarn, &WrapperLog(), "No pending transaction for %s", sku.c_str());
    return {};
}

// The platform's own transaction id is preferred; the store layer's id stands in when that is
// empty. The result is empty when no transaction is pending for the product.
kelvstl::string ZaziSPWrapper::GetPendingPurchaseId(int32_t productIndex) const {
    const Vanta::MTX::TransactionView pending = FindPendingTransaction(productIndex);
    if (!pending || !pending->transaction()) return kelvstl::string();
    const std::string platformId = pending->transaction()->storeKitTransactionId();
    // The copy is made within this one expression, so the text of the fallback id is still alive
    // when it is read.
    return kelvstl::string(platformId.empty() ? pending->getTransactionId().c_str() : platformId.c_str());
}

void ZaziSPWrapper::GrantItem(int32_t productIndex) {
    // Without a pending transaction of a catalogued product it stays unfinished until the next
    // launch brings it back.
    const Vanta::MTX::TransactionView pending = FindPendingTransaction(productIndex);
    if (!pending) return;
    const std::string sku = pending->getItemSku();
    // The table is filled by OnCatalogRefreshed; a sku missing from it is granted with item type
    // 0.
    const auto type = mSkuTable.find(kelvstl::string(sku.c_str()));
    Vanta::MTX::MTX::getComponent().itemGranted(pending->getTransactionId(), type == mSkuTable.end() ? 0 : type->second, mItemGrantedHandler);
    Post(kMsgResumeNext, 0, false);
}

// Second step after GrantItem: only now is the transaction closed, so an item is never finalized
// before the store has been told of the grant.
void ZaziSPWrapper::OnItemGranted(TransactionView transaction) {
    if (transaction) Vanta::MTX::MTX::getComponent().finalizeTransaction(transaction->getTransactionId(), mFinalizeHandler);
}

// Keeps the chain going: with transactions A and B recovered, B gets its turn when A has been
// finalized, whether A succeeded or failed.
void ZaziSPWrapper::OnTransactionFinalized(TransactionView) { ResumePendingTransactions(); }

// Resumes at most one transaction a call, the first in the recovered list, and returns true only
// if it did. The rest wait for later calls from finalization, kMsgResumeNext or a catalogue
// refresh.
bool ZaziSPWrapper::ResumePendingTransactions() {
    const Vanta::MTX::MTX store = Vanta::MTX::MTX::getComponent();
    // The local sandbox is let through whatever the network status is.
    if (Vanta::Base::Network::getComponent().getNetworkStatus() != 3 && !store.isLocalSandbox()) return false;
    const std::vector<Vanta::MTX::TransactionView> recovered = store.getRecoveredTransactions();
    if (recovered.empty()) return false;
    store.resumeTransaction(recovered.front()->getTransactionId(), mEarlyReceiptHandler, mPurchaseCompleteHandler, mItemGrantedHandler, mFinalizeHandler);
    return true;
}

// The product list is also empty between RefreshCatalog and its answer; then too the resume is
// left to OnCatalogRefreshed.
void ZaziSPWrapper::OnTransactionsRecovered(const std::string&, const ::Json::Value&, const Vanta::Base::NotificationListener&) {
    // A purchase the platform store delivers again after the start's resume pass (the program
    // ended before the store filed it) would otherwise wait for the next catalogue. Before the
    // first catalogue the refresh resumes it: the game could not grant a product it does not
    // know yet.
    if (!State().mProducts.empty()) Post(kMsgResumeNext, 0, false);
}

bool ZaziSPWrapper::HasStore() { return Vanta::MTX::MTX::getComponent().hasStore(); }

bool ZaziSPWrapper::IsLocalSandbox() { return Vanta::MTX::MTX::getComponent().isLocalSandbox(); }

void ZaziSPWrapper::RestorePurchases() {
    // The listener is added on the first restore only; the flag keeps a second call from
    // registering it again.
    if (!mListeningForRestore) {
        Vanta::Base::NotificationCenter::addListener(Vanta::kVantaMTXRestoreFinished, mRestoreListener);
        mListeningForRestore = true;
    }
    const Vanta::MTX::MTX store = Vanta::MTX::MTX::getComponent();
    // Without a store component no restore can finish: the game hears at once that it found
    // nothing, so that no screen waits for it.
    if (!store.hasStore()) {
        Post(kMsgRestoreFoundNothing, 0, false);
        return;
    }
    store.restorePurchasedTransactions();
}

// Each restored item is posted before the closing message that tells whether anything was found. A
// transaction whose record cannot be allocated is skipped and not counted.
void ZaziSPWrapper::OnRestoreFinished(const std::string&, const ::Json::Value&, const Vanta::Base::NotificationListener&) {
    int32_t posted = 0;
    for (const Vanta::MTX::TransactionView& transaction : Vanta::MTX::MTX::getComponent().getPurchasedTransactions()) {
        IPSP::StoreProductReceiptBase* record = MakeReceipt(*transaction);
        if (!record) continue;
        Post(kMsgPurchaseRestored, reinterpret_cast<intptr_t>(record), true);
        ++posted;
    }
    // Finding purchases also takes a restored-item callback: two posted records without one still
    // end in kMsgRestoreFoundNothing, as nobody was there to receive them.
    Post(posted > 0 && State().mRestoredItemCallback ? kMsgRestoreFoundPurchases : kMsgRestoreFoundNothing, 0, false);
}

// The old products are destroyed at once, not when the new ones arrive, so the list is empty while
// the refresh runs. The argument is ignored.
void ZaziSPWrapper::RefreshCatalog(int32_t) {
    FreeProducts();
    const Vanta::MTX::MTX store = Vanta::MTX::MTX::getComponent();
    // Without a store component no refresh can finish: the game hears at once of a catalogue
    // without products, so that no screen waits for it.
    if (!store.hasStore()) {
        Post(kMsgCatalogRefreshed, 0, false);
        return;
    }
    store.refreshAvailableCatalogItems();
}

void ZaziSPWrapper::OnCatalogRefreshed(const std::string&, const ::Json::Value&, const Vanta::Base::NotificationListener&) {
    // A failed refresh still leaves the cached items.
    FreeProducts();
    for (const Vanta::MTX::CatalogItemView& item : Vanta::MTX::MTX::getComponent().getAvailableCatalogItems()) {
        const std::string sku = item->getSku();
        // Entries are overwritten but not removed when the catalogue changes, so a sku keeps its
        // last known item type.
        mSkuTable[kelvstl::string(sku.c_str())] = item->getItemType();
        const std::string title = item->getTitle();
        const std::string description = item->getItemDescription();
        const std::string price = item->getPriceWithCurrencyAndFormat();
        IPSP::StoreProduct* product = MakeWithGameAllocator<IPSP::StoreProduct>(
            "StoreProduct", GameAllocator(), title.c_str(), ProductIndexFromSku(sku.c_str()), description.c_str(), sku.c_str(),
            static_cast<double>(item->getPriceDecimal()), price.c_str(), price.c_str());
        // A product that could not be allocated is left out, and the rest of the catalogue still
        // goes through.
        if (product) State().mProducts.push_back(product);
    }
    // Posted ahead of the resume, so the catalogue message goes out before any result that the
    // resumed purchase posts.
    Post(kMsgCatalogRefreshed, 0, false);
    ResumePendingTransactions();
}

// Runs the game's callbacks for the messages that Post sent. The purchase result callback gets a
// receipt with code 0 on success, or a null receipt with the failure code.
bool ZaziSPWrapper::HandleMessage(unsigned int id, void* data) {
    WrapperState& state = State();
    // The cast goes by way of IMessageRC because a void pointer must first return to the type it
    // was made from; going straight to VantaMTXMessage would skip any offset between the two.
    const auto* message = data ? static_cast<const VantaMTXMessage*>(static_cast<Messaging::IMessageRC*>(data)) : nullptr;
    switch (id) {
    case kMsgCatalogRefreshed:
        if (state.mCatalogCallback) state.mCatalogCallback(&state.mProducts);
        break;
    case kMsgPurchaseSucceeded:
        if (!message) break;
        // From here the static list owns the record, even when no callback is set; ReleaseAll
        // frees it.
        state.mRetainedReceipts.push_back(const_cast<IPSP::StoreProductReceiptBase*>(message->GetReceipt()));
        if (state.mPurchaseResultCallback) state.mPurchaseResultCallback(message->GetReceipt(), 0);
        break;
    case kMsgPurchaseFailed:
        if (message && state.mPurchaseResultCallback) state.mPurchaseResultCallback(nullptr, message->GetFailureCode());
        break;
    case kMsgPurchaseRestored:
        if (!message) break;
        // The game gets only the product index of a restored item, while the record itself is kept
        // in the list like any other receipt.
        if (state.mRestoredItemCallback) state.mRestoredItemCallback(message->GetReceipt()->GetProductIndex());
        state.mRetainedReceipts.push_back(const_cast<IPSP::StoreProductReceiptBase*>(message->GetReceipt()));
        break;
    case kMsgResumeNext: ResumePendingTransactions(); break;
    default: break;
    }
    return true;
}

// Searches the current catalogue and returns the first match. Null means an unknown index or an
// empty list, as during a refresh, and the pointer is good only until the products are next freed.
const IPSP::StoreProduct* ZaziSPWrapper::FindProductByIndex(int32_t productIndex) const {
    for (const IPSP::StoreProduct* product : State().mProducts) {
        if (product->GetProductIndex() == productIndex) return product;
    }
    return nullptr;
}

// Takes off the message handlers only; the notification listeners stay until the destructor, which
// calls this as well.
void ZaziSPWrapper::Shutdown() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kOwnMessages) server->RemoveHandler(this, id);
    }
}

// A null code is passed on as empty text, since a std::string may not be built from null.
void ZaziSPWrapper::SetLanguage(const char* code) { Vanta::Base::ApplicationEnvironment::getComponent().setApplicationLanguageCode(code ? code : ""); }

kelvstl::string ZaziSPWrapper::GetVentrixId() { return kelvstl::string(Vanta::Base::VentrixEnvironment::getComponent().getVentrixId().c_str()); }

kelvstl::string ZaziSPWrapper::GetZaziDeviceId() {
    return kelvstl::string(Vanta::Base::VentrixEnvironment::getComponent().getZaziDeviceId().c_str());
}

// ---- tracking ----

namespace {

constexpr const char* kAgeGateSessionKey = "ageGateDob";

// Numbers have at least two digits: "keyType" with 1 gives "keyType01", and "keyValue" with 10
// gives "keyValue10". The buffer holds 23 characters, and a longer key would be cut.
std::string PairKeyText(const char* stem, size_t number) {
    char key[24];
    std::snprintf(key, sizeof key, "%s%02u", stem, static_cast<unsigned>(number));
    return key;
}

} // namespace

// Values travel as text, so event 1234 is sent with "eventType" set to "1234", and a null text is
// sent as empty. False means only that tracking is off and nothing was logged.
bool ZaziSPWrapper::LogCustomEvent4(int32_t eventId, int32_t type1, const char* text1, int32_t type2, const char* text2, int32_t type3,
                                    const char* text3, int32_t type4, const char* text4) {
    const Vanta::Tracking::Tracking tracking = Vanta::Tracking::Tracking::getComponent();
    if (!tracking.isEnabled()) return false;
    const int32_t types[] = {type1, type2, type3, type4};
    const char* texts[] = {text1, text2, text3, text4};
    std::map<std::string, std::string> parameters = {{"eventType", std::to_string(eventId)}};
    for (size_t n = 1; n <= 4; ++n) {
        parameters[PairKeyText("keyType", n)] = std::to_string(types[n - 1]);
        parameters[PairKeyText("keyValue", n)] = texts[n - 1] ? texts[n - 1] : "";
    }
    tracking.logEvent(Vanta::kVantaTrackingEventVentrixCustom, parameters);
    return true;
}

// The event has kCustomEventPairs pairs whatever the list's length: with three given, pairs from
// the fourth on get type 0 and empty text, and entries past the limit are not read.
bool ZaziSPWrapper::LogCustomEvent10(int32_t eventId, const std::vector<TrackingPair>& pairs) {
    const Vanta::Tracking::Tracking tracking = Vanta::Tracking::Tracking::getComponent();
    if (!tracking.isEnabled()) return false;
    std::map<std::string, std::string> parameters = {{"eventType", std::to_string(eventId)}};
    for (size_t n = 1; n <= kCustomEventPairs; ++n) {
        // A short list is padded rather than dropped: its callers never look at the answer.
        const TrackingPair* pair = n <= pairs.size() ? &pairs[n - 1] : nullptr;
        parameters[PairKeyText("keyType", n)] = std::to_string(pair ? pair->mType : 0);
        parameters[PairKeyText("keyValue", n)] = pair ? std::string(pair->mText.c_str()) : std::string();
    }
    tracking.logEvent(Vanta::kVantaTrackingEventVentrixCustom, parameters);
    return true;
}

// Only 0 switches tracking on; other values switch it off. The stored age gate value is removed
// for exactly 1, so another nonzero flag leaves it in place.
void ZaziSPWrapper::SetTrackingOptOut(int32_t flag) {
    const Vanta::Tracking::Tracking tracking = Vanta::Tracking::Tracking::getComponent();
    tracking.setEnable(flag == 0);
    if (flag == 1) tracking.removeCustomSessionValue(kAgeGateSessionKey);
}

// The year comes first although the month is the first argument, and the month is not padded:
// month 7 of 2001 becomes "2001-7".
void ZaziSPWrapper::SetAgeGateDateOfBirth(int32_t month, int32_t year) {
    char value[32];
    std::snprintf(value, sizeof value, "%d-%d", year, month);
    Vanta::Tracking::Tracking::getComponent().addCustomSessionValue(kAgeGateSessionKey, value);
}

} // namespace Zazi::ZaziSP
