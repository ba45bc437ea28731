// The online flows walked in the product's window against the local world, as a player walks
// them with scripts/local-backend.sh: the battles against the world's recorded opponents, played
// by a new player the world signs in with its record, each decided by the server on the player's
// score against the opponent's recorded one, its coins credited once the server confirms, its
// trophies brought by the world's record into the lobby's header once, and the rematch offered,
// and once played, decided and paid once as a new battle against the same opponent, its end
// screen showing the result the server decided; the bonus board, spun on the world's boards, its
// prize granted once; the inbox, its gifts claimed once, its rows' texts clear of their buttons
// and the news with its view button only; and the tournaments, the running one entered (its cost
// paid once), played and its standing shown, the ended one's prize claimed once; and the day's
// challenge, its objective shown and scored, its prize paid once; and the shop, whose store the
// system cannot give, says so, and with the store's sandbox shows the catalogue and credits a
// coin pack bought there once. Each flow checks the player's record after it, and that going
// through it again grants nothing twice. The pictures go to test-screenshots/ in the build folder.
// At one size these flows take about 50 CPU s under the sanitizers (shell.localworld_small):
// each is a launch signed in by the world, games played in the window and the answers waited for
// frame by frame, the game's records compared with the world's; what a frame costs is the game's
// own code, which these flows are here to run. The other size runs in the product configuration.
#include "CoveredTexts.h"
#include "LocalWorldWindowFixture.h"

#include "app/AssetMisses.h"
#include "palo/scene/Label.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/UIScrollViewExtended.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/battles/Battle.h"
#include "screens/menus/PaloSceneFTUE.h"
#include "screens/framework/FTUEPopupView.h"
#include "screens/framework/FTUEManager.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/battles/BattlesTutorialFlows.h"
#include "screens/battles/PaloLayerBattleButton.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloLayerBattlesIntro.h"
#include "screens/battles/PaloLayerBattlesLoading.h"
#include "screens/battles/PaloLayerBattlesLobbyHeader.h"
#include "screens/battles/PaloLayerBattlesWrapPlayerProfile.h"
#include "screens/battles/PaloLayerBattlesLobbyMain.h"
#include "screens/battles/PaloSceneBattlesLobby.h"
#include "screens/battles/PaloSceneWrapBattles.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/bonus/BonusFervoPrizeVm.h"
#include "screens/bonus/PaloBonusFervoBoardView.h"
#include "screens/bonus/PaloBonusFervoItem.h"
#include "screens/bonus/PaloLayerBonusSpinButtons.h"
#include "screens/bonus/PaloSceneBonusFervoClaimPopupView.h"
#include "screens/framework/PaloView.h"
#include "server/BackendAccess.h"
#include "screens/menus/PaloSceneCoverFlow.h"
#include "screens/menus/PaloSceneInboxMessages.h"
#include "screens/menus/PaloSceneEditProfile.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloSceneSocialPopup.h"
#include "screens/framework/ViralPopupManager.h"
#include "services/social/FacebookManager.h"
#include "services/social/LocalSandboxSocialNetworkProvider.h"
#include "services/social/SocialNetworkProvider.h"
#include "services/social/SocialNetworkWrapper.h"
#include "support/SourceTree.h"
#include "screens/menus/PaloSceneMiniMenu.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboard.h"
#include "screens/results/PaloLayerSinglePlayerLeaderboardItem.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/results/leaderboard/SPLeaderboard.h"
#include "gameplay/views/CoScoreView.h"
#include "tutorial/GamePlayScript.h"
#include "profile/player/OutsideText.h"
#include "profile/player/PlayerGameEnd.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentEntry.h"
#include "profile/player/TournamentStatus.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "screens/store/PaloLayerStoreLobby.h"
#include "screens/store/PaloLayerStoreCoinsView.h"
#include "services/store/ShopItemData.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloSceneGenericPopup.h"
#include "screens/framework/PaloSceneSocialPopup.h"
#include "screens/framework/FTUEStepActions.h"
#include "app/LocStringManager.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/store/VantaStoreProvider.h"
#include "sdk/wrapper/ZaziSPWrapper.h"
#include "shell/StoreSandboxFlow.h"
#include "screens/tournaments/PaloLayerTournamentButton.h"
#include "screens/tournaments/PaloLayerTournamentsItemView.h"
#include "screens/tournaments/PaloLayerTournamentsLobby.h"
#include "screens/tournaments/PaloLayerTournamentsPlayerRankItem.h"
#include "screens/tournaments/PaloSceneTournamentClaimSharePopup.h"
#include "screens/tournaments/PaloSceneTournamentStandingsView.h"
#include "screens/tournaments/PaloSceneTournamentWrapScreen.h"
#include "screens/tournaments/PaloSceneTournamentsView.h"
#include "palo/widgets/ListView.h"
#include "screens/goals/GoalManager.h"
#include "screens/goals/PaloLayerDailyChallengeView.h"
#include "screens/goals/PaloSceneWrapDailyChallengeView.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/InboxCommandSweeper.h"
#include "server/InboxManager.h"
#include "shell/GstGamePlayState.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;

constexpr ShellTest::Colour kWorldIntroPlate{60, 90, 200, 40, 40};

// The coins a test counts are the world's: a game's own payout by its score is left out.
void LeaveOutTheGamesPayout() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->RemoveMember("gameScorePayout", store->GetRoot(u"GameDesignerCoefficients"));
    ASSERT_EQ(store->GetArray(u"GameDesignerCoefficients.gameScorePayout", nullptr, true), nullptr);
}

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
    static palo2d::Node* Named(palo2d::Node* node, const char* name) {
        if (!node || node->getName() == name) return node;
        for (palo2d::Node* child : node->getChildren()) {
            if (palo2d::Node* found = Named(child, name)) return found;
        }
        return nullptr;
    }
    static int32_t TrophiesOf(NetworkUserProfile* player) { return player->GetPlayerDataIntOr(u"Trophies", 0); }
    // The trophy count drawn in the lobby's header.
    static std::string HeaderTrophies() {
        auto* header = dynamic_cast<PaloLayerBattlesLobbyHeader*>(Named(Lobby(), "ProjectNode_BattlesHeader"));
        return header && header->GetTrophyText() ? std::string(header->GetTrophyText()->getString().c_str()) : std::string();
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
    // The main menu's battle entry clicked where it is drawn, once the game is online; gives the
    // state the entry showed.
    int32_t ClickTheBattleEntry() {
        if (!At("CoverFlow")) PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
        EXPECT_TRUE(SettleIn("CoverFlow"));
        NARC::CommandManager::GetInstance()->RefreshNetworkState();
        EXPECT_TRUE(FramesWithNetworkUntil([&] { return NARC::CommandManager::GetInstance()->IsOnline(); }));
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(PaloLayerBattleButton::kMsgOnline);
        palo2d::Node* menu = ViewNode<palo2d::Node>("CoverFlow");
        auto* entry = menu ? dynamic_cast<PaloLayerBattleButton*>(menu->getChildByName("FileNode_BattleButton")) : nullptr;
        if (!entry) {
            ADD_FAILURE() << "no battle entry on the menu";
            return -1;
        }
        const int32_t state = entry->GetState();
        ClickDrawn(entry->GetBattleButton());
        return state;
    }
    // From the main menu's battle entry into the lobby, once the world's battles are listed.
    PaloSceneBattlesLobby* OpenTheLobby() {
        if (ClickTheBattleEntry() < 0) return nullptr;
        EXPECT_TRUE(SettleIn(PaloSceneBattlesLobby::kViewName)) << "the entry opens the lobby";
        auto* lobby = ViewNode<PaloSceneBattlesLobby>(PaloSceneBattlesLobby::kViewName);
        EXPECT_TRUE(lobby && FramesWithNetworkUntil([&] { return !lobby->GetCurrentBattles().empty(); })) << "the world's battles";
        return lobby;
    }
    // The loading screen's versus panel while the battle's game is prepared: the player's own
    // picture, as every battle screen shows it, and, for a rematch played for no trophies, a band
    // that says it is the rematch (not a friend battle) with the coins it pays.
    void CheckTheBattleLoading(const std::string& shot, bool rematch) {
        PaloLayerBattlesLoading* panel = nullptr;
        EXPECT_TRUE(FramesUntil([&] {
            palo2d::Node* loading = Scenes()->IsViewVisible("Loading") ? ViewNode<palo2d::Node>("Loading") : nullptr;
            panel = loading ? dynamic_cast<PaloLayerBattlesLoading*>(Named(loading, "ProjectNode_Battles")) : nullptr;
            return panel && panel->isVisible();
        }, 20000)) << "the loading screen shows the battle's versus panel";
        if (!panel) return;
        // The panel's animation fades the band in last.
        Pump(14);
        if (Scenes()->IsViewVisible("Loading")) Shot(shot, ShellTest::kLobbyPurple);
        ASSERT_TRUE(ActiveBattle);
        EXPECT_EQ(panel->IsRematch(), rematch);
        const std::string mine = GetBattleRecordPicturePath(ActiveBattle->mMyBattleRecord).c_str();
        EXPECT_NE(mine, PaloLayerBattlesElement::kBlankPicture) << "the player has a picture";
        ASSERT_NE(panel->GetPlayerPicture(), nullptr);
        EXPECT_EQ(std::string(panel->GetPlayerPicture()->getTextureFile().c_str()), mine) << "the player's own picture";
        EXPECT_GT(panel->GetPlayerPicture()->getVirtualRendererSize().width, 0.0f) << "the player's picture is loaded";
        ASSERT_TRUE(panel->GetFriendBand() && panel->GetBandText());
        EXPECT_EQ(panel->GetFriendBand()->isVisible(), rematch) << "the band of a battle for no trophies";
        if (rematch) {
            EXPECT_EQ(std::string(panel->GetBandText()->getLocalizationKey().c_str()), PaloLayerBattlesLoading::kRematchText)
                << "the rematch says so, not \"" << panel->GetBandText()->getString().c_str() << "\"";
        }
    }
    // The end screen's rematch played: a new battle against the same opponent, which the server
    // makes, decides against the opponent's recorded game and confirms; gives the coins it paid.
    void PlayTheRematch(PaloSceneWrapBattles* end, const std::string& shots, int32_t* paid) {
        // Its experience too falls short of the next level, whose reward would add coins.
        Player()->SetCurrentXp(0);
        const int32_t coinsBefore = Player()->CoinCount();
        const int updatesBefore = Applied("updateBattle");
        ClickDrawn(end->GetRematchButton());
        PlayAnywayFromTheSelection();
        ASSERT_TRUE(ActiveBattle && ActiveBattle->mRematch) << "the offered rematch is the battle played";
        CheckTheBattleLoading(shots + "-4-rematch-loading.png", true);
        EXPECT_TRUE(QuickFramesUntil([&] { return Play() && Play()->IsEngineRunning(); }, 60000)) << "the rematch game starts";
        DropPieces(6);
        EXPECT_TRUE(FramesUntil([&] { return At(PaloSceneWrapBattles::kViewName); }, 60000)) << "the rematch's end screen comes";
        auto* again = ViewNode<PaloSceneWrapBattles>(PaloSceneWrapBattles::kViewName);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(QuickFramesUntil([&] { return !again->IsReplaying(); }, 30000));
        EXPECT_TRUE(FramesWithNetworkUntil([&] { return ActiveBattle && ActiveBattle->mRematch && ActiveBattle->IsResultConfirmed(); }))
            << "the server decided the rematch";
        Pump(60);
        Shot(shots + "-4-rematch-end.png", ShellTest::kLobbyPurple);
        EXPECT_EQ(ActiveBattle ? ActiveBattle->mMyBattleRecord.mBattleResult : -1, kBattleResultWin) << "the short game wins again";
        // Decided by the server, the rematch's end screen says that it was won, not that the
        // opponent has yet to play.
        ASSERT_NE(again->GetResultText(), nullptr);
        EXPECT_EQ(std::string(again->GetResultText()->getLocalizationKey().c_str()), PaloSceneWrapBattles::kWonText);
        EXPECT_TRUE(again->GetBackground(kBattleResultWin) && again->GetBackground(kBattleResultWin)->isVisible());
        ASSERT_TRUE(again->GetOpponentPanel() && again->GetOpponentPanel()->GetYetToPlayText());
        EXPECT_FALSE(again->GetOpponentPanel()->GetYetToPlayText()->isVisible()) << "the opponent's recorded game has been played";
        EXPECT_TRUE(again->GetOpponentPanel()->GetScorePanel() && again->GetOpponentPanel()->GetScorePanel()->isVisible());
        ASSERT_TRUE(again->GetOpponentPanel()->GetScoreText() && again->GetMyPanel()->GetTrophiesText());
        EXPECT_EQ(std::string(again->GetOpponentPanel()->GetScoreText()->getString().c_str()), "10") << "the opponent's recorded score";
        EXPECT_EQ(std::string(again->GetMyPanel()->GetTrophiesText()->getString().c_str()), "0") << "a rematch wins no trophies";
        EXPECT_EQ(Applied("updateBattle"), updatesBefore + 1) << "the rematch is one update";
        *paid = Player()->CoinCount() - coinsBefore;
        ClickDrawn(again->GetLobbyButton());
        EXPECT_TRUE(SettleIn(PaloSceneBattlesLobby::kViewName)) << "back to the lobby";
    }
    // The battle of the lobby's row played to the end screen, the result confirmed by the server
    // and a rematch offered, and played when asked; gives the result.
    void PlayTheBattle(const char* battleId, const char* opponent, const std::string& shots, int32_t trophiesAfter, int32_t* result,
                       int32_t* rematchPaid) {
        EXPECT_TRUE(FramesWithNetworkUntil([&] { return RowOf(Lobby(), battleId) != nullptr; })) << battleId << " is listed";
        Pump(40);
        Shot(shots + "-1-lobby.png", ShellTest::kLobbyPurple);
        ASSERT_NE(RowOf(Lobby(), battleId), nullptr);
        ClickDrawn(RowOf(Lobby(), battleId)->getChildByName("Button_Play"));
        PlayAnywayFromTheSelection();
        EXPECT_TRUE(ActiveBattle && ActiveBattle->mBattleId == battleId);
        CheckTheBattleLoading(shots + "-1-loading.png", false);
        PaloLayerBattlesIntro* intro = nullptr;
        EXPECT_TRUE(FramesUntil([&] {
            palo2d::Node* game = ViewNode<palo2d::Node>("PaloSceneGame");
            intro = game ? dynamic_cast<PaloLayerBattlesIntro*>(game->getChildByName("FileNode_BattlesIntro")) : nullptr;
            return intro && intro->isVisible();
        }, 60000)) << "the versus intro shows";
        if (intro) {
            EXPECT_EQ(intro->GetOpponentName()->getString(), opponent);
            // The opponent's chosen profile picture, a file of the package, is drawn on its plate.
            ASSERT_NE(intro->GetOpponentPicture(), nullptr);
            EXPECT_GT(intro->GetOpponentPicture()->getVirtualRendererSize().width, 0.0f)
                << "the opponent's picture " << intro->GetOpponentPicture()->getTextureFile().c_str() << " is loaded";
        }
        Pump(16);
        Shot(shots + "-2-versus-intro.png", kWorldIntroPlate);
        EXPECT_TRUE(QuickFramesUntil([&] { return Play() && Play()->IsEngineRunning(); }, 60000)) << "the battle game starts";
        const int32_t seed = ActiveBattle ? ActiveBattle->mOppBattleRecord.GetGameSeed() : -1;
        EXPECT_GT(seed, 0) << "the opponent's recorded game names its seed";
        EXPECT_EQ(Play()->GetSeed(), static_cast<uint32_t>(seed)) << "the player plays the opponent's pieces";
        DropPieces(6);
        EXPECT_TRUE(FramesUntil([&] { return At(PaloSceneWrapBattles::kViewName); }, 60000)) << "the battle end screen comes; on "
            << Scenes()->GetCurrentSceneName().c_str() << (Scenes()->HasOpenPopups() ? " with " + std::string(Scenes()->GetPopups().back().name.c_str()) : "");
        if (!At(PaloSceneWrapBattles::kViewName)) Shot(shots + "-no-end.png", ShellTest::kLobbyPurple);
        auto* end = ViewNode<PaloSceneWrapBattles>(PaloSceneWrapBattles::kViewName);
        ASSERT_NE(end, nullptr);
        EXPECT_TRUE(QuickFramesUntil([&] { return !end->IsReplaying(); }, 30000));
        EXPECT_TRUE(FramesWithNetworkUntil([&] { return ActiveBattle && ActiveBattle->IsResultConfirmed() && end->GetRematchBattle(); }))
            << "the server confirmed the result and offered a rematch";
        // The end screen's strip shows the trophies the result brought, before the lobby.
        auto* strip = dynamic_cast<PaloLayerBattlesLobbyHeader*>(Named(end, "FileNode_Battles_Header"));
        ASSERT_TRUE(strip && strip->GetTrophyText());
        EXPECT_TRUE(FramesWithNetworkUntil([&] { return std::string(strip->GetTrophyText()->getString().c_str()) == std::to_string(trophiesAfter); }))
            << "the end screen shows " << strip->GetTrophyText()->getString().c_str() << " trophies";
        // The rematch's energy cost shows the energy icon, drawn from the package's sheet.
        auto* energy = dynamic_cast<palo2d::ui::ImageView*>(Named(end, "Image_PowerFace"));
        ASSERT_NE(energy, nullptr) << "the rematch's energy icon";
        EXPECT_GT(energy->getVirtualRendererSize().width, 0.0f) << "the rematch's energy icon is loaded";
        Pump(60);
        Shot(shots + "-3-battle-end.png", ShellTest::kLobbyPurple);
        EXPECT_TRUE(end->GetRematchButton()->isEnabled()) << "the rematch is offered";
        *result = ActiveBattle ? ActiveBattle->mMyBattleRecord.mBattleResult : -1;
        if (rematchPaid) {
            PlayTheRematch(end, shots, rematchPaid);
            return;
        }
        ClickDrawn(end->GetLobbyButton());
        EXPECT_TRUE(SettleIn(PaloSceneBattlesLobby::kViewName)) << "back to the lobby";
    }
};

