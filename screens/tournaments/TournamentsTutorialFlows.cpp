#include "screens/tournaments/TournamentsTutorialFlows.h"

#include "palo/widgets/Widget.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/tournaments/PaloSceneTournamentsView.h"

namespace Zazi::RivoriApp::Scripting {

namespace {

using Steps = FTUEStepActions;

constexpr int kGame = MenuFTUEScript::kGameServer;
constexpr int kNone = MenuFTUEScript::kNoEvent;
constexpr int32_t kNoAction = 0;

} // namespace

TournamentsCoverflowFlow::TournamentsCoverflowFlow() {
    constexpr float kPointerShown = 2.0f;
    AddScriptSetTouch(kMenuScreen, false);
    AddScriptSuppressPopups(kMenuScreen, true);
    AddScript(kMenuScreen, kMsgConsoleExpanded, kGame, [] {
        const Steps overlay = Steps::Find();
        if (!overlay.IsOpen()) return;
        Steps::Report(kStepAnnounced, kNoAction);
        overlay.ShowText(kAnnouncementText);
    });
    AddScriptWithDelay(kMenuScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] {
        const Steps overlay = Steps::Find();
        palo2d::Node* menu = Steps::FindView(kMenuScreen);
        if (!menu || !overlay.IsOpen()) return;
        auto* tournaments = Steps::FindPart<palo2d::ui::Widget>(menu, kTournamentsPanel);
        auto* energy = Steps::FindPart<palo2d::ui::Widget>(menu, kEnergyPanel);
        if (!tournaments || !energy) return Steps::EndOnScreen(kMenuScreen);
        overlay.HideText();
        Steps::AddUnlock(kUnlockAnnounced);
        overlay.PointAt(Steps::TopCentreOf(tournaments));
        overlay.Lift(tournaments, true);
        overlay.Lift(energy, false);
        overlay.TapEnds();
    });
    AddScriptSuppressPopups(kMenuScreen, false);
    AddScriptWithDelay(kMenuScreen, kNone, kGame, kPointerShown, [] { Steps::Find().Dismiss(); });
    AddScriptSetTouch(kMenuScreen, true);
    AddScript(kMenuScreen, NetworkUserProfile::kMessageProfileEdited, kGame, [] { Steps::ReportFeatureLogin(kStepLogin); });
}

TournamentsFlow::TournamentsFlow() {
    AddScript(kTournamentsScreen, kNone, kGame, [] {
        // The screen opened first: the menu's announcement is never shown.
        if (!Steps::IsUnlocked(TournamentsCoverflowFlow::kUnlockAnnounced)) Steps::AddUnlock(TournamentsCoverflowFlow::kUnlockAnnounced);
        Steps::Report(kStepEntered, kNoAction);
    });
    AddScriptSetTouch(kTournamentsScreen, false);
    AddScriptSuppressPopups(kTournamentsScreen, true);
    AddScript(kTournamentsScreen, PaloSceneTournamentsView::kMsgTournamentsRebuilt, kGame, [] {
        const Steps overlay = Steps::Find();
        if (!overlay.IsOpen()) return;
        Steps::AddUnlock(kUnlockExplained);
        overlay.ShowText(kInfoText);
    });
    AddScriptWithDelay(kTournamentsScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] {
        Steps::Report(kStepExplained, kNoAction);
        const Steps overlay = Steps::Find();
        overlay.HideText();
        overlay.Dismiss();
    });
    AddScriptSetTouch(kTournamentsScreen, true);
    AddScriptSuppressPopups(kTournamentsScreen, false);
}

} // namespace Zazi::RivoriApp::Scripting
