#pragma once
// What every tracking implementation shares: the records of the current tracking session, the
// queue of closed sessions (at most kMaxQueuedSessions), the custom session data, the tracking
// attributes and the enable flag, kept across launches; and the posting of the queue, one
// session per request and one request at a time, paced by a post timer with a doubling retry
// delay. A subclass says how an event becomes records, what a session carries and how its
// request is built. Everything here runs on the tracking worker (VantaTrackingThreadManager):
// the thread proxy hops every call there, and the timers, post completions and notifications
// are scheduled there.
//
// An accepted event is written to the cache store with whatever else waits at most kSaveDelay
// later, in one write for every event accepted meanwhile: the whole queue is one file, rewritten
// each time. A post's end, the switch, a suspension and the clean-up write at once.
//
// Opting out forgets the current session and every queued one unsent: nothing logged before
// the switch leaves the device after it.
#include "sdk/core/VantaLog.h"
#include "sdk/tracking/VantaTracking.h"
#include "sdk/tracking/VantaTrackingThreadManager.h"

#include <json/value.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class VantaPersistenceImpl;
class VantaVentrixEnvironment;
class VantaVentrixRequest;

// One accepted event: its type, its parameters as given, and when it was accepted (seconds
// since the epoch, on the SDK's date clock).
struct VantaTrackingEventBase {
    std::string type;
    ::Json::Value parameters;
    double timestamp = 0;
};

// One tracking session, or a part of one, as it will be posted.
class VantaTrackingBaseSessionObject {
public:
    // A saved session holding more records than this is not restored.
    static constexpr size_t kMaxArchivedEvents = 1000;

    VantaTrackingBaseSessionObject() = default;
    explicit VantaTrackingBaseSessionObject(::Json::Value sessionData) : m_sessionData(std::move(sessionData)) {}

    ::Json::Value& sessionData() { return m_sessionData; }
    const ::Json::Value& sessionData() const { return m_sessionData; }
    std::vector<::Json::Value>& events() { return m_events; }
    const std::vector<::Json::Value>& events() const { return m_events; }
    size_t countOfEvents() const { return m_events.size(); }
    int32_t repostCount() const { return m_repostCount; }
    void setRepostCount(int32_t count) { m_repostCount = count; }

    // {"m_sessionData": object, "m_events": [records], "m_repostCount": number}.
    ::Json::Value archive() const;
    // Null for anything but an archive of that shape: records must be objects, the count is
    // bounded, a negative repost count counts as 0.
    static std::shared_ptr<VantaTrackingBaseSessionObject> unarchive(const ::Json::Value& archive);

private:
    ::Json::Value m_sessionData{::Json::objectValue};
    std::vector<::Json::Value> m_events;
    int32_t m_repostCount = 0;
};

using VantaTrackingSession = std::shared_ptr<VantaTrackingBaseSessionObject>;

// How a post ended, as the queue sees it: only an answer with a 2xx status and no error is a
// success; "status" is 0 when no HTTP answer came.
struct VantaTrackingPostOutcome {
    bool hasResponse = false;
    bool succeeded = false;
    int32_t status = 0;
};

class VantaTrackingImplBase : public VantaTracking, public VantaLogSource, public std::enable_shared_from_this<VantaTrackingImplBase> {
public:
    static constexpr size_t kMaxEventsPerSession = 50;
    static constexpr size_t kMaxQueuedSessions = 50;
    static constexpr double kMaxRetryDelay = 300.0;
    static constexpr double kNetworkDownRetry = 5.0;
    static constexpr double kSaveDelay = 5.0;
    static constexpr int32_t kDataVersion = 2;
    using PostCompletion = std::function<void(const VantaTrackingPostOutcome&)>;

    explicit VantaTrackingImplBase(const char* className);
    ~VantaTrackingImplBase() override;

    const char* getLogSourceTitle() const override { return "Tracking"; }

    // The tracking interface.
    void logEvent(const std::string& type, const ::Json::Value& parameters) override;
    void addCustomSessionValue(const ::Json::Value& value, const std::string& key) override;
    void removeCustomSessionValue(const std::string& key) override;
    void setTrackingAttribute(const std::string& value, const std::string& name) override;
    // Read from any thread.
    bool enable() override { return m_enable.load(); }
    void setEnable(bool enable) override;

    void setup() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;
    void teardown() override;

    // The owner is going: timers and observers end, the worker is let go, and nothing runs any
    // more (a task or post completion still on its way finds the implementation stopped). Run on
    // the worker.
    void stop();
    // The part of stop that any thread may do: tasks not yet begun find it stopped.
    void markStopped() { m_stopped.store(true); }
    bool isStopped() const { return m_stopped.load(); }
    // Whether the SDK's components may be looked up: only while a core exists, as a lookup
    // would otherwise make a new one from the tracking worker.
    static bool canReachComponents();
    // Looks the stores up on the calling thread (the main thread, as the owner is set up), for
    // the worker to use: a lookup from the worker could reach a core another thread is making.
    void preparePersistence();

