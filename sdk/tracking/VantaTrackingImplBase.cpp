/*
 * Turns tracking events into stored records, groups them in session objects and posts those
 * sessions to a backend one at a time. logEvent appends converted records to the current session,
 * postPendingEvents sends the front session of the queue, and onPostComplete removes it or plans a
 * retry. The post timer, the in-progress flag and the pending-post flag together decide when the
 * next post starts. Session and settings are written to storage along the way and read back by
 * restore. setup takes a use of the tracking worker, on which timers and post results run, and
 * stop or teardown gives it back.
 */
#include "sdk/tracking/VantaTrackingImplBase.h"
#include "data/json/OutsideAmount.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaEnvironmentDataContainer.h"
#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/core/VantaLegacyRecords.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaNotificationInfo.h"
#include "sdk/core/VantaPersistenceImpl.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"
#include "sdk/core/VantaVentrixNetworkImpl.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>
#include <random>
#include <cstring>
#include <strings.h>

namespace Zazi::Vanta {

namespace {

VantaLogImpl& TrackLog() { return VantaLog::getComponent(); }

constexpr const char* kTrackingEnabledFlagKey = "trackingEnabledFlag";
constexpr const char* kInstallIdKey = "installId";

} // namespace

// Shared by all implementations; mLock guards the owner list and the registered flag. The raw
// pointers stay valid because the constructor adds, and the destructor removes, each one under
// that lock.
struct VantaTrackingImplBase::TrackingObservers {
    std::mutex mLock;
    std::vector<VantaTrackingImplBase*> mOwners;
    bool mRegistered = false;
};

// Never destroyed, like the worker's slot: implementations may end while the statics do.
VantaTrackingImplBase::TrackingObservers& VantaTrackingImplBase::EnvironmentObservers() {
    static TrackingObservers* observers = new TrackingObservers;
    return *observers;
}

namespace {

} // namespace

// ---- session object ----

::Json::Value VantaTrackingBaseSessionObject::archive() const {
    ::Json::Value archive(::Json::objectValue);
    // unarchive finds saved sessions by these three key names, so a change here has to be made
    // there too, and it cuts off what is already stored.
    archive["m_sessionData"] = m_sessionData;
    ::Json::Value& events = archive["m_events"] = ::Json::Value(::Json::arrayValue);
    for (const ::Json::Value& record : m_events) events.append(record);
    archive["m_repostCount"] = m_repostCount;
    return archive;
}

// Gives null for a malformed archive, and a single record that is not an object rejects the whole
// session. Missing data or events read as null through the const lookup and so fail the type
// checks.
VantaTrackingSession VantaTrackingBaseSessionObject::unarchive(const ::Json::Value& archive) {
    if (!archive.isObject()) return nullptr;
    const ::Json::Value& data = archive["m_sessionData"];
    const ::Json::Value& events = archive["m_events"];
    const ::Json::Value& count = archive["m_repostCount"];
    if (!data.isObject() || !events.isArray() || events.size() > kMaxArchivedEvents) return nullptr;
    auto session = std::make_shared<VantaTrackingBaseSessionObject>(data);
    for (const ::Json::Value& record : events) {
        if (!record.isObject()) return nullptr;
        session->m_events.push_back(record);
    }
    int32_t reposts = 0;
    Zazi::Json::OutsideAmount::ValueField(count, 0, INT32_MAX, reposts, "an archived session's repost count");
    session->m_repostCount = reposts;
    return session;
}

// ---- base ----

VantaTrackingImplBase::VantaTrackingImplBase(const char* className)
    : m_currentSessionObject(std::make_shared<VantaTrackingBaseSessionObject>()) {
    // A className of VantaTrackingAbc gives the name Abc. One without the prefix is kept whole,
    // and null gives an empty name.
    const std::string name = className ? className : "";
    const std::string prefix = "VantaTracking";
    m_name = name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
    // The notification centre is the main thread's, and an implementation may end on the
    // tracking worker: one observation, made once on the main thread where the registry makes
    // the components, serves them all; "observing" below says whether one acts on it.
    TrackingObservers& observers = EnvironmentObservers();
    std::lock_guard<std::mutex> guard(observers.mLock);
    observers.mOwners.push_back(this);
    if (!observers.mRegistered) {
        observers.mRegistered = true;
        // The context is the shared list, not this object, so the callback stays valid after the
        // implementation that registered it has ended.
        Brasq::NotificationCenter::AddObserver(kVantaEnvironmentStartupRequestsFinished, &VantaTrackingImplBase::onEnvironmentNotification,
                                               &observers);
    }
}

// Taking the lock makes the destructor wait while onEnvironmentNotification walks the owners,
// which keeps that walk from touching a freed one.
VantaTrackingImplBase::~VantaTrackingImplBase() {
    TrackingObservers& observers = EnvironmentObservers();
    std::lock_guard<std::mutex> guard(observers.mLock);
    observers.mOwners.erase(std::remove(observers.mOwners.begin(), observers.mOwners.end(), this), observers.mOwners.end());
}

double VantaTrackingImplBase::now() { return VantaMainRunLoop::dateNow(); }

// The seconds count from the system clock's epoch, and a fraction is kept as far as the clock's
// tick allows.
std::string VantaTrackingImplBase::utcText(double seconds) {
    return VantaUtility::getUTCDateStringFormat(std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds))));
}

