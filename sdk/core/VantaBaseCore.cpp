/*
 * One process-wide core owns a registry of components and drives them through setup, restore,
 * suspend, resume, cleanup and teardown. The facade's calls obtain the core from a locked slot,
 * which creates it on first use and gives null after it is destroyed. The core's state decides
 * which calls are accepted, while the registry's own stage tells how far a component added late
 * must be brought. Starting steps run in registration order and ending steps in reverse. State
 * changes sit between the passes because they decide whether components can look each other up at
 * that moment.
 */
#include "sdk/core/VantaBaseCore.h"

#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaOperationalTelemetryDispatchImpl.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"
#include "sdk/core/VantaVentrixIdManagerImpl.h"
#include "sdk/core/VantaVentrixNetworkImpl.h"
#include "sdk/push/VantaPushOrraImpl.h"
#include "sdk/tracking/VantaTargetedCrossPromotionImpl.h"
#include "sdk/tracking/VantaTrackingEventWrangler.h"
#include "sdk/tracking/VantaTrackingS2SImpl.h"
#include "sdk/tracking/VantaTrackingThreadProxy.h"
#include "sdk/tracking/VantaTrackingVentrixImpl.h"
#include "sdk/tracking/VantaTrackingWrangler.h"

#include "platform/NotificationCenter.h"
#include "sdk/store/VantaMTXITunes.h"

#include <algorithm>
#include <mutex>