TEST_P(LocalWorldInWindowTest, BattlesAgainstTheWorldsRecordedOpponentsAreDecidedByTheServerAndPaidOnce) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    // A new player, signed in by the world as its own: the world's record of the player (its
    // level, its unlocks, its hundred trophies) replaces the one of this computer.
    NetworkUserProfile* player = Player();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return player->GetRivoriId() == kWorldPlayer && TrophiesOf(player) == 100; }))
        << "signed in as the world's player";
    EXPECT_EQ(player->GetLevelIndex(), 4) << "the world's record";
    EXPECT_TRUE(player->IsUnlocked(1146));
    // Signed in, the game holds the world's record.
    RecordsAtStart();
    ExpectRecordsAgree("signed in", true);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->SetBool(u"DeviceSettings.hasCreatedBattlesProfile", true)) store->CreateBool(u"DeviceSettings.hasCreatedBattlesProfile", true);
    ASSERT_TRUE(store->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    LeaveOutTheGamesPayout();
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
        bool mRematch;       // the rematch offered is played too
        int32_t mRematchCoins;
        int32_t mTrophies;   // the player's trophies after it, the rematch winning none
    };
    const Played battles[] = {
        {"w-marguerite", "Marguerite", "world-battle-lost", kBattleResultLoss, 10, 1, false, 0, 94},
        {"w-pip", "Pip", "world-battle-won", kBattleResultWin, 250, 3, true, 250, 118},
    };
    for (const Played& battle : battles) {
        SCOPED_TRACE(battle.mBattle);
        // Each battle's experience falls short of the next level, whose reward would add coins.
        player->SetCurrentXp(0);
        RecordsAtStart();
        const int32_t coinsBefore = player->CoinCount();
        int32_t result = -1;
        int32_t rematchPaid = 0;
        PlayTheBattle(battle.mBattle, battle.mOpponent, battle.mShots, battle.mTrophies, &result, battle.mRematch ? &rematchPaid : nullptr);
        if (HasFatalFailure()) return;
        EXPECT_EQ(result, battle.mResult);
        EXPECT_EQ(rematchPaid, battle.mRematchCoins) << "the rematch's confirmed win, once";
        const int32_t paid = (result == kBattleResultWin ? 250 : result == kBattleResultLoss ? 10 : 100) + rematchPaid;
        EXPECT_EQ(player->CoinCount() - coinsBefore - rematchPaid, battle.mCoins)
            << "the confirmed result's coins, once (result " << result << ")";
        EXPECT_EQ(paid, battle.mCoins + battle.mRematchCoins);
        EXPECT_EQ(Applied("updateBattle"), battle.mUpdates) << "one update applied per battle";

        // The lobby lists the world's battles again: the decided one has gone to the history and
        // nothing more is paid.
        ASSERT_TRUE(FramesWithNetworkUntil([&] { return Lobby() && !Lobby()->GetCurrentBattles().empty() && !Lists(Lobby(), battle.mBattle); }))
            << "the decided battle leaves the running list";
        // The world's record of the player has the battle's trophies: the profile it answers
        // brings them, and the lobby's header shows them.
        EXPECT_TRUE(FramesWithNetworkUntil([&] { return TrophiesOf(player) == battle.mTrophies; }))
            << "trophies " << TrophiesOf(player) << ", expected " << battle.mTrophies;
        EXPECT_TRUE(FramesWithNetworkUntil([&] { return HeaderTrophies() == std::to_string(battle.mTrophies); }))
            << "the lobby's header shows " << HeaderTrophies();
        Pump(60);
        EXPECT_EQ(player->CoinCount() - coinsBefore, paid) << "nothing is credited twice";
        EXPECT_EQ(TrophiesOf(player), battle.mTrophies) << "the trophies are counted once";
        EXPECT_EQ(store->GetIntTruncating(u"PlayerData.Trophies"), battle.mTrophies) << "the player's record keeps them";
        ExpectRecordsAgree(("after " + std::string(battle.mShots)).c_str());
    }
    EXPECT_EQ(Applied("validateGenerateRivoriId"), 1) << "one sign-in";
    // The record fetched once more: the world keeps the trophies it gave, and gives none again.
    const int fetches = Applied("getPlayerProfile");
    const int32_t coinsKept = player->CoinCount();
    EXPECT_GE(fetches, 2) << "the record is fetched after each battle that moved the trophies";
    NARC::CommandManager::GetInstance()->CreateAndAddCommand(NARC::AppEngineCommandSweeperImpl::kGetPlayerProfile);
    NARC::CommandManager::GetInstance()->SweepNow();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Applied("getPlayerProfile") > fetches; }));
    Pump(30);
    EXPECT_EQ(TrophiesOf(player), 118);
    EXPECT_EQ(player->CoinCount(), coinsKept) << "the world's record keeps the coins the player has";
    ExpectRecordsAgree("after the record is fetched again");
    // The lobby's strip covers the shared header: its own back button, drawn, is the way out.
    auto* header = dynamic_cast<PaloLayerBattlesLobbyHeader*>(Named(Lobby(), "ProjectNode_BattlesHeader"));
    ASSERT_TRUE(header && header->GetBackButton() && header->GetBackButton()->isVisible()) << "the lobby shows a way back";
    Shot("world-battles-lobby-back.png", ShellTest::kLobbyPurple);
    ClickDrawn(header->GetBackButton());
    ASSERT_TRUE(SettleIn("CoverFlow")) << "the lobby's back button leaves it for the main menu";
    // After the coins the battles brought, the header's level shows its number and stage, and
    // no picture lies on them: nothing drawn later, and no coin in the level's ring.
    Pump(60);
    Shot("world-battles-menu-after-coins.png", ShellTest::kLobbyPurple);
    {
        auto* bg = ViewNode<Zazi::RivoriApp::PaloSceneBG>("BG");
        palo2d::Node* purse = bg && bg->GetHeader() ? Named(bg->GetHeader(), "ProjectNode_LevelPurse") : nullptr;
        ASSERT_NE(purse, nullptr);
        const std::string pursePath = ShellTest::NodePath(purse);
        for (const std::string& covered : ShellTest::CoveredTexts(Scenes()->GetRootScene())) {
            if (covered.rfind(pursePath, 0) == 0) ADD_FAILURE() << covered;
        }
        std::vector<ShellTest::DrawnNode> drawn;
        ShellTest::CollectDrawn(purse, drawn);
        for (const ShellTest::DrawnNode& node : drawn) {
            auto* image = dynamic_cast<palo2d::ui::ImageView*>(node.node);
            if (image && image->getDisplayedOpacity() > 0 && std::string(image->getTextureFile().c_str()).find("Coin") != std::string::npos)
                ADD_FAILURE() << ShellTest::NodePath(image) << " draws " << image->getTextureFile().c_str() << " in the level";
        }
    }
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

// The battle entry of a player the world signed in, first without a name (as a profile once left
// with none), then signed in to the social network's sandbox through the main menu's Log in popup,
// which says the coins the sign-in pays: the entry asks for the name, the editor says in words why
// its OK takes no tap, and, named, goes on to the lobby; signed in, the entry still reaches the
// world and opens the lobby, whose friends' tab the world answers.
// The lobby's first-battle tutorial met in a world that names a tutorial bot the player has no
// battle against: the text is read and tapped away, and the lobby is the player's again: no
// overlay holds its taps, and a row's PLAY leads to the power-up selection.
class LocalWorldLobbyTutorialInWindowTest : public LocalWorldInWindowTest {};

TEST_P(LocalWorldLobbyTutorialInWindowTest, WithoutTheNamedBotsBattleTheFirstBattleTutorialSaysNothingAndGivesTheLobbyBack) {
    NetworkUserProfile* player = Player();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return player->GetRivoriId() == kWorldPlayer && TrophiesOf(player) == 100; }))
        << "signed in as the world's player";
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->SetBool(u"DeviceSettings.hasCreatedBattlesProfile", true)) store->CreateBool(u"DeviceSettings.hasCreatedBattlesProfile", true);
    // The lobby's tutorial as the game's rules start it, before any battle was played.
    player->RemoveUnlock(Zazi::RivoriApp::Scripting::BattlesMarkPlayedFirstBattleFlow::kUnlockFirstBattlePlayed);
    Zazi::RivoriApp::Scripting::FTUEManager::Get().AddFlowRule<Zazi::RivoriApp::Scripting::BattlesBotBattleFlow>(
        PaloSceneBattlesLobby::kViewName, 10, [] { return Zazi::RivoriApp::Scripting::FTUERuleAnswer::kStart; });
    ASSERT_NE(OpenTheLobby(), nullptr);
    auto* overlay = ViewNode<Zazi::RivoriApp::PaloSceneFTUE>("FTUE");
    // The world's list holds no battle against the tutorial bot: once it is in, past the step's
    // settling time, no text says a rival waits, and the tutorial has let the lobby go.
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return RowOf(Lobby(), "w-pip") != nullptr; })) << "the world's battles are listed";
    Pump(90);
    Shot("lobby-tutorial-1-no-text.png", ShellTest::kLobbyPurple);
    EXPECT_FALSE(overlay && overlay->mPopup && overlay->mPopup->IsShowing()) << "no rival is announced";
    EXPECT_EQ(Zazi::RivoriApp::Scripting::FTUEManager::Get().GetCurrentFlow(), nullptr);
    EXPECT_FALSE(overlay && overlay->mMenuController && overlay->mMenuController->isVisible()) << "no dimmed scrim is left over the lobby";
    // The first click is the player's: the row's PLAY opens the power-up selection.
    ClickDrawn(RowOf(Lobby(), "w-pip")->getChildByName("Button_Play"));
    EXPECT_TRUE(SettleIn(Zazi::RivoriApp::PaloScenePowerUpSelection::kViewName))
        << "the row's PLAY is the player's: on " << Scenes()->GetCurrentSceneName().c_str();
}

class LocalWorldBattleEntryInWindowTest : public LocalWorldInWindowTest {
protected:
    ~LocalWorldBattleEntryInWindowTest() override {
        unsetenv(LocalSandboxSocialNetworkProvider::kSandboxFileVariable);
        SetSocialNetworkProvider(nullptr);
    }
    void PrepareHome(const std::filesystem::path& home) override {
        LocalWorldInWindowTest::PrepareHome(home);
        setenv(LocalSandboxSocialNetworkProvider::kSandboxFileVariable,
               (TestSupport::SourceDir() + "/assets/Assets/Sandbox/SocialSandbox.json").c_str(), 1);
    }
    // Typed text as the window's text input gives it.
    void TypeText(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(mDelegate->GetWindow());
        std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        Pump(2);
    }
    // The popups open, by name, for the messages of a failure.
    static std::string OpenPopups() {
        std::string names;
        for (const auto& popup : Scenes()->GetPopups()) {
            names += std::string(popup.name.c_str());
            if (popup.name == PaloSceneGenericPopup::kViewName && popup.userData)
                names += std::string(" (") + static_cast<const PaloGenericPopUpInfo*>(popup.userData)->mHeader.c_str() + ")";
            names += " ";
        }
        return names;
    }
    static palo2d::Node* SandboxYes() {
        if (!Scenes()->IsViewVisible(PaloSceneGenericPopup::kViewName) || Scenes()->IsTransitionBusy()) return nullptr;
        for (const auto& popup : Scenes()->GetPopups()) {
            const auto* info = popup.name == PaloSceneGenericPopup::kViewName ? static_cast<const PaloGenericPopUpInfo*>(popup.userData) : nullptr;
            if (info && info->mHeader == "STRID_CORE_SOCIAL_SANDBOX_TITLE") return Named(ViewNode<palo2d::Node>(PaloSceneGenericPopup::kViewName), "Button_YES");
        }
        return nullptr;
    }
};

