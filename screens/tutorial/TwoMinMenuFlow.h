#pragma once
// The tutorial of the player's first visit to the main menu after the first game: it points at
// the menu's play button, then on the power-up selection has the player select the offered
// power-up and press play, and ends when the game this starts has closed. On its way it records
// its start, grants one use of the starter power-up to a player who has none, and reports two
// funnel steps. A player who leaves the selection before the basic tutorial is done meets the
// selection's part again; the pointer at the menu's play button, once followed, does not come
// back, and a player who leaves the tutorial with the back key meets neither part again.
#include "screens/framework/FTUEFlow.h"

#include <cstdint>

namespace Zazi::RivoriApp::Scripting {

class TwoMinMenuFlow : public FTUEFlow {
public:
    static constexpr const char* kMenuScreen = "CoverFlow";
    static constexpr const char* kSelectionScreen = "PUSelection";
    static constexpr const char* kGameScreen = "PaloSceneGame";
    static constexpr const char* kSelectText = "STRID_CORE_FTUE_PU_SELECT";
    // Game messages: the menu's centre console expanded, the power-up list scrolled in, a
    // power-up entry's selection animation ended.
    static constexpr int kMsgConsoleExpanded = 927;
    static constexpr int kMsgPowerUpListIn = 949;
    static constexpr int kMsgPowerUpSelected = 929;
    // The power-up whose entry the player is taught to select.
    static constexpr int32_t kTaughtPowerUp = 3;
    // Funnel steps: the menu's play button pressed, the selection tutorial completed.
    static constexpr int32_t kStepPlayPressed = 8;
    static constexpr int32_t kStepSelectionDone = 9;
    // The kill-switch bit that leaves out the play-button report.
    static constexpr int32_t kSwitchNoPlayReport = 1;

    // The pointer at the menu's play button was followed (or the tutorial left): the menu is
    // the player's own from then on.
    static constexpr int32_t kUnlockMenuPlayFollowed = 1164;
    // The player left the tutorial with the back key: the selection is the player's own too.
    static constexpr int32_t kUnlockLeftByTheBackKey = 1165;

    TwoMinMenuFlow();
    void OnLeftByTheBackKey() override;
};

} // namespace Zazi::RivoriApp::Scripting
