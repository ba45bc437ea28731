/*
 * Application events arrive here as notifications or as direct notify calls, and go out as calls
 * on the core and on the registered observers. Each notification carries the raw component pointer
 * as its context, which a small handler turns into a shared pointer before calling the matching
 * notify method. The core is held weakly, so observers still hear events once it is gone. Launch
 * and foreground go to the core first, background and terminate to the observers first. The
 * observer list has no lock, so registration and delivery must share a thread.
 */
#include "sdk/core/VantaApplicationLifeCycleImpl.h"

#include "sdk/core/VantaBaseCore.h"

#include "platform/NotificationCenter.h"

#include <algorithm>

namespace Zazi::Vanta {

namespace Center = Brasq::NotificationCenter;

namespace {

// Each handler keeps the component alive for its call: a terminate may destroy the core, and
// with it this component, while the event is being delivered.
template <void (VantaApplicationLifeCycleImpl::*Notify)()>
void OnApplicationNotification(void* context) {
    auto* component = static_cast<VantaApplicationLifeCycleImpl*>(context);
    // The lock gives null until make_shared has finished building the component, and again once
    // its last owner is gone; an event in either window is dropped.
    std::shared_ptr<VantaApplicationLifeCycleImpl> alive = component->weak_from_this().lock();
    if (alive) (alive.get()->*Notify)();
}

void OnApplicationLaunch(void* context) {
    auto* component = static_cast<VantaApplicationLifeCycleImpl*>(context);
    std::shared_ptr<VantaApplicationLifeCycleImpl> alive = component->weak_from_this().lock();
    if (alive) alive->notifyApplicationLaunch(::Json::Value());
}

} // namespace

// The raw this pointer becomes the context of every registration, which is why the destructor must
// unhook before the memory goes.
VantaApplicationLifeCycleImpl::VantaApplicationLifeCycleImpl(const std::shared_ptr<VantaBaseCore>& core) : m_core(core) {
    hookNotification();
}

VantaApplicationLifeCycleImpl::~VantaApplicationLifeCycleImpl() { unhookNotification(); }

std::shared_ptr<VantaApplicationLifeCycleImpl> VantaApplicationLifeCycleImpl::getComponent() {
    std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance();
    return core ? core->applicationLifecycle() : nullptr;
}

void VantaApplicationLifeCycleImpl::setup() {
    if (!m_useOSNotification) return;
    // The constructor has already hooked, so removing first keeps one registration per
    // notification. After a teardown this hooks afresh.
    unhookNotification();
    hookNotification();
}

void VantaApplicationLifeCycleImpl::teardown() {
    // This gives up the component's share in each observer; a walk already under way keeps its own
    // copy.
    m_observers.clear();
    if (m_useOSNotification) unhookNotification();
}

void VantaApplicationLifeCycleImpl::hookNotification() {
    Center::AddObserver(Center::kApplicationDidFinishLaunching, &OnApplicationLaunch, this);
    Center::AddObserver(Center::kApplicationDidEnterBackground,
                        &OnApplicationNotification<&VantaApplicationLifeCycleImpl::notifyApplicationBackground>, this);
    Center::AddObserver(Center::kApplicationWillEnterForeground,
                        &OnApplicationNotification<&VantaApplicationLifeCycleImpl::notifyApplicationForeground>, this);
    Center::AddObserver(Center::kApplicationWillResignActive,
                        &OnApplicationNotification<&VantaApplicationLifeCycleImpl::notifyApplicationInactive>, this);
    Center::AddObserver(Center::kApplicationDidBecomeActive,
                        &OnApplicationNotification<&VantaApplicationLifeCycleImpl::notifyApplicationActive>, this);
    Center::AddObserver(Center::kApplicationWillTerminate,
                        &OnApplicationNotification<&VantaApplicationLifeCycleImpl::notifyApplicationTerminate>, this);
}

// One call covers all the registrations above because they share this as their context.
void VantaApplicationLifeCycleImpl::unhookNotification() { Center::RemoveObserver(this); }

void VantaApplicationLifeCycleImpl::useOSNotification(bool use) {
    // An unchanged value returns early, so a second true does not register the handlers again.
    if (use == m_useOSNotification) return;
    m_useOSNotification = use;
    if (use) {
        hookNotification();
    } else {
        unhookNotification();
    }
}

template <typename Step>
void VantaApplicationLifeCycleImpl::tellObservers(Step step) {
    // The copy holds shared pointers, so an observer that unregisters itself inside its callback
    // is not destroyed under it, and the loop does not walk a vector that a callback may
    // reallocate.
    const Observers observers = m_observers;
    for (const auto& observer : observers) step(*observer);
}

void VantaApplicationLifeCycleImpl::notifyApplicationLaunch(const ::Json::Value& options) {
    // The observer list is copied only after the core returns, so a component that registers as an
    // observer while the core sets it up still hears this launch.
    if (std::shared_ptr<VantaBaseCore> core = m_core.lock()) core->onApplicationLaunchWithOptions(options);
    tellObservers([&options](VantaApplicationLifecycleObserver& o) { o.onApplicationLaunchWithOptions(options); });
}

void VantaApplicationLifeCycleImpl::notifyApplicationForeground() {
    if (std::shared_ptr<VantaBaseCore> core = m_core.lock()) core->onApplicationForeground();
    tellObservers([](VantaApplicationLifecycleObserver& o) { o.onApplicationForeground(); });
}

// Observers hear the background and the terminate before the core suspends or cleans up the
// components, so one that unregisters in its cleanup still hears the terminate.
void VantaApplicationLifeCycleImpl::notifyApplicationBackground() {
    std::shared_ptr<VantaApplicationLifeCycleImpl> alive = shared_from_this();
    tellObservers([](VantaApplicationLifecycleObserver& o) { o.onApplicationBackground(); });
    if (std::shared_ptr<VantaBaseCore> core = m_core.lock()) core->onApplicationBackground();
}

void VantaApplicationLifeCycleImpl::notifyApplicationTerminate() {
    // From the auto-started state the core tears its components down here, which empties
    // m_observers, and then leaves its slot. This pointer keeps the object valid until the method
    // returns.
    std::shared_ptr<VantaApplicationLifeCycleImpl> alive = shared_from_this();
    tellObservers([](VantaApplicationLifecycleObserver& o) { o.onApplicationTerminate(); });
    if (std::shared_ptr<VantaBaseCore> core = m_core.lock()) core->onApplicationTerminate();
}

void VantaApplicationLifeCycleImpl::notifyApplicationActive() {
    tellObservers([](VantaApplicationLifecycleObserver& o) { o.onApplicationActive(); });
}

void VantaApplicationLifeCycleImpl::notifyApplicationInactive() {
    tellObservers([](VantaApplicationLifecycleObserver& o) { o.onApplicationInactive(); });
}

bool VantaApplicationLifeCycleImpl::notifyApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication,
                                                                 const ::Json::Value& annotation) {
    VantaLog::getComponent().write(kVantaLogDebug, this,
                                   "notifyApplicationOpenedByUrlWithApplication(application) url(%s) sourceApp(%s) annotation(%s)",
                                   url.c_str(), sourceApplication.c_str(), annotation.toStyledString().c_str());
    // Both passes walk the same copy. With three observers of which the second handles the link,
    // all three get onApplicationOpenedByUrl, then the first two are asked and the third is not.
    // An empty list gives false.
    const Observers observers = m_observers;
    for (const auto& observer : observers) observer->onApplicationOpenedByUrl(url, sourceApplication, annotation);
    for (const auto& observer : observers) {
        if (observer->handleApplicationOpenedByUrl(url, sourceApplication, annotation)) return true;
    }
    return false;
}