TEST_P(LocalWorldBattleEntryInWindowTest, ANamelessPlayerIsAskedForANameAndASocialSignInKeepsBattlesOnline) {
    NetworkUserProfile* player = Player();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return player->GetRivoriId() == kWorldPlayer && TrophiesOf(player) == 100; }))
        << "signed in as the world's player";
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return BackendAccess::IsEndPointReceived(); })) << "the world named itself the end point";
    // The profile's mark set, the name empty, as an editor once left without one.
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->SetBool(u"DeviceSettings.hasCreatedBattlesProfile", true)) store->CreateBool(u"DeviceSettings.hasCreatedBattlesProfile", true);
    player->SetPlayerDataString(u"AvatarName", "");
    EXPECT_EQ(ClickTheBattleEntry(), PaloLayerBattleButton::kStateNormal);
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneEditProfile::kViewName) && !Scenes()->IsTransitionBusy(); }, kSettleGameMs))
        << "the entry asks for a name; on " << Scenes()->GetCurrentSceneName().c_str() << " with " << OpenPopups();
    auto* profile = ViewNode<PaloSceneEditProfile>(PaloSceneEditProfile::kViewName);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetFollowUp(), PaloSceneEditProfile::kFollowUpBattles);
    Pump(20);
    Shot("battles-entry-1-name-asked.png", ShellTest::kBoardViolet);
    // No name: OK takes no tap, and the editor says why.
    ASSERT_TRUE(profile->GetOkButton() && profile->GetNameRule());
    EXPECT_FALSE(profile->GetOkButton()->isEnabled());
    EXPECT_TRUE(profile->GetNameRule()->isVisible()) << "the rule is said";
    EXPECT_EQ(std::string(profile->GetNameRule()->getString().c_str()), "Your name needs at least 3 letters.");
    ClickDrawn(profile->GetOkButton());
    Pump(20);
    EXPECT_TRUE(Scenes()->IsViewOpen(PaloSceneEditProfile::kViewName)) << "a nameless OK leaves nothing";
    // Named, OK saves the name and the lobby follows.
    ClickDrawn(profile->GetNamePanel());
    Pump(3);
    ASSERT_TRUE(profile->IsEditing());
    TypeText("Zed");
    Key(SDLK_RETURN);
    Pump(3);
    EXPECT_TRUE(profile->GetOkButton()->isEnabled());
    EXPECT_FALSE(profile->GetNameRule()->isVisible());
    ClickDrawn(profile->GetOkButton());
    EXPECT_TRUE(SettleIn(PaloSceneBattlesLobby::kViewName)) << "named, the lobby follows; on " << Scenes()->GetCurrentSceneName().c_str();
    EXPECT_TRUE(Lobby() && FramesWithNetworkUntil([&] { return Lobby() && !Lobby()->GetCurrentBattles().empty(); })) << "the world's battles";
    EXPECT_EQ(std::string(player->GetAvatarName().c_str()), "Zed");

    // The main menu's Log in popup says what the first sign-in pays (the shipped coefficient) in
    // its reward line beside the sandbox's mark.
    PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
    ASSERT_TRUE(SettleIn("CoverFlow"));
    ASSERT_TRUE(ViralPopupManager::GetInstance()->ShowLoginPopup());
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneSocialPopup::kViewName) && !Scenes()->IsTransitionBusy(); },
                            kSettleGameMs))
        << "the Log in popup opens";
    Pump(40);
    palo2d::Node* login = ViewNode<palo2d::Node>(PaloSceneSocialPopup::kViewName);
    auto* rewardLine = dynamic_cast<palo2d::ui::Text*>(Named(login, "Text_Popup_Info"));
    auto* rewardCoins = dynamic_cast<palo2d::ui::Text*>(Named(login, "Text_Score"));
    ASSERT_TRUE(rewardLine && rewardCoins);
    EXPECT_EQ(std::string(rewardLine->getString().c_str()), "Log in and get coins: 250!");
    EXPECT_EQ(std::string(rewardCoins->getString().c_str()), "250");
    auto* sandboxLine = dynamic_cast<palo2d::ui::Text*>(Named(login, "Text_Aditional_Info"));
    ASSERT_NE(sandboxLine, nullptr);
    EXPECT_NE(std::string(sandboxLine->getString().c_str()).find("Sandbox"), std::string::npos) << "the sandbox says it is one";
    Shot("battles-entry-2-login-popup.png", ShellTest::kMenuConsoleRim);
    // Its Log in signs in to the social sandbox; the world still answers the battles.
    ClickDrawn(Named(login, "Button_FB"));
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return SandboxYes() != nullptr; })) << "the sandbox asks; " << OpenPopups();
    Pump(20);
    ClickDrawn(SandboxYes());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return SocialNetworkWrapper::GetInstance()->IsLoggedIn() && !Scenes()->HasOpenPopups(); }))
        << "a yes signs in; " << OpenPopups();
    // The sign-in's link reaches the world and is answered.
    NARC::CommandManager::GetInstance()->SweepNow();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Applied("linkFacebookId") >= 1; })) << "the world hears the sign-in";
    Pump(60);
    EXPECT_TRUE(NARC::CommandManager::GetInstance()->IsOnline()) << "signed in, the game still reaches the world";
    EXPECT_EQ(ClickTheBattleEntry(), PaloLayerBattleButton::kStateNormal) << "the entry is online";
    EXPECT_TRUE(SettleIn(PaloSceneBattlesLobby::kViewName)) << "signed in, the entry opens the lobby; on "
                                                            << Scenes()->GetCurrentSceneName().c_str() << " with " << OpenPopups();
    EXPECT_TRUE(Lobby() && FramesWithNetworkUntil([&] { return Lobby() && !Lobby()->GetCurrentBattles().empty(); })) << "the world's battles";
    Pump(30);
    Shot("battles-entry-3-signed-in-lobby.png", ShellTest::kLobbyPurple);
    EXPECT_FALSE(Scenes()->HasOpenPopups()) << OpenPopups();
    // Signed in, the friends' tab asks the world which friends play battles: it answers, and the
    // lobby stays, saying nothing of a lost connection.
    const int asked = Applied("filterFriendsPlayingBattles");
    ClickDrawn(Lobby()->GetTabButton(kLobbyTabFriends));
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Lobby() && Lobby()->GetCurrentTab() == kLobbyTabFriends && Applied("filterFriendsPlayingBattles") > asked; }))
        << "the friends' tab asks the world";
    Pump(60);
    Shot("battles-entry-4-signed-in-friends.png", ShellTest::kLobbyPurple);
    EXPECT_TRUE(At(PaloSceneBattlesLobby::kViewName)) << "the lobby stays; on " << Scenes()->GetCurrentSceneName().c_str();
    EXPECT_FALSE(Scenes()->HasOpenPopups()) << OpenPopups();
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

TEST_P(LocalWorldBonusBoardInWindowTest, TheWorldsBoardIsSpunAndItsPrizeGrantedOnce) {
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
    RecordsAtStart();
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
    ClickDrawn(bonusButton);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return BoardIdle(); })) << "the board opens and its squares pop in";
    Pump(10);
    Shot("world-bonus-board-1-before-spin.png", ShellTest::kBoardViolet);

    const int32_t coinsBefore = Player()->CoinCount();
    const int usesBefore = Applied("useSpin");
    ClickDrawn(Board()->GetSpinButtons()->GetSpinButton());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return ClaimPopup() && PaloSceneManager::GetInstance()->HasOpenPopups() &&
                                                    !PaloSceneManager::GetInstance()->IsTransitionBusy(); }))
        << "the spin's prize is offered";
    const int32_t won = manager->GetPrizeVm()->GetSquareIndex();
    ASSERT_TRUE(BonusFervoManager::IsValidSquareIndex(won));
    EXPECT_EQ(Player()->CoinCount(), coinsBefore + 100 + 10 * won) << "the world's square " << won << " pays its coins";
    // The claim sent again while the prize is offered (a second tap, a message replayed) grants
    // nothing more.
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(BonusFervoManager::kMessageClaimPrize,
                                                                   reinterpret_cast<void*>(static_cast<intptr_t>(manager->GetCurrentSquare())));
    EXPECT_EQ(Player()->CoinCount(), coinsBefore + 100 + 10 * won) << "the prize is granted once";
    Pump(20);
    Shot("world-bonus-board-2-after-spin.png", ShellTest::kGoldRim);
    ClickDrawn(ClaimPopup()->getChildByName("Button_Claim"));
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return BoardIdle(); })) << "the spin ends";
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Applied("useSpin") == usesBefore + 1; })) << "the spin is told to the world once";
    EXPECT_EQ(Player()->GetSpins(), 2) << "one spin used, as the world counts it";
    EXPECT_EQ(manager->GetSquare(won).mKind, SquareKind::Claimed);

    Pump(30);
    EXPECT_EQ(Player()->CoinCount(), coinsBefore + 100 + 10 * won) << "the claim's button grants nothing more";
    Shot("world-bonus-board-3-claimed.png", ShellTest::kBoardViolet);
    ExpectRecordsAgree("after the spin");
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

// The hostile world's bonus board (tests/peers/world/data/HostileBonusBoards.json): every
// square's prize is one the amount rule refuses, or of a kind the game never gives. The board shows no amount, the spin lands on a
// square that offers nothing and says so, and nothing is credited.
class LocalWorldHostileBonusBoardInWindowTest : public LocalWorldBonusBoardInWindowTest {
protected:
    const char* WorldFile() const override { return "hostile.json"; }
    // The texts drawn under a node, its own and its children's visibility both held.
    static void DrawnTexts(palo2d::Node* node, std::vector<std::string>& texts) {
        if (!node || !node->isVisible()) return;
        auto* text = dynamic_cast<palo2d::ui::Text*>(node);
        if (text && !text->getString().empty()) texts.push_back(text->getString().c_str());
        for (palo2d::Node* child : node->getChildren()) DrawnTexts(child, texts);
    }
    // The drawn texts that read as an amount the world offered (its digits, "K" or "M" of them).
    static std::vector<std::string> OfferedAmounts(palo2d::Node* root) {
        std::vector<std::string> texts;
        DrawnTexts(root, texts);
        std::vector<std::string> amounts;
        for (const std::string& text : texts) {
            for (const char* offered : {"2147483", "4294967", "1000000000000", "-100", "1,000,000", "2,147,483", "x120"})
                if (text.find(offered) != std::string::npos) amounts.push_back(text);
        }
        return amounts;
    }
    // Whether a square widget draws its prize picture (the picture and every node up to the root shown).
    static bool DrawsPrizePicture(palo2d::Node* square, const palo2d::Node* root) {
        palo2d::Node* picture = square ? Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(square, "HelperImageNormal") : nullptr;
        if (!picture) return false;
        for (palo2d::Node* node = picture; node; node = node->getParent()) {
            if (!node->isVisible()) return false;
            if (node == root) break;
        }
        return true;
    }
    // The board's squares that offer no prize and still draw a prize picture.
    std::vector<int32_t> PicturesOfNothing() {
        std::vector<int32_t> squares;
        for (int32_t index = 0; index < PaloBonusFervoBoardView::kSquareCount; ++index) {
            if (!BonusFervoManager::GetInstance()->GetSquare(index).mPrizes.empty()) continue;
            if (DrawsPrizePicture(Board()->GetSquare(index), Board())) squares.push_back(index);
        }
        return squares;
    }
};

