#pragma once
// The backend environment component: it owns the current environment data set, restores it from
// persistence at start, runs the start-up requests again when the data is missing or older than
// five minutes (one update at a time, waiting for the network when it is down), adopts the data
// of a successful update, announces start, change and end, and holds back new attempts for a
// minute after an update failed (the director timed out, the backend said it is unavailable, or
// any other failure: each end is announced, and the reads of its observers would start the same
// failing update again at once).
//
// The data set lives in the component's cache store; the director's client secret never does.
// The anonymous user token lives in the secret store and is carried over to each new data set.
// The notifications carry no payload: observers of the end read lastStartupSucceeded and
// lastStartupError.
#include "sdk/core/VantaEnvironmentDataContainer.h"
#include "sdk/core/VantaError.h"
#include "sdk/core/VantaLog.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Zazi::Vanta {

class VantaBaseCore;
class VantaVentrixEnvironmentUpdater;

constexpr const char* kVantaEnvironmentStartupRequestsStarted = "vanta.environment.notification.startup_requests_started";
constexpr const char* kVantaEnvironmentDataChanged = "vanta.environment.notification.startup_environment_data_changed";
constexpr const char* kVantaEnvironmentAppVersionCheckFinished = "vanta.environment.notification.app_version_check_finished";
constexpr const char* kVantaEnvironmentStartupRequestsFinished = "vanta.environment.notification.startup_requests_finished";
constexpr const char* kVantaEnvironmentRestoredFromPersistent = "vanta.environment.notification.restored_from_persistent";

class VantaVentrixEnvironmentImpl final : public VantaVentrixEnvironment,
                                          public VantaLogSource,
                                          public std::enable_shared_from_this<VantaVentrixEnvironmentImpl> {
public:
    static constexpr const char* kTokenStoreId = "com.zazi.vanta.ventrixenvironment.anonymousUserToken";
    static constexpr double kRefreshAge = 300.0;       // seconds after which stored data is fetched again
    static constexpr double kRateLimitPeriod = 60.0;   // seconds without new attempts started by reads after a failure

    explicit VantaVentrixEnvironmentImpl(std::weak_ptr<VantaBaseCore> core);
    ~VantaVentrixEnvironmentImpl() override;

    static std::shared_ptr<VantaVentrixEnvironmentImpl> getComponent();

    const char* getLogSourceTitle() const override { return "VentrixEnv"; }
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;

    std::optional<std::string> getZaziDeviceId() override;
    std::optional<std::string> getVentrixId() override;
    std::optional<std::string> getSellId() override;
    std::optional<std::string> getProductId() override;
    std::optional<std::string> getZaziHardwareId() override;
    std::optional<std::string> getKernexClientId() override;
    std::optional<std::string> getKernexClientSecret() override;
    std::optional<std::string> getMdmAppKey() override;
    std::optional<std::string> getServerUrlWithKey(const std::string& key) override;
    int32_t getLatestAppVersionCheckResult() override;
    int32_t getTrackingPostInterval() override;
    bool isDataAvailable() override;
    bool isUpdateInProgress() override;
    std::shared_ptr<const VantaError> checkAndInitiateVentrixEnvironmentUpdate() override;
    std::optional<std::string> getAnonymousUserToken() override;

    void startVentrixEnvironmentUpdate();
    bool isInVentrixEnvironmentUpdateRateLimitingPeriod() const;
    void startVentrixEnvironmentUpdateRateLimiting();
    void clearVentrixEnvironmentUpdateRateLimiting();
    void restoreEnvironmentDataFromPersistent();
    void saveEnvironmentDataToPersistent();
    void onNetworkStatusChange();

    // The current data set (null when none), shared: read-only use.
    std::shared_ptr<VantaEnvironmentDataContainer> environmentData() const;
    // The outcome of the last update, read by the observers of its end.
    bool lastStartupSucceeded() const;
    std::shared_ptr<const VantaError> lastStartupError() const;

private:
    static void onNetworkNotification(void* context);
    void refreshCheck();
    void stopObservingNetwork();
    void forgetUpdate();
    void onUpdateFinished(const VantaVentrixEnvironmentUpdater* updater, std::shared_ptr<const VantaError> error);
    template <typename Answer>
    Answer read(Answer (VantaEnvironmentDataContainer::*getter)(), Answer none, bool startUpdate);

    std::weak_ptr<VantaBaseCore> m_core;
    std::shared_ptr<VantaEnvironmentDataContainer> m_environmentDataContainer;
    std::shared_ptr<VantaEnvironmentDataContainer> m_previousValidEnvironmentDataContainer;
    std::shared_ptr<VantaVentrixEnvironmentUpdater> m_ventrixStartupObject;
    std::optional<double> m_ventrixEnvironmentUpdateRateLimitTriggerTimestamp;
    bool m_observingNetwork = false;
    bool m_lastSucceeded = false;
    std::shared_ptr<const VantaError> m_lastError;
    mutable std::recursive_mutex m_lock;
};

} // namespace Zazi::Vanta
