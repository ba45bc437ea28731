#pragma once
// The pictures of the daily-challenge screens (the stars' backgrounds and stars in each look and
// theme, the objective ribbons, the expand arrow, the information sign, the result marks), packed into
// "PaloScenes/Scene_CoverFlow/DailyChallengeUI.plist" with its texture, and the completed star's
// burst of particles. Frame names are the ones the screens ask for.
#include <string>

namespace AssetGen {

bool WriteDailyChallengeSheet(const std::string& root, std::string* messages);

} // namespace AssetGen
