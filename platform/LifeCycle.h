#pragma once
// The application's state, driven by the raw events the host posts and announced as processed
// platform messages and listener calls.
#include "platform/ListenerVector.h"
#include "runtime/IHandler.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}
namespace Zazi::Messaging {
class Server;
}

namespace Zazi::Brasq {

class ISystem;

class ILifeCycleListener {
public:
    virtual ~ILifeCycleListener() = default;
    virtual void OnLifeCycleInitialised() = 0;
    virtual void OnLifeCycleForeground() = 0;
    virtual void OnLifeCycleActive() = 0;
    virtual void OnLifeCycleInactive() = 0;
    virtual void OnLifeCycleBackground() = 0;
    virtual void OnLifeCycleStopped() = 0;
};

class ILifeCycle {
public:
    enum State : int32_t {
        kStateCreated = 0,
        kStateStopped = 1,
        kStateStopping = 2,
        kStateBackground = 3,
        kStateInactive = 4,
        kStateActive = 5,
        kStateInitialised = 6,
    };

    virtual int32_t GetState() = 0;
    virtual ~ILifeCycle() = default;
    virtual bool Init(ISystem* system, Allocator::ICoreAllocator* allocator) = 0;
    virtual void Shutdown() = 0;
    virtual bool HandleLifeCycleMessage(uint32_t id, void* data) = 0;
    virtual void OnStopRequest() = 0;
    virtual void OnActivate() = 0;
    virtual void OnDeactivate() = 0;
    virtual void OnEnterBackground() = 0;
    virtual void OnEnterForeground() = 0;
    virtual void OnStartUp() = 0;

    virtual void AddListener(ILifeCycleListener* listener) = 0;
    virtual void RemoveListener(ILifeCycleListener* listener) = 0;
};

class LifeCycle : public ILifeCycle, public Messaging::IHandler {
public:
    LifeCycle();
    ~LifeCycle() override;
    LifeCycle(const LifeCycle&) = delete;
    LifeCycle& operator=(const LifeCycle&) = delete;

    int32_t GetState() override { return mState; }
    // Registers for the raw life-cycle ids and handles its own start-up at once: afterwards
    // the state is active.
    bool Init(ISystem* system, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;
    // Ids that do not fit the state are ignored. Always true.
    bool HandleLifeCycleMessage(uint32_t id, void* data) override;
    void OnStopRequest() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnEnterBackground() override;
    void OnEnterForeground() override;
    void OnStartUp() override;
    void AddListener(ILifeCycleListener* listener) override { mListeners.Add(listener); }
    void RemoveListener(ILifeCycleListener* listener) override { mListeners.Remove(listener); }

    bool HandleMessage(unsigned int id, void* data) override { return HandleLifeCycleMessage(id, data); }

protected:
    // Sets the state, sends the processed id and calls the listeners, unless already there.
    void Announce(int32_t state, uint32_t processedId, void (ILifeCycleListener::*call)());
    void Stop();

    Messaging::Server* mMsgDispatcher = nullptr;
    int32_t mState = kStateCreated;
    Allocator::ICoreAllocator* mAllocator = nullptr;
    ISystem* mSystem = nullptr;
    ListenerVector<ILifeCycleListener> mListeners;
    void* mReserved = nullptr;
};

// For platforms whose volume keys deactivate the application: a deactivation right after a
// volume key press is ignored.
class LifeCycleIgnoreVolumeMessage : public LifeCycle {
public:
    static constexpr int32_t kVolumeUpKey = 24;
    static constexpr int32_t kVolumeDownKey = 25;

    bool Init(ISystem* system, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;
    bool HandleLifeCycleMessage(uint32_t id, void* data) override;
    void OnDeactivate() override;

private:
    bool mIgnoreNextDeactivate = false;
};

} // namespace Zazi::Brasq