namespace Zazi::Vanta {

namespace {

// The tracking worker asks for the core too: the slot's changes and reads are locked (never
// across making or ending a core, which may ask for it again).
struct CoreSlot {
    std::mutex mLock;
    std::shared_ptr<VantaBaseCore> mCore;
    // Set by destroy, this stops getInstance from quietly making a new core during exit; revive
    // and injectMock clear it.
    bool mDestroyed = false;
};

// Never destroyed: the core may still be asked for while the process exits.
CoreSlot& Slot() {
    static CoreSlot* slot = new CoreSlot;
    return *slot;
}

std::map<std::string, VantaComponentManager::Factory>& ComponentClasses() {
    // The table belongs to the process and not to one core, so class names registered before a
    // core exists, or for an earlier one, stay known. Building it on first use also lets static
    // objects in other source files register during start-up.
    static auto* classes = new std::map<std::string, VantaComponentManager::Factory>;
    return *classes;
}

VantaLogImpl& Log() { return VantaLog::getComponent(); }

// Another step of a replaced or late component, as far as the registry's stage demands.
void CatchUp(VantaComponent* replaced, VantaComponent& added, int32_t stage) {
    // Before the first setup there is nothing to catch up with: the registry's own pass will reach
    // the new component.
    if (stage == kVantaStageNone) return;
    if (replaced) {
        // The old component is wound down from the stage it had reached before the new one is
        // brought up to it. In the suspended stage the old one gets resume, cleanup and teardown,
        // then the new one setup, restore and suspend; in the set-up stage it is just teardown and
        // then setup.
        if (stage == kVantaStageSuspended) replaced->resume();
        if (stage == kVantaStageRunning || stage == kVantaStageSuspended) replaced->cleanup();
        replaced->teardown();
    }
    added.setup();
    if (stage == kVantaStageRunning || stage == kVantaStageSuspended) added.restore();
    if (stage == kVantaStageSuspended) added.suspend();
}

} // namespace

// ---- the registry ----

void VantaComponentManager::registerClass(const std::string& className, Factory factory) {
    // A null factory is ignored, so a stored one can be called unchecked. A repeated name takes
    // the later factory.
    if (factory) ComponentClasses()[className] = factory;
}

void VantaComponentManager::registerComponent(std::shared_ptr<VantaComponent> component, const std::string& componentId) {
    if (componentId.empty()) {
        Log().write(kVantaLogFatal, this, "Cannot register component without valid componentId");
        return;
    }
    if (!component) {
        Log().write(kVantaLogFatal, this, "Try to register invalid component with id: %s", componentId.c_str());
        return;
    }
    std::shared_ptr<VantaComponent> replaced;
    auto found = m_componentMap.find(componentId);
    if (found != m_componentMap.end()) {
        Log().write(kVantaLogInfo, this, "Register module(overwrite): %s", componentId.c_str());
        replaced = found->second;
        // The id keeps its place in m_components, so a replacement runs at the same point of each
        // pass as the component it replaces. The local pointer keeps the old one alive for its
        // last steps.
        found->second = component;
    } else {
        Log().write(kVantaLogInfo, this, "Register module: %s", componentId.c_str());
        m_components.push_back(componentId);
        m_componentMap.emplace(componentId, component);
    }
    // The map is updated first, so a lookup made during these steps finds the new component.
    CatchUp(replaced.get(), *component, m_stage);
}

void VantaComponentManager::registerComponentClass(const std::string& className, const std::string& componentId) {
    if (componentId.empty()) {
        Log().write(kVantaLogFatal, this, "Cannot register component without valid componentId");
        return;
    }
    auto found = ComponentClasses().find(className);
    if (found == ComponentClasses().end()) {
        Log().write(kVantaLogFatal, this, "Cannot find class with name %s", className.c_str());
        return;
    }
    // If the factory returns null, registerComponent logs it and leaves the registry unchanged.
    registerComponent(found->second(), componentId);
}

std::shared_ptr<VantaComponent> VantaComponentManager::getComponent(const std::string& componentId) const {
    auto found = m_componentMap.find(componentId);
    return found == m_componentMap.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<VantaComponent>> VantaComponentManager::getComponentList(const std::string& prefix) const {
    std::vector<std::shared_ptr<VantaComponent>> list;
    for (const std::string& id : m_components) {
        // This is a plain text match from the start of the id, so "com.zazi.vanta.environment"
        // finds "com.zazi.vanta.environment.application", and an empty prefix finds everything.
        // The result is in registration order.
        if (id.compare(0, prefix.size(), prefix) == 0) list.push_back(m_componentMap.at(id));
    }
    return list;
}

// A step may register further components; the walk takes the order as it stood when it began.
void VantaComponentManager::forward(void (VantaComponent::*step)()) {
    // Copying the ids keeps the loop valid when a step registers a component and m_components
    // grows. Looking each id up at its turn means that a component replaced during the walk is
    // reached as its replacement.
    const std::vector<std::string> order = m_components;
    for (const std::string& id : order) {
        if (std::shared_ptr<VantaComponent> component = getComponent(id)) (component.get()->*step)();
    }
}

void VantaComponentManager::backward(void (VantaComponent::*step)()) {
    const std::vector<std::string> order = m_components;
    // Later components may rely on earlier ones, so they are stopped first.
    for (auto id = order.rbegin(); id != order.rend(); ++id) {
        if (std::shared_ptr<VantaComponent> component = getComponent(*id)) (component.get()->*step)();
    }
}

// None of these passes checks the stage it starts from; the core's state machine has to call them
// in a valid order. The stage recorded after each walk is what CatchUp uses for later
// registrations.
void VantaComponentManager::setup() {
    forward(&VantaComponent::setup);
    m_stage = kVantaStageSetUp;
}

void VantaComponentManager::restore() {
    forward(&VantaComponent::restore);
    m_stage = kVantaStageRunning;
}

void VantaComponentManager::suspend() {
    backward(&VantaComponent::suspend);
    m_stage = kVantaStageSuspended;
}

void VantaComponentManager::resume() {
    forward(&VantaComponent::resume);
    m_stage = kVantaStageRunning;
}

void VantaComponentManager::cleanup() {
    backward(&VantaComponent::cleanup);
    m_stage = kVantaStageSetUp;
}

void VantaComponentManager::teardown() {
    backward(&VantaComponent::teardown);
    m_stage = kVantaStageNone;
}

// ---- the core ----

std::shared_ptr<VantaBaseCore> VantaBaseCore::getExistingInstance() {
    // Unlike getInstance, this never creates a core, so the result may be null.
    CoreSlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.mLock);
    return slot.mCore;
}

std::shared_ptr<VantaBaseCore> VantaBaseCore::getInstance() {
    CoreSlot& slot = Slot();
    std::shared_ptr<VantaBaseCore> core;
    {
        std::lock_guard<std::mutex> guard(slot.mLock);
        if (slot.mCore) return slot.mCore;
        // The existing core is checked first, so this flag matters only when the slot is empty.
        if (slot.mDestroyed) return nullptr;
        // The slot is filled before initialize runs, so a call back into getInstance from there
        // gets this same core instead of making a second. The lock is released first because
        // std::mutex is not recursive and such a call would deadlock.
        slot.mCore = std::make_shared<VantaBaseCore>();
        // Hold it: initialising may already reach the core through the facade.
        core = slot.mCore;
    }
    Log().writeWithTitle(kVantaLogInfo, "VANTA", "VANTA VERSION %s (Build %s)", kVantaVersion, kVantaVersion);
    Log().writeWithTitle(kVantaLogInfo, "VANTA", "BUILD DATE: %s, %s", __DATE__, __TIME__);
    core->initialize();
    return core;
}

void VantaBaseCore::injectMock(std::shared_ptr<VantaBaseCore> core) {
    CoreSlot& slot = Slot();
    // The old core goes after the slot holds its replacement, outside the lock.
    std::shared_ptr<VantaBaseCore> old;
    // Locals are destroyed in reverse order: the guard, declared after old, unlocks first, and
    // only then can the old core's destructor run. Swapping the two declarations would end that
    // core under the lock. A null argument empties the slot, and the next getInstance makes a new
    // core.
    std::lock_guard<std::mutex> guard(slot.mLock);
    old = std::move(slot.mCore);
    slot.mCore = std::move(core);
    slot.mDestroyed = false;
}

void VantaBaseCore::revive() {
    CoreSlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.mLock);
    slot.mDestroyed = false;
}

