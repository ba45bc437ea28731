#pragma once
// The framework's shared screens over the shipped scene files (the popup, the background with its
// header, the spinner), run by a scene manager whose registry names them; the tests write their
// other scene files themselves. The menu views belong to the state the manager starts in, so
// that they show without a state switch. Every game message the screens send is heard.
#include "palo/scene/ActionManager.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/timeline/TimelineCache.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "support/SourceTree.h"
#include "tests/palo/loader/SceneLoaderFixtures.h"

#include <string>
#include <utility>
#include <vector>

namespace FrameworkScreens {

// Every message of the ids, as "<id>" or "<id> <text>" for the sound and transition texts.
class HeardMessages : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void* data) override {
        std::string text = std::to_string(id);
        if ((id == 698 || id == 922) && data) text += std::string(" ") + static_cast<const char*>(data);
        heard.push_back(text);
        lastData = data;
        return false;
    }
    std::vector<std::string> Take() { return std::exchange(heard, {}); }
    std::vector<std::string> heard;
    void* lastData = nullptr;
};

inline const char* const kRegistry = R"({"Views":[
 {"viewName":"BG","csbFilename":"Common/Scene_MenuBackground.csb","stateID":"CommonState","zDepth":"Far"},
 {"viewName":"Menu","csbFilename":"Menu.csb","stateID":"SplashState","hasBG":true,"showBack":true},
 {"viewName":"Shop","csbFilename":"Menu.csb","stateID":"SplashState","hasBG":true,"showBack":true},
 {"viewName":"Popup_SceneGeneric","csbFilename":"Common/Scene_Generic_PopUp.csb","stateID":"CommonState","isPopup":true,
  "loadOnDemand":true,"unloadOnClose":true,"zDepth":"Near"}
]})";

class FrameworkScreensTest : public SceneLoaderTests::SceneLoaderTest {
protected:
    explicit FrameworkScreensTest(std::vector<unsigned> heardIds = {698, 922, 924, 931, 964, 453, 873, 874, 977},
                                  const char* registryText = kRegistry) {
        Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
        mServer = Zazi::GameFoundation::GameMessaging::GetServer();
        for (unsigned id : heardIds) mServer->AddHandler(&mHeard, id);
        palostudio::timeline::TimelineCache::installInSceneLoader();
        // The shipped scene files use the engine's widget readers, as the application registers them.
        palostudio::registerSceneReaders();
        palo2d::FileUtils::getInstance()->addSearchPath((TestSupport::SourceDir() + "/assets/Assets/PaloScenes/").c_str(), false);
        WriteScene("Menu.csb", "<ObjectData ctype=\"WidgetObjectData\" CustomClassName=\"PlainScreen\" Name=\"Menu\"/>");
        const std::string registry = registryText;
        const std::u16string text(registry.begin(), registry.end());
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text.c_str(), u"PaloViews"));
        mManager = Zazi::RivoriApp::PaloSceneManager::GetInstance();
        mManager->Init();
        mManager->RunRootScene();
        mDirector->mainLoop();
    }
    ~FrameworkScreensTest() override {
        Zazi::RivoriApp::PaloSceneManager::DestroyInstance();
        JsonSettingsStore::DestroyInstance();
        palo2d::CSLoader::setTimelineSource(nullptr);
        Zazi::GameFoundation::GameMessaging::DestroyServer();
    }
    // Runs the actions for the given number of 1/60 s frames.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) mDirector->getActionManager()->update(1.0f / 60.0f);
    }
    template <typename T>
    T* Find(const char* view, const char* name) const {
        Zazi::RivoriApp::PaloView* record = mManager->FindView(view);
        palo2d::Node* node = record ? record->GetNode() : nullptr;
        if (!node) return nullptr;
        if (node->getName() == name) return dynamic_cast<T*>(node);
        return dynamic_cast<T*>(node->getChildByName(name));
    }

    Zazi::Messaging::Server* mServer = nullptr;
    HeardMessages mHeard;
    Zazi::RivoriApp::PaloSceneManager* mManager = nullptr;
};

} // namespace FrameworkScreens
