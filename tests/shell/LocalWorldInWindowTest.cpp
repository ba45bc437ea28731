// The online flows walked in the product's window against the local world, as a player walks
// them with scripts/local-backend.sh: the battles against the world's recorded opponents, each
// decided by the server on the player's score against the opponent's recorded one, its coins
// credited once the server confirms and the rematch offered; the bonus board, spun on the world's
// boards, its prize granted once; and the inbox, its gifts claimed once. Each flow checks the
// player's record after it, and that going through it again grants nothing twice. The pictures
// go to test-screenshots/ in the build folder.
#include "LocalWorldWindowFixture.h"

#include "app/AssetMisses.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/UIScrollViewExtended.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/battles/Battle.h"
#include "screens/battles/PaloLayerBattleButton.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloLayerBattlesIntro.h"
#include "screens/battles/PaloLayerBattlesLobbyMain.h"
#include "screens/battles/PaloSceneBattlesLobby.h"
#include "screens/battles/PaloSceneWrapBattles.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/bonus/BonusFervoPrizeVm.h"
#include "screens/bonus/PaloBonusFervoBoardView.h"
#include "screens/bonus/PaloLayerBonusSpinButtons.h"
#include "screens/bonus/PaloSceneBonusFervoClaimPopupView.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneInboxMessages.h"
#include "screens/menus/PaloSceneMiniMenu.h"
#include "server/InboxManager.h"
#include "shell/GstGamePlayState.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;

constexpr ShellTest::Colour kWorldIntroPlate{60, 90, 200, 40, 40};

