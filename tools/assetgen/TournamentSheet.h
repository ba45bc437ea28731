#pragma once
// The tournament screens' pictures: the cup and the check icon the cards fall back to, and the
// cards' background strips, in "PaloScenes/Scene_Tournaments/TournamentsUI.plist" with its
// texture. The frames keep the folders the screens name them by ("Common/", "Scene_Tournaments/").
#include <string>

namespace AssetGen {

bool WriteTournamentSheet(const std::string& root, std::string* messages);

} // namespace AssetGen
