#pragma once
// The game's local notes on a fresh data root (PlayerDataScope: device settings and the
// coefficient containers a test writes, a player record, the game's message server, a clock the
// test moves, the device's local clock and the server's reading the same), a session bus of the
// test's own with the notification service's stand-in, and the platform's notification module
// on it, installed for the notification manager.
#include "services/ads/NotificationManager.h"

#include "support/NotificationModuleScope.h"
#include "support/PlayerDataScope.h"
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
        ASSERT_TRUE(mBus.IsReady());
        mData = std::make_unique<TestSupport::PlayerDataScope>("vududa-notes", kNow,
                                                               std::initializer_list<const char16_t*>{u"DeviceSettings", u"GameDesignerCoefficients"});
        ASSERT_TRUE(mData->IsReady());
        mNotes = std::make_unique<TestSupport::NotificationModuleScope>(mBus.Address());
        NotificationManager::GetInstance()->Init();
    }

    void TearDown() override {
        NotificationManager::DestroyInstance();
        mNotes.reset();
        mData.reset();
    }

    static JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }
    static NotificationManager* Manager() { return NotificationManager::GetInstance(); }
    static void SetContainer(const char16_t* name, const std::string& json) { TestSupport::PlayerDataScope::SetContainer(name, json); }
    // The moment `seconds` after the test's now, on the clock the notes are kept on.
    static DateTime After(int64_t seconds) { return DateTime(DateTime::kUnixEpochSeconds + kNow + seconds, 0); }
    static std::string TextAfter(int64_t seconds) { return TestSupport::NotificationModuleScope::Text(After(seconds)); }
    TestSupport::NotificationModuleScope& Notes() { return *mNotes; }

    TestSupport::TestSessionBus mBus;
    std::unique_ptr<TestSupport::PlayerDataScope> mData;
    std::unique_ptr<TestSupport::NotificationModuleScope> mNotes;
};

} // namespace NotesTesting
