/*
 * Holds the current environment data, answers queries from it and decides when to fetch it anew.
 * An id query may start an update; refreshCheck() starts one on restore or resume when the data is
 * undated or old. The updater runs the requests and reports to onUpdateFinished(), which installs
 * and saves the new data or starts a rate limit. One recursive lock guards the container, the
 * running updater and the last result, while notifications are posted after the method's own lock
 * scope ends. The data is stored in the cache store and the token in the keychain store.
 */
#include "sdk/core/VantaVentrixEnvironmentImpl.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaVentrixEnvironmentUpdater.h"

#include <vector>

namespace Zazi::Vanta {

namespace {

VantaLogImpl& EnvLog() { return VantaLog::getComponent(); }

// Saving and restoring share these two names, so changing one makes values stored under the old
// name unreachable.
constexpr const char* kEnvironmentDataKey = "environmentData";
constexpr const char* kTokenKey = "anonymousUserToken";

} // namespace

VantaVentrixEnvironmentImpl::VantaVentrixEnvironmentImpl(std::weak_ptr<VantaBaseCore> core) : m_core(std::move(core)) {}

VantaVentrixEnvironmentImpl::~VantaVentrixEnvironmentImpl() {
    // The notification center was given a raw pointer to this object, so the registration must not
    // outlive it.
    if (m_observingNetwork) Brasq::NotificationCenter::RemoveObserver(this);
}

// Looks the component up by id; the cast gives null if the object found has another type.
std::shared_ptr<VantaVentrixEnvironmentImpl> VantaVentrixEnvironmentImpl::getComponent() {
    return std::dynamic_pointer_cast<VantaVentrixEnvironmentImpl>(VantaBase::getComponent(kComponentId));
}

// Common path of the getters: calls the given container getter, or returns none when no container
// is held. The update check comes before the lock because it may post notifications. A caller gets
// what is held when the check returns and must watch the notifications for newer values.
template <typename Answer>
Answer VantaVentrixEnvironmentImpl::read(Answer (VantaEnvironmentDataContainer::*getter)(), Answer none, bool startUpdate) {
    if (startUpdate) checkAndInitiateVentrixEnvironmentUpdate();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_environmentDataContainer ? ((*m_environmentDataContainer).*getter)() : none;
}

std::optional<std::string> VantaVentrixEnvironmentImpl::getZaziDeviceId() {
    return read(&VantaEnvironmentDataContainer::getZaziDeviceId, std::optional<std::string>(), true);
}
std::optional<std::string> VantaVentrixEnvironmentImpl::getVentrixId() {
    return read(&VantaEnvironmentDataContainer::getVentrixId, std::optional<std::string>(), true);
}
std::optional<std::string> VantaVentrixEnvironmentImpl::getSellId() {
    return read(&VantaEnvironmentDataContainer::getSellId, std::optional<std::string>(), true);
}
std::optional<std::string> VantaVentrixEnvironmentImpl::getProductId() {
    return read(&VantaEnvironmentDataContainer::getProductId, std::optional<std::string>(), true);
}
std::optional<std::string> VantaVentrixEnvironmentImpl::getZaziHardwareId() {
    return read(&VantaEnvironmentDataContainer::getZaziHardwareId, std::optional<std::string>(), true);
}
std::optional<std::string> VantaVentrixEnvironmentImpl::getKernexClientId() {
    return read(&VantaEnvironmentDataContainer::getKernexClientId, std::optional<std::string>(), true);
}
std::optional<std::string> VantaVentrixEnvironmentImpl::getKernexClientSecret() {
    return read(&VantaEnvironmentDataContainer::getKernexClientSecret, std::optional<std::string>(), true);
}
std::optional<std::string> VantaVentrixEnvironmentImpl::getMdmAppKey() {
    return read(&VantaEnvironmentDataContainer::getMdmAppKey, std::optional<std::string>(), true);
}
// Follows the same steps as read(), which can't pass the key argument on.
std::optional<std::string> VantaVentrixEnvironmentImpl::getServerUrlWithKey(const std::string& key) {
    checkAndInitiateVentrixEnvironmentUpdate();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_environmentDataContainer ? m_environmentDataContainer->getServerUrlWithKey(key) : std::nullopt;
}
// This getter and the two below pass false, so reading them doesn't start an update.
int32_t VantaVentrixEnvironmentImpl::getLatestAppVersionCheckResult() {
    return read(&VantaEnvironmentDataContainer::getLatestAppVersionCheckResult, 0, false);
}
// Without data the answer is -1, which a caller can tell apart from an interval of 0.
int32_t VantaVentrixEnvironmentImpl::getTrackingPostInterval() {
    return read(&VantaEnvironmentDataContainer::getTrackingPostInterval, -1, false);
}
std::optional<std::string> VantaVentrixEnvironmentImpl::getAnonymousUserToken() {
    return read(&VantaEnvironmentDataContainer::getAnonymousUserToken, std::optional<std::string>(), false);
}

// A container alone isn't enough: after a restore it may hold nothing but the token.
bool VantaVentrixEnvironmentImpl::isDataAvailable() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_environmentDataContainer && m_environmentDataContainer->getDirectionResponseDictionary().has_value();
}