class LocalWorldInWindowTest : public ShellTest::LocalWorldWindowFixture {
protected:
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    static bool At(const char* scene) {
        return Scenes()->GetCurrentSceneName() == scene && !Scenes()->IsTransitionBusy() && Scenes()->GetStateSwitchPhase() == 0;
    }
    static PaloLayerBattlesElement* RowOf(PaloSceneBattlesLobby* lobby, const char* battleId) {
        PaloLayerBattlesLobbyMain* main = lobby ? lobby->GetMainLayer() : nullptr;
        if (!main || !main->GetScrollView() || !main->GetScrollView()->getInnerContainer()) return nullptr;
        for (palo2d::Node* child : main->GetScrollView()->getInnerContainer()->getChildren()) {
            auto* row = dynamic_cast<PaloLayerBattlesElement*>(child);
            std::shared_ptr<Battle> battle = row ? row->GetBattle() : nullptr;
            if (battle && battle->mBattleId == battleId && row->isVisible()) return row;
        }
        return nullptr;
    }
    // Looked up afresh: the lobby's view is made again each time it opens.
    static PaloSceneBattlesLobby* Lobby() { return ViewNode<PaloSceneBattlesLobby>(PaloSceneBattlesLobby::kViewName); }
    static bool Lists(PaloSceneBattlesLobby* lobby, const char* battleId) {
        if (!lobby) return false;
        for (const auto& battle : lobby->GetCurrentBattles()) {
            if (battle && battle->mBattleId == battleId) return true;
        }
        return false;
    }
    // From the main menu's battle entry into the lobby, once the world's battles are listed.
    PaloSceneBattlesLobby* OpenTheLobby() {
        PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
        EXPECT_TRUE(SettleIn("CoverFlow"));
        NARC::CommandManager::GetInstance()->RefreshNetworkState();
        EXPECT_TRUE(FramesWithNetworkUntil([&] { return NARC::CommandManager::GetInstance()->IsOnline(); }));
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(PaloLayerBattleButton::kMsgOnline);
        palo2d::Node* menu = ViewNode<palo2d::Node>("CoverFlow");
        auto* entry = menu ? dynamic_cast<PaloLayerBattleButton*>(menu->getChildByName("FileNode_BattleButton")) : nullptr;
        if (!entry) {
            ADD_FAILURE() << "no battle entry on the menu";
            return nullptr;
        }
        ClickNode(entry->GetBattleButton());
        EXPECT_TRUE(SettleIn(PaloSceneBattlesLobby::kViewName)) << "the entry opens the lobby";
        auto* lobby = ViewNode<PaloSceneBattlesLobby>(PaloSceneBattlesLobby::kViewName);
        EXPECT_TRUE(lobby && FramesWithNetworkUntil([&] { return !lobby->GetCurrentBattles().empty(); })) << "the world's battles";
        return lobby;
    }
    // The battle of the lobby's row played to the end screen, the result confirmed by the server
    // and a rematch offered; answers the result.
    int32_t PlayTheBattle(PaloSceneBattlesLobby*, const char* battleId, const char* opponent, const std::string& shots) {
        EXPECT_TRUE(FramesWithNetworkUntil([&] { return RowOf(Lobby(), battleId) != nullptr; })) << battleId << " is listed";
        Pump(40);
        Shoot(shots + "-1-lobby.png", 0, 0, 0, 0, ShellTest::kLobbyPurple);
        if (!RowOf(Lobby(), battleId)) return -1;
        ClickNode(RowOf(Lobby(), battleId)->getChildByName("Button_Play"));
        PlayFromThePowerUpSelection();
        EXPECT_TRUE(ActiveBattle && ActiveBattle->mBattleId == battleId);
        PaloLayerBattlesIntro* intro = nullptr;
        EXPECT_TRUE(FramesUntil([&] {
            palo2d::Node* game = ViewNode<palo2d::Node>("PaloSceneGame");
            intro = game ? dynamic_cast<PaloLayerBattlesIntro*>(game->getChildByName("FileNode_BattlesIntro")) : nullptr;
            return intro && intro->isVisible();
        }, 60000)) << "the versus intro shows";
        if (intro) EXPECT_EQ(intro->GetOpponentName()->getString(), opponent);
        Pump(16);
        Shoot(shots + "-2-versus-intro.png", 0, 0, 0, 0, kWorldIntroPlate);
        EXPECT_TRUE(FramesUntil([&] { return Play() && Play()->IsEngineRunning(); }, 60000)) << "the battle game starts";
        const int32_t seed = ActiveBattle ? ActiveBattle->mOppBattleRecord.GetGameSeed() : -1;
        EXPECT_GT(seed, 0) << "the opponent's recorded game names its seed";
        EXPECT_EQ(Play()->GetSeed(), static_cast<uint32_t>(seed)) << "the player plays the opponent's pieces";
        for (int i = 0; i < 6; ++i) {
            Key(SDLK_UP);
            Pump(8);
        }
        EXPECT_TRUE(FramesUntil([&] { return At(PaloSceneWrapBattles::kViewName); }, 60000)) << "the battle end screen comes";
        auto* end = ViewNode<PaloSceneWrapBattles>(PaloSceneWrapBattles::kViewName);
        if (!end) return -1;
        EXPECT_TRUE(FramesUntil([&] { return !end->IsReplaying(); }, 30000));
        EXPECT_TRUE(FramesWithNetworkUntil([&] { return ActiveBattle && ActiveBattle->IsResultConfirmed() && end->GetRematchBattle(); }))
            << "the server confirmed the result and offered a rematch";
        Pump(60);
        Shoot(shots + "-3-battle-end.png", 0, 0, 0, 0, ShellTest::kLobbyPurple);
        EXPECT_TRUE(end->GetRematchButton()->isEnabled()) << "the rematch is offered";
        const int32_t result = ActiveBattle ? ActiveBattle->mMyBattleRecord.mBattleResult : -1;
        ClickNode(end->GetLobbyButton());
        EXPECT_TRUE(SettleIn(PaloSceneBattlesLobby::kViewName)) << "back to the lobby";
        return result;
    }
};

