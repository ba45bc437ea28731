#pragma once
// The game's object beside the host's application delegate: it sees every application event the
// delegate sees and connects the outside services that need them: the platform SDK's life-cycle
// and push components, the crash reporter and the marketing-content manager. It also owns the
// player's registration with the push service: alias, birth date, sandbox or live, enabled or
// disabled by the player's setting.
//
// This system has no social-network SDK, so the events that would go to it go nowhere.
#include "host/ApplicationDelegateHook.h"

#include "sdk/push/VantaPushOrraImpl.h"

#include <memory>
#include <optional>

namespace Zazi::Ads {

class UIApplicationDelegateHook : public Brasq::IApplicationDelegateHook {
public:
    // The registration's notices, observed from the launch on.
    static constexpr const char* kRegisteredNotice = "PushOrraDeviceRegistered";
    static constexpr const char* kErrorNotice = "PushOrraErrorReceived";

    ~UIApplicationDelegateHook() override;

    void DidFinishLaunching(const Brasq::Properties*) override;
    void DidReceiveRemoteNotification(const char* payload) override;
    void DidReceiveLocalNotification(const char*) override {}
    void DidRegisterForRemoteNotifications(const uint8_t*, uint32_t) override {}
    void DidFailToRegisterForRemoteNotifications(const char*, int64_t) override {}
    void HandleOpenUrl(const char*) override {}
    void OpenUrlFromSource(const char* url, const char* sourceApplication) override;
    void WillResignActive() override;
    void DidBecomeActive() override;
    void DidEnterBackground() override {}
    void WillEnterForeground() override {}
    void DidReceiveMemoryWarning() override {}
    void WillTerminate() override {}

    // The registration with the kept push component (fetched at its first use).
    void RegisterPushOrracomponent();
    // The same with a component fetched afresh; the hook's kept one is neither read nor set.
    static void ReRegisterPushOrracomponent();
    const std::shared_ptr<Vanta::VantaPushOrra>& pushComponent() const { return mPushComponent; }

    // Makes the hook and keeps it in native handle 0 (unless one is there already).
    static void Create();
    // Clears native handle 0 and releases the hook; nothing when there is none.
    static void Destroy();
    // The hook in native handle 0; null when none.
    static UIApplicationDelegateHook* Get();
    // After the age gate or a player-data load left an age above 0: the hook registers.
    static void SetPushComponent();
    // The player switched push notes on.
    static void ReRegisterPushComponent();
    // Stores the value under the key in the crash reporter's custom keys.
    static void AddCrashReporterCustomKey(const char* key, const char* value);

    // 1 January of the year `age` years before `year`, local midnight.
    static Vanta::VantaBirthDate BirthDateFor(int32_t year, int32_t age);
    // Live only for the build's SDK configuration "live"; any other, or none, is the sandbox.
    static bool UsesSandbox();

private:
    static void Register(const std::shared_ptr<Vanta::VantaPushOrra>& component);

    std::shared_ptr<Vanta::VantaPushOrra> mPushComponent;
    bool mObserving = false;
};

} // namespace Zazi::Ads
