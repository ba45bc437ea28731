#include "sdk/push/ZaziDPPushConfig.h"

#include "sdk/core/VantaInfoDictionary.h"

#include <json/writer.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace Zazi::Vanta {

namespace {

std::optional<std::string> NonEmpty(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

// The locale the process runs in, as a locale identifier: "de_DE" of "de_DE.UTF-8@euro".
std::optional<std::string> CurrentLocaleIdentifier() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string text(value);
        text.resize(std::min(text.find_first_of(".@"), text.size()));
        if (text == "C" || text == "POSIX") return "en_US_POSIX";
        return NonEmpty(text);
    }
    return "en_US_POSIX";
}

// The default time zone's name: TZ, else the zone file /etc/localtime points at, else UTC.
std::optional<std::string> DefaultTimeZoneName() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) return std::string(*tz == ':' ? tz + 1 : tz);
    char target[PATH_MAX];
    const ssize_t length = ::readlink("/etc/localtime", target, sizeof target - 1);
    if (length > 0) {
        const std::string path(target, static_cast<size_t>(length));
        const std::string marker = "zoneinfo/";
        if (const size_t at = path.find(marker); at != std::string::npos && at + marker.size() < path.size())
            return path.substr(at + marker.size());
    }
    return "UTC";
}

void Put(ZaziDPPushConfig::Entries& entries, const char* key, const std::optional<std::string>& value) {
    if (value) entries.emplace_back(key, ::Json::Value(*value));
}

} // namespace

ZaziDPPushConfig::ZaziDPPushConfig() {
    locale = CurrentLocaleIdentifier();
    timezone = DefaultTimeZoneName();
    struct utsname name {};
    if (::uname(&name) == 0) {
        operatingSystem = NonEmpty(name.release);
        model = NonEmpty(name.machine);
    }
    if (const char* version = VantaInfoDictionary::getString("BundleVersion")) appVersion = NonEmpty(version);
}

ZaziDPPushConfig::ZaziDPPushConfig(std::string alias, std::optional<Bytes> token, std::optional<std::string> birth, bool useSandbox)
    : ZaziDPPushConfig() {
    userAlias = std::move(alias);
    registrationIdentifier = std::move(token);
    dateOfBirth = std::move(birth);
    sandbox = useSandbox;
}

ZaziDPPushConfig::ZaziDPPushConfig(std::string alias, std::optional<Bytes> token, std::optional<std::string> birth, bool useSandbox,
                                   float silentStart, float silentEnd)
    : ZaziDPPushConfig(std::move(alias), std::move(token), std::move(birth), useSandbox) {
    silentIntervalStart = silentStart;
    silentIntervalEnd = silentEnd;
}

const char* ZaziDPPushConfig::disabledReasonText(int32_t reason) {
    switch (reason) {
    case kZaziDPDisabledClientRegisterFailure: return "client_register_failure";
    case kZaziDPDisabledGameServer: return "game_server";
    default: return "opt_out";
    }
}

void ZaziDPPushConfig::setDisabled(bool isDisabled, int32_t reason) {
    disabled = isDisabled;
    if (isDisabled) disabledReason = disabledReasonText(reason);
}

std::string ZaziDPPushConfig::tokenText(const Bytes& token) {
    static const char* const kDigits = "0123456789abcdef";
    std::string text;
    text.reserve(token.size() * 2);
    for (uint8_t byte : token) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

ZaziDPPushConfig::Entries ZaziDPPushConfig::convertToDictionary() const {
    Entries entries;
    Put(entries, "userAlias", userAlias);
    entries.emplace_back("deviceType", deviceType);
    Put(entries, "operatingSystem", operatingSystem);
    entries.emplace_back("manufacturer", manufacturer);
    if (registrationIdentifier) entries.emplace_back("registrationIdentifier", tokenText(*registrationIdentifier));
    Put(entries, "deviceIdentifier", deviceIdentifier);
    Put(entries, "model", model);
    Put(entries, "appVersion", appVersion);
    Put(entries, "locale", locale);
    Put(entries, "timezone", timezone);
    if (silentIntervalStart) entries.emplace_back("silentIntervalStart", *silentIntervalStart);
    if (silentIntervalEnd) entries.emplace_back("silentIntervalEnd", *silentIntervalEnd);
    Put(entries, "dateOfBirth", dateOfBirth);
    entries.emplace_back("disabled", disabled ? "true" : "false");
    if (disabled) Put(entries, "disabledReason", disabledReason);
    entries.emplace_back("sandbox", sandbox ? "true" : "false");
    return entries;
}

std::string ZaziDPPrettyJson(const ZaziDPPushConfig::Entries& entries) {
    ::Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    std::string text = "{";
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string value = ::Json::writeString(builder, entries[i].second);
        // A nested object's lines move in by one level.
        for (size_t at = value.find('\n'); at != std::string::npos; at = value.find('\n', at + 1)) value.insert(at + 1, "  ");
        text += i == 0 ? "\n  " : ",\n  ";
        text += ::Json::valueToQuotedString(entries[i].first.c_str()) + " : " + value;
    }
    text += entries.empty() ? "}" : "\n}";
    return text;
}

} // namespace Zazi::Vanta
