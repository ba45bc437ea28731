#pragma once
// The sprite sheets of the power-up effect scenes of the UI engine: the Rocket's flare, burst
// frames and lasers, the Bolt's beam, impact and flash, the Pellin vortex and the SuperNova
// finisher's star and slot machine. Each sheet is a
// property list and its texture below the UI engine's image folder, in a folder named as the
// scenes name it ("Scene_Rocket/Scene_Rocket.plist"). Beside the Pellin sheet lie the six
// particle definitions of the vortex's burst ("Scene_Pellan/pellin_PU_vfx1.plist" to 6), each
// carrying its own picture.
#include <string>
#include <vector>

namespace AssetGen {

struct SheetPicture;

// The pictures of one sheet by its folder name ("Scene_Rocket", "Scene_Bolt", "Scene_Pellan",
// "Scene_SuperNova", "Scene_CountDownBar");
// empty for another name.
std::vector<SheetPicture> EffectScenePictures(const std::string& sheet);
bool WriteEffectSceneSheets(const std::string& root, std::string* messages);

} // namespace AssetGen