TEST_P(LocalWorldHostileBonusBoardInWindowTest, NoSquareOffersAPrizeTheRuleRefusesAndTheSpinSaysSo) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    if (!mGame->IsPurchaseInterfaceReady()) mGame->InitPurchaseInterface();
    BecomeTheWorldsPlayer();
    Player()->SetPlayerDataInt(u"GameStats.Lifetime.NumGames", 6);
    Player()->AddUnlock(NetworkUserProfile::kUnlockBonusFervo);
    BonusFervoManager* manager = BonusFervoManager::GetInstance();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return store->GetString(u"BonusBoards.Version") == "hostile-1"; }))
        << "the hostile boards arrive with the data files' check";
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
    ClickDrawn(bonusButton);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return BoardIdle(); })) << "the board opens and its squares pop in";
    Pump(10);
    Shot("hostile-bonus-board-1-before-spin.png", ShellTest::kBoardViolet);
    EXPECT_EQ(OfferedAmounts(Board()), std::vector<std::string>{}) << "a square shows an amount the rule refuses";
    int32_t empty = 0;
    for (int32_t index = 0; index < PaloBonusFervoBoardView::kSquareCount; ++index) empty += manager->GetSquare(index).mPrizes.empty();
    EXPECT_EQ(empty, PaloBonusFervoBoardView::kSquareCount) << "every hostile square offers nothing";
    EXPECT_EQ(PicturesOfNothing(), std::vector<int32_t>{}) << "squares that offer nothing draw a prize picture";

    const int32_t coins = Player()->CoinCount();
    ClickDrawn(Board()->GetSpinButtons()->GetSpinButton());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return ClaimPopup() && PaloSceneManager::GetInstance()->HasOpenPopups() &&
                                                    !PaloSceneManager::GetInstance()->IsTransitionBusy(); }))
        << "the spin's square is shown";
    Pump(30);
    Shot("hostile-bonus-board-2-after-spin.png", ShellTest::kGoldRim);
    auto* said = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(ClaimPopup(), "Text_YouWon"));
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(said->isVisible());
    EXPECT_EQ(std::string(said->getString().c_str()),
              Zazi::RivoriApp::LocStringManager::GetInstance()->GetString(PaloSceneBonusFervoClaimPopupView::kTextNoPrize).c_str())
        << "the spin says its square holds no prize";
    EXPECT_EQ(OfferedAmounts(ClaimPopup()), std::vector<std::string>{}) << "the popup shows an amount the rule refuses";
    EXPECT_FALSE(DrawsPrizePicture(ClaimPopup()->GetPrizeItem(), ClaimPopup())) << "the popup draws a prize picture for nothing";
    // Nothing to claim: the popup's one button closes it, says so, and no share or doubling of
    // nothing is offered.
    palo2d::Node* close = ClaimPopup()->getChildByName("Button_Claim");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    auto* closeLabel = dynamic_cast<palo2d::ui::Text*>(close->getChildByName("Text_Claim"));
    ASSERT_NE(closeLabel, nullptr);
    EXPECT_EQ(std::string(closeLabel->getString().c_str()),
              Zazi::RivoriApp::LocStringManager::GetInstance()->GetString(PaloSceneBonusFervoClaimPopupView::kTextClose).c_str())
        << "the button over nothing offers a claim";
    for (const char* offer : {"Button_Share", "Button_Double"})
        EXPECT_FALSE(ClaimPopup()->getChildByName(offer)->isVisible()) << offer << " over a square that offers nothing";
    EXPECT_EQ(Player()->CoinCount(), coins) << "nothing is credited";
    ClickDrawn(close);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return BoardIdle(); })) << "the spin ends";
    Pump(30);
    EXPECT_EQ(Player()->CoinCount(), coins) << "the claim's button credits nothing";
    Shot("hostile-bonus-board-3-after-claim.png", ShellTest::kBoardViolet);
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
    // The ids of every deleteMessages the world applied: the game keeps a claimed gift out of its
    // inbox whatever a later answer lists, so the world's side is read from what it was told.
    std::set<int64_t> DeletionsTheWorldApplied() const {
        namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
        std::set<int64_t> ids;
        for (const std::string& line : mBackend->Requests()) {
            JsonUtil::JsonDocument request;
            JsonUtil::LoadDocumentFromBuffer(&request, line.data(), line.size(), true);
            Zazi::Json::JsonDomNode* entry = JsonUtil::GetRootObject(&request);
            bool applied = false;
            kelvstl::string body;
            if (!JsonUtil::GetBool(JsonUtil::GetMember(entry, "applied"), applied) || !applied ||
                !JsonUtil::GetString(JsonUtil::GetMember(entry, "body"), body))
                continue;
            JsonUtil::JsonDocument batch;
            JsonUtil::LoadDocumentFromBuffer(&batch, body.data(), body.size(), true);
            Zazi::Json::JsonDomArray* commands = JsonUtil::GetArrayMember(JsonUtil::GetRootObject(&batch), "commands");
            for (int32_t i = 0; i < JsonUtil::GetArraySize(commands); ++i) {
                Zazi::Json::JsonDomObject* command = JsonUtil::GetArrayObject(commands, i);
                kelvstl::string name;
                if (!JsonUtil::GetString(JsonUtil::GetMember(command, "cmd"), name) || name != "deleteMessages") continue;
                Zazi::Json::JsonDomArray* messages = JsonUtil::GetArrayMember(JsonUtil::GetMember(command, "obj"), "messages");
                for (int32_t m = 0; m < JsonUtil::GetArraySize(messages); ++m) {
                    int64_t id = 0;
                    if (JsonUtil::GetInt64(JsonUtil::GetMember(JsonUtil::GetArrayObject(messages, m), "Id"), id)) ids.insert(id);
                }
            }
        }
        return ids;
    }
    // The coins the header's purse shows, its digits read as a number (-1 without a purse).
    static int64_t ShownCoins() {
        auto* text = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(ViewNode<palo2d::Node>("BG"), "Text_Coins"));
        if (!text) return -1;
        int64_t value = 0;
        for (char c : std::string(text->getString().c_str())) {
            if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
        }
        return value;
    }
    static std::string TextOfId(const char* id) { return Zazi::RivoriApp::LocStringManager::GetInstance()->GetString(id).c_str(); }
    // The text of the generic popup on screen.
    static std::string PopupContent() {
        auto* popup = ViewNode<palo2d::Node>(PaloSceneGenericPopup::kViewName);
        palo2d::Node* text = popup ? Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(popup, "Text_Content") : nullptr;
        auto* label = dynamic_cast<palo2d::ui::Text*>(text);
        return label ? std::string(label->getString().c_str()) : std::string();
    }
    // Where the window draws a node, across: its left and right edges in the design area.
    static std::pair<float, float> Across(const palo2d::Node* node) {
        const palo2d::Size size = node->getContentSize();
        return {node->convertToWorldSpace(palo2d::Vec2(0, 0)).x, node->convertToWorldSpace(palo2d::Vec2(size.width, 0)).x};
    }
    // The boxes and the drawn texts of a row's title and message lie between its icon and its
    // buttons.
    static void ExpectTheTextBetweenIconAndButtons(PaloLayerInboxElement* row) {
        for (const char* name : {"Text_MessageTitle", "Text_Message"}) {
            auto* text = dynamic_cast<palo2d::ui::Text*>(row->getChildByName(name));
            ASSERT_NE(text, nullptr) << name;
            ASSERT_NE(text->getLabelRenderer(), nullptr);
            const auto drawn = Across(text->getLabelRenderer());
            const auto box = Across(text);
            EXPECT_GE(std::min(drawn.first, box.first), Across(row->getChildByName("Image_Message_Icon")).second) << text->getString().c_str();
            for (const char* button : {"Button_Message_Accept", "Button_Message_View"}) {
                EXPECT_LE(std::max(drawn.second, box.second), Across(row->getChildByName(button)).first)
                    << name << " \"" << text->getString().c_str() << "\" and " << button;
            }
        }
    }
    // A row's accept button stands exactly when it has something to accept: a message read in its
    // pane (the news) has only its view button.
    static void ExpectTheButtonsOfItsMessage(PaloLayerInboxElement* row) {
        const bool pane = row->GetMessage()->mRequiresReadingPane;
        EXPECT_EQ(row->getChildByName("Button_Message_Accept")->isVisible(), !pane) << row->GetMessage()->mTitle.c_str();
        EXPECT_EQ(row->getChildByName("Button_Message_View")->isVisible(), pane) << row->GetMessage()->mTitle.c_str();
        // A row shows one of the two, so every row's action stands in the same place.
        EXPECT_EQ(row->getChildByName("Button_Message_View")->getPosition().y, row->getChildByName("Button_Message_Accept")->getPosition().y)
            << row->GetMessage()->mTitle.c_str();
    }
    // From the main menu's header through the mini menu's messages button.
    void OpenTheInbox() {
        PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
        ASSERT_TRUE(SettleIn(PaloSceneCoverFlow::kViewName));
        NARC::CommandManager::GetInstance()->RefreshNetworkState();
        ASSERT_TRUE(FramesWithNetworkUntil([&] { return NARC::CommandManager::GetInstance()->IsOnline(); }));
        Pump(30);
        ClickDrawn(ViewChild("BG", "Button_Back"));
        ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneMiniMenu::kViewName) && !Scenes()->IsTransitionBusy(); },
                                kSettleGameMs)) << "the header's button opens the mini menu";
        Pump(20);
        ClickDrawn(ViewChild(PaloSceneMiniMenu::kViewName, "Button_Messages"));
        ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneInboxMessages::kViewName) && !Scenes()->IsTransitionBusy(); },
                                kSettleGameMs)) << "the messages button opens the inbox";
        Pump(30);
    }
};

TEST_P(LocalWorldInboxInWindowTest, TheWorldsGiftsAreClaimedOnceAndLeaveTheInbox) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    BecomeTheWorldsPlayer();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Holds(501) && Holds(502) && Holds(503) && Holds(504); }))
        << "the world's four messages arrive";
    RecordsAtStart();
    OpenTheInbox();
    ASSERT_TRUE(FramesUntil([&] { return RowOf(501) && RowOf(502); }, kSettleGameMs)) << "the gifts are listed";
    Shot("world-inbox-1-messages.png", ShellTest::kBoardViolet);
    // Each message's text, longer than a line, wraps in its box.
    for (int64_t id : {501, 502, 503, 504}) {
        if (PaloLayerInboxElement* row = RowOf(id)) {
            ExpectTheTextBetweenIconAndButtons(row);
            ExpectTheButtonsOfItsMessage(row);
        }
    }
    ASSERT_NE(RowOf(504), nullptr) << "the news is listed";
    EXPECT_TRUE(RowOf(504)->GetMessage()->mRequiresReadingPane);

    // The coins gift, double-clicked as a hurried player does: it alone is claimed (the row
    // below, moved up under the second click, is not), and the header's purse shows the coins
    // at once, in the inbox.
    const int32_t coinsBefore = Player()->CoinCount();
    const int32_t spinsBefore = Player()->GetSpins();
    const int deletesBefore = Applied("deleteMessages");
    palo2d::Node* accept = RowOf(501)->getChildByName("Button_Message_Accept");
    ASSERT_NE(accept, nullptr);
    // The inbox's own refresh asked the world just before: its answer, which still lists the
    // gift, is read after the claim. The claimed gift must not come back.
    const int getsBeforeClaim = Applied("getMessages");
    InboxManager::GetInstance()->RequestMessages();
    // A refresh still in flight holds the request back until its answer is read, which is done in
    // a frame: a loaded machine can leave that answer for a later frame than the next. So frames,
    // one at a time, until the request has gone.
    NARC::InboxCommandSweeper* sweeper = NARC::InboxCommandSweeper::GetInstance();
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        if (!sweeper->HasPendingCommands()) return true;
        sweeper->SweepNow();
        return false;
    })) << "the request for the messages is sent";
    // No frame meanwhile: the answer is only read in a frame, so it is read after the click.
    const auto asked = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Applied("getMessages") == getsBeforeClaim && std::chrono::steady_clock::now() < asked)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GT(Applied("getMessages"), getsBeforeClaim) << "the world is asked for the messages";
    ClickDrawn(accept);
    ClickDrawn(accept);
    ASSERT_TRUE(FramesUntil([&] { return !Holds(501); }, kSettleGameMs)) << "the claimed gift leaves the inbox";
    EXPECT_EQ(Player()->CoinCount(), coinsBefore + 500) << "the coins gift";
    Pump(30);
    EXPECT_TRUE(Holds(502)) << "the double click's second click claimed the next row";
    EXPECT_EQ(Player()->GetSpins(), spinsBefore);
    EXPECT_TRUE(FramesUntil([&] { return ShownCoins() == coinsBefore + 500; }, kSettleGameMs))
        << "the header's purse shows " << ShownCoins() << " in the inbox";
    Shot("world-inbox-2-coins-claimed.png", ShellTest::kBoardViolet);
    ASSERT_TRUE(FramesUntil([&] { return RowOf(502) != nullptr; }, kSettleGameMs));
    // The next claim is taken once the world has the first one's deletion.
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !InboxManager::GetInstance()->IsClaimUnderWay(); })) << "the claim ends";
    ClickDrawn(RowOf(502)->getChildByName("Button_Message_Accept"));
    ASSERT_TRUE(FramesUntil([&] { return !Holds(502); }, kSettleGameMs));
    EXPECT_EQ(Player()->GetSpins(), spinsBefore + 3) << "the spins gift";
    Pump(30);
    Shot("world-inbox-3-spins-claimed.png", ShellTest::kBoardViolet);
    // The claims' deletions the game queued go out now, not at the inbox sweeper's next turn
    // (about 480 frames later): what is checked is that they reach the world.
    NARC::InboxCommandSweeper::GetInstance()->SweepNow();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Applied("deleteMessages") > deletesBefore; })) << "the world is told";

    // The energy gift with the energy full: nothing is lost, the player is told why, and the gift
    // waits; once there is room it is claimed.
    ASSERT_TRUE(Holds(505));
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !InboxManager::GetInstance()->IsClaimUnderWay(); })) << "the claim ends";
    Player()->AddEnergy(Player()->GetEnergyMax());
    const int32_t fullEnergy = Player()->GetPlayerDataEnergy();
    ASSERT_EQ(fullEnergy, Player()->GetEnergyMax());
    ASSERT_TRUE(FramesUntil([&] { return RowOf(505) != nullptr; }, kSettleGameMs));
    ClickDrawn(RowOf(505)->getChildByName("Button_Message_Accept"));
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneGenericPopup::kViewName); }, kSettleGameMs))
        << "the refusal is shown";
    Pump(20);
    EXPECT_EQ(PopupContent(), TextOfId(InboxManager::kTextEnergyFull));
    Shot("world-inbox-4-energy-full.png", ShellTest::kBoardViolet);
    EXPECT_TRUE(Holds(505)) << "the gift waits";
    EXPECT_EQ(Player()->GetPlayerDataEnergy(), fullEnergy);
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->HasOpenPopups(); }, kSettleGameMs));
    Player()->AddEnergy(-2);
    Pump(20);
    ASSERT_TRUE(FramesUntil([&] { return RowOf(505) != nullptr; }, kSettleGameMs));
    ClickDrawn(RowOf(505)->getChildByName("Button_Message_Accept"));
    ASSERT_TRUE(FramesUntil([&] { return !Holds(505); }, kSettleGameMs)) << "with room, the gift is claimed";
    EXPECT_EQ(Player()->GetPlayerDataEnergy(), fullEnergy);
    Pump(30);
    Shot("world-inbox-5-energy-claimed.png", ShellTest::kBoardViolet);

    // The news, read in its pane: its button says what it does.
    ASSERT_TRUE(FramesUntil([&] { return RowOf(504) != nullptr; }, kSettleGameMs));
    ClickDrawn(RowOf(504)->getChildByName("Button_Message_View"));
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneSocialPopup::kViewName); }, kSettleGameMs)) << "the news opens";
    Pump(30);
    Shot("world-inbox-6-news.png", ShellTest::kBoardViolet);
    auto* pane = ViewNode<PaloSceneSocialPopup>(PaloSceneSocialPopup::kViewName);
    ASSERT_NE(pane, nullptr);
    for (const char* button : {"Button_AL", "Button_DAA"}) {
        palo2d::Node* node = Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(pane, button);
        ASSERT_NE(node, nullptr) << button;
        if (!node->isVisible()) continue;
        bool labelled = false;
        node->enumerateChildren("//.*", [&](palo2d::Node* child) {
            auto* text = dynamic_cast<palo2d::ui::Text*>(child);
            labelled = labelled || (text && text->isVisible() && !text->getString().empty());
            return false;
        });
        EXPECT_TRUE(labelled) << button << " stands without a label";
    }
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->HasOpenPopups(); }, kSettleGameMs));
    Pump(20);

    // The tournament's link opens the tournaments.
    ASSERT_TRUE(FramesUntil([&] { return RowOf(503) != nullptr; }, kSettleGameMs));
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !InboxManager::GetInstance()->IsClaimUnderWay(); })) << "the claim ends";
    ClickDrawn(RowOf(503)->getChildByName("Button_Message_Accept"));
    EXPECT_TRUE(FramesWithNetworkUntil([&] { return Scenes()->GetCurrentSceneName() == PaloSceneTournamentsView::kViewName; }))
        << "the link leaves the inbox for " << Scenes()->GetCurrentSceneName().c_str();

    // The inbox fetched again: the world no longer holds the claimed gifts, and nothing more is
    // granted.
    const int gets = Applied("getMessages");
    InboxManager::GetInstance()->RequestMessages();
    // Sent now, as the inbox's own refresh sends its request, rather than at the inbox sweeper's
    // next turn a minute of the game's time later (1,800 frames of waiting).
    NARC::InboxCommandSweeper::GetInstance()->SweepNow();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Applied("getMessages") > gets; }));
    Pump(60);
    EXPECT_FALSE(Holds(501));
    EXPECT_FALSE(Holds(502));
    EXPECT_FALSE(Holds(505));
    EXPECT_TRUE(Holds(504));
    const std::set<int64_t> deleted = DeletionsTheWorldApplied();
    for (int64_t id : {501, 502, 505}) EXPECT_EQ(deleted.count(id), 1u) << "the world deleted the claimed gift " << id;
    EXPECT_EQ(deleted.count(504), 0u) << "the unread news stays in the world";
    EXPECT_EQ(Player()->CoinCount(), coinsBefore + 500) << "the coins are granted once";
    EXPECT_EQ(Player()->GetSpins(), spinsBefore + 3) << "the spins are granted once";
    ExpectRecordsAgree("after the gifts");
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

