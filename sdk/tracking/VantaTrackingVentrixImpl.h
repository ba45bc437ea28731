#pragma once
// The tracking implementation of the SDK's own backend: each standard or backend event becomes
// one record with a numeric backend id and up to twenty typed pairs; records are numbered
// within tracking sessions of a 24-character id (the UTC time, then random digits); each
// queued session goes as the JSON body of a POST to "/tracking/api/core/logEvent" on the
// backend environment's "ventrix.tracking" URL, which is https only and absent until the
// backend environment names one (nothing is sent before).
//
// A session's information names this installation only by a random install id made on the
// first run: no advertising, vendor, device or hardware ids, no backend user id or token and
// no birth date (an "ageGateDob" custom value is refused).
//
// Records made while no tracking session is open wait for the next session start, and are
// saved with the queue meanwhile.
#include "sdk/tracking/VantaTrackingImplBase.h"

#include <mutex>

namespace Zazi::Vanta {

class VantaTrackingVentrixImpl : public VantaTrackingImplBase {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.trackingimpl.ventrix";
    static constexpr const char* kApi = "/tracking/api/core/logEvent";
    static constexpr const char* kServerUrlKey = "ventrix.tracking";
    static constexpr size_t kSessionIdLength = 24;
    static constexpr int32_t kMaxPairs = 20;
    // A saved pending list longer than this is not restored.
    static constexpr size_t kMaxPendingEvents = 1000;

    VantaTrackingVentrixImpl();

    const char* getComponentId() const override { return kComponentId; }
    const char* getLogSourceTitle() const override { return "TrackingVentrix"; }
    // Read from any thread.
    std::string getSessionId() override;
    void setEnable(bool enable) override;
    void addCustomSessionValue(const ::Json::Value& value, const std::string& key) override;

    static bool isVentrixEvent(const ::Json::Value& type);
    static std::string generateVentrixSessionId(double now);
    void resetSession();
    ::Json::Value generateSessionInfoDictionary();
    void parseCustomParameters(const ::Json::Value& parameters, ::Json::Value& record);

    int32_t eventNumber() const { return m_eventNumber; }
    const std::vector<::Json::Value>& pendingEvents() const { return m_pendingEvents; }
    std::optional<std::vector<::Json::Value>> convertEvent(const VantaTrackingEventBase& event) override;
    std::shared_ptr<VantaVentrixRequest> createPostRequest(const VantaTrackingSession& session) override;
    void prepareForPost() override;
    bool isSameSession(const VantaTrackingSession& a, const VantaTrackingSession& b) override;
    bool canDropSession(const std::vector<VantaTrackingSession>& run) override;

protected:
    void saveSubclassState(VantaPersistenceImpl& cache) override;
    void restoreSubclassState(VantaPersistenceImpl& cache) override;

private:
    void setSessionId(std::optional<std::string> id);
    void expandPlaceholders(::Json::Value& record) const;

    ::Json::Value m_mainAuthenticator;
    int32_t m_eventNumber = 0;
    std::optional<std::string> m_sessionId;
    std::vector<::Json::Value> m_pendingEvents;
    mutable std::mutex m_sessionIdLock;
    std::string m_sessionIdCopy;
};

} // namespace Zazi::Vanta