// The held updater doubles as the "in progress" flag. An update that waits for the network has no
// updater yet and doesn't count.
bool VantaVentrixEnvironmentImpl::isUpdateInProgress() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_ventrixStartupObject != nullptr;
}

// Returns the shared container itself, not a copy, and the caller's pointer keeps it alive after
// cleanup() lets go of it.
std::shared_ptr<VantaEnvironmentDataContainer> VantaVentrixEnvironmentImpl::environmentData() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_environmentDataContainer;
}

bool VantaVentrixEnvironmentImpl::lastStartupSucceeded() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_lastSucceeded;
}

std::shared_ptr<const VantaError> VantaVentrixEnvironmentImpl::lastStartupError() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_lastError;
}

// Returns the reason for not starting, or null once the start was attempted. Null doesn't promise
// a running update: without a network the start only registers for a status change.
std::shared_ptr<const VantaError> VantaVentrixEnvironmentImpl::checkAndInitiateVentrixEnvironmentUpdate() {
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_ventrixStartupObject) return VantaError::errorWithErrorCode(kVantaErrorUpdateNotStarted, "Update in progress.");
        // The timestamp decides, not the container. Data that holds just a token, or whose
        // timestamp was removed on restore, still allows an update.
        if (m_environmentDataContainer && m_environmentDataContainer->mostRecentDirectorResponseTimestamp()) {
            return VantaError::errorWithErrorCode(kVantaErrorUpdateNotStarted, "Environment data already cached.");
        }
        if (isInVentrixEnvironmentUpdateRateLimitingPeriod()) {
            // The timestamp can be read without a test because the check above found it set and
            // the lock is still held. If the limit began at 100 and the clock shows 130, the time
            // left is the period minus 30.
            const double left = kRateLimitPeriod - (VantaMainRunLoop::now() - *m_ventrixEnvironmentUpdateRateLimitTriggerTimestamp);
            EnvLog().write(kVantaLogDebug, this,
                           "Attempt to re-initiate Ventrix environment update blocked by rate limiting. %.2f seconds of rate limiting left", left);
            return VantaError::errorWithErrorCode(kVantaErrorUpdateNotStarted, "Ventrix environment update rate limit in effect.");
        }
    }
    // Called after the lock is released, so another thread may start an update in between; the
    // method checks again for a running one.
    startVentrixEnvironmentUpdate();
    return nullptr;
}

// Without a timestamp no limit applies. The period includes its last moment: an elapsed time equal
// to kRateLimitPeriod still blocks.
bool VantaVentrixEnvironmentImpl::isInVentrixEnvironmentUpdateRateLimitingPeriod() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_ventrixEnvironmentUpdateRateLimitTriggerTimestamp &&
           VantaMainRunLoop::now() - *m_ventrixEnvironmentUpdateRateLimitTriggerTimestamp <= kRateLimitPeriod;
}

void VantaVentrixEnvironmentImpl::startVentrixEnvironmentUpdateRateLimiting() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_ventrixEnvironmentUpdateRateLimitTriggerTimestamp = VantaMainRunLoop::now();
}

void VantaVentrixEnvironmentImpl::clearVentrixEnvironmentUpdateRateLimiting() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_ventrixEnvironmentUpdateRateLimitTriggerTimestamp.reset();
}

