#pragma once
// The tutorials of battles:
// - BattlesCoverflowFlow, on the main menu once battles open: the announcement, then the mascot
//   points at the console's battle entry with the energy panel lifted beside it;
// - BattlesBotBattleFlow, in the lobby before any battle was played: it points at the battle
//   against the tutorial bot and follows the player into the power-up selection, or back out;
// - BattlesMarkPlayedFirstBattleFlow, on the game screen of a battle: the first battle played;
// - BattlesFindOpponentsFlow, in the lobby after the first battle: the find-opponents button, then
//   how to choose among the opponents found;
// - BattlesLeaderboardFlow, on the battles leaderboard of a player with trophies: what the board
//   is, then the tier information button.
// Each step waits for its screen's message, then its delay, then runs; a touch on the overlay ends
// a wait for a touch (and cuts any delay short).
#include "screens/framework/FTUEFlow.h"

#include <cstdint>

namespace Zazi::RivoriApp::Scripting {

class BattlesCoverflowFlow : public FTUEFlow {
public:
    static constexpr const char* kMenuScreen = "CoverFlow";
    // The console's battle entry and energy panel: what the announcement lifts.
    static constexpr const char* kBattlesPanel = "FileNode_BattleButton";
    static constexpr const char* kEnergyPanel = "Panel_Energy";
    static constexpr const char* kAnnouncementText = "STRID_CORE_FTUE_BATTLES_UNLOCK";
    // The console has expanded (game server).
    static constexpr int kMsgConsoleExpanded = 927;
    static constexpr int32_t kUnlockAnnounced = 1132;
    static constexpr int32_t kStepAnnounced = 22;
    static constexpr int32_t kStepLogin = 23;

    BattlesCoverflowFlow();
};

class BattlesBotBattleFlow : public FTUEFlow {
public:
    static constexpr const char* kLobbyScreen = "PaloSceneBattlesLobby";
    static constexpr const char* kSelectionScreen = "PUSelection";
    static constexpr const char* kBackgroundView = "BG";
    static constexpr const char* kBotBattleText = "STRID_CORE_FTUE_BATTLES_FIRSTBATTLE";
    static constexpr const char* kPlayButton = "Button_Play";
    static constexpr int32_t kUnlockBotBattlePointed = 1148;
    static constexpr int32_t kStepFirstGame = 24;
    static constexpr int32_t kActionGameStarted = 6;
    static constexpr int32_t kActionWentBack = 9;

    BattlesBotBattleFlow();
};

class BattlesMarkPlayedFirstBattleFlow : public FTUEFlow {
public:
    static constexpr const char* kGameScreen = "PaloSceneGame";
    static constexpr int32_t kUnlockFirstBattlePlayed = 1126;

    BattlesMarkPlayedFirstBattleFlow();
};

class BattlesFindOpponentsFlow : public FTUEFlow {
public:
    static constexpr const char* kLobbyScreen = "PaloSceneBattlesLobby";
    static constexpr const char* kSelectText = "STRID_CORE_FTUE_BATTLES_SELECT";
    static constexpr int32_t kUnlockFindOpponentsDone = 1127;
    static constexpr int32_t kStepFindOpponents = 25;
    static constexpr int32_t kStepSelectOpponent = 26;

    BattlesFindOpponentsFlow();
};

class BattlesLeaderboardFlow : public FTUEFlow {
public:
    static constexpr const char* kLeaderboardScreen = "PaloSceneBattlesLeaderboard";
    static constexpr const char* kTierInfoButton = "Button_TierInfo";
    static constexpr const char* kTopText = "STRID_CORE_FTUE_BATTLES_TOP";
    static constexpr int32_t kStepLeaderboard = 27;

    BattlesLeaderboardFlow();
};

} // namespace Zazi::RivoriApp::Scripting
