#pragma once
// The tutorials of the bonus board:
// - BonusFervoFlow, on the main menu once enough games were played: the fold-out menu's bonus
//   board button is lifted and pointed at; on the board, the spin button; and, for a player who
//   held exactly one spin when it started, the free daily spin once that spin is used;
// - PremiumFervoFlow, on the board once the premium board is within reach: the board's
//   information popup, then in turn the preview button, the upgrade button with the squares, and
//   the upgrade's timer, the spin panel's premium looks played with them.
// The texts sit beside the mascot (or in the middle of the screen) and wait to be dismissed.
#include "screens/framework/FTUEFlow.h"

#include <cstdint>

namespace Zazi::RivoriApp::Scripting {

class BonusFervoFlow : public FTUEFlow {
public:
    static constexpr const char* kMenuScreen = "CoverFlow";
    static constexpr const char* kBoardScreen = "BonusFervoBoard";
    static constexpr const char* kFoldout = "ProjectNode_FoldoutHUD";
    static constexpr const char* kBoardButton = "Button_BonusFervo";
    static constexpr const char* kIntroText = "STRID_CORE_FTUE_BB_INTRO";
    static constexpr const char* kClaimText = "STRID_CORE_FTUE_BB_CLAIM";
    static constexpr const char* kFreeTicketText = "STRID_CORE_FTUE_BB_FREETICKET";
    static constexpr int kMsgConsoleExpanded = 927;
    static constexpr int kMsgConsole = 926;
    static constexpr int32_t kUnlockStarted = 1155;
    static constexpr int32_t kStepCompleted = 20;

    BonusFervoFlow();
};

class PremiumFervoFlow : public FTUEFlow {
public:
    static constexpr const char* kBoardScreen = "BonusFervoBoard";
    static constexpr const char* kInfoView = "Popup_BonusFervoInfo";
    // The upgrade's timer, lifted with the upgrade button.
    static constexpr const char* kUpgradeTimer = "Text_Timer";
    static constexpr const char* kPreviewText = "STRID_CORE_BONUSFERVO_PREVIEW";
    static constexpr const char* kFreeText = "STRID_CORE_BONUSFERVO_FREE";
    static constexpr const char* kActiveText = "STRID_CORE_BONUSFERVO_ACTIVE";
    static constexpr int32_t kUnlockShown = 1159;

    PremiumFervoFlow();
};

} // namespace Zazi::RivoriApp::Scripting
