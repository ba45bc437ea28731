#pragma once
// The pictures of the SuperNova finisher's sprite sheet: the star, its rays and glow, and the
// slot machine's cabinet, reel windows, button, lever, badges and lamps. The effect scenes' sheet
// writer packs them with the other effect sheets.
#include <vector>

namespace AssetGen {

struct SheetPicture;

std::vector<SheetPicture> SuperNovaPictures();
// The countdown bar's track and fill, a sheet of their own: the end-of-game finisher stage, which
// every game's overlay loads, shows the bar, and the finisher's sheet (a 7 MB texture) is loaded
// only once a finisher plays.
std::vector<SheetPicture> CountDownBarPictures();

} // namespace AssetGen