// The hostile world (tests/peers/world/hostile.json): the world's player and screens, with inbox
// gifts and bonus-board prizes of amounts the game never grants. The inbox's gifts are walked:
// nothing is credited, nothing crashes, and each refusal is shown in words.
class LocalWorldHostileInWindowTest : public LocalWorldInboxInWindowTest {
protected:
    const char* WorldFile() const override { return "hostile.json"; }
};

TEST_P(LocalWorldHostileInWindowTest, GiftsAndPrizesTheGameNeverGrantsAreRefusedInWords) {
    BecomeTheWorldsPlayer();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Holds(601) && Holds(602) && Holds(603) && Holds(606); })) << "the hostile gifts arrive";
    const int32_t coins = Player()->CoinCount();
    const int32_t spins = Player()->GetSpins();
    OpenTheInbox();
    Pump(30);
    Shot("hostile-inbox-0-list.png", ShellTest::kBoardViolet);
    // The news of 100 KB shows its own start in its row, cut to what the row holds.
    ASSERT_TRUE(FramesUntil([&] { return RowOf(604) != nullptr; }, kSettleGameMs));
    {
        auto* body = dynamic_cast<palo2d::ui::Text*>(RowOf(604)->getChildByName("Text_Message"));
        ASSERT_NE(body, nullptr);
        const std::string shown = body->getString().c_str();
        EXPECT_EQ(shown.rfind("Read on and on.", 0), 0u) << shown.substr(0, 40);
        EXPECT_EQ(shown.size() > 3 ? shown.substr(shown.size() - 3) : shown, "...") << "the row's text is cut to the row";
    }
    // Every row's text stays under its title, however much of it the row holds: its box, which
    // a text of as many lines as it holds fills, lies below the title's letters.
    for (int64_t id : {601, 602, 603, 606, 604, 605}) {
        SCOPED_TRACE(id);
        if (!RowOf(id)) continue;
        auto* body = dynamic_cast<palo2d::ui::Text*>(RowOf(id)->getChildByName("Text_Message"));
        auto* title = dynamic_cast<palo2d::ui::Text*>(RowOf(id)->getChildByName("Text_MessageTitle"));
        ASSERT_TRUE(body && title);
        EXPECT_LE(ShellTest::DrawnTextBox(body).getMaxY(), ShellTest::DrawnTextBox(title).getMinY() + 0.5f) << "the text's box reaches into the title";
    }
    int shot = 0;
    // 606's gift is of a kind no game has: refused the same way, never taken away in silence.
    for (int64_t id : {601, 602, 603, 606}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(FramesUntil([&] { return RowOf(id) != nullptr; }, kSettleGameMs));
        ClickDrawn(RowOf(id)->getChildByName("Button_Message_Accept"));
        ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneGenericPopup::kViewName); }, kSettleGameMs))
            << "the refusal is shown";
        Pump(20);
        EXPECT_EQ(PopupContent(), TextOfId(InboxManager::kTextRefused));
        Shot("hostile-inbox-" + std::to_string(++shot) + "-refused.png", ShellTest::kBoardViolet);
        // Deleted, whatever list comes in meanwhile: one the server wrote before it saw the
        // deletion names the message again, as the inbox's rules take it.
        EXPECT_TRUE(InboxManager::GetInstance()->FindDeletedMessage(id) || InboxManager::GetInstance()->WasReleased(id))
            << "a gift that can never be claimed is deleted";
        Key(SDLK_ESCAPE);
        ASSERT_TRUE(FramesUntil([&] { return !Scenes()->HasOpenPopups(); }, kSettleGameMs));
        Pump(10);
        EXPECT_EQ(Player()->CoinCount(), coins);
        EXPECT_EQ(Player()->GetSpins(), spins);
    }
    // The news of 100 KB, read in its pane between readings of a short one: each reading shows
    // its own title and its own text, the long one cut to what the pane holds, wrapped inside it.
    const std::string longStart = "Read on and on.";
    for (int64_t id : {604, 605, 604}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(FramesUntil([&] { return RowOf(id) != nullptr; }, kSettleGameMs));
        const std::string title = RowOf(id)->GetMessage()->mTitle.c_str();
        ClickDrawn(RowOf(id)->getChildByName("Button_Message_View"));
        ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneSocialPopup::kViewName) && !Scenes()->IsTransitionBusy(); },
                                kSettleGameMs)) << "the news opens";
        Pump(30);
        Shot("hostile-news-" + std::to_string(++shot) + ".png", ShellTest::kBoardViolet);
        auto* pane = ViewNode<PaloSceneSocialPopup>(PaloSceneSocialPopup::kViewName);
        ASSERT_NE(pane, nullptr);
        auto text = [&](const char* name) {
            auto* label = dynamic_cast<palo2d::ui::Text*>(Zazi::RivoriApp::Scripting::FTUESteps::FindDescendant(pane, name));
            return label;
        };
        ASSERT_NE(text("Text_Popup_Title"), nullptr);
        EXPECT_EQ(std::string(text("Text_Popup_Title")->getString().c_str()), id == 604 ? "A very long read" : "A short read") << "the pane's title";
        EXPECT_EQ(title, id == 604 ? "A very long read" : "A short read");
        palo2d::ui::Text* body = text("Text_InboxMessages");
        ASSERT_NE(body, nullptr);
        const std::string shown = body->getString().c_str();
        if (id == 604) {
            EXPECT_EQ(shown.rfind(longStart, 0), 0u) << "the long news' own start: " << shown.substr(0, 60);
            EXPECT_LE(shown.size(), 3 * Zazi::RivoriApp::OutsideText::kBodyCharacters) << "the text is cut";
        } else {
            EXPECT_EQ(shown, "Only a few words.");
        }
        // Drawn, and inside the pane's edges.
        ASSERT_NE(body->getLabelRenderer(), nullptr);
        const auto drawn = Across(body->getLabelRenderer());
        EXPECT_GT(body->getLabelRenderer()->getContentSize().height, 0.0f) << "the text is drawn";
        // Below the title's bar.
        palo2d::Node* bodyDrawn = body->getLabelRenderer();
        const float top = bodyDrawn->convertToWorldSpace(palo2d::Vec2(0, bodyDrawn->getContentSize().height)).y;
        palo2d::Node* titleDrawn = text("Text_Popup_Title")->getLabelRenderer();
        EXPECT_LE(top, titleDrawn->convertToWorldSpace(palo2d::Vec2(0, 0)).y) << "the text runs into the title";
        const float window = palo2d::Director::getInstance()->getVisibleSize().width;
        const float origin = palo2d::Director::getInstance()->getVisibleOffset().x;
        EXPECT_GE(drawn.first, origin) << "the text runs off the left edge";
        EXPECT_LE(drawn.second, origin + window) << "the text runs off the right edge";
        Key(SDLK_ESCAPE);
        ASSERT_TRUE(FramesUntil([&] { return !Scenes()->HasOpenPopups(); }, kSettleGameMs));
        Pump(20);
    }
    // The long news' own button, pressed in its pane: the news is read and goes, and no other
    // pane (a share of nothing) opens in its place.
    ASSERT_TRUE(FramesUntil([&] { return RowOf(604) != nullptr; }, kSettleGameMs));
    ClickDrawn(RowOf(604)->getChildByName("Button_Message_View"));
    ASSERT_TRUE(FramesUntil([&] { return Scenes()->IsViewVisible(PaloSceneSocialPopup::kViewName) && !Scenes()->IsTransitionBusy(); },
                            kSettleGameMs));
    Pump(30);
    ClickDrawn(ViewChild(PaloSceneSocialPopup::kViewName, "Button_AL"));
    Pump(60);
    Shot("hostile-news-after-view.png", ShellTest::kBoardViolet);
    EXPECT_FALSE(Scenes()->IsViewOpen(PaloSceneSocialPopup::kViewName)) << "a pane stays open after the news' button";
    EXPECT_FALSE(Scenes()->HasOpenPopups()) << Scenes()->GetPopups().back().name.c_str();
    EXPECT_TRUE(FramesWithNetworkUntil([&] { return RowOf(604) == nullptr; })) << "the news read goes";
    // Rows remain: the empty inbox's envelope is not drawn below them.
    auto* inbox = ViewNode<PaloSceneInboxMessages>(PaloSceneInboxMessages::kViewName);
    ASSERT_TRUE(inbox && inbox->GetEmptyPicture());
    ASSERT_NE(RowOf(605), nullptr);
    EXPECT_FALSE(inbox->GetEmptyPicture()->isVisible()) << "the empty inbox's envelope under the rows";
    EXPECT_EQ(Player()->CoinCount(), coins);
}

// A world whose record of the player the game refuses (a balance beyond any the game holds,
// tests/peers/world/refused-record.json): the player goes on with the record held here, signed in
// as the world's player. That record's level has been reached without the unlock the level gives
// (battles, at level 5); once a record is refused again, the unlock is held and the main menu's
// battle entry, drawn meanwhile, opens, rather than saying that it unlocks at the level the header
// shows until the next start.
class LocalWorldRefusedRecordInWindowTest : public LocalWorldInWindowTest {
protected:
    const char* WorldFile() const override { return "refused-record.json"; }
};

TEST_P(LocalWorldRefusedRecordInWindowTest, TheRecordHeldKeepsItsLevelsUnlocksAndTheMenuShowsThem) {
    NetworkUserProfile* player = Player();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return player->GetRivoriId() == kWorldPlayer && Applied("validateGenerateRivoriId") > 0; }))
        << "signed in as the world's player";
    Pump(30);
    EXPECT_EQ(player->GetLevelIndex(), 0) << "the refused record's level is not taken";
    EXPECT_EQ(TrophiesOf(player), 0) << "nor its trophies";
    PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
    ASSERT_TRUE(SettleIn(PaloSceneCoverFlow::kViewName));
    for (int i = 0; i < 4 && Scenes()->HasOpenPopups(); ++i) {
        Key(SDLK_ESCAPE);
        Pump(20);
    }
    palo2d::Node* menu = ViewNode<palo2d::Node>(PaloSceneCoverFlow::kViewName);
    auto* entry = menu ? dynamic_cast<PaloLayerBattleButton*>(menu->getChildByName("FileNode_BattleButton")) : nullptr;
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->GetState(), PaloLayerBattleButton::kStateLocked) << "at level 1";
    // The level held here reached without its unlock, the menu drawn meanwhile.
    player->SetLevelIndex(4);
    player->RemoveUnlock(PaloLayerBattleButton::kUnlockBattles);
    const int asked = Applied("getPlayerProfile");
    NARC::CommandManager::GetInstance()->CreateAndAddCommand(NARC::AppEngineCommandSweeperImpl::kGetPlayerProfile);
    NARC::CommandManager::GetInstance()->SweepNow();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Applied("getPlayerProfile") > asked; })) << "the record is asked for again";
    Pump(30);
    for (int i = 0; i < 4 && Scenes()->HasOpenPopups(); ++i) {
        Key(SDLK_ESCAPE);
        Pump(20);
    }
    Shot("refused-record-menu.png", ShellTest::kLobbyPurple);
    EXPECT_EQ(player->GetLevelIndex(), 4) << "the record held stays";
    EXPECT_NE(player->CoinCount(), 100) << "the refused record's coins are not taken, nor their low bits";
    EXPECT_TRUE(player->IsUnlocked(PaloLayerBattleButton::kUnlockBattles)) << "level 5 gives the battles";
    EXPECT_NE(entry->GetState(), PaloLayerBattleButton::kStateLocked) << "the menu's battle entry still says it unlocks at level 5";
    EXPECT_EQ(entry->GetState(), entry->GetButtonState()) << "the entry shows what the player holds";
    // The header's level, and the day's challenge (which opens at level 3), show the level held.
    auto* bg = ViewNode<Zazi::RivoriApp::PaloSceneBG>("BG");
    palo2d::Node* purse = bg && bg->GetHeader() ? Named(bg->GetHeader(), "ProjectNode_LevelPurse") : nullptr;
    ASSERT_NE(purse, nullptr);
    std::vector<ShellTest::DrawnNode> drawn;
    ShellTest::CollectDrawn(purse, drawn);
    bool levelShown = false;
    for (const ShellTest::DrawnNode& node : drawn) {
        auto* text = dynamic_cast<palo2d::ui::Text*>(node.node);
        levelShown = levelShown || (text && std::string(text->getString().c_str()) == "5");
    }
    EXPECT_TRUE(levelShown) << "the header shows level 5";
    auto* panel = dynamic_cast<PaloLayerDailyChallengeView*>(menu->getChildByName(PaloLayerDailyChallengeView::kNodeName));
    if (panel) {
        EXPECT_NE(panel->GetState(), PaloLayerDailyChallengeView::kStateLocked) << "the day's challenge still says it unlocks at level 3";
    } else {
        ADD_FAILURE() << "no daily challenge panel on the menu";
    }
}

