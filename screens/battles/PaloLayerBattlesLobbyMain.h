#pragma once
// The lobby's list of running battles in two sections, the player's turn and the opponent's turn:
// the player's battles with trophies at stake first, each group by its time to play; then the
// opponent's turn in reply order, those with no trophies at stake last. The player's battle with
// the oldest unread taunt is marked, and the list scrolls so that the row above it is at the top.
#include "screens/battles/BattleLists.h"
#include "screens/battles/PaloLayerBattlesLobbyList.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class PaloLayerBattlesElement;

class PaloLayerBattlesLobbyMain : public PaloScreenWidget<PaloLayerBattlesLobbyMain>, public PaloLayerBattlesListBase {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_Battles_LobbyMain.csb";
    // The empty row's kind under "YOUR TURN".
    static constexpr int32_t kEmptyYourTurn = 2;
    static constexpr float kTauntScrollSeconds = 1.0f;

    PaloLayerBattlesLobbyMain();
    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;

    // Rebuilds the rows from the current battles; null changes nothing.
    void SetBattles(const BattleList* battles);
    // The first row widget on screen whose battle is against the tutorial bot, or null.
    PaloLayerBattlesElement* FindFtueBotRow() const;

    int32_t GetYourTurnCount() const { return mYourTurnCount; }
    int32_t GetOpponentTurnCount() const { return mOpponentTurnCount; }
    BattlesLobbyItemPtr GetTauntRow() const { return mTauntRow.lock(); }

private:
    void BuildEmptyRows();
    // The rows of a non-empty list; answers the taunt row's index, or -1.
    int32_t BuildRows(const BattleList& battles);
    int32_t FindTauntRow();

    int32_t mYourTurnCount = 0;
    int32_t mOpponentTurnCount = 0;
    BattlesLobbyItemRef mTauntRow;
};

} // namespace Zazi::RivoriApp
