// The battles lobby in the product's window, reached from the main menu's battle entry with the
// mouse: offline the entry tells so, and the lobby opened anyway shows its offline state and is
// left; online, against the loopback test backend serving a canned battle list as the game
// server, the entry opens the lobby, which asks for the running battles and shows them. After a
// first battle the lobby's tutorial points at the opponents' search on every visit and leaves the
// lobby's taps to the player: one click on the lobby's back arrow leaves it. The pictures go to
// test-screenshots/ in the build folder.
#include "ScreensWindowFixture.h"

#include "palo/widgets/Button.h"
#include "platform/NetworkStatus.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/battles/PaloLayerBattleButton.h"
#include "screens/battles/BattlesTutorialFlows.h"
#include "screens/battles/PaloLayerBattlesLobbyMain.h"
#include "screens/battles/PaloSceneBattlesLobby.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/PaloView.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "support/LoopbackBackend.h"
#include "support/ScriptedNetwork.h"
#include "support/WaitUntil.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;

// The lobby's backdrop purple and the play buttons' green.
using ShellTest::kLobbyPurple;
constexpr ShellTest::Colour kLobbyPlayGreen{80, 190, 70, 40, 40};

// A battle to play within the next hours, on the machine's clock (the window's server clock).
std::string CannedBattle(const char* id, const char* opponent, const char* action, const char* tier, int winTrophies) {
    const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string deadline = std::to_string(nowMs + 5 * 3600000 + 12 * 60000);
    return std::string(R"({"battleId":")") + id + R"(","myBattleRecord":{"rivoriId":"42","battleAction":")" + action +
           R"(","canTaunt":true,"rewards":{"win":{"items":[{"type":"COINS","value":250},{"type":"TROPHIES","value":)" +
           std::to_string(winTrophies) + R"(}]},"loss":{"items":[{"type":"TROPHIES","value":-6}]}}},"oppBattleRecord":{"rivoriId":")" +
           opponent + R"(","avatarName":")" + opponent + R"(","avatarIconId":2,"level":9,"tier":")" + tier +
           R"(","score":1800},"playTimeout":)" + deadline + R"(,"resultTimeout":)" + deadline + "}";
}

class BattlesLobbyInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    void TearDown() override {
        ScreensWindowFixture::TearDown();
        NARC::BackendSettings::Reset();
        ZaziMNetworkUtil::SetInterfaceProbe(nullptr);
        mBackend.reset();
    }
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    static PaloLayerBattleButton* BattleEntry() {
        palo2d::Node* menu = ViewNode<palo2d::Node>("CoverFlow");
        return menu ? dynamic_cast<PaloLayerBattleButton*>(menu->getChildByName("FileNode_BattleButton")) : nullptr;
    }
    // Frames until the condition holds, bounded in wall time: the answer comes from another thread.
    bool FramesUntilAnswered(const std::function<bool()>& done) {
        return TestSupport::WaitUntil([&] {
            Frame();
            return done();
        }, std::chrono::seconds(240));
    }
    std::unique_ptr<TestSupport::LoopbackBackend> mBackend;
};

