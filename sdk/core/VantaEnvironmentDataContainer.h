#pragma once
// One set of backend environment data: what the start-up requests learned (the director's reply,
// the services' base URLs, the device id, the anonymous backend id, when the director answered)
// and the anonymous user token. It answers the same read interface as the live environment, so a
// stored set reads like the live one, and it tells which change keys differ from another set.
//
// Archived form (a value of a persistence store): a JSON object with "dataVersion" 2 and the
// fields under their keys; the director reply's "clientSecret" is never part of it.
#include "sdk/core/VantaComponent.h"

#include <json/value.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace Zazi::Vanta {

// Service keys of the director's "serverData".
constexpr const char* kVantaServerUrlAkamai = "akamai.url";
constexpr const char* kVantaServerUrlDynamicMoreGames = "dmg.url";
constexpr const char* kVantaServerUrlRampix = "rampix.url";
constexpr const char* kVantaServerUrlOrbixAvatar = "avatars.url";
constexpr const char* kVantaServerUrlOrbixCasualApp = "orbixcasualapp.url";
constexpr const char* kVantaServerUrlOrbixCasualServer = "orbixcasualserver.url";
constexpr const char* kVantaServerUrlOrbixFriends = "friends.url";
constexpr const char* kVantaServerUrlGeoIp = "geoip.url";
constexpr const char* kVantaServerUrlDirector = "ventrix.director";
constexpr const char* kVantaServerUrlDrm = "ventrix.drm";
constexpr const char* kVantaServerUrlMessageToUser = "ventrix.m2u";
constexpr const char* kVantaServerUrlPushNotification = "ventrix.pns";
constexpr const char* kVantaServerUrlProduct = "ventrix.product";
constexpr const char* kVantaServerUrlS2s = "ventrix.s2s";
constexpr const char* kVantaServerUrlTracking = "ventrix.tracking";
constexpr const char* kVantaServerUrlUser = "ventrix.user";
constexpr const char* kVantaServerUrlKelvdpFriendsHost = "kelvdp.friends.host";
constexpr const char* kVantaServerUrlEns = "ens.url";

constexpr const char* kVantaEnvironmentKeyDeviceId = "ENVIRONMENT_KEY_KELVDEVICEID";
constexpr const char* kVantaEnvironmentKeyHardwareId = "ENVIRONMENT_KEY_KELVHARDWAREID";
constexpr const char* kVantaEnvironmentKeyVentrixId = "ENVIRONMENT_KEY_VENTRIXID";
constexpr const char* kVantaEnvironmentKeySellId = "ENVIRONMENT_KEY_SELLID";
constexpr const char* kVantaEnvironmentKeyProductId = "ENVIRONMENT_KEY_PRODUCTID";
constexpr const char* kVantaEnvironmentKeyAnonymousUserToken = "ENVIRONMENT_KEY_ANONYMOUS_USER_TOKEN";
constexpr const char* kVantaEnvironmentKeyAppVersionCheckResult = "ENVIRONMENT_KEY_APPVERSION_CHECK_RESULT";

// The read interface of the backend environment, answered by the live component and by a stored
// data set alike.
class VantaVentrixEnvironment : public VantaComponent {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.environment.ventrix";

    const char* getComponentId() const override { return kComponentId; }
    virtual std::optional<std::string> getZaziDeviceId() = 0;
    virtual std::optional<std::string> getVentrixId() = 0;
    virtual std::optional<std::string> getSellId() = 0;
    virtual std::optional<std::string> getProductId() = 0;
    virtual std::optional<std::string> getZaziHardwareId() = 0;
    virtual std::optional<std::string> getKernexClientId() = 0;
    virtual std::optional<std::string> getKernexClientSecret() = 0;
    virtual std::optional<std::string> getMdmAppKey() = 0;
    virtual std::optional<std::string> getServerUrlWithKey(const std::string& key) = 0;
    virtual int32_t getLatestAppVersionCheckResult() = 0;
    virtual int32_t getTrackingPostInterval() = 0;
    virtual bool isDataAvailable() = 0;
    virtual bool isUpdateInProgress() = 0;
    virtual std::shared_ptr<const class VantaError> checkAndInitiateVentrixEnvironmentUpdate() = 0;
    virtual std::optional<std::string> getAnonymousUserToken() = 0;
};

