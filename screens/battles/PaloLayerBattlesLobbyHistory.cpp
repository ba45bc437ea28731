/*
 * Lists finished battles by filtering a battle list down to the history source and handing the
 * rows to the shared list base. Showing the view empties the rows, so SetBattles has to be called
 * after the show to fill them.
 */
#include "screens/battles/PaloLayerBattlesLobbyHistory.h"

#include "screens/battles/Battle.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerBattlesLobbyHistory);

PaloLayerBattlesLobbyHistory::PaloLayerBattlesLobbyHistory()
    : PaloLayerBattlesListBase(kSceneFile, "ScrollView_HistoryLobby_extended", "Dummy_BattlesLobbyHistoryItem", 2) {}

bool PaloLayerBattlesLobbyHistory::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerBattlesLobbyHistory.className.empty(); }

void PaloLayerBattlesLobbyHistory::LoadMembers() { BindList(this); }

void PaloLayerBattlesLobbyHistory::OnViewUnload() {
    ForgetList();
    PaloScreenWidgetBase::OnViewUnload();
}

void PaloLayerBattlesLobbyHistory::AttachToScene() { ClearRows(); }

void PaloLayerBattlesLobbyHistory::OnViewHidden() {
    ClearRows();
    Reload();
}

void PaloLayerBattlesLobbyHistory::SetBattles(const BattleList* battles) {
    if (!battles) return;
    ClearRows();
    for (const Battle* battle : *battles) {
        // Null entries and battles of another source are dropped, so a row's index can differ from
        // its battle's index in the list.
        if (battle && battle->mSource == kBattleSourceHistory) mRows.push_back(std::make_shared<BattlesLobbyItem>(battle));
    }
    Reload();
}

} // namespace Zazi::RivoriApp
