#pragma once
// The common layer of the SDK's bridge to native code: errors as views, notification listening
// with native callbacks, the accessors of the base components (application environment,
// network, backend environment) and the text constants the bridge exports. Each accessor is a
// stateless handle that looks its component up anew at every call; a missing component makes
// it answer its empty value (an empty text, false, 0, no error) or do nothing.
#include "sdk/bridge/SharedPointer.h"
#include "sdk/core/VantaError.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zazi::Vanta::Base {

// An SDK error, or nothing for success.
class ErrorBridge {
public:
    explicit ErrorBridge(std::shared_ptr<const VantaError> error) : m_error(std::move(error)) {}
    // A new error of the "VantaError" domain.
    static SharedPointer<ErrorBridge> make(int32_t code, const std::string& reason);
    static SharedPointer<ErrorBridge> from(std::shared_ptr<const VantaError> error);

    bool isNoError() const { return m_error == nullptr; }
    int32_t code() const { return m_error ? m_error->code() : 0; }
    std::string domain() const { return m_error ? m_error->domain() : std::string(); }
    std::string reason() const { return m_error ? m_error->reason() : std::string(); }
    const std::shared_ptr<const VantaError>& error() const { return m_error; }

private:
    std::shared_ptr<const VantaError> m_error;
};

class NotificationListener;
class VantaBridgeNotificationListener;

// The listener's view: holds the platform listener object once the listener is added.
class NotificationListenerBridge {
public:
    NotificationListenerBridge();
    ~NotificationListenerBridge();
    std::unique_ptr<VantaBridgeNotificationListener> m_platformListener;
};

// The handle native code keeps: the callback to call with (notification name, user info as
// JSON, the listener), and its view.
class NotificationListener {
public:
    using Callback = BridgeCallback<const std::string&, const ::Json::Value&, const NotificationListener&>;

    explicit NotificationListener(Callback callback);
    const Callback& callback() const { return m_callback; }
    const SharedPointer<NotificationListenerBridge>& bridge() const { return m_bridge; }

private:
    SharedPointer<NotificationListenerBridge> m_bridge;
    Callback m_callback;
};

// The object registered with the default notification centre, once per name. It and the
// listener's view keep each other alive until the listener is removed.
class VantaBridgeNotificationListener {
public:
    VantaBridgeNotificationListener(NotificationListener::Callback callback, const NotificationListener& listener);
    ~VantaBridgeNotificationListener();
    void addName(const std::string& name);
    void removeAll();
    void onNotificationReceived(const std::string& name);

private:
    struct Registration {
        VantaBridgeNotificationListener* mOwner;
        std::string mName;
    };
    static void Deliver(void* context);

    NotificationListener::Callback m_callback;
    NotificationListener m_listener;
    std::vector<std::unique_ptr<Registration>> m_registrations;
};

class NotificationCenter {
public:
    static void addListener(const std::string& name, const NotificationListener& listener);
    static void removeListener(const NotificationListener& listener);
};

class ApplicationEnvironment {
public:
    static ApplicationEnvironment getComponent() { return {}; }
    void setApplicationLanguageCode(const std::string& code) const;
};

class Network {
public:
    static Network getComponent() { return {}; }
    // 0 unknown, 1 none, 2 dead, 3 OK.
    int32_t getNetworkStatus() const;
};

class VentrixEnvironment {
public:
    static VentrixEnvironment getComponent() { return {}; }
    std::string getZaziDeviceId() const;
    std::string getVentrixId() const;
    bool isDataAvailable() const;
    bool isUpdateInProgress() const;
    SharedPointer<ErrorBridge> checkAndInitiateVentrixEnvironmentUpdate() const;
};

} // namespace Zazi::Vanta::Base

// The text constants the bridge exports.
namespace Zazi::Vanta::BridgeConstants {
inline constexpr const char* kSdkName = "Vanta";
inline constexpr const char* kSdkPrefix = "com.zazi.vanta";
inline constexpr const char* kSdkVersion = "1.28.11.0909";
inline constexpr const char* kSdkBuildVersion = "1.28.11.0909";
inline constexpr const char* kErrorDomains[] = {"VantaError", "HttpError", "VentrixServerError", "VantaMTXError", "VantaIdentityError"};
inline constexpr const char* kBaseNotifications[] = {"vanta.notification.networkStatusChange", "vanta.notification.languageChange",
                                                     "vanta.notification.loginStatusChange", "vanta.notification.componentIndependentSetupFinished",
                                                     "vanta.pushorra.componentSetupComplete", "vanta.notification.age_compliance_refreshed"};
inline constexpr const char* kKeys[] = {"reason", "cause", "result", "error", "state", "status", "mode", "authenticatorId", "pidMapId"};
inline constexpr const char* kValues[] = {"1", "0", "anonymous", "orbix", "facebook", "Y", "N"};
inline constexpr const char* kIdentityNotifications[] = {"vanta.notification.identity.update",
                                                         "vanta.notification.identity.authentication.update",
                                                         "vanta.notification.identity.authenticator.pid.info.update",
                                                         "vanta.notification.identity.authenticator.persona.info.update",
                                                         "vanta.notification.identity.authenticator.user.info.update",
                                                         "vanta.notification.identity.main.authenticator.change"};
inline constexpr const char* kIdManagerNotifications[] = {"vanta.ventrixidmanager.notification.ventrix_id_changed",
                                                          "vanta.ventrixidmanager.notification.anonymous_ventrix_id_changed"};
inline constexpr const char* kServerKeys[] = {"ventrix.director", "ventrix.m2u", "ventrix.pns", "ventrix.product", "ventrix.tracking",
                                              "ventrix.user", "geoip.url", "ventrix.s2s", "friends.url", "avatars.url",
                                              "orbixcasualapp.url", "orbixcasualserver.url", "akamai.url", "dmg.url", "rampix.url"};
inline constexpr const char* kEnvironmentNotifications[] = {"vanta.environment.notification.startup_requests_started",
                                                            "vanta.environment.notification.startup_requests_finished",
                                                            "vanta.environment.notification.startup_environment_data_changed",
                                                            "vanta.environment.notification.app_version_check_finished",
                                                            "vanta.environment.notification.restored_from_persistent"};
inline constexpr const char* kTrackingNames[] = {"com.zazi.vanta.trackingimpl.ventrix", "com.zazi.vanta.network",
                                                 "vanta.notification.ot.eventthresholdwarning"};
} // namespace Zazi::Vanta::BridgeConstants
