// A battle played in the product's window as a player plays one: from the main menu's battle
// entry into the lobby, against the loopback test backend serving a recorded opponent as the game
// server; the row's play button, the power-up selection's play, the loading screen's versus
// panel, the versus intro over the board, a short game (its clock shortened through the game's own
// coefficient) seeded with the opponent's seed, and the battle end screen with both players'
// panels, the outcome the server decides, the coins it confirms and the rematch it offers; then
// back to the lobby with the lobby button, and to the main menu with the back key. The pictures go
// to test-screenshots/ in the build folder.
#include "ScreensWindowFixture.h"

#include "data/json/JsonDomNode.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/UIScrollViewExtended.h"
#include "palo/widgets/ScrollView.h"
#include "platform/NetworkStatus.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/battles/Battle.h"
#include "screens/battles/PaloLayerBattleButton.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloLayerBattlesIntro.h"
#include "screens/battles/PaloLayerBattlesLobbyMain.h"
#include "screens/battles/PaloSceneBattlesLobby.h"
#include "screens/battles/PaloSceneWrapBattles.h"
#include "screens/framework/PaloView.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "shell/GstGamePlayState.h"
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

// The lobby's backdrop purple, the loading panel's red trophy band, the intro's blue plate and the
// end screen's rematch green.
using ShellTest::kLobbyPurple;
constexpr ShellTest::Colour kTrophyBand{190, 34, 46, 40, 40};
constexpr ShellTest::Colour kIntroPlate{60, 90, 200, 40, 40};
constexpr ShellTest::Colour kRematchGreen{90, 200, 80, 45, 45};
// The menus are open to the player (the tutorial's steps are done).
using ShellTest::kUnlockMenus;
constexpr int32_t kOpponentSeed = 4242;

// The opponent's recorded game, to play within the next hours on the machine's clock.
std::string RecordedOpponentBattle() {
    const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string deadline = std::to_string(nowMs + 5 * 3600000);
    return std::string(R"({"battleId":"b-1","myBattleRecord":{"rivoriId":"42","battleAction":"PLAY","canTaunt":true,)"
                       R"("rewards":{"win":{"items":[{"type":"COINS","value":250},{"type":"TROPHIES","value":24}]},)"
                       R"("loss":{"items":[{"type":"COINS","value":10},{"type":"TROPHIES","value":-6}]},)"
                       R"("draw":{"items":[{"type":"COINS","value":100}]}}},)"
                       R"("oppBattleRecord":{"rivoriId":"77","avatarName":"Marguerite","avatarIconId":2,"level":9,"tier":"GOLD-2","score":0,)"
                       R"("gameData":"{\"seed\":)") +
           std::to_string(kOpponentSeed) + R"(,\"multiplier\":3,\"powerups\":[{\"id\":1}]}"},"playTimeout":)" + deadline +
           R"(,"resultTimeout":)" + deadline + "}";
}

class BattleGameInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    void TearDown() override {
        ScreensWindowFixture::TearDown();
        NARC::BackendSettings::Reset();
        ZaziMNetworkUtil::SetInterfaceProbe(nullptr);
        mBackend.reset();
    }
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    static bool At(const char* scene) {
        return Scenes()->GetCurrentSceneName() == scene && !Scenes()->IsTransitionBusy() && Scenes()->GetStateSwitchPhase() == 0;
    }
    // Frames until the condition holds, bounded in wall time (generously: a loaded machine under
    // the sanitizers draws slowly): the answer comes from another thread.
    bool FramesUntilAnswered(const std::function<bool()>& done) {
        return TestSupport::WaitUntil([&] {
            Frame();
            return done();
        }, std::chrono::seconds(240));
    }
    static bool AskedFor(const TestSupport::LoopbackBackend& backend, const char* command) {
        for (const std::string& request : backend.Requests()) {
            if (request.find(command) != std::string::npos) return true;
        }
        return false;
    }
    // The lobby row of the battle, once the main list shows it.
    static PaloLayerBattlesElement* RowOf(PaloSceneBattlesLobby* lobby, const char* battleId) {
        PaloLayerBattlesLobbyMain* main = lobby ? lobby->GetMainLayer() : nullptr;
        if (!main || !main->GetScrollView() || !main->GetScrollView()->getInnerContainer()) return nullptr;
        for (palo2d::Node* child : main->GetScrollView()->getInnerContainer()->getChildren()) {
            auto* row = dynamic_cast<PaloLayerBattlesElement*>(child);
            std::shared_ptr<Battle> battle = row ? row->GetBattle() : nullptr;
            if (battle && battle->mBattleId == battleId) return row;
        }
        return nullptr;
    }
    std::unique_ptr<TestSupport::LoopbackBackend> mBackend;
};

