#pragma once
// Modules: the platform services and the game application, each created on request by the
// module manager from a factory registered under its name, reference counted, initialised
// with the platform system and torn down by the manager.
#include "runtime/AtomicInt.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}
namespace Zazi::Messaging {
class Server;
}

namespace Zazi::Brasq {

class ISystem;
class IModuleManager;

class IModuleInfo {
public:
    virtual int32_t GetSerial() const = 0;
    virtual int32_t GetId() const = 0;
    virtual const char* GetName() const = 0;
    virtual const char* GetDescription() const = 0;
    virtual int32_t GetIndex() const = 0;
    virtual ~IModuleInfo() = default;
    virtual void SetId(int32_t id) = 0;
    virtual void SetName(const char* name) = 0;
    virtual void SetDescription(const char* description) = 0;
    virtual int32_t GetParameter() const = 0;
    virtual void SetParameter(int32_t parameter) = 0;
};

// A module's description. Names and descriptions keep at most 127 bytes; longer texts are
// cut rather than overrun the buffers.
class ModuleInfo : public IModuleInfo {
public:
    static constexpr uint32_t kTextCapacity = 128;

    // Takes the next serial number of the process (the first is 1).
    ModuleInfo(int32_t index, const char* name, const char* description, int32_t id, int32_t parameter);
    ModuleInfo(const ModuleInfo&) = default;
    ModuleInfo& operator=(const ModuleInfo&) = default;
    ~ModuleInfo() override = default;

    int32_t GetSerial() const override { return mSerial; }
    int32_t GetId() const override { return mId; }
    const char* GetName() const override { return mName; }
    const char* GetDescription() const override { return mDescription; }
    int32_t GetIndex() const override { return mIndex; }
    void SetId(int32_t id) override { mId = id; }
    void SetName(const char* name) override;
    void SetDescription(const char* description) override;
    int32_t GetParameter() const override { return mParameter; }
    void SetParameter(int32_t parameter) override { mParameter = parameter; }

private:
    int32_t mIndex;
    int32_t mSerial;
    int32_t mId;
    char mName[kTextCapacity];
    char mDescription[kTextCapacity];
    int32_t mParameter;
};

class IModule {
public:
    virtual int32_t GetSerial() = 0;
    virtual int32_t GetId() = 0;
    virtual const char* GetName() = 0;
    virtual const char* GetDescription() = 0;
    virtual IModuleInfo* GetModuleInfo() = 0;
    virtual bool IsAvailable() = 0;
    virtual ~IModule() = default;
};

// The primary base of every module: what the manager holds and calls.
class Module {
public:
    Module() { mRefCount.SetValue(0); }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    virtual ~Module() = default;

    // Keeps the three and takes the module manager, message allocator and message server
    // from the system. Overrides call it first. False when the module cannot run.
    virtual bool Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator);
    // Clears what Init set. Overrides unregister first, then call it.
    virtual void Shutdown();
    virtual IModule* GetInterface() = 0;
    virtual int32_t AddRef() { return mRefCount.Increment(); }
    // Never deletes: the module manager does.
    virtual int32_t Release() { return mRefCount.Decrement(); }
    virtual int32_t GetSerial();
    virtual int32_t GetId();
    virtual const char* GetName();
    virtual const char* GetDescription();
    virtual IModuleInfo* GetModuleInfo() { return mModuleInfo; }
    virtual bool IsAvailable() { return true; }

    int32_t GetRefCount() const { return mRefCount.GetValue(); }
    ISystem* GetSystem() const { return mSystem; }
    Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }

protected:
    Allocator::ICoreAllocator* mAllocator = nullptr;
    IModuleInfo* mModuleInfo = nullptr;
    ISystem* mSystem = nullptr;
    IModuleManager* mModuleManager = nullptr;
    Allocator::ICoreAllocator* mMsgAllocator = nullptr;
    Messaging::Server* mMsgDispatcher = nullptr;
    Thread::AtomicInt32 mRefCount;
};

// Every module class derives from one instance, I being its interface.
template <typename I>
class ParametrizedModule : public Module, public I {
public:
    IModule* GetInterface() override { return static_cast<I*>(this); }
    int32_t GetSerial() override { return Module::GetSerial(); }
    int32_t GetId() override { return Module::GetId(); }
    const char* GetName() override { return Module::GetName(); }
    const char* GetDescription() override { return Module::GetDescription(); }
    IModuleInfo* GetModuleInfo() override { return mModuleInfo; }
    bool IsAvailable() override { return true; }
};

} // namespace Zazi::Brasq
