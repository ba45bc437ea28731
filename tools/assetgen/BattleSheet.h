#pragma once
// The pictures of the battle screens (tier emblems and stars, mystery boxes, the taunt bubbles,
// the trophy and the blank player picture), packed into "PaloScenes/Common/BattlesUI.plist" with
// its texture. Frame names are the ones the battle widgets ask for.
#include <string>

namespace AssetGen {

bool WriteBattleSheet(const std::string& root, std::string* messages);

} // namespace AssetGen
