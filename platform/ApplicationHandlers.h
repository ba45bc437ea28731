#pragma once
// The application module's three handlers: the frame tick becomes one update call per
// listener, the memory warning a low-memory call, and the system (back) key a quit.
#include "platform/ListenerVector.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Brasq {

class IApplication;
class ISystem;

class IUpdateListener {
public:
    virtual ~IUpdateListener() = default;
    virtual void OnUpdate(IApplication* application) = 0;
};

class IMemoryListener {
public:
    virtual ~IMemoryListener() = default;
    virtual void OnLowMemory(IApplication* application) = 0;
};

class UpdateHandler : public Messaging::IHandler {
public:
    // Skips the frame while the application is in the background; otherwise sends the update
    // message, then calls every listener in registration order.
    bool HandleMessage(unsigned int id, void* data) override;
    virtual bool Init(IApplication* application, ISystem* system, Allocator::ICoreAllocator* allocator);
    virtual void Shutdown();

    void AddListener(IUpdateListener* listener) { mListeners.Add(listener); }
    void RemoveListener(IUpdateListener* listener) { mListeners.Remove(listener); }

private:
    Allocator::ICoreAllocator* mAllocator = nullptr;
    ISystem* mSystem = nullptr;
    IApplication* mApplication = nullptr;
    ListenerVector<IUpdateListener> mListeners;
};

class MemoryHandler : public Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void* data) override;
    virtual bool Init(IApplication* application, ISystem* system, Allocator::ICoreAllocator* allocator);
    virtual void Shutdown();

    void AddListener(IMemoryListener* listener) { mListeners.Add(listener); }
    void RemoveListener(IMemoryListener* listener) { mListeners.Remove(listener); }

private:
    Allocator::ICoreAllocator* mAllocator = nullptr;
    ISystem* mSystem = nullptr;
    IApplication* mApplication = nullptr;
    ListenerVector<IMemoryListener> mListeners;
};

class SystemKeyHandler : public Messaging::IHandler {
public:
    // Quits with code 0 on the system key while active, unless the application keeps the key.
    bool HandleMessage(unsigned int id, void* data) override;
    virtual bool Init(IApplication* application, ISystem* system, Allocator::ICoreAllocator* allocator);
    virtual void Shutdown();

private:
    Allocator::ICoreAllocator* mAllocator = nullptr;
    ISystem* mSystem = nullptr;
    IApplication* mApplication = nullptr;
};

} // namespace Zazi::Brasq