// Checks for a running update and for the network, but not for the rate limit or the data's age.
// Those belong to the callers, and refreshCheck() and the network callback come here without
// consulting the limit.
void VantaVentrixEnvironmentImpl::startVentrixEnvironmentUpdate() {
    std::shared_ptr<VantaVentrixEnvironmentUpdater> updater;
    std::shared_ptr<VantaEnvironmentDataContainer> previous;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_ventrixStartupObject) {
            EnvLog().write(kVantaLogDebug, this, "Attempt made to start Ventrix environment update while a previous one is active. Exiting.");
            return;
        }
        std::shared_ptr<VantaNetworkImpl> network = VantaNetworkImpl::getComponent();
        if (!network || network->getNetworkStatus() != kVantaNetworkOk) {
            // The flag allows one registration however many attempts are made offline. The attempt
            // is resumed by onNetworkStatusChange().
            if (!m_observingNetwork) {
                Brasq::NotificationCenter::AddObserver(kVantaNetworkStatusChange, &VantaVentrixEnvironmentImpl::onNetworkNotification, this);
                m_observingNetwork = true;
            }
            return;
        }
        updater = std::make_shared<VantaVentrixEnvironmentUpdater>(m_core);
        // Stored under the lock and before the sequence starts, so a second caller finds it and a
        // callback can be matched against it.
        m_ventrixStartupObject = updater;
        // Kept as the baseline for the comparison at the end, since the current container will
        // have been replaced by then.
        m_previousValidEnvironmentDataContainer = m_environmentDataContainer;
        previous = m_environmentDataContainer;
    }
    Brasq::NotificationCenter::Post(kVantaEnvironmentStartupRequestsStarted);
    // The callback holds a weak pointer, so a pending update doesn't keep this object alive, and a
    // late answer is dropped once it is gone.
    std::weak_ptr<VantaVentrixEnvironmentImpl> self = weak_from_this();
    // Serves as an identity to compare and isn't dereferenced, so it may be stale when the
    // callback runs.
    const VantaVentrixEnvironmentUpdater* key = updater.get();
    updater->startVentrixStartupSequenceWithPreviousEnvironmentData(previous, [self, key](std::shared_ptr<const VantaError> error) {
        if (std::shared_ptr<VantaVentrixEnvironmentImpl> environment = self.lock()) environment->onUpdateFinished(key, std::move(error));
    });
}

// Installs data only from the updater that is still the current one. A callback from a forgotten
// or replaced updater takes the failure path even without an error, so its data is ignored. Names
// of notifications are collected under the lock and posted in order after it is released.
void VantaVentrixEnvironmentImpl::onUpdateFinished(const VantaVentrixEnvironmentUpdater* updater, std::shared_ptr<const VantaError> error) {
    std::vector<const char*> posts;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        const bool current = m_ventrixStartupObject && m_ventrixStartupObject.get() == updater;
        std::shared_ptr<VantaEnvironmentDataContainer> data = current ? m_ventrixStartupObject->environmentDataContainer() : nullptr;
        if (!error && current && data) {
            // The start-up requests bring no token: the one held so far stays with the new data.
            if (!data->anonymousUserToken() && m_environmentDataContainer) data->setAnonymousUserToken(m_environmentDataContainer->anonymousUserToken());
            // Must precede the save, which writes whatever container is held.
            m_environmentDataContainer = data;
            saveEnvironmentDataToPersistent();
            // Compared with the container held when the update started, which is null if there was
            // none. Observers hear of a data change only if some key differs, but the version
            // check is announced on each success.
            const std::set<std::string> keys = data->getKeysOfDifferences(m_previousValidEnvironmentDataContainer.get());
            if (!keys.empty()) {
                EnvLog().write(kVantaLogDebug, this, "Update finished. Values changed: ");
                for (const std::string& changed : keys) EnvLog().write(kVantaLogDebug, this, "%s", changed.c_str());
                posts.push_back(kVantaEnvironmentDataChanged);
            }
            posts.push_back(kVantaEnvironmentAppVersionCheckFinished);
            m_lastSucceeded = true;
            m_lastError = nullptr;
        } else {
            EnvLog().write(kVantaLogError, this, "StartupError(%s)", error ? error->description().c_str() : "(null)");
            // These branches choose only the log text; the rate limit below applies to the other
            // errors too.
            if (error && (error->code() == kVantaErrorDirectionTimedOut || error->code() == kVantaErrorBackendUnavailable)) {
                EnvLog().write(kVantaLogDebug, this,
                               "GetDirection request timed out or ServerUnavailable signal received. Start rate limiting of /getDirection call.");
            } else if (!current) {
                EnvLog().write(kVantaLogDebug, this,
                               "Ventrix Environment Update object or dataContainer nil at callback. More than one update was being performed.");
            }
            // Every failure holds new attempts back: the announced end makes its observers read
            // ids, and each read would otherwise start the failing sequence again at once.
            startVentrixEnvironmentUpdateRateLimiting();
            m_lastSucceeded = false;
            m_lastError = error;
        }
        // Announced after success and failure alike, so an observer waiting for the end isn't left
        // hanging. It must read the last result to tell the two apart.
        posts.push_back(kVantaEnvironmentStartupRequestsFinished);
        // A callback from an older updater must not clear the one now running. Clearing before the
        // posts lets observers see that the update is over.
        if (current) m_ventrixStartupObject.reset();
    }
    for (const char* name : posts) Brasq::NotificationCenter::Post(name);
}