class LocalWorldTournamentsInWindowTest : public ShellTest::LocalWorldWindowFixture {
protected:
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    static bool AtRest(const char* scene) {
        return Scenes()->GetCurrentSceneName() == scene && !Scenes()->IsTransitionBusy() && Scenes()->GetStateSwitchPhase() == 0;
    }
    static int64_t IdOf(const TournamentEntry* entry) {
        return entry && entry->mStatus && entry->mStatus->mTournament ? entry->mStatus->mTournament->mTournamentId : 0;
    }
    static PaloLayerTournamentsItemView* CardOf(int64_t id) {
        auto* scene = ViewNode<PaloSceneTournamentsView>(PaloSceneTournamentsView::kViewName);
        PaloLayerTournamentsLobby* lobby = scene ? scene->GetLobby() : nullptr;
        if (!lobby || !lobby->GetLobbyList()) return nullptr;
        for (palo2d::Node* node : lobby->GetLobbyList()->getInnerContainer()->getChildren()) {
            auto* card = dynamic_cast<PaloLayerTournamentsItemView*>(node);
            if (card && card->isVisible() && IdOf(card->GetEntry()) == id) return card;
        }
        return nullptr;
    }
    static palo2d::Node* Find(palo2d::Node* root, const std::string& name) {
        if (!root) return nullptr;
        for (palo2d::Node* child : root->getChildren()) {
            if (name == child->getName().c_str()) return child;
            if (palo2d::Node* found = Find(child, name)) return found;
        }
        return nullptr;
    }
    // The texts drawn under a node, in tree order.
    static std::vector<std::string> TextsUnder(palo2d::Node* node) {
        std::vector<std::string> texts;
        if (!node) return texts;
        for (palo2d::Node* child : node->getChildren()) {
            auto* text = dynamic_cast<palo2d::ui::Text*>(child);
            if (text && text->isVisible() && !text->getString().empty()) texts.push_back(text->getString().c_str());
            for (std::string& inner : TextsUnder(child)) texts.push_back(std::move(inner));
        }
        return texts;
    }
    // Whether the node and every parent up to the root are visible.
    static bool Drawn(palo2d::Node* node, const palo2d::Node* root) {
        for (; node; node = node->getParent()) {
            if (!node->isVisible()) return false;
            if (node == root) return true;
        }
        return false;
    }
    static bool HasDrawnLabel(palo2d::Node* node, const palo2d::Node* root) {
        for (palo2d::Node* child : node->getChildren()) {
            auto* text = dynamic_cast<palo2d::ui::Text*>(child);
            if (text && Drawn(text, root) && !text->getString().empty()) return true;
            if (HasDrawnLabel(child, root)) return true;
        }
        return false;
    }
    // The drawn buttons of a card that read as blank: a button without a drawn, non-empty label,
    // or a button's face ("Panel_Button...") drawn outside a drawn button.
    static std::vector<std::string> BlankButtons(palo2d::Node* root) {
        std::vector<std::string> blank;
        std::function<void(palo2d::Node*, palo2d::ui::Button*)> walk = [&](palo2d::Node* node, palo2d::ui::Button* holder) {
            for (palo2d::Node* child : node->getChildren()) {
                if (!Drawn(child, root)) continue;
                auto* button = dynamic_cast<palo2d::ui::Button*>(child);
                const std::string name = child->getName().c_str();
                if (button && name != "Button_BG" && !HasDrawnLabel(button, root)) blank.push_back(name);
                if (!button && !holder && name.rfind("Panel_Button", 0) == 0) blank.push_back(name);
                walk(child, button ? button : holder);
            }
        };
        walk(root, nullptr);
        return blank;
    }
    template <typename T>
    static T* PopupNode(const char* view) {
        return Scenes()->IsViewOpen(view) ? ViewNode<T>(view) : nullptr;
    }
    // From the main menu's tournament button into the lobby, with the world's cards shown.
    void OpenTheLobby() {
        PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
        ASSERT_TRUE(FramesWithNetworkUntil([&] {
            auto* menu = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName);
            return AtRest(PaloSceneCoverFlow::kViewName) && menu && !menu->IsAnimating();
        }));
        NARC::CommandManager::GetInstance()->RefreshNetworkState();
        auto* button = dynamic_cast<PaloLayerTournamentButton*>(
            ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName)->getChildByName("FileNode_TournamentButton"));
        ASSERT_NE(button, nullptr);
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(PaloLayerTournamentButton::kMsgConnectionBack, nullptr);
        ASSERT_EQ(button->GetButtonState(), PaloLayerTournamentButton::kStateNormal) << "online and unlocked";
        ClickDrawn(button->GetButton());
        ASSERT_TRUE(FramesWithNetworkUntil([&] { return AtRest(PaloSceneTournamentsView::kViewName); }));
        ASSERT_TRUE(FramesWithNetworkUntil([&] { return CardOf(7001) != nullptr; })) << "the running tournament's card";
        Pump(40);
    }
};

TEST_P(LocalWorldTournamentsInWindowTest, TheEndedCupsPrizeIsClaimedOnceAndTheRunningCupIsEnteredPlayedAndStood) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    BecomeTheWorldsPlayer();
    Player()->StoreCoins(1000, 0);
    // A game's experience falls short of the next level, whose reward would add coins.
    Player()->SetLevelIndex(4);
    Player()->SetXpToNextLevel(90);
    Player()->SetCurrentXp(0);
    LeaveOutTheGamesPayout();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->SetBool(u"DeviceSettings.hasCreatedBattlesProfile", true)) store->CreateBool(u"DeviceSettings.hasCreatedBattlesProfile", true);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return BackendAccess::IsEndPointReceived(); }));
    RecordsAtStart();
    OpenTheLobby();
    if (HasFatalFailure()) return;
    Shot("world-tournaments-1-lobby.png", ShellTest::kBoardViolet);

    // Last week's cup has ended with the player second, in the 2-3 range of 2000 coins: its card
    // leads to the standings, which offer the claim.
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return CardOf(7000) != nullptr; })) << "the ended tournament's card";
    TournamentEntry* ended = CardOf(7000)->GetEntry();
    EXPECT_TRUE(ended->mIsFinished);
    EXPECT_TRUE(ended->mHasPrize);
    EXPECT_EQ(ended->GetPrizeForStanding(), 2000);
    const int32_t coinsBefore = Player()->CoinCount();
    ClickDrawn(CardOf(7000)->getChildByName("Button"));
    auto standings = [] { return ViewNode<PaloSceneTournamentStandingsView>(PaloSceneTournamentStandingsView::kViewName); };
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return AtRest(PaloSceneTournamentStandingsView::kViewName) && standings(); }));
    auto claim = [] { return PopupNode<PaloSceneTournamentClaimSharePopup>(PaloSceneTournamentClaimSharePopup::kViewName); };
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return claim() != nullptr && !Scenes()->IsTransitionBusy(); })) << "the claim is offered";
    Pump(90);
    Shot("world-tournaments-2-claim.png", ShellTest::kGoldRim);
    ClickDrawn(claim()->GetClaimButton());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return claim() && claim()->GetCloseButton()->isVisible(); }));
    EXPECT_EQ(Player()->CoinCount(), coinsBefore + 2000) << "the prize of the second place";
    // Claimed, the close button comes up clear of every text of the card (the cup's name above
    // all), and nothing drawn lies on a text.
    Pump(20);
    Shot("world-tournaments-2b-claimed.png", ShellTest::kGoldRim);
    {
        const palo2d::Rect close = ShellTest::WorldBox(claim()->GetCloseButton());
        std::vector<ShellTest::DrawnNode> drawn;
        ShellTest::CollectDrawn(claim(), drawn);
        int texts = 0;
        for (const ShellTest::DrawnNode& node : drawn) {
            auto* text = dynamic_cast<palo2d::ui::Text*>(node.node);
            if (!text || text->getString().empty() || ShellTest::NodePath(text).find("Button_Close") != std::string::npos) continue;
            ++texts;
            // A text needs a margin of its own around it (eight points), not only no overlap.
            const palo2d::Rect box = ShellTest::WorldBox(text);
            const float margin = 8.0f * box.size.height / std::max(text->getContentSize().height, 1.0f);
            const palo2d::Rect clearance(box.getMinX() - margin, box.getMinY() - margin, box.size.width + 2 * margin, box.size.height + 2 * margin);
            EXPECT_FALSE(ShellTest::Overlap(clearance, close))
                << ShellTest::NodePath(text) << " \"" << text->getString().c_str() << "\" touches the close button";
        }
        EXPECT_GE(texts, 4) << "the cup's name, place, players beaten and prize";
        for (const std::string& covered : ShellTest::CoveredTexts(claim())) ADD_FAILURE() << covered;
    }
    ClickDrawn(claim()->GetCloseButton());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return !Scenes()->IsViewOpen(PaloSceneTournamentClaimSharePopup::kViewName); }));
    Pump(30);
    Shot("world-tournaments-3-ended-standings.png", ShellTest::kBoardViolet);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Applied("updateTournament") >= 1; })) << "the world is told the prize is taken";
    // The claimed cup's card in the standings offers nothing more: its main and refresh buttons are
    // hidden, and no face of a button is drawn without the button and its label.
    PaloLayerTournamentsItemView* card = standings()->GetCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetEntry(), standings()->GetEntry());
    EXPECT_EQ(card->GetEntry()->GetState(), TournamentEntry::kStateFinishedInMedals);
    for (const char* name : {"Button", "Button_Refresh"}) EXPECT_FALSE(Drawn(Find(card, name), card)) << name;
    EXPECT_EQ(BlankButtons(card), std::vector<std::string>{});
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return AtRest(PaloSceneTournamentsView::kViewName); })) << "back in the lobby";
    EXPECT_EQ(Player()->CoinCount(), coinsBefore + 2000) << "the prize is paid once";

    // The running cup: entered for its 500 coins, played for its five seconds.
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return CardOf(7001) != nullptr; }));
    const int32_t beforeEntry = Player()->CoinCount();
    NARC::CommandManager::GetInstance()->RefreshNetworkState();
    ClickDrawn(CardOf(7001)->getChildByName("Button"));
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Scenes()->GetCurrentSceneName() == PaloScenePowerUpSelection::kViewName; }))
        << "the join opens the power-up selection";
    PlayAnywayFromTheSelection();
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Scenes()->GetCurrentSceneName() == "PaloSceneGame" && Play() && Play()->IsEngineRunning(); }))
        << "the tournament's game is played";
    EXPECT_EQ(Player()->CoinCount(), beforeEntry - 500) << "the entry's cost";
    // The HUD's tournament element: the cup's name over the tournament's value, which for a cup
    // that scores the most points is the game's points as they rise.
    auto* hud = dynamic_cast<Zazi::RivoriApp::CoScoreView*>(Play()->GetScript()->GetScoreView());
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(Zazi::RivoriApp::CoScoreView::IsTournamentValueShown()) << "the HUD shows the tournament's value";
    {
        const kelvstl::string16 label = hud->GetLabelText().GetText();
        EXPECT_EQ(std::string(label.begin(), label.end()), "Local Cup") << "the HUD names the cup";
    }
    const auto shownValue = [&] {
        int64_t value = -1;
        for (char16_t c : hud->GetInfoText().GetText()) {
            if (c >= u'0' && c <= u'9') value = (value < 0 ? 0 : value * 10) + (c - u'0');
        }
        return value;
    };
    DropPieces(6);
    int64_t agreed = 0;
    int64_t lastShown = -1;
    int behind = 0;
    std::string disagreed;
    FramesWithNetworkUntil([&] {
        if (!Play() || !Play()->IsEngineRunning()) return true;
        TournamentStatus* playing = StatsManager::GetInstance()->GetCurrentTournamentStatus();
        if (!playing) return false;
        // Read after the frame's count: the value shown and the tournament's score.
        const int64_t shown = shownValue();
        const int64_t score = playing->GetScore();
        lastShown = shown;
        if (score > 0 && shown == score) agreed = score;
        // A score that rose after the frame's count shows at the next frame's: only a value
        // that stays behind is wrong.
        behind = shown != score && score > 0 ? behind + 1 : 0;
        if (behind >= 3 && disagreed.empty())
            disagreed = "the HUD shows " + std::to_string(shown) + " of the tournament's " + std::to_string(score);
        return false;
    }, 180);
    EXPECT_GT(agreed, 0) << "the HUD's value never read a tournament score above 0";
    EXPECT_EQ(disagreed, "") << "the HUD's value lags the tournament's score";
    auto wrap = [] { return ViewNode<PaloSceneTournamentWrapScreen>(PaloSceneTournamentWrapScreen::kViewName); };
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return AtRest(PaloSceneTournamentWrapScreen::kViewName) && wrap(); }, 180))
        << "the game ends on the wrap screen; on " << Scenes()->GetCurrentSceneName().c_str();
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        return !wrap()->IsPresenting() && wrap()->GetNetworkState() != PaloSceneTournamentWrapScreen::kNetworkLoading;
    })) << "the steps play out";
    EXPECT_EQ(wrap()->GetNetworkState(), PaloSceneTournamentWrapScreen::kNetworkRankShown);
    // The cup scores the most points: the game's points are its score, on the result and sent
    // to the world, and the result's rings read the game's multiplier and experience.
    const MarathonGameSummary& game = Player()->GetMarathonStats();
    const int32_t score = wrap()->GetFigures().score;
    EXPECT_GT(game.mLastScore, 0) << "the short game scores";
    EXPECT_EQ(score, game.mLastScore) << "the tournament counts the game's points";
    EXPECT_EQ(lastShown, score) << "the HUD's last value is the result's score";
    EXPECT_GT(wrap()->GetFigures().xp, 0);
    EXPECT_EQ(TextsUnder(Find(wrap(), "ProjectNode_LastGameXP")), std::vector<std::string>{"+" + std::to_string(wrap()->GetFigures().xp)});
    EXPECT_EQ(TextsUnder(Find(wrap(), "ProjectNode_LastGameMultiplier")),
              std::vector<std::string>{"X" + std::to_string(wrap()->GetFigures().multiplier)});
    int sent = 0;
    for (const std::string& request : mBackend->Requests()) {
        if (request.find("updateTournament") == std::string::npos || request.find("7001") == std::string::npos) continue;
        const std::string value = std::to_string(score);
        sent += request.find("\\\"value\\\":" + value + ",") != std::string::npos || request.find("\\\"value\\\": " + value + ",") != std::string::npos;
    }
    EXPECT_GE(sent, 1) << "the world is sent the score " << score;
    Pump(30);
    Shot("world-tournaments-4-wrap.png", ShellTest::kBoardViolet);
    EXPECT_EQ(Player()->CoinCount(), beforeEntry - 500) << "the cost is paid once";

    // The standings: the world has put the player's score among its players.
    ClickDrawn(wrap()->GetTournamentsButton());
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return AtRest(PaloSceneTournamentStandingsView::kViewName) && standings(); }));
    for (int i = 0; i < 4 && Scenes()->HasOpenPopups(); ++i) {
        Key(SDLK_ESCAPE);
        FramesWithNetworkUntil([&] { return !Scenes()->IsTransitionBusy(); });
    }
    bool mine = false;
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        if (!standings() || !standings()->GetList()) return false;
        for (palo2d::Node* node : standings()->GetList()->getInnerContainer()->getChildren()) {
            auto* row = dynamic_cast<PaloLayerTournamentsPlayerRankItem*>(node);
            if (row && row->isVisible() && row->GetRow() && row->GetRow()->mRivoriId == kWorldPlayer) {
                mine = true;
                EXPECT_EQ(row->GetRow()->mValue, score) << "the standings hold the game's score";
            }
        }
        return mine;
    })) << "the player's row is among the standings";
    Pump(30);
    Shot("world-tournaments-5-standings.png", ShellTest::kBoardViolet);
    ExpectRecordsAgree("after the tournaments");
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

