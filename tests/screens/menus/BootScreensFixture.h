#pragma once
// The boot screens (splash, loading, tutorial overlay) over the shipped registry and scene files,
// in a fresh home, with the player record, the command layer's online flag and every game message
// they send heard. The game's clock is the test's: each tick is one 30 ms step of game time, the
// UI engine's actions and the message queue.
#include "palo/readers/ReaderFamily.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/scene/ActionManager.h"
#include "palo/timeline/TimelineCache.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/player/VersionManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "runtime/StartupPaths.h"
#include "data/io/AppFolders.h"
#include "game/core/EngineMessages.h"
#include "game/stats/ProfileGameSession.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/hud/PaloSceneGame.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "screens/menus/PaloSceneLoading.h"
#include "screens/menus/PaloSceneSplashView.h"
#include "server/BackendSettings.h"
#include "server/ClientFileDownloader.h"
#include "server/CommandManager.h"
#include "server/InboxManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "support/SourceTree.h"
#include "tests/palo/loader/SceneLoaderFixtures.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/leveling/LevelingManager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace BootScreens {

using Zazi::RivoriApp::PaloSceneManager;

// Every message of the ids, as "<id>".
class SentMessages : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void* data) override {
        heard.push_back(std::to_string(id));
        lastData[id] = data;
        return false;
    }
    std::vector<std::string> Take() { return std::exchange(heard, {}); }
    bool Heard(unsigned int id) const {
        for (const std::string& entry : heard) {
            if (entry == std::to_string(id)) return true;
        }
        return false;
    }
    std::vector<std::string> heard;
    std::map<unsigned int, void*> lastData;
};

// The telemetry events, as "<id> <text of each pair>".
class SentEvents : public Zazi::RivoriApp::ITelemetryEventSink {
public:
    void LogTelemetryEvent(int32_t id, const Zazi::RivoriApp::TelemetryPairList& pairs) override {
        std::string line = std::to_string(id);
        for (size_t i = 0; i < pairs.size() && i < 3; ++i) line += std::string(" ") + pairs[i].mText.c_str();
        events.push_back(line);
    }
    std::vector<std::string> events;
};

class BootScreensTest : public SceneLoaderTests::SceneLoaderTest {
protected:
    static constexpr unsigned kHeard[] = {11, 251, 252, 352, 423, 453, 454, 702, 858, 913, 916, 920, 921, 923, 1074, 403};