// Turns the plain callback back into a member call; the context is the pointer handed to
// AddObserver.
void VantaVentrixEnvironmentImpl::onNetworkNotification(void* context) {
    static_cast<VantaVentrixEnvironmentImpl*>(context)->onNetworkStatusChange();
}

void VantaVentrixEnvironmentImpl::onNetworkStatusChange() {
    std::shared_ptr<VantaNetworkImpl> network = VantaNetworkImpl::getComponent();
    // Until the network is usable the registration stays, and the next change is checked again.
    if (!network || network->getNetworkStatus() != kVantaNetworkOk) return;
    // Done before the start, so that if the network fails again in between, the start finds the
    // flag cleared and registers anew.
    stopObservingNetwork();
    startVentrixEnvironmentUpdate();
}

void VantaVentrixEnvironmentImpl::stopObservingNetwork() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_observingNetwork) Brasq::NotificationCenter::RemoveObserver(this);
    m_observingNetwork = false;
}

// Drops the reference without telling the updater to stop. A later callback no longer matches, and
// a new update can start at once.
void VantaVentrixEnvironmentImpl::forgetUpdate() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_ventrixStartupObject.reset();
}

// Starts an update for missing, undated, old or future-dated data. With a stamp of 2000 and a
// clock at 1500 the age is -500, so the data is refreshed; with a stamp of 1000 the age is 500 and
// is measured against kRefreshAge. The start waits until the lock is released because it posts
// notifications.
void VantaVentrixEnvironmentImpl::refreshCheck() {
    bool start = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        const std::optional<double> stamp =
            m_environmentDataContainer ? m_environmentDataContainer->mostRecentDirectorResponseTimestamp() : std::nullopt;
        // Data with no time, or a time ahead of the clock (a stored or forged one), proves
        // nothing about its age: it is refreshed.
        const double age = stamp ? VantaMainRunLoop::dateNow() - *stamp : 0.0;
        start = !stamp || age > kRefreshAge || age < 0.0;
    }
    if (start) startVentrixEnvironmentUpdate();
}

// The stored data is loaded first, so its age decides whether a request is needed.
void VantaVentrixEnvironmentImpl::restore() {
    restoreEnvironmentDataFromPersistent();
    refreshCheck();
}

// Observation ends first, so a network change during suspension doesn't start an update, and the
// running update is then forgotten before the data is saved.
void VantaVentrixEnvironmentImpl::suspend() {
    stopObservingNetwork();
    forgetUpdate();
    saveEnvironmentDataToPersistent();
}

void VantaVentrixEnvironmentImpl::resume() {
    // A failure before the suspension no longer holds back the first id query after it.
    clearVentrixEnvironmentUpdateRateLimiting();
    refreshCheck();
}

void VantaVentrixEnvironmentImpl::cleanup() {
    stopObservingNetwork();
    forgetUpdate();
    // Saving must come before the reset below, or there would be no data left to write.
    saveEnvironmentDataToPersistent();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_environmentDataContainer.reset();
}

