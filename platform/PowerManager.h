#pragma once
// Keeps the screen awake while the application is active and the keep-awake request is on.
// A change is posted to itself and applied at the next queue pass, on the main thread.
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

// What the host does to keep the screen on: the desktop host inhibits the screen saver;
// without a host (headless) nothing is done.
class IIdleTimerControl {
public:
    virtual ~IIdleTimerControl() = default;
    virtual void SetIdleTimerDisabled(bool disabled) = 0;
};

class PowerManager : public Messaging::IHandler {
public:
    PowerManager() = default;
    ~PowerManager() override = default;
    PowerManager(const PowerManager&) = delete;
    PowerManager& operator=(const PowerManager&) = delete;

    bool HandleMessage(unsigned int id, void* data) override;
    // Active and requested from the start: the first update posts "keep awake".
    virtual bool Init(ISystem* system, Allocator::ICoreAllocator* allocator);
    virtual void Shutdown();
    virtual bool IsKeepAwakeActive();
    // Posts the new state when it differs from the one posted last.
    virtual void UpdateKeepAwake();
    virtual void ApplyKeepAwake(bool keepAwake) = 0;
    virtual void OnActivated();
    virtual void OnDeactivated();

    void SetKeepAwake(bool keepAwake);

protected:
    Allocator::ICoreAllocator* mAllocator = nullptr;
    Allocator::ICoreAllocator* mMsgAllocator = nullptr;
    Messaging::Server* mMsgDispatcher = nullptr;
    ISystem* mSystem = nullptr;
    bool mActive = false;
    bool mKeepAwakeRequested = false;
    bool mAppliedState = false;
};

// The platform's power manager: applies the state through the host's idle-timer control.
class PowerManagerLinux : public PowerManager {
public:
    // A null control (headless) applies nothing.
    explicit PowerManagerLinux(IIdleTimerControl* control = nullptr) : mControl(control) {}

    void ApplyKeepAwake(bool keepAwake) override;

private:
    IIdleTimerControl* mControl;
};

} // namespace Zazi::Brasq
