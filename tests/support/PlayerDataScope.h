#pragma once
// A player on a fresh data root for a test of the services: the game's message server and game
// time, a clock the test moves (TimeManager's), the data store with the named containers empty,
// and the player record; everything taken down again in reverse at the end.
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
#include "support/PlayerRecordDoubles.h"
#include "support/ScratchHome.h"

#include <initializer_list>
#include <string>

namespace TestSupport {

class PlayerDataScope {
public:
    PlayerDataScope(const char* prefix, int64_t unixSeconds, std::initializer_list<const char16_t*> containers) {
        mEntered = mHome.Enter(prefix);
        mCreatedTimeSystem = Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        mCreatedServer = Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
        mClock.mUnixSeconds = unixSeconds;
        Zazi::RivoriApp::TimeManager::SetClock(&mClock);
        for (const char16_t* name : containers) Store()->AddContainer(new JsonSettingsStore::Container(u"{}", name));
        Store()->AddContainer(new JsonSettingsStore::Container(u"{}", u"LevelingAwards"));
        Zazi::RivoriApp::Profile::LevelingManager::GetInstance();
        Player()->EnsurePlayerData();
    }
    ~PlayerDataScope() {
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
    PlayerDataScope(const PlayerDataScope&) = delete;
    PlayerDataScope& operator=(const PlayerDataScope&) = delete;

    bool IsReady() const { return mEntered && Zazi::GameFoundation::GameMessaging::GetServer(); }
    static JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }
    static Zazi::Messaging::Server* Server() { return Zazi::GameFoundation::GameMessaging::GetServer(); }
    static Zazi::RivoriApp::NetworkUserProfile* Player() {
        return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    }
    // Replaces the container with the JSON text (ASCII).
    static void SetContainer(const char16_t* name, const std::string& json) {
        const std::u16string wide(json.begin(), json.end());
        Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), name));
    }

    MovableClock mClock;

private:
    ScratchHome mHome;
    bool mEntered = false;
    bool mCreatedTimeSystem = false;
    bool mCreatedServer = false;
};

} // namespace TestSupport