VantaBaseCore::~VantaBaseCore() = default;

// This cannot be part of the constructor, because shared_from_this works only once a shared
// pointer owns the core. The new registry has not been set up yet, so registering here runs no
// component step; it only fixes the order of the later passes.
void VantaBaseCore::initialize() {
    m_state = kVantaCoreNew;
    loadConfiguration();
    m_componentManager = std::make_unique<VantaComponentManager>();
    VantaLog::getComponent().connectToCore(shared_from_this());
    // The component keeps only a weak pointer to the core. The core owns the component, so a
    // strong one would form a cycle and neither would be freed.
    m_applicationLifecycle = std::make_shared<VantaApplicationLifeCycleImpl>(shared_from_this());
    m_applicationEnvironment = std::make_shared<VantaApplicationEnvironmentImpl>(shared_from_this());
    m_persistenceService = std::make_shared<VantaPersistenceServiceImpl>();
    m_componentManager->registerComponent(m_applicationEnvironment, VantaApplicationEnvironmentImpl::kComponentId);
    m_componentManager->registerComponent(VantaLog::getSharedComponent(), VantaLogImpl::kComponentId);
    m_componentManager->registerComponent(m_applicationLifecycle, VantaApplicationLifeCycleImpl::kComponentId);
    m_componentManager->registerComponent(m_persistenceService, VantaPersistenceServiceImpl::kComponentId);
    // The exchanges record into the telemetry component, which is registered after them.
    auto telemetry = std::make_shared<VantaOperationalTelemetryDispatchImpl>();
    m_componentManager->registerComponent(std::make_shared<VantaNetworkImpl>(telemetry), VantaNetworkImpl::kComponentId);
    m_componentManager->registerComponent(std::make_shared<VantaVentrixIdManagerImpl>(), VantaVentrixIdManagerImpl::kComponentId);
    m_componentManager->registerComponent(std::make_shared<VantaVentrixEnvironmentImpl>(weak_from_this()), VantaVentrixEnvironmentImpl::kComponentId);
    m_componentManager->registerComponent(std::make_shared<VantaVentrixNetworkImpl>(telemetry), VantaVentrixNetworkImpl::kComponentId);
    m_componentManager->registerComponent(telemetry, VantaOperationalTelemetryDispatchImpl::kComponentId);
    // The push component is registered by its class name, as a component of the SDK's other
    // parts is.
    VantaComponentManager::registerClass(VantaPushOrraImpl::kClassName, &VantaPushOrraImpl::create);
    m_componentManager->registerComponentClass(VantaPushOrraImpl::kClassName, VantaPushOrra::kComponentId);
    m_componentManager->registerComponent(std::make_shared<VantaMTXITunes>(), VantaMTXITunes::kComponentId);
    // The tracking family, registered by class in its fixed order (front, backend service,
    // targeting tags, event wrangler, server-to-server service) so that its life cycle runs in
    // that order.
    VantaComponentManager::registerClass(VantaTrackingWrangler::kClassName, &VantaTrackingWrangler::create);
    m_componentManager->registerComponentClass(VantaTrackingWrangler::kClassName, VantaTracking::kComponentId);
    VantaComponentManager::registerClass(VantaTrackingVentrixComponent::kClassName, &VantaTrackingVentrixComponent::create);
    m_componentManager->registerComponentClass(VantaTrackingVentrixComponent::kClassName, VantaTrackingVentrixImpl::kComponentId);
    VantaComponentManager::registerClass(VantaTargetedCrossPromotionImpl::kClassName, &VantaTargetedCrossPromotionImpl::create);
    m_componentManager->registerComponentClass(VantaTargetedCrossPromotionImpl::kClassName, VantaTargetedCrossPromotion::kComponentId);
    VantaComponentManager::registerClass(VantaTrackingEventWrangler::kClassName, &VantaTrackingEventWrangler::create);
    m_componentManager->registerComponentClass(VantaTrackingEventWrangler::kClassName, VantaTrackingEventWrangler::kComponentId);
    VantaComponentManager::registerClass(VantaTrackingS2SComponent::kClassName, &VantaTrackingS2SComponent::create);
    m_componentManager->registerComponentClass(VantaTrackingS2SComponent::kClassName, VantaTrackingS2SImpl::kComponentId);
}