// secondsEast may be null. Otherwise it takes the present offset from UTC, daylight saving
// included: 3600 for a zone one hour ahead. localtime_r fills a local struct, so threads do not
// share a buffer.
std::string VantaTrackingImplBase::timeZoneAbbreviation(long* secondsEast) {
    char zone[16] = {};
    const std::time_t clock = std::time(nullptr);
    std::tm local{};
    localtime_r(&clock, &local);
    std::strftime(zone, sizeof zone, "%Z", &local);
    if (secondsEast) *secondsEast = static_cast<long>(local.tm_gmtoff);
    return zone;
}

// Asks for a core that already exists instead of making one. The network, environment and storage
// lookups below test this first, so late work on the worker does not bring a core back.
bool VantaTrackingImplBase::canReachComponents() { return VantaBaseCore::getExistingInstance() != nullptr; }

// Unlike teardown this writes nothing: the save timer is cancelled, and once m_stopped is set
// saveToPersistence returns early. The timers go before the worker is released, since cancelling
// them needs m_threadManager.
void VantaTrackingImplBase::stop() {
    killPostTimer();
    if (m_saveTimer && m_threadManager) m_threadManager->cancelTimer(m_saveTimer);
    m_saveTimer = 0;
    m_observing = false;
    m_stopped.store(true);
    // The worker use taken at setup goes too, as at a teardown: a component dropped without one
    // kept the worker running, idle, for the rest of the program.
    if (m_threadManager) {
        // Clearing the pointer also keeps a later teardown from giving the same use back twice.
        m_threadManager.reset();
        VantaTrackingThreadManager::releaseInstance();
    }
}

std::shared_ptr<VantaVentrixEnvironment> VantaTrackingImplBase::environment() const {
    // The stored data only: the component's own reads may start an update, which belongs to
    // the main thread, not to the tracking worker. Without data there is none.
    std::shared_ptr<VantaVentrixEnvironmentImpl> component = canReachComponents() ? VantaVentrixEnvironmentImpl::getComponent() : nullptr;
    if (!component || !component->isDataAvailable()) return nullptr;
    return component->environmentData();
}

bool VantaTrackingImplBase::isNetworkUsable() const {
    std::shared_ptr<VantaNetworkImpl> network = canReachComponents() ? VantaNetworkImpl::getComponent() : nullptr;
    return network && network->getNetworkStatus() == kVantaNetworkOk;
}

// With no network component the completion runs inside this call. The caller therefore has to set
// its in-progress flag beforehand, or the flag could be set after the answer and block later
// posts.
void VantaTrackingImplBase::sendPostRequest(std::shared_ptr<VantaVentrixRequest> request, PostCompletion completion) {
    std::shared_ptr<VantaVentrixNetworkImpl> network = canReachComponents() ? VantaVentrixNetworkImpl::getComponent() : nullptr;
    if (!network) {
        completion(VantaTrackingPostOutcome{});
        return;
    }
    network->sendRequest(std::move(request), [completion](VantaVentrixNetworkConnection& connection) {
        const VantaVentrixResponseImpl& response = connection.response();
        VantaTrackingPostOutcome outcome;
        outcome.hasResponse = true;
        if (const auto& http = response.httpResponse()) outcome.status = http->statusCode();
        // An answer counts only when the service says so: a 2xx status and no error.
        outcome.succeeded = !response.error() && outcome.status >= 200 && outcome.status < 300;
        completion(outcome);
    });
}

// nullopt means that the setting is absent; configureTrackingOnFirstInstall treats an empty text
// the same way.
std::optional<std::string> VantaTrackingImplBase::defaultTrackingEnableFlag() const {
    const char* flag = VantaInfoDictionary::getString("DefaultTrackingEnableFlag");
    if (!flag) return std::nullopt;
    return std::string(flag);
}

// Looks the stores up ahead of time, so that persistence and installIdStore can answer later even
// when the core is gone. If there is no core now, nothing is set and those two try a lookup of
// their own.
void VantaTrackingImplBase::preparePersistence() {
    if (!canReachComponents()) return;
    m_cacheStore = VantaPersistenceService::getPersistenceForVantaComponent(getComponentId(), kVantaStorageCache);
    m_documentStore = VantaPersistenceService::getPersistenceForVantaComponent(getComponentId(), kVantaStorageDocument);
    // Kept under the tracking component's id and not this implementation's, so that the
    // implementations share one install id.
    m_installIdStore = VantaPersistenceService::getPersistenceForVantaComponent(VantaTracking::kComponentId, kVantaStorageDocument);
}

