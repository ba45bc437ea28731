#include "sdk/push/VantaPushOrraAppDelegate.h"

#include "sdk/push/VantaPushOrraImpl.h"
#include "sdk/push/ZaziDPPushConfig.h"

namespace Zazi::Vanta {

namespace {

VantaLogImpl& AppDelegateLog() { return VantaLog::getComponent(); }

} // namespace

VantaPushOrraAppDelegate::VantaPushOrraAppDelegate(std::weak_ptr<VantaPushOrraImpl> component, std::shared_ptr<ZaziDPPushConfig> config)
    : m_component(std::move(component)), m_config(std::move(config)) {}

std::shared_ptr<ZaziDPPushServiceProtocol> VantaPushOrraAppDelegate::service() const {
    std::shared_ptr<VantaPushOrraImpl> component = m_component.lock();
    return component ? component->service() : nullptr;
}

bool VantaPushOrraAppDelegate::respondsToSelector(ZaziDPAppDelegateSelector selector) const {
    switch (selector) {
    case ZaziDPAppDelegateSelector::DidRegisterForRemoteNotificationsWithDeviceToken:
    case ZaziDPAppDelegateSelector::DidFailToRegisterForRemoteNotificationsWithError:
    case ZaziDPAppDelegateSelector::DidReceiveRemoteNotification:
    case ZaziDPAppDelegateSelector::DidReceiveRemoteNotificationFetchCompletionHandler:
    case ZaziDPAppDelegateSelector::HandleActionWithIdentifierForRemoteNotificationCompletionHandler: return true;
    default: return false;
    }
}

bool VantaPushOrraAppDelegate::invoke(const ZaziDPAppDelegateInvocation& invocation) {
    switch (invocation.selector) {
    case ZaziDPAppDelegateSelector::DidRegisterForRemoteNotificationsWithDeviceToken: didRegister(invocation); return true;
    case ZaziDPAppDelegateSelector::DidFailToRegisterForRemoteNotificationsWithError: didFail(invocation); return true;
    // The completion handlers are the game's delegate's to call: it gets the same message next.
    case ZaziDPAppDelegateSelector::DidReceiveRemoteNotification:
    case ZaziDPAppDelegateSelector::DidReceiveRemoteNotificationFetchCompletionHandler:
    case ZaziDPAppDelegateSelector::HandleActionWithIdentifierForRemoteNotificationCompletionHandler: received(invocation); return true;
    default: return false;
    }
}

void VantaPushOrraAppDelegate::didRegister(const ZaziDPAppDelegateInvocation& invocation) {
    if (!m_config) {
        AppDelegateLog().write(kVantaLogWarn, this, "PN registration completed but no config object found. Skipping ENS registration...");
        return;
    }
    AppDelegateLog().write(kVantaLogInfo, this, "Registration for Push Notifications was successful! Data: <%s>",
                           ZaziDPPushConfig::tokenText(invocation.deviceToken).c_str());
    m_config->registrationIdentifier = invocation.deviceToken;
    m_config->disabled = false;
    m_config->disabledReason.reset();
    if (std::shared_ptr<VantaPushOrraImpl> component = m_component.lock()) component->registerDeviceWhenReady(m_config);
}

void VantaPushOrraAppDelegate::didFail(const ZaziDPAppDelegateInvocation& invocation) {
    AppDelegateLog().write(kVantaLogInfo, this, "Registration for Push Notifications failed! Error: %s",
                           invocation.error ? invocation.error->description().c_str() : "(null)");
    if (!m_config) return;
    m_config->setDisabled(true, kZaziDPDisabledClientRegisterFailure);
    if (std::shared_ptr<VantaPushOrraImpl> component = m_component.lock()) component->registerDeviceWhenReady(m_config);
}

void VantaPushOrraAppDelegate::received(const ZaziDPAppDelegateInvocation& invocation) {
    AppDelegateLog().write(kVantaLogInfo, this, "Push Notification has been received!");
    std::shared_ptr<VantaPushOrraImpl> component = m_component.lock();
    if (component && invocation.application) component->trackPNReceivedByApplication(*invocation.application, invocation.userInfo);
}

} // namespace Zazi::Vanta
