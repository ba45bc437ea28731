#include "screens/tournaments/TournamentWidgetReaders.h"

#include "screens/tournaments/PaloLayerTournamentButton.h"
#include "screens/tournaments/PaloLayerTournamentTieBreakerTarget.h"
#include "screens/tournaments/PaloLayerTournamentsEventsItem.h"
#include "screens/tournaments/PaloLayerTournamentsHUDView.h"
#include "screens/tournaments/PaloLayerTournamentsItemView.h"
#include "screens/tournaments/PaloLayerTournamentsLoading.h"
#include "screens/tournaments/PaloLayerTournamentsLobby.h"
#include "screens/tournaments/PaloSceneTournamentsView.h"

namespace Zazi::RivoriApp {

bool TournamentWidgetReadersRegistered() {
    return PaloLayerTournamentTieBreakerTarget::IsRegistered() && PaloLayerTournamentsItemView::IsReaderRegistered() &&
           PaloLayerTournamentsEventsItem::IsReaderRegistered() && PaloLayerTournamentsLoading::IsRegistered() &&
           PaloLayerTournamentsLobby::IsRegistered() && PaloSceneTournamentsView::IsRegistered() &&
           PaloLayerTournamentButton::IsRegistered() && PaloLayerTournamentsHUDView::IsReaderRegistered();
}

} // namespace Zazi::RivoriApp