std::shared_ptr<VantaPersistenceImpl> VantaTrackingImplBase::persistence(int32_t storage) const {
    if (storage == kVantaStorageCache && m_cacheStore) return m_cacheStore;
    if (storage == kVantaStorageDocument && m_documentStore) return m_documentStore;
    if (!canReachComponents()) return nullptr;
    return VantaPersistenceService::getPersistenceForVantaComponent(getComponentId(), storage);
}

std::shared_ptr<VantaPersistenceImpl> VantaTrackingImplBase::installIdStore() const {
    if (m_installIdStore) return m_installIdStore;
    if (!canReachComponents()) return nullptr;
    return VantaPersistenceService::getPersistenceForVantaComponent(VantaTracking::kComponentId, kVantaStorageDocument);
}

// The time is stamped on arrival, so a later conversion or post does not shift it. Events that
// come while tracking is disabled or stopped are dropped here; the overload below does not test
// for that.
void VantaTrackingImplBase::logEvent(const std::string& type, const ::Json::Value& parameters) {
    if (!enable() || isStopped()) return;
    logEvent(VantaTrackingEventBase{type, parameters, now()});
}

void VantaTrackingImplBase::logEvent(const VantaTrackingEventBase& event) {
    std::optional<std::vector<::Json::Value>> records = convertEvent(event);
    // One event may give several records or none. Even with none the checks at the end still run,
    // so a session end posts the queue whatever the conversion gave.
    if (records && !records->empty()) {
        for (::Json::Value& record : *records) {
            TrackLog().write(kVantaLogDebug, this, "Logged event: %s", record.toStyledString().c_str());
            m_currentSessionObject->events().push_back(std::move(record));
        }
        saveToPersistenceSoon();
        // An interval of 0 posts at once. Otherwise a timer starts only if none is running and no
        // post is in flight, so later events join the wait instead of prolonging it.
        if (m_postInterval != 0) {
            if (!m_postTimer && !m_isRequestInProgress && isAbleToPostEvent()) resetPostTimer(m_postInterval);
        } else {
            postIntervalTimerExpired();
        }
    }
    // The session end is logged as the app goes to the background, so its post asks to be run
    // there and does not wait for the timer.
    if (event.type == kVantaTrackingEventSessionEnd) {
        TrackLog().write(kVantaLogDebug, this, "Logging session end event, %s. Posting event queue now.", event.type.c_str());
        postPendingEvents(true);
    } else if (m_currentSessionObject->countOfEvents() >= kMaxEventsPerSession) {
        TrackLog().write(kVantaLogDebug, this, "Current number of events (%d) has reached maximum (%d). Posting event queue now.",
                         static_cast<int>(m_currentSessionObject->countOfEvents()), static_cast<int>(kMaxEventsPerSession));
        // Reaching the limit causes a post, not a loss: the event that reached it is already in
        // the session.
        postPendingEvents(false);
    }
}

// A value under an existing key is replaced. The change stays in memory until the next save, as
// nothing is written from here.
void VantaTrackingImplBase::addCustomSessionValue(const ::Json::Value& value, const std::string& key) {
    if (value.isNull() || key.empty()) {
        TrackLog().write(kVantaLogDebug, this, "Attempt to add custom session data with nils.");
        return;
    }
    m_customSessionData[key] = value;
}

void VantaTrackingImplBase::removeCustomSessionValue(const std::string& key) {
    if (key.empty()) {
        TrackLog().write(kVantaLogDebug, this, "Attempt to remove custom session value with nil key.");
        return;
    }
    m_customSessionData.removeMember(key);
}

// Empty text is ignored, so passing an empty value does not clear an attribute that was set
// before.
void VantaTrackingImplBase::setTrackingAttribute(const std::string& value, const std::string& name) {
    if (value.empty() || name.empty()) return;
    m_trackingAttributes[name] = value;
}

void VantaTrackingImplBase::postPendingEvents(bool runInBackground) {
    if (isStopped()) return;
    if (m_isRequestInProgress) {
        TrackLog().write(kVantaLogDebug, this, "Previous telemetry post request in-progress.  Waiting to send next post.");
        // The ask is noted for onPostComplete instead of being sent in parallel. The background
        // wish sticks: one background call among several makes the follow-up a background post.
        m_postAskedInFlight = true;
        m_postAskedInFlightInBackground = m_postAskedInFlightInBackground || runInBackground;
        return;
    }
    // Runs before the checks, so anything it queues stays there for a later try if the post cannot
    // go out now.
    prepareForPost();
    if (!isAbleToPostEvent() || m_sessionsToPost.empty()) return;
    VantaTrackingSession session = m_sessionsToPost.front();
    std::shared_ptr<VantaVentrixRequest> request = createPostRequest(session);
    // Without a request the session stays at the front, with its repost count unchanged and no
    // post marked as in progress.
    if (!request) return;
    if (runInBackground) request->httpRequest()->setRunInBackground(true);
    TrackLog().write(kVantaLogDebug, this, "Event queue marshalled. Incrementing repost count from %d to %d", session->repostCount(),
                     session->repostCount() + 1);
    // Raised after the request is built: a session at count 0 has its request made with 0 and
    // stands at 1 while that request is on its way.
    session->setRepostCount(session->repostCount() + 1);
    m_isRequestInProgress = true;
    // The post holds a use of the worker until its completion is done with: answered, or dropped
    // unanswered (a request given up with its transport), which would otherwise keep the worker
    // running for the rest of the program.
    struct WorkerUse {
        std::shared_ptr<VantaTrackingThreadManager> mManager = VantaTrackingThreadManager::acquireInstance();
        ~WorkerUse() {
            mManager.reset();
            VantaTrackingThreadManager::releaseInstance();
        }
    };
    auto use = std::make_shared<WorkerUse>();
    std::weak_ptr<VantaTrackingImplBase> weak = weak_from_this();
    // The answer is passed to the worker, where onPostComplete changes the queue. The weak pointer
    // lets the implementation end while the post is out, and the session is carried along to tell
    // which queue entry was sent.
    sendPostRequest(std::move(request), [weak, use, session](const VantaTrackingPostOutcome& outcome) {
        use->mManager->runInWorkerThread([weak, outcome, session] {
            if (std::shared_ptr<VantaTrackingImplBase> self = weak.lock()) self->onPostComplete(outcome, session);
        });
    });
}