    BootScreensTest() {
        namespace fs = std::filesystem;
        if (const char* home = std::getenv("VUDUDA_HOME")) mOldHome = home;
        std::string pattern = (fs::temp_directory_path() / "vududa-boot-XXXXXX").string();
        if (mkdtemp(pattern.data())) mHome = pattern;
        setenv("VUDUDA_HOME", mHome.c_str(), 1);
        Zazi::StdC::InitStartupPaths();
        (void)Zazi::RivoriApp::PaloSceneGame::IsRegistered();
        (void)Zazi::RivoriApp::PaloSceneSplashView::IsRegistered();
        (void)Zazi::RivoriApp::PaloSceneLoading::IsRegistered();
        (void)Zazi::RivoriApp::PaloSceneFTUE::IsRegistered();
        palostudio::registerSceneReaders();
        Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        Zazi::RivoriCore::EngineMessaging::CreateServer();
        Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        // One millisecond banked makes each 30 ms of game time below one tick.
        Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(0, 1);
        for (unsigned id : kHeard) Game()->AddHandler(&mSent, id, false, 1000);
        palostudio::timeline::TimelineCache::installInSceneLoader();
        const std::string assets = TestSupport::SourceDir() + "/assets/Assets/";
        palo2d::FileUtils::getInstance()->addSearchPath((assets + "PaloScenes/").c_str(), false);
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        std::ifstream file(assets + "Coefficients/PaloViews.json");
        std::stringstream text;
        text << file.rdbuf();
        const std::string json = text.str();
        const std::u16string wide(json.begin(), json.end());
        store->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"PaloViews"));
        for (const char16_t* name : {u"DeviceSettings", u"Killswitches", u"FacebookCoefficients", u"Version", u"GameplayCoefficients", u"Tutorial"}) {
            store->AddContainer(new JsonSettingsStore::Container(u"{}", name));
        }
        Zazi::RivoriApp::UserProfile::GetInstance();
        Player()->EnsurePlayerData();
        Zazi::RivoriApp::RivoriTelemetryCoordinator::SetEventSink(&mEvents);
        mScenes = PaloSceneManager::GetInstance();
        mScenes->Init();
        mScenes->RunRootScene();
        mDirector->mainLoop();
    }
    ~BootScreensTest() override {
        Zazi::RivoriApp::RivoriTelemetryCoordinator::SetEventSink(nullptr);
        Zazi::RivoriApp::RivoriTelemetryCoordinator::DestroyInstance();
        mScenes->Shutdown();
        PaloSceneManager::DestroyInstance();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        Zazi::RivoriApp::ClientFileDownloader::DestroyInstance();
        // Made on first use by what the screens ask (the menu's bubbles ask the inbox), it hears this
        // test's message server and game time only: kept, the next test's would never reach it.
        if (Zazi::RivoriApp::InboxManager::HasInstance()) Zazi::RivoriApp::InboxManager::DestroyInstance();
        Zazi::RivoriApp::NARC::CommandManager::DestroyInstance();
        Zazi::RivoriApp::NARC::BackendSettings::Reset();
        Zazi::RivoriApp::ProfileGameSession::Detach();
        // The counters keep the profile they were made with: they go with it.
        if (Zazi::RivoriApp::PlayerWalletCounters::HasInstance()) Zazi::RivoriApp::PlayerWalletCounters::DestroyInstance();
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::RivoriApp::VersionManager::DestroyInstance();
        // The level table and the helper catalogue are read from this test's settings on first
        // use: kept, the next test would meet this one's.
        if (Zazi::RivoriApp::Profile::LevelingManager::HasInstance()) Zazi::RivoriApp::Profile::LevelingManager::DestroyInstance();
        if (Zazi::RivoriApp::FervoHelperManager::HasInstance()) Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
        JsonSettingsStore::DestroyInstance();
        palo2d::CSLoader::setTimelineSource(nullptr);
        // The server's clock, made on first use (the player's energy asks it), likewise moves with
        // this test's game time only.
        if (Zazi::RivoriApp::TimeManager::HasInstance()) Zazi::RivoriApp::TimeManager::DestroyInstance();
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        Zazi::RivoriCore::EngineMessaging::DestroyServer();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        if (mOldHome.empty()) unsetenv("VUDUDA_HOME");
        else setenv("VUDUDA_HOME", mOldHome.c_str(), 1);
        Zazi::StdC::InitStartupPaths();
        std::error_code ignored;
        std::filesystem::remove_all(mHome, ignored);
    }

    static Zazi::Messaging::Server* Game() { return Zazi::GameFoundation::GameMessaging::GetServer(); }
    static Zazi::RivoriApp::NetworkUserProfile* Player() { return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile(); }
    static JsonSettingsStore* Store() { return JsonSettingsStore::GetInstance(); }
    static void SetOnline(bool online) { Zazi::RivoriApp::NARC::CommandManager::GetInstance()->mOnline = online; }

    // One 30 ms step of the game's clock, the UI engine's actions and the posted messages.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            mNowMs += 30;
            Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNowMs, 30);
            mDirector->getActionManager()->update(0.03f);
            Game()->ProcessQueue();
            // As the director does at the end of every frame.
            palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        }
    }
    template <typename Condition>
    bool TickUntil(Condition condition, int bound = 2000) {
        for (int i = 0; i < bound; ++i) {
            if (condition()) return true;
            Tick();
        }
        return condition();
    }
    template <typename T>
    T* Screen(const char* view) const {
        Zazi::RivoriApp::PaloView* record = mScenes->FindView(view);
        return record ? dynamic_cast<T*>(record->GetNode()) : nullptr;
    }
    template <typename T>
    T* Child(const char* view, const char* name) const {
        Zazi::RivoriApp::PaloView* record = mScenes->FindView(view);
        palo2d::Node* node = record ? record->GetNode() : nullptr;
        return node ? dynamic_cast<T*>(node->getChildByName(name)) : nullptr;
    }
    void SetDevice(const char16_t* key, bool value) {
        if (!Store()->SetBool(key, value)) Store()->CreateBool(key, value);
    }
    void SetInt(const char16_t* key, int32_t value) {
        if (!Store()->SetInt(key, value)) Store()->CreateInt(key, value);
    }
    bool GetBool(const char16_t* key) {
        bool value = false;
        Store()->TryGetBool(key, value);
        return value;
    }

    std::filesystem::path mHome;
    std::string mOldHome;
    int64_t mNowMs = 1;
    SentMessages mSent;
    SentEvents mEvents;
    PaloSceneManager* mScenes = nullptr;
};

} // namespace BootScreens
