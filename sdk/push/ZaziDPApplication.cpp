#include "sdk/push/ZaziDPApplication.h"

#include "sdk/push/ZaziDPPushService.h"

namespace Zazi::Vanta {

std::shared_ptr<const VantaError> ZaziDPUnsupportedRemoteNotifications::notSupportedError() {
    return std::make_shared<ZaziDPPushError>(ZaziDPPushError::kDomain, kZaziDPPushNotSupported, "not supported");
}

void ZaziDPUnsupportedRemoteNotifications::registerForRemoteNotifications(ZaziDPApplication& application) {
    application.didFailToRegisterForRemoteNotificationsWithError(notSupportedError());
}

void ZaziDPUnsupportedRemoteNotifications::registerForRemoteNotificationTypes(ZaziDPApplication& application, uint32_t) {
    application.didFailToRegisterForRemoteNotificationsWithError(notSupportedError());
}

ZaziDPApplication& ZaziDPApplication::sharedApplication() {
    // Never destroyed: delegates may still be asked for while the process exits.
    static auto* application = new ZaziDPApplication;
    return *application;
}

std::shared_ptr<ZaziDPApplicationDelegate> ZaziDPApplication::delegate() const {
    std::lock_guard<std::recursive_mutex> guard(m_monitor);
    return m_delegate.lock();
}

void ZaziDPApplication::setDelegate(const std::shared_ptr<ZaziDPApplicationDelegate>& delegate) {
    std::lock_guard<std::recursive_mutex> guard(m_monitor);
    m_delegate = delegate;
}

int32_t ZaziDPApplication::applicationState() const {
    std::lock_guard<std::recursive_mutex> guard(m_monitor);
    return m_applicationState;
}

void ZaziDPApplication::setApplicationState(int32_t state) {
    std::lock_guard<std::recursive_mutex> guard(m_monitor);
    m_applicationState = state;
}

void ZaziDPApplication::setRemoteNotificationProvider(std::shared_ptr<ZaziDPRemoteNotificationProvider> provider) {
    std::lock_guard<std::recursive_mutex> guard(m_monitor);
    m_provider = std::move(provider);
}

std::shared_ptr<ZaziDPRemoteNotificationProvider> ZaziDPApplication::provider() {
    std::lock_guard<std::recursive_mutex> guard(m_monitor);
    if (!m_provider) m_provider = std::make_shared<ZaziDPUnsupportedRemoteNotifications>();
    return m_provider;
}

bool ZaziDPApplication::supportsUserNotificationSettings() { return provider()->supportsUserNotificationSettings(); }

void ZaziDPApplication::registerUserNotificationSettings(uint32_t types) { provider()->registerUserNotificationSettings(*this, types); }

void ZaziDPApplication::registerForRemoteNotifications() { provider()->registerForRemoteNotifications(*this); }

void ZaziDPApplication::registerForRemoteNotificationTypes(uint32_t types) {
    provider()->registerForRemoteNotificationTypes(*this, types);
}

void ZaziDPApplication::didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token) {
    ZaziDPAppDelegateInvocation invocation;
    invocation.selector = ZaziDPAppDelegateSelector::DidRegisterForRemoteNotificationsWithDeviceToken;
    invocation.deviceToken = token;
    sendToDelegate(std::move(invocation));
}

void ZaziDPApplication::didFailToRegisterForRemoteNotificationsWithError(std::shared_ptr<const VantaError> error) {
    ZaziDPAppDelegateInvocation invocation;
    invocation.selector = ZaziDPAppDelegateSelector::DidFailToRegisterForRemoteNotificationsWithError;
    invocation.error = std::move(error);
    sendToDelegate(std::move(invocation));
}

void ZaziDPApplication::didReceiveRemoteNotification(const ::Json::Value& userInfo) {
    ZaziDPAppDelegateInvocation invocation;
    invocation.selector = ZaziDPAppDelegateSelector::DidReceiveRemoteNotification;
    invocation.userInfo = userInfo;
    sendToDelegate(std::move(invocation));
}

bool ZaziDPApplication::sendToDelegate(ZaziDPAppDelegateInvocation invocation) {
    std::shared_ptr<ZaziDPApplicationDelegate> target = delegate();
    // Every one of these messages is optional: a delegate that does not take one is not sent it.
    if (!target || !target->respondsToSelector(invocation.selector)) return false;
    invocation.application = this;
    return target->invoke(invocation);
}

} // namespace Zazi::Vanta