void VantaTrackingImplBase::onPostComplete(const VantaTrackingPostOutcome& outcome, const VantaTrackingSession& session) {
    if (isStopped()) return;
    // Without a response the session keeps its place in the queue, and clearing the flag lets
    // another post go ahead.
    if (!outcome.hasResponse) {
        TrackLog().write(kVantaLogError, this, "No response exists in this post!");
        m_isRequestInProgress = false;
        return;
    }
    double nextDelay = 0;
    // With 400 and 415 the server refuses the content itself, so sending the same session again
    // would fail alike and hold up those behind it. Other failures, such as 500, keep the session
    // for a retry.
    const bool discarded = !outcome.succeeded && (outcome.status == 400 || outcome.status == 415);
    if (discarded) TrackLog().write(kVantaLogError, this, "Received HTTP status %d. Discarding post.", outcome.status);
    if (outcome.succeeded || discarded) {
        // Removed by pointer and not by taking the front, because the queue may have been emptied
        // by setEnable or shortened by dropSessions while the post was out.
        m_sessionsToPost.erase(std::remove(m_sessionsToPost.begin(), m_sessionsToPost.end(), session), m_sessionsToPost.end());
        saveToPersistence();
        m_postRetryDelay = 1.0;
    } else {
        TrackLog().write(kVantaLogDebug, this, "Failed to send tracking events");
        // The delay used is the one from before the doubling, so failures in a row wait 1 s, 2 s,
        // then 4 s and so on, as far as kMaxRetryDelay allows. A success, a discard or a resume
        // brings it back to 1 s.
        nextDelay = m_postRetryDelay;
        m_postRetryDelay = std::min(m_postRetryDelay * 2, kMaxRetryDelay);
    }
    TrackLog().write(kVantaLogDebug, this, "Telemetry request finished, setting 'requestInProgress' flag to false");
    m_isRequestInProgress = false;
    const bool asked = m_postAskedInFlight, askedInBackground = m_postAskedInFlightInBackground;
    // Cleared before the timer check, so that an ask counts for this answer alone and is not
    // carried over to a later one.
    m_postAskedInFlight = m_postAskedInFlightInBackground = false;
    if (m_postTimer) return;
    // After a failure an ask is not served at once, since that would defeat the retry delay; the
    // session still queued gets the delayed timer below instead.
    if (asked && nextDelay == 0) {
        postPendingEvents(askedInBackground);
    } else if (!m_sessionsToPost.empty()) {
        // The delay is 0 after a success or a discard, so the remaining sessions follow without a
        // wait; after a failure it is the retry delay.
        resetPostTimer(nextDelay);
    } else if (hasDataToPost()) {
        // Events logged while the post was in flight set no timer of their own.
        resetPostTimer(m_postInterval);
    }
}

// Cancelling the old timer first keeps it to one post timer at a time. Before setup and after stop
// there is no worker, and the call then leaves no timer at all.
void VantaTrackingImplBase::resetPostTimer(double seconds) {
    killPostTimer();
    if (!m_threadManager) return;
    TrackLog().write(kVantaLogDebug, this, "Creating event post timer for %.2f seconds.", seconds);
    m_postTimerInterval = seconds;
    m_postTimer = m_threadManager->createTimer(seconds, [weak = weak_from_this()] {
        if (std::shared_ptr<VantaTrackingImplBase> self = weak.lock()) self->postIntervalTimerExpired();
    });
}

void VantaTrackingImplBase::killPostTimer() {
    if (!m_postTimer) return;
    if (m_threadManager) m_threadManager->cancelTimer(m_postTimer);
    m_postTimer = 0;
}

void VantaTrackingImplBase::postIntervalTimerExpired() {
    // The id has to be cleared before posting. Left set, it would pass for a running timer, and
    // logEvent and onPostComplete would not start a new one.
    killPostTimer();
    postPendingEvents(false);
}

