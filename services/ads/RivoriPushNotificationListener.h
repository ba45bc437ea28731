#pragma once
// The game's listener on the platform's notification module: a local battle-pending note that
// arrives while the game runs becomes game message 135, a remote note for a player of 13 or more
// goes to the social-platform interface, the device token is kept, and a link that opened the
// game goes to the social network's wrapper and then to the marketing deep links.
#include "platform/INotification.h"
#include "runtime/Singleton.h"

#include <string>

namespace Zazi::RivoriApp {

class RivoriPushNotificationListener : public Zazi::GameFoundation::Singleton<RivoriPushNotificationListener>,
                                       public Brasq::INotificationListener {
public:
    // Handled by the application's state machine.
    static constexpr uint32_t kMsgBattlePending = 135;
    static constexpr int32_t kMinimumAge = 13;

    // Joins the notification module (which replays a launch note, ignored here).
    void Init();
    void Shutdown();

    void OnRemoteNotification(Brasq::INotification* module, const Brasq::NotificationEvent& event) override;
    void OnLaunchRemoteNotification(Brasq::INotification*, const Brasq::NotificationEvent&) override {}
    void OnLocalNotification(Brasq::INotification* module, const Brasq::LocalNotificationData& data) override;
    void OnLaunchLocalNotification(Brasq::INotification*, const Brasq::LocalNotificationData&) override {}
    void OnRemoteRegistration(Brasq::INotification* module, const Brasq::NotificationEvent& event) override;
    void OnRemoteRegistrationFailed(Brasq::INotification*, const Brasq::NotificationError&) override {}
    void OnOpenUrl(Brasq::INotification* module, const Brasq::NotificationEvent& event) override;

    const std::string& GetDeviceToken() const { return mDeviceToken; }

private:
    std::string mDeviceToken;
    Brasq::INotification* mModule = nullptr;
};

} // namespace Zazi::RivoriApp
