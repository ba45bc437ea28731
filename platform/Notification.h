#pragma once
// The notification module. Notification holds the listeners and turns the platform messages
// into listener calls; NotificationLinux keeps local notifications in a store of its own (a
// JSON file in the data folder keyed by id), fires them through a hook, shows each fired note on
// the desktop (DesktopNotifications), keeps the badge in memory and has no remote notifications.
#include "platform/INotification.h"
#include "platform/ListenerVector.h"
#include "platform/OpenedUrl.h"
#include "runtime/IHandler.h"

#include <deque>
#include <memory>
#include <string>

namespace Zazi::Brasq {

struct ModuleRegistryEntry;
class DesktopNotifications;

namespace NotificationMessageId {
constexpr uint32_t kLocalNotification = 0xD;
constexpr uint32_t kRemoteNotification = 0x2000D;
constexpr uint32_t kRemoteRegistered = 0x4000D;
constexpr uint32_t kRemoteRegistrationFailed = 0x6000D;
constexpr uint32_t kUrlOpened = 0x8000D;
} // namespace NotificationMessageId

class Notification : public ParametrizedModule<INotification>, public Messaging::IHandler {
public:
    static constexpr int32_t kModuleId = 1900;

    bool Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;
    void Shutdown() override;

    void RegisterForRemoteNotifications() override = 0;
    void UnregisterForRemoteNotifications() override = 0;
    virtual void* GetHeadRemoteNotification() = 0;
    virtual void PopRemoteNotification() = 0;
    virtual bool GetHeadLocalNotification(LocalNotificationData* data) = 0;
    virtual void PopLocalNotification() = 0;
    virtual void DeliverLaunchRemoteNotification(INotificationListener* listener);
    virtual void DeliverLaunchLocalNotification(INotificationListener* listener);
    virtual void* GetHeadOpenUrl() = 0;
    virtual void PopOpenUrl() = 0;
    int GetBadgeNumber() override { return -1; }
    void SetBadgeNumber(int) override {}
    bool HandleMessage(unsigned int id, void* data) override;
    void AddListener(INotificationListener* listener) override;
    void RemoveListener(INotificationListener* listener) override { mListeners.Remove(listener); }

    // Fills data from the launch record's notification object.
    virtual bool GetLaunchLocalNotification(LocalNotificationData* data);

protected:
    ListenerVector<INotificationListener> mListeners;
};

class NotificationLinux : public Notification {
public:
    // Registers the module under "Notification" unless the name is taken.
    static bool Register();
    static Module* Create(Allocator::ICoreAllocator* allocator, ISystem* system);

    NotificationLinux();
    ~NotificationLinux() override;

    bool Init(ISystem* system, IModuleInfo* info, Allocator::ICoreAllocator* allocator) override;

    NotificationSettings* GetSettings() override { return &mSettings; }
    // There is no push service here: the answer is a registration failure, "unsupported".
    void RegisterForRemoteNotifications() override;
    void UnregisterForRemoteNotifications() override {}
    void* GetHeadRemoteNotification() override { return nullptr; }
    void PopRemoteNotification() override {}
    bool GetHeadLocalNotification(LocalNotificationData* data) override;
    void PopLocalNotification() override;
    void* GetHeadOpenUrl() override;
    void PopOpenUrl() override;
    bool IsLocalNotificationSupported() override { return true; }
    bool IsRemoteNotificationEnabled() override { return false; }
    bool ScheduleLocalNotification(const LocalNotificationData& data, const StdC::DateTime& when) override;
    bool ScheduleLocalNotification(const LocalNotificationData& data, const StdC::DateTime& when,
                                   uint32_t id) override;
    bool GetScheduledLocalNotifications(ScheduledNotifications* scheduled) override;
    bool CancelLocalNotification(uint32_t id) override;
    void CancelAllLocalNotifications() override;
    int GetBadgeNumber() override { return mBadgeNumber; }
    void SetBadgeNumber(int number) override { mBadgeNumber = number; }

    // The folder of the store; the documents folder unless set before Init.
    void SetStoreFolder(const char* folder) { mStoreFolder = folder; }
    std::string GetStorePath() const;
    // Fires every stored notification whose wall-clock fire time is not after now: each is
    // taken out of the store, shown on the desktop, queued and announced on the platform server.
    // Answers how many.
    int FireDueNotifications(const StdC::DateTime& now);
    // Fires one stored notification now; false when no notification has the id.
    bool FireLocalNotification(uint32_t id);
    // A link that opened the application, read and checked by the host; queued and announced.
    // Listeners get the queued OpenedUrl as the event's object.
    void ReceiveOpenUrl(const OpenedUrl& url);
    // The session bus the fired notes are shown through; the session's own unless set before
    // Init.
    void SetDesktopBusAddress(const char* address) { mDesktopBusAddress = address ? address : ""; }
    // The random draw for ids without one; tests replace it.
    void SetIdSource(uint32_t (*source)()) { mIdSource = source; }

private:
    struct Stored {
        LocalNotificationData mData;
        std::string mFireTime;  // "YYYY-MM-DD hh:mm:ss", wall clock
    };
    using Store = std::map<uint32_t, Stored>;

    bool LoadStore(Store* store) const;
    bool SaveStore(const Store& store) const;
    void Post(uint32_t id, const char* text);
    void Fire(const LocalNotificationData& data);

    IOSNotificationSettings mSettings;
    int mBadgeNumber = 0;
    std::string mStoreFolder;
    std::deque<LocalNotificationData> mLocalQueue;
    std::deque<OpenedUrl> mUrlQueue;
    uint32_t (*mIdSource)() = nullptr;
    std::string mDesktopBusAddress;
    std::unique_ptr<DesktopNotifications> mDesktop;
};

} // namespace Zazi::Brasq