TEST_F(LocalWorldInWindowTest, BattlesAgainstTheWorldsRecordedOpponentsAreDecidedByTheServerAndPaidOnce) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    BecomeTheWorldsPlayer();
    NetworkUserProfile* player = Player();
    player->SetPlayerDataInt(u"Energy", 10);
    player->SetLevelIndex(4);
    player->SetXpToNextLevel(90);
    player->SetCurrentXp(0);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->SetBool(u"DeviceSettings.hasCreatedBattlesProfile", true)) store->CreateBool(u"DeviceSettings.hasCreatedBattlesProfile", true);
    ASSERT_TRUE(store->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return BackendAccess::IsEndPointReceived(); })) << "the world named itself the end point";

    ASSERT_NE(OpenTheLobby(), nullptr);
    ASSERT_TRUE(Lists(Lobby(), "w-marguerite"));
    ASSERT_TRUE(Lists(Lobby(), "w-pip"));

    // Marguerite's recorded game scored 23462, a long game: a three-second game loses. Pip's
    // scored 10, a fifth of a second without a finisher: the same short game wins.
    struct Played {
        const char* mBattle;
        const char* mOpponent;
        const char* mShots;
        int32_t mResult;
        int32_t mCoins;
        int mUpdates;
    };
    const Played battles[] = {
        {"w-marguerite", "Marguerite", "world-battle-lost", kBattleResultLoss, 10, 1},
        {"w-pip", "Pip", "world-battle-won", kBattleResultWin, 250, 2},
    };
    for (const Played& battle : battles) {
        SCOPED_TRACE(battle.mBattle);
        const int32_t coinsBefore = player->CoinCount();
        const int32_t result = PlayTheBattle(Lobby(), battle.mBattle, battle.mOpponent, battle.mShots);
        EXPECT_EQ(result, battle.mResult);
        const int32_t paid = result == kBattleResultWin ? 250 : result == kBattleResultLoss ? 10 : 100;
        EXPECT_EQ(player->CoinCount() - coinsBefore, battle.mCoins) << "the confirmed result's coins, once (result " << result << ")";
        EXPECT_EQ(paid, battle.mCoins);
        EXPECT_EQ(Applied("updateBattle"), battle.mUpdates) << "one update applied per battle";

        // The lobby lists the world's battles again: the decided one has gone to the history and
        // nothing more is paid.
        ASSERT_TRUE(FramesWithNetworkUntil([&] { return Lobby() && !Lobby()->GetCurrentBattles().empty() && !Lists(Lobby(), battle.mBattle); }))
            << "the decided battle leaves the running list";
        Pump(60);
        EXPECT_EQ(player->CoinCount() - coinsBefore, paid) << "nothing is credited twice";
    }
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(SettleIn("CoverFlow")) << "the lobby is left for the main menu";
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

class LocalWorldBonusBoardInWindowTest : public ShellTest::LocalWorldWindowFixture {
protected:
    // The highlight's draws seeded from a clock of the test's own (see BonusBoardInWindowTest):
    // the spin lands on the same square in every run.
    void SetUp() override {
        sSeed = 515151;
        BonusFervoManager::SetSeedClock([] {
            const uint64_t seed = sSeed;
            sSeed = (sSeed + 1234567891u) % 2000000000u;
            return seed;
        });
        LocalWorldWindowFixture::SetUp();
    }
    void TearDown() override {
        LocalWorldWindowFixture::TearDown();
        BonusFervoManager::SetSeedClock(nullptr);
    }
    static inline uint64_t sSeed = 0;
    static bool AtRest(const char* scene) {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        return scenes->GetCurrentSceneName() == scene && !scenes->IsTransitionBusy() && scenes->GetStateSwitchPhase() == 0;
    }
    static PaloBonusFervoBoardView* Board() { return ViewNode<PaloBonusFervoBoardView>(PaloBonusFervoBoardView::kViewName); }
    static PaloSceneBonusFervoClaimPopupView* ClaimPopup() {
        return ViewNode<PaloSceneBonusFervoClaimPopupView>(PaloSceneBonusFervoClaimPopupView::kViewName);
    }
    static bool BoardIdle() {
        PaloBonusFervoBoardView* board = Board();
        return AtRest(PaloBonusFervoBoardView::kViewName) && board && board->GetPoppedInCount() == 25 && !board->IsBusy() &&
               board->AreControlsEnabled() && !PaloSceneManager::GetInstance()->HasOpenPopups();
    }
};