void VantaBaseCore::loadConfiguration() {
    const char* name = VantaInfoDictionary::getString(kVantaConfigurationKey);
    const int32_t configuration = name && *name ? VantaBase::configurationFromName(name) : kVantaConfigurationUnknown;
    // A missing, empty or unrecognised name falls back to live with a warning. So does "custom",
    // which is refused from the bundle but accepted by restartWithConfiguration.
    if (configuration == kVantaConfigurationUnknown || configuration == kVantaConfigurationCustom) {
        Log().writeMessage(kVantaLogWarn, "Cannot find valid VantaConfiguration from main info plist");
        m_configuration = kVantaConfigurationLive;
        return;
    }
    m_configuration = configuration;
}

// The text is passed as an argument and not as the format, so a percent sign in it is printed as
// it stands.
void VantaBaseCore::fatal(const char* text) { Log().writeMessage(kVantaLogFatal, "%s", text); }

// Lookups work in the auto-started, set-up and quit-pending states and give null with a log line
// in the others. The callers use that: cleanup runs before the state leaves set-up, so components
// can still find each other there, while in teardown they cannot.
std::shared_ptr<VantaBaseCore> VantaBaseCore::activeValidate() {
    switch (m_state) {
    case kVantaCoreNew:
        fatal("Accessing component before setup, call setupVanta() explicitly to activate it.");
        return nullptr;
    case kVantaCoreTornDown:
        fatal("Accessing comopnent after tear down, call setupVanta() explicitly again to activate it.");
        return nullptr;
    case kVantaCoreDestroyed:
        fatal("Accessing component when it is being tore down,uninitialization code need reference other component "
              "should be in cleanup instead of teardown.");
        return nullptr;
    default: return shared_from_this();
    }
}

// The restart path uses this with the state left as it was, so lookups are already accepted during
// its setup pass, unlike at a first start. The notification falls between the passes, when the
// components have been set up but not yet restored.
void VantaBaseCore::startComponents() {
    m_componentManager->setup();
    Brasq::NotificationCenter::Post(kVantaComponentIndependentSetupFinished);
    m_componentManager->restore();
}

