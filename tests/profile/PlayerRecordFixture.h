/*
 * Brings the process-wide singletons behind the player record into a known state before each test
 * and takes them down after it. SetUp goes from the bottom up: data folder, clock, time system and
 * message server, then the links and the command queue, then the store's containers, and last the
 * profile that tests reach through mProfile. A test changes the record through SetPlayerData, the
 * store or the profile, then checks the store, the commands in mQueue and the messages in mLog.
 * Describe turns a command into one line of text for such checks.
 */
#pragma once
// A player record on a fresh data root: the record lives in the user profile as in the game,
// the data store holds the coefficients each test gives it, the level table is a small one of
// four levels, and every service above the record is a recording stand-in.
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/ProfilePicManager.h"
#include "profile/player/StatsManager.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "runtime/StartupPaths.h"
#include "support/PlayerRecordDoubles.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace PlayerRecordTesting {

using Zazi::RivoriApp::NetworkUserProfile;
using Zazi::RivoriApp::PlayerCommand;
using Kind = Zazi::RivoriApp::PlayerCommand::Kind;

// Levels 1 to 4 (indices 0 to 3).
inline constexpr const char16_t* kLevelingAwards = uR"({
"xpPerSinglePlayerGame": 10, "xpPerTournamentGame": 20, "xpPerBattleGame": 30, "xpPerDailyChallenge": 40,
"levels": [
 {"level": 1, "xpToNext": 100, "rewards": [{"type": "coins", "quantity": 50}]},
 {"level": 2, "xpToNext": 200, "rewards": [{"type": "unlock", "uId": 1145}, {"type": "spin", "quantity": 2}]},
 {"level": 3, "xpToNext": 300, "rewards": [{"type": "powerup", "uId": 5, "quantity": 3}, {"type": "Coins", "quantity": 20},
                                           {"type": "unlock", "uId": 1200}]},
 {"level": 4, "xpToNext": 400, "rewards": [{"type": "energyRecharge", "quantity": 0}, {"type": "goldRushGame", "quantity": 1}]}
]})";

