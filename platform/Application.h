#pragma once
// The module base of the game application: owns the update, memory and system-key handlers,
// gives the game its listener registration, its time and its version.
#include "platform/Module.h"

#include <cstdint>

namespace Zazi::Brasq {

class ILifeCycle;
class ILifeCycleListener;
class IMemoryListener;
class IUpdateListener;
class MemoryHandler;
class SystemKeyHandler;
class UpdateHandler;

class IApplication : public IModule {
public:
    virtual void AddLifeCycleListener(ILifeCycleListener* listener) = 0;
    virtual void RemoveLifeCycleListener(ILifeCycleListener* listener) = 0;
    virtual void AddMemoryListener(IMemoryListener* listener) = 0;
    virtual void RemoveMemoryListener(IMemoryListener* listener) = 0;
    virtual void AddUpdateListener(IUpdateListener* listener) = 0;
    virtual void RemoveUpdateListener(IUpdateListener* listener) = 0;
    virtual ILifeCycle* GetLifeCycle() = 0;
    virtual uint64_t GetTime() = 0;
    virtual const char* GetApplicationVersion() = 0;
    virtual int32_t GetApplicationVersionCode() = 0;
    virtual bool HandlesSystemKey() = 0;
};

class Application : public ParametrizedModule<IApplication> {
public:
    Application() = default;
    ~Application() override = default;

    // Creates the handlers (the update handler first, so the frame tick reaches it before the
    // game's own initialisation adds the game as a listener) and takes the life cycle. A
    // second call does nothing.
    bool Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    // Listener registration is valid between Init and Shutdown; before, it does nothing.
    void AddLifeCycleListener(ILifeCycleListener* listener) override;
    void RemoveLifeCycleListener(ILifeCycleListener* listener) override;
    void AddMemoryListener(IMemoryListener* listener) override;
    void RemoveMemoryListener(IMemoryListener* listener) override;
    void AddUpdateListener(IUpdateListener* listener) override;
    void RemoveUpdateListener(IUpdateListener* listener) override;
    uint64_t GetTime() override;
    ILifeCycle* GetLifeCycle() override { return mLifeCycle; }
    const char* GetApplicationVersion() override;
    // -1 when the platform gives none.
    int32_t GetApplicationVersionCode() override;
    bool HandlesSystemKey() override { return false; }

    bool IsInitialised() const { return mLifeCycle != nullptr; }

private:
    ILifeCycle* mLifeCycle = nullptr;
    MemoryHandler* mMemoryHandler = nullptr;
    UpdateHandler* mUpdateHandler = nullptr;
    SystemKeyHandler* mSystemKeyHandler = nullptr;
};

} // namespace Zazi::Brasq
