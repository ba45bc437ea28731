#pragma once
// The launched application in its window, at each of two sizes, with the local world (tests/peers/world/world.json)
// served by the loopback backend as every one of its services, as scripts/local-backend.sh serves
// it to a player: the game server, the inbox and the asset server named by the same variables,
// the backend's certificate authority given by the CA setting. The world's player is the one the
// game plays as. The window's frames run beside the network, whose answers arrive in real time. A
// test program that uses it defines VUDUDA_PYTHON3 (the backend's interpreter).
#include "ScreensWindowFixture.h"

#include "platform/NetworkStatus.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "server/BackendAccess.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "support/LoopbackBackend.h"
#include "support/SourceTree.h"
#include "support/WifiInterfaceProbe.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace ShellTest {

// The sizes the world is walked at: a tall phone's and a small one's.
inline constexpr WalkSize kLocalWorldSizes[] = {{"phone", 640, 1136}, {"small", 480, 800}};

class LocalWorldWindowFixture : public ScreensWindowFixture, public ::testing::WithParamInterface<WalkSize> {
protected:
    static constexpr const char* kWorldPlayer = "local-1";

    Zazi::Brasq::HostOptions Options() const override { return SizedOptions(GetParam().width, GetParam().height); }
    // The world file of tests/peers/world/ the backend serves.
    virtual const char* WorldFile() const { return "world.json"; }
    // A picture of the whole window, named for its size (test-screenshots/ in the build folder).
    void Shot(const std::string& name, Colour colour) { Shoot(std::string(GetParam().name) + "-" + name, 0, 0, 0, 0, colour); }

    void PrepareHome(const std::filesystem::path&) override {
        ZaziMNetworkUtil::SetInterfaceProbe(&TestSupport::WifiInterfaceProbe);
        const std::string world = (std::filesystem::path(TestSupport::SourceDir()) / "tests" / "peers" / "world" / WorldFile()).string();
        mBackend = std::make_unique<TestSupport::LoopbackBackend>(VUDUDA_PYTHON3, TestSupport::LoopbackBackend::World{world});
        ASSERT_TRUE(mBackend->IsRunning()) << "the local world did not start";
        const std::string host = "127.0.0.1:" + std::to_string(mBackend->Port()) + "/";
        using Settings = Zazi::RivoriApp::NARC::BackendSettings;
        for (const char* variable : {Settings::kGameServerHostVariable, Settings::kInboxHostVariable, Settings::kAssetServerVariable})
            setenv(variable, host.c_str(), 1);
        setenv(Settings::kCaFileVariable, mBackend->CaFile().c_str(), 1);
    }
    void TearDown() override {
        ScreensWindowFixture::TearDown();
        using Settings = Zazi::RivoriApp::NARC::BackendSettings;
        for (const char* variable : {Settings::kGameServerHostVariable, Settings::kInboxHostVariable, Settings::kAssetServerVariable,
                                     Settings::kCaFileVariable})
            unsetenv(variable);
        Settings::Reset();
        Zazi::RivoriApp::BackendAccess::Reset();
        ZaziMNetworkUtil::SetInterfaceProbe(nullptr);
        mBackend.reset();
    }
    static Zazi::RivoriApp::NetworkUserProfile* Player() {
        return Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    }
    // The world's player, past the first games' tutorials, at the level and with the unlocks
    // that open the online screens (what the developer menu's setters give).
    void BecomeTheWorldsPlayer() {
        Zazi::RivoriApp::NetworkUserProfile* player = Player();
        player->SetPlayerDataString(u"RivoriId", kWorldPlayer);
        player->SetStutsRub("local-token");
        player->SetPlayerDataString(u"AvatarName", "Ana");
        for (int32_t unlock : {1022, 1024, 2000, 1104, 1110, 1123, 1145, 1146}) player->AddUnlock(unlock);
    }
    // On the power-up selection: its console's play, and, with nothing chosen, the prompt's "play
    // anyway", each clicked where the window draws it at this size.
    void PlayAnywayFromTheSelection() {
        using Zazi::RivoriApp::PaloSceneManager;
        using Zazi::RivoriApp::PaloScenePowerUpSelection;
        using Zazi::RivoriApp::PaloPowerUpSelectionPlayConsole;
        ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName)) << "the power-up selection opens";
        auto* selection = ViewNode<PaloScenePowerUpSelection>(PaloScenePowerUpSelection::kViewName);
        ASSERT_TRUE(selection && selection->GetPlayConsole());
        ClickDrawn(selection->GetPlayConsole()->GetPlayButton());
        Pump(10);
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        if (!scenes->HasOpenPopups() && scenes->IsViewOpen(PaloScenePowerUpSelection::kViewName) &&
            selection->GetPlayConsole()->GetMode() == PaloPowerUpSelectionPlayConsole::kModeFinisherSelection) {
            Pump(20);
            ClickDrawn(selection->GetPlayConsole()->GetPlayButton());
            Pump(10);
        }
        if (Zazi::RivoriApp::PaloView* prompt = scenes->FindView("Popup_NoPowerUps"); prompt && scenes->HasOpenPopups() && prompt->GetNode()) {
            Pump(20);
            ClickDrawn(prompt->GetNode()->getChildByName("Button_Play"));
        }
    }
    // How many requests carried the command and were applied (a repeat of a request id is not).
    int Applied(const char* command) const {
        int count = 0;
        const std::string quoted = std::string("\\\"cmd\\\": \\\"") + command + "\\\"";
        const std::string compact = std::string("\\\"cmd\\\":\\\"") + command + "\\\"";
        for (const std::string& request : mBackend->Requests()) {
            if (request.find("\"applied\": true") == std::string::npos) continue;
            if (request.find(quoted) != std::string::npos || request.find(compact) != std::string::npos) ++count;
        }
        return count;
    }

    std::unique_ptr<TestSupport::LoopbackBackend> mBackend;
};

} // namespace ShellTest
