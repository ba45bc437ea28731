#pragma once
// The registration record: what the push service is told about this device and its player, and
// the body it is written as. The device facts are read when the record is made; the device
// token and the device id are filled in later, by the remote-notification answer and by the push
// client.
#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zazi::Vanta {

// Why a device is registered as not taking push notes.
enum ZaziDPDisabledReason : int32_t {
    kZaziDPDisabledOptOut = 0,  // and every value not named here
    kZaziDPDisabledGameServer = 1,
    kZaziDPDisabledClientRegisterFailure = 2,
};

class ZaziDPPushConfig {
public:
    // The members of a JSON object in the order they are written.
    using Entries = std::vector<std::pair<std::string, ::Json::Value>>;
    using Bytes = std::vector<uint8_t>;

    ZaziDPPushConfig();
    ZaziDPPushConfig(std::string userAlias, std::optional<Bytes> registrationIdentifier, std::optional<std::string> dateOfBirth,
                     bool sandbox);
    ZaziDPPushConfig(std::string userAlias, std::optional<Bytes> registrationIdentifier, std::optional<std::string> dateOfBirth,
                     bool sandbox, float silentIntervalStart, float silentIntervalEnd);

    // "client_register_failure", "game_server", else "opt_out".
    static const char* disabledReasonText(int32_t reason);
    // Turning it off leaves the reason text as it was; the body then no longer carries it.
    void setDisabled(bool disabled, int32_t reason);
    // The registration body's members, each only when it has a value, "disabled" and "sandbox"
    // always.
    Entries convertToDictionary() const;
    // Lower-case hexadecimal, two digits a byte in byte order, no separators.
    static std::string tokenText(const Bytes& token);

    std::string deviceType = "IOS";
    std::string manufacturer = "Apple";
    std::optional<std::string> deviceIdentifier;
    std::optional<std::string> locale;
    std::optional<std::string> timezone;
    std::optional<std::string> operatingSystem;
    std::optional<std::string> appVersion;
    std::optional<std::string> model;
    bool disabled = false;
    std::optional<std::string> userAlias;
    std::optional<Bytes> registrationIdentifier;
    std::optional<std::string> dateOfBirth;
    bool sandbox = false;
    std::optional<double> silentIntervalStart;
    std::optional<double> silentIntervalEnd;
    std::optional<std::string> disabledReason;
    std::optional<std::string> appId;
    std::optional<std::string> country;
};

// A JSON object written with its members in the given order, two spaces a level.
std::string ZaziDPPrettyJson(const ZaziDPPushConfig::Entries& entries);

} // namespace Zazi::Vanta
