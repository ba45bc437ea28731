#include "sdk/core/VantaVentrixIdManagerImpl.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaLegacyRecords.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"

namespace Zazi::Vanta {

namespace {

VantaLogImpl& IdLog() { return VantaLog::getComponent(); }

bool ValidId(const std::optional<std::string>& id) { return id && !id->empty(); }

const char* Shown(const std::optional<std::string>& text) { return text ? text->c_str() : "(null)"; }

std::optional<std::string> EnvironmentVentrixId() {
    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent();
    return environment ? environment->getVentrixId() : std::nullopt;
}

std::optional<std::string> StoredString(VantaPersistenceImpl& store, const char* key) {
    ::Json::Value value = store.getStringValue(key);
    return value.isString() ? std::optional<std::string>(value.asString()) : std::nullopt;
}

} // namespace

std::shared_ptr<VantaVentrixIdManagerImpl> VantaVentrixIdManagerImpl::getComponent() {
    return std::dynamic_pointer_cast<VantaVentrixIdManagerImpl>(VantaBase::getComponent(kComponentId));
}

VantaVentrixIdManagerImpl::~VantaVentrixIdManagerImpl() {
    if (m_observing) Brasq::NotificationCenter::RemoveObserver(this);
}

std::optional<std::string> VantaVentrixIdManagerImpl::getVentrixId() {
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (ValidId(m_currentVentrixId)) return m_currentVentrixId;
    }
    return getAnonymousVentrixId();
}

std::optional<std::string> VantaVentrixIdManagerImpl::getAnonymousVentrixId() {
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (ValidId(m_anonymousVentrixId)) return m_anonymousVentrixId;
    }
    return EnvironmentVentrixId();
}

std::shared_ptr<const VantaError> VantaVentrixIdManagerImpl::loginWithVentrixId(const std::string& ventrixId, const std::string& authenticator) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_authenticatorIdentifier) {
        return std::make_shared<VantaVentrixIdManagerError>(nullptr, 5001, "Already logged in with authenticator, " + *m_authenticatorIdentifier);
    }
    if (ventrixId.empty() || !VantaUtility::isOnlyDecimalCharacters(::Json::Value(ventrixId))) {
        return std::make_shared<VantaVentrixIdManagerError>(nullptr, 5002, "Ventrix ID must be numeric digits.");
    }
    if (authenticator.empty()) {
        return std::make_shared<VantaVentrixIdManagerError>(nullptr, 5003, "Authenticator string required for login API.");
    }
    m_authenticatorIdentifier = authenticator;
    setCurrentVentrixId(ventrixId);
    return nullptr;
}

std::shared_ptr<const VantaError> VantaVentrixIdManagerImpl::logoutFromAuthenticator(const std::string& authenticator) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_authenticatorIdentifier) return std::make_shared<VantaVentrixIdManagerError>(nullptr, 5001, "Already logged out.");
    if (authenticator.empty()) {
        return std::make_shared<VantaVentrixIdManagerError>(nullptr, 5003, "Authenticator string required for logout API.");
    }
    if (authenticator != *m_authenticatorIdentifier) {
        return std::make_shared<VantaVentrixIdManagerError>(
            nullptr, 5000, "Logout must be performed by the same authenticator that logged in, " + *m_authenticatorIdentifier);
    }
    setCurrentVentrixId(m_anonymousVentrixId);
    m_authenticatorIdentifier.reset();
    return nullptr;
}

void VantaVentrixIdManagerImpl::setAnonymousVentrixId(const std::optional<std::string>& id) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (ValidId(m_anonymousVentrixId) && !ValidId(id)) {
        IdLog().write(kVantaLogError, this, "Attempt to set invalid anonymous Ventrix ID over existing ID, %s. Ignoring attempt.",
                      m_anonymousVentrixId->c_str());
        return;
    }
    const std::optional<std::string> old = m_anonymousVentrixId;
    m_anonymousVentrixId = id;
    saveDataToPersistent();
    if (ValidId(old) && old != id) {
        m_lastAnonymousIdChange = {*old, id.value_or("")};
        Brasq::NotificationCenter::Post(kVantaAnonymousVentrixIdChanged);
    }
    if (!m_authenticatorIdentifier) setCurrentVentrixId(id);
}