class PlayerRecordFixture : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const char* home = std::getenv("VUDUDA_HOME");
        // Kept apart from the value, so that TearDown can tell an unset variable from an empty
        // one.
        mHadHome = home != nullptr;
        if (home) mOldHome = home;
        std::string pattern = (fs::temp_directory_path() / "vududa-player-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs a writable string.
        // mHome is set only after it succeeds; on failure it stays empty and TearDown removes
        // nothing.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mHome = pattern;
        setenv("VUDUDA_HOME", mHome.c_str(), 1);
        // The paths are worked out again after each change of the variable, here and at the end of
        // TearDown.
        Zazi::StdC::InitStartupPaths();

        Zazi::RivoriApp::TimeManager::SetClock(&mClock);
        // The two results tell whether this fixture created the instance; TearDown destroys only
        // what was created here.
        mCreatedTimeSystem = Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        mCreatedServer = Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
        mServer = Zazi::GameFoundation::GameMessaging::GetServer();
        ASSERT_NE(mServer, nullptr);
        for (uint32_t id : kWatched) mServer->AddHandler(&mHandler, id);

        // The links hold plain pointers to members of this fixture, so they must be reset before
        // it is destroyed.
        auto& links = Zazi::RivoriApp::PlayerRecordLinks::Get();
        links.mHelpers = &mHelpers;
        links.mTelemetry = &mTelemetry;
        links.mNotices = &mNotices;
        links.mGoals = &mGoals;
        links.mPlatform = &mPlatform;
        links.mScreens = &mScreens;
        links.mNorthAmericaBundle = true;
        Zazi::RivoriApp::IPlayerCommandQueue::Set(&mQueue);

        AddContainer(u"LevelingAwards", kLevelingAwards);
        AddContainer(u"GameplayCoefficients", u"{}");
        AddContainer(u"DeviceSettings", u"{}");
        // The level table has to be in the store before this call creates the manager.
        Zazi::RivoriApp::Profile::LevelingManager::GetInstance();
        mProfile = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
        mProfile->EnsurePlayerData();
        // Drops the commands and messages that the setup itself caused, so that a test counts from
        // zero.
        mQueue.Clear();
        mLog.clear();
    }

    void TearDown() override {
        // The singletons go while the links, the queue and the clock still point at living
        // members, and the store goes after the managers.
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::RivoriApp::Profile::LevelingManager::DestroyInstance();
        Zazi::RivoriApp::StatsManager::DestroyInstance();
        Zazi::RivoriApp::ProfilePicManager::DestroyInstance();
        Zazi::RivoriApp::PlayerWalletCounters::DestroyInstance();
        Zazi::RivoriApp::TimeManager::DestroyInstance();
        JsonSettingsStore::DestroyInstance();
        Zazi::RivoriApp::PlayerRecordLinks::Get() = Zazi::RivoriApp::PlayerRecordLinks();
        Zazi::RivoriApp::IPlayerCommandQueue::Set(nullptr);
        // mServer is null when SetUp stopped early. The handler is removed even from a server that
        // stays alive, which would otherwise keep a pointer to a destroyed member.
        if (mServer) {
            for (uint32_t id : kWatched) mServer->RemoveHandler(&mHandler, id);
        }
        if (mCreatedServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
        if (mCreatedTimeSystem) Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        Zazi::RivoriApp::TimeManager::SetClock(nullptr);
        if (mHadHome)
            setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        else
            unsetenv("VUDUDA_HOME");
        Zazi::StdC::InitStartupPaths();
        // With an error code, a folder that cannot be removed is not reported by an exception and
        // does not fail the test.
        std::error_code ignored;
        if (!mHome.empty()) std::filesystem::remove_all(mHome, ignored);
    }

    // A container added under a name already in use takes the place of the old one. The
    // constructor takes the text first and the name second, and deleting the container is left to
    // the store.
    static void AddContainer(const char16_t* name, const char16_t* text) {
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text, name));
    }
    // Replaces PlayerData and runs the record's defaults over it.
    void SetPlayerData(const char16_t* text, bool ensure = true) {
        AddContainer(u"PlayerData", text);
        // Without the defaults the text stays as given, for records of the wrong shape such as a
        // WeeklyData that is a number.
        if (ensure) mProfile->EnsurePlayerData();
        // Only the commands are cleared; messages logged before this call still count in
        // MessageCount.
        mQueue.Clear();
    }
    static JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }
    static int64_t Int(const char16_t* key) { return Store()->GetInt64(key); }
    static bool Has(const char16_t* key) { return Store()->HasKey(key); }

    int MessageCount(uint32_t id) const {
        int count = 0;
        for (const auto& call : mLog) count += call.mId == id ? 1 : 0;
        return count;
    }

    // SetUp and TearDown share this list, so handlers are added and removed in pairs. MessageCount
    // gives 0 for an id that is not in it.
    static constexpr uint32_t kWatched[] = {495, 501, 561, 629, 630, 875};

    TestSupport::MovableClock mClock;
    TestSupport::RecordingCommandQueue mQueue;
    TestSupport::FakeHelperCatalog mHelpers;
    TestSupport::RecordingTelemetry mTelemetry;
    TestSupport::RecordingNotices mNotices;
    TestSupport::ScriptedGoalProgress mGoals;
    TestSupport::RecordingPlatform mPlatform;
    TestSupport::RecordingScreens mScreens;
    TestSupport::RecordingHandler::Log mLog;
    // Declared after mLog because it takes its address; it is also destroyed before it.
    TestSupport::RecordingHandler mHandler{'p', &mLog};
    Zazi::Messaging::Server* mServer = nullptr;
    // Not owned: it comes from the user profile and must not be used once that is destroyed.
    NetworkUserProfile* mProfile = nullptr;
    bool mCreatedServer = false;
    bool mCreatedTimeSystem = false;
    std::string mHome;
    std::string mOldHome;
    bool mHadHome = false;
};

// "field=kind:value" texts of a command, in the order the fields were set, for compact checks.
inline std::string Describe(const PlayerCommand& command) {
    // The groups come in a fixed order: type, number fields, texts, ids, info. Type 10007 with Age
    // set to 9 and its info gives "10007 Age=9 Info='SetAge'/37".
    std::string text = std::to_string(command.GetType());
    for (const auto& field : command.GetFields()) {
        text += ' ';
        // A field that belongs to an entry gets its number in front: Age=9 in entry 2 reads
        // "2.Age=9".
        if (field.mEntry != PlayerCommand::kNoEntry) text += std::to_string(field.mEntry) + '.';
        text += field.mName.c_str();
        // A delta is told apart from a set value: a change of -5 reads "+=-5".
        text += field.mKind == Kind::kDelta ? "+=" : "=";
        text += std::to_string(field.mValue);
    }
    for (const auto& entry : command.GetTexts()) {
        text += ' ';
        text += entry.mName.c_str();
        // The quotes keep an empty text visible, as ''.
        text += "='";
        text += entry.mValue.c_str();
        text += '\'';
    }
    for (int32_t id : command.GetIds()) text += " id" + std::to_string(id);
    if (command.HasInfo()) {
        text += " Info='";
        text += command.GetInfoName().c_str();
        text += "'/" + std::to_string(command.GetInfoReason());
    }
    return text;
}

} // namespace PlayerRecordTesting
