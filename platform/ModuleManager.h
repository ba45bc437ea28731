#pragma once
// Creates modules on request from the registry, keeps them running while referenced, and
// releases the ones it created automatically when it shuts down.
#include "platform/ListenerVector.h"
#include "runtime/IHandler.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::Messaging {
class Server;
}

namespace Zazi::Brasq {

class IModule;
class IModuleInfo;
class IModuleManager;
class ISystem;
class Module;

class IModuleAvailabilityListener {
public:
    virtual ~IModuleAvailabilityListener() = default;
    virtual void OnModuleAvailable(IModuleManager* manager, IModule* module) = 0;
    virtual void OnModuleUnavailable(IModuleManager* manager, IModule* module) = 0;
};

class IModuleManager {
public:
    virtual void AddAvailabilityListener(IModuleAvailabilityListener* listener) = 0;
    virtual void RemoveAvailabilityListener(IModuleAvailabilityListener* listener) = 0;
    virtual bool IsModuleRunning(int32_t id, int32_t index) = 0;
    // Null when no registry entry has this id and index, or the module cannot exist here.
    virtual IModule* CreateModuleById(int32_t id, int32_t index) = 0;
    virtual IModule* CreateModule(IModuleInfo* info) = 0;
    virtual void ReleaseModule(IModule* module) = 0;
    virtual void GetRegisteredModules(kelvstl::vector<IModuleInfo*>& infos) = 0;
    virtual ~IModuleManager() = default;
};

class ModuleManager : public IModuleManager, public Messaging::IHandler {
public:
    ModuleManager();
    ~ModuleManager() override;
    ModuleManager(const ModuleManager&) = delete;
    ModuleManager& operator=(const ModuleManager&) = delete;

    void AddAvailabilityListener(IModuleAvailabilityListener* listener) override;
    void RemoveAvailabilityListener(IModuleAvailabilityListener* listener) override;
    bool IsModuleRunning(int32_t id, int32_t index) override;
    IModule* CreateModuleById(int32_t id, int32_t index) override;
    IModule* CreateModule(IModuleInfo* info) override;
    void ReleaseModule(IModule* module) override;
    void GetRegisteredModules(kelvstl::vector<IModuleInfo*>& infos) override;

    // Creates every registry entry marked for automatic creation, in name order. False when
    // one of them could not be created or its initialisation failed (the game did not start).
    virtual bool Init(Allocator::ICoreAllocator* allocator, ISystem* system);
    // Releases the automatically created modules, in creation order. Modules created on
    // request and not released stay.
    virtual void Shutdown();
    virtual void ReleaseAllModules();
    virtual bool IsValid() { return true; }
    virtual void NotifyModuleAvailable(IModule* module);
    virtual void NotifyModuleUnavailable(IModule* module);

    bool HandleMessage(unsigned int id, void* data) override;

    uint32_t GetRunningCount() const;

private:
    // Creates (or shares) the module; initOk tells whether a new module's Init succeeded.
    IModule* CreateModuleChecked(IModuleInfo* info, bool& initOk);

    Allocator::ICoreAllocator* mAllocator = nullptr;
    ISystem* mSystem = nullptr;
    Allocator::ICoreAllocator* mMsgAllocator = nullptr;
    Messaging::Server* mMsgDispatcher = nullptr;
    ListenerVector<IModuleAvailabilityListener> mAvailabilityListeners;
    kelvstl::vector<Module*> mRunningModules;
    kelvstl::vector<IModule*> mAutoModules;
};

} // namespace Zazi::Brasq