// More than a question: the refusals for network and environment arrange the next try. A network
// that is down starts a timer of kNetworkDownRetry, and missing environment data sets
// m_isPostPending, which onVentrixEnvironmentUpdateFinished later turns into a post.
bool VantaTrackingImplBase::isAbleToPostEvent() {
    if (!enable()) return false;
    if (!isNetworkUsable()) {
        resetPostTimer(kNetworkDownRetry);
        return false;
    }
    std::shared_ptr<VantaVentrixEnvironment> env = environment();
    if (!env || !env->isDataAvailable()) {
        m_isPostPending = true;
        addObserverForVentrixEnvironmentUpdateFinished();
        return false;
    }
    return true;
}

void VantaTrackingImplBase::queueCurrentEventsForPost() {
    if (m_currentSessionObject && m_currentSessionObject->countOfEvents() > 0) {
        m_sessionsToPost.push_back(m_currentSessionObject);
        dropExtraSessions();
    } else {
        TrackLog().write(kVantaLogError, this,
                         m_currentSessionObject ? "Unexpected state, currentSessionObject events list is nil or empty."
                                                : "Unexpected state, currentSessionObject is nil.");
    }
    ::Json::Value data = m_currentSessionObject ? m_currentSessionObject->sessionData() : ::Json::Value(::Json::objectValue);
    // A new object is needed because the queue may now hold the old one, and clearing that would
    // empty the queued session. The session data is carried over, so later events are posted under
    // the same description.
    m_currentSessionObject = std::make_shared<VantaTrackingBaseSessionObject>(std::move(data));
}

// Works in two passes. The first drops only what canDropSession allows; if the queue is still at
// the limit, the second drops from the oldest on without asking.
void VantaTrackingImplBase::dropExtraSessions() {
    if (dropExtraSessions(true)) return;
    TrackLog().write(kVantaLogDebug, this, "Failed to drop enough sessions. Dropping sessions without checking canDropSession.");
    if (!dropExtraSessions(false)) {
        TrackLog().write(kVantaLogError, this, "Still unable to drop enough sessions. Remaining number: %d", static_cast<int>(m_sessionsToPost.size()));
    }
}

// True once the queue is shorter than kMaxQueuedSessions. Neighbours that isSameSession matches
// form a run, which is dropped whole or kept whole. With a limit of 4 and a queue of A1, A2, B1,
// C1, reaching B1 closes the run of A1 and A2; dropping it leaves two sessions, and the walk ends
// there.
bool VantaTrackingImplBase::dropExtraSessions(bool check) {
    if (m_sessionsToPost.size() < kMaxQueuedSessions) return true;
    TrackLog().write(kVantaLogDebug, this, "Current number of sessions (%d) has reached maximum (%d). Removing old sessions.",
                     static_cast<int>(m_sessionsToPost.size()), static_cast<int>(kMaxQueuedSessions));
    // The walk runs over a copy: dropping changes the queue.
    const std::vector<VantaTrackingSession> walk = m_sessionsToPost;
    std::vector<VantaTrackingSession> run;
    for (const VantaTrackingSession& session : walk) {
        if (!run.empty() && !isSameSession(run.back(), session)) {
            if (!check || canDropSession(run)) dropSessions(run);
            run.clear();
            if (m_sessionsToPost.size() < kMaxQueuedSessions) return true;
        }
        run.push_back(session);
    }
    // No following session closes the last run, so it is judged after the loop. A queue made of
    // one single run is decided here as a whole.
    if (!run.empty() && (!check || canDropSession(run))) dropSessions(run);
    return m_sessionsToPost.size() < kMaxQueuedSessions;
}

void VantaTrackingImplBase::dropSessions(const std::vector<VantaTrackingSession>& run) {
    for (const VantaTrackingSession& session : run) {
        m_sessionsToPost.erase(std::remove(m_sessionsToPost.begin(), m_sessionsToPost.end(), session), m_sessionsToPost.end());
    }
}

void VantaTrackingImplBase::addObserverForVentrixEnvironmentUpdateFinished() { m_observing = true; }

void VantaTrackingImplBase::onEnvironmentNotification(void* context) {
    auto* observers = static_cast<TrackingObservers*>(context);
    const ::Json::Value* info = VantaNotificationInfo::current();
    // Copied, because the worker may read it after this callback has returned.
    const ::Json::Value userInfo = info ? *info : ::Json::Value();
    std::vector<std::weak_ptr<VantaTrackingImplBase>> owners;
    {
        std::lock_guard<std::mutex> guard(observers->mLock);
        // Weak pointers are taken under the lock, while no owner can be freed. One whose
        // destruction has already begun gives an expired pointer and is passed over on the worker.
        for (VantaTrackingImplBase* owner : observers->mOwners) owners.push_back(owner->weak_from_this());
    }
    // The notice is acted on on the worker.
    std::shared_ptr<VantaTrackingThreadManager> manager = VantaTrackingThreadManager::acquireInstance();
    for (const std::weak_ptr<VantaTrackingImplBase>& weak : owners) {
        manager->runInWorkerThread([weak, userInfo] {
            if (std::shared_ptr<VantaTrackingImplBase> owner = weak.lock(); owner && owner->m_observing) owner->onVentrixEnvironmentUpdateFinished(userInfo);
        });
    }
    VantaTrackingThreadManager::releaseInstance();
}

