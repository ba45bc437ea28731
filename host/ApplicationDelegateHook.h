#pragma once
// What the host hands to the services above it: the application delegate hook, which receives
// the same application events as the host's delegate (its answers are not used), and the
// game's launch, module and terminate hooks. The composition root fills them in.
#include <cstdint>

namespace Zazi::Brasq {

class Properties;

class IApplicationDelegateHook {
public:
    virtual ~IApplicationDelegateHook() = default;
    virtual void DidFinishLaunching(const Properties* launchOptions) = 0;
    virtual void DidReceiveRemoteNotification(const char* payload) = 0;
    virtual void DidReceiveLocalNotification(const char* body) = 0;
    virtual void DidRegisterForRemoteNotifications(const uint8_t* token, uint32_t length) = 0;
    virtual void DidFailToRegisterForRemoteNotifications(const char* error, int64_t code) = 0;
    virtual void HandleOpenUrl(const char* url) = 0;
    virtual void OpenUrlFromSource(const char* url, const char* sourceApplication) = 0;
    virtual void WillResignActive() = 0;
    virtual void DidBecomeActive() = 0;
    virtual void DidEnterBackground() = 0;
    virtual void WillEnterForeground() = 0;
    virtual void DidReceiveMemoryWarning() = 0;
    virtual void WillTerminate() = 0;
};

struct HostHooks {
    // The game's launch hook: runs first, before any window exists.
    void (*mLaunch)() = nullptr;
    // Registers the game's module entry; called by the platform system's start.
    void (*mRegisterGameModule)() = nullptr;
    // The game's terminate hook: runs after the platform system's shutdown.
    void (*mTerminate)() = nullptr;
    // Creates the application delegate hook and stores it in native handle 0.
    void (*mCreateDelegateHook)() = nullptr;
    // Clears native handle 0 and releases the hook; nothing when there is none.
    void (*mDestroyDelegateHook)() = nullptr;
};

} // namespace Zazi::Brasq
