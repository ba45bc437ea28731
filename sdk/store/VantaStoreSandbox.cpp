#include "sdk/store/VantaStoreSandbox.h"
#include "data/json/OutsideAmount.h"

#include "data/strings/LanguageRules.h"
#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/store/VantaMTXITunesTransaction.h"
#include "sdk/store/VantaReceiptCheck.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Zazi::Vanta {

namespace {

std::shared_ptr<VantaPersistenceImpl> SandboxStore() {
    return VantaPersistenceService::getPersistenceForVantaComponent(VantaStoreSandbox::kStoreId, kVantaStorageDocument);
}

::Json::Value KeptTransaction(const VantaStoreTransaction& transaction) {
    ::Json::Value kept(::Json::objectValue);
    kept["id"] = transaction.mIdentifier;
    kept["productId"] = transaction.mProductIdentifier;
    kept["state"] = transaction.mState;
    kept["date"] = transaction.mDate;
    return kept;
}

} // namespace

VantaStoreSandbox::VantaStoreSandbox() = default;

std::vector<VantaStoreSandbox::SandboxProduct> VantaStoreSandbox::readCatalogue(const std::string& text) {
    std::vector<SandboxProduct> products;
    if (text.size() > kMaxCatalogueBytes) return products;
    const ::Json::Value document = VantaUtility::convertJSONStringToObject(text);
    const ::Json::Value& list = document.isObject() ? document["products"] : ::Json::Value::nullSingleton();
    if (!list.isArray()) return products;
    for (const ::Json::Value& entry : list) {
        if (products.size() >= kMaxProducts) break;
        if (!entry.isObject() || !VantaUtility::validString(entry["id"])) continue;
        SandboxProduct product;
        product.mProduct.mIdentifier = entry["id"].asString();
        product.mProduct.mTitle = VantaUtility::safeString(entry["title"]);
        product.mProduct.mDescription = VantaUtility::safeString(entry["description"]);
        const ::Json::Value& price = entry["price"];
        double given = 0.0;
        product.mProduct.mPrice = Zazi::Json::OutsideAmount::ValueFraction(price, Zazi::Json::OutsideAmount::Kind::kPrice, given, "a sandbox product's price") ? std::min(given, 100000.0) : 0.0;
        product.mProduct.mCurrencyCode = VantaUtility::safeString(entry["currency"]).substr(0, 3);
        product.mProduct.mFormattedPrice = priceText(product.mProduct);
        product.mConsumable = !(entry["consumable"].isBool() && !entry["consumable"].asBool());
        products.push_back(std::move(product));
    }
    return products;
}

std::string VantaStoreSandbox::priceText(const VantaStoreProduct& product) {
    const std::shared_ptr<VantaApplicationEnvironmentImpl> application = VantaApplicationEnvironmentImpl::getComponent();
    const std::string language = application ? application->getApplicationLanguageCode().value_or("") : std::string();
    return StringPackager::FormatMoney(StringPackager::GetLanguageRulesOfCode(language.c_str()), product.mPrice, product.mCurrencyCode);
}

VantaStoreProduct VantaStoreSandbox::shown(const SandboxProduct& product) {
    VantaStoreProduct copy = product.mProduct;
    copy.mFormattedPrice = priceText(copy);
    return copy;
}

VantaStoreTransactionList VantaStoreSandbox::readQueue(const ::Json::Value& kept) {
    VantaStoreTransactionList queue;
    if (!kept.isArray()) return queue;
    for (const ::Json::Value& entry : kept) {
        if (queue.size() >= kMaxKeptTransactions) break;
        int32_t state = 0;
        if (!entry.isObject() || !VantaUtility::validString(entry["id"]) || !VantaUtility::validString(entry["productId"]) ||
            !Zazi::Json::OutsideAmount::ValueField(entry["state"], INT32_MIN, INT32_MAX, state, "a kept transaction's state"))
            continue;
        // Only what a platform store keeps unfinished comes back.
        if (state != kVantaStorePurchased && state != kVantaStoreDeferred) continue;
        auto transaction = std::make_shared<VantaStoreTransaction>();
        transaction->mIdentifier = entry["id"].asString();
        transaction->mProductIdentifier = entry["productId"].asString();
        transaction->mState = state;
        double date = 0.0;
        transaction->mDate = Zazi::Json::OutsideAmount::ValueFraction(entry["date"], Zazi::Json::OutsideAmount::Kind::kSeconds, date, "a kept transaction's date") ? date : 0.0;
        queue.push_back(std::move(transaction));
    }
    return queue;
}