void VantaTrackingImplBase::onVentrixEnvironmentUpdateFinished(const ::Json::Value& userInfo) {
    // On any other result m_observing stays set, so the next notice gets its chance.
    if (isStopped() || !userInfo.isObject() || !VantaTracking::isEventType(userInfo["result"], "1")) return;
    std::shared_ptr<VantaVentrixEnvironment> env = environment();
    if (!env) return;
    const int32_t interval = env->getTrackingPostInterval();
    // A negative interval becomes one second, while 0 is kept and makes logEvent post at once.
    m_postInterval = interval >= 0 ? interval : 1.0;
    // Sessions closed before the backend knew this installation get its sell id now; the other
    // backend ids are not sent from here.
    const std::string sellId = env->getSellId().value_or("");
    if (sellId.empty() || sellId == "0") {
        TrackLog().write(kVantaLogError, this, "TRACK_BASE:%s: SELLID WAS STILL NULL AFTER VENTRIX UPDATE", m_name.c_str());
    }
    // Only queued sessions are patched, and a valid id already there is kept: with 12 known now, a
    // stored 0 becomes 12 and a stored 7 stays 7. Sessions without session data are passed over.
    for (const VantaTrackingSession& session : m_sessionsToPost) {
        ::Json::Value& data = session->sessionData();
        if (!data.isObject() || data.empty()) continue;
        const ::Json::Value& stored = data["sellId"];
        if (!VantaUtility::validString(stored) || stored.asString() == "0") data["sellId"] = sellId;
    }
    TrackLog().write(kVantaLogDebug, this, "Ventrix environment update successful. Removing observer and re-attempting event post.");
    m_observing = false;
    if (m_isPostPending) {
        // Cleared before the timer is set, so that one post put off by isAbleToPostEvent leads to
        // one new try. If that try is refused again, the flag is set anew.
        m_isPostPending = false;
        resetPostTimer(0);
    }
}

void VantaTrackingImplBase::setEnable(bool flag) {
    TrackLog().write(kVantaLogDebug, this, "Tracking %s", flag ? "ENABLED" : "DISABLED");
    if (enable() == flag) return;
    if (!flag) {
        // The player opted out: nothing queued is handed to the network any more, the opt-out
        // record included.
        if (m_currentSessionObject->countOfEvents() > 0) TrackLog().write(kVantaLogDebug, this, "Removing events from queue.");
        // Only the events go; the session data is kept for the time tracking is enabled again.
        m_currentSessionObject = std::make_shared<VantaTrackingBaseSessionObject>(m_currentSessionObject->sessionData());
        if (!m_sessionsToPost.empty()) TrackLog().write(kVantaLogDebug, this, "Removing unposted sessions.");
        m_sessionsToPost.clear();
        killPostTimer();
    }
    // Stored before saving, because saveToPersistence writes the flag along with the emptied
    // queue, which replaces the events saved earlier. A post already in flight is not recalled;
    // its answer finds nothing left to remove.
    m_enable.store(flag);
    saveToPersistence();
}

// Has to come before any timer is wanted, as resetPostTimer does nothing without the manager. Each
// call takes one use of the worker.
void VantaTrackingImplBase::setup() {
    m_postRetryDelay = 1.0;
    m_threadManager = VantaTrackingThreadManager::acquireInstance();
}

