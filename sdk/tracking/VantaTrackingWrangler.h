#pragma once
// The tracking front: the one component ("com.zazi.vanta.tracking") that everything outside
// tracking talks to. It hands each call to every implementation registered under an id
// beginning with "com.zazi.vanta.trackingimpl", and gates events on the tracking session the
// event wrangler opens and closes: outside a session events are dropped; while a start event
// waits out its waiting period they are held and logged right after it. It runs on the
// caller's thread (the main thread) and holds no lock.
#include "sdk/core/VantaLog.h"
#include "sdk/tracking/VantaTracking.h"
#include "sdk/tracking/VantaTrackingImplBase.h"

#include <vector>

namespace Zazi::Vanta {

class VantaTrackingWrangler final : public VantaTracking, public VantaLogSource {
public:
    static constexpr const char* kClassName = "VantaTrackingWrangler";
    static constexpr const char* kImplementationPrefix = "com.zazi.vanta.trackingimpl";
    static std::shared_ptr<VantaComponent> create();

    const char* getLogSourceTitle() const override { return "TrackingWrangler"; }
    void restore() override { refreshTrackingComponentList(); }

    void logEvent(const std::string& type, const ::Json::Value& parameters) override;
    void addCustomSessionValue(const ::Json::Value& value, const std::string& key) override;
    void removeCustomSessionValue(const std::string& key) override;
    void setTrackingAttribute(const std::string& value, const std::string& name) override;
    std::string getSessionId() override;
    bool enable() override;
    void setEnable(bool enable) override;

    void setSessionState(bool active) { m_sessionIsActive = active; }
    void setSessionPrepStatus(bool preparing) { m_isPreparingSession = preparing; }
    void logSessionPrepEvents();
    void refreshTrackingComponentList();

    bool sessionIsActive() const { return m_sessionIsActive; }
    bool isPreparingSession() const { return m_isPreparingSession; }
    size_t heldEventCount() const { return m_sessionPrepEvents.size(); }

private:
    bool m_sessionIsActive = false;
    bool m_isPreparingSession = false;
    std::vector<VantaTrackingEventBase> m_sessionPrepEvents;
    std::vector<std::shared_ptr<VantaTracking>> m_trackingComponents;
};

} // namespace Zazi::Vanta
