#pragma once
// The tutorial of the weekly leaderboard on the main menu, once enough games were played: a first
// text, then the mascot points at the console's leaderboard panel, lifted above the scrim without
// its expanded list, for the player to open it; once it has opened (965), a text about the
// challengers. The tutorial manager records the leaderboard as unlocked before the flow starts;
// the flow itself records nothing.
//
// The panel's list and minimize header are disabled while the panel is lifted and enabled again
// when it opens. A player who never opens it (back, or the menu left) gets them enabled when the
// flow goes, so the panel is never left dead on the menu. A menu that closes before the first
// text showed (it is passed through on the way to a game's results) gives the leaderboard's
// unlock back, so the tutorial is met at the menu's next show rather than never.
#include "screens/framework/FTUEFlow.h"

#include <cstdint>

namespace Zazi::RivoriApp::Scripting {

class SPLeaderboardFlow : public FTUEFlow {
public:
    static constexpr const char* kMenuScreen = "CoverFlow";
    static constexpr const char* kConsole = "ProjectNode_CenterConsole";
    static constexpr const char* kPanel = "ProjectNode_Leaderboard";
    static constexpr const char* kExpandedList = "ScrollView_Leaderboard_extended";
    static constexpr const char* kMinimizeHeader = "Panel_Header_Leaderboard_Minimize";
    static constexpr const char* kLeaderboardText = "STRID_CORE_FTUE_LEADERBOARD";
    static constexpr const char* kChallengerText = "STRID_CORE_FTUE_CHALLENGER";
    static constexpr int kMsgConsoleExpanded = 927;
    static constexpr int32_t kStepCompleted = 18;

    SPLeaderboardFlow();
    ~SPLeaderboardFlow() override;

    // The flow disabled the panel's list and header and has not enabled them again.
    bool IsPanelDisabled() const { return mPanelDisabled; }
    bool HasIntroduced() const { return mIntroduced; }

private:
    bool mPanelDisabled = false;
    // The first text showed.
    bool mIntroduced = false;
};

} // namespace Zazi::RivoriApp::Scripting