class VantaEnvironmentDataContainer final : public VantaVentrixEnvironment {
public:
    static constexpr int32_t kDataVersion = 2;
    // A stored table of service URLs larger than this is not loaded (the director names seventeen).
    static constexpr size_t kMaxServerUrls = 256;

    using ServerUrls = std::map<std::string, std::string>;

    std::optional<std::string> getZaziDeviceId() override { return m_zaziDeviceId; }
    std::optional<std::string> getVentrixId() override { return m_ventrixAnonymousId; }
    std::optional<std::string> getSellId() override { return replyNumberText("sellId"); }
    std::optional<std::string> getProductId() override { return replyNumberText("productId"); }
    std::optional<std::string> getZaziHardwareId() override { return replyNumberText("hwId"); }
    std::optional<std::string> getKernexClientId() override { return replyString("clientId"); }
    std::optional<std::string> getKernexClientSecret() override;
    std::optional<std::string> getMdmAppKey() override { return replyString("mdmAppKey"); }
    std::optional<std::string> getServerUrlWithKey(const std::string& key) override;
    int32_t getLatestAppVersionCheckResult() override;
    int32_t getTrackingPostInterval() override;
    bool isDataAvailable() override { return true; }
    bool isUpdateInProgress() override { return false; }
    std::shared_ptr<const VantaError> checkAndInitiateVentrixEnvironmentUpdate() override { return nullptr; }
    std::optional<std::string> getAnonymousUserToken() override { return m_anonymousUserToken; }

    // The director's reply, without its "clientSecret" (kept apart, in memory only).
    const std::optional<::Json::Value>& getDirectionResponseDictionary() const { return m_getDirectionResponseDictionary; }
    void setGetDirectionResponseDictionary(std::optional<::Json::Value> reply);
    const ServerUrls& serverUrls() const { return m_serverUrls; }
    void setServerUrls(ServerUrls urls) { m_serverUrls = std::move(urls); }
    const std::optional<std::string>& zaziDeviceId() const { return m_zaziDeviceId; }
    void setZaziDeviceId(std::optional<std::string> id) { m_zaziDeviceId = std::move(id); }
    const std::optional<std::string>& ventrixAnonymousId() const { return m_ventrixAnonymousId; }
    void setVentrixAnonymousId(std::optional<std::string> id) { m_ventrixAnonymousId = std::move(id); }
    const std::optional<std::string>& anonymousUserToken() const { return m_anonymousUserToken; }
    void setAnonymousUserToken(std::optional<std::string> token) { m_anonymousUserToken = std::move(token); }
    // Seconds since the epoch.
    const std::optional<double>& mostRecentDirectorResponseTimestamp() const { return m_lastDirectorResponseTimestamp; }
    void setMostRecentDirectorResponseTimestamp(std::optional<double> stamp) { m_lastDirectorResponseTimestamp = stamp; }

    ::Json::Value encode() const;
    // Null for a value that is not an object; fields of the wrong type stay empty.
    static std::shared_ptr<VantaEnvironmentDataContainer> decode(const ::Json::Value& archive);

    // This set is the new data; the other (possibly null) the previous. Empty when nothing differs.
    std::set<std::string> getKeysOfDifferences(VantaEnvironmentDataContainer* other);

private:
    std::optional<std::string> replyNumberText(const char* key) const;
    std::optional<std::string> replyString(const char* key) const;

    std::optional<::Json::Value> m_getDirectionResponseDictionary;
    std::optional<std::string> m_clientSecret;
    ServerUrls m_serverUrls;
    std::optional<std::string> m_zaziDeviceId;
    std::optional<std::string> m_ventrixAnonymousId;
    std::optional<double> m_lastDirectorResponseTimestamp;
    std::optional<std::string> m_anonymousUserToken;
};

} // namespace Zazi::Vanta
