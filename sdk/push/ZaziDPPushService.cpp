#include "sdk/push/ZaziDPPushService.h"

#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/push/ZaziDPApplication.h"
#include "sdk/push/ZaziDPPushConfig.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Zazi::Vanta {

namespace {

VantaLogImpl& PushServiceLog() { return VantaLog::getComponent(); }

bool HasText(const std::optional<std::string>& text) { return text && !text->empty(); }

} // namespace

ZaziDPPushService::ZaziDPPushService(std::optional<std::string> serverUrl, std::optional<std::string> gameId,
                                     std::optional<std::string> appId, std::optional<std::string> apiKey,
                                     std::optional<std::string> apiSecret, std::shared_ptr<ZaziDPHttpClientProtocol> httpClient,
                                     std::weak_ptr<ZaziDPPushConnectionDelegate> notificationDelegate,
                                     std::shared_ptr<ZaziDPDeviceIdServiceProtocol> deviceIdService)
    : m_pushNotificationServerUrl(std::move(serverUrl)),
      m_gameId(std::move(gameId)),
      m_appId(std::move(appId)),
      m_apiKey(std::move(apiKey)),
      m_apiSecret(std::move(apiSecret)),
      m_httpClient(std::move(httpClient)),
      m_notificationDelegate(std::move(notificationDelegate)),
      m_deviceIdService(std::move(deviceIdService)) {}

void ZaziDPPushService::startWithConfig(std::shared_ptr<ZaziDPPushConfig> config, std::optional<std::string> clientToken) {
    if (!config) return;
    m_startUserAlias = config->userAlias;
    m_startClientToken = std::move(clientToken);
    if (config->disabled) {
        registerDevice(config);
        return;
    }
    ZaziDPApplication& application = ZaziDPApplication::sharedApplication();
    if (application.supportsUserNotificationSettings()) {
        application.registerUserNotificationSettings(kZaziDPNotificationTypesAll);
        application.registerForRemoteNotifications();
    } else {
        application.registerForRemoteNotificationTypes(kZaziDPNotificationTypesAll);
    }
}

void ZaziDPPushService::registerDevice(std::shared_ptr<ZaziDPPushConfig> config) {
    if (!config) return;
    if (!config->deviceIdentifier && m_deviceIdService) config->deviceIdentifier = m_deviceIdService->getDeviceId();
    const std::optional<std::string> url = resourceUrl({"devices"});
    if (!checkSendable(url, true)) return;
    ZaziDPPushConfig::Entries body = config->convertToDictionary();
    if (m_appId) body.emplace_back("appId", *m_appId);
    const std::string text = ZaziDPPrettyJson(body);
    std::shared_ptr<ZaziDPHttpRequestProtocol> request = m_httpClient->resource(*url);
    setUpHttpRequest(*request);
    request->setValue("application/json", "Accept");
    request->setValue("application/json", "Content-Type");
    request->setBody(std::vector<uint8_t>(text.begin(), text.end()));
    request->postAsync(answerRule(Answer::Registration));
}

void ZaziDPPushService::sendTrackingEventWithPushId(const std::string& pushId, const std::string& pnType,
                                                    const std::string& applicationState) {
    const std::optional<std::string> url = resourceUrl({"events"});
    if (!checkSendable(url, true)) return;
    ::Json::Value body(::Json::objectValue);
    body["name"] = applicationState;
    ::Json::Value& parameters = body["parameters"];
    parameters["pushId"] = pushId;
    parameters["pnType"] = pnType;
    parameters["deviceType"] = "IOS";
    if (std::optional<std::string> device = m_deviceIdService ? m_deviceIdService->getDeviceId() : std::nullopt) {
        parameters["deviceIdentifier"] = *device;
    }
    parameters["timestamp"] = timestampNow();
    std::shared_ptr<ZaziDPHttpRequestProtocol> request = m_httpClient->resource(*url);
    request->setJsonBody(body, nullptr);
    setUpHttpRequest(*request);
    request->postAsync(answerRule(Answer::Tracking));
}

