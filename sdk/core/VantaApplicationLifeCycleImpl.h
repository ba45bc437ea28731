#pragma once
// Turns the application's life-cycle notifications (posted by the desktop host on the platform's
// notification centre) into calls on the SDK core and on a list of observers, and passes opened
// links and push payloads to the observers. Delivery walks the observer list as it stood when the
// event began, so an observer added or removed during a callback takes part from the next event.
#include "sdk/core/VantaComponent.h"
#include "sdk/core/VantaLog.h"

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class VantaBaseCore;

// What the application was doing when a push payload arrived.
enum VantaApplicationState : int32_t {
    kVantaApplicationActive = 0,
    kVantaApplicationInactive = 1,
    kVantaApplicationBackground = 2,
};

constexpr const char* kVantaResumedByPushKey = "app.resume.pn";

// Every step is optional: an observer overrides the ones it wants.
class VantaApplicationLifecycleObserver {
public:
    virtual ~VantaApplicationLifecycleObserver() = default;
    virtual void onApplicationLaunchWithOptions(const ::Json::Value& /*options*/) {}
    virtual void onApplicationTerminate() {}
    virtual void onApplicationForeground() {}
    virtual void onApplicationBackground() {}
    virtual void onApplicationActive() {}
    virtual void onApplicationInactive() {}
    virtual void onApplicationOpenedByUrl(const std::string& /*url*/, const std::string& /*sourceApplication*/,
                                          const ::Json::Value& /*annotation*/) {}
    // True when the observer handled the link: the observers after it are not asked.
    virtual bool handleApplicationOpenedByUrl(const std::string& /*url*/, const std::string& /*sourceApplication*/,
                                              const ::Json::Value& /*annotation*/) {
        return false;
    }
    virtual void onPushNotificationReceivedWithUserInfo(const ::Json::Value& /*userInfo*/) {}
};

class VantaApplicationLifeCycleImpl final : public VantaComponent,
                                            public VantaLogSource,
                                            public std::enable_shared_from_this<VantaApplicationLifeCycleImpl> {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.applicationlifecycle";

    // Starts listening to the application's notifications at once, so that the launch reaches
    // the core before any component is set up.
    explicit VantaApplicationLifeCycleImpl(const std::shared_ptr<VantaBaseCore>& core);
    ~VantaApplicationLifeCycleImpl() override;
    VantaApplicationLifeCycleImpl(const VantaApplicationLifeCycleImpl&) = delete;
    VantaApplicationLifeCycleImpl& operator=(const VantaApplicationLifeCycleImpl&) = delete;

    // The core's component, without the core's access check.
    static std::shared_ptr<VantaApplicationLifeCycleImpl> getComponent();

    const char* getComponentId() const override { return kComponentId; }
    const char* getLogSourceTitle() const override { return "AppLifecycle"; }
    void setup() override;
    void teardown() override;

    bool notifyApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication,
                                      const ::Json::Value& annotation);
    // The observers get a copy of the payload with "app.resume.pn" set to "TRUE" unless the
    // application was active.
    void notifyPushNotificationReceived(int32_t applicationState, const ::Json::Value& userInfo);
    // The same observer may be added twice (and then hears each event twice).
    void registerApplicationLifecycleObserver(std::shared_ptr<VantaApplicationLifecycleObserver> observer);
    // Removes every occurrence.
    void unregisterApplicationLifecycleObserver(const VantaApplicationLifecycleObserver* observer);

    void notifyApplicationLaunch(const ::Json::Value& options);
    void notifyApplicationTerminate();
    void notifyApplicationForeground();
    void notifyApplicationBackground();
    void notifyApplicationActive();
    void notifyApplicationInactive();

    // Registers for (true) or unregisters from (false) the notifications when the value changes.
    void useOSNotification(bool use);
    // Stores the value without touching the registrations.
    void setUseOSNotification(bool use) { m_useOSNotification = use; }
    bool getUseOSNotification() const { return m_useOSNotification; }
    void hookNotification();
    void unhookNotification();

private:
    using Observers = std::vector<std::shared_ptr<VantaApplicationLifecycleObserver>>;
    template <typename Step>
    void tellObservers(Step step);

    std::weak_ptr<VantaBaseCore> m_core;
    Observers m_observers;
    bool m_useOSNotification = true;
};

} // namespace Zazi::Vanta
