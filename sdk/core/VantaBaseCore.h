#pragma once
// The SDK's core: the process-wide registry of components and the one life cycle that drives
// them (setup, restore, suspend, resume, cleanup, teardown) in registration order (suspend,
// cleanup and teardown in reverse). It follows the application's launch, background,
// foreground and terminate events, which the application life-cycle component hands to it.
// Misuse (a call in the wrong state) is logged at fatal level and otherwise ignored.
//
// The core is made on first use and starts itself at the application's launch (auto-started);
// at the application's end it cleans up, tears down and destroys itself. The components of the
// network, the backend environment and ids, the backend network, the operational telemetry and
// the store join its creation list as they are built.
#include "sdk/core/VantaApplicationLifeCycleImpl.h"
#include "sdk/core/VantaComponent.h"
#include "sdk/core/VantaLog.h"

#include <json/value.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class VantaApplicationEnvironmentImpl;
class VantaPersistenceServiceImpl;

enum VantaConfiguration : int32_t {
    kVantaConfigurationUnknown = 0,  // never a valid setting
    kVantaConfigurationInt = 1,
    kVantaConfigurationStage = 2,
    kVantaConfigurationLive = 3,
    kVantaConfigurationCustom = 4,
};

enum VantaCoreState : int32_t {
    kVantaCoreNew = 0,
    kVantaCoreAutoStarted = 1,
    kVantaCoreSetUp = 2,
    kVantaCoreTornDown = 3,
    kVantaCoreQuitPending = 4,
    kVantaCoreDestroyed = 5,
};

// Stages every registered component has reached.
enum VantaComponentStage : int32_t {
    kVantaStageNone = 0,
    kVantaStageSetUp = 1,
    kVantaStageRunning = 2,
    kVantaStageSuspended = 3,
};

constexpr const char* kVantaVersion = "1.28.11.0909";
constexpr const char* kVantaComponentIndependentSetupFinished = "vanta.notification.componentIndependentSetupFinished";
constexpr const char* kVantaConfigurationKey = "VantaConfiguration";

class VantaComponentManager final : public VantaLogSource {
public:
    // Makes a component of a class found by name.
    using Factory = std::shared_ptr<VantaComponent> (*)();

    const char* getLogSourceTitle() const override { return "Component"; }

    // Registers (or replaces, keeping its place in the order) and catches the component up with
    // the stage the registry has reached.
    void registerComponent(std::shared_ptr<VantaComponent> component, const std::string& componentId);
    void registerComponentClass(const std::string& className, const std::string& componentId);
    // Null for an id that is not registered.
    std::shared_ptr<VantaComponent> getComponent(const std::string& componentId) const;
    // Every component for the empty prefix; else those whose id begins with it, in order.
    std::vector<std::shared_ptr<VantaComponent>> getComponentList(const std::string& prefix) const;

    void setup();
    void restore();
    void suspend();
    void resume();
    void cleanup();
    void teardown();
    int32_t stage() const { return m_stage; }

    // The classes that registerComponentClass finds by name.
    static void registerClass(const std::string& className, Factory factory);

private:
    void forward(void (VantaComponent::*step)());
    void backward(void (VantaComponent::*step)());

    std::map<std::string, std::shared_ptr<VantaComponent>> m_componentMap;
    std::vector<std::string> m_components;
    int32_t m_stage = kVantaStageNone;
};

class VantaBaseCore : public std::enable_shared_from_this<VantaBaseCore>, public VantaApplicationLifecycleObserver {
public:
    // The core, made and initialised on first use; null once destroyed (until revive).
    static std::shared_ptr<VantaBaseCore> getInstance();
    // The core when one was made; never makes one.
    static std::shared_ptr<VantaBaseCore> getExistingInstance();
    // Test seam: replaces the core (null drops it) and clears the destroyed flag.
    static void injectMock(std::shared_ptr<VantaBaseCore> core);
    static void revive();

    VantaBaseCore() = default;
    ~VantaBaseCore() override;
    VantaBaseCore(const VantaBaseCore&) = delete;
    VantaBaseCore& operator=(const VantaBaseCore&) = delete;

    void initialize();
    void loadConfiguration();
    // The core when components may be reached; else null after a fatal line.
    std::shared_ptr<VantaBaseCore> activeValidate();
    void setup();
    void teardown();
    void restartWithConfiguration(int32_t configuration);
    void onApplicationLaunchWithOptions(const ::Json::Value& options) override;
    void onApplicationBackground() override;
    void onApplicationForeground() override;
    void onApplicationTerminate() override;
    void destroy();
    bool isActive() const { return m_state == kVantaCoreAutoStarted || m_state == kVantaCoreSetUp; }
    int32_t state() const { return m_state; }

    VantaComponentManager& componentManager() { return *m_componentManager; }
    int32_t configuration() const { return m_configuration; }
    const std::shared_ptr<VantaApplicationEnvironmentImpl>& applicationEnvironment() const { return m_applicationEnvironment; }
    const std::shared_ptr<VantaApplicationLifeCycleImpl>& applicationLifecycle() const { return m_applicationLifecycle; }
    const std::shared_ptr<VantaPersistenceServiceImpl>& persistenceService() const { return m_persistenceService; }

private:
    void startComponents();
    void fatal(const char* text);

    int32_t m_state = kVantaCoreNew;
    int32_t m_configuration = kVantaConfigurationUnknown;
    std::unique_ptr<VantaComponentManager> m_componentManager;
    std::shared_ptr<VantaApplicationLifeCycleImpl> m_applicationLifecycle;
    std::shared_ptr<VantaApplicationEnvironmentImpl> m_applicationEnvironment;
    std::shared_ptr<VantaPersistenceServiceImpl> m_persistenceService;
};

// The SDK's public face: the game and the SDK's own components look components up through it.
class VantaBase {
public:
    static void setupVanta();
    static void teardownVanta();
    static void registerComponent(std::shared_ptr<VantaComponent> component, const std::string& componentId);
    // Null whenever the core refuses access or is destroyed.
    static std::shared_ptr<VantaComponent> getComponent(const std::string& componentId);
    static std::vector<std::shared_ptr<VantaComponent>> getComponentList(const std::string& prefix);
    static int32_t getConfiguration();
    // For testing only: restarts every component under another configuration.
    static void restartWithConfiguration(int32_t configuration);
    static const char* configurationToName(int32_t configuration);
    static int32_t configurationFromName(const char* name);
};

// A component of another library that the SDK makes itself: one file-scope object per
// component registers its class and id while the process loads.
class VantaComponentRegistration {
public:
    VantaComponentRegistration(const char* componentId, const char* className, VantaComponentManager::Factory factory);
};

void RegisterVantaComponentClass(const char* componentId, const char* className);

// Test and QA seam.
class QaBase {
public:
    static void reviveApp() { VantaBaseCore::revive(); }
};

} // namespace Zazi::Vanta
