/*
 * Defines what passes between the notification module and the game. The value structs carry
 * alerts, incoming events and registration errors; the listener interface receives them, each call
 * with the module as its first argument. The module interface schedules and cancels by a 32-bit
 * id, and that id is also the key of the map that lists what is scheduled. Settings are handed out
 * as a base type without data; the mask of kinds sits in the derived class.
 */
#pragma once
// The notification module's interface: local notifications, the badge, remote registration
// and the events (notifications, tokens, opened URLs) handed to the game's listeners.
#include "platform/Module.h"
#include "runtime/RefCounted.h"

#include <cstdint>
#include <map>
#include <string>

namespace Zazi::StdC {
class DateTime;
}

namespace Zazi::Brasq {

// Declared ahead because the listener's methods take the module's pointer before the class is
// defined.
class INotification;

struct LocalNotificationData {
    std::string mAlertBody;
    std::string mAlertAction;
    std::string mSoundName;
    int32_t mBadgeNumber = 0;

    // Compares all four members, so two notifications with the same texts but badge numbers 1 and
    // 2 are unequal.
    bool operator==(const LocalNotificationData&) const = default;
};

struct NotificationEvent {
    std::string mText;
    void* mObject = nullptr;  // valid only during the call
};

struct NotificationError {
    std::string mText;
    int64_t mCode = 0;
};

class INotificationListener {
public:
    virtual ~INotificationListener() = default;
    virtual void OnRemoteNotification(INotification* module, const NotificationEvent& event) = 0;
    virtual void OnLaunchRemoteNotification(INotification* module, const NotificationEvent& event) = 0;
    virtual void OnLocalNotification(INotification* module, const LocalNotificationData& data) = 0;
    virtual void OnLaunchLocalNotification(INotification* module, const LocalNotificationData& data) = 0;
    virtual void OnRemoteRegistration(INotification* module, const NotificationEvent& event) = 0;
    virtual void OnRemoteRegistrationFailed(INotification* module, const NotificationError& error) = 0;
    virtual void OnOpenUrl(INotification* module, const NotificationEvent& event) = 0;
};

constexpr uint32_t kIIDIOSNotificationSettings = 0x0D095C68u;
constexpr uint32_t kIIDNotificationSettings = 0x0D095C58u;

class NotificationSettings : public COM::IUnknown32 {};

// The kinds asked for: bit 0 alert, bit 1 badge, bit 2 sound.
class IOSNotificationSettings : public NotificationSettings {
public:
    // Counting does nothing here: Release never deletes the object, and its 0 does not mean that
    // the object is gone.
    int32_t AddRef() override { return 0; }
    int32_t Release() override { return 0; }
    void* AsInterface(uint32_t id) override;

    // Alert with sound is 1 + 4 = 5; 0 asks for no kind.
    uint32_t mTypes = 0;
};

using ScheduledNotifications = std::map<uint32_t, LocalNotificationData>;

class INotification : public IModule {
public:
    virtual NotificationSettings* GetSettings() = 0;
    virtual void RegisterForRemoteNotifications() = 0;
    virtual void UnregisterForRemoteNotifications() = 0;
    virtual void AddListener(INotificationListener* listener) = 0;
    virtual void RemoveListener(INotificationListener* listener) = 0;
    virtual bool IsLocalNotificationSupported() = 0;
    virtual bool IsRemoteNotificationEnabled() = 0;
    virtual bool ScheduleLocalNotification(const LocalNotificationData& data, const StdC::DateTime& when) = 0;
    virtual bool ScheduleLocalNotification(const LocalNotificationData& data, const StdC::DateTime& when,
                                           uint32_t id) = 0;
    // The map is ordered by id, not by due time, and its values hold no time.
    virtual bool GetScheduledLocalNotifications(ScheduledNotifications* scheduled) = 0;
    virtual bool CancelLocalNotification(uint32_t id) = 0;
    virtual void CancelAllLocalNotifications() = 0;
    virtual int GetBadgeNumber() = 0;
    virtual void SetBadgeNumber(int number) = 0;
};

} // namespace Zazi::Brasq
