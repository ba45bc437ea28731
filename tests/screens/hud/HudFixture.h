#pragma once
// The in-game layers built from the shipped scene files under the widgets' test director, with
// the game and engine message servers, the shipped view registry in the scene manager, a player
// record and a game session of the test's own, and a recorder of what the layers send.
#include "palo/loader/CSLoader.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/ActionManager.h"
#include "palo/timeline/TimelineCache.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoGameSession.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/hud/PaloSceneGame.h"
#include "support/GameDataScope.h"
#include "support/SourceTree.h"
#include "tests/palo/loader/SceneLoaderFixtures.h"

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace HudTests {

// "g<id>" for the game server, "e<id>" for the engine's, with a text payload after a space where
// the id carries one (sounds).
class Recorder : public Zazi::Messaging::IHandler {
public:
    explicit Recorder(char server) : mServer(server) {}
    bool HandleMessage(unsigned int id, void* data) override {
        std::string entry = std::string(1, mServer) + std::to_string(id);
        if (id == 698 && data) entry += std::string(" ") + static_cast<const char*>(data);
        mLog->push_back(entry);
        return false;
    }
    char mServer;
    std::vector<std::string>* mLog = nullptr;
};

class HudTest : public SceneLoaderTests::SceneLoaderTest {
protected:
    HudTest() {
        (void)Zazi::RivoriApp::PaloSceneGame::IsRegistered();
        palostudio::registerSceneReaders();
        Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        Zazi::RivoriCore::EngineMessaging::CreateServer();
        Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        // The system ticks once more than a tick has gathered: one millisecond banked makes each
        // 30 ms of GameTime below one tick.
        Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(0, 1);
        palostudio::timeline::TimelineCache::installInSceneLoader();
        const std::string assets = TestSupport::SourceDir() + "/assets/Assets/";
        palo2d::FileUtils::getInstance()->addSearchPath((assets + "PaloScenes/").c_str(), false);
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        if (!store->FindContainer(u"PaloViews")) {
            std::ifstream file(assets + "Coefficients/PaloViews.json");
            std::stringstream text;
            text << file.rdbuf();
            const std::string json = text.str();
            const std::u16string wide(json.begin(), json.end());
            store->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"PaloViews"));
        }
        mScenes = Zazi::RivoriApp::PaloSceneManager::GetInstance();
        mScenes->Init();
        mScenes->RunRootScene();
        mDirector->mainLoop();
        Zazi::RivoriApp::UserProfile::GetInstance()->SetGameSession(&mSession);
        Player()->EnsurePlayerData();
        mGame.mLog = &mLog;
        mEngine.mLog = &mLog;
    }
    ~HudTest() override {
        mScenes->Shutdown();
        Zazi::RivoriApp::PaloSceneManager::DestroyInstance();
        Zazi::RivoriApp::UserProfile::GetInstance()->SetGameSession(nullptr);
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        palo2d::CSLoader::setTimelineSource(nullptr);
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
        Zazi::RivoriCore::EngineMessaging::DestroyServer();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }

    Zazi::Messaging::Server* Game() { return Zazi::GameFoundation::GameMessaging::GetServer(); }
    Zazi::Messaging::Server* Engine() { return Zazi::RivoriCore::EngineMessaging::GetServer(); }
    Zazi::RivoriApp::NetworkUserProfile* Player() { return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile(); }

    // The recorder hears these ids first, before any layer acts on them.
    void Record(std::initializer_list<unsigned> game, std::initializer_list<unsigned> engine) {
        for (unsigned id : game) Game()->AddHandler(&mGame, id, false, 1000);
        for (unsigned id : engine) Engine()->AddHandler(&mEngine, id, false, 1000);
    }
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(mLog);
        return taken;
    }
    // The timelines run for the given number of 1/60 s frames; the game time for as long.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            mDirector->getActionManager()->update(1.0f / 60.0f);
            mNowMs += 16;
        }
    }
    void GameTime(int ms) {
        for (int t = 0; t < ms; t += 30) {
            mNowMs += 30;
            Zazi::GameFoundation::GameTimeSystem::GetInstance()->Update(mNowMs, 30);
        }
    }
    // The overlay's view shown over the board, as the game-play state shows it.
    Zazi::RivoriApp::PaloSceneGame* ShowOverlay() {
        mScenes->ShowViewOverlay("PaloSceneGame");
        Zazi::RivoriApp::PaloView* view = mScenes->FindView("PaloSceneGame");
        return view ? dynamic_cast<Zazi::RivoriApp::PaloSceneGame*>(view->GetNode()) : nullptr;
    }
    void HideOverlay() {
        mScenes->HideViewOverlay("PaloSceneGame");
        Frames(2);
    }
    void Tap(palo2d::Node* node) {
        ASSERT_NE(node, nullptr);
        const palo2d::Vec2 centre = node->convertToWorldSpace(palo2d::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        const palo2d::Size frame = mView->getFrameSize();
        const palo2d::Size design = mView->getDesignResolutionSize();
        const float x = centre.x * frame.width / design.width;
        const float y = centre.y * frame.height / design.height;
        Press(x, y);
        Release(x, y);
    }

    TestSupport::GameDataScope mData;
    Zazi::VududaDezor::FervoGameSession mSession;
    Zazi::RivoriApp::PaloSceneManager* mScenes = nullptr;
    std::vector<std::string> mLog;
    Recorder mGame{'g'};
    Recorder mEngine{'e'};
    int64_t mNowMs = 0;
};

} // namespace HudTests
