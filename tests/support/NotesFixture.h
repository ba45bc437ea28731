#pragma once
// The game's local notes on a fresh data root: the data store (device settings and the
// coefficient containers a test writes), a player record, the game's message server and game
// time, a clock the test moves (the device's local clock and the server's read the same), a
// session bus of the test's own with the notification service's stand-in, and the platform's
// notification module on it, installed for the notification manager.
#include "services/ads/NotificationManager.h"

#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "support/NotificationModuleScope.h"
#include "support/PlayerRecordDoubles.h"
#include "support/ScratchHome.h"
#include "support/TestSessionBus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace NotesTesting {

using ::JsonSettingsStore;
using Zazi::RivoriApp::NotificationManager;
using Zazi::StdC::DateTime;

class NotesFixture : public ::testing::Test {
public:
    // 2027-03-10 09:00:00, day 69 of the year.
    static constexpr int64_t kNow = 1804669200;
    static constexpr int32_t kDayOfYear = 69;

    void SetUp() override {
        ASSERT_TRUE(mHome.Enter("vududa-notes"));
        ASSERT_TRUE(mBus.IsReady());
        mCreatedTimeSystem = Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        mCreatedServer = Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
        mClock.mUnixSeconds = kNow;
        Zazi::RivoriApp::TimeManager::SetClock(&mClock);
        for (const char16_t* name : {u"DeviceSettings", u"GameDesignerCoefficients", u"LevelingAwards"})
            Store()->AddContainer(new JsonSettingsStore::Container(u"{}", name));
        Zazi::RivoriApp::Profile::LevelingManager::GetInstance();
        Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();
        mNotes = std::make_unique<TestSupport::NotificationModuleScope>(mBus.Address());
        NotificationManager::GetInstance()->Init();
    }

    void TearDown() override {
        NotificationManager::DestroyInstance();
        mNotes.reset();
        Zazi::RivoriApp::StatsManager::DestroyInstance();
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::RivoriApp::Profile::LevelingManager::DestroyInstance();
        Zazi::RivoriApp::TimeManager::DestroyInstance();
        Zazi::RivoriApp::TimeManager::SetClock(nullptr);
        JsonSettingsStore::DestroyInstance();
        if (mCreatedServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
        if (mCreatedTimeSystem) Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        mHome.Leave();
    }

    static JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }
    static NotificationManager* Manager() { return NotificationManager::GetInstance(); }
    static void SetContainer(const char16_t* name, const std::string& json) {
        const std::u16string wide(json.begin(), json.end());
        Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), name));
    }
    // The moment `seconds` after the test's now, on the clock the notes are kept on.
    static DateTime After(int64_t seconds) { return DateTime(DateTime::kUnixEpochSeconds + kNow + seconds, 0); }
    static std::string TextAfter(int64_t seconds) { return TestSupport::NotificationModuleScope::Text(After(seconds)); }
    TestSupport::NotificationModuleScope& Notes() { return *mNotes; }

    TestSupport::ScratchHome mHome;
    TestSupport::TestSessionBus mBus;
    TestSupport::MovableClock mClock;
    std::unique_ptr<TestSupport::NotificationModuleScope> mNotes;
    bool mCreatedTimeSystem = false;
    bool mCreatedServer = false;
};

} // namespace NotesTesting
