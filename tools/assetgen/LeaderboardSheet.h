#pragma once
// The pictures of the single-player leaderboard's screens (the rank badges, the medal rows'
// backgrounds and their side patterns, and the stand-in icons of a power-up or finisher the game
// does not know), packed into "PaloScenes/Common/LeaderboardUI.plist" with its texture. Frame
// names are the ones the leaderboard rows ask for.
#include <string>

namespace AssetGen {

bool WriteLeaderboardSheet(const std::string& root, std::string* messages);

} // namespace AssetGen
