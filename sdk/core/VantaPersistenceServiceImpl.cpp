/*
 * Resolves an identifier and storage pair to one shared store: the cache map is tried first, then
 * the archive, and a new empty store comes last. The map, the encryptor and the keychain group sit
 * under one recursive lock, so methods that hold it can call each other. setup() clears the map
 * and reads the group that later stores are built with, so it belongs before the first request.
 * The static accessors at the end reach the service through the core and answer null when there is
 * none.
 */
#include "sdk/core/VantaPersistenceServiceImpl.h"

#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaEncryptor.h"
#include "sdk/core/VantaInfoDictionary.h"

#include <vector>

namespace Zazi::Vanta {

namespace {
VantaLogImpl& ServiceLog() { return VantaLog::getComponent(); }
}

VantaPersistenceServiceImpl::~VantaPersistenceServiceImpl() = default;

// Stores handed out before this call stay alive with their holders, but the service no longer
// returns or saves them.
void VantaPersistenceServiceImpl::setup() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_persistences.clear();
    m_encryptor = std::make_shared<VantaEncryptor>();
    const char* group = VantaInfoDictionary::getString(kKeychainAccessGroupKey);
    if (!group || !*group) {
        ServiceLog().write(kVantaLogWarn, this,
                           "Warning: No entry for \"VantaKeychainAccessGroup\" in main bundle. Keychain persistence won't be "
                           "shared across apps.");
        m_keychainAccessGroup.clear();
        return;
    }
    m_keychainAccessGroup = group;
}

void VantaPersistenceServiceImpl::teardown() {
    // Saving comes before the clear because synchronize() finds its stores through the map. It
    // locks for itself, so the writes run before the lock below is taken.
    synchronize();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_persistences.clear();
}

// The storage number goes last: "a" in storage 2 gives "a-2", so one identifier can have a
// separate store in each storage.
std::string VantaPersistenceServiceImpl::cacheKey(const std::string& identifier, int32_t storage) {
    return identifier + "-" + std::to_string(storage);
}

// Neither restores nor caches the store; that is left to the caller. Call it with m_lock held,
// since it may create the shared encryptor.
std::shared_ptr<VantaPersistenceImpl> VantaPersistenceServiceImpl::makeStore(const std::string& identifier, int32_t storage) {
    // A store asked for before setup still gets the shared encryptor.
    if (!m_encryptor) m_encryptor = std::make_shared<VantaEncryptor>();
    return std::make_shared<VantaPersistenceImpl>(identifier, storage, m_encryptor, m_keychainAccessGroup);
}

std::shared_ptr<VantaPersistenceImpl> VantaPersistenceServiceImpl::getPersistence(const std::string& identifier, int32_t storage) {
    if (identifier.empty()) {
        ServiceLog().write(kVantaLogFatal, this, "Invalid identifier %s for persistence", identifier.c_str());
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The lookup locks again on the same thread, which the recursive mutex allows. Holding the
    // lock from here to the insert keeps two threads from creating two stores for one pair.
    if (std::shared_ptr<VantaPersistenceImpl> found = loadPersistenceById(identifier, storage)) return found;
    std::shared_ptr<VantaPersistenceImpl> store = makeStore(identifier, storage);
    m_persistences[cacheKey(identifier, storage)] = store;
    return store;
}

std::shared_ptr<VantaPersistenceImpl> VantaPersistenceServiceImpl::loadPersistenceById(const std::string& identifier,
                                                                                       int32_t storage) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const std::string key = cacheKey(identifier, storage);
    auto found = m_persistences.find(key);
    if (found != m_persistences.end()) return found->second;
    if (!VantaPersistenceImpl::existsWithIdentifier(identifier, storage, m_keychainAccessGroup)) return nullptr;
    std::shared_ptr<VantaPersistenceImpl> store = makeStore(identifier, storage);
    // Restored before it enters the map, so a cached store from this path already has its archive
    // read.
    store->restore();
    m_persistences[key] = store;
    return store;
}

