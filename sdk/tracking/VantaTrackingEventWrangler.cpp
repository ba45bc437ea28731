/*
 * Picks one start or resume event out of the several that a launch or a return can report, and
 * opens the session with it. The callbacks hand candidates to logPendingEventWithType, which holds
 * one of them until a one-shot timer ends. pendingEventWaitingPeriodExpired then gives the winner
 * to logAndCheckEventWithType, which keeps the session's start time and passes events on to the
 * tracking front. Going to the background skips the wait and ends the session at once. The life
 * cycle callbacks depend on restore having registered this object as an observer.
 */
#include "sdk/tracking/VantaTrackingEventWrangler.h"

#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaEnvironmentDataContainer.h"
#include "sdk/core/VantaLegacyRecords.h"
#include "sdk/core/VantaPersistenceImpl.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"
#include "sdk/tracking/VantaTracking.h"
#include "sdk/tracking/VantaTrackingWrangler.h"

#include <cstdio>
#include <set>

namespace Zazi::Vanta {

namespace {

VantaLogImpl& EventsLog() { return VantaLog::getComponent(); }

// Null when the component found under the tracking id is missing or of another type, so callers
// test the result before use.
std::shared_ptr<VantaTrackingWrangler> Front() {
    return std::dynamic_pointer_cast<VantaTrackingWrangler>(VantaBase::getComponent(VantaTracking::kComponentId));
}

// A missing store and a value that is not a string both give nullopt; the launch code reads either
// as no version known.
std::optional<std::string> StoredVersion(int32_t storage) {
    std::shared_ptr<VantaPersistenceImpl> store = VantaPersistenceService::getPersistenceForVantaComponent(VantaTrackingEventWrangler::kComponentId, storage);
    if (!store) return std::nullopt;
    ::Json::Value value = store->getStringValue(VantaTrackingEventWrangler::kBundleVersionKey);
    if (!value.isString()) return std::nullopt;
    return value.asString();
}

// Writes to document storage, the first place the launch code looks, so that the next launch
// compares against this version.
void StoreVersion(const std::string& version) {
    std::shared_ptr<VantaPersistenceImpl> store =
        VantaPersistenceService::getPersistenceForVantaComponent(VantaTrackingEventWrangler::kComponentId, kVantaStorageDocument);
    if (!store) return;
    store->setValue(version, VantaTrackingEventWrangler::kBundleVersionKey);
    store->synchronize();
}

} // namespace

// The object has to be owned by a shared pointer, because restore calls shared_from_this and the
// waiting timer is built on weak_from_this.
std::shared_ptr<VantaComponent> VantaTrackingEventWrangler::create() { return std::make_shared<VantaTrackingEventWrangler>(); }

void VantaTrackingEventWrangler::restore() {
    EventsLog().write(kVantaLogDebug, this, "TRACK: restore");
    // m_observing keeps a second restore from registering twice. With no life cycle component the
    // flag stays false, so a later restore tries again.
    if (std::shared_ptr<VantaApplicationLifeCycleImpl> life = VantaApplicationLifeCycleImpl::getComponent(); life && !m_observing) {
        life->registerApplicationLifecycleObserver(shared_from_this());
        m_observing = true;
    }
}

void VantaTrackingEventWrangler::cleanup() {
    EventsLog().write(kVantaLogDebug, this, "TRACK: cleanup");
    // A start or resume still in its waiting period is dropped here without being logged, and its
    // timer is invalidated.
    clearTimer();
    if (std::shared_ptr<VantaApplicationLifeCycleImpl> life = VantaApplicationLifeCycleImpl::getComponent(); life && m_observing) {
        life->unregisterApplicationLifecycleObserver(this);
    }
    m_observing = false;
}

void VantaTrackingEventWrangler::resume() {
    EventsLog().write(kVantaLogDebug, this, "TRACK: resume");
    // During a launch this does not displace a pending normal, upgrade or install start, as a
    // normal resume is not among the types that beat them.
    logPendingEventWithType(kVantaTrackingEventAppResumeNormal, ::Json::Value());
}

::Json::Value VantaTrackingEventWrangler::pushParameters(const ::Json::Value& payload, bool messageIdFirst) const {
    ::Json::Value parameters(::Json::objectValue);
    if (!payload.isObject()) return parameters;
    // With messageIdFirst set, a messageId wins and is sent alone, without type or device id. A
    // payload with messageId 7 and pushId 9 gives id 7 when the flag is true and id 9 when it is
    // false.
    if (messageIdFirst && payload.isMember("messageId")) {
        parameters[kVantaTrackingKeyPnMessageId] = payload["messageId"];
        return parameters;
    }
    if (!payload.isMember("pushId")) return parameters;
    parameters[kVantaTrackingKeyPnMessageId] = payload["pushId"];
    if (payload.isMember("pnType")) parameters[kVantaTrackingKeyPnMessageType] = payload["pnType"];
    std::shared_ptr<VantaVentrixEnvironmentImpl> env = VantaVentrixEnvironmentImpl::getComponent();
    // The key is left out when there is no environment or no known device id, rather than sent as
    // null.
    if (std::optional<std::string> device = env ? env->getZaziDeviceId() : std::nullopt) parameters[kVantaTrackingKeyPnDeviceId] = *device;
    return parameters;
}

void VantaTrackingEventWrangler::onApplicationLaunchWithOptions(const ::Json::Value& options) {
    EventsLog().write(kVantaLogDebug, this, "TRACK: onApplicationLaunchWithOptions(%s)", options.toStyledString().c_str());
    // Link and push launches return before the version check and leave the stored version as it
    // is, so an upgrade first opened by a link is still seen as an upgrade at the next plain
    // launch. The link is tested first and wins when both keys are present.
    if (options.isObject() && options.isMember(kLaunchUrlKey)) {
        logPendingEventWithType(kVantaTrackingEventAppStartFromUrl, ::Json::Value());
        return;
    }
    if (options.isObject() && options.isMember(kLaunchPushKey)) {
        logPendingEventWithType(kVantaTrackingEventAppStartFromPush, pushParameters(options[kLaunchPushKey], false));
        return;
    }
    std::optional<CoreUserInfo> legacy = IPSPDataObjects::loadMtxUserInfo();
    std::optional<std::string> cached = StoredVersion(kVantaStorageDocument);
    // Cache storage is asked only when document storage holds no version.
    if (!cached) cached = StoredVersion(kVantaStorageCache);
    std::shared_ptr<VantaApplicationEnvironmentImpl> application = VantaApplicationEnvironmentImpl::getComponent();
    const std::string current = application ? application->getApplicationVersion().value_or("") : std::string();
    EventsLog().write(kVantaLogDebug, this, "TRACK::Current app version, %s. Cached app version, %s", current.c_str(), cached ? cached->c_str() : "(none)");
    const char* type = kVantaTrackingEventAppStartNormal;
    // Stored 1.0 and current 1.0 give a normal start. Stored 1.0 and current 1.1 give an upgrade,
    // and 1.1 is stored for next time. With nothing stored, 1.1 is stored and the legacy record
    // decides.
    if (cached && *cached == current) {
        type = kVantaTrackingEventAppStartNormal;
    } else if (cached) {
        StoreVersion(current);
        type = kVantaTrackingEventAppStartAfterUpgrade;
    } else {
        StoreVersion(current);
        // A legacy record with a non-empty version is taken to mean that the app ran here before,
        // so the start counts as an upgrade and not as an install.
        if (legacy && legacy->m_AppVersion && !legacy->m_AppVersion->empty()) {
            EventsLog().write(kVantaLogDebug, this, "TRACK::IPSP app version, %s. ", legacy->m_AppVersion->c_str());
            type = kVantaTrackingEventAppStartAfterUpgrade;
        } else {
            type = kVantaTrackingEventAppStartAfterInstall;
        }
    }
    logPendingEventWithType(type, ::Json::Value());
}

void VantaTrackingEventWrangler::onApplicationOpenedByUrl(const std::string&, const std::string&, const ::Json::Value&) {
    EventsLog().write(kVantaLogDebug, this, "TRACK::NOTE::onApplicationOpenedByUrl");
    // If a from-link start is already pending, isPrecedenceHigherForEvent keeps it against this
    // resume, so a launch by link is not turned into a return.
    logPendingEventWithType(kVantaTrackingEventAppResumeFromUrl, ::Json::Value());
}

void VantaTrackingEventWrangler::onPushNotificationReceivedWithUserInfo(const ::Json::Value& userInfo) {
    EventsLog().write(kVantaLogDebug, this, "TRACK::onPushNotificationReceivedWithUserInfo");
    // Only a push marked with this field counts as a resume. The object test comes first because a
    // lookup by name needs an object.
    if (!userInfo.isObject() || !VantaTracking::isEventType(userInfo["app.resume.pn"], "TRUE")) return;
    logPendingEventWithType(kVantaTrackingEventAppResumeFromPush, pushParameters(userInfo, true));
}

void VantaTrackingEventWrangler::onApplicationBackground() {
    EventsLog().write(kVantaLogDebug, this, "TRACK::onApplicationBackground");
    // Goes straight to logging. If a start is still waiting and no session is open yet, the end is
    // refused there.
    logAndCheckEventWithType(kVantaTrackingEventSessionEnd);
}

void VantaTrackingEventWrangler::logPendingEventWithType(const std::string& type, const ::Json::Value& parameters) {
    // The wait runs from the first candidate: a winner swaps type and parameters but leaves the
    // timer alone. A normal start at 0 s replaced by a push start at 0.2 s is still logged at 0.25
    // s. A loser is dropped.
    if (m_pendingEventType && m_pendingEventWaitingPeriodTimer) {
        if (isPrecedenceHigherForEvent(type, *m_pendingEventType)) {
            EventsLog().write(kVantaLogDebug, this, "TRACK::Marking event %s with higher precedence", type.c_str());
            m_pendingEventType = type;
            m_pendingEventParameters = parameters;
        }
        return;
    }
    m_pendingEventType = type;
    m_pendingEventParameters = parameters;
    if (std::shared_ptr<VantaTrackingWrangler> front = Front()) front->setSessionPrepStatus(true);
    // The timer holds a weak pointer, so the wait does not keep this object alive, and the
    // callback does nothing once it is gone.
    std::weak_ptr<VantaTrackingEventWrangler> weak = weak_from_this();
    m_pendingEventWaitingPeriodTimer = VantaMainRunLoop::scheduleTimer(kWaitingPeriod, false, [weak] {
        if (std::shared_ptr<VantaTrackingEventWrangler> self = weak.lock()) self->pendingEventWaitingPeriodExpired();
    });
}

void VantaTrackingEventWrangler::pendingEventWaitingPeriodExpired() {
    std::shared_ptr<VantaTrackingWrangler> front = Front();
    // The order matters. Prep status goes off first so that the front takes the start itself, then
    // the start is logged, then the events held meanwhile. Clearing comes last, because logging
    // reads the pending type and parameters by reference.
    if (front) front->setSessionPrepStatus(false);
    if (m_pendingEventType) logAndCheckEventWithType(*m_pendingEventType, m_pendingEventParameters);
    if (front) front->logSessionPrepEvents();
    clearTimer();
}

void VantaTrackingEventWrangler::clearTimer() {
    m_pendingEventType.reset();
    m_pendingEventParameters = ::Json::Value();
    // An id of 0 means no timer. With the type empty as well, the next candidate opens a new
    // waiting period.
    if (m_pendingEventWaitingPeriodTimer) VantaMainRunLoop::invalidateTimer(m_pendingEventWaitingPeriodTimer);
    m_pendingEventWaitingPeriodTimer = 0;
}

// Says whether type may replace pending; the rules are chosen by the pending type. A pending type
// without a rule, such as a from-push start or resume, falls through to false and stays.
bool VantaTrackingEventWrangler::isPrecedenceHigherForEvent(const std::string& type, const std::string& pending) {
    EventsLog().write(kVantaLogDebug, this, "TRACK::Comparing precedence between event %s, and event %s", type.c_str(), pending.c_str());
    auto oneOf = [&type](std::initializer_list<const char*> types) {
        for (const char* candidate : types) {
            if (type == candidate) return true;
        }
        return false;
    };
    if (pending == kVantaTrackingEventAppStartNormal) {
        return oneOf({kVantaTrackingEventAppStartFromUrl, kVantaTrackingEventAppStartFromPush, kVantaTrackingEventAppStartAfterUpgrade,
                      kVantaTrackingEventAppStartAfterInstall});
    }
    if (pending == kVantaTrackingEventAppStartAfterUpgrade || pending == kVantaTrackingEventAppStartAfterInstall) {
        return oneOf({kVantaTrackingEventAppStartFromUrl, kVantaTrackingEventAppStartFromPush});
    }
    if (pending == kVantaTrackingEventAppStartFromUrl) return type != kVantaTrackingEventAppResumeFromUrl;
    if (pending == kVantaTrackingEventAppResumeNormal) {
        return oneOf({kVantaTrackingEventAppResumeFromDravo, kVantaTrackingEventAppResumeFromPush, kVantaTrackingEventAppResumeFromUrl});
    }
    EventsLog().write(kVantaLogDebug, this, "TRACK::Undefined precedence comparison between event %s, and event %s", type.c_str(), pending.c_str());
    return false;
}

// Types in this set open a session; logAndCheckEventWithType accepts the others only while one is
// open.
bool VantaTrackingEventWrangler::isSessionStartEvent(const std::string& type) {
    static const std::set<std::string> starts = {kVantaTrackingEventAppStartNormal,   kVantaTrackingEventAppStartAfterInstall,
                                                 kVantaTrackingEventAppStartAfterUpgrade, kVantaTrackingEventAppStartFromPush,
                                                 kVantaTrackingEventAppStartFromUrl,  kVantaTrackingEventAppResumeNormal,
                                                 kVantaTrackingEventAppResumeFromPush, kVantaTrackingEventAppResumeFromUrl};
    return starts.count(type) > 0;
}

void VantaTrackingEventWrangler::logAndCheckEventWithType(const std::string& type, const ::Json::Value& parameters) {
    std::shared_ptr<VantaTrackingWrangler> front = Front();
    const double now = VantaMainRunLoop::now();
    if (isSessionStartEvent(type)) {
        // A second start with no end between them restarts the clock, and the earlier session gets
        // neither a time nor an end event.
        if (m_sessionStartTimestamp) {
            EventsLog().write(kVantaLogError, this,
                              "TRACK::Pre-existing session start timestamp found while logging new session start! Overwriting previous session start timestamp.");
        } else {
            EventsLog().write(kVantaLogDebug, this, "TRACK::Marking session start time.");
        }
        m_sessionStartTimestamp = now;
        if (front) {
            front->setSessionState(true);
            front->logEvent(type, parameters);
        }
        return;
    }
    if (!m_sessionStartTimestamp) {
        EventsLog().write(kVantaLogError, this, "No current session. %s will not be logged.", type.c_str());
        return;
    }
    if (type == kVantaTrackingEventSessionEnd) {
        char duration[32];
        // Whole seconds as text: a start at 100.0 and an end at 190.4 give 90.
        std::snprintf(duration, sizeof duration, "%.0f", now - *m_sessionStartTimestamp);
        EventsLog().write(kVantaLogDebug, this, "TRACK::Logging session time, %s seconds.", duration);
        ::Json::Value time(::Json::objectValue);
        time[kVantaTrackingKeyDuration] = duration;
        // Session time goes through this same method while the start time is still set; resetting
        // it first would make the check above refuse the event. The inner call goes no deeper, as
        // it takes the plain path at the bottom.
        logAndCheckEventWithType(kVantaTrackingEventSessionTime, time);
        m_sessionStartTimestamp.reset();
        if (front) {
            // The end is logged before the state goes off, so that it still falls inside the
            // session.
            front->logEvent(type, parameters);
            front->setSessionState(false);
        }
        return;
    }
    if (front) front->logEvent(type, parameters);
}

} // namespace Zazi::Vanta
