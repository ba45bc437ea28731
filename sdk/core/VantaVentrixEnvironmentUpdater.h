#pragma once
// One run of the backend start-up requests: ask the director which services to use, obtain or
// confirm the device id at the user service, obtain the anonymous backend id when the
// installation has none, and collect it all in a new data set. Calls that fail recoverably are
// made again, up to three times, after a back-off that doubles with each attempt and carries
// random jitter (on the SDK's clock), so that many clients do not return in step.
//
// Settings (information dictionary): "VantaDirectorUrlInt", "VantaDirectorUrlStage" and
// "VantaDirectorUrlLive" are the director endpoints (https, none by default: no update runs);
// "VantaServiceHostSuffixes" lists, comma-separated, the host suffixes a service base URL from
// the director may name (none by default: every service URL is refused). In developer builds the
// "custom" configuration takes "VantaCustomizedVentrixServerEndpointUrl" and
// "VantaCustomizedVentrixServerEnvironmentName".
#include "sdk/core/VantaEnvironmentDataContainer.h"
#include "sdk/core/VantaError.h"
#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaVentrixNetworkImpl.h"

#include <json/value.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Zazi::Vanta {

class VantaBaseCore;

class VantaVentrixEnvironmentUpdater final : public VantaLogSource, public std::enable_shared_from_this<VantaVentrixEnvironmentUpdater> {
public:
    struct Reply {
        std::shared_ptr<const VantaError> error;
        std::optional<::Json::Value> json;
    };
    using ReplyHandler = std::function<void(Reply)>;
    // Sends one GET to the backend; the handler receives the reply on any thread.
    using Transport = std::function<void(const std::string& baseUrl, const std::string& api, VantaVentrixRequest::Parameters parameters,
                                         ReplyHandler handler)>;
    using Completion = std::function<void(std::shared_ptr<const VantaError>)>;

    static constexpr uint32_t kMaxRetries = 3;
    static constexpr double kRetryBaseDelay = 1.0;  // seconds before the first retry
    static constexpr double kRetryJitter = 0.5;     // up to this share of the delay is added at random
    static constexpr int32_t kBackendUnavailable = -70002;
    static constexpr int32_t kDeleteDeviceId = -20094;
    static constexpr int32_t kDeviceIdInvalid = -20093;
    static constexpr const char* kApiGetDirection = "/director/api/iphone/getDirectionByBundle";
    static constexpr const char* kApiGetDeviceId = "/user/api/iphone/getDeviceID";
    static constexpr const char* kApiValidateDeviceId = "/user/api/iphone/validateDeviceID";
    static constexpr const char* kApiGetAnonUid = "/user/api/iphone/getAnonUid";

    explicit VantaVentrixEnvironmentUpdater(std::weak_ptr<VantaBaseCore> core);

    const char* getLogSourceTitle() const override { return "VentrixEnvUpdater"; }

    void startVentrixStartupSequenceWithPreviousEnvironmentData(std::shared_ptr<VantaEnvironmentDataContainer> previous, Completion completion);
    const std::shared_ptr<VantaEnvironmentDataContainer>& environmentDataContainer() const { return m_environmentForVentrixStartUp; }

    static bool isTimeoutResponseCode(int64_t code) { return code == -1001 || code == kVantaErrorTimedOut; }
    static bool canRetryCallWithResponseCode(int64_t code) { return !isTimeoutResponseCode(code) && code != kVantaErrorCancelled; }
    // Seconds before retry number attempt (1 to 3): doubling from the base, plus jitter.
    static double retryDelay(uint32_t attempt);
    std::string getVentrixDirectorServerUrl() const;
    std::string getVentrixServerEnvironmentName() const;
    // Whether a service base URL from the director may be used: https on an allowed host suffix.
    static bool isAllowedServiceUrl(const std::string& url);

    void callVentrixGetDirection();
    void callVentrixGetZaziDeviceId();
    void callVentrixValidateZaziDeviceId();
    void callVentrixGetAnonUid();

    // Test seam: null sends through the backend network component.
    static void setTransport(Transport transport);

private:
    void send(const std::string& baseUrl, const char* api, VantaVentrixRequest::Parameters parameters,
              void (VantaVentrixEnvironmentUpdater::*onReply)(Reply));
    // Schedules the call again when the code allows and the counter is below the limit.
    bool retry(uint32_t& counter, int64_t code, void (VantaVentrixEnvironmentUpdater::*call)(), const char* line);
    void finish(std::shared_ptr<const VantaError> error);
    VantaVentrixRequest::Parameters userParameters() const;

    void onGetDirection(Reply reply);
    void onGetZaziDeviceId(Reply reply);
    void onValidateZaziDeviceId(Reply reply);
    void onGetAnonUid(Reply reply);

    std::weak_ptr<VantaBaseCore> m_core;
    std::shared_ptr<VantaEnvironmentDataContainer> m_environmentForVentrixStartUp;
    std::shared_ptr<VantaEnvironmentDataContainer> m_previousValidEnvironmentData;
    Completion m_completionCallback;
    uint32_t m_getDirectionRetryCount = 0;
    uint32_t m_validateZaziDeviceIDRetryCount = 0;
    uint32_t m_getZaziDeviceIDRetryCount = 0;
    uint32_t m_getAnonUIDRetryCount = 0;
};

} // namespace Zazi::Vanta