TEST_F(LocalWorldBonusBoardInWindowTest, TheWorldsBoardIsSpunAndItsPrizeGrantedOnce) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    if (!mGame->IsPurchaseInterfaceReady()) mGame->InitPurchaseInterface();
    BecomeTheWorldsPlayer();
    // Six games played open the board (the developer menu's games setter gives them).
    Player()->SetPlayerDataInt(u"GameStats.Lifetime.NumGames", 6);
    Player()->AddUnlock(NetworkUserProfile::kUnlockBonusFervo);
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return store->GetString(u"BonusBoards.Version") == "local-1"; }))
        << "the world's boards arrive with the data files' check";
    // The world starts the board and gives the free spins once the clock is the server's.
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        if (manager->GetBoardState() == BoardState::None) manager->RefreshBoardState(BoardState::None);
        return manager->GetBoardState() == BoardState::Normal && Player()->GetSpins() == 3;
    })) << "board state " << static_cast<int>(manager->GetBoardState()) << ", spins " << Player()->GetSpins();

    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        auto* menu = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName);
        return AtRest(PaloSceneCoverFlow::kViewName) && menu && !menu->IsAnimating();
    }));
    NARC::CommandManager::GetInstance()->RefreshNetworkState();
    palo2d::Node* bonusButton = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName)->getChildByName("Button_BonusFervo");
    ASSERT_NE(bonusButton, nullptr);
    ASSERT_TRUE(bonusButton->isVisible()) << "six games open the board";
    ClickNode(bonusButton);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return BoardIdle(); })) << "the board opens and its squares pop in";
    Pump(10);
    Shoot("world-bonus-board-1-before-spin.png", 0, 0, 0, 0, ShellTest::kBoardViolet);

    const int32_t coinsBefore = Player()->CoinCount();
    const int usesBefore = Applied("useSpin");
    ClickNode(Board()->GetSpinButtons()->GetSpinButton());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return ClaimPopup() && PaloSceneManager::GetInstance()->HasOpenPopups() &&
                                                    !PaloSceneManager::GetInstance()->IsTransitionBusy(); }))
        << "the spin's prize is offered";
    const int32_t won = manager->GetPrizeVm()->GetSquareIndex();
    ASSERT_TRUE(BonusFervoManager::IsValidSquareIndex(won));
    EXPECT_EQ(Player()->CoinCount(), coinsBefore + 100 + 10 * won) << "the world's square " << won << " pays its coins";
    Pump(20);
    Shoot("world-bonus-board-2-after-spin.png", 0, 0, 0, 0, ShellTest::kGoldRim);
    ClickNode(ClaimPopup()->getChildByName("Button_Claim"));
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return BoardIdle(); })) << "the spin ends";
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Applied("useSpin") == usesBefore + 1; })) << "the spin is told to the world once";
    EXPECT_EQ(Player()->GetSpins(), 2) << "one spin used, as the world counts it";
    EXPECT_EQ(manager->GetSquare(won).mKind, SquareKind::Claimed);

    // The claim sent again for the same square grants nothing more.
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(BonusFervoManager::kMessageClaimPrize,
                                                                   reinterpret_cast<void*>(static_cast<intptr_t>(won)));
    Pump(30);
    EXPECT_EQ(Player()->CoinCount(), coinsBefore + 100 + 10 * won) << "the prize is granted once";
    Shoot("world-bonus-board-3-claimed.png", 0, 0, 0, 0, ShellTest::kBoardViolet);
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

