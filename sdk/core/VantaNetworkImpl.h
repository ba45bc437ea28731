#pragma once
// The SDK's network component: one worker thread that runs every HTTP exchange of the SDK, the
// queue of running exchanges, and a network status worked out from the link state and then
// verified by small HEAD requests to the ping endpoints, so that OK means a request really went
// through. Requests sent while the status isn't OK fail at once. A dead network is pinged again
// after 5, 10, 30 and then every 60 seconds on the SDK's main-thread timers.
//
// The ping endpoints and the CA file are settings ("VantaPingUrl", "VantaPingFallbackUrl" and
// "VantaCaFile" of the application information), https only; without a ping endpoint the
// network stays offline and says so.
#include "sdk/core/VantaComponent.h"
#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaNetworkConnection.h"

#include <json/value.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class VantaOperationalTelemetryDispatch;

enum VantaNetworkStatus : int32_t {
    kVantaNetworkUnknown = 0,
    kVantaNetworkNone = 1,
    kVantaNetworkDead = 2,
    kVantaNetworkOk = 3,
};

constexpr const char* kVantaNetworkStatusChange = "vanta.notification.networkStatusChange";
constexpr const char* kVantaPingUrlSetting = "VantaPingUrl";
constexpr const char* kVantaPingFallbackUrlSetting = "VantaPingFallbackUrl";
constexpr const char* kVantaCaFileSetting = "VantaCaFile";

// The link state: reachable while a non-loopback interface is up and running. The change
// notifier looks again every few seconds on the main-thread timers.
class VantaNetworkReachability final : public VantaLogSource {
public:
    static constexpr double kNotifierInterval = 5.0;
    using LinkProbe = bool (*)();

    static std::unique_ptr<VantaNetworkReachability> reachabilityForInternetConnection();
    ~VantaNetworkReachability();

    const char* getLogSourceTitle() const override { return "Network"; }
    // 0 unreachable, 2 reachable (this platform tells no cellular link apart).
    int32_t check();
    int32_t status() const { return m_status.load(); }
    void startNotifier(std::function<void()> onChange);
    void stopNotifier();

    // Test seam: null goes back to the interfaces of the machine.
    static void setLinkProbe(LinkProbe probe);

private:
    std::atomic<int32_t> m_status{0};
    VantaMainRunLoop::TimerId m_timer = 0;
};

class VantaNetworkImpl final : public VantaComponent, public VantaLogSource {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.network";
    using Completion = VantaNetworkConnectionHandle::Callback;
    using Handle = std::shared_ptr<VantaNetworkConnectionHandle>;

    // The dispatch is where exchanges without one of their own record their telemetry.
    explicit VantaNetworkImpl(std::weak_ptr<VantaOperationalTelemetryDispatch> otDispatch = {});
    ~VantaNetworkImpl() override;

    static std::shared_ptr<VantaNetworkImpl> getComponent();

    const char* getComponentId() const override { return kComponentId; }
    const char* getLogSourceTitle() const override { return "Network"; }
    void setup() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;

    Handle sendGetRequest(const std::string& url, Completion completion);
    Handle sendPostRequest(const std::string& url, VantaBytes data, Completion completion);
    Handle sendDeleteRequest(const std::string& url, Completion completion);
    Handle sendRequest(std::shared_ptr<VantaHttpRequest> request, Completion completion);
    Handle sendRequest(std::shared_ptr<VantaHttpRequest> request, Completion completion,
                       std::shared_ptr<VantaOperationalTelemetryDispatch> otDispatch);
    void forceRedetectNetworkStatus();
    VantaNetworkStatus getNetworkStatus() const { return m_status.load(); }
    VantaNetworkStatus status() const { return getNetworkStatus(); }
    bool isNetworkWifi() const { return m_reachability && m_reachability->status() == 2; }

    // For the connections.
    VantaNetworkWorker& worker() { return m_worker; }
    void removeConnection(VantaNetworkConnection* connection);
    std::shared_ptr<VantaOperationalTelemetryDispatch> defaultDispatch() const { return m_otDispatch.lock(); }
    const std::string& caFile() const { return m_caFile; }
    const std::string& tempFolder() const { return m_tempFolder; }
    size_t queuedConnectionCount() const;

    static const std::vector<double>& pingDelays();

private:
    void startWork();
    void stopWork();
    void detect(bool force);
    void verifyReachability(const std::string& url, double timeout);
    void onReachabilityVerification(VantaNetworkConnection* connection);
    void startPing();
    void stopPing();
    void setStatus(VantaNetworkStatus status);
    void onNetworkReachabilityChange();

    std::vector<std::shared_ptr<VantaNetworkConnection>> m_queue;
    VantaNetworkWorker m_worker;
    std::unique_ptr<VantaNetworkReachability> m_reachability;
    std::atomic<VantaNetworkStatus> m_status{kVantaNetworkUnknown};
    VantaMainRunLoop::TimerId m_timer = 0;
    std::shared_ptr<VantaNetworkConnection> m_detectionConnection;
    bool m_quiting = false;
    int32_t m_pingIndex = 0;
    int32_t m_networkDetectionState = 0;
    std::weak_ptr<VantaOperationalTelemetryDispatch> m_otDispatch;
    std::string m_pingUrl;
    std::string m_pingFallbackUrl;
    std::string m_caFile;
    std::string m_tempFolder;
    bool m_saidOffline = false;
    mutable std::recursive_mutex m_lock;
};

// Class-level access to the component and the URL utilities.
class VantaNetwork {
public:
    static std::shared_ptr<VantaNetworkImpl> getComponent() { return VantaNetworkImpl::getComponent(); }
    // Keys in the map's order; values percent-escaped, arrays give one pair per element.
    static std::optional<std::string> generateParameterString(const ::Json::Value& parameters);
    // Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as "%XX": safe as
    // a query value and as one path segment.
    static std::string percentEscape(const std::string& text);
    static std::optional<std::string> generateURL(const std::string& base, const ::Json::Value& parameters);
    static std::optional<::Json::Value> parseURL(const std::optional<std::string>& url);
    static ::Json::Value parseParameterString(const std::string& query);
    static const char* stringFromVantaNetworkStatus(int32_t status);
};

} // namespace Zazi::Vanta