// The enable flag is settled first, because it decides whether saved events are loaded at all. It
// is looked for in document storage, then cache storage, then the legacy record, and last in the
// app's default setting.
void VantaTrackingImplBase::restore() {
    if (isStopped()) return;
    std::shared_ptr<VantaPersistenceImpl> document = persistence(kVantaStorageDocument);
    std::shared_ptr<VantaPersistenceImpl> cache = persistence(kVantaStorageCache);
    if (!document) {
        TrackLog().write(kVantaLogError, this, "Could not get persistence object for tracking component!");
    } else {
        ::Json::Value flag = document->getValue(kTrackingEnabledFlagKey);
        if (!flag.isBool() && cache) flag = cache->getValue(kTrackingEnabledFlagKey);
        if (flag.isBool()) {
            m_enable.store(flag.asBool());
            TrackLog().write(kVantaLogDebug, this, "Tracking enable flag restored from persistence: %s", flag.asBool() ? "ENABLED" : "DISABLED");
        } else if (std::optional<CoreUserInfo> legacy = IPSPDataObjects::loadMtxUserInfo()) {
            TrackLog().write(kVantaLogDebug, this, "Loaded IPSP data, tracking disable is: %s", legacy->m_bUserLoggingDisabled ? "true" : "false");
            // The legacy record's birth date is not taken over: sessions carry no birth date.
            m_enable.store(!legacy->m_bUserLoggingDisabled);
        } else {
            configureTrackingOnFirstInstall();
        }
        if (cache && enable()) {
            if (VantaTrackingSession current = VantaTrackingBaseSessionObject::unarchive(cache->getValue("currentSessionObject"))) {
                if (m_currentSessionObject->countOfEvents() > 0) {
                    TrackLog().write(kVantaLogError, this,
                                     "Events logged during startup before persistently cached events were restored. Overwriting logged events with cached events!");
                }
                m_currentSessionObject = current;
            }
            const ::Json::Value queued = cache->getValue("queuedSessionObjects");
            if (queued.isArray()) {
                // The saved queue replaces the one in memory. A malformed archive is skipped by
                // itself and the others still load.
                m_sessionsToPost.clear();
                for (const ::Json::Value& archive : queued) {
                    if (VantaTrackingSession session = VantaTrackingBaseSessionObject::unarchive(archive)) m_sessionsToPost.push_back(session);
                }
                // A saved queue is held to the same bound as a live one: the newest are kept.
                if (m_sessionsToPost.size() >= kMaxQueuedSessions) {
                    // One less than the limit is kept, because dropExtraSessions counts a queue at
                    // the limit as full. With a limit of 10 and 12 saved sessions, the oldest 3 go
                    // and 9 stay.
                    m_sessionsToPost.erase(m_sessionsToPost.begin(), m_sessionsToPost.end() - (kMaxQueuedSessions - 1));
                }
            }
            const ::Json::Value old = cache->getValue("eventQueue");
            if (old.isArray()) {
                // The old key is emptied before its records are used, so that they are not taken
                // over again by a later restore.
                cache->setValue(::Json::Value(), "eventQueue");
                if (!old.empty()) {
                    if (m_currentSessionObject->countOfEvents() == 0) {
                        TrackLog().write(kVantaLogDebug, this, "Restored old format event queue, storing in new format session object.");
                        for (const ::Json::Value& record : old) {
                            if (record.isObject() && m_currentSessionObject->countOfEvents() < VantaTrackingBaseSessionObject::kMaxArchivedEvents) {
                                m_currentSessionObject->events().push_back(record);
                            }
                        }
                    } else {
                        TrackLog().write(kVantaLogError, this, "Restored old format event queue in addition to new format session object. Ignoring event queue.");
                    }
                }
            }
            // Restored events need a timer from here, since no new event may come along to start
            // one.
            if (m_currentSessionObject->countOfEvents() > 0) resetPostTimer(m_postInterval);
        } else if (!enable()) {
            m_currentSessionObject = std::make_shared<VantaTrackingBaseSessionObject>();
        }
        // Custom data and attributes come back even while tracking is disabled; the subclass's own
        // state does not.
        if (cache) {
            const ::Json::Value data = cache->getValue("sessionData");
            if (data.isObject()) {
                if (!m_customSessionData.empty()) {
                    TrackLog().write(kVantaLogError, this, "Session Data for post events was restored after new data was added. Overriding new data");
                }
                m_customSessionData = data;
            }
            const ::Json::Value attributes = cache->getValue("trackingAttributes");
            if (attributes.isObject()) {
                if (!m_trackingAttributes.empty()) {
                    TrackLog().write(kVantaLogError, this, "Tracking attributes were restored after new data was added. Overriding new data");
                }
                m_trackingAttributes = ::Json::Value(::Json::objectValue);
                for (const std::string& key : attributes.getMemberNames()) {
                    // Attributes are set as text, so saved values of another type are left out.
                    if (attributes[key].isString()) m_trackingAttributes[key] = attributes[key];
                }
            }
            if (enable()) restoreSubclassState(*cache);
        }
    }
    std::shared_ptr<VantaVentrixEnvironment> env = environment();
    if (env && env->isDataAvailable()) {
        m_postInterval = env->getTrackingPostInterval();
    } else {
        // Until the environment has data the post interval stays as it was, and the update notice
        // sets it later.
        addObserverForVentrixEnvironmentUpdateFinished();
    }
}

// Taken from memory, then from the shared store, and made only when both are empty. A new id has
// 32 hex digits of 4 random bits each, 128 bits in all. Without a store it lasts only as long as
// this object.
std::string VantaTrackingImplBase::installId() {
    if (!m_installId.empty()) return m_installId;
    std::shared_ptr<VantaPersistenceImpl> document = installIdStore();
    ::Json::Value stored = document ? document->getStringValue(kInstallIdKey) : ::Json::Value();
    if (VantaUtility::validString(stored)) {
        m_installId = stored.asString();
        return m_installId;
    }
    std::random_device random;
    std::uniform_int_distribution<int> nibble(0, 15);
    for (int i = 0; i < 32; ++i) m_installId.push_back("0123456789abcdef"[nibble(random)]);
    if (document) {
        document->setValue(m_installId, kInstallIdKey);
        document->synchronize();
    }
    return m_installId;
}

