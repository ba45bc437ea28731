#pragma once
// The texts the loading screen may show in its tip line, as string ids: one list that the
// screen picks from and that the texts' fit is measured over, so that a tip added here is
// measured in every language too.

namespace Zazi::RivoriApp::LoadingTips {

// Through a game's loading, one picked by the clock.
inline constexpr const char* kGameTips[] = {
    "STRID_CORE_LOADINGTIP_BACKGROUNDCYCLE", "STRID_CORE_LOADINGTIP_BONUSGAME",       "STRID_CORE_LOADINGTIP_DRAGMODE",
    "STRID_CORE_LOADINGTIP_ENDFRENZY",       "STRID_CORE_LOADINGTIP_ENTERFRENZY",     "STRID_CORE_LOADINGTIP_FINISHERSCORE",
    "STRID_CORE_LOADINGTIP_FRENZYMODE",      "STRID_CORE_LOADINGTIP_LEADERBOARDRESET", "STRID_CORE_LOADINGTIP_POWERUPACTIVATE",
    "STRID_CORE_LOADINGTIP_POWERUPTIMEUP",   "STRID_CORE_LOADINGTIP_SCORECOINS",      "STRID_CORE_LOADINGTIP_STACKHIGH",
    "STRID_CORE_LOADINGTIP_RIVORICLEAR"};

// Through a battle's loading, one picked by the clock.
inline constexpr const char* kBattleTips[] = {
    "STRID_CORE_BATTLE_LOADINGTIP01", "STRID_CORE_BATTLE_LOADINGTIP02", "STRID_CORE_BATTLE_LOADINGTIP03", "STRID_CORE_BATTLE_LOADINGTIP04",
    "STRID_CORE_BATTLE_LOADINGTIP05", "STRID_CORE_BATTLE_LOADINGTIP06", "STRID_CORE_BATTLE_LOADINGTIP07", "STRID_CORE_BATTLE_LOADINGTIP08",
    "STRID_CORE_BATTLE_LOADINGTIP09", "STRID_CORE_BATTLE_LOADINGTIP10", "STRID_CORE_BATTLE_LOADINGTIP11"};

// While the assets download, one picked by the clock.
inline constexpr const char* kDownloadFunMessages[] = {"STRID_CORE_DLC_FUNMESSAGE1", "STRID_CORE_DLC_FUNMESSAGE2",
                                                        "STRID_CORE_DLC_FUNMESSAGE3", "STRID_CORE_DLC_FUNMESSAGE4",
                                                        "STRID_CORE_DLC_FUNMESSAGE5", "STRID_CORE_DLC_FUNMESSAGE6"};

// The first games' tutorial steps, in place of the picked tip: into the first game, out of and
// into the games that follow it, and out of the game before the leaderboard is first shown.
inline constexpr const char* kIntoFirstGameTip = "STRID_CORE_FTUE_LOADING1";
inline constexpr const char* kFromTutorialGameTip = "STRID_CORE_FTUE_LOADING2";
inline constexpr const char* kIntoTutorialGameTip = "STRID_CORE_FTUE_LOADING3";
inline constexpr const char* kBeforeLeaderboardTip = "STRID_CORE_FTUE_LOADING4";
inline constexpr const char* kTutorialTips[] = {kIntoFirstGameTip, kFromTutorialGameTip, kIntoTutorialGameTip, kBeforeLeaderboardTip};

// The line's title: the download's first fun message before any mode is chosen, else "Did you
// know?".
inline constexpr const char* kDownloadTitle = "STRID_CORE_DLC_FUNMESSAGE1";
inline constexpr const char* kTipTitle = "STRID_CORE_GENERIC_DIDYOUKNOW";
inline constexpr const char* kTitles[] = {kDownloadTitle, kTipTitle};

} // namespace Zazi::RivoriApp::LoadingTips
