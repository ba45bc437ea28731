/*
 * Fans each tracking call out to the registered implementations and decides whether an event is
 * logged, held or dropped. The implementation list is rebuilt by restore, by each event logged in
 * an active session and by enable and setEnable, while custom values and attributes go to the list
 * as last built. Turning tracking on also raises the session start event through the event
 * wrangler.
 */
#include "sdk/tracking/VantaTrackingWrangler.h"

#include "sdk/core/VantaBaseCore.h"
#include "sdk/tracking/VantaTrackingEventWrangler.h"
#include "sdk/tracking/VantaTrackingVentrixImpl.h"

namespace Zazi::Vanta {

namespace {

VantaLogImpl& FrontLog() { return VantaLog::getComponent(); }

} // namespace

std::shared_ptr<VantaComponent> VantaTrackingWrangler::create() { return std::make_shared<VantaTrackingWrangler>(); }

// A component under the prefix that is not a VantaTracking is left out, so the loops over the list
// need no null check.
void VantaTrackingWrangler::refreshTrackingComponentList() {
    m_trackingComponents.clear();
    for (const std::shared_ptr<VantaComponent>& component : VantaBase::getComponentList(kImplementationPrefix)) {
        if (auto tracking = std::dynamic_pointer_cast<VantaTracking>(component)) m_trackingComponents.push_back(tracking);
    }
}

void VantaTrackingWrangler::logEvent(const std::string& type, const ::Json::Value& parameters) {
    if (m_sessionIsActive) {
        FrontLog().write(kVantaLogDebug, this, "logEvent type(%s) parameters(%s)", type.c_str(), parameters.toStyledString().c_str());
        refreshTrackingComponentList();
        for (const std::shared_ptr<VantaTracking>& component : m_trackingComponents) component->logEvent(type, parameters);
    } else if (m_isPreparingSession) {
        m_sessionPrepEvents.push_back(VantaTrackingEventBase{type, parameters, 0});
    } else {
        FrontLog().write(kVantaLogDebug, this, "Ignoring event %s because there is not an active session", type.c_str());
    }
}

// The session must be active by now, or logEvent holds or drops the events again. The swap empties
// the member first, so an event held again during the loop lands in a fresh vector instead of
// growing the one being walked.
void VantaTrackingWrangler::logSessionPrepEvents() {
    std::vector<VantaTrackingEventBase> held;
    held.swap(m_sessionPrepEvents);
    for (const VantaTrackingEventBase& event : held) logEvent(event.type, event.parameters);
}

void VantaTrackingWrangler::addCustomSessionValue(const ::Json::Value& value, const std::string& key) {
    for (const std::shared_ptr<VantaTracking>& component : m_trackingComponents) component->addCustomSessionValue(value, key);
}

void VantaTrackingWrangler::removeCustomSessionValue(const std::string& key) {
    for (const std::shared_ptr<VantaTracking>& component : m_trackingComponents) component->removeCustomSessionValue(key);
}

void VantaTrackingWrangler::setTrackingAttribute(const std::string& value, const std::string& name) {
    for (const std::shared_ptr<VantaTracking>& component : m_trackingComponents) component->setTrackingAttribute(value, name);
}

// Other implementations are not asked; without a registered Ventrix one the id is empty.
std::string VantaTrackingWrangler::getSessionId() {
    auto backend = std::dynamic_pointer_cast<VantaTracking>(VantaBase::getComponent(VantaTrackingVentrixImpl::kComponentId));
    return backend ? backend->getSessionId() : std::string();
}

// One enabled implementation is enough for true; an empty list gives false.
bool VantaTrackingWrangler::enable() {
    refreshTrackingComponentList();
    for (const std::shared_ptr<VantaTracking>& component : m_trackingComponents) {
        if (component->enable()) return true;
    }
    return false;
}

void VantaTrackingWrangler::setEnable(bool flag) {
    FrontLog().write(kVantaLogDebug, this, "TRACK: %s tracking", flag ? "ENABLE" : "DISABLE");
    refreshTrackingComponentList();
    for (const std::shared_ptr<VantaTracking>& component : m_trackingComponents) component->setEnable(flag);
    if (flag) {
        // Raised only after the loop above, so that the implementations have been switched on
        // before the session start.
        if (auto events = std::dynamic_pointer_cast<VantaTrackingEventWrangler>(VantaBase::getComponent(VantaTrackingEventWrangler::kComponentId))) {
            events->logAndCheckEventWithType(kVantaTrackingEventSessionStart);
        }
    }
}

} // namespace Zazi::Vanta
