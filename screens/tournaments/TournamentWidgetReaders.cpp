/*
 * Asks fifteen tournament widget classes whether they are registered and joins the answers, so
 * true means that all of them are. The references count as much as the answer, since they tie the
 * classes' code into the program.
 */
#include "screens/tournaments/TournamentWidgetReaders.h"

#include "screens/tournaments/PaloLayerTournamentButton.h"
#include "screens/tournaments/PaloLayerTournamentTieBreakerTarget.h"
#include "screens/tournaments/PaloLayerTournamentsEventsItem.h"
#include "screens/tournaments/PaloLayerTournamentsHUDView.h"
#include "screens/tournaments/PaloLayerTournamentsItemView.h"
#include "screens/tournaments/PaloLayerTournamentsLoading.h"
#include "screens/tournaments/PaloLayerTournamentsLobby.h"
#include "screens/tournaments/PaloLayerTournamentsPlayerRankItem.h"
#include "screens/tournaments/PaloSceneTournamentClaimSharePopup.h"
#include "screens/tournaments/PaloSceneTournamentInfoPopupView.h"
#include "screens/tournaments/PaloSceneTournamentStandingsView.h"
#include "screens/tournaments/PaloSceneTournamentTieBreakerPopupView.h"
#include "screens/tournaments/PaloSceneTournamentWrapScreen.h"
#include "screens/tournaments/PaloSceneTournamentsView.h"
#include "screens/tournaments/PaloSceneTournamentsWebView.h"

namespace Zazi::RivoriApp {

// The chain stops at the first false and does not tell which class gave it: if the lobby fails,
// the ten after it are not asked. The link references hold all the same, because they do not
// depend on which calls run. A new widget that scene files name needs its own term here, or
// nothing in this function keeps it linked.
bool TournamentWidgetReadersRegistered() {
    return PaloLayerTournamentTieBreakerTarget::IsRegistered() && PaloLayerTournamentsItemView::IsReaderRegistered() &&
           PaloLayerTournamentsEventsItem::IsReaderRegistered() && PaloLayerTournamentsLoading::IsRegistered() &&
           PaloLayerTournamentsLobby::IsRegistered() && PaloSceneTournamentsView::IsRegistered() &&
           PaloLayerTournamentButton::IsRegistered() && PaloLayerTournamentsHUDView::IsReaderRegistered() &&
           PaloLayerTournamentsPlayerRankItem::IsReaderRegistered() && PaloSceneTournamentStandingsView::IsReaderRegistered() &&
           PaloSceneTournamentTieBreakerPopupView::IsReaderRegistered() && PaloSceneTournamentWrapScreen::IsReaderRegistered() &&
           PaloSceneTournamentInfoPopupView::IsReaderRegistered() && PaloSceneTournamentClaimSharePopup::IsReaderRegistered() &&
           PaloSceneTournamentsWebView::IsReaderRegistered();
}

} // namespace Zazi::RivoriApp
