#pragma once
// Turns the application's life cycle into tracking's session events: at launch an install,
// upgrade, normal, from-link or from-push start; on each return a normal, from-link or
// from-push resume; on going to the background the session's time and its end. A start or
// resume waits 0.25 s, during which a more specific one may replace it, while the tracking
// front holds every other event until the start has been logged. Runs on the main thread; the
// waiting period is a timer of the SDK's main run loop.
#include "sdk/core/VantaApplicationLifeCycleImpl.h"
#include "sdk/core/VantaComponent.h"
#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaMainRunLoop.h"

#include <json/value.h>

#include <memory>
#include <optional>
#include <string>

namespace Zazi::Vanta {

class VantaTrackingEventWrangler final : public VantaComponent,
                                         public VantaApplicationLifecycleObserver,
                                         public VantaLogSource,
                                         public std::enable_shared_from_this<VantaTrackingEventWrangler> {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.tracking.eventwrangler";
    static constexpr const char* kClassName = "VantaTrackingEventWrangler";
    static constexpr double kWaitingPeriod = 0.25;
    static constexpr const char* kLaunchUrlKey = "UIApplicationLaunchOptionsURLKey";
    static constexpr const char* kLaunchPushKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
    static constexpr const char* kBundleVersionKey = "applicationBundleVersion";
    static std::shared_ptr<VantaComponent> create();

    const char* getComponentId() const override { return kComponentId; }
    const char* getLogSourceTitle() const override { return "TrackingEventWrangler"; }
    void restore() override;
    void resume() override;
    void cleanup() override;

    void onApplicationLaunchWithOptions(const ::Json::Value& options) override;
    void onApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication, const ::Json::Value& annotation) override;
    void onPushNotificationReceivedWithUserInfo(const ::Json::Value& userInfo) override;
    void onApplicationBackground() override;

    void logAndCheckEventWithType(const std::string& type, const ::Json::Value& parameters = ::Json::Value());
    void logPendingEventWithType(const std::string& type, const ::Json::Value& parameters);
    void pendingEventWaitingPeriodExpired();
    void clearTimer();
    bool isPrecedenceHigherForEvent(const std::string& type, const std::string& pending);
    static bool isSessionStartEvent(const std::string& type);

    const std::optional<std::string>& pendingEventType() const { return m_pendingEventType; }
    bool hasSession() const { return m_sessionStartTimestamp.has_value(); }

private:
    ::Json::Value pushParameters(const ::Json::Value& payload, bool messageIdFirst) const;

    std::optional<std::string> m_pendingEventType;
    ::Json::Value m_pendingEventParameters;
    VantaMainRunLoop::TimerId m_pendingEventWaitingPeriodTimer = 0;
    std::optional<double> m_sessionStartTimestamp;
    bool m_observing = false;
};

} // namespace Zazi::Vanta
