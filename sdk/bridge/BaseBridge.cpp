/*
 * Connects the bridge classes to the Vanta components and the platform's notification center. The
 * environment and network calls look up their component each time and fall back to a neutral value
 * without one. A listener's view owns one platform object, which holds the observer registrations
 * and in turn refers back to the view. That circle keeps both alive until removeListener breaks
 * it, so each added listener has to be removed.
 */
#include "sdk/bridge/BaseBridge.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaNotificationInfo.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"

namespace Zazi::Vanta::Base {

// The reason goes in as an argument to "%s", so percent signs in it are printed and not read as
// format.
SharedPointer<ErrorBridge> ErrorBridge::make(int32_t code, const std::string& reason) {
    return SharedPointer<ErrorBridge>(new ErrorBridge(VantaError::errorWithErrorCode(code, "%s", reason.c_str())));
}

// A null error is wrapped too: the caller gets a bridge in either case and has to look inside it
// for the error.
SharedPointer<ErrorBridge> ErrorBridge::from(std::shared_ptr<const VantaError> error) {
    return SharedPointer<ErrorBridge>(new ErrorBridge(std::move(error)));
}

NotificationListenerBridge::NotificationListenerBridge() = default;
NotificationListenerBridge::~NotificationListenerBridge() = default;

NotificationListener::NotificationListener(Callback callback)
    : m_bridge(new NotificationListenerBridge()), m_callback(std::move(callback)) {}

VantaBridgeNotificationListener::VantaBridgeNotificationListener(NotificationListener::Callback callback, const NotificationListener& listener)
    : m_callback(std::move(callback)), m_listener(listener) {}

// The notification center holds raw pointers to the registrations, which would dangle if they
// outlived this object there.
VantaBridgeNotificationListener::~VantaBridgeNotificationListener() { removeAll(); }

void VantaBridgeNotificationListener::addName(const std::string& name) {
    // A name already present is skipped, so adding it twice still gives one callback for each
    // notification.
    for (const auto& registration : m_registrations) {
        if (registration->mName == name) return;
    }
    // Held by pointer, so the registration and its name stay at one address when the vector grows.
    // That address is both the context handed to Deliver and the key for RemoveObserver.
    m_registrations.push_back(std::make_unique<Registration>(Registration{this, name}));
    Brasq::NotificationCenter::AddObserver(m_registrations.back()->mName.c_str(), &Deliver, m_registrations.back().get());
}

void VantaBridgeNotificationListener::removeAll() {
    for (const auto& registration : m_registrations) Brasq::NotificationCenter::RemoveObserver(registration.get());
    m_registrations.clear();
}

void VantaBridgeNotificationListener::Deliver(void* context) {
    auto* registration = static_cast<Registration*>(context);
    registration->mOwner->onNotificationReceived(registration->mName);
}

void VantaBridgeNotificationListener::onNotificationReceived(const std::string& name) {
    if (m_callback.empty()) return;
    const ::Json::Value* info = VantaNotificationInfo::current();
    // Without a current payload, or with one that isn't an object, the callback gets an empty
    // object and can look up fields without checking the type.
    const ::Json::Value data = info && info->isObject() ? *info : ::Json::Value(::Json::objectValue);
    // The callback may remove this listener: it is called with copies.
    const NotificationListener listener = m_listener;
    const NotificationListener::Callback callback = m_callback;
    // Must stay the last statement: if the callback called removeListener, this object is already
    // destroyed when it returns.
    callback(name, data, listener);
}

void NotificationCenter::addListener(const std::string& name, const NotificationListener& listener) {
    NotificationListenerBridge* view = listener.bridge().get();
    if (!view) return;
    // Created with the first name and reused for later ones, so all names of a listener share one
    // platform object and its callback.
    if (!view->m_platformListener) view->m_platformListener = std::make_unique<VantaBridgeNotificationListener>(listener.callback(), listener);
    view->m_platformListener->addName(name);
}

void NotificationCenter::removeListener(const NotificationListener& listener) {
    // The platform object is moved into a local first, which leaves the view's pointer empty: a
    // nested or second removal returns early. After the reset the view itself may be gone and must
    // not be used.
    NotificationListenerBridge* view = listener.bridge().get();
    if (!view || !view->m_platformListener) return;
    // Dropping the platform object drops its reference to the view, last.
    std::unique_ptr<VantaBridgeNotificationListener> platform = std::move(view->m_platformListener);
    platform->removeAll();
    platform.reset();
}

void ApplicationEnvironment::setApplicationLanguageCode(const std::string& code) const {
    if (std::shared_ptr<VantaApplicationEnvironmentImpl> application = VantaApplicationEnvironmentImpl::getComponent())
        application->setApplicationLanguageCode(code);
}

int32_t Network::getNetworkStatus() const {
    std::shared_ptr<VantaNetworkImpl> network = VantaNetworkImpl::getComponent();
    return network ? network->getNetworkStatus() : kVantaNetworkUnknown;
}

std::string VentrixEnvironment::getZaziDeviceId() const {
    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent();
    // An empty string stands for a missing component as well as for an id the component doesn't
    // have.
    return environment ? environment->getZaziDeviceId().value_or("") : std::string();
}

std::string VentrixEnvironment::getVentrixId() const {
    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent();
    return environment ? environment->getVentrixId().value_or("") : std::string();
}

bool VentrixEnvironment::isDataAvailable() const {
    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent();
    return environment && environment->isDataAvailable();
}

bool VentrixEnvironment::isUpdateInProgress() const {
    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent();
    return environment && environment->isUpdateInProgress();
}

SharedPointer<ErrorBridge> VentrixEnvironment::checkAndInitiateVentrixEnvironmentUpdate() const {
    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent();
    // Without the component the returned bridge wraps a null error, so that case can't be told
    // from a call that gave no error.
    return ErrorBridge::from(environment ? environment->checkAndInitiateVentrixEnvironmentUpdate() : nullptr);
}

} // namespace Zazi::Vanta::Base
