#pragma once
// Stand-in until the backend environment component is built: it has no director to ask, so it
// never updates by itself. It holds what a finished update would have brought (data or none,
// an update in progress or not) as its owner sets it, and announces the end of the start-up
// requests as the real component does, so that the backend network's wait for environment
// data runs against it.
#include "sdk/core/VantaComponent.h"
#include "sdk/core/VantaError.h"
#include "sdk/core/VantaLog.h"

#include <json/value.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Zazi::Vanta {

constexpr const char* kVantaEnvironmentStartupRequestsFinished = "vanta.environment.notification.startup_requests_finished";

class VantaVentrixEnvironmentImpl final : public VantaComponent, public VantaLogSource {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.environment.ventrix";

    static std::shared_ptr<VantaVentrixEnvironmentImpl> getComponent();

    const char* getComponentId() const override { return kComponentId; }
    const char* getLogSourceTitle() const override { return "VentrixEnv"; }

    bool isDataAvailable() const;
    bool isUpdateInProgress() const;
    // Refused while no update can run here (there is no director yet); none while one runs.
    std::shared_ptr<const VantaError> checkAndInitiateVentrixEnvironmentUpdate();
    std::optional<std::string> getSellId() const;
    std::optional<std::string> getZaziHardwareId() const;
    // The outcome of the last start-up requests, read by the observers of their notification.
    bool lastStartupSucceeded() const;
    std::shared_ptr<const VantaError> lastStartupError() const;

    // The stand-in's states, set by its owner: an update begins; it ends with the data (an
    // object with "sellId" and "hwId") or with an error, and the end is announced.
    void beginUpdate();
    void finishUpdate(std::optional<::Json::Value> data, std::shared_ptr<const VantaError> error);

private:
    mutable std::mutex m_lock;
    std::optional<::Json::Value> m_data;
    bool m_updating = false;
    bool m_lastSucceeded = false;
    std::shared_ptr<const VantaError> m_lastError;
};

// Stand-in until the backend id manager is built: there is no backend id yet.
class VantaVentrixIdManagerImpl {
public:
    static std::optional<std::string> getVentrixId() { return std::nullopt; }
};

} // namespace Zazi::Vanta
