/*
 * Holds the one store provider of the process behind a lock, and implements the store used when no
 * sandbox is chosen, which answers product and restore requests with an error before the call
 * returns.
 */
#include "sdk/store/VantaStoreProvider.h"

#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/store/VantaStoreSandbox.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Zazi::Vanta {

namespace {

struct ProviderSlot {
    std::mutex mLock;
    std::shared_ptr<VantaStoreProvider> mProvider;
};

ProviderSlot& Slot() {
    static ProviderSlot slot;
    return slot;
}

constexpr const char* kCannotConnect = "Cannot connect to the store";

} // namespace

std::shared_ptr<VantaStoreProvider> VantaStoreProvider::current() {
    ProviderSlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.mLock);
    // The lock is held while the provider is made, so two first callers share one. A provider's
    // constructor must not call current or install, as the mutex is not recursive.
    if (!slot.mProvider) {
        const char* choice = VantaInfoDictionary::getString(kVantaStoreProviderSetting);
        if (choice && std::strcmp(choice, "sandbox") == 0)
            slot.mProvider = std::make_shared<VantaStoreSandbox>();
        else
            slot.mProvider = std::make_shared<VantaStoreUnavailable>();
    }
    return slot.mProvider;
}

void VantaStoreProvider::install(std::shared_ptr<VantaStoreProvider> provider) {
    ProviderSlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.mLock);
    // Callers that already hold the former provider keep it alive and go on using it.
    slot.mProvider = std::move(provider);
}

std::shared_ptr<const VantaError> VantaStoreProvider::error(int32_t code, const char* reason) {
    return std::make_shared<VantaError>(nullptr, kVantaStoreProviderDomain, code, reason);
}

void VantaStoreUnavailable::addObserver(VantaStoreObserver* observer) {
    // The pointers are not owned: an observer has to be removed before it is destroyed. Adding it
    // twice keeps one entry, so it hears of a failure once.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) m_observers.push_back(observer);
}

void VantaStoreUnavailable::removeObserver(VantaStoreObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void VantaStoreUnavailable::requestProducts(const std::set<std::string>&, ProductsCallback callback) {
    if (callback) callback({}, error(kVantaStoreErrorCannotConnect, kCannotConnect));
}

void VantaStoreUnavailable::restoreCompletedTransactions() {
    // Works on a copy, since an observer may add or remove observers while it is being told, which
    // would upset a loop over m_observers.
    const std::vector<VantaStoreObserver*> observers = m_observers;
    for (VantaStoreObserver* observer : observers) observer->paymentQueueRestoreCompletedTransactionsFailed(error(kVantaStoreErrorCannotConnect, kCannotConnect));
}

} // namespace Zazi::Vanta
