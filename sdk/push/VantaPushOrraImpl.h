#pragma once
// The platform SDK's push component: it registers the device with the push service, reports
// which push notes were shown or opened, and hands the service's answers to the game's delegate.
//
// Its set-up waits for a usable network and then for the backend environment's product id, sell
// id and device id; then it builds the push client (the service URL "ens.url" of the backend
// environment, its credentials from the settings "auth.api.key" and "auth.api.secret", none by
// default) and, when proxy mode is on, puts its proxy in front of the application's delegate.
// Proxy mode ("VantaPushOrraProxyMode") lives in the component's document store and so survives
// relaunches.
//
// A device token (or a registration failure) that reaches the component before its set-up has
// completed is kept and registered once it has; a start made before then finds no client and
// sends nothing, but keeps its record. Everything runs on the main thread.
#include "sdk/core/VantaComponent.h"
#include "sdk/core/VantaLog.h"
#include "sdk/push/VantaPushOrraNetworkAdapter.h"
#include "sdk/push/ZaziDPPushServiceProtocol.h"

#include <json/value.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class VantaPushOrraAppDelegate;
class ZaziDPApplication;
class ZaziDPPushConfig;
class ZaziDPPushProxyAppDelegate;

constexpr const char* kVantaPushOrraSetupComplete = "vanta.pushorra.componentSetupComplete";
constexpr const char* kVantaPushOrraProxyModeKey = "VantaPushOrraProxyMode";
constexpr const char* kVantaPushOrraApiKeySetting = "auth.api.key";
constexpr const char* kVantaPushOrraApiSecretSetting = "auth.api.secret";

using VantaBirthDate = std::optional<std::chrono::system_clock::time_point>;

// What the game and the SDK's bridge ask of the push component.
class VantaPushOrra : public VantaComponent {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.pushorra";

    // The component registered under the push id; null when none is.
    static std::shared_ptr<VantaPushOrra> getComponent();

    const char* getComponentId() const override { return kComponentId; }
    virtual void startWithUserAlias(const std::string& userAlias, VantaBirthDate dateOfBirth, bool useSandbox,
                                    std::shared_ptr<ZaziDPPushConnectionDelegate> delegate) = 0;
    virtual void startDisabledWithUserAlias(const std::string& userAlias, VantaBirthDate dateOfBirth, int32_t disabledReason,
                                            bool useSandbox, std::shared_ptr<ZaziDPPushConnectionDelegate> delegate) = 0;
    virtual void registerENSWithUserAlias(const std::string& userAlias, VantaBirthDate dateOfBirth, std::vector<uint8_t> deviceToken,
                                          bool useSandbox, std::shared_ptr<ZaziDPPushConnectionDelegate> delegate) = 0;
    virtual void trackPNReceivedByApplication(ZaziDPApplication& application, const ::Json::Value& userInfo) = 0;
    virtual bool getRegistrationStatus() const = 0;
    virtual std::optional<std::string> getDisableStatus() const = 0;
};

// The device id the push service knows the device by: the backend environment's.
class VantaDeviceIdService final : public ZaziDPDeviceIdServiceProtocol {
public:
    std::optional<std::string> getDeviceId() override;
};

class VantaPushOrraImpl final : public VantaPushOrra,
                                public VantaLogSource,
                                public ZaziDPPushConnectionDelegate,
                                public std::enable_shared_from_this<VantaPushOrraImpl> {
public:
    static constexpr const char* kClassName = "VantaPushOrraImpl";
    using NetworkStatusProbe = int32_t (*)();

    VantaPushOrraImpl() = default;
    ~VantaPushOrraImpl() override;
    VantaPushOrraImpl(const VantaPushOrraImpl&) = delete;
    VantaPushOrraImpl& operator=(const VantaPushOrraImpl&) = delete;

    static std::shared_ptr<VantaComponent> create();

    const char* getLogSourceTitle() const override { return "PNORRA"; }
    void setup() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;
    void teardown() override;

    void startWithUserAlias(const std::string& userAlias, VantaBirthDate dateOfBirth, bool useSandbox,
                            std::shared_ptr<ZaziDPPushConnectionDelegate> delegate) override;
    void startDisabledWithUserAlias(const std::string& userAlias, VantaBirthDate dateOfBirth, int32_t disabledReason, bool useSandbox,
                                    std::shared_ptr<ZaziDPPushConnectionDelegate> delegate) override;
    void registerENSWithUserAlias(const std::string& userAlias, VantaBirthDate dateOfBirth, std::vector<uint8_t> deviceToken, bool useSandbox,
                                  std::shared_ptr<ZaziDPPushConnectionDelegate> delegate) override;
    void trackPNReceivedByApplication(ZaziDPApplication& application, const ::Json::Value& userInfo) override;
    bool getRegistrationStatus() const override { return m_statusCheck; }
    std::optional<std::string> getDisableStatus() const override;

    void receivedRegistrationData(const std::vector<uint8_t>& data, int32_t statusCode) override;
    void connectionError(std::shared_ptr<const VantaError> error) override;
    void receivedEventTrackingResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) override;
    void receivedInAppNotificationResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) override;

    // The push client; none until the set-up has completed.
    const std::shared_ptr<ZaziDPPushServiceProtocol>& service() const { return m_service; }
    const std::shared_ptr<ZaziDPPushConfig>& config() const { return m_config; }
    const std::shared_ptr<ZaziDPPushProxyAppDelegate>& proxyAppDelegate() const { return m_proxyAppDelegate; }
    // Registers the record now, or once the set-up has completed (the latest record then).
    void registerDeviceWhenReady(std::shared_ptr<ZaziDPPushConfig> config);

    static bool proxyMode();
    static void setProxyMode(bool on);
    // "ensEvents" of a payload as the flag of the states reported: 1 opened, 2 received, 3 both,
    // 0 none.
    static int32_t ensEventsFlag(const ::Json::Value& value);
    // "yyyy-MM" in the device's time zone.
    static std::optional<std::string> birthMonthText(VantaBirthDate date);

    // Test seams: null goes back to the SDK network's status and transport.
    static void setNetworkStatusProbe(NetworkStatusProbe probe);
    static void setTransport(VantaPushOrraTransport transport);

private:
    struct Observation {
        VantaPushOrraImpl* mOwner = nullptr;
    };
    static void onNetworkStatusChange(void* context);
    static void onStartupRequestsFinished(void* context);

    void checkNetwork();
    void checkEnvironment();
    void onComponentSetupCompleted();
    void injectAppDelegateProxy();
    void stopObserving();
    void start();
    void logTrackingEvent(const char* type, const ::Json::Value& parameters);

    std::shared_ptr<ZaziDPPushServiceProtocol> m_service;
    std::shared_ptr<ZaziDPPushConfig> m_config;
    std::shared_ptr<ZaziDPPushConnectionDelegate> m_pnDelegate;
    std::shared_ptr<ZaziDPPushProxyAppDelegate> m_proxyAppDelegate;
    std::shared_ptr<VantaPushOrraAppDelegate> m_replacementAppDelegate;
    std::shared_ptr<ZaziDPPushConfig> m_pendingRegistration;
    bool m_statusCheck = false;
    // The notification centre's observations, one context each so that either ends alone.
    Observation m_networkObservation{this};
    Observation m_environmentObservation{this};
};

} // namespace Zazi::Vanta
