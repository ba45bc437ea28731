#pragma once
// The SDK's operational telemetry: what its own machinery did (one record per finished HTTP
// exchange, one per tracking payload), kept in memory in one bounded queue per event type and
// handed over, emptied, to whoever asks. A queue that nears its limit is announced.
#include "sdk/core/VantaComponent.h"
#include "sdk/core/VantaLog.h"

#include <json/value.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

constexpr const char* kVantaOtNetworkEventType = "com.zazi.vanta.network";
constexpr const char* kVantaOtTrackingEventType = "com.zazi.vanta.trackingimpl.ventrix";
constexpr const char* kVantaOtThresholdWarning = "vanta.notification.ot.eventthresholdwarning";

struct VantaOperationalTelemetryEvent {
    std::string eventType;
    ::Json::Value eventDictionary;
    std::chrono::system_clock::time_point loggedTime;
    std::string description() const;
};

using VantaOperationalTelemetryEvents = std::vector<VantaOperationalTelemetryEvent>;

// What a producer records into.
class VantaOperationalTelemetryDispatch {
public:
    virtual ~VantaOperationalTelemetryDispatch() = default;
    virtual void logEvent(const std::string& eventType, const ::Json::Value& eventDictionary) = 0;
    // The type's queue, oldest first, replaced by an empty one; none for a type not kept.
    virtual std::optional<VantaOperationalTelemetryEvents> getEvents(const std::string& eventType) = 0;
    virtual void setMaxEventCount(const std::string& eventType, int32_t count) = 0;
    virtual int32_t getMaxEventCount(const std::string& eventType) = 0;
};

class VantaOperationalTelemetryDispatchImpl final : public VantaComponent,
                                                    public VantaOperationalTelemetryDispatch,
                                                    public VantaLogSource {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.operationaltelemetrydispatch";
    static constexpr int32_t kDefaultMaxEventCount = 100;

    static std::shared_ptr<VantaOperationalTelemetryDispatchImpl> getComponent();

    const char* getComponentId() const override { return kComponentId; }
    const char* getLogSourceTitle() const override { return "OTDispatch"; }
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;

    void logEvent(const std::string& eventType, const ::Json::Value& eventDictionary) override;
    std::optional<VantaOperationalTelemetryEvents> getEvents(const std::string& eventType) override;
    // Trims the queue to the new maximum at once, dropping the oldest events.
    void setMaxEventCount(const std::string& eventType, int32_t count) override;
    int32_t getMaxEventCount(const std::string& eventType) override;

private:
    VantaOperationalTelemetryEvents* queueOf(const std::string& eventType);
    bool canLogEvent(const std::string& eventType);
    // Makes room for one more event: half the maximum goes, or as many as keep the queue
    // below its maximum if that is more.
    void trimEventQueue(const std::string& eventType);
    void purgeOldestEvent(VantaOperationalTelemetryEvents& queue);
    void updateEventThresholdListeners();

    VantaOperationalTelemetryEvents m_networkMetricsArray;
    VantaOperationalTelemetryEvents m_networkPayloadsArray;
    std::map<std::string, int32_t> m_maxEventQueueSizeDict{{kVantaOtNetworkEventType, kDefaultMaxEventCount},
                                                           {kVantaOtTrackingEventType, kDefaultMaxEventCount}};
    std::recursive_mutex m_lock;
};

} // namespace Zazi::Vanta
