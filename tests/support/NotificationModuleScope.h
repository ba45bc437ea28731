#pragma once
// The platform's notification module for a test of the game's notes: the module of this system
// (its store in a temporary folder, its fired notes shown through the bus given, none by default)
// installed as the notification manager's module for the object's life.
#include "platform/Module.h"
#include "platform/Notification.h"
#include "runtime/ICoreAllocator.h"
#include "runtime/DateTime.h"
#include "services/ads/NotificationManager.h"

#include <json/reader.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace TestSupport {

class NotificationModuleScope {
public:
    explicit NotificationModuleScope(const std::string& busAddress = "unix:path=/nonexistent/vududa-test-bus") {
        std::string pattern = (std::filesystem::temp_directory_path() / "vududa-notes-XXXXXX").string();
        if (mkdtemp(pattern.data())) mFolder = pattern;
        mModule.SetStoreFolder(mFolder.c_str());
        mModule.SetDesktopBusAddress(busAddress.c_str());
        mModule.Init(nullptr, &mInfo, Zazi::Allocator::GetDefaultAllocator());
        Zazi::RivoriApp::NotificationManager::SetNotificationModule(&mModule);
    }
    ~NotificationModuleScope() {
        Zazi::RivoriApp::NotificationManager::SetNotificationModule(nullptr);
        mModule.Shutdown();
        if (!mFolder.empty()) std::filesystem::remove_all(mFolder);
    }
    NotificationModuleScope(const NotificationModuleScope&) = delete;
    NotificationModuleScope& operator=(const NotificationModuleScope&) = delete;

    Zazi::Brasq::NotificationLinux& Module() { return mModule; }

    // The pending notes by id.
    Zazi::Brasq::ScheduledNotifications Pending() {
        Zazi::Brasq::ScheduledNotifications pending;
        mModule.GetScheduledLocalNotifications(&pending);
        return pending;
    }
    bool IsPending(uint32_t id) { return Pending().count(id) != 0; }
    // The stored fire time of a pending note ("YYYY-MM-DD hh:mm:ss", local clock); empty when none.
    std::string FireTime(uint32_t id) {
        std::ifstream in(mModule.GetStorePath());
        std::stringstream text;
        text << in.rdbuf();
        ::Json::Value root;
        if (!::Json::Reader().parse(text.str(), root) || !root.isObject()) return "";
        const ::Json::Value& entry = root[std::to_string(id)];
        return entry.isObject() ? entry["fireTime"].asString() : "";
    }
    // A date-time as the store writes fire times.
    static std::string Text(const Zazi::StdC::DateTime& time) {
        using Zazi::StdC::DateTime;
        char text[64];
        std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                      static_cast<long long>(time.GetField(DateTime::kFieldYear)),
                      static_cast<long long>(time.GetField(DateTime::kFieldMonth)),
                      static_cast<long long>(time.GetField(DateTime::kFieldDayOfMonth)),
                      static_cast<long long>(time.GetField(DateTime::kFieldHour)),
                      static_cast<long long>(time.GetField(DateTime::kFieldMinute)),
                      static_cast<long long>(time.GetField(DateTime::kFieldSecond)));
        return text;
    }

private:
    std::string mFolder;
    Zazi::Brasq::ModuleInfo mInfo{0, "Notification", "push notification manager", 1900, 0};
    Zazi::Brasq::NotificationLinux mModule;
};

} // namespace TestSupport