// The hostile world's tournaments: a name of 100 KB, a hundred thousand standings, ranks no
// standings give (0, below 0, past any count of players) and a tournament that ended before the
// world began, beside the running cup.
class LocalWorldHostileTournamentsInWindowTest : public LocalWorldTournamentsInWindowTest {
protected:
    const char* WorldFile() const override { return "hostile.json"; }
};

TEST_P(LocalWorldHostileTournamentsInWindowTest, EveryCupTheRuleAllowsIsListedAndNoRankReadsAsNone) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    BecomeTheWorldsPlayer();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->SetBool(u"DeviceSettings.hasCreatedBattlesProfile", true)) store->CreateBool(u"DeviceSettings.hasCreatedBattlesProfile", true);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return BackendAccess::IsEndPointReceived(); }));
    const int32_t coins = Player()->CoinCount();
    OpenTheLobby();
    if (HasFatalFailure()) return;
    auto* scene = ViewNode<PaloSceneTournamentsView>(PaloSceneTournamentsView::kViewName);
    auto lobbyList = [&] { return scene->GetLobby()->GetLobbyList(); };
    // The cup with a name of 100 KB stands among the others, its name cut to what a card draws;
    // the cup that ended before the world began, never joined, is not listed at all.
    for (int64_t id : {7001, 7101, 7102, 7103}) EXPECT_TRUE(FramesWithNetworkUntil([&] { return CardOf(id) != nullptr; })) << id << " is listed";
    Shot("hostile-tournaments-1-lobby.png", ShellTest::kBoardViolet);
    EXPECT_EQ(CardOf(7104), nullptr) << "the cup over before it was joined";
    for (TournamentEntry* entry : StatsManager::GetInstance()->GetTournamentEntries()) EXPECT_NE(IdOf(entry), 7104);
    if (PaloLayerTournamentsItemView* card = CardOf(7101)) {
        const std::string title = card->GetEntry()->GetTitle().c_str();
        EXPECT_EQ(title.rfind("Endless name", 0), 0u) << "the name's start";
        EXPECT_LE(title.size(), 3 * Zazi::RivoriApp::OutsideText::kNameCharacters);
        const std::vector<std::string> texts = TextsUnder(card);
        EXPECT_NE(std::find(texts.begin(), texts.end(), title), texts.end()) << "the card draws the cut name";
        lobbyList()->jumpToBottom();
        Pump(30);
        Shot("hostile-tournaments-2-lobby-bottom.png", ShellTest::kBoardViolet);
        lobbyList()->jumpToTop();
        Pump(10);
    }

    auto standings = [] { return ViewNode<PaloSceneTournamentStandingsView>(PaloSceneTournamentStandingsView::kViewName); };
    auto openStandings = [&](int64_t id) {
        const bool listed = FramesWithNetworkUntil([&] { return AtRest(PaloSceneTournamentsView::kViewName) && CardOf(id) != nullptr; }, 15);
        ASSERT_TRUE(listed) << id << " is listed in the lobby";
        // The card's own Retry plays the cup again: the card, clicked beside it, opens the standings.
        ClickDrawn(CardOf(id)->getChildByName("Button_BG"));
        ASSERT_TRUE(FramesWithNetworkUntil([&] { return AtRest(PaloSceneTournamentStandingsView::kViewName) && standings(); })) << id;
    };
    auto cardRank = [&] {
        const std::vector<std::string> texts = TextsUnder(standings()->GetCard());
        return texts;
    };
    auto leave = [&] {
        Key(SDLK_ESCAPE);
        ASSERT_TRUE(FramesWithNetworkUntil([&] { return AtRest(PaloSceneTournamentsView::kViewName); })) << "back in the lobby";
    };

    // A hundred thousand standings: an answer longer than any the game reads is refused whole,
    // asked again a few times and then said in words that fit the list (the standings came, but
    // could not be used); the card keeps the player's own rank, and no row stands for a player
    // who is not there.
    const auto asked = [&] {
        int count = 0;
        for (const std::string& request : mBackend->Requests()) count += request.find("getTopTournamentDetails") != std::string::npos;
        return count;
    };
    const int askedBefore = asked();
    openStandings(7102);
    if (HasFatalFailure()) return;
    palo2d::ui::Text* said = dynamic_cast<palo2d::ui::Text*>(Find(standings(), "Text_NoStandings"));
    ASSERT_NE(said, nullptr);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return said->isVisible() && std::string(said->getString().c_str()) != ""; }))
        << "the refusal is said";
    Pump(30);
    Shot("hostile-tournaments-3-crowded-standings.png", ShellTest::kBoardViolet);
    EXPECT_EQ(std::string(Zazi::RivoriApp::LocStringManager::GetInstance()->GetString(PaloSceneTournamentStandingsView::kStandingsRefusedText).c_str()),
              said->getString().c_str());
    {
        const palo2d::Size size = said->getLabelRenderer()->getContentSize();
        const float left = said->getLabelRenderer()->convertToWorldSpace(palo2d::Vec2(0, 0)).x;
        const float right = said->getLabelRenderer()->convertToWorldSpace(palo2d::Vec2(size.width, 0)).x;
        const float origin = palo2d::Director::getInstance()->getVisibleOffset().x;
        const float width = palo2d::Director::getInstance()->getVisibleSize().width;
        EXPECT_GE(left, origin) << "the refusal runs off the left edge";
        EXPECT_LE(right, origin + width) << "the refusal runs off the right edge";
    }
    const std::vector<std::string> crowded = cardRank();
    EXPECT_NE(std::find(crowded.begin(), crowded.end(), "100,000th"), crowded.end()) << "the player's own rank on the card";
    for (palo2d::Node* node : standings()->GetList()->getInnerContainer()->getChildren())
        EXPECT_FALSE(Drawn(node, standings())) << "a row drawn without standings";
    palo2d::Node* dummy = Find(standings(), "Dummy_ProjectNode_PlayerRank");
    EXPECT_TRUE(!dummy || !Drawn(dummy, standings())) << "the scene's sample row is drawn as a player";
    Pump(120);
    const int askedThen = asked();
    EXPECT_LE(askedThen - askedBefore, PaloSceneTournamentStandingsView::kMaxRetries + 1) << "asked again and again";
    leave();
    if (HasFatalFailure()) return;

    // Ranks no standings give (0, below 0, past every player): the card keeps the rank the
    // player's record gave, and no row reads "0th" or any rank the rule refused.
    openStandings(7103);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        TournamentStatus* status = StatsManager::GetInstance()->GetCurrentTournamentStatus();
        return status && status->mDetailsLoaded;
    })) << "the standings arrive";
    Pump(40);
    Shot("hostile-tournaments-4-nowhere-standings.png", ShellTest::kBoardViolet);
    const std::vector<std::string> nowhere = cardRank();
    EXPECT_NE(std::find(nowhere.begin(), nowhere.end(), "4th"), nowhere.end()) << "the record's rank";
    int rows = 0;
    for (palo2d::Node* node : standings()->GetList()->getInnerContainer()->getChildren()) {
        auto* row = dynamic_cast<PaloLayerTournamentsPlayerRankItem*>(node);
        if (!row || !row->isVisible() || !row->GetRow()) continue;
        ++rows;
        auto* label = dynamic_cast<palo2d::ui::Text*>(Find(row, "Text_PlayerRank"));
        ASSERT_NE(label, nullptr);
        const std::string rank = label->isVisible() ? label->getString().c_str() : "";
        SCOPED_TRACE(row->GetRow()->mAvatarName.c_str());
        // Marguerite's 1 is a rank; the others' 0, -3 and 2147483647 are none.
        EXPECT_EQ(rank, row->GetRow()->mRivoriId == "opp-marguerite" ? "1" : "") << "the rank shown";
    }
    EXPECT_EQ(rows, 4) << "every row is listed, ranked or not";
    for (const std::string& text : nowhere) EXPECT_EQ(text.find("0th"), std::string::npos) << text;
    leave();
    EXPECT_EQ(Player()->CoinCount(), coins) << "nothing is paid or taken";
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

class LocalWorldDailyChallengeInWindowTest : public ShellTest::LocalWorldWindowFixture {
protected:
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    static bool AtRestIn(const char* scene) {
        return Scenes()->GetCurrentSceneName() == scene && !Scenes()->IsTransitionBusy() && Scenes()->GetStateSwitchPhase() == 0;
    }
    static PaloSceneCoverFlow* Menu() { return ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName); }
    static PaloLayerDailyChallengeView* Panel() {
        return Menu() ? dynamic_cast<PaloLayerDailyChallengeView*>(Menu()->getChildByName(PaloLayerDailyChallengeView::kNodeName)) : nullptr;
    }
    static bool MenuAtRest() { return AtRestIn(PaloSceneCoverFlow::kViewName) && Menu() && !Menu()->IsAnimating(); }
    // A click on whatever holds the game's start: the information pages' buttons, else the
    // objective's panel.
    void TapTheIntroAway() {
        PaloView* pages = Scenes()->FindView("Popup_WhatsNew");
        if (Scenes()->IsViewVisible("Popup_WhatsNew") && pages && pages->GetNode()) {
            for (const char* name : {"Button_Continue", "Button_Close"}) {
                palo2d::Node* button = pages->GetNode()->getChildByName(name);
                if (button && button->isVisible()) {
                    ClickDrawn(button);
                    return;
                }
            }
        }
        PaloView* game = Scenes()->FindView("PaloSceneGame");
        palo2d::Node* touch = game && game->GetNode() ? game->GetNode()->getChildByName("Panel_Touch") : nullptr;
        if (touch && touch->isVisible()) ClickDrawn(touch);
    }
    // From the main menu's panel, popped out, through its play button into the challenge's game
    // and on to its result screen.
    void PlayTheDaysChallenge(const std::string& shots) {
        // The game's experience falls short of the next level, whose reward would add coins.
        Player()->SetLevelIndex(4);
        Player()->SetXpToNextLevel(90);
        Player()->SetCurrentXp(0);
        PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
        ASSERT_TRUE(FramesWithNetworkUntil([&] { return MenuAtRest() && Panel() && Panel()->GetState() == PaloLayerDailyChallengeView::kStateActive; }))
            << "the panel has the day's challenges (menu at rest: " << MenuAtRest() << ", scene: " << Scenes()->GetCurrentSceneName().c_str()
            << ", transition busy: " << Scenes()->IsTransitionBusy() << ", switch phase: " << Scenes()->GetStateSwitchPhase()
            << ", menu animating: " << (Menu() && Menu()->IsAnimating()) << ", panel state: " << (Panel() ? Panel()->GetState() : -99)
            << ", server reachable: " << BackendAccess::IsServerReachable() << ", statuses: " << GoalManager::GetInstance()->GetDailyChallengeStatuses().size()
            << ")";
        ClickDrawn(Panel()->getChildByName("Button_Expand"));
        palo2d::Node* popUp = Panel()->getChildByName(PaloLayerDailyChallengeView::kPopUpPanel);
        ASSERT_NE(popUp, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return popUp->isVisible() && !Menu()->IsAnimating() && Panel()->IsExpanded(); }, kSettleGameMs));
        Pump(5);
        Shot(shots + "-1-panel.png", ShellTest::kGoldRim);
        ClickDrawn(Panel()->getChildByName("Button_PLAY"));
        ASSERT_TRUE(FramesUntil([&] { return AtRestIn("PaloSceneGame"); }, 60000)) << "the challenge's game";
        // A tap about once a second of the game's time (eight quickened frames).
        int waited = 0;
        ASSERT_TRUE(QuickFramesUntil([&] {
            if (Play() && Play()->IsEngineRunning()) return true;
            if (++waited % 8 == 0) TapTheIntroAway();
            return false;
        }, 60000)) << "the challenge is played";
        DropPieces(6);
        const bool ended = FramesUntil([&] { return AtRestIn(PaloSceneWrapDailyChallengeView::kViewName); }, 60000);
        if (!ended) Shot(shots + "-2-no-result.png", ShellTest::kGoldRim);
        ASSERT_TRUE(ended) << "the result screen; on " << Scenes()->GetCurrentSceneName().c_str() << (Scenes()->HasOpenPopups() ? " with popups" : "")
                           << (Play() && Play()->IsEngineRunning() ? ", the game running" : "");
        QuickPump(5000);
        Shot(shots + "-2-result.png", ShellTest::kGoldRim);
        auto* result = ViewNode<PaloSceneWrapDailyChallengeView>(PaloSceneWrapDailyChallengeView::kViewName);
        ASSERT_NE(result, nullptr);
        palo2d::Node* home = result->getChildByName("Button_Home");
        palo2d::Node* onward = home && home->isVisible() ? home : result->getChildByName("Button_Continue");
        ASSERT_NE(onward, nullptr);
        ClickDrawn(onward);
        ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, 60000)) << "back on the main menu";
    }
};

TEST_P(LocalWorldDailyChallengeInWindowTest, TheWorldsChallengeIsPlayedScoredAndPaidOnce) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    // A new player: the world signs them in as its player and gives them its record.
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Player()->GetPlayerDataString(u"RivoriId") == kWorldPlayer; })) << "signed in as the world's player";
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    // The world's first set of the week: its first challenge asks for ten points, fifty coins.
    GoalManager* goals = GoalManager::GetInstance();
    ASSERT_TRUE(FramesWithNetworkUntil([&] {
        int64_t id = 0;
        JsonSettingsStore::GetInstance()->TryGetInt64(u"DailyChallenge.id", id);
        return id == 9100 && goals->GetDailyChallenges().size() == 3;
    })) << "the world's set arrives";
    ASSERT_FALSE(goals->GetDailyChallenges()[0]->mObjectives.empty());
    EXPECT_EQ(goals->GetDailyChallenges()[0]->mObjectives[0].mTarget, 10) << "the objective shown is the world's";
    // The world's player has played the game's own first sets: the record says so, and the sets
    // the panel offers are the server's, not the first ones again.
    EXPECT_TRUE(goals->IsDailyChallengeFtueDone()) << "the record's count of first sets played";

    const int32_t coinsBefore = Player()->CoinCount();
    RecordsAtStart();
    PlayTheDaysChallenge("world-daily-challenge-first");
    if (HasFatalFailure()) return;
    ASSERT_FALSE(goals->GetDailyChallengeStatuses().empty());
    EXPECT_EQ(goals->GetDailyChallengeStatuses()[0]->mState, DailyChallengeStatus::kStateComplete) << "ten points scored";
    EXPECT_EQ(Player()->CoinCount(), coinsBefore + 50) << "the first challenge's prize";

    // The next game of the day is the second challenge: the first one's prize is not paid again.
    Pump(30);
    Shot("world-daily-challenge-next.png", ShellTest::kGoldRim);
    PlayTheDaysChallenge("world-daily-challenge-second");
    if (HasFatalFailure()) return;
    EXPECT_EQ(goals->GetDailyChallengeStatuses()[0]->mState, DailyChallengeStatus::kStateComplete);
    EXPECT_EQ(Player()->CoinCount(), coinsBefore + 50) << "the prize is paid once; the second challenge's 20000 points are far off";
    ExpectRecordsAgree("after the day's challenges");
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

