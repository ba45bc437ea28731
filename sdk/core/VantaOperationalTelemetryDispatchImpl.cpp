#include "sdk/core/VantaOperationalTelemetryDispatchImpl.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaUtility.h"

#include <algorithm>
#include <ctime>

namespace Zazi::Vanta {

namespace {
VantaLogImpl& OtLog() { return VantaLog::getComponent(); }
} // namespace

std::string VantaOperationalTelemetryEvent::description() const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(loggedTime);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S +0000", &parts);
    const std::string dictionary = VantaUtility::convertObjectToJSONString(eventDictionary).value_or("");
    return "VantaOperationalTelemetryEvent(" + eventType + ")-(" + time + ") > " + dictionary;
}

std::shared_ptr<VantaOperationalTelemetryDispatchImpl> VantaOperationalTelemetryDispatchImpl::getComponent() {
    return std::dynamic_pointer_cast<VantaOperationalTelemetryDispatchImpl>(VantaBase::getComponent(kComponentId));
}

void VantaOperationalTelemetryDispatchImpl::restore() { OtLog().write(kVantaLogDebug, this, "restore"); }
void VantaOperationalTelemetryDispatchImpl::suspend() { OtLog().write(kVantaLogDebug, this, "suspend"); }
void VantaOperationalTelemetryDispatchImpl::resume() { OtLog().write(kVantaLogDebug, this, "resume"); }
void VantaOperationalTelemetryDispatchImpl::cleanup() { OtLog().write(kVantaLogDebug, this, "cleanup"); }

VantaOperationalTelemetryEvents* VantaOperationalTelemetryDispatchImpl::queueOf(const std::string& eventType) {
    if (eventType == kVantaOtNetworkEventType) return &m_networkMetricsArray;
    if (eventType == kVantaOtTrackingEventType) return &m_networkPayloadsArray;
    return nullptr;
}

void VantaOperationalTelemetryDispatchImpl::logEvent(const std::string& eventType, const ::Json::Value& eventDictionary) {
    if (eventType.empty()) {
        OtLog().write(kVantaLogError, this, "logEvent called with nil or empty eventType.");
        return;
    }
    if (!eventDictionary.isObject() || eventDictionary.empty()) {
        OtLog().write(kVantaLogError, this, "logEvent called with nil or empty eventDictionary.");
        return;
    }
    VantaOperationalTelemetryEvent event{eventType, eventDictionary, std::chrono::system_clock::now()};
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (VantaOperationalTelemetryEvents* queue = queueOf(eventType)) {
            if (!canLogEvent(eventType)) trimEventQueue(eventType);
            if (canLogEvent(eventType)) queue->push_back(std::move(event));
        } else {
            OtLog().write(kVantaLogError, this, "logEvent, unsupported OT eventType, %s.", eventType.c_str());
        }
    }
    updateEventThresholdListeners();
}

bool VantaOperationalTelemetryDispatchImpl::canLogEvent(const std::string& eventType) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    VantaOperationalTelemetryEvents* queue = queueOf(eventType);
    if (!queue) {
        OtLog().write(kVantaLogError, this, "canLogEvent, unsupported OT eventType, %s.", eventType.c_str());
        return false;
    }
    const int32_t max = getMaxEventCount(eventType);
    return max != 0 && (max < 0 || queue->size() < static_cast<size_t>(max));
}

void VantaOperationalTelemetryDispatchImpl::trimEventQueue(const std::string& eventType) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    VantaOperationalTelemetryEvents* queue = queueOf(eventType);
    if (!queue) {
        OtLog().write(kVantaLogError, this, "trimEventQueue, unsupported OT eventType, %s.", eventType.c_str());
        return;
    }
    const int32_t max = getMaxEventCount(eventType);
    if (max < 0 || queue->empty() || queue->size() < static_cast<size_t>(max)) return;
    if (max == 0) {
        queue->clear();
        return;
    }
    // Half the maximum at once keeps trimming rare; never fewer than leave room for one event,
    // so a queue over its maximum (after the maximum was lowered) comes back under it.
    const size_t purge = std::max<size_t>(static_cast<size_t>(max / 2), queue->size() - static_cast<size_t>(max) + 1);
    OtLog().write(kVantaLogInfo, this, "trimEventQueues, queue threshold surprassed, purging (%d) older events", static_cast<int32_t>(purge));
    for (size_t i = 0; i < purge; ++i) purgeOldestEvent(*queue);
}

void VantaOperationalTelemetryDispatchImpl::purgeOldestEvent(VantaOperationalTelemetryEvents& queue) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (queue.empty()) {
        OtLog().write(kVantaLogDebug, this, "purgeOldestEvent called with empty event array.");
        return;
    }
    auto oldest = std::min_element(queue.begin(), queue.end(), [](const VantaOperationalTelemetryEvent& a, const VantaOperationalTelemetryEvent& b) {
        return a.loggedTime < b.loggedTime;
    });
    queue.erase(oldest);
}

void VantaOperationalTelemetryDispatchImpl::updateEventThresholdListeners() {
    for (const char* type : {kVantaOtNetworkEventType, kVantaOtTrackingEventType}) {
        const int32_t max = getMaxEventCount(type);
        size_t size = 0;
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            size = queueOf(type)->size();
        }
        if (max > 0 && size >= static_cast<size_t>(static_cast<double>(max) * 0.75)) {
            // The notification centre is the main thread's: the warning goes there with the next frame.
            VantaMainRunLoop::scheduleTimer(0.0, false, [] { Brasq::NotificationCenter::Post(kVantaOtThresholdWarning); });
            OtLog().write(kVantaLogVerbose, this, "updateEventThresholdListeners, notifying listeners event queue is approaching threshold.");
        }
    }
}

std::optional<VantaOperationalTelemetryEvents> VantaOperationalTelemetryDispatchImpl::getEvents(const std::string& eventType) {
    if (eventType.empty()) {
        OtLog().write(kVantaLogError, this, "getEvents called with nil or empty eventType.");
        return std::nullopt;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    VantaOperationalTelemetryEvents* queue = queueOf(eventType);
    if (!queue) {
        OtLog().write(kVantaLogError, this, "getEvents, unsupported OT eventType, %s.", eventType.c_str());
        return std::nullopt;
    }
    VantaOperationalTelemetryEvents events;
    events.swap(*queue);
    return events;
}

void VantaOperationalTelemetryDispatchImpl::setMaxEventCount(const std::string& eventType, int32_t count) {
    if (eventType.empty()) {
        OtLog().write(kVantaLogError, this, "setMaxEventCount called with nil or empty eventType.");
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_maxEventQueueSizeDict[eventType] = count;
    VantaOperationalTelemetryEvents* queue = queueOf(eventType);
    if (!queue || count < 0 || queue->size() <= static_cast<size_t>(count)) {
        if (!queue) trimEventQueue(eventType);  // writes the unsupported-type line
        return;
    }
    // Down to the new maximum, the oldest first.
    while (queue->size() > static_cast<size_t>(count)) purgeOldestEvent(*queue);
}

int32_t VantaOperationalTelemetryDispatchImpl::getMaxEventCount(const std::string& eventType) {
    if (eventType.empty()) {
        OtLog().write(kVantaLogError, this, "getMaxEventCount called with nil or empty eventType.");
        return kDefaultMaxEventCount;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = m_maxEventQueueSizeDict.find(eventType);
    return found == m_maxEventQueueSizeDict.end() ? kDefaultMaxEventCount : found->second;
}

} // namespace Zazi::Vanta
