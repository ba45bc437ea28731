/*
 * Lets the game's wrapper log events, switch tracking and set session values by passing each call
 * on to the SDK's tracking component. The const methods share one lookup, repeated on every call,
 * so no pointer to the component outlives the call that used it. When the lookup finds nothing,
 * the call is dropped after an error line and is not queued for later.
 */
#include "sdk/bridge/TrackingBridge.h"

#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaLog.h"
#include "sdk/tracking/VantaTracking.h"

#include <json/value.h>

#include <memory>

namespace Zazi::Vanta::Tracking {

namespace {

std::shared_ptr<VantaTracking> TrackingFront() {
    // The bridge does not start the SDK: without a core there is no tracking front.
    std::shared_ptr<VantaTracking> front = VantaBaseCore::getExistingInstance() ? VantaTracking::getComponent() : nullptr;
    if (!front) VantaLog::getComponent().writeMessage(kVantaLogError, "Unable to get the VantaTracking component - has it been loaded?");
    return front;
}

} // namespace

void Tracking::logEvent(const std::string& name, const std::map<std::string, std::string>& parameters) const {
    std::shared_ptr<VantaTracking> front = TrackingFront();
    if (!front) return;
    ::Json::Value dictionary(::Json::objectValue);
    for (const auto& [key, value] : parameters) dictionary[key] = value;
    front->logEvent(name, dictionary);
}

bool Tracking::isEnabled() const {
    std::shared_ptr<VantaTracking> front = TrackingFront();
    return front && front->enable();
}

void Tracking::setEnable(bool enable) const {
    if (std::shared_ptr<VantaTracking> front = TrackingFront()) front->setEnable(enable);
}

// The front takes the value before the key, the reverse of this method's order. Both are strings,
// so the compiler would not notice a mix-up.
void Tracking::addCustomSessionValue(const std::string& key, const std::string& value) const {
    if (std::shared_ptr<VantaTracking> front = TrackingFront()) front->addCustomSessionValue(value, key);
}

void Tracking::removeCustomSessionValue(const std::string& key) const {
    if (std::shared_ptr<VantaTracking> front = TrackingFront()) front->removeCustomSessionValue(key);
}

} // namespace Zazi::Vanta::Tracking