void VantaApplicationLifeCycleImpl::notifyPushNotificationReceived(int32_t applicationState, const ::Json::Value& userInfo) {
    VantaLog::getComponent().write(kVantaLogDebug, this, "notifyPushNotificationReceivedWithApplication(application) userInfo(%s)",
                                   userInfo.toStyledString().c_str());
    ::Json::Value payload = userInfo.isObject() ? userInfo : ::Json::Value(::Json::objectValue);
    // The value is a string, not a JSON boolean, and replaces any entry already under that key:
    // state 0 gives "FALSE", 1 and 2 give "TRUE". The payload is made an object first because
    // jsoncpp's access by key accepts only an object or null.
    payload[kVantaResumedByPushKey] = applicationState == kVantaApplicationActive ? "FALSE" : "TRUE";
    tellObservers([&payload](VantaApplicationLifecycleObserver& o) { o.onPushNotificationReceivedWithUserInfo(payload); });
}

void VantaApplicationLifeCycleImpl::registerApplicationLifecycleObserver(std::shared_ptr<VantaApplicationLifecycleObserver> observer) {
    // Null is dropped here so that the delivery loops can dereference each entry unchecked.
    if (observer) m_observers.push_back(std::move(observer));
}

void VantaApplicationLifeCycleImpl::unregisterApplicationLifecycleObserver(const VantaApplicationLifecycleObserver* observer) {
    std::erase_if(m_observers, [observer](const auto& entry) { return entry.get() == observer; });
}

} // namespace Zazi::Vanta