void VantaVentrixIdManagerImpl::setCurrentVentrixId(const std::optional<std::string>& id) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (ValidId(m_currentVentrixId) && !ValidId(id)) {
        IdLog().write(kVantaLogError, this, "Attempt to set invalid current Ventrix ID over existing ID, %s. Ignoring attempt.",
                      m_currentVentrixId->c_str());
        return;
    }
    const std::optional<std::string> old = m_currentVentrixId;
    m_currentVentrixId = id;
    saveDataToPersistent();
    if (ValidId(old) && old != id) {
        m_lastVentrixIdChange = {*old, id.value_or("")};
        Brasq::NotificationCenter::Post(kVantaVentrixIdChanged);
    }
}

std::optional<std::string> VantaVentrixIdManagerImpl::anonymousVentrixId() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_anonymousVentrixId;
}

std::optional<std::string> VantaVentrixIdManagerImpl::currentVentrixId() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_currentVentrixId;
}

std::optional<std::string> VantaVentrixIdManagerImpl::authenticatorIdentifier() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_authenticatorIdentifier;
}

void VantaVentrixIdManagerImpl::setAuthenticatorIdentifier(std::optional<std::string> authenticator) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_authenticatorIdentifier = std::move(authenticator);
}

std::pair<std::string, std::string> VantaVentrixIdManagerImpl::lastAnonymousIdChange() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_lastAnonymousIdChange;
}

std::pair<std::string, std::string> VantaVentrixIdManagerImpl::lastVentrixIdChange() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_lastVentrixIdChange;
}

void VantaVentrixIdManagerImpl::saveDataToPersistent() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (std::shared_ptr<VantaPersistenceImpl> anonymous = VantaPersistenceService::getPersistenceForVantaComponent(kAnonymousStoreId, kVantaStorageDocument)) {
        if (m_anonymousVentrixId) {
            IdLog().write(kVantaLogDebug, this, "Saving anonymous Ventrix ID, %s, to persistent.", m_anonymousVentrixId->c_str());
            anonymous->setValue(kDataVersion, "dataVersion");
            anonymous->setValue(*m_anonymousVentrixId, "anonymousId");
            anonymous->setBackUp(true);
            anonymous->synchronize();
        }
    } else {
        IdLog().write(kVantaLogError, this, "Could not get anonymous Ventrix ID persistence object to save to.");
    }
    if (std::shared_ptr<VantaPersistenceImpl> store = VantaPersistenceService::getPersistenceForVantaComponent(kComponentId, kVantaStorageCache)) {
        IdLog().write(kVantaLogDebug, this, "Saving current Ventrix ID, %s, and authenticator, %s, to persistent.", Shown(m_currentVentrixId),
                      Shown(m_authenticatorIdentifier));
        store->setValue(kDataVersion, "dataVersion");
        store->setValue(m_currentVentrixId ? ::Json::Value(*m_currentVentrixId) : ::Json::Value(), "currentId");
        store->setValue(m_authenticatorIdentifier ? ::Json::Value(*m_authenticatorIdentifier) : ::Json::Value(), "authenticator");
        store->synchronize();
    } else {
        IdLog().write(kVantaLogError, this, "Could not get persistence object to save to.");
    }
}

void VantaVentrixIdManagerImpl::restoreFromPersistent() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (std::shared_ptr<VantaPersistenceImpl> store = VantaPersistenceService::getPersistenceForVantaComponent(kComponentId, kVantaStorageCache)) {
        IdLog().write(kVantaLogDebug, this, "Loaded persistence data version, %s.", Shown(StoredString(*store, "dataVersion")));
        m_currentVentrixId = StoredString(*store, "currentId");
        m_authenticatorIdentifier = StoredString(*store, "authenticator");
        IdLog().write(kVantaLogDebug, this, "Loaded Ventrix ID, %s, with authenticator, %s.", Shown(m_currentVentrixId),
                      Shown(m_authenticatorIdentifier));
    } else {
        IdLog().write(kVantaLogError, this, "Could not get persistence object to load from.");
    }
    if (std::shared_ptr<VantaPersistenceImpl> anonymous = VantaPersistenceService::getPersistenceForVantaComponent(kAnonymousStoreId, kVantaStorageDocument)) {
        IdLog().write(kVantaLogDebug, this, "Loaded persistence data version, %s.", Shown(StoredString(*anonymous, "dataVersion")));
        const std::optional<std::string> stored = StoredString(*anonymous, "anonymousId");
        IdLog().write(kVantaLogDebug, this, "Loaded anonymous Ventrix ID, %s.", Shown(stored));
        if (stored) {
            setAnonymousVentrixId(stored);
            return;
        }
    } else {
        IdLog().write(kVantaLogError, this, "Could not get anonymous Ventrix ID persistence object to load from.");
    }
    setAnonymousVentrixId(legacyAnonymousId());
}