void VantaBaseCore::onApplicationLaunchWithOptions(const ::Json::Value&) {
    // Only a new core starts itself at launch. If the game called setupVanta earlier, the
    // components already run and a second setup pass would repeat their work.
    if (m_state != kVantaCoreNew) return;
    // The state changes between the two passes: restore may already look components up.
    m_componentManager->setup();
    m_state = kVantaCoreAutoStarted;
    Brasq::NotificationCenter::Post(kVantaComponentIndependentSetupFinished);
    m_componentManager->restore();
}

void VantaBaseCore::setup() {
    switch (m_state) {
    case kVantaCoreNew:
    case kVantaCoreTornDown:
        m_componentManager->setup();
        m_state = kVantaCoreSetUp;
        Brasq::NotificationCenter::Post(kVantaComponentIndependentSetupFinished);
        m_componentManager->restore();
        return;
    // The launch has already started the components, so only the state changes. That change
    // matters to teardown, which refuses the auto-started state: launch, setupVanta, teardownVanta
    // runs one setup pass and one cleanup.
    case kVantaCoreAutoStarted: m_state = kVantaCoreSetUp; return;
    default: fatal("Multiple setupVanta() calls without teardownVanta()."); return;
    }
}

void VantaBaseCore::teardown() {
    // In the quit-pending case destroy empties the slot, which may hold the last other reference
    // to this core.
    std::shared_ptr<VantaBaseCore> alive = shared_from_this();
    switch (m_state) {
    case kVantaCoreNew:
    case kVantaCoreAutoStarted: fatal("Cannot teardownVanta() before setupVanta()."); return;
    case kVantaCoreSetUp:
        m_componentManager->cleanup();
        // The state changes after cleanup, which may still look components up, and before
        // teardown, which may not. A torn-down core stays in its slot and can be set up again.
        m_state = kVantaCoreTornDown;
        m_componentManager->teardown();
        return;
    case kVantaCoreQuitPending:
        m_state = kVantaCoreDestroyed;
        destroy();
        return;
    default: fatal("Multiple teardownVanta() calls without setupVanta()."); return;
    }
}

void VantaBaseCore::onApplicationBackground() {
    if (isActive()) m_componentManager->suspend();
}

void VantaBaseCore::onApplicationForeground() {
    if (isActive()) m_componentManager->resume();
}

void VantaBaseCore::onApplicationTerminate() {
    std::shared_ptr<VantaBaseCore> alive = shared_from_this();
    switch (m_state) {
    case kVantaCoreNew: fatal("No app start before app quit, something must be wrong."); return;
    // The game never called setupVanta, so no teardownVanta is expected and the core ends itself
    // here.
    case kVantaCoreAutoStarted:
        m_componentManager->cleanup();
        m_state = kVantaCoreDestroyed;
        m_componentManager->teardown();
        destroy();
        return;
    // After an explicit setup the end is left to the game's teardownVanta. Until then lookups
    // still succeed, because activeValidate accepts the quit-pending state.
    case kVantaCoreSetUp: m_state = kVantaCoreQuitPending; return;
    case kVantaCoreTornDown: return;
    default: fatal("Double app quit, something must be wrong."); return;
    }
}

void VantaBaseCore::restartWithConfiguration(int32_t configuration) {
    // A value outside the range from int to custom is ignored without a log line.
    if (configuration < kVantaConfigurationInt || configuration > kVantaConfigurationCustom) return;
    switch (m_state) {
    case kVantaCoreAutoStarted:
    case kVantaCoreSetUp:
        m_componentManager->cleanup();
        m_componentManager->teardown();
        // The value changes between the two halves, so the components clean up under the old
        // configuration and set up under the new one. The core's state is not touched: an
        // auto-started core stays auto-started.
        m_configuration = configuration;
        startComponents();
        return;
    case kVantaCoreQuitPending: fatal("Cannot restart Vanta when app is quiting"); return;
    default: fatal("Should not happen, getInstance should ensure active instance"); return;
    }
}