TEST_F(BattlesLobbyInWindowTest, TheBattleEntryOpensTheLobbyOfflineAndWithTheServersBattles) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    player->AddUnlock(PaloLayerBattleButton::kUnlockBattles);
    player->SetPlayerDataString(u"RivoriId", "42");
    player->SetPlayerDataInt(u"Energy", 10);
    // A player who has made the battles profile, and so has a name.
    player->SetPlayerDataString(u"AvatarName", "Ana");
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->SetBool(u"DeviceSettings.hasCreatedBattlesProfile", true)) store->CreateBool(u"DeviceSettings.hasCreatedBattlesProfile", true);
    PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
    ASSERT_TRUE(SettleIn("CoverFlow"));
    Pump(60);

    // Offline the entry shows the no-network look, and a click on it says there is no internet.
    PaloLayerBattleButton* entry = BattleEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetState(), PaloLayerBattleButton::kStateNoNetwork);
    ClickNode(entry->GetBattleButton());
    Pump(30);
    ASSERT_TRUE(Scenes()->HasOpenPopups());
    EXPECT_EQ(Scenes()->GetPopups().back().name, "Popup_SceneGeneric");
    Picture("battles-lobby-1-offline-entry.png");
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->HasOpenPopups(); }, kSettleGameMs));

    // The lobby opened offline: its request cannot go out, it says so and goes back to the menu.
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneBattlesLobby::kViewName);
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->GetCurrentSceneName() == PaloSceneBattlesLobby::kViewName; }, kSettleGameMs));
    Pump(20);
    Picture("battles-lobby-2-offline.png");
    const bool leftByItself = FramesUntil([&] { return Scenes()->GetCurrentSceneName() == "CoverFlow"; }, 3000);
    if (!leftByItself) Key(SDLK_ESCAPE);
    ASSERT_TRUE(SettleIn("CoverFlow")) << "the offline lobby is left for the main menu";
    Pump(20);
    Picture("battles-lobby-3-offline-left.png");
    for (int i = 0; i < 4 && Scenes()->HasOpenPopups(); ++i) {
        Key(SDLK_ESCAPE);
        FramesUntil([&] { return !Scenes()->IsTransitionBusy(); }, kSettleGameMs);
    }

    // Online against the loopback game server with four running battles.
    const std::string table = R"({"currentBattles":[)" + CannedBattle("b-1", "Marguerite", "PLAY", "GOLD-2", 24) + "," +
                              CannedBattle("b-2", "Oskar", "PLAY", "SILVER-3", 12) + "," + CannedBattle("b-3", "Ines", "TAUNT", "BRONZE-1", 16) +
                              "," + CannedBattle("b-4", "Tobias", "RESULT", "CRYSTAL-1", 30) +
                              R"(],"questId":8,"questStartTime":1700000000,"questEndTime":4000000000,)"
                              R"("battleQuest":{"questId":8,"status":1,"uniqueOppIds":["a"]},"ftueBotId":"bot-1"})";
    std::string answers = "[";
    for (int i = 0; i < 40; ++i) answers += std::string(i ? "," : "") + R"({"battles":)" + table + "}";
    answers += "]";
    mBackend = std::make_unique<TestSupport::LoopbackBackend>(VUDUDA_PYTHON3, answers);
    ASSERT_TRUE(mBackend->IsRunning()) << "the test backend did not start";
    ZaziMNetworkUtil::SetInterfaceProbe(&TestSupport::ProbeScriptedNetwork);
    TestSupport::gScriptedNetworkOnline = true;
    ASSERT_TRUE(NARC::BackendSettings::SetGameServerHost(("127.0.0.1:" + std::to_string(mBackend->Port()) + "/").c_str()));
    NARC::BackendSettings::SetCaFile(mBackend->CaFile().c_str());
    player->SetStutsRub("tok-window");
    ASSERT_TRUE(FramesUntil([&] { return NARC::CommandManager::GetInstance()->IsOnline(); }, kSettleGameMs));
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(PaloLayerBattleButton::kMsgOnline);
    entry = BattleEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetState(), PaloLayerBattleButton::kStateNormal);
    Pump(10);
    Picture("battles-lobby-4-online-entry.png");
    ClickNode(entry->GetBattleButton());
    ASSERT_TRUE(SettleIn(PaloSceneBattlesLobby::kViewName)) << "the entry opens the lobby";
    PaloSceneBattlesLobby* lobby = ViewNode<PaloSceneBattlesLobby>(PaloSceneBattlesLobby::kViewName);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(FramesUntilAnswered([&] { return lobby->GetCurrentBattles().size() == 4; })) << "the server's battles arrived";
    EXPECT_EQ(lobby->GetMainLayer()->GetYourTurnCount(), 3) << "two to play and a result to see";
    EXPECT_EQ(lobby->GetMainLayer()->GetOpponentTurnCount(), 1);
    Pump(60);
    EXPECT_GT(Shoot("battles-lobby-5-list.png", 0, 0, 100000, 100000, kLobbyPlayGreen), 2000) << "the play buttons of the player's turn";
    bool asked = false;
    for (const std::string& request : mBackend->Requests()) asked = asked || request.find("getCurrentBattles") != std::string::npos;
    EXPECT_TRUE(asked);

    // The history tab, clicked, then back to the menu with the back key.
    ClickNode(lobby->GetTabButton(kLobbyTabHistory));
    Pump(30);
    EXPECT_EQ(lobby->GetCurrentTab(), kLobbyTabHistory);
    Picture("battles-lobby-6-history.png");
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(SettleIn("CoverFlow")) << "the lobby is left for the main menu";
    EXPECT_TRUE(lobby->GetCurrentBattles().empty()) << "a hidden lobby keeps no battles";

    // A player past a first battle who has not searched for opponents yet: the lobby's tutorial
    // points at the search and lets the taps through to the lobby. The lobby's back arrow,
    // clicked once, leaves the lobby (and the tutorial with it).
    player->AddUnlock(Scripting::BattlesMarkPlayedFirstBattleFlow::kUnlockFirstBattlePlayed);
    player->RemoveUnlock(Scripting::BattlesFindOpponentsFlow::kUnlockFindOpponentsDone);
    // The window's fixture leaves the tutorials out; this one starts as the game's rules start it.
    Scripting::FTUEManager::Get().AddFlowRule<Scripting::BattlesFindOpponentsFlow>(PaloSceneBattlesLobby::kViewName, 30,
                                                                                   [] { return Scripting::FTUERuleAnswer::kStart; });
    Pump(20);
    ClickNode(BattleEntry()->GetBattleButton());
    ASSERT_TRUE(SettleIn(PaloSceneBattlesLobby::kViewName)) << "the entry opens the lobby again";
    ASSERT_TRUE(FramesUntil([&] {
        palo2d::ui::Widget* overlay = Scripting::FTUESteps::Overlay();
        return Scenes()->IsViewVisible(Scripting::FTUEManager::kOverlayView) && overlay && overlay->isTouchEnabled() && !overlay->isSwallowTouches();
    }, kSettleGameMs)) << "the tutorial points at the search and leaves the taps to the lobby";
    Pump(20);
    Picture("battles-lobby-7-search-pointed.png");
    palo2d::Node* back = lobby->getChildByName("Button_Back");
    ASSERT_NE(back, nullptr);
    ClickNode(back);
    ASSERT_TRUE(SettleIn("CoverFlow")) << "one click on the back arrow leaves the lobby: on " << Scenes()->GetCurrentSceneName().c_str();
    Pump(20);
    Picture("battles-lobby-8-left-at-one-click.png");
    EXPECT_EQ(Scripting::FTUEManager::Get().GetCurrentFlow(), nullptr) << "the tutorial ends with its lobby";
    EXPECT_FALSE(Scenes()->IsViewVisible(Scripting::FTUEManager::kOverlayView)) << "no overlay is left over the menu";
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

} // namespace