void VantaPersistenceServiceImpl::cleanPersistenceReference(const std::string& identifier, int32_t storage) {
    if (identifier.empty()) {
        ServiceLog().write(kVantaLogFatal, this, "Invalid identifier %s for persistence", identifier.c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // A holder of the old store keeps it, but synchronize() no longer reaches it, and the next
    // request builds a separate object for the same pair.
    m_persistences.erase(cacheKey(identifier, storage));
}

// Source and target share one storage. An existing target is merged under the policy; a target
// with neither cache entry nor archive becomes a copy of the source, cached and written at once.
// The merged store isn't synchronized here, but it is in the map, so the next synchronize()
// includes it.
void VantaPersistenceServiceImpl::migratePersistenceFrom(const std::string& source, int32_t storage, const std::string& target,
                                                         int32_t policy) {
    if (source.empty() || target.empty()) {
        ServiceLog().write(kVantaLogFatal, this, "Invalid identifiers %s or %s for persistence", source.c_str(), target.c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::shared_ptr<VantaPersistenceImpl> from = loadPersistenceById(source, storage);
    if (from) {
        if (std::shared_ptr<VantaPersistenceImpl> into = loadPersistenceById(target, storage)) {
            into->merge(*from, policy);
            return;
        }
        std::shared_ptr<VantaPersistenceImpl> copy = VantaPersistenceImpl::initWithPersistence(*from, target);
        m_persistences[cacheKey(target, storage)] = copy;
        copy->synchronize();
        return;
    }
    // With no source, only the replace policy touches the target; under another policy it stays as
    // it is.
    if (policy != kVantaMergeReplace) return;
    const std::string key = cacheKey(target, storage);
    std::shared_ptr<VantaPersistenceImpl> into;
    auto found = m_persistences.find(key);
    if (found != m_persistences.end()) {
        // The pointer is taken before the entry is erased, so the store outlives its place in the
        // map and can still be cleaned below.
        into = found->second;
        m_persistences.erase(found);
    } else {
        into = makeStore(target, storage);
    }
    into->clean();
}

void VantaPersistenceServiceImpl::synchronize() {
    // A snapshot: a store may be added by another thread while the walk saves.
    std::vector<std::shared_ptr<VantaPersistenceImpl>> stores;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        for (const auto& entry : m_persistences) stores.push_back(entry.second);
    }
    // Runs without the lock, so slow writes don't block lookups, and the snapshot's pointers keep
    // a store alive even if its entry is erased meanwhile.
    for (const auto& store : stores) store->synchronize();
}

const char* VantaPersistenceServiceImpl::persistenceStorageToName(int32_t storage) {
    switch (storage) {
    case kVantaStorageDocument: return "document";
    case kVantaStorageCache: return "cache";
    case kVantaStorageTemp: return "temp";
    case kVantaStorageKeychain: return "keychain";
    default: return nullptr;
    }
}

std::shared_ptr<VantaPersistenceServiceImpl> VantaPersistenceService::getComponent() {
    std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance();
    return core ? core->persistenceService() : nullptr;
}

std::shared_ptr<VantaPersistenceImpl> VantaPersistenceService::getAppPersistence(int32_t storage) {
    std::shared_ptr<VantaPersistenceServiceImpl> service = getComponent();
    return service ? service->getPersistence(kApplicationIdentifier, storage) : nullptr;
}

std::shared_ptr<VantaPersistenceImpl> VantaPersistenceService::getPersistenceForVantaComponent(const std::string& componentId,
                                                                                               int32_t storage) {
    if (componentId.empty()) {
        VantaLog::getComponent().writeWithTitle(kVantaLogFatal, "PersistenceService", "Invalid componentId %s for component persistence",
                                                componentId.c_str());
        return nullptr;
    }
    std::shared_ptr<VantaPersistenceServiceImpl> service = getComponent();
    // The prefix keeps component ids apart from the application's own identifier. The cleanup
    // below must build the same string, or it would miss the cached entry.
    return service ? service->getPersistence("[COMPONENT]" + componentId, storage) : nullptr;
}

void VantaPersistenceService::cleanPersistenceReferenceForVantaComponent(const std::string& componentId, int32_t storage) {
    if (componentId.empty()) {
        VantaLog::getComponent().writeWithTitle(kVantaLogFatal, "PersistenceService", "Invalid componentId %s for component persistence",
                                                componentId.c_str());
        return;
    }
    if (std::shared_ptr<VantaPersistenceServiceImpl> service = getComponent()) {
        service->cleanPersistenceReference("[COMPONENT]" + componentId, storage);
    }
}

} // namespace Zazi::Vanta
