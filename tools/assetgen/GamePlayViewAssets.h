#pragma once
// The pictures of the game scene's score, coin, banner, frenzy, playback and fireworks views,
// drawn with code and handed to the atlases the game's table gives their layers, and the plain
// meshes those views make fragments of.
#include "ImageAssets.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {
class FervoAtlasDescContainer;
}

namespace AssetGen {

// Adds every picture to the list of its layer's atlas; false, with a line in messages, for a
// layer the table gives no atlas.
bool AddGamePlayViewImages(const Zazi::RivoriApp::FervoAtlasDescContainer& table,
                           std::map<int32_t, std::vector<Image>>& atlases, std::string* messages);
// "combosFx.x" (the banner plates) and "circleParticle.x" (sparks), into the mesh folder.
bool WriteGamePlayViewMeshes(const std::string& folder, std::string* messages);

} // namespace AssetGen