std::optional<std::string> VantaVentrixIdManagerImpl::legacyAnonymousId() {
    if (std::optional<std::vector<uint8_t>> bytes = VantaUtility::ipspLoadDataWithKey("anonymousId", false)) {
        if (bytes->size() > kMaxLegacyIdBytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }
    std::optional<CoreUserInfo> info = IPSPDataObjects::loadMtxUserInfo();
    if (!info || !ValidId(info->m_ZaziUID)) return std::nullopt;
    IdLog().write(kVantaLogDebug, this, "Loaded IPSP UserInfo cached Ventrix ID, %s.", info->m_ZaziUID->c_str());
    bool unreadable = false;
    std::optional<::Json::Value> cache = IPSPDataObjects::loadLegacyDocument("morvuCache", true, &unreadable);
    if (unreadable) {
        IdLog().write(kVantaLogError, this, "Loaded IPSP morvuCache, but could not unarchive! Exception: %s", "unreadable legacy document");
    } else if (cache && (!cache->isObject() || cache->empty())) {
        IdLog().write(kVantaLogError, this, "Loaded IPSP morvuCache and unarchived but contents empty.");
    }
    std::optional<std::string> token;
    if (cache && cache->isObject() && !cache->empty()) {
        const ::Json::Value& cachedId = (*cache)["zaziMobileID"];
        if (!cachedId.isString() || cachedId.asString() != *info->m_ZaziUID) {
            IdLog().write(kVantaLogWarn, this, "Restored IPSP UserInfo Ventrix ID, %s, does not match Ventrix ID from IPSP cached Orbix data, %s.",
                          info->m_ZaziUID->c_str(), cachedId.isString() ? cachedId.asCString() : "(null)");
        }
        if ((*cache)["encryptedToken"].isString()) token = (*cache)["encryptedToken"].asString();
    }
    // A token means the legacy id was a logged-in account's, not this installation's.
    if (ValidId(token)) {
        IdLog().write(kVantaLogDebug, this, "Non-empty IPSP Kernex encrypted token restored. IPSP UserInfo Ventrix ID is NOT anonymous.");
        return std::nullopt;
    }
    IdLog().write(kVantaLogDebug, this,
                  token ? "IPSP Kernex encrypted token is empty. User was not logged in. IPSP UserInfo VentrixID is anonymous."
                        : "No IPSP Kernex encrypted token restored. IPSP UserInfo VentrixID is anonymous.");
    return info->m_ZaziUID;
}

void VantaVentrixIdManagerImpl::wakeup() {
    restoreFromPersistent();
    if (!ValidId(anonymousVentrixId())) setAnonymousVentrixId(EnvironmentVentrixId());
    if (!ValidId(currentVentrixId())) setCurrentVentrixId(anonymousVentrixId());
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_observing) {
        Brasq::NotificationCenter::AddObserver(kVantaEnvironmentStartupRequestsFinished, &VantaVentrixIdManagerImpl::onEnvironmentNotification, this);
        m_observing = true;
    }
}

void VantaVentrixIdManagerImpl::sleep() {
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_observing) Brasq::NotificationCenter::RemoveObserver(this);
        m_observing = false;
    }
    saveDataToPersistent();
}

void VantaVentrixIdManagerImpl::onEnvironmentNotification(void* context) {
    static_cast<VantaVentrixIdManagerImpl*>(context)->onVentrixEnvironmentStartupRequestsFinished();
}

void VantaVentrixIdManagerImpl::onVentrixEnvironmentStartupRequestsFinished() {
    setAnonymousVentrixId(EnvironmentVentrixId());
    if (!ValidId(currentVentrixId())) setCurrentVentrixId(anonymousVentrixId());
}

} // namespace Zazi::Vanta