// The comparison ignores case, so ENABLE works like enable. Any other text, or no setting, leaves
// the flag as it was.
void VantaTrackingImplBase::configureTrackingOnFirstInstall() {
    TrackLog().write(kVantaLogDebug, this, "First Install. Look for App Settings to enable/disable tracking.");
    std::optional<std::string> flag = defaultTrackingEnableFlag();
    if (flag && !flag->empty()) {
        if (strcasecmp(flag->c_str(), "enable") == 0) {
            TrackLog().write(kVantaLogDebug, this, "Default App Setting : Enable Tracking");
            setEnable(true);
        } else if (strcasecmp(flag->c_str(), "disable") == 0) {
            TrackLog().write(kVantaLogDebug, this, "Default App Setting : Disable Tracking");
            setEnable(false);
        }
    } else {
        TrackLog().write(kVantaLogDebug, this, "Default App Setting (to enable/disable tracking) is not found.");
    }
    TrackLog().write(kVantaLogDebug, this, "Configured as per default setting available in App's plist.");
}

// Gathers writes: the first event starts a timer of kSaveDelay, and events that follow before it
// ends are covered by the same write. Without a worker the write happens here at once.
void VantaTrackingImplBase::saveToPersistenceSoon() {
    if (m_saveTimer || isStopped()) return;
    if (!m_threadManager) {
        saveToPersistence();
        return;
    }
    m_saveTimer = m_threadManager->createTimer(kSaveDelay, [weak = weak_from_this()] {
        if (std::shared_ptr<VantaTrackingImplBase> self = weak.lock()) self->saveToPersistence();
    });
}

void VantaTrackingImplBase::saveToPersistence() {
    // This write takes in what a pending one would have.
    if (m_saveTimer) {
        if (m_threadManager) m_threadManager->cancelTimer(m_saveTimer);
        // Needed also when the timer itself led here: with the id left set, saveToPersistenceSoon
        // would take a write to be pending and start no other.
        m_saveTimer = 0;
    }
    // A save still running on the worker when the core goes would look its folders up through a
    // core made anew there, off the main thread: with the core gone, the queue is not saved.
    if (isStopped() || !VantaBaseCore::getExistingInstance()) return;
    // The sessions go to cache storage and the enable flag to document storage. The two are
    // written independently, so a missing cache store does not keep the player's choice from being
    // saved.
    if (std::shared_ptr<VantaPersistenceImpl> cache = persistence(kVantaStorageCache)) {
        TrackLog().write(kVantaLogVerbose, this, "Saving event queue to persistence (cache storage).");
        cache->setValue(kDataVersion, "dataVersion");
        cache->setValue(m_currentSessionObject->archive(), "currentSessionObject");
        ::Json::Value queued(::Json::arrayValue);
        for (const VantaTrackingSession& session : m_sessionsToPost) queued.append(session->archive());
        cache->setValue(queued, "queuedSessionObjects");
        cache->setValue(m_customSessionData, "sessionData");
        cache->setValue(m_trackingAttributes, "trackingAttributes");
        // Comes before synchronize, so that the subclass's values are written together with the
        // sessions they belong to.
        saveSubclassState(*cache);
        cache->synchronize();
    } else {
        TrackLog().write(kVantaLogError, this, "Could not get persistence object for tracking component (cache storage)!");
    }
    if (std::shared_ptr<VantaPersistenceImpl> document = persistence(kVantaStorageDocument)) {
        if (!document->backUp()) document->setBackUp(true);
        document->setValue(enable(), kTrackingEnabledFlagKey);
        document->synchronize();
    } else {
        TrackLog().write(kVantaLogError, this, "Could not get persistence object for tracking component (document storage)!");
    }
}

bool VantaTrackingImplBase::hasDataToPost() const { return !m_sessionsToPost.empty() || m_currentSessionObject->countOfEvents() > 0; }

// No post timer runs while suspended; resume starts one if data is still waiting.
void VantaTrackingImplBase::suspend() {
    saveToPersistence();
    killPostTimer();
}

// The timer gets the normal interval, and the retry delay starts over at 1 s, so failures from
// before the suspension do not slow down posting now.
void VantaTrackingImplBase::resume() {
    if (hasDataToPost() && !m_postTimer) resetPostTimer(m_postInterval);
    m_postRetryDelay = 1.0;
}

// Leaves the worker use and the timers alone; stop or teardown still has to follow to give them
// back.
void VantaTrackingImplBase::cleanup() {
    m_observing = false;
    saveToPersistence();
}

void VantaTrackingImplBase::teardown() {
    killPostTimer();
    // Events accepted since the last write are not left behind; the write is the worker's.
    if (m_saveTimer && m_threadManager) m_threadManager->runInWorkerThread(true, [this] { saveToPersistence(); });
    // Comes after the write above, which needs the worker. With the pointer cleared, a second
    // teardown or a later stop skips the release.
    if (m_threadManager) {
        m_threadManager.reset();
        VantaTrackingThreadManager::releaseInstance();
    }
}

} // namespace Zazi::Vanta
