#pragma once
// The REST client of the push service: device registration, push tracking events and a
// player's in-app notifications, each answer handed to one notification delegate.
//
// Credentials are deployment settings, and none ships with the program. A request the service
// would have to take on trust is not sent: without the API key and secret the registration and
// the tracking events are refused, without a client token the in-app request is; the refusal
// reaches the delegate as a connection error at once. The game id and the player's alias are
// percent-encoded as the path segments they become.
#include "sdk/core/VantaError.h"
#include "sdk/push/ZaziDPHttpProtocols.h"
#include "sdk/push/ZaziDPPushServiceProtocol.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

// The domain of an answer that was not a success: the code is the HTTP status.
constexpr const char* kZaziDPUrlErrorDomain = "URLErrorDomain";

// The push client's own refusals.
enum ZaziDPPushErrorCode : int32_t {
    kZaziDPPushNotConfigured = 1,   // no service URL or game id
    kZaziDPPushNoCredentials = 2,   // the request would go out without authorisation
    kZaziDPPushInvalidRequest = 3,  // nothing to ask for (no alias)
    kZaziDPPushNotSupported = 4,    // this system has no remote notifications
};

// An error of the push client; an answer that was not a success keeps the body it came with.
class ZaziDPPushError final : public VantaError {
public:
    static constexpr const char* kDomain = "ZaziDPPush";

    ZaziDPPushError(std::string domain, int32_t code, const char* reason, std::optional<std::vector<uint8_t>> responseBody = std::nullopt)
        : VantaError(nullptr, std::move(domain), code, reason), m_responseBody(std::move(responseBody)) {}

    const std::optional<std::vector<uint8_t>>& responseBody() const { return m_responseBody; }

private:
    std::optional<std::vector<uint8_t>> m_responseBody;
};

class ZaziDPPushService final : public ZaziDPPushServiceProtocol,
                                public VantaLogSource,
                                public std::enable_shared_from_this<ZaziDPPushService> {
public:
    // The delegate is held weakly: it is the push component, which owns the service.
    ZaziDPPushService(std::optional<std::string> serverUrl, std::optional<std::string> gameId, std::optional<std::string> appId,
                      std::optional<std::string> apiKey, std::optional<std::string> apiSecret,
                      std::shared_ptr<ZaziDPHttpClientProtocol> httpClient, std::weak_ptr<ZaziDPPushConnectionDelegate> notificationDelegate,
                      std::shared_ptr<ZaziDPDeviceIdServiceProtocol> deviceIdService);

    const char* getLogSourceTitle() const override { return "PNORRA"; }

    void startWithConfig(std::shared_ptr<ZaziDPPushConfig> config, std::optional<std::string> clientToken) override;
    void registerDevice(std::shared_ptr<ZaziDPPushConfig> config) override;
    void sendTrackingEventWithPushId(const std::string& pushId, const std::string& pnType, const std::string& applicationState) override;
    void getInAppNotificationsForUserAlias(const std::string& userAlias, std::optional<std::string> clientToken) override;
    void getInAppNotificationsWithTimer() override;
    std::shared_ptr<ZaziDPPushConnectionDelegate> notificationDelegate() const override { return m_notificationDelegate.lock(); }
    void setNotificationDelegate(std::weak_ptr<ZaziDPPushConnectionDelegate> delegate) override {
        m_notificationDelegate = std::move(delegate);
    }

    const std::optional<std::string>& gameId() const { return m_gameId; }
    const std::optional<std::string>& appId() const { return m_appId; }
    const std::optional<std::string>& startUserAlias() const { return m_startUserAlias; }

    // "Basic " and the Base64 of "key:secret"; none unless both are set.
    static std::optional<std::string> basicAuthorization(const std::optional<std::string>& apiKey, const std::optional<std::string>& apiSecret);
    // Now as "yyyy-MM-dd'T'HH:mm:ss.SSSZ" in the device's time zone.
    static std::string timestampNow();

private:
    enum class Answer { Registration, Tracking, InApp };

    // The URL of "/games/<game id>" and the further segments, each percent-encoded; none when the
    // service has no URL or game id.
    std::optional<std::string> resourceUrl(const std::vector<std::string>& segments) const;
    // False after reporting the refusal when the request cannot be sent as it must be.
    bool checkSendable(const std::optional<std::string>& url, bool needsCredentials);
    void setUpHttpRequest(ZaziDPHttpRequestProtocol& request) const;
    void refuse(int32_t code, const char* reason);
    ZaziDPHttpCompletion answerRule(Answer answer);

    std::optional<std::string> m_pushNotificationServerUrl;
    std::optional<std::string> m_gameId;
    std::optional<std::string> m_appId;
    std::optional<std::string> m_apiKey;
    std::optional<std::string> m_apiSecret;
    std::shared_ptr<ZaziDPHttpClientProtocol> m_httpClient;
    std::weak_ptr<ZaziDPPushConnectionDelegate> m_notificationDelegate;
    std::shared_ptr<ZaziDPDeviceIdServiceProtocol> m_deviceIdService;
    std::optional<std::string> m_startUserAlias;
    std::optional<std::string> m_startClientToken;
};

} // namespace Zazi::Vanta
