#pragma once
// Which backend id the SDK reports for the player: the installation's anonymous backend id
// (issued once by the backend, then kept) or, after a login by an authenticator, the numeric
// account id in its place. Both are persisted; the anonymous id is carried over from the data of
// earlier SDK versions, follows the end of every environment update, and changes of either are
// announced (the old and new ids are then read from lastAnonymousIdChange / lastVentrixIdChange).
#include "sdk/core/VantaComponent.h"
#include "sdk/core/VantaError.h"
#include "sdk/core/VantaLog.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace Zazi::Vanta {

constexpr const char* kVantaAnonymousVentrixIdChanged = "vanta.ventrixidmanager.notification.anonymous_ventrix_id_changed";
constexpr const char* kVantaVentrixIdChanged = "vanta.ventrixidmanager.notification.ventrix_id_changed";

class VantaVentrixIdManagerImpl final : public VantaComponent, public VantaLogSource {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.ventrixidmanager";
    static constexpr const char* kAnonymousStoreId = "com.zazi.vanta.ventrixidmanager.anonymousId";
    static constexpr const char* kDataVersion = "1.0.0";
    // The legacy files hold a few short ids; anything larger is not one of them.
    static constexpr size_t kMaxLegacyIdBytes = 4096;

    static std::shared_ptr<VantaVentrixIdManagerImpl> getComponent();
    ~VantaVentrixIdManagerImpl() override;

    const char* getComponentId() const override { return kComponentId; }
    const char* getLogSourceTitle() const override { return "VentrixId"; }
    void restore() override { wakeup(); }
    void suspend() override { sleep(); }
    void resume() override { wakeup(); }
    void cleanup() override { sleep(); }

    std::optional<std::string> getVentrixId();
    std::optional<std::string> getAnonymousVentrixId();
    std::shared_ptr<const VantaError> loginWithVentrixId(const std::string& ventrixId, const std::string& authenticator);
    std::shared_ptr<const VantaError> logoutFromAuthenticator(const std::string& authenticator);

    void setAnonymousVentrixId(const std::optional<std::string>& id);
    void setCurrentVentrixId(const std::optional<std::string>& id);
    std::optional<std::string> anonymousVentrixId() const;
    std::optional<std::string> currentVentrixId() const;
    std::optional<std::string> authenticatorIdentifier() const;
    void setAuthenticatorIdentifier(std::optional<std::string> authenticator);
    // The ids of the last announced change ("previousVentrixId", "currentVentrixId").
    std::pair<std::string, std::string> lastAnonymousIdChange() const;
    std::pair<std::string, std::string> lastVentrixIdChange() const;

    void restoreFromPersistent();
    void saveDataToPersistent();
    void wakeup();
    void sleep();
    void onVentrixEnvironmentStartupRequestsFinished();

private:
    static void onEnvironmentNotification(void* context);
    std::optional<std::string> legacyAnonymousId();

    std::optional<std::string> m_anonymousVentrixId;
    std::optional<std::string> m_currentVentrixId;
    std::optional<std::string> m_authenticatorIdentifier;
    std::pair<std::string, std::string> m_lastAnonymousIdChange;
    std::pair<std::string, std::string> m_lastVentrixIdChange;
    bool m_observing = false;
    mutable std::recursive_mutex m_lock;
};

} // namespace Zazi::Vanta
