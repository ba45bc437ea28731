#pragma once
// The tutorials of tournaments:
// - TournamentsCoverflowFlow, on the main menu once tournaments open: the announcement, then the
//   mascot points at the console's tournament entry with the energy panel lifted beside it, and
//   the first profile save after it is reported once;
// - TournamentsFlow, the first time the tournaments screen opens: tournaments entered, and the
//   screen explained once its tournaments are known (440).
#include "screens/framework/FTUEFlow.h"

#include <cstdint>

namespace Zazi::RivoriApp::Scripting {

class TournamentsCoverflowFlow : public FTUEFlow {
public:
    static constexpr const char* kMenuScreen = "CoverFlow";
    // The console's tournament entry and energy panel: what the announcement lifts.
    static constexpr const char* kTournamentsPanel = "FileNode_TournamentButton";
    static constexpr const char* kEnergyPanel = "Panel_Energy";
    static constexpr const char* kAnnouncementText = "STRID_CORE_FTUE_TOURNAMENTS";
    static constexpr int kMsgConsoleExpanded = 927;
    // The announcement pointed at the panel, or the tournaments screen was opened first.
    static constexpr int32_t kUnlockAnnounced = 1105;
    static constexpr int32_t kStepAnnounced = 28;
    static constexpr int32_t kStepLogin = 29;

    TournamentsCoverflowFlow();
};

class TournamentsFlow : public FTUEFlow {
public:
    static constexpr const char* kTournamentsScreen = "Palo_Scene_Tournaments";
    static constexpr const char* kInfoText = "STRID_CORE_FTUE_TOURNAMENTS_INFO";
    static constexpr int32_t kUnlockExplained = 1147;
    static constexpr int32_t kStepEntered = 30;
    static constexpr int32_t kStepExplained = 31;

    TournamentsFlow();
};

} // namespace Zazi::RivoriApp::Scripting