void VantaStoreSandbox::loadCatalogue() {
    const char* path = VantaInfoDictionary::getString(kCatalogueSetting);
    if (!path || !*path) {
        VantaLog::getComponent().write(kVantaLogWarn, this, "No sandbox catalogue is set (%s): the sandbox sells nothing", kCatalogueSetting);
        return;
    }
    std::ifstream file(path, std::ios::binary);
    std::string text;
    if (file) {
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    m_products = readCatalogue(text);
    VantaLog::getComponent().write(kVantaLogInfo, this, "Sandbox catalogue: %u products", static_cast<unsigned>(m_products.size()));
}

void VantaStoreSandbox::loadKept() {
    if (m_loaded) return;
    m_loaded = true;
    loadCatalogue();
    if (std::shared_ptr<VantaPersistenceImpl> store = SandboxStore()) {
        m_queue = readQueue(store->getValue("queue"));
        const ::Json::Value owned = store->getValue("owned");
        if (owned.isArray()) {
            for (const ::Json::Value& id : owned) {
                if (m_owned.size() >= kMaxProducts) break;
                if (VantaUtility::validString(id)) m_owned.push_back(id.asString());
            }
        }
    }
}

void VantaStoreSandbox::save() {
    std::shared_ptr<VantaPersistenceImpl> store = SandboxStore();
    if (!store) return;
    ::Json::Value queue(::Json::arrayValue);
    for (const auto& transaction : m_queue) {
        if (transaction->mState == kVantaStorePurchased || transaction->mState == kVantaStoreDeferred) queue.append(KeptTransaction(*transaction));
    }
    ::Json::Value owned(::Json::arrayValue);
    for (const std::string& id : m_owned) owned.append(id);
    store->setValue(queue, "queue");
    store->setValue(owned, "owned");
    store->synchronize();
}

const VantaStoreSandbox::SandboxProduct* VantaStoreSandbox::find(const std::string& identifier) const {
    for (const SandboxProduct& product : m_products) {
        if (product.mProduct.mIdentifier == identifier) return &product;
    }
    return nullptr;
}

std::shared_ptr<VantaStoreTransaction> VantaStoreSandbox::newTransaction(const std::string& productIdentifier, int32_t state) {
    auto transaction = std::make_shared<VantaStoreTransaction>();
    transaction->mIdentifier = "sandbox-" + VantaMTXITunesTransaction::generateTransactionId();
    transaction->mProductIdentifier = productIdentifier;
    transaction->mState = state;
    transaction->mDate = VantaMainRunLoop::dateNow();
    return transaction;
}

void VantaStoreSandbox::deliver(const VantaStoreTransactionList& transactions) {
    const std::vector<VantaStoreObserver*> observers = m_observers;
    for (VantaStoreObserver* observer : observers) observer->paymentQueueUpdatedTransactions(transactions);
}

void VantaStoreSandbox::addObserver(VantaStoreObserver* observer) {
    loadKept();
    if (!observer || std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end()) return;
    m_observers.push_back(observer);
    if (m_queue.empty()) return;
    const VantaStoreTransactionList queue = m_queue;
    VantaMainRunLoop::scheduleTimer(0.0, false, [this, observer, queue] {
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end()) observer->paymentQueueUpdatedTransactions(queue);
    });
}