// Replaces the held container with the stored one. The data and the token come from separate
// stores and are read independently, so a missing or unreadable cache doesn't lose the token.
void VantaVentrixEnvironmentImpl::restoreEnvironmentDataFromPersistent() {
    bool restored = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_environmentDataContainer.reset();
        if (std::shared_ptr<VantaPersistenceImpl> store = VantaPersistenceService::getPersistenceForVantaComponent(kComponentId, kVantaStorageCache)) {
            const ::Json::Value value = store->getValue(kEnvironmentDataKey);
            if (value.isNull()) {
                EnvLog().write(kVantaLogDebug, this, "Environment persistence data value not found in persistence object. Probably first install.");
            } else if (std::shared_ptr<VantaEnvironmentDataContainer> data = VantaEnvironmentDataContainer::decode(value)) {
                // The cache file is data on the device: its service URLs pass the check fresh
                // ones pass. Data that held a refused one is stale, and is asked for again.
                VantaEnvironmentDataContainer::ServerUrls urls = data->serverUrls();
                const size_t cached = urls.size();
                std::erase_if(urls, [](const auto& entry) { return !VantaVentrixEnvironmentUpdater::isAllowedServiceUrl(entry.second); });
                if (urls.size() != cached) {
                    EnvLog().write(kVantaLogError, this, "Cached service URLs refused: not https on an allowed host.");
                    data->setServerUrls(std::move(urls));
                    // Without a timestamp refreshCheck() starts an update, and an id query no
                    // longer takes the data as cached. The remaining values stay usable meanwhile.
                    data->setMostRecentDirectorResponseTimestamp(std::nullopt);
                }
                m_environmentDataContainer = data;
            } else {
                EnvLog().write(kVantaLogError, this, "Environment persistence data value is not the expected type.");
            }
        } else {
            EnvLog().write(kVantaLogError, this, "Could not get environment persistence object to restore from");
        }
        if (std::shared_ptr<VantaPersistenceImpl> keychain = VantaPersistenceService::getPersistenceForVantaComponent(kTokenStoreId, kVantaStorageKeychain)) {
            const ::Json::Value token = keychain->getValue(kTokenKey);
            if (token.isNull()) {
                EnvLog().write(kVantaLogDebug, this, "Anonymous user token data value not found in keychain persistence.");
            } else if (!token.isString()) {
                EnvLog().write(kVantaLogDebug, this, "Anonymous user token in keychain persistence is not expected type.");
            } else if (token.asString().empty()) {
                EnvLog().write(kVantaLogDebug, this, "Anonymous user token in keychain persistence is blank.");
            } else {
                // A token without cached data gets a container of its own. It has no timestamp, so
                // it still counts as data to be fetched.
                if (!m_environmentDataContainer) m_environmentDataContainer = std::make_shared<VantaEnvironmentDataContainer>();
                m_environmentDataContainer->setAnonymousUserToken(token.asString());
            }
        } else {
            EnvLog().write(kVantaLogError, this, "Could not get environment keychain persistence object to restore from");
        }
        if (m_environmentDataContainer) {
            const std::optional<double>& stamp = m_environmentDataContainer->mostRecentDirectorResponseTimestamp();
            // The temporary string behind c_str() lives until the end of this full statement,
            // which covers the write call.
            EnvLog().write(kVantaLogDebug, this, "Restored environment data from persistent. Restored data timestamp, %s",
                           stamp ? std::to_string(*stamp).c_str() : "(null)");
            restored = true;
        }
    }
    // Posted outside the lock, and only if data or a token was found.
    if (restored) Brasq::NotificationCenter::Post(kVantaEnvironmentRestoredFromPersistent);
}

// Writes the data and the token to their two stores and synchronizes each at once, without waiting
// for the persistence service's own save. A missing store is logged and doesn't prevent the other
// from being written.
void VantaVentrixEnvironmentImpl::saveEnvironmentDataToPersistent() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (std::shared_ptr<VantaPersistenceImpl> store = VantaPersistenceService::getPersistenceForVantaComponent(kComponentId, kVantaStorageCache)) {
        EnvLog().write(kVantaLogDebug, this, "Saving environment data to persistent.");
        // The token has its own place in the secret store: the cache file holds no secret.
        ::Json::Value archive;
        if (m_environmentDataContainer) {
            archive = m_environmentDataContainer->encode();
            // The name must match the one encode() uses, since removing an absent member does
            // nothing and the token would stay in the archive.
            archive.removeMember("m_anonymousUserToken");
        }
        store->setValue(archive, kEnvironmentDataKey);
        store->synchronize();
    } else {
        EnvLog().write(kVantaLogError, this, "Could not get environment persistence object to save to.");
    }
    // An absent or empty token leaves the keychain untouched, so a token saved there earlier
    // remains and can be restored.
    const std::optional<std::string> token = m_environmentDataContainer ? m_environmentDataContainer->anonymousUserToken() : std::nullopt;
    if (token && !token->empty()) {
        if (std::shared_ptr<VantaPersistenceImpl> keychain = VantaPersistenceService::getPersistenceForVantaComponent(kTokenStoreId, kVantaStorageKeychain)) {
            EnvLog().write(kVantaLogDebug, this, "Saving anonymous user token to keychain persistence.");
            keychain->setValue(*token, kTokenKey);
            keychain->synchronize();
        } else {
            EnvLog().write(kVantaLogError, this, "Could not get environment keychain persistence object to save to.");
        }
    } else {
        EnvLog().write(kVantaLogDebug, this, "No anonymous user token to save to keychain.");
    }
}

} // namespace Zazi::Vanta