class LocalWorldInboxInWindowTest : public ShellTest::LocalWorldWindowFixture {
protected:
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    static PaloLayerInboxElement* RowOf(int64_t id) {
        auto* inbox = ViewNode<PaloSceneInboxMessages>(PaloSceneInboxMessages::kViewName);
        if (!inbox || !inbox->GetList() || !inbox->GetList()->getInnerContainer()) return nullptr;
        for (palo2d::Node* child : inbox->GetList()->getInnerContainer()->getChildren()) {
            auto* row = dynamic_cast<PaloLayerInboxElement*>(child);
            if (row && row->isVisible() && row->GetMessage() && row->GetMessage()->mId == id) return row;
        }
        return nullptr;
    }
    static bool Holds(int64_t id) { return InboxManager::GetInstance()->FindMessage(id) != nullptr; }
    // From the main menu's header through the mini menu's messages button.
    void OpenTheInbox() {
        PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
        ASSERT_TRUE(SettleIn(PaloSceneCoverFlow::kViewName));
        NARC::CommandManager::GetInstance()->RefreshNetworkState();
        ASSERT_TRUE(FramesWithNetworkUntil([&] { return NARC::CommandManager::GetInstance()->IsOnline(); }));
        Pump(30);
        ClickNode(ViewChild("BG", "Button_Back"));
        ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName) && !Scenes()->IsTransitionBusy(); },
                                kSettleGameMs)) << "the header's button opens the mini menu";
        Pump(20);
        ClickNode(ViewChild(PaloSceneMiniMenu::kViewName, "Button_Messages"));
        ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneInboxMessages::kViewName) && !Scenes()->IsTransitionBusy(); },
                                kSettleGameMs)) << "the messages button opens the inbox";
        Pump(30);
    }
};

TEST_F(LocalWorldInboxInWindowTest, TheWorldsGiftsAreClaimedOnceAndLeaveTheInbox) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    BecomeTheWorldsPlayer();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Holds(501) && Holds(502) && Holds(503) && Holds(504); }))
        << "the world's four messages arrive";
    OpenTheInbox();
    ASSERT_TRUE(FramesUntil([&] { return RowOf(501) && RowOf(502); }, kSettleGameMs)) << "the gifts are listed";
    Shoot("world-inbox-1-messages.png", 0, 0, 0, 0, ShellTest::kBoardViolet);

    // The coins gift, then the spins gift, each claimed with its row's button.
    const int32_t coinsBefore = Player()->CoinCount();
    const int32_t spinsBefore = Player()->GetSpins();
    const int deletesBefore = Applied("deleteMessages");
    palo2d::Node* accept = RowOf(501)->getChildByName("Button_Message_Accept");
    ASSERT_NE(accept, nullptr);
    ClickNode(accept);
    ASSERT_TRUE(FramesUntil([&] { return !Holds(501); }, kSettleGameMs)) << "the claimed gift leaves the inbox";
    EXPECT_EQ(Player()->CoinCount(), coinsBefore + 500) << "the coins gift";
    Pump(30);
    ASSERT_TRUE(FramesUntil([&] { return RowOf(502) != nullptr; }, kSettleGameMs));
    ClickNode(RowOf(502)->getChildByName("Button_Message_Accept"));
    ASSERT_TRUE(FramesUntil([&] { return !Holds(502); }, kSettleGameMs));
    EXPECT_EQ(Player()->GetSpins(), spinsBefore + 3) << "the spins gift";
    Pump(30);
    Shoot("world-inbox-2-claimed.png", 0, 0, 0, 0, ShellTest::kBoardViolet);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Applied("deleteMessages") > deletesBefore; })) << "the world is told";

    // The inbox fetched again: the world no longer holds the claimed gifts, and nothing more is
    // granted; the link and the news stay.
    const int gets = Applied("getMessages");
    InboxManager::GetInstance()->RequestMessages();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Applied("getMessages") > gets; }));
    Pump(60);
    EXPECT_FALSE(Holds(501));
    EXPECT_FALSE(Holds(502));
    EXPECT_TRUE(Holds(503));
    EXPECT_TRUE(Holds(504));
    EXPECT_EQ(Player()->CoinCount(), coinsBefore + 500) << "the coins are granted once";
    EXPECT_EQ(Player()->GetSpins(), spinsBefore + 3) << "the spins are granted once";
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

} // namespace