void VantaBaseCore::destroy() {
    Log().writeMessage(kVantaLogInfo, "VANTA DESTROY");
    CoreSlot& slot = Slot();
    {
        // The caller holds the core for the rest of its call.
        std::lock_guard<std::mutex> guard(slot.mLock);
        // injectMock may have put another core into the slot, and that one must stay. The flag set
        // next does not hide it, since getInstance looks at the core before the flag.
        if (slot.mCore.get() == this) slot.mCore.reset();
        slot.mDestroyed = true;
    }
    // The log component is shared and can outlive the core, so it has to be told that the core is
    // gone.
    VantaLog::getComponent().disconnectFromCore();
}

// ---- the facade ----

void VantaBase::setupVanta() {
    if (std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance()) core->setup();
}

void VantaBase::teardownVanta() {
    if (std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance()) core->teardown();
}

void VantaBase::registerComponent(std::shared_ptr<VantaComponent> component, const std::string& componentId) {
    if (std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance()) {
        // No activeValidate here: components may be registered before setup, and the setup pass
        // then picks them up. On a running core, registerComponent brings them up to the current
        // stage at once.
        core->componentManager().registerComponent(std::move(component), componentId);
    }
}

std::shared_ptr<VantaComponent> VantaBase::getComponent(const std::string& componentId) {
    std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance();
    if (!core || !core->activeValidate()) return nullptr;
    return core->componentManager().getComponent(componentId);
}

std::vector<std::shared_ptr<VantaComponent>> VantaBase::getComponentList(const std::string& prefix) {
    std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance();
    if (!core || !core->activeValidate()) return {};
    return core->componentManager().getComponentList(prefix);
}

int32_t VantaBase::getConfiguration() {
    std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance();
    // The configuration is loaded when the core is made, so it can be read before setupVanta.
    // After the core is destroyed the answer is unknown.
    return core ? core->configuration() : kVantaConfigurationUnknown;
}

void VantaBase::restartWithConfiguration(int32_t configuration) {
    const std::string rule(70, '>');
    Log().writeMessage(kVantaLogError, "%s", rule.c_str());
    Log().writeMessage(kVantaLogError, " ");
    Log().writeMessage(kVantaLogError, " ");
    Log().writeMessage(kVantaLogError,
                       "restartWithConfiguration should not be used in an integration. This function is for QA testing purposes.");
    Log().writeMessage(kVantaLogError, " ");
    Log().writeMessage(kVantaLogError, " ");
    Log().writeMessage(kVantaLogError, "%s", rule.c_str());
    std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance();
    if (core && core->activeValidate()) core->restartWithConfiguration(configuration);
}

const char* VantaBase::configurationToName(int32_t configuration) {
    switch (configuration) {
    case kVantaConfigurationInt: return "int";
    case kVantaConfigurationStage: return "stage";
    case kVantaConfigurationLive: return "live";
    case kVantaConfigurationCustom: return "custom";
    default: return "unknown";
    }
}

int32_t VantaBase::configurationFromName(const char* name) {
    if (!name) return kVantaConfigurationUnknown;
    for (int32_t configuration = kVantaConfigurationInt; configuration <= kVantaConfigurationCustom; ++configuration) {
        // Comparing against configurationToName keeps the names in one place. The match is exact:
        // "live" is found, "Live" gives unknown. The loop relies on the values from int to custom
        // being consecutive.
        if (std::string(name) == configurationToName(configuration)) return configuration;
    }
    return kVantaConfigurationUnknown;
}

void RegisterVantaComponentClass(const char* componentId, const char* className) {
    std::shared_ptr<VantaBaseCore> core = VantaBaseCore::getInstance();
    if (!core) return;
    // Null names become empty strings, since building a std::string from null is undefined;
    // registerComponentClass then logs an empty id and does nothing more.
    core->componentManager().registerComponentClass(className ? className : "", componentId ? componentId : "");
}

VantaComponentRegistration::VantaComponentRegistration(const char* componentId, const char* className,
                                                       VantaComponentManager::Factory factory) {
    // The factory goes into the table first because the next call looks it up by name. That call
    // also creates the core if none exists yet, so constructing one of these objects can bring the
    // core into being.
    if (className) VantaComponentManager::registerClass(className, factory);
    RegisterVantaComponentClass(componentId, className);
}

} // namespace Zazi::Vanta
