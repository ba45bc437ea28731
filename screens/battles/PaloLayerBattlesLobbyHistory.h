#pragma once
// The lobby's list of finished battles: one row per battle of the history reply, in its order,
// with no section headers.
#include "screens/battles/BattleLists.h"
#include "screens/battles/PaloLayerBattlesLobbyList.h"

namespace Zazi::RivoriApp {

class PaloLayerBattlesLobbyHistory : public PaloScreenWidget<PaloLayerBattlesLobbyHistory>, public PaloLayerBattlesListBase {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_Battles_LobbyHistory.csb";

    PaloLayerBattlesLobbyHistory();
    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;

    // One row per battle of source History, in list order; null changes nothing.
    void SetBattles(const BattleList* battles);
};

} // namespace Zazi::RivoriApp
