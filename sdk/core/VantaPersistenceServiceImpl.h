#pragma once
// Hands out the SDK's persistence stores by identifier and storage, keeps each in a cache,
// restores a store from its archive the first time it is asked for, shares one encryptor among
// them, writes them all back when the application is suspended or the SDK torn down, and
// migrates one store's entries into another.
#include "sdk/core/VantaComponent.h"
#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaPersistenceImpl.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Zazi::Vanta {

class VantaEncryptor;

class VantaPersistenceServiceImpl final : public VantaComponent, public VantaLogSource {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.persistence";
    static constexpr const char* kKeychainAccessGroupKey = "VantaKeychainAccessGroup";

    VantaPersistenceServiceImpl() = default;
    ~VantaPersistenceServiceImpl() override;

    const char* getComponentId() const override { return kComponentId; }
    const char* getLogSourceTitle() const override { return "PersistenceService"; }
    void setup() override;
    void suspend() override { synchronize(); }
    void teardown() override;

    // Never null for a non-empty identifier: a store with no archive yet starts empty.
    std::shared_ptr<VantaPersistenceImpl> getPersistence(const std::string& identifier, int32_t storage);
    // Forgets the cached store; its archive stays.
    void cleanPersistenceReference(const std::string& identifier, int32_t storage);
    void migratePersistenceFrom(const std::string& source, int32_t storage, const std::string& target, int32_t policy);
    // Writes back every changed store.
    void synchronize();
    // The cached store, else one restored from its archive, else null.
    std::shared_ptr<VantaPersistenceImpl> loadPersistenceById(const std::string& identifier, int32_t storage);

    // "document", "cache", "temp", "keychain"; null for any other value.
    static const char* persistenceStorageToName(int32_t storage);

private:
    static std::string cacheKey(const std::string& identifier, int32_t storage);
    std::shared_ptr<VantaPersistenceImpl> makeStore(const std::string& identifier, int32_t storage);

    std::map<std::string, std::shared_ptr<VantaPersistenceImpl>> m_persistences;
    std::shared_ptr<VantaEncryptor> m_encryptor;
    std::string m_keychainAccessGroup;
    std::recursive_mutex m_lock;
};

// The class-level access that component code uses.
class VantaPersistenceService {
public:
    static constexpr const char* kApplicationIdentifier = "[APPLICATION]";

    // The core's service, without the core's access check.
    static std::shared_ptr<VantaPersistenceServiceImpl> getComponent();
    static std::shared_ptr<VantaPersistenceImpl> getAppPersistence(int32_t storage);
    // The store "[COMPONENT]" + the id; null for an empty id.
    static std::shared_ptr<VantaPersistenceImpl> getPersistenceForVantaComponent(const std::string& componentId, int32_t storage);
    static void cleanPersistenceReferenceForVantaComponent(const std::string& componentId, int32_t storage);
    static const char* persistenceStorageToName(int32_t storage) {
        return VantaPersistenceServiceImpl::persistenceStorageToName(storage);
    }
};

} // namespace Zazi::Vanta
