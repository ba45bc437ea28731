/*
 * Keeps what the backend's direction reply said, with the server URLs, ids, token and reply time
 * that go with it. A new reply enters through one setter, which takes the client secret out before
 * storing the rest; the readers then look values up in the stored JSON at each call and check
 * their type there. encode and decode turn the state into a JSON archive and back under the same
 * member names, without the secret. getKeysOfDifferences runs the same readers on two containers
 * and names the values that differ. Nothing here locks.
 */
#include "sdk/core/VantaEnvironmentDataContainer.h"
#include "data/json/OutsideAmount.h"

#include "sdk/core/VantaError.h"
#include "sdk/core/VantaLog.h"

#include <cmath>
#include <limits>

namespace Zazi::Vanta {

namespace {

class ContainerLogSource final : public VantaLogSource {
public:
    const char* getLogSourceTitle() const override { return "EnvironmentData"; }
};

// Made on first use and kept until the process ends, so the address handed to the log stays valid
// between calls.
const ContainerLogSource& ContainerLog() {
    static const ContainerLogSource source;
    return source;
}

// Member names of the archive, shared by encode and decode. If one is renamed, the value saved
// under the old name is no longer found on load.
constexpr const char* kKeyReply = "m_getDirectionResponseDictionary";
constexpr const char* kKeyServerUrls = "m_serverUrls";
constexpr const char* kKeyDeviceId = "m_zaziDeviceId";
constexpr const char* kKeyAnonymousId = "m_ventrixAnonymousId";
constexpr const char* kKeyTimestamp = "m_lastDirectorResponseTimestamp";
constexpr const char* kKeyToken = "m_anonymousUserToken";
constexpr const char* kKeyDataVersion = "dataVersion";
// A member of the reply itself, not of the archive around it.
constexpr const char* kClientSecret = "clientSecret";

// Service keys in the order their change keys are reported.
constexpr const char* kServerUrlChangeKeys[][2] = {
    {kVantaServerUrlAkamai, "ENVIRONMENT_KEY_SERVER_URL_AKAMAI"},
    {kVantaServerUrlDynamicMoreGames, "ENVIRONMENT_KEY_SERVER_URL_DYNAMIC_MORE_GAMES"},
    {kVantaServerUrlRampix, "ENVIRONMENT_KEY_SERVER_URL_RAMPIX"},
    {kVantaServerUrlOrbixAvatar, "ENVIRONMENT_KEY_SERVER_URL_ORBIX_AVATAR"},
    {kVantaServerUrlOrbixCasualApp, "ENVIRONMENT_KEY_SERVER_URL_ORBIX_CASUAL_APP"},
    {kVantaServerUrlOrbixCasualServer, "ENVIRONMENT_KEY_SERVER_URL_ORBIX_CASUAL_SERVER"},
    {kVantaServerUrlOrbixFriends, "ENVIRONMENT_KEY_SERVER_URL_ORBIX_FRIENDS"},
    {kVantaServerUrlGeoIp, "ENVIRONMENT_KEY_SERVER_URL_VENTRIX_CENTRAL_IP_GEOLOCATION"},
    {kVantaServerUrlDirector, "ENVIRONMENT_KEY_SERVER_URL_VENTRIX_DIRECTOR"},
    {kVantaServerUrlDrm, "ENVIRONMENT_KEY_SERVER_URL_VENTRIX_DRM"},
    {kVantaServerUrlMessageToUser, "ENVIRONMENT_KEY_SERVER_URL_VENTRIX_MESSAGE_TO_USER"},
    {kVantaServerUrlPushNotification, "ENVIRONMENT_KEY_SERVER_URL_VENTRIX_PUSH_NOTIFICATION"},
    {kVantaServerUrlProduct, "ENVIRONMENT_KEY_SERVER_URL_VENTRIX_PRODUCT"},
    {kVantaServerUrlS2s, "ENVIRONMENT_KEY_SERVER_URL_VENTRIX_S2S"},
    {kVantaServerUrlTracking, "ENVIRONMENT_KEY_SERVER_URL_VENTRIX_TRACKING"},
    {kVantaServerUrlUser, "ENVIRONMENT_KEY_SERVER_URL_VENTRIX_USER"},
    {kVantaServerUrlKelvdpFriendsHost, "ENVIRONMENT_KEY_SERVER_URL_KELVDP_FRIENDS_HOST"},
};

// A missing member reads as JSON null through the const lookup, so absent and wrongly typed both
// give nothing. An empty string counts as present here, unlike in replyString.
std::optional<std::string> ArchivedText(const ::Json::Value& archive, const char* key) {
    const ::Json::Value& value = archive[key];
    return value.isString() ? std::optional<std::string>(value.asString()) : std::nullopt;
}

// An integer reading of a reply number; none for other types and for values out of range.
std::optional<int64_t> ReplyInteger(const ::Json::Value& value) {
    int64_t number = 0;
    if (Zazi::Json::OutsideAmount::ValueField(value, INT64_MIN, INT64_MAX, number, "a direction reply number")) return number;
    return std::nullopt;
}

} // namespace

void VantaEnvironmentDataContainer::setGetDirectionResponseDictionary(std::optional<::Json::Value> reply) {
    // Dropped before the new reply is looked at, so a reply without a secret, or no reply at all,
    // never leaves the previous one in place.
    m_clientSecret.reset();
    // The secret stays in memory only: the reply is what gets archived.
    if (reply && reply->isObject() && reply->isMember(kClientSecret)) {
        const ::Json::Value secret = (*reply)[kClientSecret];
        // An empty or non-text secret is not kept, yet its member is still removed from the reply
        // below.
        if (secret.isString() && !secret.asString().empty()) m_clientSecret = secret.asString();
        reply->removeMember(kClientSecret);
    }
    m_getDirectionResponseDictionary = std::move(reply);
}

// Nothing unless the reply last set carried a secret. encode leaves it out, so a container
// restored from such an archive has none until a new reply brings one.
std::optional<std::string> VantaEnvironmentDataContainer::getKernexClientSecret() {
    return m_clientSecret;
}

std::optional<std::string> VantaEnvironmentDataContainer::getServerUrlWithKey(const std::string& key) {
    auto found = m_serverUrls.find(key);
    return found == m_serverUrls.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::optional<std::string> VantaEnvironmentDataContainer::replyNumberText(const char* key) const {
    // Looking a member up by name is valid only on a JSON object or null, so the type is checked
    // before the lookup.
    if (!m_getDirectionResponseDictionary || !m_getDirectionResponseDictionary->isObject()) return std::nullopt;
    const ::Json::Value& value = (*m_getDirectionResponseDictionary)[key];
    // An identifier past the signed range is passed on as the library writes it, digit for digit.
    if (value.type() == ::Json::uintValue && !value.isInt64()) return value.asString();
    if (std::optional<int64_t> number = ReplyInteger(value)) return std::to_string(*number);
    return std::nullopt;
}

std::optional<std::string> VantaEnvironmentDataContainer::replyString(const char* key) const {
    if (!m_getDirectionResponseDictionary || !m_getDirectionResponseDictionary->isObject()) return std::nullopt;
    const ::Json::Value& value = (*m_getDirectionResponseDictionary)[key];
    // An empty text is treated like a missing one, so callers get either nothing or at least one
    // character.
    if (!value.isString() || value.asString().empty()) return std::nullopt;
    return value.asString();
}

int32_t VantaEnvironmentDataContainer::getLatestAppVersionCheckResult() {
    if (!m_getDirectionResponseDictionary || !m_getDirectionResponseDictionary->isObject()) return 0;
    std::optional<int64_t> result = ReplyInteger((*m_getDirectionResponseDictionary)["appUpgrade"]);
    // Only 0, 1 and 2 are accepted: a reply with 3 gives 0, the same answer as no reply, so
    // callers can't tell these cases apart.
    return result && *result >= 0 && *result <= 2 ? static_cast<int32_t>(*result) : 0;
}

// Returns -1 when there is no reply or no such member, and 0 when the member is there but can't be
// read as an integer. Other values are clamped to 32 bits: 3000000000 becomes 2147483647 rather
// than wrapping to a negative number. A reply may also hold -1 itself.
int32_t VantaEnvironmentDataContainer::getTrackingPostInterval() {
    if (!m_getDirectionResponseDictionary || !m_getDirectionResponseDictionary->isObject() ||
        !m_getDirectionResponseDictionary->isMember("telemetryFreq")) {
        return -1;
    }
    std::optional<int64_t> interval = ReplyInteger((*m_getDirectionResponseDictionary)["telemetryFreq"]);
    if (!interval) return 0;
    if (*interval > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (*interval < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(*interval);
}

::Json::Value VantaEnvironmentDataContainer::encode() const {
    ::Json::Value archive(::Json::objectValue);
    archive[kKeyDataVersion] = kDataVersion;
    // Optional values are written only when present, so that decode finds them absent again
    // instead of empty.
    if (m_getDirectionResponseDictionary) archive[kKeyReply] = *m_getDirectionResponseDictionary;
    ::Json::Value urls(::Json::objectValue);
    for (const auto& [key, url] : m_serverUrls) urls[key] = url;
    archive[kKeyServerUrls] = urls;
    if (m_zaziDeviceId) archive[kKeyDeviceId] = *m_zaziDeviceId;
    if (m_ventrixAnonymousId) archive[kKeyAnonymousId] = *m_ventrixAnonymousId;
    if (m_lastDirectorResponseTimestamp) archive[kKeyTimestamp] = *m_lastDirectorResponseTimestamp;
    if (m_anonymousUserToken) archive[kKeyToken] = *m_anonymousUserToken;
    return archive;
}

// Null only when the archive is not an object. A member that is missing or of the wrong type just
// leaves its own field unset, and the rest is still loaded.
std::shared_ptr<VantaEnvironmentDataContainer> VantaEnvironmentDataContainer::decode(const ::Json::Value& archive) {
    if (!archive.isObject()) return nullptr;
    auto container = std::make_shared<VantaEnvironmentDataContainer>();
    const ::Json::Value& version = archive[kKeyDataVersion];
    // Stays 0 if no version can be read. The number is only logged: archives of every version are
    // read in the same way.
    int32_t dataVersion = 0;
    Zazi::Json::OutsideAmount::ValueField(version, INT32_MIN, INT32_MAX, dataVersion, "the environment archive's version");
    VantaLog::getComponent().write(kVantaLogVerbose, &ContainerLog(), "Loaded EnvironmentDataContainer using dataVersion, %d.", dataVersion);
    // Goes through the setter, so a secret found inside an archived reply is moved to memory and
    // does not reach the next archive.
    if (archive[kKeyReply].isObject()) container->setGetDirectionResponseDictionary(archive[kKeyReply]);
    const ::Json::Value& urls = archive[kKeyServerUrls];
    // A list above the limit is ignored as a whole, not cut to size; within it, entries that are
    // not text are skipped one by one.
    if (urls.isObject() && urls.size() <= kMaxServerUrls) {
        for (const std::string& key : urls.getMemberNames()) {
            if (urls[key].isString()) container->m_serverUrls[key] = urls[key].asString();
        }
    }
    container->m_zaziDeviceId = ArchivedText(archive, kKeyDeviceId);
    container->m_ventrixAnonymousId = ArchivedText(archive, kKeyAnonymousId);
    double stamp = 0.0;
    if (Zazi::Json::OutsideAmount::ValueFraction(archive[kKeyTimestamp], Zazi::Json::OutsideAmount::Kind::kSeconds, stamp, "the environment archive's reply date"))
        container->m_lastDirectorResponseTimestamp = stamp;
    container->m_anonymousUserToken = ArchivedText(archive, kKeyToken);
    return container;
}

// Compares text values, then server URLs, then the version check result, and collects the change
// key of each that differs. other may be null.
std::set<std::string> VantaEnvironmentDataContainer::getKeysOfDifferences(VantaEnvironmentDataContainer* other) {
    std::set<std::string> keys;
    auto compare = [&keys](const std::optional<std::string>& mine, const std::optional<std::string>& theirs, const char* changeKey) {
        // Two values match only when both are present and equal. A value missing on both sides is
        // therefore reported too, and with a null other every text and URL key is.
        if (!mine || !theirs || *mine != *theirs) keys.insert(changeKey);
    };
    using Getter = std::optional<std::string> (VantaEnvironmentDataContainer::*)();
    const std::pair<Getter, const char*> fields[] = {
        {&VantaEnvironmentDataContainer::getZaziDeviceId, kVantaEnvironmentKeyDeviceId},
        {&VantaEnvironmentDataContainer::getZaziHardwareId, kVantaEnvironmentKeyHardwareId},
        {&VantaEnvironmentDataContainer::getVentrixId, kVantaEnvironmentKeyVentrixId},
        {&VantaEnvironmentDataContainer::getSellId, kVantaEnvironmentKeySellId},
        {&VantaEnvironmentDataContainer::getProductId, kVantaEnvironmentKeyProductId},
        {&VantaEnvironmentDataContainer::getAnonymousUserToken, kVantaEnvironmentKeyAnonymousUserToken},
    };
    for (const auto& [getter, changeKey] : fields) {
        compare((this->*getter)(), other ? (other->*getter)() : std::nullopt, changeKey);
    }
    for (const auto& [serviceKey, changeKey] : kServerUrlChangeKeys) {
        compare(getServerUrlWithKey(serviceKey), other ? other->getServerUrlWithKey(serviceKey) : std::nullopt, changeKey);
    }
    // A null other counts as 0 here, so this key is then reported only if this container's own
    // result is 1 or 2.
    if (getLatestAppVersionCheckResult() != (other ? other->getLatestAppVersionCheckResult() : 0)) {
        keys.insert(kVantaEnvironmentKeyAppVersionCheckResult);
    }
    return keys;
}

} // namespace Zazi::Vanta