void VantaStoreSandbox::removeObserver(VantaStoreObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void VantaStoreSandbox::requestProducts(const std::set<std::string>& identifiers, ProductsCallback callback) {
    loadKept();
    std::vector<VantaStoreProduct> found;
    for (const std::string& identifier : identifiers) {
        if (const SandboxProduct* product = find(identifier)) found.push_back(shown(*product));
    }
    VantaMainRunLoop::scheduleTimer(0.0, false, [callback, found] {
        if (callback) callback(found, nullptr);
    });
}

void VantaStoreSandbox::addPayment(const std::string& productIdentifier) {
    loadKept();
    std::shared_ptr<VantaStoreTransaction> transaction = newTransaction(productIdentifier, kVantaStorePurchasing);
    m_queue.push_back(transaction);
    const SandboxProduct* product = find(productIdentifier);
    auto settle = [this, transaction](int32_t state, std::shared_ptr<const VantaError> error) {
        transaction->mState = state;
        transaction->mError = std::move(error);
        save();
        deliver({transaction});
    };
    if (!product) {
        VantaMainRunLoop::scheduleTimer(0.0, false, [settle] { settle(kVantaStoreFailed, error(kVantaStoreErrorProductNotAvailable, "No such product in the sandbox")); });
        return;
    }
    if (!m_confirmer) {
        VantaLog::getComponent().write(kVantaLogInfo, this, "No sandbox confirmation is installed: the purchase is cancelled");
        VantaMainRunLoop::scheduleTimer(0.0, false, [settle] { settle(kVantaStoreFailed, error(kVantaStoreErrorPaymentCancelled, "Cancelled")); });
        return;
    }
    m_confirmer(shown(*product), [settle](bool confirmed) {
        if (confirmed)
            settle(kVantaStorePurchased, nullptr);
        else
            settle(kVantaStoreFailed, error(kVantaStoreErrorPaymentCancelled, "Cancelled by the player"));
    });
}

void VantaStoreSandbox::finishTransaction(const std::string& transactionIdentifier) {
    auto found = std::find_if(m_queue.begin(), m_queue.end(), [&](const auto& transaction) { return transaction->mIdentifier == transactionIdentifier; });
    if (found == m_queue.end()) return;
    const std::shared_ptr<VantaStoreTransaction> transaction = *found;
    m_queue.erase(found);
    const SandboxProduct* product = find(transaction->mProductIdentifier);
    if (transaction->mState == kVantaStorePurchased && product && !product->mConsumable &&
        std::find(m_owned.begin(), m_owned.end(), transaction->mProductIdentifier) == m_owned.end())
        m_owned.push_back(transaction->mProductIdentifier);
    save();
}

void VantaStoreSandbox::restoreCompletedTransactions() {
    loadKept();
    VantaStoreTransactionList restored;
    for (const std::string& id : m_owned) restored.push_back(newTransaction(id, kVantaStoreRestored));
    for (const auto& transaction : restored) m_queue.push_back(transaction);
    VantaMainRunLoop::scheduleTimer(0.0, false, [this, restored] {
        if (!restored.empty()) deliver(restored);
        const std::vector<VantaStoreObserver*> observers = m_observers;
        for (VantaStoreObserver* observer : observers) observer->paymentQueueRestoreCompletedTransactionsFinished();
    });
}

std::optional<std::vector<VantaStoreCatalogueEntry>> VantaStoreSandbox::ownCatalogue() {
    loadKept();
    std::vector<VantaStoreCatalogueEntry> entries;
    for (const SandboxProduct& product : m_products)
        entries.push_back({product.mProduct.mIdentifier, product.mProduct.mTitle, product.mProduct.mDescription, product.mConsumable});
    return entries;
}

std::optional<std::string> VantaStoreSandbox::receiptForTransaction(const VantaStoreTransaction& transaction) {
    if (transaction.mState != kVantaStorePurchased && transaction.mState != kVantaStoreRestored) return std::nullopt;
    const std::vector<uint8_t> key = VantaReceiptCheck::sandboxKey();
    if (key.empty()) return std::nullopt;
    return VantaReceiptCheck::signSandboxReceipt(transaction.mIdentifier, transaction.mProductIdentifier, transaction.mDate, key);
}

} // namespace Zazi::Vanta