TEST_F(BattleGameInWindowTest, ABattleIsPlayedFromTheLobbyToItsEndScreenAndBack) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    for (int32_t unlock : {kUnlockMenus, NetworkUserProfile::kUnlockStarterA, NetworkUserProfile::kUnlockFirstGameHandled,
                           PaloLayerBattleButton::kUnlockBattles}) {
        player->AddUnlock(unlock);
    }
    player->SetPlayerDataString(u"RivoriId", "42");
    player->SetPlayerDataString(u"AvatarName", "Ana");
    player->SetPlayerDataInt(u"Energy", 10);
    // At the level that opens battles, with the next one a few games away, and without the
    // game's own payout by its score: the battle's coins are all the end screen brings.
    player->SetLevelIndex(4);
    player->SetXpToNextLevel(90);
    player->SetCurrentXp(0);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->RemoveMember("gameScorePayout", store->GetRoot(u"GameDesignerCoefficients"));
    ASSERT_EQ(store->GetArray(u"GameDesignerCoefficients.gameScorePayout", nullptr, true), nullptr);
    if (!store->SetBool(u"DeviceSettings.hasCreatedBattlesProfile", true)) store->CreateBool(u"DeviceSettings.hasCreatedBattlesProfile", true);
    ASSERT_TRUE(store->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
    ASSERT_TRUE(SettleIn("CoverFlow"));

    // Online against the loopback game server with the one recorded opponent.
    const std::string table = R"({"currentBattles":[)" + RecordedOpponentBattle() + R"(],"ftueBotId":"bot-1"})";
    std::string answers = "[";
    for (int i = 0; i < 200; ++i) answers += std::string(i ? "," : "") + R"({"battles":)" + table + "}";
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
    palo2d::Node* menu = ViewNode<palo2d::Node>("CoverFlow");
    auto* entry = menu ? dynamic_cast<PaloLayerBattleButton*>(menu->getChildByName("FileNode_BattleButton")) : nullptr;
    ASSERT_NE(entry, nullptr);
    ClickNode(entry->GetBattleButton());
    ASSERT_TRUE(SettleIn(PaloSceneBattlesLobby::kViewName)) << "the entry opens the lobby";
    PaloSceneBattlesLobby* lobby = ViewNode<PaloSceneBattlesLobby>(PaloSceneBattlesLobby::kViewName);
    ASSERT_TRUE(FramesUntilAnswered([&] { return RowOf(lobby, "b-1") != nullptr; })) << "the recorded opponent's battle is listed";
    Pump(60);
    Picture("battle-game-1-lobby.png");

    // The row's play button, then the power-up selection's play.
    ClickNode(RowOf(lobby, "b-1")->getChildByName("Button_Play"));
    PlayFromThePowerUpSelection();
    ASSERT_NE(ActiveBattle, nullptr);
    EXPECT_EQ(ActiveBattle->mBattleId, "b-1");

    // The loading screen shows the versus panel with what the battle is worth.
    ASSERT_TRUE(FramesUntil([&] {
        PaloView* loading = Scenes()->FindView("Loading");
        palo2d::Node* panel = loading && loading->GetNode() ? loading->GetNode()->getChildByName("Panel_Battles_Loading") : nullptr;
        return panel && panel->isVisible() && loading->GetNode()->isVisible();
    }, kSettleGameMs)) << "the loading screen shows the versus panel";
    Pump(12);
    EXPECT_GT(Shoot("battle-game-2-loading.png", 0, 740, 640, 800, kTrophyBand), 5000) << "the trophy band of a ranked battle";

    // The intro plays over the board, then the game starts with the opponent's seed.
    PaloLayerBattlesIntro* intro = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        palo2d::Node* game = ViewNode<palo2d::Node>("PaloSceneGame");
        intro = game ? dynamic_cast<PaloLayerBattlesIntro*>(game->getChildByName("FileNode_BattlesIntro")) : nullptr;
        return intro && intro->isVisible();
    }, 60000)) << "the versus intro shows";
    EXPECT_FALSE(Play()->IsEngineRunning()) << "the game waits for the intro's end";
    EXPECT_EQ(intro->GetOpponentName()->getString(), "Marguerite");
    Pump(16);
    EXPECT_GT(Shoot("battle-game-3-intro.png", 0, 0, 640, 1136, kIntroPlate), 2000) << "the players' plates over the board";
    ASSERT_TRUE(FramesUntil([&] { return Play() && Play()->IsEngineRunning(); }, 60000)) << "the battle game starts";
    EXPECT_EQ(Play()->GetSeed(), static_cast<uint32_t>(kOpponentSeed)) << "both players play the same pieces";
    Pump(10);
    EXPECT_GT(Shoot("battle-game-4-game.png", 0, 0, 640, 200, kIntroPlate), 1000) << "the plates stay under the board";
    for (int i = 0; i < 6; ++i) {
        Key(SDLK_UP);
        Pump(8);
    }

    // The end screen: the server decides the result (a score above the opponent's 0 wins), the
    // coins it confirms are credited, and it offers a rematch.
    const int32_t coinsBefore = player->CoinCount();
    ASSERT_TRUE(FramesUntil([&] { return At(PaloSceneWrapBattles::kViewName); }, 60000)) << "the battle end screen comes";
    auto* end = ViewNode<PaloSceneWrapBattles>(PaloSceneWrapBattles::kViewName);
    ASSERT_NE(end, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return !end->IsReplaying(); }, 30000)) << "the end screen's in-animation ends";
    ASSERT_TRUE(FramesUntilAnswered([&] { return ActiveBattle && ActiveBattle->IsResultConfirmed() && end->GetRematchBattle(); }))
        << "the server confirmed the result and offered a rematch";
    const int32_t result = ActiveBattle->mMyBattleRecord.mBattleResult;
    EXPECT_TRUE(result == kBattleResultWin || result == kBattleResultDraw) << result;
    EXPECT_EQ(player->CoinCount() - coinsBefore, result == kBattleResultWin ? 250 : 100) << "the confirmed result's coins, once";
    EXPECT_TRUE(AskedFor(*mBackend, "updateBattle"));
    EXPECT_TRUE(AskedFor(*mBackend, "reInitiateBattle"));
    EXPECT_TRUE(end->GetRematchButton()->isEnabled());
    EXPECT_TRUE(end->GetBackground(result)->isVisible());
    Pump(60);
    EXPECT_GT(Shoot("battle-game-5-end-screen.png", 200, 0, 440, 150, kRematchGreen), 3000) << "the rematch button";

    // Back to the lobby with its button, and to the main menu with the back key.
    ClickNode(end->GetLobbyButton());
    ASSERT_TRUE(SettleIn(PaloSceneBattlesLobby::kViewName)) << "the lobby button goes back to the lobby";
    Pump(30);
    Picture("battle-game-6-back-in-lobby.png");
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(SettleIn("CoverFlow")) << "the lobby is left for the main menu";
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

} // namespace
