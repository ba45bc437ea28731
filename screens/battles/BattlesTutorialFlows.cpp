#include "screens/battles/BattlesTutorialFlows.h"

#include "game/core/EngineMessages.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Widget.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/battles/BattleLeaderBoardManager.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloLayerBattlesLobbyMain.h"
#include "screens/battles/PaloSceneBattlesLB.h"
#include "screens/battles/PaloSceneBattlesLobby.h"
#include "screens/framework/FTUEFBuddyView.h"
#include "screens/framework/FTUEMenuController.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloSceneBG.h"
#include "screens/framework/PaloSceneManager.h"

namespace Zazi::RivoriApp::Scripting {

namespace {

namespace Steps = FTUESteps;

constexpr int kGame = MenuFTUEScript::kGameServer;
constexpr int kNone = MenuFTUEScript::kNoEvent;
constexpr float kSettle = 0.5f;
constexpr float kPointerShown = 2.0f;
constexpr int32_t kNoAction = 0;

PaloSceneBattlesLobby* OpenLobby() { return dynamic_cast<PaloSceneBattlesLobby*>(Steps::OpenViewNode(PaloSceneBattlesLobby::kViewName)); }

// A step that finds nothing to point at gives its screen back: the text goes, and so do the dimmed
// scrim the text came with (left up, it would take every tap on the screen) and the mascot.
void GiveTheScreenBack() {
    Steps::HideText();
    Steps::Dismiss();
}

} // namespace

BattlesCoverflowFlow::BattlesCoverflowFlow() {
    AddScriptSetTouch(kMenuScreen, false);
    AddScriptSuppressPopups(kMenuScreen, true);
    AddScriptWithDelay(kMenuScreen, kMsgConsoleExpanded, kGame, kSettle, [] {
        if (!Steps::Overlay()) return;
        Steps::Report(kStepAnnounced, kNoAction);
        Steps::ShowText(kAnnouncementText);
    });
    AddScriptWithDelay(kMenuScreen, kNone, kGame, MenuFTUEScript::kUntilTouched,
                       [] { Steps::PointAtFeatureEntry(kMenuScreen, kBattlesPanel, kEnergyPanel, kUnlockAnnounced); });
    AddScriptSuppressPopups(kMenuScreen, false);
    AddScriptWithDelay(kMenuScreen, kNone, kGame, kPointerShown, [] { Steps::Dismiss(); });
    AddScriptSetTouch(kMenuScreen, true);
    AddScript(kMenuScreen, NetworkUserProfile::kMessageProfileEdited, kGame, [] { Steps::ReportFeatureLogin(kStepLogin); });
}

BattlesBotBattleFlow::BattlesBotBattleFlow() {
    AddScript(kLobbyScreen, kNone, kGame, [] {
        if (!Steps::IsUnlocked(BattlesCoverflowFlow::kUnlockAnnounced)) Steps::AddUnlock(BattlesCoverflowFlow::kUnlockAnnounced);
    });
    AddScriptSuppressPopups(kLobbyScreen, true);
    AddScriptWithDelay(kLobbyScreen, PaloSceneBattlesLobby::kMsgCurrentBattles, kGame, kSettle, [] {
        // The text speaks of a rival waiting: with no battle against the tutorial bot in the list
        // it would say what is not so, and, as the flow starts again on every opening of the lobby
        // until a first battle is played, take the first tap of every visit. It is not shown, and
        // the lobby is the player's.
        PaloSceneBattlesLobby* lobby = OpenLobby();
        PaloLayerBattlesLobbyMain* list = lobby ? lobby->GetMainLayer() : nullptr;
        if (!list || !list->FindFtueBotRow()) return Steps::EndRunningFlow();
        Steps::ShowText(kBotBattleText);
    });
    // The touches are the text's from when it shows, not from the lobby's opening: taken while the
    // list is still on its way, a click on the back button would fall on an overlay that shows
    // nothing and waits for nothing, and do nothing.
    AddScriptSetTouch(kLobbyScreen, false);
    AddScriptWithDelay(kLobbyScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] {
        if (!Steps::Overlay()) return;
        PaloSceneBattlesLobby* lobby = OpenLobby();
        PaloLayerBattlesLobbyMain* list = lobby ? lobby->GetMainLayer() : nullptr;
        if (!list) {
            Steps::MissingPart(kLobbyScreen, "ProjectNode_LobbyMain");
            return GiveTheScreenBack();
        }
        // No bot battle (an empty or unloaded list, no bot id, or a bot the list has no battle
        // against): the text, which speaks of a rival waiting, goes with the touch that read it,
        // and the lobby is the player's again. Left up, it would stand over the screens and popups
        // that follow.
        PaloLayerBattlesElement* row = list->FindFtueBotRow();
        if (!row) return GiveTheScreenBack();
        auto* play = Steps::NeedDescendant<palo2d::ui::Widget>(row, kLobbyScreen, kPlayButton);
        if (!play) return GiveTheScreenBack();
        Steps::AddUnlock(kUnlockBotBattlePointed);
        Steps::HideText();
        Steps::Lift(row, true);
        Steps::PointAt(Steps::TopCentreOf(play));
        Steps::TapEnds();
        // The way out stays open: the header's back button is lifted too.
        auto* background = dynamic_cast<PaloSceneBG*>(Steps::OpenViewNode(kBackgroundView));
        PaloLayerUnifiedHeader* header = background ? background->GetHeader() : nullptr;
        if (auto* back = header ? dynamic_cast<palo2d::ui::Widget*>(header->GetBackButtonNode()) : nullptr) Steps::Lift(back, false);
    });
    AddScriptSetTouch(kLobbyScreen, true);
    AddScriptSuppressPopups(kLobbyScreen, false);
    // Leaving the lobby for the power-up selection no longer ends the flow: the selection does.
    AddScript(kLobbyScreen, kNone, kGame, [this] { SetFinalScreen(kSelectionScreen); });
    AddScript(kSelectionScreen, kNone, kGame, [this] {
        Steps::Report(kStepFirstGame, kActionGameStarted);
        SetFinalScreen(kSelectionScreen);
    });
    // Back out of the lobby: the lobby ends the flow again.
    AddScript(kLobbyScreen, PaloSceneManager::kMsgBackKey, kGame, [this] {
        Steps::Report(kStepFirstGame, kActionWentBack);
        SetFinalScreen(kLobbyScreen);
    });
}

