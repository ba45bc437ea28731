#pragma once
// The audio of one test: a fresh data root with the player's device settings and unlocks, the
// game message server, the user profile, and a recording sound engine behind the audio facade.
// Retro tournaments and the game session are set by the test through the helpers below.
#include "audio/AudioInteruptHandler.h"
#include "audio/AudioManager.h"
#include "audio/AudioMessageHandler.h"
#include "audio/SimpleAudioEngine.h"
#include "game/core/EngineMessages.h"
#include "game/core/GameSession.h"
#include "game/core/ScoreListener.h"
#include "palo/runtime/FileUtils.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "runtime/StartupPaths.h"
#include "support/RecordingSoundEngine.h"
#include "support/RecordingHandler.h"
#include "support/SourceTree.h"
#include "support/StatsDoubles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace AudioTesting {

using Calls = std::vector<std::string>;
using Zazi::RivoriApp::AudioManager;
using Zazi::RivoriApp::AudioMessageHandler;

// Two banks that share a sound, the second with a retro form of one entry, and elements that
// are not objects between them.
inline constexpr const char16_t* kTestBanks = uR"({"SoundBanks": [
 {"bankName": "SFX_UI_COMMON", "sounds": [{"soundFileName": "SFX_UI_ButtonTap"}, 7, {"soundFileName": "SFX_UI_BackButton"}]},
 "not a bank",
 {"bankName": "SFX_INGAME", "sounds": [{"soundFileName": "SFX_UI_ButtonTap", "maxInstances": 3},
                                       {"soundFileName": "SFX_INGAME_QuadrelLockdown", "hasRetro": true}]}
]})";

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const char* home = std::getenv("VUDUDA_HOME");
        mHadHome = home != nullptr;
        if (home) mOldHome = home;
        std::string pattern = (fs::temp_directory_path() / "vududa-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mHome = pattern;
        setenv("VUDUDA_HOME", mHome.c_str(), 1);
        Zazi::StdC::InitStartupPaths();
        mCreatedTimeSystem = Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        mCreatedServer = Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
        mServer = Zazi::GameFoundation::GameMessaging::GetServer();
        ASSERT_NE(mServer, nullptr);
        ResetDeviceSettings();
        AddContainer(u"PlayerData", uR"({"Unlocks": []})");
        AddContainer(u"SoundBank", kTestBanks);
        Zazi::RivoriApp::UserProfile::GetInstance()->SetGameSession(&mSession);
        // The generated sounds: the facade hands the engine only sounds that a search path holds.
        palo2d::FileUtils::getInstance()->addSearchPath((TestSupport::SourceDir() + "/assets/Assets/sounds/").c_str());
    }

    void TearDown() override {
        AudioManager::DestroyInstance();
        AudioMessageHandler::DestroyInstance();
        Zazi::RivoriApp::AudioInteruptHandler::DestroyInstance();
        PaloDenshion::SimpleAudioEngine::end();
        Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(nullptr);
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::RivoriApp::StatsManager::DestroyInstance();
        JsonSettingsStore::DestroyInstance();
        palo2d::FileUtils::destroyInstance();
        if (mCreatedServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
        if (mCreatedTimeSystem) Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        if (mHadHome)
            setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        else
            unsetenv("VUDUDA_HOME");
        Zazi::StdC::InitStartupPaths();
        std::error_code ignored;
        if (!mHome.empty()) std::filesystem::remove_all(mHome, ignored);
    }

    static void AddContainer(const char16_t* name, const char16_t* text) {
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text, name));
    }
    static JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }
    // Effects and music on, music at level 7, sounds at 10.
    static void ResetDeviceSettings() {
        AddContainer(u"DeviceSettings", uR"({"SFXEnabled": true, "BGMEnabled": true, "MusicVolume": 7, "SoundVolume": 10})");
    }

    // The manager as the application starts it: Init, then the game server's next queue pass.
    AudioManager* StartAudio() {
        AudioManager* manager = AudioManager::GetInstance();
        manager->Init();
        mServer->ProcessQueue();
        return manager;
    }

    // A tournament game whose tournament is played in its retro look (or not).
    void EnterTournament(bool retro) {
        mTournament.mTournamentMode = retro ? 1 : 0;
        mStatus.mTournament = &mTournament;
        mGame.mMode = 1;
        mSession.SetGameMode(1);
        Zazi::RivoriApp::StatsManager::GetInstance()->SetCurrentTournamentStatus(&mStatus);
    }

    // The player holds this one unlock.
    static void Unlock(int32_t id) {
        const std::string digits = std::to_string(id);
        const std::u16string text = u"{\"Unlocks\": [{\"Id\": " + std::u16string(digits.begin(), digits.end()) + u"}]}";
        AddContainer(u"PlayerData", text.c_str());
    }

    void Send(uint32_t id, void* data = nullptr) { mServer->MessageSend(id, data); }

    TestSupport::RecordingSoundEngine mEngine;
    TestSupport::FakeStatsGame mGame;
    Zazi::RivoriCore::GameSession mSession;
    Zazi::RivoriApp::Tournament mTournament;
    Zazi::RivoriApp::TournamentStatus mStatus{nullptr};
    Zazi::Messaging::Server* mServer = nullptr;

private:
    std::string mHome;
    std::string mOldHome;
    bool mHadHome = false;
    bool mCreatedServer = false;
    bool mCreatedTimeSystem = false;
};

} // namespace AudioTesting
