#pragma once
// The application object as the push client meets it: the one application of the process, its
// delegate (held weakly, as the system holds it), its state, the monitor lock under which its
// delegate is replaced, and the system's remote notifications.
//
// The system's answers (a device token, a registration failure, a received notification) go to
// the application's delegate as messages. A delegate answers which messages it takes
// (respondsToSelector) and runs an invocation of one of them, so that a proxy can stand in front
// of another delegate and hand each message on by the rules of its own.
//
// Remote notifications come from a provider. This system has none: the default provider answers
// every registration at once with a failure, "not supported". Tests give a scripted one.
#include "sdk/core/VantaError.h"

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class ZaziDPApplication;

// The application-delegate messages the SDK sends or hands on.
enum class ZaziDPAppDelegateSelector : int32_t {
    DidRegisterForRemoteNotificationsWithDeviceToken,
    DidFailToRegisterForRemoteNotificationsWithError,
    DidReceiveRemoteNotification,
    DidReceiveRemoteNotificationFetchCompletionHandler,
    HandleActionWithIdentifierForRemoteNotificationCompletionHandler,
    OpenUrl,
    DidBecomeActive,
    DidReceiveMemoryWarning,
};

// Alert, badge and sound.
constexpr uint32_t kZaziDPNotificationTypesAll = 7;

// One message with its arguments; the fields a message does not use stay empty.
struct ZaziDPAppDelegateInvocation {
    ZaziDPAppDelegateSelector selector = ZaziDPAppDelegateSelector::DidBecomeActive;
    ZaziDPApplication* application = nullptr;
    std::vector<uint8_t> deviceToken;
    std::shared_ptr<const VantaError> error;
    ::Json::Value userInfo;
    std::string identifier;  // an action's, or an opened link
    std::function<void()> completionHandler;
};

class ZaziDPApplicationDelegate {
public:
    virtual ~ZaziDPApplicationDelegate() = default;
    virtual bool respondsToSelector(ZaziDPAppDelegateSelector selector) const = 0;
    // Runs the message; false when no one took it (reported as an unrecognised message).
    virtual bool invoke(const ZaziDPAppDelegateInvocation& invocation) = 0;
};

class ZaziDPRemoteNotificationProvider {
public:
    virtual ~ZaziDPRemoteNotificationProvider() = default;
    // Whether the system knows user-notification settings (else only the older type request).
    virtual bool supportsUserNotificationSettings() const = 0;
    virtual void registerUserNotificationSettings(ZaziDPApplication& application, uint32_t types) = 0;
    virtual void registerForRemoteNotifications(ZaziDPApplication& application) = 0;
    virtual void registerForRemoteNotificationTypes(ZaziDPApplication& application, uint32_t types) = 0;
};

// This system's answer: every registration fails at once with "not supported".
class ZaziDPUnsupportedRemoteNotifications final : public ZaziDPRemoteNotificationProvider {
public:
    bool supportsUserNotificationSettings() const override { return true; }
    void registerUserNotificationSettings(ZaziDPApplication&, uint32_t) override {}
    void registerForRemoteNotifications(ZaziDPApplication& application) override;
    void registerForRemoteNotificationTypes(ZaziDPApplication& application, uint32_t types) override;

    static std::shared_ptr<const VantaError> notSupportedError();
};

class ZaziDPApplication {
public:
    // Active, inactive, background: the values of VantaApplicationState.
    static ZaziDPApplication& sharedApplication();

    // Held while the delegate is replaced.
    std::recursive_mutex& monitor() { return m_monitor; }
    std::shared_ptr<ZaziDPApplicationDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<ZaziDPApplicationDelegate>& delegate);
    int32_t applicationState() const;
    void setApplicationState(int32_t state);

    // Null goes back to this system's provider.
    void setRemoteNotificationProvider(std::shared_ptr<ZaziDPRemoteNotificationProvider> provider);
    bool supportsUserNotificationSettings();
    void registerUserNotificationSettings(uint32_t types);
    void registerForRemoteNotifications();
    void registerForRemoteNotificationTypes(uint32_t types);

    // The system's answers, handed to the delegate when it takes them.
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token);
    void didFailToRegisterForRemoteNotificationsWithError(std::shared_ptr<const VantaError> error);
    void didReceiveRemoteNotification(const ::Json::Value& userInfo);
    // False when there is no delegate or it does not take the message.
    bool sendToDelegate(ZaziDPAppDelegateInvocation invocation);

private:
    std::shared_ptr<ZaziDPRemoteNotificationProvider> provider();

    mutable std::recursive_mutex m_monitor;
    std::weak_ptr<ZaziDPApplicationDelegate> m_delegate;
    int32_t m_applicationState = 0;
    std::shared_ptr<ZaziDPRemoteNotificationProvider> m_provider;
};

} // namespace Zazi::Vanta
