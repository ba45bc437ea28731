/*
 * Sets out two tutorials as lists of steps, each tied to a screen and added in its flow's
 * constructor. Both flows take the player's touches and hold back popups around their texts, and
 * each such step has a later one that undoes it, so a step added or moved must keep these pairs
 * whole.
 */
#include "screens/tournaments/TournamentsTutorialFlows.h"

#include "palo/widgets/Widget.h"
#include "profile/player/NetworkUserProfile.h"
#include "screens/framework/FTUEStepActions.h"
#include "screens/framework/MenuFTUEScript.h"
#include "screens/tournaments/PaloSceneTournamentsView.h"

namespace Zazi::RivoriApp::Scripting {

namespace {

namespace Steps = FTUESteps;

constexpr int kGame = MenuFTUEScript::kGameServer;
constexpr int kNone = MenuFTUEScript::kNoEvent;
constexpr int32_t kNoAction = 0;

} // namespace

TournamentsCoverflowFlow::TournamentsCoverflowFlow() {
    constexpr float kPointerShown = 2.0f;
    AddScriptSetTouch(kMenuScreen, false);
    AddScriptSuppressPopups(kMenuScreen, true);
    AddScript(kMenuScreen, kMsgConsoleExpanded, kGame, [] {
        // Without the overlay the step returns before its report, so an announcement that could
        // not be shown is not recorded as made.
        if (!Steps::Overlay()) return;
        Steps::Report(kStepAnnounced, kNoAction);
        Steps::ShowText(kAnnouncementText);
    });
    AddScriptWithDelay(kMenuScreen, kNone, kGame, MenuFTUEScript::kUntilTouched,
                       [] { Steps::PointAtFeatureEntry(kMenuScreen, kTournamentsPanel, kEnergyPanel, kUnlockAnnounced); });
    AddScriptSuppressPopups(kMenuScreen, false);
    AddScriptWithDelay(kMenuScreen, kNone, kGame, kPointerShown, [] { Steps::Dismiss(); });
    AddScriptSetTouch(kMenuScreen, true);
    // Stands last because it waits for a profile save, so touches and popups are given back ahead
    // of it.
    AddScript(kMenuScreen, NetworkUserProfile::kMessageProfileEdited, kGame, [] { Steps::ReportFeatureLogin(kStepLogin); });
}

TournamentsFlow::TournamentsFlow() {
    AddScript(kTournamentsScreen, kNone, kGame, [] {
        // The screen opened first: the menu's announcement is never shown.
        if (!Steps::IsUnlocked(TournamentsCoverflowFlow::kUnlockAnnounced)) Steps::AddUnlock(TournamentsCoverflowFlow::kUnlockAnnounced);
        Steps::Report(kStepEntered, kNoAction);
    });
    AddScriptSuppressPopups(kTournamentsScreen, true);
    AddScript(kTournamentsScreen, PaloSceneTournamentsView::kMsgTournamentsRebuilt, kGame, [] {
        if (!Steps::Overlay()) return;
        // Added as the text is shown, while kStepExplained is reported after the wait for the
        // touch; a player who leaves in between has the unlock without the report.
        Steps::AddUnlock(kUnlockExplained);
        Steps::ShowText(kInfoText);
    });
    // The touches are the text's from when it shows: while the list is on its way from the game
    // server the screen and its back button stay the player's.
    AddScriptSetTouch(kTournamentsScreen, false);
    AddScriptWithDelay(kTournamentsScreen, kNone, kGame, MenuFTUEScript::kUntilTouched, [] {
        Steps::Report(kStepExplained, kNoAction);
        Steps::HideText();
        Steps::Dismiss();
    });
    AddScriptSetTouch(kTournamentsScreen, true);
    AddScriptSuppressPopups(kTournamentsScreen, false);
}

} // namespace Zazi::RivoriApp::Scripting