void ZaziDPPushService::getInAppNotificationsForUserAlias(const std::string& userAlias, std::optional<std::string> clientToken) {
    if (userAlias.empty()) {
        refuse(kZaziDPPushInvalidRequest, "In-app notifications asked for without a user alias");
        return;
    }
    const std::optional<std::string> url = resourceUrl({"users", userAlias, "inapp"});
    if (!checkSendable(url, false)) return;
    if (!HasText(clientToken)) {
        refuse(kZaziDPPushNoCredentials, "In-app notifications are not asked for without a client token");
        return;
    }
    std::shared_ptr<ZaziDPHttpRequestProtocol> request = m_httpClient->resource(*url);
    request->setValue("Bearer " + *clientToken, "Authorization");
    request->getAsync(answerRule(Answer::InApp));
}

void ZaziDPPushService::getInAppNotificationsWithTimer() {
    getInAppNotificationsForUserAlias(m_startUserAlias.value_or(""), m_startClientToken);
}

std::optional<std::string> ZaziDPPushService::basicAuthorization(const std::optional<std::string>& apiKey,
                                                                 const std::optional<std::string>& apiSecret) {
    if (!HasText(apiKey) || !HasText(apiSecret)) return std::nullopt;
    const std::string pair = *apiKey + ":" + *apiSecret;
    return "Basic " + VantaUtility::base64StringFromData(std::vector<uint8_t>(pair.begin(), pair.end()));
}

std::string ZaziDPPushService::timestampNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[32];
    char zone[8];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(zone, sizeof zone, "%z", &local);
    char text[48];
    std::snprintf(text, sizeof text, "%s.%03d%s", date, static_cast<int>(millis < 0 ? millis + 1000 : millis), zone);
    return text;
}

std::optional<std::string> ZaziDPPushService::resourceUrl(const std::vector<std::string>& segments) const {
    if (!HasText(m_pushNotificationServerUrl) || !HasText(m_gameId)) return std::nullopt;
    std::string url = *m_pushNotificationServerUrl + "/games/" + VantaNetwork::percentEscape(*m_gameId);
    for (const std::string& segment : segments) url += "/" + VantaNetwork::percentEscape(segment);
    return url;
}

bool ZaziDPPushService::checkSendable(const std::optional<std::string>& url, bool needsCredentials) {
    if (!url || !m_httpClient) {
        refuse(kZaziDPPushNotConfigured, "The push service is not set up (no service URL or game id): nothing was sent");
        return false;
    }
    if (needsCredentials && !basicAuthorization(m_apiKey, m_apiSecret)) {
        refuse(kZaziDPPushNoCredentials, "The push service's credentials are not set: nothing was sent");
        return false;
    }
    return true;
}

void ZaziDPPushService::setUpHttpRequest(ZaziDPHttpRequestProtocol& request) const {
    if (std::optional<std::string> authorization = basicAuthorization(m_apiKey, m_apiSecret)) request.setValue(*authorization, "Authorization");
}

void ZaziDPPushService::refuse(int32_t code, const char* reason) {
    PushServiceLog().write(kVantaLogWarn, this, "%s", reason);
    if (std::shared_ptr<ZaziDPPushConnectionDelegate> delegate = notificationDelegate()) {
        delegate->connectionError(std::make_shared<ZaziDPPushError>(ZaziDPPushError::kDomain, code, reason));
    }
}

ZaziDPHttpCompletion ZaziDPPushService::answerRule(Answer answer) {
    // The service stays until its answers are in, even when a newer one replaces it.
    return [self = shared_from_this(), answer](std::shared_ptr<ZaziDPHttpResponseProtocol> response) {
        std::shared_ptr<ZaziDPPushConnectionDelegate> delegate = self->notificationDelegate();
        if (!delegate || !response) return;
        const int32_t status = response->statusCode();
        if (status >= 200 && status <= 299) {
            switch (answer) {
            case Answer::Registration: delegate->receivedRegistrationData(response->body(), status); break;
            case Answer::Tracking: delegate->receivedEventTrackingResponseWithData(response->body(), status); break;
            case Answer::InApp: delegate->receivedInAppNotificationResponseWithData(response->body(), status); break;
            }
            return;
        }
        if (std::shared_ptr<const VantaError> error = response->error()) {
            delegate->connectionError(error);
            return;
        }
        delegate->connectionError(std::make_shared<ZaziDPPushError>(kZaziDPUrlErrorDomain, status, nullptr, response->body()));
    };
}

} // namespace Zazi::Vanta