    // For the subclasses, and for tests on the worker.
    void logEvent(const VantaTrackingEventBase& event);
    void postPendingEvents(bool runInBackground);
    void postIntervalTimerExpired();
    void queueCurrentEventsForPost();
    void resetPostTimer(double seconds);
    void killPostTimer();
    void addObserverForVentrixEnvironmentUpdateFinished();
    void onVentrixEnvironmentUpdateFinished(const ::Json::Value& userInfo);
    void saveToPersistence();
    // saveToPersistence within kSaveDelay, once for every call meanwhile.
    void saveToPersistenceSoon();
    bool hasSaveTimer() const { return m_saveTimer != 0; }
    bool hasDataToPost() const;
    bool isAbleToPostEvent();
    void onPostComplete(const VantaTrackingPostOutcome& outcome, const VantaTrackingSession& session);

    const VantaTrackingSession& currentSessionObject() const { return m_currentSessionObject; }
    void setCurrentSessionObject(VantaTrackingSession session) { m_currentSessionObject = std::move(session); }
    const std::vector<VantaTrackingSession>& sessionsToPost() const { return m_sessionsToPost; }
    const ::Json::Value& customSessionData() const { return m_customSessionData; }
    const ::Json::Value& trackingAttributes() const { return m_trackingAttributes; }
    double postInterval() const { return m_postInterval; }
    void setPostInterval(double seconds) { m_postInterval = seconds; }
    double postRetryDelay() const { return m_postRetryDelay; }
    bool isRequestInProgress() const { return m_isRequestInProgress; }
    bool isPostPending() const { return m_isPostPending; }
    bool hasPostTimer() const { return m_postTimer != 0; }
    // The interval the running post timer was made with; -1 without one.
    double postTimerInterval() const { return m_postTimer ? m_postTimerInterval : -1.0; }
    const std::string& name() const { return m_name; }
    const std::shared_ptr<VantaTrackingThreadManager>& threadManager() const { return m_threadManager; }

protected:
    // What a subclass supplies.
    virtual std::optional<std::vector<::Json::Value>> convertEvent(const VantaTrackingEventBase& event) = 0;
    virtual std::shared_ptr<VantaVentrixRequest> createPostRequest(const VantaTrackingSession& session) = 0;
    virtual void prepareForPost() = 0;
    virtual bool isSameSession(const VantaTrackingSession&, const VantaTrackingSession&) { return false; }
    virtual bool canDropSession(const std::vector<VantaTrackingSession>&) { return true; }

    // Where the outside is reached; tests replace these.
    virtual std::shared_ptr<VantaVentrixEnvironment> environment() const;
    virtual bool isNetworkUsable() const;
    virtual void sendPostRequest(std::shared_ptr<VantaVentrixRequest> request, PostCompletion completion);
    // The application's "DefaultTrackingEnableFlag", when it is set.
    virtual std::optional<std::string> defaultTrackingEnableFlag() const;
    virtual std::shared_ptr<VantaPersistenceImpl> persistence(int32_t storage) const;
    virtual std::shared_ptr<VantaPersistenceImpl> installIdStore() const;
    // What a subclass keeps beside the queue in the cache store, saved and restored with it.
    virtual void saveSubclassState(VantaPersistenceImpl&) {}
    virtual void restoreSubclassState(VantaPersistenceImpl&) {}

    // This installation's random id, the one name the tracking services send for it: made on
    // first use and kept in the tracking front's document store, shared by the implementations.
    std::string installId();
    void configureTrackingOnFirstInstall();
    static double now();
    // "yyyyMMdd_HHmmss" in UTC for seconds since the epoch.
    static std::string utcText(double seconds);
    // The local time zone's abbreviation and its seconds east of UTC.
    static std::string timeZoneAbbreviation(long* secondsEast = nullptr);

private:
    void dropExtraSessions();
    bool dropExtraSessions(bool check);
    void dropSessions(const std::vector<VantaTrackingSession>& run);
    static void onEnvironmentNotification(void* context);
    struct TrackingObservers;
    static TrackingObservers& EnvironmentObservers();

    std::string m_name;
    std::string m_installId;
    std::shared_ptr<VantaPersistenceImpl> m_cacheStore;
    std::shared_ptr<VantaPersistenceImpl> m_documentStore;
    std::shared_ptr<VantaPersistenceImpl> m_installIdStore;
    std::atomic<bool> m_enable{true};
    std::atomic<bool> m_stopped{false};
    bool m_isPostPending = false;
    bool m_isRequestInProgress = false;
    // A post asked for while one was in flight (a session's end, a full session) goes as soon as
    // that one is answered, in the background when any of the asks was.
    bool m_postAskedInFlight = false;
    bool m_postAskedInFlightInBackground = false;
    std::atomic<bool> m_observing{false};
    double m_postRetryDelay = 1.0;
    std::shared_ptr<VantaTrackingThreadManager> m_threadManager;
    std::vector<VantaTrackingSession> m_sessionsToPost;
    ::Json::Value m_customSessionData{::Json::objectValue};
    double m_postInterval = 1.0;
    VantaTrackingSession m_currentSessionObject;
    ::Json::Value m_trackingAttributes{::Json::objectValue};
    VantaTrackingThreadManager::TimerId m_postTimer = 0;
    double m_postTimerInterval = -1.0;
    VantaTrackingThreadManager::TimerId m_saveTimer = 0;
};

} // namespace Zazi::Vanta
