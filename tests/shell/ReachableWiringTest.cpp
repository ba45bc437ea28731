// Pieces the launched application connects to the running game: the reload after an asset
// download reaches the application's client files and string database, and the frame drives
// the network library's update table.
#include "ShellHostFixture.h"

#include "app/AppUtilities.h"
#include "data/json/JsonUtil.h"
#include "palo/legacy/ComAudio.h"
#include "palo/loader/CSLoader.h"
#include "palo/scene/Node.h"
#include "net/NetHub.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"
#include "server/BackendAccess.h"
#include "server/BackendSettings.h"
#include "server/RivoriNetworkController.h"
#include "services/social/RivoriSPManager.h"
#include "support/LoopbackBackend.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

using ShellTest::ShellHostFixture;
using Zazi::RivoriApp::PaloSceneManager;

// A download that replaced the string database and the client-file list: the reload reads the
// list again and opens the database anew.
TEST_F(ShellHostFixture, TheReloadAfterADownloadReopensTheApplicationsFiles) {
    Pump(3);
    ASSERT_TRUE(mGame->IsStringDatabaseRegistered());
    std::ofstream(mHome / "Documents" / "ClientFiles.json") << "{\n\"assets\":[{\"name\":\"Extra.Zip\"}]}";
    // The downloader withdraws the old database before the new one takes its place.
    mGame->OpenStringDatabase(false);
    ASSERT_FALSE(mGame->IsStringDatabaseRegistered());

    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(PaloSceneManager::kMsgAssetsDownloaded);
    EXPECT_TRUE(mGame->IsStringDatabaseRegistered()) << "the string database is open again";
    Zazi::Json::JsonDomArray* assets = JsonSettingsStore::GetInstance()->GetArray(u"ClientFiles.assets");
    EXPECT_EQ(Zazi::GameFoundation::JsonUtil::GetArraySize(assets), 1) << "the client-file list is read again";
    Pump(3);
}

int32_t CountRun(void* data) {
    ++*static_cast<int*>(data);
    return 0;
}

// The network library's callbacks (its connection follow-up, the UPnP client's steps) run once
// per frame of the window.
TEST_F(ShellHostFixture, TheFrameRunsTheNetworkUpdateTable) {
    int runs = 0;
    ASSERT_EQ(Zazi::Net::NetHub::AddUpdater(&CountRun, &runs), 0);
    Pump(4);
    Zazi::Net::NetHub::RemoveUpdater(&CountRun, &runs);
    EXPECT_EQ(runs, 4);
    Pump(1);
    EXPECT_EQ(runs, 4);
}

// A JSON scene's audio records become the legacy UI's audio components, as the launch registers
// them: a scene in the game's writable data folder is read as the game reads one.
TEST_F(ShellHostFixture, AJsonScenesAudioRecordsBecomeAudioComponents) {
    Pump(2);
    std::ofstream(std::string(Zazi::RivoriApp::GetWritableDataPath().c_str()) + "AudioScene.json")
        << R"({"palo2dVersion": "3.x", "nodeTree": {"classname": "Node", "options": {"visible": true,
           "components": [{"componentType": "ComAudio", "componentName": "theme", "componentEnabled": true,
                           "comAudioFilePath": "sounds/Theme.mp3", "comAudioloop": true}]}}})";
    palo2d::Node* root = palo2d::CSLoader::createNode("AudioScene.json");
    ASSERT_NE(root, nullptr);
    auto* audio = dynamic_cast<palostudio::ComAudio*>(root->getComponent("theme"));
    ASSERT_NE(audio, nullptr) << "the record is built into the game's audio component";
    EXPECT_TRUE(audio->isEnabled());
    EXPECT_EQ(audio->getFile(), "sounds/Theme.mp3");
    EXPECT_TRUE(audio->isLoop());
}

// A launch with a game server set (the operator's variables): the network controller asks for
// the server's end point first, and its answer sets the end point and the country.
class BackendLaunch : public ShellHostFixture {
protected:
    void PrepareHome(const std::filesystem::path&) override {
        mBackend = std::make_unique<TestSupport::LoopbackBackend>(
            VUDUDA_PYTHON3,
            "[{\"status\":200,\"path\":\"/servers/get\",\"body\":\"{\\\"url\\\":\\\"127.0.0.1:1\\\",\\\"country\\\":\\\"SE\\\"}\"}]");
        ASSERT_TRUE(mBackend->IsRunning()) << "the test backend did not start";
        setenv(Zazi::RivoriApp::NARC::BackendSettings::kGameServerHostVariable,
               ("127.0.0.1:" + std::to_string(mBackend->Port()) + "/").c_str(), 1);
        setenv(Zazi::RivoriApp::NARC::BackendSettings::kCaFileVariable, mBackend->CaFile().c_str(), 1);
    }
    void TearDown() override {
        ShellHostFixture::TearDown();
        unsetenv(Zazi::RivoriApp::NARC::BackendSettings::kGameServerHostVariable);
        unsetenv(Zazi::RivoriApp::NARC::BackendSettings::kCaFileVariable);
        Zazi::RivoriApp::NARC::BackendSettings::Reset();
        Zazi::RivoriApp::BackendAccess::Reset();
        mBackend.reset();
    }
    std::unique_ptr<TestSupport::LoopbackBackend> mBackend;
};

// The end point's answer is kept for the end point's request: the launch's first batch of commands
// is sent from another thread at the same time and may reach the backend first.
TEST_F(BackendLaunch, ALaunchAsksForTheServersEndPointAndTakesItsAnswer) {
    EXPECT_TRUE(Zazi::RivoriApp::RivoriSPManager::GetInstance()->IsNetworkAvailable());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!Zazi::RivoriApp::BackendAccess::IsEndPointReceived() && std::chrono::steady_clock::now() < deadline) {
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(Zazi::RivoriApp::BackendAccess::IsEndPointReceived()) << "no end point came back";
    EXPECT_EQ(Zazi::RivoriApp::BackendAccess::GetCountry(), "SE");
    EXPECT_EQ(Zazi::RivoriApp::NARC::BackendSettings::GetGameServerHost(), "127.0.0.1:1/");
    const std::vector<std::string> requests = mBackend->Requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const std::string& request) {
        return request.find("\"path\": \"/servers/get") != std::string::npos;
    })) << "no request asked for the end point";
}

} // namespace