BattlesMarkPlayedFirstBattleFlow::BattlesMarkPlayedFirstBattleFlow() {
    AddScript(kGameScreen, RivoriCore::kMsgGameOver, MenuFTUEScript::kEngineServer, [] { Steps::AddUnlock(kUnlockFirstBattlePlayed); });
}

BattlesFindOpponentsFlow::BattlesFindOpponentsFlow() {
    AddScriptSetTouch(kLobbyScreen, false);
    AddScriptSuppressPopups(kLobbyScreen, true);
    AddScriptWithDelay(kLobbyScreen, PaloSceneBattlesLobby::kMsgEntryAnimationDone, kGame, kSettle, [] {
        PaloSceneBattlesLobby* lobby = OpenLobby();
        if (!lobby) return;
        palo2d::ui::Button* find = lobby->GetFindOpponentsButton();
        if (!find) return Steps::MissingPart(kLobbyScreen, "Button_FindOpponents");
        Steps::Report(kStepFindOpponents, kNoAction);
        Steps::PlacePointerAt(Steps::TopCentreOf(find));
    });
    // The player taps the button itself: the lobby takes the touches the overlay lets through.
    AddScriptSetFTUESwallow(kLobbyScreen, false);
    AddScriptSuppressPopups(kLobbyScreen, false);
    AddScriptWithDelay(kLobbyScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] { Steps::Dismiss(); });
    AddScript(kLobbyScreen, PaloSceneBattlesLobby::kMsgSearchPressed, kGame, [] {
        Steps::Report(kStepSelectOpponent, kNoAction);
        if (!Steps::Overlay()) return;
        PaloSceneManager::GetInstance()->SetPopupsBlocked(true);
        Steps::SetSwallowTouches(true);
        if (FTUEFBuddyView* mascot = Steps::Mascot()) mascot->PlayState(FTUEFBuddyView::kDisappear);
    });
    AddScriptWithDelay(kLobbyScreen, PaloSceneBattlesLobby::kMsgOpponents, kGame, kSettle, [] {
        Steps::AddUnlock(kUnlockFindOpponentsDone);
        Steps::ShowText(kSelectText, false);
    });
    AddScriptWithDelay(kLobbyScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] { Steps::HideText(); });
    AddScriptSetFTUESwallow(kLobbyScreen, true);
    AddScript(kLobbyScreen, kNone, kGame, [] { Steps::Dismiss(); });
    AddScriptSetTouch(kLobbyScreen, true);
    AddScriptSuppressPopups(kLobbyScreen, false);
}

BattlesLeaderboardFlow::BattlesLeaderboardFlow() {
    AddScript(kLeaderboardScreen, kNone, kGame, [] { Steps::Report(kStepLeaderboard, kNoAction); });
    AddScriptSuppressPopups(kLeaderboardScreen, true);
    AddScriptWithDelay(kLeaderboardScreen, BattleLeaderBoardManager::kMsgTierListReplaced, kGame, kSettle,
                       [] { Steps::ShowText(kTopText); });
    // As in the lobby: the touches are the text's from when it shows, not while the board is on
    // its way.
    AddScriptSetTouch(kLeaderboardScreen, false);
    AddScriptWithDelay(kLeaderboardScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] {
        if (!Steps::Overlay()) return;
        Steps::HideText();
        palo2d::Node* board = Steps::OpenViewNode(kLeaderboardScreen);
        if (!board) return GiveTheScreenBack();
        auto* info = Steps::NeedDescendant<palo2d::ui::Widget>(board, kLeaderboardScreen, kTierInfoButton);
        if (!info) return GiveTheScreenBack();
        Steps::AddUnlock(PaloSceneBattlesLobby::kUnlockTierInfo);
        Steps::PointAt(Steps::TopCentreOf(info));
        // Nothing lifted and no scrim: the player taps the button on the board itself.
        if (FTUEMenuController* controller = Steps::MenuController()) controller->setVisible(false);
        Steps::TapEnds();
    });
    AddScript(kLeaderboardScreen, kNone, kGame, [] { Steps::SetSwallowTouches(false); });
    AddScriptWithDelay(kLeaderboardScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] { Steps::Dismiss(); });
    AddScriptSetTouch(kLeaderboardScreen, true);
    AddScriptSuppressPopups(kLeaderboardScreen, false);
}

} // namespace Zazi::RivoriApp::Scripting