// The shop with the system's own store provider, which has no catalogue to give: online against
// the world, the store opens, waits for the catalogue, says it cannot be had and is left; its wait
// ends with it, and nothing is granted, the second visit no more than the first.
class LocalWorldShopInWindowTest : public ShellTest::LocalWorldWindowFixture {
protected:
    // The world's player on the main menu, online against the world.
    void OnTheMenuOnline() {
        BecomeTheWorldsPlayer();
        PostView(PaloSceneManager::kMsgChangeScene, PaloSceneCoverFlow::kViewName);
        ASSERT_TRUE(SettleIn(PaloSceneCoverFlow::kViewName));
        NARC::CommandManager::GetInstance()->RefreshNetworkState();
        ASSERT_TRUE(FramesWithNetworkUntil([&] { return NARC::CommandManager::GetInstance()->IsOnline(); })) << "online against the world";
        Pump(30);
    }
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    static palo2d::Node* ShopButton() {
        for (const char* name : {"Button_Shop", "Button_Shop_discount"}) {
            palo2d::Node* button = ViewChild(PaloSceneCoverFlow::kViewName, name);
            if (button && button->isVisible()) return button;
        }
        return nullptr;
    }
    static palo2d::ui::Text* FindText(palo2d::Node* node, const char* name) {
        if (!node) return nullptr;
        if (node->getName() == name) return dynamic_cast<palo2d::ui::Text*>(node);
        for (palo2d::Node* child : node->getChildren()) {
            if (palo2d::ui::Text* found = FindText(child, name)) return found;
        }
        return nullptr;
    }
};

TEST_P(LocalWorldShopInWindowTest, TheShopSaysTheStoreCannotBeHadAndItsWaitEnds) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    OnTheMenuOnline();
    if (HasFatalFailure()) return;
    const int32_t coins = Player()->CoinCount();
    const int32_t spins = Player()->GetSpins();
    for (int visit = 1; visit <= 2; ++visit) {
        ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest() && !Scenes()->HasOpenPopups(); }, kSettleGameMs));
        ClickDrawn(ShopButton());
        ASSERT_TRUE(FramesWithNetworkUntil([&] {
            return Scenes()->GetCurrentSceneName() == PaloSceneCoverFlow::kViewName && Scenes()->HasOpenPopups() &&
                   !Scenes()->IsTransitionBusy() && Scenes()->GetStateSwitchPhase() == 0;
        })) << "visit " << visit << ": the store is left with a popup";
        Pump(20);
        ASSERT_EQ(Scenes()->GetPopups().back().name, "Popup_SceneGeneric");
        palo2d::ui::Text* header = FindText(ViewNode("Popup_SceneGeneric"), "Text_Header");
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(std::string(header->getLocalizationKey().c_str()), "STRID_CORE_STORE_UNAVAILABLE") << "visit " << visit;
        // The store's wait for the catalogue is over: it is not shown, and it waits no more.
        EXPECT_FALSE(Scenes()->IsViewVisible("ShopView")) << "visit " << visit;
        if (auto* lobby = dynamic_cast<PaloLayerStoreLobby*>(ViewChild("ShopView", "FileNode_StoreLobby"))) {
            EXPECT_FALSE(lobby->IsBusy()) << "visit " << visit;
            if (lobby->GetLoader()) { EXPECT_FALSE(lobby->GetLoader()->isVisible()) << "visit " << visit; }
        }
        if (visit == 1) Shot("world-shop-unavailable.png", ShellTest::kBoardViolet);
        const size_t open = Scenes()->GetPopups().size();
        Key(SDLK_ESCAPE);
        ASSERT_TRUE(FramesUntil([&] { return Scenes()->GetPopups().size() < open; }, kSettleGameMs)) << "the popup closes";
        EXPECT_EQ(Player()->CoinCount(), coins) << "visit " << visit << ": nothing was bought";
        EXPECT_EQ(Player()->GetSpins(), spins) << "visit " << visit;
    }
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

// The main menu online against the world: its weekly board's panel stops loading once the world
// answers, and shows the world's standings, the player's own row with the world's score.
class LocalWorldMenuBoardInWindowTest : public LocalWorldShopInWindowTest {
protected:
    static palo2d::Node* Named(palo2d::Node* node, const char* name) {
        if (!node || node->getName() == name) return node;
        for (palo2d::Node* child : node->getChildren()) {
            if (palo2d::Node* found = Named(child, name)) return found;
        }
        return nullptr;
    }
};

TEST_P(LocalWorldMenuBoardInWindowTest, TheMenusWeeklyBoardShowsTheWorldsStandings) {
    OnTheMenuOnline();
    if (HasFatalFailure()) return;
    auto* menu = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName);
    auto* panel = menu ? dynamic_cast<PaloLayerSinglePlayerLeaderboard*>(menu->getChildByName("ProjectNode_Leaderboard")) : nullptr;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible()) << "the board is open to the world's player";
    SinglePlayerLeaderboardManager* boards = SinglePlayerLeaderboardManager::GetInstance();
    SPLeaderboard* board = boards->GetLeaderboard(kCurrentLeaderboard);
    // The world's answer (tests/peers/world/world.json) gives the player 4200 points this week.
    const bool answered = FramesWithNetworkUntil([&] {
        auto player = board->GetPlayerEntry();
        return !boards->IsLoading() && player && player->mPrimaryValue == 4200;
    });
    Pump(30);
    Shot("world-menu-board.png", ShellTest::kMenuConsoleRim);
    ASSERT_TRUE(answered) << "the world's standings arrive; loading " << boards->IsLoading();
    EXPECT_GT(board->GetEntryCount(), 1) << "rows beside the player's";
    palo2d::Node* loading = Named(panel, "FileNode_LoadingText");
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->isVisible()) << "no loading text over the standings";
    ASSERT_NE(panel->GetPlayerInfoRow(), nullptr);
    EXPECT_EQ(panel->GetPlayerInfoRow()->GetEntry(), board->GetPlayerEntry()) << "the player's own row, not the loading row";
}

// The shop with the store's sandbox (VUDUDA_STORE_SANDBOX) beside the world: the shop opened from
// the main menu shows the sandbox's catalogue, a coin pack bought there on the sandbox's confirm
// credits its coins once, and the shop opened again grants nothing more.
class LocalWorldShopSandboxInWindowTest : public LocalWorldShopInWindowTest {
protected:
    void PrepareHome(const std::filesystem::path& home) override {
        Zazi::Vanta::VantaBaseCore::injectMock(nullptr);
        Zazi::Vanta::VantaStoreProvider::install(nullptr);
        setenv(kStoreSandboxVariable, (TestSupport::SourceDir() + "/assets/Assets/Sandbox/StoreSandbox.json").c_str(), 1);
        LocalWorldShopInWindowTest::PrepareHome(home);
    }
    void TearDown() override {
        LocalWorldShopInWindowTest::TearDown();
        unsetenv(kStoreSandboxVariable);
    }
    static PaloLayerStoreLobby* StoreLobby() { return dynamic_cast<PaloLayerStoreLobby*>(ViewChild("ShopView", "FileNode_StoreLobby")); }
    static bool Idle() { return !Scenes()->IsTransitionBusy() && Scenes()->GetStateSwitchPhase() == 0; }
    static const PaloGenericPopUpInfo* TopPopupInfo() {
        const auto& popups = Scenes()->GetPopups();
        if (popups.empty() || popups.back().name != PaloSceneGenericPopup::kViewName) return nullptr;
        return static_cast<const PaloGenericPopUpInfo*>(popups.back().userData);
    }
    static PaloLayerStoreCoinPackElement* FirstCoinPack() {
        palo2d::Node* holder = StoreLobby() ? StoreLobby()->getChildByName("Panel_StoreCoinsHolder") : nullptr;
        return holder && !holder->getChildren().empty() ? dynamic_cast<PaloLayerStoreCoinPackElement*>(holder->getChildren().at(0)) : nullptr;
    }
    // From the main menu's shop button to the shop at rest with the catalogue's coin packs.
    void OpenTheShop() {
        ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest() && !Scenes()->HasOpenPopups(); }, kSettleGameMs));
        ClickDrawn(ShopButton());
        ASSERT_TRUE(FramesWithNetworkUntil([&] {
            return Idle() && StoreLobby() && StoreLobby()->HasSlidIn() && !StoreLobby()->IsBusy() && FirstCoinPack() && FirstCoinPack()->GetShopItem();
        })) << "the shop shows the catalogue; on " << Scenes()->GetCurrentSceneName().c_str();
        Pump(20);
    }
    // A batch sent at once and answered by the world (what the purchase queued goes with it).
    void LetTheWorldAnswer() {
        const size_t before = mBackend->Requests().size();
        NARC::CommandManager::GetInstance()->SweepNow();
        EXPECT_TRUE(FramesWithNetworkUntil([&] { return mBackend->Requests().size() > before; }));
        Pump(30);
    }
    void LeaveTheShop() {
        for (int i = 0; i < 4 && !MainMenuAtRest(); ++i) {
            Key(SDLK_ESCAPE);
            FramesUntil([&] { return Idle() && (MainMenuAtRest() || Scenes()->HasOpenPopups()); }, kSettleGameMs);
            Pump(10);
        }
        ASSERT_TRUE(FramesUntil([&] { return MainMenuAtRest() && !Scenes()->HasOpenPopups(); }, kSettleGameMs)) << "back on the main menu";
    }
};

TEST_P(LocalWorldShopSandboxInWindowTest, TheShopShowsTheCatalogueAndACoinPackBoughtThereCreditsOnce) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    ASSERT_TRUE(Zazi::ZaziSP::ZaziSPWrapper::IsLocalSandbox()) << "the setting chose the sandbox";
    if (!mGame->IsPurchaseInterfaceReady()) mGame->InitPurchaseInterface();
    OnTheMenuOnline();
    if (HasFatalFailure()) return;
    RecordsAtStart();

    OpenTheShop();
    if (HasFatalFailure()) return;
    PaloLayerStoreCoinPackElement* pack = FirstCoinPack();
    EXPECT_EQ(pack->GetShopItem()->GetName(), "Pile of Coins") << "the sandbox's catalogue";
    Shot("world-shop-catalogue.png", ShellTest::kBoardViolet);
    const int32_t coins = Player()->CoinCount();
    const int32_t shown = PlayerWalletCounters::GetInstance()->GetCoins();
    ClickDrawn(pack->GetBuyButton());
    ASSERT_TRUE(FramesUntil([&] { return TopPopupInfo() && TopPopupInfo()->mHeader == "STRID_CORE_STORE_SANDBOX_TITLE" && Idle(); }, kSettleGameMs))
        << "the sandbox asks for the player's confirm";
    palo2d::Node* yes = ViewChild(PaloSceneGenericPopup::kViewName, "Button_YES");
    ASSERT_NE(yes, nullptr);
    ClickDrawn(yes);
    ASSERT_TRUE(FramesWithNetworkUntil([&] { return Player()->CoinCount() != coins && !StoreLobby()->IsBusy(); })) << "the pack is granted";
    LetTheWorldAnswer();
    EXPECT_EQ(Player()->CoinCount(), coins + 1000) << "the pack's coins, once";
    EXPECT_TRUE(FramesUntil([&] { return PlayerWalletCounters::GetInstance()->GetCoins() == shown + 1000; }, kSettleGameMs))
        << "the header's purse shows " << PlayerWalletCounters::GetInstance()->GetCoins();
    Shot("world-shop-bought.png", ShellTest::kBoardViolet);

    // Left and opened again, its catalogue asked for once more: nothing more is credited.
    LeaveTheShop();
    if (HasFatalFailure()) return;
    OpenTheShop();
    if (HasFatalFailure()) return;
    LetTheWorldAnswer();
    EXPECT_EQ(Player()->CoinCount(), coins + 1000) << "the purchase is credited once";
    ExpectRecordsAgree("after the purchase");
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

INSTANTIATE_TEST_SUITE_P(Sizes, LocalWorldInWindowTest, ::testing::ValuesIn(ShellTest::kLocalWorldSizes), ShellTest::WalkSizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LocalWorldLobbyTutorialInWindowTest, ::testing::ValuesIn(ShellTest::kLocalWorldSizes), ShellTest::WalkSizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LocalWorldBattleEntryInWindowTest, ::testing::ValuesIn(ShellTest::kLocalWorldSizes), ShellTest::WalkSizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LocalWorldBonusBoardInWindowTest, ::testing::ValuesIn(ShellTest::kLocalWorldSizes), ShellTest::WalkSizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LocalWorldHostileBonusBoardInWindowTest, ::testing::ValuesIn(ShellTest::kLocalWorldSizes), ShellTest::WalkSizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LocalWorldInboxInWindowTest, ::testing::ValuesIn(ShellTest::kLocalWorldSizes), ShellTest::WalkSizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LocalWorldRefusedRecordInWindowTest, ::testing::ValuesIn(ShellTest::kLocalWorldSizes), ShellTest::WalkSizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LocalWorldHostileInWindowTest, ::testing::ValuesIn(ShellTest::kLocalWorldSizes), ShellTest::WalkSizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LocalWorldHostileTournamentsInWindowTest, ::testing::ValuesIn(ShellTest::kLocalWorldSizes), ShellTest::WalkSizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LocalWorldTournamentsInWindowTest, ::testing::ValuesIn(ShellTest::kLocalWorldSizes), ShellTest::WalkSizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LocalWorldMenuBoardInWindowTest, ::testing::ValuesIn(ShellTest::kLocalWorldSizes), ShellTest::WalkSizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LocalWorldShopInWindowTest, ::testing::ValuesIn(ShellTest::kLocalWorldSizes), ShellTest::WalkSizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LocalWorldShopSandboxInWindowTest, ::testing::ValuesIn(ShellTest::kLocalWorldSizes), ShellTest::WalkSizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, LocalWorldDailyChallengeInWindowTest, ::testing::ValuesIn(ShellTest::kLocalWorldSizes), ShellTest::WalkSizeName);

} // namespace
