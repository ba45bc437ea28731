#pragma once
// What the SDK needs to know of the application and the device: bundle values, the application's
// language code (chosen by the game or taken from the device, checked and kept), the SDK's
// document, cache and temporary folders, the carrier, the device model, addresses and
// identifiers, the id the game gives its player, and the legal minimum age of the player's region
// (asked of the backend's geographic service and kept for a day).
//
// On this system no hardware address or device identifier ever leaves the machine: the
// "hardware address" is a random per-install address (locally administered, so it can never be
// a real one) and the vendor identifier a random per-install UUID, both kept in the secret store.
// There is no cellular carrier, advertising identifier or install attribution.
#include "sdk/core/VantaComponent.h"
#include "sdk/core/VantaLog.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Zazi::Vanta {

class VantaBaseCore;

constexpr const char* kVantaLanguageChange = "vanta.notification.languageChange";
// Posted after each minimum-age lookup; its outcome is read from lastAgeComplianceError.
constexpr const char* kVantaAgeComplianceRefreshed = "vanta.notification.age_compliance_refreshed";

class VantaError;

class VantaApplicationEnvironmentImpl final : public VantaComponent, public VantaLogSource {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.environment.application";
    static constexpr const char* kLanguageKey = "language";
    static constexpr const char* kPlayerIdKey = "vanta_applicationenvironment_game_specified_id";
    static constexpr const char* kInstallAddressItem = "com.zazi.vanta.environment.installaddress";
    static constexpr const char* kVendorIdItem = "com.zazi.vanta.environment.vendorid";

    explicit VantaApplicationEnvironmentImpl(const std::shared_ptr<VantaBaseCore>& core);

    // The core's component, without the core's access check.
    static std::shared_ptr<VantaApplicationEnvironmentImpl> getComponent();

    const char* getComponentId() const override { return kComponentId; }
    const char* getLogSourceTitle() const override { return "AppEnv"; }
    void setup() override;
    void restore() override;

    std::optional<std::string> getApplicationBundleId();
    void setApplicationBundleId(const std::string& bundleId);
    std::optional<std::string> getApplicationName();
    std::optional<std::string> getApplicationVersion();
    std::optional<std::string> getApplicationLanguageCode() const;
    // The first two characters of the code.
    std::optional<std::string> getShortApplicationLanguageCode() const;
    // The game's choice: checked, announced when it changes, and kept.
    void setApplicationLanguageCode(const std::string& code) { setApplicationLanguageCode(code, false); }
    void setApplicationLanguageCode(const std::string& code, bool fromDevice);
    // Underscores become hyphens; a malformed or unknown code is taken with an error line.
    // Nothing for an empty code.
    std::optional<std::string> validatedLanguageCode(const std::string& code);
    // The first of the user's preferred languages (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG).
    std::string getDeviceLanguage() const;

    std::string getDocumentPath() const;
    std::string getCachePath() const;
    std::string getTempPath() const;
    std::string getCarrier();
    std::string getDeviceString() const;
    std::string getMACAddress();
    std::string getIPAddress() const;
    std::optional<std::string> getIdentifierForVendor();
    std::optional<std::string> getIdentifierForAdvertiser() const { return std::nullopt; }
    std::optional<std::string> getGameSpecifiedPlayerId() const;
    void setGameSpecifiedPlayerId(const std::string& playerId);
    bool getIadAttribution() const { return m_iadAttribution; }

    static constexpr double kAgeComplianceLifetime = 86400.0;  // seconds a looked-up age stays valid
    // The stored minimum age while it is fresh, else -1.
    int32_t getAgeCompliance();
    // Starts a lookup; its end is announced by kVantaAgeComplianceRefreshed (at once without network).
    void refreshAgeCompliance();
    // The last lookup's failure ("error"), null when it succeeded ("result" "1").
    std::shared_ptr<const VantaError> lastAgeComplianceError() const;

private:
    void finishAgeCompliance(std::shared_ptr<const VantaError> error);

    std::string configurationFolder() const;

    std::weak_ptr<VantaBaseCore> m_core;
    std::optional<std::string> m_language;
    std::optional<std::string> m_bundleId;
    std::optional<std::string> m_gameSpecifiedPlayerId;
    bool m_iadAttribution = false;
    std::shared_ptr<const VantaError> m_ageComplianceError;
    mutable std::mutex m_lock;
};

} // namespace Zazi::Vanta
