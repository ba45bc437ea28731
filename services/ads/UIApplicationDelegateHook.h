#pragma once
// The application delegate hook: the ads, marketing and notification services see every
// application event the host's delegate sees. Their SDKs are not in this program yet, so
// each event is only noted.
#include "host/ApplicationDelegateHook.h"

namespace Zazi::Ads {

class UIApplicationDelegateHook : public Brasq::IApplicationDelegateHook {
public:
    void DidFinishLaunching(const Brasq::Properties*) override {}
    void DidReceiveRemoteNotification(const char*) override {}
    void DidReceiveLocalNotification(const char*) override {}
    void DidRegisterForRemoteNotifications(const uint8_t*, uint32_t) override {}
    void DidFailToRegisterForRemoteNotifications(const char*, int64_t) override {}
    void HandleOpenUrl(const char*) override {}
    void OpenUrlFromSource(const char*, const char*) override {}
    void WillResignActive() override {}
    void DidBecomeActive() override {}
    void DidEnterBackground() override {}
    void WillEnterForeground() override {}
    void DidReceiveMemoryWarning() override {}
    void WillTerminate() override {}

    // Makes the hook and keeps it in native handle 0 (unless one is there already).
    static void Create();
    // Clears native handle 0 and releases the hook; nothing when there is none.
    static void Destroy();
    // Stores the value under the key in the crash reporter's custom keys.
    static void AddCrashReporterCustomKey(const char* key, const char* value);
};

} // namespace Zazi::Ads
